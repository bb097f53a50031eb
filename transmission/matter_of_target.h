// What the target and the stripper steps share: the beam's passage through
// the production target and the stripper (built once per set-up) and the
// small operations both steps apply to the fragment's distributions.
#pragma once

#include "core/distributions/distribution.h"

#include <vector>

class BLOCK;
class BLOCK_Cible;
class Ccalc;
class Celement;
class Compound;
class LogCubicTable;
struct TransportSetup;

// The beam alone in the target and the stripper. Depth point i (0..N) is
// where the beam has crossed t' (1 - i/N) of the target (t' = max(t, 1e-10))
// or t_s (1 - i/N) of the stripper before it reacts.
struct BeamThroughMatter
{
    unsigned generation = 0;
    std::vector<double> key; // set-up values outside the transport's own key
    double entrance = 0;     // beam energy, MeV/u
    double exit = 0;         // after the target
    double half = 0;         // after half the target
    double halfStraggling = 0;  // energy straggling over half the target, MeV/u
    double thicknessSpread = 0; // |e(t + dt) - e(t - dt)| / 2 of the beam, MeV/u
    std::vector<double> depthEnergy;   // signed beam energy at target depth point i
    std::vector<double> depthGrowth;   // its derivative by the entrance energy (1 where the beam stops)
    std::vector<double> depthSigma;    // its reaction cross section at (entrance + energy) / 2, mb
    std::vector<double> unreactedSigma; // of the unreacted beam leaving with the ramp energy i, mb
    std::vector<double> stripperDepthEnergy; // beam energy at stripper depth point i
    distribution momentum; // the beam's momentum distribution at the target entrance, MeV/c
};
const BeamThroughMatter &BeamThroughMatterFor(const TransportSetup &setup);

// The beam's relative momentum spread (per cent half-width) and the shape
// code of its link word.
double BeamMomentumSpread();
// The beam's momentum shape of width factor x spread/100 p centred on p.
void SetBeamMomentumShape(distribution &d, double p, double widthFactor = 1);

// The ion's lateral spread (mm) behind the thickness t (mg/cm2) of the
// material against its energy (MeV/u), tabulated from 1.15 times the energy
// whose range is t up to 1.5 times the given energy; false (no table) when
// it misses the direct computation by more than 1e-5 between its points.
bool BuildLateralSpreadTable(const Celement &ion, Compound &material, double t, double energy,
                             LogCubicTable &table);

// The charge-state fractions after the material are asked per energy point
// (the option "UseChargeForEnergy" 1, or 2 below "EnergyValueForChargeAuto").
bool ChargesPerEnergyPoint(double meanEnergy);
// Multiplies every point of the energy distribution by the fraction of the
// fragment's charge behind the material at that energy (equilibrium asked);
// returns the kept part of the integral over positive energies.
double KeepChargeFraction(Ccalc &fragment, distribution &energy, const Compound &material);
// The fraction of the fragment's charge in the last charge-state distribution.
double FractionOfCharge(const Ccalc &fragment);

// A Gaussian of width sigma over +-range sigma (a width below 1e-6 is 1e-6).
void SetStraggling(distribution &d, double sigma, double range);
// Each plane's position: the target's "currS" folded with a Gaussian of
// width sigma (mm) into the block's "ou_S", which "oc_S" and "currS" take.
void SpreadPositions(BLOCK_Cible &target, BLOCK &block, double sigma, const char *label);
