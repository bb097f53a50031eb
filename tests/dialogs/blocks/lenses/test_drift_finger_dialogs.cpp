// The drift block editor (its five kinds, the OK question, Cancel back to
// the opening, the finger kind's slits) and the finger slits dialog (working
// copy, bounds of its values, keys, and the plotted mask).
#include "dialogs/blocks/lenses/tdrift_dlg.h"
#include "dialogs/blocks/lenses/tequad_dlg.h"
#include "dialogs/blocks/lenses/tfinger_dlg.h"
#include "dialogs/blocks/lenses/tmultipole_dlg.h"
#include "dialogs/blocks/matrices/tmatrix_global2_dlg.h"
#include "optics/block_drift.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"

#include "tests/dialogs/blocks/sub_dialog_support.h"

#include <QCheckBox>
#include <QLabel>
#include <QDoubleValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cmath>
#include <memory>

using namespace gui_test;

namespace {

// Fixture for both dialogs. A test prepares a block, opens an editor on it, drives the widgets by
// object name, then compares the block's fields with what the chosen way of closing should leave.
class DriftDialogTest : public SubDialogTest
{
protected:
    // The cast is unchecked and holds because BLOCK::Drift is the type asked for. Tests set
    // further fields on the returned block before building the dialog, so that they belong to the
    // state Cancel must bring back.
    BLOCK_Drift *Drift(int kind = BLOCK_Drift::StandardDrift, double length = 2)
    {
        auto *d = static_cast<BLOCK_Drift *>(MakeBlock(BLOCK::Drift, "S1", nullptr));
        d->length = length;
        d->SetDriftKind(kind);
        return d;
    }
};

// ---------------------------------------------------------------------------
// Finger slits

TEST_F(DriftDialogTest, FingerPlotShowsTheMaskOfTheWorkingCopy)
{
    BLOCK_Drift *d = Drift(BLOCK_Drift::Fingers, 0);
    // Diffuseness (a, in mm) and suppression (b) live in the shared options, not in the block, so
    // they are set before the dialog is built.
    OptionsRecord->FingerDiffuseness = 0.01;
    OptionsRecord->FingerSuppression = 1e12;
    TFingerDlg dialog(nullptr, d);
    EXPECT_FALSE(dialog.windowIcon().isNull());
    // One finger typed in: centre 0, width 6 mm.
    Click(dialog, "cB_Finger_1");
    EXPECT_TRUE(Get<QLineEdit>(dialog, "edit_Finger_CEN_1")->isVisibleTo(&dialog));
    EXPECT_FALSE(Get<QLineEdit>(dialog, "edit_Finger_CEN_2")->isVisibleTo(&dialog));
    Get<QLineEdit>(dialog, "edit_Finger_CEN_1")->setText("0");
    Get<QLineEdit>(dialog, "edit_Finger_WID_1")->setText("6");
    // Left edge = centre - width / 2 = 0 - 6 / 2 = -3 mm.
    EXPECT_EQ(Get<QLabel>(dialog, "label_Finger_ST_L1")->text(), "-3");
    Click(dialog, "pb_FingerPlot");
    // The test takes ownership of the plot window here, and again for the second plot below.
    std::unique_ptr<TGraph> graph(dialog.LastPlot());
    ASSERT_TRUE(graph);
    // Range: -10 .. 10 mm widened by 4a + 5 = 5.04 mm.
    EXPECT_NEAR(dialog.Mask().first, -15.04, 1e-12);
    EXPECT_NEAR(dialog.Mask().last, 15.04, 1e-12);
    EXPECT_NEAR(graph->plots[0]->xMarkerCentre, 0, 1e-12);
    EXPECT_NEAR(graph->plots[0]->xMarkerHalfWidth, 3, 1e-12);
    // The same copy on a 0.01 mm grid: 1/2 at the edges, 1/(1 + e) 0.01 mm
    // inside, 1/b deep inside (Fermi edges of softness a).
    distribution fine(0, 1, 3008);
    // The call must also set the grid of `fine`, which starts as first 0, step 1: the range -15.04
    // .. 15.04 over 3008 steps gives 30.08 / 3008 = 0.01 mm.
    FingerProbabilityMask(dialog.Fingers(), fine, dialog.Diffuseness(), dialog.Suppression());
    // Rounds to the nearest point, because the division may land just below a whole number: x = -3
    // gives 12.04 / 0.01, index 1204. There is no bounds check, so x must lie inside the mask's
    // range.
    auto at = [&fine](double x) { return fine.values[int(std::lround((x - fine.first) / fine.step))]; };
    EXPECT_NEAR(at(-3), 0.5, 1e-9);
    EXPECT_NEAR(at(3), 0.5, 1e-9);
    // 2.99 is 0.01 mm inside the edge at 3, exactly one softness a, hence the exponent 1 and a
    // value near 0.269.
    EXPECT_NEAR(at(2.99), 1 / (1 + std::exp(1.0)), 1e-9);
    // The centre is 3 / 0.01 = 300 softnesses from either edge, where exp(-300) is negligible
    // beside the floor 1/b = 1e-12. The tolerance is scaled to that tiny value; 1e-9 would accept
    // 0 as well.
    EXPECT_NEAR(at(0), 1e-12, 1e-24);
    // Only the first used finger is marked.
    Click(dialog, "cB_Finger_3");
    Get<QLineEdit>(dialog, "edit_Finger_CEN_3")->setText("8");
    Get<QLineEdit>(dialog, "edit_Finger_WID_3")->setText("2");
    // A second click unticks finger 1, which leaves finger 3 as the first one in use: centre 8,
    // half width 2 / 2 = 1.
    Click(dialog, "cB_Finger_1");
    Click(dialog, "pb_FingerPlot");
    std::unique_ptr<TGraph> second(dialog.LastPlot());
    EXPECT_NEAR(second->plots[0]->xMarkerCentre, 8, 1e-12);
    EXPECT_NEAR(second->plots[0]->xMarkerHalfWidth, 1, 1e-12);
    // Nothing reached the block.
    EXPECT_FALSE(d->FingerSlits[0].Use);
    EXPECT_FALSE(d->FingerSlits[2].Use);
}

TEST_F(DriftDialogTest, FingerValuesAreBoundedAndOnlyOkOrReturnWrites)
{
    enum Close { Ok, Return, Cancel, Escape, CloseButton };
    for (Close how : {Ok, Return, Cancel, Escape, CloseButton}) {
        // Each way of closing gets a fresh block, and the options are reset too, since the passes
        // that apply leave 0.001 and 100 in them.
        BLOCK_Drift *d = Drift(BLOCK_Drift::Fingers, 0);
        OptionsRecord->FingerDiffuseness = 0.01;
        OptionsRecord->FingerSuppression = 1e12;
        TFingerDlg dialog(nullptr, d);
        // Shown so that the isVisible() check after closing means something; a dialog never shown
        // would pass it anyway.
        dialog.show();
        Click(dialog, "cB_Finger_2");
        // The cells' ranges: centre -1e6..1e6, width 0..1000, diffuseness
        // 0..100, suppression 1..1e20, four decimals each.
        const struct
        {
            const char *cell;
            double low, high;
        } ranges[] = {{"edit_Finger_CEN_2", -1e6, 1e6},
                      {"edit_Finger_WID_2", 0, 1000},
                      {"edit_Finger_DIFF", 0, 100},
                      {"edit_Finger_SUPP", 1, 1e20}};
        for (const auto &r : ranges) {
            // The cast gives null for a missing validator or one of another type, and the ASSERT
            // stops the test before it is dereferenced.
            const auto *v = qobject_cast<const QDoubleValidator *>(Get<QLineEdit>(dialog, r.cell)->validator());
            ASSERT_NE(v, nullptr) << r.cell;
            EXPECT_EQ(v->bottom(), r.low) << r.cell;
            EXPECT_EQ(v->top(), r.high) << r.cell;
            EXPECT_EQ(v->decimals(), 4) << r.cell;
        }
        Get<QLineEdit>(dialog, "edit_Finger_CEN_2")->setText("1.5");
        Get<QLineEdit>(dialog, "edit_Finger_WID_2")->setText("0");
        Get<QLineEdit>(dialog, "edit_Finger_SUPP")->setText("50");
        Get<QLineEdit>(dialog, "edit_Finger_DIFF")->setText("0");
        // The accessors apply floors of their own, tighter than the validators: width 0 becomes
        // 0.001, suppression 50 becomes 100 and diffuseness 0 becomes 0.001, although the cells
        // accept all three entries.
        EXPECT_EQ(dialog.Fingers()[1].Width, 0.001);
        EXPECT_EQ(dialog.Suppression(), 100);
        EXPECT_EQ(dialog.Diffuseness(), 0.001);
        switch (how) {
        case Ok:
            Click(dialog, "pbOk");
            break;
        case Return:
            QTest::keyClick(&dialog, Qt::Key_Return);
            break;
        case Cancel:
            Click(dialog, "pbCancel");
            break;
        case Escape:
            QTest::keyClick(&dialog, Qt::Key_Escape);
            break;
        case CloseButton:
            dialog.close();
            break;
        }
        EXPECT_FALSE(dialog.isVisible()) << how;
        const bool applied = how == Ok || how == Return;
        EXPECT_EQ(dialog.result(), applied ? 1 : 0) << how;
        EXPECT_EQ(bool(d->FingerSlits[1].Use), applied) << how;
        // Cell names count fingers from 1 and the array from 0, so finger 2 is FingerSlits[1].
        // Width 4 and centre 0 are what the fresh block held before the dialog.
        EXPECT_EQ(d->FingerSlits[1].Width, applied ? 0.001 : 4) << how;
        EXPECT_EQ(d->FingerSlits[1].Centre, applied ? 1.5 : 0) << how;
        EXPECT_EQ(OptionsRecord->FingerSuppression, applied ? 100 : 1e12) << how;
        EXPECT_EQ(OptionsRecord->FingerDiffuseness, applied ? 0.001 : 0.01) << how;
    }
}

// ---------------------------------------------------------------------------
// Drift block

TEST_F(DriftDialogTest, EachKindSetsItsConstructionModeAndSettingsButton)
{
    // Indexed by kind. Kind 0 has no settings button, so its entry is null and the loop over the
    // buttons starts at 1.
    const char *settings[5] = {nullptr, "pB_Drift_Calculate_OM", "pB_Drift_Multi_Settings",
                               "pB_Drift_Equad_Settings", "pB_Drift_Finger_Settings"};
    for (int kind = 0; kind < 5; ++kind) {
        // The block starts in a kind other than the one about to be clicked, so that each click is
        // a real change.
        BLOCK_Drift *d = Drift(BLOCK_Drift::BeamLineSection == kind ? BLOCK_Drift::StandardDrift
                                                                    : BLOCK_Drift::BeamLineSection);
        // Starts at 0, so the 1 expected for kind 1 must come from the click.
        d->RemotePermission = 0;
        TDriftDlg dialog(nullptr, d);
        EXPECT_EQ(dialog.windowTitle(), "S1");
        EXPECT_FALSE(dialog.windowIcon().isNull());
        Click(dialog, QString("rB_Drift_%1").arg(kind).toLatin1().constData());
        EXPECT_EQ(d->Mode(), kind);
        EXPECT_EQ(d->ConstructionMode, kind == 0 ? 0 : 1) << kind;
        EXPECT_EQ(d->RemotePermission, kind == 1 ? 1 : 0) << kind;
        for (int k = 1; k < 5; ++k)
            EXPECT_EQ(Get<QPushButton>(dialog, settings[k])->isEnabled(), k == kind) << kind;
        EXPECT_EQ(Get<QPushButton>(dialog, "pB_Settings_Slits")->isEnabled(), kind != 4) << kind;
        EXPECT_TRUE(dialog.ModeChanged());
    }
}

TEST_F(DriftDialogTest, FingerKindZeroesTheLengthsAndOkClearsTheSlits)
{
    BLOCK_Drift *d = Drift(BLOCK_Drift::StandardDrift, 2);
    // Leaves the matrices in the other unit, so that the return to unit 0 checked at the end has
    // to be the dialog's work.
    d->Maps.ChangeUnits(1);
    for (BlockAperture *a : {&d->ApertureX, &d->ApertureY}) {
        a->Slits.Use = a->Slits.Show = a->Slits.UseApp = 1;
        a->AcceptanceOn = 1;
    }
    TDriftDlg dialog(nullptr, d);
    EXPECT_EQ(Get<QLabel>(dialog, "label_Drift_Length")->text().toDouble(), 2);
    Click(dialog, "rB_Drift_4");
    // The click writes to the block at once, before OK, which is why Cancel needs a saved copy to
    // restore from.
    EXPECT_EQ(d->length, 0);
    EXPECT_EQ(d->EffectiveLength, 0);
    EXPECT_EQ(Get<QLabel>(dialog, "label_Drift_Length")->text().toDouble(), 0);
    // No question for the finger kind; Return runs OK.
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), 1);
    // A click on kind 4 sets ModeChanged() like the others, so OK has to exempt this kind from its
    // question.
    EXPECT_TRUE(boxes.Take().isEmpty());
    for (BlockAperture *a : {&d->ApertureX, &d->ApertureY}) {
        EXPECT_FALSE(a->Slits.Use);
        EXPECT_FALSE(a->Slits.Show);
        EXPECT_FALSE(a->Slits.UseApp);
        EXPECT_FALSE(a->AcceptanceOn);
    }
    EXPECT_EQ(d->Maps.Own.Unit, 0);
}

TEST_F(DriftDialogTest, OkAsksAfterAModeClickUnlessASettingsDialogRan)
{
    BLOCK_Drift *d = Drift(BLOCK_Drift::BeamLineSection, 1);
    TDriftDlg dialog(nullptr, d);
    dialog.show();
    // No click: no question.
    Click(dialog, "rB_Drift_1");
    // This answer stays in force for the rest of the test: if the last OK asked again, No would
    // keep the dialog open and the result would not be 1.
    boxes.answers["Quit the dialog?"] = QMessageBox::No;
    Click(dialog, "pbOk");
    EXPECT_EQ(boxes.Take().size(), 1);
    EXPECT_TRUE(dialog.isVisible());
    // The standard drift's calculation counts as its settings run.
    {
        // The answer is set up before the click because the matrix dialog opens and closes within
        // it. Cancelling that dialog still counts as having run the settings.
        Answer matrix = WhenShown<TMatrixGlobal2Dlg>(
            [](TMatrixGlobal2Dlg *m) { m->findChild<QPushButton *>("pbCancel")->click(); });
        Click(dialog, "pB_Drift_Calculate_OM");
    }
    EXPECT_FALSE(dialog.ModeChanged());
    EXPECT_EQ(d->Maps.Own(0, 1), 1); // 1 m of drift
    // A multipole's settings dialog, whatever its outcome, likewise.
    Click(dialog, "rB_Drift_2");
    {
        Answer multipole = WhenShown<TMultipoleDlg>(
            [](TMultipoleDlg *m) { m->findChild<QPushButton *>("pbCancel")->click(); });
        Click(dialog, "pB_Drift_Multi_Settings");
    }
    Click(dialog, "pbOk");
    EXPECT_TRUE(boxes.Take().isEmpty());
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(DriftDialogTest, CancelPutsBackKindLengthsAndMatrix)
{
    BLOCK_Drift *d = Drift(BLOCK_Drift::BeamLineSection, 3);
    d->EffectiveLength = 3;
    // 7 differs from the 3 that a 3 m drift gives, so it can return only from the copy taken at
    // opening, not from a recalculation.
    d->Maps.Own(0, 1) = 7; // typed in by the user
    d->ShowLength = 2;
    TDriftDlg dialog(nullptr, d);
    dialog.show();
    Click(dialog, "rB_Drift_1");
    EXPECT_EQ(d->Maps.Own(0, 1), 3);
    // Zeroes both lengths, which gives Escape something to restore.
    Click(dialog, "rB_Drift_4");
    Click(dialog, "rB_Drift_Show_Length");
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(d->Mode(), BLOCK_Drift::BeamLineSection);
    EXPECT_EQ(d->ConstructionMode, 0);
    EXPECT_EQ(d->length, 3);
    EXPECT_EQ(d->EffectiveLength, 3);
    EXPECT_EQ(d->Maps.Own(0, 1), 7);
    EXPECT_EQ(d->ShowLength, 2);
}

TEST_F(DriftDialogTest, ShowModeAndADisabledBlock)
{
    BLOCK_Drift *d = Drift(BLOCK_Drift::Multipole, 0.5);
    d->enabled = false;
    d->ShowLength = 3;
    TDriftDlg dialog(nullptr, d);
    // A disabled block displays length 0 while keeping its 0.5 m; OK must not write the displayed
    // 0 back, as checked below.
    EXPECT_EQ(Get<QLabel>(dialog, "label_Drift_Length")->text().toDouble(), 0);
    EXPECT_TRUE(Get<QRadioButton>(dialog, "rB_Drift_Show_I")->isChecked());
    // Show mode 3 is displayed but cannot be chosen here, and OK keeps it as long as no other mode
    // is clicked.
    EXPECT_FALSE(Get<QRadioButton>(dialog, "rB_Drift_Show_I")->isEnabled());
    EXPECT_TRUE(Get<QPushButton>(dialog, "pbHelp")->isHidden());
    Click(dialog, "pbOk");
    EXPECT_EQ(d->ShowLength, 3);
    EXPECT_EQ(d->length, 0.5);
    TDriftDlg again(nullptr, d);
    Click(again, "rB_Drift_Show_Brho");
    Click(again, "pbOk");
    EXPECT_EQ(d->ShowLength, 1);
}

TEST_F(DriftDialogTest, LensEditorsLeaveTheMatricesInMillimetres)
{
    BLOCK_Drift *d = Drift(BLOCK_Drift::Multipole, 0.5);
    for (const char *button : {"pbOk", "pbCancel"}) {
        // Set again before each editor, since the one before has just put the matrices back to
        // unit 0.
        d->Maps.ChangeUnits(1);
        TMultipoleDlg multipole(nullptr, d);
        Click(multipole, button);
        EXPECT_EQ(d->Maps.Own.Unit, 0) << button;
        d->Maps.ChangeUnits(1);
        TEQuadDlg equad(nullptr, d);
        Click(equad, button);
        EXPECT_EQ(d->Maps.Own.Unit, 0) << button;
        d->Maps.ChangeUnits(1);
        TDriftDlg drift(nullptr, d);
        Click(drift, button);
        EXPECT_EQ(d->Maps.Own.Unit, 0) << button;
    }
}

} // namespace
