// Statistical de-excitation: the level physics (pairing, level-density
// parameter, level density, temperature), the prefactors, widths and
// branching ratios of the eleven channels, and the giant dipole resonance.
#include "reactions/statistical_deexcitation.h"

#include "core/nuclei/element.h"
#include "core/state/options_record.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/fission_barrier.h"
#include "reactions/reaction_settings.h"
#include "tests/support/deexcitation_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// AME2016 masses, an options record of its own and the de-excitation
// settings restored after each test. The level-physics tests run in manual
// mode with pairing on and shell damping off (level-density model 1), with
// the default pairing parameters 12 and 14 MeV.
class DeexcitationTest : public DeexcitationSettingsTest
{
protected:
    void SetUp() override
    {
        DeexcitationSettingsTest::SetUp();
        Mode_Apf_manual = 1;
        StateDensityMode = 1;
    }
};

double BareParameter(double A)
{
    return 0.111 * A + 0.107 * std::pow(A, 2.0 / 3.0);
}

long double SumOfBranchings(const SCelement &s)
{
    return std::accumulate(std::begin(s.Branching), std::end(s.Branching), 0.0L);
}

} // namespace

TEST_F(DeexcitationTest, PairingShifts)
{
    // 2, 1 and 0 times Delta/sqrt(A) for even-even, odd-A and odd-odd nuclei.
    EXPECT_DOUBLE_EQ(Celement(50, 70).PairingShift(false, false), 2 * 12 / std::sqrt(120.0));
    EXPECT_DOUBLE_EQ(Celement(50, 71).PairingShift(false, false), 12 / std::sqrt(121.0));
    EXPECT_DOUBLE_EQ(Celement(51, 70).PairingShift(false, false), 12 / std::sqrt(121.0));
    EXPECT_EQ(Celement(51, 71).PairingShift(false, false), 0.0);
    EXPECT_DOUBLE_EQ(Celement(50, 70).PairingShift(true, false), 2 * 14 / std::sqrt(120.0)); // saddle point
    EXPECT_EQ(Celement(2, 2).PairingShift(false, true), 0.0);                                // Z = 2
    // Without pairing (model 0) only force gives a shift, of the ground state.
    StateDensityMode = 0;
    EXPECT_EQ(Celement(50, 70).PairingShift(false, false), 0.0);
    EXPECT_DOUBLE_EQ(Celement(50, 70).PairingShift(true, true), 2 * 12 / std::sqrt(120.0));
    // Automatic mode: pairing above A_Pairing.
    Mode_Apf_manual = 0;
    A_Pairing = 120;
    EXPECT_EQ(Celement(50, 70).PairingShift(false, false), 0.0);
    EXPECT_GT(Celement(50, 72).PairingShift(false, false), 0.0);
    // Odd-even term of fission barriers: NdeltaOddEven (2.5) for odd N and
    // ZdeltaOddEven (9) for odd Z, over sqrt(A).
    EXPECT_DOUBLE_EQ(Celement(92, 147).FissionOddEvenShift(), 2.5 / std::sqrt(239.0));
    EXPECT_DOUBLE_EQ(Celement(93, 146).FissionOddEvenShift(), 9 / std::sqrt(239.0));
    EXPECT_DOUBLE_EQ(Celement(93, 147).FissionOddEvenShift(), 11.5 / std::sqrt(240.0));
    EXPECT_EQ(Celement(92, 146).FissionOddEvenShift(), 0.0);
    EXPECT_EQ(Celement(2, 3).FissionOddEvenShift(), 0.0);
}

TEST_F(DeexcitationTest, LevelDensityParameter)
{
    // a = 0.111 A + 0.107 A^(2/3) without shell damping.
    EXPECT_DOUBLE_EQ(Celement(50, 70).LevelDensityParameter(20, false, true), BareParameter(120));
    // Saddle point: 1.08 up to Z = 84, 1.06 at Z = 87, 1.04 from Z = 89 on.
    struct Case
    {
        int Z;
        double factor;
    };
    for (const Case &c : {Case{84, 1.08}, Case{87, 1.06}, Case{89, 1.04}, Case{92, 1.04}}) {
        const Celement n(c.Z, 140);
        EXPECT_NEAR(n.LevelDensityParameter(20, true, true) / n.LevelDensityParameter(20, false, true),
                    c.factor, 1e-12)
            << c.Z;
    }
    // Shell damping (model 2): 208Pb's negative shell correction lowers a at
    // low energy; the effect fades at high energy.
    StateDensityMode = 2;
    const Celement lead(82, 126);
    EXPECT_LT(lead.LevelDensityParameter(5, false, true), 0.9 * BareParameter(208));
    EXPECT_NEAR(lead.LevelDensityParameter(2000, false, true) / BareParameter(208), 1, 0.01);
    EXPECT_DOUBLE_EQ(lead.LevelDensityParameter(5, false, false), BareParameter(208));
}

TEST_F(DeexcitationTest, FermiGasLevelDensity)
{
    // 120Sn at 30 MeV by hand: a = 15.923182, D = 24/sqrt(120) = 2.190890,
    // U = 27.809110, rho = sqrt(pi)/12 a^(-1/4) U^(-5/4) exp(2 sqrt(aU)) / 1.71
    // = 1.2835373e15 / MeV.
    const Celement tin(50, 70);
    EXPECT_NEAR(static_cast<double>(tin.LevelDensity(30, false, false)) / 1.2835372792e15, 1, 1e-9);
    EXPECT_EQ(tin.LevelDensity(1e-11, false, false), 0.0L);
    // noPairing drops the shift.
    EXPECT_LT(tin.LevelDensity(30, false, false), tin.LevelDensity(30, false, true));
    // Continuous where the low-energy branch begins, at E = D + 4.6875/a.
    const double start = 2 * 12 / std::sqrt(120.0) + 4.6875 / BareParameter(120);
    const long double below = tin.LevelDensity(start - 1e-9, false, false);
    const long double above = tin.LevelDensity(start + 1e-9, false, false);
    EXPECT_NEAR(static_cast<double>(below / above), 1, 1e-6);
    // The low-energy branch keeps rising with E.
    EXPECT_LT(tin.LevelDensity(start - 1, false, false), below);
}

TEST_F(DeexcitationTest, TemperatureAndItsInverse)
{
    const Celement tin(50, 70);
    const double a = BareParameter(120), D = 2 * 12 / std::sqrt(120.0), d = D + 2;
    // Above U = 2 MeV: T = sqrt((E - D)/a).
    EXPECT_DOUBLE_EQ(tin.Temperature(20, false), std::sqrt((20 - D) / a));
    // The low-energy branch meets sqrt((E - D)/a) at E = d with the same
    // slope 1/(2 a T).
    const double h = 1e-5, Td = std::sqrt(2 / a);
    EXPECT_NEAR(tin.Temperature(d - 1e-12, false), Td, 1e-9);
    EXPECT_NEAR(tin.Temperature(d + 1e-12, false), Td, 1e-9);
    const double slope = 1 / (2 * a * Td);
    EXPECT_NEAR((tin.Temperature(d - h, false) - tin.Temperature(d - 2 * h, false)) / h, slope, 1e-4 * slope);
    EXPECT_NEAR((tin.Temperature(d + 2 * h, false) - tin.Temperature(d + h, false)) / h, slope, 1e-4 * slope);
    EXPECT_EQ(NuclearTemperature(tin, 0, false), 0.0);
    // EnergyAtTemperature inverts Temperature.
    for (double T : {0.8, 2.0, 4.0, 8.0}) {
        const double E = tin.EnergyAtTemperature(T, false);
        EXPECT_NEAR(tin.Temperature(E, false), T, 1e-3 * T) << T;
    }
    EXPECT_EQ(tin.EnergyAtTemperature(1e-7, false), 0.0);
    // Without pairing an energy below 0 has no temperature (not a NaN).
    StateDensityMode = 0;
    EXPECT_EQ(tin.Temperature(-1, false), 0.0);
}

TEST_F(DeexcitationTest, ExcitationAfterEmission)
{
    // E_d + Energy_in_T sqrt(E_d/a) = U: the particle carries Energy_in_T
    // temperatures of the daughter. With shell damping, a is taken at U.
    for (int model : {1, 2}) {
        StateDensityMode = model;
        const Celement daughter(50, 69);
        for (double U : {0.5, 10.0, 80.0}) {
            const double Ed = daughter.ExcitationAfterEmission(U);
            const double a = daughter.LevelDensityParameter(U, false, true);
            EXPECT_NEAR(Ed + Energy_in_T * std::sqrt(Ed / a), U, 1e-9) << model << " " << U;
            EXPECT_LT(Ed, U);
        }
    }
    EXPECT_EQ(Celement(50, 69).ExcitationAfterEmission(-2), -2.0);
}

TEST_F(DeexcitationTest, Prefactors)
{
    // K = (emitted nucleons) 931.494061 g factor r0^2/(pi (hbar c)^2) (A - emitted)^(2/3).
    // r0 = 1.5 fm, hbar c = 197.327053 MeV fm (CODATA 1986).
    const double hbarc = 197.327053;
    EXPECT_NEAR(WeisskopfConstant / (2.25 / (M_PI * hbarc * hbarc)), 1, 1e-8);
    const SCelement tin(50, 70, 0);
    const double K = 931.494061 * WeisskopfConstant;
    // Neutron: alpha_n = 0.76 + 2.2 (A - 1)^(-1/3) (I. Dostrovsky et al., Phys. Rev. 116 (1959) 683).
    const double alphaN = 0.76 + 2.2 / std::cbrt(119.0);
    EXPECT_NEAR(tin.Prefactor[Channel1n] / (K * 2 * std::pow(119.0, 2.0 / 3.0)), alphaN, 1e-12);
    EXPECT_NEAR(tin.Prefactor[Channel2n] / (2 * K * 2 * std::pow(118.0, 2.0 / 3.0)), (alphaN + 1) / 2, 1e-12);
    // Proton to Z 49: C = 0.20 + (19/20)(0.15 - 0.20) = 0.1525; alpha to Z 48:
    // C = 0.10 + (18/20)(0.08 - 0.10) = 0.082; deuteron takes C/2 (0.07625).
    EXPECT_NEAR(tin.Prefactor[Channel1p] / (K * 2 * std::pow(119.0, 2.0 / 3.0)), 1.1525, 1e-12);
    EXPECT_NEAR(tin.Prefactor[ChannelAlpha] / (4 * K * std::pow(116.0, 2.0 / 3.0)), 1.082, 1e-12);
    EXPECT_NEAR(tin.Prefactor[ChannelD] / (2 * K * 2 * std::pow(118.0, 2.0 / 3.0)), 1 + 0.1525 / 2, 1e-12);
    EXPECT_DOUBLE_EQ(tin.Prefactor[ChannelFission], 1 / (2 * M_PI));
    EXPECT_EQ(tin.Prefactor[ChannelBreakup], 0.0);
    // Kramers factor sqrt(1 + y^2) - y, y = beta / (2 omega), for beta = 5e21/s:
    // 0.2800 (H. A. Kramers, Physica 7 (1940) 284).
    OptionsRecord->DissipationKramers = 1;
    OptionsRecord->DissipationBeta = 5;
    const SCelement damped(50, 70, 0);
    EXPECT_NEAR(damped.Prefactor[ChannelFission] * 2 * M_PI, 0.2800, 5e-5);
}

TEST_F(DeexcitationTest, ChannelSetup)
{
    // 120Sn: thresholds S(n), S(p) and -Q(alpha) from the AME2016 masses;
    // charged particles see a barrier, the neutron none.
    const SCelement tin(50, 70, 0);
    double e;
    EXPECT_DOUBLE_EQ(tin.Threshold[Channel1n], Celement(50, 70).MassDerivedValue(0, &e, 201, false));
    EXPECT_DOUBLE_EQ(tin.Threshold[ChannelAlpha], -Celement(50, 70).MassDerivedValue(4, &e, 201, false));
    EXPECT_EQ(tin.NeutronSeparation, tin.Threshold[Channel1n]);
    EXPECT_EQ(tin.Barrier[Channel1n], 0.0);
    EXPECT_GT(tin.Barrier[Channel1p], 5.0);
    EXPECT_GT(tin.Barrier[ChannelAlpha], tin.Barrier[Channel1p]);
    EXPECT_DOUBLE_EQ(tin.DaughterMass[ChannelAlpha], 116 * 931.494061);
    EXPECT_DOUBLE_EQ(tin.DaughterMass[ChannelFission], 120 * 931.494061);
    EXPECT_EQ(tin.Key, 50070);
    EXPECT_DOUBLE_EQ(tin.LowestSeparation, *std::min_element(tin.Threshold, tin.Threshold + ChannelFission));
    // A nucleus whose daughter would have no protons closes the channel:
    // 6He cannot emit an alpha or two protons.
    const SCelement he6(2, 4, 0);
    EXPECT_EQ(he6.DaughterMass[ChannelAlpha], 0.0);
    EXPECT_EQ(he6.DaughterMass[Channel2p], 0.0);
    // A missing mass (145Sn is not in AME2016) closes every particle channel.
    const SCelement far(50, 95, 0);
    for (int c = 0; c < ChannelFission; ++c) {
        EXPECT_EQ(std::fabs(far.Threshold[c]), 777.0) << c;
        EXPECT_EQ(far.DaughterMass[c], 0.0) << c;
    }
    EXPECT_EQ(far.LowestSeparation, 1e50);
    // Break-up on raises the break-up parameters to their minima.
    OptionsRecord->BreakupDiffuseness = 0;
    OptionsRecord->BreakupTemperature150 = -1;
    SCelement(50, 70, 0);
    EXPECT_EQ(OptionsRecord->BreakupDiffuseness, 0.001);
    EXPECT_EQ(OptionsRecord->BreakupTemperature150, 0.01);
}

TEST_F(DeexcitationTest, WidthsAndBranchingRatios)
{
    // 238U at 40 MeV with break-up: the ratios sum to 1; the returned total
    // leaves break-up out.
    SCelement u(92, 146, 0);
    const long double S = u.DecayWidths(40, 2);
    EXPECT_GT(S, 0);
    EXPECT_NEAR(static_cast<double>(SumOfBranchings(u)), 1, 1e-12);
    long double withoutBreakup = 0;
    for (int c = 0; c < DecayChannelCount; ++c)
        if (c != ChannelBreakup) withoutBreakup += u.Width[c];
    EXPECT_NEAR(static_cast<double>(withoutBreakup / S), 1, 1e-15);
    EXPECT_GT(u.Width[Channel1n], 0);
    EXPECT_GT(u.Width[ChannelFission], 0);
    // Default switches: 2n, 2p, d, t, 3He and gamma give nothing.
    for (int c : {Channel2n, Channel2p, ChannelD, ChannelT, Channel3He, ChannelGamma})
        EXPECT_EQ(u.Width[c], 0) << c;
    EXPECT_STREQ(ChannelMaskText(), "1010 1000 110");
    // A very high energy counts as the energy of a 20 MeV temperature.
    const double E20 = u.EnergyAtTemperature(20, false);
    const long double capped = u.DecayWidths(E20, 2);
    EXPECT_EQ(u.DecayWidths(10 * E20, 2), capped);

    // Mode 0 gives no fission and no gamma width, whatever the switches.
    ChannelSwitches[ChannelGamma] = 1;
    EXPECT_STREQ(ChannelMaskText(), "1010 1000 111");
    u.DecayWidths(30, 2);
    EXPECT_GT(u.Width[ChannelFission], 0);
    EXPECT_GT(u.Width[ChannelGamma], 0);
    u.DecayWidths(30, 0);
    EXPECT_EQ(u.Width[ChannelFission], 0);
    EXPECT_EQ(u.Width[ChannelGamma], 0);
    EXPECT_NEAR(static_cast<double>(SumOfBranchings(u)), 1, 1e-12);

    // The gamma integral counts, with belowThreshold, only the transitions
    // that end below the lowest threshold: all of them below it (the same
    // integral by the partial rule).
    const double lowest = u.LowestThreshold;
    const long double all = u.GammaIntegral(lowest - 1, false);
    EXPECT_NEAR(static_cast<double>(u.GammaIntegral(lowest - 1, true) / all), 1, 1e-3);
    EXPECT_LT(u.GammaIntegral(lowest + 10, true), u.GammaIntegral(lowest + 10, false));
    EXPECT_GT(u.GammaIntegral(lowest + 10, true), 0);

    // Below every threshold (gamma off): total 0 and the nucleus stays (gamma ratio 1).
    ChannelSwitches[ChannelGamma] = 0;
    SCelement tin(50, 70, 0);
    EXPECT_EQ(tin.DecayWidths(2, 2), 0);
    EXPECT_EQ(tin.Branching[ChannelGamma], 1.0);
    EXPECT_EQ(SumOfBranchings(tin), 1.0L);
}

TEST_F(DeexcitationTest, NeutronTakesTheWholeEnergyBetweenS2nAndSn)
{
    // 6He (AME2016): S(2n) = 0.975 MeV < S(n) = 1.710 MeV. At 1.3 MeV with
    // the 2n switch off the neutron channel takes the whole energy.
    SCelement he6(2, 4, 0);
    ASSERT_LT(he6.Threshold[Channel2n], 1.3);
    ASSERT_GT(he6.Threshold[Channel1n], 1.3);
    EXPECT_GT(he6.DecayWidths(1.3, 2), 0);
    EXPECT_GT(he6.Width[Channel1n], 0);
    EXPECT_DOUBLE_EQ(he6.Available[Channel1n], 1.3);
    EXPECT_EQ(he6.Threshold[Channel1n], he6.NeutronSeparation); // restored
    // With the 2n channel on it decays by 2n instead.
    ChannelSwitches[Channel2n] = 1;
    EXPECT_GT(he6.DecayWidths(1.3, 2), 0);
    EXPECT_EQ(he6.Width[Channel1n], 0);
    EXPECT_GT(he6.Width[Channel2n], 0);
}

TEST_F(DeexcitationTest, BreakupAndTransientTime)
{
    // Break-up takes the share 1 - F, F = 1/(1 + exp((T - Tlim)/d)), with
    // Tlim(150) = 5.9 MeV and d = 0.5 MeV; also in mode 0.
    OptionsRecord->BreakupDiffuseness = 0.5;
    SCelement sm(62, 88, 0);
    for (int mode : {0, 2}) {
        const double E = 650;
        sm.DecayWidths(E, mode);
        const double T = NuclearTemperature(sm, E, false);
        const double F = 1 / (1 + std::exp((T - 5.9) / 0.5));
        EXPECT_NEAR(sm.Branching[ChannelBreakup], 1 - F, 1e-12) << mode;
        EXPECT_GT(sm.Branching[ChannelBreakup], 0.1);
    }
    ChannelSwitches[ChannelBreakup] = 0;
    sm.DecayWidths(650, 2);
    EXPECT_EQ(sm.Branching[ChannelBreakup], 0.0);

    // Transient time: the fission width is multiplied by exp(-tau P / hbar).
    OptionsRecord->DissipationStepFunction = 0;
    SCelement u(92, 146, 0);
    u.DecayWidths(60, 2);
    const long double free = u.Width[ChannelFission];
    long double P = 0;
    for (int c = 0; c < ChannelFission; ++c) P += u.Width[c];
    OptionsRecord->DissipationStepFunction = 1;
    u.DecayWidths(60, 2);
    const double tau = FissionTransientTime(u.Threshold[ChannelFission], NuclearTemperature(u, 60, false));
    EXPECT_GT(tau, 0);
    // hbar = h / (2 pi e) from the exact SI values of h and e (CODATA 2018), in MeV s.
    const double hbar = 6.62607015e-34 / (2 * M_PI * 1.602176634e-19) * 1e-6;
    const double expected = std::exp(-tau * (double)P / hbar);
    EXPECT_NEAR(static_cast<double>(u.Width[ChannelFission] / free), expected, 1e-10 * expected);
}

TEST_F(DeexcitationTest, LimitingTemperatureAndTransientTime)
{
    EXPECT_DOUBLE_EQ(LimitingTemperature(50), 8.0);
    EXPECT_DOUBLE_EQ(LimitingTemperature(150), 5.9);
    EXPECT_DOUBLE_EQ(LimitingTemperature(250), 4.7);
    OptionsRecord->BreakupTemperature250 = 1;
    EXPECT_EQ(LimitingTemperature(250), 2.0); // at least 2 MeV
    // tau = 1e-21 max(beta ln x / (2 omega^2), ln x / beta), x = 10 Bf / T,
    // omega = 1.51927: Bf 5, T 1 gives ln 50 = 3.912023.
    OptionsRecord->DissipationBeta = 1;
    EXPECT_NEAR(FissionTransientTime(5, 1), 3.912023e-21, 1e-27);
    OptionsRecord->DissipationBeta = 10;
    EXPECT_NEAR(FissionTransientTime(5, 1), 10 * 3.912023 / (2 * 1.51927 * 1.51927) * 1e-21, 1e-27);
    EXPECT_EQ(FissionTransientTime(0, 1), 0.0); // ln x < 0
}

TEST(GiantDipoleResonance, Lead208)
{
    // E0 = 40.3 A^-0.2 = 13.86 MeV, within 4 % of the measured 13.4 MeV (B. L.
    // Berman, S. C. Fultz, Rev. Mod. Phys. 47 (1975) 713); peak 2.5 A mb.
    const double E0 = 40.3 * std::pow(208.0, -0.2);
    EXPECT_NEAR(E0, 13.86, 0.005);
    EXPECT_LT(std::fabs(E0 - 13.4) / 13.4, 0.04);
    EXPECT_DOUBLE_EQ(GdrAbsorptionCS(208, E0), 2.5 * 208);
    EXPECT_LT(GdrAbsorptionCS(208, E0 - 1), 2.5 * 208);
    EXPECT_LT(GdrAbsorptionCS(208, E0 + 1), 2.5 * 208);
    // Its integral lies between 1.0 and 1.3 times the Thomas-Reiche-Kuhn sum
    // 60 NZ/A mb MeV = 2980 mb MeV.
    double sum = 0;
    const double step = 0.001;
    for (double eps = step / 2; eps < 200; eps += step) sum += GdrAbsorptionCS(208, eps) * step;
    const double trk = 60.0 * 126 * 82 / 208;
    EXPECT_GT(sum / trk, 1.0);
    EXPECT_LT(sum / trk, 1.3);
}
