// Fixture of the main-window tests: the program's root folder is the build's
// program folder (with its installed data), HOME and hence the Documents
// working folder lie in a temporary folder, and questions and messages go to
// a scripted stand-in instead of boxes.
#pragma once

#include "app/mainwindow.h"
#include "app/new_version_dlg.h"
#include "app/startup.h"
#include "core/gui_services.h"
#include "core/state/globals.h"
#include "files/ini_settings.h"
#include "installation_tree.h"

#include <gtest/gtest.h>

#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <memory>

// Answers questions from a script (the default answer when it runs out)
// and records every question and message.
class ScriptedGui : public GuiServices
{
public:
    std::deque<QuestionAnswer> answers;
    QStringList questions;
    QStringList messages;
    QStringList urls;
    void ShowMessage(MessageKind, const QString &text, const QString &informative) override
    {
        messages << text + "|" + informative;
    }
    QuestionAnswer AskQuestion(const QString &title, const QString &text, bool, QuestionAnswer def) override
    {
        questions << title + "|" + text;
        if (answers.empty()) return def;
        const QuestionAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    bool AskYesNo(const QString &text, bool defaultYes) override
    {
        questions << text;
        return defaultYes;
    }
    void OpenUrl(const QUrl &url) override { urls << url.toString(); }
};

// A main window whose Save As dialog is counted and cancelled.
class TestWindow : public MainWindow
{
public:
    int saveAsAsked = 0;
    QString SaveFileName(const QString &, const QString &, const QString &) override
    {
        ++saveAsAsked;
        return QString();
    }
};

class MainWindowTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    QByteArray savedHome;
    QString savedRoot;
    // The font sizes are read once when the program starts, not by a new
    // window: a test that sets them through the preferences would otherwise
    // hand them to every later test's windows (the plots size their frames
    // from them).
    int32_t savedFontSize = 0, savedChartFontSize = 0;
    ScriptedGui gui;

    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        savedHome = qgetenv("HOME");
        savedRoot = RootFolder;
        savedFontSize = AppFontSize;
        savedChartFontSize = ChartFontSize;
        qputenv("HOME", tmp.filePath("home").toLocal8Bit());
        // The root folder as the start-up takes it from the program's path.
        RootFolder = ProgramFolderOf(tmp.filePath("install") + "/wavopp");
        ASSERT_TRUE(installation::MakeTree(RootFolder));
        CommandLineFile.clear();
        CommandLineMode = 0;
        InstallGuiServices(&gui);
        // No request to the program's web site from a start-up.
        NewVersionReminderEnabled = false;
    }
    void TearDown() override
    {
        InstallGuiServices(nullptr);
        RootFolder = savedRoot;
        AppFontSize = savedFontSize;
        ChartFontSize = savedChartFontSize;
        qputenv("HOME", savedHome);
        CommandLineFile.clear();
        CommandLineMode = 0;
    }
    // A started window: constructed, shown and loaded.
    std::unique_ptr<TestWindow> Start()
    {
        auto window = std::make_unique<TestWindow>();
        EXPECT_EQ(window->StartupFailure(), 0);
        window->resize(1280, 800);
        window->show();
        window->PostShowStartUp();
        return window;
    }
};

// The cases of a suite named "...OnSharedWindow" (a second name of a fixture
// of this kind: using XOnSharedWindow = XTest) share one started window: the
// first such case starts it (in a temporary installation and HOME of its
// own, as here), the cases that follow take it over, and it is closed before
// any other case runs (the program keeps the state of its one window in
// globals, which another window or an engine case would replace) and at the
// end of the run. After every such case the window must hold what it held
// when it started: the project file name, the modified flag, the project as
// the program's project writer writes it (blocks, beam, target, options), the
// options and preferences as their writers write them, the title, geometry
// and what its labels, buttons, fields, tables and actions show, no other
// window open and the files of its folders as they were. A case that changes
// any of these fails, and the window is closed, so that the next case starts
// a fresh one: only cases that leave the window as they found it (they read
// it, or open things and cancel them) belong there (shared_window.cpp).
bool OnSharedWindow();
// The current set-up as the program's project writer writes it (date and
// time fixed; the writer's record of its last write left as it was).
QByteArray WrittenProject(const QString &path);
std::shared_ptr<TestWindow> TakeSharedWindow(ScriptedGui &gui);
void ReturnSharedWindow(); // fails the case when it changed the window

// A window started before each test and closed after it without the save
// prompt (or the shared window, see above).
class StartedWindowTest : public MainWindowTest
{
protected:
    std::shared_ptr<TestWindow> window;
    void SetUp() override
    {
        if (OnSharedWindow()) {
            window = TakeSharedWindow(gui);
            return;
        }
        MainWindowTest::SetUp();
        window = Start();
    }
    void TearDown() override
    {
        if (OnSharedWindow()) {
            window.reset();
            ReturnSharedWindow();
            return;
        }
        ProjectModified = false;
        if (window) window->close();
        window.reset();
        MainWindowTest::TearDown();
    }
};
