#include "reactions/abrasion_fission_settings.h"

#include "core/nuclei/material.h"
#include "files/globals.h"
#include "optics/block.h"
#include "reactions/fragment_kinematics.h"

#include <algorithm>

FissileNucleusRecord FissileNuclei[FissileNucleusCount];
AbrasionFissionSettings *AbrasionFission = nullptr;

AF_FissileNucleus::AF_FissileNucleus(int Z, int N, double weight, double meanExcitation, double width)
    : Celement(Z, N, 0, true), weight(weight), meanExcitation(meanExcitation), width(width)
{
}

void AF_FissileNucleus::CopyParameters(const AF_FissileNucleus &other)
{
    Celement::operator=(other);
    weight = other.weight;
    meanExcitation = other.meanExcitation;
    width = other.width;
    needsCheck = other.needsCheck;
}

void AF_FissileNucleus::SetValues(double w, double excitation, double sigma)
{
    weight = w;
    meanExcitation = excitation;
    width = sigma;
}

void SetClassDefaults(AF_FissileNucleus &nucleus, int k, const Celement *beam)
{
    struct ClassDefault
    {
        int dZ, dN;
        double weight, excitation;
    };
    static const ClassDefault defaults[4] = {{0, 1, 300, 25}, {2, 4, 1000, 100}, {4, 8, 800, 250}, {0, 0, 1800, 15}};
    if (k < 0 || k > 3) k = 0;
    const ClassDefault &d = defaults[k];
    if (beam) nucleus.Set(std::max(beam->Z - d.dZ, 4), std::max(beam->N - d.dN, 8), 0);
    nucleus.SetValues(d.weight, d.excitation, 5.0);
    nucleus.needsCheck = 1;
}

void BeamSnapshot::Store()
{
    if (Projectile) {
        beam = *Projectile;
        energy = Projectile->energy;
    }
    const Compound *material = TargetBlock ? TargetBlock->material : nullptr;
    if (material) targetZ = material->ingredients[material->mainIngredient].Z;
}

void AbrasionFissionSettings::Init()
{
    Release();
    currentBeam = new BeamSnapshot;
    currentBeam->Store();
    for (int k = 0; k < 3; ++k) {
        classNucleus[k] = new AF_FissileNucleus(92, 146, 0, 0, 0);
        SetClassDefaults(*classNucleus[k], k, Projectile);
    }
    hmlBits = 7;
}

void AbrasionFissionSettings::Release()
{
    for (AF_FissileNucleus *&nucleus : classNucleus) {
        delete nucleus;
        nucleus = nullptr;
    }
    delete currentBeam;
    currentBeam = nullptr;
}

double AbrasionFissionSettings::FragmentEnergy(int index, double E) const
{
    if (index < 0 || index > 2 || !classNucleus[index] || !currentBeam) return E;
    const Celement &b = currentBeam->beam;
    const Cproj beam(b.Z, b.N, b.q, E, 0, 1);
    return EnergyFromVelocityRatio(E, Celement::VelocityRatio(beam, *classNucleus[index], E));
}

void CreateAbrasionFissionSettings()
{
    if (!AbrasionFission) AbrasionFission = new AbrasionFissionSettings;
    AbrasionFission->Init();
}

void ReleaseAbrasionFissionSettings()
{
    delete AbrasionFission;
    AbrasionFission = nullptr;
}
