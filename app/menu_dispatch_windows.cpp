// The menu commands that open the windows of the design, reaction-model,
// calculator, utility and data-base subsystems, and the commands that run a
// dialog in a loop with a pick on the chart of nuclides.
#include "app/mainwindow.h"
#include "app/opt_dlg.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "databases/tisotop_dlg.h"
#include "databases/talpha_decay_dlg.h"
#include "databases/tcluster_ra_dlg.h"
#include "databases/tproton_ra_dlg.h"
#include "databases/tspontaneous_dlg.h"
#include "design/trangeoptim_dlg.h"
#include "design/q5800printout_dlg.h"
#include "design/setupquad_dlg.h"
#include "design/topticsfit_dlg.h"
#include "design/tspectrometer_dlg.h"
#include "dialogs/fission/fission_dialogs.h"
#include "dialogs/mechanisms/deexcitation_dialogs.h"
#include "dialogs/mechanisms/tfission_barrier_dlg.h"
#include "dialogs/mechanisms/tfission_properties_dlg.h"
#include "dialogs/mechanisms/tapfex_dlg.h"
#include "dialogs/nucleus/t_difcs_file_dlg.h"
#include "evaporation/csev_dialogs.h"
#include "evaporation/evaporation_dialogs.h"
#include "optics/block.h"
#include "plots/toplot_dlg.h"
#include "reactions/two_body_reaction.h"
#include "tools/calculators/calculators.h"
#include "tools/calculators/converter.h"
#include "tools/calculators/mathcalc.h"
#include "tools/calculators/tcalculator_matrix_dlg.h"
#include "tools/calculators/terror_mean_dlg.h"
#include "tools/calculators/tradiation_calculator_dlg.h"
#include "tools/detectors/reaction_characteristics.h"
#include "tools/detectors/t_aol_dlg.h"
#include "tools/detectors/tbeam_analyzer.h"
#include "tools/detectors/tcalibrat_dlg.h"
#include "tools/detectors/tgamma_detector.h"
#include "tools/detectors/tgoodies_dlg.h"
#include "tools/detectors/tmsp144_dlg.h"
#include "tools/detectors/tradlength_dlg.h"
#include "tools/detectors/tutil_difcs_dlg.h"
#include "tools/foils_catcher_solenoids/tfoil_lifetime_dlg.h"
#include "tools/foils_catcher_solenoids/tisol_catcher_dlg.h"
#include "tools/foils_catcher_solenoids/twinsol_dlg.h"
#include "tools/kinematics/tmonitor_dlg.h"
#include "tools/peak_search/tbi_dlg.h"

#include <utility>

namespace {

// A window of its own, shown without blocking.
template <class W, class... Args> W *ShowNew(Args &&...args)
{
    auto *w = new W(nullptr, std::forward<Args>(args)...);
    w->show();
    return w;
}

// A new window of a kind that closing only hides, and that nothing can show
// again: the closed ones of the list are freed first (the rest go with the
// main window), or each use would keep one more window and what it holds.
template <class W> W *ShowNewFreeingClosed(QList<QPointer<QDialog>> &kept)
{
    for (int i = kept.size() - 1; i >= 0; --i) {
        QDialog *window = kept[i];
        if (window && !window->property("closed").toBool()) continue;
        delete window;
        kept.removeAt(i);
    }
    W *window = ShowNew<W>();
    QObject::connect(window, &QDialog::finished, window, [window] { window->setProperty("closed", true); });
    kept << window;
    return window;
}

// A dialog opened window-modally: it returns at once.
template <class W> void OpenNew()
{
    (new W(nullptr))->open();
}

// A dialog run modally; its result.
template <class W, class... Args> int RunModal(Args &&...args)
{
    W dialog(nullptr, std::forward<Args>(args)...);
    return dialog.exec();
}

} // namespace

// ---------------------------------------------------------------------------
// Options
// ---------------------------------------------------------------------------

void MainWindow::on_action_Preferences_triggered()
{
    RunModal<TOptDlg>();
}

void MainWindow::on_action_Isotopes_triggered()
{
    ShowNew<TIsotopDlg>();
}

void MainWindow::on_action_PlotOptions_triggered()
{
    RunModal<TOplotDlg>();
}

// ---------------------------------------------------------------------------
// Experimental settings and optics
// ---------------------------------------------------------------------------

void MainWindow::on_action_SpectrometerDesign_triggered()
{
    RunModal<TSpectrometerDlg>();
}

void MainWindow::on_actionGamma_registration_triggered()
{
    OpenNew<TGammaDetector>();
}

void MainWindow::on_action_OpticsOptimization_triggered()
{
    RunModal<TOpticsFitDlg>();
}

void MainWindow::on_actionQuad_Dipole_setting_EDIT_triggered()
{
    RunModal<SetupQuad_dlg>();
}

void MainWindow::on_action_Brho_Erho_Analyser_triggered()
{
    OpenNew<TBeamAnalyzer>();
}

// ---------------------------------------------------------------------------
// Physics models
// ---------------------------------------------------------------------------

// Prefragment search and evaporation: the mode flag is 0 for projectile
// fragmentation, abrasion-fission and the two fragmentation-like mechanisms
// (0, 4, 5, 6), else 1.
void MainWindow::on_action_PrefreagmentSearch_triggered()
{
    const int m = OptionsRecord ? OptionsRecord->Reaction : 0;
    const int mode = m == 0 || m == 4 || m == 5 || m == 6 ? 0 : 1;
    int result = 10;
    if (RunModal<TApfDlg>(static_cast<Celement *>(CurrentFragment), &result, mode) == 1) ClearCalculation();
}

// The excitation energy of the prefragment of the setting fragment; a pick
// on the chart reopens the dialog on the picked nucleus, and accepting clears
// the results.
void MainWindow::on_action_PrefragmentExcitationEnergy_triggered()
{
    if (!CurrentFragment || !SettingFragment) return;
    *CurrentFragment = *SettingFragment;
    for (;;) {
        int answer = 0;
        if (RunModal<TApfExDlg>(static_cast<Celement *>(CurrentFragment), &answer) == 1) {
            ClearCalculation();
            return;
        }
        if (answer != 2) return;
        CM_ChooseFromIsoTable();
    }
}

void MainWindow::on_action_FissionProperties_triggered()
{
    RunModal<TFissionPropertiesDlg>();
}

// The fission barrier: a pick on the chart reopens the dialog; the dialog
// clears the results itself.
void MainWindow::on_action_FissionBarrier_triggered()
{
    for (;;) {
        int answer = 0;
        if (RunModal<TFissionBarrierDlg>(&answer) != 0 || answer != 2) return;
        CM_ChooseFromIsoTable();
    }
}

void MainWindow::on_actionSecondary_Reactions_in_target_triggered()
{
    RunModal<TSecReactDlg>();
}

void MainWindow::on_actionFragment_Production_in_Material_wedge_triggered()
{
    RunModal<TSecondaryTargetDlg>();
}

// ---------------------------------------------------------------------------
// Calculations
// ---------------------------------------------------------------------------

void MainWindow::on_actionGoodies_triggered()
{
    ShowNew<TGoodiesDlg>();
}

void MainWindow::on_actionCalibration_by_primary_beam_charge_sates_triggered()
{
    RunModal<TCalibratDlg>();
}

// The window is remembered: loading a project or a configuration, or
// appending blocks, closes the one opened last.
void MainWindow::on_actionPhysical_Calculator_triggered()
{
    physicalCalculator = ShowNew<TPhysCalculDlg>();
}

void MainWindow::on_actionKinematic_Calculator_triggered()
{
    ShowNew<TMonitorDlg>();
}

void MainWindow::on_actionEvaporation_Calculator_triggered()
{
    ShowNewFreeingClosed<TEvaporationDlg>(evaporationCalculators);
}

void MainWindow::on_actionFusion_Residue_triggered()
{
    ShowNew<Fusion_Res_calculator>();
}

void MainWindow::on_action_IFN_analyzer_triggered()
{
    ShowNew<InitFN_AF_Dlg>(static_cast<Celement *>(SettingFragment));
}

void MainWindow::on_action_Radiation_residue_Calculator_triggered()
{
    ShowNew<TRadiationCalculatorDlg>();
}

// Also the ionization-energy data base.
void MainWindow::on_actionIon_Mass_Calculator_triggered()
{
    ShowNew<TIonisationCalculDlg>();
}

void MainWindow::on_action_Matrix_Calculator_triggered()
{
    ShowNew<TCalculatorMatrixDlg>();
}

void MainWindow::on_actionMathematical_Calculator_triggered()
{
    OpenNew<MathCalc>();
}

void MainWindow::on_actionEstimated_error_of_mean_triggered()
{
    ShowNew<TErrorMeanDlg>();
}

// Also the spectrometric calculator of the Utilities menu.
void MainWindow::on_actionUnits_converter_triggered()
{
    ShowNew<Converter>();
}

// ---------------------------------------------------------------------------
// Utilities
// ---------------------------------------------------------------------------

void MainWindow::on_actionSpectrometric_calculator_by_Varnel_triggered()
{
    on_actionUnits_converter_triggered();
}

void MainWindow::on_actionBI_search_of_2_dimensional_peaks_triggered()
{
    OpenNew<TBiDlg>();
}

void MainWindow::on_actionProton_radioactivity_triggered()
{
    ShowNew<TProtonRADlg>();
}

void MainWindow::on_actionAlpha_decay_triggered()
{
    ShowNew<TAlphaDecayDlg>();
}

void MainWindow::on_actionCluster_radioactivvity_triggered()
{
    ShowNew<TClusterRADlg>();
}

void MainWindow::on_actionSpontaneous_fission_triggered()
{
    ShowNew<TSpontaneousDlg>();
}

void MainWindow::on_actionReaction_s_Characteristics_triggered()
{
    ShowNew<T_Reaction_Characteristics_Dlg>();
}

// Differential cross sections from the laboratory to the centre of mass: the
// primary beam on the first element of the target, the setting fragment
// detected. The file dialog opens only after the converter was accepted and
// keeps a copy of the table.
void MainWindow::on_actionDifferentialCS_triggered()
{
    if (!Projectile || !SettingFragment) return;
    const Celement target =
        TargetBlock && TargetBlock->material ? Celement(*TargetBlock->material) : Celement();
    TwoBodyReactionTable table(Projectile->energy, *Projectile, target, *SettingFragment, target);
    if (RunModal<TUtilDifCSDlg>(&table) == 1) ShowNew<T_DifCSFileDlg>(nullptr, &table, 1);
}

void MainWindow::on_actionCreate_an_initial_file_for_nucleon_pick_up_beta_triggered()
{
    RunModal<TPickupDlg>();
}

void MainWindow::on_action_Radiation_length_triggered()
{
    RunModal<TRadLengthDlg>();
}

void MainWindow::on_action_Q5800printOut_triggered()
{
    ShowNewFreeingClosed<Q5800printoutDlg>(printoutDialogs);
}

void MainWindow::on_action_WAVOangle_triggered()
{
    ShowNew<T_AOL_DLG>();
}

void MainWindow::on_actionCATCHER_utility_ISOL_Fusion_Residues_triggered()
{
    ShowNew<TIsolCatcherDlg>();
}

void MainWindow::on_actionMSP_144_utility_triggered()
{
    ShowNew<TMSP144Dlg>();
}

void MainWindow::on_actionTwinsol_solenoid_utility_triggered()
{
    ShowNewFreeingClosed<TwinsolDlg>(twinsolWindows);
}

void MainWindow::on_actionRange_optizier_Gas_cell_utility_triggered()
{
    static QList<QPointer<QDialog>> rangeOptimisers;
    ShowNewFreeingClosed<TRangeOptimDlg>(rangeOptimisers);
}

void MainWindow::on_actionStripper_foil_lifetimes_triggered()
{
    ShowNew<TFoilLifeTimeDlg>();
}

// ---------------------------------------------------------------------------
// Databases
// ---------------------------------------------------------------------------

void MainWindow::on_actionIonization_energy_database_triggered()
{
    on_actionIon_Mass_Calculator_triggered();
}
