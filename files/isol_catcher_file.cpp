/*
 * Loads and stores the set-up of the catcher utility as an ini file. Reader and writer go through
 * the same key tables and projectile format, so key names agree in both directions. The reader
 * first checks that the file exists and is complete, then overwrites the caller's set-up group by
 * group; refused numbers are reported through one callback and do not stop the read. The
 * excitation file is loaded during the read, and its failure is reported apart from the return
 * value.
 */
#include "files/isol_catcher_file.h"

#include "core/distributions/paths.h"
#include "core/gui_services.h"
#include "core/state/globals.h"
#include "files/checked_keys.h"
#include "files/beam_settings.h"
#include "files/material_settings.h"
#include "files/value_checks.h"
#include "transmission/isol_catcher.h"

#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QVariant>

namespace {

const NumberRange Length{0, 1e6};
const NumberRange Protons{1, 200};
// Also bounds the fragment's N, which is checked separately from Z.
const NumberRange Nucleons{0, 400};
const ProjectileFormat ProjectileKeys{"projectile", 1, Protons, Nucleons, {0, 200}, Ranges::Energy, Ranges::Intensity};

using S = IsolCatcherSetup;
// Each row fills one of two member slots and leaves the other null: the second for these lengths,
// the first for the switches of OptionKeys.
const RecordKey<S> GeometryKeys[] = {
    {"geometry", "Length_Source_Target", nullptr, &S::Length_Source_Target, Length},
    {"geometry", "Length_Target_Capture", nullptr, &S::Length_Target_Capture, Length},
    {"geometry", "Target_Radius", nullptr, &S::Target_Radius, Length},
    {"geometry", "Catcher_Radius1", nullptr, &S::Catcher_Radius1, Length},
    {"geometry", "Catcher_Radius2", nullptr, &S::Catcher_Radius2, Length},
    {"geometry", "MinimumSize", nullptr, &S::MinimumSize, Length},
};
// The choices; "excitation_file" follows them in their group.
const RecordKey<S> OptionKeys[] = {
    {"options", "place", &S::Place, nullptr, {0, 2}},
    {"options", "plot", &S::Plot, nullptr, {0, 4}},
    {"options", "reaction", &S::Reaction, nullptr, {0, 1}},
    {"options", "crosssection", &S::CrossSectionSwitch, nullptr, {0, 1}},
};

// A refused value goes to the file's one warning, named by its key.
void Word(const KeyRefusal &r)
{
    switch (r.reason) {
    case KeyRefusal::NotNumber:
        RefuseValue(r.key, r.text, "a number");
        break;
    case KeyRefusal::OutOfRange:
        RefuseValue(r.key, r.text, r.range.Expected(r.read));
        break;
    case KeyRefusal::NotWhole:
        RefuseValue(r.key, r.stored, "a whole number");
        break;
    }
}

} // namespace

bool ReadIsolCatcherFile(IsolCatcherSetup &setup, QString &path, int &excitationCode)
{
    excitationCode = 0;
    // The caller's path is changed even when the read then fails.
    MakeAbsolutePath(path, FilesFolder);
    if (!QFileInfo(path).isFile()) return false;
    QSettings s(path, QSettings::IniFormat);
    // An empty file, or one without the target or the catcher (the last
    // groups written, so also a file cut short), is refused before anything
    // changes: a missing material group would give the material reader's
    // default, 500 mm of gas, as the production target.
    const QString incomplete = IncompleteSettingsFile(s, {"target", "catcher"});
    if (!incomplete.isEmpty()) {
        // Both texts go into one arg call, so a "%2" inside the path is not taken for a
        // placeholder.
        Gui().ShowMessage(MessageKind::Warning, QString("%1 was not read").arg(QFileInfo(path).fileName()),
                          QString("%1\n%2 The set-up stays as it was.").arg(path, incomplete));
        return false;
    }
    // Must precede the first read and live until the return, so that it spans the material reads
    // too.
    FileValueScope scope(path);
    const CheckedKeyReader keys(s, Word);

    ReadRecordKeys(keys, GeometryKeys, setup);

    ReadMaterialSettings(s, "target", setup.Target);
    setup.Target.multiAllowed = true;
    ReadMaterialSettings(s, "catcher", setup.Catcher);

    setup.Projectile = ReadProjectileSettings(keys, ProjectileKeys, setup.Projectile);

    s.beginGroup("fragment");
    // Starting from the current pair lets one key change alone: with Z 16 held, a file giving only
    // N=20 yields 16 and 20.
    int fz = setup.Nucleus.Z, fn = setup.Nucleus.N;
    keys.Whole("Z", fz, Protons);
    keys.Whole("N", fn, Nucleons);
    s.endGroup();
    setup.Nucleus.Set(fz, fn, -1);

    ReadBeamVector(keys, "beam_emittance", setup.Beam, Ranges::NonNegative);

    ReadRecordKeys(keys, OptionKeys, setup);
    // An absent key reads as "NULL" and so clears the excitation file instead of keeping the
    // current one.
    const QString excitation = s.value("options/excitation_file", "NULL").toString();
    if (excitation != "NULL") {
        int code = setup.SetExcitationFile(excitation);
        if (code > 0) code = setup.LoadExcitationFile();
        if (code <= 0) {
            // 0 means nothing to report to the caller, so a failure code of 0 becomes -1; negative
            // codes pass unchanged. The read still returns true.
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
            keys.Number(key, v, Ranges::Int32);
            // Any non-zero number switches the layer on, so 0.5 gives 1.
            used = v != 0 ? 1 : 0;
        }
        setup.LayerUse[i] = used;
    }
    s.endGroup();
    // All six layers are read, whether switched on or off.
    for (int i = 0; i < 6; ++i)
        ReadMaterialSettings(s, QString::asprintf("Material_0%d", i + 1).toLatin1().constData(), setup.Layers[i]);
    return true;
}

bool WriteIsolCatcherFile(const IsolCatcherSetup &setup, const QString &path)
{
    // An existing file is updated, not emptied: an old "ingradient3" survives when a material
    // shrinks to two ingredients, but the count in "detector" keeps it from being read.
    QSettings s(path, QSettings::IniFormat);
    WriteRecordKeys(s, GeometryKeys, setup);
    WriteMaterialSettings(s, "target", setup.Target);
    WriteMaterialSettings(s, "catcher", setup.Catcher);
    WriteProjectileSettings(s, ProjectileKeys, setup.Projectile);
    s.beginGroup("fragment");
    s.setValue("Z", setup.Nucleus.Z);
    s.setValue("N", setup.Nucleus.N);
    s.endGroup();
    WriteBeamVector(s, "beam_emittance", setup.Beam);
    WriteRecordKeys(s, OptionKeys, setup);
    // An empty name is stored as the word the reader takes for no file.
    s.setValue("options/excitation_file", setup.ExcitationFile.isEmpty() ? QString("NULL") : setup.ExcitationFile);
    s.beginGroup("materials");
    for (int i = 0; i < 6; ++i) s.setValue(QString("m%1").arg(i + 1), setup.LayerUse[i]);
    s.endGroup();
    for (int i = 0; i < 6; ++i)
        WriteMaterialSettings(s, QString::asprintf("Material_0%d", i + 1).toLatin1().constData(), setup.Layers[i]);
    // Forces the write now; otherwise it could happen in the destructor, after the status was
    // taken.
    s.sync();
    return s.status() == QSettings::NoError;
}
