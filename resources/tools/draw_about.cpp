// The pictures of the About box and of the rotating nucleus: the program's
// emblem, the four corner pictures, the orbiting "+", the links box's logo
// and the porting group's logo; the shaded balls in ten sizes and two colours
// and the background square of the nucleus view.
#include "resources/tools/draw_icons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>
#include <cmath>
#include <functional>

namespace {

// The About box's frame colour and that of its links box.
const QColor FrameBlue(0, 91, 255);
const QColor LinksBlue(0, 0, 183);
// The inside of the nucleus view's square; the balls are drawn on it, and
// the view makes this colour of a ball's picture transparent.
const QColor BallGround(8, 16, 48);

QFont PixelFont(int pixels, bool bold = true, bool italic = false, const char *family = "DejaVu Sans")
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QImage Opaque(int w, int h, const QColor &ground)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(ground);
    return image;
}

void Smooth(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
}

// A shaded sphere of diameter size on the view's ground: lit from the upper
// left, dark at the rim.
QImage Ball(int size, const QColor &light, const QColor &body, const QColor &rim)
{
    QImage image = Opaque(size, size, BallGround);
    QPainter p(&image);
    Smooth(p);
    const double r = size / 2.0;
    QRadialGradient g(QPointF(r, r), r, QPointF(r * 0.65, r * 0.6));
    g.setColorAt(0, light);
    g.setColorAt(0.45, body);
    g.setColorAt(1, rim);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QRectF(0.25, 0.25, size - 0.5, size - 0.5));
    return image;
}

// The background of the nucleus view: the ground with a faint frame and a
// few faint rings round the centre.
QImage BallSquare()
{
    QImage image = Opaque(155, 139, BallGround);
    QPainter p(&image);
    p.setPen(QColor(40, 60, 120));
    p.drawRect(0, 0, 154, 138);
    p.setPen(QColor(20, 32, 76));
    p.drawRect(1, 1, 152, 136);
    return image;
}

// "WAVO" with a raised "++" over the frame's blue, inside an orbit.
QImage Emblem()
{
    QImage image = Opaque(200, 96, FrameBlue);
    QPainter p(&image);
    Smooth(p);
    p.setPen(QPen(QColor(255, 220, 60), 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(4, 22, 192, 54));
    p.setPen(QPen(QColor(255, 220, 60, 150), 1.5));
    p.drawEllipse(QRectF(40, 6, 120, 84));
    p.setFont(PixelFont(42, true, true, "DejaVu Serif"));
    p.setPen(QColor(0, 30, 110));
    p.drawText(QRectF(2, 2, 162, 96), Qt::AlignRight | Qt::AlignVCenter, "WAVO");
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, 162, 96), Qt::AlignRight | Qt::AlignVCenter, "WAVO");
    p.setFont(PixelFont(24, true));
    p.setPen(QColor(255, 235, 80));
    p.drawText(QRectF(162, 14, 38, 34), Qt::AlignLeft | Qt::AlignVCenter, "++");
    return image;
}

// The orbiting "+": a yellow cross with a dark outline, transparent around.
QImage Plus()
{
    QImage image(22, 22, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    Smooth(p);
    QPainterPath cross;
    cross.addRect(QRectF(8, 2, 6, 18));
    cross.addRect(QRectF(2, 8, 18, 6));
    cross = cross.simplified();
    p.setPen(QPen(QColor(120, 40, 0), 1.2));
    p.setBrush(QColor(255, 220, 40));
    p.drawPath(cross);
    return image;
}

// A corner picture: 64 x 64 on a ground of its own, with a rim.
QImage Corner(const QColor &ground, const std::function<void(QPainter &)> &draw)
{
    QImage image = Opaque(64, 64, FrameBlue);
    QPainter p(&image);
    Smooth(p);
    p.setPen(QPen(QColor(230, 240, 255), 2));
    p.setBrush(ground);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 9, 9);
    draw(p);
    return image;
}

// A piece of the chart of nuclides: a staircase of cells along the valley of
// stability, the stable ones black.
void ChartPiece(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    const int cell = 6;
    for (int z = 0; z < 7; ++z)
        for (int n = z; n < z + 4; ++n) {
            const QRect r(8 + n * cell - z * 0, 50 - z * cell - cell, cell - 1, cell - 1);
            const bool stable = n == z + 1 || n == z + 2;
            p.fillRect(r, stable ? QColor(20, 20, 20) : (n == z ? QColor(240, 90, 80) : QColor(80, 150, 240)));
        }
}

// A dipole bending a beam that comes in from the left.
void Dipole(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 170, 40));
    QPainterPath magnet;
    magnet.moveTo(14, 40);
    magnet.arcTo(QRectF(14, 14, 52, 52), 180, -90);
    magnet.lineTo(40, 28);
    magnet.arcTo(QRectF(26, 28, 28, 28), 90, 90);
    magnet.closeSubpath();
    p.drawPath(magnet);
    p.setPen(QPen(QColor(220, 30, 30), 2.5));
    p.setBrush(Qt::NoBrush);
    QPainterPath beam;
    beam.moveTo(6, 46);
    beam.lineTo(20, 46);
    beam.arcTo(QRectF(20, 20, 40, 52), 180, -80);
    p.drawPath(beam);
}

// A beam hitting a target and fragments leaving it in a cone.
void Target(QPainter &p)
{
    p.setPen(QPen(QColor(255, 230, 80), 3));
    p.drawLine(QPointF(6, 32), QPointF(26, 32));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 200, 210));
    p.drawRect(QRectF(26, 12, 5, 40));
    const QColor colours[5] = {QColor(255, 120, 120), QColor(120, 255, 140), QColor(140, 190, 255),
                               QColor(255, 200, 90), QColor(230, 140, 255)};
    for (int i = 0; i < 5; ++i) {
        const double a = qDegreesToRadians(-24.0 + 12.0 * i);
        p.setPen(QPen(colours[i], 2));
        p.drawLine(QPointF(31, 32), QPointF(31 + 26 * std::cos(a), 32 + 26 * std::sin(a)));
    }
}

// A peak over a background: a transmission spectrum.
void Spectrum(QPainter &p)
{
    p.setPen(QPen(QColor(240, 240, 240), 1.5));
    p.drawLine(QPointF(9, 52), QPointF(56, 52));
    p.drawLine(QPointF(10, 53), QPointF(10, 10));
    QPainterPath curve;
    for (int i = 0; i <= 44; ++i) {
        const double x = 11 + i;
        const double y = 50 - 4 - 34 * std::exp(-0.5 * std::pow((i - 24) / 5.0, 2)) - 3 * std::sin(i * 0.5);
        if (i == 0)
            curve.moveTo(x, y);
        else
            curve.lineTo(x, y);
    }
    p.setPen(QPen(QColor(120, 255, 120), 2));
    p.drawPath(curve);
}

// The program's logo on the links box's blue.
QImage LinksLogo(const QImage &programLogo)
{
    QImage image = Opaque(64, 64, LinksBlue);
    QPainter p(&image);
    Smooth(p);
    p.drawImage(QRectF(4, 4, 56, 56), programLogo);
    return image;
}

// The porting group's logo: two arrows that carry a window from one frame
// to another.
QImage PortingLogo()
{
    QImage image = Opaque(64, 64, LinksBlue);
    QPainter p(&image);
    Smooth(p);
    p.setPen(QPen(QColor(120, 220, 255), 2));
    p.setBrush(QColor(20, 60, 150));
    p.drawRoundedRect(QRectF(3, 3, 58, 58), 10, 10);
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(QColor(60, 200, 120));
    p.drawRect(QRectF(10, 12, 22, 16));
    p.setBrush(QColor(240, 180, 60));
    p.drawRect(QRectF(32, 36, 22, 16));
    p.setPen(QPen(QColor(255, 240, 120), 3));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(18, 14, 32, 32), 0, 90 * 16);
    p.drawArc(QRectF(14, 18, 32, 32), 180 * 16, 90 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 240, 120));
    p.drawPolygon(QPolygonF({QPointF(45, 30), QPointF(55, 30), QPointF(50, 37)}));
    p.drawPolygon(QPolygonF({QPointF(9, 34), QPointF(19, 34), QPointF(14, 27)}));
    return image;
}

} // namespace

QVector<DrawnPicture> AboutPictures(const QImage &programLogo)
{
    QVector<DrawnPicture> pictures;
    // Ball i measures 23 - 2 i pixels: 23 down to 5.
    for (int i = 0; i < 10; ++i) {
        const int size = 23 - 2 * i;
        pictures.push_back({QString("balls/b%1.bmp").arg(i),
                            Ball(size, QColor(225, 235, 255), QColor(50, 100, 235), QColor(10, 25, 100)), "bmp"});
        pictures.push_back({QString("balls/r%1.bmp").arg(i),
                            Ball(size, QColor(255, 225, 215), QColor(225, 45, 35), QColor(95, 10, 10)), "bmp"});
    }
    pictures.push_back({"balls/square_b.bmp", BallSquare(), "bmp"});
    pictures.push_back({"soft_label/wavo_emb_new.bmp", Emblem(), "bmp"});
    // Names ending in ".gif" hold PNG data (transparent around the cross).
    pictures.push_back({"soft_label/plus.gif", Plus(), "png"});
    pictures.push_back({"soft_label/icon_large_m.bmp", Corner(QColor(30, 40, 90), ChartPiece), "bmp"});
    pictures.push_back({"soft_label/icon_large.bmp", Corner(QColor(20, 90, 60), Dipole), "bmp"});
    pictures.push_back({"soft_label/icon_large_t.bmp", Corner(QColor(60, 20, 80), Target), "bmp"});
    pictures.push_back({"soft_label/icon_large_tm.bmp", Corner(QColor(15, 30, 40), Spectrum), "bmp"});
    pictures.push_back({"lab/wavo_blue.bmp", LinksLogo(programLogo), "bmp"});
    pictures.push_back({"soft_label/porting_group.bmp", PortingLogo(), "bmp"});
    return pictures;
}
