// The rigidity analyser's ray model: the nine rays through one dipole and a
// drift checked against circle geometry by hand and first-order dipole
// dispersion; the four dipole values; the angle reduction; rays that miss;
// the plot's curves; the set-up's dipole and beam energy.
#include "support/chain_fixture.h"

#include "core/distributions/distribution2.h"
#include "core/nuclei/kinematics.h"
#include "core/nuclei/material.h"
#include "optics/block_dipole.h"
#include "optics/rigidity_analyser.h"

#include <QString>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;

// 40Ar18+ at 100 MeV/u (AME2016 atomic mass less 18 electrons), 1 % in
// momentum, a point beam, the dipole tuned to the beam.
RigidityAnalyser ArgonThrough(double theta, double radius)
{
    RigidityAnalyser an;
    an.mass = 39.9623831 - 18 * 0.000548579909;
    an.charge = 18;
    an.energy = 100;
    an.dPP = 1;
    an.dX = 0;
    an.theta = theta;
    an.R = radius;
    an.MakeStatic();
    an.SetValue(RigidityAnalyser::RowBrho, an.beamBrho);
    return an;
}

// Where a circle of radius rho about (0, yc) meets the half-line from the
// origin at polar angle phi: the distance r along the half-line solves
// r^2 - 2 r yc sin(phi) + yc^2 - rho^2 = 0.
double HalfLineCrossing(double rho, double yc, double phiDeg)
{
    const double s = std::sin(phiDeg * Pi / 180);
    return yc * s + std::sqrt(yc * yc * s * s - yc * yc + rho * rho);
}

} // namespace

TEST(RigidityAnalyserRays, NinetyDegreesMatchTheCircleCrossingsAndFirstOrderDispersion)
{
    RigidityAnalyser an = ArgonThrough(90, 3);
    ASSERT_TRUE(an.Calculate());
    EXPECT_DOUBLE_EQ(an.theta, 89.99);
    // Each ray of the +-dP/P rows has rho = R (1 +- 0.01), centre (0, R - rho);
    // without the drift its shift is its crossing of the exit face less R.
    for (int k : {0, 2}) {
        const double rho = 3 * (1 + (k - 1) * 0.01);
        const double shift = 1000 * (HalfLineCrossing(rho, 3 - rho, 90 - 89.99) - 3);
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(an.rays[3 * k + j].shift, shift, 1e-6) << k << j;
    }
    EXPECT_NEAR(an.rays[4].shift, 0, 1e-9);
    // R (1 - cos 90) per % = 3000 mm x 0.01 = 30 mm/%.
    EXPECT_NEAR(an.brhoDispersion, 30, 0.03);
}

TEST(RigidityAnalyserRays, DispersionFollowsTheFirstOrderDipoleAndDrift)
{
    // Point-to-parallel dispersion of a sector dipole: D = R (1 - cos theta);
    // a drift L behind it adds L sin theta (mm per % with R and L in m x 10).
    struct Case
    {
        double theta, R, L;
        bool drift;
    } cases[] = {{45, 3, 0, false}, {45, 3, 2, true}, {30, 2, 1.5, true}, {60, 4, 0.5, true}};
    for (const Case &c : cases) {
        RigidityAnalyser an = ArgonThrough(c.theta, c.R);
        an.drift = c.drift;
        an.L = c.L;
        ASSERT_TRUE(an.Calculate());
        const double t = c.theta * Pi / 180;
        const double expected = 10 * (c.R * (1 - std::cos(t)) + (c.drift ? c.L * std::sin(t) : 0));
        EXPECT_NEAR(an.brhoDispersion, expected, 1e-3 * expected) << c.theta << " " << c.L;
    }
    // 45 degrees, 3 m: 3000 (1 - cos 45) / 100 = 8.787 mm/%.
    RigidityAnalyser an = ArgonThrough(45, 3);
    ASSERT_TRUE(an.Calculate());
    EXPECT_NEAR(an.brhoDispersion, 8.787, 0.009);
    EXPECT_EQ(RigidityAnalyser::DispersionText(an.brhoDispersion), "8.79");
}

TEST(RigidityAnalyserRays, AZeroDriftEndsAtTheExit)
{
    RigidityAnalyser atExit = ArgonThrough(45, 3);
    atExit.dX = 2;
    ASSERT_TRUE(atExit.Calculate());
    RigidityAnalyser zeroDrift = atExit;
    zeroDrift.drift = true;
    zeroDrift.L = 0;
    ASSERT_TRUE(zeroDrift.Calculate());
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(zeroDrift.rays[i].shift, atExit.rays[i].shift, 1e-6) << i;
        EXPECT_NEAR(zeroDrift.rays[i].endX, zeroDrift.rays[i].exitX, 1e-9);
    }
    // The entry offset alone: a parallel ray entering dX higher leaves the
    // exit face of a 45-degree dipole at a radius larger by dX cos 45 ... by
    // hand, the circle (0, dX) of radius R crossing the face at 45 degrees.
    const double r = HalfLineCrossing(3, 0.002, 45);
    EXPECT_NEAR(atExit.rays[5].shift, 1000 * (r - 3), 1e-6);
    EXPECT_GT(atExit.rays[5].shift, 0);
    EXPECT_LT(atExit.rays[3].shift, 0);
}

TEST(RigidityAnalyserRays, AMissingRayShowsDashesAndTheRowsGiveNoDispersion)
{
    // 90 % softer rays circle far inside the 45-degree exit face.
    RigidityAnalyser an = ArgonThrough(45, 3);
    an.dPP = 90;
    an.MakeStatic();
    ASSERT_TRUE(an.Calculate());
    for (int j = 0; j < 3; ++j) {
        EXPECT_FALSE(an.rays[j].valid);
        EXPECT_EQ(an.rays[j].shift, -777);
        EXPECT_EQ(an.ShiftText(j), "---");
    }
    EXPECT_TRUE(an.rays[8].valid);
    EXPECT_EQ(an.brhoDispersion, -777);
    EXPECT_EQ(RigidityAnalyser::DispersionText(an.erhoDispersion), "---");
}

TEST(RigidityAnalyserRays, APositiveCentralShiftGivesTheLocalDispersion)
{
    // The dipole set 0.5 % below the beam: the central ray lands outside and
    // the dispersion is its shift over the 0.5 % difference.
    RigidityAnalyser an = ArgonThrough(45, 3);
    an.SetValue(RigidityAnalyser::RowBrho, an.beamBrho / 1.005);
    ASSERT_TRUE(an.Calculate());
    const double s0 = an.rays[4].shift;
    ASSERT_GT(s0, 1e-10);
    EXPECT_NEAR(an.brhoDispersion, s0 / 0.5, 1e-6 * s0);
    EXPECT_NEAR(an.brhoDispersion, 8.787, 0.1);
    // At most 1e-10 mm (the dipole tuned to the beam) the rows decide.
    RigidityAnalyser tuned = ArgonThrough(45, 3);
    ASSERT_TRUE(tuned.Calculate());
    ASSERT_LE(tuned.rays[4].shift, 1e-10);
    const double w = 0.5 * (tuned.rays[7].shift - tuned.rays[1].shift);
    EXPECT_NEAR(tuned.brhoDispersion, w / 1, 1e-9);
}

TEST(RigidityAnalyserRays, TheGridAndTheLegendNameTheEntryOppositely)
{
    RigidityAnalyser an = ArgonThrough(45, 3);
    an.dX = 1;
    ASSERT_TRUE(an.Calculate());
    // Column 1 ("- dX") holds j = 2, the ray entering at R + dX.
    EXPECT_EQ(RigidityAnalyser::CellName(2), "label_BA_11");
    EXPECT_NEAR(an.rays[2].entryHeight, 3.001, 1e-12);
    EXPECT_EQ(RigidityAnalyser::CellName(0), "label_BA_13");
    EXPECT_EQ(RigidityAnalyser::CellName(7), "label_BA_32");
    // The plot legend's "-dX" is j = 0, the ray entering at R - dX.
    EXPECT_STREQ(RigidityAnalyser::RayLegends[0], " -dP/P & -dX");
    EXPECT_NEAR(an.rays[0].entryHeight, 2.999, 1e-12);
}

TEST(RigidityAnalyserRays, ElectrostaticRaysBendWithTheElectricRigidity)
{
    // In electrostatic mode rho = Erho / E_0; with E_0 set from the beam the
    // central ray follows the reference, and the dispersion per % of Erho is
    // the Brho one scaled by dP/P over the mean Erho change.
    RigidityAnalyser an = ArgonThrough(45, 3);
    an.magnetic = false;
    an.SetValue(RigidityAnalyser::RowE, an.beamErho / 3 * 0.001);
    ASSERT_TRUE(an.Calculate());
    EXPECT_NEAR(an.rays[4].shift, 0, 1e-6);
    ASSERT_GT(an.brhoDispersion, 0);
    EXPECT_NEAR(an.erhoDispersion, an.brhoDispersion * an.dPP / ((an.dErhoPlus + an.dErhoMinus) / 2), 1e-9);
    // Erho = p v / q changes by more than dP/P (about 1 + 1/gamma^2 times),
    // so the shift per % of Erho is smaller than per % of momentum.
    EXPECT_LT(an.erhoDispersion, an.brhoDispersion);
}

TEST(RigidityAnalyserValues, TheFourRowsDescribeOneDipole)
{
    RigidityAnalyser an = ArgonThrough(45, 2.5);
    an.SetValue(RigidityAnalyser::RowBrho, 3.2);
    EXPECT_DOUBLE_EQ(an.values[RigidityAnalyser::RowB], 3.2 / 2.5);
    const double erho = ErhoFromBrho(3.2, an.mass, an.charge);
    EXPECT_DOUBLE_EQ(an.values[RigidityAnalyser::RowErho], erho);
    EXPECT_DOUBLE_EQ(an.values[RigidityAnalyser::RowE], erho / 2.5 * 0.001);
    EXPECT_EQ(an.ValueText(RigidityAnalyser::RowB), "1.28");
    EXPECT_EQ(an.ValueText(RigidityAnalyser::RowErho), QString::number(erho * 1e-6, 'g', 3));

    // Typing E_0 (kV/m): Brho_0 from Erho = 1000 E_0 R.
    an.SetValue(RigidityAnalyser::RowE, 5000);
    EXPECT_DOUBLE_EQ(an.values[RigidityAnalyser::RowE], 5000);
    const double brho = BrhoFromErho(1000 * 5000 * 2.5, an.mass, an.charge);
    EXPECT_DOUBLE_EQ(an.values[RigidityAnalyser::RowBrho], brho);
    EXPECT_DOUBLE_EQ(an.values[RigidityAnalyser::RowB], brho / 2.5);
    EXPECT_NEAR(an.values[RigidityAnalyser::RowErho], 1.25e7, 1e-3);

    // Typing Erho_0 in MJ/C.
    an.SetValue(RigidityAnalyser::RowErho, 40);
    EXPECT_DOUBLE_EQ(an.values[RigidityAnalyser::RowErho], 4e7);
    EXPECT_NEAR(an.values[RigidityAnalyser::RowE], 4e7 / 2.5 * 0.001, 1e-6);

    // An empty cell reads 0: all four 0, and the tracing stops before the rays.
    an.SetValue(RigidityAnalyser::RowB, 0);
    for (double v : an.values) EXPECT_EQ(v, 0);
    an.rays[4].shift = 12.5;
    EXPECT_FALSE(an.Calculate());
    EXPECT_EQ(an.rays[4].shift, 12.5);
}

TEST(RigidityAnalyserValues, TheErhoChangesFollowTheVelocity)
{
    // Erho / Brho = v, so Erho(p (1 +- d)) / Erho(p) = (1 +- d) beta(+-) / beta
    // with beta gamma proportional to p.
    RigidityAnalyser an = ArgonThrough(45, 3);
    an.dPP = 2;
    an.MakeStatic();
    const double bg = an.beamBrho * an.charge / (3.107129578 * an.mass);
    auto beta = [](double x) { return x / std::sqrt(1 + x * x); };
    const double plus = (1.02 * beta(1.02 * bg) / beta(bg) - 1) * 100;
    const double minus = (1 - 0.98 * beta(0.98 * bg) / beta(bg)) * 100;
    EXPECT_NEAR(an.dErhoPlus, plus, 1e-9);
    EXPECT_NEAR(an.dErhoMinus, minus, 1e-9);
    // Between 1 and 2 times dP/P: Erho goes as p beta.
    EXPECT_GT(an.dErhoPlus, 2);
    EXPECT_LT(an.dErhoPlus, 4);
}

TEST(RigidityAnalyserValues, AnglesLeaveTheSingularDirections)
{
    const double cases[][2] = {{90, 89.99},   {720, 359.99}, {400, 40},     {0, 0.01},   {180.005, 179.99},
                               {270, 269.99}, {360, 359.99}, {45.5, 45.5},  {89.98, 89.98}};
    for (const auto &c : cases) EXPECT_DOUBLE_EQ(RigidityAnalyser::ReduceAngle(c[0]), c[1]) << c[0];
}

TEST(RigidityAnalyserRays, ExitPointsBeyondAHalfTurnAndOnTheCentresVertical)
{
    // Beyond 180 degrees the smaller-x crossing is the exit; the bending
    // angle is the angle the geometry turns through.
    for (double theta : {135.0, 200.0, 300.0}) {
        RigidityAnalyser an = ArgonThrough(theta, 3);
        ASSERT_TRUE(an.Calculate());
        EXPECT_NEAR(an.arcs[1].bendingAngle, theta, 1e-9) << theta;
        EXPECT_NEAR(std::hypot(an.arcs[1].exitX, an.arcs[1].exitY), 3, 1e-9);
        EXPECT_NEAR(an.rays[4].bendingAngle, theta, 1e-6);
    }
    // A circle about (0, 1) of radius 2 meets y = 3 straight above its centre
    // (a horizontal line is the exit of a half turn's neighbourhood).
    AnalyzerRay ray;
    ray.radius = 2;
    ray.centreY = 1;
    ASSERT_TRUE(ray.ExitPoint(0, 3, 100));
    EXPECT_DOUBLE_EQ(ray.exitX, 0);
    EXPECT_DOUBLE_EQ(ray.bendingAngle, 0);
    ASSERT_TRUE(ray.ExitPoint(0, -1, 100));
    EXPECT_DOUBLE_EQ(ray.bendingAngle, 180);
    ASSERT_TRUE(ray.ExitPoint(0, -1, 200));
    EXPECT_DOUBLE_EQ(ray.bendingAngle, 360);
    EXPECT_FALSE(ray.ExitPoint(0, 5, 100));
    ray.radius = 0;
    EXPECT_FALSE(ray.ExitPoint(0, 0, 100));
    // A continuation parallel to the end line has no end point.
    ray.radius = 2;
    ASSERT_TRUE(ray.ExitPoint(1, 0, 45));
    ray.slopeAfterExit = 1 + 1e-7;
    EXPECT_FALSE(ray.DriftEndPoint(1, 2));
}

TEST(RigidityAnalyserPlot, OutlineAndRaysHaveTheirPointsAndTheDriftKeepsTheCalculatedArcs)
{
    RigidityAnalyser an = ArgonThrough(45, 3);
    an.dX = 1;
    ASSERT_TRUE(an.Calculate());
    RigidityAnalyser::Plot plain = an.BuildPlot(0.1);
    ASSERT_EQ(plain.curves.size(), 11u);
    EXPECT_EQ(plain.curves[0].n + 1, 601);
    for (int i = 1; i < 11; ++i) EXPECT_EQ(plain.curves[i].n + 1, 201) << i;
    EXPECT_STREQ(plain.curves[0].name, "Dipole");

    an.drift = true;
    an.L = 2;
    ASSERT_TRUE(an.Calculate());
    RigidityAnalyser::Plot drawn = an.BuildPlot(0.1);
    const distribution2 &outline = drawn.curves[0];
    ASSERT_EQ(outline.n + 1, 1202);
    for (int i = 1; i < 11; ++i) EXPECT_EQ(drawn.curves[i].n + 1, 401) << i;
    EXPECT_STREQ(outline.name, "Dipole/Drift");
    // Outer arc from the entrance, the exit face inward to R - dR, the drift
    // box back to the inner arc's exit, the inner arc, the entrance closed.
    EXPECT_NEAR(outline.x[0], 0, 1e-12);
    EXPECT_NEAR(outline.values[0], 3.1, 1e-12);
    EXPECT_NEAR(std::hypot(outline.x[399], outline.values[399]), 2.9, 1e-9);
    EXPECT_NEAR(outline.x[599], an.arcs[0].endX, 1e-9);
    EXPECT_NEAR(outline.x[799], an.arcs[2].endX, 1e-9);
    EXPECT_NEAR(outline.x[999], an.arcs[2].exitX, 1e-9);
    EXPECT_NEAR(outline.x[1000], an.arcs[0].exitX, 1e-12);
    EXPECT_NEAR(outline.values[1201], 3.1, 1e-12);
    // The central line runs 1/99 of the drift beyond its end.
    const AnalyzerRay &ref = an.arcs[1];
    EXPECT_NEAR(drawn.curves[1].x[400], ref.exitX + (ref.endX - ref.exitX) * 200 / 198, 1e-9);
    // The range spans the drift ends, with no points at the origin widening it.
    EXPECT_GE(drawn.xmax, an.arcs[2].endX);
    EXPECT_GT(drawn.ymin, 0);

    // A new dR moves the arcs and the exit face; the drift part keeps the
    // arcs of the last calculation.
    RigidityAnalyser::Plot wider = an.BuildPlot(0.3);
    EXPECT_NEAR(wider.curves[0].values[0], 3.3, 1e-12);
    EXPECT_NEAR(std::hypot(wider.curves[0].x[399], wider.curves[0].values[399]), 2.7, 1e-9);
    EXPECT_NEAR(wider.curves[0].x[1000], an.arcs[0].exitX, 1e-12);
    EXPECT_NEAR(wider.curves[0].x[599] - wider.curves[0].x[399], an.arcs[0].endX - an.arcs[0].exitX, 1e-9);
}

TEST(RigidityAnalyserPlot, TitleAndInformationLines)
{
    RigidityAnalyser an = ArgonThrough(45, 3);
    an.dX = 1.5;
    an.SetValue(RigidityAnalyser::RowBrho, 4);
    ASSERT_TRUE(an.Calculate());
    EXPECT_EQ(an.Title(), "Brho Analyzer");
    EXPECT_EQ(an.InfoLine(0), QString("Beam Brho = %1 Tm;    &nbsp;&nbsp;   Dipole Brho = 4.0000 Tm")
                                  .arg(an.beamBrho, 0, 'f', 4));
    EXPECT_EQ(an.InfoLine(1), "Dipole &rarr;  Radius = 3.00 m;  &nbsp;&nbsp;    dR = 0.100 m;   &nbsp;&nbsp;   "
                              "Angle = 45.00 deg");
    EXPECT_EQ(an.InfoLine(2), "Beam &rarr;  dX = +/- 1.50 mm;   &nbsp;&nbsp;  dP = +/- 1.000 %");
    an.magnetic = false;
    an.drift = true;
    an.L = 2.5;
    EXPECT_EQ(an.Title(), "Erho Analyzer");
    EXPECT_TRUE(an.InfoLine(0).startsWith("Beam Erho = ")) << an.InfoLine(0).toStdString();
    EXPECT_TRUE(an.InfoLine(0).endsWith(" MJ/C"));
    EXPECT_TRUE(an.InfoLine(1).endsWith("  ***   Drift &rarr; &nbsp;  Length = 2.50 m"));
}

// ---------------------------------------------------------------------------
// The set-up

using RigidityAnalyserSetUp = FactoryChainTest;

TEST_F(RigidityAnalyserSetUp, TheFirstMagneticDipoleAfterTheStripperIsTaken)
{
    RigidityAnalyser an;
    an.beamBrho = 2.2;
    an.beamErho = 5e7;
    EXPECT_FALSE(an.TakeFirstDipole());
    EXPECT_EQ(an.theta, 45);
    EXPECT_EQ(an.R, 3);
    EXPECT_EQ(an.values[RigidityAnalyser::RowBrho], 2.2);
    EXPECT_EQ(an.values[RigidityAnalyser::RowErho], 5e7);

    MakeBlock(BLOCK::CompensatingDipole, "C", LastBlock);
    MakeBlock(BLOCK::ElectrostaticDipole, "E", LastBlock);
    auto *off = static_cast<BLOCK_D *>(MakeBlock(BLOCK::Dipole, "off", LastBlock));
    off->enabled = false;
    auto *dipole = static_cast<BLOCK_D *>(MakeBlock(BLOCK::Dipole, "D", LastBlock));
    dipole->Radius = 5.5;
    dipole->Angle = -30;
    dipole->SetBrho(3.3);
    MakeBlock(BLOCK::Dipole, "later", LastBlock);
    EXPECT_TRUE(an.TakeFirstDipole());
    EXPECT_EQ(an.theta, 30);
    EXPECT_EQ(an.R, 5.5);
    EXPECT_EQ(an.values[RigidityAnalyser::RowBrho], 3.3);
}

TEST_F(RigidityAnalyserSetUp, TheBeamIsSlowedByTargetAndStripper)
{
    Celement argon(18, 22, 18);
    TargetBlock->material->SetThickness(500, 3);
    StripperBlock->material->SetThickness(0, 3);
    const double afterTarget = argon.EnergyAfter(100, *TargetBlock->material, 500);
    ASSERT_GT(afterTarget, 50);
    ASSERT_LT(afterTarget, 100);
    // A stripper of thickness 0 is passed over.
    EXPECT_DOUBLE_EQ(EnergyBehindTargetAndStripper(argon, 100), afterTarget);
    StripperBlock->material->SetThickness(200, 3);
    const double afterStripper = argon.EnergyAfter(afterTarget, *StripperBlock->material, 200);
    ASSERT_LT(afterStripper, afterTarget);
    EXPECT_DOUBLE_EQ(EnergyBehindTargetAndStripper(argon, 100), afterStripper);
    // A beam that stops keeps its energy.
    TargetBlock->material->SetThickness(1e6, 3);
    EXPECT_DOUBLE_EQ(EnergyBehindTargetAndStripper(argon, 100), 100);
    // Without a target block the beam still passes the stripper.
    BLOCK *const target = TargetBlock;
    TargetBlock = nullptr;
    const double stripperOnly = argon.EnergyAfter(100, *StripperBlock->material, 200);
    EXPECT_DOUBLE_EQ(EnergyBehindTargetAndStripper(argon, 100), stripperOnly);
    TargetBlock = target;
}
