// Distributions after a block and the plots along the beam line, on a test
// chain: target, stripper, dipole D1 with X slits, wedge, dipole D2, Faraday
// cup and a drift behind it.
#include "files/global_state.h"
#include "files/separator_printout.h"
#include "optics/block_drift.h"
#include "optics/block_optic.h"
#include "optics/block_wedge.h"
#include "optics/chosen_block.h"
#include "reactions/fission_cs.h"
#include "reactions/production_cs.h"
#include "transmission/result_table.h"
#include "transmission/analysis/beam_line_plots.h"
#include "transmission/analysis/block_distributions.h"

#include "tests/transmission/transport_fixture.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

class AnalysisChainTest : public TargetBeamTest
{
protected:
    BLOCK_Optic *d1 = nullptr, *d2 = nullptr;
    BLOCK *wedge = nullptr, *cup = nullptr, *behind = nullptr;

    void SetUp() override
    {
        TargetBeamTest::SetUp();
        PlotOptions = new PlotDetectorSettings();
        d1 = Selecting(BLOCK::Dipole, "D1");
        wedge = MakeBlock(BLOCK::Wedge, "W", nullptr);
        d2 = Selecting(BLOCK::Dipole, "D2");
        cup = MakeBlock(BLOCK::FaradayCup, "F", nullptr);
        behind = MakeBlock(BLOCK::Drift, "After", nullptr);
        behind->SetLength(2, false);
        Layout();
        d1->ApertureX.Slits.SetEdges(-4, 10, 0, 1);
        d1->ApertureX.Slits.Use = 1;
        RecalcBlockOptics();
    }
    void TearDown() override
    {
        delete PlotOptions;
        PlotOptions = nullptr;
        SelectedBlock = nullptr;
        YieldConditionBlock = nullptr;
        TargetBeamTest::TearDown();
    }
    static BLOCK_Optic *Selecting(int kind, const char *name, double brho = 2)
    {
        auto *b = static_cast<BLOCK_Optic *>(MakeBlock(kind, name, nullptr));
        b->SetBrho(brho);
        return b;
    }
    static void SetCondition(const char *code)
    {
        PlotOptions->UseCondition = 1;
        std::strcpy(PlotOptions->names[PlotDetectorSettings::ConditionBlock], code);
    }
    static BLOCK *Condition(BLOCK *block)
    {
        return ConditionBlockAfter(block, PlotOptions->UseCondition != 0,
                                   PlotOptions->names[PlotDetectorSettings::ConditionBlock]);
    }
};

// ---------------------------------------------------------------------------
// Which block and variant

TEST_F(AnalysisChainTest, PositionsWalkTheEnabledBlocksFromTheHead)
{
    EXPECT_EQ(BlockAtPlotPosition(0), TargetBlock);
    EXPECT_EQ(BlockAtPlotPosition(-3), TargetBlock);
    EXPECT_EQ(BlockAtPlotPosition(2), d1);
    EXPECT_EQ(BlockAtPlotPosition(6), behind);
    EXPECT_EQ(BlockAtPlotPosition(7), nullptr);
    wedge->enabled = false;
    EXPECT_EQ(BlockAtPlotPosition(3), d2);
    SelectedBlock = d2;
    EXPECT_EQ(BlockAtPlotPosition(-777), d2);
}

TEST_F(AnalysisChainTest, TargetGivesWayToTheStripperOnlyForItsKinds)
{
    for (int kind = 0; kind <= 14; ++kind) {
        BLOCK *block = TargetBlock;
        ResolveBlockPlotKind(kind, block);
        const bool redirected = kind == 1 || (kind >= 4 && kind <= 8) || kind == 11;
        EXPECT_EQ(block, redirected ? StripperBlock : TargetBlock) << kind;
    }
}

TEST_F(AnalysisChainTest, MissingSlitGivesTheTwoPlotVariant)
{
    BLOCK *block = d1;
    EXPECT_EQ(ResolveBlockPlotKind(2, block), 2);
    d1->ApertureX.Slits.Use = 0; // present but off: still three sub-plots
    EXPECT_EQ(ResolveBlockPlotKind(2, block), 2);
    d1->ApertureX.Slits.Show = 0; // absent
    EXPECT_EQ(ResolveBlockPlotKind(2, block), 13);
    EXPECT_EQ(LayoutOfBlockPlot(13).count, 2);
    d1->ApertureY.Slits.Show = 0;
    EXPECT_EQ(ResolveBlockPlotKind(3, block), 14);
    EXPECT_EQ(LayoutOfBlockPlot(2).count, 3);
}

TEST_F(AnalysisChainTest, ConditionBlockCountsBehindTheStripperAndMustLieBehind)
{
    EXPECT_EQ(Condition(d1), nullptr); // switched off
    SetCondition("A2");                          // D1, W, D2 behind the stripper
    EXPECT_EQ(Condition(d1), d2);
    EXPECT_EQ(Condition(d2), nullptr); // the plotted block itself
    EXPECT_EQ(Condition(cup), nullptr); // before the plotted block
    SetCondition("a9");
    EXPECT_EQ(Condition(d1), nullptr); // past the chain
    SetCondition("B3");
    EXPECT_EQ(Condition(d1), nullptr);
}

TEST_F(AnalysisChainTest, RigidityWindowFromTheSlitsByHand)
{
    // Slits -4 .. +10 mm: h = 7 D, centre Brho + 3 D, D = Brho / (100 (x|delta)).
    d1->MatrixFeature()->Cumulative(0, 5) = 20; // mm per cent
    OPTICAL_MATRIX m;
    d1->CumulativeMatrix(&m);
    const double D = d1->GetBrho() / (100 * m(0, 5));
    double centre = 0, half = 0;
    ASSERT_TRUE(RigidityWindow(d1, 0, centre, half)) << "D = " << D;
    EXPECT_NEAR(half, std::fabs(7 * D), 1e-12);
    EXPECT_NEAR(centre, d1->GetBrho() + 3 * D, 1e-12);
    // A negative dispersion: the same width, the centre on the other side.
    d1->MatrixFeature()->Cumulative(0, 5) = -20;
    ASSERT_TRUE(RigidityWindow(d1, 0, centre, half));
    EXPECT_NEAR(half, std::fabs(7 * D), 1e-12);
    EXPECT_NEAR(centre, d1->GetBrho() - 3 * D, 1e-12);
    // An achromatic point (no dispersion) has no window.
    d1->MatrixFeature()->Cumulative(0, 5) = 0;
    EXPECT_FALSE(RigidityWindow(d1, 0, centre, half));
    d1->MatrixFeature()->Cumulative(0, 5) = 20;
    // So little dispersion that the window reaches 5 Tm (h = 7 x 2 Tm): none.
    d1->MatrixFeature()->Cumulative(0, 5) = 0.01;
    EXPECT_FALSE(RigidityWindow(d1, 0, centre, half));
    d1->MatrixFeature()->Cumulative(0, 5) = 20;
    d1->ApertureX.Slits.Use = 0;
    EXPECT_FALSE(RigidityWindow(d1, 0, centre, half));
    // Never on a gas-filled separator.
    BLOCK_Optic *gas = Selecting(BLOCK::GasFilledSeparator, "G");
    gas->MatrixFeature()->Cumulative(0, 5) = 20;
    gas->ApertureX.Slits.SetEdges(-4, 10, 0, 1);
    gas->ApertureX.Slits.Use = 1;
    EXPECT_FALSE(RigidityWindow(gas, 0, centre, half));
}

// ---------------------------------------------------------------------------
// Normalisation of the curves

class StoredRowsTest : public AnalysisChainTest
{
protected:
    void SetUp() override
    {
        AnalysisChainTest::SetUp();
        StoreRows();
    }
    void StoreRows()
    {
        ClearResultTable();
        // Rates of any size are kept: the rows are the test's, not a physics case.
        IgnoreRateThreshold = 1;
        for (auto [Z, N] : {std::pair{16, 26}, {15, 25}, {17, 27}}) {
            Ccalc row = Fragment(Z, N, 10 * Z);
            row.Transport(nullptr, nullptr, 0, true, false);
            AppendToResultTable(new Ccalc(row));
        }
    }
};

TEST_F(StoredRowsTest, EveryDrawnCurveCarriesTheRateUpToTheBlockTimesItsFactor)
{
    ASSERT_GE(ResultTableLast, 0) << "the engine stored no row";
    const int R = ResultTableLast + 1;
    for (int kind : {0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14}) {
        BLOCK *block = kind == 12 ? d2 : d1;
        if (kind == 13) d1->ApertureX.Slits.Show = 0;
        if (kind == 14) d1->ApertureY.Slits.Show = 0;
        BlockPlotResult result = ComputeBlockDistributions(kind, block, R);
        const BlockPlotLayout layout = LayoutOfBlockPlot(kind);
        ASSERT_EQ(static_cast<int>(result.plots.size()), layout.count) << kind;
        int drawn = 0;
        for (int s = 0; s < layout.count; ++s)
            for (int r = 0; r < R; ++r) {
                const BlockPlotCurves &p = result.plots[s];
                if (p.weights[r] == -777) continue;
                const Ccalc &row = *ResultTable[r];
                const double f0 = row.values[block->firstColumn];
                const double fA = row.values[block->firstColumn + 3] * row.values[block->firstColumn + 4];
                const double factor = layout.factors[s] == 1 ? f0 : layout.factors[s] == 2 ? fA : 1;
                const double expected = RateUpToBlock(block, r, false) * factor;
                EXPECT_NEAR(p.integrals[r], expected, 1e-9 * std::fabs(expected)) << kind << " " << s;
                // Drawn at its old maximum: the curve's peak is 1.
                EXPECT_NEAR(p.curves[r]->MaxValue(), 1, 1e-12);
                EXPECT_NEAR(p.curves[r]->Integral() * p.weights[r], p.integrals[r],
                            1e-9 * std::fabs(p.integrals[r]));
                ++drawn;
            }
        EXPECT_GT(drawn, 0) << kind;
        d1->ApertureX.Slits.Show = d1->ApertureY.Slits.Show = 1;
    }
}

TEST_F(StoredRowsTest, SlitMarkerOnlyForSlitsInUse)
{
    ASSERT_GE(ResultTableLast, 0);
    BlockPlotResult result = ComputeBlockDistributions(2, d1, ResultTableLast + 1);
    EXPECT_EQ(result.plots[1].markerHalfWidth, 7); // -4 .. +10 mm
    EXPECT_EQ(result.plots[1].markerCentre, 3);
    d1->ApertureX.Slits.Use = 0; // present but off: three sub-plots, no marker
    result = ComputeBlockDistributions(2, d1, ResultTableLast + 1);
    ASSERT_EQ(result.plots.size(), 3u);
    EXPECT_EQ(result.plots[1].markerHalfWidth, 0);
}

TEST_F(StoredRowsTest, ConditionBlockBehindSetsEveryFactorToOne)
{
    ASSERT_GE(ResultTableLast, 0);
    const int R = ResultTableLast + 1;
    SetCondition("A2"); // D2
    BlockPlotResult result = ComputeBlockDistributions(0, d1, R, Condition(d1));
    EXPECT_EQ(result.condition, d2);
    for (int s = 0; s < 6; ++s)
        for (int r = 0; r < R; ++r) {
            if (result.plots[s].weights[r] == -777) continue;
            const double expected = RateUpToBlock(d2, r, false);
            EXPECT_NEAR(result.plots[s].integrals[r], expected, 1e-9 * expected);
        }
    // At or before the plotted block: ignored.
    result = ComputeBlockDistributions(0, d2, R, Condition(d2));
    EXPECT_EQ(result.condition, nullptr);
}

TEST_F(StoredRowsTest, RowsProducedBehindTheBlockOrLostInTransportAreNotDrawn)
{
    ASSERT_GE(ResultTableLast, 1);
    const int R = ResultTableLast + 1;
    // A production block behind D2; row 1 is made there (mechanism 9).
    auto *material = static_cast<BLOCK_Compound_CS *>(MakeBlock(BLOCK::Material, "Later", d2));
    material->SetThickness(100, 1);
    material->ReactionMaterial = 1;
    Layout();
    StoreRows();
    ASSERT_EQ(NthReactionMaterial(0), material);
    ResultTable[1]->SetReaction(9);
    BlockPlotResult result = ComputeBlockDistributions(0, d1, R);
    for (const BlockPlotCurves &p : result.plots) {
        EXPECT_EQ(p.weights[1], -777);
        EXPECT_NE(p.weights[0], -777);
    }
    // Plotted at its production block the row is transported; without a
    // product entry there the transport gives -777 and the row stays hidden.
    result = ComputeBlockDistributions(0, material, R);
    for (const BlockPlotCurves &p : result.plots) EXPECT_EQ(p.weights[1], -777);
}

TEST_F(StoredRowsTest, FirstBlockInputsAreBeamGaussiansOverFourSigmas)
{
    ASSERT_GE(ResultTableLast, 0);
    BeamAxisOffset[0] = 0.5;
    BeamAxisOffset[1] = -1;
    BlockPlotResult result = ComputeBlockDistributions(2, TargetBlock, 1);
    ASSERT_TRUE(result.plots[0].curves[0]);
    const distribution &x = *result.plots[0].curves[0];
    EXPECT_NEAR(x.MinX(), 0.5 - 4 * 2, 1e-9);
    EXPECT_NEAR(x.MaxX(), 0.5 + 4 * 2, 1e-9);
    result = ComputeBlockDistributions(0, TargetBlock, 1);
    ASSERT_TRUE(result.plots[0].curves[0]);
    EXPECT_NEAR(result.plots[0].curves[0]->MinX(), -1 - 4 * 5, 1e-9);
    EXPECT_NEAR(result.plots[0].curves[0]->MaxX(), -1 + 4 * 5, 1e-9);
}

// ---------------------------------------------------------------------------
// Along the beam line

TEST_F(AnalysisChainTest, EnvelopeHasTwoPointsPerBlockAndAFlatWedge)
{
    LinePlot plot = EnvelopePlot("42S", 1);
    const int n = static_cast<int>(BeamLineBlocks().size());
    EXPECT_EQ(n, 5); // stripper, D1, W, D2, F
    ASSERT_EQ(plot.plots.size(), 6u);
    for (const LineSubPlot &p : plot.plots) {
        ASSERT_EQ(p.curves.size(), 3u);
        for (const LineCurve &c : p.curves) EXPECT_EQ(static_cast<int>(c.x.size()), 2 * n);
    }
    // The wedge (third block) has a band of zero length and two points 1 mm apart.
    const LineBand &band = plot.bands[2];
    EXPECT_EQ(band.label, "W");
    EXPECT_NEAR(band.x2 - band.x1, 0.001, 1e-12);
    const LineCurve &x = plot.plots[2].curves[0];
    EXPECT_NEAR(x.x[5] - x.x[4], 0.001, 1e-12);
    EXPECT_EQ(plot.bands.back().label, "F"); // the cup ends the walk
}

TEST_F(AnalysisChainTest, EnvelopeOfACupRightBehindTheStripperHasTwoBlocks)
{
    cup->MoveAfter(cup, StripperBlock);
    LinePlot plot = EnvelopePlot("42S", 0);
    ASSERT_EQ(plot.bands.size(), 2u);
    EXPECT_EQ(plot.bands[0].label, "Stripper");
    EXPECT_EQ(plot.bands[1].label, "F");
    EXPECT_EQ(plot.plots[0].curves[0].x.size(), 4u);
}

TEST_F(AnalysisChainTest, EnvelopeOfABlockTurnedBy90DegreesExchangesThePlanes)
{
    d2->ApertureX.Statistics[0] = {1, 2, 3};
    d2->ApertureY.Statistics[0] = {-5, -6, -7};
    d2->frameRotation = 90;
    const int i = 2 * 3; // D2 is the fourth block: its first point
    LinePlot turned = EnvelopePlot("42S", 0);
    LinePlot plain = EnvelopePlot("42S", 1);
    EXPECT_NEAR(plain.plots[2].curves[0].y[i], 2, 1e-12);
    EXPECT_NEAR(plain.plots[3].curves[0].y[i], -6, 1e-12);
    // Turned back by 90 degrees: x' = -y, y' = x.
    EXPECT_NEAR(turned.plots[2].curves[0].y[i], 6, 1e-12);
    EXPECT_NEAR(turned.plots[3].curves[0].y[i], 2, 1e-12);
}

class DriftLineTest : public FactoryChainTest
{
protected:
    BEAM beam{2, 5, 1, 3, 0, 0.1};
    BLOCK *drift = nullptr;
    void SetUp() override
    {
        FactoryChainTest::SetUp();
        BeamEmittance = &beam;
        drift = MakeBlock(BLOCK::Drift, "L", nullptr);
        drift->SetLength(1.5, false);
        RecalcBlockOptics();
    }
    void TearDown() override
    {
        BeamEmittance = nullptr;
        FactoryChainTest::TearDown();
    }
};

TEST_F(DriftLineTest, BeamSigmasAfterADriftByHand)
{
    for (int number : {1, 2}) {
        BEAM saved = BeamSigmaVector;
        BeamSigmaVector = BEAM(3, 2, 0.5, 4, 0, 0.2);
        const BEAM &w = number == 1 ? beam : BeamSigmaVector;
        LinePlot plot = BeamSigmaPlot(number);
        ASSERT_EQ(plot.plots.size(), 2u);
        const LineCurve &x = plot.plots[0].curves[0], &y = plot.plots[0].curves[1];
        ASSERT_EQ(x.y.size(), 2u);
        EXPECT_EQ(x.y[0], w[0]);
        // A drift of L metres: (x|theta) = L mm/mrad.
        EXPECT_NEAR(x.y[1], std::hypot(w[0], 1.5 * w[1]), 1e-9);
        EXPECT_NEAR(y.y[1], std::hypot(w[2], 1.5 * w[3]), 1e-9);
        EXPECT_NEAR(x.x[1], 1.5, 1e-12);
        BeamSigmaVector = saved;
    }
}

TEST_F(DriftLineTest, BeamSigmasAfterADipoleFromItsCumulativeMatrix)
{
    auto *dipole = static_cast<BLOCK_Optic *>(MakeBlock(BLOCK::Dipole, "D", nullptr));
    dipole->SetBrho(2);
    RecalcBlockOptics();
    const OPTICAL_MATRIX &R = dipole->MatrixFeature()->Cumulative;
    LinePlot plot = BeamSigmaPlot(1);
    // Points: start, drift, dipole. Spatial X, Y, L; angular T, P.
    const int rows[2][3] = {{0, 2, 4}, {1, 3, -1}};
    for (int s = 0; s < 2; ++s)
        for (int k = 0; k < 3; ++k) {
            const int i = rows[s][k];
            if (i < 0) continue;
            double sum = 0;
            for (int j = 0; j < 6; ++j) sum += R(i, j) * beam[j] * R(i, j) * beam[j];
            ASSERT_EQ(plot.plots[s].curves[k].y.size(), 3u);
            EXPECT_NEAR(plot.plots[s].curves[k].y[2], std::sqrt(sum), 1e-9 * (1 + std::sqrt(sum))) << i;
        }
}

TEST_F(DriftLineTest, MatrixElementsStartAtTheUnitMatrixAndFollowTheUnit)
{
    MatrixPlotChoice choice;
    choice.xy = 2;
    choice.matrix = 2;
    choice.diagonal = 2;
    LinePlot plot = MatrixElementPlot(choice);
    ASSERT_EQ(plot.plots.size(), 6u);
    const LineSubPlot &ra = plot.plots[2]; // R/A: (0|1) first
    EXPECT_EQ(ra.curves[0].name, "X/T  glob");
    EXPECT_EQ(ra.curves[0].y[0], 0);
    EXPECT_EQ(plot.plots[0].curves[0].y[0], 1);
    EXPECT_NEAR(ra.curves[0].y[1], 1.5, 1e-12); // mm/mrad = metres
    choice.dimension = 1;
    plot = MatrixElementPlot(choice);
    EXPECT_NEAR(plot.plots[2].curves[0].y[1], 0.15, 1e-12);
    EXPECT_EQ(plot.plots[2].yTitle, "R/A (cm/mrad)");
    EXPECT_EQ(plot.plots[4].yTitle, "R/D (cm/%)");
    const OPTICAL_MATRIX &own = drift->MatrixFeature()->Own;
    EXPECT_NEAR(own(0, 1), 1.5, 1e-12); // the block's own map stays in mm
    EXPECT_EQ(own.Unit, 0);
}

struct FilterCase
{
    MatrixPlotChoice choice;
    int group;
    const char *name; // "%s/%s  %s"
    bool shown;
};

TEST_F(DriftLineTest, MatrixElementFilters)
{
    auto with = [](int xy, int lengthRow, int matrix, int diagonal) {
        MatrixPlotChoice c;
        c.xy = xy;
        c.lengthRow = lengthRow;
        c.matrix = matrix;
        c.diagonal = diagonal;
        return c;
    };
    const FilterCase cases[] = {
        // "Matrix" 0 with "XY" 1: only cumulative Y-plane curves in groups 0..5.
        {with(1, 0, 0, 2), 0, "Y/Y  glob", true},
        {with(1, 0, 0, 2), 0, "X/X  glob", false},
        {with(1, 0, 0, 2), 0, "Y/Y  local", false},
        {with(1, 0, 0, 2), 4, "Y/D  glob", true},
        {with(1, 0, 0, 2), 4, "X/D  glob", false},
        // "Diagonal" 0 hides the coupling elements, 1 shows only them.
        {with(2, 0, 2, 0), 2, "X/P  glob", false},
        {with(2, 0, 2, 0), 2, "X/T  local", true},
        {with(2, 0, 2, 1), 2, "X/P  glob", true},
        {with(2, 0, 2, 1), 2, "X/T  glob", false},
        // Groups 6 and 7 filter by the column, group 8 never.
        {with(0, 1, 0, 0), 6, "L/Y  glob", false},
        {with(0, 1, 0, 0), 6, "L/X  glob", true},
        {with(1, 1, 0, 0), 8, "L/D  glob", true},
        {with(0, 1, 2, 1), 8, "L/D  local", true},
    };
    for (const FilterCase &c : cases) {
        LinePlot plot = MatrixElementPlot(c.choice);
        ASSERT_LT(c.group, static_cast<int>(plot.plots.size()));
        bool found = false;
        for (const LineCurve &curve : plot.plots[c.group].curves)
            if (curve.name == c.name) {
                found = true;
                EXPECT_EQ(curve.weight == 1, c.shown) << c.name << " in group " << c.group;
            }
        EXPECT_TRUE(found) << c.name;
    }
}

TEST_F(DriftLineTest, SavedQuadFieldsCoincideWithTheCurrentOnes)
{
    auto *quad = static_cast<BLOCK_Drift *>(MakeBlock(BLOCK::Drift, "Q", nullptr));
    quad->driftType = BLOCK_Drift::Multipole;
    quad->SetLength(0.5, false);
    quad->QuadField = 3.5;
    quad->scratchQuadField = -1;
    SaveQuadFieldsToScratch();
    LinePlot plot = QuadFieldPlot();
    ASSERT_EQ(plot.plots.size(), 1u);
    const LineSubPlot &p = plot.plots[0];
    ASSERT_EQ(p.curves.size(), 3u);
    EXPECT_EQ(p.curves[0].name, "Scratch quad fields");
    EXPECT_EQ(p.curves[2].name, "Current quads fields");
    EXPECT_EQ(p.curves[0].y, p.curves[2].y);
    EXPECT_EQ(p.curves[2].y.back(), 3.5);
    EXPECT_NEAR(p.curves[1].x.back(), 1.5 + 0.25, 1e-12); // centre of Q
}

} // namespace

namespace {

TEST_F(StoredRowsTest, ChargeStateVariantPutsTheTableAndTheChainBack)
{
    ASSERT_GE(ResultTableLast, 1);
    std::vector<std::pair<int, double>> before;
    for (int r = 0; r <= ResultTableLast; ++r) before.emplace_back(ResultTable[r]->Z, ResultTable[r]->values[0]);
    const double sum = ResultRateSum;
    OptionsRecord->ChargeStateMode = 0;
    int renewed = 0;
    {
        ChargeStatePlotScope scope(d2, [&] { ++renewed; });
        EXPECT_EQ(ResultTableLast, -1);
        EXPECT_EQ(OptionsRecord->ChargeStateMode, 1);
        ASSERT_TRUE(scope.Cup());
        EXPECT_EQ(d2->next, scope.Cup());
        EXPECT_STREQ(scope.Cup()->name, "faraday");
        EXPECT_EQ(scope.Cup()->kind, BLOCK::FaradayCup);
    }
    EXPECT_EQ(renewed, 2);
    EXPECT_EQ(OptionsRecord->ChargeStateMode, 0);
    for (BLOCK *b = FirstBlock; b; b = b->next) EXPECT_STRNE(b->name, "faraday");
    ASSERT_EQ(ResultTableLast + 1, static_cast<int>(before.size()));
    for (int r = 0; r <= ResultTableLast; ++r) {
        EXPECT_EQ(ResultTable[r]->Z, before[r].first);
        EXPECT_EQ(ResultTable[r]->values[0], before[r].second);
    }
    EXPECT_EQ(ResultRateSum, sum);
    // The variant itself draws the uncut position of the dispersive plane on a log scale.
    BlockPlotResult result = ComputeBlockDistributions(8, d1, ResultTableLast + 1);
    EXPECT_TRUE(result.logY);
    ASSERT_EQ(result.plots.size(), 1u);
    EXPECT_EQ(result.plots[0].markerHalfWidth, 7); // the X slits -4 .. +10
}

} // namespace

namespace {

TEST_F(StoredRowsTest, DebugSetAgainstTheChosenQuantityIsDrawnAsItIs)
{
    ASSERT_GE(ResultTableLast, 0);
    const int R = ResultTableLast + 1;
    // X position (column 3) as the abscissa: its own sub-plot shows the intensity.
    BlockPlotResult result = ComputeBlockDistributions(9, d1, R, nullptr, {}, ColumnX);
    ASSERT_EQ(result.plots.size(), 6u);
    EXPECT_STREQ(result.layout.notes[2], "intensity");
    EXPECT_STREQ(result.layout.yTitles[2], "Yield (a.u.)");
    EXPECT_STREQ(result.layout.notes[0], "momentum");
    for (int s = 0; s < 6; ++s) EXPECT_STREQ(result.layout.xTitles[s], "X (mm)");
    int drawn = 0;
    for (int r = 0; r < R; ++r) {
        if (result.plots[0].weights[r] == -777) continue;
        ++drawn;
        EXPECT_EQ(result.plots[0].weights[r], 1); // not normalised
        // Momentum against X: the curve's values are momenta of a 42S-like ion (MeV/c).
        EXPECT_GT(result.plots[0].curves[r]->MaxValue(), 1000);
        EXPECT_NEAR(result.plots[2].curves[r]->MinX(), result.plots[0].curves[r]->MinX(), 1e-9);
    }
    EXPECT_GT(drawn, 0);
    EXPECT_TRUE(result.info2.startsWith("P<sub>-</sub>="));
    // The spreads: lower and upper momentum, X and Y spreads.
    result = ComputeBlockDistributions(18, d1, R, nullptr, {}, ColumnMomentum);
    EXPECT_STREQ(result.layout.yTitles[0], "-dP (MeV/c)");
    EXPECT_STREQ(result.layout.notes[5], "+dY");
    EXPECT_STREQ(result.layout.xTitles[3], "P (MeV/c)");
}

// The "Fission" variant of the debug plot: 130Sn, 132Sn and 134Sn from the
// Coulomb fission of 238U at 140 MeV/u, the dipoles at the tin's rigidity
// (about 4.7 T m), no slits. Every sub-plot, "MK-acquired" (the energy spread
// the fragments acquire in the target) as well, draws every row that reaches
// the block with the row's rate up to it; that spread was never filled and
// its sub-plot stayed empty.
TEST_F(AnalysisChainTest, FissionVariantDrawsTheProductMapsCurvesAtTheRowsRates)
{
    *Projectile = Cproj(92, 146, 92, 140, 1, 1);
    OptionsRecord->Reaction = 3;
    OptionsRecord->FisEXsigma = 0;
    CoulombFissionTable = new FissionCS(Celement(92, 146), 3, 100, 0);
    struct Release
    {
        ~Release()
        {
            delete CoulombFissionTable;
            CoulombFissionTable = nullptr;
        }
    } release;
    d1->ApertureX.Slits.Use = 0;
    d1->SetBrho(4.7);
    d2->SetBrho(4.7);
    RecalcBlockOptics();
    ClearResultTable();
    IgnoreRateThreshold = 1;
    for (int N : {80, 82, 84}) {
        Ccalc row = Fragment(50, N, 10);
        row.Transport(nullptr, nullptr, 0, true, false);
        AppendToResultTable(new Ccalc(row));
    }
    ASSERT_EQ(ResultTableLast, 2);
    const BlockPlotResult result = ComputeBlockDistributions(10, d2, 3);
    const BlockPlotLayout layout = LayoutOfBlockPlot(10);
    ASSERT_EQ(static_cast<int>(result.plots.size()), 6);
    EXPECT_STREQ(layout.notes[3], "MK-acquired");
    for (int s = 0; s < 6; ++s) {
        SCOPED_TRACE(layout.notes[s]);
        for (int r = 0; r < 3; ++r) {
            const BlockPlotCurves &p = result.plots[s];
            const double rate = RateUpToBlock(d2, r, false);
            ASSERT_GT(rate, 0);
            ASSERT_NE(p.weights[r], -777) << r;
            ASSERT_TRUE(p.curves[r]);
            EXPECT_NEAR(p.integrals[r], rate, 1e-9 * rate) << r;
            EXPECT_NEAR(p.curves[r]->Integral() * p.weights[r], rate, 1e-9 * rate) << r;
        }
    }
}

} // namespace
