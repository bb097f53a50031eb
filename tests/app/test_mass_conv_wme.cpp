// The dialog of the facility mass-table converter.
#include "app/mass_conv_wme.h"
#include "gui_test_support.h"
#include "tests/support/message_recorder.h"
#include "tests/support/text_files.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <random>

namespace {

const QString DataFolder = QString(WAVO_SOURCE_DIR) + "/tests/app/data/";

// ---------------------------------------------------------------------------
// The dialog
// ---------------------------------------------------------------------------

class MassConvDialog : public ::testing::Test
{
protected:
    void SetUp() override { mass_conv_wme::rememberedPath.clear(); }
    void TearDown() override { mass_conv_wme::rememberedPath.clear(); }
    static QString Text(const mass_conv_wme &d, const char *name)
    {
        return d.findChild<QLabel *>(name)->text();
    }
    static QPushButton *Button(const mass_conv_wme &d, const char *name)
    {
        return d.findChild<QPushButton *>(name);
    }
    static QStringList Shown(const mass_conv_wme &d)
    {
        return {Text(d, "label_BLOCK_CALIBRATION_NAME_S"), Text(d, "label_BLOCK_CALIBRATION_ROW"),
                Text(d, "label_INPUTRAYS_COMMENT_CELL"), Text(d, "label_INPUTRAYS_TOTAL_CELL")};
    }
};

TEST_F(MassConvDialog, OpenShowsTheCountsAndClearHidesThem)
{
    mass_conv_wme dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), "DOKA mass table converter to WAVO++ wme file");
    EXPECT_EQ(Shown(dialog), (QStringList{"--- absent ---", " ", " ", " "}));
    EXPECT_FALSE(Button(dialog, "pbOk")->isEnabled());
    EXPECT_FALSE(Button(dialog, "pB_BLOCK_CALIBRATION_VIEW_BUT")->isEnabled());
    dialog.show();
    {
        auto answer = gui_test::AnswerFileDialog(DataFolder + "ame2020_even_even.dmass");
        QTest::mouseClick(Button(dialog, "pB_BLOCK_CALIBRATION_OPEN_BUT"), Qt::LeftButton);
    }
    EXPECT_EQ(Shown(dialog), (QStringList{"ame2020_even_even.dmass", "663", "9", "673"}));
    EXPECT_TRUE(Button(dialog, "pbOk")->isEnabled());
    gui_test::SaveGrab(&dialog, "mass_conv_wme");

    QTest::mouseClick(Button(dialog, "pB_BLOCK_CALIBRATION_CLEAR_BUT"), Qt::LeftButton);
    EXPECT_EQ(Shown(dialog), (QStringList{"--- absent ---", " ", " ", " "}));
    EXPECT_FALSE(Button(dialog, "pbOk")->isEnabled());
    EXPECT_EQ(dialog.Counts().data, 663);
    EXPECT_TRUE(dialog.FilePath().endsWith("ame2020_even_even.dmass"));

    // A file without data lines leaves Convert disabled.
    QTemporaryDir dir;
    const QString empty = dir.filePath("empty.dat");
    WriteText(empty, "! only a remark\n");
    {
        auto answer = gui_test::AnswerFileDialog(empty);
        QTest::mouseClick(Button(dialog, "pB_BLOCK_CALIBRATION_OPEN_BUT"), Qt::LeftButton);
    }
    EXPECT_FALSE(dialog.FileLoaded());
    EXPECT_EQ(dialog.Counts().comments, 1);
}

TEST_F(MassConvDialog, ConvertWritesTheFileAndRemembersTheTable)
{
    QTemporaryDir dir;
    const QString table = dir.filePath("fe.dmass");
    WriteText(table, "26 30 -492 1.2 1.3\n");
    mass_conv_wme::rememberedPath = table;
    mass_conv_wme dialog(nullptr);
    EXPECT_EQ(Shown(dialog), (QStringList{"fe.dmass", "1", "0", "1"}));
    gui_test::BoxSeen seen;
    {
        auto answer = gui_test::AnswerMessageBox(QMessageBox::Ok, &seen);
        QTest::mouseClick(Button(dialog, "pbOk"), Qt::LeftButton);
    }
    EXPECT_EQ(seen.title, "fe.wme");
    EXPECT_EQ(seen.text,
              "WAVO++ mass excess file (wme)\nhas been succussefully created\nfrom the DOKA mass table!");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(ReadText(dir.filePath("fe.wme")).substr(0, 14), "26030 -6.03472");
    EXPECT_EQ(mass_conv_wme::rememberedPath, table);
}

// A file that is no mass table (4 kB of random bytes) is not taken and the
// converter says so; a table with lines that are neither data nor comments
// (a binding energy that is no number, a positive one, a gap of 1e6 MeV) is
// taken for its good lines, and the converter names how many are not used
// and the first of them. Headings and blank lines are no damage.
TEST_F(MassConvDialog, AFileThatIsNoMassTableIsTold)
{
    QTemporaryDir dir;
    QByteArray noise(4096, '\0');
    std::mt19937 random(191);
    for (char &c : noise) c = char(random() & 0xff);
    const QString bytes = dir.filePath("noise.dat");
    WriteText(bytes, noise.toStdString());
    const QString damaged = dir.filePath("damaged.dmass");
    WriteText(damaged, "Z N HFB_Energy_LN Pairing_gap_P Pairing_gap_N\n\n26 30 -492 1.2 1.3\n"
                       "28 30 nan 1.2 1.3\n28 32 492 1.2 1.3\n! remark\n30 30 -500 1e6 1\n");
    mass_conv_wme dialog(nullptr);
    MessageRecorder recorder;
    {
        auto answer = gui_test::AnswerFileDialog(bytes);
        QTest::mouseClick(Button(dialog, "pB_BLOCK_CALIBRATION_OPEN_BUT"), Qt::LeftButton);
    }
    EXPECT_FALSE(dialog.FileLoaded());
    EXPECT_FALSE(Button(dialog, "pbOk")->isEnabled());
    EXPECT_EQ(dialog.Counts().data, 0);
    EXPECT_EQ(recorder.messages, QStringList{"DOKA mass table|noise.dat holds no data line (Z, N, binding energy, "
                                             "proton and neutron pairing gaps): it is not a DOKA mass table."});
    recorder.messages.clear();
    {
        auto answer = gui_test::AnswerFileDialog(damaged);
        QTest::mouseClick(Button(dialog, "pB_BLOCK_CALIBRATION_OPEN_BUT"), Qt::LeftButton);
    }
    EXPECT_TRUE(dialog.FileLoaded());
    EXPECT_EQ(Shown(dialog), (QStringList{"damaged.dmass", "1", "1", "7"}));
    EXPECT_EQ(recorder.messages,
              QStringList{"DOKA mass table|damaged.dmass: 3 of its 7 lines are neither data (Z, N, binding energy, "
                          "proton and neutron pairing gaps) nor comments, the first line 4; they are not used."});
}

// A remembered table that has gone: Convert is offered, but converting warns
// and keeps the older ".wme" of that name.
TEST_F(MassConvDialog, VanishedTableWritesNothing)
{
    QTemporaryDir dir;
    const QString older = dir.filePath("gone.wme");
    WriteText(older, "26030 -6.034725e+01\n");
    mass_conv_wme::rememberedPath = dir.filePath("gone.dmass");
    mass_conv_wme dialog(nullptr);
    EXPECT_TRUE(Button(dialog, "pbOk")->isEnabled());
    EXPECT_EQ(dialog.Counts().total, -1);
    gui_test::BoxSeen seen;
    {
        auto answer = gui_test::AnswerMessageBox(QMessageBox::Ok, &seen);
        QTest::mouseClick(Button(dialog, "pbOk"), Qt::LeftButton);
    }
    EXPECT_EQ(seen.title, "gone.wme");
    EXPECT_EQ(seen.text, "WAVO++ mass excess file (wme)\nhas NOT been created\nfrom the DOKA mass table!");
    EXPECT_EQ(ReadText(older), "26030 -6.034725e+01\n");
}

} // namespace
