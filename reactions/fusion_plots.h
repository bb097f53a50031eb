// The curves and cells of the fusion dialog's potential and barrier plots:
// the Bass cross section and potential against distance, the barrier of
// every partial wave, the potential's components and totals against
// distance, and the maps of the total potential and its step over distance
// and angular momentum. The plot window only draws what these give.
//
// Energies in MeV, lengths in fm, cross sections in mb, angular momenta in
// units of hbar.
#pragma once

#include "core/distributions/distribution.h"

#include <functional>
#include <memory>
#include <vector>

class FusionReaction;

// The characteristic angular momenta the plots mark: lcrit the number of
// partial waves with a pocket, Lmax = max(grazing L, L at R_int).
struct FusionPlotMomenta
{
    int lcrit = 0;
    double Lmax = 0;
};

// ---- Bass cross section and barrier ----
struct BassPlotData
{
    // Over the Bass grid from the touching distance to 29.95 fm; the first
    // point (not computed by the model) takes the value of the second.
    std::unique_ptr<distribution> classical, quantum, potential;
    double barrier = 0;         // Bass barrier height
    double barrierRadius = 0;   // its position
    double radiusClassical = 0; // fusion radius of the classical shape
    double radiusQuantum = 0;   // fusion radius of the parabolic shape
    double sigmaClassical = 0, sigmaQuantum = 0;
    double xmin = 0, xmax = 0; // x range of both sub-plots
    double potentialMin = 0, potentialMax = 0;

    bool Usable() const { return classical && quantum && potential; }
};
// Both shapes of the Bass model at the reaction's E_cm (curves of the global
// Bass distributions, which are replaced).
BassPlotData MakeBassPlot(const FusionReaction &reaction);

// ---- Barrier as a function of L ----
struct BarrierVsLData
{
    double Ltop = 20; // max(20, Lmax + 15)
    int n = 20;       // intervals, trunc(Ltop)
    // vFix at R_int, vCalc searched, vBass the Bass barrier plus rotation;
    // rCalc the searched position, x its part along the beam axis
    // sqrt(rCalc^2 - b^2) (0 when b > rCalc), b = L/k, rTurn the distance of
    // closest approach at E_cm.
    std::unique_ptr<distribution> vFix, vCalc, vBass, rCalc, x, b, rTurn;
    double vMin = 0, vMax = 0, rMax = 0;
};
BarrierVsLData MakeBarrierVsL(FusionReaction &reaction, const FusionPlotMomenta &m,
                              const std::function<void(int)> &progress = {});

// ---- Components and totals against distance ----
constexpr int PotentialComponentCount = 5; // V_N, V_C, V_rot at 20, at lcrit, at Lmax
constexpr int PotentialTotalCount = 6;     // V at 0, lcrit, Lmax, 10, 20, 40
extern const char *const PotentialComponentNames[PotentialComponentCount];
extern const char *const PotentialTotalNames[PotentialTotalCount];
struct PotentialPlotData
{
    double rFirst = 0, rLast = 0; // 0.75 (Cp + Ct) to 1.5 R_int, 128 intervals
    std::unique_ptr<distribution> component[PotentialComponentCount], total[PotentialTotalCount];
    // Ranges without the curves at Lmax.
    double componentMin = 0, componentMax = 0, totalMin = 0, totalMax = 0;
};
PotentialPlotData MakePotentialPlot(const FusionReaction &reaction, const FusionPlotMomenta &m,
                                    const std::function<void(int)> &progress = {});

// ---- Maps over distance and angular momentum ----
constexpr double SkippedCell = -777; // a map cell that is not drawn
struct PotentialMapData
{
    double A = 10;     // max(lcrit, 10, Lmax + 0.5)
    double Llast = 11; // A + 1
    int rows = 12;     // trunc(A + 2), L = 0 .. rows - 1
    double Rstart = 0, dR = 0, Rint = 0;
    // 100 cells per row: centres, half-widths, V(R, L) and V(R_i) - V(R_i-1)
    // (SkippedCell for the first cell of a row).
    std::vector<double> x, halfX, y, halfY, potential, difference;
    // Colour scale of the potential map: from the smallest of V(R_s, 0),
    // V(R_start, L_s), V(R_int, 0), 17 levels.
    double scaleStart = 0, scaleStep = 1.0 / 17;

    int Cells() const { return int(x.size()); }
};
// progress gets the percentage of the rows done before every cell.
PotentialMapData MakePotentialMap(const FusionReaction &reaction, const FusionPlotMomenta &m,
                                  const std::function<void(int)> &progress = {});
// The difference map's scale: a positive top (start + 17 step) makes it
// restart at 0 with step top / 17. Returns true when it changed.
bool LiftDifferenceScale(double &start, double &step);
