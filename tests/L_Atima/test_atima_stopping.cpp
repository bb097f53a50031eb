// Stopping and straggling physics of the energy-loss library against
// published stopping tables, limits and hand calculations.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "L_Atima/atima14/atima_stopping.h"
#include "L_Atima/atima14/atima_tables.h"
#include "L_Atima/atima14/lindhard_sorensen.h"
#include "L_Atima/global/global_mean_charge.h"
#include "atima_test_support.h"

namespace {

double Rel(double a, double b)
{
    return std::fabs(a / b - 1.0);
}

// The proton mass in u (CODATA 2014); the library takes energies in MeV/u.
constexpr double ProtonMassU = 1.00727647;

// ---------------------------------------------------------------------------
// Protons against NIST PSTAR (ICRU 49), total stopping, MeV cm2/g. Files in
// data/sources/stopping/nist_pstar/ (README_atima14.md there).
struct PstarCase
{
    const char *file;
    std::vector<AtimaElementSpec> elements;
    double I;        // material I (eV); 0 = tabulated element values
    double tolLow;   // 10 MeV up to `highFrom`
    double highFrom; // MeV
    double tolHigh;  // from `highFrom` to 1000 MeV
};

TEST(AtimaStopping, ProtonsAgreeWithPstar)
{
    const std::vector<PstarCase> cases = {
        // Below 30 MeV the model uses the 1985 proton fits (blended into the
        // Bethe formula from 10 to 30 MeV); at 10 MeV the fits of H and C lie
        // 2.7 % and 2.6 % above PSTAR, the Bragg sum of the gas-phase H and O
        // fits 3.4 % above liquid water.
        {"Hydrogen.txt", {{0, 1, 1}}, 0, 0.028, 30, 0.01},
        {"Carbon_Amorphous_density20gcm3.txt", {{0, 6, 1}}, 0, 0.028, 30, 0.01},
        {"Aluminum.txt", {{0, 13, 1}}, 0, 0.02, 30, 0.01},
        {"Copper.txt", {{0, 29, 1}}, 0, 0.02, 30, 0.01},
        {"Silver.txt", {{0, 47, 1}}, 0, 0.02, 30, 0.01},
        // Gold and lead: the model's shell correction (the expansion in
        // 1/(beta gamma)^2 of the Bethe part) is too large for heavy targets at
        // low velocity; the deficit peaks where the Bethe part takes over alone
        // (30 MeV: Au -1.9 %, Pb -3.4 %) and falls below 1 % from about 90 MeV.
        {"Gold.txt", {{0, 79, 1}}, 0, 0.021, 90, 0.01},
        {"Lead.txt", {{0, 82, 1}}, 0, 0.036, 90, 0.01},
        // PSTAR water uses I = 75 eV; so does the material here.
        {"Water_Liquid.txt", {{0, 1, 2}, {0, 8, 1}}, 75, 0.036, 30, 0.01},
    };
    for (const PstarCase &c : cases) {
        const AtimaMaterial m = AtimaMaterialFromList(c.elements, 1.0, c.I);
        const auto rows = ReadColumns(StoppingDataPath(std::string("nist_pstar/") + c.file), 3);
        ASSERT_GT(rows.size(), 100u) << c.file;
        int checked = 0;
        for (const auto &[T, total] : rows) {
            if (T < 10.0 - 1e-9 || T > 1000.0 + 1e-9) continue;
            AtimaProjectile p = AtimaBareIon(ProtonMassU, 1);
            const double S = AtimaStoppingPower(p, T / ProtonMassU, m); // PSTAR's T is in MeV
            const double tol = T >= c.highFrom - 1e-9 ? c.tolHigh : c.tolLow;
            EXPECT_LT(Rel(S, total), tol) << c.file << " at " << T << " MeV: " << S << " vs " << total;
            ++checked;
        }
        EXPECT_GT(checked, 30) << c.file;
    }
}

TEST(AtimaStopping, ProtonsInWaterWithElementExcitationEnergies)
{
    // Method 4 sums the elements with their own I (Bragg additivity: H 19.2 eV,
    // O 95 eV give an effective I of about 69 eV for water instead of 75 eV),
    // which raises the Bethe stopping by ln(75/69) over the stopping number
    // (about 8 at 100 MeV): 1.0 to 1.3 % above PSTAR from 30 to 1000 MeV.
    const AtimaMaterial m = Water(0);
    for (const auto &[T, total] : ReadColumns(StoppingDataPath("nist_pstar/Water_Liquid.txt"), 3)) {
        if (T < 30.0 - 1e-9 || T > 1000.0 + 1e-9) continue;
        AtimaProjectile p = AtimaBareIon(ProtonMassU, 1);
        const double S = AtimaStoppingPower(p, T / ProtonMassU, m);
        EXPECT_GT(S / total, 1.009) << T;
        EXPECT_LT(S / total, 1.014) << T;
    }
}

// 12C and 16O in liquid water against MSTAR 3.12 (I = 75 eV), 10 to 1000 MeV/u.
TEST(AtimaStopping, LightIonsInWaterAgreeWithMstar)
{
    struct IonCase
    {
        const char *file;
        double A, Z;
    };
    for (const IonCase &c : {IonCase{"Z06_A12_Carbon.txt", 12, 6}, IonCase{"Z08_A16_Oxygen.txt", 16, 8}}) {
        for (double I : {75.0, 0.0}) {
            const AtimaMaterial m = Water(I);
            int checked = 0;
            for (const auto &[T, S0] :
                 ReadColumns(StoppingDataPath(std::string("water_mstar_3_12/") + c.file), 1)) {
                if (T < 10.0 - 1e-9 || T > 1000.0 + 1e-9) continue;
                AtimaProjectile p = AtimaBareIon(c.A, c.Z);
                EXPECT_LT(Rel(AtimaStoppingPower(p, T, m), S0), 0.03) << c.file << " I=" << I << " T=" << T;
                ++checked;
            }
            EXPECT_GT(checked, 20);
        }
    }
}

// ---------------------------------------------------------------------------
// Branches and edge cases

TEST(AtimaStopping, ElectronicBranchesMeetAtTenAndThirtyMeVPerU)
{
    for (const auto &[massU, charge, Zt] : std::vector<std::tuple<double, double, int>>{
             {ProtonMassU, 1, 6}, {4, 2, 13}, {12, 6, 29}, {40, 18, 79}, {238, 92, 6}}) {
        const double A = massU, Z = charge; // plain copies: lambdas below capture them
        const AtimaMaterial m = AtimaOneElementMaterial(0, Zt, 0, 0);
        AtimaProjectile p = AtimaBareIon(A, Z);
        const AtimaConfig &cfg = AtimaDefaultConfig;
        auto se = [&](double T) {
            AtimaProjectile q = p;
            return AtimaStoppingPower(q, T, m) - AtimaNuclearStopping(AtimaBareIon(A, Z, T), m);
        };
        auto low = [&](double T) { return AtimaLowEnergyStopping(AtimaBareIon(A, Z, T), m); };
        auto bethe = [&](double T) { return AtimaBetheStopping(AtimaBareIon(A, Z, T), m, cfg); };
        // T = 10: pure low-energy form; T = 30: pure Bethe; T = 20: their mean.
        EXPECT_DOUBLE_EQ(se(10.0), low(10.0));
        EXPECT_DOUBLE_EQ(se(30.0), bethe(30.0));
        EXPECT_NEAR(se(20.0), 0.5 * (low(20.0) + bethe(20.0)), 1e-12 * se(20.0));
        // The blend is continuous: the total changes smoothly across both joins.
        for (double T : {10.0, 30.0}) {
            const double below = se(T * (1 - 1e-7)), above = se(T * (1 + 1e-7));
            EXPECT_LT(Rel(below, above), 1e-5) << "Z=" << Z << " Zt=" << Zt << " T=" << T;
        }
    }
}

TEST(AtimaStopping, StoppingPowerZeroForNonPositiveEnergyAndSetsT)
{
    const AtimaMaterial m = AtimaOneElementMaterial(0, 6, 0, 0);
    AtimaProjectile p = AtimaBareIon(12, 6, 5);
    EXPECT_EQ(AtimaStoppingPower(p, 0.0, m), 0.0);
    EXPECT_EQ(AtimaStoppingPower(p, -1.0, m), 0.0);
    EXPECT_EQ(p.T, 5.0);
    AtimaStoppingPower(p, 100.0, m);
    EXPECT_EQ(p.T, 100.0);
    // An empty material (no elements) stops nothing.
    EXPECT_EQ(AtimaStoppingPower(p, 100.0, AtimaMaterial()), 0.0);
}

TEST(AtimaStopping, ElementWeightsAndExcitationPotential)
{
    // stn 0.7 is a mass fraction (w = 0.7); stn 2 counts atoms (w = 2 A/M).
    AtimaMaterial m;
    m.M = 50;
    AtimaElement frac{12.0107, 6, 0.7}, atoms{15.9994, 8, 2};
    EXPECT_DOUBLE_EQ(AtimaElementWeight(frac, m), 0.7);
    EXPECT_DOUBLE_EQ(AtimaElementWeight(atoms, m), 2 * 15.9994 / 50);
    // A material's positive I replaces every element's tabulated value.
    const AtimaMaterial cTab = AtimaOneElementMaterial(0, 6, 0, 0);
    AtimaMaterial c81 = cTab, c100 = cTab;
    c81.I = 81; // the tabulated carbon value
    c100.I = 100;
    const AtimaProjectile p = AtimaBareIon(ProtonMassU, 1, 100);
    EXPECT_DOUBLE_EQ(AtimaBetheStopping(p, cTab, AtimaDefaultConfig),
                     AtimaBetheStopping(p, c81, AtimaDefaultConfig));
    EXPECT_LT(AtimaBetheStopping(p, c100, AtimaDefaultConfig),
              AtimaBetheStopping(p, c81, AtimaDefaultConfig));
}

TEST(AtimaStopping, NuclearStoppingReducedEnergyBoundary)
{
    // epsilon = 32.53 At 1000 T Ap / (Zp Zt (Ap+At) a); choose T so that
    // epsilon is exactly 30 for a proton in carbon and compare with the
    // universal formula written out here (low-epsilon form at 30).
    const double Ap = 1, At = 12, Zp = 1, Zt = 6;
    const double a = std::pow(Zp, 0.23) + std::pow(Zt, 0.23);
    const double T30 = 30.0 * Zp * Zt * (Ap + At) * a / (32.53 * At * 1000.0 * Ap);
    const AtimaElement c{At, 6, 1};
    auto sn = [&](double s) { return 846.21 * 6.022140857 * Zp * Zt * Ap * s / (a * (Ap + At) * At); };
    const double eps = 30.0;
    const double sLow = std::log(1 + 1.1383 * eps) /
                        (2 * (eps + 0.01321 * std::pow(eps, 0.21226) + 0.19593 * std::sqrt(eps)));
    EXPECT_NEAR(AtimaNuclearStopping(AtimaBareIon(Ap, Zp, T30), c), sn(sLow), 1e-9 * sn(sLow));
    const double eps2 = 30.0 * 1.001;
    EXPECT_NEAR(AtimaNuclearStopping(AtimaBareIon(Ap, Zp, T30 * 1.001), c), sn(std::log(eps2) / (2 * eps2)),
                1e-9);
    EXPECT_EQ(AtimaNuclearStopping(AtimaBareIon(Ap, Zp, 0), c), 0.0);
}

TEST(AtimaStopping, ProtonStoppingBelowTwentyFiveKeV)
{
    // Velocity scaling of the 25 keV/u value: exponent 0.25 for Zt <= 6,
    // 0.45 above.
    for (const auto &[Z, k] : std::vector<std::pair<int, double>>{{6, 0.25}, {13, 0.45}}) {
        const AtimaElement e{AtimaAtomicWeight(Z), Z, 1};
        const double s25 = AtimaProtonStopping(0.025, e);
        EXPECT_NEAR(AtimaProtonStopping(0.010, e), s25 * std::pow(0.4, k), 1e-12 * s25);
    }
    // Hand value at 25 keV for carbon from the published coefficients:
    // S_low = 3.2579*25^0.0049148 + 2.7156*25^0.36473 = 3.3099 + 8.7850 = 12.0949
    // S_high = 2092.2/25^1.0291 * ln(2643.6/25 + 0.018237*25) = 76.202 * 4.6654 = 355.52
    // S = 12.0949*355.52/367.61 = 11.697 eV/(1e15 at/cm2) -> *100*6.022/12.0107
    const double hand = 11.697 * 100 * 6.022140857 / 12.0107;
    EXPECT_NEAR(AtimaProtonStopping(0.025, AtimaElement{12.0107, 6, 1}), hand, 2e-3 * hand);
}

TEST(AtimaStopping, HeliumBranchesAgreeAtOneKeVPerU)
{
    const AtimaElement e{AtimaAtomicWeight(29), 29, 1};
    const double at = AtimaLowEnergyStopping(AtimaBareIon(4, 2, 0.001), e);
    const double above = AtimaLowEnergyStopping(AtimaBareIon(4, 2, 0.001 * (1 + 1e-9)), e);
    EXPECT_LT(Rel(at, above), 1e-6);
}

TEST(AtimaStopping, HeavyTargetsUseLastRows)
{
    // Targets above Z = 92 use the uranium proton coefficients and Fermi
    // velocity 1.0257; above Z = 97 the Z = 97 density-effect row.
    const AtimaElement u{238.029, 92, 1}, x{238.029, 99, 1};
    EXPECT_DOUBLE_EQ(AtimaProtonStopping(1.0, u), AtimaProtonStopping(1.0, x));
    EXPECT_DOUBLE_EQ(AtimaDensityEffect(0.999, 97), AtimaDensityEffect(0.999, 105));
}

TEST(AtimaStopping, DensityEffectAgainstSternheimerParameters)
{
    // Copper (X0 -0.0254, X1 3.2792, Cbar 4.419, a 0.14339, m 2.9044,
    // delta0 0.08). At beta*gamma = 10: X = 1, delta = 4.6052 - 4.419 +
    // 0.14339*2.2792^2.9044 = 0.1862 + 0.14339*10.944 = 0.1862 + 1.5693 = 1.7555.
    const double bg = 10.0, beta = bg / std::sqrt(1 + bg * bg);
    EXPECT_NEAR(AtimaDensityEffect(beta, 29), 1.7555, 2e-3);
    // Below X0 a conductor keeps delta0 * 10^(2(X - X0)); an insulating gas 0.
    const double bg2 = 0.5, beta2 = bg2 / std::sqrt(1 + bg2 * bg2);
    EXPECT_NEAR(AtimaDensityEffect(beta2, 29), 0.08 * std::pow(10.0, 2 * (std::log10(0.5) + 0.0254)), 1e-6);
    EXPECT_EQ(AtimaDensityEffect(beta2, 1), 0.0);
}

TEST(AtimaStopping, PairProductionAndBremsstrahlungAboveFiftyGeVPerU)
{
    const AtimaMaterial m = AtimaOneElementMaterial(0, 82, 0, 0);
    const AtimaProjectile p = AtimaBareIon(208, 82, 1e5);
    AtimaConfig without = AtimaDefaultConfig;
    without.bytes[1] = 8;
    const double all = AtimaBetheStopping(p, m, AtimaDefaultConfig);
    const double bare = AtimaBetheStopping(p, m, without);
    const double extra =
        AtimaPairProductionLoss(p, m.elements[0]) + AtimaBremsstrahlungLoss(p, m.elements[0]);
    EXPECT_GT(extra, 0.0);
    EXPECT_NEAR(all - bare, extra, 1e-9 * all);
    // Not added at or below 50000 MeV/u.
    const AtimaProjectile q = AtimaBareIon(208, 82, 50000);
    EXPECT_DOUBLE_EQ(AtimaBetheStopping(q, m, AtimaDefaultConfig), AtimaBetheStopping(q, m, without));
}

TEST(AtimaStopping, CorrectionSwitches)
{
    const AtimaMaterial m = AtimaOneElementMaterial(0, 79, 0, 0);
    const AtimaProjectile p = AtimaBareIon(238, 92, 500);
    AtimaConfig noLs = AtimaDefaultConfig, noBarkas = AtimaDefaultConfig, noShell = AtimaDefaultConfig;
    noLs.bytes[1] = 2;
    noBarkas.bytes[1] = 1;
    noShell.bytes[1] = 4;
    const double s = AtimaBetheStopping(p, m, AtimaDefaultConfig);
    EXPECT_NE(s, AtimaBetheStopping(p, m, noLs));
    EXPECT_NE(s, AtimaBetheStopping(p, m, noBarkas));
    EXPECT_LT(s, AtimaBetheStopping(p, m, noShell)); // the shell correction lowers the logarithm
}

TEST(AtimaStopping, EffectiveChargeModels)
{
    // Every model tends to the bare charge at high velocity.
    for (int model : {1, 2, 4, 5, 7}) {
        EXPECT_NEAR(AtimaEffectiveChargeModel(model, 18, 2000, 6), 18, 0.05) << model;
        EXPECT_LT(AtimaEffectiveChargeModel(model, 18, 1, 6), 18) << model;
    }
    // Hubert: 0 below 2.5 MeV/u.
    EXPECT_EQ(AtimaEffectiveChargeModel(3, 18, 2.4, 6), 0.0);
    EXPECT_GT(AtimaEffectiveChargeModel(3, 18, 2.5, 6), 0.0);
    // Pierce-Blann by hand: Zp (1 - exp(-0.95 * 137.036 beta / Zp^(2/3))); at
    // 100 MeV/u beta = 0.42819 (gamma = 1.107354), Zp = 18: exponent
    // -130.1842*0.42819/6.8683 = -8.1160 -> 18 (1 - 2.988e-4) = 17.99462.
    EXPECT_NEAR(AtimaEffectiveChargeModel(1, 18, 100, 6), 17.99462, 2e-4);
    // Settings byte 0 of 8 or more gives no charge and so no Bethe stopping.
    AtimaConfig bad = AtimaDefaultConfig;
    bad.bytes[0] = 8;
    const AtimaMaterial c = AtimaOneElementMaterial(0, 6, 0, 0);
    EXPECT_EQ(AtimaEffectiveCharge(AtimaBareIon(12, 6, 100), c.elements[0], bad), 0.0);
    EXPECT_EQ(AtimaBetheStopping(AtimaBareIon(12, 6, 100), c, bad), 0.0);
    // Byte 0 = 0 uses the projectile's charge state (Barkas term, the only
    // one not quadratic in the charge, switched off).
    AtimaConfig q = AtimaDefaultConfig;
    q.bytes[0] = 0;
    q.bytes[1] = 1;
    AtimaProjectile half = AtimaBareIon(12, 6, 100);
    half.Q = 3;
    EXPECT_NEAR(AtimaBetheStopping(half, c, q), 0.25 * AtimaBetheStopping(AtimaBareIon(12, 6, 100), c, q),
                1e-9);
}

TEST(AtimaStopping, CombinedEffectiveChargeIsContinuous)
{
    for (double Zp : {8.0, 26.0, 54.0, 92.0}) {
        for (double Zt : {1.0, 6.0, 79.0}) {
            for (double T : {30.0, 70.0, 1000.0, 1500.0}) {
                const double lo = ZeffAtima14(Zp, T * (1 - 1e-9), Zt),
                             hi = ZeffAtima14(Zp, T * (1 + 1e-9), Zt);
                EXPECT_NEAR(lo, hi, 1e-5 * Zp) << "Zp=" << Zp << " Zt=" << Zt << " T=" << T;
            }
        }
    }
}

TEST(AtimaStopping, CombinedChargeOfHeavyIonsUsesGlobalMeanCharge)
{
    // 238U in carbon: the combined charge (model 7) composed by hand from the
    // Pierce-Blann (model 1), Winger (model 4) and GLOBAL mean charges in the
    // published ATIMA 1.4 blending: z_mid = z_PB + (1 - e^(-0.04 T)) 1.4 (g - z_PB)/(Zt + 1)^0.28,
    // linear blends with Winger from 30 to 70 MeV/u and with z_hi from 1000 to 1500 MeV/u.
    const int zp = 92, zt = 6;
    auto zMid = [&](double T) {
        const double g = GlobalMeanCharge(zp, zt, T);
        const double zPB = AtimaEffectiveChargeModel(1, zp, T, zt);
        return zPB + (1 - std::exp(-0.04 * T)) * 1.4 * (g - zPB) / std::pow(zt + 1.0, 0.28);
    };
    auto zHi = [&](double T) {
        return zp * (1 - std::exp(-180 * AtimaBeta(T) * std::pow(AtimaGamma(T), 0.18) *
                                  std::pow(double(zp), -0.82) * std::pow(double(zt), 0.1)));
    };
    for (double T : {100.0, 300.0, 500.0, 999.0}) {
        ASSERT_GT(GlobalMeanCharge(zp, zt, T), 80.0) << T;
        EXPECT_NEAR(ZeffAtima14(zp, T, zt), zMid(T), 1e-9) << T;
    }
    const double zW50 = AtimaEffectiveChargeModel(4, zp, 50, zt);
    EXPECT_NEAR(ZeffAtima14(zp, 50, zt), (zMid(50) * 20 + 20 * zW50) / 40, 1e-9);
    EXPECT_DOUBLE_EQ(ZeffAtima14(zp, 20, zt), AtimaEffectiveChargeModel(4, zp, 20, zt));
    EXPECT_NEAR(ZeffAtima14(zp, 1200, zt), (zMid(1200) * 300 + zHi(1200) * 200) / 500, 1e-9);
    EXPECT_NEAR(ZeffAtima14(zp, 2000, zt), zHi(2000), 1e-9);
    // The blends join their neighbours without a step.
    for (double T : {30.0, 70.0, 1000.0, 1500.0})
        EXPECT_NEAR(ZeffAtima14(zp, T - 1e-7, zt), ZeffAtima14(zp, T + 1e-7, zt), 1e-3) << T;
    // Model 6 is GLOBAL's mean charge, the bare charge above 2000 MeV/u.
    EXPECT_DOUBLE_EQ(AtimaEffectiveChargeModel(6, zp, 500, zt), GlobalMeanCharge(zp, zt, 500));
    EXPECT_EQ(AtimaEffectiveChargeModel(6, 6, 2500, 6), 6.0);
    // Outside GLOBAL's domain (Zp <= 28) model 6 gives no charge and no Bethe stopping.
    AtimaConfig g = AtimaDefaultConfig;
    g.bytes[0] = 6;
    EXPECT_EQ(AtimaBetheStopping(AtimaBareIon(12, 6, 100), AtimaOneElementMaterial(0, 6, 0, 0), g), 0.0);
}

TEST(AtimaStopping, StragglingRateBohrLimit)
{
    // At high energy the rate is the Bohr value times gamma^2 X_LS:
    // 4 pi N_A r_e^2 (m_e c^2)^2 z^2 Zt/At = 0.156915 MeV2 cm2/g z^2 Zt/At.
    const AtimaElement c{12.0107, 6, 1};
    AtimaProjectile p = AtimaBareIon(ProtonMassU, 1, 200);
    const double bohr = 0.156915 * 6 / 12.0107;
    const double g = AtimaGamma(200);
    EXPECT_NEAR(AtimaEnergyStragglingRate(p, c, AtimaDefaultConfig) / (bohr * g * g),
                AtimaLsStragglingFactor(p), 1e-4);
}

TEST(AtimaStopping, AngularRateAndRadiationLength)
{
    // Tabulated values are used whatever A; other Z from the Tsai formula:
    // Si is tabulated (21.82); Ca (Z 20, A 40.078) by the formula, within 1 % of
    // the PDG value 16.14 g/cm2.
    EXPECT_EQ(AtimaRadiationLength(14, 99), 21.82);
    EXPECT_NEAR(AtimaRadiationLength(20, 40.078), 16.14, 0.16);
    // Highland-type rate: 14.1^2 z^2/(p beta)^2/X0, p beta of a 1 GeV proton:
    // p = 1696.03 MeV/c, E = 1938.27 MeV -> p beta = 1484.07 MeV.
    const AtimaElement c{12.0107, 6, 1};
    const double rate = AtimaAngularScatteringRate(AtimaBareIon(ProtonMassU, 1, 1000 / ProtonMassU), c);
    EXPECT_NEAR(rate, 198.81 / (1484.07 * 1484.07 * 42.7), 2e-3 * rate);
    EXPECT_EQ(AtimaAngularScatteringRate(AtimaBareIon(1, 1, 0), c), 0.0);
}

// The compiled tables are those of the published copies in data/sources.
TEST(AtimaStopping, CompiledTablesMatchSourceFiles)
{
    std::ifstream in(StoppingDataPath("zbl1985_proton_stopping_coefficients.dat"));
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        int z;
        std::string sym;
        s >> z >> sym;
        for (int k = 0; k < 8; ++k) {
            double v;
            s >> v;
            EXPECT_EQ(v, AtimaProtonCoefficients[z - 1][k]) << z << " " << k;
        }
        ++rows;
    }
    EXPECT_EQ(rows, 92);
    // Telling rows printed with the model description.
    const double h[8] = {0.0091827, 0.0053496, 0.69741, 0.48493, 316.07, 1.0143, 9329.3, 0.053989};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(AtimaProtonCoefficients[0][k], h[k]);
    const double cu[6] = {-0.0254, 3.2792, 4.419, 0.14339, 2.9044, 0.08};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(AtimaDensityEffectTable[28][k], cu[k]);
    EXPECT_EQ(AtimaFermiVelocity[0], 1.0309);
    EXPECT_EQ(AtimaScreeningFactor[53], 1.2);
    EXPECT_EQ(AtomicWeightTable[92], 238.029);
    EXPECT_EQ(MeanExcitationTable[120], 1170);
    EXPECT_EQ(AtimaAtomicWeight(110), 0.0);
}

// Every value published with the model for the tables the library compiles in:
// atomic weights (Z 1..109), mean excitation energies (Z 1..120), screening
// factors and Fermi velocities (Z 1..92), the telling rows of the proton
// coefficients and of the density-effect parameters, and the fixed radiation
// lengths.
TEST(AtimaStopping, EveryPublishedTableValueIsHeld)
{
    const double weights[110] = {
        0,       1.00794, 4.0026,  6.941,   9.01218, 10.811,  12.0107, 14.0067, 15.9994, 18.9984, 20.1797,
        22.9898, 24.305,  26.9815, 28.0855, 30.9738, 32.065,  35.453,  39.948,  39.0983, 40.078,  44.9559,
        47.867,  50.9415, 51.9961, 54.938,  55.845,  58.9332, 58.6934, 63.546,  65.409,  69.723,  72.64,
        74.9216, 78.96,   79.904,  83.798,  85.4678, 87.62,   88.9059, 91.224,  92.9064, 95.94,   97.9072,
        101.07,  102.906, 106.42,  107.868, 112.411, 114.818, 118.71,  121.76,  127.6,   126.904, 131.293,
        132.905, 137.327, 138.905, 140.116, 140.908, 144.24,  144.913, 150.36,  151.964, 157.25,  158.925,
        162.5,   164.93,  167.259, 168.934, 173.04,  174.967, 178.49,  180.948, 183.84,  186.207, 190.23,
        192.217, 195.078, 196.967, 200.59,  204.383, 207.2,   208.98,  208.982, 209.987, 222.018, 223.02,
        226.025, 227.028, 232.038, 231.036, 238.029, 237.048, 244.064, 243.061, 247.07,  247.07,  251.08,
        252.083, 257.095, 258.098, 259.101, 262.11,  261.109, 262.114, 266.122, 264.125, 269.134, 268.139};
    for (int z = 1; z <= 109; ++z) EXPECT_EQ(AtomicWeightTable[z], weights[z]) << z;
    const double excitation[93] = {
        0,   19.2, 41.8, 40,  63.7, 76,  81,  82,  95,  115, 137, 149, 156, 166, 173, 173, 180, 174, 188,
        190, 191,  216,  233, 245,  257, 272, 286, 297, 311, 322, 330, 334, 350, 347, 348, 343, 352, 363,
        366, 379,  393,  417, 424,  428, 441, 449, 470, 470, 469, 488, 488, 487, 485, 491, 482, 488, 491,
        501, 523,  535,  546, 560,  574, 580, 591, 614, 628, 650, 658, 674, 684, 694, 705, 718, 727, 736,
        746, 757,  790,  790, 800,  810, 823, 823, 830, 825, 794, 827, 826, 841, 847, 878, 890};
    for (int z = 1; z <= 92; ++z) EXPECT_EQ(MeanExcitationTable[z], excitation[z]) << z;
    for (int z = 93; z <= 120; ++z) EXPECT_EQ(MeanExcitationTable[z], 900 + 10 * (z - 93)) << z;
    const double screening[92] = {
        1,    1,    1.1,  1.06, 1.01, 1.03, 1.04, 0.99, 0.95, 0.9,  0.82, 0.81, 0.83, 0.88, 1,    0.95,
        0.97, 0.99, 0.98, 0.97, 0.98, 0.97, 0.96, 0.93, 0.91, 0.9,  0.88, 0.9,  0.9,  0.9,  0.9,  0.85,
        0.9,  0.9,  0.91, 0.92, 0.9,  0.9,  0.9,  0.9,  0.9,  0.88, 0.9,  0.88, 0.88, 0.9,  0.9,  0.88,
        0.9,  0.9,  0.9,  0.9,  0.96, 1.2,  0.9,  0.88, 0.88, 0.85, 0.9,  0.9,  0.92, 0.95, 0.99, 1.03,
        1.05, 1.07, 1.08, 1.1,  1.08, 1.08, 1.08, 1.08, 1.09, 1.09, 1.1,  1.11, 1.12, 1.13, 1.14, 1.15,
        1.17, 1.2,  1.18, 1.17, 1.17, 1.16, 1.16, 1.16, 1.16, 1.16, 1.16, 1.16};
    const double fermi[92] = {
        1.0309,  0.15976, 0.59782, 1.0781,  1.0486,  1,       1.058,   0.93942, 0.74562, 0.3424,  0.45259,
        0.71074, 0.90519, 0.97411, 0.97184, 0.89852, 0.70827, 0.39816, 0.36552, 0.62712, 0.81707, 0.9943,
        1.1423,  1.2381,  1.1222,  0.92705, 1.0047,  1.2,     1.0661,  0.97411, 0.84912, 0.95,    1.0903,
        1.0429,  0.49715, 0.37755, 0.35211, 0.57801, 0.77773, 1.0207,  1.029,   1.2542,  1.122,   1.1241,
        1.0882,  1.2709,  1.2542,  0.90094, 0.74093, 0.86054, 0.93155, 1.0047,  0.55379, 0.43289, 0.32636,
        0.5131,  0.695,   0.72591, 0.71202, 0.67413, 0.71418, 0.71453, 0.5911,  0.70263, 0.68049, 0.68203,
        0.68121, 0.68532, 0.68715, 0.61884, 0.71801, 0.83048, 1.1222,  1.2381,  1.045,   1.0733,  1.0953,
        1.2381,  1.2879,  0.78654, 0.66401, 0.84912, 0.88433, 0.80746, 0.43357, 0.41923, 0.43638, 0.51464,
        0.73087, 0.81065, 1.9578,  1.0257};
    for (int z = 1; z <= 92; ++z) {
        EXPECT_EQ(AtimaScreeningFactor[z - 1], screening[z - 1]) << z;
        EXPECT_EQ(AtimaFermiVelocity[z - 1], fermi[z - 1]) << z;
    }
    struct Row
    {
        int z;
        double v[8];
    };
    const Row proton[] = {{1, {0.0091827, 0.0053496, 0.69741, 0.48493, 316.07, 1.0143, 9329.3, 0.053989}},
                          {2, {0.11393, 0.0051984, 1.0822, 0.39252, 1081, 1.0645, 4068.5, 0.017699}},
                          {6, {3.2579, 0.0049148, 2.7156, 0.36473, 2092.2, 1.0291, 2643.6, 0.018237}},
                          {13, {0.039001, 0.0045415, 5.5463, 0.39562, 1589.2, 0.95316, 816.16, 0.047484}},
                          {29, {2.3508, 0.0043237, 2.882, 0.50113, 1837.7, 0.89992, 2377, 0.04965}},
                          {79, {2.0035, 0.0040431, 7.4882, 0.3561, 4464.3, 0.88836, 3966.5, 0.012839}},
                          {92, {2.7589, 0.0039806, 3.2092, 0.66122, 2505.4, 0.82863, 2065.1, 0.022816}}};
    for (const Row &r : proton)
        for (int k = 0; k < 8; ++k) EXPECT_EQ(AtimaProtonCoefficients[r.z - 1][k], r.v[k]) << r.z << " " << k;
    const Row density[] = {{1, {1.8639, 3.2718, 9.5835, 0.14092, 5.7273, 0}},
                           {2, {2.2017, 3.6122, 11.1393, 0.13443, 5.8347, 0}},
                           {6, {-0.0178, 2.3415, 2.868, 0.26142, 2.8697, 0.12}},
                           {13, {0.1708, 3.0127, 4.2395, 0.08024, 3.6345, 0.12}},
                           {14, {0.2014, 2.8715, 4.4351, 0.14921, 3.2546, 0.14}},
                           {29, {-0.0254, 3.2792, 4.419, 0.14339, 2.9044, 0.08}},
                           {79, {0.2021, 3.6979, 5.5747, 0.09756, 3.1101, 0.14}},
                           {82, {0.3776, 3.8073, 6.2018, 0.09359, 3.1608, 0.14}},
                           {92, {0.226, 3.3721, 5.8694, 0.19677, 2.8171, 0.14}},
                           {97, {0.2378, 3.5186, 6.2912, 0.20192, 2.756, 0.14}}};
    for (const Row &r : density)
        for (int k = 0; k < 6; ++k) EXPECT_EQ(AtimaDensityEffectTable[r.z - 1][k], r.v[k]) << r.z << " " << k;
    const double radiation[][2] = {{1, 63.04},  {2, 94.32},  {3, 82.78},  {4, 65.19},  {6, 42.7},
                                   {7, 37.99},  {8, 34.24},  {9, 32.93},  {10, 28.94}, {13, 24.01},
                                   {14, 21.82}, {17, 19.28}, {18, 19.55}, {22, 16.16}, {26, 13.84},
                                   {29, 12.86}, {32, 12.25}, {50, 8.82},  {54, 8.48},  {74, 6.76},
                                   {78, 6.54},  {79, 6.46},  {82, 6.37},  {92, 6}};
    for (const auto &r : radiation) EXPECT_EQ(AtimaRadiationLength(int(r[0]), 2 * r[0]), r[1]) << r[0];
}

} // namespace
