// The main window offscreen: start-up and loading, the panels of the left
// column, the logo and its timer, the views over the chart, and closing with
// the save prompt (also from Exit and during a pick on the chart).
#include "gui_test_support.h"
#include "main_window_fixture.h"
#include "plot/sample_plots.h"

#include "core/distributions/run_control.h"
#include "core/nuclei/element.h"
#include "core/state/options_record.h"
#include "dialogs/fission/abrasion_fission_dlg.h"
#include "files/option_file.h"
#include "montecarlo/tcn_mc_dlg.h"
#include "optics/block.h"
#include "optics/block_factory.h"
#include "optics/block_rotate_shift_fit.h"
#include "plot/plot_settings.h"
#include "reactions/production_cs.h"
#include "reactions/secondary_reaction_settings.h"
#include "views/tisotable.h"
#include "views/tnavigation.h"
#include "views/tscheme.h"
#include "views/tshowblock.h"
#include "widgets/small_widgets.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QScrollArea>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace {

TEST_F(MainWindowTest, StartsLoadsTheDefaultsAndShutsDown)
{
    auto window = Start();
    EXPECT_EQ(InitLevel, 9);
    EXPECT_EQ(window->windowTitle(), " W A V O ++   [Noname]");
    EXPECT_EQ(GetMainWindow(), window.get());
    // The default option file and configuration of the installation.
    EXPECT_TRUE(window->StartupOptionFile().endsWith("options/DOKA_2021.wopt"))
        << window->StartupOptionFile().toStdString();
    EXPECT_TRUE(window->StartupConfiguration().endsWith("config/BRAL/Q5800_2019.wcn"))
        << window->StartupConfiguration().toStdString();
    EXPECT_FALSE(ProjectModified);
    EXPECT_NE(window->NavigationView(), nullptr);
    EXPECT_NE(window->SchemeView(), nullptr);
    EXPECT_TRUE(gui.messages.isEmpty()) << gui.messages.join("\n").toStdString();
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(gui.questions.isEmpty());
    EXPECT_EQ(OptionsRecord, nullptr);        // the global state is freed
    EXPECT_EQ(GetMainWindow(), window.get()); // until it is destroyed
    window.reset();
    EXPECT_EQ(GetMainWindow(), nullptr);
}

// A configuration holds no production settings: after the start-up's
// configuration their parent range is the start range and their daughter
// range reaches the beam's Z and N, whatever an earlier run left.
TEST_F(MainWindowTest, StartUpResetsTheProductionRangesForTheBeam)
{
    ProductionMaterialSettings.Pr_z1 = 7;
    ProductionMaterialSettings.Pr_n0 = 5;
    ProductionMaterialSettings.Dr_z0 = 3;
    ProductionMaterialSettings.Dr_z1 = 4;
    ProductionMaterialSettings.Dr_n1 = 9;
    auto window = Start();
    ASSERT_NE(Projectile, nullptr);
    const ProductionMaterialRecord &p = ProductionMaterialSettings;
    EXPECT_EQ(p.Pr_z0, 1);
    EXPECT_EQ(p.Pr_z1, 100);
    EXPECT_EQ(p.Pr_n0, 0);
    EXPECT_EQ(p.Pr_n1, 200);
    EXPECT_EQ(p.Dr_z0, 1);
    EXPECT_EQ(p.Dr_z1, Projectile->Z);
    EXPECT_EQ(p.Dr_n0, 0);
    EXPECT_EQ(p.Dr_n1, Projectile->N);
    EXPECT_NE(Projectile->Z, 100); // the beam of the default configuration
    EXPECT_TRUE(window->close());
}

// The cases that leave the started window as they found it share one.
using MainWindowOnSharedWindow = StartedWindowTest;

TEST_F(MainWindowOnSharedWindow, SummaryTablesHaveTheirSizesAndTexts)
{
    auto child = [&](const char *name) { return window->findChild<QWidget *>(name); };
    auto *beam = qobject_cast<QTableWidget *>(child("table_beam"));
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(beam->rowCount(), 6);
    EXPECT_EQ(beam->columnCount(), 3);
    EXPECT_EQ(beam->maximumSize(), QSize(500, 108));
    const int widths[] = {100, 2, 170};
    for (int c = 0; c < 3; ++c) EXPECT_EQ(beam->columnWidth(c), widths[c]) << c;
    const int heights[] = {29, 21, 28, 29, 28};
    for (int r = 0; r < 5; ++r) // rows 2 and 4 hidden by the summary for fragmentation
        if (!beam->isRowHidden(r)) {
            EXPECT_EQ(beam->rowHeight(r), heights[r]) << r;
        }
    EXPECT_EQ(beam->columnSpan(4, 0), 3);
    EXPECT_FALSE(beam->horizontalHeader()->isVisible());
    EXPECT_FALSE(beam->showGrid());
    EXPECT_EQ(beam->item(0, 0)->text(), "  Projectile");
    EXPECT_EQ(beam->item(2, 0)->text(), "  Compound");
    EXPECT_EQ(beam->item(3, 0)->text(), "  Fragment");
    EXPECT_EQ(beam->item(0, 0)->background().color(), QColor("#D7F519"));
    EXPECT_EQ(beam->item(2, 0)->foreground().color(), QColor("#343429"));
    // A cell shown by a label keeps no text of its own underneath, which would
    // show through the label's transparent background.
    for (auto [row, column] : {std::pair{0, 2}, {1, 0}, {1, 2}, {2, 2}, {3, 2}, {4, 0}}) {
        EXPECT_NE(qobject_cast<ClickableLabel *>(beam->cellWidget(row, column)), nullptr) << row << column;
        if (const QTableWidgetItem *item = beam->item(row, column)) {
            EXPECT_TRUE(item->text().isEmpty()) << row << column << item->text().toStdString();
        }
    }

    auto *info = qobject_cast<QTableWidget *>(child("table_info"));
    ASSERT_NE(info, nullptr);
    const char *texts[3][3] = {
        {"config", "Q5800_2019", "total"}, {"option", "Q5800_2019", "dp/p"}, {"version", "10.0.0", "1%"}};
    const int infoWidths[] = {55, 185, 60};
    // The file names and the acceptance are the summary's (filled at start-up).
    const auto filled = [](int r, int c) { return c == 1 || (r == 2 && c == 2); };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            if (!filled(r, c)) {
                EXPECT_EQ(info->item(r, c)->text(), texts[r][c]) << r << c;
            }
            if (r == 2 && c == 1) {
                EXPECT_TRUE(info->item(r, c)->text().isEmpty()); // under the version label
            }
            EXPECT_FALSE(info->item(r, c)->flags() & Qt::ItemIsEditable);
            EXPECT_EQ(info->columnWidth(c), infoWidths[c]);
        }
    EXPECT_EQ(info->item(0, 1)->foreground().color(), QColor("#3232C8"));
    EXPECT_EQ(info->item(0, 0)->foreground().color(), QColor("#C86464"));
    EXPECT_EQ(info->item(2, 2)->foreground().color(), QColor("#B41E1E"));
    EXPECT_NE(qobject_cast<ClickableLabel *>(info->cellWidget(2, 1)), nullptr);
    auto *rightCells = qobject_cast<QTableWidget *>(child("tableRightCells"));
    ASSERT_NE(rightCells, nullptr);
    EXPECT_EQ(rightCells->columnWidth(0), 55);
    EXPECT_EQ(child("label_LAB")->minimumSize(), QSize(298, 60));
    EXPECT_EQ(window->Chart(), child("graphicsView"));
    EXPECT_EQ(window->Chart()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST_F(MainWindowTest, LogoAdvancesOnTicksUnlessSwitchedOffAndFitsItsLabel)
{
    auto window = Start();
    QLabel *logo = window->LogoLabel();
    EXPECT_EQ(window->LogoTimer()->interval(), 10000);
    EXPECT_TRUE(window->LogoTimer()->isActive());
    OptionsRecord->ShowLab = 1;
    const int before = window->LogoIndex();
    window->timerSlot();
    EXPECT_EQ(window->LogoIndex(), (before + 1) % LabLogoCount);
    ASSERT_FALSE(logo->pixmap(Qt::ReturnByValue).isNull());

    OptionsRecord->ShowLab = 0;
    for (int tick = 0; tick < 3; ++tick) {
        window->timerSlot();
        EXPECT_EQ(window->LogoIndex(), 0);
    }
    window->resize(1100, 700);
    QApplication::processEvents();
    EXPECT_EQ(window->LogoIndex(), 0);
    window->slotLabelLabClicked();
    ASSERT_EQ(gui.urls.size(), 1);
    EXPECT_EQ(gui.urls[0], "https://labs.wavopp.example/1.html");

    // A label smaller than the 180 x 110 box: the logo is scaled into the label.
    logo->setMinimumSize(0, 0);
    logo->resize(90, 30);
    window->refresh_bmpLab();
    const QPixmap shown = logo->pixmap(Qt::ReturnByValue);
    EXPECT_LE(shown.width(), 90);
    EXPECT_LE(shown.height(), 30);
    EXPECT_TRUE(shown.width() == 90 || shown.height() == 30);
    window->close();
}

TEST_F(MainWindowTest, TimerWaitsForCalculationsAndWritesMarkedOptionGroups)
{
    auto window = Start();
    OptionsRecord->ShowLab = 1;
    const QString file = window->files.OptionFileName;
    ASSERT_FALSE(file.isEmpty());
    QFile::remove(file);
    MarkOptionsChanged(0);

    McLoopActive = 1;
    const int index = window->LogoIndex();
    window->timerSlot();
    McLoopActive = 0;
    EXPECT_EQ(window->LogoIndex(), index);
    EXPECT_NE(OptionsChangedFlags[0], 0u);

    ++CrossSectionBusyCount;
    window->timerSlot();
    --CrossSectionBusyCount;
    EXPECT_EQ(window->LogoIndex(), index);
    EXPECT_NE(OptionsChangedFlags[0], 0u);
    EXPECT_FALSE(QFileInfo::exists(file));

    window->timerSlot();
    EXPECT_NE(window->LogoIndex(), index);
    EXPECT_EQ(OptionsChangedFlags[0], 0u);
    EXPECT_TRUE(QFileInfo::exists(file));
    window->close();
}

// The marked groups go to the option file the current project names, not to
// the one loaded from the menu; without a project name they go to the loaded
// one rather than nowhere.
// Groups marked just before the program ends (a "Make default" followed by
// Exit within the periodic write's ten seconds) are written at the clean-up.
TEST_F(MainWindowTest, MarkedOptionGroupsAreWrittenWhenTheWindowCloses)
{
    auto window = Start();
    const QString saved = CurrentOptionsFileName;
    const QString project = OptionsFolder + "/project_at_exit.wopt";
    QFile::remove(project);
    CurrentOptionsFileName = project;
    MarkOptionsChanged(0);
    window->close();
    EXPECT_TRUE(QFileInfo::exists(project));
    EXPECT_EQ(OptionsChangedFlags[0], 0u);
    QFile::remove(project);
    CurrentOptionsFileName = saved;
}

// A marked group that cannot be written is said with the file's name (a
// file standing where the path needs a folder fails for root too).
TEST_F(MainWindowTest, AnOptionFileThatCannotBeWrittenIsSaid)
{
    auto window = Start();
    const QString saved = CurrentOptionsFileName;
    QFile blocker(OptionsFolder + "/not_a_folder");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    CurrentOptionsFileName = OptionsFolder + "/not_a_folder/options.wopt";
    gui.messages.clear();
    MarkOptionsChanged(0);
    window->refresh_bmpLab();
    EXPECT_EQ(gui.messages, QStringList{"Writing Error!: " + CurrentOptionsFileName + "|"});
    EXPECT_EQ(OptionsChangedFlags[0], 0u);
    gui.messages.clear();
    QFile::remove(OptionsFolder + "/not_a_folder");
    CurrentOptionsFileName = saved;
    window->close();
}

TEST_F(MainWindowTest, TimerWritesMarkedGroupsIntoTheProjectsOptionFileElseTheLoadedOne)
{
    auto window = Start();
    const QString loaded = window->files.OptionFileName;
    ASSERT_FALSE(loaded.isEmpty());
    const QString saved = CurrentOptionsFileName;
    const QString project = OptionsFolder + "/project_named.wopt";
    QFile::remove(loaded);
    QFile::remove(project);

    CurrentOptionsFileName = project;
    MarkOptionsChanged(0);
    window->refresh_bmpLab();
    EXPECT_TRUE(QFileInfo::exists(project));
    EXPECT_FALSE(QFileInfo::exists(loaded));

    QFile::remove(project);
    for (const QString name : {QString(), QString("???")}) {
        CurrentOptionsFileName = name;
        MarkOptionsChanged(0);
        window->refresh_bmpLab();
        EXPECT_TRUE(QFileInfo::exists(loaded)) << name.toStdString();
        EXPECT_FALSE(QFileInfo::exists(project));
        QFile::remove(loaded);
    }
    CurrentOptionsFileName = saved;
    window->close();
}

TEST_F(MainWindowTest, ViewsOverTheChartAreArrangedOncePerLocation)
{
    auto window = Start();
    const int first = window->ArrangementCount();
    EXPECT_GE(first, 1);
    window->ArrangeChartViews(); // the same location: nothing is rebuilt
    EXPECT_EQ(window->ArrangementCount(), first);

    OptionsRecord->SchemeLocation = 3;
    window->ArrangeChartViews();
    EXPECT_EQ(window->ArrangementCount(), first + 1);
    auto *grid = qobject_cast<QGridLayout *>(window->Chart()->layout());
    ASSERT_NE(grid, nullptr);
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(grid->indexOf(window->SchemeView()), &row, &column, &rowSpan, &columnSpan);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(column, 2);

    OptionsRecord->SchemeLocation = 4; // another value: laid out anew, as 3
    window->ArrangeChartViews();
    EXPECT_EQ(window->ArrangementCount(), first + 2);
    grid = qobject_cast<QGridLayout *>(window->Chart()->layout());
    ASSERT_NE(grid, nullptr);
    grid->getItemPosition(grid->indexOf(window->SchemeView()), &row, &column, &rowSpan, &columnSpan);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(column, 2);

    OptionsRecord->SchemeLocation = 1; // one row: scheme first
    window->ArrangeChartViews();
    auto *rowLayout = qobject_cast<QHBoxLayout *>(window->Chart()->layout());
    ASSERT_NE(rowLayout, nullptr);
    EXPECT_EQ(rowLayout->itemAt(0)->widget(), window->SchemeView());
    ASSERT_NE(window->BallView(), nullptr);
    EXPECT_EQ(rowLayout->itemAt(1)->widget(), window->BallView());
    EXPECT_EQ(rowLayout->itemAt(2)->widget(), window->NavigationView());
    window->close();
}

TEST_F(MainWindowTest, SetupColumnListsBlocksBySwitches)
{
    auto window = Start();
    BLOCK *disabled = MakeBlock(BLOCK::Drift, "D_off", nullptr);
    disabled->enabled = false;
    auto *fit = static_cast<BLOCK_Fit *>(MakeBlock(BLOCK::Fit, "F_fit", nullptr));
    ASSERT_NE(fit, nullptr);
    auto listed = [&](const BLOCK *block) {
        window->BlockList()->Rebuild();
        for (int i = 0; i < window->BlockList()->Count(); ++i)
            if (window->BlockList()->Item(i)->Block() == block) return true;
        return false;
    };
    OptionsRecord->showDisable = 0;
    EXPECT_FALSE(listed(disabled));
    OptionsRecord->showDisable = 1;
    EXPECT_TRUE(listed(disabled));

    fit->Active = 0;
    OptionsRecord->ShowFit = 1;
    EXPECT_FALSE(listed(fit));
    fit->Active = 1;
    EXPECT_TRUE(listed(fit));
    OptionsRecord->ShowFit = 0;
    EXPECT_FALSE(listed(fit));
    // The header holds target and stripper; the column starts after them.
    EXPECT_EQ(window->Header()->target->Block(), TargetBlock);
    EXPECT_EQ(window->Header()->stripper->Block(), StripperBlock);
    OptionsRecord->showDisable = 1;
    window->BlockList()->Rebuild();
    EXPECT_NE(window->BlockList()->Item(0)->Block(), StripperBlock);
    // Each block widget sits in the column's own layout, followed by its
    // separator line, and the spacer closes the list.
    TShowSetup2 *column = window->BlockList();
    QLayout *layout = column->QWidget::layout();
    ASSERT_EQ(layout->count(), 2 * column->Count() + 1);
    for (int i = 0; i < column->Count(); ++i) {
        EXPECT_EQ(column->Item(i)->parentWidget(), column) << i;
        EXPECT_EQ(layout->itemAt(2 * i)->widget(), column->Item(i)) << i;
        auto *line = qobject_cast<QFrame *>(layout->itemAt(2 * i + 1)->widget());
        ASSERT_NE(line, nullptr) << i;
        EXPECT_EQ(line->frameShape(), QFrame::HLine) << i;
        EXPECT_EQ(line->lineWidth(), 1) << i;
    }
    EXPECT_NE(layout->itemAt(layout->count() - 1)->spacerItem(), nullptr);
    window->close();
}

// A click on the regions row opens the abrasion-fission dialog modally; it
// is marked open while it runs.
TEST_F(MainWindowTest, RegionsRowOpensTheAbrasionFissionDialog)
{
    auto window = Start();
    auto *beam = window->findChild<QTableWidget *>("table_beam");
    ASSERT_NE(beam, nullptr);
    bool openWhileShown = false;
    QString title;
    auto answer = gui_test::WhenShown<TAbrasionFissionDlg>([&](TAbrasionFissionDlg *dialog) {
        openWhileShown = AbrasionFissionDialogOpen && dialog->isModal();
        title = dialog->windowTitle();
        dialog->reject();
    });
    window->on_table_beam_clicked(beam->model()->index(4, 0));
    EXPECT_TRUE(openWhileShown);
    EXPECT_EQ(title, "Abrasion-Fission");
    EXPECT_FALSE(AbrasionFissionDialogOpen);
    window->on_table_beam_clicked(beam->model()->index(5, 0)); // the empty row opens nothing
    window->close();
}

// ---------------------------------------------------------------------------
// Closing
// ---------------------------------------------------------------------------

TEST_F(MainWindowTest, ModifiedProjectCancelKeepsEverything)
{
    auto window = Start();
    ProjectModified = true;
    gui.answers = {QuestionAnswer::Cancel};
    EXPECT_FALSE(window->close());
    ASSERT_EQ(gui.questions.size(), 1);
    EXPECT_EQ(gui.questions[0], "WAVO++|Save changes in file?");
    EXPECT_TRUE(window->isVisible());
    EXPECT_NE(OptionsRecord, nullptr);
    EXPECT_NE(Projectile, nullptr);
    EXPECT_EQ(InitLevel, 9);
    EXPECT_NE(window->BlockList(), nullptr);

    // Yes, then a cancelled Save As: asked again; No ends it.
    gui.questions.clear();
    gui.answers = {QuestionAnswer::Yes, QuestionAnswer::No};
    EXPECT_TRUE(window->close());
    EXPECT_EQ(gui.questions.size(), 2);
    EXPECT_EQ(window->saveAsAsked, 1);
    EXPECT_EQ(OptionsRecord, nullptr);
    EXPECT_FALSE(window->ExitRequested());
}

TEST_F(MainWindowTest, ExitAsksLikeClosingAndEndsWithCodeOne)
{
    auto window = Start();
    QAction *exit = window->findChild<QAction *>("actionExit");
    ProjectModified = true;
    gui.answers = {QuestionAnswer::Cancel};
    if (exit)
        exit->trigger();
    else
        window->on_actionExit_triggered();
    EXPECT_EQ(gui.questions.size(), 1);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->ExitRequested());
    EXPECT_NE(OptionsRecord, nullptr);

    gui.answers = {QuestionAnswer::No};
    window->on_actionExit_triggered();
    EXPECT_EQ(gui.questions.size(), 2);
    EXPECT_TRUE(window->ExitRequested());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(OptionsRecord, nullptr);
}

TEST_F(MainWindowTest, UnmodifiedProjectClosesWithoutAsking)
{
    auto window = Start();
    window->on_actionExit_triggered();
    EXPECT_TRUE(gui.questions.isEmpty());
    EXPECT_TRUE(window->ExitRequested());
    EXPECT_EQ(OptionsRecord, nullptr);
}

// A close while the chart's pick loop runs: the loop ends without a pick,
// the command returns with the global state alive, and the clean-up follows.
TEST_F(MainWindowTest, CloseDuringAPickWaitsForTheCommand)
{
    auto window = Start();
    bool stateAliveInHook = false;
    TIsoTable::PickHook = [&](TIsoTable &) {
        window->close();
        stateAliveInHook = OptionsRecord != nullptr && window->isVisible();
        // The pick loop was asked to end; the answer comes too late.
        return true;
    };
    const bool picked = window->CM_ChooseFromIsoTable();
    TIsoTable::PickHook = nullptr;
    EXPECT_FALSE(picked);
    EXPECT_TRUE(stateAliveInHook);
    EXPECT_NE(OptionsRecord, nullptr); // still alive after the command returned
    EXPECT_EQ(StopFlag, 1);
    QTRY_COMPARE(OptionsRecord, nullptr);
    EXPECT_FALSE(window->isVisible());
    StopFlag = 0;
}

} // namespace

namespace {

// A close while a plot window's Monte-Carlo run is under way raises the stop
// flag and waits until the run has ended before freeing anything.
TEST_F(MainWindowTest, CloseDuringAMonteCarloRunWaitsForItsEnd)
{
    auto window = Start();
    McLoopActive = 1;
    EXPECT_FALSE(window->close());
    EXPECT_EQ(StopFlag, 1);
    QTest::qWait(120);
    EXPECT_NE(OptionsRecord, nullptr);
    EXPECT_TRUE(window->isVisible());
    McLoopActive = 0; // the run has seen the stop flag and ended
    QTRY_COMPARE(OptionsRecord, nullptr);
    EXPECT_FALSE(window->isVisible());
    StopFlag = 0;
}

} // namespace

namespace {

// The plot windows work on the global state: closing the main window closes
// them before anything is freed.
TEST_F(MainWindowTest, ClosingTheMainWindowClosesThePlotWindowsFirst)
{
    auto window = Start();
    QPointer<TGraph> plot = sample_plots::FourPlotWindow(1, 20);
    ASSERT_TRUE(plot);
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(plot.isNull());
    EXPECT_EQ(OptionsRecord, nullptr);
}

// The open Monte-Carlo dialog quits as its own Quit does and lets the main
// window close at the first request.
TEST_F(MainWindowTest, ClosingTheMainWindowQuitsTheMonteCarloDialog)
{
    auto window = Start();
    window->OpenMonteCarloDialog(1);
    QPointer<QWidget> dialog = window->MonteCarloDialog();
    ASSERT_FALSE(dialog.isNull());
    ASSERT_TRUE(MCDialogOpen);
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(dialog.isNull());
    EXPECT_FALSE(MCDialogOpen);
    EXPECT_EQ(OptionsRecord, nullptr);
}

} // namespace
