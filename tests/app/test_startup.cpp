// What the program prepares before its main window: the screen-density rule
// of the font, the font keys of the right ini copy and the command-line mode.
#include "app/startup.h"
#include "core/distributions/paths.h"
#include "core/state/globals.h"
#include "files/ini_settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

TEST(FontRule, SizeEightOnTheCommonScreens)
{
    struct Case
    {
        double ratio, dpi;
        int size;
    };
    // One point less at ratio 2 or at 120 dpi, one more at 144 dpi.
    const Case cases[] = {{1, 96, 8}, {1, 120, 7}, {1, 144, 6}, {2, 96, 7}, {2, 144, 6}, {1, 119.9, 8}};
    for (const Case &c : cases)
        EXPECT_EQ(ScreenFontSize(8, c.ratio, c.dpi), c.size) << c.ratio << " " << c.dpi;
}

// The root folder is taken from the program's path: absolute, clean, one
// "/" at the end, so that a file below it (a cross-section file a project
// names) is stored relative to it.
TEST(ProgramFolder, CleanPrefixOfTheFilesBelowIt)
{
    const QString here = QDir::currentPath();
    const struct
    {
        QString program, folder;
    } cases[] = {
        {"/opt/wavo/bin/wavopp", "/opt/wavo/bin/"},
        {"/opt/wavo//bin/./wavopp", "/opt/wavo/bin/"},
        {"/opt/wavo/lib/../bin/wavopp", "/opt/wavo/bin/"},
        {"\\opt\\wavo\\wavopp", "/opt/wavo/"},
        {"bin/wavopp", here + "/bin/"},
        {"wavopp", here + "/"},
        {"", here + "/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.program.toStdString());
        const QString folder = ProgramFolderOf(c.program);
        EXPECT_EQ(folder.toStdString(), c.folder.toStdString());
        QString file = folder + "data/user.cs";
        MakeRelativePath(file, folder);
        EXPECT_EQ(file.toStdString(), "data/user.cs");
    }
}

TEST(FontKeys, FromTheDocumentsCopyUnlessWorkingInTheRoot)
{
    QTemporaryDir tmp;
    const QByteArray savedHome = qgetenv("HOME");
    const QString savedRoot = RootFolder;
    const int savedSize = AppFontSize, savedTable = ChartFontSize;
    qputenv("HOME", tmp.filePath("home").toLocal8Bit());
    RootFolder = tmp.filePath("root") + "/";
    QDir().mkpath(RootFolder);
    const QString documents = QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation).value(0);
    {
        QSettings root(RootFolder + "wavopp.ini", QSettings::IniFormat);
        root.setValue("Version/WorkInROOT", 0);
        root.setValue("font/size", 12);
        root.setValue("font/table", 3);
        QSettings work(documents + "/WAVOcute/wavopp.ini", QSettings::IniFormat);
        work.setValue("font/size", 10);
        work.setValue("font/table", -2);
    }
    ReadFontSizes();
    EXPECT_EQ(AppFontSize, 10);
    EXPECT_EQ(ChartFontSize, -2);
    {
        QSettings root(RootFolder + "wavopp.ini", QSettings::IniFormat);
        root.setValue("Version/WorkInROOT", 1);
    }
    ReadFontSizes();
    EXPECT_EQ(AppFontSize, 12);
    EXPECT_EQ(ChartFontSize, 3);
    // No file anywhere: the defaults.
    RootFolder = tmp.filePath("empty") + "/";
    qputenv("HOME", tmp.filePath("nohome").toLocal8Bit());
    ReadFontSizes();
    EXPECT_EQ(AppFontSize, 8);
    EXPECT_EQ(ChartFontSize, 0);

    qputenv("HOME", savedHome);
    RootFolder = savedRoot;
    AppFontSize = savedSize;
    ChartFontSize = savedTable;
}

TEST(CommandLine, SuffixChoosesTheMode)
{
    const std::pair<const char *, int> cases[] = {
        {"run.WPP", 1},   {"/a/b/run.wpp", 1}, {"setup.wcn", 2}, {"Setup.WCN", 2}, {"data.motsec", 3},
        {"x.MoTrAcE", 4}, {"data", 5},         {".wpp", 5},      {"a.b.txt", 5},   {"dir.wpp/file", 5},
    };
    for (auto [argument, mode] : cases) EXPECT_EQ(CommandLineModeOf(argument), mode) << argument;
}

} // namespace
