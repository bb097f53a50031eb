// The decay network reaches the real nuclear data by default: the installed
// decay-mode map (wavocfg/table2016.iso, made from NUBASE2016), the
// decay-network half-life of the energetic decay modes and the
// branching-ratio table.
#include "../nucleardata/ame2016_masses.h"
#include "core/nucleardata/chart_maps.h"
#include "core/nucleardata/decay_modes.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/nuclei/element.h"
#include "core/numerics/decay_network.h"
#include "files/globals.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <cstring>
#include <vector>

namespace {
class DecayNetworkDataTest : public ::testing::Test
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
