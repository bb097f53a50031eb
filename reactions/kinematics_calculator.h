// The kinematics calculator's computing core, free of widgets: one reaction in
// the target of the set-up, B(A,C)D, A + B scattering or the break-up A -> C + D
// (or gamma emission), with its energetics (mass excesses, Q, optimum Q, E_CM),
// the relativistic kinematics of C and D at one angle, their energies at two
// monitor detectors behind the rest of the target, the monitors' angular and
// solid-angle windows in both frames, the differential cross sections and the
// counting rates.
//
// Energies per nucleon are MeV/u per atomic mass unit of the ion's own mass
// (a gamma's and a neutron beam's energy in MeV), excitation energies and Q in
// MeV, angles in degrees, monitor lengths in cm, cross sections in mb/sr.
#pragma once

#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "reactions/two_body_reaction.h"

#include <memory>

// Reaction kinds, beam kinds, input cells, reaction places.
enum KinematicsReactionKind { KindTwoBody = 0, KindScattering = 1, KindBreakup = 2 };
enum KinematicsBeamKind { BeamHeavyIon = 0, BeamNeutron = 1, BeamGamma = 2 };

struct MonitorGeometry
{
    double distance = 100; // R, cm
    double width = 1;      // w, cm (in the reaction plane)
    double height = 2;     // h, cm
};

// The calculator's settings: kept while the program runs, shared by every
// calculator window, never written to a file.
struct KinematicsCalculatorSettings
{
    int reactionKind = KindScattering;
    int reactionPlace = 1; // 0 entrance, 1 middle, 2 exit of the target
    int beamKind = BeamHeavyIon;
    int inputCell = 0;               // 0 CM of C, 1 CM of D, 2 lab of C, 3 lab of D
    int searchDirection = 0;         // lab input: 0 the solution from 0 deg up, 1 from 180 deg down
    int plotEnergyChoice = 0;        // kinematics plots: 0 after the reaction, 1 at the detectors
    double particleEnergy = 10;      // MeV, neutron or gamma beam
    double particleIntensity = 1e10; // 1/s, neutron or gamma beam
    double angleCMC = 50, angleCMD = 130, angleLabC = 5, angleLabD = 5;
    MonitorGeometry monitorC, monitorD;
};
extern KinematicsCalculatorSettings KinematicsSettings;

// The energy per atomic mass unit that a two-body table takes for a
// projectile with the given energy: a neutron's energy is typed in MeV, and
// is divided by its mass in u; every other projectile's is returned as it is
// (MeV/u for an ion, MeV for a gamma).
double TableEnergyOf(const Celement &projectile, double energy);

// The conditions that stop or limit a calculation, in the order of their
// precedence; the first one set is the one shown.
enum KinematicsCondition {
    ConditionMonitorInBeam = 0,
    ConditionAngleBeyondMax = 1,
    ConditionNegativeBreakupQ = 2,
    ConditionProjectileStopped = 3,
    ConditionGammaEnergyZero = 4,
    ConditionBelowThreshold = 5,
    KinematicsConditionCount = 6
};
const char *KinematicsConditionMessage(int condition);

class KinematicsCalculator
{
public:
    explicit KinematicsCalculator(KinematicsCalculatorSettings &settings = KinematicsSettings);

    // Takes the participants from the program: the primary beam, the target
    // block's material (thickness 0.1 micrometre) and its first element, the
    // reaction kind from the mechanism (7 two-body with the setting fragment as
    // C, 2..6 break-up, fusion-fission 2 with the compound nucleus as A at
    // the target entrance; else scattering) and the Mott switch. Builds
    // nothing yet.
    void TakeFromProgram();
    // The reaction kind fixed by the mechanism at opening.
    int MechanismKind() const;

    // Applies settings.beamKind to A (the project beam's nucleus, a neutron or
    // a gamma) and resets the four excitation energies; a heavy-ion beam whose
    // C was left a neutron or gamma gets its C back.
    void ApplyBeamKind(const Celement &beamNucleus);
    // C and D by the reaction kind (a choice without a valid residual falls
    // back to C = A, D = B), their mass excesses, then Rebuild.
    void UpdateParticipants();
    // The energy at the reaction place, the reaction table, the energetics and
    // the conditions 2, 4 and 5; then UpdateKinematics.
    void Rebuild();
    // Angles, energies, monitors, cross sections and counting rates from the
    // settings' input cell.
    void UpdateKinematics();
    // Shares max(0, exOpt) between C and D as their mass numbers.
    void ShareOptimumExcitation(double &shareC, double &shareD) const;

    bool DIsGamma() const { return residual.Z == 0 && residual.N == 0; }
    bool GammaEnergyZero() const { return DIsGamma() && qValue <= 0.00108; }
    bool AvailableBelowZero() const;
    // The state of the kinematics plot button: plotsEnabled, and off while
    // the available energy does not reach the Q-value.
    bool KinematicsPlotEnabled() const;
    bool RutherfordPlotVisible() const;
    bool RutherfordPlotEnabled() const;
    bool MottBoxEnabled() const;
    // Rigidity (T m) of C fully stripped at the projectile's energy per nucleon.
    double FragmentRigidity() const;
    // Remaining target (mg/cm2 along the path) behind the reaction place.
    double ThicknessBehindReaction() const;
    int FirstCondition() const;
    void CheckReaction(int condition, bool on);

    KinematicsCalculatorSettings &settings;
    int mechanism = 0;
    bool breakupMechanism = false, twoBodyMechanism = false;
    bool conditionFlags[KinematicsConditionCount] = {false, false, false, false, false, false};

    Cproj projectile;
    Compound targetMaterial;
    Celement targetNucleus, fragment, residual;
    std::unique_ptr<TwoBodyReactionTable> reaction;
    bool mott = false;
    // The spin of A for the Mott term of identical nuclei; below 0 the
    // reaction's own estimate.
    double chosenSpin = -1;

    double exA = 0, exB = 0, exC = 0, exD = 0;
    double massExcessA = 0, massExcessB = 0, massExcessC = 0, massExcessD = 0;
    double qValue = 0, qOpt = 0, exOpt = 0;
    // Set by Rebuild: the kinematics plots (no gamma of zero energy, no
    // break-up that needs energy), the two-fragment plots and batch (two-body,
    // or a break-up into two nuclei that gives energy), and the optimum-Q
    // line (two-body with a heavy-ion beam).
    bool plotsEnabled = true, twoFragmentPlotsEnabled = false, qOptShown = false;
    double energyAtReaction = 0;
    bool projectileStopped = false;
    double crossSectionCMInput = 100;

    double maxLabAngleC = 0, maxLabAngleD = 0, cmAngleAtMaxC = 0, cmAngleAtMaxD = 0;
    bool angleBeyondMax = false;
    double energyLabC = 0, energyLabD = 0, energyCMC = 0, energyCMD = 0;
    double energyAtDetectorC = 0, energyAtDetectorD = 0;
    double crossSectionCM = 0, crossSectionLabC = 0, crossSectionLabD = 0;

    // What the two monitors see (C, then D). A monitor is placed when its
    // distance is positive; it is in the beam when its window reaches 0
    // degrees or it is not placed.
    bool monitorCPlaced = false, monitorDPlaced = false;
    bool monitorCInBeam = false, monitorDInBeam = false;
    double halfThetaC = 0, halfThetaD = 0;   // deg, atan(w/2 / R)
    double halfHeightC = 0, halfHeightD = 0; // deg, atan(h/2 / R)
    double halfPhiC = 0, halfPhiD = 0;       // rad, azimuthal half opening
    double halfPhiCMC = 0;                   // rad, C's azimuthal half opening in the CM
    double solidAngleC = 0, solidAngleD = 0; // msr, lab
    double labMinC = 0, labMaxC = 0, labMinD = 0, labMaxD = 0;
    double cmMinC = 0, cmMaxC = 0, cmMidC = 0, cmMinD = 0, cmMaxD = 0, cmMidD = 0; // CM angles of C
    double halfThetaCMC = 1e-4, halfThetaCMD = 1e-4;
    double solidAngleCMC = 0, solidAngleCMD = 0; // msr
    double energyLabAtCmMinC = 0, energyLabAtCmMaxC = 0, energyLabMidC = 0, energyLabSpreadC = 0;
    double energyLabAtCmMinD = 0, energyLabAtCmMaxD = 0, energyLabMidD = 0, energyLabSpreadD = 0;
    bool countingComputedC = false, countingComputedD = false;
    double countingC = 0, countingD = 0; // 1/s

private:
    // One monitor's results, as references to the members of C or of D.
    struct MonitorResults
    {
        bool &placed, &inBeam, &countingComputed;
        double &halfTheta, &halfHeight, &halfPhi, &solidAngle, &labMin, &labMax, &cmMin, &cmMax, &cmMid;
        double &halfThetaCM, &solidAngleCM, &energyAtCmMin, &energyAtCmMax, &energyMid, &energySpread,
            &counting;
    };
    MonitorResults Monitor(int which);
    void ComputeReactionEnergy();
    void ComputeMonitor(int which);
    Celement SettingFragmentOrA() const;
};
