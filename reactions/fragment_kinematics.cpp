/*
 * Turns a beam, a fragment and an energy into the fragment's velocity ratio to the beam and its
 * momentum widths, with models picked by the options and the reaction mechanism. Velocity requests
 * go from VelocityRatioOf through VelocityRatioInMaterial, which adds the two-body and
 * centre-of-mass limits, to a single model; width requests go through ParallelMomentumWidth. The
 * convolution branch of both ends in ConvolutionMomentumDistribution, which fills the shared
 * ParallelMomentumDist and ConvolutionResults. The next call overwrites both, so a caller must
 * take its numbers before asking for another fragment.
 */
#include "reactions/fragment_kinematics.h"

#include "core/distributions/distribution.h"
#include "core/distributions/math_helpers.h"
#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_optic.h"
#include "reactions/fusion.h"
#include "reactions/fusion_hooks.h"
#include "reactions/prefragment_model.h"
#include "reactions/statistical_deexcitation.h"
#include "reactions/two_body_reaction.h"

#include <algorithm>
#include <cmath>
#include <limits>

double ConvolutionResults[ConvolutionResultCount] = {};
distribution *ParallelMomentumDist = nullptr;

namespace {

double IonMassOf(const Celement &c)
{
    return c.IonMass(c.q);
}

int Mechanism()
{
    // Without an options record the mechanism counts as 0, which the rest of the code treats as
    // fragmentation.
    return OptionsRecord ? OptionsRecord->Reaction : 0;
}

// The natural element of ingredient i of the material.
Celement IngredientElement(const Compound &material, int i)
{
    const CIngradient &g = material.ingredients[i];
    Celement e(g.Z, g.N);
    e.mass = g.mass;
    return e;
}

// Nucleons picked up from the target: dN, dZ and whether the pick-up velocity rule applies.
bool PickupApplies(const Celement &beam, const Celement &fragment, int &dN, int &dZ)
{
    // dN and dZ are written even when the answer is false. For a beam with Z = 20, N = 28 and a
    // fragment with Z = 21, N = 27 they are 0 and 1; that pair is also a charge exchange, so the
    // rule is dropped for it when ChargeExchange_Pfaff is 1.
    dN = std::max(0, fragment.N - beam.N);
    dZ = std::max(0, fragment.Z - beam.Z);
    const bool chargeExchange = (fragment.Z == beam.Z + 1 && fragment.N == beam.N - 1) ||
                                (fragment.Z == beam.Z - 1 && fragment.N == beam.N + 1);
    return dN + dZ > 0 && OptionsRecord->Pfaff &&
           !(OptionsRecord->ChargeExchange_Pfaff == 1 && chargeExchange);
}

const Compound *TargetMaterial()
{
    return TargetBlock ? TargetBlock->material : nullptr;
}

// Velocity ratio of the model for the nucleus c (the symmetry and pick-up rules already applied).
double SingleModelRatio(const Cproj &beam, const Celement &c, double E, int model, double factor)
{
    // The pick-up factor multiplies the Borrel, Rami and Morrissey ratios, while the constant V0
    // ignores it. Model 4 is worked out in VelocityRatioInMaterial and gives 1 here; an unlisted
    // number such as 10 gives the factor alone.
    switch (model) {
    case 0:
        return V0;
    case 1:
        return c.BorrelVelocityRatio(beam, E) * factor;
    case 2:
        return c.RamiVelocityRatio(beam, E) * factor;
    case 3:
        // The factor goes in as a velocity shift of the whole shape, so it is already in the
        // centroid ratio. Mode 0 keeps the convolution from looking for a symmetric partner again,
        // since the caller has already put the partner in c.
        Celement::ParallelMomentumDistribution(c, E, 0, factor);
        return ConvolutionResults[ConvolutionRatioAtCentroid];
    case 5:
        return c.MorrisseyVelocityRatio(beam, E) * factor;
    case 4:
        return 1;
    default:
        return factor;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Velocity ratios

double Celement::VelocityRatioInMaterial(const Cproj &beam, const Celement &fragment, double E, int model,
                                         bool twoBody, const Compound &material, bool skip)
{
    if (skip) return 1;
    const int mechanism = Mechanism();
    Compound &m = const_cast<Compound &>(material);
    Celement target = IngredientElement(material, 0);
    // Model 10 is not a velocity model: it makes the last line return the centre-of-mass ratio
    // whatever value holds. The main ingredient replaces the first one as the target for these
    // mechanisms.
    if (mechanism == 1 || mechanism == 2) {
        model = 10;
        twoBody = false;
        target = IngredientElement(material, m.MainIngredient());
    } else if (mechanism >= 3 && mechanism <= 7) {
        return 1;
    }
    double value;
    if ((twoBody && VelocityExceed == 1) || model == 4) {
        // The partner is what remains of target plus beam once the fragment has left, so nucleon
        // numbers balance.
        const Celement partner(target.Z + beam.Z - fragment.Z, target.N + beam.N - fragment.N);
        const int pZ = target.Z + beam.Z - fragment.Z, pN = target.N + beam.N - fragment.N;
        double vt = V0;
        // An impossible or far too large partner skips the two-body kinematics and leaves vt at
        // V0.
        if (pZ >= 0 && pZ <= 200 && pN >= 0 && pN <= 500) {
            const double theta = BeamAxisOffset[1] * 1e-3 * 180 / M_PI; // mrad -> degrees
            vt = TwoBodyVelocityRatio(E, beam, target, fragment, partner, theta);
        }
        if (model == 4) {
            value = vt;
        } else {
            value = VelocityRatioByModel(beam, fragment, E, model);
            // The two-body ratio is an upper limit here: a model value above it is cut down to it,
            // a lower one stays.
            if (twoBody && VelocityExceed == 1 && mechanism == 0 && value > vt) value = vt;
        }
    } else {
        value = VelocityRatioByModel(beam, fragment, E, model);
    }
    const double Mb = IonMassOf(beam);
    // The velocity of the centre of mass over that of the beam. It is the lower limit of the
    // result: a beam of 48 u on a target of 9 u gives 48 / 57 = 0.842, and a model value of 0.80
    // is raised to that.
    const double t = Mb / (Mb + target.mass);
    return t > value || model == 10 ? t : value;
}

double VelocityRatioOf(const Cproj &beam, const Celement &fragment, double E, bool skip)
{
    const Compound *material = TargetMaterial();
    if (skip || !material) return 1;
    return Celement::VelocityRatioInMaterial(beam, fragment, E, OptionsRecord->VelocityMethod, true,
                                             *material, false);
}

// Applies one of two rules before calling the model. Without pick-up a light fragment is replaced
// by its heavy partner when the Symmetry option is on; with pick-up the model is asked for the
// core, and the pick-up factor accounts for the added nucleons.
double VelocityRatioByModel(const Cproj &beam, const Celement &fragment, double E, int model)
{
    int dN, dZ;
    const bool fragmentation = Mechanism() == 0;
    if (!(PickupApplies(beam, fragment, dN, dZ) && fragmentation)) {
        Celement c(fragment);
        // SymmetricPartner leaves c alone when the fragment is not light, so c then still holds
        // the fragment itself.
        if (OptionsRecord->Symmetry == 1 && fragmentation) fragment.SymmetricPartner(beam, c);
        return SingleModelRatio(beam, c, E, model, 1);
    }
    const Celement c(fragment.Z - dZ, fragment.N - dN);
    const double f = E <= 0 ? 1 : beam.PickupVelocityFactor(dN + dZ, E);
    if (model == 0) return V0;
    return SingleModelRatio(beam, c, E, model, f);
}

double Celement::VelocityRatio(const Cproj &beam, const Celement &fragment, double E)
{
    return VelocityRatioByModel(beam, fragment, E, 5);
}

double VelocityRatioRami(const Celement &fragment, double E)
{
    return Projectile ? fragment.RamiVelocityRatio(*Projectile, E) : 1;
}

// Energy balance per nucleon: each unit of mass removed costs BindingEnergyVV0. With a cost of 8
// MeV, a 48 u beam at 100 MeV/u and a 40 u fragment, x = 1 - 8 * 8 / 4000 = 0.984 and the ratio is
// 0.992 before ShiftVV0 is added.
double Celement::BorrelVelocityRatio(const Celement &beam, double E) const
{
    if (IsSameNucleus(beam)) return 1;
    const double Mb = IonMassOf(beam);
    double Mc = IonMassOf(*this);
    if (Mc > Mb) { // picked-up nucleons: the mirror mass below the beam
        // A beam of 48 u and a fragment of 50 u give 96 - 50 = 46 u. At exactly twice the beam
        // mass the mirror is 0, and half the beam mass is used so that the division below stays
        // finite.
        Mc = std::fabs(2 * Mb - Mc);
        if (Mc == 0) Mc = Mb / 2;
    }
    double ratio = 0;
    if (E > 0) {
        const double x = 1 - (Mb - Mc) * BindingEnergyVV0 / (E * Mc);
        ratio = x < 0 ? 0 : std::sqrt(x);
    }
    return ratio + ShiftVV0;
}

// The excitation energy is taken out of the kinetic energy. An excitation of 100 MeV for A = 40 at
// 100 MeV/u gives x = 1 - 200 / 4000 = 0.95, a ratio of 0.975. When the cost exceeds the energy
// the ratio is 0.01, not 0.
double Celement::RamiVelocityRatio(const Celement &beam, double E) const
{
    if (IsSameNucleus(beam) || E <= 0 || !MainPrefragmentModel) return 1;
    double A = this->A;
    // The local A hides the member on purpose of the option: it may become the prefragment mass
    // from the reference model, while the excitation still comes from the main model.
    if (OptionsRecord->RamiPrefragment && ReferencePrefragmentModel) {
        Celement prefragment;
        A = ReferencePrefragmentModel->FindPrefragment(*this, prefragment);
    }
    const double excitation = MainPrefragmentModel->MeanExcitation(A, false, false, true, false);
    const double x = 1 - 2 * excitation / (E * A);
    return x < 0 ? 0.01 : std::sqrt(x);
}

double Celement::MorrisseyVelocityRatio(const Celement &beam, double E) const
{
    if (IsSameNucleus(beam) || E < 1e-5) return 1;
    const double Mb = IonMassOf(beam), Mc = IonMassOf(*this);
    const OptionsRecordType &o = *OptionsRecord;
    // K runs linearly from K_Morr_Half at half the beam mass to K_Morr at the full beam mass and
    // is flat outside that span. For a 48 u beam, a 36 u fragment gets the mean of the two.
    const double K =
        o.K_Morr_Half + (o.K_Morr - o.K_Morr_Half) / (Mb / 2) * std::max(0.0, std::min(Mc, Mb) - Mb / 2);
    const double beta = BetaFromEnergy(E), gamma = GammaFromEnergy(E);
    const double h =
        std::fabs(Mb - Mc) * std::max(K, 0.1) * (gamma + 1) / (beta * gamma * Mb * AtomicMassUnitMeV);
    // h is the velocity lost in the beam's frame. Adding velocities relativistically gives (beta -
    // h) / (1 - beta h), which to first order in h is beta - h (1 - beta^2).
    const double t = beta - std::min(std::max(h, 0.0), 0.99999) * (1 - beta * beta);
    return t < 0 ? 0 : std::min(t, 0.99999) / beta;
}

// Called on the beam, so A is the beam's mass number. The n gained nucleons enter with weight n /
// (A + n). With A = 48, n = 2, beta = 0.4 and 400 MeV/c per beam nucleon, the change is 2 / 50 *
// (220 - 400) / 931.5 = -0.0077 and the factor 0.981. A slower beam, below 220 MeV/c per nucleon,
// is raised instead.
double Celement::PickupVelocityFactor(int n, double E) const
{
    const double beta = BetaFromEnergy(E);
    if (!(beta > 0)) return 1;
    const double pb = MomentumFromMassAndEnergy(A, E, 0);
    double r = beta + double(n) / (A + n) * (220 - pb / A) / 931.5;
    if (r <= 0) r = 1e-5;
    return r / beta;
}

// Gives the partner the mass the fragment leaves over and places it on the line in N and Z through
// the beam with slope e. For a beam Z = 20, N = 28 and a fragment Z = 8, N = 8, e = 12 / 20 = 0.6,
// Ar = 32 and n = (32 - 3.2) / 1.6 = 18, so the partner has Z = 14, N = 18. On false the partner
// is not touched.
bool Celement::SymmetricPartner(const Celement &beam, Celement &partner) const
{
    if (A >= beam.A / 2.0) return false;
    double e = std::max(1, beam.Z - Z);
    if (beam.N - N > 1) e /= beam.N - N;
    const int Ar = beam.A - A;
    const int n = int(std::trunc((Ar - (beam.Z - beam.N * e)) / (e + 1) + 0.5));
    partner = Celement(Ar - n, n);
    return true;
}

double EnergyFromVelocityRatio(double E, double r)
{
    // A ratio of exactly 1 skips the trip through beta, so the energy comes back without rounding.
    return r == 1 ? E : EnergyFromBeta(BetaFromEnergy(E) * r);
}

double MomentumGaussianAtAngle(double mass, double sPar, double sPerp, double energy, double angle)
{
    if (sPar <= 0) sPar = 1;
    if (sPerp <= 0) sPerp = 1;
    // Half the squared relativistic momentum: p^2 c^2 = T (T + 2 M c^2).
    const double D = energy * (energy + 2 * mass * 931.494061) / 2;
    // p (1 - cos) is the momentum missing along the beam and p sin the momentum across it; D
    // already holds the half of the Gaussian exponent.
    const double c = 1 - std::cos(angle);
    const double s = std::sin(angle);
    return std::sqrt(D) * std::exp(-D * (c * c / sPar + s * s / sPerp));
}

// ---------------------------------------------------------------------------
// Widths

double GoldhaberWidth(double Ap, double Af)
{
    // A loss below one nucleon counts as one, so the width does not vanish for equal masses. Ap =
    // 48 and Af = 40 give Sigma0 * sqrt(40 * 8 / 47) = 2.61 Sigma0.
    const double removed = std::fabs(Ap - Af);
    double x = Af * (removed >= 1 ? removed : 1);
    if (Ap - 1 >= 1) x /= Ap - 1;
    return Sigma0 * std::sqrt(x);
}

double SigmaCorr1Width(double sigma)
{
    const double Mb = Projectile ? IonMassOf(*Projectile) : 0;
    // A 48 u beam and a sigma of 90 give 32 + 90 - 20 = 102. Without a projectile the mass term is
    // 0.
    return std::max(0.1, 2.0 / 3.0 * Mb + sigma - 20);
}

double OrbitalDispersionFactor(int model, double sigma, const Celement &fragment, bool check)
{
    const OptionsRecordType &o = *OptionsRecord;
    if (model == 0 && (!check || o.sigma_corr[0])) {
        const Compound *material = TargetMaterial();
        const double c = material && Projectile ? fragment.CoulombFactor(*material, Projectile->energy) : 0;
        return c > 0 ? sigma * std::sqrt(c) : sigma * 0.1;
    }
    if (model == 1 && (!check || o.sigma_corr[1])) return SigmaCorr1Width(sigma);
    return sigma;
}

// Adds the recoil of the evaporated nucleons to the prefragment's width in quadrature, then scales
// by the momentum ratio at equal velocity. Going from A = 44 to 40 with q = 60 and sigma = 200
// gives sqrt(4 * 3600 + 40000) = 233, times 40 / 44, about 212 MeV/c.
double Celement::AddEvaporationWidth(const Celement &prefragment, const Celement &fragment, double sigma)
{
    const double E = Projectile ? Projectile->energy : 0;
    const double excitation =
        ReferencePrefragmentModel
            ? ReferencePrefragmentModel->MeanExcitation(prefragment.A, false, false, true, false)
            : 0;
    const double T = NuclearTemperature(prefragment, excitation, false);
    const double q = MomentumFromMassAndEnergy(1, T, 0); // one nucleon of kinetic energy T
    const double pP = prefragment.MomentumFromEnergy(E);
    // Also reached without a projectile, when E is 0 and the prefragment has no momentum to divide
    // by.
    if (!(pP > 0)) return sigma;
    return fragment.MomentumFromEnergy(E) / pP *
           std::sqrt((prefragment.A - fragment.A) * q * q + sigma * sigma);
}

// Follows the compound down to the residue one nucleon at a time and sums the variance of the
// recoil velocity along one axis. Each step adds T / u divided by the daughter's mass squared. A
// single emission at T = 2 MeV to a residue of 100 u gives 100 * 931.5 * sqrt(2 / 931.5 / 10000) =
// 43 MeV/c.
double Celement::FusionResidueMomentumWidth(const Celement &compound, const Celement &residue, double Ex)
{
    const int emitted = compound.A - residue.A;
    if (emitted <= 0) return 0;
    // The mass excess difference is spread evenly, so every step pays the same average energy s.
    const double s = (compound.MassExcess() - residue.MassExcess()) / emitted;
    auto neutronExcess = [](const Celement &c) { return c.Z <= 1 ? double(c.N) : double(c.N) / c.Z; };
    Celement emitter(compound.Z, compound.N);
    double excitation = Ex, sum = 0;
    for (int k = 0; k < emitted; ++k) {
        // The emitter loses a neutron while it is richer in neutrons than the residue and a proton
        // otherwise, which steers the chain towards the residue's N / Z.
        const bool neutron = neutronExcess(emitter) > neutronExcess(residue);
        const Celement daughter(emitter.Z - (neutron ? 0 : 1), emitter.N - (neutron ? 1 : 0));
        excitation = daughter.ExcitationAfterEmission(excitation - s);
        const double T = NuclearTemperature(emitter, excitation, false);
        sum += T / AtomicMassUnitMeV / (double(daughter.A) * daughter.A);
        // Moves on last, because the temperature above belongs to the nucleus that emitted.
        emitter = daughter;
    }
    return IonMassOf(residue) * AtomicMassUnitMeV * std::sqrt(sum);
}

double Celement::ResidueWidthOrZero(const Celement &compound, const Celement &residue, double Ex)
{
    return Ex <= 0 ? 0 : FusionResidueMomentumWidth(compound, residue, Ex);
}

double Celement::MomentumSpreadFromEnergy(const Celement &ion, double E, double dp)
{
    if (E < 1e-5) return 0;
    const double p = ion.MomentumFromEnergy(E);
    // Half the velocity difference between p + dp and p - dp, relative to the velocity at p. The
    // lower momentum is held at 1e-5 so that a large dp cannot make it negative.
    const double spread = 0.5 *
                          (ion.BetaFromMomentum(p + dp) - ion.BetaFromMomentum(std::max(p - dp, 1e-5))) /
                          ion.BetaFromMomentum(p);
    return spread * 4 * OptionsRecord->Asymmetry / 100 / 2.5066282746310002;
}

namespace {

// Gets the width from the energy u needed to separate the prefragment from the lost part.
// FriedmanMode selects the Q value (0), the mean excitation (1) or their sum (2).
double FriedmanWidth(const Celement &fragment)
{
    const OptionsRecordType &o = *OptionsRecord;
    const Cproj &beam = *Projectile;
    const double Mb = IonMassOf(beam);
    Celement P(fragment);
    double Mp = IonMassOf(fragment);
    if (o.Apf && ReferencePrefragmentModel) Mp = ReferencePrefragmentModel->FindPrefragment(fragment, P);
    double u = 0;
    if (o.FriedmanMode == 0 || o.FriedmanMode == 2) u += P.FragmentationQValue();
    if ((o.FriedmanMode == 1 || o.FriedmanMode == 2) && ReferencePrefragmentModel)
        u += ReferencePrefragmentModel->MeanExcitation(Mp, false, false, true, false);
    double sigma;
    // With no positive separation energy there is no wave number to form, and u would also divide
    // the Coulomb term below, so the plain Sigma0 is used.
    if (fragment.IsSameNucleus(beam) || u <= 0) {
        sigma = Sigma0;
    } else {
        const double d = std::fabs(Mb - Mp);
        // Reduced mass of the prefragment and the lost part. For 48 u to 40 u it is 40 * 8 / 48 =
        // 6.67 u; with u = 60 MeV this gives k = 863 MeV/c, R = 4.10, x = 18.0 and, without the
        // Coulomb term, sigma of about 148 MeV/c.
        const double mu = Mp * d / (d + Mp) * AtomicMassUnitMeV;
        const double k = std::sqrt(2 * std::fabs(u) * mu);
        const double R = 1.2 * std::cbrt(Mp);
        double M = 1;
        if (o.Coulomb_Friedman) {
            const double C = std::abs(beam.Z - P.Z) * 1.438 * P.Z / R / u;
            // M is 1 without charge loss and grows with C: C = 1 gives 1.5 / 1.414 = 1.06, so the
            // barrier widens the distribution.
            M = (1 + C / 2) / std::sqrt(1 + C);
        }
        const double x = R * k / 197;
        sigma = k * std::sqrt((0.5 / x) * (M + 1 / x));
    }
    // Without the prefragment option Mp is an ion mass that rarely equals the whole number A, so
    // the call is still made; P is then the fragment itself, no nucleon is evaporated and sigma
    // comes back unchanged.
    if (Mp != fragment.A && beam.energy > 0) sigma = Celement::AddEvaporationWidth(P, fragment, sigma);
    return sigma;
}

} // namespace

double ParallelMomentumWidth(const Celement &fragment, int method, bool correct, bool skip)
{
    if (skip || !Projectile) return 0;
    const int mechanism = Mechanism();
    if (mechanism == 1) {
        // No compound nucleus, or a residue that has lost nothing: a tiny positive width stands
        // for no spread.
        if (!FusionCompound || fragment.A == FusionCompound->A) return 0.001;
        // The excitation in the middle of the target is preferred; the entrance value serves when
        // that one is not positive.
        double Ex = ReactionPlaces[ReactionPlaceMiddle][ReactionPlaceExcitation];
        if (Ex <= 0) Ex = ReactionPlaces[ReactionPlaceEntrance][ReactionPlaceExcitation];
        return Ex <= 0 ? 0 : Celement::FusionResidueMomentumWidth(*FusionCompound, fragment, Ex);
    }
    if (mechanism >= 2 && mechanism <= 8) return 0;
    double sigma = method == 1 ? SigmaM : method == 3 ? SigmaConvol : Sigma0;
    // The Coulomb factor comes before the mass correction, which adds a constant and so would give
    // another result in the other order. Methods 2 and 3 do not use this sigma: the Friedman width
    // has its own, and the convolution applies the Coulomb factor itself.
    if (method != 2 && correct) {
        sigma = OrbitalDispersionFactor(0, sigma, fragment, true);
        if (OptionsRecord->sigma_corr[1]) sigma = SigmaCorr1Width(sigma);
    }
    const double d = IonMassOf(*Projectile) - IonMassOf(fragment);
    switch (method) {
    case 0: {
        const double Mb = IonMassOf(*Projectile);
        // The Goldhaber formula with ion masses in place of mass numbers for the loss and the
        // beam, and with the corrected sigma, which is why GoldhaberWidth is not called.
        double x = fragment.A * (std::fabs(d) >= 1 ? std::fabs(d) : 1);
        if (Mb - 1 >= 1) x /= Mb - 1;
        return sigma * std::sqrt(x);
    }
    case 1:
        return std::fabs(d) >= 1 ? sigma * std::sqrt(std::fabs(d)) : sigma;
    case 2:
        return FriedmanWidth(fragment);
    case 3:
        // Only the sigma is read, so the costly numbers about the peak are not asked for.
        ConvolutionMomentumDistribution(fragment, Projectile->energy, OptionsRecord->Symmetry, 1, false);
        return ConvolutionResults[ConvolutionSigma];
    default:
        return sigma;
    }
}

double LaboratoryParallelWidth(double parallel, double E)
{
    // Method 3 matters for fragmentation only; under other mechanisms the width did not come from
    // the convolution and takes the Lorentz factor.
    const bool laboratory = Mechanism() == 0 && OptionsRecord && OptionsRecord->MomentumMethod == 3;
    return laboratory ? parallel : parallel * GammaFromEnergy(E);
}

double Celement::LongitudinalMomentumWidth(const Celement &fragment, bool skip)
{
    return ParallelMomentumWidth(fragment, OptionsRecord->MomentumMethod, true, skip);
}

// Returns the transverse width and hands the parallel one back through the reference, so both come
// from one evaluation of the model.
double Celement::TransverseMomentumWidth(const Celement &fragment, bool skip, double &parallel)
{
    parallel = ParallelMomentumWidth(fragment, OptionsRecord->MomentumMethod, true, skip);
    switch (Mechanism()) {
    case 0: {
        const Cproj &beam = *Projectile;
        // The transverse momentum is not changed by the boost along the beam: it takes the width the
        // reaction makes in the projectile's frame. The Goldhaber and Morrissey widths are that width;
        // the convolution model's parallel width is the laboratory one, with the Lorentz factor, the
        // square root of beta and the exponential tail of its parallel shape, so it gives its
        // Gaussian's width in the projectile's frame.
        const double own = OptionsRecord->MomentumMethod == 3 && !skip
                               ? ConvolutionFrameWidth(fragment, beam.energy)
                               : parallel;
        if (fragment.A == beam.A) return own;
        const double Mf = IonMassOf(fragment), Mb = IonMassOf(beam);
        // The deflection SigmaD shrinks with the mass lost and joins the reaction's width in
        // quadrature. For 48 u to 40 u, SigmaD = 200 and own = 150: 40000 * (40 / 48) * (39 / 47)
        // + 22500 = 50160, a width of 224 MeV/c.
        const double m = beam.A > 1 && fragment.A > 1 ? (Mf - 1) / (Mb - 1) : 1;
        return std::sqrt(SigmaD * SigmaD * (Mf / Mb) * m + own * own);
    }
    case 1:
        return parallel * 1.4142135623730951;
    default:
        return parallel;
    }
}

// ---------------------------------------------------------------------------
// The convolution model

namespace {

// The numbers read off the shape at once: its widths at half maximum, the
// excitation, the slope and the ratio at the mean.
void FillConvolutionResults(distribution &d, double f, double l, double ratioAtMean)
{
    const double sigma = d.SigmaFromFWHM(nullptr);
    ConvolutionResults[ConvolutionFWHM] = sigma * 2.3548; // as distribution::FWHM
    ConvolutionResults[ConvolutionExcitation] = f;
    ConvolutionResults[ConvolutionSlope] = l;
    ConvolutionResults[ConvolutionSigma] = sigma;
    ConvolutionResults[ConvolutionRatioAtMean] = ratioAtMean;
}

// The numbers about the peak's centroid (its smoothed, spline-refined
// position): the left and right widths and the velocity ratio there. They
// cost as much as the shape itself and only the velocity ratio asks for them.
void FillPeakResults(distribution &d, double beta, const Celement &fragment)
{
    // The peak centroid is found once: the left width writes it, the right width takes it as given.
    double centre = 0;
    // A shape that is zero throughout has no half height; the right width and the centroid are
    // then found by separate calls instead of from centre. The left width must come first because
    // it fills centre.
    const bool peaked = d.values[d.MaxIndex()] / 2.0 > 0.0;
    ConvolutionResults[ConvolutionLeftWidth] = d.LeftWidth(1, &centre);
    ConvolutionResults[ConvolutionRightWidth] = d.RightWidth(peaked ? 3 : 1, &centre);
    ConvolutionResults[ConvolutionRatioAtCentroid] =
        fragment.BetaFromMomentum(peaked ? centre : d.PeakCentroid(2)) / beta;
}

// Used both to clear these results and to copy them into a kept shape, so a further result that
// depends on the peak belongs in this list.
constexpr int PeakResults[] = {ConvolutionLeftWidth, ConvolutionRightWidth, ConvolutionRatioAtCentroid};

// Marks the peak's numbers as not computed.
void ClearPeakResults()
{
    // NaN keeps numbers left from an earlier shape from passing as those of the present one.
    for (int i : PeakResults) ConvolutionResults[i] = std::numeric_limits<double>::quiet_NaN();
}

// The shapes the convolution model made last on this thread, each with
// every number it was made from. The transport of one fragment asks for the
// same shape more than once (the longitudinal and the transverse widths at
// the beam energy, the velocity at the beam energy, the symmetric partner
// of a light fragment); a kept shape is the same to the last bit.
struct KeptConvolutionShape
{
    // Must equal the number of values listed where ConvolutionMomentumDistribution builds its key.
    static constexpr int KeyLength = 12;
    double key[KeyLength] = {};
    bool used = false;
    distribution shape;
    double results[ConvolutionResultCount] = {};
    bool peak = false; // the peak's numbers are among the results
};

struct KeptConvolutionShapes
{
    static constexpr int Count = 8;
    KeptConvolutionShape entries[Count];
    // The slot written next. Slots are filled in turn and the oldest is replaced, whether or not
    // it was used again since.
    int next = 0;
};

KeptConvolutionShapes &ConvolutionShapes()
{
    thread_local KeptConvolutionShapes kept;
    return kept;
}

bool SameKey(const double *a, const double *b)
{
    // Two NaN count as equal; with plain comparison a key holding one would not match itself and
    // the shape would be rebuilt at each request.
    return std::equal(a, a + KeptConvolutionShape::KeyLength, b,
                      [](double x, double y) { return x == y || (x != x && y != y); });
}

// The prefragment of the convolution model (the fragment before its evaporation) into prefragment, and
// its mass: the beam's for the beam itself.
double ConvolutionPrefragmentMass(const Cproj &beam, const Celement &fragment, Celement &prefragment)
{
    prefragment = fragment;
    if (fragment.IsSameNucleus(beam)) return IonMassOf(beam);
    PrefragmentModel *reference = ReferencePrefragmentModel;
    // Without a reference model the fragment is its own prefragment, and the mass number stands in
    // for the mass.
    if (!reference) return fragment.A;
    if (!reference->IsValid()) reference->Rebuild();
    return reference->FindPrefragment(fragment, prefragment);
}

// The width of the convolution model's Gaussian in the projectile's frame (MeV/c) for a prefragment of
// mass t made by a beam of mass Mb at E: SigmaConv sqrt(w t / (Mb - 1)), w the nucleons the beam lost,
// with the square root of the Coulomb factor of the fragment in the target at E.
double ConvolutionGaussianWidth(const Celement &fragment, double E, double Mb, double t)
{
    // At least one nucleon counts as lost, so the width stays above zero for the beam itself. Mb =
    // 48 and t = 44 give sqrt(4 * 44 / 47) = 1.94 times SigmaConvol before the Coulomb factor.
    const double w = std::max(1.0, std::fabs(Mb - t));
    const Compound *material = TargetMaterial();
    const double c = material ? fragment.CoulombFactor(*material, E) : 0;
    const double g = c > 0 ? std::sqrt(c) : 0.1;
    return SigmaConvol * std::sqrt(w * t / std::max(1.0, Mb - 1)) * g;
}

} // namespace

double ConvolutionFrameWidth(const Celement &fragment, double E)
{
    if (!Projectile || !OptionsRecord) return 0;
    const Cproj &beam = *Projectile;
    // Picked-up nucleons: the core's width scaled in mass, as its distribution is.
    int dN, dZ;
    if (PickupApplies(beam, fragment, dN, dZ)) {
        const Celement core(fragment.Z - dZ, fragment.N - dN);
        // The recursion ends after one step: the core has no more neutrons or protons than the
        // beam, so the pick-up rule cannot apply to it.
        return ConvolutionFrameWidth(core, E) * fragment.A / core.A;
    }
    Celement prefragment;
    const double t = ConvolutionPrefragmentMass(beam, fragment, prefragment);
    return ConvolutionGaussianWidth(fragment, E, IonMassOf(beam), t);
}

distribution &Celement::ParallelMomentumDistribution(const Celement &fragment, double E, int mode, double v)
{
    return ConvolutionMomentumDistribution(fragment, E, mode, v, true);
}

distribution &ConvolutionMomentumDistribution(const Celement &fragment, double E, int mode, double v, bool peak)
{
    if (!ParallelMomentumDist) ParallelMomentumDist = new distribution(0, 1, NPsimple);
    // d is the shared work distribution, and the nested calls below write into it too. They must
    // therefore finish before this fragment's own shape is built.
    distribution &d = *ParallelMomentumDist;
    if (!Projectile || !OptionsRecord) return d; // no beam: nothing to compute
    const Cproj &beam = *Projectile;
    const OptionsRecordType &o = *OptionsRecord;
    const double Mb = IonMassOf(beam);

    // Picked-up nucleons: the distribution of the core, moved by the pick-up factor and scaled in mass.
    int dN, dZ;
    if (PickupApplies(beam, fragment, dN, dZ)) {
        const Celement core(fragment.Z - dZ, fragment.N - dN);
        const double f = E <= 0 ? 1 : beam.PickupVelocityFactor(dN + dZ, E);
        ConvolutionMomentumDistribution(core, E, 0, f, peak);
        // Scaling momentum with mass leaves velocities alone, so the velocity ratios found for the
        // core still hold. The sigma does change and is read again; the other entries stay those
        // of the core.
        d.ScaleX(double(fragment.A) / core.A, true);
        ConvolutionResults[ConvolutionSigma] = d.SigmaFromFWHM(nullptr);
        return d;
    }

    // A light fragment moves with its heavy partner.
    if (mode == -1) mode = o.Symmetry;
    Celement partner;
    const bool symmetric = mode == 1 && beam.A / 2.0 > fragment.A && fragment.SymmetricPartner(beam, partner);
    double partnerRatio = 1;
    if (symmetric) {
        // Mode 0 stops the partner from seeking a partner of its own. Only its ratio at the mean
        // is kept; its shape in d is overwritten below.
        ConvolutionMomentumDistribution(partner, E, 0, v, false);
        partnerRatio = ConvolutionResults[ConvolutionRatioAtMean];
    }

    // Prefragment and excitation measure.
    PrefragmentModel *reference = ReferencePrefragmentModel;
    const bool isBeam = fragment.IsSameNucleus(beam);
    Celement prefragment(fragment);
    const double t = ConvolutionPrefragmentMass(beam, fragment, prefragment);
    const double w = std::max(1.0, std::fabs(Mb - t));
    double f = 0;
    // Keeps the index into Coef and Shift between 0 and 2 even for another ConvolutionMethod, for
    // which f is 0 and the shape becomes a plain Gaussian.
    const int cm = std::clamp(o.ConvolutionMethod, 0, 2);
    if (!isBeam) {
        switch (o.ConvolutionMethod) {
        case 0:
            f = std::max(8.0, prefragment.FragmentationQValue());
            break;
        case 1:
            f = reference ? reference->MeanExcitation(t, false, false, true, false) : 0;
            break;
        case 2:
            // Four nucleons lost give 56.
            f = 14 * w;
            break;
        default:
            f = 0;
        }
        // A negative excitation becomes a small positive one, so the exponential tail is still
        // built.
        if (f < 0) f = 0.1;
    }

    const double p0 = fragment.MomentumFromEnergy(E);
    double beta = BetaFromEnergy(E);
    double l = std::sqrt(std::fabs(f) * t) / beta * o.Coef[cm];
    // At zero velocity the slope above was divided by 0, so both are replaced by finite values
    // before they enter the key and the ratios.
    if (!(beta > 0)) {
        l = 1;
        beta = 1e-5;
    }
    const double I = ConvolutionGaussianWidth(fragment, E, Mb, t) * GammaFromEnergy(E);

    // Everything the shape below is made from.
    const double key[KeptConvolutionShape::KeyLength] = {double(d.n), fragment.IonMass(fragment.q), E,     p0,
                                                          beta,        l,                            I,     o.Shift[cm],
                                                          f,           symmetric ? 1.0 : 0.0,        partnerRatio, v};
    KeptConvolutionShapes &kept = ConvolutionShapes();
    for (KeptConvolutionShape &k : kept.entries) {
        if (!k.used || !SameKey(k.key, key)) continue;
        d.CopyFrom(k.shape);
        std::copy(k.results, k.results + ConvolutionResultCount, ConvolutionResults);
        // The kept shape was made without the peak's numbers: they are worked out now and stored,
        // so the next request finds them.
        if (peak && !k.peak) {
            FillPeakResults(d, beta, fragment);
            for (int i : PeakResults) k.results[i] = ConvolutionResults[i];
            k.peak = true;
        }
        return d;
    }

    auto gaussian = [&] { d.SetGaussian(-3 * I, 3 * I, p0, std::max(I, 1e-6)); };
    bool filled = false;
    if (f > 0 && E > 0) {
        const double K = std::sqrt(beta) * I;
        // The range reaches further down than up because the tail runs to low momenta, and it
        // stops just above zero momentum. With p0 = 20000, l = 150 and K = 250 it goes from about
        // 17600 to 21000 MeV/c.
        d.SetRange(p0 - std::min(6 * (l + K), p0) + 1e-6 * p0, p0 + 4 * K);
        const double P = o.Shift[cm] * l;
        auto gauss = [&](double R) { return std::exp(-0.7071067811865475 * R * R / (K * K)); };
        // Beyond V = 19.9 the tail goes on as the Gaussian over the ratio Q of
        // the Gaussian to the erfc at the last point before it (1 when none),
        // taken only when a point beyond asks for it.
        double Q = 1, lastR = 0, lastErfc = 0;
        bool fresh = false; // lastR, lastErfc not yet in Q
        filled = true;
        for (int i = 0; i <= d.n; ++i) {
            const double R = d.Abscissa(i) - p0;
            // A Gaussian of width K folded with an exponential of slope l is, up to a constant,
            // exp(S) erfc(V); P shifts the result by Shift times l.
            const double S = (K * K / (2 * l) + R - P) / l;
            const double U = std::exp(std::min(S, 100.0));
            const double V = (K * K / l + R - P) / (std::sqrt(2.0) * K);
            // Where the exponent is far too large, or erfc runs out already in the lower half of
            // the points, the folded form cannot be evaluated and the Gaussian replaces it.
            if (S > 2000 || l <= 0 || (V >= 19.9 && i < d.n / 2)) {
                filled = false;
                break;
            }
            double value;
            if (V < 19.9) {
                double erfc = Erfc(V);
                // Keeps the divisor of Q away from zero.
                if (std::fabs(erfc) < 1e-170) erfc = 1e-170;
                value = 0.5 * U * erfc;
                lastR = R;
                lastErfc = erfc;
                fresh = true;
            } else {
                // Dividing by Q makes the continuation equal to the last erfc at lastR, so the
                // tail joins without a step.
                if (fresh) Q = gauss(lastR) / lastErfc;
                fresh = false;
                value = 0.5 * U * gauss(R) / std::max(Q, 1e-50);
            }
            d.values[i] = std::max(0.0, value);
        }
        d.ResetStatistics();
    }
    // The fallback also covers f = 0, E = 0 and a folded shape whose mean is not positive.
    if (!filled || !(d.Mean() > 0)) gaussian();
    d.ResetStatistics();

    double ratio = fragment.BetaFromMomentum(d.Mean()) / beta;
    if (symmetric) {
        const double pShift = p0 > 0 ? p0 : 0.001; // a momentum of 0 or less shifts by its 0.001 MeV/c stand-in
        // Moves the mean towards the partner's velocity: p0 = 6000 with ratios 0.990 for the
        // partner and 0.985 here shifts by +30 MeV/c. The ratio is then read again from the moved
        // shape.
        d.ShiftX(partnerRatio * pShift - ratio * pShift);
        d.ResetStatistics();
        ratio = fragment.BetaFromMomentum(d.Mean()) / beta;
    }
    if (v != 1) {
        // The shift is the momentum between beta and beta v, so v below 1 moves the shape down
        // while its width stays.
        d.ShiftX(fragment.MomentumFromBeta(beta * v) - fragment.MomentumFromBeta(beta));
        d.ResetStatistics();
        ratio = fragment.BetaFromMomentum(d.Mean()) / beta;
    }
    FillConvolutionResults(d, f, l, ratio);
    if (peak)
        FillPeakResults(d, beta, fragment);
    else
        ClearPeakResults();
    // The slot is taken only now because the nested call for the partner may have stored its own
    // shape and moved next on.
    KeptConvolutionShape &k = kept.entries[kept.next];
    kept.next = (kept.next + 1) % KeptConvolutionShapes::Count;
    std::copy(key, key + KeptConvolutionShape::KeyLength, k.key);
    k.shape.CopyFrom(d);
    std::copy(ConvolutionResults, ConvolutionResults + ConvolutionResultCount, k.results);
    k.peak = peak;
    k.used = true;
    return d;
}
