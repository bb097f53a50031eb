// The identification plot window's pseudo Monte Carlo, headless, on the
// default chain with a silicon detector behind it: the preparation of the
// run for 20 fragments (each transported once and its momentum bins carried
// back through the detectors), and one event drawn from the prepared
// distributions.
#include "../default_chain.h"

#include "optics/block_factory.h"
#include "optics/block_matter.h"
#include "optics/result_columns.h"
#include "plot/tgraph2.h"
#include "plot/tmyplot.h"
#include "transmission/mc_identification_sampler.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPointer>

#include <cmath>
#include <cstdio>

namespace {

// The default chain with a 300 um silicon dE detector at its end (the
// plot options' "M1" stop and dE detector), 20 fragments near 42S.
struct IdentificationSetUp
{
    DefaultSetUp chain;
    QPointer<TGraph2> graph;

    IdentificationSetUp()
    {
        auto *silicon = static_cast<BLOCK_M *>(MakeBlock(BLOCK::Material, "Si", nullptr));
        silicon->SetIngredientZ(0, 14, true);
        silicon->ComputeDensity();
        silicon->SetThickness(69.9, 3);
        AssignBlockChargeStates();
        std::snprintf(PlotOptions->names[PlotDetectorSettings::TofStart], 5, "T1");
        std::snprintf(PlotOptions->names[PlotDetectorSettings::TofStop], 5, "M%d", silicon->ordinal);
        std::snprintf(PlotOptions->names[PlotDetectorSettings::DeDetector], 5, "M%d", silicon->ordinal);
        for (int Z = 14; Z <= 17; ++Z)
            for (int N = 24; N <= 28; ++N) {
                auto *row = new Ccalc(Z, N);
                row->SetResultsToOne();
                row->values[Ccalc::RateColumn] = std::pow(10.0, Z - N / 4.0);
                row->values[Ccalc::TargetCrossSectionColumn] = 1;
                row->values[Ccalc::EnergyAfterTargetColumn] = 300;
                row->values[Ccalc::EnergyDeviationColumn] = 3;
                AppendToResultTable(row);
            }
        graph = new TGraph2(nullptr, 0, 0);
        graph->show();
        if (!graph->Build()) std::fprintf(stderr, "the identification window was not built\n");
    }
    ~IdentificationSetUp()
    {
        if (graph) {
            graph->building = false;
            delete graph.data();
        }
    }
};

void BM_IdentificationRunPreparation(benchmark::State &state)
{
    IdentificationSetUp setUp;
    if (!setUp.graph) {
        state.SkipWithError("no window");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(setUp.graph->PrepareIdentificationRun());
    state.counters["fragments"] = double(setUp.graph->preparedFragments);
    state.counters["bins"] = DistributionPointCount;
}
BENCHMARK(BM_IdentificationRunPreparation)->Unit(benchmark::kMillisecond);

void BM_IdentificationRunDrawEvent(benchmark::State &state)
{
    IdentificationSetUp setUp;
    if (!setUp.graph || !setUp.graph->PrepareIdentificationRun()) {
        state.SkipWithError("no run");
        return;
    }
    IdentificationEventSampler &sampler = *setUp.graph->identSampler;
    double x = 0, y = 0;
    long drawn = 0;
    for (auto _ : state) {
        drawn += sampler.DrawEvent(x, y) >= 0;
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(y);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["drawn"] = double(drawn);
}
BENCHMARK(BM_IdentificationRunDrawEvent);

} // namespace
