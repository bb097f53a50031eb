// The statistics report of a sub-plot: the fixed-width table, the values of
// its columns against the closed forms of a Gaussian, weights, skipped curves
// and the window that shows the report.
#include "plot/plot_statistics.h"

#include "app/gui_test_support.h"
#include "core/distributions/distribution2.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "plots/plot_choice_dialogs.h"
#include "sample_plots.h"
#include "widgets/list_windows.h"
#include "widgets/tmygauge.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// A shown window of count sub-plots, the first filled with the curves.
QPointer<TGraph> CurveWindow(const std::vector<distribution> &curves, const std::vector<double> &weights,
                             int count = 1)
{
    QPointer<TGraph> graph = new TGraph(nullptr, 1, 1);
    graph->show();
    graph->SetTitleText("Fragments of <sup>132</sup>Sn");
    graph->CreatePlots(count, false);
    for (int i = 0; i < count; ++i) graph->SetupPlot(i, 0, 1000, 1000, 0, 0, 0, 40, 0, 1, false, true, false);
    std::vector<const distribution *> pointers;
    std::vector<const char *> legends;
    for (const distribution &d : curves) {
        pointers.push_back(&d);
        legends.push_back("curve");
    }
    graph->plots[0]->SetDistributions(int(curves.size()), pointers.data(), legends.data(), weights.data(), 1,
                                      false, 3, false);
    graph->ShowGraph(0);
    return graph;
}

using sample_plots::Dispose;

// The rows of a report (lines that start with a two-digit curve number).
QStringList Rows(const QString &report)
{
    QStringList rows;
    for (const QString &line : report.split('\n'))
        if (line.size() > 3 && line[0].isDigit() && line[1].isDigit() && line[2] == '|') rows << line;
    return rows;
}

// The 13 numbers of a row, in the order of the header's columns.
std::vector<double> Values(const QString &row)
{
    std::vector<double> values;
    for (const QString &field : row.mid(22).split('|', Qt::SkipEmptyParts)) {
        bool ok = false;
        const double v = field.trimmed().toDouble(&ok);
        if (ok) values.push_back(v);
    }
    return values;
}

enum Column {
    XMean,
    XMax,
    YMax,
    StDev,
    Fwhm,
    Area,
    Sum,
    PeakCentre,
    PeakLeft,
    PeakRight,
    Median,
    MLeft,
    MRight
};

} // namespace

TEST(PlotStatistics, TableLayout)
{
    const std::vector<distribution> curves = {sample_plots::Gaussian(0, 40, 400, 20, 3)};
    QPointer<TGraph> graph = CurveWindow(curves, {1.0});
    const QString header = StatisticsHeader;
    EXPECT_EQ(header.size(), 195);
    EXPECT_EQ(StatisticsSeparator(), QString(195, '-'));

    // A legend of 30 characters is cut after column 21.
    graph->plots[0]->curves[0].legend = "abcdefghijklmnopqrstuvwxyz0123";
    const QString report = graph->StatisticsReport(0);
    const QStringList lines = report.split('\n');
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[0], "Fragments of 132Sn");
    EXPECT_EQ(lines[1], QString(195, '-'));
    EXPECT_EQ(lines[2], header);
    EXPECT_EQ(lines[3], QString(195, '-'));
    const QStringList rows = Rows(report);
    ASSERT_EQ(rows.size(), 1);
    const QString &row = rows[0];
    EXPECT_EQ(row.size(), 195);
    EXPECT_TRUE(report.endsWith(row + "\n"));
    EXPECT_EQ(row.left(22), "01|  abcdefghijklmnopq");
    // The bars of the row stand under those of the header.
    for (int c = 22; c < 195; ++c) EXPECT_EQ(row[c] == '|', header[c] == '|') << "column " << c;
    Dispose(graph);
}

// A Gaussian of height 1 and sigma 2 about 10 on a grid of step 0.01: the
// standard deviation is sigma, the full width at half maximum 2 sqrt(2 ln 2)
// sigma = 4.70964, the area sigma sqrt(2 pi) = 5.01326 and the sum of the
// values the area over the step; the root-mean-square distance of either
// half from the centre is sigma again (a half Gaussian has the full one's
// second moment). Each is checked to the precision the table prints.
TEST(PlotStatistics, GaussianAgainstClosedForms)
{
    const double sigma = 2, step = 0.01;
    const std::vector<distribution> curves = {sample_plots::Gaussian(-10, 30, 4000, 10, sigma)};
    QPointer<TGraph> graph = CurveWindow(curves, {1.0});
    const QStringList rows = Rows(graph->StatisticsReport(0));
    ASSERT_EQ(rows.size(), 1);
    const std::vector<double> v = Values(rows[0]);
    ASSERT_EQ(v.size(), 13u);
    const double fwhm = 2 * std::sqrt(2 * std::log(2.0)) * sigma;
    const double area = sigma * std::sqrt(2 * M_PI);
    EXPECT_NEAR(v[XMean], 10, 1e-4);
    EXPECT_NEAR(v[XMax], 10, 1e-4);
    EXPECT_NEAR(v[YMax], 1, 1e-3);
    EXPECT_NEAR(v[StDev], sigma, 2e-3);
    EXPECT_NEAR(v[Fwhm], fwhm, 5e-3);
    EXPECT_NEAR(v[Area], area, 2e-4);
    EXPECT_NEAR(v[Sum], area / step, 0.5);
    EXPECT_NEAR(v[PeakCentre], 10, 1e-2);
    EXPECT_NEAR(v[PeakLeft], sigma, 5e-3);
    EXPECT_NEAR(v[PeakRight], sigma, 5e-3);
    EXPECT_NEAR(v[Median], 10, 1e-2);
    EXPECT_NEAR(v[MLeft], sigma, 5e-3);
    EXPECT_NEAR(v[MRight], sigma, 5e-3);
    Dispose(graph);
}

// A weight multiplies the heights, the area and the sum of counts; the
// positions and widths of the curve stay.
TEST(PlotStatistics, WeightScalesOnlyTheAmounts)
{
    const distribution g = sample_plots::Gaussian(0, 40, 800, 15, 2.5, 3);
    QPointer<TGraph> graph = CurveWindow({g, g}, {1.0, 2.0});
    const QStringList rows = Rows(graph->StatisticsReport(0));
    ASSERT_EQ(rows.size(), 2);
    const std::vector<double> one = Values(rows[0]), two = Values(rows[1]);
    ASSERT_EQ(one.size(), 13u);
    ASSERT_EQ(two.size(), 13u);
    for (int c = 0; c < 13; ++c) {
        const bool amount = c == YMax || c == Area || c == Sum;
        // Doubled to the 4 or 5 digits printed; the rest printed alike.
        if (amount)
            EXPECT_NEAR(two[c], 2 * one[c], 1e-3 * std::fabs(one[c])) << "column " << c;
        else
            EXPECT_EQ(two[c], one[c]) << "column " << c;
    }
    Dispose(graph);
}

// Curves without area give no row but keep their number; "$" is left out of
// the legend.
TEST(PlotStatistics, SkippedCurvesAndLegendMarkers)
{
    distribution zero(0, 40, 200);
    for (int i = 0; i <= zero.n; ++i) zero.values[i] = 0;
    zero.ResetStatistics();
    const distribution g = sample_plots::Gaussian(0, 40, 200, 20, 3);
    QPointer<TGraph> graph = CurveWindow({zero, g}, {1.0, 1.0});
    ASSERT_EQ(graph->plots[0]->curves.size(), 2u);
    graph->plots[0]->curves[1].legend = "10$2+";
    QStringList rows = Rows(graph->StatisticsReport(0));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].startsWith("02|  102+ ")) << rows[0].toStdString();

    // The statistics leave the plotted values as they are, negative ones too.
    graph->plots[0]->curves[1].curve->values[3] = -0.5;
    ASSERT_EQ(Rows(graph->StatisticsReport(0)).size(), 1);
    EXPECT_EQ(graph->plots[0]->curves[1].curve->values[3], -0.5);

    // A weight of -777 marks a curve that is left out too.
    graph->plots[0]->curves[1].weight = -777;
    EXPECT_TRUE(Rows(graph->StatisticsReport(0)).isEmpty());
    Dispose(graph);
}

// With several sub-plots the user chooses one first; the report names it and
// its note. The report window takes about nine tenths of the screen's width
// and half its height.
TEST(PlotStatistics, CommandChoosesSubPlotAndShowsWindow)
{
    const distribution g = sample_plots::Gaussian(0, 40, 200, 20, 3);
    QPointer<TGraph> graph = CurveWindow({g}, {1.0}, 3);
    const double weight = 1;
    const distribution *d = &g;
    const char *legend = "second";
    graph->plots[1]->SetDistributions(1, &d, &legend, &weight, 1, false, 3, false);
    graph->plots[1]->note = "Momentum $2$"; // marked text, shown as stored
    graph->SetInfoLine("Target <b>Be</b> 1 mm", 1);

    {
        const gui_test::Answer cancel =
            gui_test::WhenShown<TChoicePlotDlg>([](TChoicePlotDlg *dialog) { dialog->CmCancel(); });
        graph->CmStatistics();
    }
    for (QWidget *w : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<TListWinString *>(w), nullptr);

    {
        const gui_test::Answer second =
            gui_test::WhenShown<TChoicePlotDlg>([](TChoicePlotDlg *dialog) { dialog->CmB(1); });
        graph->CmStatistics();
    }
    QPointer<TListWinString> window;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<TListWinString *>(w)) window = found;
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), "Statistics for Fragments of 132Sn");
    const QStringList lines = window->Text().split('\n');
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[1], "Target Be 1 mm");
    EXPECT_EQ(lines[2], "Plot 2;  \"Momentum $2$\"");
    const QStringList rows = Rows(window->Text());
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].startsWith("01|  second")) << rows[0].toStdString();

    const QSize available = QGuiApplication::primaryScreen()->availableSize();
    EXPECT_EQ(window->width(), 18 * (available.width() / 20));
    EXPECT_EQ(window->height(), 4 * (available.height() / 8));
    window->close();
    QApplication::processEvents();
    delete window.data();
    Dispose(graph);
}

// Cancelling through the progress gauge while the second curve is reached
// keeps the row of the first one.
TEST(PlotStatistics, StopThroughGaugeKeepsRowsSoFar)
{
    const distribution g = sample_plots::Gaussian(0, 40, 200, 20, 3);
    QPointer<TGraph> graph = CurveWindow({g, g, g}, {1.0, 1.0, 1.0});
    auto pressed = std::make_shared<bool>(false);
    const gui_test::Answer cancel = gui_test::WhenShown<TMyGauge>(
        [pressed](TMyGauge *gauge) {
            const auto *bar = gauge->findChild<QProgressBar *>();
            auto *button = gauge->findChild<QPushButton *>("pB_Cancel");
            if (*pressed || !bar || !button || bar->value() < 1) return;
            *pressed = true;
            const gui_test::Answer yes = gui_test::AnswerMessageBox(QMessageBox::Yes);
            button->click();
        },
        true, 0);
    const QStringList rows = Rows(graph->StatisticsReport(0));
    EXPECT_TRUE(*pressed);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].startsWith("01|"));
    EXPECT_FALSE(graph->gauge.isVisible());
    Dispose(graph);
}
