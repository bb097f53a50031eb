// The arithmetic of the RF buncher editor, free of widgets: the five
// arrival energies and times of the setting fragment, the time and RF phase
// at the gap centre, the spreads of the final energies, the scan of the
// final energies over the phase shift and the two-dimensional scan over the
// phase shift and the voltage.
//
// TrackIon answers -776 (energy below 1e-4 MeV/u) and -777 (the ion stops
// in the gap) instead of an energy: a phase at which one of the five ions
// gets such a code has no spread, is left out of every curve and is never
// tuned onto. Taken as energies, the codes would give the phases that stop
// the ions a spread of zero (five equal codes), and the tuning would set the
// buncher exactly where it stops the beam.
#pragma once

#include <functional>
#include <vector>

class BLOCK_Buncher;
class Creglage;

// E1 = max(<E> - dE, 0), E2 = <E>, E3 = <E> + dE, E4 = (E1 + E2) / 2,
// E5 = <E> + dE / 2 (MeV/u); T1 = <T> + dT, T2 = <T>, T3 = max(<T> - dT, 0),
// T4 and T5 by three-point interpolation through (Ei, Ti), i = 1..3 (ns).
struct BuncherArrivals
{
    double energy[5] = {0, 0, 0, 0, 0};
    double time[5] = {0, 0, 0, 0, 0};
};
BuncherArrivals BuncherArrivalTable(double E, double dE, double T, double dT);

// Time (ns) at the gap centre of an ion entering the block at timeNs with
// energy E: timeNs + (La + gap / 2) / max(beta, 1e-5) / 0.299792458.
double BuncherGapTime(double timeNs, double La, double gap, double energy);
// (omega t + phi0) folded into [0, 2 pi), in degrees: t in ns, omega in
// rad/s, phi0 in degrees.
double BuncherArrivalPhase(double timeNs, double omega, double phaseShiftDeg);

// True for the codes of TrackIon, which are not energies.
bool IsBuncherTrackCode(double finalEnergy);

// The four spreads of the final energies f[0..4] = final(E1) .. final(E5):
// d3 (pairs of the three central ones), d3m (around their mean), d5 (the
// four others around the central one), d5m (all five around their mean).
struct BuncherSpreads
{
    double d[4] = {0, 0, 0, 0}; // d3, d3m, d5, d5m
};
BuncherSpreads BuncherSpreadsOf(const double f[5]);

// The final energies and their spreads over the phase shift 0, 4, ... 360.
struct BuncherPhaseScan
{
    static constexpr int Points = 91;
    double phase[Points];
    double finalEnergy[5][Points]; // for E1 .. E5
    double spread[4][Points];
    bool valid[Points];            // all five ions came through
    bool tuned = false;            // a valid point exists
    double tunedPhase = 0;         // the dip of the chosen spread (degrees)
    double energyMin = 1e50, energyMax = -1e50, spreadMin = 1e50, spreadMax = -1e50;
};
// Runs TrackIon for the five arrivals at every phase; the block's phase shift
// is given back. tuningMode 0..3 picks d3, d3m, d5, d5m for the tuned phase.
// progress, when given, hears 100 j / 90 before each phase point j.
BuncherPhaseScan ScanBuncherPhase(BLOCK_Buncher &block, const Creglage &ion, const BuncherArrivals &arrivals,
                                  int tuningMode, const std::function<void(int)> &progress = nullptr);

// The phase-voltage scan: 100 voltages from 0.001 to 3 U0 kV (U0 the block's
// voltage) times 91 phases, the value of each cell the chosen spread, -777
// for a cell without one. The scan runs to its end; progress, when given,
// hears 100 i / 99 before each voltage i. The block's voltage and voltage
// mode are given back.
struct BuncherVoltageScan
{
    static constexpr int Voltages = 100;
    double U0 = 0, dV = 0;
    std::vector<double> x, y, value; // Voltages x Points cells, voltage major
    bool found = false;              // a cell with a spread exists
    double minimum = 1e50, minimumPhase = 0, minimumVoltage = 0;
};
BuncherVoltageScan ScanBuncherPhaseVoltage(BLOCK_Buncher &block, const Creglage &ion,
                                           const BuncherArrivals &arrivals, int tuningMode,
                                           const std::function<void(int)> &progress = {});
