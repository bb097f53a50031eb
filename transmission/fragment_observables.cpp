#include "transmission/fragment_observables.h"

#include "core/distributions/math_helpers.h"
#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_buncher.h"
#include "optics/block_kicker.h"
#include "optics/block_matter.h"
#include "optics/block_optic.h"
#include "optics/block_services.h"
#include "optics/block_wien.h"
#include "optics/calculated_fragment.h"
#include "optics/chain_queries.h"
#include "reactions/fusion.h"
#include "reactions/production_records.h"
#include "reactions/secondary_reactions.h"
#include "transmission/result_table.h"
#include "transmission/sigma_point_tracker.h"
#include "transmission/tuning.h"

#include <algorithm>
#include <cmath>

void DetectorSetup::Clear()
{
    for (BLOCK **slot :
         {&dEBlock, &dE2Block, &tkeBlock, &xBlock, &x2Block, &yBlock, &startBlock, &stopBlock, &finalBlock,
          &lastAxisBlock, &earlierAxisBlock, &firstAxisBlock, &xAxisBlock, &yAxisBlock})
        *slot = nullptr;
}

void DetectorSetup::CopyFrom(const DetectorSetup &other)
{
    *this = other;
}

namespace {

constexpr double Undefined = -777;

// Folded (result) and unfolded (time) times of flight of the ion with the
// energy it has at `to`, walking back to `from`.
struct FlightTimes
{
    double folded[2] = {Undefined, Undefined}; // at the lower and the upper energy
    double unfolded[2] = {Undefined, Undefined};
    bool Valid() const { return folded[0] != Undefined && folded[1] != Undefined; }
    double MeanFolded() const { return std::fabs(folded[0] + folded[1]) / 2; }
    double HalfSpread() const { return std::fabs(unfolded[1] - unfolded[0]) / 2; }
};

// A product of an additional production material: its first parent walks
// up to the production block, the product on from there.
struct ProductionPath
{
    const Creglage *parent = nullptr;
    BLOCK *block = nullptr;
    double parentEnergy = 0, parentSpread = 0; // on reaching the production block
};

// Times of flight at the tracker's lower and upper energies. Behind the
// production block (path set) the flight splits there: the product with its
// energy at `to` back to the production block, the parent on from there with
// its energy at the block lowered or raised by its spread.
FlightTimes TimesOfFlight(const Creglage &ion, int periods, const SigmaPointTracker &tracker, BLOCK *from,
                          BLOCK *to, const ProductionPath *path)
{
    FlightTimes f;
    const double energies[2] = {tracker.LowerEnergy(), tracker.UpperEnergy()};
    for (int i = 0; i < 2; ++i) {
        if (!path) {
            f.folded[i] = TimeOfFlightFromEnergy(ion, periods, f.unfolded[i], energies[i], from, to, false);
            continue;
        }
        const double parentEnergy = i == 0 ? std::max(path->parentEnergy - path->parentSpread, 0.01)
                                           : path->parentEnergy + path->parentSpread;
        double parts[3];
        f.folded[i] = TimeOfFlightWithStop(*path->parent, ion, periods, parts, parentEnergy, energies[i],
                                           from, path->block, to, false);
        f.unfolded[i] = parts[2];
    }
    return f;
}

// Time resolution (ns) of a detector block; 0 for any other block.
double DetectorTimeResolution(const BLOCK *block)
{
    return block && block->kind == BLOCK::Material ? static_cast<const BLOCK_M *>(block)->timeResolution : 0;
}

// First-order map in mm, mrad and per cent.
const MATRIX &InMillimetres(const OPTICAL_MATRIX &own, OPTICAL_MATRIX &work)
{
    if (own.Unit == 0) return own;
    work = own;
    work.ChangeUnits(0, 1, 0);
    return work;
}

} // namespace

void FragmentObservables::Calculate()
{
    // Without an ion there is nothing to follow: every step below reads it.
    if (!ion) return;
    // 1. Starting ion and energies. A product of an additional production
    //    material is followed from its first parent, which walks up to the
    //    production block with its energy behind the target.
    const D2calc *product = nullptr;
    ProductionPath production;
    Creglage parent;
    double startEnergy = energy, startSpread = energySpread;
    if (reaction >= 9 && reaction <= 11) {
        production.block = NthReactionMaterial(reaction - 9);
        product = FindProductOf(ProductLists[reaction - 9], *ion);
        // Without its production block (fewer materials than the code names)
        // the parent would walk the whole chain and its values would be
        // reported as the product's; an entry without a parent has no one to
        // follow.
        if (!production.block || !product || product->entries.empty() || !product->entries.front().parent)
            return;
        const P2calc &first = *product->entries.front().parent;
        parent = first;
        production.parent = &parent;
        production.parentEnergy = first.energy;
        production.parentSpread = first.energySpread;
        startEnergy = first.targetExitEnergy;
        startSpread = first.targetExitDeviation;
    } else if (startEnergy < 0 || startSpread < 0) {
        // The energies of the fragment's own row, which the pass through
        // target and stripper leaves in the working row. Before a project
        // has a setting fragment or a working row (both null, or a row
        // without its result columns) there is none to read: reading it
        // would follow a null pointer or read past the row; the start is 0.
        startEnergy = startSpread = 0;
        if (SettingFragment) {
            Creglage saved(*SettingFragment);
            *SettingFragment = *ion;
            SettingFragmentMomentum();
            *SettingFragment = saved;
        }
        if (WorkingRow && WorkingRow->values && WorkingRow->valueCount > Ccalc::EnergyDeviationColumn) {
            startEnergy = WorkingRow->values[Ccalc::EnergyAfterTargetColumn];
            startSpread = WorkingRow->values[Ccalc::EnergyDeviationColumn];
        }
    }
    Creglage *walk = product ? &parent : ion;
    bool productPending = product != nullptr;

    // 2. The tracker with the beam's size, on the beam's axis, cut by the target's slits.
    const double widthX = BeamEmittance ? (*BeamEmittance)[0] : 0,
                 widthY = BeamEmittance ? (*BeamEmittance)[2] : 0;
    SigmaPointTracker tracker(*walk, widthX, widthY, startEnergy, startSpread);
    tracker.ShiftX(BeamAxisOffset[0]);
    tracker.ShiftY(BeamAxisOffset[2]);
    // A chain without a target block has no slits at the start (the cut
    // would read them through a null pointer).
    if (TargetBlock) ApplySlitCuts(tracker, TargetBlock, 0, 0);

    // 3. First stage charge; times undefined until measured.
    walk->q = ChargeAtStage(*walk, 0);
    tof = tofSigma = flightTime = flightTimeSpread = Undefined;
    auto massOf = [&walk](int q) { return walk->IonMass(q); };
    double fullMass = massOf(walk->Z);

    // 4. Final block at the stripper: the starting values.
    if (setup.finalBlock == StripperBlock) {
        finalEnergy = startEnergy;
        finalEnergySigma = startSpread;
        finalBrho = BrhoFromEnergy(startEnergy, massOf(walk->q), walk->q);
        finalBeta = BetaFromEnergy(startEnergy);
        energyStraggling = angularStraggling = lastEnergyStraggling = lastAngularStraggling = 0;
        survival = 1;
        lastSurvival = 0;
    }

    // 5. The walk.
    const int stages = OptionsRecord ? OptionsRecord->StageCount : -1;
    int stage = 0;
    const ProductionPath *path = nullptr; // set once the product has taken over
    double energySum = 0, angleSum = 0, runningSurvival = 1;
    Compound *material = nullptr;
    OPTICAL_MATRIX work;
    for (BLOCK *block = BLOCK::NextEnabledNonFit(StripperBlock); block;
         block = BLOCK::NextEnabledNonFit(block)) {
        // 5.1-2 Reference momentum; the material, or the optics.
        const double pRef = block->GetMomentum(*walk, startEnergy, false);
        if (block->IsMatter()) {
            material = block->material;
        } else if (auto *optic = dynamic_cast<BLOCK_Optic *>(block)) {
            auto *wien = block->kind == BLOCK::Wien ? static_cast<BLOCK_Wien *>(block) : nullptr;
            if (wien) {
                const int qs = ChargeAtStage(*walk, block->chargeStateIndex);
                wien->CalcDispersion(massOf(qs), qs, true);
            }
            tracker.Transport(InMillimetres(optic->Maps.Own, work), pRef);
            if (wien) wien->RestoreDispersion();
        }

        // 5.3-4 RF kicker and buncher, at the times of flight from the target.
        if (block->kind == BLOCK::RfSeparator || block->kind == BLOCK::RfBuncher) {
            const FlightTimes f = TimesOfFlight(*walk, rfPeriods, tracker, TargetBlock, block, path);
            if (f.Valid()) {
                const double t = f.MeanFolded(), d = std::max(f.HalfSpread(), 1e-8 * t);
                const double eMean = tracker.MeanEnergy(), eLow = tracker.LowerEnergy(),
                             eHigh = tracker.UpperEnergy();
                if (block->kind == BLOCK::RfSeparator) {
                    auto *kicker = static_cast<BLOCK_Kicker *>(block);
                    const double d0 = kicker->Deflection(*walk, eMean, t);
                    const double d1 = kicker->Deflection(*walk, eHigh, std::max(t - d, 0.0));
                    const double d2 = kicker->Deflection(*walk, eLow, t + d);
                    const double shift = (2 * d0 + d1 + d2) / 4;
                    const double spread = QuadratureSum(d0 - d1, d2 - d0, 0, 0) / std::sqrt(2.0);
                    if (kicker->Plane == 0) {
                        tracker.ShiftX(shift);
                        tracker.width.x = QuadratureSum(tracker.width.x, spread, 0, 0);
                    } else {
                        tracker.ShiftY(shift);
                        tracker.width.y = QuadratureSum(tracker.width.y, spread, 0, 0);
                    }
                } else {
                    auto *buncher = static_cast<BLOCK_Buncher *>(block);
                    // An ion lost in the buncher (its -776 and -777 markers) counts as energy 0.
                    auto track = [&](double e, double time) {
                        return std::max(buncher->TrackIon(*walk, e, time), 0.0);
                    };
                    const double e0 = track(eMean, t), e1 = track(eHigh, std::max(t - d, 0.0)),
                                 e2 = track(eLow, t + d);
                    tracker.SetEnergies((2 * e0 + e1 + e2) / 4,
                                        QuadratureSum(e0 - e1, e2 - e0, 0, 0) / std::sqrt(2.0));
                }
            }
        }

        // 5.5 Slits, with the dispersion of the optics up to here.
        double dispersionX = 0, dispersionY = 0;
        if (BLOCK *optical = BLOCK::FindOpticalBack(block))
            if (BlockMatrixFeature *maps = optical->MatrixFeature()) {
                const OPTICAL_MATRIX &c = maps->Cumulative;
                const double scale = c.Unit == 1 ? 10 : 1;
                dispersionX = c(0, 5) * scale;
                dispersionY = c(2, 5) * scale;
            }
        ApplySlitCuts(tracker, block, dispersionX, dispersionY);

        const double meanEnergy = tracker.MeanEnergy();
        const int q = walk->q;

        // 5.6 Time-of-flight stop.
        if (block == setup.stopBlock && setup.startBlock) {
            if (meanEnergy > 0) {
                const FlightTimes f = TimesOfFlight(*walk, rfPeriods, tracker, setup.startBlock, block, path);
                if (f.Valid()) {
                    tof = f.MeanFolded();
                    flightTime = std::fabs(f.unfolded[0] + f.unfolded[1]) / 2;
                    flightTimeSpread = tofSigma = std::max(f.HalfSpread(), 1e-8 * flightTime);
                    const double stop = DetectorTimeResolution(block);
                    const double start = AcquisitionStart == 0
                                             ? DetectorTimeResolution(setup.startBlock)
                                             : (Projectile ? Projectile->bunchLength / 2.36 : 0);
                    timeResolution = std::max(QuadratureSum(stop, start, 0, 0), 0.001);
                    tofSigma = QuadratureSum(tofSigma, timeResolution, 0, 0);
                    // The RF folding put the two times on both sides of a period boundary.
                    if (AcquisitionStart == 1 &&
                        (f.unfolded[0] - f.unfolded[1]) * (f.folded[0] - f.folded[1]) < 0)
                        tof = std::max(flightTimeSpread, std::min(f.folded[0], f.folded[1]));
                }
            }
            if (tofSigma != Undefined) {
                const double m = massOf(q);
                massToCharge = m / q;
                massMinus2q = m - 2 * q;
                massMinus3q = m - 3 * q;
                const double beta = BetaFromEnergy(meanEnergy);
                betaAtStop = beta;
                if (flightTime > 0) {
                    betaSpread = flightTimeSpread * beta / flightTime;
                    betaResolution = timeResolution * beta / flightTime;
                } else {
                    betaSpread = betaResolution = 0;
                }
                massToChargeResolution =
                    beta > 0 && beta < 1 ? massToCharge * betaResolution / beta / (1 - beta * beta) : 0;
            } else {
                massToCharge = betaAtStop = betaSpread = massToChargeResolution = Undefined;
            }
        }

        // 5.7 Stopping detector: total kinetic energy and range.
        if (block == setup.tkeBlock && material) {
            const double tLow = tracker.LowerEnergy() * fullMass, tHigh = tracker.UpperEnergy() * fullMass;
            tke = (tLow + tHigh) / 2;
            const double resolution = material->energyResolutionMode == 0
                                          ? tke * material->energyResolutionPercent / 100
                                          : material->energyResolutionMeV;
            tkeSigma = QuadratureSum(std::fabs(tLow - tHigh) / 2, resolution, 0, 0);
            // From mg/cm2 along the path to the block's unit along the path.
            const int unit = material->Unit() | 2;
            double factor;
            if (material->Thickness(unit) < 1e-8) {
                const double old = material->Thickness(material->Unit());
                material->SetThicknessValue(1);
                factor = material->Thickness(unit) / material->Thickness(3);
                material->SetThicknessValue(old);
            } else {
                factor = material->Thickness(unit) / material->Thickness(3);
            }
            const double e = tke / fullMass, s = std::fabs(tLow - tHigh) / (2 * fullMass);
            range = walk->Range(e, *material) * factor;
            rangeSigma = QuadratureSum(
                std::fabs(walk->Range(e + s, *material) - walk->Range(std::max(e - s, 0.0), *material)) *
                    factor / 2,
                walk->RangeStraggling(e, *material) * factor, 0, 0);
        }

        // 5.8 Position detectors.
        auto resolutionOf = [](const BLOCK *b, bool xPlane) {
            if (!b || b->kind != BLOCK::Material) return 0.0;
            const auto *m = static_cast<const BLOCK_M *>(b);
            return xPlane ? m->xResolution : m->yResolution;
        };
        if (block == setup.xBlock) {
            x = (tracker.lower1.x + tracker.upper1.x) / 2;
            xSigma = QuadratureSum(std::max(block->EnvelopeAt(0), tracker.SigmaX()),
                                   resolutionOf(setup.xBlock, true), 0, 0);
        }
        if (block == setup.x2Block) {
            x2 = (tracker.lower1.x + tracker.upper1.x) / 2;
            x2Sigma = QuadratureSum(std::max(block->EnvelopeAt(0), tracker.SigmaX()),
                                    resolutionOf(setup.x2Block, true), 0, 0);
        }
        if (block == setup.yBlock) {
            y = (tracker.lower1.y + tracker.upper1.y) / 2;
            ySigma = QuadratureSum(std::max(block->EnvelopeAt(2), tracker.SigmaY()),
                                   resolutionOf(setup.yBlock, false), 0, 0);
        }

        // 5.9 Matter: energy loss, its widths, straggling and survival.
        double loss = 0, lossWidth = 0, lossWidthMaterial = 0, blockEnergyStraggling = 0,
               blockAngularStraggling = 0;
        double blockSurvival = 1;
        const double t = block->IsMatter() && material ? material->Thickness(3) : 0;
        if (t > 0) {
            auto *compound = static_cast<BLOCK_Compound *>(block);
            const double e = meanEnergy;
            blockAngularStraggling = walk->AngularStraggling(e, *material, t, -1);
            blockEnergyStraggling = walk->EnergyStraggling(e, *material, t, -1, -1);
            angleSum += blockAngularStraggling * blockAngularStraggling;
            energySum += blockEnergyStraggling * blockEnergyStraggling;
            auto after = [&](double energyIn, double thickness) {
                return walk->EnergyAfter(energyIn, *material, thickness);
            };
            const double eOut = after(e, t);
            loss = (e - eOut) * fullMass;
            // Each energy point through the thickness at its own position.
            double losses[4];
            for (int i = 0; i < 4; ++i) {
                SigmaPoint &p = *tracker.points[i];
                const double before = p.pointEnergy;
                p.pointEnergy = std::max(after(before, compound->GetThickness(p.x, p.y)), 0.0);
                losses[i] = before - p.pointEnergy;
            }
            const double wedgeWidth =
                block->kind == BLOCK::Wedge
                    ? std::fabs(t - compound->GetThickness(tracker.width.x, tracker.width.y))
                    : 0;
            const double sigmaT = QuadratureSum(wedgeWidth, material->ThicknessError(3), 0, 0);
            const double a = std::fabs(after(e, t - sigmaT) - after(e, t + sigmaT)) / 2;
            const double w = tracker.width.pointEnergy;
            const double ePlus = e + w, eMinus = std::max(e - w, 0.0);
            const double outPlus = after(ePlus, t), outMinus = after(eMinus, t);
            tracker.width.pointEnergy =
                std::max(QuadratureSum(a, blockEnergyStraggling, std::fabs(outPlus - outMinus) / 2, 0), 0.0);
            lossWidthMaterial =
                QuadratureSum(fullMass * a, fullMass * blockEnergyStraggling,
                              fullMass * std::fabs((ePlus - outPlus) - (eMinus - outMinus)) / 2, 0);
            lossWidth =
                QuadratureSum(std::fabs(losses[0] - losses[1]) * fullMass / 2, lossWidthMaterial, 0, 0);
            blockSurvival = tracker.MeanEnergy() > 0
                                ? std::exp(-ReactionCSInMaterial(*walk, *material, (eOut + e) / 2) *
                                           material->AtomsPerMillibarn())
                                : 0;
            runningSurvival *= blockSurvival;
        }
        if (block->IsMatter() && block == setup.dEBlock) {
            dE = loss;
            dESigma = lossWidth;
            dESigmaMaterial = lossWidthMaterial;
        }
        if (block->IsMatter() && block == setup.dE2Block) {
            dE2 = loss;
            dE2Sigma = lossWidth;
        }

        // 5.10 Final block.
        if (block == setup.finalBlock) {
            const double eFinal = tracker.MeanEnergy();
            finalEnergy = eFinal;
            finalEnergySigma = std::max(tracker.SigmaE(), 1e-6 * eFinal);
            finalBrho = BrhoFromEnergy(eFinal, massOf(walk->q), walk->q);
            finalBeta = BetaFromEnergy(eFinal);
            energyStraggling = std::sqrt(energySum);
            angularStraggling = std::sqrt(angleSum);
            lastEnergyStraggling = blockEnergyStraggling;
            lastAngularStraggling = blockAngularStraggling;
            lastSurvival = blockSurvival;
            survival = runningSurvival;
        }

        // 5.11 Charge of the next stage behind a selecting block.
        if (block->IsSelecting()) {
            ++stage;
            walk->q = ChargeAtStage(*walk, std::min(stage, stages - 1));
        }

        // 5.12 The product takes over behind its production block, with its
        //      energy there and its charge in the stage reached. Its charge
        //      is set here: the one the caller or an earlier call left on it
        //      may be that of another stage, and A/q, A - 2q and Brho behind
        //      the block would then be taken with a charge it does not carry.
        if (productPending && block == production.block) {
            productPending = false;
            walk = ion;
            walk->q = ChargeAtStage(*walk, std::min(stage, stages - 1));
            fullMass = massOf(walk->Z);
            tracker.Restart(*walk, product->energy, product->energySigma);
            path = &production;
        }
    }
}

namespace {
// The setting fragment's mean energy at the kicker and its time of flight
// from the target, with the kicker as the only detector.
void KickerSetting(BLOCK *kicker, double &energyOut, double &timeOut)
{
    energyOut = timeOut = 0;
    if (!SettingFragment) return;
    Creglage fragment(*SettingFragment);
    FragmentObservables o;
    o.setup.Clear();
    o.setup.startBlock = TargetBlock;
    o.setup.stopBlock = o.setup.finalBlock = o.setup.xBlock = o.setup.x2Block = o.setup.yBlock = kicker;
    o.ion = &fragment;
    o.finalBeta = 0;
    o.Calculate();
    energyOut = o.finalEnergy;
    timeOut = o.tof > 0 ? o.tof : 0;
}
} // namespace

void InstallKickerSettingService()
{
    KickerSettingService = KickerSetting;
}
