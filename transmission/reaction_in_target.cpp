// The fragment as the reaction in the production target makes it: the window
// of its energies behind the target, its angular distribution after the
// reaction, folded with the beam's angular spread and the angular straggling
// in half the target, left in the target's plane states and angle
// distributions.
//
// What depends only on the set-up (the beam's energies in the target, its
// straggling in half the target and its angle shapes) is built once per
// set-up; the fragment's own distributions reuse their storage.
#include "core/crosssections/user_cross_sections.h"
#include "core/distributions/convolution.h"
#include "core/distributions/distribution.h"
#include "core/distributions/math_helpers.h"
#include "core/nuclei/kinematics.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/beam.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "optics/block_optic.h"
#include "reactions/abrasion_fission_settings.h"
#include "reactions/fission_cs.h"
#include "reactions/fragment_kinematics.h"
#include "reactions/production_cs.h"
#include "reactions/reaction_product_map.h"
#include "transmission/transport.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int FissionObjectMissing = -778;
constexpr int FissionObjectOutdated = -779;
constexpr int MapNotBuilt = -777;

// Beam values of one set-up.
struct BeamInTarget
{
    unsigned generation = 0;
    double halfTarget = 0;     // beam energy after half the target, MeV/u
    double wholeTarget = 0;    // and after the whole target
    double afterStripper = 0;  // and behind the stripper
    double straggling = 0;     // beam's angular straggling in half the target, mrad
    distribution angle[2];     // beam angle shapes X, Y, mrad
    bool sameAngles = false;   // the two shapes are the same, point for point
    // Work distributions of the fragment.
    distribution reaction;     // angle after the reaction, mrad
    distribution straggle;     // straggling Gaussian, mrad
    distribution foldX;        // the X plane's beam angle folded with the straggling
};

BeamInTarget &Beam()
{
    static BeamInTarget cache;
    return cache;
}

Compound *MaterialOf(BLOCK *block)
{
    return block ? block->material : nullptr;
}

BeamInTarget &BeamFor(const TransportSetup &setup)
{
    BeamInTarget &c = Beam();
    if (c.generation == setup.generation) return c;
    c.generation = setup.generation;
    const double E0 = Projectile ? Projectile->energy : 0;
    Compound *target = MaterialOf(TargetBlock);
    Compound *stripper = MaterialOf(StripperBlock);
    const double t = BlockThickness(TargetBlock);
    c.halfTarget = c.wholeTarget = c.afterStripper = E0;
    c.straggling = 0;
    if (Projectile && target) {
        c.halfTarget = Projectile->EnergyAfter(E0, *target, t / 2);
        c.wholeTarget = Projectile->EnergyAfter(E0, *target, t);
        c.straggling = Projectile->AngularStraggling(E0, *target, t / 2);
    }
    c.afterStripper = c.wholeTarget;
    if (Projectile && stripper && BlockThickness(StripperBlock) > 0)
        c.afterStripper = Projectile->EnergyAfter(c.wholeTarget, *stripper, BlockThickness(StripperBlock));
    for (int plane = 0; plane < 2; ++plane) {
        const int k = 2 * plane + 1;
        distribution &a = c.angle[plane];
        if (a.n != DistributionPointCount) a = distribution(0, 1, DistributionPointCount);
        if (BeamEmittance) {
            BEAM &beam = *BeamEmittance;
            beam[k] = std::max(beam[k], 1e-6);
            a.SetShape(beam.Links[k].Shape1D(), BeamAxisOffset[k], beam[k]);
        } else {
            a.SetShape(0, 0, 1e-6);
        }
    }
    const distribution &x = c.angle[0], &y = c.angle[1];
    c.sameAngles = x.n == y.n && x.first == y.first && x.last == y.last &&
                   std::equal(x.values, x.values + x.n + 1, y.values);
    return c;
}

// Energy per nucleon of the fragment made by a beam of energy E.
double Made(Celement &fragment, double E, bool beamFlag)
{
    return Projectile ? EnergyFromVelocityRatio(E, VelocityRatioOf(*Projectile, fragment, E, beamFlag)) : E;
}

double MadeInStripper(Celement &fragment, double E, bool beamFlag)
{
    if (!Projectile || beamFlag) return E;
    const int model = OptionsRecord ? OptionsRecord->VelocityMethod : 0;
    return EnergyFromVelocityRatio(E, VelocityRatioByModel(*Projectile, fragment, E, model));
}

// The angle p_perp / p is made where the fragment is made, with the momentum the beam makes it with at
// the depth of the reaction (uniform in depth), not the lower one it leaves a thick target with. Its
// variance goes as the mean of 1 / p^2 over the depths from which the fragment leaves; the kinetic
// energy (MeV) of the momentum with that 1 / p^2. The mean is Simpson's over the entrance, the middle
// and the exit of the target, whose momenta the energy window behind the target has made (1 / p^2 is
// smooth in the depth where the fragment leaves from every depth); a depth from which the fragment does
// not leave is left out. midProduction and low as EnergyWindowAfterTarget gives them.
double AngleEnergyOverDepths(Creglage &fragment, const BeamInTarget &beam, const Compound *target, double t,
                             double mass, double midProduction, double low)
{
    const double Mc2 = mass * 931.494061;
    auto inverseSquare = [Mc2, mass](double e) {
        const double T = e * mass;
        return 1 / (T * (T + 2 * Mc2));
    };
    const double E0 = Projectile ? Projectile->energy : 0;
    double sum = 0, weights = 0;
    auto add = [&](double weight, double e) {
        if (!(e > 0)) return;
        sum += weight * inverseSquare(e);
        weights += weight;
    };
    // A fragment made at the entrance leaves when the lowest exit energy is positive; else, one made in
    // the middle when it keeps some energy through the second half.
    if (low > 0) add(1, Made(fragment, E0, false));
    if (low > 0 || !target || fragment.EnergyAfter(midProduction, *target, t / 2) > 0) add(4, midProduction);
    add(1, Made(fragment, beam.wholeTarget, false));
    if (!(weights > 0) || !(sum > 0)) return midProduction * mass;
    // T (T + 2 M c^2) = p^2.
    const double p2 = weights / sum;
    return std::sqrt(Mc2 * Mc2 + p2) - Mc2;
}

} // namespace

void ReactionAngleFromMomentumWidths(distribution &d, double mass, double sPar, double sPerp, double energy)
{
    auto weight = [&](double mrad) { return MomentumGaussianAtAngle(mass, sPar, sPerp, energy, mrad / 1000); };
    double largest = weight(1);
    double range = 1;
    for (int a = 10; a <= 4000; a += 10) {
        const double w = weight(a);
        largest = std::max(largest, w);
        if (w < largest / 1000) {
            range = a;
            break;
        }
    }
    if (d.n != DistributionPointCount) d = distribution(0, 1, DistributionPointCount);
    d.SetRange(-range, range);
    for (int i = 0; i <= d.n; ++i) d.values[i] = std::max(0.0, weight(d.Abscissa(i)));
    d.ResetStatistics();
    d.DebugDump("angle after reaction, mrad");
}

namespace {

FissionCS *FissionObjectOf(int mechanism)
{
    switch (mechanism) {
    case 2: return FusionFissionTable;
    case 3: return CoulombFissionTable;
    case 4:
    case 5:
    case 6: return AbrasionFissionTables[mechanism - 4];
    default: return nullptr;
    }
}

// The settings snapshot of the mechanism's fission object and the fissile
// nucleus it is checked against: the object itself, or for abrasion-fission
// the class nucleus of the settings.
bool FissionObjectIsCurrent(int mechanism, const FissionCS &fission)
{
    // A separator scan with fixed fission cross sections keeps the tables in force for every point: the
    // scan's own de-excitation setting differs from the snapshot's, so checking it here refused every
    // fragment and a Coulomb-fission scan had no rate at any point (SeparatorScanCommandTest
    // CoulombFissionScansHaveRatesAndTheCrossSectionWindow).
    if (FissionTablesKept && (mechanism == 2 || mechanism == 3)) return true;
    FissionCompare *snapshot = nullptr;
    const AF_FissileNucleus *nucleus = &fission.Fissile();
    switch (mechanism) {
    case 2: snapshot = FusionFissionConditions; break;
    case 3: snapshot = CoulombFissionConditions; break;
    default:
        snapshot = AbrasionFissionConditions[mechanism - 4];
        if (AbrasionFission && AbrasionFission->classNucleus[mechanism - 4])
            nucleus = AbrasionFission->classNucleus[mechanism - 4];
        break;
    }
    // Without a snapshot nothing says the settings changed since it was made.
    return !snapshot || snapshot->IsUnchanged(nucleus, false);
}

// Energy per nucleon of the breaking nucleus for a fragment made in the
// middle of the target (midProduction: the fragment's energy there).
double FissileSystemEnergy(int mechanism, double midProduction, const FissionCS *fission)
{
    if (mechanism == 2 && fission && Projectile) {
        // The compound moves with the beam's momentum: beta of the beam in
        // the middle of the target times the beam's mass over the compound's.
        const double beamMiddle = Beam().halfTarget;
        const double beta = BetaFromEnergy(beamMiddle) * Projectile->IonMass(Projectile->Z) / fission->IonMass();
        return EnergyFromBeta(beta);
    }
    if (mechanism >= 4 && mechanism <= 6 && OptionsRecord->AF_Velocity != 0 && AbrasionFission)
        return AbrasionFission->FragmentEnergy(mechanism - 4, midProduction);
    return midProduction;
}

const DiffCS *UserDifferentialCS(const Celement &fragment, int mechanism)
{
    if (!UserCrossSections) return nullptr;
    const int index = UserCrossSections->Find(fragment, mechanism);
    return index < 0 ? nullptr : UserCrossSections->DiffCSAt(index);
}

void DumpMaps(const ReactionProductMap &map, bool scaleIntensities)
{
    if (!DebugDumpOn) return;
    for (int row = 0; row < ReactionProductMap::RowCount; ++row) map.DumpIntensityMap(row, scaleIntensities && row < 2);
}

// The reaction-product map of the fragment of a fission kind or a two-body
// reaction: the production factor K (the map's forward fraction), -777 when
// the map cannot be built, -778 without a fission object, -779 when the
// fission object no longer fits the settings. Leaves the fragment's angle
// distribution (the map's projection on X) in reaction and the kinematic
// spread (mrad) in spread.
double MapReaction(Ccalc &fragment, BLOCK_Cible &target, int mechanism, double midProduction, double high,
                   distribution &reaction, double &spread)
{
    ReactionProductMap &map = *target.ProductMap;
    const bool twoBody = mechanism == 7;
    const FissionCS *fission = nullptr;
    double excitation = 0;
    if (!twoBody) {
        // The fission object is made by the cross-section request.
        if (!FissionObjectOf(mechanism) && CrossSectionDispatcher)
            CrossSectionDispatcher->CrossSectionOf(fragment, -1, true);
        fission = FissionObjectOf(mechanism);
        if (!fission) return FissionObjectMissing;
        if (!FissionObjectIsCurrent(mechanism, *fission)) return FissionObjectOutdated;
        excitation = fission->ExcitationEnergy();
    }
    const double E = FissileSystemEnergy(mechanism, midProduction, fission);
    for (int k = 0; k < 4; ++k) map.summary[k].minEnergy = 0;
    const DiffCS *diff = UserDifferentialCS(fragment, mechanism);

    if (FillFissionProductMap(map, fragment, fission, diff, E, excitation, 1) <= 0) return MapNotBuilt;
    if (!twoBody && OptionsRecord->FisEXsigma > 0) {
        FillFissionProductMap(map, fragment, fission, diff, E, excitation, 3);
        FillFissionProductMap(map, fragment, fission, diff, E, excitation, 4);
    }
    const double K = FillFissionProductMap(map, fragment, fission, diff, E, excitation, 0);
    if (K <= 0) return MapNotBuilt;
    DumpMaps(map, false);

    const distribution *projection = map.ProjectBranches(0);
    if (!projection) return MapNotBuilt;
    reaction.CopyFrom(*projection);
    map.ProjectBranches(1);
    double middle = map.MaxAngle(midProduction);
    if (middle <= 0) middle = map.MaxAngle(0);
    spread = 0.57625 * std::fabs(middle - map.MaxAngle(high)) * 0.707106781186547;
    return K;
}

// The map keeps the beam's angle spread of the plane (centred on the beam's
// direction) and moves its angle axis by the beam's angle offset.
void KeepBeamAngleInMap(ReactionProductMap &map, int plane, const distribution &currA)
{
    distribution *working = plane == 0 ? map.workingX.get() : map.workingY.get();
    distribution *axis = map.Axis(plane);
    if (!working || !axis) return;
    const double offset = BeamAxisOffset[2 * plane + 1];
    working->CopyFrom(currA);
    working->ShiftX(-offset);
    axis->ShiftX(offset);
}

} // namespace

void Creglage::EnergyWindowAfterTarget(double &low, double &high, double &mean, double &midProduction,
                                       bool withStripper)
{
    TransportSetup &setup = CurrentTransportSetup();
    TransportSetup::EnergyWindow &kept = setup.window;
    if (!withStripper && kept.active && kept.fragment == this) {
        low = kept.low;
        high = kept.high;
        mean = kept.mean;
        midProduction = kept.midProduction;
        return;
    }
    const BeamInTarget &beam = BeamFor(setup);
    const bool beamFlag = GetBeamFlag();
    Compound *target = MaterialOf(TargetBlock);
    const double thickness = BlockThickness(TargetBlock);
    const double E0 = Projectile ? Projectile->energy : 0;
    const double madeAtEntrance = Made(*this, E0, beamFlag);
    const double h = target ? EnergyAfter(madeAtEntrance, *target, thickness) : madeAtEntrance;
    const double t = Made(*this, beam.wholeTarget, beamFlag);
    midProduction = Made(*this, beam.halfTarget, beamFlag);

    const int mechanism = OptionsRecord ? OptionsRecord->Reaction : 0;
    Compound *stripper = MaterialOf(StripperBlock);
    const double ts = BlockThickness(StripperBlock);
    if (withStripper && stripper && ts > 0 && mechanism != 1 && mechanism != 2) {
        const double candidates[4] = {
            EnergyAfter(t, *stripper, ts), EnergyAfter(h, *stripper, ts),
            EnergyAfter(MadeInStripper(*this, beam.wholeTarget, beamFlag), *stripper, ts),
            MadeInStripper(*this, beam.afterStripper, beamFlag)};
        low = *std::min_element(candidates, candidates + 4);
        high = *std::max_element(candidates, candidates + 4);
    } else {
        low = std::min(t, h);
        high = std::max(t, h);
    }
    mean = (high + std::max(low, 0.0)) / 2;
    if (low + 1e-5 > high) {
        low = std::max(mean - 5e-6, 0.0);
        high = mean + 5e-6;
    }
    if (!withStripper && kept.active) kept = {true, this, low, high, mean, midProduction};
}

double Ccalc::ReactionInTarget()
{
    const TransportSetup &setup = CurrentTransportSetup();
    BLOCK_Cible *target = setup.target;
    auto observed = [this, target](double K) {
        return TransportStepObserver ? TransportStepObserver(TransportStep::ReactionInTarget, target, *this, K)
                                     : K;
    };
    if (!target || !OptionsRecord) return observed(0);
    BeamInTarget &beam = BeamFor(setup);
    const int mechanism = OptionsRecord->Reaction;
    const bool isol = mechanism == 8;
    Compound *material = MaterialOf(target);
    const double thickness = BlockThickness(target);

    double K = 1;
    double spread = 0;          // kinematic angular spread, mrad
    bool withReactionAngle = false;
    bool withMap = false;       // fission kinds and two-body reactions
    double midProduction = 0;
    if (!isol) {
        double low, high, mean;
        EnergyWindowAfterTarget(low, high, mean, midProduction, false);
        if (mean <= 0) {
            target->ApertureX.AngleFactor = target->ApertureY.AngleFactor = 0;
            return observed(0);
        }
        const double mass = IonMass(Z);
        if (!GetBeamFlag()) {
            if (mechanism == 0 || mechanism == 1) {
                double parallel = 0;
                const double perp = TransverseMomentumWidth(*this, false, parallel);
                const double energy =
                    AngleEnergyOverDepths(*this, beam, material, thickness, mass, midProduction, low);
                ReactionAngleFromMomentumWidths(beam.reaction, mass, Square(LaboratoryParallelWidth(parallel, midProduction)), Square(perp), energy);
                withReactionAngle = true;
            } else if (mechanism >= 2 && mechanism <= 7) {
                K = MapReaction(*this, *target, mechanism, midProduction, high, beam.reaction, spread);
                if (K <= 0) return observed(K);
                withReactionAngle = true;
                withMap = true;
            }
        }
    }

    // Angular straggling in half the target: of the beam and of the fragment.
    const double fragmentStraggling =
        !isol && material ? AngularStraggling(midProduction, *material, thickness / 2) : 0;
    const double sigma = std::max(
        QuadratureSum(isol ? 0 : beam.straggling, fragmentStraggling, spread, 0), 0.001);
    distribution &straggle = beam.straggle;
    distribution &foldX = beam.foldX;
    if (straggle.n != DistributionPointCount) straggle = distribution(0, 1, DistributionPointCount);
    straggle.SetGaussian(-3 * sigma, 3 * sigma, 0, sigma);

    TargetDistributionGroup *groups[2] = {&target->GroupX, &target->GroupY};
    BlockAperture *apertures[2] = {&target->ApertureX, &target->ApertureY};
    static const char *const labels[2] = {"A1x result convolution, mrad", "A1y result convolution, mrad"};
    // With the same beam angle shape in both planes the Y plane takes the
    // X plane's folds: the same inputs give the same distributions.
    const distribution *firstFold = nullptr, *firstAngle = nullptr;
    for (int plane = 0; plane < 2; ++plane) {
        distribution *currA = groups[plane]->Members[1];
        distribution *gateA = groups[plane]->Members[2];
        distribution *angle = apertures[plane]->Angle;
        if (!currA || !angle) continue;
        const bool reuse = plane == 1 && beam.sameAngles && firstFold && firstFold->n == currA->n &&
                           firstAngle->n == angle->n;
        if (reuse) {
            currA->CopyFrom(*firstFold);
        } else {
            distribution *beamInputs[2] = {&straggle, &beam.angle[plane]};
            ConvolveSet(*currA, 2, beamInputs, 3, false, 0);
        }
        if (plane == 0) {
            foldX.CopyFrom(*currA);
            firstFold = &foldX;
        }
        if (withMap) KeepBeamAngleInMap(*target->ProductMap, plane, *currA);
        if (reuse) {
            angle->CopyFrom(*firstAngle);
        } else if (withReactionAngle) {
            distribution *inputs[2] = {currA, &beam.reaction};
            ConvolveSet(*angle, 2, inputs, 3, false, 0);
        } else {
            angle->CopyFrom(*currA);
        }
        if (plane == 0) firstAngle = angle;
        angle->DebugDump(labels[plane]);
        currA->CopyFrom(*angle);
        if (gateA) gateA->SetRectangle(spread, 0);
    }
    distribution *currAX = target->GroupX.Members[1];
    if (currAX && currAX->step > 1e10) currAX->SetGaussian(-1000, 1000, 0, 300);
    return observed(K);
}
