// The peaks of one profile: a row of a spectrum (row stage) or, in the
// second stage of the two-dimensional search, the area profile of a chain of
// row peaks along Y (Y stage). The profile is smoothed, a slope value in
// -1..1 is derived for every point, the local maxima are delimited by the
// sign changes of the slope and by a foot level, and each accepted peak is
// measured into one Peak1D record appended to the search's table.
#pragma once

#include "files/spectra/bi_settings.h"

#include <cstdint>
#include <vector>

// One measured peak.
struct Peak1D
{
    double Amp = 0;   // largest smoothed value over the measured range (less the background when subtracted)
    double xmean = 0; // centroid
    double Sigx = 0;  // width: root of the second moment about xmean
    double background = 0;               // smallest smoothed value over the measured range
    double Area = 0;                     // sum over the measured range
    double xmax = 0;                     // coordinate of the maximum
    int16_t leftEdge = 0, rightEdge = 0; // profile indices of the valleys
    int16_t row = 0;                     // window row of the profile (row stage)
    int16_t owner = -1; // chain holding the peak; -1 free; chain + 10000: used by a dropped chain
};

// The table of one search: 16384 slots; the row stage keeps at most 16184
// records, the rest serve the Y stage.
constexpr int Peak1DSlots = 16384;
constexpr int Peak1DRowStageSlots = 16184;
// Profile positions are 16-bit.
constexpr int MaxProfilePoints = 32767;

class PeakProfile
{
public:
    enum Stage { RowStage = 0, YStage = 1 };

    // The settings and the table are the caller's and outlive the profile.
    PeakProfile(const BiSearchSettingsRecord &settings, std::vector<Peak1D> &table);
    // Room for the given number of points (at most MaxProfilePoints + 1).
    void Allocate(int points);

    // The current profile: n points of coordinates X and raw values R.
    int n = 0;
    std::vector<double> X, R, S, D, K;
    int stage = RowStage;
    int16_t row = 0;
    // The channel widths of the two stages.
    double xBinWidth = 1, yBinWidth = 1;

    // Latest statistics.
    double Sum = 0, Centroid = 0, Min = 0, Max = 0, XatMax = 0;
    int MaxIndex = 0;

    void SmoothProfile();
    void ComputeSlopes();
    void FindProfilePeaks();

    void ProfileStats(int a, int b, bool subtract);
    double ProfileSigma(int a, int b, bool subtract);
    double WindowMoment(int a, int b) const;
    int WalkLeft(int i, int kind) const;
    int WalkRight(int i, int kind) const;
    double AnalysePeak(int p, int &left, int &right);

private:
    bool SignChange(int k) const { return D[k - 1] == 0 || D[k - 1] * D[k] < 0; }
    const BiSearchSettingsRecord &settings;
    std::vector<Peak1D> &table;
};
