// Sample plot windows built as a plot builder would: the window tests, the
// benchmark and the pictures share them.
#pragma once

#include "core/distributions/distribution.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"

#include <QApplication>
#include <QPointer>

#include <cmath>
#include <string>
#include <vector>

namespace sample_plots {

// height x exp(-(x - centre)^2 / 2 sigma^2) over first..last in n intervals.
inline distribution Gaussian(double first, double last, int n, double centre, double sigma, double height = 1,
                             const char *unit = nullptr)
{
    distribution d(first, last, n, nullptr, unit);
    for (int i = 0; i <= n; ++i) {
        const double u = (d.Abscissa(i) - centre) / sigma;
        d.values[i] = height * std::exp(-0.5 * u * u);
    }
    d.ResetStatistics();
    return d;
}

// Fills sub-plot index of graph with count Gaussians over 0..35 (centres
// spread from 8 to 28, heights falling from 100) in kind 1.
inline void FillGaussians(TGraph &graph, int index, int count, int intervals, bool logY, int method,
                          bool colours, int legendMode)
{
    std::vector<distribution> curves;
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        const double centre = count > 1 ? 8 + 20.0 * i / (count - 1) : 16;
        curves.push_back(Gaussian(0, 35, intervals, centre, 2 + 0.2 * i, 100.0 / (1 + i)));
        names.push_back("curve " + std::to_string(i + 1) + " <sup>" + std::to_string(100 + i) + "</sup>Sn");
    }
    std::vector<const distribution *> pointers;
    std::vector<const char *> legends;
    std::vector<double> weights(count, 1.0);
    for (int i = 0; i < count; ++i) {
        pointers.push_back(&curves[i]);
        legends.push_back(names[i].c_str());
    }
    TMyPlot *plot = graph.plots[index];
    plot->SetDistributions(count, pointers.data(), legends.data(), weights.data(), legendMode, colours,
                           method, false);
    plot->SetAxisTitles("Momentum  [MeV/c]", logY ? "Yield  [pps]" : "Yield$2$~x~");
}

// A window of four sub-plots: linear curves, a logarithmic y axis, a step
// histogram and multicoloured curves with a boxed legend. The caller owns the
// shown window (it is deleted when closed).
inline TGraph *FourPlotWindow(int curvesPerPlot = 3, int intervals = 140)
{
    auto *graph = new TGraph(nullptr, 1, 1);
    graph->show();
    graph->SetTitleText("Sample distributions of <sup>132</sup>Sn fragments");
    graph->HideProgress();
    graph->CreatePlots(4, false);
    const double corners[4][4] = {
        {0, 1000, 500, 500}, {500, 1000, 1000, 500}, {0, 500, 500, 0}, {500, 500, 1000, 0}};
    const bool logY[4] = {false, true, false, false};
    const int methods[4] = {3, 3, 4, 1};
    for (int i = 0; i < 4; ++i) {
        const double *c = corners[i];
        graph->SetupPlot(i, c[0], c[1], c[2], c[3], 0, 0, 35, logY[i] ? 0.01 : 0, 100, logY[i], true, false);
        FillGaussians(*graph, i, curvesPerPlot, intervals, logY[i], methods[i], i == 3, i == 3 ? 1 : 2);
    }
    graph->plots[0]->SetNote("linear");
    graph->plots[2]->SetNote("histogram");
    graph->SetInfoLine("Four sub-plots: linear, logarithmic, histogram, multicolour", 0);
    graph->ShowGraph(2);
    return graph;
}

// Closes a window that a test left open (a building window refuses).
inline void Dispose(QPointer<TGraph> &graph)
{
    if (!graph) return;
    graph->building = false;
    graph->close();
    QApplication::processEvents();
    delete graph.data();
}

} // namespace sample_plots
