// Texts laid over two-dimensional sub-plots: the spot labels with their halo
// and the read-out box of the picked point in the right-hand strip.
#include "plot/marked_text.h"
#include "plot/tmyplot.h"

#include "core/distributions/distribution.h"
#include "core/distributions/nuclide_axes.h"
#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "core/numerics/phys_value.h"
#include "core/numerics/rich_text.h"
#include "core/state/options_record.h"
#include "optics/calculated_fragment.h"
#include "reactions/fusion_hooks.h"
#include "transmission/mc_transmission.h"
#include "widgets/chart_colours.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Nine copies: black far out, magenta close in, white in the middle. A copy
// that does not lie wholly inside the clip is left out on its own.
void DrawHaloText(QPainter *painter, int x, int y, const QString &text, const QRect &clip)
{
    // The x offsets are half the y offsets in both rings: 16 against 32 for black, 8 against 16
    // for magenta.
    const struct
    {
        int dx, dy;
        QColor colour;
    } copies[] = {{16, 0, Qt::black},    {-16, 0, Qt::black},  {0, -32, Qt::black},
                  {0, 32, Qt::black},    {8, 0, Qt::magenta},  {-8, 0, Qt::magenta},
                  {0, -16, Qt::magenta}, {0, 16, Qt::magenta}, {0, 0, Qt::white}};
    // The array order is the painting order. White comes last, so it covers the middle of the
    // magenta and black copies; moved earlier, the readable text would be painted over.
    for (const auto &copy : copies) {
        painter->setPen(copy.colour);
        DrawMarkedText(painter, x + copy.dx, y + copy.dy, text, 1, 2, &clip, nullptr);
    }
}

// A printf text of one number (the formats here are fixed).
QString Printed(const char *format, double value, bool trimNumber, bool trimExponent)
{
    // snprintf cuts anything beyond 63 characters and still ends the text with a zero. The two
    // trimming steps then work in place on this buffer, before it becomes a QString.
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    if (trimNumber) TrimNumberText(text, '\0');
    if (trimExponent) TrimExponentZero(text, true);
    return QString::fromLatin1(text);
}

} // namespace

// Spots are labelled from the strongest to the weakest, each one tested against the labels already
// accepted in this pass. Nothing is kept between paints, so the choice is made anew each time.
// Kind 28 has no spot labels and hands over to DrawSourceLabels, which uses the font set here.
void TMyPlot::DrawCellLabels(QPainter *painter)
{
    // Histograms have no labels.
    if (!labels || kind == 4) return;
    // The font and pen change below, so each way out after this line needs its own restore,
    // including the early return for kind 28.
    painter->save();
    const double points = fontPoints * 0.6;
    QFont font = baseFont;
    // Qt rejects a point size of zero or less, so a tiny fontPoints still gives a font of one
    // point.
    font.setPointSize(std::max(1, static_cast<int>(points)));
    painter->setFont(font);
    // Both branches give 0.6 of baseCapHeight; the test on fontPoints only keeps the division away
    // from zero.
    const double h = fontPoints > 0 ? baseCapHeight * points / fontPoints : baseCapHeight * 0.6;
    if (kind == 28) {
        DrawSourceLabels(painter, h);
        painter->restore();
        return;
    }
    // The lower end of the colour scale in use is also the limit for labels, so a spot too weak
    // for the scale gets no name.
    const double threshold = logColourScale ? scaleStart : linearStart;
    const QRect clip(static_cast<int>(areaX), static_cast<int>(areaY), static_cast<int>(areaWidth),
                     static_cast<int>(areaHeight));
    // Two nuclei close together would have their labels drawn over each
    // other, and neither name could be read. So the labels of the most
    // intense spots come first, and a label that would cover one already
    // drawn is left out (the read-out of a click still names its spot).
    std::vector<size_t> order(spots.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Indices are sorted rather than the spots, because pickedCell refers to positions in that
    // list. The stable sort keeps equal values in list order, so the same label wins at every
    // repaint.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return spots[a].value > spots[b].value; });
    std::vector<QRect> drawn;
    const double lineHeight = QFontMetricsF(painter->font(), painter->device()).height();
    for (size_t i : order) {
        const PlotSpot &spot = spots[i];
        if (spot.value < threshold || !spot.shown) continue;
        const double cx = XToItem(spot.x, false), cy = YToItem(spot.y, false);
        if (cx < areaX || cx > areaX + areaWidth || cy < areaY || cy > areaY + areaHeight) continue;
        const int right = static_cast<int>(XToItem(spot.x + spot.xWidth, true));
        const int left = static_cast<int>(XToItem(spot.x - spot.xWidth, true));
        const int top = static_cast<int>(YToItem(spot.y + spot.yWidth, true));
        const int bottom = static_cast<int>(YToItem(spot.y - spot.yWidth, true));
        // A spot whose extent shrinks to nothing in whole item units, in either direction, gets no
        // label.
        if (left == right || top == bottom) continue;
        // The middle of the spot, raised by half the letter height. With top 3000, bottom 3200 and
        // h 80, y is 3100 - 40 = 3060.
        const int x = (left + right) / 2, y = static_cast<int>((top + bottom) / 2 - 0.5 * h);
        // The call returns the x where the text ends, so subtracting the start gives the width.
        // With x 500 and an end at 620 the width is 120, and the rectangle below runs from 424
        // over 152 units.
        const int width = DrawMarkedText(painter, x, y, spot.label, 0, -1, nullptr, nullptr) - x;
        // The label with its halo (16 item units aside, 32 above and below).
        const QRect place(x - width / 2 - 16, y - 32, width + 32, static_cast<int>(lineHeight) + 64);
        if (std::any_of(drawn.begin(), drawn.end(), [&](const QRect &r) { return r.intersects(place); }))
            continue;
        // Only labels that are really drawn take up room; one that was left out does not block a
        // weaker neighbour.
        drawn.push_back(place);
        DrawHaloText(painter, x, y, spot.label, clip);
    }
    painter->restore();
}

// Finds the spot or cell under the picked point and writes its data into the strip. It also leaves
// results for others: colourStripHeight, where the run statistics box starts, and for kind 20
// pickedCell.
void TMyPlot::DrawPickedPoint(QPainter *painter)
{
    // The value -777 in pickedX means that no point is picked. Returning here leaves
    // colourStripHeight and pickedCell as they were.
    if (pickedX == -777) return;
    if (kind != 20 && kind != 25 && kind != 35) return;
    if (kind == 20 && runState != -1 && runState != 1) return; // no read-out while events come in
    painter->save();
    const StripBoxText box = StripBoxFont();
    const QFont &font = box.font;
    painter->setFont(font);
    const double R = box.line;
    const int a = box.gap;
    // One text row down: the gap plus the line height, cut to whole units. With a = 10 and R = 60,
    // a row at 1000 is followed by one at 1070.
    auto next = [&](int y) { return static_cast<int>(y + a + R); };
    const QPen black(Qt::black, unitX / 5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    const int top = static_cast<int>(areaY);
    const int boxX = 10020, boxWidth = 1070;
    const double threshold = logColourScale ? scaleStart : linearStart;
    painter->setPen(black);

    // The read-out lies on a yellow box (and, for identification plots, a
    // white one below it).
    const QColor yellow(255, 255, 0), white(255, 255, 255);
    // Each call starts from a fresh copy of the box font, so bold and stretch do not add up from
    // one text to the next.
    auto setTextStyle = [&](const QColor &colour, bool bold, int stretchRaise) {
        QFont f = font;
        f.setBold(bold);
        f.setStretch(font.stretch() + stretchRaise);
        painter->setFont(f);
        painter->setPen(colour);
    };

    if (kind == 20) {
        painter->setBrush(yellow);
        painter->drawRect(boxX, top, boxWidth, static_cast<int>(a + 5 * (a + R)));
        // With a = 10 and R = 60 the yellow box is 360 high and the white one starts at top + 370,
        // one gap below it.
        const int y2 = static_cast<int>(top + 5 * (a + R) + 2 * a);
        painter->setBrush(white);
        painter->drawRect(boxX, y2, boxWidth, static_cast<int>(a + 3 * (a + R)));
        // Despite its name this is a y position, the lower edge of the white box. With a = 10 and
        // R = 60 it is top + 590, which equals 370 + 220.
        colourStripHeight = a + y2 + 3 * (a + R);

        int picked = -1;
        for (int j = 0; j < static_cast<int>(spots.size()); ++j) {
            const PlotSpot &s = spots[j];
            if (s.value < threshold || !s.shown) continue;
            // The match is a rectangle, edges included, and the first spot in list order wins
            // where several overlap. With sigmaCount 2, a spot at x = 10 of width 0.5 is hit from
            // 9 to 11.
            if (std::abs(pickedX - s.x) <= sigmaCount * s.xWidth &&
                std::abs(pickedY - s.y) <= sigmaCount * s.yWidth) {
                picked = j;
                break;
            }
        }
        // Fourth row of the yellow box, with Y on the fifth. A picked spot puts its own X and Y on
        // these same two rows, so the plain coordinates are written only when no spot was hit.
        const int y1 = static_cast<int>(top + a + 3 * (a + R));
        const int yY = next(y1);
        setTextStyle(Qt::black, false, 0);
        if (picked < 0) {
            DrawMarkedText(painter, 10070, y1, Printed("X=%.4g", pickedX, true, true), 0, 0, nullptr,
                           nullptr);
            DrawMarkedText(painter, 10070, yY, Printed("Y=%.4g", pickedY, true, true), 0, 0, nullptr,
                           nullptr);
        }
        // This lands 1.5 gaps below the upper edge of the white box: with a = 10 and R = 60, top +
        // 385 against top + 370.
        int y = static_cast<int>(3.5 * a + yY + R);
        setTextStyle(QColor(0, 0, 255), false, 0);
        DrawMarkedText(painter, 10530, y, "Channels:", 1, 0, nullptr, nullptr);
        setTextStyle(Qt::black, false, 0);
        y = next(y);
        if (xCalibration)
            DrawMarkedText(
                painter, 10070, y,
                Printed("X=%.4g", xCalibration->ToRaw(pickedX), false, false), 0, 0,
                nullptr, nullptr);
        // The row advances whether or not X had a calibration, so Y keeps its place when the X
        // line is missing.
        y = next(y);
        if (yCalibration)
            DrawMarkedText(
                painter, 10070, y,
                Printed("Y=%.4g", yCalibration->ToRaw(pickedY), false, false), 0, 0,
                nullptr, nullptr);

        if (picked >= 0 && spots[picked].value != -777) {
            const PlotSpot &s = spots[picked];
            y = top + a;
            setTextStyle(QColor(255, 0, 0), true, 30);
            DrawMarkedText(painter, 10530, y, s.label, 1, 0, nullptr, nullptr);
            setTextStyle(QColor(0, 0, 255), false, 15);
            y = next(y);
            DrawMarkedText(painter, 10530, y, "Events:", 1, 0, nullptr, nullptr);
            y = next(y);
            DrawMarkedText(painter, 10530, y, Printed("%.3e", s.value, false, true), 1, 0, nullptr, nullptr);
            setTextStyle(Qt::black, false, 0);
            y = next(y);
            DrawMarkedText(painter, 10070, y, Printed("X=%.4g", s.x, false, false), 0, 0, nullptr, nullptr);
            y = next(y);
            DrawMarkedText(painter, 10070, y, Printed("Y=%.4g", s.y, false, false), 0, 0, nullptr, nullptr);
            // An index into spots, not into the sorted order of DrawCellLabels; -1 stands for no
            // spot.
            pickedCell = picked;
        } else {
            pickedCell = -1;
        }
    } else {
        painter->setBrush(yellow);
        painter->drawRect(boxX, top, boxWidth, static_cast<int>(a + 2 * (a + R)));
        colourStripHeight = top + 2 * (a + R) + a;

        const PlotCell *picked = nullptr;
        // Cell borders count as inside, so a point on a shared border goes to the cell that comes
        // first in the list.
        for (const PlotCell &c : cells)
            if (c.value >= threshold && std::abs(pickedX - c.x) <= c.halfX &&
                std::abs(pickedY - c.y) <= c.halfY) {
                picked = &c;
                break;
            }
        int y = top + a;
        if (!picked) {
            // Only the number is shortened: a title such as "Neutrons" holds
            // an "e" that would be taken for an exponent.
            setTextStyle(Qt::black, false, 0);
            DrawMarkedText(painter, 10530, y, xTitle.left(3) + "=" + Printed("%.1f", pickedX, true, false), 1,
                           0, nullptr, nullptr);
            DrawMarkedText(painter, 10530, next(y),
                           yTitle.left(3) + "=" + Printed("%.1f", pickedY, true, false), 1, 0, nullptr,
                           nullptr);
        } else {
            QString name = "Z-value";
            if (xAxisCode >= 0 && yAxisCode >= 0) {
                // The key packs two numbers as thousands and remainder: 50132 is split below into
                // 50 and 132.
                const int key = AxisPairToNuclideKey(xAxisCode, yAxisCode, static_cast<int>(picked->x),
                                                     static_cast<int>(picked->y));
                // A pair of axis values that names no nucleus gets no name.
                name = key == -777 ? QString()
                                   : HtmlToMarkedText(QString::fromLatin1(
                                         Celement(key / 1000, key % 1000).GetName(10, false, -1)));
            }
            setTextStyle(QColor(255, 0, 0), true, 30);
            DrawMarkedText(painter, 10530, y, name, 1, 0, nullptr, nullptr);
            const double v = picked->value;
            // On a linear scale 250000 is printed as 2.5e+05, 3.14159 as 3.142 and 42.26 as 42.3,
            // before the exponent is shortened. A logarithmic scale uses the exponent form for all
            // values.
            QString value = Printed(logColourScale || v > 100000 ? "%.1e"
                                    : v <= 10                    ? "%.3f"
                                                                 : "%.1f",
                                    v, false, true);
            if (!valueUnit.isEmpty()) value += " " + valueUnit;
            setTextStyle(Qt::black, false, 0);
            DrawMarkedText(painter, 10530, next(y), value, 1, 0, nullptr, nullptr);
        }
    }
    painter->restore();
}

// Writes each source's name at the mean position of its accepted events. Unlike the spot labels,
// these are not tested for overlap. The caller has set the font and restores the painter.
void TMyPlot::DrawSourceLabels(QPainter *painter, double h)
{
    if (!mcAccepted || !mcSumX || !mcSumY) return;
    const QRect clip(static_cast<int>(areaX), static_cast<int>(areaY), static_cast<int>(areaWidth),
                     static_cast<int>(areaHeight));
    const int mode = OptionsRecord ? OptionsRecord->ChargeStateMode : 0;
    const int reactions = CountReactionSet();
    const bool oneMechanism = reactions == 1 && !ReactionSetHasAbrasionFission();
    for (size_t i = 0; i < mcSources.size(); ++i) {
        // Entry i + 1 belongs to source i. More than five events are required, which also keeps
        // the divisions below away from zero; sums of 120 over 8 events give a mean of 15.
        const double n = mcAccepted->values[i + 1];
        Ccalc *ion = mcSources[i]->ion.get();
        if (n <= 5 || !ion) continue;
        const int x = static_cast<int>(XToItem(mcSumX->values[i + 1] / n, true));
        const int y = static_cast<int>(YToItem(mcSumY->values[i + 1] / n, true) - 0.5 * h);
        // The order of the tests matters: a beam ion gets 777 even when there is only one
        // mechanism. If no case applies, the suffix stays the reaction count itself.
        int suffix = reactions;
        if (ion->GetBeamFlag())
            suffix = 777;
        else if (oneMechanism)
            suffix = -1;
        else if (reactions > 0)
            suffix = 100 + ion->GetReaction();
        const QString name =
            HtmlToMarkedText(QString::fromLatin1(ion->GetName(10 + 2 * mode, false, suffix)));
        DrawHaloText(painter, x, y, name, clip);
    }
}
