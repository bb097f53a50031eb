// The two definitions of the dipole transport dialog, drawn as formulas:
// the first-order field index n = -[(1/(h B_y)) dB_y/dx] and the
// second-order index beta = [(1/(2 h^2 B_y)) d^2B_y/dx^2], both taken at
// x = 0, y = 0; the focusing strengths of the ideal magnet calculator's
// three magnets; and the schemes of an electrostatic deflector, of an RF
// separator and of a compensating dipole on its inclined platform; the
// excitation function of the decay-channel analysis; and the two magnets
// that steer the primary beam onto the WAVO3 target at an angle.
#include "resources/tools/draw_icons.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

QFont FormulaFont(int pixels, bool italic)
{
    QFont font("DejaVu Serif");
    font.setPixelSize(pixels);
    font.setItalic(italic);
    return font;
}

// Writes text at (x, baseline), the character after each '_' as a
// subscript, when draw is set; returns the x after it.
double Rich(QPainter &p, double x, double baseline, const QString &text, int pixels, bool italic, bool draw = true)
{
    const QFont normal = FormulaFont(pixels, italic), small = FormulaFont(pixels * 7 / 10, italic);
    for (int i = 0; i < text.size(); ++i) {
        const bool sub = text[i] == '_' && i + 1 < text.size();
        if (sub) ++i;
        p.setFont(sub ? small : normal);
        const QString c(text[i]);
        if (draw) p.drawText(QPointF(x, baseline + (sub ? pixels / 4.0 : 0)), c);
        x += QFontMetricsF(p.font()).horizontalAdvance(c);
    }
    return x;
}

double Put(QPainter &p, double x, double baseline, const QString &text, int pixels, bool italic = false)
{
    return Rich(p, x, baseline, text, pixels, italic);
}

// A fraction centred on its longer line at x; returns the x after it.
double Fraction(QPainter &p, double x, double axis, const QString &top, const QString &bottom)
{
    const double wt = Rich(p, 0, 0, top, 13, true, false), wb = Rich(p, 0, 0, bottom, 13, true, false);
    const double w = std::max(wt, wb) + 4;
    p.setFont(FormulaFont(13, true));
    const double ascent = QFontMetricsF(p.font()).ascent();
    Rich(p, x + (w - wt) / 2, axis - 4, top, 13, true);
    Rich(p, x + (w - wb) / 2, axis + ascent, bottom, 13, true);
    p.drawLine(QPointF(x, axis), QPointF(x + w, axis));
    return x + w;
}

QImage Formula(const QString &symbol, bool minus, const QString &factorBottom, const QString &derivativeTop,
               const QString &derivativeBottom)
{
    QImage image(220, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(QPen(Qt::black, 1));
    const double axis = 22, baseline = 27;
    double x = Put(p, 6, baseline, symbol, 17, true);
    x = Put(p, x, baseline, minus ? QString::fromUtf8(" = \u2212") : QString(" ="), 17);
    x = Put(p, x + 2, baseline + 3, "[", 30);
    x = Fraction(p, x + 1, axis, "1", factorBottom);
    x = Fraction(p, x + 4, axis, derivativeTop, derivativeBottom);
    x = Put(p, x + 1, baseline + 3, "]", 30);
    Put(p, x + 1, 44, "x=0, y=0", 10, true);
    return image;
}

} // namespace

QVector<DrawnPicture> TransportFormulaPictures()
{
    const QString d = QString::fromUtf8("\u2202");
    return {{"formula/transport_n.gif", Formula("n", true, "h B_y", d + "B_y", d + "x"), "png"},
            {"formula/transport_b.gif",
             Formula(QString::fromUtf8("\u03b2"), false, QString::fromUtf8("2h\u00b2B_y"),
                     d + QString::fromUtf8("\u00b2B_y"), d + QString::fromUtf8("x\u00b2")),
             "png"}};
}

namespace {

// Lines of text, one under the other, '_' marking a one-letter subscript.
QImage FormulaLines(const QStringList &lines)
{
    QImage image(260, 22 * lines.size() + 12, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(QPen(Qt::black, 1));
    for (int i = 0; i < lines.size(); ++i) Put(p, 8, 22 + 22 * i, lines[i], 16, true);
    return image;
}

} // namespace

QVector<DrawnPicture> MagnetFormulaPictures()
{
    const QString sq = QString::fromUtf8("\u00b2"), beta = QString::fromUtf8("\u03b2"),
                  rho = QString::fromUtf8("\u03c1"), to = QString::fromUtf8(" \u2192 "),
                  minus = QString::fromUtf8("\u2212");
    return {{"formula/Magnet/d.gif",
             FormulaLines({"k_x" + sq + " = (1 " + minus + " n) h" + sq, "k_y" + sq + " = n h" + sq,
                           "h = 1/" + rho + "_0"}),
             "png"},
            {"formula/Magnet/q.gif",
             FormulaLines({beta + " = 0,  k_x" + sq + " = k_q" + sq + ",  k_y" + sq + " = " + minus + "k_q" + sq,
                           "k_q" + sq + " = " + minus + "n h" + sq + " = (B_0/a)(1/B" + rho + ")", "h" + to + "0"}),
             "png"},
            {"formula/Magnet/s.gif",
             FormulaLines({beta + " h" + QString::fromUtf8("\u00b3") + " = k_s" + sq + " = (B_0/a" + sq + ")(1/B" +
                               rho + ")",
                           "h" + to + "0"}),
             "png"}};
}

namespace {

QImage DeflectorScheme()
{
    // Two concentric plates around the central trajectory of radius r0,
    // the gap g between them and the bending angle phi.
    PictureCanvas canvas(520, 380, QImage::Format_RGB32, Qt::white);
    QPainter &p = canvas.p;
    const QPointF centre(60, 340);
    const double r0 = 250, half = 22, span = 60; // px, px, degrees
    auto arc = [&](double r, const QPen &pen) {
        p.setPen(pen);
        p.drawArc(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), 0, static_cast<int>(span * 16));
    };
    arc(r0 + half, QPen(QColor(200, 40, 40), 7));
    arc(r0 - half, QPen(QColor(40, 40, 200), 7));
    arc(r0, QPen(Qt::black, 1.5, Qt::DashLine));
    const double a = span * 3.141592653589793 / 180;
    p.setPen(QPen(Qt::darkGray, 1));
    p.drawLine(centre, centre + QPointF(r0 + half + 20, 0));
    p.drawLine(centre, centre + QPointF(std::cos(a) * (r0 + half + 20), -std::sin(a) * (r0 + half + 20)));
    p.setPen(QPen(Qt::black, 1));
    p.drawArc(QRectF(centre.x() - 50, centre.y() - 50, 100, 100), 0, static_cast<int>(span * 16));
    Put(p, centre.x() + 56, centre.y() - 24, QString::fromUtf8("\u03c6"), 18, true);
    const double m = a / 2;
    p.drawLine(centre, centre + QPointF(std::cos(m) * r0, -std::sin(m) * r0));
    Put(p, centre.x() + std::cos(m) * r0 / 2 - 30, centre.y() - std::sin(m) * r0 / 2 - 4, "r_0", 18, true);
    const QPointF inner = centre + QPointF(std::cos(0.15) * (r0 - half), -std::sin(0.15) * (r0 - half));
    const QPointF outer = centre + QPointF(std::cos(0.15) * (r0 + half), -std::sin(0.15) * (r0 + half));
    p.drawLine(inner, outer);
    Put(p, outer.x() + 8, outer.y() + 6, "g", 18, true);
    Put(p, 300, 40, "+U/2", 16);
    Put(p, 180, 120, QString::fromUtf8("\u2212U/2"), 16);
    Put(p, 300, 362, "E = U / g,   E r_0 = E" + QString::fromUtf8("\u03c1"), 16, true);
    return canvas.Done();
}

QImage KickerScheme()
{
    // The drift La, the electrodes of length L with the RF voltage between
    // them, the drift Lb and the slits; an ion kicked sideways by the field.
    PictureCanvas canvas(480, 190, QImage::Format_RGB32, Qt::white);
    QPainter &p = canvas.p;
    const double axis = 105, x0 = 20, x1 = 120, x2 = 280, x3 = 430, half = 32;
    p.setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
    p.drawLine(QPointF(x0, axis), QPointF(x3 + 30, axis));
    // Electrodes.
    p.fillRect(QRectF(x1, axis - half - 10, x2 - x1, 10), QColor(200, 40, 40));
    p.fillRect(QRectF(x1, axis + half, x2 - x1, 10), QColor(40, 40, 200));
    Put(p, x1 + 8, axis - half - 16, QString::fromUtf8("U sin(\u03c9t \u2212 \u03c6_0)"), 15, true);
    // Gap.
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(QPointF(x2 + 10, axis - half), QPointF(x2 + 10, axis + half));
    Put(p, x2 + 14, axis + 22, "gap", 14, true);
    // Slits.
    p.fillRect(QRectF(x3, axis - 60, 7, 40), Qt::black);
    p.fillRect(QRectF(x3, axis + 2, 7, 58), Qt::black);
    // The ion: straight, bent between the electrodes, straight again.
    QPainterPath path(QPointF(x0, axis));
    path.lineTo(x1, axis);
    const double rise = 14; // at the end of the electrodes
    for (int i = 1; i <= 20; ++i) {
        const double t = i / 20.0;
        path.lineTo(x1 + t * (x2 - x1), axis - rise * t * t);
    }
    const double slope = 2 * rise / (x2 - x1);
    path.lineTo(x3, axis - rise - slope * (x3 - x2));
    p.setPen(QPen(QColor(0, 130, 0), 2.5));
    p.drawPath(path);
    // Lengths.
    p.setPen(QPen(Qt::black, 1));
    const double y = 165;
    for (double x : {x0, x1, x2, x3}) p.drawLine(QPointF(x, y - 6), QPointF(x, y + 6));
    p.drawLine(QPointF(x0, y), QPointF(x3, y));
    Put(p, (x0 + x1) / 2 - 10, y + 20, "La", 16, true);
    Put(p, (x1 + x2) / 2 - 5, y + 20, "L", 16, true);
    Put(p, (x2 + x3) / 2 - 10, y + 20, "Lb", 16, true);
    return canvas.Done();
}

QImage CompensatingDipoleScheme()
{
    // The beam comes in along the axis, the dipole stands on a platform
    // inclined by theta about the pivot at L1 from the entrance; L2 runs
    // from the pivot to the exit face, which is straight (regular) or an
    // arc of radius L2 about the pivot (circular).
    PictureCanvas canvas(640, 240, QImage::Format_RGB32, Qt::white);
    QPainter &p = canvas.p;
    const double theta = 12 * 3.141592653589793 / 180;
    const QPointF entrance(150, 170), pivot(330, 170);
    const double l2 = 180;
    const QPointF dir(std::cos(theta), -std::sin(theta));
    const QPointF exit = pivot + l2 * dir;
    // Axis and platform.
    p.setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
    p.drawLine(QPointF(20, 170), QPointF(620, 170));
    p.setPen(QPen(QColor(120, 90, 40), 6));
    p.drawLine(entrance + QPointF(-10, 14), pivot + QPointF(0, 14));
    p.drawLine(pivot + QPointF(0, 14), exit + QPointF(std::sin(theta) * 14, std::cos(theta) * 14));
    // The magnet body between the entrance face and the regular exit face.
    QPolygonF body;
    body << entrance + QPointF(0, -40) << entrance + QPointF(0, 8) << pivot + QPointF(0, 8)
         << exit + QPointF(std::sin(theta) * 8, std::cos(theta) * 8)
         << exit + QPointF(-std::sin(theta) * 40, -std::cos(theta) * 40) << pivot + QPointF(0, -40);
    p.setPen(QPen(QColor(40, 40, 160), 2));
    p.setBrush(QColor(200, 210, 245));
    p.drawPolygon(body);
    p.setBrush(Qt::NoBrush);
    // The circular exit face: an arc of radius L2 about the pivot.
    p.setPen(QPen(QColor(200, 40, 40), 2, Qt::DashLine));
    const double a0 = theta * 180 / 3.141592653589793;
    p.drawArc(QRectF(pivot.x() - l2, pivot.y() - l2, 2 * l2, 2 * l2), int((a0 - 6) * 16), int(22 * 16));
    const double top = (a0 + 16) * 3.141592653589793 / 180;
    const QPointF arcEnd = pivot + l2 * QPointF(std::cos(top), -std::sin(top));
    // The central trajectory.
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(QPointF(20, 170 - 16), entrance + QPointF(0, -16));
    QPainterPath path(entrance + QPointF(0, -16));
    path.quadTo(pivot + QPointF(-20, -16), exit + QPointF(-std::sin(theta) * 16, -std::cos(theta) * 16));
    p.drawPath(path);
    p.drawLine(exit + QPointF(-std::sin(theta) * 16, -std::cos(theta) * 16),
               exit + QPointF(-std::sin(theta) * 16, -std::cos(theta) * 16) + 90 * dir);
    // Dimensions.
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(entrance + QPointF(0, 34), pivot + QPointF(0, 34));
    Put(p, (entrance.x() + pivot.x()) / 2 - 10, 224, "L_1", 18, true);
    const QPointF off(std::sin(theta) * 34, std::cos(theta) * 34);
    p.drawLine(pivot + off, exit + off);
    Put(p, (pivot.x() + exit.x()) / 2 + 14, (pivot.y() + exit.y()) / 2 + 52, "L_2", 18, true);
    p.drawArc(QRectF(pivot.x() - 70, pivot.y() - 70, 140, 140), 0, int(a0 * 16));
    Put(p, pivot.x() + 76, pivot.y() - 4, QString::fromUtf8("\u03b8"), 18, true);
    p.drawEllipse(pivot, 4, 4);
    p.setPen(QPen(QColor(200, 40, 40), 1));
    Put(p, arcEnd.x() + 6, arcEnd.y() - 2, "circular", 14, true);
    p.setPen(QPen(QColor(40, 40, 160), 1));
    Put(p, exit.x() + 12, exit.y() + 22, "regular", 14, true);
    return canvas.Done();
}

// The decay-channel analysis: an excitation function (red) against the
// excitation energy Ex, cut by the minimum separation energy (green line
// "SE min") into the residue part below it (blue, "S res") and the part
// that evaporates above it (grey, "S evap"). 176 x 78, 256 colours.
QImage AnalysisExcitationScheme()
{
    PictureCanvas canvas(176, 78, QImage::Format_RGB32, Qt::white);
    QPainter &p = canvas.p;
    const double x0 = 10, x1 = 170, base = 64, cut = 70;
    // A skewed bell: rises fast, falls slowly.
    auto height = [](double x) {
        const double t = (x - 14) / 40;
        return t <= 0 ? 0.0 : 46 * t * t * std::exp(2 * (1 - t));
    };
    QPainterPath curve, below, above;
    below.moveTo(x0, base);
    above.moveTo(cut, base);
    for (double x = x0; x <= x1; x += 1) {
        const QPointF at(x, base - height(x));
        if (x == x0)
            curve.moveTo(at);
        else
            curve.lineTo(at);
        if (x <= cut)
            below.lineTo(at);
        else
            above.lineTo(at);
    }
    below.lineTo(cut, base - height(cut));
    below.lineTo(cut, base);
    below.closeSubpath();
    above.lineTo(x1, base);
    above.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 130, 230));
    p.drawPath(below);
    p.setBrush(QColor(185, 185, 185));
    p.drawPath(above);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(220, 30, 30), 2));
    p.drawPath(curve);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(QPointF(x0, base), QPointF(x1 + 2, base));
    p.drawLine(QPointF(x0, base), QPointF(x0, 4));
    QFont label("DejaVu Sans");
    label.setPixelSize(10);
    p.setFont(label);
    p.drawText(QRectF(x1 - 24, base + 1, 26, 12), Qt::AlignRight | Qt::AlignTop, "Ex");
    p.setPen(QPen(QColor(20, 150, 40), 2));
    p.drawLine(QPointF(cut, 2), QPointF(cut, base + 4));
    p.drawText(QRectF(cut + 3, 1, 60, 12), Qt::AlignLeft | Qt::AlignTop, "SE min");
    p.setPen(QPen(Qt::white, 1));
    p.drawText(QRectF(x0 + 22, base - 16, 40, 12), Qt::AlignCenter, "S res");
    p.setPen(QPen(Qt::black, 1));
    p.drawText(QRectF(cut + 16, base - 16, 50, 12), Qt::AlignCenter, "S evap");
    return canvas.Done().convertToFormat(QImage::Format_Indexed8);
}

QImage AngleOnTargetScheme()
{
    // The beam comes in from the left, DP2 bends it up by 30 deg + 0.395 theta,
    // 22 M bends it back by 1.395 theta, and it reaches the target with the
    // angle theta to the target line's axis (the axis the beam follows at
    // theta = 0).
    PictureCanvas canvas(360, 300, QImage::Format_RGB32, Qt::white);
    QPainter &p = canvas.p;
    p.setRenderHint(QPainter::Antialiasing);
    const double deg = 3.141592653589793 / 180;
    auto along = [](QPointF from, double angle, double length) {
        return from + QPointF(std::cos(angle) * length, -std::sin(angle) * length);
    };
    // A magnet: a box across the beam at pos, turned to the mean direction.
    auto magnet = [&p](QPointF pos, double angleDeg, const QString &name, QPointF label) {
        p.save();
        p.translate(pos);
        p.rotate(-angleDeg);
        p.setPen(QPen(Qt::black, 1.5));
        p.setBrush(QColor(90, 130, 200));
        p.drawRect(QRectF(-22, -16, 44, 32));
        p.restore();
        p.setPen(Qt::black);
        Put(p, label.x(), label.y(), name, 15);
    };
    const double theta = 8; // drawn angle on the target, deg
    const double firstBend = 30 + 0.395 * theta, secondBend = 1.395 * theta;
    const QPointF start(10, 250), dp2(80, 250);
    const QPointF m22 = along(dp2, firstBend * deg, 150);
    const QPointF target = along(m22, (firstBend - secondBend) * deg, 110);
    // The target line's axis (beam at theta = 0) and the target.
    p.setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
    p.drawLine(m22, along(m22, 30 * deg, 150));
    p.setPen(QPen(QColor(200, 40, 40), 2.5));
    p.drawLine(start, dp2);
    p.drawLine(dp2, m22);
    p.drawLine(m22, target);
    magnet(dp2, firstBend / 2, "DP2", dp2 + QPointF(-14, 38));
    magnet(m22, firstBend - secondBend / 2, "22 M", m22 + QPointF(-72, 2));
    p.setPen(QPen(Qt::black, 4));
    p.drawLine(along(target, 120 * deg, 22), along(target, -60 * deg, 22));
    p.setPen(Qt::black);
    Put(p, target.x() - 18, target.y() - 26, "target", 14);
    // The angle theta between the axis and the beam at the target.
    p.setPen(QPen(Qt::black, 1));
    const double r = 70;
    p.drawArc(QRectF(m22.x() - r, m22.y() - r, 2 * r, 2 * r), static_cast<int>((firstBend - secondBend) * 16),
              static_cast<int>(secondBend * 16 + 8 * 16));
    Put(p, along(m22, 34 * deg, r + 6).x(), along(m22, 34 * deg, r + 6).y(), QString::fromUtf8("\u03b8"), 18, true);
    Put(p, 150, 290, "Angle on the target", 14);
    return canvas.Done();
}

} // namespace

QVector<DrawnPicture> SchemePictures()
{
    return {{"scheme_big/ed.bmp", DeflectorScheme(), "bmp"},
            {"scheme_big/RFkicker3.bmp", KickerScheme(), "bmp"},
            {"scheme_big/compensating dipole Universal small.bmp", CompensatingDipoleScheme(), "bmp"},
            {"scheme_big/analysis_excit_energy.bmp", AnalysisExcitationScheme(), "bmp"},
            {"scheme_big/angletar.bmp", AngleOnTargetScheme(), "bmp"}};
}
