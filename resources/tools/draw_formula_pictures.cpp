// The two definitions of the dipole transport dialog, drawn as formulas:
// the first-order field index n = -[(1/(h B_y)) dB_y/dx] and the
// second-order index beta = [(1/(2 h^2 B_y)) d^2B_y/dx^2], both taken at
// x = 0, y = 0.
#include "resources/tools/draw_icons.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

namespace {

QFont FormulaFont(int pixels, bool italic)
{
    QFont font("DejaVu Serif");
    font.setPixelSize(pixels);
    font.setItalic(italic);
    return font;
}

// Writes text at (x, baseline) and returns the x after it.
double Put(QPainter &p, double x, double baseline, const QString &text, int pixels, bool italic = false)
{
    p.setFont(FormulaFont(pixels, italic));
    p.drawText(QPointF(x, baseline), text);
    return x + QFontMetricsF(p.font()).horizontalAdvance(text);
}

// A fraction centred on its longer line at x; returns the x after it.
double Fraction(QPainter &p, double x, double axis, const QString &top, const QString &bottom)
{
    p.setFont(FormulaFont(13, true));
    const QFontMetricsF m(p.font());
    const double w = std::max(m.horizontalAdvance(top), m.horizontalAdvance(bottom)) + 4;
    p.drawText(QPointF(x + (w - m.horizontalAdvance(top)) / 2, axis - 3), top);
    p.drawText(QPointF(x + (w - m.horizontalAdvance(bottom)) / 2, axis + m.ascent() + 1), bottom);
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
