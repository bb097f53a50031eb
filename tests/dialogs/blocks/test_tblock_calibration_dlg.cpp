// The calibration file dialog of an optical block: no file, a file's header
// counts, the name stored relative to the calibrations folder or whole, a
// bad header, a stored file that is missing, Open cancelled, Cancel.
#include "dialogs/blocks/sub_dialog_support.h"
#include "support/form_entries.h"

#include "core/distributions/calibration_table.h"
#include "dialogs/blocks/block_base_dlg.h"
#include "dialogs/blocks/tblock_calibration_dlg.h"
#include "optics/block_dipole.h"
#include "optics/block_optic.h"
#include "widgets/list_windows.h"

#include <QGroupBox>
#include <QLabel>
#include <QFileInfo>
#include <QPushButton>
#include <QTextEdit>

namespace {

// Drives the calibration dialog through its widgets, found by object name, against real files on
// disk, and compares what the labels show with the name the block keeps. A test writes a file,
// puts its name on the dipole with Store, constructs the dialog, clicks, and reads the name back
// through Stored. Message boxes met on the way are taken from boxes as "title|text" strings, and
// an empty list means that none came up. Answers to a file dialog or a viewer have to be set up
// before the click or the construction that opens it, because that call does not return until the
// window is closed.
class CalibrationFile : public SubDialogTest
{
protected:
    BLOCK_Optic *dipole = nullptr;
    void SetUp() override
    {
        SubDialogTest::SetUp();
        dipole = dynamic_cast<BLOCK_Optic *>(MakeBlock(BLOCK::Dipole, "D1", nullptr));
    }
    void Store(const char *name)
    {
        // The local array turns the const name into a writable buffer for the setter; the buffer
        // ends with this call.
        QByteArray text(name);
        dipole->SetCalibrationFile(text.data());
    }
    QString Stored() const
    {
        // A null pointer gives a null QString, which compares equal to an empty one. Tests that
        // must tell "no name" from an empty name therefore check the pointer itself.
        return dipole->CalibrationFile ? QString::fromUtf8(dipole->CalibrationFile) : QString();
    }
    static QString Shown(QWidget &d, const char *label) { return Get<QLabel>(d, label)->text(); }
};

TEST_F(CalibrationFile, WithoutAFileShowsAbsentAndOkKeepsNone)
{
    TBlockCalibrationDlg dialog(nullptr, dipole);
    EXPECT_EQ(Shown(dialog, "label_NAME_S"), "absent");
    // A blank count is a single space, not an empty string.
    EXPECT_EQ(Shown(dialog, "label_Column"), " ");
    EXPECT_EQ(Shown(dialog, "label_Row"), " ");
    EXPECT_FALSE(Get<QPushButton>(dialog, "pB_View")->isEnabled());
    EXPECT_FALSE(Get<QPushButton>(dialog, "pB_Clear")->isEnabled());
    Click(dialog, "pbOk");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // OK without a file leaves the pointer null rather than storing an empty name or the word
    // "absent".
    EXPECT_EQ(dipole->CalibrationFile, nullptr);
    EXPECT_TRUE(boxes.Take().isEmpty());
}

TEST_F(CalibrationFile, TheHeaderCountsAreShownAndAFileInTheFolderIsStoredByItsName)
{
    // The header carries words after its two numbers, so the counts have to come from the first
    // two values alone.
    std::string points = "3 12 current, field, set field\n";
    // Writes 12 rows to match the header; i = 3 gives "30 0.300000 0".
    for (int i = 0; i < 12; ++i) points += std::to_string(10 * i) + " " + std::to_string(0.1 * i) + " 0\n";
    WriteText(calibrations + "/magnet.cal", points);
    Store("magnet.cal");
    TBlockCalibrationDlg dialog(nullptr, dipole);
    EXPECT_EQ(Shown(dialog, "label_NAME_S"), "magnet.cal");
    EXPECT_EQ(Shown(dialog, "label_Column"), "3");
    EXPECT_EQ(Shown(dialog, "label_Row"), "12");
    EXPECT_TRUE(Get<QPushButton>(dialog, "pB_View")->isEnabled());
    EXPECT_TRUE(Get<QPushButton>(dialog, "pB_Clear")->isEnabled());
    // The block holds the bare name, while the dialog works with the whole path under the
    // calibrations folder; OK below turns it back into the bare name.
    EXPECT_EQ(dialog.FilePath(), calibrations + "/magnet.cal");
    Click(dialog, "pbOk");
    EXPECT_EQ(Stored(), "magnet.cal");
    EXPECT_TRUE(boxes.Take().isEmpty());
}

TEST_F(CalibrationFile, AChosenFileIsStoredRelativeOnlyInsideTheFolder)
{
    QDir().mkpath(calibrations + "/hall2");
    QDir().mkpath(work.path() + "/calibrations_old");
    const struct
    {
        QString path;
        QString stored;
    } cases[] = {
        {calibrations + "/q1.cal", "q1.cal"},
        {calibrations + "/hall2/q2.cal", "hall2/q2.cal"},
        {work.path() + "/elsewhere.cal", work.path() + "/elsewhere.cal"},
        // A folder whose name only begins like the calibrations folder.
        {work.path() + "/calibrations_old/q3.cal", work.path() + "/calibrations_old/q3.cal"},
    };
    // The file dialog opens in the folder of the block's file, the
    // calibrations folder while it has none.
    QString folder = calibrations;
    // The cases share one dipole and depend on their order, as each OK leaves the file from which
    // the next dialog starts. The expected start folders are calibrations, calibrations,
    // calibrations/hall2 and the work folder.
    for (const auto &c : cases) {
        WriteText(c.path, "2 3\n0 0\n1 1\n2 2\n");
        TBlockCalibrationDlg dialog(nullptr, dipole);
        QString start;
        // Set before the click and kept in a variable through it; start receives the folder in
        // which the file dialog opened.
        auto files = gui_test::AnswerFileDialog(c.path, &start);
        Click(dialog, "pB_Open");
        EXPECT_EQ(start, folder);
        folder = QFileInfo(c.path).absolutePath();
        // The label shows the bare file name even when more is stored: "hall2/q2.cal" appears as
        // "q2.cal".
        EXPECT_EQ(Shown(dialog, "label_NAME_S"), QFileInfo(c.path).fileName());
        EXPECT_EQ(Shown(dialog, "label_Column"), "2");
        EXPECT_EQ(Shown(dialog, "label_Row"), "3");
        Click(dialog, "pbOk");
        EXPECT_EQ(Stored(), c.stored);
    }
    EXPECT_TRUE(boxes.Take().isEmpty());
}

TEST_F(CalibrationFile, ABadHeaderIsReportedAndOkStillStoresTheFile)
{
    // One number, a word, a count below 2, an empty first line: the box
    // names the file by its path.
    const char *const headers[] = {"12\n", "columns 2\n", "1 5\n", "2 1\n", "2 -3\n0 0\n1 1\n", "\n"};
    // The same file is rewritten for each header. In "2 -3" two good points follow, which shows
    // that sound data does not make up for a bad count.
    for (const char *header : headers) {
        const QString path = calibrations + "/bad.cal";
        WriteText(path, header);
        Store("bad.cal");
        TBlockCalibrationDlg dialog(nullptr, dipole);
        // The constructor reads the header, so the box is already there before any click. Exactly
        // one entry is expected in each round, which relies on Take emptying the list.
        EXPECT_EQ(boxes.Take(), QStringList{"Wrong format!|" + path}) << header;
        EXPECT_TRUE(dialog.FormatError());
        EXPECT_EQ(Shown(dialog, "label_NAME_S"), "bad.cal");
        EXPECT_EQ(Shown(dialog, "label_Column"), " ");
        EXPECT_EQ(Shown(dialog, "label_Row"), " ");
        // A format error does not block OK, so the block keeps the name of a file that cannot be
        // used yet.
        Click(dialog, "pbOk");
        EXPECT_EQ(Stored(), "bad.cal");
    }
}

// Only the header is checked here: a file whose points are bad passes, shows
// its counts and is stored; the block's reader then refuses it with its line,
// so no bad point is taken.
TEST_F(CalibrationFile, BadPointsPassHereAndTheBlockRefusesThem)
{
    const QString path = calibrations + "/points.cal";
    WriteText(path, "2 3\n0 0\n100 nan\n200 1.8\n");
    Store("points.cal");
    TBlockCalibrationDlg dialog(nullptr, dipole);
    EXPECT_TRUE(boxes.Take().isEmpty());
    EXPECT_FALSE(dialog.FormatError());
    EXPECT_EQ(Shown(dialog, "label_Column"), "2");
    EXPECT_EQ(Shown(dialog, "label_Row"), "3");
    Click(dialog, "pbOk");
    EXPECT_EQ(Stored(), "points.cal");
    CalibrationTable table;
    QStringList below;
    // The entries in boxes hold only title and main text, so a second watch collects the
    // informative text. It must exist before the reader runs.
    BoxWatch details([&below](QMessageBox *box) { below << box->informativeText(); }, true);
    EXPECT_EQ(LoadBlockCalibration(nullptr, dipole, table), CalibrationTable::BadFormat);
    EXPECT_EQ(boxes.Take(), QStringList{"Bad format!|File: " + path});
    EXPECT_EQ(below, QStringList{"Line 3 \"100 nan\": value 2 is not a finite number."});
}

TEST_F(CalibrationFile, AMissingFileIsReportedAndTheFileDialogOpens)
{
    Store("gone.cal");
    QString start;
    // An empty answer stands for a cancelled file dialog. It is set before the construction
    // because the constructor itself opens the file dialog when the stored file is missing.
    auto files = gui_test::AnswerFileDialog(QString(), &start);
    TBlockCalibrationDlg dialog(nullptr, dipole);
    EXPECT_EQ(boxes.Take(), QStringList{"File is absent!|" + calibrations + "/gone.cal"});
    // The file dialog opened, in the folder of the missing file.
    EXPECT_EQ(start, calibrations);
    EXPECT_FALSE(dialog.HasFile());
    EXPECT_EQ(Shown(dialog, "label_NAME_S"), "absent");
    // The block keeps its name until OK.
    EXPECT_EQ(Stored(), "gone.cal");
    Click(dialog, "pbOk");
    // With no file chosen, OK clears the name, so the reference to the missing file is lost only
    // here.
    EXPECT_EQ(dipole->CalibrationFile, nullptr);
}

TEST_F(CalibrationFile, OpenCancelledThenOkClearsAndCancelKeeps)
{
    // The file must exist, or the constructor would report it missing and open the file dialog
    // before the test clicks anything.
    WriteText(calibrations + "/magnet.cal", "2 2\n0 0\n1 1\n");
    Store("magnet.cal");
    {
        TBlockCalibrationDlg dialog(nullptr, dipole);
        QString start;
        auto files = gui_test::AnswerFileDialog(QString(), &start);
        Click(dialog, "pB_Open");
        EXPECT_EQ(start, calibrations);
        // Cancelling the file dialog does not go back to the former file: the dialog now holds
        // none, just as after Clear.
        EXPECT_EQ(Shown(dialog, "label_NAME_S"), "absent");
        Click(dialog, "pbCancel");
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        // Only the dialog's own state was emptied; the block is written by OK, so Cancel has
        // nothing to undo.
        EXPECT_EQ(Stored(), "magnet.cal");
    }
    {
        TBlockCalibrationDlg dialog(nullptr, dipole);
        Click(dialog, "pB_Clear");
        EXPECT_EQ(Shown(dialog, "label_NAME_S"), "absent");
        Click(dialog, "pbCancel");
        EXPECT_EQ(Stored(), "magnet.cal");
    }
    TBlockCalibrationDlg dialog(nullptr, dipole);
    // The same cancelled Open as in the first round, but closed with OK, which carries the empty
    // state over to the block.
    auto files = gui_test::AnswerFileDialog(QString());
    Click(dialog, "pB_Open");
    Click(dialog, "pbOk");
    EXPECT_EQ(dipole->CalibrationFile, nullptr);
    EXPECT_TRUE(boxes.Take().isEmpty());
}

TEST_F(CalibrationFile, ViewShowsTheFile)
{
    WriteText(calibrations + "/magnet.cal", "2 2\n0 0\n100 1.5\n");
    Store("magnet.cal");
    TBlockCalibrationDlg dialog(nullptr, dipole);
    QString shown;
    // The callback runs while the click below is still waiting in the viewer. It copies the text
    // first and then rejects the viewer, without which the click would not return.
    auto viewer = gui_test::WhenShown<TListWinFile>([&](TListWinFile *d) {
        shown = d->View()->toPlainText();
        d->reject();
    });
    dialog.show();
    Click(dialog, "pB_View");
    EXPECT_EQ(shown, "2 2\n0 0\n100 1.5\n");
    dialog.reject();
}

TEST_F(CalibrationFile, TheFormHoldsItsWidgets)
{
    TBlockCalibrationDlg dialog(nullptr, dipole);
    EXPECT_EQ(dialog.windowTitle(), "Calibration file");
    // A null text marks a label the dialog fills itself, or a layout, which has no text. Leading
    // blanks in the button texts are part of the text.
    static const FormEntry entries[] = {
        {"pB_Open", "QPushButton", "  Open file"},
        {"pB_View", "QPushButton", "  View file"},
        {"pB_Clear", "QPushButton", "  Clear"},
        {"label_NAME_S", "QLabel", nullptr},
        {"label", "QLabel", "Columns ="},
        {"label_Column", "QLabel", nullptr},
        {"label_2", "QLabel", "Rows ="},
        {"label_Row", "QLabel", nullptr},
        {"pbOk", "QPushButton", "  OK"},
        {"pbCancel", "QPushButton", "  Cancel"},
        {"groupBox_2", "QGroupBox", "Note"},
        {"label_6", "QLabel",
         "The calibration file is in ASCII format. This line contains\n2 integer values describing the "
         "structure of the file:\n   1. Number of columns (either 2 or 3)\n   2. Number of rows (calibrated "
         "points)\n\n   The next lines are the calibration data.\n   The Columns can be separated by a space, "
         "a Comma\n   or a Tabulation. User can put comments after the data.\n\n1st column: the Current "
         "(|)\t                  required\n2nd : Magnetic field (B red) from NMR     required\n3rd : set "
         "Magnetic field (B set)                 optional"},
        {"gridLayout_4", "QGridLayout", nullptr},
        {"gridLayout_3", "QGridLayout", nullptr},
        {"gridLayout", "QGridLayout", nullptr},
    };
    CheckFormEntries(dialog, entries);
}

} // namespace
