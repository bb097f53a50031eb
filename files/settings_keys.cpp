#include "files/settings_keys.h"

#include <cmath>
#include <limits>

int32_t TruncateToInt(double value)
{
    if (std::isnan(value)) return 0;
    const double t = std::trunc(value);
    if (t >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (t <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return int32_t(t);
}

void ReadKey(const QSettings &settings, const SettingKey &key)
{
    void *target = key.variable;
    const double fallback = key.fallback;
    switch (key.kind) {
    case KeyKind::Int:
        *static_cast<int32_t *>(target) = settings.value(key.key, int32_t(fallback)).toInt();
        break;
    case KeyKind::Short:
        *static_cast<int16_t *>(target) = int16_t(settings.value(key.key, int32_t(fallback)).toInt());
        break;
    case KeyKind::Real:
        *static_cast<double *>(target) = settings.value(key.key, fallback).toDouble();
        break;
    case KeyKind::Truncated:
        *static_cast<int32_t *>(target) = TruncateToInt(settings.value(key.key, fallback).toDouble());
        break;
    case KeyKind::TruncatedFloat:
        *static_cast<float *>(target) = float(TruncateToInt(settings.value(key.key, fallback).toDouble()));
        break;
    case KeyKind::Colour:
        *static_cast<uint32_t *>(target) = ReadColour(settings, key.key, uint32_t(fallback));
        break;
    case KeyKind::Flag:
        *static_cast<bool *>(target) = settings.value(key.key, int32_t(fallback)).toInt() > 0;
        break;
    }
}

void WriteKey(QSettings &settings, const SettingKey &key)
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

void ReadKeys(const QSettings &settings, const KeyTable &keys)
{
    for (const SettingKey &key : keys) ReadKey(settings, key);
}

void WriteKeys(QSettings &settings, const KeyTable &keys)
{
    for (const SettingKey &key : keys) WriteKey(settings, key);
}
