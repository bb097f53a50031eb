// Interface of the evaporation cascade as the two-body kinematics uses it: the
// de-excitation settings that a caller may replace for one run, and the run
// for one excited nucleus with its most probable final nucleus. The cascade
// itself belongs to the reaction mechanisms; until one is installed, an
// excited product is not de-excited (it stays as it is, probability 1).
#pragma once

#include "core/nuclei/element.h"

#include <cstdint>

// De-excitation settings of the cascade, named by their project-file keys
// (compiled defaults).
struct DeexcitationSettings
{
    int16_t mode_1n = 1, mode_2n = 0, mode_1p = 1, mode_2p = 0, mode_a = 1, mode_d = 0, mode_t = 0,
            mode_3he = 0, mode_fis = 1, mode_brk_up = 1, mode_gamma = 0;
    int16_t StateDensityMode = 0;
    int32_t Mode_manual = 0;
    int32_t Tunnelling = 1;
    float EvaporationVelocity = 0;
    int32_t TakeAccountUnstable = 1;
    int32_t NPevaporation = 16;
};
extern DeexcitationSettings EvaporationSettings;

class EvaporationCascade
{
public:
    virtual ~EvaporationCascade() = default;
    // Mode 1: one nucleus excited within [excitationLow, excitationHigh] MeV,
    // with the given weight; reads EvaporationSettings.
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
