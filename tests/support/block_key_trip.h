// A block's keys as a save and a reopening carry them: every key line the
// project writer gives the block, its value cut as the project reader cuts
// it (at the ';' of the comment, blanks in front skipped), read by the
// reader into another block of the kind. Refusals go to the GUI services
// (a MessageRecorder of the test counts them).
#pragma once

#include "files/project_keys.h"
#include "files/version.h"
#include "optics/block.h"

#include <QByteArray>
#include <QHash>

inline void CarryBlockKeys(BLOCK *from, BLOCK *to)
{
    QHash<QByteArray, QByteArray> values; // "section part/key" -> value text
    QByteArray line;
    BindBlockKeyTables(from, nullptr, 1);
    for (const KeySection &s : KeySections)
        for (const KeyEntry &e : s.entries) {
            if (!e.key || FormatKeyLine(e, line) != 1) continue;
            QByteArray value = line.mid(line.indexOf('=') + 1);
            if (e.type != KeyType::HighOrderLine && value.contains(';')) value.truncate(value.indexOf(';'));
            while (value.startsWith(' ')) value.remove(0, 1);
            if (e.type == KeyType::Text)
                while (value.endsWith(' ')) value.chop(1);
            values.insert(s.name.section('_', 1).toLatin1() + '/' + e.key, value);
        }
    ReleaseKeySections();
    BindBlockKeyTables(to, nullptr, 0);
    const int version = VersionNumber(ProgramVersion).Packed();
    for (KeySection &s : KeySections)
        for (KeyEntry &e : s.entries) {
            if (!e.key) continue;
            const auto v = values.constFind(s.name.section('_', 1).toLatin1() + '/' + e.key);
            if (v != values.cend() && !v->isEmpty()) ReadKeyValue(e, v->constData(), version);
        }
    ReleaseKeySections();
}
