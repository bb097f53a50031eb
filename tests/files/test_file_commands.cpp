// The File menu's commands without a window: a scripted shell answers the
// file dialogs, the append dialog and the comments editor, and the installed
// GUI services record every message box and question (title and text).
#include "files/file_commands.h"

#include "core/crosssections/user_cross_sections.h"
#include "core/nucleardata/chart_maps.h"
#include "core/nucleardata/decay_modes.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nuclei/kinematics.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/checked_save.h"
#include "files/global_state.h"
#include "files/ini_settings.h"
#include "files/project_file.h"
#include "files/results_report.h"
#include "optics/block.h"
#include "optics/block_dipole.h"
#include "optics/block_drift.h"
#include "optics/block_factory.h"
#include "optics/block_matter.h"
#include "optics/block_optic.h"
#include "optics/block_rotate_shift_fit.h"
#include "optics/calculated_fragment.h"
#include "optics/result_columns.h"
#include "transmission/fragment_driver.h"
#include "transmission/result_table.h"
#include "transmission/transport.h"
#include "transmission/tuning.h"
#include <QDateTime>

#include "tests/core/nucleardata/ame2016_masses.h"
#include "tests/support/file_size_limit.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QSettings>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace {
// A report with its date and time line's clock blanked: two reports written
// a second apart differ there only.
QByteArray WithoutClock(QByteArray report)
{
    QString text = QString::fromUtf8(report);
    text.replace(QRegularExpression("Date : [ 0-9/]+ +Time : [0-9:]+"), "Date : - Time : -");
    return text.toUtf8();
}

struct Box
{
    MessageKind kind;
    QString title, text;
};

// Records every box and question; questions take the scripted answers in
// order, then their default.
struct RecordingGui : GuiServices
{
    std::vector<Box> boxes;
    QStringList questions; // "title|text"
    QList<QuestionAnswer> answers;
    void ShowTitledMessage(MessageKind kind, const QString &title, const QString &text, QObject *) override
    {
        boxes.push_back({kind, title, text});
    }
    // A box without a window title (its first text is no title).
    void ShowMessage(MessageKind kind, const QString &text, const QString &informative) override
    {
        boxes.push_back({kind, QString(), informative.isEmpty() ? text : text + "\n" + informative});
    }
    QuestionAnswer AskQuestion(const QString &title, const QString &text, bool, QuestionAnswer def) override
    {
        questions << title + "|" + text;
        return answers.isEmpty() ? def : answers.takeFirst();
    }
    QStringList Titles() const
    {
        QStringList t;
        for (const Box &b : boxes) t << b.title;
        return t;
    }
};

// Answers the dialogs from scripts (an exhausted script cancels) and counts
// what the commands ask of the window.
struct ScriptedShell : FileCommandShell
{
    QStringList openAnswers, saveAnswers;
    QStringList dialogs; // "Open|start" / "Save As|start"
    BLOCK *appendChoice = nullptr;
    int appendAsked = 0;
    bool acceptComments = true;
    QString newComment;
    int commentsShown = 0;
    QStringList status, recent, viewed;
    int renewed = 0, cleared = 0, calculatorClosed = 0;
    QString OpenFileName(const QString &title, const QString &start, const QString &) override
    {
        dialogs << title + "|" + start;
        return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
    }
    QString SaveFileName(const QString &title, const QString &start, const QString &) override
    {
        dialogs << title + "|" + start;
        return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
    }
    BLOCK *ChooseAppendBlock() override
    {
        ++appendAsked;
        return appendChoice;
    }
    bool EditComments(QString &text) override
    {
        ++commentsShown;
        if (acceptComments) text = newComment;
        return acceptComments;
    }
    void ShowStatus(const QString &text, int) override { status << text; }
    void AddRecentFile(const QString &path) override { recent << path; }
    void ViewFile(const QString &path) override { viewed << path; }
    void ViewEditableFile(const QString &path) override { viewed << "editable " + path; }
    QStringList textTitles, texts;
    void ViewText(const QString &title, const QString &text) override
    {
        textTitles << title;
        texts << text;
    }
    void RenewBlocks() override { ++renewed; }
    void ClearCalculation() override
    {
        ++cleared;
        ClearResultTable();
    }
    void ClosePhysicalCalculator() override { ++calculatorClosed; }
};

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteText(const QString &path, const QByteArray &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// The chain after the stripper as "name,name,...".
QString ChainNames()
{
    QStringList names;
    for (BLOCK *b = StripperBlock->next; b; b = b->next) names << b->name;
    return names.join(',');
}

void AddRow(int Z, int N, int reaction)
{
    Ccalc *row = new Ccalc(Z, N);
    row->EnsureResults();
    row->values[0] = 1e-3;
    row->SetReaction(reaction);
    AppendToResultTable(row);
}

class FileCommandsTest : public ::testing::Test
{
protected:
    int32_t savedLevel = InitLevel;
    QString savedFolders[5] = {FilesFolder, ProjectFolder, ConfigFolder, OptionsFolder, WorkDir};
    bool savedFirstRun = FirstRun;
    QTemporaryDir dir;
    RecordingGui gui;
    ScriptedShell shell;
    FileCommands commands{shell};

    void SetUp() override
    {
        InitLevel = 0;
        ProjectTitle.clear();
        AllocateGlobalRecords();
        InitGlobalObjects();
        InitKeyChoicesAndGates();
        ClearResultTable();
        QDir(dir.path()).mkpath("files");
        QDir(dir.path()).mkpath("config");
        QDir(dir.path()).mkpath("options");
        FilesFolder = ProjectFolder = Path("files");
        ConfigFolder = Path("config");
        OptionsFolder = Path("options");
        WorkDir = dir.path() + "/";
        ProjectModified = false;
        InstallGuiServices(&gui);
    }
    void TearDown() override
    {
        InstallGuiServices(nullptr);
        ClearResultTable();
        ReleaseGlobalObjects();
        ReleaseGlobalRecords();
        InitLevel = savedLevel;
        FilesFolder = savedFolders[0];
        ProjectFolder = savedFolders[1];
        ConfigFolder = savedFolders[2];
        OptionsFolder = savedFolders[3];
        WorkDir = savedFolders[4];
        FirstRun = savedFirstRun;
        ProjectModified = false;
    }
    QString Path(const QString &name) const { return QDir(dir.path()).filePath(name); }

    // The current set-up written as a project whose first line is replaced.
    QString WriteProject(const QString &name, const QByteArray &versionLine = {}, int mode = 0)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        EXPECT_EQ(WriteProjectFile(nullptr, buffer, Path(name), mode), 1);
        QByteArray text = buffer.data();
        if (!versionLine.isNull()) text = versionLine + text.mid(text.indexOf('\n'));
        WriteText(Path(name), text);
        return Path(name);
    }
    void Open(const QString &path)
    {
        commands.ProjectFileName = path;
        commands.OpenProjectFile();
    }
};

// ---------------------------------------------------------------------------
// Open
// ---------------------------------------------------------------------------

// Refused files change nothing: neither the result table nor the user cross
// sections (an old file is refused before they are cleared).
TEST_F(FileCommandsTest, FilesThatAreNoProjectOrTooOldAreRefusedBeforeTheResultsAreCleared)
{
    AddRow(50, 82, 0);
    UserCrossSections->Set(Celement(50, 82, 0), 2.5, 0.1, 0);
    const int entries = UserCrossSections->count;
    WriteText(Path("plain.wpp"), "[general]\nTitle = x\n");
    const QString old = WriteProject("old.wpp", "Version 5.12.3");

    Open(Path("plain.wpp"));
    Open(old);
    Open(Path("absent.wpp"));
    ASSERT_EQ(gui.boxes.size(), 3u);
    EXPECT_EQ(gui.boxes[0].title, "File Open");
    EXPECT_EQ(gui.boxes[0].text, "This is not WAVO++'s file!: " + Path("plain.wpp") + ".");
    EXPECT_EQ(gui.boxes[1].title, "Old format!");
    EXPECT_TRUE(gui.boxes[1].text.endsWith(old + ".")) << gui.boxes[1].text.toStdString();
    EXPECT_EQ(gui.boxes[2].title, "WAVO++ File Open");
    EXPECT_EQ(gui.boxes[2].text, "Unable to open:\n" + Path("absent.wpp"));
    EXPECT_EQ(ResultTableLast, 0);
    EXPECT_EQ(UserCrossSections->count, entries);
    EXPECT_TRUE(commands.NoName);
    EXPECT_TRUE(shell.recent.isEmpty());
}

// A file whose first line does not begin with "Version " is not one of
// WAVO++'s files, also when only a UTF-8 byte-order mark (the program never
// writes one) stands before it: a project and a configuration are refused
// and the set-up stays as it was.
TEST_F(FileCommandsTest, AByteOrderMarkBeforeTheVersionLineIsNoWavoFile)
{
    MakeBlock(BLOCK::Drift, "A", nullptr);
    Projectile->Set(16, 26, 16);
    const QString plain = WriteProject("plain.wpp");
    ASSERT_TRUE(ReadAll(plain).startsWith("Version ")); // what the program writes
    WriteText(Path("marked.wpp"), "\xEF\xBB\xBF" + ReadAll(plain));
    WriteText(Path("marked.wcn"), "\xEF\xBB\xBF" + ReadAll(WriteProject("plain.wcn", {}, 1)));

    MakeBlock(BLOCK::Drift, "C", nullptr);
    Projectile->Set(8, 10, 8);
    const QString chain = ChainNames();
    Open(Path("marked.wpp"));
    ASSERT_EQ(gui.boxes.size(), 1u);
    EXPECT_EQ(gui.boxes[0].title, "File Open");
    EXPECT_EQ(gui.boxes[0].text, "This is not WAVO++'s file!: " + Path("marked.wpp") + ".");
    EXPECT_EQ(ChainNames(), chain);
    EXPECT_EQ(Projectile->Z, 8);

    shell.openAnswers = QStringList{Path("marked.wcn")};
    commands.OpenConfigurationCommand();
    ASSERT_EQ(gui.boxes.size(), 2u);
    EXPECT_EQ(gui.boxes[1].title, "This is not WAVO's file!");
    EXPECT_EQ(ChainNames(), chain);
}

// A project or configuration cut before its block sections (it declares its
// blocks and holds none) is refused with its name and changes nothing:
// before, it opened without a word and without blocks (a run of 42S then
// gave 3758 pps instead of 36840). So is one whose NumberOfBlocks does not
// match its block structure.
TEST_F(FileCommandsTest, FilesCutBeforeTheirBlocksChangeNothing)
{
    MakeBlock(BLOCK::Drift, "A", nullptr);
    MakeBlock(BLOCK::Drift, "B", nullptr);
    const QString written = ChainNames();
    const int blocks = int(written.split(',').size());
    const QString whole = WriteProject("whole.wpp");
    QByteArray text = ReadAll(whole);
    const int firstBlock = text.indexOf("[D1_General]") >= 0 ? text.indexOf("BLOCK ") : -1;
    ASSERT_GT(firstBlock, 0);
    WriteText(Path("cut.wpp"), text.left(text.lastIndexOf('\n', firstBlock)));
    QByteArray mismatched = text;
    const QByteArray declared = "NumberOfBlocks = " + QByteArray::number(blocks);
    ASSERT_TRUE(mismatched.contains(declared));
    mismatched.replace(declared, "NumberOfBlocks = " + QByteArray::number(blocks + 3));
    WriteText(Path("count.wpp"), mismatched);
    WriteText(Path("cut.wcn"), text.left(text.lastIndexOf('\n', firstBlock)));

    // The set-up before: one more block and a result row.
    MakeBlock(BLOCK::Drift, "C", nullptr);
    AddRow(50, 82, 0);
    Projectile->Set(16, 26, 16);
    const QString chain = ChainNames();
    Open(Path("cut.wpp"));
    Open(Path("count.wpp"));
    shell.openAnswers = QStringList{Path("cut.wcn")};
    commands.OpenConfigurationCommand();
    ASSERT_EQ(gui.boxes.size(), 3u) << gui.Titles().join(",").toStdString();
    EXPECT_EQ(gui.boxes[0].title, "File Open");
    EXPECT_TRUE(gui.boxes[0].text.startsWith(Path("cut.wpp") +
                                             QString(" was not opened: it declares %1 blocks but holds 0 of them")
                                                 .arg(blocks)))
        << gui.boxes[0].text.toStdString();
    EXPECT_TRUE(gui.boxes[1].text.contains(
        QString("declares %1 blocks (NumberOfBlocks) but its block structure").arg(blocks + 3)))
        << gui.boxes[1].text.toStdString();
    EXPECT_EQ(gui.boxes[2].title, "Configuration Open");
    EXPECT_EQ(ChainNames(), chain);
    EXPECT_EQ(ResultTableLast, 0);
    EXPECT_EQ(Projectile->Z, 16);
    EXPECT_EQ(Projectile->N, 26);
    EXPECT_TRUE(commands.NoName);

    // The whole file opens, with its two blocks.
    Open(whole);
    EXPECT_EQ(gui.boxes.size(), 3u);
    EXPECT_EQ(ChainNames(), written);
}

// A project or configuration without a section every saved one holds (a
// file of only its version line opened as "File loaded" with 2 T m dipoles
// and no target) is refused with its name and the sections it lacks, and
// changes nothing; a refused project does not become the one File > Save
// writes (it wrote the set-up over the refused file).
TEST_F(FileCommandsTest, FilesLackingASectionAreRefusedAndNotSavedOver)
{
    MakeBlock(BLOCK::Drift, "A", nullptr);
    const QString project = WriteProject("run.wpp");
    Open(project);
    ASSERT_TRUE(gui.boxes.empty()) << gui.Titles().join(",").toStdString();
    ASSERT_EQ(commands.ProjectFileName, project);
    const QString chain = ChainNames();
    Projectile->Set(16, 26, 16);
    WriteText(Path("version.wpp"), "Version 14.21.03\n");
    shell.openAnswers = QStringList{Path("version.wpp")};
    commands.OpenFromDialog();
    WriteText(Path("version.wcn"), "Version 14.21.03\n");
    shell.openAnswers = QStringList{Path("version.wcn")};
    commands.OpenConfigurationCommand();
    ASSERT_EQ(gui.boxes.size(), 2u) << gui.Titles().join(",").toStdString();
    EXPECT_EQ(gui.boxes[0].text,
              Path("version.wpp") +
                  " was not opened: it lacks the sections [general], [settings], [target], which "
                  "every saved project holds; the file is damaged or cut short. The set-up stays "
                  "as it was.");
    EXPECT_TRUE(
        gui.boxes[1].text.contains("it lacks the section [general], which every saved configuration holds"))
        << gui.boxes[1].text.toStdString();
    EXPECT_EQ(commands.ProjectFileName, project);
    EXPECT_EQ(ChainNames(), chain);
    EXPECT_EQ(Projectile->Z, 16);
    EXPECT_EQ(Projectile->N, 26);

    // Nor through the command line or the recent list, and the files' folder
    // stays (the dialog's open set it to the refused file's).
    const QString folder = FilesFolder;
    ASSERT_TRUE(QDir().mkpath(Path("elsewhere")));
    const QString refused = Path("elsewhere/version.wpp");
    WriteText(refused, "Version 14.21.03\n");
    gui.boxes.clear();
    shell.openAnswers = QStringList{refused};
    commands.OpenFromDialog();
    commands.OpenProjectFromCommandLine(refused);
    commands.OpenFromRecent(refused);
    EXPECT_EQ(gui.boxes.size(), 3u) << gui.Titles().join(",").toStdString();
    EXPECT_EQ(commands.ProjectFileName, project);
    EXPECT_EQ(FilesFolder, folder);
    EXPECT_EQ(ChainNames(), chain);
}

// File->Open with unsaved changes asks first; Cancel leaves everything as it
// was, No goes on to the dialog and the open, which clears the flag.
TEST_F(FileCommandsTest, OpenAsksToSaveChangesFirst)
{
    const QString project = WriteProject("run.wpp");
    AddRow(50, 82, 0);
    ProjectModified = true;
    gui.answers = {QuestionAnswer::Cancel};
    shell.openAnswers = QStringList{project};
    commands.OpenFromDialog();
    EXPECT_EQ(gui.questions, QStringList{"WAVO++|Save changes in file?"});
    EXPECT_TRUE(shell.dialogs.isEmpty());
    EXPECT_TRUE(ProjectModified);
    EXPECT_EQ(ResultTableLast, 0);
    EXPECT_TRUE(commands.ProjectFileName.isEmpty());

    gui.answers = {QuestionAnswer::No};
    commands.OpenFromDialog();
    EXPECT_EQ(commands.ProjectFileName, project);
    EXPECT_FALSE(ProjectModified);
    EXPECT_FALSE(commands.NoName);
    EXPECT_EQ(ResultTableLast, -1);                            // the project holds no results
    EXPECT_EQ(FilesFolder, Path("files").section('/', 0, -2) + '/'); // the folder of the chosen file
    EXPECT_EQ(shell.recent, QStringList{QDir::toNativeSeparators(project)});
    EXPECT_EQ(shell.status, (QStringList{"File loading...", "File loaded"}));

    // The recent-files entry asks the same way.
    ProjectModified = true;
    gui.answers = {QuestionAnswer::Cancel};
    commands.ProjectFileName = "kept";
    commands.OpenFromRecent(project);
    EXPECT_EQ(commands.ProjectFileName, "kept");
    EXPECT_TRUE(gui.boxes.empty());
}

// Stored results: a file older than 9.4.0 asks whether to repeat them, and
// Yes clears them and keeps their area; rows made in materials ask once.
TEST_F(FileCommandsTest, QuestionsAboutStoredResults)
{
    AddRow(50, 82, 0);
    AddRow(48, 80, 0);
    const QString old = WriteProject("old.wpp", "Version 9.3.999");
    const QString current = WriteProject("current.wpp", "Version 9.4.0");
    ClearResultTable();
    AddRow(50, 82, 9);
    AddRow(49, 82, 9);
    AddRow(51, 82, 3);
    const QString materials = WriteProject("materials.wpp");
    ClearResultTable();
    AddRow(50, 82, 8);
    const QString upTo8 = WriteProject("upto8.wpp");

    Open(current);
    EXPECT_TRUE(gui.questions.isEmpty());
    EXPECT_EQ(ResultTableLast, 1);
    Open(upTo8);
    EXPECT_TRUE(gui.questions.isEmpty());

    gui.answers = {QuestionAnswer::Yes};
    Open(old);
    ASSERT_EQ(gui.questions.size(), 1);
    EXPECT_TRUE(gui.questions[0].startsWith("Old version|"));
    EXPECT_TRUE(gui.questions[0].endsWith("Repeat calculations?"));
    EXPECT_EQ(shell.cleared, 1);
    EXPECT_EQ(ResultTableLast, -1);
    EXPECT_EQ(PreviousAreaLowest->Z, 48);
    EXPECT_EQ(PreviousAreaLowest->N, 80);
    EXPECT_EQ(PreviousAreaHighest->Z, 50);
    EXPECT_EQ(PreviousAreaHighest->N, 82);

    gui.questions.clear();
    gui.answers = {QuestionAnswer::No};
    Open(materials);
    ASSERT_EQ(gui.questions.size(), 1);
    EXPECT_TRUE(gui.questions[0].startsWith("Reaction in materials|"));
    EXPECT_EQ(ResultTableLast, 2); // No keeps them
    EXPECT_EQ(shell.cleared, 1);
}

// After an open: a title shorter than two characters becomes "***"; the
// configuration and option files the commands left are checked when the
// options ask for it, not the names inside the project.
TEST_F(FileCommandsTest, TitleAndReferencedFilesAfterAnOpen)
{
    const struct
    {
        const char *title;
        const char *expected;
    } titles[] = {{"", "***"}, {"x", "***"}, {"ab", "ab"}};
    for (const auto &c : titles) {
        // (The reader keeps the current title for an empty key.)
        ProjectTitle = c.title;
        const QString path = WriteProject("t.wpp");
        Open(path);
        EXPECT_EQ(ProjectTitle, c.expected) << c.title;
    }
    EXPECT_TRUE(gui.boxes.empty());

    WriteText(Path("config/here.wcn"), "Version 14.21.03\n");
    CurrentConfigurationName = "here.wcn"; // the name the project holds
    CurrentOptionsFileName = "here.wopt";
    const QString path = WriteProject("refs.wpp");
    OptionsRecord->CheckCfgFiles = 1;
    OptionsRecord->CheckOptFiles = 1;
    commands.ConfigFileName = "missing.wcn";
    commands.OptionFileName = Path("options/gone.wopt");
    Open(path);
    ASSERT_EQ(gui.boxes.size(), 2u);
    EXPECT_EQ(gui.boxes[0].title, "tr(Configuration file name)");
    EXPECT_EQ(gui.boxes[0].text, "tr(Configuration file name is absent in the WAVO-file!nLoad an option file now "
                                 "and then save the WAVO-file:\n " +
                                     Path("config/missing.wcn") + ")");
    EXPECT_EQ(gui.boxes[1].title, "tr(Option file name)");
    EXPECT_TRUE(gui.boxes[1].text.endsWith(":\n " + Path("options/gone.wopt") + ")"));

    gui.boxes.clear();
    commands.ConfigFileName = "here.wcn";
    OptionsRecord->CheckOptFiles = 0;
    Open(path);
    EXPECT_TRUE(gui.boxes.empty());
}

// ---------------------------------------------------------------------------
// Save
// ---------------------------------------------------------------------------

TEST_F(FileCommandsTest, SavingAnUnnamedProjectAsksForANameFirst)
{
    ProjectModified = true;
    commands.SaveProjectFile(); // the name dialog is cancelled
    EXPECT_EQ(shell.dialogs, QStringList{"Save As|" + Path("files") + "/"});
    EXPECT_TRUE(QDir(Path("files")).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(ProjectModified);
    EXPECT_TRUE(commands.NoName);

    shell.saveAnswers = QStringList{Path("files/new.wpp")};
    commands.SaveProjectFile();
    EXPECT_TRUE(ReadAll(Path("files/new.wpp")).startsWith("Version "));
    EXPECT_FALSE(ProjectModified);
    EXPECT_FALSE(commands.NoName);
    EXPECT_EQ(FilesFolder, Path("files") + "/"); // the chosen name's folder, up to its last '/'
    EXPECT_EQ(shell.status.last(), "File saved");
    EXPECT_TRUE(gui.boxes.empty());

    // Named now: a save writes without asking.
    ProjectModified = true;
    commands.SaveProjectFile();
    EXPECT_EQ(shell.dialogs.size(), 2);
    EXPECT_FALSE(ProjectModified);
}

TEST_F(FileCommandsTest, AskSaveChanges)
{
    EXPECT_EQ(commands.AskSaveChanges(), QuestionAnswer::No);
    EXPECT_TRUE(gui.questions.isEmpty());

    // Yes always asks for a name, also for a named project, and asks again
    // while the project is still modified.
    commands.ProjectFileName = Path("files/named.wpp");
    commands.NoName = false;
    ProjectModified = true;
    gui.answers = {QuestionAnswer::Yes, QuestionAnswer::Yes};
    shell.saveAnswers = QStringList{QString(), Path("files/other.wpp")};
    EXPECT_EQ(commands.AskSaveChanges(), QuestionAnswer::No);
    EXPECT_EQ(gui.questions.size(), 2);
    EXPECT_EQ(shell.dialogs,
              QStringList({"Save As|" + Path("files/named.wpp"), "Save As|" + Path("files/named.wpp")}));
    EXPECT_FALSE(QFile::exists(Path("files/named.wpp")));
    EXPECT_TRUE(QFile::exists(Path("files/other.wpp")));
    EXPECT_FALSE(ProjectModified);

    ProjectModified = true;
    gui.answers = {QuestionAnswer::No};
    EXPECT_EQ(commands.AskSaveChanges(), QuestionAnswer::No);
    gui.answers = {QuestionAnswer::Cancel};
    EXPECT_EQ(commands.AskSaveChanges(), QuestionAnswer::Cancel);
    EXPECT_TRUE(ProjectModified);
}

// A save that cannot write the file leaves the old one byte for byte and the
// project modified, and says so: a folder path under a plain file, and a
// write that fails early or only at the end (a full disk; root too).
TEST_F(FileCommandsTest, AFailedSaveKeepsTheOldFile)
{
    WriteText(Path("plain"), "not a folder");
    commands.NoName = false;
    commands.ProjectFileName = Path("plain/run.wpp");
    ProjectModified = true;
    commands.SaveProjectFile();
    ASSERT_EQ(gui.boxes.size(), 1u);
    EXPECT_EQ(gui.boxes[0].kind, MessageKind::Warning);
    EXPECT_EQ(gui.boxes[0].title, "Save file");
    EXPECT_EQ(gui.boxes[0].text, "Can't open WAVO file!\n" + Path("plain/run.wpp"));
    EXPECT_TRUE(ProjectModified);
    EXPECT_FALSE(shell.status.contains("File saved"));

    const QString path = Path("files/run.wpp");
    const long long size = ReadAll(WriteProject("files/run.wpp")).size();
    ASSERT_GT(size, 1000);
    const QByteArray old = "Version 14.21.03\nold project\n";
    commands.ProjectFileName = path;
    for (const long long limit : EarlyAndLateFailures(size)) {
        SCOPED_TRACE(limit);
        WriteText(path, old);
        gui.boxes.clear();
        shell.status.clear();
        {
            const FileSizeLimit full(limit);
            commands.SaveProjectFile();
        }
        ASSERT_EQ(gui.boxes.size(), 1u);
        EXPECT_EQ(gui.boxes[0].kind, MessageKind::Warning);
        EXPECT_EQ(gui.boxes[0].title, "Save file");
        EXPECT_EQ(gui.boxes[0].text, "Writing Error!\n" + path);
        EXPECT_EQ(ReadAll(path), old);
        EXPECT_TRUE(ProjectModified);
        EXPECT_FALSE(shell.status.contains("File saved"));
        EXPECT_EQ(QDir(Path("files")).entryList(QDir::Files | QDir::Hidden), QStringList{"run.wpp"});
    }
    commands.SaveProjectFile();
    EXPECT_EQ(ReadAll(path).size(), size);
    EXPECT_FALSE(ProjectModified);
}

// A save through a symbolic link replaces the file the link names: a link to
// a pipe or a folder (a device alike) is refused with a message naming the
// file and why, before anything is written: the pipe stays a pipe, no scratch
// file is left, the project stays modified and does not join the recent files.
// Root too (a pipe in the scratch folder stands for a device such as /dev/null,
// which root could otherwise replace).
TEST_F(FileCommandsTest, ASaveThroughALinkToAPipeOrFolderWritesNothing)
{
    ASSERT_TRUE(QDir().mkpath(Path("odd/folder")));
    const QByteArray pipe = QFile::encodeName(Path("odd/pipe"));
    ASSERT_EQ(mkfifo(pipe.constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(Path("odd/pipe"), Path("odd/to_pipe.wpp")));
    ASSERT_TRUE(QFile::link(Path("odd/folder"), Path("odd/to_folder.wpp")));
    commands.NoName = false;
    struct Case
    {
        const char *name;
        const char *why;
    };
    for (const Case &c : {Case{"odd/to_pipe.wpp", "it is not a regular file (a device, a pipe or a socket)"},
                          Case{"odd/pipe", "it is not a regular file (a device, a pipe or a socket)"},
                          Case{"odd/to_folder.wpp", "it is a folder, not a regular file"}}) {
        SCOPED_TRACE(c.name);
        gui.boxes.clear();
        shell.recent.clear();
        commands.ProjectFileName = Path(c.name);
        ProjectModified = true;
        commands.SaveProjectFile();
        ASSERT_EQ(gui.boxes.size(), 1u);
        EXPECT_EQ(gui.boxes[0].title, "Save file");
        EXPECT_EQ(gui.boxes[0].text, "Not saved:\n" + Path(c.name) + "\n" + c.why + ".");
        EXPECT_TRUE(ProjectModified);
        EXPECT_TRUE(shell.recent.isEmpty());
        EXPECT_FALSE(shell.status.contains("File saved"));
    }
    EXPECT_FALSE(QFileInfo(Path("odd/pipe")).isFile());
    EXPECT_TRUE(QFileInfo(Path("odd/pipe")).exists());
    EXPECT_TRUE(QFileInfo(Path("odd/to_pipe.wpp")).isSymLink());
    EXPECT_EQ(QDir(Path("odd")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              (QStringList{"folder", "pipe", "to_folder.wpp", "to_pipe.wpp"}));
    EXPECT_TRUE(QDir(Path("odd/folder")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));

    // The configuration save alike, and the lower savers that every other file
    // goes through (the preferences' settings writer would wait on the pipe).
    gui.boxes.clear();
    shell.saveAnswers = QStringList{Path("odd/to_pipe.wpp")};
    commands.SaveConfiguration();
    ASSERT_EQ(gui.boxes.size(), 1u);
    EXPECT_EQ(gui.boxes[0].title, "Not saved");
    EXPECT_FALSE(SaveChecked(Path("odd/to_pipe.wpp"), "text"));
    EXPECT_FALSE(WriteSettingsFile(Path("odd/to_pipe.wpp"), [](QSettings &ini) { ini.setValue("a/b", 1); }));
    QSaveFile late(Path("odd/to_pipe.wpp"));
    if (late.open(QIODevice::WriteOnly)) {
        late.write("text");
        EXPECT_FALSE(CommitChecked(late));
    }
    EXPECT_EQ(QDir(Path("odd")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              (QStringList{"folder", "pipe", "to_folder.wpp", "to_pipe.wpp"}));
    EXPECT_FALSE(QFileInfo(Path("odd/pipe")).isFile());
}

TEST_F(FileCommandsTest, CommentsAndViewers)
{
    shell.newComment = QString(150, QChar(0x00e9)); // 300 bytes of UTF-8
    commands.EditComments();
    EXPECT_EQ(ProjectTitle.toUtf8().size(), 198); // whole characters up to 199 bytes
    EXPECT_FALSE(ProjectModified);
    shell.acceptComments = false;
    ProjectTitle = "kept";
    commands.EditComments();
    EXPECT_EQ(ProjectTitle, "kept");

    commands.CmFileView(commands.ProjectFileName, true);
    commands.CmFileView(commands.ConfigFileName, false);
    ASSERT_EQ(gui.boxes.size(), 2u);
    EXPECT_EQ(gui.boxes[1].title, "No File name!");
    EXPECT_EQ(gui.boxes[1].text, "It's necessary preliminary\nto Save a file before!");
    commands.CmFileView("a.wcn", false);
    EXPECT_EQ(shell.viewed, QStringList{"editable a.wcn"});
    EXPECT_EQ(commands.ProjectNameOrNoname(), "noname");
}

// ---------------------------------------------------------------------------
// Results report file and debug table
// ---------------------------------------------------------------------------

// The report lies beside the project; only the file name's own '.' starts
// an extension (a project "run" in "my.dir" keeps its folder).
TEST(ResultsFileName, NamedAfterTheProjectBesideItAlsoInAFolderWithADot)
{
    const struct
    {
        const char *project, *report;
    } cases[] = {{"/w/run.wpp", "/w/run.res"},
                 {"/w/run", "/w/run.res"},
                 {"/w/my.dir/run", "/w/my.dir/run.res"},
                 {"/w/my.dir/run.v2.wpp", "/w/my.dir/run.v2.res"},
                 {"run", "run.res"},
                 {"/w/.run", "/w/.run.res"}};
    for (const auto &c : cases) EXPECT_EQ(ResultsFileNameFor(c.project), c.report) << c.project;
}

TEST_F(FileCommandsTest, ResultsFileOfANamedProjectIsWrittenAndViewed)
{
    commands.ProjectFileName = Path("files/run.wpp");
    commands.NoName = false;
    commands.ViewResultsFile(3);
    EXPECT_EQ(commands.ResultsFileName, Path("files/run.res"));
    EXPECT_EQ(shell.viewed, QStringList{Path("files/run.res")});
    EXPECT_EQ(ReadAll(Path("files/run.res")), QByteArray("\n                    ALMOST : 0       pps\n"));
    EXPECT_TRUE(gui.boxes.empty());
}

// Without a name the user is asked to save first; cancelling the save-as
// dialog writes no report and opens no viewer, also not the report an
// earlier project left (made before File > New).
TEST_F(FileCommandsTest, AnUnnamedProjectMustBeSavedFirstAndNeverShowsAnEarlierReport)
{
    commands.ResultsFileName = Path("earlier.res");
    WriteText(Path("earlier.res"), "the report of another project\n");
    commands.NoName = true;
    commands.ViewResultsFile(0);
    ASSERT_EQ(gui.boxes.size(), 1u);
    EXPECT_EQ(gui.boxes[0].title, "It's necessary to Save the File before!");
    EXPECT_EQ(gui.boxes[0].text, "Can't open transmission result file!");
    EXPECT_TRUE(shell.viewed.isEmpty());
    EXPECT_TRUE(commands.ResultsFileName.isEmpty());
    EXPECT_TRUE(QDir(Path("files")).entryList(QDir::Files).isEmpty());
}

// A report that cannot be written leaves "ERROR", opens no viewer and keeps
// an old report as it was: a missing folder, and a write that fails early or
// only at the end.
TEST_F(FileCommandsTest, AReportThatCannotBeWrittenLeavesError)
{
    commands.NoName = false;
    commands.ProjectFileName = Path("absent/run.wpp");
    commands.ViewResultsFile(1);
    ASSERT_EQ(gui.boxes.size(), 1u);
    EXPECT_EQ(gui.boxes[0].title, "Can't open transmission result file!");
    EXPECT_EQ(gui.boxes[0].text, Path("absent/run.res"));
    EXPECT_EQ(commands.ResultsFileName, "ERROR");
    EXPECT_TRUE(shell.viewed.isEmpty());

    for (int Z = 10; Z < 40; ++Z) AddRow(Z, Z + 2, 0);
    QBuffer report;
    report.open(QIODevice::WriteOnly);
    WriteResultsReport(report, Path("files/run.wpp"), 1);
    ASSERT_GT(report.size(), 1000);
    commands.ProjectFileName = Path("files/run.wpp");
    for (const long long limit : EarlyAndLateFailures(report.size())) {
        SCOPED_TRACE(limit);
        WriteText(Path("files/run.res"), "old report");
        gui.boxes.clear();
        bool made = true;
        {
            const FileSizeLimit full(limit);
            made = commands.MakeResultsFile(1);
        }
        EXPECT_FALSE(made);
        ASSERT_EQ(gui.boxes.size(), 1u);
        EXPECT_EQ(gui.boxes[0].title, "Can't open transmission result file!");
        EXPECT_EQ(commands.ResultsFileName, "ERROR");
        EXPECT_EQ(ReadAll(Path("files/run.res")), QByteArray("old report"));
    }
    EXPECT_TRUE(commands.MakeResultsFile(1));
    const QByteArray written = ReadAll(Path("files/run.res"));
    EXPECT_NE(WithoutClock(written), written); // the clock's line is there
    EXPECT_EQ(WithoutClock(written), WithoutClock(report.data()));
}

// The stripper's row first, names cut to 13 characters, every row as wide
// as the blank row with its bars in the same places.
TEST_F(FileCommandsTest, DebugTable)
{
    BLOCK *second = StripperBlock->next;
    second->SetName("ABCDEFGHIJKLMNOPQRST", true);
    second->Correlations[4] = 1234.4;
    second->Correlations[6] = -777;
    commands.ShowDebugInformation();
    ASSERT_EQ(shell.textTitles, QStringList{"Debug Information (for last calculation)"});
    const QStringList lines = shell.texts[0].split('\n');
    ASSERT_GT(lines.size(), 9);
    EXPECT_EQ(lines[0], " Debug distribution characteristics");
    EXPECT_EQ(lines[3], QString(166, '-'));
    const QString blank = lines[4];
    EXPECT_TRUE(lines[5].startsWith("|  Block name  |sPd(MeVc)|"));
    EXPECT_EQ(lines[7], QString(166, '-'));
    EXPECT_TRUE(lines[8].startsWith(QString("| ") + StripperBlock->name));
    EXPECT_TRUE(lines[9].startsWith("| ABCDEFGHIJKLM|"));
    EXPECT_TRUE(lines[9].contains("|  1234 |"));
    EXPECT_TRUE(lines[9].contains("| -7.8e+02 |"));
    auto bars = [](const QString &line) {
        QList<int> at;
        for (int i = 0; i < line.size(); ++i)
            if (line[i] == '|') at << i;
        return at;
    };
    int rows = 0;
    for (int i = 8; i < lines.size() && lines[i].startsWith('|'); ++i, ++rows) {
        EXPECT_EQ(lines[i].size(), blank.size()) << lines[i].toStdString();
        EXPECT_EQ(bars(lines[i]), bars(blank)) << lines[i].toStdString();
    }
    int enabled = 0;
    for (BLOCK *b = StripperBlock; b; b = BLOCK::NextEnabled(b)) ++enabled;
    EXPECT_EQ(rows, enabled);
}

// ---------------------------------------------------------------------------
// Option files and configurations
// ---------------------------------------------------------------------------

TEST_F(FileCommandsTest, OneShotFlagsLoadTheDefaultFilesWithoutADialog)
{
    QDir(Path("config")).mkpath("BRAL");
    ASSERT_TRUE(QFile::copy(QString(WAVO_SOURCE_DIR) + "/data/options/DOKA_2021.wopt", Path("options/DOKA_2021.wopt")));
    ASSERT_TRUE(
        QFile::copy(QString(WAVO_SOURCE_DIR) + "/data/config/BRAL/Q5800_2019.wcn", Path("config/BRAL/Q5800_2019.wcn")));
    while (StripperBlock->next) delete StripperBlock->next;
    AddRow(50, 82, 0);

    commands.FirstOptionLoad = true;
    commands.LoadOptionsFile();
    EXPECT_FALSE(commands.FirstOptionLoad);
    EXPECT_EQ(commands.OptionFileName, Path("options/DOKA_2021.wopt"));
    EXPECT_EQ(shell.cleared, 1);

    commands.LoadDefaultConfiguration = true;
    commands.OpenConfigurationCommand();
    EXPECT_FALSE(commands.LoadDefaultConfiguration);
    EXPECT_EQ(commands.ConfigFileName, Path("config/BRAL/Q5800_2019.wcn"));
    EXPECT_TRUE(shell.dialogs.isEmpty());
    EXPECT_TRUE(gui.boxes.empty());
    EXPECT_NE(StripperBlock->next, nullptr); // the configuration's chain
    EXPECT_EQ(shell.status, QStringList{"Configuration loading..."});
}

TEST_F(FileCommandsTest, OptionLoadFailuresAndCancelledDialogs)
{
    // A missing option file: silent on a first run, reported otherwise.
    FirstRun = true;
    commands.FirstOptionLoad = true;
    DefaultOptionFile = "none.wopt";
    commands.LoadOptionsFile();
    EXPECT_TRUE(gui.boxes.empty());
    FirstRun = false;
    commands.FirstOptionLoad = true;
    commands.LoadOptionsFile();
    ASSERT_EQ(gui.boxes.size(), 1u);
    EXPECT_EQ(gui.boxes[0].title, "Can't open option file!");
    EXPECT_EQ(gui.boxes[0].text, Path("options/none.wopt"));
    DefaultOptionFile = "DOKA_2021.wopt";
    EXPECT_EQ(shell.cleared, 0);

    // Every cancelled dialog changes nothing.
    commands.OptionFileName = "mine.wopt";
    commands.ConfigFileName = "mine.wcn";
    const QString chain = ChainNames();
    commands.LoadOptionsFile();
    commands.SaveOptionsFile();
    EXPECT_EQ(commands.OpenConfigurationCommand(), QuestionAnswer::No);
    commands.SaveConfiguration();
    EXPECT_EQ(shell.dialogs,
              QStringList({"Open|" + Path("options/mine.wopt"), "Save|" + Path("options/mine.wopt"),
                           "Open|" + Path("config/mine.wcn"), "Save|" + Path("config/mine.wcn")}));
    EXPECT_EQ(commands.OptionFileName, "mine.wopt");
    EXPECT_EQ(commands.ConfigFileName, "mine.wcn");
    EXPECT_EQ(ChainNames(), chain);
    EXPECT_EQ(gui.boxes.size(), 1u);
    EXPECT_TRUE(QDir(Path("options")).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(Path("config")).entryList(QDir::Files).isEmpty());
    // Saving a configuration shows the comments editor first, also when the
    // save dialog is then cancelled.
    EXPECT_EQ(shell.commentsShown, 1);

    // The save-changes question cancelled: no dialog at all.
    ProjectModified = true;
    gui.answers = {QuestionAnswer::Cancel};
    EXPECT_EQ(commands.OpenConfigurationCommand(), QuestionAnswer::Cancel);
    EXPECT_EQ(shell.dialogs.size(), 4);
}

TEST_F(FileCommandsTest, ConfigurationsThatAreRefused)
{
    AddRow(50, 82, 0);
    const QString old = WriteProject("old.wcf", "Version 5.0.0", 1);
    WriteText(Path("plain.wcn"), "[general]\n");
    const QString chain = ChainNames();
    shell.openAnswers = QStringList{old, Path("plain.wcn")};
    commands.OpenConfigurationCommand();
    commands.OpenConfigurationCommand();
    ASSERT_EQ(gui.boxes.size(), 2u);
    EXPECT_EQ(gui.boxes[0].title, "Old format");
    EXPECT_TRUE(gui.boxes[0].text.startsWith("WAVO++ doesn't support old WAVO version files!"));
    EXPECT_TRUE(gui.boxes[0].text.endsWith("\n" + old));
    EXPECT_EQ(gui.boxes[1].title, "This is not WAVO's file!");
    EXPECT_EQ(gui.boxes[1].text, Path("plain.wcn"));
    EXPECT_EQ(ChainNames(), chain);
    EXPECT_EQ(ResultTableLast, 0); // refused before the results are cleared
}

// Saves of option files and configurations: written whole, read back, and a
// save that fails is reported and leaves the old file.
TEST_F(FileCommandsTest, OptionAndConfigurationSaves)
{
    shell.saveAnswers = QStringList{Path("options/a.wopt"), Path("config/a.wcn")};
    commands.SaveOptionsFile();
    commands.SaveConfiguration();
    EXPECT_TRUE(gui.boxes.empty());
    EXPECT_TRUE(ReadAll(Path("options/a.wopt")).contains("[Distribution]"));
    EXPECT_TRUE(ReadAll(Path("config/a.wcn")).startsWith("Version "));
    EXPECT_EQ(commands.ConfigFileName, Path("config/a.wcn"));
    EXPECT_FALSE(ProjectModified);

    WriteText(Path("plain"), "not a folder");
    shell.saveAnswers = QStringList{Path("plain/b.wopt"), Path("plain/b.wcn")};
    commands.SaveOptionsFile();
    commands.SaveConfiguration();
    ASSERT_EQ(gui.boxes.size(), 2u);
    EXPECT_EQ(gui.boxes[0].title, "Writing Error!");
    EXPECT_EQ(gui.boxes[0].text, Path("plain/b.wopt"));
    EXPECT_EQ(gui.boxes[1].title, "Can't open configuration file!");
    EXPECT_EQ(gui.boxes[1].text, Path("plain/b.wcn"));

    // Writes that fail early or only at the end: both reported, both old
    // files kept byte for byte.
    WriteText(Path("options/o.wopt"), "[Old]\nkey=1\n");
    WriteText(Path("config/c.wcn"), "Version 14.21.03\nold\n");
    const long long sizes[2] = {ReadAll(Path("options/a.wopt")).size() + 14,
                                ReadAll(WriteProject("config/full.wcn", {}, 1)).size()};
    for (int file = 0; file < 2; ++file)
        for (const long long limit : EarlyAndLateFailures(sizes[file])) {
            SCOPED_TRACE(limit);
            gui.boxes.clear();
            shell.saveAnswers = QStringList{file == 0 ? Path("options/o.wopt") : Path("config/c.wcn")};
            {
                const FileSizeLimit full(limit);
                if (file == 0)
                    commands.SaveOptionsFile();
                else
                    commands.SaveConfiguration();
            }
            ASSERT_EQ(gui.boxes.size(), 1u);
            EXPECT_EQ(gui.boxes[0].title, "Writing Error!");
            EXPECT_EQ(gui.boxes[0].text, file == 0 ? Path("options/o.wopt") : Path("config/c.wcn"));
            EXPECT_EQ(ReadAll(Path("options/o.wopt")), "[Old]\nkey=1\n");
            EXPECT_EQ(ReadAll(Path("config/c.wcn")), "Version 14.21.03\nold\n");
        }
    EXPECT_EQ(QDir(Path("options")).entryList(QDir::Files | QDir::Hidden), (QStringList{"a.wopt", "o.wopt"}));
}

// ---------------------------------------------------------------------------
// Append
// ---------------------------------------------------------------------------

TEST_F(FileCommandsTest, AppendBlocks)
{
    while (StripperBlock->next) delete StripperBlock->next;
    BLOCK *a = MakeBlock(BLOCK::Drift, "A", nullptr);
    MakeBlock(BLOCK::Drift, "B", nullptr);
    const QByteArray two = "Version 14.21.03\n[general]\nBlockStructure = DS\n[D1_General]\n"
                           "[D1_DipoleSettings]\nRadius = 7.5\n[S1_General]\n";
    WriteText(Path("files/two.wcn"), two);
    WriteText(Path("files/old.wcn"), "Version 5.9.0\n[general]\nBlockStructure = DS\n");
    WriteText(Path("files/none.wcn"), "Version 14.21.03\n[general]\nBlockStructure = \n");
    WriteText(Path("files/plain.wcn"), "[general]\nBlockStructure = DS\n");

    // Refused before the dialog: an old version and a file without "Version ".
    shell.openAnswers = QStringList{Path("files/old.wcn"), Path("files/plain.wcn")};
    commands.AppendBlocks();
    commands.AppendBlocks();
    EXPECT_EQ(shell.appendAsked, 0);
    ASSERT_EQ(gui.boxes.size(), 2u);
    EXPECT_EQ(gui.boxes[0].title, "Append blocks");
    EXPECT_EQ(gui.boxes[0].text,
              "WAVO++ cannot append blocks\nfrom old versions of the code!\n" + Path("files/old.wcn"));
    EXPECT_EQ(gui.boxes[1].text, "This is not Wavo's file!\n" + Path("files/plain.wcn"));

    // Refused as File > Open refuses them, before the place is asked for
    // and with the chain as it was: a file without a section every saved
    // file holds (before, a file cut before its second block appended it
    // with its defaults, or a project without its target appended its
    // blocks), or with a NUL byte.
    QByteArray nul = two;
    nul.insert(nul.indexOf("Radius") + 3, '\0');
    struct Refused
    {
        const char *file;
        QByteArray text;
        const char *named;
    } refused[] = {
        {"cut.wcn", two.left(two.indexOf("[S1_General]")),
         "it lacks the section [S1_General], which every saved configuration holds"},
        {"nogeneral.wcn", "Version 14.21.03\n[D1_General]\n", "it lacks the section [general]"},
        {"notarget.wpp", "Version 14.21.03\n[general]\nBlockStructure = DS\n[settings]\n[D1_General]\n[S1_General]\n",
         "it lacks the section [target], which every saved project holds"},
        {"nul.wcn", nul, "a NUL byte in line 6 (section [D1_DipoleSettings])"},
        // A block's banner and sections given twice gave the new dipole the
        // second copy's 1.0 T m and a default radius.
        {"banner.wcn",
         QByteArray(two).replace("[D1_General]", "{=== BLOCK D1 - Dipole 1 ===}\n[D1_General]")
             .replace("[S1_General]", "{=== BLOCK D1 - Dipole 1 ===}\n[D1_DipoleSettings]\nBrho = 1.0\n[S1_General]"),
         "it gives the block banner \"{=== BLOCK D1 - Dipole 1 ===}\" twice (lines 4 and 8)"},
        {"twice.wcn", QByteArray(two).replace("[S1_General]", "[D1_DipoleSettings]\nBrho = 1.0\n[S1_General]"),
         "it gives the section [D1_DipoleSettings] twice (lines 5 and 7)"},
        {"key.wcn", QByteArray(two).replace("Radius = 7.5\n", "Radius = 7.5\nRadius = 1 ; m\n"),
         "it gives the key \"Radius\" of section [D1_DipoleSettings] twice: \"7.5\" (line 6) and \"1\" (line 7)"},
    };
    const std::vector<Box> kept = gui.boxes;
    for (const Refused &r : refused) {
        SCOPED_TRACE(r.file);
        gui.boxes.clear();
        WriteText(Path(QString("files/") + r.file), r.text);
        shell.openAnswers = QStringList{Path(QString("files/") + r.file)};
        commands.AppendBlocks();
        EXPECT_EQ(shell.appendAsked, 0);
        ASSERT_EQ(gui.boxes.size(), 1u);
        EXPECT_EQ(gui.boxes[0].title, "Append blocks");
        EXPECT_TRUE(gui.boxes[0].text.startsWith(Path(QString("files/") + r.file) + " was not appended: "))
            << gui.boxes[0].text.toStdString();
        EXPECT_TRUE(gui.boxes[0].text.contains(r.named)) << gui.boxes[0].text.toStdString();
        EXPECT_TRUE(gui.boxes[0].text.endsWith("The set-up stays as it was.")) << gui.boxes[0].text.toStdString();
        EXPECT_EQ(ChainNames(), "A,B");
        EXPECT_FALSE(ProjectModified);
    }
    gui.boxes = kept;

    // Cancel leaves the chain, the flag and the status bar.
    shell.openAnswers = QStringList{Path("files/two.wcn")};
    commands.AppendBlocks();
    EXPECT_EQ(shell.appendAsked, 1);
    EXPECT_EQ(ChainNames(), "A,B");
    EXPECT_FALSE(ProjectModified);
    EXPECT_TRUE(shell.status.isEmpty());

    // A file without blocks.
    shell.appendChoice = a;
    shell.openAnswers = QStringList{Path("files/none.wcn")};
    commands.AppendBlocks();
    ASSERT_EQ(gui.boxes.size(), 3u);
    EXPECT_EQ(gui.boxes[2].text,
              "WAVO++ didn't append blocks\nbecause ... No blocks!\n" + Path("files/none.wcn"));
    EXPECT_EQ(ChainNames(), "A,B");
    EXPECT_FALSE(ProjectModified);

    // The stripper chosen: the new blocks come right after it.
    shell.appendChoice = StripperBlock;
    shell.openAnswers = QStringList{Path("files/two.wcn")};
    commands.AppendBlocks();
    ASSERT_NE(StripperBlock->next, nullptr);
    EXPECT_EQ(StripperBlock->next->kind, BLOCK::Dipole);
    EXPECT_DOUBLE_EQ(static_cast<BLOCK_D *>(StripperBlock->next)->Radius, 7.5);
    EXPECT_EQ(StripperBlock->next->next->kind, BLOCK::Drift);
    EXPECT_EQ(QString(StripperBlock->next->next->next->name), "A");
    EXPECT_TRUE(ProjectModified);
    EXPECT_EQ(shell.status, QStringList{"Blocks appended"});
    EXPECT_EQ(shell.calculatorClosed, 2);
    // The chosen file names nothing of the current set-up.
    EXPECT_TRUE(commands.ProjectFileName.isEmpty());
    EXPECT_TRUE(commands.ConfigFileName.isEmpty());
    EXPECT_EQ(FilesFolder, Path("files"));
}

// ---------------------------------------------------------------------------
// Import of a TRANSPORT deck
// ---------------------------------------------------------------------------

// The import runs with the AME2016 masses (the beam's energy from its momentum).
class TransportImportTest : public FileCommandsTest
{
protected:
    std::unique_ptr<MassTableSet> masses{NewAme2016MassTables()};
    MassTableSet *savedMasses = nullptr;
    void SetUp() override
    {
        FileCommandsTest::SetUp();
        savedMasses = MassTables;
        MassTables = masses.get();
    }
    void TearDown() override
    {
        MassTables = savedMasses;
        FileCommandsTest::TearDown();
    }
    void Import(const QByteArray &deck, const QString &projectName = {})
    {
        WriteText(Path("files/deck.dat"), deck);
        shell.openAnswers = QStringList{Path("files/deck.dat")};
        shell.saveAnswers = QStringList{projectName};
        commands.ImportTransportDeck();
    }
    template <class T = BLOCK> T *Block(const char *name)
    {
        for (BLOCK *b = StripperBlock->next; b; b = b->next)
            if (QByteArray(b->name) == name) return static_cast<T *>(b);
        ADD_FAILURE() << "no block " << name;
        return nullptr;
    }
};

// Proton of p = 1200 MeV/c: T = sqrt(p^2 + M^2) - M with M = 938.272 MeV
// gives 585.0 MeV; B rho = p / (299.792458 q) = 4.00277 T m. A bend of
// 10 kG (1 T) and 2 m then has the radius 4.00277 m and the angle
// 2 / 4.00277 rad = 28.628 degrees.
TEST_F(TransportImportTest, BeamAndBendAgainstHandCalculations)
{
    Import("Test beam line\n"
           "comment\n"
           " 0\n"
           "1.0 0.5 1.0 0.5 1.0 0.0 0.2 1.2 /BEAM/ ;\n"
           "3.0 1.5 /D0/ ; 4.0 2.0 10.0 0.0 /B1/ ;\n"
           "SENTINEL\n"
           "3.0 9.0 /LATE/ ;\n",
           Path("files/deck.wpp"));
    EXPECT_TRUE(gui.boxes.empty());
    EXPECT_EQ(Projectile->Z, 1);
    EXPECT_EQ(Projectile->A, 1);
    const BEAM &e = *BeamEmittance;
    EXPECT_DOUBLE_EQ(e[0], 5.0);
    EXPECT_DOUBLE_EQ(e[1], 1.0);
    EXPECT_DOUBLE_EQ(e[2], 5.0);
    EXPECT_DOUBLE_EQ(e[3], 1.0);
    EXPECT_DOUBLE_EQ(e[4], 0.0); // reset by the import, 0 not above 0
    EXPECT_DOUBLE_EQ(e[5], 0.2);
    EXPECT_NEAR(Projectile->energy * Projectile->IonMass(1), 585.0, 0.05);
    EXPECT_EQ(SettingFragment->Z, 1);
    EXPECT_EQ(OptionsRecord->Reaction, 0);
    EXPECT_EQ(OptionsRecord->ChargeStateMode, 0);
    EXPECT_DOUBLE_EQ(static_cast<BLOCK_Compound *>(TargetBlock)->Thickness(0), 0);

    EXPECT_EQ(ChainNames(), "tuning,D0,B1"); // nothing after the SENT line
    EXPECT_NEAR(Block<BLOCK_D>("tuning")->GetBrho(), 4.00277, 2e-4);
    EXPECT_DOUBLE_EQ(Block("D0")->length, 1.5);
    BLOCK_D *bend = Block<BLOCK_D>("B1");
    EXPECT_NEAR(bend->Radius, 4.00277, 2e-4);
    EXPECT_NEAR(bend->Angle, 28.628, 2e-3);
    EXPECT_EQ(bend->ConstructionMode, 1);
    EXPECT_EQ(bend->EntranceFringe, 0);

    EXPECT_EQ(ProjectTitle, "Test beam line");
    EXPECT_TRUE(ReadAll(Path("files/deck.wpp")).startsWith("Version "));
    EXPECT_EQ(shell.renewed, 1);
}

// A deck of more elements than the bound: the first ones are imported, the
// message states the bound, and the set-up is renewed once. The project the
// import writes opens again with all its blocks (its structure was cut at
// 1023 letters when read).
TEST_F(TransportImportTest, TheElementBoundIsStated)
{
    QByteArray deck = "Long line\n0\n1.0 0.5 1.0 0.5 1.0 0.0 0.2 1.2 /BEAM/ ;\n";
    for (int i = 0; i < TransportMaxElements + 9; ++i) deck += "3.0 0.25 ;\n";
    Import(deck, Path("files/long.wpp"));
    int blocks = 0;
    for (BLOCK *b = StripperBlock->next; b; b = b->next) ++blocks;
    // The BEAM entry is an element (and adds the "tuning" dipole).
    EXPECT_EQ(blocks, TransportMaxElements);
    EXPECT_EQ(shell.renewed, 1);
    ASSERT_EQ(gui.boxes.size(), 1u);
    EXPECT_TRUE(gui.boxes[0].text.contains(QString("the deck holds more than %1 elements: the first %1 are "
                                                   "imported, the rest left out.")
                                               .arg(TransportMaxElements)))
        << gui.boxes[0].text.toStdString();
    gui.boxes.clear();
    MakeBlock(BLOCK::Drift, "before", nullptr);
    Open(Path("files/long.wpp"));
    EXPECT_TRUE(gui.boxes.empty()) << (gui.boxes.empty() ? std::string() : gui.boxes[0].text.toStdString());
    int reopened = 0;
    for (BLOCK *b = StripperBlock->next; b; b = b->next) ++reopened;
    EXPECT_EQ(reopened, TransportMaxElements);
}

TEST_F(TransportImportTest, ElementsOfTheDeck)
{
    // Without a BEAM entry the magnets take the rigidity of the current beam
    // (48Ca20+ at 140 MeV/u).
    const double beamBrho =
        BrhoFromEnergy(Projectile->energy, Projectile->IonMass(Projectile->q), Projectile->q);
    Import("title\n0\n"
           "16. 5. 2.5 ; 16. 25. 9.9 ;\n"
           "2. 5.0 ; 4.0 1.0 -5.0 ; 2. 7.0 ;\n" // entrance face, bend, exit face
           "2. 3.0 ; 3.0 1.0 ; 4.0 1.0 5.0 ;\n" // an entry between: the face is lost
           "10. -1 2 0.0 0.01 /C1/ ; 10. 1 1 2.0 /C36/ ; 10.2 1 16 0.5 /C43/ ; -10. -1 2 /OFF/ ;\n"
           "5.0 0.5 3.0 2.5 /Q1/ ; 18.0 0.3 1.5 /S1/ ; 20. 90. /R1/ ;\n"
           "3.0 1.0 /ABCDEFGHIJKLMNOPQRSTUV/ ;\n"
           "SENTINEL\n");
    EXPECT_TRUE(gui.boxes.empty());
    BLOCK_D *first = static_cast<BLOCK_D *>(StripperBlock->next);
    ASSERT_EQ(first->kind, BLOCK::Dipole);
    EXPECT_NEAR(first->GetBrho(), beamBrho, 1e-9);
    EXPECT_NEAR(first->Radius, first->GetBrho() / 5.0 * 10, 1e-9);
    EXPECT_LT(first->Angle, 0);            // B < 0
    EXPECT_DOUBLE_EQ(first->HalfGap, 2.5); // special parameter 5
    EXPECT_EQ(first->EntranceFringe, 1);
    EXPECT_DOUBLE_EQ(first->EntranceAngle, 5.0);
    EXPECT_EQ(first->ExitFringe, 1);
    EXPECT_DOUBLE_EQ(first->ExitAngle, 7.0);
    BLOCK *second = first->next->next; // after the drift
    ASSERT_EQ(second->kind, BLOCK::Dipole);
    EXPECT_EQ(static_cast<BLOCK_D *>(second)->EntranceFringe, 0);
    EXPECT_DOUBLE_EQ(static_cast<BLOCK_D *>(second)->ExitAngle, 0.0);
    // Unnamed blocks by their element number: the 16, 16, 2, 4 entries are 3 to 6.
    EXPECT_STREQ(first->name, "_006");

    EXPECT_EQ(Block<BLOCK_Fit>("C1")->Constraint, 1);
    EXPECT_EQ(Block<BLOCK_Fit>("C1")->Active, 1);
    EXPECT_DOUBLE_EQ(Block<BLOCK_Fit>("C1")->Precision, 0.01);
    EXPECT_EQ(Block<BLOCK_Fit>("C36")->Constraint, 36);
    EXPECT_DOUBLE_EQ(Block<BLOCK_Fit>("C36")->Value, 2.0);
    BLOCK_Fit *c43 = Block<BLOCK_Fit>("C43");
    EXPECT_EQ(c43->Constraint, 43);
    EXPECT_EQ(c43->Operator, 2);
    EXPECT_EQ(c43->DecodeElement(1, 0), 0);
    EXPECT_EQ(c43->DecodeElement(2, 0), 0);
    EXPECT_EQ(c43->DecodeElement(3, 0), 5);
    EXPECT_EQ(Block<BLOCK_Fit>("OFF")->Active, 0);
    EXPECT_EQ(Block<BLOCK_Fit>("OFF")->Constraint, 1);

    BLOCK_Drift *q = Block<BLOCK_Drift>("Q1");
    EXPECT_EQ(q->Mode(), BLOCK_Drift::Multipole);
    EXPECT_DOUBLE_EQ(q->length, 0.5);
    EXPECT_DOUBLE_EQ(q->QuadField, 3.0);
    EXPECT_DOUBLE_EQ(q->QuadRadius, 2.5);
    EXPECT_EQ(q->ShowLength, 2);
    EXPECT_DOUBLE_EQ(Block<BLOCK_Drift>("S1")->SextField, 1.5);
    EXPECT_DOUBLE_EQ(Block<BLOCK_Rotate>("R1")->Angle, 90.0);
    EXPECT_NE(Block("ABCDEFGHIJKLMNOPQRS"), nullptr); // 22 characters keep 19
}

TEST_F(TransportImportTest, DecksThatAreRefused)
{
    const QString chain = ChainNames();
    Import("");
    Import("title\nno header end\n");
    shell.openAnswers = QStringList{Path("files/absent.dat")};
    commands.ImportTransportDeck();
    ASSERT_EQ(gui.boxes.size(), 3u);
    EXPECT_EQ(gui.boxes[0].title, "empty file");
    EXPECT_EQ(gui.boxes[1].title, "It's not Transport file!");
    EXPECT_EQ(gui.boxes[1].text, Path("files/deck.dat"));
    EXPECT_EQ(gui.boxes[2].title, "Coluldn't open!");
    EXPECT_EQ(gui.boxes[2].text, "absent.dat");
    EXPECT_EQ(ChainNames(), chain);
}

// A deck cut short (in the middle of a card, or anywhere before its
// SENTINEL line) imported its first cards and dropped the rest without a
// word. It is now refused, naming the last line read, and nothing changes.
// A bend of no length (-0 m was a 0 m bend) is left out and named.
TEST_F(TransportImportTest, ACutDeckIsRefusedAndABendNeedsALength)
{
    const QString chain = ChainNames();
    const double energy = Projectile->energy;
    const QByteArray head = "Test beam line\n0\n1.0 0.5 1.0 0.5 1.0 0.0 0.2 1.2 /BEAM/ ;\n3.0 1.5 /D0/ ;\n";
    for (const QByteArray &cut : {head + "4.0 2.0 10", head}) {
        SCOPED_TRACE(cut.constData());
        gui.boxes.clear();
        Import(cut);
        ASSERT_EQ(gui.boxes.size(), 1u);
        const QString &text = gui.boxes[0].text;
        EXPECT_TRUE(text.contains(Path("files/deck.dat"))) << text.toStdString();
        EXPECT_TRUE(text.contains(cut.endsWith("10") ? "the deck ends without its SENTINEL line: it is cut short after "
                                                       "line 5 \"4.0 2.0 10\"; the set-up stays as it was."
                                                     : "cut short after line 4 \"3.0 1.5 /D0/ ;\""))
            << text.toStdString();
        EXPECT_EQ(ChainNames(), chain);
        EXPECT_EQ(Projectile->energy, energy);
        EXPECT_EQ(shell.renewed, 0);
    }
    gui.boxes.clear();
    Import(head + "4.0 -0 10.0 /B0/ ; 3.0 -0 /D1/ ;\nSENTINEL\n");
    ASSERT_EQ(gui.boxes.size(), 1u);
    EXPECT_TRUE(gui.boxes[0].text.contains("the bend card, element 5 \"B0\": its length (m) 0 is not a finite number "
                                           "above 0"))
        << gui.boxes[0].text.toStdString();
    EXPECT_EQ(ChainNames(), "tuning,D0,D1");
    EXPECT_FALSE(std::signbit(Block("D1")->length)); // a drift of no length: -0 is 0
}

TEST(TransportDeckReader, EntriesOfALine)
{
    QBuffer buffer;
    buffer.setData("t\n 0 header\n"
                   "  3.0 1.0 'LAB 1' ; 4.0 x 2 ; -10. 1 2 ; -3.0 ; 7 9 after the end\n"
                   "A 3.0 1.0 ;\n");
    buffer.open(QIODevice::ReadOnly);
    TransportDeck deck;
    ASSERT_EQ(ReadTransportDeck(buffer, deck), 1);
    // "-3.0" does not begin an entry: the line ends there.
    ASSERT_EQ(deck.entries.size(), 3u);
    EXPECT_EQ(deck.entries[0].label, "LAB 1");
    EXPECT_EQ(deck.entries[0].element, 3);
    EXPECT_DOUBLE_EQ(deck.entries[1].values[1], -777); // not a number
    EXPECT_DOUBLE_EQ(deck.entries[1].values[2], 2);
    EXPECT_EQ(deck.entries[1].element, 4);
    EXPECT_TRUE(deck.entries[2].Inactive());
    EXPECT_EQ(deck.entries[2].element, 5); // -10 counts
}

// ---------------------------------------------------------------------------
// Reversed configuration
// ---------------------------------------------------------------------------

class ReverseTest : public FileCommandsTest
{
protected:
    BLOCK_D *d1 = nullptr, *d2 = nullptr;
    BLOCK_Drift *q = nullptr;
    void BuildChain()
    {
        while (StripperBlock->next) delete StripperBlock->next;
        d1 = static_cast<BLOCK_D *>(MakeBlock(BLOCK::Dipole, "D1", nullptr));
        q = static_cast<BLOCK_Drift *>(MakeBlock(BLOCK::Drift, "Q", nullptr));
        d2 = static_cast<BLOCK_D *>(MakeBlock(BLOCK::Dipole, "D2", nullptr));
        MakeBlock(BLOCK::FaradayCup, "cup", nullptr);
        MakeBlock(BLOCK::Material, "detector", nullptr);
        d1->Angle = 30;
        d1->EntranceAngle = 5;
        d1->ExitAngle = -3;
        d1->EntranceCurvature = 0.1;
        d1->ExitCurvature = 0.2;
        d1->ApertureX.Slits.SetEdges(-10, 20, 0, 0);
        d2->Angle = -30;
        d2->EntranceAngle = 1;
        d2->ExitAngle = 2;
        d1->SetBrho(3.0);
        d2->SetBrho(3.0);
    }
};

TEST_F(ReverseTest, TheChainIsTurnedAroundAndRestoredByASecondTurn)
{
    BuildChain();
    commands.ProjectFileName = Path("files/b.wpp");
    commands.NoName = false;
    shell.saveAnswers = QStringList{Path("files/b_Wreverse.wpp"), Path("files/b_Wreverse.wpp"),
                                    Path("files/b_Creverse.wpp")};
    commands.ReverseConfiguration(0);
    EXPECT_EQ(ChainNames(), "tuning,D2,Q,D1");
    EXPECT_TRUE(QFileInfo::exists(Path("files/b_Wreverse.wpp")));
    EXPECT_DOUBLE_EQ(d1->Angle, -30);
    EXPECT_DOUBLE_EQ(d1->EntranceAngle, -3);
    EXPECT_DOUBLE_EQ(d1->ExitAngle, 5);
    EXPECT_DOUBLE_EQ(d1->EntranceCurvature, 0.2);
    EXPECT_DOUBLE_EQ(d1->ExitCurvature, 0.1);
    EXPECT_DOUBLE_EQ(d1->ApertureX.Slits.MinusEdge, -20);
    EXPECT_DOUBLE_EQ(d1->ApertureX.Slits.PlusEdge, 10);
    EXPECT_DOUBLE_EQ(d2->Angle, 30);
    auto *tuning = static_cast<BLOCK_D *>(StripperBlock->next);
    EXPECT_DOUBLE_EQ(tuning->Radius, 1.0);
    EXPECT_DOUBLE_EQ(tuning->GetBrho(), 3.0);
    EXPECT_EQ(OptionsRecord->Reaction, 0);
    EXPECT_EQ(Projectile->Z, SettingFragment->Z);
    EXPECT_EQ(Projectile->A, SettingFragment->A);
    EXPECT_DOUBLE_EQ(SchemeSettings->SchemeAngle, 90); // 270 + 180
    EXPECT_EQ(shell.dialogs, QStringList{"Save As|" + Path("files/b_Wreverse.wpp")});

    commands.ProjectFileName = Path("files/b.wpp");
    commands.ReverseConfiguration(0);
    EXPECT_EQ(ChainNames(), "tuning,D1,Q,D2");
    EXPECT_DOUBLE_EQ(d1->Angle, 30);
    EXPECT_DOUBLE_EQ(d1->EntranceAngle, 5);
    EXPECT_DOUBLE_EQ(d1->ExitAngle, -3);
    EXPECT_DOUBLE_EQ(d1->EntranceCurvature, 0.1);
    EXPECT_DOUBLE_EQ(d1->ApertureX.Slits.MinusEdge, -10);
    EXPECT_DOUBLE_EQ(d1->ApertureX.Slits.PlusEdge, 20);
    EXPECT_DOUBLE_EQ(d2->Angle, -30);
    EXPECT_EQ(shell.renewed, 2);

    // The map-code convention names the project "_Creverse".
    commands.ProjectFileName = Path("files/b.wpp");
    commands.ReverseConfiguration(1);
    EXPECT_EQ(shell.dialogs.last(), "Save As|" + Path("files/b_Creverse.wpp"));
}

// A turned dipole's entrance face is its old exit face: the fringe-field
// correction goes with its face, as the face angles and curvatures do (left
// in place it would be applied at the other face).
TEST_F(ReverseTest, AReversedDipoleTakesItsFringeCorrectionsWithItsPoleFaces)
{
    BuildChain();
    d1->EntranceFringe = 1;
    d1->ExitFringe = 0;
    commands.NoName = false;
    commands.ProjectFileName = Path("files/b.wpp");
    shell.saveAnswers = QStringList{Path("files/b_Wreverse.wpp")};
    commands.ReverseConfiguration(0);
    EXPECT_EQ(d1->EntranceFringe, 0);
    EXPECT_EQ(d1->ExitFringe, 1);
    EXPECT_DOUBLE_EQ(d1->EntranceAngle, -3);
    EXPECT_DOUBLE_EQ(d1->ExitAngle, 5);
}

// The beam of the turned set-up takes the setting fragment's charge at the
// last optical block's stage. A block whose stage was never assigned (-1, as
// built) or lies beyond the fragment's stage array must not index the array:
// the charge is then the fully stripped one, never a value read outside it.
TEST_F(ReverseTest, AStageOutsideTheFragmentsStageArrayGivesTheFullyStrippedCharge)
{
    for (int stage : {-1, 7}) {
        BuildChain();
        AssignBlockChargeStates();
        SettingFragment->SetChargesFromZminusQ();
        ASSERT_NE(SettingFragment->stageCharges, nullptr);
        ASSERT_TRUE(stage < 0 || stage >= SettingFragment->stageCount) << stage;
        for (int i = 0; i < SettingFragment->stageCount; ++i) SettingFragment->stageCharges[i] = SettingFragment->Z - 2;
        d2->chargeStateIndex = stage;
        commands.ProjectFileName = Path("files/b.wpp");
        shell.saveAnswers.clear();
        commands.ReverseConfiguration(0);
        const int Z = SettingFragment->Z;
        EXPECT_EQ(SettingFragment->q, Z) << stage;
        EXPECT_EQ(static_cast<BLOCK_D *>(StripperBlock->next)->electrons, 0) << stage;
        EXPECT_DOUBLE_EQ(Projectile->energy, EnergyFromBrho(3.0, SettingFragment->IonMass(Z), Z)) << stage;
    }
}

// A cancelled Save As leaves the turned set-up in memory under the proposed
// name: the original project file is untouched, and a plain Save afterwards
// writes the turned set-up beside it rather than over it.
TEST_F(ReverseTest, ACancelledSaveAsKeepsTheOriginalFile)
{
    BuildChain();
    commands.ProjectFileName = Path("files/b.wpp");
    commands.NoName = false;
    commands.SaveProjectFile();
    ASSERT_TRUE(QFileInfo::exists(Path("files/b.wpp")));
    const QByteArray before = ReadAll(Path("files/b.wpp"));
    ASSERT_FALSE(before.isEmpty());
    shell.dialogs.clear();
    shell.saveAnswers.clear(); // Cancel
    commands.ReverseConfiguration(0);
    EXPECT_EQ(shell.dialogs, QStringList{"Save As|" + Path("files/b_Wreverse.wpp")});
    EXPECT_EQ(ChainNames(), "tuning,D2,Q,D1");
    EXPECT_DOUBLE_EQ(d1->Angle, -30);
    EXPECT_EQ(commands.ProjectFileName, Path("files/b_Wreverse.wpp"));
    EXPECT_FALSE(QFileInfo::exists(Path("files/b_Wreverse.wpp")));
    EXPECT_EQ(ReadAll(Path("files/b.wpp")), before);

    commands.SaveProjectFile();
    EXPECT_TRUE(QFileInfo::exists(Path("files/b_Wreverse.wpp")));
    EXPECT_EQ(ReadAll(Path("files/b.wpp")), before);
}

TEST_F(ReverseTest, BlocksOfEveryKind)
{
    while (StripperBlock->next) delete StripperBlock->next;
    auto *material = static_cast<BLOCK_Compound *>(MakeBlock(BLOCK::Material, "M", nullptr));
    material->SetThicknessValue(12.5);
    EXPECT_EQ(FileCommands::ReverseBlock(material, 0), 1);
    EXPECT_DOUBLE_EQ(material->Thickness(material->Unit()), -12.5);

    auto *drift = static_cast<BLOCK_Drift *>(MakeBlock(BLOCK::Drift, "S", nullptr));
    drift->SetLength(2.0, false);
    EXPECT_EQ(FileCommands::ReverseBlock(drift, 0), 0);
    EXPECT_EQ(FileCommands::ReverseBlock(drift, 1), 1);
    EXPECT_EQ(drift->Mode(), BLOCK_Drift::BeamLineSection);
    EXPECT_DOUBLE_EQ(drift->Maps.Own(0, 1), -2.0);
    EXPECT_DOUBLE_EQ(drift->Maps.Own(2, 3), -2.0);

    auto *sext = static_cast<BLOCK_Drift *>(MakeBlock(BLOCK::Drift, "X", nullptr));
    sext->SetLength(0.3, true);
    sext->EffectiveLength = 0.3;
    sext->SextField = 2.0;
    sext->UpdateMode = 0; // the field is not rescaled to the chain's rigidity
    sext->SetDriftKind(BLOCK_Drift::Multipole);
    EXPECT_EQ(FileCommands::ReverseBlock(sext, 0), 1);
    EXPECT_DOUBLE_EQ(sext->SextField, -2.0);
}

// Without optical blocks after the stripper the chain is only cut at its
// Faraday cup; nothing is saved.
TEST_F(ReverseTest, AChainWithoutOpticalBlocksIsOnlyCut)
{
    while (StripperBlock->next) delete StripperBlock->next;
    MakeBlock(BLOCK::Material, "M", nullptr);
    MakeBlock(BLOCK::FaradayCup, "cup", nullptr);
    MakeBlock(BLOCK::Dipole, "after", nullptr);
    commands.ReverseConfiguration(0);
    EXPECT_EQ(ChainNames(), "M");
    EXPECT_EQ(shell.renewed, 1);
    EXPECT_TRUE(shell.dialogs.isEmpty());
}

// ---------------------------------------------------------------------------
// The whole calculation, from a project written by hand
// ---------------------------------------------------------------------------

// The main window's renewal of the chain: stages and result columns, the
// spectrometer tuned to the settings fragment, the optics recomputed.
void RenewAndRetune()
{
    AssignBlockChargeStates();
    SettingFragment->SetChargesFromZminusQ();
    ResultColumnsLayout->Refresh();
    TuneSpectrometer();
    if (StripperBlock && StripperBlock->next) StripperBlock->next->UpdateMatricesFrom();
}
struct CalculatingShell : ScriptedShell
{
    void RenewBlocks() override
    {
        ++renewed;
        RenewAndRetune();
    }
};
// The reader's window services renew the chain the same way.
struct RenewingWindow : ProjectWindowServices
{
    void RenewBlocks() override { RenewAndRetune(); }
};

QDateTime FixedClock()
{
    return QDateTime(QDate(2026, 12, 13), QTime(12, 0, 0));
}

// 48Ca20+ at 140 MeV/u and 1 pnA on 180 mg/cm2 of Be, no stripper; a dipole
// with the values of the default chain's first dipole, then X slits of
// +-5 mm in a drift of length 0; set on 42S; the cross section of 42S
// (0.5 mb) from the list attached to the project.
class EndToEndTest : public TransportImportTest
{
protected:
    CalculatingShell calculating;
    RenewingWindow window;
    FileCommands files{calculating};
    QByteArray project = ReadAll(QString(WAVO_SOURCE_DIR) + "/data/files/examples/s42_on_beryllium.wpp");

    std::vector<char> savedDecay;
    QString savedMapFile = TableIso25File;

    void SetUp() override
    {
        TransportImportTest::SetUp();
        SetProjectClock(FixedClock);
        InstallProjectWindowServices(&window);
        // Which nuclei exist: the installed decay-mode map (NUBASE2016).
        savedDecay.assign(DecayModeMap, DecayModeMap + ChartMapSize);
        const QString work = WorkDir;
        WorkDir = QFileInfo(QString(WAVO_CFG_DIR)).absolutePath() + "/";
        TableIso25File = "table2016.iso";
        ASSERT_EQ(LoadDecayModeMap(), 1);
        WorkDir = work;
    }
    void TearDown() override
    {
        SetProjectClock(nullptr);
        InstallProjectWindowServices(nullptr);
        std::memcpy(DecayModeMap, savedDecay.data(), ChartMapSize);
        TableIso25File = savedMapFile;
        TransportImportTest::TearDown();
    }
    void OpenText(const QByteArray &text, const QString &name = "run.wpp")
    {
        WriteText(Path(name), text);
        files.ProjectFileName = Path(name);
        files.OpenProjectFile();
        ASSERT_FALSE(files.NoName);
    }
    // The nucleus calculated as in the main window; its row.
    Ccalc *Calculate(int Z, int N)
    {
        CurrentFragment->Set(Z, N, Z);
        TransmitFragment(nullptr, 0, false);
        const int i = FindNucleusRow(*CurrentFragment);
        return i >= 0 ? ResultTable[i] : nullptr;
    }
    static std::vector<BLOCK *> Chain()
    {
        std::vector<BLOCK *> blocks;
        for (BLOCK *b = TargetBlock; b; b = b->next) blocks.push_back(b);
        return blocks;
    }
    // The set-up as the project writer gives it (the clock is fixed).
    QByteArray WrittenProjectText()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        EXPECT_EQ(WriteProjectFile(nullptr, buffer, Path("same.wpp"), 0), 1);
        return buffer.data();
    }
};

TEST_F(EndToEndTest, RateOf42SAsCalculatedByHand)
{
    ASSERT_FALSE(project.isEmpty());
    OpenText(project);
    ASSERT_TRUE(gui.boxes.empty()) << gui.boxes[0].title.toStdString() << gui.boxes[0].text.toStdString();
    ASSERT_EQ(Chain().size(), 4u);
    ASSERT_EQ(UserCrossSections->count, 1);
    Ccalc *row = Calculate(16, 26);
    ASSERT_NE(row, nullptr);
    // Target atoms per mb: 180 mg/cm2 / 9.012 g/mol x N_A (CODATA 2018), 1 mb = 1e-27 cm2.
    const double atomsPerMb = 0.180 / 9.012 * 6.02214076e23 * 1e-27;
    // 1 pnA = 1e-9 A / e particles per second.
    const double pps = 1e-9 / 1.602176634e-19;
    EXPECT_NEAR(Projectile->intensity[2] / pps, 1, 1e-6);
    double product = 1;
    for (BLOCK *b : Chain()) {
        const double t = row->values[b->firstColumn];
        EXPECT_GT(t, 0) << b->name;
        EXPECT_LE(t, 1) << b->name;
        product *= t;
    }
    const double total = row->values[Ccalc::TotalTransmissionColumn];
    EXPECT_NEAR(total, product, 1e-9);
    const double rate = row->values[Ccalc::RateColumn];
    EXPECT_NEAR(rate / (Projectile->intensity[2] * 0.5 * atomsPerMb * total), 1, 1e-4);

    // The results file beside the project: one line for 42S whose rate reads
    // back as column 0 to three digits.
    ASSERT_TRUE(files.MakeResultsFile(0));
    EXPECT_EQ(files.ResultsFileName, Path("run.res"));
    const QList<QByteArray> lines = ReadAll(Path("run.res")).split('\n');
    QList<QByteArray> rows;
    for (const QByteArray &l : lines)
        if (l.contains("| 42| 16|FA|")) rows << l;
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].split('|')[5], QByteArray::number(rate, 'e', 2));

    // Twice the intensity, twice the rate.
    Projectile->SetIntensity(2, 1);
    ClearResultTable();
    row = Calculate(16, 26);
    ASSERT_NE(row, nullptr);
    EXPECT_NEAR(row->values[Ccalc::RateColumn] / rate, 2, 1e-9);
}

// The example project the program installs is this project: the example
// command opens it from the working folder.
TEST_F(EndToEndTest, TheExampleCommandOpensTheInstalledProject)
{
    const QString installed = QFileInfo(QString(WAVO_CFG_DIR)).absolutePath() + "/";
    EXPECT_EQ(ReadAll(installed + "files/examples/s42_on_beryllium.wpp"), project);
    const QString work = WorkDir;
    WorkDir = installed;
    files.OpenExample();
    WorkDir = work;
    EXPECT_EQ(files.ProjectFileName, installed + "files/examples/s42_on_beryllium.wpp");
    EXPECT_FALSE(files.NoName);
    EXPECT_EQ(ProjectTitle, "42S from 48Ca on Be, one dipole and X slits");
    EXPECT_EQ(Chain().size(), 4u);
    ASSERT_NE(SettingFragment, nullptr);
    EXPECT_EQ(SettingFragment->Z, 16);
}

// Without target, set on the beam, slits wide open: every block passes the
// whole beam and the rate is the beam's intensity.
TEST_F(EndToEndTest, TheBeamAlonePassesWhole)
{
    QByteArray text = project;
    text.replace("1,180,1.85,0,0,0", "1,0,1.85,0,0,0");
    text.replace("ReglageOnBeam = 0", "ReglageOnBeam = 1");
    text.replace("Settings on A,Z = 42S    ", "Settings on A,Z = 48Ca20+");
    text.replace("1,-5.00,-100.0,5.00,100.0", "1,-100.0,-100.0,100.0,100.0");
    OpenText(text);
    CurrentFragment->Set(20, 28, 20);
    CurrentFragment->SetBeamFlag(true);
    TransmitFragment(nullptr, 0, false);
    const int i = FindNucleusRow(*CurrentFragment);
    ASSERT_GE(i, 0);
    const Ccalc *row = ResultTable[i];
    for (BLOCK *b : Chain()) EXPECT_EQ(row->values[b->firstColumn], 1) << b->name;
    EXPECT_EQ(row->values[Ccalc::TotalTransmissionColumn], 1);
    EXPECT_NEAR(row->values[Ccalc::RateColumn] / Projectile->intensity[2], 1, 1e-12);
}

// Values that are no usable value of their key, each opened over the example
// project: 4.9e-324 MeV/u gave the beam 0 MeV/u and 42S no row; a dipole's
// rigidity of -0 showed "-0.00000 T m" (1e-320 and a length of 5e-324 were
// 0); "0Ca20+" made the beam a proton; a refused target thickness left the
// target at 0 and 42S without a rate. Each is now named, the set-up keeps
// what it had, and the 42S rate is the example's.
TEST_F(EndToEndTest, UnusableValuesAreNamedAndTheSetUpKeepsItsRate)
{
    OpenText(project);
    ASSERT_TRUE(gui.boxes.empty());
    const Ccalc *before = Calculate(16, 26);
    ASSERT_NE(before, nullptr);
    const double rate = before->values[Ccalc::RateColumn];
    ASSERT_GT(rate, 0);
    const double thickness = static_cast<BLOCK_Compound *>(TargetBlock)->Thickness(1);
    struct Case
    {
        const char *line, *damaged, *named;
    };
    const Case cases[] = {
        {"Energy = 140 ", "Energy = 4.9e-324 ", "\"Energy\" = \"4.9e-324\" is not a usable number"},
        {"Energy = 140 ", "Energy = 0 ", "\"Energy\" = \"0\" is not a finite number above 0"},
        {"A,Z,Q = 48Ca20+", "A,Z,Q = 0Ca20+", "\"A,Z,Q\" = \"0Ca20+\" is not a nucleus of the chart"},
        {"A,Z,Q = 48Ca20+", "A,Z,Q = 48Ca21+", "\"A,Z,Q\" = \"48Ca21+\" is not a nucleus of the chart"},
        {"A,Z,Q = 48Ca20+", "A,Z,Q = 48Xx20+", "\"A,Z,Q\" = \"48Xx20+\" is not a nucleus of the chart"},
        {"A,Z,Q = 48Ca20+", "A,Z,Q = 12Ca", "\"A,Z,Q\" = \"12Ca\" is not a nucleus of the chart"},
        {"Target thickness = 1,180,", "Target thickness = 1,-180,",
         "is not a finite number of at least 0 and at most 1e+10; the target keeps its value 1,180,1.85,0,0,0."},
        {"Brho = 4.48619", "Brho = -0", "\"Brho\" = \"-0\" is not a finite number above 0"},
        {"Brho = 4.48619", "Brho = 0.0", "\"Brho\" = \"0.0\" is not a finite number above 0"},
        {"Brho = 4.48619", "Brho = 1e-320", "\"Brho\" = \"1e-320\" is not a usable number"},
        {"Length = 8.000000", "Length = 5e-324", "\"Length\" = \"5e-324\" is not a usable number"},
        {"Length = 8.000000", "Length = -0", "\"Length\" = \"-0\" is not a finite number above 0"},
        {"Radius = 2.6 ", "Radius = 0 ", "\"Radius\" = \"0\" is not a finite number above 0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.damaged);
        OpenText(project);
        // The rigidity as the open gives it (the dipole follows its setting).
        const double brho = static_cast<BLOCK_D *>(Chain()[2])->GetBrho();
        QByteArray text = project;
        ASSERT_TRUE(text.contains(c.line));
        text.replace(c.line, c.damaged);
        gui.boxes.clear();
        OpenText(text);
        ASSERT_EQ(gui.boxes.size(), 1u);
        EXPECT_TRUE(gui.boxes[0].text.contains(Path("run.wpp"))) << gui.boxes[0].text.toStdString();
        EXPECT_TRUE(gui.boxes[0].text.contains(c.named)) << gui.boxes[0].text.toStdString();
        EXPECT_EQ(Projectile->Z, 20);
        EXPECT_EQ(Projectile->A, 48);
        EXPECT_EQ(Projectile->q, 20);
        EXPECT_DOUBLE_EQ(Projectile->energy, 140);
        EXPECT_DOUBLE_EQ(static_cast<BLOCK_Compound *>(TargetBlock)->Thickness(1), thickness);
        BLOCK_D *d1 = static_cast<BLOCK_D *>(Chain()[2]);
        ASSERT_EQ(d1->kind, BLOCK::Dipole);
        EXPECT_FALSE(std::signbit(d1->GetBrho()));
        EXPECT_DOUBLE_EQ(d1->GetBrho(), brho);
        EXPECT_DOUBLE_EQ(d1->length, 8);
        EXPECT_DOUBLE_EQ(d1->Radius, 2.6);
        ClearResultTable();
        const Ccalc *after = Calculate(16, 26);
        ASSERT_NE(after, nullptr);
        EXPECT_NEAR(after->values[Ccalc::RateColumn] / rate, 1, 1e-12);
    }
}

// Where 0 means something it is read as 0 whatever its sign: "-0" does not
// come back as a negative zero (a gap, the degrader's thickness).
TEST_F(EndToEndTest, MinusZeroIsReadAsZero)
{
    QByteArray text = project;
    text.replace("GapVert = 0 ", "GapVert = -0 ");
    text.replace("Degrader thickness = 0,0,", "Degrader thickness = 0,-0,");
    OpenText(text);
    EXPECT_TRUE(gui.boxes.empty()) << gui.boxes[0].text.toStdString();
    const BLOCK_D *d1 = static_cast<const BLOCK_D *>(Chain()[2]);
    EXPECT_EQ(d1->HalfGap, 0);
    EXPECT_FALSE(std::signbit(d1->HalfGap));
    EXPECT_FALSE(std::signbit(static_cast<BLOCK_Compound *>(StripperBlock)->Thickness(0)));
}

// A key or a section given twice was read without a word, one of the copies
// winning by accident (a target of 90 instead of 180 mg/cm2). The file is
// not opened; the message names the key or section and both values, and
// the set-up and its 42S rate stay.
TEST_F(EndToEndTest, AKeyOrSectionGivenTwiceRefusesTheFile)
{
    OpenText(project);
    const double rate = Calculate(16, 26)->values[Ccalc::RateColumn];
    const QByteArray thickness = "        Target thickness = 1,180,1.85,0,0,0                    ; "
                                 "State,Thickness,density,angle,SolidGas,..\n";
    ASSERT_TRUE(project.contains(thickness));
    const QByteArray dipole = project.mid(project.indexOf("[D1_DipoleSettings]"),
                                          project.indexOf("[D1_DipoleTransport]") - project.indexOf("[D1_DipoleSettings]"));
    struct Case
    {
        QByteArray text;
        const char *named;
    };
    const Case cases[] = {
        {QByteArray(project).replace(thickness, thickness + "Target thickness = 1,90,1.85,0,0,0\n"),
         "it gives the key \"Target thickness\" of section [target] twice: \"1,180,1.85,0,0,0\" (line 60) and "
         "\"1,90,1.85,0,0,0\" (line 61)"},
        {QByteArray(project).replace("[D1_DipoleTransport]", dipole + "[D1_DipoleTransport]"),
         "it gives the section [D1_DipoleSettings] twice"},
        {QByteArray(project).replace("Brho = 4.48619              Tm             ; magnetic rigidity\n",
                                     "Brho = 4.48619\nBrho = 1.0\n"),
         "it gives the key \"Brho\" of section [D1_DipoleSettings] twice: \"4.48619\""},
        {QByteArray(project).replace("[mechanism]", "[target]\nTarget thickness = 1,90,1.85,0,0,0\n[mechanism]"),
         "it gives the section [target] twice"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.named);
        OpenText(project);
        const QByteArray before = WrittenProjectText();
        gui.boxes.clear();
        WriteText(Path("twice.wpp"), c.text);
        files.ProjectFileName = Path("twice.wpp");
        files.OpenProjectFile();
        ASSERT_EQ(gui.boxes.size(), 1u);
        EXPECT_TRUE(gui.boxes[0].text.contains(Path("twice.wpp") + " was not opened: ")) << gui.boxes[0].text.toStdString();
        EXPECT_TRUE(gui.boxes[0].text.contains(c.named)) << gui.boxes[0].text.toStdString();
        EXPECT_TRUE(gui.boxes[0].text.endsWith("The set-up stays as it was.")) << gui.boxes[0].text.toStdString();
        EXPECT_EQ(WrittenProjectText(), before);
        ClearResultTable();
        EXPECT_NEAR(Calculate(16, 26)->values[Ccalc::RateColumn] / rate, 1, 1e-12);
    }
}

// Opened and saved as b, b opened and saved as c: the same bytes.
TEST_F(EndToEndTest, SavesBackUnchanged)
{
    OpenText(project);
    calculating.saveAnswers = QStringList{Path("b.wpp")};
    files.SaveProjectAs();
    const QByteArray b = ReadAll(Path("b.wpp"));
    ASSERT_FALSE(b.isEmpty());
    files.ProjectFileName = Path("b.wpp");
    files.OpenProjectFile();
    calculating.saveAnswers = QStringList{Path("c.wpp")};
    files.SaveProjectAs();
    const QByteArray c = ReadAll(Path("c.wpp"));
    // The file's own name is recorded in it.
    EXPECT_EQ(QByteArray(c).replace("c.wpp", "b.wpp"), b);
}

} // namespace
