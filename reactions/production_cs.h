// The production cross section (mb) of a fragment made by the primary beam in
// the target material, for the reaction mechanism chosen in the options
// (OptionsRecord.Reaction: 0 projectile fragmentation, 1 fusion-evaporation
// residues, 2 fusion-fission, 3 Coulomb fission, 4..6 abrasion-fission of the
// low, middle and high excitation class, 7 two-body reactions, 8 ISOL mode,
// 9..11 production in the first to third production block).
//
// Fragmentation models (OptionsRecord.CrossSection): 0 abrasion-ablation,
// 1 EPAX 1.00, 2 EPAX 2.15, 3 EPAX 2.15 with the user parameters and the
// light-fragment factor, 4 EPAX 3.1a, 5 FRACS 1.1 at 300 MeV/u; any other
// value EPAX 2.15. The parametrisations get the nucleon pick-up rule: up to
// four neutrons and four protons beyond the projectile are reached by fixed
// suppression factors; further out the answer is 1e-99.
#pragma once

#include <cstdint>

class QObject;
class Celement;
class Compound;
class EvaporationCascade;
class CalcConditions;
class FissionCS;
class FissionCompare;

class ProductionCS
{
public:
    QObject *parent = nullptr; // parent of the dialogs and gauges of cascades and fission tables; not owned
    // The inputs of the parametrisation wrappers: stored by CrossSection at
    // every call; a caller may set them and call a wrapper directly.
    double projectileA = 0, projectileZ = 0;
    double targetA = 0, targetZ = 0;

    explicit ProductionCS(QObject *parent) : parent(parent) {}

    // The entry: fragment (Z, A). model -1 means the fragmentation model of the
    // options when byMechanism is set; without the flag the model is kept (and
    // -1 is EPAX 2.15), except for mechanism 7, which always takes the options'
    // model. Sums over the used ingredients of the target block's material,
    // weighted by their atomic fractions; 0 without a beam or a target block.
    double CrossSection(int Z, int A, int model, bool byMechanism);
    double CrossSectionOf(const Celement &nucleus, int model, bool byMechanism);

    double Epax1CS(int Z, int A) const;
    double Epax2CS(int Z, int A, bool userParameters) const;
    double Epax3CS(int Z, int A) const;
    double FracsCS(int Z, int A, double energy) const;

    // Abrasion-ablation (mechanism 0) or fusion-evaporation residues (1) from
    // the cached cascade; 0 for every other mechanism, for Z <= 0, when the
    // user declines the calculation or no cascade can be run.
    double EvaporationResidueCS(int A, int Z, int Ap, int Zp, int At, int Zt);
    // Fission-fragment cross sections of the Coulomb-fission, fusion-fission
    // and abrasion-fission tables; 0 while no fission table can be made.
    double CoulombFissionCS(int A, int Z, bool secondTable);
    double FusionFissionCS(int A, int Z, bool secondTable);
    double AbrasionFissionCS(int A, int Z, int excitationClass, bool secondTable);

    // EPAX 2.15 (published parameters) of any projectile with the pick-up rule,
    // summed over the used ingredients of any material by atomic fraction; no
    // 1e-99 limit, no light-fragment factor, no change of the busy count or of
    // the stored numbers.
    static double Epax2InMaterial(const Celement &fragment, const Celement &projectile,
                                  const Compound &material);
};

// The one dispatcher of the program (null before CreateCrossSectionDispatcher).
extern ProductionCS *CrossSectionDispatcher;
// Creates the dispatcher (once) with the parent of its dialogs; the release
// deletes it.
void CreateCrossSectionDispatcher(QObject *parent);
void ReleaseCrossSectionDispatcher();

// Caches of the expensive mechanisms and the settings they were computed with.
// Empty until the cascade and fission calculations fill them.
extern EvaporationCascade *FragmentationCascade;
extern EvaporationCascade *FusionResidueCascade;
extern CalcConditions *FragmentationConditions;
extern CalcConditions *FusionResidueConditions;
extern FissionCS *CoulombFissionTable;
extern FissionCS *FusionFissionTable;
extern FissionCS *AbrasionFissionTables[3];
extern FissionCompare *CoulombFissionConditions;
extern FissionCompare *FusionFissionConditions;
extern FissionCompare *AbrasionFissionConditions[3];

// Number of dispatcher sums and secondary-reaction computations under way; the
// main window's periodic work waits while it is above 0.
extern int CrossSectionBusyCount;
// Set while the energy-loss calculator ("Goodies") builds its lists and
// makes its first calculations: every mechanism but fragmentation then
// yields 1 at once, so that opening it starts no cascade or fission table.
extern bool UnitCrossSectionMode;
// Sets UnitCrossSectionMode for its lifetime and puts back what it was.
class UnitCrossSectionModeScope
{
public:
    UnitCrossSectionModeScope() : saved(UnitCrossSectionMode) { UnitCrossSectionMode = true; }
    ~UnitCrossSectionModeScope() { UnitCrossSectionMode = saved; }
    UnitCrossSectionModeScope(const UnitCrossSectionModeScope &) = delete;
    UnitCrossSectionModeScope &operator=(const UnitCrossSectionModeScope &) = delete;

private:
    bool saved;
};
// Set when a fission table was recomputed; the main window's timer refreshes
// the beam table, which clears it.
extern unsigned char SummaryRefreshPending;

// (Re)computes the Coulomb-fission table of the primary beam: the excitation
// and cross section given (a zero one from the electromagnetic-fission
// distribution behind half the target), the snapshot stored, the table
// calculated. False (with the snapshot spoiled) when the table could not be
// made.
bool PrepareCoulombFission(QObject *parent, FissionCS &table, FissionCompare &snapshot, double excitation,
                           double sigma);
// The same for the fusion-fission table of the compound nucleus, from the
// cascades at the three reaction places.
bool PrepareFusionFission(QObject *parent, FissionCS &table, FissionCompare &snapshot);
// The same for the table of abrasion-fission class i (0..2) from the class
// nucleus of the settings (reset to the defaults when the beam changed).
bool PrepareAbrasionFission(QObject *parent, int i);

// The abrasion estimate without de-excitation: abrasion cross section of the
// prefragment mass (MainPrefragmentModel) times PrefragmentCombinatorialFactor;
// 0 before the prefragment models exist.
double FastAbrasionCS(int A, int Z, int Ap, int Zp, int At, int Zt);

// Combinatorial functions in extended precision.
// n!, 1 for n <= 1.
long double LongFactorial(int n);
// k! (n - k)! / n!, the inverse of the binomial coefficient C(n, k).
long double InverseBinomial(int k, int n);
// 1 when n < k, else InverseBinomial(k, n).
long double InverseBinomialOrOne(int k, int n);
// Chance that removing nucleons at random from the projectile (Ap, Zp) leaves
// the fragment's protons: C(Zp, Z') C(Np, N') / C(Ap, A') for the part Z', N'
// that comes from the projectile; with nucleons picked up from the target
// (At, Zt) also C(Zt, pZ) C(Nt, pN) / C(At, pZ + pN). A binomial whose lower
// index exceeds the upper one counts as 1.
long double PrefragmentCombinatorialFactor(int A, int Z, int Ap, int Zp, int At, int Zt);
