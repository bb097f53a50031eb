// The convolution model's plots without windows: the momentum distributions
// of the three modes beside the Gaussian of the reference models, and the
// analysis of one output of the convolution over rows of the chart of
// nuclides. 44S from 48Ca at 140 MeV/u on beryllium with the AME2016 masses.
#include "transmission/convolution_scan.h"

#include "support/settings_fragment_fixture.h"

#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/nuclei/material.h"
#include "core/state/options_record.h"
#include "reactions/fragment_kinematics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class ConvolutionScanTest : public SettingsFragmentTest
{
protected:
    static ConvolutionScanChoice Choice(int R, int Q, int first, int last, int parameter, bool map)
    {
        ConvolutionScanChoice c;
        c.rowKind = R;
        c.positionKind = Q;
        c.rows = ParityRange{first, last, 0, 0};
        c.parameter = parameter;
        c.chartMap = map;
        return c;
    }
};

const double Gamma140 = 1 + 140 / 931.494061;

TEST_F(ConvolutionScanTest, CharacteristicsFromTheLastCalculation)
{
    const double stored[ConvolutionResultCount] = {300, 140, 100, 12, 35, 127, 0.97, 0.98};
    std::copy(stored, stored + ConvolutionResultCount, ConvolutionResults);
    struct Case
    {
        int k;
        double value;
    } cases[] = {
        {0, 0.97},      {1, 0.98}, {2, 300},   {3, 127},
        {4, 127 / 1.5}, {5, 140},  {6, 100},   {7, (2 * 140.0 / 240 - 1) * 100}, // the left side is the wider
        {8, 12},        {9, 35},   {10, -777}, {-1, -777},
    };
    for (const Case &c : cases) EXPECT_DOUBLE_EQ(ConvolutionCharacteristic(c.k, 1.5), c.value) << c.k;
    ConvolutionResults[ConvolutionLeftWidth] = ConvolutionResults[ConvolutionRightWidth] = 0;
    EXPECT_EQ(ConvolutionCharacteristic(7, 1.5), -777); // no widths: no asymmetry
}

TEST_F(ConvolutionScanTest, MomentumDistributionsAreDrawnWithEqualAreas)
{
    OptionsRecord->MomentumMethod = 0; // Goldhaber as the Gaussian reference
    OptionsRecord->Asymmetry = 0;
    Sigma0 = 90;
    OptionsRecord->ConvolutionMethod = 1;
    MomentumDistributionPlot plot;
    std::vector<int> steps;
    ComputeMomentumDistributionPlot(*Projectile, *SettingFragment, TargetBlock->material, plot,
                                    [&steps](int p) { steps.push_back(p); });
    EXPECT_EQ(steps, (std::vector<int>{60, 90, 100}));

    // Goldhaber: s = sigma0 sqrt(AF (AP - AF) / (AP - 1)) times the Lorentz factor
    // (A. S. Goldhaber, Phys. Lett. B 53 (1974) 306), here with mass numbers.
    const double f = 44.0 * 4 / 47;
    EXPECT_NEAR(plot.reduction, f, 1e-12);
    EXPECT_NEAR(plot.width, 90 * std::sqrt(f) * Gamma140, 0.01 * 90 * std::sqrt(f) * Gamma140);
    const double s = plot.width;
    EXPECT_NEAR(plot.curves[3].MinX(), plot.centre - 4 * s, 1e-6 * s);
    EXPECT_NEAR(plot.curves[3].MaxX(), plot.centre + 4 * s, 1e-6 * s);
    // The Gaussian's reduced width is its width over sqrt(f): sigma0 times gamma.
    EXPECT_NEAR(plot.reducedFWHM[3], 90 * Gamma140, 0.01 * 90 * Gamma140);
    EXPECT_NEAR(plot.reducedFWHM[3], s / std::sqrt(f), 0.01 * s / std::sqrt(f));
    EXPECT_TRUE(plot.legends[3].startsWith("Gaussian    &nbsp;    : S0(FWHM)="))
        << plot.legends[3].toStdString();

    // Equal drawn areas, the smallest drawn at weight 100; x covers all four.
    double smallest = 1e300;
    for (int k = 0; k < 4; ++k) smallest = std::min(smallest, plot.curves[k].Integral());
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(plot.weights[k] * plot.curves[k].Integral(), 100 * smallest, 1e-9 * 100 * smallest) << k;
        EXPECT_LE(plot.xmin, plot.curves[k].MinX());
        EXPECT_GE(plot.xmax, plot.curves[k].MaxX());
        EXPECT_TRUE(plot.legends[k].contains("S0(right side)=")) << k;
    }
    EXPECT_TRUE(plot.legends[0].startsWith("Convolution #0 : S0(FWHM)="));

    // Afterwards the results are the chosen mode's and the mode is unchanged.
    EXPECT_EQ(OptionsRecord->ConvolutionMethod, 1);
    const double mean1 = ConvolutionResults[ConvolutionRatioAtMean];
    EXPECT_DOUBLE_EQ(plot.meanRatio, mean1);
    const ConvolutionModeRow row1 = ComputeConvolutionModeRow(*SettingFragment, 140, 1, 1);
    EXPECT_DOUBLE_EQ(row1.mean, mean1);
    const ConvolutionModeRow row2 = ComputeConvolutionModeRow(*SettingFragment, 140, 2, 1);
    EXPECT_NE(row2.mean, mean1); // the modes do differ
    EXPECT_EQ(OptionsRecord->ConvolutionMethod, 1);
}

TEST_F(ConvolutionScanTest, TheBeamAsSettingsFragmentGivesFiniteCurves)
{
    for (int method : {0, 1, 2, 3}) {
        OptionsRecord->MomentumMethod = method;
        MomentumDistributionPlot plot;
        ComputeMomentumDistributionPlot(*Projectile, Celement(20, 28), TargetBlock->material, plot);
        EXPECT_TRUE(std::isfinite(plot.xmin) && std::isfinite(plot.xmax)) << method;
        EXPECT_LT(plot.xmin, plot.xmax) << method;
        for (int k = 0; k < 4; ++k) {
            EXPECT_TRUE(std::isfinite(plot.weights[k]) && plot.weights[k] > 0) << method << " " << k;
            EXPECT_TRUE(std::isfinite(plot.reducedFWHM[k])) << method << " " << k;
        }
    }
}

TEST_F(ConvolutionScanTest, InformationLinesNameTheReferenceModels)
{
    OptionsRecord->MomentumMethod = 3; // convolution: Morrissey is the reference
    OptionsRecord->VelocityMethod = 1;
    BindingEnergyVV0 = 8.5;
    ShiftVV0 = 0.0125;
    MomentumDistributionPlot plot;
    ComputeMomentumDistributionPlot(*Projectile, *SettingFragment, TargetBlock->material, plot);
    EXPECT_TRUE(plot.info[1].endsWith(" BE=8.5 MeV  ShiftVV0=0.013")) << plot.info[1].toStdString();
    EXPECT_TRUE(plot.info[1].contains("Calculation (Borrel)"));
    EXPECT_TRUE(plot.info[2].contains("\"[1] D.J. Morrissey\"")) << plot.info[2].toStdString();
    EXPECT_TRUE(plot.info[2].contains("&sigma;<sub>M</sub>="));
    EXPECT_TRUE(plot.info[0].contains(", Settings on ")) << plot.info[0].toStdString();

    OptionsRecord->VelocityMethod = 5;
    ComputeMomentumDistributionPlot(*Projectile, *SettingFragment, TargetBlock->material, plot);
    EXPECT_FALSE(plot.info[1].contains("BE="));
}

TEST_F(ConvolutionScanTest, RowWithOneKnownNucleusGivesOneInterval)
{
    // Z = 16 with only 44S known; Z = 17 with 44Cl and 45Cl.
    const KnownNuclei known({{16, 28}, {17, 27}, {17, 28}});
    ConvolutionScanChoice c = Choice(0, 1, 16, 16, 3, false); // rows Z, positions A
    ConvolutionScan scan;
    RunConvolutionScan(*Projectile, "Be", c, scan);
    ASSERT_EQ(scan.rows.size(), 1u);
    const ConvolutionScanRow &row = scan.rows[0];
    EXPECT_EQ(row.first, 44);
    EXPECT_EQ(row.end, 45);
    EXPECT_EQ(row.curve.n, 1);
    EXPECT_EQ(scan.totalPoints, 2);
    EXPECT_EQ(row.legend, "Z=16");
    // Only 44S counts for the ranges.
    ASSERT_TRUE(scan.anyValue);
    EXPECT_EQ(scan.xmin, 44);
    EXPECT_EQ(scan.xmax, 44);
    EXPECT_DOUBLE_EQ(scan.ymin, row.curve.values[0]);
    EXPECT_DOUBLE_EQ(scan.ymax, row.curve.values[0]);
    // Equal first and last rows: no "-%d".
    EXPECT_TRUE(scan.info[0].endsWith("&rarr; Z=16")) << scan.info[0].toStdString();

    c.rows = ParityRange{16, 17, 0, 0};
    RunConvolutionScan(*Projectile, "Be", c, scan);
    EXPECT_EQ(scan.rows.size(), 2u);
    EXPECT_EQ(scan.totalPoints, 2 + 3);
    EXPECT_TRUE(scan.info[0].endsWith("&rarr; Z=16-17"));
    c.rows.filter = 1;
    RunConvolutionScan(*Projectile, "Be", c, scan);
    EXPECT_EQ(scan.rows.size(), 1u); // 17 only
    EXPECT_TRUE(scan.info[0].endsWith("&rarr; Z=16-17 odd"));
}

TEST_F(ConvolutionScanTest, SigmaIsSigmaTimesGammaOverTheBeamGamma)
{
    const KnownNuclei known({{16, 26}, {16, 27}, {16, 28}, {15, 27}});
    ConvolutionScan withG, without;
    RunConvolutionScan(*Projectile, "Be", Choice(0, 2, 15, 16, 3, false), withG);
    RunConvolutionScan(*Projectile, "Be", Choice(0, 2, 15, 16, 4, false), without);
    ASSERT_EQ(withG.rows.size(), 2u);
    ASSERT_EQ(without.rows.size(), 2u);
    int compared = 0;
    for (size_t r = 0; r < withG.rows.size(); ++r)
        for (int j = 0; j < withG.rows[r].curve.n; ++j) {
            const double a = withG.rows[r].curve.values[j], b = without.rows[r].curve.values[j];
            ASSERT_GT(a, 0);
            EXPECT_NEAR(b, a / Gamma140, 1e-9 * a);
            ++compared;
        }
    EXPECT_EQ(compared, 4); // 42S..44S and 42P
}

TEST_F(ConvolutionScanTest, PositionsThatDefineNoNucleusAreNotDrawn)
{
    // Row N - Z = 8 along A: only even A define a nucleus.
    const KnownNuclei known({{20, 28}, {19, 27}, {18, 26}});
    ConvolutionScan scan;
    RunConvolutionScan(*Projectile, "Be", Choice(3, 1, 8, 8, 0, true), scan);
    ASSERT_EQ(scan.rows.size(), 1u);
    const ConvolutionScanRow &row = scan.rows[0];
    EXPECT_EQ(row.first, 44);
    EXPECT_EQ(row.end, 49);
    for (int j = 0; j <= row.curve.n; ++j) {
        const int A = row.first + j;
        if (A % 2)
            EXPECT_EQ(row.curve.values[j], -777) << A;
        else
            EXPECT_GT(row.curve.values[j], 0.5) << A;
    }
    // Cells at x = 8, y = 44, 46, 48; none for the odd masses nor for the end.
    EXPECT_EQ(scan.cellY, (std::vector<double>{44, 46, 48}));
    EXPECT_EQ(scan.cellX, (std::vector<double>(3, 8)));
    EXPECT_EQ(scan.xmin, 8);
    EXPECT_EQ(scan.ymin, 44);
    EXPECT_EQ(scan.ymax, 48);
    EXPECT_EQ(scan.beamRow, 8);       // 48Ca: N - Z = 8
    EXPECT_EQ(scan.beamPosition, 48); // A = 48
}

TEST_F(ConvolutionScanTest, WidestChoiceRunsCleanToItsEnd)
{
    // Every nucleus of the real chart region near the beam counts; rows N - Z
    // over their whole range, positions Z, all parities.
    const KnownNuclei known({});
    for (int Z = 1; Z <= 30; ++Z)
        for (int N = std::max(0, Z - 3); N <= 2 * Z + 4; ++N) KnownNuclei::Mark(Z, N);
    ConvolutionScanChoice c = Choice(3, 0, -100, 330, 8, true);
    ConvolutionScan plan;
    PlanConvolutionScan(c, plan);
    ASSERT_GT(plan.totalPoints, 50);

    // The progress is told before every point, rising to 100; nothing in it
    // can end the scan early.
    ConvolutionScan scan;
    int calls = 0;
    int last = -1;
    RunConvolutionScan(*Projectile, "Be", c, scan, [&](int percent) {
        EXPECT_GE(percent, last);
        EXPECT_LE(percent, 100);
        last = percent;
        ++calls;
    });
    EXPECT_EQ(calls, plan.totalPoints);
    EXPECT_EQ(scan.donePoints, plan.totalPoints);
    EXPECT_EQ(last, 100);
    EXPECT_EQ(scan.rows.size(), plan.rows.size());
    EXPECT_GT(scan.cellValue.size(), 50u);
    for (double v : scan.cellValue) EXPECT_NE(v, -777);
}

} // namespace
