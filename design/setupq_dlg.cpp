/*
 * Edits the charges of one nucleus stage by stage while showing them along the block chain.
 * Selecting a row sets currentRow and fills the panel; typing a charge goes through CmQ into work
 * and back into the row through RefreshRow. The flag ready is off while the code itself writes to
 * widgets, so that their change signals are ignored. The flag fillChargeCell is off while the user
 * types, so that the cell is not rewritten under the cursor.
 */
#include "design/setupq_dlg.h"

#include "core/distributions/run_control.h"
#include "core/nuclei/element.h"
#include "core/state/options_record.h"
#include "design/block_table.h"
#include "optics/block.h"
#include "optics/block_edit_flags.h"
#include "optics/chain_editing.h"
#include "optics/chosen_block.h"
#include "views/main_window_link.h"

#include "ui_setupq_dlg.h"

#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QModelIndex>
#include <QPushButton>
#include <QTableWidget>

// The caller's nucleus is kept by address and must outlive the dialog, because CmOk writes to it.
SetupQ_dlg::SetupQ_dlg(QWidget *parent, Creglage &nucleus, int notifyOnOk)
    : QDialog(parent), form(new Ui::SetupQ_dlg), callerNucleus(&nucleus), work(new Creglage(nucleus)),
      notifyOnOk(notifyOnOk)
{
    // A nucleus made while the chain had fewer charge-changing stages holds
    // fewer stage charges than the blocks refer to: the later blocks'
    // charges would be read and written past its array.
    work->EnsureStages();
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    connect(form->pbOk, &QPushButton::clicked, this, &SetupQ_dlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &SetupQ_dlg::CmCancel);
    connect(form->pbHelp, &QPushButton::clicked, this, &SetupQ_dlg::CmHelp);
    connect(form->edit_SETUP_ZMQ, &QLineEdit::textChanged, this, &SetupQ_dlg::CmQ);
    connect(form->pB_SETUPQ_SET_SAME, &QPushButton::clicked, this, &SetupQ_dlg::CmSetSame);
    connect(form->table, &QTableWidget::itemSelectionChanged, this, &SetupQ_dlg::slotSelection);
    // Both requests return after the main window has answered them.
    ConnectToMainWindow(this, SIGNAL(sendBlockEditSignal()), SLOT(BlockEditSlot()), Qt::DirectConnection);
    ConnectToMainWindow(this, SIGNAL(sendRenewBlocks()), SLOT(CmRenewBlocks()), Qt::DirectConnection);

    QTableWidget *table = form->table;
    SetUpBlockTable(table, true, true);
    const int widths[4] = {100, 90, 40, 40};
    // Stretched columns share the width that is left, so the figures that count are the 40s of the
    // two fixed charge columns.
    for (int c = 0; c < 4; ++c) {
        table->horizontalHeader()->setSectionResizeMode(c, c < 2 ? QHeaderView::Stretch : QHeaderView::Fixed);
        table->setColumnWidth(c, widths[c]);
    }
    currentRow = 0;
    fillChargeCell = true;
    FillTable();
    int row = 0;
    // The table has one row per block in chain order, so counting along the chain gives the row.
    // The first enabled selecting block wins; without one, the row FillTable chose stays current.
    for (BLOCK *b = FirstBlock; b; b = b->next, ++row)
        if (b->enabled && b->IsSelecting()) {
            currentRow = row;
            SelectCurrentRow();
            break;
        }
}

SetupQ_dlg::~SetupQ_dlg()
{
    // Only the copy belongs to the dialog; callerNucleus is left alone.
    delete work;
    delete form;
}

BLOCK *SetupQ_dlg::CurrentBlock() const
{
    return currentRow < form->table->rowCount() ? BlockAtRow(currentRow) : nullptr;
}

int SetupQ_dlg::StageOf(const BLOCK *block) const
{
    if (!block || !block->IsSelecting()) return -1;
    // A charge index outside the nucleus's stages would be read past its
    // array of stage charges.
    const int stage = block->chargeStateIndex;
    // With a stageCount of 3 the indexes 0 to 2 pass, and 3 gives -1.
    return stage >= 0 && stage < work->stageCount ? stage : -1;
}

void SetupQ_dlg::FillTable()
{
    // Inserting rows can change the selection, and slotSelection must not act on a half-filled
    // table.
    ready = false;
    fillChargeCell = false;
    form->table->setRowCount(0);
    int row = 0;
    for (BLOCK *b = FirstBlock; b; b = b->next, ++row) AddRow(b, row);
    ready = true;
    fillChargeCell = true;
    // AddRow has left currentRow at the last row, so it is set afresh here: the third row if there
    // is one, otherwise the first.
    currentRow = form->table->rowCount() > 2 ? 2 : 0;
    SelectCurrentRow();
}

void SetupQ_dlg::AddRow(BLOCK *block, int row)
{
    currentRow = row;
    // The row must exist first, since RefreshRow gives up on a row beyond the table's count.
    form->table->insertRow(row);
    RefreshRow(block);
}

void SetupQ_dlg::RefreshRow(BLOCK *block)
{
    if (!block) block = CurrentBlock();
    const int row = RowOfBlock(block);
    if (row < 0 || row >= form->table->rowCount()) return;
    // The old value is put back instead of true, because FillTable calls this with ready off and
    // needs it to stay off.
    const bool wasReady = ready;
    ready = false;
    QString zq = " ", q = " ";
    const int stage = StageOf(block);
    // For Z = 92 and a stage charge of 88 the cells show 4 and 88. Disabled blocks and blocks
    // without a stage show blanks.
    if (block->enabled && stage >= 0) {
        zq = QString::number(work->Z - work->stageCharges[stage]);
        q = QString::number(work->stageCharges[stage]);
    }
    FillBlockTableRow(form->table, row, block,
                      {QString::fromLatin1(block->shortKindName), QString::fromUtf8(block->name ? block->name : ""),
                       zq, q},
                      2);
    ready = wasReady;
}

void SetupQ_dlg::UpdateSelectedPanel()
{
    BLOCK *block = CurrentBlock();
    if (!ready || !block) return;
    form->label_BLOCK_NAME->setText(QString::fromUtf8(block->name ? block->name : ""));
    form->label_SETUPQ_SELECTED->setText(QString("Selected ion : %1").arg(QString::fromLatin1(work->GetName(14))));
    const int stage = StageOf(block);
    const bool charged = block->enabled && stage >= 0;
    form->edit_SETUP_ZMQ->setVisible(charged);
    form->pB_SETUPQ_SET_SAME->setVisible(charged);
    form->label_SETUP_ZMQ_STATIC->setVisible(charged);
    // Setting the text fires textChanged, and CmQ would take the shown charge for a typed one.
    ready = false;
    if (charged && fillChargeCell) {
        form->edit_SETUP_ZMQ->setText(QString::number(work->stageCharges[stage]));
        // The charge can be typed only with a non-zero ChargeStateMode; without an options record
        // the cell is read-only.
        form->edit_SETUP_ZMQ->setReadOnly(!(OptionsRecord && OptionsRecord->ChargeStateMode != 0));
    }
    ready = true;
}

void SetupQ_dlg::SelectCurrentRow()
{
    if (currentRow >= 0 && currentRow < form->table->rowCount()) form->table->selectRow(currentRow);
    // Called directly because selecting a row that is already selected sends no signal.
    UpdateSelectedPanel();
}

void SetupQ_dlg::slotSelection()
{
    if (!ready) return;
    currentRow = TopSelectedRow(form->table);
    UpdateSelectedPanel();
}

void SetupQ_dlg::CmSelection()
{
    if (ready) SelectCurrentRow();
}

int SetupQ_dlg::TypedCharge() const
{
    bool ok = false;
    const int q = form->edit_SETUP_ZMQ->text().trimmed().toInt(&ok);
    // For Z = 28 the text "27" gives 27, while "29", "0" and "2.5" give 0, which callers read as
    // no charge.
    return ok && q > 0 && q <= work->Z ? q : 0;
}

void SetupQ_dlg::CmQ()
{
    BLOCK *block = CurrentBlock();
    if (!ready || !block) return;
    const int stage = StageOf(block);
    // Runs at each keystroke: typing 27 stores 2 first and then 27.
    if (const int q = TypedCharge(); q > 0 && stage >= 0) {
        work->stageCharges[stage] = q;
        RefreshRow(block);
    }
    // The cell keeps what was typed, a charge or not.
    fillChargeCell = false;
    UpdateSelectedPanel();
    fillChargeCell = true;
}

void SetupQ_dlg::CmSetSame()
{
    BLOCK *block = CurrentBlock();
    if (!ready || !block) return;
    const int kept = currentRow;
    const int stage = StageOf(block);
    // Earlier stages keep their charges: with q = 25 typed at stage 1, {28, 27, 26, 26} becomes
    // {28, 25, 25, 25}.
    if (const int q = TypedCharge(); q > 0 && stage >= 0)
        for (int i = stage; i < work->stageCount; ++i) work->stageCharges[i] = q;
    for (BLOCK *b = block->next; b; b = b->next)
        if (b->IsSelecting()) RefreshRow(b);
    currentRow = kept;
    // This refills the cell from work, so text that was no charge gives way to the stored value.
    if (ready) SelectCurrentRow();
    fillChargeCell = false;
    UpdateSelectedPanel();
    fillChargeCell = true;
}

// No connect call is needed: setupUi links slots named on_object_signal by their name.
void SetupQ_dlg::on_table_doubleClicked(const QModelIndex &)
{
    if (ready) EditSelectedBlock();
}

void SetupQ_dlg::EditSelectedBlock()
{
    BLOCK *block = CurrentBlock();
    if (!block) return;
    // The main window learns the block from this global and answers through BlockEditAccepted,
    // which is valid as soon as emit returns. It is cleared after use so that it cannot count for
    // a later edit.
    SelectedBlock = block;
    emit sendBlockEditSignal();
    if (BlockEditAccepted) {
        BlockEditAccepted = false;
        RefreshRow(block);
        UpdateSelectedPanel();
    }
}

// The charges are copied back before the signal goes out, because its slot runs during the emit
// and would otherwise renew the blocks with the old ones.
void SetupQ_dlg::CmOk()
{
    *callerNucleus = *work;
    accept();
    if (notifyOnOk) emit sendRenewBlocks();
}

void SetupQ_dlg::CmCancel()
{
    // Nothing but CmOk writes to the caller's nucleus, so the edits vanish with work.
    reject();
}

void SetupQ_dlg::CmHelp()
{
    OpenWebSitePage("9_1/9_1_spectrometer_design.pdf#page=28");
}
