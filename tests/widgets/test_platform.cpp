// The platform layer: the address table and its ini overrides, addresses
// handed to the system, the detached launcher and the font substitutes.
#include "app/qt_gui_services.h"
#include "core/distributions/run_control.h"
#include "core/distributions/web_addresses.h"
#include "widgets/platform.h"

#include <QDesktopServices>
#include <QFile>
#include <QFontDatabase>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Records every address handed to the system for "http", "https", "mailto"
// and "file", so that no test starts a browser or mail program.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // QDesktopServices keeps its handlers for the whole process and calls the slot by its name, so
    // Record must stay a slot that takes one QUrl.
    UrlRecorder()
    {
        for (const char *scheme : {"http", "https", "mailto", "file"})
            QDesktopServices::setUrlHandler(scheme, this, "Record");
    }
    // Gives the schemes back to the system, since the handler table would otherwise go on naming
    // an object that is gone.
    ~UrlRecorder() override
    {
        for (const char *scheme : {"http", "https", "mailto", "file"})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QList<QUrl> opened;
public slots:
    void Record(const QUrl &url) { opened << url; }
};

class PlatformTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test works on paths in a
        // directory that was not created.
        ASSERT_TRUE(dir.isValid());
        // The services are handed over by address and belong to the fixture; TearDown takes them
        // out again before the members are destroyed.
        InstallGuiServices(&services);
    }
    void TearDown() override
    {
        InstallGuiServices(nullptr);
        // The address table outlives a fixture, so it is loaded again without an ini path to keep
        // one test's overrides out of the next.
        LoadWebAddresses(QString());
    }
    QTemporaryDir dir;
    QtGuiServices services;
    UrlRecorder recorder;
};

TEST_F(PlatformTest, AddressesArePlaceholdersUntilTheIniNamesThem)
{
    LoadWebAddresses(dir.filePath("wavopp.ini")); // no file
    const QStringList keys = WebAddressKeys();
    ASSERT_EQ(keys.value(0), "SiteBase");
    EXPECT_EQ(WebAddress("SiteBase"), QString(WebSiteBaseAddress));
    EXPECT_EQ(keys.filter("LogoPage").size(), 16);
    for (const QString &key : keys) {
        const QUrl url(WebAddress(key));
        EXPECT_TRUE(url.isValid()) << key.toStdString();
        const QString host = url.scheme() == "mailto" ? url.path().section('@', 1) : url.host();
        // The dot before the name matters: without it a host such as "notwavopp.example" would
        // pass as a subdomain.
        EXPECT_TRUE(host == "wavopp.example" || host.endsWith(".wavopp.example")) << key.toStdString();
    }
    EXPECT_EQ(WebAddress("NoSuchKey"), "");

    OpenWebSitePage("wavo.html");
    ASSERT_EQ(recorder.opened.size(), 1);
    EXPECT_EQ(recorder.opened[0].toString(), "https://wavopp.example/wavo.html");

    {
        // The block ends the life of the QSettings object, whose destructor writes the file;
        // LoadWebAddresses below must find it on disk.
        QSettings ini(dir.filePath("wavopp.ini"), QSettings::IniFormat);
        ini.setValue("Addresses/SiteBase", "https://physics.example.org/wavo/");
        ini.setValue("Addresses/ContactMail", "mailto:someone@physics.example.org");
        // A known key in another group than Addresses must not count, so SiteMirror1 has to keep
        // its default below.
        ini.setValue("Other/SiteMirror1", "https://ignored.example.org/");
    }
    LoadWebAddresses(dir.filePath("wavopp.ini"));
    EXPECT_EQ(WebAddress("ContactMail"), "mailto:someone@physics.example.org");
    EXPECT_EQ(WebAddress("SiteMirror1"), DefaultWebAddress("SiteMirror1"));
    // The page joins the base without a doubled slash, and the leading slash does not drop
    // "/wavo/" as ordinary URL resolution would. The fragment "#page=12" survives.
    OpenWebSitePage("/doc/manual.pdf#page=12");
    OpenUrl(WebAddress("ContactMail"));
    OpenUrl(QUrl::fromLocalFile(dir.filePath("rates.xlsx")).toString());
    // One address from before the ini was written and three from after it; the assertion also
    // guards the indexes below.
    ASSERT_EQ(recorder.opened.size(), 4);
    EXPECT_EQ(recorder.opened[1].toString(), "https://physics.example.org/wavo/doc/manual.pdf#page=12");
    EXPECT_EQ(recorder.opened[2].scheme(), "mailto");
    EXPECT_EQ(recorder.opened[3].toLocalFile(), dir.filePath("rates.xlsx"));
}

TEST_F(PlatformTest, LauncherPassesArgumentsAsTheyAre)
{
    const QString script = dir.filePath("stub.sh");
    const QString out = dir.filePath("args.txt");
    {
        // The script must be closed before it is started: its text has to be flushed, and a file
        // still open for writing may be refused for execution.
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Writes one line per argument and then the working directory. The output is built under a
        // temporary name and renamed last, so once args.txt exists it is complete.
        f.write("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"$WAVO_STUB_OUT.tmp\"\npwd >> "
                "\"$WAVO_STUB_OUT.tmp\"\nmv \"$WAVO_STUB_OUT.tmp\" \"$WAVO_STUB_OUT\"\n");
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The started script inherits this variable, so it has to be set before the launch.
    qputenv("WAVO_STUB_OUT", out.toLocal8Bit());
    // Passed through a shell, the first argument would split at its blanks and the second would
    // run touch.
    ASSERT_TRUE(LaunchDetached(script, {"file with blanks.dat", "; touch hacked"}, dir.path()));
    // The launch does not wait for the script to end, so the test polls for its output for up to
    // ten seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(out); }, 10000));
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The directory is compared with its symbolic links resolved, because the temporary path may
    // itself lead through one.
    EXPECT_EQ(QString::fromLocal8Bit(f.readAll()),
              "file with blanks.dat\n; touch hacked\n" + QDir(dir.path()).canonicalPath() + "\n");
    EXPECT_FALSE(QFile::exists(dir.filePath("hacked")));
    EXPECT_FALSE(LaunchDetached(dir.filePath("missing-program"), {}));
    EXPECT_FALSE(LaunchDetached(QString(), {}));
    qunsetenv("WAVO_STUB_OUT");
}

TEST_F(PlatformTest, MissingWindowsFontsAreSubstituted)
{
    SubstituteMissingFonts();
    const QStringList installed = QFontDatabase().families();
    const char *const pairs[][2] = {
        {"Arial", "Liberation Sans"},          {"Times New Roman", "Liberation Serif"},
        {"Courier", "Liberation Mono"},        {"Courier New", "Liberation Mono"},
        {"MS Shell Dlg 2", "Liberation Sans"}, {"MS Reference Sans Serif", "DejaVu Sans"},
        {"Segoe UI", "DejaVu Sans"}};
    for (const auto &pair : pairs) {
        // An installed font needs no substitute, so the outcome depends on the machine and such
        // pairs are skipped.
        if (installed.contains(pair[0], Qt::CaseInsensitive)) continue;
        EXPECT_TRUE(QFont::substitutes(pair[0]).contains(pair[1], Qt::CaseInsensitive)) << pair[0];
        // QFontInfo reports the family really used, which can be the substitute only where that
        // one is installed.
        if (installed.contains(pair[1], Qt::CaseInsensitive)) {
            EXPECT_EQ(QFontInfo(QFont(pair[0])).family(), pair[1]);
        }
    }
}

} // namespace

#include "test_platform.moc"
