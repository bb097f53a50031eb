// The user mass-excess file reader (".wme"; the half-life and branching
// tables share its format) on arbitrary bytes, then every read-back path of
// the table: values, extrapolation of empty cells and filling empty rows.
#include "fuzz_support.h"

#include <cstdlib>

#include "core/nucleardata/mass_tables.h"
#include "core/state/globals.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    InitLevel = 2; // as after start-up: lookups read the cells
    const std::string &path = fuzz::WriteScratchFile("mass", data, size);
    static NuclideValueTable table(nullptr, 1, true);
    table.extrapolate = true;
    if (!table.ReadUserFile(QString::fromStdString(path))) return 0;
    // A refusal is always named, and only then.
    if ((table.refusedLines > 0) != !table.firstRefusal.isEmpty()) std::abort();
    double error = 0;
    for (int Z = 0; Z <= 200; Z += 7)
        for (int A = Z; A <= Z + 300; A += 13) (void)table.Value(A, Z, &error);
    table.FillEmptyRows();
    return 0;
}
