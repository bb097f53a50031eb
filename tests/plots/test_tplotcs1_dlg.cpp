// The chain choosers of one-dimensional plots on the one-dimensional
// plot-type base: the value cell (its start, name, range and an empty cell),
// the quantity rules with the "Function of" group hidden, what OK and Cancel
// leave in the remembered plot choice, and the cross-section fits' chooser.
#include "plots/tplotcs1_dlg.h"
#include "plots/tplotcs2base_dlg.h"

#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "support/message_recorder.h"
#include "support/plot_type_memory.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace {

class ChainChooserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetPlotTypeMemory();
        savedSetting = SettingFragment;
        SettingFragment = &setting;
    }
    void TearDown() override
    {
        ResetPlotTypeMemory();
        SettingFragment = savedSetting;
    }
    static QLineEdit *Cell(QWidget &d) { return Find<QLineEdit>(&d, "edit_PLOT_CS_EDIT_MIN"); }
    static QString Label(QWidget &d) { return Find<QLabel>(&d, "label_PLOT_CS_STATIC_MIN")->text(); }
    static void Type(QWidget *cell, const QString &text)
    {
        static_cast<QLineEdit *>(cell)->clear();
        QTest::keyClicks(cell, text);
    }
    Creglage setting{16, 26, 16}; // 42S
    Creglage *savedSetting = nullptr;
    ChartAxisRange choice;
};

TEST_F(ChainChooserTest, ValueCellStartsFromTheRememberedLowerLimit)
{
    int value = -1;
    {
        TPlotCS1Dlg d(nullptr, &choice, &value, false);
        EXPECT_EQ(d.windowTitle(), "Choose a Plot Type");
        EXPECT_EQ(Cell(d)->text(), "16"); // -777: the setting fragment's Z
        EXPECT_EQ(value, 16);
        EXPECT_EQ(Label(d), "Z  =");
    }
    LastLowerLimit = 20;
    LastPlotType = 2;
    TPlotCS1Dlg d(nullptr, &choice, &value, false);
    EXPECT_EQ(Cell(d)->text(), "20");
    EXPECT_EQ(Label(d), "N  =");
}

TEST_F(ChainChooserTest, IsotopesMoveAQuantityOfZToA)
{
    LastPlotType = 1; // isobars along Z
    LastFunctionOf = 0;
    int value = 0;
    TPlotCS1Dlg d(nullptr, &choice, &value, false);
    EXPECT_TRUE(d.FunctionButton(0)->isEnabled());
    EXPECT_FALSE(d.FunctionButton(1)->isEnabled());
    QTest::mouseClick(d.TypeButton(0), Qt::LeftButton);
    EXPECT_EQ(choice.kindX, 0);
    EXPECT_FALSE(d.FunctionButton(0)->isEnabled());
    EXPECT_EQ(choice.kindY, 1);
    EXPECT_TRUE(d.FunctionButton(1)->isChecked());
    // A quantity other than Z stays.
    QTest::mouseClick(d.TypeButton(2), Qt::LeftButton);
    QTest::mouseClick(d.FunctionButton(3), Qt::LeftButton);
    QTest::mouseClick(d.TypeButton(0), Qt::LeftButton);
    EXPECT_EQ(choice.kindY, 3);
}

// The value's name and range follow the plot type (ranges of the chart:
// Z and A from 1, N from 0, N-Z from -100, N-2Z from -200, all to 330).
TEST_F(ChainChooserTest, ValueRangeAndNameFollowThePlotType)
{
    int value = 0;
    TPlotCS1Dlg d(nullptr, &choice, &value, false);
    d.show();
    QLineEdit *cell = Cell(d);
    Type(cell, "-5"); // Z: no minus sign
    EXPECT_EQ(cell->text(), "5");
    QTest::mouseClick(d.TypeButton(4), Qt::LeftButton);
    EXPECT_EQ(Label(d), "(N-2Z)  =");
    EXPECT_EQ(cell->text(), "5"); // not checked again on the change of range
    Type(cell, "-200");
    EXPECT_EQ(cell->text(), "-200");
    EXPECT_EQ(value, -200);
    Type(cell, "-2001");
    EXPECT_EQ(value, -200);
    QTest::mouseClick(d.TypeButton(3), Qt::LeftButton);
    EXPECT_EQ(Label(d), "(N-Z)  =");
    Type(cell, "-101");
    EXPECT_EQ(value, -10);
}

TEST_F(ChainChooserTest, OkWithAnEmptyCellStoresZero)
{
    LastLowerLimit = 30;
    int value = -1;
    TPlotCS1Dlg d(nullptr, &choice, &value, false);
    d.show();
    QTest::mouseClick(d.TypeButton(2), Qt::LeftButton);
    QTest::mouseClick(d.FunctionButton(1), Qt::LeftButton);
    Cell(d)->clear();
    QTest::mouseClick(Find<QPushButton>(&d, "pbOk"), Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(LastLowerLimit, 0);
    EXPECT_EQ(LastPlotType, 2);
    EXPECT_EQ(LastFunctionOf, 1);
    EXPECT_EQ(LastUpperLimit, 1000); // the upper limit is not this dialog's
}

// A value of another plot type's range left in the cell when the type
// changes is named on OK, and nothing is stored.
TEST_F(ChainChooserTest, ValueOutsideThePlotTypesRangeIsRefused)
{
    MessageRecorder messages;
    LastLowerLimit = 30;
    int value = 0;
    TPlotCS1Dlg d(nullptr, &choice, &value, false);
    d.show();
    QTest::mouseClick(d.TypeButton(4), Qt::LeftButton);
    Type(Cell(d), "-150");
    QTest::mouseClick(d.TypeButton(0), Qt::LeftButton); // Z from 1
    QTest::mouseClick(Find<QPushButton>(&d, "pbOk"), Qt::LeftButton);
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0], "Z = \"-150\" is not a whole number from 1 to 330.|");
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(LastLowerLimit, 30);
    EXPECT_EQ(LastPlotType, 0);
    EXPECT_EQ(LastFunctionOf, 0);
    Type(Cell(d), "12");
    QTest::mouseClick(Find<QPushButton>(&d, "pbOk"), Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(LastLowerLimit, 12);
    EXPECT_EQ(messages.messages.size(), 1);
}

TEST_F(ChainChooserTest, HiddenFunctionGroupStillFollowsTheQuantityRules)
{
    LastPlotType = 2;
    LastFunctionOf = 0;
    int value = 0;
    TPlotCS1Dlg d(nullptr, &choice, &value, true);
    d.show();
    EXPECT_TRUE(Find<QGroupBox>(&d, "gB_PLOT_CS_GB_FUNCTION")->isHidden());
    EXPECT_FALSE(Find<QGroupBox>(&d, "gB_PLOT_CS_GB")->isHidden());
    QTest::mouseClick(d.TypeButton(0), Qt::LeftButton);
    EXPECT_EQ(choice.kindY, 1);
    QTest::mouseClick(Find<QPushButton>(&d, "pbOk"), Qt::LeftButton);
    EXPECT_EQ(LastFunctionOf, 1);
}

TEST_F(ChainChooserTest, CancelLeavesTheRememberedChoice)
{
    LastPlotType = 1;
    LastFunctionOf = 2;
    LastLowerLimit = 40;
    choice.first = 11; // the caller's own fields
    choice.end = 12;
    int value = 0;
    TPlotCS1Dlg d(nullptr, &choice, &value, false);
    d.show();
    QTest::mouseClick(d.TypeButton(3), Qt::LeftButton);
    Type(Cell(d), "7");
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(LastPlotType, 1);
    EXPECT_EQ(LastFunctionOf, 2);
    EXPECT_EQ(LastLowerLimit, 40);
    // The record and the value keep what the user chose before cancelling.
    EXPECT_EQ(choice.kindX, 3);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(choice.first, 11);
    EXPECT_EQ(choice.end, 12);
}

TEST_F(ChainChooserTest, ChooserWithoutValue)
{
    LastPlotType = 4;
    LastFunctionOf = 1;
    {
        TPlotCS0Dlg d(nullptr, &choice);
        EXPECT_EQ(d.windowTitle(), "Choose a Plot Type");
        EXPECT_EQ(d.findChild<QLineEdit *>(), nullptr);
        d.show();
        QTest::mouseClick(d.TypeButton(1), Qt::LeftButton);
        QTest::mouseClick(Find<QPushButton>(&d, "pbCancel"), Qt::LeftButton);
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_EQ(LastPlotType, 4);
    }
    TPlotCS0Dlg d(nullptr, &choice);
    d.show();
    QTest::mouseClick(d.TypeButton(1), Qt::LeftButton); // A: the quantity A moves to Z
    EXPECT_EQ(choice.kindY, 0);
    QTest::mouseClick(d.FunctionButton(2), Qt::LeftButton);
    QTest::mouseClick(Find<QPushButton>(&d, "pbOk"), Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(LastPlotType, 1);
    EXPECT_EQ(LastFunctionOf, 2);
}

// The cross-section fits open the chooser on their own chain; OK makes the
// value both remembered limits, Cancel puts the remembered choice back.
TEST_F(ChainChooserTest, FitsChooseTheirChain)
{
    LastPlotType = 1;
    LastLowerLimit = 50;
    QString shown;
    bool functionHidden = false;
    auto answer = [&](const char *text, bool ok) {
        QTimer::singleShot(0, [&, text, ok] {
            auto *d = qobject_cast<TPlotCS1Dlg *>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            shown = QString("%1 %2").arg(d->TypeButton(2)->isChecked()).arg(Cell(*d)->text());
            functionHidden = Find<QGroupBox>(d, "gB_PLOT_CS_GB_FUNCTION")->isHidden();
            QTest::mouseClick(d->TypeButton(3), Qt::LeftButton);
            Type(Cell(*d), text);
            QTest::mouseClick(Find<QPushButton>(d, ok ? "pbOk" : "pbCancel"), Qt::LeftButton);
        });
    };
    int kind = 2, value = 30;
    answer("9", false);
    EXPECT_FALSE(ChooseChainOfNuclei(kind, value));
    EXPECT_EQ(shown, "1 30");
    EXPECT_TRUE(functionHidden);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(value, 30);
    EXPECT_EQ(LastPlotType, 1);
    EXPECT_EQ(LastLowerLimit, 50);

    answer("-4", true);
    EXPECT_TRUE(ChooseChainOfNuclei(kind, value));
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(value, -4);
    EXPECT_EQ(LastPlotType, 3);
    EXPECT_EQ(LastLowerLimit, -4);
    EXPECT_EQ(LastUpperLimit, -4);
}

// A summary type left by a full-base dialog opens the one-dimensional base
// at type 0; a quantity equal to the type moves to the type's forced one.
TEST_F(ChainChooserTest, OneDimensionalBaseOpensOnARememberedTypeItOffers)
{
    LastPlotType = 6;
    LastFunctionOf = 2;
    {
        TPlotCS0baseDlg base(nullptr, &choice);
        EXPECT_EQ(base.windowTitle(), "Choose a Plot Type");
        EXPECT_EQ(choice.kindX, 0);
        EXPECT_TRUE(base.TypeButton(0)->isChecked());
        EXPECT_EQ(choice.kindY, 2);
        EXPECT_FALSE(base.FunctionButton(0)->isEnabled());
        base.TypeButton(2)->click(); // isotones along N: N is forced to Z
        EXPECT_EQ(choice.kindY, 0);
        EXPECT_TRUE(base.FunctionButton(0)->isChecked());
        EXPECT_FALSE(base.FunctionButton(2)->isEnabled());
        base.TypeButton(4)->click(); // unlike the full base, N-2Z keeps a free quantity
        base.FunctionButton(1)->click();
        EXPECT_EQ(choice.kindY, 1);
        base.CmOk();
    }
    EXPECT_EQ(LastPlotType, 4);
    EXPECT_EQ(LastFunctionOf, 1);
}

} // namespace

TEST_F(ChainChooserTest, BasePanelCoversThePlaceholderAndFollowsAResize)
{
    int value = 0;
    {
        TPlotCS1Dlg d(nullptr, &choice, &value, false);
        ExpectPanelOverPlaceholder(&d, "widget_base0", "widget_accept0");
    }
    TPlotCS0Dlg d(nullptr, &choice);
    ExpectPanelOverPlaceholder(&d, "widget_base0", "widget_accept0");
}
