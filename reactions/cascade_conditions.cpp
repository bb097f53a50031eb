/*
 * Records the settings that a stored cascade was calculated with, and tells later whether that
 * cascade still holds. Take copies the globals into the snapshot, and IsUnchanged compares them
 * group by group, stopping at the first difference. Which groups count depends on the mechanism,
 * so a setting that cannot affect the result does not force a new calculation. A new setting that
 * affects the cascade has to be added to both methods, otherwise a change to it goes unnoticed.
 */
#include "reactions/cascade_conditions.h"

#include "core/nucleardata/mass_tables.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_matter.h"

#include <algorithm>
#include <cstring>

namespace {

// Main ingredient of the target block's material (null without one).
const CIngradient *MainTargetIngredient()
{
    // The cast gives null both without a target and for a block of another type, so the one test
    // below covers both.
    auto *block = dynamic_cast<BLOCK_Compound *>(TargetBlock);
    if (!block) return nullptr;
    const int i = block->MainIngredient();
    // The index is checked before use, so a block without a valid main ingredient counts as having
    // no target. The pointer refers into the block and is good only as long as the block is.
    return i >= 0 && i < Compound::SlotCount ? &block->ingredients[i] : nullptr;
}

} // namespace

// Where a source is absent, its fields keep their earlier values; only the thickness falls to 0.
// IsUnchanged therefore tests the projectile and target themselves before it relies on the stored
// numbers.
void CalcConditions::Take()
{
    // Compared one-sidedly later: a cascade stored with 10 also serves a request for 20, but one
    // stored with 20 does not serve a request for 10.
    lastZ = LastZToCalculate;
    if (Projectile) {
        beamA = Projectile->A;
        beamZ = Projectile->Z;
        beamEnergy = Projectile->energy;
    }
    if (const CIngradient *t = MainTargetIngredient()) {
        targetA = t->N + t->Z;
        targetZ = t->Z;
        atomFraction = t->atomicFraction;
    }
    thickness = TargetBlock ? BlockThickness(TargetBlock) : 0;
    const ExcitationSettings &x = ExcitationOptions;
    if (OptionsRecord) {
        const OptionsRecordType &o = *OptionsRecord;
        aaFast = o.AA_fast;
        reaction = o.Reaction;
        fissionBarrierFactor = o.FissionBarrierFactor;
        fissionBarrierMode = o.FissionBarrierMode;
        shellCorrections = o.ShellCorrections;
        oddEvenCorrections = o.OddEvenCorrections;
        inOutMax = o.FB_InOutMax;
        modeForUser = o.ModeForUser;
        vanishMode = o.VanishMode;
        kramers = o.DissipationKramers;
        stepFunction = o.DissipationStepFunction;
        dissipationBeta = o.DissipationBeta;
        // The order must match the array built in IsUnchanged, because the two are compared
        // element by element.
        const double b[4] = {o.BreakupTemperature050, o.BreakupTemperature150, o.BreakupTemperature250,
                             o.BreakupDiffuseness};
        std::copy(b, b + 4, breakup);
    }
    surfaceCoefficient = x.G_Surface;
    np = NPevaporation;
    std::copy(std::begin(ChannelSwitches), std::end(ChannelSwitches), channelSwitches);
    levelDensityMode = StateDensityMode;
    unstableNuclei = EvapUnstableNuclei;
    // The comparison uses the same 0 when there are no mass tables, so their absence alone does
    // not look like a change.
    massMethod = MassTables ? MassTables->CurrentCode() : 0;
    geometricCorrection = x.GeomAA_Correction;
    tunnelling = Tunnelling;
    barrierRadius = R_Evaporation;
    evaporationVelocity = EvaporationVelocity;
    excitationModel = EvapMethod;
    saddlePairing = DeltaOddEvenFission;
    groundStatePairing = DeltaOddEvenEvap;
    thermalization = x.Thermalization;
    thermalizationTime = x.ThermaTimeCoef;
    friction = x.Friction;
    frictionCoefficients[0] = x.G_FrictionCoef1;
    frictionCoefficients[1] = x.G_FrictionCoef2;
    factorCoefficients[0] = x.G_FactorCoef1;
    factorCoefficients[1] = x.G_FactorCoef2;
    sigmaCoefficient = x.Ev_A_SigmaCoef;
    holeDepth = DepthHole;
    polynomialOptions = ExcitationPolynomial;
    modeApfManual = Mode_Apf_manual;
    aPairing = A_Pairing;
    aBound = Auto_A_Bound;
    tunA[0] = tun_a0;
    tunA[1] = tun_a1;
    tunA[2] = tun_a2;
    energyInT = Energy_in_T;
    avoidUnbound = AvoidUnboundCS;
    applyLimitTemp = ApplyLimitTemp;
    meanTemperature = D_MeanTemp;
    aaFactor = AA_factor;
    zDeltaOddEven = ZdeltaOddEven;
    nDeltaOddEven = NdeltaOddEven;
}

// Settings are compared for exact equality, floating-point ones too. This works because Take
// stores plain copies, so an untouched setting compares equal.
bool CalcConditions::IsUnchanged(bool refresh)
{
    // With refresh the snapshot already describes the new settings when false is returned, and a
    // second call could return true. The caller must recalculate on the first false. The branches
    // that return false directly leave the snapshot as it was, even with refresh.
    auto fail = [&] {
        if (refresh) Take();
        return false;
    };
    if (!OptionsRecord) return fail();
    const CIngradient *t = MainTargetIngredient();
    const int currentReaction = OptionsRecord->Reaction;
    const int currentFast = OptionsRecord->AA_fast;
    // 1. Mechanism, beam and target nucleus.
    if (reaction != currentReaction || !Projectile || beamA != Projectile->A || beamZ != Projectile->Z ||
        !t || targetA != t->N + t->Z || targetZ != t->Z)
        return fail();
    // 2. Grid and velocity conversion (fixed in the fast abrasion-ablation mode).
    if (!(currentReaction == 0 && currentFast == 1)) {
        // Reached by each mechanism except abrasion-ablation in its fast mode, where neither of
        // these two settings is compared.
        if (np != NPevaporation) return fail();
        if (evaporationVelocity != EvaporationVelocity) return false;
    }
    // 3. Level densities, masses, barriers and depth.
    if (levelDensityMode != StateDensityMode || unstableNuclei != EvapUnstableNuclei ||
        massMethod != (MassTables ? MassTables->CurrentCode() : 0) || tunnelling != Tunnelling ||
        lastZ > LastZToCalculate)
        return fail();
    // 4. Channels.
    if (!std::equal(std::begin(channelSwitches), std::end(channelSwitches), std::begin(ChannelSwitches)))
        return fail();
    // 5. Pairing and barrier factor.
    if (fissionBarrierFactor != OptionsRecord->FissionBarrierFactor || saddlePairing != DeltaOddEvenFission ||
        groundStatePairing != DeltaOddEvenEvap)
        return false;
    // Every other setting of the de-excitation. Each of these changes the cascade's cross sections too;
    // a stored cascade reused after one of them changed would answer with the numbers of the old
    // settings as if they were the new ones (the test changes each alone).
    {
        const OptionsRecordType &o = *OptionsRecord;
        // The channel switches were found equal above, so the present switch also holds for the
        // stored cascade. With break-up off, a change of its temperatures or diffuseness is
        // ignored.
        const bool breakupOn = ChannelSwitches[9] != 0;
        const double b[4] = {o.BreakupTemperature050, o.BreakupTemperature150, o.BreakupTemperature250,
                             o.BreakupDiffuseness};
        // Gathers the three separate globals in the order Take stored them, so that they can be
        // compared as one array.
        const double tun[3] = {tun_a0, tun_a1, tun_a2};
        if (modeApfManual != Mode_Apf_manual || aPairing != A_Pairing || aBound != Auto_A_Bound ||
            !std::equal(tunA, tunA + 3, tun) || energyInT != Energy_in_T || avoidUnbound != AvoidUnboundCS ||
            barrierRadius != R_Evaporation || fissionBarrierMode != o.FissionBarrierMode ||
            shellCorrections != o.ShellCorrections || oddEvenCorrections != o.OddEvenCorrections ||
            inOutMax != o.FB_InOutMax || modeForUser != o.ModeForUser || vanishMode != o.VanishMode ||
            zDeltaOddEven != ZdeltaOddEven || nDeltaOddEven != NdeltaOddEven ||
            kramers != o.DissipationKramers || stepFunction != o.DissipationStepFunction ||
            dissipationBeta != o.DissipationBeta || (breakupOn && !std::equal(breakup, breakup + 4, b)))
            return fail();
    }
    // 6. Fusion residues: beam energy and thickness within 2 %, the same atom fraction.
    if (reaction == 1) {
        // The limits are relative to the stored values: 50 MeV/u accepts 49 to 51. An accepted
        // difference does not update the snapshot, so small steps cannot add up to a large drift.
        // A stored thickness of 0 accepts only 0.
        const double e = Projectile->energy, d = TargetBlock ? BlockThickness(TargetBlock) : 0;
        if (e < 0.98 * beamEnergy || e > 1.02 * beamEnergy || d < 0.98 * thickness || d > 1.02 * thickness)
            return false;
        if (atomFraction != t->atomicFraction) return fail();
    }
    // 7.
    if (reaction != 0) return true;
    // 8. Abrasion-ablation: the prefragments' geometry and excitation.
    const ExcitationSettings &x = ExcitationOptions;
    if (aaFast != currentFast || barrierRadius != R_Evaporation || surfaceCoefficient != x.G_Surface ||
        geometricCorrection != x.GeomAA_Correction || friction != x.Friction ||
        frictionCoefficients[0] != x.G_FrictionCoef1 || frictionCoefficients[1] != x.G_FrictionCoef2 ||
        factorCoefficients[0] != x.G_FactorCoef1 || factorCoefficients[1] != x.G_FactorCoef2 ||
        excitationModel != EvapMethod || thermalization != x.Thermalization ||
        thermalizationTime != x.ThermaTimeCoef || applyLimitTemp != ApplyLimitTemp || aaFactor != AA_factor)
        return fail(); // (the temperature limit and the abrasion factor as above: they change the prefragments)
    // With thermalisation the prefragments' excitation follows the passage
    // time, hence the beam energy.
    if (thermalization != 0 && beamEnergy != Projectile->energy) return fail();
    // Only the parameter of the excitation model in use is compared; the model itself was found
    // equal above. With model 0, for instance, a new hole depth changes nothing, and a later
    // switch to model 1 already fails on the model.
    switch (excitationModel) {
    case 0:
        if (sigmaCoefficient != x.Ev_A_SigmaCoef) return fail();
        break;
    case 1:
        if (holeDepth != DepthHole) return fail();
        break;
    case 2:
        if (!(polynomialOptions == ExcitationPolynomial)) return fail();
        break;
    case 3:
        if (meanTemperature != D_MeanTemp) return fail();
        break;
    // Other models have no parameter of their own in the snapshot.
    default:
        break;
    }
    return true;
}
