// Charts of nuclides inside a sub-plot: one box per nucleus, coloured by the
// colour level of its value (kind 25) or by the class that the chart map
// gives the nucleus (kind 35), over the grey background of the known nuclei;
// then the marked nuclei and the marker pairs.
#include "plot/marked_text.h"
#include "plot/plot_settings.h"
#include "plot/tmyplot.h"

#include "core/distributions/nuclide_axes.h"
#include "core/distributions/text_tokens.h"
#include "core/nucleardata/chart_maps.h"
#include "core/nucleardata/decay_modes.h"
#include "core/nuclei/element.h"
#include "core/numerics/rich_text.h"
#include "files/ini_settings.h"
#include "widgets/chart_colours.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Character factors of the label fonts by width or height index -3..6.
double LabelFactor(int index)
{
    static const double factors[10] = {0.07, 0.12, 0.18, 0.24, 0.3, 0.36, 0.42, 0.5, 0.6, 0.75};
    return factors[std::clamp(index + 3, 0, 9)];
}

// The contrast below which a plain text's letters cannot be told from what
// they stand on (1 is the same colour).
constexpr double UnseenTextContrast = 1.5;

// One text kind of the chart (nucleus labels or values): its font, whether
// it is shown and its shading offsets.
struct ChartTextKind
{
    QFont font;
    bool shown = false;
    double ox = 0, oy = 0;
    int style = 0;
    double points = 1;
};

ChartTextKind MakeTextKind(const QFont &base, const LabelStyle &style, int W, int H, double widthShare,
                           double aspect, double sx, double sy)
{
    ChartTextKind k;
    k.style = style.Color;
    k.points = std::max(1.0, LabelFactor(style.Height) * H);
    const double limit = std::max(1.0, std::min(static_cast<double>(W / static_cast<int>(widthShare)),
                                                LabelFactor(style.Width) * k.points * aspect));
    k.font = base;
    k.font.setItalic(style.Italic != 0);
    if (style.Bold != 0) k.font.setWeight(75);
    k.font.setUnderline(style.Under != 0);
    k.font.setPointSizeF(k.points);
    {
        const QFontMetrics m(k.font);
        const int q = (m.height() + 1) / (m.horizontalAdvance('H') + 1);
        k.font.setStretch(std::clamp(static_cast<int>(q / (k.points / limit) * 100 * aspect), 1, 4000));
    }
    const QFontMetricsF m(k.font);
    // Readable: the letter H at least 3 scene units wide and 5 high.
    const bool readable = sx > 0 && sy > 0 && m.horizontalAdvance('H') * sx >= 3 && m.height() * sy >= 5;
    k.shown = style.Show == 0 || (style.Show == 1 && readable);
    k.ox = static_cast<int>(std::max(sx, limit / 7 + 1));
    k.oy = static_cast<int>(std::max(sy, k.points / 12 + 1));
    return k;
}

// A text in one of the chart's colour styles, centred on x with its top at
// y, clipped character by character. `ground` is what the text stands on:
// the cell's colour, or beside a box scaled down the plot's background.
void DrawStyledText(QPainter *painter, const ChartTextKind &k, double x, double y, const QString &text,
                    const QColor &cell, const QColor &ground, const QRect &clip)
{
    const QColor complement(255 - cell.red(), 255 - cell.green(), 255 - cell.blue());
    auto draw = [&](const QColor &colour, double dx, double dy) {
        painter->setPen(colour);
        DrawMarkedText(painter, static_cast<int>(x + dx), static_cast<int>(y + dy), text, 1, 1, &clip,
                       nullptr);
    };
    // A text without shades has only its colour to stand out from what it
    // stands on. Where that colour is nearly the same the text would not be
    // seen: black on the black top level of the grey scale, white on its
    // near-white lowest levels (contrast 1.14), the complement of a grey near
    // 128, which is the same grey (0x888888 gives 0x777777), and beside a box
    // scaled down the complement of a blue box, yellow on the white plot
    // (1.07). There, and only there, it takes the nearest shade of its colour
    // that reads well; elsewhere it keeps its colour.
    auto plain = [&](const QColor &colour) {
        draw(ContrastRatio(colour, ground) < UnseenTextContrast ? ReadableTextColour(colour, ground) : colour, 0,
             0);
    };
    switch (k.style) {
    case 1:
        plain(Qt::white);
        break;
    case 2:
    case 3: {
        const QColor shade = k.style == 2 ? Qt::white : Qt::black;
        for (double f : {0.33, 0.66, 1.0}) draw(shade, f * k.ox, f * k.oy);
        draw(k.style == 2 ? Qt::black : Qt::white, 0, 0); // the shade keeps it apart
        break;
    }
    case 4:
        plain(complement);
        break;
    case 5:
        draw(Qt::white, -0.4 * k.ox, -0.4 * k.oy);
        draw(Qt::white, -0.4 * k.ox, 0);
        draw(Qt::white, 0, -0.4 * k.oy);
        draw(Qt::black, 0.4 * k.ox, 0.4 * k.oy);
        draw(Qt::black, 0.4 * k.ox, 0);
        draw(Qt::black, 0, 0.4 * k.oy);
        draw(complement, 0, 0); // the shades keep it apart
        break;
    default:
        plain(Qt::black);
        break;
    }
}

} // namespace

void TMyPlot::DrawChartCells(QPainter *painter)
{
    painter->save();
    if (kind == 35 && !classMapFile.isEmpty()) LoadNuclideMapFile(classMapFile);
    DrawColourScale(painter);

    if (backgroundBuilt && !backgroundCells.empty()) {
        const QColor background = BgrColour(ChartBackgroundColour);
        for (const PlotCell &c : backgroundCells) {
            const QRectF r(QPointF(XToItem(c.x - c.halfX, true), YToItem(c.y + c.halfY, true)),
                           QPointF(XToItem(c.x + c.halfX, true), YToItem(c.y - c.halfY, true)));
            if (r.width() > 0 && r.height() > 0) painter->fillRect(r, background);
        }
    }

    const int classCount = static_cast<int>(legendClasses.size());
    const double levelScale = kind == 35 ? 1.0 / std::max(1, classCount) : 1.0 / ColourLevelCount;
    const double threshold = logColourScale ? scaleStart : linearStart;
    const bool outlined = mapOptions[4] != 0; // "CellBorder"
    const QPen border(QColor(QRgb(static_cast<uint32_t>(mapOptions[3]))), std::max(2, unitX / 5),
                      Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    auto fill = [&](const QRectF &r, const QColor &colour) {
        if (outlined) {
            painter->setPen(border);
            painter->setBrush(colour);
            painter->drawRect(r);
        } else {
            painter->fillRect(r, colour);
        }
    };

    // Largest cell rectangle: the text sizes follow it.
    int W = 0, H = 0;
    for (const PlotCell &c : cells) {
        W = std::max(W, static_cast<int>(XToItem(c.x + c.halfX, true)) -
                            static_cast<int>(XToItem(c.x - c.halfX, true)) + 1);
        H = std::max(H, static_cast<int>(YToItem(c.y - c.halfY, true)) -
                            static_cast<int>(YToItem(c.y + c.halfY, true)) + 1);
    }
    const double aspect = transform().m11() != 0 ? transform().m22() / transform().m11() : 1;
    const QPointF p0 = mapToScene(QPointF(0, 0)), p1 = mapToScene(QPointF(100, 100));
    const double sx = (p1.x() - p0.x()) / 100, sy = (p1.y() - p0.y()) / 100;
    ChartTextKind label = MakeTextKind(baseFont, identLabelStyle, W, H, 8, aspect, sx, sy);
    ChartTextKind value = MakeTextKind(baseFont, valueLabelStyle, W, H, 10, aspect, sx, sy);
    auto nameOf = [&](const PlotCell &c) {
        const int key = AxisPairToNuclideKey(xAxisCode, yAxisCode, static_cast<int>(c.x), static_cast<int>(c.y));
        return key > 0 ? HtmlToMarkedText(QString::fromLatin1(Celement(key / 1000, key % 1000).GetName(10, false, -1)))
                       : QString();
    };
    // The room of a text in its cell: the cell's width less its shades and a
    // tenth of the cell, which sets it off its neighbour's. The width is taken
    // before the edges are rounded to pixels, so that the cells of one width
    // decide alike (a row is not written in every other cell).
    auto roomOf = [&](const PlotCell &c, const ChartTextKind &k) {
        return 0.9 * (axes.XToFraction(c.x + c.halfX, true) - axes.XToFraction(c.x - c.halfX, true)) * areaWidth -
               k.ox;
    };
    // "If good seen" promises texts that can be read. The fonts of the width
    // limits above, on small cells, come out about twice a cell wide: the
    // values run into their neighbours' ("1.0e-6 mb2.2e-5 mb4.6e-4") and no
    // value can be told from the next. So "If good seen" writes the texts of
    // a kind in one font, narrowed as far as the widest of them needs to fit
    // its cell, but not below 60 % of the normal width (narrower letters
    // would not read), and leaves out a text that does not fit even so.
    // "Always" draws them as they come.
    auto narrowKind = [&](ChartTextKind &k, const LabelStyle &style, bool names) {
        if (!k.shown || style.Show != 1) return;
        painter->setFont(k.font);
        double widest = 0; // the largest share of its room a text takes
        for (const PlotCell &c : cells) {
            if ((kind != 35 && c.value < threshold) || !axes.Contains(c.x, c.y)) continue;
            const QString text = names ? nameOf(c) : ChartValueText(c);
            const double room = roomOf(c, k);
            if (!text.isEmpty() && room > 0) widest = std::max(widest, MarkedTextBounds(painter, text).width() / room);
        }
        const int stretch = k.font.stretch();
        if (widest > 1 && stretch > 60) k.font.setStretch(std::max(60, static_cast<int>(stretch / widest)));
    };
    narrowKind(label, identLabelStyle, true);
    narrowKind(value, valueLabelStyle, false);
    // An element's names are written in all its cells or in none: their ink
    // differs by a pixel with the mass number's digits, so near the limit a
    // text-by-text choice would leave gaps along the element's row.
    std::vector<int> elementsLeftOut;
    if (label.shown && identLabelStyle.Show == 1) {
        painter->setFont(label.font);
        for (const PlotCell &c : cells) {
            if ((kind != 35 && c.value < threshold) || !axes.Contains(c.x, c.y)) continue;
            const int key =
                AxisPairToNuclideKey(xAxisCode, yAxisCode, static_cast<int>(c.x), static_cast<int>(c.y));
            if (key > 0 && MarkedTextBounds(painter, nameOf(c)).width() > roomOf(c, label))
                elementsLeftOut.push_back(key / 1000);
        }
    }
    auto elementWritten = [&](int key) {
        return std::find(elementsLeftOut.begin(), elementsLeftOut.end(), key / 1000) == elementsLeftOut.end();
    };
    const QRect clip(static_cast<int>(areaX), static_cast<int>(areaY), static_cast<int>(areaWidth),
                     static_cast<int>(areaHeight));

    for (const PlotCell &c : cells) {
        int level;
        QColor colour;
        if (kind == 35) {
            const int key =
                AxisPairToNuclideKey(xAxisCode, yAxisCode, static_cast<int>(c.x), static_cast<int>(c.y));
            if (key == -777) continue;
            level = WorkingMapCode(key / 1000, key % 1000) - 1;
            if (level < 0 || level >= classCount) continue;
            colour = legendClasses[level].colour;
        } else {
            if (!colourTablesExist || c.value < threshold) continue;
            level = -1;
            for (int i = 0; i < ColourLevelCount; ++i)
                if (colourLevels[0][i].value <= c.value) level = i;
            if (level < 0) continue;
            colour = QColor(colourMode ? ColourTableA[level] : ColourTableB[level]);
            if (scaledBoxes && !colourMode) colour = QColor(ColourTableB[ColourLevelCount - 1]);
        }
        // The cell's rectangle in whole item units, both edges included.
        const QRect cellRect(QPoint(static_cast<int>(XToItem(c.x - c.halfX, true)),
                                    static_cast<int>(YToItem(c.y + c.halfY, true))),
                             QPoint(static_cast<int>(XToItem(c.x + c.halfX, true)),
                                    static_cast<int>(YToItem(c.y - c.halfY, true))));
        if (cellRect.isEmpty()) continue;
        int key = -777;
        if (kind == 35 || label.shown)
            key = AxisPairToNuclideKey(xAxisCode, yAxisCode, static_cast<int>(c.x), static_cast<int>(c.y));
        QRectF box(cellRect);
        if (scaledBoxes) {
            const double hx = (level + 1) * levelScale * c.halfX, hy = (level + 1) * levelScale * c.halfY;
            box = QRectF(QPointF(XToItem(c.x - hx, true), YToItem(c.y + hy, true)),
                         QPointF(XToItem(c.x + hx, true), YToItem(c.y - hy, true)));
            if (box.width() > 0 && box.height() > 0) fill(box, colour);
        } else {
            fill(box, colour);
        }
        if (!(label.shown || value.shown) || !axes.Contains(c.x, c.y)) continue;
        const double px = XToItem(c.x, false), py = YToItem(c.y, false);
        auto fits = [&](const ChartTextKind &k, const LabelStyle &style, const QString &text) {
            painter->setFont(k.font);
            return style.Show != 1 || MarkedTextBounds(painter, text).width() <= roomOf(c, k);
        };
        // What a text centred on px with its top at y stands on: the cell's
        // box where it covers the text, else (beside a box scaled down) the
        // chart's background or the white plot.
        // Whether the cell lies on a background cell: looked for once, when
        // a text first needs it.
        int onBackground = -1;
        auto under = [&](const QString &text, double y) {
            const QRect ink = MarkedTextBounds(painter, text);
            if (box.contains(ink.translated(static_cast<int>(px - ink.center().x()), static_cast<int>(y))))
                return colour;
            if (onBackground < 0) {
                onBackground = 0;
                if (backgroundBuilt)
                    for (const PlotCell &b : backgroundCells)
                        if (std::abs(b.x - c.x) <= b.halfX && std::abs(b.y - c.y) <= b.halfY) {
                            onBackground = 1;
                            break;
                        }
            }
            return onBackground ? BgrColour(ChartBackgroundColour) : QColor(Qt::white);
        };
        if (label.shown) {
            const int d = value.shown ? -(H / 4) : static_cast<int>(-label.points / 2);
            const double labelTop = py + d - static_cast<int>(H * identLabelStyle.VShift) / 20;
            if (key > 0 && labelTop > areaY + 1) {
                // The element's pass above measured this name in this font
                // against this cell: written there, it fits.
                if (elementWritten(key)) {
                    const QString name = nameOf(c);
                    painter->setFont(label.font);
                    DrawStyledText(painter, label, px, labelTop, name, colour, under(name, labelTop), clip);
                }
            }
        }
        if (value.shown) {
            // Without a label the value is centred on the cell: its top half
            // the font size above the centre.
            const double valueTop = (label.shown ? py + H / 6 : py - value.points / 2) -
                                    static_cast<int>(H * valueLabelStyle.VShift) / 20;
            if (valueTop > areaY + 1) {
                const QString text = ChartValueText(c);
                if (fits(value, valueLabelStyle, text))
                    DrawStyledText(painter, value, px, valueTop, text, colour, under(text, valueTop), clip);
            }
        }
    }

    for (int i = 0; i < std::min(markedCount, 5); ++i) {
        const MarkedNucleus &m = markedNuclei[i];
        painter->save();
        painter->setBrush(QColor(ColourTableB[1]));
        painter->setPen(QPen(QColor(ColourTableB[11]), unitX / 2));
        const QRectF r(QPointF(XToItem(m.n - m.size, false), YToItem(m.z - m.size, false)),
                       QPointF(XToItem(m.n + m.size, false), YToItem(m.z + m.size, false)));
        painter->drawEllipse(r);
        painter->drawLine(r.topLeft(), r.bottomRight());
        painter->drawLine(r.topRight(), r.bottomLeft());
        painter->restore();
    }

    if (mapOptions[6] == 2 && drawMarkerLines) { // "Slits"
        auto markerPen = [&](int unit) {
            const int product = unit * lineThickness;
            QPen pen(QColor(0, 255, 0), product >= 10 ? product / 5 : 1, Qt::DashLine, Qt::SquareCap,
                     Qt::BevelJoin);
            return pen;
        };
        const double B = areaY + areaHeight;
        if (xMarkerHalfWidth > 0) {
            painter->setPen(markerPen(unitY));
            for (double x : {xMarkerCentre - xMarkerHalfWidth, xMarkerCentre + xMarkerHalfWidth}) {
                const double ix = XToItem(x, true);
                painter->drawLine(QPointF(ix, B - unitX), QPointF(ix, areaY + unitX));
            }
        }
        if (yMarkerHalfWidth > 0) {
            painter->setPen(markerPen(unitX));
            for (double y : {yMarkerCentre - yMarkerHalfWidth, yMarkerCentre + yMarkerHalfWidth}) {
                const double iy = YToItem(y, true);
                painter->drawLine(QPointF(areaX + unitY, iy), QPointF(areaX + areaWidth - unitY, iy));
            }
        }
    }
    painter->restore();
}

QString TMyPlot::ChartValueText(const PlotCell &cell) const
{
    const bool dim = mapOptions[0] != 0, seconds = mapOptions[1] != 0, shortSeconds = mapOptions[2] != 0;
    const double v = cell.value;
    char text[64];
    QString result;
    if (seconds && halfLifeValues) {
        double inUnit = 0;
        const char *unit = HalfLifeUnitFor(v, inUnit);
        if (inUnit == -776) {
            result = "< 1";
        } else if (inUnit == -777) {
            result = " ";
        } else {
            std::snprintf(text, sizeof text, "%.2f", inUnit);
            TrimNumberText(text, '\0');
            result = QString::fromLatin1(text);
        }
        if (dim) result += QString(" ") + unit;
    } else {
        std::snprintf(text, sizeof text,
                      logColourScale || v > 100000 ? "%.1e"
                      : v <= 10                    ? "%.3f"
                                                   : "%.1f",
                      v);
        TrimExponentZero(text, true);
        result = QString::fromLatin1(text);
        if (dim && !valueUnit.isEmpty()) result += " " + valueUnit;
    }
    if (!halfLifeValues) return result;
    if (!cell.label.isEmpty()) return cell.label;
    double share; // the second value travels in the code field
    std::memcpy(&share, &cell.code, sizeof share);
    if (share > 0) {
        std::snprintf(text, sizeof text,
                      share >= 99.995 ? "%.0f%%"
                      : share > 1     ? "%.1f%%"
                      : share > 0.1   ? "%.2f%%"
                      : share > 0.01  ? "%.3f%%"
                                      : "%.1e%%",
                      share);
        TrimExponentZero(text, true);
        return QString::fromLatin1(text);
    }
    if (shortSeconds && result.endsWith("sec")) result.chop(2);
    return result;
}
