// Fusion of beam and target: the compound nucleus with its Q value and
// excitation energy, the radii of the reaction partners, Coulomb and Bass
// barriers, grazing and critical angular momenta, the total reaction cross
// section and the fusion cross section from the Bass nuclear potential with a
// sharp or a parabolic (Hill-Wheeler) barrier.
//
// Energies in MeV, lengths in fm, cross sections in mb, masses in u.
#pragma once

#include "core/distributions/math_helpers.h"
#include "core/nuclei/element.h"

#include <cstdint>
#include <optional>
#include <vector>

class Compound;
class distribution;

// The compound nucleus of the beam and the main element of a material, at the
// beam energy: Q value, excitation energy and the Bass fusion barrier and
// cross section.
class C_fusion_compound : public Celement
{
public:
    double barrier = 0;         // Bass barrier height at the last energy, MeV
    double radiusAtMinimum = 0; // radius where the fusion cross section of the chosen shape is smallest, fm
    double barrierRadius = 0;   // radius of the barrier maximum, fm
    double fusionCS = 0;        // by OptionsRecord.BarrierShape, mb
    Celement *projectile = nullptr; // owned copy of the beam nucleus
    Celement *target = nullptr;     // owned main element of the material
    double Q = 0;                   // mass excess of projectile + target - compound, MeV
    double Ecm = 0;                 // centre-of-mass energy, MeV
    double excitation = 0;          // Ecm + Q, MeV

    C_fusion_compound(const Cproj &beam, Compound &material);
    C_fusion_compound(const C_fusion_compound &other);
    C_fusion_compound &operator=(const C_fusion_compound &) = delete;
    ~C_fusion_compound() override;

    // Takes a new beam or target: the same as a new construction.
    void Update(const Cproj &beam, Compound &material);
    void ComputeQ();
    // Beam energy E in MeV/u: Ecm, the excitation energy and the Bass fusion.
    void SetEnergy(double E);
};

// The compound nucleus of the primary beam and the target (null before
// start-up stage 6 and after the release).
extern C_fusion_compound *FusionCompound;

// A reaction partner with its radii.
class Participant : public Celement
{
public:
    double massExcess = 0;      // MeV; -777 when no mass is known
    double ionMass = 0;         // fully stripped ion, u (A when no mass is known)
    double cbrtA = 0;           // A^(1/3)
    double R = 0;               // half-density radius
    double R2 = 0;              // (1.13 + 0.0002 A) A^(1/3)
    double C = 0, C2 = 0;       // central radii R (1 - 1/R^2), R2 (1 - 1/R2^2)
    double R3 = 0;              // 1.18 A^(1/3) - 0.48
    double R4 = 0;              // 1.12 A^(1/3) + 2.009 A^(-1/3) - 1.513/A
    double K = 0;               // 1.12 A^(1/3) - 0.94 A^(-1/3)
    double momentOfInertia = 0; // 0.4 M R^2, u fm^2

    explicit Participant(const Celement &nucleus);
    Participant(int Z, int N);
    void ComputeRadii();
};

// One projectile-target pair at one energy.
class FusionReaction
{
public:
    // Null before Init and after Clear; otherwise they point at the
    // reaction's own storage below, where Init makes them in place (no heap).
    Participant *projectile = nullptr, *target = nullptr, *compound = nullptr;
    bool singleElement = false;
    bool reactionOnly = false; // stop after the reaction cross section

    // Energy-independent (ComputeGeometry).
    double Q = 0; // -777 when a mass is missing
    double S = 0, Rsum = 0, Csum = 0, Rint = 0, rS168 = 0, rCsum32 = 0, Rb = 0, RC = 0, RintOverS = 0;
    double Cred = 0, Rred = 0, mu = 0;
    double Vint = 0, VC = 0, Vb = 0;
    double xCN = 0; // liquid-drop fissility of the compound (RldmFissility)
    double ldTerm1 = 0, ldTerm2 = 0; // fission TKE systematics, MeV
    double R3sum = 0, V3 = 0, norm = 0;
    double PCN = 1;

    // Energy-dependent (Compute).
    double E = 0, Elab = 0, Ecm = 0, Ex = 0;
    double a = 0, thetaInt = 0, eta = 0, k = 0, etaOverK = 0;
    double thetaGr = 0, thetaL = 0, Ltouch = 0;
    int nL = 0;
    double VnL = 0;
    double Lgr = 0, Lcrit = 0, Llim = 0;
    double V0 = 0, r0 = 0, VL = 0, rL = 0;
    double sigmaGr = 0, sigmaTouch = 0, sigmaR = 0, sigmaInt = 0;
    double dGr = 0, lambdaBar = 0, thetaDiff = 0;
    double VB = 0, rMin = 0;
    double sigmaFus[3] = {0, 0, 0}; // chosen shape, classical, parabolic
    double sigma3 = 0;
    double rB = 0;

    FusionReaction() = default;
    FusionReaction(const FusionReaction &) = delete;
    FusionReaction &operator=(const FusionReaction &) = delete;
    ~FusionReaction() { Clear(); }

    void Init(const Celement &projectile, const Celement &target, double E, bool reactionOnly);
    void InitSingleElement(const Celement &projectile, const Celement &target, double E, bool reactionOnly);
    // The primary beam and ingredient i of the target block's material.
    void InitFromBeam(int ingredient);
    void SetEnergy(double E);
    void SetCmEnergy(double Ecm);
    void Clear();
    void ComputeGeometry();
    void Compute();
    // max(sigma_R, sigma_touch) at E MeV/u, as SetEnergy then Compute with
    // reactionOnly give them, without the quantities that they do not need;
    // the members are left as they were.
    double ReactionCrossSectionAt(double E) const;
    // The same, with branches set to a code of the forms that gave it (the
    // Coulomb threshold, the grazing and touching forms and which of them
    // the cross section takes, the clamps, the diffuseness above 200 MeV/u):
    // within one code the cross section is a smooth function of E.
    double ReactionCrossSectionAt(double E, unsigned &branches) const;
    // The grazing, touching and total reaction terms at E MeV/u (Elab, Ecm
    // the energies that go with it), which Compute stores and the reaction
    // cross section alone needs.
    struct ReactionTerms
    {
        double eta, k, etaOverK, thetaGr, Lgr, Ltouch, sigmaGr, sigmaTouch, sigmaR;
        unsigned branches; // see ReactionCrossSectionAt
    };
    ReactionTerms ReactionTermsAt(double E, double Elab, double Ecm) const;

    double CoulombPotential(double r) const;
    double NuclearPotential(double r, int model) const;
    double RotationalEnergy(double r, double L) const;
    double Potential(double r, double L, int model) const;
    // Barrier of partial wave L: without scan the potential at Rint; with scan
    // the maximum found stepping inward from 1.3 Rint. Stored in VL, rL.
    double BarrierForWave(double L, bool scan, int model);
    int CountBarrierWaves(int model);
    double CriticalAngularMomentum();
    double TurningPoint(double energy, double L, int model) const;
    double LimitingAngularMomentum(double energy) const;
    void ComputeAngularMomenta();
    double PartialWaveTransmission(double L) const;
    double HillWheelerTransmission(double L, bool scan);
    double ExcitationAfterRotation(double L) const;
    // Deformed Coulomb energy of the symmetric split of the compound nucleus.
    double SymmetricFissionEnergy() const;

private:
    std::optional<Participant> projectileStore, targetStore, compoundStore;
};

// Sum over the used ingredients of the material of max(sigma_R, sigma_touch)
// (mb), weighted by atomic fraction, at E MeV/u.
double ReactionCSInMaterial(const Celement &projectile, const Compound &material, double E);

// The same sum for one projectile and material at many energies: the
// energy-independent geometry of each ingredient is set up once.
class ReactionCSOfMaterial
{
public:
    ReactionCSOfMaterial(const Celement &projectile, const Compound &material);
    double At(double E);
    // The same, with the ingredients' branch codes (FusionReaction::ReactionCrossSectionAt) side by side.
    double At(double E, std::uint64_t &branches);

private:
    static constexpr int Slots = 5; // a compound's ingredient slots
    FusionReaction reactions[Slots];
    double fractions[Slots] = {};
    int count = 0;
};

// ReactionCSOfMaterial::At for one projectile and material at the many
// nearby energies of the Monte-Carlo sub-steps: from 10 to 1e5 MeV/u (above
// the steep rise over the Coulomb barrier), the cubic against ln E through
// the exact cross sections at the four nodes
// E_j = exp(j ln(10) / 256) around E (each computed once, as first needed),
// where the four share one branch code (no threshold, switch of form or
// clamp between them, where the cubic would round a kink); elsewhere, and
// outside those energies, computed. Within 2e-6 of the exact sum in the tests.
class ReactionCSTable
{
public:
    ReactionCSTable(const Celement &projectile, const Compound &material);
    double At(double E);

private:
    static constexpr double Lowest = 10, Highest = 1e5;
    static constexpr double Step = 2.302585092994046 / 256;
    static constexpr int FirstNode = 176;             // below ln(Lowest) / Step - 1
    static constexpr int NodeCount = 1284 - FirstNode; // up to ln(Highest) / Step + 3
    ReactionCSOfMaterial exact_;
    std::vector<double> value_;
    std::vector<std::uint64_t> code_;
    std::vector<char> known_;
    LogGridInterval last_;
};

// 1/(1 + exp(x)); 0 for x > 100, 1 for x < -25.
double FermiFunction(double x);

// The fusion cross section and the total potential against the radius of the
// last Bass calculation that asked for them (null before).
extern distribution *BassCrossSectionDistribution; // "BassCS", mb
extern distribution *BassPotentialDistribution;    // "BassV", MeV
