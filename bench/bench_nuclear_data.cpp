// Mass lookups of the effective table (filled and extrapolated cells), the
// key search of the nuclide data base, the half-life models over the chart,
// the decay analysis of one nucleus and of the whole chart grid, and the
// search of particle-bound nuclei over the whole chart, on the installed
// data.
#include "core/nucleardata/bound_search.h"
#include "core/nucleardata/chart_maps.h"
#include "core/nucleardata/decay_analysis.h"
#include "core/nucleardata/decay_modes.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>

#include <cstring>
#include <vector>

namespace {

MassTableSet &LoadedSet()
{
    static MassTableSet *set = [] {
        InitLevel = 2;
        // The installed data lie beside the program, in wavocfg/.
        const QString folder = QFileInfo(QFileInfo("/proc/self/exe").symLinkTarget()).absolutePath();
        OpenNuclideDataBase(folder + "/wavocfg/wavo2016.dbf");
        MassExcessFile = QDir::tempPath() + "/wavo_bench_user.wme";
        auto *s = new MassTableSet(0, 0, 2);
        s->LoadDataBaseMasses();
        s->BuildEffectiveTable();
        MassTables = s;
        return s;
    }();
    return *set;
}

// Every uranium isotope A = 200..260: a direct array read once extrapolated.
void BM_EffectiveMassLookup(benchmark::State &state)
{
    MassTableSet &set = LoadedSet();
    double error = 0;
    for (auto _ : state)
        for (int A = 200; A <= 260; ++A) benchmark::DoNotOptimize(set.effectiveTable.Value(A, 92, &error));
    state.SetItemsProcessed(state.iterations() * 61);
}
BENCHMARK(BM_EffectiveMassLookup);

// A fresh row extrapolated outward over 60 cells.
void BM_ExtrapolateRow(benchmark::State &state)
{
    MassTableSet &set = LoadedSet();
    NuclideValueTable t(&set, 0, true);
    for (auto _ : state) {
        state.PauseTiming();
        t.CopyFrom(set.dataBaseTable);
        state.ResumeTiming();
        benchmark::DoNotOptimize(t.Value(t.highestA[50] + 60, 50));
    }
}
BENCHMARK(BM_ExtrapolateRow);

void BM_NuclideDataBaseSearch(benchmark::State &state)
{
    LoadedSet();
    const Celement nuclei[] = {Celement(1, 0), Celement(50, 82), Celement(92, 146), Celement(26, 30)};
    for (auto _ : state)
        for (const Celement &e : nuclei) benchmark::DoNotOptimize(e.FindInNuclideDataBase());
    state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_NuclideDataBaseSearch);

// The alpha, proton and fission model half-lives (sources 2, 3 and 4 with the
// default settings) of every nucleus of the installed decay-mode chart with a
// code above 0; the figure is the time per nucleus and source.
void BM_HalfLifeModelsOverTheChart(benchmark::State &state)
{
    LoadedSet();
    static std::vector<Celement> nuclei = [] {
        WorkDir = QFileInfo(QString(WAVO_CFG_DIR)).absolutePath() + "/";
        TableIso25File = "table2016.iso";
        LoadDecayModeMap();
        std::vector<Celement> list;
        for (int Z = 1; Z <= 120; ++Z)
            for (int N = 0; N <= 200; ++N) {
                const Celement n(Z, N);
                if (n.DecayModeCode() > 0) list.push_back(n);
            }
        return list;
    }();
    const int source = int(state.range(0));
    for (auto _ : state)
        for (const Celement &n : nuclei) benchmark::DoNotOptimize(n.HalfLifeByModel(source, false, nullptr));
    state.SetItemsProcessed(state.iterations() * int64_t(nuclei.size()));
    state.counters["nuclei"] = double(nuclei.size());
}
BENCHMARK(BM_HalfLifeModelsOverTheChart)
    ->Arg(HalfLifeFromAlphaModel)
    ->Arg(HalfLifeFromProtonModel)
    ->Arg(HalfLifeFromFissionModel)
    ->Unit(benchmark::kMillisecond);

// The decay analysis of one nucleus with every label text: 212Po, 14C, 208Pb
// and the proton emitter 147Tm.
void BM_DecayAnalysis(benchmark::State &state)
{
    LoadedSet();
    WorkDir = QFileInfo(QString(WAVO_CFG_DIR)).absolutePath() + "/";
    TableIso25File = "table2016.iso";
    LoadDecayModeMap();
    const Celement nuclei[] = {Celement(84, 128), Celement(6, 8), Celement(82, 126), Celement(69, 78)};
    const DecayThresholds thresholds;
    for (auto _ : state)
        for (const Celement &n : nuclei) benchmark::DoNotOptimize(AnalyseDecay(n, thresholds, true).verdict);
    state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_DecayAnalysis);

// A conflict search that finds nothing: every cell of the chart grid (Z 1..200,
// N 0..500) analysed without label texts, the cost of a walk from one end of
// the grid to the other. The counter gives the conflicts the walk passes.
void BM_DecayAnalysisWholeGrid(benchmark::State &state)
{
    LoadedSet();
    WorkDir = QFileInfo(QString(WAVO_CFG_DIR)).absolutePath() + "/";
    TableIso25File = "table2016.iso";
    LoadDecayModeMap();
    const DecayThresholds thresholds;
    int conflicts = 0;
    for (auto _ : state) {
        conflicts = 0;
        int Z = 1, N = 0;
        do {
            conflicts += AnalyseDecay(Celement(Z, N), thresholds, false).conflict ? 1 : 0;
        } while (StepChartCell(Z, N, true));
    }
    state.SetItemsProcessed(state.iterations() * 200 * 501);
    state.counters["conflicts"] = conflicts;
}
BENCHMARK(BM_DecayAnalysisWholeGrid)->Unit(benchmark::kMillisecond)->Iterations(1);

// The search of particle-bound nuclei of the isotopes window over the
// installed chart, with proton emitters above 1e-9 s included (the
// defaults): every row Z = 0..200, the cells coded "Doesn't exist!" judged by
// their masses. Items are the chart's cells walked (201 x 501 per search);
// the counters give the cells judged and those marked "Unknown".
void BM_SearchParticleBoundWholeChart(benchmark::State &state)
{
    LoadedSet();
    static OptionsRecordType options;
    OptionsRecord = &options;
    WorkDir = QFileInfo(QString(WAVO_CFG_DIR)).absolutePath() + "/";
    TableIso25File = "table2016.iso";
    LoadDecayModeMap();
    const std::vector<char> installed(DecayModeMap, DecayModeMap + ChartMapSize);
    BoundSearchOptions searchOptions;
    searchOptions.includeProtonEmitters = true;
    searchOptions.protonThreshold = 1e-9;
    int marked = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(DecayModeMap, installed.data(), ChartMapSize);
        state.ResumeTiming();
        marked = 0;
        for (int Z = 0; Z <= 200; ++Z) marked += SearchUnknownRow(Z, searchOptions);
    }
    int judged = 0;
    for (char c : installed) judged += c == '0' ? 1 : 0;
    state.SetItemsProcessed(state.iterations() * ChartMapSize);
    state.counters["judged"] = judged;
    state.counters["marked"] = marked;
}
BENCHMARK(BM_SearchParticleBoundWholeChart)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
