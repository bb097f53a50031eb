// The error-of-the-mean data file on arbitrary bytes: every line through the
// line reader, and the whole input as a file in both column formats, with
// the statistics run on what was accepted.
#include "core/distributions/math_helpers.h"
#include "core/numerics/error_mean_rows.h"

#include <QBuffer>
#include <QByteArray>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    size_t start = 0;
    double values[4];
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        const int count = ReadErrorMeanLine(line.c_str(), values);
        if (count > 4) std::abort();
        for (int i = 0; i < count; ++i)
            if (!std::isfinite(values[i])) std::abort();
        start = end + 1;
    }
    for (int format = 0; format <= 1; ++format) {
        QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
        QBuffer device(&bytes);
        device.open(QIODevice::ReadOnly);
        std::vector<ErrorMeanRow> rows;
        int columns = 0;
        const int n = ReadErrorMeanRows(device, format, rows, &columns);
        if (n > ErrorMeanMaxRows || n != int(rows.size()) || (n > 0 && (columns < 2 || columns > 4))) std::abort();
        std::vector<double *> records;
        for (ErrorMeanRow &r : rows) records.push_back(r.data());
        double out[WeightedMeanStatCount];
        WeightedMeanStatistics(records.data(), n, out);
    }
    return 0;
}
