// The de-excitation and fission-model settings windows: the prefragment and
// evaporation settings (tapf_dlg.h), and the fission-fragment model as its
// least form, titled with its subject and run modally with OK and Cancel.
#pragma once

#include "dialogs/mechanisms/tapf_dlg.h"
#include "widgets/least_dialog.h"

namespace Ui {
class TFissionPropertiesDlg;
} // namespace Ui

// Fission-fragment model shared by the fission mechanisms. OK tells the main
// window to redraw the set-up and that the results are stale.
class TFissionPropertiesDlg : public LeastDialog<Ui::TFissionPropertiesDlg>
{
    Q_OBJECT
public:
    explicit TFissionPropertiesDlg(QWidget *parent);
    ~TFissionPropertiesDlg() override;

public slots:
    void accept() override;

signals:
    void sendClearCalculation();
    void sendRedrawSetup();
};
