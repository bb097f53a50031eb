// Fissile nuclei and the objects behind the fission mechanisms (fusion-fission,
// Coulomb fission and the three abrasion-fission classes), and the snapshot of
// the settings a fission object was made with.
//
// A fission object stands for one fissile nucleus with its production cross
// section and mean excitation energy; the reaction-product map reads its
// nucleus, masses and excitation.
#pragma once

#include "core/state/fission_shell.h"
#include "reactions/abrasion_fission_settings.h"
#include "reactions/reaction_settings.h"

class Compound;
class QObject;

// A float table of fragment cross sections (or mean losses) over fragment
// (Z, N) for a fissile nucleus (dimZ, dimN). Cell (Z, N) exists for
// 2 <= Z <= dimZ - 2 and 2 <= N <= dimN - 2; the strict operations never touch
// the first cell (Z 2, N 2). A value of exactly -1 is a mark that survives
// ClearKeepMarks; reads give negative values as 0. Tables are allocated only
// for 3 <= dimZ <= 200 and 3 <= dimN <= 500.
class FissionCSTable
{
public:
    int dimZ = 0, dimN = 0;
    int rows = 0, cols = 0; // dimZ - 3 and dimN - 3
    float *data = nullptr;  // rows * cols values, owned

    FissionCSTable(int Z, int N) { Resize(Z, N, false); }
    FissionCSTable(const FissionCSTable &) = delete;
    FissionCSTable &operator=(const FissionCSTable &) = delete;
    ~FissionCSTable() { delete[] data; }

    // 1 when a new array of zeros was made; with unchanged dimensions and data
    // present only clears (keeping marks) when asked, and gives 0.
    int Resize(int Z, int N, bool clear);
    // Index of cell (Z, N); strict: -1 without data, -2 outside the range.
    int Index(int Z, int N, bool strict) const;
    // Strict: only at an index above 0 and for x >= 0.
    void Set(int Z, int N, float x, bool strict);
    // Adds x >= 0 inside the range, never at index 0.
    void Add(int Z, int N, float x);
    // max(0, cell); strict: 0 at an index below 1.
    double Value(int Z, int N, bool strict) const;
    // Every cell not exactly -1 becomes 0.
    void ClearKeepMarks();
    // Dimensions and values of the other table.
    void CopyFrom(const FissionCSTable &other);
};

// Liquid-drop energy (MeV) of the nucleus (Z, N) at quadrupole deformation
// beta, with the surface and Coulomb terms of the deformed shape.
double DeformedLdmEnergy(double Z, double N, double beta);
// DeformedLdmEnergy at beta less the spherical one.
double DeformationEnergy(double Z, double N, double beta);
// Coulomb energy (MeV) of two touching deformed fragments d fm apart.
double FragmentCoulombEnergy(double Z1, double N1, double beta1, double Z2, double N2, double beta2,
                             double d);
// Fitted scission deformation of a fragment of charge Z.
double BetaFit(double Z);
// Stiffness of the liquid-drop potential against mass asymmetry at the
// fissility parameter x = Z^2/A (MeV).
double MassStiffness(double x);

// A fissile nucleus with its cross section and excitation, and the nuclear
// quantities of the fragment model: barrier, mass-asymmetry stiffness, level
// density, shell damping and odd-even factors.
class FissileNucleus : public AF_FissileNucleus
{
public:
    double barrier = 0;                     // B_f, MeV
    double zzOverA = 0;                     // Z^2/A
    double massStiffness = 0;               // S
    double levelDensity = 0;                // a = A/8, 1/MeV
    double stiffnessN = 0;                  // C_N = 8 S / N^2
    double shellDamping = 0;                // gamma
    double oddEvenFactor[4] = {1, 1, 1, 1}; // by (Z odd) * 2 + (N odd)
    // finalCS, primaryCS, finalMassLoss, finalNeutronLoss, primaryMassLoss,
    // primaryNeutronLoss; owned, null without tables.
    FissionCSTable *tables[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    double dissipatedTXE = 0; // scissionExcess + U
    bool hasTables = false;
    bool valid = false; // the excitation-dependent quantities are up to date
    double U = -1;      // E* - B_f
    double pairingBarrier = 0;
    double pairingGap = 0;                // 12/sqrt(A)
    double protonOddEven = 0;             // dp, at most MaxProtonOddEven
    static const double MaxProtonOddEven; // keeps e = (1 + dp)/(1 - dp) finite
    double neutronOddEven = 0.03;
    double neutronOddEvenFactor = 1.03 / 0.97;
    double protonOddEvenFactor = 1;
    double scissionExcess = 0;

    enum TableIndex {
        FinalCS,
        PrimaryCS,
        FinalMassLoss,
        FinalNeutronLoss,
        PrimaryMassLoss,
        PrimaryNeutronLoss
    };

    FissileNucleus(const Celement &nucleus, double excitation, double weight, bool hasTables);
    FissileNucleus(int Z, int N, double weight, bool hasTables);
    FissileNucleus(const FissileNucleus &) = delete;
    FissileNucleus &operator=(const FissileNucleus &) = delete;
    ~FissileNucleus() override;

    virtual void SetNucleus(const Celement &nucleus);
    virtual void SetNucleus(int Z, int N, int charge);
    virtual void SetExcitation(double E, bool recompute);
    virtual void SetWeight(double w, bool recompute);

    // Tables and every quantity of the nucleus, then UpdateExcitation.
    void Derive();
    // The quantities that depend on E*.
    void UpdateExcitation();

    // Total excitation of a fragment pair, MeV: from the Q value when the
    // options ask for it, else the dissipated energy.
    double TotalExcitation(const Celement &fragment, const Celement &partner) const;
    // (f Q)^2 (a_fragment + a_partner) + E*, Q of the split into the two
    // bare ions.
    double TXEFromQValue(const Celement &fragment, const Celement &partner) const;
    // Excitation of the fragment and of its partner (Z_fis - Z, N_fis - N).
    void FragmentExcitation(const Celement &fragment, double *E_fragment, double *E_partner) const;
};

// The fission object of one fission mechanism or abrasion-fission class.
class FissionCS : private FissileNucleus
{
public:
    double yieldN[501] = {};      // primary yield by neutron number, sum 2 weight
    double finalYieldN[501] = {}; // final yield by neutron number, on request
    double yieldZ[201] = {};      // primary yield by Z
    double yieldA[701] = {};      // primary yield by A
    double zScratch[201] = {};    // charge distribution of neutron number lastN
    double zShift[501] = {};      // shift of the charge centroid by neutron number
    int primaryCount = 0;         // cells with a positive primary cross section
    bool calculated = false;
    QObject *parent = nullptr; // owner of the progress gauge; null: no gauge
    int kind = 2;              // 2 fusion-fission, 3 Coulomb fission, 4..6 abrasion-fission class 0..2
    bool oddEven = true;
    bool postScission = true;
    bool energyCheck = true;
    bool fineGrid = false;
    // Post-scission evaporation only of the fragments of at least this many
    // neutrons: evaporation never adds neutrons, so the final table stays
    // complete (the same numbers) for N from there up, where a caller reads it.
    int evaporationNmin = 0;
    int lastN = -1;
    bool nDone = false, zSumDone = false;
    double excitationAtN[501] = {}; // excitation of the fragment pair by neutron number

    // Weight 1 mb and E* 0; the switches from the options.
    FissionCS(const Celement &nucleus, int kind);
    FissionCS(const Celement &nucleus, int kind, double weight, double meanExcitation);
    ~FissionCS() override = default;

    // The fissile nucleus with its cross section and excitation.
    const AF_FissileNucleus &Fissile() const { return *this; }
    const Celement &Nucleus() const { return *this; }
    const FissileNucleus &Model() const { return *this; }
    const FissionCSTable &Table(int index) const { return *tables[index]; }

    void Invalidate();
    void SetNucleus(const Celement &nucleus) override;
    void SetNucleus(int Z, int N, int charge) override;
    void SetExcitation(double E, bool recompute) override;
    void SetWeight(double w, bool recompute) override;

    virtual double ExcitationEnergy() const { return meanExcitation; } // MeV
    virtual int Z() const { return Celement::Z; }
    virtual int N() const { return Celement::N; }
    virtual int A() const { return Celement::A; }
    virtual double AtomicMass() const { return Celement::AtomicMass(); }      // u
    virtual double IonMass() const { return Celement::IonMass(Celement::Z); } // bare ion, u

    // Primary and final tables; returns -1 when the post-scission run was
    // stopped, else max(1, cells removed, made or found forbidden by the
    // energy filter).
    double Calculate(int Zmin, int Zmax);
    // 2 when already calculated, else Calculate.
    double CalculateIfNeeded(int Zmin, int Zmax);
    // Fragment cross section, mb (primary or final table); calculates first.
    double FragmentCS(int Z, int N, bool primary);
    double FragmentCSOf(const Celement &fragment, bool primary)
    {
        return FragmentCS(fragment.Z, fragment.N, primary);
    }
    // Unscaled yield of fragment neutron number x (sets lastExcitation).
    double NYield(int x);
    // yieldN scaled to 2 weight; the unscaled sum, 0 when none.
    double ComputeNDistribution();
    // Charge distribution at fragment neutron number n into zScratch and the
    // primary table; 777 when n was the last one computed.
    double ZDistributionAtN(int n);
    // Evaporates every primary fragment of charge Zmin..Zmax (and of at least
    // evaporationNmin neutrons) above the cross-section threshold into the
    // final table and the mean losses;
    // -777 when the run was stopped, else non-negative.
    double PostScissionEvaporation(int Zmin, int Zmax);
    // Final (evaporated) yield by neutron number into finalYieldN: 1 when
    // summed now, the weight when it already was.
    double FinalNDistribution();

private:
    double lastExcitation = 0;
};

// A snapshot of every setting a fission-fragment table depends on: the
// fissile nucleus (base part), the beam, the target, the fission model, the
// shells, the barrier and the de-excitation and prefragment settings. A table
// is reused while IsUnchanged finds nothing relevant changed; the fissile
// weight and excitation may drift by 1 %, and for fusion-fission and
// Coulomb fission the beam energy by 10 %, the target thickness by 16 % and
// the manual Coulomb-fission values by 5 %.
//
// A soft failure (a setting that can be taken again at once) stores a new
// snapshot when IsUnchanged is asked to refresh; a hard one never does.
class FissionCompare : public AF_FissileNucleus
{
public:
    int beamA = 0, beamZ = 0;
    Compound *material = nullptr; // copy of the target material, owned; null until the first Store
    int mechanism = 0;
    double thickness = 0;
    double beamEnergy = -1; // MeV/u; -1 when not kept
    int oddEvenCorrections = 0, postScission = 0, deexcitFunctionPoints = 0, txeMethod = 0;
    double csGlobal = 0, fisF = 0, exSigma = 0;
    double exManually = 0, csManually = 0; // kept only while the manual values are in use
    FissionShell shells[2];
    double surfaceCoef = 0;
    int massMethod = 0;
    int geomCorrection = 0;
    double rEvaporation = 0;
    int evapMethod = 0;
    double barrierFactor = 0, deltaOddEvenFission = 0, deltaOddEvenEvap = 0;
    int friction = 0;
    double frictionCoef1 = 0, frictionCoef2 = 0, factorCoef1 = 0, factorCoef2 = 0, sigmaCoef = 0;
    double depthHole = 0;
    AAOptions aaOptions;
    // The barrier model with its switches, the fragment deformations and the
    // de-excitation settings that the fission cascades take from the user.
    int barrierMode = 0, shellCorrections = 0, barrierOddEven = 0, inOutMax = 0, modeForUser = 0,
        vanishMode = 0;
    double zDeltaOddEven = 0, nDeltaOddEven = 0;
    double beta1 = 0, beta2 = 0, tkeDistance = 0;
    int betaFit = 0;
    int aPairing = 0;
    double tunA[3] = {};
    double energyInT = 0;
    int avoidUnbound = 0;
    int kramers = 0, stepFunction = 0;
    double dissipationBeta = 0;
    double breakup[4] = {};
    bool stored = false;

    // Class-0 defaults of the beam, default shells and polynomial record,
    // then a snapshot without a nucleus.
    FissionCompare();
    FissionCompare(const FissionCompare &) = delete;
    FissionCompare &operator=(const FissionCompare &) = delete;
    ~FissionCompare() override;

    // Takes the fissile nucleus (null keeps the stored one) and the current
    // settings; the beam energy only with keepEnergy (else -1).
    void Store(const AF_FissileNucleus *nucleus, bool keepEnergy);
    // True when a table made for the snapshot may serve the current settings
    // and that fissile nucleus (always before the first Store, never without
    // a nucleus).
    bool IsUnchanged(const AF_FissileNucleus *nucleus, bool refresh);
    // Same Z and A, weight and mean excitation within 1 % of the other's.
    bool SameFissileNucleus(const AF_FissileNucleus &other) const;
};
