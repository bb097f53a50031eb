// GLOBAL charge-state code, evolution part: the rate equations of the number
// of bound electrons (0..28) integrated through a layer while the ion slows
// down along its own range-energy fit, the equilibrium fractions, mean charge,
// width and equilibrium thickness.
//
// Thicknesses in mg/cm2, energies in MeV/u, cross sections in barn.
#pragma once

#include "L_Atima/global/global_mean_charge.h"
#include "L_Atima/global/global_tables.h"

#include <cstdint>

// Return codes of GlobalRun / RunGlobal.
enum GlobalRunStatus {
    GlobalRunOk = 1,
    GlobalRunNoReportFile = -1,
    // -2..-7: the tables "fk0", "fl1", "fl2", "fm1", "fm2", "fm3" could not be re-read
    GlobalRunOutsideTables = -9, // projectile Z outside 1..120 or target Z outside 1..96 (6.6 "MY")
    GlobalRunNotConverged = -10, // negative fractions persisted down to the smallest step
    GlobalRunBadInput = -11,     // energy, thickness or step not finite / not positive where required
};

// Fractions of the result and the four trailing values.
struct GlobalResult
{
    double meanCharge = 0;
    double width = 0;
    double equilibriumThickness = 0; // mg/cm2
    double energy = 0; // MeV/u: the entrance energy (modes 1, 3) or the energy at the last depth
};

// Range-fit coefficients of a target band: a1..a10, k1, k2.
struct RangeFitCoefficients
{
    double a[11]; // a[1]..a[10]
    double k1, k2;
};
const RangeFitCoefficients &RangeFitFor(double Zt);
double RangeFitProjectileFactor(double Zp);
// Range in mg/cm2 (0 for E <= 1e-6, never negative).
double GlobalRange(double Ap, double Zp, double At, double Zt, double E);
// Energy in MeV/u of the range R (0 for R <= 1e-9).
double GlobalEnergyFromRange(double Ap, double Zp, double At, double Zt, double R);
// The inverse of the range fit for one projectile in one target, with the
// parts that depend on neither taken once: Energy(R) is
// GlobalEnergyFromRange(Ap, Zp, At, Zt, R).
class GlobalRangeFit
{
public:
    GlobalRangeFit(double Ap, double Zp, double At, double Zt);
    double Energy(double R) const;

private:
    double Ap, Zp;
    double scale = 0; // projectile factor times target factor
    double v = 0, root = 0, slope = 0;
};

// Fills GlobalState's rate matrix and ionisation values at E. status -1 for
// E <= 30 MeV/u, else IONICRO's status.
void GlobalRateMatrix(double Zp, double Zt, const ShellBindingRecord &b, double E, int nmax, bool gas,
                      int &status);

// Base step in mg/cm2 from r = (mass per atom in mg per 1e22 atoms) /
// (reference ionisation cross section in barn); a gas takes one fifth of a
// solid's step; refinement 0, 1, 2 scale it by 0.1, 1, 10.
double GlobalBaseStep(double r, bool gas, int refinement);
// Number of the last step, trunc(2.1 D / h0), counted in 64 bits (the count
// passes 2^32 for thick layers and small steps).
int64_t GlobalLastStepNumber(double D, double h0);

// Bounds of the integration (a restarted pass divides the step by 10).
constexpr int GlobalMaxStepRestarts = 8;
constexpr double GlobalMaxStepCount = 5e7;

// The integration. work: 32 doubles (fractions 0..27 in when incoming = 777,
// out; 28 mean charge, 29 width, 30 equilibrium thickness, 31 energy).
// reload: re-read the six tables from "charge_data" below tableFolder.
// mode: 0, 1, 4 layer of thickness D (1: E is the exit energy; 0, 4: E is the
// entrance energy), 2, 3 equilibrium (3: E is the exit energy).
int GlobalRun(double work[32], bool reload, const char *tableFolder, int refinement, double Ap, double Zp,
              double At, double Zt, double D, double E, int incoming, int mode);

// A step of the integration leaves out the rows of the rate equations that
// hold zeros and stay zeros through it (the same numbers); false steps every
// row, as tests do to compare the two.
void SetGlobalZeroRowsSkipped(bool on);

// fractions: 28 doubles (in when incoming = 777, out); result zeroed on entry.
// mode 1: fractions at the exit of thickness D; mode 3: equilibrium fractions.
// Returns GlobalRun's value (1 on success; nothing is copied back otherwise).
int RunGlobal(double *fractions, GlobalResult &result, int refinement, double Ap, double Zp, double At,
              double Zt, double D, double E, int incoming, int mode);

// Equilibrium fractions F(0..end) from the per-state cross sections (the caller
// zeroes the 30 entries); returns the mean charge, or -1 when Zp is outside
// 1..120 or E < 30.
double GlobalEquilibriumFractions(double Zp, double E, double Zt, double fractions[30]);
