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
#include "core/crosssections/user_cross_sections.h"
#include "core/gui_services.h"
#include "core/nucleardata/mass_tables.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/global_state.h"
#include "optics/beam.h"
#include "optics/block.h"
#include "optics/block_optic.h"
#include "optics/calculated_fragment.h"
#include "transmission/fragment_driver.h"
#include "transmission/result_table.h"
#include "transmission/transport.h"
#include "transmission/tuning.h"

#include "bench/allocation_counter.h"
#include "bench/default_chain.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

// The range-table cache names its slots "slots", which Qt's headers define
// as a keyword of their own.
#undef slots
#include "matter/stopping/energy_loss.h"

namespace {

// The nuclei of an all-nuclei run: Z up to Zmax, N from Z - 3 to 1.6 Z + 4,
// A up to Amax.
std::vector<Ccalc> NucleiUpTo(int Zmax, int Amax)
{
    std::vector<Ccalc> nuclei;
    for (int Z = 1; Z <= Zmax; ++Z)
        for (int N = std::max(0, Z - 3); N <= int(1.6 * Z) + 4 && Z + N <= Amax; ++N) {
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
    std::vector<Ccalc> nuclei = NucleiUpTo(92, 1000);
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

// ---- the engine's goal: an all-nuclei run on the tuned default chain ----
//
// Every nucleus of the chart up to the beam's Z and A goes through the
// driver of one nucleus (its cross section from the user list, the
// transport, the result row) after the default chain (target, stripper, two
// dipoles with a wedge between them, seven detector layers) was tuned to the
// setting fragment, without charge-state combinations. Cold: the range
// tables are forgotten before each pass, so every (ion, material) table is
// built again; warm: the tables of the previous pass are used. The counters
// give the range tables in the cache after a pass, the time one table takes
// to build, the heap allocations per fragment in the timed passes (of the
// warm run: those of the walk itself, which should make none) and the shares
// of the main steps (from the step observer's time stamps: the time since the
// previous step is given to the step that reports).
namespace {

// The default chain tuned to the setting fragment, every
// nucleus up to the beam's Z and A on the chart as bound with a cross section
// of 1e-3 A mb in the user list.
struct TunedChain : DefaultSetUp
{
    TunedChain(int beamZ, int beamN, double energy, double targetMg, int settingZ, int settingN,
               int stragglingWay = 1)
    {
        InitLevel = 2;
        OptionsRecord->EnerStrag_method = stragglingWay;
        MassTables = new MassTableSet(1, 0, 2);
        *Projectile = Cproj(beamZ, beamN, beamZ, energy, 1, 1);
        *SettingFragment = Creglage(settingZ, settingN, -1);
        SettingFragment->EnsureStages();
        *CurrentFragment = *SettingFragment;
        TargetBlock->material->SetThickness(targetMg, 1);
        RecalcBlockOptics();
        tuned = TuneSpectrometer();
        savedList = UserCrossSections;
        UserCrossSections = &list;
        OptionsRecord->CrossSection_FitFile = 1;
        for (const Ccalc &f : NucleiUpTo(beamZ, beamZ + beamN)) {
            nuclei.emplace_back(f.Z, f.N, -1);
            nuclei.back().SetDecayModeCode(1);
            list.Set(nuclei.back(), 1e-3 * f.A, 0, OptionsRecord->Reaction);
        }
    }
    ~TunedChain()
    {
        for (const Creglage &n : nuclei) n.SetDecayModeCode(0);
        UserCrossSections = savedList;
        TransportStepObserver = nullptr;
        delete MassTables;
        MassTables = nullptr;
        InitLevel = 0;
    }
    // TransmitFragment for every nucleus into an empty result table.
    void Pass()
    {
        ClearResultTable();
        for (const Creglage &n : nuclei) {
            *CurrentFragment = n;
            TransmitFragment(nullptr, 0, false);
        }
    }
    int tuned = 0;
    std::vector<Creglage> nuclei;
    CrossSectionList list;
    CrossSectionList *savedList = nullptr;
};

int RangeTablesInCache()
{
    int n = 0;
    if (RangeTableCache)
        for (int z : RangeTableCache->slotZ) n += z >= 0;
    return n;
}

// Seconds per range table: the tables of 20 ions in beryllium built afresh.
double RangeTableBuildSeconds()
{
    const Compound be(4, 1000, 1);
    CreateRangeTableCache();
    RangeTableCache->Forget();
    const auto start = std::chrono::steady_clock::now();
    for (int Z = 1; Z <= 20; ++Z) Creglage(Z * 4, Z * 5, -1).BuildRangeTable(be);
    const std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
    return d.count() / 20;
}

// Time per step kind over one pass.
struct StepClock
{
    std::map<TransportStep, double> seconds;
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
    void Install()
    {
        TransportStepObserver = [this](TransportStep s, BLOCK *, Ccalc &, double r) {
            const auto now = std::chrono::steady_clock::now();
            seconds[s] += std::chrono::duration<double>(now - last).count();
            last = now;
            return r;
        };
    }
};

// The counter of each step. The matter steps report the rebuild of the
// block's momenta right after slowing the set's points, so the time before
// that report is their per-point slowing; what they do after it (survival
// slices, lateral straggling) goes to "share_matter".
const char *StepName(TransportStep s)
{
    static const std::map<TransportStep, const char *> names = {
        {TransportStep::TargetSpot, "share_spot"},
        {TransportStep::ReactionInTarget, "share_reaction"},
        {TransportStep::TargetMatter, "share_target"},
        {TransportStep::StripperMatter, "share_stripper"},
        {TransportStep::MatterTransport, "share_matter"},
        {TransportStep::MatterAngularSpread, "share_straggling"},
        {TransportStep::SpaceTransport, "share_space"},
        {TransportStep::AngleTransport, "share_angle"},
        {TransportStep::AngularAcceptance, "share_acceptance"},
        {TransportStep::ExitMomentumRebuild, "share_matter_points"},
        {TransportStep::EntranceMomentumRebuild, "share_matter_points"},
    };
    const auto it = names.find(s);
    return it == names.end() ? "share_other" : it->second;
}

// The charge-state combinations and a point count other than the default are
// switched on after the tuning, as a user does who asks for them before a run.
struct RunSettings
{
    RunSettings(int points, int chargeStates) : savedPoints(DistributionPointCount)
    {
        if (points > 0) SetDistributionPointCount(points);
        OptionsRecord->ChargeStateMode = chargeStates;
    }
    ~RunSettings()
    {
        OptionsRecord->ChargeStateMode = 0;
        SetDistributionPointCount(savedPoints);
    }
    int savedPoints;
};

void AllNucleiRun(benchmark::State &state, int beamZ, int beamN, double energy, double targetMg, int settingZ,
                  int settingN, bool cold, int stragglingWay = 1, int points = 0, int chargeStates = 0)
{
    TunedChain chain(beamZ, beamN, energy, targetMg, settingZ, settingN, stragglingWay);
    if (chain.tuned != 1) {
        state.SkipWithError("the chain could not be tuned");
        return;
    }
    RunSettings settings(points, chargeStates);
    chain.Pass(); // the per-set-up cache and, for the warm figure, the range tables
    long long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ClearResultTable();
        if (cold) RangeTableCache->Forget();
        state.ResumeTiming();
        const long long before = HeapAllocations();
        chain.Pass();
        allocations += HeapAllocations() - before;
    }
    state.counters["fragments"] = double(chain.nuclei.size());
    state.counters["allocations"] =
        double(allocations) / std::max<double>(1, double(state.iterations()) * double(chain.nuclei.size()));
    state.counters["rows"] = ResultTableLast + 1;
    state.counters["range_tables"] = RangeTablesInCache();
    StepClock clock;
    clock.Install();
    chain.Pass();
    TransportStepObserver = nullptr;
    double total = 0;
    for (const auto &[s, t] : clock.seconds) total += t;
    std::map<std::string, double> shares;
    for (const auto &[s, t] : clock.seconds) shares[StepName(s)] += total > 0 ? t / total : 0;
    for (const auto &[name, share] : shares) state.counters[name] = share;
    if (cold) state.counters["table_build_ms"] = 1e3 * RangeTableBuildSeconds();
}

// One nucleus, 42S, through the default chain with the 48Ca beam, at N
// intervals, with or without the charge-state combinations.
void OneNucleus(benchmark::State &state, int points, int chargeStates)
{
    const int saved = DistributionPointCount;
    TunedChain chain(20, 28, 140, 180, 16, 26);
    SetDistributionPointCount(points);
    OptionsRecord->ChargeStateMode = chargeStates;
    *CurrentFragment = Creglage(16, 26, -1);
    for (auto _ : state) {
        ClearResultTable();
        TransmitFragment(nullptr, 0, false);
    }
    state.counters["rows"] = ResultTableLast + 1;
    state.counters["rate"] = WorkingRow->values[Ccalc::RateColumn];
    OptionsRecord->ChargeStateMode = 0;
    SetDistributionPointCount(saved);
}

} // namespace

// 238U at 345 MeV/u on 1 g/cm2 of beryllium tuned to 132Sn, and the default
// 48Ca beam at 140 MeV/u on 180 mg/cm2 tuned to 42S; warm and cold.
BENCHMARK_CAPTURE(AllNucleiRun, U238TunedTo132SnWarm, 92, 146, 345.0, 1000.0, 50, 82, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AllNucleiRun, U238TunedTo132SnCold, 92, 146, 345.0, 1000.0, 50, 82, true)
    ->Unit(benchmark::kMillisecond);
// The warm 238U run with the energy straggling behind a layer taken from the
// range-straggling tables instead of stepping through the layer.
BENCHMARK_CAPTURE(AllNucleiRun, U238TunedTo132SnWarmStragglingFromTables, 92, 146, 345.0, 1000.0, 50, 82,
                  false, 0)
    ->Unit(benchmark::kMillisecond);
// The warm 238U run with the charge-state combinations at 32 intervals per
// distribution.
BENCHMARK_CAPTURE(AllNucleiRun, U238TunedTo132SnWarmChargeStatesN32, 92, 146, 345.0, 1000.0, 50, 82, false, 1,
                  32, 1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AllNucleiRun, Ca48TunedTo42SWarm, 20, 28, 140.0, 180.0, 16, 26, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AllNucleiRun, Ca48TunedTo42SCold, 20, 28, 140.0, 180.0, 16, 26, true)
    ->Unit(benchmark::kMillisecond);
// 42S alone with 64 intervals per distribution, with 256 and 1024 (the
// dialog's largest count), and with 32 and the charge states; the counter
// "rate" is the fragment's rate, to follow its convergence with the count.
BENCHMARK_CAPTURE(OneNucleus, S42N64, 64, 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(OneNucleus, S42N256, 256, 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(OneNucleus, S42N1024, 1024, 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(OneNucleus, S42N32, 32, 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(OneNucleus, S42N32ChargeStates, 32, 1)->Unit(benchmark::kMicrosecond);

// The rows themselves, for checking that a change of the engine leaves the
// results as they were: with WAVO_ALL_NUCLEI_RESULTS naming a file, one more
// benchmark writes the working row of every nucleus (all columns, 17 digits)
// of the 238U and 48Ca runs, the 238U run with charge states and the 48Ca run at 256 and 1024 points per
// distribution, once after the tuning, once cold and once warm,
// then the stored rows; two files are compared line by line.
namespace {

void WriteRun(std::FILE *out, const char *name, int beamZ, int beamN, double energy, double targetMg,
              int settingZ, int settingN, int points = 0, int chargeStates = 0)
{
    TunedChain chain(beamZ, beamN, energy, targetMg, settingZ, settingN);
    RunSettings settings(points, chargeStates);
    std::fprintf(out, "run %s tuned %d\n", name, chain.tuned);
    for (BLOCK *b = FirstBlock; b; b = b->next)
        if (b->IsSelecting()) std::fprintf(out, "brho %.17g\n", static_cast<BLOCK_Optic *>(b)->GetBrho());
    auto write = [out](const char *what, int pass, const Ccalc &row) {
        std::fprintf(out, "%s %d %d %d:", what, pass, row.Z, row.N);
        for (int c = 0; c < row.valueCount; ++c) std::fprintf(out, " %.17g", row.values[c]);
        std::fprintf(out, "\n");
    };
    for (int pass = 0; pass < 3; ++pass) {
        if (pass == 1) RangeTableCache->Forget();
        ClearResultTable();
        for (const Creglage &n : chain.nuclei) {
            *CurrentFragment = n;
            TransmitFragment(nullptr, 0, false);
            write("fragment", pass, *WorkingRow);
        }
        std::fprintf(out, "rows %d sum %.17g\n", ResultTableLast + 1, ResultRateSum);
        for (int i = 0; i <= ResultTableLast; ++i) write("row", pass, *ResultTable[i]);
    }
}

void AllNucleiResultsToFile(benchmark::State &state, const char *path)
{
    for (auto _ : state) {
        std::FILE *out = std::fopen(path, "w");
        if (!out) {
            state.SkipWithError("the results file cannot be written");
            return;
        }
        WriteRun(out, "U238", 92, 146, 345.0, 1000.0, 50, 82);
        WriteRun(out, "Ca48", 20, 28, 140.0, 180.0, 16, 26);
        WriteRun(out, "U238ChargeStatesN32", 92, 146, 345.0, 1000.0, 50, 82, 32, 1);
        WriteRun(out, "Ca48N256", 20, 28, 140.0, 180.0, 16, 26, 256);
        WriteRun(out, "Ca48N1024", 20, 28, 140.0, 180.0, 16, 26, 1024);
        std::fclose(out);
    }
}

const bool ResultsBenchmarkRegistered = [] {
    if (const char *path = std::getenv("WAVO_ALL_NUCLEI_RESULTS"))
        benchmark::RegisterBenchmark("AllNucleiResultsToFile", AllNucleiResultsToFile, path)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
