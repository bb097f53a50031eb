/*
 * Moves numbers, switches and colours between a settings store and the program variables that
 * SettingKey entries point to. The templates ReadKeyFrom and WriteKeyTo hold the conversions once,
 * and the public overloads choose the store, a QSettings or an IniDocument. A read finds the value
 * with StoredValue, checks it, then hands it to Store or reports it through RefuseValue. Keys are
 * looked up in the store's current group, so the caller has to open the group first.
 */
#include "files/settings_keys.h"

#include "core/value_quotes.h"
#include "files/ini_document.h"
#include "files/value_checks.h"

#include <cmath>
#include <limits>

// The limits are compared as doubles before the cast, because casting a double outside int32_t's
// range is undefined. So 3e9 gives 2147483647 and -2.9 gives -2.
int32_t TruncateToInt(double value)
{
    // NaN compares false with both limits below and would otherwise reach the cast.
    if (std::isnan(value)) return 0;
    const double t = std::trunc(value);
    if (t >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (t <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return int32_t(t);
}

namespace {
// Stores a number into the key's variable by its kind (Colour apart).
void Store(const SettingKey &key, double x)
{
    // The pointer has lost its type, so kind alone decides how many bytes are written. A key built
    // by hand must pair them as the Key and TruncatedKey helpers do.
    void *target = key.variable;
    switch (key.kind) {
    case KeyKind::Int:
    case KeyKind::Truncated:
        *static_cast<int32_t *>(target) = TruncateToInt(x);
        break;
    // The narrowing keeps the number only within -32768 to 32767. ReadKeyFrom holds stored values
    // to that range when the key has no range of its own; a fallback arrives here unchecked and
    // must fit as well.
    case KeyKind::Short:
        *static_cast<int16_t *>(target) = int16_t(TruncateToInt(x));
        break;
    case KeyKind::Real:
        *static_cast<double *>(target) = x;
        break;
    case KeyKind::TruncatedFloat:
        *static_cast<float *>(target) = float(TruncateToInt(x));
        break;
    // Truncation comes before the comparison, so 0.5 gives false and 1.5 gives true.
    case KeyKind::Flag:
        *static_cast<bool *>(target) = TruncateToInt(x) > 0;
        break;
    case KeyKind::Colour:
        *static_cast<uint32_t *>(target) = uint32_t(qint64(x));
        break;
    }
}

// QSettings splits an ini value with unquoted commas into a string list, and toString on a list of
// several items is empty. Joining them lets the message show the text.
QString ShownText(const QVariant &stored)
{
    return stored.type() == QVariant::StringList ? stored.toStringList().join(',') : stored.toString();
}
template <class Settings> QString ShownKey(const Settings &settings, const QString &key)
{
    return settings.group().isEmpty() ? key : settings.group() + '/' + key;
}

// The stored value of a key of the current group; null when it is missing.
const QVariant *StoredValue(const QSettings &settings, const QString &key, QVariant &holder)
{
    // QSettings returns values by copy, so the caller's holder keeps the copy alive behind the
    // returned pointer. IniDocument's overload hands on the pointer from Find and leaves the
    // holder unused.
    if (!settings.contains(key)) return nullptr;
    holder = settings.value(key);
    return &holder;
}
const QVariant *StoredValue(const IniDocument &settings, const QString &key, QVariant &)
{
    return settings.Find(key);
}

// The colour stored for key (read as an integer: both 4294967295 and -1 give
// 0xFFFFFFFF); a stored text that is no integer is refused and gives current.
template <class Settings>
uint32_t StoredColour(const Settings &settings, const QString &key, const QVariant &stored, uint32_t current)
{
    bool ok = false;
    const qint64 colour = stored.type() == QVariant::StringList ? 0 : stored.toLongLong(&ok);
    if (ok) return uint32_t(colour);
    RefuseValue(ShownKey(settings, key), ShownText(stored), "a colour number", settings.fileName());
    return current;
}

template <class Settings> void ReadKeyFrom(const Settings &settings, const SettingKey &key)
{
    QVariant holder;
    const QVariant *stored = StoredValue(settings, key.key, holder);
    if (!stored) {
        // The fallback goes straight from double to unsigned, so a colour's fallback has to lie
        // within 0 to 4294967295.
        if (key.kind == KeyKind::Colour)
            *static_cast<uint32_t *>(key.variable) = uint32_t(key.fallback);
        else
            Store(key, key.fallback);
        return;
    }
    // A stored value is checked: one that is not a finite number within the
    // key's range is refused and the variable keeps its value. The message's
    // texts are made only for a refusal.
    const bool isList = stored->type() == QVariant::StringList;
    bool ok = false;
    // Colours leave before the range check: key.range has no effect on them, and an unreadable one
    // writes the current value back.
    if (key.kind == KeyKind::Colour) {
        uint32_t &colour = *static_cast<uint32_t *>(key.variable);
        colour = StoredColour(settings, key.key, *stored, colour);
        return;
    }
    static const NumberRange shorts{-32768, 32767};
    // The key's own range wins over the 16-bit limits, and those over the range found by name. The
    // last argument is true for the kinds other than Real.
    const NumberRange range = key.range                    ? *key.range
                              : key.kind == KeyKind::Short ? shorts
                                                           : KeyRange(key.key, key.kind != KeyKind::Real);
    // A text longer than any number is refused without being parsed.
    const bool tooLong = stored->type() == QVariant::String && stored->toString().size() > LongestNumberText;
    // A list or an overlong text leaves ok false, so the 0 put in its place cannot be stored as a
    // value.
    const double x = isList || tooLong ? 0 : stored->toDouble(&ok);
    if (ok && range.Holds(x))
        Store(key, WithoutZeroSign(x));
    else
        RefuseValue(ShownKey(settings, key.key), ShownText(*stored), range.Expected(x), settings.fileName());
}

// Values are written without a range check. A float is truncated first, so 2.9 is written as 2,
// and a colour is widened to 64 bits so that 0xFFFFFFFF is written as 4294967295 and not as a
// negative number.
template <class Settings> void WriteKeyTo(Settings &settings, const SettingKey &key)
{
    const void *target = key.variable;
    switch (key.kind) {
    case KeyKind::Int:
    case KeyKind::Truncated:
        settings.setValue(key.key, *static_cast<const int32_t *>(target));
        break;
    case KeyKind::Short:
        settings.setValue(key.key, int32_t(*static_cast<const int16_t *>(target)));
        break;
    case KeyKind::Real:
        settings.setValue(key.key, *static_cast<const double *>(target));
        break;
    case KeyKind::TruncatedFloat:
        settings.setValue(key.key, TruncateToInt(*static_cast<const float *>(target)));
        break;
    case KeyKind::Colour:
        settings.setValue(key.key, qint64(*static_cast<const uint32_t *>(target)));
        break;
    case KeyKind::Flag:
        settings.setValue(key.key, *static_cast<const bool *>(target) ? 1 : 0);
        break;
    }
}
} // namespace

uint32_t ReadColour(const QSettings &settings, const QString &key, uint32_t fallback, uint32_t current)
{
    QVariant holder;
    const QVariant *stored = StoredValue(settings, key, holder);
    return stored ? StoredColour(settings, key, *stored, current) : fallback;
}

void ReadKey(const QSettings &settings, const SettingKey &key) { ReadKeyFrom(settings, key); }
void WriteKey(QSettings &settings, const SettingKey &key) { WriteKeyTo(settings, key); }
void ReadKey(const IniDocument &settings, const SettingKey &key) { ReadKeyFrom(settings, key); }
void WriteKey(IniDocument &settings, const SettingKey &key) { WriteKeyTo(settings, key); }

// Keys are read independently in table order: a refused value leaves its own variable alone and
// the loop goes on.
void ReadKeys(const QSettings &settings, const KeyTable &keys)
{
    for (const SettingKey &key : keys) ReadKeyFrom(settings, key);
}

void WriteKeys(QSettings &settings, const KeyTable &keys)
{
    for (const SettingKey &key : keys) WriteKeyTo(settings, key);
}

void ReadKeys(const IniDocument &settings, const KeyTable &keys)
{
    for (const SettingKey &key : keys) ReadKeyFrom(settings, key);
}

void WriteKeys(IniDocument &settings, const KeyTable &keys)
{
    for (const SettingKey &key : keys) WriteKeyTo(settings, key);
}
