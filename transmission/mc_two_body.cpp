/*
 * Draws random two-body events and returns the pair of kinematic quantities that the plot kind
 * selects. Setup must come first: it copies the settings and the reaction, builds the angle
 * sampler and derives the axis ranges. GenerateEvent then calls GenerateParticle for the fragment
 * and, if wanted, for the partner, which reuses the angles the fragment left in two static
 * variables. Each particle passes from beam energy and reaction depth through the kinematics, the
 * rest of the target and the acceptances to the quantity array. A particle lost on the way returns
 * a negative code, which GenerateEvent turns into a count and -777 coordinates.
 */
#include "transmission/mc_two_body.h"

#include "core/distributions/distribution2.h"
#include "core/distributions/random.h"
#include "core/nuclei/kinematics.h"
#include "core/state/options_record.h"
#include "matter/stopping/straggling.h"
#include "reactions/two_body_reaction.h"

#include <algorithm>
#include <cmath>

// The index is the quantity's number everywhere: the plot kinds, the ranges table in Setup and the
// array filled by GenerateParticle follow this same order and must change together.
const char *const TwoBodyQuantities[TwoBodyQuantityCount] = {
    "Vx [Lab-cm/ns]", "Vz [Lab-cm/ns]",  "Vxy [Lab-cm/ns]", "bad",          "Ax [Lab-mrad]", "Ay [Lab-mrad]",
    "A [Lab-mrad]",   "E [Lab-MeV/u]",   "Vx [CMS-cm/ns]",  "Vz [CMS-cm/ns]", "Vxy [CMS-cm/ns]", "Ax [CMS-deg]",
    "Ay [CMS-deg]",   "phi [deg]",       "A [CMS-deg]",     "Brho [T*m]"};

// Each row gives the name, then the X index and the Y index, and its position is the value of
// plotKind. For example {"LAB_A_E", 7, 6} puts energy on X and the angle on Y.
const TwoBodyPlotKind TwoBodyPlotKinds[16] = {
    {"LAB_VX_VZ", 1, 0},  {"LAB_VXY_VZ", 1, 2}, {"LAB_AX_VZ", 1, 4},  {"LAB_AY_VZ", 1, 5},
    {"LAB_A_E", 7, 6},    {"LAB_AX_E", 7, 4},   {"LAB_AY_E", 7, 5},   {"LAB_A_VZ", 1, 13},
    {"LAB_A_BR", 15, 6},  {"LAB_AX_BR", 15, 4}, {"LAB_AY_BR", 15, 5}, {"LAB_AX_AY", 4, 5},
    {"CM_VX_VZ", 9, 8},   {"CM_VXY_VZ", 9, 10}, {"CM_AX_AY", 11, 12}, {"CM_A_PHI", 14, 13}};

// Being static, this pair belongs to the fragment drawn last by whichever generator, so no other
// fragment may be drawn between a fragment and its partner.
long double TwoBodyMC::SavedCMAngle = 0;
double TwoBodyMC::SavedPartnerAzimuth = 0;

TwoBodyMC TwoBodyMCSettings;

namespace {

constexpr double C = 29.9792458; // cm/ns
constexpr double Pi = 3.14159265358979323846;

// Quadrature sum; zero terms change nothing.
double Quadrature(std::initializer_list<double> terms)
{
    double s = 0;
    for (double t : terms) s += t * t;
    return std::sqrt(s);
}

double Beta(double E)
{
    return BetaFromEnergy(E);
}

// Fully stripped rigidity of the nucleus at E (MeV/u).
double Rigidity(const Celement &nucleus, double E)
{
    return BrhoFromEnergySigned(E, nucleus.IonMass(nucleus.Z), nucleus.Z);
}

} // namespace

// Constructor and destructor are defined here because the header only forward-declares the types
// held by unique_ptr, and deleting them needs the complete types.
TwoBodyMC::TwoBodyMC() = default;
TwoBodyMC::~TwoBodyMC() = default;

// A new settings field has to be added here too, otherwise the generator keeps its own value
// instead of the one chosen for the plot.
void TwoBodyMC::CopySettings(const TwoBodyMC &o)
{
    plotKind = o.plotKind;
    ACC_AX = o.ACC_AX, ACC_AY = o.ACC_AY;
    DE_BEFORE = o.DE_BEFORE, DE_AFTER = o.DE_AFTER;
    ACC_DAX = o.ACC_DAX, ACC_DAY = o.ACC_DAY;
    EDIT_DAX = o.EDIT_DAX, EDIT_DAY = o.EDIT_DAY;
    ENERGY_SET = o.ENERGY_SET, ENERGY_ACC = o.ENERGY_ACC;
    accShape = o.accShape;
    useTarget = o.useTarget;
    tkeSource = o.tkeSource;
    fragmentChoice = o.fragmentChoice;
    plotPartner = o.plotPartner, bothMustPass = o.bothMustPass;
    energyBroadening = o.energyBroadening, angularBroadening = o.angularBroadening;
    excitationC = o.excitationC, excitationD = o.excitationD;
}

void TwoBodyMC::Setup(const TwoBodyReactionTable &table, const TwoBodyMC &settings, double E,
                      const distribution *angular, bool batchRun)
{
    // Comes first because the target choice and the ranges below are worked out from the copied
    // settings.
    CopySettings(settings);
    reaction = std::make_unique<TwoBodyReactionTable>(table);
    batch = batchRun;
    // Dropped even when no distribution is given, so that a sampler from an earlier Setup cannot
    // replace the isotropic draw.
    angleSampler.reset();
    if (angular) {
        const double a = angular->MinX(), b = angular->MaxX();
        angleSampler = std::make_unique<distribution2P>(angular->n, a, b, 3, false, *angular);
    }
    // The excited products are plotted as they leave the reaction, so this choice switches the
    // target passage off in the generator's own copy of the setting.
    if (fragmentChoice == 0) useTarget = 0;
    ready = true;
    energy = E;
    reaction->Compute(E);
    // Points into the generator's own reaction copy, so it is valid only as long as that copy
    // lives.
    target = reaction->targetMaterial.get();
    // Replaces the values just copied from the settings; they serve as fixed means, from which
    // each particle draws afresh.
    excitationC = double(reaction->ejectile.excitation);
    excitationD = double(reaction->residue.excitation);

    // Ranges.
    const distribution &fragEnergy = reaction->fragEnergy;
    // Half-width in mrad: the largest fragment angle in degrees plus 5 per cent, converted, plus
    // three sigmas. With 10 degrees and a spread of 2 mrad this gives 183.3 + 6 = 189.3 mrad.
    double d = 1000 * (1.05 * reaction->maxFragAngle * Pi / 180) + 3 * std::max(EDIT_DAX, EDIT_DAY);
    // DE_AFTER is left out with the target because GenerateParticle adds it only on the path
    // without target.
    const double s = useTarget == 1 ? DE_BEFORE : Quadrature({DE_BEFORE, DE_AFTER});
    double eMin = std::max(0.95 * fragEnergy.MinValue() - 3 * s, 1e-5);
    double eMax = 1.05 * fragEnergy.MaxValue() + 3 * s;
    // A reaction without target material has nothing to cross: taking the
    // target then would read through a null material.
    if (useTarget == 1 && target) {
        const double T = target->Thickness(3);
        const Celement &ejectile = reaction->ejectile, &projectile = reaction->projectile;
        // Both sigmas are taken at the lowest energy before eMin is overwritten below.
        const double sE = EnergySigma(ejectile, eMin, *target, T);
        const double sA = AngleSigma(ejectile, eMin, *target, T);
        // The reaction may happen at either face, so the whole thickness is crossed by the beam or
        // by the fragment. The lower of the two exit energies bounds the range below and the
        // higher one bounds it above.
        eMin = std::max(std::min(EnergyBehind(projectile, eMin, *target, T), EnergyBehind(ejectile, eMin, *target, T)) -
                            2 * sE,
                        1e-5);
        eMax = 2 * sE + std::max(EnergyBehind(projectile, eMax, *target, T), EnergyBehind(ejectile, eMax, *target, T));
        d += 5 * sA;
    }
    const double vMin = Beta(eMin) * C, vMax = Beta(eMax) * C;
    const double D = d / 1000;
    // Largest transverse speed: the sine grows up to 90 degrees, and beyond that the full speed
    // can be transverse.
    const double F = D < Pi / 2 ? std::sin(D) * vMax : vMax;
    const double k = 1 - (vMax / C) * (vMax / C);
    // Bound for the centre-of-mass velocities: the transformation used for each particle, taken at
    // the extreme where both vz and the centre-of-mass speed equal vMax. The test on k avoids a
    // division by zero.
    const double w = F / GammaFromEnergy(eMax) * (k <= 1e-50 ? 1e50 : 1 / k);
    // Once angles pass 90 degrees the axis must reach negative vz. With vMin 4 and vMax 10 it
    // starts at -7.
    const double lowVz = D <= Pi / 2 ? vMin : -(vMin + vMax) / 2;
    const Celement &projectile = reaction->projectile;
    const double ranges[TwoBodyQuantityCount][2] = {
        {-F, F},          {lowVz, vMax},  {0, F},           {-d, d},        {-d, d},     {-d, d},
        {0, d},           {eMin, eMax},   {-w, w},          {-w, w},        {0, w},      {-95, 95},
        {-95, 95},        {0, 360},       {0, 185},         {Rigidity(projectile, eMin), Rigidity(projectile, eMax)}};
    for (int q = 0; q < TwoBodyQuantityCount; ++q) quantityMin[q] = ranges[q][0], quantityMax[q] = ranges[q][1];
    // An index outside the table falls back to the nearest end: -1 selects the first kind, 20 the
    // last.
    const TwoBodyPlotKind &kind = TwoBodyPlotKinds[std::clamp(plotKind, 0, 15)];
    xMin = quantityMin[kind.x], xMax = quantityMax[kind.x];
    yMin = quantityMin[kind.y], yMax = quantityMax[kind.y];
}

int TwoBodyMC::GenerateParticle(bool partner, double &x, double &y)
{
    if (!ready || !reaction) {
        x = y = 0;
        return -1;
    }
    TwoBodyReactionTable &r = *reaction;
    const OptionsRecordType *options = OptionsRecord;
    const bool landau = options && options->EnerStrag_shape != 0;

    // Angles: the fragment draws them, the partner takes the fragment's.
    long double thetaCM;
    double phi;
    if (!partner) {
        // A uniform cosine gives equal probability per solid angle, where a uniform angle would
        // crowd the poles. A random number of 0.75 gives cosine 0.5, thus 60 degrees.
        thetaCM = angleSampler ? angleSampler->Random() * Pi / 180 : std::acos(2 * RandomUniform() - 1);
        phi = 2 * Pi * RandomUniform();
        // Stored before any test can reject the fragment, so the partner finds the right angles
        // even when the fragment is lost.
        SavedCMAngle = thetaCM;
        // The partner flies opposite in azimuth, wrapped back to at most one turn: 270 degrees
        // becomes 90.
        SavedPartnerAzimuth = phi + Pi > 2 * Pi ? phi + Pi - 2 * Pi : phi + Pi;
    } else {
        thetaCM = SavedCMAngle;
        phi = SavedPartnerAzimuth;
    }

    // The beam energy, and the reaction's depth in the target.
    double E = energy;
    bool varied = false;
    if (DE_BEFORE > 0) {
        E = RandomGauss(energy, DE_BEFORE);
        varied = true;
    }
    double sigmaP = 0, rest = 0;
    // Without target material the particle crosses nothing (see Setup).
    if (useTarget == 1 && target) {
        const double T = target->Thickness(3);
        const double depth = RandomUniform() * T;
        // The sigmas use the energy at the entrance, so they are computed before E is replaced by
        // the energy at the reaction point. sigmaP is kept for the angular spread further down.
        const double sigmaE = EnergySigma(r.projectile, E, *target, depth);
        sigmaP = AngleSigma(r.projectile, E, *target, depth);
        const double E1 = EnergyBehind(r.projectile, E, *target, depth);
        if (E1 <= 0) return -2;
        E = landau ? RandomLandauEnergy(E1, sigmaE) : RandomGauss(E1, sigmaE);
        if (E <= 0) return -3;
        rest = T - depth;
        varied = true;
    }
    // With no spread and no target the reaction keeps the energy computed in Setup, and the
    // excitations stay at their means as well.
    if (varied) {
        const double sigmaEx = options ? options->FisEXsigma : 0;
        if (excitationC > 0 && sigmaEx > 0) {
            const double ex = std::max(RandomGauss(excitationC, sigmaEx), 0.0);
            r.ejectile.SetExcitation(ex);
            r.ejectileCM.SetExcitation(ex);
        }
        if (excitationD > 0 && sigmaEx > 0) {
            const double ex = std::max(RandomGauss(excitationD, sigmaEx), 0.0);
            r.residue.SetExcitation(ex);
            r.residueCM.SetExcitation(ex);
        }
        // Follows the excitation draws, so that the energy is set on products already carrying
        // their new excitations.
        r.SetEnergy(E);
    }

    // The laboratory direction of the particle.
    r.SetCMAngle(double(thetaCM * 180 / Pi));
    // A reference into the reaction, not a copy: its angle and energy must be read before the
    // later SetCMAngle(90) changes the same object.
    const RelativElement &particle = partner ? r.residue : r.ejectile;
    const double theta = double(particle.angle) * Pi / 180;
    // A particle flying backwards neither crosses the rest of the target nor
    // enters a forward acceptance.
    if (theta >= Pi / 2 && (useTarget == 1 || fragmentChoice == 1)) return -11;
    // The projected angles: tan(thetaX) = px / pz, tan(thetaY) = py / pz,
    // in the quadrant of (p_perp, pz). atan(tan(theta) cos(phi)) would fold a
    // backward particle onto the forward side opposite (170 degrees at phi 0
    // would read -10 degrees), plainly against its own Vx, Vz and A; only
    // the kinematics maps without target get such particles.
    const double thetaX = std::atan2(std::sin(theta) * std::cos(phi), std::cos(theta));
    const double thetaY = std::atan2(std::sin(theta) * std::sin(phi), std::cos(theta));
    // The products are back to back in the centre of mass: a fragment at 30 degrees has its
    // partner at 150.
    const double thetaPCM = partner ? double(Pi - thetaCM) : double(thetaCM);
    const double cmX = std::atan(std::tan(thetaPCM) * std::cos(phi)) * 180 / Pi;
    const double cmY = std::atan(std::tan(thetaPCM) * std::sin(phi)) * 180 / Pi;

    // The particle's energy, and the nucleus whose mass and charge count.
    E = double(particle.energyPerNucleon);
    const Celement *finalNucleus = partner ? r.deexcitedResidue.get() : r.deexcitedEjectile.get();
    const Celement &nucleus = fragmentChoice == 1 && finalNucleus ? *finalNucleus : particle;

    double sx = EDIT_DAX, sy = EDIT_DAY;
    if (fragmentChoice == 1) {
        sx = Quadrature({sx, angularBroadening});
        sy = Quadrature({sy, angularBroadening});
        if (useTarget == 1 && target) {
            // A slanted track is longer: 7 mg/cm2 left at 60 degrees makes 14. Backward particles
            // have already returned, so the cosine is positive here.
            const double path = rest / std::cos(theta);
            const double sigmaF = AngleSigma(nucleus, E, *target, path);
            sx = Quadrature({sx, sigmaP, sigmaF});
            sy = Quadrature({sy, sigmaP, sigmaF});
            const double sigmaE = EnergySigma(nucleus, E, *target, path);
            double E1 = EnergyBehind(nucleus, E, *target, path);
            if (E1 <= 0) return -4;
            E1 = RandomGauss(E1, energyBroadening);
            if (E1 <= 0) return -5;
            E = landau ? RandomLandauEnergy(E1, sigmaE) : RandomGauss(E1, sigmaE);
            if (E <= 0) return -51;
        } else {
            E = RandomGauss(E, Quadrature({DE_AFTER, energyBroadening}));
        }
    }

    // Observed angles, mrad, and the acceptances.
    const double ax = RandomGauss(1000 * thetaX, sx);
    const double ay = RandomGauss(1000 * thetaY, sy);
    const double a = RandomGauss(1000 * theta, Quadrature({sx, sy}));
    if (fragmentChoice == 1) {
        // The acceptance edge is itself smeared for each particle, and the floor of 0.01 mrad
        // keeps the ellipse test from dividing by zero.
        const double H = std::max(RandomGauss(ACC_AX, ACC_DAX), 0.01);
        const double V = std::max(RandomGauss(ACC_AY, ACC_DAY), 0.01);
        // The shapes differ in the corners: with both half-widths 10, the point (8, 8) passes the
        // rectangle but gives 1.28 in the ellipse sum and is rejected.
        if (accShape) {
            if (std::fabs(ax) > H) return -6;
            if (std::fabs(ay) > V) return -7;
        } else if ((ax / H) * (ax / H) + (ay / V) * (ay / V) > 1) {
            return -8;
        }
        const double m = nucleus.IonMass(nucleus.Z);
        // The rigidity window becomes an energy window for this nucleus. A setting of 2 T m with 5
        // per cent accepts 1.9 to 2.1 T m.
        const double eHigh = EnergyFromBrhoSigned((1 + ENERGY_ACC / 100) * ENERGY_SET, m, nucleus.Z);
        const double eLow = EnergyFromBrhoSigned((1 - ENERGY_ACC / 100) * ENERGY_SET, m, nucleus.Z);
        if (E > eHigh || E < eLow) return -9;
    }

    // The quantities.
    const double v = Beta(E) * C;
    const double vx = v * std::sin(theta) * std::cos(phi), vz = v * std::cos(theta), vxy = v * std::sin(theta);
    // The centre of mass moves along the beam with the longitudinal speed of
    // a product emitted at 90 degrees.
    r.SetCMAngle(90);
    const RelativElement &at90 = partner ? r.residue : r.ejectile;
    const double vCM = Beta(double(at90.energyPerNucleon)) * C * std::cos(double(at90.angle) * Pi / 180);
    const double k = 1 - vz * vCM / (C * C);
    const double f = k <= 1e-50 ? 1e50 : 1 / k;
    // Transverse velocities transform with the Lorentz factor of the centre
    // of mass: v_perp* = v_perp / (gamma_cm (1 - vz vcm / c^2)).
    const double gammaCM = 1 / std::sqrt(std::max(1 - (vCM / C) * (vCM / C), 1e-300));
    // Reached only by accepted particles; after a negative code the array still holds an earlier
    // particle.
    double *q = quantities;
    q[0] = vx;
    q[1] = vz;
    q[2] = vxy;
    q[3] = 1000 * phi;
    q[4] = ax;
    q[5] = ay;
    q[6] = a;
    q[7] = E;
    q[8] = vx * f / gammaCM;
    q[9] = (vz - vCM) * f;
    q[10] = vxy * f / gammaCM;
    q[11] = cmX;
    q[12] = cmY;
    q[13] = phi * 180 / Pi;
    q[14] = thetaPCM * 180 / Pi;
    q[15] = Rigidity(nucleus, E);
    const TwoBodyPlotKind &kind = TwoBodyPlotKinds[std::clamp(plotKind, 0, 15)];
    x = q[kind.x];
    y = q[kind.y];
    return 1;
}

int TwoBodyMC::GenerateEvent(double &x1, double &y1, double &x2, double &y2)
{
    // The fragment has to come first, since the partner reads the angles it stores.
    int r1 = GenerateParticle(false, x1, y1);
    int r2 = 0;
    if (plotPartner) r2 = GenerateParticle(true, x2, y2);
    if (r1 <= 0) {
        x1 = y1 = -777;
        r1 = 0;
    }
    if (r2 <= 0) {
        x2 = y2 = -777;
        r2 = 0;
    }
    // If only the fragment passes, the result is 1, or BothRequired when both must pass.
    const int result = r1 + r2;
    return plotPartner && bothMustPass && result < 2 ? BothRequired : result;
}

double TwoBodyMC::EnergyBehind(const Celement &ion, double E, Compound &target, double t) const
{
    return ion.EnergyAfter(E, target, t);
}

double TwoBodyMC::EnergySigma(const Celement &ion, double E, Compound &target, double t) const
{
    return Creglage(ion.Z, ion.N, -1).EnergyStraggling(E, target, t);
}

double TwoBodyMC::AngleSigma(const Celement &ion, double E, Compound &target, double t) const
{
    return ion.AngularStraggling(E, target, t);
}

// The target pointer is cleared along with the reaction that holds the material. With ready false,
// GenerateParticle returns -1 until the next Setup.
void TwoBodyMC::Release()
{
    angleSampler.reset();
    reaction.reset();
    target = nullptr;
    ready = false;
}
