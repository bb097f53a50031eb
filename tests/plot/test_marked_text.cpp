// Painting of marked text ("$" superscript, "~" subscript) on an image.
#include "plot/marked_text.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <cstdlib>

namespace {

struct Canvas
{
    QImage image{400, 120, QImage::Format_RGB32};
    Canvas() { image.fill(Qt::white); }
    // Topmost row holding a dark pixel, -1 when nothing was painted.
    int TopInk() const
    {
        for (int r = 0; r < image.height(); ++r)
            for (int c = 0; c < image.width(); ++c)
                if (qGray(image.pixel(c, r)) < 128) return r;
        return -1;
    }
};

int Paint(Canvas &canvas, int x, int y, const QString &text, int alignment, int clipMode,
          const QRect *clip = nullptr, int *box = nullptr)
{
    QPainter painter(&canvas.image);
    QFont font("DejaVu Sans");
    font.setPointSize(20);
    painter.setFont(font);
    painter.setPen(Qt::black);
    return DrawMarkedText(&painter, x, y, text, alignment, clipMode, clip, box);
}

} // namespace

TEST(MarkedText, AlignmentsReturnTheEndCentreOrStart)
{
    Canvas c;
    const int x = 200;
    const int W = Paint(c, x, 20, "238U$92+$", 0, -1) - x; // measured width
    ASSERT_GT(W, 0);
    EXPECT_EQ(c.TopInk(), -1); // clip mode -1 only measures
    EXPECT_EQ(Paint(c, x, 20, "238U$92+$", 1, -1), x + W / 2);
    EXPECT_EQ(Paint(c, x, 20, "238U$92+$", 2, -1), x);
}

TEST(MarkedText, TextTopLiesAtYAndSuperscriptRisesAboveIt)
{
    Canvas normal, sup, sub;
    Paint(normal, 10, 50, "A", 0, 0);
    Paint(sup, 10, 50, "$A$", 0, 0);
    Paint(sub, 10, 50, "~A~", 0, 0);
    ASSERT_GE(normal.TopInk(), 0);
    EXPECT_NEAR(normal.TopInk(), 50, 2); // y is the top of the text
    // Superscript baseline 0.35 P above the text's own top line, subscript 0.15 P below it.
    EXPECT_LT(sup.TopInk(), normal.TopInk() - 3);
    EXPECT_GT(sub.TopInk(), normal.TopInk() + 1);
}

TEST(MarkedText, WholeTextClipDrawsAllOrNothing)
{
    Canvas c;
    const int end = Paint(c, 10, 20, "12C~6~", 0, -1);
    const QRect small(0, 0, 30, 30); // narrower than the text
    int box[4] = {0, 0, 0, 0};
    EXPECT_EQ(Paint(c, 10, 20, "12C~6~", 0, 2, &small, box), end);
    EXPECT_EQ(c.TopInk(), -1);
    EXPECT_EQ(box[0], 10);
    EXPECT_EQ(box[2], end - 1);

    const QRect large(0, 0, 400, 120);
    EXPECT_EQ(Paint(c, 10, 20, "12C~6~", 0, 2, &large, box), end);
    EXPECT_GE(c.TopInk(), 0);
    // Mode 1 or more without a rectangle draws everything, like mode 0.
    Canvas d;
    Paint(d, 10, 20, "12C", 0, 1, nullptr);
    EXPECT_GE(d.TopInk(), 0);
}

// The bounds a text is measured with hold every dark pixel it paints, and
// reach its ink on all four sides (to within a pixel or two): superscripts
// above the text's top line, subscripts below its baseline, blanks inside.
TEST(MarkedText, BoundsHoldTheInkOfEveryScript)
{
    for (const QString &text : {QString("Sn"), QString("$132$Sn"), QString("Yield$2$~x~"), QString("a  ~q~ b")}) {
        SCOPED_TRACE(text.toStdString());
        Canvas c;
        QRect bounds;
        {
            QPainter painter(&c.image);
            QFont font("DejaVu Sans");
            font.setPointSize(20);
            painter.setFont(font);
            painter.setPen(Qt::black);
            bounds = MarkedTextBounds(&painter, text);
            DrawMarkedText(&painter, 50, 40, text, 0, 0, nullptr, nullptr);
        }
        ASSERT_FALSE(bounds.isEmpty());
        bounds.translate(50, 40);
        QRect ink;
        for (int r = 0; r < c.image.height(); ++r)
            for (int col = 0; col < c.image.width(); ++col)
                if (qGray(c.image.pixel(col, r)) < 200) ink |= QRect(col, r, 1, 1);
        EXPECT_TRUE(bounds.adjusted(-1, -1, 1, 1).contains(ink))
            << "ink " << ink.left() << ".." << ink.right() << " x " << ink.top() << ".." << ink.bottom() << ", bounds "
            << bounds.left() << ".." << bounds.right() << " x " << bounds.top() << ".." << bounds.bottom();
        EXPECT_LE(std::abs(ink.top() - bounds.top()), 2);
        EXPECT_LE(std::abs(ink.bottom() - bounds.bottom()), 2);
        EXPECT_LE(std::abs(ink.left() - bounds.left()), 2);
        EXPECT_LE(std::abs(ink.right() - bounds.right()), 2);
    }
    EXPECT_TRUE(MarkedTextBounds(nullptr, "x").isNull());
}
