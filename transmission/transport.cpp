// Transport of one fragment through the block chain.
//
// The fragment starts in the production target (or, for products of a
// production block, in that block), is slowed in the target and the stripper
// and then walks the enabled blocks in chain order; each block kind calls its
// steps, which transform the carried set of correlated distributions in
// place and leave their factors in the block. The block's Transmission
// writes them into the fragment's row. A block that leaves nothing ends the
// walk and zeroes the transmissions of the blocks behind it. The rate is the
// beam intensity times the production factor times the total transmission.
#include "transmission/transport.h"

#include "core/distributions/distribution_set.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_delay.h"
#include "optics/block_gfs.h"
#include "optics/block_matter.h"
#include "optics/block_optic.h"
#include "optics/block_statistics.h"
#include "optics/chain_queries.h"
#include "optics/result_columns.h"
#include "reactions/prefragment_model.h"
#include "reactions/secondary_reactions.h"
#include "transmission/result_table.h"
#include "transmission/transverse_steps.h"

#include <algorithm>
#include <cstdint>

uint8_t TransportAlive = 0;
uint8_t TargetOnlyMode = 0;
uint8_t IgnoreRateThreshold = 0;
uint8_t FissionTablesKept = 0;
uint8_t QuietCalculation = 0;
uint8_t ChargeStateSearchActive = 0;
uint8_t SlitCutFlag = 0;
uint8_t AcceptanceCutFlag = 0;
uint8_t RegridEveryStep = 1;

namespace {

constexpr double NotProduced = 1e-98;

void AppendApertureKey(std::vector<double> &key, const BlockAperture &a)
{
    key.insert(key.end(), {a.Slits.MinusEdge, a.Slits.PlusEdge, double(a.Slits.Use), a.Acceptance,
                           double(a.AcceptanceOn)});
}

void BuildSetupKey(std::vector<double> &key)
{
    key.clear();
    if (Projectile)
        key.insert(key.end(), {double(Projectile->Z), double(Projectile->N), double(Projectile->q),
                               Projectile->energy, Projectile->intensity[2]});
    if (OptionsRecord)
        key.insert(key.end(), {double(OptionsRecord->Reaction), double(OptionsRecord->ChargeStateMode),
                               double(OptionsRecord->StageCount), OptionsRecord->threshold});
    key.insert(key.end(),
               {double(DistributionPointCount), double(ResultColumnCount()), double(SecondaryReactions)});
    if (OptionsRecord)
        key.insert(key.end(), {double(OptionsRecord->CutEdgeEffect), double(OptionsRecord->EnergyLoss),
                               double(OptionsRecord->AngularStraggling), double(OptionsRecord->VelocityMethod)});
    // The beam's half-widths, shapes and axis offsets make the spot at the target.
    if (BeamEmittance)
        for (int k = 0; k < 6; ++k)
            key.insert(key.end(), {(*BeamEmittance)[k], double(BeamEmittance->Links[k].Word), BeamAxisOffset[k]});
    for (BLOCK *b = FirstBlock; b; b = b->next) {
        key.insert(key.end(), {double(reinterpret_cast<uintptr_t>(b)), double(b->kind), double(b->enabled),
                               double(b->firstColumn)});
        if (b->material) key.insert(key.end(), {b->material->Thickness(3), b->material->AtomsPerMillibarn()});
        AppendApertureKey(key, b->ApertureX);
        AppendApertureKey(key, b->ApertureY);
    }
}

void RebuildSetup(TransportSetup &s)
{
    ++s.generation;
    s.target = dynamic_cast<BLOCK_Cible *>(TargetBlock);
    s.beamRate = Projectile ? Projectile->intensity[2] : 0.0;
    s.targetAtomsPerMb =
        TargetBlock && TargetBlock->material ? TargetBlock->material->AtomsPerMillibarn() : 0.0;
    s.stripperAtomsPerMb =
        StripperBlock && StripperBlock->material ? StripperBlock->material->AtomsPerMillibarn() : 0.0;
    s.solenoid = HasSolenoid(true);
}

double Col(const Ccalc &f, int c)
{
    return c >= 0 && c < f.valueCount ? f.values[c] : 0.0;
}

// The row's "Q (Charge) ratio" of a block (its column +6), where the
// charge-state driver put it.
double RowChargeRatio(const Ccalc &f, const BLOCK *b)
{
    return b->firstColumn >= 0 && 6 < b->columnCount ? Col(f, b->firstColumn + 6) : 1.0;
}

void SetChargeRatio(BLOCK *b, double ratio)
{
    if (auto *m = dynamic_cast<BLOCK_Compound *>(b))
        m->ChargeStateFactor = ratio;
    else if (auto *g = dynamic_cast<BLOCK_GFS *>(b))
        g->ChargeStateFactor = ratio;
}

// A matter block that produces fragments of its own (mechanisms 9..11).
bool IsProductionBlock(BLOCK *b)
{
    auto *cs = dynamic_cast<BLOCK_Compound_CS *>(b);
    const int index = cs && cs->ReactionMaterial ? ReactionMaterialIndex(b) : 0;
    return index >= 1 && index <= ProductionBlockCount;
}

void ClearCorrelations(BLOCK *b)
{
    std::fill(std::begin(b->Correlations), std::end(b->Correlations), 0.0);
}

// How a block's steps end the walk.
enum class Outcome {
    Passed,   // go on with the next block
    Lost,     // no content left: the fragment is lost here
    Ended,    // a transmission of exactly 0 ends the walk here
    Stopped,  // the block stops the fragment (space factors 0)
    Killed,   // the stage check kills the fragment (all four aperture factors 0)
    FinalCup, // a Faraday cup ends the walk; nothing is zeroed
};

// The walk's state for one fragment.
struct Walk
{
    Ccalc &f;
    BLOCK_Cible *target;
    TransportPlotSource *plot;
    bool withRate;
    bool freshRow;
    bool chargeStates;
    bool delivering = false;
    bool wide = false;
    int stage = 0;
    bool fractionFlag = false;
    BLOCK *previous = nullptr;

    bool HasContent() const { return target->TargetDistributionSet.HasContent(); }
    int StageCharge(int i) const
    {
        if (f.stageCount <= 0) return f.q;
        return f.stageCharges[std::clamp(i, 0, f.stageCount - 1)];
    }
    // A charge that changes between two selecting blocks without matter that
    // computed a charge ratio cannot pass.
    bool StageCheckKills() const
    {
        if (!freshRow || fractionFlag) return false;
        return StageCharge(stage) != StageCharge(stage > 0 ? stage - 1 : 0);
    }
    void StageAdvance()
    {
        ++stage;
        f.q = StageCharge(stage);
        fractionFlag = false;
    }
    void EntranceFromPrevious(BLOCK *b)
    {
        if (previous && previous->ExitMomentum && b->EntranceMomentum)
            b->EntranceMomentum->CopyFrom(*previous->ExitMomentum);
    }
    void Plot(BLOCK *b)
    {
        if (plot) plot->TakeBlock(b);
    }
    void ChargeRatioFromRow(BLOCK *b)
    {
        if (withRate && chargeStates) SetChargeRatio(b, RowChargeRatio(f, b));
    }

    Outcome Optical(BLOCK *b);
    Outcome GasFilled(BLOCK *b);
    Outcome Matter(BLOCK *b);
    void DelayFactors(BLOCK *b);
};

void Walk::DelayFactors(BLOCK *b)
{
    auto *d = dynamic_cast<BLOCK_Delay *>(b);
    if (!d) return;
    // The rate up to this block, read from the fragment's own row (the
    // working row is left as it was).
    const double rate = d->RateRecord.Use ? RateOfRowUpToBlock(f, b, false) : 0.0;
    d->FillFactors(f, rate);
}

Outcome Walk::Optical(BLOCK *b)
{
    if (!HasContent()) return Outcome::Lost;
    EntranceFromPrevious(b);
    if (!HasContent()) return Outcome::Lost;
    AcceptanceCutFlag = 0;
    const double F = b->AngularAcceptance(f, wide);
    if (b->Transmission(f.values) == 0 || F <= 0) return Outcome::Ended;
    if (!HasContent()) return Outcome::Lost;
    if (b->kind == BLOCK::Delay) {
        DelayFactors(b);
        if (b->Transmission(f.values) == 0) return Outcome::Ended;
    }
    const bool rebuilt = F < 0.9999 && wide;
    if (rebuilt) b->SetToMomentum(f, 1);
    if (!HasContent()) return Outcome::Lost;
    b->SpaceTransport(f);
    if (b->Transmission(f.values) == 0) return Outcome::Ended;
    if (SlitCutFlag || AcceptanceCutFlag) {
        b->SetToMomentum(f, 1);
        b->CutFissionAngularMap(f);
    } else if (!rebuilt && b->EntranceMomentum && b->ExitMomentum) {
        b->ExitMomentum->CopyFrom(*b->EntranceMomentum);
    }
    if (!HasContent()) return Outcome::Lost;
    b->AngleTransport(f);
    if (b->Transmission(f.values) == 0) return Outcome::Ended;
    Plot(b);
    if (b->IsSelecting()) StageAdvance();
    return Outcome::Passed;
}

Outcome Walk::GasFilled(BLOCK *b)
{
    auto *gfs = dynamic_cast<BLOCK_GFS *>(b);
    if (!gfs || gfs->GetBrho() <= 0) return Outcome::Stopped;
    ChargeRatioFromRow(b);
    EntranceFromPrevious(b);
    const double F = b->AngularAcceptance(f, wide);
    if (b->Transmission(f.values) == 0) return Outcome::Ended;
    const bool rebuilt = F < 0.9999 && wide;
    if (rebuilt) b->SetToMomentum(f, 1);
    if (gfs->GasMode == 1) {
        if (b->GasTransport(f) == 0) TransportAlive = 0;
        b->MatterAngularSpread(f);
    }
    if (StageCheckKills()) return Outcome::Killed;
    b->SpaceTransport(f);
    if (b->Transmission(f.values) == 0) return Outcome::Ended;
    if (SlitCutFlag) {
        b->SetToMomentum(f, 1);
        b->CutFissionAngularMap(f);
    } else if (!rebuilt && b->EntranceMomentum && b->ExitMomentum) {
        b->ExitMomentum->CopyFrom(*b->EntranceMomentum);
    }
    b->AngleTransport(f);
    if (b->Transmission(f.values) == 0) return Outcome::Ended;
    Plot(b);
    StageAdvance();
    return Outcome::Passed;
}

Outcome Walk::Matter(BLOCK *b)
{
    b->SpaceTransport(f);
    if (SlitCutFlag) {
        b->SetToMomentum(f, 0);
        b->CutFissionAngularMap(f);
    } else {
        EntranceFromPrevious(b);
    }
    Plot(b);
    if (b->kind == BLOCK::FaradayCup) return Outcome::FinalCup;
    const bool production = withRate && IsProductionBlock(b);
    if (production) TakeProductionEntrance(f, b);
    if (b->MatterTransport(f) == 0) TransportAlive = 0;
    if (production) TakeProductionExit(f, b);
    b->MatterAngularSpread(f);
    if (freshRow)
        fractionFlag = b->ChargeStateFraction(f, stage) != 0 || fractionFlag;
    else
        ChargeRatioFromRow(b);
    if (b->Transmission(f.values) == 0) TransportAlive = 0;
    if (Col(f, b->firstColumn) == 0) return Outcome::Ended;
    if (production) RecordProductionPrimary(f, b, stage);
    target->TargetDistributionSet.SetArgument(ColumnMomentum, true);
    return Outcome::Passed;
}

// Block transmissions of the block and every following enabled block := 0.
void ZeroFrom(Ccalc &f, BLOCK *from)
{
    if (TargetOnlyMode || !from || from->kind == BLOCK::FaradayCup) return;
    for (BLOCK *b = from; b; b = BLOCK::NextEnabled(b)) {
        if (b->firstColumn >= 0 && b->firstColumn < f.valueCount) f.values[b->firstColumn] = 0;
        ClearCorrelations(b);
        if (EnvelopeStatisticsOn) b->ClearStatistics();
    }
}

// The row of a product whose parents' parts were carried apart: the rows of
// the parts summed by their yields. A block's transmission is what of the
// summed parts reaching it passes it (so that the blocks' product is the
// sum of the parts' transmissions); its factors are the parts' factors
// weighted by what of each reaches it.
void SumParts(Ccalc &f, const std::vector<std::pair<int, double>> &parts,
              const std::vector<std::vector<double>> &rows)
{
    double yield = 0;
    for (const auto &part : parts) yield += part.second;
    if (!(yield > 0)) return;
    for (const std::vector<double> &row : rows)
        if (int(row.size()) < f.valueCount) return;
    std::vector<double> reaching(parts.size());
    for (size_t p = 0; p < parts.size(); ++p) reaching[p] = parts[p].second / yield;
    for (BLOCK *b = FirstBlock; b; b = b->next) {
        if (b != TargetBlock && b != StripperBlock && !b->enabled) continue;
        const int first = b->firstColumn;
        if (first < 0 || first >= f.valueCount) continue;
        const int factors = std::min(b->columnCount, f.valueCount - first);
        double before = 0;
        for (double r : reaching) before += r;
        if (before > 0)
            for (int j = 1; j < factors; ++j) {
                double weighted = 0;
                for (size_t p = 0; p < parts.size(); ++p) weighted += reaching[p] * rows[p][first + j];
                f.values[first + j] = weighted / before;
            }
        double after = 0;
        for (size_t p = 0; p < parts.size(); ++p) after += reaching[p] *= rows[p][first];
        f.values[first] = before > 0 ? after / before : 0.0;
    }
}

} // namespace

namespace {
// The set-up of the transport running on this thread: the chain, the beam and
// the options do not change while one fragment is carried, so its steps take
// the set-up checked when the transport started.
thread_local TransportSetup *RunningSetup = nullptr;
} // namespace

TransportSetup &CurrentTransportSetup()
{
    if (RunningSetup) return *RunningSetup;
    static TransportSetup setup;
    static std::vector<double> scratch;
    BuildSetupKey(scratch);
    if (scratch != setup.key || setup.generation == 0) {
        setup.key.swap(scratch);
        RebuildSetup(setup);
    }
    return setup;
}

double Ccalc::Transport(TransportPlotSource *plot, DistributionSet *request, int unused, bool withRate,
                        bool freshRow)
{
    TransportSetup &setup = CurrentTransportSetup();
    struct Running
    {
        TransportSetup *outer;
        explicit Running(TransportSetup &s) : outer(RunningSetup) { RunningSetup = &s; }
        ~Running() { RunningSetup = outer; }
    } running(setup);
    BLOCK_Cible *target = setup.target;
    BLOCK *stripper = StripperBlock;
    if (!target || !stripper || !OptionsRecord) return 0;
    EnsureResults();
    // 0. A product of several parents: each parent's part carried on its own
    // first, for its row alone (the walk below, of all the parts, gives the
    // distributions).
    const std::vector<std::pair<int, double>> parts =
        withRate ? ProductionPartsCarriedApart(*this) : std::vector<std::pair<int, double>>{};
    std::vector<std::vector<double>> partRows;
    for (const auto &part : parts) {
        Ccalc alone(*this);
        const ProductionPartScope scope(part.first);
        alone.Transport(nullptr, nullptr, unused, true, freshRow);
        partRows.emplace_back(alone.values, alone.values + std::max(0, alone.valueCount));
    }
    // The energy window is kept for this fragment until the transport ends.
    struct KeptWindow
    {
        TransportSetup::EnergyWindow &window, saved;
        explicit KeptWindow(TransportSetup::EnergyWindow &w) : window(w), saved(w) { window = {true, nullptr}; }
        ~KeptWindow() { window = saved; }
    } keptWindow(setup.window);
    // The fragment's prefragment likewise, asked for by several steps.
    const PrefragmentSearchScope prefragmentSearch;
    const int mechanism = OptionsRecord->Reaction;
    const bool chargeStates = OptionsRecord->ChargeStateMode != 0;
    const double threshold = OptionsRecord->threshold;

    // 1. The copy that restores the fragment without the rate; fresh factors.
    setup.savedFragment = *this;
    target->ResetTransmission();
    stripper->ResetTransmission();
    if (withRate) folded = false;

    // 2. The fresh row; the secondary-reaction factor of an unproduced fragment.
    if (freshRow) {
        SetResultsToOne();
        if (!request)
            std::fill(values, values + std::min(valueCount, ResultColumns::GeneralColumnCount), 0.0);
        SetReaction(mechanism);
    }
    SecondaryReactionCache &cache = CurrentSecondaryReactionCache();
    if (Col(*this, TargetCrossSectionColumn) < NotProduced && SecondaryReactions == 1 &&
        cache.BuiltFor(mechanism))
        target->SecondaryCoefficient = std::max(cache.Factor(*this), 1e-99);

    // 3. The unreacted beam; the first stage's charge.
    SetBeamFlag(mechanism == 0 && IsProjectile());
    if (stageCount > 0) q = stageCharges[0];
    TransportAlive = 1;

    Walk walk{*this, target, plot, withRate, freshRow, chargeStates};
    walk.delivering = request != nullptr;
    double w = 0; // production factor
    BLOCK *start = nullptr;
    BLOCK *zeroFrom = nullptr;
    bool walkIt = true;

    if (mechanism >= 9 && mechanism <= 11) {
        // 4. Products of a production block start in that block.
        // Without the production block nothing is produced.
        BLOCK *block = NthReactionMaterial(mechanism - 9);
        if (!block) {
            zeroFrom = target;
        } else {
            const D2calc *product = FindProductOf(ProductLists[mechanism - 9], *this);
            if (!product || !StartInProductionBlock(*this, block)) return -777;
            start = block;
            walk.stage = CountSelectingBlocksBefore(block);
            q = walk.StageCharge(walk.stage);
        }
    } else {
        // 5. Beam spot; 6. reaction; 7., 8. target matter.
        ObserveStep(TransportStep::TargetSpot, target, *this, PrepareTargetSpot());
        if (EnvelopeStatisticsOn) target->ClearStatistics();
        const double K = ReactionInTarget();
        if (K <= 0) {
            zeroFrom = target;
        } else {
            TargetMatter(true);
            if (freshRow)
                walk.fractionFlag = target->ChargeStateFraction(*this, 0) != 0;
            else
                walk.ChargeRatioFromRow(target);
            target->UnstoppedFactor *= K;
            if (target->Transmission(values) == 0) zeroFrom = target;
        }
        // 9. Stripper.
        if (!zeroFrom) {
            if (EnvelopeStatisticsOn) {
                target->CalcStatistics(*this);
                stripper->ClearStatistics();
            }
            StripperMatter();
            stripper->MatterAngularSpread(*this);
            if (freshRow)
                walk.fractionFlag = stripper->ChargeStateFraction(*this, 0) != 0 || walk.fractionFlag;
            else
                walk.ChargeRatioFromRow(stripper);
            if (stripper->Transmission(values) == 0) zeroFrom = stripper;
        }
        start = stripper;
    }

    if (zeroFrom) {
        ZeroFrom(*this, zeroFrom);
        walkIt = false;
    } else {
        // 10. Common continuation behind the stripper or the production block.
        start->StoreCorrelations();
        if (start->DeliverDistributions(request, unused) < 0) return 0;
        if (EnvelopeStatisticsOn) start->CalcStatistics(*this);
        walk.wide = mechanism >= 2 && mechanism <= 7 && !GetBeamFlag();

        // 11. Fold of the secondary reactions; the production factor.
        if (withRate) {
            const int secondaryColumn = target->firstColumn + 8;
            const double sigma = Col(*this, TargetCrossSectionColumn);
            if (SecondaryReactions == 1 && (mechanism == 0 || walk.wide) && sigma > 0 &&
                sigma < NotProduced && target->columnCount > 8 && Col(*this, secondaryColumn) > 1) {
                values[TargetCrossSectionColumn] = sigma * values[secondaryColumn];
                values[secondaryColumn] = 1;
                target->SecondaryCoefficient = 1;
                folded = true;
                target->Transmission(values);
            }
            const double s4 = Col(*this, TargetCrossSectionColumn);
            if (mechanism >= 9 && mechanism <= 11)
                w = start->material ? s4 * start->material->AtomsPerMillibarn() : 0.0;
            else if (mechanism == 8)
                w = s4;
            else
                w = s4 * setup.targetAtomsPerMb +
                    Col(*this, StripperCrossSectionColumn) * setup.stripperAtomsPerMb;
            if (GetBeamFlag()) w = 1;
            const double estimate =
                setup.beamRate * w * Col(*this, target->firstColumn) * Col(*this, stripper->firstColumn);
            if (estimate < threshold && !IgnoreRateThreshold) {
                w = 0;
                walkIt = false;
            }
        }
    }

    // 12. The walk.
    if (walkIt && !TargetOnlyMode) {
        walk.previous = start;
        for (BLOCK *b = BLOCK::NextEnabled(start); b;) {
            if (!walk.HasContent()) {
                TransportAlive = 0;
                ZeroFrom(*this, b);
                break;
            }
            b->ResetTransmission();
            ClearCorrelations(b);
            target->SaveDistributionSet();
            if (EnvelopeStatisticsOn) b->ClearStatistics();

            Outcome outcome = Outcome::Passed;
            if (b->kind == BLOCK::Rotate)
                b->RotationStep(*this);
            else if (b->kind == BLOCK::Shift)
                b->ShiftStep(*this);
            else if (b->kind == BLOCK::GasFilledSeparator)
                outcome = walk.GasFilled(b);
            else if (b->IsSelecting() && b->kind != BLOCK::Solenoid) {
                auto *optic = dynamic_cast<BLOCK_Optic *>(b);
                if (!optic || optic->GetBrho() <= 0)
                    outcome = Outcome::Stopped;
                else if (walk.StageCheckKills())
                    outcome = Outcome::Killed;
                else
                    outcome = walk.Optical(b);
            } else if (b->IsOptical())
                outcome = walk.Optical(b);
            else if (b->IsMatter())
                outcome = walk.Matter(b);

            if (outcome == Outcome::FinalCup) break;
            if (outcome == Outcome::Killed) {
                b->ApertureX.AngleFactor = b->ApertureY.AngleFactor = 0;
                outcome = Outcome::Stopped;
            }
            if (outcome == Outcome::Stopped) {
                b->ApertureX.SlitFactor = b->ApertureY.SlitFactor = 0;
                b->Transmission(values);
                ZeroFrom(*this, b);
                break;
            }
            if (outcome == Outcome::Lost) TransportAlive = 0;
            if (outcome != Outcome::Passed) {
                ZeroFrom(*this, b);
                break;
            }
            if (TransportAlive) {
                b->StoreCorrelations();
                if (EnvelopeStatisticsOn) b->CalcStatistics(*this);
            }
            if (b->DeliverDistributions(request, unused) < 0) return 0;
            if (!walk.HasContent()) {
                TransportAlive = 0;
                ZeroFrom(*this, b);
                break;
            }
            walk.previous = b;
            b = BLOCK::NextEnabled(b);
        }
    }

    // 14. The end.
    if (!withRate) {
        *this = setup.savedFragment;
        return Col(*this, TotalTransmissionColumn);
    }
    if (walkIt && !partRows.empty()) SumParts(*this, parts, partRows);
    const double total = TotalTransmission();
    const double rate = total * setup.beamRate * w;
    values[RateColumn] = rate;
    if (!chargeStates && valueCount > ReactionTotalColumn) values[ReactionTotalColumn] = rate;
    return rate < threshold && !IgnoreRateThreshold ? 0.0 : total;
}

bool Ccalc::CalculateAndStore(bool freshRow)
{
    TransportSetup &setup = CurrentTransportSetup();
    double result;
    if (setup.solenoid && SettingFragment) {
        // The optics follow the fragment: solenoids, drifts and gas depend on the ion.
        setup.savedSetting = *SettingFragment;
        *SettingFragment = static_cast<const Creglage &>(*this);
        RecalcBlockOptics();
        result = Transport(nullptr, nullptr, 0, true, freshRow);
        *SettingFragment = setup.savedSetting;
        RecalcBlockOptics();
    } else {
        result = Transport(nullptr, nullptr, 0, true, freshRow);
    }
    if (result != 0) StoreResult();
    return result > 0;
}
