// The plot window's tool bar: which commands each plot kind offers and when
// they are enabled, the command slots run through their dialogs (answered by
// a timer once the dialog is modal), and the peak result file.
#include "plot/tgraph.h"
#include "plot/tmyplot.h"

#include "app/qt_gui_services.h"
#include "core/distributions/run_control.h"
#include "core/distributions/web_addresses.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "plot/plot_settings.h"
#include "plot/show_mc_trans.h"
#include "mc_sources.h"
#include "plots/plot_choice_dialogs.h"
#include "plots/plot_option_dialogs.h"
#include "plots/plot_window_fixture.h"
#include "sample_plots.h"
#include "transmission/isomer_list.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPointer>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

using plot_dialogs::Answer;

namespace {

// Builds a window of the given kind whose sub-plots share the same ranges, x running from 0 to 10,
// so tests can compare against known ends. The caller owns the window: in a one-line use such as
// Window(1, 1)->CmHelp() it is destroyed at the end of that statement, so pointers into it must
// not be kept.
std::unique_ptr<TGraph> Window(int kind, int plots)
{
    auto graph = std::make_unique<TGraph>(nullptr, kind, 1);
    graph->CreatePlots(plots, false);
    for (int i = 0; i < plots; ++i)
        graph->SetupPlot(i, 0, 1000, 1000, 0, 2, 0, 10, 1, 100, false, false, false);
    graph->building = false;
    return graph;
}

// Reads the tool bar without checking it, so it must not be given a window built while
// PlotsMinimized was set: such a window has a null toolBar.
QStringList ToolBarTexts(const TGraph &graph)
{
    QStringList texts;
    for (const QAction *action : graph.toolBar->actions()) texts << action->text();
    return texts;
}

// A chart of cells (N, Z) = (10..12, 5..6) with values N + Z.
void FillChart(TMyPlot &plot)
{
    // Six cells, N in the outer loop, with values from 10 + 5 = 15 to 12 + 6 = 18. The array of
    // 0.5 is passed twice, once after x and once after y. All arrays end with this function, so
    // the pointers handed over are good only during the call.
    std::vector<double> x, y, v, h;
    for (int n = 10; n <= 12; ++n)
        for (int z = 5; z <= 6; ++z) {
            x.push_back(n);
            y.push_back(z);
            v.push_back(n + z);
            h.push_back(0.5);
        }
    plot.SetCells(int(x.size()), x.data(), h.data(), y.data(), h.data(), v.data(), true, 25, nullptr,
                  nullptr);
}

// Records every address handed to the system, so no browser starts.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // Qt calls the receiver's slot by its name, so "Record" must match the slot below, and the
    // class needs Q_OBJECT and the moc file included at the end of this source. A renamed slot
    // would still compile but record nothing.
    UrlRecorder()
    {
        for (const char *scheme : {"http", "https", "file"})
            QDesktopServices::setUrlHandler(scheme, this, "Record");
    }
    // Handlers are registered for the whole process, so they are taken out again here; the
    // redirection lasts exactly as long as the recorder lives.
    ~UrlRecorder() override
    {
        for (const char *scheme : {"http", "https", "file"}) QDesktopServices::unsetUrlHandler(scheme);
    }
    // Addresses in the order they were opened, so a test can check both their number and their
    // content.
    QList<QUrl> opened;
public slots:
    void Record(const QUrl &url) { opened << url; }
};

} // namespace

// ---- actions by kind ----

TEST(PlotToolBar, ActionsOfDistributionAndChartWindowsInOrder)
{
    // The lists are compared as a whole: an action that is added, dropped or moved fails the test.
    // The texts are the names of the actions, not captions for the user.
    const QStringList distribution = {
        "CmPrintWholeAction",       "CmPrintHalfAction",  "CmInvertAxisAction", "CmSetAxisAction",
        "CmDoDifferentColorAction", "ChangeLogLinAction", "CmMethodsAction",    "CmDoLegendAction",
        "CmSavePlotAction",         "CmStatisticsAction", "ClearZoomAction",    "CmZoomPlusAction",
        "CmZoomMinusAction",        "CmHelpAction"};
    EXPECT_EQ(ToolBarTexts(*Window(1, 1)), distribution);
    const QStringList chart = {"CmPrintWholeAction",
                               "CmPrintHalfAction",
                               "CmSetAxisAction",
                               "CmDoDifferentColorAction",
                               "ChangeLogLinAction",
                               "CmSavePlotAction",
                               "CmIdentAction",
                               "CmInvertXYAction",
                               "CmContourAction",
                               "CmProjectionAction",
                               "CmDoDifferentRectangleAction",
                               "CmTableOfNuclidesAction",
                               "CmScaleEditAction",
                               "ClearZoomAction",
                               "CmZoomPlusAction",
                               "CmZoomMinusAction",
                               "CmHelpAction"};
    EXPECT_EQ(ToolBarTexts(*Window(25, 1)), chart);
}

// Signals and slots are looked up by name and index through the window's
// meta-object (connections by name, the main window's links): their order
// there is fixed.
TEST(PlotToolBar, SignalsAndSlotsInTheirMetaObjectOrder)
{
    // The three signals come first because moc lists signals before slots. A slot given a default
    // argument would add a second entry, since moc lists the shorter signature as well.
    const QStringList expected = {
        "sendRefreshBlock()",   "sendPlotGamma()",          "sendDialogMC()",
        "CmPrintHalf()",        "CmPrintWhole()",           "CmSetAxis()",
        "CmInvertXY()",         "CmDoDifferentColor()",     "ChangeLogLin()",
        "CmMethods()",          "CmSavePlot()",             "CmSet()",
        "CmSecReact()",         "CmStatistics()",           "CmFillCircle()",
        "CmInvertAxis()",       "CmContour()",              "CmProjection()",
        "CmShowMCtransmission()", "CmCalibration()",        "CmSavePlotMC()",
        "CmSigma()",            "CmGamma()",                "CmTableOfNuclides()",
        "CmScaleEdit()",        "CmSaveFileBiResult()",     "CmZoomPlus()",
        "CmZoomMinus()",        "ClearZoom()",              "CmHelp()",
        "CmDoLegend()",         "CmDoDifferentRectangle()", "CmIdent()",
        "CmButtonMonteCarlo()", "CmButtonMonteCarloStop()", "CmButtonMonteCarloContinue()"};
    const QMetaObject &meta = TGraph::staticMetaObject;
    QStringList methods;
    // Starting at methodOffset() leaves out what TGraph inherits from its base classes; the type
    // test below also drops invokable methods that are neither signal nor slot.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        if (method.methodType() == QMetaMethod::Signal || method.methodType() == QMetaMethod::Slot)
            methods << QString::fromLatin1(method.methodSignature());
    }
    EXPECT_EQ(methods, expected);
}

TEST(PlotToolBar, EveryActionHasItsIconAndToolTip)
{
    // ActionAt gives null for an action the kind does not offer, so the inner loop can run over
    // the whole enumeration and skip the gaps. The trace names the action whose check failed.
    for (int kind : {1, 2, 3, 4, 5, 6, 7, 8, 20, 25, 26, 27, 28, 29, 30, 35}) {
        auto graph = Window(kind, 1);
        for (int a = 0; a < TGraph::ActionCount; ++a) {
            const QAction *action = graph->ActionAt(TGraph::Action(a));
            if (!action) continue;
            SCOPED_TRACE(action->text().toStdString());
            // An icon whose image cannot be loaded gives a null pixmap, so asking for a 24 by 24
            // picture finds a missing resource that the mere presence of an icon would not.
            EXPECT_FALSE(action->icon().pixmap(24, 24).isNull());
            EXPECT_FALSE(action->toolTip().isEmpty());
            EXPECT_FALSE(action->isCheckable());
        }
    }
    EXPECT_EQ(Window(1, 1)->ActionAt(TGraph::CmMethodsAction)->toolTip(),
              "Choose a method to draw the plot: simple,\ninterpolation(2or 3 points), cubic spline");
}

TEST(PlotToolBar, GammaActionOnlyWithIsomers)
{
    // The global holds the index of the last entry: -1 is an empty list, 0 a list of one. A fresh
    // window is built for each value, and the checks are non-fatal, so the old value is put back
    // even when one fails.
    const int saved = IsomerListLast;
    IsomerListLast = -1;
    EXPECT_EQ(Window(20, 1)->ActionAt(TGraph::CmGammaAction), nullptr);
    IsomerListLast = 0; // the action asks only whether the list has entries
    EXPECT_NE(Window(20, 1)->ActionAt(TGraph::CmGammaAction), nullptr);
    IsomerListLast = saved;
}

TEST(PlotToolBar, MonteCarloActionsWaitForARun)
{
    for (int kind : {20, 26, 27, 28, 29, 30}) {
        SCOPED_TRACE(kind);
        auto graph = Window(kind, 1);
        // Fatal, because the next line uses the pointer; a kind without this action should end the
        // test here rather than crash it.
        ASSERT_TRUE(graph->ActionAt(TGraph::CmSavePlotMCAction));
        EXPECT_FALSE(graph->ActionAt(TGraph::CmSavePlotMCAction)->isEnabled());
        EXPECT_FALSE(graph->ActionAt(TGraph::CmProjectionAction)->isEnabled());
        EXPECT_FALSE(graph->ActionAt(TGraph::CmContourAction)->isEnabled());
    }
    // A histogram map has them at once.
    auto histogram = Window(4, 1);
    EXPECT_TRUE(histogram->ActionAt(TGraph::CmProjectionAction)->isEnabled());
    EXPECT_TRUE(histogram->ActionAt(TGraph::CmContourAction)->isEnabled());
}

TEST(PlotToolBar, SevenSubPlotsDisableTheChoosingCommands)
{
    // These three are checked on both sides of the limit: six sub-plots still enable them, seven
    // disable them.
    const TGraph::Action choosing[3] = {TGraph::CmSavePlotAction, TGraph::CmSetAxisAction,
                                        TGraph::CmStatisticsAction};
    auto six = Window(1, 6);
    for (TGraph::Action a : choosing) EXPECT_TRUE(six->ActionAt(a)->isEnabled());
    auto seven = Window(1, 7);
    for (TGraph::Action a : choosing) EXPECT_FALSE(seven->ActionAt(a)->isEnabled());
}

TEST(PlotToolBar, RedrawEnablesTheNuclideTable)
{
    auto graph = Window(35, 1);
    // Disabled by hand first, so the check below can pass only if Redraw itself switches the
    // action on.
    graph->EnableAction(TGraph::CmTableOfNuclidesAction, false);
    graph->Redraw();
    EXPECT_TRUE(graph->ActionAt(TGraph::CmTableOfNuclidesAction)->isEnabled());
}

TEST(PlotToolBar, MinimisedWindowsHaveNoCommands)
{
    // The flag is set just while the window is constructed. Since the tool bar is still null after
    // the flag is cleared, the choice is made at construction and not when the window is used.
    PlotsMinimized = true;
    auto graph = Window(1, 1);
    PlotsMinimized = false;
    EXPECT_EQ(graph->toolBar, nullptr);
    for (int a = 0; a < TGraph::ActionCount; ++a) EXPECT_EQ(graph->ActionAt(TGraph::Action(a)), nullptr);
}

// ---- commands ----

TEST(PlotCommands, TextZoomStepsByTenPerCent)
{
    // The scale is a global shared by all windows, so it is saved here and put back at the end;
    // the tests that follow would otherwise start from a changed text size.
    const int saved = PlotTextScale;
    auto graph = Window(1, 1);
    PlotTextScale = 4200;
    graph->CmZoomPlus();
    EXPECT_EQ(PlotTextScale, 4620);
    graph->CmZoomPlus();
    EXPECT_EQ(PlotTextScale, 5082);
    PlotTextScale = 4200;
    graph->CmZoomMinus();
    // Zooming out divides by 1.1 and does not subtract a tenth: 4200 / 1.1 = 3818.18, kept as
    // 3818, whereas 4200 x 0.9 would be 3780.
    EXPECT_EQ(PlotTextScale, 3818);
    PlotTextScale = saved;
}

TEST(PlotCommands, LegendCyclesBackAfterThreePresses)
{
    QPointer<TGraph> graph = sample_plots::FourPlotWindow(2, 40);
    // The starting modes are read, not assumed, because the sub-plots may start differently. A
    // plot at mode 2 goes 2, 0, 1, 2 over the three presses.
    std::vector<int> before;
    for (TMyPlot *plot : graph->plots) before.push_back(plot->legendMode);
    graph->CmDoLegend();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(graph->plots[i]->legendMode, (before[i] + 1) % 3);
    graph->CmDoLegend();
    graph->CmDoLegend();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(graph->plots[i]->legendMode, before[i]);
    sample_plots::Dispose(graph);
}

TEST(PlotCommands, TogglesActOnEverySubPlot)
{
    auto graph = Window(20, 3);
    graph->CmFillCircle();
    graph->CmIdent(); // labels on identification plots
    graph->CmDoDifferentColor();
    graph->CmDoDifferentRectangle();
    // Each command was pressed once, so the four values show one flip: filled circles and labels
    // go off, the colour mode and the scaled boxes go on.
    for (const TMyPlot *plot : graph->plots) {
        EXPECT_FALSE(plot->fillCircles);
        EXPECT_FALSE(plot->labels);
        EXPECT_TRUE(plot->colourMode);
        EXPECT_TRUE(plot->scaledBoxes);
    }
}

TEST(PlotCommands, TableOfNuclidesChangesEveryChart)
{
    auto graph = Window(25, 2);
    for (TMyPlot *plot : graph->plots) FillChart(*plot);
    const bool before = graph->plots[0]->backgroundBuilt;
    // The answer has to be armed before the command runs, because the command does not return
    // until its dialog is closed. The flag is captured by value, since the lambda runs later, from
    // the timer.
    Answer<TTableOfNuclidesOptDlg>([before](TTableOfNuclidesOptDlg *d) {
        d->findChild<QCheckBox *>("cB_TOI_USE")->setChecked(!before);
        d->CmOk();
    });
    graph->CmTableOfNuclides();
    for (const TMyPlot *plot : graph->plots) EXPECT_EQ(plot->backgroundBuilt, !before);
    // Cancelled: nothing changes.
    Answer<TTableOfNuclidesOptDlg>([before](TTableOfNuclidesOptDlg *d) {
        // The charts now hold !before, so the box is set to the opposite of the present state; a
        // cancelled dialog that was applied anyway would then show.
        d->findChild<QCheckBox *>("cB_TOI_USE")->setChecked(before);
        d->CmCancel();
    });
    graph->CmTableOfNuclides();
    for (const TMyPlot *plot : graph->plots) EXPECT_EQ(plot->backgroundBuilt, !before);
}

TEST(PlotCommands, SigmaAndGammaModeReachEverySubPlot)
{
    auto graph = Window(20, 2);
    for (TMyPlot *plot : graph->plots) {
        plot->BeginPeaks(2, nullptr);
        // Every value is distinct within a spot: the first gets 100, 200, 300 and the second 200,
        // 400, 600. The second column is therefore 200 and 400, which is what the checks after the
        // gamma dialog rely on.
        for (int i = 0; i < 2; ++i)
            for (int c = 0; c < 3; ++c) plot->spots[i].values[c] = (i + 1) * 100.0 * (c + 1);
    }
    Answer<TSigmaDlg>([](TSigmaDlg *d) {
        d->findChild<QRadioButton *>("rB_SIGMA_3")->click();
        d->CmOk();
    });
    graph->CmSigma();
    for (const TMyPlot *plot : graph->plots) EXPECT_EQ(plot->sigmaCount, 3);

    // The isomer-gamma rates (second button) become the shown values; the colour scale
    // starts a tenth below the smallest of them (200 / 1.1).
    Answer<TGammaPlotDlg>([](TGammaPlotDlg *d) {
        d->findChild<QRadioButton *>("rB_GAM_B2")->click();
        d->CmOk();
    });
    graph->CmGamma();
    for (const TMyPlot *plot : graph->plots) {
        EXPECT_EQ(plot->identValueColumn, 1);
        EXPECT_EQ(plot->spots[1].value, 400);
        EXPECT_NEAR(plot->scaleStart, 200 / 1.1, 1e-9);
    }
}

TEST(PlotCommands, MethodsSetTheLineThicknessAlsoWhenCancelled)
{
    const int saved = PlotLineThickness;
    EXPECT_EQ(saved, 3); // at start
    auto graph = Window(1, 2);
    // The sub-plots are made unequal on purpose, 5 against the default 3 and method 1 against 3,
    // so that values copied from one to the other by a cancelled dialog would be noticed.
    graph->plots[0]->lineThickness = 5;
    graph->plots[1]->drawMethod = 1;
    Answer<TMethodsDlg>([](TMethodsDlg *d) {
        // The method, the points box and the thickness are all changed before cancelling, so a
        // value that leaks through can be told from the old one.
        d->findChild<QRadioButton *>("rB_METHODS_HISTOGRAM")->click();
        d->findChild<QCheckBox *>("cB_METHODS_POINTS")->click();
        d->findChild<QComboBox *>("cmb_METHOD_PLOT_THICK")->setCurrentIndex(8);
        d->CmCancel();
    });
    graph->CmMethods();
    // The sub-plots as they were; the default thickness is the first one's.
    EXPECT_EQ(graph->plots[0]->drawMethod, 3);
    EXPECT_EQ(graph->plots[1]->drawMethod, 1);
    EXPECT_EQ(graph->plots[0]->lineThickness, 5);
    EXPECT_EQ(graph->plots[1]->lineThickness, 3);
    for (const TMyPlot *plot : graph->plots) EXPECT_FALSE(plot->drawSymbols);
    // The global takes the thickness of the first sub-plot, 5, not the one picked in the cancelled
    // dialog. This is the one lasting effect of a cancel, and the next window shows it.
    EXPECT_EQ(PlotLineThickness, 5);
    auto later = Window(1, 1); // a sub-plot made afterwards takes it
    EXPECT_EQ(later->plots[0]->lineThickness, 5);

    // Accepted: the second sub-plot's method is fixed and stays; both take
    // the four switches and the thickness.
    graph->plots[1]->methodLocked = true;
    // The clicks flip the boxes from their present state: points go from off to on, while errors,
    // slits and grids go from on to off, as the checks below expect.
    Answer<TMethodsDlg>([](TMethodsDlg *d) {
        d->findChild<QRadioButton *>("rB_METHODS_HISTOGRAM")->click();
        for (const char *box : {"cB_METHODS_POINTS", "cB_METHODS_ERRORS", "cB_METHODS_SLITS", "cB_METHODS_GRIDS"})
            d->findChild<QCheckBox *>(box)->click();
        // The list counts from zero and the thickness from one: index 6 gives thickness 7.
        d->findChild<QComboBox *>("cmb_METHOD_PLOT_THICK")->setCurrentIndex(6);
        d->CmOk();
    });
    graph->CmMethods();
    EXPECT_EQ(graph->plots[0]->drawMethod, 4);
    // The locked sub-plot keeps method 1 although the histogram, method 4, was accepted; the lock
    // covers the method alone, for the switches and the thickness still change.
    EXPECT_EQ(graph->plots[1]->drawMethod, 1);
    for (const TMyPlot *plot : graph->plots) {
        EXPECT_TRUE(plot->drawSymbols);
        EXPECT_FALSE(plot->drawErrors);
        EXPECT_FALSE(plot->drawMarkerLines);
        EXPECT_FALSE(plot->drawGrids);
        EXPECT_EQ(plot->lineThickness, 7);
    }
    EXPECT_EQ(PlotLineThickness, 7);
    PlotLineThickness = saved;
}

TEST(PlotCommands, ScaleEditCopiesTheScaleIntoEverySubPlot)
{
    auto graph = Window(25, 2);
    for (TMyPlot *plot : graph->plots) {
        FillChart(*plot);
        plot->logColourScale = true;
    }
    // The linear numbers differ between the sub-plots, 5 against 77. The logarithmic dialog does
    // not ask for them, yet the second sub-plot must end up with 5 and 2.5 from the first, as the
    // whole scale is copied.
    graph->plots[0]->linearStart = 5;
    graph->plots[0]->linearStep = 2.5;
    graph->plots[1]->linearStart = 77;
    Answer<TZscaleDlg>([](TZscaleDlg *d) {
        d->findChild<QLineEdit *>("edit_SCALE_EDIT_THR")->setText("100");
        d->findChild<QComboBox *>("cmb_SCALE")->setCurrentIndex(4); // 0.5 decades
        d->CmOk();
    });
    graph->CmScaleEdit();
    for (const TMyPlot *plot : graph->plots) {
        EXPECT_DOUBLE_EQ(plot->scaleStart, 100);
        EXPECT_DOUBLE_EQ(plot->scaleStep, 0.5);
        EXPECT_DOUBLE_EQ(plot->linearStart, 5);
        EXPECT_DOUBLE_EQ(plot->linearStep, 2.5);
        // Rebuilt: level i = 10^(log10 100 + i (0.5 + 1e-6)) = 10^(2 + 0.500001 i).
        ASSERT_TRUE(plot->colourTablesExist);
        // Row 1 of the table holds the exponents and row 0 the values themselves. For i = 4 the
        // exponent is 2 + 4 x 0.500001 = 4.000004. Row 0 is compared as a ratio because its levels
        // span eight decades and one absolute tolerance would not suit them all.
        for (int i = 0; i < 17; ++i) {
            const double exponent = 2 + i * 0.500001;
            EXPECT_NEAR(plot->colourLevels[1][i].value, exponent, 1e-12) << i;
            EXPECT_NEAR(plot->colourLevels[0][i].value / std::pow(10.0, exponent), 1, 1e-12) << i;
        }
        // The top level by hand: 10^10 x 10^0.000016 = 10^10 x e^(3.684136e-5).
        EXPECT_NEAR(plot->colourLevels[0][16].value, 1.00003684204e10, 1e2);
    }

    // Cancel: the numbers and the levels stay.
    Answer<TZscaleDlg>([](TZscaleDlg *d) {
        // Both entries differ from the accepted ones, so the checks below would notice if either
        // were applied despite the cancel.
        d->findChild<QLineEdit *>("edit_SCALE_EDIT_THR")->setText("3");
        d->findChild<QComboBox *>("cmb_SCALE")->setCurrentIndex(0);
        d->CmCancel();
    });
    graph->CmScaleEdit();
    for (const TMyPlot *plot : graph->plots) {
        EXPECT_DOUBLE_EQ(plot->scaleStart, 100);
        EXPECT_DOUBLE_EQ(plot->scaleStep, 0.5);
        EXPECT_NEAR(plot->colourLevels[1][16].value, 2 + 16 * 0.500001, 1e-12);
    }

    // A linear scale: the linear dialog, level i = start + i step.
    graph->plots[0]->logColourScale = false;
    // Just the first sub-plot was switched to linear; the second is still logarithmic when the
    // command starts. The first one thus decides which dialog opens.
    Answer<TZscaleLinDlg>([](TZscaleLinDlg *d) {
        d->findChild<QLineEdit *>("edit_SCALE_EDIT_LIN_MIN")->setText("10");
        // A step of zero is accepted as it stands: level i = 10 + i x 0, so all 17 levels become
        // 10.
        d->findChild<QLineEdit *>("edit_SCALE_EDIT_LIN_STEP")->setText("0");
        d->CmOk();
    });
    graph->CmScaleEdit();
    for (const TMyPlot *plot : graph->plots) {
        EXPECT_DOUBLE_EQ(plot->linearStart, 10);
        EXPECT_EQ(plot->linearStep, 0);
        EXPECT_DOUBLE_EQ(plot->scaleStart, 100);
    }
    for (int i = 0; i < 17; ++i) EXPECT_DOUBLE_EQ(graph->plots[0]->colourLevels[0][i].value, 10) << i;
}

TEST(PlotCommands, LinLogOfKind8CopiesTheFirstFlagsAndSwitchesChangedAxes)
{
    auto graph = Window(8, 2);
    // This sets the flag alone and leaves the axes record linear, so flag and axes disagree until
    // the command runs. Afterwards the flag must be false again, copied from the first sub-plot,
    // and xLog must still be 0.
    graph->plots[1]->logX = true; // differs from the first sub-plot
    Answer<TPlotLinLogDlg>([](TPlotLinLogDlg *d) {
        d->findChild<QRadioButton *>("rB_PC_Y_CH")->click();
        d->CmOk();
    });
    graph->ChangeLogLin();
    for (const TMyPlot *plot : graph->plots) {
        EXPECT_FALSE(plot->logX);
        EXPECT_TRUE(plot->logY);
        EXPECT_EQ(plot->axes.xLog, 0);
        EXPECT_EQ(plot->axes.yLog, 1);
    }
}

TEST(PlotCommands, AxisScalesOfOneSubPlotThenEveryZoomEnds)
{
    auto graph = Window(1, 2);
    graph->show(); // the sub-plots take their frames
    QApplication::processEvents();
    TMyPlot *second = graph->plots[1];
    const int band[4] = {200, 200, 600, 600};
    // The band is written straight into the sub-plot, in place of a drag with the mouse. It needs
    // the frame that showing the window provides, which is why the events are processed first.
    std::copy(band, band + 4, second->zoomBand);
    second->ZoomToRectangle();
    ASSERT_TRUE(second->zoomActive);
    Answer<TSetAxisDlg>([](TSetAxisDlg *d) {
        d->findChild<QLineEdit *>("edit_XY_XMIN")->setText("2");
        d->findChild<QLineEdit *>("edit_XY_XMAX")->setText("8");
        d->CmOk();
    });
    graph->CmSetAxis();
    EXPECT_EQ(graph->plots[0]->axes.xLow, 2);
    EXPECT_EQ(graph->plots[0]->axes.xHigh, 8);
    // The dialog changed the first sub-plot, yet the zoom of the second ends too, and its x range
    // goes back to the full one that ends at 10.
    EXPECT_FALSE(second->zoomActive);
    EXPECT_EQ(second->axes.xHigh, 10);
}

TEST(PlotCommands, LogScaleOfOtherKindsTogglesEachSubPlot)
{
    auto graph = Window(1, 2);
    graph->ChangeLogLin();
    for (const TMyPlot *plot : graph->plots) EXPECT_TRUE(plot->logY);
}

TEST(PlotCommands, InvertCommandsActOnEverySubPlot)
{
    auto graph = Window(20, 2);
    graph->CmInvertAxis();
    for (const TMyPlot *plot : graph->plots) EXPECT_GT(plot->axes.xLow, plot->axes.xHigh);
    // Exchanging x and y takes the titles along, so the x axis now carries the default title of
    // the y axis.
    graph->CmInvertXY();
    for (const TMyPlot *plot : graph->plots) EXPECT_EQ(plot->xTitle, "Y-Axis");
}

TEST(PlotCommands, SetPutsTheOptimalMaterialsIntoTheBlocks)
{
    // The command writes into the global blocks, so the test puts in blocks of its own and keeps
    // the old pointers. The different Z of the two materials, 13 and 79, would reveal a mix-up of
    // target and stripper.
    BLOCK *savedTarget = TargetBlock, *savedStripper = StripperBlock;
    TargetBlock = new BLOCK_Cible("Target", 4, nullptr);
    StripperBlock = new BLOCK_Stripper("Stripper", 6, nullptr);
    auto graph = Window(2, 1);
    graph->SetOptimalMaterials(Compound(13, 100, 0), Compound(79, 20, 0));
    QSignalSpy refresh(graph.get(), &TGraph::sendRefreshBlock);
    graph->CmSet();
    EXPECT_EQ(TargetBlock->material->meanZ, 13);
    EXPECT_EQ(StripperBlock->material->meanZ, 79);
    EXPECT_EQ(refresh.count(), 1);

    // A new set of sub-plots discards the materials: nothing more happens.
    *TargetBlock->material = Compound(4, 100, 0);
    // The target was set to Z = 4 just before, so a material that survived the new sub-plots would
    // show as 13 again, and the signal count would rise to 2.
    graph->CreatePlots(1, false);
    graph->CmSet();
    EXPECT_EQ(TargetBlock->material->meanZ, 4);
    EXPECT_EQ(refresh.count(), 1);
    // The test's blocks are deleted through the globals, so this must come before the old pointers
    // are put back; in the other order the saved blocks would be deleted and these leaked.
    delete StripperBlock;
    delete TargetBlock;
    TargetBlock = savedTarget;
    StripperBlock = savedStripper;
}

TEST(PlotCommands, PrintCommandsOnlyRecordTheLayout)
{
    auto graph = Window(1, 1);
    // Counted before the commands, so a preview or a print dialog left open by either of them
    // would raise the number.
    const int windows = QApplication::topLevelWidgets().size();
    graph->CmPrintHalf();
    EXPECT_EQ(PlotPrintLayout, 2);
    graph->CmPrintWhole();
    EXPECT_EQ(PlotPrintLayout, 1);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
}

TEST(PlotCommands, HelpOpensTheManualPage)
{
    QtGuiServices services;
    InstallGuiServices(&services);
    LoadWebAddresses(QString());
    UrlRecorder recorder;
    Window(1, 1)->CmHelp();
    // The services object is local, so its pointer is withdrawn before it goes out of scope. Doing
    // this ahead of the fatal check keeps the global clear even when that check ends the test
    // early.
    InstallGuiServices(nullptr);
    ASSERT_EQ(recorder.opened.size(), 1);
    EXPECT_EQ(recorder.opened[0].toString(), QString(WebSiteBaseAddress) + "doc/WAVO2000.pdf#page=21");
}

namespace {
// Gives the first visible top-level window of the type, or null when there is none. Testing
// visibility passes over windows that are closed but not yet deleted. Inside the template, Window
// is the type parameter and hides the function of that name above.
template <class Window> Window *OpenWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<Window *>(w); window && window->isVisible()) return window;
    return nullptr;
}
} // namespace

TEST(PlotCommands, SecondaryReactionReportFromTheWorkingFolder)
{
    QTemporaryDir dir;
    const QString savedWorkDir = WorkDir;
    WorkDir = dir.path() + "/";
    QFile report(dir.filePath("contribution.txt"));
    ASSERT_TRUE(report.open(QIODevice::WriteOnly));
    report.write("Secondary reactions: 12.5 %\n");
    report.close();
    // The plot window is a temporary that is gone after this statement, so the report found below
    // must live on without it.
    Window(3, 1)->CmSecReact();
    WorkDir = savedWorkDir;
    QPointer<TListWinFile> window = OpenWindow<TListWinFile>();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->View()->toPlainText().contains("Secondary reactions: 12.5 %"));
    window->close();
    // Closing merely schedules the deletion, and no event loop is running here to carry it out.
    // Sending the deferred deletes by hand destroys the window, after which the QPointer reads
    // null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window); // deleted on close
}

TEST(PlotCommands, MonteCarloReportOpensWithoutBlocking)
{
    auto graph = Window(28, 1);
    graph->SetTitleText("Transmission of <sup>132</sup>Sn");
    graph->SetInfoLineText("first line", 0);
    graph->SetInfoLineText("third line", 2);
    // The report sums up a run: the plot gets one.
    graph->plots[0]->AllocateMonteCarlo(1);
    graph->plots[0]->AddMonteCarloItem(new mc_sources::FixedSource(0, 0));
    // Nothing is armed to answer a dialog here, so the call has to return by itself with the
    // report still open; a modal report would hang the test.
    graph->CmShowMCtransmission();
    QPointer<TShowMCtrans> report = OpenWindow<TShowMCtrans>();
    ASSERT_TRUE(report);
    EXPECT_EQ(report->windowTitle(), " Monte Carlo transmission statistics by blocks");
    EXPECT_TRUE(
        report->Report().startsWith("<br><b> &nbsp;   <font color=\"green\"><font size=3>Transmission of "
                                    "<sup>132</sup>Sn</font></font></b><br><br>first line<BR><font "
                                    "color=\"blue\">third line</font><BR>"));
    report->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(report);
}

// ---- peak result file ----

namespace {

// A peak plot of four peaks; the second is hidden.
std::unique_ptr<TGraph> PeakWindow(const QString &file)
{
    auto graph = Window(6, 1);
    TMyPlot *plot = graph->plots[0];
    plot->BeginPeaks(4, nullptr);
    for (int i = 0; i < 4; ++i) {
        PlotSpot &s = plot->spots[i];
        s.label = QString::number(i + 1);
        // The first name has superscript digits outside ASCII, which shows whether the file is
        // written as UTF-8; the others are plain p2 to p4.
        s.name = i == 0 ? QString::fromUtf8("\u00b9\u00b3\u00b2Sn") : QString("p%1").arg(i + 1);
        // The numbers have more digits than the file prints, so rounding is tested as well:
        // 1234.56 is written as 1234.6 and the width 1.234 as 1.23.
        s.value = 1234.56 + 1000 * i;
        s.amplitude = 50.5 + i;
        s.x = 100 + i;
        s.y = 200 + i;
        s.xWidth = 1.234;
        s.yWidth = 2.5;
        s.nb = 7 + i;
        s.shown = i != 1;
    }
    plot->peakResultFile = file;
    // Set by hand so that a later check can tell whether the save command cleared it.
    plot->peaksChanged = true;
    return graph;
}

// Saves the peaks of that plot into file; the flag of edited peaks is
// cleared whether or not the file could be written.
void SavePeaks(const QString &file)
{
    auto graph = PeakWindow(file);
    graph->CmSaveFileBiResult();
    EXPECT_FALSE(graph->plots[0]->peaksChanged);
}

} // namespace

TEST(PeakResultFile, ShownPeaksFirstThenTheHiddenOneWithoutFinalLineBreak)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("peaks.txt");
    SavePeaks(path);
    QFile file(path);
    // Opened without the text flag, so line ends are compared byte for byte and a carriage return
    // would fail the test.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString expected = QString::fromUtf8(
        " N ,   Area   ,   Amp   ,  xmean ,  ymean ,  Sigx  ,  Sigy  , nb,   Name,  Good\n"
        "1,    1234.6,     50.5,   100.0,   200.0,    1.23,    2.50,  7, \u00b9\u00b3\u00b2Sn,  1\n"
        "3,    3234.6,     52.5,   102.0,   202.0,    1.23,    2.50,  9, p3,  1\n"
        "4,    4234.6,     53.5,   103.0,   203.0,    1.23,    2.50, 10, p4,  1\n"
        "2,    2234.6,     51.5,   101.0,   201.0,    1.23,    2.50,  8, p2,  0");
    EXPECT_EQ(QString::fromUtf8(file.readAll()), expected);
}

TEST(PeakResultFile, UnwritableFileWritesNothingAndClearsTheFlag)
{
    QTemporaryDir dir;
    // The folder "missing" is never created, so opening the file for writing fails; the helper
    // still expects the flag of edited peaks to be cleared.
    const QString path = dir.filePath("missing/peaks.txt");
    SavePeaks(path);
    EXPECT_FALSE(QFile::exists(path));
}

TEST(PeakResultFile, OnlyPeakPlotsWriteTheirPeaks)
{
    QTemporaryDir dir;
    auto graph = PeakWindow(dir.filePath("peaks.txt"));
    // The kind is changed after the window was built as a peak plot, so the peaks and the file
    // name are all in place. The command must go by the kind at the time of the call, and leave
    // the flag set because nothing was saved.
    graph->kind = 1;
    graph->CmSaveFileBiResult();
    EXPECT_TRUE(graph->plots[0]->peaksChanged);
    EXPECT_FALSE(QFile::exists(dir.filePath("peaks.txt")));
}

#include "test_plot_commands.moc"
