/*
 * Turns the text of settings keys into checked numbers, words refusals for the user, and tells why
 * a settings file looks incomplete. Number and Whole both go through Read, which tests length,
 * syntax and range in that order and calls the wording callback on a refusal. Whole then makes its
 * own fraction test and reports that refusal itself.
 */
#include "files/checked_keys.h"

#include "core/value_quotes.h"
#include "files/ini_document.h"

#include <QVariant>

#include <cmath>
#include <utility>

CheckedKeyReader::CheckedKeyReader(QSettings &settings, Wording wording)
    : settings(settings), wording(std::move(wording))
{
}

KeyRead CheckedKeyReader::Read(const QString &key, double &x, const NumberRange &range, double kept,
                               bool whole) const
{
    if (!settings.contains(key)) return KeyRead::Missing;
    const QString stored = settings.value(key).toString();
    bool ok = false;
    // Longer text is not converted at all: ok stays false, so it is refused as NotNumber with 0 as
    // the number read.
    if (stored.size() <= LongestNumberText) {
        // x is overwritten even when the number then proves out of range, so the callers pass a
        // local and copy it only on Taken.
        x = stored.trimmed().toDouble(&ok);
        if (ok && range.Holds(x)) {
            x = WithoutZeroSign(x);
            return KeyRead::Taken;
        }
    }
    // The refusal quotes the text cut, as every message does.
    wording({ok ? KeyRefusal::OutOfRange : KeyRefusal::NotNumber, settings.group(), key, QuotedValue(stored),
             QuotedValue(stored), ok ? x : 0, range, kept, whole});
    return KeyRead::Refused;
}

KeyRead CheckedKeyReader::Number(const QString &key, double &value, const NumberRange &range) const
{
    double x = 0;
    const KeyRead read = Read(key, x, range, value, false);
    if (read == KeyRead::Taken) value = x;
    return read;
}

KeyRead CheckedKeyReader::Whole(const QString &key, int &value, const NumberRange &range, Fraction fraction) const
{
    double x = 0;
    const KeyRead read = Read(key, x, range, value, true);
    if (read != KeyRead::Taken) return read;
    // With a range of 1 to 10, 10.5 is already refused as OutOfRange; 2.5 gets here and is refused
    // as NotWhole, or cut to 2 under Truncated.
    if (fraction == Fraction::Refused && x != std::floor(x)) {
        const QString stored = settings.value(key).toString();
        wording({KeyRefusal::NotWhole, settings.group(), key, QuotedValue(stored), QuotedValue(stored), x,
                 range, double(value), true});
        return KeyRead::Refused;
    }
    value = static_cast<int>(x);
    return KeyRead::Taken;
}

QString UnusableValueText(const QString &group, const QString &key, const QString &text, const QString &kept)
{
    const QString name = group.isEmpty() ? key : group + '/' + key;
    return QString("%1: \"%2\" is not a usable value; it stays %3.").arg(name, QuotedValue(text), kept);
}

QString IncompleteSettingsFile(QSettings &settings, const QStringList &groups)
{
    if (settings.status() == QSettings::FormatError) return "The file is not in the settings (ini) format.";
    // QSettings reads a group or key given twice as one: the file is read
    // as it is, by the same rules, to find one.
    const QString repeated = IniDocument(settings.fileName()).Repeated();
    if (!repeated.isEmpty()) return QString("The file gives %1.").arg(repeated);
    // childGroups lists the groups below the current one, so settings must stand at the top of the
    // file here.
    const QStringList present = settings.childGroups();
    if (present.isEmpty() && settings.childKeys().isEmpty()) return "The file is empty.";
    QStringList missing;
    for (const QString &g : groups)
        if (!present.contains(g)) missing << "[" + g + "]";
    if (missing.isEmpty()) return QString();
    return QString("The file is incomplete (cut short?): it lacks %1 %2.")
        .arg(missing.size() == 1 ? "the group" : "the groups", missing.join(", "));
}
