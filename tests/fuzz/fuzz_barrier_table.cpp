// The fission-barrier table reader (models 3 to 6: "Z A inner outer" lines
// after '#' comments) on arbitrary bytes as start-up reads it, then every
// lookup a barrier of the table goes through, and the entries walked in file
// order: every entry a nucleus of its key's range with heights in range or
// missing (-777); lines not used are counted with the first named.
#include "fuzz_support.h"

#include "reactions/fission_barrier.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string &path = fuzz::WriteScratchFile("barrier", data, size);
    BarrierTable table;
    if (!table.Load(path.c_str())) return 0;
    int walked = 0;
    if ((table.refused.count == 0) != table.refused.first.isEmpty()) __builtin_trap();
    for (const BarrierTableEntry *e = table.first; e; e = e->next) {
        if (e->Z < 1 || e->Z > 200 || e->A < e->Z || e->A > 998) __builtin_trap();
        for (double h : {e->inner, e->outer})
            if (h != -777 && !(h > 0 && h <= BarrierTable::HeightRange.high)) __builtin_trap();
        for (int type = 0; type < 3; ++type) (void)table.Lookup(e->A, e->Z, type);
        ++walked;
    }
    if (walked != table.Count()) __builtin_trap();
    for (int Z = 70; Z <= 120; Z += 5) (void)table.Lookup(2 * Z + 60, Z, 2);
    return 0;
}
