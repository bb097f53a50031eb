// The plot window: construction, the builder operations, labels, progress,
// sizing and the window events.
#include "plot/tgraph.h"

#include "core/nuclei/element_tables.h"
#include "core/nuclei/material.h"
#include "core/numerics/rich_text.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "plot/marked_text.h"
#include "plot/plot_settings.h"
#include "plot/tmyplot.h"
#include "transmission/mc_identification_sampler.h"
#include "ui_c_graph.h"
#include "widgets/get_main_window.h"
#include "widgets/small_widgets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>

// Works in whole twelfths, so remainders of the division are lost. With 1920 x 1040 available, w12
// is 160 and h12 is 86; mode 0 around the centre (960, 520) gives a 960 x 688 window at (480,
// 176). The result may reach outside the screen; ReadableGeometry moves it back.
QRect PlotWindowGeometry(int sizeMode, const QSize &available, const QRect &current)
{
    const int w12 = available.width() / 12, h12 = available.height() / 12;
    const int cx = (current.left() + current.right()) / 2;
    const int cy = (current.top() + current.bottom()) / 2;
    switch (sizeMode) {
    case 1:
        return QRect(cx - 4 * w12, static_cast<int>(cy - 4.5 * h12), 8 * w12, 9 * h12);
    case 2:
        return QRect(cx - 5 * w12, cy - 5 * h12, 10 * w12, 10 * h12);
    case 3:
        return QRect(static_cast<int>(cx - 5.5 * w12), static_cast<int>(cy - 5.5 * h12), 11 * w12, 11 * h12);
    case 7:
        return QRect(cx - 3 * w12, static_cast<int>(cy - 5.5 * h12), 6 * w12, 11 * h12);
    default: // 0, and every mode no builder passes
        return QRect(cx - 3 * w12, cy - 4 * h12, 6 * w12, 8 * h12);
    }
}

namespace {
bool IsMonteCarloKind(int kind)
{
    return kind == 20 || (kind >= 26 && kind <= 30);
}

// Null when no top-level main window bears that object name; ShowDateLabels then leaves the owner
// text blank.
QWidget *FindMainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow *>(w) && w->objectName() == "MainWindow") return w;
    return nullptr;
}

int LimitPercent(int percent)
{
    return std::clamp(percent, 0, 100);
}
} // namespace

TGraph::TGraph(QWidget *parent, int kindIn, int modeIn)
    : QMainWindow(parent), gauge(nullptr, "Plot: initialization of distributions", "", 0, 100),
      form(new Ui::c_Graph)
{
    detectors.Clear();
    setWindowIcon(QIcon(":/wavo_small_new.ico"));
    if (objectName().isEmpty()) setObjectName("c_Graph");
    form->setupUi(this);
    // The form's texts of their own size (labels, buttons) are at least the
    // program's font, the preferences' size.
    const qreal least = QApplication::font().pointSizeF();
    // A font set in pixels reports a point size of -1, so the test for more than 0 leaves such
    // fonts alone.
    for (QWidget *w : findChildren<QWidget *>())
        if (w->testAttribute(Qt::WA_SetFont) && w->font().pointSizeF() > 0 && w->font().pointSizeF() < least) {
            QFont font = w->font();
            font.setPointSizeF(least);
            w->setFont(font);
        }
    setWindowModality(Qt::WindowModal);
    // An accepted close destroys the object, so a builder must not touch its pointer afterwards.
    // closeEvent refuses to close while building is set for this reason.
    setAttribute(Qt::WA_DeleteOnClose);
    // Has to be stored before CreateActions, which picks the actions by the window's kind. With
    // PlotsMinimized there is no tool bar and the action pointers stay null, which EnableAction
    // allows for.
    kind = kindIn;
    if (!PlotsMinimized) {
        toolBar = new QToolBar(this);
        toolBar->setIconSize(QSize(24, 24));
        CreateActions();
        addToolBar(Qt::LeftToolBarArea, toolBar);
    }
    mode = modeIn;
    saveFile = "plot.txt";
    caption = title = "Plot";
    setWindowTitle(caption);

    pb_MC = form->pb_MC;
    pb_Stop = form->pb_Stop;
    pb_Continue = form->pb_Continue;
    label_title = form->label_title;
    label_str1 = form->label_str1;
    label_str2 = form->label_str2;
    label_str3 = form->label_str3;
    label_chargeStates = form->label_chargeStates;
    label_pseudo = form->label_pseudo;
    label_gate = form->label_gate;
    widgetTop = form->widgetTop;
    // The title and the information lines wrap where the window is narrower
    // than they are long: on a small screen they would otherwise hold the
    // window wider than the screen.
    for (QLabel *line : {label_title, label_str1, label_str2, label_str3}) line->setWordWrap(true);
    label_chargeStates->hide();
    label_pseudo->hide();
    label_gate->hide();
    // The run's buttons take turns in one place: their change leaves the
    // plot's size (and so the pixel grid of a map) as it is.
    for (QPushButton *b : {pb_MC, pb_Stop, pb_Continue}) {
        QSizePolicy policy = b->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        b->setSizePolicy(policy);
    }

    view = form->graphicsView;
    scene = new QGraphicsScene(this);
    view->setScene(scene);
    view->setTransformationAnchor(QGraphicsView::NoAnchor);
    view->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    scene->setSceneRect(0, 0, 1000, 1000);
    view->setRenderHint(QPainter::Antialiasing);
    // With tracking on, the viewport also reports moves made with no button pressed. They reach
    // the window through the event filter installed next.
    view->viewport()->setMouseTracking(true);
    view->viewport()->installEventFilter(this);

    QPalette grey = statusBar()->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        grey.setColor(group, QPalette::Window, QColor(128, 128, 128));
        grey.setColor(group, QPalette::WindowText, QColor(128, 128, 128));
    }
    dateLabel = new QLabel("10/02/20 22:01", this);
    dateLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    dateLabel->setAlignment(Qt::AlignCenter);
    dateLabel->setMinimumWidth(130);
    dateLabel->setPalette(grey);
    ownerLabel = new QLabel(this);
    ownerLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ownerLabel->setMinimumWidth(300);
    ownerLabel->setPalette(grey);
    statusBar()->setSizeGripEnabled(true);
    statusBar()->addPermanentWidget(ownerLabel);
    statusBar()->addPermanentWidget(dateLabel);

    // Comes after the buttons and labels have been bound, since the run state is shown through
    // them.
    SetMonteCarloState(-1);
    if (IsMonteCarloKind(kind)) {
        EnableAction(CmProjectionAction, false);
        EnableAction(CmContourAction, false);
        EnableAction(CmSavePlotMCAction, false);
    }
    connect(pb_MC, &QPushButton::clicked, this, &TGraph::CmButtonMonteCarlo);
    connect(pb_Continue, &QPushButton::clicked, this, &TGraph::CmButtonMonteCarloContinue);
    connect(pb_Stop, &QPushButton::clicked, this, &TGraph::CmButtonMonteCarloStop);
    if (QMainWindow *main = GetMainWindow()) {
        // Connected by name because only QMainWindow is known here, so a wrong name shows at run
        // time, not when compiling. Queued delivery lets the emitting plot code return before the
        // main window reacts.
        connect(this, SIGNAL(sendRefreshBlock()), main, SLOT(CmRefresh()), Qt::QueuedConnection);
        connect(this, SIGNAL(sendPlotGamma()), main, SLOT(on_actionGammaPlot_triggered()),
                Qt::QueuedConnection);
    }

    // The Monte-Carlo dialog, a window above the plot windows, is found by its
    // object name and reached through its slot's name.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == "MCdialog" && w->metaObject()->indexOfSlot("EvMesGraphWasClosed()") >= 0)
            connect(this, SIGNAL(sendDialogMC()), w, SLOT(EvMesGraphWasClosed()));

    if (PlotsMinimized) showMinimized();
}

// The plots go first, while the scene they lie in still exists; the scene is a child of the window
// and is destroyed later by the base class. For kind 2 DeletePlots has already freed the materials
// and set them to null, so deleting them again here does nothing.
TGraph::~TGraph()
{
    DeletePlots();
    delete optimalTarget;
    delete optimalStripper;
    delete form;
}

void TGraph::EnableAction(Action a, bool on)
{
    if (actions[a]) actions[a]->setEnabled(on);
}

void TGraph::SetTitle(const char *text)
{
    SetTitleText(text ? QString::fromUtf8(text) : QString("Plot"));
}

void TGraph::SetTitleText(const QString &text)
{
    title = text;
    caption = StripHtmlTags(text);
    setWindowTitle(caption);
}

void TGraph::SetInfoLine(const char *text, int line)
{
    SetInfoLineText(text ? QString::fromUtf8(text) : QString(), line);
}

// Only stores the text. The label changes at the next ShowTitleLabels, which ShowGraph calls.
void TGraph::SetInfoLineText(const QString &text, int line)
{
    if (line < 0 || line > 2) return;
    infoLines[line] = text;
}

void TGraph::SetYieldBlock(const BLOCK *block)
{
    if (block) SetYieldBlockName(QString::fromLatin1(block->name ? block->name : ""));
}

void TGraph::SetYieldBlockName(const QString &name)
{
    yieldBlock = name;
    label_gate->show();
}

// The window owns its copies, and a second call overwrites them in place. DeletePlots frees them,
// so when CreatePlots replaces existing sub-plots the materials must be set again afterwards.
void TGraph::SetOptimalMaterials(const Compound &target, const Compound &stripper)
{
    if (kind != 2) return;
    if (optimalTarget)
        *optimalTarget = target;
    else
        optimalTarget = new Compound(target);
    if (optimalStripper)
        *optimalStripper = stripper;
    else
        optimalStripper = new Compound(stripper);
}

void TGraph::ShowProgress()
{
    progressActive = true;
    gauge.Start();
    mouseMoveSkip = -500;
}

// Ignored outside the ShowProgress .. HideProgress bracket, so shared computing code may report
// progress without knowing whether a gauge is shown. A value of 130 is passed on as 100, one of -5
// as 0.
void TGraph::SetProgress(int percent)
{
    if (progressActive) gauge.Step(LimitPercent(percent));
}

bool TGraph::UpdateProgress(int percent)
{
    if (!progressActive) return false;
    return gauge.StepAndCheck(LimitPercent(percent));
}

void TGraph::HideProgress()
{
    progressActive = false;
    gauge.Stop(true);
    mouseMoveSkip = -20;
}

// Any earlier sub-plots are deleted first, so pointers to them become invalid. A negative count
// acts as 0. The charge-state and reaction modes are fixed here from the options, and
// ShowChargeStateNote later describes these stored modes.
void TGraph::CreatePlots(int count, bool chargeStateNoteIn)
{
    if (!plots.empty()) DeletePlots();
    count = std::max(0, count);
    plots.assign(count, nullptr);
    plotCount = count;
    if (count > 6) {
        EnableAction(CmSavePlotAction, false);
        EnableAction(CmSetAxisAction, false);
        EnableAction(CmStatisticsAction, false);
    }
    chargeStateNote = chargeStateNoteIn;
    const OptionsRecordType defaults;
    const OptionsRecordType &options = OptionsRecord ? *OptionsRecord : defaults;
    chargeStateMode = options.ChargeStates;
    // A mode 2 plot of calculated fragments does not keep the sum: the option 2 becomes 1, all
    // separately. The next test must follow, because ChargeStateMode 0 overrides every choice with
    // 3, without charge states.
    if (chargeStateMode == 2 && chargeStateNote && mode == 2) chargeStateMode = 1;
    if (options.ChargeStateMode == 0) chargeStateMode = 3;
    reactionMode = options.PlotReaction;
    if (reactionMode == 2 && chargeStateNote && mode == 2) reactionMode = 1;

    for (int i = 0; i < count; ++i) {
        auto *plot = new TMyPlot(this);
        plot->setObjectName(QString("Plot%1").arg(i));
        scene->addItem(plot);
        plot->AddZoomLabel();
        plot->lineThickness = PlotLineThickness;
        if (kind == 20 || kind == 25 || kind == 35) plot->AddScaleArrows();
        // In mode 2 a sub-plot keeps the note only when charge states are selected one by one
        // (chargeStateMode 0), so this needs the adjusted value from above.
        plot->chargeStateNote = chargeStateNote && !(mode == 2 && chargeStateMode != 0);
        plots[i] = plot;
    }
}

// The scene owns the items it holds. Taking each one out first hands it back, so that it is
// deleted here and not a second time with the scene. plotCount is reset along with the vector
// because SetupPlot checks its index against it.
void TGraph::DeletePlots()
{
    for (TMyPlot *plot : plots) {
        if (plot && plot->scene()) plot->scene()->removeItem(plot);
        delete plot;
    }
    plots.clear();
    plotCount = 0;
    if (kind == 2) {
        delete optimalTarget;
        delete optimalStripper;
        optimalTarget = optimalStripper = nullptr;
    }
}

void TGraph::SetupPlot(int index, double x1, double y1, double x2, double y2, int yAutoMode, double xmin,
                       double xmax, double ymin, double ymax, bool logY, bool autoscale, bool logX)
{
    if (index < 0 || index >= plotCount) return;
    TMyPlot *plot = plots[index];
    // The layout has y upward and the scene y downward, so y is mirrored: corners at y1 = 900 and
    // y2 = 100 become 100 for the top and 900 for the bottom.
    plot->SetupFrame(x1, 1000 - y1, x2, 1000 - y2, yAutoMode, xmin, xmax, ymin, ymax, logY, autoscale, logX);
    // The item sits at the frame's upper-left corner (scene y downward) until
    // the next resize gives it the frame as its geometry.
    plot->setPos(plot->frameRect[0], plot->frameRect[1]);
}

// The labels are filled before the size is chosen, because showing or hiding them changes the room
// left for the view, which ReadableGeometry measures.
void TGraph::ShowGraph(int sizeMode)
{
    ShowTitleLabels();
    ShowDateLabels();
    ShowYieldNote();
    if (chargeStateNote) ShowChargeStateNote();
    if (sizeMode == 4) {
        showMaximized();
    } else {
        const QScreen *screen = QGuiApplication::primaryScreen();
        const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1040);
        const QRect opening = ReadableGeometry(PlotWindowGeometry(sizeMode, available.size(), geometry()), available);
        setGeometry(opening);
        // No resize event can be counted on when the size stays the same, yet the labels or the
        // plots may have changed, so the scene is fitted directly.
        if (isVisible() && size() == opening.size()) FitSceneToView();
    }
    // From here on the user can close the window; until then closeEvent refuses.
    building = false;
}

// Activating the layout applies pending label changes first; otherwise the sizes read here could
// be those from before the labels were shown or hidden.
QSize TGraph::ViewExtra()
{
    if (layout()) layout()->activate();
    return view ? size() - view->viewport()->size() : QSize();
}

QRect TGraph::ReadableGeometry(const QRect &wanted, const QRect &screenArea)
{
    // The window's frame (title bar, borders) lies inside the area too.
    const QRect outer = frameGeometry(), inner = geometry();
    // The widths of the frame are known only once the window is shown; before that the whole
    // screen area is taken as available.
    const QRect available = isVisible() ? screenArea.marginsRemoved(QMargins(
                                              inner.left() - outer.left(), inner.top() - outer.top(),
                                              outer.right() - inner.right(), outer.bottom() - inner.bottom()))
                                        : screenArea;
    QSize grown = wanted.size().boundedTo(available.size());
    if (!plots.empty() && view) {
        // What the window holds besides the view (tool bar, labels, status bar).
        const QSize extra = ViewExtra();
        // Tells whether every sub-plot's text would reach the least pixel size in a window of the
        // given size. The surroundings are measured once and taken as constant for all sizes
        // tried. A window with no room left for the view counts as unreadable and so keeps
        // growing.
        auto readable = [&](const QSize &window) {
            const double sx = (window.width() - extra.width()) / 1000.0,
                         sy = (window.height() - extra.height()) / 1000.0;
            if (sx <= 0 || sy <= 0) return false;
            for (const TMyPlot *plot : plots)
                if (plot->ScaledTextPixels(sx, sy) < MinTextPixels()) return false;
            return true;
        };
        // Larger by steps of 5 %, each side at most three quarters of the
        // available one (the main window stays in sight) unless it was
        // wanted larger; beyond that the sub-plots raise their fonts instead.
        const QSize largest = (available.size() * 0.75).expandedTo(grown).boundedTo(available.size());
        // On a 1920 x 1040 area the limit is 1440 x 780: 960 x 688 grows to 1008 x 722, 1058 x
        // 758, then 1111 x 780. From there only the width increases, so the proportions may
        // change. The loop ends when the texts are readable, when the limit stops further growth,
        // or after 40 steps.
        for (int step = 0; step < 40 && !readable(grown); ++step) {
            const QSize next = (grown * 1.05).boundedTo(largest);
            if (next == grown) break;
            grown = next;
        }
    }
    // The tool bar along the left edge shows every button (none behind its
    // extension): the window is made tall enough for it, and where the
    // screen is too low its icons become smaller, down to 16 pixels.
    if (toolBar && !toolBar->isHidden()) {
        const int below = statusBar() ? statusBar()->sizeHint().height() : 0;
        // Each pass asks for the size hint again, as it shrinks with the icons. The condition icon
        // > 16 with icon - 1 set makes 16 the smallest size.
        for (int icon = toolBar->iconSize().height(); icon > 16; --icon) {
            if (toolBar->sizeHint().height() + below <= available.height()) break;
            toolBar->setIconSize(QSize(icon - 1, icon - 1));
        }
        grown.setHeight(std::max(grown.height(), toolBar->sizeHint().height() + below));
    }
    // Never smaller than the window can be, never larger than the screen,
    // and inside it.
    grown = grown.expandedTo(minimumSizeHint().boundedTo(available.size())).expandedTo(minimumSize());
    // Applied after the minimum sizes so that the screen has the last word. The clamps below
    // depend on it: std::clamp needs its lower bound not above its upper one, which holds only if
    // the window fits the area.
    grown = grown.boundedTo(available.size());
    QRect result(QPoint(0, 0), grown);
    result.moveCenter(wanted.center());
    // QRect::right() is left + width - 1, hence the + 1: in an area from 0 to 1919 a window 960
    // wide may start at 960 at most.
    result.moveLeft(std::clamp(result.left(), available.left(), available.right() + 1 - result.width()));
    result.moveTop(std::clamp(result.top(), available.top(), available.bottom() + 1 - result.height()));
    return result;
}

void TGraph::Redraw()
{
    if (kind == 25 || kind == 35) EnableAction(CmTableOfNuclidesAction, true);
    RepaintPlots();
}

void TGraph::RepaintPlots()
{
    mouseMoveSkip = -20;
    for (TMyPlot *plot : plots) plot->Refresh(true);
}

void TGraph::SetFullRepaint(bool on)
{
    for (TMyPlot *plot : plots) plot->fullRepaint = on;
}

void TGraph::SetPlotsBusy(bool on)
{
    for (TMyPlot *plot : plots) plot->busy = on;
}

// The flag is written after the stop command, so it ends with the requested value whatever that
// command does to it. RequestStop(false) only clears the flag and does not resume a run.
void TGraph::RequestStop(bool on)
{
    if (on) CmButtonMonteCarloStop();
    stopRequest = on;
}

void TGraph::RescalePlots(bool repaint)
{
    for (TMyPlot *plot : plots) plot->SetTextScale(0, 0);
    if (repaint) RepaintPlots();
}

void TGraph::ShowTitleLabels()
{
    label_title->setText(title);
    QLabel *lines[3] = {label_str1, label_str2, label_str3};
    for (int i = 0; i < 3; ++i) {
        // During contour entry the third label holds the mouse instructions set below. The stored
        // line is not lost and returns, in blue again, at the next call after contourEntry is
        // cleared.
        if (i == 2 && contourEntry) break;
        if (infoLines[i].isEmpty()) {
            lines[i]->hide();
            continue;
        }
        lines[i]->setStyleSheet("QLabel { color : rgb(0, 0, 202); }");
        lines[i]->setText(infoLines[i]);
        lines[i]->show();
    }
    if (contourEntry) {
        label_str3->setStyleSheet("QLabel { color : red; }");
        label_str3->setText("Left mouse button - add new point;  Right mouse button - close contour");
        label_str3->show();
    }
    label_pseudo->setVisible(kind == 20 && mcState >= 0);
}

void TGraph::ShowDateLabels()
{
    const QDateTime now = QDateTime::currentDateTime();
    dateLabel->setText(QString::asprintf("%02d:%02d  %02d/%02d/%04d", now.time().hour(), now.time().minute(),
                                         now.date().month(), now.date().day(), now.date().year()));
    const QWidget *main = FindMainWindow();
    ownerLabel->setText("   " + (main ? main->windowTitle() : QString()));
}

void TGraph::ShowYieldNote()
{
    // An identification plot (kind 20) has no yields to speak of until a run has been started, so
    // the note waits for mcState to leave -1.
    if (yieldBlock.isEmpty() || (kind == 20 && mcState == -1)) return;
    label_gate->setText("Yield values correspond to\n\"" + yieldBlock + "\" block!");
    label_gate->show();
}

// Writes two lines, charge states above reactions, from the modes CreatePlots settled, so the note
// agrees with the plot even where the options were overridden.
void TGraph::ShowChargeStateNote()
{
    QString text;
    switch (chargeStateMode) {
    case 0: {
        text = "only Z-Q=";
        // The choices of all stages are joined by commas: 0, 1 and 2 give "only Z-Q=0,1,2".
        if (OptionsRecord && OptionsRecord->StageChargeChoices)
            for (int i = 0; i < OptionsRecord->StageCount; ++i)
                text += (i ? "," : "") + QString::number(OptionsRecord->StageChargeChoices[i]);
        break;
    }
    case 1:
        text = "all charge states separ.";
        break;
    case 2:
        text = "sum of charge states";
        break;
    default:
        text = "without charge states";
        break;
    }
    text += "\n";
    switch (reactionMode) {
    case 0: {
        const int r = OptionsRecord ? OptionsRecord->Reaction : 0;
        // The code indexes a table of names, so one outside the table leaves the second line
        // empty.
        if (r >= 0 && r < ReactionCodeCount) text += ReactionCodeNames.Descriptive[r];
        break;
    }
    case 1:
        text += "all reactions separ.";
        break;
    default:
        text += "sum of reactions";
        break;
    }
    label_chargeStates->setText(text);
    label_chargeStates->show();
}

// Escape stops a run as the Stop button does and also sets stopRequest. Other keys end here, as
// the base class handler is not called.
void TGraph::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) RequestStop(true);
}

void TGraph::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    FitSceneToView();
}

// The two directions scale separately, so the layout square always fills the view: a viewport of
// 800 x 600 gives 0.8 and 0.6. Each sub-plot is told both scales because its texts must allow for
// this stretching, and all are marked for a full repaint since their pixel sizes have changed.
void TGraph::FitSceneToView()
{
    if (PlotsMinimized) return;
    const double sx = view->viewport()->width() / 1000.0;
    const double sy = view->viewport()->height() / 1000.0;
    view->setTransform(QTransform::fromScale(sx, sy));
    mouseMoveSkip = -20;
    SetFullRepaint(true);
    for (TMyPlot *plot : plots) {
        plot->SetTextScale(sx, sy);
        const int *f = plot->frameRect;
        // frameRect holds left, top, right and bottom, with both edges included, hence the + 1: a
        // frame from 100 to 900 is 801 wide.
        plot->setGeometry(f[0], f[1], f[2] - f[0] + 1, f[3] - f[1] + 1);
        plot->PlaceZoomLabel(plotCount > 1);
    }
}

void TGraph::closeEvent(QCloseEvent *event)
{
    // The builder is still using the window, and accepting the close would delete it under the
    // builder. The attempt therefore only stops the run, and the user has to close again after
    // ShowGraph has finished.
    if (building) {
        CmButtonMonteCarloStop();
        event->ignore();
        return;
    }
    closed = true;
    emit sendDialogMC();
    event->accept();
}
