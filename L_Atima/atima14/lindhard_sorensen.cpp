// Table lookup of the Lindhard-Sorensen terms, linear in energy on
// LsEnergyGrid and linear in the projectile's mass between the reference mass
// and 1.05 times it.
#include <algorithm>
#include <cmath>

#include "L_Atima/atima14/atima_tables.h"
#include "L_Atima/atima14/lindhard_sorensen.h"

namespace {

// The row at T in cell k of the grid.
double InCell(const double *row, const AtimaGrid &g, unsigned k, double T)
{
    const unsigned n = g.count;
    if (k >= n - 1) return row[n - 1];
    const double x0 = g.values[k], x1 = g.values[k + 1];
    return row[k] + (row[k + 1] - row[k]) * (T - x0) / (x1 - x0);
}

double MassInterpolated(const AtimaProjectile &p, double T, const double (&ref)[108][200],
                        const double (&heavy)[108][200])
{
    // Projectiles above the last row take the last row.
    const int n = std::min(static_cast<int>(p.Z), 108);
    const double Aref = AtomicWeightTable[n];
    const double r = (p.A - Aref) / Aref;
    // Outside the grid both rows are 0; inside, both are read in the one cell of T.
    const AtimaGrid &g = LsEnergyGrid();
    double vr = 0.0, v5 = 0.0;
    if (!(T < g.values[0] || T > g.values[g.count - 1])) {
        const unsigned k = AtimaGridCell(g, T);
        vr = InCell(ref[n - 1], g, k, T);
        v5 = InCell(heavy[n - 1], g, k, T);
    }
    return vr + (r / 0.05) * (v5 - vr);
}

} // namespace

double AtimaLsCorrection(const AtimaProjectile &p)
{
    if (static_cast<int>(p.Z) < 1) return 0.0;
    return MassInterpolated(p, std::max(p.T, 1.0), LsCorrectionTables.correctionRef,
                            LsCorrectionTables.correctionHeavy);
}

double AtimaLsStragglingFactor(const AtimaProjectile &p)
{
    if (p.T < 1.0 || static_cast<int>(p.Z) < 1) return 1.0;
    return MassInterpolated(p, p.T, LsCorrectionTables.stragglingRef, LsCorrectionTables.stragglingHeavy);
}
