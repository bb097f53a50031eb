// The excitation models compared over all prefragments: the spectra of one
// nucleus, the curves against the prefragment mass and charge, the switches
// that the calculations set for a while, and beams too light to have
// prefragments.
#include "reactions/prefragment_excitation_curves.h"

#include "core/nuclei/material.h"
#include "reactions/fragmentation_cs.h"
#include "reactions/prefragment_model.h"
#include "reactions/production_cs.h"
#include "tests/support/beam_line_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class ExcitationCurvesTest : public BeamLineTest
{
protected:
    void SetUp() override
    {
        BeamLineTest::SetUp();
        savedSettings = ExcitationOptions;
        savedDepth = DepthHole;
        savedLimit = ApplyLimitTemp;
        TargetBlock->material->SetIngredientZ(0, 4, true); // Be
        UseBeam(20, 28);                                   // 48Ca
    }
    void TearDown() override
    {
        delete model;
        delete Projectile;
        Projectile = nullptr;
        ExcitationOptions = savedSettings;
        DepthHole = savedDepth;
        ApplyLimitTemp = savedLimit;
        BeamLineTest::TearDown();
    }
    void UseBeam(int Z, int N)
    {
        delete model;
        delete Projectile;
        Projectile = new Cproj(Z, N, Z, 140, 1, 1);
        model = new PrefragmentModel(&ExcitationOptions);
        model->Rebuild();
    }
    static bool AllFinite(const distribution &d)
    {
        for (int i = 0; i <= d.n; ++i)
            if (!std::isfinite(d.values[i])) return false;
        return true;
    }
    ExcitationSettings savedSettings;
    double savedDepth = 0;
    int32_t savedLimit = 0;
    PrefragmentModel *model = nullptr;
    ExcitationWorkingValues values;
};

} // namespace

// Model 3 sums d exponential hole energies of mean T: a Gamma distribution of
// mean T d and width T sqrt(d). Model 2 is the polynomial itself.
TEST_F(ExcitationCurvesTest, ModelsOfFortyArgonAgainstHandMoments)
{
    const Celement ar40(18, 22);
    values.meanTemperature = 5;
    values.polynomial.energyByRemoved = {0, 13.3, 0};
    values.polynomial.sigmaByRemoved = {0, 9.6, 0};
    double mean = 0, width = 0;
    EvaluateExcitationModel(*model, 3, ar40, values, mean, width);
    EXPECT_NEAR(mean, 5 * 8, 0.01 * 40);
    EXPECT_NEAR(width, 5 * std::sqrt(8.0), 0.01 * 5 * std::sqrt(8.0));
    // Thermalized, the moments come from the stored Gaussian, which is cut at
    // mean + 3 w: within 1 % of the parametrisation.
    EvaluateExcitationModel(*model, 2, ar40, values, mean, width);
    EXPECT_NEAR(mean, 106.4, 0.01 * 106.4);
    EXPECT_NEAR(width, 9.6 * std::sqrt(8.0), 0.01 * 9.6 * std::sqrt(8.0));
    // Model 1: a linear one-hole spectrum from Emax down to 0 has the mean Emax/3.
    values.holeDepth = 40;
    EvaluateExcitationModel(*model, 1, ar40, values, mean, width);
    EXPECT_NEAR(model->pickupTable->meanPerHole, 40.0 / 3, 0.01 * 40 / 3);
}

TEST_F(ExcitationCurvesTest, MassCurvesOfCalciumFortyEight)
{
    const Celement ar40(18, 22);
    ExcitationOptions.GeomAA_Correction = 1;
    DepthHole = 33;
    PrefragmentMassCurves c;
    std::vector<int> steps;
    ComputePrefragmentMassCurves(*model, ar40, values, c, [&](int p) { steps.push_back(p); });
    EXPECT_EQ(steps, (std::vector<int>{20, 30, 50, 75, 100, 100}));
    EXPECT_EQ(ExcitationOptions.GeomAA_Correction, 1);
    EXPECT_EQ(DepthHole, 33);
    ASSERT_EQ(c.mean[0].n, 46); // masses 1 .. 47
    EXPECT_DOUBLE_EQ(c.mean[0].MinX(), 1);
    EXPECT_DOUBLE_EQ(c.mean[0].MaxX(), 47);

    // Every spectrum drawn as weight x values encloses 100.
    for (int m = 0; m < ExcitationModelCount; ++m) {
        SCOPED_TRACE(m);
        EXPECT_NEAR(c.weights[m] * c.spectra[m].Integral(), 100, 1e-6);
        EXPECT_NEAR(c.spectra[m].MaxValue(), 1, 1e-12);
        EXPECT_LE(c.spectrumFirst, c.spectra[m].MinX());
        EXPECT_GE(c.spectrumLast, c.spectra[m].MaxX());
    }

    // The limiting temperature: the quadratic through (50, 8.0), (150, 5.9)
    // and (250, 4.7) MeV, at least 2 (the defaults of the break-up model).
    auto quadratic = [](double A) {
        const double a = 50, b = 150, e = 250;
        return 8.0 * (A - b) * (A - e) / ((a - b) * (a - e)) + 5.9 * (A - a) * (A - e) / ((b - a) * (b - e)) +
               4.7 * (A - a) * (A - b) / ((e - a) * (e - b));
    };
    for (int A : {1, 10, 30, 47}) EXPECT_NEAR(c.temperature[4].values[A - 1], std::max(2.0, quadratic(A)), 1e-9);

    // The last impact-parameter point lies between b(Ap - 1) and the grazing Rp + Rt.
    EXPECT_NEAR(c.impact[0].values[46], (model->ImpactParameter(47) + c.radiusSum) / 2, 1e-9);
    EXPECT_GT(c.radiusSum, 0);
    EXPECT_NEAR(c.angular[0].values[46], c.waveNumber * c.impact[0].values[46], 1e-9);
    EXPECT_GT(c.directL, 0);

    // Most probable charge: the EPAX 1 centroid's whole part times the ring.
    const int Z30 = int(Epax1ChargeCentroid(48, 20, 30));
    const double w = double(PrefragmentCombinatorialFactor(30, Z30, 48, 20, 9, 4));
    EXPECT_NEAR(c.crossSection[2].values[29], w * c.crossSection[0].values[29],
                1e-9 * c.crossSection[0].values[29]);
    EXPECT_GT(c.crossSectionMax, 0);
    for (const distribution &d : c.mean) EXPECT_TRUE(AllFinite(d));
}

// Thermalization and the limiting temperature change models 1 to 3; model
// 0's mean stays the plain geometric value.
TEST_F(ExcitationCurvesTest, LimitingTemperatureLeavesTheCurveButLimitsTheModels)
{
    const Celement ar40(18, 22);
    PrefragmentMassCurves free, limited;
    ApplyLimitTemp = 0;
    values.meanTemperature = 30; // hot enough for the limit to bite
    ComputePrefragmentMassCurves(*model, ar40, values, free);
    ApplyLimitTemp = 1;
    ComputePrefragmentMassCurves(*model, ar40, values, limited);
    for (int A : {10, 30}) {
        EXPECT_DOUBLE_EQ(free.temperature[4].values[A - 1], limited.temperature[4].values[A - 1]);
        EXPECT_LT(limited.mean[3].values[A - 1], free.mean[3].values[A - 1]);
    }
}

TEST_F(ExcitationCurvesTest, ChargeCurvesOfCalciumFortyEight)
{
    ExcitationOptions.GeomAA_Correction = 0;
    DepthHole = 21;
    PrefragmentChargeCurves c;
    ComputePrefragmentChargeCurves(*model, values, c);
    EXPECT_EQ(ExcitationOptions.GeomAA_Correction, 0);
    EXPECT_EQ(DepthHole, 21);
    ASSERT_EQ(c.sums[2].n, 19); // charges 1 .. 20

    // The EPAX 2.15 sum of an element runs over every prefragment mass.
    ProductionCS dispatcher(nullptr);
    for (int Z : {12, 19}) {
        double sum = 0;
        for (int A = Z; A < 48; ++A) sum += dispatcher.CrossSection(Z, A, 2, false);
        EXPECT_NEAR(c.sums[2].values[Z - 1], sum, 1e-9 * sum);
    }
    // Mean masses: the cross-section weighted mass, or 2 Z without cross section.
    for (int Z = 1; Z <= 20; ++Z) {
        for (int j = 0; j < 3; ++j) {
            if (c.sums[j].values[Z - 1] <= 1e-5) {
                EXPECT_DOUBLE_EQ(c.meanMass[j].values[Z - 1], 2.0 * Z);
            } else {
                EXPECT_GE(c.meanMass[j].values[Z - 1], Z);
                EXPECT_LE(c.meanMass[j].values[Z - 1], 47);
            }
        }
    }
    // Model 2 with a constant 10 MeV per removed nucleon and no width: E*/A
    // of mass A is 10 (48 - A) / A.
    values.polynomial.energyByRemoved = {0, 10, 0};
    values.polynomial.sigmaByRemoved = {0, 0, 0};
    // The curves against the charge are complete before those against the
    // mass are made (the plot window opens in between), and the progress
    // reported after that runs from 30 to 100.
    std::vector<int> steps;
    double sumWhenDone = -1, massMeanWhenDone = -1;
    ComputePrefragmentChargeCurves(
        *model, values, c, [&](int p) { steps.push_back(p); },
        [&] {
            EXPECT_TRUE(steps.empty());
            sumWhenDone = c.sums[2].values[11];
            massMeanWhenDone = c.massMeanPerNucleon[2].values[39];
        });
    EXPECT_EQ(steps, std::vector<int>({30, 50, 75, 100, 100}));
    EXPECT_EQ(sumWhenDone, c.sums[2].values[11]);
    EXPECT_EQ(massMeanWhenDone, 0);
    EXPECT_NEAR(c.massMeanPerNucleon[2].values[39], 10.0 * 8 / 40, 1e-6);
    EXPECT_NEAR(c.massWidthPerNucleon[2].values[39], 0, 1e-4);
    for (int Z = 1; Z <= 20; ++Z) EXPECT_NEAR(c.widthPerNucleon[2].values[Z - 1], 0, 1e-4);
}

// Beams of mass 1 and 2 and of charge 1 have no prefragments or a single
// one: the grids keep a width, the curves stay finite and mostly 0.
TEST_F(ExcitationCurvesTest, LightBeamsGiveEmptyCurves)
{
    struct Case
    {
        int Z, N;
    } cases[] = {{1, 0}, {1, 1}, {1, 2}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.Z * 100 + k.N);
        UseBeam(k.Z, k.N);
        PrefragmentMassCurves m;
        PrefragmentChargeCurves z;
        ComputePrefragmentMassCurves(*model, Celement(k.Z, k.N), values, m);
        ComputePrefragmentChargeCurves(*model, values, z);
        EXPECT_GE(m.mean[0].n, 1);
        EXPECT_GE(z.sums[0].n, 1);
        for (int i = 0; i < ExcitationModelCount; ++i) {
            EXPECT_TRUE(AllFinite(m.mean[i]));
            EXPECT_TRUE(AllFinite(m.width[i]));
            EXPECT_TRUE(AllFinite(z.meanPerNucleon[i]));
            EXPECT_TRUE(AllFinite(z.widthPerNucleon[i]));
            EXPECT_TRUE(std::isfinite(m.weights[i]));
        }
        for (int j = 0; j < 3; ++j) {
            EXPECT_TRUE(AllFinite(m.crossSection[j]));
            EXPECT_TRUE(AllFinite(z.sums[j]));
            EXPECT_TRUE(AllFinite(z.meanMass[j]));
        }
        if (k.Z + k.N == 1) {
            for (int i = 0; i <= m.mean[0].n; ++i) EXPECT_EQ(m.crossSection[0].values[i], 0);
        }
    }
}
