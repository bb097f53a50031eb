/*
 * Estimates how long a foil lasts in a beam, by radiation damage and by sublimation, and plans the
 * time grid of the pulsed temperature plot. The constructor keeps the spot and fills Gaussian
 * tables in units of sigma. Calculate then works in a fixed order: spot, flux, pulse structure,
 * power, displacements, mean temperature, the two lifetimes and last the time grid. Each stage
 * reads members set by earlier ones, so the order matters. BeamOnAt and InBeamPulse use the duty
 * factor and reduced pulse that Calculate leaves behind.
 */
#include "matter/foil_lifetime.h"

#include "core/distributions/math_helpers.h"

#include <algorithm>
#include <cmath>

FoilSettingsRecord FoilSettings;

namespace {

constexpr double Pi = 3.14159265358979323846;

double Fourth(double x)
{
    const double x2 = x * x;
    return x2 * x2;
}

} // namespace

double GaussianAreaDensity(double r, double sigma, double norm)
{
    // Written as negated comparisons so that a NaN radius or sigma also gives 0.
    if (!(r >= 0) || !(sigma >= 1e-10)) return 0;
    const double k = 0.5 / (sigma * sigma);
    return norm * k / Pi * std::exp(-r * r * k);
}

double GaussianRadialDensity(double r, double sigma, double norm)
{
    // The ring factor 2 Pi r turns density per area into density per radius; for sigma 1 it peaks
    // at r = 1 with about 0.607 of norm.
    const double density = GaussianAreaDensity(r, sigma, norm) * 2 * Pi * r;
    return density > 0 ? density : 0;
}

void FillGaussianRadiusTable(distribution2 &table)
{
    // Builds the inverse of the cumulative radial distribution: running sums, scaled to their
    // maximum, then axes exchanged, so that a beam share looks up a radius. The sums need no step
    // width because the scaling removes a constant factor.
    double sum = 0;
    for (int i = 0; i <= table.n; ++i) {
        sum += GaussianRadialDensity(table.x[i], 1, 1);
        table.values[i] = std::max(sum, 0.0);
    }
    table.ResetStatistics();
    table.NormalizeToMax(false);
    table.SwapXY();
}

FoilLifetimeModel::FoilLifetimeModel(const Cproj &beam, const Compound &foil, const double spot[6])
    : Beam(beam), Foil(foil), FoilNucleus(foil), RadialProfile(0, 4, 512), InverseCumulative(0, 4, 512),
      SublimationTable(0, 1, 128)
{
    for (int i = 0; i < 6; ++i) Spot[i] = spot[i];
    for (int i = 0; i <= RadialProfile.n; ++i)
        RadialProfile.values[i] = GaussianRadialDensity(RadialProfile.first + i * RadialProfile.step, 1, 1);
    RadialProfile.ResetStatistics();
    FillGaussianRadiusTable(InverseCumulative);
}

double FoilLifetimeModel::FoilHeatCapacity(double T) const
{
    const FoilSettingsRecord &s = Settings();
    if (s.CapacityMode == 1) return s.CapacityConstant;
    // The lower limit is applied last, so it wins if the initial temperature lies above 3973.
    T = std::max(std::min(T, 3973.0), s.InitialTemperature);
    static const double carbon[5] = {0.0127, 0.002872, -1.45e-6, 3.12e-10, -2.38e-14};
    return EvaluatePolynomial(4, T, carbon);
}

double FoilLifetimeModel::DisplacementCrossSection(const Cproj &beam, const Celement &target, double Ed)
{
    const double Z1 = beam.Z, Z2 = target.Z;
    if (!(Z1 > 0) || !(Z2 > 0)) return 0;
    const double M1 = beam.IonMass(beam.Z), M2 = target.AtomicMass();
    if (!(M1 > 0) || !(M2 > 0)) return 0;
    const double a = 4.77e-9 * std::pow(std::sqrt(Z1) + std::sqrt(Z2), -2.0 / 3.0);
    // The reduced energy: M1 times the energy per nucleon is the ion's whole energy, and a is the
    // screening length.
    const double eps = 6.945e12 * a * M1 * M2 * beam.energy / (Z1 * Z2 * (M1 + M2));
    if (!(eps >= 1e-10) || !(Ed >= 1e-10)) return 0;
    const double s = eps <= 10 ? 1.7 * std::sqrt(eps) * (std::log(eps) + 2.72) / (1 + 6.8 * eps + 3.4 * std::pow(eps, 1.5))
                               : std::log(eps) / (2 * eps);
    return 1.8095573684677207e-6 * a * Z1 * Z2 * M1 * s / (M1 + M2) * 0.5 / Ed;
}

double FoilLifetimeModel::FoilEquilibriumTemperature(double P, double epsilon, double T0)
{
    if (!(epsilon >= 1e-10)) return T0;
    // Absorbed power balances the net radiation of both faces, hence the 0.5. With P = 0 the
    // result is T0; with P equal to 30 * epsilon * FoilStefanBoltzmann * T0^4 the root holds 16 *
    // T0^4 and gives 2 * T0.
    return std::pow(Fourth(T0) + 0.5 * P / epsilon / FoilStefanBoltzmann, 0.25);
}

double FoilLifetimeModel::SublimationRateStationary(double d, double x, double alpha) const
{
    // A foil thinned to nothing, or below, stops losing material here; this also keeps zero out of
    // the logarithm.
    if (!(d * x * alpha >= 1e-20)) return 0;
    const long double T = std::exp(0.25L * std::log(static_cast<long double>(d) * d * x));
    return static_cast<double>(-alpha * std::exp(-FoilSublimationTemperature / T) / std::sqrt(T));
}

double FoilLifetimeModel::StationarySublimationLifetime(distribution &table, double P) const
{
    const FoilSettingsRecord &s = Settings();
    const double d0 = Foil.Thickness(6) / 10;
    const double b = 2 * d0 * s.epsilon * FoilStefanBoltzmann / s.WAVOcoef;
    // The two negative results differ: -1 means no usable radiation term or, at the end, that half
    // thickness was not reached within the table; -2 means that the starting rate is too small to
    // give a lifetime.
    if (!(b >= 1e-30)) return -1;
    const double x = P / d0 / b;
    const double r0 = SublimationRateStationary(d0, x, s.AlphaStationary);
    if (!(r0 < -1e-40)) return -2;
    const double tau0 = std::fabs(d0 / r0);
    if (!(tau0 <= 1e60)) return -2;
    // The axis is the logarithm of time, because the steps span 17 decades around tau0, the time
    // the foil would last at its starting rate.
    table.SetRange(std::log10(0.01 * tau0), std::log10(1e15 * tau0));
    double *v = table.values;
    v[0] = d0;
    double rate = r0;
    double result = -1;
    double tPrevious = std::pow(10.0, table.first);
    for (int i = 1; i <= table.n; ++i) {
        const double t = std::pow(10.0, table.first + i * table.step);
        // Each step uses the rate of the previous thickness. The table stores a negative d as 0,
        // but the crossing test and the next rate take the unclipped value.
        const double d = v[i - 1] + rate * (t - tPrevious);
        v[i] = d < 0 ? 0 : d;
        // Only the first crossing of half thickness counts: falling from 0.6 d0 at 1 s to 0.4 d0
        // at 2 s gives 1.5 s.
        if (result < 0 && d < d0 / 2) result = InterpolateLinear(v[i - 1], tPrevious, d, t, d0 / 2);
        rate = SublimationRateStationary(d, x, s.AlphaStationary);
        tPrevious = t;
    }
    table.ResetStatistics();
    table.Scale(10000);
    return result;
}

double FoilLifetimeModel::SublimationRatePulsed(double T) const
{
    const double alpha = Settings().AlphaPulsed;
    // Below 1 K the value for exactly 1 K is used, which avoids dividing by zero and leaves no
    // jump at the limit.
    if (!(T >= 1)) return -alpha * std::exp(-FoilSublimationTemperature);
    return -alpha * std::exp(-FoilSublimationTemperature / T) / std::sqrt(T);
}

double FoilLifetimeModel::FoilTemperatureRate(double T, double rho, double P) const
{
    if (!(rho > 0)) return 0;
    const FoilSettingsRecord &s = Settings();
    const double c = FoilHeatCapacity(std::max(std::min(T, 7946.0), 0.1));
    const double m = rho * c;
    const double factor = m > 1e-30 ? 1 / m : m;
    // A temperature under the initial one counts as the initial one, so the radiation term
    // vanishes there and the foil is not cooled further.
    const double Tr = std::max(std::min(T, 1e10), s.InitialTemperature);
    return (P + 2 * s.epsilon * FoilStefanBoltzmann * (Fourth(s.InitialTemperature) - Fourth(Tr))) * factor;
}

bool FoilLifetimeModel::InBeamPulse(double t) const
{
    const double f = ReducedFrequency;
    if (!(f > 0)) return ReducedPulse >= t;
    // Whole periods are removed, and the beam is on at the start of each. With f = 10 and a pulse
    // of 0.02, t = 0.315 leaves 0.015 and is on, while t = 0.35 leaves 0.05 and is off.
    const double k = std::trunc(f * t);
    return ReducedPulse >= t - k * (1 / f);
}

bool FoilLifetimeModel::BeamOnAt(double t) const
{
    if (DutyFactor >= 1) return true;
    if (!(DutyFactor > 0)) return false;
    return InBeamPulse(t);
}

void FoilLifetimeModel::ReducePulseStructure()
{
    const FoilSettingsRecord &s = Settings();
    switch (s.FluxStructure) {
    case 1:
        ReducedPulse = s.PulseDuration;
        ReducedFrequency = s.RepetitionFrequency;
        return;
    case 2:
    case 3: break;
    default: return;
    }
    // Rim speed of the rotating target; the spot's length divided by it is the time one point
    // stays in the beam. A frequency of 10, a radius of 5 and a spot length of 10 give about 3142
    // and 0.0032 s. SpotLength must therefore be set before this call.
    const double v = 2 * Pi * s.RotationTargetFrequency * s.RotationTargetRadius * 10;
    const double c = v > 1e-10 ? SpotLength / v : 0;
    const double Tr = s.RotationTargetFrequency < 1e-10 ? 1e10 : 1 / s.RotationTargetFrequency;
    if (s.FluxStructure == 2) {
        ReducedPulse = std::min(c, Tr);
        ReducedFrequency = s.RotationTargetFrequency;
        return;
    }
    const double c1 = std::max(c, 1e-12), p1 = std::max(s.PulseDuration, 1e-12);
    const double Tp = s.RepetitionFrequency < 1e-10 ? 1e10 : 1 / s.RepetitionFrequency;
    ReducedPulse = std::min(c, s.PulseDuration);
    // Chosen so that pulse times frequency equals the product of both duty factors. With c =
    // 0.002, Tr = 0.1, a pulse of 0.001 and Tp = 0.01, the frequency is 2 and the duty factor
    // 0.002, which is 0.02 * 0.1.
    ReducedFrequency = std::max(c1, p1) / (std::max(p1, Tp) * std::max(c1, Tr));
}

double FoilLifetimeModel::ComputePlotTimeGrid()
{
    static const int dimensions[5] = {1000, 10000, 100000, 1000000, 10000000};
    // Used directly as an index, so the setting must be 0 to 4.
    const int mode = Settings().PlotDimension;
    Dimension = dimensions[mode];
    const int initialSteps[5] = {100, 300, 100, 300, 0};
    for (int i = 0; i < 5; ++i) {
        StepCount[i] = initialSteps[i];
        PhaseTime[i] = 0;
    }
    // A continuous beam has no cooling: only the warming ramp and the plateau get steps, in a
    // single cycle.
    if (DutyFactor >= 1) {
        StepCount[2] = StepCount[3] = StepCount[4] = 0;
        StepCount[0] = mode == 0 ? 500 : 2500;
        StepCount[1] = std::max(Dimension - StepCount[0], 10);
        Cycles = 1;
        PhaseTime[0] = StepCount[0] * 100 * RiseTime;
        PhaseTime[1] = StepCount[1] * PlateauTime;
        PlotRange = PhaseTime[0] + PhaseTime[1];
        return PlotRange;
    }
    // One beam-on or beam-off phase: a ramp of up to 100 steps of 100 times
    // the per-kelvin time, then a plateau measured in PlateauTime.
    auto phase = [this](double length, double step, int ramp, int plateau) {
        if (100 * step < length) {
            PhaseTime[ramp] = 100 * step;
            PhaseTime[plateau] = length - 100 * step;
            const double n = PlateauTime > 0 ? PhaseTime[plateau] / PlateauTime : 1e300;
            // The plateau gets one step per PlateauTime, up to the preset 300: 50 such times give
            // 50 steps, 1000 leave 300.
            if (n <= 300) StepCount[plateau] = static_cast<int>(n);
        } else {
            StepCount[plateau] = 0;
            PhaseTime[plateau] = 0;
            PhaseTime[ramp] = length;
            if (length > 0) StepCount[ramp] = 100;
            else StepCount[ramp] = step > 0 ? static_cast<int>(length / step) : 0;
        }
    };
    const double p = ReducedPulse;
    phase(p, 100 * RiseTime, 0, 1);
    // Beam-off time of one period: a duty factor of 0.25 and a pulse of 2 s leave 6 s.
    const double off = DutyFactor > 0 ? (1 / DutyFactor - 1) * p : 0;
    phase(off, 100 * CoolingTime, 2, 3);
    // Index 4 holds the totals of one cycle. The cycle count rounds down: 800 steps in a Dimension
    // of 10000 give 12 cycles.
    StepCount[4] = StepCount[0] + StepCount[1] + StepCount[2] + StepCount[3];
    PhaseTime[4] = PhaseTime[0] + PhaseTime[1] + PhaseTime[2] + PhaseTime[3];
    // A phase plan without steps (a pulse of 0 s) counts one cycle.
    Cycles = StepCount[4] > 0 ? Dimension / StepCount[4] : 1;
    PlotRange = Cycles * PhaseTime[4];
    return PlotRange;
}

bool FoilLifetimeModel::Calculate()
{
    const FoilSettingsRecord &s = Settings();
    const double x = Spot[0], y = Spot[2];
    // 1. The spot: the share of the beam per cm2 (at the centre of a Gaussian).
    if (s.SpotShape == 0) {
        const double product = x * y;
        // An unequal spot is replaced by a round one with the same product of widths. If this is
        // too small, Calculate stops, and later members keep their previous values.
        SpotSigma = product > 0 ? std::sqrt(product) : 0;
        if (SpotSigma < 1e-10) return false;
        const double F0 = RadialProfile.IntegralBetween(0, 0.02, false);
        const double A0 = Pi * (0.02 * SpotSigma) * (0.02 * SpotSigma);
        // The central density is the beam share within 0.02 sigma divided by that small disc's
        // area; 100 converts from per mm2 to per cm2.
        UnitDensity = F0 / A0 * 100;
        // Radius, in sigmas, of the circle holding the chosen percentage of the beam; 90 percent
        // gives about 2.15.
        const double e = InverseCumulative.ValueAt(s.procent / 100, 2, false, false);
        Area = Pi * (e * SpotSigma) * (e * SpotSigma) * 0.01;
    } else {
        Area = (s.SpotShape == 1 ? Pi : 4.0) * x * y * 0.01;
        UnitDensity = Area > 1e-10 ? 1 / Area : 0;
    }
    SpotLength = 2 * x;
    // Flux and power per unit of beam times the beam, so that a beam of no
    // intensity gives no flux and no power.
    FluxDensity = UnitDensity * Beam.intensity[1] * 0.001;
    // 2. The pulse structure.
    if (s.FluxStructure == 0) {
        DutyFactor = 1;
    } else {
        ReducePulseStructure();
        double period = 1;
        if (ReducedFrequency <= 0) ReducedFrequency = 1;
        else period = 1 / ReducedFrequency;
        DutyFactor = ReducedPulse / period;
        if (DutyFactor > 1) DutyFactor = 1;
        // The floor keeps the duty factor above zero, so the time grid can divide by it.
        if (!(DutyFactor > 1e-20)) DutyFactor = 1e-20;
    }
    // 3. Power.
    PowerDensity = UnitDensity * Beam.intensity[3] * 1000;
    const double E = Beam.energy;
    if (E > 0) {
        const double after = Beam.EnergyAfter(E, Foil, Foil.Thickness(3));
        // The share of energy left in the foil sets the absorbed power: slowing from 10 to 9
        // leaves a tenth.
        PowerLost = (1 - after / E) * PowerDensity;
    } else {
        PowerLost = 0;
    }
    // 4. k1.
    K1 = s.SelectK1 != 0 ? s.foil_k10 * std::exp(Beam.Z * s.foil_k11) : s.foil_k1;
    // 5, 6. Displacements.
    const double sigmaD = DisplacementCrossSection(Beam, FoilNucleus, s.DisplacementEnergy);
    ParticleFlux = UnitDensity * Beam.intensity[2];
    DisplacementRate = DutyFactor * ParticleFlux * sigmaD;
    // 7. The foil warmed by the time-averaged absorbed power.
    Temperature = FoilEquilibriumTemperature(DutyFactor * PowerLost, s.epsilon, s.InitialTemperature);
    // 8. Radiation lifetime. No particle on the foil, or ions too slow to
    // displace an atom, never wear it: infinite. A displacement energy of 0
    // is the other end: the cross section grows as 1/Ed, every struck atom
    // leaves its place and the lifetime goes to 0 (the cross section's guard
    // gives 0 there, which must not read as "nothing displaced").
    if (!(DutyFactor * ParticleFlux > 0)) RadiationLifetime = -1;
    else if (!(s.DisplacementEnergy >= 1e-10)) RadiationLifetime = 0;
    else if (!(DisplacementRate > 0)) RadiationLifetime = -1;
    else if (Temperature > 0) RadiationLifetime = std::pow(DisplacementRate, -1.25) * K1 * std::exp(-s.foil_k2 / Temperature);
    else RadiationLifetime = 0;
    // 9. Sublimation lifetime under the averaged power.
    SublimationLifetime = StationarySublimationLifetime(SublimationTable, PowerLost * DutyFactor);
    // Comes last because it needs PowerLost, Temperature and the duty factor.
    PlanTemperatureTimes();
    return true;
}

void FoilLifetimeModel::PlanTemperatureTimes()
{
    const FoilSettingsRecord &s = Settings();
    // 10. Seconds per kelvin: warming at T0 and on the plateau during a
    // pulse, cooling without power.
    const double rho = Foil.Thickness(7);
    const double ra = FoilTemperatureRate(s.InitialTemperature, rho, PowerLost);
    // Inverting kelvin per second gives seconds per kelvin, so 500 K/s becomes 0.002 s; without
    // warming, 1 stands in.
    RiseTime = ra >= 1e-30 ? 1 / ra : 1;
    const double rc = FoilTemperatureRate(Temperature, rho, 0);
    CoolingTime = std::fabs(rc) >= 1e-30 ? 1 / std::fabs(rc) : 1;
    // Taken one kelvin above Temperature because under a continuous beam the rate at Temperature
    // itself is about zero: absorbed and radiated power balance there.
    const double rb = FoilTemperatureRate(Temperature + 1, rho, PowerLost);
    PlateauTime = std::fabs(rb) >= 1e-30 ? std::fabs(1 / rb) : 1;
    // 11. The pulsed plot's time grid.
    ComputePlotTimeGrid();
}
