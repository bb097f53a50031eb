// "bi.ini": defaults without the file, every key written, missing keys and
// unusable values taking their defaults.
#include "files/spectra/bi_settings.h"

#include "core/state/globals.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/message_recorder.h"
#include "tests/support/text_files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Each test works in its own empty directory and on the program's global settings. The fixture
// saves those globals and puts them back, so no test sees the values another one left behind.
struct BiSettingsTest : ::testing::Test
{
    QTemporaryDir dir;
    // Member initializers run before the constructor's body, so this holds the old directory, not
    // the temporary one set there.
    QString savedWorkDir = WorkDir;
    BiSearchSettingsRecord saved = BiSearchSettings;
    MessageRecorder recorder;
    BiSettingsTest() { WorkDir = dir.path() + "/"; }
    ~BiSettingsTest() override
    {
        WorkDir = savedWorkDir;
        BiSearchSettings = saved;
    }
};

// The sixteen values of the table, as the file holds them (Qt writes the
// keys of a group in alphabetical order).
const std::string DefaultFile =
    "[Search]\nNrun=100\nSubstractBackground=0\nbi_step=2\ncoefsi=2.3\nlevel=10\n"
    "minbipeak=4\npiklev=0.01\nsigave=0.8\nsiglevel=0.3\nstepave=3\n\n"
    "[Sizes]\nxmax=10000\nxmin=-10000\nxsigma=10\nymax=10000\nymin=-10000\nysigma=10\n";

} // namespace

TEST_F(BiSettingsTest, WithoutTheFileTheDefaultsAndSavingWritesAllSixteenKeys)
{
    // Values unlike the defaults 10 and 3, so the checks below fail if loading without a file
    // leaves the record untouched.
    BiSearchSettings.level = 99;
    BiSearchSettings.stepave = 7;
    LoadBiSettings();
    const BiSearchSettingsRecord d = BiSearchSettings;
    EXPECT_EQ(d.xmin, -10000);
    EXPECT_EQ(d.xmax, 10000);
    EXPECT_EQ(d.xsigma, 10);
    EXPECT_EQ(d.ymin, -10000);
    EXPECT_EQ(d.ymax, 10000);
    EXPECT_EQ(d.ysigma, 10);
    EXPECT_EQ(d.minbipeak, 4);
    EXPECT_EQ(d.bi_step, 2);
    EXPECT_EQ(d.stepave, 3);
    EXPECT_EQ(d.SubstractBackground, 0);
    EXPECT_EQ(d.Nrun, 100);
    EXPECT_EQ(d.level, 10);
    EXPECT_EQ(d.siglevel, 0.3);
    EXPECT_EQ(d.sigave, 0.8);
    EXPECT_EQ(d.piklev, 0.01);
    EXPECT_EQ(d.coefsi, 2.3);
    EXPECT_TRUE(recorder.messages.isEmpty());

    // The release writes the file, which did not exist until now. Comparing the whole text also
    // fixes the order of the keys and the form of the numbers.
    ReleaseBiSearch();
    EXPECT_EQ(ReadText(dir.filePath("bi.ini")), DefaultFile);
}

TEST_F(BiSettingsTest, MissingKeysTakeTheirDefaultsAndUnusableValuesKeepTheCurrentOnes)
{
    WriteText(dir.filePath("bi.ini"), "[Search]\nlevel=25\n");
    LoadBiSettings();
    // A fresh record holds the defaults and serves as the expectation for the missing keys.
    BiSearchSettingsRecord expected;
    expected.level = 25;
    EXPECT_EQ(BiSettingsProblem(BiSearchSettings), "");
    EXPECT_EQ(BiSearchSettings.level, 25);
    EXPECT_EQ(BiSearchSettings.xsigma, expected.xsigma);
    EXPECT_EQ(BiSearchSettings.stepave, expected.stepave);
    EXPECT_EQ(BiSearchSettings.coefsi, expected.coefsi);

    // The user's settings before the file is read again: the refused keys keep them, the others take the
    // file's values or, missing, the defaults.
    BiSearchSettings.xsigma = 4;
    BiSearchSettings.ymax = 500;
    BiSearchSettings.stepave = 6;
    BiSearchSettings.sigave = 0.5;
    BiSearchSettings.coefsi = 3;
    // Four ways to be unusable: a zero width, a value that is not finite, a fraction for stepave
    // and text that is no number. Only level=7 can be taken.
    WriteText(dir.filePath("bi.ini"),
              "[Sizes]\nxsigma=0\nymax=nan\n[Search]\nstepave=2.5\nsigave=x\nlevel=7\n");
    LoadBiSettings();
    EXPECT_EQ(BiSearchSettings.xsigma, 4);
    EXPECT_EQ(BiSearchSettings.ymax, 500);
    EXPECT_EQ(BiSearchSettings.stepave, 6);
    EXPECT_EQ(BiSearchSettings.sigave, 0.5);
    EXPECT_EQ(BiSearchSettings.level, 7);
    // The file lacks coefsi, so it falls from 3 back to 2.3; only a refused key keeps its current
    // value.
    EXPECT_EQ(BiSearchSettings.coefsi, expected.coefsi);
    // One message names all four refused keys. The assertion ends the test before messages[0] is
    // read from an empty list.
    ASSERT_EQ(recorder.messages.size(), 1);
    for (const char *name : {"xsigma", "ymax", "stepave", "sigave"})
        EXPECT_TRUE(recorder.messages[0].contains(name)) << name;
    EXPECT_FALSE(recorder.messages[0].contains("level"));
}

TEST_F(BiSettingsTest, AFailedSaveKeepsTheOldFile)
{
    WriteText(dir.filePath("bi.ini"), "[Search]\nlevel=25\n");
    // The defaults have level 10, so a save that went through would show in the file.
    BiSearchSettings = BiSearchSettingsRecord();
    {
        // DefaultFile is over 200 characters long, so writing it breaks the limit of 100. The
        // limit's scope ends before the file is read back.
        FileSizeLimit limit(100);
        EXPECT_FALSE(SaveBiSettings());
    }
    EXPECT_EQ(ReadText(dir.filePath("bi.ini")), "[Search]\nlevel=25\n");
}

TEST(BiSettingsProblem, NamesTheFirstUnusableSetting)
{
    BiSearchSettingsRecord s;
    EXPECT_EQ(BiSettingsProblem(s), "");
    s.sigave = 0;
    EXPECT_EQ(BiSettingsProblem(s), "sigave");
    // A fresh record for each case leaves a single bad setting to be named.
    s = BiSearchSettingsRecord();
    s.stepave = -1;
    EXPECT_EQ(BiSettingsProblem(s), "stepave");
    s = BiSearchSettingsRecord();
    s.xmax = std::numeric_limits<double>::infinity();
    EXPECT_EQ(BiSettingsProblem(s), "xmax");
}

// A key or a group given twice is read as the settings file reads it: one
// key, the later value holding; no message.
TEST_F(BiSettingsTest, AKeyOrGroupGivenTwiceIsReadAsOne)
{
    WriteText(dir.filePath("bi.ini"), "[Search]\nlevel=25\nstepave=5\nlevel=30\n");
    LoadBiSettings();
    EXPECT_EQ(BiSearchSettings.level, 30);
    EXPECT_EQ(BiSearchSettings.stepave, 5);
    // Sizes is split around Search: xsigma comes from its first part and ysigma from its second.
    // Reading one part alone would leave the other width at 10.
    WriteText(dir.filePath("bi.ini"), "[Sizes]\nxsigma=4\n[Search]\nstepave=5\n[Sizes]\nysigma=6\n");
    LoadBiSettings();
    EXPECT_EQ(BiSearchSettings.xsigma, 4);
    EXPECT_EQ(BiSearchSettings.ysigma, 6);
    EXPECT_EQ(BiSearchSettings.stepave, 5);
    EXPECT_TRUE(recorder.messages.isEmpty());
}
