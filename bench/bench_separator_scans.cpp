// Cost of one optimum-target scan of 33 points (32 intervals) for 132Sn
// from a 238U beam at 345 MeV/u on the default chain: at every target
// thickness the separator is retuned and the fragment transported, then once
// more at the optimum; the set-up is put back after each scan. The scan runs
// as the batch run calls it (no windows). Counters: the optimum (mg/cm2) and
// the transports.
#include "core/crosssections/user_cross_sections.h"
#include "core/nucleardata/mass_tables.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/calculated_fragment.h"
#include "transmission/analysis/separator_scans.h"
#include "transmission/optimum_target_state.h"
#include "transmission/result_table.h"
#include "transmission/tuning.h"

#include "bench/default_chain.h"

#include <benchmark/benchmark.h>

namespace {

struct ScanChain : DefaultSetUp
{
    ScanChain()
    {
        InitLevel = 2;
        MassTables = new MassTableSet(1, 0, 2);
        *SettingFragment = Creglage(50, 82, -1);
        SettingFragment->EnsureStages();
        *CurrentFragment = *SettingFragment;
        RecalcBlockOptics();
        TuneSpectrometer();
        savedList = UserCrossSections;
        UserCrossSections = &list;
        OptionsRecord->CrossSection_FitFile = 1;
        tin.SetDecayModeCode(1);
        list.Set(tin, 1e-3, 0, OptionsRecord->Reaction);
        savedPoints = NPforOptimalTargetPlot;
        NPforOptimalTargetPlot = 32;
    }
    ~ScanChain()
    {
        NPforOptimalTargetPlot = savedPoints;
        tin.SetDecayModeCode(0);
        UserCrossSections = savedList;
        delete MassTables;
        MassTables = nullptr;
        InitLevel = 0;
    }
    Creglage tin{50, 82, -1};
    CrossSectionList list;
    CrossSectionList *savedList = nullptr;
    int savedPoints = 50;
};

// Counts the transports and keeps the optimum.
struct CountingHost : ScanHost
{
    int transports = 0;
    double optimum = 0;
    void Transmit() override
    {
        ++transports;
        ScanHost::Transmit();
    }
    void ShowOptimumTarget(OptimumTargetPlot &plot) override { optimum = plot.optimum; }
};

} // namespace

static void BM_OptimumTargetScan132Sn(benchmark::State &state)
{
    ScanChain chain;
    CountingHost host;
    for (auto _ : state) {
        host.transports = 0;
        OptimumTargetMode = 1;
        benchmark::DoNotOptimize(RunOptimumTarget(host));
    }
    state.counters["optimum_mg_cm2"] = host.optimum;
    state.counters["transports"] = host.transports;
}
BENCHMARK(BM_OptimumTargetScan132Sn)->Unit(benchmark::kMillisecond);
