#include "core/nuclei/gamma_detector_efficiency.h"

GammaDetectorEfficiency GammaDetector;

void GammaDetectorEfficiency::SetDefaults()
{
    const GammaDetectorEfficiency fresh;
    useGeometrical = fresh.useGeometrical;
    useEnergy = fresh.useEnergy;
    for (int i = 0; i < 5; ++i) coef[i] = fresh.coef[i];
    area = fresh.area;
    distance = fresh.distance;
    geometricalEfficiency = fresh.geometricalEfficiency;
    mode = fresh.mode;
    threshold = fresh.threshold;
    acquisitionDelay = fresh.acquisitionDelay;
    gate = fresh.gate;
    useTOFforZQ0 = fresh.useTOFforZQ0;
    displayEnergy = fresh.displayEnergy;
    referenceGammas = fresh.referenceGammas;
}

bool GammaDetectorEfficiency::SetCurve(int count, const double *energyKeV, const double *efficiencyPercent)
{
    if (count < 1 || count > MaxPoints || !energyKeV || !efficiencyPercent) return false;
    for (int i = 1; i < count; ++i)
        if (!(energyKeV[i] > energyKeV[i - 1])) return false;
    pointCount = count;
    for (int i = 0; i < count; ++i) {
        energies[i] = energyKeV[i];
        efficiencies[i] = efficiencyPercent[i];
    }
    return true;
}

double GammaDetectorEfficiency::TotalEfficiency(double energyKeV) const
{
    if (!(energyKeV > 0) || pointCount < 1) return 0;
    if (energyKeV <= energies[0]) return efficiencies[0];
    if (energyKeV >= energies[pointCount - 1]) return efficiencies[pointCount - 1];
    int i = 1;
    while (energies[i] < energyKeV) ++i;
    const double t = (energyKeV - energies[i - 1]) / (energies[i] - energies[i - 1]);
    return efficiencies[i - 1] + t * (efficiencies[i] - efficiencies[i - 1]);
}
