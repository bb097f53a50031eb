// The "Optics fit" window on the fixture's chain: its lists and buttons, the
// log's name, a fit shown in the log window, restoring, the file dialog and
// the failure message of an unwritable log.
#include "design/topticsfit_dlg.h"

#include "design/topticfitsettings_dlg.h"

#include "recording_main_window.h"
#include "tests/support/message_recorder.h"
#include "tests/support/optics_fit_chain.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The window under test with its file dialog replaced: AskFileName records the proposed start path
// in asked and returns answer, so Browse runs without a modal dialog. An empty answer plays the
// cancelled dialog.
class FitWindow : public TOpticsFitDlg
{
public:
    using TOpticsFitDlg::TOpticsFitDlg;
    QString answer;
    QString asked;
    // Looks a child up by object name and type. A missing one is recorded by name and returned as
    // null, since ASSERT cannot be used in a function that returns a value.
    template <class T> T *Find(const char *name)
    {
        T *w = findChild<T *>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

protected:
    QString AskFileName(const QString &start) override
    {
        asked = start;
        return answer;
    }
};

class OpticsFitDialogTest : public OpticsFitTest
{
protected:
    QString savedWorkDir;
    void SetUp() override
    {
        // GoogleTest calls only the most derived SetUp, so the chain of the base fixture has to be
        // built by this call. TearDown undoes the steps in reverse order.
        OpticsFitTest::SetUp();
        savedWorkDir = WorkDir;
        // Logs go to the temporary folder. The slash is needed because the log path is the folder
        // and the name simply joined.
        WorkDir = dir.path() + "/";
    }
    void TearDown() override
    {
        WorkDir = savedWorkDir;
        OpticsFitTest::TearDown();
    }
};

} // namespace

TEST_F(OpticsFitDialogTest, ListsTheChainAndNamesTheLogAfterTheProject)
{
    {
        // Without a project file the log is "noname.fit" in the working folder.
        FitWindow window(nullptr);
        EXPECT_EQ(window.LogPath(), WorkDir + "noname.fit");
        EXPECT_EQ(window.Find<QLabel>("label_FIT_FILE_STATIC")->text(), "noname.fit");
        auto *params = window.Find<QListWidget>("listWidget_FIT_LISTBOX_BLOCKS");
        auto *constraints = window.Find<QListWidget>("listWidget_FIT_LISTBOX_CONSTRAINT");
        ASSERT_EQ(params->count(), 1);
        ASSERT_EQ(constraints->count(), 1);
        EXPECT_EQ(constraints->item(0)->text(), "#01    @007:     R12 = 0         FOCUS");
        EXPECT_TRUE(window.Find<QPushButton>("pbOk")->isEnabled());
        // There is nothing to restore until a fit has run.
        EXPECT_FALSE(window.Find<QPushButton>("pB_FIT_RESTORE")->isEnabled());
        EXPECT_TRUE(window.Find<QLabel>("label_FIT_MESSAGE_NO")->isHidden());
        EXPECT_EQ(window.Find<QLabel>("label_FIT_NITER")->text(), "100");
    }
    RecordingMainWindow main;
    // The log takes only the base name of the project: folder and extension of
    // "/data/runs/S405.wpp" are dropped, leaving S405.fit in the working folder. The property is
    // set before the window that reads it is built.
    main.setProperty("ProjectFileName", "/data/runs/S405.wpp");
    FitWindow window(nullptr);
    EXPECT_EQ(window.LogPath(), WorkDir + "S405.fit");
}

TEST_F(OpticsFitDialogTest, WithoutVariedParametersNothingCanBeFitted)
{
    // Switched off before the window is built, because the lists are filled from the blocks on
    // construction. The constraint is still listed, but without an unknown there is nothing to
    // solve for.
    quad->FieldFit.Use = 0;
    FitWindow window(nullptr);
    EXPECT_FALSE(window.Find<QPushButton>("pbOk")->isEnabled());
    EXPECT_FALSE(window.Find<QPushButton>("pB_FIT_SHOW_INIT")->isEnabled());
    EXPECT_FALSE(window.Find<QLabel>("label_FIT_MESSAGE_NO")->isHidden());
    EXPECT_EQ(window.Find<QListWidget>("listWidget_FIT_LISTBOX_BLOCKS")->count(), 0);
    EXPECT_EQ(window.Find<QListWidget>("listWidget_FIT_LISTBOX_CONSTRAINT")->count(), 1);
}

TEST_F(OpticsFitDialogTest, AFitIsShownAndCanBeRestored)
{
    RecordingMainWindow main;
    FitWindow window(nullptr);
    // The fit runs inside the click, so the log and the changed field can be checked straight
    // after it.
    window.Find<QPushButton>("pbOk")->click();
    ASSERT_NE(window.LogWindow(), nullptr);
    EXPECT_TRUE(QFileInfo::exists(window.LogPath()));
    EXPECT_NEAR(focus->Maps.Cumulative(0, 1), 0, 1e-5);
    EXPECT_TRUE(window.Find<QPushButton>("pB_FIT_RESTORE")->isEnabled());
    EXPECT_TRUE(main.calls.contains("CmRefresh"));
    // The test deletes each log window itself before the next button opens another.
    delete window.LogWindow();

    // Returns the quadrupole to 3 kG, its field before the fit, and the button switches itself off
    // again.
    window.Find<QPushButton>("pB_FIT_RESTORE")->click();
    EXPECT_DOUBLE_EQ(quad->QuadField, 3);
    EXPECT_FALSE(window.Find<QPushButton>("pB_FIT_RESTORE")->isEnabled());

    window.Find<QPushButton>("pB_FIT_SHOW_INIT")->click();
    // The suffix follows the whole file name, as in noname.fit_init, so the initial log does not
    // overwrite that of a fit.
    EXPECT_TRUE(QFileInfo::exists(window.LogPath() + "_init"));
    delete window.LogWindow();

    // The plot buttons ask the main window.
    window.Find<QPushButton>("pB_FIT_ELEMENT_PLOT")->click();
    EXPECT_TRUE(main.calls.contains("CmMatrixEnvelope"));
}

TEST_F(OpticsFitDialogTest, BrowsingChangesTheLogAndAFailedOpenIsReported)
{
    MessageRecorder messages;
    FitWindow window(nullptr);
    window.answer = "";
    window.Find<QPushButton>("pB_FIT_BROWSE_FILE")->click();
    EXPECT_EQ(window.asked, WorkDir + "noname.fit");
    EXPECT_EQ(window.LogPath(), WorkDir + "noname.fit"); // a cancelled dialog keeps it
    // The folder does not exist, yet the choice is accepted and shown; the failure comes only when
    // the fit tries to open the log.
    window.answer = dir.path() + "/missing/run.fit";
    window.Find<QPushButton>("pB_FIT_BROWSE_FILE")->click();
    EXPECT_EQ(window.Find<QLabel>("label_FIT_FILE_STATIC")->text(), "run.fit");
    window.Find<QPushButton>("pbOk")->click();
    // Each entry of titled is the title and the text joined by a bar. The title is the bare file
    // name, without its folder.
    EXPECT_EQ(messages.titled, QStringList({"run.fit|Couldn't open file!"}));
    EXPECT_EQ(window.Fit().fitResult, -2);
    EXPECT_DOUBLE_EQ(quad->QuadField, 3);
    EXPECT_EQ(window.LogWindow(), nullptr);
}

TEST_F(OpticsFitDialogTest, EscapeRejectsAsTheTitleBarDoesAndExitAlsoFreesTheArrays)
{
    {
        FitWindow window(nullptr);
        window.show();
        // Kept to compare with after closing: Escape leaves the arrays in place, while the Exit
        // button below sets m to 0, though both give Rejected.
        const int m = window.Fit().m;
        QTest::keyClick(&window, Qt::Key_Escape);
        EXPECT_EQ(window.result(), QDialog::Rejected);
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(window.Fit().m, m); // freed when the window ends
    }
    FitWindow window(nullptr);
    window.show();
    window.Find<QPushButton>("pbCancel")->click();
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_EQ(window.Fit().m, 0);
}

TEST_F(OpticsFitDialogTest, TheIterationLimitFollowsTheFitOptions)
{
    FitWindow window(nullptr);
    // The settings dialog runs modally: answer it when it shows.
    QTimer::singleShot(0, [] {
        // Runs from the zero timer once the dialog's own event loop is turning. The visibility
        // check picks the dialog that is being shown.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *settings = qobject_cast<TOpticFitSettingsDlg *>(w); settings && settings->isVisible()) {
                settings->findChild<QLineEdit *>("edit_OPTICFIT_N")->setText("250");
                settings->findChild<QPushButton *>("pbOk")->click();
            }
    });
    // This click returns only when the settings dialog has closed, so the timer had to be armed
    // beforehand. Without it the test would wait here forever.
    window.Find<QPushButton>("pB_OPTICFIT_SETTINGS")->click();
    EXPECT_EQ(LevmarSettings.Niter, 250);
    EXPECT_EQ(window.Find<QLabel>("label_FIT_NITER")->text(), "250");
}
