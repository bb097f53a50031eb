// The discrete part of the hydrogenic spectrum below the ionisation threshold,
// used for the L and M universal functions at binding ratios theta < 1.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "L_Atima/global/global_tables.h"
#include "data/generator_global/hydrogenic_pwba.h"

// For 1s the bound-bound form factors of the levels n' = 2..6, placed at
// E = -1/n'^2 with the level density n'^3/2, must equal Bethe's closed form
// continued below the continuum (two independent derivations: partial-wave
// radial integrals against the analytic continuation of the closed form).
TEST(GlobalTablesDiscrete, BoundBoundSumsMeetBetheContinuationFor1s)
{
    hydrogenic_pwba::DiscreteFormFactor d(1, 0, 6, 60.0, 0.01);
    for (double q : {0.05, 0.5, 1.0, 3.0}) {
        const std::vector<double> s = d.SumsAt(q);
        for (int np = 2; np <= 6; ++np) {
            const double g = s[np - 2] * np * np * np / 2.0;
            EXPECT_NEAR(g / hydrogenic_pwba::BetheG1sOfE(-1.0 / (np * np), q), 1.0, 1e-5) << q << " " << np;
        }
    }
    // the partial waves: spherical Bessel functions on both sides of x = L
    EXPECT_NEAR(hydrogenic_pwba::DiscreteFormFactor::SphericalBessel(2, 0.5), 0.016371106607993013, 1e-14);
    EXPECT_NEAR(hydrogenic_pwba::DiscreteFormFactor::SphericalBessel(5, 10.0), -0.05553451162145218, 1e-12);
    // the 3j symbol
    // (1 1 2; 0 0 0)^2 = 2/15
    EXPECT_NEAR(std::pow(hydrogenic_pwba::ThreeJZero(1, 1, 2), 2), 2.0 / 15, 1e-14);
}

// The M-shell rows at the lowest velocity (eta 0.04, theta 0.6 .. 0.3, all
// below the continuum) against the published values quoted with the GLOBAL
// code: within 2 %.
TEST(GlobalTablesDiscrete, MShellRowsAtLowestVelocity)
{
    struct Row
    {
        const char *key;
        double ref[4];
    };
    const Row rows[] = {{"fm1", {26.25, 21.69, 17.23, 13.18}},
                        {"fm2", {76.63, 67.37, 58.18, 49.39}},
                        {"fm3", {116.5, 110, 103.3, 96.54}}};
    for (const auto &r : rows) {
        for (const auto &t : IonisationTables) {
            if (std::strcmp(t.key, r.key) != 0) continue;
            for (int j = 0; j < 4; ++j) EXPECT_NEAR(t.rows[0][j] / r.ref[j], 1.0, 0.02) << r.key << " " << j;
        }
    }
}
