// The model values of the fragmentation settings and the rows of the
// momentum characteristic file, on 48Ca at 140 MeV/u on beryllium against
// hand calculations from the published formulas and the AME2016 masses
// (M. Wang et al., Chin. Phys. C 41 (2017) 030003: atomic masses
// 47.952522904 u of 48Ca and 43.990118848 u of 44S).
#include "reactions/fragment_model_values.h"

#include "core/nuclei/kinematics.h"
#include "core/nuclei/material.h"
#include "optics/block_optic.h"
#include "reactions/fragment_kinematics.h"
#include "reactions/prefragment_model.h"
#include "reactions/reaction_settings.h"
#include "tests/support/mass_beam_line_fixture.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cmath>

namespace {

constexpr double ElectronMass = 0.000548579909; // u (CODATA 2014)
constexpr double E = 140;
// Ion masses of the fully stripped nuclei from the AME2016 atomic masses;
// the electrons' binding (some keV) is below what the comparisons resolve.
const double Mb = 47.952522904 - 20 * ElectronMass;
const double Mf = 43.990118848 - 16 * ElectronMass;
const double Gamma = 1 + E / 931.494061;

// Velocity over c of a nucleus of mass m (u) with momentum p (MeV/c).
double Beta(double p, double m)
{
    const double mc2 = m * 931.494061;
    return p / std::sqrt(p * p + mc2 * mc2);
}

class FragmentModelValuesTest : public MassBeamLineTest
{
protected:
    void SetUp() override
    {
        MassBeamLineTest::SetUp();
        CreatePrefragmentModels();
        saved[0] = Sigma0, saved[1] = SigmaM, saved[2] = SigmaD, saved[3] = SigmaConvol;
        OptionsRecord->sigma_corr[0] = OptionsRecord->sigma_corr[1] = 0;
        OptionsRecord->Asymmetry = 0;
        OptionsRecord->MomentumMethod = 0;
        OptionsRecord->VelocityMethod = 1;
    }
    void TearDown() override
    {
        Sigma0 = saved[0], SigmaM = saved[1], SigmaD = saved[2], SigmaConvol = saved[3];
        BeamAxisOffset[1] = 0;
        ReleasePrefragmentModels();
        MassBeamLineTest::TearDown();
    }
    FragmentModelValues Values(const Celement &F, bool isBeam = false)
    {
        Celement prefragment;
        return ComputeFragmentModelValues(*Projectile, F, E, TargetBlock->material, isBeam, prefragment);
    }
    const Celement S44{16, 28};
    double saved[4] = {};
};

} // namespace

TEST_F(FragmentModelValuesTest, WidthsOfTheHandCase)
{
    const FragmentModelValues v = Values(S44);
    // Goldhaber: sigma0 sqrt(Af (Mb - Mf) / (Mb - 1)) with sigma0 = 90 MeV/c.
    const double goldhaber = 90 * std::sqrt(44 * (Mb - Mf) / (Mb - 1));
    EXPECT_NEAR(v.shown[0], goldhaber, 1e-3);
    EXPECT_NEAR(v.withGamma[0], Gamma * goldhaber, 1e-3);
    // Morrissey: sigmaM sqrt(Mb - Mf), sigmaM = 87 MeV/c.
    EXPECT_NEAR(v.shown[1], 87 * std::sqrt(Mb - Mf), 1e-3);
    // The method in use is Goldhaber: the width with the Lorentz factor.
    EXPECT_TRUE(v.inUseKnown);
    EXPECT_NEAR(v.inUseShown, goldhaber, 1e-3);
    EXPECT_NEAR(v.inUse, Gamma * goldhaber, 1e-3);
    // Van Bibber: sqrt(sigma_par^2 + sigmaD^2 Mf/Mb (Mf - 1)/(Mb - 1)), sigmaD = 200 MeV/c.
    EXPECT_NEAR(v.transverse, std::sqrt(goldhaber * goldhaber + 200.0 * 200 * Mf / Mb * (Mf - 1) / (Mb - 1)),
                1e-3);
    // Without corrections nothing is corrected.
    EXPECT_FALSE(v.correctedShown);

    // The convolution width carries the Lorentz factor: shown without it.
    ASSERT_GT(v.withGamma[3], 0);
    EXPECT_NEAR(v.shown[3] * Gamma, v.withGamma[3], 1e-9);
}

TEST_F(FragmentModelValuesTest, CorrectedWidthFollowsTheMethodAndTheSwitches)
{
    // Only the particle-mass correction: sigma0 + 2/3 Mb - 20 on the method's reduced width.
    OptionsRecord->sigma_corr[1] = 1;
    struct Case
    {
        int method;
        bool shown;
        double reduced;
    };
    for (const Case &c : {Case{0, true, 90}, Case{1, true, 87}, Case{2, false, 0}, Case{3, true, 120}}) {
        OptionsRecord->MomentumMethod = c.method;
        const FragmentModelValues v = Values(S44);
        EXPECT_EQ(v.correctedShown, c.shown) << c.method;
        if (c.shown) {
            EXPECT_NEAR(v.corrected, c.reduced + 2.0 / 3 * Mb - 20, 1e-6) << c.method;
        }
    }
}

TEST_F(FragmentModelValuesTest, TheBeamItselfHasNoWidths)
{
    const FragmentModelValues v = Values(*Projectile, true);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(v.shown[k], 0) << k;
        EXPECT_EQ(v.withGamma[k], 0) << k;
    }
    EXPECT_EQ(v.transverse, 0);
    EXPECT_EQ(v.inUse, 0);
}

TEST_F(FragmentModelValuesTest, PeakExceedsTheMeanByTheAsymmetryShift)
{
    for (double alpha : {0.0, 10.0, -35.5}) {
        OptionsRecord->Asymmetry = alpha;
        const FragmentModelValues v = Values(S44);
        // (beta(p + s) - beta(p - s)) / (2 beta(p)) 4 alpha / (100 sqrt(2 pi)), s the width in use.
        const double p = Mf * 931.494061 * std::sqrt(Gamma * Gamma - 1), s = v.inUse;
        const double shift =
            (Beta(p + s, Mf) - Beta(p - s, Mf)) / (2 * Beta(p, Mf)) * 4 * alpha / (100 * std::sqrt(2 * M_PI));
        EXPECT_NEAR(v.peak - v.mean, shift, 1e-6) << alpha;
        if (alpha == 0) {
            EXPECT_EQ(v.peak, v.mean);
        }
    }
    // The convolution model takes both from its own distribution.
    OptionsRecord->VelocityMethod = 3;
    OptionsRecord->MomentumMethod = 3;
    const FragmentModelValues v = Values(S44);
    EXPECT_EQ(v.peak, v.convolutionPeak);
}

TEST_F(FragmentModelValuesTest, PrefragmentOnlyWithItsOption)
{
    OptionsRecord->RamiPrefragment = 0;
    Celement current(50, 70);
    FragmentModelValues v =
        ComputeFragmentModelValues(*Projectile, S44, E, TargetBlock->material, false, current);
    EXPECT_FALSE(v.prefragmentSearched);
    EXPECT_EQ(v.prefragmentMass, 44);
    EXPECT_EQ(current.Z, 50);
    EXPECT_EQ(current.N, 70);

    OptionsRecord->RamiPrefragment = 1;
    v = ComputeFragmentModelValues(*Projectile, S44, E, TargetBlock->material, false, current);
    EXPECT_TRUE(v.prefragmentSearched);
    // The prefragment lies between the fragment and the beam.
    EXPECT_GE(v.prefragmentMass, 44);
    EXPECT_LE(v.prefragmentMass, 48);
    EXPECT_LE(current.Z, 20);
    EXPECT_GE(current.Z, 16);
}

TEST_F(FragmentModelValuesTest, TwoBodyInformation)
{
    // Momentum conservation: the centre of mass moves with Mb / (Mb + Mt), Mt = 9.012183 u of beryllium.
    TwoBodyInformation info = ComputeTwoBodyInformation(*Projectile, S44, E, *TargetBlock->material, 0);
    EXPECT_NEAR(info.centreOfMass, Mb / (Mb + 9.012183), 1e-6);
    // The beam scattered elastically forwards keeps its velocity.
    info = ComputeTwoBodyInformation(*Projectile, *Projectile, E, *TargetBlock->material, 0);
    EXPECT_NEAR(info.ratio, 1, 1e-9);
    EXPECT_EQ(info.angleDeg, 0);
    info = ComputeTwoBodyInformation(*Projectile, *Projectile, E, *TargetBlock->material, 50);
    EXPECT_NEAR(info.angleDeg, 50e-3 * 180 / M_PI, 1e-12);
    EXPECT_LT(info.ratio, 1);
    // A fragment without partner nucleus is taken as the elastic case.
    info = ComputeTwoBodyInformation(*Projectile, Celement(30, 40), E, *TargetBlock->material, 0);
    EXPECT_NEAR(info.ratio, 1, 1e-9);
}

TEST_F(FragmentModelValuesTest, CharacteristicRows)
{
    MomentumCharacteristicRow rows[6];
    OptionsRecord->ConvolutionMethod = 1;
    ComputeMomentumCharacteristicRows(*Projectile, S44, E, TargetBlock->material, false, rows);
    EXPECT_EQ(OptionsRecord->ConvolutionMethod, 1);
    const char *names[6][2] = {{"Borrel", "Goldhaber"}, {"Morrissey", "Morrissey"}, {"Rami", "Friedman"},
                               {"Convol", "Qg"},        {"Convol", "dS"},           {"Convol", "Qg+dS"}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(rows[i].velocityModel, names[i][0]);
        EXPECT_EQ(rows[i].widthModel, names[i][1]);
        EXPECT_EQ(rows[i].convolution, i >= 3);
    }
    EXPECT_NEAR(rows[0].sigma, 90 * std::sqrt(44 * (Mb - Mf) / (Mb - 1)), 1e-3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(rows[i].sigmaG, Gamma * rows[i].sigma, 1e-9);
        EXPECT_EQ(rows[i].sigmaL, rows[i].sigmaG);
        EXPECT_EQ(rows[i].sigmaR, rows[i].sigmaG);
        EXPECT_EQ(rows[i].peak, rows[i].mean);
    }
    for (int i = 3; i < 6; ++i) {
        EXPECT_NEAR(rows[i].sigma * Gamma, rows[i].sigmaG, 1e-9);
        EXPECT_EQ(rows[i].asymmetry, ConvolutionAsymmetry(rows[i].sigmaL, rows[i].sigmaR));
    }
    // Mode 2 takes 14 MeV per abraded nucleon: a positive energy.
    EXPECT_GT(rows[5].sepEnergy, 0);

    OptionsRecord->Asymmetry = 10;
    ComputeMomentumCharacteristicRows(*Projectile, S44, E, TargetBlock->material, false, rows);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(rows[i].sigmaL, 1.1 * rows[i].sigmaG, 1e-9);
        EXPECT_NEAR(rows[i].sigmaR, 0.9 * rows[i].sigmaG, 1e-9);
        EXPECT_EQ(rows[i].asymmetry, 10);
        EXPECT_GT(rows[i].peak, rows[i].mean);
    }

    ComputeMomentumCharacteristicRows(*Projectile, *Projectile, E, TargetBlock->material, true, rows);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(rows[i].sigma, 0);
}

TEST(ConvolutionAsymmetry, FromTheTwoWidths)
{
    EXPECT_EQ(ConvolutionAsymmetry(0, 0), -77700);
    EXPECT_EQ(ConvolutionAsymmetry(-1, 0.5), -77700);
    EXPECT_DOUBLE_EQ(ConvolutionAsymmetry(3, 1), 50); // 2 * 3 / 4 - 1
    EXPECT_DOUBLE_EQ(ConvolutionAsymmetry(2, 2), 0);
}

TEST(MomentumCharacteristicText, LayoutOfTheFile)
{
    MomentumCharacteristicRow rows[6];
    for (int i = 0; i < 6; ++i) {
        rows[i].velocityModel = i < 3 ? "V" : "Convol";
        rows[i].widthModel = "W";
        rows[i].convolution = i >= 3;
        rows[i].mean = 0.91234567;
        rows[i].asymmetry = -77700;
        rows[i].sepEnergy = 14;
    }
    const QString text = MomentumCharacteristicText("48Ca(140.0 MeV/u) + Be -> 48Ca[beam]", rows);
    EXPECT_FALSE(text.endsWith('\n'));
    const QStringList lines = text.split('\n');
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[0], "48Ca(140.0 MeV/u) + Be -> 48Ca[beam]");
    EXPECT_TRUE(lines[1].isEmpty());
    EXPECT_EQ(
        lines[2],
        "Velocity\tMom.width\t vv0_mean\tvv0_peak\tsigma\tsigma_g\tsigmaL_g\tsigmaR_g\tAsymmetry\tSepEnergy");
    EXPECT_TRUE(lines[3].isEmpty());
    EXPECT_EQ(lines[4], "V\tW\t 0.9123\t0.0000\t0.00\t0.00\t0.00\t0.00\t-77700.00");
    EXPECT_EQ(lines[7], "Convol\tW\t 0.9123\t0.0000\t0.00\t0.00\t0.00\t0.00\t-77700.00\t14.00");
}
