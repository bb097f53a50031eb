// The progress gauge: the Cancel question and its coupling to StopFlag, keys
// and close requests, and the pace at which its bar and label paint.
#include "app/gui_test_support.h"
#include "core/distributions/run_control.h"
#include "widgets/platform.h"
#include "widgets/tmygauge.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace gui_test;

namespace {

// Counts the paint events a widget receives.
struct PaintCounter : QObject
{
    explicit PaintCounter(QWidget *w) { w->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
    int paints = 0;
};

class GaugeTest : public ::testing::Test
{
protected:
    void SetUp() override { SubstituteMissingFonts(); }
    void TearDown() override { StopFlag = 0; }

    // Presses Cancel and answers the question with button.
    static void CancelWith(TMyGauge &gauge, QMessageBox::StandardButton button, BoxSeen *seen = nullptr)
    {
        const Answer answer1 = AnswerMessageBox(button, seen);
        QTest::mouseClick(gauge.findChild<QPushButton *>("pB_Cancel"), Qt::LeftButton);
    }
};

TEST_F(GaugeTest, YesStopsAtTheNextCheckAndNoLeavesTheRunGoing)
{
    TMyGauge gauge(nullptr, "Rates", "Calculating", 0, 10);
    gauge.Start();
    BoxSeen seen;
    CancelWith(gauge, QMessageBox::No, &seen);
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, "Cancel?");
    EXPECT_EQ(seen.text, "Do you want to interrupt calcualtions?");
    EXPECT_FALSE(gauge.CheckCancel());
    EXPECT_EQ(StopFlag, 0);

    CancelWith(gauge, QMessageBox::Yes);
    EXPECT_EQ(StopFlag, 0) << "without the raise switch only the next check sets the stop flag";
    EXPECT_TRUE(gauge.CheckCancel());
    EXPECT_EQ(StopFlag, 1);
    EXPECT_TRUE(gauge.StepAndCheck(5));

    // A gauge that was not cancelled clears a stop flag raised elsewhere.
    TMyGauge other(nullptr, "", nullptr, 0, 10);
    other.Start();
    StopFlag = 1;
    EXPECT_FALSE(other.CheckCancel());
    EXPECT_EQ(StopFlag, 0);
}

TEST_F(GaugeTest, RaiseSwitchSetsTheStopFlagAtOnceAndStartClearsTheCancel)
{
    TMyGauge gauge(nullptr, "Rays", "Writing", 0, 10);
    gauge.raiseStopFlag = true;
    gauge.Start();
    CancelWith(gauge, QMessageBox::Yes);
    EXPECT_EQ(StopFlag, 1);
    EXPECT_TRUE(gauge.IsCancelled());
    // No after a confirmed cancel keeps the stop flag raised.
    StopFlag = 0;
    CancelWith(gauge, QMessageBox::No);
    EXPECT_EQ(StopFlag, 1);

    gauge.Start();
    EXPECT_FALSE(gauge.IsCancelled());
    EXPECT_FALSE(gauge.CheckCancel());
    EXPECT_EQ(StopFlag, 0);
}

TEST_F(GaugeTest, EscAsksEnterAndReturnDoNothingCloseRequestAsks)
{
    TMyGauge gauge(nullptr, "Scan", "Step 1", 0, 10);
    gauge.Start();
    ASSERT_TRUE(gauge.isVisible());
    BoxSeen seen;
    const Answer answer2 = AnswerMessageBox(QMessageBox::Yes, &seen);
    QTest::keyClick(&gauge, Qt::Key_Escape);
    EXPECT_TRUE(seen.shown);
    EXPECT_TRUE(gauge.IsCancelled());
    EXPECT_TRUE(gauge.isVisible());

    gauge.Start();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(&gauge, key);
        EXPECT_TRUE(gauge.isVisible());
        EXPECT_FALSE(gauge.IsCancelled());
    }

    // A close request from the window system asks too, and never deletes the
    // gauge, which its owner destroys.
    QPointer<TMyGauge> alive(&gauge);
    seen = BoxSeen();
    const Answer answer3 = AnswerMessageBox(QMessageBox::No, &seen);
    EXPECT_FALSE(gauge.close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(seen.shown);
    ASSERT_FALSE(alive.isNull());
    EXPECT_TRUE(gauge.isVisible());
    EXPECT_FALSE(gauge.IsCancelled());
    gauge.Stop(true);
    EXPECT_FALSE(gauge.isVisible());
}

TEST_F(GaugeTest, FormDefaultsAndLabels)
{
    TMyGauge gauge(nullptr, "", nullptr, 0, 40);
    EXPECT_EQ(gauge.windowTitle(), "Range and Energy Loss Plots");
    auto *label = gauge.findChild<QLabel *>("label");
    EXPECT_EQ(label->text(), "TextLabel");
    EXPECT_EQ(gauge.Maximum(), 40);
    EXPECT_FALSE(gauge.testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_FALSE(gauge.findChild<QLabel *>("label_4")->pixmap(Qt::ReturnByValue).isNull());
    gauge.SetLabel(nullptr);
    EXPECT_EQ(label->text(), "");
    gauge.SetLabelText("²³⁸U → ²³⁶Th");
    EXPECT_EQ(label->text(), "²³⁸U → ²³⁶Th");
    gauge.SetValue(17);
    EXPECT_EQ(gauge.findChild<QProgressBar *>("progressBar")->value(), 17);
}

// A loop of quick items over a short range moves the bar by a percent at
// every item: the bar and the label take each value and text at once but
// paint at most once per interval, at the end of the range at once, and what
// was held paints at the first event-loop turn an interval later.
TEST_F(GaugeTest, BarAndLabelPaintAtMostOncePerIntervalAndCatchUp)
{
    TMyGauge gauge(nullptr, "Search", "Row 0", 0, 100);
    auto *bar = gauge.findChild<QProgressBar *>("progressBar");
    auto *label = gauge.findChild<QLabel *>("label");
    gauge.Start();
    QTest::qWait(2 * TMyGauge::DisplayIntervalMs);
    PaintCounter barPaints(bar), labelPaints(label);
    QElapsedTimer clock;
    clock.start();
    for (int i = 1; i < 100; ++i) {
        gauge.SetLabelText(QString("Row %1").arg(i));
        gauge.SetValue(i);
        EXPECT_EQ(bar->value(), i);
        EXPECT_EQ(label->text(), QString("Row %1").arg(i));
        EXPECT_FALSE(gauge.CheckCancel());
    }
    // Each item painted both before; now one painting per interval begun.
    const int intervals = int(clock.elapsed() / TMyGauge::DisplayIntervalMs) + 1;
    EXPECT_LE(barPaints.paints, intervals + 1);
    EXPECT_LE(labelPaints.paints, intervals + 1);

    // Held right after a painting (the start of the range paints at once),
    // then painted once the interval has passed, without another value.
    gauge.SetValue(0);
    const int held = barPaints.paints, heldLabel = labelPaints.paints;
    gauge.SetValue(50);
    gauge.SetLabelText("Row 50");
    EXPECT_EQ(barPaints.paints, held);
    QTest::qWait(3 * TMyGauge::DisplayIntervalMs);
    EXPECT_GT(barPaints.paints, held);
    EXPECT_GT(labelPaints.paints, heldLabel);

    // The end of the range paints at once, however soon after the last.
    gauge.SetValue(60);
    const int beforeEnd = barPaints.paints;
    gauge.SetValue(100);
    EXPECT_GT(barPaints.paints, beforeEnd);
    gauge.Stop(true);
}

TEST_F(GaugeTest, PictureOfARunningGauge)
{
    TMyGauge gauge(nullptr, "Rate calculation", "132Sn  (38 of 120 nuclei)", 0, 120);
    gauge.Start();
    gauge.SetValue(38);
    QCoreApplication::processEvents();
    const QString path = SaveGrab(&gauge, "gauge");
    EXPECT_FALSE(QImage(path).isNull());
}

} // namespace
