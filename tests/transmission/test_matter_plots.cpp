// The curves of the matter plots against energy: ranges, stopping powers,
// equilibrium thicknesses and angular straggling by every method, in the
// material's thickness unit.
#include "transmission/analysis/matter_plots.h"

#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "matter/method_labels.h"

#include "tests/matter/stopping/stopping_environment.h"

#include <cmath>
#include <cstddef>

namespace {

class MatterPlotTest : public StoppingEnvironment
{
protected:
    // The curve's value at E, log-log between its points.
    static double ValueAt(const MatterCurve &c, double E)
    {
        for (std::size_t i = 1; i < c.x.size(); ++i)
            if (c.x[i] >= E) {
                const double t = std::log(E / c.x[i - 1]) / std::log(c.x[i] / c.x[i - 1]);
                return c.y[i - 1] * std::pow(c.y[i] / c.y[i - 1], t);
            }
        return -1;
    }
};

// NIST PSTAR, liquid water (../shared/data/stopping/nist_pstar/Water_Liquid.txt):
// total stopping power 45.67, 7.289 and 2.211 MeV cm2/g at 10, 100 and 1000
// MeV; CSDA range 7.718 g/cm2 at 100 MeV.
TEST_F(MatterPlotTest, ProtonsInWaterAgainstPstar)
{
    const Creglage proton(1, 0, 1);
    Compound water = Water(1000);
    const MatterPlot s = ComputeStoppingPowerPlot(proton, water);
    ASSERT_EQ(s.curves.size(), 7u);
    EXPECT_EQ(s.curves[4].name, StoppingMethodLabels[4]);
    EXPECT_EQ(s.yTitle.left(11), "dE/dx, MeV/");
    const struct
    {
        double E, total;
    } pstar[] = {{10, 45.67}, {100, 7.289}, {1000, 2.211}};
    for (const auto &p : pstar) {
        const double mine = 1000 * ValueAt(s.curves[4], p.E); // MeV per mg/cm2 -> MeV cm2/g
        EXPECT_NEAR(mine, p.total, 0.03 * p.total) << p.E;
    }
    OptionsRecord->EnergyLoss = 2;
    OptionsRecord->EnergyStraggling = 0;
    const MatterPlot r = ComputeRangePlot(proton, water);
    // The options are as they were.
    EXPECT_EQ(OptionsRecord->EnergyLoss, 2);
    EXPECT_EQ(OptionsRecord->EnergyStraggling, 0);
    ASSERT_EQ(r.curves.size(), 10u);
    EXPECT_NEAR(ValueAt(r.curves[4], 100), 7718, 0.02 * 7718);
    EXPECT_EQ(r.curves[9].name, "9 - Lateral range - method [2] - PDG");
    EXPECT_LE(r.ymin, r.curves[0].y.front() + 1e-30);
    EXPECT_GE(r.ymax, r.curves[1].y.back());
}

// Micrometres are mg/cm2 x 10 / rho; stopping powers per micrometre are
// per mg/cm2 x rho / 10; mm and g/cm2 divide the thicknesses by 1000.
TEST_F(MatterPlotTest, CurvesFollowTheMaterialsUnit)
{
    const Creglage ion(18, 22, 18);
    Compound mg = Element(13, 100);
    mg.SetDensity(2.7);
    Compound um(mg), mm(mg);
    um.SetThickness(mg.Thickness(0), 0);
    mm.SetThickness(mg.Thickness(4), 4);
    EXPECT_NEAR(ThicknessUnitPerMgCm2(um), 10 / 2.7, 1e-12);
    EXPECT_NEAR(ThicknessUnitPerMgCm2(mm), 0.01 / 2.7, 1e-12);
    const MatterPlot a = ComputeRangePlot(ion, mg), b = ComputeRangePlot(ion, um);
    const MatterPlot sa = ComputeStoppingPowerPlot(ion, mg), sb = ComputeStoppingPowerPlot(ion, um);
    for (std::size_t c = 0; c < a.curves.size(); ++c)
        for (std::size_t i = 0; i < a.curves[c].y.size(); i += 37)
            EXPECT_NEAR(b.curves[c].y[i], a.curves[c].y[i] * 10 / 2.7, 1e-9 * b.curves[c].y[i] + 1e-300) << c << " " << i;
    for (std::size_t c = 0; c < sa.curves.size(); ++c)
        for (std::size_t i = 0; i < sa.curves[c].y.size(); i += 41)
            EXPECT_NEAR(sb.curves[c].y[i], sa.curves[c].y[i] * 2.7 / 10, 1e-9 * sa.curves[c].y[i] + 1e-300) << c;
    EXPECT_NE(a.yTitle, b.yTitle);
}

TEST_F(MatterPlotTest, EquilibriumThicknessThatCannotBeGivenIsZero)
{
    // GLOBAL gives nothing at 30 MeV/u and below: 0 there.
    const Creglage ion(18, 22, 18);
    Compound beryllium = Element(4, 100);
    std::vector<int> steps;
    const MatterPlot p = ComputeEquilibriumThicknessPlot(ion, beryllium, [&](int percent) { steps.push_back(percent); });
    ASSERT_EQ(p.curves.size(), 2u);
    // One progress step per energy point, ending at 100 %.
    ASSERT_EQ(steps.size(), p.curves[0].x.size());
    EXPECT_EQ(steps.front(), int(100 / p.curves[0].x.size()));
    EXPECT_EQ(steps.back(), 100);
    int zeros = 0;
    for (std::size_t i = 0; i < p.curves[0].x.size(); ++i) {
        if (p.curves[0].x[i] > 30) {
            EXPECT_GT(p.curves[0].y[i], 0.0) << p.curves[0].x[i];
        } else {
            EXPECT_EQ(p.curves[0].y[i], 0.0) << p.curves[0].x[i];
            ++zeros;
        }
    }
    EXPECT_GT(zeros, 10);
    EXPECT_DOUBLE_EQ(p.ymin, 0.95e-5);
    EXPECT_DOUBLE_EQ(p.curves[0].x.front(), 1.0);
    EXPECT_NEAR(p.curves[0].x.back(), 2000, 1e-9);
    EXPECT_FALSE(p.logX);

    // Angular straggling behind 1 mg/cm2: the straggling falls with the energy.
    const MatterPlot s = ComputeAngularStragglingPlot(ion, beryllium);
    ASSERT_EQ(s.curves.size(), 3u);
    for (const MatterCurve &c : s.curves) EXPECT_GT(c.y[c.y.size() / 2], c.y.back()) << c.name.toStdString();
    EXPECT_GT(s.ymax, s.ymin);
}

} // namespace
