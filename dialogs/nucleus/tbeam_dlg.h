// The primary-beam dialog on a working copy of the beam: nucleus, charge,
// energy, intensity with its unit, OK, Cancel and a pick on the chart.
// Least form: the beam's values only (the emittance is not edited here).
#pragma once

#include <QDialog>

namespace Ui {
class TBeamDlg;
}
class BEAM;
class Cproj;

class TBeamDlg : public QDialog
{
    Q_OBJECT
public:
    // OK writes the values into beam and sets CompoundCheckPending; *result
    // becomes 1 on OK, 2 for a pick on the chart.
    TBeamDlg(QWidget *parent, Cproj *beam, BEAM *emittance, BEAM *axisOffset, int *result, int mode1, int mode2);
    ~TBeamDlg() override;

public slots:
    void accept() override;
    void PickOnChart();

private:
    Ui::TBeamDlg *form;
    Cproj *beam;
    int *result;
};
