// Draws the program's own pictures while it is built: the small program
// logos, the patience picture of the progress gauge, the finger cursor of the
// link labels, the chart's pointer, the navigation picture beside the chart
// of nuclides, the periodic table of the elements (from the element symbols
// of the engine), the schematic layouts of the separators of the picture
// menu, the pictures of the peak search, the command icons and the
// institution logos.
// Usage: draw_pictures <resource folder> <labs folder>
#include "core/nuclei/element_tables.h"
#include "resources/tools/draw_icons.h"
#include "widgets/separator_picture_table.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QPointF>
#include <QPolygonF>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

bool Save(const QImage &image, const QString &path, const char *format, int quality = -1)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImageWriter writer(path, format);
    if (quality >= 0) writer.setQuality(quality);
    if (writer.write(image)) return true;
    std::fprintf(stderr, "draw_pictures: cannot write %s: %s\n", qPrintable(path),
                 qPrintable(writer.errorString()));
    return false;
}

// The drawing font at a size in pixels (so that pictures do not depend on the
// screen's resolution).
QFont Font(int pixels, bool bold = false)
{
    QFont font("DejaVu Sans");
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QImage Logo(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, size, size);
    g.setColorAt(0, QColor(40, 90, 170));
    g.setColorAt(1, QColor(20, 40, 100));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), size / 6.0, size / 6.0);
    // An orbit around a nucleus, with the initial of the program.
    p.setPen(QPen(QColor(250, 200, 60), size / 16.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(size * 0.12, size * 0.32, size * 0.76, size * 0.36));
    p.setFont(Font(int(size * 0.5), true));
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, "W");
    return image;
}

// The pictures beside the dimension buttons of the peak search. One
// dimension: a spectrum on a sloping background whose lines are found
// between their feet and measured (centre and width). Two dimensions: spots
// of a matrix searched row by row; the row peaks at nearly the same X in
// neighbouring rows are linked into one chain per spot.
QImage PeakSearchPicture(bool twoD)
{
    const int w = 150, h = 110;
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(QColor(250, 250, 244));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.drawLine(8, h - 10, w - 6, h - 10);
    p.drawLine(8, h - 10, 8, 6);
    if (!twoD) {
        struct Line
        {
            double centre, sigma, height;
        };
        const Line lines[3] = {{40, 4, 60}, {82, 6, 38}, {118, 3.5, 75}};
        const auto value = [&](double x) {
            double v = 10 + 0.05 * (w - x);
            for (const Line &l : lines) v += l.height * std::exp(-0.5 * std::pow((x - l.centre) / l.sigma, 2));
            return v;
        };
        for (const Line &l : lines) {
            QPainterPath area;
            area.moveTo(l.centre - 2.5 * l.sigma, h - 10);
            for (double x = l.centre - 2.5 * l.sigma; x <= l.centre + 2.5 * l.sigma; x += 0.5)
                area.lineTo(x, h - 10 - value(x));
            area.lineTo(l.centre + 2.5 * l.sigma, h - 10);
            p.fillPath(area, QColor(160, 210, 240));
            p.setPen(QPen(QColor(200, 40, 40), 1, Qt::DashLine));
            p.drawLine(QPointF(l.centre, h - 10), QPointF(l.centre, h - 14 - value(l.centre)));
            p.setPen(QPen(QColor(200, 40, 40), 1));
            const double y = h - 10 - value(l.centre) / 2;
            p.drawLine(QPointF(l.centre - l.sigma, y), QPointF(l.centre + l.sigma, y));
        }
        QPainterPath curve;
        curve.moveTo(10, h - 10 - value(10));
        for (double x = 10; x < w - 8; x += 1) curve.lineTo(x, h - 10 - value(x));
        p.setPen(QPen(QColor(20, 40, 120), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(curve);
        return image;
    }
    struct Spot
    {
        double x, y, sx, sy;
    };
    const Spot spots[4] = {{40, 35, 8, 10}, {95, 30, 10, 8}, {60, 75, 9, 9}, {120, 72, 7, 12}};
    for (const Spot &s : spots)
        for (int k = 3; k >= 1; --k) {
            const int shade = 255 - 55 * k;
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, shade, 60 + 20 * k));
            p.drawEllipse(QPointF(s.x, s.y), s.sx * (4 - k) / 1.5, s.sy * (4 - k) / 1.5);
        }
    // The rows of the search and the row peaks linked into chains.
    p.setPen(QPen(QColor(150, 150, 170), 0.6));
    for (int y = 12; y < h - 12; y += 6) p.drawLine(10, y, w - 6, y);
    for (const Spot &s : spots) {
        p.setPen(QPen(QColor(20, 40, 120), 1.2));
        const double top = s.y - 1.6 * s.sy, bottom = s.y + 1.6 * s.sy;
        p.drawLine(QPointF(s.x, top), QPointF(s.x, bottom));
        for (int y = 12; y < h - 12; y += 6)
            if (y > top && y < bottom) p.drawLine(QPointF(s.x - 2.5, y), QPointF(s.x + 2.5, y));
    }
    return image;
}

// An hourglass on a light background.
QImage Patience()
{
    QImage image(48, 48, QImage::Format_RGB32);
    image.fill(QColor(176, 216, 224));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 60, 30), 3));
    p.drawLine(10, 5, 38, 5);
    p.drawLine(10, 43, 38, 43);
    QPainterPath glass;
    glass.moveTo(13, 7);
    glass.lineTo(35, 7);
    glass.cubicTo(35, 18, 26, 20, 26, 24);
    glass.cubicTo(26, 28, 35, 30, 35, 41);
    glass.lineTo(13, 41);
    glass.cubicTo(13, 30, 22, 28, 22, 24);
    glass.cubicTo(22, 20, 13, 18, 13, 7);
    p.setBrush(QColor(235, 245, 250));
    p.setPen(QPen(QColor(60, 60, 80), 1.5));
    p.drawPath(glass);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 170, 60));
    QPolygonF top({QPointF(17, 14), QPointF(31, 14), QPointF(24, 22)});
    p.drawPolygon(top);
    QPolygonF bottom({QPointF(15, 40), QPointF(33, 40), QPointF(24, 32)});
    p.drawPolygon(bottom);
    p.drawRect(QRectF(23.3, 22, 1.4, 12));
    return image;
}

// A pointing hand, the finger's tip at the top-left corner (the hot spot).
QImage Finger()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath hand;
    hand.moveTo(1, 1);
    hand.lineTo(5, 2);
    hand.lineTo(14, 11);
    hand.lineTo(18, 10);
    hand.lineTo(21, 13);
    hand.lineTo(24, 13);
    hand.lineTo(27, 17);
    hand.lineTo(29, 24);
    hand.lineTo(24, 30);
    hand.lineTo(15, 30);
    hand.lineTo(11, 24);
    hand.lineTo(8, 16);
    hand.lineTo(11, 15);
    hand.lineTo(2, 5);
    hand.closeSubpath();
    p.setBrush(Qt::white);
    p.setPen(QPen(Qt::black, 1.2));
    p.drawPath(hand);
    p.drawLine(QPointF(14, 11), QPointF(19, 17));
    p.drawLine(QPointF(18, 10), QPointF(22, 17));
    return image;
}

// The chart's own pointer: an arrow whose tip (the hot spot) is the top-left
// corner, with a small square cell at its tail.
QImage ChartPointer()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    arrow.moveTo(0.5, 0.5);
    arrow.lineTo(0.5, 17);
    arrow.lineTo(5, 13);
    arrow.lineTo(9, 21);
    arrow.lineTo(12, 19.5);
    arrow.lineTo(8, 12);
    arrow.lineTo(14, 12);
    arrow.closeSubpath();
    p.setBrush(Qt::white);
    p.setPen(QPen(Qt::black, 1.2));
    p.drawPath(arrow);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(QColor(255, 0, 0));
    p.drawRect(18, 18, 8, 8);
    p.setBrush(QColor(192, 192, 192));
    p.drawRect(26, 18, 5, 8);
    return image;
}

// An arrow of the navigation picture pointing along (dx, dy) inside the
// rectangle given by its corners (both inclusive).
void NavigationArrow(QPainter &p, QPoint from, QPoint to, int dx, int dy)
{
    const QRectF r(QPointF(from), QPointF(to + QPoint(1, 1)));
    const QPointF c = r.center();
    const double half = 0.4 * std::min(r.width(), r.height());
    // Unit vector along the arrow and its normal.
    const double length = std::hypot(double(dx), double(dy));
    const QPointF u(dx / length, dy / length), n(-u.y(), u.x());
    QPolygonF shape;
    shape << c + u * half << c + n * half * 0.9 << c + n * half * 0.35 << c - u * half + n * half * 0.35
          << c - u * half - n * half * 0.35 << c - n * half * 0.35 << c - n * half * 0.9;
    p.drawPolygon(shape);
}

// A button of the navigation picture with its text.
void NavigationButton(QPainter &p, QPoint from, QPoint to, const QString &text)
{
    const QRect r(from, to);
    p.setPen(QColor(40, 40, 40));
    p.setBrush(QColor(230, 225, 200));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(Qt::black);
    p.setFont(Font(9, true));
    p.drawText(r, Qt::AlignCenter, text);
}

// The navigation picture beside the chart of nuclides: a frame around the
// miniature chart (27, 14)-(206, 125), which the view paints itself, arrows on
// the borders and corners where the view's hot areas lie, and the beam and
// settings-fragment buttons at the top left.
QImage Navigation()
{
    QImage image(232, 139, QImage::Format_RGB32);
    image.fill(QColor(210, 214, 222));
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 120, 120));
    p.drawRect(QRect(QPoint(27, 14), QPoint(206, 125)));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(20, 40, 110), 1));
    p.setBrush(QColor(60, 100, 190));
    NavigationArrow(p, {1, 49}, {26, 89}, -1, 0);   // left
    NavigationArrow(p, {207, 49}, {231, 89}, 1, 0); // right
    NavigationArrow(p, {90, 0}, {142, 13}, 0, -1);  // up
    NavigationArrow(p, {90, 126}, {142, 138}, 0, 1); // down
    NavigationArrow(p, {1, 126}, {26, 138}, -1, 1);  // down-left
    NavigationArrow(p, {207, 0}, {231, 13}, 1, -1);  // up-right
    NavigationArrow(p, {207, 126}, {231, 138}, 1, 1); // down-right
    p.setRenderHint(QPainter::Antialiasing, false);
    NavigationButton(p, {18, 14}, {89, 24}, "Beam");
    NavigationButton(p, {22, 29}, {86, 39}, "Fragment");
    return image;
}

// Column (1..18) and row (1..7, 9 and 10 for the lanthanides and actinides)
// of an element in the usual 18-column table.
void TableCell(int z, int &column, int &row)
{
    static const int periodStart[] = {1, 3, 11, 19, 37, 55, 87, 119};
    row = 1;
    while (z >= periodStart[row]) ++row;
    const int k = z - periodStart[row - 1]; // position within the period
    if (row == 1) {
        column = z == 1 ? 1 : 18;
    } else if (row <= 3) {
        column = k < 2 ? k + 1 : k + 11;
    } else if (row <= 5) {
        column = k + 1;
    } else if (k < 2) {
        column = k + 1;
    } else if (k < 17) { // the f-block, 57-71 and 89-103, in its own rows
        column = k + 1;
        row += 3;
    } else {
        column = k - 13;
    }
}

QColor BlockColour(int z, int column, int row)
{
    if (row >= 9) return QColor(250, 205, 215);               // f
    if (column <= 2 && z != 2) return QColor(255, 214, 140);  // s
    if (column >= 13 || z == 2) return QColor(190, 230, 170); // p
    return QColor(170, 205, 240);                             // d
}

QImage PeriodicTable()
{
    const int cell = 56, left = 24, top = 70;
    QImage image(left * 2 + 18 * cell, top + 10 * cell + 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(Font(26, true));
    p.setPen(QColor(20, 40, 100));
    p.drawText(QRect(0, 10, image.width(), 40), Qt::AlignCenter, "Periodic Table of the Elements");
    const QFont zFont = Font(11);
    const QFont symbolFont = Font(22, true);
    for (int z = 1; z <= 118; ++z) {
        int column = 0, row = 0;
        TableCell(z, column, row);
        const int y = top + (row - 1) * cell + (row >= 9 ? -cell / 2 : 0);
        const QRect r(left + (column - 1) * cell, y, cell - 2, cell - 2);
        p.setPen(QColor(90, 90, 90));
        p.setBrush(BlockColour(z, column, row));
        p.drawRect(r);
        p.setPen(Qt::black);
        p.setFont(zFont);
        p.drawText(r.adjusted(4, 2, -2, 0), Qt::AlignLeft | Qt::AlignTop, QString::number(z));
        p.setFont(symbolFont);
        const QString symbol = QString::fromLatin1(ElementSymbols + 2 * z, 2).trimmed();
        p.drawText(r.adjusted(0, 12, 0, 0), Qt::AlignCenter, symbol);
    }
    // Place holders of the lanthanides and actinides in group 3.
    p.setFont(zFont);
    const char *series[] = {"57-71", "89-103"};
    for (int i = 0; i < 2; ++i) {
        const QRect r(left + 2 * cell, top + (5 + i) * cell, cell - 2, cell - 2);
        p.setPen(QColor(90, 90, 90));
        p.setBrush(QColor(250, 205, 215));
        p.drawRect(r);
        p.setPen(Qt::black);
        p.drawText(r, Qt::AlignCenter, series[i]);
    }
    return image;
}

// A schematic layout: a beam line drawn from a recipe, one letter per element:
// T target, Q quadrupole, D dipole bending one way, d the other way, S slit,
// F focal plane, W wedge, K RF kicker, V Wien filter, G gas-filled dipole,
// E electrostatic deflector.
QImage Layout(const QString &title, const QString &recipe)
{
    const int width = 1200, height = 700;
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(250, 250, 245));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(Font(24, true));
    p.setPen(QColor(20, 40, 100));
    p.drawText(QRect(0, 12, width, 36), Qt::AlignCenter, title);

    // First pass: the path, to scale it into the picture.
    const double step = 1.0;
    QVector<QPointF> points{QPointF(0, 0)};
    QVector<double> angles{0};
    double angle = 0;
    for (QChar c : recipe) {
        if (c == 'D' || c == 'G') angle += 30;
        if (c == 'd') angle -= 30;
        points << points.last() + QPointF(step * std::cos(qDegreesToRadians(angle)),
                                          -step * std::sin(qDegreesToRadians(angle)));
        angles << angle;
    }
    QRectF bounds(points.first(), QSizeF(0, 0));
    for (const QPointF &q : points) bounds |= QRectF(q, QSizeF(0.001, 0.001));
    const double scale = std::min((width - 160) / std::max(bounds.width(), 1.0),
                                  (height - 200) / std::max(bounds.height(), 1.0));
    auto map = [&](QPointF q) {
        return QPointF(80 + (q.x() - bounds.left()) * scale + (width - 160 - bounds.width() * scale) / 2,
                       100 + (q.y() - bounds.top()) * scale + (height - 200 - bounds.height() * scale) / 2);
    };
    p.setPen(QPen(QColor(200, 40, 40), 3));
    for (int i = 1; i < points.size(); ++i) p.drawLine(map(points[i - 1]), map(points[i]));

    const QFont labelFont = Font(14);
    p.setFont(labelFont);
    int quad = 0, dipole = 0, focus = 0;
    for (int i = 0; i < recipe.size(); ++i) {
        const QPointF centre = map((points[i] + points[i + 1]) / 2);
        const QChar c = recipe[i];
        p.save();
        p.translate(centre);
        p.rotate(-(angles[i] + angles[i + 1]) / 2);
        QString label;
        const double s = std::min(scale * 0.55, 60.0);
        if (c == 'Q') {
            p.setBrush(QColor(60, 120, 200));
            p.setPen(Qt::black);
            p.drawRect(QRectF(-s / 4, -s / 2, s / 2, s));
            label = QString("Q%1").arg(++quad);
        } else if (c == 'D' || c == 'd' || c == 'G' || c == 'E') {
            p.setBrush(c == 'G'   ? QColor(120, 200, 120)
                       : c == 'E' ? QColor(200, 160, 230)
                                  : QColor(230, 170, 40));
            p.setPen(Qt::black);
            p.drawRect(QRectF(-s * 0.7, -s * 0.45, s * 1.4, s * 0.9));
            label = QString(c == 'E' ? "E%1" : "D%1").arg(++dipole);
        } else if (c == 'T' || c == 'W') {
            p.setBrush(QColor(80, 80, 80));
            p.setPen(Qt::NoPen);
            p.drawRect(QRectF(-3, -s / 2, 6, s));
            label = c == 'T' ? "Target" : "Wedge";
        } else if (c == 'S') {
            p.setPen(QPen(Qt::black, 4));
            p.drawLine(QPointF(0, -s / 2), QPointF(0, -s / 8));
            p.drawLine(QPointF(0, s / 8), QPointF(0, s / 2));
            label = "Slit";
        } else if (c == 'F') {
            p.setPen(QPen(QColor(20, 120, 20), 2, Qt::DashLine));
            p.drawLine(QPointF(0, -s / 2), QPointF(0, s / 2));
            label = QString("F%1").arg(++focus);
        } else if (c == 'K' || c == 'V') {
            p.setBrush(QColor(240, 110, 160));
            p.setPen(Qt::black);
            p.drawEllipse(QRectF(-s / 2, -s / 3, s, s * 2 / 3));
            label = c == 'K' ? "RF" : "Wien";
        }
        p.restore();
        if (!label.isEmpty()) {
            p.setPen(Qt::black);
            p.drawText(QRectF(centre.x() - 40, centre.y() + std::min(scale * 0.3, 34.0), 80, 20),
                       Qt::AlignCenter, label);
        }
    }
    p.setFont(labelFont);
    p.setPen(QColor(90, 90, 90));
    p.drawText(QRect(0, height - 34, width, 24), Qt::AlignCenter, "Schematic layout, not to scale");
    return image;
}

} // namespace

// Typical fitting constraints in TRANSPORT notation (type code 10: the
// digit after the point is the operator, I < 0 names the matrix element
// R(-I, J) or, with a two-digit J, T(-I; J)), for the fit block's editor.
QImage FitConstraints()
{
    static const char *const rows[][2] = {
        {"10.0   -1.   2.   0   0.001", "R12 = 0   point-to-point image in x"},
        {"10.0   -3.   4.   0   0.001", "R34 = 0   point-to-point image in y"},
        {"10.0   -2.   2.   0   0.001", "R22 = 0   point-to-parallel in x"},
        {"10.0   -1.   1.   0   0.001", "R11 = 0   parallel-to-point in x"},
        {"10.0   -2.   1.   0   0.001", "R21 = 0   parallel-to-parallel (telescope) in x"},
        {"10.0   -1.   6.   0   0.01", "R16 = 0   achromatic in position"},
        {"10.0   -2.   6.   0   0.01", "R26 = 0   achromatic in angle"},
        {"10.2    1.   1.   5   0.1", "beam half-width x at most 5 mm"},
        {"10.1    3.   3.   2   0.1", "beam half-width y at least 2 mm"},
        {"10.0   -1.  26.   0   0.01", "T126 = 0  second-order (x|theta delta) cancelled"},
    };
    const int rowHeight = 24, top = 56;
    QImage image(640, top + rowHeight * int(sizeof rows / sizeof rows[0]) + 16, QImage::Format_RGB32);
    image.fill(QColor(250, 250, 244));
    QPainter p(&image);
    p.setPen(QColor(20, 40, 110));
    p.setFont(Font(16, true));
    p.drawText(QRect(0, 8, image.width(), 24), Qt::AlignCenter, "Typical TRANSPORT constraints (type 10)");
    p.setFont(Font(12, true));
    p.drawText(16, top - 6, "type   I     J   value  accuracy");
    p.drawText(300, top - 6, "meaning");
    p.setFont(Font(12));
    for (int i = 0; i < int(sizeof rows / sizeof rows[0]); ++i) {
        const int y = top + rowHeight * i;
        p.setPen(QColor(225, 225, 215));
        p.drawLine(8, y, image.width() - 8, y);
        p.setPen(Qt::black);
        p.drawText(16, y + 17, rows[i][0]);
        p.drawText(300, y + 17, rows[i][1]);
    }
    return image;
}

// The radiation residue calculator's picture: a beam implanted into a sample,
// and the number of atoms of a radioactive implant building up towards
// saturation during the irradiation and decaying afterwards.
QImage RadiationResidues()
{
    QImage image(220, 130, QImage::Format_RGB32);
    image.fill(QColor(252, 252, 246));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Beam and sample.
    p.setPen(QPen(QColor(200, 40, 30), 3));
    p.drawLine(8, 28, 40, 28);
    p.setBrush(QColor(200, 40, 30));
    p.drawPolygon(QPolygonF({QPointF(40, 22), QPointF(50, 28), QPointF(40, 34)}));
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(QColor(150, 170, 200));
    p.drawRect(52, 12, 14, 32);
    p.setPen(QColor(230, 180, 20));
    for (int i = 0; i < 5; ++i) {
        const double a = -0.9 + 0.45 * i;
        p.drawLine(QPointF(66 + 4 * std::cos(a), 28 + 4 * std::sin(a)),
                   QPointF(66 + 16 * std::cos(a), 28 + 16 * std::sin(a)));
    }
    // Axes of the curve.
    const QRectF plot(92, 10, 118, 96);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(plot.bottomLeft(), plot.topLeft());
    p.drawLine(plot.bottomLeft(), plot.bottomRight());
    // N(t) = 1 - exp(-t) up to IT, then N(IT) exp(-(t - IT)).
    const double IT = 0.55;
    QPainterPath curve;
    for (int i = 0; i <= 100; ++i) {
        const double t = i / 100.0;
        const double n = t <= IT ? 1 - std::exp(-5 * t) : (1 - std::exp(-5 * IT)) * std::exp(-5 * (t - IT));
        const QPointF point(plot.left() + t * plot.width(), plot.bottom() - 0.9 * n * plot.height());
        if (i == 0)
            curve.moveTo(point);
        else
            curve.lineTo(point);
    }
    p.setPen(QPen(QColor(20, 90, 170), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
    p.setPen(QPen(QColor(120, 120, 120), 1, Qt::DashLine));
    const double x = plot.left() + IT * plot.width();
    p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    p.setPen(Qt::black);
    p.setFont(Font(10));
    p.drawText(QRectF(x - 10, plot.bottom() + 2, 20, 14), Qt::AlignCenter, "IT");
    p.drawText(QRectF(plot.right() - 22, plot.bottom() + 2, 24, 14), Qt::AlignCenter, "FT");
    p.drawText(QRectF(4, 56, 84, 60), Qt::AlignCenter | Qt::TextWordWrap, "build-up\nand decay\nof residues");
    return image;
}

// The gamma detector of the isomer counting: the implantation point, the
// cone it sees and the detector disc of area S at distance D on its axis.
QImage GammaDetectorScheme()
{
    QImage image(150, 110, QImage::Format_RGB32);
    image.fill(QColor(252, 252, 246));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF source(18, 50);
    const double x = 112, half = 30;
    // The cone to the rim of the disc.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 225, 150));
    p.drawPolygon(QPolygonF({source, QPointF(x, 50 - half), QPointF(x, 50 + half)}));
    p.setPen(QPen(QColor(200, 120, 20), 1));
    p.drawLine(source, QPointF(x, 50 - half));
    p.drawLine(source, QPointF(x, 50 + half));
    // The axis and the angle.
    p.setPen(QPen(QColor(120, 120, 120), 1, Qt::DashLine));
    p.drawLine(source, QPointF(x + 20, 50));
    p.setPen(QPen(Qt::black, 1));
    p.drawArc(QRectF(source.x() - 28, 50 - 28, 56, 56), 0, int(std::atan(half / (x - source.x())) * 180 / 3.14159265 * 16));
    // The detector disc seen edge-on, and the stopped fragment.
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(QColor(90, 130, 190));
    p.drawRect(QRectF(x, 50 - half, 10, 2 * half));
    p.setBrush(QColor(200, 40, 30));
    p.drawEllipse(source, 4, 4);
    // The distance.
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(QPointF(source.x(), 95), QPointF(x, 95));
    p.drawLine(QPointF(source.x(), 91), QPointF(source.x(), 99));
    p.drawLine(QPointF(x, 91), QPointF(x, 99));
    p.setFont(Font(10));
    p.drawText(QRectF(55, 82, 20, 12), Qt::AlignCenter, "D");
    p.drawText(QRectF(x + 11, 12, 26, 14), Qt::AlignCenter, "S");
    p.drawText(QRectF(48, 38, 20, 12), Qt::AlignCenter, QString(QChar(0x3b8)));
    p.drawText(QRectF(0, 0, 60, 14), Qt::AlignLeft, "fragment");
    return image;
}

// One solenoid block seen from the side, radius R upward against the path
// length Z: the cryostat over the solenoid length up to the bore, the coil
// over the coil length up to the effective radius, the block split at the
// coil centre into its first and second part, and the seven named points
// along the axis.
QImage SolenoidScheme()
{
    QImage image(350, 350, QImage::Format_RGB32);
    image.fill(QColor(252, 252, 246));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double z0 = 45, z1 = 315, axisY = 270; // block entrance, exit and the axis
    const double zc = (z0 + z1) / 2, coilHalf = 95, cryoHalf = 118;
    const double rEff = 120, rBore = 165; // pixels above the axis
    // Axes.
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(QPointF(25, axisY), QPointF(338, axisY));
    p.drawLine(QPointF(25, axisY + 6), QPointF(25, 20));
    p.drawLine(QPointF(338, axisY), QPointF(331, axisY - 3));
    p.drawLine(QPointF(338, axisY), QPointF(331, axisY + 3));
    p.drawLine(QPointF(25, 20), QPointF(22, 27));
    p.drawLine(QPointF(25, 20), QPointF(28, 27));
    p.setFont(Font(9));
    p.drawText(QRectF(300, axisY + 2, 45, 14), Qt::AlignRight, "Z, m");
    p.drawText(QRectF(30, 8, 40, 14), Qt::AlignLeft, "R, m");
    // Cryostat and coil.
    p.setPen(QPen(QColor(40, 90, 160), 1.5, Qt::DashLine));
    p.setBrush(QColor(159, 223, 235));
    p.drawRect(QRectF(zc - cryoHalf, axisY - rBore, 2 * cryoHalf, rBore));
    p.setPen(QPen(QColor(200, 30, 30), 1.5));
    p.setBrush(QColor(237, 211, 247));
    p.drawRect(QRectF(zc - coilHalf, axisY - rEff, 2 * coilHalf, rEff));
    // Block ends and the coil centre.
    p.setPen(QPen(QColor(90, 90, 90), 1, Qt::DotLine));
    for (double z : {z0, zc, z1}) p.drawLine(QPointF(z, axisY), QPointF(z, 60));
    auto arrow = [&p](QPointF a, QPointF b) {
        p.drawLine(a, b);
        const QPointF d = (b - a) / std::hypot(b.x() - a.x(), b.y() - a.y());
        const QPointF n(-d.y(), d.x());
        for (QPointF end : {a, b}) {
            const QPointF in = end == a ? d : -d;
            p.drawLine(end, end + 6 * in + 3 * n);
            p.drawLine(end, end + 6 * in - 3 * n);
        }
    };
    p.setPen(QPen(Qt::black, 1));
    p.setFont(Font(8));
    // Lengths: block (split into its two parts), solenoid, coil.
    arrow(QPointF(z0, 40), QPointF(z1, 40));
    p.drawText(QRectF(z0, 26, z1 - z0, 12), Qt::AlignCenter, "Solenoid block length");
    arrow(QPointF(z0, 62), QPointF(zc, 62));
    p.drawText(QRectF(z0, 49, zc - z0, 12), Qt::AlignCenter, "1-st part");
    arrow(QPointF(zc, 62), QPointF(z1, 62));
    p.drawText(QRectF(zc, 49, z1 - zc, 12), Qt::AlignCenter, "2-nd part");
    arrow(QPointF(zc - cryoHalf, 84), QPointF(zc + cryoHalf, 84));
    p.drawText(QRectF(zc - cryoHalf, 71, 2 * cryoHalf, 12), Qt::AlignCenter, "Solenoid length");
    arrow(QPointF(zc - coilHalf, axisY - rEff + 16), QPointF(zc + coilHalf, axisY - rEff + 16));
    p.drawText(QRectF(zc - coilHalf, axisY - rEff + 2, 2 * coilHalf, 12), Qt::AlignCenter, "Coil length");
    // Radii.
    arrow(QPointF(zc - 40, axisY), QPointF(zc - 40, axisY - rEff));
    p.drawText(QRectF(zc - 38, axisY - rEff / 2 - 6, 70, 12), Qt::AlignLeft, "Eff. radius");
    arrow(QPointF(zc + coilHalf + 12, axisY), QPointF(zc + coilHalf + 12, axisY - rBore));
    p.drawText(QRectF(zc + coilHalf + 14, axisY - rBore + 20, 40, 12), Qt::AlignLeft, "Bore");
    // The seven points.
    const double marks[7] = {z0, zc - coilHalf - 6, zc - coilHalf + 6, zc, zc + coilHalf - 6, zc + coilHalf + 6, z1};
    const char *const names[7] = {"x0", "x1L", "x1R", "xC", "x2L", "x2R", "xF"};
    p.setFont(Font(8));
    for (int i = 0; i < 7; ++i) {
        p.setPen(QPen(QColor(20, 110, 40), 1.5));
        p.drawLine(QPointF(marks[i], axisY - 4), QPointF(marks[i], axisY + 4));
        p.setPen(QPen(QColor(20, 110, 40), 1));
        const double y = axisY + 8 + (i == 1 || i == 4 ? 0 : i == 2 || i == 5 ? 28 : 14);
        p.drawText(QRectF(marks[i] - 16, y, 32, 12), Qt::AlignCenter, names[i]);
    }
    return image;
}

// The CATCHER utility's set-up along the beam axis: the source, the drift,
// layers #1-3, the target, layers #4-6, the gap and the conical catcher,
// with the lengths and radii the window edits.
QImage IsolCatcherScheme()
{
    QImage image(230, 420, QImage::Format_RGB32);
    image.fill(QColor(252, 252, 246));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(Font(9));
    const double axis = 150;
    // The beam axis.
    p.setPen(QPen(QColor(120, 120, 120), 1, Qt::DashLine));
    p.drawLine(QPointF(10, axis), QPointF(222, axis));
    // The source and the beam to the target.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 40, 30));
    p.drawEllipse(QPointF(16, axis), 4, 4);
    p.setPen(QPen(QColor(200, 40, 30), 1.5));
    p.drawLine(QPointF(20, axis), QPointF(74, axis));
    // Layers #1-3, the target, layers #4-6 (radius Rt).
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(QColor(159, 223, 235));
    for (int i = 0; i < 3; ++i) p.drawRect(QRectF(74 + 5 * i, axis - 50, 4, 100));
    p.setBrush(QColor(90, 130, 190));
    p.drawRect(QRectF(90, axis - 50, 10, 100));
    p.setBrush(QColor(159, 223, 235));
    for (int i = 0; i < 3; ++i) p.drawRect(QRectF(102 + 5 * i, axis - 50, 4, 100));
    // The catcher: a cone from R1 at its entrance to R2 at its exit.
    p.setBrush(QColor(237, 211, 247));
    p.drawPolygon(QPolygonF({QPointF(160, axis - 62), QPointF(205, axis - 75), QPointF(205, axis + 75),
                             QPointF(160, axis + 62)}));
    // Products flying from the target to the catcher.
    p.setPen(QPen(QColor(30, 140, 40), 1));
    for (double dy : {-30.0, -12.0, 10.0, 28.0}) p.drawLine(QPointF(100, axis), QPointF(180, axis + dy));
    // Names and lengths.
    p.setPen(QPen(Qt::black, 1));
    auto dimension = [&p](double x1, double x2, double y, const QString &text) {
        p.drawLine(QPointF(x1, y), QPointF(x2, y));
        p.drawLine(QPointF(x1, y - 4), QPointF(x1, y + 4));
        p.drawLine(QPointF(x2, y - 4), QPointF(x2, y + 4));
        p.drawText(QRectF(x1 - 10, y + 3, x2 - x1 + 20, 14), Qt::AlignCenter, text);
    };
    dimension(16, 74, axis + 95, "#1");
    dimension(117, 160, axis + 95, "#2");
    auto radius = [&p, axis](double x, double r, const QString &text) {
        p.drawLine(QPointF(x, axis), QPointF(x, axis - r));
        p.drawText(QRectF(x - 22, axis - r - 16, 44, 14), Qt::AlignCenter, text);
    };
    radius(95, 50, "Rt");
    radius(163, 62, "R1");
    radius(203, 75, "R2");
    p.drawText(QRectF(2, axis - 22, 40, 14), Qt::AlignLeft, "source");
    p.drawText(QRectF(60, axis + 55, 80, 28), Qt::AlignCenter, "1-3  T  4-6");
    p.drawText(QRectF(150, axis + 80, 70, 14), Qt::AlignCenter, "catcher");
    p.drawText(QRectF(0, 6, 230, 16), Qt::AlignCenter, "target and catcher along z");
    return image;
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: draw_pictures <resource folder> <labs folder>\n");
        return 2;
    }
    const QString res = QString::fromLocal8Bit(argv[1]);
    const QString labs = QString::fromLocal8Bit(argv[2]);
    bool ok = Save(Logo(32), res + "/wavopp_small.png", "png");
    ok = Save(Logo(24), res + "/soft_label/wavo_new_small.png", "png") && ok;
    ok = Save(Patience(), res + "/labels/patience.bmp", "bmp") && ok;
    ok = Save(Finger(), res + "/cursor/finger.cur", "cur") && ok;
    ok = Save(ChartPointer(), res + "/cursor/wavo.cur", "cur") && ok;
    ok = Save(PeriodicTable(), res + "/scheme_big/PT_16k.jpg", "jpg", 92) && ok;
    ok = Save(Navigation(), res + "/scheme_big/navigation.jpg", "jpg", 95) && ok;
    ok = Save(FitConstraints(), res + "/scheme_big/FitConstraints.bmp", "bmp") && ok;
    ok = Save(RadiationResidues(), res + "/radiation/radiation1.bmp", "bmp") && ok;
    ok = Save(GammaDetectorScheme(), res + "/scheme_big/gamma_detector.bmp", "bmp") && ok;
    ok = Save(SolenoidScheme(), res + "/scheme_big/GraphSolenoid.bmp", "bmp") && ok;
    ok = Save(IsolCatcherScheme(), res + "/scheme_big/ISOL_catcher_scheme6.bmp", "bmp") && ok;
    ok = Save(PeakSearchPicture(false), res + "/bi1.bmp", "bmp") && ok;
    ok = Save(PeakSearchPicture(true), res + "/bi2.bmp", "bmp") && ok;
    static const char *recipes[SeparatorPictureCount] = {
        "TQQDWQQDFQQDQQDF", "TQQDSQQDFQQDWQQDF",   "TQQDDQQF",  "TQQDSQQDFWQQDQQDFQQDQQDF",
        "TQQDDQQFQQddQQF",  "TQQDWQQdF",           "TEQQDQQEF", "TQQDDDQF",
        "TQQVQQSQQVQQF",    "TQQQDSQQQDWQQQdQQQdF"};
    for (int i = 0; i < SeparatorPictureCount; ++i)
        ok = Save(Layout(SeparatorPictureTable[i].title, recipes[i]),
                  labs + "/" + SeparatorPictureTable[i].fileName, "jpg", 90) &&
             ok;
    // The small scheme of the Q5800 separator beside the printout reader.
    for (int i = 0; i < SeparatorPictureCount; ++i)
        if (QString(SeparatorPictureTable[i].fileName) == "bral_q5800.jpg")
            ok = Save(Layout(SeparatorPictureTable[i].title, recipes[i])
                          .scaled(408, 238, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                          .convertToFormat(QImage::Format_RGB888),
                      res + "/scheme_big/q5800_v2s.bmp", "bmp") &&
                 ok;
    ok = DrawIconsAndLogos(res + "/drawn", res + "/wavopp_drawn.qrc", Logo(128)) && ok;
    return ok ? 0 : 1;
}
