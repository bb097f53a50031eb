/*
 * Paints a miniature chart over a fixed picture and turns presses on it into a new current
 * fragment and a signal. The constructor lays out the hot rectangles, HotAreaAt maps a press to
 * one of their numbers, and mousePressEvent updates *CurrentFragment before it emits, so that the
 * slots find it up to date. paintEvent and a press on area 1 use the same origin and scales in
 * opposite directions, which keeps a pixel and its nucleus in agreement.
 */
#include "views/tnavigation.h"

#include "core/nucleardata/chart_maps.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/ini_settings.h"
#include "views/main_window_link.h"
#include "widgets/chart_colours.h"

#include <QCursor>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

TNavigation::TNavigation(QWidget *parent) : QGraphicsView(parent)
{
    setEnabled(true);
    setMinimumSize(PictureWidth, PictureHeight);
    setMaximumSize(PictureWidth, PictureHeight);
    setFrameShape(QFrame::NoFrame);
    setFrameShadow(QFrame::Raised);
    setLineWidth(1);
    setMidLineWidth(-1);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    fingerCursor = QCursor(QPixmap(":/cursor/finger.cur"), 0, 0);
    chartCursor = QCursor(QPixmap(":/cursor/wavo.cur"), 0, 0);

    // The scene has no parent; the view's destructor releases it.
    auto *picture = new QGraphicsScene();
    picture->setSceneRect(0, 0, PictureWidth, PictureHeight);
    QGraphicsPixmapItem *item = picture->addPixmap(QPixmap(":/scheme_big/navigation.jpg"));
    item->setPos(0, 0);
    item->setZValue(0);
    setScene(picture);

    ConnectToMainWindow(this, SIGNAL(sendActivateIsoTable()), SLOT(ActivateIsoTable()));
    ConnectToMainWindow(this, SIGNAL(sendScrollBmp(int)), SLOT(CmScrollBmp(int)));

    // Corner pairs, both corners inclusive.
    auto corners = [](int x1, int y1, int x2, int y2) { return QRect(QPoint(x1, y1), QPoint(x2, y2)); };
    hot[1] = corners(27, 14, 206, 125);
    hot[2] = corners(1, 49, 27, 89);
    hot[3] = corners(206, 49, 232, 89);
    hot[4] = corners(90, 0, 142, 20);
    hot[5] = corners(90, 119, 142, 139);
    hot[6] = corners(0, 0, 0, 0);
    hot[7] = corners(1, 119, 27, 139);
    hot[8] = corners(206, 0, 232, 20);
    hot[9] = corners(206, 119, 232, 139);
    hot[10] = corners(18, 14, 89, 24);
    hot[11] = corners(22, 29, 86, 39);
}

TNavigation::~TNavigation()
{
    QGraphicsScene *picture = scene();
    setScene(nullptr);
    delete picture;
}

// The areas overlap, so the order decides: the buttons and some arrows reach into the miniature
// chart. A press at (100, 16) lies in areas 4 and 1 and counts as 4.
int TNavigation::HotAreaAt(QPoint p) const
{
    if (hot[10].contains(p)) return 10;
    if (hot[11].contains(p)) return 11;
    for (int i = 9; i >= 1; --i)
        if (hot[i].contains(p)) return i;
    return 0;
}

void TNavigation::mousePressEvent(QMouseEvent *event)
{
    const QPoint p(int(std::lround(event->localPos().x())), int(std::lround(event->localPos().y())));
    const int area = HotAreaAt(p);
    if (area == 10 || area == 11) {
        // The beam hands over just its Z and N, with -1 as the third argument, while the settings
        // fragment is copied whole.
        if (CurrentFragment) {
            if (area == 10 && Projectile)
                CurrentFragment->Set(Projectile->Z, Projectile->N, -1);
            else if (area == 11 && SettingFragment)
                *CurrentFragment = *SettingFragment;
        }
        emit sendActivateIsoTable();
        return;
    }
    // With the default origin and scales a press at (77, 75) gives Z = 50 and N = 50. Area 1 spans
    // x 27 to 206 and y 14 to 125, which keeps N within 0..179 and Z within 0..111.
    if (area == 1 && CurrentFragment)
        CurrentFragment->Set(int((y0 - p.y()) / scaleZ), int((p.x() - x0) / scaleN), -1);
    emit sendScrollBmp(area);
}

void TNavigation::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->pos();
    bool onHotArea = false;
    // Starts at 2, so that the miniature chart itself keeps the chart cursor.
    for (int i = 2; i <= 11 && !onHotArea; ++i) {
        const QRect &r = hot[i];
        onHotArea = p.x() > r.left() && p.x() < r.right() && p.y() > r.top() && p.y() < r.bottom();
    }
    viewport()->setCursor(onHotArea ? fingerCursor : chartCursor);
    QGraphicsView::mouseMoveEvent(event);
}

void TNavigation::paintEvent(QPaintEvent *event)
{
    QGraphicsView::paintEvent(event);
    // Opened only after the base class has drawn: two painters cannot be active on one widget at
    // once, and the points must lie over the picture.
    QPainter painter(viewport());
    const bool showUnknown = OptionsRecord && OptionsRecord->ShowUnknown;
    int penCode = -1;
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < rows; ++j) {
            const int code = DecayModeCode(int(j / scaleZ), int(i / scaleN));
            if (code <= 0 || (code == DecayUnknown && !showUnknown)) continue;
            if (code != penCode) {
                painter.setPen(BgrColour(DecayBackgroundColours[code]));
                penCode = code;
            }
            painter.drawPoint(x0 + i, y0 - j);
        }
    }
    if (CurrentFragment) {
        // The marker spans 8 by 8 nuclei around the fragment: N = 50, Z = 40 gives x1 = 73 and y1
        // = 81, with the nucleus itself at pixel (77, 85). The limits 169 and 111 stop the marker
        // near the chart's end for larger values.
        const int x1 = int(x0 + (std::min(CurrentFragment->N, 169) - 4) * scaleN);
        const int y1 = int(y0 - (std::min(CurrentFragment->Z, 111) + 4) * scaleZ);
        painter.setBrush(Qt::white);
        painter.setPen(Qt::black);
        // A stroked rectangle covers its size plus the pen: pixels x1 to
        // x1 + 8 scaleN - 1.
        painter.drawRect(QRect(x1, y1, int(8 * scaleN) - 1, int(8 * scaleZ) - 1));
    }
}
