// "Spectrometer design": the editor of the block chain. A table lists every
// block in beam order; the "Selected block" panel names it, sets its length,
// its Z-q and whether it is enabled; buttons insert a block of any kind
// before or after it, delete it, move it, open its editor, or open the
// operations on block arrays. Every edit acts on the chain at once; the main
// window hears of changes through sendRenewBlocks and opens the block
// editors on sendBlockEditSignal (both direct connections).
#pragma once

#include <QDialog>

class BLOCK;
class QCheckBox;
class QModelIndex;
class QPushButton;
class QSignalMapper;

namespace Ui {
class TSpectrometerDlg;
}

class TSpectrometerDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TSpectrometerDlg(QWidget *parent);
    ~TSpectrometerDlg() override;

    int SelectedRow() const { return selectedRow; }
    int BlockCount() const { return blockCount; }
    QPushButton *KindButton(int kind) const { return kindButtons[kind]; }
    // The Enable box of a table row, or null.
    QCheckBox *RowCheckBox(int row) const;

    // Esc and the title bar's close button leave as Cancel does: the main
    // window hears of the edits made without a signal (moves, names,
    // lengths, Z-q, enable flags), which it would otherwise go on showing
    // results of the old chain for. (QDialog's own slot, overridden.)
    void reject() override;

signals:
    void sendRenewBlocks();
    void sendBlockEditSignal();

public slots:
    void CmOk();
    void CmCancel();
    void CmArray();
    void CmHelp();
    void CmDelete();
    void CmMoveUp();
    void CmMoveDown();
    void CmInsert(int kind);
    void CmCB();
    void CmCBcall();
    void CmCBcallStatic();
    void CmRB();
    void CmName();
    void CmLength();
    void CmZmQ();
    void slotSelection();
    void CmEditBlock();
    void on_table_doubleClicked(const QModelIndex &index);
    void slotCheckBoxTable();

private:
    BLOCK *BlockAtSelectedRow() const;
    void FillTable();
    void AddRow(BLOCK *block, int row);
    void FillRow(BLOCK *block = nullptr);
    void FillAllRows();
    void ShowSelectedBlock();
    void SelectCurrentRow();
    void MoveSelectedBlock(bool up);
    void EditSelectedBlock();
    void Refuse();
    void ShowTotals(BLOCK *block);
    // Sets the block's enabled flag and refreshes the rows whose colours follow.
    void EnableBlock(BLOCK *block, bool on);

    Ui::TSpectrometerDlg *form;
    QPushButton *kindButtons[18] = {};
    // Delivers kind button k's click to CmInsert(k).
    QSignalMapper *kindMapper = nullptr;
    bool ready = false;
    bool insertBefore = true;
    int selectedRow = 0;
    // Bounds of the table's selection (1000, 1000, -1, -1 when nothing is selected).
    int selectionTop = 0, selectionLeft = 0, selectionBottom = -1, selectionRight = -1;
    int blockCount = 0;
};
