// Choosing the fragment of the gas-pressure scan, with its charge states,
// the gas-filled separator whose pressure is scanned and the pressure range.
#pragma once

#include "dialogs/nucleus/d_cn2_base_dlg.h"

class QComboBox;

namespace Ui {
class TCNpresureDlg;
}

class TCNpresureDlg : public d_CN2_base_Dlg
{
    Q_OBJECT
public:
    // OK writes the range (Torr) and the position of the chosen block among
    // the enabled gas-filled separators behind the stripper (-1 for none).
    TCNpresureDlg(QWidget *parent, Creglage *fragment, int *result, double *pressureMin, double *pressureMax,
                  int *separatorIndex);
    ~TCNpresureDlg() override;

public slots:
    void CmOk() override;
    void CmCancel() override;

protected:
    // frame_base2 takes the rectangle of widget_cn, then the base frame
    // follows widget_cn2 inside it.
    void resizeEvent(QResizeEvent *event) override;

private:
    double *pressureMin, *pressureMax;
    int *separatorIndex;
    QComboBox *blockList;
    Ui::TCNpresureDlg *form;
};
