// Reading and writing project files and option files. A project of a chain
// of blocks and result rows is written once into memory and then read and
// written again; the file's size grows with the argument (blocks, and ten
// result rows per block), so the time per byte shows whether reading stays
// linear in the file's length; a project of one block shows the fixed cost of
// a read or write (the key tables bound, the sections found). The option file
// is the writer's own output of the start-up defaults.
#include "core/state/globals.h"
#include "files/global_state.h"
#include "files/option_file.h"
#include "files/project_file.h"
#include "optics/block.h"
#include "optics/block_factory.h"
#include "optics/calculated_fragment.h"
#include "transmission/result_table.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QTemporaryDir>

namespace {
void StartUp()
{
    InitLevel = 0;
    AllocateGlobalRecords();
    InitGlobalObjects();
    InitKeyChoicesAndGates();
}
void Release()
{
    ClearResultTable();
    ReleaseGlobalObjects();
    ReleaseGlobalRecords();
}

// A chain of `blocks` blocks of several kinds and ten result rows per block.
QByteArray MakeProject(int blocks)
{
    const int kinds[] = {BLOCK::Drift, BLOCK::Dipole, BLOCK::Wedge, BLOCK::Material, BLOCK::Drift};
    for (int i = 0; i < blocks; ++i) MakeBlock(kinds[i % 5], nullptr, nullptr);
    for (int i = 0; i < 10 * blocks; ++i) {
        Ccalc *row = new Ccalc(10 + i % 80, 12 + i % 97);
        row->EnsureResults();
        for (int j = 0; j < row->valueCount; ++j) row->values[j] = 1.0e-3 * (i + 1) * (j + 3);
        AppendToResultTable(row);
    }
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    WriteProjectFile(nullptr, out, "/data/bench.wpp", 0);
    return out.data();
}

void BM_ReadProject(benchmark::State &state)
{
    StartUp();
    const QByteArray text = MakeProject(int(state.range(0)));
    for (auto _ : state) {
        ClearResultTable();
        QBuffer in;
        in.setData(text);
        in.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(ReadProjectFile(in, 0, 1421003, 0));
    }
    state.counters["bytes"] = double(text.size());
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
    Release();
}
BENCHMARK(BM_ReadProject)->Arg(1)->Arg(25)->Arg(50)->Arg(70)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_WriteProject(benchmark::State &state)
{
    StartUp();
    const QByteArray text = MakeProject(int(state.range(0)));
    for (auto _ : state) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        benchmark::DoNotOptimize(WriteProjectFile(nullptr, out, "/data/bench.wpp", 0));
    }
    state.counters["bytes"] = double(text.size());
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
    Release();
}
BENCHMARK(BM_WriteProject)->Arg(1)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_WriteOptionsFile(benchmark::State &state)
{
    StartUp();
    QTemporaryDir dir;
    const QString path = dir.filePath("bench.wopt");
    for (auto _ : state) {
        WriteOptionsFile(&path, true);
        benchmark::DoNotOptimize(LastOptionsWriteFailed());
    }
    Release();
}
BENCHMARK(BM_WriteOptionsFile)->Unit(benchmark::kMillisecond);

void BM_ReadOptionsFile(benchmark::State &state)
{
    StartUp();
    QTemporaryDir dir;
    const QString path = dir.filePath("bench.wopt");
    WriteOptionsFile(&path, true);
    for (auto _ : state) ReadOptionsFile(path);
    Release();
}
BENCHMARK(BM_ReadOptionsFile)->Unit(benchmark::kMillisecond);
} // namespace
