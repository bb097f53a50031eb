// Staged start-up and release of the global state.
#include "files/global_state.h"

#include "core/crosssections/user_cross_sections.h"
#include "core/distributions/distribution.h"
#include "core/distributions/distribution2.h"
#include "core/nucleardata/chart_maps.h"
#include "core/nucleardata/ionisation_energy.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/ini_settings.h"
#include "matter/stopping/straggling.h"
#include "optics/block.h"
#include "optics/block_dipole.h"
#include "optics/block_optic.h"
#include "optics/block_wedge.h"
#include "optics/result_columns.h"
#include "reactions/fission_barrier.h"
#include "reactions/fragment_kinematics.h"
#include "reactions/fusion.h"
#include "reactions/prefragment_model.h"
#include "reactions/production_records.h"
#include "optics/calculated_fragment.h"
#include "transmission/fragment_driver.h"
#include "transmission/result_table.h"

#include "reactions/secondary_reaction_settings.h"
#include "reactions/secondary_reactions.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

TEST(GlobalState, StagesCreateAndReleaseTheGlobalObjects)
{
    // What a previous session left in the production-block records.
    ProductionMaterialSettings.NP2 = 8;
    ProductionMaterialSettings.tertiary = 0;
    ProductionMaterialSettings.method = 2;
    ProductionMaterialSettings.threshold = 1e-7;
    ProductionMaterialSettings.Dr_z1 = 20;
    ParentLists[1].AppendCopy(P2calc());
    ProductLists[2].AppendCopy(D2calc());

    InitLevel = 0;
    AllocateGlobalRecords();
    EXPECT_EQ(InitLevel, 1);
    // The production-block settings at their start values, its six lists empty.
    EXPECT_EQ(ProductionMaterialSettings.NP2, 16);
    EXPECT_EQ(ProductionMaterialSettings.tertiary, 1);
    EXPECT_EQ(ProductionMaterialSettings.method, 0);
    EXPECT_DOUBLE_EQ(ProductionMaterialSettings.threshold, 1e-5);
    const int pairs[4][2] = {{ProductionMaterialSettings.Pr_z0, ProductionMaterialSettings.Pr_z1},
                             {ProductionMaterialSettings.Pr_n0, ProductionMaterialSettings.Pr_n1},
                             {ProductionMaterialSettings.Dr_z0, ProductionMaterialSettings.Dr_z1},
                             {ProductionMaterialSettings.Dr_n0, ProductionMaterialSettings.Dr_n1}};
    const int expectedPairs[4][2] = {{1, 100}, {0, 200}, {1, 100}, {0, 200}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pairs[i][0], expectedPairs[i][0]) << i;
        EXPECT_EQ(pairs[i][1], expectedPairs[i][1]) << i;
    }
    for (int k = 0; k < ProductionBlockCount; ++k) {
        EXPECT_TRUE(ParentLists[k].Empty()) << k;
        EXPECT_TRUE(ProductLists[k].Empty()) << k;
    }
    // The working row and the abrasion-fission backup, both 28Si.
    ASSERT_NE(WorkingRow, nullptr);
    ASSERT_NE(AbrasionFissionBackup, nullptr);
    EXPECT_EQ(AbrasionFissionBackup->Z, 14);
    EXPECT_EQ(AbrasionFissionBackup->A, 28);
    ASSERT_NE(OptionsRecord, nullptr);
    ASSERT_NE(ResolutionSettings, nullptr);
    // The records start at the options' defaults, but for the start-up
    // defect (1 micron) and position resolutions (0.2 mm) of new materials.
    EXPECT_DOUBLE_EQ(ResolutionSettings->MateriaDefectValueMicron, 1.0);
    EXPECT_DOUBLE_EQ(ResolutionSettings->XspaceResolution, 0.2);
    EXPECT_DOUBLE_EQ(ResolutionSettings->MateriaDefectValueProcent, 0.1);
    // Both fission shell channels start from the shell record's defaults.
    for (const FissionShell *shell : {&OptionsRecord->FissionShell0, &OptionsRecord->FissionShell1}) {
        EXPECT_EQ(shell->N, 82);
        EXPECT_DOUBLE_EQ(shell->dU, -2.5);
        EXPECT_DOUBLE_EQ(shell->C, 1.4);
        EXPECT_DOUBLE_EQ(shell->cpol, 0.65);
        EXPECT_DOUBLE_EQ(shell->width, 1.0);
    }
    EXPECT_EQ(DistributionPointCount, 64);
    ASSERT_NE(DataFitSettings, nullptr);
    ASSERT_NE(TargetWedgeSettings, nullptr);
    EXPECT_DOUBLE_EQ(TargetWedgeSettings->Tmin, -777); // unset range
    ASSERT_NE(CurrentRayFileSettings, nullptr);
    EXPECT_EQ(CurrentRayFileSettings->order[14], 14);
    ASSERT_NE(MSP144Detector, nullptr);
    EXPECT_EQ(MSP144Detector->ingredients[0].Z, 13);
    EXPECT_EQ(FusionCodeName, "WavFus v.4.0");
    EXPECT_TRUE(FragmentationModelNames[0].startsWith("0 - Abrasion/Ablation v.6.4"));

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
    ASSERT_NE(FusionCompound, nullptr); // 48Ca + 9Be
    EXPECT_EQ(FusionCompound->Z, 24);
    EXPECT_EQ(FusionCompound->N, 33);
    EXPECT_DOUBLE_EQ(StragglingDecrease, 1.0);
    EXPECT_DOUBLE_EQ(GasStateDensity[18], 1.78e-3);
    EXPECT_DOUBLE_EQ(GasStateDensity[14], ElementDensity[14] / 1000);

    ReleaseGlobalObjects();
    EXPECT_EQ(Projectile, nullptr);
    EXPECT_EQ(SettingFragment, nullptr);
    EXPECT_EQ(FusionCompound, nullptr);
    ParentLists[0].AppendCopy(P2calc());
    ReleaseGlobalRecords();
    EXPECT_EQ(WorkingRow, nullptr);
    EXPECT_EQ(AbrasionFissionBackup, nullptr);
    EXPECT_TRUE(ParentLists[0].Empty());
    EXPECT_EQ(FirstBlock, nullptr);
    EXPECT_EQ(LastBlock, nullptr);
    EXPECT_EQ(TargetBlock, nullptr);
    EXPECT_EQ(OptionsRecord, nullptr);
    EXPECT_EQ(DataFitSettings, nullptr);
    EXPECT_EQ(CurrentRayFileSettings, nullptr);
    EXPECT_EQ(ResultColumnCount(), -1);
}

// The start-up of the program with its installed data files, in the main
// window's order, then the release.
TEST(GlobalState, StartUpWithTheInstalledDataFilesInStagesAndRelease)
{
    const QString savedWork = WorkDir, savedRoot = RootFolder, savedIni = IniFilePath, savedData = DataFolder;
    QTemporaryDir noIni;
    WorkDir = QDir(QString(WAVO_CFG_DIR) + "/..").absolutePath() + "/";
    RootFolder = WorkDir;
    DataFolder = WorkDir + "wavocfg";
    IniFilePath = noIni.filePath("wavopp.ini"); // every preference at its default
    InitLevel = 0;
    ASSERT_EQ(OpenNuclideDataBase(), 0);
    AllocateGlobalRecords();
    EXPECT_EQ(InitLevel, 1);
    EXPECT_EQ(CurrentConfigurationName, "*");
    EXPECT_TRUE(CurrentOptionsFileName.isEmpty());
    ASSERT_EQ(AllocateChartMaps(), 1);
    EXPECT_EQ(InitLevel, 2);
    ReadIniSettings();
    EXPECT_EQ(InitLevel, 5);
    ASSERT_NE(MassTables, nullptr);
    ASSERT_NE(IonizationEnergyTable, nullptr);
    // The fission-barrier tables: the installed ETFSI table (model 3) is
    // loaded; models 4 to 6 have no installed file and stay empty.
    ASSERT_NE(BarrierTableModel3, nullptr);
    EXPECT_EQ(BarrierTableModel3->Lookup(238, 92, 0), 5.70);
    for (BarrierTable *t : {BarrierTableModel4, BarrierTableModel5, BarrierTableModel6}) {
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->Count(), 0);
    }
    MassTables->LoadDataBaseMasses();
    MassTables->BuildEffectiveTable();
    InitGlobalObjects();
    EXPECT_EQ(InitLevel, 6);
    ReopenIsomerDatabase();
    EXPECT_NE(IsomerDataBase->state, 0u);
    InitReactionModels();
    EXPECT_EQ(InitLevel, 7);
    InitSecondaryReactionWork(true);
    EXPECT_EQ(InitLevel, 8);
    InitKeyChoicesAndGates();
    EXPECT_EQ(InitLevel, 9);

    // Stage 6: target slits +-15 mm, the beam vectors, the plot detectors, the
    // scheme angle; the optics are computed.
    EXPECT_DOUBLE_EQ(TargetBlock->ApertureX.Slits.PlusEdge, 15);
    EXPECT_DOUBLE_EQ(TargetBlock->ApertureX.Slits.MinusEdge, -15);
    EXPECT_DOUBLE_EQ(TargetBlock->ApertureY.Slits.PlusEdge, 15);
    ASSERT_NE(BeamEmittance, nullptr);
    const double emittance[6] = {1.5, 3.3, 1.5, 3.3, 0, 0.15};
    const double sigma[6] = {1.0, 30.0, 1.0, 30.0, 0, 1.5};
    for (int i = 0; i < 6; ++i) {
        EXPECT_DOUBLE_EQ((*BeamEmittance)[i], emittance[i]);
        EXPECT_DOUBLE_EQ(BeamSigmaVector[i], sigma[i]);
        EXPECT_DOUBLE_EQ(BeamAxisOffset[i], 0);
    }
    EXPECT_STREQ(PlotOptions->names[PlotDetectorSettings::De2Detector], "M2");
    EXPECT_STREQ(PlotOptions->names[PlotDetectorSettings::TofStart], "T1");
    EXPECT_STREQ(PlotOptions->names[PlotDetectorSettings::WedgePlotBlock], "D2");
    EXPECT_STREQ(PlotOptions->names[PlotDetectorSettings::RoTilting], "");
    EXPECT_EQ(PlotOptions->RfTriggerFraction, 1);
    EXPECT_DOUBLE_EQ(SchemeSettings->SchemeAngle, 270);
    EXPECT_FALSE(ProjectModified);
    EXPECT_FALSE(OpticsRecalcPending);
    EXPECT_EQ(CalculatorRangeMaterial->ingredients[0].Z, 14);
    EXPECT_EQ(PreviousAreaLowest->N, 10);
    // Stage 7: the samplers with N and 2N intervals; stage 9: choices and gates.
    EXPECT_EQ(LandauSampler->n, 2 * DistributionPointCount);
    EXPECT_EQ(BellSampler->n, DistributionPointCount);
    EXPECT_EQ(ParallelMomentumDist->n, DistributionPointCount);
    // Both prefragment models, the reference one on its fixed settings.
    ASSERT_NE(MainPrefragmentModel, nullptr);
    ASSERT_NE(ReferencePrefragmentModel, nullptr);
    EXPECT_EQ(MainPrefragmentModel->settings, &ExcitationOptions);
    EXPECT_EQ(ReferencePrefragmentModel->settings, &ConvolutionExcitationSettings);
    EXPECT_DOUBLE_EQ(ConvolutionExcitationSettings.Ev_A_SigmaCoef, 9.6);
    ASSERT_NE(KeyChoices[0], nullptr);
    EXPECT_EQ(KeyChoices[0]->variable, &OptionsRecord->ChargeStateMode);
    EXPECT_STREQ(KeyChoices[2]->secondText, "RF      ");
    ASSERT_NE(MCgates, nullptr);

    // 208Pb: AME2016 mass excess -21748.598 keV (mass16.txt), stable on the map.
    const Celement lead(82, 126, -1, false);
    EXPECT_NEAR(lead.MassExcess(false), -21.748598, 1e-5);
    EXPECT_EQ(lead.DecayModeCode(), int(DecayStable));

    ReleaseGlobalObjects();
    EXPECT_EQ(InitLevel, 9);
    EXPECT_EQ(MassTables, nullptr);
    EXPECT_EQ(BarrierTableModel3, nullptr);
    EXPECT_EQ(BarrierTableModel6, nullptr);
    EXPECT_EQ(LandauSampler, nullptr);
    EXPECT_EQ(KeyChoices[0], nullptr);
    EXPECT_EQ(MCgates, nullptr);
    EXPECT_EQ(BeamEmittance, nullptr);
    ReleaseGlobalRecords();
    EXPECT_EQ(SchemeSettings, nullptr);
    EXPECT_EQ(UserCrossSections, nullptr);
    CloseNuclearDataBases();
    WorkDir = savedWork;
    RootFolder = savedRoot;
    IniFilePath = savedIni;
    DataFolder = savedData;
    InitLevel = 0;
}

// A start-up that stopped at level 6 is released as far as it came.
TEST(GlobalState, ReleaseAfterAStartUpStoppedAtLevelSix)
{
    InitLevel = 0;
    AllocateGlobalRecords();
    InitGlobalObjects();
    ASSERT_EQ(InitLevel, 6);
    ReleaseGlobalObjects();
    EXPECT_EQ(Projectile, nullptr);
    EXPECT_EQ(GoodiesRangeMaterial, nullptr);
    EXPECT_EQ(NavigationReferenceNucleus, nullptr);
    ReleaseGlobalRecords();
    EXPECT_EQ(PlotOptions, nullptr);
    InitLevel = 0;
}

// The two dipoles of the default chain are static magnetic elements: the
// first-order map of each plane keeps the phase-space area (Liouville's
// theorem), R11 R22 - R12 R21 = R33 R44 - R34 R43 = 1. With R34 = 0 this
// fixes R44 = 1/R33 (-0.2347 for R33 -4.26, -2.315 for R33 -0.432; the
// rounded -0.273 and -2.4 would give 1.163 and 1.037). The horizontal
// planes hold to 0.6 % as given (1.0054 and 0.9962).
TEST(GlobalState, TheDefaultDipolesKeepThePhaseSpaceAreaOfEachPlane)
{
    InitLevel = 0;
    AllocateGlobalRecords();
    for (int ordinal : {1, 2}) {
        SCOPED_TRACE(ordinal);
        auto *d = dynamic_cast<BLOCK_D *>(BLOCK::FindOfKind(BLOCK::Dipole, ordinal));
        ASSERT_NE(d, nullptr);
        const OPTICAL_MATRIX &R = d->Maps.Own;
        EXPECT_NEAR(R(0, 0) * R(1, 1) - R(0, 1) * R(1, 0), 1.0, 0.006);
        EXPECT_NEAR(R(2, 2) * R(3, 3) - R(2, 3) * R(3, 2), 1.0, 0.001);
    }
    ReleaseGlobalRecords();
    InitLevel = 0;
}

// A new point count resets the blocks; from level 7 on the reaction models'
// objects are rebuilt with it (the Landau sampler with twice the count).
TEST(GlobalState, ANewPointCountRebuildsWhatTheLevelHolds)
{
    InitLevel = 0;
    AllocateGlobalRecords();
    InitGlobalObjects();
    delete LandauSampler;
    LandauSampler = nullptr;
    SetDistributionPointCount(40);
    EXPECT_EQ(DistributionPointCount, 40);
    EXPECT_EQ(LandauSampler, nullptr); // level 6: only the count and the blocks
    EXPECT_EQ(TargetBlock->EntranceMomentum->n, 40);

    InitReactionModels();
    ASSERT_EQ(InitLevel, 7);
    EXPECT_EQ(LandauSampler->n, 80);
    SetDistributionPointCount(50);
    EXPECT_EQ(InitLevel, 7);
    EXPECT_EQ(LandauSampler->n, 100);
    EXPECT_EQ(BellSampler->n, 50);
    EXPECT_EQ(ParallelMomentumDist->n, 50);
    EXPECT_EQ(LastBlock->EntranceMomentum->n, 50);

    // Level 8: the secondary-reaction work, with half the secondary-reaction
    // point count (integer division: 33 gives 16), over the thickness.
    const int32_t savedPoints = SecondaryReactionPoints;
    SecondaryReactionPoints = 33;
    InitSecondaryReactionWork(true);
    ASSERT_EQ(InitLevel, 8);
    SecondaryReactionPoints = 20;
    SecondaryReactionCaches[0].keyMechanism = 3; // as if keyed by a calculation
    SecondaryReactionCaches[1].keyMechanism = 0;
    SetDistributionPointCount(60);
    // The calculators are made again: their key is gone.
    EXPECT_EQ(SecondaryReactionCaches[0].keyMechanism, -1);
    EXPECT_EQ(SecondaryReactionCaches[1].keyMechanism, -1);
    for (const distribution *d : {FragmentOutput[0], FragmentOutput[4], AllNucleiOutput[0], AllNucleiOutput[4]}) {
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->n, 10);
        EXPECT_STREQ(d->name, "trans");
        EXPECT_STREQ(d->unit, "***");
    }
    SecondaryReactionPoints = 33;
    SetDistributionPointCount(50);
    EXPECT_EQ(FragmentOutput[2]->n, 16);
    SecondaryReactionPoints = savedPoints;

    ReleaseGlobalObjects();
    EXPECT_EQ(FragmentOutput[0], nullptr);
    ReleaseGlobalRecords();
    DistributionPointCount = 64;
    InitLevel = 0;
}

// The isomer marker list: at most 500 entries, flags and page after commas.
TEST(GlobalState, IsomerMarkListReadsNamesFlagsAndPages)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("isomers.txt");
    auto write = [&](const QByteArray &text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };

    write("208Pb,5,17\n178Hf,1\n16O\n12C,2,3");
    ReadIsomerFileList(path);
    ASSERT_EQ(IsomerFileList.size(), 4u);
    EXPECT_EQ(IsomerFileList[0].key, 82126);
    EXPECT_EQ(IsomerFileList[0].flags, 5); // markers 0 and 2
    EXPECT_DOUBLE_EQ(IsomerFileList[0].value, 17);
    EXPECT_EQ(IsomerFileList[1].key, 72106);
    EXPECT_EQ(IsomerFileList[1].flags, 1);
    EXPECT_DOUBLE_EQ(IsomerFileList[1].value, 0);
    EXPECT_EQ(IsomerFileList[2].flags, 0);
    EXPECT_EQ(IsomerFileList[3].key, 6006); // last line without a line feed
    EXPECT_DOUBLE_EQ(IsomerFileList[3].value, 3);
    EXPECT_EQ(Celement(72, 106, -1, false).IsomerFileListIndex(), 1);
    EXPECT_EQ(Celement(50, 82, -1, false).IsomerFileListIndex(), -1);

    QByteArray many;
    for (int i = 0; i < 300; ++i) many += QByteArray::number(26 + i) + "Fe,1,1\n" + QByteArray::number(82 + i) + "Pb,1,1\n";
    write(many);
    ReadIsomerFileList(path);
    EXPECT_EQ(IsomerFileList.size(), 500u);

    write("");
    ReadIsomerFileList(path);
    EXPECT_TRUE(IsomerFileList.empty());
    ReadIsomerFileList(dir.filePath("absent.txt"));
    EXPECT_TRUE(IsomerFileList.empty());
    EXPECT_EQ(Celement(82, 126, -1, false).IsomerFileListIndex(), -1);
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
