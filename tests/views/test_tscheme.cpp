// The set-up scheme painted offscreen into an image at its default size
// (6 x 3 cells: 417 x 208 pixels), with the default colours of the option
// file: what each block looks like, where it lies, how the chain is fitted
// to the view, and what the pointer and the buttons do.
#include "scheme_fixture.h"

#include "optics/block_rotate_shift_fit.h"
#include "views/tscheme.h"
#include "tests/support/png_file.h"

#include <gtest/gtest.h>

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QtMath>

#include <cmath>

namespace {

// The default colours (option file group "Scheme") in red-green-blue.
const QRgb TargetColour = qRgb(128, 255, 255);
const QRgb StripperColour = qRgb(128, 128, 255);
const QRgb DipoleColour = qRgb(11, 120, 7);
const QRgb QuadrupoleColour = qRgb(113, 151, 147);
const QRgb SlitsColour = qRgb(255, 255, 255);
const QRgb CupColour = qRgb(255, 0, 0);
const QRgb DisabledColour = qRgb(68, 68, 68);
const QRgb SelectedColour = qRgb(0, 255, 255);

QImage Render(TScheme &view)
{
    QImage image(view.size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    static_cast<QWidget &>(view).render(&image);
    return image;
}

int CountIn(const QImage &image, const QRect &area, QRgb colour)
{
    int n = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if ((image.pixel(x, y) & 0xffffff) == (colour & 0xffffff)) ++n;
    return n;
}

QRect Box(const BLOCK *b)
{
    const BLOCK::SchemeBox &r = b->SchemeRect;
    return QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom));
}

QPointF Centre(const BLOCK *b)
{
    const BLOCK::SchemeBox &r = b->SchemeRect;
    return QPointF((r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0);
}

// Direction (degrees, clockwise on screen) from block a to block b.
double Heading(const BLOCK *a, const BLOCK *b)
{
    const QPointF d = Centre(b) - Centre(a);
    return qRadiansToDegrees(std::atan2(d.y(), d.x()));
}

double AngleDifference(double a, double b)
{
    return std::remainder(a - b, 360.0);
}

void Send(TScheme &view, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::NoButton)
{
    QMouseEvent event(type, at, view.viewport()->mapToGlobal(at), button,
                      type == QEvent::MouseMove ? Qt::NoButton : button, Qt::NoModifier);
    QCoreApplication::sendEvent(view.viewport(), &event);
}

struct SchemeView : SchemeFixture
{
    std::unique_ptr<TScheme> view;
    void SetUp() override
    {
        SchemeFixture::SetUp();
        view = std::make_unique<TScheme>();
        view->resize(view->SchemeWidth(), view->SchemeHeight());
    }
    void TearDown() override
    {
        view.reset();
        SchemeFixture::TearDown();
    }
};

} // namespace

TEST_F(SchemeView, PaintsEveryBlockInTheColourOfItsKind)
{
    ASSERT_EQ(view->SchemeWidth(), 417);
    ASSERT_EQ(view->SchemeHeight(), 208);
    const ReferenceChain c = BuildReferenceChain();
    const QImage image = Render(*view);
    WritePng(image, PictureFolder() + "/scheme.png");

    EXPECT_GT(CountIn(image, Box(TargetBlock), TargetColour), 10);
    EXPECT_GT(CountIn(image, Box(c.dipole), DipoleColour), 10);
    EXPECT_GT(CountIn(image, Box(c.slits), SlitsColour), 4);
    EXPECT_GT(CountIn(image, Box(c.cup), CupColour), 4);
    EXPECT_GT(CountIn(image, Box(c.last), DisabledColour), 2);
    // The quadrupoles: one on each side of the dipole and two on the beam
    // line, between the target and the slits.
    const QRect line = Box(TargetBlock).united(Box(c.slits));
    EXPECT_GT(CountIn(image, line, QuadrupoleColour), 16);
    // The stripper has no thickness: it is not drawn at all.
    EXPECT_EQ(CountIn(image, image.rect(), StripperColour), 0);
    // Nothing after the cup keeps its own colour.
    EXPECT_EQ(CountIn(image, Box(c.last), qRgb(117, 142, 111)), 0);
}

TEST_F(SchemeView, FitsTheChainIntoTheViewAndCentresIt)
{
    BuildReferenceChain();
    const QImage background = [&] {
        BLOCK *saved = FirstBlock;
        FirstBlock = nullptr; // an empty chain shows only the background
        const QImage image = Render(*view);
        FirstBlock = saved;
        return image;
    }();
    const QImage image = Render(*view);
    // The scale is reached in halving steps from 32: a multiple of 1/16.
    EXPECT_EQ(std::fmod(SchemeScale, 0.0625), 0.0);
    EXPECT_GT(SchemeScale, 1);

    const int margin = SchemeSettings->Margin;
    // The last fitting step may overshoot by one scale step (1/16 of a
    // pixel per metre over about 25 m), and pens and quadrupoles reach a
    // little beyond the measured outline.
    const int slack = 4;
    QRect drawn;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background.pixel(x, y)) drawn |= QRect(x, y, 1, 1);
    ASSERT_FALSE(drawn.isEmpty());
    EXPECT_GE(drawn.left(), margin - slack);
    EXPECT_GE(drawn.top(), margin - slack);
    EXPECT_LE(drawn.right(), image.width() - 1 - margin + slack);
    EXPECT_LE(drawn.bottom(), image.height() - 1 - margin + slack);
    // Either the width or the height is used up to the margins.
    EXPECT_TRUE(drawn.left() <= margin + slack || drawn.top() <= margin + slack);
}

TEST_F(SchemeView, ADipoleTurnsTheBeamClockwiseByItsAngle)
{
    const ReferenceChain c = BuildReferenceChain();
    Render(*view);
    EXPECT_NEAR(AngleDifference(Heading(c.beamLine, c.slits), SchemeSettings->SchemeAngle + 30), 0, 3);
    // The same with another start angle.
    SchemeSettings->SchemeAngle = 90;
    Render(*view);
    EXPECT_NEAR(AngleDifference(Heading(c.beamLine, c.slits), 120), 0, 3);
}

TEST_F(SchemeView, BendsByAngle)
{
    SetThickness(TargetBlock, 1000);
    BLOCK_D *dipole = AddDipole(30, 2, 0, 0);
    BLOCK_Drift *a = AddDrift(0);
    AddDrift(3);
    BLOCK_Drift *b = AddDrift(0);

    struct Case
    {
        double angle;
        double heading; // of the beam after the dipole
    };
    for (const Case &k :
         {Case{0.5, 0}, Case{-0.5, 0}, Case{-30, -30}, Case{60, 60}, Case{180, 180}, Case{-135, -135}}) {
        SCOPED_TRACE(k.angle);
        dipole->Angle = k.angle;
        Render(*view);
        EXPECT_NEAR(AngleDifference(Heading(a, b), k.heading), 0, 3);
    }
    // A half turn clockwise puts the returning beam below the incoming one.
    dipole->Angle = 180;
    Render(*view);
    EXPECT_GT(Centre(a).y(), Centre(TargetBlock).y() + 3);
    EXPECT_LT(Centre(b).x(), Centre(a).x());
    // Counter-clockwise: above.
    dipole->Angle = -180;
    Render(*view);
    EXPECT_LT(Centre(a).y(), Centre(TargetBlock).y() - 3);
    // A bend below one degree is drawn as a small one-degree bend: the
    // beam stays on its line.
    for (const double small : {0.5, -0.5}) {
        dipole->Angle = small;
        Render(*view);
        const QPointF run = Centre(b) - Centre(TargetBlock);
        EXPECT_LT(std::fabs(run.y()), 0.02 * run.x()) << small; // about one degree
    }
}

TEST_F(SchemeView, ATooLongChainEndsAtTheSmallestScaleAndOverflows)
{
    SetThickness(TargetBlock, 1000);
    AddDrift(100000);
    AddDrift(0);
    Render(*view);
    EXPECT_DOUBLE_EQ(SchemeScale, 0.0625);
    EXPECT_GT(LastBlock->SchemeRect.right, view->SchemeWidth());
}

TEST_F(SchemeView, HoverRepaintsTheBlockWithoutRefitting)
{
    const ReferenceChain c = BuildReferenceChain();
    Render(*view);
    const int fits = view->FitCount();
    const double scale = SchemeScale;
    const QRect dipoleBox = Box(c.dipole);

    // A dipole is sensitive over its whole box.
    Send(*view, QEvent::MouseMove, dipoleBox.topLeft());
    EXPECT_TRUE(c.dipole->SchemeHover);
    QImage image = Render(*view);
    EXPECT_EQ(view->FitCount(), fits);
    EXPECT_EQ(SchemeScale, scale);
    EXPECT_GT(CountIn(image, dipoleBox, SelectedColour), 10);
    EXPECT_EQ(CountIn(image, dipoleBox, DipoleColour), 0);

    // Moving on to the last drift moves the highlight.
    const QPoint drift = Box(c.last).center();
    Send(*view, QEvent::MouseMove, drift);
    EXPECT_FALSE(c.dipole->SchemeHover);
    EXPECT_TRUE(c.last->SchemeHover);

    // A full repaint fits again and clears every highlight: a click then
    // does nothing.
    image = Render(*view);
    Render(*view);
    EXPECT_EQ(view->FitCount(), fits + 1);
    EXPECT_FALSE(c.last->SchemeHover);
    QSignalSpy acceptance(view.get(), &TScheme::sendBlockAcceptanceSignal);
    QSignalSpy edit(view.get(), &TScheme::sendBlockEditSignal);
    Send(*view, QEvent::MouseButtonPress, drift, Qt::LeftButton);
    EXPECT_EQ(acceptance.count() + edit.count(), 0);
    EXPECT_EQ(SelectedBlock, nullptr);
}

TEST_F(SchemeView, AShortElementIsSensitiveOnlyAroundItsCentre)
{
    SetThickness(TargetBlock, 1000);
    AddDrift(3);
    BLOCK_Drift *slits = AddDrift(0);
    AddDrift(3);
    Render(*view);
    const QRect box = Box(slits);
    ASSERT_GT(box.height(), 6); // the slits are drawn 2.6 scale units high
    const QPoint centre((box.left() + box.right()) / 2, (box.top() + box.bottom()) / 2);
    Send(*view, QEvent::MouseMove, QPoint(centre.x(), box.top()));
    EXPECT_FALSE(slits->SchemeHover);
    Send(*view, QEvent::MouseMove, centre + QPoint(2, 2));
    EXPECT_TRUE(slits->SchemeHover);
    Send(*view, QEvent::MouseMove, centre + QPoint(0, 3));
    EXPECT_FALSE(slits->SchemeHover);
}

TEST_F(SchemeView, ClicksAskForTheDialogsOfTheBlock)
{
    const ReferenceChain c = BuildReferenceChain();
    QSignalSpy acceptance(view.get(), &TScheme::sendBlockAcceptanceSignal);
    QSignalSpy edit(view.get(), &TScheme::sendBlockEditSignal);
    QSignalSpy general(view.get(), &TScheme::sendBlockGeneralSignal);
    struct Case
    {
        BLOCK *block;
        Qt::MouseButton button;
        int acceptance, edit, general;
    };
    const Case cases[] = {{c.last, Qt::LeftButton, 1, 0, 0},      {c.dipole, Qt::LeftButton, 1, 0, 0},
                          {TargetBlock, Qt::LeftButton, 0, 1, 0}, {TargetBlock, Qt::MiddleButton, 0, 0, 1},
                          {c.dipole, Qt::MiddleButton, 0, 0, 1},  {c.dipole, Qt::RightButton, 0, 1, 0}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.block->name);
        SCOPED_TRACE(int(k.button));
        Render(*view);
        acceptance.clear();
        edit.clear();
        general.clear();
        SelectedBlock = nullptr;
        const QRect box = Box(k.block);
        const QPoint centre((box.left() + box.right()) / 2, (box.top() + box.bottom()) / 2);
        Send(*view, QEvent::MouseMove, centre);
        ASSERT_TRUE(k.block->SchemeHover);
        Send(*view, QEvent::MouseButtonPress, centre, k.button);
        EXPECT_EQ(SelectedBlock, k.block);
        EXPECT_EQ(acceptance.count(), k.acceptance);
        EXPECT_EQ(edit.count(), k.edit);
        EXPECT_EQ(general.count(), k.general);
    }
}

TEST_F(SchemeView, ResizingReplacesTheBackgroundPicture)
{
    for (int i = 0; i < 3; ++i) view->schemeResize();
    ASSERT_NE(view->Background(), nullptr);
    EXPECT_EQ(view->scene()->items().size(), 1);
    EXPECT_FALSE(view->Background()->pixmap().isNull());
    SchemeSettings->Width = 4;
    SchemeSettings->Height = 2;
    view->schemeResize();
    EXPECT_EQ(view->SchemeWidth(), 278);
    EXPECT_EQ(view->SchemeHeight(), 139);
    EXPECT_EQ(view->Background()->pixmap().size(), QSize(278, 139));
    EXPECT_EQ(view->sceneRect(), QRectF(0, 0, 278, 139));
}

TEST_F(SchemeView, APartialRepaintKeepsTheFitOfTheWholeView)
{
    BuildReferenceChain();
    Render(*view);
    const double scale = SchemeScale;
    const double origin[2] = {SchemeOrigin[0], SchemeOrigin[1]};
    // A repaint of the top left corner only (as when a window uncovers it).
    QImage corner(view->size(), QImage::Format_RGB32);
    static_cast<QWidget &>(*view).render(&corner, QPoint(), QRegion(0, 0, 60, 40));
    EXPECT_EQ(SchemeScale, scale);
    EXPECT_EQ(SchemeOrigin[0], origin[0]);
    EXPECT_EQ(SchemeOrigin[1], origin[1]);
}

TEST_F(SchemeView, ABendWithAShortSectionDrawsNoStraightBackwards)
{
    // A section barely longer than the magnet, with a quadrupole only
    // after it: the side without quadrupoles takes a third of a metre, and
    // the rest after the magnet would be negative.
    SetThickness(TargetBlock, 1000);
    BLOCK_D *dipole = AddDipole(90, 2, 0, 1);
    dipole->length = dipole->CalcArcLength() + 0.01;
    BLOCK_Drift *slits = AddDrift(0);
    Render(*view);
    // The beam leaves downwards; the next block starts at the exit face, not
    // inside the magnet.
    EXPECT_GE(Box(slits).top(), Box(dipole).bottom() - 1);
}

TEST_F(SchemeView, FollowsThePointerWithoutAButtonHeld)
{
    const ReferenceChain c = BuildReferenceChain();
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    Render(*view);
    const QRect box = Box(c.dipole);
    QTest::mouseMove(view->viewport(),
                     QPoint((box.left() + box.right()) / 2, (box.top() + box.bottom()) / 2));
    EXPECT_TRUE(c.dipole->SchemeHover);
}

TEST_F(SchemeView, ABlockThatIsNoLongerDrawnCannotBePointedAt)
{
    SetThickness(TargetBlock, 1000);
    SetThickness(StripperBlock, 10);
    AddDrift(3);
    AddDrift(0);
    Render(*view);
    const QRect box = Box(StripperBlock);
    ASSERT_FALSE(box.isEmpty());
    const QPoint centre((box.left() + box.right()) / 2, (box.top() + box.bottom()) / 2);
    SetThickness(StripperBlock, 0);
    Render(*view);
    Send(*view, QEvent::MouseMove, centre);
    EXPECT_FALSE(StripperBlock->SchemeHover);
    // Never drawn: the corner of the view does not open it either.
    Send(*view, QEvent::MouseMove, QPoint(0, 0));
    EXPECT_FALSE(StripperBlock->SchemeHover);
}

TEST_F(SchemeView, QuadrupolesTooDenseToDrawLeaveAPlainLine)
{
    SetThickness(TargetBlock, 1000);
    AddDipole(30, 2, 200, 200); // a quarter of their spacing is far below a pixel
    AddDrift(0);
    const QImage image = Render(*view);
    EXPECT_EQ(CountIn(image, image.rect(), QuadrupoleColour), 0);
    EXPECT_GT(CountIn(image, image.rect(), DipoleColour), 10);
}

TEST_F(SchemeView, EverythingAfterAnEnabledFaradayCupIsGrey)
{
    SetThickness(TargetBlock, 1000);
    BLOCK *cup = MakeBlock(BLOCK::FaradayCup, nullptr, nullptr);
    AddDipole(30, 2, 1, 1);
    AddDrift(0);
    QImage image = Render(*view);
    EXPECT_GT(CountIn(image, image.rect(), CupColour), 4);
    EXPECT_EQ(CountIn(image, image.rect(), QuadrupoleColour), 0);
    EXPECT_EQ(CountIn(image, image.rect(), DipoleColour), 0);
    EXPECT_EQ(CountIn(image, image.rect(), SlitsColour), 0);
    EXPECT_GT(CountIn(image, image.rect(), DisabledColour), 20);
    // A disabled cup stops nothing.
    cup->enabled = false;
    image = Render(*view);
    EXPECT_GT(CountIn(image, image.rect(), QuadrupoleColour), 0);
    EXPECT_GT(CountIn(image, image.rect(), DipoleColour), 0);
}

TEST_F(SchemeView, AFittingBlockIsDrawnOnlyWhileActiveAndShown)
{
    const QRgb FitColour = qRgb(255, 128, 0);
    SetThickness(TargetBlock, 1000);
    AddDrift(2);
    auto *fit = static_cast<BLOCK_Fit *>(MakeBlock(BLOCK::Fit, nullptr, nullptr));
    AddDrift(2);
    struct Case
    {
        int active, shown;
        bool drawn;
    };
    for (const Case &k : {Case{1, 1, true}, Case{0, 1, false}, Case{1, 0, false}}) {
        SCOPED_TRACE(k.active * 10 + k.shown);
        fit->Active = k.active;
        OptionsRecord->ShowFit = k.shown;
        const QImage image = Render(*view);
        EXPECT_EQ(CountIn(image, image.rect(), FitColour) > 0, k.drawn);
        EXPECT_EQ(fit->SchemeRect.right >= fit->SchemeRect.left, k.drawn);
    }
}

TEST_F(SchemeView, BeforeTheFirstFitTheChainStartsAtTheMargin)
{
    SchemeSettings->Margin = 45;
    SchemeOrigin[0] = SchemeOrigin[1] = 0;
    TScheme fresh;
    EXPECT_EQ(SchemeOrigin[0], 45);
    EXPECT_EQ(SchemeOrigin[1], 45);
}
