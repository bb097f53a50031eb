// The fast optics editor: the table of the enabled optical blocks and the
// panel that edits the selected one.
#include "core/state/options_record.h"
#include "design/setupquad_dlg.h"
#include "optics/block.h"
#include "optics/block_dipole.h"
#include "optics/block_drift.h"
#include "optics/block_factory.h"

#include "recording_main_window.h"
#include "tests/support/beam_line_fixture.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {
// Behind target and stripper: a dipole (2.4 Tm, 2 m, -30 degrees), a wedge,
// a sextupole, a disabled drift, a quadrupole, an electrostatic quadrupole,
// a Faraday cup and a drift behind it.
class FastEditorTest : public TunedBeamLineTest
{
protected:
    BLOCK_D *dipole = nullptr;
    BLOCK_Drift *sext = nullptr, *quad = nullptr, *equad = nullptr;
    // As a fixture member the window exists before a test builds its dialog and outlives it, so
    // requests sent while a dialog closes are still recorded. Its calls add up over all dialogs of
    // one test.
    RecordingMainWindow window;
    static BLOCK_Drift *Lens(int type, double quadField, double sextField)
    {
        // The cast is unchecked: it holds only while the block type asked for here is the one
        // whose class is BLOCK_Drift.
        auto *m = static_cast<BLOCK_Drift *>(MakeBlock(BLOCK::Drift, nullptr, nullptr));
        m->SetDriftKind(type);
        m->SetLength(0.5, true);
        m->EffectiveLength = 0.5;
        m->QuadField = quadField;
        m->SextField = sextField;
        return m;
    }
    void SetUp() override
    {
        // An override replaces the base SetUp, so it must be called by hand, and first: the blocks
        // below go behind the line it builds.
        TunedBeamLineTest::SetUp();
        dipole = static_cast<BLOCK_D *>(MakeBlock(BLOCK::Dipole, nullptr, nullptr));
        dipole->Radius = 2;
        dipole->Angle = -30;
        // With the radius of 2 m this fixes the field: 2.4 Tm / 2 m = 1.2 T, the value the field
        // column is checked against.
        dipole->SetBrho(2.4);
        MakeBlock(BLOCK::Wedge, nullptr, nullptr);
        sext = Lens(BLOCK_Drift::Multipole, 0, 1.5);
        MakeBlock(BLOCK::Drift, nullptr, nullptr)->enabled = false;
        quad = Lens(BLOCK_Drift::Multipole, 4, 0);
        quad->Maps.HighOrder = 1;
        quad->SecondOrderOn = 1;
        equad = Lens(BLOCK_Drift::ElectrostaticQuad, 0, 0);
        MakeBlock(BLOCK::FaradayCup, nullptr, nullptr);
        MakeBlock(BLOCK::Drift, nullptr, nullptr);
    }
    // Looks through all descendants for both object name and type. ASSERT_NE needs a function
    // returning void, so a missing widget is reported by name and null is still returned.
    template <class T> static T *Find(QWidget &d, const char *name)
    {
        T *w = d.findChild<T *>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static QTableWidget *Table(QWidget &d) { return Find<QTableWidget>(d, "table"); }
};
} // namespace

TEST_F(FastEditorTest, ListsTheEnabledOpticalBlocksBeforeTheCup)
{
    SetupQuad_dlg dialog(nullptr);
    QTableWidget *table = Table(dialog);
    // Of the eight blocks made in SetUp four get a row, in beam order: dipole 0, sextupole 1,
    // quadrupole 2, electrostatic quadrupole 3. The other tests select rows by these numbers. The
    // assertion stops here on a short table, where item() would return null.
    ASSERT_EQ(table->rowCount(), 4);
    EXPECT_EQ(table->item(0, 1)->text(), "Dipole 1");
    EXPECT_EQ(table->item(0, 4)->text(), " -12.0000"); // 1.2 T in kG, negated with the angle
    EXPECT_EQ(table->item(0, 6)->text(), "*  -30.0");
    EXPECT_EQ(table->item(1, 6)->text(), "SEXT");
    EXPECT_EQ(table->item(2, 6)->text(), "QUAD");
    EXPECT_EQ(table->item(2, 9)->text(), "yes (3)");
    EXPECT_EQ(table->item(3, 6)->text(), "e-quad");
    EXPECT_EQ(table->horizontalHeaderItem(12)->text(), "VEZI | Fit");
    // The fixed columns keep weight x W / 833 of the form's table width.
    const int W = table->minimumWidth();
    for (int c : {2, 3, 9, 10, 13}) {
        const int weight[14] = {90, 50, 45, 55, 52, 65, 60, 70, 75, 50, 70, 80, 45, 25};
        // The product comes first because the division is an integer one: for W = 1000 column 2
        // gets 45 * 1000 / 833 = 54, while 45 / 833 would already be 0.
        EXPECT_EQ(table->columnWidth(c), weight[c] * W / 833) << c;
    }
}

TEST_F(FastEditorTest, CorrectedSlitEdgesReplaceTheTypedText)
{
    SetupQuad_dlg dialog(nullptr);
    ASSERT_EQ(dialog.CurrentRow(), 0);
    QLineEdit *minus = dialog.ValueEdit(0);
    ASSERT_EQ(minus->objectName(), "edit_QUAD_XS_MIN");
    ASSERT_TRUE(minus->isEnabled());
    // The limit is set with the dialog already open, so it has to take effect at the next change
    // of text. Of the values typed below, -12.5 lies above -60 and is stored, -75 lies below and
    // becomes -60.
    dipole->ApertureX.Slits.SetLowerLimit(-60, 3);
    // setText emits textChanged but not textEdited, so typing can be imitated this way only while
    // the editor reacts to textChanged.
    minus->setText("-12.50");
    EXPECT_DOUBLE_EQ(dipole->ApertureX.Slits.MinusEdge, -12.5);
    EXPECT_EQ(minus->text(), "-12.50"); // kept as typed
    minus->setText("-75");
    EXPECT_DOUBLE_EQ(dipole->ApertureX.Slits.MinusEdge, -60);
    EXPECT_EQ(minus->text(), "-60"); // the limit
    // A half-typed number changes nothing.
    minus->setText("-");
    EXPECT_DOUBLE_EQ(dipole->ApertureX.Slits.MinusEdge, -60);
}

TEST_F(FastEditorTest, AnEllipseNeedsBothPlanes)
{
    SetupQuad_dlg dialog(nullptr);
    dipole->ApertureX.Slits.Use = dipole->ApertureY.Slits.Use = 1;
    // The flags were set behind the dialog's back. Row 0 is already selected, so selecting it
    // again would change nothing; going through row 1 makes the panel load the dipole anew.
    Table(dialog)->selectRow(1);
    Table(dialog)->selectRow(0);
    Find<QRadioButton>(dialog, "rB_QUAD_SLIT_RB_ELL")->click();
    EXPECT_EQ(dipole->ApertureShape.SlitsShape, 1);
    // The box is checked at this point, so the click switches the vertical slit off. That alone
    // must take the shape from 1 (ellipse) back to 0 (rectangle) and blank the vertical edge,
    // whose text is then one space, not an empty string.
    Find<QCheckBox>(dialog, "cB_QUAD_SLIT_CB_V")->click();
    EXPECT_EQ(dipole->ApertureY.Slits.Use, 0);
    EXPECT_EQ(dipole->ApertureY.Slits.Show, 0);
    EXPECT_EQ(dipole->ApertureShape.SlitsShape, 0);
    EXPECT_TRUE(Find<QRadioButton>(dialog, "rB_QUAD_SLIT_RB_RECT")->isChecked());
    EXPECT_FALSE(dialog.ValueEdit(2)->isEnabled());
    EXPECT_EQ(dialog.ValueEdit(2)->text(), " ");
}

TEST_F(FastEditorTest, ChargeStateAndLengthTypingKeepThePartlyTypedTextAndNoNumberStoresNothing)
{
    OptionsRecord->ChargeStateMode = 0;
    {
        SetupQuad_dlg dialog(nullptr);
        EXPECT_TRUE(Find<QLineEdit>(dialog, "edit_SETUP_ZMQ")->isReadOnly());
    }
    OptionsRecord->ChargeStateMode = 1;
    SetupQuad_dlg dialog(nullptr);
    auto *zq = Find<QLineEdit>(dialog, "edit_SETUP_ZMQ");
    EXPECT_FALSE(zq->isReadOnly());
    zq->setText("3.7");
    // The fraction is cut off, not rounded: 3.7 gives 3, not 4.
    EXPECT_EQ(dipole->electrons, 3);
    EXPECT_EQ(Table(dialog)->item(0, 10)->text(), "* 3");
    // Text that is no number leaves the block's Z-q as it was (not 0).
    zq->setText("x");
    EXPECT_EQ(dipole->electrons, 3);
    EXPECT_EQ(zq->text(), "x");
    // Every change of the chain's optics reaches the main window at once.
    EXPECT_TRUE(window.calls.contains("CmRenewBlocks"));
    // A length is typed character by character: "0." stays while typed.
    Table(dialog)->selectRow(1);
    // The dialog is never shown, so isVisible() would be false for every child; isHidden() singles
    // out the one hidden on purpose.
    EXPECT_TRUE(zq->isHidden());
    auto *length = Find<QLineEdit>(dialog, "edit_SETUP_BLOCK_LENGTH_EDIT");
    length->setText("0.");
    EXPECT_EQ(length->text(), "0.");
    length->setText("0.75");
    EXPECT_DOUBLE_EQ(sext->GetLength(false), 0.75);
    EXPECT_EQ(Table(dialog)->item(1, 3)->text(), "0.75");
}

TEST_F(FastEditorTest, HiddenSecondFitBoxAddsNoParameter)
{
    SetupQuad_dlg dialog(nullptr);
    auto *fit = Find<QCheckBox>(dialog, "cB_QUAD_CHECK_FIT");
    auto *fitS = Find<QCheckBox>(dialog, "cB_QUAD_CHECK_FIT_S");
    Table(dialog)->selectRow(2); // the quadrupole: both boxes
    fit->click();
    fitS->click();
    EXPECT_EQ(quad->FieldFit.Use, 1);
    EXPECT_EQ(quad->SecondFit.Use, 1);
    Table(dialog)->selectRow(3); // the electrostatic quadrupole: one box
    EXPECT_TRUE(fitS->isHidden());
    // The second box was last clicked for the quadrupole. Whatever state it keeps while hidden
    // must not be stored in this block along with the first box.
    fit->click();
    EXPECT_EQ(equad->FieldFit.Use, 1);
    EXPECT_EQ(equad->SecondFit.Use, 0);
    EXPECT_EQ(Table(dialog)->item(3, 12)->text(), "fit - Q");
}

TEST_F(FastEditorTest, QuitRenewsTheBlocksClosingOnlyAfterUnannouncedEdits)
{
    {
        SetupQuad_dlg dialog(nullptr);
        dialog.show();
        dialog.close();
    }
    EXPECT_TRUE(window.calls.isEmpty());
    {
        // A slit switched off and the window closed: the scheme must hear of it.
        SetupQuad_dlg dialog(nullptr);
        dialog.show();
        Find<QCheckBox>(dialog, "cB_QUAD_SLIT_CB_H")->click();
        ASSERT_EQ(dipole->ApertureX.Slits.Use, 0);
        dialog.close();
    }
    // Exactly one entry for click and close together: a request from each would give two.
    EXPECT_EQ(window.calls, QStringList({"CmRenewBlocks"}));
    // The comparisons below take the whole list in order, so the entry of the closed dialog has to
    // go first.
    window.calls.clear();
    SetupQuad_dlg dialog(nullptr);
    // Unlike a plain close, this button sends the request even though nothing was edited in this
    // dialog.
    Find<QPushButton>(dialog, "pbOk")->click();
    EXPECT_EQ(window.calls, QStringList({"CmRenewBlocks"}));
    Find<QPushButton>(dialog, "pB_QUADSETUP_ELEMENT_VIEW")->click();
    Find<QPushButton>(dialog, "pB_QUADSETUP_ELEMENT_PLOT")->click();
    Find<QPushButton>(dialog, "pB_QUADSETUP_BEAM_PLOT")->click();
    EXPECT_EQ(window.calls,
              QStringList({"CmRenewBlocks", "CmMatrixFile", "CmMatrixEnvelope", "CmBeamSigmaPlot1"}));
}
