// The curves of the evaporation settings plots: the three state-density
// models of 120Sn against the Fermi-gas formulas (hand-computed here from
// a = 0.111 A + 0.107 A^(2/3), rho = sqrt(pi)/12 a^(-1/4) E^(-5/4)
// exp(2 sqrt(aE)) / 1.71 and T = sqrt(E/a)), the pairing and break-up
// markers, and the branching ratios and widths of the switched-on channels.
#include "reactions/evaporation_settings_curves.h"

#include "core/nuclei/element.h"
#include "core/state/options_record.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/reaction_settings.h"
#include "reactions/statistical_deexcitation.h"
#include "tests/support/deexcitation_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The default break-up and dissipation values and pairing deltas 12 and 14
// MeV; every de-excitation setting is restored afterwards.
class EvaporationCurvesTest : public DeexcitationSettingsTest
{
protected:
    void SetUp() override
    {
        DeexcitationSettingsTest::SetUp();
        DeltaOddEvenEvap = 12;
        DeltaOddEvenFission = 14;
    }
};

} // namespace

TEST_F(EvaporationCurvesTest, StateDensityModelsOfTin120FollowTheFermiGasFormulas)
{
    const Celement tin(50, 70);
    StateDensityCurves c;
    ComputeStateDensityCurves(tin, c);

    for (int m = 0; m < 3; ++m) {
        EXPECT_EQ(c.density[m].n, 600);
        EXPECT_DOUBLE_EQ(c.density[m].first, 0.1);
        EXPECT_DOUBLE_EQ(c.temperature[m].last, 600);
        EXPECT_DOUBLE_EQ(c.parameter[m].step, 599.9 / 600);
    }
    const int i = c.density[0].NearestIndex(100);
    const double E = c.density[0].Abscissa(i);
    ASSERT_NEAR(E, 100, 0.5);
    const double A = 120, a = 0.111 * A + 0.107 * std::pow(A, 2.0 / 3.0); // 15.92 / MeV
    EXPECT_NEAR(c.parameter[0].values[i], a, 1e-12);
    EXPECT_NEAR(c.parameter[1].values[i], 1.08 * a, 1e-12); // saddle point, Z <= 84
    EXPECT_NEAR(c.temperature[0].values[i], std::sqrt(E / a), 1e-12);
    const double rho = std::sqrt(M_PI) / 12 * std::pow(a, -0.25) * std::pow(E, -1.25) *
                       std::exp(2 * std::sqrt(a * E)) / 1.71;
    EXPECT_NEAR(c.density[0].values[i] / rho, 1, 1e-6);
    // Pairing lowers the effective energy of [B]: a smaller density, a
    // lower temperature.
    EXPECT_LT(c.density[1].values[i], c.density[0].values[i]);
    EXPECT_LT(c.temperature[1].values[i], c.temperature[0].values[i]);

    // Every value at least 0; the extremes as the ranges take them.
    double densityMinA = 1e50, temperatureMax = 0;
    for (int m = 0; m < 3; ++m)
        for (int k = 0; k <= 600; ++k) {
            EXPECT_GE(c.density[m].values[k], 0);
            temperatureMax = std::max(temperatureMax, c.temperature[m].values[k]);
            if (m == 0 && c.density[0].values[k] > 0) densityMinA = std::min(densityMinA, c.density[0].values[k]);
        }
    EXPECT_EQ(c.densityMin, densityMinA);
    EXPECT_EQ(c.temperatureMax, temperatureMax);
    EXPECT_EQ(c.densityBottom, c.densityMin > 1 ? 0.9 : 0.9 * c.densityMin);
    EXPECT_EQ(c.parameterBottom, std::max(0.0, 0.9 * c.parameterMin - 0.1));
}

TEST_F(EvaporationCurvesTest, MarkersAndRestoredSettings)
{
    // 120Sn is even-even: shifts 2 x 12 / sqrt(120) and 2 x 14 / sqrt(120)
    // MeV, whatever the model and mode the caller had.
    Mode_Apf_manual = 0;
    StateDensityMode = 1;
    OptionsRecord->BreakupDiffuseness = 0.05;
    StateDensityCurves c;
    ComputeStateDensityCurves(Celement(50, 70), c);
    const double De = 24 / std::sqrt(120.0), Df = 28 / std::sqrt(120.0);
    EXPECT_NEAR(c.pairingEvaporation, De, 1e-12);
    EXPECT_NEAR(c.pairingFission, Df, 1e-12);
    EXPECT_NEAR(c.pairingCentre, (De + Df) / 2, 1e-12);
    EXPECT_NEAR(c.pairingHalfWidth, (Df - De) / 2, 1e-12);
    // The quadratic through (50, 8.0), (150, 5.9), (250, 4.7) at A = 120,
    // by Lagrange's formula: 8.0 (-30)(-130)/((-100)(-200)) + 5.9 (70)(-130)
    // /((100)(-100)) + 4.7 (70)(-30)/((200)(100)) = 1.56 + 5.369 - 0.4935.
    EXPECT_NEAR(c.breakupTemperature, 6.4355, 1e-9);
    EXPECT_DOUBLE_EQ(c.breakupHalfWidth, 0.1);
    EXPECT_EQ(Mode_Apf_manual, 0);
    EXPECT_EQ(StateDensityMode, 1);

    // Z below 3: no pairing, a marker of half-width 0.001 at 0.
    StateDensityCurves light;
    ComputeStateDensityCurves(Celement(2, 4), light);
    EXPECT_EQ(light.pairingCentre, 0);
    EXPECT_EQ(light.pairingHalfWidth, 0.001);
}

TEST_F(EvaporationCurvesTest, OnlySwitchedOnChannelsHaveCurvesAndTheRatiosSumToOne)
{
    std::fill(std::begin(ChannelSwitches), std::end(ChannelSwitches), int16_t(0));
    for (int ch : {Channel1n, Channel1p, ChannelAlpha, ChannelFission}) ChannelSwitches[ch] = 1;
    Mode_Apf_manual = 1;
    StateDensityMode = 1;
    std::vector<int> progress;
    DecayChannelCurves c;
    ASSERT_TRUE(ComputeDecayChannelCurves(Celement(50, 70), c, [&](int p) { progress.push_back(p); }));
    ASSERT_EQ(c.count, 4);
    EXPECT_STREQ(c.names[0], "1n");
    EXPECT_STREQ(c.names[1], "1p");
    EXPECT_STREQ(c.names[2], "a");
    EXPECT_STREQ(c.names[3], "Fis");
    EXPECT_EQ(progress.size(), 601u);
    EXPECT_EQ(progress.back(), 100);

    // At 50 MeV the channels on share the whole decay.
    const int i = c.ratio[0].NearestIndex(50);
    EXPECT_DOUBLE_EQ(c.ratio[0].Abscissa(i), 50);
    double sum = 0;
    for (int k = 0; k < c.count; ++k) sum += c.ratio[k].values[i];
    EXPECT_NEAR(sum, 1, 1e-9);
    // The same from the de-excitation itself.
    SCelement tin(Celement(50, 70), 0);
    tin.DecayWidths(50, 2);
    EXPECT_DOUBLE_EQ(c.ratio[0].values[i], tin.Branching[Channel1n]);
    EXPECT_DOUBLE_EQ(c.width[1].values[i], double(tin.Width[Channel1p]));
    // Below every threshold nothing is emitted; the ranges follow the curves.
    EXPECT_EQ(c.ratio[0].values[0], 0);
    EXPECT_DOUBLE_EQ(c.widthBottom, std::max(c.width[3].values[4], 1e-12));
    double smallest = 1e50, largest = 0;
    for (int k = 0; k < c.count; ++k) {
        smallest = std::min(smallest, c.ratioMax[k]);
        largest = std::max(largest, c.widthMax[k]);
    }
    EXPECT_DOUBLE_EQ(c.ratioBottom, std::max(smallest / 10, 1e-12));
    EXPECT_DOUBLE_EQ(c.widthTop, largest);
    // The threshold marker spans the lowest threshold (with its barrier) and
    // the lowest separation energy of 120Sn, the alpha's -Q(alpha) = 4.811
    // MeV (AME2016).
    EXPECT_NEAR(c.thresholdCentre, (tin.LowestThreshold + tin.LowestSeparation) / 2, 1e-9);
    EXPECT_NEAR(c.thresholdHalfWidth, std::fabs(tin.LowestThreshold - tin.LowestSeparation) / 2, 1e-9);
    EXPECT_NEAR(tin.LowestSeparation, 4.811, 0.01);

    std::fill(std::begin(ChannelSwitches), std::end(ChannelSwitches), int16_t(0));
    DecayChannelCurves none;
    EXPECT_FALSE(ComputeDecayChannelCurves(Celement(50, 70), none));
    EXPECT_EQ(none.count, 0);
}

TEST_F(EvaporationCurvesTest, SettingsLineNamesModelGeometryAndTunnelling)
{
    ExcitationOptions.G_Surface = 0.95;
    ExcitationOptions.GeomAA_Correction = 1;
    Mode_Apf_manual = 1;
    StateDensityMode = 2;
    Tunnelling = 1;
    R_Evaporation = 2.46;
    EXPECT_EQ(DecayChannelSettingsText(), "g=0.95; &nbsp; St.Density: C; &nbsp; Geom.Corr: On; &nbsp; "
                                          "Tunnelling: On;&nbsp;  dR=2.5 fm");
    Tunnelling = 0;
    StateDensityMode = 0;
    ExcitationOptions.GeomAA_Correction = 0;
    EXPECT_EQ(DecayChannelSettingsText(),
              "g=0.95; &nbsp; St.Density: A; &nbsp; Geom.Corr: Off; &nbsp; Tunnelling: Off");
    Mode_Apf_manual = 0;
    Tunnelling = 1;
    EXPECT_EQ(DecayChannelSettingsText(),
              "g=0.95; &nbsp; St.Density: auto; &nbsp; Geom.Corr: Off; &nbsp; Tunnelling: auto");
}
