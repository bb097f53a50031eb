// The spectrum readers on arbitrary bytes, as the peak search reads a file:
// the header in every text format of both dimensions (BRAL ASCII, ASCII text,
// ROOT macro), checked to give channels and a positive channel width; then
// the one- or two-dimensional data reader into arrays of the header's size,
// every two-dimensional count at most 32767.
#include "fuzz_support.h"

#include "files/spectra/spectrum_files.h"

#include <QString>

#include <cmath>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string &path = fuzz::WriteScratchFile("spectrum_files", data, size);
    const int formats[][2] = {{1, 0}, {1, 1}, {1, 2}, {1, 5}, {2, 0}, {2, 4}, {2, 5}, {2, 6}};
    for (const auto &f : formats) {
        SpectrumFileInfo info;
        info.path = QString::fromStdString(path);
        info.dimension = f[0];
        info.format = f[1];
        SpectrumAxes axes;
        SpectrumHeader header;
        if (ReadSpectrumHeader(info, axes, header) != 777) continue;
        if (axes.nx == 0 || !std::isfinite(XBinWidth) || XBinWidth <= 0 || !std::isfinite(axes.xmin))
            std::abort();
        // Large grids are legal but slow the fuzzer down without reaching new code.
        if (size_t(axes.nx) * size_t(info.dimension == 2 ? axes.ny : 1) > (1u << 20)) continue;
        if (info.dimension == 1) {
            std::vector<float> x(axes.nx), y(axes.nx);
            ReadAsciiSpectrum1D(nullptr, info, x.data(), y.data(), axes);
        } else {
            std::vector<uint16_t> v(size_t(axes.nx) * axes.ny);
            if (ReadAsciiSpectrum2D(nullptr, info, v.data(), axes) != 777) continue;
            for (uint16_t c : v)
                if (c > 32767) std::abort();
        }
    }
    return 0;
}
