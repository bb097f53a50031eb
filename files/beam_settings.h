// The projectile's group and the groups of a beam's six half-widths, shared
// by the settings files of the utilities. Each kind of file names the group
// and gives its own ranges; the keys and their order are the same.
#pragma once

#include "files/checked_keys.h"

class Cproj;

// How one kind of file keeps its projectile: the group, the unit of
// "Intensity" and the ranges of "Z", "N", "Q", "Energy" and "Intensity".
struct ProjectileFormat
{
    const char *group;
    int unit;
    NumberRange Z, N, Q, energy, intensity;
    Fraction fraction = Fraction::Refused; // of Z, N and Q
};

// The projectile made anew from the group's five values (its other
// properties take a beam's defaults); a key that is missing or refused keeps
// current's value, and a charge above Z is Z.
Cproj ReadProjectileSettings(const CheckedKeyReader &keys, const ProjectileFormat &format, const Cproj &current);
void WriteProjectileSettings(QSettings &settings, const ProjectileFormat &format, const Cproj &ion);

// The keys of the six half-widths x (mm), theta (mrad), y, phi, l and delta.
extern const char *const BeamVectorKeys[6];

// Reads or writes beam[0..5] (an array or a BEAM) in group.
template <class Vector6>
void ReadBeamVector(const CheckedKeyReader &keys, const char *group, Vector6 &beam, const NumberRange &range)
{
    keys.Settings().beginGroup(group);
    for (int k = 0; k < 6; ++k) keys.Number(BeamVectorKeys[k], beam[k], range);
    keys.Settings().endGroup();
}
template <class Vector6> void WriteBeamVector(QSettings &settings, const char *group, const Vector6 &beam)
{
    settings.beginGroup(group);
    for (int k = 0; k < 6; ++k) settings.setValue(BeamVectorKeys[k], beam[k]);
    settings.endGroup();
}
