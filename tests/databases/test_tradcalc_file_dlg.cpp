// The implanted-isotope list dialog: its form, and opening, clearing,
// saving and cancelling against the calculator's list file, with the file
// choosers answered by timers.
#include "databases/tradcalc_file_dlg.h"

#include "app/gui_test_support.h"
#include "core/numerics/decay_network.h"
#include "core/numerics/implantation_engine.h"
#include "core/state/globals.h"
#include "support/file_size_limit.h"
#include "support/form_entries.h"
#include "support/message_recorder.h"
#include "support/text_files.h"

#include "databases/ui_tradcalc_file_dlg.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace {
using gui_test::AnswerFileDialog;

// The rows give object name, class and text. FormHasEveryObjectOnce checks them twice, after
// setupUi and after retranslateUi, so a change of wording in the form has to be repeated here.
const FormEntry FormTable[] = {
    {"pB_BLOCK_CALIBRATION_OPEN_BUT", "QPushButton", "  Open file"},
    {"pB_BLOCK_CALIBRATION_VIEW_BUT", "QPushButton", "  View file"},
    {"pB_BLOCK_CALIBRATION_CLEAR_BUT", "QPushButton", "  Clear"},
    {"pB_CALIBR_TRANSFORM_ISO", "QPushButton", "Save isotopes calculated by the Distribution Method to file"},
    {"label_BLOCK_CALIBRATION_NAME_S", "QLabel", "FileName"},
    {"label", "QLabel", "Rows ="},
    {"label_BLOCK_CALIBRATION_ROW", "QLabel", "Row"},
    {"pbOk", "QPushButton", " OK"},
    {"pbCancel", "QPushButton", " Cancel"},
    {"groupBox_2", "QGroupBox", "Note"},
    {"label_4", "QLabel", "The Isotope list file is in ASCII format.\nComment string begin with \"!\"  or \";\""},
    {"label_2", "QLabel",
     "The Columns can be separated by a Space, a Comma or\n a Tabulation. User can put comments  after the data."},
    {"label_3", "QLabel",
     "There are three first columns: \"Z\" , \"N\", \"Rate\"\nwhere Z is atomic number, N is number of "
     "neutrons.\n\"Rate\" is the isotope implantation rate (counts per second)"},
};

// Replaces the decay data source in the save test. It is nonzero for three nuclei only, so the
// network built from it has 3 nodes: DecayCode(26, 31) gives 1, DecayCode(26, 33) gives 0.
int DecayCode(int Z, int N)
{
    return (Z == 26 && (N == 30 || N == 31 || N == 32)) ? 1 : 0;
}

// The name must belong to a QLabel inside d, because the pointer from findChild is used at once.
QString Text(QDialog &d, const char *name)
{
    return d.findChild<QLabel *>(name)->text();
}
// click() runs the connected slot before it returns, a modal file chooser included, so an answer
// for the chooser has to be armed before this call. A disabled button ignores the click.
void Click(QDialog &d, const char *name)
{
    d.findChild<QPushButton *>(name)->click();
}

// Gives each test a temporary folder whose two-row list is the calculator's current file. The
// dialog works on global names and folders, so these are saved before and put back after each
// test.
class RadListDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedWorkDir = WorkDir;
        savedName = RadListFileName;
        savedFiles = FilesFolder;
        WorkDir = dir.path() + "/";
        FilesFolder = dir.filePath("files");
        // The folder must exist before WriteText can create the list in it.
        QDir().mkpath(dir.filePath("files"));
        // The first line is a comment, so the list counts 2 rows. That is the count a cancelled
        // dialog has to return to.
        WriteText(dir.filePath("files/example.radlist"), "; calculator's list\n50 82 1e3\n50 83 2e3\n");
        // A bare name, not a path: the tests can tell a kept name from a newly chosen one, which
        // is stored with its folder.
        RadListFileName = "example.radlist";
    }
    void TearDown() override
    {
        WorkDir = savedWorkDir;
        RadListFileName = savedName;
        FilesFolder = savedFiles;
        // Drops the DecayCode pointer that the save test installs, so that no later test builds
        // its network from it.
        DecayNetworkData = DecayNetworkDataSources();
    }
    QTemporaryDir dir;
    MessageRecorder boxes;
    QString savedWorkDir, savedName, savedFiles;
};
} // namespace

TEST_F(RadListDialog, FormHasEveryObjectOnce)
{
    QDialog dialog;
    Ui::TRadCalcFileDlg form;
    form.setupUi(&dialog);
    EXPECT_EQ(dialog.objectName(), "TRadCalcFileDlg");
    EXPECT_EQ(dialog.size(), QSize(360, 292));
    EXPECT_EQ(dialog.windowTitle(), "List of isotopes from file to produce inside target");
    CheckFormEntries(dialog, FormTable);
    const char *const tabs[] = {"pB_BLOCK_CALIBRATION_OPEN_BUT", "pB_BLOCK_CALIBRATION_VIEW_BUT",
                                "pB_BLOCK_CALIBRATION_CLEAR_BUT", "pB_CALIBR_TRANSFORM_ISO", "pbOk", "pbCancel"};
    CheckTabOrder(dialog, tabs);
    CheckButtonIcons(dialog, {{"pB_BLOCK_CALIBRATION_OPEN_BUT", ":/open.png"},
                              {"pB_BLOCK_CALIBRATION_VIEW_BUT", ":/preview1.png"},
                              {"pB_BLOCK_CALIBRATION_CLEAR_BUT", ":/clear.gif"},
                              {"pB_CALIBR_TRANSFORM_ISO", ":/save.png"},
                              {"pbOk", ":/sign_ok.png"},
                              {"pbCancel", ":/cancel.png"}});
    EXPECT_EQ(form.pB_CALIBR_TRANSFORM_ISO->font().pointSize(), 8);
    EXPECT_EQ(form.label_BLOCK_CALIBRATION_NAME_S->frameShadow(), QFrame::Sunken);

    // retranslateUi puts every placeholder back.
    for (QLabel *l : dialog.findChildren<QLabel *>()) l->setText("x");
    // With the texts spoiled first, the second CheckFormEntries passes only if retranslateUi sets
    // them itself, not because those of setupUi are still there.
    for (QPushButton *b : dialog.findChildren<QPushButton *>()) b->setText("x");
    dialog.findChild<QGroupBox *>("groupBox_2")->setTitle("x");
    dialog.setWindowTitle("x");
    form.retranslateUi(&dialog);
    EXPECT_EQ(dialog.windowTitle(), "List of isotopes from file to produce inside target");
    CheckFormEntries(dialog, FormTable);
}

// Four dialogs run one after another on the same globals. RadListFileName changes only at the last
// OK, so each of them starts from example.radlist.
TEST_F(RadListDialog, OpenClearAndCancelKeepTheCalculatorsFile)
{
    TRadCalcFileDlg d(nullptr, nullptr, nullptr);
    // Saving needs a calculated network and its rates; both are null here, so the button is off.
    EXPECT_FALSE(d.findChild<QPushButton *>("pB_CALIBR_TRANSFORM_ISO")->isEnabled());
    EXPECT_EQ(Text(d, "label_BLOCK_CALIBRATION_NAME_S"), "example.radlist");
    EXPECT_EQ(Text(d, "label_BLOCK_CALIBRATION_ROW"), "2");
    EXPECT_EQ(RadListCount, 2);

    // Comments only: absent, and OK keeps the calculator's file.
    const QString comments = dir.filePath("comments.radlist");
    WriteText(comments, "! one\n; two\n");
    {
        auto answer = AnswerFileDialog(comments);
        Click(d, "pB_BLOCK_CALIBRATION_OPEN_BUT");
    }
    // Opening a file changes the global count at once, before OK or Cancel, while RadListFileName
    // waits for OK.
    EXPECT_EQ(RadListCount, 0);
    EXPECT_EQ(Text(d, "label_BLOCK_CALIBRATION_NAME_S"), "--- absent ---");
    EXPECT_EQ(Text(d, "label_BLOCK_CALIBRATION_ROW"), " ");
    EXPECT_FALSE(d.findChild<QPushButton *>("pB_BLOCK_CALIBRATION_VIEW_BUT")->isEnabled());
    Click(d, "pbOk");
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(RadListFileName, "example.radlist");

    // Another file, then Clear and OK: kept too.
    const QString other = dir.filePath("other.radlist");
    WriteText(other, "26 30 5\n26 31 6\n26 32 7\n");
    TRadCalcFileDlg e(nullptr, nullptr, nullptr);
    {
        auto answer = AnswerFileDialog(other);
        Click(e, "pB_BLOCK_CALIBRATION_OPEN_BUT");
    }
    EXPECT_EQ(Text(e, "label_BLOCK_CALIBRATION_NAME_S"), "other.radlist");
    EXPECT_EQ(RadListCount, 3);
    Click(e, "pB_BLOCK_CALIBRATION_CLEAR_BUT");
    EXPECT_EQ(Text(e, "label_BLOCK_CALIBRATION_NAME_S"), "--- absent ---");
    Click(e, "pbOk");
    // Clear followed by OK does not store an empty name: a list that is absent leaves the
    // calculator's choice alone.
    EXPECT_EQ(RadListFileName, "example.radlist");

    // Another file, then Cancel: the count is the calculator's file's again.
    TRadCalcFileDlg f(nullptr, nullptr, nullptr);
    {
        auto answer = AnswerFileDialog(other);
        Click(f, "pB_BLOCK_CALIBRATION_OPEN_BUT");
    }
    EXPECT_EQ(RadListCount, 3);
    Click(f, "pbCancel");
    EXPECT_EQ(f.result(), QDialog::Rejected);
    // The count was already 3 from the opened file, so Cancel has to bring back the 2 of
    // example.radlist and not merely close.
    EXPECT_EQ(RadListCount, 2);
    // Esc is the same Cancel.
    RadListCount = 3;
    // The first Cancel has already restored 2, so the count is spoiled by hand above; otherwise
    // this check would pass even if Esc did nothing.
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_EQ(RadListCount, 2);
    EXPECT_EQ(RadListFileName, "example.radlist");

    // Another file and OK: it becomes the calculator's.
    TRadCalcFileDlg g(nullptr, nullptr, nullptr);
    {
        auto answer = AnswerFileDialog(other);
        Click(g, "pB_BLOCK_CALIBRATION_OPEN_BUT");
    }
    Click(g, "pbOk");
    // The full path is stored, although the label shows the file name alone.
    EXPECT_EQ(RadListFileName, other);
    // Covers the whole test: even the file with comments only raised no message box.
    EXPECT_TRUE(boxes.titled.isEmpty());
}

TEST_F(RadListDialog, SaveWritesPositiveRatesInNodeOrder)
{
    // The source must be in place before Build, which takes its nuclei from it.
    DecayNetworkData.decayModeCode = DecayCode;
    DecayNetwork network;
    ASSERT_EQ(network.Build(nullptr), 3);
    // One rate for each node, in node order: N = 30, 31 and 32. The zero in the middle must leave
    // no row, and the total is 2000 + 500 = 2500.
    const std::vector<double> rates = {2e3, 0, 5e2};
    const QString target = dir.filePath("saved.radlist");
    TRadCalcFileDlg d(nullptr, &network, &rates);
    ASSERT_TRUE(d.findChild<QPushButton *>("pB_CALIBR_TRANSFORM_ISO")->isEnabled());
    {
        auto answer = AnswerFileDialog(target);
        Click(d, "pB_CALIBR_TRANSFORM_ISO");
    }
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString(f.readAll()), "; Z\tN\tRate\n26\t30\t2.0000e+03\n26\t32\t5.0000e+02\n");
    // Counts the rows written, not the 3 nodes of the network.
    EXPECT_EQ(RadListCount, 2);
    EXPECT_DOUBLE_EQ(RadListTotalRate, 2500);
    EXPECT_EQ(Text(d, "label_BLOCK_CALIBRATION_NAME_S"), "saved.radlist");
    EXPECT_EQ(Text(d, "label_BLOCK_CALIBRATION_ROW"), "2");
    // The written file reads back as it was saved.
    EXPECT_EQ(ReadRadiationListFile(nullptr, target, true), 2);
    EXPECT_DOUBLE_EQ(RadListTotalRate, 2500);

    // A save that cannot be written: the box, count 0, no file, the old file kept.
    {
        // Holds only inside this block, so the reading at the end of the test runs without the
        // limit.
        FileSizeLimit limit(0);
        auto answer = AnswerFileDialog(target);
        auto overwrite = gui_test::AnswerMessageBox(QMessageBox::Yes); // the chooser's replace question
        Click(d, "pB_CALIBR_TRANSFORM_ISO");
    }
    ASSERT_EQ(boxes.titled.size(), 1);
    EXPECT_EQ(boxes.titled[0], "Radiation list file|File save error!\n " + target);
    EXPECT_EQ(RadListCount, 0);
    EXPECT_EQ(Text(d, "label_BLOCK_CALIBRATION_NAME_S"), "--- absent ---");
    // The target still holds the 2 rows of the first save, so a failed save must not truncate or
    // remove the file it was to replace.
    EXPECT_EQ(ReadRadiationListFile(nullptr, target, true), 2);
}
