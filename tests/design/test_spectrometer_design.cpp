// The spectrometer design dialog and the operations on block arrays: every
// edit acts on the global chain, and the table keeps showing it.
#include "core/state/options_record.h"
#include "design/tsetuparray_dlg.h"
#include "design/tspectrometer_dlg.h"
#include "optics/block.h"
#include "optics/block_factory.h"
#include "optics/chain_editing.h"
#include "views/tshowblock.h"

#include "dialog_driver.h"
#include "recording_main_window.h"
#include "tests/support/beam_line_fixture.h"
#include "tests/support/chain_invariants.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {
// Each test works on the one global chain, where row 0 is the target, row 1 the stripper and the
// first added block is row 2. Widgets are found by object name and clicked as a user would. What
// the dialog sends to the main window lands in window.calls, and the boxes it raises land in
// driver.boxes as "title|text". Blocks are added before the dialog is constructed, because the
// constructor is what first fills the table.
class DesignTest : public BeamLineTest
{
protected:
    // Passing no name leaves the block with a generated one such as "Dipole 1", which the name
    // checks below rely on.
    static BLOCK *Add(int kind) { return MakeBlock(kind, nullptr, nullptr); }
    // Looks the child up by type and object name together, so a widget that was renamed or changed
    // its class fails here with its name in the message.
    template <class T> static T *Find(QWidget &dialog, const char *name)
    {
        T *w = dialog.findChild<T *>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static QTableWidget *Table(QWidget &dialog) { return Find<QTableWidget>(dialog, "table"); }
    // The background of the name cell (column 1) stands for the whole row.
    static QColor RowColour(QTableWidget *table, int row) { return table->item(row, 1)->background().color(); }
    // The faults of the table against the chain, as text.
    static std::string TableFaults(TSpectrometerDlg &dialog)
    {
        QTableWidget *table = Table(dialog);
        std::string faults;
        int row = 0;
        for (BLOCK *b = FirstBlock; b; b = b->next, ++row) {
            // Must come before the cells are read: item() returns null for a row the table does
            // not have.
            if (row >= table->rowCount()) return faults + "the table is short";
            if (table->item(row, 1)->text() != QString::fromUtf8(b->name) ||
                table->item(row, 0)->text() != BlockTypeLabel(b))
                faults += "row " + std::to_string(row) + " shows another block; ";
            // The null test comes first, so a row without an Enable box is reported instead of
            // dereferenced.
            if (!dialog.RowCheckBox(row) || dialog.RowCheckBox(row)->isChecked() != b->enabled)
                faults += "row " + std::to_string(row) + ": Enable box; ";
        }
        // After the loop, row equals the chain length. The dialog's own count is held to the same
        // number, so a stale count is reported here even if the table is right.
        if (row != table->rowCount() || row != dialog.BlockCount()) faults += "the table is long";
        return faults;
    }
    // Goes through the table's selection, so the dialog's current row and its edit panel follow as
    // they do for a mouse click.
    static void Select(QWidget &dialog, int row) { Table(dialog)->selectRow(row); }
    RecordingMainWindow window;
    // Answers the modal windows that a click opens: sayYes chooses the reply to questions, and
    // pending, when set, is handed the modal widget to work on.
    DialogDriver driver;
};
} // namespace

// Runs three insertions on one dialog: one accepted, one refused, and one that only shows a memo.
// The table and insert mode left by each are the start of the next.
TEST_F(DesignTest, InsertsOnlyBehindTheStripper)
{
    TSpectrometerDlg dialog(nullptr);
    QTableWidget *table = Table(dialog);
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(dialog.SelectedRow(), 0);
    // The chain already holds its target and stripper, so neither kind may be offered for
    // insertion.
    EXPECT_FALSE(dialog.KindButton(BLOCK::Target)->isEnabled());
    EXPECT_FALSE(dialog.KindButton(BLOCK::Stripper)->isEnabled());
    // "after" on the stripper: a dipole in row 2, selected, and the main
    // window renewed its blocks.
    Select(dialog, 1);
    Find<QRadioButton>(dialog, "rB_Setup_Insert_Mode_After")->click();
    dialog.KindButton(BLOCK::Dipole)->click();
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->item(2, 1)->text(), "Dipole 1");
    // The selection moves to the new block: inserting after row 1 gives row 2.
    EXPECT_EQ(dialog.SelectedRow(), 2);
    EXPECT_EQ(window.calls, QStringList({"CmRenewBlocks"}));
    EXPECT_TRUE(driver.boxes.isEmpty());
    // "before" on the stripper is refused and changes nothing.
    Select(dialog, 1);
    Find<QRadioButton>(dialog, "rB_Setup_Insert_Mode_Before")->click();
    dialog.KindButton(BLOCK::Drift)->click();
    ASSERT_EQ(driver.boxes.size(), 1);
    EXPECT_TRUE(driver.boxes[0].startsWith("O-oops!|You can not delete or move")) << driver.boxes[0].toStdString();
    EXPECT_EQ(table->rowCount(), 3);
    // Still the single call of the first insertion, so a refused one does not make the main window
    // renew its blocks.
    EXPECT_EQ(window.calls.size(), 1);
    // A solenoid comes with its memo, and is inserted all the same.
    driver.boxes.clear();
    // The mode is still "before" from the refused attempt, so the solenoid takes row 2 and pushes
    // the dipole down to row 3.
    Select(dialog, 2);
    dialog.KindButton(BLOCK::Solenoid)->click();
    EXPECT_EQ(driver.boxes.size(), 1);
    // value(0) gives an empty string when no box appeared, so the test fails here without an
    // out-of-range access.
    EXPECT_TRUE(driver.boxes.value(0).startsWith("WAVO++ attention|Memo: The Solenoid block"));
    EXPECT_EQ(table->item(2, 1)->text(), "Solenoid 1");
    EXPECT_EQ(TableFaults(dialog), "");
}

// Table rows and list entries differ by two, because the array lists begin behind the stripper:
// entry = row - 2.
TEST_F(DesignTest, ArrayButtonPassesTheSelectedRowsAndWithoutASelectionPresetsTheFirstBlockInBothLists)
{
    for (int i = 0; i < 5; ++i) Add(BLOCK::Drift);
    TSpectrometerDlg dialog(nullptr);
    QString preset;
    auto open = [&] {
        // Has to be set before the click, since the array dialog is modal and can only be reached
        // from this callback while it is open.
        driver.pending = [&](QWidget *modal) {
            // Modal widgets of another class are passed over, which leaves preset unchanged.
            if (auto *array = qobject_cast<TSetupArrayDlg *>(modal)) {
                preset = QString("%1..%2 (%3)")
                             .arg(array->findChild<QComboBox *>("cmb_Array_Block_Start")->currentIndex())
                             .arg(array->findChild<QComboBox *>("cmb_Array_Block_Stop")->currentIndex())
                             .arg(array->RangeCount());
                // Leaves without running an array operation, so the chain is the same for the
                // second opening.
                array->CmCancel();
            }
        };
        Find<QPushButton>(dialog, "pB_Setup_Array")->click();
    };
    // Rows 2 to 4 become entries 0 to 2, which is 3 blocks.
    Table(dialog)->setRangeSelected(QTableWidgetSelectionRange(2, 0, 4, 4), true);
    open();
    EXPECT_EQ(preset, "0..2 (3)");
    // With nothing selected (1000 and -1) the array is the first block.
    Table(dialog)->clearSelection();
    // 1000 is the row reported for "no selection". Subtracting two would give 998, far beyond the
    // five entries, yet both lists must come up on entry 0.
    EXPECT_EQ(dialog.SelectedRow(), 1000);
    open();
    EXPECT_EQ(preset, "0..0 (1)");
}

// The dialog's own slots, in order (reject stays QDialog's slot, only
// overridden).
TEST(DesignDialogClass, ItsSlotsInOrder)
{
    // The static meta-object is enough here; no dialog, chain or main window has to exist.
    const QMetaObject &meta = TSpectrometerDlg::staticMetaObject;
    QStringList names;
    // Starting at methodOffset() leaves out what QDialog and its bases declare. Signals and
    // invokable methods of the class itself are dropped by the type test.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        if (meta.method(i).methodType() == QMetaMethod::Slot) names << meta.method(i).name();
    // The meta-object lists slots in declaration order, so adding, removing, renaming or
    // reordering one in the class means changing this list too.
    EXPECT_EQ(names, QStringList({"CmOk", "CmCancel", "CmArray", "CmHelp", "CmDelete", "CmMoveUp", "CmMoveDown",
                                  "CmInsert", "CmCB", "CmCBcall", "CmCBcallStatic", "CmRB", "CmName", "CmLength",
                                  "CmZmQ", "slotSelection", "CmEditBlock", "on_table_doubleClicked",
                                  "slotCheckBoxTable"}));
}

// Covers a confirmed, a refused and a declined deletion, and in between checks that a row's own
// box does not depend on the selection.
TEST_F(DesignTest, DeletionSelectsThePreviousRowAndRowBoxesActOnTheirOwnBlock)
{
    // Four drifts take rows 2 to 5, so the chain counts 6 blocks and row 5 is the last one.
    for (int i = 0; i < 4; ++i) Add(BLOCK::Drift);
    TSpectrometerDlg dialog(nullptr);
    Select(dialog, 5);
    EXPECT_EQ(Find<QLabel>(dialog, "label_Setup_Spectrometer_Total_Num")->text(), "6");
    Find<QPushButton>(dialog, "pbSetupDelete")->click();
    EXPECT_EQ(driver.boxes, QStringList({"WAVO - Attention|Do You really want to delete\nthe selected block?"}));
    // The deleted row 5 no longer exists; the row before it is selected instead.
    EXPECT_EQ(dialog.SelectedRow(), 4);
    EXPECT_EQ(Find<QLabel>(dialog, "label_Setup_Spectrometer_Total_Num")->text(), "5");
    EXPECT_EQ(Table(dialog)->rowCount(), 5);
    EXPECT_EQ(window.calls, QStringList({"CmRenewBlocks"}));
    // The Enable box of row 2, while row 4 is selected, acts on row 2's block.
    dialog.RowCheckBox(2)->click();
    EXPECT_FALSE(BlockAtRow(2)->enabled);
    EXPECT_TRUE(BlockAtRow(4)->enabled);
    EXPECT_EQ(dialog.SelectedRow(), 4);
    EXPECT_EQ(TableFaults(dialog), "");
    // The target and the stripper are never deleted; No keeps the block.
    driver.boxes.clear();
    Select(dialog, 1);
    Find<QPushButton>(dialog, "pbSetupDelete")->click();
    // A refusal box appears in place of the yes/no question, even though the driver would still
    // have answered yes.
    EXPECT_TRUE(driver.boxes.value(0).startsWith("O-oops!|"));
    driver.sayYes = false;
    Select(dialog, 3);
    Find<QPushButton>(dialog, "pbSetupDelete")->click();
    // One check for both attempts: 5 rows remain after the refused deletion of the stripper and
    // after the "No" for row 3.
    EXPECT_EQ(Table(dialog)->rowCount(), 5);
}

// The rows are 2 drift, 3 cup, 4 dipole and 5 drift. An enabled cup greys what lies behind it, so
// toggling it has to repaint other rows as well as its own.
TEST_F(DesignTest, FaradayCupRecoloursEveryRowOtherBlocksOnlyTheirOwn)
{
    Add(BLOCK::Drift);
    BLOCK *cup = Add(BLOCK::FaradayCup);
    // The cup starts switched off so that the first click on its box turns it on.
    cup->enabled = false;
    Add(BLOCK::Dipole);
    Add(BLOCK::Drift);
    TSpectrometerDlg dialog(nullptr);
    QTableWidget *table = Table(dialog);
    // The colour shared by disabled blocks and by blocks behind an enabled cup.
    const QColor grey = BlockWidgetColors[5];
    EXPECT_NE(RowColour(table, 4), grey);
    dialog.RowCheckBox(3)->click(); // the cup: on
    ASSERT_TRUE(cup->enabled);
    EXPECT_EQ(RowColour(table, 4), grey);
    EXPECT_EQ(RowColour(table, 5), grey);
    // Row 2 lies ahead of the cup and must keep its colour.
    EXPECT_NE(RowColour(table, 2), grey);
    dialog.RowCheckBox(3)->click(); // and off again
    EXPECT_NE(RowColour(table, 4), grey);
    EXPECT_NE(RowColour(table, 5), grey);
    // Switching the drift in row 2 off greys its own row only.
    const QColor dipoleColour = RowColour(table, 4);
    Select(dialog, 2);
    // This is the Enable box of the panel, which acts on the selected row; the box inside that row
    // has to follow it, as the last check shows.
    Find<QCheckBox>(dialog, "cB_Setup_Enable")->click();
    EXPECT_FALSE(BlockAtRow(2)->enabled);
    EXPECT_EQ(RowColour(table, 2), grey);
    // Compared with the colour saved just before, which is stricter than "not grey": the row must
    // not be recoloured at all.
    EXPECT_EQ(RowColour(table, 4), dipoleColour);
    EXPECT_FALSE(dialog.RowCheckBox(2)->isChecked());
}

// Edits go in through setText(), which emits textChanged, so block and table cell are expected to
// change at once, without Enter or OK.
TEST_F(DesignTest, NameModeLengthsAndChargeStates)
{
    BLOCK *dipole = Add(BLOCK::Dipole);
    BLOCK *a = Add(BLOCK::Drift);
    BLOCK *b = Add(BLOCK::Drift);
    a->SetLength(12.5, false);
    b->SetLength(3, false);
    // Set before the dialog is built, so that the Z-q field of the dipole comes up read-only.
    OptionsRecord->ChargeStateMode = 0;
    TSpectrometerDlg dialog(nullptr);
    QTableWidget *table = Table(dialog);
    EXPECT_EQ(table->item(3, 3)->text(), "12.5");
    EXPECT_EQ(table->item(4, 3)->text(), "3");
    EXPECT_EQ(table->item(0, 3)->text(), " "); // matter has no length
    auto *zq = Find<QLineEdit>(dialog, "edit_Setup_ZMQ");
    Select(dialog, 2);
    // isHidden() is used because the dialog is never shown; isVisible() would be false for every
    // child.
    EXPECT_FALSE(zq->isHidden());
    EXPECT_TRUE(zq->isReadOnly());
    Select(dialog, 3);
    EXPECT_TRUE(zq->isHidden());

    // A user-given name, then back to the generated one.
    Select(dialog, 2);
    auto *automatic = Find<QCheckBox>(dialog, "cB_Setup_Let_Call");
    auto *name = Find<QLineEdit>(dialog, "edit_Setup_Block_Name");
    // The steps below toggle this box, so they only make sense if it starts checked.
    ASSERT_TRUE(automatic->isChecked());
    EXPECT_TRUE(name->isReadOnly());
    automatic->click();
    EXPECT_FALSE(name->isReadOnly());
    name->setText("D1");
    EXPECT_STREQ(dipole->name, "D1");
    EXPECT_TRUE(dipole->userNamed);
    EXPECT_EQ(table->item(2, 1)->text(), "D1");
    // Checking the box again discards "D1" and generates the name anew, in the block, the panel
    // and the table alike.
    automatic->click();
    EXPECT_STREQ(dipole->name, "Dipole 1");
    EXPECT_FALSE(dipole->userNamed);
    EXPECT_EQ(name->text(), "Dipole 1");
    EXPECT_EQ(table->item(2, 1)->text(), "Dipole 1");

    // Lengths typed in the panel; a text that is no length keeps the value.
    Select(dialog, 3);
    auto *length = Find<QLineEdit>(dialog, "edit_Setup_Block_Length");
    EXPECT_EQ(length->text(), "12.5");
    length->setText("7.25");
    EXPECT_DOUBLE_EQ(a->GetLength(false), 7.25);
    EXPECT_EQ(table->item(3, 3)->text(), "7.25");
    // Half-typed or beyond 1000 m (both pass the validator while typing):
    // never a 0 m or 2 km drift in the optics.
    for (const char *typed : {"7.25e", "2000", "-"}) {
        // "7.25e" lacks its exponent, "2000" exceeds 1000 and "-" has no digits. Each must leave
        // both the block and its cell at 7.25.
        length->setText(typed);
        EXPECT_DOUBLE_EQ(a->GetLength(false), 7.25) << typed;
        EXPECT_EQ(table->item(3, 3)->text(), "7.25") << typed;
    }

    // With charge states on, Z-q is typed in.
    OptionsRecord->ChargeStateMode = 1;
    // Writing the option record directly notifies nobody; selecting the dipole again is what makes
    // the panel take up the new mode.
    Select(dialog, 2);
    EXPECT_FALSE(zq->isReadOnly());
    zq->setText("2");
    EXPECT_EQ(dipole->electrons, 2);
    EXPECT_EQ(table->item(2, 2)->text(), "2");
    // A charge above Z (Z-q below 0) is no charge state: the value stays.
    zq->setText("-3");
    EXPECT_EQ(dipole->electrons, 2);
    EXPECT_EQ(table->item(2, 2)->text(), "2");
}

// Both dialogs report to the same recorder, so the second exit is checked as a second entry in the
// list.
TEST_F(DesignTest, EveryWayOutRenewsTheBlocks)
{
    Add(BLOCK::Dipole);
    Add(BLOCK::Drift);
    {
        // A move emits nothing by itself; leaving by the title bar does.
        TSpectrometerDlg dialog(nullptr);
        // QDialog's close event calls reject() only for a visible dialog, so without show() the
        // close below would not reach the overridden slot.
        dialog.show();
        Select(dialog, 2);
        Find<QPushButton>(dialog, "pB_Setup_Down")->click();
        EXPECT_TRUE(window.calls.isEmpty());
        dialog.close();
        EXPECT_EQ(window.calls, QStringList({"CmRenewBlocks"}));
    }
    TSpectrometerDlg dialog(nullptr);
    Find<QPushButton>(dialog, "pbOk")->click();
    EXPECT_EQ(window.calls, QStringList({"CmRenewBlocks", "CmRenewBlocks"}));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// The slot is called directly with a model index: column 4 is the Enable cell, column 1 the name
// cell.
TEST_F(DesignTest, DoubleClickOnTheEnableCellOpensNoEditor)
{
    BLOCK *dipole = Add(BLOCK::Dipole);
    TSpectrometerDlg dialog(nullptr);
    Select(dialog, 2);
    QTableWidget *table = Table(dialog);
    dialog.on_table_doubleClicked(table->model()->index(2, 4));
    EXPECT_TRUE(window.calls.isEmpty());
    dialog.on_table_doubleClicked(table->model()->index(2, 1));
    EXPECT_EQ(window.calls, QStringList({"BlockEditSlot"}));
    EXPECT_EQ(window.editedBlock, dipole);
    EXPECT_FALSE(BlockEditAccepted); // taken back by the dialog
}

// Applies 200 random edits and compares chain and table after each one, to catch sequences that
// the single-edit tests do not reach.
TEST_F(DesignTest, RandomEditsKeepChainAndTableInStep)
{
    Add(BLOCK::Dipole);
    Add(BLOCK::Drift);
    TSpectrometerDlg dialog(nullptr);
    // The fixed seed repeats the same run with a given standard library, so a reported step number
    // can be reached again.
    std::mt19937 random(880);
    // Returns 0 to n - 1 and needs n of at least 1.
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    auto *before = Find<QRadioButton>(dialog, "rB_Setup_Insert_Mode_Before");
    auto *after = Find<QRadioButton>(dialog, "rB_Setup_Insert_Mode_After");
    for (int step = 0; step < 200; ++step) {
        const int rows = Table(dialog)->rowCount();
        // Blocks behind the stripper, the ones that may be edited; adding 2 to a pick from them
        // gives a table row.
        const int behind = rows - 2;
        std::string what;
        // Below 6 rows only insertions are drawn, so deletions can never use up the editable
        // blocks and pick(behind) always has a valid range. From 6 rows on, values 3 and 4 both
        // fall to the default, giving range moves two chances in five.
        switch (pick(rows < 6 ? 1 : 5)) {
        case 0:
            what = "insert";
            Select(dialog, 2 + pick(behind));
            (pick(2) ? before : after)->click();
            dialog.KindButton(2 + pick(16))->click();
            break;
        case 1:
            what = "delete";
            Select(dialog, 2 + pick(behind));
            Find<QPushButton>(dialog, "pbSetupDelete")->click();
            break;
        case 2:
            what = "move";
            Select(dialog, 2 + pick(behind));
            Find<QPushButton>(dialog, pick(2) ? "pB_Setup_Up" : "pB_Setup_Down")->click();
            break;
        default: {
            what = "range move";
            // The insert-after list has one entry more than the others, since it starts with the
            // stripper: 4 editable blocks give targets 0 to 4. The ends may come out backwards and
            // the target may lie inside the range; chain and table must survive these too.
            const int first = pick(behind), last = pick(behind), target = pick(behind + 1);
            driver.pending = [=](QWidget *modal) {
                auto *array = qobject_cast<TSetupArrayDlg *>(modal);
                if (!array) return;
                array->findChild<QRadioButton *>("rB_Array_Move")->click();
                array->findChild<QComboBox *>("cmb_Array_Block_Start")->setCurrentIndex(first);
                array->findChild<QComboBox *>("cmb_Array_Block_Stop")->setCurrentIndex(last);
                array->findChild<QComboBox *>("cmb_Array_Insert_After_Block")->setCurrentIndex(target);
                array->CmOk();
                // CmOk leaves the array dialog open with its lists refilled, so it has to be
                // closed separately.
                array->CmCancel();
            };
            Find<QPushButton>(dialog, "pB_Setup_Array")->click();
            // Cleared so that modal windows of later steps are not handed to this callback.
            driver.pending = nullptr;
            break;
        }
        }
        // ASSERT ends the run at the first bad step; later steps would work on an already damaged
        // chain.
        ASSERT_EQ(ChainFaults(), "") << "step " << step << ": " << what;
        ASSERT_EQ(TableFaults(dialog), "") << "step " << step << ": " << what;
    }
}

// ---- block arrays ----

TEST_F(DesignTest, ArrayPresetsFromTheDesignSelection)
{
    for (int i = 0; i < 5; ++i) Add(BLOCK::Drift);
    // Row 3 is entry 1, whose list text then carries the "//" mark of a disabled block.
    BlockAtRow(3)->enabled = false;
    // Rows 2 and 4 become entries 0 and 2, three blocks in all.
    TSetupArrayDlg array(nullptr, 2, 4);
    auto *start = Find<QComboBox>(array, "cmb_Array_Block_Start");
    auto *stop = Find<QComboBox>(array, "cmb_Array_Block_Stop");
    auto *insertAfter = Find<QComboBox>(array, "cmb_Array_Insert_After_Block");
    EXPECT_EQ(start->currentIndex(), 0);
    EXPECT_EQ(stop->currentIndex(), 2);
    EXPECT_EQ(Find<QLabel>(array, "label_Array_n_Blocks")->text(), "3");
    EXPECT_FALSE(Find<QRadioButton>(array, "rB_Array_Copy")->isEnabled());
    EXPECT_EQ(start->itemText(0), " Drift 1");
    EXPECT_EQ(start->itemText(1), "  // Drift 2");
    EXPECT_EQ(insertAfter->itemText(0), "Stripper");
    // Five drifts plus the stripper, which allows a move to the very front.
    EXPECT_EQ(insertAfter->count(), 6);
    EXPECT_TRUE(insertAfter->isHidden());
    Find<QRadioButton>(array, "rB_Array_Move")->click();
    EXPECT_FALSE(insertAfter->isHidden());
    // A selection starting at the target presets entry 0.
    TSetupArrayDlg fromTop(nullptr, 0, 1);
    // Rows 0 and 1 lie ahead of the first list entry, so both ends are raised to 0.
    EXPECT_EQ(Find<QComboBox>(fromTop, "cmb_Array_Block_Start")->currentIndex(), 0);
    EXPECT_EQ(Find<QComboBox>(fromTop, "cmb_Array_Block_Stop")->currentIndex(), 0);
}

// The operations run one after another on the same five drifts, so each expected order builds on
// the one before.
TEST_F(DesignTest, ArrayOperationsAct)
{
    for (int i = 0; i < 5; ++i) Add(BLOCK::Drift);
    // The original order, kept as the yardstick. The pointers are only compared after the erase,
    // never followed.
    std::vector<BLOCK *> blocks;
    for (BLOCK *b = StripperBlock->next; b; b = b->next) blocks.push_back(b);
    auto order = [] {
        std::vector<BLOCK *> v;
        for (BLOCK *b = StripperBlock->next; b; b = b->next) v.push_back(b);
        return v;
    };
    {
        // The ends given backwards: entries 3 down to 1 disabled.
        TSetupArrayDlg array(nullptr, 5, 3);
        Find<QRadioButton>(array, "rB_Array_Disable")->click();
        array.CmOk();
        EXPECT_EQ(driver.boxes, QStringList({"make Disable|Are you sure to execute this operation?"}));
        EXPECT_TRUE(blocks[0]->enabled);
        EXPECT_FALSE(blocks[1]->enabled || blocks[2]->enabled || blocks[3]->enabled);
        EXPECT_TRUE(blocks[4]->enabled);
        EXPECT_EQ(window.calls, QStringList({"CmRenewBlocks"}));
        // The lists are refilled with entry 0 current.
        EXPECT_EQ(Find<QComboBox>(array, "cmb_Array_Block_Stop")->currentIndex(), 0);
        EXPECT_EQ(Find<QComboBox>(array, "cmb_Array_Block_Start")->itemText(1), "  // Drift 2");
    }
    {
        // Entries 2..3 behind the stripper keep their order.
        TSetupArrayDlg array(nullptr, 4, 5);
        Find<QRadioButton>(array, "rB_Array_Move")->click();
        Find<QComboBox>(array, "cmb_Array_Insert_After_Block")->setCurrentIndex(0);
        array.CmOk();
        // From 0 1 2 3 4, taking out 2 and 3 and putting them behind the stripper gives 2 3 0 1 4.
        EXPECT_EQ(order(), (std::vector<BLOCK *>{blocks[2], blocks[3], blocks[0], blocks[1], blocks[4]}));
    }
    {
        // Into the range itself: the warning, and nothing changes or is sent.
        driver.boxes.clear();
        window.calls.clear();
        const std::vector<BLOCK *> now = order();
        TSetupArrayDlg array(nullptr, 2, 4);
        Find<QRadioButton>(array, "rB_Array_Move")->click();
        // Entry 0 of this list is the stripper, so index 2 is the second drift, which lies inside
        // the range of entries 0 to 2.
        Find<QComboBox>(array, "cmb_Array_Insert_After_Block")->setCurrentIndex(2);
        array.CmOk();
        // Index 1, because another box comes ahead of the warning.
        EXPECT_EQ(driver.boxes.value(1), "Error in \"Move\" action|Attempt to move\nthe array to itself!!");
        EXPECT_EQ(order(), now);
        EXPECT_TRUE(window.calls.isEmpty());
    }
    {
        // Deleting removes the whole range.
        TSetupArrayDlg array(nullptr, 3, 5);
        Find<QRadioButton>(array, "rB_Array_Erase")->click();
        array.CmOk();
        // Rows 3 to 5 are entries 1 to 3 of the order 2 3 0 1 4, so 3, 0 and 1 go and 2 and 4
        // remain.
        EXPECT_EQ(order(), (std::vector<BLOCK *>{blocks[2], blocks[4]}));
        EXPECT_EQ(Find<QComboBox>(array, "cmb_Array_Block_Start")->count(), 2);
    }
    EXPECT_EQ(ChainFaults(), "");
}
