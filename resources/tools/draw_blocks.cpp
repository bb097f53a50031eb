// The pictures of the set-up views: a 31 x 20 picture of every block kind in
// four modes (normal, disabled, pressed, focused), the picture of an unknown
// block, the two backgrounds of the scheme view, the check-box marks and the
// plot mark of the block widgets and the cursor over their slit row.
#include "resources/tools/draw_icons.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <functional>

namespace {

// The glyphs are written in fixed pixel coordinates for this 31 x 20 canvas and do not scale. A
// change here moves only the canvas, the focus frame and the picture of an unknown block, so the
// glyphs would need redrawing as well.
constexpr int PictureWidth = 31;
constexpr int PictureHeight = 20;

using Glyph = std::function<void(QPainter &p)>;

// The round cap also turns a drawPoint with such a pen into a round dot as wide as the pen.
QPen Pen(const QColor &c, double w = 1.2)
{
    QPen pen(c, w);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// The beam: a thin line across the picture at mid-height.
void Beam(QPainter &p, double from = 1, double to = 30)
{
    // Only the pen is set, and it stays set, so a glyph must choose its own pen afterwards. Most
    // glyphs draw the beam first so that an opaque body painted later hides the part inside it.
    p.setPen(Pen(QColor(60, 60, 140), 1.0));
    p.drawLine(QPointF(from, 10), QPointF(to, 10));
}

void Slab(QPainter &p, const QRectF &r, const QColor &fill)
{
    // darker(160) divides the brightness by 1.6, so the outline follows the fill colour by itself.
    p.setPen(Pen(fill.darker(160), 1.0));
    p.setBrush(fill);
    p.drawRect(r);
}

// A sector of a bending magnet from the left edge curving downwards.
void Sector(QPainter &p, const QColor &fill, double width)
{
    QPainterPath path;
    // The centre lies below the picture, so only the top of the ring shows. The middle arc starts
    // at y = 34 - 26 = 8 and, after 50 degrees, ends near (23.9, 17.3), still inside the canvas.
    const QPointF centre(4, 34);
    const double r = 26;
    // Arcs are given by the square around their circle: with width 9 the outer radius is 26 + 4.5
    // = 30.5 and the inner one 21.5. Angles run counter-clockwise from three o'clock, so 90 is the
    // top.
    path.arcMoveTo(
        QRectF(centre.x() - r - width / 2, centre.y() - r - width / 2, 2 * r + width, 2 * r + width), 90);
    path.arcTo(QRectF(centre.x() - r - width / 2, centre.y() - r - width / 2, 2 * r + width, 2 * r + width),
               90, -50);
    // The inner arc runs back from 40 to 90 degrees. Its opposite direction makes the path join
    // the lower ends of the two arcs with a straight line; closeSubpath then adds the left edge.
    path.arcTo(QRectF(centre.x() - r + width / 2, centre.y() - r + width / 2, 2 * r - width, 2 * r - width),
               40, 50);
    path.closeSubpath();
    p.setPen(Pen(fill.darker(170), 1.0));
    p.setBrush(fill);
    p.drawPath(path);
    p.setPen(Pen(QColor(60, 60, 140), 0.9));
    p.setBrush(Qt::NoBrush);
    // drawArc counts in sixteenths of a degree, unlike the path's arcTo, hence the factors of 16.
    p.drawArc(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), 90 * 16, -50 * 16);
}

// A quadrupole lens: two opposing pole tips around the beam.
void Lens(QPainter &p, double x, const QColor &fill)
{
    QPainterPath path;
    path.moveTo(x - 4, 2);
    // A quadratic curve reaches only halfway to its control point. The upper tip therefore ends at
    // y = 5.5 and the lower one at 14.5, which leaves 9 pixels open around the beam at y = 10.
    path.quadTo(x, 9, x + 4, 2);
    path.closeSubpath();
    path.moveTo(x - 4, 18);
    path.quadTo(x, 11, x + 4, 18);
    path.closeSubpath();
    p.setPen(Pen(fill.darker(170), 0.9));
    p.setBrush(fill);
    p.drawPath(path);
}

void Letter(QPainter &p, const QRectF &box, const QString &text, const QColor &colour, int pixels = 9)
{
    QFont font("DejaVu Sans");
    // A size in pixels, not points, keeps the text fitting its box whatever resolution the image
    // reports.
    font.setPixelSize(pixels);
    font.setBold(true);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, text);
}

struct BlockGlyph
{
    // Becomes the stem of the picture's file name, so it must be unique. Only the pointer is kept,
    // so it has to refer to a string that outlives the entry, as the literals in Glyphs do.
    const char *name;
    Glyph draw;
};

// Each function draws into a new transparent 31 x 20 image with a painter of its own, so it may
// leave pen and brush changed. It draws only the normal look; BlockPicture derives the other modes
// from it.
QVector<BlockGlyph> Glyphs()
{
    return {
        {"target",
         [](QPainter &p) {
             Beam(p);
             Slab(p, QRectF(12, 2, 6, 16), QColor(128, 200, 255));
         }},
        {"strip",
         [](QPainter &p) {
             Beam(p);
             Slab(p, QRectF(14, 2, 2, 16), QColor(128, 128, 255));
         }},
        {"wedge",
         [](QPainter &p) {
             Beam(p);
             QPolygonF wedge({QPointF(12, 2), QPointF(15, 2), QPointF(20, 18), QPointF(12, 18)});
             p.setPen(Pen(QColor(150, 120, 0), 1.0));
             p.setBrush(QColor(255, 220, 0));
             p.drawPolygon(wedge);
         }},
        {"mat",
         [](QPainter &p) {
             Beam(p);
             Slab(p, QRectF(12, 3, 6, 14), QColor(220, 120, 255));
             p.setPen(Pen(QColor(120, 40, 160), 0.8));
             // Three parallel strokes, from y = 7 to 3, 11 to 7 and 15 to 11, all within the
             // slab's range of 3 to 17.
             for (int y = 5; y < 17; y += 4) p.drawLine(QPointF(12, y + 2), QPointF(18, y - 2));
         }},
        {"faraday",
         [](QPainter &p) {
             // The beam stops at x = 16, inside the cup, which is open to the left and closed at x
             // = 24.
             Beam(p, 1, 16);
             p.setPen(Pen(QColor(170, 0, 0), 2.2));
             p.setBrush(Qt::NoBrush);
             p.drawPolyline(QPolygonF({QPointF(14, 3), QPointF(24, 3), QPointF(24, 17), QPointF(14, 17)}));
         }},
        {"dipole", [](QPainter &p) { Sector(p, QColor(60, 170, 60), 9); }},
        {"wien",
         [](QPainter &p) {
             Beam(p);
             Slab(p, QRectF(6, 2, 19, 4), QColor(64, 128, 128));
             Slab(p, QRectF(6, 14, 19, 4), QColor(64, 128, 128));
             Letter(p, QRectF(6, 5, 19, 10), "E\u00d7B", QColor(20, 60, 60), 7);
         }},
        {"driftF",
         [](QPainter &p) {
             Beam(p);
             for (int x : {8, 13, 18, 23}) Slab(p, QRectF(x, 2, 2, 16), QColor(180, 180, 190));
         }},
        {"driftS",
         [](QPainter &p) {
             Beam(p);
             Slab(p, QRectF(14, 1, 4, 6), QColor(230, 230, 230));
             Slab(p, QRectF(14, 13, 4, 6), QColor(230, 230, 230));
         }},
        {"driftq",
         [](QPainter &p) {
             Beam(p);
             Lens(p, 15, QColor(147, 151, 113));
         }},
        {"driftE",
         [](QPainter &p) {
             Beam(p);
             Lens(p, 12, QColor(240, 200, 120));
             Letter(p, QRectF(18, 4, 12, 12), "e", QColor(160, 90, 0));
         }},
        {"drift",
         [](QPainter &p) {
             p.setPen(Pen(QColor(117, 142, 111), 1.0));
             p.setBrush(QColor(200, 215, 195));
             p.drawRect(QRectF(3, 7, 25, 6));
             // The beam comes last here, since the filled pipe would otherwise cover it.
             Beam(p);
         }},
        {"rotate",
         [](QPainter &p) {
             Beam(p, 1, 8);
             Beam(p, 23, 30);
             p.setPen(Pen(QColor(0, 150, 0), 1.6));
             p.setBrush(Qt::NoBrush);
             // The arc starts at 60 degrees and runs 280 degrees counter-clockwise to 340, leaving
             // a gap on the right; the short stroke below makes an arrow barb near its start.
             p.drawArc(QRectF(9, 3, 13, 14), 60 * 16, 280 * 16);
             p.drawLine(QPointF(19, 3), QPointF(21.5, 6));
         }},
        {"shift",
         [](QPainter &p) {
             // Beam always draws at y = 10, so the two halves are drawn by hand: in at y = 12, out
             // at y = 8. The white diamond is painted later and covers the break between them.
             p.setPen(Pen(QColor(60, 60, 140), 1.0));
             p.drawLine(QPointF(1, 12), QPointF(14, 12));
             p.drawLine(QPointF(17, 8), QPointF(30, 8));
             QPolygonF diamond({QPointF(12, 10), QPointF(15.5, 6), QPointF(19, 10), QPointF(15.5, 14)});
             p.setPen(Pen(QColor(200, 0, 200), 1.0));
             p.setBrush(Qt::white);
             p.drawPolygon(diamond);
         }},
        {"e",
         [](QPainter &p) {
             Sector(p, QColor(220, 0, 120), 9);
             Letter(p, QRectF(18, 10, 12, 10), "E", QColor(120, 0, 60), 8);
         }},
        {"gns",
         [](QPainter &p) {
             Sector(p, QColor(192, 192, 192), 9);
             p.setPen(Pen(QColor(90, 90, 90), 1.4));
             for (const QPointF &d : {QPointF(12, 7), QPointF(17, 9), QPointF(21, 13)}) p.drawPoint(d);
         }},
        {"d6",
         [](QPainter &p) {
             Beam(p);
             Slab(p, QRectF(6, 5, 5, 10), QColor(96, 210, 89));
             Slab(p, QRectF(20, 5, 5, 10), QColor(96, 210, 89));
         }},
        {"kicker",
         [](QPainter &p) {
             Beam(p);
             Slab(p, QRectF(7, 2, 17, 3), QColor(128, 128, 0));
             Slab(p, QRectF(7, 15, 17, 3), QColor(128, 128, 0));
             QPainterPath wave;
             wave.moveTo(7, 10);
             // Half-pixel steps take x from 7 to 24, the length of the plates. The sine repeats
             // every 17 steps, or 8.5 pixels, giving two full waves between y = 6.5 and 13.5,
             // clear of both plates.
             for (int i = 0; i <= 34; ++i) wave.lineTo(7 + i * 0.5, 10 - 3.5 * std::sin(i * M_PI / 8.5));
             p.setPen(Pen(QColor(200, 60, 0), 1.0));
             p.setBrush(Qt::NoBrush);
             p.drawPath(wave);
         }},
        {"buncher",
         [](QPainter &p) {
             Beam(p);
             Slab(p, QRectF(8, 4, 5, 12), QColor(128, 128, 0));
             Slab(p, QRectF(18, 4, 5, 12), QColor(128, 128, 0));
             Letter(p, QRectF(12, 0, 7, 8), "~", QColor(200, 60, 0), 9);
         }},
        {"solenoid",
         [](QPainter &p) {
             Beam(p);
             p.setPen(Pen(QColor(180, 202, 89), 1.5));
             p.setBrush(Qt::NoBrush);
             // Five turns, at x = 8, 11, 14, 17 and 20, each 3 wide so that neighbours touch.
             for (int x = 8; x <= 22; x += 3) p.drawEllipse(QRectF(x, 3, 3, 14));
         }},
        {"delay",
         [](QPainter &p) {
             Beam(p, 1, 9);
             Beam(p, 22, 30);
             p.setPen(Pen(QColor(136, 95, 243), 1.3));
             p.setBrush(QColor(235, 230, 255));
             p.drawEllipse(QRectF(9, 3, 13, 14));
             p.drawLine(QPointF(15.5, 10), QPointF(15.5, 5.5));
             p.drawLine(QPointF(15.5, 10), QPointF(19, 10));
         }},
        {"fit",
         [](QPainter &p) {
             Beam(p);
             p.setPen(Pen(QColor(255, 128, 0), 1.3));
             // Without a brush the ellipses stay hollow and the beam remains visible through them.
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QRectF(9, 3, 13, 14));
             p.drawEllipse(QRectF(13, 7, 5, 6));
         }},
    };
}

QImage Blank(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the fill is required. Alpha 0 is also how
    // BlockPicture recognises pixels that no glyph has touched.
    image.fill(Qt::transparent);
    return image;
}

// The picture of a block in one mode: 0 normal, 1 disabled (grey), 2
// pressed (shifted and darker), 3 focused (framed).
QImage BlockPicture(const Glyph &glyph, int mode)
{
    QImage image = Blank(PictureWidth, PictureHeight);
    {
        // The inner scope ends the painter before the pixel loops read and rewrite the image.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // The shift has to be set before the glyph draws; whatever passes the right or lower edge
        // is cut off.
        if (mode == 2) p.translate(1, 1);
        glyph(p);
        if (mode == 3) {
            p.resetTransform();
            p.setPen(QPen(QColor(40, 90, 220), 1.0, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            // The half-pixel offset centres the one-pixel line on the outermost pixels: the right
            // side falls at 30.5, inside column 30.
            p.drawRect(QRectF(0.5, 0.5, PictureWidth - 1, PictureHeight - 1));
        }
    }
    if (mode == 1 || mode == 2)
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() == 0) continue;
                if (mode == 1) {
                    // Squeezes the brightness into 120 to 205: black becomes 120 and white 120 +
                    // 85 = 205, so even white parts stay darker than the button face of 236. Alpha
                    // is kept, so smoothed edges still blend.
                    const int g = 120 + qGray(c.rgb()) / 3;
                    image.setPixelColor(x, y, QColor(g, g, g, c.alpha()));
                } else {
                    // Divides the brightness by 1.25, for example 200 to 160, and keeps alpha.
                    image.setPixelColor(x, y, c.darker(125));
                }
            }
    // The bitmap files carry no transparency: the pictures sit on a light
    // button face.
    QImage flat(image.size(), QImage::Format_RGB32);
    // Flattening follows the recolouring so that the face has the same 236 in all four modes; done
    // earlier, the loops would grey or darken the face too.
    flat.fill(QColor(236, 236, 236));
    QPainter(&flat).drawImage(0, 0, image);
    return flat;
}

// Bypasses BlockPicture, so this picture has no mode variants and keeps its transparent
// background.
QImage UnknownBlock()
{
    QImage image = Blank(PictureWidth, PictureHeight);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(150, 150, 150), 1.0, Qt::DashLine));
    p.drawRect(QRectF(1.5, 1.5, PictureWidth - 3, PictureHeight - 3));
    Letter(p, QRectF(0, 0, PictureWidth, PictureHeight), "?", QColor(120, 120, 120), 12);
    return image;
}

// The background of the scheme view: a plain field with a faint frame and
// a fine grid, grey or black.
QImage SchemeBackground(bool black)
{
    const int w = 417, h = 208;
    QImage image(w, h, QImage::Format_RGB32);
    const QColor field = black ? QColor(14, 16, 24) : QColor(196, 198, 204);
    const QColor grid = black ? QColor(30, 34, 46) : QColor(184, 186, 194);
    const QColor frame = black ? QColor(54, 60, 80) : QColor(150, 152, 160);
    image.fill(field);
    QPainter p(&image);
    p.setPen(grid);
    // Grid lines run from 1 to h - 2 and end at x = 400 and y = 200, so they never touch the
    // frame.
    for (int x = 20; x < w; x += 20) p.drawLine(x, 1, x, h - 2);
    for (int y = 20; y < h; y += 20) p.drawLine(1, y, w - 2, y);
    p.setPen(frame);
    p.setBrush(Qt::NoBrush);
    // An outlined drawRect covers one pixel more than its size, hence w - 1 and h - 1 to stay on
    // the image.
    p.drawRect(0, 0, w - 1, h - 1);
    return image;
}

// The two sketches of the secondary-reaction filters (100 x 74, 8-bit): a
// grid of chart cells with the corner rectangles next to the fragment (lower
// left) and the projectile (upper right), or with the band around the line
// that joins them.
void ChartCells(QPainter &p, int w, int h)
{
    // Covers every pixel, which the callers rely on because they do not fill their new images.
    p.fillRect(0, 0, w, h, QColor(250, 250, 246));
    p.setPen(QColor(200, 200, 196));
    // Cells are 8 pixels wide with lines at x = 4 + 8k and y = 2 + 8k. The fragment's rectangle at
    // (12, 42) starts on such lines and covers 3 by 3 cells; other offsets would break that fit.
    for (int x = 4; x < w; x += 8) p.drawLine(x, 0, x, h - 1);
    for (int y = 2; y < h; y += 8) p.drawLine(0, y, w - 1, y);
}

QImage RectangleFilter()
{
    const int w = 100, h = 74;
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    ChartCells(p, w, h);
    const QColor blue(20, 40, 200);
    p.setPen(QPen(blue, 1.0));
    p.setBrush(QColor(250, 200, 120));
    p.drawRect(12, 42, 24, 24); // next to the fragment
    p.setBrush(QColor(150, 220, 150));
    p.drawRect(66, 10, 24, 24); // next to the projectile
    p.setPen(Qt::black);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(14, 64), 2, 2);
    p.drawEllipse(QPointF(88, 12), 2, 2);
    QFont font("Arial");
    font.setPixelSize(9);
    p.setFont(font);
    p.setPen(blue);
    p.drawText(QRect(38, 56, 60, 12), Qt::AlignLeft | Qt::AlignVCenter, "delta Z");
    p.save();
    // The origin moves first and the turn follows, so the text runs upwards from y = 40 in the
    // strip x = 60 to 72. In the reverse order the offset would itself be rotated.
    p.translate(60, 40);
    p.rotate(-90);
    p.drawText(QRect(0, 0, 40, 12), Qt::AlignLeft | Qt::AlignVCenter, "delta N");
    p.restore();
    p.end();
    // QPainter cannot draw on an indexed 8-bit image, so the drawing is done in RGB32 and
    // converted once the painter has ended.
    return image.convertToFormat(QImage::Format_Indexed8);
}

QImage DiagonalFilter()
{
    const int w = 100, h = 74;
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    ChartCells(p, w, h);
    // Switched on only after the cells are drawn, which keeps the grid lines sharp.
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF from(10, 66), to(90, 8);
    // The band is shifted vertically, not at right angles to the line: it measures 24 pixels in y
    // but only about 19 across. Its ends reach y = -4 and 78 and are clipped by the image.
    const QPointF shift(0, 12);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 200, 120));
    // The corners go round the band in order; swapping the last two would make the outline cross
    // itself. It has no pen because the lines below mark just the two long edges.
    p.drawPolygon(QPolygonF({from - shift, to - shift, to + shift, from + shift}));
    p.setPen(QPen(QColor(20, 40, 200), 1.2));
    p.drawLine(from - shift, to - shift);
    p.drawLine(from + shift, to + shift);
    p.setPen(QPen(QColor(30, 30, 30), 1.6));
    p.drawLine(from, to);
    p.end();
    return image.convertToFormat(QImage::Format_Indexed8);
}

QImage CheckMark(bool checked)
{
    QImage image = Blank(10, 10);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(checked ? QColor(40, 100, 40) : QColor(120, 120, 120), 1.0));
    p.setBrush(checked ? QColor(235, 250, 235) : QColor(205, 205, 205));
    p.drawRect(QRectF(0.5, 0.5, 9, 9));
    if (checked) {
        p.setPen(Pen(QColor(20, 130, 20), 1.6));
        p.drawPolyline(QPolygonF({QPointF(2.2, 5), QPointF(4.2, 7.3), QPointF(7.8, 2.5)}));
    }
    return image;
}

// The mark of a block whose distributions can be plotted: a tiny histogram.
QImage PlotMark()
{
    QImage image = Blank(12, 12);
    QPainter p(&image);
    p.setPen(QColor(40, 40, 40));
    p.drawLine(1, 0, 1, 11);
    p.drawLine(1, 11, 11, 11);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 90, 60));
    const int heights[4] = {3, 8, 6, 2};
    // Without a pen a rectangle fills exactly its width and height, so the bars sit side by side
    // from x = 3 to 10 and end right above the axis at y = 11.
    for (int i = 0; i < 4; ++i) p.drawRect(3 + 2 * i, 11 - heights[i], 2, heights[i]);
    return image;
}

// The cursor over a block widget's slit row: two slit jaws and the pointer
// between them.
QImage SlitsCursor()
{
    // The arrow's tip is at (1, 1). The image itself carries no hot spot, so whoever builds the
    // cursor has to set it to match.
    QImage image = Blank(32, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPolygonF arrow({QPointF(1, 1), QPointF(1, 15), QPointF(5, 11), QPointF(8, 17), QPointF(10, 16),
                     QPointF(7, 10), QPointF(12, 10)});
    // The white outline keeps the black arrow visible on dark backgrounds.
    p.setPen(QPen(Qt::white, 1.0));
    p.setBrush(Qt::black);
    p.drawPolygon(arrow);
    p.setPen(QPen(QColor(30, 90, 0), 1.0));
    p.setBrush(QColor(110, 190, 60));
    p.drawRect(QRectF(14.5, 14.5, 5, 7));
    p.drawRect(QRectF(14.5, 25.5, 5, 6));
    p.setPen(QPen(QColor(60, 60, 140), 1.0));
    // The beam line lies midway in the gap between the jaws, which runs from y = 21.5 to 25.5.
    p.drawLine(QPointF(12, 23.5), QPointF(22, 23.5));
    return image;
}

} // namespace

// Lists 22 blocks in four modes, then nine single pictures. Those that keep transparent pixels are
// given as png, the opaque ones as bmp.
QVector<DrawnPicture> SetupViewPictures()
{
    QVector<DrawnPicture> pictures;
    // Indexed by the mode of BlockPicture, so both must keep the same order: "wedge" in mode 2
    // becomes blocks/wedge_down.bmp.
    static const char *suffixes[4] = {"", "_dis", "_down", "_foc"};
    for (const BlockGlyph &g : Glyphs())
        for (int mode = 0; mode < 4; ++mode)
            pictures.push_back(
                {QString("blocks/%1%2.bmp").arg(g.name, suffixes[mode]), BlockPicture(g.draw, mode), "bmp"});
    pictures.push_back({"blocks/no.png", UnknownBlock(), "png"});
    pictures.push_back({"scheme_big/SchemeRectangleGrey.bmp", SchemeBackground(false), "bmp"});
    pictures.push_back({"scheme_big/SchemeRectangleBlack.bmp", SchemeBackground(true), "bmp"});
    pictures.push_back({"scheme_big/rectangle_filter.bmp", RectangleFilter(), "bmp"});
    pictures.push_back({"scheme_big/diagonal_filter.bmp", DiagonalFilter(), "bmp"});
    pictures.push_back({"checkbox/checkbox_checked.png", CheckMark(true), "png"});
    pictures.push_back({"checkbox/checkbox_unchecked_pressed.png", CheckMark(false), "png"});
    pictures.push_back({"plot_icon.png", PlotMark(), "png"});
    pictures.push_back({"cursor/slits_n1.png", SlitsCursor(), "png"});
    return pictures;
}
