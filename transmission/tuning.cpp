/*
 * Finds the momentum the setting fragment has behind target and stripper and tunes the optical
 * blocks to it. The momentum comes from a short transport of the fragment through both, done in
 * the global working row and in the blocks themselves, so a request made during another transport
 * has to save and restore that state. From there the momentum is carried from block to block
 * through each layer of matter, downstream or back upstream, and each optical block takes the
 * value at its place. The last functions work the other way round and derive the beam energy or
 * the target thickness from the first selecting block's rigidity.
 */
#include "transmission/tuning.h"

#include "core/distributions/convolution.h"
#include "core/distributions/distribution.h"
#include "core/distributions/distribution_set.h"
#include "core/nuclei/distribution_conversions.h"
#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_apertures.h"
#include "optics/block_gfs.h"
#include "optics/block_matter.h"
#include "optics/block_optic.h"
#include "optics/block_services.h"
#include "optics/calculated_fragment.h"
#include "optics/chain_queries.h"
#include "reactions/production_cs.h"
#include "reactions/reaction_product_map.h"
#include "transmission/result_table.h"
#include "transmission/transport.h"
#include "transmission/transverse_steps.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

double RowValue(const Ccalc &f, int c)
{
    // A column the row does not hold reads as 0, so callers need no check of their own.
    return c >= 0 && c < f.valueCount ? f.values[c] : 0.0;
}

bool WideMechanism(int mechanism)
{
    // Both ends count: 2 and 7 are wide, 1 and 8 are not.
    return mechanism >= 2 && mechanism <= 7;
}

// The layer of matter a walk crosses at block b: a matter block's material,
// or the gas of a gas-filled separator that has it on; null for none.
const Compound *LayerOf(BLOCK *b, double &thickness)
{
    // Set before any return, so the caller has a defined thickness even when there is no layer. A
    // gas-filled separator is decided here alone and never reaches the test for a matter block.
    thickness = 0;
    if (auto *gfs = dynamic_cast<BLOCK_GFS *>(b)) {
        if (gfs->GasMode != 1) return nullptr;
        thickness = gfs->Gas().Thickness(3);
        return &gfs->Gas();
    }
    if (!b->IsMatter() || !b->material) return nullptr;
    thickness = b->material->Thickness(3);
    return b->material;
}

// The momentum p of the ion carried through block b's layer (taken back for
// a walk upstream).
double ThroughLayer(const Creglage &ion, double p, BLOCK *b, bool upstream)
{
    double t;
    const Compound *layer = LayerOf(b, t);
    if (!layer || t == 0) return p;
    // A negative thickness runs the energy loss backwards: the result is the energy the ion had
    // before the layer, higher than the one given. Upstream and downstream walks thus share one
    // calculation.
    const double E = EnergyAfterMatter(ion, ion.EnergyFromMomentum(p, 0), *layer, upstream ? -t : t);
    return ion.MomentumFromEnergy(E, 0);
}

BLOCK_Optic *Optic(BLOCK *b)
{
    return b && b->IsOptical() ? dynamic_cast<BLOCK_Optic *>(b) : nullptr;
}

double TuneAndAnswer(BLOCK_Optic *optic, double p)
{
    // The optics are recalculated after the tuning and before the answer, so both the block maps
    // and the returned rigidity belong to the new momentum.
    optic->TuneToMomentum(p);
    RecalcBlockOptics();
    return optic->GetBrho();
}

// A statistic of a distribution by the options: BrhoMaxMeanLeftRight's
// (peak, mean, lower or upper half mean) in wide kinematics, else
// BrhoMaxMean's (peak or mean); 0 for a value outside them.
double Statistic(distribution &d, bool wide)
{
    // OptionsRecord is read without a check, so every path to this function has to test it first,
    // as SettingFragmentMomentum and CentreFragmentInSlits do.
    const int option = wide ? OptionsRecord->BrhoMaxMeanLeftRight : OptionsRecord->BrhoMaxMean;
    switch (option) {
    case 0:
        return d.PeakCentroid(1);
    case 1:
        return d.Mean();
    case 2:
    case 3: {
        // The half means exist only in wide kinematics; otherwise options 2 and 3 give 0 like any
        // unknown value.
        if (!wide) return 0;
        double low, high;
        d.HalfMeans(low, high);
        return option == 2 ? low : high;
    }
    default:
        return 0;
    }
}

// The energy spread of the map folded with its energy distribution, into u;
// false when the map's energy distribution is empty.
bool MapEnergyFold(ReactionProductMap &map, distribution &u)
{
    // Written as a negated comparison so that an integral that is not a number is refused along
    // with an empty one.
    if (!map.energy || !map.energySpread || !(map.energy->Integral() >= 1e-20)) return false;
    distribution *inputs[2] = {map.energySpread.get(), map.energy.get()};
    ConvolveSet(u, 2, inputs, 2, false, 0);
    return true;
}

// Weighs the setting fragment's energy distribution D behind the stripper
// by the share of its reaction-product map that the spectrometer's angular
// acceptances let through at each energy. 1 done (or nothing to weigh), -1
// the map is left empty (the momentum is then 0).
int WeighByAngularAcceptance(distribution &D)
{
    // The share is a ratio of two energy spectra of the map: U folded before the angular cuts and
    // V folded after them. Both use the same fold, so what they have in common cancels and only
    // the effect of the cuts reaches D.
    auto *target = dynamic_cast<BLOCK_Cible *>(TargetBlock);
    ReactionProductMap *map = target ? target->ProductMap.get() : nullptr;
    double limits[2] = {1e50, 1e50}, gains[2] = {1, 1};
    // Without a map or an angular limit D stays as it is, which counts as success.
    if (!map || !map->HasMaps() || !CalcAngularAcceptance(limits, gains)) return 1;
    if (map->Rebuild(2, true, true, true) < 0) return -1;
    distribution U;
    if (!MapEnergyFold(*map, U)) return -1;
    double c = 1;
    for (int plane = 0; plane < 2; ++plane) {
        const double a = limits[plane];
        distribution *angles = map->ProjectBranches(plane);
        // The limits start at 1e50, so a value above 1e10 means that this plane has no limit. A
        // plane without a positive limit or without projected angles is left uncut too.
        if (!(a > 0) || a > 1e10 || !angles) continue;
        distribution W(-a, a);
        W.SetSmoothRectangle(2 * a, 0, OptionsRecord->CutEdgeEffect != 0);
        distribution A;
        distribution *inputs[2] = {angles, &W};
        // Folding the angles with the acceptance rectangle turns its sharp edge into a gradual
        // one, as wide as the spread of the angles; the mirrored result is the weight applied to
        // the map.
        ConvolveSet(A, 2, inputs, 2, false, 0);
        A.ScaleX(-1, true);
        // The planes are cut one after the other on the same map, so the second cut acts on what
        // the first one left, and c gathers the product of their factors.
        c *= map->ApplyCut(2, plane, A);
    }
    // With a product of 1 nothing was cut and the second fold can be spared.
    if (!(c < 1)) return 1;
    if (map->Rebuild(2, true, true, true) < 0) return -1;
    distribution V;
    if (!MapEnergyFold(*map, V)) return -1;
    distribution ratio(U);
    for (int j = 0; j <= ratio.n; ++j) {
        const double u = U.values[j];
        // With U = 0.5 and V = 0.2 the share is 0.4. The clamp keeps interpolation from giving a
        // share below 0 or above 1, and where U is practically empty the share is 0 instead of a
        // division by almost nothing.
        ratio.values[j] = u > 1e-20 ? std::clamp(V.Interpolate(U.Abscissa(j), 2, false) / u, 0.0, 1.0) : 0.0;
    }
    ratio.ResetStatistics();
    for (int i = 0; i <= D.n; ++i)
        D.values[i] = std::max(0.0, D.values[i] * ratio.Interpolate(D.Abscissa(i), 2, false));
    D.ResetStatistics();
    return 1;
}

} // namespace

// Returns the momentum in MeV/c, 0 when none can be found, or a code of -777 or below when the
// cross sections or the reaction step of a wide mechanism fail. Callers must therefore test the
// sign before using it. On its way it overwrites the working row, the target's and stripper's
// factors and distributions, and TransportAlive; SettingFragmentMomentumOf wraps it for callers
// that still need them.
double SettingFragmentMomentum()
{
    if (!SettingFragment || !StripperBlock || !TargetBlock || !OptionsRecord) return 0;
    double low, high, mean, mid;
    SettingFragment->EnergyWindowAfterTarget(low, high, mean, mid, true);
    if (!WorkingRow) WorkingRow = new Ccalc(SettingFragment->Z, SettingFragment->N);
    Ccalc &row = *WorkingRow;
    // Assigns only the Creglage part; the row's result values are not touched by it and are set by
    // the two calls that follow.
    static_cast<Creglage &>(row) = *SettingFragment;
    row.EnsureResults();
    row.SetResultsToOne();
    bool wide = false;
    // The beam itself goes through no reaction, so wide stays false for it whatever mechanism the
    // options name.
    if (SettingFragment->IsProjectile()) {
        row.SetBeamFlag(true);
    } else {
        row.SetBeamFlag(false);
        row.SetReaction(OptionsRecord->Reaction);
        wide = WideMechanism(OptionsRecord->Reaction);
    }
    // Tested only now, so the working row already holds the setting fragment even when 0 is
    // returned.
    if (!(mean > 0)) return 0;
    ObserveStep(TransportStep::TargetSpot, TargetBlock, row, PrepareTargetSpot());
    TargetBlock->ResetTransmission();
    StripperBlock->ResetTransmission();
    TransportAlive = 1;
    if (wide) {
        if (CrossSectionDispatcher && CrossSectionDispatcher->CrossSectionOf(row, -1, true) < 0) return -780;
        const double K = row.ReactionInTarget();
        // The cast drops the fraction, so codes from -777 down are passed on. Other values of K,
        // small or negative, do not stop the pass here; the matter steps decide.
        if (static_cast<int>(K) < -776) return static_cast<int>(K);
    }
    // The order matters: the stripper step runs only if the target step gave a positive result,
    // and the exit momentum read below belongs to the stripper.
    if (row.TargetMatter(false) <= 0 || row.StripperMatter() <= 0) return 0;
    distribution *exit = StripperBlock->ExitMomentum;
    if (!exit || !(exit->MaxValue() > 0)) return 0;
    // Narrow kinematics take the statistic directly from the momentum distribution. Wide
    // kinematics go over to energy, because the acceptance weight is a function of energy, and
    // turn the chosen statistic back into a momentum at the end.
    if (!wide) return Statistic(*exit, false);
    distribution energy(*exit);
    const Creglage &ion = row;
    DistributionMomentumToEnergy(ion, *exit, energy);
    if (WeighByAngularAcceptance(energy) < 0) return 0;
    return ion.MomentumFromEnergy(Statistic(energy, true), 0);
}

namespace {

// What the setting fragment's pass through target and stripper overwrites
// and a fragment's transport still reads when a block asks for its momentum
// half-way through the chain: the working row (the transported fragment),
// the transport's flags, and the target's and the stripper's factors,
// momentum and aperture distributions; of the target also its carried
// distributions, both sets and its reaction-product map. Taken on
// construction, put back on destruction.
class MatterPassKeeper
{
public:
    MatterPassKeeper()
    {
        alive = TransportAlive;
        slitCut = SlitCutFlag;
        acceptanceCut = AcceptanceCutFlag;
        if (WorkingRow) row = std::make_unique<Ccalc>(*WorkingRow);
        // A null block or one of another type fails the cast and is skipped, so blocks holds
        // between none and two entries.
        for (BLOCK *b : {TargetBlock, StripperBlock})
            if (auto *m = dynamic_cast<BLOCK_Compound *>(b)) blocks.emplace_back(m);
        target = dynamic_cast<BLOCK_Cible *>(TargetBlock);
        if (!target) return;
        current = std::make_unique<DistributionSet>(target->TargetDistributionSet);
        saved = std::make_unique<DistributionSet>(target->TargetEntranceSet);
        secondary = target->SecondaryCoefficient;
        for (int p = 0; p < 2; ++p) groups[p].Take(p == 0 ? target->GroupX : target->GroupY);
        // The map is swapped out instead of copied: during the pass the target works with the
        // keeper's own, and the swap in the destructor brings the original back.
        target->ProductMap.Swap(productMap);
    }
    ~MatterPassKeeper()
    {
        TransportAlive = alive;
        SlitCutFlag = slitCut;
        AcceptanceCutFlag = acceptanceCut;
        // Copies the contents back into the existing row, so pointers to WorkingRow stay good. A
        // row first created during the pass has no copy and is left as it is.
        if (row && WorkingRow) *WorkingRow = *row;
        for (BlockState &b : blocks) b.Restore();
        if (!target) return;
        target->TargetDistributionSet.CopyFrom(*current);
        target->TargetEntranceSet.CopyFrom(*saved);
        target->SecondaryCoefficient = secondary;
        for (int p = 0; p < 2; ++p) groups[p].Restore(p == 0 ? target->GroupX : target->GroupY);
        target->ProductMap.Swap(productMap);
    }
    MatterPassKeeper(const MatterPassKeeper &) = delete;
    MatterPassKeeper &operator=(const MatterPassKeeper &) = delete;

private:
    // A copy of a distribution the block may not have.
    static std::unique_ptr<distribution> CopyOf(const distribution *d)
    {
        return d ? std::make_unique<distribution>(*d) : nullptr;
    }
    // Restores the contents and never the pointer, so others may go on holding the block's
    // distribution. One that was missing when the keeper was made, or is missing now, is passed
    // over.
    static void Put(distribution *into, const std::unique_ptr<distribution> &copy)
    {
        if (into && copy) into->CopyFrom(*copy);
    }
    // The factors, widths, statistics and distributions of one plane's aperture. A new result
    // field that the matter steps write to an aperture has to be added to both Take and Restore.
    struct ApertureState
    {
        double slit = 1, angle = 1, positionWidth = 0, angleWidth = 0, spread[2] = {0, 0};
        StatisticsTriple statistics[4];
        std::unique_ptr<distribution> uncut, cut, angles;
        void Take(const BlockAperture &a)
        {
            slit = a.SlitFactor;
            angle = a.AngleFactor;
            positionWidth = a.PositionWidth;
            angleWidth = a.AngleWidth;
            std::copy(a.MeanPositionSpread, a.MeanPositionSpread + 2, spread);
            std::copy(a.Statistics, a.Statistics + 4, statistics);
            uncut = CopyOf(a.PositionUncut);
            cut = CopyOf(a.PositionCut);
            angles = CopyOf(a.Angle);
        }
        void Restore(BlockAperture &a) const
        {
            a.SlitFactor = slit;
            a.AngleFactor = angle;
            a.PositionWidth = positionWidth;
            a.AngleWidth = angleWidth;
            std::copy(spread, spread + 2, a.MeanPositionSpread);
            std::copy(statistics, statistics + 4, a.Statistics);
            Put(a.PositionUncut, uncut);
            Put(a.PositionCut, cut);
            Put(a.Angle, angles);
        }
    };
    struct BlockState
    {
        BLOCK_Compound *block;
        double unreacted, charge, unstopped, momentumSpread[2];
        std::unique_ptr<distribution> in, out;
        ApertureState apertures[2];
        explicit BlockState(BLOCK_Compound *b)
            : block(b), unreacted(b->UnreactedFactor), charge(b->ChargeStateFactor),
              unstopped(b->UnstoppedFactor), momentumSpread{b->MeanMomentumSpread[0],
                                                            b->MeanMomentumSpread[1]},
              in(CopyOf(b->EntranceMomentum)), out(CopyOf(b->ExitMomentum))
        {
            apertures[0].Take(b->ApertureX);
            apertures[1].Take(b->ApertureY);
        }
        void Restore() const
        {
            block->UnreactedFactor = unreacted;
            block->ChargeStateFactor = charge;
            block->UnstoppedFactor = unstopped;
            std::copy(momentumSpread, momentumSpread + 2, block->MeanMomentumSpread);
            Put(block->EntranceMomentum, in);
            Put(block->ExitMomentum, out);
            apertures[0].Restore(block->ApertureX);
            apertures[1].Restore(block->ApertureY);
        }
    };
    // The means and the seven distributions of one plane of the target; a member the group does
    // not have stays null and is skipped on restoring.
    struct GroupState
    {
        double position = 0, angle = 0;
        std::unique_ptr<distribution> members[7];
        void Take(const TargetDistributionGroup &g)
        {
            position = g.MeanPosition;
            angle = g.MeanAngle;
            for (int k = 0; k < 7; ++k) members[k] = CopyOf(g.Members[k]);
        }
        void Restore(TargetDistributionGroup &g) const
        {
            g.MeanPosition = position;
            g.MeanAngle = angle;
            for (int k = 0; k < 7; ++k) Put(g.Members[k], members[k]);
        }
    };

    uint8_t alive = 0, slitCut = 0, acceptanceCut = 0;
    std::unique_ptr<Ccalc> row;
    std::vector<BlockState> blocks;
    BLOCK_Cible *target = nullptr;
    std::unique_ptr<DistributionSet> current, saved;
    double secondary = 1;
    GroupState groups[2];
    OwnedProductMap<ReactionProductMap> productMap;
};

} // namespace

double SettingFragmentMomentumOf(const Creglage &)
{
    // The return value is computed before the keeper is destroyed, so the momentum survives while
    // everything the pass changed is put back.
    const MatterPassKeeper keeper;
    return SettingFragmentMomentum();
}

// Returns 1 when tuned, -1 without a usable beam or setting fragment, -2 when the fragment has no
// momentum behind the stripper, or the failure code of SettingFragmentMomentum.
int TuneSpectrometer()
{
    if (!Projectile || Projectile->Z < 1 || !(Projectile->energy > 0) || !SettingFragment ||
        SettingFragment->Z < 1 || SettingFragment->N < 0)
        return -1;
    const bool wide =
        OptionsRecord && WideMechanism(OptionsRecord->Reaction) && !SettingFragment->IsProjectile();
    double p = SettingFragmentMomentum();
    // Has to come before the test for a positive momentum, which would turn every failure code
    // into -2.
    if (wide && p <= -777) return static_cast<int>(p);
    if (!(p > 0)) {
        if (auto *first = Optic(FirstSelectingBlock(true))) first->SetBrho(0);
        return -2;
    }
    const Creglage &ion = *SettingFragment;
    for (BLOCK *b = BLOCK::NextEnabled(StripperBlock); b; b = BLOCK::NextEnabled(b)) {
        // The layer is crossed before the block is tuned, so a gas-filled separator is set to the
        // momentum behind its gas. Once the ion has stopped, p stays 0 and the optical blocks
        // further on are tuned to 0.
        if (p > 0) p = ThroughLayer(ion, p, b, false);
        if (!(p > 0)) p = 0;
        if (BLOCK_Optic *optic = Optic(b)) optic->TuneToMomentum(p);
        if (b->kind == BLOCK::FaradayCup) break;
    }
    // Once for the whole chain, after the last block has its momentum.
    RecalcBlockOptics();
    return 1;
}

double SetBrhoFromUpstream(BLOCK *B)
{
    BLOCK_Optic *optic = Optic(B);
    if (!optic || !SettingFragment || !StripperBlock) return 0;
    if (B->kind == BLOCK::RfSeparator) return TuneAndAnswer(optic, 0);
    BLOCK *start = nullptr;
    for (BLOCK *b = BLOCK::PrevEnabled(B); b; b = BLOCK::PrevEnabled(b))
        if (b->IsSelecting()) {
            start = b;
            break;
        }
    double p;
    // Optic gives null both when no selecting block lies upstream and when the one found is not
    // optical. In either case the walk starts from the stripper, with the setting fragment's
    // momentum there.
    if (auto *selecting = Optic(start)) {
        p = selecting->SettingMomentum();
    } else {
        start = StripperBlock;
        p = StripperBlock->GetMomentum(*SettingFragment, -1, false);
    }
    const Creglage &ion = *SettingFragment;
    // Starts behind the start block, whose momentum already includes its own layer, and ends
    // before B.
    for (BLOCK *b = BLOCK::NextEnabled(start); b && b != B; b = BLOCK::NextEnabled(b))
        p = ThroughLayer(ion, p, b, false);
    // B's own gas counts as well, in keeping with TuneSpectrometer, which tunes such a separator
    // to the momentum behind its gas.
    if (B->kind == BLOCK::GasFilledSeparator) p = ThroughLayer(ion, p, B, false);
    return TuneAndAnswer(optic, p);
}

double SetBrhoFromDownstream(BLOCK *B)
{
    BLOCK_Optic *optic = Optic(B);
    if (!optic || !SettingFragment) return 0;
    if (B->kind == BLOCK::RfSeparator) return TuneAndAnswer(optic, 0);
    BLOCK *S = nullptr;
    for (BLOCK *b = BLOCK::NextEnabled(B); b && b != B; b = BLOCK::NextEnabled(b))
        if (b->IsSelecting()) {
            S = b;
            break;
        }
    auto *selecting = Optic(S);
    // With no optical selecting block downstream there is nothing to derive from: B keeps its
    // tuning and the answer is 0.
    if (!selecting) return 0;
    double p = selecting->SettingMomentum();
    const Creglage &ion = *SettingFragment;
    // The walk back begins with S itself, because the setting momentum of a gas-filled separator
    // is the one behind its gas. It stops before crossing B, so B gets the momentum at its exit.
    for (BLOCK *b = S; b && b != B; b = BLOCK::PrevEnabled(b)) p = ThroughLayer(ion, p, b, true);
    return TuneAndAnswer(optic, p);
}

// Goes along the beam, since SetBrhoFromUpstream reads the setting of the selecting block before
// each one, which must already be renewed. Returns the last block's rigidity, or 0 when no
// selecting block follows.
double SetBrhoDownstreamOf(BLOCK *B)
{
    double brho = 0;
    for (BLOCK *b = B ? BLOCK::FindSelectingForward(BLOCK::NextEnabled(B), false) : nullptr; b;
         b = BLOCK::FindSelectingForward(BLOCK::NextEnabled(b), false))
        brho = SetBrhoFromUpstream(b);
    return brho;
}

// Retunes B so that the chosen statistic of the fragment's position falls on the middle of the
// slits. It gives 1 even when nothing is changed, as for a block that is not optical or has almost
// no dispersion in both planes.
int CentreFragmentInSlits(BLOCK *B)
{
    BLOCK_Optic *optic = Optic(B);
    if (!optic || !OptionsRecord || !WorkingRow) return 1;
    const double dx = optic->Dispersion(0, false), dy = optic->Dispersion(1, false);
    if (std::fabs(dx) < 1e-4 && std::fabs(dy) < 1e-4) return 1;
    // Works in the plane of the larger dispersion, where a given shift needs the smallest change
    // of momentum; this also keeps D away from 0 in the division below.
    const int plane = std::fabs(dx) >= std::fabs(dy) ? 0 : 1;
    const double D = plane == 0 ? dx : dy;
    BlockAperture &aperture = plane == 0 ? B->ApertureX : B->ApertureY;
    const int mechanism = OptionsRecord->Reaction;
    const bool wide = WideMechanism(mechanism) && !WorkingRow->GetBeamFlag();
    const double c = aperture.PositionUncut ? Statistic(*aperture.PositionUncut, wide) : 0.0;
    double lower = -100000, upper = 100000;
    bool slit = false;
    for (BLOCK *b = B; b; b = BLOCK::NextEnabled(b)) {
        // Slits count from B up to the next selecting block or Faraday cup, neither of which is
        // included.
        if (b != B && (b->IsSelecting() || b->kind == BLOCK::FaradayCup)) break;
        const SlitInterval &s = plane == 0 ? b->ApertureX.Slits : b->ApertureY.Slits;
        if (!s.Use) continue;
        slit = true;
        // Keeps the opening common to all slits in use: -20 to 30 and -10 to 40 leave -10 to 30,
        // with its middle at 10.
        lower = std::max(lower, s.MinusEdge);
        upper = std::min(upper, s.PlusEdge);
    }
    const double s = slit ? (lower + upper) / 2 : 0.0;
    // D is the shift per percent of momentum. With the fragment at 0, the slit middle at 10 and D
    // = 20, delta is 0.5, and the block is tuned to 0.995 of the momentum: a fragment 0.5 % above
    // the tuning lands at +10.
    const double delta = (s - c) / D;
    const double p =
        B->GetMomentum(*WorkingRow, RowValue(*WorkingRow, Ccalc::EnergyAfterTargetColumn), false);
    optic->TuneToMomentum(p * (1 - delta / 100));
    return 1;
}

namespace {
// The energy (MeV/u) at which the beam of charge q has the first selecting
// block's rigidity.
double EnergyAtFirstBrho(int q)
{
    // Projectile is read without a check; both callers test it first.
    const double m = Projectile->IonMass(q);
    return EnergyFromBrho(FirstSelectingBrho(), m, q);
}
} // namespace

double BeamEnergyFromFirstBrho(int q)
{
    if (!Projectile || !TargetBlock || !TargetBlock->material) return 0;
    const Compound &target = *TargetBlock->material;
    const Creglage beam(*Projectile);
    // Ranges in one material add up. If the beam leaves the target with a range of 300 and the
    // target is 50 thick, it entered with the energy whose range is 350.
    const double R = beam.Range(EnergyAtFirstBrho(q), target);
    return beam.EnergyFromRange(R + BlockThickness(TargetBlock), target);
}

double TargetThicknessFromFirstBrho(int q)
{
    if (!Projectile || !TargetBlock || !TargetBlock->material) return -1;
    const Compound &target = *TargetBlock->material;
    const double E = EnergyAtFirstBrho(q);
    // Behind the target the beam cannot have more energy than before it, so no thickness fits and
    // the answer is -1.
    if (E > Projectile->energy) return -1;
    // The thickness is the range used up: 350 at the beam energy and 300 at E give 50.
    return Projectile->Range(Projectile->energy, target) - Projectile->Range(E, target);
}
