// Numbers read from the keys of a settings file's current group and checked
// where they enter: a value that is not a finite number within its key's
// range is refused and the variable keeps its current value. Each kind of
// file words its refusals its own way, so the reader hands every refusal,
// with all a message needs, to the file's own wording.
#pragma once

#include "files/value_checks.h"

#include <QSettings>
#include <QStringList>
#include <QString>

#include <cstddef>
#include <cstring>
#include <functional>

// A refused value.
struct KeyRefusal
{
    enum Reason {
        NotNumber,  // the text is no number
        OutOfRange, // not finite, or outside range
        NotWhole,   // a whole number was wanted and the number has a fraction
    };
    Reason reason;
    QString group;     // the current group of the file ("" at the top)
    QString key;       // the key as asked for
    QString stored;    // the value as stored
    QString text;      // stored without its surrounding blanks: the text read
    double read;       // the number read (0 for NotNumber)
    NumberRange range; // the key's range
    double kept;       // the value the variable keeps
    bool whole;        // the variable holds a whole number
};

// What reading a key gave.
enum class KeyRead {
    Missing, // no such key: the variable is untouched
    Taken,
    Refused, // reported; the variable is untouched
};

// How a whole-number key takes a number with a fraction: refused, or cut
// toward zero.
enum class Fraction { Refused, Truncated };

class CheckedKeyReader
{
public:
    using Wording = std::function<void(const KeyRefusal &)>;
    // Reads the keys of settings' current group; refusals go to wording.
    CheckedKeyReader(QSettings &settings, Wording wording);

    KeyRead Number(const QString &key, double &value, const NumberRange &range) const;
    // A whole number (range within the int range): the range is checked
    // first, then the fraction.
    KeyRead Whole(const QString &key, int &value, const NumberRange &range,
                  Fraction fraction = Fraction::Refused) const;
    QSettings &Settings() const { return settings; }

private:
    // The number of a present key within range into x (kept: the value the
    // variable keeps, for the refusal).
    KeyRead Read(const QString &key, double &x, const NumberRange &range, double kept, bool whole) const;

    QSettings &settings;
    Wording wording;
};

// A key of a record's table: its group, its name, its field (a whole number
// or a real) and its range. One table serves the reader and the writer, so a
// key cannot be read under one name and written under another.
template <class R> struct RecordKey
{
    const char *group, *key;
    int R::*whole;
    double R::*number;
    NumberRange range;
};

// Runs act on each key of table in its order, inside the key's group (a
// table lists the keys of a group together).
template <class R, std::size_t N, class Act>
void ForEachRecordKey(QSettings &settings, const RecordKey<R> (&table)[N], Act act)
{
    const char *group = nullptr;
    for (const RecordKey<R> &k : table) {
        if (!group || std::strcmp(group, k.group) != 0) {
            if (group) settings.endGroup();
            group = k.group;
            settings.beginGroup(group);
        }
        act(k);
    }
    if (group) settings.endGroup();
}

// Reads (each value checked; fraction: of the whole numbers) or writes the
// keys of table.
template <class R, std::size_t N>
void ReadRecordKeys(const CheckedKeyReader &keys, const RecordKey<R> (&table)[N], R &record,
                    Fraction fraction = Fraction::Refused)
{
    ForEachRecordKey(keys.Settings(), table, [&](const RecordKey<R> &k) {
        if (k.whole)
            keys.Whole(k.key, record.*k.whole, k.range, fraction);
        else
            keys.Number(k.key, record.*k.number, k.range);
    });
}
template <class R, std::size_t N>
void WriteRecordKeys(QSettings &settings, const RecordKey<R> (&table)[N], const R &record)
{
    ForEachRecordKey(settings, table, [&](const RecordKey<R> &k) {
        if (k.whole)
            settings.setValue(k.key, record.*k.whole);
        else
            settings.setValue(k.key, record.*k.number);
    });
}

// Why a settings file cannot be a complete file of its kind: empty, not in
// the ini format, a group or key given twice (which QSettings would read as
// one), or without some of the groups its writer always writes (a file cut
// short loses its last groups); empty when it has them all.
QString IncompleteSettingsFile(QSettings &settings, const QStringList &groups);
// The groups of a record's table, each once, in the table's order.
template <class R, std::size_t N> QStringList RecordGroups(const RecordKey<R> (&table)[N])
{
    QStringList groups;
    for (const RecordKey<R> &k : table)
        if (!groups.contains(QLatin1String(k.group))) groups << QLatin1String(k.group);
    return groups;
}

// The refusal of the settings files that list their refusals for the user:
// "group/key: "text" is not a usable value; it stays kept." (the group left
// out at the top of the file).
QString UnusableValueText(const QString &group, const QString &key, const QString &text, const QString &kept);
