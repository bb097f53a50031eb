#include "files/foil_settings_file.h"

#include "files/checked_save.h"
#include "files/material_settings.h"
#include "matter/foil_lifetime.h"

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cmath>

namespace {

// Reads one number of the current group into value when it is a finite
// number within low..high; otherwise names it in problems and keeps value.
void ReadNumber(QSettings &ini, const char *key, double &value, double low, double high, QStringList *problems)
{
    if (!ini.contains(key)) return;
    const QVariant v = ini.value(key);
    bool ok = false;
    const double x = v.toString().trimmed().toDouble(&ok);
    if (ok && std::isfinite(x) && x >= low && x <= high) {
        value = x;
        return;
    }
    if (problems)
        *problems << QString("\"%1\" of the group \"%2\" (%3) is not a number from %4 to %5; %6 is kept")
                         .arg(key, ini.group(), v.toString())
                         .arg(low)
                         .arg(high)
                         .arg(value);
}

void ReadInt(QSettings &ini, const char *key, int &value, int low, int high, QStringList *problems)
{
    double x = value;
    ReadNumber(ini, key, x, low, high, problems);
    if (x != std::floor(x)) {
        if (problems)
            *problems << QString("\"%1\" of the group \"%2\" (%3) is not a whole number; %4 is kept")
                             .arg(key, ini.group())
                             .arg(x)
                             .arg(value);
        return;
    }
    value = static_cast<int>(x);
}

// The keys of the FoilSettings record in the file's order, each with its
// range: the four choices index tables and must stay in their lists.
constexpr double Big = 1e30;
using S = FoilSettingsRecord;
struct SettingKey
{
    const char *group, *key;
    int S::*whole;
    double S::*number;
    double low, high;
};
const SettingKey SettingKeys[] = {
    {"BeamOptions", "Select", &S::FluxStructure, nullptr, 0, 3},
    {"BeamOptions", "PulseDuration", nullptr, &S::PulseDuration, 0, Big},
    {"BeamOptions", "RepetitionFrequency", nullptr, &S::RepetitionFrequency, 0, Big},
    {"BeamOptions", "RotationTargetRadius", nullptr, &S::RotationTargetRadius, 0, Big},
    {"BeamOptions", "RotationTargetFrequency", nullptr, &S::RotationTargetFrequency, 0, Big},
    {"BeamShapes", "Select", &S::SpotShape, nullptr, 0, 2},
    {"BeamShapes", "procent", nullptr, &S::procent, 0, 100},
    {"MaterialProperties", "Select", &S::CapacityMode, nullptr, 0, 1},
    {"MaterialProperties", "SelectK1", &S::SelectK1, nullptr, 0, 1},
    {"MaterialProperties", "epsilon", nullptr, &S::epsilon, 0, 1},
    {"MaterialProperties", "DisplacementEnergy", nullptr, &S::DisplacementEnergy, 0, Big},
    {"MaterialProperties", "foil_k1", nullptr, &S::foil_k1, 0, Big},
    {"MaterialProperties", "foil_k2", nullptr, &S::foil_k2, 0, Big},
    {"MaterialProperties", "foil_k10", nullptr, &S::foil_k10, 0, Big},
    {"MaterialProperties", "foil_k11", nullptr, &S::foil_k11, -100, 100},
    {"MaterialProperties", "CapacityConstant", nullptr, &S::CapacityConstant, 0, Big},
    {"MaterialProperties", "InitialTemperature", nullptr, &S::InitialTemperature, 0, 1e6},
    {"Sublimation1", "Select", &S::PlotDimension, nullptr, 0, 4},
    {"Sublimation1", "alpha", nullptr, &S::AlphaPulsed, 0, Big},
    {"Sublimation2", "alpha", nullptr, &S::AlphaStationary, 0, Big},
    {"Sublimation2", "WAVOcoef", nullptr, &S::WAVOcoef, 0.1, 10},
};

// Runs act on every key of the table inside its group.
template <class Act> void ForEachSetting(QSettings &ini, Act act)
{
    QString group;
    for (const SettingKey &k : SettingKeys) {
        if (group != k.group) {
            if (!group.isEmpty()) ini.endGroup();
            group = k.group;
            ini.beginGroup(group);
        }
        act(k);
    }
    ini.endGroup();
}

// The six half-widths of the spot: mm, mrad, mm, mrad, mm, per cent.
const char *const SpotKeys[6] = {"X", "T", "Y", "P", "L", "D"};

} // namespace

void ReadFoilSettingsFile(const QString &path, FoilLifetimeModel &model, QStringList *problems)
{
    QSettings ini(path, QSettings::IniFormat);

    ini.beginGroup("Projectile");
    int Z = model.Beam.Z, N = model.Beam.N, Q = model.Beam.q;
    double energy = model.Beam.energy, intensity = model.Beam.intensity[1];
    ReadInt(ini, "Z", Z, 1, 130, problems);
    ReadInt(ini, "N", N, 0, 300, problems);
    ReadInt(ini, "Q", Q, -1000, 130, problems);
    ReadNumber(ini, "Energy", energy, 0, 1e6, problems);
    ReadNumber(ini, "Intensity", intensity, 0, Big, problems);
    ini.endGroup();
    model.Beam = Cproj(Z, N, Q > Z ? Z : Q, energy, intensity, 1);

    ReadMaterialSettings(ini, "Target", model.Foil);
    model.FoilNucleus = Celement(model.Foil);

    ini.beginGroup("BeamVector");
    for (int i = 0; i < 6; ++i) ReadNumber(ini, SpotKeys[i], model.Spot[i], 0, Big, problems);
    ini.endGroup();

    ForEachSetting(ini, [&](const SettingKey &k) {
        if (k.whole) ReadInt(ini, k.key, FoilSettings.*k.whole, int(k.low), int(k.high), problems);
        else ReadNumber(ini, k.key, FoilSettings.*k.number, k.low, k.high, problems);
    });
}

namespace {

void WriteKeys(QSettings &ini, const FoilLifetimeModel &model)
{
    // The file holds one foil set-up: nothing of an earlier one stays.
    ini.clear();

    ini.beginGroup("Projectile");
    ini.setValue("Z", model.Beam.Z);
    ini.setValue("N", model.Beam.N);
    ini.setValue("Q", model.Beam.q);
    ini.setValue("Energy", model.Beam.energy);
    ini.setValue("Intensity", model.Beam.intensity[1]);
    ini.endGroup();

    WriteMaterialSettings(ini, "Target", model.Foil);

    ini.beginGroup("BeamVector");
    for (int i = 0; i < 6; ++i) ini.setValue(SpotKeys[i], model.Spot[i]);
    ini.endGroup();

    ForEachSetting(ini, [&](const SettingKey &k) {
        if (k.whole) ini.setValue(k.key, FoilSettings.*k.whole);
        else ini.setValue(k.key, FoilSettings.*k.number);
    });
}

} // namespace

bool WriteFoilSettingsFile(const QString &path, const FoilLifetimeModel &model)
{
    return WriteSettingsFile(path, [&model](QSettings &ini) { WriteKeys(ini, model); });
}
