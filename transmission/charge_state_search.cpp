/*
 * Finds the combination of charge states, one per stage between selecting blocks, that gives a
 * fragment its highest rate. A depth-first recursion works out the charge probabilities of a stage
 * from the matter in front of its selector, tries each electron count that passes the cut-offs and
 * goes on to the next stage. When all stages have a charge, the spectrometer is tuned and the
 * fragment transported once, and the best result is kept. The work goes through global state
 * (setting fragment, working row, options, block settings), so the entry function saves what it
 * changes before the search and puts it back afterwards.
 */
#include "transmission/charge_state_search.h"

#include "core/distributions/run_control.h"
#include "core/gui_services.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "matter/stopping/charge_states.h"
#include "optics/block.h"
#include "optics/block_gfs.h"
#include "optics/block_matter.h"
#include "optics/block_optic.h"
#include "optics/calculated_fragment.h"
#include "transmission/result_table.h"
#include "transmission/transport.h"
#include "transmission/tuning.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>
#include <vector>

// Nonzero suppresses the progress gauge, unless the caller forces one.
int BatchModeFlag = 0;

namespace {

int transportsOfLastSearch = 0;

// State shared by all levels of the recursion. A level writes only its own stage's entries in the
// per-stage vectors, so the choices of the stages before it stay valid while it goes deeper.
struct Search
{
    int stages = 0;
    int n = 0; // Z of the fragment
    bool global = false;
    double individualCut = 0, totalCut = 0;
    std::vector<std::vector<double>> probabilities; // [stage][electrons]
    std::vector<double> chosen;                    // chosen probability per stage
    std::vector<BLOCK *> changer;                  // charge-changing block per stage
    ProgressGauge *gauge = nullptr;
    Ccalc *best = nullptr;
    double bestRate = 0;
    int transports = 0;
};

// True when the charge fractions are carried through the layers one after another; otherwise they
// are taken from the last charge-changing layer alone.
bool GlobalTracking(const Creglage &ion)
{
    const OptionsRecordType &o = *OptionsRecord;
    return (o.ChargeState == 3 || o.ChargeState == 4) && o.Reaction != 8 && o.EquilibriumMode == 1 &&
           ion.Z >= o.MinZ_Global;
}

// Puts the whole fraction on one electron count. With n = 20 and index 2 the ion starts with
// charge 18; an index out of range leaves all fractions zero.
void StartFractions(int n, int index)
{
    std::fill(ChargeStateFractions, ChargeStateFractions + std::min(n, ChargeStateMaxZ), 0.0);
    if (index >= 0 && index < n && index < ChargeStateMaxZ) ChargeStateFractions[index] = 1;
}

bool MatterChangesCharges(BLOCK *b)
{
    if (auto *m = dynamic_cast<BLOCK_Compound *>(b)) return m->ChargeStage != 0;
    return false;
}

// The layer a block puts in the fragment's way: the gas of a gas-filled
// separator with its gas on, or a matter block's material; null otherwise.
const Compound *LayerOf(BLOCK *b, bool &changesCharges)
{
    if (b->kind == BLOCK::GasFilledSeparator) {
        auto *g = static_cast<BLOCK_GFS *>(b);
        changesCharges = true;
        return g->GasMode ? &g->Gas() : nullptr;
    }
    if (b->IsMatter() && b->material) {
        changesCharges = MatterChangesCharges(b);
        return b->material;
    }
    return nullptr;
}

// Transports one complete combination. The spectrometer must be tuned after the setting fragment
// has taken the chosen charges.
void Evaluate(Search &s, Ccalc &work)
{
    *SettingFragment = work;
    TuneSpectrometer();
    work.EnsureResults();
    if (work.valueCount > 0) {
        work.values[Ccalc::RateColumn] = 0;
        if (work.valueCount > Ccalc::TotalTransmissionColumn) work.values[Ccalc::TotalTransmissionColumn] = 0;
        // Columns from 7 on start at 1, then each stage's probability goes six columns behind the
        // first column of its charge-changing block: first column 12 gives column 18. A stage
        // without such a block, or with probability 1, keeps the 1.
        for (int c = 7; c < work.valueCount; ++c) work.values[c] = 1;
        for (int st = 0; st < s.stages; ++st) {
            BLOCK *b = s.changer[st];
            const int c = b ? b->firstColumn + 6 : -1;
            if (s.chosen[st] != 1 && b && b->firstColumn >= 0 && c < work.valueCount) work.values[c] = s.chosen[st];
        }
    }
    ++s.transports;
    // The comparison is strict and starts from 0, so of equal rates the first one found stays, and
    // a combination without rate is never taken as best.
    if (work.CalculateAndStore(false) && work.values[Ccalc::RateColumn] > s.bestRate) {
        s.bestRate = work.values[Ccalc::RateColumn];
        *s.best = work;
    }
    ClearResultTable();
}

// Chooses the charge of one stage and recurses. energy is passed by value, so each branch slows
// down independently; start is the selecting block the previous stage ended at, and
// pathProbability the product of the probabilities chosen so far.
void SearchChargeStates(Search &s, int stage, Ccalc &work, double energy, BLOCK *start, double pathProbability)
{
    StopFlag = 0;
    const int n = s.n;
    if (stage > 0 && stage >= s.stages) {
        Evaluate(s, work);
        return;
    }
    // Other branches have overwritten the shared fractions, so they restart here from the charge
    // the previous stage chose. At stage 0 the beam nucleus starts with its own electrons (Z 36, q
    // 33 gives index 3), other nuclei with none.
    if (s.global) {
        int index = 0;
        if (stage == 0)
            index = Projectile && work.IsSameNucleus(*Projectile) ? Projectile->Z - Projectile->q : 0;
        else
            index = n - work.stageCharges[stage - 1];
        StartFractions(n, index);
    }

    // Stays null when nothing changes the charge in this stage; the electron count in fallback
    // then gets probability 1.
    const Compound *lastMaterial = nullptr;
    double energyBehindLast = energy;
    int fallback = 0;
    s.changer[stage] = nullptr;
    if (stage == 0) {
        auto *stripper = dynamic_cast<BLOCK_Compound *>(StripperBlock);
        auto *target = dynamic_cast<BLOCK_Compound *>(TargetBlock);
        if (stripper && BlockThickness(StripperBlock) > 0 && OptionsRecord->Reaction != 8 && stripper->ChargeStage) {
            s.changer[0] = StripperBlock;
            lastMaterial = StripperBlock->material;
            if (s.global && target && target->material) {
                const Compound &sm = *StripperBlock->material;
                // The negative thickness runs the energy loss backwards, giving the energy in
                // front of the stripper. The target's distribution is worked out there first and
                // the stripper's after it, in beam order.
                const double before = work.EnergyAfter(energy, sm, -sm.Thickness(3));
                work.ChargeStateDistribution(before, *TargetBlock->material, false);
                work.ChargeStateDistribution(energy, sm, false);
            }
        } else {
            s.changer[0] = TargetBlock;
            if (target && BlockThickness(TargetBlock) > 0 && target->ChargeStage) {
                lastMaterial = TargetBlock->material;
                if (s.global) work.ChargeStateDistribution(energy, *lastMaterial, false);
            } else {
                s.changer[0] = nullptr;
                // The charge the fragment came in with; it can still be read because the loop
                // below has not yet overwritten stage 0.
                fallback = n - work.stageCharges[0];
            }
        }
    } else {
        fallback = n - work.stageCharges[stage - 1];
    }

    // The matter in front of the stage's selecting block.
    BLOCK *e = start ? BLOCK::NextEnabled(start) : nullptr;
    BLOCK *r = e ? BLOCK::FindSelectingForward(e, true) : nullptr;
    const bool walk = start && r && e && e->kind != BLOCK::FaradayCup &&
                      !(e == r && r->kind != BLOCK::GasFilledSeparator);
    // The walk covers the matter up to the selector and leaves the selector out, except for a
    // gas-filled separator, whose gas is itself a layer. It is skipped when the selector comes
    // first and has no such gas to cross.
    if (walk) {
        for (BLOCK *b = e; b && b->kind != BLOCK::FaradayCup; b = BLOCK::NextEnabled(b)) {
            if (b == r && r->kind != BLOCK::GasFilledSeparator) break;
            bool changes = false;
            const Compound *layer = LayerOf(b, changes);
            if (layer && layer->Thickness(3) > 0) {
                energy = work.EnergyAfter(energy, *layer, layer->Thickness(3));
                if (!(energy > 0)) return; // stopped: nothing on this branch
                if (changes) {
                    s.changer[stage] = b;
                    lastMaterial = layer;
                    // Later layers that leave the charge alone still lower energy but not this
                    // value, so the charge distribution belongs to the layer that set it.
                    energyBehindLast = energy;
                    if (s.global) work.ChargeStateDistribution(energy, *layer, false);
                }
            }
            if (b == r) break;
        }
    }

    std::vector<double> &row = s.probabilities[stage];
    std::fill(row.begin(), row.end(), 0.0);
    if (!lastMaterial) {
        if (fallback >= 0 && fallback < n) row[fallback] = 1;
    } else {
        if (OptionsRecord->Reaction == 8)
            work.DefaultChargeStateDistribution();
        else if (!s.global)
            work.ChargeStateDistribution(energyBehindLast, *lastMaterial, true);
        // Copied because deeper stages overwrite ChargeStateFractions while the loop below is
        // still running over this row.
        for (int i = 0; i < n && i < ChargeStateMaxZ; ++i) row[i] = ChargeStateFractions[i];
    }

    for (int i = 0; i < n; ++i) {
        if (stage == 0 && s.gauge) {
            s.gauge->SetValue(3 * i);
            QCoreApplication::processEvents();
            // Cancelling is looked at between the charges of stage 0, so the branch in progress is
            // finished first.
            if (s.gauge->Cancelled()) {
                StopFlag = 1;
                return;
            }
        }
        const double p = row[i];
        work.stageCharges[stage] = n - i;
        s.chosen[stage] = 0;
        // A charge state of no probability is never tried. Cut-offs of 0 let
        // it pass, and where nothing changed the charge since the previous
        // stage its 0 has no charge-ratio column to go into: the fragment would
        // be transported unweighted at a charge it cannot have there, and that
        // impossible combination could come out as the best one.
        if (!(p > 0) || p < s.individualCut) continue;
        const double P = pathProbability * p;
        // Deeper stages multiply by further probabilities, so a product below the cut cannot
        // recover: 0.3 times 0.2 is 0.06, and a cut of 0.1 drops the whole branch.
        if (P < s.totalCut) continue;
        s.chosen[stage] = p;
        // The next stage starts behind r. If r is null it has no matter to walk through and keeps
        // the charge chosen here.
        SearchChargeStates(s, stage + 1, work, energy, r, P);
    }
}

// The selecting blocks whose settings the search changes and restores.
std::vector<BLOCK_Optic *> SaveSelectingBlocks()
{
    std::vector<BLOCK_Optic *> saved;
    BLOCK *b = StripperBlock ? BLOCK::FindSelectingForward(StripperBlock, false) : nullptr;
    while (b) {
        auto *o = dynamic_cast<BLOCK_Optic *>(b);
        if (!o) break;
        o->SaveSetting();
        // The electron count is kept apart from the saved setting and is put back separately after
        // the search.
        o->SavedElectrons = o->electrons;
        saved.push_back(o);
        BLOCK *next = BLOCK::NextEnabled(b);
        b = next ? BLOCK::FindSelectingForward(next, false) : nullptr;
        if (b && BLOCK::HasFaradayCupBefore(b)) break;
    }
    return saved;
}

} // namespace

int LastChargeSearchTransports()
{
    return transportsOfLastSearch;
}

// Returns the best rate, or 0 when there is nothing to choose or no combination gave a rate;
// fragment is changed only for a rate above 0. Rows already in the result table are lost, as the
// search clears it.
double OptimizeChargeStateCombination(Creglage *fragment, bool forceGauge)
{
    transportsOfLastSearch = 0;
    const int stages = OptionsRecord->StageCount;
    // With no selecting block behind the stripper there is no stage to hold
    // the work arrays, and nothing to choose.
    const BLOCK *first = BLOCK::FindSelectingForward(StripperBlock, false);
    if (!first || stages < 1) return 0;

    const std::vector<BLOCK_Optic *> saved = SaveSelectingBlocks();
    const std::vector<int32_t> electrons(OptionsRecord->StageChargeChoices,
                                         OptionsRecord->StageChargeChoices + stages);
    const int32_t mode = OptionsRecord->ChargeStateMode;
    OptionsRecord->ChargeStateMode = 1;
    const Creglage keptSetting(*SettingFragment);
    *SettingFragment = *fragment;
    *WorkingRow = *SettingFragment;
    Ccalc &work = *WorkingRow;
    // The stage arrays have to exist before the recursion reads and writes stageCharges.
    work.EnsureStages();

    Search s;
    s.stages = stages;
    s.n = work.Z;
    s.global = GlobalTracking(work);
    const bool beam = Projectile && work.IsSameNucleus(*Projectile);
    s.individualCut = beam ? BeamIndivid : FragmentIndivid;
    s.totalCut = beam ? BeamTotal : FragmentTotal;
    s.probabilities.assign(stages, std::vector<double>(s.n, 0.0));
    s.chosen.assign(stages, 0.0);
    s.changer.assign(stages, nullptr);

    std::unique_ptr<ProgressGauge> gauge;
    if (!BatchModeFlag || forceGauge) gauge.reset(Gui().NewProgressGauge());
    if (gauge)
        gauge->Start(QString("%1 charge state optimization").arg(QString::fromLatin1(work.GetName(0))), "", 0,
                     s.n, 0, 0);
    s.gauge = gauge.get();

    double low = 0, high = 0, mean = 0, mid = 0;
    work.EnergyWindowAfterTarget(low, high, mean, mid, true);

    auto best = std::make_unique<Ccalc>(14, 14);
    s.best = best.get();
    ClearResultTable();

    ChargeStateSearchActive = 1;
    SearchChargeStates(s, 0, work, mean, StripperBlock, 1.0);
    ChargeStateSearchActive = 0;

    // Takes over the fragment's own part of the best row, with its chosen charges, and leaves the
    // calculated columns behind.
    if (s.bestRate > 0) *fragment = static_cast<const Creglage &>(*best);
    if (gauge) gauge->Stop();
    // A cancel ends this search alone; the best combination found until then is still returned.
    StopFlag = 0;
    gauge.reset();
    best.reset();

    *SettingFragment = keptSetting;
    OptionsRecord->ChargeStateMode = mode;
    for (int i = 0; i < stages && i < OptionsRecord->StageCount; ++i)
        OptionsRecord->StageChargeChoices[i] = electrons[i];
    for (BLOCK_Optic *o : saved) {
        o->electrons = o->SavedElectrons;
        o->RestoreSetting();
    }
    transportsOfLastSearch = s.transports;
    return s.bestRate;
}
