// The axis record of a sub-plot and its value <-> fraction mapping.
#include "plot/plot_axes.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns a sorted linear range into its logarithmic form: an upper end <= 0
// becomes 1, a lower end <= 0 a thousandth of the upper end; the upper edge
// lies a tenth of the span in decades above the largest value.
void ToLogRange(double &low, double &high)
{
    if (high <= 0) high = 1;
    if (low <= 0) low = high / 1000;
    low = std::log10(low);
    high = 1.1 * std::log10(high) - 0.1 * low;
}

// log10 of v, at least floor (also for v <= 0 or not a number).
double LogAbove(double v, double floor)
{
    return v > 0 ? std::max(floor, std::log10(v)) : floor;
}

double Clamp01(double f)
{
    return std::min(1.0, std::max(0.0, f));
}

} // namespace

void PlotAxes::SetX(double xA, double xB, int xLogFlag)
{
    if (xLogFlag == 1) {
        xLow = std::min(xA, xB);
        xHigh = std::max(xA, xB);
        if (xLow == xHigh) xHigh = xLow + 1;
        xLog = 1;
        xLinLow = xLow;
        xLinHigh = xHigh;
        ToLogRange(xLow, xHigh);
    } else {
        xLow = xA;
        xHigh = xB;
        if (xLow == xHigh) xHigh = xB + 1;
        xLog = 0;
    }
}

void PlotAxes::SetY(double yA, double yB, int yLogFlag)
{
    yLow = std::min(yA, yB);
    yHigh = std::max(yA, yB);
    if (yLow == yHigh) yHigh = yB + 1;
    yLog = yLogFlag;
    if (yLog == 1) {
        yLinLow = yLow;
        yLinHigh = yHigh;
        ToLogRange(yLow, yHigh);
    }
}

void PlotAxes::SetRanges(double xA, double xB, double yA, double yB, int xLogFlag, int yLogFlag)
{
    SetX(xA, xB, xLogFlag);
    SetY(yA, yB, yLogFlag);
}

double PlotAxes::XToFraction(double x, bool clamp) const
{
    const double lo = std::min(xLow, xHigh);
    const double hi = std::max(xLow, xHigh);
    // The floor is the lower end of the range, also on an inverted axis.
    if (xLog == 1) x = LogAbove(x, lo);
    if (clamp) x = std::min(hi, std::max(lo, x));
    const double f = (x - lo) / (hi - lo);
    return xLow > xHigh ? 1 - f : f;
}

double PlotAxes::YToFraction(double y, bool clamp) const
{
    if (yLog == 1) y = LogAbove(y, yLow);
    if (clamp) y = std::min(std::max(yLow, y), yHigh);
    return (y - yLow) / std::abs(yHigh - yLow);
}

double PlotAxes::FractionToXUnclamped(double fraction) const
{
    if (xLow > xHigh) fraction = 1 - fraction;
    return std::min(xLow, xHigh) + std::abs(xHigh - xLow) * fraction;
}

double PlotAxes::FractionToX(double fraction) const
{
    return FractionToXUnclamped(Clamp01(fraction));
}

double PlotAxes::FractionToYUnclamped(double fraction) const
{
    return yLow + std::abs(yHigh - yLow) * fraction;
}

double PlotAxes::FractionToY(double fraction) const
{
    return FractionToYUnclamped(Clamp01(fraction));
}

void PlotAxes::ToggleLogY()
{
    if (yLog == 1)
        SetY(yLinLow, yLinHigh, 0);
    else
        SetY(yLow, yHigh, 1);
}

void PlotAxes::ToggleLogX()
{
    if (xLog == 1)
        SetX(xLinLow, xLinHigh, 0);
    else
        SetX(xLow, xHigh, 1);
}

void PlotAxes::InvertX()
{
    std::swap(xLow, xHigh);
}

bool PlotAxes::Contains(double x, double y) const
{
    return xLow <= x && x <= xHigh && yLow <= y && y <= yHigh;
}
