// Calibration with the primary beam's charge states: from the rigidity of
// the first selecting block and a charge state of the beam behind the
// target, the beam energy in front of the target and the target thickness
// that fit. Run modally; opening makes the beam nucleus the current
// fragment, fully stripped at every stage. Nothing else is stored.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TCalibratDlg;
}

class TCalibratDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TCalibratDlg(QWidget *parent);
    ~TCalibratDlg() override;

    Ui::TCalibratDlg *Ui() const { return form.get(); }

    // The manual's page on this calibration, below the program's web site.
    static const char HelpPage[];

public slots:
    void CmCancel();
    void CmHelp();
    void ValidChargeBeam();
    void ValidChargeTarget();

private:
    // The charge typed in the cell when it lies in 1..Z of the beam, else 0.
    int ValidCharge(const QString &text) const;

    bool ready = false;
    std::unique_ptr<Ui::TCalibratDlg> form;
};
