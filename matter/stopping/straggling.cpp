#include "matter/stopping/straggling.h"

#include "files/globals.h"
#include "files/options_record.h"
#include "matter/stopping/atima12.h"
#include "matter/stopping/energy_loss.h"

#include <algorithm>
#include <cmath>

namespace {
int OptionEnergyStraggling()
{
    return OptionsRecord ? OptionsRecord->EnergyStraggling : 1;
}

int OptionStragglingWay()
{
    return OptionsRecord ? OptionsRecord->EnerStrag_method : 1;
}

// Sum over the used ingredients of w^2 x rate(Z2, M2).
template <class F> double SquaredFractionSum(const Compound &target, F f)
{
    double s = 0.0;
    for (int i = 0; i < Compound::SlotCount; ++i) {
        if (!target.IsIngredientUsed(i)) continue;
        const CIngradient &g = target.ingredients[i];
        s += g.massFraction * g.massFraction * f(g.Z, g.mass);
    }
    return s;
}
} // namespace

// ---- energy straggling --------------------------------------------------------------------------------

double FormulaStragglingRate(int Z1, int Z2, double M2, double E)
{
    if (!(M2 > 0) || !(E > 0) || Z2 < 0) return 0.0;
    const double v = (CoefStraggK1 * std::log(E) + CoefStraggK2) / 2.355 * Z1 * std::sqrt(Z2 / (1000.0 * M2));
    return v * v;
}

double IonStragglingRate(const Celement &ion, double E, const Compound &target, int method)
{
    if (method == -1) method = OptionEnergyStraggling();
    if (method == 2) return 0.0;
    const auto formula = [&](int z2, double m2) {
        return E <= 0.001 ? 0.0 : FormulaStragglingRate(ion.Z, z2, m2, E);
    };
    if (method == 0) return SquaredFractionSum(target, formula);
    const double m1 = IonMassStripped(ion);
    bool zero = false;
    const double s = SquaredFractionSum(target, [&](int z2, double m2) {
        const double r = Atima12StragglingRate(ion.Z, m1, z2, m2, E);
        if (r == 0.0) zero = true;
        return r;
    });
    return zero ? SquaredFractionSum(target, formula) : s;
}

double IonEnergyStragglingStepwise(const Celement &ion, double E, const Compound &target, double t,
                                   int method)
{
    const int n = std::max(1, int(DistributionPointCount));
    const double dt = t / n;
    const double sIn = E < 1e-50 ? 0.0 : IonStoppingPower(ion, target, E, -1);
    double variance = 0.0;
    double e = E;
    double eOut = E;
    for (int i = 0; i < n; ++i) {
        const double next = ion.EnergyAfter(e, target, dt);
        eOut = next;
        if (next <= 0) break;
        variance += dt * IonStragglingRate(ion, e, target, method);
        e = next;
    }
    const double sOut = IonStoppingPower(ion, target, std::max(0.001, eOut), -1);
    const double m = IonMassStripped(ion);
    if (!(sIn > 0) || !(m > 0)) return 0.0;
    return std::sqrt(std::max(0.0, variance * sOut / sIn)) / m;
}

double Creglage::StragglingRate(double E, const Compound &target, int method) const
{
    return IonStragglingRate(*this, E, target, method);
}

double Creglage::EnergyStragglingStepwise(double E, const Compound &target, double t, int method) const
{
    return IonEnergyStragglingStepwise(*this, E, target, t, method);
}

double Creglage::EnergyStragglingFromRange(double E, const Compound &target, double t) const
{
    if (E <= 0 || t <= 0) return 0.0;
    const double sIn = RangeStragglingFromTable(E, target);
    const double eOut = Z <= 0 ? E : EnergyAfterFromTable(E, target, t);
    const double sOut = eOut > 0 ? RangeStragglingFromTable(eOut, target) : 0.0;
    const double eS = std::max(0.001, eOut);
    const double s = eS < 1e-50 ? 0.0 : ComputeStoppingPower(target, eS, -1);
    if (sIn < sOut) return -1.0;
    const double m = IonMassStripped(*this);
    return std::sqrt(s * s * (sIn * sIn - sOut * sOut)) / m;
}

double Creglage::EnergyStraggling(double E, const Compound &target, double t, int method, int way) const
{
    if (t == 0 || Z <= 0) return 0.0;
    if (way == -1) way = OptionStragglingWay();
    if (method == -1) method = OptionEnergyStraggling();
    if (way == 0) {
        const double r = EnergyStragglingFromRange(E, target, t);
        if (r >= 0) return r;
    }
    if (t <= 0 || E <= 0) return 0.0;
    return EnergyStragglingStepwise(E, target, t, method);
}
