// The isomer data base ("isomer.dbf") on arbitrary bytes: opened as the
// program opens it (21 fields or refused), then the records of a few nuclei
// found by key and read as gamma lines.
#include "fuzz_support.h"

#include "core/nucleardata/nuclide_database.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "transmission/isomer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string &path = fuzz::WriteScratchFile("isomer", data, size);
    IsomerDatabaseFile = QString::fromStdString(path);
    ReopenIsomerDatabase();
    if (IsomerDataBase && IsomerDataBase->state != 0) {
        // Nuclei spread over the chart, and the first record's own nucleus.
        static const int nuclei[][2] = {{1, 0}, {27, 33}, {50, 80}, {72, 106}, {83, 129}, {118, 176}};
        for (const auto &zn : nuclei) {
            const Celement nucleus(zn[0], zn[1], -1, false);
            int position = 1;
            const int count = nucleus.FindIsomers(position);
            if (count > 0) {
                const Cisomer isomer(nucleus, int(IsomerDataBase->currentRecord), count, 250.0);
                (void)isomer.DetectedFraction();
            }
            (void)nucleus.IsomerCount();
        }
    }
    CloseNuclearDataBases();
    return 0;
}
