// How the debug distributions after a block are drawn: the quantity on the
// abscissa (momentum, energy, X, Y, X angle, Y angle, or the "Fission" mode
// of the fission mechanisms), whether the set at the block's exit (current)
// or at its entrance (previous) is drawn, and whether the spread plots
// follow. The choices are kept for the program's run in three globals.
#pragma once

#include <QDialog>

class QRadioButton;

namespace Ui {
class TDebugPlotDlg;
}

extern int DebugPlotAxis;    // 0 P, 1 E, 2 X, 3 Y, 4 X angle, 5 Y angle, 6 "Fission" mode
extern int DebugPlotD4Class; // 0 current, 1 previous
extern int DebugPlotDeltas;  // 1: the dP, dX and dY plots follow

class TDebugPlotDlg : public QDialog
{
    Q_OBJECT
public:
    // OK writes the abscissa and the class through the two pointers.
    TDebugPlotDlg(QWidget *parent, int *axis, int *d4Class);
    ~TDebugPlotDlg() override;

public slots:
    void CmOk();
    void CmCancel();

private:
    Ui::TDebugPlotDlg *form;
    int *axis;
    int *d4Class;
    bool fission = false; // mechanisms 2 to 7
    QRadioButton *axes[7];
};
