// Relativistic two-body kinematics of A + a -> b + B with excitation
// energies: laboratory angles and energies of both products for every
// centre-of-mass angle, the Q value, the maximum laboratory angles, the
// Sommerfeld parameter, the Rutherford scale factor, the solid-angle Jacobian
// and the de-excitation of an excited product.
//
// Energies in MeV (total for a particle, MeV/u "per nucleon"), momenta in
// MeV/c, angles in degrees. Particle quantities in extended precision.
// The ejectile is the fragment of interest ("Frag"), the residue its partner
// ("Res").
#pragma once

#include "core/distributions/distribution.h"
#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/nuclei/material.h"

#include <memory>

constexpr double HbarCMeVfm = 197.327053;
constexpr double FineStructure = 0.007297352521;
constexpr double ElementaryChargeSquaredMeVfm = 1.4399650676710507;

// One relativistic particle (the photon is Z = N = 0).
class RelativElement : public Celement
{
public:
    long double restEnergy = 0; // fully stripped ion mass * 931.494061 + excitation; 0 for the photon
    long double kineticEnergy = 0;
    long double totalEnergy = 0;
    long double momentum = 0;
    long double beta = 0;
    long double gamma = 1;
    long double energyPerNucleon = 0; // T / ion mass in u; the photon energy for the photon
    long double velocityRatio = 0;    // centre-of-mass images: beta_cm / beta*
    long double angle = 0;            // CM angle for an image, laboratory angle for a product
    double spin = 0;                  // 0 even-even, 0.5 odd A, 1 odd-odd
    long double excitation = 0;

    RelativElement(const Celement &nucleus = Celement(), double excitation = 0, double energyPerNucleon = 0);
    RelativElement(const RelativElement &other);
    RelativElement &operator=(const RelativElement &other);
    ~RelativElement() override = default;
    void Reset(const Celement &nucleus, double excitation, double energyPerNucleon);

    bool IsPhoton() const { return Z == 0 && N == 0; }
    double StrippedMass() const { return IonMass(Z); }
    void SetEnergyPerNucleon(double e);
    void SetTotalEnergy(double E);
    void SetExcitation(double excitation);
};

// Decides whether the compound nucleus of a fusion is a known nuclide: by
// default the chart's decay-mode code > 0 (core/nucleardata/chart_maps.h).
// Tests may replace it; when it is null a compound counts as known when the
// mass tables hold it.
extern bool (*FusionCompoundIsKnown)(int Z, int N);

class TwoBodyReaction
{
public:
    RelativElement projectile, target, ejectile, residue;
    RelativElement ejectileCM, residueCM;
    std::unique_ptr<Compound> targetMaterial;
    bool targetless = false;
    double availableEnergy = 0; // sqrt(s) - entrance rest energies, >= 0
    std::unique_ptr<Celement> deexcitedEjectile, deexcitedResidue;
    double ejectileProbability = 1, residueProbability = 1;
    double ejectileEvaporated = 0, residueEvaporated = 0;
    double sommerfeld = 0;
    long double betaCM = 0, gammaCM = 1;
    long double labTotalEnergy = 0;
    double sqrtS = 0;
    double qValue = 0;

    TwoBodyReaction(double energy, const Celement &projectile, double projectileExcitation,
                    const Celement &target, double targetExcitation, const Celement &ejectile,
                    double ejectileExcitation, const Celement &residue, double residueExcitation,
                    bool targetless = false);
    // The target is the natural element of the material's first ingredient.
    TwoBodyReaction(double energy, const Celement &projectile, double projectileExcitation,
                    const Compound &material, double targetExcitation, const Celement &ejectile,
                    double ejectileExcitation, const Celement &residue, double residueExcitation,
                    bool targetless = false);
    TwoBodyReaction(const TwoBodyReaction &other);
    TwoBodyReaction &operator=(const TwoBodyReaction &other);
    ~TwoBodyReaction() = default;

    // Q = E0(projectile) + E0(target) - E0(ejectile) - E0(residue). With
    // removeNegative and Q < 0 the missing energy is taken from the products'
    // excitations (residue first) and qValue becomes 0.
    void ComputeQ(bool removeNegative);
    // Sets the projectile energy (MeV/u, <= 0 becomes 0.001), the centre of
    // mass and CM angle 0; returns the wave number k in MeV (hbar c k) or k
    // itself when below 1e-10 fm^-1.
    double SetEnergy(double energyPerNucleon);
    // Places the ejectile at the CM angle theta (residue at 180 - theta) and
    // sets the laboratory angles and energies of both products.
    void SetCMAngle(double theta);
    double TotalRestEnergy() const;
    int TotalA() const;
    int TotalZ() const;
    int TotalN() const;
    // Q value of complete fusion into the compound nucleus; -777 unknown.
    double FusionQValue() const;
    // which = 0 ejectile, 1 residue: the most probable nucleus after the
    // de-excitation of that product.
    const Celement &EvaporateProduct(int which);

private:
    void CopyFrom(const TwoBodyReaction &other);
};

class TwoBodyReactionTable : public TwoBodyReaction
{
public:
    // Over the CM angle 0..180: laboratory angles (deg) and energies (MeV/u;
    // total kinetic energy for a residue with Z = 0), all clamped at 0.
    distribution fragAngle, resAngle, fragEnergy, resEnergy;
    double maxFragAngle = 0, maxResAngle = 0;
    double maxFragAngleCM = 0, maxResAngleCM = 0;
    double fragEnergyCM = 0, resEnergyCM = 0;
    bool corrections = false;
    bool secondFlag = false;
    double rutherfordFactor = 0; // mb/sr
    double intensityFactor = 1;
    double atomsPerMillibarn = 1e-27;
    double limitAngle = 0.5;

    TwoBodyReactionTable(double energy, const Celement &projectile, const Celement &target,
                         const Celement &ejectile, const Celement &residue, double projectileExcitation = 0,
                         double targetExcitation = 0, double ejectileExcitation = 0,
                         double residueExcitation = 0, bool targetless = false);
    TwoBodyReactionTable(double energy, const Celement &projectile, const Compound &material,
                         const Celement &ejectile, const Celement &residue, double projectileExcitation = 0,
                         double targetExcitation = 0, double ejectileExcitation = 0,
                         double residueExcitation = 0, bool targetless = false);
    TwoBodyReactionTable(const TwoBodyReactionTable &other);
    TwoBodyReactionTable &operator=(const TwoBodyReactionTable &other);

    // Fills the tables for the energy; returns the Rutherford factor
    // 10 (Z1 Z2 e^2 / (4 max(E_cm, 0.01)))^2 in mb/sr.
    double Compute(double energyPerNucleon);
    // which = 0 ejectile, 1 residue; angles folded into 0..180, sign kept.
    double LabAngle(double thetaCM, int which) const;
    double LabEnergy(double thetaCM, int which) const;
    double CMAngleFromLab(double thetaLab, int which, bool fromEnd) const;
    double LabEnergyAtLabAngle(double thetaLab, int which, bool fromEnd) const;
    // Ejectile velocity at that laboratory angle over the projectile's; -777
    // when no energy is found.
    double VelocityRatioAtLab(double thetaLab) const;
    // dOmega_cm / dOmega_lab of the product at the CM angle.
    double SolidAngleJacobian(double thetaCM, int which) const;

    // Rutherford scattering (defined with the scattering-angle distribution):
    // the differential cross section in mb/sr at the CM angle (degrees),
    // with the relativistic and identical-particle (Mott) terms when
    // corrections are on.
    double RutherfordCrossSection(double thetaCM) const;
    // Integral over CM angles theta1..theta2 and dPhi degrees of azimuth,
    // times atomsPerMillibarn and intensityFactor; a non-zero flat value
    // replaces the cross section by that constant. -777 when theta1*theta2 = 0
    // (no flat value); 0 for angles of opposite sign.
    double IntegratedRutherford(double theta1, double theta2, double dPhi, double flat = 0) const;
    // The same between laboratory angles of the ion; 0 when either angle has
    // no centre-of-mass angle above 0.
    double IntegratedRutherfordLab(double lab1, double lab2, double dPhi, bool fromEnd,
                                   double flat = 0) const;
    double RelativisticCorrection(double thetaRad) const;
    double MottTerm(double thetaRad) const;
    bool IsIdenticalWithCorrections() const;

private:
    void InitTables();
};

// Folds an angle: |theta| reduced below 360, then 360 - theta above 180.
double FoldAngle(double theta);
// Ejectile velocity over the projectile's at the laboratory angle (1 when the
// projectile is at rest).
double TwoBodyVelocityRatio(double energy, const Celement &projectile, const Celement &target,
                            const Celement &ejectile, const Celement &residue, double thetaLab);
