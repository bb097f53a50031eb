// The isomer-mark list reader ("wavocfg/isomers.txt") on arbitrary bytes as
// start-up reads it: at most 500 records, each a nucleus of the chart's grid
// given once, flags of the three marker bits, a value in range; lines not
// used counted with the first named.
#include "fuzz_support.h"

#include "core/nucleardata/chart_maps.h"
#include "core/value_checks.h"

#include <QString>

#include <set>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string &path = fuzz::WriteScratchFile("isomers", data, size);
    LineRefusals refused;
    const int count = ReadIsomerFileList(QString::fromStdString(path), &refused);
    if (count != int(IsomerFileList.size()) || count > IsomerMarkCapacity) __builtin_trap();
    if ((refused.count == 0) != refused.first.isEmpty()) __builtin_trap();
    std::set<int> keys;
    for (const IsomerFileRecord &r : IsomerFileList) {
        const int Z = r.key / 1000, N = r.key % 1000;
        if (Z < 1 || Z > 200 || N < 0 || N > 500) __builtin_trap();
        if (r.flags < 0 || r.flags > 7 || !(r.value >= 0 && r.value <= 1e9)) __builtin_trap();
        if (!keys.insert(r.key).second) __builtin_trap();
    }
    return 0;
}
