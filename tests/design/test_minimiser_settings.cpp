// The minimiser settings dialog and the example run, headless.
#include "support/message_recorder.h"

#include "core/distributions/web_addresses.h"
#include "core/state/globals.h"
#include "design/minimiser_examples.h"
#include "design/topticfitsettings_dlg.h"
#include "files/option_file.h"
#include "widgets/list_windows.h"

#include <QCheckBox>
#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// Fresh settings and a working folder of its own for each test.
struct SettingsDialogTest : ::testing::Test
{
    // QTemporaryDir deletes the folder and its contents when the fixture is destroyed, so no log
    // of one test is seen by the next.
    QTemporaryDir dir;
    // These initialisers run before the constructor body, so they copy the globals as they were
    // before the test changed them. The destructor writes the copies back.
    QString workDir = WorkDir;
    LevmarRecord settings = LevmarSettings;
    uint32_t flags[2] = {OptionsChangedFlags[0], OptionsChangedFlags[1]};
    SettingsDialogTest()
    {
        // QTemporaryDir::path() has no trailing slash, and file names are formed by plain joining
        // (WorkDir + name), so the slash must be added here.
        WorkDir = dir.path() + "/";
        LevmarSettings = LevmarRecord();
        // Cleared because the first test expects this word to be still 0 after several OKs without
        // "Make default".
        OptionsChangedFlags[1] = 0;
    }
    // GoogleTest destroys the fixture after a failed ASSERT too, so the globals come back even
    // when a test stops half way.
    ~SettingsDialogTest() override
    {
        WorkDir = workDir;
        LevmarSettings = settings;
        OptionsChangedFlags[0] = flags[0];
        OptionsChangedFlags[1] = flags[1];
    }
    // Puts text in by setText, which does not consult a validator, so the text checks of the
    // dialog's OK are reached with words and empty fields as well.
    static void Type(QLineEdit *edit, const QString &text)
    {
        edit->selectAll();
        edit->del();
        edit->setText(text);
    }
    // A file that cannot be opened reads as an empty string, which then fails the caller's check
    // of the first line. Text mode turns CR LF into a single line feed, so the "\n" in the
    // expected texts fits on each platform.
    static QString Read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

// Returns a value, so it cannot use ASSERT, which leaves a function by a plain return. A wrong
// object name is recorded by name and null is handed back.
QLineEdit *Edit(QDialog &dlg, const char *name)
{
    auto *w = dlg.findChild<QLineEdit *>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
}
QCheckBox *Check(QDialog &dlg, const char *name)
{
    auto *w = dlg.findChild<QCheckBox *>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
}
// Being void, this one can use ASSERT and stop before the null pointer is used. click() runs
// directly connected slots before it returns, so callers check the outcome on the next line.
void Click(QDialog &dlg, const char *name)
{
    auto *w = dlg.findChild<QPushButton *>(name);
    ASSERT_NE(w, nullptr) << name;
    w->click();
}

// The report of one run of the driver, through a temporary file.
QString Report(int problem, int jacobian, int box, int itmax = 1000)
{
    std::FILE *f = std::tmpfile();
    // The same five values the dialog shows by default. The first is the starting mu, which the
    // report prints back as "0: 1.000e-03".
    const double opts[5] = {1e-3, 1e-15, 1e-15, 1e-20, 1e-6};
    RunMinimizerExample(f, problem, jacobian, box, itmax, opts);
    // C requires a repositioning between writing and reading on one stream. It also moves to the
    // start, without which the loop would find only the end of the file.
    std::rewind(f);
    QByteArray text;
    char buffer[4096];
    // Appends just the bytes got, as the buffer has no closing zero. A report of 5000 bytes comes
    // as 4096, then 904, then 0, which ends the loop.
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, int(got));
    std::fclose(f);
    return QString::fromUtf8(text);
}

} // namespace

TEST_F(SettingsDialogTest, ShowsTheSettingsAndStoresTheLimitsItAccepts)
{
    TOpticFitSettingsDlg dlg(nullptr);
    EXPECT_EQ(dlg.windowTitle(), "Levmar minimization settings");
    const QLabel *info = dlg.findChild<QLabel *>("label_30");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->text(), "LEVMAR:\nLevenberg_Marquardt\nnonlinear least squares\nalgorithms by Manolis Lourakis");
    // Listed in the order of opts[0] to opts[4], in exponent form with two decimals. The texts
    // come from the default record the fixture put in place.
    const QStringList expected = {"1.00e-03", "1.00e-15", "1.00e-15", "1.00e-20", "1.00e-06"};
    QLineEdit *const options[5] = {Edit(dlg, "edit_OPTICFIT_OPT0"), Edit(dlg, "edit_OPTICFIT_OPT1"),
                                   Edit(dlg, "edit_OPTICFIT_OPT2"), Edit(dlg, "edit_OPTICFIT_OPT3"),
                                   Edit(dlg, "edit_OPTICFIT_OPT4")};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(options[i]->text(), expected[i]) << i;
    EXPECT_EQ(Edit(dlg, "edit_OPTICFIT_N")->text(), "10");
    EXPECT_EQ(Edit(dlg, "edit_OPTICFIT_EXAMPLE_N")->text(), "4");
    EXPECT_TRUE(Check(dlg, "cB_OPTICFIT_USE_BOX")->isChecked());
    EXPECT_FALSE(Check(dlg, "cbDefault")->isChecked());
    // No minus sign in the option fields.
    options[4]->clear();
    // Real key events go through the field's input checks, which setText would pass by. The field
    // is emptied first so that an accepted minus would stand at the front.
    QTest::keyClicks(options[4], "-1");
    EXPECT_FALSE(options[4]->text().startsWith("-"));

    struct Case
    {
        QString niter, example;
        int storedNiter, storedExample;
    };
    // Limits are moved to the nearest allowed value and the dialog still closes: iterations 0 and
    // -5 become 1, example 20 becomes 15 and -3 becomes 0. The pair 250 and 7 lies inside and is
    // stored unchanged.
    for (const Case &c : {Case{"0", "20", 1, 15}, Case{"-5", "-3", 1, 0}, Case{"250", "7", 250, 7}}) {
        TOpticFitSettingsDlg d(nullptr);
        Type(Edit(d, "edit_OPTICFIT_N"), c.niter);
        Type(Edit(d, "edit_OPTICFIT_EXAMPLE_N"), c.example);
        Check(d, "cB_OPTICFIT_USE_BOX")->setChecked(false);
        Click(d, "pbOk");
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(LevmarSettings.Niter, c.storedNiter) << c.niter.toStdString();
        EXPECT_EQ(LevmarSettings.Example, c.storedExample) << c.example.toStdString();
        EXPECT_EQ(LevmarSettings.UseBounds, 0);
    }
    // OK without "Make default" marks nothing for the option file; with it,
    // bit 0 of the second word (the group "Levmar").
    EXPECT_EQ(OptionsChangedFlags[1], 0u);
    TOpticFitSettingsDlg d(nullptr);
    Check(d, "cbDefault")->setChecked(true);
    Click(d, "pbOk");
    EXPECT_EQ(OptionsChangedFlags[1] & 1u, 1u);
}

TEST_F(SettingsDialogTest, UnusableNumbersAreNamedAndTheSettingsStay)
{
    MessageRecorder recorder;
    // 33 differs from the default 10, so both a stored wrong value and a reset to the defaults
    // would be noticed. It must be set before the dialog is built.
    LevmarSettings.Niter = 33;
    TOpticFitSettingsDlg dlg(nullptr);
    Type(Edit(dlg, "edit_OPTICFIT_N"), "many");
    // An empty field counts as no number, not as zero.
    Type(Edit(dlg, "edit_OPTICFIT_OPT2"), "");
    Click(dlg, "pbOk");
    EXPECT_NE(dlg.result(), QDialog::Accepted); // still open to mend them
    // One press of OK reports both fields, the iterations first. ASSERT guards the two index
    // accesses below.
    ASSERT_EQ(recorder.messages.size(), 2);
    EXPECT_TRUE(recorder.messages[0].contains("Maximum number of iterations"))
        << recorder.messages[0].toStdString();
    EXPECT_TRUE(recorder.messages[1].contains("epsilon 2")) << recorder.messages[1].toStdString();
    EXPECT_EQ(LevmarSettings.Niter, 33);
    EXPECT_EQ(LevmarSettings.opts[2], 1e-15);
}

// The option and project files read back at most a million iterations: a
// larger limit taken silently would be saved and then refused on the next
// read. It is named instead and the limit stays; a million itself is taken.
TEST_F(SettingsDialogTest, LimitTheFilesCannotReadBackIsNamedAndStays)
{
    MessageRecorder recorder;
    LevmarSettings.Niter = 33;
    TOpticFitSettingsDlg refused(nullptr);
    // The first value above the limit; the second half takes 1000000, the last one below it. Too
    // large a number is refused, whereas one that is too small is raised to 1 and accepted.
    Type(Edit(refused, "edit_OPTICFIT_N"), "1000001");
    Click(refused, "pbOk");
    EXPECT_NE(refused.result(), QDialog::Accepted);
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_TRUE(recorder.messages[0].contains("Maximum number of iterations"))
        << recorder.messages[0].toStdString();
    EXPECT_TRUE(recorder.messages[0].contains("1000001")) << recorder.messages[0].toStdString();
    EXPECT_EQ(LevmarSettings.Niter, 33);

    TOpticFitSettingsDlg taken(nullptr);
    Type(Edit(taken, "edit_OPTICFIT_N"), "1000000");
    Click(taken, "pbOk");
    EXPECT_EQ(taken.result(), QDialog::Accepted);
    EXPECT_EQ(LevmarSettings.Niter, 1000000);
    // The one message is still that of the refused dialog, so the accepted one added none.
    EXPECT_EQ(recorder.messages.size(), 1);
}

TEST_F(SettingsDialogTest, ExampleRunWritesFourLogsAndCancelRestores)
{
    TOpticFitSettingsDlg dlg(nullptr);
    Type(Edit(dlg, "edit_OPTICFIT_N"), "1000");
    Click(dlg, "pB_OPTICFIT_MINIMIZATION");
    // The run took the controls at once.
    EXPECT_EQ(LevmarSettings.Niter, 1000);
    const QList<TListWinFile *> windows = dlg.ExampleLogWindows();
    EXPECT_EQ(windows.size(), 4);
    for (const char *name : {"LevMar 4 00.log", "LevMar 4 01.log", "LevMar 4 10.log", "LevMar 4 11.log"}) {
        const QString text = Read(WorkDir + name);
        EXPECT_TRUE(text.startsWith(QString(name) + "\n")) << name;
        // Index 9 is the first of the two digits after the example number: "LevMar 4 " fills 0 to
        // 8. This holds only for a one-digit example number.
        const bool jacobian = name[9] == '1';
        const int jacobLine = text.indexOf("Jacob:");
        // indexOf gives -1 for a missing text, which would make the order check below meaningless.
        ASSERT_GE(jacobLine, 0) << name;
        // Only the runs with the Jacobian check it, before "Jacob:".
        EXPECT_EQ(text.count(QRegularExpression("gradient \\d+, err ")), jacobian ? 16 : 0) << name;
        if (jacobian) {
            EXPECT_LT(text.lastIndexOf("---- gradient stop"), jacobLine);
        }
        EXPECT_TRUE(text.contains("==>  Results for Meyer's (reformulated) problem(4):")) << name;
        // Meyer's minimum, MGH problem 10 reformulated: 87.9458e-6.
        EXPECT_TRUE(text.contains("1: 8.795e-05 \t||e||_2\n")) << name;
    }
    for (TListWinFile *w : windows) w->close();
    QApplication::processEvents();
    Click(dlg, "pbCancel");
    // Cancel takes back what the run had already stored: 10 from the fixture, 1000 from the run,
    // then 10 again.
    EXPECT_EQ(LevmarSettings.Niter, 10);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

TEST_F(SettingsDialogTest, ALogThatCannotBeCreatedEndsTheRunsWithoutAMessage)
{
    MessageRecorder recorder;
    // Creating a file does not create its folder, so the first log already fails to open. The path
    // is changed before the run because the log names are formed from it.
    WorkDir = dir.path() + "/no such folder/";
    TOpticFitSettingsDlg dlg(nullptr);
    Type(Edit(dlg, "edit_OPTICFIT_N"), "77");
    Click(dlg, "pB_OPTICFIT_MINIMIZATION");
    EXPECT_TRUE(dlg.ExampleLogWindows().isEmpty());
    EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.messages.join('\n').toStdString();
    EXPECT_FALSE(QFile::exists(WorkDir + "LevMar 4 00.log"));
    // The controls were taken all the same.
    EXPECT_EQ(LevmarSettings.Niter, 77);
}

TEST(MinimiserExampleReport, NamesSwitchesAndFallbacks)
{
    // Any number outside 0..15 runs Rosenbrock's function as problem 0.
    const QString r17 = Report(17, 0, 0);
    EXPECT_TRUE(r17.contains("==>  Results for Rosenbrock function(0):"));
    // Wood's function has no analytic Jacobian: "No" with the switch on.
    EXPECT_TRUE(Report(3, 1, 0).contains("Jacob: No,  Box: No\n"));
    // HS #01 without the Jacobian switch solves its box form but reports
    // the switches.
    const QString hs01 = Report(11, 0, 0);
    EXPECT_TRUE(hs01.contains("Jacob: No,  Box: No\n"));
    // Powell's box: the bounds lines, each value followed by two spaces.
    const QString powell = Report(2, 0, 1);
    EXPECT_TRUE(powell.contains("Low Bounds:-10  -10  \nUpp Bounds:+2  +2  \n")) << powell.toStdString();
    // One iteration: stopped by itmax, named.
    const QString limited = Report(0, 1, 0, 1);
    EXPECT_TRUE(limited.contains("Levenberg-Marquardt returned 1 in 1 iter, reason 3\n"));
    EXPECT_TRUE(limited.contains("\nTermination reason: 3 - stopped by itmax\n"));
    // The starting mu is opts[0], here 1e-3.
    EXPECT_TRUE(limited.contains("0: 1.000e-03\t mu\n"));
    EXPECT_TRUE(limited.contains("Covariance of the fit :\n"));
}

TEST(MinimiserExampleReport, AWorkAreaThatCannotBeHadIsReportedInTheLog)
{
    auto *const allocate = MinimiserExampleAllocate;
    // A lambda without captures converts to a plain function pointer, so it can stand in for the
    // allocator and refuse each request.
    MinimiserExampleAllocate = [](std::size_t) -> void * { return nullptr; };
    std::FILE *f = std::tmpfile();
    const double opts[5] = {1e-3, 1e-15, 1e-15, 1e-20, 1e-6};
    EXPECT_EQ(RunMinimizerExample(f, 4, 1, 1, 100, opts), -1);
    // Put back before the ASSERT below, which may leave the test early; the pointer is global and
    // later example runs need the real allocator.
    MinimiserExampleAllocate = allocate;
    std::rewind(f);
    char line[200] = {0};
    ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
    std::fclose(f);
    EXPECT_TRUE(QString(line).startsWith("memory allocation request failed")) << line;
}

TEST(MinimiserSettingsLink, OpensTheProgramsOwnHelpPage)
{
    EXPECT_TRUE(WebAddressKeys().contains("MinimiserHelpPage"));
    // Only the start is compared, so the page may move within the site.
    EXPECT_TRUE(WebAddress("MinimiserHelpPage").startsWith("https://wavopp.example/"));
}
