/*
 * Loads and saves the state of a TwinSolSystem and its plot options as an INI file. Tables pair
 * key texts with member pointers, and loading and saving walk the same tables, so a key added to
 * one is both read and written. On loading, values pass through Reader, which reports a refused
 * value in the caller's problem list and lets the load go on. A load fails only before the system
 * or the options have changed; past the completeness check it runs to the end and recomputes the
 * positions last.
 */
#include "files/twinsol_settings.h"

#include "core/distributions/paths.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "files/beam_settings.h"
#include "files/checked_keys.h"
#include "files/checked_save.h"
#include "files/material_settings.h"
#include "optics/solenoid.h"

#include <QFileInfo>
#include <QSettings>

#include <algorithm>

namespace {

// The real-valued keys of a solenoid and of its electrode, with the lowest
// value a file may give.
struct SolenoidKey
{
    const char *key;
    double o_solenoid::*field;
    // Loading pairs this with an upper limit of 1e30; current and field may be negative, sizes may
    // not.
    double low;
};
// The key texts are the file format: a renamed key no longer matches files already saved.
const SolenoidKey SolenoidKeys[] = {
    {"Current", &o_solenoid::Current, -1e30},        {"BfieldMax", &o_solenoid::Field, -1e30},
    {"Bore", &o_solenoid::Bore, 0},                  {"CoilLength", &o_solenoid::CoilLength, 0},
    {"EffRadius", &o_solenoid::EffRadius, 0},        {"FirstHalf", &o_solenoid::FirstHalf, 0},
    {"SecondHalf", &o_solenoid::SecondHalf, 0},      {"LengthDraw", &o_solenoid::DrawLength, 0},
    {"MAconstant", &o_solenoid::FieldConstant, 0},
};
// No lower limit here: these keys are read with the default range, Unbounded.
struct ElectrodeKey
{
    const char *key;
    double SolenoidElectrode::*field;
};
const ElectrodeKey ElectrodeKeys[] = {
    {"Radius_in", &SolenoidElectrode::RadiusIn},   {"Radius_out", &SolenoidElectrode::RadiusOut},
    {"Voltage_in", &SolenoidElectrode::VoltageIn}, {"Voltage_out", &SolenoidElectrode::VoltageOut},
    {"El_length", &SolenoidElectrode::Length},     {"Center", &SolenoidElectrode::Center},
};

QString SolenoidGroup(int i)
{
    // Groups count from 1 while the array counts from 0: i = 0 gives "solenoid_1", and its
    // electrode "solenoid_1_electrode".
    return QString::asprintf("%s_%d", "solenoid", i + 1);
}

const ProjectileFormat ProjectileKeys{
    "projectile", 2, {1, 130}, {0, 300}, {1, 130}, Ranges::Energy, {0, 1e30}, Fraction::Truncated};
const NumberRange Unbounded{-1e30, 1e30};
// Narrow enough that an accepted value fits an int.
const NumberRange Integers{-1000000, 1000000};
using P = TwinSolPlotOptions;
// Each row fills one of the two member pointers and leaves the other null.
const RecordKey<P> PlotOptionKeys[] = {
    {"plot_options", "TransportBeamSigma", &P::TransportBeamSigma, nullptr, Integers},
    {"plot_options", "TransportBeamRay", &P::TransportBeamRay, nullptr, Integers},
    {"plot_options", "RayTrace", &P::RayTrace, nullptr, Integers},
    {"plot_options", "ScratchFileData", &P::ScratchFileData, nullptr, Integers},
    {"plot_options", "ComboSelectPos", &P::SelectedPlot, nullptr, {0, 5}},
};
// The absorber's place and charge; its material follows in its group.
const RecordKey<TwinSolSystem> AbsorberKeys[] = {
    {"absorber", "Distance", nullptr, &TwinSolSystem::AbsorberPosition, Unbounded},
    {"absorber", "ZmQ", &TwinSolSystem::ZmQAfterAbsorber, nullptr,
     {-TwinSolSystem::MostZmQ, TwinSolSystem::MostZmQ}},
};

// Reads keys of the current group; a refused value names the group and key.
class Reader
{
public:
    // The handler captures this and uses s and problems, which are initialised after keys: it may
    // run only once construction is over, and the Reader must not move while keys is in use.
    Reader(QSettings &s, QStringList *problems)
        : keys(s, [this](const KeyRefusal &r) {
              // Whole numbers are shown as integers, others with up to 10 significant digits.
              Refuse(r.key, r.text, r.whole ? QString::number(int(r.kept)) : QString::number(r.kept, 'g', 10));
          }),
          s(s), problems(problems)
    {
    }

    void Number(const char *key, double &value, const NumberRange &range = Unbounded)
    {
        keys.Number(key, value, range);
    }
    void Integer(const char *key, int &value, const NumberRange &range = Integers)
    {
        keys.Whole(key, value, range, Fraction::Truncated);
    }
    // +1 or -1 only.
    void Direction(const char *key, int &value)
    {
        // Works on a copy, because 0 lies inside the range -1..1 yet is no direction. With value 1
        // and "0" in the file, v becomes 0, the refusal reports 1 as kept, and value is untouched.
        int v = value;
        Integer(key, v, {-1, 1});
        if (v == 0)
            Refuse(key, s.value(key).toString(), QString::number(value));
        else
            value = v;
    }
    void Flag(const char *key, uint8_t &value)
    {
        // An absent key is no error: the flag keeps its value and nothing is reported.
        if (!s.contains(key)) return;
        // Case and outer blanks do not matter, so " TRUE " counts as true; a refusal quotes this
        // normalised text.
        const QString text = s.value(key).toString().trimmed().toLower();
        if (text == "true" || text == "1")
            value = 1;
        else if (text == "false" || text == "0")
            value = 0;
        else
            Refuse(key, text, value ? "true" : "false");
    }

    // Public because the projectile, beam and record readers take it directly; their refusals then
    // reach the same problem list.
    const CheckedKeyReader keys;

private:
    void Refuse(const QString &key, const QString &text, const QString &kept)
    {
        // The group is the one open at the time of the refusal, so a group must stay open while
        // its keys are read. A null list drops the message.
        if (problems) *problems << UnusableValueText(s.group(), key, text, kept);
    }
    QSettings &s;
    QStringList *problems;
};

} // namespace

// Beams[0] holds the sigmas and Beams[1] the ray, the same order as the beam_sigma and beam_ray
// groups.
void SetTwinSolWindowBeams(TwinSolSystem &system)
{
    const double sigma[6] = {1, 20, 1, 20, 0, 0};
    const double ray[6] = {5, 20, -5, 25, 0, 0};
    for (int k = 0; k < 6; ++k) {
        (*system.Beams[0])[k] = sigma[k];
        (*system.Beams[1])[k] = ray[k];
    }
}

QString TwinSolSettingsPath(const QString &name)
{
    QString path = name;
    MakeAbsolutePath(path, FilesFolder);
    return path;
}

bool ReadTwinSolSettings(QString &path, TwinSolSystem &system, TwinSolPlotOptions &options,
                         QStringList *problems)
{
    // The caller's path becomes the resolved one even when the load then fails.
    path = TwinSolSettingsPath(path);
    // QSettings would accept a missing file as an empty one, so existence is tested first; a
    // directory is refused too.
    if (!QFileInfo(path).isFile()) return false;
    QSettings s(path, QSettings::IniFormat);
    // An empty file, or one without "twinsol" (the last group written: also
    // a file cut short), changes nothing. Any other group may be missing:
    // its values stay as they are.
    const QString incomplete = IncompleteSettingsFile(s, {"twinsol"});
    if (!incomplete.isEmpty()) {
        if (problems) *problems << incomplete;
        return false;
    }
    Reader r(s, problems);

    s.beginGroup("twinsol");
    r.Flag("MiddleAbsorber", system.UseAbsorber);
    r.Flag("EdgeCorrection", system.UseFringe);
    r.Number("MaxDistance", system.MaxDistance, {0, 1e6});
    r.Number("Step", system.Step, {-1e6, 1e6});
    // A step below the minimum, zero and negative ones included, is raised to it without a
    // message, also when the key is absent.
    system.Step = std::max(system.Step, TwinSolMinimumStep);
    s.endGroup();

    for (int i = 0; i < 3; ++i) {
        o_solenoid &sol = system.Solenoids[i];
        s.beginGroup(SolenoidGroup(i));
        r.Flag("UseSolenoid", sol.Use);
        r.Direction("Direct", sol.Direction);
        r.Integer("state", sol.Mode);
        r.Flag("UseGas", sol.UseGas);
        for (const SolenoidKey &k : SolenoidKeys) r.Number(k.key, sol.*k.field, {k.low, 1e30});
        s.endGroup();
        s.beginGroup(SolenoidGroup(i) + "_electrode");
        r.Flag("Use", sol.Electrode.Use);
        for (const ElectrodeKey &k : ElectrodeKeys) r.Number(k.key, sol.Electrode.*k.field);
        s.endGroup();
    }

    // The new ion is built from the old one before that is deleted; the system owns the pointer.
    Cproj *ion = new Cproj(ReadProjectileSettings(r.keys, ProjectileKeys, *system.Ion));
    delete system.Ion;
    system.Ion = ion;

    ReadBeamVector(r.keys, "beam_sigma", *system.Beams[0], Unbounded);
    ReadBeamVector(r.keys, "beam_ray", *system.Beams[1], Unbounded);

    // Unlike the system's values, the options start again from their defaults, so the caller's
    // earlier choices do not survive a load.
    options = TwinSolPlotOptions();
    ReadRecordKeys(r.keys, PlotOptionKeys, options, Fraction::Truncated);
    ReadRecordKeys(r.keys, AbsorberKeys, system, Fraction::Truncated);
    // Without its group the absorber keeps its material (the material reader
    // would make every missing line its default).
    if (s.childGroups().contains("absorber")) ReadMaterialSettings(s, "absorber", system.Absorber);

    // Must follow all the reads, so that the positions are computed from the new values.
    system.UpdatePositions();
    return true;
}

bool WriteTwinSolSettings(const QString &path, const TwinSolSystem &system, const TwinSolPlotOptions &options)
{
    return WriteSettingsFile(path, [&](QSettings &s) {
        s.beginGroup("twinsol");
        // Flags are stored as booleans, giving the "true" and "false" that Reader::Flag accepts.
        s.setValue("MiddleAbsorber", system.UseAbsorber != 0);
        s.setValue("EdgeCorrection", system.UseFringe != 0);
        s.setValue("MaxDistance", system.MaxDistance);
        s.setValue("Step", system.Step);
        s.endGroup();
        for (int i = 0; i < 3; ++i) {
            const o_solenoid &sol = system.Solenoids[i];
            s.beginGroup(SolenoidGroup(i));
            s.setValue("UseSolenoid", sol.Use != 0);
            s.setValue("Direct", sol.Direction);
            s.setValue("state", sol.Mode);
            s.setValue("UseGas", sol.UseGas != 0);
            // The lower limits are not applied on saving; an out-of-range value is met only at the
            // next load.
            for (const SolenoidKey &k : SolenoidKeys) s.setValue(k.key, sol.*k.field);
            s.endGroup();
            s.beginGroup(SolenoidGroup(i) + "_electrode");
            s.setValue("Use", sol.Electrode.Use != 0);
            for (const ElectrodeKey &k : ElectrodeKeys) s.setValue(k.key, sol.Electrode.*k.field);
            s.endGroup();
        }
        WriteProjectileSettings(s, ProjectileKeys, *system.Ion);
        WriteBeamVector(s, "beam_sigma", *system.Beams[0]);
        WriteBeamVector(s, "beam_ray", *system.Beams[1]);
        WriteRecordKeys(s, PlotOptionKeys, options);
        WriteRecordKeys(s, AbsorberKeys, system);
        WriteMaterialSettings(s, "absorber", system.Absorber);
    });
}
