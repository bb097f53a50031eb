// The CATCHER utility driven through its forms as the user does: opening on
// the current .isol file or the defaults, the layer, cross-section and
// geometry cells, the beam editor with its pick on the chart, the fragment
// choice, the excitation-file dialog, the .isol file commands, and the
// places plot with its run, statistics and ownership of the tracker.
#include "app/gui_test_support.h"
#include "dialogs/dialog_settings.h"
#include "support/ame2016_mass_fixture.h"
#include "support/box_answerer.h"
#include "support/chain_fixture.h"
#include "support/graph_windows.h"
#include "support/message_recorder.h"
#include "support/text_files.h"
#include "tests/tools/picking_main_window.h"

#include "core/distributions/distribution2.h"
#include "core/distributions/paths.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "dialogs/nucleus/tbeam_dlg.h"
#include "files/isol_catcher_file.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "tools/foils_catcher_solenoids/texcitation_file_dlg.h"
#include "tools/foils_catcher_solenoids/tisol_catcher_dlg.h"
#include "transmission/isol_catcher.h"

#include "tools/foils_catcher_solenoids/ui_texcitation_file_dlg.h"
#include "tools/foils_catcher_solenoids/ui_tisol_catcher_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace gui_test;

namespace {

// A main window whose nucleus dialog leaves a chosen nucleus, or is cancelled.
class ChoosingMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    bool cancel = false;
    Celement chosen{10, 10, 10};
    bool callerHidden = false;
public slots:
    void MainCNS()
    {
        callerHidden = true;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TIsolCatcherDlg *>(w) && w->isVisible()) callerHidden = false;
        if (!cancel && CurrentFragment) CurrentFragment->SetNucleus(chosen);
    }
};

class CatcherWindowTest : public Ame2016MassesOn<FactoryChainTest>
{
protected:
    QTemporaryDir tmp;
    QString savedFiles, savedCross, savedCurrent, savedIni;
    Cproj *savedProjectile = nullptr;
    QPointer<TIsolCatcherDlg> window;

    void SetUp() override
    {
        Ame2016MassesOn<FactoryChainTest>::SetUp();
        savedFiles = FilesFolder, savedCross = CrossSectionsFolder, savedCurrent = IsolCatcherFile;
        savedIni = IniFilePath;
        FilesFolder = tmp.filePath("files") + "/";
        CrossSectionsFolder = tmp.filePath("CrossSections") + "/";
        IniFilePath = tmp.filePath("wavopp.ini");
        QDir().mkpath(FilesFolder);
        QDir().mkpath(CrossSectionsFolder);
        IsolCatcherFile = "catcher_origin.isol";
        CurrentFragment = new Creglage(16, 26, 16);
    }
    void TearDown() override
    {
        for (TGraph *g : GraphWindows()) Dispose(g);
        delete window;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete CurrentFragment;
        CurrentFragment = nullptr;
        FilesFolder = savedFiles, CrossSectionsFolder = savedCross, IsolCatcherFile = savedCurrent;
        IniFilePath = savedIni;
        Ame2016MassesOn<FactoryChainTest>::TearDown();
    }
    TIsolCatcherDlg &Open()
    {
        delete window;
        window = new TIsolCatcherDlg(nullptr);
        window->show();
        return *window;
    }
    Ui::TIsolCatcherDlg &F() { return *window->Form(); }
    // Opens the window and loads, with its Load button, a set-up file
    // "other.isol" whose source-target length is 44 mm; returns its path.
    QString OpenAndLoadOther()
    {
        IsolCatcherSetup other;
        other.Length_Source_Target = 44;
        const QString path = QDir(FilesFolder).filePath("other.isol");
        EXPECT_TRUE(WriteIsolCatcherFile(other, path));
        Open();
        Answer file = AnswerFileDialog(path);
        QTest::mouseClick(F().pB_IC_FILE_LOAD, Qt::LeftButton);
        return path;
    }
    QString CurrentPath() const { return QDir(FilesFolder).filePath("catcher_origin.isol"); }
    // Time slices of the window's run until n events were generated.
    static void RunEvents(TGraph &graph, double n)
    {
        TMyPlot &plot = *graph.plots[0];
        graph.SetMonteCarloState(0);
        while (plot.GeneratedTotal() < n) plot.GenerateMonteCarloSlice();
    }
};

} // namespace

TEST_F(CatcherWindowTest, OpensOnTheDefaultsAndSaveAndExitCreatesTheCurrentFile)
{
    Open();
    EXPECT_EQ(window->windowTitle(), "CATCHER utility");
    EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(F().label_IC_FILENAME->text(), "catcher_origin");
    EXPECT_EQ(IsolCatcherFile, CurrentPath()); // made absolute in the files folder
    EXPECT_EQ(F().edit_IC_ST_DISTANCE->text().toDouble(), 20);
    EXPECT_EQ(F().edit_IC_TC_DISTANCE->text().toDouble(), 30);
    EXPECT_EQ(F().edit_IC_TARGET_R->text().toDouble(), 20);
    EXPECT_EQ(F().edit_IC_CATCHER_R1->text().toDouble(), 25);
    EXPECT_EQ(F().edit_IC_CATCHER_R2->text().toDouble(), 30);
    EXPECT_EQ(F().edit_IC_MINIMUM_SIZE->text().toDouble(), 1);
    EXPECT_TRUE(F().rB_IC_FRAG->isChecked());
    EXPECT_TRUE(F().rB_IC_Z_XY->isChecked());
    EXPECT_TRUE(F().rB_CATCHER_PF->isChecked());
    EXPECT_TRUE(F().rB_CATCHER_CS_WAVO->isChecked());
    EXPECT_FALSE(F().pB_CATCHER_EXCITATION->isEnabled());
    EXPECT_EQ(F().pB_CATCHER_EXCITATION->text(), "--- absent ---");
    // The projectile label carries the beam's own intensity, which the rates
    // are counted with: a file's 2.5 pnA beam is not shown as 1 pnA.
    EXPECT_TRUE(F().label_IC_STAT_PROJ->text().contains("35.00 MeV/u; 1 pnA")) << F().label_IC_STAT_PROJ->text().toStdString();
    window->Setup().Projectile.SetIntensity(2.5, 1);
    window->ShowNuclei();
    EXPECT_TRUE(F().label_IC_STAT_PROJ->text().contains("35.00 MeV/u; 2.5 pnA")) << F().label_IC_STAT_PROJ->text().toStdString();
    window->Setup().Projectile.SetIntensity(1, 1);
    window->ShowNuclei();
    EXPECT_FALSE(QFileInfo::exists(CurrentPath()));
    QTest::mouseClick(F().pbOk, Qt::LeftButton);
    EXPECT_TRUE(QFileInfo::exists(CurrentPath()));
    IsolCatcherSetup back;
    back.Length_Source_Target = 0;
    QString path = CurrentPath();
    int code = 0;
    ASSERT_TRUE(ReadIsolCatcherFile(back, path, code));
    EXPECT_DOUBLE_EQ(back.Length_Source_Target, 20);
}

// A current file that cannot be written (here a path under a regular file,
// which fails for root too): "Save && Exit" says so and keeps the window
// with the edited set-up, which closing would lose; saved elsewhere, it goes.
TEST_F(CatcherWindowTest, SaveAndExitThatCannotWriteKeepsTheWindowAndItsSetup)
{
    Open();
    const QString plain = QDir(FilesFolder).filePath("plain.txt");
    WriteText(plain, "not a folder\n");
    IsolCatcherFile = plain + "/catcher.isol";
    F().edit_IC_ST_DISTANCE->setText("33");
    {
        BoxAnswerer boxes;
        QTest::mouseClick(F().pbOk, Qt::LeftButton);
        EXPECT_EQ(boxes.boxes, QStringList{"Isol catcher|Save file error\ncatcher"});
    }
    EXPECT_TRUE(window->isVisible());
    EXPECT_NE(window->result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(window->Setup().Length_Source_Target, 33);
    EXPECT_EQ(ReadText(plain), "not a folder\n");
    // "Save file as" to such a path says it too, and leaves the current file.
    {
        BoxAnswerer boxes;
        Answer file = AnswerFileDialog(plain + "/other.isol");
        QTest::mouseClick(F().pB_IC_FILE_SAVEAS, Qt::LeftButton);
        EXPECT_EQ(boxes.boxes, QStringList{"Isol catcher|Save file error\nother"});
    }
    EXPECT_EQ(IsolCatcherFile, plain + "/catcher.isol");

    IsolCatcherFile = CurrentPath();
    QTest::mouseClick(F().pbOk, Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Accepted);
    IsolCatcherSetup back;
    QString path = CurrentPath();
    int code = 0;
    ASSERT_TRUE(ReadIsolCatcherFile(back, path, code));
    EXPECT_DOUBLE_EQ(back.Length_Source_Target, 33);
}

TEST_F(CatcherWindowTest, LayerCrossSectionAndGeometryCells)
{
    Open();
    IsolCatcherSetup &s = window->Setup();
    QPushButton *second = F().pB_IC_M2;
    EXPECT_EQ(second->text(), "#2" + QString(33, ' ') + ".");
    EXPECT_FALSE(second->isEnabled());
    // A layer of thickness 0 in use shows the formula alone.
    F().cB_CATCHER2->click();
    EXPECT_EQ(s.LayerUse[1], 1);
    EXPECT_TRUE(second->isEnabled());
    EXPECT_EQ(second->text(), "#2: " + s.Layers[1].Label(-1, false));
    s.Layers[1].SetThickness(5, 3);
    F().cB_CATCHER2->click();
    F().cB_CATCHER2->click();
    EXPECT_EQ(second->text(), "#2: " + s.Layers[1].Label(2, false));
    F().cB_CATCHER2->click();
    EXPECT_EQ(second->text(), "#2" + QString(33, ' ') + ".");
    EXPECT_EQ(s.LayerUse[1], 0);

    F().rB_CATCHER_EXCITATION->click();
    EXPECT_EQ(s.CrossSectionSwitch, 1);
    EXPECT_TRUE(F().pB_CATCHER_EXCITATION->isEnabled());
    F().rB_CATCHER_CS_WAVO->click();
    EXPECT_EQ(s.CrossSectionSwitch, 0);
    EXPECT_FALSE(F().pB_CATCHER_EXCITATION->isEnabled());

    // One edit reads all five geometry cells.
    s.Catcher_Radius2 = 99;
    s.Target_Radius = 98;
    F().edit_IC_ST_DISTANCE->setText("15");
    EXPECT_DOUBLE_EQ(s.Length_Source_Target, 15);
    EXPECT_DOUBLE_EQ(s.Catcher_Radius2, 30);
    EXPECT_DOUBLE_EQ(s.Target_Radius, 20);
    F().edit_IC_MINIMUM_SIZE->setText("2.5");
    EXPECT_DOUBLE_EQ(s.MinimumSize, 2.5);
    F().rB_IC_BEAM->click();
    F().rB_IC_X_Y->click();
    F().rB_CATCHER_FR->click();
    EXPECT_EQ(s.Place, 2);
    EXPECT_EQ(s.Plot, 4);
    EXPECT_EQ(s.Reaction, 1);
}

TEST_F(CatcherWindowTest, FillingFromAFileWritesNothingBack)
{
    IsolCatcherSetup file;
    file.Target_Radius = 12.345; // shown with two decimals: a write-back would round it
    file.Catcher_Radius1 = 7.777;
    file.MinimumSize = 0.12345;
    file.Place = 0, file.Plot = 2, file.Reaction = 1;
    file.LayerUse[3] = 1;
    file.Layers[3].SetThickness(1.5, 4);
    ASSERT_TRUE(WriteIsolCatcherFile(file, CurrentPath()));
    Open();
    const IsolCatcherSetup &s = window->Setup();
    EXPECT_DOUBLE_EQ(s.Target_Radius, 12.345);
    EXPECT_DOUBLE_EQ(s.Catcher_Radius1, 7.777);
    EXPECT_DOUBLE_EQ(s.MinimumSize, 0.12345);
    EXPECT_EQ(s.Place, 0);
    EXPECT_EQ(s.Plot, 2);
    EXPECT_EQ(s.Reaction, 1);
    EXPECT_TRUE(F().rB_IC_PLACE->isChecked());
    EXPECT_TRUE(F().rB_IC_Z_X->isChecked());
    EXPECT_TRUE(F().rB_CATCHER_FR->isChecked());
    EXPECT_TRUE(F().cB_CATCHER4->isChecked());
    EXPECT_EQ(F().edit_IC_TARGET_R->text(), "12.35");
    EXPECT_TRUE(F().pB_IC_M4->text().startsWith("#4: "));
}

TEST_F(CatcherWindowTest, LoadAndSaveCommands)
{
    const QString otherPath = OpenAndLoadOther();
    EXPECT_EQ(F().label_IC_FILENAME->text(), "other");
    EXPECT_EQ(IsolCatcherFile, otherPath);
    EXPECT_DOUBLE_EQ(window->Setup().Length_Source_Target, 44);
    EXPECT_EQ(F().edit_IC_ST_DISTANCE->text().toDouble(), 44);

    // A cancelled load blanks the label; Save && Exit still writes the
    // unchanged current file.
    {
        Answer none = AnswerFileDialog(QString());
        QTest::mouseClick(F().pB_IC_FILE_LOAD, Qt::LeftButton);
    }
    EXPECT_EQ(F().label_IC_FILENAME->text(), " ");
    EXPECT_EQ(IsolCatcherFile, otherPath);
    F().edit_IC_TC_DISTANCE->setText("33");
    QTest::mouseClick(F().pbOk, Qt::LeftButton);
    IsolCatcherSetup back;
    QString path = otherPath;
    int code = 0;
    ASSERT_TRUE(ReadIsolCatcherFile(back, path, code));
    EXPECT_DOUBLE_EQ(back.Length_Target_Capture, 33);
    EXPECT_FALSE(QFileInfo::exists(CurrentPath()));
}

// A file that the reader refuses (empty, or cut before its target and
// catcher) becomes neither the window's current file nor the one the
// preferences remember; the set-up stays and the refusal names the file.
TEST_F(CatcherWindowTest, ARefusedFileChangesNeitherTheCurrentNorTheRememberedFile)
{
    const QString otherPath = OpenAndLoadOther();
    ASSERT_EQ(IsolCatcherFile, otherPath);
    const std::string remembered = ReadText(IniFilePath);
    ASSERT_NE(remembered.find("other.isol"), std::string::npos);

    for (const std::string text : {"", "[geometry]\nLength_Source_Target=12\n"}) {
        SCOPED_TRACE(text);
        const QString refused = QDir(FilesFolder).filePath("refused.isol");
        WriteText(refused, text);
        MessageRecorder messages;
        {
            Answer file = AnswerFileDialog(refused);
            QTest::mouseClick(F().pB_IC_FILE_LOAD, Qt::LeftButton);
        }
        ASSERT_EQ(messages.messages.size(), 1);
        EXPECT_TRUE(messages.messages[0].startsWith("refused.isol was not read|"))
            << messages.messages[0].toStdString();
        EXPECT_EQ(IsolCatcherFile, otherPath);
        EXPECT_EQ(F().label_IC_FILENAME->text(), "other");
        EXPECT_EQ(ReadText(IniFilePath), remembered);
        EXPECT_DOUBLE_EQ(window->Setup().Length_Source_Target, 44);
        EXPECT_EQ(F().edit_IC_ST_DISTANCE->text().toDouble(), 44);
    }
}

TEST_F(CatcherWindowTest, BeamEditorPickLoopAndFragmentChoice)
{
    PickingMainWindow main(Celement(20, 20, 20),
                           [](QWidget *w) { return qobject_cast<TIsolCatcherDlg *>(w) != nullptr; });
    Open();
    IsolCatcherSetup &s = window->Setup();
    // Pick on the chart, then OK: the window is hidden during the pick. The
    // editor warns of a nucleus it does not know as stable (no decay data here).
    BoxAnswerer boxes;
    AnswerBeamDialogs(window, {false, true});
    QTest::mouseClick(F().pB_IC_PROJECTILE, Qt::LeftButton);
    EXPECT_EQ(main.picks, 1);
    EXPECT_FALSE(main.callerVisibleAtPick);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(s.Projectile.Z, 20);
    EXPECT_EQ(s.Projectile.N, 20);
    EXPECT_EQ(CurrentFragment->Z, 20);
    EXPECT_TRUE(F().label_IC_STAT_PROJ->text().startsWith(s.Projectile.GetName(10)));

    // A cancelled editor keeps the projectile and the emittance.
    s.Beam[0] = 3.5;
    {
        Answer cancel = WhenShown<TBeamDlg>([](TBeamDlg *d) { d->findChild<QPushButton *>("pbCancel")->click(); });
        QTest::mouseClick(F().pB_IC_PROJECTILE, Qt::LeftButton);
    }
    EXPECT_EQ(s.Projectile.Z, 20);
    EXPECT_DOUBLE_EQ(s.Beam[0], 3.5);
}

TEST_F(CatcherWindowTest, FragmentChoiceThroughTheMainWindow)
{
    ChoosingMainWindow main;
    main.setObjectName("MainWindow");
    Open();
    IsolCatcherSetup &s = window->Setup();
    QTest::mouseClick(F().pB_IC_FRAG, Qt::LeftButton);
    EXPECT_TRUE(main.callerHidden);
    EXPECT_EQ(s.Nucleus.Z, 10);
    EXPECT_EQ(s.Nucleus.N, 10);
    EXPECT_EQ(F().label_IC_STAT_FRAG->text(), s.Nucleus.GetName(10));
    main.cancel = true;
    QTest::mouseClick(F().pB_IC_FRAG, Qt::LeftButton);
    EXPECT_EQ(s.Nucleus.Z, 10);
    EXPECT_EQ(s.Nucleus.N, 10);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(CatcherWindowTest, ExcitationFileDialog)
{
    IsolCatcherSetup record;
    auto open = [&](const QString &name, const std::string &text, BoxSeen *seen) {
        const QString path = QDir(CrossSectionsFolder).filePath(name);
        WriteText(path, text);
        TExcitationFileDlg dialog(nullptr, &record);
        QString start;
        {
            Answer file = AnswerFileDialog(path, &start);
            Answer box = AnswerMessageBox(QMessageBox::Ok, seen);
            QTest::mouseClick(dialog.Form()->pB_BLOCK_CALIBRATION_OPEN_BUT, Qt::LeftButton);
        }
        const QString rows = dialog.Form()->label_BLOCK_CALIBRATION_ROW->text();
        dialog.CmOk();
        return std::make_pair(rows, start);
    };
    // No file: the open dialog starts in the cross-sections folder.
    BoxSeen seen;
    auto [rows, start] = open("two.exfunc", "! energy\n; sigma\n10, 25.5 remark\n20 30\n", &seen);
    EXPECT_FALSE(seen.shown);
    EXPECT_EQ(rows, "2");
    EXPECT_EQ(QDir(start), QDir(CrossSectionsFolder));
    EXPECT_EQ(record.ExcitationPoints, 2);
    ASSERT_TRUE(record.ExcitationFunction);
    EXPECT_DOUBLE_EQ(record.ExcitationFunction->x[0], 10);
    EXPECT_DOUBLE_EQ(record.ExcitationFunction->values[0], 25.5);

    const struct {
        const char *text, *message;
    } refused[] = {{"10 5\n", "File reading error"},
                   {"10 5", "wrong \"number of rows\" value"},
                   {"10 5\n\n20 7\n", "wrong data"}};
    for (const auto &c : refused) {
        BoxSeen box;
        open("bad.exfunc", c.text, &box);
        EXPECT_TRUE(box.shown) << c.text;
        EXPECT_EQ(box.title, "Excitation Energy file");
        EXPECT_EQ(box.text, QString(c.message) + "\nbad.exfunc");
        EXPECT_FALSE(record.ExcitationFunction); // the name stays, without a function
        EXPECT_EQ(record.ExcitationFile, QDir(CrossSectionsFolder).filePath("bad.exfunc"));
    }

    // A loaded file: Clear then Cancel keeps it, Clear then OK removes it.
    open("two.exfunc", "10 1\n20 2\n", nullptr);
    ASSERT_TRUE(record.ExcitationFunction);
    {
        TExcitationFileDlg dialog(nullptr, &record);
        EXPECT_EQ(dialog.Form()->label_BLOCK_CALIBRATION_NAME_S->text(), "two.exfunc");
        EXPECT_TRUE(dialog.Form()->pB_BLOCK_CALIBRATION_VIEW_BUT->isEnabled());
        QTest::mouseClick(dialog.Form()->pB_BLOCK_CALIBRATION_CLEAR_BUT, Qt::LeftButton);
        EXPECT_EQ(dialog.Form()->label_BLOCK_CALIBRATION_NAME_S->text(), "--- absent ---");
        EXPECT_FALSE(dialog.Form()->pB_BLOCK_CALIBRATION_VIEW_BUT->isEnabled());
        QTest::mouseClick(dialog.Form()->pbCancel, Qt::LeftButton);
    }
    EXPECT_TRUE(record.ExcitationFunction);
    {
        TExcitationFileDlg dialog(nullptr, &record);
        QTest::mouseClick(dialog.Form()->pB_BLOCK_CALIBRATION_CLEAR_BUT, Qt::LeftButton);
        QTest::mouseClick(dialog.Form()->pbOk, Qt::LeftButton);
    }
    EXPECT_TRUE(record.ExcitationFile.isEmpty());
    EXPECT_FALSE(record.ExcitationFunction);
}

TEST_F(CatcherWindowTest, PlacesPlotTitlesInformationAndStatistics)
{
    Open();
    IsolCatcherSetup &s = window->Setup();
    F().rB_IC_BEAM->click();
    const QList<TGraph *> before = GraphWindows();
    QTest::mouseClick(F().pB_IC_CALCULATE, Qt::LeftButton);
    TGraph *graph = NewGraphWindow(before);
    ASSERT_TRUE(graph);
    TMyPlot &plot = *graph->plots[0];
    EXPECT_EQ(graph->windowTitle(), "Projectile stopping and reaction places");
    EXPECT_EQ(plot.xTitle, "Z  [mm]");
    EXPECT_EQ(plot.yTitle, "R(XY) [mm]");
    EXPECT_TRUE(graph->infoLines[0].contains("I=6.2e+09 pps")) << graph->infoLines[0].toStdString();
    EXPECT_TRUE(graph->infoLines[0].contains("Reaction: Projectile Fragmentation"));
    EXPECT_TRUE(graph->infoLines[2].contains("Radius : 25.0-30.0 mm"));
    EXPECT_EQ(plot.bands.size(), 8u);
    EXPECT_DOUBLE_EQ(plot.xMarkerCentre, 21);
    EXPECT_DOUBLE_EQ(plot.xMarkerHalfWidth, 1);
    ASSERT_TRUE(plot.catcher);
    EXPECT_DOUBLE_EQ(plot.catcher->XRange[1], 64);

    // N events: the panel's efficiency from the counters, by hand.
    RunEvents(*graph, 300);
    IsolCatcherTracker &t = *plot.catcher;
    t.UpdateStatistics();
    const double n = t.Events;
    ASSERT_GE(n, 300);
    EXPECT_NEAR(t.Efficiency, 100 * (n - t.ReactionLosses - t.Stops - t.Misses) / n, 1e-9);

    // Each press opens its own window and tracker; a closed window takes its
    // tracker with it (the sanitizer build checks the memory).
    s.Place = 2;
    s.Plot = 4;
    const QList<TGraph *> two = GraphWindows();
    QTest::mouseClick(F().pB_IC_CALCULATE, Qt::LeftButton);
    TGraph *second = NewGraphWindow(two);
    ASSERT_TRUE(second);
    ASSERT_NE(second, graph);
    EXPECT_NE(second->plots[0]->catcher.get(), plot.catcher.get());
    EXPECT_EQ(second->plots[0]->xTitle, "X  [mm]");
    EXPECT_TRUE(second->plots[0]->bands.empty());
    EXPECT_DOUBLE_EQ(second->plots[0]->xMarkerHalfWidth, 0);
    EXPECT_DOUBLE_EQ(second->plots[0]->catcher->XRange[0], -31);
    QPointer<TGraph> first(graph);
    Dispose(graph);
    EXPECT_TRUE(first.isNull());
    RunEvents(*second, 50); // the other window runs on
}

TEST_F(CatcherWindowTest, EveryStoppedProjectileCountsWhenTheCatcherHoldsThemAll)
{
    Open();
    IsolCatcherSetup &s = window->Setup();
    s.Place = 2;
    s.Target_Radius = s.Catcher_Radius1 = s.Catcher_Radius2 = 1000;
    s.Catcher.SetThickness(100, 4); // 7Li at 35 MeV/u stops in about 3 mm of carbon
    const QList<TGraph *> before = GraphWindows();
    QTest::mouseClick(F().pB_IC_CALCULATE, Qt::LeftButton);
    TGraph *graph = NewGraphWindow(before);
    ASSERT_TRUE(graph);
    RunEvents(*graph, 200);
    IsolCatcherTracker &t = *graph->plots[0]->catcher;
    t.UpdateStatistics();
    EXPECT_GT(t.Efficiency, 0);
    EXPECT_DOUBLE_EQ(t.Efficiency, t.Survival);
    // 1 pnA is 1e-9 A / 1.602176634e-19 C = 6.2415e9 particles per second.
    EXPECT_NEAR(t.EventRate, t.Efficiency / 100 * 6.2415e9, 1e-4 * 6.2415e9);
}

TEST_F(CatcherWindowTest, AFileSourceWithoutAFunctionOpensNoPlaceWindowBeforeTheBeamStops)
{
    Open();
    F().rB_CATCHER_EXCITATION->click();
    for (QRadioButton *mode : {F().rB_IC_PLACE, F().rB_IC_FRAG}) {
        mode->click();
        const QList<TGraph *> before = GraphWindows();
        BoxSeen seen;
        {
            Answer box = AnswerMessageBox(QMessageBox::Ok, &seen);
            QTest::mouseClick(F().pB_IC_CALCULATE, Qt::LeftButton);
        }
        EXPECT_TRUE(seen.shown);
        EXPECT_FALSE(NewGraphWindow(before));
    }
    F().rB_IC_BEAM->click();
    const QList<TGraph *> before = GraphWindows();
    QTest::mouseClick(F().pB_IC_CALCULATE, Qt::LeftButton);
    EXPECT_TRUE(NewGraphWindow(before));
}

#include "test_isol_catcher_window.moc"

namespace {

// Every value the window lets in comes back from its file: each cell set to
// both ends of its validator, each radio button clicked, saved by Save &
// Exit and read by the file's reader without a word.
TEST_F(CatcherWindowTest, EveryValueTheWindowLetsInIsReadBackFromItsFile)
{
    using namespace dialog_settings;
    BoxAnswerer boxes;
    const std::vector<Setting> settings = SettingsOf(Open());
    EXPECT_GT(settings.size(), 10u);
    auto save = [&](const Setting &s, int serial) {
        // A file of each case's own: the window saves to its current file.
        IsolCatcherFile = QString("case%1.isol").arg(serial);
        Apply(Open(), s);
        QTest::mouseClick(F().pbOk, Qt::LeftButton);
        return QDir(FilesFolder).filePath(QFileInfo(IsolCatcherFile).fileName());
    };
    ReadBackEach(settings, save, [](QString path) {
        IsolCatcherSetup back;
        int code = 0;
        EXPECT_TRUE(ReadIsolCatcherFile(back, path, code));
    });
}

} // namespace
