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
#include "plot/plot_contour.h"
#include "plot/plot_data.h"

#include "files/ini_settings.h"
#include "core/numerics/fit_statistics.h"

#include <QFont>
#include <QGraphicsWidget>
#include <QPointer>
#include <QRect>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

class TGraph;
class ClickableLabel;
class MCtransmission;
class TwoBodyMC;
class IsolCatcherTracker;
class TMyGauge;
class distribution2P;
class QGraphicsProxyWidget;
class Ccalc;
class PhysValue;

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
    // Makes the sub-plot a two-dimensional map of the kind: present data are
    // released, both scales start at the plot threshold (at least 1), fresh
    // colour levels are built and the cells take colour table A.
    void Init2DMap(int kindIn);
    // The colour-scale legend in the right-hand strip: one box per level (per
    // class on a class chart), level 0 at the bottom of the plot area, each
    // with its level value; then the two arrow labels above and below the
    // boxes. The painter's state is kept.
    void DrawColourScale(QPainter *painter);
    // Number of legend boxes: the classes of a class chart; 15 for a
    // histogram and for maps with a Monte-Carlo run, except the deposition
    // map; else 17.
    int ColourScaleBoxCount() const;
    // Text of legend box i (level values trimmed of exponent zeros; class
    // names, or the class number from 1 for an unnamed class).
    QString ColourScaleLabel(int i) const;

    // ---- data (kind, lists and set-data operations) ----
    // Removes the data of the present kind (and the nuclide background of a
    // chart plot) and the colour-level tables; kind -1. Bands, texts, markers
    // and options stay.
    void ClearData();

    // Curves of distributions (kind 1): entries with a weight above 0 and a
    // distribution are copied in input order; the copies' units become
    // "00 plot1", "01 plot1", ... and a copy whose unit was exactly "Reglage"
    // is highlighted. Legends are HTML (Latin-1); a missing one gives " ".
    void SetDistributions(int n, const distribution *const *distributions, const char *const *legends,
                          const double *weights, int legendModeIn, bool colourModeIn, int drawMethodIn,
                          bool symbols);
    // The same with x-y curves (kind 2), every unit "02 plot1".
    void SetXYCurves(int n, const distribution2 *const *distributions, const char *const *legends,
                     const double *weights, int legendModeIn, bool colourModeIn, int drawMethodIn,
                     bool symbols);
    // One highlighted x-y curve of weight 1.
    void SetXYCurve(const distribution2 *distribution, const char *legend, int legendModeIn,
                    bool colourModeIn, int drawMethodIn, bool symbols);
    // Appends curves after the present ones; kind and options stay.
    void AddDistributions(int n, const distribution *const *distributions, const char *const *legends,
                          const double *weights);
    void AddXYCurves(int n, const distribution2 *const *distributions, const char *const *legends,
                     const double *weights);
    // One curve per group of calculated fragments of the same nucleus (kind
    // 0); column is the result column whose value the legend shows (-1 none).
    void SetFragmentCurves(int n, const distribution *const *distributions, Ccalc *const *fragments,
                           int column, const double *weights, int legendModeIn, bool colourModeIn,
                           int drawMethodIn, bool symbols);
    // Error half-widths of curve index (among the kept curves); ignored for a
    // wrong index, a null distribution or one whose maximum is not above 0.
    void SetYErrors(int index, const distribution *errors);
    void SetXErrors(int index, const distribution *errors);
    void CopyCurvesFrom(const TMyPlot &source);

    // Chart cells (kinds 25 and 35): cells with value -777 are left out;
    // labels of 1 to 18 characters are kept. Kind 25 gets its colour scale,
    // kind 35 reads its named classes from legendClassFile.
    void SetCells(int n, const double *x, const double *halfX, const double *y, const double *halfY,
                  const double *value, bool logarithmic, int kindIn, const int64_t *codes,
                  const char *const *labels);
    // One background cell per known bound nucleus of the chart map; built once
    // until the next ClearData.
    void SetNuclideBackground(int xCode, int yCode);
    void SetNuclideAxes(int xCode, int yCode);
    void MarkNucleus(double n, double z, double size);
    void CopyCellsFrom(const TMyPlot &source, int kindIn);
    void BeginHistogram2D();
    void BeginSpectrum();
    void BeginPeaks(int count, const char *unused);
    // Reads legendClassFile into legendClasses.
    void ReadLegendClasses();

    // ---- text export (tab-separated, C-locale numbers, UTF-8 texts) ----
    // Curves by columns (drawing method 0 or kind 5): per visible curve with
    // intervals an x column, a weighted y column and its error column, "-"
    // for gaps and beyond a curve's end. Otherwise every visible curve read
    // on one grid of twice the first curve's intervals over the x range.
    void WriteCurvesText(FILE *file) const;
    // Chart cells: caption and information lines after "! ", the column line
    // and "x y value" per cell.
    void WriteChartText(FILE *file, const QString &caption, const QString *infoLines) const;
    // Identification spots: caption lines, the column line and one line per
    // shown spot with its number in the list, name, x, x width, y, y width
    // and value.
    void WriteSpotsText(FILE *file, const QString &caption, const QString *infoLines) const;

    void ToggleLogScale();
    // Peak plots: writes the peaks to peakResultFile, a header line and one
    // line per peak, the shown peaks first (last field 1), then the hidden
    // ones (0), without a final line break. The peaks-changed flag is cleared
    // even when the file cannot be written.
    void SavePeakResults();
    // Identification spots (kind 20) of the first n entries, entry j showing
    // result row j mod rows: one spot per entry that passes the plot's row
    // selection and has both values (-777 marks a value not computed), with
    // the row's rate and gamma rates as its three values; no labels above 50
    // spots; a logarithmic colour scale from just below the smallest rate
    // (not below the plot threshold). entries (optional) receives the entry
    // of each spot.
    void SetIdentSpots(int n, const double *xValues, const double *xWidths, const double *yValues,
                       const double *yWidths, int rows, std::vector<int> *entries = nullptr);
    // Identification plots: every spot shows its value column (0 rate, 1
    // isomer-gamma rate, 2 detected-gamma rate); the logarithmic colour
    // scale starts just below the smallest positive value m (at m / 1.1),
    // the linear one at m, neither below the plot threshold; the scale is
    // rebuilt unless a run is stopped.
    void SelectIdentValue(int column);
    void ToggleScaledBoxes() { scaledBoxes = !scaledBoxes; }
    void ToggleHideCells() { hideCells = !hideCells; }
    void ToggleFillCircles() { fillCircles = !fillCircles; }
    void ToggleLabels() { labels = !labels; }
    void CycleLegendMode() { legendMode = (legendMode + 1) % 3; }
    void ToggleColourMode() { colourMode = !colourMode; }

    // ---- texts, markers, bands and options ----
    void SetAxisTitles(const char *x, const char *y);
    void SetAxisTitleTexts(const QString &x, const QString &y);
    void SetNote(const char *text);
    void SetNoteText(const QString &text);
    void SetValueUnit(const char *text);
    void SetValueUnitText(const QString &text);
    void UpdateDensityTitle();
    void SetXMarker(double halfWidth, double centre);
    void SetYMarker(double halfWidth, double centre);
    // Copies of the n bands replace the old ones; n <= 0 changes nothing.
    void SetBands(int n, const PlotBand *const *newBands);
    void ClearBands() { bands.clear(); }
    // The calibration of an axis (channel = inverse factor x value + inverse
    // offset), owned elsewhere: a detector block's or the total-kinetic-energy
    // one. An edit of that object shows in every sub-plot that refers to it.
    void SetXCalibration(PhysValue *calibration) { xCalibration = calibration; }
    void SetYCalibration(PhysValue *calibration) { yCalibration = calibration; }
    void SetFitStatistics(const char *title, int count1, int count2, double value1, double value2,
                          double value3, double value4);
    void SetDrawMethod(int method) { drawMethod = method; }
    void SetDrawSymbols(int on) { drawSymbols = on != 0; }
    void SetDrawErrors(int on) { drawErrors = on != 0; }
    void SetDrawGrids(int on) { drawGrids = on != 0; }
    void SetDrawMarkerLines(int on) { drawMarkerLines = on != 0; }
    // The label styles and map options as one label-settings record, and back.
    ChartLabelSettings LabelSettings() const;
    void SetLabelSettings(const ChartLabelSettings &settings);
    // full: repaints the whole item; otherwise only the colour-scale strip.
    void Refresh(bool full);

    // ---- zoom label and colour-scale arrows ----
    // The magnifier label enters the sub-plot's scene (once it is in one).
    void AddZoomLabel();
    // The up and down arrow labels of chart and identification plots.
    void AddScaleArrows();
    // Shows the magnifier in the lower-left corner of the frame, 16 pixels
    // wide, or hides it.
    void PlaceZoomLabel(bool show);

    TGraph *owner = nullptr;

    // ---- fields of the sub-plot ----
    double pickedX = -777, pickedY = -777;
    QString classMapFile;
    QString legendClassFile;
    LabelStyle identLabelStyle, valueLabelStyle;
    // "Dim", "Sec", "SecS", "BorderColor", "CellBorder", "Grid", "Slits".
    int32_t mapOptions[7] = {0, 0, 0, 0, 0, 0, 0};
    std::unique_ptr<PlotQuantities> quantities;
    int lineThickness = 2;
    bool chargeStateNote = false;
    double colourStripHeight = 2500;
    bool methodLocked = false;
    bool xPlain = true, yPlain = true;
    PhysValue *xCalibration = nullptr; // lent, not owned
    PhysValue *yCalibration = nullptr;
    bool backgroundBuilt = false;
    FitStatistics fitStatistics;
    std::vector<PlotSpot> spots;
    std::vector<PlotCurve> curves;
    std::vector<PlotCell> cells;
    std::vector<PlotCell> backgroundCells;
    std::vector<LegendClass> legendClasses;
    int xAxisCode = -1, yAxisCode = -1;
    MarkedNucleus markedNuclei[5];
    int markedCount = 0;
    int identValueColumn = 0;
    std::vector<PlotBand> bands;
    QString valueUnit = "mb";
    QString peakResultFile;
    QString xTitle = "X-Axis", yTitle = "Y-Axis", note;
    int drawMethod = 3; // 0 line, 1 and 2 interpolations, 3 spline, 4/5 histograms, 6 none
    int sigmaCount = 1;
    bool choosable = true;
    bool fullRepaint = true;
    bool busy = false;
    int kind = -1;
    int itemCount = 0;
    int backgroundCount = 0;
    int legendMode = 1; // 0 above each curve, 1 boxed, 2 none
    bool colourMode = false, hideCells = false, drawSymbols = false, drawErrors = true, drawGrids = true,
         drawMarkerLines = true, scaledBoxes = false;
    bool exchanged = false;
    bool peaksChanged = false;
    QRect arrowRects[2];
    bool labels = true, fillCircles = true;
    bool halfLifeValues = false;
    int chargeStateMode = 0; // of the options record at construction
    int resultColumn = 0;
    int pickedCell = -1;
    double xMarkerCentre = 0, xMarkerHalfWidth = 0, yMarkerCentre = 0, yMarkerHalfWidth = 0;
    QPointer<ClickableLabel> zoomLabel;
    QPointer<ClickableLabel> scaleArrows[2]; // up, down
    QPointer<QGraphicsProxyWidget> zoomLabelProxy;
    QPointer<QGraphicsProxyWidget> scaleArrowProxies[2];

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
    // The scene x (of 1000) where a chart with a board of named classes
    // (kind 35) ends, leaving the board room for names of some 25 letters.
    static constexpr int ClassBoardChartRight = 850;
    double areaX = 0, areaY = 0, areaWidth = 0, areaHeight = 0;

    // ---- painting ----
    // The dispatch by plot kind: frame and axes, then the kind's painter.
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    // Bands, ticks, grid lines, axis titles, marker pairs, note and frame lines.
    void DrawFrame(QPainter *painter);
    // One-dimensional curves with symbols, error bars and legend.
    // placeOnly: no painting, only the boxed legend's choice of a place
    // inside the frame or beside it (legendRoom).
    void DrawCurves(QPainter *painter, bool placeOnly = false);
    // Whether the kind is painted as curves (DrawCurves), not as a map,
    // chart or spots.
    bool DrawsCurves() const;
    // Sigma rings of the spots of identification and peak plots.
    void DrawSpotEllipses(QPainter *painter);
    // The sigma rings of the spots above the threshold, coloured by level.
    void DrawSpotRings(QPainter *painter);
    // The labels of the shown spots above the threshold, white with a magenta
    // and black halo, each in the middle of its spot.
    void DrawCellLabels(QPainter *painter);
    // Kind 28: the name of every source with more than 5 accepted events at
    // the mean of its events (h: the half-height offset of the label).
    void DrawSourceLabels(QPainter *painter, double h);
    // The read-out box of the picked point in the right-hand strip of
    // identification and chart plots: its coordinates, or the spot or
    // nucleus under it with its value; sets pickedCell and colourStripHeight.
    void DrawPickedPoint(QPainter *painter);
    // Charts of nuclides (kinds 25 and 35): legend, nuclide background, one
    // box per nucleus in its level or class colour, marked nuclei and the
    // marker pairs.
    void DrawChartCells(QPainter *painter);
    // The value text of a chart cell: the value ("%.1e" on a logarithmic
    // scale or above 1e5, "%.3f" up to 10, else "%.1f"), or with "Sec" on a
    // half-life chart the half-life in its unit; "Dim" appends the unit. On a
    // half-life chart a cell label, else a positive share in per cent (the
    // code field read as a double), replaces the text.
    QString ChartValueText(const PlotCell &cell) const;
    // Strictly inside the plot area (item units).
    bool StrictlyInside(double x, double y) const;
    // The gap kept between a text laid in the plot area (the note, the boxed
    // legend) and the area's lines: 0.4 of the height of the painter's font,
    // as item x and item y units of the same length on the screen.
    QPointF TextMargin(const QPainter &painter) const;
    // The note as last painted, in item units (empty without a note).
    QRectF noteBox;
    // The boxed legend as last painted, in item units (empty without one).
    QRectF legendBox;
    // The width the plot area gave up for a boxed legend beside it (item
    // units): where every place inside the frame would cover plotted points.
    // Found again after every rescaling and change of the curves.
    double legendRoom = 0;
    // The statistics boxes' font: 0.42 of the base font's size.
    QFont McStatisticsFont() const;
    // Whether the statistics show the beam line; their number of lines; the
    // bottom of their boxes (item units, in the strip).
    bool McBeamLine() const;
    int McStatisticsLines() const;
    double McStatisticsBottom() const;
    // The top of the statistics box: colourStripHeight.
    double McStatisticsTop() const;

    // ---- two-dimensional maps: contour, pixel maps, projections ----
    // The user's polygon contour, or none.
    std::unique_ptr<PlotContour> contour;
    // Pixel maps of the Monte-Carlo kinds and the counts of a kind-4
    // histogram: columns x rows values, row i and column j at i * columns + j.
    // Map pixel rows run from the top of the plot area down, histogram rows
    // upward. countedPixels is the number of pixels counted into the map.
    int32_t countedPixels = 0;
    std::vector<int16_t> pixelCounts;
    std::vector<float> pixelValues; // kind 29
    int32_t columns = 0, rows = 0;
    // Kind-4 histogram: bin (j, i) stands for the point x0 + (j - 0.5) dx,
    // y0 + (i - 0.5) dy; x1 and y1 are the ends of the ranges.
    double histogramX0 = 0, histogramX1 = 0, histogramY0 = 0, histogramY1 = 0;
    double histogramDx = 0, histogramDy = 0;

    // Side of one map pixel in item units: 10 x "MCpixelTrans" for kinds 27
    // to 30, 10 x "MCpixel" for the others.
    int MapPixelSide() const;
    // Item position of the centre of map column j / map row i (rows from the top down).
    double MapPixelItemX(int j) const { return areaX + unitY + MapPixelSide() * (j + 0.5); }
    double MapPixelItemY(int i) const { return areaY + unitX + MapPixelSide() * (i + 0.5); }
    // The pixel array of the kind (float values for kind 29) holds columns x rows values.
    bool PixelMapFilled() const;
    // Item position -> data value of the axis (10 to the axis coordinate on
    // a logarithmic axis), and data value -> axis coordinate (log10 of the
    // value on a logarithmic axis, -1e300 for a value <= 0 there).
    double ItemToValueX(double itemX) const;
    double ItemToValueY(double itemY) const;
    double AxisCoordinateX(double value) const;
    double AxisCoordinateY(double value) const;
    // With a contour: a point clicked at item position (x, y), to be turned
    // into axis values at the next paint.
    void AddContourPoint(QPointF point);
    // Turns the clicked corners of the contour (flag 0) into data values.
    void ResolveContourPoints();
    // Sum, maximum, means, widths and covariance of the map inside a closed
    // contour (kinds 4, 20, 25 to 30 and 35; others leave the statistics 0).
    void ContourStatistics();
    // Text of the boxes in the right-hand strip (read-out, contour
    // statistics): a copy of the base font at 0.7 x the legend scale, the
    // line height and the gap between lines, in item units.
    struct StripBoxText
    {
        QFont font;
        double line;
        int gap;
    };
    StripBoxText StripBoxFont() const;
    // The contour in red and, when closed, its statistics box; painted last.
    void DrawContour(QPainter *painter);
    void DrawContourStatistics(QPainter *painter);
    // Adds the map's content inside the window (mode 0 onto x, 1 onto y) or
    // the contour (2 onto x, 3 onto y) into the points of target; false for
    // kinds without two-dimensional content.
    bool Project(int mode, distribution2 &target);
    // Exchanges x and y of the spots or cells, the ranges, titles,
    // calibrations, markers and nuclide axis codes.
    void ExchangeAxes();

    // ---- Monte-Carlo runs: event sources, counters, the time slices of
    // events that the run's loop generates and the painters that draw them ----
    // The event sources, one per nucleus (owned), their number and the
    // capacity of the list.
    std::vector<std::unique_ptr<MCtransmission>> mcSources;
    int mcSourceCount() const { return int(mcSources.size()); }
    int mcSourceCapacity = 0;
    double mcTotalWeight = 0;
    // 1: each event picks its source at random by weight; 0: sources in turn.
    int mcSampleByWeight = 1;
    int mcSourceMode = 0; // 0 current fragment, 1 all calculated, 2 isotope list, 3 input rays
    // Over the grid 0..capacity, source k at point k + 1: weights, sums of
    // the plotted x and y of accepted events, accepted and generated events.
    std::unique_ptr<distribution> mcWeights, mcSumX, mcSumY, mcAccepted, mcTried;
    std::unique_ptr<distribution2P> mcSampler; // source index from the weights
    double beamPerEvent = 0;                   // beam particles per second per unit of weight
    // Events accepted and generated since the last restart; a counter that
    // reaches McCounterFold is folded into its overflow double.
    int32_t acceptedCount = 0, generatedCount = 0;
    double acceptedOverflow = 0, generatedOverflow = 0;
    double eventRate = 0;                     // events per second in the last time slice
    // A time slice of n events in t seconds ended: adapts the budget (see
    // AdaptMcBudget) and keeps the slice's rate.
    void EndMcSlice(int &budget, int events, double seconds);
    int32_t largestCount = 500;               // largest pixel count of a count map
    bool restart = false;                     // the next paint clears the accumulated map
    std::unique_ptr<distribution> trajectory; // the current event's trajectory (envelope map)
    double mapMaximum = 0, mapMinimum = 0;    // positive cells of the deposition map
    // The generators of the kinematics (kind 26) and catcher (kind 27) plots.
    std::unique_ptr<TwoBodyMC> twoBody;
    std::unique_ptr<IsolCatcherTracker> catcher;
    // The output ray file while it is written, and its progress gauge.
    FILE *rayFile = nullptr;
    long long rayLines = 0; // lines of events written into it
    std::unique_ptr<TMyGauge> rayGauge;

    // Deletes every source (released first) and the per-source distributions.
    void ClearMonteCarlo();
    // Room for n sources: 1, n itself for n <= 0, or -100..-104 when a
    // distribution could not be made.
    int AllocateMonteCarlo(int n);
    // Takes the source: the new count, -1 with a full list (the source is
    // released and deleted), -2 for none.
    int AddMonteCarloItem(MCtransmission *source);
    // Prepares every source (counters of the blocks cleared, progress shown)
    // and builds the sampler: the count, or ~k when source k failed.
    int InitMonteCarloItems(QWidget *parent);
    // The source of the event just counted as generated (mcTried + 1): by
    // weight, or in turn by the generated counter; -1 without sources.
    int ChooseMonteCarloSource();
    // An accepted event of source k into its sums of x and y and its count.
    void AddSourceEvent(int k, double x, double y);
    // Generated and accepted totals with the overflow folded in.
    void FoldMcCounters();
    double GeneratedTotal() const { return generatedCount + generatedOverflow; }
    double AcceptedTotal() const { return acceptedCount + acceptedOverflow; }
    // Clears the counters, the largest count and (withSources) the per-source
    // statistics; the restart flag is cleared.
    void ResetMcCounters(bool withSources);
    // The inner rectangle of the pixel maps: the plot area less one size unit
    // on every side.
    QRectF McInnerRect() const;
    // Rebuilds the 15 count levels from the largest count (when it changed)
    // and paints the legend.
    void DrawCountScale(QPainter *painter);
    // The count level of a pixel with m counts, 0..14.
    int CountLevel(int m) const;
    // Fills every non-zero pixel of the count map.
    void PaintCountPixels(QPainter *painter, const QRectF &inner, int p);
    // The pixel grid of a map painter for pixels of side p: columns and rows
    // that fit the inner rectangle. Kept: the grid holds its counts; else it
    // is zeroed (Restarted, with the per-source statistics, when the restart
    // flag was set; New for a grid of another size) and the counters are
    // cleared. Empty when not one pixel fits.
    enum class MapGrid { Empty, Kept, Restarted, New };
    MapGrid PrepareMapGrid(int p, bool floatCells);
    // Index of the map pixel (columns x rows of side p from the inner
    // rectangle's corner) holding the item point; -1 outside the pixels.
    long MapCell(double itemX, double itemY, const QRectF &inner, int p) const;
    // One count more (up to 32000) in the pixel of the item point; false outside.
    bool AddCount(double itemX, double itemY, const QRectF &inner, int p);
    // Counts one event point (axis values) into its pixel; false outside.
    bool CountPoint(double x, double y, const QRectF &inner, int p);
    // The statistics box of a run in the right-hand strip; sets LastMCEfficiency.
    void DrawMcStatistics(QPainter *painter);
    // With an open output ray file: closes it, paints the statistics box
    // (with a painter), drops the gauge and asks the window to stop.
    void FinishRayFileRun(QPainter *painter);
    // One time slice of events of a running map (kinds 20, 26 to 30): until
    // more events than the kind's budget or more than one second; the budget
    // is then adapted. Nothing while the run is not going on.
    void GenerateMonteCarloSlice();
    // The painters of what the slices made: the event map of kinds 20, 26,
    // 27 and 28; the energy-deposition map (kind 29: the mean deposit per
    // accepted event); the envelope map (kind 30: trajectories counted into
    // pixels). Each with the statistics box.
    void PaintEventScatter(QPainter *painter);
    void PaintDepositionMap(QPainter *painter);
    void DrawEnvelopeMap(QPainter *painter);
    // A new trajectory grid over x0 .. x1 with n intervals (x0 <= 0: 1e-5).
    void SetEnvelopeGrid(double x0, double x1, int n);
    // Traces one event of the source into the trajectory; false when it is
    // not drawn (lost without the show-all option, no block reached, or
    // outside an aperture with the aperture option).
    bool TraceEnvelope(MCtransmission *source);

signals:
    void sendCmButtonMonteCarloStop();

public slots:
    // Move the colour scale down or up by one level and repaint it.
    void CmBtnDown();
    void CmBtnUp();
    // A copy of this sub-plot in a plot window of its own.
    void CmZoomPlot();

protected:
    void resizeEvent(QGraphicsSceneResizeEvent *event) override;

private:
    void Rescale();
    // Logical dots per inch of the screen the sub-plot is shown on.
    double ScreenDpi() const;
    // The smallest fraction of fontPoints among the texts the sub-plot paints.
    double SmallestTextScale() const;
    // The scale of the scene along x (axis 0) or y (1): the frame's extent over 10000.
    double FrameScale(int axis) const;

public:
    // The height in pixels of the smallest text the sub-plot would paint by
    // the scaled fonts alone (before any raise to the readable size), were
    // its view (text scales) sx x sy pixels per scene unit.
    double ScaledTextPixels(double sx, double sy) const;

private:

    // The time slices of the three kinds of maps.
    void GenerateScatterSlice();
    void GenerateDepositionSlice();
    void GenerateEnvelopeSlice();
    // The deposition map's per-cell factors (also written into its quantities).
    void DepositionScales(double &fx, double &fy);
    MapGrid PrepareDepositionGrid(int p, double &fx, double &fy);
    // Clears the data of the previous kind (when there is any) and sets the new kind.
    void ReplaceData(int newKind);
    void StoreOptions(int legendModeIn, bool colourModeIn, int drawMethodIn, bool symbols);
    // Appends curves for the kept entries (weight above 0, distribution given)
    // with units "%02d plot1" from the running curve index (or unit given).
    void AppendCurves(int n, const distribution *const *distributions, const char *const *legends,
                      const double *weights, const char *fixedUnit, const char *nullLegend);
    void SetErrors(int index, const distribution *errors, bool y);
};
