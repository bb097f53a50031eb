// The fission-barrier table reader (models 3 to 6: "Z A inner outer" lines
// after '#' comments) on arbitrary bytes, then every lookup a barrier of the
// table goes through, and the entries walked in file order.
#include "fuzz_support.h"

#include "reactions/fission_barrier.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string &path = fuzz::WriteScratchFile("barrier", data, size);
    BarrierTable table;
    if (!table.Load(path.c_str())) return 0;
    int walked = 0;
    for (const BarrierTableEntry *e = table.first; e; e = e->next) {
        for (int type = 0; type < 3; ++type) (void)table.Lookup(e->A, e->Z, type);
        ++walked;
    }
    if (walked != table.Count()) __builtin_trap();
    for (int Z = 70; Z <= 120; Z += 5) (void)table.Lookup(2 * Z + 60, Z, 2);
    return 0;
}
