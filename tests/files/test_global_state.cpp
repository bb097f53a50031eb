// Staged start-up and release of the global state.
#include "files/global_state.h"

#include "core/nucleardata/chart_maps.h"
#include "core/nucleardata/ionisation_energy.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "files/globals.h"
#include "files/options_record.h"
#include "optics/block.h"
#include "optics/block_wedge.h"
#include "optics/result_columns.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

TEST(GlobalState, StagesCreateAndReleaseTheGlobalObjects)
{
    InitLevel = 0;
    AllocateGlobalRecords();
    EXPECT_EQ(InitLevel, 1);
    ASSERT_NE(OptionsRecord, nullptr);
    ASSERT_NE(ResolutionSettings, nullptr);
    EXPECT_DOUBLE_EQ(ResolutionSettings->MateriaDefectValueMicron, 1.0);
    EXPECT_EQ(OptionsRecord->FissionShell0.N, 82);
    EXPECT_EQ(DistributionPointCount, 64);

    // Default chain: target (Be, 180 mg/cm2), stripper (C), dipole, wedge
    // (Al 125.1 um), dipole, seven silicon detectors.
    ASSERT_EQ(FirstBlock, TargetBlock);
    EXPECT_EQ(TargetBlock->next, StripperBlock);
    EXPECT_EQ(TargetBlock->material->ingredients[0].Z, 4);
    EXPECT_DOUBLE_EQ(TargetBlock->material->Thickness(1), 180.0);
    EXPECT_DOUBLE_EQ(TargetBlock->material->errorPercent, 0.1);
    int count = 0;
    for (BLOCK *b = FirstBlock; b; b = b->next) ++count;
    EXPECT_EQ(count, 12);
    auto *wedge = dynamic_cast<BLOCK_Wedge *>(BLOCK::FindOfKind(BLOCK::Wedge, 1));
    ASSERT_NE(wedge, nullptr);
    EXPECT_EQ(wedge->ingredients[0].Z, 13);
    EXPECT_DOUBLE_EQ(wedge->Thickness(0), 125.1);
    EXPECT_EQ(OptionsRecord->StageCount, 2); // two dipoles
    // 9 general + target 9 + stripper 8 + dipole 5 + wedge 8 + dipole 5 + 7 x 8.
    EXPECT_EQ(ResultColumnCount(), 9 + 9 + 8 + 5 + 8 + 5 + 7 * 8);

    InitGlobalObjects();
    EXPECT_EQ(InitLevel, 6);
    ASSERT_NE(Projectile, nullptr);
    EXPECT_EQ(Projectile->Z, 20);
    EXPECT_EQ(Projectile->A, 48);
    EXPECT_EQ(Projectile->q, 20);
    EXPECT_DOUBLE_EQ(Projectile->energy, 140.0);
    EXPECT_DOUBLE_EQ(Projectile->intensity[1], 1.0);
    ASSERT_NE(SettingFragment, nullptr);
    EXPECT_EQ(SettingFragment->A, 42);
    EXPECT_EQ(SettingFragment->stageCount, 2);
    EXPECT_EQ(CurrentFragment->Z, 16);
    EXPECT_DOUBLE_EQ(StragglingDecrease, 1.0);
    EXPECT_DOUBLE_EQ(GasStateDensity[18], 1.78e-3);
    EXPECT_DOUBLE_EQ(GasStateDensity[14], ElementDensity[14] / 1000);

    ReleaseGlobalObjects();
    EXPECT_EQ(Projectile, nullptr);
    EXPECT_EQ(SettingFragment, nullptr);
    ReleaseGlobalRecords();
    EXPECT_EQ(FirstBlock, nullptr);
    EXPECT_EQ(LastBlock, nullptr);
    EXPECT_EQ(TargetBlock, nullptr);
    EXPECT_EQ(OptionsRecord, nullptr);
    EXPECT_EQ(ResultColumnCount(), -1);
}

// The start-up of the program with its installed data files: data bases, chart
// maps and the nuclear tables, then release.
TEST(GlobalState, StartUpWithTheInstalledDataFiles)
{
    const QString savedWork = WorkDir;
    WorkDir = QDir(WAVO_CFG_DIR "/..").absolutePath() + "/";
    InitLevel = 0;
    ASSERT_EQ(OpenNuclideDataBase(), 0);
    AllocateGlobalRecords();
    ASSERT_EQ(AllocateChartMaps(), 1);
    EXPECT_EQ(InitLevel, 2);
    CreateNuclearTables();
    EXPECT_EQ(InitLevel, 5);
    ASSERT_NE(MassTables, nullptr);
    ASSERT_NE(IonizationEnergyTable, nullptr);
    MassTables->LoadDataBaseMasses();
    MassTables->BuildEffectiveTable();
    InitGlobalObjects();
    EXPECT_EQ(ReopenIsomerDatabase(), 0);

    // 208Pb: AME2016 mass excess -21748.598 keV (mass16.txt), stable on the map.
    const Celement lead(82, 126, -1, false);
    EXPECT_NEAR(lead.MassExcess(false), -21.748598, 1e-5);
    EXPECT_EQ(lead.DecayModeCode(), int(DecayStable));

    ReleaseGlobalObjects();
    EXPECT_EQ(MassTables, nullptr);
    ReleaseGlobalRecords();
    CloseNuclearDataBases();
    WorkDir = savedWork;
}

// Without the data files the start-up reports what is missing instead of
// running on empty tables.
TEST(GlobalState, MissingDataFilesAreReported)
{
    const QString savedWork = WorkDir;
    QTemporaryDir empty;
    WorkDir = empty.path() + "/";
    EXPECT_NE(OpenNuclideDataBase(), 0);
    EXPECT_EQ(AllocateChartMaps(), -1);
    CloseNuclearDataBases();
    WorkDir = savedWork;
}
