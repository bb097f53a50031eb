// Materials of the energy-loss library: construction, molar mass, the data
// base of ready-made materials and layer lists.
#pragma once

#include <vector>

#include "L_Atima/atima14/atima_records.h"

// One (A, Z, stn) entry of a material description.
struct AtimaElementSpec
{
    double A = 0;
    int Z = 0;
    double stn = 0;
};

// Appends an element; A <= 0 takes the standard atomic weight of Z (0 for Z
// outside 1..109). The molar mass grows by A*stn.
void AtimaAddElement(AtimaMaterial &m, double A, int Z, double stn);
// One-element material of the given density (g/cm3) and thickness (g/cm2).
AtimaMaterial AtimaOneElementMaterial(double A, int Z, double density, double thickness);
// Material from a list of elements, density, ionisation potential I (eV, 0 =
// tabulated values) and molar mass (0: sum of A*stn, or 1/sum(stn/A) when all
// stn are mass fractions).
AtimaMaterial AtimaMaterialFromList(const std::vector<AtimaElementSpec> &elements, double density, double I,
                                    double molarMass = 0);
// Data-base material: 1..98 the elements (data-base density, thickness 0),
// 201..344 the compounds; any other number gives an empty material.
AtimaMaterial AtimaMaterialByNumber(int n);
// Data-base density of element Z (g/cm3), 0 outside 1..98.
double AtimaElementDensity(int Z);

// Ordered list of layers; each layer is a copy of a material.
struct AtimaLayers
{
    std::vector<AtimaMaterial> materials;

    void Append(const AtimaMaterial &m) { materials.push_back(m); }
    AtimaLayers operator+(const AtimaMaterial &m) const
    {
        AtimaLayers r = *this;
        r.Append(m);
        return r;
    }
    AtimaLayers operator+(const AtimaLayers &other) const
    {
        AtimaLayers r = *this;
        r.materials.insert(r.materials.end(), other.materials.begin(), other.materials.end());
        return r;
    }
};
