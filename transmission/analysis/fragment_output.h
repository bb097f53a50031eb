// Fragment output from a thick target: for a chosen fragment, the
// probability to find it behind the target against the target thickness,
// split into primary and two-step production and the loss correction, the
// same sums over all calculated fragments, and the chart of the intermediate
// (parent) nuclei weighted by their multistep production probability. The
// numbers come from the type-2 secondary-reaction computation; only their
// presentation is made here, the main window draws the windows.
#pragma once

#include "core/distributions/distribution.h"
#include "core/nuclei/element.h"

#include <QString>

#include <memory>
#include <vector>

constexpr int FragmentOutputCurveCount = 5;
extern const char *const FragmentOutputLegends[FragmentOutputCurveCount];

struct FragmentOutputCell
{
    int N = 0, Z = 0;
    double value = 0; // multistep production probability
};

struct FragmentOutputPlot
{
    bool shown = false; // false: the computation returned less than 1, nothing to show
    Celement beam, fragment;
    // Copies of the computation's curves: the fragment's and the sums over all nuclei.
    std::unique_ptr<distribution> fragmentCurves[FragmentOutputCurveCount], allCurves[FragmentOutputCurveCount];
    double x[2] = {0, 1}, leftY[2] = {0, 1}, rightY[2] = {0, 1};
    QString fragmentName;
    QString info[3];
    double beamRange = 0, fragmentRange = 0; // mg/cm2 in the target at the beam energy
    double markerCentre = 0, markerHalfWidth = 0;

    // The parent chart (window 2).
    bool chart = false;
    std::vector<FragmentOutputCell> cells;
    int Zmin = 0, Zmax = 0, Nmin = 0, Nmax = 0; // in order
    QString chartInfo[3];
    double ratio = 0; // total / primary at full thickness (0 for a primary below 1e-130)
    bool zBand = false, nBand = false;
    double zBandCentre = 0, zBandHalf = 0, nBandCentre = 0, nBandHalf = 0;
};

// square and count: what the type-2 computation returned. Reads the beam,
// the target block, the options record, SecondaryReactionPoints, the work
// curves, ContributionList (entry 0 is the beam, not a parent) and the
// reaction filter of the current mechanism.
FragmentOutputPlot ComputeFragmentOutputPlot(const Celement &fragment, int square, int count);
