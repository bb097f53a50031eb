// The projectile-fragmentation dialog: the coupling of the velocity model and
// the width method, what the live edits write and Cancel, Esc and the close
// button put back, what OK stores and tells the main window, the model values
// shown for the settings fragment (48Ca at 140 MeV/u on beryllium, AME2016
// masses) and the momentum characteristic file.
#include "app/gui_test_support.h"
#include "dialogs/main_window_recorder.h"
#include "support/ame2016_mass_fixture.h"
#include "support/box_answerer.h"
#include "support/file_size_limit.h"
#include "support/form_entries.h"

#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "dialogs/mechanisms/tfragmentation_dlg.h"
#include "files/global_state.h"
#include "files/option_file.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "optics/block_optic.h"
#include "reactions/prefragment_model.h"
#include "reactions/reaction_settings.h"
#include "widgets/list_windows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using gui_test::AnswerFileDialog;

// Both masses below subtract Z of these from the atomic mass; the binding energy of the electrons
// is left out.
constexpr double ElectronMass = 0.000548579909; // u (CODATA 2014)
// Ion masses of fully stripped 48Ca and 44S from the AME2016 atomic masses
// 47.952522904 u and 43.990118848 u (M. Wang et al., Chin. Phys. C 41 (2017) 030003).
const double Mb = 47.952522904 - 20 * ElectronMass;
// With 16 electrons this comes to 43.98134 u, against 47.94155 u for the beam, so the mass removed
// is 3.96021 u rather than exactly 4.
const double Mf = 43.990118848 - 16 * ElectronMass;
// Lorentz factor of the beam from its kinetic energy per unit mass: 1 + 140 / 931.494061 = 1.1503.
const double Gamma = 1 + 140 / 931.494061;

// Gives a test its own blocks, nuclei and options record in the globals that the dialog reads and
// writes live. The tests therefore check the globals as well as the widgets, and TearDown has to
// put back whatever a test or a dialog left in them. A global that a new test changes needs its
// own save and restore here.
class FragmentationDialogTest : public Ame2016MassesTest
{
protected:
    // The base set-up runs first and the base tear-down last, so the nuclei are created and
    // deleted while the mass fixture is in place.
    void SetUp() override
    {
        Ame2016MassesTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        savedWorkDir = WorkDir;
        savedResults = FitResultsFolder;
        // The trailing slash matters, because paths are built by plain concatenation, as on the
        // next line.
        WorkDir = dir.path() + "/";
        FitResultsFolder = WorkDir + "results";
        OptionsRecord = new OptionsRecordType();
        // The fixture keeps no list of the blocks it creates. TearDown deletes LastBlock until it
        // is null, which relies on a deleted block taking itself out of that chain.
        TargetBlock = new BLOCK_Cible("Target", 4, nullptr);
        StripperBlock = new BLOCK_Stripper("Stripper", 6, nullptr);
        Projectile = new Cproj(20, 28, 20, 140, 1, 1);
        SettingFragment = new Creglage(16, 28, 16);
        // Z 50 and N 70 lie far from both the beam and the fragment, so a test can tell whether
        // the dialog has overwritten this nucleus.
        CurrentFragment = new Creglage(50, 70, 50);
        CreatePrefragmentModels();
        // The model names become "0 - model", "1 - model" and so on, one distinct text per index
        // whatever the names were before; the old ones go back in TearDown.
        for (int i = 0; i < FragmentationModelCount; ++i) {
            savedNames[i] = FragmentationModelNames[i];
            FragmentationModelNames[i] = QString("%1 - model").arg(i);
        }
        // Saved by position: this order must match the pointer array in TearDown entry by entry,
        // or a value returns to the wrong variable. A further value has to be added at the same
        // place in both lists.
        savedValues = {V0,          ShiftVV0,  BindingEnergyVV0, Sigma0,
                       SigmaM,      SigmaD,    SigmaConvol,      ExcitationOptions.G_Surface,
                       EPAX_p_Norm, EPAX_p_Un, EPAX_p_Up0,       EPAX_p_Up1,
                       EPAX_p_Up2};
        savedExceed = VelocityExceed;
        savedH = EPAX_p_H;
        // Cleared because the OK test compares the whole first word of flags, not a single bit.
        OptionsChangedFlags[0] = OptionsChangedFlags[1] = 0;
        // Both width corrections start off, so that one click on a correction box switches it on.
        OptionsRecord->sigma_corr[0] = OptionsRecord->sigma_corr[1] = 0;
        window = std::make_unique<MainWindowRecorder>();
    }
    // Undoes SetUp roughly in reverse. The deleted globals are also set to null, so that code
    // running between two tests finds no dangling pointer.
    void TearDown() override
    {
        window.reset();
        // A viewer opened by the characteristic file is a top-level window and outlives the dialog
        // of the test. topLevelWidgets returns its list by value, so closing windows does not
        // disturb the loop.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TListWinFile *>(w)) w->close();
        double *values[] = {&V0,          &ShiftVV0,  &BindingEnergyVV0, &Sigma0,
                            &SigmaM,      &SigmaD,    &SigmaConvol,      &ExcitationOptions.G_Surface,
                            &EPAX_p_Norm, &EPAX_p_Un, &EPAX_p_Up0,       &EPAX_p_Up1,
                            &EPAX_p_Up2};
        // Bounded by the saved list, so the pointer array must not be shorter than the list in
        // SetUp.
        for (size_t i = 0; i < savedValues.size(); ++i) *values[i] = savedValues[i];
        VelocityExceed = savedExceed;
        EPAX_p_H = savedH;
        // Not among the saved values: the beam test sets it to 50 mrad, and the fixture returns it
        // to 0.
        BeamAxisOffset[1] = 0;
        for (int i = 0; i < FragmentationModelCount; ++i) FragmentationModelNames[i] = savedNames[i];
        ReleasePrefragmentModels();
        delete CurrentFragment;
        CurrentFragment = nullptr;
        delete SettingFragment;
        SettingFragment = nullptr;
        delete Projectile;
        Projectile = nullptr;
        while (LastBlock) delete LastBlock;
        delete OptionsRecord;
        OptionsRecord = nullptr;
        OptionsChangedFlags[0] = OptionsChangedFlags[1] = 0;
        WorkDir = savedWorkDir;
        FitResultsFolder = savedResults;
        Ame2016MassesTest::TearDown();
    }

    // Uses EXPECT because the ASSERT macros need a function returning void. The message names the
    // missing widget, which matters because the helpers below dereference the result without a
    // check.
    template <class W> static W *Child(QWidget *d, const QString &name)
    {
        W *w = d->findChild<W *>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    static QString Text(QWidget *d, const char *label) { return Child<QLabel>(d, label)->text(); }
    static QLineEdit *Edit(QWidget *d, const char *name) { return Child<QLineEdit>(d, name); }
    // Looking up the base class QAbstractButton lets one helper serve radio buttons, check boxes
    // and push buttons. click() does nothing on a disabled button, so a test that clicks one sees
    // no change in the options.
    static void Click(QWidget *d, const char *name) { Child<QAbstractButton>(d, name)->click(); }
    // Every label of the dialog with its text.
    static QStringList Labels(QWidget *d)
    {
        // Holding the object name beside the text makes a failed comparison of two snapshots show
        // which label changed.
        QStringList all;
        for (QLabel *l : d->findChildren<QLabel *>()) all << l->objectName() + "=" + l->text();
        return all;
    }
    // Must run before the dialog is constructed when a test needs a given starting state. The
    // numbers are the indexes of VelocityRadios and WidthRadios below; 3 means convolution in
    // both.
    void Options(int velocity, int width)
    {
        OptionsRecord->VelocityMethod = velocity;
        OptionsRecord->MomentumMethod = width;
    }

    // Removed together with the fixture object, which happens after TearDown has pointed WorkDir
    // away from it.
    QTemporaryDir dir;
    std::unique_ptr<MainWindowRecorder> window;
    QString savedWorkDir, savedResults, savedNames[FragmentationModelCount];
    std::vector<double> savedValues;
    int savedExceed = 1, savedH = 1;
};

// The position in the array is the value of VelocityMethod that the radio stands for, so the order
// must not be changed. The names keep the spelling of the form, since findChild needs an exact
// match.
const char *const VelocityRadios[6] = {"rB_MECHANISM_RB_CONSANT", "rB_MECHANISM_RB_BORREL",
                                       "rB_MECHANISM_RB_TENSION", "rB_MECHANISM_RB_CONVOLUTION",
                                       "rB_MECHANISM_RB_TWOBODY", "rB_MECHANISM_RB_VMORRISSEY"};
// Indexed by MomentumMethod in the same way: 0 Goldhaber, 1 Morrissey, 2 Friedman, 3 convolution.
const char *const WidthRadios[4] = {"rB_MC_RB_GOLD", "rB_MC_RB_MOR", "rB_MC_RB_FRI", "rB_MC_RB_CON"};

} // namespace

// The asymmetry group row by row: the caption and Help, then the formula and
// its edit; Tab runs through the controls in the order of the form's rows.
TEST_F(FragmentationDialogTest, AsymmetryRowsAndTheTabOrder)
{
    TFragmentationDlg d(nullptr);
    auto *group = Child<QGroupBox>(&d, "groupBox");
    // The cast gives null for any other kind of layout, hence the assertion before the grid is
    // used.
    auto *grid = qobject_cast<QGridLayout *>(group->layout());
    ASSERT_NE(grid, nullptr);
    // Each pair is the expected row and column, both counted from 0.
    const std::pair<const char *, std::pair<int, int>> places[] = {{"label_MOM_ASYM_STAT", {0, 0}},
                                                                   {"pB_MOM_ASYM_HELP", {0, 1}},
                                                                   {"label_MOM_ASYM_BMP_REF", {1, 0}},
                                                                   {"edit_MOM_ASYM_EDIT", {1, 1}}};
    for (const auto &[name, place] : places) {
        const int index = grid->indexOf(Child<QWidget>(&d, name));
        // indexOf gives -1 for a widget that is not directly in this grid. The assertion stops
        // there, because getItemPosition would then leave row and column without a value.
        ASSERT_GE(index, 0) << name;
        int row, column, rows, columns;
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        EXPECT_EQ(std::make_pair(row, column), place) << name;
    }
    // The expected order, first to last. The coefficients run N, UP1, UP2, UN, UP3 here, because
    // the chain follows the form; the cross-section test lists the same edits in another order, to
    // match its texts.
    const char *const tabOrder[] = {
        "rB_MECHANISM_RB_CONSANT", "edit_MECHANISM_V", "rB_MECHANISM_RB_BORREL", "rB_MECHANISM_RB_TENSION",
        "rB_MECHANISM_RB_CONVOLUTION", "rB_MECHANISM_RB_TWOBODY", "rB_MECHANISM_RB_VMORRISSEY",
        "cB_MECHANISM_CB_EXCEED", "cB_MECHANISM_CB_SYMETRIC", "cB_MECHANISM_CB_PFAFF", "cB_PF_CHECK_EXCLUDE_PFAFF",
        "edit_MECHANISM_VELOCITY_SHIFT", "edit_MECHANISM_BINDING_ENERGY", "edit_MOM_G", "cB_MOM_CB_APF",
        "pB_MECHANISM_SETTINGS_CONVOLUT", "pB_MECHANISM_OUTPUT_BROWSE", "edit_MOM_MORRISSEY_K",
        "edit_MOM_MORRISSEY_K_HALF", "rB_MC_RB_GOLD", "edit_MECHANISM_S0", "rB_MC_RB_MOR", "edit_MECHANISM_SM",
        "rB_MC_RB_FRI", "pB_MECHANISM_SETTINGS_FRIEDMAN", "rB_MC_RB_CON", "pB_MECHANISM_SETTINGS_CONVOLUT2",
        "edit_MECHANISM_SC", "pB_MOM_ASYM_HELP", "edit_MOM_ASYM_EDIT", "edit_MECHANISM_SD",
        "cB_MECHANISM_CB_CORRECT_S0_A", "cB_MECHANISM_CB_CORRECT_S0_B", "pB_FRAGMENTATION_PREFRAGMEMT",
        "pB_MECHANISM_EVAP_EX", "cmb_OPT_CS_CALCULATION", "cB_MC_CHECKBOX_FAST", "edit_FRAG_EDIT_N",
        "edit_FRAG_EDIT_UP1", "edit_FRAG_EDIT_UP2", "edit_FRAG_EDIT_UN", "edit_FRAG_EDIT_UP3",
        "cB_FRAG_CHECK_H_CORRECT"};
    CheckTabOrder(d, tabOrder);
}

// ---------------------------------------------------------------------------
// Coupling of the velocity model and the width method
// ---------------------------------------------------------------------------

TEST_F(FragmentationDialogTest, OpeningAsAProjectMayHoldItShowsNoNoticeAndOkCouplesBoth)
{
    // A pair the radios cannot produce: convolution for the velocity, Goldhaber for the width. It
    // can still come from stored options, and the dialog must open on it without touching it.
    Options(3, 0);
    // Created before the dialog, so that a notice raised by the constructor would be recorded too.
    BoxAnswers boxes;
    TFragmentationDlg d(nullptr);
    // Lets posted events run, so that a notice put off until after the constructor would also be
    // caught.
    QApplication::processEvents();
    EXPECT_TRUE(boxes.seen.isEmpty());
    EXPECT_EQ(OptionsRecord->VelocityMethod, 3);
    EXPECT_EQ(OptionsRecord->MomentumMethod, 0);
    // It is OK that couples the pair here, from (3, 0) to (3, 3), and it says so in one notice. A
    // recorded box reads as title, a bar, then the text.
    d.CmOk();
    EXPECT_EQ(boxes.seen,
              QStringList({"\"WAVO++\" -  Attention!|Velocity and Momentum width are calculated both from "
                           "the convolution mechanism!"}));
    EXPECT_EQ(OptionsRecord->VelocityMethod, 3);
    EXPECT_EQ(OptionsRecord->MomentumMethod, 3);
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST_F(FragmentationDialogTest, TwoBodyWhileConvolutionGoesBackToGoldhaber)
{
    // Starts from a coupled pair. Moving the velocity away from convolution has to take the width
    // with it, here from (3, 3) to (4, 0).
    Options(3, 3);
    TFragmentationDlg d(nullptr);
    BoxAnswers boxes;
    Click(&d, "rB_MECHANISM_RB_TWOBODY");
    ASSERT_EQ(boxes.seen.size(), 1);
    EXPECT_EQ(boxes.seen[0],
              "\"WAVO++\" -  Attention!|Momentum width calculation has been changed\n to the [1] - "
              "\"Goldhaber\" method!");
    // The click has written both options at once, before any OK. The "[1]" of the notice counts
    // from one, while the stored width method is 0.
    EXPECT_EQ(OptionsRecord->VelocityMethod, 4);
    EXPECT_EQ(OptionsRecord->MomentumMethod, 0);
    EXPECT_TRUE(Child<QRadioButton>(&d, "rB_MC_RB_GOLD")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(&d, "cB_MECHANISM_CB_EXCEED")->isEnabled());
}

TEST_F(FragmentationDialogTest, FriedmanWhileConvolutionGoesToMorrisseyVelocity)
{
    // The mirror case: the width leaves convolution, so the velocity must follow, from (3, 3) to
    // (5, 2).
    Options(3, 3);
    TFragmentationDlg d(nullptr);
    BoxAnswers boxes;
    Click(&d, "rB_MC_RB_FRI");
    ASSERT_EQ(boxes.seen.size(), 1);
    EXPECT_TRUE(boxes.seen[0].contains("[E]")) << boxes.seen[0].toStdString();
    EXPECT_EQ(OptionsRecord->VelocityMethod, 5);
    EXPECT_EQ(OptionsRecord->MomentumMethod, 2);
    EXPECT_TRUE(Child<QRadioButton>(&d, "rB_MECHANISM_RB_VMORRISSEY")->isChecked());
    // With the Friedman width the two Goldhaber corrections have nothing to act on, so their boxes
    // are disabled.
    EXPECT_FALSE(Child<QCheckBox>(&d, "cB_MECHANISM_CB_CORRECT_S0_A")->isEnabled());
    EXPECT_FALSE(Child<QCheckBox>(&d, "cB_MECHANISM_CB_CORRECT_S0_B")->isEnabled());
}

TEST_F(FragmentationDialogTest, VelocityIsConvolutionExactlyWhenTheWidthIs)
{
    // Starts outside the convolution, so the first click, on VelocityRadios[3], has to bring the
    // width to 3 as well, and the second, on WidthRadios[1], has to take the velocity away from 3.
    // The click before the last selects the velocity convolution while it is already in force and
    // must leave the pair coupled.
    Options(1, 0);
    TFragmentationDlg d(nullptr);
    BoxAnswers boxes;
    // A walk through every radio of both groups, in an order that crosses
    // into and out of the convolution from either side.
    const char *clicks[] = {VelocityRadios[3], WidthRadios[1],    VelocityRadios[0], WidthRadios[3],
                            VelocityRadios[5], WidthRadios[2],    VelocityRadios[3], VelocityRadios[4],
                            WidthRadios[3],    WidthRadios[0],    VelocityRadios[2], VelocityRadios[1],
                            WidthRadios[3],    VelocityRadios[3], WidthRadios[1]};
    for (const char *name : clicks) {
        Click(&d, name);
        // Compares two truth values, so it fails when just one of the options is 3, whichever it
        // is.
        EXPECT_EQ(OptionsRecord->VelocityMethod == 3, OptionsRecord->MomentumMethod == 3) << name;
        // The checked radios are the options.
        EXPECT_TRUE(Child<QRadioButton>(&d, VelocityRadios[OptionsRecord->VelocityMethod])->isChecked())
            << name;
        EXPECT_TRUE(Child<QRadioButton>(&d, WidthRadios[OptionsRecord->MomentumMethod])->isChecked()) << name;
    }
    // The number of notices is left open; it matters here only that a coupled change does not pass
    // silently.
    EXPECT_FALSE(boxes.seen.isEmpty());
}

// ---------------------------------------------------------------------------
// Live edits, Cancel and its mends
// ---------------------------------------------------------------------------

TEST_F(FragmentationDialogTest, AsymmetryOutOfRangeWarnsAndCancelRestoresItExactly)
{
    // The option has more digits than the edit shows: 12.345678 appears as 12.3457. If Cancel read
    // the text back, it would lose digits, and the exact comparison at the end would fail.
    Options(1, 0);
    OptionsRecord->Asymmetry = 12.345678;
    TFragmentationDlg d(nullptr);
    EXPECT_EQ(Edit(&d, "edit_MOM_ASYM_EDIT")->text(), "12.3457");
    BoxAnswers boxes;
    // setText emits textChanged as typing does, so the live check runs at once.
    Edit(&d, "edit_MOM_ASYM_EDIT")->setText("150");
    EXPECT_EQ(boxes.seen, QStringList({"Wrong value!|Asymmetry coefficient range is -100% ... +100%"}));
    // While the edit holds a value out of range, the option is 0 and the typed text stays in place
    // to be corrected. The other cells behave differently: they keep their last good value, as the
    // next test shows.
    EXPECT_EQ(OptionsRecord->Asymmetry, 0);
    EXPECT_EQ(Edit(&d, "edit_MOM_ASYM_EDIT")->text(), "150");
    // OK does not take an edit that holds no value of its range.
    d.CmOk();
    // OK adds a notice of its own to the one given while typing, and the dialog does not end as
    // accepted.
    EXPECT_EQ(boxes.seen.size(), 2);
    EXPECT_TRUE(boxes.seen[1].contains("Asymmetry coefficient")) << boxes.seen[1].toStdString();
    EXPECT_NE(d.result(), QDialog::Accepted);
    // Brings back the number held when the dialog opened, not the 0 that the refused text had put
    // in its place. The main window hears nothing.
    d.CmCancel();
    EXPECT_EQ(OptionsRecord->Asymmetry, 12.345678);
    EXPECT_TRUE(window->calls.isEmpty());
}

// An emptied or out-of-range cell leaves the value in force while typed and
// OK names it and stays open (a value read as 0 would be taken unnoticed).
TEST_F(FragmentationDialogTest, AnEmptiedOrOutOfRangeCellKeepsItsValueAndOkNamesIt)
{
    Options(1, 0);
    // Known starting values, to be found unchanged after the refused texts; the fixture restores
    // the former ones.
    Sigma0 = 90;
    EPAX_p_Un = 1.65;
    TFragmentationDlg d(nullptr);
    BoxAnswers boxes;
    Edit(&d, "edit_MECHANISM_S0")->setText("");
    // The empty text did not reach the variable: Sigma0 is still 90, not 0.
    EXPECT_EQ(Sigma0, 90);
    d.CmOk();
    ASSERT_EQ(boxes.seen.size(), 1);
    EXPECT_EQ(boxes.seen[0], "\"WAVO++\" -  Attention!|Sigma0 (Goldhaber): \"\" is not a number from 0 to 1000!");
    EXPECT_NE(d.result(), QDialog::Accepted);
    // The first cell is made valid again, so that the next OK can object to nothing but Un.
    Edit(&d, "edit_MECHANISM_S0")->setText("90");
    Edit(&d, "edit_FRAG_EDIT_UN")->setText("1500");
    d.CmOk();
    ASSERT_EQ(boxes.seen.size(), 2);
    // One more box, not two, shows that the mended Sigma0 is no longer named. The range at the end
    // of the text is left out of the comparison.
    EXPECT_TRUE(boxes.seen[1].startsWith("\"WAVO++\" -  Attention!|Un: \"1500\"")) << boxes.seen[1].toStdString();
    EXPECT_EQ(EPAX_p_Un, 1.65);
    EXPECT_TRUE(window->calls.isEmpty());
    d.CmCancel();
}

TEST_F(FragmentationDialogTest, EscAndTheCloseButtonLeaveEveryLiveEditInForce)
{
    // The second pass runs on what the first left behind, so each pass sets its starting options
    // again.
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way == 0 ? "Esc" : "close button");
        Options(1, 0);
        OptionsRecord->Asymmetry = 2.5;
        Sigma0 = 90;
        TFragmentationDlg d(nullptr);
        // The dialog must really be shown here; otherwise the later check that it is no longer
        // visible would hold without any closing.
        d.show();
        BoxAnswers boxes;
        Click(&d, "rB_MECHANISM_RB_VMORRISSEY");
        Edit(&d, "edit_MOM_ASYM_EDIT")->setText("-40");
        Edit(&d, "edit_MECHANISM_S0")->setText("95.5");
        Click(&d, "cB_MECHANISM_CB_CORRECT_S0_B");
        // These four checks show that the edits are already in the globals before the dialog
        // closes, so what follows tests keeping, not storing.
        EXPECT_EQ(OptionsRecord->VelocityMethod, 5);
        EXPECT_EQ(OptionsRecord->Asymmetry, -40);
        EXPECT_EQ(Sigma0, 95.5);
        EXPECT_EQ(OptionsRecord->sigma_corr[1], 1);
        if (way == 0)
            QTest::keyClick(&d, Qt::Key_Escape);
        else
            d.close();
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), QDialog::Rejected);
        // Only Cancel restores: the edits stay and nobody is told.
        EXPECT_EQ(OptionsRecord->VelocityMethod, 5);
        // The values before the edits were 2.5 and 90, so a restore on closing would show at once.
        EXPECT_EQ(OptionsRecord->Asymmetry, -40);
        EXPECT_EQ(Sigma0, 95.5);
        EXPECT_EQ(OptionsRecord->sigma_corr[1], 1);
        EXPECT_TRUE(window->calls.isEmpty());
        // Options() does not touch this flag. Left at 1, it would make the click of the second
        // pass switch the correction off instead of on.
        OptionsRecord->sigma_corr[1] = 0;
    }
}

TEST_F(FragmentationDialogTest, VelocityAndShiftEditsRefreshNoValue)
{
    // The constant velocity model, whose result is V0 itself, so that a refresh after the edit of
    // V0 would be easy to see.
    Options(0, 0);
    TFragmentationDlg d(nullptr);
    const QStringList before = Labels(&d);
    Edit(&d, "edit_MECHANISM_V")->setText("0.95");
    Edit(&d, "edit_MECHANISM_VELOCITY_SHIFT")->setText("0.01");
    EXPECT_EQ(V0, 0.95);
    EXPECT_EQ(ShiftVV0, 0.01);
    // Both numbers are already in the globals, yet no label of the dialog has changed its text.
    EXPECT_EQ(Labels(&d), before);
    // Another control refreshes them: the constant model now gives 0.95.
    Click(&d, "cB_MECHANISM_CB_SYMETRIC");
    // This is the V0 typed above; the shift of 0.01 is also in force at this point and does not
    // enter the value shown.
    EXPECT_EQ(Text(&d, "label_MOM_VV0_TERMINAL"), "0.95");
    d.CmCancel();
    // The shift goes back to what it was when the dialog opened, which this test takes to be 0.
    EXPECT_EQ(ShiftVV0, 0);
}

// ---------------------------------------------------------------------------
// OK
// ---------------------------------------------------------------------------

TEST_F(FragmentationDialogTest, CrossSectionItemThreeOpensTheCoefficients)
{
    Options(1, 0);
    // The option and the index of the combo box are the same number, counted from 0, so "item
    // three" is the fourth entry.
    OptionsRecord->CrossSection = 2;
    TFragmentationDlg d(nullptr);
    auto *combo = Child<QComboBox>(&d, "cmb_OPT_CS_CALCULATION");
    EXPECT_EQ(combo->count(), FragmentationModelCount);
    EXPECT_EQ(combo->currentIndex(), 2);
    // Same order as the texts below. The edits UP1, UP2 and UP3 belong to EPAX_p_Up0, EPAX_p_Up1
    // and EPAX_p_Up2: their numbers differ by one.
    const char *edits[5] = {"edit_FRAG_EDIT_N", "edit_FRAG_EDIT_UN", "edit_FRAG_EDIT_UP1",
                            "edit_FRAG_EDIT_UP2", "edit_FRAG_EDIT_UP3"};
    for (int item = 0; item < FragmentationModelCount; ++item) {
        // Starting at item 0 while the combo stands at 2 makes each step a real change;
        // setCurrentIndex emits no change signal for the index already selected.
        combo->setCurrentIndex(item);
        for (const char *e : edits) EXPECT_EQ(Edit(&d, e)->isReadOnly(), item != 3) << item << e;
        EXPECT_EQ(Child<QCheckBox>(&d, "cB_FRAG_CHECK_H_CORRECT")->isEnabled(), item == 3) << item;
    }
    // Read-only, yet OK stores what they hold.
    combo->setCurrentIndex(4);
    const char *texts[5] = {"1.2", "1.7", "1.8", "0.005", "-2e-05"};
    // A read-only edit refuses the keyboard but still takes setText, so the test can fill the
    // cells with item 4 selected.
    for (int i = 0; i < 5; ++i) Edit(&d, edits[i])->setText(texts[i]);
    Child<QCheckBox>(&d, "cB_MC_CHECKBOX_FAST")->setChecked(true);
    d.CmOk();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(OptionsRecord->CrossSection, 4);
    EXPECT_EQ(OptionsRecord->AA_fast, 1);
    // Exact comparison is possible because the text and the literal are the same decimal number
    // and convert to the same double.
    EXPECT_EQ(EPAX_p_Norm, 1.2);
    EXPECT_EQ(EPAX_p_Un, 1.7);
    EXPECT_EQ(EPAX_p_Up0, 1.8);
    EXPECT_EQ(EPAX_p_Up1, 0.005);
    EXPECT_EQ(EPAX_p_Up2, -2e-05);
}

TEST_F(FragmentationDialogTest, OkTellsTheMainWindowAndMarksTheDefaultOnlyWhenAsked)
{
    // Two full runs of the dialog; the flags and the recorded calls are cleared in each, or the
    // second would also count the first.
    for (bool makeDefault : {false, true}) {
        Options(1, 0);
        OptionsChangedFlags[0] = 0;
        window->calls.clear();
        TFragmentationDlg d(nullptr);
        Child<QCheckBox>(&d, "cbDefault")->setChecked(makeDefault);
        d.CmOk();
        // The order counts as well: the set-up is redrawn before the calculation is cleared.
        EXPECT_EQ(window->calls, QStringList({"RedrawSetup", "ClearCalculation"}));
        // Compares the whole word: 128 when the default was asked for, otherwise 0, with no other
        // bit set.
        EXPECT_EQ(OptionsChangedFlags[0], makeDefault ? 1u << 7 : 0u);
    }
}

// ---------------------------------------------------------------------------
// The model values
// ---------------------------------------------------------------------------

TEST_F(FragmentationDialogTest, ModelValuesOfTheHandCase)
{
    // Borrel velocity and Goldhaber width with no correction, so the values in use can be worked
    // out from the two ion masses alone.
    Options(1, 0);
    OptionsRecord->Asymmetry = 0;
    TFragmentationDlg d(nullptr);
    // Goldhaber: 90 sqrt(44 (Mb - Mf) / (Mb - 1)) (A. S. Goldhaber, Phys. Lett. B 53 (1974) 306).
    const double goldhaber = 90 * std::sqrt(44 * (Mb - Mf) / (Mb - 1));
    // By hand: 44 x 3.96021 / 46.94155 = 3.7120, its root is 1.9267, and 90 times that gives
    // 173.4.
    EXPECT_EQ(Text(&d, "label_MECHANISM_STAT_S0"), QString::asprintf("%.1f", goldhaber));
    EXPECT_EQ(Text(&d, "label_MS_TERMINAL_MOM"), QString::asprintf("%.1f", goldhaber));
    // The value in use times the Lorentz factor: 173.4 x 1.1503 = 199.5, shown as "199.5*".
    EXPECT_EQ(Text(&d, "label_MS_TERMINAL_MOM_GAMMA"), numberZero(Gamma * goldhaber, 'f', 1) + "*");
    // Van Bibber: sqrt(sigma_par^2 + 200^2 (Mf/Mb)(Mf - 1)/(Mb - 1)) (Phys. Rev. Lett. 43 (1979) 840).
    EXPECT_EQ(
        Text(&d, "label_MECHANISM_STAT_SD"),
        numberZero(std::sqrt(goldhaber * goldhaber + 200.0 * 200 * Mf / Mb * (Mf - 1) / (Mb - 1)), 'f', 1));
    // The centre of mass of 48Ca on 9Be (9.012183 u).
    EXPECT_EQ(Text(&d, "label_MECHANISM_STAT_VCM"), QString::number(Mb / (Mb + 9.012183), 'f', 3));
    EXPECT_EQ(Text(&d, "label_MECHANISM_ANGLE"), "0.0");
    // With the asymmetry 0 the peak is the mean.
    EXPECT_EQ(Text(&d, "label_MOM_VV0_TERMINAL_PEAK"), Text(&d, "label_MOM_VV0_TERMINAL"));
    // A label with nothing to show holds one space, not an empty text, so a comparison with ""
    // would fail. It is blank here because both corrections are off.
    EXPECT_EQ(Text(&d, "label_MECHANISM_STAT_S0_CORRECTB"), " ");
}

TEST_F(FragmentationDialogTest, TheBeamAsSettingsFragment)
{
    Options(1, 0);
    // With fragment and beam the same nucleus the removed mass is 0, and the Goldhaber root
    // vanishes with it. The beam flag is set on its own, since the nucleus alone does not carry
    // it.
    SettingFragment->SetNucleus(Celement(20, 28));
    SettingFragment->SetBeamFlag(true);
    BeamAxisOffset[1] = 0;
    {
        TFragmentationDlg d(nullptr);
        for (const char *l : {"label_MECHANISM_STAT_S0", "label_MECHANISM_STAT_SM", "label_MECHANISM_STAT_SF",
                              "label_MECHANISM_STAT_SC"})
            EXPECT_EQ(Text(&d, l), "0.0") << l;
        EXPECT_EQ(Text(&d, "label_MS_TERMINAL_MOM"), "0.0");
        // Two ways of writing zero: the labels of fixed format keep "0.0", while those that drop
        // trailing zeros give "0".
        EXPECT_EQ(Text(&d, "label_MS_TERMINAL_MOM_GAMMA"), "0*");
        EXPECT_EQ(Text(&d, "label_MECHANISM_STAT_SD"), "0");
        // Elastic scattering forwards keeps the beam's velocity.
        EXPECT_EQ(Text(&d, "label_MECHANISM_STAT_VTWOBODY"), "1.000");
    }
    // Changed between two dialogs, because the angle is read when a dialog opens: 0.050 x 180 / pi
    // = 2.865, shown as 2.9.
    BeamAxisOffset[1] = 50; // mrad = 2.86 degrees
    TFragmentationDlg d(nullptr);
    EXPECT_EQ(Text(&d, "label_MECHANISM_ANGLE"), "2.9");
}

TEST_F(FragmentationDialogTest, PrefragmentLabelAndCurrentFragment)
{
    Options(2, 0);
    // Switched off first: opening the dialog must then leave the label blank and the current
    // fragment at the Z 50, N 70 of the fixture.
    OptionsRecord->RamiPrefragment = 0;
    {
        TFragmentationDlg d(nullptr);
        EXPECT_EQ(Text(&d, "label_MOM_PREFRAGMENT"), " ");
        EXPECT_EQ(CurrentFragment->Z, 50);
        EXPECT_EQ(CurrentFragment->N, 70);
    }
    // Switched on: the prefragment found stays in the current fragment.
    TFragmentationDlg d(nullptr);
    // One click switches the option on and recalculates at once, without OK.
    Click(&d, "cB_MOM_CB_APF");
    EXPECT_EQ(OptionsRecord->RamiPrefragment, 1);
    EXPECT_NE(Text(&d, "label_MOM_PREFRAGMENT"), " ");
    // A nucleus between the fragment and the beam.
    EXPECT_GE(CurrentFragment->Z, 16);
    EXPECT_LE(CurrentFragment->Z, 20);
    // The mass is bounded like the charge: not below the 44 of the fragment, not above the 48 of
    // the beam.
    EXPECT_GE(CurrentFragment->A, 44);
    EXPECT_LE(CurrentFragment->A, 48);
}

TEST_F(FragmentationDialogTest, CorrectedWidthAndTheConvolutionWidth)
{
    Options(1, 0);
    TFragmentationDlg d(nullptr);
    // Stays alive to the end of the test, so that a notice about the coupling finds an answer and
    // does not wait for a user.
    BoxAnswers boxes;
    // A correction on: the corrected reduced width 2/3 Mb + 90 - 20.
    Click(&d, "cB_MECHANISM_CB_CORRECT_S0_B");
    // With Mb = 47.94155 this is 31.961 + 70 = 101.961, shown as "102.0". The 90 is the Sigma0 in
    // force, which the test does not set itself.
    EXPECT_EQ(Text(&d, "label_MECHANISM_STAT_S0_CORRECTB"), QString::asprintf("%.1f", 2.0 / 3 * Mb + 70));
    // Friedman: blank.
    Click(&d, "rB_MC_RB_FRI");
    EXPECT_EQ(Text(&d, "label_MECHANISM_STAT_S0_CORRECTB"), " ");
    // Convolution: its label without the Lorentz factor, the value in use with it.
    Click(&d, "rB_MC_RB_CON");
    EXPECT_EQ(OptionsRecord->MomentumMethod, 3);
    const double shown = Text(&d, "label_MECHANISM_STAT_SC").toDouble();
    QString inUse = Text(&d, "label_MS_TERMINAL_MOM_GAMMA");
    ASSERT_TRUE(inUse.endsWith("*"));
    inUse.chop(1);
    // Both numbers were rounded for display before the product is formed, so they can agree only
    // within a tolerance.
    EXPECT_NEAR(inUse.toDouble(), shown * Gamma, 0.1);
    EXPECT_EQ(Text(&d, "label_MS_TERMINAL_MOM"), Text(&d, "label_MECHANISM_STAT_SC"));
}

// ---------------------------------------------------------------------------
// The momentum characteristic file
// ---------------------------------------------------------------------------

namespace {

// A file that cannot be opened gives an empty list, which the callers catch by asserting the
// number of lines. The whole text is handed out on request, for checks that the split would hide.
QStringList WrittenLines(const QString &path, QString *all = nullptr)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QString text = QString::fromUtf8(f.readAll());
    if (all) *all = text;
    return text.split('\n');
}

} // namespace

TEST_F(FragmentationDialogTest, CharacteristicFileParsedBack)
{
    Options(1, 0);
    // Set to a known mode, because the file has rows for several convolution modes; the option
    // must still be 1 after writing.
    OptionsRecord->ConvolutionMethod = 1;
    TFragmentationDlg d(nullptr);
    const QString path = dir.path() + "/s44.velocity";
    {
        // The answer has to exist before the call, since the file dialog opens inside
        // CmGenerateFile; the braces end its life straight afterwards.
        auto answer = AnswerFileDialog(path);
        d.CmGenerateFile();
    }
    EXPECT_EQ(OptionsRecord->ConvolutionMethod, 1);
    QString text;
    QStringList lines = WrittenLines(path, &text);
    // Title, blank line, column names, blank line and six rows. A line break after the last row
    // would add an eleventh, empty entry.
    ASSERT_EQ(lines.size(), 10) << text.toStdString();
    EXPECT_FALSE(text.endsWith('\n'));
    EXPECT_TRUE(lines[0].startsWith(QString::fromLatin1(Projectile->GetName(0)) + "(140.0 MeV/u) + "));
    EXPECT_FALSE(lines[0].endsWith("[beam]"));
    EXPECT_TRUE(lines[1].isEmpty());
    EXPECT_EQ(
        lines[2],
        "Velocity\tMom.width\t vv0_mean\tvv0_peak\tsigma\tsigma_g\tsigmaL_g\tsigmaR_g\tAsymmetry\tSepEnergy");
    EXPECT_TRUE(lines[3].isEmpty());
    // First column of the six rows, which start at index 4: three velocity models, then the
    // convolution three times.
    const char *first[6] = {"Borrel", "Morrissey", "Rami", "Convol", "Convol", "Convol"};
    for (int i = 0; i < 6; ++i) {
        const QStringList f = lines[4 + i].split('\t');
        EXPECT_EQ(f[0], first[i]);
        // The convolution rows have one field more, the separation energy that closes the line of
        // column names.
        EXPECT_EQ(f.size(), i < 3 ? 9 : 10) << i;
        if (i < 3) { // alpha = 0: both sides are sigma_g, the peak is the mean
            EXPECT_EQ(f[5], f[6]);
            EXPECT_EQ(f[5], f[7]);
            // The mean is written with padding around it and the peak without, hence the trimming
            // on one side.
            EXPECT_EQ(f[2].trimmed(), f[3]);
        }
    }
    // The Goldhaber width of row 5.
    EXPECT_EQ(lines[4].split('\t')[4], QString::asprintf("%.2f", 90 * std::sqrt(44 * (Mb - Mf) / (Mb - 1))));
    EXPECT_EQ(lines[5].split('\t')[1], "Morrissey");

    // alpha = 10: the left side 1.1 sigma_g.
    OptionsRecord->Asymmetry = 10;
    const QString second = dir.path() + "/s44_asymmetric.velocity";
    {
        auto answer = AnswerFileDialog(second);
        d.CmGenerateFile();
    }
    lines = WrittenLines(second);
    ASSERT_EQ(lines.size(), 10);
    for (int i = 4; i < 7; ++i) {
        const QStringList f = lines[i].split('\t');
        // The tolerance follows from the two decimals of the file: 0.005 for the left side plus
        // 1.1 x 0.005 for the product is 0.0105, just below 0.011.
        EXPECT_NEAR(f[6].toDouble(), 1.1 * f[5].toDouble(), 0.011) << i;
        EXPECT_EQ(f[8], "10.00");
    }
}

// The -77700 of a convolution mode without widths is written by the
// engine's rows (tests/reactions): no settings reach exactly zero widths.
TEST_F(FragmentationDialogTest, CharacteristicFileOfTheBeam)
{
    Options(1, 0);
    SettingFragment->SetNucleus(Celement(20, 28));
    SettingFragment->SetBeamFlag(true);
    TFragmentationDlg d(nullptr);
    const QString path = dir.path() + "/beam.velocity";
    {
        auto answer = AnswerFileDialog(path);
        d.CmGenerateFile();
    }
    const QStringList lines = WrittenLines(path);
    ASSERT_EQ(lines.size(), 10);
    EXPECT_TRUE(lines[0].endsWith("[beam]")) << lines[0].toStdString();
    // The three rows outside the convolution: for the beam itself all four width columns, sigma to
    // sigmaR_g, are zero.
    for (int i = 4; i < 7; ++i) {
        const QStringList f = lines[i].split('\t');
        for (int k = 4; k < 8; ++k) EXPECT_EQ(f[k], "0.00") << lines[i].toStdString();
    }
}

TEST_F(FragmentationDialogTest, AFileThatCannotBeWrittenOpensNoViewer)
{
    Options(1, 0);
    TFragmentationDlg d(nullptr);
    const QString path = dir.path() + "/full.velocity";
    BoxAnswers boxes;
    {
        // Declared inside the braces, so the limit is lifted before the checks run. It makes the
        // writing itself fail, which a read-only folder would not do for root.
        FileSizeLimit limit(0); // a full disk, also for root
        auto answer = AnswerFileDialog(path);
        d.CmGenerateFile();
    }
    // The notice gives the name of the file without its folder.
    EXPECT_EQ(boxes.seen,
              QStringList({"Error of file creation!|Momentum characteristic file:\nfull.velocity"}));
    // Visibility is part of the test because a viewer closed by an earlier test may still exist as
    // an object.
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<TListWinFile *>(w) && w->isVisible());
}
