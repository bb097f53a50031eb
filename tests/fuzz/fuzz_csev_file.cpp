// Files of excited nuclei (CSEV) on arbitrary bytes: the statistics reader,
// every line through the row parser in both shape readings, and the whole
// input as a comment text through the outside codes' header parser.
#include "fuzz_support.h"

#include "reactions/csev_file.h"

#include <QString>

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string &path = fuzz::WriteScratchFile("csev_file", data, size);
    CsevStatistics stats;
    ReadCsevStatistics(QString::fromStdString(path), stats);
    const std::string text(reinterpret_cast<const char *>(data), size);
    size_t start = 0;
    CsevRow row;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        ParseCsevRow(line.c_str(), row, CsevShape::Token);
        ParseCsevRow(line.c_str(), row, CsevShape::AfterMarker);
        start = end + 1;
    }
    EvaporationCodeHeader header;
    ParseEvaporationCodeHeader(text.c_str(), header);
    return 0;
}
