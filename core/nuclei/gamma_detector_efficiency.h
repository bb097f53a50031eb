// The gamma detector at the end of the separator, as the isomer rates see
// it. The probability (per cent) that one gamma of energy E is detected is
// the product of two parts, each of which can be switched off:
//   [A] geometrical: the share of the full solid angle that a disc of the
//       given area at the given distance on its axis covers; any two of
//       area, distance and efficiency fix the third (mode);
//   [B] energy: 100 a (E - c + d exp(-e E))^(-b), E in keV, zero below the
//       threshold.
// The record also holds the acquisition timing (delay after the fragment's
// arrival, gate length), a reference number of gammas per implanted
// fragment and the energy at which the gamma-detection dialog shows the
// total efficiency.
#pragma once

#include <cstdint>

class GammaDetectorEfficiency
{
public:
    // Geometry modes: the quantity derived from the other two.
    enum GeometryMode { DeriveArea = 0, DeriveDistance = 1, DeriveEfficiency = 2 };

    int32_t useGeometrical = 0; // [A] enters the total efficiency
    int32_t useEnergy = 1;      // [B] (and its threshold) enters the total efficiency
    double coef[5] = {1.39905, 0.69523, -5.9211988, 1.0, 0.269}; // energy-efficiency coefficients a..e
    double area = 38.81;                                          // detector disc, cm2
    double distance = 20.4;                                       // implantation point to detector, cm
    double geometricalEfficiency = 1.0;                           // per cent of 4 pi
    int32_t mode = DeriveEfficiency;
    double threshold = 100.0;      // keV, of part [B]
    double delay = 0;              // µs after the fragment's arrival
    double gate = 20;              // µs
    int32_t useTOFforZQ0 = 0;      // kept for the option file only
    double displayEnergy = 1330.0; // keV: energy at which the dialog shows the efficiency
    double gammaPerFragment = 1.0; // reference gammas per implanted fragment

    // Every field to the values above.
    void SetDefaults();
    GammaDetectorEfficiency &Assign(const GammaDetectorEfficiency &other);

    // Part [B] without threshold, per cent: 100 a exp(-b ln u) with
    // u = E - c + d exp(-e E). No guard: u = 0 gives an infinite value, u < 0
    // not a number.
    double EnergyEfficiency(double energyKeV) const;
    // 0 below the threshold, else EnergyEfficiency.
    double EnergyEfficiencyAboveThreshold(double energyKeV) const;
    // Clamps the geometry (area and distance at least 1e-10, the efficiency
    // within 1e-10..50 %), derives the quantity of the mode, stores and
    // returns it. Any other mode clamps only and returns the stored
    // efficiency.
    double SolveGeometry();
    // SolveGeometry in mode 2, else the stored efficiency as it is.
    double GeometricalEfficiency();
    // Per cent: G (100 without [A]; SolveGeometry in mode 2, else the stored
    // efficiency) times, with [B], the energy efficiency / 100, which is 0
    // below the threshold. A non-finite energy efficiency (u <= 0, the
    // coefficients outside their use) counts as no detection.
    // Stores what SolveGeometry derives.
    double TotalEfficiency(double energyKeV);
};

// The one detector of the program, edited by the gamma-detection dialog.
extern GammaDetectorEfficiency GammaDetector;
