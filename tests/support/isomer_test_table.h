// A small isomer table of the installed structure (21 fields), written with
// the engine's own dBASE writer: three gamma rays of 178Hf and one of 180Ta,
// written out of key order and each moved to its place. Sorted, the table
// reads (key A*1000000 + Z*10000 + gamma energy):
//   1 178720093, 2 178720213, 3 178720325, 4 180730077.
// IsomerTableScope opens such a table as the program's isomer data base and
// puts back the program's table, its file setting and the list rebuilder.
#pragma once

#include "core/nucleardata/dbase_file.h"
#include "core/nucleardata/isomer_fields.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/state/globals.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstdio>
#include <cstring>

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

// Writes the table at path; true on success.
inline bool WriteIsomerTestTable(const QString &path)
{
    DBaseFile source(QString(WAVO_CFG_DIR) + "/isomer.dbf");
    if (source.Open() != 0) return false;
    DBaseFile t(path);
    if (source.CreateEmptyCopy(t) != 0) return false;
    for (const IsomerTestRow &r : IsomerTestRows) {
        t.BlankRecord();
        char text[32];
        std::snprintf(text, sizeof text, "%d", r.A * 1000000 + r.Z * 10000 + r.energy);
        t.SetField(1, text);
        std::snprintf(text, sizeof text, "%d", r.A);
        t.SetField(2, text);
        std::snprintf(text, sizeof text, "%d", r.Z);
        t.SetField(3, text);
        const char *fields[18] = {r.EG, r.dEG, "50", "5",  "4",  "1",  "1147", "1",      r.JPI,
                                  "100", "3",  "E2", "0.5", "0.1", "1.2", "0.2", r.source, r.name};
        for (int i = 0; i < 18; ++i) t.SetField(i + 4, fields[i]);
        if (t.AppendRecord() != 0) return false;
        t.MoveRecordInOrder();
    }
    t.Close();
    return true;
}

// Fails every opening of the armed file, as a table that cannot be opened
// again after its file was replaced.
inline QByteArray &RefusedTablePath()
{
    static QByteArray path;
    return path;
}
inline FILE *OpenRefusingArmedTable(const char *path, const char *mode)
{
    if (!RefusedTablePath().isEmpty() && RefusedTablePath() == path) return nullptr;
    return std::fopen(path, mode);
}
// Refuses writing to every file, so that a table opens read-only whatever
// the rights of the process.
inline FILE *OpenWithoutWriting(const char *path, const char *mode)
{
    if (std::strchr(mode, '+') || std::strchr(mode, 'w') || std::strchr(mode, 'a')) return nullptr;
    return std::fopen(path, mode);
}

class IsomerTableScope
{
public:
    IsomerTableScope()
        : savedTable(IsomerDataBase), savedFile(IsomerDatabaseFile), savedRebuilder(IsomerListRebuilder)
    {
        IsomerDataBase = nullptr;
        IsomerListRebuilder = nullptr;
        InitIsomerFieldTable();
    }
    ~IsomerTableScope()
    {
        DBaseOpenFile = std::fopen;
        RefusedTablePath().clear();
        Close();
        IsomerDataBase = savedTable;
        IsomerDatabaseFile = savedFile;
        IsomerListRebuilder = savedRebuilder;
    }
    IsomerTableScope(const IsomerTableScope &) = delete;
    IsomerTableScope &operator=(const IsomerTableScope &) = delete;

    // Writes the test table at path and opens it as the program's (read-only
    // when asked); 0 or the open's code.
    int Open(const QString &path, bool readOnly = false)
    {
        if (!WriteIsomerTestTable(path)) return -99;
        IsomerDatabaseFile = path;
        if (readOnly) DBaseOpenFile = OpenWithoutWriting;
        const int code = ReopenIsomerDatabase();
        DBaseOpenFile = std::fopen;
        return code;
    }

    // Closes and forgets the table opened here.
    void Close()
    {
        if (!IsomerDataBase) return;
        IsomerDataBase->Close();
        delete IsomerDataBase;
        IsomerDataBase = nullptr;
    }

private:
    DBaseFile *savedTable;
    QString savedFile;
    int (*savedRebuilder)();
};
