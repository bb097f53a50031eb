// The polygon contour record: the inside test against hand-worked points and
// against an independent crossing-number test along horizontal rays, and its
// ".contour" files read and written byte by byte.
#include "plot/plot_contour.h"

#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

PlotContour Polygon(const std::vector<std::pair<double, double>> &corners)
{
    PlotContour c;
    for (const auto &[x, y] : corners) c.AddPoint(x, y, 1);
    c.closed = true;
    return c;
}

// The classic even-odd test with a ray toward +x (W. R. Franklin's PNPOLY):
// a different ray and a different rule for corners than the contour's own.
bool EvenOdd(const PlotContour &c, double x, double y)
{
    bool in = false;
    for (int i = 0, j = c.count - 1; i < c.count; j = i++) {
        const ContourPoint &a = c.points[i], &b = c.points[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

double DistanceToEdges(const PlotContour &c, double x, double y)
{
    double best = 1e300;
    for (int i = 0; i < c.count; ++i) {
        const ContourPoint &a = c.points[i], &b = c.points[(i + 1) % c.count];
        const double ex = b.x - a.x, ey = b.y - a.y;
        double t = ((x - a.x) * ex + (y - a.y) * ey) / (ex * ex + ey * ey);
        t = std::max(0.0, std::min(1.0, t));
        best = std::min(best, std::hypot(a.x + t * ex - x, a.y + t * ey - y));
    }
    return best;
}

std::string ReadAll(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll().toStdString();
}

void WriteAll(const QString &path, const std::string &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.data(), qint64(text.size()));
}

} // namespace

TEST(PlotContourContains, SquareAndTriangleByHand)
{
    const PlotContour square = Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    EXPECT_TRUE(square.Contains(5, 5));
    EXPECT_FALSE(square.Contains(15, 5));
    EXPECT_FALSE(square.Contains(5, -1));
    EXPECT_TRUE(square.Contains(10, 5));  // on the right edge
    EXPECT_TRUE(square.Contains(0, 0));   // a corner
    EXPECT_FALSE(square.Contains(0, 11)); // on the line of the left edge, beyond it

    // The vertical line x = 5 passes the apex (5, 10): counted once.
    const PlotContour triangle = Polygon({{0, 0}, {10, 0}, {5, 10}});
    EXPECT_TRUE(triangle.Contains(5, 5));
    EXPECT_FALSE(triangle.Contains(5, 11));
    EXPECT_FALSE(triangle.Contains(5, -0.5));
    // The same triangle starting at its apex, the corner the line passes.
    const PlotContour rotated = Polygon({{5, 10}, {0, 0}, {10, 0}});
    EXPECT_TRUE(rotated.Contains(5, 5));
    EXPECT_FALSE(rotated.Contains(5, 11));

    EXPECT_FALSE(PlotContour().Contains(0, 0));
}

// Random points off the boundary, half of them on the vertical lines through
// the corners, against the independent test.
TEST(PlotContourContains, AgreesWithEvenOddRule)
{
    const std::vector<std::pair<const char *, PlotContour>> polygons = {
        {"convex hexagon", Polygon({{0, 0}, {6, -3}, {12, 0}, {12, 6}, {6, 9}, {0, 6}})},
        // A "C": its first corner is the tip of the notch, which the vertical
        // line through it only touches.
        {"concave C", Polygon({{5, 5}, {10, 10}, {0, 10}, {0, 0}, {10, 0}})},
        // Integer corners sharing vertical lines, with vertical edges, an
        // x-extreme corner first, dents that touch and lines that pass.
        {"corners on shared lines",
         Polygon({{8, 6}, {6, 4}, {4, 8}, {4, 5}, {2, 8}, {0, 6}, {2, 4}, {4, 0}, {6, 3}, {8, 0}})},
    };
    std::mt19937 rng(45);
    for (const auto &[label, polygon] : polygons) {
        std::vector<double> cornerX;
        for (const ContourPoint &p : polygon.points) cornerX.push_back(p.x);
        std::uniform_real_distribution<double> ux(-2, 14), uy(-5, 12);
        std::uniform_int_distribution<size_t> pick(0, cornerX.size() - 1);
        int checked = 0, inside = 0;
        for (int k = 0; k < 10000; ++k) {
            const double x = k % 2 ? cornerX[pick(rng)] : ux(rng);
            const double y = uy(rng);
            if (DistanceToEdges(polygon, x, y) < 1e-9) continue;
            ++checked;
            const bool expected = EvenOdd(polygon, x, y);
            inside += expected;
            ASSERT_EQ(polygon.Contains(x, y), expected) << label << " at (" << x << ", " << y << ")";
        }
        EXPECT_GT(checked, 8000) << label; // points on vertical edges are left out
        EXPECT_GT(inside, 1000) << label;
    }
}

TEST(PlotContourPoints, LimitAndChangesClearStatistics)
{
    PlotContour c;
    EXPECT_EQ(c.count, 0);
    EXPECT_FALSE(c.closed);
    EXPECT_FALSE(c.hasFile);
    EXPECT_TRUE(c.name.isNull());
    for (int i = 0; i < 100; ++i) c.AddPoint(i, -i, 0);
    EXPECT_EQ(c.count, 99); // the 100th point is refused
    EXPECT_EQ(c.points.back().x, 98);
    c.sum = 5;
    c.SetPoint(99, 1, 1, 1); // beyond the points: nothing
    EXPECT_EQ(c.sum, 5);
    c.SetPoint(3, 7, 8, 1);
    EXPECT_EQ(c.sum, 0);
    EXPECT_EQ(c.points[3].x, 7);
    EXPECT_EQ(c.points[3].flag, 1);
    c.sum = 2;
    c.name = "ring";
    c.closed = true;
    const PlotContour copy(c);
    EXPECT_EQ(copy.count, 99);
    EXPECT_EQ(copy.points[3].y, 8);
    EXPECT_TRUE(copy.closed);
    EXPECT_TRUE(copy.hasFile);
    EXPECT_EQ(copy.name, "ring");
    EXPECT_EQ(copy.sum, 0);
}

TEST(PlotContourFile, SaveAndLoadKeepFiveDigits)
{
    QTemporaryDir dir;
    const QByteArray path = QDir(dir.path()).filePath("ring.v2.contour").toLocal8Bit();
    const PlotContour c = Polygon({{1.234567, -98765.4321},
                                   {3.14159265, 2.718281828},
                                   {1.23456789e-7, 6.02214076e23},
                                   {-0.000123456, 100000}});
    PlotContour saved(c);
    ASSERT_EQ(saved.Save(path.constData(), nullptr), 1);
    EXPECT_EQ(saved.name, "ring.v2");
    EXPECT_TRUE(saved.hasFile);

    PlotContour loaded;
    loaded.Load(path.constData(), nullptr);
    ASSERT_EQ(loaded.count, 4);
    EXPECT_TRUE(loaded.closed);
    EXPECT_TRUE(loaded.hasFile);
    EXPECT_EQ(loaded.name, "ring.v2");
    for (int i = 0; i < 4; ++i) {
        // Five significant digits, as printf rounds them.
        char text[64];
        std::snprintf(text, sizeof text, "%.5g %.5g", c.points[i].x, c.points[i].y);
        double x = 0, y = 0;
        ASSERT_EQ(std::sscanf(text, "%lf %lf", &x, &y), 2);
        EXPECT_EQ(loaded.points[i].x, x) << i;
        EXPECT_EQ(loaded.points[i].y, y) << i;
        EXPECT_EQ(loaded.points[i].flag, 1);
    }
}

TEST(PlotContourFile, CommentLinesAndLayoutOfWrittenFile)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("c.contour");
    PlotContour c = Polygon({{5, 5}, {-1.5, 20}});
    ASSERT_EQ(c.Save(path.toLocal8Bit().constData(), "first line\n!second line"), 1);
    EXPECT_EQ(ReadAll(path), "!first line\n!second line\n"
                             "5          5         \n"
                             "-1.5       20        ");
    // Empty lines stay empty; a carriage return starts a line too.
    ASSERT_EQ(c.Save(path.toLocal8Bit().constData(), "a\n\nb\rc"), 1);
    EXPECT_EQ(ReadAll(path), "!a\n\n!b\r!c\n5          5         \n-1.5       20        ");
}

TEST(PlotContourFile, ReadingRules)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("read.contour");
    const QByteArray local = path.toLocal8Bit();

    std::string many = "! 120 corners\n";
    for (int i = 0; i < 120; ++i) many += std::to_string(i) + " " + std::to_string(2 * i) + "\n";
    WriteAll(path, many);
    PlotContour c;
    c.Load(local.constData(), nullptr);
    EXPECT_EQ(c.count, 99);
    EXPECT_EQ(c.points[98].y, 196);
    EXPECT_TRUE(c.closed);

    WriteAll(path, "3.5 4.5");
    c.Load(local.constData(), nullptr);
    EXPECT_EQ(c.count, 1);
    EXPECT_FALSE(c.closed);

    // A word before a number, a lone number and an empty line are skipped;
    // tabs, commas, parentheses and brackets separate.
    WriteAll(path, "corner 5\n7\n\n(1, 2)\n[3]\t[4]\r\n5,6 extra\n");
    c.Load(local.constData(), nullptr);
    ASSERT_EQ(c.count, 3);
    EXPECT_EQ(c.points[0].x, 1);
    EXPECT_EQ(c.points[0].y, 2);
    EXPECT_EQ(c.points[1].x, 3);
    EXPECT_EQ(c.points[1].y, 4);
    EXPECT_EQ(c.points[2].x, 5);
    EXPECT_EQ(c.points[2].y, 6);

    WriteAll(path, "! only a comment\n");
    c.Load(local.constData(), nullptr);
    EXPECT_EQ(c.count, 0);
    EXPECT_FALSE(c.closed);

    // Lines ended by a carriage return alone are lines too (before, the whole
    // file was one comment line and no corner was read).
    WriteAll(path, "!comment\r1 2\r\r3 4\n\r5 6\r");
    QString comments;
    c.Load(local.constData(), &comments);
    ASSERT_EQ(c.count, 3);
    EXPECT_TRUE(c.closed);
    EXPECT_EQ(c.points[0].x, 1);
    EXPECT_EQ(c.points[1].y, 4);
    EXPECT_EQ(c.points[2].x, 5);
    EXPECT_EQ(comments.toStdString(), "comment  ");
}

// A corner with a value that is no finite number is skipped (before, "inf 1"
// was taken), and the rest of an over-long line is no corner (before, its
// last piece gave the corner (777, 1)); both are named in one warning.
TEST(PlotContourFile, CornersThatAreNoNumbersAndOverLongLines)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("hostile.contour");
    const std::string longLine = "5 6 " + std::string(1200, 'x') + " 777 1\n";
    WriteAll(path, "1 2\ninf 1\n3 nan\n" + longLine + "7 8\n");
    MessageRecorder recorder;
    PlotContour c;
    c.Load(path.toLocal8Bit().constData(), nullptr);
    ASSERT_EQ(c.count, 3);
    EXPECT_EQ(c.points[1].x, 5);
    EXPECT_EQ(c.points[1].y, 6);
    EXPECT_EQ(c.points[2].x, 7);
    for (const ContourPoint &p : c.points) EXPECT_NE(p.x, 777);
    ASSERT_EQ(recorder.messages.size(), 1);
    const QString m = recorder.messages[0];
    EXPECT_TRUE(m.startsWith("2 values of hostile.contour were refused")) << m.toStdString();
    EXPECT_TRUE(m.contains("line 2 \"inf 1\"")) << m.toStdString();
    EXPECT_TRUE(m.contains("line 3 \"3 nan\"")) << m.toStdString();
}

TEST(PlotContourFile, CommentBufferGrowsWithTheFile)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("notes.contour");
    std::string text, expected;
    for (int i = 0; i < 60; ++i) {
        const std::string line = "comment line " + std::to_string(i) + std::string(50, 'x');
        text += "!" + line + (i % 2 ? "\r\n" : "\n");
        expected += line + "\r\n";
    }
    text += "1 2\n3 4";
    WriteAll(path, text);
    expected.replace(expected.size() - 2, 2, "  "); // the last line end becomes blanks
    QString comments = "before:";
    PlotContour c;
    c.Load(path.toLocal8Bit().constData(), &comments);
    EXPECT_EQ(c.count, 2);
    EXPECT_GT(comments.size(), 3000);
    EXPECT_EQ(comments.toStdString(), "before:" + expected);
}

TEST(PlotContourFile, Failures)
{
    PlotContour c = Polygon({{0, 0}, {1, 1}});
    EXPECT_EQ(c.Save(nullptr, "x"), -1);
    EXPECT_EQ(c.Save("/nonexistent-folder/sub/c.contour", "x"), -2);
    EXPECT_FALSE(c.hasFile);
    EXPECT_TRUE(c.name.isNull());

    PlotContour a;
    a.Load(nullptr, nullptr);
    EXPECT_EQ(a.count, -1);
    PlotContour b;
    b.Load("/nonexistent-folder/c.contour", nullptr);
    EXPECT_EQ(b.count, -2);
    EXPECT_FALSE(b.closed);
}

TEST(PlotContourFile, CornerAddedAfterSaveUntiesTheFile)
{
    QTemporaryDir dir;
    const QByteArray path = QDir(dir.path()).filePath("gate.contour").toLocal8Bit();
    PlotContour c = Polygon({{0, 0}, {4, 0}, {4, 3}});
    ASSERT_EQ(c.Save(path.constData(), ""), 1);
    EXPECT_TRUE(c.hasFile);
    // The file holds three corners; a fourth clicked one is not in it.
    c.AddPoint(0, 3, 0);
    EXPECT_FALSE(c.hasFile);
    EXPECT_TRUE(c.name.isNull());
    EXPECT_FALSE(PlotContour(c).hasFile);
    // Moving a corner into data coordinates does not untie a loaded contour.
    PlotContour loaded;
    loaded.Load(path.constData(), nullptr);
    loaded.SetPoint(0, 1, 1, 1);
    EXPECT_TRUE(loaded.hasFile);
}

namespace {
QDateTime FixedClock()
{
    return QDateTime(QDate(2026, 3, 7), QTime(9, 5, 4));
}
} // namespace

TEST(PlotContourFile, DefaultHeaderAndAnEmptyContour)
{
    SetContourClock(FixedClock);
    const QString header = DefaultContourComments("ID plot", "TOF, ns", "dE, MeV", 0);
    SetContourClock(nullptr);
    EXPECT_EQ(header, "07-03-2026 09:05:04   Version 14.21.03\n"
                      "Plot name : ID plot\nX-axis: TOF, ns\nY-axis: dE, MeV\nNumber of points: 0\n");

    // A contour saved before any corner: five comment lines, the empty line,
    // no corner; reading it back finds nothing.
    QTemporaryDir dir;
    const QByteArray path = QDir(dir.path()).filePath("empty.contour").toLocal8Bit();
    PlotContour c;
    ASSERT_EQ(c.Save(path.constData(), header.toLocal8Bit().constData()), 1);
    EXPECT_EQ(ReadAll(QString::fromLocal8Bit(path)), "!07-03-2026 09:05:04   Version 14.21.03\n"
                                                     "!Plot name : ID plot\n!X-axis: TOF, ns\n"
                                                     "!Y-axis: dE, MeV\n!Number of points: 0\n\n");
    PlotContour back;
    back.Load(path.constData(), nullptr);
    EXPECT_EQ(back.count, 0);
}
