// The decay-mode table reader of the isotopes window on arbitrary bytes:
// every cell it writes must stay a decay-mode code character.
#include "fuzz_support.h"

#include "core/nucleardata/bound_search.h"
#include "core/nucleardata/chart_maps.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string &path = fuzz::WriteScratchFile("decaymode", data, size);
    const DecayModeTableRead read = ReadDecayModeTableFile(QString::fromStdString(path));
    if (!read.opened) return 0;
    for (char c : DecayModeMap)
        if (c < '0' || c >= '0' + DecayModeCount) std::abort();
    return 0;
}
