/*
 * Lets the user pick a run of blocks behind the stripper and apply one operation to the whole run.
 * The lists are filled from the chain, so a list position and a walk along the next pointers must
 * name the same block. Each change of selection turns the positions into block pointers, and the
 * OK handler hands these to WalkBlockArray. The ready flag mutes the handlers while the lists are
 * being filled or preset. After an operation the window stays open and reads the chain again.
 */
#include "design/tsetuparray_dlg.h"

#include "optics/block.h"
#include "optics/chain_editing.h"
#include "views/main_window_link.h"

#include "ui_tsetuparray_dlg.h"

#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cstdlib>
#include <utility>

TSetupArrayDlg::TSetupArrayDlg(QWidget *parent, int firstRow, int lastRow)
    : QDialog(parent), form(new Ui::TSetupArrayDlg)
{
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    const char *names[5] = {"Enable", "Disable", "Erase", "Copy", "Move"};
    for (int i = 0; i < 5; ++i) {
        // The position in this array is the mode number, so the order of the names must agree with
        // ArrayCopy and ArrayMove. The names must also match the form's object names, or findChild
        // returns null.
        modeButtons[i] = findChild<QRadioButton *>(QString("rB_Array_") + names[i]);
        connect(modeButtons[i], &QRadioButton::clicked, this, &TSetupArrayDlg::CmRBmode);
    }
    connect(form->pbOk, &QPushButton::clicked, this, &TSetupArrayDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TSetupArrayDlg::CmCancel);
    for (QComboBox *list : {form->cmb_Array_Block_Start, form->cmb_Array_Block_Stop, form->cmb_Array_Insert_After_Block})
        connect(list, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &TSetupArrayDlg::CmComboBoxBeenChanged);
    ConnectToMainWindow(this, SIGNAL(sendRenewBlocks()), SLOT(CmRenewBlocks()), Qt::DirectConnection);
    FillBlockLists();
    ready = false;
    mode = 0;
    for (int i = 0; i < 5; ++i) modeButtons[i]->setChecked(i == 0);
    modeButtons[ArrayCopy]->setEnabled(false); // copying is not offered
    // Rows of the design table (2 is the first block behind the stripper).
    // Without a selection there (1000 and -1) the first block is preset in
    // both lists: entry 998 does not exist, and the start list would show no
    // block while the count read 2 for the one block an operation acts on.
    if (firstRow >= 1000 || lastRow < 0) firstRow = lastRow = 0;
    // Kept at 0 or above because std::clamp needs its lower bound not to exceed the upper one,
    // even when no block follows the stripper.
    const int last = std::max(form->cmb_Array_Block_Start->count() - 1, 0);
    // Row 5 selects entry 3; the 0 set for a missing selection gives -2, which is clamped to entry
    // 0.
    form->cmb_Array_Block_Start->setCurrentIndex(std::clamp(firstRow - 2, 0, last));
    form->cmb_Array_Block_Stop->setCurrentIndex(std::clamp(lastRow - 2, 0, last));
    ready = true;
    // setChecked does not emit clicked, so the mode handler has to be called by hand.
    CmRBmode();
    CmComboBoxBeenChanged();
}

TSetupArrayDlg::~TSetupArrayDlg()
{
    delete form;
}

void TSetupArrayDlg::FillBlockLists()
{
    // Clearing and adding entries changes the current index, which would run the selection handler
    // on half-filled lists.
    ready = false;
    form->cmb_Array_Block_Start->clear();
    form->cmb_Array_Block_Stop->clear();
    form->cmb_Array_Insert_After_Block->clear();
    afterBlock = StripperBlock;
    firstBlock = lastBlock = StripperBlock ? StripperBlock->next : nullptr;
    if (StripperBlock) {
        form->cmb_Array_Insert_After_Block->addItem(QString::fromUtf8(StripperBlock->name ? StripperBlock->name : ""));
        for (BLOCK *b = StripperBlock->next; b; b = b->next) {
            const QString entry = QString(b->enabled ? " " : "  // ") + QString::fromUtf8(b->name ? b->name : "");
            form->cmb_Array_Block_Start->addItem(entry);
            form->cmb_Array_Block_Stop->addItem(entry);
            form->cmb_Array_Insert_After_Block->addItem(entry);
        }
    }
    form->cmb_Array_Block_Start->setCurrentIndex(form->cmb_Array_Block_Start->count() ? 0 : -1);
    form->cmb_Array_Block_Stop->setCurrentIndex(form->cmb_Array_Block_Stop->count() ? 0 : -1);
    form->cmb_Array_Insert_After_Block->setCurrentIndex(form->cmb_Array_Insert_After_Block->count() ? 0 : -1);
    ready = true;
    CmComboBoxBeenChanged();
}

void TSetupArrayDlg::CmComboBoxBeenChanged()
{
    if (!ready) return;
    firstIndex = form->cmb_Array_Block_Start->currentIndex();
    lastIndex = form->cmb_Array_Block_Stop->currentIndex();
    afterIndex = form->cmb_Array_Insert_After_Block->currentIndex();
    // Both ends count and either may come first: entries 4 and 1 give 3 + 1 = 4 blocks.
    rangeCount = std::abs(lastIndex - firstIndex) + 1;
    form->label_Array_n_Blocks->setText(QString::number(rangeCount));
    // A list without a current entry leaves its block as it was.
    afterBlock = StripperBlock;
    int i = 0;
    for (BLOCK *b = StripperBlock ? StripperBlock->next : nullptr; b; b = b->next, ++i) {
        if (i == firstIndex) firstBlock = b;
        if (i == lastIndex) lastBlock = b;
        // This list has the stripper as entry 0, so its entry 3 is the block at i = 2.
        if (i + 1 == afterIndex) afterBlock = b;
    }
}

void TSetupArrayDlg::CmRBmode()
{
    if (!ready) return;
    for (int i = 0; i < 5; ++i)
        if (modeButtons[i]->isChecked()) {
            mode = i;
            break;
        }
    const bool insertion = mode == ArrayCopy || mode == ArrayMove;
    form->label_Insert_After_Block->setVisible(insertion);
    form->cmb_Array_Insert_After_Block->setVisible(insertion);
}

void TSetupArrayDlg::CmOk()
{
    if (QMessageBox::question(this, tr("%1").arg(modeButtons[mode]->text()), "Are you sure to execute this operation?",
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // Either list may name either end of the range.
    if (firstIndex > lastIndex) {
        // Positions and pointers are swapped together so that they still name the same blocks.
        std::swap(firstIndex, lastIndex);
        std::swap(firstBlock, lastBlock);
    }
    // The insert-after list starts with the stripper: entry k names the
    // (k-1)-th block behind it (-1: the stripper).
    afterIndex = afterIndex - 1;
    // With blocks 1 to 3 chosen, targets 1, 2 and 3 are refused, while 0, the block just before
    // them, passes.
    if (mode == ArrayMove && firstIndex <= afterIndex && afterIndex <= lastIndex) {
        QMessageBox::warning(this, "Error in \"Move\" action", "Attempt to move\nthe array to itself!!");
        // Refilling also reads the positions afresh, which undoes the swap and the decrement
        // above; otherwise a second OK would shift the target once more.
        FillBlockLists();
        return;
    }
    WalkBlockArray(mode, firstBlock, lastBlock, afterBlock);
    emit sendRenewBlocks();
    // The operation may have changed the chain, so the entries and the stored block pointers are
    // taken from it again.
    FillBlockLists();
}

void TSetupArrayDlg::CmCancel()
{
    // Only closes the window; operations already carried out are not undone.
    reject();
}
