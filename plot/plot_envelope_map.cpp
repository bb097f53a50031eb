// The envelope map of the Monte-Carlo runs (kind 30): the trajectory of every
// traced event along the separator, sampled at the map's columns (or rows),
// counted into 16-bit pixels by the run's time slices; the paint draws them.
#include "plot/mc_run.h"
#include "plot/tmyplot.h"

#include "core/distributions/distribution.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/chain_queries.h"
#include "transmission/mc_transmission.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

void TMyPlot::SetEnvelopeGrid(double x0, double x1, int n)
{
    if (x0 <= 0) x0 = 1e-5;
    trajectory = std::make_unique<distribution>(x0, x1, std::max(n, 1), "Env", "m");
}

bool TMyPlot::TraceEnvelope(MCtransmission *source)
{
    if (!trajectory || !source) return false;
    double x = 0, y = 0;
    const int code = source->TraceEvent(x, y);
    const bool showAll = OptionsRecord && OptionsRecord->Envelope_show != 0;
    const bool apertures = OptionsRecord && OptionsRecord->Use_bore != 0;
    const bool laboratory = !OptionsRecord || OptionsRecord->XY_orientation == 0;
    if ((code < 0 && !showAll) || !source->lastBlockReached) return false;

    distribution &t = *trajectory;
    const double d = DistanceBetweenBlocks(StripperBlock, source->lastBlockReached);
    double x0 = t.first;
    if (x0 >= d && showAll) x0 = d;
    const int n = t.n;
    const int m = t.step > 0 ? std::clamp(static_cast<int>((d - x0) / t.step), 0, n) : 0;

    const int quantity = source->start.mode == 12 ? source->stop.mode : source->start.mode;
    const bool needX = quantity == 0 || quantity == 5 || apertures;
    const bool needY = quantity == 2 || quantity == 5 || apertures;
    const bool needXp = quantity == 1 || quantity == 6;
    const bool needYp = quantity == 3 || quantity == 6;
    for (int i = 0; i < m; ++i) {
        const double s = x0 + i * t.step;
        double offset = 0;
        BLOCK *block = BlockAtPosition(s, offset);
        if (!block) {
            t.values[i] = -777;
            continue;
        }
        const double angle = laboratory ? block->frameRotation : 0.0;
        const bool all = angle != 0;
        double X = needX || all ? block->TrajectoryPosition(offset, 0) : -777;
        double Y = needY || all ? block->TrajectoryPosition(offset, 1) : -777;
        double Xp = needXp || all ? block->TrajectoryAngle(offset, 0) : -777;
        double Yp = needYp || all ? block->TrajectoryAngle(offset, 1) : -777;
        if (all && X != -777 && Y != -777 && Xp != -777 && Yp != -777) {
            // Back into the laboratory frame: positions and angles turned by
            // the frame rotation of the block.
            const double c = std::cos(angle * M_PI / 180), r = std::sin(angle * M_PI / 180);
            const double x1 = c * X - r * Y, y1 = r * X + c * Y;
            const double xp1 = c * Xp - r * Yp, yp1 = r * Xp + c * Yp;
            X = x1;
            Y = y1;
            Xp = xp1;
            Yp = yp1;
        }
        if (apertures) {
            if (X == -777 || Y == -777) {
                t.values[i] = -777;
                continue;
            }
            if (!block->InsideBore(X, Y) && !showAll && code >= 0) return false;
        }
        double v;
        switch (quantity) {
        case 0:
            v = X;
            break;
        case 1:
            v = Xp;
            break;
        case 2:
            v = Y;
            break;
        case 3:
            v = Yp;
            break;
        case 5:
            v = X == -777 || Y == -777 ? -777 : std::sqrt(X * X + Y * Y);
            break;
        case 6:
            v = Xp == -777 || Yp == -777 ? -777 : std::sqrt(Xp * Xp + Yp * Yp);
            break;
        default: {
            // Quantities recorded per block: the value of the block before,
            // not earlier than the stripper.
            const BLOCK *before = block == StripperBlock || !block->prev ? block : block->prev;
            v = quantity >= 0 && quantity < BLOCK::McSnapshotSize ? before->McSnapshot[quantity] : -777;
            break;
        }
        }
        t.values[i] = v;
    }
    if (m < n) t.values[m] = -777;
    t.ResetStatistics();
    return true;
}

// One time slice of envelope events, made by the run's loop
// (TGraph::RunMonteCarloLoop) before it asks for the paint. They are not made
// inside the paint: a paint also comes from an expose, a resize, a print or a
// save to a picture, and each of those would add events, so that the run's
// counts, efficiency and rate would depend on how often the window is drawn.
void TMyPlot::GenerateEnvelopeSlice()
{
    eventRate = 0;
    McTimeSlice slice;
    const int p = 10 * EventPixelsMC;
    const QRectF inner = McInnerRect();
    const int c = p > 0 ? static_cast<int>(inner.width() / p) : 0;
    const int r = p > 0 ? static_cast<int>(inner.height() / p) : 0;
    const bool alongX = !mcSources.empty() && mcSources[0]->start.mode == 12;
    if (alongX)
        SetEnvelopeGrid(ItemToX(inner.left() + 0.5 * p), ItemToX(inner.left() + (c - 0.5) * p), c - 1);
    else
        SetEnvelopeGrid(ItemToY(inner.top() + 0.5 * p), ItemToY(inner.top() + (r - 0.5) * p), r - 1);
    if (PrepareMapGrid(p, false) == MapGrid::Empty) return;

    while (runState != 1) {
        ++generatedCount;
        ++slice.events;
        const int k = ChooseMonteCarloSource();
        if (TraceEnvelope(k >= 0 ? mcSources[size_t(k)].get() : nullptr)) {
            const int steps = std::min(alongX ? c : r, trajectory->n);
            for (int j = 0; j < steps; ++j) {
                const double v = trajectory->values[j];
                if (v == -777) break;
                if (alongX)
                    AddCount(static_cast<int>(inner.left() + (j + 0.5) * p),
                             static_cast<int>(YToItem(v, false)), inner, p);
                else
                    AddCount(static_cast<int>(XToItem(v, false)),
                             static_cast<int>(inner.top() + (j + 0.5) * p), inner, p);
            }
            ++acceptedCount;
        }
        if (slice.Over(McBudgetEnvelope)) {
            EndMcSlice(McBudgetEnvelope, slice.events, slice.Elapsed());
            return;
        }
    }
}

// The paint only draws what the run's loop made (see GenerateEnvelopeSlice:
// a paint that made events would change the run's statistics with every
// expose, resize, print or save). It draws the map once: the count scale,
// every non-zero pixel, then the statistics box; the count levels follow the
// largest count when the scale is drawn, so the scale the pixels are filled
// by is never behind them.
void TMyPlot::DrawEnvelopeMap(QPainter *painter)
{
    const int p = 10 * EventPixelsMC;
    // A resized grid (or a restart asked for) starts the map again.
    if (PrepareMapGrid(p, false) == MapGrid::Empty) return;
    if (colourTablesExist) DrawCountScale(painter);
    PaintCountPixels(painter, McInnerRect(), p);
    DrawMcStatistics(painter);
}
