// The editor of an RF buncher: field or voltage and gap, the drifts around
// the gap, RF source and phase shift, transit-time factor and the spread
// measure its tuning minimises. It shows the setting fragment's energy,
// time and RF phase at the gap centre for <E>-dE, <E> and <E>+dE and their
// energies after the buncher; it plots the final energies and their
// spreads over the phase shift, tunes the phase to the smallest spread and
// scans the spread over phase and voltage. Edits go into the block at once;
// Cancel gives back what the block had at opening.
#pragma once

#include "dialogs/blocks/rf/rf_device_dlg.h"
#include "dialogs/blocks/rf/buncher_scan.h"

class BLOCK_Buncher;
class QComboBox;
class QKeyEvent;
class QResizeEvent;
class TGraph;
namespace Ui {
class TBuncherDlg;
}

// The form alone on a plain dialog, as built before an editor fills it.
QDialog *NewBareBuncherForm();

class TBuncherDlg : public TRfDeviceDlg
{
    Q_OBJECT
public:
    TBuncherDlg(QWidget *parent, BLOCK_Buncher *block);
    ~TBuncherDlg() override;

    const BuncherArrivals &Arrivals() const { return arrivals; }
    // Fills the five arrivals from the mean energy E (MeV/u) with its spread
    // and the mean time T (ns) with its spread, then the panel.
    void SetArrivals(double E, double dE, double T, double dT);
    // The phase scan of the setting fragment (no fragment: nothing valid).
    BuncherPhaseScan ScanPhase(TGraph *progress = nullptr);
    // What the last phase-voltage scan found, and its plot window.
    const BuncherVoltageScan &LastVoltageScan() const { return voltageScan; }
    TGraph *LastPlot() const { return lastPlot; }

public slots:
    void CmOk() override;
    void CmCancel() override;
    void CmHelp() override;
    void make_static();
    void ValidGap();
    void ValidLengths();
    void CmPlotRF();
    void RBRF();
    void Cm_ttf();
    void CmCBtune(int index);
    void CmSlits() override;
    void CmOptimizaton();
    void tuneBuncher();
    void RB2() override;

protected:
    void ShowMatrixMode() override;
    void RefreshPanel() override { make_static(); }
    void resizeEvent(QResizeEvent *event) override;
    // The base's keys: Esc cancels, Enter and Return accept.
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Saved
    {
        double E = 0, U = 0, La = 0, gap = 0, Lb = 0, phase = 0, ownFrequency = 0, transit = 1;
        int voltageMode = 0, rfMode = 0, transitMode = 0, tuningMode = 0;
    };

    BLOCK_Buncher *buncher;
    Ui::TBuncherDlg *form;
    Saved saved;
    BuncherArrivals arrivals;
    double gapTime[3] = {0, 0, 0}, gapPhase[3] = {0, 0, 0}, finalEnergy[3] = {0, 0, 0};
    double tunedPhase = 0;
    QLabel *valueLabels[4][3] = {};
    QLineEdit *lengthCells[3] = {};
    BuncherVoltageScan voltageScan;
    TGraph *lastPlot = nullptr;
};
