// The dialog of the facility mass-table converter.
#include "app/mass_conv_wme.h"
#include "gui_test_support.h"
#include "tests/support/text_files.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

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
