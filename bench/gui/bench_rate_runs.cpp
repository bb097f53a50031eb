// The main window's rate runs on the default set-up (48Ca at 140 MeV/u on
// beryllium, fragmentation), headless with the real engine: an area of
// 100 cells with the chart of nuclides shown and repainting, the same with
// the chart hidden (the difference is the share spent repainting), and the
// all-nuclei runs of the default beam and of a 238U beam (the beam nucleus
// changed, its energy, current and the separator's tuning kept), with the
// option file's rate threshold and without one; and the batch run of the
// current set-up over a rectangle of about 500 nuclei (with and without
// tuning to every fragment) beside the area run of the same rectangle. Every run starts from an
// empty result table. WAVO_EVENT_INTERVAL_MS sets the pace of the
// runs' event-loop turns (0 turns it at every cell), for comparing.
#include "app/rate_runs.h"
#include "bench/gui/bench_main_window.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/batch_run.h"
#include "files/global_state.h"
#include "transmission/fragment_driver.h"
#include "transmission/result_table.h"
#include "views/tisotable.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// Wall time the runs spend in the engine's computation of their nuclei.
qint64 engineNs = 0;
void TimedTransmit(QObject *parent, int mode, bool classStep)
{
    QElapsedTimer clock;
    clock.start();
    TransmitFragment(parent, mode, classStep);
    engineNs += clock.nsecsElapsed();
}

MainWindow &Window()
{
    return BenchMainWindow([] {
        if (qEnvironmentVariableIsSet("WAVO_EVENT_INTERVAL_MS"))
            RateRunEventIntervalMs = qEnvironmentVariableIntValue("WAVO_EVENT_INTERVAL_MS");
        RateRunTransmit = TimedTransmit;
    });
}

void BM_AreaRun100Cells(benchmark::State &state)
{
    MainWindow &w = Window();
    const bool shown = state.range(0) != 0;
    w.Chart()->setVisible(shown);
    Projectile->Set(20, 28, 20);
    for (auto _ : state) {
        state.PauseTiming();
        ClearResultTable();
        // Z 18 down to 9, N 30 down to 21 below the beam.
        PreviousAreaHighest->Set(18, 30, -1);
        PreviousAreaLowest->Set(9, 21, -1);
        state.ResumeTiming();
        w.CmTransPrev();
    }
    state.counters["rows"] = ResultTableLast + 1;
    w.Chart()->setVisible(true);
}
BENCHMARK(BM_AreaRun100Cells)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AllNuclei(benchmark::State &state)
{
    MainWindow &w = Window();
    if (state.range(0) == 238)
        Projectile->Set(92, 146, 92);
    else
        Projectile->Set(20, 28, 20);
    const double threshold = OptionsRecord->threshold;
    if (state.range(1) == 0) OptionsRecord->threshold = 0;
    engineNs = 0;
    qint64 runNs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ClearResultTable();
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        w.CmTransAll();
        runNs += clock.nsecsElapsed();
    }
    // What the rows are: the nuclei of the area (Z 1 to the beam's + 1, N 0
    // to the beam's + 2) that have a decay mode are computed; those whose
    // rate at the end of the separator reaches the threshold (pps) are rows.
    int nuclei = 0;
    for (int Z = 1; Z <= Projectile->Z + 1; ++Z)
        for (int N = 0; N <= Projectile->N + 2; ++N)
            if (Celement(Z, N).DecayModeCode() > 0) ++nuclei;
    state.counters["rows"] = ResultTableLast + 1;
    state.counters["engine_s"] = engineNs * 1e-9 / state.iterations();
    state.counters["window_per_engine"] = runNs / double(std::max<qint64>(1, engineNs));
    state.counters["nuclei"] = nuclei;
    state.counters["threshold_pps"] = OptionsRecord->threshold;
    state.counters["beam_MeVu"] = Projectile->energy;
    state.counters["beam_pnA"] = Projectile->intensity[1];
    OptionsRecord->threshold = threshold;
    Projectile->Set(20, 28, 20);
}
// The beam, and the threshold of the option file (1) or none (0: every
// nucleus that reaches the end of the separator at any rate is a row).
BENCHMARK(BM_AllNuclei)
    ->Args({48, 1})
    ->Args({238, 1})
    ->Args({238, 0})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// A rectangle of about 500 nuclei around and below the default beam: Z 1 to
// 26, N 0 to 36.
constexpr int RectZHigh = 26, RectNHigh = 36;

int ExistingNuclei()
{
    int nuclei = 0;
    for (int Z = 1; Z <= RectZHigh; ++Z)
        for (int N = 0; N <= RectNHigh; ++N)
            if (Celement(Z, N).DecayModeCode() > 0) ++nuclei;
    return nuclei;
}

// Arg 0: the area run; 1: the batch run without tuning; 2: with tuning to
// every fragment (the batch dialog's default).
void BM_BatchAgainstAreaRun(benchmark::State &state)
{
    MainWindow &w = Window();
    Projectile->Set(20, 28, 20);
    const int kind = int(state.range(0));
    QTemporaryDir results;
    const QString savedResults = BatchResultsFolder;
    BatchResultsFolder = results.path();
    BatchRunSettingsRecord settings;
    settings.mode = 1;
    settings.tune = kind == 2 ? 1 : 0;
    settings.corner1Z = 1, settings.corner1N = 0;
    settings.corner2Z = RectZHigh, settings.corner2N = RectNHigh;
    BatchRunHooks hooks = DefaultBatchRunHooks();
    hooks.transmit = [&w] { RateRunTransmit(&w, 0, false); };
    engineNs = 0;
    qint64 runNs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ClearResultTable();
        PreviousAreaHighest->Set(RectZHigh, RectNHigh, -1);
        PreviousAreaLowest->Set(1, 0, -1);
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        if (kind == 0)
            w.CmTransPrev();
        else
            RunBatchBeams({CurrentSetUpBeam("bench.txt")}, settings, hooks);
        runNs += clock.nsecsElapsed();
    }
    BatchResultsFolder = savedResults;
    const int nuclei = ExistingNuclei();
    state.counters["nuclei"] = nuclei;
    state.counters["ms_per_nucleus"] = runNs * 1e-6 / state.iterations() / nuclei;
    state.counters["engine_s"] = engineNs * 1e-9 / state.iterations();
}
BENCHMARK(BM_BatchAgainstAreaRun)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
