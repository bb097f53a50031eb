// The optical matrix dialog of one block: its own first-order matrix L
// ("Block (Local)") beside its cumulative matrix G from the start of the chain
// ("Global"), G = L G', with G' the cumulative matrix of the nearest earlier
// enabled optical block (the identity when there is none). Either grid is
// edited and the other follows; the dialog also shows the envelope of the
// start beam at the block, switches mm/cm, turns the block's second order
// on or off, lists the second- and higher-order matrices, imports a DRELK
// transfer-map listing and links the block to it, and shows the matrix of the
// whole spectrometer.
//
// The block is changed while the dialog is open (second-order reset, link,
// import); Cancel and the window's close button put back the own and
// second-order matrices, the terms, the flags and the link as they were at
// opening. OK stores the local matrix and the second-order flag and
// recomputes the chain. The start beam is read on a copy: the caller's stays
// in mm.
#pragma once

#include "dialogs/blocks/matrices/matrix_view_dialog.h"
#include "optics/beam.h"
#include "optics/magnet_matrices.h"

#include <QByteArray>
#include <QString>

#include <vector>

class BLOCK;
class BLOCK_Optic;
class OpticMatrixBaseWidget;
class QCheckBox;
class QCloseEvent;
class QKeyEvent;
class QLabel;
namespace Ui {
class TMatrixGlobal2Dlg;
}

class TMatrixGlobal2Dlg : public MatrixViewDialog
{
    Q_OBJECT
public:
    TMatrixGlobal2Dlg(QWidget *parent, BLOCK *block, BEAM *beam);
    ~TMatrixGlobal2Dlg() override;

    BLOCK *Block() const { return block; }
    BEAM *Beam() const { return beam; }
    OpticMatrixBaseWidget *LocalGrid() const { return local; }
    OpticMatrixBaseWidget *GlobalGrid() const { return global; }
    const BEAM &Envelope() const { return envelope; }
    bool ReadOnly() const { return readOnly; }
    // The text of "High Order matrices view".
    QString HighOrderText() const;
    // Links the block's matrix to the map file name (as the block stores
    // it); an empty name drops the link.
    void LinkMatrixFile(const QString &name);

    static constexpr const char *HelpPage = "6_1/wavo++_6.pdf#page=9";

signals:
    void sendClearCalculation();

public slots:
    void CmOk();
    void CmCancel();
    void CmHelp();
    void matCellChangedSlot();
    void CmLoadDrelk();
    void CmRBdim();
    void RB_mat();
    void RB_Second();
    void CmKillLink();
    void CmGlobal();
    void CmHighOrderView();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void ApplyView();
    void Recompute();
    void ApplyUnits();
    void ShowEnvelope();
    void ShowLink();
    // The start beam in the dialog's units.
    BEAM BeamInUnits() const;

    int units = 0;
    bool ready = false;
    bool readOnly = false;
    int view = 0;
    BLOCK *block;
    BLOCK_Optic *optic; // the block as an optical block (null for another kind)
    OpticMatrixBaseWidget *local = nullptr;
    OpticMatrixBaseWidget *global = nullptr;
    BEAM envelope;
    BEAM *beam;              // the caller's, not changed
    BEAM start;              // its copy in mm
    OPTICAL_MATRIX previous; // G' at opening
    std::vector<MapCoefficient> savedTerms;
    OPTICAL_MATRIX savedOwn;
    OPTICAL_MATRIX savedSecond[6];
    QByteArray savedLink;
    bool hadLink = false;
    bool second = false, higher = false;
    bool savedSecondFlag = false, savedHigherFlag = false;
    QLabel *beamLabels[6] = {};
    Ui::TMatrixGlobal2Dlg *form;
};
