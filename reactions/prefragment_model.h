// Prefragments of the abrasion-ablation picture: the impact parameter that
// removes a given number of nucleons from the projectile (two overlapping
// spheres, the participant-spectator geometry), the abrasion cross section as
// the ring between two impact parameters, and the distribution of the
// prefragment's excitation energy by one of four models:
//   0 excess surface energy of the spectator (MeanExcitation),
//   1 sum of hole energies from a linearly falling one-hole spectrum
//     (PickupExcitationOf),
//   2 quadratic parametrisation of mean and width (PolynomialExcitationOf),
//   3 sum of hole energies with exponential spectra, a Gamma distribution
//     (HoleExcitationOf).
// Each may be followed by thermalization (only the energy shared out during
// the passage counts) and by the limiting-temperature correction. The model
// also climbs back from a final fragment to its most probable prefragment
// (FindPrefragment).
//
// Energies in MeV, lengths in fm, cross sections in mb.
#pragma once

#include "reactions/reaction_settings.h"

class Celement;
class Cproj;
class Compound;
class SCelement;
class distribution;

// The excitation spectra of 1 to 6 holes: one hole falls linearly from 1 at 0
// to 0.001 at Emax, k holes are the k-fold convolution.
class PickupExcitationTable
{
public:
    distribution *holes[6] = {};
    double Emax = 40;
    double meanPerHole = 0, widthPerHole = 0;
    bool built = false;

    PickupExcitationTable();
    ~PickupExcitationTable();
    PickupExcitationTable(const PickupExcitationTable &) = delete;
    PickupExcitationTable &operator=(const PickupExcitationTable &) = delete;

    void Build(double Emax);
    // The excitation of n holes into out: a spike at 0 for n < 1, the table's
    // spectrum for 1 or 2 holes, a Gaussian of n times the per-hole mean and
    // sqrt(n) times the per-hole width above.
    void Fill(int n, double Emax, distribution &out);
};

// While one lives on a thread, the prefragment searches of that thread keep
// their answers: a search of the same fragment under the same settings gives
// the kept answer back and leaves the model as the search itself would (see
// FindPrefragment). The transport of one fragment asks for its prefragment
// several times (the velocity at three beam energies, the longitudinal and
// the transverse momentum widths) and changes nothing the search depends on
// in between; so does a rate run over many nuclei, whose modal gauge keeps
// the set-up as it is. Scopes nest; the answers are forgotten when the
// outermost ends.
class PrefragmentSearchScope
{
public:
    PrefragmentSearchScope();
    ~PrefragmentSearchScope();
    PrefragmentSearchScope(const PrefragmentSearchScope &) = delete;
    PrefragmentSearchScope &operator=(const PrefragmentSearchScope &) = delete;
};

class PrefragmentModel
{
public:
    // The last two nuclei of the prefragment search.
    SCelement *prefragment = nullptr;
    SCelement *previous = nullptr;
    double ChT = 0, ChP = 0;            // chords through the overlap zone in target and projectile, fm
    double frictionTerm = 0;            // MeV
    double sizeFactor = 1;              // of the last evaluated mass
    distribution *excitation = nullptr; // excitation energy of the last model call, MeV
    PickupExcitationTable *pickupTable = nullptr;
    // Results of the last FindPrefragment.
    double PathProbability = 0, PathFactor = 0, PrefragmentCS = 0, WeightedPrefragmentCS = 0;
    double PrefragmentExcitation = 0;
    Cproj *projectile = nullptr;
    Compound *target = nullptr;
    ExcitationSettings *settings = nullptr; // not owned
    int geometrySnapshot = 0, thermalizationSnapshot = 0;
    double Rp = 0, Rt = 0; // half-density radii, fm
    // Over b from 0 to Rp + Rt: abraded mass number, excess surface (fm2) and the two chords (fm).
    distribution *abradedMass = nullptr;
    distribution *excessSurface = nullptr;
    distribution *chordP = nullptr;
    distribution *chordT = nullptr;
    double lastMass = 0;        // 0 forces a new evaluation
    double surfaceTerm = 0;     // fm2
    double impactParameter = 0; // b of the last evaluated mass, fm
    double width = 0;           // of the last MeanExcitation, MeV
    int centralIndex = 0;       // last grid index where the target lies wholly inside the projectile

    explicit PrefragmentModel(ExcitationSettings *settings);
    ~PrefragmentModel();
    PrefragmentModel(const PrefragmentModel &) = delete;
    PrefragmentModel &operator=(const PrefragmentModel &) = delete;

    // ---- geometry ----
    // Same beam nucleus, same target material and same geometry and
    // thermalization flags as at the last rebuild.
    bool IsValid() const;
    // Takes the primary beam and the target block's material and builds the tables.
    void Rebuild();
    // Sets projectile and target directly (no primary beam needed) and builds the tables.
    void SetReaction(const Cproj &beam, const Compound &material);
    void BuildTables();
    // At impact parameter b: the abraded fraction P of the projectile volume,
    // the surface factor F and whether the target lies wholly inside the
    // projectile; sets ChP and ChT.
    void OverlapGeometry(double b, double &P, double &F, bool &central);
    // 4 pi Rp^2 (1 + F - (1 - P)^(2/3)), not below 0 (fm2).
    double ExcessSurfaceOf(double P, double F) const;

    // ---- evaluation at a prefragment mass ----
    void EvaluateAt(double A, bool force, bool check);
    double ImpactParameter(double A);
    // Surface model: the mean excitation energy without thermalization.
    double MeanExcitation(double A, bool force, bool fill, bool check, bool thermalize);
    // The ring between b(A) and b(A + 1), mb; excitations of A + 1 and A out.
    double AbrasionCS(double A, double &excitationAbove, double &excitation, bool check);

    // ---- models 1 to 3 (Emax or T given as -1 take DepthHole or D_MeanTemp) ----
    void PickupExcitationOf(const Celement &nucleus, double &mean, double &sigma, double Emax,
                            bool thermalize);
    void PolynomialExcitationOf(const Celement &nucleus, double &mean, double &sigma,
                                const AAOptions *options, bool thermalize);
    void HoleExcitationOf(const Celement &nucleus, double &mean, double &sigma, double T, bool thermalize);

    // Thermalizes the excitation distribution when the snapshot flag is on and
    // returns its mean and width; the return value is the factor at the middle.
    double Thermalize(double A, double &mean, double &sigma);
    // Maps the excitation distribution through the limiting-temperature
    // correction of the nucleus when ApplyLimitTemp is on.
    void LimitExcitationDistribution(const Celement &nucleus);

    // The prefragment of the fragment: the climb back towards the beam until
    // the evaporated energy reaches the excitation of abrasion. Returns the
    // (possibly fractional) prefragment mass number.
    double FindPrefragment(const Celement &fragment, Celement &result);
    // Searches answered from the kept answers of a PrefragmentSearchScope.
    unsigned keptAnswersGiven = 0;

private:
    struct SearchMemo;
    SearchMemo *searchMemo = nullptr; // answers kept while a PrefragmentSearchScope lives
    unsigned tableBuilds = 0;         // BuildTables calls, so that kept answers follow the tables
    double SearchPrefragment(const Celement &fragment, Celement &result);
    // Something other than a plain mean excitation changes the model.
    void Touched();
    int ProjectileA() const;
    // Mass number that counts for models 1 to 3: an isobar of the beam that
    // is not the beam counts as one nucleon removed.
    int EffectiveMass(const Celement &nucleus) const;
    void PolynomialExcitation(int A, int Z, const AAOptions &options);
    // The hole-sum model's distribution for A nucleons (T = -1 takes D_MeanTemp,
    // T <= 0 is 1 MeV); true when the polynomial model stood in (more than 60
    // nucleons removed).
    bool HoleExcitation(int A, int Z, double T);
    // Mean and width of the last polynomial excitation: thermalized from the
    // distribution, else the parametrisation's own.
    void PolynomialMoments(double A, double &mean, double &sigma, bool thermalize);
    double polynomialMean = 0, polynomialSigma = 0;
    double DistributionMoments(double A, double &mean, double &sigma, bool thermalize);
    void SetGaussianExcitation(double mean, double sigma);
    // Excitation of a candidate prefragment in the search.
    double SearchExcitation(const Celement &nucleus);
    double SearchCS(const Celement &nucleus, int method);
};

// Share of the energy E of a prefragment of mass A that is thermalized during
// the passage along the chords (1 when there is nothing to thermalize).
double ThermalizationFactor(double E, double A, double ChT, double ChP);

// The two models of the run: the user's settings and the fixed reference
// block. Null before CreatePrefragmentModels.
extern PrefragmentModel *MainPrefragmentModel;
extern PrefragmentModel *ReferencePrefragmentModel;
// Fills ConvolutionExcitationSettings and (re)creates both models.
void CreatePrefragmentModels();
void ReleasePrefragmentModels();
