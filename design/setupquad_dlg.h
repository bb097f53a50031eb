// "Optic settings (fast editing)": every enabled optical block up to the
// first enabled Faraday cup in one table with its main optical settings; the
// panel below edits the selected block's name, length, Z-q, fit flags,
// angular acceptances, inside apertures and slits, and opens its editors.
// Edits act on the block at once; the main window hears of them through
// sendRenewBlocks (direct connections, like the three optics views).
#pragma once

#include <QDialog>

class BLOCK;
class QLineEdit;
class QModelIndex;
class QSignalMapper;

namespace Ui {
class SetupQuad_dlg;
}

class SetupQuad_dlg : public QDialog
{
    Q_OBJECT
public:
    explicit SetupQuad_dlg(QWidget *parent);
    ~SetupQuad_dlg() override;

    int CurrentRow() const { return currentRow; }
    // The ten value edits by their index (see StoreFastOpticsValue).
    QLineEdit *ValueEdit(int index) const { return slitEdits[index]; }

signals:
    void sendRenewBlocks();
    void sendBlockEditSignal();
    void sendCmMatrixFile();
    void sendMatrixEnvelope();
    void sendBeamSigmaPlot1();

public:
    // Esc and the title bar's close button: the main window hears of the
    // acceptance, aperture, slit, shape and fit-flag edits it has not heard
    // of yet (a virtual of the base, not a slot of this dialog).
    void reject() override;

public slots:
    void CmOk();
    void CmCancel();
    void CmHelp();
    void slotSelection();
    void CmCBcall();
    void CmEditBlock();
    void CmSetOptics();
    void CmSetSlits();
    void CmEditQuad();
    void CmSelection();
    void CmMatrixPlot();
    void CmBeamPlot();
    void CmName();
    void CmLength();
    void CmZmQ();
    void CmMartixView();
    void CmCB_AA_H();
    void CmCB_AA_V();
    void CmCB_APP_H();
    void CmCB_APP_V();
    void CmCB_SLIT_H();
    void CmCB_SLIT_V();
    void CmRB_AA();
    void CmRB_App();
    void CmFitBox();
    void CmRB_Slits();
    void CmSlitsChanged(int index);
    void on_table_doubleClicked(const QModelIndex &index);

private:
    BLOCK *BlockAtCurrentRow() const;
    int RowOfBlock(const BLOCK *block) const;
    void FillTable();
    // Makes row the current row, inserts it and fills it from block.
    void AddRow(BLOCK *block, int row);
    void FillRow(BLOCK *block = nullptr);
    // The text of column 1..13 of block's row (an electrostatic deflector
    // stores back the voltage it shows).
    static QString CellText(BLOCK *block, int column);
    void FillAllRows();
    void ShowSelectedBlock(int skip);
    void SelectCurrentRow();
    void ApplyNameMode();
    // A use flag changed through its box: the row and the panel follow.
    void UseFlagChanged(BLOCK *block);
    void ShapeChanged(int which);

    Ui::SetupQuad_dlg *form;
    bool ready = false;
    bool modified = false;
    bool unannounced = false; // edits made since the main window last renewed the blocks
    int currentRow = 0;
    // Bounds of the table's selection (1000, 1000, -1, -1 when nothing is selected).
    int selectionTop = 0, selectionLeft = 0, selectionBottom = -1, selectionRight = -1;
    QLineEdit *slitEdits[10] = {};
    QSignalMapper *slitMapper = nullptr; // textChanged of slitEdits[i] as CmSlitsChanged(i)
    QLineEdit *typing = nullptr; // the edit whose text is being stored
};
