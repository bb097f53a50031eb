// The rigidity analyser's window: the dipole (magnetic by Brho_0 or B_0,
// electrostatic by Erho_0 or E_0; radius, angle, an optional drift), the
// beam (the set-up's primary beam behind target and stripper, changed in
// the beam dialog), the nine ray shifts and the dispersions, and the plot of
// the trajectories. The ray model is RigidityAnalyser; the window reads the
// cells into it and writes its results into the cells. Opened window-modal
// without waiting and freed when it closes; it writes nothing back to the
// set-up except the current fragment when the beam dialog is accepted.
#pragma once

#include "optics/rigidity_analyser.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class Cproj;
class QLabel;
class QLineEdit;
class QRadioButton;
class TGraph;

namespace Ui {
class TBeamAnalyzer;
}

class TBeamAnalyzer : public QDialog
{
    Q_OBJECT
public:
    explicit TBeamAnalyzer(QWidget *parent);
    ~TBeamAnalyzer() override;

    Ui::TBeamAnalyzer *Form() const { return form.get(); }
    const RigidityAnalyser &Analyser() const { return analyser; }
    const Cproj &Beam() const { return *beam; }
    bool ResultsValid() const { return resultsValid; }
    int SelectedRow() const { return selectedRow; }
    // The plot window opened last by Plot (null when none).
    TGraph *LastPlot() const;

    // The manual page of the Help button, below the program's site.
    static const char HelpPage[];

signals:
    void sendChooseIso();

public slots:
    void CmValue();
    void ValidRadius();
    void RB2();
    void MakeBeam();
    void MakeStatic();
    void MakeClear();
    void CmPlot();
    void CmCalculate();
    void ValidAngle();
    void CheckDrift();
    void CmDriftLength();
    void CmCancel();
    void CmHelp();

private:
    std::unique_ptr<Ui::TBeamAnalyzer> form;
    std::unique_ptr<Cproj> beam;
    RigidityAnalyser analyser;
    bool ready = false;
    bool radiusInvalid = false;
    bool resultsValid = false;
    int selectedRow = 0;
    QRadioButton *rowButtons[4] = {nullptr, nullptr, nullptr, nullptr};
    QLineEdit *rowEdits[4] = {nullptr, nullptr, nullptr, nullptr};
    QLabel *resultCells[9] = {};
    QPointer<TGraph> lastPlot;
};
