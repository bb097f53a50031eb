/*
 * Works out the relativistic kinematics of one reaction in the target and what two monitors see of
 * it. Work runs down a chain: the participants are chosen first, UpdateParticipants balances C and
 * D and calls Rebuild, Rebuild makes the reaction table and calls UpdateKinematics, and that fills
 * both monitor windows before it counts rates. A caller enters the chain at the highest step its
 * change touches, because each step reads members stored by the one before. The angles are input
 * and output at once: they live in the settings object held by reference, and a run overwrites
 * those that were not typed.
 */
#include "reactions/kinematics_calculator.h"

#include "core/nuclei/kinematics.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/dipole_geometry.h"
#include "reactions/fusion.h"
#include "reactions/fusion_hooks.h"

#include <algorithm>
#include <cmath>

KinematicsCalculatorSettings KinematicsSettings;

namespace {
constexpr int MassMethod = 201; // the effective mass table
constexpr double Radian = 3.14159265358979323846 / 180.0;

double MassExcessOf(const Celement &nucleus)
{
    // Z = N = 0 stands for the photon, whose mass excess is zero, so no mass table is asked.
    if (nucleus.Z == 0 && nucleus.N == 0) return 0;
    return nucleus.MassExcessByMethod(nullptr, MassMethod);
}

Celement WithoutNaturalFlag(const Celement &nucleus)
{
    Celement plain;
    plain.natural = false;
    plain.Set(nucleus.Z, nucleus.N, 0);
    return plain;
}

// The program's target layer, or 0.1 micrometre of carbon without one.
Compound ProgramTarget()
{
    // The material is copied, so the thickness set below belongs to the calculator and leaves the
    // block's own layer alone.
    Compound material = TargetBlock && TargetBlock->material ? *TargetBlock->material : Compound(6, 0.1, 0);
    material.multiAllowed = true;
    material.SetThickness(0.1, 0);
    return material;
}

Cproj ProgramBeam()
{
    if (Projectile) return *Projectile;
    return Cproj(6, 6, 6, 10, 1, 1);
}
} // namespace

double TableEnergyOf(const Celement &projectile, double energy)
{
    // The test on N keeps a gamma out, which has no mass to divide by. A neutron typed at 10 MeV,
    // with a mass near 1.00866 u, gives about 9.914 MeV/u.
    if (projectile.Z == 0 && projectile.N > 0) {
        const double mass = projectile.IonMass(0);
        return mass > 0 ? energy / mass : energy;
    }
    return energy;
}

const char *KinematicsConditionMessage(int condition)
{
    // Indexed by KinematicsCondition, so the texts must stay in the order of that enum.
    static const char *const messages[KinematicsConditionCount] = {
        "The monitor is found in the beam direction!!!",
        "The monitor angle exceeds a maximum angle in LAB!!",
        "Q-value is less than 0 !   Input an excitation energy of the projectile!",
        "No reaction! The projectile stopped. The target is too thick for this energy.",
        "The gamma-ray energy is equal to 0!",
        "E_CM  +  Q-value   < 0   !!!!",
    };
    return condition >= 0 && condition < KinematicsConditionCount ? messages[condition] : "";
}

// Members are initialised in the order the header declares them, so projectile and targetMaterial
// must stay declared ahead of the nuclei copied from them. The reaction table stays null until
// Rebuild.
KinematicsCalculator::KinematicsCalculator(KinematicsCalculatorSettings &s)
    : settings(s), projectile(ProgramBeam()), targetMaterial(ProgramTarget()), targetNucleus(targetMaterial),
      fragment(projectile), residual(targetNucleus)
{
}

int KinematicsCalculator::MechanismKind() const
{
    if (twoBodyMechanism) return KindTwoBody;
    if (breakupMechanism) return KindBreakup;
    return KindScattering;
}

Celement KinematicsCalculator::SettingFragmentOrA() const
{
    // The setting fragment counts only for a two-body or break-up mechanism; without one, C falls
    // back to the beam nucleus.
    if ((breakupMechanism || twoBodyMechanism) && SettingFragment)
        return WithoutNaturalFlag(*SettingFragment);
    return WithoutNaturalFlag(projectile);
}

void KinematicsCalculator::TakeFromProgram()
{
    // Without an options record the mechanism is 0, which leaves both flags false and makes
    // MechanismKind answer scattering.
    mechanism = OptionsRecord ? OptionsRecord->Reaction : 0;
    breakupMechanism = mechanism >= 2 && mechanism <= 6;
    twoBodyMechanism = mechanism == 7;
    // With the old table gone, UpdateKinematics returns at once until Rebuild has made a new one.
    reaction.reset();
    exA = exB = exC = exD = 0;

    projectile = ProgramBeam();
    targetMaterial = ProgramTarget();
    targetNucleus = WithoutNaturalFlag(Celement(targetMaterial));

    if (mechanism == 2 && FusionCompound) {
        // The fissioning compound nucleus, moving with the centre of mass, is
        // the projectile; its excitation is that of the target entrance.
        const Celement beam = WithoutNaturalFlag(projectile);
        const Celement compound = WithoutNaturalFlag(*FusionCompound);
        projectile.SetNucleus(compound);
        projectile.SetIntensity(1e5, 2);
        CalcReactionPlaces();
        const double E = ReactionPlaces[ReactionPlaceEntrance][ReactionPlaceBeamEnergy];
        const double Ecm = ReactionPlaces[ReactionPlaceEntrance][ReactionPlaceCmEnergy];
        const double mBeam = beam.IonMass(beam.Z), mCompound = compound.IonMass(compound.Z);
        // E times the beam mass is the total lab energy; less the CM energy, it is the energy of
        // the centre-of-mass motion, which the compound carries. For 40 u at 5 MeV/u on 160 u: 200
        // MeV in all, 160 MeV in the CM, so (200 - 160) / 200 = 0.2 MeV/u.
        if (mCompound > 0) projectile.energy = (E * mBeam - Ecm) / mCompound;
        exA = ReactionPlaces[ReactionPlaceEntrance][ReactionPlaceExcitation];
    }
    projectile.natural = false;
    projectile.Set(projectile.Z, projectile.N, 0);
    // Taken after the projectile is final, because the fallback C is a copy of A. D is only the
    // target nucleus for now; UpdateParticipants balances it.
    fragment = SettingFragmentOrA();
    residual = targetNucleus;
    massExcessA = MassExcessOf(projectile);
    massExcessB = MassExcessOf(targetNucleus);
    massExcessC = MassExcessOf(fragment);
    massExcessD = MassExcessOf(residual);

    // Coulomb scattering is close to classical when Z_A Z_B alpha / beta is small.
    const double beta = BetaFromEnergy(std::max(projectile.energy, 1e-5));
    // A proton on carbon at 100 MeV/u has beta near 0.43, so 6 / 137 / 0.43 is about 0.10 and the
    // switch goes on. Carbon on carbon at that energy gives about 0.61 and leaves it off. The
    // energy floor above keeps beta from being zero in this division.
    mott = projectile.Z * targetNucleus.Z * FineStructure / beta < 0.2;
}

// Changes A only. D, the Q-value and the table still describe the former beam until
// UpdateParticipants is called.
void KinematicsCalculator::ApplyBeamKind(const Celement &beamNucleus)
{
    Celement a;
    a.natural = false;
    if (settings.beamKind == BeamNeutron)
        a.Set(0, 1, 0);
    else if (settings.beamKind == BeamGamma)
        a.Set(0, 0, 0);
    else
        a = WithoutNaturalFlag(beamNucleus);
    projectile.SetNucleus(a);
    projectile.natural = false;
    massExcessA = MassExcessOf(projectile);
    exA = exB = exC = exD = 0;
    // Scattering copies A into C, so a run with a neutron or gamma beam can leave such a C behind
    // for the heavy ion.
    if (settings.beamKind == BeamHeavyIon && fragment.Z < 1) fragment = SettingFragmentOrA();
}

void KinematicsCalculator::UpdateParticipants()
{
    massExcessA = MassExcessOf(projectile);
    const int kind = settings.reactionKind;
    massExcessB = kind == KindBreakup ? 0.0 : MassExcessOf(targetNucleus);
    if (kind == KindScattering) {
        fragment = WithoutNaturalFlag(projectile);
        residual = targetNucleus;
    } else {
        // B enters the balance only for a two-body reaction. Carbon-12 on carbon-12 with an alpha
        // as C gives 6 + 6 - 2 = 10 protons and 10 neutrons, neon-20; the break-up of carbon-12
        // into an alpha gives 4 and 4, beryllium-8.
        const int zD = projectile.Z + (kind == KindTwoBody ? targetNucleus.Z : 0) - fragment.Z;
        const int nD = projectile.N + (kind == KindTwoBody ? targetNucleus.N : 0) - fragment.N;
        if (zD < 0 || zD > 200 || nD < 0 || nD > 500) {
            fragment = WithoutNaturalFlag(projectile);
            residual = targetNucleus;
        } else {
            residual.natural = false;
            residual.Set(zD, nD, 0);
        }
    }
    // Looked up again after either branch, since Rebuild forms the Q-value from these stored
    // numbers.
    massExcessC = MassExcessOf(fragment);
    massExcessD = MassExcessOf(residual);
    Rebuild();
}

double KinematicsCalculator::FragmentRigidity() const
{
    return BrhoFromEnergy(projectile.energy, fragment.IonMass(fragment.Z), fragment.Z);
}

void KinematicsCalculator::ComputeReactionEnergy()
{
    if (settings.beamKind != BeamHeavyIon) {
        // A neutron or gamma beam reacts with its typed energy: it loses none on the way, and the
        // reaction place has no influence on it.
        energyAtReaction = settings.particleEnergy;
    } else {
        const double t = targetMaterial.Thickness(3);
        const double depth = settings.reactionPlace == 0 ? 0.0 : settings.reactionPlace == 1 ? t / 2 : t;
        energyAtReaction = projectile.EnergyAfter(projectile.energy, targetMaterial, depth);
    }
    // Written as a negation so that a NaN energy counts as stopped too, as does a typed energy of
    // 0.
    projectileStopped = !(energyAtReaction > 0);
}

double KinematicsCalculator::ThicknessBehindReaction() const
{
    // The complement of the depth in ComputeReactionEnergy: the two add up to the full thickness
    // for each place, so a change to one needs the same change in the other.
    const double t = targetMaterial.Thickness(3);
    return settings.reactionPlace == 0 ? t : settings.reactionPlace == 1 ? t / 2 : 0.0;
}

void KinematicsCalculator::Rebuild()
{
    reaction.reset();
    ComputeReactionEnergy();
    // Gamma emission: the gamma carries the energy; the emitter needs some.
    if (DIsGamma()) {
        exD = 0;
        // When C is A itself in its ground state, this floor gives Q = 0.0009 MeV, which is still
        // below the 0.00108 of GammaEnergyZero, so the zero-energy condition stays set.
        exA = std::max(exA, 0.0009);
    }
    const bool breakup = settings.reactionKind == KindBreakup;
    if (breakup) massExcessB = exB = 0;
    // Positive when the reaction releases energy; each MeV of excitation given to C or D lowers it
    // by one MeV. With the usual mass excesses, carbon-12 + carbon-12 to alpha + neon-20 gives 0 +
    // 0 - 2.42 + 7.04, about 4.62 MeV.
    qValue = massExcessA + exA + massExcessB + exB - massExcessC - exC - massExcessD - exD;

    // The calculator's tables have 1000 intervals over the CM angle; the
    // program-wide count is left as it was.
    const int32_t savedCount = DistributionPointCount;
    DistributionPointCount = 1000;
    reaction =
        std::make_unique<TwoBodyReactionTable>(TableEnergyOf(projectile, energyAtReaction), projectile,
                                               targetNucleus, fragment, residual, exA, exB, exC, exD, breakup);
    DistributionPointCount = savedCount;
    // The switch is only cleared here. If A and B become identical later, Rebuild does not set it
    // again; the caller has to.
    if (settings.reactionKind == KindScattering && !MottBoxEnabled()) mott = false;
    reaction->corrections = mott;
    // The spin is written into the table's own projectile, so it has to be applied anew to each
    // table built.
    if (chosenSpin >= 0 && reaction->IsIdenticalWithCorrections()) reaction->projectile.spin = chosenSpin;
    // A neutron or gamma beam counts with the intensity typed for it.
    reaction->intensityFactor =
        settings.beamKind == BeamHeavyIon ? projectile.intensity[2] : settings.particleIntensity;
    reaction->atomsPerMillibarn = targetMaterial.AtomsPerMillibarn();
    maxLabAngleC = reaction->maxFragAngle;
    maxLabAngleD = reaction->maxResAngle;
    cmAngleAtMaxC = reaction->maxFragAngleCM;
    cmAngleAtMaxD = reaction->maxResAngleCM;

    plotsEnabled = !(breakup && qValue < 0) && !GammaEnergyZero();
    switch (settings.reactionKind) {
    case KindTwoBody:
        twoFragmentPlotsEnabled = true;
        break;
    case KindBreakup:
        twoFragmentPlotsEnabled = qValue >= 0 && !DIsGamma();
        break;
    default:
        twoFragmentPlotsEnabled = false;
    }
    qOptShown = settings.reactionKind == KindTwoBody && settings.beamKind == BeamHeavyIon;
    if (qOptShown) {
        // The floor of 1 keeps the division valid when a partner has no charge. For 6 on 6 going
        // to 2 and 10, the products are 36 and 20; at 60 MeV available, qOpt = -16 / 36 * 60 =
        // -26.7 MeV, and with Q = 4.6 MeV exOpt is 31.3 MeV.
        const double pIn = std::max(projectile.Z * targetNucleus.Z, 1);
        const double pOut = std::max(fragment.Z * residual.Z, 1);
        qOpt = (pOut - pIn) / pIn * reaction->availableEnergy;
        exOpt = qValue - qOpt;
    }
    // These three depend only on energies and masses, so they are settled here and survive a
    // change of angle; UpdateKinematics sets the other three on each run.
    CheckReaction(ConditionGammaEnergyZero, GammaEnergyZero());
    CheckReaction(ConditionNegativeBreakupQ, breakup && qValue < 0);
    CheckReaction(ConditionBelowThreshold, AvailableBelowZero());
    UpdateKinematics();
}

bool KinematicsCalculator::AvailableBelowZero() const
{
    // With 5 MeV available and Q = -7 MeV the sum is -2 and the channel is closed. Break-up is
    // left out because it has its own condition, and without a table the answer is false.
    return settings.reactionKind != KindBreakup && reaction && reaction->availableEnergy + qValue < 0;
}

bool KinematicsCalculator::MottBoxEnabled() const
{
    return settings.beamKind == BeamHeavyIon && projectile.IsSameNucleus(targetNucleus);
}

bool KinematicsCalculator::KinematicsPlotEnabled() const
{
    return plotsEnabled && !AvailableBelowZero();
}

bool KinematicsCalculator::RutherfordPlotVisible() const
{
    return !(settings.reactionKind == KindScattering && settings.beamKind != BeamHeavyIon);
}

bool KinematicsCalculator::RutherfordPlotEnabled() const
{
    if (AvailableBelowZero()) return false;
    // Scattering needs Q = 0, so an excitation energy that is not balanced on the other side turns
    // this plot off.
    return settings.reactionKind == KindTwoBody || (settings.reactionKind == KindScattering && qValue == 0);
}

void KinematicsCalculator::ShareOptimumExcitation(double &shareC, double &shareD) const
{
    const int a = fragment.A + residual.A;
    // An exOpt of 31.3 MeV over mass numbers 4 and 20 is 1.304 per nucleon, giving 5.2 and 26.1
    // MeV. The shares are only returned; exC and exD stay as they are.
    const double e = a > 0 ? std::max(0.0, exOpt) / a : 0.0;
    shareC = fragment.A * e;
    shareD = residual.A * e;
}

int KinematicsCalculator::FirstCondition() const
{
    // The lowest index wins: with flags 1 and 3 set the answer is 1. The -1 for no condition
    // becomes an empty text in KinematicsConditionMessage.
    for (int i = 0; i < KinematicsConditionCount; ++i)
        if (conditionFlags[i]) return i;
    return -1;
}

void KinematicsCalculator::CheckReaction(int condition, bool on)
{
    // Writes the flag both ways, so the same call clears a condition that no longer holds.
    if (condition >= 0 && condition < KinematicsConditionCount) conditionFlags[condition] = on;
}

void KinematicsCalculator::UpdateKinematics()
{
    if (!reaction) return;
    KinematicsCalculatorSettings &s = settings;
    switch (s.inputCell) {
    case 2:
        angleBeyondMax = s.angleLabC > maxLabAngleC;
        break;
    case 3:
        angleBeyondMax = s.angleLabD > maxLabAngleD;
        break;
    default:
        angleBeyondMax = false;
    }
    CheckReaction(ConditionAngleBeyondMax, angleBeyondMax);
    CheckReaction(ConditionProjectileStopped, projectileStopped);

    // Cleared before the branch, so a blocked run shows zeros and not the energies and rates of
    // the previous angle.
    energyLabC = energyLabD = energyCMC = energyCMD = 0;
    energyAtDetectorC = energyAtDetectorD = 0;
    countingC = countingD = 0;
    countingComputedC = countingComputedD = false;

    const bool blocked = angleBeyondMax || projectileStopped;
    const bool fromEnd = s.searchDirection == 1;
    if (blocked) {
        // A blocked run parks the CM angles at the point of C's largest lab angle and leaves the
        // typed lab angle for the user to correct.
        s.angleCMC = cmAngleAtMaxC;
        s.angleCMD = 180 - s.angleCMC;
    } else {
        switch (s.inputCell) {
        case 1:
            s.angleCMC = 180 - s.angleCMD;
            break;
        case 2:
            // When the centre of mass moves faster than the product does within it, one lab angle
            // belongs to two CM angles; fromEnd chooses between them.
            s.angleCMC = reaction->CMAngleFromLab(s.angleLabC, 0, fromEnd);
            break;
        case 3:
            s.angleCMC = reaction->CMAngleFromLab(s.angleLabD, 1, fromEnd);
            break;
        default:
            break;
        }
        // The typed lab cell is not written back, so it cannot drift by a round trip through the
        // table.
        if (s.inputCell != 2) s.angleLabC = reaction->LabAngle(s.angleCMC, 0);
        if (s.inputCell != 3) s.angleLabD = reaction->LabAngle(s.angleCMC, 1);
        s.angleCMD = 180 - s.angleCMC;

        const bool rutherford = s.reactionKind == KindScattering && s.beamKind == BeamHeavyIon;
        crossSectionCM = rutherford ? reaction->RutherfordCrossSection(s.angleCMC) : crossSectionCMInput;
        energyCMC = reaction->fragEnergyCM;
        energyCMD = reaction->resEnergyCM;
        energyLabC = reaction->LabEnergy(s.angleCMC, 0);
        energyLabD = reaction->LabEnergy(s.angleCMC, 1);

        // The products leave through the rest of the target: C backwards
        // through the part in front of the reaction place.
        const double t = targetMaterial.Thickness(3);
        // With 2 mg/cm2 and the reaction in the middle, 1 lies behind; at 60 degrees the cosine is
        // 0.5 and C crosses 2 mg/cm2.
        const double behind = ThicknessBehindReaction();
        const double cosC = std::fabs(std::cos(s.angleLabC * Radian));
        if (cosC > 0) {
            const double path = s.angleLabC > 90 ? t - behind : behind;
            energyAtDetectorC = fragment.EnergyAfter(energyLabC, targetMaterial, path / cosC);
        }
        const double cosD = std::fabs(std::cos(s.angleLabD * Radian));
        // A gamma is taken to lose no energy in the target.
        if (DIsGamma())
            energyAtDetectorD = energyLabD;
        else if (cosD > 0)
            energyAtDetectorD = residual.EnergyAfter(energyLabD, targetMaterial, behind / cosD);
    }

    // Both windows must be ready before the counting loop below, and they need the angles settled
    // above. They are computed for a blocked run too, which still gets its lab window.
    ComputeMonitor(0);
    ComputeMonitor(1);
    // The Rutherford cross section grows without limit towards 0 degrees, so a window reaching the
    // beam matters for scattering.
    CheckReaction(ConditionMonitorInBeam,
                  s.reactionKind == KindScattering && (monitorCInBeam || monitorDInBeam));

    // Scattering integrates the Rutherford cross section over the window.
    // Other kinds count sigma |cos t1 - cos t2| phi I N with the typed sigma.
    // A typed sigma of 0 counts 0: handed to the integral, whose "no cross
    // section" is 0, it would count Rutherford scattering for a reaction
    // whose cross section was typed as none.
    const bool scattering = s.reactionKind == KindScattering;
    for (int which = 0; which < 2; ++which) {
        // The struct is const but its members are references, so assigning through m changes
        // countingC or countingD.
        const MonitorResults m = Monitor(which);
        if (m.inBeam || blocked) continue;
        double rate = 0;
        if (scattering || crossSectionCMInput != 0)
            rate = reaction->IntegratedRutherford(m.cmMin, m.cmMax, 2 * m.halfPhi / Radian,
                                                  scattering ? 0.0 : crossSectionCMInput);
        // A window edge at CM 0 has no Rutherford integral: the integral's
        // mark -777 is no rate, and shown it would read as -777 counts per
        // second. The rate is left not computed.
        if (rate == -777) continue;
        m.counting = rate;
        m.countingComputed = true;
    }
    // Both factors are taken at C's CM angle, which addresses D in the table as well.
    crossSectionLabC = crossSectionCM * reaction->SolidAngleJacobian(s.angleCMC, 0);
    crossSectionLabD = crossSectionCM * reaction->SolidAngleJacobian(s.angleCMC, 1);
}

KinematicsCalculator::MonitorResults KinematicsCalculator::Monitor(int which)
{
    // The initialisers are matched to MonitorResults by position. Two doubles swapped here would
    // still compile, so both lists and the struct must change together.
    if (which == 0)
        return {monitorCPlaced,
                monitorCInBeam,
                countingComputedC,
                halfThetaC,
                halfHeightC,
                halfPhiC,
                solidAngleC,
                labMinC,
                labMaxC,
                cmMinC,
                cmMaxC,
                cmMidC,
                halfThetaCMC,
                solidAngleCMC,
                energyLabAtCmMinC,
                energyLabAtCmMaxC,
                energyLabMidC,
                energyLabSpreadC,
                countingC};
    return {monitorDPlaced,
            monitorDInBeam,
            countingComputedD,
            halfThetaD,
            halfHeightD,
            halfPhiD,
            solidAngleD,
            labMinD,
            labMaxD,
            cmMinD,
            cmMaxD,
            cmMidD,
            halfThetaCMD,
            solidAngleCMD,
            energyLabAtCmMinD,
            energyLabAtCmMaxD,
            energyLabMidD,
            energyLabSpreadD,
            countingD};
}

void KinematicsCalculator::ComputeMonitor(int which)
{
    KinematicsCalculatorSettings &s = settings;
    const MonitorResults m = Monitor(which);
    const MonitorGeometry &g = which == 0 ? s.monitorC : s.monitorD;
    double &labAngle = which == 0 ? s.angleLabC : s.angleLabD;
    const double maxLab = which == 0 ? maxLabAngleC : maxLabAngleD;
    const double cmAtMax = which == 0 ? cmAngleAtMaxC : cmAngleAtMaxD;

    m.labMin = m.labMax = m.cmMin = m.cmMax = m.cmMid = 0;
    m.energyAtCmMin = m.energyAtCmMax = m.energyMid = m.energySpread = 0;
    m.halfThetaCM = 1e-4;
    m.solidAngleCM = 0;
    // C's azimuthal opening starts at 0; D's, like the values a run does not
    // reach (the CM azimuth of C among them), keeps its last value.
    if (which == 0) m.halfPhi = 0;
    m.placed = g.distance > 0;
    // An unplaced monitor is reported as in the beam, which also makes the counting loop skip it.
    if (!m.placed) {
        m.halfTheta = 1e-4;
        m.inBeam = true;
        return;
    }
    const double halfTheta = std::atan(g.width / 2 / g.distance);
    const double a = g.height / 2 / g.distance;
    m.halfHeight = std::atan(a) / Radian;
    // Keeps the sine below from being zero; the nudge goes through the reference into the
    // settings.
    if (std::fabs(labAngle) < 1e-9) labAngle = 1e-9;
    // The azimuthal opening widens towards the beam: a height of 2 cm at 100 cm gives a = 0.01,
    // and at 5 degrees atan(0.01 / 0.0872) = 0.114 rad.
    m.halfPhi = std::atan(a / std::sin(labAngle * Radian));
    m.solidAngle = BandSolidAngle(labAngle * Radian, halfTheta, m.halfPhi);
    m.halfTheta = halfTheta / Radian;
    m.inBeam = labAngle - m.halfTheta <= 0;

    const int inputOfThis = which == 0 ? 2 : 3;
    // If this product's lab angle was typed, the chosen search direction holds. Otherwise the
    // branch follows from the side of the turning point on which the present CM angle lies.
    const bool fromEnd = s.inputCell == inputOfThis ? s.searchDirection == 1 : !(s.angleCMC < cmAtMax);
    // Edges are held just inside the largest lab angle, beyond which no CM angle exists; a limit
    // of 30 degrees cuts them at 29.97.
    m.labMin = std::min(labAngle - m.halfTheta, 0.999 * maxLab);
    m.labMax = std::min(labAngle + m.halfTheta, 0.999 * maxLab);
    if (angleBeyondMax || projectileStopped) return;
    m.cmMin = reaction->CMAngleFromLab(m.labMin, which, fromEnd);
    m.cmMax = reaction->CMAngleFromLab(m.labMax, which, fromEnd);
    m.cmMid = (m.cmMin + m.cmMax) / 2;
    m.halfThetaCM = std::max(1e-4, std::fabs(m.cmMin - m.cmMax) / 2);
    if (which == 0)
        halfPhiCMC =
            std::atan(std::tan(m.halfPhi) / std::sin(m.cmMid * Radian) * std::sin(labAngle * Radian));
    m.solidAngleCM = BandSolidAngle(m.cmMid * Radian, m.halfThetaCM * Radian, m.halfPhi);
    // An edge that comes out below 0 is read at CM 0.
    m.energyAtCmMin = reaction->LabEnergy(std::max(0.0, m.cmMin), which);
    m.energyAtCmMax = reaction->LabEnergy(std::max(0.0, m.cmMax), which);
    m.energyMid = (m.energyAtCmMin + m.energyAtCmMax) / 2;
    m.energySpread = std::max(1e-4, std::fabs(m.energyAtCmMin - m.energyAtCmMax) / 2);
}
