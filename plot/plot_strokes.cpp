// Lines of the plot painters drawn in device pixels on the raster engine.
#include "plot/plot_strokes.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

// The painter draws into a raster image through a plain scale and translation,
// with an antialiased, non-cosmetic pen of a single colour and square caps.
bool DeviceStrokable(const QPainter *painter)
{
    const QPaintEngine *engine = painter->paintEngine();
    const QPen &pen = painter->pen();
    return engine && engine->type() == QPaintEngine::Raster &&
           painter->worldTransform().type() <= QTransform::TxScale &&
           painter->testRenderHint(QPainter::Antialiasing) && !pen.isCosmetic() && pen.widthF() > 0 &&
           pen.brush().style() == Qt::SolidPattern && pen.capStyle() == Qt::SquareCap;
}

// Covered length of [a, b] and [c, d].
double Overlap(double a, double b, double c, double d)
{
    return std::max(0.0, std::min(b, d) - std::max(a, c));
}

} // namespace

void StrokeSegments(QPainter *painter, const QLineF *lines, int count)
{
    if (count <= 0) return;
    if (!DeviceStrokable(painter)) {
        painter->drawLines(lines, count);
        return;
    }
    const QTransform m = painter->worldTransform();
    const double sx = std::abs(m.m11()), sy = std::abs(m.m22()), w = painter->pen().widthF();
    // Dashes are cut here, each line starting the pattern afresh, and then
    // drawn as solid pieces with their own caps, as Qt's dash stroker does.
    std::vector<QLineF> pieces;
    const QVector<qreal> pattern = painter->pen().style() == Qt::SolidLine ? QVector<qreal>()
                                                                            : painter->pen().dashPattern();
    double patternLength = 0;
    for (qreal p : pattern) patternLength += p;
    if (patternLength > 0) {
        for (int i = 0; i < count; ++i) {
            const double length = lines[i].length();
            if (!(length > 0) || length / (w * patternLength) > 1e5) {
                pieces.push_back(lines[i]);
                continue;
            }
            double at = 0;
            for (int k = 0; at < length; k = (k + 1) % pattern.size()) {
                const double next = at + w * pattern[k];
                if (k % 2 == 0) pieces.emplace_back(lines[i].pointAt(at / length),
                                                    lines[i].pointAt(std::min(next, length) / length));
                at = next;
            }
        }
        lines = pieces.data();
        count = static_cast<int>(pieces.size());
    }
    // A pen of width w under the scale (sx, sy) is a line of thickness
    // w |(sy dx, sx dy)| across a line of device direction (dx, dy). Lines are
    // grouped by that thickness in steps of 1/32 pixel; lines of one colour
    // blend the same in any order.
    std::map<long, std::vector<QLineF>> byThickness;
    for (int i = 0; i < count; ++i) {
        const QLineF d = m.map(lines[i]);
        const double length = d.length();
        double t = length > 0 ? w * std::hypot(sy * d.dx(), sx * d.dy()) / length : w * std::max(sx, sy);
        // Qt fills each line with its caps on its own, so a short line's caps
        // overlap its neighbours: a thin line there is inked 1 + w / (item
        // length) times over. Below a pixel the line is drawn at one opacity.
        if (t < 1) {
            const double itemLength = lines[i].length();
            const double times = itemLength > 0 ? std::min(4.0, 1 + w / itemLength) : 2;
            t = 1 - std::pow(1 - t, times);
        }
        byThickness[std::max(1L, std::lround(32 * t))].push_back(d);
    }
    painter->save();
    painter->resetTransform();
    QPen pen = painter->pen();
    pen.setStyle(Qt::SolidLine);
    for (const auto &group : byThickness) {
        // Below a pixel the raster engine draws a one-pixel line of that opacity.
        pen.setWidthF(group.first / 32.0);
        painter->setPen(pen);
        painter->drawLines(group.second.data(), static_cast<int>(group.second.size()));
    }
    painter->restore();
}

void StrokeGridLine(QPainter *painter, const QPointF &from, const QPointF &to)
{
    const bool horizontal = from.y() == to.y(), vertical = from.x() == to.x();
    if (!DeviceStrokable(painter) || painter->pen().style() != Qt::DotLine || horizontal == vertical) {
        painter->drawLine(from, to);
        return;
    }
    const QTransform m = painter->worldTransform();
    const QPointF a = m.map(from), b = m.map(to);
    const double w = painter->pen().widthF();
    // Along the line: dots of one pen width and gaps of two, each dot widened by
    // half a width at both ends by the square cap (two widths lit, one dark).
    const double along = horizontal ? std::abs(m.m11()) : std::abs(m.m22());
    const double across = horizontal ? std::abs(m.m22()) : std::abs(m.m11());
    const double dot = w * along, cap = dot / 2, period = 3 * dot, thickness = w * across;
    const double start = horizontal ? a.x() : a.y(), end = horizontal ? b.x() : b.y();
    const double direction = end >= start ? 1 : -1, length = std::abs(end - start);
    const double centre = horizontal ? a.y() : a.x();
    if (!(dot > 0) || !(thickness > 0) || length / period > 1e6) {
        painter->drawLine(from, to);
        return;
    }

    const int first = static_cast<int>(std::floor(std::min(start, end) - cap));
    const int last = static_cast<int>(std::floor(std::max(start, end) + cap));
    std::vector<double> lit(static_cast<size_t>(last - first + 1), 0.0);
    for (double u = 0; u < length; u += period) {
        // The dot from u to u + dot (cut at the end of the line), with its caps.
        const double u0 = u - cap, u1 = std::min(u + dot, length) + cap;
        const double p0 = start + direction * u0, p1 = start + direction * u1;
        const double lo = std::min(p0, p1), hi = std::max(p0, p1);
        for (int k = static_cast<int>(std::floor(lo)); k <= static_cast<int>(std::floor(hi)); ++k)
            if (k >= first && k <= last) lit[static_cast<size_t>(k - first)] += Overlap(lo, hi, k, k + 1);
    }
    const int row0 = static_cast<int>(std::floor(centre - thickness / 2));
    const int row1 = static_cast<int>(std::floor(centre + thickness / 2));
    std::vector<double> cover;
    for (int r = row0; r <= row1; ++r)
        cover.push_back(Overlap(centre - thickness / 2, centre + thickness / 2, r, r + 1));

    const QColor colour = painter->pen().color();
    const int n = static_cast<int>(lit.size()), rows = static_cast<int>(cover.size());
    QImage strip(horizontal ? QSize(n, rows) : QSize(rows, n), QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < n; ++i)
        for (int r = 0; r < rows; ++r) {
            const double alpha = std::min(1.0, lit[static_cast<size_t>(i)]) * std::min(1.0, cover[static_cast<size_t>(r)]) *
                                 colour.alphaF();
            const auto channel = [&](int c) { return static_cast<int>(std::lround(c * alpha)); };
            const QRgb pixel = qRgba(channel(colour.red()), channel(colour.green()), channel(colour.blue()),
                                     static_cast<int>(std::lround(255 * alpha)));
            if (horizontal)
                strip.setPixel(i, r, pixel);
            else
                strip.setPixel(r, i, pixel);
        }
    painter->save();
    painter->resetTransform();
    painter->drawImage(horizontal ? QPoint(first, row0) : QPoint(row0, first), strip);
    painter->restore();
}
