/*
 * Runs the main window's life: the constructor opens the databases, allocates the global records
 * and builds the panels, PostShowStartUp loads the options and the configuration or project and
 * adds the chart views, and closeEvent with CleanUp takes it all down. Nearly everything displayed
 * here is read from globals such as the options record, the block chain and the result table, so
 * widgets are refreshed after a change and destroyed before those globals are released. The block
 * column holds widgets tied to single blocks and is rebuilt when the chain or the choice of blocks
 * shown changes. A close request that arrives while a command runs its own event loop is put off
 * until that loop has returned. A periodic timer rotates the logo and also carries out pending
 * option writes and beam table updates.
 */
#include "app/mainwindow.h"

#include "app/about.h"
#include "app/new_version_dlg.h"
#include "app/project_window_link.h"
#include "app/recent_files.h"
#include "app/speed_ball_window.h"
#include "app/startup.h"
#include "core/distributions/paths.h"
#include "core/distributions/random.h"
#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/distributions/web_addresses.h"
#include "core/gui_services.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "dialogs/append_dialog.h"
#include "dialogs/fission/abrasion_fission_dlg.h"
#include "dialogs/mechanisms/tfusion_inf_dlg.h"
#include "dialogs/mechanisms/tmechanism_dlg.h"
#include "evaporation/tlastz_dlg.h"
#include "files/global_state.h"
#include "files/ini_settings.h"
#include "files/option_file.h"
#include "files/project_file.h"
#include "files/version.h"
#include "files/work_folder.h"
#include "optics/block.h"
#include "optics/block_optic.h"
#include "optics/block_rotate_shift_fit.h"
#include "plot/plot_settings.h"
#include "reactions/fusion_hooks.h"
#include "reactions/production_cs.h"
#include "reactions/secondary_reaction_settings.h"
#include "reactions/secondary_reactions.h"
#include "transmission/result_table.h"
#include "views/tisotable.h"
#include "views/tnavigation.h"
#include "views/tscheme.h"
#include "views/tshowblock.h"
#include "widgets/beam_summary.h"
#include "widgets/small_widgets.h"

#include "ui_mainwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// The push-button look of the block widgets in the left column.
const char PushButtonStyle[] =
    "QPushButton { text-align: left; margin-left: 2px; margin-top: 1px; margin-bottom: 0px; "
    "padding-left: 2px; padding-right: 1px; padding-top: 0px; padding-bottom: 0px; min-height: 22px; }";

QFrame *SeparatorLine(QWidget *parent, int lineWidth)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    line->setLineWidth(lineWidth);
    line->setStyleSheet("background-color: #c0c0c0;");
    return line;
}

// The layout is installed on the owner, which then owns it. SetMinimumSize keeps the owner from
// being squeezed below what its blocks need, so a long column scrolls instead of shrinking.
QVBoxLayout *BlockLayout(QWidget *owner)
{
    auto *layout = new QVBoxLayout(owner);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 1, 1, 0);
    return layout;
}

// Takes every item out of the layout, deleting the item (not its widget).
void EmptyLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) delete item;
}

} // namespace

// ---------------------------------------------------------------------------
// Left column: header and set-up column
// ---------------------------------------------------------------------------

TargetStripperHeader::TargetStripperHeader(QFrame *frame) : frame(frame)
{
    frame->setStyleSheet(QString("QFrame {background-color: rgb(230, 235, 50);} ") + PushButtonStyle);
    QVBoxLayout *layout = BlockLayout(frame);
    target = new TShowBlock(frame, TargetBlock, 0);
    layout->addWidget(target);
    layout->addWidget(SeparatorLine(frame, 1));
    stripper = new TShowBlock(frame, StripperBlock, 0);
    layout->addWidget(stripper);
}

// The frame belongs to the form and outlives this object, so only what the constructor put into it
// is removed. The layout goes too, because a widget accepts a new layout only when it has none.
TargetStripperHeader::~TargetStripperHeader()
{
    DeleteBlocks();
    delete frame->layout();
}

// The null checks matter after DeleteBlocks, which leaves both pointers null; a refresh then does
// nothing.
void TargetStripperHeader::Refresh()
{
    if (target) target->Refresh();
    if (stripper) stripper->Refresh();
}

void TargetStripperHeader::DeleteBlocks()
{
    delete target;
    target = nullptr;
    delete stripper;
    stripper = nullptr;
}

// A disabled block passes only with the showDisable option, and a Fit block must in addition be
// active and have ShowFit set. Without an options record, disabled blocks and Fit blocks are both
// left out.
bool ShownInSetupColumn(const BLOCK *block)
{
    if (!block->enabled && !(OptionsRecord && OptionsRecord->showDisable)) return false;
    if (block->kind == BLOCK::Fit)
        return static_cast<const BLOCK_Fit *>(block)->Active != 0 && OptionsRecord && OptionsRecord->ShowFit;
    return true;
}

// Build hands this widget to the scroll area, which owns it from then on. The layout is created
// once here and reused by every later Build.
TShowSetup2::TShowSetup2(QScrollArea *area) : area(area)
{
    setAutoFillBackground(false);
    setStyleSheet(PushButtonStyle);
    layout = BlockLayout(this);
    Build();
}

TShowSetup2::~TShowSetup2()
{
    Clear();
}

// Starts at the block after the stripper, since target and stripper have their own place in the
// header; with no stripper the column stays empty. The blocks are collected first so that the
// array can be allocated with its final size.
void TShowSetup2::Build()
{
    std::vector<BLOCK *> shown;
    for (BLOCK *b = StripperBlock ? StripperBlock->next : nullptr; b; b = b->next)
        if (ShownInSetupColumn(b)) shown.push_back(b);
    count = int(shown.size());
    // At least one slot is allocated, so an empty column still has a valid array to delete; count
    // stays 0 and the loops skip it.
    items = new TShowBlock *[count > 0 ? count : 1];
    // Only the first Build installs the widget; on a Rebuild it is already in the area.
    if (area->widget() != this) area->setWidget(this);
    const BlockVariantScan scan;
    for (int i = 0; i < count; ++i) {
        items[i] = new TShowBlock(this, shown[size_t(i)], 1);
        layout->addWidget(items[i]);
        layout->addWidget(SeparatorLine(this, 1));
    }
    // The expanding spacer takes the spare height, which keeps the blocks together at the top.
    layout->addItem(new QSpacerItem(10, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

// The widgets are deleted through the layout, which holds both the blocks and the separator lines;
// the array only borrows the block pointers. The spacer item has no widget, and deleting the null
// pointer is harmless. The layout itself stays for the next Build.
void TShowSetup2::Clear()
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    delete[] items;
    items = nullptr;
    count = 0;
}

// Needed whenever blocks are added, removed or replaced, or a display option changes which of them
// are shown: each item is tied to the block it was created with, and Refresh does not look at the
// chain again.
void TShowSetup2::Rebuild()
{
    Clear();
    Build();
}

// Updates the existing items only. Their text may have changed in width, so the column is resized
// to fit at the end.
void TShowSetup2::Refresh()
{
    const BlockVariantScan scan;
    for (int i = 0; i < count; ++i) items[i]->Refresh();
    adjustSize();
}

// ---------------------------------------------------------------------------
// Commands that run an event loop of their own
// ---------------------------------------------------------------------------

class MainWindow::NestedLoop
{
public:
    // Counts a command for as long as the object lives, so it has to be declared before the
    // command enters its loop.
    explicit NestedLoop(MainWindow &window) : window(window) { ++window.nestedLoops; }
    // Only the outermost loop to end restarts a postponed close. The zero timer lets the command
    // return to the main event loop first, and with the window as context the call is dropped if
    // the window is gone by then.
    ~NestedLoop()
    {
        if (--window.nestedLoops == 0 && window.closeDeferred)
            QTimer::singleShot(0, &window, [w = &window] { w->FinishDeferredClose(); });
    }
    // A copy would lower the counter a second time on destruction and let a close through while a
    // loop still runs.
    NestedLoop(const NestedLoop &) = delete;
    NestedLoop &operator=(const NestedLoop &) = delete;

private:
    MainWindow &window;
};

// There are two sources: commands counted by NestedLoop, and Monte-Carlo runs, which announce
// themselves through the global McLoopActive and are not counted.
bool MainWindow::NestedLoopRunning() const
{
    return nestedLoops > 0 || McLoopActive;
}

// This only asks the loops to stop; they are still on the call stack when it returns. Callers must
// wait until NestedLoopRunning turns false before releasing anything.
void MainWindow::EndNestedLoops()
{
    StopFlag = 1;
    if (TIsoTable *chart = Chart()) chart->CancelPick();
}

// Checks again every 50 ms while something still runs, then repeats the close. The save question
// is not asked again, since promptAnswered is still set from the first attempt.
void MainWindow::FinishDeferredClose()
{
    if (NestedLoopRunning()) {
        // A plot window's Monte-Carlo run ends at its next time slice.
        QTimer::singleShot(50, this, [this] { FinishDeferredClose(); });
        return;
    }
    closeDeferred = false;
    close();
}

// ---------------------------------------------------------------------------
// Start-up
// ---------------------------------------------------------------------------

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent), files(*this), ui(new Ui::MainWindow)
{
    ProjectModified = false;
    StopFlag = 0;
    files.FirstOptionLoad = false;
    files.LoadDefaultConfiguration = false;
    files.NoName = true;
    // Mode 1 means that a project file was named on the command line, so the window has a project
    // name from the start. Mode 2, a configuration file, is handled in PostShowStartUp.
    if (CommandLineMode == 1) {
        files.NoName = false;
        files.ProjectFileName = CommandLineFile;
    }
    InitMyDocDir();
    recentFiles = new TMyRecentFiles(this);
    LoadWebAddresses(IniFilePath);

    const int code = OpenNuclideDataBase(); // reports "Error! [code=...]" with the file
    if (code != 0) {
        startupFailure = -3;
        // Marks the clean-up as done, because the records it would write and release have not been
        // allocated. closeEvent then accepts at once and resizeEvent leaves the unbuilt form
        // alone.
        cleanedUp = true;
        return;
    }
    // Has to precede everything below that reads or fills the global records, among them the
    // status bar, which takes its first check mark from the options record.
    AllocateGlobalRecords();
    ShowStartupSplash();
    files.OptionFileName = DefaultOptionFile;
    files.ConfigFileName = DefaultConfigurationFile;
    if (const int maps = AllocateChartMaps(); maps < 0) {
        // A damaged map has been named with its line.
        if (maps == -1) Gui().ShowMessage(MessageKind::Critical, "Error!", "Isotope's file is absent!");
        startupFailure = -1;
        cleanedUp = true;
        return;
    }
    ReadIniSettings();
    MassTables->LoadDataBaseMasses();
    MassTables->BuildEffectiveTable();
    InitGlobalObjects();
    ReopenIsomerDatabase(this); // warns and goes on without isomers
    InitReactionModels();
    InitSecondaryReactionWork(true);
    InitKeyChoicesAndGates();
    CreateCrossSectionDispatcher(this);
    // The cascades ask down to which Z through the last-Z question.
    InstallLastZDialog(TLastZDlg::Ask);
    ReadIsomerMarkList();
    SeedRandomFromClock();
    PlaySoundFile("welcome.wav");

    // The form is built only after the data has loaded, so a failed start returns above without
    // having created any panel.
    ui->setupUi(this);
    setObjectName("MainWindow");
    recentFiles->setup(IniFilePath);
    CreateStatusBar();
    UpdateWindowTitle();
    BuildPanels();
    // A project or configuration read rebuilds what depends on the chain.
    projectLink = NewProjectWindowLink(*this);
    // Installed last, when the panels that a project read may want to rebuild exist. CleanUp
    // uninstalls it before deleting the link.
    InstallProjectWindowServices(projectLink);
}

MainWindow::~MainWindow()
{
    // The hook is global, so it is removed only if it is still the one installed by this window.
    if (InstalledLastZDialog() == TLastZDlg::Ask) InstallLastZDialog(nullptr);
    for (const QPointer<QWidget> &w : elapsedTimeWindows) delete w.data();
    // Normally CleanUp has emptied this list. After a start that failed behind the splash, CleanUp
    // does nothing, and the parentless splash is freed here. A QPointer whose window is already
    // gone gives null, which delete ignores.
    for (const QPointer<QWidget> &w : aboutBoxes) delete w.data();
    for (const QPointer<QDialog> &w : evaporationCalculators) delete w.data();
    for (const QPointer<QDialog> &w : printoutDialogs) delete w.data();
    for (const QPointer<QDialog> &w : twinsolWindows) delete w.data();
    delete ui;
}

TIsoTable *MainWindow::Chart() const
{
    return ui ? ui->graphicsView : nullptr;
}

QLabel *MainWindow::LogoLabel() const
{
    return ui->label_LAB;
}

void MainWindow::PostShowStartUp()
{
    // Loading can mark the project as modified, so the flag is cleared again after each load;
    // otherwise closing an untouched program would ask to save.
    ProjectModified = false;
    startUpLoading = true;
    if (CommandLineMode != 1) {
        files.FirstOptionLoad = true;
        files.LoadOptionsFile();
        // Kept for the version reminder, which stores its next date in this file while no project
        // names another.
        startupOptionFile = files.OptionFileName;
        ProjectModified = false;
        // Without a file on the command line the default configuration is opened; in mode 2 the
        // named file takes its place. The options are read before either of them.
        if (CommandLineMode != 2) {
            files.LoadDefaultConfiguration = true;
            files.OpenConfigurationCommand();
        } else {
            files.LoadDefaultConfiguration = false;
            files.ConfigFileName = CommandLineFile;
            files.OpenConfigurationFile();
        }
        startupConfiguration = files.ConfigFileName;
        // A configuration holds no production settings: they start afresh
        // for the beam, as the set of mechanisms does.
        if (Projectile) ProductionMaterialSettings.ResetForBeam(Projectile->Z, Projectile->N);
        ResetReactionSet();
        ProjectModified = false;
    } else {
        files.FirstOptionLoad = false;
        files.LoadDefaultConfiguration = false;
        // A project takes the place of both the option file and the configuration, so neither is
        // loaded separately here and the production settings are not reset.
        files.OpenProjectFromCommandLine(CommandLineFile);
        ProjectModified = false;
    }
    startUpLoading = false;
    // The loading is over: its note leaves the status bar.
    statusBar()->clearMessage();
    UpdateWindowTitle();
    RunNewVersionReminder();

    navigationView = new TNavigation(this);
    navigationView->show();
    navigationView->setVisible(OptionsRecord->navigation != 0);
    ballView = CreateBallView();
    if (ballView) {
        ballView->show();
        ballView->setVisible(OptionsRecord->Animation3d != 0);
    }
    schemeView = new TScheme(this);
    schemeView->show();
    schemeView->setVisible(SchemeSettings->SchemeWork != 0);
    // Must follow the creation of all three views. A missing view is skipped, and a second call
    // with the same location returns early, so a view created later would stay out of the layout.
    ArrangeChartViews();
    connect(this, &MainWindow::sendSchemeResize, schemeView, &TScheme::schemeResize);

    // The loads above may have replaced the chain.
    if (header) header->Refresh();
    // The items of the column still refer to the blocks they were built with, so a replaced chain
    // needs a rebuild, not a refresh.
    if (blockList) blockList->Rebuild();
    repaint();
    RefreshBeamTable();
    UpdateChargeStateBox();
    UpdateResultCounters();
    UpdateStatusOptics();
}

// ---------------------------------------------------------------------------
// Shut-down
// ---------------------------------------------------------------------------

namespace {
// The option groups marked as changed go to the option file the current
// project names. Until a project names one (or while it names none, "?"),
// they go to the option file loaded from the menu or at start-up rather than
// nowhere, so that a dialog's "Make default" is not lost.
// A write that fails is said, naming the file ("Writing Error!"): the marks
// are spent by the attempt, so the changes would otherwise be lost unseen.
void WriteMarkedOptionGroups(QString &loadedOptionFile, QObject *parent)
{
    // Usually nothing is marked and the periodic call ends here without touching a file.
    if (OptionsChangedFlags[0] == 0 && OptionsChangedFlags[1] == 0) return;
    // An empty name and one starting with '?' both count as no name. With '?' and a loaded option
    // file, the groups go to the loaded file; with a real project name they go to that one,
    // whatever was loaded.
    const bool projectNamesOne = !CurrentOptionsFileName.isEmpty() && !CurrentOptionsFileName.startsWith('?');
    // This copy only names the file in the error message; the write itself receives either null,
    // for the project's file, or the loaded file name.
    QString file = loadedOptionFile;
    if (projectNamesOne || loadedOptionFile.isEmpty()) {
        file = CurrentOptionsFileName;
        MakeAbsolutePath(file, OptionsFolder);
        WriteOptionsFile(nullptr, false);
    } else {
        WriteOptionsFile(&loadedOptionFile, false);
    }
    if (LastOptionsWriteFailed()) Gui().ShowTitledMessage(MessageKind::Information, "Writing Error!", file, parent);
}
} // namespace

// Works in stages, each of which can end the attempt: the save question, the wait for running
// loops, and the closing of the other windows. Only after all three are the globals released. It
// may run several times for one request, since a postponed close enters here again, and
// promptAnswered carries the answer across.
void MainWindow::closeEvent(QCloseEvent *event)
{
    if (cleanedUp) {
        event->accept();
        return;
    }
    if (!promptAnswered) {
        if (files.AskSaveChanges() == QuestionAnswer::Cancel) {
            // Forgets the Exit command, so that a later click on the close box is not taken for
            // it.
            exitCommand = false;
            event->ignore();
            return;
        }
        promptAnswered = true;
    }
    if (NestedLoopRunning()) {
        // The global state must outlive the command under way: end its loop
        // and close once it has returned.
        closeDeferred = true;
        EndNestedLoops();
        event->ignore();
        // With no counted command there is no NestedLoop destructor to resume the close, as when
        // only a Monte-Carlo run is active, so the polling starts here. With nestedLoops at 1 or
        // more, the last destructor does it.
        if (nestedLoops == 0) QTimer::singleShot(0, this, [this] { FinishDeferredClose(); });
        return;
    }
    // The program's other windows work on the global state: they go first.
    // A window that refuses the close but hides itself (the Monte-Carlo
    // dialog's Quit) is gone all the same; counting it as a refusal would
    // leave the program running at the first request.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && !w->close() && w->isVisible()) {
            exitCommand = false;
            // The program goes on and the project may change again, so the next close has to ask
            // anew.
            promptAnswered = false;
            event->ignore();
            return;
        }
    // Windows that delete themselves on close have only posted that deletion. It is carried out
    // now, so that their destructors run while the global state still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (exitCommand) exitRequested = true;
    CleanUp();
    event->accept();
}

// Exit goes through the same close as the window's close box, save prompt
// included: ending at once would throw away a modified project without a
// word. Cancel keeps the program running; otherwise the clean-up follows
// and the process ends with code 1.
void MainWindow::on_actionExit_triggered()
{
    // Set before close(), because closeEvent runs inside that call and reads the flag.
    exitCommand = true;
    close();
}

// Runs once; later calls return at once. The order is what counts: first the hooks, timer and
// windows that use the global state, then the writing of options and settings, and last the
// release of the records and databases those writes read from.
void MainWindow::CleanUp()
{
    if (cleanedUp) return;
    cleanedUp = true;
    if (projectLink) {
        // Uninstalled before the delete, so that no project read can reach a link that is gone.
        InstallProjectWindowServices(nullptr);
        delete projectLink;
        projectLink = nullptr;
    }
    if (logoTimer) logoTimer->stop();
    for (const QPointer<QWidget> &w : aboutBoxes) delete w.data();
    aboutBoxes.clear();
    CloseNucleusPages();
    // The panels and views are deleted here and not left to their Qt parents, because the parents
    // go only after the globals have been released. The pointers are nulled since other methods
    // test them.
    delete blockList;
    blockList = nullptr;
    delete header;
    header = nullptr;
    delete navigationView;
    navigationView = nullptr;
    delete ballView;
    ballView = nullptr;
    delete schemeView;
    schemeView = nullptr;
    // Groups marked since the last periodic write (a "Make default" just
    // before Exit) would otherwise be lost with the program.
    if (OptionsRecord) WriteMarkedOptionGroups(files.OptionFileName, this);
    // Has to come before the releases below, while the settings it saves are still in memory.
    WriteIniSettings();
    ReleaseCrossSectionDispatcher();
    ReleaseGlobalObjects();
    ReleaseGlobalRecords();
    CloseNuclearDataBases();
    delete recentFiles;
    recentFiles = nullptr;
    ReleaseDefaultFileNames();
    PlaySoundFile("later.wav");
}

// ---------------------------------------------------------------------------
// Panels
// ---------------------------------------------------------------------------

void MainWindow::BuildPanels()
{
    // Together these make the first refresh show logo 0: the advance turns -1 into (-1 + 1) %
    // LabLogoCount = 0.
    logoAdvance = true;
    logoIndex = -1;

    QTableWidget *beam = ui->table_beam;
    // Without a zero minimum the header would widen the 2-pixel middle column to the style's own
    // minimum section size.
    beam->horizontalHeader()->setMinimumSectionSize(0);
    beam->verticalHeader()->setMinimumSectionSize(0);
    const int widths[] = {100, 2, 170};
    for (int c = 0; c < 3; ++c) beam->setColumnWidth(c, widths[c]);
    const int heights[] = {29, 21, 28, 29, 28};
    for (int r = 0; r < 5; ++r) beam->setRowHeight(r, heights[r]);
    // The last row is one cell across all three columns, which is why its label is placed at
    // column 0.
    beam->setSpan(4, 0, 1, 3);
    auto cellLabel = [beam](int row, int column, Qt::Alignment alignment) {
        auto *label = new ClickableLabel(beam);
        label->setAlignment(alignment);
        // The label draws the cell's text; the form's item keeps only its colours.
        if (QTableWidgetItem *item = beam->item(row, column)) item->setText(QString());
        beam->setCellWidget(row, column, label);
        return label;
    };
    beamLabel = cellLabel(0, 2, Qt::AlignLeft | Qt::AlignBottom);
    energyLabel = cellLabel(1, 0, Qt::AlignHCenter | Qt::AlignTop);
    intensityLabel = cellLabel(1, 2, Qt::AlignLeft | Qt::AlignTop);
    compoundLabel = cellLabel(2, 2, Qt::AlignLeft | Qt::AlignVCenter);
    fragmentLabel = cellLabel(3, 2, Qt::AlignLeft | Qt::AlignVCenter);
    regionsLabel = cellLabel(4, 0, Qt::AlignLeft | Qt::AlignVCenter);
    ui->tableRightCells->setColumnWidth(0, 55);
    for (int r = 0; r < 4; ++r) {
        rightCellLabels[r] = new QLabel(ui->tableRightCells);
        rightCellLabels[r]->setAlignment(Qt::AlignCenter);
        ui->tableRightCells->setCellWidget(r, 0, rightCellLabels[r]);
    }
    // The labels cover their cells, so each is connected directly to the command that
    // on_table_beam_clicked runs for the same row. A row whose command changes has to be changed
    // in both places.
    for (ClickableLabel *label : {beamLabel, energyLabel, intensityLabel})
        connect(label, &ClickableLabel::clicked, this, &MainWindow::CmBeam);
    connect(compoundLabel, &ClickableLabel::clicked, this, &MainWindow::CmCompoundInform);
    connect(fragmentLabel, &ClickableLabel::clicked, this, &MainWindow::CmReglage);
    connect(regionsLabel, &ClickableLabel::clicked, this, &MainWindow::CmAbrasionFisson);

    auto paint = [beam](int row, const char *background, const char *text) {
        if (QTableWidgetItem *item = beam->item(row, 0)) {
            item->setBackground(QColor(background));
            item->setForeground(QColor(text));
        }
    };
    paint(0, "#D7F519", "#AA0000");
    paint(2, "#E1EB28", "#343429");
    paint(3, "#D7F519", "#AA0000");
    regionsLabel->setStyleSheet("QLabel { background-color : #D6FB73; }");
    beam->setCursor(Qt::PointingHandCursor);

    header = new TargetStripperHeader(ui->frameTarget);
    blockList = new TShowSetup2(ui->frameBlocks);

    QTableWidget *info = ui->table_info;
    info->setFrameShape(QFrame::NoFrame);
    info->setWordWrap(true);
    info->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    const int infoWidths[] = {55, 185, 60};
    for (int c = 0; c < 3; ++c) info->setColumnWidth(c, infoWidths[c]);
    // The first index is the column, the second the row: texts[0][2], "version", goes to row 2,
    // column 0, and texts[2][2], "1%", to row 2, column 2.
    const char *texts[3][3] = {
        {"config", "option", "version"}, {"Q5800_2019", "Q5800_2019", "10.0.0"}, {"total", "dp/p", "1%"}};
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) {
            auto *item = new QTableWidgetItem(texts[c][r]);
            item->setFlags(Qt::ItemIsEnabled);
            item->setFont(QApplication::font());
            item->setTextAlignment(c == 2 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
            item->setForeground(QColor(c == 1 ? "#3232C8" : "#C86464"));
            info->setItem(r, c, item);
        }
    // The table owns these items. Update them through their text only: putting another item into
    // the cell would delete the old one and leave the pointer dangling.
    configurationItem = info->item(0, 1);
    optionItem = info->item(1, 1);
    acceptanceItem = info->item(2, 2);
    acceptanceItem->setForeground(QColor("#B41E1E"));
    versionLabel = new ClickableLabel(info);
    // The item's text is emptied because the clickable label laid over the cell draws its own, and
    // the two would overlap.
    info->item(2, 1)->setText(QString());
    info->setCellWidget(2, 1, versionLabel);

    reactionLabel = ui->label_reaction;
    connect(reactionLabel, &ClickableLabel::clicked, this,
            &MainWindow::on_action_ProductionMechanism_triggered);
    connect(versionLabel, &ClickableLabel::clicked, this,
            &MainWindow::on_actionCheck_for_new_version_triggered);

    // All logos are loaded once and kept at full size, so each resize scales from the original and
    // quality is not lost step by step. A picture that fails to load stays null and is skipped
    // when drawn.
    for (int i = 0; i < LabLogoCount; ++i) {
        logoImages[i] = QImage(QString(":/lab/") + LabLogoTable[i].fileName);
        logoSizes[i] = logoImages[i].size();
    }
    ui->label_LAB->setBackgroundRole(QPalette::Base);
    ui->label_LAB->setScaledContents(false);
    connect(ui->label_LAB, &QLinkLabel::clicked, this, &MainWindow::slotLabelLabClicked);

    logoTimer = new QTimer(this);
    logoTimer->setInterval(10000);
    connect(logoTimer, &QTimer::timeout, this, &MainWindow::timerSlot);
    logoTimer->start();
}

// During a Monte-Carlo run the tick is dropped altogether, which also holds back the option writes
// and the table update done by the refresh.
void MainWindow::timerSlot()
{
    if (McLoopActive) return;
    logoAdvance = true;
    refresh_bmpLab();
}

// Called by the timer and by every resize. Only the timer sets logoAdvance, so a resize rescales
// the current logo without moving to the next one.
void MainWindow::refresh_bmpLab()
{
    // While cross sections are being calculated nothing is done, but logoAdvance stays set, so the
    // next call still advances by one logo.
    if (CrossSectionBusyCount > 0) return;
    if (logoAdvance) {
        logoIndex = (logoIndex + 1) % LabLogoCount;
        logoAdvance = false;
    }
    // With the rotation switched off, the index is forced back to the first logo after every
    // advance.
    if (!OptionsRecord || OptionsRecord->ShowLab == 0) logoIndex = 0;
    if (logoIndex < 0) logoIndex = 0;
    QLabel *label = ui->label_LAB;
    const QImage &image = logoImages[logoIndex];
    if (!image.isNull()) {
        // The box is at most 180 by 110 pixels, smaller if the label is. A 400 by 200 image in the
        // full box is limited by its width and becomes 180 by 90.
        const QSize box(std::min(label->width(), 180), std::min(label->height(), 110));
        label->setPixmap(
            QPixmap::fromImage(image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
    WriteMarkedOptionGroups(files.OptionFileName, this);
    if (SummaryRefreshPending) RefreshBeamTable();
}

void MainWindow::slotLabelLabClicked()
{
    // The index is still -1 before the first refresh, so it is raised to 0 to give a valid table
    // entry.
    Gui().OpenUrl(QUrl(LabLogoAddress(std::max(logoIndex, 0)), QUrl::TolerantMode));
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // A resize can still arrive after the clean-up, when the options record and the option files
    // must no longer be used.
    if (cleanedUp || !ui->label_LAB) return;
    refresh_bmpLab();
    if (schemeView) schemeView->updateGeometry();
}

// Lays the ball, navigation and scheme views over the chart according to SchemeLocation: 0 and 1
// give a row at the top left, 2 and everything else split the views between two opposite corners.
// Without an options record, 2 is used.
void MainWindow::ArrangeChartViews()
{
    const int location = OptionsRecord ? OptionsRecord->SchemeLocation : 2;
    // The same value as at the last arrangement changes nothing; any other
    // value lays the views out anew (values above 2 all as 3).
    if (location == lastArrangement) return;
    lastArrangement = location;
    const int arrangement = location == 0 || location == 1 || location == 2 ? location : 3;
    ++arrangementCount;

    TIsoTable *chart = Chart();
    if (QLayout *old = chart->layout()) {
        // The items go but the views stay, because they are used again below. The old layout must
        // be deleted before a new one is created, as Qt refuses a second layout on the same
        // widget.
        EmptyLayout(old);
        delete old;
    }
    QWidget *views[3] = {ballView, navigationView, schemeView}; // any of them may be absent
    auto add = [](QBoxLayout *row, QWidget *view) {
        if (view) row->addWidget(view);
    };
    // The thickness of a scroll bar, used below as a fixed margin so that the views at the bottom
    // right do not cover the chart's bars.
    const int bar = chart->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    if (arrangement <= 1) {
        auto *row = new QHBoxLayout(chart);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        if (arrangement == 0) {
            add(row, views[0]);
            add(row, views[1]);
            add(row, views[2]);
        } else {
            add(row, views[2]);
            add(row, views[0]);
            add(row, views[1]);
        }
        // An oversized gap at the end takes the rest of the width and holds the views together on
        // the left.
        row->addSpacing(10000);
        return;
    }
    auto *grid = new QGridLayout(chart);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    // Created without a parent; the grid takes it over in addLayout. It is then an item of the
    // grid, so EmptyLayout deletes it at the next arrangement while its views survive.
    auto *pair = new QHBoxLayout;
    pair->setSpacing(0);
    if (arrangement == 2) {
        // Scheme at the top left; navigation and ball at the bottom right,
        // clear of the chart's scroll bars.
        if (schemeView) grid->addWidget(schemeView, 0, 0, Qt::AlignLeft | Qt::AlignTop);
        grid->addItem(new QSpacerItem(10000, 50, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
        // This middle cell absorbs the free space and pushes cell (0, 0) to the top left and cell
        // (2, 2) to the bottom right.
        grid->addItem(new QSpacerItem(10000, 10000, QSizePolicy::Expanding, QSizePolicy::Expanding), 1, 1);
        add(pair, views[1]);
        add(pair, views[0]);
        grid->addLayout(pair, 2, 2, Qt::AlignRight | Qt::AlignBottom);
        grid->addItem(new QSpacerItem(bar, bar, QSizePolicy::Fixed, QSizePolicy::Fixed), 2, 3);
        grid->addItem(new QSpacerItem(bar, bar, QSizePolicy::Fixed, QSizePolicy::Fixed), 3, 2);
        grid->setRowStretch(1, 2);
        grid->setColumnStretch(1, 2);
        return;
    }
    // Ball and navigation at the top left; the scheme at the bottom right.
    add(pair, views[0]);
    add(pair, views[1]);
    grid->addLayout(pair, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    grid->addItem(new QSpacerItem(10000, 50, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    grid->addItem(new QSpacerItem(10000, 10000, QSizePolicy::Expanding, QSizePolicy::Expanding), 1, 1);
    if (schemeView) grid->addWidget(schemeView, 2, 2, Qt::AlignRight | Qt::AlignBottom);
    grid->addItem(new QSpacerItem(bar, bar, QSizePolicy::Fixed, QSizePolicy::Fixed), 2, 3);
    grid->addItem(new QSpacerItem(bar, bar, QSizePolicy::Fixed, QSizePolicy::Fixed), 3, 2);
    grid->setRowStretch(1, 2);
    grid->setColumnStretch(2, 2);
}

void MainWindow::refreshScheme()
{
    if (schemeView && schemeView->scene()) schemeView->scene()->update(schemeView->sceneRect());
}

void MainWindow::on_table_beam_clicked(const QModelIndex &index)
{
    if (index.row() == 0 || index.row() == 1) CmBeam();
    if (index.row() == 2) CmCompoundInform();
    if (index.row() == 3) CmReglage();
    if (index.row() == 4) CmAbrasionFisson();
    // Refreshed after any click, whether or not a dialog was opened or accepted, since each of
    // these dialogs may have changed what the table shows.
    RefreshBeamTable();
}

void MainWindow::CmAbrasionFisson()
{
    TAbrasionFissionDlg dialog(nullptr);
    dialog.exec();
}

void MainWindow::CmCompoundInform()
{
    TFusionInfDlg dialog(nullptr);
    dialog.exec();
}

void MainWindow::on_action_ProductionMechanism_triggered()
{
    {
        // The inner braces destroy the dialog before the table is refreshed, so anything its
        // destructor does is already included.
        TMechanismDlg dialog(nullptr);
        dialog.exec();
    }
    RefreshBeamTable();
}

void MainWindow::UpdateWindowTitle()
{
    if (files.NoName)
        setWindowTitle(" W A V O ++   [Noname]");
    else
        setWindowTitle(" W A V O ++  [" + QDir::toNativeSeparators(files.ProjectFileName) + "]");
}

// ---------------------------------------------------------------------------
// The file commands' shell
// ---------------------------------------------------------------------------

QString MainWindow::OpenFileName(const QString &title, const QString &start, const QString &filter)
{
    // Returns an empty string when the user cancels, which the caller has to check; the same holds
    // for SaveFileName.
    return QFileDialog::getOpenFileName(this, title, start, filter);
}

QString MainWindow::SaveFileName(const QString &title, const QString &start, const QString &filter)
{
    return QFileDialog::getSaveFileName(this, title, start, filter);
}

BLOCK *MainWindow::ChooseAppendBlock()
{
    return ChooseBlockToAppendAfter();
}

void MainWindow::ShowStatus(const QString &text, int milliseconds)
{
    statusBar()->showMessage(text, milliseconds);
}

// ---------------------------------------------------------------------------
// The chart
// ---------------------------------------------------------------------------

bool MainWindow::CM_ChooseFromIsoTable()
{
    TIsoTable *chart = Chart();
    // Counts the pick as a running command until this method returns. If the window is closed
    // meanwhile, closeEvent cancels the pick and the close follows once this object is destroyed.
    NestedLoop loop(*this);
    chart->locateAff();
    statusBar()->showMessage(
        "Click right or middle buttons of mouse to Choose a nucleus, double click to Cancel");
    const bool picked = chart->PickFromChart();
    statusBar()->showMessage(" ");
    return picked;
}

void MainWindow::slotMainLocateAff()
{
    if (TIsoTable *chart = Chart()) chart->locateAff();
}

void MainWindow::CmScrollBmp(int code)
{
    if (TIsoTable *chart = Chart()) chart->ScrollView(code);
}

void MainWindow::cmUpdateNavigation()
{
    if (navigationView && navigationView->scene())
        navigationView->scene()->update(navigationView->sceneRect());
}

void MainWindow::CmReloadScheme()
{
    // The scheme view is connected to this signal near the end of PostShowStartUp; an earlier call
    // does not reach it.
    emit sendSchemeResize();
}

// ---------------------------------------------------------------------------
// Status bar
// ---------------------------------------------------------------------------

void MainWindow::CreateStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setSizeGripEnabled(true);
    sbShowDisable = new QCheckBox("Show Disable blocks  ", bar);
    sbShowDisable->setChecked(OptionsRecord->showDisable != 0);
    sbChargeStates = new QCheckBox("No charge states  ", bar);
    sbChargeStates->setMinimumWidth(120);
    auto label = [bar](const char *text, int minimumWidth) {
        auto *l = new QLabel(text, bar);
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setAlignment(Qt::AlignCenter);
        l->setMinimumWidth(minimumWidth);
        return l;
    };
    sbRows = label(" Ncalc = 0  ", 90);
    sbSum = label(" Sum = 0  ", 100);
    sbDispersion = label(" DG = 0.06mm/% ", 120);
    sbPoints = label(" NP=32 ", 60);
    sbReactions = label(" R=0x01 ", 60);
    // Connected to clicked, which only the user's action emits. The setChecked call in
    // UpdateChargeStateBox therefore does not start the command again.
    connect(sbShowDisable, &QCheckBox::clicked, this, &MainWindow::Cm_sbShowDisable);
    connect(sbChargeStates, &QCheckBox::clicked, this, &MainWindow::Cm_sbChargeStates);
    for (QWidget *w : std::initializer_list<QWidget *>{sbShowDisable, sbChargeStates, sbRows, sbSum,
                                                       sbDispersion, sbPoints, sbReactions})
        bar->addPermanentWidget(w, 0);
}

void MainWindow::Cm_sbShowDisable()
{
    OptionsRecord->showDisable = sbShowDisable->isChecked() ? 1 : 0;
    // The option changes which blocks belong in the column, so a refresh of the existing items
    // would not be enough.
    blockList->Rebuild();
}

// The new mode and its number of distribution points are both set before CmNewSettings runs, so
// that it finds a consistent pair. The box text comes last, when the settings have taken effect.
// An unchanged mode returns early and triggers none of this.
void MainWindow::Cm_sbChargeStates()
{
    const int mode = sbChargeStates->isChecked() ? 1 : 0;
    if (mode == OptionsRecord->ChargeStateMode) return;
    OptionsRecord->ChargeStateMode = mode;
    SetDistributionPointCount(mode ? NPcharge_states : NPsimple);
    CmNewSettings();
    UpdateChargeStateBox();
}

void MainWindow::UpdateChargeStateBox()
{
    const bool on = OptionsRecord->ChargeStateMode != 0;
    sbChargeStates->setChecked(on);
    if (!on) {
        sbChargeStates->setText("No charge states  ");
        return;
    }
    // Z - q behind each charge-changing block, in beam order.
    QStringList charges;
    // Begins after the stripper, or after the first block if there is no stripper, and visits
    // enabled blocks only. Three selecting blocks with 0, 1 and 2 electrons give " Z-q=0,1,2 ".
    for (BLOCK *b = BLOCK::NextEnabled(StripperBlock ? StripperBlock : FirstBlock); b; b = BLOCK::NextEnabled(b))
        if (b->IsSelecting()) charges << QString::number(b->electrons);
    sbChargeStates->setText(" Z-q=" + charges.join(',') + " ");
}

void MainWindow::UpdateResultCounters()
{
    // ResultTableLast is the index of the last row, so -1 stands for an empty table: 0 rows, and
    // both gamma actions are disabled. An index of 4 shows as Ncalc=5.
    const int rows = ResultTableLast + 1;
    sbRows->setText(QString::asprintf("Ncalc=%-4d", rows));
    ui->actionGammaPlot->setEnabled(rows > 0);
    ui->actionGammaFile->setEnabled(rows > 0);
    char text[64];
    // Two characters of the buffer are held back because PadExponentZero edits the text in place
    // afterwards.
    std::snprintf(text, sizeof text - 2, "Sum=%.3e", ResultRateSum);
    PadExponentZero(text, false);
    sbSum->setText(text);
}

void MainWindow::UpdateStatusOptics()
{
    const double xd = TotalMatrix(0, 5);
    const double yd = TotalMatrix(2, 5);
    // Shows whichever of the two dispersions is larger in size and keeps its sign; a tie goes to
    // the second. With 3.0 and -4.5 the field reads DG=-4.50mm/%.
    const double d = std::fabs(yd) >= std::fabs(xd) ? yd : xd;
    sbDispersion->setText(" DG=" + QString::number(d, 'f', 2) + "mm/% ");
    sbPoints->setText(" NP=" + QString::number(DistributionPointCount) + " ");
    // The reaction set is written in hexadecimal: a value of 26 appears as R=0x1a.
    sbReactions->setText(" R=0x" + QString::number(ReactionSet, 16) + " ");
}

// Only sets a flag; nothing is redrawn or checked here.
void MainWindow::MarkBeamTableReload()
{
    CompoundCheckPending = true;
}

// The version check of the Help menu: a parentless dialog, shown at once,
// deleted when the user closes it rather than hidden: each use builds a new
// one, so hidden ones would pile up in memory until the program ends.
void MainWindow::on_actionCheck_for_new_version_triggered()
{
    auto *dialog = new TNewVersionDlg(nullptr, false);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
}

namespace {

QString VersionText()
{
    return QString("Version ") + ProgramVersion;
}

QString RevisionText()
{
    return QString("Last revision ") + ProgramRevisionDate;
}

} // namespace

// The About box of the Help menu (and of a press on the rotating nucleus): a
// new parentless box at each use, shown at once. Closing only hides it; the
// clean-up at the program's end frees the boxes.
void MainWindow::on_actionAbout_triggered()
{
    // The last argument separates the two uses of the same class: 0 for this box, 1 for the splash
    // at start-up.
    auto *box = new About(nullptr, VersionText(), RevisionText(), 0);
    aboutBoxes << box;
    box->show();
}

// The splash shown while the start-up loads its data: it closes (hides)
// itself after one lap of its animation; one pass of the event queue paints it.
void MainWindow::ShowStartupSplash()
{
    auto *splash = new About(nullptr, VersionText(), RevisionText(), 1);
    splash->setWindowModality(Qt::WindowModal);
    // Listed before it is shown, so that the splash is freed even if the start fails right after
    // it.
    aboutBoxes << splash;
    splash->show();
    QCoreApplication::processEvents();
}

// Once per start: when the check is due, the next date is stored (in the
// option file read at start-up while no project names one) and the dialog
// asks the web site by itself, closing again unless a newer version exists.
void MainWindow::RunNewVersionReminder()
{
    // Relies on startupOptionFile, so it must run after PostShowStartUp has loaded the options.
    if (NewVersionReminderEnabled) RunNewVersionReminderCheck(startupOptionFile);
}

// The window is given as parent, but CleanUp deletes the view earlier, before the global state is
// released.
QWidget *MainWindow::CreateBallView()
{
    return new TSpeedBallWindow(this);
}
