/*
 * Finds the peaks of one profile by turning raw values into smoothed ones, those into slopes, and
 * the slopes into measured records. SmoothProfile must run before ComputeSlopes, and that before
 * FindProfilePeaks, because each reads the array the previous one filled. The last starts at the
 * largest smoothed value and works outward, handing each top to AnalysePeak, which appends to the
 * caller's table. The statistics Sum, Min, Max, Centroid and MaxIndex are shared members that
 * every ProfileStats call overwrites, so they describe only the latest range.
 */
#include "files/spectra/profile_peaks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

PeakProfile::PeakProfile(const BiSearchSettingsRecord &s, std::vector<Peak1D> &t) : settings(s), table(t) {}

// K is not sized here, since its length depends on stepave and SmoothProfile sets it. The arrays
// must hold at least n points before the other methods run.
void PeakProfile::Allocate(int points)
{
    const size_t size = size_t(std::clamp(points, 1, MaxProfilePoints + 1));
    X.assign(size, 0);
    R.assign(size, 0);
    S.assign(size, 0);
    D.assign(size, 0);
}

// The weights depend on the index distance alone and are taken from the spacing at the start of X,
// so the points must be evenly spaced. With weights 1 and 0.5 and one step, a value of 6 at the
// first point has z = 1.5 and leaves 4 there and 2 on its neighbour.
void PeakProfile::SmoothProfile()
{
    const double w = stage == RowStage ? xBinWidth : yBinWidth;
    const int steps = std::max(settings.stepave, 0);
    const int used = std::min(steps, n - 1);
    K.assign(size_t(steps) + 1, 0);
    const double scale = 2 * w * w * settings.sigave * settings.sigave;
    for (int k = 0; k <= used; ++k) {
        const double d = X[0] - X[size_t(k)];
        K[size_t(k)] = scale > 0 ? std::exp(-d * d / scale) : (k == 0 ? 1 : 0);
    }
    std::fill(S.begin(), S.begin() + n, 0.0);
    // Each source point spreads all of its value over its neighbours, so the
    // smoothed sum equals the raw sum, also at the ends.
    for (int i = 0; i < n; ++i) {
        const int lo = std::max(0, i - steps), hi = std::min(n - 1, i + steps);
        double z = 0;
        for (int j = lo; j <= hi; ++j) z += K[size_t(std::abs(i - j))];
        if (z == 0) z = 1;
        const double r = R[size_t(i)] / z;
        for (int j = lo; j <= hi; ++j) S[size_t(j)] += r * K[size_t(std::abs(i - j))];
    }
}

// The result is positive where the content leans to the right, that is on a rising flank, and 0
// for a flat window. For X = 0, 1, 2 and S = 1, 2, 3 the terms are -1, 0, 3, giving 2 / 4 = 0.5.
double PeakProfile::WindowMoment(int a, int b) const
{
    double mx = 0;
    for (int j = a; j <= b; ++j) mx += X[size_t(j)];
    mx /= (b - a + 1);
    double A = 0, B = 0;
    for (int j = a; j <= b; ++j) {
        const double t = (X[size_t(j)] - mx) * S[size_t(j)];
        A += t;
        B += std::fabs(t);
    }
    return B != 0 ? A / B : A;
}

void PeakProfile::ComputeSlopes()
{
    // The window reaches to the nearest point at least W away on each side, or to the profile's
    // end. A sigma of 2 with coefsi 1.5 gives W = 3, so seven points at unit spacing.
    const double W = (stage == RowStage ? settings.xsigma : settings.ysigma) * settings.coefsi;
    for (int i = 0; i < n; ++i) {
        int lo = 0;
        if (i > 0)
            for (int k = i - 1; k >= 0; --k)
                if (X[size_t(k)] <= X[size_t(i)] - W) {
                    lo = k;
                    break;
                }
        int hi = n - 1;
        if (i == n - 1)
            hi = i;
        else
            for (int k = i + 1; k < n; ++k)
                if (X[size_t(k)] >= X[size_t(i)] + W) {
                    hi = k;
                    break;
                }
        // A one-point profile has no slope; 0 rather than the value an
        // earlier, longer profile left at this index.
        D[size_t(i)] = lo != hi ? WindowMoment(lo, hi) : 0;
    }
}

void PeakProfile::ProfileStats(int a, int b, bool subtract)
{
    Sum = 0;
    Centroid = 0;
    Min = 1e50;
    Max = -1e50;
    if (b < a) {
        Sum = 0.01;
        XatMax = X[size_t(std::clamp(MaxIndex, 0, int(X.size()) - 1))];
        return;
    }
    for (int j = a; j <= b; ++j) {
        const double v = S[size_t(j)];
        Min = std::min(Min, v);
        if (v > Max) {
            Max = v;
            MaxIndex = j;
        }
    }
    // S is lowered in place, so the sums below and the moment in ProfileSigma see the reduced
    // values. Min keeps the level taken off.
    if (subtract && settings.SubstractBackground != 0 && stage == RowStage) {
        Max -= Min;
        for (int j = a; j <= b; ++j) S[size_t(j)] -= Min;
    }
    double moment = 0;
    for (int j = a; j <= b; ++j) {
        Sum += S[size_t(j)];
        moment += S[size_t(j)] * X[size_t(j)];
    }
    // A sum this small becomes 0.01, which also avoids a division by zero and stays under the 0.1
    // a peak needs to be recorded.
    if (Sum <= 0.09) Sum = 0.01;
    Centroid = moment / Sum;
    XatMax = X[size_t(MaxIndex)];
}

double PeakProfile::ProfileSigma(int a, int b, bool subtract)
{
    ProfileStats(a, b, subtract);
    if (b < a) return settings.xsigma;
    double V = 0;
    for (int j = a; j <= b; ++j) {
        const double d = X[size_t(j)] - Centroid;
        V += d * d * S[size_t(j)];
    }
    if (V == 0 || Sum == 0) return settings.xsigma;
    // A range whose weights are not all positive (a negative spectrum
    // content) can give a negative moment, whose square root would be a NaN
    // width that then fails every comparison of the chain linking.
    return V > 0 ? std::sqrt(V / Sum) : settings.xsigma;
}

// Kind 1 passes valleys and stops only at a top, where the slope to the left is the larger; the
// other kinds stop at any sign change or zero slope. Kind 3 also stops at the foot level, so it
// needs Min and Max from a ProfileStats call: with Min 10, Max 110 and piklev 0.1 it halts before
// a value below 20.
int PeakProfile::WalkLeft(int i, int kind) const
{
    if (i <= 0) return i;
    for (;;) {
        const double e = D[size_t(i - 1)];
        if (e == 0 || e * D[size_t(i)] < 0) {
            if (kind != 1 || e > D[size_t(i)]) return i;
        } else if (kind == 3 && S[size_t(i - 1)] - Min < (Max - Min) * settings.piklev) {
            return i;
        }
        if (--i < 1) return i;
    }
}

int PeakProfile::WalkRight(int i, int kind) const
{
    if (i >= n - 1) return i;
    for (;;) {
        const double e = D[size_t(i + 1)];
        if (e == 0 || D[size_t(i)] * e < 0) {
            if (kind != 1 || e < D[size_t(i)]) return i;
        } else if (kind == 3 && S[size_t(i + 1)] - Min < (Max - Min) * settings.piklev) {
            return i;
        }
        if (++i >= n - 1) return i;
    }
}

double PeakProfile::AnalysePeak(int p, int &left, int &right)
{
    // The top lies between c and b.
    int c = p, b = p;
    if (D[size_t(p)] < 0) {
        c = b = 0;
        for (int k = p; k >= 1; --k)
            if (SignChange(k)) {
                c = k - 1;
                b = k;
                break;
            }
    } else if (D[size_t(p)] > 0) {
        c = WalkRight(p, 2);
        b = std::min(c + 1, n - 1);
    }
    // The valleys on either side.
    int L = c;
    while (L > 0 && !SignChange(L)) --L;
    const int Rr = WalkRight(b, 4);
    // The foot level comes from the whole peak, the measurement from the foot range.
    ProfileStats(L, Rr, false);
    // Both feet must be found before ProfileSigma runs, because it replaces the Min and Max that
    // define the foot level.
    const int h = WalkLeft(c, 3), k = WalkRight(b, 3);
    Peak1D peak;
    peak.Sigx = ProfileSigma(h, k, true);
    peak.Amp = Max;
    peak.xmean = Centroid;
    peak.background = Min;
    peak.Area = Sum;
    peak.xmax = XatMax;
    peak.leftEdge = int16_t(L);
    peak.rightEdge = int16_t(Rr);
    peak.row = row;
    peak.owner = -1;
    left = std::min(left, L);
    right = std::max(right, Rr);
    const int index = int(table.size());
    const bool room = index < (stage == RowStage ? Peak1DRowStageSlots : Peak1DSlots);
    // A weak peak, or one that finds the table full, is left out, yet left and right have already
    // moved past it and the scan goes on.
    if (peak.Area >= 0.1 && room) table.push_back(peak);
    return peak.Area;
}

// Each pass steps at least one point beyond the range already covered, so both loops end. The
// first and last points are not analysed as tops.
void PeakProfile::FindProfilePeaks()
{
    ProfileStats(0, n - 1, false);
    if (Sum < 0.1) return;
    const int m = MaxIndex;
    int left = m, right = m;
    if (m > 0 && m < n - 1) AnalysePeak(m, left, right);
    while (left > 0) {
        left = WalkLeft(left - 1, 1);
        if (left > 0 && left < n - 1) AnalysePeak(left, left, right);
    }
    while (right < n - 1) {
        right = WalkRight(right + 1, 1);
        if (right > 0 && right < n - 1) AnalysePeak(right, left, right);
    }
}
