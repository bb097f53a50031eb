// The cross-section plots of 238U at 1 GeV/u on lead: the real dispatcher
// on the EPAX models (fast) for the curves, scale factors and summaries, and
// stand-in sources where a test needs a stop, fixed values or the
// abrasion-fission classes. Expected numbers are recomputed here from the
// dispatcher point by point, or by hand from the stand-in's values.
#include "core/crosssections/user_cross_sections.h"
#include "core/distributions/run_control.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "reactions/production_cs.h"
#include "reactions/reaction_settings.h"
#include "support/fission_fixture.h"
#include "transmission/analysis/cross_section_plots.h"
#include "transmission/nuclide_selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <vector>

namespace {

class CrossSectionPlotTest : public FissionBeamTest
{
protected:
    void SetUp() override
    {
        FissionBeamTest::SetUp();
        CreateCrossSectionDispatcher(nullptr);
        savedList = UserCrossSections;
        UserCrossSections = new CrossSectionList;
        OptionsRecord->Reaction = 0;
        OptionsRecord->AA_show = 0;
        savedState = CalculationState;
    }
    void TearDown() override
    {
        delete UserCrossSections;
        UserCrossSections = savedList;
        CalculationState = savedState;
        FissionBeamTest::TearDown();
    }
    // One row of Z (T 0) along N, all methods or one.
    CrossSectionPlotRequest Row(int Z, int option)
    {
        CrossSectionPlotRequest r;
        r.type = 0;
        r.functionOf = 2;
        r.rows.first = r.rows.last = Z;
        r.rows.option = option;
        for (int m = 0; m < 6; ++m) r.modelNames[m] = QString("model %1").arg(m);
        return r;
    }
    double Dispatcher(int Z, int N, int model)
    {
        Celement n(Z, N);
        return CrossSectionDispatcher->CrossSectionOf(n, model, true);
    }
    CrossSectionList *savedList = nullptr;
    int savedState = 1;
};

// Fixed values: Z + N / 1000 mb, class k adds k + 1; a stop can be raised
// at one call; records the methods asked for and the calculation state.
class StandIn : public CrossSectionSource
{
public:
    int calls = 0, stopAt = -1;
    std::map<int, int> methodCalls;
    std::vector<int> states;
    std::map<int, double> listModel; // key Z*1000+N
    double Model(const Celement &n, int, int method, int afClass, bool) override
    {
        ++methodCalls[method];
        states.push_back(CalculationState);
        if (calls++ == stopAt) StopFlag = 1;
        return n.Z + n.N / 1000.0 + (afClass >= 0 && afClass <= 2 ? afClass + 1 : 0);
    }
    bool ListModel(const Ccross &e, int, int, double &value) override
    {
        auto it = listModel.find(e.Z * 1000 + e.N);
        if (it == listModel.end()) return false;
        value = it->second;
        return true;
    }
};

TEST_F(CrossSectionPlotTest, AllMethodsOfOneRowWithTheUserList)
{
    UserCrossSections->Set(Celement(50, 82), 2.0, 0.5, 0);
    UserCrossSections->Set(Celement(50, 80), 3.0, 0.25, 0);
    int U = -1;
    ASSERT_EQ(CrossSectionMethodCount(0, U), 7);
    ASSERT_EQ(U, 6);
    CrossSectionSource source;
    const CrossSectionPlot plot = ComputeCrossSectionPlot(Row(50, 7), source);
    ASSERT_EQ(plot.curves.size(), 7u);
    // Abrasion-ablation is switched off (AA_show 0): no positive point.
    EXPECT_LE(plot.curves[0].scale, 0);
    for (int m = 1; m < 6; ++m) {
        const CrossSectionCurve &c = plot.curves[m];
        EXPECT_EQ(c.name, QString("model %1").arg(m));
        ASSERT_TRUE(c.values);
        double largest = 0;
        for (int i = 0; i <= c.values->n; ++i)
            largest = std::max(largest, Dispatcher(50, static_cast<int>(c.values->Abscissa(i)), m));
        EXPECT_NEAR(c.scale, largest, 1e-9 * largest) << m;
        EXPECT_NEAR(c.values->MaxValue(), 1, 1e-12);
        EXPECT_FALSE(c.errors);
    }
    const CrossSectionCurve &user = plot.curves[6];
    EXPECT_EQ(user.name, "User CS file");
    ASSERT_TRUE(user.errors);
    EXPECT_DOUBLE_EQ(user.scale, 3.0);
    const int at82 = 82 - static_cast<int>(user.values->first);
    EXPECT_DOUBLE_EQ(user.values->values[at82] * user.scale, 2.0);
    EXPECT_DOUBLE_EQ(user.errors->values[at82], 0.5);
    EXPECT_EQ(plot.userMethod, 6);
    EXPECT_FALSE(plot.stopped);
    EXPECT_TRUE(plot.logY);
}

TEST_F(CrossSectionPlotTest, AbrasionAblationGuard)
{
    {
        StandIn source;
        ComputeCrossSectionPlot(Row(50, 6), source);
        EXPECT_EQ(source.methodCalls.count(0), 0u); // AA_show 0: never computed
        EXPECT_GT(source.methodCalls[2], 0);
    }
    OptionsRecord->AA_show = 1;
    StandIn source;
    source.stopAt = 0; // the first point of abrasion-ablation is stopped
    const CrossSectionPlot plot = ComputeCrossSectionPlot(Row(50, 6), source);
    EXPECT_EQ(OptionsRecord->AA_show, 0);
    EXPECT_EQ(source.methodCalls[0], 1);
    EXPECT_FALSE(plot.stopped);
    EXPECT_EQ(StopFlag, 0);
    EXPECT_LE(plot.curves[0].scale, 0);
    for (int m = 1; m < 6; ++m) EXPECT_GT(plot.curves[m].scale, 0) << m;
}

TEST_F(CrossSectionPlotTest, RegionFourFamiliesWithTheirSum)
{
    OptionsRecord->Reaction = 4;
    OptionsRecord->HML = 5; // low and high
    CrossSectionPlotRequest r = Row(50, 0);
    r.mechanism = 4;
    r.region = 4;
    StandIn source;
    const CrossSectionPlot plot = ComputeCrossSectionPlot(r, source);
    ASSERT_EQ(plot.families, 3);
    ASSERT_EQ(plot.curves.size(), 3u);
    EXPECT_TRUE(plot.curves[0].name.endsWith(" low"));
    EXPECT_TRUE(plot.curves[1].name.endsWith(" high"));
    EXPECT_TRUE(plot.curves[2].name.endsWith(" W.average"));
    const CrossSectionCurve &low = plot.curves[0], &high = plot.curves[1], &sum = plot.curves[2];
    ASSERT_TRUE(low.values && high.values && sum.values);
    for (int i = 0; i <= sum.values->n; ++i) {
        const double s = sum.values->values[i] * sum.scale;
        EXPECT_NEAR(s, low.values->values[i] * low.scale + high.values->values[i] * high.scale, 1e-9 * s);
    }
    // The stand-in's own values: low Z + N/1000 + 1, high + 3.
    const double N = sum.values->first;
    EXPECT_NEAR(sum.values->values[0] * sum.scale, 2 * (50 + N / 1000) + 4, 1e-9);
}

TEST_F(CrossSectionPlotTest, SummaryTypes)
{
    CrossSectionPlotRequest r = Row(50, 2);
    r.rows.last = 52;
    r.type = 6;
    CrossSectionSource source;
    const CrossSectionPlot sums = ComputeCrossSectionPlot(r, source);
    ASSERT_EQ(sums.summaries.size(), 1u);
    EXPECT_TRUE(sums.logY);
    for (int row = 0; row < 3; ++row) {
        const CrossSectionCurve &c = sums.curves[row];
        double sum = 0;
        for (int i = 0; i <= c.values->n; ++i) {
            const double v = Dispatcher(50 + row, static_cast<int>(c.values->Abscissa(i)), 2);
            if (v > 0) sum += v;
        }
        EXPECT_NEAR(sums.summaries[0].values->values[row], sum, 1e-9 * sum) << row;
    }
    r.type = 5;
    const CrossSectionPlot means = ComputeCrossSectionPlot(r, source);
    EXPECT_FALSE(means.logY);
    for (int row = 0; row < 3; ++row) {
        const CrossSectionCurve &c = means.curves[row];
        double w = 0, wn = 0;
        for (int i = 0; i <= c.values->n; ++i) {
            const double N = c.values->Abscissa(i), v = std::max(0.0, Dispatcher(50 + row, int(N), 2));
            w += v;
            wn += v * N;
        }
        EXPECT_NEAR(means.summaries[0].values->values[row], wn / w / (50 + row), 1e-9) << row;
    }
}

TEST_F(CrossSectionPlotTest, TwoDimensionalCellsOfTheOneChosenModelAndAGrowingContainer)
{
    CrossSectionPlotRequest r = Row(48, 2);
    r.rows.last = 50;
    r.twoDimensional = true;
    CrossSectionSource source;
    const CrossSectionPlot plot = ComputeCrossSectionPlot(r, source);
    EXPECT_EQ(plot.kind, 25);
    int positive = 0;
    for (const CrossSectionCurve &c : plot.curves)
        for (int i = 0; c.values && i <= c.values->n; ++i) positive += c.values->values[i] > 0;
    EXPECT_EQ(plot.cells.Count(), positive);
    for (int i = 0; i < plot.cells.Count(); ++i) {
        const PlotCellList::Cell &cell = plot.cells.At(i);
        EXPECT_EQ(cell.halfX, 0.5);
        EXPECT_EQ(cell.halfY, 0.5);
        EXPECT_NEAR(cell.value, Dispatcher(int(cell.x), int(cell.y), 2), 1e-12 * cell.value);
    }
    // Every known nucleus of Z 1..118 in four abrasion-fission families (low,
    // middle, high and their sum) with a stand-in value everywhere: more than
    // 10000 cells, and every one is kept.
    OptionsRecord->Reaction = 4;
    OptionsRecord->HML = 7;
    CrossSectionPlotRequest chart = Row(1, 0);
    chart.rows.last = 118;
    chart.mechanism = 4;
    chart.region = 4;
    chart.twoDimensional = true;
    StandIn everywhere;
    const CrossSectionPlot families = ComputeCrossSectionPlot(chart, everywhere);
    int points = 0;
    for (const CrossSectionCurve &c : families.curves) points += c.values ? c.values->n + 1 : 0;
    EXPECT_GT(families.cells.Count(), 10000);
    EXPECT_EQ(families.cells.Count(), points);
    PlotCellList many;
    for (int i = 0; i < 12000; ++i) many.Add(i % 100, i / 100, 0.5, 0.5, i);
    EXPECT_EQ(many.Count(), 12000);
    EXPECT_EQ(many.At(11999).value, 11999);
    EXPECT_EQ(many.Column(4).size(), 12000u);
    EXPECT_THROW(many.At(12000), std::out_of_range);
}

TEST_F(CrossSectionPlotTest, ComparisonWithAThreeEntryList)
{
    UserCrossSections->Set(Celement(50, 82), 2.0, 0, 0);
    UserCrossSections->Set(Celement(50, 80), 4.0, 0, 0);
    UserCrossSections->Set(Celement(50, 78), 8.0, 0, 0);
    OptionsRecord->AA_show = 1; // the first curve, abrasion-ablation, is computed
    StandIn source;
    source.listModel = {{50082, 1.0}, {50080, 4.0}, {50078, 16.0}};
    const CrossSectionPlot plot = ComputeCrossSectionPlot(Row(50, 7), source);
    const CrossSectionComparison &fit = plot.fit;
    ASSERT_TRUE(fit.shown);
    EXPECT_EQ(fit.n, 3);
    EXPECT_NEAR(fit.chiList, 1.0 / 2 + 0 + 64.0 / 8, 1e-12);
    EXPECT_NEAR(fit.logList, (std::log10(2.0) + 0 + std::log10(2.0)) / 3, 1e-12);
    // The user curve against the first curve (stand-in value Z + N/1000).
    EXPECT_EQ(fit.k, 3);
    double chi = 0, log = 0;
    for (int N : {78, 80, 82}) {
        const double m = 50 + N / 1000.0, u = N == 82 ? 2.0 : N == 80 ? 4.0 : 8.0;
        chi += (m - u) * (m - u) / u;
        log += std::fabs(std::log10(m) - std::log10(u));
    }
    EXPECT_NEAR(fit.chiCurve, chi, 1e-9);
    EXPECT_NEAR(fit.logCurve, log / 3, 1e-12);
}

TEST_F(CrossSectionPlotTest, InformationLineZero)
{
    StandIn source;
    const CrossSectionPlot one = ComputeCrossSectionPlot(Row(50, 2), source);
    EXPECT_TRUE(one.info[0].endsWith("Z=50")) << one.info[0].toStdString();
    CrossSectionPlotRequest r = Row(49, 2);
    r.rows.last = 61;
    r.rows.filter = 1;
    const CrossSectionPlot odd = ComputeCrossSectionPlot(r, source);
    EXPECT_EQ(odd.rowCount, 7);
    EXPECT_TRUE(odd.info[0].endsWith("Z=49-61 odd")) << odd.info[0].toStdString();
    OptionsRecord->AA_fast = 1;
    OptionsRecord->CrossSection = 2;
    EXPECT_FALSE(ComputeCrossSectionPlot(Row(50, 2), source).info[0].contains("(AA fast)"));
    OptionsRecord->CrossSection = 0;
    EXPECT_TRUE(ComputeCrossSectionPlot(Row(50, 2), source).info[0].endsWith(" (AA fast)"));
    // No row between the limits: nothing is built.
    r.rows.first = 60;
    r.rows.last = 50;
    EXPECT_EQ(ComputeCrossSectionPlot(r, source).rowCount, 0);
}

// A stop inside a model other than the all-methods abrasion-ablation one ends
// the loop with what was computed; abrasion-ablation stays switched on and
// the user's last Z comes back (the plot's 130 holds only while it computes).
TEST_F(CrossSectionPlotTest, AStopOutsideAbrasionAblationEndsTheLoopAndKeepsTheUsersSettings)
{
    CrossSectionPlotRequest r = Row(48, 2);
    r.rows.last = 52;
    OptionsRecord->AA_show = 1;
    const int savedLastZ = LastZToCalculate;
    LastZToCalculate = 100;
    StandIn source;
    source.stopAt = 30;
    const CrossSectionPlot plot = ComputeCrossSectionPlot(r, source);
    EXPECT_EQ(OptionsRecord->AA_show, 1);
    EXPECT_EQ(LastZToCalculate, 100);
    LastZToCalculate = savedLastZ;
    EXPECT_TRUE(plot.stopped);
    EXPECT_EQ(CalculationState, 0);
    EXPECT_EQ(source.calls, 31);
    for (int s : source.states) EXPECT_EQ(s, 2);
    EXPECT_GT(plot.curves[0].scale, 0);
    EXPECT_FALSE(plot.curves.back().values); // never reached
}

TEST_F(CrossSectionPlotTest, CoulombFissionObjectsComeBack)
{
    OptionsRecord->Reaction = 3;
    OptionsRecord->FisDeexcitFunctionPoints = 16;
    FissionCS *table = CoulombFissionTable;
    FissionCompare *conditions = CoulombFissionConditions;
    {
        // A stop while preparing: not ready, and everything comes back.
        CancellingGui gui;
        InstallGuiServices(&gui);
        StopFlag = 1;
        FissionPlotScope scope(nullptr, 3, 0, 0, 0);
        EXPECT_FALSE(scope.Ready());
        EXPECT_NE(CoulombFissionTable, table);
        InstallGuiServices(nullptr);
    }
    StopFlag = 0;
    EXPECT_EQ(CoulombFissionTable, table);
    EXPECT_EQ(CoulombFissionConditions, conditions);
    EXPECT_EQ(OptionsRecord->FisDeexcitFunctionPoints, 16);
    // A differential plot shows the remembered values in line 1 and hands
    // them on for the next one.
    CrossSectionPlotRequest r = Row(50, 0);
    r.mechanism = 3;
    r.differential = true;
    r.differentialCS = 12.5;
    r.differentialExcitation = 14;
    StandIn source;
    const CrossSectionPlot plot = ComputeCrossSectionPlot(r, source);
    EXPECT_TRUE(plot.info[1].startsWith("Diff.fission CS: 12.50mb")) << plot.info[1].toStdString();
    EXPECT_EQ(plot.shownCS, 12.5);
    EXPECT_EQ(plot.shownExcitation, 14);
    EXPECT_TRUE(plot.title.startsWith("Diff.Cross sections ("));
}

} // namespace
