// Choosing the fragment of the rigidity scan, with its charge states, the
// rigidity range, and the chart rectangle whose nuclei give a background
// rate (two corners, a background switch and a primary-beam switch).
#pragma once

#include "dialogs/nucleus/charge_state_chooser.h"

namespace Ui {
class TCNscanDlg;
}

class TCNscanDlg : public ChargeStateChooser
{
    Q_OBJECT
public:
    // rangeMin, rangeMax: the caller's rigidities (Tm). areaSettings: the
    // caller's six integers Z1, N1, Z2, N2 of the two corners, the background
    // switch and the primary-beam switch (may be null). All are written on OK
    // only.
    TCNscanDlg(QWidget *parent, Creglage *fragment, int *result, double *rangeMin, double *rangeMax,
               int *areaSettings);
    ~TCNscanDlg() override;

protected:
    void Apply() override;

private:
    void EnableCornerWidgets();

    Ui::TCNscanDlg *form;
    double *rangeMin;
    double *rangeMax;
    int *areaSettings;
};
