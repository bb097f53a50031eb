// Painting of a sub-plot: the dispatch by plot kind, the one-dimensional
// curves with their drawing methods, symbols, error bars and legend, and the
// sigma rings of the spots of identification and peak plots.
#include "plot/marked_text.h"
#include "plot/plot_strokes.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"

#include "core/distributions/distribution2.h"
#include "files/global_state.h"

#include "widgets/chart_colours.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Curve i takes colour i % 10 and, in colour mode, style i % 5. The pairs therefore repeat after
// ten curves: curves 3 and 13 look the same.
const QColor CurveColours[10] = {
    QColor(255, 0, 0),   QColor(0, 0, 255),   QColor(0, 0, 0),     QColor(32, 136, 32), QColor(160, 160, 164),
    QColor(255, 167, 0), QColor(255, 0, 255), QColor(193, 7, 119), QColor(32, 168, 0),  QColor(0, 0, 128)};
const Qt::PenStyle CurveStyles[5] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                     Qt::DashDotDotLine};

// Compares all n + 1 abscissae with the positions computed from the step, within a billionth of a
// step. A single point or missing abscissae count as not uniform, which leads the caller to the
// general lookup.
bool OnUniformGrid(const distribution2 &d)
{
    if (d.n < 1 || !d.x) return false;
    const double tolerance = 1e-9 * std::abs(d.step);
    for (int i = 0; i <= d.n; ++i)
        if (std::abs(d.x[i] - d.Abscissa(i)) > tolerance) return false;
    return true;
}

// Strokes the segments (without a layer: only keeps them) and keeps them in
// `plotted` (the boxed legend is placed off them).
void FlushSegments(SegmentLayer *layer, std::vector<QLineF> &segments, std::vector<QLineF> &plotted)
{
    if (layer) layer->Stroke(segments.data(), static_cast<int>(segments.size()));
    plotted.insert(plotted.end(), segments.begin(), segments.end());
    segments.clear();
}

// How many of the segments meet the box.
int Covered(const QRectF &box, const std::vector<QLineF> &segments)
{
    const QLineF edges[4] = {QLineF(box.topLeft(), box.topRight()), QLineF(box.topRight(), box.bottomRight()),
                             QLineF(box.bottomRight(), box.bottomLeft()), QLineF(box.bottomLeft(), box.topLeft())};
    int covered = 0;
    for (const QLineF &s : segments) {
        // Segments whose bounding box misses the box are dropped first, which spares most distant
        // pieces the intersection tests.
        if (std::max(s.x1(), s.x2()) < box.left() || std::min(s.x1(), s.x2()) > box.right() ||
            std::max(s.y1(), s.y2()) < box.top() || std::min(s.y1(), s.y2()) > box.bottom())
            continue;
        bool meets = box.contains(s.p1()) || box.contains(s.p2());
        // A long segment can cross the box with both ends outside, so the four edges are tested
        // too. Symbols are stored as segments of zero length and are found by their end points.
        for (int e = 0; e < 4 && !meets; ++e) meets = s.intersects(edges[e], nullptr) == QLineF::BoundedIntersection;
        if (meets) ++covered;
    }
    return covered;
}

QPen CurvePen(const QColor &colour, double width, Qt::PenStyle style)
{
    return QPen(colour, width, style, Qt::SquareCap, Qt::BevelJoin);
}

} // namespace

QColor CurveColour(int index)
{
    // The second modulo brings negative indices into the table: -3 gives 7, and 13 gives 3.
    return CurveColours[((index % 10) + 10) % 10];
}

// A full repaint draws the read-out, the frame, the content of the kind and last the contour, each
// over what came before. A light repaint draws only the overlays.
void TMyPlot::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setRenderHint(QPainter::Antialiasing);
    if (owner && !owner->isActiveWindow()) fullRepaint = true;
    // The read-out lies under everything else.
    if (!(PlotOptions && PlotOptions->IdentLabels != 0) && (kind == 20 || kind == 25 || kind == 35))
        DrawPickedPoint(painter);
    if (!fullRepaint) {
        // Only the overlays: the contour, unless a picked point's read-out
        // is being followed (Monte-Carlo maps keep theirs).
        if (pickedX == -777 || (kind >= 26 && kind <= 30)) DrawContour(painter);
        // A light repaint holds for one pass only; unless it is asked for again, the next one
        // draws everything.
        fullRepaint = true;
        return;
    }
    // A boxed legend that finds no free place among the curves stands beside
    // the frame, which then is drawn narrower: decided before the frame is.
    if (legendMode == 1 && legendRoom == 0 && !busy && DrawsCurves()) {
        // The trial pass paints no curves but may set legendRoom and take that width from the plot
        // area. It runs only while legendRoom is zero, since otherwise each paint would narrow the
        // area again. The painter is saved because the pass changes its font and pen.
        painter->save();
        DrawCurves(painter, true);
        painter->restore();
    }
    DrawFrame(painter);
    // While the sub-plot is busy its data may be changing, so nothing beyond the frame is read.
    if (busy) return;
    switch (kind) {
    case 20:
    case 26:
    case 27:
    case 28:
        // Without a run the calculated spots are shown. A stopped run has state 1 and so keeps its
        // events on the picture.
        if (runState == -1)
            DrawSpotEllipses(painter);
        else
            PaintEventScatter(painter);
        break;
    case 6:
        DrawSpotEllipses(painter);
        break;
    case 25:
    case 35:
        DrawChartCells(painter);
        break;
    case 29:
        if (runState != -1) PaintDepositionMap(painter);
        break;
    case 30:
        if (runState != -1) DrawEnvelopeMap(painter);
        break;
    case 4:
        break;
    default:
        DrawCurves(painter);
        break;
    }
    DrawContour(painter);
    fullRepaint = true;
}

// The kinds listed here are those with a case of their own in the switch of paint. A new kind with
// its own painter belongs in both places, or the legend's trial pass would treat it as curves.
bool TMyPlot::DrawsCurves() const
{
    switch (kind) {
    case 4:
    case 6:
    case 20:
    case 25:
    case 26:
    case 27:
    case 28:
    case 29:
    case 30:
    case 35:
        return false;
    default:
        return true;
    }
}

// Points on the border count as outside, so no symbol is centred on a frame line.
bool TMyPlot::StrictlyInside(double x, double y) const
{
    return x > areaX && x < areaX + areaWidth && y > areaY && y < areaY + areaHeight;
}

// The margin is 0.4 of the text height. For a height of 20 and scales of 2 in x and 1 in y, it is
// 8 high and 4 wide, which is equally long on the screen. Without valid scales both are equal in
// item units.
QPointF TMyPlot::TextMargin(const QPainter &painter) const
{
    const double y = 0.4 * QFontMetricsF(painter.font(), painter.device()).height();
    // Item units are not square on the screen: the x margin is as long there.
    const double x = itemScaleX > 0 && itemScaleY > 0 ? y * itemScaleY / itemScaleX : y;
    return QPointF(x, y);
}

// With placeOnly the same geometry is worked out and collected in plotted, but nothing is painted,
// and the method returns once the legend's place is decided. Both passes must collect the same
// pieces, or the place would be judged by curves other than those drawn.
void TMyPlot::DrawCurves(QPainter *painter, bool placeOnly)
{
    // The legend's text as large as the tick labels (0.6 of the base font
    // left it about 7 pixels high, hard to read).
    QFont font = baseFont;
    font.setPointSize(std::max(1, static_cast<int>(tickLabelScale * fontPoints)));
    painter->setFont(font);
    const QFontMetricsF metrics(font, painter->device());
    // The mean width of a letter, measured over ten to reduce the rounding: 87.4 gives 88 / 10 =
    // 8. It is kept at 1 or more for very small fonts.
    const int c = std::max(1, static_cast<int>(metrics.horizontalAdvance("XXXXXXXXXX") + 1) / 10);
    const double h = (metrics.height() + 1) * 1.1;
    const int L = (unitX / 4 + 1) * lineThickness;
    const double B = areaY + areaHeight, R = areaX + areaWidth;
    const QRectF area(areaX, areaY, areaWidth, areaHeight);

    auto penOf = [&](int i, const PlotCurve &curve) {
        // Highlighting comes before the colour mode, so a highlighted curve is red and twice as
        // thick in both modes.
        if (curve.highlighted) return CurvePen(Qt::red, 2 * L, Qt::SolidLine);
        if (colourMode) return CurvePen(CurveColour(i), 1.2 * L, CurveStyles[i % 5]);
        return CurvePen(QColor(0, 0, 113), L, Qt::SolidLine);
    };
    auto logFails = [&](double x, double value) {
        return (axes.yLog && value < 1e-90) || (axes.xLog && x < 1e-90);
    };
    // An axis may run from high to low, so its ends are sorted first. On a logarithmic axis they
    // are exponents: 0 and 3 become the limits 1 and 1000.
    const double xEdgeLow = std::min(axes.xLow, axes.xHigh), xEdgeHigh = std::max(axes.xLow, axes.xHigh);
    const double xMin = axes.xLog ? std::pow(10.0, xEdgeLow) : xEdgeLow;
    const double xMax = axes.xLog ? std::pow(10.0, xEdgeHigh) : xEdgeHigh;
    const double yBottom = axes.yLog ? std::pow(10.0, axes.yLow) : axes.yLow;

    // Curve lines gather in a layer laid on the picture before anything else is painted.
    SegmentLayer layer(painter, area);
    // Without a layer, FlushSegments only records the pieces, which is what the trial pass needs.
    SegmentLayer *stroke = placeOnly ? nullptr : &layer;
    std::vector<int> drawn;
    std::vector<QLineF> plotted; // every piece of curve drawn, symbols and error bars as points
    for (int i = 0; i < static_cast<int>(curves.size()); ++i) {
        const PlotCurve &entry = curves[i];
        const double s = entry.weight;
        if (s == -777 || s == 0 || !entry.visible || !entry.curve) continue;
        const distribution2 &d = *entry.curve;
        // The original indices are kept, so the legend gives each name its curve's own pen even
        // when curves before it are hidden.
        drawn.push_back(i);
        const QPen pen = penOf(i, entry);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        const int n = d.n;
        std::vector<QLineF> segments; // drawn together, each with its own caps

        if (drawMethod >= 1 && drawMethod <= 3) {
            // Methods 1 to 3 sample an interpolated curve over the range common to the data and
            // the axis. There are at least 128 steps: 20 intervals give 128, 100 give 200.
            const double a = std::max(d.MinX(), xMin), b = std::min(d.MaxX(), xMax);
            double step = (b - a) / std::max(2 * n, 128);
            // A range of one point has step zero, which would never advance the loop; any positive
            // step then gives one sample. If the data lie outside the axis, the step is negative
            // and the loop does not start.
            if (step == 0) step = 0.1;
            const bool inLog = axes.yLog && drawMethod != 3;
            bool havePrevious = false;
            QPointF previous;
            // Distributions on their uniform grid are read through a plain copy,
            // whose lookups need no search of the abscissae.
            std::unique_ptr<distribution> grid;
            if (kind != 2 && OnUniformGrid(d)) grid = std::make_unique<distribution>(d);
            // The small allowance keeps the last sample at b, which the rounding of the repeated
            // additions could otherwise push just past the limit.
            for (double x = a; x <= b + step * 1e-9 && step > 0; x += step) {
                const double value = grid ? grid->ValueAt(x, drawMethod + 1, inLog)
                                          : d.ValueAt(x, drawMethod + 1, inLog, false);
                if (logFails(x, value)) {
                    // A value that has no place on a logarithmic axis breaks the line, instead of
                    // joining the points on both sides of the gap.
                    havePrevious = false;
                    continue;
                }
                const QPointF point(XToItem(x, true), YToItem(s * value, true));
                // The end of a segment decides: one entering the area is kept with its start
                // outside, one leaving it is dropped. The previous point is therefore remembered
                // even when it lies outside.
                if (havePrevious && StrictlyInside(point.x(), point.y()))
                    segments.emplace_back(previous, point);
                previous = point;
                havePrevious = true;
            }
            FlushSegments(stroke, segments, plotted);
        }

        const bool yErrors = drawErrors && entry.yErrors, xErrors = drawErrors && entry.xErrors;
        if (drawMethod == 0 || drawSymbols || yErrors || xErrors) {
            // Symbols and error bars are painted directly, so the lines gathered so far are laid
            // down first and stay below them.
            if (drawSymbols || yErrors || xErrors) layer.Flush();
            bool previousInside = false;
            QPointF previous;
            const double f = yErrors ? 2 : 1;
            for (int j = 0; j <= n; ++j) {
                const double xj = d.x[j], yj = d.values[j];
                // -777 marks a missing value. It breaks the line, and the next valid point starts
                // a new piece.
                if (yj == -777 || logFails(xj, s * yj)) {
                    previousInside = false;
                    continue;
                }
                const QPointF point(XToItem(xj, true), YToItem(s * yj, true));
                const bool inside = StrictlyInside(point.x(), point.y());
                // Here the start of a segment decides, unlike in the sampled methods: a line
                // leaving the area is kept and one entering it is not.
                if (drawMethod == 0 && previousInside) {
                    // Symbols and error bars keep their place above the segment that ends at them.
                    if (drawSymbols || xErrors || yErrors) {
                        if (!placeOnly) painter->drawLine(previous, point);
                        plotted.emplace_back(previous, point);
                    } else
                        segments.emplace_back(previous, point);
                }
                // A symbol or error bar is recorded as a point, so that the legend avoids it like
                // a piece of line.
                if (inside && (drawSymbols || xErrors || yErrors)) plotted.emplace_back(point, point);
                if (placeOnly) {
                    // The trial pass skips the painting below, so it has to carry the previous
                    // point forward itself.
                    previous = point;
                    previousInside = inside;
                    continue;
                }
                if (inside && drawSymbols) {
                    // Curves with y errors get white symbols of twice the size. With f = 2 and a
                    // unitY of 3 the symbol is 12 wide.
                    painter->setBrush(yErrors ? QColor(Qt::white) : CurveColour(i));
                    painter->drawRect(
                        QRectF(point.x() - f * unitY, point.y() - f * unitX, 2 * f * unitY, 2 * f * unitX));
                    painter->setBrush(Qt::NoBrush);
                }
                // The list of errors may be shorter than the curve; points beyond its end get no
                // bar.
                if (inside && xErrors && j <= entry.xErrors->n) {
                    const double e = entry.xErrors->values[j];
                    if (e > 0) {
                        const double x1 = XToItem(xj - e, true), x2 = XToItem(xj + e, true);
                        painter->drawLine(QPointF(x1, point.y()), QPointF(x2, point.y()));
                        painter->drawLine(QPointF(x1, point.y() - 3), QPointF(x1, point.y() + 3));
                        painter->drawLine(QPointF(x2, point.y() - 3), QPointF(x2, point.y() + 3));
                    }
                }
                if (inside && yErrors && j <= entry.yErrors->n) {
                    const double e = entry.yErrors->values[j];
                    if (e > 0) {
                        // The error is added after the weight, so it counts in drawn units: a
                        // weight of 10, a value of 3 and an error of 2 give a bar from 28 to 32.
                        const double y1 = YToItem(s * yj + e, true), y2 = YToItem(s * yj - e, true);
                        painter->drawLine(QPointF(point.x(), y1), QPointF(point.x(), y2));
                        painter->drawLine(QPointF(point.x() - 3, y1), QPointF(point.x() + 3, y1));
                        painter->drawLine(QPointF(point.x() - 3, y2), QPointF(point.x() + 3, y2));
                    }
                }
                previous = point;
                previousInside = inside;
            }
            FlushSegments(stroke, segments, plotted);
        }

        if ((drawMethod == 4 || drawMethod == 5) && n >= 0) {
            const bool alongY = drawMethod == 5;
            // Along x: positions x_j, heights s y_j; along y the roles swap.
            auto pos = [&](int j) { return alongY ? d.values[j] : d.x[j]; };
            // A bin reaches halfway to its neighbours, and the end bins repeat their one known
            // half on the outer side. Positions 0, 1 and 3 give bins from -0.5 to 0.5, 0.5 to 2
            // and 2 to 4. A single point has no width.
            auto half = [&](int j, bool left) {
                if (n == 0) return 0.0;
                if (j == 0) return (pos(1) - pos(0)) / 2;
                if (j == n) return (pos(n) - pos(n - 1)) / 2;
                return left ? (pos(j) - pos(j - 1)) / 2 : (pos(j + 1) - pos(j)) / 2;
            };
            double previousLevel = 0;
            for (int j = 0; j <= n; ++j) {
                const double l = half(j, true), r = half(j, false);
                if (!alongY) {
                    // A missing value is drawn at the bottom of the axis. Dividing by the weight
                    // cancels the multiplication below, and the weight is not zero because such
                    // curves were skipped.
                    const double yj = d.values[j] == -777 ? yBottom / s : d.values[j];
                    // The clamped level cuts the vertical steps at the frame. The flat top uses
                    // the unclamped one, so a bin beyond the axis leaves no line along the frame.
                    const double level = std::clamp(YToItem(s * yj, false), areaY, B);
                    const double from = j == 0 ? level : previousLevel;
                    const double xl = XToItem(d.x[j] - l, false), xr = XToItem(d.x[j] + r, false);
                    if (xl >= areaX && xl <= R) segments.emplace_back(QPointF(xl, from), QPointF(xl, level));
                    const double yRaw = YToItem(s * yj, false);
                    if (yRaw >= areaY && yRaw <= B)
                        segments.emplace_back(QPointF(std::clamp(xl, areaX, R), level),
                                              QPointF(std::clamp(xr, areaX, R), level));
                    previousLevel = level;
                } else {
                    double xj = d.x[j];
                    if (xj == -777) {
                        // A missing value goes one item unit right of the left border. On a
                        // logarithmic axis ItemToX gives the exponent, hence the power of ten.
                        const double left = ItemToX(areaX + 1);
                        xj = axes.xLog ? std::pow(10.0, left) : left;
                    }
                    const double column = std::clamp(XToItem(xj, false), areaX, R);
                    const double from = j == 0 ? column : previousLevel;
                    // The half widths are in the units of the values, so the weight is applied to
                    // the finished bin edge.
                    const double yl = YToItem(s * (d.values[j] - l), false);
                    const double yr = YToItem(s * (d.values[j] + r), false);
                    if (yl >= areaY && yl <= B) segments.emplace_back(QPointF(from, yl), QPointF(column, yl));
                    const double xRaw = XToItem(xj, false);
                    if (xRaw >= areaX && xRaw <= R)
                        segments.emplace_back(QPointF(column, std::clamp(yl, areaY, B)),
                                              QPointF(column, std::clamp(yr, areaY, B)));
                    previousLevel = column;
                }
            }
            FlushSegments(stroke, segments, plotted);
        }
    }

    // The remaining lines are painted now, so that the legend's white box covers them.
    layer.Flush();

    // Legend.
    legendBox = QRectF();
    if (legendMode == 1 && !drawn.empty()) {
        // The box is measured with the font its names are painted in. It
        // lies inside the frame, a margin off its lines and off the note,
        // where it covers the fewest pieces of the curves (the upper right
        // corner first, then the other corners, then places between them);
        // where every such place would cover some, the plot area gives up
        // the box's width and the box stands beside the frame, at its top.
        // Where not every name finds room below, the last row says how many
        // are left out; names wider than the room are cut at the box.
        const QPointF margin = TextMargin(*painter);
        const double line = metrics.height();
        const double pen = std::max(10, L / 5);
        QRect ink;
        for (int i : drawn) ink |= MarkedTextBounds(painter, curves[i].legend);
        // A row is at least one text line high, even if all names consist of low letters.
        const double inkTop = std::min(0, ink.top()), inkBottom = std::max<double>(ink.bottom() + 1, line);
        const double rowHeight = (inkBottom - inkTop) * 1.1, padding = 0.2 * line;
        const double textLeft = 4.0 * c; // the sample line, then the name
        const double inset = (pen + unitY) / 2, insetY = (pen + unitX) / 2;
        const bool beside = legendRoom > 0;
        // Inside: at most the frame's width; beside: what the area gave up.
        const double widest = beside ? legendRoom - margin.x() - inset
                                     : areaWidth - 2 * (margin.x() + inset);
        const double width = std::min(textLeft + ink.right() + 1 + c, widest);
        const double highest = areaHeight - 2 * (margin.y() + insetY);
        // With 100 units of height, a padding of 4 and rows of 15, six rows fit: 92 / 15 is cut to
        // 6.
        const int rows = std::min(static_cast<int>(drawn.size()),
                                  static_cast<int>((highest - 2 * padding) / rowHeight));
        const double height = rows * rowHeight + 2 * padding;
        // This is the place beside the frame. It is replaced below when the box goes inside.
        double left = R + margin.x() + inset, top = areaY + margin.y() + insetY;
        if (!beside && rows > 0 && width > textLeft) {
            // Places from the upper right corner: the four corners, then a
            // grid of eight by eight.
            const double x0 = areaX + margin.x() + inset, x1 = R - margin.x() - inset - width;
            const double y0 = areaY + margin.y() + insetY, y1 = B - margin.y() - insetY - height;
            left = x1;
            std::vector<QPointF> places = {{x1, y0}, {x0, y0}, {x1, y1}, {x0, y1}};
            // The grid runs from right to left and from the top down. Together with the strict
            // comparison below, this lets the earlier place win among equals.
            for (int j = 0; j <= 8; ++j)
                for (int i = 8; i >= 0; --i) places.emplace_back(x0 + (x1 - x0) * i / 8, y0 + (y1 - y0) * j / 8);
            int fewest = -1;
            const QPointF off(margin.x() + pen, margin.y() + pen);
            for (const QPointF &at : places) {
                const QRectF box(at, QSizeF(width, height));
                // The box is widened by the margin for this test, so it keeps its distance from
                // the note and does not just avoid overlapping it.
                if (!noteBox.isEmpty() &&
                    box.adjusted(-off.x(), -off.y(), off.x(), off.y()).intersects(noteBox))
                    continue;
                const int covered = Covered(box.adjusted(-pen, -pen, pen, pen), plotted);
                if (fewest < 0 || covered < fewest) {
                    fewest = covered;
                    left = at.x();
                    top = at.y();
                }
                if (fewest == 0) break;
            }
            const double room = width + 2 * margin.x() + 2 * inset;
            // The area gives up the room only when no inside place is free of curves and the box
            // takes less than half the width. A wider box stays at the inside place that covers
            // least. If the note blocks every place, fewest is still -1 and the room is given up
            // whatever its width.
            if (placeOnly && (fewest < 0 || (fewest != 0 && room < areaWidth / 2))) {
                // Beside the frame: the frame is drawn narrower.
                legendRoom = room;
                areaWidth -= legendRoom;
            }
        }
        // The new width and legendRoom take effect in the following full pass, after the frame has
        // been drawn to fit.
        if (placeOnly) return;
        // Beside the frame it keeps below a note that reaches out of it.
        if (beside && !noteBox.isEmpty() && noteBox.right() + margin.x() > left)
            top = std::max(top, noteBox.bottom() + margin.y() + pen);
        if (rows > 0 && width > textLeft) {
            // A box moved down by the note may not fit any more, so its height is cut at the
            // bottom margin and the clip cuts its rows.
            const QRectF box(left, top, width, std::min(height, B - margin.y() - insetY - top));
            legendBox = box;
            painter->setPen(CurvePen(Qt::blue, pen, Qt::SolidLine));
            painter->setBrush(Qt::white);
            painter->drawRect(box);
            painter->setBrush(Qt::NoBrush);
            painter->save();
            painter->setClipRect(box, Qt::IntersectClip);
            // The sample line runs at the middle of a small x, level with the letters of the name.
            const double middle = MarkedTextBounds(painter, "x").center().y();
            // When names are left out, the last row is given to the count: ten curves in six rows
            // show five names and "+ 5 more".
            const int named = rows < static_cast<int>(drawn.size()) ? rows - 1 : rows;
            const int unnamed = static_cast<int>(drawn.size()) - named;
            for (int k = 0; k < named; ++k) {
                const PlotCurve &entry = curves[drawn[k]];
                // Half of the row's spare tenth goes above the text. Subtracting inkTop, which is
                // zero or negative, moves the text down so that ink above its origin stays in the
                // row.
                const double t = top + padding + k * rowHeight + 0.05 * (inkBottom - inkTop) - inkTop;
                painter->setPen(penOf(drawn[k], entry));
                painter->drawLine(QPointF(left + c / 2.0, t + middle), QPointF(left + 3.5 * c, t + middle));
                // The name in its curve's colour, darkened where that is too light on white.
                QPen text = painter->pen();
                text.setColor(ReadableTextColour(text.color(), Qt::white));
                painter->setPen(text);
                DrawMarkedText(painter, static_cast<int>(left + textLeft), static_cast<int>(t), entry.legend, 0, 0,
                               nullptr, nullptr);
            }
            if (unnamed > 0) {
                const double t = top + padding + named * rowHeight + 0.05 * (inkBottom - inkTop) - inkTop;
                painter->setPen(Qt::black);
                DrawMarkedText(painter, static_cast<int>(left + c / 2.0), static_cast<int>(t),
                               QStringLiteral("+ %1 more").arg(unnamed), 0, 0, nullptr, nullptr);
            }
            painter->restore();
        }
    } else if (legendMode == 0) {
        // Without a box each name stands above the maximum of its curve. It is left out if there
        // is no room below the top border or the maximum lies under the bottom one.
        const QRect clip = area.toRect();
        for (int i : drawn) {
            const PlotCurve &entry = curves[i];
            QPen text = penOf(i, entry);
            text.setColor(ReadableTextColour(text.color(), Qt::white));
            painter->setPen(text);
            const double x = XToItem(entry.curve->MaxPosition(), false);
            const double y = YToItem(entry.weight * entry.curve->MaxValue(), false);
            if (y - 2 < B && y - h - L / 3.0 > areaY)
                DrawMarkedText(painter, static_cast<int>(x), static_cast<int>(y - h - L / 3.0), entry.legend,
                               1, 2, &clip, nullptr);
        }
    }
}

// The labels come last, so filled rings do not hide them. With hidden cells only the colour scale
// remains.
void TMyPlot::DrawSpotEllipses(QPainter *painter)
{
    DrawColourScale(painter);
    if (hideCells || spots.empty()) return;
    if (colourTablesExist) DrawSpotRings(painter);
    DrawCellLabels(painter);
}

void TMyPlot::DrawSpotRings(QPainter *painter)
{
    const double threshold = logColourScale ? scaleStart : linearStart;
    // Indexed by the ring number from 1 to 4; entry 0 only fills the place. A spot of value 200
    // gives rings of 200, 100, 20 and 2.
    static const double divisors[5] = {1, 1, 2, 10, 100};
    painter->save();
    for (const PlotSpot &spot : spots) {
        if (spot.value < threshold || spot.x == -777 || spot.y == -777 || !spot.shown) continue;
        const int cx = static_cast<int>(XToItem(spot.x, false)),
                  cy = static_cast<int>(YToItem(spot.y, false));
        if (cx < areaX || cx > areaX + areaWidth || cy < areaY || cy > areaY + areaHeight) continue;
        // The largest ring is drawn first, since filled circles would otherwise cover the smaller
        // ones. The clamp also keeps k within the divisors.
        for (int k = std::clamp(sigmaCount, 1, 4); k >= 1; --k) {
            const double ring = spot.value / divisors[k];
            int level = -1;
            // The last level whose value lies below the ring's gives the colour: for levels of 1,
            // 10 and 100 a ring of 20 takes index 1. A ring that exceeds none of them is not
            // drawn.
            for (int i = 0; i < ColourLevelCount; ++i)
                if (colourLevels[0][i].value < ring) level = i;
            if (level < 0) continue;
            const QColor colour(colourMode ? ColourTableA[level] : ColourTableB[level]);
            painter->setPen(QPen(colour, std::max(1, static_cast<int>(unitX / 5))));
            painter->setBrush(fillCircles ? QBrush(colour) : QBrush(Qt::NoBrush));
            // The two corners are mapped rather than the size, so the ring follows the axes. Item
            // y grows downwards, hence the upper corner takes the larger y value.
            painter->drawEllipse(QRectF(
                QPointF(XToItem(spot.x - k * spot.xWidth, false), YToItem(spot.y + k * spot.yWidth, false)),
                QPointF(XToItem(spot.x + k * spot.xWidth, false), YToItem(spot.y - k * spot.yWidth, false))));
        }
    }
    painter->restore();
}
