// Cost of the engine part of the block-selection distributions (kind 0) at
// the last dipole of the default chain: 50 stored rows transported again one
// by one, their six distributions copied, converted and normalised to the
// rate up to the block.
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/calculated_fragment.h"
#include "transmission/analysis/block_distributions.h"
#include "transmission/result_table.h"
#include "transmission/transport.h"

#include "bench/default_chain.h"

#include <benchmark/benchmark.h>

static void BM_BlockSelectionDistributionsLastDipole(benchmark::State &state)
{
    DefaultSetUp setUp;
    IgnoreRateThreshold = 1;
    // 50 rows around the setting fragment 42S.
    for (int Z = 12; Z <= 21 && ResultTableLast < 49; ++Z)
        for (int N = Z + 6; N <= Z + 12 && ResultTableLast < 49; ++N) {
            Ccalc row(Z, N);
            row.SetResultsToOne();
            row.values[Ccalc::TargetCrossSectionColumn] = 1;
            row.Transport(nullptr, nullptr, 0, true, false);
            AppendToResultTable(new Ccalc(row));
        }
    BLOCK *dipole = nullptr;
    for (BLOCK *b = FirstBlock; b; b = b->next)
        if (b->kind == BLOCK::Dipole && b->enabled) dipole = b;
    if (!dipole) {
        state.SkipWithError("no dipole in the default chain");
        return;
    }
    const int rows = ResultTableLast + 1;
    for (auto _ : state) {
        BlockPlotResult result = ComputeBlockDistributions(0, dipole, rows);
        benchmark::DoNotOptimize(result.plots.data());
    }
    state.counters["rows"] = rows;
    IgnoreRateThreshold = 0;
}
BENCHMARK(BM_BlockSelectionDistributionsLastDipole)->Unit(benchmark::kMillisecond);
