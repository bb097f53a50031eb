// The separator-settings printout dialog: its four steps (the file chosen,
// read, applied), what it shows, the requests it sends the main window in
// their order, the preferences it keeps, and that it goes when closed.
#include "design/q5800printout_dlg.h"
#include "recording_main_window.h"

#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/ini_settings.h"
#include "optics/block.h"
#include "optics/block_factory.h"
#include "support/ame2016_mass_fixture.h"
#include "support/chain_fixture.h"
#include "support/message_recorder.h"
#include "support/test_paths.h"
#include "support/text_files.h"
#include "support/file_dialog_answers.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Catches links as well as messages, so that the Help button opens no viewer and the address can
// be checked.
struct Recorder : MessageRecorder
{
    QStringList urls;
    void OpenUrl(const QUrl &url) override { urls << url.toString(); }
};

// The dialog; its real open-file dialogs are answered by the test with
// `answer` (cancelled when empty), and the start of each is kept.
class ScriptedPrintoutDlg : public Q5800printoutDlg, public FileDialogAnswers
{
public:
    using Q5800printoutDlg::Q5800printoutDlg;
};

// A complete printout. The first line is the title, which the dialog shows and which becomes the
// project title; the others give the values checked below, such as 140 MeV/u, 19.5 MHz and the two
// materials with their thickness.
const char *Printout = "Q5800 settings of run 42\n"
                       "Operator shift B   RF: 19.5 MHz\n"
                       "Beam: 40 Ar (R730) 8+  140.0 MeV/u  1.0 pnA\n"
                       "Seg 0: 3.0 Tm\n"
                       "Seg 1: 3.1\n"
                       "Z015TL: Be 150.0\n"
                       "Z059TL: Al 220.0\n"
                       "Z057MS: 2\n";

// Gives each test a chain of blocks, known masses, fixed preferences and a fresh printout file.
// The tests then work the dialog through its buttons and compare its labels, the globals and the
// calls recorded by the main window.
class PrintoutDialogTest : public Ame2016MassesOn<FactoryChainTest>
{
protected:
    QTemporaryDir dir;
    Recorder recorder;
    // Copied when the fixture is constructed, thus before SetUp overwrites both preferences;
    // TearDown writes them back.
    uint32_t savedMask = PrintoutApplyMask;
    double savedFactor = ManualQuadFactor;

    void SetUp() override
    {
        Ame2016MassesOn<FactoryChainTest>::SetUp();
        // Not the beam of the printout, which is 40 Ar, so Z = 18 after applying can only have
        // come from the file.
        Projectile = new Cproj(48, 28, 20, 345, 1, 1);
        // 507 is binary 111111011: box n belongs to bit n - 1, so boxes 1 to 9 are checked except
        // box 3, whose bit 2 (value 4) is missing.
        PrintoutApplyMask = 507;
        UseQuadFudgeFactors = UseManualQuadFactor = 1;
        ManualQuadFactor = 0.9707;
        // With no file remembered, the first Browse has to start from the printout folder.
        PrintoutFilePath.clear();
        PrintoutDataFolder = dir.path();
        ProjectTitle.clear();
        WriteText(dir.filePath("run42.txt"), Printout);
    }
    void TearDown() override
    {
        PrintoutApplyMask = savedMask;
        ManualQuadFactor = savedFactor;
        PrintoutFilePath.clear();
        Ame2016MassesOn<FactoryChainTest>::TearDown();
    }
    template <class T> static T *Child(QWidget *w, const char *name)
    {
        auto *c = w->findChild<T *>(name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // Text of the numbered value label n. The temporary string behind qPrintable lives to the end
    // of the full expression, long enough for the search.
    static QString Value(QWidget *w, int n) { return Child<QLabel>(w, qPrintable(QString("label_Q5800PT_S%1").arg(n)))->text(); }
    // A dialog with the printout chosen and read.
    ScriptedPrintoutDlg *ReadDialog()
    {
        // Made on the heap and handed to the caller, who deletes it, because closing the dialog
        // only hides it.
        auto *d = new ScriptedPrintoutDlg(nullptr);
        d->answer = dir.filePath("run42.txt");
        d->show();
        // Browse has to come before Load, as Load reads the file that Browse stored.
        QTest::mouseClick(Child<QPushButton>(d, "pB_Q5800PT_Browse"), Qt::LeftButton);
        QTest::mouseClick(Child<QPushButton>(d, "pB_Q5800PT_Load"), Qt::LeftButton);
        EXPECT_TRUE(d->loaded);
        return d;
    }
};

TEST_F(PrintoutDialogTest, TheStepsShowWhatTheyReached)
{
    // QPointer turns null when its object is destroyed, which lets the end of the test tell a
    // hidden dialog from a deleted one.
    QPointer<ScriptedPrintoutDlg> d = new ScriptedPrintoutDlg(nullptr);
    EXPECT_TRUE(d->isWindow());
    EXPECT_EQ(d->windowTitle(), "Load Q5800 settings");
    d->show();
    // Nothing chosen: only steps 1 and 2.
    EXPECT_FALSE(Child<QFrame>(d, "frame3")->isVisible());
    EXPECT_FALSE(Child<QFrame>(d, "frame4")->isVisible());
    // The path field shows the folder as long as no file has been chosen.
    EXPECT_EQ(Child<QLineEdit>(d, "edit_Q5800PT_Path")->text(), dir.path());
    // The expected pattern is the mask 507 of SetUp: 1, 2 and 4 to 9 checked, 3 and 10 to 15 not.
    for (int n = 1; n <= 15; ++n)
        EXPECT_EQ(Child<QCheckBox>(d, qPrintable(QString("cB_Q5800PT_%1").arg(n)))->isChecked(),
                  n != 3 && n <= 9)
            << n;
    EXPECT_EQ(Child<QLineEdit>(d, "edit_Q5800PT_Special_Factor_Value")->text(), "0.9707");
    // The single ampersand between two double blanks.
    EXPECT_EQ(Child<QPushButton>(d, "pB_Q5800PT_Calculate")->text(),
              " 4. Load values in the code  &&  Calculate matrices");

    // A cancelled Browse changes nothing; it started in the printout folder.
    QTest::mouseClick(Child<QPushButton>(d, "pB_Q5800PT_Browse"), Qt::LeftButton);
    // Just one dialog was opened. The slash marks the path as a folder with no file proposed.
    EXPECT_EQ(d->starts, QStringList({dir.path() + "/"}));
    EXPECT_EQ(d->caption, "Open");
    EXPECT_EQ(d->filters, "Q5800 printout files (*.txt);;All files (*.*)");
    EXPECT_FALSE(d->fileSelected);

    d->answer = dir.filePath("run42.txt");
    QTest::mouseClick(Child<QPushButton>(d, "pB_Q5800PT_Browse"), Qt::LeftButton);
    EXPECT_TRUE(d->fileSelected);
    EXPECT_EQ(PrintoutFilePath, dir.filePath("run42.txt"));
    EXPECT_TRUE(Child<QFrame>(d, "frame3")->isVisible());
    EXPECT_FALSE(Child<QFrame>(d, "frame4")->isVisible());
    EXPECT_EQ(Child<QLabel>(d, "label_Q5800Printout_Load_Static")->text(), "run42.txt");

    // Typing in the path field stores nothing.
    const QString folder = PrintoutDataFolder;
    QTest::keyClicks(Child<QLineEdit>(d, "edit_Q5800PT_Path"), "/elsewhere");
    EXPECT_EQ(PrintoutDataFolder, folder);
    EXPECT_EQ(PrintoutFilePath, dir.filePath("run42.txt"));
    // The next Browse starts from the chosen file.
    d->answer.clear();
    QTest::mouseClick(Child<QPushButton>(d, "pB_Q5800PT_Browse"), Qt::LeftButton);
    EXPECT_EQ(d->starts.last(), dir.filePath("run42.txt"));

    QTest::mouseClick(Child<QPushButton>(d, "pB_Q5800PT_Load"), Qt::LeftButton);
    ASSERT_TRUE(d->loaded);
    EXPECT_TRUE(Child<QFrame>(d, "frame4")->isVisible());
    // This label stays hidden after a read and appears only once the values have been applied.
    EXPECT_FALSE(Child<QLabel>(d, "label_Q5800PT_INFO")->isVisible());
    EXPECT_EQ(Child<QLabel>(d, "label_Q5800PT_Title1")->text(), "Q5800 settings of run 42");
    EXPECT_TRUE(Value(d, 1).contains("Ar")) << Value(d, 1).toStdString();
    EXPECT_TRUE(Value(d, 1).contains("8+")) << Value(d, 1).toStdString();
    // The energy loses its trailing zero (140.0 becomes 140), while the thicknesses below keep one
    // decimal.
    EXPECT_EQ(Value(d, 2), "140");
    EXPECT_EQ(Value(d, 4), "19.5");
    EXPECT_EQ(Value(d, 5), "out");
    EXPECT_EQ(Value(d, 7), "Be  150.0");
    EXPECT_EQ(Value(d, 9), "Al  220.0");
    EXPECT_EQ(Value(d, 10), "N = 1");
    EXPECT_EQ(Value(d, 11), "N = 0(0)");
    EXPECT_EQ(Value(d, 14), "-59.1 : +59.1");
    EXPECT_EQ(Value(d, 15), "-50.0 : +50.0");

    // A new file clears what was read.
    d->answer = dir.filePath("run42.txt");
    QTest::mouseClick(Child<QPushButton>(d, "pB_Q5800PT_Browse"), Qt::LeftButton);
    // Choosing a file drops the earlier read even when it is the same file, so step 4 cannot apply
    // values that no longer belong to the choice.
    EXPECT_FALSE(d->loaded);
    EXPECT_FALSE(Child<QFrame>(d, "frame4")->isVisible());
    // Cleared labels hold one blank, not an empty string.
    EXPECT_EQ(Value(d, 1), " ");
    // Closing only hides the dialog; the next menu use builds a new one.
    d->close();
    // Delivers any pending deleteLater at once, which an ordinary pass of events need not do. Had
    // closing scheduled a deletion, the pointer would be null on the next line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(d.isNull());
    EXPECT_FALSE(d->isVisible());
    delete d;
}

TEST_F(PrintoutDialogTest, ApplyingSendsTheRequestsInOrderAndSetsTheTitle)
{
    // Has to exist before the buttons are pressed, as it receives and records the requests they
    // send.
    RecordingMainWindow window;
    ScriptedPrintoutDlg *d = ReadDialog();
    QTest::mouseClick(Child<QPushButton>(d, "pB_Q5800PT_Calculate"), Qt::LeftButton);
    // The whole list is compared, so an extra, missing or exchanged request fails. Saving under a
    // new name comes last, after the blocks have been recalculated and renewed.
    EXPECT_EQ(window.calls,
              QStringList({"CmRefresh", "CmEBlockRecalculate1", "CmRenewBlocks", "CmFileSaveAs"}));
    EXPECT_EQ(Projectile->Z, 18);
    EXPECT_DOUBLE_EQ(Projectile->energy, 140.0);
    EXPECT_DOUBLE_EQ(Projectile->rfFrequency, 19.5);
    EXPECT_EQ(TargetBlock->material->ingredients[0].Z, 14); // Z016 is empty: the last ladder position decides
    EXPECT_EQ(ProjectTitle, "Q5800 settings of run 42");
    EXPECT_TRUE(d->calculated);
    EXPECT_TRUE(Child<QLabel>(d, "label_Q5800PT_INFO")->isVisible());
    // Emptied so that the next comparison sees only the three buttons that follow.
    window.calls.clear();
    QTest::mouseClick(Child<QPushButton>(d, "pB_Q5800PT_MAPPLOT"), Qt::LeftButton);
    QTest::mouseClick(Child<QPushButton>(d, "pB_Q5800PT_Scratch"), Qt::LeftButton);
    QTest::mouseClick(Child<QPushButton>(d, "pB_Q5800PT_Q5800Load"), Qt::LeftButton);
    EXPECT_EQ(window.calls, QStringList({"CmMatrixEnvelope", "CmSaveQuadFields", "CmFileOpenQ5800"}));
    QTest::mouseClick(Child<QPushButton>(d, "pbHelp"), Qt::LeftButton);
    ASSERT_EQ(recorder.urls.size(), 1);
    // Only the end of the address is compared, which leaves the server and folder open.
    EXPECT_TRUE(recorder.urls[0].endsWith("10_1/10_1_126_Q5800_settings.pdf")) << recorder.urls[0].toStdString();
    d->close();
    delete d;
}

// The note on the first step names the extended configuration the way it is
// installed (the menu's "Load Q5800 experimental settings" opens it).
TEST_F(PrintoutDialogTest, TheNoteNamesTheInstalledConfiguration)
{
    auto *d = new ScriptedPrintoutDlg(nullptr);
    const QString note = Child<QLabel>(d, "label")->text();
    // The second search starts behind the first quote, or it would find the same one again.
    // Without quotes both are -1, and the ASSERT stops on -1 > 0 before the text is cut.
    const int open = note.indexOf('"'), close = note.indexOf('"', open + 1);
    ASSERT_GT(close, open + 1) << note.toStdString();
    const QString name = note.mid(open + 1, close - open - 1);
    EXPECT_EQ(name, "e_Q5800_WAVO_2018.wpp");
    // path() drops the last part of the configuration folder and leaves its parent, where the
    // files folder lies beside it.
    const QString programs = QFileInfo(QString::fromUtf8(WAVO_CFG_DIR)).path();
    EXPECT_TRUE(QFileInfo::exists(programs + "/files/examples/BRAL/extended/" + name)) << name.toStdString();
    delete d;
}

TEST_F(PrintoutDialogTest, ALongFirstLineFitsTheProjectTitle)
{
    // The 300 letters become the title line, and the usual printout follows from the second line
    // on.
    WriteText(dir.filePath("run42.txt"), std::string(300, 'T') + "\n" + Printout);
    ScriptedPrintoutDlg *d = ReadDialog();
    QTest::mouseClick(Child<QPushButton>(d, "pB_Q5800PT_Calculate"), Qt::LeftButton);
    // 300 characters are cut to 199.
    EXPECT_EQ(ProjectTitle, QString(199, 'T'));
    d->close();
    delete d;
}

TEST_F(PrintoutDialogTest, PreferencesAreStoredOnExitAfterARead)
{
    // Before a read, Exit stores nothing.
    auto *fresh = new ScriptedPrintoutDlg(nullptr);
    Child<QCheckBox>(fresh, "cB_Q5800PT_15")->setChecked(true);
    QTest::mouseClick(Child<QPushButton>(fresh, "pbOk"), Qt::LeftButton);
    // The checked box 15 would have added 16384 to the mask; it is still 507 because no printout
    // had been read.
    EXPECT_EQ(PrintoutApplyMask, 507u);
    delete fresh;

    // Quit after a read keeps the old preferences.
    ScriptedPrintoutDlg *quit = ReadDialog();
    Child<QCheckBox>(quit, "cB_Q5800PT_15")->setChecked(true);
    QTest::mouseClick(Child<QPushButton>(quit, "pbCancel"), Qt::LeftButton);
    delete quit;
    EXPECT_EQ(PrintoutApplyMask, 507u);

    QPointer<ScriptedPrintoutDlg> exit = ReadDialog();
    Child<QCheckBox>(exit, "cB_Q5800PT_15")->setChecked(true);
    Child<QCheckBox>(exit, "cB_Q5800PT_1")->setChecked(false);
    Child<QCheckBox>(exit, "cB_Q5800PT_Factors_Use")->setChecked(false);
    Child<QLineEdit>(exit, "edit_Q5800PT_Special_Factor_Value")->setText("no number");
    QTest::mouseClick(Child<QPushButton>(exit, "pbOk"), Qt::LeftButton);
    // Box 1 takes bit 0 away and box 15 adds bit 14: 507 - 1 + 16384 = 16890. The other boxes keep
    // their bits.
    EXPECT_EQ(PrintoutApplyMask, 507u - 1u + (1u << 14));
    EXPECT_EQ(UseQuadFudgeFactors, 0);
    EXPECT_EQ(ManualQuadFactor, 0); // no number: outside the applied range
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(exit.isNull()); // Exit only hides the dialog too
    EXPECT_FALSE(exit->isVisible());
    delete exit;
}

TEST_F(PrintoutDialogTest, ARefusedPrintoutIsReportedAndTheValuesStay)
{
    ScriptedPrintoutDlg *d = ReadDialog();
    // The beam line ends before the current. It is the second line of the file, and the message
    // names it by that number.
    WriteText(dir.filePath("run42.txt"), "t\nBeam: 40 Ar (R730) 8+ 140.0 MeV/u\n");
    QTest::mouseClick(Child<QPushButton>(d, "pB_Q5800PT_Load"), Qt::LeftButton);
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_TRUE(recorder.messages[0].startsWith("Printout line 2:")) << recorder.messages[0].toStdString();
    // A refused file leaves the earlier read in force, flag and values alike.
    EXPECT_TRUE(d->loaded);
    EXPECT_EQ(Value(d, 2), "140");
    // A file that has gone: the dialog forgets the file, without a message
    // and without any other change to what it shows.
    const bool shown = Child<QFrame>(d, "frame3")->isVisible();
    // The dialog still has this path as its chosen file, so the next Load fails on opening rather
    // than on the contents.
    QFile::remove(dir.filePath("run42.txt"));
    QTest::mouseClick(Child<QPushButton>(d, "pB_Q5800PT_Load"), Qt::LeftButton);
    EXPECT_FALSE(d->fileSelected);
    EXPECT_FALSE(d->loaded);
    EXPECT_EQ(Child<QFrame>(d, "frame3")->isVisible(), shown);
    // Unlike a new choice in Browse, the vanished file leaves the labels as they were, although
    // both flags are now false.
    EXPECT_EQ(Value(d, 2), "140");
    EXPECT_EQ(recorder.messages.size(), 1);
    d->close();
    delete d;
}

} // namespace
