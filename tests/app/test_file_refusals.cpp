// Files the started window is given through its menu commands that it must
// refuse whole (a project or configuration without a section every saved one
// holds, an option file without any option group, a block structure of
// megabytes), or whose refused values must leave what the set-up had: each
// is compared with the set-up as the project writer writes it and with the
// rate of 42S before.
#include "main_window_fixture.h"

#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/option_file.h"
#include "files/project_file.h"
#include "optics/block.h"
#include "optics/block_optic.h"
#include "optics/calculated_fragment.h"
#include "transmission/result_table.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>

namespace {

QString Example(const QString &name)
{
    return QDir(QString(WAVO_CFG_DIR) + "/..").absoluteFilePath("files/examples/" + name);
}
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}
void WriteText(const QString &path, const QByteArray &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(text), text.size());
}
// The text from the line of header `from` up to the line of header `to`
// (the end of the text without one) taken out.
QByteArray Without(const QByteArray &text, const QByteArray &from, const QByteArray &to)
{
    const int start = text.indexOf("\n" + from + "\n");
    EXPECT_GE(start, 0) << from.constData();
    const int end = to.isEmpty() ? -1 : text.indexOf("\n" + to + "\n", start + 1);
    return text.left(start + 1) + (end < 0 ? QByteArray() : text.mid(end + 1));
}
// The value of the first line of key after header `section` replaced.
QByteArray WithValue(QByteArray text, const QByteArray &section, const QByteArray &key,
                     const QByteArray &value)
{
    const int at = text.indexOf("\n" + section + "\n");
    EXPECT_GE(at, 0) << section.constData();
    int line = at + 1;
    do {
        line = text.indexOf('\n', line) + 1;
        EXPECT_GT(line, 0) << key.constData();
    } while (text.mid(line, text.indexOf('\n', line) - line).split('=').value(0).trimmed() != key);
    const int equals = text.indexOf('=', line);
    int end = text.indexOf('\n', equals);
    const int semicolon = text.indexOf(';', equals);
    if (semicolon >= 0 && semicolon < end) end = semicolon;
    return text.replace(equals + 1, end - equals - 1, " " + value + " ");
}

QDateTime FixedClock()
{
    return QDateTime(QDate(2026, 12, 16), QTime(12, 0));
}

// The set-up as the project writer writes it, the results cleared first:
// what a refused file must leave as it was.
QByteArray SetUpText()
{
    ClearResultTable();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    SetProjectClock(FixedClock);
    EXPECT_EQ(WriteProjectFile(nullptr, buffer, "setup.wpp", 0), 1);
    SetProjectClock(nullptr);
    return buffer.data();
}

class FileRefusalTest : public StartedWindowTest
{
protected:
    QString Path(const QString &name) const { return tmp.filePath(name); }
    // The rate of 42S16+ (pps), as the window's run for one nucleus gives it.
    double Rate42S()
    {
        ClearResultTable();
        *CurrentFragment = Creglage(16, 26, -1);
        window->tableCallTransmissionNoshow();
        for (int i = 0; i <= ResultTableLast; ++i)
            if (ResultTable[i]->Z == 16 && ResultTable[i]->N == 26)
                return ResultTable[i]->values[Ccalc::RateColumn];
        ADD_FAILURE() << "no row of 42S";
        return -1;
    }
    // File > Open, File > Configuration > Open and Options > Load as the
    // menu runs them once their dialog has given the file.
    void OpenProject(const QString &path)
    {
        window->files.ProjectFileName = path;
        window->files.OpenProjectFile();
    }
    void OpenConfiguration(const QString &path)
    {
        window->files.ConfigFileName = path;
        window->files.OpenConfigurationFile();
    }
    void LoadOptions(const QString &path)
    {
        // The command's one-shot load of the default option file takes the
        // file without its dialog.
        const QString saved = DefaultOptionFile;
        DefaultOptionFile = path;
        window->files.FirstOptionLoad = true;
        window->files.LoadOptionsFile();
        DefaultOptionFile = saved;
    }
    void OpenExample()
    {
        gui.messages.clear();
        OpenProject(Example("s42_on_beryllium.wpp"));
        ASSERT_TRUE(gui.messages.isEmpty()) << gui.messages.join('\n').toStdString();
        ASSERT_EQ(window->files.ProjectFileName, Example("s42_on_beryllium.wpp"));
    }
    BLOCK_Optic *FirstDipole() const { return static_cast<BLOCK_Optic *>(BLOCK::NextEnabled(StripperBlock)); }
};

// A project holding only its version line, or its version line and 30 kB of
// other text, opened as "File loaded" with dipoles of 2 T m and no target;
// one without its "target" section, or with a NUL byte in it, opened with no
// target (42S 0 pps instead of about 9237). Each is refused now with its
// name and the section it lacks, and the set-up and the rate of 42S stay to
// the last digit; so are configurations. The installed examples still open
// without a word.
TEST_F(FileRefusalTest, ProjectsAndConfigurationsLackingASectionChangeNothing)
{
    OpenExample();
    const QByteArray example = ReadAll(Example("s42_on_beryllium.wpp"));
    const QByteArray before = SetUpText();
    const double rate = Rate42S();
    EXPECT_GT(rate, 1000);

    QByteArray garbage = "Version 14.21.03\n";
    uint32_t x = 12345;
    for (int i = 0; i < 30000; ++i) {
        x = x * 1103515245u + 12345u;
        const char c = char(' ' + (x >> 16) % 95);
        garbage += (i % 70 == 69) ? '\n' : c;
    }
    QByteArray nul = example;
    nul.insert(example.indexOf("\n[target]\n") + 30, '\0');
    QBuffer configuration;
    configuration.open(QIODevice::WriteOnly);
    ASSERT_EQ(WriteProjectFile(nullptr, configuration, Path("setup.wcn"), 1), 1);
    const QByteArray setupConfiguration = configuration.data();

    struct Case
    {
        const char *file;
        QByteArray text;
        const char *named;
    } cases[] = {
        {"version.wpp", "Version 14.21.03\n",
         "the sections [general], [settings], [target], which every saved project"},
        {"garbage.wpp", garbage, "the sections [general], [settings], [target], which every saved project"},
        {"no_target.wpp", Without(example, "[target]", "[mechanism]"), "the section [target], which every"},
        {"nul_target.wpp", nul, "a NUL byte in line 59 (section [target])"},
        {"no_block.wpp", Without(example, "[S1_General]", "[S1_slits]"), "the section [S1_General],"},
        {"version.wcn", "Version 14.21.03\n", "the section [general], which every saved configuration"},
        {"no_block.wcn", Without(setupConfiguration, "[D1_General]", "[D1_slits]"),
         "the section [D1_General],"},
    };
    for (const Case &c : cases) {
        gui.messages.clear();
        WriteText(Path(c.file), c.text);
        if (QString(c.file).endsWith(".wcn"))
            OpenConfiguration(Path(c.file));
        else
            OpenProject(Path(c.file));
        ASSERT_EQ(gui.messages.size(), 1) << c.file << ": " << gui.messages.join('\n').toStdString();
        const QString &message = gui.messages[0];
        EXPECT_TRUE(message.contains(Path(c.file) + " was not opened")) << message.toStdString();
        EXPECT_TRUE(message.contains(c.named)) << message.toStdString();
        // A titled box reaches the scripted services as "title: text|".
        EXPECT_TRUE(message.startsWith(QString(c.file).endsWith(".wcn") ? "Configuration Open: " : "File Open: "))
            << message.toStdString();
        EXPECT_TRUE(message.endsWith("The set-up stays as it was.|")) << message.toStdString();
        EXPECT_EQ(SetUpText(), before) << c.file;
        EXPECT_EQ(Rate42S(), rate) << c.file;
    }

    // Every saved file of the suite's own kind opens: the configuration just
    // written and the installed extended Q5800 example.
    gui.messages.clear();
    WriteText(Path("setup.wcn"), setupConfiguration);
    OpenConfiguration(Path("setup.wcn"));
    OpenProject(Example("BRAL/extended/e_Q5800_WAVO_2018.wpp"));
    EXPECT_TRUE(gui.messages.isEmpty()) << gui.messages.join('\n').toStdString();
    EXPECT_EQ(window->files.ProjectFileName, Example("BRAL/extended/e_Q5800_WAVO_2018.wpp"));
}

// A block value out of its range read from a configuration ("Brho = 1e300"
// was taken: the dipole showed 1e+300 T m and 42S had no rate) is refused
// with the file, key and text; while the chain is rebuilt the block keeps
// the value the block of its name and kind had in the set-up replaced
// (before, it took the new block's default of 2 T m or 12 m though the
// message said the current value is kept), and the rate of 42S stays to the
// last digit. A block new in the set-up says which value it takes.
TEST_F(FileRefusalTest, RefusedBlockValuesKeepTheValuesOfTheBlockTheyReplace)
{
    OpenExample();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_EQ(WriteProjectFile(nullptr, buffer, Path("setup.wcn"), 1), 1);
    const QByteArray configuration = buffer.data();
    // The set-up as the configuration gives it (its numbers as written).
    WriteText(Path("setup.wcn"), configuration);
    gui.messages.clear();
    OpenConfiguration(Path("setup.wcn"));
    ASSERT_TRUE(gui.messages.isEmpty()) << gui.messages.join('\n').toStdString();
    const QByteArray before = SetUpText();
    const double brho = FirstDipole()->GetBrho(), length = FirstDipole()->GetLength(false);
    EXPECT_NEAR(brho, 4.48619, 1e-9); // as the example holds it
    EXPECT_EQ(length, 8);
    const double rate = Rate42S();

    // A record (slits, matrix rows, a name) is named with the field refused
    // and its text.
    struct Case
    {
        const char *section, *key, *value, *expected;
        const char *field = nullptr, *text = nullptr;
    } cases[] = {
        // A dipole's rigidity and length are above 0.
        {"[D1_DipoleSettings]", "Brho", "1e300", "a finite number above 0 and at most 10000000"},
        {"[D1_DipoleSettings]", "Brho", "nan", "a finite number above 0 and at most 10000000"},
        {"[D1_General]", "Length", "1e308", "a finite number above 0 and at most 10000"},
        {"[D1_General]", "Length", "-777", "a finite number above 0 and at most 10000"},
        {"[D1_DipoleSettings]", "Angle", "1e9", "a finite number of at least -360 and at most 360"},
        {"[D1_slits]", "X_size", "1,-1e300,-100.0,40.00,100.0", "a finite number of at least -10000 and at most 10000",
         "X_size (left)", "-1e300"},
        {"[D1_slits]", "Y_action", "1,1,-5", "a finite number of at least 0 and at most 1", "Y_action (use app)",
         "-5"},
        {"[D1_optics]", "row2", "+2.67e-01,inf,0,0,0,3.51", "a finite number of at least -1000000000 and at most 1000000000",
         "row2", "inf"},
        {"[D1_optics]", "row6", "0,0,0,0,0,1e12", "a finite number of at least -1000000000 and at most 1000000000",
         "row6", "1e12"},
    };
    for (const Case &c : cases) {
        gui.messages.clear();
        WriteText(Path("bad.wcn"), WithValue(configuration, c.section, c.key, c.value));
        OpenConfiguration(Path("bad.wcn"));
        ASSERT_EQ(gui.messages.size(), 1) << c.key << " = " << c.value;
        const QString &message = gui.messages[0];
        EXPECT_TRUE(message.contains(Path("bad.wcn"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QString("\"%1\" = \"%2\" is not %3; block \"Dipole 1\" keeps its value ")
                                         .arg(c.field ? c.field : c.key, c.text ? c.text : c.value, c.expected)))
            << message.toStdString();
        EXPECT_EQ(FirstDipole()->GetBrho(), brho) << c.key << " = " << c.value;
        EXPECT_EQ(FirstDipole()->GetLength(false), length) << c.key << " = " << c.value;
        EXPECT_EQ(SetUpText(), before) << c.key << " = " << c.value;
        EXPECT_EQ(Rate42S(), rate) << c.key << " = " << c.value;
    }

    // A block of another name is new: it takes its default, and says so.
    gui.messages.clear();
    QByteArray renamed = WithValue(configuration, "[D1_DipoleSettings]", "Brho", "nan");
    renamed = WithValue(renamed, "[D1_General]", "Name", "Bender,1");
    WriteText(Path("renamed.wcn"), renamed);
    OpenConfiguration(Path("renamed.wcn"));
    ASSERT_EQ(gui.messages.size(), 1);
    EXPECT_TRUE(
        gui.messages[0].contains("\"Brho\" = \"nan\" is not a finite number above 0 and at most 10000000; "
                                 "block \"Bender\", new in the set-up, takes 2"))
        << gui.messages[0].toStdString();
    EXPECT_EQ(FirstDipole()->GetBrho(), 2);
}

// Options > Load: "EnergyLoss = -777" was taken without a word (42S moved by
// -4.1 %) and the other refused key was named alone; an empty, garbage or
// cut option file loaded nothing, or half, without a word. Now the method
// index is refused with file, key and text and the options and the rate of
// 42S stay; a file without any option group changes nothing and says so; a
// cut one (the groups are written in alphabetical order) is read as far as
// it goes.
TEST_F(FileRefusalTest, OptionFilesSayWhatWasNotRead)
{
    OpenExample();
    const QString written = Path("setup.wopt");
    WriteOptionsFile(&written, true);
    ASSERT_FALSE(LastOptionsWriteFailed());
    const QByteArray options = ReadAll(Path("setup.wopt"));
    const QByteArray before = SetUpText();
    const double rate = Rate42S();
    const int energyLoss = OptionsRecord->EnergyLoss;

    QByteArray bad = options;
    bad.replace("EnergyLoss=" + QByteArray::number(energyLoss), "EnergyLoss=-777");
    bad.replace("EnergyStraggling=" + QByteArray::number(OptionsRecord->EnergyStraggling),
                "EnergyStraggling=9");
    ASSERT_NE(bad, options);
    QByteArray garbage;
    for (int i = 0; i < 3000; ++i) garbage += char('!' + (i * 7919) % 90);
    struct Case
    {
        const char *file;
        QByteArray text;
        QStringList named;
    } cases[] = {
        {"bad.wopt",
         bad,
         {"\"Mechanism/EnergyLoss\" = \"-777\" is not a finite number of at least 0 and at most 4",
          "\"Mechanism/EnergyStraggling\" = \"9\" is not a finite number of at least 0 and at most 2"}},
        {"empty.wopt", "", {"it holds none of the option groups", "nothing was read"}},
        {"garbage.wopt", garbage, {"it holds none of the option groups", "nothing was read"}},
        {"cut.wopt", options.left(options.indexOf("[GammaDetector]")), {}},
    };
    for (const Case &c : cases) {
        gui.messages.clear();
        WriteText(Path(c.file), c.text);
        LoadOptions(Path(c.file));
        ASSERT_EQ(gui.messages.size(), c.named.isEmpty() ? 0 : 1)
            << c.file << ": " << gui.messages.join('\n').toStdString();
        if (!c.named.isEmpty())
            EXPECT_TRUE(gui.messages[0].contains(Path(c.file))) << gui.messages[0].toStdString();
        for (const QString &n : c.named)
            EXPECT_TRUE(gui.messages[0].contains(n)) << gui.messages[0].toStdString();
        EXPECT_EQ(OptionsRecord->EnergyLoss, energyLoss) << c.file;
        // A cut file is read as far as it goes, without a word: the groups it
        // lacks take their defaults.
        if (QString(c.file) == "cut.wopt") continue;
        EXPECT_EQ(SetUpText(), before) << c.file;
        EXPECT_EQ(Rate42S(), rate) << c.file;
    }
}

// A configuration whose block structure is 10 MB long was refused with a
// box quoting all of it (101 s and 867 MB with the real box). The refusal
// quotes 40 characters, and the structure is refused before its letters are
// looked at.
TEST_F(FileRefusalTest, AHugeBlockStructureIsRefusedWithACutQuote)
{
    OpenExample();
    const QByteArray before = SetUpText();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_EQ(WriteProjectFile(nullptr, buffer, Path("setup.wcn"), 1), 1);
    const QByteArray huge(10 * 1024 * 1024, 'D');
    WriteText(Path("huge.wcn"), WithValue(buffer.data(), "[general]", "BlockStructure", huge));
    gui.messages.clear();
    OpenConfiguration(Path("huge.wcn"));
    ASSERT_EQ(gui.messages.size(), 1);
    EXPECT_LT(gui.messages[0].size(), 400) << gui.messages[0].left(400).toStdString();
    EXPECT_TRUE(
        gui.messages[0].contains("its block structure \"" + QString(40, 'D') + "...\" names 10485760 blocks"))
        << gui.messages[0].left(400).toStdString();
    EXPECT_EQ(SetUpText(), before);
}

} // namespace
