// The fusion Q value reaches the real nuclear data by default: the installed
// decay-mode map (wavocfg/table2016.iso, made from NUBASE2016) decides which
// compound nuclei are known. (The decay network's defaults are checked in
// tests/core/numerics/test_decay_network_data.cpp.)
#include "ame2016_masses.h"
#include "core/nucleardata/chart_maps.h"
#include "core/nucleardata/decay_modes.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/nuclei/two_body_reaction.h"
#include "files/globals.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <cstring>
#include <vector>

namespace {
class NuclearDataWiringTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedDecay.assign(DecayModeMap, DecayModeMap + ChartMapSize);
        savedWorkDir = WorkDir;
        savedMapFile = DecayModeMapFile;
        savedLevel = InitLevel;
        InitLevel = 2;
        savedNuclides = NuclideDataBase;
        NuclideDataBase = nullptr;
        savedMasses = MassTables;
        masses = NewAme2016MassTables();
        MassTables = masses;
        savedBeta = BetaHalfLifeTable;
        savedBranching = BranchingRatioTable;
        BetaHalfLifeTable = new NuclideValueTable(nullptr, 0, false);
        BetaHalfLifeTable->extrapolate = false;
        BranchingRatioTable = new NuclideValueTable(nullptr, 0, false);
        BranchingRatioTable->extrapolate = false;
        // The installed files, as the program finds them: WorkDir/wavocfg/.
        WorkDir = QFileInfo(QString(WAVO_CFG_DIR)).absolutePath() + "/";
        DecayModeMapFile = "table2016.iso";
        ASSERT_EQ(LoadDecayModeMap(), 1);
    }
    void TearDown() override
    {
        delete BetaHalfLifeTable;
        delete BranchingRatioTable;
        BetaHalfLifeTable = savedBeta;
        BranchingRatioTable = savedBranching;
        MassTables = savedMasses;
        delete masses;
        NuclideDataBase = savedNuclides;
        InitLevel = savedLevel;
        DecayModeMapFile = savedMapFile;
        WorkDir = savedWorkDir;
        std::memcpy(DecayModeMap, savedDecay.data(), ChartMapSize);
    }
    std::vector<char> savedDecay;
    QString savedWorkDir, savedMapFile;
    int savedLevel = 0;
    DBaseFile *savedNuclides = nullptr;
    MassTableSet *masses = nullptr, *savedMasses = nullptr;
    NuclideValueTable *savedBeta = nullptr, *savedBranching = nullptr;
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
