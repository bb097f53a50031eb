// Speed of the secondary-reaction computation in a thick target: a region
// (type 1) from a 140 MeV/u 48Ca beam down to 32Mg on 1 g/cm2 of beryllium,
// 32 points (16 thickness steps), EPAX 2.15 for every step; every candidate
// of the region is stored.
#include "core/distributions/run_control.h"
#include "core/nucleardata/chart_maps.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "files/globals.h"
#include "files/options_record.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "reactions/production_cs.h"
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
        DecayModeMapFile = "table2016.iso";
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
