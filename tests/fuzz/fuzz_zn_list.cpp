// The ZN list of final fragments (one nucleus a line: Z, N and an optional
// value; ';' and '!' comment lines) on arbitrary bytes: counted, then read
// into tables of the size the count gave and of one slot less, as a batch
// run does when the list changed after it was counted.
#include "fuzz_support.h"

#include "reactions/initial_fissile_nuclei_files.h"

#include <QString>

#include <algorithm>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string &path = fuzz::WriteScratchFile("zn_list", data, size);
    const QString name = QString::fromStdString(path);
    const int count = ReadZNFile(name, nullptr, nullptr, 0);
    if (count < 1) return 0;
    for (int capacity : {count, std::max(0, count - 1)}) {
        std::vector<int> codes(capacity, -777);
        std::vector<double> values(capacity, 0);
        (void)ReadZNFile(name, codes.data(), values.data(), capacity);
        for (int code : codes)
            if (code != -777 && (code / 1000 < 1 || code / 1000 > 200 || code % 1000 > 200)) __builtin_trap();
    }
    return 0;
}
