// The range optimiser window: the user picks an adjustable degrader and a
// stopper (gas cell) behind it, whether the degrader's thickness or its tilt
// is scanned and over which range, and optionally a wedge whose slope is the
// second dimension. The window shows the setting fragment's rate before the
// degrader and the degrader thickness that would stop it in the middle of the
// stopper; its two calculate buttons run the scans and plot them.
//
// Modeless: the main window stays usable, also while a scan runs, so the
// window keeps no block pointer between calls. Its lists are rebuilt from the
// stored block references whenever the window becomes active and before every
// scan; a scan ends at the first point after which one of its blocks has left
// the chain.
#pragma once

#include "transmission/range_optimiser.h"

#include <QDialog>
#include <QMainWindow>
#include <QPointer>
#include <QString>

class BLOCK;
class TGraph;

namespace Ui {
class TRangeOptimDlg;
}

// The scan context (degrader, stopper, wedge, scanned unit and ranges, steps,
// tuning and straggling method) is the window's own: Calculate fills it
// before a scan, and the scans read it.
class TRangeOptimDlg : public QDialog, private RangeScanContext
{
    Q_OBJECT
public:
    explicit TRangeOptimDlg(QWidget *parent);
    ~TRangeOptimDlg() override;

    // Button 0: the setting fragment's scan (two-dimensional in 2D mode);
    // button 1: the fragments of the result table (2D likewise).
    void Calculate(int button);

    // What the window holds now (for its tests).
    int DegraderIndex() const { return degraderIndex; }
    int StopperIndex() const { return stopperIndex; }
    int WedgeIndex() const { return wedgeIndex; }
    double Intensity() const { return intensity; }
    bool Scanning() const { return scanning; }
    // The plot window of the last scan (null once closed).
    TGraph *LastPlot() const;

public Q_SLOTS:
    void CmCalculate0();
    void CmCalculate1();
    void CmCancel();
    void CmHelp();
    void CmHelp2();
    void CmCB_T(int index);
    void CmCB_S(int index);
    void CmCB_W(int index);
    void CmRB();
    void CmRB12D();
    void CmRBstrag();
    // Rebuilds the lists from the stored references and the chain as it is.
    void RefreshChain();

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void done(int r) override;

private:
    void FillLists();
    void FillStopperCombo();
    void UpdateTuningState();
    void UpdateModeWidgets();
    void ReadDimension();
    // The edits into the settings; a text that is not a number within its
    // limits is named in a warning and the setting keeps its value (false).
    bool ReadInputs();
    void UpdateIntensity();
    void UpdateCalculateButtons();
    // The enabled material block after the stripper at list position i
    // (counted from the front), and the wedge likewise; null when none.
    static BLOCK *MaterialAt(int i);
    static BLOCK *WedgeAt(int i);
    // The stopper of list entry i: counted backward from the chain's end.
    BLOCK *StopperAt(int i) const;
    QString AxisUnit() const;

    void Optimize1DStopped();
    // Sets scannedRows to the number of result rows scanned.
    void Optimize1DIsotopes();
    void Optimize2DStopped();
    TGraph *OpenPlot(int kind, const QString &title);

    Ui::TRangeOptimDlg *ui = nullptr;
    bool ready = false;
    int degraderCount = 0, stopperCount = 0, wedgeCount = 0;
    int dispersiveCount = 0;
    int degraderIndex = -1, stopperIndex = -1, wedgeIndex = -1;
    double intensity = 0;
    bool scanning = false;
    int scannedRows = 0;
    bool closeAfterScan = false;
    QPointer<QMainWindow> lastPlot; // a TGraph

};
