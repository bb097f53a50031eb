// "Charge states of the selected nucleus": the charge q that one nucleus
// carries at every charge-changing stage, edited along the block chain. The
// table lists every block with, for an enabled selecting block, Z - q and q
// of its stage; the panel types the selected block's q or copies it to
// every later stage; a double click opens the block's own editor. The edits
// go to a copy of the caller's nucleus that OK writes back (and then, with
// notification on, asks the main window to renew the blocks).
#pragma once

#include <QDialog>

class BLOCK;
class Creglage;
class QModelIndex;

namespace Ui {
class SetupQ_dlg;
}

class SetupQ_dlg : public QDialog
{
    Q_OBJECT
public:
    SetupQ_dlg(QWidget *parent, Creglage &nucleus, int notifyOnOk);
    ~SetupQ_dlg() override;

    int CurrentRow() const { return currentRow; }
    const Creglage &Work() const { return *work; }

signals:
    void sendBlockEditSignal();
    void sendRenewBlocks();

public slots:
    void CmOk();
    void CmCancel();
    void CmHelp();
    void CmSelection();
    void CmQ();
    void CmSetSame();
    void slotSelection();
    void on_table_doubleClicked(const QModelIndex &index);

private:
    BLOCK *CurrentBlock() const;
    // The block's stage in the nucleus, or -1 when it selects no stage of it.
    int StageOf(const BLOCK *block) const;
    void FillTable();
    // Makes row the current row, inserts it and fills it from block.
    void AddRow(BLOCK *block, int row);
    void RefreshRow(BLOCK *block = nullptr);
    void UpdateSelectedPanel();
    void SelectCurrentRow();
    // Asks the main window to open the current row's block in its editor.
    void EditSelectedBlock();
    // The typed q when it is a charge of the nucleus (1..Z), else 0.
    int TypedCharge() const;

    Ui::SetupQ_dlg *form;
    Creglage *callerNucleus;
    Creglage *work;
    int notifyOnOk;
    bool ready = false;
    bool fillChargeCell = true;
    int currentRow = 0;
};
