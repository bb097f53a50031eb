// Speed of the two-step production calculations: the secondary-reaction
// computation in a thick target, a region (type 1) from a 140 MeV/u 48Ca beam
// down to 32Mg on 1 g/cm2 of beryllium, 32 points (16 thickness steps), EPAX
// 2.15 for every step, every candidate of the region stored; and the products
// of one 238U parent (345 MeV/u, 1e6 pps) in 100 mg/cm2 of aluminium, every
// daughter of the chart above 1e-5 pps, with the distribution method.
#include "core/distributions/run_control.h"
#include "core/nucleardata/chart_maps.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "reactions/production_cs.h"
#include "reactions/production_products.h"
#include "reactions/secondary_reaction_settings.h"
#include "reactions/secondary_reactions.h"

#include "mass_environment.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QString>

namespace {

struct ThickTarget
{
    MassEnvironment masses;
    ThickTarget()
    {
        WorkDir = QFileInfo(QString(WAVO_CFG_DIR)).absolutePath() + "/";
        TableIso25File = "table2016.iso";
        LoadDecayModeMap();
        OptionsRecord->Reaction = 0;
        OptionsRecord->CrossSection = 2;
        OptionsRecord->CrossSectionSR = 1;
        SecondaryReactionPoints = 32;
        TargetBlock = new BLOCK_Cible("Target", 4, nullptr);
        TargetBlock->material->SetThickness(1000, 3);
        Projectile = new Cproj(20, 28, 20, 140.0, 1.0, 1);
        CurrentFragment = new Creglage(12, 20, -1);
        CreateCrossSectionDispatcher(nullptr);
        InitSecondaryReactionWork(true);
        StopFlag = 0;
    }
    ~ThickTarget()
    {
        ReleaseSecondaryReactionWork(true);
        ReleaseCrossSectionDispatcher();
        while (LastBlock) delete LastBlock;
        delete CurrentFragment;
        CurrentFragment = nullptr;
        delete Projectile;
        Projectile = nullptr;
    }
};

} // namespace

static void BM_SecondaryRegion48CaBe1gNP32(benchmark::State &state)
{
    ThickTarget line;
    SecondaryReactionCache &cache = SecondaryReactionCaches[0];
    int count = 0;
    for (auto _ : state) {
        cache.MakeBad(); // a fresh computation each time
        benchmark::DoNotOptimize(cache.Calculate(nullptr, *TargetBlock->material, 1, count));
    }
    state.counters["candidates"] = count;
    state.counters["stored"] = cache.Last() + 1;
}
BENCHMARK(BM_SecondaryRegion48CaBe1gNP32)->Unit(benchmark::kMillisecond);

static void BM_ProductsOf238UInAl100mg(benchmark::State &state)
{
    ThickTarget line;
    BLOCK_Compound block(BLOCK::Material, "Al", 13, nullptr);
    block.material->SetThickness(100, 3);
    const ProductionMaterialRecord saved = ProductionMaterialSettings;
    ProductionMaterialSettings.method = 0;
    ProductionMaterialSettings.SetDaughterLimits(92, 146, 1, 0);
    Projectile->SetNucleus(Celement(92, 146));
    Projectile->energy = 345;
    P2calc parent(Creglage(92, 146, 92), 0, 0);
    parent.energy = 345, parent.energySpread = 1, parent.rate = 1e6;
    const double centre[ProductionSlotCount] = {0, 0, 0, 0, 345},
                 sigma[ProductionSlotCount] = {3, 3, 2, 2, 1};
    for (int s = 0; s < ProductionSlotCount; ++s) {
        distribution shape(0, 1, 32);
        shape.SetGaussian(-5 * sigma[s], 5 * sigma[s], centre[s], sigma[s]);
        parent.distributions.TakeFromBlock(shape, s);
    }
    int count = 0;
    for (auto _ : state) {
        ProductList list;
        count = ProductsOfParent(list, parent, &block);
        benchmark::DoNotOptimize(count);
    }
    state.counters["products"] = count;
    ProductionMaterialSettings = saved;
}
BENCHMARK(BM_ProductsOf238UInAl100mg)->Unit(benchmark::kMillisecond);
