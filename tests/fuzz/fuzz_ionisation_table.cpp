// The ionisation-energy table reader ("ionization.csv") on arbitrary bytes
// as start-up reads it, then every lookup of the table: every energy 0
// (missing) or within its range, every sum finite; lines not used are
// counted with the first named.
#include "fuzz_support.h"

#include "core/nucleardata/ionisation_energy.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string &path = fuzz::WriteScratchFile("ionisation", data, size);
    const IonisationEnergyTable table(QString::fromStdString(path));
    if ((table.refused.count == 0) != table.refused.first.isEmpty()) __builtin_trap();
    for (int Z = 1; Z <= IonisationEnergyTable::MaxZ; ++Z)
        for (int k = 0; k < Z; ++k) {
            const double e = table.Energy(Z, k);
            if (e != 0 && !IonisationEnergyTable::MostEnergy.Holds(e)) __builtin_trap();
            if (!std::isfinite(table.Cumulative(Z, k))) __builtin_trap();
        }
    for (int Z = 0; Z <= IonisationEnergyTable::MaxZ + 1; Z += 3)
        for (int k = -1; k <= Z + 1; ++k) {
            (void)table.Cumulative(Z, k);
            (void)table.Energy(Z, k);
            (void)table.BindingOfRemoved(Z, k);
        }
    return 0;
}
