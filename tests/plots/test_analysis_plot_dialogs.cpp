// The debug-plot, material and matrix-envelope choosers: what they show at
// opening, what OK and Cancel write, the refused "Fission" mode with
// "Previous", the matter blocks offered, the envelope options and their ini
// group, and the one-time copy of the quadrupole fields.
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "plots/tdebug_plot_dlg.h"
#include "plots/tinput_after_material_dlg.h"
#include "plots/tmatrix_envelope_dlg.h"
#include "support/chain_fixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <utility>

namespace {

// Matches both the type T and the object name, at any depth below w. A miss is recorded as a
// failure but doesn't stop the test, and null is returned. The callers here use the result at
// once, so the name must exist in the dialog under that type.
template <class T> T *Child(QWidget &w, const char *name)
{
    T *child = w.findChild<T *>(name);
    EXPECT_TRUE(child) << name;
    return child;
}

// A click on the button's left end, where a radio button's circle is (its
// centre may lie past a short caption).
void Click(QWidget &w, const char *name)
{
    QAbstractButton *b = Child<QAbstractButton>(w, name);
    // x is fixed at 6 pixels and y is half the height, so a button 20 high is hit at (6, 10). This
    // is a real mouse event, so the tests show the dialog before they click.
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(6, b->height() / 2));
}

// Gives each test a new options record and zeroed debug-plot globals. The dialogs read and write
// these directly, so a choice left behind would otherwise change what the next test sees at
// opening.
class AnalysisDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OptionsRecord = new OptionsRecordType();
        DebugPlotAxis = DebugPlotD4Class = DebugPlotDeltas = 0;
    }
    void TearDown() override
    {
        // Frees whatever record the pointer holds at this time, so a test may delete the record
        // and put a new one in its place.
        delete OptionsRecord;
        OptionsRecord = nullptr;
        DebugPlotAxis = DebugPlotD4Class = DebugPlotDeltas = 0;
    }
};

// Mechanisms 2 to 7 (fusion-fission, Coulomb fission, the three abrasion-
// fission regions, two-body) have a "Fission" mode and no spread plots.
TEST_F(AnalysisDialogs, DebugFissionModeAndSpreadsFollowTheMechanism)
{
    for (int mechanism = 0; mechanism <= 9; ++mechanism) {
        const bool fission = mechanism >= 2 && mechanism <= 7;
        OptionsRecord->Reaction = mechanism;
        DebugPlotAxis = 6; // remembered from a fission mechanism
        DebugPlotDeltas = 1;
        // -1 is none of the values that OK is expected to write, so an untouched int can be told
        // from a written 0.
        int axis = -1, d4 = -1;
        TDebugPlotDlg dialog(nullptr, &axis, &d4);
        EXPECT_EQ(dialog.windowTitle(), "Debug plot mode");
        auto *fissionMode = Child<QRadioButton>(dialog, "rB_DEBUG_PLOT_FISSION");
        EXPECT_EQ(fissionMode->isEnabled(), fission) << mechanism;
        EXPECT_EQ(fissionMode->isChecked(), fission) << mechanism;
        EXPECT_EQ(Child<QRadioButton>(dialog, "rB_DEBUG_PLOT_P")->isChecked(), !fission) << mechanism;
        // Checked before any click, so the constructor itself has to correct the remembered axis:
        // mechanism 1 turns 6 into 0 and checks "P", while mechanism 4 keeps 6.
        EXPECT_EQ(DebugPlotAxis, fission ? 6 : 0) << mechanism;
        auto *spreads = Child<QCheckBox>(dialog, "cB_DEBUG_PLOT_DP");
        // isHidden() is used because the dialog is not shown yet: isVisible() would be false for
        // the box in both cases, while isHidden() is true only if the box itself was hidden.
        EXPECT_EQ(spreads->isHidden(), fission) << mechanism;
        dialog.show();
        Click(dialog, "pbOk");
        EXPECT_EQ(dialog.result(), 1) << mechanism;
        EXPECT_EQ(axis, fission ? 6 : 0) << mechanism;
        EXPECT_EQ(d4, 0) << mechanism;
        EXPECT_EQ(DebugPlotDeltas, fission ? 0 : 1) << mechanism; // a fission mechanism clears it
    }
}

// "Fission" mode with "Previous" is refused without a message: the dialog
// stays open, the caller's ints untouched, while the two globals already
// hold the refused choice.
TEST_F(AnalysisDialogs, DebugFissionModeNeedsTheCurrentSet)
{
    OptionsRecord->Reaction = 4;
    // Both passes start with the same refused OK. The first then switches to the current set and
    // accepts, the second cancels. The cancelling pass must come last, because the check after the
    // loop reads the globals it leaves behind.
    for (bool cancel : {false, true}) {
        DebugPlotAxis = DebugPlotD4Class = 0;
        int axis = -1, d4 = -1;
        TDebugPlotDlg dialog(nullptr, &axis, &d4);
        dialog.show();
        Click(dialog, "rB_DEBUG_PLOT_FISSION");
        Click(dialog, "rB_DEBUG_PLOT_PREV");
        Click(dialog, "pbOk");
        // Visibility is needed beside the result, which is 0 both for a dialog still open and for
        // a cancelled one.
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), 0);
        EXPECT_EQ(axis, -1);
        EXPECT_EQ(d4, -1);
        EXPECT_EQ(DebugPlotAxis, 6);
        EXPECT_EQ(DebugPlotD4Class, 1);
        if (!cancel) Click(dialog, "rB_DEBUG_PLOT_CURR");
        Click(dialog, cancel ? "pbCancel" : "pbOk");
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), cancel ? 0 : 1);
        EXPECT_EQ(axis, cancel ? -1 : 6);
        EXPECT_EQ(d4, cancel ? -1 : 0);
    }
    // The refused choice of the cancelled opening shows at the next one.
    int axis = -1, d4 = -1;
    // The globals are deliberately not reset here: they still hold axis 6 and class 1 from the
    // cancelled pass, and the constructor takes its checked buttons from them.
    TDebugPlotDlg again(nullptr, &axis, &d4);
    EXPECT_TRUE(Child<QRadioButton>(again, "rB_DEBUG_PLOT_FISSION")->isChecked());
    EXPECT_TRUE(Child<QRadioButton>(again, "rB_DEBUG_PLOT_PREV")->isChecked());
}

TEST_F(AnalysisDialogs, DebugCancelWritesNothing)
{
    int axis = -1, d4 = -1;
    TDebugPlotDlg dialog(nullptr, &axis, &d4);
    dialog.show();
    Click(dialog, "rB_DEBUG_PLOT_Y");
    Child<QCheckBox>(dialog, "cB_DEBUG_PLOT_DP")->click();
    // QDialog treats Escape as a rejection, so this covers leaving by keyboard. The axis and the
    // spreads were both changed first, so a write on the way out would show.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(axis, -1);
    EXPECT_EQ(DebugPlotAxis, 0);
    EXPECT_EQ(DebugPlotDeltas, 0);
}

// ---- material chooser ----

class MaterialChooserTest : public FactoryChainTest
{
protected:
    // The entries in the order of the box, so a position in this list is also the index to give to
    // setCurrentIndex().
    QStringList Offered(QWidget &d)
    {
        QStringList names;
        QComboBox *box = Child<QComboBox>(d, "cmb_MATERIAL_NUMBER");
        for (int i = 0; i < box->count(); ++i) names << box->itemText(i);
        return names;
    }
};

TEST_F(MaterialChooserTest, TargetAloneWhenItIsTheOnlyMatter)
{
    // The base fixture supplies a stripper, which would be offered too. The pointer is cleared
    // along with the delete so that nothing reaches the dead block through it.
    delete StripperBlock;
    StripperBlock = nullptr;
    MakeBlock(BLOCK::Dipole, "D1", nullptr);
    MakeBlock(BLOCK::Drift, "Q1", nullptr);
    BLOCK *chosen = nullptr;
    TInputAfterMaterialDlg d(nullptr, &chosen);
    EXPECT_EQ(d.windowTitle(), "Charge Distribution plot AFTER:");
    EXPECT_EQ(Offered(d), QStringList({"Target"}));
    d.show();
    Click(d, "pbOk");
    EXPECT_EQ(d.result(), 1);
    EXPECT_EQ(chosen, TargetBlock);
}

TEST_F(MaterialChooserTest, DisabledMatterIsNotOfferedButTheTargetAlwaysIs)
{
    BLOCK *d1 = MakeBlock(BLOCK::Dipole, "D1", nullptr);
    BLOCK *wedge = MakeBlock(BLOCK::Wedge, "Wedge", nullptr);
    BLOCK *material = MakeBlock(BLOCK::Material, "Degrader", nullptr);
    BLOCK *cup = MakeBlock(BLOCK::FaradayCup, "Cup", nullptr);
    TargetBlock->enabled = false;
    wedge->enabled = false;
    // The dipole is not among the offered blocks, so opening falls back to index 0, and no row of
    // the box could produce this pointer by accident when Cancel is checked.
    BLOCK *chosen = d1;
    {
        TInputAfterMaterialDlg d(nullptr, &chosen);
        EXPECT_EQ(Offered(d), QStringList({"Target", "Stripper", "Degrader", "Cup"}));
        EXPECT_EQ(Child<QComboBox>(d, "cmb_MATERIAL_NUMBER")->currentIndex(), 0);
        Child<QComboBox>(d, "cmb_MATERIAL_NUMBER")->setCurrentIndex(2);
        d.show();
        Click(d, "pbCancel");
        EXPECT_EQ(d.result(), 0);
        EXPECT_EQ(chosen, d1); // Cancel leaves the caller's pointer
    }
    // The index counts only the offered blocks: "Degrader" is 2 although D1 and the disabled wedge
    // were made before it. chosen carries over from one pass to the next, and the expected block
    // differs every time, so an OK that wrote nothing would fail.
    for (auto [index, block] : {std::pair<int, BLOCK *>{0, TargetBlock}, {1, StripperBlock}, {2, material}, {3, cup}}) {
        TInputAfterMaterialDlg d(nullptr, &chosen);
        Child<QComboBox>(d, "cmb_MATERIAL_NUMBER")->setCurrentIndex(index);
        d.show();
        Click(d, "pbOk");
        EXPECT_EQ(d.result(), 1);
        EXPECT_EQ(chosen, block) << index;
    }
}

// ---- matrix envelope ----

TEST_F(AnalysisDialogs, MatrixEnvelopeOpensWithTheOptionsAndQuitLeavesThem)
{
    TMatrixEnvelopeDlg dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Envelope of First order matrix elements");
    // The defaults of a fresh ini file.
    for (const char *checked : {"rB_MATENV_XY", "rB_MATENV_GLOB", "rB_MATENV_DIAG", "rB_MATENV_MM"})
        EXPECT_TRUE(Child<QRadioButton>(dialog, checked)->isChecked()) << checked;
    // Qt shows "&&" as a single ampersand; one alone would mark a shortcut key instead.
    EXPECT_EQ(Child<QRadioButton>(dialog, "rB_MATENV_XY")->text(), "X,X' && Y,Y'");
    EXPECT_EQ(Child<QRadioButton>(dialog, "rB_MATENV_DIAG")->text(), "only Diagonal elemets (AA', BB')");
    EXPECT_EQ(Child<QCheckBox>(dialog, "cB_MATENV_L_ROW")->text(), "Add \"L\" row");
    EXPECT_FALSE(Child<QCheckBox>(dialog, "cB_MATENV_L_ROW")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(dialog, "cB_MATENV_QUAD")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(dialog, "cbDefault")->isChecked());
    dialog.show();
    // Moves all six options away from their opening state, so that anything written by Cancel
    // shows up in the record.
    Click(dialog, "rB_MATENV_Y");
    Click(dialog, "rB_MATENV_LOCAL");
    Click(dialog, "rB_MATENV_CM");
    Click(dialog, "rB_MATENV_DIAGBOTH");
    Child<QCheckBox>(dialog, "cB_MATENV_L_ROW")->click();
    Child<QCheckBox>(dialog, "cB_MATENV_QUAD")->click();
    // Proves that a click really landed; if the clicks missed, the checks after Cancel would pass
    // without testing anything.
    EXPECT_TRUE(Child<QRadioButton>(dialog, "rB_MATENV_Y")->isChecked());
    Click(dialog, "pbCancel");
    EXPECT_EQ(dialog.result(), 0);
    // A default-constructed record serves as the reference, so most of these checks follow the
    // defaults if they change; XY, L and PlotQuads are compared with plain numbers.
    const OptionsRecordType fresh;
    EXPECT_EQ(OptionsRecord->EnvelopeXY, 2);
    EXPECT_EQ(OptionsRecord->EnvelopeMatrix, fresh.EnvelopeMatrix);
    EXPECT_EQ(OptionsRecord->EnvelopeDimension, fresh.EnvelopeDimension);
    EXPECT_EQ(OptionsRecord->EnvelopeDiagonal, fresh.EnvelopeDiagonal);
    EXPECT_EQ(OptionsRecord->EnvelopeL, 0);
    EXPECT_EQ(OptionsRecord->EnvelopePlotQuads, 0);
}

// A stored index outside its group (a hand-edited ini file) checks nothing
// there, and Plot then leaves that option as it was.
TEST_F(AnalysisDialogs, MatrixEnvelopeIndexOutsideItsGroup)
{
    OptionsRecord->EnvelopeDimension = 5;
    TMatrixEnvelopeDlg dialog(nullptr);
    EXPECT_FALSE(Child<QRadioButton>(dialog, "rB_MATENV_MM")->isChecked());
    EXPECT_FALSE(Child<QRadioButton>(dialog, "rB_MATENV_CM")->isChecked());
    dialog.show();
    // Plot is this dialog's accepting button: it closes with result 1 even though no button of the
    // dimension group is checked.
    Click(dialog, "pB_MATENV_PLOT");
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(OptionsRecord->EnvelopeDimension, 5);
}

// Points the ini path into a temporary directory, so that saving defaults cannot touch the real
// settings file. The directory is removed together with the fixture.
class MatrixEnvelopeIniTest : public AnalysisDialogs
{
protected:
    QTemporaryDir dir;
    // These initialisers run when the fixture is constructed, before SetUp() redirects the path,
    // so they hold the values that TearDown() has to restore.
    QString savedIni = IniFilePath;
    bool savedRootWritable = RootIniWritable;
    void SetUp() override
    {
        AnalysisDialogs::SetUp();
        IniFilePath = dir.filePath("wavopp.ini");
        RootIniWritable = false;
    }
    void TearDown() override
    {
        IniFilePath = savedIni;
        RootIniWritable = savedRootWritable;
        AnalysisDialogs::TearDown();
    }
    // Opens the dialog, picks a fixed set of options and presses Plot. The check boxes are
    // toggled, not set, so the record must hold 0 for L and PlotQuads beforehand if they are to
    // end at 1.
    void PlotWith(bool makeDefault)
    {
        TMatrixEnvelopeDlg dialog(nullptr);
        dialog.show();
        Click(dialog, "rB_MATENV_Y");
        Click(dialog, "rB_MATENV_GLOB_LOCAL");
        Click(dialog, "rB_MATENV_CM");
        Click(dialog, "rB_MATENV_OFFDIAG");
        Child<QCheckBox>(dialog, "cB_MATENV_L_ROW")->click();
        Child<QCheckBox>(dialog, "cB_MATENV_QUAD")->click();
        if (makeDefault) Child<QCheckBox>(dialog, "cbDefault")->click();
        Click(dialog, "pB_MATENV_PLOT");
        EXPECT_EQ(dialog.result(), 1);
        EXPECT_FALSE(dialog.isVisible());
    }
};

TEST_F(MatrixEnvelopeIniTest, PlotWritesTheIniFileOnlyWithMakeDefault)
{
    PlotWith(false);
    // The stored numbers are positions within each group, counted from 0: "Y" gives 1,
    // "GLOB_LOCAL" gives 2, "CM" and "OFFDIAG" give 1.
    EXPECT_EQ(OptionsRecord->EnvelopeXY, 1);
    EXPECT_EQ(OptionsRecord->EnvelopeMatrix, 2);
    EXPECT_EQ(OptionsRecord->EnvelopeDimension, 1);
    EXPECT_EQ(OptionsRecord->EnvelopeDiagonal, 1);
    EXPECT_EQ(OptionsRecord->EnvelopeL, 1);
    EXPECT_EQ(OptionsRecord->EnvelopePlotQuads, 1);
    EXPECT_FALSE(QFile::exists(IniFilePath));

    // The first call left L and PlotQuads at 1, and a second round of clicks would switch them off
    // again. A new record brings back the starting state that PlotWith() needs.
    delete OptionsRecord;
    OptionsRecord = new OptionsRecordType();
    PlotWith(true);
    // Stops the test here if there is no file, since QSettings would open a missing one without
    // complaint and the reads below would only give zeros.
    ASSERT_TRUE(QFile::exists(IniFilePath));
    QSettings ini(IniFilePath, QSettings::IniFormat);
    ini.beginGroup("MatrixEnvelope");
    // A missing key reads as 0. The expected values are all non-zero, so a key that was not
    // written fails its check.
    EXPECT_EQ(ini.value("XY").toInt(), 1);
    EXPECT_EQ(ini.value("L").toInt(), 1);
    EXPECT_EQ(ini.value("Matrix").toInt(), 2);
    EXPECT_EQ(ini.value("Dimension").toInt(), 1);
    EXPECT_EQ(ini.value("Diagonal").toInt(), 1);
    EXPECT_EQ(ini.value("PlotQuads").toInt(), 1);
}

TEST_F(AnalysisDialogs, QuadFieldCopyIsSentOncePerOpening)
{
    // The second opening shows that the disabled state of the button belongs to one dialog object
    // and is not remembered.
    for (int opening = 0; opening < 2; ++opening) {
        TMatrixEnvelopeDlg dialog(nullptr);
        // The spy has to exist before the clicks, as it counts only the signals sent after it is
        // attached.
        QSignalSpy spy(&dialog, SIGNAL(sendSaveQuadFields()));
        QPushButton *copy = Child<QPushButton>(dialog, "pB_MATENV_QUADSCRATCH");
        EXPECT_EQ(copy->text(), "Copy current quad fields to scratch");
        dialog.show();
        EXPECT_TRUE(copy->isEnabled()) << opening;
        QTest::mouseClick(copy, Qt::LeftButton);
        // The first click disables the button, so this one has no effect and the count stays at 1.
        QTest::mouseClick(copy, Qt::LeftButton);
        EXPECT_EQ(spy.count(), 1);
        EXPECT_FALSE(copy->isEnabled());
        EXPECT_TRUE(dialog.isVisible()); // acts while the dialog stays open
    }
}

} // namespace
