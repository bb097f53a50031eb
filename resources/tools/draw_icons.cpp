// The command icons of the main window's menus and tool bar and the sixteen
// institution logos, drawn on 24 x 24 and 180 x 110 pixels. Each picture is
// written with a resource alias into a resource list that the build compiles.
#include "resources/tools/draw_icons.h"

#include "app/lab_logo_table.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <QTextStream>
#include <QtMath>
#include <cmath>
#include <cstdio>
#include <functional>
#include <tuple>

namespace {

// Canvas takes its size from this constant and StepArrow mirrors about it. The shapes in the icon
// functions are placed with literal coordinates between 0 and 24, so changing the constant alone
// would crop the pictures or leave an empty margin. It would not scale them.
constexpr int IconSize = 24;

// The size is set in pixels, not points, so the lettering keeps its height whatever resolution the
// image or the machine reports. Qt substitutes another family when the named one is not installed,
// and the glyph widths can then change.
QFont PixelFont(int pixels, bool bold = true, const char *family = "DejaVu Sans")
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// A canvas of the icon size, antialiased, transparent.
struct Canvas : PictureCanvas
{
    Canvas() : PictureCanvas(IconSize, IconSize, QImage::Format_ARGB32_Premultiplied, Qt::transparent) {}
};

// Sets the painter's font and pen and leaves them set, so a caller that draws outlines afterwards
// must choose its pen again. The brush is untouched. Without Qt::TextDontClip in the flags, text
// too large for the box is cut off at its edge.
void Text(QPainter &p, const QRectF &box, const QString &text, const QColor &colour, int pixels,
          int flags = Qt::AlignCenter)
{
    p.setFont(PixelFont(pixels));
    p.setPen(colour);
    p.drawText(box, flags, text);
}

// A small histogram in the lower part of the icon: bars of the given heights
// (0..1 of the box height).
void Histogram(QPainter &p, const QRectF &box, const QVector<double> &heights, const QColor &fill,
               const QColor &edge = QColor(30, 30, 60))
{
    // The bars share the box width equally: PlotIcon's box of 14 pixels with the seven values of
    // Bell gives bars 2 pixels wide. With an empty list the loop does not run and nothing is
    // drawn.
    const double w = box.width() / heights.size();
    p.setPen(QPen(edge, 0.8));
    p.setBrush(fill);
    for (int i = 0; i < heights.size(); ++i) {
        // Y grows downwards, so a bar's top is the box's bottom minus its height. The peak 1.0 of
        // Bell in PlotIcon's box is 13 pixels high and runs from 22 up to 9. A value above 1 would
        // rise out of the box.
        const double h = heights[i] * box.height();
        p.drawRect(QRectF(box.left() + i * w, box.bottom() - h, w, h));
    }
}

// Called after the bars or curves so that the axis lines lie over their edges. The callers that
// use (2.5, 2, 20, 20.5) put the corner at (2.5, 22.5), half a pixel outside a histogram box that
// starts at x = 3 and ends at y = 22.
void Axes(QPainter &p, const QRectF &box)
{
    p.setPen(QPen(QColor(40, 40, 40), 1.2));
    p.drawLine(box.bottomLeft(), box.topLeft());
    p.drawLine(box.bottomLeft(), box.bottomRight());
}

// Fills from 1 to 23 and leaves a transparent border one pixel wide. The painter keeps the white
// brush and has no pen afterwards, so whatever follows must set a pen, and must clear the brush if
// it draws an open curve.
void PlotBackground(QPainter &p)
{
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(1, 1, 22, 22));
}

const QVector<double> Bell{0.15, 0.4, 0.8, 1.0, 0.75, 0.35, 0.12};

// A plot icon: axes, a bell-shaped histogram in the colour, and a label at
// the top right.
QImage PlotIcon(const QString &label, const QColor &colour, const QString &font = "DejaVu Sans")
{
    Canvas c;
    PlotBackground(c.p);
    Histogram(c.p, QRectF(3, 9, 14, 13), Bell, colour);
    Axes(c.p, QRectF(2.5, 2, 20, 20.5));
    // The byte array made by toLatin1 lives until the end of this statement, which is long enough
    // for PixelFont to build its QFont from the pointer. Keeping constData in a variable and using
    // it on a later line would leave the pointer dangling.
    c.p.setFont(PixelFont(12, true, font.toLatin1().constData()));
    c.p.setPen(QColor(20, 20, 120));
    // The label box reaches from x = 11 to 24 and y = 0 to 13, over the right flank of the bell,
    // so the label is drawn last to stay on top.
    c.p.drawText(QRectF(11, 0, 13, 13), Qt::AlignCenter, label);
    return c.Done();
}

// A piece of the chart of nuclides: a staircase of 4 x 4 cells along the
// valley of stability, cells chosen by the filter drawn in their colour.
void Chart(QPainter &p, const std::function<QColor(int z, int n)> &colour)
{
    // Z counts rows from the bottom up and n counts columns from left to right, both 0 to 3. The
    // colour function is called once for each cell that is drawn, so it may rely on these ranges.
    for (int z = 0; z < 4; ++z)
        for (int n = 0; n < 4; ++n) {
            // Cuts off the two corners far from the diagonal, (0, 3) and (3, 0), which leaves 14
            // of the 16 cells and gives the staircase its shape.
            if (std::abs(n - z) > 2) continue;
            // Cells 4.4 wide stand 4.6 apart, leaving a narrow gap. With the shift by -1 below,
            // the cell z = 2, n = 2 covers x 12.8 to 17.2 and y 7.8 to 12.2. Pictures that point
            // at a cell depend on these positions.
            const QRectF cell(2 + (n + 1) * 4.6 - 2, 19 - z * 4.6 - 2, 4.4, 4.4);
            p.setPen(QPen(QColor(70, 70, 70), 0.6));
            p.setBrush(colour(z, n));
            p.drawRect(cell.translated(-1, 0));
        }
}

// The grey of chart cells that a filter does not pick. OneNucleus and MarkedArea both return it,
// so their unmarked cells look alike.
const QColor Empty(235, 235, 235);

QImage OneNucleus()
{
    Canvas c;
    // Marks the single cell z = 2, n = 2, whose centre lies at (15, 10). The line below starts at
    // (16, 9) inside this cell and leads away to the upper right, so the two must be moved
    // together.
    Chart(c.p, [](int z, int n) { return z == 2 && n == 2 ? QColor(220, 30, 30) : Empty; });
    c.p.setPen(QPen(QColor(220, 30, 30), 1.6));
    c.p.drawLine(QPointF(16, 9), QPointF(21, 4));
    Text(c.p, QRectF(0, 0, 12, 11), "1", QColor(160, 0, 0), 11);
    return c.Done();
}

// An area of the chart filled and framed.
void MarkedArea(QPainter &p, const QColor &fill, const QColor &frame, Qt::PenStyle style)
{
    // The condition picks z 1 and 2 with n 1 to 3. These six cells all pass Chart's limit |n - z|
    // <= 2, so none of the marked area is missing. The colour can be captured by reference because
    // Chart calls the function before it returns.
    Chart(p, [&fill](int z, int n) { return z >= 1 && z <= 2 && n >= 1 ? fill : Empty; });
    p.setPen(QPen(frame, 1.2, style));
    // Chart leaves the brush of its last cell set. Without clearing it, the frame would be a
    // filled rectangle that hides the marked cells.
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(5.8, 5.6, 14.6, 10.4));
}

QImage AreaOfNuclei()
{
    Canvas c;
    MarkedArea(c.p, QColor(40, 170, 60), QColor(0, 110, 20), Qt::SolidLine);
    return c.Done();
}

QImage AllNuclei()
{
    // Static, so that the lambda below can name the array without capturing it.
    static const QColor rainbow[] = {QColor(40, 60, 220),  QColor(30, 170, 200), QColor(50, 180, 60),
                                     QColor(240, 200, 30), QColor(240, 120, 30), QColor(220, 30, 30)};
    Canvas c;
    // The sum z + n runs from 0 to 6 but there are six colours, so the remainder keeps the index
    // inside the array. The top right cell (3, 3) wraps round to the first colour.
    Chart(c.p, [](int z, int n) { return rainbow[(z + n) % 6]; });
    return c.Done();
}

QImage PreviousArea()
{
    Canvas c;
    MarkedArea(c.p, QColor(150, 200, 240), QColor(20, 60, 160), Qt::DashLine);
    // A turning-back arrow at the top left.
    c.p.setPen(QPen(QColor(20, 60, 160), 1.6));
    QPainterPath back;
    back.moveTo(10, 5);
    // The box has its centre at (6, 5) and radius 4, so angle 0 is the point (10, 5) where the
    // path already stands and arcTo adds no joining line. The arc runs anticlockwise over the top
    // to (2, 5), where the arrow head below takes over.
    back.arcTo(QRectF(2, 1, 8, 8), 0, 180);
    // MarkedArea left the brush empty, so the path is a bare line. With a brush set it would be
    // filled as a half disc.
    c.p.drawPath(back);
    c.p.setBrush(QColor(20, 60, 160));
    c.p.setPen(Qt::NoPen);
    c.p.drawPolygon(QPolygonF({QPointF(0, 4), QPointF(4.5, 4), QPointF(2, 8)}));
    return c.Done();
}

// A thick red cross from corner to corner of the box: strike out.
void RedCross(QPainter &p, const QRectF &box)
{
    // The round caps reach 1.5 pixels, half the pen width, past the corners of the box. The box 5
    // to 19 in ClearRates therefore gives a cross from about 3.5 to 20.5, which still fits on the
    // icon.
    p.setPen(QPen(QColor(210, 20, 20), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(box.topLeft(), box.bottomRight());
    p.drawLine(box.topRight(), box.bottomLeft());
}

QImage ClearRates()
{
    Canvas c;
    // The cell position does not matter here: the chart is one even green on which the cross
    // stands out.
    Chart(c.p, [](int z, int n) { return QColor(190, 220, 190); });
    RedCross(c.p, QRectF(QPointF(5, 5), QPointF(19, 19)));
    return c.Done();
}

QImage MonteCarlo()
{
    Canvas c;
    // Rays spreading from a source.
    c.p.setPen(QPen(QColor(200, 40, 40), 0.9));
    const double ends[] = {3, 7, 10, 13, 16, 20};
    // The rays share the source (1, 12) and fan out to the right edge. They are drawn before the
    // die, whose white face then covers their middle part.
    for (double y : ends) c.p.drawLine(QPointF(1, 12), QPointF(23, y));
    // A die.
    c.p.setPen(QPen(QColor(30, 30, 30), 1));
    c.p.setBrush(Qt::white);
    c.p.drawRoundedRect(QRectF(8, 7, 11, 11), 2, 2);
    c.p.setBrush(QColor(30, 30, 30));
    c.p.setPen(Qt::NoPen);
    // The five of a die, placed around the middle (13.5, 12.5) of the square above with the outer
    // pips 2.7 pixels away in x and y. Moving the square means moving these points too.
    const QPointF pips[] = {QPointF(10.8, 9.8), QPointF(16.2, 9.8), QPointF(13.5, 12.5), QPointF(10.8, 15.2),
                            QPointF(16.2, 15.2)};
    for (const QPointF &pip : pips) c.p.drawEllipse(pip, 1.1, 1.1);
    return c.Done();
}

QImage Production()
{
    Canvas c;
    c.p.setPen(QPen(QColor(30, 60, 200), 2));
    c.p.drawLine(QPointF(0, 12), QPointF(7, 12));
    c.p.setBrush(QColor(30, 60, 200));
    c.p.setPen(Qt::NoPen);
    // The head starts at x = 6 while the shaft ends at 7, so the overlap leaves no gap between
    // them.
    c.p.drawPolygon(QPolygonF({QPointF(6, 9), QPointF(10, 12), QPointF(6, 15)}));
    // The gradient's centre lies one pixel up and left of the disc's centre (13, 12), which puts
    // the bright spot off the middle. The farthest point of the disc is about 5.9 from it, so the
    // radius 6 covers the whole disc.
    QRadialGradient g(QPointF(12, 11), 6);
    g.setColorAt(0, QColor(255, 210, 120));
    g.setColorAt(1, QColor(220, 110, 20));
    c.p.setBrush(g);
    c.p.drawEllipse(QPointF(13, 12), 4.5, 4.5);
    // Fragments flying off.
    c.p.setPen(QPen(QColor(90, 90, 90), 0.8));
    // The three tracks come before the coloured discs, so each disc covers the end of its track.
    c.p.drawLine(QPointF(16, 9), QPointF(20, 4));
    c.p.drawLine(QPointF(17.5, 12), QPointF(21, 12));
    c.p.drawLine(QPointF(16, 15), QPointF(20, 20));
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(QColor(40, 160, 60));
    c.p.drawEllipse(QPointF(20.5, 3.5), 2.2, 2.2);
    c.p.setBrush(QColor(200, 30, 30));
    c.p.drawEllipse(QPointF(21.5, 12), 1.8, 1.8);
    c.p.setBrush(QColor(130, 60, 200));
    c.p.drawEllipse(QPointF(20.5, 20.5), 2.4, 2.4);
    return c.Done();
}

QImage Goodies()
{
    Canvas c;
    c.p.setPen(QPen(QColor(120, 10, 10), 1));
    c.p.setBrush(QColor(220, 40, 40));
    c.p.drawRect(QRectF(3.5, 10.5, 17, 11));
    c.p.setBrush(QColor(235, 60, 60));
    // The lid overlaps the top pixel of the body, from 10.5 to 11.5, and is wider by one pixel on
    // both sides, so it must be drawn second. The ribbon goes over both.
    c.p.drawRect(QRectF(2.5, 7.5, 19, 4));
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(QColor(250, 210, 40));
    c.p.drawRect(QRectF(10.5, 7.5, 3, 14));
    // The bow.
    c.p.setPen(QPen(QColor(230, 180, 20), 1.6));
    c.p.setBrush(Qt::NoBrush);
    c.p.drawEllipse(QRectF(5.5, 2.5, 6, 5));
    c.p.drawEllipse(QRectF(12.5, 2.5, 6, 5));
    return c.Done();
}

// A hand calculator: body colour, a display and a key pad; draw adds the
// display's content.
QImage Calculator(const QColor &body, const std::function<void(QPainter &)> &display)
{
    Canvas c;
    c.p.setPen(QPen(body.darker(170), 1));
    c.p.setBrush(body);
    c.p.drawRoundedRect(QRectF(3.5, 0.5, 17, 23), 2.5, 2.5);
    c.p.setBrush(QColor(215, 235, 200));
    c.p.drawRect(QRectF(5.5, 2.5, 13, 7));
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(QColor(250, 250, 250));
    // Three keys across at x = 6, 10.3 and 14.6 and three down at y = 11.5, 15.5 and 19.5. The
    // last key ends at (17.8, 22.5), inside the body.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) c.p.drawRect(QRectF(6 + col * 4.3, 11.5 + row * 4, 3.2, 3));
    // The display function may move and turn the coordinate system and change pens. The save and
    // restore pair keeps this from reaching anything drawn later. The function paints in icon
    // coordinates on top of the finished body, and nothing clips it to the display.
    c.p.save();
    display(c.p);
    c.p.restore();
    return c.Done();
}

QImage PhysicalCalculator()
{
    return Calculator(QColor(40, 90, 180), [](QPainter &p) {
        // An atom: three orbits.
        p.setPen(QPen(QColor(180, 30, 30), 0.7));
        p.setBrush(Qt::NoBrush);
        p.translate(12, 6);
        // The origin was moved to the middle (12, 6) of the display, so each turn swings the next
        // ellipse about that point. Three steps of 60 degrees spread the orbits evenly, since an
        // ellipse looks the same after 180.
        for (int k = 0; k < 3; ++k) {
            p.drawEllipse(QRectF(-5.5, -1.8, 11, 3.6));
            p.rotate(60);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(180, 30, 30));
        p.drawEllipse(QPointF(0, 0), 1, 1);
    });
}

QImage MathematicalCalculator()
{
    return Calculator(QColor(120, 120, 130), [](QPainter &p) {
        // Text has no parameter for the font family, so the fixed-width face is set directly.
        p.setFont(PixelFont(7, true, "DejaVu Sans Mono"));
        p.setPen(QColor(20, 20, 20));
        p.drawText(QRectF(5.5, 2, 13, 8), Qt::AlignRight | Qt::AlignVCenter, "3.14");
    });
}

QImage RadiationResidue()
{
    Canvas c;
    c.p.setPen(QPen(QColor(30, 30, 30), 1));
    c.p.setBrush(QColor(250, 210, 30));
    c.p.drawEllipse(QRectF(1, 1, 22, 22));
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(QColor(30, 30, 30));
    const QRectF outer(3.5, 3.5, 17, 17);
    for (int k = 0; k < 3; ++k) {
        QPainterPath blade;
        blade.moveTo(12, 12);
        // QPainterPath angles are in whole degrees, anticlockwise from the right. The blades start
        // at 60, 180 and 300 and span 60, so the first is centred on 90, straight up. The path
        // starts in the middle, which makes arcTo and closeSubpath add the two straight sides.
        blade.arcTo(outer, 90 + 120 * k - 30, 60);
        blade.closeSubpath();
        c.p.drawPath(blade);
    }
    // A yellow disc of radius 3 cuts the inner tips off the blades, and the dark one of radius 2
    // after it leaves a yellow ring one pixel wide. In the other order the dark disc would vanish.
    c.p.setBrush(QColor(250, 210, 30));
    c.p.drawEllipse(QPointF(12, 12), 3, 3);
    c.p.setBrush(QColor(30, 30, 30));
    c.p.drawEllipse(QPointF(12, 12), 2, 2);
    return c.Done();
}

// The ends must lie more than 4.5 pixels apart. At zero length the division in the shaft has no
// meaning, and for a shorter line the shaft would point backwards. Afterwards the painter has no
// pen and keeps the arrow's brush.
void Arrow(QPainter &p, QPointF from, QPointF to, const QColor &colour, double width = 2.2)
{
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    const QLineF line(from, to);
    // The shaft stops 4.5 pixels before the tip, inside the head that is 5 long, so its round cap
    // does not show beyond the point. For the arrow from (2, 7) to (22, 7) it ends at x = 17.5.
    QLineF shaft(from, line.pointAt(1 - 4.5 / line.length()));
    p.drawLine(shaft);
    const double a = qDegreesToRadians(line.angle());
    // QLineF measures its angle anticlockwise as seen on the screen, while y grows downwards,
    // hence the minus before the sine. For the arrow from (2, 7) to (22, 7) the direction is (1,
    // 0) and the normal (0, 1), so the head has its corners at (22, 7), (17, 10) and (17, 4).
    const QPointF dir(std::cos(a), -std::sin(a)), normal(-dir.y(), dir.x());
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(QPolygonF({to, to - dir * 5 + normal * 3, to - dir * 5 - normal * 3}));
}

QImage UnitsConverter()
{
    Canvas c;
    Arrow(c.p, QPointF(2, 7), QPointF(22, 7), QColor(30, 150, 50));
    Arrow(c.p, QPointF(22, 17), QPointF(2, 17), QColor(30, 80, 200));
    return c.Done();
}

// A channel-to-value calibration: a straight line through a few points.
QImage ChannelCalibration()
{
    Canvas c;
    c.p.setPen(QPen(QColor(60, 60, 60), 1.2));
    c.p.drawLine(QPointF(3, 2), QPointF(3, 21));
    c.p.drawLine(QPointF(3, 21), QPointF(22, 21));
    c.p.setPen(QPen(QColor(220, 60, 30), 1.8));
    c.p.drawLine(QPointF(4, 19), QPointF(21, 4));
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(QColor(30, 80, 200));
    // The middle point lies exactly halfway along the line and the outer two a little above it.
    // They are drawn after the line so that they cover it.
    for (const QPointF &point : {QPointF(7, 15.5), QPointF(12.5, 11.5), QPointF(18, 6)})
        c.p.drawEllipse(point, 2, 2);
    return c.Done();
}

QImage Kinematics()
{
    Canvas c;
    Arrow(c.p, QPointF(0, 14), QPointF(10, 14), QColor(30, 60, 200), 1.8);
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(QColor(60, 60, 60));
    c.p.drawEllipse(QPointF(11.5, 14), 2, 2);
    Arrow(c.p, QPointF(12.5, 13), QPointF(22, 3), QColor(220, 40, 40), 1.8);
    Arrow(c.p, QPointF(12.5, 15), QPointF(22, 20), QColor(40, 160, 60), 1.8);
    // The angle between them.
    c.p.setPen(QPen(QColor(90, 90, 90), 0.8));
    c.p.setBrush(Qt::NoBrush);
    // QPainter::drawArc counts in sixteenths of a degree, anticlockwise. The arc runs from -28 to
    // 47 degrees, which are the slopes of the two outgoing arrows: 5 down over 9.5 across and 10
    // up over 9.5 across. Changing an arrow's end means changing these angles.
    c.p.drawArc(QRectF(8, 8, 12, 12), -28 * 16, 75 * 16);
    return c.Done();
}

QImage Evaporation()
{
    Canvas c;
    QRadialGradient g(QPointF(9, 13), 7);
    g.setColorAt(0, QColor(255, 230, 90));
    g.setColorAt(1, QColor(230, 60, 20));
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(g);
    c.p.drawEllipse(QPointF(9, 14), 6.5, 6.5);
    // Evaporated particles on wavy paths.
    const QPointF ends[] = {QPointF(20, 3), QPointF(22, 11), QPointF(19, 21)};
    const QColor colours[] = {QColor(40, 90, 220), QColor(220, 30, 30), QColor(40, 90, 220)};
    for (int k = 0; k < 3; ++k) {
        // The three paths leave the nucleus at y = 11, 14 and 17.
        const QPointF start(14, 14 + (k - 1) * 3);
        QPainterPath wave;
        wave.moveTo(start);
        // The control point is the middle of the path raised by 2 pixels, and a quadratic curve
        // goes half of that way, so it bends by about one pixel. For k = 1, from (14, 14) to (22,
        // 11), the control point is (18, 10.5).
        wave.quadTo((start + ends[k]) / 2 + QPointF(0, -2), ends[k]);
        c.p.setPen(QPen(QColor(120, 120, 120), 0.8, Qt::DashLine));
        // Has to be set again in each pass, because the dot at the end of the pass before left its
        // own brush and the curved path would be filled with it.
        c.p.setBrush(Qt::NoBrush);
        c.p.drawPath(wave);
        c.p.setPen(Qt::NoPen);
        c.p.setBrush(colours[k]);
        c.p.drawEllipse(ends[k], 1.8, 1.8);
    }
    return c.Done();
}

// Charge-state bars with the initial of the code.
QImage ChargeCode(const QString &letter, const QColor &colour)
{
    Canvas c;
    c.p.setBrush(QColor(250, 250, 240));
    c.p.setPen(QPen(colour.darker(160), 1));
    c.p.drawRoundedRect(QRectF(0.5, 0.5, 23, 23), 3, 3);
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(colour);
    const double h[] = {3, 8, 12, 7, 2};
    // The bars stand on y = 21 and grow upwards: the tallest, 12 pixels, has its top at 9. They
    // start 3.8 apart and are 2.6 wide, so the last one ends at x = 20.8, inside the frame.
    for (int i = 0; i < 5; ++i) c.p.drawRect(QRectF(3 + i * 3.8, 21 - h[i], 2.6, h[i]));
    // A name of two characters such as "E4" gets 9 pixels instead of 11 to fit the box of 13. The
    // box overlaps the top of the middle bar, so the text comes after the bars.
    Text(c.p, QRectF(11, 1, 13, 11), letter, colour.darker(180), letter.size() > 1 ? 9 : 11);
    return c.Done();
}

QImage Varnel()
{
    Canvas c;
    c.p.setPen(QPen(QColor(110, 40, 150), 1));
    c.p.setBrush(QColor(240, 230, 250));
    c.p.drawRoundedRect(QRectF(0.5, 0.5, 23, 23), 3, 3);
    // A trajectory bending in a magnetic field.
    c.p.setPen(QPen(QColor(220, 120, 20), 1.6));
    c.p.setBrush(Qt::NoBrush);
    // The ellipse reaches beyond the icon, to (28, 36), but the arc covers just its upper left
    // part, from 95 to 170 degrees. It runs from about (13.9, 6) down to (2.2, 18.4).
    c.p.drawArc(QRectF(2, 6, 26, 30), 95 * 16, 75 * 16);
    Text(c.p, QRectF(6, 5, 18, 18), "V", QColor(110, 40, 150), 15);
    return c.Done();
}

QImage PeakSearch2D()
{
    Canvas c;
    c.p.setBrush(Qt::white);
    c.p.setPen(QPen(QColor(60, 60, 60), 1));
    c.p.drawRect(QRectF(0.5, 0.5, 23, 23));
    const QColor rings[] = {QColor(60, 100, 220), QColor(60, 190, 90), QColor(240, 160, 30),
                            QColor(220, 30, 30)};
    for (int k = 0; k < 4; ++k) {
        c.p.setPen(QPen(rings[k], 1));
        c.p.setBrush(Qt::NoBrush);
        c.p.drawEllipse(QPointF(9, 14), 7.5 - 1.8 * k, 5.5 - 1.3 * k);
        // The second peak stops after three rings, one contour lower than the first, and so never
        // reaches the red one. At k = 3 its radii would have shrunk to 0.3 and 0.2.
        if (k < 3) c.p.drawEllipse(QPointF(17.5, 6.5), 4.5 - 1.4 * k, 3.5 - 1.1 * k);
    }
    c.p.setPen(QPen(Qt::black, 1));
    c.p.drawLine(QPointF(9, 11), QPointF(9, 17));
    c.p.drawLine(QPointF(6, 14), QPointF(12, 14));
    return c.Done();
}

QImage Pace4()
{
    Canvas c;
    c.p.setPen(QPen(QColor(20, 100, 40), 1));
    c.p.setBrush(QColor(90, 190, 100));
    c.p.drawEllipse(QRectF(1, 1, 22, 22));
    Text(c.p, QRectF(1, 1, 22, 22), "P4", Qt::white, 11);
    return c.Done();
}

QImage Gemini()
{
    Canvas c;
    c.p.setPen(QPen(QColor(70, 20, 120), 1));
    // The alpha of 200 lets the first disc show through the second where they overlap, between x =
    // 9.5 and 14.5. The letter is centred on the whole icon and therefore falls into this overlap.
    c.p.setBrush(QColor(170, 110, 230, 200));
    c.p.drawEllipse(QPointF(8, 12), 6.5, 6.5);
    c.p.setBrush(QColor(110, 150, 240, 200));
    c.p.drawEllipse(QPointF(16, 12), 6.5, 6.5);
    Text(c.p, QRectF(0, 0, 24, 24), "G", QColor(40, 10, 80), 11);
    return c.Done();
}

QImage PlotAll()
{
    Canvas c;
    PlotBackground(c.p);
    const QColor colours[] = {QColor(220, 40, 40), QColor(40, 160, 60), QColor(40, 80, 220)};
    for (int k = 0; k < 3; ++k) {
        QPainterPath curve;
        // The curves peak at x = 7, 12 and 17 with growing widths 2.5, 3.5 and 4.5, while the
        // height below falls from 16 through 13 to 10.
        const double centre = 7 + 5 * k, width = 2.5 + k;
        curve.moveTo(3, 21);
        // The step 0.5 is exact in binary, so x meets 22 without rounding and the last point is
        // included.
        for (double x = 3; x <= 22; x += 0.5)
            curve.lineTo(x, 21 - (16 - 3 * k) * std::exp(-0.5 * std::pow((x - centre) / width, 2)));
        c.p.setPen(QPen(colours[k], 1.4));
        // PlotBackground left a white brush. An open path is filled as if it were closed, so each
        // curve would paint white over those before it.
        c.p.setBrush(Qt::NoBrush);
        c.p.drawPath(curve);
    }
    Axes(c.p, QRectF(2.5, 2, 20, 20.5));
    return c.Done();
}

QImage BeamChargeStates()
{
    Canvas c;
    PlotBackground(c.p);
    c.p.setPen(QPen(QColor(200, 30, 30), 2));
    const double h[] = {4, 10, 15, 9, 3};
    for (int i = 0; i < 5; ++i) c.p.drawLine(QPointF(5 + i * 3.5, 21.5), QPointF(5 + i * 3.5, 21.5 - h[i]));
    Axes(c.p, QRectF(2.5, 2, 20, 20.5));
    Text(c.p, QRectF(12, 0, 12, 12), "q", QColor(20, 20, 120), 12);
    return c.Done();
}

QImage BrhoSelection()
{
    Canvas c;
    PlotBackground(c.p);
    Histogram(c.p, QRectF(3, 10, 19, 12), {0.2, 0.5, 0.9, 1.0, 0.7, 0.4, 0.2, 0.1}, QColor(150, 190, 240));
    c.p.setPen(QPen(QColor(20, 150, 40), 1.3, Qt::DashLine));
    // Eight bars share 19 pixels, 2.375 each. The two dashed lines at 7.5 and 15.5 enclose the
    // three highest, which lie between 7.75 and 14.875. They would have to move if the number of
    // bars changed.
    c.p.drawLine(QPointF(7.5, 8), QPointF(7.5, 22));
    c.p.drawLine(QPointF(15.5, 8), QPointF(15.5, 22));
    Axes(c.p, QRectF(2.5, 2, 20, 20.5));
    c.p.setFont(PixelFont(10));
    c.p.setPen(QColor(20, 20, 120));
    c.p.drawText(QRectF(4, 0, 20, 10), Qt::AlignCenter, QString::fromUtf8("B\u03c1"));
    return c.Done();
}

// Single-particle levels of a shell model: groups of short lines with a wide
// gap between the shells (the energy-position matrix button).
QImage ShellLevels()
{
    Canvas c;
    c.p.setPen(QPen(QColor(40, 40, 140), 1.6));
    for (double y : {20.0, 17.5, 15.0}) c.p.drawLine(QPointF(4, y), QPointF(13, y));
    // The step from 15 to 8 is the gap of 7 pixels between the shells, against 2.5 between
    // neighbouring levels. The second column below repeats the lower group but has one level above
    // the gap.
    for (double y : {8.0, 5.5}) c.p.drawLine(QPointF(4, y), QPointF(13, y));
    c.p.setPen(QPen(QColor(200, 60, 40), 1.6));
    for (double y : {20.0, 17.5, 15.0, 8.0}) c.p.drawLine(QPointF(15, y), QPointF(22, y));
    return c.Done();
}

QImage WedgeSelection()
{
    Canvas c;
    PlotBackground(c.p);
    Histogram(c.p, QRectF(3, 12, 19, 10), {0.1, 0.3, 0.7, 1.0, 0.6, 0.3, 0.15, 0.05}, QColor(150, 220, 150));
    Axes(c.p, QRectF(2.5, 2, 20, 20.5));
    // A wedge-shaped degrader.
    c.p.setPen(QPen(QColor(60, 60, 60), 0.8));
    c.p.setBrush(QColor(150, 150, 160));
    // The wedge has no thickness at x = 6 and 8 pixels at x = 21. It ends at y = 10, above the
    // histogram box that begins at 12.
    c.p.drawPolygon(QPolygonF({QPointF(6, 2), QPointF(21, 2), QPointF(21, 10)}));
    return c.Done();
}

QImage PlotOptions()
{
    Canvas c;
    PlotBackground(c.p);
    Axes(c.p, QRectF(2.5, 2, 20, 20.5));
    QPainterPath curve;
    curve.moveTo(3, 20);
    curve.cubicTo(8, 2, 12, 2, 21, 15);
    c.p.setPen(QPen(QColor(30, 80, 210), 1.5));
    c.p.setBrush(Qt::NoBrush);
    c.p.drawPath(curve);
    // A cog wheel at the bottom right.
    c.p.translate(17, 17);
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(QColor(90, 90, 100));
    // The origin now lies at the hub, so a tooth drawn at the top is turned by 45 degrees per
    // pass, and eight passes make a full circle. The teeth reach inwards to 3.2, under the disc of
    // radius 4.5 that is drawn after them.
    for (int k = 0; k < 8; ++k) {
        c.p.drawRect(QRectF(-1.1, -6.2, 2.2, 3));
        c.p.rotate(45);
    }
    c.p.drawEllipse(QPointF(0, 0), 4.5, 4.5);
    c.p.setBrush(Qt::white);
    c.p.drawEllipse(QPointF(0, 0), 1.8, 1.8);
    return c.Done();
}

// The beam line of a separator: target, quadrupoles and a dipole.
QImage SpectrometerDesign()
{
    Canvas c;
    c.p.setPen(QPen(QColor(220, 30, 30), 1.4));
    c.p.drawLine(QPointF(1, 17), QPointF(13, 17));
    c.p.drawLine(QPointF(13, 17), QPointF(21, 4));
    c.p.setPen(QPen(QColor(30, 30, 30), 0.8));
    c.p.setBrush(QColor(60, 60, 60));
    c.p.drawRect(QRectF(1.5, 13, 1.5, 8));
    c.p.setBrush(QColor(60, 120, 210));
    c.p.drawRect(QRectF(5, 13.5, 2.5, 7));
    c.p.drawRect(QRectF(8.5, 13.5, 2.5, 7));
    c.p.setBrush(QColor(235, 170, 30));
    c.p.save();
    c.p.translate(15.5, 13.5);
    // The beam turns by about 58 degrees between its two straight legs, and the dipole is tilted
    // by about half of that. A negative angle turns anticlockwise in Qt's coordinates.
    c.p.rotate(-30);
    c.p.drawRect(QRectF(-4, -3, 8, 6));
    c.p.restore();
    c.p.setBrush(QColor(60, 120, 210));
    c.p.save();
    c.p.translate(20, 5.8);
    // The second leg climbs 13 pixels over 8, a slope of about 58 degrees. The turn puts the lens
    // square across the beam, with its short side of 2.6 along the leg.
    c.p.rotate(-58);
    c.p.drawRect(QRectF(-1.3, -3.5, 2.6, 7));
    c.p.restore();
    return c.Done();
}

// A separator seen from above, 72 x 20: the beam line through quadrupole
// pairs and two dipoles, for the button that shows the whole spectrometer's
// matrix.
QImage SeparatorScheme()
{
    QImage image(72, 20, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds whatever was in its memory, so it has to be filled before painting. The
    // picture is not of the icon size, so it cannot use Canvas and sets up its own image and
    // painter.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(220, 30, 30), 1.4));
    p.drawPolyline(
        QPolygonF({QPointF(1, 15), QPointF(24, 15), QPointF(36, 6), QPointF(48, 6), QPointF(71, 15)}));
    p.setPen(QPen(QColor(30, 30, 30), 0.8));
    p.setBrush(QColor(60, 120, 210));
    for (double x : {6.0, 11.0, 56.0, 61.0}) p.drawRect(QRectF(x, 11.5, 3, 7));
    p.setBrush(QColor(235, 170, 30));
    // The first dipole sits in the middle of the rising leg from (24, 15) to (36, 6), whose slope
    // is 9 over 12, or 37 degrees. The second is the same box mirrored about x = 42 with the
    // opposite angle. The save and restore pair in the loop keeps the turns from adding up.
    for (const auto &[x, y, angle] : {std::tuple<double, double, double>{30, 10.5, -37}, {54, 10.5, 37}}) {
        p.save();
        p.translate(x, y);
        p.rotate(angle);
        p.drawRect(QRectF(-6, -3, 12, 6));
        p.restore();
    }
    return image;
}

// "M" with the exponent -1: the inverse matrix.
QImage InverseMatrix()
{
    Canvas c;
    Text(c.p, QRectF(0, 5, 15, 18), "M", QColor(30, 60, 140), 14);
    c.p.setPen(QPen(QColor(200, 30, 30), 1.6));
    // Drawn at y = 5.5, the middle height of the box of the digit that follows, so the line and
    // the digit read as one exponent.
    c.p.drawLine(QPointF(14, 5.5), QPointF(18, 5.5)); // the minus sign
    Text(c.p, QRectF(17.5, 0, 6.5, 11), "1", QColor(200, 30, 30), 9);
    return c.Done();
}

// The matrix calculator's buttons: a matrix in square brackets with its
// operation, or a small grid with its triangle filled.
QImage MatrixOperation(const QString &text, const QColor &colour)
{
    Canvas c;
    c.p.setPen(QPen(QColor(40, 40, 40), 1.2));
    c.p.drawPolyline(QPolygonF({QPointF(3.5, 3), QPointF(1.5, 3), QPointF(1.5, 21), QPointF(3.5, 21)}));
    c.p.drawPolyline(QPolygonF({QPointF(20.5, 3), QPointF(22.5, 3), QPointF(22.5, 21), QPointF(20.5, 21)}));
    // QString counts UTF-16 units: "Mᵀ" has two and gets 12 pixels, "A⇄B" has three and gets 8 so
    // that it fits between the brackets.
    Text(c.p, QRectF(2, 2, 20, 20), text, colour, text.size() > 2 ? 8 : 12);
    return c.Done();
}

QImage TriangularMatrix(bool upper)
{
    Canvas c;
    c.p.setPen(QPen(QColor(40, 40, 40), 0.6));
    const double cell = 5.5, x0 = 1, y0 = 1;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            // Both halves include the diagonal, so 10 of the 16 cells are filled either way. Rows
            // are counted from the top, which puts j >= i at the upper right.
            const bool filled = upper ? j >= i : j <= i;
            c.p.setBrush(filled ? QColor(110, 160, 220) : QColor(250, 250, 250));
            c.p.drawRect(QRectF(x0 + j * cell, y0 + i * cell, cell, cell));
        }
    return c.Done();
}

QImage UndoArrow()
{
    Canvas c;
    c.p.setPen(QPen(QColor(30, 90, 170), 2.2, Qt::SolidLine, Qt::RoundCap));
    c.p.setBrush(Qt::NoBrush);
    // The negative span runs clockwise: from the top over the right side and the bottom to 220
    // degrees, at the lower left. The gap is on the left, where the arrow head attached to the
    // start of the arc points.
    c.p.drawArc(QRectF(5, 6, 15, 13), 90 * 16, -230 * 16);
    c.p.setBrush(QColor(30, 90, 170));
    c.p.setPen(Qt::NoPen);
    c.p.drawPolygon(QPolygonF({QPointF(2, 9), QPointF(10, 3), QPointF(10, 13)}));
    return c.Done();
}

QImage PeriodicTableIcon()
{
    // The outline of the periodic table: two tall columns on the left, the
    // block of six on the right and the lower rows between them, coloured
    // by block (s, d, p).
    Canvas c;
    // Eighteen columns share the full width of 24 pixels, about 1.33 each.
    const double cell = 24.0 / 18;
    // Paints the columns from and to and those between, counted from 0, in row r. It uses the pen
    // that is current, so the pen must be set before the first call. Seven rows of 2.6 pixels run
    // from y = 3 to 21.2.
    auto row = [&](int r, int from, int to, const QColor &colour) {
        c.p.setBrush(colour);
        for (int k = from; k <= to; ++k) c.p.drawRect(QRectF(k * cell, 3 + r * 2.6, cell, 2.6));
    };
    c.p.setPen(QPen(QColor(40, 40, 40), 0.3));
    const QColor s(230, 110, 90), d(110, 160, 220), p(250, 210, 90);
    row(0, 0, 0, s);
    row(0, 17, 17, p);
    for (int r = 1; r <= 2; ++r) {
        row(r, 0, 1, s);
        row(r, 12, 17, p);
    }
    // These rows are complete: 2, 10 and 6 cells make up the 18 columns. The rows above leave the
    // columns between the blocks empty.
    for (int r = 3; r <= 6; ++r) {
        row(r, 0, 1, s);
        row(r, 2, 11, d);
        row(r, 12, 17, p);
    }
    return c.Done();
}

// A step arrow of the nucleus choosers, pointing right or left.
QImage StepArrow(bool right)
{
    Canvas c;
    QPolygonF arrow;
    arrow << QPointF(3, 9) << QPointF(12, 9) << QPointF(12, 4) << QPointF(21, 12) << QPointF(12, 20)
          << QPointF(12, 15) << QPointF(3, 15);
    // Maps x to 24 - x, so the tip at 21 moves to 3 and one list of points serves both directions.
    // It must be set before the polygon is drawn.
    if (!right) c.p.setTransform(QTransform(-1, 0, 0, 1, IconSize, 0));
    c.p.setPen(QPen(QColor(20, 50, 120), 1));
    c.p.setBrush(QColor(50, 110, 210));
    c.p.drawPolygon(arrow);
    return c.Done();
}

QImage TuneBrho()
{
    Canvas c;
    c.p.setPen(QPen(QColor(170, 120, 10), 1));
    c.p.setBrush(QColor(255, 240, 170));
    c.p.drawRoundedRect(QRectF(0.5, 0.5, 23, 23), 4, 4);
    c.p.setFont(PixelFont(12));
    c.p.setPen(QColor(150, 30, 30));
    c.p.drawText(QRectF(0, 1, 24, 14), Qt::AlignCenter, QString::fromUtf8("B\u03c1"));
    // A pointer on a dial.
    c.p.setPen(QPen(QColor(60, 60, 60), 1));
    c.p.setBrush(Qt::NoBrush);
    // The dial is an arc of radius 7 about (12, 21), from 20 to 160 degrees. The pointer below
    // starts at this centre and is about 6.4 long, so it ends just short of the scale.
    c.p.drawArc(QRectF(5, 14, 14, 14), 20 * 16, 140 * 16);
    c.p.setPen(QPen(QColor(200, 30, 30), 1.6, Qt::SolidLine, Qt::RoundCap));
    c.p.drawLine(QPointF(12, 21), QPointF(16, 16));
    return c.Done();
}

QImage OpticSettings()
{
    Canvas c;
    // A converging lens and the rays it focuses.
    QPainterPath lens;
    lens.moveTo(9, 2);
    // A quadratic curve goes half way to its control point, so the two faces bulge to x = 12 and x
    // = 6 and the lens is 6 pixels thick.
    lens.quadTo(15, 12, 9, 22);
    lens.quadTo(3, 12, 9, 2);
    c.p.setPen(QPen(QColor(30, 90, 160), 1));
    c.p.setBrush(QColor(160, 210, 250));
    c.p.drawPath(lens);
    c.p.setPen(QPen(QColor(220, 30, 30), 0.9));
    // Each ray runs level to the middle plane of the lens at x = 9 and from there to the common
    // focus (20, 12). The ray at y = 12 stays straight.
    for (double y : {6.0, 12.0, 18.0}) {
        c.p.drawLine(QPointF(0, y), QPointF(9, y));
        c.p.drawLine(QPointF(9, y), QPointF(20, 12));
    }
    // A pencil for the fast editing.
    c.p.save();
    c.p.translate(17, 17);
    // Turning clockwise by 45 degrees swings the tip, which points down in the pencil's own
    // coordinates, to the lower left, near (13, 21). The wooden cone starts at y = 2, where the
    // shaft ends.
    c.p.rotate(45);
    c.p.setPen(QPen(QColor(60, 40, 10), 0.7));
    c.p.setBrush(QColor(250, 200, 40));
    c.p.drawRect(QRectF(-1.6, -7, 3.2, 9));
    c.p.setBrush(QColor(240, 200, 160));
    c.p.drawPolygon(QPolygonF({QPointF(-1.6, 2), QPointF(1.6, 2), QPointF(0, 5.5)}));
    c.p.restore();
    return c.Done();
}

// ---------------------------------------------------------------------------
// Logos: an emblem on the left, the name on the right, a coloured bar below.

using Emblem = std::function<void(QPainter &, const QColor &)>; // drawn in a 60 x 60 box

// The emblem function must not be empty, since calling an empty std::function throws. It gets the
// logo's colour and may use it or ignore it. The image has no transparency, so the white fill is
// part of the picture.
QImage Logo(const QString &name, const QColor &colour, const Emblem &emblem)
{
    QImage image(180, 110, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.save();
    // Moves the emblem's 60 x 60 box to x 8 to 68 and y 20 to 80. Some emblems shift the origin,
    // and they leave pens, brushes and fonts behind, so the restore below is needed before the
    // name is written.
    p.translate(8, 20);
    emblem(p, colour);
    p.restore();
    p.setPen(colour.darker(130));
    // Names of more than 20 characters get the smaller letters. The text wraps at words inside a
    // column 102 wide that ends at y = 94, above the coloured bar that starts at 100.
    p.setFont(PixelFont(name.size() > 20 ? 13 : 15));
    p.drawText(QRectF(74, 8, 102, 86), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, name);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRect(QRectF(0, 100, 180, 10));
    return image;
}

// Leaves the painter without a pen and with the fill as its brush. Emblems that draw lines after
// it set a pen again, while CedarEmblem uses the missing pen for its trunk.
void Polygon(QPainter &p, const QColor &fill, std::initializer_list<QPointF> points)
{
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPolygon(QPolygonF(QVector<QPointF>(points)));
}

const Emblem AtomEmblem = [](QPainter &p, const QColor &c) {
    p.translate(30, 30);
    p.setPen(QPen(c, 3));
    p.setBrush(Qt::NoBrush);
    for (int k = 0; k < 3; ++k) {
        p.drawEllipse(QRectF(-28, -10, 56, 20));
        p.rotate(60);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(c.darker(150));
    p.drawEllipse(QPointF(0, 0), 6, 6);
};

const Emblem ShieldEmblem = [](QPainter &p, const QColor &c) {
    QPainterPath shield;
    shield.moveTo(5, 3);
    shield.lineTo(55, 3);
    shield.lineTo(55, 30);
    shield.quadTo(55, 50, 30, 59);
    shield.quadTo(5, 50, 5, 30);
    // Closes the left side from (5, 30) up to the start at (5, 3). Without it the outline would be
    // open there, although the fill would look the same.
    shield.closeSubpath();
    p.setPen(QPen(c.darker(150), 2));
    p.setBrush(c);
    p.drawPath(shield);
    p.setPen(QPen(Qt::white, 3));
    p.drawLine(QPointF(30, 10), QPointF(30, 50));
    p.drawLine(QPointF(14, 25), QPointF(46, 25));
};

const Emblem OakEmblem = [](QPainter &p, const QColor &c) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(110, 70, 30));
    p.drawRect(QRectF(26, 34, 8, 24));
    p.setBrush(c);
    // The crown is drawn over the trunk: the lowest ellipse reaches down to y = 42 and hides the
    // trunk's top, which starts at 34.
    for (const QPointF &leaf : {QPointF(30, 16), QPointF(17, 26), QPointF(43, 26), QPointF(30, 30)})
        p.drawEllipse(leaf, 15, 12);
};

const Emblem StarEmblem = [](QPainter &p, const QColor &c) {
    QPolygonF star;
    for (int k = 0; k < 10; ++k) {
        // Even points are the tips at radius 29, odd ones the notches at radius 12. Y grows
        // downwards, so -90 degrees is the top and the first tip is at (30, 2). Ten steps of 36
        // degrees go once round.
        const double r = k % 2 ? 12 : 29, a = qDegreesToRadians(-90 + 36.0 * k);
        star << QPointF(30 + r * std::cos(a), 31 + r * std::sin(a));
    }
    p.setPen(QPen(c.darker(150), 1.5));
    p.setBrush(c);
    p.drawPolygon(star);
};

const Emblem LampEmblem = [](QPainter &p, const QColor &c) {
    QRadialGradient g(QPointF(30, 30), 30);
    g.setColorAt(0, Qt::white);
    g.setColorAt(0.4, c.lighter(130));
    // The gradient's radius equals that of the disc, so the glow has faded out completely at the
    // edge and no rim shows.
    g.setColorAt(1, Qt::transparent);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QPointF(30, 30), 30, 30);
    p.setPen(QPen(c.darker(140), 2));
    for (int k = 0; k < 12; ++k) {
        const double a = qDegreesToRadians(30.0 * k);
        // Twelve rays, 30 degrees apart, from radius 12 to 22. The first runs from (42, 30) to
        // (52, 30).
        p.drawLine(QPointF(30 + 12 * std::cos(a), 30 + 12 * std::sin(a)),
                   QPointF(30 + 22 * std::cos(a), 30 + 22 * std::sin(a)));
    }
};

const Emblem AppleEmblem = [](QPainter &p, const QColor &c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QRectF(8, 14, 26, 40));
    p.drawEllipse(QRectF(26, 14, 26, 40));
    p.setBrush(QColor(60, 140, 40));
    p.drawEllipse(QRectF(32, 2, 16, 9));
    p.setPen(QPen(QColor(90, 50, 20), 3));
    p.drawLine(QPointF(30, 16), QPointF(32, 5));
};

const Emblem MountainEmblem = [](QPainter &p, const QColor &c) {
    Polygon(p, c, {QPointF(0, 58), QPointF(22, 10), QPointF(36, 38), QPointF(44, 26), QPointF(60, 58)});
    // The snow cap shares the summit (22, 10), and its lower corners at y = 23 lie on or just
    // inside the slopes, so no white sticks out beyond the mountain.
    Polygon(p, Qt::white, {QPointF(22, 10), QPointF(16, 23), QPointF(22, 20), QPointF(28, 23)});
};

const Emblem WaveEmblem = [](QPainter &p, const QColor &c) {
    for (int k = 0; k < 3; ++k) {
        QPainterPath wave;
        wave.moveTo(0, 20 + 14 * k);
        // Each pass adds an arch 20 wide that ends on the base line again. The control point is 10
        // above the line, so the crest rises 5. Three arches cross the 60 pixels of the box, and
        // the lines stand at y = 20, 34 and 48.
        for (int j = 0; j < 3; ++j) wave.quadTo(10 + 20 * j, 10 + 14 * k, 20 + 20 * j, 20 + 14 * k);
        p.setPen(QPen(k == 1 ? c.darker(130) : c, 5, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(wave);
    }
};

const Emblem SwirlEmblem = [](QPainter &p, const QColor &c) {
    QPainterPath spiral;
    spiral.moveTo(30, 30);
    // The radius grows with the angle as 2.2 t. Two full turns end at about 27.6 from the middle,
    // and with half the pen width the spiral still stays inside the box.
    for (double t = 0; t < 4 * M_PI; t += 0.1)
        spiral.lineTo(30 + 2.2 * t * std::cos(t), 30 + 2.2 * t * std::sin(t));
    p.setPen(QPen(c, 4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(spiral);
};

const Emblem HeronEmblem = [](QPainter &p, const QColor &c) {
    p.setPen(QPen(c.darker(120), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(28, 40), QPointF(24, 58));
    p.drawLine(QPointF(34, 40), QPointF(36, 58));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // The body covers y 24 to 42 and is drawn after the legs, so their upper ends at y = 40
    // disappear behind it.
    p.drawEllipse(QRectF(16, 24, 32, 18));
    QPainterPath neck;
    neck.moveTo(20, 30);
    neck.quadTo(8, 14, 20, 6);
    p.setPen(QPen(c, 5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(neck);
    Polygon(p, QColor(230, 160, 20), {QPointF(20, 4), QPointF(36, 7), QPointF(20, 9)});
};

const Emblem CompassEmblem = [](QPainter &p, const QColor &c) {
    p.setPen(QPen(c, 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(30, 30), 27, 27);
    // The tips lie on the circle of radius 27 about (30, 30). The lighter east-west needle comes
    // second and covers the crossing in the middle.
    Polygon(p, c, {QPointF(30, 3), QPointF(36, 30), QPointF(30, 57), QPointF(24, 30)});
    Polygon(p, c.lighter(150), {QPointF(3, 30), QPointF(30, 25), QPointF(57, 30), QPointF(30, 35)});
};

const Emblem CedarEmblem = [](QPainter &p, const QColor &c) {
    // Each tier starts 14 pixels lower and is 4 pixels wider than the one above. The first ends at
    // y = 26 and the second begins at 16, so they overlap by 10 and merge into one tree.
    for (int k = 0; k < 3; ++k)
        Polygon(p, c,
                {QPointF(30, 2 + 14 * k), QPointF(8 - 2 * k, 26 + 14 * k), QPointF(52 + 2 * k, 26 + 14 * k)});
    // Polygon left the painter without a pen, so the trunk gets no outline.
    p.setBrush(QColor(110, 70, 30));
    p.drawRect(QRectF(26, 50, 8, 10));
};

const Emblem GlobeEmblem = [](QPainter &p, const QColor &c) {
    p.setPen(QPen(c, 2.5));
    p.setBrush(c.lighter(180));
    p.drawEllipse(QPointF(30, 30), 27, 27);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(17, 3, 26, 54));
    p.drawLine(QPointF(30, 3), QPointF(30, 57));
    p.drawLine(QPointF(3, 30), QPointF(57, 30));
    // At 14 pixels from the middle the circle is about 46 wide, from x = 6.9 to 53.1, so these two
    // parallels from 8 to 52 end inside it.
    p.drawLine(QPointF(8, 16), QPointF(52, 16));
    p.drawLine(QPointF(8, 44), QPointF(52, 44));
};

const Emblem LakeEmblem = [](QPainter &p, const QColor &c) {
    Polygon(p, QColor(140, 140, 150),
            {QPointF(4, 36), QPointF(20, 8), QPointF(34, 30), QPointF(42, 18), QPointF(58, 36)});
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QRectF(2, 36, 56, 22));
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(QPointF(14, 46), QPointF(30, 46));
    p.drawLine(QPointF(24, 51), QPointF(44, 51));
};

const Emblem AnchorEmblem = [](QPainter &p, const QColor &c) {
    p.setPen(QPen(c, 5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(30, 8), 6, 6);
    p.drawLine(QPointF(30, 14), QPointF(30, 56));
    p.drawLine(QPointF(18, 24), QPointF(42, 24));
    // Starts at the left, (8, 41), and runs anticlockwise through the bottom at (30, 58) to the
    // right, which is the lower half of the ellipse. The shank ends at 56 and meets it within the
    // thick pen.
    p.drawArc(QRectF(8, 24, 44, 34), 180 * 16, 180 * 16);
};

const Emblem HexagonEmblem = [](QPainter &p, const QColor &c) {
    QPolygonF hexagon;
    for (int k = 0; k < 6; ++k) {
        // The offset of 30 degrees puts corners at the top and the bottom and leaves the left and
        // right sides upright.
        const double a = qDegreesToRadians(60.0 * k + 30);
        hexagon << QPointF(30 + 28 * std::cos(a), 30 + 28 * std::sin(a));
    }
    p.setPen(QPen(c.darker(150), 2));
    p.setBrush(c);
    p.drawPolygon(hexagon);
    p.setFont(PixelFont(30));
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, 60, 60), Qt::AlignCenter, "D");
};

// Creates the folder first, because many aliases contain subfolders such as "optics/". A failure
// of mkpath is not tested by itself; it shows when the save fails. The format is passed
// explicitly, so the ending of the name does not decide what is written. A failure is reported and
// returned, and the caller can go on with the next picture.
bool Write(const QImage &image, const QString &path, const char *format)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (image.save(path, format)) return true;
    std::fprintf(stderr, "draw_pictures: cannot write %s\n", qPrintable(path));
    return false;
}

// Two arrows running round each other: ask the web site.
QImage CheckVersion()
{
    Canvas c;
    c.p.setPen(QPen(QColor(30, 110, 200), 2.4, Qt::SolidLine, Qt::RoundCap));
    c.p.drawArc(QRectF(4, 4, 16, 16), 30 * 16, 150 * 16);
    c.p.setPen(QPen(QColor(40, 160, 70), 2.4, Qt::SolidLine, Qt::RoundCap));
    c.p.drawArc(QRectF(4, 4, 16, 16), 210 * 16, 150 * 16);
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(QColor(30, 110, 200));
    // The blue arc ends at 180 degrees, the point (4, 12), and this head points down there in the
    // direction of travel. The green arc ends at (20, 12) with a head pointing up. The arcs span
    // 150 degrees each, which leaves two gaps of 30.
    c.p.drawPolygon(QPolygonF({QPointF(1, 9), QPointF(8, 9), QPointF(4.5, 13.5)}));
    c.p.setBrush(QColor(40, 160, 70));
    c.p.drawPolygon(QPolygonF({QPointF(23, 15), QPointF(16, 15), QPointF(19.5, 10.5)}));
    return c.Done();
}

// A bullseye with an arrow in its centre: every setting for accuracy.
QImage AccurateSettings()
{
    Canvas c;
    const QColor rings[] = {QColor(200, 40, 40), Qt::white, QColor(200, 40, 40)};
    for (int i = 0; i < 3; ++i) {
        c.p.setPen(QPen(QColor(120, 20, 20), 0.8));
        c.p.setBrush(rings[i]);
        // The radii are 10, 6.8 and 3.6. The rings are filled discs, so the largest must be drawn
        // first or it would cover the others.
        const double r = 10 - 3.2 * i;
        c.p.drawEllipse(QPointF(12, 12), r, r);
    }
    c.p.setPen(QPen(QColor(30, 30, 30), 1.6, Qt::SolidLine, Qt::RoundCap));
    c.p.drawLine(QPointF(12, 12), QPointF(22, 2));
    c.p.drawLine(QPointF(22, 2), QPointF(18, 2.5));
    c.p.drawLine(QPointF(22, 2), QPointF(21.5, 6));
    return c.Done();
}

// A lightning bolt: every setting for speed.
QImage FastSettings()
{
    Canvas c;
    c.p.setPen(QPen(QColor(150, 90, 0), 0.8));
    c.p.setBrush(QColor(250, 200, 30));
    c.p.drawPolygon(QPolygonF({QPointF(14, 1), QPointF(5, 13), QPointF(11, 13), QPointF(8, 23), QPointF(19, 9),
                               QPointF(13, 9), QPointF(17, 1)}));
    return c.Done();
}

// A blue disc with a white sign: "i" read about it, "?" help on the web.
QImage BlueDisc(const QString &sign)
{
    Canvas c;
    c.p.setPen(QPen(QColor(20, 50, 130), 1));
    c.p.setBrush(QColor(60, 120, 220));
    c.p.drawEllipse(QRectF(2, 2, 20, 20));
    Text(c.p, QRectF(2, 2, 20, 20), sign, Qt::white, 15);
    return c.Done();
}

// A page of text under a magnifying glass: look at a file.
QImage PreviewPage()
{
    Canvas c;
    c.p.setPen(QPen(QColor(90, 90, 90), 1));
    c.p.setBrush(Qt::white);
    c.p.drawRect(QRectF(3.5, 2.5, 13, 17));
    c.p.setPen(QPen(QColor(140, 140, 140), 1));
    for (int i = 0; i < 5; ++i) c.p.drawLine(QPointF(6, 6 + 3 * i), QPointF(14, 6 + 3 * i));
    c.p.setPen(QPen(QColor(20, 50, 130), 2));
    // The alpha of 160 keeps the text lines visible through the glass.
    c.p.setBrush(QColor(180, 210, 250, 160));
    c.p.drawEllipse(QRectF(10, 10, 8, 8));
    c.p.setPen(QPen(QColor(110, 70, 30), 3, Qt::SolidLine, Qt::RoundCap));
    // The glass has its centre at (14, 14) and radius 4, so its rim on this diagonal is at about
    // 16.8. The handle starts just outside it.
    c.p.drawLine(QPointF(17.5, 17.5), QPointF(21.5, 21.5));
    return c.Done();
}

// A sheet of paper with a folded corner, its text lines in grey.
void Sheet(QPainter &p, const QRectF &r, const QColor &fill = Qt::white)
{
    const double fold = 4;
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(fill);
    // Five corners instead of four: the upper right one is cut off by the fold. The polyline below
    // then draws the flap's two inner edges, and as a polyline it is not filled.
    p.drawPolygon(QPolygonF({r.topLeft(), QPointF(r.right() - fold, r.top()),
                             QPointF(r.right(), r.top() + fold), r.bottomRight(), r.bottomLeft()}));
    p.drawPolyline(QPolygonF({QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold),
                              QPointF(r.right(), r.top() + fold)}));
    p.setPen(QPen(QColor(150, 150, 150), 1));
    // The lines start 6 below the top, under the fold, and stop more than 2 above the bottom. A
    // sheet 19 high with its top at 1.5 gets four, at 7.5, 10.5, 13.5 and 16.5; one 16 high gets
    // three.
    for (double y = r.top() + 6; y < r.bottom() - 2; y += 3)
        p.drawLine(QPointF(r.left() + 2.5, y), QPointF(r.right() - 2.5, y));
}

// An open folder with a small yellow star: name a file.
QImage OpenNewFile()
{
    Canvas c;
    c.p.setPen(QPen(QColor(150, 100, 20), 1));
    c.p.setBrush(QColor(230, 180, 70));
    c.p.drawPolygon(QPolygonF({QPointF(1.5, 6.5), QPointF(8, 6.5), QPointF(10, 8.5), QPointF(18.5, 8.5),
                               QPointF(18.5, 20.5), QPointF(1.5, 20.5)}));
    c.p.setBrush(QColor(250, 215, 110));
    c.p.drawPolygon(
        QPolygonF({QPointF(4.5, 11.5), QPointF(22.5, 11.5), QPointF(18.5, 20.5), QPointF(1.5, 20.5)}));
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        // Starts at the top, (18, 0.8), and alternates between the tips at 5.2 and the notches at
        // 2.2. The star comes after the folder so that it covers the folder's back.
        const double a = -M_PI / 2 + i * M_PI / 5, r = i % 2 ? 2.2 : 5.2;
        star << QPointF(18 + r * std::cos(a), 6 + r * std::sin(a));
    }
    c.p.setPen(QPen(QColor(170, 120, 0), 0.8));
    c.p.setBrush(QColor(255, 225, 40));
    c.p.drawPolygon(star);
    return c.Done();
}

// A sheet struck through by a red cross: remove.
QImage RemoveSheet()
{
    Canvas c;
    Sheet(c.p, QRectF(4.5, 1.5, 14, 19));
    // The two points are opposite corners, not a position and a size: the cross lies on the lower
    // right part of the sheet, from (8, 10) to (20, 22).
    RedCross(c.p, QRectF(QPointF(8, 10), QPointF(20, 22)));
    return c.Done();
}

// Two sheets, the second laid over the first: copy.
QImage CopySheets()
{
    Canvas c;
    Sheet(c.p, QRectF(1.5, 1.5, 13, 16));
    // The fill is opaque, so this sheet hides the part of the first one that it overlaps. Its blue
    // tint tells the two apart.
    Sheet(c.p, QRectF(9.5, 6.5, 13, 16), QColor(225, 240, 255));
    return c.Done();
}

// Cells of the chart of nuclides coloured from blue to red: a map of values
// over the nuclides.
QImage ChartMap()
{
    Canvas c;
    PlotBackground(c.p);
    // The sum runs from 0 to 6, so the hue falls from 240, blue, to 0, red, in steps of 40. A
    // larger chart would make the hue negative, for which QColor gives an invalid colour.
    Chart(c.p, [](int z, int n) { return QColor::fromHsv(240 - 40 * (z + n), 200, 235); });
    Axes(c.p, QRectF(1.5, 1.5, 21, 21));
    return c.Done();
}

// A green arrow pointing right: apply the choice at the left.
QImage RightArrow()
{
    Canvas c;
    c.p.setPen(QPen(QColor(20, 100, 40), 1));
    c.p.setBrush(QColor(60, 170, 80));
    c.p.drawPolygon(QPolygonF({QPointF(2.5, 8.5), QPointF(12.5, 8.5), QPointF(12.5, 3.5), QPointF(21.5, 12),
                               QPointF(12.5, 20.5), QPointF(12.5, 15.5), QPointF(2.5, 15.5)}));
    return c.Done();
}

// The right arrow turned up or down: the blocks before or after a block.
QImage VerticalArrow(bool up)
{
    // Positive angles turn clockwise, so -90 turns the arrow upwards. A quarter turn of a square
    // image keeps its size of 24 x 24.
    return RightArrow().transformed(QTransform().rotate(up ? -90 : 90));
}

// Two slit jaws closing on a beam: a block's slits and acceptances.
QImage SlitJaws()
{
    Canvas c;
    c.p.setPen(QPen(QColor(200, 40, 40), 1.5));
    c.p.drawLine(QPointF(1, 12), QPointF(23, 12));
    c.p.setPen(QPen(QColor(40, 40, 40), 1));
    c.p.setBrush(QColor(120, 120, 140));
    // The jaws end at y = 8.5 and begin again at 15.5, which leaves an opening of 7 centred on the
    // beam at y = 12.
    c.p.drawRect(QRectF(9.5, 1.5, 5, 7));
    c.p.drawRect(QRectF(9.5, 15.5, 5, 7));
    return c.Done();
}

// A magnet's calibration: measured points on the curve of field against
// current, bending over as the iron saturates.
QImage CalibrationCurve()
{
    Canvas c;
    c.p.setPen(QPen(QColor(60, 60, 60), 1));
    c.p.drawLine(QPointF(3.5, 2), QPointF(3.5, 20.5));
    c.p.drawLine(QPointF(3.5, 20.5), QPointF(22, 20.5));
    QPainterPath curve;
    curve.moveTo(4, 20);
    curve.cubicTo(QPointF(11, 10), QPointF(15, 5), QPointF(22, 4));
    c.p.setPen(QPen(QColor(30, 90, 200), 1.6));
    c.p.setBrush(Qt::NoBrush);
    c.p.drawPath(curve);
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(QColor(210, 40, 40));
    // The dots lie close to the curve but not exactly on it, as measurements would. Half way
    // along, the curve is at about (13, 8.6) and the dot at (13, 8.3). A new curve needs new
    // points.
    for (QPointF point : {QPointF(8, 14.2), QPointF(13, 8.3), QPointF(19, 4.9)})
        c.p.drawEllipse(point, 1.8, 1.8);
    return c.Done();
}

// A red warning sign with the word "ERROR": a cell of the dialog is wrong.
QImage ErrorSign()
{
    QImage image(100, 20, QImage::Format_RGB32);
    // The RGB32 format has no transparency, so this background colour belongs to the picture and
    // shows wherever the label is placed.
    image.fill(QColor(255, 235, 235));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(150, 0, 0), 1));
    p.setBrush(QColor(220, 30, 30));
    p.drawPolygon(QPolygonF({QPointF(10, 2), QPointF(18, 18), QPointF(2, 18)}));
    Text(p, QRectF(2, 5, 16, 14), "!", Qt::white, 10);
    Text(p, QRectF(20, 0, 80, 20), "ERROR", QColor(180, 0, 0), 12);
    return image;
}

// A red star with the words "NEW VERSION": a newer program is out.
QImage NewVersionLabel()
{
    QImage image(120, 60, QImage::Format_RGB32);
    image.fill(QColor(240, 240, 240));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPolygonF star;
    for (int i = 0; i < 32; ++i) {
        const double a = i * M_PI / 16;
        // Even points are the 16 tips, odd ones the notches at 78 percent. The half axes 58 and 29
        // stretch the star to the shape of the label: its tips reach (118, 30) at the right and
        // (60, 59) at the bottom, just inside the edges.
        const double r = i % 2 ? 0.78 : 1.0;
        star << QPointF(60 + 58 * r * std::cos(a), 30 + 29 * r * std::sin(a));
    }
    p.setPen(QPen(QColor(150, 0, 0), 1.5));
    p.setBrush(QColor(220, 30, 30));
    p.drawPolygon(star);
    Text(p, QRectF(0, 10, 120, 20), "NEW", QColor(255, 240, 90), 16);
    Text(p, QRectF(0, 28, 120, 20), "VERSION", Qt::white, 12);
    return image;
}

// A yellow warning plate with red lines of text, evenly spread.
QImage WarningPlate(int width, int height, const QStringList &lines, int pixels)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(240, 240, 240));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(170, 20, 20), 2));
    p.setBrush(QColor(255, 225, 80));
    // The pen is 2 wide and is centred on the outline, so the inset of 1 lets its outer edge just
    // meet the border of the image.
    p.drawRoundedRect(QRectF(1, 1, width - 2, height - 2), 6, 6);
    // The lines share the height that is left after a margin of 3 at the top and bottom. Two lines
    // on a plate 40 high get 17 each and start at 3 and 20. The text is not made smaller to fit,
    // so the caller must choose the size.
    const double step = (height - 6.0) / lines.size();
    for (int i = 0; i < lines.size(); ++i)
        Text(p, QRectF(0, 3 + i * step, width, step), lines[i], QColor(170, 20, 20), pixels);
    return image;
}

// The fission-barrier settings of a heavy compound deserve a look.
QImage CheckFissionBarrierLabel()
{
    return WarningPlate(150, 40, {"Check the fission", "barrier settings!"}, 10);
}

// Beside a cross section too small to count: sigma = 0.
QImage CrossSectionZeroLabel()
{
    return WarningPlate(64, 24, {QString::fromUtf8("\u03c3 = 0")}, 12);
}

// The mark of the decay analysis when the chart's decay mode and the
// predicted one disagree.
QImage ConflictLabel()
{
    return WarningPlate(120, 36, {"conflict"}, 16);
}

// The signs of the decay analysis's masses panel, beside the green tick of
// a closed channel: an amber disc with an arrow leaving it (the nucleus
// decays by the channel) and a red disc with a white cross (unbound in it).
QImage SignDecays()
{
    Canvas c;
    c.p.setPen(QPen(QColor(170, 100, 0), 1));
    c.p.setBrush(QColor(250, 175, 30));
    c.p.drawEllipse(QRectF(2, 2, 20, 20));
    c.p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    c.p.drawLine(QPointF(7, 17), QPointF(16, 8));
    // Both strokes of the head meet at (16, 8), the end of the shaft. The round join of this pen
    // keeps the corner from forming a spike.
    c.p.drawPolyline(QPolygonF({QPointF(10, 8), QPointF(16, 8), QPointF(16, 14)}));
    return c.Done();
}

QImage SignUnbound()
{
    Canvas c;
    c.p.setPen(QPen(QColor(140, 10, 10), 1));
    c.p.setBrush(QColor(215, 40, 40));
    c.p.drawEllipse(QRectF(2, 2, 20, 20));
    c.p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
    c.p.drawLine(QPointF(8, 8), QPointF(16, 16));
    c.p.drawLine(QPointF(16, 8), QPointF(8, 16));
    return c.Done();
}

// The optics order of the Monte-Carlo tracing: a lens with the order.
QImage OpticsOrder(int order)
{
    Canvas c;
    QPainterPath lens;
    lens.moveTo(7, 2);
    // The lens of OpticSettings moved 2 pixels to the left. Its right face bulges to x = 10, where
    // the box of the digit begins, so the two do not overlap.
    lens.quadTo(13, 12, 7, 22);
    lens.quadTo(1, 12, 7, 2);
    c.p.setPen(QPen(QColor(30, 90, 160), 1));
    c.p.setBrush(QColor(160, 210, 250));
    c.p.drawPath(lens);
    Text(c.p, QRectF(10, 2, 14, 20), QString::number(order), QColor(170, 20, 20), 16);
    return c.Done();
}

// Beside the Monte-Carlo panels: the energy an ion leaves along its path in
// a block, slice by slice (the Bragg curve over the block).
QImage DepositionLabel()
{
    QImage image(120, 60, QImage::Format_RGB32);
    image.fill(QColor(240, 240, 240));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(QColor(200, 200, 215));
    p.drawRect(QRectF(20, 8, 80, 44));
    p.setPen(QPen(QColor(220, 30, 30), 1.5));
    p.drawLine(QPointF(2, 30), QPointF(88, 30));
    QPainterPath bragg;
    bragg.moveTo(20, 44);
    // The curve begins at the block's left face, x = 20, climbs to its peak at 84 and drops to 90.
    // This matches the ion's line, which ends at 88, inside the block that goes on to 100.
    bragg.cubicTo(55, 42, 75, 36, 84, 14);
    bragg.lineTo(90, 50);
    p.setPen(QPen(QColor(30, 90, 160), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(bragg);
    Text(p, QRectF(0, 0, 120, 10), "dE/dx in the block", QColor(30, 30, 60), 8);
    return image;
}

// The beam envelope: the outer rays along the blocks.
QImage EnvelopeLabel()
{
    QImage image(120, 60, QImage::Format_RGB32);
    image.fill(QColor(240, 240, 240));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 1, Qt::DashLine));
    p.drawLine(QPointF(4, 32), QPointF(116, 32));
    QPainterPath upper, lower;
    // The two rays mirror each other about the axis at y = 32: 30 against 34 at the ends and 6
    // against 58 at the control points. In the middle they are 20 pixels from the axis. A new
    // painter has no brush, so the paths stay unfilled.
    upper.moveTo(4, 30);
    upper.cubicTo(40, 6, 80, 6, 116, 30);
    lower.moveTo(4, 34);
    lower.cubicTo(40, 58, 80, 58, 116, 34);
    p.setPen(QPen(QColor(30, 90, 160), 1.5));
    p.drawPath(upper);
    p.drawPath(lower);
    Text(p, QRectF(0, 0, 120, 10), "Envelope", QColor(30, 30, 60), 8);
    return image;
}

// The centre-of-mass angular distribution of the two-fragment plot settings:
// a polar plot of the emission pattern around the beam axis, either a lobed
// distribution read from a file (with a page corner) or a circle (isotropic).
QImage AngularDistributionLabel(bool fromFile)
{
    QImage image(120, 90, QImage::Format_RGB32);
    image.fill(QColor(240, 240, 240));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(60, 50);
    p.setPen(QPen(QColor(90, 90, 90), 1, Qt::DashLine));
    p.drawLine(QPointF(8, 50), QPointF(112, 50));
    QPainterPath pattern;
    // Steps of 3 degrees up to and including 360, so the last point falls on the first and closes
    // the outline.
    for (int i = 0; i <= 360; i += 3) {
        const double t = qDegreesToRadians(double(i));
        // From a file the pattern has two unequal lobes: 46.4 forwards at 0 degrees, 25.6
        // backwards at 180 and 10 sideways at 90. Otherwise it is a circle of radius 26.
        const double r = fromFile ? 10 + 26 * std::pow(std::cos(t), 2) * (1 + 0.4 * std::cos(t)) : 26;
        // The sine is subtracted because y grows downwards, so angles open upwards from the axis.
        const QPointF point(centre.x() + r * std::cos(t), centre.y() - r * std::sin(t));
        if (i == 0)
            pattern.moveTo(point);
        else
            pattern.lineTo(point);
    }
    p.setPen(QPen(QColor(30, 90, 160), 1.8));
    p.setBrush(QColor(30, 90, 160, 50));
    p.drawPath(pattern);
    p.setBrush(QColor(160, 40, 30));
    p.setPen(Qt::NoPen);
    p.drawEllipse(centre, 3, 3);
    if (fromFile) {
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.setBrush(Qt::white);
        const QPolygonF page({QPointF(96, 66), QPointF(108, 66), QPointF(114, 72), QPointF(114, 86),
                              QPointF(96, 86)});
        p.drawPolygon(page);
        p.drawLine(QPointF(99, 74), QPointF(111, 74));
        p.drawLine(QPointF(99, 78), QPointF(111, 78));
        p.drawLine(QPointF(99, 82), QPointF(111, 82));
    }
    Text(p, QRectF(0, 0, 120, 12), fromFile ? "from file" : "isotropic", QColor(30, 30, 60), 9);
    return image;
}

// A two-dimensional plot in miniature for the plot-calibration dialog: a
// frame with ticks on its left and lower axes and a few nested ellipses.
QImage PlotFrameSketch()
{
    QImage image(120, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(16, 6, 98, 78);
    p.setPen(QPen(Qt::black, 1.5));
    p.drawRect(frame);
    // Four ticks divide each axis into five parts, 19.6 pixels on the lower axis and 15.6 on the
    // left one. The ends k = 0 and k = 5 are the corners of the frame and get none.
    for (int k = 1; k < 5; ++k) {
        const double x = frame.left() + k * frame.width() / 5, y = frame.bottom() - k * frame.height() / 5;
        p.drawLine(QPointF(x, frame.bottom()), QPointF(x, frame.bottom() + 4));
        p.drawLine(QPointF(frame.left() - 4, y), QPointF(frame.left(), y));
    }
    struct Spot
    {
        double x, y, rx, ry;
        QColor colour;
    };
    const Spot spots[] = {{42, 58, 9, 6, QColor(40, 90, 220)},
                          {68, 40, 11, 7, QColor(220, 60, 40)},
                          {92, 24, 8, 5, QColor(40, 170, 70)}};
    for (const Spot &s : spots)
        for (int k = 2; k >= 1; --k) {
            p.setPen(QPen(s.colour, 1));
            // The inner ellipse is filled with a lighter shade. The outer one, twice as large,
            // stays clear, so a neighbouring spot drawn before it is not hidden.
            p.setBrush(k == 1 ? s.colour.lighter(130) : QColor(Qt::transparent));
            p.drawEllipse(QPointF(s.x, s.y), k * s.rx, k * s.ry);
        }
    return image;
}

} // namespace

// Draws the pictures in memory, writes each to folder/alias and collects one resource entry for
// each, then writes the list from these entries. A picture that cannot be written makes the result
// false, but the others and the list are still written. A list that cannot be opened ends the
// function at once with false. Qt draws text only once a QGuiApplication exists, so the caller
// must have created one.
bool DrawIconsAndLogos(const QString &folder, const QString &resourceList, const QImage &programLogo)
{
    // Keeps a reference to the caller's image, which is enough because Logo calls the emblem
    // within this function. The second argument, the colour, is not used. The image is stretched
    // to the emblem box of 60 x 60 whatever its shape.
    const Emblem ProgramEmblem = [&programLogo](QPainter &p, const QColor &) {
        p.drawImage(QRectF(0, 0, 60, 60), programLogo);
    };
    struct Picture
    {
        const char *alias;
        QImage image;
    };
    // The alias is both the path below the folder and the name in the resources, so two entries
    // with the same alias would overwrite each other's file. A picture needed under two names,
    // such as MonteCarlo, is listed and drawn twice.
    const QVector<Picture> icons = {
        {"pref_plot.png", PlotOptions()},
        {"setup.png", SpectrometerDesign()},
        {"calcbrho.png", TuneBrho()},
        {"optic.png", OpticSettings()},
        {"mendeleev.png", PeriodicTableIcon()},
        {"arrow_left.gif", StepArrow(false)},
        {"arrow_right.gif", StepArrow(true)},
        {"product.gif", Production()},
        {"bcs.gif", Goodies()},
        {"trans0_MC.gif", MonteCarlo()},
        {"plottool/trans0_MC.gif", MonteCarlo()},
        {"trans0_new.gif", OneNucleus()},
        {"transare.gif", AreaOfNuclei()},
        {"transall.gif", AllNuclei()},
        {"trans.gif", CheckVersion()},
        {"inform v0.gif", BlueDisc("i")},
        {"inform.bmp", BlueDisc("i")},
        {"soft_label/nrv_quarter.bmp", BlueDisc("N")},
        {"labels/check_fission_barrier.gif", CheckFissionBarrierLabel()},
        {"help1.png", BlueDisc("?")},
        {"optics/q5800.png", SeparatorScheme()},
        {"optics/inverse.png", InverseMatrix()},
        {"optics/tri_up.png", TriangularMatrix(true)},
        {"optics/tri_down.png", TriangularMatrix(false)},
        {"optics/transpose.png", MatrixOperation("Mᵀ", QColor(30, 60, 140))},
        {"optics/matr_1.png", MatrixOperation("1", QColor(30, 60, 140))},
        {"optics/matr_0.png", MatrixOperation("0", QColor(30, 60, 140))},
        {"optics/change_m.png", MatrixOperation("A⇄B", QColor(150, 60, 20))},
        {"optics/plus_m.png", MatrixOperation("A+B", QColor(150, 60, 20))},
        {"optics/minus_m.png", MatrixOperation("A−B", QColor(150, 60, 20))},
        {"optics/mult_m.png", MatrixOperation("A×B", QColor(150, 60, 20))},
        {"optics/coef.png", MatrixOperation("k·A", QColor(20, 120, 60))},
        {"optics/coef_div.png", MatrixOperation("A/k", QColor(20, 120, 60))},
        {"undo.gif", UndoArrow()},
        {"preview1.png", PreviewPage()},
        {"preview.png", PreviewPage()},
        {"open_new.png", OpenNewFile()},
        {"remove.png", RemoveSheet()},
        {"copy.png", CopySheets()},
        {"plot.png", ChartMap()},
        {"BtnRight.png", RightArrow()},
        {"BtnUp.png", VerticalArrow(true)},
        {"BtnDown.png", VerticalArrow(false)},
        {"slits-n.png", SlitJaws()},
        {"calibr.gif", CalibrationCurve()},
        {"bi2.bmp", PlotFrameSketch()},
        {"other/error.gif", ErrorSign()},
        {"labels/new_version.bmp", NewVersionLabel()},
        {"labels/cs_eq_0.bmp", CrossSectionZeroLabel()},
        {"labels/deposition.bmp", DepositionLabel()},
        {"labels/envelope.bmp", EnvelopeLabel()},
        {"labels/angular_file.bmp", AngularDistributionLabel(true)},
        {"labels/angular_isotropic.bmp", AngularDistributionLabel(false)},
        {"labels/conflict.bmp", ConflictLabel()},
        {"sign_decay.png", SignDecays()},
        {"sign_unbound.png", SignUnbound()},
        {"optics/optic1.gif", OpticsOrder(1)},
        {"optics/optic2.gif", OpticsOrder(2)},
        {"optics/optic3.gif", OpticsOrder(3)},
        {"optics/optic4.gif", OpticsOrder(4)},
        {"optics/optic5.gif", OpticsOrder(5)},
        {"Transpre.gif", PreviousArea()},
        {"clear.gif", ClearRates()},
        {"accurate.gif", AccurateSettings()},
        {"fast.gif", FastSettings()},
        {"physcalc.gif", PhysicalCalculator()},
        {"kin_calc.gif", Kinematics()},
        {"calcevap.gif", Evaporation()},
        {"calcevap.png", Evaporation()},
        {"radiation_calculat1.gif", RadiationResidue()},
        {"calculat.gif", MathematicalCalculator()},
        {"convert.gif", UnitsConverter()},
        {"calc6.png", UnitsConverter()},
        {"calibr_tke.gif", ChannelCalibration()},
        {"varnel.gif", Varnel()},
        {"charge.gif", ChargeCode("C", QColor(40, 80, 200))},
        {"global.gif", ChargeCode("G", QColor(30, 150, 60))},
        {"etacha.gif", ChargeCode("E4", QColor(220, 110, 20))},
        {"plot2D.gif", PeakSearch2D()},
        {"pace4_20.gif", Pace4()},
        {"soft_label/Gemini_logo.png", Gemini()},
        {"plottool/plot_all.gif", PlotAll()},
        {"plottool/plot_a.gif", PlotIcon(QString::fromUtf8("\u03b8"), QColor(240, 170, 60))},
        {"plottool/plot_x.gif", PlotIcon("X", QColor(120, 180, 240))},
        {"plottool/plot_y.gif", PlotIcon("Y", QColor(150, 220, 130))},
        {"plottool/Plot_e.gif", PlotIcon("p", QColor(200, 150, 230))},
        {"plottool/plot_e.gif", PlotIcon("E", QColor(240, 130, 130))},
        {"plottool/plot_beam.gif", BeamChargeStates()},
        {"plot_b.gif", BrhoSelection()},
        {"plot_w.gif", WedgeSelection()},
        {"levels/shell2.bmp", ShellLevels()},
    };
    // LabLogoTable, this array and the emblems below go together by index, so a change of order
    // must be made in all three. If LabLogoCount grew without new entries here, the missing
    // colours would be invalid ones.
    static const QColor colours[LabLogoCount] = {
        QColor(20, 60, 150),  QColor(0, 120, 120),  QColor(60, 130, 40), QColor(200, 140, 0),
        QColor(230, 150, 20), QColor(200, 40, 40),  QColor(110, 90, 70), QColor(20, 110, 190),
        QColor(90, 160, 200), QColor(70, 110, 140), QColor(40, 70, 150), QColor(30, 110, 60),
        QColor(0, 130, 160),  QColor(60, 120, 200), QColor(20, 50, 100), QColor(30, 60, 130)};
    // Not static like the colours, because the last entry refers to the program logo of this call.
    // A missing entry would be an empty function, and Logo would throw on calling it.
    const Emblem emblems[LabLogoCount] = {ShieldEmblem, HexagonEmblem, OakEmblem,      StarEmblem,
                                          LampEmblem,   AppleEmblem,   MountainEmblem, WaveEmblem,
                                          SwirlEmblem,  HeronEmblem,   CompassEmblem,  CedarEmblem,
                                          GlobeEmblem,  LakeEmblem,    AnchorEmblem,   ProgramEmblem};

    bool ok = true;
    QStringList entries;
    auto add = [&](const QString &alias, const QImage &image, const char *format) {
        const QString file = folder + "/" + alias;
        // Write stands before ok on purpose: in the other order the first failure would make &&
        // skip the writing of the pictures that follow.
        ok = Write(image, file, format) && ok;
        // The entry is added even if the file could not be written; the result of the function
        // tells of the failure. The two-argument form of arg replaces both places in one go, so a
        // percent sign in the alias is not taken for a place marker. The resource compiler looks
        // for a relative path from the folder of the list.
        entries << QString("    <file alias=\"%1\">%2</file>").arg(alias, file);
    };
    // Names ending in ".gif" hold PNG data: the image reader recognises the
    // content whatever the name says.
    for (const Picture &icon : icons) add(icon.alias, icon.image, "png");
    // These come as pairs of alias and image without a format, so they are written as PNG like the
    // icons above.
    for (const auto &icon : PlotToolIcons()) {
        add(icon.first, icon.second, "png");
        // The nucleus-choosing buttons of the dialogs show the chart under its own name.
        if (icon.first == "plottool/table_of_nuclides_icon.gif") add("table_of_nuclides_icon.gif", icon.second, "png");
    }
    // The pictures of this and the next loops name their own format, which is handed on to Write
    // unchanged.
    for (const DrawnPicture &picture : ReactionSchemePictures()) add(picture.alias, picture.image, picture.format);
    for (const DrawnPicture &picture : SetupViewPictures()) add(picture.alias, picture.image, picture.format);
    for (const DrawnPicture &picture : AboutPictures(programLogo)) add(picture.alias, picture.image, picture.format);
    for (const DrawnPicture &picture : ProfileDialogPictures()) add(picture.alias, picture.image, picture.format);
    for (const DrawnPicture &picture : TransportFormulaPictures()) add(picture.alias, picture.image, picture.format);
    for (const DrawnPicture &picture : FragmentationFormulaPictures()) add(picture.alias, picture.image, picture.format);
    for (const DrawnPicture &picture : MagnetFormulaPictures()) add(picture.alias, picture.image, picture.format);
    for (const DrawnPicture &picture : SchemePictures()) add(picture.alias, picture.image, picture.format);
    for (const DrawnPicture &picture : LevelPictures()) add(picture.alias, picture.image, picture.format);
    // The files go to the subfolder "lab" under the names from LabLogoTable, and the names are
    // read as Latin-1.
    for (int i = 0; i < LabLogoCount; ++i)
        add(QString("lab/") + LabLogoTable[i].fileName,
            Logo(QString::fromLatin1(LabLogoTable[i].name), colours[i], emblems[i]), "png");
    // The ratio is ignored so that the icon is exactly 32 x 32 even if the logo is not square.
    // Writing this format needs Qt's ICO image plugin; without it the save fails and the result
    // becomes false.
    add("wavo_small_new.ico", programLogo.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
        "ico");

    // Written after the pictures because the entries are complete only now. QFile does not create
    // missing folders, so the list's folder must exist. An old list is replaced.
    QFile list(resourceList);
    if (!list.open(QIODevice::WriteOnly | QIODevice::Text)) {
        std::fprintf(stderr, "draw_pictures: cannot write %s\n", qPrintable(resourceList));
        return false;
    }
    // Declared after the file, so it is destroyed first and flushes its text while the file is
    // still open.
    QTextStream out(&list);
    // With the prefix "/" a picture is found in the program under its alias, for example
    // ":/optics/inverse.png".
    out << "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/\">\n"
        << entries.join('\n') << "\n</qresource>\n</RCC>\n";
    return ok;
}
