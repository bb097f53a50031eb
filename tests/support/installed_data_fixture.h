// Fixture of the tests that read the installed nuclear data as the program finds it: WorkDir
// points at the built wavocfg/ folder and the decay-mode map (table2016.iso, made from
// NUBASE2016) is loaded from it; the mass tables are the AME2016 measured masses; the
// half-life and branching-ratio tables start empty. Every global touched is restored on
// tear-down.
#pragma once

#include "core/nucleardata/chart_maps.h"
#include "core/nucleardata/dbase_file.h"
#include "core/nucleardata/decay_modes.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/state/globals.h"
#include "tests/core/nucleardata/ame2016_masses.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <cstring>
#include <vector>

class InstalledDataTest : public ::testing::Test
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
        // A nuclide table a test opened in place of the saved one is its own.
        if (NuclideDataBase != savedNuclides) delete NuclideDataBase;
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
