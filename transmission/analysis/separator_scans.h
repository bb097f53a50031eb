// Scans of one separator setting for one fragment, each retuning the
// separator point by point through the transmission engine:
//  - the optimum target: the production-target thickness (or inclination
//    angle) that brings the most of the fragment through, with the
//    charge-state optimisation at the optimum and the batch mode;
//  - the rigidity scan of the first selecting block behind the stripper;
//  - the gas-pressure scan of a gas-filled separator.
// Everything a scan changes is held by the guards of scan_guards.h and put
// back on every way out. What lives in the windows (choosers, questions,
// plot windows, the charge-state result dialog, the area runs of the main
// window) is reached through ScanHost; the numbers stay here.
#pragma once

#include "core/distributions/distribution.h"
#include "core/distributions/distribution2.h"
#include "core/nuclei/material.h"

#include <QString>

#include <memory>
#include <vector>

class BLOCK;
class BLOCK_GFS;
class Creglage;

// One curve of a scan on its grid; a weight that is not positive hides it.
struct ScanCurve
{
    QString name;   // short name ("Reglage", "XAngle", ...)
    QString legend; // the legend shown
    distribution values;
    double weight = 1;
};

// What the optimum-target run chose: the scanned variable, the block whose
// rigidity stays (null: none), secondary reactions in the target and the
// energy-dependent fission cross sections.
struct OptimumTargetChoice
{
    int variable = 0; // 0 thickness (mg/cm2 along the path), 1 inclination angle (degrees)
    BLOCK *keep = nullptr;
    int secondary = 0;
    int energyDependent = 0;
};

// The grid of the optimum-target scan: N intervals (32 when the option asks
// for fewer than 4); thickness 0.001 T .. 0.999 T for the largest useful
// thickness T, angle 0 .. 75 degrees.
struct OptimumTargetGrid
{
    int N = 32;
    double first = 0, last = 0;
    double At(int j) const { return first + j * (last - first) / N; }
};
OptimumTargetGrid OptimumTargetGridFor(int variable, double largestThickness, int pointOption);

// The four rate curves, the seven transmission curves, the two rigidities,
// the two energies and the cross section, as the run leaves them for its
// windows, with the optimum and the three information lines.
struct OptimumTargetPlot
{
    QString rateTitle;          // "Optimal target plot ..."
    QString transmissionTitle;  // "Transmission for optimal target plot"
    QString xTitle;             // "Thickness (mg/cm$2$)" or "Angle (degrees)"
    QString rateYTitle;         // "Rate (pps)" or "Rate (pps) / ChargeStateSigma"
    ScanCurve rates[4];         // Reglage, All, Regl+SecR, All+SecR
    ScanCurve transmissions[7]; // XAngle, YAngle, XSpace, YSpace, Dead, React, Second
    ScanCurve rigidities[2];    // Brho1, Brho2
    ScanCurve energies[2];      // Energy, dE
    ScanCurve crossSection;     // CS
    bool crossSectionWindow = false;
    int transmissionCurves = 6; // 7 with secondary reactions
    double xLow = 0, xHigh = 0;
    double rateLow = 0, rateHigh = 1;
    double transmissionHigh = 102, brhoHigh = 1, energyHigh = 1, csLow = 0, csHigh = 1;
    double optimum = 0;     // x* (grid unit)
    int searchMode = 0;     // m: the curve searched
    int reportedCurve = 0;  // e: the curve whose weight is the reported events
    bool noPrimary = false; // the fragment has no primary production
    bool stopped = false;
    int deadFrom = -1; // first dead point, -1 none
    QString info[3];
    // Copies of the target and stripper materials at the optimum (the rate
    // window keeps them).
    std::unique_ptr<Compound> target, stripper;
    bool chargeOptimisation = false; // step 1 of a charge-state optimisation
    int step = 1;                    // 1, or 3 for the third step of a charge-state optimisation
    bool batch = false;
};

struct BrhoScanPlot
{
    QString title = "Brho Scanning Plot";
    ScanCurve curves[3]; // Reglage, All, BG
    double xLow = 1, xHigh = 5;
    double yLow = 0, yHigh = 1;
    bool logY = false;
    double optimum = 0, events = 0;
    bool stopped = false;
    bool beamInBackground = false;
    QString info[3];
};

// The gas scan: four groups on one logarithmic grid of pressures (Torr).
struct GasScanGroup
{
    QString note, yTitle;
    std::vector<QString> names;
    std::vector<std::vector<double>> y; // -777 where not computed
    double low = 0, high = 0;
};
struct GasScanPlot
{
    QString title = "Gas pressure (GFS) plot";
    std::vector<double> pressures;
    GasScanGroup groups[4]; // Charge, Momentum, Rate, Spatial
    double xLow = 0, xHigh = 0;
    int computed = 0; // points that ran the engine
    bool stopped = false;
    QString info[3];
};

// Pressure grid of the gas scan: limits put in order, the minimum at least
// 1e-5 Torr, a maximum not above it becomes 10; N + 1 pressures stepping by
// (max/min)^(1/N).
std::vector<double> GasPressureGrid(double min, double max, int N);
// Rigidity limits of the rigidity scan: reversed limits swapped, equal ones
// given 1 Tm above the minimum.
void OrderBrhoLimits(double &min, double &max);

// What the scans need of the windows. Defaults: the engine's own calls, no
// dialogs (every question answered "no", every chooser cancelled).
class ScanHost
{
public:
    virtual ~ScanHost() = default;
    // The mode dialog and the nucleus chooser of the optimum target (into
    // CurrentFragment, the choice and OptimumTargetChargeOpt); false when
    // either was not accepted.
    virtual bool ChooseOptimumTarget(OptimumTargetChoice &) { return false; }
    // "Continue?" when the beam itself was chosen; true goes on.
    virtual bool ContinueWithBeam() { return false; }
    virtual void Status(const QString &) {}
    // The optimum-target windows of one step are opened before the points.
    virtual void OpenOptimumTargetWindows(const QString &, bool) {}
    // Progress of a scan (0..100) on its window or gauge; true when the user
    // cancelled.
    virtual bool Progress(int) { return false; }
    // The remaining-time label of the rigidity scan's gauge.
    virtual void ProgressLabel(const QString &) {}
    virtual int Tune();
    virtual void Transmit();
    // Step 2 of the charge-state optimisation: the combination search and
    // its result dialog (the combination before, the best, its rate, the
    // optimum thickness; the preset result -777 in batch mode). The dialog's
    // result: 0 refused, 1 accepted, 2 accepted with a third step.
    virtual double SearchChargeStates(Creglage &fragment);
    virtual int ChargeResult(const Creglage &, const Creglage &, double, double, int preset)
    {
        return preset;
    }
    // The windows of one optimum-target step, filled; in batch mode the
    // windows are dropped instead.
    virtual void ShowOptimumTarget(OptimumTargetPlot &) {}

    // Rigidity scan: the nucleus chooser (CurrentFragment, BrhoScanSettings);
    // the warning when the beam was chosen; the secondary-reaction
    // preparation (false ends); the area run of the background rectangle;
    // the transmission of all reactions of CurrentFragment.
    virtual bool ChooseBrhoScan() { return false; }
    virtual void BeamChosenForBrhoScan() {}
    virtual bool PrepareSecondary(const Creglage &) { return true; }
    virtual void AreaRates() {}
    virtual void TransmitAllReactions() {}
    virtual void OpenBrhoScanWindow() {}
    virtual void ShowBrhoScan(BrhoScanPlot &) {}

    // Gas scan: the pressure chooser (CurrentFragment, GasScanRange).
    virtual bool ChooseGasScan() { return false; }
    virtual void OpenGasScanWindow() {}
    virtual void ShowGasScan(GasScanPlot &) {}
};

// The optimum-target run on the global set-up in the mode OptimumTargetMode
// (0 interactive, 1 batch, 4 third step), with the charge-state
// optimisation when OptimumTargetChargeOpt asks for it. Everything it
// changes is restored; afterwards OptimumTargetResult holds the optimum in
// the target's current unit, the result table is empty, CalculationState is
// 1 and OptimumTargetMode 0. Returns false when it ended before scanning.
bool RunOptimumTarget(ScanHost &host);

// The rigidity scan (BrhoScanOptimum, OptimumTargetResult written).
extern double BrhoScanOptimum;
bool RunBrhoScan(ScanHost &host);
// The gas-pressure scan of the gas-filled separator chosen in
// GasScanRange.
bool RunGasPressureScan(ScanHost &host);
