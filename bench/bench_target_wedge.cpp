// Cost of one target-and-wedge optimisation of 5 x 5 points for 132Sn from
// a 238U beam at 345 MeV/u on the default chain, with a rectangle of
// dP = dN = 2 (25 nuclei transported at every point): at each point the
// target and the first wedge take their thicknesses, the separator is
// retuned and the rectangle transported; the set-up is put back after each
// run. Counters: the points with a rate and the transports.
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "optics/block.h"
#include "transmission/analysis/target_wedge_run.h"
#include "transmission/fragment_driver.h"
#include "transmission/result_table.h"

#include "bench/tin_chain.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The area run of the main window, without its windows: every nucleus of
// the rectangle transported.
struct AreaHost : TargetWedgeHost
{
    TargetWedgeArea area;
    int transports = 0;
    void SetAreaCorners(const TargetWedgeArea &a) override { area = a; }
    void AreaRates() override
    {
        ClearResultTable();
        for (int Z = area.zLow; Z <= area.zHigh; ++Z)
            for (int N = area.nLow; N <= area.nHigh; ++N) {
                *CurrentFragment = Creglage(Z, N, -1);
                CurrentFragment->EnsureStages();
                TransmitFragment(nullptr, 0, false);
                ++transports;
            }
    }
};

} // namespace

static void BM_TargetWedge5x5Sn132(benchmark::State &state)
{
    TinChain chain;
    QTemporaryDir dir;
    BLOCK *wedge = BLOCK::FindEnabledOfKind(BLOCK::Wedge, 1);
    const double w = wedge && wedge->material ? wedge->material->Thickness(3) : 1000;
    TargetWedgeSetup setup;
    setup.target = {500, 2500, 5};
    setup.wedge1 = {0.5 * w, 1.5 * w, 5};
    setup.dP = setup.dN = 2;
    setup.firstWedge = wedge ? 0 : -1;
    setup.primaryBeam = 0;
    AreaHost host;
    TargetWedgeScan scan;
    for (auto _ : state) {
        host.transports = 0;
        *CurrentFragment = *SettingFragment;
        benchmark::DoNotOptimize(RunTargetWedge(host, setup, false, false, dir.filePath("bench_TW.fit"), scan));
    }
    int rated = 0;
    for (const TargetWedgePoint &p : scan.points) rated += p.rate > 0;
    state.counters["points"] = scan.grid.Count();
    state.counters["points_with_rate"] = rated;
    state.counters["transports"] = host.transports;
}
BENCHMARK(BM_TargetWedge5x5Sn132)->Unit(benchmark::kMillisecond);
