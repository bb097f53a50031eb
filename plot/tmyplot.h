// One sub-plot of a plot window: a graphics item in the window's 1000 x 1000
// scene that owns what one plot shows and draws it in its own item space of
// 11111.1 x 10000 units (y downward): x 0..10000 holds the plot with its axes
// and titles, x 10000..11111 the strip of the colour scale and the read-out.
//
// This part holds the frame, the autoscale rules, the scaling of the item onto
// its frame with the fonts and plot area that follow from it, zooming into a
// rectangle and back, and the mapping between axis values and item positions.
#pragma once

#include "plot/plot_axes.h"
#include "plot/plot_data.h"

#include <QFont>
#include <QGraphicsWidget>

#include <memory>

class TGraph;

// Base of the font sizes of every sub-plot, read on each resize; the plot
// window's text zoom commands change it.
extern int PlotTextScale;

class TMyPlot : public QGraphicsWidget
{
    Q_OBJECT
public:
    // A sub-plot without an owner makes no connection.
    explicit TMyPlot(TGraph *owner = nullptr);
    ~TMyPlot() override;

    QRectF boundingRect() const override;

    // Places the frame (scene units, corners in any order, forced into
    // 0..1000) and sets the axes; with autoscale the y range gets a margin
    // (mode 0: 15 %, the lower end at most 1 % of the upper; mode 1: 5 %).
    // While no zoom is active the resulting ranges become the home ranges.
    void SetupFrame(double x1, double y1, double x2, double y2, int yAutoModeIn, double xmin, double xmax,
                    double ymin, double ymax, bool logYIn, bool autoscale, bool logXIn);
    // Each factor above 0 replaces the view's pixels per scene unit; then the
    // scaling, fonts and plot area are recomputed.
    void SetTextScale(double sx, double sy);
    // Zooms into the zoom band (scene units); ignored while a Monte-Carlo run
    // generates events and for a band with equal ends.
    void ZoomToRectangle();
    // Back to the home ranges.
    void ResetZoom();
    void ScaleYMax(double factor);
    void InvertXAxis();

    // Axis value <-> item position through the plot area. XToItem truncates
    // toward zero; the other conversions do not. ItemToX/ItemToY return axis
    // coordinates (log10 of the value on a logarithmic axis).
    double XToItem(double x, bool clamp) const;
    double YToItem(double y, bool clamp) const;
    double ItemToX(double itemX) const;
    double ItemToY(double itemY) const;
    double ItemToXUnclamped(double itemX) const;
    double ItemToYUnclamped(double itemY) const;

    // Allocates the four colour-level tables (colours invalid) and marks them
    // as existing.
    void AllocateColourLevels();
    // Fills the four tables: level i lies at log10(scaleStart) + i (scaleStep +
    // 1e-6) decades on a logarithmic scale (the exponent tables hold the
    // exponent, the decade tables 10 to it), at linearStart + i linearStep on
    // a linear one; tables 0, 1 take colour table A, tables 2, 3 table B.
    void BuildZScale();

    TGraph *owner = nullptr;
    bool logColourScale = true;
    double scaleStep = 1.0;   // decades per colour level
    double scaleStart = 1.0;  // value of level 0, logarithmic scale
    double linearStep = 1.0;  // step per colour level
    double linearStart = 0.0; // value of level 0, linear scale
    bool colourTablesExist = false;
    // A decades, A exponents, B decades, B exponents.
    std::unique_ptr<ColourLevel[]> colourLevels[4];
    PlotAxes axes;
    int frameRect[4] = {0, 0, -1, -1}; // left, top, right, bottom in scene units
    int zoomBand[4] = {0, 0, -1, -1};  // zoom rectangle drawn by the window, scene units
    bool zoomRectangleDrawn = false;
    int runState = -1; // -1 no run, 0 running, 1 stopped, 2 running after Continue
    double homeXMin = 0, homeXMax = 10, homeYMin = 10, homeYMax = 100;
    bool logX = false, logY = false;
    bool zoomActive = false;
    bool axesChanged = false;
    int yAutoMode = 0;

    double textScaleX = 1.0, textScaleY = 1.0; // pixels per scene unit of the view
    double itemScaleX = 0, itemScaleY = 0;     // pixels per item unit
    int unitX = 1, unitY = 0, fontPoints = 10, titleFontPoints = 0;
    QFont baseFont, titleFont;
    double baseCharWidth = 0, baseCapHeight = 0, titleCharWidth = 0, titleCapHeight = 0;
    double tickLabelScale = 0, titleScale = 0, legendScale = 0, labelScale = 0;
    double areaX = 0, areaY = 0, areaWidth = 0, areaHeight = 0;

signals:
    void sendCmButtonMonteCarloStop();

public slots:
    // Move the colour scale down or up by one level.
    void CmBtnDown();
    void CmBtnUp();

protected:
    void resizeEvent(QGraphicsSceneResizeEvent *event) override;

private:
    void Rescale();
};
