// What the data-base editor tests read back from a table's file: its keys in
// file order, as the engine reads them, and its bytes.
#pragma once

#include "core/nucleardata/dbase_file.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <vector>

inline std::vector<uint32_t> KeysOf(const QString &path)
{
    DBaseFile t(path);
    std::vector<uint32_t> keys;
    if (t.Open() != 0) return keys;
    for (uint32_t r = 1; r <= t.recordCount; ++r)
        if (t.GoToRecord(r) == 0) keys.push_back(t.CurrentKey());
    return keys;
}

inline QByteArray FileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
