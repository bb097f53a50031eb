// The program as a process, run from a temporary installation tree with HOME
// in a temporary folder. The environment variable WAVO_TEST_HOOK makes the
// program write its message boxes into a file instead of showing them and
// close its window as soon as its start-up is done, reporting what it loaded.
#include "installation_tree.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <iostream>

namespace {

const QString Installed = installation::BuiltFolder;

class ProgramProcess : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    QString root;
    QString log;
    QString errors; // the debug stream of the last run

    // An installation tree without the files named in missing.
    void Install(const QStringList &missing = {})
    {
        ASSERT_TRUE(tmp.isValid());
        root = tmp.filePath("install") + "/";
        log = tmp.filePath("boxes.txt");
        ASSERT_TRUE(installation::MakeTree(root, missing));
    }

    // Runs the program with the arguments; the exit code as the shell sees it.
    int Run(const QStringList &arguments = {})
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", tmp.filePath("home"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("WAVO_TEST_HOOK", log);
        env.remove("XDG_DOCUMENTS_DIR");
        env.remove("XDG_CONFIG_HOME");
        // Under the sanitizers the program's own leak check at exit is left
        // out: LeakSanitizer's tracer now and then crashes while it reads the
        // thread-local storage of Qt's plugins, which would end the process
        // with an error code that says nothing about the program. Its leaks
        // are checked by the tests that run the same code in one process.
        if (env.contains("ASAN_OPTIONS")) env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":detect_leaks=0");
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(tmp.path());
        process.start(root + "wavopp", arguments);
        const bool finished = process.waitForFinished(120000);
        errors = QString::fromLocal8Bit(process.readAllStandardError());
        EXPECT_TRUE(finished) << errors.toStdString();
        if (process.exitCode() != 0) std::cerr << errors.toStdString();
        return process.exitCode();
    }

    QStringList Log() const
    {
        QFile file(log);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    QString StartedLine() const
    {
        for (const QString &line : Log())
            if (line.startsWith("started\t")) return line;
        return QString();
    }
    // The value of key=... in the start-up report.
    QString Reported(const QString &key) const
    {
        for (const QString &field : StartedLine().split('\t'))
            if (field.startsWith(key + "=")) return field.mid(key.size() + 1);
        return "<none>";
    }
};

TEST_F(ProgramProcess, NuclideDataBaseAbsentEndsWithMinusThree)
{
    Install({"wavocfg/wavo2016.dbf"});
    EXPECT_EQ(Run(), 253); // -3
    const QStringList lines = Log();
    ASSERT_EQ(lines.size(), 1) << lines.join("\n").toStdString();
    EXPECT_TRUE(lines[0].startsWith("box\tCritical\tError! [code=2]\tFile is wrong or absent!\\n"))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith("wavocfg/wavo2016.dbf")) << lines[0].toStdString();
    EXPECT_TRUE(StartedLine().isEmpty()); // no main window
}

// The first diagnostic line names the Qt library the program runs with (the
// test links the same one), not the release it was once written for.
TEST_F(ProgramProcess, TheDiagnosticLineNamesTheRunningQtNotAFixedRelease)
{
    Install({"wavocfg/wavo2016.dbf"});
    Run();
    const QString expected = QString("\"%1-bit executable\" Qt Version: %2").arg(QT_POINTER_SIZE * 8).arg(qVersion());
    EXPECT_TRUE(errors.contains(expected)) << errors.toStdString();
}

TEST_F(ProgramProcess, DecayModeMapAbsentEndsWithMinusOne)
{
    Install({"wavocfg/table2016.iso"});
    EXPECT_EQ(Run(), 255); // -1
    const QStringList lines = Log();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.contains("box\tCritical\tError!\tIsotope's file is absent!"))
        << lines.join("\n").toStdString();
    EXPECT_TRUE(StartedLine().isEmpty());
}

// A damaged data file of the start-up is named with its line. A chart of
// nuclides of random bytes ends the start as a missing one does (before, it
// was taken: nuclei stood in the wrong cells and 42S got no rate).
class DamagedStartUpData : public ProgramProcess
{
protected:
    void Replace(const QString &name, const QByteArray &text)
    {
        QFile::remove(root + name);
        QFile file(root + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    static QByteArray Noise()
    {
        QByteArray noise(4096, '\0');
        quint32 state = 191;
        for (char &c : noise) {
            state = state * 1664525u + 1013904223u; // a fixed sequence of bytes
            c = char(state >> 24);
        }
        return noise;
    }
};

TEST_F(DamagedStartUpData, AChartOfNuclidesOfRandomBytesEndsTheStart)
{
    Install();
    Replace("wavocfg/table2016.iso", Noise());
    EXPECT_EQ(Run(), 255); // -1
    const QStringList lines = Log();
    ASSERT_EQ(lines.filter("box\tCritical\tError!\tThe chart of nuclides ").size(), 1)
        << lines.join("\n").toStdString();
    EXPECT_TRUE(lines.filter("box\tCritical")[0].contains("table2016.iso is damaged: line 1"))
        << lines.join("\n").toStdString();
    EXPECT_TRUE(StartedLine().isEmpty());
}

// A user mass file with a mass excess "nan" and cut inside a line, a
// branching file of random bytes and an alpha half-life "inf" are told with
// their file and line, and the program starts with what is sound.
TEST_F(DamagedStartUpData, DamagedTablesAreToldAndTheProgramStarts)
{
    Install();
    QFile masses(Installed + "wavocfg/AME2016.wme");
    ASSERT_TRUE(masses.open(QIODevice::ReadOnly));
    QByteArray table = masses.readAll();
    ASSERT_TRUE(table.contains("\n26030 "));
    table.replace("\n26030 ", "\n26030 nan ");
    Replace("wavocfg/AME2016.wme", table.left(table.size() / 2 + 5)); // cut inside a line
    Replace("wavocfg/branching_ratio.wbase", Noise());
    Replace("wavocfg/alpha_halflives.wtime", "84128 2.947000e-07\n92146 inf\n");
    EXPECT_EQ(Run(), 0);
    const QStringList lines = Log();
    const std::string all = lines.join("\n").toStdString();
    EXPECT_FALSE(StartedLine().isEmpty()) << all;
    EXPECT_EQ(lines.filter(QRegularExpression("^box\tWarning\tThe user mass file is damaged.\t.*AME2016.wme, line "
                                              "\\d+ \"26030 nan .*\": the value is no finite number; 2 line"))
                  .size(),
              1)
        << all;
    EXPECT_EQ(lines.filter("box\tWarning\tLines of the branching-ratio file were not used.\t").size(), 1) << all;
    EXPECT_EQ(lines.filter(QRegularExpression("^box\tWarning\tLines of the alpha half-life file were not used."
                                              "\t.*alpha_halflives.wtime, line 2 \"92146 inf\": the value is no "
                                              "finite number; 1 line\\(s\\) not used"))
                  .size(),
              1)
        << all;
}

// Without the isomer data base the program warns once and goes on.
TEST_F(ProgramProcess, IsomerDataBaseAbsentWarnsAndGoesOn)
{
    Install({"wavocfg/isomer.dbf"});
    EXPECT_EQ(Run(), 0);
    const QStringList lines = Log();
    EXPECT_EQ(lines.filter("titled\t").size(), 1) << lines.join("\n").toStdString();
    ASSERT_EQ(lines.filter("titled\tWarning\tisomer\tIsomer database error!\\n [code=2]").size(), 1)
        << lines.join("\n").toStdString();
    EXPECT_TRUE(lines.filter("titled\t")[0].endsWith("Isomer database error!\\n [code=2]"))
        << lines.join("\n").toStdString();
    EXPECT_FALSE(StartedLine().isEmpty()); // the main window opened
}

TEST_F(ProgramProcess, CommandLineChoosesWhatIsLoaded)
{
    Install();
    // No argument, and arguments that name nothing the program opens: the
    // default option file and configuration.
    for (const QStringList &arguments : {QStringList{}, {"data.motsec"}, {"data"}, {".wpp"}}) {
        QFile::remove(log);
        EXPECT_EQ(Run(arguments), 0) << arguments.join(' ').toStdString();
        EXPECT_TRUE(Reported("options").endsWith("DOKA_2021.wopt")) << StartedLine().toStdString();
        EXPECT_TRUE(Reported("configuration").endsWith("Q5800_2019.wcn")) << StartedLine().toStdString();
        EXPECT_EQ(Reported("project"), "");
    }

    // A project (the suffix in any case): opened, and no default option file.
    const QString project = tmp.filePath("run.WPP");
    ASSERT_TRUE(QFile::copy(Installed + "files/examples/s42_on_beryllium.wpp", project));
    QFile::remove(log);
    EXPECT_EQ(Run({project}), 0);
    EXPECT_EQ(Reported("mode"), "1");
    EXPECT_EQ(Reported("project"), project);
    EXPECT_EQ(Reported("options"), "");
    EXPECT_EQ(Reported("configuration"), "");

    // A configuration: loaded after the default option file.
    const QString setup = tmp.filePath("setup.wcn");
    ASSERT_TRUE(QFile::copy(Installed + "config/BRAL/Q5800_2019.wcn", setup));
    QFile::remove(log);
    EXPECT_EQ(Run({setup}), 0);
    EXPECT_EQ(Reported("mode"), "2");
    EXPECT_TRUE(Reported("options").endsWith("DOKA_2021.wopt")) << StartedLine().toStdString();
    EXPECT_TRUE(Reported("configuration").endsWith("setup.wcn")) << StartedLine().toStdString();
}

} // namespace
