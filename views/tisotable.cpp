/*
 * Shows the chart of nuclides as a zoomable scene and turns mouse positions on it into the current
 * fragment. PickNucleusAt and locateAff convert between scroll-bar pixels and (Z, N) in opposite
 * directions, so their constants must change together. Outside a pick, the mouse handlers write
 * *CurrentFragment first and then emit a signal. PickFromChart runs a nested event loop instead:
 * it sets pickState to 1 and waits until eventFilter, a double click, CancelPick or the time-out
 * takes it off 1. Meanwhile the press and release handlers just forward to the base class.
 */
#include "views/tisotable.h"

#include "core/distributions/run_control.h"
#include "core/nucleardata/chart_maps.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "views/isotope_item.h"
#include "views/main_window_link.h"
#include "widgets/tmygauge.h"

#include <QApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// One wheel event zooms by this factor, in or out.
constexpr double WheelZoom = 1.15;
constexpr int PlaceCount = TIsoTable::MaxZ * (TIsoTable::MaxN + 1);

} // namespace

// The pick gives up once more than ten whole seconds have passed.
int TIsoTable::PickTimeoutMs = 11000;
std::function<bool(TIsoTable &)> TIsoTable::PickHook;

TIsoTable::TIsoTable(QWidget *parent) : QGraphicsView(parent)
{
    setObjectName("graphicsView");
    setMinimumWidth(300);
    setMaximumSize(10000, 5000);
    scene = new QGraphicsScene(this);
    scene->setSceneRect(0, 0, SceneWidth, SceneHeight);
    scene->setBackgroundBrush(QColor(120, 120, 120));
    // The cells never move: a plain walk over them draws the whole chart
    // faster than the look-ups and sorting of a spatial index.
    scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    setScene(scene);
    BuildScene();
    setAttribute(Qt::WA_MouseTracking);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setDragMode(QGraphicsView::ScrollHandDrag);
    horizontalScrollBar()->setRange(0, SceneWidth);
    verticalScrollBar()->setRange(0, SceneHeight);
    horizontalScrollBar()->setSingleStep(CellSize);
    verticalScrollBar()->setSingleStep(CellSize);
    scale(0.85, 0.85);
    // Has to follow scale: the new transform makes the view recompute the scroll ranges and page
    // steps that locateAff calculates with.
    locateAff();
    pickState = 0;
    clickLock = false;
    ConnectToMainWindow(this, SIGNAL(sendCallTransmissionShow()), SLOT(tableCallTransmissionShow()));
    ConnectToMainWindow(this, SIGNAL(sendCallTransmissionNoshow()), SLOT(tableCallTransmissionNoshow()));
    ConnectToMainWindow(this, SIGNAL(sendCallDatabaseShow()), SLOT(tableCallDatabaseShow()));
    ConnectToMainWindow(this, SIGNAL(sendCallTransmissionClear()), SLOT(tableCallTransmissionClear()));
}

TIsoTable::~TIsoTable()
{
    CancelPick();
}

int TIsoTable::BuildScene()
{
    TMyGauge gauge(nullptr, "Creating the table of nuclides", " ", 1, MaxZ + 1);
    gauge.Start();
    gauge.MoveBy(-430, -150);
    // The gauge's event turns would paint the half-built chart each time:
    // it is painted once, when complete.
    const bool updating = viewport()->updatesEnabled();
    viewport()->setUpdatesEnabled(false);
    int count = 0;
    for (int z = 1; z <= MaxZ; ++z) {
        gauge.Step(z);
        for (int n = 0; n <= MaxN; ++n) {
            const Celement nucleus(z, n, -1, true);
            if (DecayModeCode(z, n) <= 0) continue;
            auto *cell = new isotopeItem(nucleus);
            cell->setPos(CellCorner(z, n));
            scene->addItem(cell);
            ++count;
        }
    }
    gauge.Stop(false);
    viewport()->setUpdatesEnabled(updating);
    qDebug() << "Table of nuclides: number of isotopes to use, Total" << count << PlaceCount
             << count * 100 / 201 / 120 << "%";
    return count;
}

void TIsoTable::Rebuild()
{
    // BuildScene only adds cells, so the old ones must go first. clear deletes them, hence no
    // pointer to a cell may be kept across a rebuild; the scene rectangle was set explicitly and
    // stays.
    scene->clear();
    BuildScene();
}

void TIsoTable::RepaintAllItems()
{
    // The cells keep their pictures in device caches: each cache is dropped
    // (cache mode NoCache) before the update, so every cell paints again and
    // reads the results and options anew.
    for (QGraphicsItem *item : scene->items(Qt::DescendingOrder)) {
        const QGraphicsItem::CacheMode mode = item->cacheMode();
        item->setCacheMode(QGraphicsItem::NoCache);
        item->update();
        item->setCacheMode(mode);
    }
}

void TIsoTable::locateAff()
{
    if (!CurrentFragment) return;
    QScrollBar *h = horizontalScrollBar();
    QScrollBar *v = verticalScrollBar();
    const int Mx = h->maximum(), Px = h->pageStep();
    const int My = v->maximum(), Py = v->pageStep();
    // The middle of the cell's row, counted in cells from the top: Z = 50 gives 71.5, half way
    // through row 71. A Z beyond the chart is held at the top edge.
    const double row = std::max(0.0, 121.0 - (CurrentFragment->Z - 0.5));
    // Maximum plus page step is the whole chart in pixels at the current zoom, shared by 202
    // columns; N + 1.5 is the middle of column N + 1. Half a page is taken off to centre that
    // point, and setValue clamps the result near the edges.
    h->setValue(int((Mx + Px) * (CurrentFragment->N + 1.5) / 202.0 - Px / 2));
    v->setValue(int((My + Py) * row / 122.0 - Py / 2));
}

// The point is in viewport pixels. At 68 pixels per cell the chart measures 13736 by 8296; if
// scroll value plus point is (3500, 5500), the column is 51.47, so N = 50, and the row is 80.88,
// so Z = int(41.12) = 41. The nucleus is set even where the returned code says that none exists,
// so a caller that cares must test the code.
int TIsoTable::PickNucleusAt(QPoint p, Creglage &nucleus)
{
    QScrollBar *h = horizontalScrollBar();
    QScrollBar *v = verticalScrollBar();
    scrollX = h->value();
    scrollY = v->value();
    // At least 1, so that an empty scroll range cannot cause a division by zero.
    const int width = std::max(1, h->pageStep() + h->maximum());
    const int height = std::max(1, v->pageStep() + v->maximum());
    const int n = int((scrollX + p.x()) * 202.0 / width - 1.0);
    const int z = int(121.0 - ((scrollY + p.y()) * 122.0 / height - 1.0));
    nucleus.Set(z, n, -1);
    return DecayModeCode(z, n);
}

// The view filters its own events here, so that eventFilter sees key presses, and mouse presses
// passed on by the viewport, before the normal handling does.
bool TIsoTable::PickFromChart()
{
    activateWindow();
    setFocus(Qt::OtherFocusReason);
    pickState = 1;
    installEventFilter(this);
    // An event handled inside the loop may delete the view. The guarded pointer is null then, and
    // no member may be touched any more.
    QPointer<TIsoTable> self(this);
    if (PickHook)
        QTimer::singleShot(0, this, [self] {
            // By the time the loop gets here the pick may be over or the hook removed. The state
            // is tested again after the hook, which lets a CancelPick made inside it stand.
            if (!self || self->pickState != 1 || !PickHook) return;
            const bool picked = PickHook(*self);
            if (self && self->pickState == 1) self->pickState = picked ? 0 : -1;
        });
    QElapsedTimer clock;
    clock.start();
    // Wakes the loop's waits so that the time-out is seen without events.
    QTimer tick;
    tick.start(50);
    while (self && self->pickState == 1) {
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (clock.elapsed() >= PickTimeoutMs) break;
    }
    if (!self) return false;
    removeEventFilter(this);
    // A time-out cancels the pick, so that clicks work normally again.
    if (pickState == 1) pickState = -1;
    return pickState == 0;
}

void TIsoTable::CancelPick()
{
    if (pickState == 1) pickState = -1;
}

bool TIsoTable::eventFilter(QObject *watched, QEvent *event)
{
    if (pickState <= 0) return QGraphicsView::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) pickState = -1;
        return true;
    }
    if (watched == this) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            const QPoint local(int(std::lround(mouse->localPos().x())), int(std::lround(mouse->localPos().y())));
            // The press comes on from the viewport in the view's own
            // coordinates, which the frame shifts against the viewport's that
            // the scroll values count: taken as it stands, a press near a
            // cell's right or lower edge would pick the neighbour cell, so it
            // is mapped back onto the viewport first.
            if (CurrentFragment) PickNucleusAt(viewport()->mapFrom(this, local), *CurrentFragment);
            // Follows PickNucleusAt because it moves the scroll bars which that method reads. The
            // returned code is not examined, so a press on an empty place ends the pick as
            // successful too.
            locateAff();
            pickState = 0;
            return true;
        }
        if (event->type() == QEvent::MouseButtonDblClick) {
            pickState = -1;
            return true;
        }
    }
    return QGraphicsView::eventFilter(watched, event);
}

void TIsoTable::mousePressEvent(QMouseEvent *event)
{
    // The base class takes a left press for hand dragging; a press it leaves unaccepted travels on
    // to the view itself, where eventFilter completes the pick.
    if (pickState == 1) {
        QGraphicsView::mousePressEvent(event);
        return;
    }
    // A double click already queued is handled first.
    WaitProcessingEvents(10);
    // A closed hand means that a left drag is under way, during which another button must not
    // change the current fragment.
    if (clickLock || viewport()->cursor().shape() == Qt::ClosedHandCursor) {
        event->accept();
        return;
    }
    QGraphicsView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton || !CurrentFragment) return;
    PickNucleusAt(event->pos(), *CurrentFragment);
    if (event->button() == Qt::MiddleButton)
        emit sendCallTransmissionNoshow();
    else if (event->button() == Qt::RightButton)
        emit sendCallTransmissionShow();
}

void TIsoTable::mouseReleaseEvent(QMouseEvent *event)
{
    if (pickState == 1) {
        QGraphicsView::mouseReleaseEvent(event);
        return;
    }
    WaitProcessingEvents(10);
    if (!clickLock) {
        if (event->button() != Qt::LeftButton && CurrentFragment) PickNucleusAt(event->pos(), *CurrentFragment);
        QGraphicsView::mouseReleaseEvent(event);
    }
    event->accept();
}

void TIsoTable::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (pickState == 1) {
        pickState = -1;
        event->ignore();
        return;
    }
    setDragMode(QGraphicsView::NoDrag);
    clickLock = true;
    // The lock mutes the presses and releases that trail the double click, and with drag mode off
    // they cannot start a scroll. A left double click lifts both as soon as its emit returns.
    QTimer::singleShot(400, this, [this] {
        clickLock = false;
        setDragMode(QGraphicsView::ScrollHandDrag);
    });
    if (CurrentFragment) PickNucleusAt(event->pos(), *CurrentFragment);
    event->accept();
    const Qt::MouseButtons buttons = event->buttons();
    if (buttons & Qt::LeftButton) {
        emit sendCallDatabaseShow();
        clickLock = false;
        setDragMode(QGraphicsView::ScrollHandDrag);
    } else if (buttons & Qt::MiddleButton) {
        emit sendCallTransmissionClear();
    } else if (buttons & Qt::RightButton) {
        emit sendCallTransmissionNoshow();
    }
}

void TIsoTable::mouseMoveEvent(QMouseEvent *event)
{
    QGraphicsView::mouseMoveEvent(event);
}

void TIsoTable::wheelEvent(QWheelEvent *event)
{
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    // angleDelta counts eighths of a degree: a usual notch of 120 gives 15 and zooms in, -120
    // zooms out. The size of the turn does not matter: a delta of 4 or more zooms in by one step,
    // anything smaller, zero included, zooms out by one.
    const double degrees = event->angleDelta().y() * 0.125;
    const double factor = std::floor(degrees + 0.5) > 0 ? WheelZoom : 1.0 / WheelZoom;
    scale(factor, factor);
    event->accept();
}

void TIsoTable::paintEvent(QPaintEvent *event)
{
    QGraphicsView::paintEvent(event);
    event->accept();
}

void TIsoTable::ScrollView(int code)
{
    if (code == 1) {
        locateAff();
        return;
    }
    QScrollBar *h = horizontalScrollBar();
    QScrollBar *v = verticalScrollBar();
    int H = h->value(), V = v->value();
    const int dh = h->pageStep() / 2, dv = v->pageStep() / 2;
    switch (code) {
    case 2: H -= dh; break;
    case 3: H += dh; break;
    case 4: V -= dv; break;
    case 5: V += dv; break;
    case 6: H -= dh, V -= dv; break;
    case 7: H -= dh, V += dv; break;
    case 8: H += dh, V -= dv; break;
    case 9: H += dh, V += dv; break;
    default: break;
    }
    h->setValue(H);
    v->setValue(V);
    // PickNucleusAt reads the scroll bars afresh, so this is the true middle even when setValue
    // stopped at an edge.
    if (CurrentFragment) PickNucleusAt(QPoint(dh, dv), *CurrentFragment);
}
