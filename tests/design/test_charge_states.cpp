// The charge states of one nucleus along the block chain: edits go to a
// copy that only OK hands back.
#include "core/nuclei/element.h"
#include "core/state/options_record.h"
#include "design/setupq_dlg.h"
#include "optics/block.h"
#include "optics/block_factory.h"
#include "optics/result_columns.h"

#include "recording_main_window.h"
#include "tests/support/chain_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {
// Target, stripper, a drift, a disabled dipole, then three dipoles; the
// stages as the program assigns them; charge states on; fully stripped 32S.
class ChargeStatesTest : public FactoryChainTest
{
protected:
    BLOCK *off = nullptr;
    BLOCK *dipoles[3] = {};
    Creglage sulphur{16, 16, 16};
    void SetUp() override
    {
        FactoryChainTest::SetUp();
        MakeBlock(BLOCK::Drift, nullptr, nullptr);
        off = MakeBlock(BLOCK::Dipole, nullptr, nullptr);
        off->enabled = false;
        for (BLOCK *&d : dipoles) d = MakeBlock(BLOCK::Dipole, nullptr, nullptr);
        AssignBlockChargeStates();
        OptionsRecord->ChargeStateMode = 1;
        sulphur.EnsureStages();
        ASSERT_GE(sulphur.stageCount, 2);
    }
    static QLineEdit *Cell(QWidget &d) { return d.findChild<QLineEdit *>("edit_SETUP_ZMQ"); }
    static QTableWidget *Table(QWidget &d) { return d.findChild<QTableWidget *>("table"); }
};
} // namespace

TEST_F(ChargeStatesTest, OpensOnTheFirstEnabledSelectingBlock)
{
    SetupQ_dlg dialog(nullptr, sulphur, 1);
    EXPECT_EQ(dialog.CurrentRow(), 4); // the disabled dipole in row 3 is passed over
    EXPECT_FALSE(Cell(dialog)->isHidden());
    EXPECT_EQ(Cell(dialog)->text(), "16");
    EXPECT_FALSE(Cell(dialog)->isReadOnly());
    QTableWidget *table = Table(dialog);
    EXPECT_EQ(table->rowCount(), 7);
    EXPECT_EQ(table->item(4, 2)->text(), "0");
    EXPECT_EQ(table->item(4, 3)->text(), "16");
    EXPECT_EQ(table->item(3, 3)->text(), " "); // disabled
    EXPECT_EQ(table->item(2, 2)->text(), " "); // not selecting
    // A row without charges hides the cell and its button.
    table->selectRow(3);
    EXPECT_TRUE(Cell(dialog)->isHidden());
    EXPECT_TRUE(dialog.findChild<QPushButton *>("pB_SETUPQ_SET_SAME")->isHidden());

    // Charge states off: the cell cannot be typed in.
    OptionsRecord->ChargeStateMode = 0;
    SetupQ_dlg off(nullptr, sulphur, 1);
    EXPECT_TRUE(Cell(off)->isReadOnly());
}

TEST_F(ChargeStatesTest, OnlyChargesOfTheNucleusAreStored)
{
    SetupQ_dlg dialog(nullptr, sulphur, 1);
    const int stage = dipoles[0]->chargeStateIndex;
    for (const char *typed : {"0", "-3", "17", "abc", "3.7"}) {
        Cell(dialog)->setText(typed);
        EXPECT_EQ(dialog.Work().stageCharges[stage], 16) << typed;
        EXPECT_EQ(Cell(dialog)->text(), typed); // the cell keeps the typed text
    }
    Cell(dialog)->setText("14");
    EXPECT_EQ(dialog.Work().stageCharges[stage], 14);
    EXPECT_EQ(Table(dialog)->item(4, 2)->text(), "2");
    EXPECT_EQ(Table(dialog)->item(4, 3)->text(), "14");
    EXPECT_EQ(sulphur.stageCharges[stage], 16); // the caller's, until OK
}

// A nucleus from before the chain had its present stages holds fewer stage
// charges than the blocks refer to: the dialog's copy gets every stage, so
// the last dipole's charge is shown and stored, not read past the array.
TEST_F(ChargeStatesTest, ANucleusWithFewerStagesThanTheChainGetsThemAll)
{
    Creglage old{16, 16, 16};
    delete[] old.stageCharges;
    old.stageCount = 1;
    old.stageCharges = new int[1]{16};
    SetupQ_dlg dialog(nullptr, old, 0);
    EXPECT_EQ(dialog.Work().stageCount, sulphur.stageCount);
    ASSERT_GE(dipoles[2]->chargeStateIndex, 1);
    EXPECT_EQ(Table(dialog)->item(6, 3)->text(), "16");
    Table(dialog)->selectRow(6);
    Cell(dialog)->setText("13");
    EXPECT_EQ(dialog.Work().stageCharges[dipoles[2]->chargeStateIndex], 13);
    dialog.findChild<QPushButton *>("pbOk")->click();
    EXPECT_EQ(old.stageCount, sulphur.stageCount);
    EXPECT_EQ(old.stageCharges[dipoles[2]->chargeStateIndex], 13);
}

TEST_F(ChargeStatesTest, SameChargeForEveryLaterStage)
{
    SetupQ_dlg dialog(nullptr, sulphur, 1);
    Table(dialog)->selectRow(5); // the second enabled dipole
    const int from = dipoles[1]->chargeStateIndex;
    Cell(dialog)->setText("15");
    dialog.findChild<QPushButton *>("pB_SETUPQ_SET_SAME")->click();
    for (int i = 0; i < dialog.Work().stageCount; ++i)
        EXPECT_EQ(dialog.Work().stageCharges[i], i >= from ? 15 : 16) << i;
    EXPECT_EQ(Table(dialog)->item(6, 3)->text(), "15");
    EXPECT_EQ(Table(dialog)->item(4, 3)->text(), "16"); // the earlier stage keeps its charge
    EXPECT_EQ(dialog.CurrentRow(), 5);
}

TEST_F(ChargeStatesTest, CancelKeepsTheNucleusAndOkNotifiesOnlyWhenAsked)
{
    RecordingMainWindow window;
    const int stage = dipoles[0]->chargeStateIndex;
    {
        SetupQ_dlg dialog(nullptr, sulphur, 1);
        Cell(dialog)->setText("12");
        dialog.CmCancel();
    }
    EXPECT_EQ(sulphur.stageCharges[stage], 16);
    EXPECT_TRUE(window.calls.isEmpty());
    {
        SetupQ_dlg dialog(nullptr, sulphur, 0);
        Cell(dialog)->setText("12");
        dialog.CmOk();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(sulphur.stageCharges[stage], 12);
    EXPECT_TRUE(window.calls.isEmpty());
    {
        SetupQ_dlg dialog(nullptr, sulphur, 1);
        dialog.CmOk();
    }
    EXPECT_EQ(window.calls, QStringList({"CmRenewBlocks"}));
}

TEST_F(ChargeStatesTest, DoubleClickOpensTheBlockEditor)
{
    RecordingMainWindow window;
    SetupQ_dlg dialog(nullptr, sulphur, 1);
    dialog.on_table_doubleClicked(Table(dialog)->model()->index(4, 1));
    EXPECT_EQ(window.calls, QStringList({"BlockEditSlot"}));
    EXPECT_EQ(window.editedBlock, dipoles[0]);
    EXPECT_FALSE(BlockEditAccepted);
}
