// Files of excited nuclei (CSEV) on arbitrary bytes: the statistics reader,
// every line through the row parser in both shape readings, and the whole
// input as a comment text through the outside codes' header parser.
#include "fuzz_support.h"

#include "reactions/csev_file.h"

#include <QString>

#include <cmath>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string &path = fuzz::WriteScratchFile("csev_file", data, size);
    CsevStatistics stats;
    ReadCsevStatistics(QString::fromStdString(path), stats);
    // Every row taken is in range: the sums and means stay finite.
    if (!std::isfinite(stats.TotalCS) || !std::isfinite(stats.MeanExcitation) || stats.TotalCS < 0) std::abort();
    const std::string text(reinterpret_cast<const char *>(data), size);
    size_t start = 0;
    CsevRow row;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        if (ParseCsevRow(line.c_str(), row, CsevShape::Token) &&
            (row.Z < 1 || row.N < 0 || !(row.cs >= 0 && row.cs <= 1e6) || !(row.exLow >= 0) ||
             !(row.exLow <= row.exHigh) || !(row.exHigh <= 1000)))
            std::abort();
        ParseCsevRow(line.c_str(), row, CsevShape::AfterMarker);
        start = end + 1;
    }
    EvaporationCodeHeader header;
    ParseEvaporationCodeHeader(text.c_str(), header);
    return 0;
}
