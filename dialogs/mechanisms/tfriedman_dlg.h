// The Friedman model of the width of a fragment's longitudinal momentum
// distribution (W. A. Friedman, Phys. Rev. C 27 (1983) 569): the energy that
// enters (the ground-state term Qgg, the excess surface energy of the
// prefragment, or their sum), whether the energies are taken for the
// prefragment, and the Coulomb correction. Beside the choice stand the three
// energies for the settings fragment and the width they give.
//
// Every change is written into the options at once. OK keeps the changes
// and tells the main window that the results are stale; Cancel puts back the
// values of opening, while Esc and the close button only close the window.
#pragma once

#include <QDialog>

class QKeyEvent;
class QRadioButton;
namespace Ui {
class TFriedmanDlg;
}

class TFriedmanDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TFriedmanDlg(QWidget *parent);
    ~TFriedmanDlg() override;


public slots:
    void RB();
    void ValidG();
    void CmApf();
    void CmCoulomb();
    void CmOk();
    void CmCancel();
    void CmHelp();

signals:
    void sendClearCalculation();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Recalculate();
    void ApplyMode();

    Ui::TFriedmanDlg *form;
    QRadioButton *radios[3] = {};
    bool ready = false;
    // The values of opening, put back by Cancel.
    int savedApf = 0, savedCoulomb = 0, savedMode = 0;
    double savedG = 0;
};
