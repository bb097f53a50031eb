// The numbers of the foil window's three plots: model [2] against the
// emissivity and the current density, radiation damage of reference ions
// against the current density, and the Runge-Kutta simulation of model [1]
// under a pulsed beam.
#include "matter/foil_lifetime.h"

#include "core/distributions/math_helpers.h"

#include <algorithm>
#include <cmath>
#include <string>

const char *const FluxStructureNames[4] = {"Stationary beam", "Pulsed beam", "Rotating target",
                                           "Pulsed beam + Rotating target"};

namespace {

double DerivedK1(const FoilSettingsRecord &s, int Z)
{
    return s.SelectK1 != 0 ? s.foil_k10 * std::exp(Z * s.foil_k11) : s.foil_k1;
}

// The step lengths of the pulsed simulation, one after the other, from the
// phase plan of the last calculation: a stationary beam takes the rise steps,
// then on-plateau steps; a pulsed one cycles through rise, on-plateau, fall
// and off-plateau, skipping phases without steps.
class PulsedTimeGrid
{
public:
    explicit PulsedTimeGrid(const FoilLifetimeModel &m) : stationary(m.DutyFactor >= 1)
    {
        for (int k = 0; k < 4; ++k) {
            count[k] = std::max(m.StepCount[k], 0);
            delta[k] = count[k] > 0 ? m.PhaseTime[k] / count[k] : 0;
        }
        hasSteps = stationary || count[0] + count[1] + count[2] + count[3] > 0;
        left = count[0];
    }
    // False for a pulsed plan of which no phase has a step: the cycling
    // would never end.
    bool HasSteps() const { return hasSteps; }
    double Next()
    {
        if (stationary) return ++done <= count[0] ? delta[0] : delta[1];
        while (left == 0) {
            phase = (phase + 1) % 4;
            left = count[phase];
        }
        --left;
        return delta[phase];
    }

private:
    bool stationary;
    bool hasSteps = false;
    int count[4] = {0, 0, 0, 0};
    double delta[4] = {0, 0, 0, 0};
    long long done = 0;
    int phase = 0;
    int left = 0;
};

// The radiation pulls the temperature toward its equilibrium at the rate
// lambda = |d(dT/dt)/dT| = 8 eps sigma T^3 / (rho c). An explicit step much
// longer than 1 / lambda overshoots, oscillates and runs away (a foil whose
// equilibrium lies a few kelvin above T0 gets rise steps of 100 K worth of
// warming); the classical Runge-Kutta step decays without oscillating up to
// h lambda = 2, so a longer step is taken in that many parts.
int StableParts(const FoilLifetimeModel &m, const FoilSettingsRecord &s, double h, double T, double rho)
{
    if (!(rho > 0)) return 1;
    const double c = m.FoilHeatCapacity(std::max(std::min(T, 7946.0), 0.1));
    const double Tr = std::max(std::min(T, 1e10), s.InitialTemperature);
    const double lambda = 8 * s.epsilon * FoilStefanBoltzmann * Tr * Tr * Tr / (rho * c);
    const double parts = std::ceil(h * lambda / 2);
    if (!(parts > 1)) return 1;
    return static_cast<int>(std::min(parts, 100000.0));
}

} // namespace

// ---------------------------------------------------------------------------
// Model [2] against the emissivity and the current density.

FoilSublimationCurves StationarySublimationCurves(const FoilLifetimeModel &model,
                                                  const std::function<void(int)> &progress)
{
    FoilSettingsRecord settings = model.Settings();
    FoilLifetimeModel work(model);
    work.SettingsCopy = &settings;
    FoilSublimationCurves c;
    distribution table(0, 1, 256);

    const double epsilon = settings.epsilon;
    distribution &e = c.Emissivity;
    for (int i = 0; i <= e.n; ++i) {
        settings.epsilon = e.Abscissa(i);
        const double L = work.StationarySublimationLifetime(table, work.PowerLost);
        if (L > 1e-30 && L < 1e60) {
            e.values[i] = std::log10(L);
            c.EmissivityMin = std::min(c.EmissivityMin, e.values[i]);
            c.EmissivityMax = std::max(c.EmissivityMax, e.values[i]);
        }
    }
    settings.epsilon = epsilon;
    e.ResetStatistics();

    // The lost power scales with the current density; without a current
    // density of the beam there is nothing to scale from.
    c.HasCurrent = work.FluxDensity > 0;
    if (!c.HasCurrent) return c;
    distribution &j = c.Current;
    for (int i = 0; i <= j.n; ++i) {
        if (progress) progress(100 * i / j.n);
        const double x = j.Abscissa(i);
        const double L = work.StationarySublimationLifetime(table, work.PowerLost * std::pow(10.0, x) / work.FluxDensity);
        if (!(L > 1e-30)) {
            j.values[i] = 0;
        } else if (L >= 1e30) {
            j.values[i] = 30;
        } else {
            j.values[i] = std::log10(L);
            c.CurrentXMin = std::min(c.CurrentXMin, x);
            c.CurrentXMax = std::max(c.CurrentXMax, x);
            c.CurrentMin = std::min(c.CurrentMin, j.values[i]);
            c.CurrentMax = std::max(c.CurrentMax, j.values[i]);
        }
    }
    j.ResetStatistics();
    return c;
}

// ---------------------------------------------------------------------------
// Radiation damage of the reference ions and the beam.

FoilRadiationCurves RadiationDamageCurves(const FoilLifetimeModel &model)
{
    static const struct { const char *name; int Z, N; } references[5] = {
        {"11B", 5, 6}, {"20Ne", 10, 10}, {"40Ar", 18, 22}, {"58Ni", 28, 30}, {"78Kr", 36, 42}};
    const FoilSettingsRecord s = model.Settings();
    const Compound foil(model.Foil);
    const double energy = model.Beam.energy;
    FoilRadiationCurves c;

    const std::string beamName = model.Beam.GetName(0);
    bool listed = false;
    c.Ions.reserve(6);
    for (const auto &r : references) {
        listed = listed || beamName == r.name;
        c.Ions.emplace_back(Cproj(r.Z, r.N, r.Z, energy, 1000, 0));
    }
    if (!listed) c.Ions.emplace_back(model.Beam);

    for (FoilRadiationIon &ion : c.Ions) {
        Cproj &p = ion.Ion;
        ion.Legend = p.GetName(10);
        ion.K1 = DerivedK1(s, p.Z);
        const double sigmaD = FoilLifetimeModel::DisplacementCrossSection(p, model.FoilNucleus, s.DisplacementEnergy);
        const double E = p.energy;
        // The energy after the foil does not depend on the current.
        const double lostShare = E > 0 ? 1 - p.EnergyAfter(E, foil, foil.Thickness(3)) / E : 0;
        for (int i = 0; i <= ion.Lifetime.n; ++i) {
            // 1000 j pnA on 1 cm2: the ion's rate and power are per cm2.
            p.SetIntensity(1000 * std::pow(10.0, ion.Lifetime.Abscissa(i)), 1);
            const double P = E > 0 ? lostShare * p.intensity[3] * 1000 : 0;
            const double Kd = p.intensity[2] * sigmaD;
            const double T = FoilLifetimeModel::FoilEquilibriumTemperature(P, s.epsilon, s.InitialTemperature);
            const double tau = Kd * T > 0 ? ion.K1 * std::exp(-1.25 * std::log(Kd)) * std::exp(-s.foil_k2 / T) : 0;
            ion.Lifetime.values[i] = std::max(tau, 0.0);
            ion.Temperature.values[i] = std::max(T, 0.0);
            if (tau > 0) c.LifetimeMin = std::min(c.LifetimeMin, tau);
            c.LifetimeMax = std::max(c.LifetimeMax, tau);
            if (T < 7000) {
                c.TemperatureMin = std::min(c.TemperatureMin, T);
                c.TemperatureMax = std::max(c.TemperatureMax, T);
            }
        }
        ion.Lifetime.ResetStatistics();
        ion.Temperature.ResetStatistics();
    }
    c.LifetimeWeight = model.DutyFactor > 0 ? 1 / model.DutyFactor : 1;
    c.K1 = DerivedK1(s, model.Beam.Z);
    return c;
}

// ---------------------------------------------------------------------------
// Model [1] under a pulsed beam.

FoilPulsedSimulation::FoilPulsedSimulation(int n, double t0, double t1)
    : Temperature(t0, t1, n), PowerLost(t0, t1, n), Thickness(t0, t1, n)
{
}

FoilPulsedSimulation PulsedSublimationSimulation(const FoilLifetimeModel &model,
                                                 const std::function<bool(int)> &progress)
{
    const FoilSettingsRecord settings = model.Settings();
    FoilLifetimeModel work(model);
    work.SettingsCopy = &settings;

    const double rho0 = work.Foil.Thickness(7);
    const double P0 = work.PowerLost;
    const double q = rho0 > 0 ? P0 / rho0 : 0; // absorbed power per g/cm2
    const long long N = work.Dimension;
    const int n = N > 0 ? static_cast<int>(std::min(N, 10000LL)) : 1;
    const double ts = work.RiseTime / 100, tEnd = ts + work.PlotRange;

    FoilPulsedSimulation r(n, ts, tEnd);
    r.Stride = static_cast<int>(std::max(1LL, N / n));
    r.StartTime = ts;
    r.EndTime = tEnd;
    r.InitialThickness = 1000 * rho0;
    r.Temperature.values[0] = std::max(settings.InitialTemperature, 0.0);
    r.PowerLost.values[0] = 100;
    r.Thickness.values[0] = std::max(r.InitialThickness, 0.0);

    PulsedTimeGrid grid(work);
    if (N <= 0 || !grid.HasSteps()) {
        r.End = FoilPulsedSimulation::NoSteps;
    } else {
        double T = settings.InitialTemperature, rho = rho0, ta = ts;
        int percent = -1;
        for (long long k = 0; k < N; ++k) {
            const int now = static_cast<int>(100 * k / N);
            if (now != percent) {
                percent = now;
                if (progress && progress(percent)) {
                    r.End = FoilPulsedSimulation::Stopped;
                    break;
                }
            }
            const double h = grid.Next(), tb = ta + h, tm = ta + h / 2;
            r.StepsTried = k + 1;
            if (T > 1e6 || !(T > 0)) {
                r.End = FoilPulsedSimulation::TooHot;
                break;
            }
            bool clamped = false, on[4];
            double T1 = T, rho1 = rho;
            // One classical Runge-Kutta step of length dt from t0, (T1, rho1).
            auto rungeKutta = [&](double t0, double dt) {
                double dT[4], dRho[4];
                auto evaluate = [&](int i, double t, double Te, double re) {
                    if (!(re > 0)) {
                        re = 0;
                        clamped = true;
                    }
                    on[i] = work.BeamOnAt(t);
                    dT[i] = work.FoilTemperatureRate(Te, re, on[i] ? q * re : 0);
                    dRho[i] = work.SublimationRatePulsed(Te);
                };
                evaluate(0, t0, T1, rho1);
                evaluate(1, t0 + dt / 2, T1 + dt / 2 * dT[0], rho1 + dt / 2 * dRho[0]);
                evaluate(2, t0 + dt / 2, T1 + dt / 2 * dT[1], rho1 + dt / 2 * dRho[1]);
                evaluate(3, t0 + dt, T1 + dt * dT[2], rho1 + dt * dRho[2]);
                T1 += dt * (dT[0] + 2 * dT[1] + 2 * dT[2] + dT[3]) / 6;
                rho1 += dt * (dRho[0] + 2 * dRho[1] + 2 * dRho[2] + dRho[3]) / 6;
            };
            const int parts = StableParts(work, settings, h, T, rho);
            bool mixed;
            if (parts == 1) {
                rungeKutta(ta, h);
                mixed = on[0] != on[1] || on[0] != on[2] || on[0] != on[3];
            } else {
                // The same step in parts short enough for the radiation's
                // relaxation; the beam is judged at the step's own instants.
                const bool start = work.BeamOnAt(ta);
                mixed = start != work.BeamOnAt(tm) || start != work.BeamOnAt(tb);
                if (!mixed) {
                    ++r.SplitSteps;
                    for (int j = 0; j < parts; ++j) rungeKutta(ta + j * (h / parts), h / parts);
                }
            }
            if (mixed) {
                ++r.MixedSteps;
                T1 = T;
                rho1 = rho;
            }
            if ((k + 1) % r.Stride == 0) {
                const int i = static_cast<int>((k + 1) / r.Stride);
                if (i <= n) {
                    const double Pb = work.BeamOnAt(tb) ? q * rho1 : 0;
                    r.Temperature.SetX(i, tb);
                    r.PowerLost.SetX(i, tb);
                    r.Thickness.SetX(i, tb);
                    r.Temperature.values[i] = std::max(T1, 0.0);
                    // No lost power at all: the curve stays at 0.
                    r.PowerLost.values[i] = P0 > 0 ? std::max(100 * Pb / P0, 0.0) : 0;
                    r.Thickness.values[i] = std::max(1000 * rho1, 0.0);
                    r.LastPoint = i;
                }
            }
            if (r.Lifetime < 0 && rho1 < rho0 / 2) r.Lifetime = InterpolateLinear(rho, ta, rho1, tb, rho0 / 2);
            if (!(rho1 > 0) || rho1 < rho0 / 20) {
                r.End = FoilPulsedSimulation::WornThrough;
                break;
            }
            if (!mixed && clamped) {
                r.End = FoilPulsedSimulation::Clamped;
                break;
            }
            T = T1;
            rho = rho1;
            r.ThicknessMin = std::min(r.ThicknessMin, 1000 * rho);
            r.ThicknessMax = std::max(r.ThicknessMax, 1000 * rho);
            r.TemperatureMax = std::max(r.TemperatureMax, T);
            ta = tb;
        }
        if (r.End != FoilPulsedSimulation::AllSteps) r.EndTime = ta;
    }
    // No accepted step: the range of the thickness is its starting value.
    if (r.ThicknessMin > r.ThicknessMax) r.ThicknessMin = r.ThicknessMax = r.InitialThickness;
    r.Temperature.ResetStatistics();
    r.PowerLost.ResetStatistics();
    r.Thickness.ResetStatistics();
    return r;
}
