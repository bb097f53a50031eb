#include "files/global_state.h"

#include "core/nucleardata/chart_maps.h"
#include "core/nucleardata/ionisation_energy.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "files/globals.h"
#include "files/options_record.h"
#include "matter/stopping/charge_states.h"
#include "matter/stopping/energy_loss.h"
#include "matter/stopping/hubert_ziegler.h"
#include "optics/block.h"
#include "optics/block_dipole.h"
#include "optics/block_matter.h"
#include "optics/block_optic.h"
#include "optics/block_wedge.h"
#include "optics/result_columns.h"

#include <algorithm>
#include <initializer_list>

double GasStateDensity[201];

namespace {
// Default chain: the thickness of a matter block's material.
BLOCK_Compound *WithThickness(BLOCK_Compound *b, double thickness, int unit)
{
    b->SetThickness(thickness, unit);
    return b;
}
// Default chain: a dipole with symmetric slits (mm), angular acceptances
// (mrad), radius (m) and first-order map, in mm, mrad and per cent: R11 R12
// R16 R21 R22 R26 R33 R34 R43 R44.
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
} // namespace

void AllocateGlobalRecords()
{
    OptionsRecord = new OptionsRecordType();
    OptionsRecord->FissionShell0.SetDefaults();
    OptionsRecord->FissionShell1.SetDefaults();
    OptionsRecord->ChargeStateMode = 0;
    delete[] OptionsRecord->StageChargeChoices;
    OptionsRecord->StageChargeChoices = nullptr;
    OptionsRecord->StageCount = 0;
    OptionsRecord->HML = 7;
    OptionsRecord->AA_fast = 0;

    ResolutionSettings = new ResolutionRecord();
    ResolutionSettings->MaterialDefectSelection = 1;
    ResolutionSettings->MateriaDefectValueProcent = 0.1;
    ResolutionSettings->MateriaDefectValueMicron = 1.0;
    ResolutionSettings->EnergyValueSelection = 1;
    ResolutionSettings->EnergyValueProcent = 0.1;
    ResolutionSettings->EnergyValueMeV = 0.2;
    ResolutionSettings->TimeResolution = 0.1;
    ResolutionSettings->XspaceResolution = 0.2;
    ResolutionSettings->YspaceResolution = 0.2;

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
                  {-0.783, 0, 17.3, 0.267, -1.284, 3.51, -4.26, 0, -0.858, -0.273});
    WithThickness(new BLOCK_Wedge(nullptr, 13, nullptr), 125.1, 0);
    DefaultDipole(10, 10, 10, 20.265, 6, 2.003,
                  {-2.561, 0, 44.3, 0.4, -0.389, -5.56, -0.432, 0, -0.32, -2.4});
    for (int i = 1; i <= 7; ++i)
        WithThickness(new BLOCK_M(BLOCK::Material, nullptr, 14, nullptr), 100.0 * i, 0);

    AssignBlockChargeStates();
    ResultColumnsLayout = new ResultColumns();
    OpticsRecalcPending = true;

    OptionsRecord->FingerDiffuseness = 0.01;
    OptionsRecord->FingerSuppression = 1e12;
    OptionsRecord->TransformFitMode = 3;
    OptionsRecord->TransformKeepLevel = 1;
}

int AllocateChartMaps()
{
    InitLevel = std::max(InitLevel, 2);
    if (LoadDecayModeMap() < 0) return -1;
    LoadDiscoveryMap();
    return 1;
}

void CreateNuclearTables()
{
    if (!MassTables) MassTables = new MassTableSet(0, 0, 2);
    CreateDecayValueTables();
    if (!IonizationEnergyTable)
        IonizationEnergyTable = new IonisationEnergyTable(ConfigFilePath("ionization.csv"));
    InitLevel = std::max(InitLevel, 5);
}

void InitGlobalObjects()
{
    // Atomic weights and densities of Z = 1..103 from the stopping-power element table (columns 4 and
    // 5); gas densities: the element density / 1000, and the gas-table rows (column 1 Z, column 2 the
    // gas density, g/cm3) for H, He, N, O, Ne, Ar, Kr and Xe.
    FillElementTablesFrom([](int z) { return ZieglerElementValue(z, 4); },
                          [](int z) { return ZieglerElementValue(z, 5); });
    for (int z = 0; z <= 200; ++z) GasStateDensity[z] = ElementDensity[z] / 1000.0;
    for (int row = 1; row <= 8; ++row) {
        const int z = int(ZieglerGasValue(row, 1));
        if (z >= 1 && z <= 200) GasStateDensity[z] = ZieglerGasValue(row, 2);
    }

    StragglingDecrease = 1.0;
    if (OptionsRecord) {
        OptionsRecord->CutEdgeEffect = 1;
        OptionsRecord->DeltaPeak = 0;
        OptionsRecord->GoodiesListChoice = 2;
        if (OptionsRecord->StageChargeChoices) OptionsRecord->StageChargeChoices[0] = 0;
    }

    Projectile = new Cproj(20, 28, 20, 140.0, 1.0, 1);
    SettingFragment = new Creglage(16, 26, -1);
    CurrentFragment = new Creglage(16, 26, -1);
    CreateRangeTableCache();
    CreateChargeStateCache();

    InitLevel = std::max(InitLevel, 6);
}

void ReleaseGlobalObjects()
{
    if (InitLevel > 5) {
        delete Projectile;
        Projectile = nullptr;
        delete SettingFragment;
        SettingFragment = nullptr;
        delete CurrentFragment;
        CurrentFragment = nullptr;
        ReleaseRangeTableCache();
        ReleaseChargeStateCache();
    }
    if (InitLevel > 4) {
        delete MassTables;
        MassTables = nullptr;
        delete IonizationEnergyTable;
        IonizationEnergyTable = nullptr;
        ReleaseDecayValueTables();
    }
}

void ReleaseGlobalRecords()
{
    delete ResultColumnsLayout;
    ResultColumnsLayout = nullptr;
    // The chain from its tail; the target, the head, goes last.
    while (LastBlock && LastBlock != FirstBlock) delete LastBlock;
    delete TargetBlock;
    while (FirstBlock) delete FirstBlock;
    delete ResolutionSettings;
    ResolutionSettings = nullptr;
    delete OptionsRecord;
    OptionsRecord = nullptr;
}
