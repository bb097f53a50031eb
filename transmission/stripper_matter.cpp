// The stripper foil behind the production target: the fragment's energy
// distribution is slowed through it, fragments made in the foil itself are
// added when the foil weighs in the production, and the thickness error, the
// energy straggling, the charge states and the lateral straggling are
// applied. The fragment's correlated set for the rest of the chain then
// starts from the stripper's exit momentum and the target's plane states.
#include "core/distributions/convolution.h"
#include "core/distributions/distribution.h"
#include "core/distributions/distribution2.h"
#include "core/distributions/distribution_set.h"
#include "core/nuclei/distribution_conversions.h"
#include "core/nuclei/kinematics.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "optics/calculated_fragment.h"
#include "reactions/fragment_kinematics.h"
#include "reactions/fusion.h"
#include "reactions/reaction_product_map.h"
#include "transmission/matter_of_target.h"
#include "transmission/transport.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct StripperWork
{
    distribution energy{0, 1, -1, "Energy", "MeV/u"};
    distribution defect;
    distribution strag;
    distribution result;
    distribution targetExit; // the target's exit energies
    std::vector<double> x;   // exit energies behind the foil
};

StripperWork &Work()
{
    static StripperWork w;
    return w;
}

// The exit energies x (depth order) of a density given at the source
// energies, carried to x and normalized to an integral of 1.
void CarryToExit(distribution2 &d, std::vector<double> &x)
{
    d.ChangeVariable(x.data(), 1, nullptr, false);
    d.NormalizeIntegral(1);
}


// The carried set from the stripper's exit momentum and the target's plane
// states: positions and angles at their means (up to a ramp of 1e-5 per
// point that keeps them usable as an argument), no spreads.
void StartCarriedSet(Ccalc &f, BLOCK_Cible &target, const distribution &momentum, bool wide)
{
    DistributionSet &set = target.TargetDistributionSet;
    if (!set.columns) set.CreateColumns();
    if (set.pointCount != momentum.n) {
        set.ResetColumns();
        if (set.pointCount != momentum.n) return;
    }
    set.argument = ColumnMomentum;
    distribution2 &P = set.Column(ColumnMomentum);
    for (int i = 0; i <= P.n; ++i) P.SetX(i, momentum.Abscissa(i));
    P.UpdateRange();
    set.SyncGrids();

    TargetDistributionGroup *groups[2] = {&target.GroupX, &target.GroupY};
    double angles[2] = {0, 0};
    for (int plane = 0; plane < 2; ++plane) {
        TargetDistributionGroup &g = *groups[plane];
        distribution *currS = g.Members[0];
        distribution *currA = g.Members[1];
        g.MeanPosition = currS->Mean();
        currS->ShiftX(-g.MeanPosition);
        g.MeanAngle = currA->Mean();
        if (!wide) {
            currA->ShiftX(-g.MeanAngle);
            angles[plane] = g.MeanAngle;
        }
    }
    const int N = P.n;
    for (int i = 0; i <= N; ++i) {
        const double ramp = -5e-6 * N + i * 1e-5;
        set.Column(ColumnIntensity).values[i] = std::max(0.0, momentum.values[i]);
        set.Column(ColumnX).values[i] = target.GroupX.MeanPosition + ramp;
        set.Column(ColumnY).values[i] = target.GroupY.MeanPosition + ramp;
        set.Column(ColumnAngleX).values[i] = angles[0] + ramp;
        set.Column(ColumnAngleY).values[i] = angles[1] + ramp;
        for (int k : {ColumnMomentumDown, ColumnMomentumUp, ColumnXDown, ColumnXUp, ColumnYDown, ColumnYUp})
            set.Column(k).values[i] = 0;
    }
    for (int k = 0; k < set.count; ++k) set.Column(k).ResetStatistics();
    set.TakeNucleus(f);
    set.EnergyFromMomentum(false);
}

} // namespace

// The energy distribution behind the stripper: the target's fragments slowed
// through it and, for fragmentation in a stripper that weighs in the
// production, the fragments made in it. Sets the stripper's unreacted and
// unstopped factors; returns the fraction at positive energy.
double Ccalc::CarreStrip(double &meanOut, distribution &result, double &meanIn)
{
    const TransportSetup &setup = CurrentTransportSetup();
    auto *stripperBlock = static_cast<BLOCK_Compound_CS *>(StripperBlock);
    Ccalc &f = *this;
    const BeamThroughMatter &beam = BeamThroughMatterFor(setup);
    BLOCK_Cible &target = *setup.target;
    BLOCK_Compound_CS &stripper = *stripperBlock;
    const int N = DistributionPointCount;
    const double ts = BlockThickness(&stripper);

    // 1. The target's exit energies.
    StripperWork &w = Work();
    distribution &energy = w.targetExit;
    if (energy.n != N) energy = distribution(0, 1, N);
    else energy.SetRange(0, 1);
    DistributionMomentumToEnergy(f, *target.ExitMomentum, energy);
    distribution2 A(energy);
    meanIn = A.Mean();

    // 2. Slowed through the whole foil.
    std::vector<double> &x = w.x;
    x.assign(A.n + 1, 0);
    bool leaves = false;
    for (int i = 0; i <= A.n; ++i) {
        x[i] = f.EnergyAfterSigned(A.x[i], stripper, ts);
        leaves = leaves || x[i] > 0;
    }
    if (!leaves) {
        stripper.UnstoppedFactor = 0;
        return 0;
    }
    CarryToExit(A, x);
    A.DebugDump("carre_cible - E-stripper");

    // 3. Made in the foil.
    const double targetWeight = setup.targetAtomsPerMb * target.AtomWeight;
    const double stripperWeight = setup.stripperAtomsPerMb * stripper.AtomWeight;
    const bool madeHere = OptionsRecord->Reaction == 0 && !f.IsSameNucleus(*Projectile) &&
                          stripperWeight * 100 > targetWeight;
    if (!madeHere) {
        result.CopyFrom(A);
    } else {
        distribution2 B(0, 1, N);
        for (int i = 0; i <= N; ++i) {
            const double e = beam.stripperDepthEnergy[i];
            const double ep =
                e > 0 ? EnergyFromVelocityRatio(
                            e, Celement::VelocityRatioInMaterial(*Projectile, f, e, 5, false, stripper, false))
                      : e;
            x[i] = f.EnergyAfterSigned(ep, stripper, ts * i / N);
            B.values[i] = 1;
        }
        B.ResetStatistics();
        std::sort(x.begin(), x.end());
        CarryToExit(B, x);
        B.DebugDump("carre_strip - E-stripper");

        // The reaction's momentum spread and the target's energy width.
        const double Ex = beam.exit;
        const double sigmaP = 1.3 * GoldhaberWidth(Projectile->A, f.A) * GammaFromEnergy(Ex);
        const double px = f.MomentumFromEnergy(Ex);
        const double up = f.EnergyFromMomentum(px + sigmaP) - Ex;
        const double down = Ex - f.EnergyFromMomentum(px - sigmaP);
        distribution width(0, 1, N);
        width.SetGaussian(-3 * TargetEnergyWidth, 3 * TargetEnergyWidth, 0, TargetEnergyWidth);
        distribution reaction(0, 1, N);
        reaction.SetAsymmetricGaussian(-3 * down, 3 * up, 0, down, up, false);
        distribution depths(0, 1, N); // the convolution works on uniform grids
        depths.CopyFrom(B);
        distribution made(0, 1, N);
        distribution *inputs[3] = {&width, &depths, &reaction};
        ConvolveSet(made, 3, inputs, 4, false, 0);
        made.DebugDump("carre_strip - after strag & react");

        const double weights[2] = {targetWeight * f.values[Ccalc::TargetCrossSectionColumn],
                                   stripperWeight * f.values[Ccalc::StripperCrossSectionColumn]};
        const distribution *parts[2] = {&A, &made};
        result.SumOf(2, parts, 2, false, weights, 2);
    }

    // 4. Survival in the foil.
    double fraction, sigma, maximum, position;
    result.PositivePartSummary(fraction, meanOut, sigma, maximum, position);
    const double mid = std::max((meanOut + meanIn) / 2, 0.1);
    stripper.UnreactedFactor = std::exp(-ReactionCSInMaterial(f, stripper, mid) * setup.stripperAtomsPerMb);
    stripper.UnstoppedFactor = fraction;
    return fraction;
}

double Ccalc::StripperMatter()
{
    const TransportSetup &setup = CurrentTransportSetup();
    BLOCK_Cible *target = setup.target;
    auto *stripper = static_cast<BLOCK_Compound_CS *>(StripperBlock);
    auto observed = [this, stripper](double result) {
        return TransportStepObserver
                   ? TransportStepObserver(TransportStep::StripperMatter, stripper, *this, result)
                   : result;
    };
    EnsureResults();
    if (valueCount <= EnergyDeviationColumn) return observed(0);
    const OptionsRecordType &o = *OptionsRecord;
    const int mechanism = o.Reaction;
    const bool wide = mechanism >= 2 && mechanism <= 7 && !GetBeamFlag();
    const double ts = BlockThickness(stripper);

    // 1.
    stripper->EntranceMomentum->CopyFrom(*target->ExitMomentum);
    distribution *exit = stripper->ExitMomentum;

    BlockAperture *targetApertures[2] = {&target->ApertureX, &target->ApertureY};
    BlockAperture *apertures[2] = {&stripper->ApertureX, &stripper->ApertureY};
    if (ts <= 0 || mechanism == 8) {
        // 2. Nothing to cross.
        exit->CopyFrom(*target->ExitMomentum);
        for (int plane = 0; plane < 2; ++plane) {
            BlockAperture &a = *apertures[plane];
            a.PositionUncut->CopyFrom(*targetApertures[plane]->PositionUncut);
            a.PositionCut->CopyFrom(*a.PositionUncut);
        }
    } else {
        // 3. Slowing through the foil.
        StripperWork &w = Work();
        if (w.energy.n != DistributionPointCount) w.energy = distribution(0, 1, -1, "Energy", "MeV/u");
        double meanOut = 0, meanIn = 0;
        CarreStrip(meanOut, w.energy, meanIn);
        if (stripper->Transmission(nullptr) == 0) return observed(0);

        // 4. The thickness error.
        const double dt = stripper->ThicknessError(3);
        const double d =
            std::fabs(EnergyAfterSigned(meanIn, *stripper, ts + dt) - EnergyAfterSigned(meanIn, *stripper, ts - dt)) / 2;
        SetStraggling(w.defect, d, 5);

        // 5. Energy straggling.
        double S = EnergyStraggling(meanOut, *stripper, ts);
        if (S <= 1e-6) S = 1e-6;
        if (o.EnerStrag_shape == 1) {
            if (w.strag.n != DistributionPointCount) w.strag = distribution(0, 1, DistributionPointCount);
            w.strag.SetLandauShape(S);
        } else {
            SetStraggling(w.strag, S, 5);
        }

        // 6. The energy behind the foil.
        distribution &R = w.result;
        if (R.n != DistributionPointCount) R = distribution(0, 1, DistributionPointCount);
        distribution *inputs[3] = {&w.energy, &w.strag, &w.defect};
        ConvolveSet(R, 3, inputs, 4, false, 0);
        R.DebugDump("Stripper, MeV/u with negative");
        if (R.first < 0) {
            stripper->UnstoppedFactor = R.FractionBetween(0, R.MaxX() + 0.01, false, false);
            R.ResampleRange(0, R.MaxX(), 3, false);
        }

        // 7. The reaction-product map follows the fragment: cell by cell
        // through a foil that matters, else by the mean energy loss.
        if (wide && target->ProductMap && target->ProductMap->HasMaps()) {
            ReactionProductMap &map = *target->ProductMap;
            if (ts >= 0.01 * Range(meanIn, *stripper)) {
                map.PassStripper(*this, meanIn);
            } else {
                const double dE = EnergyAfter(meanIn, *stripper, ts) - meanIn;
                map.ShiftEnergy(dE);
                map.ShiftMaps(dE);
            }
            if (map.energy) {
                distribution energy(*map.energy);
                distribution *folded[2] = {&energy, &w.strag};
                ConvolveSet(*map.energy, 2, folded, 4, false, 0);
            }
        }

        // 8. Charge states behind the foil.
        if (o.ChargeStateMode == 1) {
            const double m = R.Mean();
            if (ChargesPerEnergyPoint(m)) {
                stripper->ChargeStateFactor = KeepChargeFraction(*this, R, *stripper);
            } else {
                const double t = BlockThickness(target);
                const double before = EnergyFromRange(Range(m, *target) + t, *target);
                ChargeStateDistribution(before, *target, true);
                ChargeStateDistribution(m, *stripper, false);
                stripper->ChargeStateFactor = FractionOfCharge(*this);
            }
        }

        // 9.
        double fraction, mean, sigma, maximum, position;
        R.PositivePartSummary(fraction, mean, sigma, maximum, position);
        values[EnergyAfterTargetColumn] = mean;
        values[EnergyDeviationColumn] = sigma;
        DistributionEnergyToMomentum(*this, R, *exit, o.VelocityMethod == 3);

        // 10., 11. Lateral straggling.
        SpreadPositions(*target, *stripper, LateralStraggling(meanOut, *stripper, ts), "Stripper Strag Lateral, mm");
    }

    // 12. The position and angle widths at the stripper.
    for (BlockAperture *a : apertures) {
        a->PositionWidth = a->PositionCut->SigmaFromFWHM(nullptr);
        a->AngleWidth = a->Angle->SigmaFromFWHM(nullptr);
    }

    // 13. The carried set.
    StartCarriedSet(*this, *target, *exit, wide);
    return observed(1);
}
