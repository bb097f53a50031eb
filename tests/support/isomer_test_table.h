// The isomer test table (isomer_test_rows.h) as the program's isomer data
// base: IsomerTableScope opens it and puts back the program's table, its file
// setting and the list rebuilder; hooks that make the table's files fail.
#pragma once

#include "support/isomer_test_rows.h"

#include "core/nucleardata/dbase_file.h"
#include "core/nucleardata/isomer_fields.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/state/globals.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstring>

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
    // when asked); 0 when it is open, -1 when not.
    int Open(const QString &path, bool readOnly = false)
    {
        if (!WriteIsomerTestTable(path, QString(WAVO_CFG_DIR) + "/isomer.dbf")) return -99;
        IsomerDatabaseFile = path;
        if (readOnly) DBaseOpenFile = OpenWithoutWriting;
        ReopenIsomerDatabase();
        DBaseOpenFile = std::fopen;
        return IsomerDataBase && IsomerDataBase->state != 0 ? 0 : -1;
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
