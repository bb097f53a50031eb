// The twin-solenoid utility's solenoid and electrode editors driven through
// their cells: field and current coupled by the finite-coil factor
// f = L / sqrt(R^2 + L^2/4) and the field per ampere (computed here by hand),
// the coil-in-block check, Cancel leaving the caller's record, the read-only
// matrix viewers and the side view of the block.
#include "support/box_answerer.h"
#include "support/graph_windows.h"

#include "core/nuclei/element.h"
#include "dialogs/blocks/matrices/matrix_grid.h"
#include "dialogs/blocks/matrices/tmatrix_single_dlg.h"
#include "optics/solenoid.h"
#include "optics/solenoid_drawing.h"
#include "plot/tmyplot.h"
#include "tools/foils_catcher_solenoids/telectrode_dlg.h"
#include "tools/foils_catcher_solenoids/tsolenoid_dlg.h"

#include "tools/foils_catcher_solenoids/ui_telectrode_dlg.h"
#include "tools/foils_catcher_solenoids/ui_tsolenoid_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Works out by hand the f the dialog must use, so the expected values do not come from the code
// under test. For the default coil, L = 0.5944 and R = 0.21 give 0.5944 / 0.363906 = 1.63339. The
// field at the centre is then f times 0.03618 T/A times the current.
double CoilFactor(double L, double R)
{
    return L / std::sqrt(R * R + L * L / 4);
}

// Walks the application's top-level widgets, because the viewers are not children of the solenoid
// dialog. Hidden ones are skipped, so a viewer that is closed but not yet deleted does not count.
// The list is a snapshot, which lets callers delete or close its entries while looping.
QList<TMatrixSingleDlg *> Viewers()
{
    QList<TMatrixSingleDlg *> all;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *v = qobject_cast<TMatrixSingleDlg *>(w))
            if (v->isVisible()) all << v;
    return all;
}

TEST(ElectrodeDialog, ShowsTheRecordAndOkWritesWhatIsShown)
{
    SolenoidElectrode fresh;
    {
        TElectrodeDlg d(nullptr, &fresh);
        auto *f = d.Form();
        EXPECT_EQ(d.windowTitle(), "Solenoid electrode");
        EXPECT_EQ(f->edit_ELECTRODE_LENGTH->text(), "0.288");
        EXPECT_EQ(f->edit_ELECTRODE_IN_RAD->text(), "0.026");
        EXPECT_EQ(f->edit_ELECTRODE_OUT_RAD->text(), "0.098");
        EXPECT_EQ(f->edit_ELECTRODE_CENTER->text(), "0");
        EXPECT_EQ(f->edit_ELECTRODE_IN_POT->text(), "-30000");
        EXPECT_EQ(f->edit_ELECTRODE_OUT_POT->text(), "0");
    }
    // Both values carry more digits than the cells show: 0.2884 appears as 0.288 and -29999.96 as
    // -30000. OK without any edit still stores the rounded numbers, because it reads the cells
    // back rather than keeping the original record.
    SolenoidElectrode e;
    e.Length = 0.2884;
    e.VoltageIn = -29999.96;
    {
        TElectrodeDlg d(nullptr, &e);
        d.CmOk();
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    EXPECT_DOUBLE_EQ(e.Length, 0.288);
    EXPECT_DOUBLE_EQ(e.VoltageIn, -30000);
    EXPECT_DOUBLE_EQ(e.RadiusOut, 0.098);

    // Negative values pass the validators and are stored.
    {
        TElectrodeDlg d(nullptr, &e);
        auto *f = d.Form();
        f->edit_ELECTRODE_LENGTH->clear();
        // Key clicks pass through the cell's validator, whereas setText bypasses it. Only typing
        // can show that a minus sign is accepted.
        QTest::keyClicks(f->edit_ELECTRODE_LENGTH, "-0.5");
        f->edit_ELECTRODE_IN_RAD->clear();
        QTest::keyClicks(f->edit_ELECTRODE_IN_RAD, "-0.01");
        d.CmOk();
    }
    EXPECT_DOUBLE_EQ(e.Length, -0.5);
    EXPECT_DOUBLE_EQ(e.RadiusIn, -0.01);

    // Cancel and the close button change nothing.
    const SolenoidElectrode before = e;
    for (int way = 0; way < 2; ++way) {
        TElectrodeDlg d(nullptr, &e);
        d.Form()->edit_ELECTRODE_OUT_POT->setText("123");
        d.Form()->edit_ELECTRODE_CENTER->setText("0.05");
        if (way == 0)
            d.CmCancel();
        else
            d.close();
        // Rejected is also the result a new dialog starts with, so the comparisons with the saved
        // record below are what prove that nothing was written.
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_DOUBLE_EQ(e.VoltageOut, before.VoltageOut);
        EXPECT_DOUBLE_EQ(e.Center, before.Center);
    }
}

// Each test gets a fresh fixture, so a record changed by OK in one test cannot reach the next. The
// dialog receives pointers to both members; the ion is 40Ar18+ at 10 MeV/u.
class SolenoidDialog : public ::testing::Test
{
protected:
    Cproj ion{18, 22, 18, 10, 1, 0};
    o_solenoid record;
};

TEST_F(SolenoidDialog, DefaultsShowTheFieldTheCurrentAndMA)
{
    TSolenoidDlg d(nullptr, &record, &ion, true);
    auto *f = d.Form();
    const double k = CoilFactor(0.5944, 0.21);
    EXPECT_EQ(d.windowTitle(), "Solenoid");
    EXPECT_EQ(f->edit_SOL_E_B->text(), "2");
    // 2 T / f / 0.03618 T/A = 33.843 A; MA = 2 / f = 1.22445 T.
    EXPECT_EQ(f->edit_SOL_E_I->text(), QString::number(2 / k / 0.03618, 'f', 3));
    // The literal pins the number itself, while the line above ties it to the formula; an error in
    // CoilFactor alone would make the two disagree.
    EXPECT_EQ(f->edit_SOL_E_I->text(), "33.843");
    EXPECT_EQ(f->label_SOL_MA->text(), "1.22445");
    EXPECT_NEAR(2 / k, 1.22445, 5e-6);
    EXPECT_EQ(f->label_SOL_BLOCK_LENGTH->text(), "0.5944");
    EXPECT_TRUE(f->rB_SOL_B->isChecked());
    // The field is the given quantity by default, so the current is derived and its cell is
    // locked.
    EXPECT_TRUE(f->edit_SOL_E_I->isReadOnly());
    EXPECT_FALSE(f->pB_SOL_ELECTRODE->isEnabled());
    EXPECT_FALSE(f->cB_SOL_GAS->isEnabled());
    EXPECT_FALSE(f->pB_SOL_GAS->isEnabled());
    EXPECT_TRUE(f->label_SOL_BEAM->text().contains("10.00 MeV/u"));
}

TEST_F(SolenoidDialog, TheGivenQuantityDrivesTheOther)
{
    const double k = CoilFactor(0.5944, 0.21);
    {
        TSolenoidDlg d(nullptr, &record, &ion, true);
        auto *f = d.Form();
        f->rB_SOL_I->click();
        EXPECT_FALSE(f->edit_SOL_E_I->isReadOnly());
        EXPECT_TRUE(f->edit_SOL_E_B->isReadOnly());
        // setText emits textChanged but not textEdited, so the recalculation has to follow from
        // textChanged for this to work.
        f->edit_SOL_E_I->setText("59");
        // MA = 0.03618 * 59 = 2.13462 T; B(0) = f * MA = 3.48666 T.
        EXPECT_EQ(f->label_SOL_MA->text(), "2.13462");
        EXPECT_EQ(f->edit_SOL_E_B->text(), QString::number(k * 0.03618 * 59, 'f', 5));
        EXPECT_EQ(f->edit_SOL_E_B->text(), "3.48666");
    }
    {
        TSolenoidDlg d(nullptr, &record, &ion, true);
        auto *f = d.Form();
        f->edit_SOL_E_B->setText("1.5");
        EXPECT_EQ(f->edit_SOL_E_I->text(), QString::number(1.5 / (k * 0.03618), 'f', 3));
        // A geometry edit re-reads B(0) and recomputes the current with the new coil.
        f->edit_SOL_COIL->setText("0.4");
        EXPECT_EQ(f->edit_SOL_E_B->text(), "1.5");
        // With L = 0.4 and R = 0.21 the root is exactly 0.29, so f = 1.37931 and the current rises
        // from about 25.38 A to 30.058 A while B(0) stays at 1.5 T.
        EXPECT_EQ(f->edit_SOL_E_I->text(), QString::number(1.5 / (CoilFactor(0.4, 0.21) * 0.03618), 'f', 3));
        // The working copy keeps the unrounded current; the three decimals are for the cell only.
        EXPECT_NEAR(d.WorkingCopy().Current, 1.5 / (CoilFactor(0.4, 0.21) * 0.03618), 1e-9);
    }
}

TEST_F(SolenoidDialog, AStateOtherThanZeroOrOneGivesTheField)
{
    // With neither 0 nor 1 stored, no radio button is checked and both cells are locked, yet a
    // geometry edit still has to pick one quantity to hold. It holds the field: at a radius of 0.3
    // the factor drops to about 1.4076 and the current goes from 33.843 A to about 39.27 A.
    record.Mode = 5;
    TSolenoidDlg d(nullptr, &record, &ion, true);
    auto *f = d.Form();
    EXPECT_FALSE(f->rB_SOL_B->isChecked());
    EXPECT_FALSE(f->rB_SOL_I->isChecked());
    EXPECT_TRUE(f->edit_SOL_E_B->isReadOnly());
    EXPECT_TRUE(f->edit_SOL_E_I->isReadOnly());
    f->edit_SOL_EFF_RADIUS->setText("0.3");
    EXPECT_EQ(f->edit_SOL_E_B->text(), "2");
    EXPECT_EQ(f->edit_SOL_E_I->text(), QString::number(2 / (CoilFactor(0.5944, 0.3) * 0.03618), 'f', 3));
}

TEST_F(SolenoidDialog, OkChecksTheCoilAgainstTheShorterHalf)
{
    // The halves are now 0.2972 and 0.25 m, so the coil may be at most 2 x 0.25 = 0.5 m long.
    // Exactly 0.5 is accepted. 0.5002 is refused although the whole block is 0.5472 m long, so the
    // limit comes from the shorter half and not from the sum.
    record.SecondHalf = 0.25;
    {
        TSolenoidDlg d(nullptr, &record, &ion, true);
        d.Form()->edit_SOL_COIL->setText("0.5");
        d.CmOk();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_DOUBLE_EQ(record.CoilLength, 0.5);
    }
    {
        TSolenoidDlg d(nullptr, &record, &ion, true);
        d.Form()->edit_SOL_COIL->setText("0.5002");
        d.Form()->edit_SOL_BORE->setText("0.3");
        // The answerer must exist before OK is pressed, since the error box is modal and would
        // otherwise wait for a user.
        BoxAnswerer boxes;
        d.CmOk();
        ASSERT_EQ(boxes.boxes.size(), 1);
        EXPECT_TRUE(boxes.boxes[0].startsWith("Error is the Solenoid Geometry!|Check geometry consistency!"));
        EXPECT_NE(d.result(), QDialog::Accepted);
    }
    EXPECT_DOUBLE_EQ(record.CoilLength, 0.5);
    // The bore was valid by itself, but a refused OK writes nothing at all, so the record keeps
    // the values of the earlier accepted dialog.
    EXPECT_DOUBLE_EQ(record.Bore, 0.2);
}

TEST_F(SolenoidDialog, CancelAndCloseLeaveTheRecordElectrodeIncluded)
{
    for (int way = 0; way < 2; ++way) {
        TSolenoidDlg d(nullptr, &record, &ion, true);
        auto *f = d.Form();
        f->cB_SOL_ELECTRODE->click();
        EXPECT_TRUE(f->pB_SOL_ELECTRODE->isEnabled());
        f->edit_SOL_E_B->setText("3");
        f->edit_SOL_1HALF->setText("0.4");
        // The electrode editor writes into the working copy only.
        QTimer::singleShot(0, [] {
            auto *e = qobject_cast<TElectrodeDlg *>(QApplication::activeModalWidget());
            ASSERT_NE(e, nullptr);
            e->Form()->edit_ELECTRODE_LENGTH->setText("0.1");
            e->CmOk();
        });
        f->pB_SOL_ELECTRODE->click();
        EXPECT_DOUBLE_EQ(d.WorkingCopy().Electrode.Length, 0.1);
        if (way == 0)
            d.CmCancel();
        else
            d.close();
        // The checkbox, the field, the half length and the nested editor's accepted length all
        // changed the working copy; none of them may reach the record without the solenoid
        // dialog's own OK.
        EXPECT_EQ(record.Electrode.Use, 0);
        EXPECT_DOUBLE_EQ(record.Electrode.Length, 0.288);
        EXPECT_DOUBLE_EQ(record.Field, 2);
        EXPECT_DOUBLE_EQ(record.FirstHalf, 0.2972);
    }
}

TEST_F(SolenoidDialog, TwoPressesOpenTwoReadOnlyViewers)
{
    // Removes viewers left visible by earlier tests, so that the count of two below belongs to
    // this test alone.
    for (auto *v : Viewers()) delete v;
    {
        TSolenoidDlg d(nullptr, &record, &ion, true);
        d.Form()->pB_SOL_MATRIX->click();
        d.Form()->edit_SOL_E_B->setText("3");
        d.Form()->pB_SOL_MATRIX->click();
    }
    // The viewers outlive the dialog, each with its own copy of the matrix.
    const auto viewers = Viewers();
    ASSERT_EQ(viewers.size(), 2);
    for (auto *v : viewers) {
        EXPECT_EQ(v->windowTitle(), "Solenoid block matrix");
        EXPECT_TRUE(v->Grid()->readOnly);
        const auto cells = v->Grid()->findChildren<QLineEdit *>();
        // Guards the loop below, which would pass without checking anything if no cells were
        // found.
        ASSERT_GE(cells.size(), 36);
        for (auto *cell : cells) EXPECT_TRUE(cell->isReadOnly());
        v->close();
    }
    // Deferred deletions wait for an event loop, which this test does not run, so they are
    // delivered here by hand before the next test starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Viewers().isEmpty());
}

TEST_F(SolenoidDialog, TheDrawingOfTheDefaultBlock)
{
    TSolenoidDlg d(nullptr, &record, &ion, true);
    // Taken before the press, so that the new graph window can be told apart from those already
    // open. The second drawing needs its own snapshot for the same reason.
    const auto before = GraphWindows();
    d.Form()->pB_SOLENOID_SCHEME->click();
    TGraph *g = NewGraphWindow(before);
    ASSERT_NE(g, nullptr);
    TMyPlot *p = g->plots[0];
    ASSERT_EQ(p->curves.size(), 2u);
    // The plot stores a marker pair as centre and half width, so the edges are rebuilt from them.
    // They lie at the junction of the two halves (0.2972 m) and at the end of the block (0.5944
    // m).
    EXPECT_DOUBLE_EQ(p->xMarkerCentre - p->xMarkerHalfWidth, 0.2972);
    EXPECT_DOUBLE_EQ(p->xMarkerCentre + p->xMarkerHalfWidth, 0.5944);
    EXPECT_DOUBLE_EQ(p->yMarkerCentre + p->yMarkerHalfWidth, 1e-5);
    EXPECT_EQ(p->bands.size(), 2u);
    Dispose(g);

    // Both outlines run from 0.001 to 0.5934 m; the axis from -0.1 to 0.6944 m.
    const SolenoidDrawing s = DrawSolenoid(record);
    EXPECT_NEAR(s.Coil.x1, 0.001, 1e-12);
    EXPECT_NEAR(s.Coil.x2, 0.5934, 1e-12);
    EXPECT_NEAR(s.Bore.x1, 0.001, 1e-12);
    EXPECT_NEAR(s.Bore.x2, 0.5934, 1e-12);
    EXPECT_DOUBLE_EQ(s.XMin, -0.1);
    EXPECT_NEAR(s.XMax, 0.6944, 1e-12);

    // With the electrode: three curves, markers at 0 and the inner radius.
    d.Form()->cB_SOL_ELECTRODE->click();
    const auto before2 = GraphWindows();
    d.Form()->pB_SOLENOID_SCHEME->click();
    g = NewGraphWindow(before2);
    ASSERT_NE(g, nullptr);
    p = g->plots[0];
    EXPECT_EQ(p->curves.size(), 3u);
    EXPECT_DOUBLE_EQ(p->yMarkerCentre - p->yMarkerHalfWidth, 0);
    EXPECT_DOUBLE_EQ(p->yMarkerCentre + p->yMarkerHalfWidth, 0.026);
    Dispose(g);
}

TEST(SolenoidDrawing, OutlinesAreClippedToTheBlock)
{
    // Without a dialog, the geometry is checked directly. An electrode 1.5 m long covers the
    // 0.5944 m block at both ends even with its centre shifted by 0.1, so it is cut to 0.01 and
    // 0.5844 m, and the shift leaves no trace in the result.
    o_solenoid s;
    s.DrawLength = 2;          // longer than the block: 1 mm inside either end
    s.Electrode.Use = 1;
    s.Electrode.Length = 1.5;  // beyond the block: 10 mm inside either end
    s.Electrode.Center = 0.1;
    const SolenoidDrawing d = DrawSolenoid(s);
    EXPECT_DOUBLE_EQ(d.Bore.x1, 0.001);
    EXPECT_NEAR(d.Bore.x2, 0.5944 - 0.001, 1e-12);
    EXPECT_DOUBLE_EQ(d.Electrode.x1, 0.01);
    EXPECT_NEAR(d.Electrode.x2, 0.5944 - 0.01, 1e-12);
    // The largest radius equals the default effective coil radius of 0.21, which exceeds the bore
    // value of 0.2 and the electrode's outer radius of 0.098.
    EXPECT_DOUBLE_EQ(d.RMax, 0.21);
    EXPECT_DOUBLE_EQ(d.Inner, 0.026);
}

} // namespace
