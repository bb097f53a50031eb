// The navigation view: the miniature chart with the current fragment's
// marker, and the hot areas that scroll the big chart and pick the beam or
// the settings fragment. Positions come from the view's rectangles laid out
// by hand; the colours are the stored defaults turned into RGB by hand.
#include "chart_fixture.h"

#include "views/tnavigation.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>

namespace {

class NavigationTest : public ChartFixture
{
protected:
    void SetUp() override
    {
        ChartFixture::SetUp();
        navigation = std::make_unique<TNavigation>();
        navigation->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(navigation.get()));
    }
    void TearDown() override
    {
        navigation.reset();
        ChartFixture::TearDown();
    }
    QImage Picture() { return navigation->grab().toImage(); }
    // Sent directly: QTest takes the point (0, 0) for the widget's centre.
    void Click(QPoint p)
    {
        QWidget *port = navigation->viewport();
        QMouseEvent press(QEvent::MouseButtonPress, p, port->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(port, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, p, port->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(port, &release);
    }

    std::unique_ptr<TNavigation> navigation;
};

} // namespace

TEST_F(NavigationTest, PicturesAreThere)
{
    const QPixmap picture(":/scheme_big/navigation.jpg");
    EXPECT_EQ(picture.size(), QSize(232, 139));
    EXPECT_FALSE(QPixmap(":/cursor/wavo.cur").isNull());
    EXPECT_EQ(navigation->size(), QSize(232, 139));
}

TEST_F(NavigationTest, MiniatureChartAndMarker)
{
    CurrentFragment->Set(92, 146, -1);
    QImage image = Picture();
    WriteScreenshot(image, "navigation");
    EXPECT_EQ(QColor(image.pixel(33, 119)), QColor(192, 192, 192)); // 12C: x0 + 6, y0 - 6
    EXPECT_EQ(QColor(image.pixel(35, 119)), QColor(80, 0, 224));    // 14C, beta-
    EXPECT_EQ(QColor(image.pixel(33, 117)), QColor(255, 0, 0));     // 14O, beta+
    // The marker of 238U: x1 = 27 + 142 = 169, y1 = 125 - 96 = 29, 8 x 8.
    EXPECT_EQ(QColor(image.pixel(169, 29)), QColor(Qt::black));
    EXPECT_EQ(QColor(image.pixel(176, 36)), QColor(Qt::black));
    EXPECT_EQ(QColor(image.pixel(172, 32)), QColor(Qt::white));
    EXPECT_NE(QColor(image.pixel(177, 32)), QColor(Qt::black));
    EXPECT_NE(QColor(image.pixel(172, 37)), QColor(Qt::black));

    // Beyond N 169 or Z 111 the marker stays at the edge.
    struct Case
    {
        int Z, N, x1, y1;
    };
    for (const Case &c : {Case{100, 175, 192, 21}, Case{115, 100, 123, 10}, Case{112, 170, 192, 10}}) {
        CurrentFragment->Set(c.Z, c.N, -1);
        image = Picture();
        EXPECT_EQ(QColor(image.pixel(c.x1, c.y1)), QColor(Qt::black)) << c.Z << " " << c.N;
        EXPECT_EQ(QColor(image.pixel(c.x1 + 7, c.y1 + 7)), QColor(Qt::black)) << c.Z << " " << c.N;
        EXPECT_EQ(QColor(image.pixel(c.x1 + 3, c.y1 + 3)), QColor(Qt::white)) << c.Z << " " << c.N;
    }
}

TEST_F(NavigationTest, ClicksGiveScrollCodes)
{
    QSignalSpy scroll(navigation.get(), &TNavigation::sendScrollBmp);
    QSignalSpy activate(navigation.get(), &TNavigation::sendActivateIsoTable);

    Click(QPoint(27 + 70, 125 - 50));
    ASSERT_EQ(scroll.count(), 1);
    EXPECT_EQ(scroll.takeFirst().at(0).toInt(), 1);
    EXPECT_EQ(CurrentFragment->Z, 50);
    EXPECT_EQ(CurrentFragment->N, 70);

    struct Case
    {
        QPoint p;
        int code;
    };
    const Case cases[] = {{{10, 70}, 2},  {{220, 70}, 3}, {{116, 5}, 4},   {{116, 134}, 5}, {{0, 0}, 6},
                          {{10, 130}, 7}, {{220, 8}, 8},  {{220, 130}, 9}, {{1, 1}, 0},     {{50, 5}, 0},
                          {{220, 35}, 0}, {{10, 100}, 0}};
    CurrentFragment->Set(50, 70, -1);
    for (const Case &c : cases) {
        Click(c.p);
        ASSERT_EQ(scroll.count(), 1) << c.p.x() << "," << c.p.y();
        EXPECT_EQ(scroll.takeFirst().at(0).toInt(), c.code) << c.p.x() << "," << c.p.y();
        EXPECT_EQ(CurrentFragment->Z, 50); // only the miniature chart sets the nucleus
    }
    // A nucleus that does not exist is still set.
    Click(QPoint(27 + 5, 125 - 40));
    EXPECT_EQ(scroll.takeFirst().at(0).toInt(), 1);
    EXPECT_EQ(CurrentFragment->Z, 40);
    EXPECT_EQ(CurrentFragment->N, 5);
    EXPECT_EQ(activate.count(), 0);
}

TEST_F(NavigationTest, ButtonsTakeTheBeamAndTheSettingsFragment)
{
    QSignalSpy scroll(navigation.get(), &TNavigation::sendScrollBmp);
    QSignalSpy activate(navigation.get(), &TNavigation::sendActivateIsoTable);
    SettingFragment->EnsureStages();
    if (SettingFragment->stageCount > 0) SettingFragment->stageCharges[0] = 15;
    Click(QPoint(50, 19)); // inside the miniature chart's corner too: the button wins
    EXPECT_EQ(activate.count(), 1);
    EXPECT_EQ(CurrentFragment->Z, 20);
    EXPECT_EQ(CurrentFragment->N, 28);
    EXPECT_EQ(CurrentFragment->q, 20); // fully stripped
    Click(QPoint(50, 34));
    EXPECT_EQ(activate.count(), 2);
    EXPECT_EQ(CurrentFragment->Z, 16);
    EXPECT_EQ(CurrentFragment->N, 26);
    EXPECT_EQ(CurrentFragment->stageCount, SettingFragment->stageCount);
    EXPECT_EQ(scroll.count(), 0);
}

TEST_F(NavigationTest, PointerShowsTheFingerOverHotAreas)
{
    const QImage finger = QPixmap(":/cursor/finger.cur").toImage();
    const QImage chart = QPixmap(":/cursor/wavo.cur").toImage();
    ASSERT_NE(finger, chart);
    struct Case
    {
        QPoint p;
        bool onHotArea;
    };
    // Strictly inside rectangles 2 to 11 the finger; the miniature chart, the
    // borders of the areas and the gaps show the chart's pointer.
    for (const Case &c : {Case{{10, 70}, true}, Case{{50, 19}, true}, Case{{100, 70}, false},
                          Case{{1, 70}, false}, Case{{50, 5}, false}}) {
        QWidget *port = navigation->viewport();
        QMouseEvent move(QEvent::MouseMove, c.p, port->mapToGlobal(c.p), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(port, &move);
        EXPECT_EQ(port->cursor().pixmap().toImage(), c.onHotArea ? finger : chart) << c.p.x() << "," << c.p.y();
        EXPECT_EQ(port->cursor().hotSpot(), QPoint(0, 0));
    }
}
