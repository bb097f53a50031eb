#include "core/distributions/random.h"

#include <QTime>

#include <cmath>
#include <utility>

int32_t RandomState = 13;
int32_t RandomDrawCounter = 0;

namespace {
constexpr double TwoPi = 6.283185307179586;

// 16807^k mod (2^31 - 1) for k = 0..12.
struct MultiplierPowers
{
    int64_t p[13] = {};
    constexpr MultiplierPowers()
    {
        p[0] = 1;
        for (int k = 1; k <= 12; ++k) p[k] = p[k - 1] * RandomMultiplier % RandomModulus;
    }
};
constexpr MultiplierPowers Powers;

// x mod (2^31 - 1) for 0 <= x < 2^62, with 2^31 = 1 (mod 2^31 - 1).
inline int64_t ReducedModulus(int64_t x)
{
    int64_t r = (x & RandomModulus) + (x >> 31); // below 2^32
    r = (r & RandomModulus) + (r >> 31);         // at most 2^31
    return r >= RandomModulus ? r - RandomModulus : r;
}

// The sum of the next twelve uniform draws, less 6. The k-th state after s
// is s 16807^k mod (2^31 - 1): from a state in range, and with no reseed due
// among the twelve draws, the twelve states are found each from s, so that
// they do not wait on each other; they are added in the order of the draws,
// which gives the very sum that twelve calls of RandomUniform give.
double SumOfTwelveUniformsMinusSix()
{
    const int64_t s = RandomState ^ RandomStateMask;
    if (RandomDrawCounter > RandomDrawsBeforeReseed - 11 || s < 0) {
        double sum = 0.0;
        for (int k = 0; k < 12; ++k) sum += RandomUniform();
        return sum - 6.0;
    }
    RandomDrawCounter += 12;
    // (No array of the states: each depends on s alone, so they are found
    // side by side all the same.)
    double sum = 0.0;
    int64_t state = 0;
    for (int k = 0; k < 12; ++k) {
        state = ReducedModulus(s * Powers.p[k + 1]);
        sum += int32_t(state) * RandomInverseModulus;
    }
    RandomState = int32_t(state) ^ RandomStateMask;
    return sum - 6.0;
}
} // namespace

void SeedRandomFromClock()
{
    const QTime t = QTime::currentTime();
    RandomState = t.hour() * 3600 + t.minute() * 60 + t.second() + t.msec();
}

double RandomGaussUnguarded(double mean, double sigma)
{
    return mean + sigma * SumOfTwelveUniformsMinusSix();
}

double RandomGauss(double mean, double sigma)
{
    if (sigma <= 0.0) return mean;
    return RandomGaussUnguarded(mean, sigma);
}

double RandomTwoSidedGauss(double mean, double sigmaLeft, double sigmaRight)
{
    const double left = std::fabs(sigmaLeft);
    const double right = std::fabs(sigmaRight);
    if (left + right < 1e-90) return mean;
    const bool leftSide = left > (left + right) * RandomUniform();
    const double g = std::fabs(SumOfTwelveUniformsMinusSix());
    return leftSide ? mean - left * g : mean + right * g;
}

double RandomTruncatedGauss(double mean, double sigma, double cut)
{
    const double s = std::fabs(sigma);
    const double c = std::fabs(cut);
    const double limit = c > 0.1 * s ? c / s : 1.0;
    double g = SumOfTwelveUniformsMinusSix();
    // With sigma 0 the limit is infinite (or NaN); the first draw is kept.
    while (std::fabs(g) > limit) g = SumOfTwelveUniformsMinusSix();
    return mean + g * s;
}

double RandomPolarAngle()
{
    return std::acos(2.0 * RandomUniform() - 1.0);
}

double RandomAzimuth()
{
    return TwoPi * RandomUniform();
}

double RandomPoint3D(int kind, double radius, double &x, double &y, double &z, double sigma)
{
    double r = radius;
    if (kind == 1)
        r = radius * std::cbrt(RandomUniform());
    else if (kind == 2 && sigma > 0.0)
        r = RandomGaussUnguarded(radius, sigma);
    const double theta = RandomPolarAngle();
    const double phi = TwoPi * RandomUniform();
    x = std::cos(phi) * r * std::sin(theta);
    y = std::sin(phi) * r * std::sin(theta);
    z = std::cos(theta) * r;
    return r;
}

double RandomPoint2D(int kind, double radius, double &x, double &y, double sigma)
{
    double r = radius;
    if (kind == 1)
        r = radius * std::sqrt(RandomUniform());
    else if (kind == 2 && sigma > 0.0)
        r = RandomGaussUnguarded(radius, sigma);
    const double phi = TwoPi * RandomUniform();
    x = std::cos(phi) * r;
    y = std::sin(phi) * r;
    return r;
}

void RandomRectanglePoint(int kind, double xLow, double xHigh, double yLow, double yHigh, double &x,
                          double &y, double sigmaX, double sigmaY)
{
    x = 0.0;
    y = 0.0;
    if (xLow > xHigh) std::swap(xLow, xHigh);
    if (yLow > yHigh) std::swap(yLow, yHigh);
    if (xLow == xHigh) xHigh = xLow + 0.1;
    if (yLow == yHigh) yHigh = yLow + 0.1;
    const double u1 = RandomUniform();
    const double u2 = RandomUniform();
    if (kind == 1) {
        x = xLow + (xHigh - xLow) * u1;
        y = yLow + (yHigh - yLow) * u2;
        return;
    }
    if (kind != 0 && kind != 2) return;
    switch (static_cast<int>(std::floor(4.0 * u1))) {
    case 0:
        x = xLow + (xHigh - xLow) * u2;
        y = yLow;
        break;
    case 1:
        x = xLow + (xHigh - xLow) * u2;
        y = yHigh;
        break;
    case 2:
        x = xLow;
        y = yLow + (yHigh - yLow) * u2;
        break;
    default:
        x = xHigh;
        y = yLow + (yHigh - yLow) * u2;
        break;
    }
    if (kind == 2) {
        if (sigmaX > 0.0) x = RandomGaussUnguarded(x, sigmaX);
        if (sigmaY > 0.0) y = RandomGaussUnguarded(y, sigmaY);
    }
}
