// The Designer forms of the Monte-Carlo dialogs against their tables: every
// named object found once, of its kind, with its text (null: a placeholder
// that the dialog replaces when it opens).
#include "montecarlo/tcn_mc_file_dlg.h"
#include "montecarlo/tgate_dlg.h"
#include "montecarlo/tmcfisinf_dlg.h"
#include "montecarlo/tmcoption_dlg.h"

#include "reactions/reaction_product_map.h"
#include "transmission/mc_gate.h"
#include "transmission/ray_file_settings.h"

#include "support/chain_fixture.h"
#include "support/form_entries.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QString>
#include <QStringList>

#include <string>

namespace {

using McDialogFormsTest = FactoryChainTest;

// The suite name comes from the alias of FactoryChainTest, and gtest builds a new fixture object
// for each test, so no dialog here sees the state left by another. The dialog is constructed but
// never shown or executed: the form is checked as the constructor leaves it.
TEST_F(McDialogFormsTest, GateDialog)
{
    // Each row gives object name, Qt class and text. The texts are matched as stored in the
    // widget, so the leading blank of " OK", the line break in "Energy\nDeposition" and the quotes
    // around "AND" belong to the value. Combo boxes and line edits carry null because their
    // content depends on the gate or the setup, not on the form. A widget renamed in the form
    // needs its row changed here too.
    static const FormEntry entries[] = {
        {"rB_CN_MC_X1", "QRadioButton", "X"},
        {"rB_CN_MC_T1", "QRadioButton", "X' (T)"},
        {"rB_CN_MC_Y1", "QRadioButton", "Y"},
        {"rB_CN_MC_P1", "QRadioButton", "Y' (P)"},
        {"rB_CN_MC_D1", "QRadioButton", "dP/P"},
        {"rB_CN_MC_R1", "QRadioButton", "Radial [f(X,Y)]"},
        {"rB_CN_MC_A1", "QRadioButton", "Angle [f(X',Y')]"},
        {"rB_CN_MC_E1", "QRadioButton", "Energy"},
        {"rB_CN_MC_TKE1", "QRadioButton", "TKE"},
        {"rB_CN_MC_M1", "QRadioButton", "Momentum"},
        {"rB_CN_MC_BRHO1", "QRadioButton", "Brho"},
        {"rB_CN_MC_ERHO1", "QRadioButton", "Erho"},
        {"rB_CN_MC_EN1", "QRadioButton", "Envelope"},
        {"rB_CN_MC_L1", "QRadioButton", "Energy Loss"},
        {"rB_CN_MC_RA1", "QRadioButton", "Range"},
        {"rB_CN_MC_ED1", "QRadioButton", "Energy\nDeposition"},
        {"rB_CN_MC_TOF1", "QRadioButton", "Time of flight"},
        {"rB_CN_MC_LEN1", "QRadioButton", "Length"},
        {"rB_CN_MC_V1", "QRadioButton", "Velocity"},
        {"rB_CN_MC_Z1", "QRadioButton", "Ion parameter (M, Z, q...)"},
        {"rB_MCGATE_RB_ABSENT", "QRadioButton", "\"absent\""},
        {"rB_MCGATE_RB_AND", "QRadioButton", "\"AND\""},
        {"rB_MCGATE_RB_NOT", "QRadioButton", "\"NOT\""},
        {"gB_MCGATE_GB_STATUS", "QGroupBox", "Status (Condition)"},
        {"groupBox_2", "QGroupBox", "Gate"},
        {"groupBox_3", "QGroupBox", "Coordinate"},
        {"groupBox_time", "QGroupBox", nullptr},
        {"gB_velocity", "QGroupBox", "Velocity"},
        {"gB_ion", "QGroupBox", "Ion parameter (M, Z, q...)"},
        {"cB_CN_MC_RF1", "QCheckBox", "Cyclotron RF-signal"},
        {"cmb_CN_MC_BLOCK1", "QComboBox", nullptr},
        {"cmb_CN_MC_BLOCK1START", "QComboBox", nullptr},
        {"cmb_CN_MC_BLOCK1STOP", "QComboBox", nullptr},
        {"cmb_CN_MC_CB_ION1", "QComboBox", nullptr},
        {"cmb_CN_MC_CB_VEL1", "QComboBox", nullptr},
        {"label_CN_MC_MESSAGE1", "QLabel", nullptr},
        {"edit_MCGATE_V1", "QLineEdit", nullptr},
        {"edit_MCGATE_V2", "QLineEdit", nullptr},
        {"pbOk", "QPushButton", " OK"},
        {"pbCancel", "QPushButton", " Cancel"},
    };
    // Declared before the dialog, which receives its address: locals are destroyed in reverse
    // order, so the gate outlives the dialog using it.
    MCgate gate;
    TGateDlg dialog(nullptr, &gate);
    // The title belongs to the dialog itself and not to a child object, so the table cannot hold
    // it. EXPECT_EQ does not end the test, and a wrong title still lets the table be checked.
    EXPECT_EQ(dialog.windowTitle(), "Gate for Monte Carlo calculation transmission");
    // The array goes in without a count or an end row, so its length has to come from its type;
    // turning entries into a plain pointer would lose it.
    CheckFormEntries(dialog, entries);
}

// Only names, classes and texts are compared. Which option is checked or enabled after
// construction is not tested here, so a changed default does not show up in this test.
TEST_F(McDialogFormsTest, OptionsDialog)
{
    // Texts are the raw property strings, not what the screen shows: Qt draws "&&" as a single
    // ampersand, and the <sup> and <br> tags of label_6 are rich text that text() returns
    // unrendered. Long texts are split into adjacent literals, which the language joins without
    // adding anything, so a blank at a split has to stand inside one of the pieces, as in "Block
    // Cut && " followed by "Acceptance".
    static const FormEntry entries[] = {
        {"gB_MO_HIGHEST", "QGroupBox", "High Order Optics Calculations"},
        {"label", "QLabel", "Use in calculations:"},
        {"rB_MO_O1", "QRadioButton", "only 1-st order"},
        {"rB_MO_O2", "QRadioButton", "through 2nd order"},
        {"rB_MO_O3", "QRadioButton", "through 3rd order"},
        {"rB_MO_O4", "QRadioButton", "through 4th order"},
        {"rB_MO_O5", "QRadioButton", "through 5th order"},
        {"label_2", "QLabel", "Highest Order in\nthis configuration"},
        {"label_MO_HIGHEST", "QLabel", nullptr},
        {"gB_isotopeCaseOnly", "QGroupBox", "for the Isotope group case only"},
        {"cB_MC_OPTION_CS", "QCheckBox", "Cross-sections\nindependent calculations"},
        {"label_3", "QLabel", "(all cross sections equal)"},
        {"gB_strugglingMaterial", "QGroupBox", "Straggling in material"},
        {"cB_MCO_ANG", "QCheckBox", "Angular"},
        {"cB_MCO_ENE", "QCheckBox", "Energy"},
        {"cB_MCO_LAT", "QCheckBox", "Lateral **"},
        {"gB_10", "QGroupBox", "Options for the \"Input file of ion rays\" mode"},
        {"cB_MCOPT_CYCLING_READING", "QCheckBox", "Recycle input reading file"},
        {"cB_MCOPT_OUTSIDE_SIGMA", "QCheckBox", "Use standard deviations from the file"},
        {"gB_AngularAcceptanceBounds", "QGroupBox", "Angular Acceptance && Bounds"},
        {"cB_MC_OPTIONS_ANG_ACCEPT", "QCheckBox", "Use fixed angular acceptances"},
        {"cB_MC_OPTIONS_BOUND", "QCheckBox",
         "Use physical limits (aperture) inside blocks\nto calculate fragment transmission"},
        {"label_6", "QLabel",
         "For block apertures WAVO<sup>++</sup> uses the slit limits<br>accessible from the Block Cut && "
         "Acceptance<br>dialog. (Pay attention there for the checkbox)"},
        {"groupBox_ckb", "QGroupBox", "Options (thickness defect, reactions, charge states)"},
        {"cB_MCO_DEFECT", "QCheckBox", "Take into account thickness defect of materials"},
        {"cB_MCO_REACTION", "QCheckBox", "Take into account losses due to reactions in materials"},
        {"cB_MCOPT_CHARGE", "QCheckBox", "Include charge state calculations\nin the total transmission **"},
        {"label_7", "QLabel", "** time consumed options"},
        {"gB_radialAngular", "QGroupBox", "\"Radial\" && \"Angular\" values sign"},
        {"rB_MCOPT_ANG_SIGN", "QRadioButton", "0: Use X-coordinate (or original) sign "},
        {"rB_MCOPT_ANG_ABSOLUTE", "QRadioButton", "1: Always positive values for R.&&A."},
        {"rB_MCOPT_ANG_ABSOLUTE_ALL", "QRadioButton", "2: as 1 and including  X'(T) && Y'(P)"},
        {"gB_envelope", "QGroupBox", "only for the ENVELOPE mode"},
        {"cB_MC_OPT_ENVELOPE_SHOW", "QCheckBox",
         "Show trajectories of all fragments\n(including unselected \nby fragment-separator)"},
        {"gB_MC_OPT_ORIENTATION", "QGroupBox", "X-Y orientation"},
        {"rB_MC_OPT_ORIENTATION_ABS", "QRadioButton", "\"Absolute\" -->  "},
        {"label_12", "QLabel", "Laboratory frame"},
        {"rB_MC_OPT_ORIENTATION_LOC", "QRadioButton", "\"Local\"       --> "},
        {"label_13", "QLabel", "Follow Rotation blocks"},
        {"gB_assume", "QGroupBox", "Assume the reaction takes place at the middle of target"},
        {"cB_MCO_REACTION_ANG", "QCheckBox", "for Angular distributions"},
        {"cB_MCO_REACTION_MOM", "QCheckBox", "for Momentum distibutions"},
        {"label_8", "QLabel", "* these two distributions\nare correlated for fusion\nand fission reactions"},
        {"gB_MC_DP_GROUP", "QGroupBox", "dP/P selection (important at large angles)"},
        {"rB_MC_DP_VEZI", "QRadioButton", "dP / P0   (\"VEZI\")"},
        {"rB_MC_DP_TRANS", "QRadioButton", "dPz / P0  (\"TRANSPORT\")"},
        {"gB_width", "QGroupBox", "Width to plot Integer Values (A,Z,q...)"},
        {"label_9", "QLabel", "X - sigma ="},
        {"edit_MC_OPT_XSIGMA", "QLineEdit", nullptr},
        {"label_10", "QLabel", "Y - sigma ="},
        {"edit_MC_OPT_YSIGMA", "QLineEdit", nullptr},
        {"label_11", "QLabel", "0.001 < Sigma < 0.5\ndefault 0.1"},
        {"gB_detectorResolution", "QGroupBox", "Detector resolution"},
        {"cB_MCO_RESOLUTION", "QCheckBox",
         "Use energy and time resolution\nof detectors for TOF, Energy\nloss, and TKE values"},
        {"label_4", "QLabel", "No resolution will be taken into account\nif the selected block is optical or wedge"},
        {"cB_MCO_SPATIAL_RESOLUTION", "QCheckBox", "Use spatial resolution of\ndetectors for X and Y values"},
        {"label_5", "QLabel",
         "Only energy resolution of first detector\nafter the selected block will be taken\ninto account for TKE "
         "value"},
        {"frame_ok", "QFrame", nullptr},
        {"cbDefault", "QCheckBox", "Make default"},
        {"pbOk", "QPushButton", " OK"},
        {"pbCancel", "QPushButton", " Cancel"},
        {"pbHelp", "QPushButton", " Help"},
    };
    // This constructor takes plain values besides the null parent, so unlike the other three tests
    // there is no local object that has to outlive the dialog.
    TMCoptionDlg dialog(nullptr, false, 0);
    EXPECT_EQ(dialog.windowTitle(), "MC transmission options");
    CheckFormEntries(dialog, entries);
}

// Covers the static captions and units of the form; the numbers beside them are null rows, because
// they depend on the reaction and not on the form.
TEST_F(McDialogFormsTest, TwoBodyInformation)
{
    // Texts may repeat while names may not: "MeV/u" stands in label_11, label_12 and label_13, one
    // for each energy row, and only the object name tells them apart.
    static const FormEntry entries[] = {
        {"label", "QLabel", "Excitation\nenergy"},
        {"label_FISINF_BEAM_STATIC", "QLabel", nullptr},
        {"label_PLOT_FIS_BEAM", "QLabel", nullptr},
        {"label_PHISDLG_EX_beam", "QLabel", nullptr},
        {"label_3", "QLabel", "Fragment (C*)"},
        {"label_PLOT_FIS_FRAGMENT", "QLabel", nullptr},
        {"label_PHISDLG_EX3", "QLabel", nullptr},
        {"label_4", "QLabel", "Residual (D*)"},
        {"label_PLOT_FIS_RESID", "QLabel", nullptr},
        {"label_PHISDLG_EX4", "QLabel", nullptr},
        {"gB_C", "QGroupBox", "Final Fragment \"C\""},
        {"label_PLOT_FIS_FRAGMENT_FINAL", "QLabel", nullptr},
        {"label_7", "QLabel", "Max.Lab.Angle ="},
        {"label_PHISDLG_ANGLE", "QLabel", nullptr},
        {"label_10", "QLabel", "mrad"},
        {"label_6", "QLabel", "Fragment energy Max ="},
        {"label_PHISDLG_ENERGY_MAX", "QLabel", nullptr},
        {"label_11", "QLabel", "MeV/u"},
        {"label_5", "QLabel", "Fragment energy Min ="},
        {"label_PHISDLG_ENERGY_MIN", "QLabel", nullptr},
        {"label_12", "QLabel", "MeV/u"},
        {"label_FISINF_STATIC", "QLabel", nullptr},
        {"label_PHISDLG_ENERGY_BEAM", "QLabel", nullptr},
        {"label_13", "QLabel", "MeV/u"},
        {"label_9", "QLabel", "Cross section ="},
        {"label_PHISDLG_CS", "QLabel", nullptr},
        {"label_14", "QLabel", "mb"},
        {"label_CS0_REF", "QLabel", nullptr},
        {"pbOk", "QPushButton", " OK"},
    };
    // The test puts nothing into the map, so the check needs no calculated reaction. It is
    // declared ahead of the dialog so that it is destroyed after it.
    ReactionProductMap map;
    TMCFisInfDlg dialog(nullptr, map);
    EXPECT_EQ(dialog.windowTitle(), "Fission (Two body) fragment information");
    CheckFormEntries(dialog, entries);
}

// Checks this form in three steps: the table for the singly named objects, a loop for the numbered
// column selectors, and the item list of the separator box.
TEST_F(McDialogFormsTest, RaysGenerator)
{
    // Names need to be unique only inside one dialog: cmb_CN_MC_BLOCK1 also occurs in the gate
    // form, and pbOk and pbCancel read "    Run  " and " Quit" here instead of OK and Cancel. The
    // numbered labels and combo boxes are left out of the table because the loop below builds
    // their names.
    static const FormEntry entries[] = {
        {"label_MCTRANS_FRAGMENT_STATIC", "QLabel", nullptr},
        {"label_MCFILE_GATE_STATIC", "QLabel", nullptr},
        {"label_MCFILE_GATE_STATIC2", "QLabel", nullptr},
        {"cmb_MCFILE_PLOTX", "QComboBox", nullptr},
        {"cmb_MCFILE_PLOTY", "QComboBox", nullptr},
        {"cmb_CN_MC_BLOCK1", "QComboBox", nullptr},
        {"pB_MCFILE_FILENAME", "QPushButton", nullptr},
        {"pbOk", "QPushButton", "    Run  "},
        {"edit_MCFILE_LOC", "QLineEdit", nullptr},
        {"edit_MCFILE_N", "QLineEdit", nullptr},
        {"edit_MCFILE_NRAYS", "QLineEdit", nullptr},
        {"rB_MCFILE_RB_USER", "QRadioButton", "0 : User mode"},
        {"rB_MCFILE_RB1", "QRadioButton", "1: no coordinate system\n    modifications (VEZI inverse)"},
        {"rB_MCFILE_RB2", "QRadioButton", "2:  X n = - X ;  Y' n = - Y'  (WAVO revers)"},
        {"rB_MCFILE_RB3", "QRadioButton", "3:  X' n = - X' ;   Y' n = - Y'   (MP)"},
        {"rB_MCFILE_RAY_PASSED", "QRadioButton", "Write only passed rays"},
        {"rB_MCFILE_RAY_ALL", "QRadioButton", "Write all rays (including unpassed)"},
        {"rB_MCFILE_RB_MM", "QRadioButton", "mm"},
        {"rB_MCFILE_RB_CM", "QRadioButton", "cm"},
        {"cmb_MC_FIELD_SEPARATOR", "QComboBox", nullptr},
        {"cB_MCFILE_HEADER", "QCheckBox", "Header (settings, field names)"},
        {"cB_RAYFILE_COLUMN_NUMBER", "QCheckBox", "Column for event number"},
        {"pbResolution", "QPushButton", "Detector resolution info"},
        {"cbDefault", "QCheckBox", "Make default"},
        {"pbCancel", "QPushButton", " Quit"},
    };
    // The dialog gets the addresses of settings and block, so both are declared first and outlive
    // it.
    RayFileSettings settings;
    int block = 0;
    TCN_MC_file_Dlg dialog(nullptr, &settings, &block, 0);
    EXPECT_EQ(dialog.windowTitle(), "Rays generator");
    CheckFormEntries(dialog, entries);
    // Two numbered groups are walked together: S labels with CB boxes run from 1 to 15, LS labels
    // with LB boxes from 1 to 12. For i = 3 the names are label_MCFILE_S3, cmb_MCFILE_CB3,
    // label_MCFILE_LS3 and cmb_MCFILE_LB3, and both labels must read "3.".
    for (int i = 1; i <= 15; ++i) {
        const QString row = QString::number(i) + ".";
        // Kept in a named variable because the row below takes its c_str() pointer; a temporary
        // string would be gone before the check runs.
        const std::string name = "label_MCFILE_S" + std::to_string(i);
        // A table of one row, so the label passes the same check as the others. Its text is null
        // here and is compared with the computed row number in the next expectation.
        const FormEntry field[] = {{name.c_str(), "QLabel", nullptr}};
        CheckFormEntries(dialog, field);
        EXPECT_EQ(dialog.findChild<QLabel *>(name.c_str())->text(), row);
        // The combo box is only looked up by name and type, its items are not compared. The
        // streamed i names the failing row, since the expression alone reads the same on every
        // pass.
        EXPECT_NE(dialog.findChild<QComboBox *>(QString("cmb_MCFILE_CB%1").arg(i)), nullptr) << i;
        // Rows 13 to 15 exist in the first group only: i = 12 still checks LS12 and LB12, while i
        // = 13 stops after CB13. If the second group grows, this limit has to grow with it.
        if (i > 12) continue;
        // The second group starts its own numbering at 1, so the same row text serves both labels.
        EXPECT_EQ(dialog.findChild<QLabel *>(QString("label_MCFILE_LS%1").arg(i))->text(), row);
        EXPECT_NE(dialog.findChild<QComboBox *>(QString("cmb_MCFILE_LB%1").arg(i)), nullptr) << i;
    }
    QStringList separators;
    auto *separator = dialog.findChild<QComboBox *>("cmb_MC_FIELD_SEPARATOR");
    // Collects the items by index, which keeps their order in the box for the comparison.
    for (int i = 0; i < separator->count(); ++i) separators << separator->itemText(i);
    // List equality covers count, order and wording, so adding, removing or moving a separator
    // fails the test: "tab" has to be index 0 and "space" index 3.
    EXPECT_EQ(separators, QStringList({"tab", "semicolon", "comma", "space"}));
}

} // namespace
