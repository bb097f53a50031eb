// The charge-state suppression values reach the transmission: a fragment's
// charge-state walk through two charge-changing stages follows fewer
// combinations after the dialog raised the fragments' individual limit.
#include "dialogs/mechanisms/tcharge_states_suppression_dlg.h"

#include "tests/transmission/driver_fixture.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class SuppressionRunTest : public DriverTest
{
protected:
    // The combinations the walk of the current fragment visits.
    int Combinations()
    {
        Ccalc f(*CurrentFragment);
        f.values[Ccalc::TargetCrossSectionColumn] = 10;
        Enumeration e(10);
        e.Run(f);
        return int(e.stats.visited);
    }
};

TEST_F(SuppressionRunTest, RaisingTheFragmentLimitLeavesCombinationsOut)
{
    TwoChargeStagesForNeon();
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
