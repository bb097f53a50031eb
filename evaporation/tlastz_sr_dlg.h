// The question down to which nucleus the secondary reactions of a run are
// calculated: all nuclei (1, 0), down to a Z with the N limit of the lower
// corner and the beam, or down to a Z with N 0. It edits the nucleus it is
// given. Protocol and keys as TLastZDlg (tlastz_dlg.h).
#pragma once

#include "evaporation/tlastz_dlg.h"

namespace Ui {
class TLastZ_SR_Dlg;
}

class TLastZ_SR_Dlg : public LastZQuestion
{
    Q_OBJECT
public:
    TLastZ_SR_Dlg(QWidget *parent, Celement *nucleus);
    ~TLastZ_SR_Dlg() override;

public slots:
    void CmOk();
    void CmCancel();
    void CmRB();
    void CmCalculate();

private:
    Ui::TLastZ_SR_Dlg *form;
    Celement *nucleus;
    int SrMode = 1;
    int nLimit = 0;
};
