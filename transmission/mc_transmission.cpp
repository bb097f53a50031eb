// The event tracing of a Monte-Carlo run. Loss codes of TraceEvent and the
// counter reason of each (on the block named):
//
//   -96  energy <= 0 behind the origin                      Target 6
//   -52  beam lost in the Target before the reaction point   Target 5/6/7
//   -56  product without energy, reaction in the Target      Target 6
//   -53  product lost in the rest of the Target              Target 5/6/7
//   -54  product of the Target lost in the Stripper          Stripper 5/6/7
//   -72  reaction in the Stripper: beam lost in the Target   Target 5/6/7
//   -73  beam lost in the Stripper before the reaction point Stripper 5/6/7
//   -76  product without energy, reaction in the Stripper    Stripper 6
//   -74  product lost in the rest of the Stripper            Stripper 5/6/7
//   -82, -83  unreacted ion lost in the Target, Stripper     5/6/7
//   -111 production-block origin without a product sampler   Target 6
//   -10  energy <= 0 at a production origin; behind a block  Target 6; the block 6
//   -17, -22, -33, -18  gas-filled separator: acceptance 2, gas 5/6/7, optics 3, slits 4
//   -23  matter passage 5/6/7; deposition block, rejected charge 6
//   -341 selecting block: charge differs from its stage's    7
//   -7, -34, -88, -89  optical block: acceptance 2, optics 3, finger 4, slits 4
//   -9   matter block: slits                                 4
//   -174 optical block: bore                                 8
//   -120 - i, -130 - i  gate i: AND outside, NOT inside      gate i's counters 2
//
// Passage reasons: 5 a nuclear reaction (-777), 6 stopped, turned back or
// gained energy, 7 the charge was rejected.
#include "transmission/mc_transmission.h"

#include "core/crosssections/differential_cs.h"
#include "core/crosssections/user_cross_sections.h"
#include "core/distributions/distribution.h"
#include "core/distributions/distribution2.h"
#include "core/distributions/random.h"
#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_buncher.h"
#include "optics/block_drift.h"
#include "optics/block_ed.h"
#include "optics/block_gfs.h"
#include "optics/block_kicker.h"
#include "optics/block_matter.h"
#include "optics/block_optic.h"
#include "optics/block_rotate_shift_fit.h"
#include "optics/block_sol.h"
#include "optics/block_wien.h"
#include "optics/calculated_fragment.h"
#include "optics/chain_queries.h"
#include "reactions/abrasion_fission_settings.h"
#include "reactions/fragment_cross_sections.h"
#include "reactions/fragment_kinematics.h"
#include "reactions/fusion.h"
#include "reactions/production_products.h"
#include "reactions/production_records.h"
#include "reactions/secondary_reaction_settings.h"
#include "reactions/reaction_settings.h"
#include "reactions/two_body_reaction.h"
#include "transmission/mc_input_rays.h"
#include "transmission/mc_quantity.h"
#include "transmission/mc_ray_file.h"
#include "transmission/ray_file_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace {

constexpr double LightSpeed = 0.299792458;             // m/ns
// The angle limit and its tangent belong together: 1050 mrad is 1.05 rad, and TanMaxAngle holds
// tan(1.05). TransportOptics clamps its angles to the first and then uses the second for a clamped
// angle, so a change of one needs a change of the other.
constexpr double MaxAngle = 1050;                      // mrad
constexpr double TanMaxAngle = 1.7433153099831704;     // tan(1.05)
constexpr double LargestLabAngle = 1.5393804002589986; // rad, 88.2 degrees
// A gate whose value equals this mark is counted but not tested. It differs from the -777 that
// LocationValue returns for a place without a value.
constexpr double Missing = -787;

// Reading goes through here so that a null OptionsRecord gives default settings. The result is
// const: code that switches an option for a while writes to OptionsRecord itself and has to test
// the pointer first.
const OptionsRecordType &Options()
{
    static const OptionsRecordType defaults;
    return OptionsRecord ? *OptionsRecord : defaults;
}

// The static_cast checks nothing at run time, so b must really be a BLOCK_Compound or null. The
// callers pass the Target and the Stripper.
Compound *MaterialOf(BLOCK *b)
{
    return b ? static_cast<BLOCK_Compound *>(b) : nullptr;
}

// The thickness in unit 3, the unit of the depths drawn by depthSampler and of the layer passages.
// An absent block or one without material counts as an empty layer of thickness 0.
double Thickness(const BLOCK *b)
{
    return b && b->material ? b->material->Thickness(3) : 0;
}

// The first four beam half-widths at least 1e-7 (x, x', y, y').
void RaiseEmittance()
{
    // The floor is written into the global beam record, not into a copy, so it stays there after
    // Prepare.
    if (!BeamEmittance) return;
    for (int i = 0; i < 4; ++i) (*BeamEmittance)[i] = std::max((*BeamEmittance)[i], 1e-7);
}

// The energy resolution of a detector layer for the value.
double EnergyResolution(const Ctarget &layer, double value)
{
    // Mode 0 takes a percentage of the absolute value, so a value of 200 with 0.5 percent gives a
    // width of 1. In the other modes the width is the same for every value.
    return layer.energyResolutionMode == 0 ? std::fabs(value) * layer.energyResolutionPercent / 100
                                           : layer.energyResolutionMeV;
}

const Ctarget *Detector(const BLOCK *b)
{
    return b && b->kind == BLOCK::Material ? b->material : nullptr;
}

// The next detector from the block on (the block excluded), not beyond a Faraday cup.
const Ctarget *NextDetector(const BLOCK *b)
{
    BLOCK *next = b ? BLOCK::NextEnabledNonFit(b) : nullptr;
    return Detector(next ? BLOCK::FindKindForward(next, BLOCK::Material, true) : nullptr);
}

// Adds the loss of reason on the block's counters and returns code.
int Lost(BLOCK *b, int reason, int code)
{
    // The code is handed through so that a caller can count and leave in one statement. Without a
    // block the count is dropped, but the code still ends the event.
    if (b) b->McCounters.AddLoss(reason);
    return code;
}

// A matter block that changes the ion's charge: its flag and a positive thickness.
bool ChangesChargeInMatter(const BLOCK *b)
{
    return b && b->IsMatter() && static_cast<const BLOCK_Compound *>(b)->IsChargeStage();
}

} // namespace

// ---------------------------------------------------------------------------
// Set-up

double McMidTargetEnergy()
{
    // The beam is slowed through half of the target. If it has practically stopped there, half of
    // the incident energy is used, so that the two-body kinematics gets a positive energy.
    // BuildVelocitySampler has its own rule and falls back to the full incident energy.
    if (!Projectile) return 0;
    const BLOCK *t = TargetBlock;
    double E = Projectile->energy;
    if (t && t->material) E = Creglage(*Projectile).EnergyAfter(E, *t->material, Thickness(t) / 2);
    if (E <= 1e-5) E = Projectile->energy / 2;
    return E;
}

// The order of the steps matters: start, stop, the gates and the ray output must be in place
// before FindLastBlock, which reads them all to find how far an event has to be traced. Whether
// depthSampler exists is decided last and later selects the branch in OriginFromBeam: with it the
// beam reacts at a drawn depth, without it the beam passes both layers unreacted.
MCtransmission::MCtransmission(const Ccalc &fragment, int reactionCode, const MClocation &startIn,
                               const MClocation &stopIn, const RayFileSettings *rays, bool writeRaysIn,
                               bool raysFromFileIn)
    : ion(std::make_unique<Ccalc>(fragment)), start(startIn), stop(stopIn)
{
    ion->SetReaction(reactionCode);
    reactionCode_ = reactionCode;
    raysFromFile = raysFromFileIn;
    velocitySampler = std::make_unique<distribution2P>(DistributionPointCount);
    // A user cross section of this nucleus and reaction with an angular
    // distribution gives the centre-of-mass angles (degrees).
    if (UserCrossSections) {
        const int i = UserCrossSections->Find(*ion, reactionCode);
        DiffCS *diff = i >= 0 ? UserCrossSections->DiffCSAt(i) : nullptr;
        if (const distribution *dTheta = diff ? diff->AngularDistribution() : nullptr)
            userAngleSampler = std::make_unique<distribution2P>(dTheta->n, 0, 180, 3, false, *dTheta);
    }
    writeRays = writeRaysIn && rays;
    if (writeRays) rayOutput = std::make_unique<RayFileSettings>(*rays);
    if (MCgates)
        for (int i = 0; i < MCgateCount; ++i) gate[i] = MCgates[i];
    // EnergyDeposition cuts the block into this many slices and writes one point per slice, so the
    // two distributions must be created with the same number.
    depositionPoints = 8 * DistributionPointCount;
    // If both axes ask for mode 15, the block of start is the one that is sliced.
    if (start.mode == 15 || stop.mode == 15) {
        depositionMode = true;
        depositionBlock = start.mode == 15 ? start.BP : stop.BP;
        depositionX = std::make_unique<distribution>(0, 1, depositionPoints);
        depositionY = std::make_unique<distribution>(0, 1, depositionPoints);
    }
    twoBodyKinematics = reactionCode >= 2 && reactionCode <= 7;
    FindLastBlock();
    // The nucleus counts as the beam itself when Z and A agree and the reaction code is 0. It then
    // gets no depth sampler, and Prepare returns before any reaction table is built.
    beamItself_ = Projectile && ion->Z == Projectile->Z && ion->A == Projectile->A && reactionCode == 0;
    if (!beamItself_ && !raysFromFile)
        depthSampler = std::make_unique<distribution2P>(2 * DistributionPointCount);
}

// Only the two modes are set here; the locations get no blocks and the gates are not copied from
// MCgates. No depth sampler is made either, so BuildDepthSampler returns at once.
MCtransmission::MCtransmission(const Ccalc &fragment, int xCode, int yCode)
    : ion(std::make_unique<Ccalc>(fragment))
{
    start.mode = xCode;
    stop.mode = yCode;
    reactionCode_ = ion->GetReaction();
    FindLastBlock();
}

MCtransmission::MCtransmission() = default;

MCtransmission::~MCtransmission()
{
    Release();
}

// The places written to the ray file can lie behind start, stop and the gates, so the last block
// is searched again. Call this before Prepare, which builds the route up to that block.
void MCtransmission::SetRayOutput(const RayFileSettings &settings)
{
    rayOutput = std::make_unique<RayFileSettings>(settings);
    writeRays = true;
    FindLastBlock();
}

// Two candidates are collected: the last block whose exit is observed and the last one whose
// inside is observed. The later of them ends the trace. For a block observed inside, the block
// before it also joins the exit candidates. With an exit place at the third block and an inside
// place at the fifth, the exit candidate becomes the fourth, the inside one the fifth, and the
// trace ends at the fifth.
void MCtransmission::FindLastBlock()
{
    BLOCK *after = nullptr, *into = nullptr;
    auto addInto = [&](BLOCK *b) {
        if (!b) return;
        into = into ? LaterBlock(into, b) : b;
        BLOCK *before = BLOCK::PrevEnabledNonFit(b);
        if (before) after = after ? LaterBlock(after, before) : before;
    };
    auto addAfter = [&](BLOCK *b) {
        if (b) after = after ? LaterBlock(after, b) : b;
    };
    auto add = [&](const MClocation &l) {
        // A quantity between two blocks needs both snapshots, so the trace must reach the later
        // one. If only one of the two is set, that one is taken.
        if (l.IsBetween())
            addAfter(l.TOFstart && l.TOFstop ? LaterBlock(l.TOFstart, l.TOFstop)
                     : l.TOFstart            ? l.TOFstart
                                             : l.TOFstop);
        else if (MCquantity::Into(l.mode) && l.mode != 15)
            addInto(l.BP);
        else if (l.mode == 15)
            addInto(l.BP);
        else
            addAfter(l.BP);
    };
    add(start);
    add(stop);
    for (const MCgate &g : gate)
        if (g.Acts()) add(g.location);
    if (writeRays && rayOutput) {
        const RayFileSettings &s = *rayOutput;
        for (int i = 0; i < std::min<int>(s.Nlocations, 12); ++i) {
            BLOCK *b = s.blocks[i];
            if (!b) continue;
            bool inside = false;
            // A ray file has one list of fields for all its places, so a single field with code 14
            // or 15 turns each of its blocks into one observed inside.
            for (int j = 0; j < std::min<int>(s.Nfields, 15); ++j)
                inside |= s.order[j] == 14 || s.order[j] == 15;
            if (inside)
                addInto(b);
            else
                addAfter(b);
        }
    }
    lastAfterBlock = after;
    intoBlock = into;
    lastBlock = after && into ? LaterBlock(after, into) : after ? after : into;
    // When the trace goes on beyond the inside block, an ion that stops in it can't reach the end.
    // Clearing intoBlock makes MatterBlock count such an ion as lost instead of keeping it with
    // energy 0. In the deposition mode the block is kept.
    if (!depositionMode && lastBlock == lastAfterBlock && lastBlock != intoBlock) intoBlock = nullptr;
}

// ---------------------------------------------------------------------------
// Preparation

int MCtransmission::Prepare()
{
    // Call this before the first event and again after a change of settings. It returns -101
    // without an ion, -100 if the ray file can't be opened, 100 for rays from a file, 2 for the
    // beam itself and 1 otherwise. The return value alone doesn't tell whether events can run:
    // some reaction codes return 1 with ready cleared, and TraceEvent then answers NotReady.
    if (!raysFromFile) {
        if (!ion) return -101;
        if (!velocitySampler) velocitySampler = std::make_unique<distribution2P>(DistributionPointCount);
    }
    // Samplers and energy grids depend on the options and the reaction, so those of an earlier
    // call are dropped before anything is built.
    productionSampler.reset();
    for (auto &slot : productionSlots_) slot.reset();
    productSampler_.reset();
    reactions_.Clear();
    productAngles_.Clear();
    // A negative width means "not computed yet"; ReactionAt fills it at its first use with the
    // convolution model.
    transverseWidth_ = -1;
    // The set excitations are kept apart because React overwrites those in twoBody with drawn
    // ones. Drawing about the last drawn value instead would let the mean wander from event to
    // event.
    if (twoBody) {
        productExcitation_[0] = double(twoBody->ejectile.excitation);
        productExcitation_[1] = double(twoBody->residue.excitation);
    }
    if (twoBody && Projectile) {
        double E = McMidTargetEnergy();
        // With reaction code 2 the whole projectile momentum goes to the heavier residue, so the
        // velocity falls with the mass ratio and the energy per nucleon with its square. Masses 40
        // and 50 give 0.8, so E is multiplied by 0.64. React applies the same ratio to the
        // velocity of each event.
        if (reactionCode_ == 2) {
            const double ratio = Projectile->AtomicMass() / twoBody->residue.AtomicMass();
            E *= ratio * ratio;
        }
        twoBody->Compute(E);
    }
    RaiseEmittance();
    ready = true;
    sigmaTarget = sigmaStripper = 0;
    const OptionsRecordType &o = Options();
    // With charge states on, either charges are drawn in matter (drawCharges) or the ion takes
    // over the charge set for the stage (takeStageCharge), never both. With charge states off all
    // three flags stay false, and ChargeChangeFlags then answers -1.
    drawCharges = takeStageCharge = equilibriumDraw = false;
    if (o.ChargeStateMode) {
        if (o.charge == 1) {
            drawCharges = true;
            equilibriumDraw = (o.ChargeState == 3 || o.ChargeState == 4) && o.EquilibriumMode == 1;
        } else {
            takeStageCharge = true;
        }
    }
    // The bell curve depends on no setting of the run, so the sampler is built once and survives
    // later calls.
    if (!bellSampler_) {
        distribution bell(-1, 1, DistributionPointCount);
        bell.SetBell(-1, 1);
        bellSampler_ = std::make_unique<distribution2P>(DistributionPointCount, -1, 1, 2, false, bell);
    }
    if (Projectile) {
        beamIon_ = std::make_unique<Creglage>(*Projectile);
        beamMomentum_ = beamIon_->MomentumFromEnergy(Projectile->energy);
    }
    FindLastBlock();

    // The route of the block loop and its cached momenta.
    route_.clear();
    // The cache starts with the origin blocks and continues with the route in its own order, so
    // route block i sits at i + routeCacheOffset_. With a target, a stripper and a start block the
    // offset is 3, even if the start block is the stripper and therefore occurs twice.
    cache_.clear();
    // Events of a production block (codes 9 to 11) start behind that block, all others behind the
    // stripper. If the start block is already the last one, the route stays empty.
    BLOCK *from = StripperBlock;
    if (reactionCode_ >= 9 && reactionCode_ <= 11) from = NthReactionMaterial(reactionCode_ - 9);
    for (BLOCK *b = from ? BLOCK::NextEnabledNonFit(from) : nullptr; b && from != lastBlock;
         b = BLOCK::NextEnabledNonFit(b)) {
        route_.push_back(b);
        if (b == lastBlock) break;
    }
    for (BLOCK *b : {TargetBlock, StripperBlock, from})
        if (b) cache_.push_back(BlockCache{b});
    routeCacheOffset_ = cache_.size();
    for (BLOCK *b : route_) cache_.push_back(BlockCache{b});
    // Spare room for blocks that CacheOf has to append later. Appending beyond the reserved room
    // would move the entries and leave references to them dangling.
    cache_.reserve(cache_.size() + 8);

    if (raysFromFile) {
        // An already open file is closed first, so a repeated Prepare starts again at the first
        // ray and leaks no handle.
        if (raysFile) std::fclose(raysFile);
        raysFile = std::fopen(InputRaysFile.toLocal8Bit().constData(), "r");
        if (!raysFile) {
            ready = false;
            return -100;
        }
        return 100;
    }
    // The reference energy of a beam run comes from the momentum set at the stripper, or from the
    // projectile energy if that momentum isn't positive. Rays from a file and production origins
    // replace it in every event with the ion's own energy.
    if (StripperBlock) {
        const double p = StripperBlock->GetMomentum(*ion, -1, false);
        referenceEnergy = p > 0 ? ion->EnergyFromMomentum(p) : (Projectile ? Projectile->energy : 0);
    }
    if (beamItself_) return 2;
    if (reactionCode_ == 8) {
        ready = false;
        return 1;
    }
    if (reactionCode_ >= 9 && reactionCode_ <= 11) {
        ProductList &list = ProductLists[reactionCode_ - 9];
        for (D2calc &product : list) {
            if (product.Z != ion->Z || product.A != ion->A) continue;
            // A "Dispersion" product keeps its energy spread only in its
            // set: its ions come from the energy-position matrix built anew.
            const bool dispersion = ProductionMaterialSettings.method == 2 && product.distributions.set;
            // This call has to come before the samplers are made, because they are built from the
            // product's distributions and matrix.
            product.CalculateAfterMaterial(dispersion);
            if (dispersion) {
                if (product.matrix)
                    productSampler_ = std::make_unique<ProductSampler>(
                        product.matrix.get(), product.distributions, product.bestXSpread, product.bestYSpread);
                // A matrix sampler with nothing to draw is dropped. With productionSampler also
                // unset, OriginFromProduction then reports the event as one without a sampler.
                if (productSampler_ && productSampler_->Empty()) productSampler_.reset();
                break;
            }
            // A sampler per distribution of the product: its energy, and its
            // angles and positions where it has them.
            for (int slot = 0; slot < ProductionSlotCount; ++slot) {
                // A missing distribution leaves its sampler null. For an angle or a position that
                // means a drawn value of 0; the energy sampler is needed, and without it no event
                // starts.
                const distribution *d = product.distributions.dist[slot].get();
                std::unique_ptr<distribution2P> sampler;
                if (d && d->n > 0)
                    sampler = std::make_unique<distribution2P>(d->n, d->first, d->last, 2, false, *d);
                if (slot == SlotEnergy)
                    productionSampler = std::move(sampler);
                else
                    productionSlots_[slot] = std::move(sampler);
            }
            break;
        }
        return 1;
    }
    if (reactionCode_ > 11) {
        ready = false;
        return 1;
    }
    BuildDepthSampler();
    // A velocity sampler is built for codes 0 and 1 alone. The energy grids are filled ahead only
    // when "reaction_mom" isn't 1, since with 1 React draws from the velocity sampler and doesn't
    // ask for widths at the event's energy.
    if (reactionCode_ == 0 || reactionCode_ == 1) {
        BuildVelocitySampler();
        if (Options().reaction_mom != 1 && !twoBodyKinematics) FillReactionGrids();
    }
    return 1;
}

void MCtransmission::BuildDepthSampler()
{
    // The reaction depth is tabulated over both layers with one axis: points 1 to
    // DistributionPointCount lie in the target, the following ones in the stripper. The weight of
    // a slice is cross section times atoms times the share of the beam that survives up to its
    // end. With n * sigmaR = 0.01 in each slice, that share is 0.990 after the first and 0.980
    // after the second.
    if (!depthSampler || !TargetBlock || !StripperBlock || !Projectile) return;
    const int saved = OptionsRecord ? OptionsRecord->Reaction : 0;
    // The cross-section code takes the reaction class from the global options, so this object's
    // code is put there for the call. It must be restored at once: the test for fragmentation
    // below reads the class of the run.
    if (OptionsRecord) OptionsRecord->Reaction = reactionCode_;
    FragmentProductionCS(sigmaTarget, sigmaStripper, ion.get());
    if (OptionsRecord) OptionsRecord->Reaction = saved;
    const int bins = DistributionPointCount;
    distribution2 weights(0, 1, 2 * bins);
    weights.SetX(0, 0);
    weights.values[0] = 0;
    double depth = 0, E = Projectile->energy, G = 1;
    const bool fragmentation = Options().Reaction == 0;
    for (int layer = 0; layer < 2; ++layer) {
        BLOCK *b = layer == 0 ? TargetBlock : StripperBlock;
        const double T = Thickness(b);
        const bool counted = layer == 0 ? true : T > 0 && fragmentation;
        const double sigma = layer == 0 ? sigmaTarget : sigmaStripper;
        Compound slice(*MaterialOf(b));
        slice.SetThickness(T / bins, 3);
        const double n = slice.AtomsPerMillibarn();
        for (int i = 1; i <= bins; ++i) {
            const int k = layer * bins + i;
            // A layer that doesn't count still needs growing depths, so it gets tiny steps of 1e-4
            // with weight 0. Equal depths would give the sampler intervals of no width.
            if (!counted) {
                depth += 1e-4;
                weights.SetX(k, depth);
                weights.values[k] = 0;
                continue;
            }
            const double sigmaR = E > 0 ? ReactionCSInMaterial(*ion, slice, E) : 0;
            E = E > 0 ? ion->EnergyAfter(E, slice, T / bins) : 0;
            G *= std::exp(-n * sigmaR);
            depth += T / bins;
            weights.SetX(k, depth);
            weights.values[k] = std::max(0.0, sigma * G * n);
        }
    }
    // The density at the entrance is that of the first slice, not 0: a
    // ramp over the first slice would push the depths deeper by a quarter
    // of a slice.
    weights.values[0] = weights.values[1];
    depthSampler->BuildFromExplicit(0, depth, 2, false, weights);
}

void MCtransmission::BuildVelocitySampler()
{
    // The sampler holds the ratio of the product velocity to the beam velocity in the middle of
    // the target, not an energy. One table therefore serves beam energies all over the target. A
    // product beta of 0.49 at a beam beta of 0.50 gives 0.98; at a beam beta of 0.45 the same draw
    // means 0.441.
    if (!Projectile) return;
    const BLOCK *t = TargetBlock;
    double Emid = Projectile->energy;
    if (t && t->material) {
        const double e = Creglage(*Projectile).EnergyAfter(Emid, *t->material, Thickness(t) / 2);
        if (e > 0) Emid = e;
    }
    if (!(Emid > 0)) return;
    // React takes the beam energy from the member E and leaves the product energy there, so E is
    // loaded before the call and read into refEnergy after it.
    E = Emid;
    // Both options are set to 0 for a while. With "reaction_mom" 1, React would draw from the very
    // sampler that is being filled here; with "reaction_ang" 1, the angle step would keep one
    // sampler for all events. The return for a missing energy comes before this point, so it
    // leaves nothing to restore.
    const int savedAngles = OptionsRecord ? OptionsRecord->reaction_ang : 0;
    if (OptionsRecord) OptionsRecord->reaction_ang = 0;
    const int savedMom = OptionsRecord ? OptionsRecord->reaction_mom : 0;
    // The widths by the per-event path (the sampler is not built yet).
    if (OptionsRecord) OptionsRecord->reaction_mom = 0;
    React(true);
    if (OptionsRecord) OptionsRecord->reaction_mom = savedMom;
    refSigmaPar = sigmaPar;
    refSigmaPerp = sigmaPerp;
    refEnergy = E;
    const int bins = DistributionPointCount;
    const double p0 = ion->MomentumFromEnergy(refEnergy);
    // The floor of a millionth of the momentum keeps the division by the width finite when the
    // model gives no width.
    const double s = std::max(refSigmaPar, 1e-6 * p0);
    const double a = reactionCode_ == 0 ? Options().Asymmetry / 100 : 0;
    // The convolution model's own distribution at E_mid, else the two-sided Gaussian.
    const distribution *shape = nullptr;
    if (ConvolutionMomentum()) {
        const int saved = OptionsRecord->Reaction;
        OptionsRecord->Reaction = reactionCode_;
        shape = &ConvolutionMomentumDistribution(*ion, Emid, -1, 1, false);
        OptionsRecord->Reaction = saved;
    }
    // The model's distribution brings its own momentum range. The Gaussian is cut at 4 widths on
    // both sides and never starts below 0.
    const double lo = shape ? shape->first : std::max(0.0, p0 - 4 * s), hi = shape ? shape->last : p0 + 4 * s;
    const IonKinematics k(ion->IonMass(ion->q > 0 ? ion->q : ion->Z));
    const double betaMid = BetaFromEnergy(Emid);
    distribution2 ratio(0, 1, bins);
    for (int i = 0; i <= bins; ++i) {
        const double p = lo + (hi - lo) * i / bins;
        // The asymmetry moves width from the high to the low side: with 10 percent and a width of
        // 100 the curve uses 110 below the centre and 90 above.
        const double w = p < p0 ? (1 + a) * s : (1 - a) * s;
        ratio.values[i] = shape ? std::max(0.0, shape->Interpolate(p, 2, false))
                                : std::exp(-0.5 * (p - p0) * (p - p0) / (w * w));
        // Equal steps in momentum are not equal steps in velocity, so the position of every point
        // is set explicitly and the sampler is built from these uneven points.
        ratio.SetX(i, BetaFromEnergy(k.Energy(p)) / betaMid);
    }
    velocitySampler->BuildFromExplicit(ratio.x[0], ratio.x[bins], 3, false, ratio);
    if (OptionsRecord) OptionsRecord->reaction_ang = savedAngles;
}

// ---------------------------------------------------------------------------
// Reaction

void MCtransmission::React(bool prepareOnly)
{
    // On entry E is the beam energy at the reaction point, on return the product energy, with 0
    // for no product. There are three ways: two-body kinematics, a draw from the velocity table,
    // and a momentum draw with the widths at this energy. With prepareOnly the third way gives the
    // central momentum without a draw, and in all ways the direction isn't scattered.
    const OptionsRecordType &o = Options();
    if (twoBodyKinematics) {
        if (!twoBody) {
            E = 0;
            return;
        }
        // Without a user distribution the emission is isotropic: the cosine, not the angle, is
        // uniform. A random number of 0.5 gives cosine 0 and thus 90 degrees; a uniform angle
        // would crowd the products at the poles.
        const double cm =
            userAngleSampler ? userAngleSampler->Random() : std::acos(2 * RandomUniform() - 1) * 180 / M_PI;
        double incoming = E;
        if (reactionCode_ == 2)
            incoming = EnergyFromBeta(BetaFromEnergy(incoming) * Projectile->AtomicMass() /
                                      std::max(1.0, double(twoBody->residue.AtomicMass())));
        else if (reactionCode_ >= 4 && reactionCode_ <= 6 && o.AF_Velocity && AbrasionFission)
            incoming = AbrasionFission->FragmentEnergy(reactionCode_ - 4,
                                                       incoming); // the fissile nucleus of the run's class
        // With "reaction_mom" 1 the kinematics computed in Prepare is kept, and the product energy
        // below is just shifted by the difference of the beam energies: solved for 100 and met at
        // 97, the product loses 3. Otherwise the kinematics is solved again for every event.
        if (o.reaction_mom != 1) {
            // Fission products: their excitations drawn about the set ones.
            if (reactionCode_ != 7 && o.FisEXsigma > 0) {
                // A product whose set excitation is 0 keeps it. The others are drawn about the
                // value saved in Prepare, and a negative draw becomes 0.
                RelativElement *products[2] = {&twoBody->ejectile, &twoBody->residue};
                for (int k = 0; k < 2; ++k)
                    if (productExcitation_[k] > 0)
                        products[k]->SetExcitation(
                            std::max(0.0, RandomGauss(productExcitation_[k], o.FisEXsigma)));
            }
            twoBody->Compute(incoming);
        }
        const double lab = std::fabs(twoBody->LabAngle(cm, 0)) * M_PI / 180;
        if (lab > LargestLabAngle) {
            E = 0;
            return;
        }
        double e = twoBody->LabEnergy(cm, 0);
        if (o.reaction_mom == 1) e += incoming - double(twoBody->projectile.energyPerNucleon);
        if (e <= 1e-10) {
            E = 0;
            return;
        }
        E = e;
        SetSpeedFromEnergy();
        if (!prepareOnly) ScatterRandomAzimuth(lab);
        return;
    }
    if (o.reaction_mom == 1 && velocitySampler) {
        E = EnergyFromVelocityRatio(E, velocitySampler->Random());
        if (E > 0) {
            SetSpeedFromEnergy();
            const double angle = DrawProductAngle(*ion, E, o.reaction_ang == 1 && angleSampler);
            if (!prepareOnly) ScatterRandomAzimuth(angle);
        }
        return;
    }
    // The energy grids index by the logarithm of E, so an energy of 0 must not get past this
    // point.
    if (E <= 0) return;
    const ReactionAtEnergy &r = ReactionAt(E);
    sigmaPar = r.sigmaPar;
    sigmaPerp = r.sigmaPerp;
    const double a = reactionCode_ == 0 ? o.Asymmetry / 100 : 0;
    if (prepareOnly) {
        E = ion->EnergyFromMomentum(r.momentum);
    } else {
        // A model shape already contains its asymmetry and is drawn as it stands. A draw at or
        // below zero momentum leaves E at 0, which the caller counts as no product.
        const double drawn =
            r.shape ? r.shape->Random()
                    : RandomTwoSidedGauss(r.momentum, (1 + a) * r.sigmaPar, (1 - a) * r.sigmaPar);
        E = drawn > 0 ? ion->EnergyFromMomentum(drawn) : 0;
    }
    if (E > 0) {
        SetSpeedFromEnergy();
        const double angle = ProductAngle(E, r.sigmaPar, r.sigmaPerp);
        if (!prepareOnly) ScatterRandomAzimuth(angle);
    }
}

template <class T> std::unique_ptr<T> &MCtransmission::EnergyGrid<T>::At(double E, double &gridEnergy)
{
    // Cells have equal steps of 1e-4 in ln E, so all energies within about 0.01 percent share one
    // entry. For E = 100, ln E / 1e-4 is 46051.7, so the cell is 46052 and its energy 100.003. The
    // table grows at either end: a cell 2 below the first one shifts all entries by 2. The
    // returned reference is valid until the next growth, but the objects behind the pointers don't
    // move.
    const int k = int(std::lround(std::log(E) / 1e-4));
    gridEnergy = std::exp(k * 1e-4);
    if (items.empty()) first = k;
    if (k < first) {
        std::vector<std::unique_ptr<T>> grown(size_t(first - k) + items.size());
        std::move(items.begin(), items.end(), grown.begin() + (first - k));
        items.swap(grown);
        first = k;
    }
    const size_t i = size_t(k - first);
    if (i >= items.size()) items.resize(i + 1);
    return items[i];
}

bool MCtransmission::ConvolutionMomentum() const
{
    // The convolution model is used for reaction code 0 and not for the unreacted beam. Callers
    // may rely on a Projectile when this is true.
    return reactionCode_ == 0 && Projectile && !beamItself_ && Options().MomentumMethod == 3;
}

template <class T> void MCtransmission::EnergyGrid<T>::Span(int lo, int hi)
{
    // Drops all entries and makes empty cells for lo to hi, both included: 10 to 14 gives 5. At
    // then needs no growth inside this range.
    items.clear();
    first = lo;
    items.resize(size_t(std::max(hi - lo + 1, 1)));
}

void MCtransmission::FillReactionGrids()
{
    // Computes ahead what the events will look up: first the momentum widths for the beam energies
    // that can occur in the layers, then the angle samplers for the products that follow. It is a
    // filling of the cache and no limit, since At still adds a cell for an energy outside the
    // range.
    if (!ion || !beamIon_ || !Projectile || Projectile->energy <= 0) return;
    constexpr double Step = 1e-4, Widths = 6;
    auto index = [](double E) { return int(std::lround(std::log(E) / Step)); };
    // Beam energies: momenta within 6 widths, then behind both layers.
    const double dp = BeamEmittance ? std::fabs((*BeamEmittance)[5]) / 100 : 0;
    // The momentum spread is given in percent. The low side is held at 5 percent of the beam
    // momentum or more, so a wide beam can't lead to a negative momentum.
    const double pHigh = beamMomentum_ * (1 + Widths * dp),
                 pLow = beamMomentum_ * std::max(1 - Widths * dp, 0.05);
    const double eHigh = beamIon_->EnergyFromMomentum(pHigh) * 1.001;
    double eLow = beamIon_->EnergyFromMomentum(pLow);
    const OptionsRecordType &o = Options();
    for (BLOCK *layer : {TargetBlock, StripperBlock}) {
        Compound *m = MaterialOf(layer);
        double t = Thickness(layer);
        // The lowest energy belongs to the slowest ion behind the thickest layers, so the
        // thickness error is added with the same 6 widths.
        if (o.defect && m) t += Widths * m->ThicknessError(3);
        if (m && t > 0) eLow = beamIon_->EnergyAfter(eLow, *m, t);
    }
    eLow *= 0.95; // straggling
    if (eLow <= 1e-5) eLow = 1e-5;
    const int lo = index(eLow), hi = index(eHigh);
    // 20000 cells of 1e-4 cover 2 in ln E, a factor of about 7.4 in energy.
    if (hi - lo > 20000) return; // a beam (nearly) stopping in the layers: left to the events
    reactions_.Span(lo, hi);
    double productLow = 1e300, productHigh = 0;
    const double a = reactionCode_ == 0 ? std::fabs(o.Asymmetry / 100) : 0;
    for (int k = lo; k <= hi; ++k) {
        const ReactionAtEnergy &r = ReactionAt(std::exp(k * Step));
        productLow =
            std::min(productLow, r.shape ? r.shape->low : r.momentum - Widths * (1 + a) * r.sigmaPar);
        productHigh =
            std::max(productHigh, r.shape ? r.shape->high : r.momentum + Widths * (1 + a) * r.sigmaPar);
    }
    if (o.reaction_ang == 1) return; // one sampler serves every event
    // With broad distributions the lower edge can fall to zero or below, which has no logarithm.
    // It is raised to a thousandth of the upper edge.
    productLow = std::max(productLow, 1e-3 * productHigh);
    const int plo = index(ion->EnergyFromMomentum(productLow)),
              phi = index(ion->EnergyFromMomentum(productHigh));
    if (phi - plo > 20000) return;
    productAngles_.Span(plo, phi);
    // Each product energy takes the widths of the beam energy whose central
    // product is nearest (the central momentum grows with the beam energy).
    const auto &cells = reactions_.items;
    // j only moves forward because both the product momentum and the cell momenta grow; so one
    // walk through the cells serves all k. The cells must all be filled, which the loop above has
    // done, as they are used here without a test.
    size_t j = 0;
    for (int k = plo; k <= phi; ++k) {
        const double E = std::exp(k * Step), p = ion->MomentumFromEnergy(E);
        while (j + 1 < cells.size() && cells[j + 1]->momentum <= p) ++j;
        // The nearer of the two neighbours wins: with cells at 100 and 110, a momentum of 106 is 6
        // from the lower and 4 from the upper and takes the upper.
        const ReactionAtEnergy &r =
            j + 1 < cells.size() && p - cells[j]->momentum > cells[j + 1]->momentum - p ? *cells[j + 1]
                                                                                        : *cells[j];
        double Ek;
        std::unique_ptr<distribution2P> &entry = productAngles_.At(E, Ek);
        if (!entry) {
            // BuildProductAngles leaves its result in the member angleSampler. Moving it into the
            // grid empties that member again, so a later test of angleSampler doesn't find a
            // leftover.
            BuildProductAngles(*ion, Ek, r.sigmaPar, r.sigmaPerp);
            entry = std::move(angleSampler);
        }
    }
}

const MCtransmission::ReactionAtEnergy &MCtransmission::ReactionAt(double E)
{
    // The widths are computed for the energy of the cell, not for E itself, so the result doesn't
    // depend on which event came first. The returned reference points to the object and not to the
    // table slot; it therefore survives a growth of the table during the event.
    double Ek;
    std::unique_ptr<ReactionAtEnergy> &entry = reactions_.At(E, Ek);
    if (entry) return *entry;
    entry = std::make_unique<ReactionAtEnergy>();
    const int saved = OptionsRecord ? OptionsRecord->Reaction : 0;
    if (OptionsRecord) OptionsRecord->Reaction = reactionCode_;
    if (ConvolutionMomentum()) {
        // The transverse width is the one of the other width models: the
        // model's width in the projectile's frame with the orbital dispersion,
        // sigma_D^2 (mf / mp) (mf - 1) / (mp - 1). The transverse momentum is
        // not changed by the boost along the beam, and its parts belong to the
        // fragmentation in the projectile's frame: it does not follow the
        // model's parallel width as the beam slows in the target. Taken
        // before the shape, which shares the model's distribution.
        if (transverseWidth_ < 0) {
            double parallel = 0;
            transverseWidth_ = Celement::TransverseMomentumWidth(*ion, false, parallel);
        }
        // The model's distribution holds the velocity shift and the spread at once.
        // Its width is already the laboratory one (the Lorentz factor is in
        // the model).
        distribution &d = ConvolutionMomentumDistribution(*ion, Ek, -1, 1, false);
        entry->sigmaPar = ConvolutionResults[ConvolutionSigma];
        entry->sigmaPerp = transverseWidth_;
        entry->shape = std::make_unique<distribution2P>(d.n, d.first, d.last, 2, false, d);
        entry->momentum = d.Mean();
    } else {
        double parallel = 0;
        entry->sigmaPerp = Celement::TransverseMomentumWidth(*ion, false, parallel);
        // The width is given in the frame of the projectile. The boost stretches its part along
        // the beam by the Lorentz factor, so 200 at gamma 1.1 becomes 220, while the transverse
        // part stays as it is.
        entry->sigmaPar = parallel * GammaFromEnergy(Ek);
        const double ratio = Projectile ? VelocityRatioOf(*Projectile, *ion, Ek, false) : 1;
        entry->momentum = ion->MomentumFromEnergy(EnergyFromVelocityRatio(Ek, ratio));
    }
    if (OptionsRecord) OptionsRecord->Reaction = saved;
    return *entry;
}

double MCtransmission::ProductAngle(double E, double sigmaPar, double sigmaPerp)
{
    // With "reaction_ang" 1 one sampler serves every event.
    if (Options().reaction_ang == 1 && angleSampler) return angleSampler->Random();
    double Ek;
    std::unique_ptr<distribution2P> &entry = productAngles_.At(E, Ek);
    if (!entry) {
        BuildProductAngles(*ion, Ek, sigmaPar, sigmaPerp);
        entry = std::move(angleSampler);
        // The first event leaves its sampler in the grid and keeps a copy in angleSampler. From
        // then on the test at the top finds the copy and no other energy cell is built.
        if (Options().reaction_ang == 1) angleSampler = std::make_unique<distribution2P>(*entry);
    }
    return entry->Random();
}

// ---------------------------------------------------------------------------
// One event

int MCtransmission::StageCharge() const
{
    // The charge set for the stage is forced into 1 to Z, so it can be divided by: a set charge of
    // 8 for Z = 6 gives 6, and 0 or a negative one gives 1.
    int q = ion ? ChargeAtStage(*ion, stage) : 1;
    if (ion && q > ion->Z) q = ion->Z;
    return q < 2 ? 1 : q;
}

void MCtransmission::SetDirection(double xpMrad, double ypMrad)
{
    // The direction is the velocity vector in m/ns, and the two angles are slopes against the
    // axis. Dividing by the norm keeps its length equal to the speed at E, so E must be set before
    // this call. Slopes of 0.01 and 0 give a norm of 1.00005.
    const double tx = std::tan(xpMrad / 1000), ty = std::tan(ypMrad / 1000);
    const double s = LightSpeed * BetaFromEnergy(std::max(E, 0.0));
    const double norm = std::sqrt(tx * tx + ty * ty + 1);
    direction.Set(tx * s / norm, ty * s / norm, s / norm);
}

int MCtransmission::TraceEvent(double &x, double &y)
{
    // Traces one ion from its origin to the last block and returns 1, or a negative code as soon
    // as it is lost. x and y are set to 0 first and get the observed values only after the ion has
    // passed the whole route. Prepare must have succeeded.
    x = y = 0;
    if (!ready || !ion) return NotReady;
    BLOCK_Cible *target = static_cast<BLOCK_Cible *>(TargetBlock);
    pendingGates_ = false;
    // The gate state lies in the counters of the target block. The flag marks a gate as open for
    // this event, and pendingGates_ spares the blocks the test when no gate acts.
    for (int i = 0; i < MCgateCount; ++i)
        if (gate[i].Acts()) {
            if (target) target->GateCounters[i].Flag = 1;
            pendingGates_ = true;
        }
    tof = length = 0;
    sliceDeposit = blockRange = blockEnergyLoss = 0;
    // Members left over from the event before are cleared here. The ion starts fully stripped; the
    // origin or the charge option below may replace that charge.
    ion->q = ion->Z;
    ionCharge = ion->Z;
    stage = 0;
    bunchTime = 0;
    takenX_ = takenY_ = false;

    BLOCK *startBlock = StripperBlock;
    int code;
    if (raysFromFile)
        code = OriginFromRays(startBlock);
    else if (reactionCode_ >= 9 && reactionCode_ <= 11)
        code = OriginFromProduction(startBlock);
    else
        code = OriginFromBeam();
    if (code < 0) return code;

    const OptionsRecordType &o = Options();
    if (o.ChargeStateMode && o.charge == 0) ionCharge = ChargeAtStage(*ion, 0);

    // The index tells CacheOf where this block's entry should be. If the origin is already at the
    // last block, nothing is left to trace.
    if (startBlock != lastBlock)
        for (size_t i = 0; i < route_.size(); ++i) {
            currentCache_ = i + routeCacheOffset_;
            code = TraceBlock(route_[i]);
            if (code < 0) return code;
        }

    ObserveStartStop(x, y, true);
    // Each observation draws its own resolution, so two draws for one place would differ. Copying
    // x keeps both axes equal.
    if (start.SamePlace(stop)) y = x;
    if (pendingGates_) {
        for (int i = 0; i < MCgateCount; ++i) {
            BlockMcCounters &c = target->GateCounters[i];
            if (!c.Flag || !gate[i].Acts()) continue;
            double v = Missing;
            // A gate at the place of x or y judges the value that the event returns. A fresh draw
            // could reject an event whose returned value lies inside the gate.
            if (gateLocation[i]->SamePlace(start))
                v = x;
            else if (gateLocation[i]->SamePlace(stop))
                v = y;
            else
                v = GateValue(i);
            c.AddParticle();
            if (v == Missing || !gate[i].Rejects(v)) continue;
            c.AddLoss(2);
            // An ion rejected by a gate wasn't stopped by a block, so no block is reported as the
            // last one reached.
            lastBlockReached = nullptr;
            return gate[i].condition == 2 ? NotGate - i : AndGate - i;
        }
    }
    return 1;
}

// Starts the trajectories and counters of an event. A beam event passes false, since its ions
// reach the stripper only after the target passage and are counted there.
void MCtransmission::StartCounting(bool stripperToo)
{
    BLOCK::ResetTrajectories();
    if (TargetBlock) TargetBlock->McCounters.AddParticle();
    if (stripperToo && StripperBlock) StripperBlock->McCounters.AddParticle();
}

int MCtransmission::OriginFromRays(BLOCK *&startBlock)
{
    // Each ray brings its own nucleus, charge and energy. A negative result of the reader, such as
    // for the end of the rays, goes straight to the caller.
    StartCounting();
    lastBlockReached = StripperBlock;
    startBlock = StripperBlock;
    InputRay r;
    const int read = ReadInputRay(raysFile, r, Options().outside_cikl != 0);
    if (read < 0) return read;
    const bool smear = Options().outside_sigma != 0;
    auto value = [smear](double v, double w) { return smear ? RandomGauss(v, w) : v; };
    static_cast<Creglage &>(*ion).Set(r.Z, r.N, r.q);
    ion->EnsureStages();
    // The charges of all stages take a value from 1 to Z, while the ion itself keeps the charge as
    // it was read.
    ion->SetAllCharges(std::clamp(r.q, 1, r.Z));
    ion->q = r.q;
    ionCharge = r.q;
    E = value(r.E, r.dE);
    if (E <= 0) return Lost(TargetBlock, 6, NoEnergyAtStart);
    const double X = value(r.X, r.dX), Y = value(r.Y, r.dY);
    const double Xp = value(r.Xp, r.dXp), Yp = value(r.Yp, r.dYp);
    tof = value(r.t, r.dt);
    referenceEnergy = E;
    position.Set(X, Y, 0);
    Depth = 0;
    SetDirection(Xp, Yp);
    if (StripperBlock) {
        RecordSnapshot(StripperBlock);
        // The snapshot comes first because the gates read their values from it. If the stripper is
        // also the last block, its gates are left to the end of TraceEvent.
        if (StripperBlock != lastBlock && TestGatesAt(StripperBlock) < 0) return lastGateCode_;
    }
    return 1;
}

void MCtransmission::DrawBeamCoordinates(double c[6])
{
    // The six coordinates are x, x', y, y', the position along the beam and the momentum. Without
    // a beam record all widths are 0 and the ion starts on the shifted axis. Odd indices are
    // angles and go from mrad to rad; the momentum width is in percent, so 0.5 at a momentum of
    // 10000 gives 50.
    static const BEAM zero;
    const BEAM &offset = BeamAxisOffset;
    const BEAM &width = BeamEmittance ? *BeamEmittance : zero;
    double mean[6], w[6];
    for (int i = 0; i < 4; ++i) {
        const double scale = i % 2 ? 1e-3 : 1;
        mean[i] = offset[i] * scale;
        w[i] = width[i] * scale;
    }
    mean[4] = 0;
    w[4] = width[4] / 1000;
    mean[5] = beamMomentum_;
    w[5] = beamMomentum_ * width[5] / 100;
    // Two linked coordinates are drawn together at the first of them. The marks keep the partner
    // from being drawn again when the loop reaches it.
    bool done[6] = {false, false, false, false, false, false};
    for (int i = 0; i < 6; ++i) {
        if (done[i]) continue;
        const BeamParamLink &link = width.Links[i];
        const int partner = link.Partner() - 1;
        if (link.State() == 2 && partner >= 0 && partner < 6 && partner != i && !done[partner]) {
            double u = 0, v = 0;
            switch (link.Shape2D()) {
            case 0:
            case 2: {
                // The root makes the points uniform over the area of the ellipse: a random number
                // of 0.25 gives radius 0.5, which encloses a quarter of the area. Shape 2 keeps
                // radius 1 and puts all points on the rim.
                const double r = link.Shape2D() == 0 ? std::sqrt(RandomUniform()) : 1;
                const double phi = 2 * M_PI * RandomUniform();
                u = r * std::cos(phi);
                v = r * std::sin(phi);
                break;
            }
            default:
                RandomRectanglePoint(link.Shape2D() == 1 ? 1 : 0, -1, 1, -1, 1, u, v, 0, 0);
                break;
            }
            c[i] = mean[i] + u * w[i];
            c[partner] = mean[partner] + v * w[partner];
            done[i] = done[partner] = true;
            continue;
        }
        switch (link.Shape1D()) {
        case 1:
            // A width of 0 skips the draw and gives the mean.
            c[i] = w[i] > 0 ? RandomTruncatedGauss(mean[i], w[i], w[i]) : mean[i];
            break;
        case 2:
            c[i] = mean[i] + (2 * RandomUniform() - 1) * w[i];
            break;
        case 3:
            c[i] = mean[i] + bellSampler_->Random() * w[i];
            break;
        default:
            c[i] = RandomGauss(mean[i], w[i]);
            break;
        }
        done[i] = true;
    }
}

int MCtransmission::LostInPassage(BLOCK *counterBlock, double result, int code)
{
    // The order decides the counter: a nuclear reaction comes before a rejected charge, and what
    // remains is an ion that stopped. A rejected charge can come with a positive energy loss, so
    // the sign of the result isn't enough to tell.
    const int reason = result == LostByReaction ? 5 : ionCharge == -1 ? 7 : 6;
    return Lost(counterBlock, reason, code);
}

int MCtransmission::OriginFromBeam()
{
    // Draws a beam ion, takes it through target and stripper and, with a depth sampler, turns it
    // into the product at the drawn depth. Each layer is crossed in parts: as beam before the
    // reaction point, as product behind it.
    if (!Projectile || !beamIon_) return NotReady;
    double c[6];
    DrawBeamCoordinates(c);
    const Creglage &beam = *beamIon_;
    E = beam.EnergyFromMomentum(c[5]);
    position.Set(c[0], c[2], c[4]);
    Depth = 0;
    SetDirection(c[1] * 1000, c[3] * 1000);
    const double speed = direction.Length();
    bunchTime = (RandomUniform() - 0.5) * Projectile->bunchLength;
    // The Stripper counts the ions that reach it: those lost in the Target do not.
    StartCounting(false);
    // It returns true so that the count can stand in the middle of the || chains: its negation is
    // false and the chain goes on. Thus it runs after the target passage has succeeded and before
    // the stripper passage begins.
    auto reachStripper = [] {
        if (StripperBlock) StripperBlock->McCounters.AddParticle();
        return true;
    };
    blockEnergyLoss = 0;
    lastBlockReached = StripperBlock;
    const OptionsRecordType &o = Options();
    Compound *T = MaterialOf(TargetBlock), *S = MaterialOf(StripperBlock);
    // Depths are drawn for the nominal thicknesses, the passages use the drawn ones. The depth is
    // scaled by their ratio: nominal 100, drawn 110 and a depth of 40 give 44 before the reaction
    // and 66 behind it.
    const double nominalP = Thickness(TargetBlock), nominalQ = Thickness(StripperBlock);
    double P = nominalP, Q = nominalQ;
    if (o.defect) {
        if (T) P = std::max(0.0, RandomGauss(P, T->ThicknessError(3)));
        if (S) Q = std::max(0.0, RandomGauss(Q, S->ThicknessError(3)));
    }
    // A passage of the nucleus through the layer (lost: the code, counted on the layer).
    auto cross = [&](const Creglage &nucleus, BLOCK *layer, double t, int flags, bool fine, int code) {
        Compound *m = MaterialOf(layer);
        // Flags of -1, given for the beam before the reaction, leave the charge alone. After a
        // passage with other flags a charge of -1 means that it was rejected, even though energy
        // is left.
        const double r = m ? PassMatter(nucleus, *m, t, flags, fine) : 0;
        if (r > 0) blockEnergyLoss += r;
        return r < 0 || ionCharge == -1 ? LostInPassage(layer, r, code) : 1;
    };
    // The reaction in the layer (no product energy: the code, counted on the layer).
    auto react = [&](BLOCK *layer, int code) {
        // The product starts fully stripped whatever the beam's charge was. Its charge is drawn
        // later, in the matter behind the reaction point.
        ionCharge = ion->Z;
        React(false);
        return E <= 0 ? Lost(layer, 6, code) : 1;
    };
    int lost;
    if (depthSampler) {
        const double R = depthSampler->Random();
        if (R > nominalP) {
            double depth = std::max(R - nominalP, 0.0);
            if (o.defect && nominalQ > 0) depth *= Q / nominalQ;
            // The order is essential, since each step works with the E and charge left by the one
            // before. The first negative result ends the chain, and lost still holds its code.
            // ChargeChangeFlags also sets the stage and must therefore run just before its own
            // passage.
            if ((lost = cross(beam, TargetBlock, P, -1, false, BeamLostInTarget)) < 0 || !reachStripper() ||
                (lost = cross(beam, StripperBlock, depth, -1, false, BeamLostInStripper)) < 0 ||
                (lost = react(StripperBlock, NoProductInStripper)) < 0 ||
                (lost = cross(*ion, StripperBlock, std::max(Q - depth, 0.0), ChargeChangeFlags(StripperBlock),
                              false, ProductRestOfStripper)) < 0)
                return lost;
        } else {
            double depth = R;
            if (o.defect && nominalP > 0) depth *= P / nominalP;
            if ((lost = cross(beam, TargetBlock, depth, -1, false, BeamLostBeforeTarget)) < 0 ||
                (lost = react(TargetBlock, NoProductInTarget)) < 0 ||
                (lost = cross(*ion, TargetBlock, std::max(P - depth, 0.0), ChargeChangeFlags(TargetBlock),
                              false, ProductLostInTarget)) < 0 ||
                !reachStripper() || (lost = cross(*ion, StripperBlock, Q, ChargeChangeFlags(StripperBlock), false,
                              ProductLostInStripper)) < 0)
                return lost;
        }
    } else {
        // The unreacted beam carries its set charge, or is fully stripped if none is set. Unlike
        // the beam before a reaction, it can change its charge in both layers.
        ionCharge = Projectile->q > 0 ? Projectile->q : Projectile->Z;
        if ((lost = cross(beam, TargetBlock, P, ChargeChangeFlags(TargetBlock), beamItself_,
                          UnreactedInTarget)) < 0 ||
            !reachStripper() || (lost = cross(beam, StripperBlock, Q, ChargeChangeFlags(StripperBlock), beamItself_,
                          UnreactedInStripper)) < 0)
            return lost;
    }
    if (E <= 0) return Lost(TargetBlock, 6, NoEnergyAtStart);
    if (StripperBlock) {
        RecordSnapshot(StripperBlock);
        if (StripperBlock != lastBlock && TestGatesAt(StripperBlock) < 0) return lastGateCode_;
    }
    // An ion that starts ahead in the bunch has less way to go, so its start position is taken off
    // time and path. At 0.15 m/ns, 3 mm ahead gives -0.02 ns. The speed is the one before the
    // target, stored before E changed.
    if (speed > 0) tof -= c[4] / speed;
    length -= c[4];
    return 1;
}

int MCtransmission::OriginFromProduction(BLOCK *&startBlock)
{
    // Takes energy, angles and position from the samplers of the production block, either together
    // from the matrix or one by one. Drawn one by one they are independent, while the matrix
    // sampler draws all five in one call.
    StartCounting();
    if (!productionSampler && !productSampler_) return Lost(TargetBlock, 6, NoProductionSampler);
    double drawn[4];
    if (productSampler_) {
        productSampler_->Draw(drawn[SlotAngleX], drawn[SlotAngleY], drawn[SlotPositionX],
                              drawn[SlotPositionY], E);
    } else {
        // This loop relies on the two angles and two positions having the slot numbers 0 to 3.
        for (int slot = 0; slot < 4; ++slot)
            drawn[slot] = productionSlots_[slot] ? productionSlots_[slot]->Random() : 0;
        E = productionSampler->Random();
    }
    if (E <= 0) return Lost(TargetBlock, 6, NoEnergy);
    referenceEnergy = E;
    position.Set(drawn[SlotPositionX], drawn[SlotPositionY], 0);
    Depth = 0;
    SetDirection(drawn[SlotAngleX], drawn[SlotAngleY]);
    // The trace continues behind the production block, so the caller's start block is replaced.
    // Prepare builds the route from the same block.
    startBlock = NthReactionMaterial(reactionCode_ - 9);
    lastBlockReached = startBlock;
    if (startBlock) {
        RecordSnapshot(startBlock);
        if (startBlock != lastBlock && TestGatesAt(startBlock) < 0) return lastGateCode_;
    }
    return 1;
}

// ---------------------------------------------------------------------------
// The block loop

int MCtransmission::TraceBlock(BLOCK *K)
{
    // Takes the ion through one block in a fixed order: charge, angular acceptance, transport,
    // apertures, snapshot, gates, bore. Every ion that arrives is counted, also one lost at once,
    // so the losses are shares of this count.
    K->McCounters.AddParticle();
    blockEnergyLoss = 0;
    blockRange = 0;
    const bool optical = K->IsOptical();
    if (K->kind == BLOCK::GasFilledSeparator) {
        auto *gfs = static_cast<BLOCK_GFS *>(K);
        stage = K->chargeStateIndex;
        if (CheckAngularAcceptance(K) < 0) return Lost(K, 2, GasAcceptance);
        lastBlockReached = K;
        const double t = gfs->Gas().Thickness(3);
        if (gfs->GasMode && t > 0) {
            if (K == depositionBlock) {
                if (EnergyDeposition(K, gfs->Gas(), t) < 0) return Lost(K, 6, MatterBlockPassage);
            } else {
                const double r = PassMatter(*ion, gfs->Gas(), t, ChargeChangeFlags(K), false);
                if (r < 0 || ionCharge == -1) return LostInPassage(K, r, GasPassage);
                blockEnergyLoss = r;
                blockRange = RangeWithStraggling(*ion, gfs->Gas());
            }
        }
        if (TransportOptics(K) < 0) return Lost(K, 3, GasOptics);
        const double wx = gfs->ChargeFluctuationWidth(0), wy = gfs->ChargeFluctuationWidth(1);
        // The changing charge in the gas blurs the position. This is added after the transport and
        // before the slits, so that the slits cut the blurred image.
        if (wx > 0 || wy > 0)
            position.Set(position.X() + RandomGauss(0, wx), position.Y() + RandomGauss(0, wy),
                         position.Z());
        if (CheckApertures(K) < 0) return Lost(K, 4, GasSlits);
    } else if (optical) {
        // A selecting block passes a single charge, that of its stage. With set charges and a
        // charge changer before the block, the ion takes over the new charge; otherwise a
        // different charge is lost here.
        if (K->IsSelecting()) {
            stage = K->chargeStateIndex;
            const int q = StageCharge();
            if (q != ionCharge) {
                if (takeStageCharge && K->HasChargeChangerBefore())
                    ionCharge = q;
                else
                    return Lost(K, 7, WrongCharge);
            }
        }
        if (CheckAngularAcceptance(K) < 0) return Lost(K, 2, OpticAcceptance);
        lastBlockReached = K;
        // The RF phase counts at the entrance, and TransportOptics adds the flight time through
        // the block to tof. Hence the time is saved before it.
        const double entranceTime = tof;
        if (TransportOptics(K) < 0) return Lost(K, 3, OpticOptics);
        const double t = TofRfShift + entranceTime + bunchTime;
        if (K->kind == BLOCK::RfSeparator) {
            auto *kicker = static_cast<BLOCK_Kicker *>(K);
            const double d = kicker->Deflection(*ion, E, t);
            const double L = kicker->DriftAfter > 0 ? kicker->DriftAfter : 1;
            if (kicker->Plane == 0)
                position.Set(position.X() + d, position.Y(), position.Z());
            else
                position.Set(position.X(), position.Y() + d, position.Z());
            // The deflection is in mm and the drift in m: 5 mm over 2 m is an angle of 0.0025 rad.
            // The azimuth carries the sign and the plane: 0 or pi for the horizontal one, a
            // quarter turn more for the vertical one.
            Scatter(std::atan(std::fabs(d) / (1000 * L)),
                    (d > 0 ? 0 : M_PI) + (kicker->Plane == 0 ? 0 : M_PI / 2));
        } else if (K->kind == BLOCK::RfBuncher) {
            auto *buncher = static_cast<BLOCK_Buncher *>(K);
            const double after = buncher->TrackIon(*ion, E, t);
            E = std::max(after, 0.0);
            // The buncher counts its time with the bunch offset and the RF shift. Both are taken
            // off again, because tof is kept without them and they are added anew at each RF
            // block.
            tof = buncher->RunningTime - bunchTime - TofRfShift;
            SetSpeedFromEnergy();
        }
        if (K->kind == BLOCK::Drift && K->driftType == BLOCK_Drift::Fingers) {
            if (CheckFingers(K) < 0) return Lost(K, 4, Finger);
        } else if (CheckApertures(K) < 0) {
            return Lost(K, 4, OpticSlits);
        }
    } else {
        const int code = MatterBlock(K);
        if (code < 0) return code;
    }
    // Gates and bore use what is stored here, so the snapshot comes before both. An ion rejected
    // by a gate isn't counted in the bore losses.
    RecordSnapshot(K);
    if (K != lastBlock && pendingGates_ && TestGatesAt(K) < 0) return lastGateCode_;
    if (optical && Options().Use_bore == 1 && CheckBore(K) < 0) return Lost(K, 8, Bore);
    // An ion without energy is lost unless this is the block whose inside is observed; there a
    // stopped ion is a valid event.
    if (E <= 0 && K != depositionBlock && K != intoBlock) return Lost(K, 6, NoEnergy);
    return 1;
}

int MCtransmission::MatterBlock(BLOCK *K)
{
    // The slits stand before the matter, so they are tested with the position at the entrance. The
    // thickness is then taken at that position, as it may vary over the block.
    if (CheckApertures(K) < 0) return Lost(K, 4, MatterSlits);
    lastBlockReached = K;
    auto *layer = static_cast<BLOCK_Compound *>(K);
    double H = layer->GetThickness(position.X(), position.Y());
    if (K == depositionBlock) return EnergyDeposition(K, *layer, H) < 0 ? Lost(K, 6, MatterBlockPassage) : 1;
    if (Options().defect && H > 0) H = RandomGauss(H, layer->ThicknessError(3));
    // The range is that of the arriving ion and must be taken before the passage lowers E.
    blockRange = RangeWithStraggling(*ion, *layer);
    const double before = E;
    const double r = PassMatter(*ion, *layer, H, ChargeChangeFlags(K), false);
    blockEnergyLoss = r;
    if (r == LostByReaction) return Lost(K, 5, MatterBlockPassage);
    // An ion that stops in the observed block leaves all its energy: energy per nucleon times
    // mass, so 10 with a mass of 40 gives 400. Anywhere else the stop is a loss.
    if (r < 0) {
        if (K != intoBlock) return Lost(K, 6, MatterBlockPassage);
        blockEnergyLoss = before * ion->IonMass(StageCharge());
        E = 0;
        return 1;
    }
    if (ionCharge == -1) return Lost(K, 7, MatterBlockPassage);
    return 1;
}

int MCtransmission::EnergyDeposition(BLOCK *K, Compound &material, double thickness)
{
    // Fills depositionX and depositionY over the depth of the block in mm for this one ion. The
    // block is crossed slice by slice, and start and stop are observed after each; point 0 is the
    // entrance. A thickness of 0 gives an axis without extent.
    const double mm =
        material.Thickness(6) * (thickness / std::max(material.Thickness(3), 1e-30)); // unit 6: mm
    const double range = material.Thickness(3) > 0 ? mm : 0;
    depositionX->SetRange(0, range);
    depositionY->SetRange(0, range);
    std::fill(depositionX->values, depositionX->values + depositionX->n + 1, 0.0);
    std::fill(depositionY->values, depositionY->values + depositionY->n + 1, 0.0);
    blockEnergyLoss = 0;
    sliceDeposit = 0;
    // Nuclear reactions are switched off here, so the slices follow the slowing down of the ion to
    // its end. The loop has no early return, so the option is restored in every case.
    const int savedReactions = OptionsRecord ? OptionsRecord->loss_reaction : 0;
    if (OptionsRecord) OptionsRecord->loss_reaction = 0;
    RecordSnapshot(K);
    double x, y;
    ObserveStartStop(x, y, false);
    depositionX->values[0] = x;
    depositionY->values[0] = y;
    const int points = depositionPoints;
    const int flags = ChargeChangeFlags(K);
    int result = 1;
    for (int i = 1; i <= points; ++i) {
        double slice = thickness / points;
        // The thickness error is made relative: an error of 1 at a thickness of 100 varies each
        // slice by 0.01 of itself, each with its own draw.
        if (Options().defect && thickness > 0)
            slice *= 1 + RandomGauss(0, 100 * material.ThicknessError(3) / thickness / 100);
        blockRange = RangeWithStraggling(*ion, material);
        // An ion that stops in the slice leaves its whole remaining energy
        // there; the slices behind the stop get nothing.
        double loss = 0;
        if (E > 0) {
            const double before = E;
            const double r = PassMatter(*ion, material, slice, flags, i == points && flags != 0);
            if (r > 0) {
                loss = r;
                // A rejected charge doesn't end the loop; the remaining slices are still filled
                // and the caller learns of it from the result.
                if (ionCharge == -1) result = -1;
            } else if (r < 0) {
                loss = before * IonMassAt(StageCharge());
                E = 0;
            }
        }
        blockEnergyLoss += loss;
        // The deposit is the loss per mm, that is, divided by the step of the depth axis. The
        // floor keeps the division finite for a block of no thickness.
        sliceDeposit = loss / std::max(1e-10, depositionX->step);
        RecordSnapshot(K);
        ObserveStartStop(x, y, false);
        depositionX->values[i] = x;
        depositionY->values[i] = y;
    }
    if (OptionsRecord) OptionsRecord->loss_reaction = savedReactions;
    return result;
}

// ---------------------------------------------------------------------------
// Matter, charges and optics

double MCtransmission::PassMatter(const Creglage &nucleus, Compound &material, double thickness, int flags,
                                  bool fine)
{
    // MatterPassage slows the ion; a positive result is the energy lost, a negative one means that
    // it didn't come through. Only then is the charge treated: bit 1 draws a new one, bit 2
    // compares it with the stage and marks a mismatch as -1. The test for flags > 0 matters
    // because -1 has all bits set.
    const double r = MatterPassage(nucleus, material, thickness, fine, false);
    if (r > 0 && flags > 0 && thickness > 0) {
        if (flags & 1) ionCharge = nucleus.RandomChargeState(E, material, ionCharge, !equilibriumDraw);
        if ((flags & 2) && ionCharge != StageCharge()) ionCharge = -1;
    }
    return r;
}

int MCtransmission::ChargeChangeFlags(BLOCK *K)
{
    // Looks downstream for what will use the charge. If a selecting block comes first, the charge
    // is drawn and compared here. If another charge-changing matter comes first, the charge is
    // drawn there, and here only in the equilibrium mode. So a changing stripper before a dipole
    // gets 3, but with a changing degrader in between it gets the base value.
    if (!drawCharges || !K) return -1;
    bool own;
    if (K->IsMatter())
        own = ChangesChargeInMatter(K);
    else if (K->kind == BLOCK::GasFilledSeparator)
        own = static_cast<BLOCK_GFS *>(K)->Gas().Thickness(3) > 0;
    else
        own = true;
    const int base = own ? int(equilibriumDraw) : 0;
    for (BLOCK *b = BLOCK::NextEnabledNonFit(K); b; b = BLOCK::NextEnabledNonFit(b)) {
        if (b->kind == BLOCK::FaradayCup) {
            const bool stripperChanges = ChangesChargeInMatter(StripperBlock);
            // A Faraday cup ends the search. The last charge-changing layer before it, the
            // stripper or else the target, still has its charge drawn and compared.
            if (K == StripperBlock || (K == TargetBlock && !stripperChanges)) return 3;
            return own ? base : 0;
        }
        if (b->IsSelecting()) {
            // This side effect is needed: PassMatter compares with StageCharge, which must already
            // be the charge of the coming selecting block.
            stage = b->chargeStateIndex;
            return own ? 3 : base | 2;
        }
        if (ChangesChargeInMatter(b)) return base;
    }
    return base;
}

double MCtransmission::IonMassAt(int q)
{
    // The last mass is kept, as one block asks for it several times. Z and N belong to the key
    // because rays from a file can change the nucleus between events.
    if (q != massCharge_ || ion->Z != massZ_ || ion->N != massN_) {
        massCharge_ = q;
        massZ_ = ion->Z;
        massN_ = ion->N;
        mass_ = ion->IonMass(q);
    }
    return mass_;
}

MCtransmission::BlockCache &MCtransmission::CacheOf(BLOCK *K)
{
    // The index set by the block loop saves the search. It can be stale at the origin, so the
    // block is compared before the entry is used.
    if (currentCache_ < cache_.size() && cache_[currentCache_].block == K) return cache_[currentCache_];
    for (BlockCache &c : cache_)
        if (c.block == K) return c;
    cache_.push_back(BlockCache{K});
    return cache_.back();
}

void MCtransmission::RefreshCache(BlockCache &c)
{
    const int q = StageCharge();
    // The momenta depend on charge, reference energy and nucleus alone. In a beam run these seldom
    // change and the entry serves many events; for origins that set their own reference energy it
    // is computed anew.
    if (c.charge == q && c.energy == referenceEnergy && c.Z == ion->Z && c.N == ion->N) return;
    const int saved = ion->q;
    // The momentum is asked for an ion that carries the charge of the stage, so that charge is
    // lent to the ion and taken back at the end. The floor on p0 protects the division in
    // TransportOptics.
    ion->q = q;
    c.charge = q;
    c.energy = referenceEnergy;
    c.Z = ion->Z;
    c.N = ion->N;
    c.p0 = std::max(c.block->GetMomentum(*ion, referenceEnergy, false), 1e-5);
    c.snapshotP0 = McReferenceMomentum(c.block, *ion, referenceEnergy);
    c.length = c.block->IsOptical() ? c.block->GetLength(false) : 0;
    ion->q = saved;
}

int MCtransmission::TransportOptics(BLOCK *K)
{
    BlockMatrixFeature *maps = K->MatrixFeature();
    if (!maps) return 1;
    // The ray below is given in mm, mrad and percent, so the matrix must be in unit system 0
    // before it is applied.
    if (maps->Own.Unit != 0) maps->ChangeUnits(0);
    BlockCache &c = CacheOf(K);
    RefreshCache(c);
    const double vz = std::max(direction.Z(), 1e-10);
    double delta = 0;
    const int q = StageCharge();
    if (K->kind == BLOCK::ElectrostaticDipole) {
        auto *ed = static_cast<BLOCK_ED *>(K);
        const double Erho = ErhoFromEnergy(E, IonMassAt(q), q);
        const double R0 = std::max(ed->Radius * ed->ElectricField * 1000, 1e-5);
        // An electrostatic dipole bends by energy over charge, yet the matrix expects a momentum
        // deviation. At low speed the energy goes with the square of the momentum, hence the half:
        // 2 percent in Erho count as 1 percent.
        delta = 0.5 * (Erho - R0) / R0 * 100;
    } else if (K->kind != BLOCK::Shift) {
        double p = IonKinematics(IonMassAt(q)).Momentum(E);
        // With this option the part of the momentum along the axis is compared, so an inclined ray
        // gets a lower deviation than an axial one.
        if (Options().dp_selection == 1) {
            const double speed = direction.Length();
            if (speed > 0) p *= direction.Z() / speed;
        }
        delta = (p - c.p0) / c.p0 * 100;
    }
    // The path element starts at 0, so out[4] is the path difference of this block alone.
    const double in[6] = {position.X(),
                          1000 * std::atan(direction.X() / vz),
                          position.Y(),
                          1000 * std::atan(direction.Y() / vz),
                          0,
                          delta};
    if (K->kind == BLOCK::Solenoid) {
        // The field acts on the actual charge, which can differ from that of the stage, so the
        // matrix is computed for each ion. The ion's charge is put back right after.
        const int saved = ion->q;
        ion->q = ionCharge > 0 ? ionCharge : ion->Z;
        static_cast<BLOCK_Sol *>(K)->CalcMatrixForIon(*ion, E);
        ion->q = saved;
    } else if (K->kind == BLOCK::Wien) {
        // This adapts the block's matrix to the present ion. RestoreDispersion undoes it after the
        // transport, so no return may be added in between.
        static_cast<BLOCK_Wien *>(K)->CalcDispersion(ion->IonMass(ionCharge > 0 ? ionCharge : ion->Z),
                                                     ionCharge > 0 ? ionCharge : ion->Z, true);
    }
    double out[6];
    const int order = Options().HighOrder;
    // A shift has no higher-order terms to apply and uses the linear matrix for every order.
    if (order == 1 || K->kind == BLOCK::Shift) {
        double *const *R = maps->Own.Elements;
        for (int i = 0; i < 6; ++i) {
            double s = 0;
            for (int j = 0; j < 6; ++j) s += R[i][j] * in[j];
            out[i] = s;
        }
    } else {
        for (int i = 0; i < 6; ++i) ray_[i] = in[i];
        if (order == 2)
            out_.TransportSecondOrder(ray_, maps->OwnSecond, &maps->Own);
        else
            out_.TransportHighOrder(ray_, maps->Terms, maps->OwnSecond, &maps->Own, order);
        for (int i = 0; i < 6; ++i) out[i] = out_[i];
    }
    if (K->kind == BLOCK::Wien) static_cast<BLOCK_Wien *>(K)->RestoreDispersion();
    if (K->kind == BLOCK::Shift) {
        const BEAM &s = static_cast<BLOCK_Shift *>(K)->Offsets;
        for (int i = 0; i < 4; ++i) out[i] -= s[i];
    }
    // The matrix gives the path difference in mm and the block length is in m: 2 m with a
    // difference of 3 mm give a path of 1.997 m.
    const double path = c.length - out[4] / 1000;
    position.Set(out[0], out[2], position.Z() + path);
    const double speed = direction.Length();
    // An ion at rest has no flight time. The negative result makes the caller count it as lost in
    // the optics.
    if (speed < 1e-10) return -60;
    length += path;
    tof += path / speed;
    const double theta = std::clamp(out[1], -MaxAngle, MaxAngle),
                 phi = std::clamp(out[3], -MaxAngle, MaxAngle);
    auto tangent = [](double a) {
        return std::fabs(a) >= MaxAngle ? std::copysign(TanMaxAngle, a) : std::tan(a / 1000);
    };
    const double tx = tangent(theta), ty = tangent(phi);
    const double norm = std::sqrt(tx * tx + ty * ty + 1);
    // The optics turns the velocity but keeps its length. A change of energy, as in a buncher, is
    // applied by TraceBlock afterwards.
    direction.Set(tx * speed / norm, ty * speed / norm, speed / norm);
    return 1;
}

// ---------------------------------------------------------------------------
// Apertures

int MCtransmission::CheckAngularAcceptance(const BLOCK *K) const
{
    // A negative result rejects, a positive one passes; the numbers merely tell the cases apart.
    // Each axis is tested alone first, then the ellipse if it is chosen. With limits of 40, the
    // angles 30 and 32 pass both axes, but 0.5625 + 0.64 = 1.2025 lies outside the ellipse.
    const BlockAperture &ax = K->ApertureX, &ay = K->ApertureY;
    if ((!ax.AcceptanceOn && !ay.AcceptanceOn) || Options().ang_acceptance == 0) return 1;
    const double vz = std::max(direction.Z(), 1e-10);
    double X = 1000 * std::atan(direction.X() / vz), Y = 1000 * std::atan(direction.Y() / vz);
    double aX = ax.Acceptance, aY = ay.Acceptance;
    if (ax.AcceptanceOn && std::fabs(X) > aX) return -1;
    if (ay.AcceptanceOn && std::fabs(Y) > aY) return -2;
    // An axis without acceptance gets angle 0 and a huge limit and so adds nothing to the ellipse;
    // the other axis decides alone.
    if (!ax.AcceptanceOn) X = 0, aX = 1e10;
    if (!ay.AcceptanceOn) Y = 0, aY = 1e10;
    const auto *optic = K->IsOptical() ? static_cast<const BLOCK_Optic *>(K) : nullptr;
    if (!optic || optic->AcceptanceShape != 1) return 1;
    if (aX < 1e-20 || aY < 1e-20) return -3;
    const double u = X / aX, v = Y / aY;
    return u * u + v * v > 1 ? -4 : 2;
}

int MCtransmission::CheckApertures(const BLOCK *K) const
{
    const SlitInterval &sx = K->ApertureX.Slits, &sy = K->ApertureY.Slits;
    const double x = position.X(), y = position.Y();
    if (K->ApertureShape.SlitsShape == 1) {
        // The ellipse needs both slits; with one of them in use the test falls through to the
        // straight edges. An ion exactly on an edge passes.
        if (sx.Use && sy.Use) {
            const double hx = std::fabs(sx.PlusEdge - sx.MinusEdge) / 2,
                         hy = std::fabs(sy.PlusEdge - sy.MinusEdge) / 2;
            if (hx < 1e-5 || hy < 1e-5) return -105;
            const double u = (x - sx.Centre()) / hx, v = (y - sy.Centre()) / hy;
            return u * u + v * v > 1 ? -3 : 1;
        }
        if (!sx.Use && !sy.Use) return 1;
    }
    if (sx.Use && (x < sx.MinusEdge || x > sx.PlusEdge)) return -1;
    if (sy.Use && (y < sy.MinusEdge || y > sy.PlusEdge)) return -2;
    return 1;
}

int MCtransmission::CheckFingers(const BLOCK *K) const
{
    // The cast requires a drift block, which the caller has tested. A finger stops what lies
    // strictly between its edges, and the result tells which of the five was hit.
    const auto *d = static_cast<const BLOCK_Drift *>(K);
    const double x = position.X();
    for (int i = 0; i < 5; ++i) {
        const FingerRecord &f = d->FingerSlits[i];
        if (f.Use && x > f.Centre - f.Width / 2 && x < f.Centre + f.Width / 2) return -2 - i;
    }
    return 1;
}

int MCtransmission::CheckBore(BLOCK *K) const
{
    // A block without length is tested at one point, a longer one at 11 points from entrance to
    // exit: a length of 2 gives steps of 0.2.
    if (!K->HasBore()) return 2;
    const double L = K->length;
    if (L <= 0) {
        if (K->IsOptical() && !K->BoreContains(position.X(), position.Y())) return -301;
        return 4;
    }
    // The value -777 marks the stored cubic as not set. Without it the curve of an earlier ray
    // could be used for this one.
    K->PositionCubic[0][0] = -777; // the cubic of this event's ray
    K->CheckTrajectory();
    for (int i = 0; i <= 10; ++i) {
        const double s = L * i / 10;
        const double x = K->TrajectoryPosition(s, 0), y = K->TrajectoryPosition(s, 1);
        // A point for which the trajectory has no value is passed over and doesn't count as a hit.
        if (x == -777 || y == -777) continue;
        if (!K->BoreContains(x, y)) return -1 - i;
    }
    return 3;
}

// ---------------------------------------------------------------------------
// Snapshots, observation and gates

void MCtransmission::RecordSnapshot(BLOCK *K)
{
    // Stores what start, stop and gates later read, so it must run after the block has changed the
    // ion. It leaves the charge of the stage in ion->q, while ionCharge keeps the actual one.
    const int q = StageCharge();
    ion->q = q;
    BlockCache &c = CacheOf(K);
    RefreshCache(c);
    McBlockValues at;
    at.charge = q;
    at.energyLoss = blockEnergyLoss;
    at.range = blockRange;
    at.deposition = sliceDeposit;
    at.referenceMomentum = c.snapshotP0;
    at.ionMass = IonMassAt(q);
    const OptionsRecordType &o = Options();
    MCquantity::Values(K->McSnapshot, *this, *ion, at, o.MC_RadialSign, o.dp_selection);
    K->RayValues[0] = K->McSnapshot[0];
    K->RayValues[1] = K->McSnapshot[1];
    K->RayValues[2] = K->McSnapshot[2];
    K->RayValues[3] = K->McSnapshot[3];
    if (writeRays && rayOutput) RecordRayValues(*K, *this, *ion, at, reactionCode_, sigmaTarget, *rayOutput);
}

double MCtransmission::LocationValue(const MClocation &l) const
{
    // The bound keeps the mode inside the snapshot array. Between two blocks the absolute
    // difference is returned, so their order doesn't matter, and -777 stands for a place that
    // isn't set.
    if (l.mode < 0 || l.mode >= BLOCK::McSnapshotSize) return -777;
    if (l.IsBetween()) {
        if (!l.TOFstart || !l.TOFstop) return -777;
        return std::fabs(l.TOFstop->McSnapshot[l.mode] - l.TOFstart->McSnapshot[l.mode]);
    }
    return l.BP ? l.BP->McSnapshot[l.mode] : -777;
}

double MCtransmission::RfReferenced(double value, const MClocation &l) const
{
    // The time is folded into one RF period: at 50 MHz the period is 20 ns, and 47 ns without
    // offsets become 7 ns. A random whole number of periods is then added, so with 2 periods the
    // result is 7 or 27. Two calls can differ, which is why observed values are kept.
    if (l.mode != 16 || !l.RF_TOF) return value;
    const double f = Projectile ? Projectile->rfFrequency : 0;
    const double T = f <= 1e-6 ? 1e9 : 1000 / f;
    return std::fmod(value + bunchTime + TofRfShift, T) + std::floor(rfPeriods * RandomUniform()) * T;
}

double MCtransmission::ObservationWidth(const MClocation &l, bool gateRules) const
{
    const OptionsRecordType &o = Options();
    double w = 0;
    // Modes 13 and 8 use the energy resolution of a detector: the block itself for 13, the next
    // detector behind it for 8. For a time of flight both detectors add in quadrature, 0.3 and 0.4
    // giving 0.5; a start block that is no detector gives no width.
    if (o.MCresolution) {
        if (l.mode == 13) {
            if (const Ctarget *d = Detector(l.BP)) w = EnergyResolution(*d, LocationValue(l));
        } else if (l.mode == 8) {
            if (const Ctarget *d = NextDetector(l.BP)) w = EnergyResolution(*d, LocationValue(l));
        } else if (l.mode == 16) {
            const Ctarget *a = Detector(l.TOFstart), *b = Detector(l.TOFstop);
            if (a) w = b ? std::hypot(a->timeResolution, b->timeResolution) : a->timeResolution;
        }
    }
    if (o.XYresolution && (l.mode == 0 || l.mode == 2))
        if (const Ctarget *d = Detector(l.BP)) w = l.mode == 0 ? d->xResolution : d->yResolution;
    (void)gateRules;
    return w;
}

void MCtransmission::ObserveStartStop(double &x, double &y, bool withResolution)
{
    const OptionsRecordType &o = Options();
    const MClocation *where[2] = {&start, &stop};
    double *value[2] = {&x, &y};
    for (int k = 0; k < 2; ++k) {
        const MClocation &l = *where[k];
        // A value already observed for a gate is used again, so the gate and the returned result
        // belong to the same draw. The deposition slices ask without resolution and read the
        // snapshot every time.
        if (withResolution && (k == 0 ? takenX_ : takenY_)) {
            *value[k] = k == 0 ? lastX_ : lastY_;
            continue;
        }
        double v = RfReferenced(LocationValue(l), l);
        double w = withResolution ? ObservationWidth(l, false) : 0;
        // For these modes the width comes from the options and applies even without the detector
        // resolutions. In mode 31 it is divided by the charge: 0.6 at charge 3 gives 0.2.
        if (l.mode >= 25 && l.mode <= 33) {
            double s = k == 0 ? o.AZQ_Xsigma : o.AZQ_Ysigma;
            if (l.mode == 31 && StageCharge() > 1) s /= StageCharge();
            w = s;
        }
        if (w > 0) v = RandomGauss(v, w);
        *value[k] = v;
    }
}

double MCtransmission::GateValue(int i)
{
    // The value for a gate that shares its place with neither axis. The resolution is drawn here
    // for the gate alone.
    const MCgate &g = gate[i];
    if (!g.Acts()) return Missing;
    const MClocation &l = g.location;
    double v = RfReferenced(LocationValue(l), l);
    const double w = ObservationWidth(l, true);
    if (w > 0 && v != Missing) v = RandomGauss(v, w);
    return v;
}

int MCtransmission::TestGatesAt(BLOCK *K)
{
    auto *target = static_cast<BLOCK_Cible *>(TargetBlock);
    if (!target) return 1;
    // Testing at the block itself spares the rest of the route for a rejected ion. Gates between
    // two blocks are skipped, since the second snapshot may not exist yet; they are judged at the
    // end of TraceEvent.
    for (int i = 0; i < MCgateCount; ++i) {
        BlockMcCounters &c = target->GateCounters[i];
        const MCgate &g = gate[i];
        if (!c.Flag || !g.Acts() || g.location.IsBetween() || g.location.BP != K) continue;
        double v;
        // A gate at the place of x or y sees the value the event returns.
        if (g.location.SamePlace(start)) {
            // The observation yields both axes, but the other one may lie at a block not reached
            // yet, so only the value for this place is kept. If both axes share the place, one
            // value is stored for the two.
            double x, y;
            ObserveStartStop(x, y, true);
            lastX_ = x;
            takenX_ = true;
            if (start.SamePlace(stop)) lastY_ = x, takenY_ = true;
            v = x;
        } else if (g.location.SamePlace(stop)) {
            double x, y;
            ObserveStartStop(x, y, true);
            lastY_ = y;
            takenY_ = true;
            v = y;
        } else {
            v = GateValue(i);
        }
        c.AddParticle();
        if (v == Missing || !g.Rejects(v)) continue;
        c.AddLoss(2);
        lastBlockReached = nullptr;
        // The code is also kept in a member because the callers test just the sign of the result
        // and then return lastGateCode_.
        lastGateCode_ = g.condition == 2 ? NotGate - i : AndGate - i;
        return lastGateCode_;
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Release

void MCtransmission::Release()
{
    // Every pointer is cleared after use, so a second call, such as the one from the destructor,
    // does nothing. The file handle is a plain pointer and must be set to null by hand, or it
    // would be closed twice.
    ion.reset();
    rayOutput.reset();
    depositionX.reset();
    depositionY.reset();
    productionSampler.reset();
    productSampler_.reset();
    velocitySampler.reset();
    userAngleSampler.reset();
    depthSampler.reset();
    twoBody.reset();
    beamIon_.reset();
    if (raysFile) std::fclose(raysFile);
    raysFile = nullptr;
}
