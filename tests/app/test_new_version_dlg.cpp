// The new-version check: parsing of the version reply, the comparison with
// the running version, the dialog's settings and its requests, answered by an
// HTTP server on 127.0.0.1 that the test runs itself. No request leaves the
// machine: the site list points at that server and no proxy is used.
#include "app/new_version_dlg.h"
#include "core/distributions/web_addresses.h"
#include "core/gui_services.h"
#include "core/state/globals.h"
#include "files/option_file.h"
#include "files/version.h"
#include "gui_test_support.h"
#include "main_window_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QtNetwork/QNetworkProxy>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace {

// A one-page HTTP/1.1 server: every GET is answered with status and body,
// the body optionally in two writes delay ms apart (split after splitAt
// bytes). With hold the connection is accepted but never answered.
class VersionServer
{
public:
    // The server lives in the test's own thread, so requests are read and answered only while the
    // test runs the event loop, as QTest::qWaitFor and QTest::qWait do.
    VersionServer()
    {
        // Port 0 lets the system pick a free port, so two servers can run side by side in one
        // test; Base() reads the port that was given.
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                // Each connection gets its own buffer, because a request may arrive in several
                // reads. The lambda below holds the shared pointer, so the buffer goes when the
                // connection to readyRead goes.
                auto request = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                // The socket is also the context object, so this handler is dropped with it and
                // cannot run on a deleted socket.
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
                    *request += socket->readAll();
                    // An empty line ends the header of a GET. Until it has arrived the handler
                    // returns and the next readyRead adds to the same buffer.
                    if (!request->contains("\r\n\r\n")) return;
                    // Just the request line is kept, such as "GET /version HTTP/1.1". It is
                    // recorded before hold is looked at, so a test can see that a held request has
                    // arrived.
                    requests << request->left(request->indexOf("\r\n"));
                    // hold is read once, when the request is complete. Clearing it later does not
                    // answer a request that was already held back.
                    if (!hold) Answer(socket);
                });
            }
        });
    }
    // The address ends in a slash, so a page name is simply appended: Base() + "version".
    QString Base() const { return QString("http://127.0.0.1:%1/").arg(server.serverPort()); }

    QByteArray status = "200 OK";
    QByteArray body;
    // Counts bytes of the body, not of the header; a negative value sends everything in one write.
    int splitAt = -1;
    int delay = 50;
    bool hold = false;
    QList<QByteArray> requests;

private:
    void Answer(QTcpSocket *socket)
    {
        // Content-Length gives the size of the whole body even when it is sent in two pieces, so
        // the client knows after the first piece that more is to come.
        QByteArray head = "HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: " +
                          QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
        if (splitAt < 0) {
            socket->write(head + body);
            // disconnectFromHost sends what is still in the write buffer before it closes, so the
            // reply is not cut off.
            socket->disconnectFromHost();
            return;
        }
        socket->write(head + body.left(splitAt));
        // Pushes the first piece out now; left in the socket's buffer it could go out together
        // with the rest and the split would be lost.
        socket->flush();
        const QByteArray rest = body.mid(splitAt);
        // The rest is captured by value, so a test may change body meanwhile. With the socket as
        // context the timer does nothing if the client has gone and the socket was deleted.
        QTimer::singleShot(delay, socket, [socket, rest] {
            socket->write(rest);
            socket->disconnectFromHost();
        });
    }

    // As the last member it is destroyed first, together with the sockets that are its children,
    // while the fields used by the handlers still exist.
    QTcpServer server;
};

// The web site and both mirrors at base (an ini file in folder), and no proxy.
void PointVersionSitesAt(const QTemporaryDir &folder, const QString &base)
{
    // This setting is application-wide, so it reaches the dialog's requests without the dialog
    // being told of it.
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    const QString ini = folder.filePath("wavopp.ini");
    QSettings settings(ini, QSettings::IniFormat);
    settings.beginGroup("Addresses");
    // All three keys get the same address, so a check lands at the test's server whichever site is
    // selected.
    for (const char *key : {"SiteBase", "SiteMirror1", "SiteMirror2"}) settings.setValue(key, base);
    settings.endGroup();
    // LoadWebAddresses reads the file by its path while this QSettings object is still alive, so
    // the values must be on disk before the call.
    settings.sync();
    LoadWebAddresses(ini);
}

// Keeps the globals that the dialog reads and writes, and puts them back after each test.
// GoogleTest builds a new fixture for every test, so the folder, the server with its port and the
// recorded services start fresh each time.
class NewVersionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        savedPeriodicity = periodicity;
        // CheckingDate is a plain character buffer. A date such as "17-03-2021" takes 10
        // characters and the terminating zero, which fits the 12 bytes copied here.
        std::memcpy(savedDate, CheckingDate, sizeof savedDate);
        savedSite = WAVOversion_website;
        savedFtp = WAVOftpsite;
        std::memcpy(savedFlags, OptionsChangedFlags, sizeof savedFlags);
        // Index 0 selects the first entry of both lists, so a choice left by an earlier test has
        // no influence. This must come after the two values were saved.
        WAVOversion_website = 0;
        WAVOftpsite = 0;
        PointSitesAt(server.Base());
        InstallGuiServices(&services);
    }
    void TearDown() override
    {
        // services is a member of this fixture and dies with it, so the installed pointer is taken
        // back first.
        InstallGuiServices(nullptr);
        // No test writes none.ini, so this load takes nothing from wavopp.ini, whose server is
        // about to close.
        LoadWebAddresses(folder.filePath("none.ini"));
        periodicity = savedPeriodicity;
        std::memcpy(CheckingDate, savedDate, sizeof savedDate);
        WAVOversion_website = savedSite;
        WAVOftpsite = savedFtp;
        std::memcpy(OptionsChangedFlags, savedFlags, sizeof savedFlags);
    }

    void PointSitesAt(const QString &base) { PointVersionSitesAt(folder, base); }

    // Presses "Check for the new version" and waits for the request to end.
    static bool CheckAndWait(TNewVersionDlg &dialog)
    {
        // mouseClick handles the click before it returns, so the wait below first asks
        // RequestPending after the dialog has had its chance to start the request.
        QTest::mouseClick(dialog.findChild<QPushButton *>("pB_NV_CHECK"), Qt::LeftButton);
        // False means that the request was still pending after 5 seconds; the callers therefore
        // wrap the call in ASSERT_TRUE.
        return QTest::qWaitFor([&] { return !dialog.RequestPending(); }, 5000);
    }
    static QString Text(TNewVersionDlg &dialog, const char *label)
    {
        // The name must be that of a label in the form: findChild gives null for an unknown name
        // and the result is used unchecked.
        return dialog.findChild<QLabel *>(label)->text();
    }
    static bool PictureShown(TNewVersionDlg &dialog)
    {
        // isVisible is true only if the dialog is on screen as well, so a closed dialog counts as
        // showing no picture, whatever the label's own state.
        return dialog.findChild<QLabel *>("label_NV_BMP_REF")->isVisible();
    }

    QTemporaryDir folder;
    VersionServer server;
    ScriptedGui services;
    int32_t savedPeriodicity = 0;
    char savedDate[12] = {};
    int32_t savedSite = 0;
    int32_t savedFtp = 0;
    uint32_t savedFlags[2] = {};
};

TEST(VersionReply, PacksAndComparesWithTheRunningVersion)
{
    // Packing by hand: major * 100000 + minor * 1000 + patch, missing parts 0.
    struct Case
    {
        const char *text;
        int32_t packed;
        bool newer; // than 14.21.03 = 1421003
    };
    // The comparison is strict and goes by the packed number: 14.20.999 gives 1420999, which is
    // below 1421003, and 14.21.03 equals the running version, so neither is newer. Text without a
    // number packs to 0 and so cannot be newer.
    for (const Case &c : {Case{"14.22", 1422000, true}, Case{"14.20.999", 1420999, false},
                          Case{"15", 1500000, true}, Case{"14.21.03", 1421003, false},
                          Case{"14.21.04", 1421004, true}, Case{"version", 0, false}, Case{"", 0, false}}) {
        EXPECT_EQ(VersionNumber(QByteArray(c.text)).Packed(), c.packed) << c.text;
        EXPECT_EQ(IsNewerVersion(c.text), c.newer) << c.text;
    }
}

// The carriage return is what makes a reply readable. In "14.21.04\r\nA\r\nB\r\n" the text before
// the first one is the version, and the remaining lines lose their line ends and join to "AB".
// Without a carriage return the function returns false.
TEST(VersionReply, VersionEndsAtTheCarriageReturnAndTheRestJoinsItsLines)
{
    struct Case
    {
        const char *text;
        bool read;
        const char *version;
        const char *date;
    };
    for (const Case &c :
         {Case{"14.21.04\r\n11-JAN-2021", true, "14.21.04", "11-JAN-2021"},
          Case{"14.21.04\r\nA\r\nB\r\n", true, "14.21.04", "AB"}, Case{"14.21.04\r\n", true, "14.21.04", ""},
          Case{"14.21.04\n11-JAN-2021\n", false, "", ""}, Case{"14.21", false, "", ""}}) {
        // Declared inside the loop so that both start empty; the unreadable replies must leave
        // them so.
        QString version, date;
        EXPECT_EQ(ParseVersionReply(c.text, version, date), c.read) << c.text;
        EXPECT_EQ(version, c.version) << c.text;
        EXPECT_EQ(date, c.date) << c.text;
    }
}

TEST_F(NewVersionTest, RepliesShowTheNewestVersionAndThePictureWhenNewer)
{
    struct Case
    {
        QByteArray body;
        const char *version;
        const char *date;
        bool picture;
    };
    const Case cases[] = {{"14.21.04\r\n11-JAN-2021", "14.21.04", "11-JAN-2021", true},
                          {"14.21.03\r\n26-DEC-2020", "14.21.03", "26-DEC-2020", false},
                          {"14.22\r\nA\r\nB\r\n", "14.22", "AB", true},
                          // Line feeds only: nothing is read, the fresh picture stays hidden.
                          {"14.21.04\n11-JAN-2021\n", "", "", false}};
    for (const Case &c : cases) {
        server.body = c.body;
        // A new dialog for each case, so labels and picture of the case before cannot make this
        // one pass. The false selects the manual mode, in which the dialog shows itself and waits
        // for the button.
        TNewVersionDlg dialog(nullptr, false);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(server.requests.isEmpty()) << "no request before the button";
        ASSERT_TRUE(CheckAndWait(dialog)) << c.body.constData();
        EXPECT_EQ(Text(dialog, "label_NV_LAST_VERSION"), c.version) << c.body.constData();
        EXPECT_EQ(Text(dialog, "label_NV_LAST_VERSION_DATE"), c.date) << c.body.constData();
        EXPECT_EQ(PictureShown(dialog), c.picture) << c.body.constData();
        EXPECT_EQ(dialog.NewerAvailable(), c.picture);
        EXPECT_EQ(dialog.RequestUrl().toString(), server.Base() + "version");
        // One case is enough for the saved picture. The QString makes this a comparison of text;
        // two char pointers would be compared by address.
        if (c.picture && c.date == QString("11-JAN-2021")) gui_test::SaveGrab(&dialog, "new_version_dlg");
        // The server outlives the dialogs, so its list is emptied or the next case's "no request
        // before the button" would fail.
        server.requests.clear();
    }
}

TEST_F(NewVersionTest, RequestGoesToTheChosenSiteAsAPlainGet)
{
    server.body = "14.21.03\r\n26-DEC-2020";
    VersionServer mirror;
    // The two servers answer with different versions, so the label at the end also tells which of
    // them was asked.
    mirror.body = "14.21.04\r\n11-JAN-2021";
    const QString ini = folder.filePath("wavopp.ini");
    {
        // Only the second mirror is replaced; the other two keys keep the address written by
        // SetUp. The block ends the QSettings object, which writes the file before it is loaded
        // again.
        QSettings settings(ini, QSettings::IniFormat);
        settings.setValue("Addresses/SiteMirror2", mirror.Base());
    }
    LoadWebAddresses(ini);
    TNewVersionDlg dialog(nullptr, false);
    dialog.findChild<QComboBox *>("cmb_NV_SITE")->setCurrentIndex(2);
    // The choice is stored as soon as it is made, before any check.
    EXPECT_EQ(WAVOversion_website, 2);
    ASSERT_TRUE(CheckAndWait(dialog));
    EXPECT_TRUE(server.requests.isEmpty());
    // An assertion, because the next line takes the first element.
    ASSERT_EQ(mirror.requests.size(), 1);
    EXPECT_EQ(mirror.requests[0], "GET /version HTTP/1.1");
    EXPECT_EQ(Text(dialog, "label_NV_LAST_VERSION"), "14.21.04");
}

TEST_F(NewVersionTest, AReplyInTwoPiecesGivesTheSameResultAsWhole)
{
    // Split inside the version text, and just after the carriage return.
    for (int split : {3, 9}) {
        server.body = "14.21.04\r\n11-JAN-2021";
        server.splitAt = split;
        TNewVersionDlg dialog(nullptr, false);
        ASSERT_TRUE(CheckAndWait(dialog));
        EXPECT_EQ(Text(dialog, "label_NV_LAST_VERSION"), "14.21.04") << split;
        EXPECT_EQ(Text(dialog, "label_NV_LAST_VERSION_DATE"), "11-JAN-2021") << split;
        EXPECT_TRUE(PictureShown(dialog)) << split;
    }
}

TEST_F(NewVersionTest, FailuresShowFalseAndKeepAnEarlierNewerVersion)
{
    server.body = "14.21.04\r\n11-JAN-2021";
    TNewVersionDlg dialog(nullptr, false);
    ASSERT_TRUE(CheckAndWait(dialog));
    // The premise of the second half: there must be a newer version on record for the failure to
    // leave alone.
    ASSERT_TRUE(dialog.NewerAvailable());

    server.status = "404 Not Found";
    server.body = "no such page";
    // The same dialog asks again, so the labels must change from the good answer to the failure
    // texts while NewerAvailable stays true.
    ASSERT_TRUE(CheckAndWait(dialog));
    EXPECT_EQ(Text(dialog, "label_NV_LAST_VERSION"), "false");
    EXPECT_EQ(Text(dialog, "label_NV_LAST_VERSION_DATE"), "no results");
    EXPECT_TRUE(dialog.NewerAvailable());

    // A port on which nobody listens.
    QTcpServer closed;
    // Listening for a moment yields a port that was free just now. After close() a connection to
    // it is refused, which is a failure of the network and not an HTTP error like the 404 above.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QString base = QString("http://127.0.0.1:%1/").arg(closed.serverPort());
    closed.close();
    PointSitesAt(base);
    // The first dialog still has its newer version on record, so a hidden picture can be expected
    // only from a new dialog.
    TNewVersionDlg fresh(nullptr, false);
    ASSERT_TRUE(CheckAndWait(fresh));
    EXPECT_EQ(Text(fresh, "label_NV_LAST_VERSION"), "false");
    EXPECT_EQ(Text(fresh, "label_NV_LAST_VERSION_DATE"), "no results");
    EXPECT_FALSE(PictureShown(fresh));
}

TEST_F(NewVersionTest, ASecondCheckReplacesAPendingRequest)
{
    server.hold = true;
    server.body = "14.21.04\r\n11-JAN-2021";
    TNewVersionDlg dialog(nullptr, false);
    // Clicked directly, since CheckAndWait would sit out its 5 seconds on a request that is not
    // answered.
    QTest::mouseClick(dialog.findChild<QPushButton *>("pB_NV_CHECK"), Qt::LeftButton);
    // The first request must have reached the server before hold is cleared. Otherwise it would be
    // answered as well and nothing would be pending for the second click to replace.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests.size() == 1; }, 5000));
    server.hold = false;
    ASSERT_TRUE(CheckAndWait(dialog));
    EXPECT_EQ(server.requests.size(), 2);
    // The aborted first request reports no error over the answered one.
    QTest::qWait(100);
    EXPECT_EQ(Text(dialog, "label_NV_LAST_VERSION"), "14.21.04");
    EXPECT_TRUE(PictureShown(dialog));
}

TEST_F(NewVersionTest, StartupModeAsksByItselfAndClosesUnlessNewer)
{
    struct Case
    {
        QByteArray status;
        QByteArray body;
        bool staysOpen;
    };
    for (const Case &c : {Case{"200 OK", "14.21.03\r\n26-DEC-2020", false}, Case{"404 Not Found", "", false},
                          Case{"200 OK", "14.21.04\r\n11-JAN-2021", true}}) {
        server.status = c.status;
        server.body = c.body;
        server.requests.clear();
        TNewVersionDlg dialog(nullptr, true);
        EXPECT_FALSE(dialog.isVisible()) << "its caller shows it";
        dialog.show();
        // Nobody clicks here, so the arrival of the request is awaited first. RequestPending alone
        // could still be false because the request has not begun.
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests.size() == 1; }, 5000)) << c.body.constData();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.RequestPending(); }, 5000));
        // Runs the event loop a little longer, so that a close which follows the end of the
        // request has happened before visibility is checked.
        QTest::qWait(20);
        EXPECT_EQ(dialog.isVisible(), c.staysOpen) << c.body.constData();
        EXPECT_EQ(PictureShown(dialog), c.staysOpen);
    }
}

TEST_F(NewVersionTest, PeriodChoiceStoresTheNextDate)
{
    // Index 4 of the list is "monthly"; the indices run from 0, never, to 7, yearly.
    periodicity = 4;
    qstrcpy(CheckingDate, "17-03-2021");
    TNewVersionDlg dialog(nullptr, false);
    auto *period = dialog.findChild<QComboBox *>("cmb_NV_TIME_TO_CHECK");
    EXPECT_EQ(period->count(), 8);
    EXPECT_EQ(period->currentText(), "monthly");
    // Setting the current items while constructing changes nothing.
    EXPECT_STREQ(CheckingDate, "17-03-2021");
    EXPECT_EQ(Text(dialog, "label_NV_CHECKING_DATE"), "17-MAR-2021");

    // Days from today: weekly 7, yearly 365.
    for (const auto &[index, days] : {std::pair{2, 7}, std::pair{7, 365}}) {
        period->setCurrentIndex(index);
        const QDate due = QDate::currentDate().addDays(days);
        EXPECT_EQ(periodicity, index);
        EXPECT_EQ(QString(CheckingDate), due.toString("dd-MM-yyyy")) << index;
        // The label shows the month by name and in capitals, unlike the stored text: 17-03-2021
        // appears as 17-MAR-2021. The C locale gives English month names on every machine.
        EXPECT_EQ(Text(dialog, "label_NV_CHECKING_DATE"),
                  QLocale::c().toString(due, "dd-MMM-yyyy").toUpper());
    }

    period->setCurrentIndex(0); // never: yesterday, shown as a blank
    EXPECT_EQ(periodicity, 0);
    // Yesterday taken alone would be a due date. It is the periodicity of 0 that keeps the
    // reminder quiet, as the reminder test below checks.
    EXPECT_EQ(QString(CheckingDate), QDate::currentDate().addDays(-1).toString("dd-MM-yyyy"));
    EXPECT_EQ(Text(dialog, "label_NV_CHECKING_DATE"), " ");
}

TEST_F(NewVersionTest, GetSeeAndMakeDefault)
{
    {
        TNewVersionDlg dialog(nullptr, false);
        EXPECT_EQ(dialog.findChild<QComboBox *>("cmb_NV_FTP")->currentText(), WebAddress("DownloadPage"));
        QTest::mouseClick(dialog.findChild<QPushButton *>("pB_NV_GET"), Qt::LeftButton);
        QTest::mouseClick(dialog.findChild<QPushButton *>("pB_NV_SEE"), Qt::LeftButton);
        // Both buttons hand their address to the installed services, in the order of the clicks.
        // The list of changes is taken from the chosen site, the download page is an address of
        // its own.
        EXPECT_EQ(services.urls, QStringList({WebAddress("DownloadPage"), server.Base() + "changes.html"}));

        // Cleared first, so the comparison with bit 10 also shows that the button sets no other
        // bit of this word.
        OptionsChangedFlags[0] = 0;
        QTest::mouseClick(dialog.findChild<QPushButton *>("pB_DEFAULT1"), Qt::LeftButton);
        EXPECT_EQ(OptionsChangedFlags[0], 1u << 10);
        QTest::mouseClick(dialog.findChild<QPushButton *>("pbCancel"), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    // The former FTP site: a warning, and nothing opens.
    services.urls.clear();
    // Set before the dialog is constructed, because the list takes its current item from it. Value
    // 1 has no entry any more, hence index -1.
    WAVOftpsite = 1;
    TNewVersionDlg dialog(nullptr, false);
    EXPECT_EQ(dialog.findChild<QComboBox *>("cmb_NV_FTP")->currentIndex(), -1);
    gui_test::BoxSeen seen;
    {
        // The answer is prepared before the click, since the message box appears while the click
        // is being handled.
        auto answer = gui_test::AnswerMessageBox(QMessageBox::Ok, &seen);
        QTest::mouseClick(dialog.findChild<QPushButton *>("pB_NV_GET"), Qt::LeftButton);
    }
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, "FTP");
    EXPECT_EQ(seen.text, "no ftp more");
    EXPECT_TRUE(services.urls.isEmpty());
}

TEST_F(NewVersionTest, FormShowsTheRunningVersion)
{
    TNewVersionDlg dialog(nullptr, false);
    EXPECT_EQ(dialog.windowTitle(), "Check for the new version of the code");
    EXPECT_EQ(Text(dialog, "label_NV_YOUR_VERSION"), ProgramVersion);
    EXPECT_EQ(Text(dialog, "label_NV_YOUR_VERSION_DATE"), "26-DEC-2020");
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_EQ(dialog.findChild<QPushButton *>("pB_NV_CHECK")->text(), "  Check for the new version");
    EXPECT_EQ(dialog.findChild<QPushButton *>("pbCancel")->text(), " Quit");
    // The picture is loaded from the start and merely hidden until a newer version is found.
    EXPECT_FALSE(dialog.findChild<QLabel *>("label_NV_BMP_REF")->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_FALSE(PictureShown(dialog));
    auto *sites = dialog.findChild<QComboBox *>("cmb_NV_SITE");
    ASSERT_EQ(sites->count(), 3);
    EXPECT_EQ(sites->itemText(0), server.Base());
}

// The reminder writes the option file, which needs the records of a started
// window.
class ReminderTest : public StartedWindowTest
{
protected:
    void SetUp() override
    {
        // The base class comes first here and last in TearDown, so the window exists while the
        // globals are changed and put back.
        StartedWindowTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        savedPeriodicity = periodicity;
        std::memcpy(savedDate, CheckingDate, sizeof savedDate);
        savedCurrent = CurrentOptionsFileName;
        // The reminder writes to the file named here, so the name is pointed into the temporary
        // folder and the real option file stays as it is.
        CurrentOptionsFileName = folder.filePath("current.wopt");
        PointVersionSitesAt(folder, server.Base());
    }
    void TearDown() override
    {
        LoadWebAddresses(folder.filePath("none.ini"));
        periodicity = savedPeriodicity;
        std::memcpy(CheckingDate, savedDate, sizeof savedDate);
        CurrentOptionsFileName = savedCurrent;
        StartedWindowTest::TearDown();
    }
    QTemporaryDir folder;
    VersionServer server;
    int32_t savedPeriodicity = 0;
    char savedDate[12] = {};
    QString savedCurrent;
};
// Its cases that leave the window as they found it share one.
using ReminderOnSharedWindow = ReminderTest;

TEST_F(ReminderOnSharedWindow, MovesADueDateAndWritesItBeforeAsking)
{
    server.body = "14.21.03\r\n26-DEC-2020";
    const QString today = QDate::currentDate().toString("dd-MM-yyyy");
    // The reminder adds one day to the period: weekly gives today plus 8, whereas choosing
    // "weekly" in the dialog gives today plus 7.
    const QString next = QDate::currentDate().addDays(1 + 7).toString("dd-MM-yyyy");
    auto stored = [&] {
        QSettings file(CurrentOptionsFileName, QSettings::IniFormat);
        return file.value("Internet/CheckingDate").toString();
    };

    // Never by itself with periodicity 0, whatever the date.
    periodicity = 0;
    qstrcpy(CheckingDate, "01-01-2001");
    EXPECT_EQ(RunNewVersionReminderCheck(), nullptr);
    EXPECT_FALSE(QFile::exists(CurrentOptionsFileName));

    // Weekly, due today (and a date that is no date counts as due).
    periodicity = 2;
    // Keeps the bytes alive for the whole loop, which holds a bare pointer to them.
    const QByteArray todayText = today.toLatin1();
    for (const char *date : {todayText.constData(), "31-02-2021", "soon"}) {
        // With the file gone, stored() can find nothing but what this round wrote.
        QFile::remove(CurrentOptionsFileName);
        qstrcpy(CheckingDate, QByteArray(date).constData());
        server.requests.clear();
        // The dialog deletes itself after closing. QPointer turns null then, which the wait below
        // uses as its signal.
        QPointer<TNewVersionDlg> dialog = RunNewVersionReminderCheck();
        ASSERT_TRUE(dialog) << date;
        EXPECT_EQ(QString(CheckingDate), next) << date;
        EXPECT_EQ(stored(), next) << "on disk when the dialog opens";
        EXPECT_TRUE(dialog->isVisible());
        // Not newer: it asks once and closes (and is deleted) by itself.
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 5000)) << date;
        EXPECT_EQ(server.requests.size(), 1);
        // The next start on the same day finds nothing due.
        EXPECT_EQ(RunNewVersionReminderCheck(), nullptr);
    }
}

// The reminder as the start-up runs it: the option file that the start-up
// loads names the period and the date.
class StartupReminderTest : public MainWindowTest
{
protected:
    void TearDown() override
    {
        // Switched off before anything else, so that the windows of later tests start without a
        // reminder.
        NewVersionReminderEnabled = false;
        if (window) {
            ProjectModified = false;
            window->close();
            window.reset();
        }
        LoadWebAddresses(folder.filePath("none.ini"));
        MainWindowTest::TearDown();
    }
    // Constructs the window, writes the period and the date into the option
    // file it will load, and starts it with the sites at the test's server.
    void StartWith(int period, const char *date)
    {
        window = std::make_unique<TestWindow>();
        ASSERT_EQ(window->StartupFailure(), 0);
        optionFile = QDir(OptionsFolder).absoluteFilePath(window->files.OptionFileName);
        ASSERT_TRUE(QFile::exists(optionFile)) << optionFile.toStdString();
        {
            // The block ends the QSettings object and so writes the file, which the start-up below
            // then loads.
            QSettings file(optionFile, QSettings::IniFormat);
            file.setValue("Internet/periodicity", period);
            file.setValue("Internet/CheckingDate", date);
        }
        ASSERT_TRUE(folder.isValid());
        PointVersionSitesAt(folder, server.Base());
        NewVersionReminderEnabled = true;
        window->show();
        window->PostShowStartUp();
    }
    QPointer<TNewVersionDlg> OpenDialog() const
    {
        // The dialog has no parent window, so it is looked up among the top-level widgets. A
        // closed one may linger there until it is deleted, hence the test for visibility.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<TNewVersionDlg *>(w); d && d->isVisible()) return d;
        return nullptr;
    }
    QTemporaryDir folder;
    VersionServer server;
    std::unique_ptr<TestWindow> window;
    QString optionFile;
};

TEST_F(StartupReminderTest, ADueCheckAsksTheSiteOnceAndStaysOpenForANewerVersion)
{
    server.body = "14.21.04\r\n11-JAN-2021";
    StartWith(1, "01-01-2001"); // daily, long due
    // Daily is one day, plus the extra day that the reminder adds: today plus 2.
    const QString next = QDate::currentDate().addDays(1 + 1).toString("dd-MM-yyyy");
    EXPECT_EQ(QString(CheckingDate), next);
    EXPECT_EQ(QSettings(optionFile, QSettings::IniFormat).value("Internet/CheckingDate").toString(), next);
    QPointer<TNewVersionDlg> dialog = OpenDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->parentWidget(), nullptr);
    EXPECT_FALSE(dialog->isModal());
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests.size() == 1; }, 5000));
    // The pointer is tested first, because a dialog that closed by itself would be deleted and the
    // call would go through null.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog && !dialog->RequestPending(); }, 5000));
    QTest::qWait(20);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->findChild<QLabel *>("label_NV_BMP_REF")->isVisible());
    EXPECT_EQ(dialog->findChild<QLabel *>("label_NV_LAST_VERSION")->text(), "14.21.04");
    // Closing the main window closes the reminder too.
    ProjectModified = false;
    window->close();
    // A deletion asked for with deleteLater waits for the event loop; this carries it out at once,
    // so the pointer can be checked in the next line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(StartupReminderTest, NoDialogWhenNotDueOrNever)
{
    const QString tomorrow = QDate::currentDate().addDays(1).toString("dd-MM-yyyy");
    const struct
    {
        int period;
        QString date;
    } cases[] = {{2, tomorrow}, {0, "01-01-2001"}, {0, "no date"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.date.toStdString());
        StartWith(c.period, c.date.toLatin1().constData());
        EXPECT_FALSE(OpenDialog());
        EXPECT_EQ(QString(CheckingDate), c.date) << "unchanged";
        // Leaves time for a request that might be sent with a delay before the empty list is taken
        // as proof.
        QTest::qWait(700);
        EXPECT_TRUE(server.requests.isEmpty());
        ProjectModified = false;
        window->close();
        window.reset();
    }
}

using HelpMenuVersionCheck = StartedWindowTest;
using HelpMenuVersionCheckOnSharedWindow = StartedWindowTest;

TEST_F(HelpMenuVersionCheckOnSharedWindow, OpensAParentlessDialogThatSendsNothingByItselfAndIsFreedOnQuit)
{
    QAction *action = window->findChild<QAction *>("actionCheck_for_new_version");
    ASSERT_NE(action, nullptr);
    // trigger() does nothing on a disabled action, so the test does not depend on whether the
    // window has enabled it.
    action->setEnabled(true);
    action->trigger();
    QPointer<TNewVersionDlg> dialog;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<TNewVersionDlg *>(w)) dialog = d;
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->parentWidget(), nullptr);
    EXPECT_FALSE(dialog->RequestPending());
    QTest::mouseClick(dialog->findChild<QPushButton *>("pbCancel"), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

} // namespace
