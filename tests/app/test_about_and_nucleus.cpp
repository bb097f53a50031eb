// The About box with its start-up splash, and the rotating nucleus beside the
// chart. The animation is driven tick by tick; the nucleus's projection is
// recomputed here from plain rotation matrices. Links are recorded through
// the program's URL service, nothing leaves the machine.
#include "app/about.h"
#include "app/speed_ball_window.h"
#include "core/distributions/web_addresses.h"
#include "core/gui_services.h"
#include "gui_test_support.h"
#include "main_window_fixture.h"
#include "plot/plot_settings.h"
#include "widgets/small_widgets.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>
#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

// ---------------------------------------------------------------------------
// About box and splash
// ---------------------------------------------------------------------------

class UrlRecorder : public GuiServices
{
public:
    UrlRecorder() { InstallGuiServices(this); }
    ~UrlRecorder() override { InstallGuiServices(nullptr); }
    void OpenUrl(const QUrl &url) override { urls << url; }
    QList<QUrl> urls;
};

QImage Picture(const QLabel *label)
{
    const QPixmap p = label->pixmap(Qt::ReturnByValue);
    return p.isNull() ? QImage() : p.toImage().convertToFormat(QImage::Format_RGB32);
}

QImage Resource(const char *name)
{
    return QImage(name).convertToFormat(QImage::Format_RGB32);
}

const char *const IconM = ":/soft_label/icon_large_m.bmp";
const char *const IconT = ":/soft_label/icon_large_t.bmp";
const char *const IconPlain = ":/soft_label/icon_large.bmp";
const char *const IconTM = ":/soft_label/icon_large_tm.bmp";

std::unique_ptr<About> NewBox(int splash)
{
    return std::make_unique<About>(nullptr, "Version 14.21.03", "Last revision 26-DEC-2020", splash);
}

// The corner pictures and the lap state are shared by every box of a run;
// a box driven to the end of its lap leaves the lap unswapped, and one more
// box (or none) makes the next box show the first pair, as at the start of
// a run.
void StartAsANewRun()
{
    auto box = NewBox(0);
    for (int i = 0; i < 144; ++i) box->evTimer();
    box.reset();
    if (!About::NextPairIsFirst()) NewBox(0);
    ASSERT_TRUE(About::NextPairIsFirst());
}

// Where a label on an ellipse round (cx, cy) with radii (rx, ry) stands at
// angle a degrees: a = 0 at the left end, growing clockwise on the screen.
QPoint OnEllipse(int cx, int cy, int rx, int ry, double a)
{
    const double t = (180 + a) * 0.0174533;
    return QPoint(int(rx * std::cos(t) + cx), int(ry * std::sin(t) + cy));
}

TEST(AboutBox, FormShowsTheProgramAndItsTexts)
{
    InitAppResources();
    auto box = NewBox(0);
    EXPECT_EQ(box->objectName(), "About");
    EXPECT_EQ(box->windowTitle(), "About WAVO++");
    EXPECT_EQ(box->findChild<QLabel *>("label_version")->text(), "Version 14.21.03");
    EXPECT_EQ(box->findChild<QLabel *>("label_revision")->text(), "Last revision 26-DEC-2020");
    EXPECT_TRUE(box->findChild<QLabel *>("label_8")->text().contains("simulate the  production of radioactive\n"));
    for (const char *name : {"label_mail", "label_paper", "label_site", "label_team"})
        EXPECT_NE(box->findChild<QLinkLabel *>(name), nullptr) << name;
    EXPECT_FALSE(Picture(box->findChild<QLabel *>("label_WAVOmain")).isNull());
    EXPECT_FALSE(box->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(NewBox(1)->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(box->AnimationTimer()->interval(), 45);
    EXPECT_TRUE(box->AnimationTimer()->isActive());
}

TEST(AboutBox, CornerPicturesSwapOnTheFirstLapTickAtThreeHundredSixtyThreeDegrees)
{
    InitAppResources();
    StartAsANewRun();
    auto box = NewBox(0);
    box->AnimationTimer()->stop(); // ticks are driven by the test
    QLabel *left = box->findChild<QLabel *>("label_WAVOleft");
    QLabel *right = box->findChild<QLabel *>("label_WAVOright");
    ASSERT_FALSE(Resource(IconM).isNull());
    EXPECT_EQ(Picture(left), Resource(IconM));
    EXPECT_EQ(Picture(right), Resource(IconPlain));
    for (int tick = 1; tick <= 120; ++tick) box->evTimer();
    EXPECT_EQ(Picture(left), Resource(IconM)) << "tick 120, 360 degrees";
    box->evTimer(); // tick 121: 363 degrees
    EXPECT_EQ(Picture(left), Resource(IconT));
    EXPECT_EQ(Picture(right), Resource(IconTM));
    for (int tick = 122; tick <= 143; ++tick) box->evTimer();
    EXPECT_EQ(Picture(left), Resource(IconT)) << "one swap per lap";
    // A press on the background swaps at once, whatever the lap.
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    const QImage before = Picture(left);
    QTest::mousePress(box.get(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_NE(Picture(left), before);
    QTest::mouseRelease(box.get(), Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mousePress(box.get(), Qt::RightButton, {}, QPoint(2, 2));
    EXPECT_EQ(Picture(left), before);
    QTest::mouseRelease(box.get(), Qt::RightButton, {}, QPoint(2, 2));

    // A second box opened now starts with the pair the toggle gives: the first.
    auto second = NewBox(0);
    EXPECT_EQ(Picture(second->findChild<QLabel *>("label_WAVOleft")), Resource(IconM));
}

TEST(AboutBox, SplashClosesAtTheEndOfItsFirstLap)
{
    InitAppResources();
    StartAsANewRun();
    auto splash = NewBox(1);
    splash->show();
    gui_test::SaveGrab(splash.get(), "splash");
    for (int tick = 1; tick <= 143; ++tick) splash->evTimer();
    EXPECT_TRUE(splash->isVisible());
    EXPECT_DOUBLE_EQ(splash->Angle(), 429);
    splash->evTimer(); // tick 144: 432 degrees
    EXPECT_FALSE(splash->isVisible());
    EXPECT_FALSE(splash->AnimationTimer()->isActive()) << "no second lap";
    EXPECT_DOUBLE_EQ(splash->Angle(), 0);
    // The labels stay where the closing tick left them.
    const QPoint outer = splash->findChild<QLabel *>("Image_plus1")->pos();
    QTest::qWait(120);
    EXPECT_EQ(splash->findChild<QLabel *>("Image_plus1")->pos(), outer);
    EXPECT_DOUBLE_EQ(splash->Angle(), 0);
}

TEST(AboutBox, PlusSignsStartSideBySideAndTheInnerOneAlternatesItsDirection)
{
    InitAppResources();
    auto box = NewBox(0);
    box->AnimationTimer()->stop(); // ticks are driven by the test
    box->show();
    QApplication::processEvents();
    const QWidget *area = box->findChild<QWidget *>("widget_draw");
    const QLabel *outer = box->findChild<QLabel *>("Image_plus1");
    const QLabel *inner = box->findChild<QLabel *>("Image_plus2");
    ASSERT_EQ(outer->size(), QSize(22, 22));
    const int cx = (area->width() - 22) / 2, cy = (area->height() - 22) / 2;
    ASSERT_GT(cx, 24) << "the drawing area holds both orbits";
    ASSERT_GT(cy, 24);
    const int rx = cx - 24, ry = cy - 24; // the inner ellipse

    // Angle 0: "++" at the left, the outer one touching the edge, the inner
    // one 2 pixels right of it, at the same height (about mid-height).
    EXPECT_EQ(outer->pos().x(), 0);
    EXPECT_EQ(inner->pos().x(), 24);
    EXPECT_EQ(outer->pos().y(), inner->pos().y());
    EXPECT_NEAR(outer->pos().y(), cy, 1);
    const QPoint start = outer->pos();

    for (int lap = 1; lap <= 3; ++lap) {
        SCOPED_TRACE(lap);
        const int direction = lap % 2 ? 1 : -1;
        for (int tick = 1; tick <= 144; ++tick) {
            box->evTimer();
            if (tick > 120) continue;
            const double a = 3.0 * tick;
            ASSERT_EQ(outer->pos(), OnEllipse(cx, cy, cx, cy, a)) << tick;
            ASSERT_EQ(inner->pos(), OnEllipse(cx, cy, rx, ry, 2 * a * direction)) << tick;
            if (tick == 5) { // 15 and 30 degrees past the left end
                EXPECT_LT(outer->pos().y(), start.y()) << "outer goes up first: clockwise";
                if (direction > 0)
                    EXPECT_LT(inner->pos().y(), start.y()) << "clockwise";
                else
                    EXPECT_GT(inner->pos().y(), start.y() + 1) << "counter-clockwise";
            }
            if (tick == 15) { // the inner one a quarter round: top or bottom
                EXPECT_NEAR(inner->pos().x(), cx, 1);
                EXPECT_NEAR(inner->pos().y(), direction > 0 ? cy - ry : cy + ry, 1);
            }
            if (tick == 30) { // the outer one at the top, the inner one at the right
                EXPECT_NEAR(outer->pos().x(), cx, 1);
                EXPECT_NEAR(outer->pos().y(), 0, 1);
                EXPECT_NEAR(inner->pos().x(), cx + rx, 1);
            }
        }
        // The rest and the lap's end leave both at the start, "++".
        EXPECT_EQ(outer->pos().x(), 0);
        EXPECT_EQ(inner->pos().x(), 24);
    }

    // A resize restarts the lap at angle 0 running clockwise.
    EXPECT_EQ(box->Direction(), -1) << "after three laps the fourth runs counter-clockwise";
    for (int tick = 0; tick < 10; ++tick) box->evTimer();
    box->resize(box->width() + 40, box->height() + 30);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(box->Angle(), 0);
    EXPECT_EQ(box->Direction(), 1);
    EXPECT_EQ(outer->pos().x(), 0);
    const int y0 = inner->pos().y();
    for (int tick = 0; tick < 5; ++tick) box->evTimer();
    EXPECT_LT(inner->pos().y(), y0) << "clockwise again";
}

TEST(AboutBox, LinksHandOverMailWithTheVersionAndTheSitePages)
{
    InitAppResources();
    UrlRecorder recorder;
    auto box = NewBox(0);
    box->AnimationTimer()->stop();
    box->show();
    QApplication::processEvents();
    for (int tick = 0; tick < 25; ++tick) box->evTimer(); // both "+" on their way
    gui_test::SaveGrab(box.get(), "about_box");
    const QString contact = WebAddress("ContactMail").mid(7); // after "mailto:"
    EXPECT_EQ(box->findChild<QLabel *>("label_mail")->text(), contact);
    EXPECT_EQ(box->findChild<QLabel *>("label_site")->text(), WebAddress("SiteBase"));

    const struct
    {
        const char *label;
        QString address;
    } links[] = {
        {"label_mail", "mailto:" + contact + "?subject=WAVO++ Version 14.21.03"},
        {"label_paper", WebAddress("SiteBase") + "doc/wavopp_nim_2008.pdf"},
        {"label_site", WebAddress("SiteBase") + "wavo.html"},
        {"label_team", WebAddress("SiteBase") + "porting/porting_team.html"},
    };
    for (const auto &link : links) {
        SCOPED_TRACE(link.label);
        recorder.urls.clear();
        QTest::mouseClick(box->findChild<QLinkLabel *>(link.label), Qt::LeftButton);
        ASSERT_EQ(recorder.urls.size(), 1);
        EXPECT_EQ(recorder.urls[0], QUrl(link.address, QUrl::TolerantMode));
    }
    recorder.urls.clear();
    box->cmMail();
    ASSERT_EQ(recorder.urls.size(), 1);
    EXPECT_EQ(recorder.urls[0].scheme(), "mailto");
    EXPECT_EQ(recorder.urls[0].path(), contact);
    EXPECT_EQ(QUrlQuery(recorder.urls[0]).queryItemValue("subject", QUrl::FullyDecoded), "WAVO++ Version 14.21.03");
}

// ---------------------------------------------------------------------------
// Rotating nucleus
// ---------------------------------------------------------------------------

using Matrix = std::array<std::array<double, 3>, 3>;

Matrix Multiply(const Matrix &a, const Matrix &b)
{
    Matrix r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r[i][j] += a[i][k] * b[k][j];
    return r;
}

// The rotations of the view's convention (rows turned by +angle), with the
// view's value of pi.
Matrix Rotation(int axis, double degrees)
{
    const double t = degrees * 3.14159265 / 180, c = std::cos(t), s = std::sin(t);
    if (axis == 0) return Matrix{{{1, 0, 0}, {0, c, s}, {0, -s, c}}};
    if (axis == 1) return Matrix{{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
    return Matrix{{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
}

// The step of one tick: about x by 2.8, then y by 4.48, then z by 1.2 degrees.
Matrix StepRotation()
{
    return Multiply(Rotation(2, 1.2), Multiply(Rotation(1, 4.48), Rotation(0, 2.8)));
}

class RotatingNucleus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitAppResources();
        view = std::make_unique<TSpeedBallWindow>();
        view->TickTimer()->stop(); // ticks are driven by the test
        view->show();
        QApplication::processEvents();
    }
    void TearDown() override { McLoopActive = 0; }
    std::unique_ptr<TSpeedBallWindow> view;
};

TEST_F(RotatingNucleus, DrawingAreaAndScale)
{
    EXPECT_EQ(view->size(), QSize(155, 139));
    EXPECT_EQ(view->frameShape(), QFrame::NoFrame);
    // 8/10 of 155 x 139, each rounded: 124 x 111; the largest range of the
    // balls is 2 (z from -1 to 1), so 0.65 x 111 / 2.
    EXPECT_EQ(view->DrawWidth(), 124);
    EXPECT_EQ(view->DrawHeight(), 111);
    EXPECT_DOUBLE_EQ(view->Scale(), 36.075);
    const BallModel &model = view->Model();
    ASSERT_EQ(model.count, 6);
    int red = 0;
    for (int i = 0; i < model.count; ++i) {
        red += model.balls[i]->red;
        EXPECT_EQ(model.balls[i]->maxX, 119);
        EXPECT_EQ(model.balls[i]->maxY, 106);
        for (int k = 0; k < 10; ++k) {
            ASSERT_NE(model.balls[i]->pictures[k], nullptr);
            EXPECT_EQ(model.balls[i]->pictures[k]->size(), QSize(23 - 2 * k, 23 - 2 * k)) << i << " " << k;
        }
    }
    EXPECT_EQ(red, 2);
    EXPECT_EQ(model.balls[2]->red, 1);
    EXPECT_EQ(model.balls[4]->red, 1);
}

TEST_F(RotatingNucleus, FirstTickProjectionPicturesAndOrder)
{
    const double balls[6][3] = {{0.8, 0.8, 1},  {-0.8, -0.8, -1}, {0.2, 0, 0.2},
                                {0, 0.2, 0.2}, {-0.2, 0, -0.2},  {0, -0.2, -0.2}};
    const Matrix step = StepRotation();
    const double scale = 0.65 * 111 / 2;
    int expected[6][3];
    for (int b = 0; b < 6; ++b) {
        double r[3] = {};
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k) r[i] += step[i][k] * balls[b][k];
        expected[b][0] = int(scale * r[0] + 62);
        expected[b][1] = int(-scale * r[1] + 55);
        expected[b][2] = int(16 * scale / 124 * r[2] + 8);
    }
    // The hand calculation gives the published first-tick positions.
    const int published[4][3] = {{92, 23, 12}, {31, 86, 3}, {69, 54, 8}, {54, 55, 7}};
    const int which[4] = {0, 1, 2, 4};
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 3; ++c) ASSERT_EQ(expected[which[k]][c], published[k][c]) << k << " " << c;

    view->timerSlot();
    const BallModel &model = view->Model();
    for (int b = 0; b < 6; ++b)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(model.projection[b][c], expected[b][c]) << b << " " << c;
    EXPECT_EQ(model.balls[0]->index, 9) << "pz 12 takes the smallest picture";
    EXPECT_EQ(model.balls[1]->index, 3);
    EXPECT_EQ(model.balls[2]->index, 8);
    EXPECT_EQ(model.balls[4]->index, 7);
    // Far (large pz) first; balls 3 and 4 share pz 8, 5 and 6 pz 7.
    const int order[6] = {0, 2, 3, 4, 5, 1};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(model.order[k], order[k]) << k;
    for (int b = 0; b < 6; ++b) EXPECT_EQ(model.balls[b]->zValue(), 30 - expected[b][2]);
    // Placed with the picture of construction (23 pixels, half 11).
    EXPECT_EQ(model.balls[0]->x, 92 - 11);
    EXPECT_EQ(model.balls[0]->y, 23 - 11);
    EXPECT_EQ(model.balls[1]->x, 31 - 11);
    EXPECT_EQ(model.balls[0]->prevIndex, 0);
}

TEST_F(RotatingNucleus, PeriodFollowsASineOverThreeHundredFourteenTicks)
{
    const struct
    {
        int n; // the counter before the tick
        int period;
    } cases[] = {{0, 10}, {1, 10}, {157, 79}, {314, 10}};
    int n = 0;
    for (const auto &c : cases) {
        while (n < c.n) {
            view->timerSlot();
            ++n;
        }
        ASSERT_EQ(view->Tick(), c.n);
        view->timerSlot();
        ++n;
        EXPECT_EQ(view->TickTimer()->interval(), c.period) << c.n;
        EXPECT_EQ(view->Tick(), c.n == 314 ? 1 : c.n + 1);
    }
}

TEST_F(RotatingNucleus, PositionsAreHeldInsideTheDrawingArea)
{
    TSpeedBall *ball = view->Model().balls[0];
    ASSERT_EQ(ball->index, 0);
    const struct
    {
        int px, py, pz;
        int x, y, index;
    } cases[] = {
        {200, 50, 5, 119, 50 - 11, 5}, // x held at maxX
        {50, -3, 12, 50 - 6, 1, 9},    // y held at 1 (picture 5: 13 pixels); pz above 9
        {0, 300, -4, 1, 106, 0},       // x at 1, y at maxY; pz below 0
    };
    for (const auto &c : cases) {
        ball->SetPosition(c.px, c.py, c.pz);
        EXPECT_EQ(ball->x, c.x) << c.px;
        EXPECT_EQ(ball->y, c.y) << c.py;
        EXPECT_EQ(ball->index, c.index) << c.pz;
    }
    EXPECT_EQ(ball->prevIndex, 9);
}

TEST_F(RotatingNucleus, HiddenViewOrMonteCarloLoopChangesNothing)
{
    for (int i = 0; i < 50; ++i) view->timerSlot();
    auto state = [this] {
        QString s = QString::number(view->Tick()) + " " + QString::number(view->TickTimer()->interval());
        for (auto &row : view->Orientation().m)
            for (double v : row) s += " " + QString::number(v, 'g', 17);
        for (int b = 0; b < 6; ++b) s += QString(" %1,%2,%3").arg(view->Model().balls[b]->x).arg(view->Model().balls[b]->y).arg(view->Model().balls[b]->index);
        return s;
    };
    const QString before = state();
    view->hide();
    view->timerSlot();
    EXPECT_EQ(state(), before);
    view->show();
    McLoopActive = 1;
    view->timerSlot();
    EXPECT_EQ(state(), before);
    McLoopActive = 0;
    view->timerSlot();
    EXPECT_NE(state(), before) << "turns on where it stopped";
    EXPECT_EQ(view->Tick(), 51);
}

TEST_F(RotatingNucleus, TheStepIsARotationThatStaysOneAfterManyTicks)
{
    const Matrix step = StepRotation();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(view->Step().m[i][j], step[i][j], 1e-15);
    for (int i = 0; i < 100000; ++i) view->timerSlot();
    const auto &m = view->Orientation().m;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m[i][3], 0) << "no translation";
        for (int j = 0; j < 3; ++j) {
            const double dot = m[i][0] * m[j][0] + m[i][1] * m[j][1] + m[i][2] * m[j][2];
            EXPECT_NEAR(dot, i == j ? 1 : 0, 1e-9) << i << " " << j;
        }
    }
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    EXPECT_NEAR(det, 1, 1e-9);
    // The balls stay inside the drawing area all the way.
    for (int b = 0; b < 6; ++b) {
        EXPECT_GE(view->Model().balls[b]->x, 1);
        EXPECT_LE(view->Model().balls[b]->x, 119);
    }
}

TEST_F(RotatingNucleus, BackgroundAloneBeforeTheFirstTickThenBallsOverIt)
{
    const QImage ground = QImage(":/balls/square_b.bmp").convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(view->grab().toImage().convertToFormat(QImage::Format_RGB32), ground)
        << "before the first tick only the background";
    view->timerSlot();
    QApplication::processEvents();
    const QImage image = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), ground.size());
    // Ball 2 (far, picture 3 of 17 pixels, placed at (20, 75) with the offset
    // (15, 13)) centres its picture on (20 + 15, 75 + 13): bluish there.
    const QColor centre = image.pixelColor(35, 88);
    EXPECT_GT(centre.blue(), centre.red() + 40);
    EXPECT_NE(image.pixel(35, 88), ground.pixel(35, 88));
    // Far from every ball the background shows.
    EXPECT_EQ(image.pixel(140, 125), ground.pixel(140, 125));
    gui_test::SaveGrab(view.get(), "rotating_nucleus");
}

TEST_F(RotatingNucleus, PressAsksForTheAboutBoxOnceAndMovesNoBall)
{
    QSignalSpy about(view.get(), &TSpeedBallWindow::sendActionAbout);
    view->timerSlot();
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, QPoint(77, 68));
    QTest::mouseMove(view->viewport(), QPoint(100, 90));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, QPoint(100, 90));
    EXPECT_EQ(about.count(), 1);
    QTest::mousePress(view->viewport(), Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(about.count(), 2);
    QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, QPoint(10, 10));
    for (int b = 0; b < 6; ++b) EXPECT_EQ(view->Model().balls[b]->pos(), QPointF(0, 0));
}

// ---------------------------------------------------------------------------
// In the main window
// ---------------------------------------------------------------------------

TEST_F(MainWindowTest, StartUpShowsTheSplashAndCreatesTheBallView)
{
    QList<QWidget *> before = QApplication::topLevelWidgets();
    auto window = std::make_unique<TestWindow>();
    ASSERT_EQ(window->StartupFailure(), 0);
    QPointer<About> splash;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *a = qobject_cast<About *>(w); a && !before.contains(w)) splash = a;
    ASSERT_TRUE(splash);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(splash->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(splash->findChild<QLabel *>("label_version")->text(), "Version 14.21.03");
    EXPECT_EQ(window->BallView(), nullptr) << "the view comes with the post-show start-up";

    window->resize(1280, 800);
    window->show();
    window->PostShowStartUp();
    auto *ball = qobject_cast<TSpeedBallWindow *>(window->BallView());
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->parentWidget() != nullptr, true);
    EXPECT_EQ(ball->window(), window.get());
    ball->setVisible(true);

    // A press on the nucleus opens the About box, not the splash mode.
    before = QApplication::topLevelWidgets();
    QTest::mousePress(ball->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseRelease(ball->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    QList<About *> opened;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *a = qobject_cast<About *>(w); a && !before.contains(w) && a->isVisible()) opened << a;
    ASSERT_EQ(opened.size(), 1);
    EXPECT_FALSE(opened[0]->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(opened[0]->windowModality(), Qt::NonModal);
    QPointer<About> box = opened[0];

    // The splash finishes its lap on its own: closed, that is hidden, not
    // destroyed; so is the About box closed by hand.
    for (int tick = 0; tick < 144 && splash && splash->isVisible(); ++tick) splash->evTimer();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(splash);
    EXPECT_FALSE(splash->isVisible());
    box->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->isVisible());
    // The program's end frees both.
    ProjectModified = false;
    window->close();
    EXPECT_FALSE(box);
    EXPECT_FALSE(splash);
    window.reset();
}

} // namespace
