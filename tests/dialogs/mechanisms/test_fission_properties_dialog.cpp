// The fission-fragment settings: the properties dialog's form, its live
// shell cells and their check, the two value sets, the f check, what OK
// writes and tells the main window, what Cancel, Esc and the close button
// put back, the help pages and the potential plot; and the cross-section
// suppression dialog that it opens.
#include "app/gui_test_support.h"
#include "dialogs/main_window_recorder.h"
#include "support/box_answerer.h"
#include "support/fission_fixture.h"
#include "support/form_entries.h"
#include "support/graph_windows.h"
#include "support/url_recorder.h"

#include "core/state/options_record.h"
#include "dialogs/mechanisms/tfission_cs_suppression_dlg.h"
#include "dialogs/mechanisms/tfission_properties_dlg.h"
#include "files/option_file.h"
#include "plot/tgraph.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSize>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A fresh options record and no marked option group; the main window's
// stand-in when withWindow.
class FissionSettingsTest : public ::testing::Test
{
protected:
    // Swaps the global record pointer for a default-built record and keeps the old pointer in
    // saved. The literals that tests expect without having set them, such as 1e-12, 0.0035 or
    // position 90, are the defaults of this fresh record.
    void SetUp() override
    {
        saved = OptionsRecord;
        OptionsRecord = new OptionsRecordType();
        // The marks are global too, so a bit set by an earlier test would otherwise show up in the
        // flag checks here.
        OptionsChangedFlags[0] = OptionsChangedFlags[1] = 0;
    }
    void TearDown() override
    {
        window.reset();
        // Deletes whatever record the pointer holds by now, which need not be the one from SetUp:
        // some tests delete it and build another. A test that does so must leave a heap-allocated
        // record behind.
        delete OptionsRecord;
        OptionsRecord = saved;
        OptionsChangedFlags[0] = OptionsChangedFlags[1] = 0;
    }
    // Looks through the whole widget tree below d, so nested group boxes need no path; both the
    // class and the object name must match. EXPECT rather than ASSERT, because the fatal macros
    // only work in functions that return void.
    template <class W> static W *Child(QWidget *d, const char *name)
    {
        W *w = d->findChild<W *>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static QLineEdit *Cell(QWidget *d, const char *name) { return Child<QLineEdit>(d, name); }
    // Taking the abstract button class lets one helper press push buttons, radio buttons and check
    // boxes. The connected slots have run when click() returns, and a disabled button ignores the
    // call, which the anisotropic shape test relies on.
    static void Click(QWidget *d, const char *name) { Child<QAbstractButton>(d, name)->click(); }
    // An empty list stands both for no main window and for a window that was told nothing; tests
    // that care which one it is set window themselves.
    QStringList Calls() const { return window ? window->calls : QStringList(); }

    // Only borrowed: the fixture puts this record back and never deletes it.
    OptionsRecordType *saved = nullptr;
    // Null stands for running without a main window.
    std::unique_ptr<MainWindowRecorder> window;
};

// ---------------------------------------------------------------------------
// Cross-section suppression
// ---------------------------------------------------------------------------

using SuppressionTest = FissionSettingsTest;

// The two defaults, 1e-12 and 1e-8, must appear in scientific notation with three decimals.
TEST_F(SuppressionTest, CellsOpenWithTheCurrentValues)
{
    TFissionCS_SuppressionDlg d(nullptr);
    EXPECT_EQ(d.objectName(), "TFissionCS_SuppressionDlg");
    EXPECT_EQ(d.windowTitle(), "Fission cross section suppression values");
    EXPECT_EQ(Cell(&d, "edit_CS_SUP_ALL")->text(), "1.000e-12");
    EXPECT_EQ(Cell(&d, "edit_CS_SUP_TKE")->text(), "1.000e-08");
    CheckButtonIcons(d, {{"pbOk", ":/sign_ok.png"}, {"pbCancel", ":/cancel.png"}});
}

// Runs the same accepted input with the box unticked and then ticked, so the only difference
// between the passes is the mark. The exact comparison holds because the typed text and the
// literal give the same double.
TEST_F(SuppressionTest, AcceptedValuesAreWrittenAndMakeDefaultMarksItsGroup)
{
    for (bool makeDefault : {false, true}) {
        // Cleared per pass so that each expectation speaks of this dialog alone.
        OptionsChangedFlags[0] = 0;
        TFissionCS_SuppressionDlg d(nullptr);
        Cell(&d, "edit_CS_SUP_ALL")->setText("1e-10");
        Cell(&d, "edit_CS_SUP_TKE")->setText("1e-10");
        Child<QCheckBox>(&d, "cbDefault")->setChecked(makeDefault);
        Click(&d, "pbOk");
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(OptionsRecord->FisCS_Global, 1e-10);
        EXPECT_EQ(OptionsRecord->FisCS_TKE, 1e-10);
        // Bit 20 of the first word, 1048576, is the mark of the suppression group; without the
        // tick the word must stay 0 although both values were written.
        EXPECT_EQ(OptionsChangedFlags[0], makeDefault ? 1u << 20 : 0u);
    }
}

// Both ends of the range are excluded and an empty cell counts as invalid. In the last case both
// cells are wrong, yet only one box may appear.
TEST_F(SuppressionTest, ValueOutsideZeroToOneIsRefusedOnceAndNothingIsWritten)
{
    const struct
    {
        const char *all, *tke;
    } cases[] = {{"0", "0.5"}, {"1", "0.5"}, {"0.5", "0"}, {"0.5", "1"}, {"0.5", ""}, {"0", "1"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.all) + " " + c.tke);
        TFissionCS_SuppressionDlg d(nullptr);
        // A dialog that was never shown is invisible anyway, so without this the visibility check
        // after the click could not tell whether OK had closed it.
        d.show();
        Cell(&d, "edit_CS_SUP_ALL")->setText(c.all);
        Cell(&d, "edit_CS_SUP_TKE")->setText(c.tke);
        // Ticked so that the flag check below proves that a refusal skips the mark as well as the
        // values.
        Child<QCheckBox>(&d, "cbDefault")->setChecked(true);
        // Must exist before the click, because the message box comes up inside it. Each entry in
        // seen is the box's title and text joined by a bar.
        BoxAnswers boxes;
        Click(&d, "pbOk");
        EXPECT_EQ(boxes.seen, QStringList({"Check cells!|Value range:  0<x<1"}));
        EXPECT_TRUE(d.isVisible());
        EXPECT_NE(d.result(), QDialog::Accepted);
        // The record is not rebuilt between cases, so one wrong write would also fail the cases
        // after it. In the cases with one good cell this shows that the good value, such as 0.5,
        // is held back too.
        EXPECT_EQ(OptionsRecord->FisCS_Global, 1e-12);
        EXPECT_EQ(OptionsRecord->FisCS_TKE, 1e-8);
        EXPECT_EQ(OptionsChangedFlags[0], 0u);
    }
}

// Opened from the properties dialog: freed after its run; accepted, it
// tells the main window (when there is one) to redraw and clear.
TEST_F(SuppressionTest, PropertiesButtonRunsItAndFreesIt)
{
    for (bool withWindow : {false, true})
        for (bool accept : {false, true}) {
            SCOPED_TRACE(std::to_string(withWindow) + std::to_string(accept));
            // Each pass gets a new recorder, so its call list starts empty.
            window.reset(withWindow ? new MainWindowRecorder : nullptr);
            TFissionPropertiesDlg properties(nullptr);
            // A QPointer turns null when its object is destroyed, so the test can ask whether the
            // dialog was freed without touching a dangling pointer.
            QPointer<TFissionCS_SuppressionDlg> opened;
            // Set up before the button is clicked, because the click does not return until the
            // suppression dialog has finished; the callback has to fill and close it from inside
            // that run.
            auto answer = gui_test::WhenShown<TFissionCS_SuppressionDlg>([&](TFissionCS_SuppressionDlg *s) {
                opened = s;
                // Without a parent, no Qt ownership would delete the dialog, so the null check
                // after the click shows that the code which opened it freed it.
                EXPECT_EQ(s->parent(), nullptr);
                s->findChild<QLineEdit *>("edit_CS_SUP_ALL")->setText("0.001");
                // The TKE cell keeps its valid 1e-8, so OK is accepted with 0.001 in the other
                // cell.
                s->findChild<QPushButton *>(accept ? "pbOk" : "pbCancel")->click();
            });
            Click(&properties, "pB_MECH_CS_SUPRESSION");
            // The pointer below is also null if no dialog ever came up. Checking first that the
            // watcher has finished keeps the freed check from passing for nothing.
            EXPECT_TRUE(answer->isActive() == false);
            EXPECT_TRUE(opened.isNull()); // freed
            EXPECT_EQ(OptionsRecord->FisCS_Global, accept ? 0.001 : 1e-12);
            // The list comparison is ordered: redraw has to come before clear. Cancel tells
            // nothing even when a window exists.
            EXPECT_EQ(Calls(), withWindow && accept ? QStringList({"RedrawSetup", "ClearCalculation"}) : QStringList());
            // The next pass shares this record and expects 1e-12 after a Cancel, so the 0.001 of
            // an accepted pass must not remain.
            OptionsRecord->FisCS_Global = 1e-12;
        }
}

// ---------------------------------------------------------------------------
// Fission properties: the form
// ---------------------------------------------------------------------------

using PropertiesFormTest = FissionSettingsTest;

// The group box that holds a widget ("" for none).
QString GroupOf(QWidget *w)
{
    // Starts at the parent, so a group box reports the box around it and not itself. The nearest
    // one wins: a shell cell gives groupBox_2, although that box lies inside gB_FISSION_CS_GB.
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<QGroupBox *>(p)) return p->objectName();
    // A null QString compares equal to the empty string, which is how the table writes a widget
    // outside any group box.
    return QString();
}

// Pins the form as a whole, because other code and the tests below find the widgets by object
// name. A renamed, moved or reworded widget is reported under its own name.
TEST_F(PropertiesFormTest, NamesTextsGroupsTabOrderAndCaptions)
{
    TFissionPropertiesDlg d(nullptr);
    EXPECT_EQ(d.objectName(), "TFissionPropertiesDlg");
    EXPECT_EQ(d.windowTitle(), "Fission properties");
    EXPECT_EQ(d.size(), QSize(788, 445));
    // Short names for the group column. Three of these boxes are themselves nested: groupBox_2 in
    // the cross sections, groupBox_4 in the excitation model and gB_Beta in the deformation
    // settings.
    const char *const CS = "gB_FISSION_CS_GB", *SH = "groupBox_2", *EX = "gB_FISSION_GB_EXCITATION_MODEL",
                      *W = "groupBox_4", *SL = "gB_FISSION_GB_SLITS", *AN = "gB_FISSION_ANG_GB",
                      *DE = "gB_FISSION_GB_DEFORMATION", *BE = "gB_Beta";
    // Object, class, enclosing group box ("" for none) and text (null: set from the options).
    const struct
    {
        // A null text also marks captions that are checked in part further down, such as label_7,
        // label_9 and the two excitation methods.
        const char *name, *kind, *group, *text;
    } table[] = {
        {"gB_FISSION_CS_GB", "QGroupBox", "", "Cross sections"},
        {"cB_FISSION_CHECK_CORRECTIONS", "QCheckBox", CS, "  Use Odd-Even corrections for fragments"},
        {"cB_FISSION_POSTSCISSION", "QCheckBox", CS, "  Include post-scission (n,p,a) evaporation"},
        {"pB_MECH_CS_SUPRESSION", "QPushButton", CS, "Cross section suppression values"},
        {"groupBox_2", "QGroupBox", CS, "Parameters for shell structures**"},
        {"label_2", "QLabel", SH, "Shell position<BR>N<large><sub> Sh, i</sub></large>"},
        {"label_3", "QLabel", SH, "Strength<BR>dU <large><sub>i</large></sub> <small>(MeV)</small>"},
        {"label_4", "QLabel", SH, "Curvature<br>2C<large><sub> Sh, i</large></sub> <small>(MeV)</small>"},
        {"label_5", "QLabel", SH, "1"},
        {"label_6", "QLabel", SH, "2"},
        {"edit_PHYS_POSITION1", "QLineEdit", SH, nullptr},
        {"edit_PHYS_STRENGTH1", "QLineEdit", SH, nullptr},
        {"edit_PHYS_CURVATURE1", "QLineEdit", SH, nullptr},
        {"edit_PHYS_POSITION2", "QLineEdit", SH, nullptr},
        {"edit_PHYS_STRENGTH2", "QLineEdit", SH, nullptr},
        {"edit_PHYS_CURVATURE2", "QLineEdit", SH, nullptr},
        {"pB_FISS_POTENTIAL_PLOT", "QPushButton", SH, "  Potential energy plot"},
        {"pB_FISS_PUT_ORIGINAL", "QPushButton", SH, "  Put original vallues *1*"},
        {"pB_FISS_PUT_ORIGINAL2", "QPushButton", SH, "  Put \"2005\" values *2*"},
        {"label_7", "QLabel", SH, nullptr},
        {"label_8", "QLabel", SH, "*2*   see WAVO<sup>++ </sup> v.7.5 documentation"},
        {"gB_FISSION_GB_EXCITATION_MODEL", "QGroupBox", "", "Fragment excitation (TXE) depends on"},
        {"rB_FISSION_RB_DISS_ENERGY", "QRadioButton", EX, nullptr},
        {"rB_FISSION_RB_QGROUND", "QRadioButton", EX, nullptr},
        {"label_11", "QLabel", EX, "f="},
        {"edit_FISSION_EDIT_F", "QLineEdit", EX, nullptr},
        {"label_12", "QLabel", EX, "default 0.0035"},
        {"groupBox_4", "QGroupBox", EX, "Fragment excitation energy distribution width"},
        {"label_13", "QLabel", W, "St.Dev="},
        {"edit_FISSION_EDIT_EX_SIGMA", "QLineEdit", W, nullptr},
        {"label_14", "QLabel", W, "MeV"},
        {"label", "QLabel", W, "default\n5.5"},
        {"gB_FISSION_GB_SLITS", "QGroupBox", "", "Angular distribution cut by momentum slits"},
        {"rB_FISSION_RB_DONTUSE", "QRadioButton", SL, "  Do not use"},
        {"rB_FISSION_RB_MK", "QRadioButton", SL, "  Use just for \"MatrixKinematics\" class"},
        {"rB_FISSION_RB_ALL", "QRadioButton", SL, "  Use for all  Angular Distributions\n  (default)"},
        {"gB_FISSION_ANG_GB", "QGroupBox", "", "Angular distribution shape"},
        {"rB_FISSION_RB_ISO", "QRadioButton", AN, "  Isotopic"},
        {"rB_FISSION_RB_ANI", "QRadioButton", AN, "  Anisotropic"},
        {"gB_FISSION_GB_DEFORMATION", "QGroupBox", "", "Settings of Quadrupole deformation (beta) at the scission point"},
        {"rB_FISPRO_BETA_RB_MANUAL", "QRadioButton", DE, "  Manual"},
        {"label_9", "QLabel", DE, nullptr},
        {"rB_FISPRO_BETA_RB_FIT", "QRadioButton", DE, "  Fit (Pr.v.1)"},
        {"label_10", "QLabel", DE, "tip distance:  d (TKE) ="},
        {"edit_FISPROP_PARAM_D", "QLineEdit", DE, nullptr},
        {"label_15", "QLabel", DE, "default 2 fm"},
        {"pbHelp2", "QPushButton", DE, "Help"},
        {"gB_Beta", "QGroupBox", DE, "Beta values"},
        {"label_16", "QLabel", BE, "Fragments:"},
        {"label_17", "QLabel", BE, "1. light ="},
        {"edit_FISPROP_BETA1", "QLineEdit", BE, nullptr},
        {"label_19", "QLabel", BE, "default\n0.625"},
        {"label_20", "QLabel", BE,
         "These values are used for Wilkins's TKE\nplot, and in the\"manual\" mode in WAVO++\nfission kinematics "
         "calculations  with\nTXE #0  mode"},
        {"label_18", "QLabel", BE, "2. heavy ="},
        {"edit_FISPROP_BETA2", "QLineEdit", BE, nullptr},
        {"cbDefault", "QCheckBox", "", "Make default"},
        {"pbOk", "QPushButton", "", "  OK"},
        {"pbCancel", "QPushButton", "", "  Cancel"},
        {"pbHelp", "QPushButton", "", "  Help"},
    };
    for (const auto &e : table) {
        SCOPED_TRACE(e.name);
        const FormEntry entry{e.name, e.kind, e.text};
        // Passes a range of one entry, so that each widget is checked under its own trace together
        // with its group.
        CheckFormEntries(d, &entry, &entry + 1);
        // Looked up again without an expectation, so that GroupOf never gets a null pointer.
        if (auto *w = d.findChild<QWidget *>(e.name)) {
            EXPECT_EQ(GroupOf(w), e.group);
        }
    }
    // The excitation methods carry their formulas after the reference.
    EXPECT_TRUE(Child<QRadioButton>(&d, "rB_FISSION_RB_DISS_ENERGY")->text().startsWith("#0  Dissipated energy   ["));
    // Only the start and the end of the caption are pinned; the reference between the brackets may
    // change freely. The line break before the formula is part of the text.
    EXPECT_TRUE(Child<QRadioButton>(&d, "rB_FISSION_RB_DISS_ENERGY")->text().endsWith("]\n       TXE  =   E*  -  Bf  +   Edis "));
    EXPECT_TRUE(Child<QRadioButton>(&d, "rB_FISSION_RB_QGROUND")->text().startsWith("#1  Reaction Q-value ["));
    EXPECT_TRUE(Child<QRadioButton>(&d, "rB_FISSION_RB_QGROUND")->text().endsWith("]\n       TXE  =  (a1 + a2)  ( f Q )^2  +  E*"));
    EXPECT_TRUE(Child<QLabel>(&d, "label_7")->text().startsWith("*1*   "));
    EXPECT_TRUE(Child<QLabel>(&d, "label_9")->text().contains("Wilkins"));
    EXPECT_FALSE(Child<QLabel>(&d, "label_8")->openExternalLinks());
    // Right-to-left layout puts the round indicator on the right of its caption.
    EXPECT_EQ(Child<QRadioButton>(&d, "rB_FISSION_RB_ISO")->layoutDirection(), Qt::RightToLeft);
    // In a Qt input mask a 9 permits a digit but does not require one, so short entries like 5 and
    // an empty cell remain possible and the range check has to deal with them.
    for (const char *name : {"edit_PHYS_POSITION1", "edit_PHYS_POSITION2"})
        EXPECT_EQ(Cell(&d, name)->inputMask(), "999"); // three digits, so stored positions up to 500 show

    // The small default captions in 7 points; the buttons row in Arial 8.
    for (const char *name : {"label_12", "label", "label_15", "label_19"})
        EXPECT_EQ(Child<QWidget>(&d, name)->font().pointSize(), 7) << name;
    for (const char *name : {"cbDefault", "pbOk", "pbCancel", "pbHelp"}) {
        EXPECT_EQ(Child<QWidget>(&d, name)->font().pointSize(), 8) << name;
        EXPECT_EQ(Child<QWidget>(&d, name)->font().family(), "Arial") << name;
    }
    // A counter-check: 7 points must be set on the small captions themselves, not on the whole
    // form.
    EXPECT_NE(Child<QWidget>(&d, "label_13")->font().pointSize(), 7);

    // The order is not simply that of the table: the suppression button follows the shell buttons,
    // and Help comes before Cancel.
    const char *const tabOrder[] = {
        "cB_FISSION_CHECK_CORRECTIONS", "cB_FISSION_POSTSCISSION", "edit_PHYS_POSITION1", "edit_PHYS_STRENGTH1",
        "edit_PHYS_CURVATURE1", "edit_PHYS_POSITION2", "edit_PHYS_STRENGTH2", "edit_PHYS_CURVATURE2",
        "pB_FISS_POTENTIAL_PLOT", "pB_FISS_PUT_ORIGINAL", "pB_FISS_PUT_ORIGINAL2", "pB_MECH_CS_SUPRESSION",
        "rB_FISSION_RB_DISS_ENERGY", "rB_FISSION_RB_QGROUND", "edit_FISSION_EDIT_F", "edit_FISSION_EDIT_EX_SIGMA",
        "rB_FISSION_RB_DONTUSE", "rB_FISSION_RB_MK", "rB_FISSION_RB_ALL", "rB_FISSION_RB_ISO", "rB_FISSION_RB_ANI",
        "rB_FISPRO_BETA_RB_MANUAL", "rB_FISPRO_BETA_RB_FIT", "edit_FISPROP_PARAM_D", "edit_FISPROP_BETA1",
        "edit_FISPROP_BETA2", "cbDefault", "pbOk", "pbHelp", "pbCancel"};
    CheckTabOrder(d, tabOrder);
    CheckButtonIcons(d, {{"pB_FISS_POTENTIAL_PLOT", ":/plot.png"},
                         {"pB_FISS_PUT_ORIGINAL", ":/copy.png"},
                         {"pB_FISS_PUT_ORIGINAL2", ":/copy.png"},
                         {"pbHelp2", ":/help1.png"},
                         {"pbOk", ":/sign_ok.png"},
                         {"pbCancel", ":/cancel.png"},
                         {"pbHelp", ":/help1.png"}});
}

// ---------------------------------------------------------------------------
// Fission properties: behaviour
// ---------------------------------------------------------------------------

using PropertiesTest = FissionSettingsTest;

// Fills part of the record with values other than the defaults, so that a form showing built-in
// values would fail, and leaves the rest at the defaults to be read back as 90, 5.5, 0.625 and 2.
TEST_F(PropertiesTest, OpensWithTheRecordsValues)
{
    OptionsRecordType &o = *OptionsRecord;
    o.FisTXEmethod = 1;
    o.Fis_f = 0.0045;
    o.FisMomCutForAngDist = 1;
    o.FisBetaFit = 0;
    o.FisOddEvenCorrections = 0;
    // The members are N, dU, C, cpol and width in that order. C is shown as it is stored: 2.5 here
    // appears as 2.5 in the cell captioned 2C, with no doubling on the way.
    o.FissionShell0 = {126, -4.25, 2.5, 0.65, 0.63};
    TFissionPropertiesDlg d(nullptr);
    EXPECT_EQ(Cell(&d, "edit_PHYS_POSITION1")->text(), "126");
    EXPECT_EQ(Cell(&d, "edit_PHYS_STRENGTH1")->text(), "-4.25");
    EXPECT_EQ(Cell(&d, "edit_PHYS_CURVATURE1")->text(), "2.5");
    EXPECT_EQ(Cell(&d, "edit_PHYS_POSITION2")->text(), "90");
    EXPECT_EQ(Cell(&d, "edit_FISSION_EDIT_F")->text(), "0.0045");
    EXPECT_EQ(Cell(&d, "edit_FISSION_EDIT_EX_SIGMA")->text(), "5.5");
    EXPECT_EQ(Cell(&d, "edit_FISPROP_BETA1")->text(), "0.625");
    EXPECT_EQ(Cell(&d, "edit_FISPROP_PARAM_D")->text(), "2");
    EXPECT_TRUE(Child<QRadioButton>(&d, "rB_FISSION_RB_QGROUND")->isChecked());
    EXPECT_TRUE(Cell(&d, "edit_FISSION_EDIT_F")->isEnabled());
    // A stored 1 selects the matrix kinematics choice; the do-not-use choice stores 0, as a later
    // test shows.
    EXPECT_TRUE(Child<QRadioButton>(&d, "rB_FISSION_RB_MK")->isChecked());
    EXPECT_TRUE(Child<QRadioButton>(&d, "rB_FISPRO_BETA_RB_MANUAL")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(&d, "cB_FISSION_CHECK_CORRECTIONS")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>(&d, "cB_FISSION_POSTSCISSION")->isChecked());
    // The dissipated-energy method has no f.
    Click(&d, "rB_FISSION_RB_DISS_ENERGY");
    // The cell must follow the radio button at once, without OK or reopening.
    EXPECT_FALSE(Cell(&d, "edit_FISSION_EDIT_F")->isEnabled());
}

// Each keystroke re-checks the six cells and stores the valid values.
TEST_F(PropertiesTest, ShellCellsAreCheckedAndWrittenAtEachKeystroke)
{
    // The far ends count as valid and zero does not: -50 and 30 are stored, while -50.001, a
    // strength of 0 and a curvature of 0 are refused. An empty position and 00 are refused like 0.
    const struct
    {
        const char *cell, *text;
        bool valid;
    } cases[] = {
        {"edit_PHYS_POSITION1", "5", true},        {"edit_PHYS_POSITION1", "", false},
        {"edit_PHYS_POSITION1", "0", false},       {"edit_PHYS_POSITION1", "00", false},
        {"edit_PHYS_STRENGTH1", "0", false},       {"edit_PHYS_STRENGTH1", "-50", true},
        {"edit_PHYS_STRENGTH2", "-50.001", false}, {"edit_PHYS_CURVATURE2", "30", true},
        {"edit_PHYS_CURVATURE1", "0", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.cell) + " '" + c.text + "'");
        // Every case starts from the defaults, and the record is replaced before the dialog is
        // built, so the dialog opens on the new one.
        delete OptionsRecord;
        OptionsRecord = new OptionsRecordType();
        TFissionPropertiesDlg d(nullptr);
        d.show();
        // setText emits textChanged but not textEdited and is not held back by a validator, so the
        // dialog's own check has to catch the bad values. One call stands for one keystroke.
        Cell(&d, c.cell)->setText(c.text);
        const OptionsRecordType fresh;
        // The last character of the cell name picks the shell: cells ending in 1 belong to
        // FissionShell0, those ending in 2 to FissionShell1.
        const FissionShell &shell = std::string(c.cell).back() == '1' ? OptionsRecord->FissionShell0
                                                                       : OptionsRecord->FissionShell1;
        const FissionShell &before = std::string(c.cell).back() == '1' ? fresh.FissionShell0 : fresh.FissionShell1;
        // The word in the cell name picks the field: POSITION is N, STRENGTH is dU and what
        // remains is C. The same choice is made below on the default record to get the value a
        // refused entry must leave.
        const double stored = std::string(c.cell).find("POSITION") != std::string::npos ? shell.N
                              : std::string(c.cell).find("STRENGTH") != std::string::npos ? shell.dU
                                                                                           : shell.C;
        const double old = std::string(c.cell).find("POSITION") != std::string::npos ? before.N
                           : std::string(c.cell).find("STRENGTH") != std::string::npos ? before.dU
                                                                                        : before.C;
        // The text is converted only in the valid branch, because std::stod throws on the empty
        // string.
        if (c.valid)
            EXPECT_EQ(stored, std::stod(c.text));
        else
            EXPECT_EQ(stored, old);
        // A refused cell blocks OK with the shell message, and OK then writes nothing.
        Child<QCheckBox>(&d, "cB_FISSION_POSTSCISSION")->setChecked(false);
        BoxAnswers boxes;
        Click(&d, "pbOk");
        EXPECT_EQ(d.isVisible(), !c.valid);
        // The post-scission switch serves as the witness: it is 1 by default and was unticked
        // above, so 0 means that OK wrote the settings and 1 that it stopped at the shell error.
        EXPECT_EQ(OptionsRecord->FisPostScissionEvaporation, c.valid ? 0 : 1);
        EXPECT_EQ(boxes.seen,
                  c.valid ? QStringList() : QStringList({"Check \"shell\" cells!|1<N<500\n-50<dU<0\n0<C<30"}));
    }
}

// A stored position of three digits shows whole and survives edits of the
// other cells: a two-digit cell would show "12" and write N = 12 back at the
// first keystroke in any shell cell.
TEST_F(PropertiesTest, StoredThreeDigitPositionIsNotCutToTwoDigitsByEditsOfOtherCells)
{
    OptionsRecord->FissionShell1.N = 126;
    TFissionPropertiesDlg d(nullptr);
    EXPECT_EQ(Cell(&d, "edit_PHYS_POSITION2")->text(), "126");
    // An edit in one cell stores the valid values of the others too, position 2 among them. Its
    // 126 is therefore read back from the cell's text, and survives only if the cell shows it in
    // full.
    Cell(&d, "edit_PHYS_STRENGTH2")->setText("-4");
    Cell(&d, "edit_PHYS_CURVATURE1")->setText("0.9");
    EXPECT_EQ(OptionsRecord->FissionShell1.N, 126);
    EXPECT_EQ(OptionsRecord->FissionShell1.dU, -4);
    EXPECT_EQ(OptionsRecord->FissionShell0.C, 0.9);
    d.findChild<QPushButton *>("pbOk")->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(OptionsRecord->FissionShell1.N, 126);
}

// The buttons act on the record at once, before OK, and have to refill the cells as well, since OK
// looks at the shell check again.
TEST_F(PropertiesTest, ValueSetButtonsWriteTheirShellsAndClearAShellError)
{
    const struct
    {
        const char *button;
        // The trailing zeros only fill up cpol and width; the checks below compare those two with
        // the values set before the dialog opened.
        FissionShell first, second;
    } sets[] = {{"pB_FISS_PUT_ORIGINAL", {82, -2.5, 1.4, 0, 0}, {90, -5.5, 0.16, 0, 0}},
                {"pB_FISS_PUT_ORIGINAL2", {83, -2.65, 0.7, 0, 0}, {90, -3.8, 0.15, 0, 0}}};
    for (const auto &s : sets) {
        SCOPED_TRACE(s.button);
        // None of N, dU and C here matches either set, so a field that the button failed to write
        // would show.
        OptionsRecord->FissionShell0 = {70, -1, 1, 0.25, 0.5};
        OptionsRecord->FissionShell1 = {71, -1, 1, 0.35, 0.6};
        TFissionPropertiesDlg d(nullptr);
        // The refused 0 is not stored, but the dialog remembers the error. If the button did not
        // clear it, OK further down would bring up the shell message instead of accepting.
        Cell(&d, "edit_PHYS_CURVATURE2")->setText("0"); // a shell error
        Click(&d, s.button);
        const FissionShell &a = OptionsRecord->FissionShell0, &b = OptionsRecord->FissionShell1;
        EXPECT_EQ(a.N, s.first.N);
        EXPECT_EQ(a.dU, s.first.dU);
        EXPECT_EQ(a.C, s.first.C);
        EXPECT_EQ(b.N, s.second.N);
        EXPECT_EQ(b.dU, s.second.dU);
        EXPECT_EQ(b.C, s.second.C);
        EXPECT_EQ(a.cpol, 0.25); // cpol and width are not the dialog's
        EXPECT_EQ(a.width, 0.5);
        EXPECT_EQ(b.cpol, 0.35);
        EXPECT_EQ(b.width, 0.6);
        BoxAnswers boxes;
        Click(&d, "pbOk");
        EXPECT_TRUE(boxes.seen.isEmpty());
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
}

// f is checked at OK whatever the method: a refused f stays as it was and
// keeps the dialog open, while the other settings are written and told.
TEST_F(PropertiesTest, FIsCheckedAtOkAndTheRestIsWrittenNonetheless)
{
    // The upper limit belongs to the range, so 0.2 passes and 0.20001 does not. The last case uses
    // method 0, where the f cell is disabled, and 0.3 is still refused.
    const struct
    {
        const char *text;
        int method;
        bool accepted;
    } cases[] = {{"0.2", 1, true},   {"0.20001", 1, false}, {"0", 1, false},
                 {"-1", 1, false},   {"", 1, false},        {"0.3", 0, false}};
    for (const auto &c : cases)
        for (bool withWindow : {false, true}) {
            SCOPED_TRACE(std::string(c.text) + " method " + std::to_string(c.method) + " window " +
                         std::to_string(withWindow));
            delete OptionsRecord;
            OptionsRecord = new OptionsRecordType();
            OptionsRecord->FisTXEmethod = c.method;
            window.reset(withWindow ? new MainWindowRecorder : nullptr);
            TFissionPropertiesDlg d(nullptr);
            d.show();
            // Setting the text from code works on a disabled cell too, which the method 0 case
            // needs.
            Cell(&d, "edit_FISSION_EDIT_F")->setText(c.text);
            // The witness for the other settings: 0.5 differs from the default 0.625, so it shows
            // that they were written and also gives the main window a change to be told.
            Cell(&d, "edit_FISPROP_BETA1")->setText("0.5");
            BoxAnswers boxes;
            Click(&d, "pbOk");
            // Only the first case is accepted, so 0.2 is the one new value possible; a refused f
            // keeps the default 0.0035.
            EXPECT_EQ(OptionsRecord->Fis_f, c.accepted ? 0.2 : 0.0035);
            EXPECT_EQ(OptionsRecord->FisBeta1, 0.5);
            EXPECT_EQ(d.isVisible(), !c.accepted);
            EXPECT_EQ(boxes.seen, c.accepted ? QStringList()
                                             : QStringList({"Check \"f\"-cell!|parameter should be\n\r0 < \"f\" <= 0.2"}));
            // Does not depend on whether f was accepted: the changed deformation is already in the
            // record, so the window has to redraw and clear even while the dialog stays open.
            EXPECT_EQ(Calls(), withWindow ? QStringList({"RedrawSetup", "ClearCalculation"}) : QStringList());
        }
}

// The width, deformations and tip distance take 0 to 100: a larger number
// (typed past the validator) is named, kept out and keeps the dialog open.
TEST_F(PropertiesTest, WidthDeformationOrDistanceAboveTheirRangeIsRefused)
{
    // One bad cell among good ones: the distance of 1000 is refused and stays 2, while the
    // deformation of 0.3 typed beside it is still written. The single box names the cell at fault.
    TFissionPropertiesDlg d(nullptr);
    d.show();
    Cell(&d, "edit_FISPROP_PARAM_D")->setText("1000");
    Cell(&d, "edit_FISPROP_BETA2")->setText("0.3");
    BoxAnswers boxes;
    Click(&d, "pbOk");
    EXPECT_EQ(boxes.seen, QStringList({"Check \"d (TKE)\"-cell!|parameter should be\n0 <= value <= 100"}));
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(OptionsRecord->FisTKE_d, 2);
    EXPECT_EQ(OptionsRecord->FisBeta2, 0.3);
}

// The anisotropic choice can be shown but not picked: its button is checked for a stored 1 yet
// disabled. OK must therefore go by the checked state, or a stored 1 would be lost just by opening
// and accepting.
TEST_F(PropertiesTest, StoredAnisotropicShapeStaysAfterOk)
{
    OptionsRecord->FisAngDistShape = 1;
    TFissionPropertiesDlg d(nullptr);
    auto *ani = Child<QRadioButton>(&d, "rB_FISSION_RB_ANI");
    EXPECT_TRUE(ani->isChecked());
    EXPECT_FALSE(ani->isEnabled());
    Click(&d, "pbOk");
    EXPECT_EQ(OptionsRecord->FisAngDistShape, 1);
    // Once isotropic, it cannot be chosen back.
    TFissionPropertiesDlg again(nullptr);
    // Choosing isotropic takes the check away from the other button. The click on the disabled
    // button that follows does nothing, so OK writes 0.
    Click(&again, "rB_FISSION_RB_ISO");
    Click(&again, "rB_FISSION_RB_ANI");
    Click(&again, "pbOk");
    EXPECT_EQ(OptionsRecord->FisAngDistShape, 0);
}

TEST_F(PropertiesTest, ShellsAloneOrMakeDefaultAloneTellNothing)
{
    // One recorder serves the three dialogs and is not emptied between them, so the exact two
    // calls expected at the end also prove that the first two dialogs told nothing.
    window.reset(new MainWindowRecorder);
    {
        TFissionPropertiesDlg d(nullptr);
        // The new strength goes into the record at this edit, not at OK, and OK does not report it
        // as a change.
        Cell(&d, "edit_PHYS_STRENGTH1")->setText("-3");
        Click(&d, "pbOk");
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(OptionsRecord->FissionShell0.dU, -3);
        EXPECT_TRUE(Calls().isEmpty());
        EXPECT_EQ(OptionsChangedFlags[0], 0u);
    }
    TFissionPropertiesDlg d(nullptr);
    Child<QCheckBox>(&d, "cbDefault")->setChecked(true);
    Click(&d, "pbOk");
    // Bit 15 of the first word, 32768, marks the fission group, apart from bit 20 of the
    // suppression dialog.
    EXPECT_EQ(OptionsChangedFlags[0], 1u << 15);
    EXPECT_TRUE(Calls().isEmpty());
    // A changed switch is told, redraw first.
    TFissionPropertiesDlg changed(nullptr);
    // The default record does not have this choice, so picking it changes FisMomCutForAngDist to 0
    // and counts as a change to report.
    Click(&changed, "rB_FISSION_RB_DONTUSE");
    Click(&changed, "pbOk");
    EXPECT_EQ(OptionsRecord->FisMomCutForAngDist, 0);
    EXPECT_EQ(Calls(), QStringList({"RedrawSetup", "ClearCalculation"}));
}

// Cancel, Esc and the close button all put back the four fields of both
// shells found at opening.
// Only the Cancel button puts the shells of opening back; Esc and the close
// button reject the dialog and the live shells stay.
TEST_F(PropertiesTest, OnlyCancelRestoresTheShellsEscAndCloseKeepThem)
{
    enum Way { CancelButton, Escape, CloseButton };
    for (Way way : {CancelButton, Escape, CloseButton}) {
        SCOPED_TRACE(int(way));
        // Set again for each way, because Esc and the close button leave changed shells behind for
        // the next round.
        OptionsRecord->FissionShell0 = {83, -2.65, 0.7, 0.65, 0.63};
        OptionsRecord->FissionShell1 = {90, -3.8, 0.15, 0.55, 0.97};
        TFissionPropertiesDlg d(nullptr);
        d.show();
        Cell(&d, "edit_PHYS_POSITION1")->setText("77");
        Cell(&d, "edit_PHYS_STRENGTH2")->setText("-7");
        Cell(&d, "edit_PHYS_CURVATURE2")->setText("3");
        // Overwrites the three typed edits, so what stands in the record before closing is this
        // set: 82, -2.5, 1.4 and 90, -5.5, 0.16. Cancel therefore has to go back past both the
        // button and the typing.
        Click(&d, "pB_FISS_PUT_ORIGINAL");
        // The dialog has no cell for cpol, so this tells whether Cancel restores it as well: 0.65
        // comes back on Cancel, and 0.1 stays on the other two ways.
        OptionsRecord->FissionShell0.cpol = 0.1; // as if changed elsewhere
        // Fatal, because if the live write had not happened the opening values would still be
        // there and the Cancel check would prove nothing.
        ASSERT_EQ(OptionsRecord->FissionShell0.N, 82);
        if (way == CancelButton) {
            Click(&d, "pbCancel");
        } else if (way == Escape) {
            // sendEvent delivers the key straight to the dialog, with no event loop or keyboard
            // focus needed; QDialog answers Escape with reject().
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(&d, &esc);
        } else {
            // QDialog turns the closing of a visible dialog into a rejection, which is one reason
            // the dialog is shown first.
            d.close();
        }
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), QDialog::Rejected);
        const FissionShell a = OptionsRecord->FissionShell0, b = OptionsRecord->FissionShell1;
        if (way == CancelButton) {
            // The fifth member is given as 0 although the shells were opened with widths of 0.63
            // and 0.97, so these checks bear on N, dU, C and cpol only.
            EXPECT_TRUE(a.Equal({83, -2.65, 0.7, 0.65, 0})) << a.N << " " << a.dU << " " << a.C << " " << a.cpol;
            EXPECT_TRUE(b.Equal({90, -3.8, 0.15, 0.55, 0})) << b.N << " " << b.dU << " " << b.C << " " << b.cpol;
        } else {
            // The first shell carries the cpol of 0.1 set behind the dialog's back; the second
            // keeps its 0.55, since the value set button leaves cpol alone.
            EXPECT_TRUE(a.Equal({82, -2.5, 1.4, 0.1, 0})) << a.N << " " << a.dU << " " << a.C << " " << a.cpol;
            EXPECT_TRUE(b.Equal({90, -5.5, 0.16, 0.55, 0})) << b.N << " " << b.dU << " " << b.C << " " << b.cpol;
        }
    }
}

TEST_F(PropertiesTest, HelpButtonsOpenTheirPages)
{
    // Created before the clicks so that the requested pages are recorded here.
    UrlRecorder urls;
    TFissionPropertiesDlg d(nullptr);
    Click(&d, "pbHelp");
    Click(&d, "pbHelp2");
    // Fatal, because the next lines index the list. The order of the entries is that of the
    // clicks.
    ASSERT_EQ(urls.opened.size(), 2);
    // Only the end of the address is compared, so the base location may differ; the page number
    // after the file name is part of the check.
    EXPECT_TRUE(urls.opened[0].endsWith("7_1/wavo++_7_1.pdf#page=26")) << urls.opened[0].toStdString();
    EXPECT_TRUE(urls.opened[1].endsWith("10_1/11_0_87_DeformationAtScission.pdf")) << urls.opened[1].toStdString();
}

// With a 238U beam: the plot shows the shells as typed (valid cells only),
// the dialog stays open, and Cancel still puts the opening shells back.
using PotentialPlotTest = FissionBeamTest;

// Shell edits reach the record as they are typed, so the plot can use them without OK, while the
// dialog still holds the opening shells for Cancel.
TEST_F(PotentialPlotTest, ShowsTheShellsAsTypedAndCancelStillRestores)
{
    OptionsChangedFlags[0] = 0;
    TFissionPropertiesDlg d(nullptr);
    d.show();
    d.findChild<QLineEdit *>("edit_PHYS_POSITION1")->setText("78");
    d.findChild<QLineEdit *>("edit_PHYS_STRENGTH1")->setText("-4.5");
    d.findChild<QLineEdit *>("edit_PHYS_CURVATURE2")->setText("0"); // refused: the stored 0.15 stays
    // Taken before the click, so that the new graph can be told from windows that were already
    // open.
    const QList<TGraph *> before = GraphWindows();
    d.findChild<QPushButton *>("pB_FISS_POTENTIAL_PLOT")->click();
    QPointer<TGraph> graph = NewGraphWindow(before);
    // Fatal, because the checks that follow read the graph's title and lines.
    ASSERT_FALSE(graph.isNull());
    EXPECT_TRUE(graph->windowTitle().startsWith("Potential energy at fission barrier for ")) << graph->windowTitle().toStdString();
    // 78 and -4.50 are the typed values and 0.70 is the untouched curvature. It is printed under
    // 2C just as stored in C, to two decimals.
    EXPECT_EQ(graph->infoLines[1],
              "shell #<b>1</b>: &nbsp;   N = 78;  &nbsp;    dU = -4.50 MeV;   &nbsp;    2C = 0.70 MeV");
    EXPECT_EQ(graph->infoLines[2],
              "shell #<b>2</b>: &nbsp;   N = 90;  &nbsp;    dU = -3.80 MeV;   &nbsp;    2C = 0.15 MeV");
    EXPECT_TRUE(d.isVisible());
    // Pressed while the graph is still open: having drawn the typed shells must not make them the
    // ones that Cancel goes back to.
    d.findChild<QPushButton *>("pbCancel")->click();
    EXPECT_EQ(OptionsRecord->FissionShell0.N, 83);
    EXPECT_EQ(OptionsRecord->FissionShell0.dU, -2.65);
    graph->close();
    // Deferred deletions are normally carried out by the event loop, which does not run here, so
    // they are delivered by hand; a graph waiting for its deletion would otherwise outlive the
    // test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
