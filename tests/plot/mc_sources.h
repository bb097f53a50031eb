// Stand-in event sources for the Monte-Carlo plots: events drawn from known
// distributions (so the maps can be checked against them), a test clock that
// each event advances, and a Monte-Carlo map window built in the order the
// transmission dialog uses. Tests, benchmarks and pictures share them.
#pragma once

#include "optics/block.h"
#include "optics/calculated_fragment.h"
#include "plot/mc_run.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "transmission/mc_transmission.h"
#include "transmission/mc_two_body.h"

#include <QApplication>
#include <QGraphicsView>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace mc_sources {

// The test clock (seconds); sources advance it by their event time.
inline double Now = 0;
inline double TestClock()
{
    return Now;
}

// Puts the test clock in place for a scope.
struct TestClockScope
{
    TestClockScope()
    {
        Now = 0;
        McClock = TestClock;
    }
    ~TestClockScope() { McClock = McSteadyClock; }
};

// Gives the fragment a result row with the source weight w (rate w, total
// transmission 1, every other column 1).
inline void SetWeight(Ccalc &ion, double w)
{
    delete[] ion.values;
    ion.valueCount = 40;
    ion.values = new double[40];
    std::fill(ion.values, ion.values + 40, 1.0);
    ion.values[Ccalc::RateColumn] = w;
    ion.values[Ccalc::ReactionColumn] = 0;
}

// (x, y) from a two-dimensional Gaussian; a fraction `rejected` of the
// events is lost (code -5). Each event takes `seconds` on the test clock.
// With locations, the event's values are written into the blocks it reaches
// (entry k of location i: 1000 i + k + the event's x), reaching location i
// only when i < reach (every third event reaches one location fewer).
class GaussianSource : public MCtransmission
{
public:
    double meanX, meanY, sigmaX, sigmaY, rejected;
    double seconds = 0;
    std::vector<BLOCK *> locations;
    bool partialReach = false;
    int endAfter = -1; // input rays: the file ends after this many events
    int events = 0;
    std::mt19937_64 random;

    GaussianSource(double mx, double my, double sx, double sy, double rejectedIn, unsigned seed = 1,
                   double weight = 1)
        : MCtransmission(Ccalc(6, 6), 0, 2), meanX(mx), meanY(my), sigmaX(sx), sigmaY(sy),
          rejected(rejectedIn), random(seed)
    {
        SetWeight(*ion, weight);
    }
    int Prepare() override { return 1; }
    int TraceEvent(double &x, double &y) override
    {
        Now += seconds;
        ++events;
        if (endAfter >= 0 && events > endAfter) return -911;
        std::normal_distribution<double> gx(meanX, sigmaX), gy(meanY, sigmaY);
        std::uniform_real_distribution<double> u(0, 1);
        x = gx(random);
        y = gy(random);
        const bool lost = u(random) < rejected;
        const int reach = partialReach && events % 3 == 0 ? int(locations.size()) - 1 : int(locations.size());
        for (int i = 0; i < int(locations.size()); ++i) {
            if (i >= reach) continue;
            for (int k = 0; k < 35; ++k) locations[size_t(i)]->rayValues[k] = 1000.0 * (i + 1) + k + x;
        }
        return lost ? -5 : 1;
    }
};

// A source that costs nothing: the same accepted point every event.
class FixedSource : public MCtransmission
{
public:
    double x0, y0;
    FixedSource(double x, double y) : MCtransmission(Ccalc(6, 6), 0, 2), x0(x), y0(y) { SetWeight(*ion, 1); }
    int Prepare() override { return 1; }
    int TraceEvent(double &x, double &y) override
    {
        x = x0;
        y = y0;
        return 1;
    }
};

// A kind-26 generator: the fragment at (x1, y1) and its partner at (x2, y2).
class FixedTwoBody : public TwoBodyMC
{
public:
    double point[2][2];
    FixedTwoBody(double x1, double y1, double x2, double y2) : point{{x1, y1}, {x2, y2}} {}
    int GenerateParticle(bool partner, double &x, double &y) override
    {
        x = point[partner][0];
        y = point[partner][1];
        return x == -777 ? -1 : 1;
    }
};

// A shown Monte-Carlo window of the kind with one sub-plot over the ranges,
// its sources added and prepared, still in state -1.
inline TGraph *MonteCarloWindow(int kind, std::vector<MCtransmission *> sources, double x0 = -12,
                                double x1 = 12, double y0 = -12, double y1 = 12, QSize size = QSize(900, 700))
{
    auto *graph = new TGraph(nullptr, kind, 1);
    graph->show();
    graph->SetTitleText("Monte Carlo transmission");
    graph->HideProgress();
    graph->CreatePlots(1, false);
    TMyPlot *plot = graph->plots[0];
    plot->Init2DMap(kind);
    // The sources carry their result rows, as the fragments of a calculated
    // group do: no transport refreshes them.
    plot->mcSourceMode = 1;
    plot->AllocateMonteCarlo(int(sources.size()));
    for (MCtransmission *source : sources) plot->AddMonteCarloItem(source);
    plot->InitMonteCarloItems(graph);
    // The frame leaves room on the right for the strip of the legend and the statistics.
    graph->SetupPlot(0, 0, 1000, 900, 0, 0, x0, x1, y0, y1, false, false, false);
    plot->SetAxisTitles("X  [mm]", "Y  [mm]");
    graph->ShowGraph(0);
    graph->resize(size);
    QApplication::processEvents();
    return graph;
}

} // namespace mc_sources
