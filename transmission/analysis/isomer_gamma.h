// What a gamma detector behind the separator sees of the delayed gamma rays
// of the calculated fragments' isomers: one Gaussian peak per gamma line
// (detector resolution, area = detected fraction x fragment rate) plus the
// reference curve of uncorrelated gammas, and the ".gamma" table of the same
// lines. Only numbers here; the main window draws the window.
#pragma once

#include "core/distributions/distribution.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class Celement;
class Cisomer;
struct IsomerGammaLine;

// The last ".gamma" file name used.
extern QString GammaFileName;

// Detector resolution (keV) at a gamma energy (keV): max(0.1, 0.00031623 E + 0.6401).
double GammaPeakSigma(double energyKeV);

// One gamma line that takes part: a positive detected fraction, of an isomer
// whose nuclide has a result row.
struct IsomerGammaEntry
{
    const Cisomer *isomer = nullptr;
    const IsomerGammaLine *line = nullptr;
    double fragmentRate = 0; // the nuclide's rate over all reactions, 1/s
};

// The lines in list and line order; with only, those of that nucleus (same Z and A).
std::vector<IsomerGammaEntry> CollectIsomerGammaLines(const Celement *only = nullptr);

struct IsomerGammaSpectrum
{
    std::vector<std::unique_ptr<distribution>> curves; // the peaks, then the reference
    std::vector<QString> legends;
    std::vector<double> weights;
    double yMin = 1e50, yMax = -1e50; // smallest positive and largest peak height or reference value
    double isomericRate = 0;          // IT_gamma: sum of detected fraction x fragment rate
    double reference = 0;             // integral of the reference curve
    double fragments = 0;             // the result table's running sum of rates
    double flightLength = 0;          // m, target to the final block
    // The logarithmic y axis: 0.4 x the smallest positive value to the
    // largest; without any positive value (no rates at all) 1e-3 to 1.
    bool HasValues() const { return yMax > 0 && yMin <= yMax; }
    double YLow() const { return HasValues() ? 0.4 * yMin : 1e-3; }
    double YHigh() const { return HasValues() ? yMax : 1; }
    QString title;
    QString info[3];
};

// The spectrum's window title: "Isomeric &gamma;-spectrum (after %s)" with
// the final block's name, and ":  %s" with the nucleus's name when only one
// nucleus is drawn.
QString IsomerGammaSpectrumTitle(const Celement *only);

// progress(percent) once per peak.
IsomerGammaSpectrum ComputeIsomerGammaSpectrum(const Celement *only = nullptr,
                                               const std::function<void(int)> &progress = {});

// Writes the ".gamma" table: two header lines and one row per line of
// CollectIsomerGammaLines(). False (and nothing written) when the file cannot
// be opened or written; an existing file then stays as it was.
bool WriteIsomerGammaFile(const QString &path);
