#include "core/distributions/run_control.h"
#include "core/gui_services.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <vector>

namespace {
// Records what the engine asks of the window: the opened addresses and the
// time slices of event processing (events still run, as in the program).
struct RecordingServices : GuiServices
{
    std::vector<QUrl> opened;
    std::vector<int> slices;
    void OpenUrl(const QUrl &url) override { opened.push_back(url); }
    void ProcessEvents(int maxMs) override
    {
        slices.push_back(maxMs);
        GuiServices::ProcessEvents(maxMs);
    }
};

struct ServicesFixture : ::testing::Test
{
    RecordingServices rec;
    void SetUp() override { InstallGuiServices(&rec); }
    void TearDown() override
    {
        InstallGuiServices(nullptr);
        StopFlag = 0;
    }
};

// A long calculation as the program writes them: clears the flag, then works
// in steps, lets events run and stops at the first request. Returns the steps.
long LongCalculation(long maxSteps)
{
    StopFlag = 0;
    long step = 0;
    for (; step < maxSteps; ++step) {
        if (step % 1000 == 0) Gui().ProcessEvents(10);
        if (StopRequested()) break;
    }
    return step;
}
} // namespace

TEST_F(ServicesFixture, StopFlagEndsLongLoopAndNextRunClearsIt)
{
    // A "Stop" button pressed while the loop runs: a timer slot sets the flag.
    QTimer::singleShot(30, [] { StopFlag = 1; });
    QElapsedTimer clock;
    clock.start();
    const long huge = 4000000000L;
    const long done = LongCalculation(huge);
    EXPECT_LT(done, huge);
    EXPECT_EQ(StopRequested(), 1);
    EXPECT_LT(clock.elapsed(), 1500);

    // The next run starts although the previous one was cancelled.
    EXPECT_EQ(LongCalculation(5000), 5000);
    EXPECT_EQ(StopRequested(), 0);
}

TEST_F(ServicesFixture, DelayKeepsProcessingEventsInSlicesOf100ms)
{
    // The wait ends at a time of day; one that would end after midnight ends at once, so the
    // measured wait starts after midnight when it is less than a second away.
    while (QTime::currentTime().msecsSinceStartOfDay() > 86400000 - 1000) QThread::msleep(10);
    bool fired = false;
    QTimer::singleShot(50, [&] { fired = true; });
    QElapsedTimer clock;
    clock.start();
    WaitProcessingEvents(250);
    const qint64 waited = clock.elapsed();
    // The times of day count whole milliseconds: the start is read up to 1 ms
    // late, so the wait may be short of 250 ms by less than 1 ms.
    EXPECT_GE(waited, 249);
    EXPECT_LT(waited, 1000);
    EXPECT_TRUE(fired); // the timer event ran during the wait
    ASSERT_FALSE(rec.slices.empty());
    for (int ms : rec.slices) EXPECT_LE(ms, 100);

    rec.slices.clear();
    clock.restart();
    WaitProcessingEvents(0);
    EXPECT_TRUE(rec.slices.empty());
    EXPECT_LT(clock.elapsed(), 50);
}

TEST_F(ServicesFixture, DocumentsAndHelpPagesGoToSystemHandler)
{
    OpenWebSitePage("");
    OpenWebSitePage("doc/manual.pdf#page=12");
    OpenUrl("C:/wavo/doc/lecture notes.pdf");
    OpenUrl("https://www-nds.iaea.org/amdc/");
    ASSERT_EQ(rec.opened.size(), 4u);
    EXPECT_EQ(rec.opened[0].toString(), QString(WebSiteBaseAddress));
    EXPECT_EQ(rec.opened[1].toString(), QString(WebSiteBaseAddress) + "doc/manual.pdf#page=12");
    EXPECT_EQ(rec.opened[1].fragment(), "page=12");
    EXPECT_TRUE(rec.opened[2].isValid());
    EXPECT_EQ(rec.opened[3].host(), "www-nds.iaea.org");
    EXPECT_EQ(PlaySoundFile("start.wav"), 0);
    EXPECT_EQ(PlaySoundFile(""), 0);
}

TEST(DateTimeStamp, CountAndDifferences)
{
    // 2026-03-01 10:20:30.456: hundredths 45; count by hand
    // ((((2026*12+3)*365/12+1)*24+10)*60+20)*60+30+0.45.
    DateTimeStampRecord a, b, d;
    const double ca = DateTimeStampAt(a, QDateTime(QDate(2026, 3, 1), QTime(10, 20, 30, 456)));
    const double expected = ((((2026.0 * 12 + 3) * 365.0 / 12 + 1) * 24 + 10) * 60 + 20) * 60 + 30 + 0.45;
    EXPECT_DOUBLE_EQ(ca, expected);
    EXPECT_EQ(a.hundredths, 45);
    EXPECT_EQ(a.second, 30);

    // Elapsed time 1 h 2 min 3.5 s, the later stamp first or second.
    DateTimeStampAt(b, QDateTime(QDate(2026, 3, 1), QTime(11, 22, 33, 956)));
    for (int order = 0; order < 2; ++order) {
        if (order == 0)
            StampDifference(b, a, d);
        else
            StampDifference(a, b, d);
        EXPECT_NEAR(d.count, 3723.5, 1e-6);
        EXPECT_EQ(d.hour, 1);
        EXPECT_EQ(d.minute, 2);
        EXPECT_EQ(d.second, 3);
        EXPECT_EQ(d.hundredths, 50);
    }

    // Half a second within the same second of the day is 0.5 s, not tens of
    // seconds: the sub-second part counts hundredths.
    DateTimeStampAt(a, QDateTime(QDate(2026, 3, 1), QTime(10, 0, 0, 0)));
    DateTimeStampAt(b, QDateTime(QDate(2026, 3, 1), QTime(10, 0, 0, 500)));
    StampDifference(a, b, d);
    EXPECT_NEAR(d.count, 0.5, 1e-6);

    // 59.996 s is 1 min 0.00 s, not 59 s and 100 hundredths.
    a = DateTimeStampRecord();
    b = DateTimeStampRecord();
    b.count = 59.996;
    StampDifference(a, b, d);
    EXPECT_EQ(d.minute, 1);
    EXPECT_EQ(d.second, 0);
    EXPECT_EQ(d.hundredths, 0);

    // Across midnight and whole days.
    DateTimeStampAt(a, QDateTime(QDate(2026, 3, 1), QTime(23, 59, 59, 0)));
    DateTimeStampAt(b, QDateTime(QDate(2026, 3, 3), QTime(0, 0, 1, 0)));
    StampDifference(a, b, d);
    EXPECT_NEAR(d.count, 86400 + 2, 1e-6);
    EXPECT_EQ(d.day, 1);
    EXPECT_EQ(d.second, 2);

    DateTimeStampRecord now;
    EXPECT_GT(DateTimeStamp(now), 0);
    EXPECT_GE(now.year, 2020);
}
