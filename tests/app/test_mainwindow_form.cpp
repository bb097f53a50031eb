// The main window's form loaded on a bare QMainWindow: every menu, sub-menu
// and action by object name, text, icon and order; shortcuts and tool tips;
// the tool bar; the pictures the commands and the logo label use.
#include "app/lab_logo_table.h"
#include "app/ui_mainwindow.h"
#include "core/distributions/web_addresses.h"
#include "gui_test_support.h"
#include "widgets/platform.h"
#include "widgets/separator_picture_table.h"
#include "tests/support/png_file.h"

#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

namespace {

// One entry of a menu: "-" a separator; a name beginning with "menu" a
// sub-menu (text: its title); otherwise an action with its text and icon.
struct Entry
{
    // Compared with the object name of the menu or action, so it must match the form letter for
    // letter. The first letters also choose the check: "menuOptics" is looked at as a sub-menu,
    // "action_Target" as an action.
    const char *name;
    // Stays null for a separator only. The checks compare it as a C string, so an entry for a
    // sub-menu or an action has to supply it. A literal "&" is written "&&" here, as the form
    // stores it, and a trailing blank counts.
    const char *text = nullptr;
    // Resource path of the picture. Null is a statement too: the action must then have no icon at
    // all, so giving a command an icon in the form means adding its path here.
    const char *icon = nullptr;
};

// One menu with its expected contents. The tables are flat: a sub-menu appears as an entry of its
// parent and has its own row for what it holds, so a new sub-menu needs both, or its contents go
// unchecked.
struct MenuTable
{
    // Object name by which the menu is looked up in the window, at whatever depth it sits.
    const char *name;
    // Title compared exactly, blanks included. For a sub-menu the same text stands in the parent's
    // entry, and both places must be changed together.
    const char *title;
    // The order is the display order, and separators count as entries, because a menu's action
    // list contains them as well.
    std::vector<Entry> entries;
};

// Every menu of the main window in display order, top-level menus first
// within their own subtree. The menu of separator pictures is checked
// against the picture table separately.
const std::vector<MenuTable> &Menus()
{
    // Built on the first call and kept for the rest of the run, so the tests can hold references
    // to rows and entries without copying them. The rows point to string literals, which also last
    // for the whole run.
    static const std::vector<MenuTable> menus = {
        {"menuFile",
         "File  ",
         {{"actionFileOpen", "Open...", ":/open.png"},
          {"actionFileAppend", "Append blocks from file..."},
          {"-"},
          {"actionFileSave", "Save", ":/save.png"},
          {"actionFileSaveAs", "Save As..."},
          {"actionFileView", "View"},
          {"actionFileComments", "Comments"},
          {"-"},
          {"menuFileConfig", "Configuration"},
          {"menuFleOptions", "Options"},
          {"menuResults", "Results"},
          {"-"},
          {"action1", "1"},
          {"action2", "2"},
          {"action3", "3"},
          {"action4", "4"},
          {"action5", "5"},
          {"action6", "6"},
          {"action7", "7"},
          {"action8", "8"},
          {"action9", "9"},
          {"action10", "10"},
          {"-"},
          {"actionExit", "Exit", ":/cancel.png"}}},
        {"menuFileConfig",
         "Configuration",
         {{"actionConfigLoad", "Load"},
          {"actionConfigSave", "Save"},
          {"actionConfigView", "View"},
          {"-"},
          {"action_TRANSPORTcode", "TRANSPORT code: Import"},
          {"-"},
          {"menuCreate_reverse_configuration_beta_version",
           "Create reverse configuration      (beta version)"}}},
        {"menuCreate_reverse_configuration_beta_version",
         "Create reverse configuration      (beta version)",
         {{"action_WAVOtype", "WAVO++ type: turn around && go forward"},
          {"action_COSYtype", "VEZI type: go backwards"}}},
        {"menuFleOptions",
         "Options",
         {{"actionOptionLoad", "Load"}, {"actionOptionSave", "Save"}, {"actionOptionView", "View"}}},
        {"menuResults",
         "Results",
         {{"menuTransmission_Energy_TOF_Energy_Loss", "Transmission + Energy, TOF, Energy Loss"},
          {"menuTransmission", "Transmission"},
          {"menuEnergy_TOF_Energy_Loss", "Energy, TOF, Energy Loss"},
          {"menuTransmission_A_Z_q1_summarized_by_reaction",
           "Transmission A, Z, q1 (summarized by reaction)"}}},
        {"menuTransmission_Energy_TOF_Energy_Loss",
         "Transmission + Energy, TOF, Energy Loss",
         {{"actionResultMake", "Make"}, {"actionResultView", "View"}, {"actionResultPrint", "Print"}}},
        {"menuTransmission",
         "Transmission",
         {{"actionTransMake", "Make"}, {"actionTransView", "View"}, {"actionTransPrint", "Print"}}},
        {"menuEnergy_TOF_Energy_Loss",
         "Energy, TOF, Energy Loss",
         {{"actionTOFlossMake", "Make"}, {"actionTOFlossView", "View"}, {"actionTOFlossPrint", "Print"}}},
        {"menuTransmission_A_Z_q1_summarized_by_reaction",
         "Transmission A, Z, q1 (summarized by reaction)",
         {{"actionReactMake", "Make"}, {"actionReactView", "View"}, {"actionReactPrint", "Print"}}},
        {"menuOptions",
         "Options  ",
         {{"-"},
          {"action_Preferences", "Preferences", ":/prefer.png"},
          {"-"},
          {"action_Isotopes", "Isotopes"},
          {"-"},
          {"action_PlotOptions", "Plot Options", ":/pref_plot.png"}}},
        {"menuExperimental_Settings",
         "Experimental Settings ",
         {{"action_Projectile", "Projectile"},
          {"action_Target", "Target"},
          {"action_Stripper", "Stripper after Target"},
          {"action_SpectrometerDesign", "Spectrometer Design", ":/setup.png"},
          {"menuOptics", "Optics"},
          {"actionGamma_registration", "Gamma registration"},
          {"-"},
          {"action_SettingFragment", "Setting Fragment"},
          {"action_Tune_spectrometer_for_the_primary_beam", "Tune spectrometer for the primary beam"}}},
        {"menuOptics",
         "Optics",
         {{"actionTune_spectrometer_for_the_setting_fragment_on_beam_axis",
           "Tune spectrometer for the setting fragment on beam axis", ":/calcbrho.png"},
          {"actionTune_spectrometer_for_the_setting_fragment_at_middle_of_slit",
           "Tune spectrometer for the setting fragment at middle of slit"},
          {"-"},
          {"action_OpticsOptimization", "OPTIMIZATION (optical element parameters fitting)"},
          {"-"},
          {"action_ManualRecalculation", "Manual recalculation of e-blocks matrices (only for Experts!)"},
          {"action_UpdateCOSYmatrices", "Update matrices linked with VEZI files"},
          {"actionEnvelope_plot", "Envelope plot"},
          {"-"},
          {"action_First_order_matrix_elements_Plot", "First order matrix elements: Plot"},
          {"action_FirstOrder_View", "First order matrix elements: View && Print"},
          {"-"},
          {"actionQuad_Dipole_setting_EDIT", "Optic settings: FAST EDITING", ":/optic.png"},
          {"actionQuad_Dipole_setting_View_Print", "Optic settings: View && Print"},
          {"-"},
          {"action_Brho_Erho_Analyser", "Brho (Erho) Analyser "},
          {"action_FirstOrderDipole", "The First- and Second- Order Matrix Elements for an Ideal Maget"}}},
        {"menuPhysics_Model",
         "Physics Models ",
         {{"action_ProductionMechanism", "Production Mechanism", ":/product.gif"},
          {"action_PrefreagmentSearch", "Prefragment Search and Evaporation options"},
          {"action_PrefragmentExcitationEnergy", "Excitation energy of prefragment"},
          {"action_FissionProperties", "Fission Properties"},
          {"action_FissionBarrier", "Fission Barrier"},
          {"-"},
          {"actionSecondary_Reactions_in_target", "Secondary Reactions in target"},
          {"actionFragment_Production_in_Material_wedge", "Fragment Production in Material (wedge)"},
          {"-"},
          {"actionUser_CrossSections", "User Cross Sections"},
          {"actionUser_CrossSectionsFile", "User Cross Sections from File"}}},
        {"menuCalculations",
         "Calculations",
         {{"actionGoodies", "Goodies", ":/bcs.gif"},
          {"menuCalibration_tools", "Calibration tools"},
          {"menuTransmission_and_rate", "Transmission and rate"},
          {"actionOptimum_Target", "Optimum Target"},
          {"actionOptimum_Target_Wedge_and_Wedge_Wedge_configurations",
           "Optimum Target-Wedge and Wedge-Wedge configurations"},
          {"actionOptimum_charge_state_combination", "Optimum Charge State combination"},
          {"actionBrho_scanning", "Brho scanning"},
          {"actionMonte_Carlo_calculation_of_transmission", "Monte Carlo calculation of transmission",
           ":/trans0_MC.gif"},
          {"-"},
          {"menuCalculators", "Calculators"}}},
        {"menuCalibration_tools",
         "Calibration tools",
         {{"actionCalibration_by_primary_beam_charge_sates", "Calibrations dialog"},
          {"actionQ5800_PID_calculator_Excel_32bit", "Q5800 PID calibration (Excel 32bit)"}}},
        {"menuTransmission_and_rate",
         "Transmission and rate",
         {{"action_One_nucleus", "One nucleus transmission && its envelope", ":/trans0_new.gif"},
          {"action_Area_of_nuclei", "Area of nuclei", ":/transare.gif"},
          {"actionAll_nuclei", "All nuclei", ":/transall.gif"},
          {"action_Previous_calculated_area", "Previous calculated area", ":/Transpre.gif"},
          {"action_Transmission_statistics_dialog", "Transmission statistics dialog"},
          {"actionStatics_of_Fragmentation_Production_in_Material_Wedge",
           "Statics of Fragmentation Production in Material (Wedge)"},
          {"-"},
          {"actionClear_all_rate_calculations", "Clear all rate calculations", ":/clear.gif"},
          {"actionClear_rate_calculations_os_selected_nucleus",
           "Clear rate calculations of selected nucleus"},
          {"actionClear_All_AA_FR_FF_CF_AF_and_Sec_React_calculations",
           "Clear All AA, FR, FF, CF, AF and Sec.React. calculations"}}},
        {"menuCalculators",
         "Calculators",
         {{"actionPhysical_Calculator", "Physical calculator", ":/physcalc.gif"},
          {"-"},
          {"actionKinematic_Calculator", "Kinematics calculator", ":/kin_calc.gif"},
          {"-"},
          {"actionEvaporation_Calculator", "Evaporation calculator", ":/calcevap.gif"},
          {"-"},
          {"actionFusion_Residue", "Fusion-Residue calculator"},
          {"-"},
          {"action_IFN_analyzer", "Initial Fissile Nuclei analyzer"},
          {"-"},
          {"action_Radiation_residue_Calculator", "Radiation residue calculator",
           ":/radiation_calculat1.gif"},
          {"-"},
          {"actionIon_Mass_Calculator", "Ion Mass calculator"},
          {"-"},
          {"action_Matrix_Calculator", "Matrix calculator"},
          {"-"},
          {"actionMathematical_Calculator", "Mathematical calculator", ":/calculat.gif"},
          {"-"},
          {"actionEstimated_error_of_mean", "Estimated error of mean"},
          {"-"},
          {"actionUnits_converter", "Units Converter", ":/convert.gif"}}},
        {"menuUtilities",
         "Utilities ",
         {{"menuCODES_Charge_Global_PACE4_etc", "CODES: Charge, Global, PACE4, etc."},
          {"-"},
          {"menuRadioactivity_decay", "Radioactivity, decay"},
          {"-"},
          {"menuReactions_utilities", "Reactions utilities"},
          {"-"},
          {"menuPlots_Energy_loss_Ranges_Straggling_etc", "Plots : Energy loss, Ranges, Straggling, etc."},
          {"-"},
          {"menuDOKA_BRAL_ISOL_rates", "DOKA / BRAL / ISOL rates"},
          {"menuBRAL_Europe_RIKEN_primary_beam_lists", "BRAL / Europe / RIKEN primary beam lists"},
          {"-"},
          {"menuSet_up_utilities", "Set-up utilities"},
          {"-"},
          {"actionRange_optizier_Gas_cell_utility", "Range optimizer (Gas cell utility)"},
          {"actionStripper_foil_lifetimes", "Stripper foil lifetimes"}}},
        {"menuCODES_Charge_Global_PACE4_etc",
         "CODES: Charge, Global, PACE4, etc.",
         {{"actionWAVO_for_Excel", "WAVO for Excel (32-bit MS Office)"},
          {"actionSpectrometric_calculator_by_Varnel", "Varnel's Spectrometric calculator", ":/varnel.gif"},
          {"actionThe_code_CHARGE", "The code \"CHARGE\"", ":/charge.gif"},
          {"actionThe_code_GLOBAL", "The code \"GLOBAL\"", ":/global.gif"},
          {"action_code_ETACHA4", "The code \"ETACHA4\"", ":/etacha.gif"},
          {"actionBI_search_of_2_dimensional_peaks", "BI (search of 2-dimensional peaks)", ":/plot2D.gif"},
          {"-"},
          {"actionPACE4_fusion_evaporation_code", "PACE4 (fusion-evaporation code)", ":/pace4_20.gif"},
          {"action_code_GEMINI_GUI", "GEMINI++ (statistical code)", ":/soft_label/Gemini_logo.png"},
          {"actionPACE4_GEMINI_calculations_plot", "Plot PACE4 && GEMINI calculations"}}},
        {"menuRadioactivity_decay",
         "Radioactivity, decay",
         {{"actionProton_radioactivity", "Proton radioactivity"},
          {"actionAlpha_decay", "Alpha decay"},
          {"actionCluster_radioactivvity", "Cluster radioactivity"},
          {"actionSpontaneous_fission", "Spontaneous fission"},
          {"actionDecay_analysis", "Decay analysis"}}},
        {"menuReactions_utilities",
         "Reactions utilities",
         {{"actionReaction_s_Characteristics", "Reaction's Characteristics"},
          {"actionAngular_Straggling_Rutherford_scattering_probablities_in_compound",
           "Angular Straggling && Rutherford scattering probablities in compound"},
          {"actionDifferentialCS", "Differential cross sections: LAB -> COM converter"},
          {"actionElectromagnetic_excitation_plots", "Electromagnetic excitation plots"},
          {"actionCreate_an_initial_file_for_nucleon_pick_up_beta",
           "Create an initial file for nucleon pick-up (beta)"},
          {"-"},
          {"actionRate_transmission_calculation_batch_mode", "Rate && transmission calculation : batch mode"},
          {"menuUser_cross_sections_analysis_using_Abrasion_Ablation_model",
           "User cross-sections analysis using Abrasion-Ablation model"}}},
        {"menuUser_cross_sections_analysis_using_Abrasion_Ablation_model",
         "User cross-sections analysis using Abrasion-Ablation model",
         {{"action_AAmatrix", "Calculation of E* vs. Sigma matrix"},
          {"action_AAminimization", "Minimization of E* parameters"}}},
        {"menuPlots_Energy_loss_Ranges_Straggling_etc",
         "Plots : Energy loss, Ranges, Straggling, etc.",
         {{"action_Plot_of_Fragment_Range_in_material_versus_Energy", "Range in material versus Energy"},
          {"action_Plot_of_fragment_Stopping_Power_dE_dx_in_material_versus_Energy",
           "Stopping Power (dE/dx) in material versus Energy"},
          {"action_Plot_of_Angular_Straggling_in_material_versus_Energy",
           "Angular Straggling in material versus Energy"},
          {"action_Plot_of_Equilibrium_Thickness_versus_Energy", "Equilibrium Thickness versus Energy"},
          {"action_Radiation_length", "Radiation length"}}},
        {"menuDOKA_BRAL_ISOL_rates",
         "DOKA / BRAL / ISOL rates",
         {{"menuPlot_DOKA_rates", "plot: DOKA rates"},
          {"menuplot_DOKA_beams", "plot: DOKA beams"},
          {"action_link_DOKA_v_1_08", "link: DOKA (v.1.08)"},
          {"actionLocation_of_DOKA_isotopes", "Location of \"DOKA\" isotopes"},
          {"-"},
          {"actionPlot_BRAL_PAC35_rates", "plot: BRAL PAC35 rates"},
          {"actionPlot_BRAL_PAC35_beams", "plot: BRAL PAC35 beams"},
          {"actionLink_DOKA_v_1_06", "link: BRAL PAC35 rates"},
          {"-"},
          {"actionPlot_ISOL_rates", "plot: ISOL rates"},
          {"actionLink_ISOL_rates_features", "link: ISOL rates features"}}},
        {"menuPlot_DOKA_rates",
         "plot: DOKA rates",
         {{"action_v_1_08_using_EPAX_2_15_400_kW_rate", "v.1.08 using EPAX 2.15 : 400 kW"},
          {"action_v_1_08_using_EPAX_2_15_1st_year_rate", "v.1.08 using EPAX 2.15 : 1st year"},
          {"action_v_1_08_using_EPAX_2_15_2nd_year_rate", "v.1.08 using EPAX 2.15 : 2nd year"},
          {"-"},
          {"action_v_1_07_using_EPAX_3_01_400_kW_rate", "v.1.07 using EPAX 3.01 : 400 kW"}}},
        {"menuplot_DOKA_beams",
         "plot: DOKA beams",
         {{"action_v_1_08_using_EPAX_2_15_400_kW_beam", "v.1.08 using EPAX 2.15 : 400 kW"},
          {"action_v_1_08_using_EPAX_2_15_1st_year_beam", "v.1.08 using EPAX 2.15 : 1st year"},
          {"action_v_1_08_using_EPAX_2_15_2nd_year_beam", "v.1.08 using EPAX 2.15 : 2nd year"},
          {"-"},
          {"action_v_1_07_using_EPAX_3_01_400_kW_beam", "v.1.07 using EPAX 3.01 : 400 kW"}}},
        {"menuBRAL_Europe_RIKEN_primary_beam_lists",
         "BRAL / Europe / RIKEN primary beam lists",
         {{"actionLink_BRAL_Primary_Beam_List", "link: BRAL Primary Beam List"},
          {"actionLink_European_Primary_Beam_List", "link: European Primary Beam List"},
          {"actionLink_RIKEN_Primary_Beam_List", "link: RIKEN Primary Beam List"}}},
        {"menuSet_up_utilities",
         "Set-up utilities",
         {{"action_Q5800printOut", "Load Q5800 experimental settings"},
          {"action_WAVOangle", "Calculation of Angle on the WAVO3 target"},
          {"actionCATCHER_utility_ISOL_Fusion_Residues", "Catcher utility (ISOL, Fusion-Residues)"},
          {"actionMSP_144_utility", "MSP-144 utility"},
          {"actionTwinsol_solenoid_utility", "Twinsol (solenoid) utility"},
          {"actionGas_pressure_optimization_for_gas_filled",
           "Gas pressure optimization for gas-filled dipole"},
          {"actionDOKA_mass_table_converter_to_WAVO_wme_file",
           "DOKA mass table converter to WAVO++ wme file"}}},
        {"menu1D_Plot",
         "1D-Plot  ",
         {{"actionBlock_selection_distributions", "Block selection distributions", ":/plottool/plot_all.gif"},
          {"actionAngular_distributions", "Angular distributions", ":/plottool/plot_a.gif"},
          {"actionHorizontal_X_space_distributions", "Horizontal (X) space distributions",
           ":/plottool/plot_x.gif"},
          {"actionVertical_Y_space_distributions", "Vertical (Y) space distributions",
           ":/plottool/plot_y.gif"},
          {"actionMomentum_distributions", "Momentum distributions", ":/plottool/Plot_e.gif"},
          {"actionEnergy_distribution", "Energy distribution", ":/plottool/plot_e.gif"},
          {"actionTotal_Kinetic_Energy_distributions", "Total Kinetic Energy distributions"},
          {"actionElectrostatic_rigidity_distributions", "Electrostatic rigidity distributions "},
          {"actionBeam_and_Setting_fragment_charge_state_distributions",
           "Beam and Setting fragment charge state distributions", ":/plottool/plot_beam.gif"},
          {"-"},
          {"actionDebug_distributions", "Debug distributions"},
          {"actionDebug_information", "Debug information"},
          {"-"},
          {"actionBrho_selection_plot", "Brho selection plot", ":/plot_b.gif"},
          {"actionWedge_selection_plot", "Wedge selection plot", ":/plot_w.gif"},
          {"menuIsoteric_Gamma_strectrum", "Isomeric Gamma spectrum"},
          {"-"},
          {"actionTransmission_characteristics", "Transmission characteristics"},
          {"-"},
          {"actionRange_distributions", "Range distributions"},
          {"actionCharge_distributions", "Charge distributions"},
          {"actionAverage_Ionic_charge_distributions", "Average Ionic charge distributions"},
          {"actionCross_Section_distributions", "Cross Section distributions"},
          {"menuSystematic_distributions_Q_g_Q_qq_dBE_dBEsn",
           "Systematic distributions (Qg, Qgg, dBE, dBEsn)"},
          {"actionVelocity_after_reaction", "Velocity after reaction"},
          {"-"},
          {"actionFission_TKE_emitted_nucleons", "Fission TKE && emitted nucleons"}}},
        {"menuIsoteric_Gamma_strectrum",
         "Isomeric Gamma spectrum",
         {{"actionGammaPlot", "Plot"}, {"actionGammaFile", "File"}}},
        {"menuSystematic_distributions_Q_g_Q_qq_dBE_dBEsn",
         "Systematic distributions (Qg, Qgg, dBE, dBEsn)",
         {{"actionQ_gg_distributions", "Q-gg distributions"},
          {"actionQ_g_distributions", "Q-g distributions"},
          {"actionDBE_distributions", "dBE distributions"},
          {"actionDBEsn_distributions", "dBEsn distributions"},
          {"actiondBEsn18_distributions", "dBEsn18 distributions"},
          {"-"},
          {"actionQ_gg_vs_CS", "Q-gg vs CS"},
          {"actionQ_g_vs_CS", "Q-g vs CS"},
          {"actionDBE_vs_CS", "dBE vs CS"},
          {"actionDBEsn_vs_CS", "dBEsn vs CS"},
          {"actiondBEsn18_vs_CS", "dBEsn18 vs CS"}}},
        {"menu2D_Plot",
         "2D-Plot  ",
         {{"actionPlot_dE_TOF", "Plot dE-ToF"},
          {"actionPlot_TKE_TOF", "Plot TKE-ToF"},
          {"actionPlot_dE_TKE", "Plot dE-TKE"},
          {"actionPlot_dE_dE2", "Plot dE-dE2"},
          {"actionPlot_dE_X", "Plot dE-X"},
          {"actionPlot_dE_Y", "Plot dE-Y"},
          {"actionPlot_TKE_X", "Plot TKE-X"},
          {"actionPlot_TKE_Y", "Plot TKE-Y"},
          {"actionPlot_TOF_X", "Plot ToF-X"},
          {"actionPlot_TOF_Y", "Plot ToF-Y"},
          {"actionPlot_X_Y", "Plot X-Y"},
          {"actionPlot_X_X2", "Plot X-X2"},
          {"actionPlot_Range_X", "Plot X-Range"},
          {"actionPlot_Z_A_Q", "Plot Z vs. A/q"},
          {"actionPlot_Z_vs_A_2Q", "Plot Z vs. A-2q"},
          {"actionPlot_Z_vs_A_3Q", "Plot Z vs. A-3q"}}},
        {"menuDatabases",
         "Databases",
         {{"actionAME_properties_View_Edit", "AME && properties: View, Edit"},
          {"menuAME_properties_Plots", "AME && properties: Plots"},
          {"-"},
          {"actionIsomer", "Isomer database"},
          {"actionIonization_energy_database", "Ionization energy database"},
          {"action_Decay_Branching_rate_Database", "Decay Branching Ratio database"}}},
        {"menuAME_properties_Plots",
         "AME && properties: Plots",
         {{"actionS_1n", "S 1n"},
          {"actionS_2n", "S 2n"},
          {"actionS_1p", "S 1p"},
          {"actionS_2p", "S 2p"},
          {"actionQ_alpha", "Q alpha"},
          {"actionBeta_decay", "Beta- decay"},
          {"actionBeta_decay_2", "Beta+ decay"},
          {"actionT_1_2", "T 1/2"},
          {"actionMass_Excess", "Mass Excess"},
          {"actionBinding_Energy", "Binding Energy"},
          {"actionBinding_Energy_per_a", "Binding Energy per A"},
          {"actionS_d", "S d"},
          {"actionS_3He", "S 3He"},
          {"actionS_t", "S t"},
          {"menu_Stability_plot", "\"Stability\" plot"},
          {"menuP_pairing_energies", "P (pairing energies)"},
          {"menuD_separation_energy_derivatives", "D (separation energy derivatives)"}}},
        {"menu_Stability_plot",
         "\"Stability\" plot",
         {{"action_Stability_plot_2", "\"Stabilty\" plot"},
          {"action_Stabilty_Coulomb_plot", "\"Stabilty+Coulomb\" plot"},
          {"actionDocumentation_for_Stabilty_plot_calculations",
           "Documentation for \"Stabilty\" plot calculations"},
          {"-"},
          {"actionSeparation_energies_minimum_plot", "Separation energies minimum plot"}}},
        {"menuP_pairing_energies",
         "P (pairing energies)",
         {{"actionP_n", "P n"}, {"actionP_p", "P p"}, {"actionP_d", "P d"}}},
        {"menuD_separation_energy_derivatives",
         "D (separation energy derivatives)",
         {{"actionD_n", "D n"},
          {"actionD_n_odd", "D n (odd)"},
          {"actionD_n_even", "D n (even)"},
          {"actionD_n_a", "D n a"},
          {"actionD_n_b", "D n b"},
          {"-"},
          {"actionD_p", "D p"},
          {"actionD_p_odd", "D p (odd)"},
          {"actionD_p_even", "D p (even)"},
          {"actionD_p_a", "D p a"},
          {"actionD_p_b", "D p b"},
          {"actionDnp_Dpb", "Dnp + Dpb"}}},
        {"menuHelp",
         "  Help",
         {{"actionContents", "Documentaton"},
          {"actionLectures", "Production of Fast Rare Ion Beams (lectures)"},
          {"-"},
          {"actionCheck_for_new_version", "Check for new version"},
          {"menuContact_to_us_e_mail", "Contact to us (e-mail)"},
          {"-"},
          {"menuOur_web_sites", "Our web-sites"},
          {"menuPartner_site", "Partner sites"},
          {"-"},
          {"actionMyDocumentsUpdate", "Update My Documents/WAVO folder with last installation"},
          {"menuView_of_spectrometer", "View of spectrometer"},
          {"actionPeriodic_Table_of_Elements", "Periodic Table of Elements"},
          {"-"},
          {"actionAbout", "About ..."}}},
        {"menuContact_to_us_e_mail",
         "Contact to us (e-mail)",
         {{"actionGeneral_questions_Reaction_mechanism", "General questions, Reaction mechanism"},
          {"actionoperations_at_OS_Windows", "Operations in MS Windows"},
          {"actionOperations_at_iOC", "Operations in macOS"},
          {"actionOperations_at_UNIX", "Operations in Linux"}}},
        {"menuOur_web_sites", "Our web-sites", {{"actionOakmere_USA", "Oakmere, USA", ":/home.gif"}}},
        {"menuPartner_site",
         "Partner sites",
         {{"actionNRV", "NRV - Low Energy Nuclear Knowledge Base (Dubna)"},
          {"actionQuorin", "Quorin's page: Energy Loss, Charge States, MOCADI et al."}}},
    };
    return menus;
}

// Object name and title of the menu bar's menus from left to right. The blanks at the ends of some
// titles are part of the expected text. The menu bar test walks this table with a fixed count of
// 10, so a new menu means changing that count as well.
const char *const TopLevelMenus[][2] = {{"menuFile", "File  "},
                                        {"menuOptions", "Options  "},
                                        {"menuExperimental_Settings", "Experimental Settings "},
                                        {"menuPhysics_Model", "Physics Models "},
                                        {"menuCalculations", "Calculations"},
                                        {"menuUtilities", "Utilities "},
                                        {"menu1D_Plot", "1D-Plot  "},
                                        {"menu2D_Plot", "2D-Plot  "},
                                        {"menuDatabases", "Databases"},
                                        {"menuHelp", "  Help"}};

// The tool bar, "|" a separator.
const char *const ToolBarEntries[] = {"actionFileOpen",
                                      "actionFileSave",
                                      "|",
                                      "action_Preferences",
                                      "action_PlotOptions",
                                      "|",
                                      "action_SpectrometerDesign",
                                      "actionQuad_Dipole_setting_EDIT",
                                      "|",
                                      "action_ProductionMechanism",
                                      "|",
                                      "actionTune_spectrometer_for_the_setting_fragment_on_beam_axis",
                                      "actionGoodies",
                                      "|",
                                      "actionPhysical_Calculator",
                                      "actionKinematic_Calculator",
                                      "actionEvaporation_Calculator",
                                      "actionUnits_converter",
                                      "action_Radiation_residue_Calculator",
                                      "actionMathematical_Calculator",
                                      "|",
                                      "actionPACE4_fusion_evaporation_code",
                                      "actionSpectrometric_calculator_by_Varnel",
                                      "actionThe_code_CHARGE",
                                      "actionThe_code_GLOBAL",
                                      "action_code_ETACHA4",
                                      "|",
                                      "action_One_nucleus",
                                      "action_Area_of_nuclei",
                                      "actionAll_nuclei",
                                      "action_Previous_calculated_area",
                                      "actionClear_all_rate_calculations",
                                      "|",
                                      "actionBlock_selection_distributions",
                                      "actionAngular_distributions",
                                      "actionHorizontal_X_space_distributions",
                                      "actionVertical_Y_space_distributions",
                                      "actionEnergy_distribution",
                                      "|",
                                      "actionBrho_selection_plot",
                                      "actionWedge_selection_plot",
                                      "|",
                                      "actionMonte_Carlo_calculation_of_transmission",
                                      "|",
                                      "actionOakmere_USA"};

// Sorts the entries by the prefix of their object name, case included: "menuFile" is a menu,
// "actionExit" and "-" are not. An action whose name began with "menu" would be taken for a
// sub-menu, and the lookup of its menu would fail.
bool IsMenu(const char *name)
{
    return QByteArray(name).startsWith("menu");
}

// Renders an icon to pixels, since two QIcon objects can't be compared for equal content. The
// fixed size and the common pixel format make two renderings comparable with ==, which for QImage
// looks at size and format as well as pixels. An icon that yields no pixmap gives a null image,
// which callers use as the sign of a missing picture.
QImage IconImage(const QIcon &icon)
{
    return icon.pixmap(QSize(24, 24)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// A fresh window with the form loaded, made anew by each test that needs one, so no state passes
// between tests. The ui member holds plain pointers to objects that setupUi creates under the
// window; they are deleted with the window and must not be used after it.
struct FormWindow
{
    QMainWindow window;
    Ui::MainWindow ui;
    FormWindow()
    {
        // Has to come before setupUi, which loads the icons from ":/" paths. With the embedded
        // pictures not yet registered, those icons would have nothing to draw.
        InitAppResources();
        ui.setupUi(&window);
    }
    // Searches all levels, because a sub-menu is a child of the menu that holds it and not of the
    // window. Gives null when no menu has that name.
    QMenu *Menu(const char *name) const { return window.findChild<QMenu *>(QString::fromLatin1(name)); }
    // Searches only the window's own children, so an action is found only if the window owns it.
    // Gives null for an unknown name, and also for an action that belongs to a menu or to the tool
    // bar.
    QAction *Action(const char *name) const
    {
        return window.findChild<QAction *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    }
};

// Checks the frame around the menus: name, size, font, title and icon of the window, and that the
// bars and the central widget named in the form are the ones the window really uses.
TEST(MainWindowForm, FramesTheWindowWithMenuStatusAndToolBar)
{
    FormWindow f;
    EXPECT_EQ(f.window.objectName(), "MainWindow");
    EXPECT_TRUE(f.window.isEnabled());
    EXPECT_EQ(f.window.size(), QSize(1170, 737));
    EXPECT_EQ(f.window.font().family(), "Arial");
    EXPECT_EQ(f.window.font().pointSize(), 9);
    EXPECT_EQ(f.window.windowTitle(), "WAVO++");
    EXPECT_FALSE(f.window.windowIcon().isNull());
    // An icon made from a file name isn't null even when the file can't be read. Only rendering it
    // shows that the picture is there.
    EXPECT_FALSE(IconImage(f.window.windowIcon()).isNull());
    // QMainWindow::menuBar() creates an empty bar when none has been set, so a non-null result
    // would prove nothing. Comparing it with the form's pointer does. The same holds for
    // statusBar() below.
    EXPECT_EQ(f.window.menuBar(), f.ui.menuBar);
    EXPECT_EQ(f.ui.menuBar->objectName(), "menuBar");
    EXPECT_EQ(f.window.statusBar(), f.ui.statusBar);
    EXPECT_EQ(f.ui.statusBar->objectName(), "statusBar");
    EXPECT_EQ(f.window.centralWidget(), f.ui.centralWidget);
}

// Follows the menu bar from left to right and compares each menu with TopLevelMenus by position,
// so a swapped pair fails even if both menus exist.
TEST(MainWindowForm, MenuBarHoldsTheTenMenusWithTheirBlanks)
{
    FormWindow f;
    const QList<QAction *> top = f.ui.menuBar->actions();
    // Ends the test on a wrong count, since the loop below indexes both lists up to 9.
    ASSERT_EQ(top.size(), 10);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(TopLevelMenus[i][0]);
        // A plain action placed on the menu bar has no menu, and the lines below would then go
        // through a null pointer.
        ASSERT_NE(top[i]->menu(), nullptr);
        // Converted to std::string so that the comparison with the C string is by content and a
        // failure prints both texts in readable form.
        EXPECT_EQ(top[i]->menu()->objectName().toStdString(), TopLevelMenus[i][0]);
        EXPECT_EQ(top[i]->menu()->title().toStdString(), TopLevelMenus[i][1]);
        // The menu must be a child of the menu bar itself, not merely shown on it.
        EXPECT_EQ(top[i]->menu()->parent(), f.ui.menuBar);
    }
}

// Each menu's entries in order: separators, sub-menus (title, parent menu)
// and actions (object name, text, icon, owned by the window).
TEST(MainWindowForm, EveryMenuListsItsEntriesInOrder)
{
    FormWindow f;
    // The assertions in this loop end the whole test, not just the current menu. After a missing
    // menu or a wrong count the menus further down the table are therefore not looked at in that
    // run.
    for (const MenuTable &table : Menus()) {
        // Names the menu in failure messages. A second trace below adds the entry, so a mismatch
        // reads as menu plus entry although the checking lines are shared by all of them.
        SCOPED_TRACE(table.name);
        QMenu *menu = f.Menu(table.name);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->title().toStdString(), table.title);
        const QList<QAction *> actions = menu->actions();
        // Separators and sub-menus are actions of the menu too, so the sizes must agree: 24 for
        // "menuFile", made up of 19 commands or sub-menus... and its separators. The check also
        // keeps the index below within the list.
        ASSERT_EQ(actions.size(), int(table.entries.size()));
        for (size_t i = 0; i < table.entries.size(); ++i) {
            const Entry &e = table.entries[i];
            QAction *a = actions[int(i)];
            SCOPED_TRACE(e.name);
            // Comes first because a separator entry has no text; in the last branch its null text
            // would be compared as a string.
            if (QByteArray(e.name) == "-") {
                EXPECT_TRUE(a->isSeparator());
            } else if (IsMenu(e.name)) {
                // The entry is the action that stands for the sub-menu in its parent. An ordinary
                // action in that place has no menu and is caught here, before the pointer is used.
                ASSERT_NE(a->menu(), nullptr);
                EXPECT_EQ(a->menu()->objectName().toStdString(), e.name);
                EXPECT_EQ(a->menu()->title().toStdString(), e.text);
                // The sub-menu must be owned by the menu that lists it, which ties the flat tables
                // back into one tree.
                EXPECT_EQ(a->menu()->parent(), menu);
            } else {
                EXPECT_FALSE(a->isSeparator());
                EXPECT_EQ(a->objectName().toStdString(), e.name);
                EXPECT_EQ(a->text().toStdString(), e.text);
                // Ownership by the window is what FormWindow::Action and the tests over the
                // window's direct children rely on. An action owned by its menu would escape them.
                EXPECT_EQ(a->parent(), &f.window);
                if (e.icon) {
                    const QImage expected = IconImage(QIcon(QString::fromLatin1(e.icon)));
                    // Needed before the comparison: if the path in the table were wrong and the
                    // action's icon were empty too, both sides would be null images and would
                    // compare equal.
                    ASSERT_FALSE(expected.isNull()) << e.icon;
                    // Compares the pixels as drawn, so the test depends on the picture shown and
                    // not on the path the form uses to load it.
                    EXPECT_EQ(IconImage(a->icon()), expected) << e.icon;
                } else {
                    // Keeps the table complete in the other direction: an icon added in the form
                    // but not here fails.
                    EXPECT_TRUE(a->icon().isNull());
                }
            }
        }
    }
}

// The separator pictures, one entry each in the picture table's order: the
// home laboratory's three devices by their short names, the others as
// "<device> at <laboratory>" from the picture's title.
TEST(MainWindowForm, SpectrometerViewsFollowThePictureTable)
{
    FormWindow f;
    QMenu *menu = f.Menu("menuView_of_spectrometer");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), "View of spectrometer");
    const QList<QAction *> actions = menu->actions();
    // One action for each row of SeparatorPictureTable, without separators, because the index
    // below is used for the action, the object name and the table row alike.
    ASSERT_EQ(actions.size(), SeparatorPictureCount);
    // The first three rows don't follow the title rule used for the others, so their texts are
    // written out. Reordering the picture table's first rows means reordering these as well.
    const QString home[] = {"OSKE at DOKA", "Q5800 at BRAL/KRU", "K700 at BRAL/KRU"};
    QSet<QString> names;
    for (int i = 0; i < SeparatorPictureCount; ++i) {
        SCOPED_TRACE(i);
        QAction *a = actions[i];
        // The number in the object name is the row of the picture table, counted from 0, so the
        // first entry is "actionViewSpectrometer0".
        EXPECT_EQ(a->objectName().toStdString(), "actionViewSpectrometer" + std::to_string(i));
        EXPECT_EQ(a->parent(), &f.window);
        names << a->objectName();
        if (i < 3) {
            EXPECT_EQ(a->text().toStdString(), home[i].toStdString());
        } else {
            // Splits a title of the form "A - B, C". The device is the part before the first " -
            // ", here "A". The rest, "B, C", is cut at its first ", " and leaves the laboratory
            // "B", so the expected text is "A at B". Asking for section 1 to the end keeps a
            // further " - " inside the laboratory part.
            const QString title = QString::fromLatin1(SeparatorPictureTable[i].title);
            const QString device = title.section(" - ", 0, 0);
            const QString laboratory = title.section(" - ", 1).section(", ", 0, 0);
            EXPECT_EQ(a->text().toStdString(), (device + " at " + laboratory).toStdString());
        }
    }
    EXPECT_EQ(names.size(), SeparatorPictureCount);
}

// No action is left out of the menus or listed twice, none is checkable,
// all are enabled, and only the ten recent-file entries are hidden.
TEST(MainWindowForm, EveryActionSitsInExactlyOneMenu)
{
    FormWindow f;
    QSet<QString> listed;
    int entries = 0;
    // Gathers the action names from the tables twice over, as a set and as a plain count.
    // Separators and sub-menus are left out, since they are not actions owned by the window.
    for (const MenuTable &table : Menus())
        for (const Entry &e : table.entries)
            if (QByteArray(e.name) != "-" && !IsMenu(e.name)) {
                listed << e.name;
                ++entries;
            }
    // The separator pictures have no row in Menus(), so their names are added here. Without them
    // the comparison with the window's actions at the end would fail.
    for (int i = 0; i < SeparatorPictureCount; ++i) {
        listed << QString("actionViewSpectrometer%1").arg(i);
        ++entries;
    }
    // A set keeps one copy of a repeated name while the counter still goes up, so the two numbers
    // differ as soon as a name occurs twice.
    EXPECT_EQ(listed.size(), entries) << "an action listed twice";
    QSet<QString> owned;
    // Restricted to direct children: the actions that stand for sub-menus and the separators
    // belong to their menus or to the tool bar and are no commands.
    for (QAction *a : f.window.findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (a->objectName().isEmpty()) continue; // the tool bar's own toggle action
        SCOPED_TRACE(a->objectName().toStdString());
        owned << a->objectName();
        EXPECT_FALSE(a->isCheckable());
        // The anchors matter. "action1" and "action10" match, while "action11" or "actionS_1n" do
        // not. The object is static so that the pattern is built once and not for each action.
        static const QRegularExpression recent("^action([1-9]|10)$");
        // Checks both directions at once: the recent-file entries must be hidden and the rest
        // visible.
        EXPECT_EQ(a->isVisible(), !recent.match(a->objectName()).hasMatch());
        // (Qt counts a hidden action as disabled.)
        EXPECT_EQ(a->isEnabled(), a->isVisible());
        // Counts only the menus among the widgets that show the action. "actionFileOpen" is also
        // on the tool bar, yet must give 1 here; 0 would mean a command that can't be reached from
        // the menus.
        int menus = 0;
        for (QWidget *w : a->associatedWidgets()) menus += qobject_cast<QMenu *>(w) != nullptr;
        EXPECT_EQ(menus, 1);
    }
    // Equality of the sets catches an action of the window that no table lists as well as a listed
    // one that the window doesn't own.
    EXPECT_EQ(owned, listed);
}

// Goes through the window's named actions and compares each with two short tables of exceptions.
// An action missing from a table is held to the default, so a new shortcut or tool tip in the form
// fails until it is entered here.
TEST(MainWindowForm, OnlyOpenSaveAndExitHaveShortcutsAndOnlyOpenAndSaveToolTips)
{
    FormWindow f;
    const QMap<QString, QString> shortcuts = {
        {"actionFileOpen", "Ctrl+O"}, {"actionFileSave", "Ctrl+S"}, {"actionExit", "Shift+E"}};
    const QMap<QString, QString> toolTips = {{"actionFileOpen", "Open wavo-file"},
                                             {"actionFileSave", "Save wpp-file"}};
    for (QAction *a : f.window.findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (a->objectName().isEmpty()) continue;
        SCOPED_TRACE(a->objectName().toStdString());
        // For an action outside the table, value() gives an empty string, which is also the text
        // of an empty key sequence. The portable form keeps "Ctrl+O" the same on every platform
        // and in every language.
        EXPECT_EQ(a->shortcut().toString(QKeySequence::PortableText).toStdString(),
                  shortcuts.value(a->objectName()).toStdString());
        // The comparison above sees only the first shortcut. The count rules out a second one on
        // the same action.
        EXPECT_EQ(a->shortcuts().size(), shortcuts.contains(a->objectName()) ? 1 : 0);
        // Without its own tool tip an action shows its text without "&" and "...".
        QString plain = a->text();
        // Rebuilds the tool tip Qt derives from the text. "About ..." loses its dots, then the
        // blank left at the end, and becomes "About". "AME && properties: View, Edit" becomes "AME
        // & properties: View, Edit". Trimming has to come last, because removing the dots can
        // leave a blank behind.
        plain.remove("...");
        plain.replace("&&", "&");
        plain = plain.trimmed();
        // The text worked out above serves as the default of the lookup, so it applies just to the
        // actions without an entry in the table.
        EXPECT_EQ(a->toolTip().toStdString(), toolTips.value(a->objectName(), plain).toStdString());
    }
    EXPECT_EQ(f.Action("actionExit")->shortcut(), QKeySequence(Qt::SHIFT + Qt::Key_E));
}

// A doubled ampersand shows one "&" and makes no mnemonic: every "&" of the
// form's texts is doubled.
TEST(MainWindowForm, DoubledAmpersandShowsOneAndDefinesNoMnemonic)
{
    FormWindow f;
    int doubled = 0;
    // Unlike the other tests this one searches all levels, so that the actions standing for
    // sub-menus are included. Separators come along too and pass with their empty text.
    for (QAction *a : f.window.findChildren<QAction *>()) {
        // For a sub-menu the text the user sees is the title of the menu.
        const QString text = a->menu() ? a->menu()->title() : a->text();
        SCOPED_TRACE(text.toStdString());
        // Qt would read a single "&" before a letter as an Alt shortcut: "&File" gives Alt+F. For
        // "View && Print" the result must be empty.
        EXPECT_TRUE(QKeySequence::mnemonic(text).isEmpty());
        QString rest = text;
        doubled += rest.count("&&");
        // With the pairs taken out, an "&" that is still there was single. "A && B" leaves none,
        // "A & B" keeps one and fails.
        rest.remove("&&");
        EXPECT_FALSE(rest.contains('&'));
    }
    // Makes sure the loop met at least one doubled ampersand; without any, the checks above would
    // pass and show nothing about the doubling.
    EXPECT_GT(doubled, 0);
    QAction *one = f.Action("action_One_nucleus");
    EXPECT_EQ(one->text().toStdString(), "One nucleus transmission && its envelope");
    f.window.show();
    // The action still holds the doubled form. The button on the tool bar is where the derived
    // tool tip, with one "&", reaches the user. The cast gives null if the action isn't on the bar
    // as a tool button.
    auto *button = qobject_cast<QToolButton *>(f.ui.mainToolBar->widgetForAction(one));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip().toStdString(), "One nucleus transmission & its envelope");
}

// Checks the bar's own settings first, then walks its actions beside ToolBarEntries by position.
// The buttons are checked as well as the actions, since they are what the user sees.
TEST(MainWindowForm, ToolBarShowsItsActionsAsIconsInOrder)
{
    FormWindow f;
    QToolBar *bar = f.ui.mainToolBar;
    EXPECT_EQ(bar->objectName(), "mainToolBar");
    EXPECT_EQ(f.window.toolBarArea(bar), Qt::TopToolBarArea);
    EXPECT_EQ(bar->font().family(), "Arial");
    EXPECT_EQ(bar->iconSize(), QSize(24, 24));
    EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_TRUE(bar->isFloatable());
    EXPECT_FALSE(bar->autoFillBackground());
    // The bar may be docked at the top, left and right but not at the bottom, so the four areas
    // are asked one by one.
    EXPECT_TRUE(bar->isAreaAllowed(Qt::TopToolBarArea));
    EXPECT_TRUE(bar->isAreaAllowed(Qt::LeftToolBarArea));
    EXPECT_TRUE(bar->isAreaAllowed(Qt::RightToolBarArea));
    EXPECT_FALSE(bar->isAreaAllowed(Qt::BottomToolBarArea));

    f.window.show();
    const QList<QAction *> actions = bar->actions();
    const int count = int(std::size(ToolBarEntries));
    // Separators are in both lists, so the counts must match before the loop may use one index for
    // both.
    ASSERT_EQ(actions.size(), count);
    int separators = 0, commands = 0;
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(ToolBarEntries[i]);
        QAction *a = actions[i];
        // A separator has no name, icon or button to compare, so the loop goes on to the next
        // entry once its kind is confirmed.
        if (QByteArray(ToolBarEntries[i]) == "|") {
            EXPECT_TRUE(a->isSeparator());
            ++separators;
            continue;
        }
        ++commands;
        EXPECT_EQ(a->objectName().toStdString(), ToolBarEntries[i]);
        // The bar shows the very action that the menus list, owned by the window, and not a copy.
        // Enabling it or changing its text thus takes effect in both places.
        EXPECT_EQ(a->parent(), &f.window);
        EXPECT_FALSE(IconImage(a->icon()).isNull());
        auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(a));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
        EXPECT_EQ(button->iconSize(), QSize(24, 24));
        // The button has to pass on the action's tool tip, be it one of its own or the one derived
        // from the text.
        EXPECT_EQ(button->toolTip().toStdString(), a->toolTip().toStdString());
    }
    // The two counts are taken from ToolBarEntries and add up to its 45 rows. They guard the table
    // itself: a row dropped from both the form and the table would still match by position but
    // fail here, so a planned change needs new numbers.
    EXPECT_EQ(commands, 34);
    EXPECT_EQ(separators, 11);
}

// Every command icon is a picture of its own, 24 x 24, not blank, and no two
// commands share a picture.
TEST(MainWindowForm, CommandIconsAreDistinctPictures)
{
    // Paths are kept letter by letter, case included. ":/plottool/Plot_e.gif" and
    // ":/plottool/plot_e.gif" are therefore two entries, and the comparison below demands that
    // they be two different pictures.
    QSet<QString> paths;
    for (const MenuTable &table : Menus())
        for (const Entry &e : table.entries)
            if (e.icon) paths << e.icon;
    // No FormWindow is made here, so the test registers the resources itself and can run alone.
    InitAppResources();
    QMap<QString, QImage> images;
    for (const QString &path : paths) {
        SCOPED_TRACE(path.toStdString());
        // Read through QImageReader and not through an icon: this gives the picture's stored size,
        // and a reason to print when the file can't be decoded.
        QImageReader reader(path);
        // One common format, because QImage takes two images of different formats as unequal.
        // Without it a GIF and a PNG with the same pixels could pass as distinct.
        const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(image.size(), QSize(24, 24));
        // A blank picture has a single colour. More than four distinct values, with transparency
        // counted as part of the colour, are asked for as a sign of a real drawing.
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) colours << image.pixel(x, y);
        EXPECT_GT(colours.size(), 4);
        // Compares with the pictures accepted so far. The current one is stored only afterwards,
        // so each pair is compared once and no picture meets itself. The key names the earlier
        // file in the message.
        for (auto it = images.cbegin(); it != images.cend(); ++it)
            EXPECT_NE(it.value(), image) << "same picture as " << it.key().toStdString();
        images[path] = image;
    }
}

// The sixteen logos: each one a picture of its own in ":/lab/", sized for the
// 180 x 110 logo box, each opening its own page of the address table.
TEST(MainWindowForm, LabLogosArePicturesWithTheirOwnPages)
{
    InitAppResources();
    // Fetched once before the loop; each logo's key must be in this list, so a mistyped key is
    // reported by name.
    const QStringList keys = WebAddressKeys();
    QSet<QString> files, pages;
    QVector<QImage> images;
    for (int i = 0; i < LabLogoCount; ++i) {
        SCOPED_TRACE(i);
        const QString path = QString(":/lab/") + LabLogoTable[i].fileName;
        // Brought to one format without transparency so that the comparison with the earlier logos
        // is about pixels only.
        const QImage image = QImage(path).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(image.isNull()) << path.toStdString();
        EXPECT_EQ(image.size(), QSize(180, 110));
        // Catches the same picture stored under two file names, which the set of names below can't
        // see. The current image is added after the loop for that reason.
        for (const QImage &other : images) EXPECT_NE(other, image);
        images << image;
        files << LabLogoTable[i].fileName;
        EXPECT_TRUE(keys.contains(LabLogoTable[i].addressKey)) << LabLogoTable[i].addressKey;
        // The address reached through the logo's index must be the one its key stands for, so the
        // two ways into the address table can't drift apart.
        EXPECT_EQ(LabLogoAddress(i), WebAddress(LabLogoTable[i].addressKey));
        EXPECT_TRUE(LabLogoAddress(i).startsWith("https://")) << LabLogoAddress(i).toStdString();
        pages << LabLogoAddress(i);
    }
    // A set as large as the table means that no file name occurs twice. The next line says the
    // same of the addresses, which also catches two different keys leading to one page.
    EXPECT_EQ(files.size(), LabLogoCount);
    EXPECT_EQ(pages.size(), LabLogoCount);
}

// Checks that the style sheet is in the resources, has content, is plain text and can be put on a
// widget.
TEST(MainWindowForm, StyleSheetIsEmbedded)
{
    InitAppResources();
    QFile sheet(":/q_style/mainstyle.qss");
    // Must stop here on failure, as the read below needs an open file.
    ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
    const QByteArray text = sheet.readAll();
    EXPECT_FALSE(text.isEmpty());
    // Style sheets are plain text, so a zero byte would point to a wrong or damaged resource.
    EXPECT_FALSE(text.contains('\0'));
    // Qt takes it without complaint on a widget.
    QWidget probe;
    probe.setStyleSheet(QString::fromLatin1(text));
    // Qt usually polishes a widget when it is first shown. Asking for it here applies the style
    // sheet without putting a window on the screen.
    probe.ensurePolished();
}

// Every picture a form of the program names is among the embedded
// resources, and a picture of its own (not blank).
TEST(MainWindowForm, EveryPictureOfTheFormsIsEmbedded)
{
    InitAppResources();
    // The forms are read from the source tree at run time, so this test needs the tree at the path
    // built into the program, not just the test binary.
    const QString source = QString::fromUtf8(WAVO_SOURCE_DIR);
    // Form files name an icon's picture as <normaloff>:/open.png</normaloff>. The group captures
    // ":/open.png"; it stops at the next "<", and paths that don't begin with ":/" are passed
    // over.
    const QRegularExpression named("<normaloff>(:/[^<]+)</normaloff>");
    int forms = 0;
    QSet<QString> pictures;
    QDirIterator it(source, {"*.ui"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // The top folder is worked out from the part after the source path. "/build-checked/x.ui"
        // split at "/" gives an empty field 0 and "build-checked" as field 1, which is skipped.
        // This counts on a source path without a closing slash; a folder named "build" deeper in
        // the tree is still searched.
        const QString path = it.next();
        // Build folders (build/, build-checked/, ...) at the top of the tree hold no forms of their own.
        if (path.mid(source.size()).section('/', 1, 1).startsWith("build")) continue;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        ++forms;
        const QString text = QString::fromUtf8(file.readAll());
        // The loop has no step expression because next() in the body moves the iterator on.
        for (auto match = named.globalMatch(text); match.hasNext();) {
            const QString picture = match.next().captured(1);
            // Many forms can share a picture. It is loaded and checked once, so a failure names
            // the first form in which it was met.
            if (pictures.contains(picture)) continue;
            pictures << picture;
            const QImage image(picture);
            EXPECT_FALSE(image.isNull())
                << picture.toStdString() << " in " << path.mid(source.size()).toStdString();
            // A missing picture is reported without ending the test, so one run lists them all.
            // Going on to the next one avoids a second, misleading message about its colours.
            if (image.isNull()) continue;
            QSet<QRgb> colours;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) colours << image.pixel(x, y);
            // The limit is lower than for the command icons, as pictures of any size and use in
            // the forms are covered here.
            EXPECT_GT(colours.size(), 2) << picture.toStdString();
        }
    }
    // Lower bounds against an empty pass: with a wrong source path or a pattern that matches
    // nothing, the loops above would have nothing to check and the test would still succeed.
    EXPECT_GT(forms, 50);
    EXPECT_GT(pictures.size(), 20);
}

// Pictures of the tool bar, of the open menus and of the logos, for a look
// by eye.
TEST(MainWindowForm, PicturesOfToolBarMenusAndLogos)
{
    FormWindow f;
    // Wider than the form's own 1170 pixels, to give the tool bar more room for its row of
    // buttons.
    f.window.resize(1280, 200);
    f.window.show();
    // The test itself only asks for a readable picture; whether it looks right is left to the
    // person who opens it.
    EXPECT_FALSE(QImage(gui_test::SaveGrab(f.ui.mainToolBar, "main_tool_bar")).isNull());
    for (const char *name : {"menuFile", "menuExperimental_Settings", "menuOptics", "menuCalculations",
                             "menuTransmission_and_rate", "menuCalculators",
                             "menuCODES_Charge_Global_PACE4_etc", "menu1D_Plot", "menuHelp"}) {
        QMenu *menu = f.Menu(name);
        // The menu is never popped up here, so it has to be brought to the size of its entries
        // before it is grabbed.
        menu->adjustSize();
        EXPECT_FALSE(QImage(gui_test::SaveGrab(menu, QString("menu_") + name)).isNull());
    }
    // Four columns and four rows of cells, each 184 x 114, which is a 180 x 110 logo with a margin
    // of 2 on every side. Logo 5 falls in column 1, row 1 and is drawn at (186, 116). Logo 15, the
    // last that fits, starts at (554, 344) and ends within the 736 x 456 sheet.
    QImage sheet(4 * 184, 4 * 114, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the margins between the logos would show random
    // content without this.
    sheet.fill(Qt::gray);
    QPainter p(&sheet);
    for (int i = 0; i < LabLogoCount; ++i)
        p.drawImage(QPoint(2 + (i % 4) * 184, 2 + (i / 4) * 114),
                    QImage(QString(":/lab/") + LabLogoTable[i].fileName));
    // Ends the painting before the image is handed on, so that the file is written from the
    // finished sheet.
    p.end();
    EXPECT_TRUE(WritePng(sheet, QString(WAVO_BINARY_DIR) + "/screenshots/lab_logos.png"));
}

} // namespace
