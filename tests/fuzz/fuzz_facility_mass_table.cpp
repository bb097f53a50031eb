// The facility mass-table reader of the mass-table converter on arbitrary
// bytes: counting only, then the whole conversion (storing, interpolating
// the odd nuclei up to the table's last row and column, writing the ".wme").
#include "fuzz_support.h"

#include "core/nucleardata/facility_mass_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string &path = fuzz::WriteScratchFile("dmass", data, size);
    static const std::string output = fuzz::ScratchPath("dmass-wme");
    const QString input = QString::fromStdString(path);
    MassTableCounts counts;
    if (ReadFacilityMassTable(input, counts) <= 0) return 0;
    (void)ConvertFacilityMassTable(input, QString::fromStdString(output));
    return 0;
}
