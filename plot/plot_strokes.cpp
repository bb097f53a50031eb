// Lines of the plot painters drawn in device pixels on the raster engine.
#include "plot/plot_strokes.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The painter draws antialiased into a raster image through a plain scale and
// translation whose x and y factors differ (under equal factors Qt has these
// fast paths itself), blending source-over.
bool UnequalScaleOnRaster(const QPainter *painter)
{
    const QPaintEngine *engine = painter->paintEngine();
    const QTransform &m = painter->worldTransform();
    return engine && engine->type() == QPaintEngine::Raster && m.type() <= QTransform::TxScale &&
           !qFuzzyCompare(m.m11() * m.m11(), m.m22() * m.m22()) &&
           painter->testRenderHint(QPainter::Antialiasing) &&
           painter->compositionMode() == QPainter::CompositionMode_SourceOver;
}

// A non-cosmetic pen of a single colour with square caps.
bool PlainPen(const QPen &pen)
{
    return !pen.isCosmetic() && pen.widthF() > 0 && pen.brush().style() == Qt::SolidPattern &&
           pen.capStyle() == Qt::SquareCap && pen.dashOffset() == 0;
}

// Covered length of [a, b] and [c, d].
double Overlap(double a, double b, double c, double d)
{
    return std::max(0.0, std::min(b, d) - std::max(a, c));
}

// Length of the line from a to b: a square root, much quicker than the hypot
// of QLineF::length and as exact at the lengths of plotted lines.
double Length(const QPointF &a, const QPointF &b)
{
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

SegmentLayer::SegmentLayer(QPainter *painter, const QRectF &region) : painter(painter)
{
    raster = UnequalScaleOnRaster(painter) && !painter->hasClipping() && painter->opacity() == 1;
    if (!raster) return;
    const QRect device(0, 0, painter->device()->width(), painter->device()->height());
    area = painter->worldTransform().mapRect(region).toAlignedRect().adjusted(-8, -8, 8, 8) & device;
    raster = !area.isEmpty();
}

SegmentLayer::~SegmentLayer()
{
    Flush();
}

bool SegmentLayer::Usable() const
{
    // Pens wider than the layer's margin of 8 pixels would be cut at its edge.
    const QTransform &m = painter->worldTransform();
    return raster && m.type() <= QTransform::TxScale && PlainPen(painter->pen()) &&
           painter->pen().widthF() * std::max(std::abs(m.m11()), std::abs(m.m22())) < 8;
}

void SegmentLayer::Stroke(const QLineF *lines, int count)
{
    if (count <= 0) return;
    if (!Usable()) {
        Flush();
        painter->drawLines(lines, count);
        return;
    }
    const QPen &pen = painter->pen();
    const QTransform &m = painter->worldTransform();
    const double w = pen.widthF();
    const QVector<qreal> pattern = pen.style() == Qt::SolidLine ? QVector<qreal>() : pen.dashPattern();
    double patternLength = 0;
    for (qreal p : pattern) patternLength += p;
    const QColor c = pen.color();
    const float colour[4] = {static_cast<float>(c.redF() * c.alphaF() * 255),
                             static_cast<float>(c.greenF() * c.alphaF() * 255),
                             static_cast<float>(c.blueF() * c.alphaF() * 255),
                             static_cast<float>(c.alphaF() * 255)};
    if (image.isNull()) {
        image = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(0);
    }

    // The stroke of the piece from a to b: a rectangle of the pen width around
    // it, lengthened by half the width at both ends (square caps), mapped.
    std::vector<Quad> quads;
    // The transform is a scale and a translation: mapped as QTransform::map does.
    const double m11 = m.m11(), m22 = m.m22(), dx = m.dx(), dy = m.dy();
    auto map = [&](const QPointF &p) { return QPointF(m11 * p.x() + dx, m22 * p.y() + dy); };
    // length: that of the piece. Qt strokes nothing for a line without length;
    // one without a finite length (a coordinate not finite) is left out too.
    auto piece = [&](const QPointF &a, const QPointF &b, double length) {
        if (!(length > 0) || !std::isfinite(length)) return;
        const QPointF u = (b - a) * (0.5 * w / length), n(-u.y(), u.x());
        quads.push_back({map(a - u + n), map(b + u + n), map(b + u - n), map(a - u - n)});
    };
    // Qt strokes the lines in groups of 16, each group one fill whose
    // overlapping parts add up their coverage.
    for (int first = 0; first < count; first += 16) {
        quads.clear();
        for (int i = first; i < std::min(count, first + 16); ++i) {
            const QLineF &line = lines[i];
            const double length = Length(line.p1(), line.p2());
            if (patternLength <= 0 || !(length > 0) || length / (w * patternLength) > 1e5) {
                piece(line.p1(), line.p2(), length);
                continue;
            }
            // Dashes cut from the line, each with its caps, as Qt's dash stroker does.
            double at = 0;
            for (int k = 0; at < length; k = (k + 1) % pattern.size()) {
                const double next = at + w * pattern[k];
                if (k % 2 == 0) {
                    const QPointF a = line.pointAt(at / length), b = line.pointAt(std::min(next, length) / length);
                    piece(a, b, Length(a, b));
                }
                at = next;
            }
        }
        Fill(quads, colour);
    }
}

// Blends the exact area coverage of quadrilaterals (device pixels, all of one
// orientation) into the layer as one fill: coverage is accumulated per row
// from the signed areas that the edges sweep, as in the scanline rasterizers
// of fonts, overlaps adding up to full coverage.
void SegmentLayer::Fill(const std::vector<Quad> &quads, const float (&colour)[4])
{
    if (quads.empty()) return;
    double x0 = quads[0][0].x(), x1 = x0, y0 = quads[0][0].y(), y1 = y0;
    for (const Quad &q : quads)
        for (const QPointF &p : q) {
            x0 = std::min(x0, p.x());
            x1 = std::max(x1, p.x());
            y0 = std::min(y0, p.y());
            y1 = std::max(y1, p.y());
        }
    const int left = static_cast<int>(std::floor(x0)), top = static_cast<int>(std::floor(y0));
    const int width = static_cast<int>(std::ceil(x1)) - left + 2, height = static_cast<int>(std::ceil(y1)) - top;
    if (width <= 0 || height <= 0 || width > 4 * area.width() + 16 || height > 4 * area.height() + 16) return;
    // The cells are kept zero between fills; each row remembers the span it wrote.
    if (cells.size() < static_cast<size_t>(width) * height) cells.resize(static_cast<size_t>(width) * height, 0.0f);
    spans.assign(static_cast<size_t>(height), {width, -1});
    for (const Quad &q : quads)
        for (int j = 0; j < 4; ++j) {
            const double px = q[j].x() - left, py = q[j].y() - top;
            const double qx = q[(j + 1) % 4].x() - left, qy = q[(j + 1) % 4].y() - top;
            if (py == qy) continue;
            // From the upper end (a) to the lower (b); all are at or right of and below 0.
            const bool down = py < qy;
            const double ax = down ? px : qx, ay = down ? py : qy, bx = down ? qx : px, by = down ? qy : py;
            const double direction = down ? 1 : -1;
            const double dxdy = (bx - ax) / (by - ay);
            double x = ax;
            int yEnd = static_cast<int>(by);
            yEnd = std::min(height, yEnd + (yEnd < by));
            for (int y = static_cast<int>(ay); y < yEnd; ++y) {
                float *row = cells.data() + static_cast<size_t>(y) * width;
                const double dy = std::min(y + 1.0, by) - std::max(static_cast<double>(y), ay);
                const double xNext = x + dxdy * dy, d = dy * direction;
                // The cells from floor(xa) to ceil(xb). Rounding can carry the ends a
                // hair below the fill's left edge at 0; they are held there.
                const double xa = std::max(0.0, std::min(x, xNext)), xb = std::max(0.0, std::max(x, xNext));
                const int ia = static_cast<int>(xa);
                const double xaFloor = ia;
                int ib = static_cast<int>(xb);
                ib += ib < xb;
                std::pair<int, int> &span = spans[static_cast<size_t>(y)];
                span.first = std::min(span.first, ia);
                span.second = std::max(span.second, std::max(ib, ia + 1));
                if (ib <= ia + 1) {
                    const double mid = 0.5 * (x + xNext) - xaFloor;
                    row[ia] += static_cast<float>(d - d * mid);
                    row[ia + 1] += static_cast<float>(d * mid);
                } else {
                    const double s = 1 / (xb - xa), fa = xa - xaFloor;
                    const double a0 = 0.5 * s * (1 - fa) * (1 - fa);
                    const double fb = xb - ib + 1, am = 0.5 * s * fb * fb;
                    row[ia] += static_cast<float>(d * a0);
                    if (ib == ia + 2) {
                        row[ia + 1] += static_cast<float>(d * (1 - a0 - am));
                    } else {
                        const double a1 = s * (1.5 - fa);
                        row[ia + 1] += static_cast<float>(d * (a1 - a0));
                        for (int k = ia + 2; k < ib - 1; ++k) row[k] += static_cast<float>(d * s);
                        const double a2 = a1 + (ib - ia - 3) * s;
                        row[ib - 1] += static_cast<float>(d * (1 - a2 - am));
                    }
                    row[ib] += static_cast<float>(d * am);
                }
                x = xNext;
            }
        }
    // Blend source-over with the coverage, in the layer's pixels.
    uchar *bits = image.bits();
    dirty |= QRect(left - area.left(), top - area.top(), width, height) & QRect(QPoint(), area.size());
    for (int y = 0; y < height; ++y) {
        const int ly = top + y - area.top();
        float *row = cells.data() + static_cast<size_t>(y) * width;
        const std::pair<int, int> span = spans[static_cast<size_t>(y)];
        if (ly < 0 || ly >= area.height()) {
            for (int x = span.first; x <= span.second; ++x) row[x] = 0;
            continue;
        }
        auto *pixels = reinterpret_cast<QRgb *>(bits + static_cast<size_t>(ly) * image.bytesPerLine());
        float sum = 0;
        for (int x = span.first; x <= span.second; ++x) {
            sum += row[x];
            row[x] = 0;
            const float coverage = std::min(1.0f, std::abs(sum));
            if (coverage < 1.0f / 512) continue;
            const int lx = left + x - area.left();
            if (lx < 0 || lx >= area.width()) continue;
            const QRgb p = pixels[lx];
            const float keep = 1 - colour[3] * coverage / 255;
            auto mix = [&](float source, int target) {
                return std::min(255, static_cast<int>(source * coverage + target * keep + 0.5f));
            };
            pixels[lx] = qRgba(mix(colour[0], qRed(p)), mix(colour[1], qGreen(p)), mix(colour[2], qBlue(p)),
                               mix(colour[3], qAlpha(p)));
        }
    }
}

void SegmentLayer::Flush()
{
    if (dirty.isEmpty()) return;
    painter->save();
    painter->resetTransform();
    painter->drawImage(area.topLeft() + dirty.topLeft(), image, dirty);
    painter->restore();
    for (int y = dirty.top(); y <= dirty.bottom(); ++y)
        std::fill_n(reinterpret_cast<QRgb *>(image.scanLine(y)) + dirty.left(), dirty.width(), 0u);
    dirty = QRect();
}

void StrokeGridLine(QPainter *painter, const QPointF &from, const QPointF &to)
{
    const bool horizontal = from.y() == to.y(), vertical = from.x() == to.x();
    if (!UnequalScaleOnRaster(painter) || !PlainPen(painter->pen()) || painter->pen().style() != Qt::DotLine ||
        horizontal == vertical) {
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
