// The chart-map reader (decay-mode map "table2016.iso", discovery map
// "discovery.iso" and the beam maps of the facility rate sets, read into the
// working map) on arbitrary bytes, then the code lookups of the maps.
#include "fuzz_support.h"

#include "core/nucleardata/chart_maps.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string &path = fuzz::WriteScratchFile("chart", data, size);
    // The start-up check: a file it passes is 201 rows of 501 code characters.
    const QString problem = ChartMapFileProblem(QString::fromStdString(path));
    if (problem.isEmpty() && size > 0 && (size < 201 * 502 || size > 201 * 503)) std::abort();
    if (LoadChartMapFile(DiscoveryMap, QString::fromStdString(path)) < 0) return 0;
    if (LoadNuclideMapFile(QString::fromStdString(path)) < 0) return 0;
    for (int Z = -1; Z <= 201; Z += 4)
        for (int N = -1; N <= 501; N += 9) {
            (void)DiscoveryCode(Z, N);
            (void)IsDecayModeOfKind(DiscoveryCode(Z, N), Z % 6);
            (void)WorkingMapCode(Z, N);
        }
    return 0;
}
