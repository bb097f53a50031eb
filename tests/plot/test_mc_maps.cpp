// The maps of the Monte-Carlo runs and their statistics: the count scale and
// the 16-bit pixels, the statistics box (sampled in a picture), events drawn
// from known distributions into the transmission map, the energy-deposition
// map and the two-body map.
#include "mc_sources.h"
#include "text_recorder.h"

#include "core/distributions/distribution2.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block_matter.h"
#include "optics/block_optic.h"
#include "transmission/isol_catcher.h"
#include "tests/support/screenshots.h"
#include "widgets/chart_colours.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QSignalSpy>

#include <cmath>
#include <set>

namespace {

using namespace mc_sources;

// Item units onto a 2000 x 2000 picture: the scene at twice its size.
QTransform ItemToPixels(const TGraph &, const TMyPlot &plot)
{
    return plot.sceneTransform() * QTransform::fromScale(2, 2);
}

// One paint of the sub-plot as the window does it, into the picture.
QImage PaintOnce(TGraph &graph, TMyPlot &plot)
{
    QImage image(2000, 2000, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setTransform(ItemToPixels(graph, plot));
    plot.paint(&painter, nullptr, nullptr);
    return image;
}

QColor PixelAt(const QImage &image, const TGraph &graph, const TMyPlot &plot, double itemX, double itemY)
{
    const QPointF p = ItemToPixels(graph, plot).map(QPointF(itemX, itemY));
    return image.pixelColor(int(p.x()), int(p.y()));
}

// Time slices of events, as the run's loop makes them, until the generated
// total reaches n.
void RunEvents(TGraph &graph, TMyPlot &plot, double n)
{
    graph.SetMonteCarloState(0);
    while (plot.GeneratedTotal() < n) plot.GenerateMonteCarloSlice();
}

// A closed contour around the whole plot area.
void ContourAroundTheMap(TMyPlot &plot)
{
    const double l = plot.ItemToValueX(plot.areaX), r = plot.ItemToValueX(plot.areaX + plot.areaWidth);
    const double b = plot.ItemToValueY(plot.areaY + plot.areaHeight), t = plot.ItemToValueY(plot.areaY);
    plot.contour = std::make_unique<PlotContour>();
    for (const auto &[x, y] : {std::pair{l, b}, {r, b}, {r, t}, {l, t}}) plot.contour->AddPoint(x, y, 1);
    plot.contour->closed = true;
}

} // namespace

TEST(CountScale, GeometricLevelsAndPixelLevels)
{
    int levels[15];
    BuildCountLevels(500, levels);
    // r = 500^(1/14) = 1.5592; the integer part of r^i, plus 1 above it.
    const int expected[15] = {1, 2, 3, 4, 6, 10, 15, 23, 35, 55, 85, 133, 206, 321, 500};
    for (int i = 0; i < 15; ++i) EXPECT_EQ(levels[i], expected[i]) << i;

    TMyPlot plot;
    plot.Init2DMap(28);
    plot.runState = 0;
    plot.largestCount = 500;
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    plot.DrawCountScale(&painter);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(plot.colourLevels[1][i].value, expected[i]);
    EXPECT_EQ(plot.ColourScaleLabel(14), "500");
    EXPECT_EQ(plot.CountLevel(1), 0);
    EXPECT_EQ(plot.CountLevel(2), 0);
    EXPECT_EQ(plot.CountLevel(3), 1);
    EXPECT_EQ(plot.CountLevel(500), 13);
    EXPECT_EQ(plot.CountLevel(501), 14);
    EXPECT_EQ(plot.CountLevel(32000), 14);
}

TEST(CountScale, APixelStopsAt32000)
{
    QPointer<TGraph> graph = MonteCarloWindow(28, {new FixedSource(1, 1)});
    TMyPlot *plot = graph->plots[0];
    graph->SetMonteCarloState(0);
    const int saved = McBudgetScatter;
    McBudgetScatter = 40000;
    {
        TestClockScope clock; // the events cost nothing: the budget ends the slice
        RunEvents(*graph, *plot, 32005);
    }
    McBudgetScatter = saved;
    int filled = 0, top = 0;
    for (int16_t c : plot->pixelCounts)
        if (c) {
            ++filled;
            top = c;
        }
    EXPECT_EQ(filled, 1);
    EXPECT_EQ(top, 32000);
    EXPECT_EQ(plot->largestCount, 32000);
    EXPECT_EQ(plot->acceptedCount, plot->generatedCount); // every event is accepted even so
    delete graph;
}

TEST(CountScale, PointsBeyondTheLastWholePixelAreNotCounted)
{
    // The inner rectangle is rarely a whole number of pixels wide: a point in
    // the strip right of the last pixel must not land in the first pixel of
    // the next row. The window's width is chosen for such a strip.
    QPointer<TGraph> graph;
    TMyPlot *plot = nullptr;
    for (int width = 900; width < 920; ++width) {
        delete graph;
        graph = MonteCarloWindow(28, {new FixedSource(1, 1)}, -12, 12, -12, 12, QSize(width, 700));
        plot = graph->plots[0];
        RunEvents(*graph, *plot, 1);
        if (plot->McInnerRect().width() - plot->columns * plot->MapPixelSide() > 1) break;
    }
    std::fill(plot->pixelCounts.begin(), plot->pixelCounts.end(), int16_t(0));
    const QRectF inner = plot->McInnerRect();
    const int p = plot->MapPixelSide();
    const double rightStrip = inner.width() - plot->columns * p,
                 bottomStrip = inner.height() - plot->rows * p;
    ASSERT_GT(rightStrip, 1);
    EXPECT_FALSE(
        plot->AddCount(inner.left() + plot->columns * p + rightStrip / 2, inner.top() + 0.5 * p, inner, p));
    if (bottomStrip > 1) {
        EXPECT_FALSE(
            plot->AddCount(inner.left() + 0.5 * p, inner.top() + plot->rows * p + bottomStrip / 2, inner, p));
    }
    EXPECT_FALSE(plot->AddCount(inner.left() - 1, inner.top() + 0.5 * p, inner, p));
    for (int16_t c : plot->pixelCounts) ASSERT_EQ(c, 0);
    EXPECT_TRUE(plot->AddCount(inner.left() + (plot->columns - 0.5) * p, inner.top() + 1.5 * p, inner, p));
    EXPECT_EQ(plot->pixelCounts[size_t(2) * plot->columns - 1], 1);
    delete graph;
}

TEST(McStatistics, BoxTextsAndEfficiency)
{
    QPointer<TGraph> graph = MonteCarloWindow(28, {new GaussianSource(0, 0, 3, 3, 0.25)});
    TMyPlot *plot = graph->plots[0];
    RunEvents(*graph, *plot, 2000);
    graph->SetMonteCarloState(1);
    const double G = plot->GeneratedTotal(), A = plot->AcceptedTotal();
    LastMCEfficiency = 0;

    text_recorder::Device device;
    {
        QPainter painter(&device);
        plot->DrawMcStatistics(&painter);
    }
    const QString efficiency = QString::asprintf("Eff:%8.3g%%", 100 * A / G);
    for (const QString &text : {QString("SUM"), QString::asprintf("%.3e", A), QString("CPU speed"),
                                efficiency, QString("Rate (pps)")})
        EXPECT_TRUE(device.Find(text)) << text.toStdString();
    // Each line in its colour, every one centred on x 10530 of the strip.
    const struct
    {
        QString text;
        QColor colour;
    } lines[] = {{"SUM", Qt::red},
                 {QString::asprintf("%.3e", A), Qt::black},
                 {"CPU speed", Qt::blue},
                 {efficiency, Qt::white},
                 {"Rate (pps)", QColor(48, 101, 48)},
                 {QString::asprintf("%.3e", A * plot->mcTotalWeight / G), QColor(32, 136, 96)}};
    for (const auto &line : lines) {
        const auto piece = device.Find(line.text);
        ASSERT_TRUE(piece) << line.text.toStdString();
        EXPECT_EQ(piece->colour, line.colour) << line.text.toStdString();
        double left = 1e9, right = -1e9; // the line's ends, over its characters
        for (const auto &p : device.engine.pieces)
            if (std::lround(p.at.y()) == std::lround(piece->at.y())) {
                left = std::min(left, p.left);
                right = std::max(right, p.right);
            }
        EXPECT_NEAR((left + right) / 2, 10530, 30) << line.text.toStdString();
    }
    // The box: from x 10020 to 11089, the strip's height plus the gap down.
    ASSERT_FALSE(device.engine.rects.empty());
    const double H = 0.42 * plot->fontPoints * 1.4, g = std::max(2, int(0.15 * H));
    const QRectF drawn = device.engine.rects[0];
    EXPECT_DOUBLE_EQ(drawn.left(), 10020);
    EXPECT_DOUBLE_EQ(drawn.right(), 11089);
    EXPECT_DOUBLE_EQ(drawn.top(), int(plot->colourStripHeight + g));
    EXPECT_NEAR(drawn.height(), plot->McStatisticsLines() * (g + H), 1e-6);
    EXPECT_DOUBLE_EQ(LastMCEfficiency, 100 * A / G);
    EXPECT_NEAR(LastMCEfficiency, 75, 3);

    // The box itself, sampled in the painted window: grey between its
    // texts, and not above it.
    const QImage image = PaintOnce(*graph, *plot);
    const double S = g + H;
    const double top = int(plot->colourStripHeight + g);
    const QRectF box = ItemToPixels(*graph, *plot).mapRect(QRectF(10020, top, 1069, 8 * S));
    int grey = 0, all = 0;
    for (int y = int(box.top()) + 2; y < int(box.bottom()) - 1; ++y)
        for (int x = int(box.left()) + 2; x < int(box.right()) - 1; ++x, ++all)
            grey += image.pixelColor(x, y) == QColor(192, 192, 192);
    EXPECT_GT(grey, all / 2);
    EXPECT_NE(PixelAt(image, *graph, *plot, 10300, top - 3 * g - 20), QColor(192, 192, 192));

    // Sources in turn: no rate block.
    plot->mcSampleByWeight = 0;
    text_recorder::Device turn;
    {
        QPainter painter(&turn);
        plot->DrawMcStatistics(&painter);
    }
    EXPECT_FALSE(turn.Find("Rate (pps)"));
    delete graph;
}

TEST(McStatistics, CountersFoldIntoTheirDoubles)
{
    TMyPlot plot;
    plot.kind = 28;
    plot.generatedCount = 2047483648;
    plot.acceptedCount = 2047483647;
    plot.generatedOverflow = 10;
    const double G = plot.GeneratedTotal(), A = plot.AcceptedTotal();
    plot.FoldMcCounters();
    EXPECT_EQ(plot.generatedCount, 1);
    EXPECT_DOUBLE_EQ(plot.generatedOverflow, 10 + 2047483647.0);
    EXPECT_EQ(plot.acceptedCount, 2047483647); // below the fold
    EXPECT_DOUBLE_EQ(plot.GeneratedTotal(), G);
    EXPECT_DOUBLE_EQ(plot.AcceptedTotal(), A);
    text_recorder::Device device;
    {
        QPainter painter(&device);
        plot.generatedCount = 2047483648;
        plot.generatedOverflow = 0;
        plot.DrawMcStatistics(&painter);
    }
    EXPECT_TRUE(device.Find(QString::asprintf("Eff:%8.3g%%", 100 * A / 2047483648.0)));
}

TEST(TransmissionMap, MomentsOfAGaussianSource)
{
    // x ~ N(3, 2), y ~ N(-2, 1.5) with 30 % of the events lost: the map's
    // moments are those of the Gaussian and accepted / generated = 0.7.
    QPointer<TGraph> graph = MonteCarloWindow(28, {new GaussianSource(3, -2, 2, 1.5, 0.3, 7)});
    TMyPlot *plot = graph->plots[0];
    const int saved = McBudgetScatter;
    McBudgetScatter = 20000;
    RunEvents(*graph, *plot, 100000);
    McBudgetScatter = saved;
    ContourAroundTheMap(*plot);
    plot->ContourStatistics();
    const PlotContour &c = *plot->contour;
    EXPECT_NEAR(c.meanX, 3, 0.03);
    EXPECT_NEAR(c.meanY, -2, 0.02);
    EXPECT_NEAR(c.widthX, 2, 0.02);
    EXPECT_NEAR(c.widthY, 1.5, 0.015);
    EXPECT_NEAR(c.covariance, 0, 0.05);
    const double G = plot->GeneratedTotal(), a = plot->AcceptedTotal() / G;
    EXPECT_NEAR(a, 0.7, 3 * std::sqrt(0.7 * 0.3 / G));
    EXPECT_NEAR(c.sum, plot->AcceptedTotal(), 3); // the accepted events lie on the map
    delete graph;
}

TEST(TransmissionMap, SourcesDrawnByWeightAndLabelledAtTheirMeans)
{
    // Three sources weighted 1 : 2 : 7 at separate places.
    std::vector<MCtransmission *> sources = {new GaussianSource(-6, -6, 1, 1, 0, 11, 1),
                                             new GaussianSource(0, 4, 1, 1, 0, 12, 2),
                                             new GaussianSource(6, -3, 1, 1, 0, 13, 7)};
    QPointer<TGraph> graph = MonteCarloWindow(28, sources);
    TMyPlot *plot = graph->plots[0];
    ASSERT_EQ(plot->mcSampleByWeight, 1);
    RunEvents(*graph, *plot, 20000);
    const double G = plot->GeneratedTotal();
    const double p[3] = {0.1, 0.2, 0.7};
    double chi2 = 0, tried = 0;
    for (int k = 0; k < 3; ++k) {
        const double n = plot->mcTried->values[k + 1], e = G * p[k];
        chi2 += (n - e) * (n - e) / e;
        tried += n;
    }
    EXPECT_DOUBLE_EQ(tried, G);
    EXPECT_LT(chi2, 13.8); // chi-square with 2 degrees of freedom, p = 0.001
    for (int k = 0; k < 3; ++k) {
        const auto *s = static_cast<GaussianSource *>(plot->mcSources[size_t(k)].get());
        const double n = plot->mcAccepted->values[k + 1];
        EXPECT_NEAR(plot->mcSumX->values[k + 1] / n, s->meanX, 5 / std::sqrt(n));
        EXPECT_NEAR(plot->mcSumY->values[k + 1] / n, s->meanY, 5 / std::sqrt(n));
    }

    // The labels: the white copy of each name at the mean of its events.
    text_recorder::Device device;
    {
        QPainter painter(&device);
        plot->DrawCellLabels(&painter);
    }
    std::vector<QPointF> whites;
    for (const auto &piece : device.engine.pieces)
        if (piece.colour == QColor(Qt::white)) whites.push_back(piece.at);
    ASSERT_GE(whites.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        const double n = plot->mcAccepted->values[k + 1];
        const double x = plot->XToItem(plot->mcSumX->values[k + 1] / n, true);
        const double y = plot->YToItem(plot->mcSumY->values[k + 1] / n, true);
        bool found = false;
        for (const QPointF &w : whites) found |= std::abs(w.y() - y) < 500 && std::abs(w.x() - x) < 800;
        EXPECT_TRUE(found) << "source " << k;
    }
    delete graph;
}

TEST(DepositionMap, CellsHoldTheMeanDepositPerEvent)
{
    // Every event deposits f along x at a fixed height; one event in two is
    // lost and alternate events deposit 1 and 3: the mean per accepted event
    // is 2.
    struct Depositing : GaussianSource
    {
        Depositing() : GaussianSource(0, 0, 1, 1, 0)
        {
            start.mode = 15;
            depositionX = std::make_unique<distribution>(-20, 20, 40);
            depositionY = std::make_unique<distribution>(-20, 20, 40);
            std::fill(depositionY->values, depositionY->values + 41, 2.3);
        }
        int TraceEvent(double &x, double &y) override
        {
            ++events;
            x = 0.5;
            y = 0.5;
            if (events % 2 == 0) return -3;
            std::fill(depositionX->values, depositionX->values + 41, events % 4 == 1 ? 1.0 : 3.0);
            depositionX->ResetStatistics();
            return 1;
        }
    };
    QPointer<TGraph> graph = MonteCarloWindow(29, {new Depositing});
    TMyPlot *plot = graph->plots[0];
    plot->quantities = std::make_unique<PlotQuantities>();
    RunEvents(*graph, *plot, 400);
    const double fx = plot->quantities->x.scale[0], fy = plot->quantities->y.scale[0];
    EXPECT_DOUBLE_EQ(fx, 1); // depth along x: the density is per unit of y
    EXPECT_GT(fy, 0);
    // A slice runs events for a time, so the count need not be even:
    // of G events the odd ones are accepted, depositing 1, 3, 1, 3, ...
    const double N = plot->AcceptedTotal();
    const long long G = (long long)plot->GeneratedTotal();
    EXPECT_DOUBLE_EQ(N, double((G + 1) / 2));
    const long long ones = ((long long)N + 1) / 2, threes = (long long)N / 2;
    const double mean = (ones * 1.0 + threes * 3.0) / N;
    double total = 0;
    int hit = 0;
    for (int i = 0; i < plot->rows; ++i) {
        double rowSum = 0;
        for (int j = 0; j < plot->columns; ++j) rowSum += plot->pixelValues[size_t(i) * plot->columns + j];
        if (rowSum > 0) ++hit;
        total += rowSum;
    }
    EXPECT_GE(hit, 1);
    EXPECT_LE(hit, 2); // the deposit lies at one height, shared by at most two rows
    // Each column holds the mean deposit (2 for an even count) x fy, split
    // between rows or not.
    EXPECT_NEAR(total / plot->columns, mean * fy, 1e-4 * mean * fy);

    // A resize starts the map again from zero.
    graph->SetMonteCarloState(1); // no new events: only the grid is made
    const int oldColumns = plot->columns;
    graph->resize(600, 900); // narrower: the characters take more of the item width
    QApplication::processEvents();
    {
        QImage image(10, 10, QImage::Format_RGB32);
        QPainter painter(&image);
        plot->PaintDepositionMap(&painter);
    }
    EXPECT_NE(plot->columns, oldColumns);
    EXPECT_DOUBLE_EQ(plot->GeneratedTotal(), 0);
    for (float v : plot->pixelValues) ASSERT_EQ(v, 0.f);
    delete graph;
}

TEST(TwoBodyMap, PairsLimitAndPixelSide)
{
    const int savedPixels = EventPixels, savedPixelsMC = EventPixelsMC;
    const double savedMax = TwoBodyMaxEvents;
    EventPixels = 3;
    EventPixelsMC = 1;
    QPointer<TGraph> graph = MonteCarloWindow(26, {});
    TMyPlot *plot = graph->plots[0];
    auto *generator = new FixedTwoBody(-5, -5, 5, 5);
    generator->plotPartner = true;
    plot->twoBody.reset(generator);
    QSignalSpy stops(plot, &TMyPlot::sendCmButtonMonteCarloStop);
    TwoBodyMaxEvents = 50;
    generator->batch = true;
    graph->SetMonteCarloState(0);
    plot->GenerateMonteCarloSlice();
    // The pixel side comes from "MCpixel": 10 x 3 item units.
    EXPECT_EQ(plot->columns, int(plot->McInnerRect().width() / 30));
    // The limit: the run stops once more than 50 events were generated.
    EXPECT_EQ(plot->generatedCount, 51);
    EXPECT_EQ(TwoBodyMcState, -1);
    EXPECT_EQ(stops.count(), 1);
    // Each event of code 2 adds two counts and one accepted event.
    EXPECT_EQ(plot->acceptedCount, 51);
    long counts = 0;
    for (int16_t c : plot->pixelCounts) counts += c;
    EXPECT_EQ(counts, 102);

    // Without the partner's point only the fragment is counted; both
    // required: nothing.
    generator->batch = false;
    generator->point[1][0] = -777;
    double x, y, x2, y2;
    EXPECT_EQ(generator->GenerateEvent(x, y, x2, y2), 1);
    EXPECT_EQ(x2, -777);
    generator->bothMustPass = true;
    EXPECT_EQ(generator->GenerateEvent(x, y, x2, y2), TwoBodyMC::BothRequired);
    delete graph;
    EventPixels = savedPixels;
    EventPixelsMC = savedPixelsMC;
    TwoBodyMaxEvents = savedMax;
}

TEST(TransmissionMap, Picture)
{
    // Three sources of 1 : 2 : 7 after 200000 events, stopped: count-level
    // pixels, the 15-box legend of the counts and the statistics box.
    std::vector<MCtransmission *> sources = {new GaussianSource(-6, -6, 1.5, 1, 0.2, 21, 1),
                                             new GaussianSource(0, 4, 1, 2, 0.2, 22, 2),
                                             new GaussianSource(5, -3, 2.5, 1.5, 0.2, 23, 7)};
    QPointer<TGraph> graph = MonteCarloWindow(28, sources, -12, 12, -12, 12, QSize(1000, 800));
    graph->SetTitleText("Monte Carlo transmission: X vs Y at the final focus");
    graph->ShowTitleLabels();
    TMyPlot *plot = graph->plots[0];
    const int saved = McBudgetScatter;
    McBudgetScatter = 50000;
    RunEvents(*graph, *plot, 200000);
    McBudgetScatter = saved;
    graph->SetMonteCarloState(1);
    EXPECT_EQ(plot->ColourScaleBoxCount(), 15);
    plot->Refresh(true);
    QApplication::processEvents();
    const QImage image = graph->grab().toImage();
    EXPECT_TRUE(WriteScreenshot(image, "mc_transmission_map"));
    // The pixels take several count levels of colour table A.
    const QImage map = PaintOnce(*graph, *plot);
    std::set<QRgb> levels;
    const QRectF inner = ItemToPixels(*graph, *plot).mapRect(plot->McInnerRect());
    for (int y = int(inner.top()) + 1; y < int(inner.bottom()); y += 2)
        for (int x = int(inner.left()) + 1; x < int(inner.right()); x += 2)
            for (int k = 0; k < 15; ++k)
                if (map.pixel(x, y) == (ColourTableA[k] | 0xff000000u)) levels.insert(ColourTableA[k]);
    EXPECT_GE(levels.size(), 8u);
    delete graph;
}

TEST(EnvelopeMap, StraightTrajectoriesAtConstantYFillOneRow)
{
    if (FirstBlock) GTEST_SKIP() << "a block chain exists already";
    OptionsRecordType options;
    OptionsRecordType *savedOptions = OptionsRecord;
    OptionsRecord = &options;
    BLOCK *savedTarget = TargetBlock, *savedStripper = StripperBlock;
    TargetBlock = new BLOCK_Cible("Target", 4, nullptr);
    StripperBlock = new BLOCK_Stripper("Stripper", 6, nullptr);
    // A drift of 10 m whose ray runs straight at x = 1 mm, y = 2.5 mm.
    auto *drift = new BLOCK_Optic(BLOCK::Drift, "D1", nullptr);
    drift->length = 10;
    const double cubicX[4] = {1, 0, 0, 0}, cubicY[4] = {2.5, 0, 0, 0};
    std::copy(cubicX, cubicX + 4, drift->PositionCubic[0]);
    std::copy(cubicY, cubicY + 4, drift->PositionCubic[1]);
    struct Straight : GaussianSource
    {
        BLOCK *end;
        explicit Straight(BLOCK *b, int code = 2) : GaussianSource(0, 0, 1, 1, 0), end(b)
        {
            start.mode = 12; // path length along x
            stop.mode = code; // Y by default
        }
        int TraceEvent(double &x, double &y) override
        {
            lastBlockReached = end;
            x = y = 0;
            return 1;
        }
    };
    {
        QPointer<TGraph> graph = MonteCarloWindow(30, {new Straight(drift)}, 0, 10, -10, 10);
        TMyPlot *plot = graph->plots[0];
        graph->SetMonteCarloState(0);
        plot->GenerateMonteCarloSlice();
        ASSERT_GT(plot->AcceptedTotal(), 0);
        ASSERT_EQ(plot->trajectory->name, std::string("Env"));
        std::set<int> filledRows;
        int filledColumns = 0;
        for (int i = 0; i < plot->rows; ++i)
            for (int j = 0; j < plot->columns; ++j)
                if (plot->pixelCounts[size_t(i) * plot->columns + j]) {
                    filledRows.insert(i);
                    ++filledColumns;
                }
        ASSERT_EQ(filledRows.size(), 1u);
        // The row of y = 2.5 mm; every column up to the end of the drift.
        const int row = *filledRows.begin();
        const double y = plot->ItemToY(plot->MapPixelItemY(row));
        EXPECT_NEAR(y, 2.5, 20.0 / plot->rows);
        EXPECT_GE(filledColumns, plot->columns - 2);
        // A paint (an expose, a print, a save to a picture) makes no events:
        // two paints leave the counts, the pixels and the efficiency shown
        // as the run's loop left them.
        {
            const double generated = plot->GeneratedTotal(), accepted = plot->AcceptedTotal();
            const std::vector<int16_t> pixels = plot->pixelCounts;
            const QImage first = PaintOnce(*graph, *plot);
            const QImage second = PaintOnce(*graph, *plot);
            EXPECT_EQ(plot->GeneratedTotal(), generated);
            EXPECT_EQ(plot->AcceptedTotal(), accepted);
            EXPECT_EQ(plot->pixelCounts, pixels);
            EXPECT_EQ(first, second);
        }
        // With the bore option, an aperture (the limits of the slit
        // interval, in use) narrower than the ray rejects every event; slits
        // closed below it do not (the tracing applies them); an aperture
        // that is not in use does not either.
        options.Use_bore = 1;
        SlitInterval &slits = drift->ApertureY.Slits;
        slits.Symmetric = 0;
        slits.SetEdges(-2, 2, 0, 1);
        slits.Use = 1;
        EXPECT_TRUE(plot->TraceEnvelope(plot->mcSources[0].get()));
        slits.LowerLimit = -2;
        slits.UpperLimit = 2;
        EXPECT_FALSE(plot->TraceEnvelope(plot->mcSources[0].get()));
        slits.UseApp = 0;
        EXPECT_TRUE(plot->TraceEnvelope(plot->mcSources[0].get()));
        slits.UseApp = 1;
        slits.LowerLimit = -3;
        slits.UpperLimit = 3;
        EXPECT_TRUE(plot->TraceEnvelope(plot->mcSources[0].get()));
        delete graph;
    }
    {
        // A quantity recorded per block (energy, code 7) comes from the
        // Monte-Carlo snapshot of the block before (the stripper), not from
        // its ray-file values.
        options.Use_bore = 0;
        StripperBlock->McSnapshot[7] = 5;
        StripperBlock->rayValues[7] = -6;
        QPointer<TGraph> graph = MonteCarloWindow(30, {new Straight(drift, 7)}, 0, 10, -10, 10);
        TMyPlot *plot = graph->plots[0];
        graph->SetMonteCarloState(0);
        plot->GenerateMonteCarloSlice();
        std::set<int> filledRows;
        for (int i = 0; i < plot->rows; ++i)
            for (int j = 0; j < plot->columns; ++j)
                if (plot->pixelCounts[size_t(i) * plot->columns + j]) filledRows.insert(i);
        ASSERT_EQ(filledRows.size(), 1u);
        EXPECT_NEAR(plot->ItemToY(plot->MapPixelItemY(*filledRows.begin())), 5, 20.0 / plot->rows);
        delete graph;
    }
    while (LastBlock) delete LastBlock;
    TargetBlock = savedTarget;
    StripperBlock = savedStripper;
    OptionsRecord = savedOptions;
}

TEST(McStatistics, IdentificationAndCatcherLines)
{
    // Kind 20: the fifth line is the beam of the accepted events.
    TMyPlot ident;
    ident.kind = 20;
    ident.acceptedCount = 400;
    ident.generatedCount = 500;
    ident.beamPerEvent = 2.5e3;
    text_recorder::Device first;
    {
        QPainter painter(&first);
        ident.DrawMcStatistics(&painter);
    }
    EXPECT_TRUE(first.Find("Beam: 1.00e+06"));
    EXPECT_FALSE(first.Find(QString::asprintf("Eff:%8.3g%%", 80.0)));

    // Kind 27: the catcher's efficiency and its second box.
    TMyPlot places;
    places.kind = 27;
    places.catcher = std::make_unique<IsolCatcherTracker>(IsolCatcherSetup());
    places.catcher->Setup.Place = 1;
    text_recorder::Device second;
    {
        QPainter painter(&second);
        places.DrawMcStatistics(&painter);
    }
    EXPECT_TRUE(second.Find(QString::asprintf("Eff(+bounds):%8.3g%%", places.catcher->Efficiency)));
    const auto title = second.Find("Fragments (@catcher)");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->colour, QColor(2, 17, 108));
    EXPECT_TRUE(second.Find("Survived (no bounds)"));
    ASSERT_GE(second.engine.rectFills.size(), 2u);
    EXPECT_EQ(second.engine.rectFills[0], QColor(192, 192, 192));
    EXPECT_EQ(second.engine.rectFills[1], QColor(152, 152, 176));
}
