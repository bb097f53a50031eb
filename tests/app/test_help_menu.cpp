// The menu entries that leave the program: web pages and mails are recorded
// as the addresses handed to the system's handler (nothing is opened), the
// outside codes are stub scripts in the test's root folder, and the refresh
// of the working folder is checked on the files it replaces.
#include "gui_test_support.h"
#include "main_window_fixture.h"

#include "core/distributions/web_addresses.h"
#include "core/state/globals.h"
#include "files/work_folder.h"
#include "widgets/image_viewer.h"
#include "widgets/separator_picture_table.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QSettings>
#include <QTest>
#include <QUrl>

#include <functional>

namespace {

class HelpMenuTest : public StartedWindowTest
{
protected:
    void SetUp() override
    {
        StartedWindowTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        // Addresses of our own, so that each entry shows which one it takes.
        const QString ini = folder.filePath("wavopp.ini");
        {
            QSettings settings(ini, QSettings::IniFormat);
            settings.beginGroup("Addresses");
            settings.setValue("SiteBase", "https://site.test.example/wavo/");
            settings.setValue("SiteMirror1", "https://mirror.test.example/");
            settings.setValue("ContactMail", "mailto:first@authors.test.example");
            settings.setValue("DeveloperMail", "mailto:second@authors.test.example");
            settings.setValue("SystemsContactMail", "mailto:third@authors.test.example");
            settings.setValue("PartnerPage1", "https://nrv.test.example/");
            settings.setValue("PartnerPage2", "https://partner.test.example/codes.html");
        }
        LoadWebAddresses(ini);
        gui.urls.clear();
    }
    void TearDown() override
    {
        LoadWebAddresses(folder.filePath("none.ini"));
        StartedWindowTest::TearDown();
    }
    // Triggers the entry (enabled first, as the menu may grey it).
    void Trigger(const char *name)
    {
        QAction *action = window->findChild<QAction *>(name);
        ASSERT_NE(action, nullptr) << name;
        action->setEnabled(true);
        action->trigger();
    }
    // The top-level windows visible now.
    static QList<QWidget *> VisibleWindows()
    {
        QList<QWidget *> shown;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible()) shown << w;
        return shown;
    }
    QTemporaryDir folder;
};
// Its cases that leave the window as they found it share one.
using HelpMenuOnSharedWindow = HelpMenuTest;

TEST_F(HelpMenuOnSharedWindow, PagesAndMailsHandTheirAddressesToTheSystem)
{
    const struct
    {
        const char *action;
        const char *address;
    } cases[] = {
        {"actionContents", "https://site.test.example/wavo/documentation.html"},
        {"actionLectures", "https://site.test.example/wavo/paper/2013_Euroschool.htm"},
        {"actionOakmere_USA", "https://site.test.example/wavo/wavo.html"},
        {"actionDocumentation_for_Stabilty_plot_calculations",
         "https://site.test.example/wavo/9_8/WAVO_stability_plot.pdf"},
        {"actionNRV", "https://nrv.test.example/"},
        {"actionQuorin", "https://partner.test.example/codes.html"},
        {"actionGeneral_questions_Reaction_mechanism",
         "mailto:first@authors.test.example?subject=WAVO++ : General questions - Version 14.21.03"},
        {"actionoperations_at_OS_Windows",
         "mailto:first@authors.test.example?subject=WAVO++ : MS Windows - Version 14.21.03"},
        {"actionOperations_at_iOC",
         "mailto:second@authors.test.example?subject=WAVO++ : OS Mac - Version 14.21.03"},
        {"actionOperations_at_UNIX",
         "mailto:third@authors.test.example?subject=WAVO++ : Linux(UNIX) - Version 14.21.03"},
    };
    const int windowsBefore = VisibleWindows().size();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action);
        gui.urls.clear();
        Trigger(c.action);
        ASSERT_EQ(gui.urls.size(), 1);
        EXPECT_EQ(gui.urls[0], c.address);
    }
    // The subject reaches the mail program whole: "+" and blanks unchanged.
    gui.urls.clear();
    Trigger("actionoperations_at_OS_Windows");
    const QUrl mail(gui.urls.value(0));
    EXPECT_EQ(mail.scheme(), "mailto");
    EXPECT_EQ(mail.path(), "first@authors.test.example");
    EXPECT_EQ(mail.query(QUrl::FullyDecoded), "subject=WAVO++ : MS Windows - Version 14.21.03");
    // Nothing of the program opens for them, and nothing is reported.
    EXPECT_EQ(VisibleWindows().size(), windowsBefore);
    EXPECT_TRUE(gui.messages.isEmpty());
}

TEST_F(HelpMenuOnSharedWindow, SpreadsheetsOpenTheRootFoldersFiles)
{
    const struct
    {
        const char *action;
        const char *file;
    } cases[] = {{"actionWAVO_for_Excel", "wavo.xlsm"},
                 {"actionQ5800_PID_calculator_Excel_32bit", "PID_Calibration.xlsx"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action);
        gui.urls.clear();
        Trigger(c.action);
        ASSERT_EQ(gui.urls.size(), 1);
        const QUrl url(gui.urls[0]);
        EXPECT_TRUE(url.isLocalFile());
        EXPECT_EQ(url.toLocalFile(), RootFolder + c.file);
    }
    // Also when the file is missing: handed over, and nothing reported.
    EXPECT_FALSE(QFile::exists(RootFolder + "wavo.xlsm"));
    EXPECT_TRUE(gui.messages.isEmpty());
}

// The five outside codes as stub scripts in the root folder: each appends a
// line with its argument count and its working folder to a marker file.
class OutsideProgramTest : public HelpMenuTest
{
protected:
    void SetUp() override
    {
        HelpMenuTest::SetUp();
        for (const Program &p : Programs) {
            QFile script(RootFolder + p.file);
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\necho \"$# $(pwd)\" >> '" + Marker(p.file).toLocal8Bit() + "'\n");
            script.close();
            script.setPermissions(script.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
        }
    }
    QString Marker(const QString &program) const { return folder.filePath(program + ".runs"); }
    QStringList Runs(const QString &program) const
    {
        QFile file(Marker(program));
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromLocal8Bit(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    // Waits until the program's marker holds count lines.
    bool WaitForRuns(const QString &program, int count) const
    {
        return QTest::qWaitFor([&] { return Runs(program).size() >= count; }, 10000);
    }

    struct Program
    {
        const char *action;
        const char *file;
    };
    static constexpr Program Programs[] = {{"actionThe_code_GLOBAL", "Global.exe"},
                                           {"actionThe_code_CHARGE", "Charge.exe"},
                                           {"action_code_ETACHA4", "ETACHA4_GUI.exe"},
                                           {"action_code_GEMINI_GUI", "Gemini.exe"},
                                           {"actionPACE4_fusion_evaporation_code", "PACE4.exe"}};
};

TEST_F(OutsideProgramTest, EachEntryStartsItsCodeWithoutArgumentsInTheCurrentFolder)
{
    const QString expected = "0 " + QDir::currentPath();
    for (const Program &p : Programs) {
        SCOPED_TRACE(p.action);
        Trigger(p.action);
        ASSERT_TRUE(WaitForRuns(p.file, 1));
        EXPECT_EQ(Runs(p.file), QStringList{expected});
    }
    // Chosen twice, the code runs twice, independently.
    Trigger("actionThe_code_GLOBAL");
    Trigger("actionThe_code_GLOBAL");
    ASSERT_TRUE(WaitForRuns("Global.exe", 3));
    QTest::qWait(100);
    EXPECT_EQ(Runs("Global.exe").size(), 3);
    EXPECT_TRUE(gui.messages.isEmpty());
}

TEST_F(OutsideProgramTest, AMissingCodeDoesNothingVisible)
{
    ASSERT_TRUE(QFile::remove(RootFolder + "Charge.exe"));
    // A file that is not a program is not started either.
    QFile plain(RootFolder + "Gemini.exe");
    ASSERT_TRUE(plain.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const QList<QWidget *> before = VisibleWindows();
    Trigger("actionThe_code_CHARGE");
    Trigger("action_code_GEMINI_GUI");
    QTest::qWait(300);
    EXPECT_EQ(VisibleWindows(), before);
    EXPECT_TRUE(gui.messages.isEmpty());
    EXPECT_TRUE(gui.urls.isEmpty());
    EXPECT_TRUE(Runs("Charge.exe").isEmpty());
    EXPECT_TRUE(Runs("Gemini.exe").isEmpty());
    // The other codes still start.
    Trigger("action_code_ETACHA4");
    EXPECT_TRUE(WaitForRuns("ETACHA4_GUI.exe", 1));
}

TEST_F(HelpMenuTest, UpdateOfTheWorkingFolderReplacesEditedFilesAndCountsThem)
{
    const QString example = "files/examples/s42_on_beryllium.wpp";
    const QString edited = WorkFolder + example;
    ASSERT_TRUE(QFile::exists(edited));
    {
        QFile file(edited);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("the user's own edit\n");
    }
    // The files the installation holds of those the working folder takes.
    int installed = 0;
    for (const char *name : WorkFolderRootFiles)
        if (QFile::exists(RootFolder + name)) ++installed;
    for (const WorkFolderEntry &entry : WorkFolderCopyTable)
        for (const char *name : entry.files)
            if (QFile::exists(RootFolder + entry.folder + "/" + name)) ++installed;
    ASSERT_GT(installed, 5);

    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        gui_test::BoxSeen seen;
        {
            auto answer = gui_test::AnswerMessageBox(QMessageBox::Ok, &seen);
            Trigger("actionMyDocumentsUpdate");
        }
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(seen.title, "Copy to MyDocuments");
        EXPECT_EQ(seen.text,
                  QString("%1 files have been copied\nfrom the root directory to\nMyDocuments folder")
                      .arg(installed));
        QFile copy(edited), original(RootFolder + example);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        EXPECT_EQ(copy.readAll(), original.readAll());
    }
}

// The viewer an entry opened: the one image viewer that was not there before
// (other windows may show up meanwhile, and closed viewers are gone first).
ImageViewer *ViewerOpenedBy(const std::function<void()> &trigger)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QSet<QObject *> before;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<ImageViewer *>(w)) before.insert(w);
    trigger();
    QList<ImageViewer *> opened;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *viewer = qobject_cast<ImageViewer *>(w); viewer && !before.contains(w)) opened << viewer;
    EXPECT_EQ(opened.size(), 1);
    return opened.size() == 1 ? opened.front() : nullptr;
}

// Each entry shows the device its text names: "<device> at <laboratory>",
// the laboratory given as "<lab>/<town>" for the home laboratories.
TEST_F(HelpMenuOnSharedWindow, PictureEntriesShowTheirPictures)
{
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const QByteArray name = QString("actionViewSpectrometer%1").arg(i).toLatin1();
        QAction *action = window->findChild<QAction *>(name.constData());
        ASSERT_NE(action, nullptr);
        ImageViewer *viewer = ViewerOpenedBy([&] { Trigger(name.constData()); });
        ASSERT_NE(viewer, nullptr);
        EXPECT_TRUE(viewer->isVisible());
        EXPECT_EQ(viewer->windowTitle(), SeparatorPictureTable[i].title);
        const QString text = action->text();
        const QString device = text.section(" at ", 0, 0), laboratory = text.section(" at ", 1);
        ASSERT_FALSE(device.isEmpty());
        ASSERT_FALSE(laboratory.isEmpty());
        const QString title = viewer->windowTitle();
        EXPECT_TRUE(title.section(" - ", 0, 0).startsWith(device)) << title.toStdString();
        for (const QString &part : laboratory.split('/'))
            EXPECT_TRUE(title.section(" - ", 1).contains(part))
                << title.toStdString() << " / " << part.toStdString();
        viewer->close();
    }
    ImageViewer *table = ViewerOpenedBy([&] { Trigger("actionPeriodic_Table_of_Elements"); });
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->windowTitle().startsWith("Periodic Table of Elements"));
    table->close();
}

} // namespace
