// The main window's menu commands: each entry of the menu bar reaches its
// command through a slot named after the entry, connected when the form is
// built. Most slots are one step: a window of another subsystem, or one
// main-window command with a fixed code.
#include "app/cs_file_dlg.h"
#include "app/mainwindow.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "databases/d_isotop_branch.h"
#include "databases/tdb_dlg.h"
#include "databases/tdi_dlg.h"
#include "databases/tisotop_ex_dlg.h"
#include "dialogs/fission/fission_dialogs.h"
#include "dialogs/nucleus/tcs_dlg.h"
#include "plot/tgraph2.h"
#include "views/tshowrate_dlg.h"
#include "widgets/doka_iso_dlg.h"
#include "widgets/list_windows.h"

#include <QDebug>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTextEdit>

#include <algorithm>

// ---------------------------------------------------------------------------
// Viewers and the physical calculator
// ---------------------------------------------------------------------------

void MainWindow::ViewFile(const QString &path)
{
    // The viewer is created on the heap without a parent because open() returns at once and the
    // window must outlive this call. With no parent to free it, the delete-on-close attribute set
    // next is what releases it.
    auto *window = new TListWinFile(nullptr, path);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->open();
}

// Differs from ViewFile in two ways, both settled before the window appears: the text accepts
// typing, and the window gets an explicit size and a centred position instead of its default
// geometry.
void MainWindow::ViewEditableFile(const QString &path)
{
    auto *window = new TListWinFile(nullptr, path);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // ViewFile has no such call, so its text keeps whatever state the viewer was built with.
    // Editing has to be enabled on each window, since every call builds a new one.
    window->View()->setReadOnly(false);
    // The available geometry leaves out areas the desktop reserves, such as a task bar, so the
    // size below is taken from the space a window can really use.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The window stays 100 pixels narrower than the screen area and never exceeds 1200. A width of
    // 1920 gives min(1820, 1200) = 1200, while 1280 gives min(1180, 1200) = 1180.
    const int w = std::min(screen.width() - 100, 1200);
    // The same rule for the height with a limit of 800: an available height of 1040 gives min(940,
    // 800) = 800, and 768 gives 668.
    const int h = std::min(screen.height() - 100, 800);
    // Half of the unused space goes on each side. With 1920 by 1040 available and a window of 1200
    // by 800, the left edge is at 360 and the top at 120.
    window->setGeometry((screen.width() - w) / 2, (screen.height() - h) / 2, w, h);
    window->open();
}

// Shows text that is already in memory, with the same ownership as ViewFile: no parent, open()
// without waiting, and release on closing.
void MainWindow::ViewText(const QString &title, const QString &text)
{
    auto *window = new TListWinString(nullptr, title, &text, 1);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->open();
}

// Called when a project or configuration replaces the results: the pages
// of the old nuclei go with them.
void MainWindow::ClosePhysicalCalculator()
{
    // The pages are closed unconditionally, before the test below, so they go even when no
    // calculator is open.
    CloseNucleusPages();
    // The pointer is empty until a calculator has been opened, and a widget has no window handle
    // until its native window exists. Testing both in this order means close() is called only on a
    // calculator that has actually been created and shown.
    if (physicalCalculator && physicalCalculator->windowHandle()) physicalCalculator->close();
}

// ---------------------------------------------------------------------------
// File menu
// ---------------------------------------------------------------------------

void MainWindow::on_actionFileOpen_triggered()
{
    // Qt makes these connections by name at run time. A slot whose name no longer matches its menu
    // entry still compiles, but the entry then does nothing, so an entry and its slot must be
    // renamed together.
    files.OpenFromDialog();
}

void MainWindow::on_actionFileAppend_triggered()
{
    files.AppendBlocks();
}

void MainWindow::on_actionFileSave_triggered()
{
    files.SaveProjectFile();
}

void MainWindow::on_actionFileSaveAs_triggered()
{
    files.SaveProjectAs();
}

void MainWindow::on_actionFileView_triggered()
{
    // The project file is the one viewed with true as the second argument; the configuration and
    // option files below pass false.
    files.CmFileView(files.ProjectFileName, true);
}

void MainWindow::on_actionConfigLoad_triggered()
{
    files.OpenConfigurationCommand();
}

void MainWindow::on_actionConfigSave_triggered()
{
    files.SaveConfiguration();
}

void MainWindow::on_actionConfigView_triggered()
{
    files.CmFileView(files.ConfigFileName, false);
}

void MainWindow::on_actionOptionLoad_triggered()
{
    files.LoadOptionsFile();
}

void MainWindow::on_actionOptionSave_triggered()
{
    files.SaveOptionsFile();
}

void MainWindow::on_actionOptionView_triggered()
{
    files.CmFileView(files.OptionFileName, false);
}

void MainWindow::on_action_TRANSPORTcode_triggered()
{
    files.ImportTransportDeck();
}

void MainWindow::on_action_WAVOtype_triggered()
{
    // The argument selects the format of the conversion: 0 here for the WAVO type, 1 in the next
    // slot for the COSY type.
    files.ReverseConfiguration(0);
}

void MainWindow::on_action_COSYtype_triggered()
{
    files.ReverseConfiguration(1);
}

// The results report of kind 0 (transmission, energies, times of flight and
// losses), 1 (transmission), 2 (energies, times of flight and losses) and 3
// (transmission summarized by reaction): Make writes it; View and Print both
// show it in a window from which it is printed.
void MainWindow::on_actionResultMake_triggered()
{
    // Make, View and Print of one report must pass the same kind. The four groups of three slots
    // run through kinds 0 to 3 in order, so a new report needs a new kind in all three calls.
    MakeResultsFile(0);
}

void MainWindow::on_actionResultView_triggered()
{
    ViewResultsFile(0);
}

void MainWindow::on_actionResultPrint_triggered()
{
    PrintResultsFile(0);
}

void MainWindow::on_actionTransMake_triggered()
{
    MakeResultsFile(1);
}

void MainWindow::on_actionTransView_triggered()
{
    ViewResultsFile(1);
}

void MainWindow::on_actionTransPrint_triggered()
{
    PrintResultsFile(1);
}

void MainWindow::on_actionTOFlossMake_triggered()
{
    MakeResultsFile(2);
}

void MainWindow::on_actionTOFlossView_triggered()
{
    ViewResultsFile(2);
}

void MainWindow::on_actionTOFlossPrint_triggered()
{
    PrintResultsFile(2);
}

void MainWindow::on_actionReactMake_triggered()
{
    MakeResultsFile(3);
}

void MainWindow::on_actionReactView_triggered()
{
    ViewResultsFile(3);
}

void MainWindow::on_actionReactPrint_triggered()
{
    PrintResultsFile(3);
}

// ---------------------------------------------------------------------------
// Experimental settings and optics
// ---------------------------------------------------------------------------

void MainWindow::on_action_Projectile_triggered()
{
    CmBeam();
}

void MainWindow::on_action_SettingFragment_triggered()
{
    CmReglage();
}

void MainWindow::on_action_Tune_spectrometer_for_the_primary_beam_triggered()
{
    TuneForPrimaryBeam();
}

void MainWindow::on_actionTune_spectrometer_for_the_setting_fragment_on_beam_axis_triggered()
{
    TuneOnBeamAxis();
}

void MainWindow::on_actionTune_spectrometer_for_the_setting_fragment_at_middle_of_slit_triggered()
{
    TuneAtMiddleOfSlits();
}

// The same command as the one-nucleus run of the Calculations menu.
void MainWindow::on_actionEnvelope_plot_triggered()
{
    CmTransOne();
}

void MainWindow::on_action_First_order_matrix_elements_Plot_triggered()
{
    CmMatrixEnvelope();
}

// ---------------------------------------------------------------------------
// Physics models
// ---------------------------------------------------------------------------

void MainWindow::on_actionUser_CrossSections_triggered()
{
    // The dialog is shown without blocking, so the main window stays usable while it is open. It
    // therefore has to live on the heap, as a local object would be destroyed as soon as the slot
    // returned.
    auto *dialog = new TCSDlg(nullptr, CurrentFragment);
    dialog->setAttribute(Qt::WA_DeleteOnClose); // released when it ends
    dialog->show();
}

void MainWindow::on_actionUser_CrossSectionsFile_triggered()
{
    auto *dialog = new TCSfileDlg(nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

// ---------------------------------------------------------------------------
// Calculations
// ---------------------------------------------------------------------------

void MainWindow::on_action_One_nucleus_triggered()
{
    CmTransOne();
}

void MainWindow::on_action_Area_of_nuclei_triggered()
{
    CmTransArea();
}

void MainWindow::on_actionAll_nuclei_triggered()
{
    CmTransAll();
}

void MainWindow::on_action_Previous_calculated_area_triggered()
{
    CmTransPrev();
}

void MainWindow::on_action_Transmission_statistics_dialog_triggered()
{
    // The statistics dialog is given the setting fragment, whereas the cross-section dialog above
    // works on the current fragment. The two pointers are separate and need not describe the same
    // nucleus.
    auto *dialog = new TShowRateDlg(nullptr, SettingFragment);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

void MainWindow::on_actionClear_all_rate_calculations_triggered()
{
    ClearCalculation();
}

void MainWindow::on_actionClear_rate_calculations_os_selected_nucleus_triggered()
{
    // The prompt must come first: an answer of 0 leaves the results untouched, and any other value
    // lets the erasing go ahead. No nucleus is passed between the two calls.
    if (MainCNS_Return("Erase trans.calculations for:") != 0) tableCallTransmissionClear();
}

void MainWindow::on_actionClear_All_AA_FR_FF_CF_AF_and_Sec_React_calculations_triggered()
{
    ClearCalculationReaction();
}

void MainWindow::on_actionOptimum_Target_triggered()
{
    OptimumTarget();
}

void MainWindow::on_actionOptimum_Target_Wedge_and_Wedge_Wedge_configurations_triggered()
{
    OptimizeTargetWedge();
}

void MainWindow::on_actionBrho_scanning_triggered()
{
    BrhoScan();
}

// ---------------------------------------------------------------------------
// Utilities
// ---------------------------------------------------------------------------

void MainWindow::on_actionPACE4_GEMINI_calculations_plot_triggered()
{
    OpenEvaporationCodeResults();
}

// The dialog takes the fragment itself rather than the pointer, so CurrentFragment must be set
// before this entry is used.
void MainWindow::on_actionDecay_analysis_triggered()
{
    (new TIsotopExDlg(nullptr, *CurrentFragment))->show();
}

void MainWindow::on_actionAngular_Straggling_Rutherford_scattering_probablities_in_compound_triggered()
{
    PlotScatteringInCompound();
}

void MainWindow::on_actionElectromagnetic_excitation_plots_triggered()
{
    PlotEMExcitation();
}

void MainWindow::on_actionRate_transmission_calculation_batch_mode_triggered()
{
    RunBatchRateCalculation();
}

void MainWindow::on_action_AAmatrix_triggered()
{
    RunAAMatrixFit();
}

void MainWindow::on_action_AAminimization_triggered()
{
    ShowDataFitMinimization();
}

void MainWindow::on_action_Plot_of_Fragment_Range_in_material_versus_Energy_triggered()
{
    PlotRangeVsEnergy();
}

void MainWindow::on_action_Plot_of_fragment_Stopping_Power_dE_dx_in_material_versus_Energy_triggered()
{
    PlotStoppingPowerVsEnergy();
}

void MainWindow::on_action_Plot_of_Angular_Straggling_in_material_versus_Energy_triggered()
{
    PlotAngularStragglingVsEnergy();
}

void MainWindow::on_action_Plot_of_Equilibrium_Thickness_versus_Energy_triggered()
{
    PlotEquilibriumThicknessVsEnergy();
}

// The facility's new isotopes on the chart: the run days and the minimum
// number of events start at 1 day and 1 event and keep the last accepted
// values while the program runs.
void MainWindow::on_actionLocation_of_DOKA_isotopes_triggered()
{
    // The dialog receives the addresses of the two members, not their values, so what the user
    // accepts is in them by the time the plot call below reads them.
    auto *dialog = new TDOKAisoDlg(nullptr, &facilityRunDays, &facilityMinimumEvents);
    // exec() blocks until the dialog ends. The result is kept in a local variable because the
    // dialog is deleted before the result is tested.
    const int result = dialog->exec();
    delete dialog; // a parentless dialog has no owner that would free it: deleting it here avoids a leak
    // A result of 1 is Qt's code for an accepted dialog; after any other result nothing is
    // plotted. Accepting 3 days and 5 events leads to PlotHalfLives(1, 3, 5), where the leading 1
    // distinguishes this chart from the plot of all half-lives, which passes 0.
    if (result == 1) PlotHalfLives(1, facilityRunDays, facilityMinimumEvents);
}

void MainWindow::on_actionGas_pressure_optimization_for_gas_filled_triggered()
{
    GasPressureScan();
}

// ---------------------------------------------------------------------------
// 1D-Plot
// ---------------------------------------------------------------------------

void MainWindow::on_actionDebug_information_triggered()
{
    files.ShowDebugInformation();
}

void MainWindow::on_actionBrho_selection_plot_triggered()
{
    CmPlotBrho();
}

void MainWindow::on_actionWedge_selection_plot_triggered()
{
    CmPlotWedge();
}

// Also the plot windows' request for the gamma spectrum.
void MainWindow::on_actionGammaPlot_triggered()
{
    PlotIsomerGammaSpectrum();
}

void MainWindow::on_actionGammaFile_triggered()
{
    SaveIsomerGammaFile();
}

void MainWindow::on_actionTransmission_characteristics_triggered()
{
    PlotTransmissionCharacteristics();
}

void MainWindow::on_actionRange_distributions_triggered()
{
    PlotRangeDistribution();
}

void MainWindow::on_actionCharge_distributions_triggered()
{
    CmPlotCharge();
}

void MainWindow::on_actionAverage_Ionic_charge_distributions_triggered()
{
    CmPlotChargeAverage();
}

void MainWindow::on_actionCross_Section_distributions_triggered()
{
    PlotCrossSections(this, 0);
}

// Systematics codes: 0 Q-gg, 1 Q-g, 2 dBE, 3 dBEsn, 4 dBEsn18.
void MainWindow::on_actionQ_gg_distributions_triggered()
{
    PlotSystematics(0);
}

void MainWindow::on_actionQ_g_distributions_triggered()
{
    PlotSystematics(1);
}

void MainWindow::on_actionDBE_distributions_triggered()
{
    PlotSystematics(2);
}

void MainWindow::on_actionDBEsn_distributions_triggered()
{
    PlotSystematics(3);
}

void MainWindow::on_actiondBEsn18_distributions_triggered()
{
    PlotSystematics(4);
}

void MainWindow::on_actionQ_gg_vs_CS_triggered()
{
    // The five slots of this group reuse the systematics codes 0 to 4 listed above, so code 3
    // means dBEsn in both groups. A change in the numbering has to be made in both.
    PlotSystematicsVsCS(0);
}

void MainWindow::on_actionQ_g_vs_CS_triggered()
{
    PlotSystematicsVsCS(1);
}

void MainWindow::on_actionDBE_vs_CS_triggered()
{
    PlotSystematicsVsCS(2);
}

void MainWindow::on_actionDBEsn_vs_CS_triggered()
{
    PlotSystematicsVsCS(3);
}

void MainWindow::on_actiondBEsn18_vs_CS_triggered()
{
    PlotSystematicsVsCS(4);
}

void MainWindow::on_actionVelocity_after_reaction_triggered()
{
    PlotFragmentVelocity();
}

void MainWindow::on_actionFission_TKE_emitted_nucleons_triggered()
{
    PlotFissionKinematics();
}

// ---------------------------------------------------------------------------
// 2D-Plot: the observable pair's index in the menu's order
// ---------------------------------------------------------------------------

void MainWindow::CmPlot2(int code)
{
    // The fragments are chosen before any window exists, so giving up the choice leaves nothing to
    // clean up.
    const int count = ChooseFragmentsToPlot();
    // Only a negative count ends the command; a count of 0 still goes on to the graph window.
    if (count < 0) return;
    // The guarded pointer becomes null if the window is destroyed while Build() runs. That is why
    // the pointer is tested again after Build() and before the closed flag is read: the order of
    // the three conditions keeps a destroyed window from being touched.
    QPointer<TGraph2> graph = new TGraph2(nullptr, code, count);
    // The window is made visible before it is built, and the final drawing by ShowGraph follows
    // only when Build() succeeds and the window is still open.
    graph->show();
    // A window that finds nothing to plot closes itself.
    if (graph->Build() && graph && !graph->closed) graph->ShowGraph(1);
}

void MainWindow::on_actionPlot_dE_TOF_triggered()
{
    CmPlot2(0);
}

void MainWindow::on_actionPlot_TKE_TOF_triggered()
{
    CmPlot2(1);
}

void MainWindow::on_actionPlot_dE_TKE_triggered()
{
    CmPlot2(2);
}

void MainWindow::on_actionPlot_dE_dE2_triggered()
{
    CmPlot2(3);
}

void MainWindow::on_actionPlot_dE_X_triggered()
{
    // Codes 4 to 9 pair dE, TKE and TOF with a position, X on the even code and Y on the odd one:
    // dE has 4 and 5, TKE 6 and 7, TOF 8 and 9.
    CmPlot2(4);
}

void MainWindow::on_actionPlot_dE_Y_triggered()
{
    CmPlot2(5);
}

void MainWindow::on_actionPlot_TKE_X_triggered()
{
    CmPlot2(6);
}

void MainWindow::on_actionPlot_TKE_Y_triggered()
{
    CmPlot2(7);
}

void MainWindow::on_actionPlot_TOF_X_triggered()
{
    CmPlot2(8);
}

void MainWindow::on_actionPlot_TOF_Y_triggered()
{
    CmPlot2(9);
}

void MainWindow::on_actionPlot_X_Y_triggered()
{
    CmPlot2(10);
}

void MainWindow::on_actionPlot_X_X2_triggered()
{
    CmPlot2(11);
}

void MainWindow::on_actionPlot_Range_X_triggered()
{
    CmPlot2(12);
}

void MainWindow::on_actionPlot_Z_A_Q_triggered()
{
    // The last three codes are 12 plus the multiple of Q in the entry's name: 13 for Q, 14 for 2Q
    // and 15 for 3Q.
    CmPlot2(13);
}

void MainWindow::on_actionPlot_Z_vs_A_2Q_triggered()
{
    CmPlot2(14);
}

void MainWindow::on_actionPlot_Z_vs_A_3Q_triggered()
{
    CmPlot2(15);
}

// ---------------------------------------------------------------------------
// Databases
// ---------------------------------------------------------------------------

void MainWindow::on_actionAME_properties_View_Edit_triggered()
{
    (new TDBDlg(nullptr))->show();
}

void MainWindow::on_actionIsomer_triggered()
{
    (new TDIDlg(nullptr))->show();
}

// As with the decay analysis, the fragment is passed by dereferencing CurrentFragment, which must
// not be null here.
void MainWindow::on_action_Decay_Branching_rate_Database_triggered()
{
    (new d_IsotopBranch(nullptr, *CurrentFragment))->show();
}

// Half-lives of all nuclei.
void MainWindow::on_actionT_1_2_triggered()
{
    // The run days and the event minimum are constants here; the values accepted in the DOKA
    // dialog are not passed to this plot.
    PlotHalfLives(0, 1.0, 1);
}

// Nuclide-property codes; 7 is the half-life, which has a command of its own.
void MainWindow::on_actionS_1n_triggered()
{
    PlotNuclideProperty(0);
}

void MainWindow::on_actionS_2n_triggered()
{
    PlotNuclideProperty(1);
}

void MainWindow::on_actionS_1p_triggered()
{
    PlotNuclideProperty(2);
}

void MainWindow::on_actionS_2p_triggered()
{
    PlotNuclideProperty(3);
}

void MainWindow::on_actionQ_alpha_triggered()
{
    PlotNuclideProperty(4);
}

void MainWindow::on_actionBeta_decay_triggered()
{
    PlotNuclideProperty(5);
}

void MainWindow::on_actionBeta_decay_2_triggered()
{
    PlotNuclideProperty(6);
}

void MainWindow::on_actionMass_Excess_triggered()
{
    // From here on the code is one higher than the slot's position counted from 0, because 7 is
    // left out: this slot is at position 7 with code 8, and the last one is at position 29 with
    // code 30.
    PlotNuclideProperty(8);
}

void MainWindow::on_actionBinding_Energy_triggered()
{
    PlotNuclideProperty(9);
}

void MainWindow::on_actionBinding_Energy_per_a_triggered()
{
    PlotNuclideProperty(10);
}

void MainWindow::on_actionS_d_triggered()
{
    PlotNuclideProperty(11);
}

void MainWindow::on_actionS_3He_triggered()
{
    PlotNuclideProperty(12);
}

void MainWindow::on_actionS_t_triggered()
{
    PlotNuclideProperty(13);
}

void MainWindow::on_action_Stability_plot_2_triggered()
{
    PlotNuclideProperty(14);
}

void MainWindow::on_action_Stabilty_Coulomb_plot_triggered()
{
    PlotNuclideProperty(15);
}

void MainWindow::on_actionSeparation_energies_minimum_plot_triggered()
{
    PlotNuclideProperty(16);
}

void MainWindow::on_actionD_n_triggered()
{
    // The D_n group takes codes 17 to 21 and the D_p group 22 to 26 in the same order, so a D_p
    // code is its D_n counterpart plus 5: odd is 18 and 23, even 19 and 24.
    PlotNuclideProperty(17);
}

void MainWindow::on_actionD_n_odd_triggered()
{
    PlotNuclideProperty(18);
}

void MainWindow::on_actionD_n_even_triggered()
{
    PlotNuclideProperty(19);
}

void MainWindow::on_actionD_n_a_triggered()
{
    PlotNuclideProperty(20);
}

void MainWindow::on_actionD_n_b_triggered()
{
    PlotNuclideProperty(21);
}

void MainWindow::on_actionD_p_triggered()
{
    PlotNuclideProperty(22);
}

void MainWindow::on_actionD_p_odd_triggered()
{
    PlotNuclideProperty(23);
}

void MainWindow::on_actionD_p_even_triggered()
{
    PlotNuclideProperty(24);
}

void MainWindow::on_actionD_p_a_triggered()
{
    PlotNuclideProperty(25);
}

void MainWindow::on_actionD_p_b_triggered()
{
    PlotNuclideProperty(26);
}

void MainWindow::on_actionDnp_Dpb_triggered()
{
    PlotNuclideProperty(27);
}

void MainWindow::on_actionP_n_triggered()
{
    PlotNuclideProperty(28);
}

void MainWindow::on_actionP_p_triggered()
{
    PlotNuclideProperty(29);
}

void MainWindow::on_actionP_d_triggered()
{
    // The highest property code in use by this menu; a further property would continue at 31.
    PlotNuclideProperty(30);
}
