// The driver of one nucleus: it decides whether the nucleus is calculated,
// gives the working row its production cross sections, walks the
// abrasion-fission classes when one of them is selected and, with the
// charge-state mode, enumerates the charge-state combinations depth first
// over the charge-changing stages, dropping improbable charges and the
// combinations that share the charges of one that died early.
#include "transmission/fragment_driver.h"

#include "core/crosssections/user_cross_sections.h"
#include "core/distributions/run_control.h"
#include "core/gui_services.h"
#include "core/nuclei/kinematics.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "matter/stopping/charge_states.h"
#include "optics/block.h"
#include "optics/block_gfs.h"
#include "optics/block_matter.h"
#include "optics/block_optic.h"
#include "optics/block_statistics.h"
#include "optics/calculated_fragment.h"
#include "optics/chain_queries.h"
#include "reactions/fusion_hooks.h"
#include "reactions/production_cs.h"
#include "reactions/secondary_reactions.h"
#include "transmission/result_table.h"
#include "transmission/transport.h"

#include <algorithm>
#include <vector>

// The working row as the first class of an abrasion-fission walk left it, put back when a later
// class yields no rate. The walk assigns through this pointer, so it must point to a row before a
// walk begins.
Ccalc *AbrasionFissionBackup = nullptr;
// Entries 0 to 2 stand for mechanisms 4 to 6: 0 is the mechanism the walk started from, 1 waiting,
// 2 calculated without a rate, 3 calculated with a rate, 4 passed over. Entry 3 keeps the value of
// SecondaryReactions to restore at the end.
int AbrasionFissionState[4] = {0, 0, 0, 0};

namespace {

constexpr double NotProduced = 1e-98;
// Marks a stage in a failed prefix whose charge does not matter, so that it matches whatever
// charge is tried there.
constexpr int Wildcard = -777;

// Column c of every stored row of the nucleus (and mechanism, when >= 0)
// := the sum of their rates.
void SumRatesInto(const Celement &nucleus, int mechanism, int column)
{
    const std::vector<int> *rows = RowsOf(nucleus);
    if (!rows) return;
    double sum = 0;
    for (int i : *rows) {
        const Ccalc *r = ResultTable[i];
        if (mechanism < 0 || r->GetReaction() == mechanism) sum += r->values[0];
    }
    // A second pass is needed because the sum must be complete before it is written: rates of 2
    // and 3 put 5 into both rows. A row too short for the column still counts in the sum.
    for (int i : *rows) {
        Ccalc *r = ResultTable[i];
        if ((mechanism < 0 || r->GetReaction() == mechanism) && column < r->valueCount) r->values[column] = sum;
    }
}

// The share of visited combinations that were stored, so 3 of 12 gives 25. With fewer than two
// visited the previous result is kept.
double SuccessPercent(ChargeStateSetRecord &stats)
{
    if (stats.visited > 1) stats.result = stats.stored * 100.0 / stats.visited;
    return stats.result;
}

// The layer the fragment crosses in a block: a matter block's material with
// thickness, or the gas of a gas-filled separator whose gas is on.
Compound *LayerOf(BLOCK *b, double &thickness)
{
    if (auto *gfs = dynamic_cast<BLOCK_GFS *>(b)) {
        thickness = gfs->GasMode == 1 ? gfs->Gas().Thickness(3) : 0;
        return thickness > 0 ? &gfs->Gas() : nullptr;
    }
    thickness = b->IsMatter() && b->material ? BlockThickness(b) : 0;
    return thickness > 0 ? b->material : nullptr;
}

// Used for a stage block already chosen for its thickness, so that is not tested again. A
// gas-filled separator keeps its matter in Gas(), not in material.
Compound *StageMatter(BLOCK *b)
{
    if (auto *gfs = dynamic_cast<BLOCK_GFS *>(b)) return &gfs->Gas();
    return b->material;
}

bool ChangesCharge(BLOCK *block)
{
    auto *m = dynamic_cast<BLOCK_Compound *>(block);
    return m && m->IsChargeStage();
}

// The combination is complete: transport it and remember where it died.
double Leaf(Ccalc &f, double *chosen, ChargeStateSetRecord &stats, BLOCK **stageBlocks)
{
    const int stages = f.stageCount;
    // The same row serves one combination after another, so the values left by the previous one
    // are reset before transport.
    f.values[Ccalc::RateColumn] = 0;
    if (f.valueCount > Ccalc::TotalTransmissionColumn) f.values[Ccalc::TotalTransmissionColumn] = 0;
    for (int c = Ccalc::EnergyAfterTargetColumn; c < f.valueCount; ++c) f.values[c] = 1;
    // A fraction of 1 needs no writing, since the loop above has just set the column to 1.
    for (int s = 0; s < stages; ++s)
        if (stageBlocks[s] && chosen[s] != 1 && stageBlocks[s]->firstColumn >= 0)
            f.values[stageBlocks[s]->firstColumn + 6] = chosen[s];
    ++stats.visited;
    // Depth-first order keeps combinations with a common prefix together, so the first mismatch
    // means the prefix has been left and the mark can be dropped. With the optimisation on, a
    // matching combination is counted as skipped and not transported.
    if (stats.prefixFailed) {
        bool match = true;
        for (int s = 0; s < stages && match; ++s)
            match = stats.prefixCharges[s] == Wildcard || stats.prefixCharges[s] == f.stageCharges[s];
        if (match && OptionsRecord->ChargeStateOptimimzation == 1) {
            ++stats.skipped;
            return SuccessPercent(stats);
        }
        if (!match) stats.prefixFailed = false;
    }
    if (f.CalculateAndStore(false) && f.values[Ccalc::RateColumn] > 0) {
        stats.prefixFailed = false;
        ++stats.stored;
        // The total is renewed after each stored combination, so the rows of this mechanism stored
        // earlier also receive the enlarged sum.
        SumRatesInto(f, f.GetReaction(), Ccalc::ReactionTotalColumn);
        return SuccessPercent(stats);
    }
    // Follows the enabled blocks for as long as their first column is positive and keeps the
    // charge index of the last optical block passed; -1 means none was. Reaching the Faraday cup
    // counts as having passed all stages.
    int last = -1;
    for (BLOCK *b = StripperBlock; b; b = BLOCK::NextEnabled(b)) {
        if (b->firstColumn < 0 || b->firstColumn >= f.valueCount || f.values[b->firstColumn] <= 0) break;
        if (b->IsOptical()) last = b->chargeStateIndex;
        if (b->kind == BLOCK::FaradayCup) {
            last = stages - 1;
            break;
        }
    }
    stats.lastStage = last;
    // The charge that failed is the one after the last stage passed. With 4 stages and last = 0,
    // the first two charges form the prefix and the other two are wildcards. With last = 2 the
    // prefix would be the whole combination, which no other shares, so it is counted as failed
    // instead.
    if (last < stages - 2) {
        stats.prefixFailed = true;
        for (int s = 0; s < stages; ++s) stats.prefixCharges[s] = s <= last + 1 ? f.stageCharges[s] : Wildcard;
    } else {
        ++stats.failed;
        stats.prefixFailed = false;
    }
    return SuccessPercent(stats);
}

// Products of production block n start with the charge the reaction leaves
// on every stage before the block, at the energy they were made with, run
// back through the matter between the block and the last selecting block in
// front of it; the enumeration continues from that selecting block.
void ProductionBlockRun(Ccalc &f, int n, double *fractions, double *chosen, ChargeStateSetRecord &stats,
                        BLOCK **stageBlocks, ProgressGauge *gauge)
{
    const int stages = f.stageCount;
    const int Z = f.Z;
    // The count of remaining electrons stays within 0 to Z - 1, so the product keeps at least one
    // charge and the index stays inside the row of Z fractions.
    const int electrons = std::clamp(std::min(OptionsRecord->ZmQ_AfterReaction, Z - 1), 0, Z - 1);
    for (int s = 0; s < stages; ++s) {
        // The table holds one row of Z entries per stage, indexed by the remaining electrons Z -
        // q: entry 0 is the bare nucleus, entry Z - 1 the charge 1.
        std::fill(fractions + size_t(s) * Z, fractions + size_t(s + 1) * Z, 0.0);
        fractions[size_t(s) * Z + electrons] = 1;
        chosen[s] = 1;
        f.stageCharges[s] = Z - electrons;
        stageBlocks[s] = nullptr;
    }
    if (stages > 0)
        stageBlocks[0] = BlockThickness(StripperBlock) > 0 && OptionsRecord->Reaction != 8 ? StripperBlock
                                                                                          : TargetBlock;
    BLOCK *production = NthReactionMaterial(n);
    const D2calc *product = production ? FindProductOf(ProductLists[n], f) : nullptr;
    if (!product) return;
    int selecting = 0;
    BLOCK *lastSelecting = nullptr;
    // The number of selecting blocks passed is also the depth at which the enumeration starts,
    // because each depth ends at one selecting block.
    for (BLOCK *b = BLOCK::NextEnabled(StripperBlock); b && b != production; b = BLOCK::NextEnabled(b))
        if (b->IsSelecting()) {
            ++selecting;
            lastSelecting = b;
        }
    BLOCK *from = lastSelecting ? lastSelecting : StripperBlock;
    // Back from the production block to the selecting block: the energy
    // before each layer of matter.
    std::vector<BLOCK *> between;
    double thickness = 0;
    for (BLOCK *b = BLOCK::NextEnabled(from); b && b != production; b = BLOCK::NextEnabled(b))
        if (LayerOf(b, thickness)) between.push_back(b);
    double energy = product->energy;
    // Layers are undone in reverse, the one nearest the production block first, each with a
    // negative thickness. The enumeration then slows the fragment through the same layers again
    // and comes back to the product's energy. LayerOf is called anew because it also sets the
    // thickness.
    for (auto it = between.rbegin(); it != between.rend(); ++it) {
        Compound *layer = LayerOf(*it, thickness);
        energy = f.EnergyAfter(energy, *layer, -thickness);
    }
    stats.stageIndex = selecting;
    TransmitChargeStateCombinations(selecting, f, energy, fractions, from, 1, chosen, stats, stageBlocks, gauge);
}

// The charge-state run of the working row.
void ChargeStateRun(Ccalc &f)
{
    const int mechanism = OptionsRecord->Reaction;
    if (mechanism == 0 && f.IsProjectile() && f.stageCount > 0 && Projectile) f.stageCharges[0] = Projectile->q;
    // Even a row without charge stages runs depth 0, which writes the first row of fractions and
    // chosen[0], so the buffers need room for at least one stage.
    const int stages = std::max(f.stageCount, 1);
    const int Z = std::max(f.Z, 1);
    std::vector<double> fractions(size_t(stages) * Z, 0.0);
    std::vector<double> chosen(stages, 0.0);
    std::vector<BLOCK *> stageBlocks(stages, nullptr);
    ChargeStateSetRecord stats;
    ConstructChargeStateSetRecord(stats, 0);
    stats.lastStage = -1;
    // The gauge is null in a quiet calculation, hence the tests before each use; it belongs to
    // this function, which deletes it.
    ProgressGauge *gauge = QuietCalculation ? nullptr : Gui().NewProgressGauge();
    // The bar runs to 3 Z: it is moved in steps of 3 per charge, and a bar
    // ending at Z would ignore every value above Z and stall a third of the
    // way.
    if (gauge)
        gauge->Start(QString("%1 charge states transmission").arg(QString::fromLatin1(f.GetName())), " ", 0,
                     3 * Z, 0, -300);
    if (mechanism >= 0 && mechanism <= 8) {
        double low, high, mean, mid;
        // For mechanism 7 the energy window is computed as mechanism 0 with velocity method 4.
        // Both options are global and must be back before the enumeration, which reads the
        // mechanism again.
        if (mechanism == 7) {
            const int savedVelocity = OptionsRecord->VelocityMethod;
            OptionsRecord->Reaction = 0;
            OptionsRecord->VelocityMethod = 4;
            f.EnergyWindowAfterTarget(low, high, mean, mid, true);
            OptionsRecord->Reaction = mechanism;
            OptionsRecord->VelocityMethod = savedVelocity;
        } else {
            f.EnergyWindowAfterTarget(low, high, mean, mid, true);
        }
        TransmitChargeStateCombinations(0, f, mean, fractions.data(), StripperBlock, 1, chosen.data(), stats,
                                        stageBlocks.data(), gauge);
    } else if (mechanism >= 9 && mechanism <= 11) {
        // Mechanisms 9, 10 and 11 select production blocks 0, 1 and 2.
        ProductionBlockRun(f, mechanism - 9, fractions.data(), chosen.data(), stats, stageBlocks.data(), gauge);
    }
    if (gauge) gauge->Stop();
    delete gauge;
    // The request for the statistics holds for one run and is cleared once they have been shown.
    if (OptionsRecord->ShowChargeStateOptimum) {
        Gui().ShowChargeStateStatistics(stats);
        OptionsRecord->ShowChargeStateOptimum = 0;
    }
    ReleaseChargeStateSetRecord(stats);
}

// Gives a nucleus that is not transported a row with zeros in its first nine columns, values[0],
// the rate, among them.
void ZeroGeneralColumns(Ccalc &f, int mechanism)
{
    std::fill(f.values, f.values + std::min(f.valueCount, 9), 0.0);
    f.SetReaction(mechanism);
}

} // namespace

// Takes the cross sections from a stored row of the same nucleus and mechanism when there is one,
// and calculates them otherwise. The mechanism comes from the global options, so callers set that
// first.
void Ccalc::FetchCrossSections()
{
    EnsureResults();
    if (valueCount <= StripperCrossSectionColumn || !OptionsRecord) return;
    const int m = OptionsRecord->Reaction;
    const int i = LookUpResult(*this, 2, m);
    auto *target = dynamic_cast<BLOCK_Cible *>(TargetBlock);
    if (i >= 0 && i <= ResultTableLast) {
        const Ccalc &row = *ResultTable[i];
        values[TargetCrossSectionColumn] = row.values[TargetCrossSectionColumn];
        values[StripperCrossSectionColumn] = row.values[StripperCrossSectionColumn];
        folded = row.folded;
        // The column must exist in both rows, since their lengths may differ. The coefficient on
        // the target block is updated along with the row, with a floor of 1e-99 that keeps it
        // positive.
        if (target && target->firstColumn >= 0 && target->firstColumn + 8 < std::min(valueCount, row.valueCount)) {
            values[target->firstColumn + 8] = row.values[target->firstColumn + 8];
            target->SecondaryCoefficient = std::max(values[target->firstColumn + 8], 1e-99);
        }
        return;
    }
    FragmentProductionCS(values[TargetCrossSectionColumn], values[StripperCrossSectionColumn], this);
}

// FetchCrossSections reads the mechanism from the options, so it is exchanged for the call and put
// back.
void CrossSectionsForMechanism(Ccalc &fragment, int mechanism)
{
    if (!OptionsRecord) return;
    const int saved = OptionsRecord->Reaction;
    OptionsRecord->Reaction = mechanism;
    fragment.FetchCrossSections();
    OptionsRecord->Reaction = saved;
}

// Each depth covers the matter up to the next selecting block and tries the charges there. Charge,
// fraction and table row of a depth belong to it alone, so deeper calls leave them intact while
// its loop continues. It returns the success percentage, -1 when the fragment stops in matter, -2
// on a stop request and -7 on a cancelled gauge; the last two unwind the whole recursion.
double TransmitChargeStateCombinations(int depth, Ccalc &f, double energy, double *fractions, BLOCK *from,
                                       double cumulative, double *chosen, ChargeStateSetRecord &stats,
                                       BLOCK **stageBlocks, ProgressGauge *gauge)
{
    const int stages = f.stageCount;
    const int Z = f.Z;
    const int k = depth;
    // The test for k >= 1 lets depth 0 run for a row without stages, which then reaches its leaf
    // at depth 1.
    if (k >= 1 && k >= stages) return Leaf(f, chosen, stats, stageBlocks);
    const int mechanism = OptionsRecord->Reaction;
    const bool isol = mechanism == 8;

    // The charge that enters the stage unchanged.
    int unchanged;
    // This is a number of electrons, not a charge: with Z = 50 and charge 48 behind the previous
    // stage it is 2, which is directly the index into the fractions.
    if (k > 0)
        unchanged = Z - f.stageCharges[k - 1];
    else if (f.IsProjectile() && Projectile)
        unchanged = Z - Projectile->q;
    else
        unchanged = std::min(OptionsRecord->ZmQ_AfterReaction, Z - 1);
    unchanged = std::clamp(unchanged, 0, Z - 1);

    // Out of equilibrium with the GLOBAL code the distributions follow each
    // other layer by layer from the charge that enters the stage.
    const int model = OptionsRecord->ChargeState;
    const bool stepwise = (model == 3 || (model == 4 && !isol)) && OptionsRecord->EquilibriumMode == 1 &&
                          Z >= OptionsRecord->MinZ_Global;
    // ChargeStateFractions is shared and carries the distribution from one layer to the next, so
    // it starts with the entering charge alone and the layers must follow in beam order.
    if (stepwise) {
        std::fill(ChargeStateFractions, ChargeStateFractions + ChargeStateMaxZ, 0.0);
        ChargeStateFractions[unchanged] = 1;
    }

    BLOCK *stageBlock = nullptr;
    if (k == 0) {
        // A stripper with thickness takes precedence over the target as the stage's block.
        // Stepwise, the target still comes first, at the energy in front of the stripper, because
        // its distribution is what enters the stripper.
        if (BlockThickness(StripperBlock) > 0 && !isol && ChangesCharge(StripperBlock)) {
            stageBlock = StripperBlock;
            if (stepwise) {
                double low, high, beforeStripper, mid;
                f.EnergyWindowAfterTarget(low, high, beforeStripper, mid, false);
                if (TargetBlock && TargetBlock->material)
                    f.ChargeStateDistribution(beforeStripper, *TargetBlock->material, false);
                f.ChargeStateDistribution(energy, *StripperBlock->material, false);
            }
        } else if (BlockThickness(TargetBlock) > 0 && ChangesCharge(TargetBlock)) {
            stageBlock = TargetBlock;
            if (stepwise) f.ChargeStateDistribution(energy, *TargetBlock->material, false);
        }
    }
    // The matter up to the next selecting block slows the fragment; the last
    // one that changes charges makes the stage's distribution.
    BLOCK *next = nullptr;
    if (from) {
        for (BLOCK *b = BLOCK::NextEnabled(from); b; b = BLOCK::NextEnabled(b)) {
            if (b->kind == BLOCK::FaradayCup) break;
            double thickness = 0;
            Compound *matter = LayerOf(b, thickness);
            if (matter) {
                energy = f.EnergyAfter(energy, *matter, thickness);
                // The fragment has stopped, so this branch ends here; the caller ignores -1 and
                // goes on with its next charge.
                if (energy <= 0) return -1;
                if (b->kind == BLOCK::GasFilledSeparator || ChangesCharge(b)) {
                    stageBlock = b;
                    if (stepwise) f.ChargeStateDistribution(energy, *matter, false);
                }
            }
            // The selecting block closes the stage and becomes the starting point of the next
            // depth. If the chain ends first, next stays null and the deeper call has no matter to
            // walk.
            if (b->IsSelecting()) {
                next = b;
                break;
            }
        }
    }
    if (k < stages) stageBlocks[k] = stageBlock;
    double *row = fractions + size_t(std::min(k, std::max(stages - 1, 0))) * Z;
    if (stageBlock) {
        // Out of stepwise mode the distribution is made once, at the energy left after all matter
        // of the stage, even when further layers lie behind the stage's block.
        if (isol)
            f.DefaultChargeStateDistribution();
        else if (!stepwise)
            f.ChargeStateDistribution(energy, *StageMatter(stageBlock), true);
        // The shared array is overwritten by deeper calls, so the loop below needs its own copy.
        std::copy(ChargeStateFractions, ChargeStateFractions + Z, row);
    } else {
        // Without charge-changing matter the entering charge goes on with fraction 1, and the
        // other charges fall to the limits below.
        std::fill(row, row + Z, 0.0);
        row[unchanged] = 1;
    }
    if (StopFlag) return -2;

    const bool beam = f.IsProjectile() && mechanism == 0;
    const double individual = beam ? BeamIndivid : FragmentIndivid;
    const double total = beam ? BeamTotal : FragmentTotal;
    auto *optic = dynamic_cast<BLOCK_Optic *>(next);
    for (int q = Z; q >= 1; --q) {
        const double fraction = row[Z - q];
        if (k == 0 && gauge) {
            gauge->SetValue(3 * (Z - q));
            Gui().ProcessEvents(0);
            if (gauge->Cancelled()) return -7;
        }
        if (k < stages) f.stageCharges[k] = q;
        // The first limit applies to this stage alone, the second to the product over the stages
        // so far. If the total limit were 1e-5, a fraction of 0.01 after a cumulative 0.0005 would
        // be dropped, as the product is 5e-6.
        if (fraction < individual || fraction * cumulative < total) {
            chosen[k] = 0;
            continue;
        }
        chosen[k] = fraction;
        double E = energy;
        // Behind an optical block the energy follows from its magnetic rigidity and the charge
        // tried, so it differs from charge to charge. A gas-filled separator keeps the energy from
        // the slowing down.
        if (optic && next->kind != BLOCK::GasFilledSeparator) E = EnergyFromBrho(optic->GetBrho(), f.IonMass(q), q);
        const double r = TransmitChargeStateCombinations(k + 1, f, E, fractions, next, cumulative * fraction, chosen,
                                                         stats, stageBlocks, gauge);
        if (r == -2 || r == -7) return r;
        if (StopFlag) return -2;
    }
    return SuccessPercent(stats);
}

// For mechanisms 4 to 6 this function calls itself with classStep set, once for each further class
// to calculate. Starting from 5, the states are 1, 0, 1; class 4 is run, then class 6 from within
// that call, and the innermost call sets the mechanism back to 5.
void TransmitFragment(QObject *parent, int mode, bool classStep)
{
    if (mode == 2 || !CurrentFragment || !OptionsRecord) return;
    const int code = CurrentFragment->DecayModeCode();
    if (code < 1 || (code == 15 && OptionsRecord->ShowUnbound == 0) ||
        (code == 16 && OptionsRecord->ShowUnknown == 0))
        return;
    ProjectModified = true;
    const int m = OptionsRecord->Reaction;
    // A nucleus that already has a row for this mechanism is not calculated again, except for
    // envelope statistics or as a step of the walk.
    if (!EnvelopeStatisticsOn && !classStep && LookUpResult(*CurrentFragment, 2, m) >= 0) return;

    if (!WorkingRow) WorkingRow = new Ccalc(*CurrentFragment);
    Ccalc &f = *WorkingRow;
    f = *CurrentFragment;
    f.EnsureResults();
    f.SetResultsToOne();
    if (m == 8 && Projectile) {
        f.q = Projectile->q;
        for (int s = 0; s < f.stageCount; ++s) f.stageCharges[s] = Projectile->q;
    }

    bool walking = false;
    bool transport = true;
    f.SetReaction(m);
    f.FetchCrossSections();
    const bool negligible = f.values[Ccalc::TargetCrossSectionColumn] < NotProduced;
    if (!classStep) {
        walking = m >= 4 && m <= 6 && !EnvelopeStatisticsOn;
        if (walking) {
            // The starting mechanism gets 0 and the other two wait with 1. SecondaryReactions is
            // saved here because a class step may switch it off.
            for (int i = 0; i < 3; ++i) AbrasionFissionState[i] = 4 + i == m ? 0 : 1;
            AbrasionFissionState[3] = SecondaryReactions;
        }
        if (negligible) {
            SecondaryReactionCache &cache = CurrentSecondaryReactionCache();
            // A negligible cross section does not end the calculation if secondary reactions can
            // still feed the nucleus, which a cache factor above 1e-30 indicates.
            const bool enhanced = SecondaryReactions == 1 && cache.Factor(f) > 1e-30;
            if (!enhanced) transport = false;
        }
    } else if (negligible) {
        transport = false;
    } else {
        SecondaryReactions = 0;
    }
    if (!transport)
        ZeroGeneralColumns(f, m);
    else if (OptionsRecord->ChargeStateMode != 1)
        f.CalculateAndStore(false);
    else
        ChargeStateRun(f);

    // Totals of the nucleus over every mechanism and charge; the row of the
    // largest rate gets its isomer entry.
    if (LookUpResult(*CurrentFragment, 0, m) >= 0) {
        // Mechanism -1 takes in all rows of the nucleus, so this total also covers rows stored by
        // earlier runs with other mechanisms.
        SumRatesInto(*CurrentFragment, -1, Ccalc::AllReactionsColumn);
        Ccalc *best = nullptr;
        if (const std::vector<int> *rows = RowsOf(*CurrentFragment))
            for (int i : *rows)
                if (!best || ResultTable[i]->values[0] > best->values[0]) best = ResultTable[i];
        if (best) best->FindOrAddIsomer();
    }

    if (!walking && !classStep) return;
    // Saved before the first class step, which overwrites the working row with the plain fragment.
    if (walking) {
        *AbrasionFissionBackup = f;
    }
    if (classStep) {
        const bool rate = f.values[Ccalc::RateColumn] > 0;
        AbrasionFissionState[m - 4] = rate ? 3 : 2;
        if (!rate) f = *AbrasionFissionBackup;
    }
    // One waiting class is started per call, and the return leaves the remaining ones to that
    // call. The lines after the loop are therefore reached once per walk, by the innermost call,
    // when no class is waiting.
    for (int i = 0; i < 3; ++i) {
        if (AbrasionFissionState[i] != 1) continue;
        // A stop request ends the walk; the switches are restored below.
        if (!(OptionsRecord->HML & (1 << i)) || StopFlag) {
            AbrasionFissionState[i] = 4;
            continue;
        }
        OptionsRecord->Reaction = 4 + i;
        TransmitFragment(parent, mode, true);
        return;
    }
    SecondaryReactions = AbrasionFissionState[3];
    if (WorkingRow->values[Ccalc::RateColumn] <= 0) *WorkingRow = *AbrasionFissionBackup;
    for (int i = 0; i < 3; ++i)
        if (AbrasionFissionState[i] == 0) OptionsRecord->Reaction = 4 + i;
}

// Adds up the target cross sections of those mechanisms 4 to 6 that are in the reaction set. A
// stop request ends the loop early and leaves a partial sum; the mechanism in the options is
// restored either way.
double Celement::AbrasionFissionTotalCS() const
{
    if (!OptionsRecord) return 0;
    const int saved = OptionsRecord->Reaction;
    double sum = 0;
    for (int m = 4; m <= 6 && !StopFlag; ++m) {
        if (!IsInReactionSet(m)) continue;
        OptionsRecord->Reaction = m;
        double target = 0, stripper = TargetCrossSectionOnly;
        FragmentProductionCS(target, stripper, this);
        if (target > 0) sum += target;
    }
    OptionsRecord->Reaction = saved;
    // Sums in the lowest decade are brought back to the floor value: three sections of 1e-99 give
    // 1e-99, not 3e-99.
    return sum >= 1e-99 && sum < 1e-98 ? 1e-99 : sum;
}

// Divides the total rate by the production behind it, where production is a mechanism's largest
// rate over its total transmission. Rates of 2 at transmission 0.5 and 1 at 0.1 give productions
// of 4 and 10, so a total of 3 makes about 21.4 per cent. Without any production the result is
// -777.
double Celement::MechanismSharePercent(bool withMissingClasses) const
{
    double production[8] = {}, best[8] = {}, sigma[8] = {};
    double total = 0;
    static const std::vector<int> none;
    const std::vector<int> *rows = RowsOf(*this);
    for (int i : rows ? *rows : none) {
        const Ccalc &r = *ResultTable[i];
        if (r.valueCount <= Ccalc::TotalTransmissionColumn) continue;
        total = r.values[Ccalc::AllReactionsColumn];
        const int d = r.GetReaction();
        // A tiny transmission would blow up the quotient below, and the arrays have room for
        // mechanisms 0 to 7. The total is read before this test, so a skipped row can still supply
        // it.
        if (r.values[Ccalc::TotalTransmissionColumn] < 1e-10 || d < 0 || d > 7) continue;
        // The row of the largest rate of each mechanism: the rate is compared
        // with the largest rate so far (comparing it with a kept production,
        // another quantity, would pick rows at random).
        if (r.values[0] > best[d]) {
            best[d] = r.values[0];
            production[d] = r.values[0] / r.values[Ccalc::TotalTransmissionColumn];
            sigma[d] = r.values[Ccalc::TargetCrossSectionColumn];
        }
    }
    double S = 0;
    int classes = 0;
    double classSigma = 0, classProduction = 0;
    for (int d = 0; d < 8; ++d) S += production[d];
    for (int d = 4; d <= 6; ++d)
        if (production[d] > 0) {
            ++classes;
            classSigma += sigma[d];
            classProduction += production[d];
        }
    int enabled = 0;
    for (int d = 4; d <= 6; ++d) enabled += IsInReactionSet(d);
    // The missing classes are estimated from those computed: without one
    // computed (or with their cross sections 0) there is nothing to scale
    // from, and the share stands on the rows alone instead of 0 / 0.
    if (withMissingClasses && classes > 0 && classes < enabled && classSigma > 0 && CrossSectionDispatcher) {
        for (int d = 4; d <= 6; ++d) {
            if (!IsInReactionSet(d) || production[d] > 0) continue;
            const double cs = CrossSectionDispatcher->AbrasionFissionCS(A, Z, d - 4, false);
            // A missing class is given the production per cross section of the computed ones: with
            // 200 produced from a summed 4, a class with cross section 1 adds 50.
            if (cs > 0) S += cs * classProduction / classSigma;
        }
    }
    return S > 0 ? total / S * 100 : -777;
}
