// The working folder: first run, later runs, program updates, the root
// folder as working folder and a Documents folder that cannot be made.
#include "files/work_folder.h"

#include "core/nucleardata/mass_tables.h"
#include "core/state/globals.h"
#include "files/ini_settings.h"
#include "files/version.h"

#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
void WriteText(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// An installation in a temporary root folder with a few of the copied files,
// and HOME (hence Documents) redirected into the same temporary folder.
class WorkFolderTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    QString root, documents, work;
    QByteArray savedHome;
    QString savedRoot, savedWorkFolder, savedWorkDir, savedIni, savedHelp, savedIonization, savedBeta,
        savedAlpha, savedBranching;
    // The installation's files present in the test root (the rest is absent).
    const QStringList installed = {"wavocfg/isomer.dbf", "wavocfg/ionization.csv", "wavocfg/wavo2016.dbf",
                                   "options/DOKA_2021.wopt", "calibrations/eff.cal"};

    void SetUp() override
    {
        savedHome = qgetenv("HOME");
        savedRoot = RootFolder;
        savedWorkFolder = WorkFolder;
        savedWorkDir = WorkDir;
        savedIni = IniFilePath;
        savedHelp = HelpFile;
        savedIonization = IonizationFile;
        savedBeta = BetaHalfLifeFile;
        savedAlpha = AlphaHalfLifeFile;
        savedBranching = BranchingRatioFile;
        QStandardPaths::setTestModeEnabled(true);
        root = tmp.filePath("install");
        qputenv("HOME", tmp.filePath("home").toLocal8Bit());
        documents = QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation).value(0);
        ASSERT_TRUE(documents.startsWith(tmp.path())) << documents.toStdString();
        work = QDir(documents).filePath("WAVOcute") + "/";
        for (const QString &name : installed) WriteText(QDir(root).filePath(name), name.toLatin1());
        RootFolder = QDir::toNativeSeparators(root); // normalised by InitMyDocDir
    }
    void TearDown() override
    {
        qputenv("HOME", savedHome);
        QStandardPaths::setTestModeEnabled(false);
        RootFolder = savedRoot;
        WorkFolder = savedWorkFolder;
        WorkDir = savedWorkDir;
        IniFilePath = savedIni;
        HelpFile = savedHelp;
        IonizationFile = savedIonization;
        BetaHalfLifeFile = savedBeta;
        AlphaHalfLifeFile = savedAlpha;
        BranchingRatioFile = savedBranching;
        ReleaseDefaultFileNames();
    }
    QString RootIni() const { return QDir(root).filePath("wavopp.ini"); }
    // The working folder's default folders, and the names that always lie in the root folder.
    void ExpectFoldersIn(const QString &dir) const
    {
        EXPECT_EQ(WorkDir, dir);
        EXPECT_EQ(IniFilePath, dir + "wavopp.ini");
        EXPECT_EQ(ConfigFolder, dir + "config");
        EXPECT_EQ(OptionsFolder, dir + "options");
        EXPECT_EQ(DataFolder, dir + "wavocfg");
        EXPECT_EQ(FilesFolder, dir + "files");
        EXPECT_EQ(ProjectFolder, FilesFolder);
        EXPECT_EQ(DegraderFolder, dir + "degrader");
        EXPECT_EQ(DelayCalibrationFolder, dir + "calibrations");
        EXPECT_EQ(MeanDataFolder, dir + "data");
        EXPECT_EQ(RootDataFolder, root + "/wavocfg");
        EXPECT_EQ(RatesFolder, root + "/wavocfg/rates");
        EXPECT_EQ(IonizationFile, root + "/wavocfg/ionization.csv");
        EXPECT_EQ(HelpFile, root + "/Wavo.hlp");
        EXPECT_EQ(BetaHalfLifeFile, root + "/wavocfg/beta_halflives.wtime");
        EXPECT_FALSE(PrintoutDataFolder.isEmpty());
    }
};
} // namespace

TEST_F(WorkFolderTest, FirstRunFillsTheDocumentsFolderAndLaterRunsCopyNothing)
{
    ASSERT_FALSE(QDir(documents).exists());
    // The root ini file and the installed files are copied.
    EXPECT_EQ(InitMyDocDir(), 1 + installed.size());
    EXPECT_TRUE(FirstRun);
    EXPECT_EQ(WorkInROOT, 0);
    EXPECT_TRUE(RootIniWritable);
    EXPECT_EQ(RootFolder, root + "/");
    EXPECT_EQ(WorkFolder, work);
    ExpectFoldersIn(work);
    EXPECT_EQ(DocumentsDataFolder, work + "wavocfg");
    // An empty root ini file now exists, and its copy in the working folder.
    EXPECT_EQ(ReadAll(RootIni()), QByteArray());
    EXPECT_EQ(ReadAll(work + "wavopp.ini"), QByteArray());
    for (const QString &name : installed)
        EXPECT_EQ(ReadAll(work + name), name.toLatin1()) << name.toStdString();
    // Folders of the table exist also without files; absent sources are skipped.
    EXPECT_TRUE(QDir(work + "config/BRAL").exists());
    EXPECT_TRUE(QDir(work + "results").exists());
    EXPECT_FALSE(QFile::exists(work + "wavocfg/isomers.txt"));

    // A second run: the working ini file exists and holds no older version.
    // The first run ended before writing its settings (the root ini file is
    // still empty): the work stays in the Documents folder (before, every
    // later start worked in the program folder).
    WriteText(work + "options/DOKA_2021.wopt", "user's options");
    EXPECT_EQ(InitMyDocDir(), 0);
    EXPECT_FALSE(FirstRun);
    EXPECT_FALSE(NewerVersionRun);
    EXPECT_EQ(WorkInROOT, 0);
    ExpectFoldersIn(work);
    EXPECT_EQ(ReadAll(work + "options/DOKA_2021.wopt"), QByteArray("user's options"));

    // The menu command replaces everything: the same count every time.
    EXPECT_EQ(CopyFilesToWorkFolder(true), 1 + installed.size());
    EXPECT_EQ(CopyFilesToWorkFolder(true), 1 + installed.size());
    EXPECT_EQ(ReadAll(work + "options/DOKA_2021.wopt"), QByteArray("options/DOKA_2021.wopt"));
}

TEST_F(WorkFolderTest, AnOlderMinorVersionAddsMissingFilesAndAnOlderPatchCopiesNothing)
{
    ASSERT_EQ(InitMyDocDir(), 1 + installed.size());
    WriteText(RootIni(), "[Version]\nWorkInROOT=0\n");
    auto storeVersion = [&](const char *version) {
        WriteText(work + "wavopp.ini", QByteArray("[Version]\nWAVO=") + version + "\n[font]\nsize=11\n");
    };

    // One minor number older: the ini file is replaced, a missing file added,
    // a file the user changed kept.
    storeVersion("14.20.99");
    QFile::remove(work + "calibrations/eff.cal");
    WriteText(work + "wavocfg/isomer.dbf", "user's isomers");
    EXPECT_EQ(InitMyDocDir(), 2);
    EXPECT_TRUE(NewerVersionRun);
    EXPECT_EQ(ReadAll(work + "wavopp.ini"), ReadAll(RootIni()));
    EXPECT_EQ(ReadAll(work + "calibrations/eff.cal"), QByteArray("calibrations/eff.cal"));
    EXPECT_EQ(ReadAll(work + "wavocfg/isomer.dbf"), QByteArray("user's isomers"));

    // An older patch number only: nothing is copied.
    storeVersion("14.21.01");
    QFile::remove(work + "calibrations/eff.cal");
    EXPECT_EQ(InitMyDocDir(), 0);
    EXPECT_FALSE(NewerVersionRun);
    EXPECT_FALSE(QFile::exists(work + "calibrations/eff.cal"));
    EXPECT_TRUE(ReadAll(work + "wavopp.ini").contains("size=11"));

    // A version text that does not parse counts as older.
    storeVersion("unknown");
    EXPECT_EQ(InitMyDocDir(), 2);
    EXPECT_TRUE(NewerVersionRun);
}

// Only the user's choice (the switch 1 in the root ini file) makes the root
// the working folder: a root ini file without it keeps the Documents
// folder, as a first run that ended before writing its settings leaves it.
TEST_F(WorkFolderTest, OnlyTheSwitchMakesTheRootTheWorkingFolder)
{
    WriteText(RootIni(), "[font]\nsize=9\n");
    EXPECT_EQ(InitMyDocDir(), 1 + installed.size());
    EXPECT_EQ(WorkInROOT, 0);
    EXPECT_EQ(WorkDir, work);

    WriteText(RootIni(), "[Version]\nWorkInROOT=1\n");
    EXPECT_EQ(InitMyDocDir(), 0);
    EXPECT_EQ(WorkInROOT, 1);
    ExpectFoldersIn(root + "/");

    // With the switch 0 the Documents folder is used again (a text of
    // another size: Qt's settings cache knows a file by its size and time).
    WriteText(RootIni(), "[Version]\nWorkInROOT = 0\n");
    EXPECT_EQ(InitMyDocDir(), 0);
    EXPECT_EQ(WorkInROOT, 0);
    EXPECT_EQ(WorkDir, work);
}

TEST_F(WorkFolderTest, ADocumentsFolderThatCannotBeMadeLeavesTheRootFolderSetUp)
{
    // HOME is a plain file: no folder can be made below it.
    WriteText(tmp.filePath("home"), "not a folder");
    EXPECT_EQ(InitMyDocDir(), -1);
    ExpectFoldersIn(root + "/");

    ReleaseDefaultFileNames();
    EXPECT_TRUE(WorkDir.isEmpty());
    EXPECT_TRUE(ConfigFolder.isEmpty());
    EXPECT_TRUE(ProjectTitle.isEmpty());
}

// The switch of the root ini file is 0 or 1: any other value, or a root ini
// file that gives a key or group twice, is refused with a message naming the
// file, the key and the value(s), and the work stays in the Documents
// folder. Start-up's font reading (before any message can be shown) takes
// the same decision without a word.
TEST_F(WorkFolderTest, ASwitchOtherThanZeroOrOneIsRefusedAndTheWorkStaysInDocuments)
{
    const struct
    {
        const char *text, *named;
    } cases[] = {
        {"[Version]\nWorkInROOT=2\n", "\"Version/WorkInROOT\" = \"2\" is not 0"},
        {"[Version]\nWorkInROOT=yes\n", "\"Version/WorkInROOT\" = \"yes\" is not 0"},
        {"[Version]\nWorkInROOT=0.5\n", "\"Version/WorkInROOT\" = \"0.5\" is not 0"},
        {"[Version]\nWorkInROOT=1\nWorkInROOT=0\n", "the key \"Version/WorkInROOT\" twice: \"1\" and \"0\""},
        {"[Version]\nWorkInROOT=1\n[font]\nsize=9\n[Version]\nWAVO=1\n", "the group [Version] twice"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        WriteText(RootIni(), c.text);
        MessageRecorder gui;
        EXPECT_EQ(ReadWorkInRoot(RootIni(), false), 0);
        EXPECT_TRUE(gui.messages.isEmpty());
        InitMyDocDir();
        EXPECT_EQ(WorkInROOT, 0);
        EXPECT_EQ(WorkDir, work);
        ASSERT_EQ(gui.messages.size(), 1);
        EXPECT_TRUE(gui.messages[0].contains(QDir(root).filePath("wavopp.ini"))) << gui.messages[0].toStdString();
        EXPECT_TRUE(gui.messages[0].contains(c.named)) << gui.messages[0].toStdString();
    }
    WriteText(RootIni(), "[Version]\nWorkInROOT=1\n");
    MessageRecorder gui;
    EXPECT_EQ(ReadWorkInRoot(RootIni(), false), 1);
    InitMyDocDir();
    EXPECT_EQ(WorkInROOT, 1);
    EXPECT_TRUE(gui.messages.isEmpty());
}
