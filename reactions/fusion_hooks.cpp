/*
 * Keeps the mechanism set as bits of one global word and fills the global table of three places in
 * the target. CalcReactionPlaces follows the beam to each depth, evaluates the fusion there and
 * carries the setting fragment through the rest of the target and the stripper.
 * ReactionPlacesAverage condenses one cross-section column of that table, so the table must be
 * filled first.
 */
#include "reactions/fusion_hooks.h"

#include "core/distributions/distribution2.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "reactions/fragment_kinematics.h"
#include "reactions/fusion.h"

#include <algorithm>

uint32_t ReactionSet = 1;
uint32_t SavedReactionSet = 1;
double ReactionPlaces[ReactionPlaceCount][ReactionPlaceColumnCount] = {};

namespace {

// The unsigned remainder keeps the shift within 0 to 31 even for a negative index: 32 gives bit 0
// and -1 gives bit 31.
uint32_t Bit(int i)
{
    return uint32_t(1) << (unsigned(i) % 32u);
}

int CurrentMechanism()
{
    return OptionsRecord ? OptionsRecord->Reaction : 0;
}

constexpr uint32_t AbrasionFissionBits = (1u << 4) | (1u << 5) | (1u << 6);

} // namespace

void ResetReactionSet()
{
    ReactionSet = Bit(CurrentMechanism());
}

void AddToReactionSet(int i)
{
    ReactionSet |= Bit(i);
}

void RemoveFromReactionSet(int i)
{
    ReactionSet &= ~Bit(i);
}

bool IsInReactionSet(int i)
{
    return (ReactionSet & Bit(i)) != 0;
}

void EnsureCurrentInReactionSet()
{
    if (!IsInReactionSet(CurrentMechanism())) ResetReactionSet();
}

bool ReactionSetHasAbrasionFission()
{
    return (ReactionSet & AbrasionFissionBits) != 0;
}

int CountReactionSet()
{
    int count = 0;
    // The abrasion-fission bits are passed over here and added once below, so a set of bits 0, 4
    // and 5 counts 2.
    for (int i = 0; i <= 8; ++i)
        if (IsInReactionSet(i) && (AbrasionFissionBits & Bit(i)) == 0) ++count;
    return count + (ReactionSetHasAbrasionFission() ? 1 : 0);
}

void SaveReactionSet()
{
    // There is one slot, so a second save replaces the first and save and restore pairs cannot be
    // nested.
    SavedReactionSet = ReactionSet;
}

void RestoreReactionSet()
{
    ReactionSet = SavedReactionSet;
}

void EmptyReactionHook() {}

void CalcReactionPlaces()
{
    if (!Projectile || !TargetBlock || !TargetBlock->material) return;
    Compound &target = *TargetBlock->material;
    FusionReaction reaction;
    reaction.InitFromBeam(target.MainIngredient());

    const double t = BlockThickness(TargetBlock);
    // Up to a thickness of 2e-5 the depths are fixed at 0, 1e-5 and 2e-5, which keeps the three
    // places distinct.
    const double depths[ReactionPlaceCount] = {0, t > 2e-5 ? t / 2 : 1e-5, t > 2e-5 ? t : 2e-5};
    const bool stripper = StripperBlock && StripperBlock->material && BlockThickness(StripperBlock) > 0;
    const Compound &chargeMaterial = stripper ? *StripperBlock->material : target;

    for (int i = 0; i < ReactionPlaceCount; ++i) {
        double *row = ReactionPlaces[i];
        const double E = Projectile->EnergyAfter(Projectile->energy, target, depths[i]);
        reaction.SetEnergy(E);
        row[ReactionPlaceBeamEnergy] = E;
        row[ReactionPlaceCmEnergy] = reaction.Ecm;
        row[ReactionPlaceExcitation] = reaction.Ex;
        row[ReactionPlaceFusionCS] = reaction.sigmaFus[0];
        row[ReactionPlaceFormationProbability] = reaction.PCN;
        row[ReactionPlaceCompoundCS] = row[ReactionPlaceFusionCS] * row[ReactionPlaceFormationProbability];
        // Without a setting fragment the two fragment columns keep their earlier values.
        if (!SettingFragment) continue;
        const double g =
            Celement::VelocityRatioInMaterial(*Projectile, *SettingFragment, E, 10, false, target, false);
        // Energy per nucleon goes with the square of the velocity: a ratio of 0.9 at 100 MeV/u
        // leaves 81.
        double Ef = E * g * g;
        Ef = SettingFragment->EnergyAfter(Ef, target, t - depths[i]);
        if (stripper)
            Ef = SettingFragment->EnergyAfter(Ef, *StripperBlock->material, BlockThickness(StripperBlock));
        row[ReactionPlaceFragmentEnergy] = Ef;
        row[ReactionPlaceFragmentCharge] =
            SettingFragment->ChargeStateDistribution(Ef, chargeMaterial, false);
    }
}

double ReactionPlacesAverage(int mode)
{
    const int kind = mode % 10;
    const int column = kind == 0   ? ReactionPlaceCompoundCS
                       : kind == 1 ? ReactionPlaceFissionCS
                                   : ReactionPlaceCascadeCS;
    distribution2 d(0, 1, ReactionPlaceCount - 1);
    double sum = 0;
    for (int i = 0; i < ReactionPlaceCount; ++i) {
        d.SetX(i, ReactionPlaces[i][ReactionPlaceExcitation]);
        d.values[i] = ReactionPlaces[i][column];
        sum += d.values[i];
    }
    d.SortByX();
    d.UpdateRange();
    d.ResetStatistics();
    if (sum <= 0) return 0;
    const double lo = d.MinX(), hi = d.MaxX();
    // With almost equal excitations an average over the span would divide by nearly nothing, so
    // the middle excitation or the largest value stands in: 30, 30.005 and 30.015 MeV have a half
    // span of 0.0075 and give 30.005 for mode > 9.
    if ((hi - lo) / 2 < 0.01) {
        if (mode > 9) return d.x[1];
        return *std::max_element(d.values, d.values + ReactionPlaceCount);
    }
    return mode > 9 ? d.Mean() : d.AverageValue();
}
