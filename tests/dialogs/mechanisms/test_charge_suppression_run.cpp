// The charge-state suppression values reach the transmission: a fragment's
// charge-state walk through two charge-changing stages follows fewer
// combinations after the dialog raised the fragments' individual limit.
#include "dialogs/mechanisms/tcharge_states_suppression_dlg.h"
#include "transmission/fragment_driver.h"

#include "tests/transmission/driver_fixture.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <vector>

namespace {

class SuppressionRunTest : public DriverTest
{
protected:
    // Stripper (charge-changing, 20 mg/cm2), D1 at 2 Tm, a thin
    // charge-changing material and D2 at 1.9 Tm; 22Ne as the fragment.
    void SetUp() override
    {
        DriverTest::SetUp();
        Stripper()->SetThickness(20, 1);
        Stripper()->ChargeStage = 1;
        static_cast<BLOCK_Optic *>(MakeBlock(BLOCK::Dipole, "D1", nullptr))->SetBrho(2);
        auto *m = static_cast<BLOCK_Compound *>(MakeBlock(BLOCK::Material, "M", nullptr));
        m->SetThickness(1, 1);
        m->ChargeStage = 1;
        static_cast<BLOCK_Optic *>(MakeBlock(BLOCK::Dipole, "D2", nullptr))->SetBrho(1.9);
        Layout();
        delete CurrentFragment;
        CurrentFragment = new Creglage(10, 12, -1);
        CurrentFragment->SetDecayModeCode(1);
        list->Set(*CurrentFragment, 10, 0, OptionsRecord->Reaction);
    }
    // The combinations the walk of the current fragment visits.
    int Combinations()
    {
        Ccalc f(*CurrentFragment);
        f.values[Ccalc::TargetCrossSectionColumn] = 10;
        ChargeStateSetRecord stats;
        ConstructChargeStateSetRecord(stats, 0);
        std::vector<double> fractions(2 * 10), chosen(2);
        BLOCK *blocks[2] = {};
        TransmitChargeStateCombinations(0, f, 100, fractions.data(), StripperBlock, 1, chosen.data(), stats, blocks,
                                        nullptr);
        const int visited = int(stats.visited);
        ReleaseChargeStateSetRecord(stats);
        return visited;
    }
};

TEST_F(SuppressionRunTest, RaisingTheFragmentLimitLeavesCombinationsOut)
{
    FragmentIndivid = 1e-6;
    FragmentTotal = 1e-12;
    const int before = Combinations();
    ASSERT_EQ(OptionsRecord->StageCount, 2);
    ASSERT_GT(before, 1);

    TChargeStatesSuppressionDlg dialog(nullptr);
    dialog.findChild<QLineEdit *>("edit_CHARGE_SUP_IF")->setText("0.05");
    dialog.findChild<QPushButton *>("pbOk")->click();
    ASSERT_EQ(FragmentIndivid, 0.05);
    EXPECT_LT(Combinations(), before);
}

} // namespace
