/*
 * Runs the charge-state calculation of an ion in a material over an energy grid, or for each model
 * at one energy, and shapes the results for plotting. The scans share global state:
 * ChargeStateDistribution is steered by the options record, and its fractions are read from
 * ChargeStateFractions right after each call, before another call can replace them. Scans that
 * switch models do so through a guard that puts the user's choice back. Two separate helpers cut
 * the list of curves and derive the working energy behind a layer.
 */
#include "transmission/analysis/charge_state_scan.h"

#include "core/distributions/distribution.h"
#include "core/nuclei/distribution_conversions.h"
#include "core/nuclei/element.h"
#include "core/state/options_record.h"
#include "matter/stopping/charge_states.h"

#include <algorithm>

const char *const ChargeStateModelNames[ChargeStateModelCount] = {"0-Winger",   "1-Leon",     "2-Shima",
                                                                  "3-GLOBAL+W", "4-GLOBAL+L", "5-Schiwietz"};

namespace {

// Puts the options' charge-state method back on leaving a scan.
struct MethodGuard
{
    int saved = OptionsRecord ? OptionsRecord->ChargeState : 0;
    ~MethodGuard()
    {
        if (OptionsRecord) OptionsRecord->ChargeState = saved;
    }
    void Set(int m)
    {
        if (OptionsRecord) OptionsRecord->ChargeState = m;
    }
};

// The clamp bounds every later index into ChargeStateFractions: the scans read elements 0 to Z -
// 1, and a negative Z gives no curves.
int IonZ(const Creglage &ion)
{
    return std::clamp(ion.Z, 0, ChargeStateMaxZ - 1);
}

} // namespace

ChargeScanGrid ChargeScanGridFor(double beamEnergy, int pointCount, int minimum)
{
    ChargeScanGrid grid;
    grid.points = std::max(pointCount, minimum);
    // For 100 MeV/u and 50 points the step is 149.999 / 50 = 2.99998, so the last energy is 1.5
    // times the beam's. At 0.1 MeV/u the floor of 0.01 applies and the grid runs further, to
    // 0.501. The point count must be above 0 here.
    grid.step = std::max((1.5 * beamEnergy - 0.001) / grid.points, 0.01);
    return grid;
}

std::vector<std::vector<double>> ScanChargeStateFractions(const Creglage &ion, const Compound &material,
                                                          const ChargeScanGrid &grid,
                                                          const ChargeScanProgress &progress)
{
    const int Z = IonZ(ion);
    std::vector<std::vector<double>> curves(Z, std::vector<double>(grid.points + 1, 0.0));
    for (int j = 0; j <= grid.points; ++j) {
        if (progress) progress(100.0 * j / std::max(grid.points, 1));
        ion.ChargeStateDistribution(grid.Energy(j), material, true);
        for (int k = 0; k < Z; ++k) curves[k][j] = std::max(ChargeStateFractions[k], 0.0);
    }
    return curves;
}

std::vector<std::vector<double>> ScanMeanCharges(const Creglage &ion, const Compound &material,
                                                 const ChargeScanGrid &grid,
                                                 const ChargeScanProgress &progress)
{
    MethodGuard method;
    std::vector<std::vector<double>> curves(ChargeStateModelCount, std::vector<double>(grid.points + 1, 0.0));
    for (int i = 0; i <= grid.points; ++i) {
        if (progress) progress(100.0 * i / std::max(grid.points, 1));
        for (int m = 0; m < ChargeStateModelCount; ++m) {
            method.Set(m);
            curves[m][i] = std::max(ion.ChargeStateDistribution(grid.Energy(i), material, true), 0.0);
        }
    }
    return curves;
}

ModelFractions FractionsByModel(const Creglage &ion, const Compound &material, double energy,
                                bool forceEquilibrium, const ChargeScanProgress &progress)
{
    MethodGuard method;
    const int Z = IonZ(ion);
    ModelFractions result;
    result.percent.assign(ChargeStateModelCount, std::vector<double>(Z + 1, 0.0));
    // The range starts inverted so that the first charge above the threshold sets both ends.
    result.qMin = Z;
    result.qMax = 0;
    bool any = false;
    for (int m = 0; m < ChargeStateModelCount; ++m) {
        if (progress) progress(100.0 * m / ChargeStateModelCount);
        method.Set(m);
        ion.ChargeStateDistribution(energy, material, forceEquilibrium);
        for (int q = 1; q <= Z; ++q) {
            // The array is indexed by electrons, not charge: for Z = 50, charge 48 is element 2.
            const double f = 100.0 * ChargeStateFractions[Z - q];
            if (f > 0) result.percent[m][q] = f;
            if (f > 1e-8) {
                any = true;
                result.qMin = std::min(result.qMin, q);
                result.qMax = std::max(result.qMax, q);
                result.fMin = std::min(result.fMin, f);
            }
        }
    }
    if (!any) result.qMin = result.qMax = Z;
    return result;
}

int ShownChargeStateCurves(const std::vector<double> &weights)
{
    bool seen = false;
    const int n = int(weights.size());
    for (int k = 0; k < n; ++k) {
        // Weights 0.02, 5, 60, 30, 0.05 give 4 curves: k = 4 is the first small one after a large
        // one. A weak start does not end the list, because nothing has been seen yet.
        if (k > 2 && seen && weights[k] < 0.1) return k;
        if (weights[k] > 0.1) seen = true;
    }
    return n;
}

bool EnergyBehindLayer(const distribution *momentumOut, const Celement &ion, double beamEnergy,
                       distribution &energy, double &workingEnergy)
{
    workingEnergy = beamEnergy;
    // The negated comparison also rejects a maximum that is not a number.
    if (!momentumOut || !(momentumOut->MaxValue() > 0) || momentumOut->MaxPosition() == 0) return false;
    DistributionMomentumToEnergy(ion, *momentumOut, energy);
    energy.NormalizeToMax(false);
    const double mean = energy.Mean();
    if (mean > 0) workingEnergy = mean;
    return true;
}
