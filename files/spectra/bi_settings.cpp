#include "files/spectra/bi_settings.h"

#include "core/gui_services.h"
#include "core/state/globals.h"
#include "files/checked_save.h"

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cmath>
#include <limits>

BiSearchSettingsRecord BiSearchSettings;

namespace {

const double Huge = std::numeric_limits<double>::max();

// One key of the file: its group, name, field and accepted range (a lower
// limit that is itself excluded when open is set).
struct RealKey
{
    const char *group, *key;
    double BiSearchSettingsRecord::*field;
    double low, high;
    bool open;
};
struct IntKey
{
    const char *group, *key;
    int BiSearchSettingsRecord::*field;
    int low, high;
};

const RealKey RealKeys[] = {
    {"Sizes", "xmin", &BiSearchSettingsRecord::xmin, -Huge, Huge, false},
    {"Sizes", "xmax", &BiSearchSettingsRecord::xmax, -Huge, Huge, false},
    {"Sizes", "xsigma", &BiSearchSettingsRecord::xsigma, 0, 1000, true},
    {"Sizes", "ymin", &BiSearchSettingsRecord::ymin, -Huge, Huge, false},
    {"Sizes", "ymax", &BiSearchSettingsRecord::ymax, -Huge, Huge, false},
    {"Sizes", "ysigma", &BiSearchSettingsRecord::ysigma, 0, 1000, true},
    {"Search", "level", &BiSearchSettingsRecord::level, -Huge, Huge, false},
    {"Search", "siglevel", &BiSearchSettingsRecord::siglevel, 0, 1000, false},
    {"Search", "sigave", &BiSearchSettingsRecord::sigave, 0, 1000, true},
    {"Search", "piklev", &BiSearchSettingsRecord::piklev, 0, 1000, false},
    {"Search", "coefsi", &BiSearchSettingsRecord::coefsi, 0, 1000, true},
};
const IntKey IntKeys[] = {
    {"Search", "minbipeak", &BiSearchSettingsRecord::minbipeak, 0, 100},
    {"Search", "bi_step", &BiSearchSettingsRecord::bi_step, 0, 100},
    {"Search", "stepave", &BiSearchSettingsRecord::stepave, 0, 1000},
    {"Search", "SubstractBackground", &BiSearchSettingsRecord::SubstractBackground, -2147483647 - 1,
     2147483647},
    {"Search", "Nrun", &BiSearchSettingsRecord::Nrun, -2147483647 - 1, 2147483647},
};

bool InRange(const RealKey &k, double v)
{
    return std::isfinite(v) && (k.open ? v > k.low : v >= k.low) && v <= k.high;
}

} // namespace

QString BiSettingsPath()
{
    return WorkDir + "bi.ini";
}

void LoadBiSettings()
{
    const BiSearchSettingsRecord defaults;
    BiSearchSettingsRecord s;
    QSettings file(BiSettingsPath(), QSettings::IniFormat);
    QStringList bad;
    for (const char *group : {"Sizes", "Search"}) {
        file.beginGroup(group);
        for (const RealKey &k : RealKeys) {
            if (QString(k.group) != group) continue;
            bool ok = false;
            const double v = file.value(k.key, defaults.*k.field).toDouble(&ok);
            if (ok && InRange(k, v))
                s.*k.field = v;
            else
                bad << k.key;
        }
        for (const IntKey &k : IntKeys) {
            if (QString(k.group) != group) continue;
            bool ok = false;
            const double v = file.value(k.key, defaults.*k.field).toDouble(&ok);
            if (ok && std::isfinite(v) && v == std::trunc(v) && v >= k.low && v <= k.high)
                s.*k.field = int(v);
            else
                bad << k.key;
        }
        file.endGroup();
    }
    BiSearchSettings = s;
    if (!bad.isEmpty())
        Gui().ShowMessage(
            MessageKind::Warning,
            QString("\"%1\": %2 not valid; the default is used.").arg(BiSettingsPath(), bad.join(", ")),
            QString());
}

bool SaveBiSettings()
{
    const BiSearchSettingsRecord s = BiSearchSettings;
    return WriteSettingsFile(BiSettingsPath(), [&s](QSettings &file) {
        file.beginGroup("Sizes");
        for (int k = 0; k < 6; ++k) file.setValue(RealKeys[k].key, s.*RealKeys[k].field);
        file.endGroup();
        file.beginGroup("Search");
        for (const IntKey &k : IntKeys) file.setValue(k.key, s.*k.field);
        for (int k = 6; k < 11; ++k) file.setValue(RealKeys[k].key, s.*RealKeys[k].field);
        file.endGroup();
    });
}

void ReleaseBiSearch()
{
    SaveBiSettings();
}

QString BiSettingsProblem(const BiSearchSettingsRecord &s)
{
    for (const RealKey &k : RealKeys)
        if (!InRange(k, s.*k.field)) return k.key;
    for (const IntKey &k : IntKeys)
        if (s.*k.field < k.low || s.*k.field > k.high) return k.key;
    return QString();
}
