/*
 * Carries values between the typed variables behind a key table and an IniDocument. Reading looks
 * a key up, takes the fallback when it is missing, and otherwise checks the stored value before it
 * reaches the variable; a refused value is reported and the variable left alone. Numbers pass
 * through double, colours through a 64-bit integer, and writing picks the form that reading
 * accepts again.
 */
#include "files/ini_keys.h"

#include "files/ini_document.h"
#include "files/value_checks.h"

namespace {
// The variable of a key that is not a colour takes x.
void Store(const SettingKey &key, double x)
{
    // The pointer carries no type: the kind alone says how wide the variable is, so a kind that
    // does not match it would overwrite its neighbours.
    void *target = key.variable;
    switch (key.kind) {
    case KeyKind::Int:
    case KeyKind::Truncated:
        *static_cast<int32_t *>(target) = TruncateToInt(x);
        break;
    case KeyKind::Short:
        *static_cast<int16_t *>(target) = int16_t(TruncateToInt(x));
        break;
    case KeyKind::Real:
        *static_cast<double *>(target) = x;
        break;
    case KeyKind::TruncatedFloat:
        *static_cast<float *>(target) = float(TruncateToInt(x));
        break;
    // Only a truncated value above 0 sets the flag; -1 clears it.
    case KeyKind::Flag:
        *static_cast<bool *>(target) = TruncateToInt(x) > 0;
        break;
    case KeyKind::Colour:
        *static_cast<uint32_t *>(target) = uint32_t(qint64(x));
        break;
    }
}

// Reports the refused value of key, named with its group.
void Refuse(const IniDocument &settings, const SettingKey &key, const QVariant &stored, const QString &expected)
{
    // An unquoted "1,5" is held as a list; joining it shows the user the text as it stands in the
    // file.
    const QString text =
        stored.type() == QVariant::StringList ? stored.toStringList().join(',') : stored.toString();
    const QString group = settings.group();
    RefuseValue(group.isEmpty() ? key.key : group + '/' + key.key, text, expected, settings.fileName());
}
} // namespace

void ReadKey(const IniDocument &settings, const SettingKey &key)
{
    const QVariant *stored = settings.Find(key.key);
    if (!stored) {
        if (key.kind == KeyKind::Colour)
            *static_cast<uint32_t *>(key.variable) = uint32_t(key.fallback);
        else
            Store(key, key.fallback);
        return;
    }
    // A stored value that is not a finite number within the key's range is
    // refused and the variable keeps its value.
    const bool isList = stored->type() == QVariant::StringList;
    // Stays false for a list, which is never converted, so the 0 standing in for it below is
    // refused and not stored.
    bool ok = false;
    if (key.kind == KeyKind::Colour) {
        // Read as an integer: both 4294967295 and -1 give 0xFFFFFFFF.
        const qint64 colour = isList ? 0 : stored->toLongLong(&ok);
        if (ok)
            *static_cast<uint32_t *>(key.variable) = uint32_t(colour);
        else
            Refuse(settings, key, *stored, QStringLiteral("a colour number"));
        return;
    }
    // A Short has this fixed range, so 40000 is refused here and does not wrap to -25536 in Store.
    static const NumberRange shorts{-32768, 32767};
    const NumberRange range = key.kind == KeyKind::Short ? shorts : KeyRange(key.key, key.kind != KeyKind::Real);
    const double x = isList ? 0 : stored->toDouble(&ok);
    if (ok && range.Holds(x))
        Store(key, x);
    else
        Refuse(settings, key, *stored, range.Text());
}

void WriteKey(IniDocument &settings, const SettingKey &key)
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
        // Widened so that 0xFFFFFFFF is written as 4294967295.
        settings.setValue(key.key, qint64(*static_cast<const uint32_t *>(target)));
        break;
    case KeyKind::Flag:
        // Written as a number because ReadKey would refuse the text "true".
        settings.setValue(key.key, *static_cast<const bool *>(target) ? 1 : 0);
        break;
    }
}

void ReadKeys(const IniDocument &settings, const KeyTable &keys)
{
    for (const SettingKey &key : keys) ReadKey(settings, key);
}

void WriteKeys(IniDocument &settings, const KeyTable &keys)
{
    for (const SettingKey &key : keys) WriteKey(settings, key);
}
