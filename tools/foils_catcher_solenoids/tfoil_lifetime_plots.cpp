// The foil window's three plot buttons. The numbers come from the model's
// plot functions (matter/foil_lifetime.h), computed on a snapshot of the
// window's model taken when the button is pressed; these slots only build
// the plot windows.
#include "tools/foils_catcher_solenoids/tfoil_lifetime_dlg.h"

#include "core/distributions/distribution.h"
#include "core/distributions/distribution2.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

QByteArray FoilLabel(const FoilLifetimeModel &m)
{
    Compound foil(m.Foil);
    return foil.Label(3, true).toUtf8();
}

// The structure line: head with the structure's name and the on-off ratio
// in per cent, then, when the beam is not stationary, the reduced pulse.
QString FluxLine(const FoilLifetimeModel &m, int structure, const char *head, const char *reduced)
{
    QString line = QString::asprintf(head, FluxStructureNames[structure], 100 * m.DutyFactor);
    if (structure != 0) line += QString::asprintf(reduced, m.ReducedPulse, m.ReducedFrequency);
    return line;
}

// Unset extremes (+-1e50: no point entered the range) give the fallback
// range: taken as they are, the logarithmic axis makes of them a range of
// about 1e47 to 1e50, far above every point, and the panel shows none of
// its curves.
void RangeOr(double &low, double &high, double fallbackLow, double fallbackHigh)
{
    if (!(low <= high)) {
        low = fallbackLow;
        high = fallbackHigh;
    }
}

} // namespace

TGraph *TFoilLifeTimeDlg::LastPlot() const
{
    return lastPlot;
}

QPointer<TGraph> TFoilLifeTimeDlg::OpenPlot(const char *title)
{
    QPointer<TGraph> graph = new TGraph(nullptr, 1, 1);
    lastPlot = graph;
    graph->show();
    graph->SetTitle(title);
    graph->ShowProgress();
    return graph;
}

void TFoilLifeTimeDlg::CmPlotSublimation()
{
    const FoilLifetimeModel m(model);
    const FoilSettingsRecord s = FoilSettings;
    QPointer<TGraph> graph = OpenPlot("Influence of sublimation (Stationary beam [2])");
    const FoilSublimationCurves c = StationarySublimationCurves(m, [&graph](int percent) {
        if (graph) graph->SetProgress(percent);
    });
    if (!graph) return; // closed while it computed
    graph->HideProgress();
    graph->CreatePlots(3, false);

    // Without a lifetime (none is reached) the time markers stand at 0.
    const double lambda = m.SublimationLifetime > 0 ? std::log10(m.SublimationLifetime) : 0;
    const QByteArray beam = m.Beam.GetName(10);
    const char *beamName = beam.constData(), *powerName = "j = beam power";
    const double one = 1;
    const distribution &table = m.SublimationTable;
    TMyPlot &height = *graph->plots[0], &emissivity = *graph->plots[1], &current = *graph->plots[2];

    graph->SetupPlot(0, 0, 1000, 500, 500, 1, table.Abscissa(0), table.Abscissa(table.n), 0.9 * table.MinValue(),
                     1.1 * table.MaxValue(), false, true, false);
    const distribution *curve = &table;
    height.SetDistributions(1, &curve, &beamName, &one, 1, true, 1, false);
    height.SetAxisTitles("Log10 ( time / sec )", "Thickness (micron)");
    height.SetXMarker(1e-4, lambda);
    height.SetYMarker(1e-4, m.Foil.Thickness(2) / 2);
    height.SetNote("Foil thickness");

    double low = c.EmissivityMin, high = c.EmissivityMax;
    RangeOr(low, high, 0, 1);
    graph->SetupPlot(1, 0, 500, 500, 0, 1, 0, 1, 0.9 * low, 1.1 * high, false, true, false);
    curve = &c.Emissivity;
    emissivity.SetDistributions(1, &curve, &beamName, &one, 1, true, 1, false);
    emissivity.SetAxisTitles("epsilon", "Log10 ( time / sec )");
    emissivity.SetXMarker(1e-4, s.epsilon);
    emissivity.SetYMarker(1e-4, lambda);
    emissivity.SetNote("Lifetime(epsilon)");

    double xLow = c.CurrentXMin, xHigh = c.CurrentXMax;
    RangeOr(xLow, xHigh, -2, 6);
    low = c.CurrentMin;
    high = c.CurrentMax;
    RangeOr(low, high, 0, 1);
    graph->SetupPlot(2, 500, 1000, 1000, 0, 1, 0.99 * xLow, 1.01 * xHigh, 0.9 * low, 1.1 * high, false, true, false);
    // Without a current density of the beam the curve stays empty.
    const double weight = c.HasCurrent ? 1 : 0;
    curve = &c.Current;
    current.SetDistributions(1, &curve, &powerName, &weight, 1, true, 0, false);
    current.SetAxisTitles("Log10 ( j / [puA/cm<sup>2</sup>]", "Log10 ( time / sec )");
    current.SetXMarker(1e-4, m.FluxDensity > 0 ? std::log10(m.FluxDensity) : 0);
    current.SetYMarker(1e-4, lambda);
    current.SetNote("Lifetime(j)");
    for (TMyPlot *p : graph->plots) p->SetDrawSymbols(1);

    graph->SetInfoLineText(QString::asprintf("Projectile Energy: %.2f MeV/u; &nbsp; Foil: %s", m.Beam.energy,
                                             FoilLabel(m).constData()), 0);
    graph->SetInfoLineText(QString::asprintf("Left top plot : power lost = %.2g W/cm<sup>2</sup> corresponds to current "
                                             "= %.2g W/cm<sup>2</sup>  or  %.2g puA/cm<sup>2</sup>    ",
                                             m.PowerLost, m.PowerDensity, m.FluxDensity), 1);
    graph->SetInfoLineText(QString::asprintf("&nbsp; &epsilon;=%.2f; &nbsp;&nbsp;      Method [2] :  &alpha;=%.2g cm "
                                             "K<sup>1/2</sup> sec<sup>-1</sup> ", s.epsilon, s.AlphaStationary), 2);
    graph->ShowGraph(2);
}

void TFoilLifeTimeDlg::CmPlotRadiation()
{
    // The curves are made on a copy of the model: the K1 of each reference
    // ion never reaches the dialog's model, which keeps the beam's K1.
    const FoilLifetimeModel m(model);
    const FoilSettingsRecord s = FoilSettings;
    QPointer<TGraph> graph = OpenPlot("Influence of radiation damages");
    const FoilRadiationCurves c = RadiationDamageCurves(m);
    graph->HideProgress();
    graph->CreatePlots(2, false);

    const int count = static_cast<int>(c.Ions.size());
    std::vector<const distribution *> lifetimes, temperatures;
    std::vector<const char *> legends;
    for (const FoilRadiationIon &ion : c.Ions) {
        lifetimes.push_back(&ion.Lifetime);
        temperatures.push_back(&ion.Temperature);
        legends.push_back(ion.Legend.c_str());
    }
    const std::vector<double> lifetimeWeights(count, c.LifetimeWeight), ones(count, 1.0);
    double low = c.LifetimeMin, high = c.LifetimeMax;
    RangeOr(low, high, 1, 10);
    graph->SetupPlot(0, 0, 1000, 500, 0, 1, -1, 6, low, high, true, true, false);
    // Surroundings at 7000 K or more leave no temperature below 7000 K to
    // set the range: it then spans 7000 K and the surroundings' temperature,
    // rising whichever is higher.
    low = c.TemperatureMin;
    high = c.TemperatureMax;
    RangeOr(low, high, std::min(s.InitialTemperature, 7000.0), std::max(s.InitialTemperature, 7000.0));
    graph->SetupPlot(1, 500, 1000, 1000, 0, 1, -1, 6, low, high, true, true, false);
    TMyPlot &left = *graph->plots[0], &right = *graph->plots[1];
    left.SetDistributions(count, lifetimes.data(), legends.data(), lifetimeWeights.data(), 1, true, 1, false);
    right.SetDistributions(count, temperatures.data(), legends.data(), ones.data(), 1, true, 1, false);
    left.SetAxisTitles("Log10 ( j / [puA/cm<sup>2</sup>])", "Lifetime (sec)");
    right.SetAxisTitles("Log10 ( j / [puA/cm<sup>2</sup>])", "Temperature (K)");
    // No current density of the beam: no place for the markers.
    if (m.FluxDensity > 0) {
        left.SetXMarker(0.001, std::log10(m.FluxDensity));
        right.SetXMarker(0.001, std::log10(m.FluxDensity));
    }
    left.SetNote("Lifetime");
    right.SetNote("Temperature for stationary beam");

    graph->SetInfoLineText(QString::asprintf("Projectile Energy: %.2f MeV/u; &nbsp;    Foil: %s", m.Beam.energy,
                                             FoilLabel(m).constData()), 0);
    graph->SetInfoLineText(FluxLine(m, s.FluxStructure, "Left plot:   %s; &nbsp;  On-off Ratio=%.2f%%",
                                    "; &nbsp; PulseLength<sub>reduced</sub>=%.3gsec; &nbsp;  "
                                                        "Rate<sub>reduced</sub>=%.2gsec<sup>-1</sup>"), 1);
    graph->SetInfoLineText(QString::asprintf("&epsilon;=%.2f;  &nbsp;    Displacement Energy=%.1f;    &nbsp;  %s=%.1f; "
                                             "&nbsp;    k<sub>2</sub>=%.1f",
                                             s.epsilon, s.DisplacementEnergy,
                                             s.SelectK1 != 0 ? "k<sub>1</sub><sup>reduced</sup>" : "k<sub>1</sub>",
                                             c.K1, s.foil_k2), 2);
    graph->ShowGraph(1);
}

void TFoilLifeTimeDlg::CmPulsedPlot()
{
    const FoilLifetimeModel m(model);
    const FoilSettingsRecord s = FoilSettings;
    QPointer<TGraph> graph = OpenPlot("Influence of sublimation (Pulsed beam [1])");
    // The run goes to its end whatever the progress dialog is told; only a
    // plot window closed while it computes (and so deleted) ends it.
    const FoilPulsedSimulation r = PulsedSublimationSimulation(m, [&graph](int percent) {
        if (graph) graph->SetProgress(percent);
        return !graph;
    });
    if (!graph) return;
    graph->HideProgress();
    graph->CreatePlots(2, false);

    const double rho0 = m.Foil.Thickness(7);
    const QByteArray beam = m.Beam.GetName(10);
    TMyPlot &left = *graph->plots[0], &right = *graph->plots[1];
    graph->SetupPlot(0, 0, 1000, 500, 0, 1, -r.StartTime, r.EndTime, 0, 1.1 * r.TemperatureMax, false, true, false);
    const double low = 0.9 * r.ThicknessMin > 0 ? 0.9 * r.ThicknessMin : 0;
    graph->SetupPlot(1, 500, 1000, 1000, 0, 1, r.StartTime, r.EndTime, low, 1.1 * r.ThicknessMax, false, true, false);
    const distribution2 *leftCurves[2] = {&r.Temperature, &r.PowerLost};
    const char *leftNames[2] = {"Temperature (K)", "Power Lost (% to t=0)"};
    const double weights[2] = {1, 1};
    left.SetXYCurves(2, leftCurves, leftNames, weights, 1, true, 4, false);
    const distribution2 *thickness = &r.Thickness;
    const char *beamName = beam.constData();
    right.SetXYCurves(1, &thickness, &beamName, weights, 1, true, 0, false);
    left.SetAxisTitles("Time (sec)", "Temperature (K)");
    right.SetAxisTitles("Time (sec)", "Thickness (mg/cm<sup>2</sup>)");
    if (r.Lifetime > 0) {
        left.SetXMarker(1e-6, r.Lifetime);
        right.SetXMarker(1e-6, r.Lifetime);
    }
    right.SetYMarker(1e-5 * rho0, 500 * rho0);
    left.SetNote("Temperature");
    right.SetNote("Foil thickness");
    left.SetDrawSymbols(0);
    right.SetDrawSymbols(0);

    graph->SetInfoLineText(QString::asprintf("%s projectile Energy: %.2f MeV/u; &nbsp; Foil: %s", beamName, m.Beam.energy,
                                             FoilLabel(m).constData()), 0);
    graph->SetInfoLineText(FluxLine(m, s.FluxStructure, "Left plot: %s; &nbsp;  On-off Ratio=%.2f%%",
                                    "; &nbsp; Pulse Length<sub>reduced</sub>=%.3g sec;  "
                                                        "&nbsp;&nbsp; Rate<sub>reduced</sub>=%.2g sec<sup>-1</sup>"), 1);
    QString line2 = QString::asprintf("Beam current = %.2g W/cm<sup>2</sup> &nbsp;  or &nbsp; %.2g puA/cm<sup>2</sup>; "
                                      "&nbsp; &epsilon;=%.2f", m.PowerDensity, m.FluxDensity, s.epsilon);
    if (r.Lifetime > 0) line2 += QString::asprintf("; &nbsp; Lifetime = %.3g sec", r.Lifetime);
    graph->SetInfoLineText(line2, 2);
    graph->ShowGraph(1);
}
