// Settings of the RF-separator optimisation: the ranges and point counts of
// the phase (or slit centre) and of the slit width, the nuclide rectangle,
// the weights of the combined figure, the primary beam and the output file.
// Works on the global TargetWedgeSettings record; modal, accepted to run.
#pragma once

#include <QDialog>

class BLOCK_Kicker;
class QCheckBox;
class QLabel;
class QLineEdit;

namespace Ui {
class T_RFopt_Dlg;
}

class T_RFopt_Dlg : public QDialog
{
    Q_OBJECT
public:
    // maxDeflection: the largest position deviation (mm) the separator can
    // give the setting fragment at the slits over an RF period.
    T_RFopt_Dlg(QWidget *parent, BLOCK_Kicker *block, double maxDeflection);
    ~T_RFopt_Dlg() override;

public Q_SLOTS:
    void CmOk();
    void CmCancel();
    void make_static();
    void CmBrowse();
    void CmLocal();
    void ShowLocal();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    BLOCK_Kicker *kicker;
    double maxDeflection;
    bool ready = false;
    Ui::T_RFopt_Dlg *ui;
    QLineEdit *editTmin, *editTmax, *editTn, *editWmin, *editWmax, *editWn;
    QLineEdit *editDP, *editDN, *editCoef0, *editCoef1, *editCoef2;
};

// The names of the separator's position rules ("0 (+/-)" ... "manually (-/+)")
// for 0 to 5; "" otherwise.
const char *KickerPositionRuleName(int rule);
