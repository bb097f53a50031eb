/*
 * Copies the fusion results held in globals into one record for display. ComputeFusionInformation
 * refreshes the table of places, then runs the compound's cascade, and only then reads;
 * ReadFusionInformation alone reports whatever the last calculation left.
 */
#include "reactions/fusion_information.h"

#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "reactions/fission_drivers.h"
#include "reactions/fusion.h"

#include <algorithm>

FusionInformation ReadFusionInformation()
{
    FusionInformation info;
    info.probabilityUsed = OptionsRecord && OptionsRecord->P_CN != 0;
    if (const C_fusion_compound *c = FusionCompound) {
        info.Q = c->Q;
        info.barrier = c->barrier;
        info.radius = c->radiusAtMinimum;
    }
    // Without a beam the mass is 0, so energy and recoil come out 0. With a mass of about 40, 5
    // MeV/u gives 200 MeV, and an E_cm of 160 MeV leaves 40 MeV of recoil.
    const double ionMass = Projectile ? Projectile->IonMass(Projectile->Z) : 0;
    for (int i = 0; i < ReactionPlaceCount; ++i) {
        const double *row = ReactionPlaces[i];
        FusionInformationPlace &p = info.place[i];
        p.energyPerNucleon = row[ReactionPlaceBeamEnergy];
        p.energy = p.energyPerNucleon * ionMass;
        p.cm = row[ReactionPlaceCmEnergy];
        p.excitation = row[ReactionPlaceExcitation];
        // A beam stopped before the place keeps a tiny E_cm (the reaction's
        // least energy): no recoil below 0.
        p.recoil = std::max(0.0, p.energy - p.cm);
        p.capture = row[ReactionPlaceFusionCS];
        p.probability = row[ReactionPlaceFormationProbability];
        p.fusion = row[ReactionPlaceCompoundCS];
        p.fission = row[ReactionPlaceFissionCS];
        p.breakup = row[ReactionPlaceCascadeCS];
    }
    for (int end = 0; end < 2; ++end) {
        const double *row = ReactionPlaces[end == 0 ? ReactionPlaceEntrance : ReactionPlaceExit];
        info.residueEnergy[end] = row[ReactionPlaceFragmentEnergy];
        info.residueCharge[end] = row[ReactionPlaceFragmentCharge];
    }
    return info;
}

FusionInformation ComputeFusionInformation(QObject *parent)
{
    CalcReactionPlaces();
    // The cascade supplies the fission and break-up columns, which CalcReactionPlaces leaves
    // alone; without this call they could belong to an earlier beam or target.
    FusionFissionAtTargetPoints(parent, 0, ReactionPlaceCount, nullptr);
    return ReadFusionInformation();
}
