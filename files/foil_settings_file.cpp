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

} // namespace

void ReadFoilSettingsFile(const QString &path, FoilLifetimeModel &model, QStringList *problems)
{
    QSettings ini(path, QSettings::IniFormat);
    FoilSettingsRecord &s = FoilSettings;
    constexpr double Big = 1e30;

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
    static const char *const spotKeys[6] = {"X", "T", "Y", "P", "L", "D"};
    for (int i = 0; i < 6; ++i) ReadNumber(ini, spotKeys[i], model.Spot[i], 0, Big, problems);
    ini.endGroup();

    ini.beginGroup("BeamOptions");
    ReadInt(ini, "Select", s.FluxStructure, 0, 3, problems);
    ReadNumber(ini, "PulseDuration", s.PulseDuration, 0, Big, problems);
    ReadNumber(ini, "RepetitionFrequency", s.RepetitionFrequency, 0, Big, problems);
    ReadNumber(ini, "RotationTargetRadius", s.RotationTargetRadius, 0, Big, problems);
    ReadNumber(ini, "RotationTargetFrequency", s.RotationTargetFrequency, 0, Big, problems);
    ini.endGroup();

    ini.beginGroup("BeamShapes");
    ReadInt(ini, "Select", s.SpotShape, 0, 2, problems);
    ReadNumber(ini, "procent", s.procent, 0, 100, problems);
    ini.endGroup();

    ini.beginGroup("MaterialProperties");
    ReadInt(ini, "Select", s.CapacityMode, 0, 1, problems);
    ReadInt(ini, "SelectK1", s.SelectK1, 0, 1, problems);
    ReadNumber(ini, "epsilon", s.epsilon, 0, 1, problems);
    ReadNumber(ini, "DisplacementEnergy", s.DisplacementEnergy, 0, Big, problems);
    ReadNumber(ini, "foil_k1", s.foil_k1, 0, Big, problems);
    ReadNumber(ini, "foil_k2", s.foil_k2, 0, Big, problems);
    ReadNumber(ini, "foil_k10", s.foil_k10, 0, Big, problems);
    ReadNumber(ini, "foil_k11", s.foil_k11, -100, 100, problems);
    ReadNumber(ini, "CapacityConstant", s.CapacityConstant, 0, Big, problems);
    ReadNumber(ini, "InitialTemperature", s.InitialTemperature, 0, 1e6, problems);
    ini.endGroup();

    ini.beginGroup("Sublimation1");
    ReadInt(ini, "Select", s.PlotDimension, 0, 4, problems);
    ReadNumber(ini, "alpha", s.AlphaPulsed, 0, Big, problems);
    ini.endGroup();

    ini.beginGroup("Sublimation2");
    ReadNumber(ini, "alpha", s.AlphaStationary, 0, Big, problems);
    ReadNumber(ini, "WAVOcoef", s.WAVOcoef, 0.1, 10, problems);
    ini.endGroup();
}

namespace {

void WriteKeys(QSettings &ini, const FoilLifetimeModel &model)
{
    // The file holds one foil set-up: nothing of an earlier one stays.
    ini.clear();
    const FoilSettingsRecord &s = FoilSettings;

    ini.beginGroup("Projectile");
    ini.setValue("Z", model.Beam.Z);
    ini.setValue("N", model.Beam.N);
    ini.setValue("Q", model.Beam.q);
    ini.setValue("Energy", model.Beam.energy);
    ini.setValue("Intensity", model.Beam.intensity[1]);
    ini.endGroup();

    WriteMaterialSettings(ini, "Target", model.Foil);

    ini.beginGroup("BeamVector");
    static const char *const spotKeys[6] = {"X", "T", "Y", "P", "L", "D"};
    for (int i = 0; i < 6; ++i) ini.setValue(spotKeys[i], model.Spot[i]);
    ini.endGroup();

    ini.beginGroup("BeamOptions");
    ini.setValue("Select", s.FluxStructure);
    ini.setValue("PulseDuration", s.PulseDuration);
    ini.setValue("RepetitionFrequency", s.RepetitionFrequency);
    ini.setValue("RotationTargetRadius", s.RotationTargetRadius);
    ini.setValue("RotationTargetFrequency", s.RotationTargetFrequency);
    ini.endGroup();

    ini.beginGroup("BeamShapes");
    ini.setValue("Select", s.SpotShape);
    ini.setValue("procent", s.procent);
    ini.endGroup();

    ini.beginGroup("MaterialProperties");
    ini.setValue("Select", s.CapacityMode);
    ini.setValue("SelectK1", s.SelectK1);
    ini.setValue("epsilon", s.epsilon);
    ini.setValue("DisplacementEnergy", s.DisplacementEnergy);
    ini.setValue("foil_k1", s.foil_k1);
    ini.setValue("foil_k2", s.foil_k2);
    ini.setValue("foil_k10", s.foil_k10);
    ini.setValue("foil_k11", s.foil_k11);
    ini.setValue("CapacityConstant", s.CapacityConstant);
    ini.setValue("InitialTemperature", s.InitialTemperature);
    ini.endGroup();

    ini.beginGroup("Sublimation1");
    ini.setValue("Select", s.PlotDimension);
    ini.setValue("alpha", s.AlphaPulsed);
    ini.endGroup();

    ini.beginGroup("Sublimation2");
    ini.setValue("alpha", s.AlphaStationary);
    ini.setValue("WAVOcoef", s.WAVOcoef);
    ini.endGroup();

}

} // namespace

bool WriteFoilSettingsFile(const QString &path, const FoilLifetimeModel &model)
{
    return WriteSettingsFile(path, [&model](QSettings &ini) { WriteKeys(ini, model); });
}
