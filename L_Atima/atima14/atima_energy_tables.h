// Energy tables of the energy-loss library: range, range variance and angular
// variance integrated over a 500-point logarithmic grid (0.001 to 1e7 MeV/u),
// their natural cubic splines, and the results for one layer or a stack of
// layers. Ranges and thicknesses in g/cm2, energies in MeV/u, stopping powers
// in MeV/(g/cm2), angles in rad, times in ns.
#pragma once

#include <utility>
#include <vector>

#include "L_Atima/atima14/atima_material.h"
#include "L_Atima/atima14/atima_records.h"

// The library's energy grid: 10^(i*10/499 - 3) MeV/u, i = 0..499.
const AtimaGrid &AtimaEnergyGrid();

// Natural cubic spline through tabulated y over a logarithmic grid; both ends
// extrapolate linearly. The y values are not owned.
struct AtimaSpline
{
    const AtimaGrid *grid = nullptr;
    const double *y = nullptr;
    const double *x = nullptr;
    std::vector<double> a, b, c; // cubic, quadratic, linear coefficient per cell
    double bL = 0, cL = 0;       // left extrapolation

    void Build(const AtimaGrid &g, const double *yValues);
    double Value(double xv) const;
    double Derivative(double xv) const;
};

struct AtimaLayerResult
{
    double Ein = 0;      // MeV/u
    double Eout = 0;     // MeV/u, 0 when the ion stops
    double Eloss = 0;    // MeV for the whole ion
    double range = 0;    // g/cm2 at Ein
    double dEdx_in = 0;  // MeV/(g/cm2)
    double dEdx_out = 0; // MeV/(g/cm2)
    double sigma_E = 0;  // MeV/u at the exit
    double sigma_a = 0;  // rad over the layer
    double sigma_r = 0;  // g/cm2 at Ein
    double tof = 0;      // ns
};

struct AtimaMultiLayerResult
{
    std::vector<AtimaLayerResult> layers;
    AtimaLayerResult total;
};

// --- Questions answered from the cached tables of (projectile, material,
// settings); the tables are built on first use. ---
double AtimaRange(const AtimaProjectile &p, const AtimaMaterial &m, double T,
                  const AtimaConfig &cfg = AtimaDefaultConfig);
// Stopping power from the range table, A/R'(T).
double AtimaStoppingFromRange(const AtimaProjectile &p, const AtimaMaterial &m, double T,
                              const AtimaConfig &cfg = AtimaDefaultConfig);
std::vector<double> AtimaStoppingFromRange(const AtimaProjectile &p, const AtimaMaterial &m,
                                           const std::vector<double> &T,
                                           const AtimaConfig &cfg = AtimaDefaultConfig);
double AtimaRangeStraggling(const AtimaProjectile &p, const AtimaMaterial &m, double T,
                            const AtimaConfig &cfg = AtimaDefaultConfig);
double AtimaRangeVariance(const AtimaProjectile &p, const AtimaMaterial &m, double T,
                          const AtimaConfig &cfg = AtimaDefaultConfig);
double AtimaRangeVarianceSlope(const AtimaProjectile &p, const AtimaMaterial &m, double T,
                               const AtimaConfig &cfg = AtimaDefaultConfig);
double AtimaAngularVarianceSlope(const AtimaProjectile &p, const AtimaMaterial &m, double T,
                                 const AtimaConfig &cfg = AtimaDefaultConfig);
// Angular straggling accumulated while slowing from T1 to T2, rad.
double AtimaAngularStraggling(const AtimaProjectile &p, const AtimaMaterial &m, double T1, double T2,
                              const AtimaConfig &cfg = AtimaDefaultConfig);
// Energy straggling at T2 after slowing from T1, MeV/u.
double AtimaEnergyStraggling(const AtimaProjectile &p, const AtimaMaterial &m, double T1, double T2,
                             const AtimaConfig &cfg = AtimaDefaultConfig);
// Energy after the material's thickness; 0 when the ion stops, -1 when the
// iteration fails ("too many iterations finding Eout" on standard output).
double AtimaEnergyAfter(const AtimaProjectile &p, const AtimaMaterial &m, double T,
                        const AtimaConfig &cfg = AtimaDefaultConfig);
std::vector<double> AtimaEnergiesAfter(const AtimaProjectile &p, const AtimaMaterial &m,
                                       const std::vector<double> &T,
                                       const AtimaConfig &cfg = AtimaDefaultConfig);
// Result for one layer entered at p.T.
AtimaLayerResult AtimaCalculateLayer(const AtimaProjectile &p, const AtimaMaterial &m,
                                     const AtimaConfig &cfg = AtimaDefaultConfig);
// Results for a stack of layers entered at p.T.
AtimaMultiLayerResult AtimaCalculateLayers(const AtimaProjectile &p, const AtimaLayers &layers,
                                           const AtimaConfig &cfg = AtimaDefaultConfig);
// Energy and momentum magnification of the material at T: (1, 1) for a
// material without density or thickness, (0, 0) when the ion stops.
std::pair<double, double> AtimaMagnification(const AtimaProjectile &p, const AtimaMaterial &m, double T,
                                             const AtimaConfig &cfg = AtimaDefaultConfig);

// --- Without the cache, default settings. ---
// Time of flight from energy x up to p.T through the material, ns.
double AtimaTimeOfFlight(const AtimaProjectile &p, const AtimaMaterial &m, double x);
// Cumulative tables on AtimaEnergyGrid (500 values, 0 at the first point).
std::vector<double> AtimaRangeTable(const AtimaProjectile &p, const AtimaMaterial &m);
std::vector<double> AtimaRangeVarianceTable(const AtimaProjectile &p, const AtimaMaterial &m);
std::vector<double> AtimaAngularVarianceTable(const AtimaProjectile &p, const AtimaMaterial &m);
std::vector<double> AtimaTimeOfFlightTable(const AtimaProjectile &p, const AtimaMaterial &m);

// --- Convenience and flat entries (projectile Q = Z). ---
// Layer result with the default settings for a one-element target.
AtimaLayerResult AtimaCalculateLayer(double A, double Z, double T, double targetA, int targetZ,
                                     double density, double thickness);
// Flat layer result: target Z above 200 selects data-base material Z (whose
// density and thickness are replaced by the arguments), otherwise a
// one-element target. Uses the default settings with the effective-charge
// model and output switches of this entry (both 0: the projectile's charge,
// time of flight computed); the default settings record itself is left
// unchanged.
AtimaLayerResult AtimaFlatLayerResult(double Ap, double Zp, double T, double At, int Zt, double thickness,
                                      double density);
// Flat straggling between two energies (default settings): target Z above 200
// selects a data-base material, otherwise a one-element target.
double AtimaFlatAngularStraggling(double Ap, double Zp, double T1, double T2, double At, int Zt);
double AtimaFlatEnergyStraggling(double Ap, double Zp, double T1, double T2, double At, int Zt);
