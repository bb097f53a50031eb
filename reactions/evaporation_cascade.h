// Interface of the evaporation cascade as the two-body kinematics uses it: a
// copy of the de-excitation settings that a caller may replace for one run, and the run
// for one excited nucleus with its most probable final nucleus. The cascade
// itself belongs to the reaction mechanisms; until one is installed, an
// excited product is not de-excited (it stays as it is, probability 1).
#pragma once

#include "core/nuclei/element.h"
#include "reactions/reaction_settings.h"

#include <cstdint>

// A copy of the de-excitation switches and modes (the globals of
// reaction_settings.h), for drivers that impose their own values for one
// run and restore the user's afterwards.
struct DeexcitationSettings
{
    int16_t channelSwitches[DecayChannelCount];
    int16_t stateDensityMode;
    int32_t modeApfManual;
    int32_t tunnelling;
    float evaporationVelocity;
    int32_t evapUnstableNuclei;
    int32_t npEvaporation;

    // The globals as they stand.
    static DeexcitationSettings Current();
    // Writes this copy back into the globals.
    void Restore() const;
};

class EvaporationCascade
{
public:
    virtual ~EvaporationCascade() = default;
    // Mode 1: one nucleus excited within [excitationLow, excitationHigh] MeV,
    // with the given weight; reads the de-excitation settings.
    virtual void Run(const Celement &nucleus, int mode, double excitationLow, double excitationHigh,
                     double weight) = 0;
    // Releases the results of the last run.
    virtual void Clear() = 0;

    // Results of the last run.
    Celement mostProbable;
    double probability = 1;
    double meanEvaporated = 0;
};

// The installed cascade (nullptr when none); the caller keeps ownership.
EvaporationCascade *InstalledEvaporationCascade();
void InstallEvaporationCascade(EvaporationCascade *cascade);
