// Frame, scaling, fonts, zoom and coordinate mapping of a sub-plot.
#include "plot/tmyplot.h"

#include "core/distributions/distribution2.h"
#include "optics/block_matter.h"
#include "plot/marked_text.h"
#include "plot/mc_run.h"
#include "plot/tgraph.h"
#include "core/state/options_record.h"
#include "transmission/isol_catcher.h"
#include "transmission/mc_transmission.h"
#include "transmission/mc_two_body.h"
#include "widgets/small_widgets.h"
#include "widgets/tmygauge.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QScreen>
#include <QPixmap>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <set>

int PlotTextScale = 4200;

namespace {

// Every sub-plot alive, so that the calibrations of a deleted detector block
// can be taken off the axes that refer to them.
std::set<TMyPlot *> &LivePlots()
{
    // Never destroyed: blocks may still go while static objects are torn down.
    static auto *plots = new std::set<TMyPlot *>;
    return *plots;
}

// Axes that referred to one of the calibrations go back to physical values
// without a calibration.
void ForgetCalibrations(const PhysValue *first, int count)
{
    for (TMyPlot *plot : LivePlots())
        for (const PhysValue *gone = first; gone != first + count; ++gone) {
            if (plot->xCalibration == gone) {
                plot->xCalibration = nullptr;
                plot->xPlain = true;
            }
            if (plot->yCalibration == gone) {
                plot->yCalibration = nullptr;
                plot->yPlain = true;
            }
        }
}

} // namespace

TMyPlot::TMyPlot(TGraph *ownerIn) : QGraphicsWidget(nullptr, Qt::WindowFlags()), owner(ownerIn)
{
    LivePlots().insert(this);
    DetectorCalibrationsGone = &ForgetCalibrations;
    // Label styles and map options follow the preferences of the moment.
    SetLabelSettings(RdgPlotSettings);
    if (OptionsRecord) chargeStateMode = OptionsRecord->ChargeStateMode;
    // Equal cross sections for every nucleus: the sources take turns.
    if (OptionsRecord) mcSampleByWeight = OptionsRecord->CS_use != 0;
    zoomLabel = new ClickableLabel;
    // A Monte-Carlo painter asks for the stop; the window stops the run
    // after that paint has finished.
    if (owner)
        connect(this, &TMyPlot::sendCmButtonMonteCarloStop, owner, &TGraph::CmButtonMonteCarloStop,
                Qt::QueuedConnection);
    setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    // A new sub-plot has no kinematics run yet.
    TwoBodyMcState = 0;
}

TMyPlot::~TMyPlot()
{
    LivePlots().erase(this);
    if (rayFile) std::fclose(rayFile);
    ClearMonteCarlo();
    // Labels that entered a scene live in their proxies; the others are ours.
    auto release = [](QPointer<QGraphicsProxyWidget> &proxy, QPointer<ClickableLabel> &label) {
        if (proxy)
            delete proxy.data();
        else
            delete label.data();
    };
    release(zoomLabelProxy, zoomLabel);
    for (int i = 0; i < 2; ++i) release(scaleArrowProxies[i], scaleArrows[i]);
}

QRectF TMyPlot::boundingRect() const
{
    // The frame and, to its right, the colour scale or class board: up to the
    // scene's right edge for a chart ending at 900, or at ClassBoardChartRight.
    return QRectF(0, 0, kind == 35 ? 10000.0 * 1000 / ClassBoardChartRight : 11111.111111111111, 10000);
}

namespace {
// A first corner beyond the scene falls to 0, a second one to 1000.
int FrameEdge(double v, int beyond)
{
    v = std::abs(v);
    return v > 1000 ? beyond : static_cast<int>(v);
}
} // namespace

void TMyPlot::SetupFrame(double x1, double y1, double x2, double y2, int yAutoModeIn, double xmin,
                         double xmax, double ymin, double ymax, bool logYIn, bool autoscale, bool logXIn)
{
    const int ax = FrameEdge(x1, 0), ay = FrameEdge(y1, 0);
    const int bx = FrameEdge(x2, 1000), by = FrameEdge(y2, 1000);
    frameRect[0] = std::min(ax, bx);
    frameRect[1] = std::min(ay, by);
    frameRect[2] = std::max(ax, bx);
    frameRect[3] = std::max(ay, by);
    yAutoMode = yAutoModeIn;

    double g = ymin, h = ymax;
    if (autoscale) {
        if (yAutoMode == 0) {
            h = h > 0 ? 1.15 * h : h + 0.01 * std::abs(h - g);
            g = std::min(g, 0.01 * h);
        } else if (yAutoMode == 1) {
            h = h != 0 ? 1.05 * h : h + 0.01 * std::abs(h - g);
        }
    }
    if (!zoomActive) {
        homeXMin = xmin;
        homeXMax = xmax;
        homeYMin = g;
        homeYMax = h;
    }
    logX = logXIn;
    logY = logYIn;
    axes.SetRanges(xmin, xmax, g, h, logX ? 1 : 0, logY ? 1 : 0);
}

void TMyPlot::SetTextScale(double sx, double sy)
{
    if (sx > 0) textScaleX = sx;
    if (sy > 0) textScaleY = sy;
    Rescale();
}

void TMyPlot::resizeEvent(QGraphicsSceneResizeEvent *)
{
    Rescale();
}

namespace {
// The formula's font size (points of the scene) for a sub-plot of item scale
// x itemScale: it shrinks with the sub-plot, but not below 170.
int FormulaFontPoints(double itemScale)
{
    const double t = PlotTextScale;
    const int points = static_cast<int>(std::min(t / 4000 * 280, itemScale * t));
    return points > 170 ? points : 170;
}
} // namespace

double TMyPlot::FrameScale(int axis) const
{
    return std::max(1, frameRect[axis + 2] - frameRect[axis]) / 10000.0;
}

double TMyPlot::ScaledTextPixels(double sx, double sy) const
{
    return SmallestTextScale() * FormulaFontPoints(sx * FrameScale(0)) * ScreenDpi() / 72.0 * sy * FrameScale(1);
}

void TMyPlot::Rescale()
{
    const double ex = FrameScale(0), ey = FrameScale(1);
    setTransform(QTransform::fromScale(ex, ey));
    itemScaleX = textScaleX * ex;
    itemScaleY = textScaleY * ey;
    unitX = static_cast<int>(285 * itemScaleX);
    unitY = static_cast<int>(285 * itemScaleY);

    const double t = PlotTextScale;
    const double m = itemScaleX * t;
    fontPoints = FormulaFontPoints(itemScaleX);
    titleFontPoints = static_cast<int>(itemScaleY * t * fontPoints / m);

    baseFont = QApplication::font();
    baseFont.setPointSize(fontPoints);
    titleFont = baseFont;
    titleFont.setPointSize(std::max(1, titleFontPoints));
    const double u = itemScaleY / itemScaleX;
    baseFont.setStretch(u > 1 ? 100 : std::max(1, static_cast<int>(100 * u)));
    // Qt takes stretches up to 4000 only: a larger one (a plot over 40 times
    // wider than high) would be dropped and leave the title unstretched.
    titleFont.setStretch(std::min(4000, static_cast<int>(100 / std::min(u, 1.0))));
    const QFontMetricsF base(baseFont), title(titleFont);
    baseCharWidth = base.averageCharWidth();
    baseCapHeight = base.capHeight();
    titleCharWidth = title.averageCharWidth();
    titleCapHeight = title.capHeight();

    tickLabelScale = 0.8;
    titleScale = 0.9;
    legendScale = 0.7;
    labelScale = 0.6;

    areaX = 1.3 * (0.9 * titleFontPoints + 7.2 * baseCharWidth) + 4 * unitY;
    areaY = 2 * unitX;
    areaHeight = 10000 - (fontPoints * 1.7 * 1.5 + 8 * unitX) - 2 * unitX;
    areaWidth = 10000 - 2 * unitY - areaX;
    legendRoom = 0;
}

double TMyPlot::ScreenDpi() const
{
    if (owner && owner->view) return owner->view->viewport()->logicalDpiY();
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96;
}

double TMyPlot::SmallestTextScale() const
{
    // The fonts' fractions of fontPoints: tick labels and legends 0.8; the
    // colour scale 0.56 (0.72 of that on a board of more than 35 classes);
    // the picked-point read-out and the contour box 0.49.
    const double colourScale = legendScale > 0 ? legendScale * 0.8 : 0.56;
    const double stripBox = 0.7 * 0.7;
    // The Monte-Carlo maps' strip (statistics 0.42, contour box, colour
    // scale) is left out here: counted, it would make the window grow to
    // twice the size its plot's texts need.
    if (kind >= 26 && kind <= 30) return 0.8;
    if (kind == 35 && legendClasses.size() > 35) return 0.72 * colourScale;
    if (kind == 20 || kind == 25 || kind == 35 || contour) return stripBox;
    if (kind == 4 || kind == 6 || colourTablesExist) return colourScale;
    return 0.8;
}

void TMyPlot::ZoomToRectangle()
{
    zoomRectangleDrawn = false;
    if (runState == 0 || runState == 2) return;
    const QRectF band(zoomBand[0], zoomBand[1], zoomBand[2] - zoomBand[0] + 1, zoomBand[3] - zoomBand[1] + 1);
    const QRectF item = mapFromScene(band).boundingRect();
    const double left = std::round(item.left()), top = std::round(item.top());
    const double right = std::round(item.right()), bottom = std::round(item.bottom());
    // A click without a drag releases an empty band (its far corner one
    // pixel before its near one): its ends would read one item unit apart
    // and the click would zoom the plot into a sliver of that width, so it
    // zooms nothing.
    if (right - 1 <= left || bottom - 1 <= top) return;
    double xa = ItemToX(left), xb = ItemToX(right - 1);
    double ya = ItemToY(top), yb = ItemToY(bottom - 1);
    if (ya == yb || xa == xb) return;
    if (logY) {
        ya = std::pow(10.0, ya);
        yb = std::pow(10.0, yb);
    }
    if (logX) {
        xa = std::pow(10.0, xa);
        xb = std::pow(10.0, xb);
    }
    zoomActive = true;
    SetupFrame(frameRect[0], frameRect[1], frameRect[2], frameRect[3], 2, xa, xb, std::min(ya, yb),
               std::max(ya, yb), logY, false, logX);
    axesChanged = true;
}

void TMyPlot::ResetZoom()
{
    SetupFrame(frameRect[0], frameRect[1], frameRect[2], frameRect[3], yAutoMode, homeXMin, homeXMax,
               homeYMin, homeYMax, logY, false, logX);
    axesChanged = true;
    zoomActive = false;
}

void TMyPlot::ScaleYMax(double factor)
{
    homeYMax *= factor;
    ResetZoom();
}

void TMyPlot::InvertXAxis()
{
    axes.InvertX();
    axesChanged = true;
}

double TMyPlot::XToItem(double x, bool clamp) const
{
    return std::trunc(axes.XToFraction(x, clamp) * areaWidth + areaX);
}

double TMyPlot::YToItem(double y, bool clamp) const
{
    return areaY + areaHeight - std::abs(areaHeight) * axes.YToFraction(y, clamp);
}

double TMyPlot::ItemToX(double itemX) const
{
    return axes.FractionToX((itemX - areaX) / areaWidth);
}

double TMyPlot::ItemToY(double itemY) const
{
    return axes.FractionToY((areaY + areaHeight - itemY) / std::abs(areaHeight));
}

double TMyPlot::ItemToXUnclamped(double itemX) const
{
    return axes.FractionToXUnclamped((itemX - areaX) / areaWidth);
}

double TMyPlot::ItemToYUnclamped(double itemY) const
{
    return axes.FractionToYUnclamped((areaY + areaHeight - itemY) / std::abs(areaHeight));
}

void TMyPlot::AllocateColourLevels()
{
    for (auto &table : colourLevels) table.reset(new ColourLevel[ColourLevelCount]);
    colourTablesExist = true;
}

void TMyPlot::BuildZScale()
{
    if (!colourTablesExist) return;
    for (int i = 0; i < ColourLevelCount; ++i) {
        double exponent, decade;
        if (logColourScale) {
            exponent = std::log10(scaleStart) + i * (scaleStep + 1e-6);
            decade = std::pow(10.0, exponent);
        } else {
            exponent = decade = i * linearStep + linearStart;
        }
        const QColor a(ColourTableA[i]), b(ColourTableB[i]);
        colourLevels[0][i] = {decade, a};
        colourLevels[1][i] = {exponent, a};
        colourLevels[2][i] = {decade, b};
        colourLevels[3][i] = {exponent, b};
    }
}

void TMyPlot::CmBtnUp()
{
    if (logColourScale)
        scaleStart *= std::pow(10.0, scaleStep);
    else
        linearStart += linearStep;
    BuildZScale();
    Refresh(true);
}

void TMyPlot::CmBtnDown()
{
    if (logColourScale)
        scaleStart /= std::pow(10.0, scaleStep);
    else
        linearStart -= linearStep;
    BuildZScale();
    Refresh(true);
}

namespace {
// The finger cursor of the clickable labels, hot spot in the upper-left corner.
QCursor FingerCursor()
{
    return QCursor(QPixmap(":/cursor/finger.cur"), 0, 0);
}
} // namespace

void TMyPlot::AddZoomLabel()
{
    if (!scene() || !zoomLabel || zoomLabelProxy) return;
    zoomLabelProxy = scene()->addWidget(zoomLabel);
    zoomLabelProxy->setMinimumSize(0, 0); // the label takes exactly its place
    connect(zoomLabel, &ClickableLabel::clicked, this, &TMyPlot::CmZoomPlot);
    zoomLabel->setObjectName(objectName() + "_label");
    zoomLabel->setCursor(FingerCursor());
}

void TMyPlot::AddScaleArrows()
{
    const char *suffixes[2] = {"_btnUp", "_btnDown"};
    for (int i = 0; i < 2; ++i) {
        if (scaleArrows[i]) continue;
        scaleArrows[i] = new ClickableLabel;
        if (!scene()) continue;
        scaleArrowProxies[i] = scene()->addWidget(scaleArrows[i]);
        if (i == 0)
            connect(scaleArrows[i], &ClickableLabel::clicked, this, &TMyPlot::CmBtnUp);
        else
            connect(scaleArrows[i], &ClickableLabel::clicked, this, &TMyPlot::CmBtnDown);
        scaleArrows[i]->setObjectName(objectName() + suffixes[i]);
        scaleArrows[i]->setCursor(FingerCursor());
    }
}

void TMyPlot::PlaceZoomLabel(bool show)
{
    if (!zoomLabel) return;
    QGraphicsProxyWidget *proxy = zoomLabelProxy.data();
    if (!show) {
        if (proxy)
            proxy->hide();
        else
            zoomLabel->hide();
        return;
    }
    const QPointF corner(frameRect[0] + 4, frameRect[3] - int(16 / textScaleY + 0.5) - 5);
    QRectF place;
    const QList<QGraphicsView *> views = scene() ? scene()->views() : QList<QGraphicsView *>();
    if (!views.isEmpty()) {
        const QPoint pixel = views.first()->mapFromScene(corner);
        place = views.first()->mapToScene(QRect(pixel, QSize(16, 16))).boundingRect();
    } else {
        // Without a view the text scales give the pixels per scene unit.
        place = QRectF(corner, QSizeF(16 / textScaleX, 16 / textScaleY));
    }
    const QRectF geometry(QPointF(std::round(place.left()), std::round(place.top())),
                          QPointF(std::round(place.right()), std::round(place.bottom())));
    const QPixmap picture(":/plottool/zoomWhite.gif");
    if (!picture.isNull())
        zoomLabel->setPixmap(
            picture.scaled(geometry.size().toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    if (proxy) {
        proxy->setGeometry(geometry);
        proxy->show();
    } else {
        zoomLabel->setGeometry(geometry.toRect());
    }
}

ChartLabelSettings TMyPlot::LabelSettings() const
{
    ChartLabelSettings s;
    s.Ident = identLabelStyle;
    s.Value = valueLabelStyle;
    int32_t *const fields[7] = {&s.Dim, &s.Sec, &s.SecS, &s.BorderColor, &s.CellBorder, &s.Grid, &s.Slits};
    for (int i = 0; i < 7; ++i) *fields[i] = mapOptions[i];
    return s;
}

void TMyPlot::SetLabelSettings(const ChartLabelSettings &s)
{
    identLabelStyle = s.Ident;
    valueLabelStyle = s.Value;
    const int32_t options[7] = {s.Dim, s.Sec, s.SecS, s.BorderColor, s.CellBorder, s.Grid, s.Slits};
    std::copy(options, options + 7, mapOptions);
}
