// The gamma detector at the end of the separator, as the isomer rates see
// it: its total detection efficiency versus gamma energy and the timing of
// the acquisition (delay after the fragment's arrival and gate length).
#pragma once

#include <cstdint>

class GammaDetectorEfficiency
{
public:
    static constexpr int MaxPoints = 64;

    int32_t useGeometrical = 0; // the geometrical part enters the total efficiency
    int32_t useEnergy = 1;      // the energy part (and its threshold) enters the total efficiency
    double coef[5] = {1.39905, 0.69523, -5.921988, 1.0, 0.269}; // energy-efficiency coefficients a..e
    double area = 38.81;                                         // detector disc, cm2
    double distance = 20.4;                                      // implantation point to detector, cm
    double geometricalEfficiency = 1.0;                          // per cent of 4 pi
    int32_t mode = 2;              // quantity derived from the other two: 0 area, 1 distance, 2 efficiency
    double threshold = 100.0;      // energy threshold of the energy part, keV
    double acquisitionDelay = 0;   // µs after the fragment reaches the detector
    double gate = 10;              // µs
    int32_t useTOFforZQ0 = 0;      // kept for the option file only
    double displayEnergy = 1330.0; // keV: energy at which the dialog shows the efficiency
    double referenceGammas = 0.01; // gammas per fragment not connected with isomers

    // Every field above to its initial value; the curve is kept.
    void SetDefaults();

    // Efficiency curve: energies (keV, ascending) and total efficiencies (%).
    int pointCount = 0;
    double energies[MaxPoints] = {};
    double efficiencies[MaxPoints] = {};

    // Replaces the curve; false (curve unchanged) when count is outside
    // 1..MaxPoints or the energies do not rise.
    bool SetCurve(int count, const double *energyKeV, const double *efficiencyPercent);
    // Total efficiency in per cent at the energy (keV): linear between the
    // points, the end value beyond them; 0 for an energy not above 0 (a
    // missing gamma energy, -777) or without a curve.
    double TotalEfficiency(double energyKeV) const;
};

// The one detector of the program, edited by the gamma-detection dialog.
extern GammaDetectorEfficiency GammaDetector;
