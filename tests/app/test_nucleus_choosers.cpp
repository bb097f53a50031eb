// The main window's nucleus choosers: the dialog loop with a pick on the
// chart, cancelling, and the setting-fragment command.
#include "gui_test_support.h"
#include "main_window_fixture.h"

#include "app/main_window_state.h"
#include "core/nuclei/element.h"
#include "app/beam_summary.h"
#include "core/nuclei/calculated_fragment.h"
#include "dialogs/nucleus/d_cn0_dlg.h"
#include "dialogs/nucleus/d_cn2_dlg.h"
#include "transmission/result_table.h"
#include "dialogs/nucleus/tbeam_dlg.h"
#include "files/globals.h"
#include "files/options_record.h"
#include "views/tisotable.h"

#include <QApplication>
#include <QPointer>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QStatusBar>
#include <QTimer>
#include <functional>
#include <vector>

namespace {

using gui_test::DialogScript;

class ChooserTest : public StartedWindowTest
{
protected:
    void TearDown() override
    {
        TIsoTable::PickHook = nullptr;
        StartedWindowTest::TearDown();
    }
};

TEST_F(ChooserTest, CancelledPickReopensWithTheNucleusAndResetsTheStageCharges)
{
    ASSERT_GE(OptionsRecord->StageCount, 1);
    for (int i = 0; i < OptionsRecord->StageCount; ++i) OptionsRecord->StageChargeChoices[i] = i + 1;
    CurrentFragment->Set(50, 82, 50); // 132Sn
    CurrentFragment->SetAllCharges(50);
    bool hintDuringPick = false;
    TIsoTable::PickHook = [&](TIsoTable &) {
        hintDuringPick = window->statusBar()->currentMessage().startsWith("Click right or middle buttons");
        return false; // a double click
    };
    int reopenedZ = 0, reopenedA = 0;
    DialogScript<d_CN2_Dlg> script({[](d_CN2_Dlg *d) { d->PickOnChart(); },
                         [&](d_CN2_Dlg *d) {
                             reopenedZ = d->ChosenZ();
                             reopenedA = d->ChosenA();
                             d->reject();
                         }});
    EXPECT_EQ(window->MainCN_Return("Pick"), 0);
    EXPECT_EQ(script.Shown(), 2u);
    EXPECT_TRUE(hintDuringPick);
    EXPECT_EQ(window->statusBar()->currentMessage(), " ");
    EXPECT_EQ(reopenedZ, 50);
    EXPECT_EQ(reopenedA, 132);
    EXPECT_EQ(CurrentFragment->Z, 50);
    for (int i = 0; i < CurrentFragment->stageCount && i < OptionsRecord->StageCount; ++i)
        EXPECT_EQ(CurrentFragment->stageCharges[i], 50 - (i + 1)) << i;
}

TEST_F(ChooserTest, MainCNCancelledLeavesHydrogen)
{
    CurrentFragment->Set(50, 82, 50);
    DialogScript<d_CN2_Dlg> script({[](d_CN2_Dlg *d) { d->reject(); }});
    window->MainCN();
    EXPECT_EQ(CurrentFragment->Z, 1);
    EXPECT_EQ(CurrentFragment->N, 0);
    EXPECT_EQ(CurrentFragment->A, 1);
}

TEST_F(ChooserTest, BeamNucleusAsSettingFragmentCarriesTheBeamFlagUnderFragmentationOnly)
{
    for (int mechanism : {0, 3}) {
        OptionsRecord->Reaction = mechanism;
        SettingFragment->Set(6, 6, 6);
        SettingFragment->SetBeamFlag(false);
        DialogScript<d_CN2_Dlg> script({[](d_CN2_Dlg *d) {
            d->findChild<QSpinBox *>("spinZ")->setValue(Projectile->Z);
            d->findChild<QSpinBox *>("spinA")->setValue(Projectile->A);
            d->accept();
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
        d->findChild<QSpinBox *>("spinZ")->setValue(20);
        d->reject();
    }});
    window->CmReglage();
    EXPECT_EQ(SettingFragment->Z, 50);
    EXPECT_EQ(SettingFragment->A, 132);
    EXPECT_EQ(CurrentFragment->Z, 28);
    EXPECT_EQ(CurrentFragment->A, 58);
}


TEST_F(ChooserTest, PickInTheBeamCommandChangesOnlyTheWorkingCopy)
{
    const int Z = Projectile->Z, A = Projectile->A;
    const double energy = Projectile->energy;
    CurrentFragment->Set(28, 30, 28);
    TIsoTable::PickHook = [](TIsoTable &) {
        CurrentFragment->Set(50, 82, 50); // the click on 132Sn
        return true;
    };
    int reopenedZ = 0;
    DialogScript<TBeamDlg> script({[](TBeamDlg *d) { d->PickOnChart(); },
                             [&](TBeamDlg *d) {
                                 reopenedZ = d->findChild<QSpinBox *>("spinZ")->value();
                                 d->reject();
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
    auto *cell = qobject_cast<QLabel *>(window->findChild<QTableWidget *>("table_beam")->cellWidget(1, 0));
    ASSERT_NE(cell, nullptr);
    CompoundCheckPending = false;
    DialogScript<TBeamDlg> script({[](TBeamDlg *d) {
        d->findChild<QDoubleSpinBox *>("spinEnergy")->setValue(100);
        d->accept();
    }});
    QTest::mouseClick(cell, Qt::LeftButton);
    EXPECT_EQ(Projectile->energy, 100);
    EXPECT_EQ(cell->text(), "100 MeV/u");
    EXPECT_TRUE(CompoundCheckPending); // set by the dialog's OK
    EXPECT_EQ(CurrentFragment->Z, Projectile->Z);
    EXPECT_EQ(CurrentFragment->A, Projectile->A);
    EXPECT_FALSE(CurrentFragment->GetBeamFlag());
}

TEST_F(ChooserTest, ErasingTheResultsOfOneNucleus)
{
    ClearResultTable();
    for (auto [Z, N] : {std::pair{6, 6}, {50, 82}, {6, 6}}) {
        auto *row = new Ccalc(Z, N);
        row->EnsureResults();
        AppendToResultTable(row);
    }
    QString title;
    DialogScript<d_CN0_Dlg> script({[&](d_CN0_Dlg *d) {
        title = d->windowTitle();
        d->findChild<QSpinBox *>("spinZ")->setValue(6);
        d->findChild<QSpinBox *>("spinA")->setValue(12);
        d->accept();
    }});
    window->ClearOneCalculation();
    EXPECT_EQ(title, "Erase trans.calculations for:");
    EXPECT_EQ(ResultTableLast, 0);
    EXPECT_EQ(ResultTable[0]->Z, 50);
    EXPECT_EQ(window->RowsLabel()->text(), "Ncalc=1   ");
    // Cancelled: nothing erased.
    DialogScript<d_CN0_Dlg> cancel({[](d_CN0_Dlg *d) { d->reject(); }});
    window->ClearOneCalculation();
    EXPECT_EQ(ResultTableLast, 0);
    ClearResultTable();
}

} // namespace
