// The file dialogs of the Monte-Carlo sources: the input rays dialog and the
// isotope list dialog, headless: what Refresh shows with and without a file,
// Open, View, Clear then OK, Cancel, saving the list (also when the disk is
// full), and a dialog opened again on the stored file. The file dialogs are
// the real ones, answered as they show.
#include "montecarlo/mc_input_dialogs.h"

#include "core/state/globals.h"
#include "optics/calculated_fragment.h"
#include "transmission/mc_input_rays.h"
#include "transmission/mc_isotope_list.h"
#include "transmission/result_table.h"
#include "widgets/list_windows.h"

#include "support/chain_fixture.h"
#include "support/file_size_limit.h"
#include "support/message_recorder.h"
#include "support/text_files.h"
#include "support/url_recorder.h"
#include "support/file_dialog_answers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <tuple>

namespace {

const char *const Rays = "! two rays and a line that is none\n"
                         "6 6 6 0 0 0 0 0 0 0 0 100 0\n"
                         "6 6 6 0 0 0 0 0 0 0 0 100\n"
                         "\n"
                         "26 30 26 1 0 2 0 3 0 4 0 500 0\n";

const char *const List = "; Z\tN\tReaction\tQ1\tQ2.. \n"
                         "6\t6\tR0\t6+\t6+\n"
                         "26\t30\tR1\t20+\n"
                         "8 8 R2 8+ 8+\n";

QString Text(QWidget *w, const char *name)
{
    auto *label = w->findChild<QLabel *>(name);
    EXPECT_NE(label, nullptr) << name;
    return label ? label->text() : QString();
}
bool Enabled(QWidget *w, const char *name)
{
    auto *button = w->findChild<QPushButton *>(name);
    EXPECT_NE(button, nullptr) << name;
    return button && button->isEnabled();
}

class McInputDialogTest : public FactoryChainTest
{
protected:
    QTemporaryDir dir;
    QString savedWorkDir;
    MessageRecorder recorder;
    FileDialogAnswers fileDialogs;
    void SetUp() override
    {
        FactoryChainTest::SetUp();
        OptionsRecord->ResizeStageChargeChoices(2);
        ResultColumnsLayout = new ResultColumns();
        savedWorkDir = WorkDir;
        WorkDir = dir.path() + "/";
        InputRaysFile.clear();
        InputRaysCount = -1;
        MCIsotopeListFile.clear();
        WriteText(dir.filePath("rays.inrays"), Rays);
        WriteText(dir.filePath("list.listiso"), List);
    }
    void TearDown() override
    {
        QList<QPointer<QWidget>> windows;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TListWinString *>(w)) windows << w;
        for (const QPointer<QWidget> &w : windows) delete w.data();
        InputRaysFile.clear();
        InputRaysCount = -1;
        MCIsotopeListFile.clear();
        ClearResultTable();
        ReleaseResultSnapshot();
        WorkDir = savedWorkDir;
        FactoryChainTest::TearDown();
    }
    // The open text windows with the title.
    static QList<TListWinString *> Windows(const QString &title)
    {
        QList<TListWinString *> found;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *t = qobject_cast<TListWinString *>(w); t && t->windowTitle() == title) found << t;
        return found;
    }
};

void ExpectRaysShown(QWidget *d, const QString &name, const QString &rays, const QString &comments,
                     const QString &total, bool buttons)
{
    EXPECT_EQ(Text(d, "label_BLOCK_CALIBRATION_NAME_S"), name);
    EXPECT_EQ(Text(d, "label_BLOCK_CALIBRATION_ROW"), rays);
    EXPECT_EQ(Text(d, "label_INPUTRAYS_COMMENT_CELL"), comments);
    EXPECT_EQ(Text(d, "label_INPUTRAYS_TOTAL_CELL"), total);
    EXPECT_EQ(Enabled(d, "pB_BLOCK_CALIBRATION_VIEW_BUT"), buttons);
    EXPECT_EQ(Enabled(d, "pB_BLOCK_CALIBRATION_CLEAR_BUT"), buttons);
}

} // namespace

TEST_F(McInputDialogTest, RaysDialogOpenViewOkAndReopen)
{
    {
        TMCinputRaysDlg d;
        EXPECT_EQ(d.windowTitle(), "Input ions rays from file emitted from target");
        ExpectRaysShown(&d, "--- absent ---", " ", " ", " ", false);
        EXPECT_EQ(InputRaysStatistics.lines, -1);

        // Open: counted and shown.
        fileDialogs.answers << dir.filePath("rays.inrays");
        d.CmOpen();
        ASSERT_EQ(fileDialogs.asked.size(), 1);
        EXPECT_EQ(fileDialogs.asked[0].caption, "Open");
        EXPECT_EQ(fileDialogs.asked[0].filters,
                  "Input rays (*.inrays);;Input rays (*.inray);;Input rays (*.ray);;All files (*.*)");
        EXPECT_FALSE(fileDialogs.asked[0].save);
        EXPECT_EQ(fileDialogs.asked[0].start, WorkDir);
        ExpectRaysShown(&d, "rays.inrays", "2", "1", "5", true);

        // View: a file window on the file.
        d.CmView();
        int fileWindows = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *t = qobject_cast<TListWinFile *>(w); t && t->isVisible()) {
                ++fileWindows;
                EXPECT_TRUE(t->View()->toPlainText().contains("26 30 26 1 0 2 0 3 0 4 0 500 0"));
            }
        EXPECT_EQ(fileWindows, 1);

        // A file without rays: shown as absent.
        WriteText(dir.filePath("none.inrays"), "! nothing\n");
        fileDialogs.answers << dir.filePath("none.inrays");
        d.CmOpen();
        ASSERT_EQ(fileDialogs.asked.size(), 2);
        EXPECT_EQ(fileDialogs.asked[1].start, dir.filePath("rays.inrays"));
        EXPECT_FALSE(d.FilePresent());
        ExpectRaysShown(&d, "--- absent ---", " ", " ", " ", false);

        // A cancelled file dialog changes nothing.
        fileDialogs.answers << dir.filePath("rays.inrays");
        d.CmOpen();
        d.CmOpen();
        ExpectRaysShown(&d, "rays.inrays", "2", "1", "5", true);

        d.CmOk();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(InputRaysFile, dir.filePath("rays.inrays"));
        EXPECT_EQ(InputRaysCount, 2);
    }
    // Opened again on a stored relative name: resolved against the working
    // folder and counted.
    InputRaysFile = "rays.inrays";
    InputRaysCount = -1;
    TMCinputRaysDlg again;
    EXPECT_EQ(again.Path(), dir.filePath("rays.inrays"));
    EXPECT_EQ(InputRaysCount, 2);
    ExpectRaysShown(&again, "rays.inrays", "2", "1", "5", true);
}

TEST_F(McInputDialogTest, RaysDialogClearCancelRecountingInTheWorkingFolderEscAndMissingFile)
{
    InputRaysFile = dir.filePath("rays.inrays");
    AddToResultSnapshot(Ccalc(6, 6)); // an isotope list that Cancel keeps
    {
        // Clear, then OK: no rays, the stored name stays.
        TMCinputRaysDlg d;
        EXPECT_EQ(InputRaysCount, 2);
        d.CmNofile();
        ExpectRaysShown(&d, "--- absent ---", " ", " ", " ", false);
        d.CmOk();
        EXPECT_EQ(InputRaysCount, 0);
        EXPECT_EQ(InputRaysFile, dir.filePath("rays.inrays"));
    }
    {
        // Cancel counts the stored file again (a relative name in the
        // working folder); Esc, like the title bar, rejects without it.
        TMCinputRaysDlg d;
        InputRaysCount = 0;
        InputRaysFile = "rays.inrays";
        d.CmCancel();
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_EQ(InputRaysCount, 2);
        EXPECT_EQ(ResultSnapshotLast, 0);
        TMCinputRaysDlg e;
        InputRaysCount = 7;
        e.show();
        QTest::keyClick(&e, Qt::Key_Escape);
        EXPECT_EQ(e.result(), QDialog::Rejected);
        EXPECT_EQ(InputRaysCount, 7);
    }
    // A stored file that is gone: -1 on opening, absent; Cancel makes 0.
    InputRaysFile = dir.filePath("gone.inrays");
    TMCinputRaysDlg d;
    EXPECT_EQ(InputRaysCount, -1);
    ExpectRaysShown(&d, "--- absent ---", " ", " ", " ", false);
    d.CmCancel();
    EXPECT_EQ(InputRaysCount, 0);
}

TEST_F(McInputDialogTest, ListDialogOpenShowsStatisticsAndCancelKeepsTheList)
{
    TMCinputListDlg d;
    EXPECT_EQ(d.windowTitle(), "Isotope List File");
    EXPECT_EQ(Text(&d, "label_BLOCK_CALIBRATION_NAME_S"), "--- absent ---");
    EXPECT_EQ(Text(&d, "label_BLOCK_CALIBRATION_ROW"), " ");
    EXPECT_FALSE(Enabled(&d, "pB_BLOCK_CALIBRATION_VIEW_BUT"));
    EXPECT_FALSE(Enabled(&d, "pB_BLOCK_CALIBRATION_CLEAR_BUT"));
    EXPECT_FALSE(Enabled(&d, "pB_CALIBR_TRANSFORM_ISO")); // the result table is empty

    fileDialogs.answers << dir.filePath("list.listiso");
    d.CmOpen();
    ASSERT_EQ(fileDialogs.asked.size(), 1);
    EXPECT_EQ(fileDialogs.asked[0].caption, "Open");
    EXPECT_EQ(fileDialogs.asked[0].filters, "List of isotopes (*.listiso);;All files (*.*)");
    EXPECT_FALSE(fileDialogs.asked[0].save);
    EXPECT_EQ(fileDialogs.asked[0].start, WorkDir);
    EXPECT_TRUE(d.FilePresent());
    EXPECT_EQ(Text(&d, "label_BLOCK_CALIBRATION_NAME_S"), "list.listiso");
    EXPECT_EQ(Text(&d, "label_BLOCK_CALIBRATION_ROW"), "3");
    EXPECT_TRUE(Enabled(&d, "pB_BLOCK_CALIBRATION_VIEW_BUT"));
    ASSERT_EQ(ResultSnapshotLast, 2);
    EXPECT_EQ(ResultSnapshot[1]->stageCharges[1], 26); // the missing second charge
    // The warning of the short charges and the statistics window.
    ASSERT_EQ(recorder.titled.size(), 1);
    EXPECT_TRUE(recorder.titled[0].startsWith("Check Isolist file!|Number of charge states in file"));
    const auto windows = Windows("Information of MC isotope list reading");
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows[0]->Text(), dir.filePath("list.listiso") +
                                      "\n\n_______LINES_______\nTotal:\t4\nGood:\t2\nBad:\t0\nTrouble:\t1\n\n"
                                      "______Reactions_____\n00__ProjFrag:\t1\n01__FusRes:\t1\n02__FusFis:\t1\n");

    // View: a file window on the list.
    d.CmView();
    int fileWindows = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *t = qobject_cast<TListWinFile *>(w); t && t->isVisible()) {
            ++fileWindows;
            EXPECT_TRUE(t->View()->toPlainText().contains("8 8 R2 8+ 8+"));
        }
    EXPECT_EQ(fileWindows, 1);

    // A file that cannot be opened: the message, an empty list, absent.
    fileDialogs.answers << dir.filePath("none.listiso");
    d.CmOpen();
    EXPECT_EQ(recorder.titled.last(), "MC input list file|Open file error\nnone.listiso");
    EXPECT_FALSE(d.FilePresent());
    EXPECT_EQ(ResultSnapshotLast, -1);

    // Open again, then Cancel: the list stays, no file is recorded.
    MCIsotopeListFile = "previous.listiso";
    fileDialogs.answers << dir.filePath("list.listiso");
    d.CmOpen();
    d.CmCancel();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(ResultSnapshotLast, 2);
    EXPECT_EQ(MCIsotopeListFile, "previous.listiso");
}

// A file that holds no usable isotope (negative Z, another encoding, empty)
// is named with why, and the list and the file shown stay as they were: no
// list of 0 rows, no statistics window.
TEST_F(McInputDialogTest, AListFileWithoutAUsableIsotopeKeepsThePresentList)
{
    TMCinputListDlg d;
    fileDialogs.answers << dir.filePath("list.listiso");
    d.CmOpen();
    ASSERT_EQ(ResultSnapshotLast, 2);
    for (QWidget *w : Windows("Information of MC isotope list reading")) delete w;
    const struct
    {
        const char *name;
        QByteArray text;
        int lines, unusable;
    } unusable[] = {
        {"negative.listiso", "-8\t8\tR2\t8+\n0\t4\tR0\n", 2, 2},
        // UTF-16: one line of no usable isotope.
        {"utf16.listiso", QByteArray("\xff\xfe" "8\0\t\0" "8\0\t\0R\0" "2\0\n\0", 16), 1, 1},
        {"empty.listiso", "", 0, 0},
    };
    for (const auto &f : unusable) {
        SCOPED_TRACE(f.name);
        WriteText(dir.filePath(f.name), f.text.toStdString());
        recorder.titled.clear();
        fileDialogs.answers << dir.filePath(f.name);
        d.CmOpen();
        ASSERT_EQ(recorder.titled.size(), 1);
        EXPECT_EQ(recorder.titled[0], QString("MC input list file|%1\nholds no usable isotope (lines read: %2, of them "
                                              "not usable: %3).\nThe isotope list stays as it was.")
                                          .arg(f.name)
                                          .arg(f.lines)
                                          .arg(f.unusable));
        EXPECT_TRUE(d.FilePresent());
        EXPECT_EQ(Text(&d, "label_BLOCK_CALIBRATION_NAME_S"), "list.listiso");
        EXPECT_EQ(Text(&d, "label_BLOCK_CALIBRATION_ROW"), "3");
        ASSERT_EQ(ResultSnapshotLast, 2);
        EXPECT_EQ(ResultSnapshot[1]->Z, 26);
        EXPECT_TRUE(Windows("Information of MC isotope list reading").isEmpty());
    }
    d.CmOk();
    EXPECT_EQ(MCIsotopeListFile, dir.filePath("list.listiso"));
}

TEST_F(McInputDialogTest, ListDialogSaveOkClearAndReopen)
{
    for (auto [Z, N, q] : {std::tuple{6, 6, 5}, std::tuple{50, 82, 48}}) {
        auto *row = new Ccalc(Z, N);
        row->SetReaction(4);
        row->stageCharges[0] = q;
        AppendToResultTable(row);
    }
    const QString saved = dir.filePath("saved.listiso");
    {
        TMCinputListDlg d;
        EXPECT_TRUE(Enabled(&d, "pB_CALIBR_TRANSFORM_ISO"));
        // A save cancelled in the file dialog: nothing.
        d.CmSave();
        ASSERT_EQ(fileDialogs.asked.size(), 1);
        EXPECT_EQ(fileDialogs.asked[0].caption, "Save");
        EXPECT_EQ(fileDialogs.asked[0].filters, "List of isotopes (*.listiso);;All files (*.*)");
        EXPECT_TRUE(fileDialogs.asked[0].save);
        EXPECT_EQ(fileDialogs.asked[0].start, WorkDir);
        EXPECT_FALSE(QFile::exists(saved));
        EXPECT_FALSE(d.FilePresent());

        fileDialogs.answers << saved;
        d.CmSave();
        EXPECT_TRUE(d.FilePresent());
        EXPECT_EQ(ReadText(saved), "; Z\tN\tReaction\tQ1\tQ2.. \n6\t6\tR4\t5+\t6+\n50\t82\tR4\t48+\t50+\n");
        EXPECT_EQ(ResultSnapshotLast, 1);
        EXPECT_EQ(Text(&d, "label_BLOCK_CALIBRATION_ROW"), "2");
        EXPECT_EQ(Text(&d, "label_BLOCK_CALIBRATION_NAME_S"), "saved.listiso");
        d.CmOk();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(MCIsotopeListFile, saved);
    }
    {
        // A full disk: the old file and the list stay, the failure is told.
        ReleaseResultSnapshot();
        AddToResultSnapshot(Ccalc(1, 1));
        TMCinputListDlg d;
        fileDialogs.answers << saved;
        const std::string before = ReadText(saved);
        {
            FileSizeLimit limit(10);
            d.CmSave();
        }
        EXPECT_EQ(recorder.titled.last(), "MC input list file|Open file error\nsaved.listiso");
        EXPECT_FALSE(d.FilePresent());
        EXPECT_EQ(ReadText(saved), before);
        ASSERT_EQ(ResultSnapshotLast, 0);
        EXPECT_EQ(ResultSnapshot[0]->Z, 1);
    }
    {
        // Opened again on the stored name: present, the list not read again.
        TMCinputListDlg d;
        EXPECT_TRUE(d.FilePresent());
        EXPECT_EQ(Text(&d, "label_BLOCK_CALIBRATION_NAME_S"), "saved.listiso");
        EXPECT_EQ(Text(&d, "label_BLOCK_CALIBRATION_ROW"), "1");
        // Clear, then OK: no file and an empty list.
        d.CmNofile();
        EXPECT_EQ(Text(&d, "label_BLOCK_CALIBRATION_NAME_S"), "--- absent ---");
        d.CmOk();
        EXPECT_TRUE(MCIsotopeListFile.isEmpty());
        EXPECT_EQ(ResultSnapshotLast, -1);
    }
}

// The buttons of the forms run their slots: Open, Clear, Help and OK of the
// rays dialog, Open, Save, Clear and Cancel of the list dialog.
TEST_F(McInputDialogTest, ButtonsRunTheirSlots)
{
    auto click = [](QWidget *d, const char *name) {
        auto *button = d->findChild<QPushButton *>(name);
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    };
    {
        TMCinputRaysDlg d;
        fileDialogs.answers << dir.filePath("rays.inrays");
        click(&d, "pB_BLOCK_CALIBRATION_OPEN_BUT");
        EXPECT_EQ(Text(&d, "label_BLOCK_CALIBRATION_ROW"), "2");
        click(&d, "pB_BLOCK_CALIBRATION_CLEAR_BUT");
        EXPECT_FALSE(d.FilePresent());
        UrlRecorder urls;
        click(&d, "pbHelp");
        ASSERT_EQ(urls.opened.size(), 1);
        EXPECT_TRUE(urls.opened[0].endsWith("doc/manual.pdf"));
        click(&d, "pbOk");
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(InputRaysCount, 0);
    }
    AppendToResultTable(new Ccalc(6, 6));
    TMCinputListDlg d;
    fileDialogs.answers << dir.filePath("list.listiso");
    click(&d, "pB_BLOCK_CALIBRATION_OPEN_BUT");
    EXPECT_EQ(Text(&d, "label_BLOCK_CALIBRATION_ROW"), "3");
    fileDialogs.answers << dir.filePath("saved.listiso");
    click(&d, "pB_CALIBR_TRANSFORM_ISO");
    EXPECT_EQ(Text(&d, "label_BLOCK_CALIBRATION_ROW"), "1");
    click(&d, "pB_BLOCK_CALIBRATION_CLEAR_BUT");
    EXPECT_FALSE(d.FilePresent());
    click(&d, "pbCancel");
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(ResultSnapshotLast, 0); // Cancel keeps the saved list
}
