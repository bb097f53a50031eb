// The curves of the Coulomb-fission plots, made without any window: the
// electromagnetic excitation of the beam at its energy and against its
// energy, the fission-fragment yields at six excitation energies above the
// barrier, the excitation functions of fission fragments, and the potential
// at the fission barrier against the neutron split.
//
// Every calculation here uses its own fission object of the beam, never the
// dispatcher's cached tables, and restores every de-excitation setting it
// changes. Every plot runs to its end; only a fission table whose own
// calculation the user cancelled ends a fragment plot early, which then
// leaves the points it did not reach at 0 and says so in `stopped`.
#pragma once

#include "core/distributions/distribution2.h"

#include <functional>
#include <string>
#include <vector>

class Celement;
class Compound;
class QObject;

// Percent done, before each point. May be empty.
using PlotProgress = std::function<void(int percent)>;

// Fission barrier of a nucleus with the options' model, at angular momentum 0.
double CoulombFissionBarrier(const Celement &nucleus);

// ---- "Electromagnetic excitation" ----
struct EMExcitationCurves
{
    static constexpr int Points = 33;    // E = 2 + 1.125 m MeV, m = 0..32
    distribution2 resonances[4];         // GDR, GQR-IS, GQR-IV, Sum (mb/MeV) over E
    distribution2 photons[3];            // E1, M1, E2 equivalent-photon numbers over xi
    distribution2 channels[6];           // fission, 1n..4n, dSigma/dE (mb/MeV) over E
    distribution2 probabilities[5];      // fission, 1n..4n over the sum
    double barrier = 0;                  // MeV
    double csMax = 0, csMinPositive = 0; // already scaled by 1.1 and 0.9
    double photonMax = 0, photonMinPositive = 0;
    double xiLow = 0, xiHigh = 0; // xi at 2 and at 38 MeV
    double totalBarn = 0;         // Simpson integral of dSigma/dE / 1000
    double fissionCS = 0, fissionMean = 0, fissionSigma = 0;
};
// The curves for the beam nucleus at beamEnergy (MeV/u) on the target
// material, all of them in "MeV". The cascades run with 32 to 4 bins and the
// channels 1n, 1p, fission and gamma only; NPevaporation and the switches
// are restored. Every point is computed; progress (may be empty) receives
// the percentage before each one.
void FillEMExcitationCurves(EMExcitationCurves &c, const Celement &beam, const Compound &target,
                            double beamEnergy, const std::function<void(int)> &progress);

// ---- "Electromagnetic & EM Fission cross sections" ----
struct EMCrossSectionCurves
{
    static const double Energies[7]; // MeV/u
    distribution2 totalEM, emFission, meanExcitation, sigmaExcitation;
    double barrier = 0;
    double totalMax = 0, fissionMin = 0, meanMax = 0, sigmaMin = 0;
};
// For the primary beam on the target block's material (globals), at every
// one of the seven energies; progress as above.
void FillEMCrossSectionCurves(EMCrossSectionCurves &c, QObject *parent,
                              const std::function<void(int)> &progress);

// ---- fission-fragment plots ----
// The beam's energy (MeV/u) in the middle of the target, as the rate
// calculation excites it.
double MidTargetBeamEnergy();
// The value at E of an EM-fission function: three-point interpolation in
// log(y), 0 outside its range or below 1e-20.
double EMFissionWeight(const distribution &function, double E);

struct FragmentCSPlotData
{
    static const double Steps[6]; // Delta E, MeV
    int form = 0;                 // 0 summary, 1 partial
    int normalization = 1;        // FissionCSNormalizationMode
    double barrier = 0;
    double weights[6] = {};
    distribution2 curves[4][6]; // sub-plot, step
    double maxWeighted[4] = {};
    double xLow[4] = {}, xHigh[4] = {}, yLow[4] = {}, yHigh[4] = {};
    double markers[4] = {};
    bool stopped = false;
};
// For the primary beam and the setting fragment (globals); the EM-fission
// function of normalization 1 with limit 70.
void FillFragmentCSPlot(FragmentCSPlotData &d, QObject *parent, int form, int normalization,
                        const PlotProgress &progress);

// The neutron numbers of the isotope chain of (Z, N) for the excitation-
// function plot, increasing: count 1 the fragment alone, count 0 up to 100.
std::vector<int> FissionIsotopeChain(int Z, int N, int count);

struct FragmentExcitationPlotData
{
    static const double Steps[12]; // Delta E, MeV
    int showMode = 0;
    double barrier = 0;
    std::vector<distribution2> curves;
    std::vector<std::string> legends; // HTML
    double yMin = 0, yMax = 0;
    bool stopped = false;
};
void FillFragmentExcitationPlot(FragmentExcitationPlotData &d, QObject *parent, int showMode, int count,
                                int normalization, const PlotProgress &progress);

// ---- potential at the fission barrier ----
struct BarrierPotentialCurves
{
    int Z = 0, N = 0;
    double stiffness = 0; // C_LD, MeV per neutron squared
    distribution2 liquidDrop, withShells;
    double yMin = 0, yMax = 0;
};
// The fissioning nucleus of the mechanism: the fusion compound for fusion
// residues and fusion-fission, else the beam; null without one.
const Celement *FissioningNucleus();
// The curves for FissioningNucleus, every point of them; false without one
// or below N = 6. progress (may be empty) receives the percentage before
// each point.
bool FillBarrierPotentialCurves(BarrierPotentialCurves &c, const std::function<void(int)> &progress);
// The shell terms of one split: sum of the negative terms of both channels.
double ShellPotential(int Nlight, int N);
