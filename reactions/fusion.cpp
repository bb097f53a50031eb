/*
 * Computes fusion and total reaction cross sections of two nuclei, with the barriers, radii and
 * angular momenta behind them. Celement::BassFusion scans the Bass potential over the distance and
 * serves both C_fusion_compound and FusionReaction. A FusionReaction is set up by Init, which
 * fixes the energy-independent geometry first and then sets the energy; each later energy change
 * runs Compute again on that geometry. ReactionCSOfMaterial sums reactions over the ingredients of
 * a material, and ReactionCSTable interpolates that sum on a logarithmic energy grid. A mass
 * excess or Q of -777 means unknown and must not enter a sum.
 */
#include "reactions/fusion.h"

#include "core/distributions/distribution.h"
#include "core/distributions/math_helpers.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/fission_barrier.h"
#include "reactions/reaction_settings.h"
#include "reactions/statistical_deexcitation.h"

#include <algorithm>
#include <cmath>

C_fusion_compound *FusionCompound = nullptr;
distribution *BassCrossSectionDistribution = nullptr;
distribution *BassPotentialDistribution = nullptr;

namespace {

constexpr double Pi = 3.141592653589793;
constexpr double Degree = 180 / Pi;
// Compared with == throughout, so the marker has to be passed on unchanged; one addition to it and
// the tests no longer recognise it.
constexpr double Missing = -777;
constexpr double RotationalConstant = 20.9; // hbar^2 / (2 u fm^2), MeV
constexpr double MeVPerU = 931.494061;
constexpr double HbarC = 197.327053; // MeV fm

// hbar omega of the parabolic barrier (3 MeV when not positive).
double BarrierCurvature()
{
    const double h = OptionsRecord ? OptionsRecord->H_omega : 3.0;
    return h > 0 ? h : 3.0;
}

int OptionBarrierShape()
{
    return OptionsRecord ? OptionsRecord->BarrierShape : 1;
}

// Atomic mass in u; the mass number when the mass tables have none.
double AtomicMassOrA(const Celement &n)
{
    return n.MassExcess() == Missing ? n.A : n.AtomicMass();
}

// Correction of the Bass radius of light nuclei, A = 1..23.
constexpr double LightRadiusCorrection[23] = {0.76, 0.43, 0.29, 0.22, 0.17, 0.13, 0.11, 0.09,
                                              0.08, 0.06, 0.05, 0.04, 0.04, 0.03, 0.03, 0.02,
                                              0.02, 0.02, 0.01, 0.01, 0.01, 0.01, 0.01};

double BassRadius(int A)
{
    // For A = 1 the formula alone is negative, 1.16 - 1.39 = -0.23 fm; the table adds 0.76 and
    // makes it 0.53 fm.
    const double r = 1.16 * std::pow(double(A), 0.3333);
    double R = r - 1.6124 / r;
    if (A >= 1 && A <= 23) R += LightRadiusCorrection[A - 1];
    return R;
}

// The Bass nuclear potential at surface distance s of nuclei with the reduced radius Rred.
double BassNuclearPotential(double Rred, double s)
{
    return -Rred / (0.03 * std::exp(s / 3.3) + 0.0061 * std::exp(s / 0.65));
}

} // namespace

double FermiFunction(double x)
{
    // The cuts keep the exponential from overflowing at large x; below -25 the result differs from
    // 1 by less than 2e-11.
    if (x > 100) return 0;
    if (x < -25) return 1;
    return 1 / (1 + std::exp(x));
}

// ---------------------------------------------------------------------------
// Barriers of Celement

double Celement::HalfDensityRadius() const
{
    const double c = std::cbrt(double(A));
    return 1.28 * c - 0.76 + 0.8 / c;
}

double Celement::EvaporationBarrier(const Celement &particle, int mode) const
{
    // Mode -1 defers to the global setting. After that, any nonzero mode takes the manual radius
    // term R_Evaporation, and 0 computes the term from the summed mass number.
    if (mode == -1) mode = Mode_Apf_manual;
    const double R = mode ? R_Evaporation : EvaporationRadiusTerm(A + particle.A);
    return 1.44 * Z * particle.Z / (1.22 * (std::cbrt(double(A)) + std::cbrt(double(particle.A))) + R);
}

double Celement::CoulombFactor(const Compound &material, double E) const
{
    const Celement &t = material.ingredients[0].Nucleus();
    // The energy per nucleon becomes a centre-of-mass energy using mass numbers: A = 40 on A = 40
    // at 10 MeV/u gives 200 MeV. A barrier of 50 MeV then leaves a factor of 0.75. Only the first
    // ingredient of the material counts.
    const double x = double(t.A) * A * E / (t.A + A);
    const double VC = CoulombBarrier(t);
    return VC < x ? 1 - VC / x : 0;
}

double Celement::DeformedCoulombEnergy(const Celement &other) const
{
    const double beta1 = OptionsRecord ? OptionsRecord->FisBeta1 : 0.625;
    const double beta2 = OptionsRecord ? OptionsRecord->FisBeta2 : 0.625;
    const double d = OptionsRecord ? OptionsRecord->FisTKE_d : 2.0;
    // The first deformation belongs to the lighter nucleus, so swapping the two nuclei gives the
    // same energy. At equal A both orders give beta1 to the calling nucleus, but the radii are
    // equal then and the sum does not change.
    const bool thisLighter = A <= other.A;
    const double bThis = thisLighter ? beta1 : beta2, bOther = thisLighter ? beta2 : beta1;
    return 1.44 * Z * other.Z /
           ((1 + 2 * bThis / 3) * 1.16 * std::cbrt(double(A)) +
            (1 + 2 * bOther / 3) * 1.16 * std::cbrt(double(other.A)) + d);
}

double Celement::CoulombBarrierChecked(const Celement &other) const
{
    return Z <= 0 || other.Z <= 0 ? 0 : DeformedCoulombEnergy(other);
}

// At every distance outside touching, the cross section that the potential there would allow is
// computed, and the smallest one over the scan is the fusion cross section. sigma[1] is the
// classical result, sigma[2] the one with a parabolic barrier, and sigma[0] the one picked by
// shape (0 classical, otherwise parabolic; -1 asks the options). With Ecm <= 0 nothing is written,
// so callers must have initialised the outputs.
void Celement::BassFusion(const Celement &projectile, const Celement &target, double Ecm, double &barrier,
                          double &radiusAtMinimum, double &barrierRadius, double sigma[3], double Q,
                          int shape, bool makeDistributions)
{
    if (Ecm <= 0) return;
    const double hw = BarrierCurvature();
    if (shape == -1) shape = OptionBarrierShape();
    shape = shape == 0 ? 0 : 1;

    const double R1 = BassRadius(projectile.A), R2 = BassRadius(target.A);
    const double Rred = R1 * R2 / (R1 + R2);
    const double ZZ = double(projectile.Z) * target.Z;
    constexpr double Step = 0.0500001;
    constexpr int Last = 599;
    // The scan starts at the grid point at or just below touching, as the step is close to 1/20
    // fm: R1 + R2 = 10.03 gives index 200, and the s <= 0 test skips that point. It ends near 30
    // fm.
    const int start = int(20 * (R1 + R2));

    // The two global distributions are owned here: the old pair is deleted before the new one is
    // made, so pointers kept elsewhere become invalid.
    if (makeDistributions && start <= Last) {
        delete BassCrossSectionDistribution;
        delete BassPotentialDistribution;
        BassCrossSectionDistribution =
            new distribution(Step * start, Step * Last, Last - start, "BassCS", "mb");
        BassPotentialDistribution = new distribution(Step * start, Step * Last, Last - start, "BassV", "MeV");
    }

    double minClassical = 0, minParabolic = 0;
    bool any = false;
    barrier = 0;
    for (int j = start; j <= Last; ++j) {
        const double r = j * Step;
        const double s = r - R1 - R2;
        if (s <= 0) continue;
        const double V = BassNuclearPotential(Rred, s) + 1.44 * ZZ / r;
        // The factor 10 converts fm^2 to mb. This value is negative where V exceeds Ecm, which can
        // make the minimum negative; it is cut to 0 after the scan.
        const double classical = Pi * 10 * r * r * (1 - V / Ecm);
        double c = 2 * Pi * (Ecm - V) / hw;
        // Above 100, ln(1 + exp(c)) equals c to double precision, so c is kept and the exponential
        // cannot overflow.
        if (c <= 100) c = std::log1p(std::exp(c));
        const double parabolic = c * 10 * r * r * hw / (2 * Ecm);
        const double chosen = shape == 0 ? classical : parabolic;
        if (makeDistributions && start <= Last) {
            BassCrossSectionDistribution->SetValue(j - start, std::max(chosen, 0.0));
            BassPotentialDistribution->SetValue(j - start, V);
        }
        // The radius follows the minimum of the chosen shape only, while both minima are tracked
        // for sigma[1] and sigma[2].
        if (!any || classical < minClassical) {
            minClassical = classical;
            if (shape == 0) radiusAtMinimum = r;
        }
        if (!any || parabolic < minParabolic) {
            minParabolic = parabolic;
            if (shape == 1) radiusAtMinimum = r;
        }
        if (V > barrier) {
            barrier = V;
            barrierRadius = r;
        }
        any = true;
    }
    // The classical result is zero below the barrier; the parabolic one keeps its small tunnelling
    // value there.
    sigma[1] = any && Ecm >= barrier ? std::max(0.0, minClassical) : 0;
    sigma[2] = any ? std::max(0.0, minParabolic) : 0;
    sigma[0] = sigma[shape + 1];
    // With no positive excitation energy the compound cannot be formed, whatever the barrier
    // allows.
    if (Ecm + Q <= 0) sigma[0] = sigma[1] = sigma[2] = 0;
}

// ---------------------------------------------------------------------------
// C_fusion_compound

C_fusion_compound::C_fusion_compound(const Cproj &beam, Compound &material)
{
    Update(beam, material);
}

// The two nuclei are copied, not shared, because each object deletes its own pair.
C_fusion_compound::C_fusion_compound(const C_fusion_compound &other)
    : Celement(other), barrier(other.barrier), radiusAtMinimum(other.radiusAtMinimum),
      barrierRadius(other.barrierRadius), fusionCS(other.fusionCS),
      projectile(other.projectile ? new Celement(*other.projectile) : nullptr),
      target(other.target ? new Celement(*other.target) : nullptr), Q(other.Q), Ecm(other.Ecm),
      excitation(other.excitation)
{
}

C_fusion_compound::~C_fusion_compound()
{
    delete projectile;
    delete target;
}

// Order matters: the nuclei and the compound's Z and N must be set before ComputeQ reads their
// masses, and SetEnergy needs the resulting Q.
void C_fusion_compound::Update(const Cproj &beam, Compound &material)
{
    const Celement &main = material.ingredients[material.MainIngredient()].Nucleus();
    delete projectile;
    delete target;
    projectile = new Celement(beam.Z, beam.N);
    target = new Celement(main);
    Set(beam.Z + main.Z, beam.N + main.N, 0);
    ComputeQ();
    SetEnergy(beam.energy);
}

void C_fusion_compound::ComputeQ()
{
    const double p = projectile->MassExcess(), t = target->MassExcess(), c = MassExcess();
    // A missing mass excess is the marker -777: summed as a value it would give
    // a Q off by 777 MeV (a compound without mass: Q = p + t + 777). Q carries
    // the marker instead, as the reaction's own Q does.
    Q = p == Missing || t == Missing || c == Missing ? Missing : p + t - c;
}

void C_fusion_compound::SetEnergy(double E)
{
    // E is per mass unit, so multiplying by the reduced mass gives the centre-of-mass energy; the
    // compound's mass takes the place of the sum of the two masses.
    Ecm = E * AtomicMassOrA(*projectile) * AtomicMassOrA(*target) / AtomicMassOrA(*this);
    // An unknown Q leaves E* unknown: Ecm - 777 would be a wrong excitation.
    excitation = Q == Missing ? Missing : Ecm + Q;
    double sigma[3] = {0, 0, 0};
    // The marker taken as Q would zero the fusion cross section whenever
    // Ecm < 777 MeV (Ecm + Q <= 0), also far above the barrier, and give the
    // full value above 777 MeV: the gate on E* is skipped when Q is unknown.
    BassFusion(*projectile, *target, Ecm, barrier, radiusAtMinimum, barrierRadius, sigma,
               Q == Missing ? 0 : Q, -1, false);
    fusionCS = sigma[0];
}

// ---------------------------------------------------------------------------
// Participant

Participant::Participant(const Celement &nucleus) : Celement(nucleus)
{
    ComputeRadii();
}

Participant::Participant(int Z_, int N_) : Celement(Z_, N_)
{
    ComputeRadii();
}

// Derives the sizes used by the different models from A and the mass. C and C2 are R - 1/R and R2
// - 1/R2. An unknown mass is replaced by A here, but massExcess keeps its marker so that Q can
// still be recognised as unknown.
void Participant::ComputeRadii()
{
    massExcess = MassExcess();
    ionMass = massExcess == Missing ? A : IonMass(Z);
    cbrtA = std::cbrt(double(A));
    R = HalfDensityRadius();
    R2 = (1.13 + 0.0002 * A) * cbrtA;
    C = R * (1 - 1 / (R * R));
    C2 = R2 * (1 - 1 / (R2 * R2));
    R3 = 1.18 * cbrtA - 0.48;
    R4 = 1.12 * cbrtA + 2.009 / cbrtA - 1.513 / A;
    K = 1.12 * cbrtA - 0.94 / cbrtA;
    momentOfInertia = 0.4 * ionMass * R * R;
}

// ---------------------------------------------------------------------------
// FusionReaction

void FusionReaction::Clear()
{
    projectile = target = compound = nullptr;
    projectileStore.reset();
    targetStore.reset();
    compoundStore.reset();
}

// projectile, target and compound point into the stores of this object. Clear empties those first,
// so p and t must not refer to nuclei held by this same reaction.
void FusionReaction::Init(const Celement &p, const Celement &t, double energy, bool onlyReaction)
{
    Clear();
    reactionOnly = onlyReaction;
    projectile = &projectileStore.emplace(p);
    target = &targetStore.emplace(t);
    compound = &compoundStore.emplace(p.Z + t.Z, p.N + t.N);
    ComputeGeometry();
    SetEnergy(energy);
}

void FusionReaction::InitSingleElement(const Celement &p, const Celement &t, double energy, bool onlyReaction)
{
    singleElement = true;
    Init(p, t, energy, onlyReaction);
}

void FusionReaction::InitFromBeam(int ingredient)
{
    const Compound *material = TargetBlock ? TargetBlock->material : nullptr;
    // Without a beam, a target material or a used ingredient the call does nothing, and the
    // previous reaction stays in place.
    if (!Projectile || !material || !material->IsIngredientUsed(ingredient)) return;
    singleElement = !material->IsMixture();
    Init(*Projectile, material->ingredients[ingredient].Nucleus(), Projectile->energy, reactionOnly);
}

void FusionReaction::SetEnergy(double energy)
{
    // The floor keeps the divisions by the square root of E and by Ecm finite. SetCmEnergy puts
    // the same floor on the total centre-of-mass energy instead of the energy per mass unit.
    E = std::max(energy, 1e-4);
    Elab = E * projectile->ionMass;
    Ecm = E * mu;
    Compute();
}

void FusionReaction::SetCmEnergy(double energy)
{
    Ecm = std::max(energy, 1e-4);
    E = Ecm / mu;
    Elab = E * projectile->ionMass;
    Compute();
}

void FusionReaction::ComputeGeometry()
{
    // An unknown mass is looked up once more before Q is given the marker.
    if (projectile->massExcess == Missing || target->massExcess == Missing ||
        compound->massExcess == Missing) {
        projectile->ComputeRadii();
        target->ComputeRadii();
        compound->ComputeRadii();
    }
    const Participant &p = *projectile, &t = *target, &cn = *compound;
    Q = p.massExcess == Missing || t.massExcess == Missing || cn.massExcess == Missing
            ? Missing
            : p.massExcess + t.massExcess - cn.massExcess;
    const double ZZ = double(p.Z) * t.Z;
    S = p.cbrtA + t.cbrtA;
    Rsum = p.R + t.R;
    Csum = p.C + t.C;
    Rint = 4.49 + Csum - Csum / 6.35;
    rS168 = 1.68 * S;
    rCsum32 = Csum + 3.2;
    Rb = Rint - 0.3117 * std::pow(ZZ, 0.2122);
    RC = 1.36 * S + 0.5;
    RintOverS = Rint / S;
    Cred = p.C * t.C / Csum;
    Rred = p.R * t.R / Rsum;
    // In mass units, so that mu times the energy per mass unit is Ecm; SetEnergy and
    // ReactionCrossSectionAt both depend on it.
    mu = p.ionMass * t.ionMass / cn.ionMass;
    Vint = 1.438 * ZZ / Rint;
    VC = 1.438 * ZZ / RC;
    Vb = 1.438 * ZZ / Rb;
    const double Z2 = double(cn.Z) * cn.Z;
    // The fissility is Myers and Swiatecki's liquid-drop one, (Z^2/A) /
    // (50.883 (1 - 1.7826 I^2)), I = (N - Z)/A (Nucl. Phys. 81 (1966) 1).
    // The form (1 - 7.826 I^2) Z^2 / (50.13 A), with the asymmetry factor
    // in the numerator and its coefficient's digits shifted, gives 0.42 for
    // 238U, against the 0.77 of the published liquid-drop systematics: every
    // compound would be shown far less fissile than it is.
    xCN = RldmFissility(cn.A, cn.Z);
    ldTerm1 = 0.1071 * Z2 / cn.cbrtA + 22.3;
    ldTerm2 = 0.1189 * Z2 / cn.cbrtA + 7.3;
    R3sum = 3.2 + p.K + t.K;
    V3 = 1.438 * ZZ / R3sum - p.K * t.K / (p.K + t.K);
    // Lowers the compound probability for heavy pairs: a charge product of 1760 gives one half,
    // and 1850 gives 1 / (1 + e^2) = 0.12.
    norm = 1 / (1 + std::exp((ZZ - 1760) / 45));
}

// Recomputes everything that depends on the energy from the stored geometry. With reactionOnly set
// it stops before the fusion part, so the fusion cross sections, barriers and limiting angular
// momenta are not updated.
void FusionReaction::Compute()
{
    const Participant &p = *projectile, &t = *target;
    const double ZZ = double(p.Z) * t.Z;
    Ex = Q == Missing ? Missing : Q + Ecm;
    // Half the distance of closest approach in a head-on Coulomb collision.
    a = 1.4399650676710507 * ZZ / (2 * std::max(Ecm, 1e-10));
    // The Coulomb orbit that just reaches Rint has sin(theta/2) = a / (Rint - a). Rint = 3a gives
    // 1/2 and so 60 degrees; when the orbit cannot get that close, the limits turn the result into
    // 180 degrees.
    thetaInt = 2 * std::asin(std::min(a / std::max(Rint - a, 1e-05), 1.0)) * Degree;
    const ReactionTerms r = ReactionTermsAt(E, Elab, Ecm);
    eta = r.eta;
    k = r.k;
    etaOverK = r.etaOverK;
    thetaGr = r.thetaGr;
    Lgr = r.Lgr;
    // A first value for runs that stop early; in a full run ComputeAngularMomenta replaces it.
    Lcrit = Lgr;
    thetaL = std::clamp(2 * std::atan(eta / std::max(Lgr, 1e-05)) * Degree, 0.0, 179.999);
    Ltouch = r.Ltouch;
    sigmaGr = r.sigmaGr;
    sigmaTouch = r.sigmaTouch;
    sigmaInt = Ecm > Vint ? Pi * Rint * Rint * (1 - Vint / Ecm) * 10 : 0;
    dGr = thetaGr == 0 || thetaGr == 180 ? 0 : a * (1 + 1 / std::sin(thetaGr / 2 / Degree));
    lambdaBar = HbarC / std::sqrt(2 * p.ionMass * Elab * MeVPerU);
    sigmaR = r.sigmaR;
    if (reactionOnly) return;

    thetaDiff = 2 * std::asin(std::min((Pi / 2) / (t.R * k), 1.0)) * Degree;
    // As for the compound: the -777 marker of an unknown Q would zero the
    // fusion cross section below Ecm = 777 MeV however high above the barrier.
    Celement::BassFusion(p, t, Ecm, VB, rMin, rB, sigmaFus, Q == Missing ? 0 : Q, -1, false);
    sigma3 = Ecm > V3 ? (1 - V3 / Ecm) * Pi * R3sum * R3sum * 10 : 0;
    if (Ecm < 0.1 * V3) sigmaFus[0] = sigmaFus[1] = sigmaFus[2] = 0;
    // Without a fusion cross section (or with the probability switched off)
    // everything captured forms the compound.
    PCN = OptionsRecord && OptionsRecord->P_CN == 1 && sigmaFus[0] > 0 ? PartialWaveTransmission(0) : 1;
    ComputeAngularMomenta();
}

// Evaluates the reaction part at any energy without touching the object; the parameters hide the
// members of the same names. Compute and ReactionCrossSectionAt share it, which keeps their
// numbers consistent.
FusionReaction::ReactionTerms FusionReaction::ReactionTermsAt(double E, double Elab, double Ecm) const
{
    const Participant &p = *projectile, &t = *target;
    const double ZZ = double(p.Z) * t.Z;
    ReactionTerms r;
    r.eta = 0.15746 * ZZ / std::sqrt(E);
    r.k = 0.2187 * t.ionMass * std::sqrt(p.ionMass * Elab) / compound->ionMass;
    r.etaOverK = r.eta / r.k;
    const double eta = r.eta, k = r.k;
    const double sine = eta / (k * Rint - eta);
    r.thetaGr = Vint > Ecm ? 180 : 2 * std::asin(std::min(sine, 1.0)) * Degree;
    // At 180 degrees the tangent diverges, so a huge finite number stands for it. Lgr then becomes
    // tiny (eta = 100 gives about 3e-12) and the next test sets it to 0.
    const double halfTan = r.thetaGr == 180 ? 37757876394665.32 : std::tan(r.thetaGr / 2 / Degree);
    r.Lgr = eta / halfTan;
    if (r.Lgr < 1e-05) r.Lgr = 0;
    // Not positive when the Coulomb energy at Rsum is at least the collision energy; no partial
    // wave reaches touching then, and the square root must not be taken.
    const double root = 1 - 2 * r.etaOverK / Rsum;
    r.Ltouch = root > 0 ? std::max(0.0, k * Rsum * std::sqrt(root) - 0.5) : 0;
    r.sigmaGr = r.Lgr < 1e-05 ? 0 : Pi * (r.Lgr + 0.5) * (r.Lgr + 0.5) / (k * k) * 10;
    r.sigmaTouch = r.Ltouch == 0 ? 0 : Pi * (r.Ltouch + 0.5) * (r.Ltouch + 0.5) / (k * k) * 10;
    // Total reaction cross section.
    const double eps = E < 200 ? 1.94087 * std::exp(-std::exp(-0.04798 * (E - 31.41065))) : 1.94087;
    const double Rr =
        1.1 * (S + 1.9 * p.cbrtA * t.cbrtA / S - eps + 5.0 * p.Z * (t.A - 2 * t.Z) / (p.A * t.A));
    const double coulomb = Pi * Rr * Rr * (1 - VC / Ecm) * 10;
    r.sigmaR = Ecm > VC ? std::max(0.0, std::min(coulomb, r.sigmaGr)) : 0;
    // One bit for each condition that selects a formula or a limit above. Equal codes mean that
    // two energies were computed by the same expressions, which ReactionCSTable relies on. A new
    // condition above needs its own bit, and the shift by 11 in ReactionCSOfMaterial::At has to
    // grow with it.
    r.branches = unsigned(Vint > Ecm) | unsigned(sine >= 1) << 1 | unsigned(r.Lgr < 1e-05) << 2 |
                 unsigned(root > 0) << 3 | unsigned(E < 200) << 4 | unsigned(Ecm > VC) << 5 |
                 unsigned(coulomb < r.sigmaGr) << 6 | unsigned(coulomb < 0) << 7 |
                 unsigned(r.sigmaR >= r.sigmaTouch) << 8 | unsigned(r.Ltouch == 0) << 9;
    return r;
}

double FusionReaction::ReactionCrossSectionAt(double energy) const
{
    unsigned branches;
    return ReactionCrossSectionAt(energy, branches);
}

double FusionReaction::ReactionCrossSectionAt(double energy, unsigned &branches) const
{
    // The energies as SetEnergy sets them.
    const double E = std::max(energy, 1e-4);
    const ReactionTerms r = ReactionTermsAt(E, E * projectile->ionMass, E * mu);
    // Bit 10 records that the energy floor was applied, so one code takes 11 bits.
    branches = r.branches | unsigned(energy < 1e-4) << 10;
    return std::max(r.sigmaR, r.sigmaTouch);
}

double FusionReaction::CoulombPotential(double r) const
{
    if (r <= 0 || RC <= 0) return 0;
    if (r > RC) return VC * RC / r;
    // The potential of a uniformly charged sphere; at r = RC it equals VC and joins the outer
    // branch without a step.
    return VC * RC * (3 * RC * RC - r * r) / (2 * RC * RC * RC);
}

double FusionReaction::NuclearPotential(double r, int model) const
{
    if (model == -1) model = OptionsRecord ? OptionsRecord->Potential : 1;
    if (model == 1) {
        const double V0ws = OptionsRecord ? OptionsRecord->WS_V0 : 105.0;
        const double R0ws = OptionsRecord ? OptionsRecord->WS_R0 : 1.12;
        const double aws = OptionsRecord ? OptionsRecord->WS_a : 0.75;
        // A diffuseness set to zero or below would break the division, hence the lower limit.
        const double x = (r - R0ws * S) / std::max(aws, 0.01);
        if (x < -25) return -V0ws;
        if (x > 100) return 0;
        return -V0ws / (1 + std::exp(x));
    }
    // Inside the touching distance the denominator of the Bass form shrinks towards zero; holding
    // s at -Csum/2 keeps the depth finite.
    if (model == 0) return BassNuclearPotential(Cred, std::max(-Csum / 2, r - Csum));
    return 0;
}

double FusionReaction::RotationalEnergy(double r, double L) const
{
    if (L <= 0) return 0;
    r = std::max(r, 0.1);
    return RotationalConstant * L * (L + 1) / (mu * r * r);
}

double FusionReaction::Potential(double r, double L, int model) const
{
    return CoulombPotential(r) + NuclearPotential(r, model) + RotationalEnergy(r, L);
}

// Leaves the barrier height in VL and its radius in rL. Without scan the potential at Rint serves
// as the barrier. With scan it walks inwards from 1.3 Rint and stops at the first drop, so it
// finds the outermost maximum; if the potential keeps rising, the innermost point reached is
// taken.
double FusionReaction::BarrierForWave(double L, bool scan, int model)
{
    if (!scan) {
        VL = Potential(Rint, L, model);
        rL = Rint;
        return VL;
    }
    const double outer = 1.3 * Rint;
    const double step = (outer - Csum) / 500;
    VL = Potential(outer, L, model);
    rL = outer;
    for (double r = outer - step; step > 0 && r >= Csum; r -= step) {
        const double V = Potential(r, L, model);
        if (V < VL) break;
        VL = V;
        rL = r;
    }
    return VL;
}

// Counts the partial waves, from L = 0 up, whose potential still has a maximum when followed
// inwards. The first wave without one ends the count, since the centrifugal term has then filled
// the pocket. VnL keeps the barrier top of the last wave counted.
int FusionReaction::CountBarrierWaves(int model)
{
    const int Lmax = int(std::max(300.0, Lgr + 30));
    const double outer = Rint + 2, inner = 0.999 * Csum;
    const double step = (outer - inner) / 500;
    int count = 0;
    for (int L = 0; L <= Lmax; ++L) {
        double top = Potential(outer, L, model);
        bool found = false;
        for (int i = 1; i <= 500 && !found; ++i) {
            const double V = Potential(outer - i * step, L, model);
            if (V < top)
                found = true;
            else
                top = V;
        }
        if (!found) break;
        ++count;
        VnL = top;
    }
    nL = count;
    return count;
}

// Finds where the barrier at Rint rises above Ecm, interpolating between whole L: an excess of 2
// MeV at L = 40 and -1 MeV at L = 41 gives 40.67. The result is 0 when even L = 0 cannot pass, and
// Lmax when no crossing is found.
double FusionReaction::CriticalAngularMomentum()
{
    const int Lmax = int(std::max(300.0, Lgr + 30));
    double previous = Ecm - Potential(Rint, 0, -1);
    if (previous <= 0) return 0;
    for (int L = 1; L <= Lmax; ++L) {
        const double D = Ecm - Potential(Rint, L, -1);
        if (D < 0) return InterpolateLinear(previous, L - 1, D, L, 0.0);
        previous = D;
    }
    return Lmax;
}

// Follows the potential inwards to the first point above the given energy. If nothing stops the
// particle, the returned radius lies below Csum, and LimitingAngularMomentum uses exactly that to
// tell the two cases apart.
double FusionReaction::TurningPoint(double energy, double L, int model) const
{
    const double outer = Rint + 2;
    if (Csum > outer) return outer;
    const double step = (outer - Csum) / 1000;
    double r = outer;
    while (r >= Csum) {
        if (Potential(r, L, model) > energy) return r;
        r -= step;
    }
    return r;
}

// Returns the lowest L, starting from 1, that is turned back outside Csum, or last + 1 if none is.
// The search range depends on Lcrit, so Lcrit must be up to date.
double FusionReaction::LimitingAngularMomentum(double energy) const
{
    const int last = int(1.2 * (std::max(Lgr, Lcrit) + 5));
    int L = 1;
    for (; L <= last; ++L)
        if (TurningPoint(energy, L, -1) > Csum) return L;
    return L;
}

void FusionReaction::ComputeAngularMomenta()
{
    BarrierForWave(0, true, -1);
    // VL and rL are overwritten by the next BarrierForWave call, so the values for L = 0 are saved
    // at once.
    V0 = VL;
    r0 = rL;
    CountBarrierWaves(-1);
    Lcrit = CriticalAngularMomentum();
    Llim = LimitingAngularMomentum(Ecm);
}

double FusionReaction::PartialWaveTransmission(double L) const
{
    // The rotation here is that of the compound as a rigid sphere, unlike RotationalEnergy, which
    // treats the two nuclei as points at distance r.
    const double rotation = RotationalConstant * L * (L + 1) / compound->momentOfInertia;
    return norm * FermiFunction((VB + Q - (Ex - rotation)) / 4);
}

// Tunnelling through a parabolic barrier: 1 MeV below it with a curvature of 3 MeV gives 1 / (1 +
// exp(2.09)) = 0.11. The call also overwrites VL and rL.
double FusionReaction::HillWheelerTransmission(double L, bool scan)
{
    const double V = BarrierForWave(L, scan, -1);
    if (Ecm > V) return 1;
    return FermiFunction(2 * Pi * (V - Ecm) / BarrierCurvature());
}

double FusionReaction::ExcitationAfterRotation(double L) const
{
    return L > 0 ? Ex - RotationalConstant * L * (L + 1) / compound->momentOfInertia : Ex;
}

double FusionReaction::SymmetricFissionEnergy() const
{
    // Integer division puts an odd proton or neutron into the second fragment: Z = 117 splits into
    // 58 and 59.
    const Celement half(compound->Z / 2, compound->N / 2);
    const Celement rest(compound->Z - half.Z, compound->N - half.N);
    if (half.Z < 1 || rest.Z < 1) return 0;
    return half.DeformedCoulombEnergy(rest);
}

double ReactionCSInMaterial(const Celement &projectile, const Compound &material, double E)
{
    return ReactionCSOfMaterial(projectile, material).At(E);
}

ReactionCSOfMaterial::ReactionCSOfMaterial(const Celement &projectile, const Compound &material)
{
    static_assert(Slots == Compound::SlotCount, "one reaction per ingredient slot");
    for (int j = 0; j < Compound::SlotCount; ++j) {
        if (!material.IsIngredientUsed(j)) continue;
        // The energy of 1 is only a starting value, as At passes its own energy to the const
        // evaluation. Used ingredients are packed without gaps, so index j there is not the
        // ingredient slot.
        reactions[count].InitSingleElement(projectile, material.ingredients[j].Nucleus(), 1, true);
        fractions[count++] = material.ingredients[j].atomicFraction;
    }
}

double ReactionCSOfMaterial::At(double E)
{
    double sum = 0;
    for (int j = 0; j < count; ++j) sum += reactions[j].ReactionCrossSectionAt(E) * fractions[j];
    return sum;
}

double ReactionCSOfMaterial::At(double E, std::uint64_t &branches)
{
    double sum = 0;
    branches = 0;
    for (int j = 0; j < count; ++j) {
        unsigned b;
        sum += reactions[j].ReactionCrossSectionAt(E, b) * fractions[j];
        // The codes are placed side by side, 11 bits for each ingredient, so a change in any one
        // of them changes the whole value.
        branches = branches << 11 | b;
    }
    return sum;
}

ReactionCSTable::ReactionCSTable(const Celement &projectile, const Compound &material)
    : exact_(projectile, material), value_(NodeCount), code_(NodeCount), known_(NodeCount, 0)
{
}

double ReactionCSTable::At(double E)
{
    // Written as a negation so that a NaN also goes to the exact calculation.
    if (!(E >= Lowest && E <= Highest)) return exact_.At(E);
    // The nodes serve where the four share one branch code.
    const auto oneForm = [&](int j, double *f) {
        for (int i = 0; i < 4; ++i) {
            const int n = j - 1 + i - FirstNode;
            // Nodes are filled on first use. A separate flag is needed because zero is a valid
            // cross section.
            if (!known_[n]) {
                // Grid indices count from E = 1, where the logarithm is 0; subtracting FirstNode
                // turns them into array positions.
                value_[n] = exact_.At(std::exp((j - 1 + i) * Step), code_[n]);
                known_[n] = 1;
            }
            f[i] = value_[n];
        }
        // Across a change of formula the curve can have a kink or a step that a cubic through four
        // nodes would smear, so the exact value is computed there instead.
        const std::uint64_t *code = &code_[j - 1 - FirstNode];
        return code[0] == code[1] && code[1] == code[2] && code[2] == code[3];
    };
    double value;
    return CubicOnLogGrid(std::log(E), Step, last_, oneForm, value) ? value : exact_.At(E);
}
