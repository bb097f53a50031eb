// The contour of a two-dimensional sub-plot: corners entered with the mouse,
// the statistics of the map inside it, and the red polygon with its
// statistics box.
#include "plot/marked_text.h"
#include "plot/tmyplot.h"

#include "core/state/globals.h"

#include <QGraphicsScene>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

struct WeighedCell
{
    double x, y, value;
};

} // namespace

int TMyPlot::MapPixelSide() const
{
    return 10 * (kind >= 27 && kind <= 30 ? EventPixelsMC : EventPixels);
}

bool TMyPlot::PixelMapFilled() const
{
    const size_t cellCount = size_t(std::max(0, rows)) * size_t(std::max(0, columns));
    return (kind == 29 ? pixelValues.size() : pixelCounts.size()) >= cellCount;
}

double TMyPlot::ItemToValueX(double itemX) const
{
    const double c = ItemToX(itemX);
    return axes.xLog ? std::pow(10.0, c) : c;
}

double TMyPlot::ItemToValueY(double itemY) const
{
    const double c = ItemToY(itemY);
    return axes.yLog ? std::pow(10.0, c) : c;
}

double TMyPlot::AxisCoordinateX(double value) const
{
    if (!axes.xLog) return value;
    return value > 0 ? std::log10(value) : -1e300;
}

double TMyPlot::AxisCoordinateY(double value) const
{
    if (!axes.yLog) return value;
    return value > 0 ? std::log10(value) : -1e300;
}

void TMyPlot::AddContourPoint(QPointF point)
{
    if (contour) contour->AddPoint(point.x(), point.y(), 0);
}

void TMyPlot::ResolveContourPoints()
{
    if (!contour) return;
    for (int i = 0; i < contour->count; ++i) {
        const ContourPoint &p = contour->points[i];
        if (p.flag == 0) contour->SetPoint(i, ItemToValueX(p.x), ItemToValueY(p.y), 1);
    }
}

void TMyPlot::ContourStatistics()
{
    if (!contour || !contour->closed) return;
    // Statistics may be asked for before a paint has turned the clicked
    // corners into axis values.
    ResolveContourPoints();
    PlotContour &c = *contour;
    c.ClearStatistics();

    std::vector<WeighedCell> inside;
    auto weigh = [&](double x, double y, double value) {
        if (c.Contains(x, y)) inside.push_back({x, y, value});
    };
    switch (kind) {
    case 4:
        if (countedPixels <= 0 || !PixelMapFilled()) return;
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < columns; ++j)
                if (const int v = pixelCounts[size_t(i) * columns + j]; v != 0)
                    weigh((j - 0.5) * histogramDx + histogramX0, (i - 0.5) * histogramDy + histogramY0, v);
        break;
    case 20:
    case 26:
    case 27:
    case 28:
    case 29:
    case 30: {
        if (countedPixels <= 0 || !PixelMapFilled()) return;
        for (int i = 0; i < rows; ++i) {
            const double y = ItemToValueY(MapPixelItemY(i));
            for (int j = 0; j < columns; ++j) {
                const size_t at = size_t(i) * columns + j;
                const double v = kind == 29 ? double(pixelValues[at]) : double(pixelCounts[at]);
                if (v != 0) weigh(ItemToValueX(MapPixelItemX(j)), y, v);
            }
        }
        break;
    }
    case 25:
    case 35:
        for (const PlotCell &cell : cells) weigh(cell.x, cell.y, cell.value);
        break;
    default:
        return;
    }

    double sx = 0, sy = 0;
    for (const WeighedCell &w : inside) {
        if (w.value > c.maximum) {
            c.maximum = w.value;
            c.xAtMaximum = w.x;
            c.yAtMaximum = w.y;
        }
        c.sum += w.value;
        sx += w.value * w.x;
        sy += w.value * w.y;
    }
    if (c.sum <= 0) {
        c.meanX = sx;
        c.meanY = sy;
        return;
    }
    c.meanX = sx / c.sum;
    c.meanY = sy / c.sum;
    double vx = 0, vy = 0, cxy = 0;
    for (const WeighedCell &w : inside) {
        const double dx = w.x - c.meanX, dy = w.y - c.meanY;
        vx += w.value * dx * dx;
        vy += w.value * dy * dy;
        cxy += w.value * dx * dy;
    }
    c.widthX = std::sqrt(vx / c.sum);
    c.widthY = std::sqrt(vy / c.sum);
    c.covariance = cxy / c.sum;
    // The float-map painter sets the second scale numbers to 1 / the pixel
    // extent along each axis, so this is the sum times the area of a pixel.
    if (kind == 29) c.area = quantities ? c.sum / quantities->x.scale[1] / quantities->y.scale[1] : c.sum;
}

void TMyPlot::DrawContour(QPainter *painter)
{
    if (!contour || contour->count < 1) return;
    const QPen saved = painter->pen();
    painter->setPen(QPen(QColor(255, 0, 0), 0.5 * unitX, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    ResolveContourPoints();
    const PlotContour &c = *contour;
    auto item = [&](const ContourPoint &p) { return QPointF(XToItem(p.x, true), YToItem(p.y, true)); };
    for (int i = 0; i + 1 < c.count; ++i) painter->drawLine(item(c.points[i]), item(c.points[i + 1]));
    if (c.closed) painter->drawLine(item(c.points[c.count - 1]), item(c.points[0]));
    painter->setPen(saved);
    if (c.closed) DrawContourStatistics(painter);
}

TMyPlot::StripBoxText TMyPlot::StripBoxFont() const
{
    const double u = fontPoints * 0.7 * 0.7;
    StripBoxText text{baseFont, 1.4 * u, 2};
    text.font.setPointSize(std::max(1, static_cast<int>(u)));
    if (0.15 * text.line > 2) text.gap = static_cast<int>(0.15 * text.line);
    return text;
}

void TMyPlot::DrawContourStatistics(QPainter *painter)
{
    if (!contour || !contour->closed) return;
    const PlotContour &c = *contour;
    painter->save();
    const StripBoxText box = StripBoxFont();
    QFont font = box.font;
    painter->setFont(font);
    double L = box.line;
    const int a = box.gap;

    // Six significant digits where the strip has room for them, four where
    // it has not.
    auto linesOf = [&](bool compact) {
        const char *g = compact ? "%.4g" : "%8g", *g7 = compact ? "%.4g" : "%7g";
        std::array<QString, 7> lines = {
            kind == 29 ? QString::asprintf("Area  %.4g", c.area) : QString::asprintf("Sum   %.4g", c.sum),
            QString("Max  ") + QString::asprintf(g, c.maximum),
            QString("<X> ") + QString::asprintf(g7, c.meanX),
            QString("<Y> ") + QString::asprintf(g7, c.meanY),
            QString(" dX  ") + QString::asprintf(g, c.widthX),
            QString(" dY  ") + QString::asprintf(g, c.widthY),
            QString::asprintf(compact ? "XY   %.2e" : "XY   %.3e", c.covariance)};
        return lines;
    };
    // The box is as wide as its longest line needs (measured in the font it
    // is painted in), but no wider than the strip up to the window's edge,
    // less a margin.
    const int left = 10020, indent = 70, padding = 50;
    // Right of the longest line, a margin as above and below the text (the
    // painted ink may reach a pixel beyond the measured box).
    const int after = std::max(padding, static_cast<int>(TextMargin(*painter).x()));
    auto needed = [&](const std::array<QString, 7> &lines) {
        int text = 0;
        for (const QString &line : lines) text = std::max(text, MarkedTextBounds(painter, line).right() + 1);
        return indent + text + after;
    };
    const double ex = std::max(1, frameRect[2] - frameRect[0]) / 10000.0;
    const double sceneRight = scene() ? scene()->sceneRect().right() : 1000;
    const double widest = (sceneRight - frameRect[0]) / ex - TextMargin(*painter).x() - left;
    std::array<QString, 7> lines = linesOf(false);
    if (needed(lines) > widest) lines = linesOf(true);
    // Where even those do not fit, the font becomes smaller until they do:
    // cut at the box's edge a line would lose its last digits.
    if (needed(lines) > widest && font.pointSize() > 1) {
        const double share = (widest - indent - after) / (needed(lines) - indent - after);
        const int points = std::max(1, static_cast<int>(font.pointSize() * share));
        if (points < font.pointSize()) {
            L *= double(points) / font.pointSize();
            font.setPointSize(points);
            painter->setFont(font);
        }
    }
    const double width = std::max(1070.0, std::min<double>(needed(lines), widest));
    int f = static_cast<int>(areaY);
    // Maps with a colour legend down the strip get the box above the plot area.
    if (kind == 4 || kind == 25 || kind == 35) f = static_cast<int>(f - 5 * a - 3 * (a + L) - 7);

    painter->setPen(QPen(Qt::black, unitX / 5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(QColor(241, 233, 243));
    painter->drawRect(QRectF(left, f, width, static_cast<int>(8 * (a + L) + 2)));
    painter->setBrush(Qt::NoBrush);
    DrawMarkedText(painter, static_cast<int>(left + width / 2), f + 2 * a, "Contour", 1, 0, nullptr, nullptr);

    painter->setPen(QColor(0, 0, 255));
    painter->setClipRect(QRectF(left, f, width, 8 * (a + L) + 2), Qt::IntersectClip);
    int y = static_cast<int>(f + 3 * a + L);
    for (int k = 0; k < 7; ++k) {
        DrawMarkedText(painter, left + (k == 0 ? padding : indent), y, lines[k], 0, 0, nullptr, nullptr);
        y = static_cast<int>(y + a + L);
    }
    painter->restore();
}
