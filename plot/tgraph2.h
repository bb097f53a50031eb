// The window of the two-dimensional identification plots: where the
// calculated fragments would fall in a spectrum of two detector observables
// (energy loss against time of flight, Z against A/q, ...). Each fragment,
// and with an RF time-of-flight start each fragment in each of the RF
// periods shown, becomes one spot: nested ellipses of the widths of its two
// observables, coloured by its rate. The window's "Monte Carlo" button then
// turns the spots into a pseudo Monte-Carlo event map.
//
// Observable codes: 0 total kinetic energy, 1 dE, 2 dE2, 3 time of flight,
// 4 X, 5 X2, 6 Y, 7 Z, 8 A/q, 9 A-2q, 10 A-3q, 11 range in the TKE detector.
#pragma once

#include "plot/tgraph.h"

#include <QString>

#include <vector>

class BLOCK;
class PhysValue;
struct DetectorSetup;

class TGraph2 : public TGraph
{
    Q_OBJECT

public:
    // The sixteen observable pairs, in the order of the 2D-Plot menu.
    static constexpr int PairCount = 16;
    static constexpr int CodeCount = 12;
    // The window title of pair index (null outside 0..15).
    static const char *PairTitle(int index);

    // index: the observable pair 0..15; count: the number of fragments the
    // caller chose (<= 0: every result row).
    TGraph2(QWidget *parent, int index, int count);
    ~TGraph2() override;

    // Finds the detector blocks, computes the observables and sets up the
    // spots. A missing detector, a zero flight path, a changed detector
    // thickness (each told to the user) or an empty result table (silently)
    // end the building state and close the window. True when the window is
    // still open, to be finished by ShowGraph.
    bool Build();
    // The detector blocks named in the plot options; the default of every
    // slot is the first Faraday cup. Returns the name of what is missing
    // ("ToF settings", "dE-detector", ...), empty when all is there.
    QString FindDetectorBlocks();
    // The observables of every entry; -1 for an empty result table, else 1.
    // A Cancel on the gauge leaves the entries not computed at -777 and
    // computedEntries below N.
    int ComputeObservables();
    // Makes the arrays of the axis code current for axis 0 (x) or 1 (y),
    // adds its information text and gives its title; returns its block.
    BLOCK *SetupAxis(int axis, QString &information, QString &axisTitle);
    // The calibration an axis of observable code refers to: the total
    // kinetic energy calibration (0); the energy-loss calibration of the dE
    // or dE2 block (1, 2); the time-of-flight calibration of the stop block
    // (3); the X calibration of the X or X2 block (4, 5), the Y calibration
    // of the Y block (6). None for the derived quantities (7 to 11), for a
    // missing block and for a block without detector calibrations.
    static PhysValue *AxisCalibration(const DetectorSetup &setup, int code);
    // Axis ranges over the computed entries above the plot threshold:
    // v +- 2 w, for the time of flight v +- w (an undefined -777 left out).
    void ComputeRanges();
    void FreeObservables();

    // The kind-20 preparation of the pseudo Monte-Carlo run: the event
    // sampler from every spot's distributions at the last axis block. False
    // when there is nothing to run.
    bool PrepareIdentificationRun();

    int PairIndex() const { return pairIndex; }
    int FragmentCount() const { return fragmentCount; }
    // The entries ComputeObservables filled: N, or fewer after a Cancel.
    int ComputedEntries() const { return computedEntries; }
    int RowsPerPeriod() const { return rowsPerPeriod; }
    // The entry (0..N-1) behind each spot of the first sub-plot.
    const std::vector<int> &SpotEntries() const { return spotEntries; }

    // Observable arrays (value, width per entry) and ranges of each code;
    // the arrays exist only while the window is built.
    std::vector<double> values[CodeCount], widths[CodeCount];
    double ranges[CodeCount][2] = {};
    // The observable codes of the x (0) and y (1) axis.
    int axisCode[2] = {12, 12};
    // Of the last run preparation: the summed rate of the first RF period
    // (particles per second at the last axis block) and the fragments
    // prepared before the end or a Cancel.
    double totalRunRate = 0;
    int preparedFragments = 0;

signals:
    void sendRenewBlocks();
    void sendPlotOptions();

private:
    // Ends the building state and closes the window; false.
    bool Abandon();
    // The warning of a missing or wrong detector setting, then the plot
    // options dialog is asked for.
    void WarnDetector(const QString &what);
    bool UsesCode(int code) const { return detectors.xCode == code || detectors.yCode == code; }

    int pairIndex = 0;
    int fragmentCount = 0;
    int rowsPerPeriod = 0;
    int computedEntries = 0;
    std::vector<int> spotEntries;
};
