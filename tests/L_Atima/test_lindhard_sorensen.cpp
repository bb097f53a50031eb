// Lindhard-Sorensen correction: the exact partial-wave routine against the
// published values of the ATIMA 1.4 tables, its high-energy limit, and the
// table lookup.
#include <gtest/gtest.h>

#include <cmath>

#include "L_Atima/atima14/atima_tables.h"
#include "L_Atima/atima14/lindhard_sorensen.h"
#include "atima_test_support.h"

namespace {

double GridEnergy(int i)
{
    return std::pow(10.0, i * 7.0 / 199.0);
}

// Published values of the tables (dL_LS and X_LS) at grid points 0, 57, 85,
// 114 and 199 (1 MeV/u ... 1e7 MeV/u), reference mass = standard atomic
// weight, or 1.05 times it.
struct LsPrinted
{
    int Z;
    bool heavy;
    bool straggling;
    double v[5];
};
const LsPrinted kPrinted[] = {
    {1, false, false, {-0.0286005, 0.00471481, 0.0100185, 0.0111844, -3.1933}},
    {6, false, false, {-0.623826, 0.0213305, 0.0608223, 0.0683676, -4.01926}},
    {92, false, false, {-3.2435, -0.504061, 1.09891, 1.29453, -5.01479}},
    {1, true, false, {-0.0286005, 0.00471479, 0.0100183, 0.0111752, -3.20956}},
    {92, true, false, {-3.2435, -0.504082, 1.0986, 1.29055, -5.03106}},
    {1, false, true, {0.999182, 0.908558, 0.622494, 0.50717, 0}},
    {92, false, true, {1.01365, 1.59146, 1.839, 1.58617, 0}},
    {92, true, true, {1.01365, 1.5914, 1.83856, 1.58165, 0}},
};
const int kColumns[5] = {0, 57, 85, 114, 199};

TEST(LindhardSorensen, ExactRoutineReproducesPublishedValues)
{
    for (const LsPrinted &c : kPrinted) {
        for (int j = 0; j < 5; ++j) {
            AtimaProjectile p =
                AtimaBareIon(AtomicWeightTable[c.Z] * (c.heavy ? 1.05 : 1.0), c.Z, GridEnergy(kColumns[j]));
            double x = 0;
            const double dL = AtimaLsExact(p, &x);
            const double got = c.straggling ? x : dL;
            // The published values carry six significant digits.
            EXPECT_NEAR(got, c.v[j], 6e-6 * std::max(1.0, std::fabs(c.v[j])) + 1e-8)
                << "Z=" << c.Z << (c.heavy ? " 1.05A" : "") << (c.straggling ? " X" : " dL") << " column "
                << kColumns[j];
        }
    }
}

TEST(LindhardSorensen, CompiledTablesHoldTheExactValues)
{
    for (const LsPrinted &c : kPrinted) {
        const double(*table)[200] =
            c.straggling ? (c.heavy ? LsCorrectionTables.stragglingHeavy : LsCorrectionTables.stragglingRef)
                         : (c.heavy ? LsCorrectionTables.correctionHeavy : LsCorrectionTables.correctionRef);
        for (int j = 0; j < 5; ++j)
            EXPECT_NEAR(table[c.Z - 1][kColumns[j]], c.v[j], 6e-6 * std::max(1.0, std::fabs(c.v[j])) + 1e-8);
    }
    // Every X row ends in zeros from a column between 162 and 189.
    for (int z = 1; z <= 108; ++z) {
        int first = 200;
        while (first > 0 && LsCorrectionTables.stragglingRef[z - 1][first - 1] == 0) --first;
        EXPECT_GE(first, 162) << z;
        EXPECT_LE(first, 189) << z;
    }
}

TEST(LindhardSorensen, HighEnergyLimit)
{
    // -ln(beta gamma R) - 0.2 + beta^2/2 with R = 1.18 A^(1/3) fm in units of
    // hbar/(m_e c) = 386.159 fm: R = 0.0030557 A^(1/3).
    for (int Z : {1, 6, 50, 92}) {
        const double A = AtomicWeightTable[Z];
        const double R = 1.18 * std::cbrt(A) / 386.15926;
        auto limit = [&](double T) {
            const double g = 1 + T / 931.4940954, b2 = 1 - 1 / (g * g);
            return -std::log(std::sqrt(b2) * g * R) - 0.2 + b2 / 2;
        };
        // Above gamma = 10/R the routine is the limit itself (1e7 MeV/u).
        EXPECT_NEAR(AtimaLsCorrectionExact(AtimaBareIon(A, Z, 1e7)), limit(1e7), 1e-5) << Z;
        // The partial-wave sum approaches it: just below the switch (gamma =
        // 9.9/R) it lies within 0.05 of the limit, so the switch is nearly
        // continuous; at gamma = 1/R it is still well away from it.
        const double Tnear = (9.9 / R - 1) * 931.4940954, Tfar = (1.0 / R - 1) * 931.4940954;
        const double gapNear = std::fabs(AtimaLsCorrectionExact(AtimaBareIon(A, Z, Tnear)) - limit(Tnear));
        const double gapFar = std::fabs(AtimaLsCorrectionExact(AtimaBareIon(A, Z, Tfar)) - limit(Tfar));
        EXPECT_LT(gapNear, 0.05) << Z;
        EXPECT_LT(gapNear, 0.5 * gapFar) << Z;
    }
}

TEST(LindhardSorensen, TableLookup)
{
    const AtimaGrid &g = LsEnergyGrid();
    ASSERT_EQ(g.count, 200u);
    EXPECT_DOUBLE_EQ(g.values[0], 1.0);
    EXPECT_NEAR(g.values[199], 1e7, 1e-3);
    const double A6 = AtomicWeightTable[6];
    // On a grid point the column's value; mass between the two tables linear.
    EXPECT_DOUBLE_EQ(AtimaLsCorrection(AtimaBareIon(A6, 6, g.values[57])),
                     LsCorrectionTables.correctionRef[5][57]);
    EXPECT_NEAR(AtimaLsCorrection(AtimaBareIon(A6 * 1.05, 6, g.values[57])),
                LsCorrectionTables.correctionHeavy[5][57], 1e-12);
    EXPECT_NEAR(AtimaLsStragglingFactor(AtimaBareIon(A6 * 1.05, 6, g.values[57])),
                LsCorrectionTables.stragglingHeavy[5][57], 1e-12);
    // A lighter projectile extrapolates linearly below the reference mass.
    const double vr = LsCorrectionTables.correctionRef[91][170],
                 v5 = LsCorrectionTables.correctionHeavy[91][170];
    EXPECT_NEAR(AtimaLsCorrection(AtimaBareIon(AtomicWeightTable[92] * 0.95, 92, g.values[170])),
                vr - (v5 - vr), 1e-9);
    // Between grid points: linear in T.
    const double Tm = 0.5 * (g.values[100] + g.values[101]);
    EXPECT_NEAR(AtimaLsCorrection(AtimaBareIon(A6, 6, Tm)),
                0.5 * (LsCorrectionTables.correctionRef[5][100] + LsCorrectionTables.correctionRef[5][101]),
                1e-12);
    // Below 1 MeV/u: the 1 MeV/u correction, X = 1. Above 1e7: both 0.
    EXPECT_DOUBLE_EQ(AtimaLsCorrection(AtimaBareIon(A6, 6, 0.5)), LsCorrectionTables.correctionRef[5][0]);
    EXPECT_EQ(AtimaLsStragglingFactor(AtimaBareIon(A6, 6, 0.5)), 1.0);
    EXPECT_EQ(AtimaLsCorrection(AtimaBareIon(A6, 6, 2e7)), 0.0);
    EXPECT_EQ(AtimaLsStragglingFactor(AtimaBareIon(A6, 6, 2e7)), 0.0);
    // Beyond the last row the Z = 108 row is used.
    EXPECT_DOUBLE_EQ(AtimaLsCorrection(AtimaBareIon(AtomicWeightTable[108], 110, 500)),
                     AtimaLsCorrection(AtimaBareIon(AtomicWeightTable[108], 108, 500)));
}

TEST(LindhardSorensen, ComplexLogGammaAndHypergeometric)
{
    using cd = std::complex<double>;
    // ln Gamma(1/2) = ln sqrt(pi); ln Gamma(1+i) = -0.6509231993 - 0.3016403205 i
    // (Abramowitz-Stegun table 6.7); ln Gamma(-1/2) = ln(2 sqrt(pi)) + i pi.
    EXPECT_NEAR(AtimaComplexLogGamma(cd(0.5, 0)).real(), 0.5 * std::log(AtimaPi), 1e-10);
    const cd l1 = AtimaComplexLogGamma(cd(1, 1));
    EXPECT_NEAR(l1.real(), -0.6509231993, 1e-9);
    EXPECT_NEAR(l1.imag(), -0.3016403205, 1e-9);
    const cd lm = AtimaComplexLogGamma(cd(-0.5, 0));
    EXPECT_NEAR(lm.real(), std::log(2 * std::sqrt(AtimaPi)), 1e-9);
    EXPECT_NEAR(std::cos(lm.imag()), -1.0, 1e-12); // Gamma(-1/2) < 0
    // 1F1(a; a; z) = e^z; 1F1(1; 2; z) = (e^z - 1)/z.
    const cd z(0.3, 0.7);
    EXPECT_LT(std::abs(AtimaHypergeometric1F1(cd(2.5, 1), cd(2.5, 1), z) - std::exp(z)), 1e-6);
    EXPECT_LT(std::abs(AtimaHypergeometric1F1(1.0, 2.0, z) - (std::exp(z) - 1.0) / z), 1e-6);
}

} // namespace
