/*
 * Computes the fragment cross sections of a fissioning nucleus and decides whether a stored result
 * still fits the current settings. Derive and UpdateExcitation turn Z, N and the mean excitation
 * into stiffnesses, pairing factors and the energy U above the barrier. From these NYield gives
 * the neutron-number yield, ZDistributionAtN spreads it over Z into the primary table, and
 * Calculate filters that table by energy and either copies it to the final table or lets the
 * fragments evaporate. The results are cached behind flags that Invalidate resets, so nucleus,
 * excitation and weight have to be changed through the setters. The evaporation step works through
 * global settings and the global StopFlag, both of which it resets at its end.
 */
#include "reactions/fission_cs.h"

#include "core/distributions/run_control.h"
#include "core/gui_services.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "reactions/abrasion_ablation_cascade.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/fission_barrier.h"
#include "reactions/fission_drivers.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

// Returns 1 only when a new zeroed array was made; 0 means that the old array was kept or that the
// size is out of range and the table has no data. With an unchanged size and clear false the old
// contents stay.
int FissionCSTable::Resize(int Z, int N, bool clear)
{
    if (data && Z == dimZ && N == dimN) {
        if (clear) ClearKeepMarks();
        return 0;
    }
    delete[] data;
    data = nullptr;
    dimZ = Z;
    dimN = N;
    // Fragments run from 2 to Z - 2, which is Z - 3 values: Z = 92 gives 89 rows for Z 2 to 90,
    // and N = 146 gives 143 columns for N 2 to 144.
    rows = Z - 3;
    cols = N - 3;
    if (Z < 3 || Z > 200 || N < 3 || N > 500) {
        rows = cols = 0;
        return 0;
    }
    // Z = 3 or N = 3 leaves no cell; the array keeps one so data marks "allocated".
    data = new float[std::max(1, rows * cols)]();
    return 1;
}

// Cells lie row by row in Z. The strict form answers -1 without data and -2 outside the table; the
// other form checks nothing, and an N past the last column lands in the next row, so the caller
// has to test the result against the array's bounds.
int FissionCSTable::Index(int Z, int N, bool strict) const
{
    if (strict) {
        if (!data) return -1;
        if (Z < 2 || Z > dimZ - 2 || N < 2 || N > dimN - 2) return -2;
    }
    return (Z - 2) * cols + (N - 2);
}

void FissionCSTable::Set(int Z, int N, float x, bool strict)
{
    const int i = Index(Z, N, strict);
    // Strict writes refuse negative values, so a mark of -1 can only come from an unchecked write.
    if (strict && (i < 1 || x < 0)) return;
    // The energy filter writes a fragment's partner unchecked: beside the
    // heaviest fragment (Z_fis - 1) the partner has Z 1, a cell before the
    // array; a write there would corrupt the heap (test
    // FissionCSTableTest.UncheckedWritesOutsideTheTableAreDropped).
    if (!data || i < 0 || i >= rows * cols) return;
    data[i] = x;
}

void FissionCSTable::Add(int Z, int N, float x)
{
    const int i = Index(Z, N, true);
    if (i > 0 && x >= 0) data[i] += x;
}

double FissionCSTable::Value(int Z, int N, bool strict) const
{
    const int i = Index(Z, N, strict);
    if (strict && i < 1) return 0;
    if (!data || i < 0 || i >= rows * cols) return 0;
    // A cell marked -1 reads as 0, so callers see no negative cross section.
    return std::max(0.0f, data[i]);
}

void FissionCSTable::ClearKeepMarks()
{
    if (!data) return;
    for (int i = 0; i < rows * cols; ++i)
        if (data[i] != -1.0f) data[i] = 0;
}

// Resizing without clearing is enough because every cell is then overwritten, marks included. When
// the source has no data, its size is out of range and this table ends without data too.
void FissionCSTable::CopyFrom(const FissionCSTable &other)
{
    Resize(other.dimZ, other.dimN, false);
    if (data && other.data) std::copy(other.data, other.data + rows * cols, data);
}

FissionCompare::FissionCompare() : AF_FissileNucleus(92, 146, 0, 0, 0)
{
    SetClassDefaults(*this, 0, nullptr);
    shells[0].SetDefaults();
    shells[1].SetDefaults();
    aaOptions.SetDefaults();
    // No nucleus is passed, so the snapshot keeps U-238 with zero weight and excitation and takes
    // only the settings of the moment.
    Store(nullptr, true);
}

FissionCompare::~FissionCompare()
{
    delete material;
}

namespace {

// The break-up limit of the options: the limiting temperatures at A 50, 150
// and 250 and the diffuseness.
void BreakupLimit(const OptionsRecordType &o, double *b)
{
    b[0] = o.BreakupTemperature050;
    b[1] = o.BreakupTemperature150;
    b[2] = o.BreakupTemperature250;
    b[3] = o.BreakupDiffuseness;
}

} // namespace

// Takes a snapshot of everything IsUnchanged compares later. Any setting added to that comparison
// has to be stored here too, or the two will differ for good.
void FissionCompare::Store(const AF_FissileNucleus *nucleus, bool keepEnergy)
{
    stored = true;
    if (nucleus) CopyParameters(*nucleus);
    const Compound *target = TargetBlock ? TargetBlock->material : nullptr;
    // The target is copied into a compound owned by this object, so a later edit of the block's
    // material shows up as a difference instead of changing the snapshot as well.
    if (target) {
        if (material)
            *material = *target;
        else
            material = new Compound(*target);
    }
    beamA = Projectile ? Projectile->A : 0;
    beamZ = Projectile ? Projectile->Z : 0;
    // The -1 makes the later energy test fail for every beam energy, as none is both at least -0.9
    // and at most -1.1; fusion-fission and Coulomb fission are then recalculated.
    beamEnergy = keepEnergy && Projectile ? Projectile->energy : -1;
    thickness = TargetBlock ? BlockThickness(TargetBlock) : 0;
    const OptionsRecordType &o = OptionsOrDefaults();
    mechanism = o.Reaction;
    oddEvenCorrections = o.FisOddEvenCorrections;
    postScission = o.FisPostScissionEvaporation;
    deexcitFunctionPoints = o.FisDeexcitFunctionPoints;
    txeMethod = o.FisTXEmethod;
    csGlobal = o.FisCS_Global;
    fisF = o.Fis_f;
    exSigma = o.FisEXsigma;
    if (o.FisDeexcitFunctionPoints == 2) {
        exManually = o.FisEXmanually;
        csManually = o.FisCSmanually;
    }
    shells[0].Copy(o.FissionShell0);
    shells[1].Copy(o.FissionShell1);
    const ExcitationSettings &x = ExcitationOptions;
    surfaceCoef = x.G_Surface;
    massMethod = MassTables ? MassTables->CurrentCode() : 0;
    geomCorrection = x.GeomAA_Correction;
    rEvaporation = R_Evaporation;
    evapMethod = EvapMethod;
    barrierFactor = o.FissionBarrierFactor;
    deltaOddEvenFission = DeltaOddEvenFission;
    deltaOddEvenEvap = DeltaOddEvenEvap;
    friction = x.Friction;
    frictionCoef1 = x.G_FrictionCoef1;
    frictionCoef2 = x.G_FrictionCoef2;
    factorCoef1 = x.G_FactorCoef1;
    factorCoef2 = x.G_FactorCoef2;
    sigmaCoef = x.Ev_A_SigmaCoef;
    depthHole = DepthHole;
    aaOptions = ExcitationPolynomial;
    barrierMode = o.FissionBarrierMode;
    shellCorrections = o.ShellCorrections;
    barrierOddEven = o.OddEvenCorrections;
    inOutMax = o.FB_InOutMax;
    modeForUser = o.ModeForUser;
    vanishMode = o.VanishMode;
    zDeltaOddEven = ZdeltaOddEven;
    nDeltaOddEven = NdeltaOddEven;
    beta1 = o.FisBeta1;
    beta2 = o.FisBeta2;
    tkeDistance = o.FisTKE_d;
    betaFit = o.FisBetaFit;
    aPairing = A_Pairing;
    tunA[0] = tun_a0;
    tunA[1] = tun_a1;
    tunA[2] = tun_a2;
    energyInT = Energy_in_T;
    avoidUnbound = AvoidUnboundCS;
    kramers = o.DissipationKramers;
    stepFunction = o.DissipationStepFunction;
    dissipationBeta = o.DissipationBeta;
    BreakupLimit(o, breakup);
}

// Answers whether the table calculated for the snapshot can still be used. A soft failure with
// refresh takes a whole new snapshot before it returns false, so the next call may pass; a hard
// failure leaves the snapshot alone and repeats until Store is called. Soft tests that come first
// therefore also absorb a changed barrier factor when they refresh.
bool FissionCompare::IsUnchanged(const AF_FissileNucleus *nucleus, bool refresh)
{
    if (!stored) return true;
    if (!nucleus) return false;
    auto soft = [&] {
        if (refresh) Store(nucleus, true);
        return false;
    };
    const OptionsRecordType &o = OptionsOrDefaults();
    const Compound *target = TargetBlock ? TargetBlock->material : nullptr;

    // Soft failures: the fissile nucleus, beam, target and fission model.
    if (!SameFissileNucleus(*nucleus)) return soft();
    if (!Projectile || beamA != Projectile->A || beamZ != Projectile->Z) return soft();
    if (!material != !target || (material && !material->IsSameMaterial(*target))) return soft();
    if (oddEvenCorrections != o.FisOddEvenCorrections || postScission != o.FisPostScissionEvaporation ||
        deexcitFunctionPoints != o.FisDeexcitFunctionPoints || csGlobal != o.FisCS_Global ||
        txeMethod != o.FisTXEmethod || fisF != o.Fis_f || exSigma != o.FisEXsigma)
        return soft();
    if (massMethod != (MassTables ? MassTables->CurrentCode() : 0)) return soft();
    // The barrier model, the fragment deformations and the user's
    // de-excitation settings change the table as much: a table kept across
    // a change of one of them would answer with the cross sections of the
    // old settings (test FissionSnapshotTest.EverySettingOfTheTableIsCompared).
    const double tun[3] = {tun_a0, tun_a1, tun_a2};
    double limit[4];
    BreakupLimit(o, limit);
    // The break-up limit counts only while that channel is on or the mechanism is fusion-fission;
    // otherwise a change of it keeps the table.
    const bool breakupOn = ChannelSwitches[ChannelBreakup] != 0 || mechanism == 2;
    if (barrierMode != o.FissionBarrierMode || shellCorrections != o.ShellCorrections ||
        barrierOddEven != o.OddEvenCorrections || inOutMax != o.FB_InOutMax || modeForUser != o.ModeForUser ||
        vanishMode != o.VanishMode || zDeltaOddEven != ZdeltaOddEven || nDeltaOddEven != NdeltaOddEven ||
        beta1 != o.FisBeta1 || beta2 != o.FisBeta2 || tkeDistance != o.FisTKE_d || betaFit != o.FisBetaFit ||
        aPairing != A_Pairing || !std::equal(tunA, tunA + 3, tun) || energyInT != Energy_in_T ||
        avoidUnbound != AvoidUnboundCS || kramers != o.DissipationKramers ||
        stepFunction != o.DissipationStepFunction || dissipationBeta != o.DissipationBeta ||
        (breakupOn && !std::equal(breakup, breakup + 4, limit)))
        return soft();

    // Hard failures: the barrier factor and the pairing energies.
    if (barrierFactor != o.FissionBarrierFactor || deltaOddEvenFission != DeltaOddEvenFission ||
        deltaOddEvenEvap != DeltaOddEvenEvap)
        return false;
    // Fusion-fission and Coulomb fission: beam energy, thickness and the manual values.
    if (mechanism == 2 || mechanism == 3) {
        const double E = Projectile->energy;
        const double t = TargetBlock ? BlockThickness(TargetBlock) : 0;
        // A stored 100 accepts beam energies from 90 to 110. The negated form also rejects a NaN,
        // which fails both comparisons.
        if (!(E >= 0.9 * beamEnergy && E <= 1.1 * beamEnergy)) return false;
        if (!(t >= 0.84 * thickness && t <= 1.16 * thickness)) return false;
        if (o.FisDeexcitFunctionPoints == 2) {
            auto near = [](double stored, double current) {
                return stored >= 0.95 * current && stored <= 1.05 * current;
            };
            if (!near(exManually, o.FisEXmanually) || !near(csManually, o.FisCSmanually)) return false;
        }
    }
    // Mechanisms whose fissile nuclei come from prefragments or cascades:
    // the prefragment geometry and excitation.
    if (mechanism == 0 || mechanism == 2 || mechanism == 4 || mechanism == 5 || mechanism == 6) {
        const ExcitationSettings &x = ExcitationOptions;
        if (rEvaporation != R_Evaporation || surfaceCoef != x.G_Surface ||
            geomCorrection != x.GeomAA_Correction || friction != x.Friction ||
            frictionCoef1 != x.G_FrictionCoef1 || frictionCoef2 != x.G_FrictionCoef2 ||
            factorCoef1 != x.G_FactorCoef1 || factorCoef2 != x.G_FactorCoef2 || evapMethod != EvapMethod)
            return soft();
        // Only the parameter of the chosen evaporation method is compared, so editing the settings
        // of an unused method does not discard the table.
        if (evapMethod == 0 && sigmaCoef != x.Ev_A_SigmaCoef) return soft();
        if (evapMethod == 1 && depthHole != DepthHole) return soft();
        if (evapMethod == 2 && !(aaOptions == ExcitationPolynomial)) return soft();
    }
    if (shells[0].Equal(o.FissionShell0) && shells[1].Equal(o.FissionShell1)) return true;
    return soft();
}

bool FissionCompare::SameFissileNucleus(const AF_FissileNucleus &other) const
{
    // The one percent band is taken around the current value. Two zeros match, but a stored zero
    // does not match a positive value, so a weight that becomes non-zero counts as a change.
    auto within = [](double stored, double current) {
        return stored <= 1.01 * current && stored >= 0.99 * current;
    };
    return IsSameNucleus(other) && within(weight, other.weight) &&
           within(meanExcitation, other.meanExcitation);
}

// ---------------------------------------------------------------------------
// Liquid-drop energies of the fragments

double DeformedLdmEnergy(double Z, double N, double beta)
{
    // The floors keep A at 1 or more, so trial charges below 1 cannot cause a division by zero.
    const double z = std::max(Z, 1.0), n = std::max(N, 0.0), A = z + n;
    const double I = (n - z) / A;
    const double alpha = 0.6307831305050401 * beta; // beta sqrt(5 / 4 pi)
    const double a2 = alpha * alpha;
    // Deformation raises the surface term and lowers the Coulomb term: beta = 0.6 gives a2 =
    // 0.143, so the surface grows by the factor 1.057 and the Coulomb energy shrinks by 0.971. A
    // bound nucleus has a negative result.
    return -(1 - 1.7826 * I * I) * (15.4941 * A - 17.9439 * std::pow(A, 2.0 / 3) * (1 + 0.4 * a2)) +
           z * z * ((1 - 0.2 * a2) * 0.7053 / std::cbrt(A) - 1.1529 / A);
}

// Volume, asymmetry and the 1.1529 term without deformation cancel in the difference, which leaves
// the surface and Coulomb changes; it is 0 at beta = 0.
double DeformationEnergy(double Z, double N, double beta)
{
    return DeformedLdmEnergy(Z, N, beta) - DeformedLdmEnergy(Z, N, 0);
}

double FragmentCoulombEnergy(double Z1, double N1, double beta1, double Z2, double N2, double beta2, double d)
{
    const double z1 = std::max(Z1, 1.0), z2 = std::max(Z2, 1.0);
    const double A1 = z1 + std::max(N1, 0.0), A2 = z2 + std::max(N2, 0.0);
    // The centres are one deformed radius of each fragment plus the gap d apart, in fm. Two
    // fragments of Z = 46, A = 119 with beta 0.6 and d = 2 are about 18 fm apart and give about
    // 170 MeV.
    const double R = 1.16 * (std::pow(A1, 0.3333333) * (1 + 0.6666667 * beta1) +
                             std::pow(A2, 0.3333333) * (1 + 0.6666667 * beta2));
    return 1.44 * z1 * z2 / (R + d);
}

// The logarithm is a parabola in x = Z^2/A with one branch on each side of 34; the branches nearly
// meet there, at 26.6 and 26.1. U-238 has x = 35.56 and gets about 22.7.
double MassStiffness(double x)
{
    return x < 34 ? std::pow(10.0, 0.082933 * x - 1.093364 - 0.0002602 * x * x)
                  : std::pow(10.0, 3.053536 - 0.056477 * x + 0.0002454 * x * x);
}

// A parabola that peaks near Z = 47 at 0.54 and falls off for lighter and heavier fragments.
double BetaFit(double Z)
{
    return 0.177963 + 0.0153241 * Z - 0.000162037 * Z * Z;
}

// ---------------------------------------------------------------------------
// The fissile nucleus

FissileNucleus::FissileNucleus(const Celement &nucleus, double excitation, double weight, bool hasTables)
    : AF_FissileNucleus(nucleus.Z, nucleus.N, weight, excitation, 0), hasTables(hasTables)
{
    Derive();
}

FissileNucleus::FissileNucleus(int Z, int N, double weight, bool hasTables)
    : AF_FissileNucleus(Z, N, weight, 0, 0), hasTables(hasTables)
{
    Derive();
}

FissileNucleus::~FissileNucleus()
{
    for (FissionCSTable *&t : tables) {
        delete t;
        t = nullptr;
    }
}

void FissileNucleus::SetNucleus(const Celement &nucleus)
{
    Celement::Set(nucleus.Z, nucleus.N, nucleus.q);
    Derive();
}

void FissileNucleus::SetNucleus(int Z, int N, int charge)
{
    Celement::Set(Z, N, charge);
    Derive();
}

// With recompute false, U and the odd-even factors still belong to the old energy until
// UpdateExcitation runs.
void FissileNucleus::SetExcitation(double E, bool recompute)
{
    meanExcitation = E;
    valid = false;
    if (recompute) UpdateExcitation();
}

void FissileNucleus::SetWeight(double w, bool recompute)
{
    weight = w;
    valid = false;
    if (recompute) UpdateExcitation();
}

// Recomputes all that follows from Z and N and empties the tables, so it has to run after each
// change of the nucleus. The barrier is taken at L = 0 with the options' model and factor; a later
// change of those options does not reach this object by itself.
void FissileNucleus::Derive()
{
    if (hasTables) {
        // Creation order: finalCS, primaryCS, then the primary and final losses.
        for (int i :
             {FinalCS, PrimaryCS, PrimaryMassLoss, PrimaryNeutronLoss, FinalMassLoss, FinalNeutronLoss}) {
            if (tables[i])
                tables[i]->Resize(Celement::Z, Celement::N, true);
            else
                tables[i] = new FissionCSTable(Celement::Z, Celement::N);
        }
    }
    const int Zn = Celement::Z, Nn = Celement::N, An = Zn + Nn;
    barrier = ::FissionBarrier(An, Zn, 0, -1, -1, false);
    zzOverA = An > 0 ? double(Zn) * Zn / An : 0;
    const double x = zzOverA;
    massStiffness = MassStiffness(x);
    const double n = Nn <= 1 ? 1.0 : double(Nn);
    // Scales the stiffness to neutron number: U-238 gets 22.7 * 8 / 146^2 = 0.0085 MeV, so a split
    // 30 neutrons from symmetry costs 7.7 MeV.
    stiffnessN = massStiffness * 8 / (n * n);
    levelDensity = An / 8.0;
    // Equals 1 / (3.2 A^(1/3)), about 0.050 per MeV for A = 238; NYield uses it to wash out the
    // shells with rising excitation.
    shellDamping = An > 0 ? (An / 8.0) / (0.4 * std::pow(double(An), 4.0 / 3)) : 0;
    pairingGap = An > 0 ? 12 / std::sqrt(double(An)) : 0;
    pairingBarrier = barrier + 2 * pairingGap;
    // Zero up to Z^2/A = 34.25; U-238 gets 3.53 * 1.313 = 4.6 MeV.
    scissionExcess = std::max(0.0, 3.53 * (zzOverA - 34.25));
    neutronOddEven = 0.03;
    neutronOddEvenFactor = (1 + neutronOddEven) / (1 - neutronOddEven);
    // UpdateExcitation may return early while valid is set, so the flag has to be dropped first.
    valid = false;
    UpdateExcitation();
}

const double FissileNucleus::MaxProtonOddEven = 0.9;

// Sets U, the odd-even factors and the dissipated energy from the mean excitation and weight.
// Below the barrier it leaves U negative and valid false, and NYield then gives no yield.
void FissileNucleus::UpdateExcitation()
{
    U = -1;
    if ((meanExcitation <= 0 || weight <= 0) && valid) return;
    const double E = meanExcitation;
    U = E - barrier;
    const double D = pairingGap;
    // The proton staggering stays at the full gap up to two gaps above the barrier and then decays
    // by a factor e per MeV.
    protonOddEven = E >= barrier + 2 * D ? D * std::exp(-(E - barrier - 2 * D)) : D;
    // The gap 12/sqrt(A) reaches 1 at A = 144, where (1 + dp)/(1 - dp) has its
    // pole; lighter nuclei keep the staggering of A = 178 (e = 19).
    protonOddEven = std::min(protonOddEven, MaxProtonOddEven);
    protonOddEvenFactor = (1 + protonOddEven) / (1 - protonOddEven);
    const double e = protonOddEvenFactor, d = neutronOddEvenFactor;
    // The index is 2 * (Z odd) + (N odd), as ZDistributionAtN forms it. For cold U-238 the gap
    // 0.778 gives e = 8.0 and d is 1.062, so an even-even fragment is favoured by 8.5 and an
    // odd-odd one suppressed by as much.
    oddEvenFactor[0] = e * d;
    oddEvenFactor[1] = e / d;
    oddEvenFactor[2] = d / e;
    oddEvenFactor[3] = 1 / (e * d);
    dissipatedTXE = scissionExcess + U;
    if (U < 0) return;
    if (weight < 0) weight = 0;
    valid = true;
}

double FissileNucleus::TotalExcitation(const Celement &fragment, const Celement &partner) const
{
    if (OptionsOrDefaults().FisTXEmethod != 0) return TXEFromQValue(fragment, partner);
    return dissipatedTXE;
}

// Treats f * Q as a temperature T and adds the heat T^2 (a1 + a2) of the two fragments to the mean
// excitation: f = 0.0045 and Q = 190 MeV give T = 0.855, so a1 + a2 = 30 adds about 22 MeV. The
// ion masses are in u, hence the factor 931.494061.
double FissileNucleus::TXEFromQValue(const Celement &fragment, const Celement &partner) const
{
    const double Q = 931.494061 * (Celement::IonMass(Celement::Z) - fragment.IonMass(fragment.Z) -
                                   partner.IonMass(partner.Z));
    const double fQ = OptionsOrDefaults().Fis_f * Q;
    return fQ * fQ *
               (fragment.LevelDensityParameter(0, false, false) +
                partner.LevelDensityParameter(0, false, false)) +
           meanExcitation;
}

// The partner is whatever the fragment leaves of the fissile nucleus, so no neutrons are taken as
// lost at scission.
void FissileNucleus::FragmentExcitation(const Celement &fragment, double *E_fragment, double *E_partner) const
{
    const Celement partner(Celement::Z - fragment.Z, Celement::N - fragment.N, Celement::Z - fragment.Z);
    fragment.ShareExcitation(partner, TotalExcitation(fragment, partner), E_fragment, E_partner);
}

// Splits E so that both nuclei have the same temperature after their pairing shifts are taken off.
// With method 0 the deformation energies are added afterwards, so the two results can then sum to
// more than E.
void Celement::ShareExcitation(const Celement &partner, double E, double *E_this, double *E_partner) const
{
    const Celement &nucleus = *this;
    if (E <= 0) {
        *E_this = *E_partner = 0;
        return;
    }
    // A split by mass serves as a first guess, needed because the level density parameters depend
    // on the energy.
    double e1 = E * nucleus.A / double(nucleus.A + partner.A);
    double e2 = E - e1;
    const double a1 = nucleus.LevelDensityParameter(e1, false, true);
    const double a2 = partner.LevelDensityParameter(e2, false, true);
    const double d1 = nucleus.PairingShift(false, false), d2 = partner.PairingShift(false, false);
    // A nucleus without a usable level density takes no energy and the other gets all of it; when
    // both lack one, the split by mass stands.
    if (a1 <= 0) {
        if (a2 > 0) {
            e1 = 0;
            e2 = E;
        }
    } else if (a2 <= 0) {
        e2 = 0;
        e1 = E;
    } else {
        const double r = a1 / a2;
        // Solves (e1 - d1) / a1 = (e2 - d2) / a2 with e1 + e2 = E. For E = 20, equal a, d1 = 2 and
        // d2 = 0 this gives e2 = 9 and e1 = 11. The limits keep both shares within 0 to E.
        e2 = std::min(E, std::max(0.0, (E - d1 + r * d2) / (1 + r)));
        e1 = E - e2;
    }
    const OptionsRecordType &o = OptionsOrDefaults();
    if (o.FisTXEmethod == 0) {
        double b1, b2;
        if (o.FisBetaFit == 1) {
            b1 = BetaFit(nucleus.Z);
            b2 = BetaFit(partner.Z);
        } else {
            // The lighter-charged nucleus takes the first deformation; equal Z
            // keeps this nucleus on it.
            b1 = nucleus.Z <= partner.Z ? o.FisBeta1 : o.FisBeta2;
            b2 = nucleus.Z <= partner.Z ? o.FisBeta2 : o.FisBeta1;
        }
        // The dissipated energy of method 0 does not hold the deformation energy, which returns as
        // heat once the fragments relax to spheres.
        e1 += DeformationEnergy(nucleus.Z, nucleus.N, b1);
        e2 += DeformationEnergy(partner.Z, partner.N, b2);
    }
    *E_this = e1;
    *E_partner = e2;
}

// ---------------------------------------------------------------------------
// The fission object

FissionCS::FissionCS(const Celement &nucleus, int kind) : FissileNucleus(nucleus, 0, 1, true), kind(kind)
{
    // The two switches are copied here, so a later change of these options does not affect an
    // existing object.
    const OptionsRecordType &o = OptionsOrDefaults();
    oddEven = o.FisOddEvenCorrections != 0;
    postScission = o.FisPostScissionEvaporation != 0;
    Invalidate();
}

FissionCS::FissionCS(const Celement &nucleus, int kind, double weight, double meanExcitation)
    : FissionCS(nucleus, kind)
{
    this->weight = weight;
    this->meanExcitation = meanExcitation;
    // The delegated constructor has already run UpdateExcitation with weight 1 and no excitation,
    // so it has to run again for the real values.
    valid = false;
    UpdateExcitation();
}

// Marks all results as stale without touching the tables, which Calculate refills. It also drops
// parent, so a caller that wants the progress gauge has to set parent after the last change of
// nucleus, excitation or weight.
void FissionCS::Invalidate()
{
    calculated = false;
    lastN = -1;
    nDone = false;
    zSumDone = false;
    parent = nullptr;
}

void FissionCS::SetNucleus(const Celement &nucleus)
{
    // The same nucleus keeps the calculated tables, and its charge is not taken over; the overload
    // with three numbers has no such test and discards the results every time.
    if (nucleus.Z == Celement::Z && nucleus.A == Celement::A) return;
    FissileNucleus::SetNucleus(nucleus);
    Invalidate();
}

void FissionCS::SetNucleus(int Z, int N, int charge)
{
    FissileNucleus::SetNucleus(Z, N, charge);
    Invalidate();
}

void FissionCS::SetExcitation(double E, bool recompute)
{
    // An equal energy returns at once, even when recompute is asked for, and so keeps the
    // calculated tables.
    if (E == meanExcitation) return;
    FissileNucleus::SetExcitation(E, recompute);
    Invalidate();
}

void FissionCS::SetWeight(double w, bool recompute)
{
    if (w == weight) return;
    FissileNucleus::SetWeight(w, recompute);
    Invalidate();
}

// Unnormalised yield at neutron number x: a symmetric mode plus whatever each of the two shell
// modes gives above it. It also leaves the excitation at x in lastExcitation, which
// ComputeNDistribution must read right after the call.
double FissionCS::NYield(int x)
{
    const int Nf = Celement::N;
    if (x <= 0 || x >= Nf || U <= 0) return 0;
    const double half = Nf / 2.0;
    const double b = x - half;
    double xh = x;
    if (x < half) xh = Nf - x; // the heavy side
    const double a = levelDensity;
    const double Ex = std::max(0.0, U - stiffnessN * b * b);
    lastExcitation = Ex;

    // Symmetric liquid-drop mode.
    const double l = std::sqrt(U / a) / (2 * stiffnessN);
    const double Ys = l > 1e-20 ? std::exp(2 * std::sqrt(a * U)) * std::exp(-b * b / l) : 0;

    // The two shell modes.
    const OptionsRecordType &o = OptionsOrDefaults();
    const FissionShell *shells[2] = {&o.FissionShell0, &o.FissionShell1};
    double Yk[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        const FissionShell &s = *shells[k];
        // The shell is moved to the heavy side to match xh: a shell at 64 or at 82 in a nucleus
        // with 146 neutrons gives 82 either way. A shell at or beyond 0 or Nf is skipped.
        const double p = std::max(double(Nf - s.N), double(s.N));
        if (p >= Nf) continue;
        const double d = p - xh;
        // The shell term is s.dU at the shell and rises as a parabola away from it.
        const double dU = s.dU + (s.C / 2) * d * d;
        // The shell effect fades with excitation: a damping of 0.050 per MeV and Ex + dU = 20
        // leave 0.37 of it. A vanishing D is skipped because D divides the width below.
        const double D = std::exp(-shellDamping * (Ex + dU));
        if (D < 1e-40) continue;
        const double Ek = std::max(0.0, Ex - dU * D);
        double w = std::sqrt(Ek / a) / (s.C * D);
        if (k == 0 && zzOverA >= 35 && w < 21) w = 21;
        // For U-238 the floor is 14 * 2.56 = 36; below Z^2/A = 33 it is negative and has no
        // effect.
        if (k == 1) w = std::max(w, 14 * (zzOverA - 33));
        if (w < 1e-20) continue;
        // Taking Ys off keeps the symmetric yield from being counted again where a shell mode
        // overlaps it.
        Yk[k] = std::max(0.0, std::exp(2 * std::sqrt(a * Ek)) * std::exp(-d * d / w) - Ys);
    }
    return Ys + Yk[0] + Yk[1];
}

double FissionCS::ComputeNDistribution()
{
    if (nDone) return weight;
    std::fill(std::begin(yieldN), std::end(yieldN), 0.0);
    std::fill(std::begin(zShift), std::end(zShift), 0.0);
    const int Nf = std::min(Celement::N, 502);
    double sum = 0;
    for (int n = 2; n <= Nf - 2; ++n) {
        yieldN[n] = NYield(n);
        excitationAtN[n] = lastExcitation;
        sum += yieldN[n];
    }
    // nDone stays false here, so a nucleus without yield is tried again on the next call.
    if (!(sum > 0)) return 0;
    // Each fission gives two fragments, so the yields sum to twice the weight: a weight of 10
    // gives 20.
    const double scale = 2 * weight / sum;
    for (int n = 2; n <= Nf - 2; ++n) yieldN[n] *= scale;
    nDone = true;
    return sum;
}

// Fills zScratch and the primary column of n with a Gaussian in Z whose centre is the energy
// minimum at scission. It returns 777 when zScratch already holds n, and then leaves the primary
// table as it is.
double FissionCS::ZDistributionAtN(int n)
{
    if (!nDone) ComputeNDistribution();
    if (n == lastN) return 777;
    lastN = n;
    std::fill(std::begin(zScratch), std::end(zScratch), 0.0);
    if (n < 0 || n > 500 || yieldN[n] <= 0) return 0;

    const OptionsRecordType &o = OptionsOrDefaults();
    const int Zf = Celement::Z, Nf = Celement::N, Af = Zf + Nf;
    // Charge at unchanged charge density and the partner.
    const double z = double(Zf) * n / Nf;
    const double Zc = Zf - z;
    const double Nc = Nf - n;
    double bf, bp;
    if (o.FisBetaFit == 1) {
        bf = BetaFit(z);
        bp = BetaFit(Zc);
    } else {
        bf = o.FisBeta1;
        bp = o.FisBeta2;
        // The first deformation belongs to the fragment with the smaller charge, the same rule as
        // in ShareExcitation.
        if (z > Zc) std::swap(bf, bp);
    }
    double E[3];
    for (int k = -1; k <= 1; ++k)
        E[k + 1] = DeformedLdmEnergy(z + k, n, bf) + DeformedLdmEnergy(Zc - k, Nc, bp) +
                   FragmentCoulombEnergy(z + k, n, bf, Zc - k, Nc, bp, o.FisTKE_d);
    // A parabola through the energies at z - 1, z and z + 1: v is the curvature term, s the slope.
    // Energies of 3, 0 and 1 give v = 2 and s = -1, so the minimum lies 0.25 above z.
    double v = (E[0] - 2 * E[1] + E[2]) / 2;
    const double s = (E[2] - E[0]) / 2;
    double shift;
    if (std::fabs(v) < 1e-20) {
        shift = -s / 2e-20;
        v = 10;
    } else {
        shift = -s / (2 * v);
        // A flat or inverted parabola gives no usable width. The shift is already computed, so the
        // replaced v acts only on sigma2, where the floor then normally decides.
        if (v < 0.01) v = 10;
    }
    zShift[n] = shift;
    const double z0 = z + shift;
    const double T = std::sqrt(excitationAtN[n] / levelDensity);
    const double ratio = double(Af) / Nf;
    // The floor keeps cold fragments from collapsing to a single charge; for U-238 it is 0.4 *
    // (238 / 146)^2 = 1.06.
    const double sigma2 = std::max(T / (2 * v), 0.4 * ratio * ratio);

    double sum = 0;
    const int Zhi = std::min(Zf - 2, 200);
    for (int Zi = 2; Zi <= Zhi; ++Zi) {
        double y = std::exp(-(z0 - Zi) * (z0 - Zi) / (2 * sigma2));
        if (oddEven) y *= oddEvenFactor[(Zi & 1) * 2 + (n & 1)];
        zScratch[Zi] = y;
        sum += y;
    }
    if (!(sum > 0)) {
        std::fill(std::begin(zScratch), std::end(zScratch), 0.0);
        return 0;
    }
    // Normalising after the odd-even factor moves yield between charges only, and the sum over Z
    // stays yieldN[n].
    const double scale = yieldN[n] / sum;
    for (int Zi = 2; Zi <= Zhi; ++Zi) {
        zScratch[Zi] *= scale;
        if (tables[PrimaryCS]) tables[PrimaryCS]->Set(Zi, n, float(zScratch[Zi]), true);
    }
    return sum;
}

// Returns 0 for no weight, -1 when the evaporation was stopped, otherwise the number of cells the
// energy filter changed, but at least 1. Zmin and Zmax limit only the evaporation; the primary
// table covers all charges.
double FissionCS::Calculate(int Zmin, int Zmax)
{
    std::fill(std::begin(yieldZ), std::end(yieldZ), 0.0);
    std::fill(std::begin(yieldA), std::end(yieldA), 0.0);
    for (int i : {PrimaryMassLoss, PrimaryNeutronLoss, FinalMassLoss, FinalNeutronLoss, FinalCS})
        tables[i]->ClearKeepMarks();
    FissionCSTable &primary = *tables[PrimaryCS];
    if (weight <= 0) {
        calculated = true;
        return 0;
    }
    const int Zf = Celement::Z, Nf = Celement::N;
    const int Zhi = std::min(Zf - 1, 200), Nhi = std::min(Nf - 2, 500);
    // The primary table is refilled for every neutron number.
    lastN = -1;
    for (int n = 2; n <= Nhi; ++n) {
        ZDistributionAtN(n);
        for (int Zi = 2; Zi <= Zhi; ++Zi) {
            // These sums are taken before the energy filter and so include cells that it empties
            // afterwards.
            yieldZ[Zi] += zScratch[Zi];
            if (Zi + n <= 700) yieldA[Zi + n] += zScratch[Zi];
        }
    }

    int forbidden = 0, added = 0, removed = 0;
    const OptionsRecordType &o = OptionsOrDefaults();
    if (energyCheck) {
        // With FisCS_Global = 1e-6 and weight 10, cells below t = 1e-4 are emptied, and a missing
        // partner gets 1e-5, a tenth of t.
        const double t = 10 * o.FisCS_Global * weight;
        const double Mfis = Celement::IonMass(Zf);
        for (int n = 2; n <= Nhi; ++n)
            for (int Zi = 2; Zi <= Zhi; ++Zi) {
                const double y = primary.Value(Zi, n, true);
                if (y <= 0) continue;
                if (y < t) {
                    primary.Set(Zi, n, 0, true);
                    ++removed;
                    continue;
                }
                const Celement fragment(Zi, n, Zi), partner(Zf - Zi, Nf - n, Zf - Zi);
                // The split is forbidden when the two fragments weigh more than the fissile
                // nucleus plus U, converted from MeV to u.
                if (Mfis + U / 931.494061 < fragment.IonMass(Zi) + partner.IonMass(Zf - Zi)) {
                    primary.Set(Zi, n, 0, true);
                    ++forbidden;
                } else if (primary.Value(Zf - Zi, Nf - n, true) <= 0) {
                    primary.Set(Zf - Zi, Nf - n, float(o.FisCS_Global * weight), false);
                    ++added;
                }
            }
    }

    if (!postScission) {
        tables[FinalCS]->CopyFrom(primary);
    } else if (PostScissionEvaporation(Zmin, Zmax) < 0) {
        // A stopped evaporation leaves partly filled tables, so they must not count as calculated.
        Invalidate();
        return -1;
    }

    primaryCount = 0;
    for (int n = 2; n <= Nhi; ++n)
        for (int Zi = 2; Zi <= Zhi; ++Zi)
            if (primary.Value(Zi, n, true) > 0) ++primaryCount;
    calculated = true;
    return std::max(1, forbidden + added + removed);
}

namespace {

// Title of the gauge's label for the kind of fission object.
QString MechanismName(int kind)
{
    switch (kind) {
    case 2:
        return "Fusion -> Fission";
    case 3:
        return "Coulomb fission";
    case 4:
        return "Abrasion-Fission (Low Ex)";
    case 5:
        return "Abrasion-Fission (Mid Ex)";
    case 6:
        return "Abrasion-Fission (High Ex)";
    default:
        return QString();
    }
}

} // namespace

// Runs an evaporation cascade for each primary fragment from Zmin to Zmax and collects the
// residues in the final table. Returns 1 when done, 0 without weight and -777 when stopped.
double FissionCS::PostScissionEvaporation(int Zmin, int Zmax)
{
    if (weight <= 0) return 0;
    const double f = weight * OptionsOrDefaults().FisCS_Global;
    const int NP = fineGrid ? 16 : 8;

    // The fragments evaporate neutrons, protons and alphas or fission, with
    // the statistical level densities and tunnelling.
    const DeexcitationSettings saved = DeexcitationSettings::Current();
    // This changes global settings that other calculations use; every way out from here on has to
    // pass saved.Restore().
    ImposeFissionCascadeSettings(false, false);

    const int Zf = Celement::Z, Nf = Celement::N;
    const int Zlo = std::min(std::max(Zmin, 2), Zf - 2);
    const int Zhi = std::max(std::min(Zmax, Zf - 2), Zlo);
    const int Nhi = std::min(Nf - 2, 500);
    StopFlag = 0;

    std::unique_ptr<ProgressGauge> gauge(parent ? Gui().NewProgressGauge() : nullptr);
    if (gauge) gauge->Start("Post-scission evaporation", MechanismName(kind), 0, Zhi - Zlo + 1, -300, 200);
    // Uses the gauge without a test, so it may be called only when there is one. Processing events
    // is what lets the user's click on cancel arrive.
    auto cancelled = [&]() {
        Gui().ProcessEvents(10);
        if (gauge->Cancelled()) StopFlag = 1;
        return StopFlag != 0;
    };

    FissionCSTable &primary = *tables[PrimaryCS];
    FissionCSTable &final = *tables[FinalCS];
    EvaporationCascade cascade;
    int lastCount = 0;
    double lastKilled = 0;
    for (int Zi = Zlo; Zi <= Zhi && !StopFlag; ++Zi) {
        if (gauge) {
            gauge->SetValue(int(0.9 * (Zi - Zlo)));
            Gui().ShowStatusText(QString::asprintf("Calculating  Z=%d    NumN=%d     Killed=%.1f%%", Zi,
                                                   lastCount, lastKilled));
            if (cancelled()) break;
        }
        double discarded = 0, initial = 0;
        int count = 0;
        for (int n = std::max(2, evaporationNmin); n <= Nhi; ++n) {
            const double M = primary.Value(Zi, n, true);
            if (!(M >= f) || M <= 0) continue;
            Celement fragment(Zi, n);
            double E = 0, Epartner = 0;
            FragmentExcitation(fragment, &E, &Epartner);
            if (StopFlag) break;
            double lo = E - 0.118;
            const double hi = E + 0.118;
            int points = NP;
            if (lo <= 0)
                lo = 0;
            else if (lo > 400)
                points = NP / 2;
            NPevaporation = points;
            // The charge limit Zi - 4 goes with the Zlo - 4 at which the mean-loss loop below
            // starts; a deeper limit here needs a lower start there.
            cascade.Run(nullptr, fragment, 0, 1, false, std::max(2, Zi - 4), false, false, false, lo, hi, M,
                        -1, QString(), QString(), QString(), nullptr, 0);
            ++count;
            discarded += cascade.TotalLost;
            initial += cascade.TotalInit;
            cascade.MeanLosses();
            // Each primary cell is visited once, so this table holds the mean directly, while the
            // final tables gather sums over many sources.
            tables[PrimaryMassLoss]->Add(Zi, n, float(cascade.MeanNucleonLoss));
            tables[PrimaryNeutronLoss]->Add(Zi, n, float(cascade.MeanNeutronLoss));
            // Scales the residues up for cross section the cascade dropped: 20 lost of 100 gives
            // 1.25. From 90 percent lost on there is no scaling, which keeps the factor below 10.
            const double S = cascade.TotalLost < 0.9 * cascade.TotalInit && cascade.TotalInit > 0
                                 ? cascade.TotalInit / (cascade.TotalInit - cascade.TotalLost)
                                 : 1;
            for (const AbraAbla *p = cascade.Head; p; p = p->Next) {
                const double X = p->CSrest * S;
                if (!(X >= f) || X <= 0) continue;
                final.Add(p->Z, p->N, float(X));
                // Weighted by cross section, to be divided later by the cell's total: sources of 2
                // with loss 2 and 1 with loss 5 sum to 9, and 9 / 3 gives a mean loss of 3.
                tables[FinalMassLoss]->Add(p->Z, p->N, float((fragment.A - p->A) * X));
                tables[FinalNeutronLoss]->Add(p->Z, p->N, float((n - p->N) * X));
            }
            cascade.Clear();
        }
        lastCount = count;
        lastKilled = initial > 1e-50 ? 100 * discarded / initial : 0;
    }

    // Loss sums to mean losses, down to the lightest residue of the lowest
    // fragment charge: alpha and proton emission lower Z by up to 4, and
    // residues below the lowest fragment charge would otherwise keep the
    // summed losses of all their sources as their mean loss, many times too
    // large (test PostScissionTest.ChargedParticleResiduesKeepTheirMeanLosses).
    for (int Zi = std::max(2, Zlo - 4); Zi <= Zhi && !StopFlag; ++Zi) {
        if (gauge && Zi >= Zlo) {
            gauge->SetValue(int(0.1 * (Zi - Zlo) + 0.9 * (Zhi - Zlo + 1)));
            if (cancelled()) break;
        }
        for (int n = 2; n <= Nhi; ++n) {
            const double L = final.Value(Zi, n, true);
            if (!(L > 1e-50)) continue;
            for (int t : {FinalMassLoss, FinalNeutronLoss}) {
                const double sum = tables[t]->Value(Zi, n, true);
                // This replaces the sum by the mean in place, so it may run only once per cell.
                if (sum > 0) tables[t]->Set(Zi, n, float(sum / L), true);
            }
        }
    }

    saved.Restore();
    Gui().ShowStatusText(QString());
    if (gauge) gauge->Stop();
    if (StopFlag) {
        // The flag is global and is cleared so that this stop does not end a later calculation.
        StopFlag = 0;
        return -777;
    }
    return 1;
}

// Sums the final table over Z for each neutron number and keeps the result until Invalidate. The
// return value tells only whether it was cached (the weight) or computed now (1).
double FissionCS::FinalNDistribution()
{
    if (zSumDone) return weight;
    const int Zf = Celement::Z, Nf = std::min(Celement::N, 502);
    for (int n = 2; n <= Nf - 2; ++n) {
        double sum = 0;
        for (int Zi = 2; Zi <= Zf - 2; ++Zi) sum += FragmentCS(Zi, n, false);
        finalYieldN[n] = sum;
    }
    zSumDone = true;
    return 1;
}

// The cached result is returned whatever Z range is asked for, so a result first calculated for a
// narrow range has to be invalidated before a wider one is available. A 2 does not prove that the
// cache was used, since Calculate can return 2 as well.
double FissionCS::CalculateIfNeeded(int Zmin, int Zmax)
{
    if (calculated) return 2;
    return Calculate(Zmin, Zmax);
}

// The first request may start the whole calculation, evaporation included, over all charges;
// fragments outside the table give 0.
double FissionCS::FragmentCS(int Z, int N, bool primary)
{
    if (!calculated) Calculate(2, 200);
    const FissionCSTable *t = tables[primary ? PrimaryCS : FinalCS];
    return t ? t->Value(Z, N, true) : 0;
}
