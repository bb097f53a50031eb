/*
 * Draws a calculated twin-solenoid system in a six-panel window. BuildPanels copies the curves of
 * a plot data set into six Panel objects, which collect the extremes as curves arrive; SetupPanel
 * turns those extremes into axis ranges, and CurveLists reshapes a panel into the pointer arrays
 * the plot calls take. PlotTwinSol runs this chain once for the main set, adding bands, markers,
 * titles and information lines, and once more when a scratch set is given. The same Panel objects
 * serve both passes, so the final ranges cover both sets.
 */
#include "tools/foils_catcher_solenoids/twinsol_plot.h"

#include "core/distributions/distribution.h"
#include "core/distributions/distribution2.h"
#include "core/distributions/math_helpers.h"
#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "optics/beam.h"
#include "optics/solenoid.h"
#include "optics/twinsol_plot_data.h"
#include "plot/plot_data.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

const char *const TwinSolKindNames[3] = {"MatrSigma", "MatrRay", "RayTrace"};

namespace {

// Indexed by quantity, which is also the curve's offset inside a family: even offsets are
// positions in mm, odd ones angles in mrad.
const char Letters[] = "XTYPra";

// The panels' places in the 1000 x 1000 scene (x1, y1, x2, y2, y upward).
const double Panels[6][4] = {{0, 1000, 333, 500},   {0, 500, 333, 0},   {334, 1000, 666, 500},
                             {334, 500, 666, 0},    {667, 1000, 1000, 500}, {667, 500, 1000, 0}};

// The curves of one panel and the extremes over every curve it was given.
struct Panel
{
    // xMin starts at 0, so the collected range reaches down to 0 or below; the other three start
    // at huge opposite values and take over the first curve's extremes.
    double xMin = 0, xMax = -1e50, yMin = 1e50, yMax = -1e50;
    std::vector<std::unique_ptr<distribution>> curves;
    std::vector<QByteArray> names;

    // Takes ownership of c. The name is kept as Latin-1 bytes because the plot calls want plain
    // character pointers.
    void Add(distribution *c, const QString &name)
    {
        xMin = std::min(xMin, c->MinX());
        xMax = std::max(xMax, c->MaxX());
        yMin = std::min(yMin, c->MinValue());
        yMax = std::max(yMax, c->MaxValue());
        curves.emplace_back(c);
        names.push_back(name.toLatin1());
    }
    // Drops the curves but leaves the extremes, so a second set added afterwards widens the ranges
    // instead of starting them anew.
    void Clear()
    {
        curves.clear();
        names.clear();
    }
};

// The curves of one set of plot data into the six panels, names prefixed.
void BuildPanels(const TwinSolPlotData &data, const TwinSolPlotOptions &options, const QString &prefix,
                 Panel panels[6])
{
    const int on[3] = {options.TransportBeamSigma > 0, options.TransportBeamRay > 0, options.RayTrace > 0};
    const int q = options.SelectedPlot;
    distribution *const *c = data.Curves;
    // Quantity 0 of kind 2 becomes "X  RayTrace", or "scratch X  RayTrace" with the scratch
    // prefix.
    auto name = [&](int quantity, int kind) {
        return prefix + QString("%1  %2").arg(Letters[quantity]).arg(TwinSolKindNames[kind]);
    };
    for (int kind = 0; kind < 3; ++kind)
        if (on[kind]) panels[0].Add(new distribution(*c[TwinSolPlotData::Family(kind) + q]), name(q, kind));

    // The velocity components of the traced ray.
    const int trace = TwinSolPlotData::Family(2);
    // Four copies of the beta curve share its grid; three are overwritten with components below
    // and the fourth stays as the total.
    const distribution &beta = *c[TwinSolPlotData::Beta];
    distribution *components[4];
    for (auto &b : components) b = new distribution(beta);
    for (int i = 0; i <= beta.n; ++i) {
        // The traced angles are in mrad, hence the division by 1000 before the tangent turns them
        // into the slopes dx/dz and dy/dz.
        const double t = std::tan(c[trace + 1]->values[i] / 1000), p = std::tan(c[trace + 3]->values[i] / 1000);
        // The direction of flight is (t, p, 1), so dividing beta by that vector's length gives the
        // z component, and the slopes scale it to x and y. With t = 0.1 and p = 0, betaZ is beta /
        // 1.005.
        const double b = beta.values[i] / QuadratureSum(t, p, 1, 0);
        components[0]->values[i] = t * b;
        components[1]->values[i] = p * b;
        components[2]->values[i] = b;
    }
    const char *const betaNames[4] = {"betaX", "betaY", "betaZ", "beta"};
    for (int k = 0; k < 4; ++k) {
        // The values were written directly into the copies, so the statistics are reset before Add
        // asks for the minimum and maximum.
        components[k]->ResetStatistics();
        panels[1].Add(components[k], prefix + QString("%1  %2").arg(betaNames[k], TwinSolKindNames[2]));
    }

    for (int kind = 0; kind < 3; ++kind) {
        if (!on[kind]) continue;
        const int f = TwinSolPlotData::Family(kind);
        for (int j : {0, 2, 4}) panels[2].Add(new distribution(*c[f + j]), name(j, kind));
        for (int j : {1, 3, 5}) panels[3].Add(new distribution(*c[f + j]), name(j, kind));
        // Starts as the Y curve over Z and then gets the X curve's values as its abscissa, point
        // by point, which leaves Y against X. The statistics have to follow that exchange.
        auto *xy = new distribution2(*c[f + 2]);
        xy->SetXValues(c[f]->values);
        xy->ResetStatistics();
        panels[4].Add(xy, prefix + QString("XY  %1").arg(TwinSolKindNames[kind]));
    }
    // The fields, like the velocity components, are added whatever kinds are switched on; the
    // other four panels stay empty without a kind.
    panels[5].Add(new distribution(*c[TwinSolPlotData::FieldR]), prefix + " BR ");
    panels[5].Add(new distribution(*c[TwinSolPlotData::FieldZ]), prefix + " BZ ");
}

void SetupPanel(TGraph &graph, int j, const Panel &p)
{
    // The floor of 1e-5 keeps a flat curve from giving an axis of zero height. Values from -10 to
    // 10 give a span of 20 and an axis from -10.6 to 10.6.
    const double span = std::max(p.yMax - p.yMin, 1e-5);
    graph.SetupPlot(j, Panels[j][0], Panels[j][1], Panels[j][2], Panels[j][3], 1, p.xMin - 0.1, p.xMax + 1.0,
                    p.yMin - 0.03 * span, p.yMax + 0.03 * span, false, true, false);
}

// The panel's curves as the plot calls take them.
struct CurveLists
{
    std::vector<const distribution *> curves;
    std::vector<const distribution2 *> xy;
    std::vector<const char *> names;
    std::vector<double> weights;
    // The pointers are borrowed from the panel, so the lists must not outlive it or its next
    // Clear. The xy entries are null for plain distributions and are used just for the XY panel,
    // whose curves are all distribution2.
    explicit CurveLists(const Panel &p)
    {
        for (size_t k = 0; k < p.curves.size(); ++k) {
            curves.push_back(p.curves[k].get());
            xy.push_back(dynamic_cast<const distribution2 *>(p.curves[k].get()));
            names.push_back(p.names[k].constData());
            weights.push_back(1);
        }
    }
    int Count() const { return static_cast<int>(curves.size()); }
};

QString Trimmed(double x)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", x);
    TrimNumberText(text, ' ');
    return QString::fromLatin1(text).trimmed();
}

QString FourValues(const BEAM &b)
{
    QStringList items;
    for (int k = 0; k < 4; ++k) items << Trimmed(b[k]);
    return items.join(',');
}

QString SolenoidText(const char *head, const o_solenoid &s)
{
    return QString::asprintf("%s L1=%.1fm; &nbsp; L2=%.1fm; &nbsp; Coil=%.1fm; &nbsp; B0=%.3fT; &nbsp; Efield=%s;", head,
                             s.FirstHalf, s.SecondHalf, s.CoilLength, s.Field, s.Electrode.Use ? "Yes" : "No");
}

} // namespace

TGraph *PlotTwinSol(TwinSolSystem &s, const TwinSolPlotData &data, const TwinSolPlotData *scratchData,
                    const TwinSolPlotOptions &options)
{
    const int q = options.SelectedPlot;
    Panel panels[6];
    BuildPanels(data, options, QString(), panels);

    auto *graph = new TGraph(nullptr, 1, 1);
    graph->show();
    graph->SetTitle("Twin Sol");
    graph->ShowProgress();
    graph->HideProgress();
    graph->CreatePlots(6, false);

    // The solenoids' coils and the absorber as bands, in the bore's height and
    // over the whole height.
    std::vector<PlotBand> bore, full;
    const char *const labels[3] = {"SOL1", "SOL2", "Defs"};
    const int colours[3] = {12, 12, 5};
    for (int i = 0; i < 3; ++i) {
        const o_solenoid &sol = s.Solenoids[i];
        // The first solenoid is drawn whatever its Use flag says; the second and the defocusing
        // one need it.
        if (i > 0 && !sol.Use) continue;
        // The coil is centred at FirstHalf and drawn 1 mm short at either end. FirstHalf 1.0,
        // CoilLength 0.6 and Offset 2 give a band from 2.701 to 3.299 m. The start is held at 0
        // before the offset is added, so a long coil does not begin ahead of its own solenoid.
        const double x1 = std::max(0.0, sol.FirstHalf - sol.CoilLength / 2 + 0.001) + sol.Offset;
        const double x2 = sol.FirstHalf + sol.CoilLength / 2 - 0.001 + sol.Offset;
        PlotBand b;
        b.Set(colours[i], labels[i], x1, x2, -sol.Bore * 1000, sol.Bore * 1000);
        bore.push_back(b);
        b.Set(colours[i], labels[i], x1, x2, -777, -777);
        full.push_back(b);
    }
    if (s.UseAbsorber) {
        const double bore0 = s.Solenoids[0].Bore;
        PlotBand b;
        // The absorber band is 0.05 m long and a fifth as high as the first solenoid's: a bore of
        // 0.1 m gives 20 mm either way instead of 100 mm.
        b.Set(3, "Degr", s.AbsorberPosition, s.AbsorberPosition + 0.05, -bore0 * 200, bore0 * 200);
        bore.push_back(b);
        b.Set(3, "Degr", s.AbsorberPosition, s.AbsorberPosition + 0.05, -777, -777);
        full.push_back(b);
    }
    // Pointers are taken only now that both vectors are complete, since a further push_back could
    // move the elements.
    std::vector<const PlotBand *> borePointers, fullPointers;
    for (const PlotBand &b : bore) borePointers.push_back(&b);
    for (const PlotBand &b : full) fullPointers.push_back(&b);

    const double firstEnd = s.Solenoids[0].FirstHalf + s.Solenoids[0].SecondHalf;
    const double total = s.TotalLength();
    QString select = "select:    ";
    // Position 8 lies just behind "select: ", so quantity 0 reads "select: X".
    select.insert(8, QChar(Letters[q]));
    const QString notes[6] = {select, "velocity", "spatial", "angular", "XY-plane", "B-field (@ ray trajectory)"};
    const char *const yTitles[6] = {q % 2 ? "angle (mrad)" : "X,Y,R (mm)", "beta", "X,Y,R (mm)", "angle (mrad)",
                                    "Y (mm)", "B (Tesla)"};
    for (int j = 0; j < 6; ++j) {
        TMyPlot *plot = graph->plots[j];
        plot->SetNoteText(notes[j]);
        SetupPanel(*graph, j, panels[j]);
        plot->SetAxisTitles(j == 4 ? "X (mm)" : "Z (m)", yTitles[j]);
        const CurveLists lists(panels[j]);
        if (j == 4) {
            plot->SetXYCurves(lists.Count(), lists.xy.data(), lists.names.data(), lists.weights.data(), 1, true, 0,
                              false);
            plot->SetXMarker(1e-5, 0);
        } else {
            // The bore height is in mm, so it fits just the position panels: the spatial one, and
            // the first one when an even quantity is chosen. Panels in mrad, beta or tesla take
            // the full-height bands.
            const bool boreBands = j == 2 || (j == 0 && q % 2 == 0);
            const auto &bands = boreBands ? borePointers : fullPointers;
            plot->SetBands(static_cast<int>(bands.size()), bands.data());
            plot->SetDistributions(lists.Count(), lists.curves.data(), lists.names.data(), lists.weights.data(), 1,
                                   true, 0, false);
            // Arguments are half-width and centre, so the marker's edges fall on the end of the
            // first solenoid and the end of the system: ends at 3 m and 7 m give 2 and 5. The
            // added 1e-5 keeps the width above zero when the two ends coincide.
            plot->SetXMarker((total - firstEnd) / 2 + 1e-5, (firstEnd + total) / 2);
        }
        plot->SetYMarker(1e-5, 0);
    }

    const Cproj &ion = *s.Ion;
    QString line0 = QString::asprintf(
        "%s &nbsp;&nbsp;  (E=%.2f MeV/u &nbsp;or&nbsp; Ptrans=%.3f GeV/c) &nbsp;&nbsp;   Emittance:", ion.GetName(11),
        ion.energy, ion.MomentumPerCharge(ion.energy));
    line0 += FourValues(*s.Beams[0]) + " &nbsp;&nbsp;   Init.Ray:" + FourValues(*s.Beams[1]);
    graph->SetInfoLineText(line0, 0);
    QString line1 = SolenoidText("1<sup>st</sup> &nbsp; SOL:", s.Solenoids[0]);
    if (s.Solenoids[1].Use) line1 += "; &nbsp;   " + SolenoidText("2<sup>nd</sup> &nbsp; SOL:", s.Solenoids[1]);
    graph->SetInfoLineText(line1, 1);
    QString line2;
    if (s.Solenoids[2].Use) line2 = SolenoidText("Defoc.Solenoid: &nbsp;", s.Solenoids[2]);
    if (s.UseAbsorber) {
        if (!line2.isEmpty()) line2 += ";  &nbsp;  ";
        line2 += QString("Absorber: %1 &nbsp; L=%2m; &nbsp; ZmQ=%3;")
                     .arg(s.Absorber.Label(3, true))
                     .arg(s.AbsorberPosition, 0, 'f', 1)
                     .arg(s.ZmQAfterAbsorber);
    }
    if (!line2.isEmpty()) graph->SetInfoLineText(line2, 2);
    graph->ShowGraph(2);

    if (!scratchData) return graph;
    // The scratch curves join the panels, each set up again over both sets.
    for (Panel &p : panels) p.Clear();
    // The lists now hold the scratch curves alone; the Add calls below append them to the plots,
    // while bands, titles and markers stay from the first pass.
    BuildPanels(*scratchData, options, "scratch ", panels);
    for (int j = 0; j < 6; ++j) {
        SetupPanel(*graph, j, panels[j]);
        const CurveLists lists(panels[j]);
        if (j == 4)
            graph->plots[j]->AddXYCurves(lists.Count(), lists.xy.data(), lists.names.data(), lists.weights.data());
        else
            graph->plots[j]->AddDistributions(lists.Count(), lists.curves.data(), lists.names.data(),
                                              lists.weights.data());
    }
    graph->Redraw();
    return graph;
}
