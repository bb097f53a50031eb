// The main window's nucleus choosers: the dialog loop with a pick on the
// chart, cancelling, and the setting-fragment command.
#include "gui_test_support.h"
#include "main_window_fixture.h"

#include "app/rate_runs.h"
#include "optics/chain_queries.h"
#include "dialogs/nucleus/tcn_presure_dlg.h"
#include "files/global_state.h"
#include "optics/block_gfs.h"
#include "transmission/analysis/scan_settings.h"
#include "reactions/fusion_hooks.h"
#include "transmission/fragment_driver.h"

#include "app/main_window_state.h"
#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "dialogs/nucleus/d_cn0_dlg.h"
#include "dialogs/nucleus/d_cn_charge_optimum.h"
#include "dialogs/nucleus/tbeam_dlg.h"
#include "dialogs/nucleus/tcn_optimal_dlg.h"
#include "dialogs/nucleus/tcn_scan_dlg.h"
#include "optics/beam.h"
#include "optics/block_optic.h"
#include "optics/calculated_fragment.h"
#include "tests/support/nucleus_cells.h"
#include "transmission/result_table.h"
#include "views/tisotable.h"
#include "widgets/beam_summary.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QLineEdit>
#include <QRadioButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QPointer>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

namespace {

using gui_test::DialogScript;
using nucleus_cells::Cell;
using nucleus_cells::Press;
using nucleus_cells::Type;

class ChooserTest : public StartedWindowTest
{
protected:
    void TearDown() override
    {
        // The hook is static and the tests' lambdas refer to their local variables, so it must not
        // outlive the test that set it.
        TIsoTable::PickHook = nullptr;
        StartedWindowTest::TearDown();
    }
};
// Its cases that leave the window as they found it share one.
using ChooserOnSharedWindow = ChooserTest;

TEST_F(ChooserOnSharedWindow, CancelledPickReopensWithTheNucleusAndResetsTheStageCharges)
{
    ASSERT_GE(OptionsRecord->StageCount, 1);
    // The option holds electrons, not charges: stage i keeps i + 1 of them, so a nucleus of charge
    // Z leaves it with Z - (i + 1).
    for (int i = 0; i < OptionsRecord->StageCount; ++i) OptionsRecord->StageChargeChoices[i] = i + 1;
    CurrentFragment->Set(50, 82, 50); // 132Sn
    CurrentFragment->SetAllCharges(50);
    bool hintDuringPick = false;
    // The hook stands in for the user's click on the chart. True reports a picked nucleus, which
    // the hook has put into CurrentFragment; false reports a pick that was given up.
    TIsoTable::PickHook = [&](TIsoTable &) {
        hintDuringPick = window->statusBar()->currentMessage().startsWith("Click right or middle buttons");
        return false; // a double click
    };
    int reopenedZ = 0, reopenedA = 0;
    // Each function of a script serves one showing of the dialog: the first starts the pick, the
    // second acts on the dialog when it comes back. Shown() counts the showings.
    DialogScript<d_CN2_Dlg> script({[](d_CN2_Dlg *d) { Press(d, "pushButton_Nuclides"); },
                                    [&](d_CN2_Dlg *d) {
                                        reopenedZ = Cell(d, "Z")->text().toInt();
                                        reopenedA = Cell(d, "A")->text().toInt();
                                        Press(d, "pbCancel");
                                    }});
    EXPECT_EQ(window->MainCN_Return("Pick"), 0);
    EXPECT_EQ(script.Shown(), 2u);
    EXPECT_TRUE(hintDuringPick);
    EXPECT_EQ(window->statusBar()->currentMessage(), " ");
    EXPECT_EQ(reopenedZ, 50);
    EXPECT_EQ(reopenedA, 132);
    EXPECT_EQ(CurrentFragment->Z, 50);
    // All stages were set to the full charge of 50 above. After the pick they follow the options
    // again, so stage 0 has 50 - 1 = 49 and stage 1, if there is one, 48.
    for (int i = 0; i < CurrentFragment->stageCount && i < OptionsRecord->StageCount; ++i)
        EXPECT_EQ(CurrentFragment->stageCharges[i], 50 - (i + 1)) << i;
}

// A chooser shown without exec does the pick on the main window's chart
// itself and comes back on the picked nucleus.
TEST_F(ChooserOnSharedWindow, ModelessChooserPicksOnTheChartAndComesBack)
{
    // Starts from 58Ni (28 + 30), so the 132 and Sn found in the cells later can come from the
    // pick alone.
    CurrentFragment->Set(28, 30, 28);
    TIsoTable::PickHook = [](TIsoTable &) {
        CurrentFragment->Set(50, 82, 50); // the click on 132Sn
        return true;
    };
    Celement nucleus(16, 16);
    int result = 0;
    d_CN0_Dlg d(nullptr, &nucleus, &result, "Choose Fragment");
    d.show();
    Press(&d, "pushButton_Nuclides");
    EXPECT_TRUE(d.isVisible());
    // The caller's result is no longer the 0 it started with, but it is not 1 either: the pick
    // does not count as an answer. Pressing OK below makes it 1 and writes the nucleus.
    EXPECT_EQ(result, -1);
    EXPECT_EQ(Cell(&d, "A")->text(), "132");
    EXPECT_EQ(Cell(&d, "El")->text(), "Sn");
    EXPECT_EQ(window->statusBar()->currentMessage(), " ");
    Press(&d, "pbOk");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(nucleus.A, 132);
}

TEST_F(ChooserOnSharedWindow, MainCNCancelledLeavesHydrogen)
{
    CurrentFragment->Set(50, 82, 50);
    DialogScript<d_CN2_Dlg> script({[](d_CN2_Dlg *d) { Press(d, "pbCancel"); }});
    window->MainCN();
    // Cancel does not bring back the 132Sn set above: this command leaves 1H as the current
    // fragment, so code that follows it must not count on the old nucleus.
    EXPECT_EQ(CurrentFragment->Z, 1);
    EXPECT_EQ(CurrentFragment->N, 0);
    EXPECT_EQ(CurrentFragment->A, 1);
}

TEST_F(ChooserTest, BeamNucleusAsSettingFragmentCarriesTheBeamFlagUnderFragmentationOnly)
{
    // Mechanism 0 is fragmentation and 3 Coulomb fission. The same nucleus is chosen under both,
    // so the flag can differ through the mechanism alone.
    for (int mechanism : {0, 3}) {
        OptionsRecord->Reaction = mechanism;
        SettingFragment->Set(6, 6, 6);
        // Starts from a cleared flag, so a true one afterwards was set by the command.
        SettingFragment->SetBeamFlag(false);
        DialogScript<d_CN2_Dlg> script({[](d_CN2_Dlg *d) {
            Type(d, Projectile->Z, Projectile->A);
            Press(d, "pbOk");
        }});
        window->CmReglage();
        EXPECT_EQ(SettingFragment->Z, Projectile->Z) << mechanism;
        EXPECT_EQ(SettingFragment->A, Projectile->A) << mechanism;
        EXPECT_EQ(SettingFragment->GetBeamFlag(), mechanism == 0) << mechanism;
    }
    OptionsRecord->Reaction = 0;
}

TEST_F(ChooserTest, CancelledSettingFragmentKeepsBothNuclei)
{
    SettingFragment->Set(50, 82, 50);
    CurrentFragment->Set(28, 30, 28);
    DialogScript<d_CN2_Dlg> script({[](d_CN2_Dlg *d) {
        // Something is typed before cancelling, so the test also shows that an edit without OK is
        // dropped.
        Cell(d, "Z")->setText("20");
        Press(d, "pbCancel");
    }});
    window->CmReglage();
    EXPECT_EQ(SettingFragment->Z, 50);
    EXPECT_EQ(SettingFragment->A, 132);
    EXPECT_EQ(CurrentFragment->Z, 28);
    EXPECT_EQ(CurrentFragment->A, 58);
}

TEST_F(ChooserOnSharedWindow, PickInTheBeamCommandChangesOnlyTheWorkingCopy)
{
    // The beam as it was before the command; the pick goes into CurrentFragment and the dialog's
    // cells, and Cancel must leave these three values alone.
    const int Z = Projectile->Z, A = Projectile->A;
    const double energy = Projectile->energy;
    CurrentFragment->Set(28, 30, 28);
    TIsoTable::PickHook = [](TIsoTable &) {
        CurrentFragment->Set(50, 82, 50); // the click on 132Sn
        return true;
    };
    int reopenedZ = 0;
    DialogScript<TBeamDlg> script({[](TBeamDlg *d) { Press(d, "pushButton_Nuclides"); },
                                   [&](TBeamDlg *d) {
                                       reopenedZ = Cell(d, "Z")->text().toInt();
                                       Press(d, "pbCancel");
                                   }});
    window->CmBeam();
    EXPECT_EQ(reopenedZ, 50);
    EXPECT_EQ(Projectile->Z, Z);
    EXPECT_EQ(Projectile->A, A);
    EXPECT_EQ(Projectile->energy, energy);
    // The picked nucleus is the pick's; the command itself changed nothing.
    EXPECT_EQ(CurrentFragment->Z, 50);
}

TEST_F(ChooserTest, ClickOnTheEnergyCellOpensTheBeamDialog)
{
    // The energy in row 1 of the beam table is a label set into the cell, not a table item, so the
    // click below goes to the widget itself.
    auto *cell = qobject_cast<QLabel *>(window->findChild<QTableWidget *>("table_beam")->cellWidget(1, 0));
    ASSERT_NE(cell, nullptr);
    // Cleared first, so that the true value found later comes from this dialog's OK.
    CompoundCheckPending = false;
    // The unstable-nucleus warning, if any, is answered.
    auto boxes = gui_test::WhenShown<QMessageBox>([](QMessageBox *box) { box->accept(); }, true);
    // The script has to be in place before the click, because the dialog is opened and answered
    // while the click is being handled.
    DialogScript<TBeamDlg> script({[](TBeamDlg *d) {
        d->findChild<QLineEdit *>("le_E1")->setText("100");
        Press(d, "pbOk");
    }});
    QTest::mouseClick(cell, Qt::LeftButton);
    EXPECT_EQ(Projectile->energy, 100);
    EXPECT_EQ(cell->text(), "100 MeV/u");
    EXPECT_TRUE(CompoundCheckPending); // set by the dialog's OK
    // OK also makes the beam nucleus the current fragment, but without marking it as the beam.
    EXPECT_EQ(CurrentFragment->Z, Projectile->Z);
    EXPECT_EQ(CurrentFragment->A, Projectile->A);
    EXPECT_FALSE(CurrentFragment->GetBeamFlag());
}

TEST_F(ChooserTest, ErasingTheResultsOfOneNucleus)
{
    ClearResultTable();
    // Two rows of 12C with one of 132Sn between them, so erasing one nucleus has to find every row
    // of it and close the gaps.
    for (auto [Z, N] : {std::pair{6, 6}, {50, 82}, {6, 6}}) {
        auto *row = new Ccalc(Z, N);
        row->EnsureResults();
        AppendToResultTable(row);
    }
    QString title;
    DialogScript<d_CN0_Dlg> script({[&](d_CN0_Dlg *d) {
        title = d->windowTitle();
        // Type takes Z and A, while Ccalc above takes Z and N: 6 and 12 here name the same 12C as
        // 6 and 6 there.
        Type(d, 6, 12);
        Press(d, "pbOk");
    }});
    window->ClearOneCalculation();
    EXPECT_EQ(title, "Erase trans.calculations for:");
    // This is the index of the last row, not the number of rows: 0 means that one row is left,
    // which the label shows as Ncalc=1.
    EXPECT_EQ(ResultTableLast, 0);
    EXPECT_EQ(ResultTable[0]->Z, 50);
    EXPECT_EQ(window->RowsLabel()->text(), "Ncalc=1   ");
    // Cancelled: nothing erased.
    DialogScript<d_CN0_Dlg> cancel({[](d_CN0_Dlg *d) { Press(d, "pbCancel"); }});
    window->ClearOneCalculation();
    EXPECT_EQ(ResultTableLast, 0);
    ClearResultTable();
}

// Stage i of the options record chooses i + 1 electrons.
void ChooseElectronsPerStage()
{
    for (int i = 0; i < OptionsRecord->StageCount; ++i) OptionsRecord->StageChargeChoices[i] = i + 1;
}

// The started window's chain: a new nucleus takes the options record's
// electrons per stage, and OK hands them to the current fragment.
TEST_F(ChooserOnSharedWindow, NewNucleusTakesTheElectronsPerStageAndOkWritesThem)
{
    ASSERT_GE(OptionsRecord->StageCount, 1);
    ChooseElectronsPerStage();
    CurrentFragment->Set(50, 82, 50);
    // A charge that the options would not give (50 - 1 = 49), so the 48+ in the first row of the
    // list shows that the dialog opens with the fragment's own charge.
    CurrentFragment->stageCharges[0] = 48;
    QString firstRow;
    DialogScript<d_CN2_Dlg> script({[&](d_CN2_Dlg *d) {
        firstRow = d->findChild<QComboBox *>("comboBox_Charge")->itemText(0);
        Type(d, 52, 130);
        Press(d, "pbOk");
    }});
    EXPECT_EQ(window->MainCN_Return("Choose nucleus"), 1);
    EXPECT_TRUE(firstRow.startsWith("48+   ")) << firstRow.toStdString();
    EXPECT_EQ(CurrentFragment->Z, 52);
    EXPECT_EQ(CurrentFragment->A, 130);
    // The new Z starts from the options: stage 0 gets 52 - 1 = 51, and nothing of the old 48
    // remains.
    for (int i = 0; i < OptionsRecord->StageCount; ++i)
        EXPECT_EQ(CurrentFragment->stageCharges[i], 52 - (i + 1)) << i;
}

TEST_F(ChooserOnSharedWindow, OptimalTargetChooserShowsAndReturnsItsThreeChoices)
{
    CurrentFragment->Set(50, 82, 50);
    OptionsRecord->Reaction = 0;
    // Below 200 MeV/u the secondary reactions start from the option.
    SecondaryReactions = 1;
    // The odd -777 shows at the end that OK really wrote the 0 into charges; a start value of 0
    // would prove nothing.
    int secondary = 0, energyDependent = 0, charges = -777;
    bool secondaryShown = false, chargeOffered = true, energyOffered = true;
    QString title;
    DialogScript<TCNoptimalDlg> script({[&](TCNoptimalDlg *d) {
        title = d->windowTitle();
        // The states are noted while the dialog is open and checked after the command has
        // returned. They are read before the box is unticked, so they show what the dialog
        // offered.
        secondaryShown = d->findChild<QCheckBox *>("cB_CN_SECREACTIONS")->isChecked();
        chargeOffered = d->findChild<QCheckBox *>("cB_CN_OPT_CHARGE")->isEnabled();
        energyOffered = d->findChild<QRadioButton *>("rB_CN_RB_DEPENDENT")->isEnabled();
        d->findChild<QCheckBox *>("cB_CN_SECREACTIONS")->setChecked(false);
        d->CmOk();
    }});
    EXPECT_EQ(window->MainCNopt_Return("Choose Fragment", secondary, energyDependent, charges), 1);
    EXPECT_EQ(title, "Choose Fragment");
    EXPECT_TRUE(secondaryShown);
    EXPECT_FALSE(chargeOffered);
    EXPECT_FALSE(energyOffered); // only for Coulomb fission
    // The unticked box wins over the option, which is still 1.
    EXPECT_EQ(secondary, 0);
    EXPECT_EQ(energyDependent, 0);
    EXPECT_EQ(charges, 0); // not offered: OK writes 0
    SecondaryReactions = 0;

    // Cancelled: the caller's choices stay, but at 250 MeV/u the secondary
    // reactions are on even so.
    charges = 0;
    secondary = 0;
    const double energy = Projectile->energy;
    Projectile->energy = 250;
    DialogScript<TCNoptimalDlg> cancel({[&](TCNoptimalDlg *d) {
        secondaryShown = d->findChild<QCheckBox *>("cB_CN_SECREACTIONS")->isChecked();
        // Ticked and then cancelled, so the 0 found in charges afterwards shows that Cancel drops
        // the tick.
        d->findChild<QCheckBox *>("cB_CN_OPT_CHARGE")->setChecked(true);
        d->CmCancel();
    }});
    EXPECT_EQ(window->MainCNopt_Return("Choose Fragment", secondary, energyDependent, charges), 0);
    Projectile->energy = energy;
    EXPECT_EQ(charges, 0);
    EXPECT_TRUE(secondaryShown);
    // The caller passed 0 and the dialog was cancelled, yet 1 comes back: the choice forced by the
    // energy reaches the caller without an OK.
    EXPECT_EQ(secondary, 1);

    // Coulomb fission offers "Energy dependent".
    OptionsRecord->Reaction = 3;
    DialogScript<TCNoptimalDlg> coulomb({[&](TCNoptimalDlg *d) {
        d->findChild<QRadioButton *>("rB_CN_RB_DEPENDENT")->setChecked(true);
        d->CmOk();
    }});
    EXPECT_EQ(window->MainCNopt_Return("Choose Fragment", secondary, energyDependent, charges), 1);
    OptionsRecord->Reaction = 0;
    EXPECT_EQ(energyDependent, 1);
    // A pending summary refresh may have run on the window's timer while a chooser was open, showing the
    // options this case set for it: the summary shows the restored ones again.
    window->RefreshBeamTable();
}

// The choosers that start from the setting fragment, after a failed pick:
// the charge-state ones reset the stage charges, the rigidity scan does not.
TEST_F(ChooserTest, ChoosersFromTheSettingFragmentAndTheirChargeResetAfterAPick)
{
    ASSERT_GE(OptionsRecord->StageCount, 1);
    ChooseElectronsPerStage();
    TIsoTable::PickHook = [](TIsoTable &) { return false; };
    struct Case
    {
        const char *name;
        std::function<int()> run;
        std::function<size_t()> shown;
        // True if a failed pick sets the stage charges from the options again.
        bool resets;
    };
    // Generic lambdas, so the same two steps serve both dialog classes.
    auto pick = [](auto *d) { Press(d, "pushButton_Nuclides"); };
    auto cancel = [](auto *d) { d->CmCancel(); };
    // Each script is created inside run, just before its command, and kept out here so that shown
    // can still count its dialogs after the command has returned.
    std::unique_ptr<DialogScript<d_CN_chargeOptimum>> optimum;
    std::unique_ptr<DialogScript<TCNscanDlg>> scan;
    int settings[6] = {1, 0, 50, 82, 1, 0};
    const std::vector<Case> cases = {
        {"optimum charge states",
         [&] {
             optimum = std::make_unique<DialogScript<d_CN_chargeOptimum>>(
                 std::vector<std::function<void(d_CN_chargeOptimum *)>>{pick, cancel});
             return window->on_actionOptimum_charge_state_combination_triggered();
         },
         [&] { return optimum->Shown(); }, true},
        {"rigidity scan",
         [&] {
             scan = std::make_unique<DialogScript<TCNscanDlg>>(
                 std::vector<std::function<void(TCNscanDlg *)>>{pick, cancel});
             return window->ChooseBrhoScanNucleus(settings);
         },
         [&] { return scan->Shown(); }, false},
    };
    for (const Case &c : cases) {
        SettingFragment->Set(50, 82, 50);
        SettingFragment->SetAllCharges(50);
        // A nucleus different from the setting fragment, so the 132Sn found later shows that the
        // chooser copied the setting fragment into the current one.
        CurrentFragment->Set(28, 30, 28);
        EXPECT_EQ(c.run(), 0) << c.name;
        EXPECT_EQ(c.shown(), 2u) << c.name;
        EXPECT_EQ(CurrentFragment->Z, 50) << c.name;
        EXPECT_EQ(CurrentFragment->A, 132) << c.name;
        // Both start with the charge 50. With the reset stage 0 gets 50 - 1 = 49; the rigidity
        // scan leaves the 50.
        EXPECT_EQ(CurrentFragment->stageCharges[0], c.resets ? 49 : 50) << c.name;
        // The reset works on the copy; the setting fragment keeps its own charges in both cases.
        EXPECT_EQ(SettingFragment->stageCharges[0], 50) << c.name;
    }
}

TEST_F(ChooserTest, RigidityScanKeepsItsRangeBetweenCallsAndWritesTheAreaOnOkOnly)
{
    // The first four numbers are Z and N of two corners, in any order; the fifth is the background
    // switch and the sixth the primary one. Here the corners are (90, 140) and (82, 126) with both
    // switches off.
    int settings[6] = {90, 140, 82, 126, 0, 0};
    // Marker values well away from the corners, so a rectangle written by mistake would show.
    PreviousAreaLowest->Set(1, 0, -1);
    PreviousAreaHighest->Set(2, 2, -1);
    double shownMin = 0, shownMax = 0;
    bool cornersOffered = true;
    int bounds[4] = {};
    DialogScript<TCNscanDlg> script({[&](TCNscanDlg *d) {
        shownMin = d->findChild<QLineEdit *>("edit_SCAN_MIN")->text().toDouble();
        shownMax = d->findChild<QLineEdit *>("edit_SCAN_MAX")->text().toDouble();
        cornersOffered = d->findChild<QPushButton *>("pB_SCAN_BUT1")->isEnabled();
        bounds[0] = d->Zmin();
        bounds[1] = d->Zmax();
        bounds[2] = d->Nmin();
        bounds[3] = d->Nmax();
        d->findChild<QLineEdit *>("edit_SCAN_MIN")->setText("2.5");
        d->findChild<QLineEdit *>("edit_SCAN_MAX")->setText("3.75");
        d->findChild<QCheckBox *>("cB_SCAN_PRIMARY_CB")->setChecked(true);
        d->CmOk();
    }});
    EXPECT_EQ(window->ChooseBrhoScanNucleus(settings), 1);
    EXPECT_EQ(shownMin, 1.0); // the range at program start
    EXPECT_EQ(shownMax, 5.0);
    EXPECT_FALSE(cornersOffered); // background switch off
    // The dialog sorts the corners: of Z 90 and 82 the smaller is the minimum, of N 140 and 126
    // likewise. The caller's array keeps the order in which it was given.
    const int expectedBounds[4] = {82, 90, 126, 140};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(bounds[i], expectedBounds[i]) << i;
    EXPECT_EQ(window->BrhoScanMin(), 2.5);
    EXPECT_EQ(window->BrhoScanMax(), 3.75);
    const int expected[6] = {90, 140, 82, 126, 0, 1};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(settings[i], expected[i]) << i;
    // Background off: the chart rectangle stays.
    EXPECT_EQ(PreviousAreaLowest->Z, 1);
    EXPECT_EQ(PreviousAreaHighest->Z, 2);

    // Background on: OK sets the rectangle from the two corners.
    DialogScript<TCNscanDlg> background({[&](TCNscanDlg *d) {
        // A real click, because setChecked emits no clicked signal and a handler tied to that
        // signal would not run.
        QTest::mouseClick(d->findChild<QCheckBox *>("cB_SCAN_BG_CB"), Qt::LeftButton);
        cornersOffered = d->findChild<QPushButton *>("pB_SCAN_BUT1")->isEnabled();
        d->CmOk();
    }});
    EXPECT_EQ(window->ChooseBrhoScanNucleus(settings), 1);
    EXPECT_TRUE(cornersOffered);
    EXPECT_EQ(settings[4], 1);
    // The rectangle gets the sorted corners: the lowest is (82, 126), although the settings name
    // (90, 140) first.
    EXPECT_EQ(PreviousAreaLowest->Z, 82);
    EXPECT_EQ(PreviousAreaLowest->N, 126);
    EXPECT_EQ(PreviousAreaHighest->Z, 90);
    EXPECT_EQ(PreviousAreaHighest->N, 140);

    // A range that is not a number is named and nothing is written;
    // Cancel then keeps the settings and the range.
    gui_test::BoxSeen seen;
    DialogScript<TCNscanDlg> cancel({[&](TCNscanDlg *d) {
        // The range typed before the last OK is still there, though a new dialog has been opened
        // since.
        shownMin = d->findChild<QLineEdit *>("edit_SCAN_MIN")->text().toDouble();
        // setText is not held back by a validator, so it can bring in a text that typing might
        // not.
        d->findChild<QLineEdit *>("edit_SCAN_MIN")->setText("abc");
        auto box = gui_test::AnswerMessageBox(QMessageBox::Ok, &seen);
        d->CmOk();
        QTest::qWait(100);
        // The primary switch is 1 from the first OK. It is taken off just before Cancel, so that
        // the 1 found afterwards shows the settings were not written.
        d->findChild<QCheckBox *>("cB_SCAN_PRIMARY_CB")->setChecked(false);
        d->CmCancel();
    }});
    EXPECT_EQ(window->ChooseBrhoScanNucleus(settings), 0);
    EXPECT_EQ(shownMin, 2.5);
    EXPECT_TRUE(seen.text.contains("Brho min"));
    EXPECT_EQ(window->BrhoScanMin(), 2.5);
    EXPECT_EQ(settings[5], 1);
    // The range lives on between calls, so it is put back to its start values; a later test that
    // expects 1 to 5 would otherwise find 2.5 and 3.75.
    BrhoScanSettings = BrhoScanSettingsRecord();
}

TEST_F(ChooserTest, BeamDialogWritesPhaseSpaceAxisOffsetRfAndBunchLengthOnOkOnly)
{
    ASSERT_NE(BeamEmittance, nullptr);
    // Done before the copy is taken, so that a repair during the dialog's opening does not look
    // like a change made by the cancelled dialog.
    BeamEmittance->RepairLinks(); // as the dialog's opening does
    const BEAM savedEmittance = *BeamEmittance;
    const BEAM savedOffset = BeamAxisOffset;
    const Cproj savedBeam = *Projectile;
    auto boxes = gui_test::WhenShown<QMessageBox>([](QMessageBox *box) { box->accept(); }, true);
    // Both runs make the same edits and differ only in the button pressed, so each value that
    // changes in the second run is owed to OK.
    auto edit = [](TBeamDlg *d) {
        d->findChild<QRadioButton *>("rb_mm")->click();
        // The names of the cells count from 1 and the arrays from 0: beamEdit_1 and beamEdit_6 are
        // elements 0 and 5 of the emittance, rayEdit_3 is element 2 of the axis offset.
        d->findChild<QLineEdit *>("beamEdit_1")->setText("3.5");
        d->findChild<QLineEdit *>("beamEdit_6")->setText("0.25");
        d->findChild<QLineEdit *>("rayEdit_3")->setText("-1.5");
        d->findChild<QLineEdit *>("lineEdit_RF")->setText("12.5");
        d->findChild<QLineEdit *>("lineEdit_BunchLength")->setText("2.25");
        d->findChild<QLineEdit *>("le_E1")->setText("77");
    };
    DialogScript<TBeamDlg> cancel({[&](TBeamDlg *d) {
        edit(d);
        Press(d, "pbCancel");
    }});
    window->CmBeam();
    EXPECT_EQ((*BeamEmittance)[0], savedEmittance[0]);
    EXPECT_EQ(BeamAxisOffset[2], savedOffset[2]);
    EXPECT_EQ(Projectile->rfFrequency, savedBeam.rfFrequency);
    EXPECT_EQ(Projectile->energy, savedBeam.energy);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(BeamEmittance->Links[i].Word, savedEmittance.Links[i].Word) << i;

    CompoundCheckPending = false;
    DialogScript<TBeamDlg> ok({[&](TBeamDlg *d) {
        edit(d);
        Press(d, "pbOk");
    }});
    window->CmBeam();
    EXPECT_EQ((*BeamEmittance)[0], 3.5);
    EXPECT_EQ((*BeamEmittance)[5], 0.25);
    // A cell nobody edited is written back too, from its text with three decimals. The stored
    // number may therefore change slightly on OK: 1.23456 would come back as 1.235.
    EXPECT_EQ((*BeamEmittance)[1], std::stod(numberZero(savedEmittance[1], 'f', 3).toStdString()));
    EXPECT_EQ(BeamEmittance->Unit, 0);
    EXPECT_EQ(BeamAxisOffset[2], -1.5);
    EXPECT_EQ(Projectile->rfFrequency, 12.5);
    EXPECT_EQ(Projectile->bunchLength, 2.25);
    EXPECT_EQ(Projectile->energy, 77);
    EXPECT_TRUE(CompoundCheckPending);
    EXPECT_EQ(CurrentFragment->Z, Projectile->Z);
    EXPECT_EQ(CurrentFragment->A, Projectile->A);
    *BeamEmittance = savedEmittance;
    // The emittance, the offset and the beam are globals that this test changed for good with OK,
    // so all three are restored.
    BeamAxisOffset = savedOffset;
    *Projectile = savedBeam;
}

// The engine replaced by a stand-in that counts its calls and adds a row of
// the current fragment when asked to.
int TransmitCalls = 0;
bool TransmitAddsRow = false;
void StandInTransmit(QObject *, int, bool)
{
    ++TransmitCalls;
    // The row is made from the current fragment at the time of the call, so it also tells which
    // nucleus was to be computed.
    if (TransmitAddsRow) AppendToResultTable(new Ccalc(*CurrentFragment));
}

TEST_F(ChooserTest, FragmentsToPlot)
{
    const uint32_t savedSet = ReactionSet;
    const int savedSecondary = SecondaryReactions;
    ReactionSet = 1; // projectile fragmentation alone: one computation per nucleus
    SecondaryReactions = 0;
    OptionsRecord->Reaction = 0;
    // The engine is called through this pointer; it has to be set back to TransmitFragment at the
    // end, or later tests would compute nothing.
    RateRunTransmit = StandInTransmit;
    // The messages are compared as a whole, so the line ends and the closing bar belong to the
    // expected text.
    const QString noRows = "\"WAVO++\" -  Attention!: Number of transmitted \n\r fragments is equal to 0|";
    const QString noIsotope = "\"WAVO++\" -  Attention!: Selected isotope transmission\n\r is equal to 0|";
    struct Case
    {
        const char *name;
        int allFragments, rowsBefore;
        bool chooserAnswers, engineAddsRow;
        int expected, calls;
        QString message;
    };
    // In the order of the fields: all fragments or one, rows before, chooser answered with OK,
    // engine adds a row, expected result, engine calls, message. With all fragments the result is
    // the number of rows, or -1 if there are none. With one it is -2 when cancelled, -3 when no
    // row of the isotope came out, and 1 when one did, although three rows then stand in the
    // table.
    const Case cases[] = {
        {"all, rows there", 1, 2, false, false, 2, 0, ""},
        {"all, none and no row made", 1, 0, false, false, -1, 1, noRows},
        {"all, none and one row made", 1, 0, false, true, 1, 1, ""},
        {"one, cancelled", 0, 2, false, true, -2, 0, ""},
        {"one, no row of it", 0, 2, true, false, -3, 1, noIsotope},
        {"one, its row made", 0, 2, true, true, 1, 1, ""},
    };
    for (const Case &c : cases) {
        ClearResultTable();
        // The rows are 12C and 13N, neither of them the 132Sn typed into the chooser, so a row of
        // that isotope can come from the engine alone.
        for (int i = 0; i < c.rowsBefore; ++i) AppendToResultTable(new Ccalc(6 + i, 6));
        SettingFragment->Set(16, 26, 16);
        CurrentFragment->Set(28, 30, 28);
        OptionsRecord->PlotSortSwitch = c.allFragments;
        TransmitCalls = 0;
        TransmitAddsRow = c.engineAddsRow;
        gui.messages.clear();
        QString title;
        // The script is also set up for the cases with all fragments, where its count of 0 shows
        // that no chooser was opened.
        DialogScript<d_CN0_Dlg> script({[&](d_CN0_Dlg *d) {
            title = d->windowTitle();
            Type(d, 50, 132);
            Press(d, c.chooserAnswers ? "pbOk" : "pbCancel");
        }});
        EXPECT_EQ(window->ChooseFragmentsToPlot(), c.expected) << c.name;
        EXPECT_EQ(TransmitCalls, c.calls) << c.name;
        EXPECT_EQ(gui.messages.join(""), c.message) << c.name;
        if (c.allFragments) {
            EXPECT_EQ(script.Shown(), 0u) << c.name;
            if (c.rowsBefore == 0) {
                // With an empty table the command computes the setting fragment: Z is 16 and no
                // longer the 28 set above.
                EXPECT_EQ(CurrentFragment->Z, 16) << c.name; // the setting fragment computed
            }
        } else {
            EXPECT_EQ(title, "Choose an isotope to plot") << c.name;
        }
    }
    ClearResultTable();
    RateRunTransmit = TransmitFragment;
    ReactionSet = savedSet;
    SecondaryReactions = savedSecondary;
    OptionsRecord->PlotSortSwitch = 1;
}

} // namespace

// The gas-pressure chooser: the gas-filled separators of the chain, the
// second one chosen; none in the chain gives -1.
TEST_F(ChooserOnSharedWindow, GasPressureChooserNamesTheSeparatorAndTheRange)
{
    // Opens the dialog, picks the given row if the list has it, types a new range and presses OK.
    // It returns the length of the list; the other results come back through the references.
    const auto run = [&](int row, int &index, double &low, double &high) {
        int result = 0;
        TCNpresureDlg d(nullptr, CurrentFragment, &result, &low, &high, &index);
        auto *list = d.findChild<QComboBox *>("cmb_GFS_CHOOSE_BLOCK");
        const int count = list->count();
        if (row < count) list->setCurrentIndex(row);
        d.findChild<QLineEdit *>("edit_SCAN_MIN")->setText("0.5");
        d.findChild<QLineEdit *>("edit_SCAN_MAX")->setText("20");
        d.CmOk();
        // Named with its class, so that the result code of QDialog is the one read.
        EXPECT_EQ(d.QDialog::result(), QDialog::Accepted);
        return count;
    };
    int index = 0;
    double low = 0.1, high = 10;
    // Without a separator OK is still accepted: the range is written and the index turns from 0 to
    // -1.
    EXPECT_EQ(run(0, index, low, high), 0);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(low, 0.5);
    EXPECT_EQ(high, 20);

    // Constructing a block is enough to put it into the chain; no other call is made and the
    // chooser lists both.
    BLOCK *g1 = new BLOCK_GFS("G1", nullptr);
    BLOCK *g2 = new BLOCK_GFS("G2", nullptr);
    EXPECT_EQ(run(1, index, low, high), 2);
    EXPECT_EQ(index, 1);
    // Deleting takes the blocks out of the chain again, which the tests that share this window
    // rely on.
    delete g2;
    delete g1;
}

// A pressure cell emptied, partly typed or beyond the cells' range: read as
// 0 it would start the scan from a pressure nobody asked for. OK names the
// cell, the dialog stays open and the caller's range and separator stay.
TEST_F(ChooserOnSharedWindow, GasPressureCellWithoutANumberInRangeIsNamedAndTheRangeKept)
{
    struct Case
    {
        const char *cell, *typed, *named;
    };
    // An empty cell, two numbers broken off while typing, and one that is complete but too large:
    // 2e11 lies above the limit of 1e+10.
    const Case cases[] = {
        {"edit_SCAN_MIN", "", "P min"},
        {"edit_SCAN_MIN", "1e", "P min"},
        {"edit_SCAN_MAX", ".", "P max"},
        {"edit_SCAN_MAX", "2e11", "P max"},
    };
    BLOCK *g1 = new BLOCK_GFS("G1", nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.cell) + " \"" + c.typed + "\"");
        // With two separators or none the chooser test above yields 1 or -1, so a 7 that is still
        // there afterwards shows that the index was not written.
        int result = 0, index = 7;
        double low = 0.1, high = 10;
        TCNpresureDlg d(nullptr, CurrentFragment, &result, &low, &high, &index);
        d.show();
        auto *cell = d.findChild<QLineEdit *>(c.cell);
        cell->selectAll();
        // Real key strokes pass through the validator, which setText would go around; the point is
        // that a user can leave the cell in this state.
        QTest::keyClick(cell, Qt::Key_Delete);
        QTest::keyClicks(cell, c.typed);
        // Without this the case could pass for the wrong reason: had the validator refused a key,
        // the cell would hold some other text.
        ASSERT_EQ(cell->text(), c.typed); // the validator lets it stand
        gui_test::BoxSeen seen;
        {
            auto box = gui_test::AnswerMessageBox(QMessageBox::Ok, &seen);
            d.CmOk();
        }
        EXPECT_TRUE(seen.shown);
        EXPECT_EQ(seen.title, "Gas pressure in gas-filled dipole");
        EXPECT_EQ(seen.text, QString("%1 must be a number from 0 to 1e+10 Torr.").arg(c.named));
        // OK with a bad cell must not end the dialog: the user gets the message and can correct
        // the number.
        EXPECT_TRUE(d.isVisible());
        EXPECT_NE(d.QDialog::result(), QDialog::Accepted);
        EXPECT_EQ(low, 0.1);
        EXPECT_EQ(high, 10);
        EXPECT_EQ(index, 7);
        // The dialog is still open at this point, so it is closed here before its variables go out
        // of scope.
        d.reject();
    }
    delete g1;
}
