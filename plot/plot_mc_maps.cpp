// Painting shared by the Monte-Carlo maps: the inner rectangle of the pixel
// grid, the geometric count scale, the pixel fills, the run statistics box,
// the end of an output ray file run, and the energy-deposition map (kind
// 29) with its time slices of events.
#include "plot/marked_text.h"
#include "plot/mc_run.h"
#include "plot/plot_contour.h"
#include "plot/tmyplot.h"

#include "core/distributions/distribution2.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "transmission/isol_catcher.h"
#include "transmission/mc_transmission.h"
#include "widgets/chart_colours.h"
#include "widgets/tmygauge.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

// The horizontal margin is unitY and the vertical one unitX. With areaX 1000, areaWidth 8000 and
// unitY 20, the grid runs from 1020 to 8980. Counting and painting both use this rectangle, so a
// pixel is drawn where its events were counted.
QRectF TMyPlot::McInnerRect() const
{
    return QRectF(areaX + unitY, areaY + unitX, areaWidth - 2.0 * unitY, areaHeight - 2.0 * unitX);
}

// Clears the run counters and, on request, the sums per source. Pixel arrays are not touched here;
// PrepareMapGrid clears those before calling.
void TMyPlot::ResetMcCounters(bool withSources)
{
    restart = false;
    acceptedCount = generatedCount = 0;
    acceptedOverflow = generatedOverflow = 0;
    // The count scale starts from a top of 500, so the first few events do not rescale the
    // colours; AddCount raises it once a pixel exceeds that.
    largestCount = 500;
    countedPixels = 0;
    if (!withSources) return;
    for (distribution *d : {mcSumX.get(), mcSumY.get(), mcAccepted.get(), mcTried.get()}) {
        if (!d) continue;
        // The arrays hold n + 1 entries, with source i at index i + 1, so the extra one must be
        // cleared too.
        std::fill(d->values, d->values + d->n + 1, 0.0);
        d->ResetStatistics();
    }
}

void TMyPlot::EndMcSlice(int &budget, int events, double seconds)
{
    eventRate = AdaptMcBudget(budget, events, seconds);
}

// Moves a large 32-bit counter into its double before it can overflow. One event stays behind, so
// the sum of both is unchanged and the counter never drops to zero: 1000000 becomes 999999 plus 1.
void TMyPlot::FoldMcCounters()
{
    auto fold = [](int32_t &counter, double &overflow) {
        if (counter < McCounterFold) return;
        overflow += counter - 1.0;
        counter = 1;
    };
    fold(generatedCount, generatedOverflow);
    fold(acceptedCount, acceptedOverflow);
}

void TMyPlot::DrawCountScale(QPainter *painter)
{
    const bool countMap = kind == 20 || (kind >= 26 && kind <= 28) || kind == 30;
    // The highest level holds the count for which the scale was last built, so the levels are
    // computed again only when largestCount has changed.
    if (countMap && colourTablesExist && largestCount != static_cast<int>(colourLevels[1][14].value)) {
        int levels[15];
        BuildCountLevels(largestCount, levels);
        for (int i = 0; i < 15; ++i) colourLevels[1][i].value = colourLevels[3][i].value = levels[i];
    }
    DrawColourScale(painter);
}

// Gives the last level whose value lies strictly below m. With levels starting 0, 1, 2, 4, a count
// of 3 gives level 2, and so does 4. The result stays within 0 to 14, which PaintCountPixels needs
// for its arrays.
int TMyPlot::CountLevel(int m) const
{
    if (!colourTablesExist) return 0;
    int level = 0;
    for (int i = 0; i < 15; ++i)
        if (colourLevels[1][i].value < m) level = i;
    return level;
}

// Sorts the filled pixels into one list per level first, so each colour needs a single brush
// change and one drawing call. Pixels with a zero count are not painted and show the background.
void TMyPlot::PaintCountPixels(QPainter *painter, const QRectF &inner, int p)
{
    painter->save();
    painter->setPen(Qt::NoPen);
    const QRgb *table = colourMode ? ColourTableA : ColourTableB;
    // One brush per level: the pixels of a level are filled together.
    std::vector<QRectF> byLevel[15];
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j)
            if (const int m = pixelCounts[size_t(i) * columns + j]; m != 0)
                byLevel[CountLevel(m)].emplace_back(inner.left() + j * p, inner.top() + i * p, p, p);
    for (int level = 0; level < 15; ++level) {
        if (byLevel[level].empty()) continue;
        painter->setBrush(QColor(table[level]));
        painter->drawRects(byLevel[level].data(), int(byLevel[level].size()));
    }
    painter->restore();
}

// Fits the grid to the current plot size and reports what happened to its contents. Only Kept
// leaves the counts standing; Empty means that not even one pixel fits, and the old grid is then
// left unchanged.
TMyPlot::MapGrid TMyPlot::PrepareMapGrid(int p, bool floatCells)
{
    const QRectF inner = McInnerRect();
    // Only whole pixels count: a width of 7960 with p = 50 gives 159 columns and leaves 10 units
    // over.
    const int c = p > 0 ? static_cast<int>(inner.width() / p) : 0;
    const int r = p > 0 ? static_cast<int>(inner.height() / p) : 0;
    if (c < 1 || r < 1) return MapGrid::Empty;
    const size_t cellCount = size_t(c) * size_t(r);
    // Both pixel arrays share columns and rows, so matching dimensions alone do not show that the
    // array needed now has been filled; its size is compared as well.
    const bool sameSize =
        (floatCells ? pixelValues.size() : pixelCounts.size()) == cellCount && columns == c && rows == r;
    if (sameSize && !restart) return MapGrid::Kept;
    if (floatCells)
        pixelValues.assign(cellCount, 0.f);
    else
        pixelCounts.assign(cellCount, 0);
    columns = c;
    rows = r;
    // A restart at the same size also clears the source sums. A new size alone keeps them, since
    // they are in plot coordinates and do not depend on the pixels.
    ResetMcCounters(sameSize);
    return sameSize ? MapGrid::Restarted : MapGrid::New;
}

// Turns an item position into an index, row by row, or -1 outside the grid. With left edge 1020, p
// = 50 and 159 columns, x = 1180 falls in column 3, and in row 2 the index is 2 * 159 + 3 = 321.
long TMyPlot::MapCell(double itemX, double itemY, const QRectF &inner, int p) const
{
    // Written as a negated test so that a NaN position, for which each comparison is false, is
    // turned away too.
    if (!(itemX >= inner.left() && itemY >= inner.top())) return -1;
    const double column = (itemX - inner.left()) / p, row = (itemY - inner.top()) / p;
    // The strip beyond the last whole pixel belongs to no pixel (it would
    // otherwise wrap into the first pixel of the next row).
    if (!(column < columns && row < rows)) return -1;
    return long(row) * columns + long(column);
}

bool TMyPlot::AddCount(double itemX, double itemY, const QRectF &inner, int p)
{
    const long at = MapCell(itemX, itemY, inner, p);
    if (at < 0) return false;
    int16_t &count = pixelCounts[size_t(at)];
    // The count stops at 32000, below the 16-bit limit of 32767, instead of wrapping to a negative
    // number. The event still reports true as having hit the map.
    if (count < 32000) ++count;
    largestCount = std::max<int32_t>(largestCount, count);
    // This counts hits, not different pixels: a second event in the same pixel raises it again, up
    // to McCounterFold.
    if (countedPixels < McCounterFold) ++countedPixels;
    return true;
}

bool TMyPlot::CountPoint(double x, double y, const QRectF &inner, int p)
{
    // With exchanged axes the y value is placed along the horizontal axis and the x value along
    // the vertical one.
    const double ix = exchanged ? XToItem(y, false) : XToItem(x, false);
    const double iy = exchanged ? YToItem(x, false) : YToItem(y, false);
    return AddCount(static_cast<int>(ix), static_cast<int>(iy), inner, p);
}

bool TMyPlot::McBeamLine() const
{
    return !(OptionsRecord && OptionsRecord->ChargeStateMode == 1 && OptionsRecord->charge == 0);
}

// Gives 5, 7 or 8. DrawMcStatistics recognises the rate block by a result above 5, and
// McStatisticsBottom takes the box height from it, so a new text line must be counted here too.
int TMyPlot::McStatisticsLines() const
{
    // The rate block (rate and beam) where the sources carry weights.
    const bool rateBlock = kind >= 28 && kind <= 30 && GeneratedTotal() > 0 && mcTotalWeight > 0 &&
                           mcSampleByWeight == 1;
    return rateBlock ? (McBeamLine() ? 8 : 7) : 5;
}

double TMyPlot::McStatisticsTop() const
{
    return colourStripHeight;
}

// Repeats the layout of DrawMcStatistics without painting, so both must change together. A 50
// point font gives H = 70, g = 10 and S = 80: five lines end at top + 400, and with the catcher
// box at top + 740.
double TMyPlot::McStatisticsBottom() const
{
    const double H = McStatisticsFont().pointSizeF() * 1.4;
    const int g = std::max(2, static_cast<int>(0.15 * H));
    const double S = g + H;
    const int top = static_cast<int>(McStatisticsTop() + g);
    if (kind == 27 && catcher) return static_cast<int>(top + 5 * S + 2 * g) + 4 * S;
    return top + McStatisticsLines() * S;
}

QFont TMyPlot::McStatisticsFont() const
{
    QFont font = baseFont;
    font.setPointSizeF(0.42 * fontPoints);
    return font;
}

// Besides painting, this folds the counters, refreshes the catcher's figures and stores
// LastMCEfficiency, so skipping it leaves those values behind the run.
void TMyPlot::DrawMcStatistics(QPainter *painter)
{
    painter->save();
    const QFont font = McStatisticsFont();
    const double H = font.pointSizeF() * 1.4;
    const int g = std::max(2, static_cast<int>(0.15 * H));
    const double S = g + H;
    painter->setFont(font);
    const int centre = 10530;

    // Folding comes before the totals are read, and each repaint of the box repeats it during a
    // long run.
    FoldMcCounters();
    const double G = GeneratedTotal(), A = AcceptedTotal();
    const bool beamLine = McBeamLine();
    const int lines = McStatisticsLines();
    const bool rateBlock = lines > 5;

    const int top = static_cast<int>(McStatisticsTop() + g);
    const QPen outline(Qt::black, unitX / 5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter->setPen(outline);
    painter->setBrush(QColor(192, 192, 192));
    painter->drawRect(QRectF(10020, top, 11089 - 10020, lines * S));
    painter->setBrush(Qt::NoBrush);

    auto line = [&](int k, const QColor &colour, const QString &text) {
        painter->setPen(colour);
        DrawMarkedText(painter, centre, static_cast<int>(top + 2 + k * S), text, 1, 0, nullptr, nullptr);
    };
    line(0, Qt::red, "SUM");
    line(1, Qt::black, QString::asprintf("%.3e", A));
    line(2, Qt::blue, "CPU speed");
    line(3, Qt::black, QString::asprintf(kind == 28 ? "%.2e pps" : "%.0f pps", eventRate));
    // Accepted over generated: 250 of 1000 gives 25. Before the first generated event the division
    // is left out.
    const double efficiency = G < 1 ? 100 * A : 100 * A / G;
    switch (kind) {
    case 20:
        line(4, Qt::white, QString::asprintf("Beam: %.2e", A * beamPerEvent));
        break;
    case 26:
    case 28:
    case 29:
    case 30:
        line(4, Qt::white, QString::asprintf("Eff:%8.3g%%", efficiency));
        LastMCEfficiency = efficiency;
        break;
    case 27:
        if (catcher) {
            // Must run before the first catcher figure is printed; the second box below reads the
            // same object.
            catcher->UpdateStatistics();
            line(4, Qt::white, QString::asprintf("Eff(+bounds):%8.3g%%", catcher->Efficiency));
        }
        break;
    default:
        break;
    }
    if (rateBlock) {
        line(5, QColor(48, 101, 48), "Rate (pps)");
        // The accepted share times the total weight: 250 of 1000 events with a weight of 4e6 give
        // 1e6.
        line(6, QColor(32, 136, 96),
             QString::asprintf("%.3e", G < 1 ? A * mcTotalWeight : A * mcTotalWeight / G));
        if (beamLine) line(7, QColor(48, 64, 95), QString::asprintf("Beam: %5.1e", G * beamPerEvent));
    }
    if (kind == 27 && catcher) {
        // The fixed five lines hold because the rate block exists only for kinds 28 to 30, never
        // for 27.
        const int top2 = static_cast<int>(top + 5 * S + 2 * g);
        painter->setPen(QPen(QColor(11, 71, 11), unitX / 5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter->setBrush(QColor(152, 152, 176));
        painter->drawRect(QRectF(10020, top2, 11089 - 10020, 4 * S));
        painter->setBrush(Qt::NoBrush);
        static const char *titles[3] = {"Reaction rate", "Fragments (@catcher)", "Projectile(@catcher)"};
        // Place picks one of three titles, so it is clamped to 0 to 2 to stay inside the array.
        const QStringList texts = {titles[std::clamp(catcher->Setup.Place, 0, 2)],
                                   QString::asprintf("%8.3g pps", catcher->EventRate), "Survived (no bounds)",
                                   QString::asprintf("%8.3g %%", catcher->Survival)};
        const QColor colours[4] = {QColor(2, 17, 108), Qt::white, QColor(91, 1, 31), Qt::white};
        for (int k = 0; k < 4; ++k) {
            painter->setPen(colours[k]);
            DrawMarkedText(painter, centre, static_cast<int>(top2 + 2 + k * S), texts[k], 1, 0, nullptr,
                           nullptr);
        }
    }
    painter->restore();
    ContourStatistics();
}

// Ends the run once: rayFile becomes null, so a later call returns at the first test. The painter
// may be null, in which case the statistics are not redrawn.
void TMyPlot::FinishRayFileRun(QPainter *painter)
{
    if (!rayFile || mcSources.empty()) return;
    // Writing is switched off before the file is closed, so the source does not go on with a
    // closed handle.
    mcSources[0]->writeRays = false;
    std::fclose(rayFile);
    rayFile = nullptr;
    if (painter) DrawMcStatistics(painter);
    if (rayGauge) rayGauge->hide();
    rayGauge.reset();
    // Sent last, so a directly connected slot finds the file closed and the gauge gone.
    emit sendCmButtonMonteCarloStop();
}

// ---- the energy-deposition map ----

namespace {
bool Between(double v, double a, double b)
{
    // The two differences have opposite signs when v lies between the limits, whichever is larger;
    // for v = 5 between 7 and 3 the product is -4. A value equal to a limit counts as inside.
    return (v - a) * (v - b) <= 0;
}
} // namespace

void TMyPlot::DepositionScales(double &fx, double &fy)
{
    // Per-cell scale factors: the map holds a density per unit of x and y.
    const int p = 10 * EventPixelsMC;
    // A pixel covering 0.25 units gives a factor of 4. An extent of practically zero gives 1e20
    // instead of a division by zero.
    auto inverseExtent = [](double extent) { return std::abs(extent) < 1e-20 ? 1e20 : 1 / std::abs(extent); };
    fx = inverseExtent(ItemToXUnclamped(p) - ItemToXUnclamped(0));
    fy = inverseExtent(ItemToYUnclamped(p) - ItemToYUnclamped(0));
    const bool alongX = !mcSources.empty() && mcSources[0]->start.mode == 15;
    // The axis along which the curve runs gets the factor 1, so only the pixel's extent across it
    // counts. With quantities present, its scale[1] entries keep the inverse extents, and the
    // result is read back from scale[0].
    if (quantities) {
        quantities->x.scale[0] = quantities->x.scale[1] = fx;
        quantities->y.scale[0] = quantities->y.scale[1] = fy;
        (alongX ? quantities->x.scale[0] : quantities->y.scale[0]) = 1;
        fx = quantities->x.scale[0];
        fy = quantities->y.scale[0];
    } else {
        (alongX ? fx : fy) = 1;
    }
}

// The deposition map's scales and grid: a resized grid (or a restart asked
// for) starts the map again, with its colour range.
TMyPlot::MapGrid TMyPlot::PrepareDepositionGrid(int p, double &fx, double &fy)
{
    DepositionScales(fx, fy);
    const MapGrid grid = PrepareMapGrid(p, true);
    if (grid != MapGrid::Empty && grid != MapGrid::Kept) {
        mapMaximum = 1;
        mapMinimum = 1e-5;
    }
    return grid;
}

// Traces events until the time budget is used up or runState becomes 1, and keeps each pixel as
// the mean deposit per accepted event. The colour range is then taken from the finished map.
void TMyPlot::GenerateDepositionSlice()
{
    eventRate = 0;
    McTimeSlice slice;
    const int p = 10 * EventPixelsMC;
    const QRectF inner = McInnerRect();
    double fx, fy;
    const MapGrid grid = PrepareDepositionGrid(p, fx, fy);
    if (grid == MapGrid::Empty) return;
    const int c = columns, r = rows;
    const bool alongX = !mcSources.empty() && mcSources[0]->start.mode == 15;

    // A deposit of zero or less is dropped, as is one outside the grid; the rest is scaled to a
    // density.
    auto deposit = [&](double itemX, double itemY, double g) {
        const long at = g > 0 ? MapCell(itemX, itemY, inner, p) : -1;
        if (at >= 0) pixelValues[size_t(at)] += float(g * fx * fy);
    };
    auto addCurve = [&](const MCtransmission &source) {
        // The curves change roles with the direction: along x the first holds the deposit and the
        // second the y position, otherwise the first holds the x position and the second the
        // deposit.
        const distribution *curve1 = source.depositionX.get(), *curve2 = source.depositionY.get();
        if (!curve1 || !curve2) return;
        if (alongX) {
            for (int j = 0; j < c; ++j) {
                const double itemX = inner.left() + (j + 0.5) * p;
                const double x = ItemToX(itemX);
                const double f = curve1->ValueAt(x, 2, false), y = curve2->ValueAt(x, 2, false);
                const int Y = static_cast<int>(YToItem(y, false));
                const double ya = ItemToYUnclamped(Y - 1), y0 = ItemToYUnclamped(Y),
                             yb = ItemToYUnclamped(Y + 1);
                // The deposit is shared between two neighbouring item rows by distance. With y0 =
                // 10, ya = 10.4 and y = 10.1, row Y gets 0.3 / 0.4 = 0.75 of f and Y - 1 the rest.
                // These are item units, so the split shows only at a pixel border.
                if (Between(y, y0, ya) && !Between(y, y0, yb) && ya != y0) {
                    const double share = std::abs((ya - y) / (y0 - ya)) * f;
                    deposit(itemX, Y, share);
                    deposit(itemX, Y - 1, f - share);
                } else if (Between(y, y0, yb) && !Between(y, y0, ya) && yb != y0) {
                    const double share = std::abs((yb - y) / (y0 - yb)) * f;
                    deposit(itemX, Y, share);
                    deposit(itemX, Y + 1, f - share);
                } else {
                    // Reached when y sits exactly on row Y or no neighbour encloses it; the whole
                    // deposit then goes to one row, so f is kept in full.
                    deposit(itemX, Y, f);
                }
            }
        } else {
            for (int i = 0; i < r; ++i) {
                const double itemY = inner.top() + (i + 0.5) * p;
                const double y = ItemToY(itemY);
                const double x = curve1->ValueAt(y, 2, false), f = curve2->ValueAt(y, 2, false);
                deposit(XToItem(x, false), YToItem(y, false), f);
            }
        }
    };

    while (runState != 1) {
        // Counted before a source is chosen, so events without a source or with a failed trace
        // still lower the efficiency.
        ++generatedCount;
        ++slice.events;
        const int k = ChooseMonteCarloSource();
        if (k >= 0) {
            MCtransmission &source = *mcSources[size_t(k)];
            double x = -777, y = -777;
            const int code = source.TraceEvent(x, y);
            if (code >= 0 && x != -777 && y != -777) {
                AddSourceEvent(k, x, y);
                // N must be read before acceptedCount rises. The mean times N is the sum again;
                // after adding the curve it is divided by N + 1. A pixel at 0.6 after two events
                // that receives 0.3 becomes (1.2 + 0.3) / 3 = 0.5, and one that receives nothing
                // drops to 0.4.
                const double N = AcceptedTotal();
                for (float &v : pixelValues)
                    if (v > 0) v = float(v * N);
                addCurve(source);
                ++acceptedCount;
                for (float &v : pixelValues)
                    if (v > 0) v = float(v / (N + 1));
            }
        }
        // Tested after the event, so a slice that starts handles at least one.
        if (slice.Over(McBudgetDeposition)) break;
    }
    EndMcSlice(McBudgetDeposition, slice.events, slice.Elapsed());
    // The colour levels follow the values of the map.
    double m = 0, l = 1e300;
    for (const float v : pixelValues)
        if (v > 0) {
            m = std::max(m, double(v));
            l = std::min(l, double(v));
        }
    // With no filled pixel l becomes 1, which gives a narrow range from 0.9999 to about 1.0001
    // instead of one built on 1e300.
    if (m <= 0) l = 1;
    double low = 0.9999 * l, partner = 1.0002 * low;
    if (low < 1e-10) {
        low = 1e-10;
        partner = 1.0002e-10;
    }
    mapMinimum = scaleStart = linearStart = low;
    // The maximum is kept at least 1.0002 times the minimum, so the logarithm and both steps below
    // stay above zero even when all filled pixels are equal.
    mapMaximum = std::max(0.9999 * m, partner);
    // One sixteenth of the range per step: from 1e-4 to 1 there are four decades, so a step is
    // 0.25 decades.
    scaleStep = std::log10(mapMaximum / mapMinimum) * 0.0625;
    linearStep = (mapMaximum - mapMinimum) * 0.0625;
    BuildZScale();
}

void TMyPlot::PaintDepositionMap(QPainter *painter)
{
    const int p = 10 * EventPixelsMC;
    const QRectF inner = McInnerRect();
    double fx, fy;
    // The plot may have been resized since the last slice, so the grid is checked again; a new
    // size starts with an empty map.
    const MapGrid grid = PrepareDepositionGrid(p, fx, fy);
    if (grid == MapGrid::Empty) return;
    if (colourTablesExist) {
        DrawColourScale(painter);
        painter->save();
        painter->setPen(Qt::NoPen);
        const ColourLevel *levels = colourLevels[colourMode ? 0 : 2].get();
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < columns; ++j) {
                const float v = pixelValues[size_t(i) * columns + j];
                // Unlike CountLevel, the search starts at -1, so a cell not above the first level
                // stays unpainted.
                int level = -1;
                for (int k = 0; k < ColourLevelCount; ++k)
                    if (levels[k].value < v) level = k;
                if (level < 0) continue;
                painter->setBrush(levels[level].colour);
                painter->drawRect(QRectF(inner.left() + j * p, inner.top() + i * p, p, p));
            }
        painter->restore();
    }
    // Labels follow the pixels, which would otherwise cover them. They and the statistics are
    // drawn even when the colour tables do not exist.
    DrawCellLabels(painter);
    DrawMcStatistics(painter);
}
