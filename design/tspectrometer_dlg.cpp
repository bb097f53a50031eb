#include "design/tspectrometer_dlg.h"

#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "design/block_table.h"
#include "design/tsetuparray_dlg.h"
#include "optics/block.h"
#include "optics/block_edit_flags.h"
#include "optics/chain_editing.h"
#include "optics/chosen_block.h"
#include "views/main_window_link.h"
#include "views/tshowblock.h"

#include "ui_tspectrometer_dlg.h"

#include <QCheckBox>
#include <QDoubleValidator>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QModelIndex>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalMapper>
#include <QTableWidget>
#include <cmath>
#include <cstdio>

namespace {
QString BlockName(const BLOCK *b)
{
    return QString::fromUtf8(b && b->name ? b->name : "");
}

// A length with three decimals, trailing zeros and point dropped: "12.5", "3".
QString LengthText(double length)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", length);
    TrimNumberText(text, 0);
    return QString::fromLatin1(text);
}
} // namespace

TSpectrometerDlg::TSpectrometerDlg(QWidget *parent) : QDialog(parent), form(new Ui::TSpectrometerDlg)
{
    ready = false;
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    form->edit_Setup_Block_Length->setValidator(new QDoubleValidator(0, 1000, 4, form->edit_Setup_Block_Length));

    QPushButton *buttons[18] = {form->pB_Setup_Target, form->pB_Setup_Stripper, form->pB_Setup_Wedge,
                                form->pB_Setup_Material, form->pB_Setup_Faraday, form->pB_Setup_Dipole,
                                form->pB_Setup_Wien, form->pB_Setup_Drift, form->pB_Setup_Rotate,
                                form->pB_Setup_Shift, form->pB_Setup_Ed, form->pB_Setup_GNS,
                                form->pB_Setup_D6, form->pB_Setup_Kicker, form->pB_Setup_Buncher,
                                form->pB_Setup_Solenoid, form->pB_Setup_Delay, form->pB_Setup_Fit};
    kindMapper = new QSignalMapper(this);
    for (int kind = 0; kind < 18; ++kind) {
        kindButtons[kind] = buttons[kind];
        connect(buttons[kind], &QPushButton::clicked, kindMapper, qOverload<>(&QSignalMapper::map));
        kindMapper->setMapping(buttons[kind], kind);
    }
    connect(kindMapper, &QSignalMapper::mappedInt, this, &TSpectrometerDlg::CmInsert);
    connect(form->pbOk, &QPushButton::clicked, this, &TSpectrometerDlg::CmOk);
    connect(form->pB_Setup_Array, &QPushButton::clicked, this, &TSpectrometerDlg::CmArray);
    connect(form->pbHelp, &QPushButton::clicked, this, &TSpectrometerDlg::CmHelp);
    connect(form->pbSetupDelete, &QPushButton::clicked, this, &TSpectrometerDlg::CmDelete);
    connect(form->pB_Setup_Up, &QPushButton::clicked, this, &TSpectrometerDlg::CmMoveUp);
    connect(form->pB_Setup_Down, &QPushButton::clicked, this, &TSpectrometerDlg::CmMoveDown);
    connect(form->pB_Setup_Edit, &QPushButton::clicked, this, &TSpectrometerDlg::CmEditBlock);
    connect(form->cB_Setup_Enable, &QCheckBox::clicked, this, &TSpectrometerDlg::CmCB);
    connect(form->cB_Setup_Let_Call, &QCheckBox::clicked, this, &TSpectrometerDlg::CmCBcall);
    connect(form->rB_Setup_Insert_Mode_Before, &QRadioButton::clicked, this, &TSpectrometerDlg::CmRB);
    connect(form->rB_Setup_Insert_Mode_After, &QRadioButton::clicked, this, &TSpectrometerDlg::CmRB);
    connect(form->edit_Setup_Block_Name, &QLineEdit::textChanged, this, &TSpectrometerDlg::CmName);
    connect(form->edit_Setup_Block_Length, &QLineEdit::textChanged, this, &TSpectrometerDlg::CmLength);
    connect(form->edit_Setup_ZMQ, &QLineEdit::textChanged, this, &TSpectrometerDlg::CmZmQ);
    connect(form->table, &QTableWidget::itemSelectionChanged, this, &TSpectrometerDlg::slotSelection);
    // Both requests return after the main window has answered them.
    ConnectToMainWindow(this, SIGNAL(sendRenewBlocks()), SLOT(CmRenewBlocks()), Qt::DirectConnection);
    ConnectToMainWindow(this, SIGNAL(sendBlockEditSignal()), SLOT(BlockEditSlot()), Qt::DirectConnection);

    form->pB_Setup_Target->setEnabled(false);
    form->pB_Setup_Stripper->setEnabled(false);
    insertBefore = true;
    form->rB_Setup_Insert_Mode_Before->setChecked(true);
    form->rB_Setup_Insert_Mode_After->setChecked(false);

    QTableWidget *table = form->table;
    SetUpBlockTable(table, false, false);
    QHeaderView *header = table->horizontalHeader();
    const int widths[5] = {90, 100, 30, 65, 45};
    for (int c = 0; c < 5; ++c) {
        header->setSectionResizeMode(c, c < 2 ? QHeaderView::Stretch : QHeaderView::Fixed);
        table->setColumnWidth(c, widths[c]);
    }
    ready = true;
    FillTable();
    form->pB_Setup_Array->setMinimumHeight(35);
}

TSpectrometerDlg::~TSpectrometerDlg()
{
    delete form;
}

QCheckBox *TSpectrometerDlg::RowCheckBox(int row) const
{
    return qobject_cast<QCheckBox *>(form->table->cellWidget(row, 4));
}

BLOCK *TSpectrometerDlg::BlockAtSelectedRow() const
{
    return selectedRow >= 0 && selectedRow < form->table->rowCount() ? BlockAtRow(selectedRow) : nullptr;
}

void TSpectrometerDlg::FillTable()
{
    ready = false;
    form->table->setRowCount(0);
    int row = 0;
    for (BLOCK *b = FirstBlock; b; b = b->next, ++row) AddRow(b, row);
    blockCount = row;
    ready = true;
    selectedRow = form->table->rowCount() > 2 ? 2 : 0;
    SelectCurrentRow();
    ShowSelectedBlock();
}

void TSpectrometerDlg::AddRow(BLOCK *block, int row)
{
    selectedRow = row;
    form->table->insertRow(row);
    auto *box = new QCheckBox(form->table);
    box->setObjectName(QString("cb_%1").arg(row));
    box->setStyleSheet("margin-left: 20px;");
    if (row < 2)
        box->setEnabled(false);
    else
        connect(box, &QCheckBox::clicked, this, &TSpectrometerDlg::slotCheckBoxTable);
    form->table->setCellWidget(row, 4, box);
    FillRow(block);
}

void TSpectrometerDlg::FillRow(BLOCK *block)
{
    int row = selectedRow;
    if (block) {
        row = RowOfBlock(block);
        if (row < 0 || row >= form->table->rowCount()) return;
    } else {
        block = BlockAtSelectedRow();
        if (!block || selectedRow < 0) return;
    }
    ready = false;
    const QString zq = block->IsSelecting() ? QString::number(block->electrons) : " ";
    const QString length = block->IsOptical() ? LengthText(block->GetLength(false)) : " ";
    FillBlockTableRow(form->table, row, block, {BlockTypeLabel(block), BlockName(block), zq, length, ""}, 2);
    if (QCheckBox *box = RowCheckBox(row)) box->setChecked(block->enabled);
    ready = true;
}

void TSpectrometerDlg::FillAllRows()
{
    const int kept = selectedRow;
    for (int i = 0; i < form->table->rowCount(); ++i) {
        selectedRow = i;
        FillRow();
    }
    selectedRow = kept;
    if (ready) SelectCurrentRow();
}

void TSpectrometerDlg::ShowTotals(BLOCK *block)
{
    if (LastBlock) form->label_Setup_Spectrometer_Length->setText(numberZero(LastBlock->DistanceToExit(), 'f', 3));
    if (block) form->label_Setup_Length_After_Block->setText(numberZero(block->DistanceToExit(), 'f', 3));
}

void TSpectrometerDlg::ShowSelectedBlock()
{
    BLOCK *block = BlockAtSelectedRow();
    if (!ready || !block) return;
    ready = false;
    form->label_Setup_Block_Type_Static->setText(QString::fromLatin1(block->longKindName));
    form->edit_Setup_Block_Name->setText(BlockName(block));
    ShowTotals(block);
    form->edit_Setup_Block_Length->setText(numberZero(block->GetLength(false), 'f', 4));
    form->edit_Setup_Block_Length->setReadOnly(!(block->IsOptical() && block->CanHaveQuadrupoles()));
    form->cB_Setup_Enable->setChecked(block->enabled);
    form->cB_Setup_Enable->setEnabled(block->kind > BLOCK::Stripper);
    form->cB_Setup_Let_Call->setChecked(!block->userNamed);
    CmCBcallStatic();
    const bool selecting = block->IsSelecting();
    form->label_SETUP_ZMQ_STATIC->setVisible(selecting);
    form->edit_Setup_ZMQ->setVisible(selecting);
    if (selecting) form->edit_Setup_ZMQ->setText(QString::number(block->electrons));
    form->edit_Setup_ZMQ->setReadOnly(!(OptionsRecord && OptionsRecord->ChargeStateMode != 0));
    form->label_Setup_Spectrometer_Sequence->setText(QString::number(selectedRow + 1));
    form->label_Setup_Spectrometer_Total_Num->setText(QString::number(blockCount));
    ready = true;
}

void TSpectrometerDlg::SelectCurrentRow()
{
    // Selecting the row replaces the selection, and through slotSelection
    // shows the block.
    if (selectedRow >= 0 && selectedRow < form->table->rowCount()) form->table->selectRow(selectedRow);
    ShowSelectedBlock();
}

void TSpectrometerDlg::slotSelection()
{
    if (!ready) return;
    selectedRow = TopSelectedRow(form->table, &selectionTop, &selectionLeft, &selectionBottom, &selectionRight);
    ShowSelectedBlock();
}

void TSpectrometerDlg::Refuse()
{
    QMessageBox::information(this, tr("O-oops!"),
                             tr("You can not delete or move\nthe Target or Stripper blocks,\nand insert a new block "
                                "before\nthem too !"));
}

void TSpectrometerDlg::CmInsert(int kind)
{
    BLOCK *selected = BlockAtSelectedRow();
    if (!selected) return;
    if (selectedRow - (insertBefore ? 1 : 0) <= 0) {
        Refuse();
        return;
    }
    if (kind == BLOCK::GasFilledSeparator)
        QMessageBox::information(this, "WAVO++ attention",
                                 tr("Gas-filled separator\nis still under construction.\nSorry for this inconvenience."));
    if (kind == BLOCK::RfBuncher || kind == BLOCK::Solenoid)
        QMessageBox::information(this, "WAVO++ attention",
                                 tr("Memo: The Solenoid block & RF-buncher\nare effective in the Monte Carlo\n"
                                    "transmission mode"));
    BLOCK *made = nullptr;
    if (InsertBlockAtRow(kind, selectedRow, insertBefore, &made) != ChainEdit::Done) return;
    FillTable();
    emit sendRenewBlocks();
    selectedRow = RowOfBlock(made);
    if (ready) SelectCurrentRow();
}

void TSpectrometerDlg::CmDelete()
{
    if (selectedRow < 2) {
        Refuse();
        return;
    }
    if (!BlockAtSelectedRow()) return;
    if (QMessageBox::question(this, "WAVO - Attention", "Do You really want to delete\nthe selected block?",
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    const int row = selectedRow;
    DeleteBlockAtRow(row);
    FillTable();
    selectedRow = row - 1;
    SelectCurrentRow();
    emit sendRenewBlocks();
}

void TSpectrometerDlg::MoveSelectedBlock(bool up)
{
    const int row = selectedRow;
    switch (MoveBlockAtRow(row, up)) {
    case ChainEdit::Refused: Refuse(); return;
    case ChainEdit::NoBlock: return;
    case ChainEdit::Done: break;
    }
    FillTable();
    selectedRow = row + (up ? -1 : 1);
    SelectCurrentRow();
}

void TSpectrometerDlg::CmMoveUp()
{
    MoveSelectedBlock(true);
}

void TSpectrometerDlg::CmMoveDown()
{
    MoveSelectedBlock(false);
}

void TSpectrometerDlg::CmCBcallStatic()
{
    BLOCK *block = BlockAtSelectedRow();
    if (!block) return;
    if (form->cB_Setup_Let_Call->isChecked()) {
        form->edit_Setup_Block_Name->setReadOnly(true);
        block->SetName(nullptr, false);
        form->edit_Setup_Block_Name->setText(BlockName(block));
    } else {
        form->edit_Setup_Block_Name->setReadOnly(false);
        block->SetName(form->edit_Setup_Block_Name->text().toUtf8().constData(), true);
    }
}

void TSpectrometerDlg::CmCBcall()
{
    if (!ready) return;
    const bool wasReady = ready;
    ready = false; // the name edit is rewritten here
    CmCBcallStatic();
    ready = wasReady;
    CmName();
    // A generated name renames the other blocks of the kind too.
    FillAllRows();
}

void TSpectrometerDlg::CmName()
{
    BLOCK *block = BlockAtSelectedRow();
    if (!ready || !block) return;
    const bool user = !form->cB_Setup_Let_Call->isChecked();
    if (user)
        block->SetName(form->edit_Setup_Block_Name->text().toUtf8().constData(), true);
    else
        block->SetName(nullptr, false);
    FillRow(block);
}

void TSpectrometerDlg::CmLength()
{
    BLOCK *block = BlockAtSelectedRow();
    if (!ready || !block) return;
    // Checked as it enters: the validator still lets a half-typed exponent
    // ("7.25e") and a length above 1000 m through while typing; stored as 0 or
    // as typed, they would recompute the whole optics with a wrong drift
    // length at every keystroke. Such a text keeps the block's length.
    bool ok = false;
    const QString text = form->edit_Setup_Block_Length->text().trimmed();
    const double length = text.isEmpty() ? 0 : QLocale::c().toDouble(text, &ok);
    if (!text.isEmpty() && (!ok || !std::isfinite(length) || length < 0 || length > 1000)) return;
    block->SetLength(length, false);
    FillRow(block);
    ShowTotals(block);
}

void TSpectrometerDlg::CmZmQ()
{
    BLOCK *block = BlockAtSelectedRow();
    if (!ready || !block) return;
    bool ok = false;
    const QString text = form->edit_Setup_ZMQ->text().trimmed();
    const int zq = text.isEmpty() ? 0 : text.toInt(&ok);
    // Checked as it enters: Z-q below 0 (a charge above Z) or above any Z
    // would set a charge state no ion can have for every selecting block's
    // rigidity; such a text keeps the block's value.
    if (!text.isEmpty() && (!ok || zq < 0 || zq > 200)) return;
    block->electrons = zq;
    FillRow(block);
}

void TSpectrometerDlg::EnableBlock(BLOCK *block, bool on)
{
    block->enabled = on;
    // A Faraday cup changes the state colours of every block behind it.
    if (block->kind == BLOCK::FaradayCup)
        FillAllRows();
    else
        FillRow(block);
}

void TSpectrometerDlg::CmCB()
{
    BLOCK *block = BlockAtSelectedRow();
    if (!ready || !block) return;
    EnableBlock(block, form->cB_Setup_Enable->isChecked());
    ShowSelectedBlock();
}

void TSpectrometerDlg::slotCheckBoxTable()
{
    if (!ready) return;
    // The box of the row that was clicked acts on that row's block, whether
    // or not the row is selected.
    auto *box = qobject_cast<QCheckBox *>(sender());
    if (!box || !box->objectName().startsWith("cb_")) return;
    BLOCK *block = BlockAtRow(box->objectName().mid(3).toInt());
    if (!block || box->isChecked() == block->enabled) return;
    ready = false;
    EnableBlock(block, box->isChecked());
    if (block == BlockAtSelectedRow()) form->cB_Setup_Enable->setChecked(block->enabled);
    ready = true;
    ShowSelectedBlock();
}

void TSpectrometerDlg::CmRB()
{
    if (!ready) return;
    insertBefore = form->rB_Setup_Insert_Mode_Before->isChecked();
}

void TSpectrometerDlg::EditSelectedBlock()
{
    BLOCK *block = BlockAtSelectedRow();
    if (!block) return;
    SelectedBlock = block;
    emit sendBlockEditSignal();
    if (BlockEditAccepted) {
        BlockEditAccepted = false;
        FillRow(block);
        ShowSelectedBlock();
    }
}

void TSpectrometerDlg::CmEditBlock()
{
    if (ready) EditSelectedBlock();
}

void TSpectrometerDlg::on_table_doubleClicked(const QModelIndex &index)
{
    if (ready && index.column() <= 3) EditSelectedBlock();
}

void TSpectrometerDlg::CmArray()
{
    if (!ready) return;
    TSetupArrayDlg array(nullptr, selectionTop, selectionBottom);
    array.exec();
    FillTable();
}

void TSpectrometerDlg::CmHelp()
{
    OpenWebSitePage("9_1/9_1_spectrometer_design.pdf");
}

void TSpectrometerDlg::CmOk()
{
    emit sendRenewBlocks();
    accept();
}

void TSpectrometerDlg::CmCancel()
{
    CmOk();
}

void TSpectrometerDlg::reject()
{
    CmCancel();
}
