// Plot data written as text: the four layouts against files written by hand,
// round trips of the curve and chart layouts, the grid of the common-grid
// layout and the save command with its file dialog and warning.
#include "app/gui_test_support.h"
#include "core/distributions/distribution2.h"
#include "core/state/globals.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "sample_plots.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

QString Golden(const char *name)
{
    QFile file((QString(WAVO_SOURCE_DIR) + "/tests/plot/data/") + name);
    if (!file.open(QIODevice::ReadOnly)) return "(missing " + QString(name) + ")";
    return QString::fromUtf8(file.readAll());
}

// What write puts into a file.
QString Written(const std::function<void(FILE *)> &write)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.txt");
    FILE *file = std::fopen(QFile::encodeName(path).constData(), "wt");
    if (!file) return "(cannot open)";
    write(file);
    std::fclose(file);
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) return "(cannot read)";
    return QString::fromUtf8(in.readAll());
}

// A shown window of one sub-plot over x 0..xmax (linear axes).
QPointer<TGraph> Window(int kind, double xmax = 10)
{
    QPointer<TGraph> graph = new TGraph(nullptr, kind, 1);
    graph->show();
    graph->CreatePlots(1, false);
    graph->SetupPlot(0, 0, 1000, 1000, 0, 0, 0, xmax, 0, 100, false, false, false);
    return graph;
}

using sample_plots::Dispose;

distribution Values(double first, double last, const std::vector<double> &values)
{
    distribution d(first, last, int(values.size()) - 1);
    for (int i = 0; i <= d.n; ++i) d.values[i] = values[i];
    d.ResetStatistics();
    return d;
}

void SetCurves(TMyPlot &plot, const std::vector<const distribution *> &curves,
               const std::vector<const char *> &legends, const std::vector<double> &weights, int method)
{
    plot.SetDistributions(int(curves.size()), curves.data(), legends.data(), weights.data(), 1, false, method,
                          false);
}

QStringList DataLines(const QString &text)
{
    QStringList lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

} // namespace

// Curves by columns: the weighted values, a gap written "-", curves shorter
// than the longest padded with "-", error columns with "-" for errors <= 0.
TEST(PlotTextExport, CurvesByColumns)
{
    QPointer<TGraph> graph = Window(1);
    TMyPlot &plot = *graph->plots[0];
    const distribution one = Values(0, 3, {1.5, 2.5, -777, 0.125});
    SetCurves(plot, {&one}, {nullptr}, {2.0}, 0);
    plot.xTitle = "Q$2$/A [e]";
    EXPECT_EQ(Written([&](FILE *f) { plot.WriteCurvesText(f); }), Golden("export_a_one_curve.txt"));

    const distribution a = Values(0, 2, {10, 20, 30}), b = Values(0, 4, {1, 2, 3, 4, 5});
    const distribution errors = Values(0, 4, {0.5, 0, 0.25, 1, 2});
    SetCurves(plot, {&a, &b}, {"A", "B<sup>+</sup>"}, {1.0, 1.0}, 0);
    plot.SetYErrors(1, &errors);
    plot.xTitle = "E";
    EXPECT_EQ(Written([&](FILE *f) { plot.WriteCurvesText(f); }), Golden("export_a_two_curves.txt"));

    // A hidden curve takes no columns; a spectrum takes this layout whatever
    // its drawing method.
    plot.curves[1].visible = false;
    plot.kind = 5;
    plot.drawMethod = 4;
    EXPECT_EQ(Written([&](FILE *f) { plot.WriteCurvesText(f); }),
              "E1\tA\t\n0.000000\t10        \t\n1.000000\t20        \t\n2.000000\t30        \t\n");

    // Without curves: an empty header and one empty data line.
    plot.ClearData();
    plot.drawMethod = 0;
    EXPECT_EQ(Written([&](FILE *f) { plot.WriteCurvesText(f); }), "\n\n");
    Dispose(graph);
}

// The columns parsed back give the plotted curve to the printed precision:
// x to the 6 decimals of "%f", the weighted values to 6 significant digits.
TEST(PlotTextExport, CurvesByColumnsRoundTrip)
{
    QPointer<TGraph> graph = Window(1, 35);
    TMyPlot &plot = *graph->plots[0];
    const distribution g = sample_plots::Gaussian(0, 35, 70, 17.3, 4.1, 123.456);
    SetCurves(plot, {&g}, {"fragments"}, {0.37}, 0);
    const QStringList lines = DataLines(Written([&](FILE *f) { plot.WriteCurvesText(f); }));
    ASSERT_EQ(lines.size(), 72);
    EXPECT_EQ(lines[0], "X-Axis\tfragments\t");
    for (int k = 0; k <= 70; ++k) {
        const QStringList fields = lines[k + 1].split('\t');
        ASSERT_EQ(fields.size(), 3);
        EXPECT_NEAR(fields[0].toDouble(), g.Abscissa(k), 5e-7);
        const double y = 0.37 * g.values[k];
        EXPECT_NEAR(fields[1].trimmed().toDouble(), y, 5e-6 * std::fabs(y)) << "point " << k;
    }
    Dispose(graph);
}

// Curves on a common grid: twice the first curve's intervals over the x
// range of the axes, values <= 0 written "-".
TEST(PlotTextExport, CurvesOnCommonGrid)
{
    QPointer<TGraph> graph = Window(1, 2);
    TMyPlot &plot = *graph->plots[0];
    const distribution p = Values(0, 2, {0, 2, 4}), flat = Values(0, 2, {1, 1, 1, 1, 1});
    SetCurves(plot, {&p, &flat}, {"p", nullptr}, {1.0, 3.0}, 1);
    plot.xTitle = "x [mm]";
    EXPECT_EQ(Written([&](FILE *f) { plot.WriteCurvesText(f); }), Golden("export_b_grid.txt"));

    // Over 0..10 a first curve of 100 intervals gives 201 lines of step 0.05,
    // the last one at the upper end.
    graph->SetupPlot(0, 0, 1000, 1000, 0, 0, 0, 10, 0, 100, false, false, false);
    const distribution g = sample_plots::Gaussian(0, 10, 100, 5, 1);
    SetCurves(plot, {&g}, {"g"}, {1.0}, 3);
    const QStringList lines = DataLines(Written([&](FILE *f) { plot.WriteCurvesText(f); }));
    ASSERT_EQ(lines.size(), 1 + 201);
    EXPECT_TRUE(lines[1].startsWith("0.000000\t"));
    EXPECT_TRUE(lines[2].startsWith("0.050000\t"));
    EXPECT_TRUE(lines[201].startsWith("10.000000\t"));
    // The spline read at a grid node gives the node's value.
    EXPECT_NEAR(lines[101].split('\t')[1].toDouble(), 1.0, 1e-5);

    // Without curves only the header is written.
    plot.ClearData();
    EXPECT_EQ(Written([&](FILE *f) { plot.WriteCurvesText(f); }), "x [mm]\n");
    Dispose(graph);
}

// The axes of a logarithmic x axis hold decade exponents. Read at those,
// a curve would be written with its values at 0 to 2 instead of at 1 to
// 100: the grid is even in decades, and both the x column and the curve's
// reading are values, not exponents.
TEST(PlotTextExport, CommonGridOnALogarithmicAxisWritesAndReadsValuesNotExponents)
{
    QPointer<TGraph> graph = Window(1, 2);
    TMyPlot &plot = *graph->plots[0];
    plot.xTitle = "x [mm]";
    graph->SetupPlot(0, 0, 1000, 1000, 0, 0, 1, 100, 0, 100, false, false, true);
    const distribution line = Values(0, 200, {0, 200});
    SetCurves(plot, {&line}, {"line"}, {1.0}, 1);
    const QStringList logLines = DataLines(Written([&](FILE *f) { plot.WriteCurvesText(f); }));
    ASSERT_EQ(logLines.size(), 1 + 3);
    const double lowDecade = plot.axes.xLow, highDecade = plot.axes.xHigh;
    for (int k = 0; k < 3; ++k) {
        const QStringList fields = logLines[k + 1].split('\t');
        const double x = std::pow(10.0, lowDecade + k * (highDecade - lowDecade) / 2);
        EXPECT_NEAR(fields[0].toDouble(), x, 1e-6 * x + 1e-6);
        EXPECT_NEAR(fields[1].toDouble(), x, 1e-5 * x); // the line y = x
    }

    Dispose(graph);
}

TEST(PlotTextExport, ChartCells)
{
    QPointer<TGraph> graph = Window(25);
    graph->SetTitleText("Cross <b>sections</b>");
    graph->SetInfoLineText("Beam 238U", 0);
    graph->SetInfoLineText("Target Be", 2);
    TMyPlot &plot = *graph->plots[0];
    const double x[] = {10, 11, 12.5}, y[] = {8, 8, 9}, half[] = {0.5, 0.5, 0.5};
    const double value[] = {1.2345678e-3, -777, 123456.789};
    plot.SetCells(3, x, half, y, half, value, true, 25, nullptr, nullptr);
    plot.xTitle = "N";
    plot.yTitle = "Z";
    plot.valueUnit = "mb";
    auto write = [&](FILE *f) { plot.WriteChartText(f, graph->caption, graph->infoLines); };
    EXPECT_EQ(Written(write), Golden("export_c_chart.txt"));

    // No unit, no titles, no caption lines.
    plot.valueUnit.clear();
    plot.xTitle.clear();
    plot.yTitle.clear();
    const QString empty[3];
    EXPECT_EQ(Written([&](FILE *f) { plot.WriteChartText(f, QString(), empty); }),
              "! \t\t\tValue\n10\t8\t0.001234568\n12.5\t9\t123456.8\n");
    Dispose(graph);
}

// Chart values parsed back agree to the 5 and 7 significant digits printed.
TEST(PlotTextExport, ChartCellsRoundTrip)
{
    QPointer<TGraph> graph = Window(35);
    TMyPlot &plot = *graph->plots[0];
    std::vector<double> x, y, half, value;
    for (int i = 0; i < 40; ++i) {
        x.push_back(20 + i / 3.0);
        y.push_back(10 + std::sqrt(i + 0.5));
        half.push_back(0.5);
        value.push_back(std::exp(0.7 * i - 12.345));
    }
    plot.SetCells(40, x.data(), half.data(), y.data(), half.data(), value.data(), true, 25, nullptr, nullptr);
    const QStringList lines =
        DataLines(Written([&](FILE *f) { plot.WriteChartText(f, "c", graph->infoLines); }));
    ASSERT_EQ(lines.size(), 2 + 40);
    for (int i = 0; i < 40; ++i) {
        const QStringList fields = lines[i + 2].split('\t');
        ASSERT_EQ(fields.size(), 3);
        EXPECT_NEAR(fields[0].toDouble(), x[i], 5e-5 * x[i]);
        EXPECT_NEAR(fields[1].toDouble(), y[i], 5e-5 * y[i]);
        EXPECT_NEAR(fields[2].toDouble(), value[i], 5e-7 * value[i]);
    }
    Dispose(graph);
}

// Identification spots: only shown spots with both coordinates, numbered by
// their place in the list.
TEST(PlotTextExport, IdentificationSpots)
{
    QPointer<TGraph> graph = Window(20);
    graph->SetTitleText("Identification");
    TMyPlot &plot = *graph->plots[0];
    auto add = [&](const char *name, double x, double xw, double y, double yw, double v, bool shown) {
        PlotSpot s;
        s.name = name;
        s.x = x;
        s.xWidth = xw;
        s.y = y;
        s.yWidth = yw;
        s.value = v;
        s.shown = shown;
        plot.spots.push_back(std::move(s));
    };
    add("132Sn", 1.5, 0.01, 50, 0.2, 1234.56, true);
    add("hidden", 1, 1, 1, 1, 1, false);
    add("no x", -777, 1, 1, 1, 1, true);
    add("100Sn", 2.25, 0.015, 61.5, 0.35, 1.23456e-4, true);
    plot.xTitle = "ToF [ns]";
    plot.yTitle = "dE [MeV]";
    EXPECT_EQ(Written([&](FILE *f) { plot.WriteSpotsText(f, graph->caption, graph->infoLines); }),
              Golden("export_d_spots.txt"));

    plot.xTitle.clear();
    plot.yTitle.clear();
    plot.spots.clear();
    EXPECT_EQ(Written([&](FILE *f) { plot.WriteSpotsText(f, QString(), graph->infoLines); }),
              "N\t ion\t\t\t\t\tValue (pps)\n");
    Dispose(graph);
}

// The save command proposes the last name made absolute in the working
// folder, keeps the chosen name, writes the layout of the window's kind and
// warns with the file name when the file cannot be opened.
TEST(PlotTextExport, SaveCommand)
{
    QTemporaryDir dir;
    const QString savedWorkDir = WorkDir;
    WorkDir = dir.path() + "/";
    QPointer<TGraph> graph = Window(25);
    TMyPlot &plot = *graph->plots[0];
    const double x[] = {10}, y[] = {8}, half[] = {0.5}, value[] = {2.5};
    plot.SetCells(1, x, half, y, half, value, true, 25, nullptr, nullptr);
    graph->SetTitleText(QString());
    EXPECT_EQ(graph->saveFile, "plot.txt");

    {
        const gui_test::Answer cancel = gui_test::AnswerFileDialog(QString());
        graph->CmSavePlot();
    }
    EXPECT_EQ(QDir::cleanPath(graph->saveFile), QDir(dir.path()).filePath("plot.txt"));
    EXPECT_FALSE(QFile::exists(dir.filePath("plot.txt")));

    const QString target = dir.filePath("cells.txt");
    {
        const gui_test::Answer save = gui_test::AnswerFileDialog(target);
        graph->CmSavePlot();
    }
    EXPECT_EQ(graph->saveFile, target);
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()), "! \tX-Axis\tY-Axis\tValue [mb]\n10\t8\t2.5\n");

    const QString unwritable = dir.filePath("missing/unwritable.txt");
    gui_test::BoxSeen seen;
    {
        const gui_test::Answer save = gui_test::AnswerFileDialog(unwritable);
        const gui_test::Answer box = gui_test::AnswerMessageBox(QMessageBox::Ok, &seen);
        graph->CmSavePlot();
    }
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, "Can't open file!");
    EXPECT_EQ(seen.text, "unwritable.txt");
    EXPECT_EQ(graph->saveFile, unwritable);
    Dispose(graph);
    WorkDir = savedWorkDir;
}
