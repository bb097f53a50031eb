// GLOBAL charge-state code, atomic part: ionisation cross sections of the
// projectile's K, L and M shells (scaled hydrogenic PWBA universal functions),
// radiative and non-radiative (eikonal) electron capture, and from these one
// loss and one capture cross section per number of bound electrons (0..28).
//
// Cross sections are in barn, binding energies in eV, projectile energies in
// MeV/u. The routines share one state block (GlobalState): the velocity block
// set from the energy, and the shell block written by IONICRO. Each thread has
// its own block, so evaluations on different threads do not meet; on one
// thread no two evaluations may overlap.
#pragma once

#include "L_Atima/global/global_tables.h"

#include <cmath>

// Shared state of the GLOBAL code.
struct GlobalStateBlock
{
    // velocity block
    double gamma = 0;
    double beta2 = 0;
    double beta = 0;
    double vv0sq = 0;         // squared velocity in atomic units, 18780 beta^2
    double alphaOverBeta = 0; // 0.0072993 / beta
    double gammaRatio = 0;    // gamma / (gamma + 1)
    double zeta2 = 0;         // (gamma - 1) / (gamma + 1)
    double zeta = 0;

    // shell block (a failed shell leaves its values at 0)
    double sigK1 = 0, sigK1c = 0, GK1 = 0, xK1 = 0;
    double sigK2 = 0, sigK2c = 0, GK2 = 0, xK2 = 0;
    double sigL1a = 0, GL1a = 0, xL1a = 0, sigL2a = 0, GL2a = 0, xL2a = 0;
    double sigL1b = 0, GL1b = 0, xL1b = 0, sigL2b = 0, GL2b = 0, xL2b = 0;
    double sigMa = 0, sigMb = 0;

    // current grids of the universal function (index 0 unused: 1-based)
    double thetaGrid[5] = {0, 0, 0, 0, 0};
    double etaGrid[41] = {};

    // the logarithms of the theta grid's points, and the points they were taken of
    double thetaGridLog[5] = {0, 0, 0, 0, 0};
    double thetaGridLogOf[5] = {NAN, NAN, NAN, NAN, NAN};

    // rate matrix of the evolution code: row r for r bound electrons, column c
    // the coefficient of state r + c - 3
    double rates[29][6] = {};
    // ionisation values (barn, before density factors) of the last rate matrix
    double iK1 = 0, iK2 = 0, iLa = 0, iLb = 0, iMa = 0, iMb = 0;
    // K capture of the bare ion (radiative + non-radiative, before factors)
    double captureK = 0;
};
extern thread_local GlobalStateBlock GlobalState;

// The working copies of the six universal functions (start as the built-in
// tables; ReadIonisationTable may replace one).
extern IonisationTable ActiveIonisationTables[6];

// Loss and capture of the ion with n bound electrons (n = 0..28). The first
// and last values stay 0.
struct StateCrossSections
{
    double unused0 = 0;
    double loss = 0;    // n -> n - 1
    double capture = 0; // n -> n + 1
    double unused3 = 0;
};

// High-velocity K coefficients: 22 points in descending theta.
struct KAsymptotePoint
{
    double theta, A, B, C;
};
extern const KAsymptotePoint KAsymptoteTable[22];

// Sets the velocity block from E (MeV/u) with the given rest-mass constant
// (931.494061 for the cross-section tables, 931.5 for the rate matrix), calls
// IONICRO with the binding energies of the record and completes the block.
// Returns IONICRO's status.
int SetGlobalVelocityBlock(double E, double massUnit, const ShellBindingRecord &binding, double Zp);

// Fills the shell block of GlobalState; the velocity block must be set.
// status: 0, or -8 when the last lookup of the second M stage failed.
void IONICRO(double Z, double B1, double B2, double B3, double B4, double B5, double B6, int &status);

// sigma (barn, for one electron pair of the subshell group as tabulated) and
// the relativistic correction rel; status 0 on success, -1 on failure (eta =
// 0, absent shell B = 1, unknown key) with sigma = rel = 0.
void UniversalIonisationFunction(double eta, double theta, double Zeff, double B, const char *key,
                                 double &sigma, double &rel, double &exponent, int &status);

double BindingFactorK(double xi, double theta, double Z);
double BindingFactorL1(double xi, double theta, double Z);
double BindingFactorL23(double xi, double theta, double Z);

// Radiative capture per target electron (barn), velocity block set.
double RadiativeCaptureK(double Zeff, double B);
// first = L capture, second = 8/27 of it (the M estimate).
void RadiativeCaptureL(double B, double &first, double &second);
// Non-radiative capture from the target's K, L, M electrons into projectile
// shells n = 1, 2, 3 (out[0..2], barn).
void NonRadiativeCaptureShells(double ZpEff, double Zt, double out[3]);
// The same for the shells first to last (1 to 3) only; the others are set to 0.
void NonRadiativeCaptureShells(double ZpEff, double Zt, double out[3], int first, int last);

// The pieces shared by the state table and the rate matrix, from the shell
// block (IONICRO done): ionisation at the six stages, capture per shell,
// screening terms and density factors.
struct GlobalShellPieces
{
    double iK1 = 0, iK2 = 0, iLa = 0, iLb = 0, iMa = 0, iMb = 0;
    double rk1 = 0, rl3 = 0, rl3m = 0, rl4 = 0, rl4m = 0; // radiative, per target electron
    double nrcZp[3] = {0, 0, 0};                          // non-radiative at the bare charge Zp
    double nrc3At17 = 0;                                  // non-radiative into n = 3 at Zp - 1.7
    double cK = 0, cLa = 0, cLb = 0, cMa = 0, cMb = 0;
    double dL = 0, dM = 0, fK = 0, fLa = 0, fLb = 0, capK = 0;
};
GlobalShellPieces ComputeGlobalShellPieces(double Zp, double Zt, const ShellBindingRecord &b);

// The velocity and shell blocks of GlobalState depend on the projectile and its energy only, not on the
// target, so the range tables of one ion in several materials (built on the same fixed energy grid) need
// them at the same energies again. While a thread works on a range table of ion Zp it may lend
// ShellCrossSectionTable a store of these blocks (LendStore); the calculation that finds its energy there
// takes the blocks as they were computed, so every result is the same number as without the store. The
// stores are shared by the threads of one build: an entry is written by one thread only and read by the
// others once it is complete. A few stores are kept (the tables of one ion are built one after another),
// the least recently used one given to the next ion; replacing a working table of the ionisation
// functions (ReadIonisationTable) empties them.
class GlobalShellBlockStore
{
public:
    // The store of ion Zp, emptied first when it was another ion's; null when every store is in use or
    // storing is switched off. Each Acquire is matched by a Release.
    static GlobalShellBlockStore *Acquire(int Zp);
    static void Release(GlobalShellBlockStore *store);
    // Switches storing off (false) or on (the default); tests compare the two.
    static void SetEnabled(bool on);

    // Lends the store to the calling thread for its lifetime (null lends nothing).
    class LendStore
    {
    public:
        explicit LendStore(GlobalShellBlockStore *store);
        ~LendStore();
        LendStore(const LendStore &) = delete;
        LendStore &operator=(const LendStore &) = delete;

    private:
        GlobalShellBlockStore *previous_;
    };

    // Sets GlobalState's velocity and shell blocks for Zp at E (rest mass 931.494061) from the store lent
    // to this thread, or by SetGlobalVelocityBlock, keeping the result when there is room.
    static void SetBlocks(int Zp, double E);

    struct Entry;

private:
    GlobalShellBlockStore();
    ~GlobalShellBlockStore();
    void Empty();

    int Zp_ = -1;
    unsigned generation_ = 0;
    int users_ = 0;
    unsigned lastUse_ = 0;
    Entry *entries_;
    friend struct GlobalShellBlockStores;
};

// The loss and capture cross sections of ShellCrossSectionTable state by state (n = 0..28 bound
// electrons), each the same number. The captures of the states with 3 to 10 and with 11 to 28 electrons
// need non-radiative capture at charges of their own and are computed when one of them is first asked
// for, so a chain of states that ends after a few (a nearly bare ion) costs three of the eight shell
// captures. The constructor sets GlobalState's velocity and shell blocks as ShellCrossSectionTable does;
// the captures must be asked for before anything else sets them on the thread.
class ShellCrossSections
{
public:
    ShellCrossSections(int Zp, int Zt, double E); // E >= 30 MeV/u, Zp = 1..120
    double Loss(int n) const { return loss_[n]; }
    double Capture(int n);

private:
    double Zp_, Zt_;
    const ShellBindingRecord &binding_;
    GlobalShellPieces p_;
    double CK_ = 0, CL_ = 0, CM_ = 0;
    bool intoLDone_ = false, intoMDone_ = false, b4Done_ = false;
    double loss_[29], capture_[29];
};

// Fills records[0..28]. E < 30 MeV/u: prints a warning and leaves them as they
// are. Zp must index ShellBindingTable (1..120).
void ShellCrossSectionTable(int Zp, int Zt, double E, StateCrossSections records[29]);

// Replaces the working table of key from a text file of 40 lines with 4 values
// each (stored order). 1 on success, -1 when the file cannot be opened, -2 when
// a line is missing. The file "charge_data\cst<key>.data" is resolved against
// folder by the program's path rules.
int ReadIonisationTable(const char *key, const char *folder);

double PowerLawInterpolate(double x, double x1, double x2, double y1, double y2);
// 1-based tables of n points (X[1..n], Y[1..n]).
double LinearTableInterpolate(double x, const double *X, const double *Y, int n);
double LogLogTableInterpolate(double x, const double *X, const double *Y, int n);
