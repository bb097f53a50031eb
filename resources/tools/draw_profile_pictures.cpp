// The pictures of the degrader-profile dialogs: the schemes of the bent plate
// and of the custom-shape plate with their quantities, and the "apply" and "comments" button icons.
#include "draw_icons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

QFont Font(int pixels, bool italic = false)
{
    QFont f("DejaVu Sans");
    f.setPixelSize(pixels);
    f.setItalic(italic);
    return f;
}

// An arrow from a to b with a head at b (and at a with both).
void Arrow(QPainter &p, QPointF a, QPointF b, bool both = false)
{
    p.drawLine(a, b);
    auto head = [&p](QPointF from, QPointF to) {
        const double angle = std::atan2(to.y() - from.y(), to.x() - from.x());
        const double s = 8;
        QPolygonF tip;
        tip << to << QPointF(to.x() - s * std::cos(angle - 0.4), to.y() - s * std::sin(angle - 0.4))
            << QPointF(to.x() - s * std::cos(angle + 0.4), to.y() - s * std::sin(angle + 0.4));
        p.drawPolygon(tip);
    };
    head(a, b);
    if (both) head(b, a);
}

// The plate: clamped at a wall on the left (the Z axis), bending upwards to
// the right over the length L with the rise h; a beam from below crosses it
// at x0 with the acceptance +-dx, the local slope theta and the vertical
// thickness ez against the plate thickness e0.
QImage CurvedWedgeScheme()
{
    QImage image(450, 229, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(20, 20, 60), plate(120, 150, 210), beam(200, 40, 40);
    const double x0 = 60, y0 = 170, L = 330, rise = 110; // wall at x0, plate foot at y0
    auto curve = [&](double t) { return QPointF(x0 + L * t, y0 - rise * t * t); };
    // The wall with hatching.
    p.setPen(QPen(ink, 2));
    p.drawLine(QPointF(x0, 20), QPointF(x0, 205));
    p.setPen(QPen(ink, 1));
    for (double y = 25; y < 205; y += 12) p.drawLine(QPointF(x0, y), QPointF(x0 - 10, y + 10));
    p.setFont(Font(13, true));
    p.drawText(QRectF(x0 - 40, 2, 40, 18), Qt::AlignCenter, "Z");
    // The x axis.
    p.setPen(QPen(ink, 1));
    Arrow(p, QPointF(x0, y0 + 12), QPointF(435, y0 + 12));
    p.drawText(QRectF(420, y0 + 14, 25, 18), Qt::AlignCenter, "x");
    // The plate: a band of constant thickness along the parabola.
    QPainterPath upper, lower;
    const int steps = 60;
    const double e0 = 12;
    for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps;
        const QPointF c = curve(t);
        const double slope = -2 * rise * t / L;
        const double norm = std::sqrt(1 + slope * slope);
        const QPointF up(c.x() + slope / norm * e0 / 2, c.y() - e0 / 2 / norm);
        const QPointF down(c.x() - slope / norm * e0 / 2, c.y() + e0 / 2 / norm);
        if (i == 0) {
            upper.moveTo(up);
            lower.moveTo(down);
        } else {
            upper.lineTo(up);
            lower.lineTo(down);
        }
    }
    QPainterPath band = upper;
    band.connectPath(lower.toReversed());
    band.closeSubpath();
    p.setPen(QPen(ink, 1.2));
    p.setBrush(plate);
    p.drawPath(band);
    p.setBrush(Qt::NoBrush);
    // e0 across the plate near its foot.
    p.setFont(Font(13, true));
    Arrow(p, QPointF(x0 + 30, y0 - 22), QPointF(x0 + 30, y0 - 6));
    Arrow(p, QPointF(x0 + 30, y0 + 22), QPointF(x0 + 30, y0 + 6));
    p.drawText(QRectF(x0 + 36, y0 - 38, 30, 18), Qt::AlignCenter, "e0");
    // The rise h of the free end.
    const QPointF end = curve(1);
    p.setPen(QPen(ink, 1, Qt::DashLine));
    p.drawLine(QPointF(x0 + L - 60, y0), QPointF(x0 + L + 20, y0));
    p.setPen(QPen(ink, 1));
    p.setBrush(ink);
    Arrow(p, QPointF(x0 + L + 14, y0), QPointF(x0 + L + 14, end.y()), true);
    p.setBrush(Qt::NoBrush);
    p.drawText(QRectF(x0 + L + 16, (y0 + end.y()) / 2 - 9, 22, 18), Qt::AlignCenter, "h");
    // The beam at x0 from below with its acceptance +-dx.
    const double tb = 0.55;
    const QPointF b = curve(tb);
    p.setPen(QPen(beam, 2));
    p.setBrush(beam);
    Arrow(p, QPointF(b.x(), 228), QPointF(b.x(), b.y() + 14));
    p.setBrush(Qt::NoBrush);
    p.setFont(Font(12));
    p.drawText(QRectF(b.x() + 22, 150, 50, 18), Qt::AlignLeft | Qt::AlignVCenter, "Beam");
    p.setPen(QPen(beam, 1, Qt::DotLine));
    p.drawLine(QPointF(b.x() - 16, 228), QPointF(b.x() - 16, b.y() + 6));
    p.drawLine(QPointF(b.x() + 16, 228), QPointF(b.x() + 16, b.y() + 6));
    p.setPen(QPen(ink, 1));
    p.setFont(Font(12, true));
    p.drawText(QRectF(b.x() - 64, 150, 44, 18), Qt::AlignRight | Qt::AlignVCenter, QString::fromUtf8("\u00b1dx"));
    // x0 from the wall to the beam, L from the wall to the free end.
    p.setBrush(ink);
    Arrow(p, QPointF(x0, 196), QPointF(b.x(), 196), true);
    Arrow(p, QPointF(x0, 216), QPointF(x0 + L, 216), true);
    p.setBrush(Qt::NoBrush);
    p.setFont(Font(13, true));
    p.drawText(QRectF(x0 + 20, 196, 24, 18), Qt::AlignCenter, "x0");
    p.drawText(QRectF(x0 + L - 60, 199, 20, 18), Qt::AlignCenter, "L");
    // The tangent at the beam and the angle theta against the x direction.
    const double slope = 2 * rise * tb / L;
    p.setPen(QPen(ink, 1, Qt::DashLine));
    p.drawLine(QPointF(b.x() - 70, b.y() + 70 * slope), QPointF(b.x() + 45, b.y() - 45 * slope));
    p.drawLine(QPointF(b.x(), b.y()), QPointF(b.x() + 60, b.y()));
    p.setPen(QPen(ink, 1));
    p.drawArc(QRectF(b.x() - 40, b.y() - 40, 80, 80), 0, int(std::atan(slope) * 180 / M_PI * 16));
    p.drawText(QRectF(b.x() + 40, b.y() - 26, 20, 18), Qt::AlignCenter, QString::fromUtf8("\u03b8"));
    // ez: the vertical thickness at the beam.
    p.drawText(QRectF(b.x() - 38, b.y() - 30, 26, 18), Qt::AlignCenter, "ez");
    return image;
}

// A transparent 32 x 32 icon to draw on.
QImage Transparent()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

QImage ApplyIcon()
{
    QImage image = Transparent();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(20, 120, 40), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF() << QPointF(5, 17) << QPointF(13, 25) << QPointF(27, 7));
    return image;
}

QImage CommentIcon()
{
    QImage image = Transparent();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(3, 4, 26, 18), 5, 5);
    bubble.moveTo(9, 21);
    bubble.lineTo(7, 29);
    bubble.lineTo(16, 21);
    p.setPen(QPen(QColor(60, 60, 110), 1.5));
    p.setBrush(QColor(250, 235, 140));
    p.drawPath(bubble.simplified());
    p.setPen(QPen(QColor(60, 60, 110), 1.5));
    for (double y : {10.0, 15.0}) p.drawLine(QPointF(8, y), QPointF(24, y));
    return image;
}

// The custom-shape degrader: a plate of varying thickness along x, its
// thickness e0 at the beam position marked by a vertical double arrow, x0
// and L measured from the left end, the beam from below with +-dx.
QImage CustomShapeScheme()
{
    QImage image(407, 173, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(20, 20, 60), plate(120, 150, 210), beam(200, 40, 40);
    const double left = 30, right = 380, base = 95; // the plate's flat underside
    // The upper surface: a free shape, thinner to the left.
    auto top = [&](double x) {
        const double u = (x - left) / (right - left);
        return base - (14 + 40 * u + 14 * std::sin(u * 2 * M_PI) * (1 - u));
    };
    QPainterPath shape;
    shape.moveTo(left, base);
    for (double x = left; x <= right + 0.1; x += 2) shape.lineTo(x, top(x));
    shape.lineTo(right, base);
    shape.closeSubpath();
    p.setPen(QPen(ink, 1.2));
    p.setBrush(plate);
    p.drawPath(shape);
    // The x axis.
    p.setBrush(ink);
    Arrow(p, QPointF(left - 15, base + 12), QPointF(400, base + 12));
    p.setBrush(Qt::NoBrush);
    p.setFont(Font(13, true));
    p.drawText(QRectF(385, base + 14, 20, 18), Qt::AlignCenter, "x");
    // The beam at x0 from below with +-dx, and e0 across the plate there.
    const double xb = left + 0.42 * (right - left);
    p.setPen(QPen(beam, 2));
    p.setBrush(beam);
    Arrow(p, QPointF(xb, 172), QPointF(xb, base + 3));
    p.setBrush(Qt::NoBrush);
    p.setFont(Font(12));
    p.drawText(QRectF(xb + 24, 120, 50, 18), Qt::AlignLeft | Qt::AlignVCenter, "Beam");
    p.setPen(QPen(beam, 1, Qt::DotLine));
    for (double dx : {-14.0, 14.0}) p.drawLine(QPointF(xb + dx, 172), QPointF(xb + dx, top(xb + dx)));
    p.setPen(QPen(ink, 1));
    p.setFont(Font(12, true));
    p.drawText(QRectF(xb - 62, 120, 44, 18), Qt::AlignRight | Qt::AlignVCenter, QString::fromUtf8("\u00b1dx"));
    p.setBrush(ink);
    Arrow(p, QPointF(xb + 30, base), QPointF(xb + 30, top(xb)), true);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ink, 1, Qt::DashLine));
    p.drawLine(QPointF(xb, top(xb)), QPointF(xb + 36, top(xb)));
    p.setPen(QPen(ink, 1));
    p.setFont(Font(13, true));
    p.drawText(QRectF(xb + 34, (base + top(xb)) / 2 - 9, 26, 18), Qt::AlignCenter, "e0");
    // x0 from the left end to the beam, L over the whole plate.
    p.setBrush(ink);
    Arrow(p, QPointF(left, 140), QPointF(xb, 140), true);
    Arrow(p, QPointF(left, 160), QPointF(right, 160), true);
    p.setBrush(Qt::NoBrush);
    p.drawText(QRectF(left + 30, 122, 24, 18), Qt::AlignCenter, "x0");
    p.drawText(QRectF(right - 70, 142, 20, 18), Qt::AlignCenter, "L");
    p.setPen(QPen(ink, 1, Qt::DashLine));
    for (double x : {left, right}) p.drawLine(QPointF(x, base), QPointF(x, 165));
    return image;
}

} // namespace

QVector<DrawnPicture> ProfileDialogPictures()
{
    return {{"scheme_big/curwedge.bmp", CurvedWedgeScheme(), "png"},
            {"scheme_big/CustomShapeDergader.bmp", CustomShapeScheme(), "png"},
            {"apply.bmp", ApplyIcon(), "png"},
            {"comment.png", CommentIcon(), "png"}};
}
