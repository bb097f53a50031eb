// The automatic peak search of a one- or two-dimensional spectrum. Within a
// window of the spectrum every row is searched as a profile (row stage). In a
// two-dimensional spectrum the row peaks at nearly the same X in neighbouring
// rows are linked into chains; the area profile of each chain along Y is
// searched again, which splits a chain holding several spots and drops one
// holding none (Y stage). The chains left are measured and filtered by area
// and width. The good peaks go to a result table (".bir"), their model (a sum
// of Gaussians) optionally to an output spectrum.
#pragma once

#include "files/spectra/bi_settings.h"
#include "files/spectra/profile_peaks.h"
#include "files/spectra/spectrum_files.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class ProgressGauge;
class QObject;
class distribution2;

// A chain of row peaks and, once measured, a two-dimensional peak.
struct Peak2D
{
    double amplitude = 0; // largest member Area: the model Gaussian's amplitude
    double Max = 0;       // largest member Amp
    double Area = 0;      // sum of the member Areas
    double Sigx = 0;      // member Sigx averaged with weights sqrt(Area)
    double Sigy = 0;      // Area-weighted width of the members' row coordinates
    double xmean = 0, ymean = 0;
    double xOfLargest = 0, yOfLargest = 0;
    double cx = 0, cy = 0;        // 0.5 / Sigx^2, 0.5 / Sigy^2
    std::vector<int16_t> members; // Peak1D indices, one per row
    int nb = -1;                  // position of the last member
    bool flag = false;            // alive
};

// One line of a two-dimensional result table: its number N and figures.
struct GoodPeak2D
{
    int n = 0;
    double Area = 0, Max = 0, xmean = 0, ymean = 0, Sigx = 0, Sigy = 0;
    int nb = 0;
};

// Figures of the last search, read by the plots.
struct BiSearchSummary
{
    double RowPeakAreaSum = 0, MeanRowPeakSigma = 0;
    double Peak2DAreaSum = 0, MeanSigx2D = 0, MeanSigy2D = 0;
    int GoodPeakCount = 0;
    // The lines of the last two-dimensional result table (GoodPeakCount of them).
    std::vector<GoodPeak2D> goodPeaks2D;
};

// The counters shown while a search runs: rows done, row peaks, peaks of this
// row (or Y peaks), chains after linking, after splitting, good peaks (-1:
// not yet), and whether the third figure counts new peaks.
using SearchProgressHook = std::function<void(int, int, int, int, int, int, bool)>;

// What the search reads and writes of its window (the window owns it).
struct BiSearchData
{
    SpectrumFileInfo inputInfo;
    SpectrumFileInfo outputInfo;
    QString resultPath;
    bool createOutput = true;                        // cleared when the output cannot be written
    std::unique_ptr<distribution2> outputSpectrum1D; // the one-dimensional model, replaced by each search
    ProgressGauge *gauge = nullptr;                  // may be null
    SearchProgressHook showSearchProgress;           // may be empty
    QObject *dialog = nullptr;                       // parent of the messages
    BiSearchSummary summary;

    BiSearchData();
    ~BiSearchData();
};

constexpr int Peak2DSlots = 4096;
constexpr int Peak2DKeptSlots = 4095; // a chain is kept at an index up to 4094

// Runs the search with the settings on the input spectrum. Answers 1 when
// done (also when no peak is good); -1 when the rows before the window cannot
// be read; -2 when the spectrum cannot be read or is a binary format, the
// window is not usable, or the result file cannot be written ("Opening
// error!"); -3 when there is not a single row peak (no result file).
int BiPeakSearch(BiSearchData &data, const BiSearchSettingsRecord &settings = BiSearchSettings);
