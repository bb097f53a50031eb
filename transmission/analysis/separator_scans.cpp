/*
 * Runs three scans of the separator: the target's thickness or angle, the rigidity of the first
 * selecting block, and the pressure of a gas-filled separator. Each asks the host for its choices,
 * then at each grid point sets one quantity, adapts the rigidities, empties the result table,
 * transmits and reads the rows. The curves are scaled and handed to the host as a plot. Options,
 * fragments, materials and rigidities go back through scope guards, whereas StopFlag,
 * CalculationState and the result table are globals that the scans reset by hand, so two scans
 * must not overlap.
 */
#include "transmission/analysis/separator_scans.h"
#include "transmission/analysis/block_distributions.h"

#include "core/distributions/run_control.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_gfs.h"
#include "optics/block_optic.h"
#include "optics/calculated_fragment.h"
#include "optics/chain_queries.h"
#include "optics/result_columns.h"
#include "reactions/reaction_settings.h"
#include "reactions/secondary_reaction_settings.h"
#include "reactions/secondary_reactions.h"
#include "transmission/analysis/scan_guards.h"
#include "transmission/analysis/scan_settings.h"
#include "transmission/block_snapshot.h"
#include "transmission/charge_state_search.h"
#include "transmission/fragment_driver.h"
#include "transmission/optimum_target_state.h"
#include "transmission/result_table.h"
#include "transmission/summaries.h"
#include "transmission/transport.h"
#include "transmission/tuning.h"

#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// Rigidity in Tm found by the last scan; 0 after a scan that was stopped or in which nothing came
// through.
double BrhoScanOptimum = 0;

// The optimum-target loop does not look at the returned value: it judges the tuning by the
// rigidity left in the last selecting block.
int ScanHost::Tune()
{
    return TuneSpectrometer();
}

void ScanHost::Transmit()
{
    TransmitFragment(nullptr, 0, false);
}

double ScanHost::SearchChargeStates(Creglage &fragment)
{
    return OptimizeChargeStateCombination(&fragment, true);
}

namespace {

constexpr int PathMg = 3;     // mg/cm2 along the tilted path
constexpr int PathMicron = 2; // micrometres along the tilted path

// The result counts intervals, so curves have one point more: an option of 20 gives the points 0
// to 20. It is at least 4, so divisions by it need no check.
int IntervalCount(int option)
{
    return option < 4 ? 32 : option;
}

// The curve starts out at 0 everywhere, which is what points skipped by a stop or a dead target
// keep. The weight of 1 is replaced once the curve is normalized.
void MakeCurve(ScanCurve &c, const char *name, const QString &legend, double first, double last, int N,
               const char *unit)
{
    c.name = QString::fromLatin1(name);
    c.legend = legend;
    c.values = distribution(first, last, N, name, unit);
    c.values.Clear();
    c.weight = 1;
}

// Negative values become 0. The values are written directly, so the statistics stored in the
// distribution are dropped each time. The index is not checked: j must lie in 0 to N.
void Put(ScanCurve &c, int j, double v)
{
    c.values.values[j] = std::max(v, 0.0);
    c.values.ResetStatistics();
}

// A column the row does not have counts as the neutral factor 1.
double Column(const Ccalc &row, int column)
{
    return column >= 0 && column < row.valueCount ? row.values[column] : 1.0;
}

// Block column c(B)+k of the row; 1 where the block has no such column.
double BlockColumn(const Ccalc &row, const BLOCK *b, int k)
{
    if (!b || b->firstColumn < 0 || k >= b->columnCount) return 1.0;
    return Column(row, b->firstColumn + k);
}

// Product of the block columns c(B)+k over the enabled blocks from `from`
// through `to` (matter blocks only with matterOnly).
double Product(const Ccalc &row, const BLOCK *from, const BLOCK *to, int k, bool matterOnly)
{
    // Both ends are included, as the end is tested after the multiplication. A null start gives 1;
    // an end that is not met lets the product run to the end of the chain.
    double p = 1;
    for (const BLOCK *b = from; b; b = BLOCK::NextEnabled(b)) {
        if (!matterOnly || b->IsMatter()) p *= BlockColumn(row, b, k);
        if (b == to) break;
    }
    return p;
}

// The next selecting block behind b (no Faraday-cup stop).
BLOCK *NextSelecting(BLOCK *b)
{
    return BLOCK::FindSelectingForward(BLOCK::NextEnabled(b), false);
}

// Compares the nucleus alone; the charge state plays no part.
bool IsBeam(const Celement &n)
{
    return Projectile && n.Z == Projectile->Z && n.A == Projectile->A;
}

// The largest and the smallest positive value of a curve.
double MaxOf(const distribution &d)
{
    // Starting at 0 makes an empty curve return 0, which the callers test for.
    double m = 0;
    for (int i = 0; i <= d.n; ++i) m = std::max(m, d.values[i]);
    return m;
}
// Returns start when no value is positive, so calls can be chained over several curves.
double MinPositiveOf(const distribution &d, double start)
{
    double m = start;
    for (int i = 0; i <= d.n; ++i)
        if (d.values[i] > 0) m = std::min(m, d.values[i]);
    return m;
}

// The scanned variable at x: the thickness (mg/cm2 along the path) or the
// angle of the target, and of the stripper with "AngleTargetStripper".
void SetScanned(int variable, double x)
{
    if (variable == 0) {
        TargetBlock->material->SetThickness(x, PathMg);
        return;
    }
    TargetBlock->material->SetAngle(x);
    if (OptionsRecord->AngleTargetStripper != 0 && StripperBlock && StripperBlock->material)
        StripperBlock->material->SetAngle(x);
}

// One step of the optimum-target run (the windows of one scan); the saved
// items are put back when it returns. Returns the charge-state result
// dialog's answer (0 when it was not shown).
int OptimumTargetStep(ScanHost &host, const OptimumTargetChoice &choice, int mode, bool &ran)
{
    ran = false;
    const bool batch = mode == 1;
    const int S = choice.secondary != 0 ? 1 : 0;
    const int chargeOpt = OptimumTargetChargeOpt;
    const int mechanism = OptionsRecord->Reaction;

    OptimumTargetPlot plot;
    plot.batch = batch;
    // Mode 4 is the repeat with the accepted charge states, started by RunOptimumTarget; its
    // window is labelled as the third step, the search between the two scans being the second.
    plot.step = mode == 4 ? 3 : 1;
    plot.rateTitle = "Optimal target plot";
    if (choice.keep)
        plot.rateTitle += QString(" (keep %1 value)").arg(QString::fromLatin1(choice.keep->name));
    // The later titles replace the earlier ones, so mode 4 has the last word.
    if (chargeOpt != 0) plot.rateTitle = "Optimal target plot -- Charge state optimization: 1st step";
    if (mode == 4) plot.rateTitle = "Optimal target plot -- Charge state optimization: 3rd step";
    plot.transmissionTitle = "Transmission for optimal target plot";

    // What the run changes, put back by the guards on the way out.
    MaterialGuard targetGuard(TargetBlock);
    MaterialGuard stripperGuard(StripperBlock);
    FragmentGuard settingGuard(SettingFragment);
    BLOCK *first = BLOCK::FindSelectingForward(StripperBlock, true);
    // Taken before anything is tuned, so it holds the user's rigidities. The list ends at a
    // Faraday cup.
    SelectingBlocksGuard blocks(first, true);
    BLOCK *lastSelecting = blocks.Last();
    // The optical blocks may reach further than the last selecting one; the spatial transmission
    // is multiplied up to here, the angular one up to the last selecting block.
    BLOCK *lastOptical = first;
    for (BLOCK *b = first ? BLOCK::FindOpticalForward(BLOCK::NextEnabled(first), true) : nullptr; b;
         b = BLOCK::FindOpticalForward(BLOCK::NextEnabled(b), true))
        lastOptical = b;
    ValueGuard<double> threshold(OptionsRecord->threshold);
    ValueGuard<int32_t> fissionPoints(OptionsRecord->FisDeexcitFunctionPoints);
    ValueGuard<int32_t> chargeMode(OptionsRecord->ChargeStateMode);
    ValueGuard<int> cacheSelector(SecondaryCacheSelector);
    ValueGuard<int> secondaryOn(SecondaryReactions);
    ValueGuard<int32_t> secondaryPoints(SecondaryReactionPoints);
    // Fixed fission cross sections (fusion-fission, and Coulomb fission
    // unless energy-dependent ones were chosen): the tables in force serve
    // every point. Energy-dependent ones are rebuilt as the target changes.
    const bool fissionMechanism = mechanism == 2 || mechanism == 3;
    const bool fixedFission = fissionMechanism && choice.energyDependent == 0;
    ValueGuard<uint8_t> fissionKept(FissionTablesKept);
    StageChoicesGuard stageGuard;

    // The chosen fragment becomes the setting for the length of the run, since tuning and row
    // look-ups go by SettingFragment. A batch run already has its setting in place.
    if (mode == 0 || mode == 4) *SettingFragment = *CurrentFragment;
    // No guard holds this switch: RunOptimumTarget clears it after the step.
    IgnoreRateThreshold = 1;
    OptionsRecord->threshold = 0;
    // Three points are enough where the fission tables do not follow the target; with
    // energy-dependent fission the user's number stays.
    if (!fissionMechanism || fixedFission) OptionsRecord->FisDeexcitFunctionPoints = 3;
    if (fixedFission) FissionTablesKept = 1;
    // Copied before the charges are rewritten, so the result dialog can set the old combination
    // against the new one.
    Creglage before(*CurrentFragment);
    if (chargeOpt != 0) {
        // With charge optimization the first scan runs fully stripped and without charge states.
        // The order matters: first the fragment's charges, then the blocks' electrons taken from
        // it, last the column layout, which depends on the mode.
        OptionsRecord->ChargeStateMode = 0;
        SettingFragment->SetAllCharges(SettingFragment->Z);
        *CurrentFragment = *SettingFragment;
        SetBlockChargesFromFragment();
        if (ResultColumnsLayout) ResultColumnsLayout->Rebuild();
    }
    // At angle 0 the thickness along the path equals the target's own; an angle scan sets its
    // angle anew at each point.
    TargetBlock->material->SetAngle(0);
    ClearResultTable();
    // In mode 4 the choice was itself read from this switch, so it already has the right value.
    if (mode != 4) SecondaryReactions = S;
    if (choice.keep) {
        // With a kept block its rigidity is the fixed point. The selecting blocks ahead of it are
        // set from behind, going backwards, then those after it going forwards; the points are
        // later transmitted without tuning.
        for (BLOCK *b = BLOCK::FindSelectingBack(BLOCK::PrevEnabled(choice.keep));
             b && first && BLOCK::IsBefore(first, b); b = BLOCK::FindSelectingBack(BLOCK::PrevEnabled(b)))
            SetBrhoFromDownstream(b);
        SetBrhoDownstreamOf(choice.keep);
    }
    SecondaryCacheSelector = 1;

    // The grid.
    const double T = SettingFragment->OptimalTargetThickness();
    const OptimumTargetGrid grid = OptimumTargetGridFor(choice.variable, T, NPforOptimalTargetPlot);
    const int N = grid.N;
    const char *unit = choice.variable == 0 ? "mg/cm$2$" : "angle";
    plot.xTitle = choice.variable == 0 ? "Thickness (mg/cm$2$)" : "Angle (degrees)";
    // With ChargeStateMode 0 both names are asked for with 10 and come out the same; the added
    // words then tell the legends apart.
    const QString name =
        QString::fromLatin1(SettingFragment->GetName(2 * OptionsRecord->ChargeStateMode + 10));
    const QString plain = QString::fromLatin1(SettingFragment->GetName(10));
    // The index has a meaning used throughout: 0 and 1 are without secondary reactions, 2 and 3
    // with them; the even ones are the fragment in its own state and reaction, the odd ones the
    // sum of all. The search mode counts the same way.
    const char *rateNames[4] = {"Reglage", "All", "Regl+SecR", "All+SecR"};
    const QString rateLegends[4] = {name, plain + " All states & reactions", name + " + Second.react.",
                                    plain + " All states & reactions + Second.react."};
    for (int k = 0; k < 4; ++k)
        MakeCurve(plot.rates[k], rateNames[k], rateLegends[k], grid.first, grid.last, N, unit);
    // The order must match the indices written in the point loop.
    const char *tNames[7] = {"XAngle", "YAngle", "XSpace", "YSpace", "Dead", "React", "Second"};
    const char *tLegends[7] = {"X-Angular",     "Y-Angular", "X-Space",        "Y-Space",
                               "'Dead' target", "Reactions", "SecondReactCoef"};
    for (int k = 0; k < 7; ++k)
        MakeCurve(plot.transmissions[k], tNames[k], tLegends[k], grid.first, grid.last, N, unit);
    MakeCurve(plot.rigidities[0], "Brho1", "First Brho", grid.first, grid.last, N, "Tm");
    MakeCurve(plot.rigidities[1], "Brho2", "Last Brho", grid.first, grid.last, N, "Tm");
    MakeCurve(plot.energies[0], "Energy", "Energy after stripper", grid.first, grid.last, N, "MeV/u");
    MakeCurve(plot.energies[1], "dE", "d_energy", grid.first, grid.last, N, "MeV/u");
    MakeCurve(plot.crossSection, "CS", "Cross section", grid.first, grid.last, N, "mb");
    plot.crossSectionWindow = mechanism == 3 && choice.energyDependent != 0;
    plot.transmissionCurves = S ? 7 : 6;
    if (!batch) host.OpenOptimumTargetWindows(plot.rateTitle, plot.crossSectionWindow);

    // Secondary reactions in the target.
    bool stopped = false;
    if (S) {
        if (SecondaryReactionPoints <= 15) SecondaryReactionPoints = 16;
        // The cache is filled once, at the largest thickness, before any point is calculated. In
        // an angle scan the user's thickness is put back at the first point.
        TargetBlock->material->SetThickness(T, PathMg);
        SecondaryReactionCache &cache = CurrentSecondaryReactionCache();
        if (cache.Find(*CurrentFragment) < 0) {
            int count = 0;
            // A negative result counts as a stop: the point loop then leaves all curves at 0.
            if (cache.Calculate(nullptr, *TargetBlock->material, 0, count) < 0) stopped = true;
        }
        if (WorkingRow) {
            *WorkingRow = *SettingFragment;
            LastZToCalculate = SettingFragment->Z - 1;
            WorkingRow->SetReaction(mechanism);
            WorkingRow->FetchCrossSections();
            // The working row serves as a probe. When the target cross section is practically 0,
            // the fragment can come from secondary reactions alone, and the two primary curves are
            // kept at 0.
            if (Column(*WorkingRow, Ccalc::TargetCrossSectionColumn) < 1e-98) {
                plot.noPrimary = true;
                SecondaryReactions = 1;
            }
        }
    }

    host.Status(QString("Optimal target thickness for %1 .....  ESC - abort")
                    .arg(QString::fromLatin1(SettingFragment->GetName(2))));
    CalculationState = 3;
    ran = true;

    // The points.
    bool dead = false;
    // The loop runs to its end even after a stop, so the progress display completes while the
    // remaining points stay empty.
    for (int j = 0; j <= N; ++j) {
        if (host.Progress(j * 100 / N)) StopFlag = 1;
        if (StopFlag) stopped = true;
        if (stopped || dead) continue; // every curve stays 0
        const double x = grid.At(j);
        if (choice.variable == 0) {
            SetScanned(0, x);
        } else {
            // The secondary-reaction set-up above may have left the target at its largest
            // thickness, so the saved thickness returns once before the angles are scanned.
            if (j == 0) TargetBlock->material->SetThickness(targetGuard.Saved().Thickness(0), 0);
            SetScanned(1, x);
        }
        if (choice.keep) {
            ClearResultTable();
            host.Transmit();
        } else {
            host.Tune();
            // Tuning left practically no rigidity, so the fragment no longer gets through.
            // Thickness and angle both lengthen the path as x grows, hence all later points are
            // given up as well.
            if (!lastSelecting || static_cast<BLOCK_Optic *>(lastSelecting)->GetBrho() <= 1e-5) {
                LastZToCalculate = SettingFragment->Z;
                dead = true;
                plot.deadFrom = j;
                continue;
            }
            auto *firstOptic = static_cast<BLOCK_Optic *>(first);
            // With a limit of 4 Tm and a tuned value of 4.6, the first block is set to 4 and the
            // blocks behind are then derived from it; the reverse order would leave them at the
            // old rigidity.
            if (BatchBrhoLimitOn && firstOptic->GetBrho() > BatchBrhoLimit) {
                firstOptic->SetBrho(BatchBrhoLimit);
                SetBrhoDownstreamOf(first);
            }
            ClearResultTable();
            host.Transmit();
        }
        LastZToCalculate = SettingFragment->Z;
        if (first) Put(plot.rigidities[0], j, static_cast<BLOCK_Optic *>(first)->GetBrho());
        if (lastSelecting) Put(plot.rigidities[1], j, static_cast<BLOCK_Optic *>(lastSelecting)->GetBrho());
        // An empty table leaves this point's rates at 0 but keeps its rigidities, and later points
        // are still tried.
        if (ResultTableLast < 0) continue;
        const Ccalc &row0 = *ResultTable[0];
        const double unstopped =
            BlockColumn(row0, TargetBlock, 7) * BlockColumn(row0, StripperBlock, 7) * 100;
        // The share that is not stopped in target and stripper, in per cent. Factors of 0.2 and
        // 0.15 give 3, below the limit: the point and all later ones count as dead, and the
        // rigidities just stored go back to 0.
        if (unstopped < 3.4) {
            dead = true;
            plot.deadFrom = j;
            Put(plot.rigidities[0], j, 0);
            Put(plot.rigidities[1], j, 0);
            continue;
        }
        // Without a row for the setting fragment its rate is 0, while the transmission factors are
        // read from the first row instead.
        const int i = LookUpResult(*SettingFragment, 3, mechanism);
        const Ccalc &r = i >= 0 ? *ResultTable[i] : row0;
        // With secondary reactions the calculated rates already contain them and belong to curves
        // 2 and 3; curves 0 and 1 are worked out from them below.
        const int base = S ? 2 : 0;
        double rate = i >= 0 ? Column(*ResultTable[i], Ccalc::RateColumn) : 0;
        double all = Column(row0, Ccalc::AllReactionsColumn);
        const double energy = Column(row0, Ccalc::EnergyAfterTargetColumn);
        Put(plot.energies[0], j, energy);
        Put(plot.energies[1], j, Column(row0, Ccalc::EnergyDeviationColumn));
        double f = 1;
        if (chargeOpt == 1) {
            double sigma = 0;
            CurrentFragment->MeanCharge(energy, *TargetBlock->material, sigma, false);
            // A narrower charge distribution puts more ions into one charge state, so the rate is
            // divided by its width. The factor is capped at 2: a width of 0.8 gives 1.25, one of
            // 0.3 gives 2.
            f = sigma > 0.5 ? 1 / sigma : 2;
        }
        Put(plot.rates[base], j, rate * f);
        Put(plot.rates[base + 1], j, all * f);
        if (plot.crossSectionWindow) Put(plot.crossSection, j, Column(row0, Ccalc::TargetCrossSectionColumn));
        if (S) {
            const double coef = BlockColumn(r, TargetBlock, 8);
            Put(plot.transmissions[6], j, coef * 100);
            if (plot.noPrimary) {
                Put(plot.rates[0], j, 0);
                Put(plot.rates[1], j, 0);
            } else {
                // Dividing by the coefficient takes the secondary share out: a rate of 300 with
                // 1.5 leaves 200. A coefficient below 1 counts as 1, so the primary curve never
                // lies above the calculated rate.
                const double c = std::max(coef, 1.0);
                Put(plot.rates[0], j, rate / c * f);
                Put(plot.rates[1], j, all / c * f);
            }
        } else {
            Put(plot.transmissions[6], j, 100);
        }
        const BLOCK *afterStripper = BLOCK::NextEnabled(StripperBlock);
        // Angular cuts are counted behind the stripper, spatial ones from the target on, and
        // reactions in matter blocks only. Without a selecting block the angular factors are 1,
        // shown as 100 %.
        const double xa =
            afterStripper && lastSelecting ? Product(r, afterStripper, lastSelecting, 3, false) : 1;
        const double ya =
            afterStripper && lastSelecting ? Product(r, afterStripper, lastSelecting, 4, false) : 1;
        const BLOCK *spaceEnd = lastOptical ? lastOptical : StripperBlock;
        const double xs = Product(r, TargetBlock, spaceEnd, 1, false);
        const double ys = Product(r, TargetBlock, spaceEnd, 2, false);
        const double react = Product(r, TargetBlock, lastSelecting ? lastSelecting : StripperBlock, 5, true);
        Put(plot.transmissions[0], j, 100 * xa);
        Put(plot.transmissions[1], j, 100 * ya);
        Put(plot.transmissions[2], j, 100 * xs);
        Put(plot.transmissions[3], j, 100 * ys);
        Put(plot.transmissions[4], j, unstopped);
        Put(plot.transmissions[5], j, 100 * react);
    }
    plot.stopped = stopped;

    // The optimum.
    for (ScanCurve &c : plot.rates)
        if (c.values.values[0] <= 0.001 * c.values.values[1]) Put(c, 0, 0.001 * c.values.values[1]);
    // A stopped scan ends in points that were never calculated; smoothing would mix their zeros
    // into the real ones.
    const bool smooth = OptionsRecord->SplineOptimalTargetPlot != 0 && !stopped;
    if (smooth)
        for (int k = 0; k < 2; ++k)
            if (MaxOf(plot.rates[k].values) > 0) plot.rates[k].values.Smooth(true, true);
    int m = std::clamp(OptionsRecord->TargetOptimizationMode, 0, 3);
    if (!S) {
        // Without secondary reactions modes 2 and 3 fall back to their partners: 3 becomes 1.
        if (m > 1) m -= 2;
    } else {
        // A primary curve without any rate has no peak to search, so the search moves to the curve
        // that includes secondary reactions.
        if (m == 0 && MaxOf(plot.rates[0].values) <= 0) m = 2;
        if (m == 1 && MaxOf(plot.rates[1].values) <= 0) m = 3;
        if (smooth) {
            const bool primary = MaxOf(plot.rates[0].values) > 0 || MaxOf(plot.rates[1].values) > 0;
            plot.rates[2].values.Smooth(primary, true);
            plot.rates[3].values.Smooth(primary, true);
        }
    }
    plot.searchMode = m;
    const double optimum = plot.rates[m].values.PeakCentroid(1);
    plot.optimum = optimum;
    // The target now stays at the optimum until its guard goes out of scope; the information line,
    // the copies for the plot and OptimumTargetResult all depend on that.
    SetScanned(choice.variable, optimum);
    if (!stopped) {
        // One more calculation at the optimum. Kept rigidities must not be tuned away here either.
        if (!choice.keep) host.Tune();
        ClearResultTable();
        host.Transmit();
    } else if (mode == 0 || mode == 4) {
        // A batch run keeps the flag, so that its caller can see the stop.
        StopFlag = 0;
    }
    host.Status(QString());

    // Scaling and the curves shown.
    double low = 1e300;
    // Taken before the curves are normalized, while they still hold rates.
    for (int k = 0; k < (S ? 4 : 2); ++k) low = MinPositiveOf(plot.rates[k].values, low);
    double maxima[4];
    // Normalizing returns the former peak: a curve reaching 5e4 is stored with a peak of 1 and a
    // weight of 5e4.
    for (int k = 0; k < 4; ++k) maxima[k] = plot.rates[k].values.NormalizeToMax(false);
    for (int k = 0; k < 4; ++k) plot.rates[k].weight = std::max(maxima[k], 0.0);
    // The curve for all states gets at least the weight of its partner: peaks of 100 and 80 give
    // 100 for both.
    plot.rates[1].weight = std::max(maxima[0], maxima[1]);
    if (S) plot.rates[3].weight = std::max(maxima[2], maxima[3]);
    // The rigidity and energy ranges in Tm and MeV/u, before the curves are
    // normalized (they are drawn times their weights).
    plot.brhoHigh = 1.1 * std::max(MaxOf(plot.rigidities[0].values), 1e-9);
    plot.energyHigh = 1.1 * std::max(MaxOf(plot.energies[0].values), 1e-9);
    for (ScanCurve *group : {plot.rigidities, plot.energies})
        for (int k = 0; k < 2; ++k) group[k].weight = std::max(group[k].values.NormalizeToMax(false), 0.0);
    // Without charge states, and outside mechanisms 4 to 6, the curves for all states and
    // reactions are not drawn.
    const bool reduced = OptionsRecord->ChargeStateMode == 0 && !(mechanism >= 4 && mechanism <= 6);
    const bool noPrimary = plot.noPrimary;
    // The curve whose peak is reported. It starts as the searched one and moves when that one is
    // hidden: mode 3 with charge states off hides curves 1 and 3 and reports 2.
    int e = m;
    bool hidden[4] = {false, false, false, false};
    if (!S) {
        hidden[2] = hidden[3] = true;
        if (reduced) {
            hidden[1] = true;
            if (m == 1) e = 0;
        }
    } else if (reduced && m == 3) {
        hidden[1] = hidden[3] = true;
        hidden[0] = noPrimary;
        e = 2;
    } else if (reduced && m == 1) {
        hidden[1] = hidden[3] = true;
        hidden[0] = noPrimary;
        e = noPrimary ? 2 : 0;
    } else {
        if (reduced) hidden[1] = hidden[3] = true;
        if (noPrimary) {
            hidden[0] = hidden[1] = true;
            // Mode 1 arrives here only when the curves for all states are shown, so moving on to 3
            // ends at a visible curve.
            e = m == 0 ? 2 : m == 1 ? 3 : m;
        }
    }
    plot.reportedCurve = e;
    // A weight of 0 marks a hidden curve, so the events and the top of the range are read before
    // the weights are cleared.
    const double events = plot.rates[e].weight;
    double high = 0;
    for (int k = 0; k < 4; ++k) high = std::max(high, plot.rates[k].weight);
    for (int k = 0; k < 4; ++k)
        if (hidden[k]) plot.rates[k].weight = 0;
    // A low still at 1e300 means that no point had a rate; the range then falls back to 0 to 1.
    plot.rateLow = low < 1e300 ? 0.99 * low : 0;
    plot.rateHigh = high > 0 ? 1.05 * high : 1;
    plot.xLow = grid.last * 0.00011;
    plot.xHigh = grid.last * 0.99;
    plot.rateYTitle = chargeOpt == 1 ? "Rate (pps) / ChargeStateSigma" : "Rate (pps)";
    const double second = MaxOf(plot.transmissions[6].values);
    // The secondary coefficient may exceed 1: a maximum of 1.3 raises the top from 102 to 130.
    plot.transmissionHigh = S && second > 102 ? second : 102;
    const double csMax = MaxOf(plot.crossSection.values);
    plot.csLow = csMax / 1000;
    plot.csHigh = csMax > 0 ? 1.1 * csMax : 1;

    plot.info[0] = QString::fromUtf8(FormatSettingsSummaryHtml(0, true));
    plot.info[1] = QString::fromUtf8(FormatSettingsSummaryHtml(1, true));
    // The name is that of the searched curve, while the events belong to the reported one; the two
    // can differ.
    plot.info[2] =
        QString::asprintf("Searching Mode : %s; &nbsp;  Events : %.3g; &nbsp; Optimum : ", rateNames[m],
                          events) +
        TargetBlock->material->Label(0, false) +
        QString::asprintf(" %.1f %s (%.0f &mu;m)", optimum,
                          choice.variable == 0 ? "mg/cm<sup>2</sup>" : "degrees",
                          TargetBlock->material->Thickness(PathMicron));
    if (noPrimary) plot.info[2] += "   Primary CS=0!!!!";
    // Copies, because the guards soon put the block's own material back.
    plot.target = std::make_unique<Compound>(*TargetBlock->material);
    if (StripperBlock && StripperBlock->material)
        plot.stripper = std::make_unique<Compound>(*StripperBlock->material);
    // Given in the unit the user's target was entered in, which is why the saved material is
    // asked.
    OptimumTargetResult = TargetBlock->material->Thickness(targetGuard.Saved().Unit());
    plot.chargeOptimisation = chargeOpt != 0;

    // The charge-state combination at the optimum.
    int answer = 0;
    if (chargeOpt != 0) {
        // The search needs the user's charge-state mode, which was set to 0 for the scan.
        OptionsRecord->ChargeStateMode = chargeMode.Saved();
        WaitProcessingEvents(200); // the windows are drawn before the long search
        const double best = host.SearchChargeStates(*CurrentFragment);
        // Without a combination found, no dialog is shown and the answer stays 0.
        if (best > 0) {
            answer = host.ChargeResult(before, *CurrentFragment, best, OptimumTargetResult, batch ? -777 : 0);
            if (answer > 0 || batch) {
                // The dialog applied the combination to the blocks: it stays.
                settingGuard.Saved().SetChargesFromZminusQ();
                // Otherwise the guards would write the electrons and stage choices from before the
                // scan over the accepted ones.
                blocks.KeepElectrons();
                stageGuard.Keep();
            }
        }
        // The dialog may have turned the charge-state mode on with the combination.
        chargeMode.Saved() = OptionsRecord->ChargeStateMode;
        // Cleared so that a following mode 4 run is a plain scan with the charges found.
        OptimumTargetChargeOpt = 0;
    }
    // Shown before the guards act, so the target is still at its optimum; a stopped scan is shown
    // too.
    host.ShowOptimumTarget(plot);
    return answer;
}

} // namespace

// A largest thickness of 1000 mg/cm2 gives 1 to 999, so both ends stay clear of no target and of
// the full thickness. At 75 degrees the path is about 3.9 times that at 0.
OptimumTargetGrid OptimumTargetGridFor(int variable, double largestThickness, int pointOption)
{
    OptimumTargetGrid g;
    g.N = IntervalCount(pointOption);
    if (variable == 0) {
        g.first = 0.001 * largestThickness;
        g.last = 0.999 * largestThickness;
    } else {
        g.first = 0;
        g.last = 75;
    }
    return g;
}

// Mode 0 asks the user, mode 1 is a batch run without windows, and mode 4 is the repeat this
// function starts itself. The result tells whether the points were started, so it is true for a
// stopped scan as well.
bool RunOptimumTarget(ScanHost &host)
{
    struct ModeEnd
    {
        // Acts on each way out, refusals included, so that the next command starts in mode 0.
        ~ModeEnd() { OptimumTargetMode = 0; }
    } modeEnd;
    if (!OptionsRecord || !SettingFragment || !CurrentFragment || !TargetBlock || !TargetBlock->material ||
        !StripperBlock)
        return false;
    PlotQuantityFlag = 0;
    const int mode = OptimumTargetMode;
    OptimumTargetChoice choice;
    if (mode == 0) {
        // Clears what an earlier batch left behind before the chooser sets its own values.
        BatchBrhoLimitOn = 0;
        OptimumTargetChargeOpt = 0;
        *CurrentFragment = *SettingFragment;
        if (!host.ChooseOptimumTarget(choice)) return false;
        // A kept rigidity and a search over charge states exclude each other.
        if (choice.keep) OptimumTargetChargeOpt = 0;
    } else {
        choice.secondary = SecondaryReactions;
    }
    if (CurrentFragment->DecayModeCode() == 0) return false;
    if (mode == 0 && IsBeam(*CurrentFragment) && !host.ContinueWithBeam()) return false;

    // Remembered now because the step sets the global back to 0.
    const bool chargeOpt = OptimumTargetChargeOpt != 0;
    bool ran = false;
    const int answer = OptimumTargetStep(host, choice, mode, ran);
    // After the guards of the step: the layout of the restored charges, an
    // empty table, the idle state.
    if (chargeOpt && ResultColumnsLayout) ResultColumnsLayout->Rebuild();
    ClearResultTable();
    if (ran) IgnoreRateThreshold = 0;
    CalculationState = 1;
    // Only a stopped batch leaves the flag standing, which lets the batch as a whole end.
    if (!(mode == 1 && StopFlag)) StopFlag = 0;
    // Answer 2 asks for a second scan with the accepted charges. The restored setting already
    // carries them, so it is copied to the current fragment first. The nested run is in mode 4 and
    // cannot come back here, so the recursion is one level deep.
    if (chargeOpt && answer == 2 && mode == 0) {
        *CurrentFragment = *SettingFragment;
        OptimumTargetMode = 4;
        RunOptimumTarget(host);
    }
    return ran;
}

// ---- rigidity scan ----

void OrderBrhoLimits(double &min, double &max)
{
    // Limits of 5 and 2 become 2 and 5; 3 and 3 become 3 and 4, so the step is never 0. The
    // caller's variables are changed, hence the stored settings too.
    if (max < min) std::swap(min, max);
    if (max == min) max = min + 1;
}

// Steps the first selecting block behind the stripper through the range while the later ones
// follow it, and collects the fragment, all its states and a background. False means the scan was
// refused; a stopped scan is still shown and returns true.
bool RunBrhoScan(ScanHost &host)
{
    if (!OptionsRecord || !SettingFragment || !CurrentFragment || !StripperBlock) return false;
    if (!host.ChooseBrhoScan()) return false;
    if (CurrentFragment->DecayModeCode() == 0) return false;
    if (IsBeam(*CurrentFragment)) {
        host.BeamChosenForBrhoScan();
        return false;
    }
    if (!host.PrepareSecondary(*CurrentFragment)) return false;

    BrhoScanPlot plot;
    {
        // The guards live in this inner block, so the set-up is restored before the plot is shown;
        // the plot itself is declared outside and survives.
        FragmentGuard settingGuard(SettingFragment);
        *SettingFragment = *CurrentFragment;
        ValueGuard<double> threshold(OptionsRecord->threshold);
        OptionsRecord->threshold = 1e-20;
        ValueGuard<int32_t> showTime(OptionsRecord->ShowTime);
        const int *area = BrhoScanSettings.area;
        const bool rectangle = area[4] > 0;
        // The two corners may be given in any order.
        const int zLow = std::min(area[0], area[2]), zHigh = std::max(area[0], area[2]);
        const int nLow = std::min(area[1], area[3]), nHigh = std::max(area[1], area[3]);
        // The beam is added separately only when it lies outside the rectangle; inside, it would
        // be counted twice.
        plot.beamInBackground =
            Projectile && area[5] > 0 &&
            (Projectile->Z < zLow || Projectile->Z > zHigh || Projectile->N < nLow || Projectile->N > nHigh);
        host.OpenBrhoScanWindow();
        OrderBrhoLimits(BrhoScanSettings.min, BrhoScanSettings.max);
        const double min = BrhoScanSettings.min, max = BrhoScanSettings.max;
        const int N = IntervalCount(NPforOptimalTargetPlot);
        const int mechanism = OptionsRecord->Reaction;
        MakeCurve(plot.curves[0], "Reglage",
                  QString::fromLatin1(SettingFragment->GetName(4 * OptionsRecord->ChargeStateMode + 10)), min,
                  max, N, "Tm");
        MakeCurve(plot.curves[1], "All",
                  QString::fromLatin1(SettingFragment->GetName(10)) + " All states & reactions", min, max, N,
                  "Tm");
        QString bg = QString::asprintf("Rectangle Z=%d-%d, N=%d-%d", zLow, zHigh, nLow, nHigh);
        if (plot.beamInBackground) bg += " + PrimaryBeam";
        MakeCurve(plot.curves[2], "BG", bg, min, max, N, "Tm");
        plot.xLow = min;
        plot.xHigh = max;
        host.Status(QString("Brho scanning for %1 .....  ESC - abort")
                        .arg(QString::fromLatin1(SettingFragment->GetName(2))));
        QElapsedTimer clock;
        clock.start();
        // Unlike the optimum-target scan, this one does not stop at a Faraday cup.
        BLOCK *first = BLOCK::FindSelectingForward(StripperBlock, false);
        SelectingBlocksGuard blocks(first, false);
        CalculationState = 2;
        OptionsRecord->ShowTime = 0;
        LastZToCalculate = SettingFragment->Z;
        // Progress of the fragment: 0 nothing seen yet, 1 seen, 2 gone again. With points 5 to 9
        // filled and 10 empty, the points from 11 on are skipped and stay 0, unless a background
        // is wanted, which needs each point.
        int s = 0;
        double largest = 0, smallest = 1e300;
        bool stopped = false;
        for (int j = 0; j <= N; ++j) {
            if (StopFlag) stopped = true;
            if (!stopped && first && !(s == 2 && !rectangle)) {
                auto *optic = static_cast<BLOCK_Optic *>(first);
                // Equal steps: 1 to 5 Tm in 32 intervals gives 2 Tm at point 8.
                optic->SetBrho(min + j * (max - min) / N);
                // Each block takes its value from the one before it, so the walk must go forwards.
                for (BLOCK *b = NextSelecting(first); b; b = NextSelecting(b)) SetBrhoFromUpstream(b);
                // The table and the current fragment are renewed at each point, since the
                // background calculation puts the beam nucleus into the current fragment.
                ClearResultTable();
                *CurrentFragment = *SettingFragment;
                host.Transmit();
                if (ResultTableLast < 0) {
                    // For mechanisms 2 to 7 a gap does not end the scan; the fragment may come
                    // through again at a higher rigidity.
                    if (s == 1) s = mechanism >= 2 && mechanism <= 7 ? 1 : 2;
                } else {
                    const int i = LookUpResult(*SettingFragment, 1, mechanism);
                    Put(plot.curves[0], j, i >= 0 ? Column(*ResultTable[i], Ccalc::RateColumn) : 0);
                    Put(plot.curves[1], j, Column(*ResultTable[0], Ccalc::AllReactionsColumn));
                    s = 1;
                }
                if (rectangle) {
                    host.AreaRates();
                    if (plot.beamInBackground) {
                        CurrentFragment->SetNucleus(*Projectile);
                        host.TransmitAllReactions();
                    }
                    // Read after both calculations, so that the beam is part of the background.
                    Put(plot.curves[2], j, ResultRateSum);
                }
                for (int k : {1, 2}) largest = std::max(largest, plot.curves[k].values.values[j]);
                for (int k : {0, 2})
                    if (plot.curves[k].values.values[j] > 0)
                        smallest = std::min(smallest, plot.curves[k].values.values[j]);
                LastZToCalculate = SettingFragment->Z;
            }
            const int done = j + 1;
            // The mean time per finished point times the points left: 8 points in 16 s with 24 to
            // go gives 48 s. A remainder of 3725 s reads 01:02:05.
            const double r = std::abs(clock.elapsed() / 1000.0) / done * (N - done);
            const int h = int(r / 3600);
            host.ProgressLabel(
                QString::asprintf("it remains %02d:%02d:%02d", h, int((r - 3600 * h) / 60), int(r) % 60));
            if (host.Progress(done * 100 / (N + 1))) {
                StopFlag = 1;
                stopped = true;
            }
        }
        plot.stopped = stopped;
        // An optimum is looked for only after a complete scan; otherwise it is reported as 0 and
        // the events as the largest rate met.
        if (largest > 0 && !stopped && first) {
            plot.optimum = plot.curves[0].values.PeakCentroid(1);
            static_cast<BLOCK_Optic *>(first)->SetBrho(plot.optimum);
            for (BLOCK *b = NextSelecting(first); b; b = NextSelecting(b)) SetBrhoFromUpstream(b);
            ClearResultTable();
            *CurrentFragment = *SettingFragment;
            // A last calculation at the optimum supplies the events; afterwards the guard returns
            // the blocks to their former rigidities.
            host.Transmit();
            const int i = LookUpResult(*SettingFragment, 1, mechanism);
            plot.events = i >= 0 ? Column(*ResultTable[i], Ccalc::RateColumn) : largest;
        } else {
            plot.optimum = 0;
            plot.events = largest;
        }
        StopFlag = 0;
        host.Status(QString());
        const double m0 = plot.curves[0].values.NormalizeToMax(false);
        const double m1 = plot.curves[1].values.NormalizeToMax(false);
        const double m2 = plot.curves[2].values.NormalizeToMax(false);
        plot.curves[0].weight = std::max(m0, 0.0);
        plot.curves[1].weight = std::max({m0, m1, 0.0});
        plot.curves[2].weight = rectangle ? std::max(m2, 0.0) : 0;
        // A weight of 0 hides the curve for all states, under the same condition as in the
        // optimum-target plot.
        if (!(mechanism >= 4 && mechanism <= 6) && OptionsRecord->ChargeStateMode == 0)
            plot.curves[1].weight = 0;
        PlotQuantityFlag = 0; // as the optimum-target scan, before its plot
        // A visible background switches the rate axis to logarithmic.
        plot.logY = plot.curves[2].weight > 0;
        plot.yLow = smallest < 1e300 ? 0.95 * smallest : 0;
        plot.yHigh = largest > 0 ? 1.05 * largest : 1;
        plot.info[0] = QString::fromUtf8(FormatSettingsSummaryHtml(0, true));
        plot.info[1] = QString::fromUtf8(FormatSettingsSummaryHtml(1, false));
        plot.info[2] = QString::asprintf("Optimum brho: %.4f Tm;    Events: %.3g", plot.optimum, plot.events);
        BrhoScanOptimum = plot.optimum;
        if (TargetBlock && TargetBlock->material)
            OptimumTargetResult = TargetBlock->material->Thickness(TargetBlock->material->Unit() | 2);
    }
    ClearResultTable();
    CalculationState = 1;
    host.ShowBrhoScan(plot);
    return true;
}

// ---- gas-pressure scan ----

std::vector<double> GasPressureGrid(double min, double max, int N)
{
    // The points form a geometric series: 0.1 to 10 in 4 intervals has a factor of about 3.16 and
    // gives 0.1, 0.316, 1, 3.16 and 10. The floor on the minimum keeps the logarithm finite.
    if (max < min) std::swap(min, max);
    min = std::max(min, 1e-5);
    if (max <= min) max = 10;
    const double f = std::exp(std::log(max / min) / N);
    std::vector<double> p(N + 1);
    p[0] = min;
    for (int j = 1; j <= N; ++j) p[j] = p[j - 1] * f;
    return p;
}

namespace {
// The enabled gas-filled separator behind the stripper with the number
// (from 0); null when none.
BLOCK_GFS *GasFilledSeparator(int number)
{
    // The counter moves only at gas-filled separators, because the kind is tested first; that test
    // also makes the cast valid.
    int k = 0;
    for (BLOCK *b = StripperBlock ? BLOCK::NextEnabled(StripperBlock) : nullptr; b; b = BLOCK::NextEnabled(b))
        if (b->kind == BLOCK::GasFilledSeparator && k++ == number) return static_cast<BLOCK_GFS *>(b);
    return nullptr;
}
} // namespace

// Steps the pressure of one separator and records, at that block, the mean charge, momentum, rate
// and beam size with their widths. Charge states are switched off meanwhile, as the gas determines
// the charge.
bool RunGasPressureScan(ScanHost &host)
{
    if (!OptionsRecord || !SettingFragment || !CurrentFragment || !StripperBlock) return false;
    *CurrentFragment = *SettingFragment;
    if (!host.ChooseGasScan()) return false;
    if (CurrentFragment->DecayModeCode() == 0) return false;
    BLOCK_GFS *gas = GasFilledSeparator(GasScanRange.separator);
    if (!gas) return false;

    GasScanPlot plot;
    {
        FragmentGuard settingGuard(SettingFragment);
        *SettingFragment = *CurrentFragment;
        ValueGuard<int32_t> chargeMode(OptionsRecord->ChargeStateMode);
        OptionsRecord->ChargeStateMode = 0;
        // Starts at the separator itself, since the blocks ahead of it are not touched.
        SelectingBlocksGuard blocks(gas, false);
        ValueGuard<double> threshold(OptionsRecord->threshold);
        OptionsRecord->threshold = 1e-20;
        GasBlockGuard gasGuard(gas);
        gas->SetGasMode(1);
        host.OpenGasScanWindow();
        const int N = IntervalCount(NPforOptimalTargetPlot);
        plot.pressures = GasPressureGrid(GasScanRange.min, GasScanRange.max, N);
        plot.xLow = 0.98 * plot.pressures.front();
        plot.xHigh = 1.02 * plot.pressures.back();
        const char *notes[4] = {"Charge", "Momentum", "Rate", "Spatial"};
        const char *titles[4] = {"Q", "Momentum [MeV/c]", "Rate [pps]", "Spatial [mm]"};
        const std::vector<QString> names[4] = {
            {"<Q>", "dQ"}, {"<P>", "dP"}, {"All charge states"}, {"dX", "dY"}};
        for (int g = 0; g < 4; ++g) {
            plot.groups[g].note = notes[g];
            plot.groups[g].yTitle = titles[g];
            plot.groups[g].names = names[g];
            // Points that are not calculated keep -777, which sets them apart from a calculated 0.
            plot.groups[g].y.assign(names[g].size(), std::vector<double>(N + 1, -777.0));
        }
        host.Status(QString("Gas pressure for %1 .....  ESC - abort")
                        .arg(QString::fromLatin1(SettingFragment->GetName(2))));
        double largest[4] = {0, 0, 0, 0}, smallest[4] = {1e300, 1e300, 1e300, 1e300};
        int s = 0;
        BlockSnapshot snapshot(gas);
        for (int j = 0; j <= N; ++j) {
            if (host.Progress(j * 100 / N)) StopFlag = 1;
            // Once the fragment was seen and then lost, the remaining pressures are skipped;
            // computed counts the points really transmitted.
            if (s == 2 || StopFlag) continue;
            // The pressure comes first: it influences the mean charge in the gas and with it the
            // rigidity. Then the separator is set from the blocks ahead, and last the blocks
            // behind it.
            gas->SetPressure(plot.pressures[j]);
            SetBrhoFromUpstream(gas);
            SetBrhoDownstreamOf(gas);
            ClearResultTable();
            *CurrentFragment = *SettingFragment;
            host.Transmit();
            ++plot.computed;
            if (ResultTableLast < 0) {
                if (s == 1) s = 2;
                continue;
            }
            double v[4][2] = {};
            // Must be read before the sorting, which may put another row first.
            v[2][0] = Column(*ResultTable[0], Ccalc::AllReactionsColumn);
            SortResultsByRateAtBlock(gas, false);
            snapshot.Clear();
            // The leading row is transported once more to fill the snapshot at the separator. The
            // block's last mean charge and width are read after this, so they belong to that row.
            ResultTable[0]->Transport(&snapshot, nullptr, 0, true, false);
            v[0][0] = gas->LastMeanCharge;
            v[0][1] = gas->LastChargeWidth;
            v[1][0] = snapshot.weights ? snapshot.weights->Mean() : 0;
            v[1][1] = snapshot.weights ? snapshot.weights->Sigma() : 0;
            v[3][0] = snapshot.widths[0];
            v[3][1] = snapshot.widths[1];
            s = 1;
            for (int g = 0; g < 4; ++g)
                for (std::size_t k = 0; k < plot.groups[g].y.size(); ++k)
                    plot.groups[g].y[k][j] = std::max(v[g][k], 0.0);
            // A mean and its width share one plot, so for charge and momentum the top of the range
            // comes from the mean and the bottom from the width.
            largest[0] = std::max(largest[0], v[0][0]);
            smallest[0] = std::min(smallest[0], std::max(v[0][1], 0.0));
            largest[1] = std::max(largest[1], v[1][0]);
            smallest[1] = std::min(smallest[1], std::max(v[1][1], 0.0));
            largest[2] = std::max(largest[2], v[2][0]);
            smallest[2] = std::min(smallest[2], std::max(v[2][0], 0.0));
            largest[3] = std::max({largest[3], v[3][0], v[3][1]});
            smallest[3] = std::min({smallest[3], std::max(v[3][0], 0.0), std::max(v[3][1], 0.0)});
        }
        // Recorded before the flag is cleared for the next command.
        plot.stopped = StopFlag != 0;
        StopFlag = 0;
        host.Status(QString());
        for (int g = 0; g < 4; ++g) {
            // A smallest value of 2 and a largest of 20 give an axis from 1.4 to 22; without
            // values it is 0 to 1.
            plot.groups[g].low = smallest[g] < 1e300 ? 0.7 * smallest[g] : 0;
            plot.groups[g].high = largest[g] > 0 ? 1.1 * largest[g] : 1;
        }
        // Written while the guards still hold, so the texts describe the set-up the scan was run
        // with.
        plot.info[0] = QString::fromUtf8(FormatSettingsSummaryHtml(0, true));
        plot.info[1] = QString::asprintf("dp/p=%.2f%%    Charge exchange coefficient=%.1f",
                                         CalcMomentumAcceptance(), gas->ExchangeCoefficient);
        plot.info[2] = QString::asprintf("Methods->  Charge State: %1d    Energy Loss: %1d",
                                         int(OptionsRecord->ChargeState), int(OptionsRecord->EnergyLoss));
    }
    ClearResultTable();
    host.ShowGasScan(plot);
    return true;
}
