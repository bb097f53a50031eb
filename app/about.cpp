/*
 * Builds the box and lets a timer drive it: a tick advances one angle, both "+" labels are placed
 * from it, and past the full turn the corner pictures swap. SetOrbits takes the geometry from the
 * current widget sizes; a resize runs it and so restarts the lap. The picture pair and the swap
 * mark are static, so they carry over from one box to the next. In splash mode the end of the lap
 * stops the timer and closes the box.
 */
#include "app/about.h"

#include "core/distributions/run_control.h"
#include "core/distributions/web_addresses.h"
#include "ui_about.h"
#include "widgets/platform.h"

#include <QIcon>
#include <QPixmap>
#include <QTimer>
#include <cmath>

bool About::pictureToggle = true;
bool About::lapSwapped = false;

namespace {

// The contact address without its "mailto:".
QString ContactAddress()
{
    // The prefix is cut because the label shows the bare address and cmMail adds "mailto:" again.
    QString address = WebAddress("ContactMail");
    if (address.startsWith("mailto:", Qt::CaseInsensitive)) address.remove(0, 7);
    return address;
}

} // namespace

About::About(QWidget *parent, const QString &version, const QString &revision, int splash)
    : QFrame(parent), splashMode(splash), form(new Ui::About)
{
    InitAppResources();
    form->setupUi(this);
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (splashMode == 1) flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    form->label_version->setText(version);
    form->label_revision->setText(revision);
    form->label_site->setText(WebAddress("SiteBase"));
    form->label_mail->setText(ContactAddress());

    connect(form->label_mail, &QLinkLabel::clicked, this, &About::cmMail);
    connect(form->label_paper, &QLinkLabel::clicked, this, &About::cmPaper);
    connect(form->label_site, &QLinkLabel::clicked, this, &About::cmSite);
    connect(form->label_team, &QLinkLabel::clicked, this, &About::cmTeam);

    drawIcons();
    // Place moves these labels without a null test, so they must be set before the first tick or
    // resize.
    outerOrbit.label = form->Image_plus1;
    innerOrbit.label = form->Image_plus2;

    auto *timer = new QTimer(this);
    timer->setInterval(TickMs);
    connect(timer, &QTimer::timeout, this, &About::evTimer);
    timer->start();
}

About::~About()
{
    delete form;
}

QTimer *About::AnimationTimer() const
{
    // Looks by type alone among the direct children, so it relies on the box owning no second
    // QTimer.
    return findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
}

void About::cmMail()
{
    OpenUrl("mailto:" + ContactAddress() + "?subject=WAVO++ " + form->label_version->text());
}

void About::cmPaper()
{
    OpenWebSitePage("doc/wavopp_nim_2008.pdf");
}

void About::cmSite()
{
    OpenWebSitePage("wavo.html");
}

void About::cmTeam()
{
    OpenWebSitePage("porting/porting_team.html");
}

void About::drawIcons()
{
    if (pictureToggle) {
        form->label_WAVOleft->setPixmap(QPixmap(":/soft_label/icon_large_m.bmp"));
        form->label_WAVOright->setPixmap(QPixmap(":/soft_label/icon_large.bmp"));
    } else {
        form->label_WAVOleft->setPixmap(QPixmap(":/soft_label/icon_large_t.bmp"));
        form->label_WAVOright->setPixmap(QPixmap(":/soft_label/icon_large_tm.bmp"));
    }
    pictureToggle = !pictureToggle;
}

void About::evTimer()
{
    // With 3 degrees a tick, 360 is the last angle placed; 363 swaps the pictures, 366 to 429 only
    // wait, and 432 ends the lap after 144 ticks, about 6.5 s.
    angle += DegreesPerTick;
    if (angle >= SwapAngle) {
        if (!lapSwapped) {
            drawIcons();
            lapSwapped = true;
        }
        if (angle < LapEndAngle) return; // both "+" rest at the start, "++"
        direction = -direction;
        angle = 0;
        lapSwapped = false;
        if (splashMode == 1) {
            // One lap only: the splash neither animates nor swaps again.
            AnimationTimer()->stop();
            close();
            return;
        }
    }
    Place(outerOrbit, angle);
    // Twice the angle is two whole turns per lap, so both pictures come back to the start
    // together.
    Place(innerOrbit, 2 * angle * direction);
}

QPoint About::OrbitPosition(const OrbitPath &orbit, double a)
{
    // The added 180 puts angle 0 at the left end of the ellipse.
    const double t = (180 + a) * DegreeToRadian;
    return QPoint(int(orbit.radiusX * std::cos(t) + orbit.centreX), int(orbit.radiusY * std::sin(t) + orbit.centreY));
}

void About::Place(OrbitPath &orbit, double a)
{
    const QPoint p = OrbitPosition(orbit, a);
    orbit.x = p.x();
    orbit.y = p.y();
    orbit.label->move(p);
}

void About::SetOrbits()
{
    direction = 1;
    angle = 0;
    const QSize area = form->widget_draw->size();
    const QSize plus = form->Image_plus1->size();
    const int cx = (area.width() - plus.width()) / 2;
    const int cy = (area.height() - plus.height()) / 2;
    outerOrbit.centreX = innerOrbit.centreX = cx;
    outerOrbit.centreY = innerOrbit.centreY = cy;
    outerOrbit.radiusX = cx;
    outerOrbit.radiusY = cy;
    // For an area 300 wide and a "+" 20 wide, cx is 140: the outer picture starts at x = 0 and the
    // inner one, with radius 118, at x = 22, two pixels beside it.
    innerOrbit.radiusX = cx - plus.width() - 2;
    innerOrbit.radiusY = cy - plus.height() - 2;
    Place(outerOrbit, 0);
    Place(innerOrbit, 0);
}

void About::mousePressEvent(QMouseEvent *)
{
    drawIcons();
}

void About::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    SetOrbits();
}
