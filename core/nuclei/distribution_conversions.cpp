#include "core/nuclei/distribution_conversions.h"

#include "core/distributions/convolution.h"
#include "core/distributions/distribution2.h"
#include "core/distributions/math_helpers.h"
#include "core/nuclei/kinematics.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
enum Finish { NormalizeAndPlain = 0, NormalizeAndExtrapolate = 1, Plain = 2 };

// The common scheme: an explicit-abscissa copy changes variable to f(x), is
// normalized to a peak of 1 (unless Plain) and taken over by the target.
template <class Map>
void Convert(const distribution &source, distribution &target, Map f, int mode, bool logLookup, Finish finish)
{
    // A per-thread copy (its value, abscissa and spline arrays kept while the
    // point count stays), in the state distribution2(source) would give.
    thread_local distribution2 copy;
    copy.CopyFromUniform(source);
    copy.cachedMin = source.cachedMin;
    thread_local std::vector<double> mapped;
    mapped.resize(copy.n + 1);
    for (int i = 0; i <= copy.n; ++i) mapped[i] = f(copy.x[i]);
    copy.ChangeVariable(mapped.data(), mode, nullptr, logLookup);
    if (finish != Plain) copy.NormalizeToMax(false);
    target.CopyFrom(copy);
    if (finish == NormalizeAndExtrapolate) target.ExtrapolateAtZero();
    target.ComputeMeanSigma();
}
} // namespace

void DistributionEnergyToMomentum(const Celement &nucleus, const distribution &source, distribution &target,
                                  bool logLookup)
{
    const IonKinematics ion(nucleus.IonMass(nucleus.q));
    Convert(
        source, target, [&ion](double e) { return ion.Momentum(e); }, 0, logLookup, NormalizeAndPlain);
}

void DistributionMomentumToEnergy(const Celement &nucleus, const distribution &source, distribution &target)
{
    const IonKinematics ion(nucleus.IonMass(nucleus.q));
    Convert(
        source, target, [&ion](double p) { return ion.Energy(p); }, 0, false, NormalizeAndExtrapolate);
}

void Creglage::DistributionMomentumToErho(double charge, const distribution &source,
                                          distribution &target) const
{
    const double m = IonMass(Z);
    Convert(
        source, target, [m, charge](double p) { return ErhoFromMomentum(p, m, charge); }, 0, false,
        NormalizeAndExtrapolate);
}

void Celement::DistributionMomentumToVelocityRatio(const distribution &source, distribution &target,
                                                   double betaRef) const
{
    if (!(betaRef > 0.0 && betaRef < 1.0)) betaRef = 0.9999999;
    Convert(
        source, target,
        [this, betaRef](double p) { return BetaFromEnergy(EnergyFromMomentum(p, 0.0)) / betaRef; }, 0, false,
        NormalizeAndPlain);
}

void Celement::DistributionMomentumToVelocity(const distribution &source, distribution &target) const
{
    Convert(
        source, target, [this](double p) { return BetaFromEnergy(EnergyFromMomentum(p, 0.0)) * 29.9792458; },
        0, false, NormalizeAndPlain);
}

void distribution::DistributionToDeviation(distribution &target, double reference) const
{
    if (reference <= 0.0) reference = 0.9999999;
    Convert(
        *this, target, [reference](double x) { return (x - reference) / reference * 100.0; }, 1, false,
        Plain);
}

void DistributionMomentumToBrho(double q, const distribution &source, distribution &target)
{
    // The target takes the source's number of points: with more points it
    // would read the source's values past their end, with fewer it would keep
    // only a part of them.
    if (target.n != source.n) {
        distribution resized(source);
        resized.SetName(target.name);
        resized.SetUnit(target.unit);
        target.CopyFrom(resized);
    }
    for (int i = 0; i <= target.n; ++i) target.values[i] = std::max(0.0, source.values[i]);
    target.SetRange(BrhoFromMomentum(source.first, q), BrhoFromMomentum(source.last, q));
    target.ComputeMeanSigma();
}

void distribution::ExtrapolateAtZero()
{
    // Fewer than three points have no second and third point to continue.
    if (n < 2) return;
    const bool atFirst = std::fabs(first) <= std::fabs(last);
    const int i0 = atFirst ? 0 : n, i1 = atFirst ? 1 : n - 1, i2 = atFirst ? 2 : n - 2;
    const double x0 = Abscissa(i0);
    if (std::fabs(x0) > 1e-4) return;
    const double v1 = values[i1], v2 = values[i2];
    if (!(v1 > 0.0 && v2 > 0.0)) return;
    const double y = InterpolateLinear(Abscissa(i1), std::log(v1), Abscissa(i2), std::log(v2), x0);
    values[i0] = std::max(0.0, std::exp(y));
    ResetStatistics();
}

int distribution::FoldGaussian(double sigma)
{
    if (last <= 0.0) {
        SetRectangle(0.098, -0.95);
        return 0;
    }
    // The quarter step is a size: on a downward grid (negative step) a signed
    // comparison would fold every sigma, also one far below the step, whose
    // Gaussian the grid cannot sample, so the values would change.
    if (4.0 * sigma > std::fabs(step)) {
        distribution gauss(0, 1, n), copy(*this);
        gauss.SetGaussian(-4.0 * sigma, 4.0 * sigma, 0.0, sigma);
        distribution *inputs[2] = {&gauss, &copy};
        ConvolveSet(*this, 2, inputs, 4, false, 0);
    }
    return 1;
}
