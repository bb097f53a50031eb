// What the fusion information window shows, read into a plain record: the
// compound nucleus of the primary beam and the target's main element with
// its Q value and Bass barrier, and for the entrance, middle and exit of the
// target the beam energy, the centre-of-mass, excitation and recoil
// energies and the capture, compound-formation, first-chance fission and
// break-up cross sections; and the energy and charge of the setting
// fragment after the stripper.
//
// Energies in MeV (per nucleon where said), cross sections in mb.
#pragma once

#include "reactions/fusion_hooks.h"

class QObject;

struct FusionInformationPlace
{
    double energyPerNucleon = 0; // beam at the place, MeV/u
    double energy = 0;           // the same times the bare beam ion's mass, MeV
    double cm = 0;               // centre-of-mass energy
    double excitation = 0;       // of the compound
    double recoil = 0;           // of the compound: energy - cm (at least 0)
    double capture = 0;          // Bass capture cross section
    double probability = 1;      // of compound formation (1 when not used)
    double fusion = 0;           // capture times probability
    double fission = 0;          // first-chance fission of the compound
    double breakup = 0;          // break-up of the compound
};

struct FusionInformation
{
    bool probabilityUsed = false;          // the option "Probabilty_CN"
    double Q = 0, barrier = 0, radius = 0; // of FusionCompound (radius: at the smallest cross section)
    FusionInformationPlace place[ReactionPlaceCount];
    // The setting fragment behind the target and the stripper, for a
    // reaction at the entrance [0] and at the exit [1] of the target.
    double residueEnergy[2] = {0, 0}; // MeV/u
    double residueCharge[2] = {0, 0}; // mean ionic charge
};

// Reads the record from FusionCompound, ReactionPlaces, the primary beam and
// the options as they are.
FusionInformation ReadFusionInformation();
// Recomputes the reaction places and the compound's cascade at all three
// (angular momentum 0), then reads the record.
FusionInformation ComputeFusionInformation(QObject *parent);
