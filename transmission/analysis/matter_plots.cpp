/*
 * Computes four plots of an ion in a material against its energy: range with its stragglings,
 * stopping power, equilibrium thickness and angular straggling, with one curve per calculation
 * method. Each starts a plot with its titles, samples the methods over the range-table energies or
 * a geometric grid, and then sets the axis limits from the finished curves. Samples that are not
 * finite and positive are stored as 0. Thicknesses pass through one unit factor that depends on
 * the material. The range plot selects methods by changing the shared options record for a while,
 * so nothing else may use those options during the call.
 */
#include "transmission/analysis/matter_plots.h"

#include "core/distributions/distribution.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "matter/global/charge_exchange.h"
#include "matter/method_labels.h"
#include "matter/stopping/energy_loss.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <limits>
#include <vector>

namespace {
QString Latin(const char *text)
{
    return QString::fromLatin1(text ? text : "");
}

QString IonName(const Creglage &ion)
{
    return Latin(ion.GetName(10));
}

QString MaterialName(Compound &material)
{
    return material.Label(0, true);
}

QString UnitName(const Compound &material)
{
    return Latin(material.UnitName(2, -1));
}

// A curve over the energies, value(E) for each, negatives 0.
MatterCurve Curve(const QString &name, const std::vector<double> &energies, const std::function<double(double)> &value)
{
    MatterCurve c;
    c.name = name;
    c.x = energies;
    c.y.reserve(energies.size());
    for (double E : energies) {
        const double v = value(E);
        // NaN and infinity also become 0, so the axis search below meets finite numbers only and y
        // keeps one entry per energy.
        c.y.push_back(std::isfinite(v) && v > 0 ? v : 0.0);
    }
    return c;
}

std::vector<double> RangeGrid()
{
    return std::vector<double>(RangeEnergyGrid, RangeEnergyGrid + RangeGridCount);
}

// n + 1 energies a (b / a)^(i / n), n the global point count.
std::vector<double> GeometricGrid(double a, double b)
{
    const int n = std::max(DistributionPointCount, 1);
    std::vector<double> e(static_cast<std::size_t>(n) + 1);
    // Equal ratios between neighbours: from 1 to 2000 the middle point is sqrt(2000) = 44.7, not
    // 1000.
    for (int i = 0; i <= n; ++i) e[i] = a * std::pow(b / a, double(i) / n);
    return e;
}

double SmallestPositive(const MatterCurve &c)
{
    // With no positive value in the curve the result is the largest double, not 0.
    double s = std::numeric_limits<double>::max();
    for (double v : c.y)
        if (v > 0) s = std::min(s, v);
    return s;
}

double Largest(const MatterCurve &c)
{
    double s = 0;
    for (double v : c.y) s = std::max(s, v);
    return s;
}

// A plot of the kind over energy with its title and y-axis title.
MatterPlot Begin(int kind, const QString &title, const QString &yTitle)
{
    MatterPlot plot;
    plot.kind = kind;
    plot.title = title;
    plot.xTitle = QStringLiteral("Energy (MeV/u)");
    plot.yTitle = yTitle;
    return plot;
}

// The axes of the curves over the range-table energies: log-log from 0.001
// to 50000 MeV/u.
void OverTheRangeGrid(MatterPlot &plot)
{
    plot.xmin = 0.001;
    plot.xmax = 50000;
    plot.logX = plot.logY = true;
    plot.yMode = 1;
    plot.info[1] = QStringLiteral("apply ZOOM for details");
}

void Report(const MatterProgress &progress, int c, int count)
{
    if (progress) progress(100 * c / count);
}
} // namespace

double ThicknessUnitPerMgCm2(const Compound &material)
{
    const int unit = material.Unit();
    // Odd units are mass per area, even ones a length. At density 2.7 g/cm3, 1 mg/cm2 is 10 / 2.7
    // = 3.70 micrometres; units from 4 on are a thousand times larger, giving 0.0037 mm. The
    // density must not be zero for the even units.
    double factor = unit % 2 == 1 ? 1.0 : 10.0 / material.density;
    if (unit >= 4) factor /= 1000;
    return factor;
}

QString RangePlotTitle(const Creglage &ion, Compound &material)
{
    return QStringLiteral("%1 range in %2").arg(IonName(ion), MaterialName(material));
}

QString StoppingPowerPlotTitle(const Creglage &ion, Compound &material)
{
    return QStringLiteral("%1 energy loss (dE/dX) in %2").arg(IonName(ion), MaterialName(material));
}

QString EquilibriumThicknessPlotTitle(const Creglage &ion, Compound &material)
{
    return QStringLiteral("Equilibrium thickness of %1 for %2").arg(MaterialName(material), IonName(ion));
}

QString AngularStragglingPlotTitle(const Creglage &ion, Compound &material)
{
    return QStringLiteral("%1 angular<sup>(PLANE)</sup> straggling in %2").arg(IonName(ion), MaterialName(material));
}

MatterPlot ComputeRangePlot(const Creglage &ion, Compound &material, const MatterProgress &progress)
{
    MatterPlot plot = Begin(8, RangePlotTitle(ion, material), QStringLiteral("Range, ") + UnitName(material));
    const double f = ThicknessUnitPerMgCm2(material);
    const std::vector<double> E = RangeGrid();
    OptionsRecordType fallback;
    OptionsRecordType &o = OptionsRecord ? *OptionsRecord : fallback;
    const int savedLoss = o.EnergyLoss, savedStraggling = o.EnergyStraggling;
    constexpr int count = 10;
    int c = 0;
    for (int method = 0; method <= 4; ++method, ++c) {
        Report(progress, c, count);
        // Range takes no method argument and follows this option. Curve samples all energies
        // before it returns, so the setting holds for the whole curve.
        o.EnergyLoss = method;
        plot.curves.push_back(Curve(Latin(StoppingMethodLabels[method]), E,
                                    [&](double e) { return f * ion.Range(e, material); }));
    }
    // Put back before the next group, so that the straggling curves are computed with the
    // energy-loss method the user chose.
    o.EnergyLoss = savedLoss;
    static const char *const stragglingNames[2] = {"5 - Range straggling - method [0] - WAVO",
                                                   "6 - Range straggling - method [1] - Atima"};
    for (int method = 0; method <= 1; ++method, ++c) {
        Report(progress, c, count);
        o.EnergyStraggling = method;
        plot.curves.push_back(Curve(Latin(stragglingNames[method]), E,
                                    [&](double e) { return f * ion.RangeStraggling(e, material); }));
    }
    o.EnergyStraggling = savedStraggling;
    static const char *const lateralNames[3] = {"7 - Lateral range - method [0] - WAVO",
                                                "8 - Lateral range - method [1] - Atima",
                                                "9 - Lateral range - method [2] - PDG"};
    // For a length unit the density cancels out: at 2.7 the factors are 270 and 3.70, and their
    // product 1000 turns mm into micrometres.
    const double toMg = 100 * material.density; // mm to mg/cm2
    for (int method = 0; method <= 2; ++method, ++c) {
        Report(progress, c, count);
        plot.curves.push_back(Curve(Latin(lateralNames[method]), E, [&](double e) {
            return f * toMg * ion.LateralStraggling(e, material, 1e20, method);
        }));
    }
    o.EnergyLoss = savedLoss;
    o.EnergyStraggling = savedStraggling;

    // The y limits follow the first two range methods only: the lowest energy for the bottom, the
    // highest for the top, as range grows with energy. A zero first point is replaced by the
    // smallest positive one because the axis is logarithmic. The references hold because no curve
    // is added after this.
    const MatterCurve &a = plot.curves[0], &b = plot.curves[1];
    plot.ymin = std::min(a.y.front() > 0 ? a.y.front() : SmallestPositive(a),
                         b.y.front() > 0 ? b.y.front() : SmallestPositive(b));
    plot.ymax = std::max(a.y.back(), b.y.back());
    OverTheRangeGrid(plot);
    return plot;
}

MatterPlot ComputeStoppingPowerPlot(const Creglage &ion, Compound &material, const MatterProgress &progress)
{
    MatterPlot plot = Begin(8, StoppingPowerPlotTitle(ion, material), QStringLiteral("dE/dx, MeV/") + UnitName(material));
    const double f = ThicknessUnitPerMgCm2(material);
    const std::vector<double> E = RangeGrid();
    // The order must match StoppingMethodLabels, since one index picks both. If
    // StoppingMethodCount grew without a new entry here, the last function would be empty and
    // calling it would throw.
    const std::function<double(double)> methods[StoppingMethodCount] = {
        [&](double e) { return ion.StoppingPowerHubert(e, material); },
        [&](double e) { return ion.StoppingPowerZiegler(e, material); },
        [&](double e) { return ion.StoppingPowerAtima12(e, material, true); },
        [&](double e) { return ion.StoppingPowerAtima12(e, material, false); },
        [&](double e) { return ion.StoppingPowerAtima14(e, material); },
        [&](double e) { return ion.ElectronicStoppingZiegler(e, material); },
        [&](double e) { return ion.NuclearStoppingZiegler(e, material); },
    };
    double low = std::numeric_limits<double>::max(), high = 0;
    for (int m = 0; m < StoppingMethodCount; ++m) {
        Report(progress, m, StoppingMethodCount);
        // Divides by f where the ranges multiply, because the thickness unit is in the
        // denominator: with f = 3.70, 37 MeV per mg/cm2 becomes 10 MeV per micrometre.
        plot.curves.push_back(
            Curve(Latin(StoppingMethodLabels[m]), E, [&](double e) { return methods[m](e) / f; }));
        low = std::min(low, SmallestPositive(plot.curves.back()));
        high = std::max(high, Largest(plot.curves.back()));
    }
    // If all positive values are equal, low is not below high, and a tenth of high gives the axis
    // some height.
    plot.ymin = low < high ? low : high / 10;
    plot.ymax = high;
    OverTheRangeGrid(plot);
    return plot;
}

MatterPlot ComputeEquilibriumThicknessPlot(const Creglage &ion, Compound &material, const MatterProgress &progress)
{
    MatterPlot plot = Begin(1, EquilibriumThicknessPlotTitle(ion, material),
                            QStringLiteral("Equilibrium thickness, ") + UnitName(material));
    const double f = ThicknessUnitPerMgCm2(material);
    const std::vector<double> E = GeometricGrid(1, 2000);
    const int n = static_cast<int>(E.size()); // points
    // The curves are created empty first, because the loop below goes through the energies outside
    // and the methods inside, adding one point to each curve per energy.
    for (int method = 0; method < EquilibriumMethodCount; ++method)
        plot.curves.push_back(MatterCurve{Latin(EquilibriumMethodLabels[method]), E, {}});
    for (int i = 0; i < n; ++i) {
        if (progress) progress(100 * (i + 1) / n);
        for (int method = 0; method < EquilibriumMethodCount; ++method) {
            const double t = EquilibriumThickness(method, ion, E[i], material);
            plot.curves[method].y.push_back(std::isfinite(t) && t > 0 ? f * t : 0.0);
        }
    }
    double low = std::numeric_limits<double>::max(), high = 0;
    for (const MatterCurve &c : plot.curves) {
        // Unlike SmallestPositive this lets zeros through, which a linear axis can show; a zero
        // minimum is then replaced by 1e-5 below.
        for (double v : c.y) low = std::min(low, v);
        high = std::max(high, Largest(c));
    }
    plot.xmin = 0.999;
    plot.xmax = 2002;
    plot.ymin = 0.95 * (low > 0 ? low : 1e-5);
    plot.ymax = 1.05 * high;
    plot.logX = plot.logY = false;
    plot.yMode = 1;
    plot.info[0] = QStringLiteral("apply ZOOM for details");
    plot.info[1] = QStringLiteral("\"GLOBAL\" works just for projectile with Z &gt; 28 ");
    plot.info[2] = QStringLiteral("and for energy region 30 &lt; E [MeV/u] &lt; 2000");
    return plot;
}

MatterPlot ComputeAngularStragglingPlot(const Creglage &ion, Compound &material, const MatterProgress &progress)
{
    MatterPlot plot = Begin(8, AngularStragglingPlotTitle(ion, material), QStringLiteral("Angle, mrad"));
    const std::vector<double> E = GeometricGrid(0.03, 1000);
    double lowLast = std::numeric_limits<double>::max(), highFirst = 0;
    for (int method = 0; method < AngularStragglingMethodCount; ++method) {
        Report(progress, method, AngularStragglingMethodCount);
        plot.curves.push_back(Curve(Latin(AngularStragglingMethodLabels[method]), E, [&](double e) {
            // 1.0 is the thickness in mg/cm2 that the second info line quotes, so the two must
            // change together.
            return ion.AngularStraggling(e, material, 1.0, method);
        }));
        const MatterCurve &c = plot.curves.back();
        // The angle falls with energy, so the last points of the curves give the bottom of the
        // axis and the first points the top. Zeros are left out of the minimum as the axis is
        // logarithmic.
        if (c.y.back() > 0) lowLast = std::min(lowLast, c.y.back());
        highFirst = std::max(highFirst, c.y.front());
    }
    plot.xmin = 0.0297;
    plot.xmax = 1010;
    plot.ymin = 0.99 * (lowLast < std::numeric_limits<double>::max() ? lowLast : 1e-6);
    plot.ymax = 1.01 * highFirst;
    plot.logX = plot.logY = true;
    plot.yMode = 0;
    plot.info[0] = QStringLiteral("Theta<sup>rms</sup><sub>PLANE</sub> = 1/sqrt(2) * Theta<sub>rms</sub><sup>SPACE</sup>");
    plot.info[1] = QStringLiteral("The thickness of material used in calculations is equal to 1 mg/cm<sup>2</sup>");
    plot.info[2] = QStringLiteral("apply ZOOM for details");
    return plot;
}
