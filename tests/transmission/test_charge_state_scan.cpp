// The energy scans of the charge-state plots: grid, conservation, limits, a
// published formula, the cut of the curves shown, and the method kept.

#include "core/distributions/distribution.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/options_record.h"
#include "matter/stopping/charge_states.h"
#include "transmission/analysis/charge_state_scan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

namespace {

class ChargeScanTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = OptionsRecord;
        OptionsRecord = &options;
        options.ChargeState = 4;
        CreateChargeStateCache();
        ChargeStateCache->Invalidate();
    }
    void TearDown() override
    {
        ChargeStateCache->Invalidate();
        OptionsRecord = saved;
    }
    OptionsRecordType options;
    OptionsRecordType *saved = nullptr;
    const Compound carbon{6, 100, 3};
};

TEST_F(ChargeScanTest, Grid)
{
    struct Case
    {
        double beam;
        int pointCount, minimum, points;
        double step;
    } cases[] = {
        {1, 100, 256, 256, 0.01},                  // (1.5 - 0.001) / 256 < 0.01
        {100, 100, 256, 256, (150 - 0.001) / 256}, // distributions: at least 256
        {100, 100, 128, 128, (150 - 0.001) / 128}, // mean charges: at least 128
        {100, 500, 128, 500, (150 - 0.001) / 500}, // a larger global count stands
    };
    for (const Case &c : cases) {
        const ChargeScanGrid g = ChargeScanGridFor(c.beam, c.pointCount, c.minimum);
        EXPECT_EQ(g.points, c.points) << c.beam;
        EXPECT_NEAR(g.step, c.step, 1e-12) << c.beam;
        EXPECT_DOUBLE_EQ(g.Energy(0), 0.001);
        EXPECT_NEAR(g.Last(), c.points * c.step + 0.001, 1e-9);
    }
    // The grid of a 100 MeV/u beam ends at 1.5 times its energy.
    EXPECT_NEAR(ChargeScanGridFor(100, 10, 256).Last(), 150, 1e-9);
}

TEST_F(ChargeScanTest, FractionsOfEveryModelSumToOne)
{
    const Creglage argon(18, 22, 18);
    const ChargeScanGrid grid = ChargeScanGridFor(60, 0, 64);
    for (int m = 0; m < ChargeStateModelCount; ++m) {
        options.ChargeState = m;
        const auto curves = ScanChargeStateFractions(argon, carbon, grid);
        ASSERT_EQ(curves.size(), 18u);
        for (int j = 0; j <= grid.points; ++j) {
            double sum = 0;
            for (const auto &c : curves) sum += c[j];
            // The neutral atom (18 electrons), from the same calculation.
            argon.ChargeStateDistribution(grid.Energy(j), carbon, true);
            sum += ChargeStateFractions[18];
            EXPECT_NEAR(sum, 1.0, 1e-4) << "model " << m << " at " << grid.Energy(j) << " MeV/u";
        }
    }
    EXPECT_EQ(options.ChargeState, 5); // the scan of fractions uses the method in force
}

TEST_F(ChargeScanTest, MeanChargesWithinLimitsAndMethodKept)
{
    const Creglage carbon12(6, 6, 6);
    const ChargeScanGrid grid = ChargeScanGridFor(400, 0, 128); // up to 600 MeV/u
    const auto curves = ScanMeanCharges(carbon12, carbon, grid);
    EXPECT_EQ(options.ChargeState, 4);
    ASSERT_EQ(curves.size(), 6u);
    const int at500 = int(std::lround((500 - 0.001) / grid.step));
    for (int m = 0; m < 6; ++m) {
        EXPECT_GT(curves[m][at500], 5.99) << ChargeStateModelNames[m];
        for (double q : curves[m]) {
            EXPECT_GE(q, 0.0);
            EXPECT_LE(q, 6.0);
        }
    }
}

TEST_F(ChargeScanTest, ShimaAgainstThePublishedFormula)
{
    // K. Shima, T. Ishihara, T. Mikumo, Nucl. Instrum. Meth. 200 (1982) 605:
    // q/Z = 1 - exp(-1.25 X + 0.32 X^2 - 0.11 X^3), X = v / (3.6e8 cm/s
    // Z^0.45), carbon targets (no Z2 correction).
    const Creglage uranium(92, 146, 92);
    const ChargeScanGrid grid = ChargeScanGridFor(4, 0, 128);
    const auto curves = ScanMeanCharges(uranium, carbon, grid);
    int checked = 0;
    for (int i = 0; i <= grid.points; ++i) {
        const double E = grid.Energy(i);
        if (E < 1 || E > 5) continue;
        const double gamma = 1 + E / 931.494;
        const double v = 29979245800.0 * std::sqrt(1 - 1 / (gamma * gamma)); // cm/s
        const double X = v / (3.6e8 * std::pow(92, 0.45));
        const double q = 92 * (1 - std::exp(-1.25 * X + 0.32 * X * X - 0.11 * X * X * X));
        EXPECT_NEAR(curves[2][i], q, 0.01 * q) << E << " MeV/u";
        ++checked;
    }
    EXPECT_GT(checked, 50);
}

TEST_F(ChargeScanTest, ModelsSideBySide)
{
    const Creglage argon(18, 22, 18);
    const ModelFractions f = FractionsByModel(argon, carbon, 10, false);
    EXPECT_EQ(options.ChargeState, 4);
    ASSERT_EQ(f.percent.size(), 6u);
    for (int m = 0; m < 6; ++m) {
        ASSERT_EQ(f.percent[m].size(), 19u);
        const double sum = std::accumulate(f.percent[m].begin(), f.percent[m].end(), 0.0);
        EXPECT_NEAR(sum, 100, 0.1) << m; // hardly any neutral atoms at 10 MeV/u
        for (int q = 1; q <= 18; ++q)
            if (f.percent[m][q] > 1e-8) {
                EXPECT_GE(q, f.qMin);
                EXPECT_LE(q, f.qMax);
                EXPECT_LE(f.fMin, f.percent[m][q]);
            }
    }
    EXPECT_LT(f.qMin, f.qMax);
    EXPECT_LE(f.qMax, 18);
}

TEST(ChargeScanCut, CurvesShown)
{
    struct Case
    {
        std::vector<double> weights;
        int shown;
    } cases[] = {
        {{0.01, 0.01, 0.01}, 3},                 // Z <= 3 shows all
        {{50, 0.01, 0.01}, 3},                   // never fewer than three
        {{50, 30, 10, 0.05, 0.01}, 3},           // the fall after k > 2 ends the list
        {{0.01, 20, 50, 30, 5, 0.05, 0.001}, 5}, // a rise first, then the fall
        {{50, 0.01, 0.01, 0.01, 20}, 3},         // the first fall after k > 2
        {{0.05, 0.05, 0.05, 0.05, 0.05}, 5},     // every state below 0.1 %: all
        {{}, 0},
    };
    for (const Case &c : cases) EXPECT_EQ(ShownChargeStateCurves(c.weights), c.shown);
}

TEST(ChargeScanEnergy, WorkingEnergy)
{
    const Creglage argon(18, 22, 18);
    distribution energy(0.001, 150, 256);
    double working = 0;
    // Nothing reached the layer: no curve, the beam's energy.
    distribution empty(0, 10000, 1000);
    EXPECT_FALSE(EnergyBehindLayer(&empty, argon, 100, energy, working));
    EXPECT_EQ(working, 100);
    EXPECT_FALSE(EnergyBehindLayer(nullptr, argon, 100, energy, working));
    // A narrow momentum peak: its energy.
    const double p = argon.MomentumFromEnergy(80);
    distribution momentum(p - 50, p + 50, 400);
    momentum.SetGaussianInRange(p - 50, p + 50, p, 5);
    ASSERT_TRUE(EnergyBehindLayer(&momentum, argon, 100, energy, working));
    EXPECT_NEAR(working, 80, 0.5);
    EXPECT_NEAR(energy.MaxValue(), 1, 1e-9);
}

} // namespace
