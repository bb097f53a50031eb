// The header readers of the spectrum files on arbitrary bytes, in every text
// format of both dimensions (BRAL ASCII, ASCII text, ROOT macro), as the
// peak-search window reads a chosen file; a header read is checked to give
// a usable grid.
#include "fuzz_support.h"

#include "files/spectra/spectrum_files.h"

#include <QString>

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string &path = fuzz::WriteScratchFile("spectrum_header", data, size);
    const int formats[][2] = {{1, 0}, {1, 1}, {1, 2}, {1, 5}, {2, 0}, {2, 4}, {2, 5}, {2, 6}};
    for (const auto &f : formats) {
        SpectrumFileInfo info;
        info.path = QString::fromStdString(path);
        info.dimension = f[0];
        info.format = f[1];
        SpectrumAxes axes;
        SpectrumHeader header;
        if (ReadSpectrumHeader(info, axes, header) != 777) continue;
        // A header read gives channels and finite, positive channel widths.
        if (axes.nx == 0 || !std::isfinite(XBinWidth) || XBinWidth <= 0 || !std::isfinite(axes.xmin)) std::abort();
    }
    return 0;
}
