// The energy scans of the charge-state plots: the fractions of every charge
// state of an ion behind a material, and its mean charge by each of the six
// charge-state models, on one energy grid; the fractions of all models at one
// working energy; and the number of charge-state curves worth showing.
#pragma once

#include <functional>
#include <vector>

class Celement;
class Compound;
class Creglage;
class distribution;

constexpr int ChargeStateModelCount = 6;
// Legend names of the models, by the options' charge-state method.
extern const char *const ChargeStateModelNames[ChargeStateModelCount];

// points + 1 energies j * step + 0.001 MeV/u, j = 0 .. points.
struct ChargeScanGrid
{
    int points = 0;
    double step = 0.01;
    double Energy(int j) const { return j * step + 0.001; }
    double Last() const { return Energy(points); }
};

// points = max(pointCount, minimum); step = max((1.5 beamEnergy - 0.001) /
// points, 0.01).
ChargeScanGrid ChargeScanGridFor(double beamEnergy, int pointCount, int minimum);

// Called with the percentage done; the scans do not stop.
using ChargeScanProgress = std::function<void(double percent)>;

// Equilibrium fractions by the options' method: curve k (k electrons,
// k = 0 .. Z-1) holds at point j the fraction at grid energy j, negative
// values as 0.
std::vector<std::vector<double>> ScanChargeStateFractions(const Creglage &ion, const Compound &material,
                                                          const ChargeScanGrid &grid,
                                                          const ChargeScanProgress &progress = nullptr);

// Mean charge by model m = 0 .. 5 (curve m) at every grid energy, negative
// values as 0; the options' method is restored.
std::vector<std::vector<double>> ScanMeanCharges(const Creglage &ion, const Compound &material,
                                                 const ChargeScanGrid &grid,
                                                 const ChargeScanProgress &progress = nullptr);

// Fractions in per cent of charges q = 0 .. Z (index q) by each model at one
// energy, with the range of charges above 1e-8 % and the smallest such
// fraction (100 when none); the options' method is restored.
struct ModelFractions
{
    std::vector<std::vector<double>> percent; // [model][q]
    int qMin = 0, qMax = 0;
    double fMin = 100;
};
// forceEquilibrium: the force flag of Creglage::ChargeStateDistribution (the
// fractions without the options' non-equilibrium path).
ModelFractions FractionsByModel(const Creglage &ion, const Compound &material, double energy,
                                bool forceEquilibrium, const ChargeScanProgress &progress = nullptr);

// The number of charge-state curves shown, from their weights (100 x peak
// fraction, by electrons k = 0 ..): the first k above 2 whose weight is below
// 0.1 after some state above 0.1 ends the list with k curves; else all.
int ShownChargeStateCurves(const std::vector<double> &weights);

// The fragment's energy distribution behind the layer from the layer's
// leaving momentum distribution, into energy (grid kept, peak 1), and the
// working energy: its mean, or beamEnergy when the layer holds nothing (no
// positive maximum, or the maximum at 0) or the mean is not positive.
// Returns whether the curve was made.
bool EnergyBehindLayer(const distribution *momentumOut, const Celement &ion, double beamEnergy,
                       distribution &energy, double &workingEnergy);
