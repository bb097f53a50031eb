// Speed of the production cross section as the transmission engine asks it:
// one EPAX 2.15 fragment in a target of five elements, and a scan over 3,000
// nuclei of the chart (238U on beryllium, EPAX 2.15).
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "reactions/production_cs.h"

#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

namespace {

// Options, a 238U beam and a beryllium target block; torn down on destruction.
struct Line
{
    Line()
    {
        OptionsRecord = new OptionsRecordType();
        OptionsRecord->Reaction = 0;
        OptionsRecord->CrossSection = 2;
        TargetBlock = new BLOCK_Cible("Target", 4, nullptr);
        Projectile = new Cproj(92, 146, 92, 345.0, 1.0, 1);
    }
    ~Line()
    {
        while (LastBlock) delete LastBlock;
        delete Projectile;
        Projectile = nullptr;
        delete OptionsRecord;
        OptionsRecord = nullptr;
    }
};

} // namespace

static void BM_Epax2FiveElementTarget(benchmark::State &state)
{
    Line line;
    Compound &m = *TargetBlock->material; // Be, C, O, Al, Ta
    const int elements[] = {6, 8, 13, 73};
    for (int i = 1; i <= 4; ++i) {
        m.SetIngredientUsed(i, true, false);
        m.SetIngredientZ(i, elements[i - 1], false);
    }
    m.UpdateFractions();
    ProductionCS dispatcher(nullptr);
    for (auto _ : state) benchmark::DoNotOptimize(dispatcher.CrossSection(50, 132, -1, true));
}
BENCHMARK(BM_Epax2FiveElementTarget);

static void BM_Epax2ChartScan3000(benchmark::State &state)
{
    Line line;
    // 3,000 nuclei: for Z = 10 .. 84, 40 isotopes around N = 1.3 Z.
    std::vector<std::pair<int, int>> nuclei;
    for (int Z = 10; Z < 85; ++Z)
        for (int k = 0; k < 40; ++k) nuclei.push_back({Z, Z + int(1.3 * Z) - 20 + k});
    ProductionCS dispatcher(nullptr);
    for (auto _ : state) {
        double sum = 0;
        for (const auto &[Z, A] : nuclei) sum += dispatcher.CrossSection(Z, A, -1, true);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(nuclei.size()));
}
BENCHMARK(BM_Epax2ChartScan3000)->Unit(benchmark::kMillisecond);
