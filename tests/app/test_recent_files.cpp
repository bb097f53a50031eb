// The File menu's recent projects: the ini group "MRU" of the preferences
// file, the ten entries "action1".."action10", and a picked entry reaching
// the project open command.
#include "gui_test_support.h"
#include "main_window_fixture.h"

#include "app/recent_files.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>

namespace {

class RecentFilesTest : public StartedWindowTest
{
protected:
    TMyRecentFiles *List() const { return window->RecentFiles(); }
    QAction *Entry(int i) const { return window->findChild<QAction *>(QString("action%1").arg(i)); }
    // The visible entries' texts, top to bottom.
    QStringList Shown() const
    {
        QStringList texts;
        for (int i = 1; i <= 10; ++i)
            if (Entry(i)->isVisible()) texts << Entry(i)->text();
        return texts;
    }
    static QString Label(int n, const QString &path)
    {
        return QString("&%1  %2").arg(n).arg(QDir::toNativeSeparators(path));
    }
    QStringList MruKeys() const
    {
        QSettings ini(IniFilePath, QSettings::IniFormat);
        ini.beginGroup("MRU");
        return ini.childKeys();
    }
    void WriteEntry(const QString &key, const QString &value) const
    {
        QSettings ini(IniFilePath, QSettings::IniFormat);
        ini.setValue("MRU/" + key, value);
    }
    void EraseList() const
    {
        for (int i = 0; i < 10; ++i) WriteEntry(QString("MRU%1").arg(i), "");
        List()->updateMenu();
    }
    // Writes the project under the path (which enters the list).
    void SaveProject(const QString &path)
    {
        window->files.NoName = false;
        window->files.ProjectFileName = path;
        window->files.SaveProjectFile();
        ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
    }
    void OpenProject(const QString &path)
    {
        window->files.ProjectFileName = path;
        window->files.OpenProjectFile();
    }
};

TEST_F(RecentFilesTest, NewIniHoldsTheCountAndHidesTheEntries)
{
    QSettings ini(IniFilePath, QSettings::IniFormat);
    EXPECT_EQ(ini.value("MRU/Count").toString(), "10");
    EXPECT_EQ(MruKeys(), QStringList{"Count"});
    EXPECT_TRUE(Shown().isEmpty());
    // A hand-edited count is forced back at the next start.
    List()->setCount(3);
    List()->setup(IniFilePath);
    EXPECT_EQ(List()->count(), 10);
}

TEST_F(RecentFilesTest, OpenedProjectsComeFirstWithoutDuplicates)
{
    const QString a = tmp.filePath("a.wpp"), b = tmp.filePath("b.wpp"), c = tmp.filePath("c.wpp");
    for (const QString &p : {a, b, c}) SaveProject(p);
    EraseList();
    for (const QString &p : {a, b, c}) OpenProject(p);
    EXPECT_TRUE(gui.messages.isEmpty()) << gui.messages.join("\n").toStdString();
    EXPECT_EQ(Shown(), (QStringList{Label(1, c), Label(2, b), Label(3, a)}));
    if (QMenu *menu = Entry(1)->associatedWidgets().isEmpty()
                          ? nullptr
                          : qobject_cast<QMenu *>(Entry(1)->associatedWidgets().first())) {
        menu->popup(window->mapToGlobal(QPoint(0, 20)));
        QApplication::processEvents();
        gui_test::SaveGrab(menu, "recent_files_menu");
        menu->hide();
    }

    OpenProject(a);
    EXPECT_EQ(Shown(), (QStringList{Label(1, a), Label(2, c), Label(3, b)}));
    EXPECT_EQ(List()->indexOf(QDir::toNativeSeparators(b).toUtf8()), 2);
    EXPECT_FALSE(List()->contains("elsewhere.wpp"));

    // Saving under a new name puts the new name first.
    const QString d = tmp.filePath("d.wpp");
    SaveProject(d);
    EXPECT_EQ(Shown(), (QStringList{Label(1, d), Label(2, a), Label(3, c), Label(4, b)}));
}

TEST_F(RecentFilesTest, ElevenProjectsKeepTheLastTen)
{
    QStringList paths;
    for (int i = 0; i < 11; ++i) {
        paths << tmp.filePath(QString("p%1.wpp").arg(i));
        SaveProject(paths.last());
    }
    QStringList expected;
    for (int i = 10; i >= 1; --i) expected << Label(11 - i, paths[i]);
    EXPECT_EQ(Shown(), expected);
    QStringList keys{"Count"};
    for (int i = 0; i < 10; ++i) keys << QString("MRU%1").arg(i);
    QStringList stored = MruKeys();
    stored.sort();
    keys.sort();
    EXPECT_EQ(stored, keys);
    EXPECT_FALSE(List()->contains(QDir::toNativeSeparators(paths[0]).toUtf8()));
}

TEST_F(RecentFilesTest, PickedEntryOpensItsProjectWithBlanksInThePath)
{
    ASSERT_TRUE(QDir().mkpath(tmp.filePath("with blanks")));
    const QString path = tmp.filePath("with blanks/my  project.wpp");
    ProjectTitle = "kept with the file";
    SaveProject(path);
    SaveProject(tmp.filePath("other.wpp"));
    ProjectTitle = "changed since";
    ASSERT_EQ(Entry(2)->text(), Label(2, path));

    QSignalSpy spy(List(), &TMyRecentFiles::loadFile);
    Entry(2)->trigger();
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(List()->ChosenFile(), path);
    EXPECT_EQ(window->files.ProjectFileName, path);
    EXPECT_EQ(ProjectTitle, "kept with the file");
    EXPECT_TRUE(gui.messages.isEmpty()) << gui.messages.join("\n").toStdString();
    EXPECT_EQ(Shown(), (QStringList{Label(1, path), Label(2, tmp.filePath("other.wpp"))}));
}

TEST_F(RecentFilesTest, HandEditedEntries)
{
    // Backslashes are shown as stored and handed over with "/"; an empty or
    // "Default" entry is not shown, and the numbers follow the entries.
    WriteEntry("MRU0", "C:\\data\\runs\\s42.wpp");
    WriteEntry("MRU1", "");
    WriteEntry("MRU2", "/data/third.wpp");
    WriteEntry("MRU3", "Default");
    List()->updateMenu();
    EXPECT_EQ(Shown(), (QStringList{"&1  C:\\data\\runs\\s42.wpp", "&3  /data/third.wpp"}));
    EXPECT_FALSE(Entry(2)->isVisible());

    // The file is absent: the open failure is shown and the list stays; the
    // file that did not open is not the project a Save would write.
    const QString project = window->files.ProjectFileName;
    Entry(1)->trigger();
    EXPECT_EQ(List()->ChosenFile(), "C:/data/runs/s42.wpp");
    EXPECT_EQ(window->files.ProjectFileName, project);
    ASSERT_EQ(gui.messages.size(), 1);
    EXPECT_TRUE(gui.messages[0].contains("Unable to open")) << gui.messages[0].toStdString();
    EXPECT_EQ(Shown(), (QStringList{"&1  C:\\data\\runs\\s42.wpp", "&3  /data/third.wpp"}));
}

// A project entered by the program and then moved away: picking it shows the
// open failure, and the entry stays where it was.
TEST_F(RecentFilesTest, MovedProjectStaysListed)
{
    const QString moved = tmp.filePath("moved.wpp"), other = tmp.filePath("other.wpp");
    SaveProject(moved);
    SaveProject(other);
    ASSERT_TRUE(QFile::rename(moved, tmp.filePath("elsewhere.wpp")));
    const QStringList before = Shown();
    ASSERT_EQ(before, (QStringList{Label(1, other), Label(2, moved)}));
    Entry(2)->trigger();
    ASSERT_EQ(gui.messages.size(), 1);
    EXPECT_TRUE(gui.messages[0].contains("Unable to open")) << gui.messages[0].toStdString();
    EXPECT_EQ(Shown(), before);
    EXPECT_EQ(List()->indexOf(QDir::toNativeSeparators(moved).toUtf8()), 1);
}

TEST_F(RecentFilesTest, EntriesThatAreNoPathsDoNothing)
{
    QSignalSpy spy(List(), &TMyRecentFiles::loadFile);
    // No space in the text (the form's own label), and a call from no action.
    Entry(4)->setText("4");
    Entry(4)->trigger();
    List()->openRecentFile();
    EXPECT_EQ(spy.count(), 0);
    EXPECT_TRUE(List()->ChosenFile().isEmpty());
    // Removing outside the list changes nothing; inside, it closes the gap.
    WriteEntry("MRU0", "first");
    WriteEntry("MRU1", "second");
    List()->removeAt(-1);
    List()->removeAt(10);
    List()->removeAt(0);
    QSettings ini(IniFilePath, QSettings::IniFormat);
    EXPECT_EQ(ini.value("MRU/MRU0").toString(), "second");
    EXPECT_EQ(ini.value("MRU/MRU9").toString(), "");
}

} // namespace
