/*
 * Turns an axis range into tick positions and label texts without keeping state: the step from
 * LinearTickStep feeds LinearTicks, whose values the label functions format, while separate
 * predicates thin out logarithmic axes by their span.
 */
#include "plot/plot_ticks.h"

#include "core/distributions/text_tokens.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

double LinearTickStep(double a, double b, bool xAxis)
{
    const double s = (xAxis ? std::abs(b - a) : b - a) / 10;
    const double e = std::floor(std::log10(s));
    double m = s / std::pow(10.0, e);
    // This can push m past 10, hence the first case below: 0..12000 gives 1.2 * 2.5 = 3, so step
    // 2000.
    if (xAxis && (std::abs(a) > 10000 || std::abs(b) > 10000)) m *= 2.5;
    if (m >= 10)
        m = 10;
    else if (m >= 5)
        m = 5;
    else if (m >= 2)
        m = 2;
    else if (m >= 1)
        m = 1;
    return m * std::pow(10.0, e);
}

std::vector<double> LinearTicks(double low, double high, double step, bool xAxis, double *usedStep)
{
    std::vector<double> ticks;
    // An empty range gives a NaN step, as does a descending one on y; both end here without ticks.
    if (!(step > 0) || !std::isfinite(step)) return ticks;
    const double lo = std::min(low, high), hi = std::max(low, high);
    // The 0.001 keeps a multiple that rounding left just below the edge.
    const double first = std::trunc(std::floor(lo / step - 0.001) + 1) * step;
    const double last = std::trunc(std::floor(hi / step - 0.001) + 1) * step;
    const double steps = (last - first) / step;
    // For 0..10 with step 1, x keeps 1 but y goes to 2.
    if (xAxis ? steps > 10 : steps >= 10) step *= 2;
    if (usedStep) *usedStep = step;
    for (int i = 0;; ++i) {
        // Multiplying avoids the rounding error that repeated addition would build up.
        const double t = first + i * step;
        if (t >= last) break;
        ticks.push_back(t);
    }
    return ticks;
}

namespace {
QString Trimmed(const char *format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    TrimNumberText(text, 0);
    TrimExponentZero(text, true);
    return QString::fromLatin1(text);
}
} // namespace

QString LinearXTickLabel(double value)
{
    if (std::abs(value) < 1e-10) return Trimmed("%.0f", 0.0);
    return Trimmed(std::abs(value) < 0.01 ? "%.4e" : "%.5g", value);
}

QString LinearYTickLabel(double value)
{
    return Trimmed("%.4g", std::abs(value) < 1e-10 ? 0.0 : value);
}

QString DecadeTickLabel(double value)
{
    // Tiny values are not zeroed here, so 1e-12 keeps its exponent.
    return Trimmed("%.3e", value);
}

bool DecadeLabelled(int decadeNumber, double span)
{
    return std::abs(span) < 12 || decadeNumber % 2 == 0;
}

bool MinorTicksDrawn(double span)
{
    return std::abs(span) <= 12;
}

bool MinorDigitShown(int k, double span, bool channelMode)
{
    return (k == 2 || k == 5) && MinorTicksDrawn(span) && std::abs(span) < 5 && !channelMode;
}
