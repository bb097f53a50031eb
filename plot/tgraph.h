// The plot window: one or more sub-plots laid out on a fixed 1000 x 1000
// graphics scene, the title and information labels above them, a tool bar of
// plot commands, a status bar with the date of the plot and an embedded
// progress gauge used while the builder computes.
//
// Builders use it in one order: new (no parent), show, SetTitle, the progress
// bracket (ShowProgress .. HideProgress), CreatePlots, for each sub-plot
// SetupPlot and its data, SetInfoLine, ShowGraph with a size mode. The window
// then belongs to the user and is destroyed when it is closed.
#pragma once

#include "transmission/fragment_observables.h"
#include "widgets/tmygauge.h"

#include <QMainWindow>
#include <QPoint>
#include <QRect>
#include <QString>

#include <memory>
#include <vector>

class BLOCK;
class Compound;
class IdentificationEventSampler;
class QAction;
class QGraphicsScene;
class QGraphicsView;
class QLabel;
class QMouseEvent;
class QPushButton;
class QRubberBand;
class QToolBar;
class TMyPlot;

namespace Ui {
class c_Graph;
}

// The window geometry of ShowGraph for a size mode, centred on the current
// geometry; w12 and h12 are the available screen width and height divided by
// 12. Size mode 4 (maximised) is not a geometry; unknown modes act as mode 0.
QRect PlotWindowGeometry(int sizeMode, const QSize &available, const QRect &current);

class TGraph : public QMainWindow
{
    Q_OBJECT

public:
    // The tool-bar commands in their creation order.
    enum Action {
        CmPrintWholeAction,
        CmPrintHalfAction,
        CmInvertAxisAction,
        CmSetAxisAction,
        CmDoDifferentColorAction,
        ChangeLogLinAction,
        CmMethodsAction,
        CmDoLegendAction,
        CmSavePlotAction,
        CmSetAction,
        CmSecReactAction,
        CmStatisticsAction,
        CmFillCircleAction,
        CmIdentAction,
        CmInvertXYAction,
        CmContourAction,
        CmProjectionAction,
        CmSavePlotMCAction,
        CmShowMCtransmissionAction,
        CmCalibrationAction,
        CmGammaAction,
        CmSigmaAction,
        CmDoDifferentRectangleAction,
        CmTableOfNuclidesAction,
        CmScaleEditAction,
        CmSaveFileBiResultAction,
        ClearZoomAction,
        CmZoomPlusAction,
        CmZoomMinusAction,
        CmHelpAction,
        ActionCount
    };

    // kind: the plot kind (tool bar, mouse gestures, export); mode: the
    // builder's small integer, of which only 2 has an effect (CreatePlots).
    TGraph(QWidget *parent, int kind, int mode);
    ~TGraph() override;

    // Title (Latin-1; null gives "Plot") and its QString form: the rich text
    // goes to the title label at ShowGraph, the text without tags to the
    // window title at once.
    void SetTitle(const char *title);
    void SetTitleText(const QString &title);
    // Information line 0, 1 or 2 (other numbers are ignored); null empties it.
    void SetInfoLine(const char *text, int line);
    void SetInfoLineText(const QString &text, int line);
    // Names the block whose yields the plot shows; a null block changes nothing.
    void SetYieldBlock(const BLOCK *block);
    void SetYieldBlockName(const QString &name);
    // Kind 2 only: copies of the optimal target and stripper materials.
    void SetOptimalMaterials(const Compound &target, const Compound &stripper);

    // The progress gauge: percentages are limited to 0..100; UpdateProgress
    // returns true when the user confirmed Cancel (false while the gauge is
    // not shown).
    void ShowProgress();
    void SetProgress(int percent);
    bool UpdateProgress(int percent);
    void HideProgress();

    // Replaces the sub-plots by count fresh ones. chargeStateNote: the plot
    // shows distributions of calculated fragments and gets the charge-state
    // and reaction note.
    void CreatePlots(int count, bool chargeStateNote);
    void DeletePlots();
    // Places sub-plot index: (x1, y1) upper-left and (x2, y2) lower-right
    // corner in the 1000 x 1000 layout square with y upward; then the axis
    // ranges (see TMyPlot::SetupFrame). An index outside the sub-plots does
    // nothing.
    void SetupPlot(int index, double x1, double y1, double x2, double y2, int yAutoMode, double xmin,
                   double xmax, double ymin, double ymax, bool logY, bool autoscale, bool logX);
    // The last step of every builder: labels, size (mode 0, 1, 2, 3, 7 as in
    // PlotWindowGeometry, 4 maximised) and the end of the building state.
    void ShowGraph(int sizeMode);
    // The wanted geometry, made larger (about its centre, within the
    // available size) until the sub-plots' scaled texts are readable, and
    // moved inside the available area (the screen without its panels): never
    // larger than it.
    QRect ReadableGeometry(const QRect &wanted, const QRect &available);
    // What the window holds besides its view (tool bar, labels, status bar).
    QSize ViewExtra();
    void Redraw();
    void RepaintPlots();
    // Sets the full-repaint flag of every sub-plot.
    void SetFullRepaint(bool on);
    // Busy sub-plots stop their paint after the frame.
    void SetPlotsBusy(bool on);
    void RequestStop(bool on);
    void RescalePlots(bool repaint);

    void ShowTitleLabels();
    void ShowDateLabels();
    void ShowYieldNote();
    void ShowChargeStateNote();

    // The projection of the first sub-plot's map in mode 0..3 (onto x or y,
    // inside the window or the contour) in a new window of its own, shown;
    // null when the window's kind has no projection or the range is empty.
    TGraph *ShowProjection(int mode);

    QAction *ActionAt(Action a) const { return actions[a]; }
    // Enables an action that exists for this window; nothing otherwise.
    void EnableAction(Action a, bool on);

    // ---- Monte-Carlo run ----
    // Run state s (copied into every sub-plot) with its buttons and label.
    void SetMonteCarloState(int state);
    // Until the run is stopped: one time slice of events of the first
    // sub-plot, its repaint, and the pending events for at most 100 ms.
    void RunMonteCarloLoop();
    // The run of the map kinds 26..30: state 0, tool bar off, the loop.
    void StartMonteCarloMaps();

    // ---- statistics and text export of one sub-plot ----
    // The sub-plot a command works on: index 0 when the window has one,
    // else the user's choice; false when there is none or the choice was
    // cancelled.
    bool ChoosePlot(int &index);
    // The statistics report of sub-plot index: caption, information lines,
    // with several sub-plots its number and note, then the table of its
    // curves (rows up to a stop through the progress gauge).
    QString StatisticsReport(int index);
    // Asks for a file (proposing the last one, absolute in the working
    // folder) and writes the data of sub-plot index as text in the layout of
    // the window's kind; a file that cannot be opened gives a warning.
    void SavePlotText(int index);

    bool closed = false;
    int plotCount = 0;
    DetectorSetup detectors;
    std::vector<TMyPlot *> plots;
    QGraphicsView *view = nullptr;
    QGraphicsScene *scene = nullptr;
    bool progressActive = false;
    int mouseMoveSkip = 0;
    bool building = true;
    TMyGauge gauge;
    Compound *optimalTarget = nullptr;
    Compound *optimalStripper = nullptr;
    int chargeStateMode = 0; // 0 selected Z-q, 1 all separately, 2 sum, 3 without charge states
    int reactionMode = 0;    // 0 chosen mechanism, 1 all separately, 2 sum
    int zoomPlot = -1;
    bool contourEntry = false;
    int kind = 1;
    int mode = 1;
    int mcState = -1; // -1 no run, 0 running, 1 stopped, 2 running again after Continue
    bool stopRequest = false;
    // The event sampler of an identification plot's run (kind 20).
    std::unique_ptr<IdentificationEventSampler> identSampler;
    QString caption;
    QString title;
    QString infoLines[3];
    QString yieldBlock;
    QString saveFile;
    bool chargeStateNote = false;

    QPushButton *pb_MC = nullptr, *pb_Stop = nullptr, *pb_Continue = nullptr;
    QLabel *label_title = nullptr, *label_str1 = nullptr, *label_str2 = nullptr, *label_str3 = nullptr;
    QLabel *label_chargeStates = nullptr, *label_pseudo = nullptr, *label_gate = nullptr;
    QWidget *widgetTop = nullptr;
    QLabel *dateLabel = nullptr, *ownerLabel = nullptr;
    QToolBar *toolBar = nullptr;
    QRubberBand *zoomBand = nullptr;
    QAction *actions[ActionCount] = {};
    // The scene point of the last press and the view point where the last
    // zoom began (whole pixels).
    QPoint pressPoint, zoomOrigin;

    // ---- mouse ----
    // A mouse event of the window in the plot view's coordinates (the tool
    // bar at the left or top edge taken off), and that point in the scene.
    QPoint ViewPosition(const QMouseEvent *event) const;
    QPoint ScenePosition(const QMouseEvent *event) const;
    // Moves and releases reach the window through its filter on the view's
    // viewport; their positions are viewport coordinates.
    void HandleViewMouseMove(const QMouseEvent *event);
    void HandleViewMouseRelease(const QMouseEvent *event);
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void sendRefreshBlock();
    void sendPlotGamma();
    void sendDialogMC();

public slots:
    // ---- tool-bar commands; each acts on every sub-plot, settings taken
    // from the first, and repaints ----
    // The print commands only record the page layout (PlotPrintLayout).
    void CmPrintHalf();
    void CmPrintWhole();
    void CmSetAxis();
    // Exchanges the x and y axes of every sub-plot.
    void CmInvertXY();
    void CmDoDifferentColor();
    // Kind 8: both axes through the lin/log dialog; other kinds toggle the
    // y axis (or the colour scale of maps).
    void ChangeLogLin();
    void CmMethods();
    // Text export of a chosen sub-plot (SavePlotText).
    void CmSavePlot();
    // Kind 2: the optimal materials go into the target and stripper blocks.
    void CmSet();
    // The secondary-reaction report "contribution.txt" of the working folder.
    void CmSecReact();
    // Shows the statistics of a chosen sub-plot in a text window.
    void CmStatistics();
    void CmFillCircle();
    void CmInvertAxis();
    // After the dialog was accepted, the user enters a new contour on the
    // first sub-plot with the mouse.
    void CmContour();
    // Asks for the projection mode and shows the projection of the first
    // sub-plot (ShowProjection).
    void CmProjection();
    void CmShowMCtransmission();
    void CmCalibration();
    void CmSavePlotMC();
    void CmSigma();
    void CmGamma();
    void CmTableOfNuclides();
    void CmScaleEdit();
    // Kind 6: the first sub-plot's peaks into its peak result file.
    void CmSaveFileBiResult();
    // Plot texts 10 % larger or smaller (PlotTextScale).
    void CmZoomPlus();
    void CmZoomMinus();
    void ClearZoom();
    void CmHelp();
    void CmDoLegend();
    void CmDoDifferentRectangle();
    void CmIdent();
    void CmButtonMonteCarlo();
    void CmButtonMonteCarloStop();
    void CmButtonMonteCarloContinue();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Scales the scene onto the view's viewport and the sub-plots' texts
    // with it; on every resize of the window or of the view (the labels
    // above the view come and go).
    void FitSceneToView();
    // The tool-bar actions of the window's kind, in their fixed order.
    void CreateActions();
    // Index of the first sub-plot whose frame holds the scene point and whose
    // plot area holds it too; -1 none. item receives the point in the
    // sub-plot's item units.
    int PlotAt(const QPoint &scenePoint, QPointF *item) const;

    Ui::c_Graph *form;
};
