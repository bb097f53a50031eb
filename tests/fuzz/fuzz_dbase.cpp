// The dBASE table reader on arbitrary bytes: open the table, walk every
// record (at most a few thousand) and read every field, as the data-base
// dialogs do.
#include "fuzz_support.h"

#include "core/nucleardata/dbase_file.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string &path = fuzz::WriteScratchFile("dbase", data, size);
    DBaseFile table(QString::fromStdString(path));
    if (table.Open() != DBaseOk) return 0;
    char text[256 + 12]; // a field is at most 255 bytes; a date text needs 12
    const uint32_t records = std::min<uint32_t>(table.recordCount, 4000);
    for (uint32_t r = 0; r <= records + 1; ++r) {
        if (table.GoToRecord(r) != DBaseOk) continue;
        (void)table.CurrentKey();
        for (int f = 0; f <= int(table.fieldCount) + 1; ++f) {
            const char type = table.GetField(f, text);
            if (type == 'D') DBaseDateToText(text);
        }
    }
    table.Close();
    return 0;
}
