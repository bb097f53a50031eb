// The data-set plot dialog in the modes of the nuclear-data charts refuses
// "All methods" in a difference; the half-life formula chart it opens for
// the fission dialog names the barrier model and the difference in its
// title, and its chart form takes the colour board's two files.
#include "app/gui_test_support.h"

#include "core/nucleardata/chart_maps.h"
#include "core/nuclei/element.h"
#include "core/state/options_record.h"
#include "plot/plot_data.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "plots/analysis_windows.h"
#include "plots/tplotcs2db_dlg.h"
#include "reactions/fission_barrier.h"
#include "support/plot_type_memory.h"
#include "transmission/analysis/nuclide_property_chart.h"

#include "tests/support/graph_windows.h"

#include <QCheckBox>
#include <QDialog>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

class DataSetPlotDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetPlotTypeMemory();
        savedSource = DataSetPlotColourSource;
        for (int m = 0; m < DataSetPlotModeCount; ++m) DataSetPlotDifference[m] = 0;
    }
    void TearDown() override
    {
        DataSetPlotColourSource = savedSource;
        for (int m = 0; m < DataSetPlotModeCount; ++m) DataSetPlotDifference[m] = 0;
        ResetPlotTypeMemory();
        gui_test::DeleteTopLevel<TGraph>();
    }
    std::unique_ptr<TPlotCS2DB_Dlg> Open(int mode)
    {
        limits = ChartDataSetLimits();
        auto d = std::make_unique<TPlotCS2DB_Dlg>(nullptr, mode, &choice, &limits);
        d->show();
        return d;
    }
    static void Range(TPlotCS2DB_Dlg *d, int lower, int upper, bool chart)
    {
        Find<QRadioButton>(d, chart ? "rB_PLOT_CS_RB_TWODIM" : "rB_PLOT_CS_RB_ONEDIM")->click();
        Find<QLineEdit>(d, "edit_PLOT_CS_EDIT_MIN")->setText(QString::number(lower));
        Find<QLineEdit>(d, "edit_PLOT_CS_EDIT_MAX")->setText(QString::number(upper));
    }
    // Clicks OK and returns the warning shown (empty title when none).
    static gui_test::BoxSeen Ok(TPlotCS2DB_Dlg *d)
    {
        gui_test::BoxSeen seen;
        auto box = gui_test::AnswerMessageBox(QMessageBox::Ok, &seen);
        Find<QPushButton>(d, "pbOk")->click();
        return seen;
    }
    ChartAxisRange choice;
    ChartDataSetLimits limits;
    int savedSource = 0;
};

TEST_F(DataSetPlotDialogTest, AllMethodsIsNoPartOfADifference)
{
    for (int mode : {0, 3, 4}) {
        auto d = Open(mode);
        Range(d.get(), 50, 50, false);
        Find<QRadioButton>(d.get(), "rB_CS_DB_RB_DIF")->click();
        auto *second = Find<QComboBox>(d.get(), "cmb_CS_DB_COMBO2");
        ASSERT_EQ(second->itemText(second->count() - 1), "All methods");
        second->setCurrentIndex(second->count() - 1);
        EXPECT_TRUE(Ok(d.get()).text.contains("All methods")) << mode;
        EXPECT_TRUE(d->isVisible());
        second->setCurrentIndex(1);
        EXPECT_FALSE(Ok(d.get()).shown) << mode;
        EXPECT_EQ(d->result(), QDialog::Accepted);
        EXPECT_EQ(limits.difference, 1);
        EXPECT_EQ(limits.secondSet, 1);
    }
}

TEST_F(DataSetPlotDialogTest, FissionFormulaChartNamesTheBarrierModel)
{
    // The fission dialog's plot: a difference of formulas 0 and 5 over the
    // uranium isotopes names the barrier model on line 2.
    OptionsRecordType options;
    options.FissionBarrierMode = 1;
    OptionsRecordType *saved = OptionsRecord;
    OptionsRecord = &options;
    std::vector<char> savedMap(DecayModeMap, DecayModeMap + ChartMapSize);
    for (int N = 130; N <= 150; ++N) Celement(92, N).SetDecayModeCode(DecayAlpha);
    gui_test::DialogScript<TPlotCS2DB_Dlg> script({[](TPlotCS2DB_Dlg *c) {
        EXPECT_EQ(Find<QComboBox>(c, "cmb_CS_DB_COMBO1")->count(), FissionFormulaCount + 1);
        Find<QRadioButton>(c, "rB_PLOT_CS_RB1")->click();
        Find<QRadioButton>(c, "rB_PLOT_CS_FUNC_RB3")->click();
        Range(c, 92, 92, false);
        Find<QRadioButton>(c, "rB_CS_DB_RB_DIF")->click();
        Find<QComboBox>(c, "cmb_CS_DB_COMBO1")->setCurrentIndex(0);
        Find<QComboBox>(c, "cmb_CS_DB_COMBO2")->setCurrentIndex(5);
        Find<QPushButton>(c, "pbOk")->click();
    }});
    TitleRecorder recorder;
    QPointer<TGraph> graph = PlotHalfLifeFormulas(true);
    std::copy(savedMap.begin(), savedMap.end(), DecayModeMap);
    OptionsRecord = saved;
    ASSERT_FALSE(graph.isNull());
    // A difference is named so from the start of the calculation on.
    ASSERT_FALSE(recorder.titles.isEmpty());
    for (const QString &title : recorder.titles)
        EXPECT_EQ(title, "Spontaneous fission half-life  (difference between models)");
    EXPECT_EQ(graph->kind, 1);
    ASSERT_EQ(graph->plots.size(), 1u);
    EXPECT_EQ(graph->plots[0]->curves.size(), 1u);
    EXPECT_FALSE(graph->plots[0]->logY); // a difference: linear
    EXPECT_EQ(graph->plots[0]->drawMethod, 1); // the formulas' curves are interpolated, not histograms
    EXPECT_TRUE(graph->infoLines[2].contains("Fission Barrier model")) << graph->infoLines[2].toStdString();
}

TEST_F(DataSetPlotDialogTest, FormulaDifferenceChartColoursItsNegativeValues)
{
    // Fission formulas 2 minus 3 (closed systematics, no masses needed) over
    // the uranium isotopes as a chart: the differences run from -1e20 s to 0.
    // Their colour scale is linear and spans them; on a logarithmic scale
    // none of them would have a colour.
    std::vector<char> savedMap(DecayModeMap, DecayModeMap + ChartMapSize);
    for (int N = 130; N <= 150; ++N) Celement(92, N).SetDecayModeCode(DecayAlpha);
    NuclideChartChoice c;
    c.rowKind = 0;
    c.columnKind = 2;
    c.rows.first = c.rows.last = 92;
    c.difference = 1;
    c.firstSet = 1;
    c.secondSet = 2;
    c.chart = true;
    NuclideChartPlot plot;
    ComputeHalfLifeFormulaChart(true, c, plot);
    std::copy(savedMap.begin(), savedMap.end(), DecayModeMap);
    ASSERT_FALSE(plot.cells.empty());
    EXPECT_EQ(plot.kind, 25);
    QPointer<TGraph> graph = new TGraph(nullptr, 25, 2);
    graph->ShowProgress();
    FillNuclideChartWindow(graph, plot, c);
    ASSERT_EQ(graph->plots.size(), 1u);
    const TMyPlot *sub = graph->plots[0];
    double lowest = 0, highest = -1e300;
    for (const PlotCell &cell : sub->cells) {
        lowest = std::min(lowest, cell.value);
        highest = std::max(highest, cell.value);
    }
    ASSERT_LT(lowest, -1e19);
    EXPECT_FALSE(sub->logColourScale);
    EXPECT_LE(sub->linearStart, lowest);
    EXPECT_NEAR(sub->linearStart + 17 * sub->linearStep, highest, 1e-6 * std::abs(lowest));
    EXPECT_EQ(sub->valueUnit, "sec");
    delete graph.data();
}

TEST_F(DataSetPlotDialogTest, FormulaChartWithAColourBoard)
{
    // The uranium isotopes of the fission formula 1 (a closed systematics
    // without masses) as a chart with a colour
    // board: the sub-plot takes both board files, the chart ends at 900 of
    // the scene, and its cells are plain values (no abundance codes, no
    // notes, no half-life texts: those belong to the data base's chart).
    std::vector<char> savedMap(DecayModeMap, DecayModeMap + ChartMapSize);
    for (int N = 130; N <= 150; ++N) Celement(92, N).SetDecayModeCode(DecayAlpha);
    QTemporaryDir dir;
    const QString map = dir.filePath("decay.iso"), list = dir.filePath("decay.isolist");
    {
        QFile f(list);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\"Alpha\" 16711680\n\"Stable\" 0\n");
    }
    NuclideChartChoice c;
    c.rowKind = 0;
    c.columnKind = 2;
    c.rows.first = c.rows.last = 92;
    c.firstSet = 1;
    c.chart = c.colourBoard = true;
    c.mapFile = map;
    c.listFile = list;
    NuclideChartPlot plot;
    ComputeHalfLifeFormulaChart(true, c, plot);
    std::copy(savedMap.begin(), savedMap.end(), DecayModeMap);
    ASSERT_FALSE(plot.cells.empty());
    EXPECT_EQ(plot.kind, 35);
    QPointer<TGraph> graph = new TGraph(nullptr, 35, 2);
    graph->ShowProgress();
    FillNuclideChartWindow(graph, plot, c);
    ASSERT_EQ(graph->plots.size(), 1u);
    const TMyPlot *sub = graph->plots[0];
    EXPECT_EQ(sub->classMapFile, map);
    EXPECT_EQ(sub->legendClassFile, list);
    EXPECT_EQ(sub->legendClasses.size(), 2u);
    // The board of named classes keeps the scene's right part, wide enough
    // for the class names at a readable size.
    EXPECT_EQ(sub->frameRect[0], 0);
    EXPECT_EQ(sub->frameRect[2], TMyPlot::ClassBoardChartRight);
    EXPECT_FALSE(sub->halfLifeValues);
    ASSERT_EQ(sub->cells.size(), plot.cells.size());
    for (const PlotCell &cell : sub->cells) {
        EXPECT_EQ(cell.code, 0);
        EXPECT_TRUE(cell.label.isEmpty());
    }
    EXPECT_TRUE(graph->infoLines[2].startsWith("The color scale board is based on \"decay.iso\" & \"decay.isolist\" files"))
        << graph->infoLines[2].toStdString();
}

} // namespace
