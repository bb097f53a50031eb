// Electromagnetic excitation of the projectile against the Weizsaecker-
// Williams limits, the giant-resonance sums, and the two cascade drivers of
// the fission tables: their ranges, rows and the settings they give back.
#include "reactions/fission_drivers.h"

#include "core/distributions/distribution.h"
#include "core/distributions/distribution2.h"
#include "core/nuclei/kinematics.h"
#include "core/nuclei/material.h"
#include "core/state/fission_shell.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/fission_barrier.h"
#include "reactions/fusion.h"
#include "reactions/fusion_hooks.h"
#include "tests/support/fission_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ElectromagneticExcitationTest, E1PhotonNumberApproachesTheSmallXiLimit)
{
    // For xi << 1: n_E1 = (2/pi) Z^2 alpha / beta^2 (ln(1.123/xi) - beta^2/2)
    // (C. A. Bertulani, G. Baur, Phys. Rep. 163 (1988) 299, eq. 2.5.6c).
    const Celement uranium(92, 146);
    const Compound lead(82, 1000, 3);
    const double Zt = lead.ingredients[0].Z;
    // The sum of the two half-density radii serves as the minimum impact parameter. It has to
    // match the one inside EquivalentPhotonNumber, or the xi handed back would not agree with the
    // chosen one.
    const double R = uranium.HalfDensityRadius() + Celement(82, lead.ingredients[0].N).HalfDensityRadius();
    for (double beta : {0.5, 0.9})
        for (double xi : {0.005, 0.01}) {
            const double T = EnergyFromBeta(beta);
            // The velocity is derived again from T, the only form in which the function receives
            // it, so the limit below and the tested result use the same beta even if the
            // conversion does not round-trip exactly.
            const double b = BetaFromEnergy(T), g = 1 / std::sqrt(1 - b * b);
            // This inverts xi = E R / (beta gamma hbar c), with hbar c in MeV fm. For beta 0.9,
            // beta gamma is 2.065, so xi 0.01 and an R of 14 fm would give E = 0.01 * 2.065 *
            // 197.33 / 14 = 0.29 MeV.
            const double E = xi * b * g * 197.32696 / R; // photon energy giving this xi
            // A negative start value cannot pass for an adiabaticity parameter, so the check on
            // got fails if the function leaves it unwritten.
            double got = -1;
            const double n = EquivalentPhotonNumber(E, uranium, lead, T, 0, &got);
            EXPECT_NEAR(got, xi, 1e-6 * xi) << beta;
            const double limit =
                2 / M_PI * Zt * Zt * 0.007297352521 / (b * b) * (std::log(1.123 / xi) - b * b / 2);
            EXPECT_NEAR(n, limit, 5e-4 * limit) << beta << " " << xi;
        }
}

TEST(ElectromagneticExcitationTest, ResonanceIndicesAndZeroEnergies)
{
    const Celement uranium(92, 146);
    const Compound lead(82, 1000, 3);
    // Indices 0 to 2 each select one resonance and index 3 selects their sum, which
    // GiantResonanceSum must return as well.
    for (double E : {8.0, 11.0, 14.0, 25.0}) {
        double sum = 0;
        for (int k = 0; k < 3; ++k) {
            const double s = GiantResonanceExcitationCS(E, uranium, lead, 1000, k);
            EXPECT_GT(s, 0) << k << " " << E;
            sum += s;
        }
        EXPECT_DOUBLE_EQ(GiantResonanceExcitationCS(E, uranium, lead, 1000, 3), sum);
        EXPECT_DOUBLE_EQ(GiantResonanceSum(E, uranium, lead, 1000), sum);
    }
    // An index just outside 0 to 3 on either side gives the marker -777, not 0, which keeps a bad
    // index apart from a true zero cross section.
    for (int k : {-1, 4}) EXPECT_EQ(GiantResonanceExcitationCS(11, uranium, lead, 1000, k), -777);
    EXPECT_EQ(GiantResonanceExcitationCS(11, uranium, lead, 0, 2), 0);
    EXPECT_EQ(GiantResonanceExcitationCS(0, uranium, lead, 1000, 0), 0);
    double xi = 42;
    EXPECT_EQ(EquivalentPhotonNumber(11, uranium, lead, 0, 0, &xi), 0);
    EXPECT_EQ(xi, 42); // untouched
    // xi has beta gamma in its denominator, so a beam at rest would divide by zero; the checked
    // variant answers 0 there and for a zero excitation, and otherwise equals the plain function.
    EXPECT_EQ(AdiabaticityParameterChecked(11, uranium, lead, 0), 0);
    EXPECT_EQ(AdiabaticityParameterChecked(0, uranium, lead, 1000), 0);
    EXPECT_DOUBLE_EQ(AdiabaticityParameterChecked(11, uranium, lead, 1000),
                     AdiabaticityParameter(11, uranium, lead, 1000));
    // The dipole resonance of 238U lies at 40.3 A^-0.2 = 13.4 MeV: the
    // dipole excitation is larger there than 5 MeV away on either side.
    const double ER = 40.3 * std::pow(238.0, -0.2);
    const double peak = GiantResonanceExcitationCS(ER, uranium, lead, 1000, 0);
    EXPECT_GT(peak, GiantResonanceExcitationCS(ER - 5, uranium, lead, 1000, 0));
    EXPECT_GT(peak, GiantResonanceExcitationCS(ER + 5, uranium, lead, 1000, 0));
}

TEST(FissionShellTest, CopyAndEqualLeaveTheWidthOut)
{
    // None of the five values in b is 1.0, so a width of 1.0 after the copy cannot have come from
    // b.
    FissionShell a{}, b{90, -3.8, 0.15, 0.55, 0.97};
    a.SetDefaults();
    EXPECT_EQ(a.N, 82);
    EXPECT_EQ(a.dU, -2.5);
    EXPECT_EQ(a.C, 1.4);
    EXPECT_EQ(a.cpol, 0.65);
    EXPECT_FALSE(a.Equal(b));
    a.Copy(b);
    EXPECT_TRUE(a.Equal(b));
    EXPECT_EQ(a.width, 1.0); // not copied
    b.width = 3;
    EXPECT_TRUE(a.Equal(b)); // nor compared
    // Each pass starts from an equal shell and changes one field. A shift of 1e-12 must already
    // count as different, so Equal compares exactly, without a tolerance.
    for (int field = 0; field < 4; ++field) {
        FissionShell c = b;
        if (field == 0) c.N += 1;
        if (field == 1) c.dU += 1e-12;
        if (field == 2) c.C += 1e-12;
        if (field == 3) c.cpol += 1e-12;
        EXPECT_FALSE(c.Equal(b)) << field;
    }
}

// Every de-excitation setting is set away from what the drivers impose, so
// that a forgotten restore shows.
class FissionDriverTest : public FissionBeamTest
{
protected:
    void SetUp() override
    {
        FissionBeamTest::SetUp();
        std::fill(std::begin(ChannelSwitches), std::end(ChannelSwitches), int16_t(1));
        StateDensityMode = 1;
        Mode_Apf_manual = 1;
        Tunnelling = 0;
        EvaporationVelocity = 1;
        EvapUnstableNuclei = 0;
        NPevaporation = 24;
        // The snapshot has to come after all the assignments above, since the tests compare the
        // settings against it once a driver has returned.
        user = DeexcitationSettings::Current();
    }
    void TearDown() override
    {
        // ReactionPlaces is global and outlives the fixture; clearing it keeps the cross sections
        // and the -5 marks of one test out of the next.
        for (auto &row : ReactionPlaces)
            for (double &v : row) v = 0;
        FissionBeamTest::TearDown();
    }
    DeexcitationSettings user{};
};

TEST_F(FissionDriverTest, EMExcitationFillsTheResonanceSum)
{
    distribution d(0, 1, 8);
    // The requested 4 MeV is raised to 10 while the 8 intervals stay, so the points lie 1 MeV
    // apart at 2, 3, ... 10.
    d.FillEMExcitation(1000, 4); // Emax below 10: [2, 10]
    EXPECT_EQ(d.n, 8);
    EXPECT_DOUBLE_EQ(d.first, 2);
    EXPECT_DOUBLE_EQ(d.last, 10);
    // The bound is inclusive because n counts intervals: 8 intervals have 9 points.
    for (int i = 0; i <= d.n; ++i)
        EXPECT_DOUBLE_EQ(d.values[i],
                         GiantResonanceSum(d.Abscissa(i), *Projectile, *TargetBlock->material, 1000));
    d.FillEMExcitation(1000, 40);
    EXPECT_DOUBLE_EQ(d.last, 40);
}

TEST_F(FissionDriverTest, ElectromagneticFissionFromTheBarrierUp)
{
    const double Bf = FissionBarrier(238, 92, 0, -1, -1, false);
    // With B_f above 3 the minimum upper end B_f + 2 exceeds 5 MeV, so the 4 MeV asked for below
    // is certain to be widened.
    ASSERT_GT(Bf, 3);
    distribution d(0, 1, 4);
    // Asked up to 4 MeV, below B_f + 2: the range is [B_f, B_f + 2].
    FissionProbabilityVsExcitation(nullptr, d, 1000, 4);
    EXPECT_TRUE(SameSettings(user, DeexcitationSettings::Current()));
    EXPECT_EQ(d.n, 4);
    EXPECT_DOUBLE_EQ(d.first, Bf);
    EXPECT_DOUBLE_EQ(d.last, Bf + 2);
    // Above the barrier part of the excitation ends in fission, never more.
    FissionProbabilityVsExcitation(nullptr, d, 1000, 20);
    EXPECT_DOUBLE_EQ(d.last, 20);
    EXPECT_TRUE(SameSettings(user, DeexcitationSettings::Current()));
    // Point 0 lies exactly at the barrier and is left out; a positive fission part is required
    // only from the first point above it.
    for (int i = 1; i <= d.n; ++i) {
        const double sigma = GiantResonanceSum(d.Abscissa(i), *Projectile, *TargetBlock->material, 1000);
        EXPECT_GT(d.values[i], 0) << i;
        EXPECT_LE(d.values[i], sigma * (1 + 1e-9)) << i;
    }
}

TEST_F(FissionDriverTest, FusionFissionFillsTheChosenPlaces)
{
    // 48Ca + 208Pb above the barrier: the compound 256No fissions.
    delete Projectile;
    Projectile = new Cproj(20, 28, 20, 6, 1, 1);
    TargetBlock->material->SetThickness(1.0, 3);
    // The compound is built from the projectile and the target material, so both must already hold
    // the calcium beam and the thin target.
    FusionCompound = new C_fusion_compound(*Projectile, *TargetBlock->material);
    // Returns a bit mask of the places that a run has written: bit i is set when the fission cell
    // of row i no longer holds -5. If only row 1 changes, the mask is 1 << 1 = 0b010.
    auto rowsFilled = [](int start) {
        // The cells are marked again before each run, otherwise values from the previous call
        // would count as filled. No cross section is negative, so -5 cannot be a result.
        for (auto &row : ReactionPlaces)
            for (int c : {ReactionPlaceCascadeCS, ReactionPlaceFissionCS, ReactionPlaceFissionCS + 1})
                row[c] = -5;
        FusionFissionAtTargetPoints(nullptr, 0, start, nullptr);
        int mask = 0;
        for (int i = 0; i < ReactionPlaceCount; ++i)
            if (ReactionPlaces[i][ReactionPlaceFissionCS] != -5) mask |= 1 << i;
        return mask;
    };
    // A start of 1 computes that place alone, while 3 and -1 both compute all three.
    EXPECT_EQ(rowsFilled(1), 0b010);
    EXPECT_TRUE(SameSettings(user, DeexcitationSettings::Current()));
    EXPECT_EQ(rowsFilled(3), 0b111);
    EXPECT_EQ(rowsFilled(-1), 0b111);
    EXPECT_TRUE(SameSettings(user, DeexcitationSettings::Current()));
    // These rows come from the last run, with start -1, which filled every place. Fission takes a
    // share of the compound cross section, so it may exceed it by rounding only.
    for (const auto &row : ReactionPlaces) {
        EXPECT_GT(row[ReactionPlaceFissionCS], 0);
        EXPECT_LE(row[ReactionPlaceFissionCS], row[ReactionPlaceCompoundCS] * (1 + 1e-9));
    }
    // With a distribution: one point per place at its excitation.
    distribution2 d(0, 1, 2);
    // Two intervals give three points, one for each place. The driver replaces the evenly spaced
    // abscissas of the constructor with the excitations, so point i belongs to row i.
    FusionFissionAtTargetPoints(nullptr, 0, -1, &d);
    for (int i = 0; i < ReactionPlaceCount; ++i) {
        EXPECT_DOUBLE_EQ(d.x[i], ReactionPlaces[i][ReactionPlaceExcitation]);
        EXPECT_DOUBLE_EQ(d.values[i], ReactionPlaces[i][ReactionPlaceFissionCS]);
    }
}

} // namespace
