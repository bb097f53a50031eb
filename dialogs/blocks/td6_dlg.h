// The editor of a compensating dipole block: a dipole on an inclined
// platform whose bending angle is the inclination and whose radius follows
// from the two half lengths and the shape of the exit face. Beside the
// dipole panel of tbrho_base_dlg.h it shows eight first-order elements of the
// cumulative transfer map at a chosen block and searches the inclination at
// which each comes closest to zero ("Find minimum"), plotting the elements
// against the inclination. Edits go into the block at once; OK asks to
// recompute the block's matrix after a geometry edit; Cancel gives back the
// geometry and, when this editor recomputed the matrix, the matrix of the
// restored geometry.
#pragma once

#include "dialogs/blocks/tbrho_base_dlg.h"
#include "optics/compensating_dipole_search.h"

#include <QPointer>

class BLOCK_D6;
class QComboBox;
class QRadioButton;
class TGraph;
namespace Ui {
class TD6Dlg;
}

class TD6Dlg : public TBrhoBaseDlg
{
    Q_OBJECT
public:
    TD6Dlg(QWidget *parent, BLOCK_D6 *block);
    ~TD6Dlg() override;

    BLOCK_D6 *CompensatingDipole() const { return d6; }
    BLOCK *MatchBlock() const { return matchBlock; }
    bool ResultShown() const { return resultShown; }
    bool MatrixStale() const { return matrixStale; }
    double MinimumAngle(int p) const { return minimumAngle[p]; }
    double MinimumValue(int p) const { return minimumValue[p]; }
    // The plot window of the last search (it frees itself when closed).
    TGraph *LastPlot() const;

public slots:
    void CmOk() override;
    void CmCancel() override;
    void CmHelp() override;
    void RB_shape();
    void ValidL();
    void ValidInclination();
    void CmCB_Block();
    void CmOptimize();
    void CmRBparam();

public:
    // The base's matrix dialogs, then the flags and the refresh.
    void CmOptic() override;
    void CmDipoleTransport() override;

protected:
    void ShowMatrixMode() override;
    // The common panel first, then the dipole panel over its placeholder.
    void resizeEvent(QResizeEvent *event) override;

private:
    // A geometry cell changed: the matrix no longer fits, the last result
    // no longer holds.
    void GeometryEdited();
    // The plot window of a search.
    void PlotSearch(const D6Search &search);

    BLOCK_D6 *d6;
    int matchIndex = 0;
    BLOCK *matchBlock = nullptr;
    double savedL1, savedL2, savedInclination, savedMinAngle, savedMaxAngle;
    int savedParameter, savedFaceShape;
    bool resultShown = false;
    bool matrixStale = false;
    // The block's own matrix was recomputed here (a search or the Yes of
    // "Recalculate?"): Cancel recomputes it for the restored geometry.
    bool matrixRecomputed = false;
    QLineEdit *edit_L1, *edit_L2, *edit_InclinationAngle_MIN, *edit_InclinationAngle_MAX, *edit_InclinationAngle;
    QRadioButton *rB_Rectangle, *rB_Circle;
    QRadioButton *parameterButtons[D6ParameterCount];
    QLabel *elementLabels[D6ParameterCount];
    double minimumValue[D6ParameterCount] = {};
    double minimumAngle[D6ParameterCount] = {};
    QLabel *label_OptimMessage;
    QComboBox *cmb_D6;
    QPointer<TGraph> lastPlot;
    Ui::TD6Dlg *d6Form;
};
