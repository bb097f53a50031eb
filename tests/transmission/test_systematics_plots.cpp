// Mass systematics of the fragments over rows of the chart of nuclides, for
// a 48Ca beam on beryllium, without a window. Reference masses: AME2016
// (M. Wang et al., Chin. Phys. C 41 (2017) 030003; data/sources/mass16.txt),
// read here by the test itself; the decay-mode map is the installed one.
#include "transmission/analysis/systematics_plots.h"

#include "support/installed_data_fixture.h"

#include "core/distributions/run_control.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/production_target.h"
#include "reactions/reaction_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double Missing = -777;

// The measured mass excesses of mass16.txt in MeV ('#' estimates left out).
std::map<std::pair<int, int>, double> ReadMeasuredAme2016()
{
    std::map<std::pair<int, int>, double> m;
    std::ifstream in(std::string(WAVO_SOURCE_DIR) + "/data/sources/mass16.txt");
    std::string line;
    for (int i = 0; std::getline(in, line); ++i) {
        if (i < 39 || line.size() < 52) continue;
        const std::string value = line.substr(28, 13);
        if (value.find_first_of("#*") != std::string::npos) continue;
        const int N = std::stoi(line.substr(4, 5)), Z = std::stoi(line.substr(9, 5));
        m[{Z, N}] = std::stod(value) / 1000;
    }
    return m;
}

Compound *Beryllium = nullptr;
const Compound *BerylliumTarget()
{
    return Beryllium;
}

class SystematicsTest : public InstalledDataTest
{
protected:
    std::map<std::pair<int, int>, double> ame = ReadMeasuredAme2016();
    ProductionTargetFunction savedTarget = nullptr;

    void SetUp() override
    {
        InstalledDataTest::SetUp();
        Projectile = new Cproj(20, 28, 20, 140, 1, 1);
        Beryllium = new Compound(4, 100, 1);
        savedTarget = ProductionTargetService;
        ProductionTargetService = BerylliumTarget;
    }
    void TearDown() override
    {
        ProductionTargetService = savedTarget;
        delete Beryllium;
        Beryllium = nullptr;
        delete Projectile;
        Projectile = nullptr;
        StopFlag = 0;
        CalculationState = 1;
        InstalledDataTest::TearDown();
    }
    bool Has(int Z, int N) const { return ame.count({Z, N}) != 0; }
    double ME(int Z, int N) const { return ame.at({Z, N}); }
    // Binding energy from the mass excesses of 1H and the neutron.
    double BE(int Z, int N) const { return Z * ME(1, 0) + N * ME(0, 1) - ME(Z, N); }
    double Sn(int Z, int N) const { return ME(Z, N - 1) + ME(0, 1) - ME(Z, N); }
    static SystematicsRequest Row(int quantity, int Z, bool neutron = false, bool proton = false)
    {
        SystematicsRequest r;
        r.quantity = quantity;
        r.type = 0;
        r.functionOf = 2;
        r.rows = ParityRange{Z, Z, 0, 0};
        r.neutron = neutron;
        r.proton = proton;
        return r;
    }
    static double At(const SystematicsCurve &c, int N)
    {
        const int i = static_cast<int>(std::lround(N - c.values->first));
        return i >= 0 && i <= c.values->n ? c.values->values[i] : -1e9;
    }
};

TEST_F(SystematicsTest, QValuesOfAnArgonRowAgainstAme2016)
{
    // Q_gg = ME(48Ca) + ME(9Be) - ME(F) - ME(48Ca + 9Be - F); Q_g = ME(48Ca) - ME(F).
    ASSERT_EQ(Beryllium->ingredients[0].Z, 4);
    ASSERT_EQ(Beryllium->ingredients[0].N, 5);
    const SystematicsPlot gg = ComputeSystematicsPlot(Row(0, 18));
    const SystematicsPlot g = ComputeSystematicsPlot(Row(1, 18));
    ASSERT_EQ(gg.curves.size(), 1u);
    ASSERT_TRUE(gg.curves[0].values && g.curves[0].values);
    int checked = 0;
    for (int N = 14; N <= 30; ++N) {
        if (!Has(18, N)) continue;
        const double qg = ME(20, 28) - ME(18, N);
        EXPECT_NEAR(At(g.curves[0], N), qg, 0.001) << N;
        if (Has(6, 33 - N)) {
            EXPECT_NEAR(At(gg.curves[0], N), ME(20, 28) + ME(4, 5) - ME(18, N) - ME(6, 33 - N), 0.001) << N;
            ++checked;
        }
    }
    EXPECT_GE(checked, 5);

    // The neutron odd-even term 1/2 [Sn(Z,N) - 1/2 (Sn(Z,N-1) + Sn(Z,N+1))],
    // 0 when negative, is taken off only with its switch.
    const SystematicsPlot gn = ComputeSystematicsPlot(Row(1, 18, true, false));
    const SystematicsPlot gp = ComputeSystematicsPlot(Row(1, 18, false, true));
    for (int N : {21, 22, 25, 26}) {
        const double a = Sn(18, N) - 0.5 * (Sn(18, N - 1) + Sn(18, N + 1));
        const double term = a > 0 ? 0.5 * a : 0;
        EXPECT_NEAR(At(gn.curves[0], N), ME(20, 28) - ME(18, N) - term, 0.001) << N;
        if (N % 2 == 0) {
            EXPECT_GT(term, 0.3) << N; // even N: a real pairing gap
        }
    }
    EXPECT_NE(At(gp.curves[0], 22), At(g.curves[0], 22)); // the proton term is a different one
    EXPECT_EQ(g.info[2], "Odd-even corrections : &nbsp; neutrons - No; &nbsp;&nbsp; protons - No");
    EXPECT_EQ(gn.info[2], "Odd-even corrections : &nbsp; neutrons - Yes; &nbsp;&nbsp; protons - No");
}

TEST_F(SystematicsTest, BindingEnergyDifferencesOfUnboundAndNeutronRichNuclei)
{
    double error = 0;
    // Oxygen: 24O is the most bound isotope; 25O and 26O are neutron unbound
    // (BE 168.195 and 168.934 MeV against 168.952 MeV).
    ASSERT_GT(BE(8, 16), BE(8, 17));
    ASSERT_GT(BE(8, 16), BE(8, 18));
    EXPECT_EQ(Celement(8, 17).DeltaBindingEnergy(&error, 1), Missing);
    EXPECT_EQ(Celement(8, 18).DeltaBindingEnergy(&error, 1), Missing);
    // 23O is bound with Sn and S2n above 1 MeV: BE(24O) - BE(22O).
    EXPECT_NEAR(Celement(8, 15).DeltaBindingEnergy(&error, 1), BE(8, 16) - BE(8, 14), 0.001);
    // dBE variant 0 is defined for 25O all the same.
    EXPECT_NEAR(Celement(8, 17).DeltaBindingEnergy(&error, 0), BE(8, 16) - BE(8, 17), 0.001);
    // Variant 2 ends at the beam's 28 neutrons; variant 1 goes on.
    EXPECT_EQ(Celement(20, 29).DeltaBindingEnergy(&error, 2), Missing);
    EXPECT_NE(Celement(20, 29).DeltaBindingEnergy(&error, 1), Missing);
    EXPECT_NE(Celement(20, 27).DeltaBindingEnergy(&error, 2), Missing);

    const SystematicsPlot sn = ComputeSystematicsPlot(Row(3, 8));
    EXPECT_EQ(At(sn.curves[0], 17), Missing);
    EXPECT_LT(sn.runMax, 17);
    EXPECT_EQ(sn.info[2], "dBE<sub>sn</sub>(Z,N) = max(BE(Z,*)) - BE(Z,N-1)   (only particle bound)");
}

TEST_F(SystematicsTest, LastRunningValueAddsNoCellAndWidensNoRange)
{
    // The nucleus one past the last known oxygen isotope gets a mass excess
    // of -100 MeV: its Q_g (some 56 MeV) lies far above every other one.
    const SystematicsPlot probe = ComputeSystematicsPlot(Row(1, 8));
    ASSERT_TRUE(probe.curves[0].values);
    const int last = static_cast<int>(std::lround(probe.curves[0].values->last));
    masses->effectiveTable.SetValue(8 + last, 8, -100, 0.001);
    for (bool map : {false, true}) {
        SCOPED_TRACE(map ? "map" : "curves");
        SystematicsRequest r = Row(1, 8);
        r.rows = ParityRange{7, 8, 0, 0};
        r.twoDimensional = map;
        const SystematicsPlot p = ComputeSystematicsPlot(r);
        ASSERT_EQ(p.curves.size(), 2u);
        const SystematicsCurve &oxygen = p.curves[1];
        ASSERT_TRUE(oxygen.values);
        // The point one past the last known nucleus has a value of its own...
        ASSERT_NEAR(At(oxygen, last), ME(20, 28) + 100, 0.001);
        // ...which neither widens the ranges nor adds a cell.
        EXPECT_LT(p.runMax, last);
        if (!map) {
            EXPECT_LT(p.valueMax, 0);
        }
        for (int i = 0; i < p.cells.Count(); ++i)
            EXPECT_FALSE(p.cells.At(i).x == 8 && p.cells.At(i).y == last);
        if (map) {
            EXPECT_GT(p.cells.Count(), 5);
            EXPECT_EQ(p.rowMin, 7);
            EXPECT_EQ(p.rowMax, 8);
        }
    }
}

TEST_F(SystematicsTest, InformationLinesNameTheBandAndTheTarget)
{
    SystematicsRequest r = Row(0, 49);
    r.rows = ParityRange{49, 61, 0, 1};
    const SystematicsPlot p = ComputeSystematicsPlot(r);
    EXPECT_EQ(p.curves.size(), 7u);
    EXPECT_TRUE(p.info[1].endsWith(" &nbsp; &rarr; &nbsp; Z=49-61 odd")) << p.info[1].toStdString();
    EXPECT_TRUE(p.info[1].contains(" + ")) << p.info[1].toStdString();
    EXPECT_TRUE(p.info[1].contains("Be")) << p.info[1].toStdString();
    EXPECT_TRUE(p.info[0].startsWith("Database: &nbsp;")) << p.info[0].toStdString();
    r.quantity = 4;
    EXPECT_EQ(ComputeSystematicsPlot(r).info[1], " Z=49-61 odd");
}

// Cross sections from a stand-in: 1e-3 N mb, none for N = 20; it raises
// the stop flag on a chosen call.
class FakeCrossSections : public CrossSectionSource
{
public:
    int calls = 0, stopAt = -1;
    std::vector<int> neutrons; // of every call
    double Model(const Celement &nucleus, int, int, int, bool) override
    {
        neutrons.push_back(nucleus.N);
        if (++calls == stopAt) StopFlag = 1;
        return nucleus.N == 20 ? Missing : 1e-3 * nucleus.N;
    }
    double User(const Celement &, int, double &error) override
    {
        error = 0.1;
        return 2;
    }
};

SystematicsVsCSRequest VsRow(int quantity, int first, int last)
{
    SystematicsVsCSRequest r;
    r.quantity = quantity;
    r.type = 0;
    r.functionOf = 2;
    r.rows = ParityRange{first, last, 1, 0}; // method 1
    return r;
}

TEST_F(SystematicsTest, CrossSectionsAgainstTheSystematicsValue)
{
    FakeCrossSections source;
    const SystematicsVsCSPlot p = ComputeSystematicsVsCSPlot(VsRow(1, 18, 18), source);
    ASSERT_EQ(p.curves.size(), 1u);
    const SystematicsVsCSCurve &c = p.curves[0];
    ASSERT_TRUE(c.values);
    EXPECT_FALSE(p.logX);
    EXPECT_FALSE(p.stopped);
    EXPECT_EQ(CalculationState, 1);
    int points = 0;
    for (int i = 0; i <= c.values->n; ++i) {
        const int N = static_cast<int>(std::lround(c.values->first)) + i;
        const double x = c.values->x[i], y = c.values->values[i];
        if (N == 20 || !Has(18, N)) {
            // A missing cross section or systematics value removes the point.
            EXPECT_EQ(x, Missing) << N;
            EXPECT_EQ(y, Missing) << N;
            continue;
        }
        EXPECT_NEAR(x, ME(20, 28) - ME(18, N), 0.001) << N;
        EXPECT_NEAR(y * c.weight, 1e-3 * N, 1e-12) << N;
        ++points;
    }
    EXPECT_GE(points, 8);
    EXPECT_TRUE(p.info[0].endsWith("Z=18")) << p.info[0].toStdString();
    for (int q = 2; q <= 4; ++q) EXPECT_TRUE(ComputeSystematicsVsCSPlot(VsRow(q, 18, 18), source).logX) << q;
    // dBE_sn starts its axis at 9.9 or lower.
    EXPECT_LE(ComputeSystematicsVsCSPlot(VsRow(3, 18, 18), source).xMin, 9.9);
}

TEST_F(SystematicsTest, StopInsideAbrasionAblationDropsTheModelAndASecondStopEnds)
{
    FakeCrossSections source;
    source.stopAt = 3;
    SystematicsVsCSRequest r = VsRow(1, 16, 19);
    r.rows.option = 0; // abrasion-ablation
    SystematicsVsCSPlot p = ComputeSystematicsVsCSPlot(r, source);
    EXPECT_EQ(source.calls, 3); // no abrasion-ablation value after the stop
    EXPECT_FALSE(p.stopped);
    EXPECT_EQ(p.curves.size(), 4u);
    EXPECT_EQ(StopFlag, 0);
    EXPECT_EQ(CalculationState, 1);
    // The point of the stop and every later one are missing; the two before
    // it (sulfur, the model called only where the masses are known) are not.
    const distribution2 &sulfur = *p.curves[0].values;
    ASSERT_EQ(source.neutrons.size(), 3u);
    for (int i = 0; i <= sulfur.n; ++i) {
        const int N = static_cast<int>(std::lround(sulfur.first)) + i;
        if (N == source.neutrons[0] || N == source.neutrons[1]) {
            EXPECT_NE(sulfur.values[i], Missing) << N;
        } else if (N >= source.neutrons[2]) {
            EXPECT_EQ(sulfur.values[i], Missing) << N;
        }
    }

    // A second stop, raised from the progress display before the third
    // curve, ends the loops with what was computed.
    source.calls = 0;
    p = ComputeSystematicsVsCSPlot(r, source, [](int percent) {
        if (percent >= 50) StopFlag = 1;
    });
    EXPECT_TRUE(p.stopped);
    EXPECT_EQ(p.curves.size(), 3u);
    EXPECT_EQ(CalculationState, 0);
    EXPECT_EQ(StopFlag, 0);

    // Another model: the first stop drops one point only.
    source.calls = 0;
    r.rows.option = 1;
    p = ComputeSystematicsVsCSPlot(r, source);
    EXPECT_GT(source.calls, 10);
    EXPECT_FALSE(p.stopped);
}

} // namespace
