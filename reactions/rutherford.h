// Elastic Coulomb scattering of an ion in a layer: the distribution of the
// scattering angle, a Gaussian multiple-scattering core plus the single
// Rutherford scattering tail of every element of the material, with the
// energy that goes with each angle and a random sampler of it. (The cross
// sections themselves are operations of TwoBodyReactionTable.)
#pragma once

#include "core/distributions/distribution.h"
#include "core/distributions/distribution2.h"
#include "core/nuclei/material.h"
#include "reactions/two_body_reaction.h"

#include <memory>

// What the scattering distribution asks of energy loss, straggling and the
// fusion-reaction calculator: the program's own, set where the services are
// defined (tests put stand-ins in their place).
struct RutherfordServices
{
    // Energy per nucleon (MeV/u) after the thickness (as Celement::EnergyAfter).
    double (*energyAfter)(const Celement &ion, double energyPerNucleon, const Compound &material,
                          double thickness) = nullptr;
    // One-dimensional angular straggling in mrad (method -1: the current option).
    double (*angularStraggling)(const Celement &ion, double energyPerNucleon, const Compound &material,
                                double thickness) = nullptr;
    // Grazing angle of projectile on the element, CM degrees (<= 179.999).
    double (*grazingAngleCM)(const Celement &projectile, const Celement &element,
                             double energyPerNucleon) = nullptr;
};
extern RutherfordServices RuthDistrServices;

class RuthDistr : public Compound
{
public:
    std::unique_ptr<Celement> projectile;
    std::unique_ptr<TwoBodyReactionTable> tables[SlotCount];
    std::unique_ptr<distribution> singleScattering[SlotCount]; // probability per degree (-777 not counted)
    std::unique_ptr<distribution> gaussian;                    // multiple-scattering core
    std::unique_ptr<distribution> total;                       // max(core, summed tails)
    std::unique_ptr<distribution> energyAtAngle[SlotCount];    // MeV/u after scattering to each angle
    double meanEnergy = 0;                                     // MeV/u in the middle of the layer
    double energy = 0;                                         // entrance MeV/u
    // The layer thickness as the energy-loss calls take it (hides the
    // material's own thickness table, which the scattering does not use).
    double thickness = 0;
    int ingredientCount = 0;
    double maxAngle = 0, minAngle = 0;
    double gaussWidth = 0; // sigma * sqrt(2) of the multiple-scattering angle, degrees
    // [0..4] grazing lab angle, [5..9] largest lab angle, [10..14] single
    // scattering counted up to, [15..19] integrated single scattering,
    // [20] their sum, [21] core integral, [22] total integral, [23] step factor.
    double limits[24] = {};
    std::unique_ptr<distribution2P> sampler;
    // 1 valid; -1 energy <= 0; -2 thickness <= 0; -3 the ion stops; -4 no
    // angular straggling; -5 no single scattering; -7 step factor outside
    // 1..10; -8 energy-loss or reaction services not installed.
    int status = 1;

    RuthDistr(const Celement &projectile, double energy, const Compound &material, double thickness,
              double maxAngle, double stepFactor);
    ~RuthDistr() override = default;

    void BuildSampler(int minPoints);
    // An angle in radians drawn from the sampler, with the energy per nucleon
    // after scattering to it; -777 before BuildSampler.
    double DrawAngle(double &energyOut) const;
};
