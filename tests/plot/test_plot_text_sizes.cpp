// The texts of plot windows as the view shows them: their proportions, and
// texts standing out from the box they lie on by WCAG 2's contrast ratio for
// small text (4.5).
#include "mc_sources.h"
#include "plot_text_measure.h"
#include "sample_plots.h"
#include "tests/support/screenshots.h"

#include "core/state/globals.h"
#include "plot/plot_contour.h"
#include "widgets/chart_colours.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>

#include <utility>

namespace {

using sample_plots::Dispose;

// A window of six sub-plots in three rows of two, as the distributions after
// a block are laid out.
TGraph *SixPlotWindow()
{
    auto *graph = new TGraph(nullptr, 1, 1);
    graph->show();
    graph->SetTitleText("Distributions of <sup>132</sup>Sn after the dipole");
    graph->HideProgress();
    graph->CreatePlots(6, false);
    for (int i = 0; i < 6; ++i) {
        const double left = 500.0 * (i % 2), top = 1000 - 1000.0 / 3 * (i / 2);
        graph->SetupPlot(i, left, top, left + 500, top - 1000.0 / 3, 0, 0, 35, 0, 100, false, true, false);
        sample_plots::FillGaussians(*graph, i, 2, 70, false, 3, false, 2);
    }
    graph->SetInfoLine("Six sub-plots", 0);
    graph->SetInfoLine("of two curves each", 1);
    graph->ShowGraph(1);
    QApplication::processEvents();
    return graph;
}

// The font sizes in pixels of the texts that stand for a kind of text: a tick
// label ("10", "20", ...) and an axis title's letters.
double PixelsOf(const std::vector<plot_text::Text> &texts, const QString &text)
{
    for (const plot_text::Text &t : texts)
        if (t.text == text) return t.pixels;
    return 0;
}

} // namespace

TEST(PlotTextSizes, CurvePlotTextsKeepTheirProportions)
{
    for (QSize size : {QSize(), QSize(679, 450)}) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        for (int layout : {4, 6}) {
            QPointer<TGraph> graph = layout == 4 ? sample_plots::FourPlotWindow() : SixPlotWindow();
            if (size.isValid()) graph->resize(size);
            QApplication::processEvents();
            const std::vector<plot_text::Text> texts = plot_text::Measure(*graph);
            ASSERT_GT(texts.size(), 50u) << layout;
            // Tick labels 0.8 and axis titles 0.9 of the base size.
            const double tick = PixelsOf(texts, "20"), title = PixelsOf(texts, "M");
            ASSERT_GT(tick, 0);
            ASSERT_GT(title, 0);
            EXPECT_NEAR(title / tick, 0.9 / 0.8, 0.06) << layout;
            Dispose(graph);
        }
    }
}

TEST(PlotTextSizes, TextsGrowWithTheWindow)
{
    // The fonts follow the sub-plot, max(170, min(294, item scale x * 4200))
    // item points: from its opening size on, a growing window's texts grow
    // at least as its view.
    QPointer<TGraph> graph = sample_plots::FourPlotWindow();
    QApplication::processEvents();
    const double tickBefore = PixelsOf(plot_text::Measure(*graph), "20");
    const int heightBefore = graph->view->viewport()->height();
    ASSERT_GT(tickBefore, 0);
    graph->resize(1800, 1400);
    QApplication::processEvents();
    for (size_t i = 0; i < graph->plots.size(); ++i) {
        const TMyPlot *plot = graph->plots[i];
        const int m = static_cast<int>(std::min(294.0, plot->itemScaleX * PlotTextScale));
        EXPECT_EQ(plot->fontPoints, std::max(170, m)) << i;
    }
    const std::vector<plot_text::Text> texts = plot_text::Measure(*graph);
    EXPECT_EQ(plot_text::Faults(texts, false), ""); // sizes: the grown window's texts are read
    const double grown = double(graph->view->viewport()->height()) / heightBefore;
    ASSERT_GT(grown, 1.5);
    EXPECT_GE(PixelsOf(texts, "20"), tickBefore * grown - 0.5) << "grown " << grown;
    Dispose(graph);
}

TEST(PlotTextSizes, ChartColourScaleLabelsStandOutOnEveryLevel)
{
    for (bool colourMode : {true, false}) {
        QPointer<TGraph> graph = new TGraph(nullptr, 25, 1);
        graph->show();
        graph->HideProgress();
        graph->CreatePlots(1, false);
        TMyPlot *plot = graph->plots[0];
        plot->Init2DMap(25);
        plot->colourMode = colourMode;
        graph->SetupPlot(0, 0, 1000, 900, 0, 2, 0, 100, 0, 100, false, false, false);
        plot->SetAxisTitles("Neutrons", "Protons");
        graph->ShowGraph(0);
        QApplication::processEvents();
        // The sizes follow the sub-plot; the colours stand out.
        std::string faults;
        for (const plot_text::Text &t : plot_text::Measure(*graph))
            if (!t.shaded && t.contrast < ReadableContrast)
                faults += t.text.toStdString() + " " + std::to_string(t.contrast) + "\n";
        EXPECT_EQ(faults, "") << "colour mode " << colourMode;
        Dispose(graph);
    }
}

// The contour's statistics box in the strip right of a Monte-Carlo map was
// 1070 item units wide whatever its font: at the readable size its numbers
// ("<X> 0.00129367") ran over its right edge. Its texts now end inside it,
// and the box inside the window.
TEST(PlotTextSizes, ContourStatisticsFitTheirBox)
{
    using namespace mc_sources;
    // The sizes the map windows of a run open at, and larger ones (at 1199
    // and 1241 px the border is at its darkest).
    for (QSize size : {QSize(808, 600), QSize(1000, 760), QSize(1200, 900), QSize(1199, 899), QSize(1241, 930)}) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        QPointer<TGraph> graph = MonteCarloWindow(28, {new GaussianSource(0.001, -0.013, 3, 3, 0.25)}, -12, 12,
                                                  -12, 12, size);
        TMyPlot *plot = graph->plots[0];
        graph->SetMonteCarloState(0);
        while (plot->GeneratedTotal() < 2000) plot->GenerateMonteCarloSlice();
        graph->SetMonteCarloState(1);
        plot->contour = std::make_unique<PlotContour>();
        for (auto [x, y] : {std::pair{-9.0, -9.0}, {9.0, -9.0}, {9.0, 9.0}, {-9.0, 9.0}})
            plot->contour->AddPoint(x, y, 1);
        plot->contour->closed = true;
        plot->ContourStatistics();
        // The run's numbers depend on how many events its time slices took;
        // the box is held with the longest texts its formats give.
        PlotContour &c = *plot->contour;
        c.sum = -1.23456e6;
        c.maximum = -1.23457e6;
        c.meanX = c.meanY = -0.00123457;
        c.widthX = c.widthY = 1.23457e-5;
        c.covariance = -1.23456e-3;
        graph->RepaintPlots();
        QApplication::processEvents();
        const QImage image = graph->grab().toImage();
        WriteScreenshot(image, QString("contour_box_%1").arg(size.width()));

        // The box by its lilac fill; its texts are blue and black.
        QRect box;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == QColor(241, 233, 243)) box |= QRect(x, y, 1, 1);
        ASSERT_FALSE(box.isEmpty());
        // Within the fill only: the box's black border right of it is no
        // text (drawn thinner than a pixel, it is dark enough to count as
        // such at some window widths), and text running over the edge is
        // clipped there, so it shows on the fill's last columns.
        int rightmostText = -1;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.blue() - c.red() > 60 || std::max({c.red(), c.green(), c.blue()}) < 120)
                    rightmostText = std::max(rightmostText, x);
            }
        EXPECT_GT(rightmostText, box.left());
        EXPECT_LE(rightmostText, box.right() - 1) << "box " << box.left() << ".." << box.right();
        EXPECT_LE(box.right(), graph->view->mapTo(graph, QPoint(graph->view->width(), 0)).x() - 2);
        delete graph;
    }
}

TEST(ReadableColours, ContrastByTheWcagFormula)
{
    // Reference values of WCAG 2's contrast ratio: black on white 21; the grey
    // #767676, the lightest that passes 4.5 on white, 4.54; pure red on
    // white 4.00; yellow on white 1.07.
    const QColor white(Qt::white), black(Qt::black);
    EXPECT_NEAR(ContrastRatio(black, white), 21, 1e-9);
    EXPECT_NEAR(ContrastRatio(QColor(0x76, 0x76, 0x76), white), 4.54, 0.01);
    EXPECT_NEAR(ContrastRatio(QColor(255, 0, 0), white), 4.00, 0.01);
    EXPECT_NEAR(ContrastRatio(QColor(255, 255, 0), white), 1.07, 0.01);
    EXPECT_DOUBLE_EQ(ContrastRatio(white, black), ContrastRatio(black, white));

    // A colour that stands out stays; one that does not becomes the least
    // darkened (or lightened) shade that does, keeping its hue.
    const QColor grey(192, 192, 192), yellow(255, 255, 0), navy(0, 0, 128);
    EXPECT_EQ(ReadableTextColour(Qt::blue, grey), QColor(Qt::blue));
    EXPECT_EQ(ReadableTextColour(white, navy), white);
    for (const auto &[text, box] : {std::pair{white, yellow}, {white, grey}, {QColor(255, 0, 0), yellow}}) {
        const QColor shade = ReadableTextColour(text, box);
        EXPECT_GE(ContrastRatio(shade, box), ReadableContrast);
        EXPECT_LT(ContrastRatio(shade, box), ReadableContrast + 0.6); // no darker than it needs
        EXPECT_EQ(shade.hue(), text.hue());
    }
}

TEST(PlotTextSizes, SpotLabelsDoNotCoverEachOther)
{
    // Three nuclei of an identification plot: two almost at one place, one
    // apart. The label of the more intense of the close pair and the one
    // apart are drawn; the weaker one, which would lie over the first, is not.
    TMyPlot plot;
    plot.SetupFrame(0, 0, 900, 1000, 2, 0, 100, 0, 100, false, false, false);
    plot.SetTextScale(1, 1);
    plot.kind = 20;
    plot.logColourScale = false;
    plot.linearStart = 0;
    const struct
    {
        double x, y, value;
        const char *label;
    } nuclei[] = {{50, 50, 10, "42$S"}, {50.5, 50.3, 20, "41$P"}, {20, 80, 5, "40$Cl"}};
    for (const auto &n : nuclei) {
        PlotSpot spot;
        spot.x = n.x;
        spot.y = n.y;
        spot.xWidth = spot.yWidth = 2;
        spot.value = n.value;
        spot.label = n.label;
        spot.shown = true;
        plot.spots.push_back(std::move(spot));
    }
    text_recorder::Device device;
    {
        QPainter painter(&device);
        plot.DrawCellLabels(&painter);
    }
    QString letters;
    for (const auto &p : device.engine.pieces)
        if (p.colour == QColor(Qt::white)) letters += p.text; // the text of each halo
    EXPECT_EQ(letters, "41P40Cl");
}
