/*
 * Tracks five representative ions through a buncher block and measures how far their final
 * energies spread. BuncherArrivalTable makes the five energy and time pairs, ScanBuncherPhase
 * tracks them at each phase, and BuncherSpreadsOf reduces each set of five results to four
 * spreads. TunedPhase then looks for the dip of one spread curve. ScanBuncherPhaseVoltage repeats
 * the phase scan at each voltage. Both scans change the caller's block while they run and put its
 * settings back at the end, so the block must not be used elsewhere meanwhile.
 */
#include "dialogs/blocks/rf/buncher_scan.h"

#include "core/distributions/distribution.h"
#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/distributions/math_helpers.h"
#include "optics/block_buncher.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double TwoPi = 6.28318530717959;
constexpr double LightSpeedMperNs = 0.299792458;
// Real spreads are square roots and so not negative; this mark cannot be mistaken for one, but it
// would win any search for a minimum, so valid has to be tested first.
constexpr double NoSpread = -777;
} // namespace

BuncherArrivals BuncherArrivalTable(double E, double dE, double T, double dT)
{
    // The lower energy goes with the later time. With E = 10, dE = 1, T = 100 and dT = 2 the
    // energies are 9, 10, 11, 9.5, 10.5 and the times 102, 100, 98, 101, 99.
    BuncherArrivals a;
    a.energy[0] = std::max(E - dE, 0.0);
    a.energy[1] = E;
    a.energy[2] = E + dE;
    // Taken from the clamped lowest energy, so it cannot go negative: E = 1 and dE = 3 give 0 and
    // then 0.5.
    a.energy[3] = (a.energy[1] + a.energy[0]) / 2;
    a.energy[4] = E + dE / 2;
    a.time[0] = T + dT;
    a.time[1] = T;
    a.time[2] = std::max(T - dT, 0.0);
    for (int k = 3; k < 5; ++k) {
        // Without a spread the three points coincide: every ion arrives at <T>.
        const bool spread = a.energy[0] != a.energy[1] && a.energy[1] != a.energy[2] && a.energy[0] != a.energy[2];
        const double t = spread ? InterpolateQuadratic(a.energy[0], a.time[0], a.energy[1], a.time[1], a.energy[2],
                                                       a.time[2], a.energy[k])
                                : T;
        a.time[k] = std::isfinite(t) ? t : T;
    }
    return a;
}

double BuncherGapTime(double timeNs, double La, double gap, double energy)
{
    // The floor keeps the division finite for an ion without energy.
    const double beta = std::max(BetaFromEnergy(energy), 1e-5);
    return timeNs + (La + gap / 2) / beta / LightSpeedMperNs;
}

double BuncherArrivalPhase(double timeNs, double omega, double phaseShiftDeg)
{
    double x = timeNs * 1e-9 * omega + phaseShiftDeg * TwoPi / 360;
    if (!std::isfinite(x)) return 0;
    // Whole turns are dropped: a total of 450 degrees is 1.25 turns, one turn goes and 90 degrees
    // remain.
    x -= TwoPi * std::trunc(x / TwoPi);
    return x * 360 / TwoPi;
}

bool IsBuncherTrackCode(double finalEnergy)
{
    return finalEnergy == -776 || finalEnergy == -777;
}

BuncherSpreads BuncherSpreadsOf(const double f[5])
{
    // f2 is the central ion. For final energies 8, 10, 12, 9, 11 the four results are sqrt(6/3) =
    // 1.41, sqrt(2/3) = 0.82, sqrt(10/4) = 1.58 and sqrt(10/5) = 1.41.
    const double f1 = f[0], f2 = f[1], f3 = f[2], f4 = f[3], f5 = f[4];
    BuncherSpreads s;
    s.d[0] = std::sqrt(((f2 - f4) * (f2 - f4) + (f5 - f2) * (f5 - f2) + (f5 - f4) * (f5 - f4)) / 3);
    const double m3 = (f2 + f4 + f5) / 3;
    s.d[1] = std::sqrt(((f4 - m3) * (f4 - m3) + (f2 - m3) * (f2 - m3) + (f5 - m3) * (f5 - m3)) / 3);
    s.d[2] = std::sqrt(((f1 - f2) * (f1 - f2) + (f3 - f2) * (f3 - f2) + (f4 - f2) * (f4 - f2) + (f5 - f2) * (f5 - f2)) / 4);
    const double m5 = (f1 + f2 + f3 + f4 + f5) / 5;
    double sum = 0;
    for (int k = 0; k < 5; ++k) sum += (f[k] - m5) * (f[k] - m5);
    s.d[3] = std::sqrt(sum / 5);
    return s;
}

namespace {

// The dip of a spread curve over the phase grid, never at a point without a
// spread: those points take the largest spread before the dip is looked for,
// and a dip that still falls on one gives way to the smallest valid point.
bool TunedPhase(const BuncherPhaseScan &s, int mode, double &phase)
{
    double largest = -1e50;
    int smallest = -1;
    for (int j = 0; j < BuncherPhaseScan::Points; ++j)
        if (s.valid[j]) {
            largest = std::max(largest, s.spread[mode][j]);
            // The strict comparison keeps the first of equal minima.
            if (smallest < 0 || s.spread[mode][j] < s.spread[mode][smallest]) smallest = j;
        }
    if (smallest < 0) return false;
    // 90 steps over 360 degrees put point j at 4 j degrees, the same grid as the scan's.
    distribution d(0, 360, BuncherPhaseScan::Points - 1, "phase", "deg");
    // Left in place, the negative mark of an invalid point would be the deepest dip of the curve.
    for (int j = 0; j < BuncherPhaseScan::Points; ++j) d.values[j] = s.valid[j] ? s.spread[mode][j] : largest;
    d.ResetStatistics();
    phase = d.DipCentroid(5);
    // The centroid can lie between grid points, so the nearest one is tested: 130.6 / 4 = 32.65
    // rounds to point 33, at 132 degrees.
    const int nearest = int(std::lround(phase / 4));
    if (!std::isfinite(phase) || nearest < 0 || nearest >= BuncherPhaseScan::Points || !s.valid[nearest])
        phase = s.phase[smallest];
    return true;
}

} // namespace

BuncherPhaseScan ScanBuncherPhase(BLOCK_Buncher &block, const Creglage &ion, const BuncherArrivals &arrivals,
                                  int tuningMode, const std::function<void(int)> &progress)
{
    BuncherPhaseScan s;
    const int mode = std::clamp(tuningMode, 0, 3);
    // The loop writes the phase into the caller's block; there is no return before it is restored.
    const double savedPhase = block.Phase;
    for (int j = 0; j < BuncherPhaseScan::Points; ++j) {
        if (progress) progress(100 * j / (BuncherPhaseScan::Points - 1));
        s.phase[j] = 4.0 * j;
        block.Phase = s.phase[j];
        double f[5];
        s.valid[j] = true;
        for (int k = 0; k < 5; ++k) {
            // Each run gets a fresh copy, so nothing TrackIon does to the ion carries over to the
            // next energy or phase.
            Creglage copy(ion);
            f[k] = block.TrackIon(copy, arrivals.energy[k], arrivals.time[k]);
            s.finalEnergy[k][j] = f[k];
            if (IsBuncherTrackCode(f[k]) || !std::isfinite(f[k]))
                s.valid[j] = false;
        }
        // Skipping the point here keeps the codes out of the energy and spread limits, although
        // finalEnergy still holds them. If no point is valid, the limits stay at their starting
        // values of plus and minus 1e50.
        if (!s.valid[j]) {
            for (double *d : {&s.spread[0][j], &s.spread[1][j], &s.spread[2][j], &s.spread[3][j]}) *d = NoSpread;
            continue;
        }
        const BuncherSpreads sp = BuncherSpreadsOf(f);
        for (int m = 0; m < 4; ++m) {
            s.spread[m][j] = sp.d[m];
            s.spreadMin = std::min(s.spreadMin, sp.d[m]);
            s.spreadMax = std::max(s.spreadMax, sp.d[m]);
        }
        for (int k = 0; k < 5; ++k) {
            s.energyMin = std::min(s.energyMin, f[k]);
            s.energyMax = std::max(s.energyMax, f[k]);
        }
    }
    block.Phase = savedPhase;
    s.tuned = TunedPhase(s, mode, s.tunedPhase);
    return s;
}

BuncherVoltageScan ScanBuncherPhaseVoltage(BLOCK_Buncher &block, const Creglage &ion,
                                           const BuncherArrivals &arrivals, int tuningMode,
                                           const std::function<void(int)> &progress)
{
    BuncherVoltageScan v;
    const int mode = std::clamp(tuningMode, 0, 3);
    v.U0 = block.GetVoltage();
    const bool savedMode = block.VoltageMode != 0;
    block.SetVoltageMode(true);
    const int P = BuncherPhaseScan::Points, V = BuncherVoltageScan::Voltages;
    // With U0 = 100 the step is 299.999 / 99, about 3.03, and the last voltage, i = 99, lands on
    // 300.
    v.dV = (3 * v.U0 - 0.001) / (V - 1);
    v.x.assign(size_t(V * P), 0);
    v.y.assign(size_t(V * P), 0);
    v.value.assign(size_t(V * P), NoSpread);
    for (int i = 0; i < V; ++i) {
        const double U = 0.001 + i * v.dV;
        for (int j = 0; j < P; ++j) {
            v.x[size_t(i * P + j)] = 4.0 * j;
            v.y[size_t(i * P + j)] = U;
        }
    }
    for (int i = 0; i < V; ++i) {
        if (progress) progress(100 * i / (V - 1));
        block.SetVoltage(0.001 + i * v.dV);
        // No progress function is passed on, so the caller hears of voltages and not of the phases
        // within them.
        const BuncherPhaseScan s = ScanBuncherPhase(block, ion, arrivals, mode);
        for (int j = 0; j < P; ++j) {
            const size_t c = size_t(i * P + j);
            // The voltage read back from the block replaces the nominal one, and minimumVoltage is
            // taken from it.
            v.y[c] = block.GetVoltage();
            if (!s.valid[j]) continue;
            v.value[c] = s.spread[mode][j];
            // Of equal minima the first cell met is kept, voltage by voltage and then by phase.
            if (v.value[c] < v.minimum) {
                v.minimum = v.value[c];
                v.minimumPhase = v.x[c];
                v.minimumVoltage = v.y[c];
                v.found = true;
            }
        }
    }
    // The voltage goes back while voltage mode is still on; the saved mode follows.
    block.SetVoltage(v.U0);
    block.SetVoltageMode(savedMode);
    return v;
}
