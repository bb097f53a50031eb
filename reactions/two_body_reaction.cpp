/*
 * Works out the relativistic kinematics of a reaction with two products, from rest energies to
 * laboratory angles and energies. Each product is held twice, as a laboratory particle and as a
 * centre-of-mass image: SetEnergy fills the images from the projectile energy and SetCMAngle
 * boosts them into the laboratory. A changed excitation or nucleus therefore reaches the
 * kinematics once SetEnergy has run again. The table class repeats the boost over a grid of
 * centre-of-mass angles and answers its queries by interpolation. EvaporateProduct stands apart
 * from the kinematics: it runs a cascade on one product and stores the resulting nucleus beside
 * it.
 */
#include "reactions/two_body_reaction.h"

#include "core/nucleardata/chart_maps.h"
#include "core/nuclei/kinematics.h"
#include "reactions/evaporation_cascade.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {
// The long double digits matter near 180 degrees: SetCMAngle goes to within 1e-8 degrees of it,
// where the sine is only about 1.7e-10 and a rounding error in pi weighs relatively more.
const long double kPiL = 3.141592653589793238462643383279502884L;
long double Rad(long double deg)
{
    return deg * kPiL / 180.0L;
}
long double Deg(long double rad)
{
    return rad * 180.0L / kPiL;
}
} // namespace

// ---------------------------------------------------------------------------
// RelativElement

RelativElement::RelativElement(const Celement &nucleus, double excitation_, double energyPerNucleon_)
{
    Reset(nucleus, excitation_, energyPerNucleon_);
}

RelativElement::RelativElement(const RelativElement &other) : Celement(other)
{
    *this = other;
}

// Copies the independent quantities and lets SetExcitation derive the energies, beta, gamma and
// momentum again. The angle and velocityRatio are not carried over; they belong to a reaction's
// geometry, and TwoBodyReaction::CopyFrom restores them by ending with SetEnergy.
RelativElement &RelativElement::operator=(const RelativElement &other)
{
    if (this == &other) return *this;
    Celement::operator=(other);
    energyPerNucleon = other.energyPerNucleon;
    spin = other.spin;
    SetExcitation(static_cast<double>(other.excitation));
    return *this;
}

// SetExcitation comes last because it needs the new nucleus for the mass and the stored
// energyPerNucleon for the kinetic energy. For a photon the energy argument has no lasting effect,
// as SetExcitation replaces it by the excitation.
void RelativElement::Reset(const Celement &nucleus, double excitation_, double energyPerNucleon_)
{
    Celement::operator=(nucleus);
    energyPerNucleon = energyPerNucleon_;
    // One half for each unpaired kind of nucleon: Z = 7, N = 7 gives 1, Z = 8, N = 9 gives 0.5.
    spin = 0.5 * ((Z % 2) + (N % 2));
    velocityRatio = 0;
    angle = 0;
    SetExcitation(excitation_);
}

// Changes the rest energy while holding the energy per nucleon, so the total energy moves with it.
// Negative values count as 0.
void RelativElement::SetExcitation(double e)
{
    if (e < 0) e = 0;
    excitation = e;
    // A photon has no rest energy, so its excitation serves as its whole energy.
    if (IsPhoton()) {
        restEnergy = 0;
        energyPerNucleon = e;
        SetEnergyPerNucleon(e);
        return;
    }
    restEnergy = static_cast<long double>(e) + static_cast<long double>(StrippedMass()) * AtomicMassUnitMeV;
    SetEnergyPerNucleon(static_cast<double>(energyPerNucleon));
}

// Derives the full kinematic state from the energy per nucleon and the current rest energy, which
// must therefore be set first. A negative energy is treated as 0.
void RelativElement::SetEnergyPerNucleon(double e)
{
    if (e < 0) {
        e = 0;
        if (IsPhoton()) {
            energyPerNucleon = 0;
            kineticEnergy = 0;
            totalEnergy = restEnergy;
            beta = 0;
            momentum = 0;
            gamma = 1;
            return;
        }
    }
    energyPerNucleon = e;
    kineticEnergy = IsPhoton() ? static_cast<long double>(e) : static_cast<long double>(StrippedMass()) * e;
    totalEnergy = kineticEnergy + restEnergy;
    if (kineticEnergy <= 0 || totalEnergy <= 0) {
        beta = 0;
        momentum = 0;
    } else {
        // Follows from gamma = E / E0, so beta^2 = 1 - (E0 / E)^2. For a photon E0 is 0 and beta
        // comes out as exactly 1.
        beta = std::sqrt(1.0L - restEnergy * restEnergy / (totalEnergy * totalEnergy));
        momentum = beta * totalEnergy;
    }
    gamma = IsPhoton() ? 1.0L : kineticEnergy / restEnergy + 1.0L;
}

// The inverse route, from a total energy back to the energy per nucleon. When the total lies below
// the rest energy, beta and momentum become 0 but the kinetic energy and energy per nucleon stay
// negative, which is why the tables clamp these values at 0.
void RelativElement::SetTotalEnergy(double E)
{
    if (E < 0) E = 0;
    totalEnergy = E;
    kineticEnergy = totalEnergy - restEnergy;
    if (kineticEnergy <= 0) {
        beta = 0;
        momentum = 0;
    } else {
        beta = std::sqrt(1.0L - restEnergy * restEnergy / (totalEnergy * totalEnergy));
        momentum = beta * totalEnergy;
    }
    const double m = IsPhoton() ? 0.0 : StrippedMass();
    // Without a mass there is nothing to divide by, so the kinetic energy itself stands for the
    // energy per nucleon and gamma keeps its earlier value.
    if (restEnergy <= 0 || m <= 0) {
        energyPerNucleon = kineticEnergy;
    } else {
        gamma = kineticEnergy / restEnergy + 1.0L;
        energyPerNucleon = kineticEnergy / m;
    }
}

// ---------------------------------------------------------------------------
// TwoBodyReaction

namespace {
// A nucleus is known when the chart's decay-mode map gives it a code above 0.
bool OnDecayModeChart(int Z, int N)
{
    return DecayModeCode(Z, N) > 0;
}
} // namespace

// A replaceable hook that FusionQValue consults; setting it to null switches that method to the
// mass-table test.
bool (*FusionCompoundIsKnown)(int Z, int N) = OnDecayModeChart;

// A negative energy means that the kinematics are not wanted yet: the nuclei and the Q value are
// set, but no centre of mass. The images start as copies of the products and so share their
// excitations.
TwoBodyReaction::TwoBodyReaction(double energy, const Celement &p, double pe, const Celement &t, double te,
                                 const Celement &ej, double eje, const Celement &res, double rese, bool tl)
    : projectile(p, pe, energy < 0 ? 0 : energy), target(t, te, 0), ejectile(ej, eje, 0),
      residue(res, rese, 0), ejectileCM(ejectile), residueCM(residue), targetless(tl)
{
    ComputeQ(false);
    if (energy >= 0) SetEnergy(energy);
}

// Delegates with energy -1 to hold back the kinematics until the material has been stored, then
// sets the real energy.
TwoBodyReaction::TwoBodyReaction(double energy, const Celement &p, double pe, const Compound &material,
                                 double te, const Celement &ej, double eje, const Celement &res, double rese,
                                 bool tl)
    : TwoBodyReaction(-1, p, pe, Celement(material), te, ej, eje, res, rese, tl)
{
    targetMaterial = std::make_unique<Compound>(material);
    projectile.SetEnergyPerNucleon(energy < 0 ? 0 : energy);
    if (energy >= 0) SetEnergy(energy);
}

TwoBodyReaction::TwoBodyReaction(const TwoBodyReaction &other)
{
    CopyFrom(other);
}

TwoBodyReaction &TwoBodyReaction::operator=(const TwoBodyReaction &other)
{
    if (this != &other) CopyFrom(other);
    return *this;
}

// The pointers are cloned, so each reaction owns its own material and de-excited nuclei. SetEnergy
// must come last, since it reads the particles, the images and the targetless flag; it also leaves
// the copy at centre-of-mass angle 0, whatever angle the source had.
void TwoBodyReaction::CopyFrom(const TwoBodyReaction &o)
{
    projectile = o.projectile;
    target = o.target;
    ejectile = o.ejectile;
    residue = o.residue;
    ejectileCM = o.ejectileCM;
    residueCM = o.residueCM;
    targetless = o.targetless;
    targetMaterial.reset(o.targetMaterial ? new Compound(*o.targetMaterial) : nullptr);
    deexcitedEjectile.reset(o.deexcitedEjectile ? new Celement(*o.deexcitedEjectile) : nullptr);
    deexcitedResidue.reset(o.deexcitedResidue ? new Celement(*o.deexcitedResidue) : nullptr);
    ejectileProbability = o.ejectileProbability;
    residueProbability = o.residueProbability;
    ejectileEvaporated = o.ejectileEvaporated;
    residueEvaporated = o.residueEvaporated;
    qValue = o.qValue;
    SetEnergy(static_cast<double>(o.projectile.energyPerNucleon));
}

void TwoBodyReaction::ComputeQ(bool removeNegative)
{
    const long double q = projectile.restEnergy + (targetless ? 0.0L : target.restEnergy) -
                          ejectile.restEnergy - residue.restEnergy;
    qValue = static_cast<double>(q);
    if (!removeNegative || qValue >= 0) return;
    const double eEj = static_cast<double>(ejectile.excitation);
    const double eRes = static_cast<double>(residue.excitation);
    // The residue pays first and the ejectile covers the rest. With Q = -5 and excitations of 4
    // (ejectile) and 3 (residue), resLeft is -2, so the residue drops to 0 and the ejectile to 2.
    if (eEj + eRes > -qValue) {
        const double resLeft = eRes + qValue;
        if (resLeft < 0) {
            residue.SetExcitation(0);
            ejectile.SetExcitation(eEj + resLeft);
        } else {
            residue.SetExcitation(resLeft);
        }
        // The centre-of-mass images take the new excitations too: SetEnergy
        // takes the products' rest energies from them, and images left with
        // the old excitations would spend the removed energy again (the
        // kinematics of Q < 0 with qValue 0). Test TwoBodyTest.NegativeQValueRemoval.
        ejectileCM.SetExcitation(static_cast<double>(ejectile.excitation));
        residueCM.SetExcitation(static_cast<double>(residue.excitation));
    }
    qValue = 0;
}

// Builds the centre of mass from the projectile and a target at rest. The rest energies of the
// products are read from the images, not from the laboratory particles, so both must carry the
// same excitation for consistent results.
double TwoBodyReaction::SetEnergy(double e)
{
    if (e <= 0) e = 0.001;
    projectile.SetEnergyPerNucleon(e);
    labTotalEnergy = projectile.totalEnergy + (targetless ? 0.0L : target.totalEnergy);
    // The target brings no momentum, so the projectile's momentum over the summed energy is the
    // velocity of the centre of mass, and dividing that energy by gammaCM gives the invariant
    // sqrt(s).
    betaCM = projectile.momentum / labTotalEnergy;
    gammaCM = 1.0L / std::sqrt(1.0L - betaCM * betaCM);
    const long double rootS = labTotalEnergy / gammaCM;
    sqrtS = static_cast<double>(rootS);
    availableEnergy = std::max(
        static_cast<double>(rootS - projectile.restEnergy - (targetless ? 0.0L : target.restEnergy)), 0.0);

    const long double s = rootS * rootS;
    const long double e0ej = ejectileCM.restEnergy, e0res = residueCM.restEnergy;
    // Two-body decay at rest fixes both energies: E1 = (m1^2 + s - m2^2) / (2 sqrt(s)), and the
    // same with the masses exchanged. The two sum to sqrt(s) and the momenta are equal and
    // opposite.
    ejectileCM.SetTotalEnergy(static_cast<double>((e0ej * e0ej + s - e0res * e0res) / (2 * rootS)));
    residueCM.SetTotalEnergy(static_cast<double>((e0res * e0res + s - e0ej * e0ej) / (2 * rootS)));
    ejectileCM.velocityRatio = ejectileCM.beta > 0 ? betaCM / ejectileCM.beta : 0.0L;
    const bool elastic =
        ejectile.restEnergy == projectile.restEnergy && residue.restEnergy == target.restEnergy;
    // In elastic scattering the struck target moves in the centre of mass at exactly betaCM.
    // Rounding would leave the ratio a little off 1, and SetCMAngle compares it with 1 exactly to
    // choose its stable formula, so the values are assigned directly.
    if (elastic) {
        residueCM.beta = betaCM;
        residueCM.gamma = gammaCM;
        residueCM.velocityRatio = 1.0L;
    } else {
        residueCM.velocityRatio = residueCM.beta > 0 ? betaCM / residueCM.beta : 0.0L;
    }
    SetCMAngle(0);

    const double mt = target.StrippedMass(), mp = projectile.StrippedMass();
    // Two massless partners (photons) have no reduced mass: 0 / 0 would make
    // the Sommerfeld parameter NaN. Their mu is 0.
    const double mu = mt + mp > 0 ? mt * mp / (mt + mp) * AtomicMassUnitMeV : 0.0;
    // Non-relativistic wave number from the reduced mass and the available energy. The Sommerfeld
    // parameter divides by it, hence the threshold, below which the parameter is set to 0.
    const double k = std::sqrt(2 * mu * availableEnergy) / HbarCMeVfm;
    if (k > 1e-10) {
        sommerfeld = projectile.Z * target.Z * mu * FineStructure / (k * HbarCMeVfm);
        return k * HbarCMeVfm;
    }
    sommerfeld = 0;
    return k;
}

// Needs the images and gammaCM from SetEnergy. The sign of theta is dropped and the end points are
// moved inwards by 1e-8 degrees, so that the sines do not vanish.
void TwoBodyReaction::SetCMAngle(double theta)
{
    long double t = std::fabs(theta);
    if (t == 0) t = 1e-8L;
    if (t >= 180) t = 179.99999999L;
    ejectileCM.angle = t;
    residueCM.angle = 180.0L - t;
    const long double h = 1.0L / gammaCM;

    // The sine and cosine of each angle taken together (sincosl, the same
    // values as sinl and cosl): one reduction of the angle, in extended
    // precision a costly one beyond 45 degrees, serves both.
    const long double t1 = Rad(ejectileCM.angle);
    long double sin1, cos1;
    ::sincosl(t1, &sin1, &cos1);
    long double c = cos1 + ejectileCM.velocityRatio;
    if (c == 0) c = 1e-200L;
    // The boost gives tan(lab) = sin / (gammaCM (cos + velocityRatio)). The arctangent covers -90
    // to 90 degrees only, so a negative result stands for a backward direction and gets 180 added.
    // A zero denominator is replaced by a tiny one, which yields 90 degrees.
    long double lab = Deg(std::atan(h * sin1 / c));
    ejectile.angle = lab < 0 ? lab + 180.0L : lab;

    const long double t2 = Rad(residueCM.angle);
    long double sin2, cos2;
    ::sincosl(t2, &sin2, &cos2);
    // With ratio 1, sin / (1 + cos) equals tan(t / 2). The half-angle form avoids dividing two
    // vanishing numbers when the ejectile goes forward and t2 nears 180 degrees; the recoil then
    // leaves at nearly 90 degrees.
    if (residueCM.velocityRatio == 1.0L) {
        lab = Deg(std::atan(h * std::tan(t2 / 2)));
    } else {
        c = cos2 + residueCM.velocityRatio;
        if (c == 0) c = 1e-200L;
        lab = Deg(std::atan(h * sin2 / c));
    }
    residue.angle = lab < 0 ? lab + 180.0L : lab;

    // Lorentz boost of the total energy, gammaCM E* (1 + betaCM beta* cos). It is largest at
    // centre-of-mass angle 0 for the ejectile, where the residue has its smallest.
    ejectile.SetTotalEnergy(
        static_cast<double>((cos1 * betaCM * ejectileCM.beta + 1.0L) * ejectileCM.totalEnergy * gammaCM));
    residue.SetTotalEnergy(
        static_cast<double>((cos2 * betaCM * residueCM.beta + 1.0L) * residueCM.totalEnergy * gammaCM));
}

double TwoBodyReaction::TotalRestEnergy() const
{
    return static_cast<double>(projectile.restEnergy + (targetless ? 0.0L : target.restEnergy));
}
int TwoBodyReaction::TotalA() const
{
    return projectile.A + (targetless ? 0 : target.A);
}
int TwoBodyReaction::TotalZ() const
{
    return projectile.Z + (targetless ? 0 : target.Z);
}
int TwoBodyReaction::TotalN() const
{
    return projectile.N + (targetless ? 0 : target.N);
}

// Compares rest energies only, so the excitations of projectile and target count but the beam's
// kinetic energy does not. Callers must allow for the -777 of an unknown compound.
double TwoBodyReaction::FusionQValue() const
{
    const Celement compound(TotalZ(), TotalN(), 0, true);
    const bool known = FusionCompoundIsKnown ? FusionCompoundIsKnown(compound.Z, compound.N)
                                             : compound.MassExcess() != -777.0;
    if (!known) return -777.0;
    // Without a target the target's rest energy is left out as from the
    // compound: adding it to a compound of the projectile alone would give
    // the target's whole mass as the Q value. Test TwoBodyTest.NegativeQValueRemoval.
    return TotalRestEnergy() - AtomicMassUnitMeV * compound.IonMass(compound.Z);
}

// Stores a ground copy of the product's nucleus first, so a product without excitation or protons
// is returned unchanged with probability 1 and no loss. The returned reference belongs to this
// object and becomes invalid when the same product is evaporated again.
const Celement &TwoBodyReaction::EvaporateProduct(int which)
{
    const RelativElement &product = which == 0 ? ejectile : residue;
    std::unique_ptr<Celement> &out = which == 0 ? deexcitedEjectile : deexcitedResidue;
    double &probability = which == 0 ? ejectileProbability : residueProbability;
    double &evaporated = which == 0 ? ejectileEvaporated : residueEvaporated;
    out = std::make_unique<Celement>(product);
    probability = 1;
    evaporated = 0;
    const double e = static_cast<double>(product.excitation);
    if (e <= 0 || product.Z <= 0) return *out;
    EvaporationCascade own;
    EvaporationCascade *cascade = InstalledEvaporationCascade() ? InstalledEvaporationCascade() : &own;

    // The cascade reads shared global settings. They are saved before the fixed choices below
    // overwrite them and put back at the end, so the order of these steps matters.
    const DeexcitationSettings saved = DeexcitationSettings::Current();
    const int16_t runSwitches[DecayChannelCount] = {1, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0};
    std::copy(std::begin(runSwitches), std::end(runSwitches), ChannelSwitches);
    StateDensityMode = 2;
    Mode_Apf_manual = 0;
    Tunnelling = 1;
    EvaporationVelocity = 0;
    EvapUnstableNuclei = 1;
    NPevaporation = e <= 100 ? 16 : 8;
    // Spreads the starting excitation over a window that widens with the square root of the
    // energy: e = 25 MeV gives 5.9 MeV to each side, from 19.1 to 30.9.
    const double half = 1.18 * std::sqrt(e);
    cascade->RunExcited(product, e - half, e + half, 1.0);
    cascade->MeanLosses();
    *out = cascade->mostProbable;
    probability = cascade->probability;
    evaporated = cascade->MeanNucleonLoss;
    // Clear follows the reading of the results because the cascade may be the shared installed
    // one, whose contents must not be needed afterwards.
    cascade->Clear();
    saved.Restore();
    return *out;
}

// ---------------------------------------------------------------------------
// TwoBodyReactionTable

double FoldAngle(double theta)
{
    double t = std::fabs(theta);
    while (t >= 360) t -= 360;
    if (t > 180) t = 360 - t;
    return t;
}

// The base class gets energy -1 so that the kinematics are not worked out before the tables exist;
// Compute then does both. InitTables must precede it, as Compute takes its grid from fragAngle.
TwoBodyReactionTable::TwoBodyReactionTable(double energy, const Celement &p, const Celement &t,
                                           const Celement &ej, const Celement &res, double pe, double te,
                                           double eje, double rese, bool tl)
    : TwoBodyReaction(-1, p, pe, t, te, ej, eje, res, rese, tl)
{
    InitTables();
    if (energy >= 0) Compute(energy);
}

TwoBodyReactionTable::TwoBodyReactionTable(double energy, const Celement &p, const Compound &material,
                                           const Celement &ej, const Celement &res, double pe, double te,
                                           double eje, double rese, bool tl)
    : TwoBodyReaction(-1, p, pe, material, te, ej, eje, res, rese, tl)
{
    InitTables();
    if (energy >= 0) Compute(energy);
}

TwoBodyReactionTable::TwoBodyReactionTable(const TwoBodyReactionTable &o)
    : TwoBodyReaction(o), fragAngle(o.fragAngle), resAngle(o.resAngle), fragEnergy(o.fragEnergy),
      resEnergy(o.resEnergy)
{
    *this = o;
}

// The final Compute refills the tables and maxima from the copied reaction, so the copied table
// values are replaced by freshly calculated ones.
TwoBodyReactionTable &TwoBodyReactionTable::operator=(const TwoBodyReactionTable &o)
{
    if (this == &o) return *this;
    TwoBodyReaction::operator=(o);
    fragAngle = o.fragAngle;
    resAngle = o.resAngle;
    fragEnergy = o.fragEnergy;
    resEnergy = o.resEnergy;
    maxFragAngle = o.maxFragAngle;
    maxResAngle = o.maxResAngle;
    maxFragAngleCM = o.maxFragAngleCM;
    maxResAngleCM = o.maxResAngleCM;
    fragEnergyCM = o.fragEnergyCM;
    resEnergyCM = o.resEnergyCM;
    corrections = o.corrections;
    secondFlag = o.secondFlag;
    rutherfordFactor = o.rutherfordFactor;
    intensityFactor = o.intensityFactor;
    atomsPerMillibarn = o.atomsPerMillibarn;
    limitAngle = o.limitAngle;
    if (projectile.energyPerNucleon >= 0) Compute(static_cast<double>(projectile.energyPerNucleon));
    return *this;
}

// All four tables share one range, so index i means the same centre-of-mass angle in each.
void TwoBodyReactionTable::InitTables()
{
    fragAngle = distribution(0, 180, -1, "FragAngl", "deg");
    resAngle = distribution(0, 180, -1, "ResAngl", "deg");
    fragEnergy = distribution(0, 180, -1, "FragEner", "MeV/u");
    resEnergy = distribution(0, 180, -1, "ResEner", "MeV/u");
}

// Steps the reaction through every grid angle, both ends included, and records the products.
// Afterwards the products stand at the last grid angle, not at 0, so code that reads them directly
// should call SetCMAngle first.
double TwoBodyReactionTable::Compute(double e)
{
    SetEnergy(e);
    const int n = fragAngle.n;
    for (int i = 0; i <= n; ++i) {
        SetCMAngle(fragAngle.Abscissa(i));
        fragAngle.values[i] = std::max(static_cast<double>(ejectile.angle), 0.0);
        resAngle.values[i] = std::max(static_cast<double>(residue.angle), 0.0);
        fragEnergy.values[i] = std::max(static_cast<double>(ejectile.energyPerNucleon), 0.0);
        resEnergy.values[i] = std::max(
            static_cast<double>(residue.Z == 0 ? residue.kineticEnergy : residue.energyPerNucleon), 0.0);
    }
    // The values were written straight into the arrays, so cached statistics and spline
    // coefficients are out of date and must be dropped before the spline is used below.
    for (distribution *d : {&fragAngle, &resAngle, &fragEnergy, &resEnergy}) {
        d->ResetStatistics();
        d->splineReady = 0;
    }
    // Largest laboratory angle: the end values or the interior peak.
    auto maximum = [](const distribution &d, double &value, double &cm) {
        value = d.values[0];
        cm = d.first;
        const double a = d.PeakCentroid(1);
        const double v = d.SplineValue(a, 0, false);
        if (v > value) {
            value = v;
            cm = a;
        }
        if (d.values[d.n] > value) {
            value = d.values[d.n];
            cm = d.last;
        }
    };
    // For a velocity ratio of 2 and gammaCM near 1 the ejectile's angle is about 0 at both ends
    // and peaks at 30 degrees for a centre-of-mass angle of 120. With a ratio below 1 it keeps
    // rising, and the end value wins.
    maximum(fragAngle, maxFragAngle, maxFragAngleCM);
    maximum(resAngle, maxResAngle, maxResAngleCM);
    fragEnergyCM = static_cast<double>(ejectileCM.energyPerNucleon);
    resEnergyCM = static_cast<double>(residue.Z == 0 ? residueCM.kineticEnergy : residueCM.energyPerNucleon);
    // The length r is in fm and 1 fm^2 is 10 mb, hence the factor 10. For charges 2 and 79 at 5
    // MeV, r is 11.38 fm and the factor about 1294 mb/sr. The 0.01 MeV floor keeps the division
    // finite.
    const double r =
        target.Z * projectile.Z * ElementaryChargeSquaredMeVfm / (4 * std::max(availableEnergy, 0.01));
    rutherfordFactor = 10 * r * r;
    return rutherfordFactor;
}

double TwoBodyReactionTable::LabAngle(double thetaCM, int which) const
{
    const distribution &d = which == 0 ? fragAngle : resAngle;
    const double v = d.ValueExtrapolated(FoldAngle(thetaCM), 2, false, false);
    return thetaCM < 0 ? -v : v;
}

double TwoBodyReactionTable::LabEnergy(double thetaCM, int which) const
{
    const distribution &d = which == 0 ? fragEnergy : resEnergy;
    return d.ValueExtrapolated(FoldAngle(thetaCM), 2, false, false);
}

// Searches the angle table backwards. One laboratory angle can belong to two centre-of-mass
// angles: with a velocity ratio of 2, 20 degrees is reached near both 63 and 157 degrees. The
// fromEnd flag is passed to the search for that choice.
double TwoBodyReactionTable::CMAngleFromLab(double thetaLab, int which, bool fromEnd) const
{
    const distribution &d = which == 0 ? fragAngle : resAngle;
    double cm = d.AbscissaAtValue(FoldAngle(thetaLab), fromEnd);
    if (thetaLab < 0) cm = -cm;
    return std::min(std::max(cm, 0.0), 180.0);
}

double TwoBodyReactionTable::LabEnergyAtLabAngle(double thetaLab, int which, bool fromEnd) const
{
    return LabEnergy(CMAngleFromLab(thetaLab, which, fromEnd), which);
}

// Divides by the projectile's beta, so the kinematics must have been set with a moving projectile;
// TwoBodyVelocityRatio tests this before calling.
double TwoBodyReactionTable::VelocityRatioAtLab(double thetaLab) const
{
    const double e = LabEnergyAtLabAngle(thetaLab, 0, false);
    if (e < 0) return -777;
    return BetaFromEnergy(e) / static_cast<double>(projectile.beta);
}

// The ratio is sin(cm) / (sin(lab) dlab/dcm), with the slope taken from the spline; degrees over
// degrees need no conversion. At a turning point of the laboratory angle the slope vanishes, and 0
// is returned in place of a division by zero, so 0 there does not mean a small ratio.
double TwoBodyReactionTable::SolidAngleJacobian(double thetaCM, int which) const
{
    const double t = FoldAngle(thetaCM);
    const double lab = LabAngle(t, which);
    const distribution &d = which == 0 ? fragAngle : resAngle;
    const double f = d.SplineValue(t, 1, false) * std::sin(DegToRad(lab));
    if (f == 0) return 0;
    return std::fabs(std::sin(DegToRad(t)) / f);
}

// Forward emission needs just one evaluation, so the table is built only for other angles. Both
// branches take all nuclei without excitation.
double TwoBodyVelocityRatio(double energy, const Celement &projectile, const Celement &target,
                            const Celement &ejectile, const Celement &residue, double thetaLab)
{
    if (thetaLab != 0) {
        const TwoBodyReactionTable table(energy, projectile, target, ejectile, residue);
        if (table.projectile.beta <= 0) return 1;
        return table.VelocityRatioAtLab(thetaLab);
    }
    TwoBodyReaction r(energy, projectile, 0, target, 0, ejectile, 0, residue, 0);
    if (r.projectile.beta <= 0) return 1;
    r.SetCMAngle(0);
    return static_cast<double>(r.ejectile.beta / r.projectile.beta);
}
