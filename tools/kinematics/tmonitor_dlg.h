// The relativistic two-body kinematics calculator: one reaction in the target
// of the set-up (two-body, scattering or break-up), its energetics, the angles
// and energies of both products at one angle, what two monitor detectors at
// chosen angles would see, and the kinematics and Rutherford plots. The
// window works on its own copies of the beam, the target and the nuclei
// (KinematicsCalculator); it writes back only the calculator's settings, the
// current fragment (through its choosers) and the two-fragment plot's
// setting rigidity. It is opened without waiting and freed when it closes.
#pragma once

#include <QDialog>

#include <memory>

class KinematicsCalculator;
class QLineEdit;

namespace Ui {
class TMonitorDlg;
}

class TMonitorDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TMonitorDlg(QWidget *parent);
    ~TMonitorDlg() override;

    const KinematicsCalculator &Calculator() const { return *calc; }
    Ui::TMonitorDlg *Form() const { return form; }
    // The caption of the reaction kind.
    const QString &ReactionTitle() const { return reactionTitle; }

signals:
    void sendChooseIso();

public slots:
    void CmOk();
    void CmCB00();
    void CmCB05();
    void MakeBeam();
    void MakeTarget();
    void MakeFragment();
    void CmValidateCM();
    void CmValidate();
    void CmValidate2();
    void CmPlot();
    void CmPlotRezer();
    void CmPlotEE();
    void CmPlotFission();
    void CmBatch();
    void ValidRB();
    void ValidRBreact();
    void ValidRBbeam();
    void ValidDirection();
    void ValidReactionPlace();
    void ValidEnergyPlot();
    void ValidQ();
    void ValidQ1();
    void ValidQ2();
    void ValidQ3();
    void ValidQ4();
    void ValidEditCs();
    void CmValidateEnergyN();
    void CmShareEx();
    void Cm3body();
    void CmHelp();
    void CmHelpMott();
    void CmHelpQopt();

private:
    // Participants, then the reaction and every cell.
    void UpdateParticipants();
    // The energetics cells, the button states, the conditions; then the
    // kinematics cells.
    void UpdateReaction();
    // Angles, energies, monitors, cross sections and counting rates.
    void UpdateKinematics();
    void ShowKinematicsCells();
    void ShowCondition();
    void SetCell(QLineEdit *edit, const QString &text);
    void ValidExcitation(QLineEdit *edit, double &value);
    void TakeSpin();
    void ReadMonitorCells(int which);

    Ui::TMonitorDlg *form;
    std::unique_ptr<KinematicsCalculator> calc;
    QString reactionTitle;
    bool ready = false;
};
