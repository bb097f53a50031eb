// The started window shared by the cases of the suites "...OnSharedWindow"
// (see main_window_fixture.h): its start, the check after every case that it holds
// what it held, and its close before any other case and at the end of a run.
#include "app/about.h"
#include "core/crosssections/user_cross_sections.h"
#include "core/nucleardata/chart_maps.h"
#include "files/ini_settings.h"
#include "files/option_file.h"
#include "files/project_file.h"
#include "files/project_keys.h"
#include "main_window_fixture.h"
#include "support/start_state.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QBuffer>
#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace {

bool IsSharedWindowSuite(const char *suite)
{
    return QByteArray(suite).endsWith("OnSharedWindow");
}

// What the shared window holds, as far as a case could leave it changed.
struct Holding
{
    QString fileName;
    bool modified = false;
    QString title;
    QRect geometry;
    QByteArray project;
    QByteArray settings;
    QStringList shown;
    QList<QWidget *> shownWindows;
    QMap<QWidget *, QString> windowNames; // class and title, taken while the window lived
    ProjectWindowServices *link = nullptr;
    CrossSectionList *userCrossSections = nullptr;
    QStringList files;
};

} // namespace

// The project as the program's writer writes it, the writer's own record of
// the last write (the path, date, time and block letters it notes) left as
// it was. The date and time are fixed.
QByteArray WrittenProject(const QString &path)
{
    const int configurationMode = ConfigurationMode;
    const char *const accessWord = KeyAccessWord;
    const int32_t diffCSCount = UserDiffCSCount;
    const int calculationsIndex = CalculationsSectionIndex;
    const int crossSectionsIndex = CrossSectionsSectionIndex;
    const QString projectPath = CurrentProjectPath;
    const QString date = ProjectDateText;
    const QString time = ProjectTimeText;
    const QString structure = BlockStructureText;
    const int32_t blocks = NumberOfBlocks;
    // A list kept in its own file is written inside, so that it is compared
    // and its file is not written.
    CrossSectionList *const list = UserCrossSections;
    const int32_t attached = list ? list->AttachedInside : 1;
    if (list) list->AttachedInside = 1;

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    SetProjectClock([] { return QDateTime(QDate(2026, 1, 1), QTime(0, 0)); });
    const int written = WriteProjectFile(nullptr, buffer, path, 0);
    SetProjectClock(nullptr);

    if (list) list->AttachedInside = attached;
    ConfigurationMode = configurationMode;
    KeyAccessWord = accessWord;
    UserDiffCSCount = diffCSCount;
    CalculationsSectionIndex = calculationsIndex;
    CrossSectionsSectionIndex = crossSectionsIndex;
    CurrentProjectPath = projectPath;
    ProjectDateText = date;
    ProjectTimeText = time;
    BlockStructureText = structure;
    NumberOfBlocks = blocks;
    return written == 1 ? buffer.data() : QByteArray("(the project could not be written)");
}

namespace {

QByteArray Contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(not written)");
}

// The options and the preferences as the program's writers write them (into
// files of the folder scratch), the globals they touch left as they were.
QByteArray WrittenSettings(const QString &scratch)
{
    const uint32_t marks[2] = {OptionsChangedFlags[0], OptionsChangedFlags[1]};
    const QString options = scratch + "/options.wopt";
    QFile::remove(options);
    WriteOptionsFile(&options, true);
    OptionsChangedFlags[0] = marks[0];
    OptionsChangedFlags[1] = marks[1];

    // The preferences writer makes these names relative to their folders.
    QString *const names[] = {&DefaultConfigurationFile, &DefaultOptionFile, &TwinsolFile,
                              &IsomerDatabaseFile,       &TableIso25File,  &TableIso25ListFile,
                              &MassExcessFile,           &IniFilePath};
    QString kept[std::size(names)];
    for (std::size_t i = 0; i < std::size(names); ++i) kept[i] = *names[i];
    const bool rootWritable = RootIniWritable;
    RootIniWritable = false; // the working copy alone, at IniFilePath
    IniFilePath = scratch + "/wavopp.ini";
    QFile::remove(IniFilePath);
    WriteIniSettings();
    const QByteArray preferences = Contents(IniFilePath);
    RootIniWritable = rootWritable;
    for (std::size_t i = 0; i < std::size(names); ++i) *names[i] = kept[i];
    return Contents(options) + "\n" + preferences;
}

// Every entry below folder: its path, and the target of a link or the size
// and time of a file.
QStringList FilesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        files << path.mid(folder.size()) + " " +
                     (info.isSymLink() ? "-> " + info.symLinkTarget()
                      : info.isDir()   ? QString("(folder)")
                                       : QString::number(info.size()) + " " +
                                           info.lastModified().toString(Qt::ISODateWithMs));
    }
    files.sort();
    return files;
}

// What the window's own widgets show: the texts of labels, buttons, fields,
// boxes and table cells, the check marks, and the state of the actions.
QStringList ShownIn(const QWidget &window)
{
    QStringList shown;
    for (const QObject *o : window.findChildren<QObject *>()) {
        QString text;
        if (auto *label = qobject_cast<const QLabel *>(o)) text = label->text();
        else if (auto *button = qobject_cast<const QAbstractButton *>(o))
            text = button->text() + (button->isChecked() ? " [x]" : "");
        else if (auto *edit = qobject_cast<const QLineEdit *>(o)) text = edit->text();
        else if (auto *spin = qobject_cast<const QAbstractSpinBox *>(o)) text = spin->text();
        else if (auto *combo = qobject_cast<const QComboBox *>(o)) text = combo->currentText();
        else if (auto *table = qobject_cast<const QTableWidget *>(o)) {
            text = QString("%1x%2").arg(table->rowCount()).arg(table->columnCount());
            for (int r = 0; r < table->rowCount(); ++r)
                for (int c = 0; c < table->columnCount(); ++c)
                    if (const QTableWidgetItem *item = table->item(r, c)) text += " " + item->text();
        } else if (auto *action = qobject_cast<const QAction *>(o))
            text = action->text() + (action->isChecked() ? " [x]" : "") + (action->isEnabled() ? "" : " (off)");
        else continue;
        shown << o->metaObject()->className() + QString(" ") + o->objectName() + ": " + text;
    }
    return shown;
}

Holding HoldingOf(TestWindow &window, const QString &folder, const QString &scratch)
{
    Holding h;
    h.fileName = window.ProjectFileNameText();
    h.modified = ProjectModified;
    h.title = window.windowTitle();
    h.geometry = window.geometry();
    h.project = WrittenProject(h.fileName);
    h.settings = WrittenSettings(scratch);
    h.shown = ShownIn(window);
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible()) {
            h.shownWindows << w;
            h.windowNames[w] = QString(w->metaObject()->className()) + " \"" + w->windowTitle() + "\"";
        }
    std::sort(h.shownWindows.begin(), h.shownWindows.end());
    h.link = &ProjectWindow();
    h.userCrossSections = UserCrossSections;
    h.files = FilesBelow(folder);
    return h;
}

// The first line where two texts differ, as it was and as it is.
QString FirstDifference(const QByteArray &before, const QByteArray &after)
{
    const QList<QByteArray> a = before.split('\n');
    const QList<QByteArray> b = after.split('\n');
    int i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return QString("line %1: \"%2\" became \"%3\"")
        .arg(i + 1)
        .arg(QString::fromUtf8(i < a.size() ? a[i] : "(end)"), QString::fromUtf8(i < b.size() ? b[i] : "(end)"));
}

// What changed from before to after; empty when nothing did.
QString Changes(const Holding &before, const Holding &after)
{
    QStringList changes;
    if (after.fileName != before.fileName)
        changes << "project file name \"" + before.fileName + "\" became \"" + after.fileName + "\"";
    if (after.modified != before.modified) changes << "modified flag";
    if (after.title != before.title) changes << "title \"" + before.title + "\" became \"" + after.title + "\"";
    if (after.geometry != before.geometry) changes << "geometry";
    if (after.project != before.project) changes << "project, " + FirstDifference(before.project, after.project);
    if (after.settings != before.settings)
        changes << "options or preferences, " + FirstDifference(before.settings, after.settings);
    if (after.shown != before.shown) {
        int i = 0;
        while (i < before.shown.size() && i < after.shown.size() && before.shown[i] == after.shown[i]) ++i;
        changes << "what the window shows: \"" + before.shown.value(i, "(nothing)") + "\" became \"" +
                       after.shown.value(i, "(nothing)") + "\"";
    }
    if (after.shownWindows != before.shownWindows) {
        QStringList shown, gone;
        for (QWidget *w : after.shownWindows)
            if (!before.shownWindows.contains(w))
                shown << after.windowNames.value(w);
        // A window shown at the start may since have been deleted: its name is the one taken then.
        for (QWidget *w : before.shownWindows)
            if (!after.shownWindows.contains(w)) gone << before.windowNames.value(w);
        if (!shown.isEmpty()) changes << "windows left open: " + shown.join(", ");
        if (!gone.isEmpty()) changes << "windows shown at the start and now closed: " + gone.join(", ");
    }
    if (after.link != before.link) changes << "the project reader's window link";
    if (after.userCrossSections != before.userCrossSections) changes << "the user's cross-section list";
    if (after.files != before.files) {
        QStringList differing;
        for (const QString &f : after.files)
            if (!before.files.contains(f)) differing << "now " + f;
        for (const QString &f : before.files)
            if (!after.files.contains(f)) differing << "was " + f;
        changes << "files: " + differing.join("; ");
    }
    return changes.join("; ");
}

struct Shared
{
    std::unique_ptr<QTemporaryDir> tmp;
    QTemporaryDir scratch; // the guard's files, outside the window's folders
    QString root;
    std::shared_ptr<TestWindow> window;
    std::optional<StartState> afterStart; // the state the start-up filled
    Holding held;
    // The home and root folders of the run, put back after every case.
    QByteArray savedHome;
    QString savedRoot;
};

Shared &TheShared()
{
    static Shared shared;
    return shared;
}

// The environment of the shared window's cases; the home and root folders
// are put back when it ends.
class WindowEnvironment
{
public:
    explicit WindowEnvironment(const Shared &s) : savedHome(qgetenv("HOME")), savedRoot(RootFolder)
    {
        qputenv("HOME", s.tmp->filePath("home").toLocal8Bit());
        RootFolder = s.root;
        CommandLineFile.clear();
        CommandLineMode = 0;
        NewVersionReminderEnabled = false;
    }
    ~WindowEnvironment()
    {
        RootFolder = savedRoot;
        qputenv("HOME", savedHome);
        CommandLineFile.clear();
        CommandLineMode = 0;
    }

private:
    QByteArray savedHome;
    QString savedRoot;
};

// Closes the window as StartedWindowTest does and removes its folders (the
// callers give it its folders and the state its start-up filled).
void Close(Shared &s)
{
    if (s.window) {
        EXPECT_EQ(s.window.use_count(), 1) << "a case kept the shared window";
        ProjectModified = false;
        s.window->close();
        s.window.reset();
    }
    s.afterStart.reset();
    s.tmp.reset();
}

// Closes the shared window between cases: the state a case starts with is
// then the one a fresh process starts with, as after any other case.
class SharedWindowCloser : public ::testing::EmptyTestEventListener
{
public:
    void OnTestProgramStart(const ::testing::UnitTest &) override { processStart.emplace(); }
    void OnTestStart(const ::testing::TestInfo &info) override
    {
        if (!IsSharedWindowSuite(info.test_suite_name())) CloseBetweenCases();
    }
    void OnTestIterationEnd(const ::testing::UnitTest &, int) override { CloseBetweenCases(); }

private:
    std::optional<StartState> processStart;

    void CloseBetweenCases()
    {
        Shared &s = TheShared();
        if (!s.window) return;
        {
            ScriptedGui gui;
            InstallGuiServices(&gui);
            const WindowEnvironment environment(s);
            s.afterStart->Restore();
            Close(s);
            InstallGuiServices(nullptr);
        }
        if (processStart) processStart->Restore();
    }
};

const bool closerInstalled =
    (::testing::UnitTest::GetInstance()->listeners().Append(new SharedWindowCloser), true);

} // namespace

bool OnSharedWindow()
{
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    return closerInstalled && info && IsSharedWindowSuite(info->test_suite_name());
}

std::shared_ptr<TestWindow> TakeSharedWindow(ScriptedGui &gui)
{
    Shared &s = TheShared();
    s.savedHome = qgetenv("HOME");
    s.savedRoot = RootFolder;
    if (!s.window) {
        s.tmp = std::make_unique<QTemporaryDir>();
        EXPECT_TRUE(s.tmp->isValid());
        s.root = ProgramFolderOf(s.tmp->filePath("install") + "/wavopp");
        EXPECT_TRUE(installation::MakeTree(s.root));
    }
    qputenv("HOME", s.tmp->filePath("home").toLocal8Bit());
    RootFolder = s.root;
    CommandLineFile.clear();
    CommandLineMode = 0;
    InstallGuiServices(&gui);
    // No request to the program's web site from a start-up.
    NewVersionReminderEnabled = false;
    if (!s.window) {
        s.window = std::make_shared<TestWindow>();
        EXPECT_EQ(s.window->StartupFailure(), 0);
        s.window->resize(1280, 800);
        s.window->show();
        s.window->PostShowStartUp();
        // The start-up splash hides itself after one lap of its animation (about 6.5 s of event loop), in
        // whichever case first runs the loop that long, which then looked as if it had closed a window:
        // the shared window starts without it.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<About *>(w)) w->hide();
        s.afterStart.emplace();
        s.held = HoldingOf(*s.window, s.tmp->path(), s.scratch.path());
    } else {
        s.afterStart->Restore();
    }
    s.window->saveAsAsked = 0;
    return s.window;
}

void ReturnSharedWindow()
{
    Shared &s = TheShared();
    if (s.window) {
        // Windows a case closed are deleted as the event loop would.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QString changes = Changes(s.held, HoldingOf(*s.window, s.tmp->path(), s.scratch.path()));
        if (!changes.isEmpty()) {
            ADD_FAILURE() << "The case changed the shared window, so it needs a window of its own: "
                          << changes.toStdString();
            Close(s);
        }
    }
    InstallGuiServices(nullptr);
    RootFolder = s.savedRoot;
    qputenv("HOME", s.savedHome);
    CommandLineFile.clear();
    CommandLineMode = 0;
}
