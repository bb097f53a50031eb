/*
 * Carries a projectile between one settings group and a Cproj. The reader seeds plain variables
 * from the current ion, lets the checked reads overwrite them, and builds a new ion once the group
 * is closed.
 */
#include "files/beam_settings.h"

#include "core/nuclei/element.h"

#include <algorithm>

const char *const BeamVectorKeys[6] = {"X", "T", "Y", "P", "L", "D"};

Cproj ReadProjectileSettings(const CheckedKeyReader &keys, const ProjectileFormat &format, const Cproj &current)
{
    int Z = current.Z, N = current.N, Q = current.q;
    double energy = current.energy, intensity = current.intensity[format.unit];
    QSettings &s = keys.Settings();
    s.beginGroup(format.group);
    keys.Whole("Z", Z, format.Z, format.fraction);
    keys.Whole("N", N, format.N, format.fraction);
    keys.Whole("Q", Q, format.Q, format.fraction);
    keys.Number("Energy", energy, format.energy);
    keys.Number("Intensity", intensity, format.intensity);
    s.endGroup();
    // The charge is limited here, after the reads, because its fixed range cannot depend on Z: Z
    // 20 with Q 25 gives charge 20.
    return Cproj(Z, N, std::min(Q, Z), energy, intensity, format.unit);
}

void WriteProjectileSettings(QSettings &settings, const ProjectileFormat &format, const Cproj &ion)
{
    settings.beginGroup(format.group);
    settings.setValue("Z", ion.Z);
    settings.setValue("N", ion.N);
    settings.setValue("Q", ion.q);
    settings.setValue("Energy", ion.energy);
    settings.setValue("Intensity", ion.intensity[format.unit]);
    settings.endGroup();
}
