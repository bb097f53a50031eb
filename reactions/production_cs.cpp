#include "reactions/production_cs.h"
#include "reactions/abrasion_ablation_cascade.h"
#include "reactions/abrasion_fission_settings.h"
#include "reactions/cascade_conditions.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/prefragment_model.h"

#include "core/distributions/run_control.h"

#include "core/crosssections/user_cross_sections.h"
#include "core/distributions/distribution.h"
#include "core/gui_services.h"
#include "core/nuclei/element.h"
#include "core/nuclei/fission_production.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "reactions/fission_cs.h"
#include "reactions/fission_drivers.h"
#include "reactions/fragmentation_cs.h"
#include "reactions/fusion.h"
#include "reactions/fusion_hooks.h"
#include "reactions/reaction_settings.h"

#include <algorithm>
#include <cmath>
#include <vector>

ProductionCS *CrossSectionDispatcher = nullptr;
EvaporationCascade *FragmentationCascade = nullptr;
EvaporationCascade *FusionResidueCascade = nullptr;
CalcConditions *FragmentationConditions = nullptr;
CalcConditions *FusionResidueConditions = nullptr;
FissionCS *CoulombFissionTable = nullptr;
FissionCS *FusionFissionTable = nullptr;
FissionCS *AbrasionFissionTables[3] = {nullptr, nullptr, nullptr};
FissionCompare *CoulombFissionConditions = nullptr;
FissionCompare *FusionFissionConditions = nullptr;
FissionCompare *AbrasionFissionConditions[3] = {nullptr, nullptr, nullptr};
int CrossSectionBusyCount = 0;
bool UnitCrossSectionMode = false;
unsigned char SummaryRefreshPending = 0;

namespace {
// The fission-production status of the chart: the Coulomb-fission object or
// abrasion-fission class `candidate` gives the nucleus a final cross section
// or a dA_out above 0.
bool FissionTableMakes(const Celement &nucleus, int mechanism, int candidate)
{
    FissionCS *table = mechanism == 3 ? (candidate == 0 ? CoulombFissionTable : nullptr)
                                      : (candidate >= 0 && candidate < 3 ? AbrasionFissionTables[candidate] : nullptr);
    if (!table) return false;
    if (table->FragmentCS(nucleus.Z, nucleus.N, false) > 0) return true;
    const FissionCSTable *loss = table->Model().tables[FissileNucleus::PrimaryMassLoss];
    return loss && loss->Value(nucleus.Z, nucleus.N, true) > 0;
}
const bool FissionStatusLinked = (FissionCandidateMakes = &FissionTableMakes, true);
} // namespace

namespace {

// Internal model codes of the fission mechanisms.
constexpr int CoulombOrAbrasionFissionModel = 77;
constexpr int FusionFissionModel = 78;
// The answer beyond the pick-up limit of the parametrisations.
constexpr double BeyondPickUpLimit = 1e-99;

// Multiplies sigma by count factors first, first/5, first/25, ...
double SuppressBySequence(double sigma, double first, int count)
{
    for (int i = 0; i < count; ++i) {
        sigma *= first;
        first *= 0.2;
    }
    return sigma;
}

// Cross section of picking up picked nucleons of one kind beyond the clipped
// fragment (cross section sigma), with neighbour the parametrisation's value of
// the clipped fragment's neighbour with one nucleon of that kind less.
// atProjectile: the clipped fragment keeps all the projectile's nucleons of
// the other kind.
double PickUpOneKind(double sigma, double neighbour, int picked, bool atProjectile)
{
    if (atProjectile) return SuppressBySequence(0.01 * neighbour, 0.002, picked - 1);
    // A vanishing neighbour (underflow far from stability) gives the largest ratio.
    const double r = neighbour > 0 ? std::min(0.2 * sigma / neighbour, 0.01) : 0.01;
    return SuppressBySequence(sigma, r, picked);
}

// The pick-up rule of the parametrisations around f(Z, A): a fragment with
// more neutrons or protons than the projectile (Zb, Nb) is reached from the
// fragment clipped to the projectile's numbers by fixed suppression factors.
template <class F> double WithPickUp(F f, int Z, int N, int Zb, int Nb)
{
    const int dN = std::max(0, N - Nb), dZ = std::max(0, Z - Zb);
    const int Zc = Z - dZ, Nc = N - dN, Ac = Zc + Nc;
    const int Aless = std::max(Ac - 1, 1), Zless = std::max(Zc - 1, 1);
    const double sigma = f(Zc, Ac);
    if (dN == 0 && dZ == 0) return sigma;
    if (dZ == 0) return PickUpOneKind(sigma, f(Zc, Aless), dN, Zc == Zb);
    if (dN == 0) return PickUpOneKind(sigma, f(Zless, Aless), dZ, Nc == Nb);
    const double both = 0.01 * (0.2 * f(Zc, Aless) + 0.2 * f(Zless, Aless)) / 2;
    return SuppressBySequence(both, 0.002, std::max(dN, dZ) - 1) * std::pow(0.2, std::min(dN, dZ) - 1);
}

double LightFragmentFactor(int Z)
{
    switch (Z) {
    case 4:
        return 3;
    case 3:
        return 9;
    case 1:
        return 900;
    default:
        return 90; // Z = 2 and below
    }
}

Compound *TargetMaterial()
{
    return TargetBlock ? TargetBlock->material : nullptr;
}

// The binomial coefficient as a ratio of factorials; 1 when k exceeds n.
long double BinomialOrOne(int n, int k)
{
    return 1.0L / InverseBinomialOrOne(k, n);
}

} // namespace

void CreateCrossSectionDispatcher(QObject *parent)
{
    for (CalcConditions **c : {&FragmentationConditions, &FusionResidueConditions})
        if (!*c) {
            *c = new CalcConditions;
            (*c)->Take();
        }
    for (FissionCompare **c :
         {&CoulombFissionConditions, &FusionFissionConditions, &AbrasionFissionConditions[0],
          &AbrasionFissionConditions[1], &AbrasionFissionConditions[2]})
        if (!*c) *c = new FissionCompare;
    if (!CrossSectionDispatcher) CrossSectionDispatcher = new ProductionCS(parent);
}

void ReleaseCrossSectionDispatcher()
{
    delete CrossSectionDispatcher;
    CrossSectionDispatcher = nullptr;
    for (EvaporationCascade **c : {&FragmentationCascade, &FusionResidueCascade}) {
        delete *c;
        *c = nullptr;
    }
    for (CalcConditions **c : {&FragmentationConditions, &FusionResidueConditions}) {
        delete *c;
        *c = nullptr;
    }
    for (FissionCS **t : {&CoulombFissionTable, &FusionFissionTable, &AbrasionFissionTables[0],
                          &AbrasionFissionTables[1], &AbrasionFissionTables[2]}) {
        delete *t;
        *t = nullptr;
    }
    for (FissionCompare **c :
         {&CoulombFissionConditions, &FusionFissionConditions, &AbrasionFissionConditions[0],
          &AbrasionFissionConditions[1], &AbrasionFissionConditions[2]}) {
        delete *c;
        *c = nullptr;
    }
}

double ProductionCS::CrossSectionOf(const Celement &nucleus, int model, bool byMechanism)
{
    return CrossSection(nucleus.Z, nucleus.A, model, byMechanism);
}

double ProductionCS::CrossSection(int Z, int A, int model, bool byMechanism)
{
    if (!OptionsRecord || !Projectile) return 0;
    const int m = OptionsRecord->Reaction;
    const int N = A - Z;
    const int Zb = Projectile->Z, Nb = Projectile->N;

    if (UnitCrossSectionMode) {
        if (m != 0) return 1;
        if (byMechanism && model == -1) model = OptionsRecord->CrossSection;
    } else if (!byMechanism) {
        if (m == 7) model = OptionsRecord->CrossSection;
    } else if (m == 1) {
        model = 0;
    } else if (m == 8) {
        return 1;
    } else if (m >= 3 && m <= 6) {
        if (N > Nb || Z > Zb) return 0;
        model = CoulombOrAbrasionFissionModel;
    } else if (m == 2) {
        if (!FusionCompound || N > FusionCompound->N || Z > FusionCompound->Z) return 0;
        model = FusionFissionModel;
    } else if (m == 7 || model == -1) {
        model = OptionsRecord->CrossSection;
    }

    projectileA = Projectile->A;
    projectileZ = Zb;
    const bool parametrised =
        model != 0 && model != CoulombOrAbrasionFissionModel && model != FusionFissionModel;
    if (parametrised && (Z > Zb + 4 || N > Nb + 4)) return BeyondPickUpLimit;

    Compound *material = TargetMaterial();
    if (!material) return 0;
    if (m == 0 && model == 0) material->SetMainIngredient(-1);

    ++CrossSectionBusyCount;
    double sum = 0;
    for (int j = 0; j < Compound::SlotCount; ++j) {
        const CIngradient &ingredient = material->ingredients[j];
        if (!material->IsIngredientUsed(j)) continue;
        targetA = ingredient.A;
        targetZ = ingredient.Z;
        double sigma = 0;
        switch (model) {
        case 0:
            if (j == material->MainIngredient()) {
                sigma = EvaporationResidueCS(A, Z, Projectile->A, Zb, ingredient.A, ingredient.Z);
                if (sigma <= 0) sigma = BeyondPickUpLimit;
            }
            break;
        case CoulombOrAbrasionFissionModel:
            if (m == 3)
                sigma = CoulombFissionCS(A, Z, false);
            else if (m == 2)
                sigma = FusionFissionCS(A, Z, false);
            else
                sigma = AbrasionFissionCS(A, Z, m - 4, false);
            break;
        case FusionFissionModel:
            sigma = FusionFissionCS(A, Z, false);
            break;
        default: {
            auto parametrisation = [this, model](int z, int a) {
                switch (model) {
                case 1:
                    return Epax1CS(z, a);
                case 3:
                    return Epax2CS(z, a, true);
                case 4:
                    return Epax3CS(z, a);
                case 5:
                    return FracsCS(z, a, 300);
                default:
                    return Epax2CS(z, a, false);
                }
            };
            sigma = WithPickUp(parametrisation, Z, N, Zb, Nb);
        }
        }
        sum += sigma * ingredient.atomicFraction;
    }
    if (model == 3 && EPAX_p_H >= 1 && Z <= 4) sum *= LightFragmentFactor(Z);
    --CrossSectionBusyCount;
    return sum;
}

double ProductionCS::Epax1CS(int Z, int A) const
{
    return Epax1CrossSection(projectileA, projectileZ, targetA, targetZ, A, Z);
}

double ProductionCS::Epax2CS(int Z, int A, bool userParameters) const
{
    return Epax2CrossSection(projectileA, projectileZ, targetA, targetZ, A, Z, userParameters ? 1 : 0);
}

double ProductionCS::Epax3CS(int Z, int A) const
{
    return Epax3CrossSection(projectileA, projectileZ, targetA, targetZ, A, Z);
}

double ProductionCS::FracsCS(int Z, int A, double energy) const
{
    return FracsCrossSection(projectileA, projectileZ, targetA, targetZ, A, Z, energy);
}

double ProductionCS::Epax2InMaterial(const Celement &fragment, const Celement &projectile,
                                     const Compound &material)
{
    double sum = 0;
    for (int j = 0; j < Compound::SlotCount; ++j) {
        if (!material.IsIngredientUsed(j)) continue;
        const CIngradient &ingredient = material.ingredients[j];
        auto epax2 = [&](int z, int a) {
            return Epax2CrossSection(projectile.A, projectile.Z, ingredient.A, ingredient.Z, a, z, 0);
        };
        sum +=
            WithPickUp(epax2, fragment.Z, fragment.N, projectile.Z, projectile.N) * ingredient.atomicFraction;
    }
    return sum;
}

double ProductionCS::EvaporationResidueCS(int A, int Z, int Ap, int Zp, int At, int Zt)
{
    if (Z <= 0 || !OptionsRecord) return 0;
    const int m = OptionsRecord->Reaction;
    if (m != 0 && m != 1) return 0;
    if (m == 0 && CalculateAblation == 0) return FastAbrasionCS(A, Z, Ap, Zp, At, Zt);
    EvaporationCascade *&slot = m == 0 ? FragmentationCascade : FusionResidueCascade;
    CalcConditions *&conditions = m == 0 ? FragmentationConditions : FusionResidueConditions;
    if (!conditions) conditions = new CalcConditions;
    // A stored cascade answers while its settings hold and the nucleus lies
    // within the elements it followed.
    const bool unchanged = slot && conditions->IsUnchanged(false);
    if (unchanged && Z >= conditions->lastZ) return slot->ResidueCS(A, Z);

    // How deep to compute: mode 0 declines; modes 1 and 2 ask (an unattended
    // run, or a program without the dialog, takes the stored answer).
    if (LastZAskMode == 0) return 0;
    if (LastZAskMode == 1 || LastZAskMode == 2) {
        LastZDialog dialog = InstalledLastZDialog();
        if (UnattendedRunFlag || !dialog) {
            LastZToCalculate = LastZInput;
        } else {
            const Celement nucleus(Z, A - Z);
            int lastZ = LastZToCalculate;
            int kind = m; // 0 abrasion-ablation, 1 fusion residue; -1 back: typed by hand
            if (!dialog(nucleus, lastZ, kind)) return 0;
            if (kind == -1) {
                const double manual = UserCrossSections ? UserCrossSections->CrossSection(nucleus, m) : -1;
                return manual >= 0 ? manual : 0;
            }
            LastZToCalculate = lastZ;
        }
    }

    // A nucleus below the elements followed, when the last Z was not lowered:
    // a new run would follow no deeper, so the stored cascade answers (0)
    // instead of being dropped and run again, the same, for every such nucleus
    // (unchanged settings run a cascade once).
    if (unchanged && LastZToCalculate >= conditions->lastZ) return slot->ResidueCS(A, Z);
    delete slot;
    slot = nullptr;

    // Run a new cascade from the beam (abrasion-ablation) or the compound
    // nucleus (fusion residues); the fast abrasion-ablation mode takes 8
    // grid intervals and the fast velocity conversion for the run.
    const Celement *start =
        m == 0 ? static_cast<const Celement *>(Projectile) : static_cast<const Celement *>(FusionCompound);
    if (!start) return 0;
    Celement nucleus(start->Z, start->N);
    const bool fast = m == 0 && OptionsRecord->AA_fast == 1;
    const int32_t savedNP = NPevaporation;
    const float savedVelocity = EvaporationVelocity;
    if (fast) {
        NPevaporation = 8;
        EvaporationVelocity = 0;
    }
    auto *cascade = new EvaporationCascade;
    slot = cascade;
    StopFlag = 0; // a cancelled cascade leaves the flag raised for its caller: it is not this run's stop
    cascade->Run(parent, nucleus, 0, m == 0 ? 0 : 1, false, LastZToCalculate, false, false, false, 0, 0,
                 m == 0 ? 0 : FusionPopulationCode, -1, QString(), QString(), QString(), nullptr, 0);
    if (fast) {
        NPevaporation = savedNP;
        EvaporationVelocity = savedVelocity;
    }
    // A stopped cascade stays in its slot but spoils the snapshot: a valid
    // snapshot would let the next call answer from the nodes the stop left
    // undecayed (an empty slot with unchanged settings runs again after the
    // user declined a deeper last Z).
    if (StopFlag) {
        conditions->Spoil();
        return 0;
    }
    LastZToCalculate = cascade->LowestZ;
    conditions->Take();
    return cascade->ResidueCS(A, Z);
}

namespace {

// The common end of a fission-table preparation: the switches from the
// options, the fissile nucleus with its cross section and excitation, the
// snapshot, and the table computed. A failed table spoils the snapshot's
// beam so that the next check fails.
bool FinishFissionPreparation(QObject *parent, FissionCS &table, FissionCompare &snapshot,
                              const Celement &nucleus, double weight, double excitation)
{
    const OptionsRecordType &o = OptionsOrDefaults();
    const bool oddEven = o.FisOddEvenCorrections != 0, postScission = o.FisPostScissionEvaporation != 0;
    if (table.oddEven != oddEven || table.postScission != postScission) {
        table.oddEven = oddEven;
        table.postScission = postScission;
        table.Invalidate();
    }
    table.SetNucleus(Celement(nucleus.Z, nucleus.N));
    table.SetWeight(weight, true);
    table.SetExcitation(excitation, true);
    snapshot.Store(&table.Fissile(), true);
    table.parent = parent;
    table.FragmentCS(nucleus.Z / 2, nucleus.N / 2, false);
    if (table.calculated) {
        SummaryRefreshPending = 1;
        return true;
    }
    snapshot.beamA = -std::abs(snapshot.beamA) - 1;
    return false;
}

// The excitation-energy distribution of Coulomb fission, mb/MeV: 12
// intervals, made over 2 to 50 MeV; every filling sets its range anew.
distribution &CoulombFissionExcitation()
{
    static distribution d(2, 50, 12, "Coulomb fission", "mb/MeV");
    return d;
}

// The fission table of a mechanism, made for nucleus when there is none yet,
// and whether it has to be prepared: always for a new table, never with the
// option that keeps every table, else when the snapshot finds a change.
bool NeedsPreparation(FissionCS *&table, FissionCompare *&snapshot, const Celement &nucleus, int kind)
{
    if (!snapshot) snapshot = new FissionCompare;
    if (!table) {
        table = new FissionCS(Celement(nucleus.Z, nucleus.N), kind);
        return true;
    }
    if (OptionsRecord->FisDeexcitFunctionPoints == 3) return false;
    return !snapshot->IsUnchanged(&table->Fissile(), false);
}

} // namespace

bool PrepareCoulombFission(QObject *parent, FissionCS &table, FissionCompare &snapshot, double excitation,
                           double sigma)
{
    if (!Projectile) return false;
    if (excitation == 0 || sigma == 0) {
        distribution &d = CoulombFissionExcitation();
        double E = Projectile->energy;
        if (TargetBlock && TargetBlock->material)
            E = Projectile->EnergyAfter(E, *TargetBlock->material, BlockThickness(TargetBlock) / 2);
        FissionProbabilityVsExcitation(parent, d, E, 70);
        if (excitation == 0) excitation = d.Integral() > 0 ? d.Mean() : 0;
        if (sigma == 0) sigma = d.Integral();
    }
    return FinishFissionPreparation(parent, table, snapshot, *Projectile, sigma, excitation);
}

bool PrepareFusionFission(QObject *parent, FissionCS &table, FissionCompare &snapshot)
{
    if (!FusionCompound) return false;
    CalcReactionPlaces();
    FusionFissionAtTargetPoints(parent, 0, -1, nullptr);
    return FinishFissionPreparation(parent, table, snapshot, *FusionCompound, ReactionPlacesAverage(1),
                                    ReactionPlacesAverage(11));
}

double ProductionCS::CoulombFissionCS(int A, int Z, bool secondTable)
{
    if (Z <= 1 || !OptionsRecord || OptionsRecord->Reaction != 3 || !Projectile) return 0;
    const OptionsRecordType &o = *OptionsRecord;
    const bool manual = o.FisDeexcitFunctionPoints == 2;
    if (NeedsPreparation(CoulombFissionTable, CoulombFissionConditions, *Projectile, 3) &&
        !PrepareCoulombFission(parent, *CoulombFissionTable, *CoulombFissionConditions,
                               manual ? o.FisEXmanually : 0, manual ? o.FisCSmanually : 0))
        return 0;
    return CoulombFissionTable->FragmentCS(Z, A - Z, secondTable);
}

double ProductionCS::FusionFissionCS(int A, int Z, bool secondTable)
{
    if (Z <= 1 || !OptionsRecord || OptionsRecord->Reaction != 2 || !FusionCompound) return 0;
    if (NeedsPreparation(FusionFissionTable, FusionFissionConditions, *FusionCompound, 2) &&
        !PrepareFusionFission(parent, *FusionFissionTable, *FusionFissionConditions))
        return 0;
    return FusionFissionTable->FragmentCS(Z, A - Z, secondTable);
}

bool PrepareAbrasionFission(QObject *parent, int i)
{
    if (i < 0 || i > 2 || !AbrasionFission) return false;
    AbrasionFission->CheckBeam(1);
    const AF_FissileNucleus *nucleus = AbrasionFission->classNucleus[i];
    if (!nucleus) return false;
    if (!AbrasionFissionConditions[i]) AbrasionFissionConditions[i] = new FissionCompare;
    FissionCS *&table = AbrasionFissionTables[i];
    if (!table) table = new FissionCS(Celement(nucleus->Z, nucleus->N), 4 + i);
    return FinishFissionPreparation(parent, *table, *AbrasionFissionConditions[i], *nucleus, nucleus->weight,
                                    nucleus->meanExcitation);
}

double ProductionCS::AbrasionFissionCS(int A, int Z, int excitationClass, bool secondTable)
{
    const int i = excitationClass;
    if (Z <= 1 || !OptionsRecord || OptionsRecord->Reaction < 4 || OptionsRecord->Reaction > 6) return 0;
    if (i < 0 || i > 2 || !AbrasionFission) return 0;
    // Each class keeps its own table, checked against the class nucleus of
    // the settings on every call (no option skips the check).
    FissionCompare *snapshot = AbrasionFissionConditions[i];
    const bool valid = AbrasionFissionTables[i] && snapshot &&
                       snapshot->IsUnchanged(AbrasionFission->classNucleus[i], false);
    if (!valid && !PrepareAbrasionFission(parent, i)) return 0;
    return AbrasionFissionTables[i]->FragmentCS(Z, A - Z, secondTable);
}

double FastAbrasionCS(int A, int Z, int Ap, int Zp, int At, int Zt)
{
    if (!MainPrefragmentModel) return 0;
    double above, here;
    return MainPrefragmentModel->AbrasionCS(A, above, here, true) *
           double(PrefragmentCombinatorialFactor(A, Z, Ap, Zp, At, Zt));
}

long double LongFactorial(int n)
{
    // Table up to the largest factorial of the extended format (1754!).
    static const std::vector<long double> table = [] {
        std::vector<long double> t(1755);
        t[0] = 1;
        for (int i = 1; i < int(t.size()); ++i) t[i] = t[i - 1] * i;
        return t;
    }();
    if (n <= 1) return 1;
    if (n < int(table.size())) return table[n];
    long double f = table.back();
    for (int i = int(table.size()); i <= n; ++i) f *= i;
    return f;
}

long double InverseBinomial(int k, int n)
{
    return LongFactorial(k) * LongFactorial(n - k) / LongFactorial(n);
}

long double InverseBinomialOrOne(int k, int n)
{
    return n < k ? 1.0L : InverseBinomial(k, n);
}

long double PrefragmentCombinatorialFactor(int A, int Z, int Ap, int Zp, int At, int Zt)
{
    const int Np = Ap - Zp, Nt = At - Zt, N = A - Z;
    const int pN = std::max(0, N - Np), pZ = std::max(0, Z - Zp);
    const int Nr = N - pN, Zr = Z - pZ, Ar = Nr + Zr;
    long double factor = BinomialOrOne(Zp, Zr) * BinomialOrOne(Np, Nr) / BinomialOrOne(Ap, Ar);
    if (pN + pZ > 0) factor *= BinomialOrOne(Zt, pZ) * BinomialOrOne(Nt, pN) / BinomialOrOne(At, pZ + pN);
    return factor;
}
