// The editor of a fitting-constraint block: what is constrained (an element
// of the cumulative first-order matrix, a half-width of the optimisation beam
// at this place, or a cumulative second-order element), the operator, the
// desired value and accuracy, the name and whether the constraint is active.
// Every edit goes into the block at once and the constraint is shown in
// TRANSPORT notation. The grid and the beam values follow the dialog's unit;
// the block's maps and the optimisation beam stay in mm.
#pragma once

#include "optics/beam.h"

#include <QDialog>
#include <QString>

class BLOCK;
class BLOCK_Fit;
class OpticMatrixBaseWidget;
class QLabel;
class QRadioButton;
class QResizeEvent;
class QWidget;
namespace Ui {
class TFitDlg;
}

class TFitDlg : public QDialog
{
    Q_OBJECT
public:
    TFitDlg(QWidget *parent, BLOCK *block);
    ~TFitDlg() override;

    BLOCK *Block() const;
    int Mode() const { return 0; }
    int Units() const { return units; }
    int Highlighted() const { return highlighted; }
    OpticMatrixBaseWidget *Grid() const { return grid; }
    const BEAM &BeamHere() const { return beamHere; }
    // The widget that carries the highlight of an element index (null for
    // 43 and outside 0 to 42).
    QWidget *ElementWidget(int index) const;
    // The two printouts as they are shown (matrix or aberration mode).
    QString ListingText(int mode, QString *title) const;

signals:
    void sendRefreshBlock();

public slots:
    void CmOk();
    void CmCancel();
    void CmHelp();
    void CmRBdim();
    void CmRB();
    void matCellChangedSlot();
    void CmTransport();
    void CmRead();
    void CmComboConstraint();
    void CmCombo1();
    void CmCombo2();
    void CmBeamOptimization();
    void CmAberrationList();
    void Cm2orderMaps();
    void doubleClickedMatrix();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void ShowConstraint();
    void ApplyElementChoice();
    void ComputeBeamAtPoint();
    void ShowBeamAtPoint();
    void ShowMatrixListing(int mode);
    // A copy of the optimisation beam in the dialog's unit.
    BEAM SigmaInUnits() const;

    Ui::TFitDlg *form;
    BLOCK_Fit *block;
    OpticMatrixBaseWidget *grid;
    BEAM beamHere;
    int units = 0;
    bool ready = false;
    int highlighted = -1;
    QString highlightStyle;
    QString savedStyle;
    QRadioButton *choices[9] = {};
    QLabel *beams[7] = {};
    QLabel *dims[7] = {};
};
