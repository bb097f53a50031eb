// Implanted-isotope list files on arbitrary bytes: every line through the
// line parser (accepted entries must lie in range with a positive finite
// rate), and the whole input counted as a file (a count and a total that
// are not negative).
#include "fuzz_support.h"

#include "core/numerics/implantation_engine.h"

#include <QString>

#include <cmath>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        int Z = -1, N = -1;
        double rate = -1;
        if (ParseRadListLine(line.c_str(), Z, N, rate)) {
            if (Z < 1 || Z > 200 || N < 0 || N > 200) std::abort();
            if (!(rate > 0) || !std::isfinite(rate)) std::abort();
        }
        start = end + 1;
    }
    const std::string &path = fuzz::WriteScratchFile("radiation_list", data, size);
    RadListTotalRate = 0;
    const int count = ReadRadiationListFile(nullptr, QString::fromStdString(path), false);
    if (count < 0 || std::isnan(RadListTotalRate) || RadListTotalRate < 0) std::abort();
    if (count == 0 && RadListTotalRate != 0) std::abort();
    return 0;
}
