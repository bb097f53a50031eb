#pragma once

// Energy, angular and lateral straggling of an ion in a layer of matter, and the Moyal-type and bell-type
// samplers of the Monte-Carlo tracking.
//
// Options: "EnergyStraggling" (rate: 0 formula with CoefStraggK1/K2, 1 ATIMA 1.2, 2 none),
// "EnerStrag_method" (after a thickness: 0 from the range-straggling tables, 1 by stepping) and
// "AngularStraggling" (0 parametrized formula, 1 ATIMA 1.2, 2 Particle Data Group (Highland) formula,
// 3 none). Units: E in MeV/u, t in mg/cm2 along the path, energy sigmas in MeV/u, angles in mrad (one
// dimension), lateral spreads in mm. The member functions of Celement and Creglage are declared in
// core/nuclei/element.h.

#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "matter/stopping/energy_loss.h"

#include <memory>

class distribution2P;

// Variance rate of one element by the formula ((K1 ln E + K2) / 2.355 Z1 sqrt(Z2 / (1000 M2)))^2.
double FormulaStragglingRate(int Z1, int Z2, double M2, double E);
// Angular sigma (mrad) of one element by the parametrized formula.
double ParametrizedAngularStraggling(int Z1, double M1, int Z2, double M2, double t, double E);

// Free forms used by the range tables (the ion passed explicitly).
double IonStragglingRate(const Celement &ion, double E, const Compound &target, int method);
// The same for an ion whose stripped mass (IonMassStripped) the caller already has.
double IonStragglingRateOfMass(const Celement &ion, double massStripped, double E, const Compound &target,
                               int method);
// The slices that an integral through one layer is stepped in (the stepped energy straggling below, the
// reaction survival of the transport): one per interval of the distributions, at most 64. A finer grid
// resolves the distributions better but leaves these integrals as they are: at 64 slices they have
// converged well below what the grid's distributions change by (the tests bound the difference), and each
// slice more would cost a step through the range table for every layer and every point of the set.
constexpr int LayerSlicesAtMost = 64;
int LayerSliceCount();
// The energy sigma behind t by LayerSliceCount() steps: a deviation of the energy made at depth x reaches
// the exit scaled by S(exit) / S(x), so the variance is S(exit)^2 times the integral of the variance rate
// w over S^2 along the path, taken by Simpson's rule over the steps' energies (divided by the ion's mass
// squared for MeV/u). The rates come from a memo of exact rates at fixed energies, interpolated (relative
// differences from the exact form below ~2e-6), and the stopping powers from a memo of the ion's Z in the
// material shared by its isotopes and charge states (below ~1e-4). Where the ion keeps at least 0.7 of
// its energy, on grids of 32 slices or more, the integral is taken by quadrature instead (within 1e-4 of
// the steps in the tests).
double IonEnergyStragglingStepwise(const Celement &ion, double E, const Compound &target, double t,
                                   int method);
// The quadrature of IonEnergyStragglingStepwise on the given number of panels (0: the layer's own choice);
// NaN where that layer is stepped instead.
double IonEnergyStragglingByQuadrature(const Celement &ion, double E, const Compound &target, double t,
                                       int method, int panels);
// The same with every step's rate computed.
double IonEnergyStragglingStepwiseExact(const Celement &ion, double E, const Compound &target, double t,
                                        int method);
// The stepwise sigma (with the memos) for a step thin against the range (a sub-step of the Monte-Carlo
// tracking): where the ion keeps nine tenths of its energy, the integral of w / S^2 over t is taken by
// Simpson's rule, from the entrance, the middle and the exit (energies from the range table), within 1e-3
// of the stepped form in the tests for steps up to a twentieth of the range. A thicker step is stepped.
// steps: the lookups of this ion in this target.
double IonEnergyStragglingOfThinStep(const Celement &ion, IonSlowingSteps &steps, double E,
                                     const Compound &target, double t, int method);

// Celement::LateralStraggling, the lateral spread (mm) behind t: the sum over 49 slices (energies geometric
// from E down to the exit energy) of each slice's path times the tangent of the angle accumulated through it.
// With ATIMA 1.2's angles, in a layer that keeps at least half of the energy and stays above the angles'
// energy floors, the slices' ranges and the angles of a unit path are computed at every seventh slice and
// taken from cubics in the slice index between them (within 5e-6 of every slice computed in the tests);
// everySlice computes every slice.
double LateralStragglingOfSlices(const Celement &ion, double E, Compound &target, double t, int method,
                                 bool everySlice);

// The angular sigma (mrad, one plane) behind a layer t thick (mg/cm2 along the path) that the ion enters
// at E: Celement::AngularStraggling takes the straggling of the whole thickness at one energy, while the
// ion slows down on its way and scatters more; here the squared sigma of the thickness at the energy of
// each depth is averaged over the path (Simpson's rule on 2, 4 or 16 intervals as the ion keeps more
// than 0.8, more than 0.5 or less of its energy; the energies from the range tables), which for the rates
// that add along the path (ATIMA 1.2's) is their integral. An ion that stops in the layer takes the
// single-energy form.
double AngularStragglingAlongPath(const Celement &ion, double E, Compound &target, double t, int method);

// Celement::AngularStraggling with the ion's lookups in the target given (the ion's and the target's).
double IonAngularStraggling(const Celement &ion, IonSlowingSteps &steps, double E, Compound &target, double t,
                            int method);

// The energy and angular straggling of the sub-steps of one passage through a layer (the Monte-Carlo
// tracking): what depends only on the ion and the layer (the memos of the straggling rates and stopping
// powers, the ingredients' energy floors and radiation lengths) is found once for the passage, not at every
// sub-step. The sigmas are those of IonEnergyStragglingOfThinStep and IonAngularStraggling with the
// options' methods (-1), to the bit. One object serves passage after passage.
class SubStepStraggling
{
public:
    SubStepStraggling();
    ~SubStepStraggling();
    SubStepStraggling(const SubStepStraggling &) = delete;
    SubStepStraggling &operator=(const SubStepStraggling &) = delete;

    // Starts a passage of the ion through the target; steps (the ion's lookups in the target), the ion
    // and the target stay the caller's and must outlive the passage's calls. subStep, when above 0, is
    // the thickness (mg/cm2 along the axis) of the passage's sub-steps: Energy then takes the sigma of a
    // path from subStep to 1.01 subStep from a table of the layer against the entrance energy (kept over
    // the passages), within 1e-5 of IonEnergyStragglingOfThinStep in the tests.
    void Begin(const Celement &ion, IonSlowingSteps &steps, Compound &target, double subStep = 0);
    // steps.EnergyAfter(E, t); the range at E and the energies on the way, looked up for it, then serve
    // Energy and Angle from the same E (and t) without looking them up again.
    double EnergyAfter(double E, double t);
    // IonEnergyStragglingOfThinStep(ion, steps, E, target, t, -1) (from the table with subStep).
    double Energy(double E, double t);
    // IonAngularStraggling(ion, steps, E, target, t, -1); with subStep and ATIMA 1.2's angular straggling,
    // for a path from subStep to 1.01 subStep short of the range, from a table of the layer against the
    // entrance energy (within 1e-7 in the tests).
    double Angle(double E, double t);

private:
    struct Passage;
    struct Tables;
    std::unique_ptr<Passage> passage_;
    std::unique_ptr<Tables> tables_;
};

// exp(-0.5 (x + exp(-x))) / sqrt(2 pi).
double MoyalDensity(double x);

// The two process-wide samplers (created at start-up, null before) and the mean of the Landau
// sampler's source shape.
extern distribution2P *LandauSampler;
extern distribution2P *BellSampler;
extern double LandauSamplerMean;
void BuildLandauSampler();
void BuildBellSampler();
// One energy with a Moyal-type tail towards low energies; E itself when sigma < 1e-10.
double RandomLandauEnergy(double E, double sigma);
// One value from the bell shape stretched over [a, b] (either order; [a, a + 0.1] when a = b).
double RandomBellInRange(double a, double b);
