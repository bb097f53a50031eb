#include "transmission/range_distribution.h"

#include "core/distributions/convolution.h"
#include "core/distributions/distribution.h"
#include "core/distributions/distribution2.h"
#include "core/nuclei/distribution_conversions.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/calculated_fragment.h"
#include "transmission/result_table.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

int RangeStragglingMode = 1;

namespace {
// Linear interpolation of y over a rising x; the end values outside.
double Interpolated(const std::vector<double> &x, const std::vector<double> &y, double at)
{
    if (x.empty()) return 0;
    if (at <= x.front()) return y.front();
    if (at >= x.back()) return y.back();
    const auto upper = std::upper_bound(x.begin(), x.end(), at);
    const std::size_t j = static_cast<std::size_t>(upper - x.begin());
    const double x0 = x[j - 1], x1 = x[j];
    if (x1 - x0 <= 0) return y[j - 1];
    return y[j - 1] + (y[j] - y[j - 1]) * (at - x0) / (x1 - x0);
}
} // namespace

double RangeDistributionInLayer(const Creglage &ion, const Compound &material, distribution &dist, bool keepWhole,
                                int stragglingMode)
{
    const double thickness = material.Thickness(3); // mg/cm2 along the path
    if (!(thickness > 0)) return 0;
    const double T = material.Thickness(material.Unit() | 2);
    const double m = T / thickness;
    const int n = dist.n;
    if (n < 1) return 0;
    const double before = dist.Integral();
    if (!(before > 0)) return 0;

    // Ranges and their straggling at the points of the energy grid.
    std::vector<double> ranges(static_cast<std::size_t>(n) + 1), widths(ranges.size());
    for (int j = 0; j <= n; ++j) {
        const double E = dist.Abscissa(j);
        ranges[j] = m * ion.SignedRange(E, material);
        if (stragglingMode == 1) widths[j] = m * ion.RangeStraggling(E, material);
    }
    const double middleWidth = m * ion.RangeStraggling(dist.Abscissa(n / 2), material);

    // Energy to range, the integral of every interval kept.
    distribution2 copy(dist);
    std::vector<double> newX(ranges);
    copy.ChangeVariable(newX.data(), 1, nullptr, false);
    dist.CopyFrom(copy);
    dist.ResetStatistics();

    if (stragglingMode == 1) {
        // Each point of the range grid takes the straggling of the energy
        // whose range it is (the ranges rise with the energy).
        std::vector<double> sortedRanges(ranges), sortedWidths(widths);
        if (sortedRanges.front() > sortedRanges.back()) {
            std::reverse(sortedRanges.begin(), sortedRanges.end());
            std::reverse(sortedWidths.begin(), sortedWidths.end());
        }
        std::vector<double> pointWidths(static_cast<std::size_t>(dist.n) + 1);
        for (int i = 0; i <= dist.n; ++i)
            pointWidths[i] = std::max(0.0, Interpolated(sortedRanges, sortedWidths, dist.Abscissa(i)));
        dist.BroadenPointwise(pointWidths.data(), nullptr, false);
    } else if (middleWidth > 0) { // a zero width is no straggling: nothing to fold
        distribution gauss(0, 1, -1);
        gauss.SetGaussian(-3 * middleWidth, 3 * middleWidth, 0, middleWidth);
        distribution shape(dist);
        distribution *inputs[2] = {&gauss, &shape};
        distribution result(0, 1, dist.n);
        ConvolveSet(result, 2, inputs, 4, false, 0);
        dist.CopyFrom(result);
    }
    dist.ResetStatistics();
    // The straggling moves the intensity; it neither makes nor loses any. The
    // Gaussians are cut at a few widths and the fold trims its result, so the
    // integral is put back to what entered: the stopped fraction below is then
    // a share of every fragment that entered, not of what the cuts left.
    if (before > 0 && dist.Integral() > 0) dist.NormalizeIntegral(before);

    const double lowest = dist.MinX(), highest = dist.MaxX();
    const double lo = std::max(lowest, 0.0);
    if (lo > T) return 0;
    if (highest > T || lowest < 0) {
        const double fraction = dist.FractionBetween(-1e50, T, false, true);
        if (!keepWhole) dist.ResampleRange(lo, T, 3, false);
        return fraction;
    }
    return 1;
}

double CalcRangeDistributionInBlock(BLOCK *block, int row, distribution *dist, double *rate, int keepWhole,
                                    int chargeStateFlag, int stragglingMode)
{
    if (rate) *rate = 0;
    if (!block || !block->material || !dist || !OptionsRecord) return 0;
    BLOCK *previous = block == FirstBlock ? nullptr : BLOCK::PrevEnabled(block);
    if (!previous) return 0; // the target: no exit distribution in front of it
    Ccalc *fragment = row < 0 || row > ResultTableLast ? WorkingRow : ResultTable[row];
    if (!fragment) return 0;
    if (previous->ExitMomentum) previous->ExitMomentum->Clear();

    const int savedMechanism = OptionsRecord->Reaction;
    OptionsRecord->Reaction = fragment->GetReaction();
    // The transport runs on a copy, so that a plot leaves the rows of the
    // result table as the last calculation made them. Carried with its rate
    // (charge states on, the range optimiser), the row keeps the transmissions
    // of the chain as it is now, so that the rate below follows a changed chain.
    Ccalc ion(*fragment);
    ion.Transport(nullptr, nullptr, 0, chargeStateFlag != 0, false);
    OptionsRecord->Reaction = savedMechanism;
    if (chargeStateFlag != 0) *fragment = ion;

    const double r = RateUpToBlock(block, row, false);
    if (rate) *rate = r;
    if (previous->ExitMomentum)
        DistributionMomentumToEnergy(ion, *previous->ExitMomentum, *dist);
    else
        dist->Clear();
    if (!(r > 0)) return 0;
    return RangeDistributionInLayer(ion, *block->material, *dist, keepWhole != 0, stragglingMode);
}
