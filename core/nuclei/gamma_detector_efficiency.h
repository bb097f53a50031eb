// The gamma detector at the end of the separator, as the isomer rates see
// it: its total detection efficiency versus gamma energy and the timing of
// the acquisition (delay after the fragment's arrival and gate length).
#pragma once

class GammaDetectorEfficiency
{
public:
    static constexpr int MaxPoints = 64;

    double acquisitionDelay = 0; // µs after the fragment reaches the detector
    double gate = 20;            // µs
    double referenceGammas = 1;  // gammas per fragment not connected with isomers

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
