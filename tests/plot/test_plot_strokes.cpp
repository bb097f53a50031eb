// The device-pixel strokes of the plot painters against QPainter's own
// stroking of the same lines under the same unequal x and y scale: the ink
// lies at the same places and is as dark in total.
#include "plot/plot_strokes.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

// Item units of the plots: about 1/20 pixel, 1.6 times wider than high.
const QTransform ItemToDevice = QTransform::fromTranslate(3, 2).scale(0.08, 0.05);

QImage Paint(const std::function<void(QPainter &)> &draw)
{
    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(ItemToDevice);
    draw(painter);
    return image;
}

double Ink(QRgb c)
{
    return (765 - qRed(c) - qGreen(c) - qBlue(c)) / 765.0;
}

struct Comparison
{
    double inkRatio = 0;  // total ink of the fast picture over that of Qt's
    int strayPixels = 0;  // inked pixels (> 0.15) with no ink within 1 pixel in the other picture
    int worst = 0;        // largest difference of a pixel's grey level
};

bool InkNear(const QImage &image, int x, int y)
{
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (image.rect().contains(x + dx, y + dy) && Ink(image.pixel(x + dx, y + dy)) > 0.03) return true;
    return false;
}

Comparison Compare(const QImage &fast, const QImage &qt)
{
    Comparison c;
    double inkFast = 0, inkQt = 0;
    for (int y = 0; y < qt.height(); ++y)
        for (int x = 0; x < qt.width(); ++x) {
            const double a = Ink(fast.pixel(x, y)), b = Ink(qt.pixel(x, y));
            inkFast += a;
            inkQt += b;
            if ((a > 0.15 && !InkNear(qt, x, y)) || (b > 0.15 && !InkNear(fast, x, y))) ++c.strayPixels;
            c.worst = std::max(c.worst, std::abs(qGray(fast.pixel(x, y)) - qGray(qt.pixel(x, y))));
        }
    c.inkRatio = inkQt > 0 ? inkFast / inkQt : 0;
    return c;
}

// A Gaussian sampled in 1024 steps across the picture, as a curve painter joins it.
std::vector<QLineF> GaussianSegments()
{
    std::vector<QLineF> lines;
    QPointF previous;
    for (int i = 0; i <= 1024; ++i) {
        const double x = 200 + 4500.0 * i / 1024, u = (x - 2400) / 500;
        const QPointF p(x, 5500 - 5000 * std::exp(-0.5 * u * u));
        if (i > 0) lines.emplace_back(previous, p);
        previous = p;
    }
    return lines;
}

struct PenCase
{
    const char *name;
    double width;
    Qt::PenStyle style;
};

class CurveStrokes : public ::testing::TestWithParam<PenCase>
{
};

TEST_P(CurveStrokes, MatchQtStroking)
{
    const PenCase &c = GetParam();
    const QPen pen(QColor(0, 0, 113), c.width, c.style, Qt::SquareCap, Qt::BevelJoin);
    const std::vector<QLineF> lines = GaussianSegments();
    const QImage qt = Paint([&](QPainter &p) {
        p.setPen(pen);
        p.drawLines(lines.data(), static_cast<int>(lines.size()));
    });
    const QImage fast = Paint([&](QPainter &p) {
        p.setPen(pen);
        SegmentLayer layer(&p, QRectF(0, 0, 5000, 6000));
        layer.Stroke(lines.data(), static_cast<int>(lines.size()));
    });
    const Comparison result = Compare(fast, qt);
    EXPECT_NEAR(result.inkRatio, 1.0, 0.02) << c.name;
    EXPECT_EQ(result.strayPixels, 0) << c.name;
    EXPECT_LE(result.worst, 20) << c.name;
}

// Widths of the normal pen (12), the multicolour pen (14.4) and the highlight
// pen (24) of a sub-plot of 500 x 500 pixels, and a thick pen of a large window.
INSTANTIATE_TEST_SUITE_P(Pens, CurveStrokes,
                         ::testing::Values(PenCase{"normal", 12, Qt::SolidLine},
                                           PenCase{"highlight", 24, Qt::SolidLine},
                                           PenCase{"thick", 60, Qt::SolidLine},
                                           PenCase{"dash", 14.4, Qt::DashLine},
                                           PenCase{"dot", 14.4, Qt::DotLine},
                                           PenCase{"dash-dot-dot", 14.4, Qt::DashDotDotLine}),
                         [](const auto &info) {
                             std::string s = info.param.name;
                             for (char &ch : s)
                                 if (ch == '-') ch = '_';
                             return s;
                         });

// Lines whose coordinates are not finite, or so large that their length is not,
// draw nothing and leave the other lines as they are. The Gaussian's 1024 lines
// fill whole groups of 16, so the bad ones make a group of their own.
TEST(CurveStrokes, LinesWithoutFiniteLengthAreLeftOut)
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    const QPen pen(QColor(0, 0, 113), 12, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    for (Qt::PenStyle style : {Qt::SolidLine, Qt::DashLine}) {
        QPen styled = pen;
        styled.setStyle(style);
        const std::vector<QLineF> good = GaussianSegments();
        std::vector<QLineF> all = good;
        all.insert(all.end(), {QLineF(100, 100, nan, 200), QLineF(inf, 300, 400, 300), QLineF(100, -inf, 100, 500),
                               QLineF(1e200, 100, -1e200, 200), QLineF(100, 100, 200, 1e300)});
        auto draw = [&](const std::vector<QLineF> &lines) {
            return Paint([&](QPainter &p) {
                p.setPen(styled);
                SegmentLayer layer(&p, QRectF(0, 0, 5000, 6000));
                layer.Stroke(lines.data(), static_cast<int>(lines.size()));
            });
        };
        EXPECT_EQ(draw(all), draw(good)) << style;
    }
}

TEST(GridStrokes, MatchQtDottedLines)
{
    for (double width : {4.0, 7.0, 30.0}) {
        const QPen pen(QColor(160, 160, 164), width, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin);
        // Horizontal left to right, vertical bottom to top, at whole and fractional pixels.
        const std::vector<QLineF> lines = {QLineF(100, 1000, 4700, 1000), QLineF(300, 3333, 4000, 3333),
                                           QLineF(500, 5800, 500, 300), QLineF(2417, 5000, 2417, 700)};
        const QImage qt = Paint([&](QPainter &p) {
            p.setPen(pen);
            for (const QLineF &l : lines) p.drawLine(l);
        });
        const QImage fast = Paint([&](QPainter &p) {
            p.setPen(pen);
            for (const QLineF &l : lines) StrokeGridLine(&p, l.p1(), l.p2());
        });
        const Comparison result = Compare(fast, qt);
        EXPECT_NEAR(result.inkRatio, 1.0, 0.03) << width;
        EXPECT_EQ(result.strayPixels, 0) << width;
        EXPECT_LE(result.worst, 8) << width;
    }
}

} // namespace
