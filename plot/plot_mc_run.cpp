// Monte-Carlo runs in the plot window: the run states and their buttons, the
// run's loop that generates one time slice of events per pass and has the
// window repaint what was made, the batch budgets of the slices, and the
// event sources of a sub-plot with their weights, sampler and per-source
// statistics.
#include "plot/mc_run.h"
#include "plot/plot_settings.h"
#include "plot/tgraph.h"
#include "plot/tgraph2.h"
#include "plot/tmyplot.h"

#include "core/distributions/distribution2.h"
#include "core/distributions/run_control.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/global_state.h"
#include "optics/block.h"
#include "optics/block_statistics.h"
#include "optics/calculated_fragment.h"
#include "optics/result_columns.h"
#include "transmission/isol_catcher.h"
#include "transmission/mc_transmission.h"
#include "transmission/mc_two_body.h"
#include "transmission/transport.h"
#include "widgets/get_main_window.h"
#include "widgets/small_widgets.h"
#include "widgets/tmygauge.h"

#include <QAction>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>
#include <chrono>
#include <cmath>

int McBudgetEnvelope = 100;
int McBudgetDeposition = 10;
int McBudgetScatter = 500;
double LastMCEfficiency = 0;
int RayWriteErrors = 0;
int TwoBodyMcState = 0;
double TwoBodyMaxEvents = 100000;

double McSteadyClock()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

McClockFunction McClock = McSteadyClock;

double AdaptMcBudget(int &budget, int events, double seconds)
{
    const double rate = events / std::max(seconds, 1e-4);
    if (budget >= 2.5 * rate)
        budget = static_cast<int>(budget / 2.5);
    else if (budget < rate / 2.5)
        budget = static_cast<int>(budget * 2.5);
    return rate;
}

void BuildCountLevels(int largest, int levels[15])
{
    levels[0] = 1;
    const double r = std::exp(std::log(double(std::max(largest, 1))) / 14);
    double d = 1;
    for (int i = 1; i < 15; ++i) {
        d *= r;
        const double whole = std::floor(d);
        levels[i] = static_cast<int>(whole) + (d - whole > 1e-4 ? 1 : 0);
    }
}

// ---- run control of the window ----

namespace {
bool IsMapKind(int kind)
{
    return kind >= 26 && kind <= 30;
}
} // namespace

void TGraph::SetMonteCarloState(int state)
{
    mcState = state;
    for (TMyPlot *plot : plots) {
        plot->runState = state;
        // A run that does not generate shows no speed.
        if (state == 1 || state == -1) plot->eventRate = 0;
    }
    pb_MC->setVisible((kind == 20 || IsMapKind(kind)) && state == -1);
    pb_Stop->setVisible(state == 0 || state == 2);
    pb_Continue->setVisible(state == 1);
    label_pseudo->setVisible(kind == 20 && state >= 0);
}

void TGraph::CmButtonMonteCarlo()
{
    // Only the kinds that generate events run: for any other kind no painter
    // makes a slice, and the repaint loop below would spin until a stop.
    if (mcState != -1 || (kind != 20 && !IsMapKind(kind)) || plots.empty()) return;
    SetPlotsBusy(true);
    SetMonteCarloState(0);
    EnableAction(CmSavePlotMCAction, true);
    EnableAction(CmProjectionAction, true);
    EnableAction(CmContourAction, true);
    if (!IsMapKind(kind)) EnableAction(CmScaleEditAction, false);
    if (toolBar) toolBar->setEnabled(false);
    if (IsMapKind(kind)) {
        StartMonteCarloMaps();
        return;
    }
    // The identification plot: its spots give way to the events drawn from
    // the distributions prepared here.
    if (auto *identification = qobject_cast<TGraph2 *>(this)) {
        QPointer<TGraph> self(this);
        identification->PrepareIdentificationRun();
        if (!self) return;
    }
    for (Action a : {CmSigmaAction, CmFillCircleAction})
        if (actions[a]) actions[a]->setVisible(false);
    for (auto &arrow : plots[0]->scaleArrows)
        if (arrow) arrow->hide();
    SetPlotsBusy(false);
    RunMonteCarloLoop();
}

void TGraph::CmButtonMonteCarloStop()
{
    if (mcState != 0 && mcState != 2) return;
    SetMonteCarloState(1);
    if (toolBar) toolBar->setEnabled(true);
}

void TGraph::CmButtonMonteCarloContinue()
{
    if (mcState != 1) return;
    SetMonteCarloState(2);
    if (toolBar) toolBar->setEnabled(false);
    RunMonteCarloLoop();
}

void TGraph::StartMonteCarloMaps()
{
    SetPlotsBusy(true);
    SetMonteCarloState(0);
    if (toolBar) toolBar->setEnabled(false);
    SetPlotsBusy(false);
    RunMonteCarloLoop();
}

void TGraph::RunMonteCarloLoop()
{
    if (plots.empty()) return;
    QPointer<TGraph> self(this);
    McLoopActive = 1;
    building = true;
    RequestStop(false);
    StopFlag = 0;
    for (;;) {
        // The loop makes the events; the paint only draws them, so a hidden,
        // minimised or covered window runs on all the same.
        plots[0]->GenerateMonteCarloSlice();
        plots[0]->Refresh(true);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        if (!self) {
            McLoopActive = 0;
            return;
        }
        if (mcState == 1 || stopRequest || StopFlag) break;
    }
    // A cancelled ray-file gauge ends the loop too; the run is then stopped
    // like by the Stop button, so that the buttons tell the truth.
    CmButtonMonteCarloStop();
    plots[0]->FinishRayFileRun(nullptr);
    plots[0]->Refresh(true);
    building = false;
    McLoopActive = 0;
    QCoreApplication::processEvents();
}

void TMyPlot::GenerateMonteCarloSlice()
{
    if (runState == -1 || runState == 1 || busy) return;
    // A window never shown has not laid out its sub-plot yet.
    if (areaWidth <= 0 || areaHeight <= 0) Rescale();
    switch (kind) {
    case 20:
    case 26:
    case 27:
    case 28:
        GenerateScatterSlice();
        break;
    case 29:
        GenerateDepositionSlice();
        break;
    case 30:
        GenerateEnvelopeSlice();
        break;
    default:
        break;
    }
    FoldMcCounters();
}

// ---- event sources of a sub-plot ----

void TMyPlot::ClearMonteCarlo()
{
    for (auto &source : mcSources)
        if (source) source->Release();
    mcSources.clear();
    mcWeights.reset();
    mcSampler.reset();
    mcSumX.reset();
    mcSumY.reset();
    mcAccepted.reset();
    mcTried.reset();
    mcSourceCapacity = 0;
    mcTotalWeight = 0;
}

int TMyPlot::AllocateMonteCarlo(int n)
{
    ClearMonteCarlo();
    if (n <= 0) return n;
    mcSourceCapacity = n;
    mcSources.reserve(size_t(n));
    auto grid = [n](const char *name) { return std::make_unique<distribution>(0, n, n, name); };
    mcWeights = grid("MC weights");
    mcSampler = std::make_unique<distribution2P>(n);
    mcSumX = grid("MC sum X");
    mcSumY = grid("MC sum Y");
    mcAccepted = grid("MC accepted");
    mcTried = grid("MC tried");
    for (distribution *d : {mcWeights.get(), mcSumX.get(), mcSumY.get(), mcAccepted.get(), mcTried.get()}) {
        std::fill(d->values, d->values + d->n + 1, 0.0);
        d->ResetStatistics();
    }
    return 1;
}

namespace {
double ResultValue(const Ccalc &ion, int column)
{
    return column >= 0 && column < ion.valueCount && ion.values ? ion.values[column] : 1.0;
}

// The production weight of a fragment from its result row: rate times the
// target share over the total transmission; for the secondary-target
// mechanisms also the target's column.
double SourceWeight(const MCtransmission &source)
{
    if (source.raysFromFile || !source.ion) return 1;
    const Ccalc &ion = *source.ion;
    const double *r = ion.values;
    if (!r || ion.valueCount < 7) return 0;
    if (r[Ccalc::TotalTransmissionColumn] <= 1e-50) return 0;
    const int c = TargetBlock ? TargetBlock->firstColumn : -1;
    double w = r[0] * ResultValue(ion, 8 + c) / r[Ccalc::TotalTransmissionColumn];
    const int reaction = ion.GetReaction();
    if (reaction >= 9 && reaction <= 11) w *= ResultValue(ion, c);
    return w;
}
// The fragment transported once with its own mechanism, the walk stopping
// behind the target and the stripper; the options' mechanism and the
// engine's switch are given back.
void RefreshProductionValues(Ccalc &ion)
{
    if (!OptionsRecord || !TargetBlock || !StripperBlock || ResultColumnCount() <= 0) return;
    struct Restore
    {
        int reaction = OptionsRecord->Reaction;
        uint8_t targetOnly = TargetOnlyMode;
        ~Restore()
        {
            OptionsRecord->Reaction = reaction;
            TargetOnlyMode = targetOnly;
        }
    } restore;
    OptionsRecord->Reaction = ion.GetReaction();
    TargetOnlyMode = 1;
    ion.Transport(nullptr, nullptr, 0, true, true);
}
} // namespace

int TMyPlot::AddMonteCarloItem(MCtransmission *source)
{
    if (!source) return -2;
    if (mcSourceCount() >= mcSourceCapacity || !mcWeights) {
        source->Release();
        delete source;
        return -1;
    }
    mcSources.emplace_back(source);
    // The current fragment and the isotopes of a list have no row of their
    // own: one transport through the target and the stripper gives them
    // their production values (cross sections, rate and transmissions). It
    // runs before the cross sections are read: read first, a source would
    // carry the cross sections of the fragment's last transport (of another
    // set-up, or of none) into its events instead of this one's.
    if ((mcSourceMode == 0 || mcSourceMode == 2) && !source->raysFromFile && source->ion)
        RefreshProductionValues(*source->ion);
    if (source->raysFromFile || !source->ion) {
        source->sigmaTarget = source->sigmaStripper = 1.0;
    } else {
        source->sigmaTarget = ResultValue(*source->ion, Ccalc::TargetCrossSectionColumn);
        source->sigmaStripper = ResultValue(*source->ion, Ccalc::StripperCrossSectionColumn);
    }
    const double w = SourceWeight(*source);
    mcTotalWeight += w;
    const int count = mcSourceCount();
    mcWeights->values[count] = std::max(w, 0.0);
    mcWeights->ResetStatistics();
    const double beam = Projectile ? Projectile->intensity[2] : 0.0;
    beamPerEvent = beam / std::max(mcTotalWeight, 1e-50);
    return count;
}

int TMyPlot::InitMonteCarloItems(QWidget *parent)
{
    ResetAllMcCounters();
    const int count = mcSourceCount();
    TMyGauge gauge(nullptr, "Isotopes for MC", "", 0, count);
    gauge.Start();
    QMainWindow *main = GetMainWindow();
    auto showStatus = [&](const QString &text) {
        if (main) main->statusBar()->showMessage(text);
        if (owner) owner->statusBar()->showMessage(text);
    };
    for (int k = 0; k < count; ++k) {
        if (k % 25 == 0) {
            gauge.SetLabelText(QString::asprintf("Initialization: %d from %d", k + 1, count));
            gauge.Step(k);
        }
        if ((k + 1) % 50 == 0)
            showStatus(QString::asprintf(
                "Initialization #%d. Sometimes the Counter is stocked. Do not panic! Check CPU for speed",
                k + 1));
        MCtransmission &source = *mcSources[size_t(k)];
        source.rfPeriods = PlotOptions ? std::max(1, int(PlotOptions->RfTriggerFraction)) : 1;
        const int c = source.Prepare();
        if (c < 0) {
            gauge.Stop(false);
            showStatus(QString());
            QMessageBox::warning(parent, QString("Error = %1").arg(c),
                                 "MC array initalization error! \nPlease contact to WAVO++ authors. Sorry");
            return ~k;
        }
    }
    if (mcSampler && mcWeights) mcSampler->BuildFromWeights(2, false, *mcWeights);
    gauge.Stop(false);
    showStatus(QString());
    return count;
}

int TMyPlot::ChooseMonteCarloSource()
{
    const int count = mcSourceCount();
    if (count == 0) return -1;
    int k;
    if (mcSampleByWeight && mcSampler)
        // A draw at the very top of the range names the last source.
        k = std::clamp(static_cast<int>(mcSampler->Random()), 0, count - 1);
    else
        k = int(generatedCount % count);
    if (mcTried && k + 1 <= mcTried->n) mcTried->values[k + 1] += 1;
    return k;
}

void TMyPlot::AddSourceEvent(int k, double x, double y)
{
    if (k < 0 || !mcAccepted || !mcSumX || !mcSumY || k + 1 > mcAccepted->n) return;
    mcSumX->values[k + 1] += x;
    mcSumY->values[k + 1] += y;
    mcAccepted->values[k + 1] += 1;
}
