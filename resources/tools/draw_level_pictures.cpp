// The pictures of the proton and cluster radioactivity calculators: the
// single-particle levels of the harmonic oscillator with spin-orbit
// splitting and their magic numbers ("levels/levels.png", drawn from the
// program's own filling order of the shell model), and the table of measured
// cluster-decay half-lives beside the cluster calculator
// ("levels/cluster.bmp"); the atom beside the ion-mass window
// ("radiation/atom.png") and the outer-shell marks of its table of stages
// ("levels/shell0.bmp" to "levels/shell7.bmp").
#include "core/nucleardata/orbital_table.h"
#include "resources/tools/draw_icons.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <cmath>
#include <vector>

namespace {

QFont Font(int pixels, bool bold = false, const char *family = "DejaVu Sans")
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// One row of the cluster table: parent, cluster, the radius parameter of
// code 1, lg T1/2 (s) and whether it is a lower limit.
struct ClusterRow
{
    int parentA;
    const char *parent;
    int clusterA;
    const char *cluster;
    const char *radius;
    const char *log10HalfLife;
    bool lowerLimit;
};

const ClusterRow ClusterRows[] = {
    {222, "Ra", 14, "C", "1.0475", "11.01", false}, {226, "Th", 18, "O", "1.075", "15.3", true},
    {228, "Th", 20, "O", "1.025", "20.87", false},  {231, "Pa", 23, "F", "1.00", "24.61", true},
    {230, "U", 22, "Ne", "1.04", "18.2", true},     {232, "U", 24, "Ne", "0.99", "21.05", false},
    {234, "U", 26, "Ne", "1.01", "25.06", false},   {236, "Pu", 28, "Mg", "0.981", "21.67", false},
    {238, "Pu", 30, "Mg", "0.986", "25.70", false}, {242, "Cm", 34, "Si", "0.981", "23.24", false},
};

// A nucleus with its mass number as a left superscript, centred on x.
void DrawNucleus(QPainter &p, double x, double baseline, int A, const char *symbol)
{
    const QFont small = Font(9), normal = Font(13);
    const QString mass = QString::number(A), name = QString::fromLatin1(symbol);
    const double wm = QFontMetricsF(small).horizontalAdvance(mass),
                 ws = QFontMetricsF(normal).horizontalAdvance(name);
    const double left = x - (wm + ws) / 2;
    p.setFont(small);
    p.drawText(QPointF(left, baseline - 6), mass);
    p.setFont(normal);
    p.drawText(QPointF(left + wm, baseline), name);
}

QImage ClusterTable()
{
    PictureCanvas c(307, 356, QImage::Format_RGB32, Qt::white);
    QPainter &p = c.p;
    p.setPen(QColor(20, 20, 90));
    p.setFont(Font(10, true));
    p.drawText(QRectF(4, 4, 299, 16), Qt::AlignCenter, "Measured cluster-decay half-lives:");
    p.setFont(Font(10));
    p.drawText(QRectF(4, 19, 299, 16), Qt::AlignCenter,
               "R. Bonetti, A. Guglielmetti, Rom. Rep. Phys. 59 (2007) 301");
    const double columns[4] = {42, 110, 178, 254};
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(QPointF(8, 40), QPointF(299, 40));
    p.setFont(Font(12, true));
    const char *heads[4] = {"Parent", "Cluster", "R, fm", "lg T1/2 (s)"};
    for (int k = 0; k < 4; ++k) p.drawText(QRectF(columns[k] - 40, 44, 80, 18), Qt::AlignCenter, heads[k]);
    p.drawLine(QPointF(8, 66), QPointF(299, 66));
    double baseline = 89;
    for (const ClusterRow &row : ClusterRows) {
        p.setPen(Qt::black);
        DrawNucleus(p, columns[0], baseline, row.parentA, row.parent);
        DrawNucleus(p, columns[1], baseline, row.clusterA, row.cluster);
        p.setFont(Font(13));
        p.setPen(QColor(0, 90, 0));
        p.drawText(QRectF(columns[2] - 40, baseline - 15, 80, 20), Qt::AlignCenter, row.radius);
        p.setPen(QColor(150, 0, 0));
        const QString value = QString(row.lowerLimit ? "> " : "") + row.log10HalfLife;
        p.drawText(QRectF(columns[3] - 45, baseline - 15, 90, 20), Qt::AlignCenter, value);
        baseline += 25;
    }
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(QPointF(8, baseline - 14), QPointF(299, baseline - 14));
    p.setFont(Font(10));
    p.setPen(QColor(60, 60, 60));
    p.drawText(QRectF(4, baseline - 12, 299, 16), Qt::AlignCenter,
               "R: radius parameter of code 1 (\"proton\")");
    return c.Done().convertToFormat(QImage::Format_Indexed8);
}

// The oscillator shells N = 0..7 on the left, each joined to its sub-levels
// nlj on the right, which stand in the filling order of the shell model with
// a wide gap after each magic number.
QImage OscillatorLevels()
{
    OrbitalTable table;
    const int magic[] = {2, 8, 20, 28, 50, 82, 126, 184};
    struct Level
    {
        const ShellSubLevel *level;
        double y;
    };
    std::vector<Level> levels;
    const double top = 76, step = 17, gap = 26;
    // From the top of the picture down: the last level first.
    int count = 0;
    for (const ShellSubLevel *s : table.order)
        if (s && s->cumulativeOccupation <= 184) ++count;
    double y = top;
    for (int i = count - 1; i >= 0; --i) {
        const ShellSubLevel *s = table.order[i];
        levels.push_back({s, y});
        y += step;
        for (int m : magic)
            if (i > 0 && table.order[i - 1]->cumulativeOccupation == m) y += gap;
    }
    const int height = int(y) + 40;
    PictureCanvas c(620, height, QImage::Format_RGB32, Qt::white);
    QPainter &p = c.p;
    p.setPen(QColor(20, 20, 90));
    p.setFont(Font(16, true));
    p.drawText(QRectF(0, 8, 620, 22), Qt::AlignCenter,
               "Shells of the harmonic oscillator with spin-orbit splitting");
    p.setFont(Font(12));
    p.drawText(QRectF(20, 40, 160, 18), Qt::AlignCenter, "oscillator N (2 n + l = N)");
    p.drawText(QRectF(380, 40, 120, 18), Qt::AlignCenter, "n l j  (2j+1)");
    p.drawText(QRectF(510, 40, 100, 18), Qt::AlignCenter, "total, magic");

    // The oscillator shells at the mean height of their sub-levels.
    const QColor shellColours[8] = {QColor(30, 60, 170),  QColor(0, 120, 120), QColor(40, 130, 40),
                                    QColor(170, 110, 0),  QColor(190, 50, 40), QColor(120, 50, 150),
                                    QColor(30, 110, 190), QColor(110, 80, 60)};
    for (int N = 0; N <= 7; ++N) {
        double sum = 0;
        int n = 0;
        for (const Level &l : levels)
            if (l.level->orbital->oscillatorNumber == N) {
                sum += l.y;
                ++n;
            }
        if (!n) continue;
        const double yN = sum / n;
        const QColor colour = shellColours[N];
        p.setPen(QPen(colour, 2.5));
        p.drawLine(QPointF(40, yN), QPointF(150, yN));
        p.setFont(Font(12, true));
        p.drawText(QRectF(40, yN - 18, 110, 16), Qt::AlignCenter,
                   QString("N = %1  (%2)").arg(N).arg((N + 1) * (N + 2)));
        p.setPen(QPen(colour, 0.8, Qt::DashLine));
        for (const Level &l : levels)
            if (l.level->orbital->oscillatorNumber == N) p.drawLine(QPointF(150, yN), QPointF(330, l.y));
    }
    // The sub-levels with their names, capacities and running totals.
    for (const Level &l : levels) {
        const QColor colour = shellColours[l.level->orbital->oscillatorNumber];
        p.setPen(QPen(colour, 2));
        p.drawLine(QPointF(330, l.y), QPointF(400, l.y));
        p.setPen(Qt::black);
        p.setFont(Font(12));
        // The name without the place that LevelOfNucleon may have appended.
        QString name = QString::fromLatin1(l.level->name).section("  ", 0, 0).trimmed();
        p.drawText(QRectF(405, l.y - 8, 80, 16), Qt::AlignLeft | Qt::AlignVCenter, name);
        p.drawText(QRectF(470, l.y - 8, 40, 16), Qt::AlignLeft | Qt::AlignVCenter,
                   QString("(%1)").arg(l.level->capacity));
        p.drawText(QRectF(520, l.y - 8, 40, 16), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(l.level->cumulativeOccupation));
    }
    // The magic numbers, boxed, beside the last sub-level of each closed shell.
    for (const Level &l : levels)
        for (int m : magic)
            if (l.level->cumulativeOccupation == m) {
                const QRectF box(568, l.y - 9, 44, 18);
                p.setPen(QPen(QColor(200, 30, 30), 1.5));
                p.setBrush(QColor(255, 235, 235));
                p.drawRoundedRect(box, 4, 4);
                p.setBrush(Qt::NoBrush);
                p.setFont(Font(13, true));
                p.drawText(box, Qt::AlignCenter, QString::number(m));
            }
    return c.Done();
}

// A nucleus of red protons and grey neutrons inside three electron orbits
// (K, L, M) with their electrons, on white.
QImage AtomPicture()
{
    const int size = 150;
    PictureCanvas c(size, size, QImage::Format_ARGB32, Qt::white);
    const QPointF centre(size / 2.0, size / 2.0);
    const int electrons[3] = {2, 8, 8};
    const double radii[3] = {26, 46, 68};
    for (int shell = 0; shell < 3; ++shell) {
        c.p.setPen(QPen(QColor(70, 110, 190), 1.2));
        c.p.setBrush(Qt::NoBrush);
        c.p.drawEllipse(centre, radii[shell], radii[shell]);
        c.p.setPen(QPen(QColor(20, 40, 120), 1));
        c.p.setBrush(QColor(60, 140, 255));
        for (int e = 0; e < electrons[shell]; ++e) {
            const double angle = 2 * 3.14159265358979 * (e + 0.25 * shell) / electrons[shell];
            c.p.drawEllipse(centre + QPointF(radii[shell] * std::cos(angle), -radii[shell] * std::sin(angle)), 3.5,
                            3.5);
        }
    }
    // The nucleus: nucleons packed on two small rings and a centre.
    const QPointF nucleons[] = {{0, 0},   {6, 0},  {-6, 0}, {3, 5.2}, {-3, 5.2}, {3, -5.2},
                                {-3, -5.2}, {9, 5}, {-9, -5}, {0, 10}, {0, -10}, {9, -5}, {-9, 5}};
    int i = 0;
    for (const QPointF &n : nucleons) {
        c.p.setPen(QPen(QColor(60, 60, 60), 0.8));
        c.p.setBrush(i++ % 2 ? QColor(170, 170, 170) : QColor(220, 40, 40));
        c.p.drawEllipse(centre + n, 4, 4);
    }
    return c.Done();
}

// The mark of a stage whose outermost electron is in shell n (0 for none):
// n rings around a nucleus dot, the digit in the corner; 20 x 20.
QImage ShellMark(int n)
{
    PictureCanvas c(20, 20, QImage::Format_RGB32, Qt::white);
    const QPointF centre(8.5, 10.5);
    c.p.setBrush(Qt::NoBrush);
    for (int ring = 1; ring <= n; ++ring) {
        c.p.setPen(QPen(QColor::fromHsv((200 + 20 * ring) % 360, 200, 200), 0.9));
        c.p.drawEllipse(centre, 1.0 + 1.1 * ring, 1.0 + 1.1 * ring);
    }
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(QColor(200, 30, 30));
    c.p.drawEllipse(centre, 1.4, 1.4);
    c.p.setPen(Qt::black);
    c.p.setFont(Font(9, true));
    c.p.drawText(QRectF(11, 0, 9, 10), Qt::AlignCenter, QString::number(n));
    return c.Done();
}

} // namespace

QVector<DrawnPicture> LevelPictures()
{
    QVector<DrawnPicture> pictures = {{"levels/levels.png", OscillatorLevels(), "png"},
                                      {"levels/cluster.bmp", ClusterTable(), "bmp"},
                                      {"radiation/atom.png", AtomPicture(), "png"}};
    for (int n = 0; n <= 7; ++n) pictures.push_back({QString("levels/shell%1.bmp").arg(n), ShellMark(n), "bmp"});
    return pictures;
}
