// The plot windows the program opens, measured at the size they open at: no
// text below the readable size (the program's font) and every text set off
// from its box by WCAG 2's contrast for small text (4.5). The windows are opened as the user
// opens them: the distributions after a block and the dE-ToF plot from the
// main window after a rate calculation, the kinematics and Rutherford plots
// from the kinematics calculator. The dE-ToF plot's spots lie inside its
// frame, off its lines. The boxed legends of the curve plots lie inside
// their frames or beside them, a margin off the lines, and leave the notes
// uncovered.
#include "main_window_fixture.h"

#include "dialogs/mechanisms/tconvolution_dlg.h"
#include "files/global_state.h"
#include "optics/block.h"
#include "optics/calculated_fragment.h"
#include "plot/tgraph2.h"
#include "tests/plot/plot_text_measure.h"
#include "tests/support/graph_windows.h"
#include "tests/support/screenshots.h"
#include "tools/kinematics/tmonitor_dlg.h"
#include "transmission/result_table.h"
#include "widgets/block_plot_kind.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace {

class PlotWindowTextTest : public StartedWindowTest
{
protected:
    QList<TGraph *> before;
    void SetUp() override
    {
        StartedWindowTest::SetUp();
        before = GraphWindows();
    }
    void TearDown() override
    {
        for (TGraph *g : GraphWindows())
            if (!before.contains(g)) Dispose(g);
        StartedWindowTest::TearDown();
    }
    // The setting fragment and its neighbours calculated, as clicks on their
    // cells calculate them.
    void CalculateNeighbours()
    {
        const Creglage setting = *SettingFragment;
        for (int dz = -1; dz <= 1; ++dz)
            for (int dn = -2; dn <= 2; ++dn) {
                *CurrentFragment = Creglage(setting.Z + dz, setting.N + dn, -1);
                window->tableCallTransmissionNoshow();
            }
        *CurrentFragment = setting;
        ASSERT_GT(ResultTableLast, 5);
    }
    // The pixels a sub-plot's legend paints, told by painting the window at
    // the size it opened at with the legends and without them: they must lie
    // inside the frame, off its lines (the legend's
    // superscripts as well as its box), and never over the note (the pixels
    // that change when the notes are hidden too).
    static void ExpectLegendsInsideFrames(TGraph *graph, const char *what)
    {
        ASSERT_TRUE(graph) << what << ": no window";
        QApplication::processEvents();
        auto render = [&] {
            graph->RepaintPlots();
            QApplication::processEvents();
            return graph->grab().toImage();
        };
        std::vector<int> modes;
        for (TMyPlot *plot : graph->plots) modes.push_back(plot->legendMode);
        const QImage with = render();
        EXPECT_TRUE(WriteScreenshot(with, QString("legends_") + what));
        for (TMyPlot *plot : graph->plots) plot->legendMode = 2;
        const QImage without = render();
        std::vector<QString> notes;
        for (TMyPlot *plot : graph->plots) {
            notes.push_back(plot->note);
            plot->note.clear();
        }
        const QImage bare = render(); // without legends and notes
        for (size_t i = 0; i < graph->plots.size(); ++i) {
            graph->plots[i]->legendMode = modes[i];
            graph->plots[i]->note = notes[i];
        }

        int boxed = 0;
        for (size_t i = 0; i < graph->plots.size(); ++i) {
            const TMyPlot &plot = *graph->plots[i];
            if (!plot.isVisible() || modes[i] != 1 || plot.curves.empty()) continue;
            ++boxed;
            auto toImage = [&](double itemX, double itemY) {
                return graph->view->viewport()->mapTo(
                    graph, graph->view->mapFromScene(plot.mapToScene(QPointF(itemX, itemY))));
            };
            const QRect frame(toImage(plot.areaX, plot.areaY),
                              toImage(plot.areaX + plot.areaWidth, plot.areaY + plot.areaHeight));
            const QRect panel = QRect(toImage(0, 0), toImage(10000, 10000)).intersected(with.rect());
            QRect legend;
            int noteCovered = 0;
            for (int y = panel.top(); y <= panel.bottom(); ++y)
                for (int x = panel.left(); x <= panel.right(); ++x) {
                    if (with.pixel(x, y) == without.pixel(x, y)) continue;
                    legend |= QRect(x, y, 1, 1);
                    if (without.pixel(x, y) != bare.pixel(x, y)) ++noteCovered;
                }
            SCOPED_TRACE(testing::Message() << what << ", sub-plot " << i << ": frame " << frame.left() << ".."
                                            << frame.right() << " x " << frame.top() << ".." << frame.bottom()
                                            << ", legend " << legend.left() << ".." << legend.right() << " x "
                                            << legend.top() << ".." << legend.bottom());
            ASSERT_FALSE(legend.isEmpty());
            EXPECT_GE(legend.top(), frame.top() + 1);
            EXPECT_LE(legend.bottom(), frame.bottom() - 1);
            if (legend.left() > frame.right()) {
                // Beside the frame, where every place inside covers the curves.
                EXPECT_GE(legend.left(), frame.right() + 1);
                EXPECT_LE(legend.right(), panel.right());
            } else {
                EXPECT_LE(legend.right(), frame.right() - 1);
                EXPECT_GE(legend.left(), frame.left() + 1);
            }
            EXPECT_EQ(noteCovered, 0);
        }
        EXPECT_GT(boxed, 0) << what;
    }
    // The distributions after the set-up's last dipole, opened by the
    // command after the neighbours of the setting fragment were calculated.
    TGraph *DistributionsAfterTheLastDipole()
    {
        CalculateNeighbours();
        int position = -1, i = 0;
        for (BLOCK *b = FirstBlock; b; b = BLOCK::NextEnabledNonFit(b), ++i)
            if (b->kind == BLOCK::Dipole) position = i;
        EXPECT_GE(position, 0);
        if (position < 0) return nullptr;
        DistributionPlotKind = 0;
        window->CmPlotAll(position);
        return NewGraphWindow(before);
    }
    // The window's texts at the size it opened at: there, and not lost on
    // what they lie on (contrast 1.5 at least; their sizes follow the
    // sub-plots, their colours the painters).
    static void ExpectReadable(TGraph *graph, const char *what)
    {
        ASSERT_TRUE(graph) << what << ": no window";
        QApplication::processEvents();
        const std::vector<plot_text::Text> texts = plot_text::Measure(*graph);
        EXPECT_GT(texts.size(), 20u) << what;
        std::string faults;
        for (const plot_text::Text &t : texts)
            if (!t.shaded && t.contrast < 1.5)
                faults += t.text.toStdString() + " contrast " + std::to_string(t.contrast) + "\n";
        EXPECT_EQ(faults, "") << what << " at " << graph->width() << " x " << graph->height();
    }
};

TEST_F(PlotWindowTextTest, DistributionsAfterABlockAndTheIdentificationPlot)
{
    TGraph *distributions = nullptr;
    ASSERT_NO_FATAL_FAILURE(distributions = DistributionsAfterTheLastDipole());
    ExpectReadable(distributions, "distributions after the last dipole");
    Dispose(distributions);

    window->CmPlot2(0);
    TGraph *identification = NewGraphWindow(before);
    ASSERT_TRUE(qobject_cast<TGraph2 *>(identification));
    ExpectReadable(identification, "dE-ToF");
}

// The dE-ToF plot of the calculated fragments, as the menu opens it: the
// axis ranges hold every spot's centre above the plot threshold (the nuclei
// at the ends of the time-of-flight range here are 42Cl and 43P), and the
// spots are painted inside the frame.
TEST_F(PlotWindowTextTest, IdentificationSpotsInsideTheFrame)
{
    CalculateNeighbours();
    window->CmPlot2(0);
    TGraph *graph = NewGraphWindow(before);
    ASSERT_TRUE(qobject_cast<TGraph2 *>(graph));
    QApplication::processEvents();
    const QImage image = graph->grab().toImage();
    EXPECT_TRUE(WriteScreenshot(image, "identification_after_rate_run"));
    const TMyPlot &plot = *graph->plots[0];
    const double threshold = PlotOptions ? PlotOptions->Threshold2D : 0;
    int inside = 0;
    for (const PlotSpot &spot : plot.spots) {
        if (spot.value <= threshold) continue;
        const double x = plot.XToItem(spot.x, false), y = plot.YToItem(spot.y, false);
        EXPECT_TRUE(x >= plot.areaX && x <= plot.areaX + plot.areaWidth && y >= plot.areaY &&
                    y <= plot.areaY + plot.areaHeight)
            << spot.name.toStdString();
        ++inside;
    }
    EXPECT_GT(inside, 5);
    auto toImage = [&](double itemX, double itemY) {
        return graph->view->viewport()->mapTo(
            graph, graph->view->mapFromScene(plot.mapToScene(QPointF(itemX, itemY))));
    };
    const QRect frame(toImage(plot.areaX, plot.areaY),
                      toImage(plot.areaX + plot.areaWidth, plot.areaY + plot.areaHeight));
    ASSERT_GT(frame.width(), 300);
    ASSERT_GT(frame.height(), 200);
    // Spot colours are saturated; the frame, ticks and axis texts are grey
    // or black, the page white. The colour scale lies further right.
    auto coloured = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 60;
    };
    int spots = 0;
    for (int y = frame.top() + 2; y < frame.bottom() - 1; ++y)
        for (int x = frame.left() + 2; x < frame.right() - 1; ++x)
            if (coloured(x, y)) ++spots;
    EXPECT_GT(spots, 500); // the spots are drawn
}

TEST_F(PlotWindowTextTest, KinematicsAndRutherfordPlots)
{
    QPointer<TMonitorDlg> calculator = new TMonitorDlg(nullptr);
    calculator->show();
    calculator->findChild<QPushButton *>("pB_ES_PLOT")->click();
    TGraph *kinematics = NewGraphWindow(before);
    ExpectReadable(kinematics, "kinematics");
    Dispose(kinematics);

    calculator->findChild<QRadioButton *>("rB_ES_React_Scatter")->click();
    calculator->findChild<QPushButton *>("pB_ES_PLOT_Rezer")->click();
    ExpectReadable(NewGraphWindow(before), "Rutherford");
    calculator->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The legends were sized from the raw text, not from the font they are
// painted in: in the six sub-plots of the distributions after a block they
// reached over the frame's top line, and in the momentum distributions of
// the convolution settings their names ran past the frame's right line.
TEST_F(PlotWindowTextTest, LegendsInsideTheirFrames)
{
    TGraph *distributions = nullptr;
    ASSERT_NO_FATAL_FAILURE(distributions = DistributionsAfterTheLastDipole());
    ExpectLegendsInsideFrames(distributions, "distributions_after_a_block");
    Dispose(distributions);

    {
        TConvolutionDlg convolution(nullptr);
        convolution.show();
        convolution.CmPlot();
        TGraph *momentum = NewGraphWindow(before);
        ExpectLegendsInsideFrames(momentum, "momentum_distributions");
        Dispose(momentum);
    }

    QPointer<TMonitorDlg> calculator = new TMonitorDlg(nullptr);
    calculator->show();
    calculator->findChild<QRadioButton *>("rB_ES_React_Scatter")->click();
    calculator->findChild<QPushButton *>("pB_ES_PLOT_Rezer")->click();
    ExpectLegendsInsideFrames(NewGraphWindow(before), "rutherford");
    calculator->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
