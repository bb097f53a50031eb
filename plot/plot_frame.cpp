// Everything of a sub-plot that is not data: bands, ticks with their labels
// and grid lines on linear and logarithmic axes, axis titles, the marker
// pairs, the note and the four frame lines.
#include "plot/marked_text.h"
#include "plot/plot_settings.h"
#include "plot/plot_strokes.h"
#include "plot/plot_ticks.h"
#include "plot/tmyplot.h"

#include "core/distributions/distribution2.h"
#include "core/numerics/phys_value.h"

#include "widgets/chart_colours.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Cuts toward zero, so T(-1.5) is -1. Decade exponents therefore go through std::floor first,
// which gives -2.
int T(double v)
{
    return static_cast<int>(v);
}

// The square cap lengthens a line by half its width at both ends; the frame lines at the end of
// DrawFrame are shortened to allow for it.
QPen PlotPen(const QColor &colour, double width, Qt::PenStyle style)
{
    return QPen(colour, width, style, Qt::SquareCap, Qt::BevelJoin);
}

// A third (or other fraction) of a stroke width, at least 1.
int Fraction(int n, int k)
{
    // Integer division: with k = 3 a width of 9 gives 3 and 6 gives 2, while 5 and less give 1.
    return n > 5 ? n / k : 1;
}

// Bands of these block kinds (dipoles, Wien filters, gas-filled separators)
// lie under all others and are drawn a unit narrower on each side.
bool UnderlyingBand(int colourIndex)
{
    return colourIndex == 5 || colourIndex == 6 || colourIndex == 11 || colourIndex == 12;
}

// An axis value as the channel A' x value + B' of the axis' calibration.
double Calibrated(double v, bool plain, const PhysValue *calibration)
{
    // Only the label text goes through here; ticks and grid lines are placed by the uncalibrated
    // axis value.
    return plain || !calibration ? v : calibration->ToRaw(v);
}

} // namespace

// Paints in layers, later steps covering earlier ones: bands, x ticks and title, y ticks, marker
// lines, note, y title and at last the frame. The y ticks must come before the y title, because
// the widest label they measure decides where that title stands. The render hints, font and pen
// set outside the save/restore pairs remain on the painter after the call.
void TMyPlot::DrawFrame(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);

    const QColor grey(160, 160, 164), green(0, 255, 0), red(255, 0, 0);
    // unitX is the thickness of horizontal strokes and the measure for distances from the top and
    // bottom edges; unitY does the same for vertical strokes and the left and right edges. Keep
    // them apart when moving anything, since the two may differ.
    const QPen framePen = PlotPen(Qt::black, unitX, Qt::SolidLine);
    const QPen verticalPen = PlotPen(Qt::black, unitY, Qt::SolidLine);
    const QPen horizontalGridPen = PlotPen(grey, Fraction(unitX, 3), Qt::DotLine);
    const QPen verticalGridPen = PlotPen(grey, Fraction(unitY, 3), Qt::DotLine);
    const QPen yMarkerPen = PlotPen(green, Fraction(unitX * lineThickness, 3), Qt::DashLine);
    const QPen xMarkerPen = PlotPen(green, Fraction(unitY * lineThickness, 3), Qt::DashLine);
    const int bandWidth = unitX * lineThickness;
    // A band width of 10 gives an outline of 2, and 9 or less gives 1.
    const QPen bandPen = PlotPen(QColor(192, 192, 192), bandWidth > 9 ? bandWidth / 5 : 1, Qt::DashDotLine);

    // ts and tt are point sizes, but below they also serve as lengths for label boxes and title
    // distances.
    const double cw = baseCharWidth * 0.8, ts = fontPoints * 0.8, tt = fontPoints * 0.9;
    const double tx = 1.2 * unitX, ty = 1.2 * unitY;
    // B is the bottom and R the right edge of the plot area; item y grows downward, so B lies
    // below areaY.
    const double B = areaY + areaHeight, R = areaX + areaWidth;
    // An axis shows channels only when it is not plain and has a calibration; its labels are then
    // red and the word "Channels" is added beside the title.
    const bool xChannels = !xPlain && xCalibration, yChannels = !yPlain && yCalibration;

    QFont tickFont = baseFont;
    // Qt refuses point sizes of zero or less, so a tiny plot still gets size 1. The same guard is
    // used for the other fonts below.
    tickFont.setPointSize(std::max(1, T(ts)));
    const QFontMetricsF tickMetrics(tickFont);
    // Set before the first save, so that after each restore the painter is back at this pen and
    // the tick font.
    painter->setPen(framePen);
    painter->setFont(tickFont);

    // Which lines are allowed.
    bool grids = drawGrids, markers = drawMarkerLines;
    if (kind == 25 || kind == 35) {
        // For these kinds the map options can only switch grids and marker lines off; they do not
        // bring back lines that the plot's own flags forbid.
        grids = grids && mapOptions[5] != 0;
        markers = markers && mapOptions[6] != 0;
    }

    // Linear tick steps.
    const double xStep = LinearTickStep(ItemToX(areaX), ItemToX(R), true);
    // The bottom edge is passed first because item y grows downward.
    const double yStep = LinearTickStep(ItemToY(B), ItemToY(areaY), false);

    // Bands: the underlying kinds first, then all others on top.
    if (!bands.empty()) {
        painter->save();
        QFont bold = tickFont;
        bold.setWeight(75);
        painter->setFont(bold);
        // The curve whose height guides the band labels: the second when itemCount and the list
        // both have at least two, else the first, or none without curves.
        const PlotCurve *labelCurve =
            curves.empty() ? nullptr : &curves[itemCount >= 2 && curves.size() >= 2 ? 1 : 0];
        // The whole list is walked in both passes, so bands of the same layer keep their list
        // order and a later one covers an earlier one.
        for (int pass = 0; pass < 2; ++pass) {
            for (const PlotBand &band : bands) {
                if (UnderlyingBand(band.colourIndex) != (pass == 0)) continue;
                const QColor colour =
                    BlockKindColours[std::clamp(band.colourIndex, 0, BlockKindColourCount - 1)];
                painter->setBrush(colour);
                int x1p = T(XToItem(band.x1, true)), x2p = T(XToItem(band.x2, true));
                // A band at most 10 wide is outlined in its own colour, as the grey dash-dot line
                // would hide much of it. From x1p = 100, an end at 110 is still narrow and 111 is
                // not.
                painter->setPen(x1p + 10 < x2p ? bandPen
                                               : PlotPen(colour, Fraction(unitY, 3), Qt::SolidLine));
                // The two ends are tested separately, so a band can be open at one end only and
                // reach the area's edge there.
                const double lower = band.y1 == -777 ? B : T(YToItem(band.y1, true));
                const double upper = band.y2 == -777 ? areaY : YToItem(band.y2, true);
                if (UnderlyingBand(band.colourIndex)) {
                    x1p += 1;
                    x2p -= 1;
                }
                // Keeps the rectangle at least 1 wide after the narrowing: 100 to 101 becomes 101
                // to 100, and right is then 102.
                const int right = std::max(x2p, x1p + 1);
                painter->drawRect(QRectF(x1p, upper, right - x1p, lower - upper));
                if (band.label.isNull()) continue;
                // Stays 0 when there is no curve to read at the band's middle.
                double v = 0;
                if (labelCurve && labelCurve->curve)
                    v = labelCurve->curve->ValueAt((band.x1 + band.x2) / 2, 2, false, false);
                const double yv = YToItem(v, true);
                const double w = tickMetrics.horizontalAdvance(band.label), h = tickMetrics.height();
                // A label that does not fit inside its band is left out, not shortened.
                if (w < right - x1p) {
                    painter->setPen(Qt::white);
                    // The label sits two thirds of the way up from the bottom edge to the curve: B
                    // = 400 and yv = 100 give 200. The minimum holds it above the bottom edge when
                    // the curve is low; with h = 15 it is never placed below 383.
                    painter->drawText(
                        QPointF((x1p + right) / 2 - T(w) / 2, T(std::min((2 * yv + B) / 3, B - h - 2))),
                        band.label);
                }
            }
        }
        painter->restore();
    }

    // x ticks.
    painter->save();
    if (axes.xLog == 0) {
        // Neighbouring ticks can round to the same text, and only the first of such a run is
        // labelled. The text is remembered even when the right edge prevented its drawing.
        QString previous;
        bool first = true;
        for (double t : LinearTicks(axes.xLow, axes.xHigh, xStep, true)) {
            painter->setPen(verticalPen);
            const int xp = T(XToItem(t, true)), yb = T(B - unitX), yt = T(unitX + areaY);
            painter->drawLine(xp, yb, xp, yb - T(tx));
            painter->drawLine(xp, yt, xp, yt + T(tx));
            if (grids) {
                painter->setPen(verticalGridPen);
                // The grid line runs from tick tip to tick tip, so it does not draw over the
                // ticks.
                StrokeGridLine(painter, QPointF(xp, yb - T(tx)), QPointF(xp, yt + T(tx)));
            }
            const QString text = LinearXTickLabel(Calibrated(t, !xChannels, xCalibration));
            const int w = T(tickMetrics.horizontalAdvance(text));
            // Half the label's width must fit before the right edge, else the tick stays without a
            // label.
            if ((first || text != previous) && xp + w / 2 < R) {
                painter->setPen(xChannels ? PlotPen(red, unitX, Qt::SolidLine) : framePen);
                painter->drawText(QRect(T(xp - 5 * cw), T(2 * unitX + B), T(10 * cw), T(1.5 * ts)),
                                  Qt::AlignHCenter | Qt::AlignTop, text);
            }
            previous = text;
            first = false;
        }
    } else {
        // On a logarithmic axis the limits are decimal exponents. They are put in order first,
        // since the loop over decades needs the smaller one as its start.
        const double lo = std::min(axes.xLow, axes.xHigh), hi = std::max(axes.xLow, axes.xHigh);
        const int yb = T(B - unitX / 2.2), yt = T(unitX / 2.2 + areaY);
        for (int e = T(std::floor(lo)); e <= T(std::floor(hi)); ++e) {
            const double d = std::pow(10.0, e);
            for (int k = 1; k <= 9; ++k) {
                const double xp = XToItem(k * d, true);
                // The loop starts at a whole decade, which may begin outside the axis; ticks
                // outside the area, or within 1 of its edges where the frame line runs, are
                // dropped here.
                if (xp <= areaX + 1 || xp >= R - 1) continue;
                painter->setPen(verticalPen);
                const int x = T(xp);
                if (k == 1) {
                    painter->drawLine(x, yb, x, yb + T(-2.2 * tx));
                    painter->drawLine(x, yt, x, yt + T(2.2 * tx));
                    const QString text = DecadeTickLabel(Calibrated(d, !xChannels, xCalibration));
                    painter->setPen(xChannels ? PlotPen(red, unitY, Qt::SolidLine) : verticalPen);
                    painter->drawText(QRect(T(xp - 5 * cw), T(2 * unitX + B), T(10 * cw), T(1.5 * ts)),
                                      Qt::AlignHCenter | Qt::AlignTop, text);
                    if (grids) {
                        painter->setPen(verticalGridPen);
                        StrokeGridLine(painter, QPointF(x, yb + T(-2.2 * tx)), QPointF(x, yt + T(2.2 * tx)));
                    }
                } else {
                    painter->drawLine(x, yb, x, yb - T(1.1 * tx));
                    painter->drawLine(x, yt, x, yt + T(1.1 * tx));
                }
            }
        }
    }
    painter->restore();

    // x-axis title.
    painter->save();
    {
        QFont titleText = tickFont;
        titleText.setWeight(QFont::Bold);
        titleText.setPointSize(std::max(1, T(tt)));
        painter->setFont(titleText);
        painter->setPen(framePen);
        // The tick label boxes end at 2 * unitX + 1.5 * ts below the area, so this leaves 1.5 *
        // unitX between them and the title's position.
        const int y = T(3.5 * unitX + B + 1.5 * ts);
        DrawMarkedText(painter, T(areaX + 0.5 * areaWidth), y, xTitle, 1, 0, nullptr, nullptr);
        if (xChannels) {
            painter->setPen(red);
            DrawMarkedText(painter, T(R), y, "Channels", 2, 0, nullptr, nullptr);
        }
    }
    painter->restore();

    // y ticks.
    int widest = 1;
    // A template box at height 0 that is shifted down to each tick; its right edge stays 3 * unitY
    // left of the area, which lines the labels up on the right.
    const QRect labelRect(T(areaX - 9.2 * cw - 3 * unitY), 0, T(9.2 * cw), T(2 * tt));
    // Leaves the painter's pen changed, so callers set their pen again before the next line. A
    // label that would start at or above the item's top is not drawn, yet its width still counts
    // in widest.
    auto drawYLabel = [&](double yp, const QString &text) {
        painter->setPen(yChannels ? PlotPen(red, unitX, Qt::SolidLine) : verticalPen);
        widest = std::max(widest, T(tickMetrics.horizontalAdvance(text)));
        if (yp - ts > 0)
            painter->drawText(labelRect.translated(0, T(yp - ts)), Qt::AlignRight | Qt::AlignVCenter, text);
    };
    painter->save();
    if (axes.yLog == 0) {
        for (double t : LinearTicks(axes.yLow, axes.yHigh, yStep, false)) {
            const double yp = YToItem(t, false);
            // The slack of 1 keeps ticks lying on the edges despite rounding; the logarithmic
            // branch below leaves out ticks on the edges.
            if (yp <= areaY - 1 || yp >= B + 1) continue;
            painter->setPen(framePen);
            const int xl = T(unitY + areaX), xr = T(R - unitY), y = T(yp);
            painter->drawLine(xl, y, xl + T(ty), y);
            painter->drawLine(xr, y, xr - T(ty), y);
            if (grids) {
                painter->setPen(horizontalGridPen);
                StrokeGridLine(painter, QPointF(xl + T(ty), y), QPointF(xr - T(ty), y));
            }
            drawYLabel(yp, LinearYTickLabel(Calibrated(t, !yChannels, yCalibration)));
        }
    } else {
        const double span = axes.yHigh - axes.yLow;
        const int xl = T(unitY / 2.2 + areaX), xr = T(R - unitY / 2.2);
        const int firstDecade = T(std::floor(axes.yLow));
        for (int e = firstDecade; e <= T(std::floor(axes.yHigh)); ++e) {
            const double d = std::pow(10.0, e);
            for (int k = 1; k <= 9; ++k) {
                const double t = k * d, yp = YToItem(t, false);
                // Both the position and the exponent must lie inside. With limits 0.5 and 2.2, 3
                // is skipped (log 0.477), 4 is the first tick (0.602) and 100 the last, as 200 has
                // 2.301.
                if (yp >= B || yp <= areaY || std::log10(t) < axes.yLow || std::log10(t) > axes.yHigh)
                    continue;
                painter->setPen(framePen);
                const int y = T(yp);
                if (k == 1) {
                    painter->drawLine(xl, y, xl + T(2.2 * ty), y);
                    painter->drawLine(xr, y, xr - T(2.2 * ty), y);
                    // Decades are numbered from 1 at the floor of the lower limit, even if that
                    // decade's own tick is below the axis: with a limit of 0.5 the value 10 has
                    // number 2. A decade without a label still gets its tick and grid line.
                    if (DecadeLabelled(e - firstDecade + 1, span))
                        drawYLabel(yp, DecadeTickLabel(Calibrated(t, !yChannels, yCalibration)));
                    if (grids) {
                        painter->setPen(horizontalGridPen);
                        StrokeGridLine(painter, QPointF(xl + T(2.2 * ty), y), QPointF(xr - T(2.2 * ty), y));
                    }
                } else if (MinorTicksDrawn(span)) {
                    painter->drawLine(xl, y, xl + T(1.1 * ty), y);
                    painter->drawLine(xr, y, xr - T(1.1 * ty), y);
                    // The bare digit k is written, not the calibrated value, and its width does
                    // not enter widest.
                    if (MinorDigitShown(k, span, yChannels)) {
                        painter->setPen(verticalPen);
                        painter->drawText(labelRect.translated(0, T(yp - ts)),
                                          Qt::AlignRight | Qt::AlignVCenter, QString::number(k));
                    }
                }
            }
        }
    }
    painter->restore();

    // Marker pairs.
    if (markers) {
        painter->save();
        // A half-width of zero or less means that this pair is not shown.
        if (xMarkerHalfWidth > 0) {
            painter->setPen(xMarkerPen);
            for (double x : {xMarkerCentre - xMarkerHalfWidth, xMarkerCentre + xMarkerHalfWidth}) {
                const int xp = T(XToItem(x, true));
                painter->drawLine(xp, T(B - unitX), xp, T(unitX + areaY));
            }
        }
        if (yMarkerHalfWidth > 0) {
            painter->setPen(yMarkerPen);
            for (double y : {yMarkerCentre - yMarkerHalfWidth, yMarkerCentre + yMarkerHalfWidth}) {
                const int yp = T(YToItem(y, true));
                painter->drawLine(T(unitY + areaX), yp, T(R - unitY), yp);
            }
        }
        painter->restore();
    }

    // Note.
    if (kind == 29) UpdateDensityTitle();
    // Cleared first, so that an empty note does not leave the box of an earlier one behind.
    noteBox = QRectF();
    if (!note.isEmpty()) {
        painter->save();
        QFont noteFont = tickFont;
        noteFont.setPointSize(std::max(1, T(tt)));
        painter->setFont(noteFont);
        painter->setPen(PlotPen(QColor(255, 0, 255), unitX, Qt::SolidLine));
        // In the upper left corner, its superscripts a margin below the frame's line.
        const QPointF margin = TextMargin(*painter);
        const QRect ink = MarkedTextBounds(painter, note);
        const int x = T(areaX + std::max<double>(5 * unitY, margin.x() + unitY / 2.0));
        // The ink's top is negative when superscripts rise above the text's origin, and the text
        // is moved down by that much. With areaY = 20, unitX = 1, a margin of 6 and a top of -3, y
        // is 20 + 6.5 + 3, cut to 29, and the ink begins at 26.
        const int y = T(areaY + std::max<double>(4 * unitX, margin.y() + unitX / 2.0) - std::min(0, ink.top()));
        DrawMarkedText(painter, x, y, note, 0, 0, nullptr, nullptr);
        // The bounds are relative to the text's origin, so they are shifted to where the note was
        // drawn.
        noteBox = QRectF(ink.translated(x, y));
        painter->restore();
    }

    // y-axis title, running upward.
    painter->save();
    {
        QFont font = titleFont;
        font.setPointSize(std::max(1, T(titleFontPoints * 0.9)));
        font.setWeight(QFont::Bold);
        painter->setFont(font);
        painter->setPen(framePen);
        // After the turn by 270 degrees, the painter's x runs up the item and its y runs to the
        // right, so the y given to the text below is a distance from the item's left side.
        painter->translate(0, 0.5 * areaHeight);
        painter->rotate(270);
        // A quarter of the space left of the widest label, halved in two steps: areaX = 80, unitY
        // = 1 and widest = 37 leave 40, which gives 20 and then 10.
        const int p = T(0.5 * (areaX - (3 * unitY + widest))) / 2;
        DrawMarkedText(painter, 0, p, yTitle, 1, 0, nullptr, nullptr);
        if (yChannels) {
            painter->setPen(red);
            // Along the turned x axis this offset leads back to the item's top.
            DrawMarkedText(painter, T(0.5 * areaHeight), p, "Channels", 2, 0, nullptr, nullptr);
        }
    }
    painter->restore();

    // Frame lines.
    painter->setPen(framePen);
    // Drawn last, so that bands and grid lines do not cover the frame. Each line is shortened by
    // half the thickness of the lines it meets; with equal units the square caps then fill it out
    // exactly to the corner.
    painter->drawLine(QPointF(areaX + unitY / 2.0, areaY), QPointF(R - unitY / 2.0, areaY));
    painter->drawLine(QPointF(areaX + unitY / 2.0, B), QPointF(R - unitY / 2.0, B));
    painter->setPen(verticalPen);
    painter->drawLine(QPointF(areaX, areaY + unitX / 2.0), QPointF(areaX, B - unitX / 2.0));
    painter->drawLine(QPointF(R, areaY + unitX / 2.0), QPointF(R, B - unitX / 2.0));
}
