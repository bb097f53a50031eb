// What the detectors of the set-up would measure for one fragment. The
// fragment is carried by five sigma points from the stripper to the end of
// the block chain through each block's first-order optics, slits, RF kick or
// bunching and energy loss; at chosen blocks the quantities a detector there
// sees are recorded, each with its width from the spread of the points, the
// beam size and the detectors' resolutions.
//
// Units: energies MeV/u (tke, dE, dE2 in MeV), times ns, positions mm,
// rigidity T m, ranges in the TKE block's current thickness unit along the
// path, angular straggling mrad. -777 marks an undefined value.
#pragma once

#include <cstdint>

class BLOCK;
class Creglage;

// The blocks acting as detectors; a null slot means no such detector.
struct DetectorSetup
{
    BLOCK *dEBlock = nullptr;  // first energy-loss detector
    BLOCK *dE2Block = nullptr; // second energy-loss detector
    BLOCK *tkeBlock = nullptr; // stopping detector: total kinetic energy and range
    BLOCK *xBlock = nullptr;
    BLOCK *x2Block = nullptr;
    BLOCK *yBlock = nullptr;
    BLOCK *startBlock = nullptr; // time-of-flight start
    BLOCK *stopBlock = nullptr;  // time-of-flight stop
    BLOCK *finalBlock =
        nullptr; // block after which energy, velocity, rigidity, straggling and survival are given
    // Identification plots: the later and the earlier axis block, the earlier
    // of the earlier axis block and the start, and the blocks of each axis.
    BLOCK *lastAxisBlock = nullptr;
    BLOCK *earlierAxisBlock = nullptr;
    BLOCK *firstAxisBlock = nullptr;
    BLOCK *xAxisBlock = nullptr;
    BLOCK *yAxisBlock = nullptr;
    // Observable codes of the identification plot's axes: 0 total energy,
    // 1 dE, 2 dE2, 3 time of flight, 4 X, 5 X2, 6 Y, 7 Z, 8 A/q, 9 A-2q,
    // 10 A-3q, 11 range; 12 and above none.
    int32_t xCode = 12;
    int32_t yCode = 12;

    // The fourteen block slots to null; the codes stay.
    void Clear();
    // All fourteen slots and both codes.
    void CopyFrom(const DetectorSetup &other);
};

class FragmentObservables
{
public:
    // ---- inputs ----
    Creglage *ion = nullptr; // the fragment with its stage charges; its current charge is overwritten
    int32_t reaction = 0;    // reaction-mechanism code; 9, 10, 11: made in an additional production material
    double energy = -1;      // mean energy after the target; negative: computed
    double energySpread = -1;
    int32_t rfPeriods = 1; // whole RF periods added to every folded time of flight
    DetectorSetup setup;

    // ---- outputs ----
    double tke = 0, tkeSigma = 0;
    double finalEnergy = 0, finalEnergySigma = 0;
    double dE = 0, dESigma = 0, dESigmaMaterial = 0;
    double dE2 = 0, dE2Sigma = 0;
    double tof = -777, tofSigma = -777;
    double flightTime = -777;
    double timeResolution = 0;
    double flightTimeSpread = -777;
    double range = 0, rangeSigma = 0;
    double energyStraggling = 0, angularStraggling = 0;
    double lastEnergyStraggling = 0, lastAngularStraggling = 0;
    double betaAtStop = 0, betaSpread = 0, betaResolution = 0;
    double finalBeta = 0;
    double survival = 1, lastSurvival = 0;
    double massToCharge = 0, massToChargeResolution = 0;
    double massMinus2q = 0, massMinus3q = 0;
    double massMinus2qSigma = 0, massMinus3qSigma = 0; // not written by Calculate
    double x = 0, xSigma = 0, x2 = 0, x2Sigma = 0, y = 0, ySigma = 0;
    double finalBrho = 0;

    // Reads the inputs and the global state (chain, beam emittance and axis
    // offset, setting fragment and its result row, primary beam, acquisition
    // start, charge-state stages) and writes the outputs of the detectors the
    // walk reaches. A product of an additional production material (reaction
    // 9 to 11) is walked as its first parent up to the production block and
    // as itself from there; without its product entry nothing is written.
    void Calculate();
};

// Installs the engine's answer to the RF kicker's tuning question (the
// setting fragment's mean energy at the kicker and its time of flight from
// the target).
void InstallKickerSettingService();
