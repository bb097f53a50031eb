// The main window's nuclear-data chart commands: a property chart and the
// half-life chart through their data-set dialog, with the installed data
// base of the started window (Pb isotopes).
#include "gui_test_support.h"
#include "main_window_fixture.h"

#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "plots/tplotcs2db_dlg.h"
#include "plots/tplotcstrans_dlg.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/calculated_fragment.h"
#include "transmission/result_table.h"
#include "widgets/tmygauge.h"
#include "support/plot_type_memory.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include <utility>

namespace {

class NuclideChartCommands : public StartedWindowTest
{
protected:
    void TearDown() override
    {
        gui_test::DeleteTopLevel<TGraph>();
        ResetPlotTypeMemory();
        StartedWindowTest::TearDown();
    }
    static TGraph *OnlyGraph()
    {
        TGraph *found = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *g = qobject_cast<TGraph *>(w)) found = g;
        return found;
    }
    // Lead isotopes along N, one data set, one-dimensional.
    static void Lead(TPlotCS2DB_Dlg *d)
    {
        Find<QRadioButton>(d, "rB_PLOT_CS_RB1")->click();
        Find<QRadioButton>(d, "rB_PLOT_CS_FUNC_RB3")->click();
        Find<QRadioButton>(d, "rB_PLOT_CS_RB_ONEDIM")->click();
        Find<QLineEdit>(d, "edit_PLOT_CS_EDIT_MIN")->setText("82");
        Find<QLineEdit>(d, "edit_PLOT_CS_EDIT_MAX")->setText("82");
        Find<QRadioButton>(d, "rB_CS_DB_RB_DATA")->click();
    }
};
// Its cases that leave the window as they found it share one.
using NuclideChartCommandsOnSharedWindow = NuclideChartCommands;

TEST_F(NuclideChartCommandsOnSharedWindow, PropertyAndHalfLifeChartsOfLead)
{
    {
        gui_test::DialogScript<TPlotCS2DB_Dlg> script({[](TPlotCS2DB_Dlg *d) { Find<QPushButton>(d, "pbCancel")->click(); }});
        window->PlotNuclideProperty(1);
        EXPECT_EQ(script.Shown(), 1u);
        EXPECT_EQ(OnlyGraph(), nullptr);
    }
    {
        gui_test::DialogScript<TPlotCS2DB_Dlg> script({[](TPlotCS2DB_Dlg *d) {
            Lead(d);
            Find<QComboBox>(d, "cmb_CS_DB_COMBO1")->setCurrentIndex(0);
            Find<QPushButton>(d, "pbOk")->click();
        }});
        window->PlotNuclideProperty(1);
        TGraph *graph = OnlyGraph();
        ASSERT_NE(graph, nullptr);
        EXPECT_EQ(graph->kind, 1);
        ASSERT_EQ(graph->plots.size(), 1u);
        ASSERT_EQ(graph->plots[0]->curves.size(), 1u);
        EXPECT_EQ(graph->infoLines[1], "Z=82");
        EXPECT_FALSE(graph->plots[0]->logY);
        gui_test::DeleteTopLevel<TGraph>();
    }
    {
        gui_test::DialogScript<TPlotCS2DB_Dlg> script({[](TPlotCS2DB_Dlg *d) {
            EXPECT_EQ(Find<QComboBox>(d, "cmb_CS_DB_COMBO1")->count(), 5);
            Lead(d);
            Find<QComboBox>(d, "cmb_CS_DB_COMBO1")->setCurrentIndex(0);
            Find<QPushButton>(d, "pbOk")->click();
        }});
        window->PlotHalfLives(0, 1.0, 1);
        TGraph *graph = OnlyGraph();
        ASSERT_NE(graph, nullptr);
        ASSERT_EQ(graph->plots.size(), 1u);
        EXPECT_TRUE(graph->plots[0]->logY);
        EXPECT_EQ(graph->infoLines[0], "&lt;Experiment&gt;");
    }
}

// The half-life chart finds the span of each row first, under a gauge
// "Building distributions" shown before the plot window. Its Cancel (the
// question answered Yes) does not end the plot: every row is drawn, and the
// gauge is gone once the window is filled.
TEST_F(NuclideChartCommands, HalfLifeRowsAreFoundUnderAGaugeWhoseCancelDoesNotEndThePlot)
{
    QString gaugeTitle;
    bool windowBeforeGauge = true;
    auto yes = gui_test::AnswerMessageBox(QMessageBox::Yes);
    auto cancel = gui_test::WhenShown<TMyGauge>(
        [&](TMyGauge *gauge) {
            gaugeTitle = gauge->windowTitle();
            windowBeforeGauge = OnlyGraph() != nullptr;
            Find<QPushButton>(gauge, "pB_Cancel")->click();
        },
        false, 0);
    gui_test::DialogScript<TPlotCS2DB_Dlg> script({[](TPlotCS2DB_Dlg *d) {
        Lead(d);
        Find<QLineEdit>(d, "edit_PLOT_CS_EDIT_MIN")->setText("80"); // mercury, thallium, lead
        Find<QComboBox>(d, "cmb_CS_DB_COMBO1")->setCurrentIndex(0);
        Find<QPushButton>(d, "pbOk")->click();
    }});
    window->PlotHalfLives(0, 1.0, 1);
    EXPECT_EQ(gaugeTitle, "Building distributions");
    EXPECT_FALSE(windowBeforeGauge);
    TGraph *graph = OnlyGraph();
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->plots.size(), 1u);
    ASSERT_EQ(graph->plots[0]->curves.size(), 3u);
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *gauge = qobject_cast<TMyGauge *>(w)) EXPECT_NE(gauge->windowTitle(), "Building distributions");
}

// Nothing to draw gives an empty plot with its information lines and no
// message: an empty result table (the dialog is still asked), and an area
// holding no calculated nucleus (lead, where only the setting fragment's
// sulphur is calculated). The window paints with the ranges left at their
// starting extremes.
TEST_F(NuclideChartCommands, TransmissionCharacteristicsWithNothingToDrawGiveAnEmptyPlot)
{
    bool chart = false;
    auto askLead = [&chart](TPlotCStransDlg *d) {
        Find<QRadioButton>(d, "rB_PLOT_CS_RB1")->click();
        Find<QRadioButton>(d, chart ? "rB_PLOT_CS_RB_TWODIM" : "rB_PLOT_CS_RB_ONEDIM")->click();
        Find<QLineEdit>(d, "edit_PLOT_CS_EDIT_MIN")->setText("82");
        Find<QLineEdit>(d, "edit_PLOT_CS_EDIT_MAX")->setText("82");
        Find<QPushButton>(d, "pbOk")->click();
    };
    const std::pair<bool, bool> rounds[] = {{true, false}, {false, false}, {true, true}}; // empty table, chart
    for (const auto &[emptyTable, asChart] : rounds) {
        chart = asChart;
        if (emptyTable) {
            ClearResultTable();
        } else {
            *CurrentFragment = *SettingFragment;
            window->tableCallTransmissionNoshow();
            ASSERT_GE(ResultTableLast, 0);
        }
        gui_test::DialogScript<TPlotCStransDlg> script({askLead});
        gui.messages.clear();
        window->PlotTransmissionCharacteristics();
        EXPECT_EQ(script.Shown(), 1u) << emptyTable;
        EXPECT_TRUE(gui.messages.isEmpty()) << emptyTable;
        TGraph *g = OnlyGraph();
        ASSERT_NE(g, nullptr) << emptyTable;
        ASSERT_EQ(g->plots.size(), 1u);
        EXPECT_TRUE(g->plots[0]->curves.empty()) << emptyTable;
        EXPECT_FALSE(g->infoLines[2].isEmpty()) << emptyTable;
        EXPECT_FALSE(g->grab().isNull()) << emptyTable << chart;
        gui_test::DeleteTopLevel<TGraph>();
    }
}

// "Transmission characteristics": Cancel opens nothing; OK draws the chosen
// column of the window's result table, with the plot options as before.
TEST_F(NuclideChartCommands, TransmissionCharacteristicsCommand)
{
    *CurrentFragment = *SettingFragment;
    window->tableCallTransmissionNoshow();
    ASSERT_GE(ResultTableLast, 0);
    {
        gui_test::DialogScript<TPlotCStransDlg> script(
            {[](TPlotCStransDlg *d) { Find<QPushButton>(d, "pbCancel")->click(); }});
        window->PlotTransmissionCharacteristics();
        EXPECT_EQ(script.Shown(), 1u);
        EXPECT_EQ(OnlyGraph(), nullptr);
    }
    OptionsRecord->ChargeStates = 2;
    OptionsRecord->PlotReaction = 1;
    gui_test::DialogScript<TPlotCStransDlg> script({[](TPlotCStransDlg *d) {
        Find<QComboBox>(d, "cmb_PLOT_CS_CB")->setCurrentIndex(6);
        Find<QRadioButton>(d, "rB_PLOT_CS_RB1")->click();
        Find<QRadioButton>(d, "rB_PLOT_CS_RB_ONEDIM")->click();
        Find<QLineEdit>(d, "edit_PLOT_CS_EDIT_MIN")->setText("16"); // the setting fragment's sulphur
        Find<QLineEdit>(d, "edit_PLOT_CS_EDIT_MAX")->setText("16");
        Find<QPushButton>(d, "pbOk")->click();
    }});
    window->PlotTransmissionCharacteristics();
    TGraph *graph = OnlyGraph();
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->windowTitle(), "[6] Total  ION  transmission for selected reaction [%]");
    ASSERT_EQ(graph->plots.size(), 1u);
    EXPECT_FALSE(graph->plots[0]->logY);
    EXPECT_EQ(OptionsRecord->ChargeStates, 2);
    EXPECT_EQ(OptionsRecord->PlotReaction, 1);
}

} // namespace
