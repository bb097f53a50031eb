// The suppression values of the fission cross-section calculation: a
// fragment whose cross section is below the total fission cross section
// times the value is left out, one value for the cross sections kept for
// the calculations and one for the total-kinetic-energy plots. Nothing is
// written before OK; OK refuses a value outside 0 < x < 1 and then writes
// neither.
#pragma once

#include <QDialog>

namespace Ui {
class TFissionCS_SuppressionDlg;
}

class TFissionCS_SuppressionDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TFissionCS_SuppressionDlg(QWidget *parent);
    ~TFissionCS_SuppressionDlg() override;

public slots:
    void CmOk();
    void CmCancel();

private:
    Ui::TFissionCS_SuppressionDlg *form;
};
