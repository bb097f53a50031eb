#include "files/global_state.h"

#include "core/nucleardata/isomer_fields.h"
#include "core/nucleardata/nuclide_database.h"
#include "transmission/isomer_list.h"
#include "reactions/abrasion_fission_settings.h"
#include "reactions/prefragment_model.h"

#include "core/crosssections/user_cross_sections.h"
#include "core/distributions/distribution.h"
#include "core/distributions/distribution2.h"
#include "core/distributions/paths.h"
#include "core/gui_services.h"
#include "core/nucleardata/chart_maps.h"
#include "core/nucleardata/ionisation_energy.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/nucleardata/orbital_table.h"
#include "core/nuclei/element.h"
#include "core/nuclei/gamma_detector_efficiency.h"
#include "core/nuclei/material.h"
#include "core/numerics/decay_network.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/ini_settings.h"
#include "files/option_file.h"
#include "files/value_checks.h"
#include "matter/stopping/charge_states.h"
#include "matter/stopping/energy_loss.h"
#include "matter/stopping/hubert_ziegler.h"
#include "matter/stopping/straggling.h"
#include "optics/block.h"
#include "optics/block_dipole.h"
#include "optics/block_kicker.h"
#include "optics/block_matter.h"
#include "optics/block_optic.h"
#include "optics/block_services.h"
#include "optics/block_wedge.h"
#include "optics/calculated_fragment.h"
#include "optics/result_columns.h"
#include "reactions/fission_barrier.h"
#include "reactions/fragment_kinematics.h"
#include "reactions/fusion.h"
#include "reactions/production_records.h"
#include "reactions/secondary_reaction_settings.h"
#include "reactions/secondary_reactions.h"
#include "transmission/fragment_driver.h"
#include "transmission/fragment_observables.h"
#include "transmission/isomer_list.h"
#include "transmission/result_table.h"
#include "transmission/tuning.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <utility>

double GasStateDensity[201];

PlotDetectorSettings *PlotOptions = nullptr;
DataFitRecord *DataFitSettings = nullptr;
TargetWedgeRecord *TargetWedgeSettings = nullptr;
QString RFOptLogFileName = "RF_optimization.fit";
QString TargetWedgeLogFile = "target_wedge.fit";
int32_t RFOptLastMode = -1;
RayFileSettings *CurrentRayFileSettings = nullptr;
KeyChoice *KeyChoices[KeyChoiceCount] = {};
KeyChoice *&AcquisitionStartChoice = KeyChoices[2];
QString FragmentationModelNames[FragmentationModelCount];
QString FusionCodeName = "WavFus v.";
Compound *CalculatorRangeMaterial = nullptr;
Compound *GoodiesLossMaterial = nullptr;
Compound *GoodiesRangeMaterial = nullptr;
Compound *MSP144Detector = nullptr;
MSP144Record MSP144Settings;
Celement *PreviousAreaHighest = nullptr;
Celement *PreviousAreaLowest = nullptr;
Celement *NavigationReferenceNucleus = nullptr;
PhysValue TkeCalibration("MeV");

namespace {
// Default chain: the thickness of a matter block's material.
BLOCK_Compound *WithThickness(BLOCK_Compound *b, double thickness, int unit)
{
    b->SetThickness(thickness, unit);
    return b;
}
// Default chain: a dipole with symmetric slits (mm), angular acceptances
// (mrad), radius (m) and first-order map, in mm, mrad and per cent: R11 R12
// R16 R21 R22 R26 R33 R34 R43 R44. Each plane's determinant is 1 (Liouville's
// theorem for a static magnetic element): with R34 = 0, R44 = 1/R33, rounded
// to four digits as the other terms.
void DefaultDipole(double length, double slitX, double slitY, double acceptX, double acceptY, double radius,
                   std::initializer_list<double> r)
{
    auto *d = new BLOCK_D(BLOCK::Dipole, nullptr, nullptr);
    d->length = length;
    d->ApertureX.Slits.SetSymmetricOpening(slitX, 0);
    d->ApertureY.Slits.SetSymmetricOpening(slitY, 0);
    d->ApertureX.Acceptance = acceptX;
    d->ApertureY.Acceptance = acceptY;
    d->ApertureX.Rebuild();
    d->ApertureY.Rebuild();
    d->Radius = radius;
    const int at[10][2] = {{0, 0}, {0, 1}, {0, 5}, {1, 0}, {1, 1}, {1, 5}, {2, 2}, {2, 3}, {3, 2}, {3, 3}};
    int i = 0;
    for (double v : r) {
        d->Maps.Own(at[i][0], at[i][1]) = v;
        ++i;
    }
    d->Maps.Own.Unit = 0;
    d->SetBrho(4.42);
}

template <class T> void Free(T *&object)
{
    delete object;
    object = nullptr;
}

void FreeDecayNetwork(DecayNetwork *&network)
{
    if (!network) return;
    network->Clear();
    Free(network);
}
} // namespace

void AllocateGlobalRecords()
{
    CurrentConfigurationName = "*";
    CurrentOptionsFileName.clear();

    OptionsRecord = new OptionsRecordType();
    OptionsRecord->ChargeStateMode = 0;
    delete[] OptionsRecord->StageChargeChoices;
    OptionsRecord->StageChargeChoices = nullptr;
    OptionsRecord->StageCount = 0;
    OptionsRecord->HML = 7;
    OptionsRecord->AA_fast = 0;
    OptionsRecord->FissionShell0.SetDefaults();
    OptionsRecord->FissionShell1.SetDefaults();

    // The record's initialisers are what an option file without the keys
    // gives; before any option file is read the defect is 1 micron and the
    // position resolutions 0.2 mm.
    ResolutionSettings = new ResolutionRecord();
    ResolutionSettings->MateriaDefectValueMicron = 1.0;
    ResolutionSettings->XspaceResolution = 0.2;
    ResolutionSettings->YspaceResolution = 0.2;

    // The colour tables and the scheme record are filled by the ini reader.
    SchemeSettings = new SchemeSettingsRecord();
    SchemeSettings->SchemeAngle = 0;
    GammaDetector.SetDefaults();
    if (!ShellOrbitals) ShellOrbitals = new OrbitalTable();
    PlotOptions = new PlotDetectorSettings();
    MSP144Detector = new Compound(13, 0, 0);
    DataFitSettings = new DataFitRecord();
    TargetWedgeSettings = new TargetWedgeRecord();
    CurrentRayFileSettings = new RayFileSettings();
    ProductionMaterialSettings = ProductionMaterialRecord();

    FragmentationModelNames[0] = "0 - Abrasion/Ablation v.6.4";
    FragmentationModelNames[1] = "1 - EPAX 1.00: K. Summerer et al., Phys. Rev. C 42 (1990) 2546";
    FragmentationModelNames[2] = "2 - EPAX 2.15: K. Summerer, B. Blank, Phys. Rev. C 61 (2000) 034607";
    FragmentationModelNames[3] = "3 - EPAX 2.15 + user modifications";
    FragmentationModelNames[4] = "4 - EPAX 3.1a: K. Summerer, Phys. Rev. C 86 (2012) 014601";
    FragmentationModelNames[5] = "5 - FRACS 1.1: B. Mei, Phys. Rev. C 95 (2017) 034608 [E=300MeV/u]";
    FusionCodeName = "WavFus v.4.0";

    FirstBlock = LastBlock = nullptr;
    InitLevel = std::max(InitLevel, 1);
    DistributionPointCount = 64;

    // The default chain.
    BLOCK_Compound *target = WithThickness(new BLOCK_Cible("Target", 4, nullptr), 180, 1);
    target->timeResolution = 0;
    target->SetThicknessError(0.1, false);
    TargetBlock = target;
    BLOCK_Compound *stripper = WithThickness(new BLOCK_Stripper("Stripper", 6, nullptr), 0, 0);
    stripper->timeResolution = 0;
    stripper->SetThicknessError(0.1, false);
    StripperBlock = stripper;
    DefaultDipole(8, 40, 20, 17.453, 17.453, 2.6,
                  {-0.783, 0, 17.3, 0.267, -1.284, 3.51, -4.26, 0, -0.858, -0.2347});
    WithThickness(new BLOCK_Wedge(nullptr, 13, nullptr), 125.1, 0);
    DefaultDipole(10, 10, 10, 20.265, 6, 2.003,
                  {-2.561, 0, 44.3, 0.4, -0.389, -5.56, -0.432, 0, -0.32, -2.315});
    for (int i = 1; i <= 7; ++i)
        WithThickness(new BLOCK_M(BLOCK::Material, nullptr, 14, nullptr), 100.0 * i, 0);

    AssignBlockChargeStates();
    ResultColumnsLayout = new ResultColumns();
    OpticsRecalcPending = true;
    if (!WorkingRow) WorkingRow = new Ccalc(14, 14);
    delete AbrasionFissionBackup;
    AbrasionFissionBackup = new Ccalc(14, 14);
    if (!UserCrossSections) UserCrossSections = new CrossSectionList();
    // The parents and products of the three production blocks, empty.
    ClearProductionLists();

    OptionsRecord->FingerDiffuseness = 0.01;
    OptionsRecord->FingerSuppression = 1e12;
    OptionsRecord->TransformFitMode = 3;
    OptionsRecord->TransformKeepLevel = 1;

    // The isomer editor's field table, and the rebuild of the isomer list
    // whenever the isomer data base is reopened.
    InitIsomerFieldTable();
    IsomerListRebuilder = RebuildIsomerList;
}

int AllocateChartMaps()
{
    InitLevel = std::max(InitLevel, 2);
    // The chart of nuclides decides which nuclei exist: the program does not
    // start with a damaged one. The discovery map only marks nuclei.
    QString problem;
    const int decayModes = LoadDecayModeMap(&problem);
    if (decayModes == -1) return -1;
    if (decayModes == -2) {
        Gui().ShowMessage(MessageKind::Critical, "Error!",
                          QString("The chart of nuclides %1 is damaged: %2.\nWAVO++ cannot start without it.")
                              .arg(ConfigFilePath(TableIso25File), problem));
        return -2;
    }
    if (LoadDiscoveryMap(&problem) == -2)
        Gui().ShowMessage(MessageKind::Warning, "The discovery map is damaged.",
                          QString("%1: %2.\nNo nucleus is marked as discovered.")
                              .arg(ConfigFilePath("discovery.iso"), problem));
    return 1;
}

namespace {
// The lines of a start-up table that were not used (a value that is no
// number or out of its range, a nucleus off the chart, a line too long, a
// file cut short), named with the file and the first of them; the others are
// used.
void TellUnusedLines(const char *what, const QString &file, int count, const QString &first)
{
    if (count == 0) return;
    Gui().ShowMessage(MessageKind::Warning, QString("Lines of %1 were not used.").arg(what),
                      QString("%1, %2; %3 line(s) not used, the others are.").arg(file, first).arg(count));
}
} // namespace

void CreateNuclearTables()
{
    if (!MassTables) MassTables = new MassTableSet(0, 0, 2);
    // The barrier tables of fission-barrier models 3 to 6; a missing file
    // leaves its table empty.
    const std::pair<BarrierTable **, const QString *> barrierTables[] = {
        {&BarrierTableModel3, &BarrierFileEtfsi},
        {&BarrierTableModel4, &BarrierFileUser},
        {&BarrierTableModel5, &BarrierFileMoller08},
        {&BarrierTableModel6, &BarrierFileMoller15}};
    for (const auto &t : barrierTables)
        if (!*t.first) {
            *t.first = new BarrierTable(QFile::encodeName(*t.second).constData());
            TellUnusedLines("the fission-barrier file", *t.second, (*t.first)->refused.count,
                            (*t.first)->refused.first);
        }
    // The branchings (installed from NUBASE2016, with the user's saves of
    // the branching dialog) and the partial alpha half-lives; an absent file
    // leaves its table empty.
    const bool newBranchingTable = !BranchingRatioTable, newAlphaTable = !AlphaHalfLifeTable;
    CreateDecayValueTables();
    const auto tell = [](const char *what, const QString &file, const NuclideValueTable &table) {
        TellUnusedLines(what, file, table.refusedLines, table.firstRefusal);
    };
    if (newBranchingTable && LoadBranchingRatioTable() == 1)
        tell("the branching-ratio file", BranchingRatioFile, *BranchingRatioTable);
    if (newAlphaTable && LoadAlphaHalfLifeTable() == 1)
        tell("the alpha half-life file", AlphaHalfLifeFile, *AlphaHalfLifeTable);
    if (!IonizationEnergyTable) {
        QString path = IonizationFile;
        MakeAbsolutePath(path, RootFolder);
        IonizationEnergyTable = new IonisationEnergyTable(path);
        const IonisationEnergyTable &t = *IonizationEnergyTable;
        TellUnusedLines("the ionisation-energy file", path, t.refused.count, t.refused.first);
        // A sound table gives every ion of Z = 1..110: one cut at a line
        // end lacks the rest.
        if (t.status >= 0 && t.missingCount > 0)
            Gui().ShowMessage(MessageKind::Warning, "The ionisation-energy file is incomplete.",
                              QString("%1 lacks %2 of the %3 ionisation energies (cut short?); the ion masses "
                                      "leave out the binding of those electrons.")
                                  .arg(path)
                                  .arg(t.missingCount)
                                  .arg(IonisationEnergyTable::MaxZ * (IonisationEnergyTable::MaxZ + 1) / 2));
    }
    InitLevel = std::max(InitLevel, 5);
}

void InitGlobalObjects()
{
    // 1. Empty result bookkeeping.
    ClearResultTable();
    ReleaseResultSnapshot();
    EmptyIsomerList();

    // 2. The default option file; the changed-group marks then start empty.
    ReadOptionsFile(DefaultOptionFile);
    OptionsChangedFlags[0] = OptionsChangedFlags[1] = 0;

    // 3. Atomic weights and densities of Z = 1..103 from the stopping-power element table (columns 4 and
    // 5); gas densities: the element density / 1000, and the gas-table rows (column 1 Z, column 2 the
    // gas density, g/cm3) for H, He, N, O, Ne, Ar, Kr and Xe.
    FillElementTablesFrom([](int z) { return ZieglerElementValue(z, 4); },
                          [](int z) { return ZieglerElementValue(z, 5); });
    for (int z = 0; z <= 200; ++z) GasStateDensity[z] = ElementDensity[z] / 1000.0;
    for (int row = 1; row <= 8; ++row) {
        const int z = int(ZieglerGasValue(row, 1));
        if (z >= 1 && z <= 200) GasStateDensity[z] = ZieglerGasValue(row, 2);
    }

    // 4. Start values that the option file does not decide.
    DistributionPointCount = NPsimple;
    StragglingDecrease = 1.0;
    if (OptionsRecord) {
        OptionsRecord->CutEdgeEffect = 1;
        OptionsRecord->DeltaPeak = 0;
        OptionsRecord->GoodiesListChoice = 2;
        if (OptionsRecord->StageChargeChoices) OptionsRecord->StageChargeChoices[0] = 0;
    }
    OpticsRecalcPending = true;

    // 5. The detectors of the identification plots.
    if (PlotOptions) {
        using P = PlotDetectorSettings;
        const std::pair<int, const char *> names[] = {
            {P::DeDetector, "M1"},    {P::De2Detector, "M2"},    {P::TofStart, "T1"},  {P::TofStop, "M1"},
            {P::BrhoPlotBlock, "D1"}, {P::WedgePlotBlock, "D2"}, {P::XDetector, "M1"}, {P::X2Detector, "M1"},
            {P::YDetector, "M1"},     {P::TkeDetector, "M1"}};
        for (auto &name : PlotOptions->names) name[0] = '\0';
        for (const auto &[index, text] : names) std::strcpy(PlotOptions->names[index], text);
        PlotOptions->AcquisitionStart = 0;
        PlotOptions->RfTriggerFraction = 1;
    }

    // 6. Beam, fragments, materials, nuclei and the range-table slots.
    Projectile = new Cproj(20, 28, 20, 140.0, 1.0, 1);
    SettingFragment = new Creglage(16, 26, -1);
    CurrentFragment = new Creglage(16, 26, -1);
    // The blocks' momentum query carries the setting fragment through target and stripper.
    SettingMomentumService = SettingFragmentMomentumOf;
    // The RF kicker's tuning asks the detector observables for the setting fragment.
    InstallKickerSettingService();
    if (TargetBlock && TargetBlock->material)
        FusionCompound = new C_fusion_compound(*Projectile, *TargetBlock->material);
    CalculatorRangeMaterial = new Compound(14, 100, 0);
    GoodiesLossMaterial = new Compound(14, 100, 0);
    GoodiesRangeMaterial = new Compound(14, 100, 0);
    PreviousAreaHighest = new Celement(18, 21, -1, true);
    PreviousAreaLowest = new Celement(18, 10, -1, true);
    NavigationReferenceNucleus = new Celement(20, 20, -1, true);
    CreateRangeTableCache();

    // 7. Target slits of +-15 mm and the beam at the start of the chain.
    if (TargetBlock) {
        TargetBlock->ApertureX.Slits.SetSymmetricOpening(15, 0);
        TargetBlock->ApertureY.Slits.SetSymmetricOpening(15, 0);
        TargetBlock->ApertureX.Rebuild();
        TargetBlock->ApertureY.Rebuild();
    }
    if (!BeamEmittance) BeamEmittance = new BEAM();
    *BeamEmittance = BEAM(1.5, 3.3, 1.5, 3.3, 0, 0.15);
    BeamSigmaVector = BEAM(1.0, 30.0, 1.0, 30.0, 0, 1.5);
    BeamAxisOffset = BEAM(0, 0, 0, 0, 0, 0);

    // 8. The optics of the chain.
    RecalcBlockOptics();
    if (SchemeSettings) SchemeSettings->SchemeAngle = 270;
    ProjectModified = false;

    // 9. Caches and the abrasion-fission settings.
    CreateChargeStateCache();
    CreateAbrasionFissionSettings();
    InitLevel = std::max(InitLevel, 6);
}

void InitReactionModels()
{
    CreatePrefragmentModels();
    delete ParallelMomentumDist;
    ParallelMomentumDist = new distribution(0, 1, DistributionPointCount);
    delete LandauSampler;
    LandauSampler = new distribution2P(2 * DistributionPointCount);
    BuildLandauSampler();
    delete BellSampler;
    BellSampler = new distribution2P(DistributionPointCount);
    BuildBellSampler();
    InitLevel = std::max(InitLevel, 7);
}

void ReleaseReactionModels()
{
    ReleasePrefragmentModels();
    Free(ParallelMomentumDist);
    Free(LandauSampler);
    Free(BellSampler);
}

void InitKeyChoicesAndGates()
{
    for (KeyChoice *&choice : KeyChoices) Free(choice);
    if (OptionsRecord) {
        KeyChoices[0] = new KeyChoice{&OptionsRecord->ChargeStateMode, 0, 1, "No ", "Yes"};
        KeyChoices[1] = new KeyChoice{&OptionsRecord->CrossSection_FitFile, 0, 1, "Fit ", "File"};
    }
    if (PlotOptions)
        AcquisitionStartChoice = new KeyChoice{&PlotOptions->AcquisitionStart, 0, 1, "Detector", "RF      "};
    delete[] MCgates;
    MCgates = new MCgate[MCgateCount];
    InitLevel = std::max(InitLevel, 9);
}

void ReadIsomerMarkList()
{
    // Optional: markers of isomers on the chart.
    const QString path = QDir(RootFolder).filePath("wavocfg/isomers.txt");
    LineRefusals refused;
    if (ReadIsomerFileList(path, &refused) >= 0)
        TellUnusedLines("the isomer-mark file", path, refused.count, refused.first);
}

void ReleaseGlobalObjects()
{
    // Whatever the level: the fusion curves and the decay networks.
    Free(BassCrossSectionDistribution);
    Free(BassPotentialDistribution);
    FreeDecayNetwork(FullDecayNetwork);
    FreeDecayNetwork(ImplantDecayNetwork);
    if (InitLevel > 8) {
        // The option groups marked as changed, while every global object still exists.
        WriteOptionsFile(nullptr, false);
        ClearResultTable();
        ReleaseResultSnapshot();
        for (KeyChoice *&choice : KeyChoices) Free(choice);
        delete[] MCgates;
        MCgates = nullptr;
    }
    if (InitLevel > 7) ReleaseSecondaryReactionWork(true);
    if (InitLevel > 6) ReleaseReactionModels();
    if (InitLevel > 5) {
        SettingMomentumService = nullptr;
        KickerSettingService = nullptr;
        Free(Projectile);
        Free(SettingFragment);
        Free(CurrentFragment);
        Free(CalculatorRangeMaterial);
        Free(GoodiesLossMaterial);
        Free(GoodiesRangeMaterial);
        Free(PreviousAreaHighest);
        Free(PreviousAreaLowest);
        Free(NavigationReferenceNucleus);
        Free(BeamEmittance);
        Free(FusionCompound);
        ReleaseRangeTableCache();
        ReleaseChargeStateCache();
        ReleaseAbrasionFissionSettings();
        // The abrasion-fission settings are freed here with their owner.
    }
    if (InitLevel > 4) {
        Free(MassTables);
        Free(IonizationEnergyTable);
        ReleaseDecayValueTables();
        Free(BarrierTableModel3);
        Free(BarrierTableModel4);
        Free(BarrierTableModel5);
        Free(BarrierTableModel6);
    }
    // The chart maps are static tables: nothing to free.
}

void ReleaseGlobalRecords()
{
    ClearProductionLists();
    Free(WorkingRow);
    Free(AbrasionFissionBackup);
    Free(ResultColumnsLayout);
    Free(UserCrossSections);
    // The chain from its tail; the target, the head, goes last.
    while (LastBlock && LastBlock != FirstBlock) delete LastBlock;
    delete TargetBlock;
    while (FirstBlock) delete FirstBlock;
    Free(PlotOptions);
    Free(MSP144Detector);
    Free(ResolutionSettings);
    Free(DataFitSettings);
    Free(TargetWedgeSettings);
    Free(CurrentRayFileSettings);
    Free(ShellOrbitals);
    Free(OptionsRecord);
    Free(SchemeSettings);
    CurrentConfigurationName.clear();
    CurrentOptionsFileName.clear();
}

void SetDistributionPointCount(int32_t count)
{
    if (InitLevel > 6) ReleaseReactionModels();
    DistributionPointCount = count;
    // Every block of the chain, enabled or not, remakes its distributions and
    // apertures with the new count.
    for (BLOCK *b = TargetBlock; b; b = b->next) b->Reset();
    if (InitLevel > 6) InitReactionModels();
    // The secondary-reaction calculators start again with the work: what they
    // hold was computed with the old count.
    if (InitLevel > 7) {
        ReleaseSecondaryReactionWork(true);
        InitSecondaryReactionWork(true);
    }
}
