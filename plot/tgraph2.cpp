/*
 * Builds a two-dimensional identification plot: one spot per result-table row, repeated for each
 * RF period when the time of flight starts on the RF. The constructor fixes the two observable
 * codes and the number of entries. Build then finds the detector blocks, computes values and
 * widths for the entries, sets up both axes and their ranges, and hands the arrays to the first
 * sub-plot. The blocks stored in detectors tie the steps together, so FindDetectorBlocks has to
 * run before the rest. A step that fails leads to Abandon, which closes the window and makes Build
 * return false.
 */
#include "plot/tgraph2.h"
#include "plot/tmyplot.h"

#include "core/distributions/run_control.h"
#include "core/gui_services.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/block_reference.h"
#include "files/global_state.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "optics/calculated_fragment.h"
#include "optics/chain_queries.h"
#include "transmission/analysis/block_distributions.h"
#include "transmission/charge_estimate.h"
#include "transmission/result_table.h"
#include "transmission/summaries.h"
#include "widgets/get_main_window.h"
#include "widgets/message_titles.h"
#include "widgets/tmygauge.h"

#include <QMainWindow>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Marks an observable that was not computed. ComputeRanges compares the time of flight with it
// exactly, so it has to be stored unchanged.
constexpr double Undefined = -777;

struct Pair
{
    const char *title;
    int x, y; // observable codes
};

// The position in this table is the pair index, so reordering the rows changes which plot an index
// opens. For example, index 13 puts A/q (8) on x and Z (7) on y.
const Pair Pairs[TGraph2::PairCount] = {
    {"dE-ToF", 3, 1},   {"TKE-ToF", 3, 0}, {"dE-TKE", 0, 1},    {"dE-dE2", 1, 2},
    {"dE-X", 4, 1},     {"dE-Y", 6, 1},    {"TKE-X", 4, 0},     {"TKE-Y", 6, 0},
    {"ToF-X", 3, 4},    {"ToF-Y", 3, 6},   {"X-Y", 4, 6},       {"X-X2", 4, 5},
    {"Range-X", 4, 11}, {"Z-A/q", 8, 7},   {"Z vs A-2q", 9, 7}, {"Z vs A-3q", 10, 7},
};

// RF periods shown with an RF time-of-flight start ("Fraction of RF trigger").
int RfPeriodCount()
{
    // The fraction is cut to a whole number and kept at 1 or more: 2.9 gives 2 periods, 0.4 gives
    // 1. A zero here would leave the plot without entries.
    return PlotOptions ? std::max(1, int(PlotOptions->RfTriggerFraction)) : 1;
}

bool RfStart()
{
    return AcquisitionStart == 1;
}

// The name of the time-of-flight start mode, as the plot options show it.
QString StartModeName()
{
    const KeyChoice *mode = AcquisitionStartChoice;
    if (RfStart()) return QString::fromLatin1(mode ? mode->secondText : "RF      ");
    return QString::fromLatin1(mode ? mode->firstText : "Detector");
}

// Does the detector name of the plot options (a kind letter and the ordinal
// of the block among the blocks of its kind) name this block?
bool Names(const BLOCK *b, PlotDetectorSettings::Name which)
{
    // Without plot options no block matches, and the detector slots keep their default.
    return PlotOptions && BlockReferenceMatches(PlotOptions->names[which], b);
}

double Column(const Ccalc &row, int column)
{
    // A row without values, or with too few, reads as 0 instead of being read past its end.
    return row.values && column < row.valueCount ? row.values[column] : 0;
}

QString BlockName(const BLOCK *b)
{
    return b && b->name ? QString::fromLatin1(b->name) : QString();
}

} // namespace

const char *TGraph2::PairTitle(int index)
{
    return index >= 0 && index < PairCount ? Pairs[index].title : nullptr;
}

// Entry j stands for row j % rowsPerPeriod in RF period j / rowsPerPeriod. With 40 rows and 3
// periods there are 120 entries, and entry 85 is row 5 in period 2.
TGraph2::TGraph2(QWidget *parent, int index, int count) : TGraph(parent, 20, 2)
{
    pairIndex = index >= 0 && index < PairCount ? index : 0;
    detectors.xCode = Pairs[pairIndex].x;
    detectors.yCode = Pairs[pairIndex].y;
    const int rows = ResultTableLast + 1;
    if (count <= 0) {
        fragmentCount = rowsPerPeriod = rows;
    } else {
        // The caller's count is capped at the table size, since the entries index ResultTable
        // directly.
        fragmentCount = rowsPerPeriod = std::min(count, rows);
        // The chosen nucleus' rows first.
        if (!(OptionsRecord && OptionsRecord->PlotSortSwitch == 1) && StripperBlock && rows > 0)
            SortResultsByRateAtBlock(StripperBlock, false);
    }
    // UsesCode reads the codes in detectors, so this has to follow their assignment. Only
    // fragmentCount grows; rowsPerPeriod stays the divisor that leads from an entry back to its
    // row.
    if (UsesCode(3) && RfStart()) fragmentCount *= RfPeriodCount();
    SetTitle(Pairs[pairIndex].title);
    if (QMainWindow *main = GetMainWindow()) {
        // Queued, so that the main window's slots run from the event loop later and not inside
        // Build, which emits these signals shortly before it closes the window.
        connect(this, SIGNAL(sendRenewBlocks()), main, SLOT(CmRenewBlocks()), Qt::QueuedConnection);
        connect(this, SIGNAL(sendPlotOptions()), main, SLOT(on_action_PlotOptions_triggered()),
                Qt::QueuedConnection);
    }
}

TGraph2::~TGraph2() = default;

// Returns false so that Build can end with its result in one statement.
bool TGraph2::Abandon()
{
    FreeObservables();
    // A close while building is refused; the failed window must go.
    building = false;
    close();
    return false;
}

void TGraph2::WarnDetector(const QString &what)
{
    PlaySoundFile("monkey.wav");
    Gui().ShowTitledMessage(MessageKind::Warning, AttentionTitle, tr("See \"Plot Options\" dialog\n ==> %1").arg(what), this);
    emit sendPlotOptions();
}

// The slots start at the cup, so a name that matches nothing is reported as missing only in a
// chain without a Faraday cup. With a cup, unmatched start and stop detectors both sit on it, and
// the path test in Build catches that.
QString TGraph2::FindDetectorBlocks()
{
    using P = PlotDetectorSettings;
    DetectorSetup &d = detectors;
    d.Clear();
    BLOCK *cup = FirstFaradayCup();
    for (BLOCK **slot : {&d.dEBlock, &d.dE2Block, &d.tkeBlock, &d.xBlock, &d.x2Block, &d.yBlock,
                         &d.startBlock, &d.stopBlock})
        *slot = cup;
    // Up to the first Faraday cup (included); later matches replace earlier ones.
    auto walk = [cup](auto visit) {
        // Without a cup the comparison never holds and the walk covers the whole chain.
        for (BLOCK *b = FirstBlock; b; b = b->next) {
            if (b->enabled) visit(b);
            if (b == cup) break;
        }
    };
    walk([&d](BLOCK *b) {
        // Time detectors may be any matter block except the stripper, while the other detectors
        // below must be of kind Material.
        if (!b->IsMatter() || b == StripperBlock) return;
        if (Names(b, P::TofStart)) d.startBlock = b;
        if (Names(b, P::TofStop)) d.stopBlock = b;
    });
    walk([&d](BLOCK *b) {
        if (b->kind != BLOCK::Material) return;
        if (Names(b, P::DeDetector)) d.dEBlock = b;
        if (Names(b, P::De2Detector)) d.dE2Block = b;
        if (Names(b, P::TkeDetector)) d.tkeBlock = b;
        if (Names(b, P::XDetector)) d.xBlock = b;
        if (Names(b, P::X2Detector)) d.x2Block = b;
        if (Names(b, P::YDetector)) d.yBlock = b;
    });

    // Tested for every pair, also those without a time of flight, because Build uses the start
    // block to find the first axis block.
    if (!d.startBlock || !d.stopBlock) return "ToF settings";
    if (UsesCode(6) && !d.yBlock) return "Y-detector";
    // Each later test overwrites the name found before, so one detector is reported at a time:
    // dE-X with both missing gives "X-detector".
    QString missing;
    if ((UsesCode(1) || UsesCode(7) || UsesCode(8)) && !d.dEBlock) missing = "dE-detector";
    if (UsesCode(2) && !d.dE2Block) missing = "dE2-detector";
    if ((UsesCode(0) || UsesCode(9) || UsesCode(10) || UsesCode(11)) && !d.tkeBlock)
        missing = "TKE(Range)-detector";
    if (UsesCode(4) && !d.xBlock) missing = "X-detector";
    if (UsesCode(5) && !d.x2Block) missing = "X2-detector";
    return missing;
}

bool TGraph2::Build()
{
    PlotQuantityFlag = 0;
    // Turns null if the window is destroyed while the observables are computed; after that no
    // member may be touched.
    QPointer<TGraph2> self(this);
    const QString missing = FindDetectorBlocks();
    if (!missing.isEmpty()) {
        WarnDetector(missing);
        return Abandon();
    }
    const DetectorSetup &d = detectors;
    // A time of flight needs a flight path. Checked before any thickness is
    // changed: a dE thickness set to 100 and then the window ended for the
    // path would leave the block changed without a word and without the
    // blocks being renewed, the results then computed for the old thickness.
    const bool timed = UsesCode(3) || UsesCode(7) || UsesCode(8) || UsesCode(9) || UsesCode(10);
    if (timed && DistanceBetweenBlocks(d.startBlock, d.stopBlock) <= 0) {
        WarnDetector("The Path is equal to 0\n (for ToF)! Check for Faraday Cup");
        return Abandon();
    }
    bool thicknessSet = false;
    auto ensureThickness = [&thicknessSet](BLOCK *b) {
        // Only a block with a material and no positive thickness is changed; a thickness the user
        // has set stays.
        if (!b || !b->material || BlockThickness(b) > 0) return;
        b->material->SetThicknessValue(100);
        thicknessSet = true;
    };
    if (UsesCode(1) || UsesCode(7) || UsesCode(8)) ensureThickness(d.dEBlock);
    if (UsesCode(2)) ensureThickness(d.dE2Block);
    if (thicknessSet) {
        Gui().ShowTitledMessage(MessageKind::Warning, AttentionTitle, "One of dE-detectors thickness\n has been changed !", this);
        emit sendRenewBlocks();
        return Abandon();
    }

    if (ComputeObservables() < 0) return Abandon();
    if (!self) return false;

    CreatePlots(1, true);
    QString information, titles[2];
    // The x axis must come first: it assigns the information text and the y axis appends to it.
    // These calls also set axisCode, whose initial 12 lies outside the observable arrays read
    // below.
    detectors.xAxisBlock = SetupAxis(0, information, titles[0]);
    detectors.yAxisBlock = SetupAxis(1, information, titles[1]);
    // The last block is where the run preparation catches the transported fragment, and the first
    // is where its walk back ends. The start block counts towards the first one, so that the walk
    // reaches it and can give the flight time.
    detectors.lastAxisBlock = LaterBlock(detectors.xAxisBlock, detectors.yAxisBlock);
    detectors.earlierAxisBlock = EarlierBlock(detectors.xAxisBlock, detectors.yAxisBlock);
    detectors.firstAxisBlock = EarlierBlock(detectors.earlierAxisBlock, detectors.startBlock);

    // The yield gate: position n of the gate list after the stripper ("A<n>"),
    // taken when it lies behind the axes' blocks; the plots after a block
    // read the choice as the condition block of the last plot.
    YieldConditionBlock = nullptr;
    if (PlotOptions && PlotOptions->UseCondition) {
        BLOCK *gate = ConditionGateBlock(PlotOptions->names[PlotDetectorSettings::ConditionBlock]);
        // A gate in front of the axes' blocks is ignored. One behind them becomes the last axis
        // block, so the rates of the run preparation are taken up to the gate.
        if (gate && gate != detectors.lastAxisBlock && LaterBlock(gate, detectors.lastAxisBlock) == gate) {
            detectors.lastAxisBlock = gate;
            YieldConditionBlock = gate;
            SetYieldBlock(gate);
        }
    }

    SetInfoLine(FormatSettingsSummaryHtml(0, true), 0);
    SetInfoLine(FormatSettingsSummaryHtml(1, true), 1);
    SetInfoLineText(information, 2);
    plots[0]->SetAxisTitleTexts(titles[0], titles[1]);
    plots[0]->SetXCalibration(AxisCalibration(detectors, detectors.xCode));
    plots[0]->SetYCalibration(AxisCalibration(detectors, detectors.yCode));

    ComputeRanges();
    // Energy losses and Z cannot be negative, but the margin of two widths can go below zero: a
    // loss of 1 with width 2 would start the axis at -3.
    for (int c : {1, 2, 7}) ranges[c][0] = std::max(ranges[c][0], 0.0);
    const double *xr = ranges[axisCode[0]], *yr = ranges[axisCode[1]];
    SetupPlot(0, 0, 1000, 900, 0, 2, xr[0], xr[1], yr[0], yr[1], false, true, false);
    // Entries a Cancel left uncomputed hold no observables: they get no spot.
    plots[0]->SetIdentSpots(computedEntries, values[axisCode[0]].data(), widths[axisCode[0]].data(),
                            values[axisCode[1]].data(), widths[axisCode[1]].data(), rowsPerPeriod,
                            &spotEntries);
    // Has to follow SetIdentSpots, which is given pointers into these arrays. The ranges and axis
    // codes remain.
    FreeObservables();
    return !closed;
}

int TGraph2::ComputeObservables()
{
    if (ResultTableLast < 0 || fragmentCount <= 0 || rowsPerPeriod <= 0) return -1;
    const int n = fragmentCount;
    // All codes are filled, not just the two shown, since derived quantities draw on others: the
    // width of Z reads the dE arrays.
    for (int c = 0; c < CodeCount; ++c) {
        values[c].assign(size_t(n), Undefined);
        widths[c].assign(size_t(n), Undefined);
    }
    TMyGauge progress(nullptr, "Two-dimensional (\"ellipse\") plot initialization", nullptr, 0, n);
    progress.Start();
    const bool charge = UsesCode(7);
    computedEntries = 0;
    for (int j = 0; j < n; ++j) {
        // Cancel is looked for at every fifth entry. A Cancel at j = 10 leaves computedEntries at
        // 10, with entries 0 to 9 done.
        if (j % 5 == 0 && progress.StepAndCheck(j)) break;
        computedEntries = j + 1;
        const Ccalc *row = ResultTable[j % rowsPerPeriod];
        // An empty row keeps its -777 but still counts as computed.
        if (!row) continue;
        Ccalc ion(*row); // the calculation overwrites its current charge
        FragmentObservables o;
        o.setup.CopyFrom(detectors);
        o.ion = &ion;
        o.reaction = ion.GetReaction();
        o.rfPeriods = j / rowsPerPeriod;
        o.energy = Column(*row, Ccalc::EnergyAfterTargetColumn);
        o.energySpread = Column(*row, Ccalc::EnergyDeviationColumn);
        o.Calculate();
        auto set = [j](std::vector<double> &v, std::vector<double> &w, double value, double width) {
            v[size_t(j)] = value;
            w[size_t(j)] = width;
        };
        set(values[0], widths[0], o.tke, o.tkeSigma);
        set(values[1], widths[1], o.dE, o.dESigma);
        set(values[2], widths[2], o.dE2, o.dE2Sigma);
        set(values[3], widths[3], o.tof, o.tofSigma);
        set(values[4], widths[4], o.x, o.xSigma);
        set(values[5], widths[5], o.x2, o.x2Sigma);
        set(values[6], widths[6], o.y, o.ySigma);
        set(values[8], widths[8], o.massToCharge, o.massToChargeResolution);
        values[9][size_t(j)] = o.massMinus2q;
        values[10][size_t(j)] = o.massMinus3q;
        for (int k = 2; k <= 3; ++k) {
            double &w = widths[7 + k][size_t(j)];
            if (o.tke > 0 && o.massToCharge > 0) {
                const double a = k == 2 ? o.massMinus2q : o.massMinus3q;
                // Adds the relative widths of TKE and A/q in quadrature and scales them by the
                // root of the value, at least 1, so that the width does not vanish near A = kq.
                // For A-2q = 4, a TKE width of 1% and an A/q width of 0.5% give 2 * hypot(0.01,
                // 0.01), about 0.028.
                w = std::sqrt(std::max(1.0, std::fabs(a))) *
                    std::hypot(o.tkeSigma / o.tke, k * o.massToChargeResolution / o.massToCharge);
            } else {
                w = Undefined;
            }
        }
        set(values[11], widths[11], o.range, o.rangeSigma);
        if (charge) {
            const double beta = o.betaAtStop, dE = values[1][size_t(j)], dEWidth = widths[1][size_t(j)];
            // Reads the dE arrays of this entry, so it must come after they are set.
            const double k = ion.ChargeScaleFactor(beta, dE);
            const double Z = ion.Z;
            auto z = [k, Z](double b, double e) { return std::fabs(ChargeFromEnergyLoss(b, e, k) - Z); };
            // Each term is the mean deviation from the ion's Z when the inputs are moved up and
            // down by one width.
            const double w1 = (z(beta - o.betaResolution, dE) + z(beta + o.betaResolution, dE)) / 2;
            const double w2 = (z(beta, dE - o.dESigmaMaterial) + z(beta, dE + o.dESigmaMaterial)) / 2;
            // Velocity and energy loss move in opposite directions here, because a faster ion
            // loses less energy; moving them independently would ignore that correlation.
            const double w3 = (z(beta + o.betaSpread, dE - dEWidth) + z(beta - o.betaSpread, dE + dEWidth)) / 2;
            set(values[7], widths[7], Z, std::sqrt(w1 * w1 + w2 * w2 + w3 * w3));
        }
    }
    progress.Stop(true);
    return 1;
}

// The pointer leads into the block or to the global TKE calibration, so the caller must not delete
// it, and it is valid only as long as that block exists.
PhysValue *TGraph2::AxisCalibration(const DetectorSetup &d, int code)
{
    // Calibrations of a detector block: time of flight, energy loss, X, Y.
    auto of = [](BLOCK *b, int which) -> PhysValue * {
        // The cast gives null both for a null block and for one that is not a BLOCK_M, which
        // covers both cases without a calibration.
        auto *detector = dynamic_cast<BLOCK_M *>(b);
        return detector ? &detector->Calibrations[which] : nullptr;
    };
    switch (code) {
    case 0:
        return &TkeCalibration;
    case 1:
        return of(d.dEBlock, 1);
    case 2:
        return of(d.dE2Block, 1);
    case 3:
        return of(d.stopBlock, 0);
    case 4:
        return of(d.xBlock, 2);
    case 5:
        return of(d.x2Block, 2);
    case 6:
        return of(d.yBlock, 3);
    default:
        return nullptr;
    }
}

BLOCK *TGraph2::SetupAxis(int axis, QString &information, QString &axisTitle)
{
    const DetectorSetup &d = detectors;
    const int code = axis == 0 ? d.xCode : d.yCode;
    axisCode[axis] = code;
    QString text;
    BLOCK *block = nullptr;
    auto materialText = [](const BLOCK *b) { return b && b->material ? b->material->text : QString(); };
    switch (code) {
    case 0:
        block = d.tkeBlock;
        axisTitle = QString("Total energy (MeV) /before %1/").arg(BlockName(block));
        text = QString("1st TKE detector: %1").arg(BlockName(block));
        break;
    case 1:
        block = d.dEBlock;
        axisTitle = QString("Energy loss (MeV) /%1/").arg(BlockName(block));
        text = QString("dE: %1 - %2").arg(BlockName(block), materialText(block));
        break;
    case 2:
        block = d.dE2Block;
        axisTitle = QString("Energy loss (MeV) /%1/").arg(BlockName(block));
        text = QString("dE2: %1 - %2").arg(BlockName(block), materialText(block));
        break;
    case 3:
        block = d.stopBlock;
        axisTitle = "Time of flight (ns)";
        // The three names are filled in by one call, so a percent sign and digit inside a block
        // name are not taken for a placeholder.
        text = QString("Start: %1;  Stop: %2;  ACQ_start: %3")
                   .arg(BlockName(d.startBlock), BlockName(d.stopBlock), StartModeName());
        break;
    case 4:
        block = d.xBlock;
        axisTitle = "X-position (mm)";
        text = QString("X-detector: %1").arg(BlockName(block));
        break;
    case 5:
        block = d.x2Block;
        axisTitle = "X2-position (mm)";
        text = QString("X2-detector: %1").arg(BlockName(block));
        break;
    case 6:
        block = d.yBlock;
        axisTitle = "Y-position (mm)";
        text = QString("Y-detector: %1").arg(BlockName(block));
        break;
    case 7:
        // Z needs the velocity at the stop detector and the loss in the dE detector, so it is
        // known only at the later of the two.
        block = LaterBlock(d.stopBlock, d.dEBlock);
        axisTitle = "Z";
        text = " ";
        break;
    case 8:
        block = d.stopBlock;
        axisTitle = "A/q";
        text = "constructed from ToF and dE1 measurements";
        break;
    case 9:
    case 10:
        block = LaterBlock(d.stopBlock, d.tkeBlock);
        axisTitle = code == 9 ? "A-2q" : "A-3q";
        text = "constructed from ToF, TKE and dE1 measurements";
        break;
    case 11: {
        block = d.tkeBlock;
        const Compound *m = block ? block->material : nullptr;
        axisTitle = QString("Range (%1)").arg(m ? QString::fromLatin1(m->UnitName(0, m->Unit())) : QString()) +
                    QString(" [%1]").arg(BlockName(block));
        text = QString("Range-detector: %1").arg(BlockName(block));
        break;
    }
    default:
        axisTitle.clear();
        break;
    }
    // The separator follows the x text unless that text is the blank one of Z. For the Z-A/q pair
    // the A/q text comes first, then " ** ", then the blank.
    if (axis == 0)
        information = text + (text.startsWith(' ') ? QString() : QString(" ** "));
    else
        information += text;
    return block;
}

// Must run before FreeObservables: a code with empty arrays is skipped and keeps its old range.
void TGraph2::ComputeRanges()
{
    const double threshold = PlotOptions ? PlotOptions->Threshold2D : 0;
    for (int code : {detectors.xCode, detectors.yCode}) {
        if (code < 0 || code >= CodeCount || values[code].empty()) continue;
        const bool signedAxis = code == 4 || code == 5 || code == 6 || code == 11;
        // A value of 50 with width 3 spans 44 to 56, but 47 to 53 as a time of flight.
        const double reach = code == 3 ? 1 : 2;
        auto span = [&](bool gated, double &low, double &high) {
            low = 1e10;
            // Signed axes start far below zero, so that purely negative positions get a negative
            // upper end; on the others the upper end never falls below 0.
            high = signedAxis ? -1e10 : 0;
            for (int j = 0; j < computedEntries; ++j) {
                const double v = values[code][size_t(j)], w = widths[code][size_t(j)];
                if (code == 3 && v == Undefined) continue; // no time of flight
                const Ccalc *row = ResultTable[j % rowsPerPeriod];
                // The comparison is strict, so with a threshold of 0 fragments without rate do not
                // widen the axis.
                if (gated && !(row && Column(*row, Ccalc::RateColumn) > threshold)) continue;
                high = std::max(high, v + reach * w);
                low = std::min(low, v - reach * w);
            }
        };
        double low, high;
        span(true, low, high);
        // With no fragment above the threshold the start values would be the
        // range, low (1e10) above high: an inverted axis reaching 1e10, every
        // spot outside the frame. Then every spot's extent is the range, and
        // without any 0 to 1.
        if (low > high) span(false, low, high);
        if (low > high) {
            low = 0;
            high = 1;
        }
        // The range counts as signed above, so its lower end is cut at 0 here; Build does the same
        // for dE, dE2 and Z.
        if (code == 11) low = std::max(low, 0.0);
        ranges[code][0] = low;
        ranges[code][1] = high;
    }
}

void TGraph2::FreeObservables()
{
    for (int c = 0; c < CodeCount; ++c) {
        // Swapping with an empty vector releases the memory, which clear() would keep reserved.
        std::vector<double>().swap(values[c]);
        std::vector<double>().swap(widths[c]);
    }
}
