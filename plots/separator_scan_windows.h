// Plot windows of the separator scans: the optimum-target scan's rate,
// transmission and cross-section windows, the rigidity scan's window and
// the gas-pressure scan's window of four sub-plots, filled from the
// engine's records.
#pragma once

#include <QPointer>
#include <QString>

class TGraph;
struct OptimumTargetPlot;
struct BrhoScanPlot;
struct GasScanPlot;

// The windows of one optimum-target step, opened before the points: the
// cross-section window when asked (kind 1), the transmission window (kind 1)
// and the rate window (kind 2) with its progress gauge shown.
struct OptimumTargetWindows
{
    QPointer<TGraph> rate, transmission, crossSection;
    void Open(const QString &rateTitle, const QString &transmissionTitle, bool withCrossSection);
    // Fills every window that is still open from the step's record.
    void Fill(const OptimumTargetPlot &plot);
    // Deletes the transmission and cross-section windows (with the rate
    // window too when all is set).
    void Drop(bool all);
    // Shows the windows left (size mode 1); the transmission window 30 px
    // left of and 50 px above the rate window, its size kept.
    void Show();
};

// Fills the rigidity scan's window (one sub-plot, the marker at the optimum).
void FillBrhoScanWindow(TGraph *graph, const BrhoScanPlot &plot);
// Fills the gas scan's window (four sub-plots on a logarithmic y axis).
void FillGasScanWindow(TGraph *graph, const GasScanPlot &plot);
