// The header check of the calibration file dialog ("ncol nrow" on the first
// line of a ".cal" file) on arbitrary bytes: the counts it accepts are
// within the reader's bounds, and a refused header gives none.
#include "fuzz_support.h"

#include "core/distributions/calibration_table.h"

#include <QString>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string &path = fuzz::WriteScratchFile("calibration_header", data, size);
    int ncol = -1, nrow = -1;
    const int result = CalibrationTable::ReadHeader(QString::fromStdString(path), ncol, nrow);
    const bool inBounds = ncol >= 2 && ncol <= CalibrationTable::MaxColumns && nrow >= 2 &&
                          nrow <= CalibrationTable::MaxRows;
    if (result == CalibrationTable::Loaded ? !inBounds : (ncol != 0 || nrow != 0)) std::abort();
    return 0;
}
