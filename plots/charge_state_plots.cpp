#include "plots/charge_state_plots.h"

#include "core/distributions/distribution.h"
#include "core/gui_services.h"
#include "core/nuclei/distribution_conversions.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "matter/stopping/charge_states.h"
#include "optics/block.h"
#include "optics/calculated_fragment.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "transmission/analysis/charge_state_scan.h"
#include "transmission/result_table.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The fragment carried to the block once: CurrentFragment in the working
// row, transported with its rate (the block keeps its distributions).
struct Transported
{
    Creglage ion;
    double rate = 0;
};

Transported TransportCurrentFragment()
{
    Transported t{Creglage(*CurrentFragment), 0};
    if (!WorkingRow) WorkingRow = new Ccalc(*CurrentFragment);
    *WorkingRow = *CurrentFragment;
    t.rate = WorkingRow->Transport(nullptr, nullptr, 0, true, true);
    return t;
}

QString Name(const Creglage &ion, int style)
{
    return QString::fromLatin1(ion.GetName(style));
}

QString Formula(BLOCK *block)
{
    return block->material ? block->material->Label(-1, true) : QString();
}

QString ReactionLine()
{
    const QString beam = Projectile ? QString::fromLatin1(Projectile->Title(0)) : QString();
    const QString target =
        TargetBlock && TargetBlock->material ? TargetBlock->material->Label(3, true) : QString();
    return QString("%1 + %2").arg(beam, target);
}

double BeamEnergy()
{
    return Projectile ? Projectile->energy : 0.0;
}

// The grid's distribution of a curve.
std::unique_ptr<distribution> GridCurve(const ChargeScanGrid &grid, const std::vector<double> &values,
                                        const QString &name)
{
    auto d = std::make_unique<distribution>(0.001, grid.Last(), grid.points, name.toLatin1().constData(),
                                            "% and MeV/u");
    for (int j = 0; j <= grid.points && j < int(values.size()); ++j) d->values[j] = values[j];
    d->ResetStatistics();
    return d;
}

// The energy distribution behind the block on the grid, and the working
// energy; weight 0 when the block holds none.
std::unique_ptr<distribution> EnergyCurve(BLOCK *block, const Creglage &ion, const ChargeScanGrid &grid,
                                          const char *name, bool &made, double &working)
{
    auto energy = std::make_unique<distribution>(0.001, grid.Last(), grid.points, "Energy", "Reglage");
    made = EnergyBehindLayer(block->ExitMomentum, ion, BeamEnergy(), *energy, working);
    if (made) energy->SetName(name);
    energy->SetUnit("Reglage"); // the setting fragment's curve, highlighted
    return energy;
}

// The mean-charge plot's energy curve: the block's output momentum
// distribution converted whenever the transport gave a rate, else the empty
// "Energy" distribution. A block that holds no momentum distribution at all
// (a null pointer) is not read, which would crash.
std::unique_ptr<distribution> MeanChargeEnergyCurve(BLOCK *block, const Creglage &ion,
                                                    const ChargeScanGrid &grid, double rate)
{
    auto energy = std::make_unique<distribution>(0.001, grid.Last(), grid.points, "Energy", "Reglage");
    if (rate != 0 && block->ExitMomentum) {
        DistributionMomentumToEnergy(ion, *block->ExitMomentum, *energy);
        energy->NormalizeToMax(false);
        energy->SetName("E-distrib");
    }
    energy->SetUnit("Reglage"); // the setting fragment's curve, highlighted
    return energy;
}

struct CurveSet
{
    std::vector<std::unique_ptr<distribution>> owned;
    std::vector<const distribution *> curves;
    std::vector<QByteArray> legendTexts;
    std::vector<const char *> legends;
    std::vector<double> weights;
    void Add(std::unique_ptr<distribution> d, const QString &legend, double weight)
    {
        curves.push_back(d.get());
        owned.push_back(std::move(d));
        legendTexts.push_back(legend.toLatin1());
        weights.push_back(weight);
    }
    const char *const *Legends()
    {
        legends.clear();
        for (const QByteArray &t : legendTexts) legends.push_back(t.constData());
        return legends.data();
    }
};

// What both plots begin with: the transported fragment, its Z, the energy
// grid (at least minimum points) and the shown window with its title (a
// format of the fragment's name, the block's name and the material's
// formula) and progress display.
struct PlotStart
{
    Transported t;
    int Z = 1;
    ChargeScanGrid grid;
    TGraph *graph = nullptr;
};

PlotStart StartPlot(BLOCK *block, int minimum, const char *title)
{
    PlotStart start{TransportCurrentFragment(), 1, {}, nullptr};
    start.Z = std::clamp(start.t.ion.Z, 1, ChargeStateMaxZ - 1);
    start.grid = ChargeScanGridFor(BeamEnergy(), DistributionPointCount, minimum);
    start.graph = new TGraph(nullptr, 1, 1);
    start.graph->show();
    start.graph->SetTitleText(QString(title).arg(
        Name(start.t.ion, 10), QString::fromLatin1(block->name ? block->name : ""), Formula(block)));
    start.graph->ShowProgress();
    return start;
}

// Information lines 0 (beam and target) and 1 (the fragment, style 14 when
// marked, and the material).
void FragmentInfoLines(TGraph *graph, const Creglage &ion, bool marked, BLOCK *block)
{
    graph->SetInfoLineText(ReactionLine(), 0);
    graph->SetInfoLineText(
        QString("Calculations for %1 ; &nbsp; Material: %2").arg(Name(ion, marked ? 14 : 10), Formula(block)),
        1);
}

} // namespace

void BeginChargePlot(BLOCK *block, bool clearOutput)
{
    if (!block) return;
    if (clearOutput && block->ExitMomentum) block->ExitMomentum->Clear();
    if (BlockThickness(block) <= 0)
        Gui().ShowTitledMessage(MessageKind::Warning, "Charge states plot",
                                "Thickness of selected \n\rmaterial is equal to 0!", nullptr);
}

TGraph *PlotChargeDistributions(BLOCK *block)
{
    if (!block || !block->material || !CurrentFragment || !OptionsRecord) return nullptr;
    PlotStart start = StartPlot(block, 256, "%1 equilibrium charge distribution after %2 (%3)");
    const Transported &t = start.t;
    const Creglage &ion = t.ion;
    const int Z = start.Z;
    const ChargeScanGrid &grid = start.grid;
    TGraph *graph = start.graph;
    const Compound &material = *block->material;

    // The fraction of every charge state against energy, each to a peak of 1
    // with 100 x its peak (per cent) as weight.
    const auto fractions =
        ScanChargeStateFractions(ion, material, grid, [graph](double p) { graph->SetProgress(int(p)); });
    CurveSet left;
    bool made = false;
    double working = BeamEnergy();
    std::unique_ptr<distribution> energy = EnergyCurve(block, ion, grid, "E-Distrib", made, working);
    left.Add(std::move(energy), "E-distr.", made ? 100 : 0);
    std::vector<double> stateWeights;
    for (int k = 0; k < Z; ++k) {
        auto d = GridCurve(grid, fractions[size_t(k)], QString("Z-q=%1").arg(k));
        const double peak = d->MaxValue();
        if (peak > 0) d->NormalizeToMax(false);
        stateWeights.push_back(100 * std::max(peak, 0.0));
        left.Add(std::move(d), QString::asprintf("q=%-3d Z-q=%-3d", Z - k, k), stateWeights.back());
    }
    const int shown = ShownChargeStateCurves(stateWeights);

    // The six models side by side at the working energy, forced to
    // equilibrium when the options switch the non-equilibrium path on (and
    // without that switch the path is not taken either): the equilibrium
    // fractions the title names.
    const ModelFractions models =
        FractionsByModel(ion, material, working, OptionsRecord->EquilibriumMode == 1,
                         [graph](double p) { graph->SetProgress(int(p)); });
    CurveSet right;
    for (int m = 0; m < ChargeStateModelCount; ++m) {
        auto d = std::make_unique<distribution>(
            0.0, double(Z), Z, QString("CM=%1").arg(m).toLatin1().constData(), "% and MeV/u");
        for (int q = 0; q <= Z; ++q) d->values[q] = models.percent[size_t(m)][size_t(q)];
        d->ResetStatistics();
        right.Add(std::move(d), ChargeStateModelNames[m], 1);
    }

    graph->HideProgress();
    graph->CreatePlots(2, false);
    graph->SetupPlot(0, 0, 1000, 500, 0, 0, grid.step, 0.95 * grid.Last(), 0, 95, true, true, false);
    TMyPlot *p0 = graph->plots[0];
    p0->SetDistributions(1 + shown, left.curves.data(), left.Legends(), left.weights.data(), 0, true, 1,
                         false);
    p0->SetAxisTitles("Energy after material (MeV/u)", "Fraction (%)");
    p0->SetXMarker(0.001, left.curves[0]->PeakCentroid(1));
    p0->SetYMarker(0.001, 100);
    p0->SetNote("Fraction versus fragment energy");

    QString method = QString("Charge Distribution Method is &lt;%1&gt;").arg(OptionsRecord->ChargeState);
    if (OptionsRecord->ChargeState == 1)
        method += QString::asprintf("; Coefficient Width=%.2f", G_LeonD);
    if (OptionsRecord->ChargeState == 3 || OptionsRecord->ChargeState == 4)
        method +=
            QString::asprintf(";    \"GLOBAL\" options:  Upper Boundary=%.1f", OptionsRecord->UB_Global);
    FragmentInfoLines(graph, ion, t.rate > 0, block);
    graph->SetInfoLineText(method, 2);

    TMyPlot *p1 = graph->plots[1];
    p1->SetNoteText(QString::asprintf("Fragment energy = %.1f MeV/u", working));
    p1->SetXMarker(0.001, Z);
    p1->SetYMarker(0.001, 100);
    graph->SetupPlot(1, 500, 1000, 1000, 0, 0, models.qMin - 1, models.qMax + 1, models.fMin / 5, 500, true,
                     true, false);
    p1->SetDistributions(ChargeStateModelCount, right.curves.data(), right.Legends(), right.weights.data(), 1,
                         true, 1, true);
    p1->SetAxisTitles("Charge state (q$+$)", "Fraction (%)");
    graph->ShowGraph(2);
    return graph;
}

TGraph *PlotMeanCharges(BLOCK *block)
{
    if (!block || !block->material || !CurrentFragment || !OptionsRecord) return nullptr;
    PlotStart start = StartPlot(block, 128, "%1 mean ionic charge <b>q</b> after %2 (%3)");
    const Transported &t = start.t;
    const Creglage &ion = t.ion;
    const int Z = start.Z;
    const ChargeScanGrid &grid = start.grid;
    TGraph *graph = start.graph;
    const auto means =
        ScanMeanCharges(ion, *block->material, grid, [graph](double p) { graph->SetProgress(int(p)); });

    CurveSet set;
    set.Add(MeanChargeEnergyCurve(block, ion, grid, t.rate), "E-Distr.", t.rate != 0 ? Z : 0);
    for (int m = 0; m < ChargeStateModelCount; ++m)
        set.Add(GridCurve(grid, means[size_t(m)], QString("CM=%1").arg(m)), ChargeStateModelNames[m], 1);

    graph->HideProgress();
    graph->CreatePlots(1, false);
    graph->SetupPlot(0, 0, 1000, 1000, 0, 1, 0.001, 0.95 * grid.Last(), 0, Z + 1, false, true, false);
    TMyPlot *plot = graph->plots[0];
    plot->SetDistributions(1 + ChargeStateModelCount, set.curves.data(), set.Legends(), set.weights.data(), 1,
                           true, 1, false);
    plot->SetAxisTitles("Energy after material (MeV/u)", "<q>");
    plot->SetXMarker(0.001, set.curves[0]->PeakCentroid(1));
    plot->SetYMarker(0.001, Z);
    FragmentInfoLines(graph, ion, t.rate != 0, block);
    graph->SetInfoLineText(
        QString::asprintf("\"GLOBAL\" options:  Upper Boundary=%.1f; &nbsp; %s", OptionsRecord->UB_Global,
                          OptionsRecord->EquilibriumMode == 0 ? "Equilibrium charge state"
                                                              : "use NonEquilibrium option"),
        2);
    graph->ShowGraph(0);
    return graph;
}
