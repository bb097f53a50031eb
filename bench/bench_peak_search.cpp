// The peak search on spectra of the sizes physicists search: a two-dimensional
// ASCII text spectrum of 1024 x 1024 channels with 400 spots (a 20 x 20 grid,
// sigma 3 x 2 channels, areas 2000 to 20000), and a one-dimensional spectrum
// of one row of 16384 channels with 300 lines (sigma 4). Each is written once;
// every iteration reads it, searches it, writes the result table and the
// model spectrum.
#include "files/spectra/peak_search.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

double LineCounts(int i, double area, double centre, double sigma)
{
    const double s = sigma * std::sqrt(2.0);
    return 0.5 * area * (std::erf((i + 0.5 - centre) / s) - std::erf((i - 0.5 - centre) / s));
}

void WriteFile(const QString &path, const std::string &text)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(text.data(), qint64(text.size()));
}

// Searches the spectrum in every iteration; the good peaks of the last search as a counter.
void RunSearch(benchmark::State &state, const QTemporaryDir &dir, const char *input, int dimension,
               int format, const BiSearchSettingsRecord &settings)
{
    int good = 0;
    for (auto _ : state) {
        BiSearchData data;
        data.inputInfo.path = dir.filePath(input);
        data.inputInfo.dimension = dimension;
        data.inputInfo.format = format;
        data.resultPath = dir.filePath("result.bir");
        data.outputInfo.format = 0;
        data.outputInfo.path = dir.filePath(dimension == 2 ? "model.spa" : "model.txt");
        if (BiPeakSearch(data, settings) != 1) state.SkipWithError("search failed");
        good = data.summary.GoodPeakCount;
    }
    state.counters["good_peaks"] = good;
}

void BM_Search2D(benchmark::State &state)
{
    QTemporaryDir dir;
    const int n = 1024;
    std::vector<double> counts(size_t(n) * n, 0);
    for (int a = 0; a < 20; ++a)
        for (int b = 0; b < 20; ++b) {
            const double x = 26 + 51.2 * a + 0.3 * b, y = 26 + 51.2 * b + 0.2 * a;
            const double area = 2000 + 18000 * ((a * 7 + b * 13) % 20) / 19.0;
            for (int j = int(y) - 12; j <= int(y) + 12; ++j)
                for (int i = int(x) - 18; i <= int(x) + 18; ++i)
                    counts[size_t(j) * n + i] += LineCounts(i, 1, x, 3) * LineCounts(j, area, y, 2);
        }
    std::string text;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const long c = std::lround(counts[size_t(j) * n + i]);
            if (c > 0) text += std::to_string(i) + " " + std::to_string(j) + " " + std::to_string(c) + "\n";
        }
    // The corners fix the grid at 0..1023.
    text += "0 0 0\n1023 1023 0\n";
    WriteFile(dir.filePath("spots.txt"), text);
    BiSearchSettingsRecord settings;
    settings.xmin = settings.ymin = 0;
    settings.xmax = settings.ymax = n - 1;
    settings.xsigma = 3;
    settings.ysigma = 2;
    RunSearch(state, dir, "spots.txt", 2, 4, settings);
}
BENCHMARK(BM_Search2D)->Unit(benchmark::kMillisecond);

void BM_Search1D(benchmark::State &state)
{
    QTemporaryDir dir;
    const int n = 16384;
    std::string text = "Channel Events\n";
    for (int i = 0; i < n; ++i) {
        double v = 0;
        const int line = int(std::lround((i - 27) / 54.6));
        for (int k = std::max(0, line - 1); k <= std::min(299, line + 1); ++k)
            v += LineCounts(i, 500 + 30 * (k % 17), 27 + 54.6 * k, 4);
        text += std::to_string(i) + " " + std::to_string(v) + "\n";
    }
    WriteFile(dir.filePath("row.txt"), text);
    BiSearchSettingsRecord settings;
    settings.xmin = 0;
    settings.xmax = n - 1;
    settings.xsigma = 4;
    RunSearch(state, dir, "row.txt", 1, 0, settings);
}
BENCHMARK(BM_Search1D)->Unit(benchmark::kMillisecond);

} // namespace
