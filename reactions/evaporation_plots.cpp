/*
 * Turns evaporation results into plot data: nuclide-chart cells, curve panels and a ranking of
 * starting prefragments. The maps, the channel analysis and the panels read a cascade passed in as
 * const, so they belong between its Run and its Clear. The maps and the analysis share one walk
 * along the node list, with a callback choosing cells and values. The prefragment search instead
 * gates each candidate through the abrasion model, by default runs a cascade of its own for it,
 * and sums what reaches the final nucleus. It depends on the globals Projectile, EvapMethod and
 * MainPrefragmentModel, and clears StopFlag when it ends.
 */
#include "reactions/evaporation_plots.h"

#include "core/distributions/distribution2.h"
#include "core/distributions/run_control.h"
#include "core/gui_services.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/numerics/rich_text.h"
#include "core/state/globals.h"
#include "reactions/abrasion_ablation_cascade.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/prefragment_model.h"
#include "reactions/production_cs.h"
#include "reactions/reaction_settings.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

// ---------------------------------------------------------------------------
// Chart cells
// ---------------------------------------------------------------------------

void ChartCells::Begin(int N0, int Z0)
{
    // The frame starts one unit either side of (N0, Z0), and Add can only widen it, so even an
    // empty map has usable axes.
    x.clear();
    halfX.clear();
    y.clear();
    halfY.clear();
    value.clear();
    xmin = N0 - 1;
    xmax = N0 + 1;
    ymin = Z0 - 1;
    ymax = Z0 + 1;
}

void ChartCells::Add(int N, int Z, double v)
{
    x.push_back(N);
    halfX.push_back(0.5);
    y.push_back(Z);
    halfY.push_back(0.5);
    value.push_back(v);
    // -777 marks a cell without a value: it is stored, keeping the arrays equally long, but does
    // not stretch the axes.
    if (v == -777) return;
    // Half a unit is the cell's edge: with N0 = 20 the frame begins as 19 to 21, and a cell at N =
    // 25 moves xmax to 25.5.
    xmin = std::min(xmin, N - 0.5);
    xmax = std::max(xmax, N + 0.5);
    ymin = std::min(ymin, Z - 0.5);
    ymax = std::max(ymax, Z + 0.5);
}

// ---------------------------------------------------------------------------
// The five maps
// ---------------------------------------------------------------------------

EvaporationMapLook EvaporationMapLookOf(EvaporationMap map)
{
    switch (map) {
    case EvaporationMap::Residue:
        return {"Final Evaporation Residue cross-sections (WavFus)", true, "mb"};
    case EvaporationMap::Temperature:
        return {"Temperature (from average excitation energy excluding break-up)", false, "MeV"};
    case EvaporationMap::FissionEnergy:
        return {"Average fission excitation energy", false, "MeV"};
    case EvaporationMap::FissionCS:
        return {"Fission channel cross-sections", true, "mb"};
    // Break-up leaves the switch for the return after it, so every path returns a value.
    case EvaporationMap::BreakupCS:
        break;
    }
    return {"Break-up channel cross-sections", true, "mb"};
}

// The quantity that must be above 0 for a node to appear in the map. It is also the plotted value,
// except for FissionEnergy, which is tested on the temperature; a node with a temperature but no
// fission therefore still gives a cell, of value 0.
double EvaporationMapTested(EvaporationMap map, const AbraAbla &node)
{
    switch (map) {
    case EvaporationMap::Residue:
        return node.CSrest;
    case EvaporationMap::Temperature:
    case EvaporationMap::FissionEnergy:
        return node.Temperature;
    case EvaporationMap::FissionCS:
        return node.OutgoingCS[ChannelFission];
    case EvaporationMap::BreakupCS:
        break;
    }
    return node.OutgoingCS[ChannelBreakup];
}

double EvaporationMapValue(EvaporationMap map, const AbraAbla &node)
{
    // The mean excitation energy of a node is kept where it fissions (0 without fission).
    return map == EvaporationMap::FissionEnergy ? node.MeanExcit : EvaporationMapTested(map, node);
}

namespace {

// Walks the cascade's list from its first node until the end or n cells;
// cell says whether a node gives a cell and its value.
ChartCells WalkNodes(const EvaporationCascade &cascade, int n, int N0, int Z0,
                     const std::function<void(int)> &progress,
                     const std::function<bool(const AbraAbla &, double &)> &cell)
{
    ChartCells cells;
    cells.Begin(N0, Z0);
    int k = 0;
    // The limit n applies to accepted cells, while k counts visited nodes, so nodes refused by the
    // callback do not use up the limit.
    for (const AbraAbla *node = cascade.Head; node && cells.Count() < n; node = node->Next, ++k) {
        if (progress && n > 0) progress(100 * k / n);
        double v = 0;
        if (cell(*node, v)) cells.Add(node->N, node->Z, v);
    }
    return cells;
}

} // namespace

ChartCells EvaporationMapCells(const EvaporationCascade &cascade, EvaporationMap map, int N0, int Z0,
                               const std::function<void(int)> &progress)
{
    // The value is set before the test, but WalkNodes reads it only when the callback returns
    // true.
    return WalkNodes(cascade, cascade.ProcessedCount, N0, Z0, progress, [map](const AbraAbla &node, double &v) {
        v = EvaporationMapValue(map, node);
        return EvaporationMapTested(map, node) > 0;
    });
}

// ---------------------------------------------------------------------------
// The decay-channel analysis
// ---------------------------------------------------------------------------

void DecayAnalysisValues(const AbraAbla &node, int channel, double values[8])
{
    // Slots 0 to 3 are the quantities to show (input, residue, decayed further, output) and slots
    // 4 to 7 the possible denominators. The channel is clamped to the valid range, whose top index
    // stands for the initial population and takes its input from CSinit.
    const int c = std::clamp(channel, 0, AnalysisChannelInitial);
    values[0] = c == AnalysisChannelInitial ? node.CSinit : node.IncomingCS[c];
    values[1] = node.ResidueByChannel[c];
    // What came in and did not stay as residue: an input of 5 mb with 2 mb left gives 3 mb. A
    // residue above the input gives 0 rather than a negative value.
    values[2] = std::max(values[0] - values[1], 0.0);
    values[3] = node.OutgoingCS[c];
    // The input is repeated here so that it can also serve as a denominator.
    values[4] = values[0];
    values[5] = node.CSparent;
    values[6] = node.CSrest;
    values[7] = node.CSevapor;
}

double DecayAnalysisCell(const double values[8], const DecayAnalysisMode &mode)
{
    const double v = values[std::clamp(mode.value, 0, 3)];
    if (!mode.ratio) return v;
    // Denominator 0 is slot 4, the channel's own input: with value 1, a residue of 2 mb from 5 mb
    // gives 0.4.
    const double d = values[4 + std::clamp(mode.denominator, 0, 3)];
    // A zero, tiny or negative denominator yields the no-value mark that ChartCells::Add
    // recognises, instead of a division.
    return d < 1e-50 ? -777 : v / d;
}

ChartCells DecayAnalysisCells(const EvaporationCascade &cascade, const DecayAnalysisMode &mode, int N0, int Z0,
                              const std::function<void(int)> &progress)
{
    // Every visited node gives a cell, zeros and no-value marks included, so the limit is the
    // count of all nodes and not of those processed.
    return WalkNodes(cascade, cascade.NodeCount, N0, Z0, progress, [&mode](const AbraAbla &node, double &v) {
        double values[8];
        DecayAnalysisValues(node, mode.channel, values);
        v = DecayAnalysisCell(values, mode);
        return true;
    });
}

const char *DecayAnalysisUnit(const DecayAnalysisMode &mode)
{
    return mode.ratio ? " " : "mb";
}

// ---------------------------------------------------------------------------
// Excitation panels
// ---------------------------------------------------------------------------

void ExcitationWindowMarker(double L, double U, double upperAlternative, double &centre, double &halfWidth)
{
    // A negative upper limit means that none was given, and the caller's alternative replaces it.
    if (U < 0) U = upperAlternative;
    centre = (L + U) / 2;
    // A window from 10 to 30 gives centre 20 and half width 10. The minimum keeps a marker of
    // nonzero width when both limits coincide.
    halfWidth = std::max(std::fabs(U - L) / 2, 0.001);
}

namespace {

QString Legend(const distribution2 *d, const char *suffix)
{
    QString name = d->name ? QString::fromLatin1(d->name) : QString();
    name += QString::fromLatin1(suffix);
    // Long names are cut to 24 characters, suffix included, so the suffix is the first part to be
    // lost.
    return name.left(24);
}

// A null distribution is skipped, so callers can pass plot pointers unchecked. The panel keeps the
// pointer and not a copy: the distribution must outlive the panel.
void AddCurve(ExcitationPanel &panel, const distribution2 *d, const char *suffix)
{
    if (d) panel.curves.push_back({d, Legend(d, suffix)});
}

void AddNamed(ExcitationPanel &panel, const distribution2 *d, const char *name)
{
    if (d) panel.curves.push_back({d, QString::fromLatin1(name)});
}

void SetRanges(ExcitationPanel &panel)
{
    double top = 0, highX = 0, low = 0;
    bool first = true;
    for (const ExcitationPanelCurve &c : panel.curves) {
        const double m = c.curve->MaxValue();
        highX = std::max(highX, c.curve->MaxX());
        top = std::max(top, m);
        low = first ? 0.001 * m : std::min(low, 0.001 * m);
        first = false;
    }
    panel.xmin = -0.1;
    // The floor of 0.1 gives a panel without curves an x range up to 0.105.
    panel.xmax = 1.05 * std::max(0.1, highX);
    panel.ymin = 0.5 * low;
    panel.ymax = top;
}

} // namespace

std::vector<ExcitationPanel> ExcitationPanels(const EvaporationCascade &cascade, double L, double U,
                                              double upperAlternative)
{
    std::vector<ExcitationPanel> panels(4);
    panels[0].note = "Input parent distr.";
    panels[1].note = "Channels in exc.nucleus";
    panels[2].note = "Output daughter distr.";
    panels[3].note = "Emitted particle energies";
    panels[1].symbols = panels[3].symbols = true;

    ExcitationPanel &p0 = panels[0];
    // When PlotSumInit exists it is the sum shown here, and PlotSum moves to the second panel
    // under the name "sum without breakup".
    AddCurve(p0, cascade.PlotSumInit ? cascade.PlotSumInit : cascade.PlotSum, "");
    AddCurve(p0, cascade.PlotInit, "");
    for (int c = 0; c < 8; ++c) AddCurve(p0, cascade.PlotIncoming[c], "-parent");

    ExcitationPanel &p1 = panels[1];
    if (cascade.PlotSum) {
        if (cascade.PlotSumInit)
            AddNamed(p1, cascade.PlotSum, "sum without breakup");
        else
            AddCurve(p1, cascade.PlotSum, "");
    }
    AddNamed(p1, cascade.PlotResidue, "remain");
    for (int c = 0; c < 8; ++c) AddCurve(p1, cascade.PlotOutgoingByParent[c], "-channel");
    // The loop above covers channels 0 to 7; fission and break-up are added by their own indices,
    // break-up keeping its bare name.
    AddCurve(p1, cascade.PlotOutgoingByParent[ChannelFission], "-channel");
    AddCurve(p1, cascade.PlotOutgoingByParent[ChannelBreakup], "");

    for (int c = 0; c < 8; ++c) AddCurve(panels[2], cascade.PlotOutgoing[c], "-daughter");
    for (int c = 0; c < 8; ++c) AddCurve(panels[3], cascade.PlotParticle[c], "-particle");

    for (ExcitationPanel &p : panels) SetRanges(p);
    double centre = 0, half = 0;
    ExcitationWindowMarker(L, U, upperAlternative, centre, half);
    // The window applies to the excitation of the decaying nucleus, hence to the first two panels;
    // the daughter panel gets a thin marker at 0 instead.
    for (int i : {0, 1}) {
        panels[i].markerCentre = centre;
        panels[i].markerHalfWidth = half;
    }
    panels[2].markerCentre = 0;
    panels[2].markerHalfWidth = 0.0001;
    return panels;
}

// ---------------------------------------------------------------------------
// Initial prefragments
// ---------------------------------------------------------------------------

int PrefragmentGrid::Count() const
{
    // A final nucleus with more protons or neutrons than the beam has no prefragments. Otherwise
    // both ends count: Z 10 to 12 and N 10 to 14 give 3 * 5 = 15.
    if (Nf > Nb || Zf > Zb) return 0;
    return (Zb - Zf + 1) * (Nb - Nf + 1);
}

// Decides whether a candidate deserves a cascade and gives its excitation window. It returns true
// only with a positive cross section, a positive mean and a width of at least 0; low and high are
// written only then, whereas cs may be above 0 even on false.
bool PrefragmentExcitationGate(const Celement &candidate, double &cs, double &low, double &high)
{
    PrefragmentModel *model = MainPrefragmentModel;
    const Compound *target = TargetMaterialOfBlock();
    cs = 0;
    if (!model || !Projectile || !target) return false;
    // Only the first ingredient of the target material enters the calculation.
    const CIngradient &t = target->ingredients[0];
    double above = 0, at = 0;
    // The abrasion cross section depends on the mass number alone; the combinatorial factor turns
    // it into the value for this Z. The target mass is rounded to the nearest integer, so 207.98
    // counts as 208.
    cs = model->AbrasionCS(candidate.A, above, at, true) *
         double(PrefragmentCombinatorialFactor(candidate.A, candidate.Z, Projectile->A, Projectile->Z,
                                               int(t.mass + 0.5), t.Z));
    // Written as a negation so that a NaN is rejected too.
    if (!(cs > 0)) {
        cs = 0;
        return false;
    }
    const bool thermalize = model->settings && model->settings->Thermalization != 0;
    double mean = 0, width = -1;
    // Each branch must leave both mean and width set. The starting width of -1 fails the final
    // test if a model leaves it untouched.
    switch (EvapMethod) {
    case 1:
        model->PickupExcitationOf(candidate, mean, width, -1, thermalize);
        break;
    case 2:
        model->PolynomialExcitationOf(candidate, mean, width, nullptr, thermalize);
        break;
    case 3:
        model->HoleExcitationOf(candidate, mean, width, -1, thermalize);
        break;
    default:
        // The surface model: its mean, and the width it keeps.
        mean = model->MeanExcitation(candidate.A, true, true, true, thermalize);
        width = model->width;
        break;
    }
    // This looks at the mean as the chosen model gave it, before the thermalization step; the
    // surface model is exempt here and meets only the final test.
    if (EvapMethod >= 1 && EvapMethod <= 3 && mean <= 0) cs = 0;
    candidate.ThermalizeExcitation(mean, width);
    if (!(width >= 0 && mean > 0 && cs > 0)) return false;
    // The window is the mean plus or minus 1.1775 widths, cut at 0: mean 20 and width 10 give
    // 8.225 to 31.775, while mean 10 and width 10 start at 0.
    low = std::max(mean - 1.1775 * width, 0.0);
    high = mean + 1.1775 * width;
    return true;
}

QString RemainingTimeLabel(long long elapsed, int M, int k)
{
    // Average time per finished candidate times those left, the current one included: 60 s for k =
    // 20 of M = 100 gives 60 * 81 / 20 = 243 s, shown as 00:04:03. Multiplying first keeps the
    // integer division from losing precision.
    const long long remaining = k > 0 ? elapsed * (M - k + 1) / k : 0;
    return QString::asprintf("it remains %02d:%02d:%02d", int(remaining / 3600), int((remaining % 3600) / 60),
                             int(remaining % 60));
}

namespace {

double RunCandidateCascade(QObject *parent, const Celement &candidate, const Celement &finalNucleus, double low,
                           double high)
{
    EvaporationCascade cascade;
    // Run takes its nucleus by non-const reference, so it gets a copy and the candidate stays
    // unchanged.
    Celement start(candidate);
    // Mode 1 over the window from the gate, without result files. Nodes are kept after their decay
    // (remove is false) because the final nucleus is looked up afterwards, and its Z is the lowest
    // the cascade is asked to follow.
    cascade.Run(parent, start, 0, 1, false, finalNucleus.Z, false, false, false, low, high, AbrasionPopulationCode,
                0, QString(), QString(), QString(), &finalNucleus, 0);
    double value = 0;
    // The lookup does not create a node, so a final nucleus that was never reached gives 0. The
    // residue has to be read before Clear.
    if (cascade.FindNucleus(finalNucleus.Z, finalNucleus.N, false) && cascade.Current)
        value = cascade.Current->CSrest;
    cascade.Clear();
    return value;
}

long long SteadySeconds()
{
    using namespace std::chrono;
    // A steady clock keeps the time estimate unaffected by changes of the system time.
    return duration_cast<seconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

PrefragmentSearchResult SearchInitialPrefragments(const Celement &finalNucleus, const Celement &beam,
                                                  const PrefragmentSearchHooks &hooks)
{
    PrefragmentSearchResult r;
    PrefragmentGrid &g = r.grid;
    g = {finalNucleus.Z, finalNucleus.N, beam.Z, beam.N};
    const int M = g.Count();
    // A grid of one cell is the beam itself, which leaves nothing to search; done then keeps its
    // default.
    if (M <= 1) return r;
    r.done = true;

    ChartCells &cells = r.cells;
    // The whole grid is laid out beforehand at value 0, so skipped, rejected or unreached
    // candidates keep a cell and a stopped search still returns complete arrays.
    cells.x.assign(size_t(M), 0);
    cells.halfX.assign(size_t(M), 0.5);
    cells.y.assign(size_t(M), 0);
    cells.halfY.assign(size_t(M), 0.5);
    cells.value.assign(size_t(M), 0);
    for (int Z = g.Zf; Z <= g.Zb; ++Z)
        for (int N = g.Nf; N <= g.Nb; ++N) {
            const size_t i = size_t(g.Index(Z, N));
            cells.x[i] = N;
            cells.y[i] = Z;
        }
    // Axes (Nf - 1) - 0.5 .. (Nb + 1) + 0.5 and Zf - 1 .. (Zb + 1) + 0.2.
    cells.xmin = g.Nf - 1;
    cells.xmax = g.Nb + 1;
    cells.ymin = g.Zf - 1;
    cells.ymax = g.Zb + 1;

    QObject *const parent = hooks.progressParent;
    const auto cascade = hooks.cascade ? hooks.cascade
                                       : [parent](const Celement &candidate, const Celement &final, double low,
                                                  double high) {
                                             return RunCandidateCascade(parent, candidate, final, low, high);
                                         };
    const auto clock = hooks.seconds ? hooks.seconds : SteadySeconds;
    std::unique_ptr<ProgressGauge> gauge(hooks.newGauge ? hooks.newGauge() : Gui().NewProgressGauge());
    if (gauge) gauge->Start("Prefragments Plot", " ", 0, M, -320, 240);
    const long long start = clock();

    Celement local;
    // A caller may lend its own nucleus as working storage; each step of the search overwrites it.
    Celement &candidate = hooks.candidate ? *hooks.candidate : local;
    for (int Z = g.Zb; Z >= g.Zf && !r.stopped; --Z) {
        for (int N = g.Nf; N <= g.Nb; ++N) {
            if (StopRequested()) {
                r.stopped = true;
                break;
            }
            candidate.Set(Z, N, 0);
            // The beam is not its own prefragment, so at most M - 1 candidates are evaluated.
            if (Z == g.Zb && N == g.Nb) continue;
            const int k = r.evaluated++;
            // k is the number of earlier candidates; the label waits for two of them so that the
            // estimate has some elapsed time behind it.
            if (k >= 2) {
                const QString label = RemainingTimeLabel(clock() - start, M, k);
                if (gauge) {
                    gauge->SetLabelText(label);
                    gauge->SetValue(k);
                    if (gauge->CheckCancel()) {
                        StopFlag = 1;
                        r.stopped = true;
                        // This candidate was already counted but will not be calculated, so the
                        // count is taken back.
                        --r.evaluated;
                        break;
                    }
                }
            }
            double cs = 0, low = 0, high = 0;
            if (!PrefragmentExcitationGate(candidate, cs, low, high)) continue;
            ++r.cascades;
            const double value = cascade(candidate, finalNucleus, low, high);
            if (!(value > 0)) continue;
            cells.value[size_t(g.Index(Z, N))] = value;
            r.sum += value;
            // Distances are counted from the final nucleus and weighted by yield: 3 mb at distance
            // 1 and 1 mb at distance 3 give a mean of 6 / 4 = 1.5.
            r.sumN += (N - g.Nf) * value;
            r.sumZ += (Z - g.Zf) * value;
            // The strict comparison keeps the first of equal values, which in this loop order is
            // the one with higher Z, then lower N.
            if (value > r.bestValue) {
                r.bestValue = value;
                r.bestZ = Z;
                r.bestN = N;
            }
        }
    }
    if (r.sum > 0) {
        r.meanDN = r.sumN / r.sum;
        r.meanDZ = r.sumZ / r.sum;
    }
    if (gauge) gauge->Stop();
    // The flag is lowered so that later calculations are not stopped by this cancel; r.stopped
    // tells the caller about it, and the sums then cover the candidates done so far.
    StopFlag = 0;
    return r;
}

QString PrefragmentInfoLine(const QString &line0, const PrefragmentSearchResult &r)
{
    // A negative bestZ means that no candidate reached the final nucleus.
    const QString best =
        r.bestZ >= 0 ? QString::fromLatin1(Celement(r.bestZ, r.bestN).GetName(10)) : QString("none");
    // The angle brackets are written as entities because the line is rich text; the log passes it
    // through StripHtmlTags.
    return line0 + QString(": more probable ") + best +
           QString::asprintf("(%.2e mb); &lt;-dZ&gt;=%.2f &lt;-dN&gt;=%.2f", r.bestValue, r.meanDZ, r.meanDN);
}

QString PrefragmentLogText(const QString &caption, const QString infoLines[3], const PrefragmentSearchResult &r)
{
    const QString rule = QString(32, '-') + "\n";
    QString text = StripHtmlTags(caption) + "\n";
    for (int i = 0; i < 3; ++i)
        if (!infoLines[i].isEmpty()) text += StripHtmlTags(infoLines[i]) + "\n";
    text += rule + " # |  A  |  Z |  N |   CS,mb   |\n" + rule;
    std::vector<int> order;
    // Cells left at 0 are not listed, so the table can consist of its header alone.
    for (int i = 0; i < r.cells.Count(); ++i)
        if (r.cells.value[size_t(i)] > 0) order.push_back(i);
    // Indices are sorted rather than the cells, which stay in grid order for the plot; the stable
    // sort leaves equal values in that order too.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return r.cells.value[size_t(a)] > r.cells.value[size_t(b)]; });
    int rank = 0;
    for (int i : order) {
        const int Z = int(r.cells.y[size_t(i)]), N = int(r.cells.x[size_t(i)]);
        text += QString::asprintf("%3d| %3d | %2d | %2d | %0.3e |\n", ++rank, N + Z, Z, N, r.cells.value[size_t(i)]);
    }
    return text + rule;
}
