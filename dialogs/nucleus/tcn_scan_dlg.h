// Choosing the fragment of the rigidity scan, with its charge states, the
// rigidity range, and the chart rectangle whose nuclei give a background
// rate (two corners, a background switch and a primary-beam switch).
#pragma once

#include "dialogs/nucleus/d_cn2_base_dlg.h"

namespace Ui {
class TCNscanDlg;
}

class TCNscanDlg : public d_CN2_base_Dlg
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

public slots:
    // The choices are written only when the nucleus is accepted.
    void CmOk() override;
    void CmCancel() override;

private:
    void EnableCornerWidgets();

    Ui::TCNscanDlg *form;
    double *rangeMin;
    double *rangeMax;
    int *areaSettings;
};
