// The ionisation-energy table reader ("ionization.csv") on arbitrary bytes,
// then every lookup of the table.
#include "fuzz_support.h"

#include "core/nucleardata/ionisation_energy.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string &path = fuzz::WriteScratchFile("ionisation", data, size);
    const IonisationEnergyTable table(QString::fromStdString(path));
    for (int Z = 0; Z <= IonisationEnergyTable::MaxZ + 1; Z += 3)
        for (int k = -1; k <= Z + 1; ++k) {
            (void)table.Cumulative(Z, k);
            (void)table.Energy(Z, k);
            (void)table.BindingOfRemoved(Z, k);
        }
    return 0;
}
