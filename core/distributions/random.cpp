#include "core/distributions/random.h"

#include <QTime>

#include <cmath>
#include <utility>

int32_t RandomState = 13;
int32_t RandomDrawCounter = 0;

namespace {
constexpr double TwoPi = 6.283185307179586;

double SumOfTwelveUniformsMinusSix()
{
    double s = 0.0;
    for (int k = 0; k < 12; ++k) s += RandomUniform();
    return s - 6.0;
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
