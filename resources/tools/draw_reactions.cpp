// The reaction schemes of the production-mechanism dialog: the beam comes in
// from the top, meets the target nucleus and leaves its products below, one
// picture per mechanism; and the kinematics calculator's reaction sketch.
#include "resources/tools/draw_icons.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainterPath>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QRadialGradient>
#include <QRectF>
#include <QString>

#include <cmath>
#include <functional>

namespace {

// Builds small diagrams in memory with QPainter and returns them, paired with bitmap paths, as one
// list. For each mechanism Scheme prepares the canvas, background and captions, then runs a lambda
// that places balls and arrows at fixed pixel positions. Shared fragments such as Entrance,
// Collision and FissionFragments keep common stages alike between pictures. The helpers leave
// their pen, brush and font set on the painter, so the order of drawing decides both what covers
// what and which style a plain draw call gets. The kinematics sketch prepares its own canvas but
// uses the same Ball and Arrow.
constexpr int Width = 230;
constexpr int Height = 360;

const QColor Beam(60, 100, 210);
const QColor Target(150, 150, 150);
const QColor Fragment(40, 150, 70);
const QColor Hot(220, 90, 40);
const QColor Light(230, 190, 40);

// Paints a shaded disc and, if a label is given, centres it in white in the square around the
// disc. On return the pen, brush and possibly the font are changed, so callers must set their own
// before drawing anything else.
void Ball(QPainter &p, QPointF centre, double radius, const QColor &colour, const QString &label = QString())
{
    // The highlight sits up and to the left of the centre, which makes the disc look like a lit
    // sphere.
    QRadialGradient shade(centre - QPointF(radius / 3, radius / 3), radius * 1.3);
    shade.setColorAt(0, colour.lighter(170));
    shade.setColorAt(1, colour.darker(130));
    p.setPen(QPen(colour.darker(170), 1.2));
    p.setBrush(shade);
    p.drawEllipse(centre, radius, radius);
    if (!label.isEmpty()) {
        QFont font("DejaVu Sans");
        // Text scales with the ball but stays legible: radius 22 gives 15 pixels, while radius 12
        // would give 8.4 and is raised to 9.
        font.setPixelSize(int(std::max(9.0, radius * 0.7)));
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), Qt::AlignCenter, label);
    }
}

void Arrow(QPainter &p, QPointF from, QPointF to, const QColor &colour = QColor(40, 40, 40))
{
    p.setPen(QPen(colour, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    // Both coordinates use the screen's downward y, so no sign flip is needed here. The head's two
    // back corners lie 9 pixels from the tip, 0.4 rad either side of the shaft.
    const double a = std::atan2(to.y() - from.y(), to.x() - from.x());
    QPolygonF head;
    head << to << to - QPointF(9 * std::cos(a - 0.4), 9 * std::sin(a - 0.4))
         << to - QPointF(9 * std::cos(a + 0.4), 9 * std::sin(a + 0.4));
    // The fill stays set after the arrow, so an open path drawn next would be filled unless the
    // brush is cleared.
    p.setBrush(colour);
    p.drawPolygon(head);
}

void Caption(QPainter &p, const QString &title, const QString &subtitle)
{
    QFont font("DejaVu Sans");
    font.setPixelSize(15);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(20, 40, 90));
    // The title takes y = 6 to 28 and the subtitle y = 334 to 354, so a scheme has the band
    // between them for its picture.
    p.drawText(QRectF(0, 6, Width, 22), Qt::AlignCenter, title);
    font.setPixelSize(11);
    font.setBold(false);
    p.setFont(font);
    p.setPen(QColor(70, 70, 70));
    p.drawText(QRectF(0, Height - 26, Width, 20), Qt::AlignCenter, subtitle);
}

// The callback runs before this function returns and gets a painter that is already antialiased,
// with background and captions in place; whatever it draws lies on top of them.
QImage Scheme(const QString &title, const QString &subtitle, const std::function<void(QPainter &)> &draw)
{
    QImage image(Width, Height, QImage::Format_RGB32);
    QLinearGradient sky(0, 0, 0, Height);
    sky.setColorAt(0, QColor(250, 250, 255));
    sky.setColorAt(1, QColor(225, 232, 245));
    QPainter p(&image);
    // A new QImage has undefined pixels, so the gradient must cover the whole canvas before
    // anything else is drawn.
    p.fillRect(image.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    Caption(p, title, subtitle);
    draw(p);
    return image;
}

// Beam from the top onto the target nucleus at (115, 130).
void Entrance(QPainter &p, double beamRadius = 22, double targetRadius = 26)
{
    Ball(p, QPointF(115, 55), beamRadius, Beam, "P");
    // With the default radii the arrow runs from y = 79 to y = 87, while the target's upper edge
    // is at y = 104.
    Arrow(p, QPointF(115, 55 + beamRadius + 2), QPointF(115, 100 - targetRadius / 2));
    Ball(p, QPointF(115, 130), targetRadius, Target, "T");
}

// Beam onto target, the hot compound nucleus below them.
void CompoundNucleus(QPainter &p)
{
    Entrance(p);
    Arrow(p, QPointF(115, 158), QPointF(115, 180));
    Ball(p, QPointF(115, 215), 32, Hot, "CN");
}

// A peripheral collision of beam and target with the abraded fireball.
void Collision(QPainter &p, const QColor &fireball, double fireballRadius)
{
    // The centres are about 81 pixels apart and the radii add up to 48, so the two nuclei are
    // drawn apart, with the fireball below them.
    Ball(p, QPointF(70, 55), 24, Beam, "P");
    Ball(p, QPointF(140, 95), 24, Target, "T");
    Arrow(p, QPointF(75, 82), QPointF(90, 110));
    Ball(p, QPointF(115, 160), fireballRadius, fireball);
}

// Two fission fragments flying apart from the fissioning nucleus at top.
void FissionFragments(QPainter &p, QPointF top, double spread, double drop, double radius)
{
    // The arrows start 10 pixels either side of top and end at depth drop; each ball's upper edge
    // lies 3 pixels below that. For top (115, 242), spread 15, drop 33 and radius 20, the centres
    // are (85, 298) and (145, 298), leaving a 20 pixel gap between the balls.
    Arrow(p, top + QPointF(-10, 0), top + QPointF(-10 - spread, drop));
    Arrow(p, top + QPointF(10, 0), top + QPointF(10 + spread, drop));
    Ball(p, top + QPointF(-15 - spread, drop + radius + 3), radius, Fragment, "F1");
    Ball(p, top + QPointF(15 + spread, drop + radius + 3), radius, Fragment, "F2");
}

QImage Fragmentation()
{
    return Scheme("Fragmentation", "projectile fragment at beam velocity", [](QPainter &p) {
        Collision(p, Hot, 12); // the overlap is abraded: a fireball between the spectators
        Ball(p, QPointF(70, 215), 18, Fragment, "F");
        Arrow(p, QPointF(72, 236), QPointF(72, 300), Fragment.darker());
        // Steps of 1.3 rad put the five small balls almost evenly round a circle of radius 18
        // about (120, 200), since a full turn is about 6.28 rad.
        for (int i = 0; i < 5; ++i) Ball(p, QPointF(120 + 18 * std::cos(i * 1.3), 200 + 18 * std::sin(i * 1.3)), 5, Light);
        Ball(p, QPointF(160, 235), 16, Target, "");
    });
}

QImage FusionResidue()
{
    return Scheme("Fusion - Residue", "compound nucleus evaporates nucleons", [](QPainter &p) {
        CompoundNucleus(p);
        for (int i = 0; i < 4; ++i) {
            // The directions are -0.6, -0.2, 0.2 and 0.6 rad, a fan to the right that leaves the
            // space below free for the residue. Each arrow starts 36 pixels from the centre, 4
            // outside the nucleus of radius 32.
            const double a = -0.6 + 0.4 * i;
            const QPointF from(115 + 36 * std::cos(a), 215 + 36 * std::sin(a));
            Arrow(p, from, from + QPointF(28 * std::cos(a), 28 * std::sin(a)), Light.darker(150));
        }
        Arrow(p, QPointF(115, 249), QPointF(115, 282));
        Ball(p, QPointF(115, 305), 18, Fragment, "ER");
    });
}

QImage FusionFission()
{
    return Scheme("Fusion - Fission", "compound nucleus splits in two", [](QPainter &p) {
        CompoundNucleus(p);
        FissionFragments(p, QPointF(115, 242), 15, 33, 20);
    });
}

QImage CoulombFission()
{
    return Scheme("Coulomb fission", "electromagnetic excitation, then fission", [](QPainter &p) {
        Ball(p, QPointF(115, 140), 26, Target, "T");
        Ball(p, QPointF(60, 60), 24, Beam, "P");
        // The beam passes the target and takes up a photon.
        Arrow(p, QPointF(65, 86), QPointF(65, 180));
        p.setPen(QPen(Light.darker(130), 2));
        QPainterPath photon(QPointF(90, 140));
        // The zigzag goes left from the target's edge, x = 90 to x = 70 in steps of 2.5, with y
        // alternating between 135 and 145, and stops just short of the beam's path at x = 65.
        for (int i = 1; i <= 8; ++i) photon.lineTo(90 - 2.5 * i, 140 + (i % 2 ? -5 : 5));
        // Ball and Arrow leave a brush set, and drawPath would fill the open zigzag with it.
        p.setBrush(Qt::NoBrush);
        p.drawPath(photon);
        Ball(p, QPointF(65, 210), 24, Hot, "P*");
        FissionFragments(p, QPointF(65, 236), 15, 39, 17);
    });
}

QImage AbrasionFission()
{
    return Scheme("Abrasion-Fission", "excited prefragment fissions", [](QPainter &p) {
        Collision(p, Light, 12);
        Ball(p, QPointF(75, 195), 22, Hot, "PF");
        FissionFragments(p, QPointF(75, 220), 20, 45, 16);
    });
}

QImage TwoBody()
{
    return Scheme("Two body reaction", "P + T -> F + partner", [](QPainter &p) {
        Entrance(p);
        Arrow(p, QPointF(100, 152), QPointF(60, 230));
        Arrow(p, QPointF(130, 152), QPointF(175, 215));
        Ball(p, QPointF(50, 255), 22, Fragment, "F");
        Ball(p, QPointF(182, 235), 12, Target.darker(110), "");
    });
}

QImage Isol()
{
    return Scheme("ISOL", "thick target: ions extracted at rest", [](QPainter &p) {
        Ball(p, QPointF(115, 50), 20, Beam, "P");
        Arrow(p, QPointF(115, 72), QPointF(115, 100));
        // The gradient is in canvas coordinates, so its 105 and 205 must follow the top and bottom
        // of the rectangle below.
        QLinearGradient block(0, 105, 0, 205);
        block.setColorAt(0, QColor(170, 170, 175));
        block.setColorAt(1, QColor(110, 110, 120));
        p.setPen(QPen(QColor(60, 60, 70), 1.5));
        p.setBrush(block);
        p.drawRect(QRectF(55, 105, 120, 100));
        for (int i = 0; i < 6; ++i) Ball(p, QPointF(75 + 16 * i, 130 + 12 * (i % 3)), 5, Fragment);
        Arrow(p, QPointF(175, 160), QPointF(205, 160), Fragment.darker());
        // This line has no pen of its own: it takes the colour and width left by the arrow before
        // it, so that the three strokes read as one bent path. A Ball in between would change its
        // look.
        p.drawLine(QPointF(205, 160), QPointF(205, 260));
        Arrow(p, QPointF(205, 260), QPointF(140, 260), Fragment.darker());
        Ball(p, QPointF(115, 260), 14, Fragment, "+");
    });
}

} // namespace

// The kinematics calculator's sketch: the projectile A comes from the left
// onto the target foil holding B; the ejectile C leaves upwards at theta_C
// and the residual D downwards at theta_D, each towards a monitor of width w
// at distance R.
QImage KinematicsSketch()
{
    constexpr int W = 300, H = 200;
    QImage image(W, H, QImage::Format_RGB32);
    image.fill(QColor(250, 250, 255));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF origin(110, 100);
    // The target foil.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(190, 190, 190));
    p.drawRect(QRectF(origin.x() - 4, 30, 8, 140));
    // Beam axis.
    p.setPen(QPen(QColor(120, 120, 120), 1, Qt::DashLine));
    p.drawLine(QPointF(origin.x(), origin.y()), QPointF(W - 10, origin.y()));
    Ball(p, QPointF(32, origin.y()), 13, Beam, "A");
    Arrow(p, QPointF(48, origin.y()), QPointF(origin.x() - 20, origin.y()));
    Ball(p, origin, 11, Target, "B");

    // Draws one product with its monitor, angle arc and labels, and returns the monitor's centre.
    // Positive angles point up and negative ones down.
    auto product = [&](double angleDeg, const QColor &colour, const QString &name, const QString &theta) {
        const double a = angleDeg * 3.14159265358979 / 180;
        // The sine is negated because screen y grows downwards: 30 degrees gives (0.87, -0.5), up
        // and to the right.
        const QPointF dir(std::cos(a), -std::sin(a));
        const double reach = 125;
        Arrow(p, origin + dir * 16, origin + dir * (reach - 14), colour.darker(120));
        // Drawn after the arrow, the ball covers part of its shaft, 80 pixels from the origin.
        Ball(p, origin + dir * (reach - 45), 10, colour, name);
        // The monitor: a bar across the direction at distance R.
        const QPointF normal(-dir.y(), dir.x());
        const QPointF centre = origin + dir * reach;
        p.setPen(QPen(QColor(40, 40, 40), 5, Qt::SolidLine, Qt::FlatCap));
        // The bar is 28 pixels long, and the flat cap keeps the pen width from lengthening it.
        p.drawLine(centre - normal * 14, centre + normal * 14);
        // The angle from the beam axis.
        p.setPen(QPen(colour.darker(140), 1.2));
        p.setBrush(Qt::NoBrush);
        const QRectF arc(origin.x() - 46, origin.y() - 46, 92, 92);
        // Qt counts arc angles in sixteenths of a degree, counterclockwise from the right, so the
        // sign fits angleDeg directly: 30 becomes 480 and -35 becomes -560.
        p.drawArc(arc, 0, int(angleDeg * 16));
        QFont font("DejaVu Serif");
        font.setPixelSize(13);
        font.setItalic(true);
        p.setFont(font);
        const double mid = a / 2;
        // The label stands on the bisector, 10 pixels outside the arc of radius 46; the extra 5
        // pixels down allow for drawText placing the baseline, not the middle, at the point.
        p.drawText(origin + QPointF(std::cos(mid), -std::sin(mid)) * 56 + QPointF(0, 5), theta);
        p.setPen(QColor(40, 40, 40));
        p.drawText(centre + normal * 18 + dir * 6 + QPointF(-4, 5), "w");
        return centre;
    };
    // The escape takes exactly four hex digits, so the C after it remains a separate letter.
    const QPointF c = product(30, Fragment, "C", QString::fromUtf8("\u03b8C"));
    product(-35, Hot, "D", QString::fromUtf8("\u03b8D"));
    // The distance R along C's path.
    QFont font("DejaVu Serif");
    font.setPixelSize(13);
    font.setItalic(true);
    p.setFont(font);
    p.setPen(QColor(40, 40, 40));
    // C's monitor is at about (218, 37.5), so the midpoint is (164, 69) and the shift puts the
    // letter above and to the left of the path.
    p.drawText((origin + c) / 2 + QPointF(-14, -8), "R");
    p.end();
    return image;
}

// Each call renders all the pictures again, as nothing is cached. The mechanism schemes share the
// 230 by 360 canvas, while the kinematics sketch is 300 by 200.
QVector<DrawnPicture> ReactionSchemePictures()
{
    return {
        {"reaction/ProjectileFragmentation_scheme_rot.bmp", Fragmentation(), "bmp"},
        {"reaction/FusRes_scheme_rot.bmp", FusionResidue(), "bmp"},
        {"reaction/FusFis_scheme_rot.bmp", FusionFission(), "bmp"},
        {"reaction/CF_scheme_rot.bmp", CoulombFission(), "bmp"},
        {"reaction/AF_scheme_rot.bmp", AbrasionFission(), "bmp"},
        {"reaction/TwoBody_scheme_rot.bmp", TwoBody(), "bmp"},
        {"reaction/ISOL_scheme_rot.bmp", Isol(), "bmp"},
        {"scheme_big/es2.bmp", KinematicsSketch(), "bmp"},
    };
}
