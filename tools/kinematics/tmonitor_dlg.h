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
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class KinematicsCalculator;
class QLineEdit;
class TGraph;
class TwoBodyMC;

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

    // Makes the event generator of the next two-fragment maps (the window
    // owns what it returns); unset, the program's own generator.
    using GeneratorFactory = std::function<TwoBodyMC *()>;
    void SetGeneratorFactory(GeneratorFactory factory) { generatorFactory = std::move(factory); }
    // The two-fragment map opened last (null when none is open), the batch's
    // two result maps, its nuclei (Z * 1000 + N), their yields and
    // efficiencies (per cent, 0 for a nucleus not run), and its state (1
    // during the first nucleus, 2 during the others, 0 otherwise).
    TGraph *FissionPlot() const;
    TGraph *EfficiencyMap() const;
    TGraph *YieldMap() const;
    const std::vector<int> &BatchCodes() const { return batchArrays.codes; }
    const std::vector<double> &BatchYields() const { return batchArrays.yields; }
    const std::vector<double> &BatchEfficiencies() const { return batchArrays.efficiencies; }
    int BatchRunning() const { return batchRunning; }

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
    // The run energy: a particle beam's energy (MeV), else the projectile's
    // energy per nucleon.
    double RunEnergy() const;
    // The efficiency and final-yield maps of the batch's nuclei, with the
    // table's three lines of settings as information lines.
    void ShowBatchMaps(const QString *lines);

    Ui::TMonitorDlg *form;
    std::unique_ptr<KinematicsCalculator> calc;
    QString reactionTitle;
    bool ready = false;
    int batchRunning = 0;
    bool batchStopAsked = false;
    GeneratorFactory generatorFactory;
    QPointer<TGraph> fissionPlot, efficiencyMap, yieldMap;
    // The batch's work arrays, one slot per nucleus, made anew by every batch.
    struct BatchArrays
    {
        std::vector<int> codes;
        std::vector<double> yields, efficiencies;
    } batchArrays;
};
