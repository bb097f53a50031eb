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

const NumberRange Any{-Huge, Huge};
const NumberRange Width{0, 1000, true};
const NumberRange Level{0, 1000};
// The keys of the file with their accepted ranges.
using B = BiSearchSettingsRecord;
const RecordKey<B> Keys[] = {
    {"Sizes", "xmin", nullptr, &B::xmin, Any},
    {"Sizes", "xmax", nullptr, &B::xmax, Any},
    {"Sizes", "xsigma", nullptr, &B::xsigma, Width},
    {"Sizes", "ymin", nullptr, &B::ymin, Any},
    {"Sizes", "ymax", nullptr, &B::ymax, Any},
    {"Sizes", "ysigma", nullptr, &B::ysigma, Width},
    {"Search", "minbipeak", &B::minbipeak, nullptr, {0, 100}},
    {"Search", "bi_step", &B::bi_step, nullptr, {0, 100}},
    {"Search", "stepave", &B::stepave, nullptr, {0, 1000}},
    {"Search", "SubstractBackground", &B::SubstractBackground, nullptr, Ranges::Int32},
    {"Search", "Nrun", &B::Nrun, nullptr, Ranges::Int32},
    {"Search", "level", nullptr, &B::level, Any},
    {"Search", "siglevel", nullptr, &B::siglevel, Level},
    {"Search", "sigave", nullptr, &B::sigave, Width},
    {"Search", "piklev", nullptr, &B::piklev, Level},
    {"Search", "coefsi", nullptr, &B::coefsi, Width},
};

} // namespace

QString BiSettingsPath()
{
    return WorkDir + "bi.ini";
}

void LoadBiSettings()
{
    // A key the file lacks takes its default. A value that is not a number in its range is named, and the
    // setting keeps the value it has (the file is written from those values on Quit, so a default put in
    // its place would silently replace the user's setting).
    BiSearchSettingsRecord s;
    QSettings file(BiSettingsPath(), QSettings::IniFormat);
    QStringList bad;
    ReadRecordKeys(CheckedKeyReader(file, [&bad](const KeyRefusal &r) { bad << r.key; }), Keys, s);
    for (const RecordKey<B> &k : Keys) {
        if (!bad.contains(k.key)) continue;
        if (k.whole)
            s.*k.whole = BiSearchSettings.*k.whole;
        else
            s.*k.number = BiSearchSettings.*k.number;
    }
    BiSearchSettings = s;
    if (!bad.isEmpty())
        Gui().ShowMessage(
            MessageKind::Warning,
            QString("\"%1\": %2 not valid; the current value is kept.").arg(BiSettingsPath(), bad.join(", ")),
            QString());
}

bool SaveBiSettings()
{
    const BiSearchSettingsRecord s = BiSearchSettings;
    return WriteSettingsFile(BiSettingsPath(), [&s](QSettings &file) { WriteRecordKeys(file, Keys, s); });
}

void ReleaseBiSearch()
{
    SaveBiSettings();
}

QString BiSettingsProblem(const BiSearchSettingsRecord &s)
{
    for (const RecordKey<B> &k : Keys)
        if (!k.range.Holds(k.whole ? s.*k.whole : s.*k.number)) return k.key;
    return QString();
}
