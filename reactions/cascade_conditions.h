// The settings under which an evaporation cascade was computed. The
// cross-section dispatcher keeps its last abrasion-ablation and fusion-residue
// cascades and asks IsUnchanged before it answers from one of them: a stored
// result is reused only while every setting it depends on is the same (beam
// energy and target thickness of a fusion-residue cascade within 2 %; the
// beam energy of an abrasion-ablation cascade with thermalisation exactly).
#pragma once

#include "reactions/reaction_settings.h"

#include <cstdint>

class CalcConditions
{
public:
    int lastZ = 130;
    int beamA = 0, beamZ = 0;
    int targetA = 0, targetZ = 0;
    double atomFraction = 0;
    int aaFast = 0;
    int reaction = 0;
    double thickness = 0;
    double beamEnergy = 0;
    double surfaceCoefficient = 0;
    int np = 0;
    int16_t channelSwitches[DecayChannelCount] = {};
    int16_t levelDensityMode = 0;
    int unstableNuclei = 0;
    int massMethod = 0;
    int geometricCorrection = 0;
    int tunnelling = 0;
    double barrierRadius = 0;
    float evaporationVelocity = 0;
    int excitationModel = 0;
    double fissionBarrierFactor = 0;
    double saddlePairing = 0;
    double groundStatePairing = 0;
    int thermalization = 0;
    double thermalizationTime = 0;
    int friction = 0;
    double frictionCoefficients[2] = {};
    double factorCoefficients[2] = {};
    double sigmaCoefficient = 0;
    double holeDepth = 0;
    AAOptions polynomialOptions;

    // Further settings that change a cascade's result: the automatic mode and
    // its bounds, the barrier radius terms, the particles' kinetic energy,
    // unbound nuclei, the limiting temperature, the factor on the abrasion
    // cross sections, the fission barrier with its switches, the dissipation
    // and, while break-up is on, the break-up limit.
    int modeApfManual = 0, aPairing = 0, aBound = 0;
    double tunA[3] = {};
    double energyInT = 0;
    int avoidUnbound = 0, applyLimitTemp = 0;
    double meanTemperature = 0;
    double aaFactor = 0;
    int fissionBarrierMode = 0, shellCorrections = 0, oddEvenCorrections = 0, inOutMax = 0, modeForUser = 0,
        vanishMode = 0;
    double zDeltaOddEven = 0, nDeltaOddEven = 0;
    int kramers = 0, stepFunction = 0;
    double dissipationBeta = 0;
    double breakup[4] = {};

    // Records the current settings.
    void Take();
    // True when a result computed under the recorded settings is still valid;
    // with refresh most mismatches record the current settings at once.
    bool IsUnchanged(bool refresh);
    // Marks the record as matching no settings (a failed or stopped
    // calculation), so that the next use computes again.
    void Spoil() { reaction = -1; }
};
