// A two-dimensional BRAL ASCII spectrum of Gaussian spots with integer
// counts, written for the tests and pictures of the peak-search window.
#pragma once

#include "files/spectra/spectrum_files.h"
#include "tests/files/spectra/line_counts.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

// A spot: area, centre (x, y) and widths in channels.
struct SpectrumSpot
{
    double area, x, y, sx, sy;
};

// Writes nx x ny channels named "spots" with the axis titles (at most 15
// characters each); false when the file cannot be written.
inline bool WriteSpotSpectrum(const QString &path, int nx, int ny, const std::vector<SpectrumSpot> &spots,
                              const char *xTitle, const char *yTitle)
{
    std::vector<uint16_t> counts(size_t(nx * ny), 0);
    for (int y = 0; y < ny; ++y)
        for (int x = 0; x < nx; ++x) {
            double v = 0;
            for (const SpectrumSpot &s : spots)
                v += LineCounts(x, 1, s.x, s.sx) * LineCounts(y, s.area, s.y, s.sy);
            counts[size_t(y * nx + x)] = uint16_t(std::lround(v));
        }
    SpectrumFileInfo info;
    info.path = path;
    SpectrumHeader header;
    std::memcpy(header.name, "spots", 5);
    std::memcpy(header.xTitle, xTitle, std::strlen(xTitle));
    std::memcpy(header.yTitle, yTitle, std::strlen(yTitle));
    header.nx = nx;
    header.ny = ny;
    return WriteAsciiSpectrumCounts(nullptr, info, counts.data(), header, nullptr) == 777;
}
