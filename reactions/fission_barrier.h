// Fission barriers of a nucleus (A, Z) at angular momentum L (hbar), MeV, by
// seven models: 0 the BARFIT fit of A. J. Sierk, 1 the tabulated rotating
// liquid drop of Cohen, Plasil and Swiatecki, 2 a liquid-drop fissility
// formula, 3 to 6 barrier tables read from files (ETFSI, the user's own,
// Moller et al. 2009 and 2015). On top of the model the barrier gets an
// angular-momentum factor (models 2 to 6), an optional ground-state shell
// term, an optional odd-even term and a scaling factor.
#pragma once

#include "core/value_checks.h"

#include <unordered_map>

// Barrier of model 0..6 (model < 0: EffectiveBarrierModel, normally the
// options' FissionBarrierMode; factor
// < 0: the options' FissionBarrierFactor). A table model without a usable
// value answers through the options' ModeForUser, or 0 with noFallback. When
// ModeForUser is itself a table model, that second table is asked without a
// further fallback. Never negative.
double FissionBarrier(int A, int Z, int L, double factor, int model, bool noFallback);

// The heaviest compounds, Z >= HeaviestCompoundZ: the liquid-drop models give
// them barriers of a few hundred keV to 2.5 MeV, while their real barriers
// (5 to 7 MeV for nobelium) come from the ground-state shell correction. The
// program's own barrier (model < 0 in FissionBarrier) takes the ETFSI table's
// barrier for them where the options name a liquid-drop model (0 to 2) and
// the table holds the nucleus.
constexpr int HeaviestCompoundZ = 100;
// The model that answers FissionBarrier with model < 0 for the nucleus: 3 for
// such a heaviest compound, otherwise the options' FissionBarrierMode.
int EffectiveBarrierModel(int A, int Z);

// The seven barrier models in code order: their long labels (code, name and
// literature reference) and short labels.
constexpr int FissionBarrierModelCount = 7;
extern const char *const BarrierModelTexts[FissionBarrierModelCount];
extern const char *const BarrierModelShortNames[FissionBarrierModelCount];
// The angular momentum (hbar) at which the barrier settings window shows its
// second column; kept for the run (10 at start).
extern int BarrierDisplaySpin;

// The BARFIT fit: barrier (-1 outside the fit, 50 for Z <= 18), the yrast
// energy and the spin Lmax where the barrier vanishes (0 unless computed).
void BarfitBarrier(int A, int Z, int L, double *barrier, double *yrastEnergy, double *Lmax);
// Rotating-liquid-drop barrier and yrast energy, MeV.
double RotatingLdmBarrier(double A, double Z, double L);
double RotatingLdmSaddleEnergy(double A, double Z, double L);
// The first L in 0..300 where the rotating-liquid-drop barrier is not
// positive; 301 when there is none.
int RotatingLdmMaxSpin(double A, double Z);
// Liquid-drop barrier of model 2 and the fissility parameter
// x = (Z^2/A) / (50.883 (1 - 1.7826 I^2)), 0.001 when the bracket is <= 0.
double FissilityBarrier(double A, double Z);
double RldmFissility(double A, double Z);

// Factor <= 1 that carries a barrier from L = 0 to L: lModel 0 BARFIT, 1 the
// rotating liquid drop, other values 1; lModel < 0 the options' VanishMode.
double BarrierLFactor(int A, int Z, int L, int lModel);
// B(L)/B(0) of BARFIT (1 for L < 0 or B(0) <= 0); above Z = 102 the nucleus
// is scaled to Z = 102 at the same N/Z. Where the fit refuses the spin the
// rotating liquid drop's factor answers.
double BarfitLFactor(int A, int Z, int L);
// B(L)/B(0) of the rotating liquid drop (1 when B(0) <= 0); the checked form
// gives 1 for L < 0.
double RldmLFactor(int A, int Z, int L);
double RldmLFactorChecked(int A, int Z, int L);

// P_0(x) .. P_(n-1)(x) into p[1..n].
void LegendrePolynomials(double x, int n, double *p);

// One nucleus of a barrier table: heights in MeV, -777 when missing.
struct BarrierTableEntry
{
    BarrierTableEntry *next = nullptr, *prev = nullptr;
    int A = 0, Z = 0;
    int key = 0; // A + 999 Z
    double inner = -777, outer = -777;

    // type 0 inner, 1 outer, 2 the larger of the two; -777 when missing.
    double Value(int type) const;
};

// A barrier table file: '#' comment lines, then "Z A inner outer" per line.
// The entries are kept in file order.
class BarrierTable
{
public:
    BarrierTableEntry *first = nullptr, *last = nullptr, *found = nullptr;

    // An empty table, loaded from path when one is given.
    explicit BarrierTable(const char *path = nullptr);
    ~BarrierTable();
    BarrierTable(const BarrierTable &) = delete;
    BarrierTable &operator=(const BarrierTable &) = delete;

    // 1 when the file opened, else 0. A later line of the same nucleus
    // overwrites an earlier one; missing or non-positive heights are -777.
    // A line that begins with a number is a record: one that is not a whole
    // Z of 1..200, a whole A of Z..998 and one or two heights within
    // HeightRange, or that is longer than a table's line or cut short, is not
    // used and counted in refused.
    int Load(const char *path);
    static const NumberRange HeightRange; // MeV: -1000 to 200 (0 or less: missing)
    LineRefusals refused; // of the last Load
    // Updates the entry of the nucleus or appends a new one.
    void Set(int A, int Z, double inner, double outer);
    // 1 when the nucleus is in the table (it is then remembered in found).
    int Find(int A, int Z);
    // -775 for an empty table, -776 for a nucleus the table lacks, else Value(type).
    double Lookup(int A, int Z, int type);
    void Clear();
    int Count() const { return count; }

private:
    int count = 0;
    // The entry of each key, so that Find need not walk the list.
    std::unordered_map<int, BarrierTableEntry *> index;
};

// The tables of barrier models 3 to 6, made at start-up from the barrier
// file settings (null before that) and freed at shut-down.
extern BarrierTable *BarrierTableModel3;
extern BarrierTable *BarrierTableModel4;
extern BarrierTable *BarrierTableModel5;
extern BarrierTable *BarrierTableModel6;
