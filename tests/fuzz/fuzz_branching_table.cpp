// The start-up reader of the branching table (the format its Save writes,
// the error column optional) on arbitrary bytes, then the branch shares the
// dialogs read back and a save of what was read.
#include "fuzz_support.h"

#include "core/nucleardata/decay_branching.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    InitLevel = 2;
    const std::string &path = fuzz::WriteScratchFile("branching", data, size);
    static NuclideValueTable table(nullptr, 0, false);
    table.extrapolate = false;
    BranchingRatioTable = &table;
    int outOfRange = 0;
    if (!table.ReadAll(QString::fromStdString(path), 0, 1, &outOfRange)) return 0;
    // Every value out of range is a refused line, and a refusal is named.
    if (outOfRange > table.refusedLines || (table.refusedLines > 0) != !table.firstRefusal.isEmpty()) std::abort();
    for (int Z = 1; Z <= 200; Z += 3)
        for (int N = 0; N <= 500; N += 11) {
            const double b = FirstBranchShare(Celement(Z, N));
            if (!(b >= 0 && b <= 1)) std::abort();
        }
    static const std::string out = fuzz::ScratchPath("branching-out");
    table.SaveAll(QString::fromStdString(out));
    return 0;
}
