// The mouse, wheel and leave events of the plot window: coordinate read-out
// in the status bar, rectangle zoom, contour entry, peak editing and the
// gamma spectrum of an identified nucleus, and the size of the plot texts.
#include "plot/tgraph.h"
#include "plot/tmyplot.h"

#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "plot/plot_settings.h"
#include "plots/plot_option_dialogs.h"
#include "transmission/isomer_list.h"

#include <QGraphicsView>
#include <QMouseEvent>
#include <QRubberBand>
#include <QStatusBar>
#include <QWheelEvent>

#include <cmath>

namespace {

// Nearest integers, halves away from zero.
QPoint Nint(const QPointF &p)
{
    return QPoint(static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y())));
}

// frameRect holds left, top, right and bottom in scene coordinates, and points on the four edges
// count as inside.
bool FrameContains(const TMyPlot &plot, const QPoint &scenePoint)
{
    const int *f = plot.frameRect;
    return scenePoint.x() >= f[0] && scenePoint.x() <= f[2] && scenePoint.y() >= f[1] &&
           scenePoint.y() <= f[3];
}

// Unlike the frame, the plot area is kept in the item's own coordinates, so a scene point has to
// go through mapFromScene before it is tested here.
bool AreaContains(const TMyPlot &plot, const QPoint &itemPoint)
{
    return QRectF(plot.areaX, plot.areaY, plot.areaWidth, plot.areaHeight).contains(itemPoint);
}

// States 0 and 2 are a started and a continued run. A stopped run (1) or none (-1) leaves the
// mouse free to zoom and pick.
bool RunInProgress(int state)
{
    return state == 0 || state == 2;
}

// "+1.23450e+2": a plus sign only for positive values.
QString SignedScientific(double value)
{
    return (value > 0 ? "+" : "") + FormatScientific(value, 5, false);
}

} // namespace

QPoint TGraph::ViewPosition(const QMouseEvent *event) const
{
    // The exact mapping from the window to the view, whatever stands at the
    // window's edges (tool bar, menu bar).
    return view->mapFrom(this, Nint(event->localPos()));
}

// For events whose position is relative to the window, such as a press or a double click. The move
// and release handlers get viewport events and map those directly.
QPoint TGraph::ScenePosition(const QMouseEvent *event) const
{
    return Nint(view->mapToScene(ViewPosition(event)));
}

// Two tests decide: the frame in scene coordinates, then the plot area in item coordinates. The
// item point is written only when an index is returned.
int TGraph::PlotAt(const QPoint &scenePoint, QPointF *item) const
{
    for (int i = 0; i < int(plots.size()); ++i) {
        const TMyPlot *plot = plots[i];
        if (!FrameContains(*plot, scenePoint)) continue;
        const QPointF point = plot->mapFromScene(QPointF(scenePoint));
        // A point on the margin of a frame, among the tick labels for instance, ends the search:
        // later sub-plots are not tried.
        if (!AreaContains(*plot, Nint(point))) return -1;
        if (item) *item = point;
        return i;
    }
    return -1;
}

void TGraph::mousePressEvent(QMouseEvent *event)
{
    if (RunInProgress(mcState) || PlotsMinimized) return;
    pressPoint = ScenePosition(event);
    SetFullRepaint(true);
    QPointF item;
    const int index = PlotAt(pressPoint, &item);
    if (index < 0) {
        SetFullRepaint(true);
        return;
    }
    TMyPlot *plot = plots[index];
    if (event->buttons() & Qt::LeftButton) {
        // A contour belongs to the first sub-plot only. During its entry a left press in another
        // sub-plot still starts a zoom.
        if (contourEntry && index == 0) {
            if (plot->contour) plot->AddContourPoint(item);
            RepaintPlots();
            return;
        }
        if (!zoomBand) zoomBand = new QRubberBand(QRubberBand::Rectangle, view);
        // The sub-plot is remembered because the button may be released over another one; the zoom
        // goes to the one where it was pressed.
        zoomPlot = index;
        zoomOrigin = ViewPosition(event);
        // QRect includes both corners, so a second corner two less than the first gives a width
        // and height of -1: the band is empty until the mouse moves.
        zoomBand->setGeometry(QRect(zoomOrigin, zoomOrigin - QPoint(2, 2)));
        zoomBand->show();
    } else if (event->buttons() & Qt::RightButton) {
        if (contourEntry) {
            contourEntry = false;
            if (PlotContour *contour = plots[0]->contour.get()) {
                // The contour is marked closed before its statistics are taken.
                contour->closed = true;
                plots[0]->ContourStatistics();
            }
            ShowTitleLabels();
        } else {
            plot->ResetZoom();
        }
        plot->Refresh(true);
    }
    SetFullRepaint(true);
}

void TGraph::HandleViewMouseMove(const QMouseEvent *event)
{
    if (PlotsMinimized || building || RunInProgress(mcState)) return;
    // A release sets the counter to -20, so the next twenty moves are only counted and the
    // read-out starts again with the twenty-first.
    if (mouseMoveSkip < 0) {
        ++mouseMoveSkip;
        return;
    }
    const QPoint v = Nint(event->localPos());
    const QPoint s = Nint(view->mapToScene(v));
    QString message;
    int under = -1; // the sub-plot that took the point: its plot area holds it
    for (int i = 0; i < int(plots.size()); ++i) {
        TMyPlot *plot = plots[i];
        // -777 stands for no picked point and is what paint tests. Real values follow only if the
        // pointer lies in the plot area.
        plot->pickedX = plot->pickedY = -777;
        if (!FrameContains(*plot, s)) continue;
        if (plots.size() > 1) message = QString("Plot #%1    ").arg(i + 1);
        const QPoint item = Nint(plot->mapFromScene(QPointF(s)));
        if (!AreaContains(*plot, item)) break;
        under = i;
        double x = plot->ItemToX(item.x()), y = plot->ItemToY(item.y());
        // On a logarithmic axis the item position gives the exponent: 2.5 reads as about 316.2.
        if (plot->logX) x = std::pow(10.0, x);
        if (plot->logY) y = std::pow(10.0, y);
        plot->pickedX = x;
        plot->pickedY = y;
        message += ">>   x = " + SignedScientific(x) + "     y = " + SignedScientific(y);
    }
    if (under >= 0)
        statusBar()->showMessage(message);
    else
        statusBar()->clearMessage();
    // The band follows the pointer only inside the plot area where it began; beyond it the band
    // keeps its last size. Normalizing allows a drag in any direction.
    if (zoomBand && under >= 0 && under == zoomPlot) zoomBand->setGeometry(QRect(zoomOrigin, v).normalized());
    const bool readOutKind = kind == 20 || (kind >= 25 && kind <= 30) || kind == 35;
    // An inactive window is left out because paint turns each of its repaints into a full one.
    if (readOutKind && !plots.empty() && isActiveWindow()) plots[0]->Refresh(false);
}

void TGraph::HandleViewMouseRelease(const QMouseEvent *)
{
    if (zoomBand) {
        if (zoomPlot >= 0 && zoomPlot < int(plots.size())) {
            TMyPlot *plot = plots[zoomPlot];
            const QRectF r = view->mapToScene(zoomBand->geometry()).boundingRect();
            plot->zoomBand[0] = static_cast<int>(std::lround(r.x()));
            plot->zoomBand[1] = static_cast<int>(std::lround(r.y()));
            // The last pixel is included in the rectangle: a left edge at 100 and a width of 50
            // give 100 and 149.
            plot->zoomBand[2] = static_cast<int>(std::lround(r.x() + r.width())) - 1;
            plot->zoomBand[3] = static_cast<int>(std::lround(r.y() + r.height())) - 1;
            // The corners and this flag must be set before ZoomToRectangle, which is given no
            // arguments.
            plot->zoomRectangleDrawn = true;
            plot->ZoomToRectangle();
            plot->Refresh(true);
        }
        delete zoomBand;
        zoomBand = nullptr;
    }
    zoomPlot = -1;
    mouseMoveSkip = -20;
    SetFullRepaint(true);
}

void TGraph::mouseDoubleClickEvent(QMouseEvent *event)
{
    const bool peaks = kind == 6, identified = kind == 20 || (kind >= 26 && kind <= 30);
    if (!(peaks || identified) || PlotsMinimized || !(event->buttons() & Qt::LeftButton)) return;
    QPointF item;
    const int index = PlotAt(ScenePosition(event), &item);
    if (index < 0) return;
    TMyPlot *plot = plots[index];
    // The spot is the one last picked by the read-out; peak plots replace it below by a search of
    // their own.
    int k = plot->pickedCell;
    if (peaks) {
        // The read-out of peak plots does not pick spots: the peak is the
        // first one whose sigma box holds the clicked point, shown or not.
        double x = plot->ItemToX(item.x()), y = plot->ItemToY(item.y());
        if (plot->logX) x = std::pow(10.0, x);
        if (plot->logY) y = std::pow(10.0, y);
        k = -1;
        for (int j = 0; j < int(plot->spots.size()) && k < 0; ++j) {
            const PlotSpot &s = plot->spots[j];
            // With a sigmaCount of 2 and an xWidth of 0.5, a click up to 1.0 from the centre in x
            // still hits. Where boxes overlap, the lower index wins.
            if (std::abs(x - s.x) <= plot->sigmaCount * s.xWidth &&
                std::abs(y - s.y) <= plot->sigmaCount * s.yWidth)
                k = j;
        }
    }
    // Covers both a click that hit no spot and an index kept from a longer list of spots.
    if (k < 0 || k >= int(plot->spots.size())) return;
    if (peaks) {
        TEditPeakDlg dialog(nullptr, &plot->spots[k]);
        if (dialog.exec() == 1) {
            plot->peaksChanged = true;
            plot->Refresh(true);
        }
    } else if (IsomerListLast >= 0 && plot->spots[k].nucleus) {
        // A copy: the window and its spots may be gone when the queued
        // signal reaches the main window.
        GammaPlotNucleus = std::make_unique<Creglage>(*plot->spots[k].nucleus);
        emit sendPlotGamma();
    }
}

void TGraph::wheelEvent(QWheelEvent *event)
{
    SetFullRepaint(true);
    // Qt counts the wheel in eighths of a degree: 120 units give 15 degrees. The amount is used
    // only to choose the direction, not the size of the step.
    const double d = event->angleDelta().y() * 0.125;
    if (std::lround(d) > 0)
        CmZoomPlus();
    else
        CmZoomMinus();
    SetFullRepaint(true);
}

// The filter sees the viewport's events before the view does, and returns false so that the view
// still handles them itself.
bool TGraph::eventFilter(QObject *watched, QEvent *event)
{
    if (view && watched == view->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
            HandleViewMouseRelease(static_cast<QMouseEvent *>(event));
            break;
        case QEvent::MouseMove:
            HandleViewMouseMove(static_cast<QMouseEvent *>(event));
            break;
        case QEvent::Leave:
            statusBar()->clearMessage();
            break;
        case QEvent::Resize:
            // The view changes size without the window when a label above it
            // is shown or hidden (such as the contour hint).
            FitSceneToView();
            break;
        default:
            break;
        }
    }
    return false;
}
