// The twin-solenoid utility: a line of up to three solenoids (a first, a
// second and a defocusing one) with an optional absorber, the ion and its
// beam half-widths, a test ray, named points along the path, the solenoids'
// and the system's matrices, and the set-up kept in a ".twnsl" settings
// file. A modeless window of its own; every menu trigger opens a new one,
// freed when it closes. "Calculate" carries the beam and the test ray along
// the path, "Plot" draws the result, and the utility's "Calculate" scans one
// setting and plots how a result at one point follows it.
#pragma once

#include "files/twinsol_settings.h"
#include "optics/twinsol_plot_data.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <memory>

class TGraph;
class TwinSolSystem;

namespace Ui {
class TwinsolDlg;
}

class TwinsolDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TwinsolDlg(QWidget *parent);
    ~TwinsolDlg() override;

    Ui::TwinsolDlg *Form() const { return form.get(); }
    TwinSolSystem &System() const { return *system; }
    const TwinSolPlotOptions &PlotOptions() const { return options; }
    bool Calculated() const { return calculated; }
    double TrackingPosition() const { return trackingPosition; }
    double UtilityPosition() const { return utilityPosition; }
    bool UtilityAtCoil() const { return utilityAtCoil; }

    // Reads the file into the given system (a new default one, the caller's,
    // when none is given) and the plot options, the name made absolute in
    // place; returns the system. Refused values are shown in one warning;
    // lastReadOk says whether the file was taken.
    TwinSolSystem *ReadSettings(TwinSolSystem *target, QString &fileName);
    // Writes the system: 1, -1 without a system, -2 when the file could not
    // be written (reported; the old file stays).
    int WriteSettings(TwinSolSystem *source, const QString &fileName);
    bool LastReadOk() const { return lastReadOk; }

    // Calculates the main system (which 0: sets the calculated flag, reports
    // a failure in a box and refreshes the window; 2: silently) or the
    // scratch system (1) into its curves; a step that gives no grid
    // calculates nothing (and says so when which is 0).
    void CalculateSystem(int which);
    const TwinSolPlotData &MainPlotData() const { return mainPlotData; }
    const TwinSolPlotData &ScratchPlotData() const { return scratchPlotData; }
    // The window of the last plot or scan, while it is open.
    TGraph *LastPlot() const;

signals:
    void sendChooseIso();

public slots:
    void CmCancel();
    void CmOk();
    void CmCalculate();
    void CmUtility();
    void Check2ND();
    void CheckAbsorber();
    void CheckDispersive();
    void CmChangeBeamRay();
    void CheckSoftEdge();
    void MakeBeam();
    void CmChangeStep();
    void CmShowBeamRay();
    void CmAbsorberSettings();
    void CmEnChangeAbsorber();
    void CmBrowse();
    void CmMulti();
    void CmRB();
    void CmSaveAs();
    void CmMatrix();
    void CmMatrixCurrent();
    void CmScheme();
    void CmPlot();
    void CmCheckCB();
    void CmSetSolenoid1();
    void CmSetSolenoid2();
    void CmSetSolenoid3();
    void CmMatrix1();
    void CmMatrix2();
    void CmMatrix3();
    void EvCbnSelChangeCombo();
    void EvCbnSelChangeComboAt();
    void EvCbnSelChangeComboSelect();

private:
    void ShowSystem();
    void ShowBeam();
    void ShowStep();
    void ShowRayStat();
    void FillPositionCombos();
    void ApplyAbsorber();
    void ApplySolenoidUse(int i);
    void EditSolenoid(int i);
    void ShowSolenoidMatrix(int i);
    void ShowSwitches();
    void ShowFileChoice();
    // The file dialog of "Load file" or "Save file as": the chosen name; none
    // blanks the file label and gives an empty name.
    QString ChooseSettingsFile(bool save);
    // path becomes the last file: label and preferences.
    void MakeLastFile(const QString &path);
    void Invalidate();
    QString StartFolder() const;
    // The 22 curves of the main and the scratch set: n intervals over
    // [0, length] each (the path calculation replaces a set likewise).
    void MakeMainPlotData(int n, double length) { mainPlotData.Make(n, length); }
    void FreeMainPlotData() { mainPlotData.Free(); }
    void MakeScratchPlotData(int n, double length) { scratchPlotData.Make(n, length); }
    void FreeScratchPlotData() { scratchPlotData.Free(); }

    bool ready = false;
    bool calculated = false;
    bool utilityAtCoil = false;
    TwinSolPlotOptions options;
    TwinSolPlotData mainPlotData;
    TwinSolPlotData scratchPlotData;
    QString scratchFileName = "scratch.twinsol";
    int trackingIndex = 0;
    int utilityIndex = 0;
    // The utility's parameter and function items, stored by each scan; a
    // rebuild of the parameter list selects the stored item again.
    int parameterIndex = 0;
    int functionIndex = 0;
    double trackingPosition = 0;
    double utilityPosition = 0;
    std::unique_ptr<TwinSolSystem> system;
    bool lastReadOk = false; // the last ReadSettings took its file
    std::unique_ptr<TwinSolSystem> scratch;
    std::unique_ptr<Ui::TwinsolDlg> form;
    QPointer<TGraph> lastPlot;
};
