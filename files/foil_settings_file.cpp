#include "files/foil_settings_file.h"

#include "files/beam_settings.h"
#include "files/checked_keys.h"
#include "files/checked_save.h"
#include "files/material_settings.h"
#include "matter/foil_lifetime.h"

#include <QSettings>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace {

// A refused value named with its group, as the foil window lists them.
void Word(QStringList *problems, const KeyRefusal &r)
{
    if (!problems) return;
    if (r.reason == KeyRefusal::NotWhole)
        *problems << QString("\"%1\" of the group \"%2\" (%3) is not a whole number; %4 is kept")
                         .arg(r.key, r.group)
                         .arg(r.read)
                         .arg(int(r.kept));
    else
        *problems << QString("\"%1\" of the group \"%2\" (%3) is not %4; %5 is kept")
                         .arg(r.key, r.group, r.stored, r.range.Expected(r.read))
                         .arg(r.kept);
}

// The keys of the FoilSettings record in the file's order, each with its
// range: the four choices index tables and must stay in their lists.
constexpr double Big = 1e30;
using S = FoilSettingsRecord;
const RecordKey<S> SettingKeys[] = {
    {"BeamOptions", "Select", &S::FluxStructure, nullptr, {0, 3}},
    {"BeamOptions", "PulseDuration", nullptr, &S::PulseDuration, {0, Big}},
    {"BeamOptions", "RepetitionFrequency", nullptr, &S::RepetitionFrequency, {0, Big}},
    {"BeamOptions", "RotationTargetRadius", nullptr, &S::RotationTargetRadius, {0, Big}},
    {"BeamOptions", "RotationTargetFrequency", nullptr, &S::RotationTargetFrequency, {0, Big}},
    {"BeamShapes", "Select", &S::SpotShape, nullptr, {0, 2}},
    {"BeamShapes", "procent", nullptr, &S::procent, {0, 1e6}},
    {"MaterialProperties", "Select", &S::CapacityMode, nullptr, {0, 1}},
    {"MaterialProperties", "SelectK1", &S::SelectK1, nullptr, {0, 1}},
    {"MaterialProperties", "epsilon", nullptr, &S::epsilon, {0, 1}},
    {"MaterialProperties", "DisplacementEnergy", nullptr, &S::DisplacementEnergy, {0, Big}},
    {"MaterialProperties", "foil_k1", nullptr, &S::foil_k1, {0, Big}},
    {"MaterialProperties", "foil_k2", nullptr, &S::foil_k2, {0, Big}},
    {"MaterialProperties", "foil_k10", nullptr, &S::foil_k10, {0, Big}},
    {"MaterialProperties", "foil_k11", nullptr, &S::foil_k11, {-100, 1e6}},
    {"MaterialProperties", "CapacityConstant", nullptr, &S::CapacityConstant, {0, Big}},
    {"MaterialProperties", "InitialTemperature", nullptr, &S::InitialTemperature, {0, 1e6}},
    {"Sublimation1", "Select", &S::PlotDimension, nullptr, {0, 4}},
    {"Sublimation1", "alpha", nullptr, &S::AlphaPulsed, {0, Big}},
    {"Sublimation2", "alpha", nullptr, &S::AlphaStationary, {0, Big}},
    {"Sublimation2", "WAVOcoef", nullptr, &S::WAVOcoef, {0.1, 10}},
};

const ProjectileFormat ProjectileKeys{"Projectile", 1, {1, 130}, {0, 300}, {-1000, 130}, Ranges::Energy, {0, Big}};
// The six half-widths of the spot: mm, mrad, mm, mrad, mm, per cent.
const char *const SpotGroup = "BeamVector";

} // namespace

bool ReadFoilSettingsFile(const QString &path, FoilLifetimeModel &model, QStringList *problems)
{
    QSettings ini(path, QSettings::IniFormat);
    // The groups a file holds are read; a missing one keeps its values. An
    // empty file changes nothing, and so does one cut short: it holds the
    // first groups of a written file (the settings writer sorts them by name)
    // and lacks every one after them, so that its last value may be cut.
    QStringList order = QStringList{ProjectileKeys.group, "Target", SpotGroup} + RecordGroups(SettingKeys);
    order.removeDuplicates();
    std::sort(order.begin(), order.end());
    QString incomplete = IncompleteSettingsFile(ini, {});
    if (incomplete.isEmpty()) {
        const QStringList present = ini.childGroups();
        int leading = 0;
        while (leading < order.size() && present.contains(order[leading])) ++leading;
        bool later = false;
        for (int i = leading; i < order.size(); ++i) later = later || present.contains(order[i]);
        if (leading > 0 && leading < order.size() && !later) incomplete = IncompleteSettingsFile(ini, order);
    }
    if (!incomplete.isEmpty()) {
        if (problems) *problems << incomplete;
        return false;
    }
    const CheckedKeyReader keys(ini, [problems](const KeyRefusal &r) { Word(problems, r); });

    model.Beam = ReadProjectileSettings(keys, ProjectileKeys, model.Beam);

    // The material reader gives every missing line its default, so a file
    // without the group gives the default material.
    ReadMaterialSettings(ini, "Target", model.Foil);
    model.FoilNucleus = Celement(model.Foil);

    ReadBeamVector(keys, SpotGroup, model.Spot, {0, Big});

    ReadRecordKeys(keys, SettingKeys, FoilSettings);
    return true;
}

namespace {

void WriteKeys(QSettings &ini, const FoilLifetimeModel &model)
{
    // The file holds one foil set-up: nothing of an earlier one stays.
    ini.clear();

    WriteProjectileSettings(ini, ProjectileKeys, model.Beam);

    WriteMaterialSettings(ini, "Target", model.Foil);

    WriteBeamVector(ini, SpotGroup, model.Spot);

    WriteRecordKeys(ini, SettingKeys, FoilSettings);
}

} // namespace

bool WriteFoilSettingsFile(const QString &path, const FoilLifetimeModel &model)
{
    return WriteSettingsFile(path, [&model](QSettings &ini) { WriteKeys(ini, model); });
}
