// The program's single main window: the staged start-up of the global state
// in its constructor, the loading after it is shown, the panels of the left
// column and the chart area, and the shut-down with the save prompt.
#pragma once

#include "app/lab_logo_table.h"
#include "files/file_commands.h"
#include "widgets/get_main_window.h"

#include <QImage>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QSize>
#include <QString>

#include <array>

namespace Ui {
class MainWindow;
}
class QCheckBox;
class TGraph;
class QCloseEvent;
class QDialog;
class QFrame;
class QLabel;
class QResizeEvent;
class QScrollArea;
class QTableWidgetItem;
class QTimer;
class QVBoxLayout;
class BLOCK;
class Celement;
class TExpTimeDlg;
class TMyRecentFiles;
class ClickableLabel;
class ProjectWindowServices;
class TIsoTable;
class TNavigation;
class TScheme;
class TShowBlock;
class TShowCalc;

// The fixed header of the left column: the target and the stripper.
class TargetStripperHeader
{
public:
    explicit TargetStripperHeader(QFrame *frame);
    ~TargetStripperHeader();
    TargetStripperHeader(const TargetStripperHeader &) = delete;
    TargetStripperHeader &operator=(const TargetStripperHeader &) = delete;

    void Refresh();
    void DeleteBlocks();

    QFrame *frame;
    TShowBlock *target = nullptr;
    TShowBlock *stripper = nullptr;
};

// The scrolled set-up column: one block widget per further block.
class TShowSetup2 : public QWidget
{
public:
    explicit TShowSetup2(QScrollArea *area);
    ~TShowSetup2() override;

    void Build();
    void Clear();
    void Rebuild();
    void Refresh();
    // The blocks shown, in chain order.
    int Count() const { return count; }
    TShowBlock *Item(int i) const { return items[i]; }

private:
    QScrollArea *area;
    QVBoxLayout *layout;
    int count = 0;
    TShowBlock **items = nullptr;
};

// True when the set-up column lists the block (a block after the stripper):
// disabled blocks only with the disabled-block switch, fit-constraint blocks
// only while active and with "ShowFit" on.
bool ShownInSetupColumn(const BLOCK *block);

class MainWindow : public QMainWindow, public FileCommandShell
{
    Q_OBJECT
    // The current project file (empty or one character while there is none);
    // windows below the main window read it by name.
    Q_PROPERTY(QString ProjectFileName READ ProjectFileNameText)

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // 0 when the start-up succeeded; else the exit code of the failure (-3 no
    // nuclide data base, -1 no chart map), and the window must not be shown.
    int StartupFailure() const { return startupFailure; }
    QString ProjectFileNameText() const { return files.ProjectFileName; }
    // Loads the option file and the project or configuration and creates the
    // views over the chart; run once, right after the window is shown.
    void PostShowStartUp();
    // The option file and configuration that the post-show start-up loaded
    // (empty when it loaded none).
    QString StartupOptionFile() const { return startupOptionFile; }
    QString StartupConfiguration() const { return startupConfiguration; }
    // Writes the preferences and frees the global state (once).
    void CleanUp();
    // True after the Exit command ended the program (exit code 1).
    bool ExitRequested() const { return exitRequested; }

    FileCommands files;

    // The project file commands of the File menu, carried out by files.
    void OpenProjectFile() { files.OpenProjectFile(); }
    void OpenProjectFromCommandLine(const QString &path) { files.OpenProjectFromCommandLine(path); }
    bool AskProjectFileName() { return files.AskProjectFileName(); }
    void SaveProjectFile() { files.SaveProjectFile(); }
    QuestionAnswer AskSaveChanges() { return files.AskSaveChanges(); }
    void CheckReferencedFile(const QString &folder, const QString &name, int kind)
    {
        files.CheckReferencedFile(folder, name, kind);
    }
    const QString &ProjectNameOrNoname() { return files.ProjectNameOrNoname(); }
    void CmFileView(const QString &name, bool project = false) { files.CmFileView(name, project); }

    // The results report of kind 0 to 3 beside the project: Make writes it
    // (true when written), View writes and shows it, Print does what View does
    // (the viewer offers the printing).
    bool MakeResultsFile(int kind) { return files.MakeResultsFile(kind); }
    void ViewResultsFile(int kind) { files.ViewResultsFile(kind); }
    void PrintResultsFile(int kind) { files.PrintResultsFile(kind); }

    // Panels, for the window's commands and for tests.
    TIsoTable *Chart() const;
    TargetStripperHeader *Header() const { return header; }
    TShowSetup2 *BlockList() const { return blockList; }
    TNavigation *NavigationView() const { return navigationView; }
    TScheme *SchemeView() const { return schemeView; }
    QWidget *BallView() const { return ballView; }
    QLabel *LogoLabel() const;
    int LogoIndex() const { return logoIndex; }
    QTimer *LogoTimer() const { return logoTimer; }
    // How many times the views over the chart were laid out.
    int ArrangementCount() const { return arrangementCount; }
    Ui::MainWindow *Form() const { return ui; }
    // How many times the blocks were rebuilt (CmRenewBlocks with the column).
    int BlockRenewalCount() const { return blockRenewals; }
    // How many times the chart of nuclides was repainted with the counters.
    int ChartRepaintCount() const { return chartRepaints; }

    void ArrangeChartViews();
    void UpdateWindowTitle() override;

    // ---- the file commands' shell ----
    QString OpenFileName(const QString &title, const QString &start, const QString &filter) override;
    QString SaveFileName(const QString &title, const QString &start, const QString &filter) override;
    BLOCK *ChooseAppendBlock() override;
    bool EditComments(QString &text) override;
    void ShowStatus(const QString &text, int milliseconds) override;
    void AddRecentFile(const QString &nativePath) override;
    // The File menu's list of recent projects (null after the clean-up).
    TMyRecentFiles *RecentFiles() const { return recentFiles; }
    void RenewBlocks() override { CmRenewBlocks(); }
    void RefreshStatusBar() override { UpdateChargeStateBox(); }
    void MarkBeamTableReload() override;

    // ---- the status bar ----
    // Its two switches and five read-outs, left to right.
    QCheckBox *ShowDisabledBox() const { return sbShowDisable; }
    QCheckBox *ChargeStateBox() const { return sbChargeStates; }
    QLabel *RowsLabel() const { return sbRows; }
    QLabel *SumLabel() const { return sbSum; }
    QLabel *DispersionLabel() const { return sbDispersion; }
    QLabel *PointsLabel() const { return sbPoints; }
    QLabel *ReactionsLabel() const { return sbReactions; }
    void UpdateStatusOptics();
    // Shows, enables and names the menu entries that depend on the reaction
    // mechanism and on a gas-filled separator in the chain.
    void UpdateMechanismActions();

    // ---- choosers of other commands ----
    // The fragment of the rigidity scan, from the setting fragment, with the
    // rigidity range kept here between calls and the caller's six area
    // settings (see TCNscanDlg): 1 on OK, else 0.
    int ChooseBrhoScanNucleus(int *scanSettings);
    double BrhoScanMin() const;
    double BrhoScanMax() const;
    // The result rows the plot commands are to plot: with the all-fragments
    // plot option every row (computing the setting fragment when there is
    // none yet, -1 when that gives no row); otherwise the rows of a nucleus
    // the user chooses (-2 cancelled, -3 no row of it).
    int ChooseFragmentsToPlot();

    // ---- rate runs ----
    // Prepares the secondary-reaction cache for the nuclei between the two
    // corners, asking down to which nucleus when a corner is not covered;
    // false when the user refused or stopped it.
    bool PrepareSecondaryReactions(QWidget *parent, const Celement &upper, const Celement &lower);
    // The current fragment for every selected mechanism and every additional
    // production block; the mechanism is restored.
    void TransmitForAllReactions(QWidget *parent);
    // The current fragment as the unreacted primary beam (not in ISOL mode).
    void TransmitBeamItself(QWidget *parent);
    // The elapsed-time window the last complete run showed (or null).
    TExpTimeDlg *LastElapsedTimeWindow() const;

    // ---- analysis plots ----
    void CmEnvelope();
    void CmBeamSigmaPlot1();
    void CmBeamSigmaPlot2();
    // The production cross sections of the current mechanism (mode 1: from
    // the fusion information, preselecting the excitation function); the
    // shown window, or null when nothing is shown.
    TGraph *PlotCrossSections(QWidget *parent, int mode);
    // The fusion excitation function (fragment: with the current
    // fragment's cross section; range[0..1] the ends of the energy axis in
    // the quantity; file: write the ".wexf" file).
    void PlotExcitationFunction(QWidget *parent, int fragment, const std::array<double, 5> &range, int oneBarn,
                                int quantity, int file);
    void CmMatrixEnvelope();
    void CmPlotBrho();
    void CmPlotWedge();
    void CmPlotCharge();
    void CmPlotChargeAverage();
    // The mass systematics 0..4 (Q_gg, Q_g, dBE, dBE_sn, dBE_sn18) over the
    // fragments, and the fragmentation cross sections against them; the
    // shown window, or null.
    TGraph *PlotSystematics(int code);
    TGraph *PlotSystematicsVsCS(int code);
    void PlotNuclideProperty(int code);
    void PlotHalfLives(int mode, double runDays, int minimumEvents);
    void OptimumTarget();
    void OptimizeTargetWedge();
    void BrhoScan();
    void GasPressureScan();
    // Facility rate set 0..5 on the chart: mode 0 rates, mode 1 best beams.
    void PlotFacilityRates(int set, int mode);
    // The matter plots: the result file of an outside evaporation code,
    // the scattering after the target, and ranges, stopping powers,
    // equilibrium thicknesses and angular straggling against energy; the
    // shown window, or null.
    TGraph *OpenEvaporationCodeResults();
    TGraph *PlotScatteringInCompound();
    TGraph *PlotRangeVsEnergy();
    TGraph *PlotStoppingPowerVsEnergy();
    TGraph *PlotEquilibriumThicknessVsEnergy();
    TGraph *PlotAngularStragglingVsEnergy();
    // The fragment velocity after the reaction by every velocity model; the
    // fission mechanisms (2 to 6) show their fragment kinematics instead.
    // Null on Cancel.
    TGraph *PlotFragmentVelocity();
    // Kinetic energy, velocity, excitation and evaporated nucleons of the
    // fission fragments of the current fission mechanism. Null on Cancel or
    // after a stop while the fission tables are made.
    TGraph *PlotFissionKinematics();
    void PlotIsomerGammaSpectrum();
    void SaveIsomerGammaFile();
    void PlotTransmissionCharacteristics();
    // Where the calculated fragments stop in a matter block the user
    // chooses; the shown window, or null.
    TGraph *PlotRangeDistribution();
    // Distributions of the kind DistributionPlotKind after the block that many
    // enabled steps from the head of the chain (-777: the block chosen last).
    void CmPlotAll(int position);
    // Brho (kind 11) or wedge (12) selection plot at the block the plot
    // options name.
    void PlotAtDesignatedBlock(int kind);
    // First-order beam sigmas of beam 1 (the primary beam) or 2 (the
    // optimisation's) along the chain.
    void BeamSigmaPlot(int beam);

    // ---- tuning ----
    // True after the on-axis tuning went through (false while it runs and
    // after a production error of the setting fragment).
    bool tuningDone = false;
    // Tunes every optical block to the setting fragment, reports a zero
    // rigidity of the first two selecting blocks, refreshes.
    void TuneOnBeamAxis();
    // The setting fragment becomes the primary beam, then the on-axis tuning.
    void TuneForPrimaryBeam();
    // New settings taken over: charge states, optics, results and displays;
    // with retune the spectrometer is tuned to the setting fragment first
    // (CmNewSettings), without it the blocks keep their rigidities (a chain
    // rebuilt after a block dialog or the tuning at the middle of the slits).
    void TakeOverSettings(bool retune);
    // The on-axis tuning, then every selecting block centred on its slits.
    void TuneAtMiddleOfSlits();

signals:
    void sendSchemeResize();

public slots:
    // ---- panels ----
    void refresh_bmpLab();
    void timerSlot();
    void slotLabelLabClicked();
    void refreshScheme();
    void on_table_beam_clicked(const QModelIndex &index);
    void CmAbrasionFisson();

    // ---- rate runs ----
    void CmTransOne();
    void CmTransArea();
    void CmTransPrev();
    void CmTransAll();

    // ---- the chart ----
    bool CM_ChooseFromIsoTable();
    void ActivateIsoTable() override;
    void ActivateIsoTableNoLocateAff();
    void RenewIsoTable();
    void slotMainLocateAff();
    void CmScrollBmp(int code);
    void tableCallTransmissionShow();
    void tableCallTransmissionNoshow();
    void tableCallDatabaseShow();
    void tableCallTransmissionClear();
    // The nucleus pages opened from the chart that are still open. Each is a
    // window of its own; clearing results closes them all, as their text and
    // rows belong to the results that are gone.
    QList<TShowCalc *> NucleusPages() const;
    void CloseNucleusPages();
    void CmDiscovery();
    void cmUpdateNavigation();

    // ---- state slots ----
    void ClearCalculation() override;
    void RefreshBeamTable() override;
    void ClearCalculationReaction();
    void ClearOneCalculation();
    void MakeBadSecReact();
    void RedrawSetup();
    void CmNewSettings();
    void CmRenewBlocks();
    void CmRefresh();
    void CmReloadScheme();
    void CmMakePositionAnimationNavigation();
    void CmMakeRFfitFile();
    // The RF-separator optimisation scan (the kicker dialog starts it).
    void CmRFoptimizatonWork();

    // ---- blocks ----
    void BlockEditSlot();
    void BlockAcceptanceSlot();
    void BlockGeneralSlot();
    void CmMCblock();
    void CmPlotAllBlock();

    // ---- summary and commands of the summary ----
    void CmBeam();
    void CmCompoundInform();
    void CmReglage();
    void MainCN();
    int MainCN_Return(const char *title);
    // The nucleus alone: the dialog's result (MainCNS) or 1/0.
    int MainCNS();
    int MainCNS_Return(const char *title);
    // The fragment of the optimal-target utilities and three choices
    // (secondary reactions, energy-dependent cross sections, charge-state
    // optimisation; -777 offers the last one disabled): 1 on OK, else 0.
    int MainCNopt_Return(const char *title, int &secondaryReactions, int &energyDependent, int &chargeOptimum);
    // Starts from the setting fragment: 1 on OK, else 0.
    int on_actionOptimum_charge_state_combination_triggered();
    void UpdateChargeStateBox();
    void UpdateResultCounters();
    void Cm_sbShowDisable();
    void Cm_sbChargeStates();

    // ---- menu commands reached from panels, plots and dialogs ----
    void on_actionExit_triggered();
    void on_actionCheck_for_new_version_triggered();
    void on_action_ProductionMechanism_triggered();
    void on_actionGammaPlot_triggered();
    void on_action_PlotOptions_triggered();
    void on_actionAbout_triggered();
    // The secondary-reaction analysis of a fragment in the target, asked for
    // by the secondary-reactions dialog: the fragment is chosen, then the
    // two-step computation of the analysis cache runs on it.
    void CmOutputSecondary();

    // ---- menu dispatch (menu_dispatch*.cpp) ----
public:
    // The file commands' viewers: text windows opened without blocking.
    void ViewFile(const QString &path) override;
    void ViewEditableFile(const QString &path) override;
    void ViewText(const QString &title, const QString &text) override;
    // Closes the physical calculator opened last from the menu (the window
    // stays, hidden, for the pointer).
    void ClosePhysicalCalculator() override;
    QWidget *PhysicalCalculator() const { return physicalCalculator; }
    // The two values of the facility-isotope plot, kept for the whole run.
    double FacilityRunDays() const { return facilityRunDays; }
    int FacilityMinimumEvents() const { return facilityMinimumEvents; }
    // Commands of other subsystems reached from the menu.
    void RunBatchRateCalculation();
    void RunAAMatrixFit();
    void ShowDataFitMinimization();

public slots:
    // The two-dimensional identification plot of the observable pair code.
    void CmPlot2(int code);
    void on_actionFileOpen_triggered();
    void on_actionFileAppend_triggered();
    void on_actionFileSave_triggered();
    void on_actionFileSaveAs_triggered();
    void on_actionFileView_triggered();
    void on_actionConfigLoad_triggered();
    void on_actionConfigSave_triggered();
    void on_actionConfigView_triggered();
    void on_actionOptionLoad_triggered();
    void on_actionOptionSave_triggered();
    void on_actionOptionView_triggered();
    void on_action_TRANSPORTcode_triggered();
    void on_actionFileComments_triggered();
    // Opens the project picked in the recent-files list.
    void CmFileOpenfromRecent();
    void on_action_WAVOtype_triggered();
    void on_action_COSYtype_triggered();
    void on_actionResultMake_triggered();
    void on_actionResultView_triggered();
    void on_actionResultPrint_triggered();
    void on_actionTransMake_triggered();
    void on_actionTransView_triggered();
    void on_actionTransPrint_triggered();
    void on_actionTOFlossMake_triggered();
    void on_actionTOFlossView_triggered();
    void on_actionTOFlossPrint_triggered();
    void on_actionReactMake_triggered();
    void on_actionReactView_triggered();
    void on_actionReactPrint_triggered();
    void on_action_Projectile_triggered();
    void on_action_SettingFragment_triggered();
    void on_action_Tune_spectrometer_for_the_primary_beam_triggered();
    void on_actionTune_spectrometer_for_the_setting_fragment_on_beam_axis_triggered();
    void on_actionTune_spectrometer_for_the_setting_fragment_at_middle_of_slit_triggered();
    void on_actionEnvelope_plot_triggered();
    void on_action_First_order_matrix_elements_Plot_triggered();
    void on_actionUser_CrossSections_triggered();
    void on_actionUser_CrossSectionsFile_triggered();
    void on_action_One_nucleus_triggered();
    void on_action_Area_of_nuclei_triggered();
    void on_actionAll_nuclei_triggered();
    void on_action_Previous_calculated_area_triggered();
    void on_action_Transmission_statistics_dialog_triggered();
    void on_actionClear_all_rate_calculations_triggered();
    void on_actionClear_rate_calculations_os_selected_nucleus_triggered();
    void on_actionClear_All_AA_FR_FF_CF_AF_and_Sec_React_calculations_triggered();
    void on_actionOptimum_Target_triggered();
    void on_actionOptimum_Target_Wedge_and_Wedge_Wedge_configurations_triggered();
    void on_actionBrho_scanning_triggered();
    void on_actionPACE4_GEMINI_calculations_plot_triggered();
    void on_actionDecay_analysis_triggered();
    void on_actionAngular_Straggling_Rutherford_scattering_probablities_in_compound_triggered();
    void on_actionElectromagnetic_excitation_plots_triggered();
    void on_actionRate_transmission_calculation_batch_mode_triggered();
    void on_action_AAmatrix_triggered();
    void on_action_AAminimization_triggered();
    void on_action_Plot_of_Fragment_Range_in_material_versus_Energy_triggered();
    void on_action_Plot_of_fragment_Stopping_Power_dE_dx_in_material_versus_Energy_triggered();
    void on_action_Plot_of_Angular_Straggling_in_material_versus_Energy_triggered();
    void on_action_Plot_of_Equilibrium_Thickness_versus_Energy_triggered();
    void on_actionLocation_of_DOKA_isotopes_triggered();
    void on_actionGas_pressure_optimization_for_gas_filled_triggered();
    void on_actionDOKA_mass_table_converter_to_WAVO_wme_file_triggered();
    void on_actionPlot_BRAL_PAC35_rates_triggered();
    void on_actionPlot_BRAL_PAC35_beams_triggered();
    void on_action_v_1_08_using_EPAX_2_15_400_kW_rate_triggered();
    void on_action_v_1_08_using_EPAX_2_15_1st_year_rate_triggered();
    void on_action_v_1_08_using_EPAX_2_15_2nd_year_rate_triggered();
    void on_action_v_1_07_using_EPAX_3_01_400_kW_rate_triggered();
    void on_action_v_1_08_using_EPAX_2_15_400_kW_beam_triggered();
    void on_action_v_1_08_using_EPAX_2_15_1st_year_beam_triggered();
    void on_action_v_1_08_using_EPAX_2_15_2nd_year_beam_triggered();
    void on_action_v_1_07_using_EPAX_3_01_400_kW_beam_triggered();
    void on_actionPlot_ISOL_rates_triggered();
    void on_action_link_DOKA_v_1_08_triggered();
    void on_actionLink_DOKA_v_1_06_triggered();
    void on_actionLink_ISOL_rates_features_triggered();
    void on_actionLink_BRAL_Primary_Beam_List_triggered();
    void on_actionLink_European_Primary_Beam_List_triggered();
    void on_actionLink_RIKEN_Primary_Beam_List_triggered();
    void on_actionDebug_information_triggered();
    void on_actionBrho_selection_plot_triggered();
    void on_actionWedge_selection_plot_triggered();
    void on_actionGammaFile_triggered();
    void on_actionTransmission_characteristics_triggered();
    void on_actionRange_distributions_triggered();
    void on_actionCharge_distributions_triggered();
    void on_actionAverage_Ionic_charge_distributions_triggered();
    void on_actionCross_Section_distributions_triggered();
    void on_actionQ_gg_distributions_triggered();
    void on_actionQ_g_distributions_triggered();
    void on_actionDBE_distributions_triggered();
    void on_actionDBEsn_distributions_triggered();
    void on_actiondBEsn18_distributions_triggered();
    void on_actionQ_gg_vs_CS_triggered();
    void on_actionQ_g_vs_CS_triggered();
    void on_actionDBE_vs_CS_triggered();
    void on_actionDBEsn_vs_CS_triggered();
    void on_actiondBEsn18_vs_CS_triggered();
    void on_actionVelocity_after_reaction_triggered();
    void on_actionFission_TKE_emitted_nucleons_triggered();
    void on_actionPlot_dE_TOF_triggered();
    void on_actionPlot_TKE_TOF_triggered();
    void on_actionPlot_dE_TKE_triggered();
    void on_actionPlot_dE_dE2_triggered();
    void on_actionPlot_dE_X_triggered();
    void on_actionPlot_dE_Y_triggered();
    void on_actionPlot_TKE_X_triggered();
    void on_actionPlot_TKE_Y_triggered();
    void on_actionPlot_TOF_X_triggered();
    void on_actionPlot_TOF_Y_triggered();
    void on_actionPlot_X_Y_triggered();
    void on_actionPlot_X_X2_triggered();
    void on_actionPlot_Range_X_triggered();
    void on_actionPlot_Z_A_Q_triggered();
    void on_actionPlot_Z_vs_A_2Q_triggered();
    void on_actionPlot_Z_vs_A_3Q_triggered();
    void on_actionAME_properties_View_Edit_triggered();
    void on_actionIsomer_triggered();
    void on_action_Decay_Branching_rate_Database_triggered();
    void on_actionT_1_2_triggered();
    void on_actionS_1n_triggered();
    void on_actionS_2n_triggered();
    void on_actionS_1p_triggered();
    void on_actionS_2p_triggered();
    void on_actionQ_alpha_triggered();
    void on_actionBeta_decay_triggered();
    void on_actionBeta_decay_2_triggered();
    void on_actionMass_Excess_triggered();
    void on_actionBinding_Energy_triggered();
    void on_actionBinding_Energy_per_a_triggered();
    void on_actionS_d_triggered();
    void on_actionS_3He_triggered();
    void on_actionS_t_triggered();
    void on_action_Stability_plot_2_triggered();
    void on_action_Stabilty_Coulomb_plot_triggered();
    void on_actionSeparation_energies_minimum_plot_triggered();
    void on_actionD_n_triggered();
    void on_actionD_n_odd_triggered();
    void on_actionD_n_even_triggered();
    void on_actionD_n_a_triggered();
    void on_actionD_n_b_triggered();
    void on_actionD_p_triggered();
    void on_actionD_p_odd_triggered();
    void on_actionD_p_even_triggered();
    void on_actionD_p_a_triggered();
    void on_actionD_p_b_triggered();
    void on_actionDnp_Dpb_triggered();
    void on_actionP_n_triggered();
    void on_actionP_p_triggered();
    void on_actionP_d_triggered();
    void on_action_Preferences_triggered();
    void on_action_Isotopes_triggered();
    void on_action_SpectrometerDesign_triggered();
    void on_actionGamma_registration_triggered();
    void on_action_OpticsOptimization_triggered();
    void on_actionQuad_Dipole_setting_EDIT_triggered();
    void on_action_Brho_Erho_Analyser_triggered();
    void on_action_PrefreagmentSearch_triggered();
    void on_action_PrefragmentExcitationEnergy_triggered();
    void on_action_FissionProperties_triggered();
    void on_action_FissionBarrier_triggered();
    void on_actionSecondary_Reactions_in_target_triggered();
    void on_actionFragment_Production_in_Material_wedge_triggered();
    void on_actionGoodies_triggered();
    void on_actionCalibration_by_primary_beam_charge_sates_triggered();
    void on_actionPhysical_Calculator_triggered();
    void on_actionKinematic_Calculator_triggered();
    void on_actionEvaporation_Calculator_triggered();
    void on_actionFusion_Residue_triggered();
    void on_action_IFN_analyzer_triggered();
    void on_action_Radiation_residue_Calculator_triggered();
    void on_actionIon_Mass_Calculator_triggered();
    void on_action_Matrix_Calculator_triggered();
    void on_actionMathematical_Calculator_triggered();
    void on_actionEstimated_error_of_mean_triggered();
    void on_actionUnits_converter_triggered();
    void on_actionSpectrometric_calculator_by_Varnel_triggered();
    void on_actionBI_search_of_2_dimensional_peaks_triggered();
    void on_actionProton_radioactivity_triggered();
    void on_actionAlpha_decay_triggered();
    void on_actionCluster_radioactivvity_triggered();
    void on_actionSpontaneous_fission_triggered();
    void on_actionReaction_s_Characteristics_triggered();
    void on_actionDifferentialCS_triggered();
    void on_actionCreate_an_initial_file_for_nucleon_pick_up_beta_triggered();
    void on_action_Radiation_length_triggered();
    void on_action_Q5800printOut_triggered();
    void on_action_WAVOangle_triggered();
    void on_actionCATCHER_utility_ISOL_Fusion_Residues_triggered();
    void on_actionMSP_144_utility_triggered();
    void on_actionTwinsol_solenoid_utility_triggered();
    void on_actionRange_optizier_Gas_cell_utility_triggered();
    void on_actionStripper_foil_lifetimes_triggered();
    void on_actionIonization_energy_database_triggered();

    // ---- Help menu and outside programs (menu_dispatch_help.cpp) ----
public:
    // Hands the mail link (ending in its subject prefix) with the version
    // text appended to the system's mail program.
    void OpenContactMail(const QString &mailLink);
    // Starts the executable as a separate process with no arguments; nothing
    // waits for it and a program that cannot start shows nothing.
    void StartOutsideProgram(const QString &path);
public slots:
    void on_actionContents_triggered();
    void on_actionLectures_triggered();
    void on_actionOakmere_USA_triggered();
    void on_actionDocumentation_for_Stabilty_plot_calculations_triggered();
    void on_actionNRV_triggered();
    void on_actionQuorin_triggered();
    void on_actionGeneral_questions_Reaction_mechanism_triggered();
    void on_actionoperations_at_OS_Windows_triggered();
    void on_actionOperations_at_iOC_triggered();
    void on_actionOperations_at_UNIX_triggered();
    void on_actionWAVO_for_Excel_triggered();
    void on_actionQ5800_PID_calculator_Excel_32bit_triggered();
    void on_actionThe_code_GLOBAL_triggered();
    void on_actionThe_code_CHARGE_triggered();
    void on_action_code_ETACHA4_triggered();
    void on_action_code_GEMINI_GUI_triggered();
    void on_actionPACE4_fusion_evaporation_code_triggered();
    void on_actionViewSpectrometer0_triggered();
    void on_actionViewSpectrometer1_triggered();
    void on_actionViewSpectrometer2_triggered();
    void on_actionViewSpectrometer3_triggered();
    void on_actionViewSpectrometer4_triggered();
    void on_actionViewSpectrometer5_triggered();
    void on_actionViewSpectrometer6_triggered();
    void on_actionViewSpectrometer7_triggered();
    void on_actionViewSpectrometer8_triggered();
    void on_actionViewSpectrometer9_triggered();
    void on_actionPeriodic_Table_of_Elements_triggered();
    void on_actionMyDocumentsUpdate_triggered();

private:
    QPointer<QWidget> physicalCalculator;
    QList<QPointer<TShowCalc>> nucleusPages;
    double facilityRunDays = 1.0;
    int facilityMinimumEvents = 1;

    // ---- block editing, the block chooser and their menu entries ----
public:
    // The target editor the reaction mechanism calls for, on the target
    // block with this window as parent; then the stripper takes the target's
    // tilt when "AngleTargetStripper" asks for it.
    void EditTarget();
    // The Monte-Carlo transmission dialog of the setting fragment for the
    // block at the position (target 0, stripper 1, then the enabled blocks
    // that are not fitting constraints; -777: the chosen block). An open one
    // is brought to the front instead, with a message that closes itself.
    void OpenMonteCarloDialog(int blockPosition);
    // A pop-up menu of the blocks at the mouse pointer; the choice makes the
    // plot of the kind (0-9) after that block, or, kind 19, opens the
    // Monte-Carlo dialog for it.
    void ChooseBlockAndPlot(int plotKind);
    // The Monte-Carlo dialog this window opened last, while it exists.
    QWidget *MonteCarloDialog() const { return monteCarloDialog.data(); }
public slots:
    void CmCompoundInformPlot();
    void on_action_Target_triggered();
    void on_action_Stripper_triggered();
    void on_action_FirstOrderDipole_triggered();
    void on_actionBlock_selection_distributions_triggered();
    void on_actionAngular_distributions_triggered();
    void on_actionHorizontal_X_space_distributions_triggered();
    void on_actionVertical_Y_space_distributions_triggered();
    void on_actionMomentum_distributions_triggered();
    void on_actionEnergy_distribution_triggered();
    void on_actionTotal_Kinetic_Energy_distributions_triggered();
    void on_actionElectrostatic_rigidity_distributions_triggered();
    void on_actionBeam_and_Setting_fragment_charge_state_distributions_triggered();
    void on_actionDebug_distributions_triggered();
    void on_actionMonte_Carlo_calculation_of_transmission_triggered();
private:
    QPointer<QWidget> monteCarloDialog;
    // ---- end of block editing ----

    // ---- optics printouts and map updates ----
public slots:
    void CmMatrixFile();
    void CmQuadExport();
    void CmEBlockRecalculate();
    void CmEBlockRecalculate1();
    void on_action_FirstOrder_View_triggered();
    void on_actionQuad_Dipole_setting_View_Print_triggered();
    void on_action_ManualRecalculation_triggered();
    void on_action_UpdateCOSYmatrices_triggered();
    // The separator-settings printout's requests: open the extended Q5800
    // configuration (after the save question), save the project under a new
    // name, and keep the multipoles' quadrupole fields in their scratch copies.
    void CmFileOpenQ5800();
    void CmFileSaveAs();
    void CmSaveQuadFields();

public:
    void UploadLinkedVeziMatrices();

private:
    bool eBlockReportOn = true; // off only during a silent recalculation
    // The common start and the plot of CmPlotCharge (distributions) and
    // CmPlotChargeAverage.
    void RunChargePlot(bool distributions);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The cells of the rectangle walked from its upper corner, each nucleus
    // computed; the lowest Z and N visited are lowered as the walk goes.
    // True when the walk went through its last cell.
    bool WalkArea(const QString &title, int zHigh, int nHigh, int zLow, int nLow, double estimateShare,
                  int lastRow, int &lowestZ, int &lowestN);
    // One nucleus of a run: every selected mechanism, or the current one
    // (the beam nucleus also as the unreacted beam).
    void TransmitRunNucleus();
    // The beam nucleus as the unreacted beam when it lies in the rectangle
    // and the mechanism is not fragmentation.
    void TransmitBeamInArea(int zHigh, int nHigh, int zLow, int nLow);
    void EndRun();
    // The page of the current fragment (mode 0 transmission statistics, 1
    // data-base information), opened window-modal and kept in the list.
    void OpenNucleusPage(int mode);

    // Counts a command that runs an event loop of its own (the chart's pick,
    // a plot window's Monte-Carlo run): a close meanwhile waits for it.
    class NestedLoop;
    friend class NestedLoop;

    void BuildPanels();
    // The chooser loop over the dialogs that makeDialog() builds.
    template <typename Make> int RunChooser(Make makeDialog, bool resetCharges);
    // Recomputes the fusion compound nucleus when beam or target changed
    // since the last check and warns when it does not exist.
    void CheckCompoundNucleus();
    void CreateStatusBar();
    // Start-up pieces: the About splash, the periodic new-version reminder
    // and the rotating-nucleus view.
    void ShowStartupSplash();
    void RunNewVersionReminder();
    QWidget *CreateBallView();
    bool NestedLoopRunning() const;
    void EndNestedLoops();
    void FinishDeferredClose();

    Ui::MainWindow *ui = nullptr;
    // The project reader's link to this window, installed while it lives.
    ProjectWindowServices *projectLink = nullptr;
    TMyRecentFiles *recentFiles = nullptr;
    int startupFailure = 0;
    bool cleanedUp = false;
    // The last CmTransPrev walked its whole rectangle (not stopped).
    bool lastAreaComplete = false;
    bool exitRequested = false;
    bool exitCommand = false;
    bool promptAnswered = false;
    bool closeDeferred = false;
    int nestedLoops = 0;

    TargetStripperHeader *header = nullptr;
    TShowSetup2 *blockList = nullptr;
    TNavigation *navigationView = nullptr;
    QWidget *ballView = nullptr;
    TScheme *schemeView = nullptr;

    ClickableLabel *beamLabel = nullptr;
    ClickableLabel *energyLabel = nullptr;
    ClickableLabel *intensityLabel = nullptr;
    ClickableLabel *compoundLabel = nullptr;
    ClickableLabel *fragmentLabel = nullptr;
    ClickableLabel *regionsLabel = nullptr;
    QLabel *rightCellLabels[4] = {};
    QTableWidgetItem *configurationItem = nullptr;
    QTableWidgetItem *optionItem = nullptr;
    QTableWidgetItem *acceptanceItem = nullptr;
    ClickableLabel *versionLabel = nullptr;
    ClickableLabel *reactionLabel = nullptr;

    QCheckBox *sbShowDisable = nullptr;
    QCheckBox *sbChargeStates = nullptr;
    QLabel *sbRows = nullptr;
    QLabel *sbSum = nullptr;
    QLabel *sbDispersion = nullptr;
    QLabel *sbPoints = nullptr;
    QLabel *sbReactions = nullptr;

    // What the last compound-nucleus check was made for.
    struct CompoundKey {
        int targetZ = 0, stripperZ = 0;
        bool targetMixture = false, stripperMixture = false;
        int beamZ = 0, beamA = 0;
        double energy = 0, targetThickness = 0, stripperThickness = 0;
        bool operator==(const CompoundKey &o) const
        {
            return targetZ == o.targetZ && stripperZ == o.stripperZ && targetMixture == o.targetMixture &&
                   stripperMixture == o.stripperMixture && beamZ == o.beamZ && beamA == o.beamA &&
                   energy == o.energy && targetThickness == o.targetThickness &&
                   stripperThickness == o.stripperThickness;
        }
    } compoundKey;

    QImage logoImages[LabLogoCount];
    QSize logoSizes[LabLogoCount];
    int logoIndex = -1;
    bool logoAdvance = true;
    QTimer *logoTimer = nullptr;

    QString startupOptionFile;
    QString startupConfiguration;
    int lastArrangement = -1; // "SchemeLocation" at the last arrangement; none yet
    int arrangementCount = 0;
    int blockRenewals = 0;
    // True while the post-show start-up loads the options and the project or
    // configuration: the set-up column is built once after the loads, so a
    // renewal during them only empties it (its widgets would point at the
    // blocks that the load replaces).
    bool startUpLoading = false;
    int chartRepaints = 0;
    QList<QPointer<QWidget>> elapsedTimeWindows; // owned, deleted with the window
    // The start-up splash and the About boxes still open: they free themselves
    // when closed, and the clean-up closes the rest with the program.
    QList<QPointer<QWidget>> aboutBoxes;
    // The evaporation calculators opened from the menu (owned).
    QList<QPointer<QDialog>> evaporationCalculators;
    // The separator printout dialogs opened from the menu (owned).
    QList<QPointer<QDialog>> printoutDialogs;
    // The twin-solenoid utilities opened from the menu (owned).
    QList<QPointer<QDialog>> twinsolWindows;
    // The rigidity range of the scan chooser (Tm).
};
