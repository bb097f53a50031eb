#include "files/spectra/bi_settings.h"

#include "core/gui_services.h"
#include "core/state/globals.h"
#include "files/checked_keys.h"
#include "files/checked_save.h"

#include <QSettings>
#include <QString>
#include <QStringList>

#include <limits>

BiSearchSettingsRecord BiSearchSettings;

namespace {

const double Huge = std::numeric_limits<double>::max();

// One key of the file: its group, name, field and accepted range.
struct RealKey
{
    const char *group, *key;
    double BiSearchSettingsRecord::*field;
    NumberRange range;
};
struct IntKey
{
    const char *group, *key;
    int BiSearchSettingsRecord::*field;
    NumberRange range;
};

const NumberRange Any{-Huge, Huge};
const NumberRange Width{0, 1000, true};
const NumberRange Level{0, 1000};
const RealKey RealKeys[] = {
    {"Sizes", "xmin", &BiSearchSettingsRecord::xmin, Any},
    {"Sizes", "xmax", &BiSearchSettingsRecord::xmax, Any},
    {"Sizes", "xsigma", &BiSearchSettingsRecord::xsigma, Width},
    {"Sizes", "ymin", &BiSearchSettingsRecord::ymin, Any},
    {"Sizes", "ymax", &BiSearchSettingsRecord::ymax, Any},
    {"Sizes", "ysigma", &BiSearchSettingsRecord::ysigma, Width},
    {"Search", "level", &BiSearchSettingsRecord::level, Any},
    {"Search", "siglevel", &BiSearchSettingsRecord::siglevel, Level},
    {"Search", "sigave", &BiSearchSettingsRecord::sigave, Width},
    {"Search", "piklev", &BiSearchSettingsRecord::piklev, Level},
    {"Search", "coefsi", &BiSearchSettingsRecord::coefsi, Width},
};
const IntKey IntKeys[] = {
    {"Search", "minbipeak", &BiSearchSettingsRecord::minbipeak, {0, 100}},
    {"Search", "bi_step", &BiSearchSettingsRecord::bi_step, {0, 100}},
    {"Search", "stepave", &BiSearchSettingsRecord::stepave, {0, 1000}},
    {"Search", "SubstractBackground", &BiSearchSettingsRecord::SubstractBackground, Ranges::Int32},
    {"Search", "Nrun", &BiSearchSettingsRecord::Nrun, Ranges::Int32},
};

} // namespace

QString BiSettingsPath()
{
    return WorkDir + "bi.ini";
}

void LoadBiSettings()
{
    // A missing or refused value keeps the default.
    BiSearchSettingsRecord s;
    QSettings file(BiSettingsPath(), QSettings::IniFormat);
    QStringList bad;
    const CheckedKeyReader keys(file, [&bad](const KeyRefusal &r) { bad << r.key; });
    for (const char *group : {"Sizes", "Search"}) {
        file.beginGroup(group);
        for (const RealKey &k : RealKeys)
            if (QString(k.group) == group) keys.Number(k.key, s.*k.field, k.range);
        for (const IntKey &k : IntKeys)
            if (QString(k.group) == group) keys.Whole(k.key, s.*k.field, k.range);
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
        if (!k.range.Holds(s.*k.field)) return k.key;
    for (const IntKey &k : IntKeys)
        if (!k.range.Holds(s.*k.field)) return k.key;
    return QString();
}
