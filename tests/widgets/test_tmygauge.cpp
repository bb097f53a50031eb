// The progress gauge: the Cancel question and its coupling to StopFlag, keys
// and close requests, and the bar and label shown at every step.
#include "app/gui_test_support.h"
#include "core/distributions/run_control.h"
#include "widgets/platform.h"
#include "widgets/tmygauge.h"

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
    EXPECT_TRUE(gauge.testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_FALSE(gauge.findChild<QLabel *>("label_4")->pixmap(Qt::ReturnByValue).isNull());
    gauge.SetLabel(nullptr);
    EXPECT_EQ(label->text(), "");
    gauge.SetLabelText("²³⁸U → ²³⁶Th");
    EXPECT_EQ(label->text(), "²³⁸U → ²³⁶Th");
    gauge.SetValue(17);
    EXPECT_EQ(gauge.findChild<QProgressBar *>("progressBar")->value(), 17);
}

// Every checked step shows its value and label at once: the user sees the
// progress of the item that runs, not of an earlier one.
TEST_F(GaugeTest, EachCheckedStepPaintsItsValueAndLabel)
{
    TMyGauge gauge(nullptr, "Search", "Row 0", 0, 100);
    auto *bar = gauge.findChild<QProgressBar *>("progressBar");
    auto *label = gauge.findChild<QLabel *>("label");
    gauge.Start();
    QTest::qWait(20);
    PaintCounter barPaints(bar), labelPaints(label);
    for (int i = 1; i <= 5; ++i) {
        const int bar0 = barPaints.paints, label0 = labelPaints.paints;
        gauge.SetLabelText(QString("Row %1").arg(i));
        EXPECT_FALSE(gauge.StepAndCheck(20 * i));
        EXPECT_EQ(bar->value(), 20 * i);
        EXPECT_EQ(label->text(), QString("Row %1").arg(i));
        EXPECT_GT(barPaints.paints, bar0) << i;
        EXPECT_GT(labelPaints.paints, label0) << i;
    }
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
