// The fusion Q value reaches the real nuclear data by default: the installed
// decay-mode map (wavocfg/table2016.iso, made from NUBASE2016) decides which
// compound nuclei are known. (The decay network's defaults are checked in
// tests/core/numerics/test_decay_network_data.cpp.)
#include "reactions/two_body_reaction.h"

#include "tests/support/installed_data_fixture.h"

#include <gtest/gtest.h>

namespace {
class NuclearDataWiringTest : public InstalledDataTest
{
};
} // namespace

TEST_F(NuclearDataWiringTest, FusionCompoundKnownByTheChart)
{
    ASSERT_NE(FusionCompoundIsKnown, nullptr);
    EXPECT_TRUE(FusionCompoundIsKnown(8, 8));    // 16O
    EXPECT_TRUE(FusionCompoundIsKnown(88, 132)); // 220Ra
    EXPECT_FALSE(FusionCompoundIsKnown(8, 40));
    EXPECT_FALSE(FusionCompoundIsKnown(150, 250));
    // 12C + 4He -> 16O on the chart: Q = ME(12C) + ME(4He) - ME(16O)
    // = 0 + 2.42491561 + 4.73700135 MeV (AME2016).
    const Celement he(2, 2), c12(6, 6);
    TwoBodyReaction fusion(10, he, 0, c12, 0, he, 0, c12, 0);
    EXPECT_NEAR(fusion.FusionQValue(), 7.16191696, 2e-5);
}
