// The icons of the plot window's tool bar, the magnifier of the sub-plots and
// the two arrows of the colour-scale legend, drawn on 24 x 24 pixels.
#include "resources/tools/draw_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <cmath>
#include <functional>

namespace {

// The drawing functions use plain pixel coordinates and nothing scales the painter, so a larger
// value only adds empty space at the right and bottom, and the shapes keep their size.
constexpr int Size = 24;
const QColor Ink(30, 30, 60);
const QColor Blue(30, 80, 200);
const QColor Red(210, 30, 30);
const QColor Green(30, 150, 60);

// Gives each icon a fresh image and painter, so no pen, brush or font carries over from one icon
// to the next. The callback runs before this returns, which is why lambdas that capture by
// reference can be passed in.
QImage Draw(const std::function<void(QPainter &)> &draw)
{
    QImage image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory; without the fill, stray pixels would show wherever
    // the icon leaves the background open.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    draw(p);
    // Ends painting before the image is handed back, so the painter no longer holds it as its
    // device.
    p.end();
    return image;
}

// Centres the text in the box; as Qt::TextDontClip is not given, text larger than the box is cut
// off at its edges. The pen and font stay changed afterwards, while the brush is left alone.
void Label(QPainter &p, const QRectF &box, const QString &text, const QColor &colour, int pixels,
           bool bold = true, const char *family = "DejaVu Sans")
{
    QFont font(family);
    // A size in pixels rather than points keeps the letters in proportion to the fixed canvas,
    // whatever the screen resolution.
    font.setPixelSize(pixels);
    font.setBold(bold);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, text);
}

// A white plot area with two axes.
void Frame(QPainter &p)
{
    // Overwrites the caller's pen and brush and leaves the dark axis pen and the white brush set.
    // An open curve drawn next needs Qt::NoBrush, or it would be filled white.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(2, 1, 21, 21));
    p.setPen(QPen(QColor(40, 40, 40), 1.2));
    p.drawLine(QPointF(3, 1.5), QPointF(3, 21.5));
    p.drawLine(QPointF(3, 21.5), QPointF(23, 21.5));
}

// Builds a Gaussian curve from 21 points between x0 and x1. Since y grows downwards, base is the
// larger number: Bell(4, 22, 21, 6) peaks at (13, 6). The path is not closed, so a brush fills it
// up to the straight line between its ends, but the pen does not draw that line.
QPainterPath Bell(double x0, double x1, double base, double top)
{
    QPainterPath path;
    path.moveTo(x0, base);
    for (int i = 0; i <= 20; ++i) {
        // u runs from -2.5 to 2.5 and is 0 at i = 10, the middle. At both ends the factor is
        // exp(-3.125), about 0.04, so the curve comes close to the base without quite reaching it.
        const double x = x0 + (x1 - x0) * i / 20.0, u = (i - 10) / 4.0;
        path.lineTo(x, base - (base - top) * std::exp(-0.5 * u * u));
    }
    return path;
}

// Draws the shaft, then a filled head with its tip at the end point. It returns with no pen and
// with the arrow's colour as brush, so callers must set both again before they draw other
// outlines.
void Arrow(QPainter &p, QPointF from, QPointF to, const QColor &colour, double width = 1.6)
{
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    const double a = std::atan2(to.y() - from.y(), to.x() - from.x());
    QPolygonF head;
    // The two rear corners lie 4.5 pixels behind the tip, 0.45 rad to either side of the shaft.
    // For an arrow from (7, 12) to (14, 12) the angle is 0 and they fall at about (9.95, 13.96)
    // and (9.95, 10.04). The head does not shrink with a short shaft.
    head << to << QPointF(to.x() - 4.5 * std::cos(a - 0.45), to.y() - 4.5 * std::sin(a - 0.45))
         << QPointF(to.x() - 4.5 * std::cos(a + 0.45), to.y() - 4.5 * std::sin(a + 0.45));
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(head);
}

// A printer with the page coming out: a whole portrait page, or a landscape
// page of which the upper half is printed.
QImage Printer(bool half)
{
    return Draw([half](QPainter &p) {
        p.setPen(QPen(Ink, 1));
        p.setBrush(Qt::white);
        // Edges at half coordinates let a pen one pixel wide cover exactly one row or column,
        // which keeps the outline sharp under antialiasing.
        const QRectF paper = half ? QRectF(2.5, 1.5, 19, 10) : QRectF(6.5, 0.5, 11, 13);
        p.drawRect(paper);
        p.setPen(Qt::NoPen);
        p.setBrush(Blue);
        // The landscape page spans y 1.5 to 11.5, and its block ends at 6.5, the middle. The
        // portrait page gets four bars instead, starting at y = 2, 4.2, 6.4 and 8.6.
        if (half)
            p.drawRect(QRectF(4, 3, 16, 3.5));
        else
            for (int i = 0; i < 4; ++i) p.drawRect(QRectF(8, 2 + 2.2 * i, 8, 1.2));
        p.setPen(QPen(Ink, 1));
        p.setBrush(QColor(170, 170, 180));
        // Painted after the paper, so that the body hides the lower edge of the portrait page,
        // which reaches down to 13.5.
        p.drawRoundedRect(QRectF(1.5, 12.5, 21, 8), 2, 2);
        p.setBrush(QColor(60, 60, 70));
        p.drawRect(QRectF(5.5, 18.5, 13, 3));
        p.setPen(Qt::NoPen);
        p.setBrush(Green);
        p.drawEllipse(QPointF(19, 15.5), 1.2, 1.2);
    });
}

QImage LogLin()
{
    return Draw([](QPainter &p) {
        Frame(p);
        // Clears the white brush left by Frame, which would otherwise fill the area under the
        // curve.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Red, 1.5));
        QPainterPath log;
        log.moveTo(4, 20);
        // The argument of the logarithm grows from 1 to 10, so the curve starts at (4, 20) and
        // ends at (22, 6), the same ends as the straight line. In between it lies above the line:
        // at i = 2 it is at y = 15.8, the line at 18.4. The divisor log10(10) is 1.
        for (int i = 1; i <= 18; ++i) log.lineTo(4 + i, 20 - 14 * std::log10(1 + i * 0.5) / std::log10(10.0));
        p.drawPath(log);
        p.setPen(QPen(Blue, 1.5));
        p.drawLine(QPointF(4, 20), QPointF(22, 6));
        Label(p, QRectF(4, 0, 10, 9), "lg", Ink, 8);
    });
}

QImage Smooth()
{
    return Draw([](QPainter &p) {
        Frame(p);
        const QPointF points[] = {{5, 18}, {9, 9}, {13, 13}, {17, 5}, {21, 12}};
        p.setPen(QPen(QColor(150, 150, 150), 1, Qt::DashLine));
        for (int i = 0; i < 4; ++i) p.drawLine(points[i], points[i + 1]);
        QPainterPath spline;
        spline.moveTo(points[0]);
        // Each piece ends on a data point, so the curve passes through all five. The control
        // points on both sides of an inner point lie on one line through it, such as (8, 8), (9,
        // 9) and (11, 11), which avoids a kink there. Moving a point means moving its neighbouring
        // controls too.
        spline.cubicTo(QPointF(6, 9), QPointF(8, 8), points[1]);
        spline.cubicTo(QPointF(11, 11), QPointF(12, 14), points[2]);
        spline.cubicTo(QPointF(15, 11), QPointF(15, 4), points[3]);
        spline.cubicTo(QPointF(19, 6), QPointF(20, 8), points[4]);
        p.setPen(QPen(Blue, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawPath(spline);
        p.setBrush(Red);
        p.setPen(Qt::NoPen);
        // The markers come last so that they sit on top of both curves.
        for (const QPointF &q : points) p.drawEllipse(q, 1.4, 1.4);
    });
}

QImage Legend()
{
    return Draw([](QPainter &p) {
        p.setPen(QPen(Ink, 1));
        p.setBrush(QColor(255, 255, 230));
        p.drawRect(QRectF(1.5, 3.5, 21, 17));
        const QColor colours[3] = {Red, Blue, Green};
        for (int i = 0; i < 3; ++i) {
            p.setPen(QPen(colours[i], 2));
            p.drawLine(QPointF(4, 7.5 + 5 * i), QPointF(9, 7.5 + 5 * i));
            p.setPen(QPen(QColor(90, 90, 90), 1));
            p.drawLine(QPointF(11, 7.5 + 5 * i), QPointF(20, 7.5 + 5 * i));
        }
    });
}

QImage SaveText(const QString &text, const QColor &colour)
{
    // Capturing text and colour by reference is enough, because Draw calls the lambda before
    // SaveText returns.
    return Draw([&](QPainter &p) {
        p.setPen(QPen(Ink, 1));
        p.setBrush(QColor(60, 90, 170));
        p.drawRoundedRect(QRectF(1.5, 1.5, 21, 21), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5, 2, 14, 9));
        p.setBrush(QColor(200, 200, 210));
        p.drawRect(QRectF(6, 15, 12, 7));
        // Uses the same rectangle as the white field above, so the text is centred on it; a longer
        // text would be cut at its border.
        Label(p, QRectF(5, 2, 14, 9), text, colour, 7);
    });
}

QImage SetParameters()
{
    return Draw([](QPainter &p) {
        // A target foil with an arrow into a settings sheet.
        p.setPen(QPen(Ink, 1));
        p.setBrush(QColor(200, 170, 90));
        p.drawRect(QRectF(2, 4, 4, 16));
        Arrow(p, QPointF(7, 12), QPointF(14, 12), Green, 2);
        // Arrow has left no pen and a green brush, so both are set anew for the sheet.
        p.setPen(QPen(Ink, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(15, 3, 8, 18));
        p.setPen(QPen(Blue, 1));
        for (int i = 0; i < 4; ++i) p.drawLine(QPointF(17, 7 + 4 * i), QPointF(21, 7 + 4 * i));
    });
}

QImage SecondaryReactions()
{
    return Draw([](QPainter &p) {
        p.setPen(QPen(Ink, 1));
        p.setBrush(QColor(200, 170, 90));
        p.drawRect(QRectF(9, 2, 5, 20));
        // The incoming arrow ends on the left face at x = 9, and the two outgoing ones start on
        // the right face at x = 14, so the plate itself stays free of lines.
        Arrow(p, QPointF(1, 12), QPointF(9, 12), Blue, 1.6);
        Arrow(p, QPointF(14, 12), QPointF(22, 6), Red, 1.4);
        Arrow(p, QPointF(14, 12), QPointF(22, 18), Red, 1.4);
    });
}

QImage Statistics()
{
    return Draw([](QPainter &p) {
        Frame(p);
        p.setPen(QPen(Blue, 1.4));
        p.setBrush(QColor(150, 190, 240));
        p.drawPath(Bell(4, 22, 21, 6));
        p.setPen(QPen(Red, 1.2, Qt::DashLine));
        // x = 13 is the middle of the bell from 4 to 22, so the dashed line runs through its peak.
        p.drawLine(QPointF(13, 3), QPointF(13, 21));
        Label(p, QRectF(13, 0, 11, 9), QString::fromUtf8("\u03c3"), Red, 9);
    });
}

QImage FillCircles()
{
    return Draw([](QPainter &p) {
        p.setPen(QPen(Blue, 1.4));
        p.setBrush(QColor(120, 170, 240));
        p.drawEllipse(QPointF(8, 9), 6, 6);
        p.setBrush(Qt::NoBrush);
        // Drawn without a brush, so the filled circle remains visible where the two overlap.
        p.drawEllipse(QPointF(16, 15), 6, 6);
    });
}

QImage Identification()
{
    return Draw([](QPainter &p) {
        p.setPen(QPen(QColor(90, 90, 90), 0.8));
        p.setBrush(QColor(250, 240, 120));
        p.drawEllipse(QPointF(12, 12), 10, 8);
        Label(p, QRectF(0, 2, 24, 20), "Id", Red, 11);
    });
}

QImage ExchangeAxes()
{
    return Draw([](QPainter &p) {
        p.setPen(QPen(QColor(40, 40, 40), 1.2));
        p.drawLine(QPointF(3, 2), QPointF(3, 21));
        p.drawLine(QPointF(3, 21), QPointF(22, 21));
        Label(p, QRectF(4, 1, 8, 9), "y", Blue, 9);
        Label(p, QRectF(14, 12, 8, 9), "x", Red, 9);
        p.setBrush(Qt::NoBrush);
        QPainterPath turn;
        turn.moveTo(8, 16);
        // With the control point at (8, 6) the curve leaves (8, 16) vertically and reaches (18, 6)
        // horizontally. The two short arrows below follow these directions, and their shafts are
        // almost hidden by the heads.
        turn.quadTo(8, 6, 18, 6);
        p.setPen(QPen(Green, 1.5));
        p.drawPath(turn);
        Arrow(p, QPointF(16, 6), QPointF(20, 6), Green, 1.5);
        Arrow(p, QPointF(8, 14), QPointF(8, 18), Green, 1.5);
    });
}

QImage Contour()
{
    return Draw([](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(120, 180, 240));
        p.drawEllipse(QPointF(12, 12), 7, 5);
        p.setBrush(QColor(40, 90, 200));
        p.drawEllipse(QPointF(12, 12), 3, 2);
        QPolygonF polygon({{3, 8}, {10, 3}, {21, 6}, {22, 17}, {12, 21}, {4, 17}});
        p.setPen(QPen(Red, 1.5));
        p.setBrush(Qt::NoBrush);
        // drawPolygon joins the last corner to the first, so the start point need not be repeated;
        // the loop below then marks each corner once.
        p.drawPolygon(polygon);
        p.setBrush(Red);
        p.setPen(Qt::NoPen);
        for (const QPointF &q : polygon) p.drawEllipse(q, 1.3, 1.3);
    });
}

QImage Projection()
{
    return Draw([](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(120, 180, 240));
        p.drawEllipse(QPointF(13, 7), 7, 4);
        p.setPen(QPen(QColor(120, 120, 120), 0.8, Qt::DotLine));
        // The dotted lines drop from the outermost points of the ellipse, 13 - 7 = 6 and 13 + 7 =
        // 20. The bell from 5 to 21 is centred on the same x = 13.
        p.drawLine(QPointF(6, 7), QPointF(6, 21));
        p.drawLine(QPointF(20, 7), QPointF(20, 21));
        p.setPen(QPen(Red, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(Bell(5, 21, 22, 12));
        p.setPen(QPen(QColor(40, 40, 40), 1));
        p.drawLine(QPointF(2, 22), QPointF(23, 22));
    });
}

QImage Calibration()
{
    return Draw([](QPainter &p) {
        p.setPen(QPen(Ink, 1));
        p.setBrush(QColor(250, 230, 150));
        p.drawRect(QRectF(1.5, 8.5, 21, 8));
        for (int i = 0; i <= 10; ++i) {
            const double x = 3 + 1.8 * i;
            // Ticks 0, 5 and 10, at x = 3, 12 and 21, are longer than the others.
            p.drawLine(QPointF(x, 8.5), QPointF(x, i % 5 == 0 ? 14 : 11.5));
        }
        Label(p, QRectF(0, 0, 24, 9), "ch", Blue, 8);
        Label(p, QRectF(0, 16, 24, 8), "MeV", Red, 7);
    });
}

QImage Gamma()
{
    return Draw([](QPainter &p) {
        QPainterPath wave;
        wave.moveTo(2, 16);
        // Forty steps of 0.4 pixel end at x = 18, where the arrow starts; the phase reaches 32
        // rad, about five periods.
        for (int i = 1; i <= 40; ++i) wave.lineTo(2 + i * 0.4, 16 - 3 * std::sin(i * 0.8));
        p.setPen(QPen(Red, 1.3));
        p.setBrush(Qt::NoBrush);
        p.drawPath(wave);
        Arrow(p, QPointF(18, 16), QPointF(22, 16), Red, 1.3);
        Label(p, QRectF(6, 0, 16, 12), QString::fromUtf8("\u03b3"), Blue, 13);
    });
}

QImage Sigma()
{
    return Draw([](QPainter &p) {
        p.setPen(QPen(Blue, 1));
        p.setBrush(Qt::NoBrush);
        // Both radii grow in the same ratio, and the largest ellipse, 9.9 by 7.8, still fits on
        // the canvas.
        for (int k = 1; k <= 3; ++k) p.drawEllipse(QPointF(12, 12), 3.3 * k, 2.6 * k);
        Label(p, QRectF(6, 6, 12, 12), QString::fromUtf8("\u03c3"), Red, 10);
    });
}

QImage Rectangles()
{
    return Draw([](QPainter &p) {
        p.setPen(QPen(Ink, 0.8));
        const double sides[4] = {4, 6, 8, 10};
        const QColor colours[4] = {QColor(240, 200, 40), QColor(240, 130, 30), QColor(220, 60, 40),
                                   QColor(160, 30, 120)};
        double x = 1;
        for (int i = 0; i < 4; ++i) {
            p.setBrush(colours[i]);
            // The lower edge is at 22 - 2 * i, so each rectangle stands two pixels higher than the
            // one before, and the width is 0.6 of the height. The left edges come to 1, 4.2, 8.6
            // and 14.2, and the last rectangle ends at 20.2.
            p.drawRect(QRectF(x, 22 - sides[i] - i * 2, sides[i] * 0.6, sides[i]));
            x += sides[i] * 0.6 + 0.8;
        }
    });
}

QImage TableOfNuclides()
{
    return Draw([](QPainter &p) {
        p.setPen(QPen(QColor(80, 80, 80), 0.6));
        for (int z = 0; z < 5; ++z)
            for (int n = 0; n < 5; ++n) {
                // Keeps only the diagonal and its direct neighbours, 13 of the 25 cells.
                if (std::abs(n - z) > 1) continue;
                p.setBrush(n == z ? QColor(30, 30, 30)
                                  : (n > z ? QColor(60, 130, 230) : QColor(230, 80, 70)));
                // z is subtracted because y grows downwards, so higher rows have larger z. The
                // step of 4.2 exceeds the cell size of 4 and separates the cells slightly.
                p.drawRect(QRectF(1.5 + n * 4.2, 18.5 - z * 4.2, 4, 4));
            }
    });
}

QImage ScaleEdit()
{
    return Draw([](QPainter &p) {
        const QColor levels[5] = {QColor(40, 60, 200), QColor(40, 170, 200), QColor(60, 190, 60),
                                  QColor(240, 200, 30), QColor(220, 40, 30)};
        p.setPen(QPen(Ink, 0.6));
        for (int i = 0; i < 5; ++i) {
            p.setBrush(levels[i]);
            // The first colour is at the bottom and each next one lies directly on top, up to y =
            // 3.
            p.drawRect(QRectF(2, 19 - 4 * i, 7, 4));
        }
        Label(p, QRectF(9, 2, 15, 20), "Z", Ink, 14);
    });
}

QImage ZoomNot()
{
    return Draw([](QPainter &p) {
        Frame(p);
        p.setPen(QPen(Blue, 1.2, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(8, 6, 8, 8));
        // Both arrows start at (12, 10), the centre of the dashed square, and point outwards past
        // its border.
        Arrow(p, QPointF(12, 10), QPointF(5, 3.5), Red, 1.4);
        Arrow(p, QPointF(12, 10), QPointF(21, 19), Red, 1.4);
    });
}

// A magnifier with a sign (+, - or none) in its glass.
QImage Magnifier(int sign, const QColor &glass)
{
    return Draw([&](QPainter &p) {
        p.setPen(QPen(QColor(90, 60, 30), 3.2, Qt::SolidLine, Qt::RoundCap));
        // The handle comes first, so the glass drawn next covers the part of its round end that
        // reaches inside the rim.
        p.drawLine(QPointF(14.5, 14.5), QPointF(21.5, 21.5));
        p.setPen(QPen(QColor(40, 40, 40), 1.8));
        p.setBrush(glass);
        p.drawEllipse(QPointF(9.5, 9.5), 7, 7);
        p.setPen(QPen(sign > 0 ? Green : Red, 2));
        // Plus and minus share the horizontal stroke, and only plus adds the vertical one. With
        // sign 0 the pen is set but nothing is drawn with it.
        if (sign != 0) p.drawLine(QPointF(6, 9.5), QPointF(13, 9.5));
        if (sign > 0) p.drawLine(QPointF(9.5, 6), QPointF(9.5, 13));
    });
}

QImage Help()
{
    return Draw([](QPainter &p) {
        p.setPen(QPen(QColor(20, 60, 160), 1.2));
        p.setBrush(QColor(80, 140, 230));
        p.drawEllipse(QPointF(12, 12), 10.5, 10.5);
        Label(p, QRectF(0, 0, 24, 24), "?", Qt::white, 16);
    });
}

QImage InvertX()
{
    return Draw([](QPainter &p) {
        p.setPen(QPen(QColor(40, 40, 40), 1.2));
        p.drawLine(QPointF(2, 15), QPointF(22, 15));
        for (int i = 0; i <= 4; ++i) p.drawLine(QPointF(2 + 5 * i, 15), QPointF(2 + 5 * i, 17.5));
        Label(p, QRectF(0, 16, 8, 8), "0", Blue, 7);
        Label(p, QRectF(16, 16, 8, 8), "9", Blue, 7);
        // Runs from right to left, against the order of the digits 0 and 9 under the axis.
        Arrow(p, QPointF(20, 6), QPointF(4, 6), Red, 1.6);
        Label(p, QRectF(7, 6, 10, 9), "x", Red, 9);
    });
}

QImage AxisScales()
{
    return Draw([](QPainter &p) {
        Frame(p);
        Arrow(p, QPointF(5, 18), QPointF(20, 18), Blue, 1.4);
        Arrow(p, QPointF(6, 19), QPointF(6, 4), Red, 1.4);
        Label(p, QRectF(9, 3, 14, 12), "xy", Ink, 9);
    });
}

QImage Colours()
{
    return Draw([](QPainter &p) {
        Frame(p);
        const QColor colours[3] = {Red, Green, Blue};
        for (int i = 0; i < 3; ++i) {
            p.setPen(QPen(colours[i], 1.7));
            p.setBrush(Qt::NoBrush);
            // Each bell lies 5 pixels further right and peaks 3 pixels lower than the one before.
            // Without a brush, the earlier curves stay visible behind the later ones.
            p.drawPath(Bell(3 + 5 * i, 14 + 5 * i, 20.5, 5 + 3 * i));
        }
    });
}

QImage ScaleArrow(bool up)
{
    return Draw([up](QPainter &p) {
        QPolygonF triangle;
        // The two triangles are mirror images about y = 12: 3 becomes 21 and 19 becomes 5.
        if (up)
            triangle << QPointF(12, 3) << QPointF(21, 19) << QPointF(3, 19);
        else
            triangle << QPointF(12, 21) << QPointF(21, 5) << QPointF(3, 5);
        p.setPen(QPen(QColor(40, 40, 40), 1));
        p.setBrush(up ? QColor(220, 60, 40) : QColor(40, 90, 220));
        p.drawPolygon(triangle);
    });
}

} // namespace

// Draws the whole set again on each call and pairs each image with its name. Text painting in Qt
// needs a running QGuiApplication, so one must exist before the call. The images are plain QImage
// objects in memory, whatever the ending of the name.
QVector<QPair<QString, QImage>> PlotToolIcons()
{
    return {
        {"plottool/print10.gif", Printer(false)},
        {"plottool/print05.gif", Printer(true)},
        {"plottool/inverta.gif", InvertX()},
        {"plottool/xychange.gif", AxisScales()},
        {"plottool/difcolor.gif", Colours()},
        {"plottool/loglin.gif", LogLin()},
        {"plottool/smooth.gif", Smooth()},
        {"plottool/legend.gif", Legend()},
        {"plottool/saveplot.gif", SaveText("TXT", Blue)},
        {"plottool/set.gif", SetParameters()},
        {"plottool/secreact.gif", SecondaryReactions()},
        {"plottool/statistic.gif", Statistics()},
        {"plottool/fill.gif", FillCircles()},
        {"plottool/ident.gif", Identification()},
        {"plottool/invertxy.gif", ExchangeAxes()},
        {"plottool/contour.gif", Contour()},
        {"plottool/projection.gif", Projection()},
        {"plottool/calibr.gif", Calibration()},
        {"plottool/gamma.gif", Gamma()},
        {"plottool/sigma.gif", Sigma()},
        {"plottool/rectangl.gif", Rectangles()},
        {"plottool/table_of_nuclides_icon.gif", TableOfNuclides()},
        {"plottool/scale_ed.gif", ScaleEdit()},
        {"plottool/save_bi.gif", SaveText("PK", Red)},
        {"plottool/zoom_not.gif", ZoomNot()},
        {"plottool/zoomplus.gif", Magnifier(1, QColor(220, 240, 255))},
        {"plottool/zoomminus.gif", Magnifier(-1, QColor(220, 240, 255))},
        {"plottool/zoomWhite.gif", Magnifier(0, Qt::white)},
        {"plottool/help.gif", Help()},
        {"plottool/scaleup.gif", ScaleArrow(true)},
        {"plottool/scaledn.gif", ScaleArrow(false)},
    };
}
