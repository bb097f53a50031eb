#pragma once

// Charge-state distributions of an ion behind a layer of matter by the models of option "ChargeState":
// 0 Winger, 1 Leon, 2 Shima, 3 GLOBAL with Winger fall-back, 4 GLOBAL with Leon fall-back, 5 Schiwietz.
//
// Distributions are arrays indexed by the number of bound electrons: entry j is the fraction of the ion
// with charge Z - j (entry 0 bare, entry Z-1 charge 1). E in MeV/u. The member functions of Creglage are
// declared in core/nuclei/element.h.

class Celement;

constexpr int ChargeStateMaxZ = 200;

// The one process-wide distribution: the incoming distribution handed to
// Creglage::ChargeStateDistribution and its result.
extern double ChargeStateFractions[ChargeStateMaxZ];

// The three parameters of the Leon model (global values of the option file, group "Mechanism"):
extern double G_LeonD; // width factor, default 1
extern double G_LeonA; // velocity factor of the mean charge, default 1
extern double G_LeonP; // exponent of Z in the reduced velocity, default 0.477; reset to it when <= 0 or > 10

// Each model fills buffer[0 .. Z-1] and returns the mean charge.
double WingerChargeStates(double *buffer, const Celement &ion, double E, int Z2);
double WingerWidth(double X, double h, double l);
double LeonChargeStates(double *buffer, const Celement &ion, double E, int Z2);
double ShimaChargeStates(double *buffer, const Celement &ion, double E, int Z2);
double SchiwietzChargeStates(double *buffer, const Celement &ion, double E, int Z2, bool solid);
double SchiwietzWidthFactor(double a, int Z1);
// GLOBAL (through GlobalChargeStateFractions) with the Winger (fallBack 0) or Leon (1) fall-back.
double GlobalChargeStates(double *buffer, const Celement &ion, double E, int Z2, double M2, int fallBack,
                          double thickness);

struct ChargeStateCacheEntry
{
    double *fractions = nullptr; // owned, 200 doubles
    int projectileZ = 0;
    int targetZ = 0;
    double projectileA = 0; // stored, not compared
    double targetMass = 0;  // stored, not compared
    double energy = 0;
    int model = -1; // -1: unusable
    bool solid = true;
    double meanCharge = 0;

    ChargeStateCacheEntry();
    ~ChargeStateCacheEntry();
    ChargeStateCacheEntry(const ChargeStateCacheEntry &) = delete;
    ChargeStateCacheEntry &operator=(const ChargeStateCacheEntry &) = delete;
};

// 100 entries allocated lazily and then replaced round robin.
class ChargeStateCache
{
public:
    static constexpr int EntryCount = 100;
    ChargeStateCacheEntry *entries[EntryCount] = {};
    int lastUsed = -1;    // highest allocated entry
    int lastWritten = -1; // entry written last

    ChargeStateCache() = default;
    ~ChargeStateCache();
    ChargeStateCache(const ChargeStateCache &) = delete;
    ChargeStateCache &operator=(const ChargeStateCache &) = delete;

    // The first entry within 0.1 % in energy (absolute 0.001 when the stored energy is <= 0.001) with the
    // same projectile Z, target Z, model and solid flag; null when none.
    const double *Find(int projectileZ, double projectileA, double E, int targetZ, double targetMass,
                       int model, double &meanCharge, bool solid) const;
    void Store(const double *fractions, int projectileZ, double projectileA, double E, int targetZ,
               double targetMass, int model, double meanCharge, bool solid);
    // Every entry becomes unusable until it is stored again.
    void Invalidate();
};

// The one cache (created by InitGlobalObjects; the entry points create it on first use otherwise). The
// object bears its class's name, so the class is named `class ChargeStateCache` after this line.
extern class ChargeStateCache *ChargeStateCache;
void CreateChargeStateCache();
void ReleaseChargeStateCache();
