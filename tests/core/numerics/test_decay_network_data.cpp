// The decay network reaches the real nuclear data by default: the installed
// decay-mode map (wavocfg/table2016.iso, made from NUBASE2016), the
// decay-network half-life of the energetic decay modes and the
// branching-ratio table.
#include "core/nuclei/element.h"
#include "core/numerics/decay_network.h"

#include "tests/support/installed_data_fixture.h"

#include <gtest/gtest.h>

namespace {
class DecayNetworkDataTest : public InstalledDataTest
{
};
} // namespace

TEST_F(DecayNetworkDataTest, DecayNetworkDefaultsReachChartHalfLivesAndBranching)
{
    const DecayNetworkDataSources sources; // the defaults
    ASSERT_NE(sources.decayModeCode, nullptr);
    // NUBASE2016: 238U alpha (5), 40K beta- and beta+ (4), 56Fe stable (1);
    // Z = 8, N = 40 is far off the chart (0).
    EXPECT_EQ(sources.decayModeCode(92, 146), 5);
    EXPECT_EQ(sources.decayModeCode(19, 21), 4);
    EXPECT_EQ(sources.decayModeCode(26, 30), 1);
    EXPECT_EQ(sources.decayModeCode(8, 40), 0);
    // Half-life: the decay-network half-life (data base closed: the models).
    int mode = 5;
    EXPECT_DOUBLE_EQ(sources.halfLife(92, 146, mode), Celement(92, 146).AlphaHalfLife(0));
    EXPECT_EQ(mode, 5);
    // Branching: the table's value, -777 where it has none.
    BranchingRatioTable->SetValue(40, 19, 0.8928f, 0);
    EXPECT_FLOAT_EQ(sources.branchingRatio(40, 19), 0.8928f);
    EXPECT_EQ(sources.branchingRatio(238, 92), -777);
}
