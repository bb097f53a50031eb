// The main window's secondary-reaction analysis of one fragment, asked for by
// the secondary-reactions dialog: the fragment chooser, then the two-step
// computation on the analysis cache, the transmission runs' cache untouched.
#include "gui_test_support.h"
#include "main_window_fixture.h"

#include "core/distributions/run_control.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "dialogs/nucleus/d_cn0_dlg.h"
#include "reactions/secondary_reactions.h"
#include "tests/support/nucleus_cells.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using gui_test::DialogScript;
using nucleus_cells::Press;

class SecondaryOutputTest : public StartedWindowTest
{
protected:
    int savedPoints = 0;
    void SetUp() override
    {
        StartedWindowTest::SetUp();
        savedPoints = SecondaryReactionPoints;
        SecondaryReactionPoints = 16;
        ReleaseSecondaryReactionWork(false);
        InitSecondaryReactionWork(false);
    }
    void TearDown() override
    {
        ReleaseSecondaryReactionWork(false);
        SecondaryReactionPoints = savedPoints;
        InitSecondaryReactionWork(false);
        StartedWindowTest::TearDown();
    }
};

TEST_F(SecondaryOutputTest, ChosenFragmentRunsTheAnalysisOnItsOwnCache)
{
    ASSERT_NE(Projectile, nullptr);
    // Two protons and two neutrons below the beam.
    SettingFragment->Set(Projectile->Z - 2, Projectile->N - 2, Projectile->Z - 2);
    SecondaryReactionCaches[0].ClearAndRekey();
    SecondaryReactionCaches[0].Store(Celement(Projectile->Z - 1, Projectile->N), 1.25);
    ContributionList.clear();
    const QString report = QDir(WorkDir).filePath("contribution.txt");
    QFile::remove(report);

    {
        DialogScript<d_CN0_Dlg> script({[](d_CN0_Dlg *d) { Press(d, "pbCancel"); }});
        window->CmOutputSecondary();
        EXPECT_EQ(script.Shown(), 1u);
    }
    EXPECT_TRUE(ContributionList.empty());
    EXPECT_FALSE(QFile::exists(report));

    {
        DialogScript<d_CN0_Dlg> script({[](d_CN0_Dlg *d) { Press(d, "pbOk"); }});
        window->CmOutputSecondary();
        EXPECT_EQ(script.Shown(), 1u);
    }
    EXPECT_EQ(CurrentFragment->Z, Projectile->Z - 2);
    EXPECT_EQ(CurrentFragment->N, Projectile->N - 2);
    EXPECT_FALSE(ContributionList.empty());
    EXPECT_TRUE(QFile::exists(report));
    EXPECT_EQ(StopFlag, 0);
    // The transmission runs' coefficients stay as they were.
    ASSERT_EQ(SecondaryReactionCaches[0].Last(), 0);
    EXPECT_EQ(SecondaryReactionCaches[0].FactorAt(0), 1.25);
}

} // namespace
