// Cost of the transport of one fragment through the default chain (target,
// stripper, two dipoles with a wedge between them, seven detector layers)
// with the rate, walked over the ~3300 fragments of an all-nuclei run of a
// 238U beam on beryllium; and of the result table: 60000 rows stored with their
// lookups, and sorted.
//
// The beam spot, the reaction in the target and the matter of the target and
// the stripper carry their physics (the energy window behind the target, the
// exit energies and reaction cross sections of the fragment at every
// production depth, the straggling and the convolutions per fragment; the
// beam's part once per set-up); so do the transverse steps of the blocks the
// fragment reaches (their cost per block: bench_transverse_steps); the rest of
// the figure is the walk itself: the per-set-up cache check, the per-block
// bookkeeping and the result row.
#include "core/gui_services.h"
#include "core/nuclei/calculated_fragment.h"
#include "files/global_state.h"
#include "files/globals.h"
#include "files/options_record.h"
#include "optics/block.h"
#include "optics/block_optic.h"
#include "transmission/result_table.h"
#include "transmission/transport.h"

#include "bench/default_chain.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// The nuclei of an all-nuclei run: Z 1..92, N from Z - 3 to 1.6 Z + 4.
std::vector<Ccalc> AllNuclei()
{
    std::vector<Ccalc> nuclei;
    for (int Z = 1; Z <= 92; ++Z)
        for (int N = std::max(0, Z - 3); N <= int(1.6 * Z) + 4; ++N) {
            Ccalc f(Z, N);
            f.SetResultsToOne();
            f.values[Ccalc::TargetCrossSectionColumn] = 1e-3 * (Z + N);
            nuclei.push_back(f);
        }
    return nuclei;
}

// 60000 distinct rows: 100 Z x 50 N x 12 mechanisms.
void StoreDistinctRows()
{
    Ccalc f(1, 0);
    f.SetResultsToOne();
    for (int mechanism = 0; mechanism < 12; ++mechanism) {
        OptionsRecord->Reaction = mechanism;
        for (int Z = 1; Z <= 100; ++Z)
            for (int N = 1; N <= 50; ++N) {
                f.Set(Z, N);
                f.SetResultsToOne();
                f.values[Ccalc::RateColumn] = Z + 0.01 * N;
                f.StoreResult();
            }
    }
    OptionsRecord->Reaction = 0;
}

} // namespace

static void BM_TransportAllNucleiDefaultChain(benchmark::State &state)
{
    DefaultSetUp setUp;
    std::vector<Ccalc> nuclei = AllNuclei();
    for (auto _ : state) {
        double sum = 0;
        for (Ccalc &f : nuclei) sum += f.Transport(nullptr, nullptr, 0, true, false);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["fragments"] = double(nuclei.size());
    state.SetItemsProcessed(state.iterations() * int64_t(nuclei.size()));
}
BENCHMARK(BM_TransportAllNucleiDefaultChain)->Unit(benchmark::kMillisecond);

static void BM_ResultTableStore60000(benchmark::State &state)
{
    DefaultSetUp setUp;
    // A first fill touches the rows' memory, so the figure is the cost of
    // storing and looking up rather than the system's first page faults.
    StoreDistinctRows();
    ClearResultTable();
    for (auto _ : state) {
        StoreDistinctRows();
        // A lookup of every nucleus in each of the modes the driver uses.
        Creglage n(1, 1, -1);
        int found = 0;
        for (int Z = 1; Z <= 100; ++Z)
            for (int N = 1; N <= 50; ++N) {
                n.Set(Z, N, -1);
                found += LookUpResult(n, 2, 5) >= 0;
                found += FindInResultTable(n, 4, 0) >= 0;
            }
        benchmark::DoNotOptimize(found);
        state.PauseTiming();
        ClearResultTable();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * ResultTableCapacity);
}
BENCHMARK(BM_ResultTableStore60000)->Unit(benchmark::kMillisecond);

static void BM_ResultTableSort60000(benchmark::State &state)
{
    DefaultSetUp setUp;
    StoreDistinctRows();
    std::vector<Ccalc *> shuffled(ResultTable, ResultTable + ResultTableLast + 1);
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(shuffled.begin(), shuffled.end(), ResultTable);
        state.ResumeTiming();
        SortResultTable();
    }
    state.SetItemsProcessed(state.iterations() * ResultTableCapacity);
}
BENCHMARK(BM_ResultTableSort60000)->Unit(benchmark::kMillisecond);
