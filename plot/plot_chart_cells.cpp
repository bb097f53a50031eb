// Charts of nuclides inside a sub-plot: one box per nucleus, coloured by the
// colour level of its value (kind 25) or by the class that the chart map
// gives the nucleus (kind 35), over the grey background of the known nuclei;
// then the marked nuclei and the marker pairs.
#include "plot/tmyplot.h"

#include "core/distributions/nuclide_axes.h"
#include "core/distributions/text_tokens.h"
#include "core/nucleardata/chart_maps.h"
#include "core/nucleardata/decay_modes.h"
#include "files/ini_settings.h"

#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Chart colours are stored as blue-green-red integers.
QColor FromBgr(uint32_t bgr)
{
    return QColor(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff);
}

} // namespace

void TMyPlot::DrawChartCells(QPainter *painter)
{
    painter->save();
    if (kind == 35 && !classMapFile.isEmpty()) LoadNuclideMapFile(classMapFile);
    DrawColourScale(painter);

    if (backgroundBuilt && !backgroundCells.empty()) {
        const QColor background = FromBgr(ChartBackgroundColour);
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
        // The cell's rectangle in whole item units; cells outside the axis
        // ranges collapse onto the edge and have none.
        const int left = static_cast<int>(XToItem(c.x - c.halfX, true));
        const int right = static_cast<int>(XToItem(c.x + c.halfX, true));
        const int top = static_cast<int>(YToItem(c.y + c.halfY, true));
        const int bottom = static_cast<int>(YToItem(c.y - c.halfY, true));
        if (right <= left || bottom <= top) continue;
        if (scaledBoxes) {
            const double hx = (level + 1) * levelScale * c.halfX, hy = (level + 1) * levelScale * c.halfY;
            const QRectF r(QPointF(XToItem(c.x - hx, true), YToItem(c.y + hy, true)),
                           QPointF(XToItem(c.x + hx, true), YToItem(c.y - hy, true)));
            if (r.width() > 0 && r.height() > 0) fill(r, colour);
        } else {
            fill(QRectF(left, top, right - left, bottom - top), colour);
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
