// A small isomer table of the installed structure (21 fields), written with
// the engine's own dBASE writer: three gamma rays of 178Hf and one of 180Ta,
// written out of key order and each moved to its place. Sorted, the table
// reads (key A*1000000 + Z*10000 + gamma energy):
//   1 178720093, 2 178720213, 3 178720325, 4 180730077.
#pragma once

#include "core/nucleardata/dbase_file.h"

#include <QString>

#include <cstdio>

struct IsomerTestRow
{
    int A, Z, energy;
    const char *EG, *dEG, *JPI, *source, *name;
};

// In writing order. The spin texts and the sources hold blanks on purpose.
inline const IsomerTestRow IsomerTestRows[4] = {
    {180, 73, 77, "77", "0.1", "9-", "NUBASE 2016", "A. User"},
    {178, 72, 325, "325", "0.2", "16 +", "NUBASE 2016", "J. Smith"},
    {178, 72, 93, "93", "0.3", "8-", "ENSDF 2021", "J. Smith"},
    {178, 72, 213, "213", "0.4", "8 -", "ENSDF 2021", " "},
};

// Writes the table at path with the fields of the installed table (the rows
// given, by default the four above); true on success.
inline bool WriteIsomerTestTable(const QString &path, const QString &installedTable,
                                 const IsomerTestRow *rows = IsomerTestRows, int count = 4)
{
    DBaseFile source(installedTable);
    if (source.Open() != 0) return false;
    DBaseFile t(path);
    if (source.CreateEmptyCopy(t) != 0) return false;
    for (int i = 0; i < count; ++i) {
        const IsomerTestRow &r = rows[i];
        t.BlankRecord();
        char text[32];
        std::snprintf(text, sizeof text, "%d", r.A * 1000000 + r.Z * 10000 + r.energy);
        t.SetField(1, text);
        std::snprintf(text, sizeof text, "%d", r.A);
        t.SetField(2, text);
        std::snprintf(text, sizeof text, "%d", r.Z);
        t.SetField(3, text);
        const char *fields[18] = {r.EG,  r.dEG, "50", "5",   "4",   "1",   "1147", "1",      r.JPI,
                                  "100", "3",   "E2", "0.5", "0.1", "1.2", "0.2",  r.source, r.name};
        for (int i = 0; i < 18; ++i) t.SetField(i + 4, fields[i]);
        if (t.AppendRecord() != 0) return false;
        t.MoveRecordInOrder();
    }
    t.Close();
    return true;
}
