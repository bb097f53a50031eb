// The calibration table reader of the magnets (".cal": "ncol nrow", then one
// point per line) on arbitrary bytes, then the table looked up in both
// directions across and beyond its range, as the block editors do.
#include "fuzz_support.h"

#include "core/distributions/calibration_table.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string &path = fuzz::WriteScratchFile("calibration", data, size);
    CalibrationTable table;
    if (table.Load(QString::fromStdString(path), "/") != CalibrationTable::Loaded) return 0;
    for (double x = -1e3; x < 1e5; x = x < 1 ? x / 2 + 1 : x * 1.7) {
        (void)table.Interpolate(0, 1, x);
        (void)table.Interpolate(1, 0, x);
        (void)table.Interpolate(2, 0, x);
    }
    return 0;
}
