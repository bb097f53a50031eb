// Fixture of the tests that read the installed nuclear data as the program finds it: WorkDir
// points at the built wavocfg/ folder and the decay-mode map (table2016.iso, made from
// NUBASE2016) is loaded from it; the mass tables are the AME2016 measured masses; the
// half-life and branching-ratio tables start empty, and LoadInstalledDecayTables reads the
// installed alpha half-life and branching tables into them as the start-up does. Every
// global touched is restored on tear-down.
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
        savedMapFile = TableIso25File;
        savedLevel = InitLevel;
        InitLevel = 2;
        savedNuclides = NuclideDataBase;
        NuclideDataBase = nullptr;
        savedMasses = MassTables;
        masses = NewAme2016MassTables();
        MassTables = masses;
        savedBeta = BetaHalfLifeTable;
        savedAlpha = AlphaHalfLifeTable;
        savedBranching = BranchingRatioTable;
        savedAlphaFile = AlphaHalfLifeFile;
        savedBranchingFile = BranchingRatioFile;
        for (NuclideValueTable **t : {&BetaHalfLifeTable, &AlphaHalfLifeTable, &BranchingRatioTable}) {
            *t = new NuclideValueTable(nullptr, 0, false);
            (*t)->extrapolate = false;
        }
        // The installed files, as the program finds them: WorkDir/wavocfg/.
        WorkDir = QFileInfo(QString(WAVO_CFG_DIR)).absolutePath() + "/";
        TableIso25File = "table2016.iso";
        ASSERT_EQ(LoadDecayModeMap(), 1);
    }
    void TearDown() override
    {
        delete BetaHalfLifeTable;
        delete AlphaHalfLifeTable;
        delete BranchingRatioTable;
        BetaHalfLifeTable = savedBeta;
        AlphaHalfLifeTable = savedAlpha;
        BranchingRatioTable = savedBranching;
        AlphaHalfLifeFile = savedAlphaFile;
        BranchingRatioFile = savedBranchingFile;
        MassTables = savedMasses;
        delete masses;
        // A nuclide table a test opened in place of the saved one is its own.
        if (NuclideDataBase != savedNuclides) delete NuclideDataBase;
        NuclideDataBase = savedNuclides;
        InitLevel = savedLevel;
        TableIso25File = savedMapFile;
        WorkDir = savedWorkDir;
        std::memcpy(DecayModeMap, savedDecay.data(), ChartMapSize);
    }
    // The installed partial alpha half-lives and branchings (made from NUBASE2016), read by
    // the start-up's loaders; the file names stay the test's, so that no save of a test
    // writes into the build's files.
    void LoadInstalledDecayTables()
    {
        const QString alphaFile = AlphaHalfLifeFile, branchingFile = BranchingRatioFile;
        AlphaHalfLifeFile = QString(WAVO_CFG_DIR) + "/alpha_halflives.wtime";
        BranchingRatioFile = QString(WAVO_CFG_DIR) + "/branching_ratio.wbase";
        const int alpha = LoadAlphaHalfLifeTable(), branching = LoadBranchingRatioTable();
        AlphaHalfLifeFile = alphaFile;
        BranchingRatioFile = branchingFile;
        ASSERT_EQ(alpha, 1);
        ASSERT_EQ(branching, 1);
    }
    std::vector<char> savedDecay;
    QString savedWorkDir, savedMapFile, savedAlphaFile, savedBranchingFile;
    int savedLevel = 0;
    DBaseFile *savedNuclides = nullptr;
    MassTableSet *masses = nullptr, *savedMasses = nullptr;
    NuclideValueTable *savedBeta = nullptr, *savedAlpha = nullptr, *savedBranching = nullptr;
};
