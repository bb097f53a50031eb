// Hubert (method 0) and Ziegler (method 1) stopping powers against evaluated tables, at their branch
// points and limits, and for non-physical input.

#include "matter/stopping/hubert_ziegler.h"
#include "tests/support/stopping_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double ProtonMassU = 1.007276;

// Stopping of method 1 in one element, MeV per mg/cm2 (electronic part converted with 0.6022 / M2).
double Ziegler(int z1, double m1, int z2, double e, bool gas = false)
{
    const double m2 = ZieglerElementValue(z2, 4);
    return 0.6022 / m2 * ZieglerElectronicStopping(z1, e, z2, gas) +
           ZieglerNuclearStopping(z1, m1, z2, m2, e);
}

double Hubert(int z1, double m1, int z2, double e, bool gas = false)
{
    return HubertStopping(z1, m1, z2, ZieglerElementValue(z2, 4), e, gas);
}

struct TablePoint
{
    double e;     // MeV (PSTAR: proton kinetic energy) or MeV/u (MSTAR)
    double value; // MeV cm2/g
};

// Columns 1 and 4 (energy, total stopping) of a NIST PSTAR table, or columns 1 and 2 of an MSTAR table.
std::vector<TablePoint> ReadTable(const std::string &relative, int valueColumn)
{
    std::vector<TablePoint> points;
    for (const auto &[e, value] : ReadColumns(StoppingDataPath(relative), valueColumn))
        points.push_back({e, value});
    return points;
}

// Water as Bragg sum: mass fractions H 0.111894, O 0.888106.
template <class F> double Water(F f, int z1, double m1, double e)
{
    return 0.111894 * f(z1, m1, 1, e, false) + 0.888106 * f(z1, m1, 8, e, false);
}

} // namespace

// ---- Against evaluated tables ----------------------------------------------------------------------------

TEST(StoppingAgainstPstar, ProtonsInElements)
{
    // NIST PSTAR (ICRU 49) total stopping of protons, data/sources/stopping/nist_pstar/<element>.txt.
    // SRIM-95 coefficients and ICRU 49 are independent evaluations that differ by a few %: at these
    // energies method 1 stays within 5 % from 0.5 MeV to 1 GeV (largest: Au 20 MeV +4 %), except in
    // hydrogen gas from 10 to about 14 MeV, behind its change of fit (next test); method 0 (Hubert above
    // 2.5 MeV/u) within 3 % from 2.5 MeV to 1 GeV. Below 0.5 MeV both models differ more from ICRU 49.
    struct Case
    {
        const char *file;
        int z2;
        bool gas;
    };
    const Case cases[] = {{"Hydrogen", 1, true},   {"Graphite_density_17_gcm3", 6, false},
                          {"Aluminum", 13, false}, {"Copper", 29, false},
                          {"Silver", 47, false},   {"Gold", 79, false},
                          {"Lead", 82, false}};
    const double energies[] = {0.5, 1, 2, 2.5, 5, 10, 20, 50, 100, 200, 500, 1000};
    for (const Case &c : cases) {
        const auto table = ReadTable(std::string("nist_pstar/") + c.file + ".txt", 3);
        ASSERT_GT(table.size(), 100u) << c.file;
        int checked = 0;
        for (const TablePoint &p : table) {
            for (double e : energies) {
                if (std::fabs(p.e - e) > 1e-9) continue;
                const double ePerU = p.e / ProtonMassU;
                const double ref = p.value / 1000.0; // MeV per mg/cm2
                EXPECT_NEAR(Ziegler(1, ProtonMassU, c.z2, ePerU, c.gas), ref, 0.05 * ref)
                    << c.file << " " << e;
                if (e >= 2.5) {
                    const double tol = (e == 2.5 && c.gas ? 0.05 : 0.03) * ref;
                    EXPECT_NEAR(Hubert(1, ProtonMassU, c.z2, ePerU, c.gas), ref, tol) << c.file << " " << e;
                }
                ++checked;
            }
        }
        EXPECT_EQ(checked, 12) << c.file;
    }
}

// Protons in hydrogen gas across 10 MeV/u, where method 1 changes fit: below, the gas-phase fit of H2;
// above, the high-energy form of atomic hydrogen, which has no gas variant. The gas fit lies 9.7 % above
// the high-energy form there, so the stopping drops by that much at the join (in solid hydrogen the two
// forms meet). Against PSTAR (Hydrogen.txt): +1.9 % at 9 MeV and +1.6 % at 10 MeV (just below the join,
// 9.93 MeV/u), then 5.5 % low at 12.5 MeV, 4.2 % at 15, 3.3 % at 17.5 and 2.6 % at 20 MeV.
TEST(StoppingAgainstPstar, ProtonsInHydrogenGasDropAtTheTenMeVJoin)
{
    const double below = Ziegler(1, ProtonMassU, 1, 10.0 - 1e-9, true),
                 above = Ziegler(1, ProtonMassU, 1, 10.0, true);
    EXPECT_NEAR(below / above - 1.0, 0.097, 0.002);
    EXPECT_NEAR(Ziegler(1, ProtonMassU, 1, 10.0 - 1e-9, false) / Ziegler(1, ProtonMassU, 1, 10.0, false), 1.0,
                1e-3);

    const struct
    {
        double T;      // MeV
        double lo, hi; // band of Ziegler / PSTAR
    } points[] = {{9.0, 1.015, 1.023},  {9.5, 1.013, 1.021},  {10.0, 1.012, 1.020}, {12.5, 0.940, 0.949},
                  {15.0, 0.953, 0.962}, {17.5, 0.962, 0.971}, {20.0, 0.969, 0.978}};
    const auto table = ReadTable("nist_pstar/Hydrogen.txt", 3);
    int checked = 0;
    double previous = 0;
    for (const TablePoint &p : table) {
        for (const auto &c : points) {
            if (std::fabs(p.e - c.T) > 1e-9) continue;
            const double ratio = Ziegler(1, ProtonMassU, 1, p.e / ProtonMassU, true) / (p.value / 1000.0);
            EXPECT_GT(ratio, c.lo) << c.T;
            EXPECT_LT(ratio, c.hi) << c.T;
            if (c.T > 12.5) {
                EXPECT_GT(ratio, previous) << c.T; // the deficit shrinks above the join
            }
            previous = ratio;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 7);
}

TEST(StoppingAgainstPstar, HighEnergyProtonTermIsNeeded)
{
    // 1 GeV protons in graphite, PSTAR 1.946 MeV cm2/g. The A12/x term of the high-energy form carries
    // the approach to the ionisation minimum; without it the value would be 8 % low.
    const double e = 1000.0 / ProtonMassU;
    EXPECT_NEAR(Ziegler(1, ProtonMassU, 6, e), 1.946e-3, 0.02 * 1.946e-3);
}

TEST(StoppingAgainstMstar, HeliumAndCarbonInWater)
{
    // MSTAR 3.12 (Paul and Schinner) stopping in liquid water, data/sources/stopping/water_mstar_3_12/,
    // compared with the Bragg sum over H and O. Bounds per energy band (below 2.5, 2.5 to 10, above
    // 10 MeV/u) at the largest deviation seen, rounded up: both models are within 2 % above 10 MeV/u;
    // the Ziegler helium stopping runs up to 7 % high between 0.1 and 10 MeV/u, the carbon stopping up
    // to 11 % high near 1.25 MeV/u, the known spread of low-energy models (MSTAR quotes a few % itself).
    struct Case
    {
        const char *file;
        int z1;
        double m1;
        double zieglerTol[3], hubertTol[3];
    };
    // Hubert's helium above 10 MeV/u: 2.03 % high at 312.5 MeV/u, where the Bragg sum of gaseous H and O
    // lies above liquid water (NIST PSTAR water shows the same 2 %); bound 2.1 %.
    const Case cases[] = {{"Z02_A04_Helium.txt", 2, 4.0026, {0.07, 0.07, 0.02}, {0.07, 0.025, 0.021}},
                          {"Z06_A12_Carbon.txt", 6, 12.0, {0.11, 0.04, 0.01}, {0.11, 0.04, 0.015}}};
    for (const Case &c : cases) {
        const auto table = ReadTable(std::string("water_mstar_3_12/") + c.file, 1);
        ASSERT_GT(table.size(), 80u);
        for (const TablePoint &p : table) {
            const double ref = p.value / 1000.0;
            const int band = p.e < 2.5 ? 0 : (p.e < 10.0 ? 1 : 2);
            EXPECT_NEAR(Water(Ziegler, c.z1, c.m1, p.e), ref, c.zieglerTol[band] * ref)
                << c.file << " " << p.e;
            EXPECT_NEAR(Water(Hubert, c.z1, c.m1, p.e), ref, c.hubertTol[band] * ref) << c.file << " " << p.e;
        }
    }
}

// ---- Limits ----------------------------------------------------------------------------------------------

TEST(StoppingLimits, FullyStrippedScalingAtHighVelocity)
{
    // Far above the Bohr velocity every ion is fully stripped: S(Z1) / S(proton) -> Z1^2 at equal
    // velocity (Bethe). Light ions reach it by 100 MeV/u, uranium by about 1 GeV/u.
    const int targets[] = {6, 29, 79};
    for (int z2 : targets) {
        for (double e : {100.0, 1000.0}) {
            const double p = Ziegler(1, 1.0, z2, e);
            EXPECT_NEAR(Ziegler(6, 12.0, z2, e) / p, 36.0, 36.0 * 1e-3) << z2 << " " << e;
            EXPECT_NEAR(Ziegler(8, 16.0, z2, e) / p, 64.0, 64.0 * 1e-3) << z2 << " " << e;
            const double ph = Hubert(1, 1.0, z2, e);
            EXPECT_NEAR(Hubert(6, 12.0, z2, e) / ph, 36.0, 36.0 * 1e-3) << z2 << " " << e;
        }
        EXPECT_NEAR(Ziegler(92, 238.0, z2, 1000.0) / Ziegler(1, 1.0, z2, 1000.0), 8464.0, 8464.0 * 2e-3);
        EXPECT_NEAR(Hubert(92, 238.0, z2, 1000.0) / Hubert(1, 1.0, z2, 1000.0), 8464.0, 8464.0 * 0.012);
        EXPECT_NEAR(Hubert(92, 238.0, z2, 5000.0) / Hubert(1, 1.0, z2, 5000.0), 8464.0, 8464.0 * 1e-3);
    }
}

TEST(StoppingLimits, BetheLikeFallAboveTheMaximum)
{
    // Bethe: S beta^2 is proportional to L = ln(2 m c^2 beta^2 gamma^2 / I) - beta^2, so between 10 and
    // 500 MeV protons S beta^2 grows by L(500) / L(10). With the mean excitation energies of
    // Sternheimer et al. (1984), I = 78 (C), 322 (Cu), 790 eV (Au), by hand:
    //   10 MeV : gamma = 1.010658, beta^2 gamma^2 = 0.021429 -> L = 5.617 (C), 4.199 (Cu), 3.301 (Au)
    //   500 MeV: gamma = 1.532895, beta^2 gamma^2 = 1.349766 -> L = 9.206 (C), 7.788 (Cu), 6.891 (Au)
    // Shell corrections (not in this simple form) lower the 10 MeV stopping of heavy targets, by about
    // 8 % for gold, which raises its ratio by as much; hence the 10 % bound (C and Cu come within 4 %).
    // S itself must fall monotonically over the range.
    struct Case
    {
        int z2;
        double lRatio;
    };
    const Case cases[] = {{6, 9.206 / 5.617}, {29, 7.788 / 4.199}, {79, 6.891 / 3.301}};
    auto beta2 = [](double tMeV) {
        const double g = 1.0 + tMeV / 938.272;
        return 1.0 - 1.0 / (g * g);
    };
    for (const Case &c : cases) {
        for (auto f : {&Ziegler, &Hubert}) {
            double prev = f(1, ProtonMassU, c.z2, 10.0 / ProtonMassU, false);
            for (double t = 20.0; t <= 500.0; t *= 1.5) {
                const double s = f(1, ProtonMassU, c.z2, t / ProtonMassU, false);
                EXPECT_LT(s, prev) << c.z2 << " " << t;
                prev = s;
            }
            const double ratio = f(1, ProtonMassU, c.z2, 500.0 / ProtonMassU, false) * beta2(500.0) /
                                 (f(1, ProtonMassU, c.z2, 10.0 / ProtonMassU, false) * beta2(10.0));
            EXPECT_NEAR(ratio, c.lRatio, 0.10 * c.lRatio) << c.z2;
        }
    }
}

// ---- Branch points ---------------------------------------------------------------------------------------

TEST(ZieglerProton, BranchPoints)
{
    for (int z2 : {1, 6, 7, 29, 79, 92}) {
        // Below 10 keV/u: the value at 10 keV/u scaled by (E/10)^0.35 (Z2 <= 6) or ^0.45.
        const double s10 = ZieglerProtonStopping(10.0, z2);
        const double power = z2 > 6 ? 0.45 : 0.35;
        EXPECT_NEAR(ZieglerProtonStopping(2.5, z2), s10 * std::pow(0.25, power), 1e-12 * s10) << z2;
        EXPECT_NEAR(ZieglerProtonStopping(10.0 - 1e-9, z2), s10, 1e-9 * s10) << z2;
        // At 10 MeV/u the fit changes to the high-energy form; the two meet within 1 %.
        const double below = ZieglerProtonStopping(10000.0 - 1e-6, z2),
                     above = ZieglerProtonStopping(10000.0, z2);
        EXPECT_NEAR(above, below, 0.01 * below) << z2;
    }
    // High-energy form by hand, carbon at 20 MeV/u: x = ln(20000)/20000 = 4.951744e-4,
    // S = 2.26335e-2 + 9.31677e2 x - 5.31703e4 x^2 + 5.32503e-8 / x = 0.471046 (carbon A9..A12 of the
    // SRIM-95 data file).
    const double x = std::log(20000.0) / 20000.0;
    const double a9 = ZieglerElementValue(6, 17), a10 = ZieglerElementValue(6, 18);
    const double a11 = ZieglerElementValue(6, 19), a12 = ZieglerElementValue(6, 20);
    EXPECT_NEAR(ZieglerProtonStopping(20000.0, 6), a9 + a10 * x + a11 * x * x + a12 / x, 1e-12);
    EXPECT_NEAR(ZieglerProtonStopping(20000.0, 6), 0.471046, 2e-6);
}

TEST(ZieglerHelium, BranchPoints)
{
    // Below 1 keV/u: the value at 1 keV/u times sqrt(E).
    for (int z2 : {2, 13, 79}) {
        const double s1 = ZieglerHeliumStopping(1.0, z2, false, 0);
        EXPECT_NEAR(ZieglerHeliumStopping(0.25, z2, false, 0), 0.5 * s1, 1e-12 * s1);
        EXPECT_NEAR(ZieglerHeliumStopping(1.0 - 1e-9, z2, false, 0), s1, 1e-8 * s1);
    }
    // At 1 keV/u: h = (1 - exp(-0.2865)) (1 + (0.007 + 0.00005 Z2) exp(-7.6^2))^2 = 0.249113 (the
    // second factor is 1 + 1e-27), S = 4 h S_p(1 keV/u).
    EXPECT_NEAR(ZieglerHeliumStopping(1.0, 13, false, 0),
                4 * 0.24911292146890973 * ZieglerProtonStopping(1.0, 13), 1e-12);
}

TEST(ZieglerHeavyIon, LowVelocityExponent)
{
    // Far below the velocity-proportional regime S ~ E^p: 0.55 for lithium (here in silicon), 0.375 in
    // carbon, 0.375 for Z1 <= 17 in Si or Ge, 0.47 otherwise.
    struct Case
    {
        int z1, z2;
        double p;
    };
    const Case cases[] = {{3, 14, 0.55},  {10, 6, 0.375}, {10, 14, 0.375}, {17, 32, 0.375},
                          {18, 14, 0.47}, {10, 29, 0.47}, {54, 79, 0.47}};
    for (const Case &c : cases) {
        const double ratio = ZieglerHeavyIonStopping(c.z1, 2.0, c.z2, false, 0) /
                             ZieglerHeavyIonStopping(c.z1, 1.0, c.z2, false, 0);
        EXPECT_NEAR(ratio, std::pow(2.0, c.p), 1e-9) << c.z1 << " in " << c.z2;
    }
}

TEST(ZieglerHeavyIon, NoJumpsAboveFiveKeVPerU)
{
    // The slow and fast branches and the correction-factor interpolation join without jumps: on a 0.5 %
    // energy grid from 5 keV/u to 50 MeV/u no step exceeds 2 % (the smooth slope alone gives <= 0.5 %;
    // the branch joins give about 1 %). (Below 5 keV/u, for light ions in targets of high Fermi velocity
    // such as gold, the slow branch starts from an energy above the switch point and the published
    // model has a step of up to 12 % near 2 keV/u.)
    for (int z1 : {3, 6, 10, 18, 54, 92}) {
        for (int z2 : {6, 14, 29, 79}) {
            double prev = ZieglerHeavyIonStopping(z1, 5.0, z2, false, 0);
            for (double e = 5.0 * 1.005; e < 50000.0; e *= 1.005) {
                const double s = ZieglerHeavyIonStopping(z1, e, z2, false, 0);
                ASSERT_NEAR(s / prev, 1.0, 0.02) << z1 << " in " << z2 << " at " << e << " keV/u";
                prev = s;
            }
        }
    }
}

TEST(ZieglerHeavyIonCorrection, InterpolatesTheTargetRow)
{
    // Carbon: factors 1.0 1.03 0.94 0.88 0.89 0.9 0.95 1.04 1.01 0.97 1.01 1.0 1.0 1.0 at
    // 0 10 20 50 70 100 200 500 700 1000 2000 5000 7000 10000 keV/u.
    EXPECT_DOUBLE_EQ(ZieglerHeavyIonCorrection(10.0, 6), 1.03);
    EXPECT_NEAR(ZieglerHeavyIonCorrection(15.0, 6), 0.985, 1e-12); // halfway 1.03 -> 0.94
    EXPECT_NEAR(ZieglerHeavyIonCorrection(850.0, 6), 0.99, 1e-12); // halfway 1.01 -> 0.97
    EXPECT_NEAR(ZieglerHeavyIonCorrection(-5.0, 6), 1.0, 1e-12);
    EXPECT_NEAR(ZieglerHeavyIonCorrection(50000.0, 6), 1.0, 1e-12); // limited to 9999 keV/u
}

TEST(ZieglerNuclear, ReducedEnergyBranch)
{
    // Carbon ions (M1 = 12) in gold (M2 = 196.97): D = 208.97 (6^0.23 + 79^0.23) = 208.97 * 4.241826
    // = 886.41, eps = 32.53 * 196.97 * 12000 E / (474 D) = 183.0 E (E in MeV/u): eps = 30 at 0.163935.
    const double m1 = 12.0, m2 = ZieglerElementValue(79, 4);
    const double d = (m1 + m2) * (std::pow(6.0, 0.23) + std::pow(79.0, 0.23));
    const double e30 = 30.0 * 6 * 79 * d / (32.53 * m2 * 1000.0 * m1);
    const double scale = 8.462 * 6 * 79 * m1 / d * 0.6022 / m2;
    // Just below: s(30) = ln(1 + 1.1383*30) / (2 (30 + 0.01321*30^0.21226 + 0.19593*sqrt(30))) = 0.057228.
    EXPECT_NEAR(e30, 0.163935, 1e-6);
    EXPECT_NEAR(ZieglerNuclearStopping(6, m1, 79, m2, e30 * (1 - 1e-12)) / scale, 0.057228, 2e-6);
    // Just above: s = ln(30) / 60 = 0.056687; the two forms differ by 1 % at the switch.
    EXPECT_NEAR(ZieglerNuclearStopping(6, m1, 79, m2, e30 * (1 + 1e-12)) / scale, 0.0566866, 2e-6);
    // The nuclear part is a small fraction of the total at 1 MeV/u, the bulk near 1 keV/u.
    EXPECT_LT(ZieglerNuclearStopping(6, m1, 79, m2, 1.0), 0.01 * Ziegler(6, m1, 79, 1.0));
    EXPECT_GT(ZieglerNuclearStopping(92, 238, 79, m2, 0.001), 0.5 * Ziegler(92, 238, 79, 0.001));
}

TEST(ZieglerElectronic, DispatchAndGasRows)
{
    const double e = 0.05; // MeV/u
    // Gas flag on an element without gas-phase row: solid coefficients.
    for (int z1 : {1, 2, 8})
        EXPECT_EQ(ZieglerElectronicStopping(z1, e, 6, true), ZieglerElectronicStopping(z1, e, 6, false));
    // Protons in H2 gas use the published gas-phase row: different from the solid (condensed) value.
    EXPECT_EQ(ZieglerElectronicStopping(1, e, 1, true), ZieglerGasProtonStopping(1, 50.0, 1, 1));
    EXPECT_GT(
        std::fabs(ZieglerElectronicStopping(1, e, 1, true) / ZieglerElectronicStopping(1, e, 1, false) - 1),
        0.02);
    // Projectile classes pick their blocks: helium row 9.., heavy ions row 17..; above 10 MeV/u the
    // high-energy form of the element row is shared.
    EXPECT_EQ(ZieglerElectronicStopping(2, e, 18, true), ZieglerHeliumStopping(50.0, 18, true, 6));
    EXPECT_EQ(ZieglerElectronicStopping(8, e, 54, true), ZieglerHeavyIonStopping(8, 50.0, 54, true, 8));
    EXPECT_EQ(ZieglerGasProtonStopping(3, 20000.0, 7, 3), ZieglerProtonStopping(20000.0, 7));
    EXPECT_EQ(ZieglerElectronicStopping(1, e, 29, false), ZieglerProtonStopping(50.0, 29));
    EXPECT_EQ(ZieglerElectronicStopping(2, e, 29, false), ZieglerHeliumStopping(50.0, 29, false, 0));
    EXPECT_EQ(ZieglerElectronicStopping(7, e, 29, false), ZieglerHeavyIonStopping(7, 50.0, 29, false, 0));
}

TEST(Hubert, ModelSwitchAndHeliumCharge)
{
    const double m2 = ZieglerElementValue(29, 4);
    // At exactly 2.5 MeV/u the helium fit; just below the Ziegler model.
    EXPECT_EQ(HubertStopping(6, 12.0, 29, m2, 2.4999, false),
              0.6022 / m2 * ZieglerElectronicStopping(6, 2.4999, 29, false) +
                  ZieglerNuclearStopping(6, 12.0, 29, m2, 2.4999));
    // Helium: gamma = 1, so 0.25 * 1 * 4 * S_He = S_He.
    for (double e : {2.5, 10.0, 100.0, 400.0})
        EXPECT_DOUBLE_EQ(HubertStopping(2, 4.0, 29, m2, e, false), HubertHeliumStopping(e, 29, m2));
    // Helium fit by hand, copper at 10 MeV/u: x = ln(1/40) = -3.688879; row 29 = A0..A3 of the table;
    // S = exp(A0 + A1 x + A2 x^2 + A3 x^3) * 0.6022 / 63.546.
    const double *a = HubertHeliumTable[29];
    const double x = std::log(1.0 / 40.0);
    EXPECT_NEAR(HubertHeliumStopping(10.0, 29, m2),
                std::exp(a[0] + a[1] * x + a[2] * x * x + a[3] * x * x * x) * 0.6022 / m2, 1e-15);
    // The models meet at 2.5 MeV/u within a few % for light ions (protons, helium, carbon; here in Cu).
    for (int z1 : {1, 2, 6}) {
        const double m1 = HubertReferenceMassNumber(z1);
        const double lo = HubertStopping(z1, m1, 29, m2, 2.4999, false),
                     hi = HubertStopping(z1, m1, 29, m2, 2.5, false);
        EXPECT_NEAR(hi, lo, 0.04 * lo) << z1;
    }
}

TEST(Hubert, HighEnergyCorrectionAbove150MeV)
{
    // Copper is listed: factor = 0.000221771479 * 200 + 0.960942566 = 1.005296862 at 200 MeV/u.
    const double m2 = ZieglerElementValue(29, 4);
    const double *a = HubertHeliumTable[29];
    auto fit = [&](double e) {
        const double x = std::log(1.0 / (4.0 * e));
        return std::exp(a[0] + a[1] * x + a[2] * x * x + a[3] * x * x * x) * 0.6022 / m2;
    };
    EXPECT_NEAR(HubertHeliumStopping(200.0, 29, m2), fit(200.0) * 1.005296862, 1e-9 * fit(200.0));
    EXPECT_DOUBLE_EQ(HubertHeliumStopping(150.0, 29, m2), fit(150.0)); // only above 150
    // Cadmium (48) is not listed; it lies between silver (47) and tin (50) (pairs of
    // data/sources/stopping/hubert_ziegler/hubert_high_energy_pairs.dat): t = 1/3,
    // slope = 0.000220065345 + (0.000232013454 - 0.000220065345) / 3 = 0.000224048048,
    // intercept = 0.954342452 + (0.959196503 - 0.954342452) / 3 = 0.955960469.
    const double m48 = ZieglerElementValue(48, 4);
    const double *b = HubertHeliumTable[48];
    const double x = std::log(1.0 / 800.0);
    const double fit48 = std::exp(b[0] + b[1] * x + b[2] * x * x + b[3] * x * x * x) * 0.6022 / m48;
    EXPECT_NEAR(HubertHeliumStopping(200.0, 48, m48), fit48 * (0.000224048048 * 200 + 0.955960469),
                1e-9 * fit48);
    // Outside the listed range the nearest pair is used: hydrogen takes beryllium's, Z2 = 95 uranium's.
    const double x1 = std::log(1.0 / 1200.0);
    const double *h = HubertHeliumTable[1];
    EXPECT_NEAR(HubertHeliumStopping(300.0, 1, 1.008),
                std::exp(h[0] + h[1] * x1 + h[2] * x1 * x1 + h[3] * x1 * x1 * x1) * 0.6022 / 1.008 *
                    (0.000255371677 * 300 + 0.948742092),
                1e-12);
    EXPECT_DOUBLE_EQ(HubertHeliumStopping(300.0, 95, 238.0), HubertHeliumStopping(300.0, 92, 238.0));
    // Beyond the fit rows (Z2 > 100) the last fit row is used instead of an all-zero row.
    EXPECT_DOUBLE_EQ(HubertHeliumStopping(10.0, 102, 238.0), HubertHeliumStopping(10.0, 92, 238.0));
}

TEST(Hubert, HighEnergyCorrectionAgainstPstar)
{
    // Above 150 MeV/u a fully stripped 4He loses 4 times what a proton of the same velocity loses (Bethe;
    // the Barkas and Bloch terms are below 0.5 % there). NIST PSTAR (ICRU 49),
    // data/sources/stopping/nist_pstar/<element>.txt, at the proton energy E x 1.00727647 (proton mass in
    // u). The published pairs (Be, Cu, Au, U) bring the fit within 2 % of it; the derived pairs of the
    // other listed targets must do as well (largest deviation seen 2.0 %, Al at 1500 MeV/u; bound 2.5 %).
    // Without any correction the fit is about 1 % low at 200 MeV/u and
    // 15 % low at 1000 MeV/u.
    const struct
    {
        const char *file;
        int z2;
    } targets[] = {{"Beryllium", 4}, {"Aluminum", 13},  {"Silicon", 14}, {"Titanium", 22},
                   {"Iron", 26},      {"Copper", 29},    {"Germanium", 32}, {"Molybdenum", 42},
                   {"Silver", 47},    {"Tin", 50},       {"Gadolinium", 64}, {"Gold", 79},
                   {"Lead", 82},      {"Uranium", 92}};
    for (const auto &t : targets) {
        const auto table = ReadTable(std::string("nist_pstar/") + t.file + ".txt", 3);
        ASSERT_GT(table.size(), 100u) << t.file;
        auto pstar = [&](double tp) {
            for (size_t i = 1; i < table.size(); ++i) {
                if (table[i].e < tp) continue;
                const double f = std::log(tp / table[i - 1].e) / std::log(table[i].e / table[i - 1].e);
                return std::exp(std::log(table[i - 1].value) +
                                f * std::log(table[i].value / table[i - 1].value));
            }
            return 0.0;
        };
        const double m2 = ZieglerElementValue(t.z2, 4);
        for (double e : {200.0, 300.0, 500.0, 700.0, 1000.0, 1500.0}) {
            const double ref = 4.0 * pstar(e * 1.00727647) / 1000.0; // MeV per mg/cm2
            EXPECT_NEAR(HubertHeliumStopping(e, t.z2, m2), ref, 0.025 * ref) << t.file << " " << e;
        }
    }
}

// ---- Non-physical input ----------------------------------------------------------------------------------

TEST(StoppingInputs, NonPhysicalGiveZero)
{
    for (double e : {0.0, -1.0, std::nan("")}) {
        EXPECT_EQ(HubertStopping(6, 12, 29, 63.5, e, false), 0.0);
        EXPECT_EQ(HubertHeliumStopping(e, 29, 63.5), 0.0);
        EXPECT_EQ(ZieglerElectronicStopping(6, e, 29, false), 0.0);
        EXPECT_EQ(ZieglerProtonStopping(e * 1000, 29), 0.0);
        EXPECT_EQ(ZieglerGasProtonStopping(1, e * 1000, 1, 1), 0.0);
        EXPECT_EQ(ZieglerHeliumStopping(e * 1000, 29, false, 0), 0.0);
        EXPECT_EQ(ZieglerHeavyIonStopping(6, e * 1000, 29, false, 0), 0.0);
        EXPECT_EQ(ZieglerNuclearStopping(6, 12, 29, 63.5, e), 0.0);
    }
    for (int z : {0, -2}) {
        EXPECT_EQ(HubertStopping(z, 12, 29, 63.5, 10, false), 0.0);
        EXPECT_EQ(HubertStopping(6, 12, z, 63.5, 10, false), 0.0);
        EXPECT_EQ(HubertHeliumStopping(10, z, 63.5), 0.0);
        EXPECT_EQ(ZieglerElectronicStopping(z, 1, 29, false), 0.0);
        EXPECT_EQ(ZieglerElectronicStopping(6, 1, z, false), 0.0);
        EXPECT_EQ(ZieglerProtonStopping(100, z), 0.0);
        EXPECT_EQ(ZieglerHeavyIonStopping(z, 100, 29, false, 0), 0.0);
        EXPECT_EQ(ZieglerNuclearStopping(z, 12, 29, 63.5, 1), 0.0);
        EXPECT_EQ(ZieglerNuclearStopping(6, 12, z, 63.5, 1), 0.0);
    }
    EXPECT_EQ(HubertStopping(6, 12, 29, 0.0, 10, false), 0.0);   // no target mass
    EXPECT_EQ(ZieglerNuclearStopping(6, 0.0, 29, 63.5, 1), 0.0); // no ion mass
    // Targets and ions above the table end use its last rows and stay finite.
    EXPECT_TRUE(std::isfinite(Ziegler(140, 350, 120, 1.0)));
    EXPECT_GT(Ziegler(140, 350, 120, 1.0), 0.0);
}
