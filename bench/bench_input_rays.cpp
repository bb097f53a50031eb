// Cost of the input rays reader: one ray read from an open file of 10^5 rays
// in the output ray file's layout (15 columns in "%.6e"), as every event of a
// run in the rays mode reads it, with recycling so the file never runs out;
// the counter "rays/s" gives the rate. And the count of the whole file that
// the rays dialog makes.
#include "transmission/mc_input_rays.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

constexpr int Rays = 100000;

// The file, written once per process into the temporary folder and removed
// when the process ends.
struct TemporaryRays
{
    std::string path = std::string(P_tmpdir) + "/bench_input_rays_" + std::to_string(getpid()) + ".ray";
    TemporaryRays()
    {
        std::FILE *f = std::fopen(path.c_str(), "w");
        std::fputs("! Z N q X dX X' dX' Y dY Y' dY' E dE t dt\n", f);
        for (int i = 0; i < Rays; ++i) {
            const double x = (i % 200 - 100) * 0.05, a = (i % 37 - 18) * 0.5;
            std::fprintf(f,
                         "%.6e\t%.6e\t%.6e\t%.6e\t%.6e\t%.6e\t%.6e\t%.6e\t%.6e\t%.6e\t%.6e\t%.6e\t%.6e\t%.6e\t%.6e\n",
                         50.0, 82.0, 50.0, x, 0.0, a, 0.0, -x, 0.0, -a, 0.0, 200 + x, 0.0, 150 + a, 0.0);
        }
        std::fclose(f);
    }
    ~TemporaryRays() { std::remove(path.c_str()); }
};

const std::string &RaysFile()
{
    static const TemporaryRays file;
    return file.path;
}

void BM_ReadInputRay(benchmark::State &state)
{
    std::FILE *file = std::fopen(RaysFile().c_str(), "r");
    InputRay ray;
    for (auto _ : state) {
        ray.Reset();
        benchmark::DoNotOptimize(ReadInputRay(file, ray, true));
        benchmark::DoNotOptimize(ray.E);
    }
    std::fclose(file);
    state.counters["rays/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadInputRay);

void BM_CountInputRays(benchmark::State &state)
{
    const QString path = QString::fromStdString(RaysFile());
    for (auto _ : state) benchmark::DoNotOptimize(CountInputRays(path));
    state.counters["rays/s"] =
        benchmark::Counter(double(state.iterations()) * Rays, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CountInputRays)->Unit(benchmark::kMillisecond);

} // namespace
