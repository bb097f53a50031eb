// The fission barrier settings: the barrier model every fission calculation
// uses, the factor and the shell and odd-even corrections of the analytic
// models (0 to 2) with the two odd-even deltas, which barrier of a table
// model is used (inner, outer or the larger) and which analytic model stands
// in where a table lacks the nucleus. For the nucleus in the cells it shows
// the barrier of all seven models at L = 0, the two rotating models at a
// chosen angular momentum L_X with their ground-state energies, and where the
// barrier vanishes; two buttons plot the barriers over the chart of nuclides
// and against the angular momentum.
//
// The factor, the corrections, in/out/max and the deltas are written while
// the user edits, so that the table follows at once, and go back to their
// values of opening on Cancel (also Esc and the close button). The model and
// the fallback are written on OK only. L_X is kept for the run. A factor or
// delta box that does not hold a number in its range leaves the value in
// force; OK names such a box and keeps that value.
#pragma once

#include "dialogs/nucleus/d_cn0_base_dlg.h"
#include "reactions/fission_barrier_curves.h"

#include <QPointer>

class QKeyEvent;
class QLabel;
class QRadioButton;
class TGraph;
namespace Ui {
class TFissionBarrierDlg;
}

class TFissionBarrierDlg : public d_CN0_base_Dlg
{
    Q_OBJECT
public:
    // On CurrentFragment (238U without one). *result: the mode on entry
    // (above 9 no pick on the chart); -1 while open, 1 after OK with valid
    // cells, 2 after "Nuclides" (the run then ends rejected).
    TFissionBarrierDlg(QWidget *parent, int *result);
    ~TFissionBarrierDlg() override;

    Ui::TFissionBarrierDlg *Form() const { return form; }
    // The table of the last refresh.
    const BarrierModelTable &Table() const { return table; }
    // The last plot window either command opened (null once it is closed).
    TGraph *LastPlot() const;

    void NucleusChanged() override;

public slots:
    void CmOk() override;
    void CmCancel() override;
    void CmHelp();
    void CmPlot();
    void CmPlotL();
    void ValidBarFac();
    void ValidL();
    void CmCheckBox();
    void CmRBInOut();
    void ValidDelta();

signals:
    void sendClearCalculation();

protected:
    // Esc cancels; the keypad Enter does nothing.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Refresh();
    void WarnOfBadNumbers();

    Ui::TFissionBarrierDlg *form;
    bool ready = false;
    QRadioButton *modelButtons[FissionBarrierModelCount] = {};
    QLabel *modelValues[FissionBarrierModelCount] = {};
    // Values of opening, for Cancel.
    double savedFactor = 1, savedNdelta = 2.5, savedZdelta = 9;
    int savedOddEven = 1, savedShell = 1, savedInOut = 2;
    int spin = 10; // L_X
    BarrierModelTable table;
    QPointer<TGraph> lastPlot;
};
