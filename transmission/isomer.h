// Delayed gamma rays of isomeric states: the lines of one nucleus as the
// isomer data base lists them, each with the fraction of fragments reaching
// the end of the separator whose gamma ray of that line the gamma detector
// sees inside its acquisition window. Times in µs, gamma energies in keV.
#pragma once

#include "core/nuclei/element.h"

struct IsomerGammaLine
{
    double efficiency = 0;       // detector total efficiency at the energy (fraction)
    double decayFraction = 0;    // isomers decaying inside the acquisition window
    double yieldPerNucleus = 0;  // isomeric ratio x gamma intensity
    double detectedFraction = 0; // efficiency x yield x decay fraction
    double flightTime = 0;       // µs, target to the end of the separator
    double energy = -777;        // keV; -777 when the data base gives none
    double halfLife = 0.001;     // µs, at least 0.001
    double intensity = 1;        // gammas per decay (1 when not given)
    double isomericRatio = 1;    // population of the level (1 when not given)
    int record = 0;              // record of the isomer data base

    // Reads the line from the isomer data base record and computes it;
    // returns the detected fraction (0 when the record cannot be read).
    double Read(int record, double flightTimeNs);
    // Recomputes efficiency, decay fraction, yield and detected fraction for
    // the current detector settings.
    void Compute(double flightTimeNs);
};

class Cisomer : public Celement
{
public:
    static constexpr int MaxLines = 49;

    IsomerGammaLine **lines = nullptr; // owned, lineCount entries
    int firstRecord = 0;               // first record of the nucleus in the isomer data base
    int lineCount = 0;                 // 1..49, or 0 without lines

    // Reads count lines from firstRecord on when 1 <= count <= 49; no lines otherwise.
    Cisomer(const Celement &nucleus, int firstRecord, int count, double flightTimeNs);
    Cisomer(const Cisomer &) = delete;
    Cisomer &operator=(const Cisomer &) = delete;
    ~Cisomer() override;

    // Sum of the lines' detected fractions (0 without lines).
    double DetectedFraction() const;
};

// Gamma rays not connected with isomers that the detector sees in its gate
// per fragment: the integral over 0..4000 keV of (G / 4000) x gate x 1e-6 x
// efficiency(E) in %, G the reference gammas per fragment; 0 for an empty
// result table.
double RandomGammaPerFragment();

