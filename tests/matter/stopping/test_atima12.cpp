// The ATIMA 1.2 stopping module: tables, continuity of the blended stopping and its corrections.
#include "matter/stopping/atima12.h"

#include <gtest/gtest.h>

#include <cmath>

// Rows of the model's tables (the published values of the model).
TEST(Atima12, TableRows)
{
    struct Row
    {
        int z;
        double density, vf, screening, i;
    } rows[] = {{1, 4.271, 1.0309, 1.0, 19.2},     {6, 11.364, 1.0, 1.03, 78.0},
                {14, 4.977, 0.97411, 0.88, 173.0}, {29, 8.483, 1.0661, 0.9, 322.0},
                {79, 5.904, 1.2879, 1.14, 790.0},  {92, 4.818, 1.0257, 1.16, 890.0}};
    for (const Row &r : rows) {
        const Atima12TargetRow &t = Atima12TargetData(r.z);
        EXPECT_DOUBLE_EQ(t.atomicDensity, r.density) << r.z;
        EXPECT_DOUBLE_EQ(t.fermiVelocity, r.vf) << r.z;
        EXPECT_DOUBLE_EQ(t.screening, r.screening) << r.z;
        EXPECT_DOUBLE_EQ(t.meanIonisation, r.i) << r.z;
    }
    // Above 100 (and row 100 itself) repeats uranium.
    EXPECT_DOUBLE_EQ(Atima12TargetData(150).meanIonisation, 890.0);
    EXPECT_DOUBLE_EQ(Atima12TargetData(100).fermiVelocity, 1.0257);
    const double hydrogen[8] = {0.0091827, 0.0053496, 0.69741, 0.48493, 316.07, 1.0143, 9329.3, 0.053989};
    const double carbonP[8] = {3.2579, 0.0049148, 2.7156, 0.36473, 2092.2, 1.0291, 2643.6, 0.018237};
    const double uraniumP[8] = {2.7589, 0.0039806, 3.2092, 0.66122, 2505.4, 0.82863, 2065.1, 0.022816};
    for (int k = 0; k < 8; ++k) {
        EXPECT_DOUBLE_EQ(Atima12ProtonCoefficients(1)[k], hydrogen[k]);
        EXPECT_DOUBLE_EQ(Atima12ProtonCoefficients(6)[k], carbonP[k]);
        EXPECT_DOUBLE_EQ(Atima12ProtonCoefficients(92)[k], uraniumP[k]);
    }
    // Density effect of hydrogen gas and carbon: x0, x1, a, C, m, delta0.
    const double hydrogenD[6] = {1.8639, 3.2718, 0.14092, 9.5835, 5.7273, 0};
    const double carbon[6] = {-0.0178, 2.3415, 0.26142, 2.868, 2.8697, 0.12};
    for (int k = 0; k < 6; ++k) {
        EXPECT_DOUBLE_EQ(Atima12DensityParameters(1)[k], hydrogenD[k]);
        EXPECT_DOUBLE_EQ(Atima12DensityParameters(6)[k], carbon[k]);
    }
    // Every listed radiation length (mg/cm2) is used as listed.
    const double radiation[][2] = {{1, 61280},  {2, 94000},  {3, 82760},  {4, 65190},  {6, 42700},
                                   {7, 37990},  {8, 34240},  {10, 28940}, {13, 24010}, {14, 21820},
                                   {18, 19550}, {26, 13840}, {29, 12860}, {50, 8820},  {54, 8480},
                                   {74, 6760},  {82, 6370},  {92, 6000}};
    for (const auto &r : radiation)
        EXPECT_DOUBLE_EQ(Atima12RadiationLength(int(r[0]), 2 * r[0]), r[1]) << r[0];
}

TEST(Atima12, StoppingIsContinuousAtTheBlendEdges)
{
    double i = 0;
    for (int z1 : {1, 2, 18, 92}) {
        const double m1 = z1 == 1 ? 1.007 : 2.5 * z1;
        for (double edge : {10.0, 30.0}) {
            const double below = Atima12Stopping(z1, 6, m1, 12.011, i, edge * (1 - 1e-9), true);
            const double above = Atima12Stopping(z1, 6, m1, 12.011, i, edge * (1 + 1e-9), true);
            EXPECT_NEAR(above / below, 1.0, 1e-6) << z1 << " at " << edge;
        }
    }
    EXPECT_DOUBLE_EQ(i, 78.0);
}

// Without the Lindhard-Sorensen flag only the additive term inside the bracket differs.
TEST(Atima12, LindhardSorensenTermIsAdditive)
{
    const double m1 = 238.05, m2 = 196.97, e = 1000.0, t = 1000 * e * m1;
    const double with = Atima12HighEnergyStopping(92, 79, m1, m2, t, 790, true);
    const double without = Atima12HighEnergyStopping(92, 79, m1, m2, t, 790, false);
    const double gamma = t / (1000 * m1) / 931.49432 + 1, beta2 = 1 - 1 / (gamma * gamma);
    const double z = 92 * (1 - std::exp(-130 * std::sqrt(beta2) / std::pow(92.0, 2.0 / 3.0)));
    const double k = 0.30707493275505693 * z * z * 79 / (beta2 * m2) / 1000;
    EXPECT_NEAR((with - without) / k, Atima12LindhardSorensen(92, m1, std::sqrt(beta2)), 1e-12);
    EXPECT_NE(with, without);
    EXPECT_EQ(Atima12LindhardSorensen(92, m1, 0.005), 0.0);
    EXPECT_EQ(Atima12LindhardSorensen(121, 300, 0.5), 0.0);
}

// Bethe-Bloch by hand for 1000 MeV/u 12C in Al (no shell, Barkas or Lindhard-Sorensen effects of
// note): gamma = 2.07355, beta^2 = 0.767427; K = 0.307075 x 36 x 13 / (0.767427 x 26.98) = 6.9416 MeV
// cm2/g; L = ln(1021998 x 0.767427 / 166) + 2 ln(gamma) - beta^2 = 8.4656 + 1.4586 - 0.7674 = 9.157, minus
// half the density effect (delta = 4.6052 x 0.2430 - 4.2395 + ... ~ 0.34 at X = log10(beta gamma) = 0.2554)
// gives about 63.0 MeV cm2/g = 0.0630 MeV per mg/cm2.
TEST(Atima12, BetheByHand)
{
    double i = 0;
    const double s = Atima12Stopping(6, 13, 12.0, 26.98, i, 1000.0, false);
    EXPECT_NEAR(s / 0.0630, 1.0, 0.01);
    EXPECT_DOUBLE_EQ(i, 166.0);
}

TEST(Atima12, StragglingAndRadiationLength)
{
    EXPECT_EQ(Atima12StragglingRate(92, 238, 6, 12, 1e-5), 0.0);
    EXPECT_GT(Atima12StragglingRate(92, 238, 6, 12, 1.0), 0.0);
    // Bohr: 4 pi e^4 z^2 Z2 N_A / M2 = 0.15694 x 36 x 6 / 12.011 MeV^2 per g/cm2 for fully stripped 12C
    // in carbon, times gamma^2 X plus the close-collision term; at 100 MeV/u within 15 % of gamma^2 Bohr.
    const double gamma = 100 / 931.49432 + 1;
    const double bohr = 0.15694e-3 * 36 * 6 / 12.011;
    EXPECT_NEAR(Atima12StragglingRate(6, 12, 6, 12.011, 100) / (gamma * gamma * bohr), 1.0, 0.15);
    EXPECT_DOUBLE_EQ(Atima12RadiationLength(6, 12.011), 42700);
    EXPECT_DOUBLE_EQ(Atima12RadiationLength(82, 207.2), 6370);
    // Gold by the formula: PDG gives 6.46 g/cm2.
    EXPECT_NEAR(Atima12RadiationLength(79, 196.97) / 6460, 1.0, 0.01);
}
