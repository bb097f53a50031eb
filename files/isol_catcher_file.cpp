#include "files/isol_catcher_file.h"

#include "core/distributions/paths.h"
#include "core/state/globals.h"
#include "files/material_settings.h"
#include "files/value_checks.h"
#include "transmission/isol_catcher.h"

#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <cmath>

namespace {

const NumberRange Length{0, 1e6};
const char *const BeamKeys[6] = {"X", "T", "Y", "P", "L", "D"};
const NumberRange Charge{0, 200};
const NumberRange Nucleons{0, 400};

// The key's number when present and within range; otherwise the value stays
// (a refused one is reported).
void ReadNumber(QSettings &s, const char *key, double &value, const NumberRange &range)
{
    if (!s.contains(key)) return;
    const QString text = s.value(key).toString().trimmed();
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok) {
        RefuseValue(key, text, "a number");
        return;
    }
    if (CheckNumber(v, range, key, text)) value = v;
}

void ReadInteger(QSettings &s, const char *key, int &value, const NumberRange &range)
{
    double v = value;
    ReadNumber(s, key, v, range);
    if (v != std::floor(v)) {
        RefuseValue(key, s.value(key).toString(), "a whole number");
        return;
    }
    value = int(v);
}

} // namespace

bool ReadIsolCatcherFile(IsolCatcherSetup &setup, QString &path, int &excitationCode)
{
    excitationCode = 0;
    MakeAbsolutePath(path, FilesFolder);
    if (!QFileInfo(path).isFile()) return false;
    QSettings s(path, QSettings::IniFormat);
    FileValueScope scope(path);

    s.beginGroup("geometry");
    ReadNumber(s, "Length_Source_Target", setup.Length_Source_Target, Length);
    ReadNumber(s, "Length_Target_Capture", setup.Length_Target_Capture, Length);
    ReadNumber(s, "Target_Radius", setup.Target_Radius, Length);
    ReadNumber(s, "Catcher_Radius1", setup.Catcher_Radius1, Length);
    ReadNumber(s, "Catcher_Radius2", setup.Catcher_Radius2, Length);
    ReadNumber(s, "MinimumSize", setup.MinimumSize, Length);
    s.endGroup();

    ReadMaterialSettings(s, "target", setup.Target);
    setup.Target.multiAllowed = true;
    ReadMaterialSettings(s, "catcher", setup.Catcher);

    // The projectile is made anew from its five values; its other properties
    // take a beam's defaults.
    s.beginGroup("projectile");
    int Z = setup.Projectile.Z, N = setup.Projectile.N, q = setup.Projectile.q;
    double energy = setup.Projectile.energy, intensity = setup.Projectile.intensity[1];
    ReadInteger(s, "Z", Z, NumberRange{1, 200});
    ReadInteger(s, "N", N, Nucleons);
    ReadInteger(s, "Q", q, Charge);
    ReadNumber(s, "Energy", energy, Ranges::Energy);
    ReadNumber(s, "Intensity", intensity, Ranges::Intensity);
    s.endGroup();
    setup.Projectile = Cproj(Z, N, q, energy, intensity, 1);

    s.beginGroup("fragment");
    int fz = setup.Nucleus.Z, fn = setup.Nucleus.N;
    ReadInteger(s, "Z", fz, NumberRange{1, 200});
    ReadInteger(s, "N", fn, Nucleons);
    s.endGroup();
    setup.Nucleus.Set(fz, fn, -1);

    s.beginGroup("beam_emittance");
    for (int i = 0; i < 6; ++i) ReadNumber(s, BeamKeys[i], setup.Beam[i], Ranges::NonNegative);
    s.endGroup();

    s.beginGroup("options");
    ReadInteger(s, "place", setup.Place, NumberRange{0, 2});
    ReadInteger(s, "plot", setup.Plot, NumberRange{0, 4});
    ReadInteger(s, "reaction", setup.Reaction, NumberRange{0, 1});
    ReadInteger(s, "crosssection", setup.CrossSectionSwitch, NumberRange{0, 1});
    const QString excitation = s.value("excitation_file", "NULL").toString();
    s.endGroup();
    if (excitation != "NULL") {
        int code = setup.SetExcitationFile(excitation);
        if (code > 0) code = setup.LoadExcitationFile();
        if (code <= 0) {
            excitationCode = code == 0 ? -1 : code;
            setup.SetExcitationFile(QString());
        }
    } else {
        setup.SetExcitationFile(QString());
    }

    s.beginGroup("materials");
    for (int i = 0; i < 6; ++i) {
        const QString key = QString("m%1").arg(i + 1);
        int used = 0;
        if (s.contains(key)) {
            double v = 0;
            ReadNumber(s, key.toLatin1().constData(), v, Ranges::Int32);
            used = v != 0 ? 1 : 0;
        }
        setup.LayerUse[i] = used;
    }
    s.endGroup();
    for (int i = 0; i < 6; ++i)
        ReadMaterialSettings(s, QString::asprintf("Material_0%d", i + 1).toLatin1().constData(), setup.Layers[i]);
    return true;
}

bool WriteIsolCatcherFile(const IsolCatcherSetup &setup, const QString &path)
{
    QSettings s(path, QSettings::IniFormat);
    s.beginGroup("geometry");
    s.setValue("Length_Source_Target", setup.Length_Source_Target);
    s.setValue("Length_Target_Capture", setup.Length_Target_Capture);
    s.setValue("Target_Radius", setup.Target_Radius);
    s.setValue("Catcher_Radius1", setup.Catcher_Radius1);
    s.setValue("Catcher_Radius2", setup.Catcher_Radius2);
    s.setValue("MinimumSize", setup.MinimumSize);
    s.endGroup();
    WriteMaterialSettings(s, "target", setup.Target);
    WriteMaterialSettings(s, "catcher", setup.Catcher);
    s.beginGroup("projectile");
    s.setValue("Z", setup.Projectile.Z);
    s.setValue("N", setup.Projectile.N);
    s.setValue("Q", setup.Projectile.q);
    s.setValue("Energy", setup.Projectile.energy);
    s.setValue("Intensity", setup.Projectile.intensity[1]);
    s.endGroup();
    s.beginGroup("fragment");
    s.setValue("Z", setup.Nucleus.Z);
    s.setValue("N", setup.Nucleus.N);
    s.endGroup();
    s.beginGroup("beam_emittance");
    for (int i = 0; i < 6; ++i) s.setValue(BeamKeys[i], setup.Beam[i]);
    s.endGroup();
    s.beginGroup("options");
    s.setValue("place", setup.Place);
    s.setValue("plot", setup.Plot);
    s.setValue("reaction", setup.Reaction);
    s.setValue("crosssection", setup.CrossSectionSwitch);
    s.setValue("excitation_file", setup.ExcitationFile.isEmpty() ? QString("NULL") : setup.ExcitationFile);
    s.endGroup();
    s.beginGroup("materials");
    for (int i = 0; i < 6; ++i) s.setValue(QString("m%1").arg(i + 1), setup.LayerUse[i]);
    s.endGroup();
    for (int i = 0; i < 6; ++i)
        WriteMaterialSettings(s, QString::asprintf("Material_0%d", i + 1).toLatin1().constData(), setup.Layers[i]);
    s.sync();
    return s.status() == QSettings::NoError;
}
