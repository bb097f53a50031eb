// Fission barriers by seven models, the barrier tables of the file models,
// and Celement::FissionBarrier.
#include "reactions/fission_barrier.h"

#include "core/distributions/text_tokens.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nuclei/element.h"
#include "core/state/options_record.h"
#include "core/value_checks.h"
#include "reactions/fission_barrier_tables.h"
#include "reactions/statistical_deexcitation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

BarrierTable *BarrierTableModel3 = nullptr;
BarrierTable *BarrierTableModel4 = nullptr;
BarrierTable *BarrierTableModel5 = nullptr;
BarrierTable *BarrierTableModel6 = nullptr;

const char *const BarrierModelTexts[FissionBarrierModelCount] = {
    "0 - \"Barfit\" - A. J. Sierk, Phys. Rev. C 33 (1986) 2039",
    "1 - \"FisRot\" - S. Cohen, F. Plasil, W. J. Swiatecki, Ann. Phys. 82 (1974) 557",
    "2 - LDM - fissility of W. D. Myers, W. J. Swiatecki, Nucl. Phys. 81 (1966) 1",
    "3 - FILE: ETFSI, A. Mamdouh et al., Nucl. Phys. A 679 (2001) 337",
    "4 - FILE: Experimental barriers",
    "5 - FILE: P. Moller et al., Phys. Rev. C 79 (2009) 064304",
    "6 - FILE: P. Moller et al., Phys. Rev. C 91 (2015) 024310",
};
const char *const BarrierModelShortNames[FissionBarrierModelCount] = {
    "\"Barfit\" - Sierk 1986",
    "\"FisRot\" - RLDM Cohen 1974",
    "LDM - fissility formula",
    "ETFSI - Mamdouh 2001",
    "Experimental barriers",
    "Moller 2009",
    "Moller 2015",
};

int BarrierDisplaySpin = 10;

namespace {

BarrierTable *TableOfModel(int model)
{
    switch (model) {
    case 3:
        return BarrierTableModel3;
    case 4:
        return BarrierTableModel4;
    case 5:
        return BarrierTableModel5;
    case 6:
        return BarrierTableModel6;
    default:
        return nullptr;
    }
}

bool IsTableModel(int model)
{
    return model >= 3 && model <= 6;
}

// sum_i sum_j T[i][j] P_j(z) P_i(a), pa and pz 1-based as LegendrePolynomials writes them.
template <int I, int J> double LegendreSum(const double (&T)[I][J], const double *pa, const double *pz)
{
    double s = 0;
    for (int i = 0; i < I; ++i)
        for (int j = 0; j < J; ++j) s += T[i][j] * pz[j + 1] * pa[i + 1];
    return s;
}

// Linear interpolation in a rotating-liquid-drop table: columns c1, c2 at the
// fraction f, rows r1 and r1 + 1 at the fraction w. Rows or columns beyond
// the table read as 0.
template <int R, int C> double TableValue(const double (&T)[R][C], int r, int c)
{
    return r >= 0 && r < R && c >= 0 && c < C ? T[r][c] : 0.0;
}
template <int R, int C>
double Interpolate(const double (&T)[R][C], int r1, double w, int c1, int c2, double f)
{
    const double t = TableValue(T, r1, c1) + f * (TableValue(T, r1, c2) - TableValue(T, r1, c1));
    if (w == 0) return t;
    const double r = TableValue(T, r1 + 1, c1), u = TableValue(T, r1 + 1, c2);
    return t + w * (r + f * (u - r) - t);
}

// Row position o of the barrier tables: inside the limits the rows int(o) and
// int(o) + 1 at w = o - int(o); at or beyond the upper limit the row upper
// alone, below 1 the first row alone.
void BarrierRows(double o, double upperLimit, int upperRow, int &row, double &w)
{
    if (o >= upperLimit) {
        row = upperRow;
        w = 0;
    } else if (o < 1) {
        row = 1;
        w = 0;
    } else {
        row = static_cast<int>(o);
        w = o - row;
    }
}

// 1 - 1.7826 I^2 with I = (A - 2Z)/A: the asymmetry bracket of the surface
// energy and of the critical Z^2/A.
double AsymmetryBracket(double A, double Z)
{
    const double I = (A - 2 * Z) / A;
    return 1 - 1.7826 * I * I;
}

// Rotational parameter y of the rotating liquid drop.
double RotationalParameter(double A, double c, double L)
{
    return 1.9254 * L * L / (std::pow(A, 2.3333) * c);
}

// Rows of the yrast tables: int(o) limited to lowest..highest, w = o - row in 0..1.
void YrastRows(double o, int lowest, int highest, int &row, double &w)
{
    row = std::clamp(static_cast<int>(o), lowest, highest);
    w = std::clamp(o - row, 0.0, 1.0);
}

} // namespace

void LegendrePolynomials(double x, int n, double *p)
{
    if (n >= 1) p[1] = 1;
    if (n >= 2) p[2] = x;
    for (int k = 2; k < n; ++k) p[k + 1] = ((2 * k - 1) * x * p[k] - (k - 1) * p[k - 1]) / k;
}

// ---------------------------------------------------------------------------
// BARFIT

void BarfitBarrier(int A, int Z, int L, double *barrier, double *yrastEnergy, double *Lmax)
{
    *barrier = -1;
    *yrastEnergy = 0;
    *Lmax = 0;
    if (Z <= 18) {
        *barrier = 50;
        return;
    }
    if (Z >= 112) return;
    if (Z > 102 && L > 0) return;
    const double a = A, z = Z;
    if (a < 1.2 * z + 0.01 * z * z || a > 5.8 * z - 0.024 * z * z) return;
    if (L > 0 && (a < 0.009 * z * z + 1.4 * z - 5 || a > 3 * z + 30)) return;

    double pz[8], pa[8], pl[10];
    LegendrePolynomials(0.01 * z, 7, pz);
    LegendrePolynomials(0.0025 * a, 7, pa);
    LegendrePolynomials(0.01 * L, 9, pl);
    const double B0 = LegendreSum(BarfitB0Table, pa, pz);
    const double La = LegendreSum(BarfitLaTable, pa, pz);
    const double Lb = LegendreSum(BarfitLbTable, pa, pz);
    const double Lm = LegendreSum(BarfitLmaxTable, pa, pz);
    *Lmax = Lm;
    if (L == 0) {
        *barrier = B0;
        return;
    }
    const double l = L;
    double B;
    if (l <= Lb) {
        const double v = 0.2 / (Lb * Lb * La * La * (Lb - La));
        B = B0 *
            (1 + v * l * l * (4 * La * La * La - Lb * Lb * Lb) - v * l * l * l * (4 * La * La - Lb * Lb));
    } else {
        const double x = La / Lm, y = Lb / Lm, c = l / Lm;
        const double P = (25 * std::pow(y, 4) - 20 * std::pow(y, 5) - 4) * std::pow((x - 1) * x, 2);
        const double W = (25 * std::pow(x, 4) - 20 * std::pow(x, 5) - 1) * std::pow((y - 1) * y, 2);
        const double K = 0.2 / ((x - y) * std::pow((1 - y) * (1 - x) * y * x, 2));
        B = B0 * (4 * std::pow(c, 5) - 5 * std::pow(c, 4) + 1 +
                  (-K * c * ((2 * x + 1) * P - (2 * y + 1) * W) + K * (2 * c + 1) * (x * P - y * W)) *
                      std::pow((c - 1) * c, 2));
    }
    *barrier = B <= 0 || l > Lm ? 0 : B;
    if (l <= Lm) {
        double e = 0;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 6; ++j)
                for (int k = 0; k < 5; ++k)
                    e += BarfitEgsTable[i][j][k] * pa[i + 1] * pz[j + 1] * pl[2 * k + 1];
        *yrastEnergy = std::max(0.0, e);
    }
}

// ---------------------------------------------------------------------------
// Liquid drop

double RldmFissility(double A, double Z)
{
    const double c = AsymmetryBracket(A, Z);
    if (c <= 0) return 0.001;
    return Z * Z / A * 0.019652918261916306 / c;
}

double FissilityBarrier(double A, double Z)
{
    const double x = RldmFissility(A, Z);
    return 0.7322 * Z * Z / std::pow(A, 0.333333) *
           std::pow(10.0, ((-8.71 * x + 8.93) * x - 5.057) * x + 0.368);
}

double RotatingLdmBarrier(double A, double Z, double L)
{
    const double c = AsymmetryBracket(A, Z);
    const double Es = 17.9439 * c * std::pow(A, 2.0 / 3.0);
    const double y = RotationalParameter(A, c, L);
    const double x = RldmFissility(A, Z);
    const double h = 20 * x + 0.999;
    const int l = static_cast<int>(h);
    const double f = h - l;
    int row;
    double w, value;
    if (x <= 0.25) {
        BarrierRows(10 * y + 0.999, 9, 9, row, w);
        value = Interpolate(RldmBarrierT1, row, w, l, l + 1, f);
    } else if (x <= 0.5) {
        BarrierRows(20 * y + 0.999, 11, 11, row, w);
        value = Interpolate(RldmBarrierT2, row, w, l - 5, l - 4, f);
    } else {
        BarrierRows(100 * y + 0.999, 19, 19, row, w);
        const int c1 = x >= 0.95 ? 9 : l - 10;
        value = Interpolate(RldmBarrierT3, row, w, c1, c1 + 1, f);
    }
    return Es * value;
}

double RotatingLdmSaddleEnergy(double A, double Z, double L)
{
    const double c = AsymmetryBracket(A, Z);
    const double Es = 17.9439 * c * std::pow(A, 0.66667);
    const double y = RotationalParameter(A, c, L);
    const double x = Z / A * 0.019655 * Z / c;
    const int l = static_cast<int>(20 * x + 1);
    const double f = 20 * x + 1 - l;
    int row;
    double w, value;
    if (x <= 0.25) {
        YrastRows(10 * y + 1, 1, 9, row, w);
        const int c1 = std::min(l, 6);
        value = Interpolate(RldmYrastS1, row, w, c1, std::min(c1 + 1, 6), f);
    } else if (x <= 0.5) {
        YrastRows(20 * y + 1, 1, 11, row, w);
        const int c1 = std::min(l - 5, 6);
        value = Interpolate(RldmYrastS2, row, w, c1, std::min(c1 + 1, 6), f);
    } else {
        YrastRows(100 * y + 1, 1, 19, row, w);
        const int c1 = x > 0.95 ? 10 : std::min(l - 10, 10);
        value = Interpolate(RldmYrastS3, row, w, c1, std::min(c1 + 1, 10), f);
    }
    return Es * value + 34.548 * L * L / std::pow(A, 1.6667);
}

int RotatingLdmMaxSpin(double A, double Z)
{
    for (int L = 0; L <= 300; ++L)
        if (RotatingLdmBarrier(A, Z, L) <= 0) return L;
    return 301;
}

// ---------------------------------------------------------------------------
// Angular-momentum factors

double RldmLFactor(int A, int Z, int L)
{
    const double B0 = RotatingLdmBarrier(A, Z, 0);
    return B0 <= 0 ? 1 : RotatingLdmBarrier(A, Z, L) / B0;
}

double RldmLFactorChecked(int A, int Z, int L)
{
    return L < 0 ? 1 : RldmLFactor(A, Z, L);
}

double BarfitLFactor(int A, int Z, int L)
{
    if (L < 0) return 1;
    if (Z > 102) {
        const int N = static_cast<int>((A - Z) * 102.0 / Z + 0.5);
        Z = 102;
        A = Z + N;
    }
    double B0, BL, e, m;
    BarfitBarrier(A, Z, 0, &B0, &e, &m);
    if (B0 <= 0) return 1;
    BarfitBarrier(A, Z, L, &BL, &e, &m);
    // Outside the fit's spin range the rotating liquid drop carries the barrier.
    if (BL < 0) return RldmLFactor(A, Z, L);
    return BL / B0;
}

double BarrierLFactor(int A, int Z, int L, int lModel)
{
    if (lModel < 0) lModel = OptionsOrDefaults().VanishMode;
    if (lModel == 0) return BarfitLFactor(A, Z, L);
    if (lModel == 1) return RldmLFactorChecked(A, Z, L);
    return 1;
}

// ---------------------------------------------------------------------------
// The barrier by model

// For the heaviest compounds the liquid-drop models (0 to 2) miss the barrier
// that holds them together: it comes from the ground-state shell correction.
// With the options' rotating liquid drop and its shell correction, 256No gets
// 2.52 MeV where the ETFSI table holds 5.60 MeV, and the 208Pb(48Ca,2n)254No
// residue comes out at 5e-12 mb against the measured 2 ub (Oganessian et al.,
// Phys. Rev. C 64 (2001) 054606; Gaeggeler et al., Nucl. Phys. A 502 (1989)
// 561c): a beam-time estimate off by a factor of about 1e9.
// So a model below 0 takes the table's barrier for them where the options name
// a liquid-drop model and the table holds the nucleus (tests
// HeaviestCompoundsTakeTheEtfsiBarrierByDefault, and the nobelium residue in
// the excitation-function tests).
int EffectiveBarrierModel(int A, int Z)
{
    const OptionsRecordType &o = OptionsOrDefaults();
    const int model = o.FissionBarrierMode;
    if (Z >= HeaviestCompoundZ && model >= 0 && model <= 2 && BarrierTableModel3 &&
        BarrierTableModel3->Lookup(A, Z, o.FB_InOutMax) > 0)
        return 3;
    return model;
}

double FissionBarrier(int A, int Z, int L, double factor, int model, bool noFallback)
{
    const OptionsRecordType &o = OptionsOrDefaults();
    // A nucleus without protons or nucleons (a cascade's last daughter, a
    // cleared nucleus cell) has no barrier: the liquid-drop models would
    // divide by A and index their tables at a NaN position, a read far
    // outside them (test NoNucleusHasNoBarrier).
    if (A <= 0 || Z <= 0) return 0;
    if (model < 0) model = EffectiveBarrierModel(A, Z);
    if (factor < 0) factor = o.FissionBarrierFactor;
    const double fL = model >= 2 ? BarrierLFactor(A, Z, L, -1) : 1;

    double B = 0;
    if (model == 0) {
        double e, m;
        BarfitBarrier(A, Z, L, &B, &e, &m);
        if (B < 0) {
            model = 1;
            B = RotatingLdmBarrier(A, Z, L);
        }
    } else if (model == 1) {
        B = RotatingLdmBarrier(A, Z, L);
    } else if (model == 2) {
        B = FissilityBarrier(A, Z);
    } else if (IsTableModel(model)) {
        BarrierTable *table = TableOfModel(model);
        B = table ? table->Lookup(A, Z, o.FB_InOutMax) : -775;
        if (B <= 0 && !noFallback) {
            // A table model as the fallback is asked once, without a fallback of its own.
            const int fallback = o.ModeForUser;
            return FissionBarrier(A, Z, L, factor, fallback, IsTableModel(fallback));
        }
    }
    B *= fL;

    const bool shell = o.ShellCorrections == 1, oddEven = o.OddEvenCorrections == 1;
    const bool formula = model >= 0 && model <= 2;
    double g = 0, h = 0;
    if (shell) {
        if (IsTableModel(model)) return std::max(0.0, B);
        g = -LiquidDropShellEnergy(A, Z);
        if (oddEven) h = FissionOddEvenShift(Z, A - Z);
    } else if (oddEven && formula) {
        h = FissionOddEvenShift(Z, A - Z);
    }
    // 50 MeV is BARFIT's answer for light nuclei and stays unscaled.
    if (B != 50 && B > 0 && (formula || shell)) B = h + g + factor * B;
    return std::max(0.0, B);
}

double Celement::FissionBarrier(int L, double factor, int model, bool noFallback) const
{
    return ::FissionBarrier(A, Z, L, factor, model, noFallback);
}

// ---------------------------------------------------------------------------
// Barrier tables

double BarrierTableEntry::Value(int type) const
{
    switch (type) {
    case 0:
        return inner >= 0 ? inner : -777;
    case 1:
        return outer >= 0 ? outer : -777;
    case 2:
        return inner >= 0 || outer >= 0 ? std::max(inner, outer) : -777;
    default:
        return -777;
    }
}

BarrierTable::BarrierTable(const char *path)
{
    if (path) Load(path);
}

BarrierTable::~BarrierTable()
{
    Clear();
}

const NumberRange BarrierTable::HeightRange{-1000, 200};

int BarrierTable::Load(const char *path)
{
    refused = LineRefusals();
    FILE *file = std::fopen(path, "rb");
    if (!file) return 0;
    // A sound table holds a few thousand lines of some 25 characters.
    TableLines lines(file, refused, 16 * 1024 * 1024, LastLineEnd::Required);
    while (const char *line = lines.Next()) {
        // Comments ('#'), blank lines and titles begin with no number.
        if (!StartsWithNumber(line)) continue;
        const auto refuse = [&](const QString &why) { refused.Add(lines.Number(), line, why); };
        const char *p = line;
        int Z = 0, A = 0;
        // Keys are A + 999 Z: a nucleus outside 0 < Z <= A < 999 would
        // overflow its key or take another nucleus's.
        if (ReadIntegerToken(p, Z, {1, 200}) != TokenNumber::Read) {
            refuse("Z is no whole number from 1 to 200");
            continue;
        }
        if (ReadIntegerToken(p, A, {double(Z), 998}) != TokenNumber::Read) {
            refuse(QString("A is no whole number from Z = %1 to 998").arg(Z));
            continue;
        }
        double heights[2] = {-777, -777};
        bool sound = true;
        for (int i = 0; i < 2 && sound; ++i) {
            const TokenNumber read = ReadNumberToken(p, heights[i], HeightRange);
            // The outer height may be left out.
            sound = read == TokenNumber::Read || (i == 1 && read == TokenNumber::Missing);
            if (!sound)
                refuse(QString("the %1 barrier (MeV) is not %2").arg(i == 0 ? "inner" : "outer", HeightRange.Text()));
        }
        if (!sound) continue;
        Set(A, Z, heights[0] > 0 ? heights[0] : -777, heights[1] > 0 ? heights[1] : -777);
    }
    std::fclose(file);
    return 1;
}

void BarrierTable::Set(int A, int Z, double inner, double outer)
{
    if (!Find(A, Z)) {
        BarrierTableEntry *e = new BarrierTableEntry;
        e->A = A;
        e->Z = Z;
        e->key = A + 999 * Z;
        e->prev = last;
        if (last)
            last->next = e;
        else
            first = e;
        last = e;
        found = e;
        index.emplace(e->key, e);
        ++count;
    }
    found->inner = inner;
    found->outer = outer;
}

int BarrierTable::Find(int A, int Z)
{
    const int key = A + 999 * Z;
    if (found && found->key == key) return 1;
    const auto it = index.find(key);
    if (it == index.end()) return 0;
    found = it->second;
    return 1;
}

double BarrierTable::Lookup(int A, int Z, int type)
{
    if (!first) return -775;
    if (!Find(A, Z)) return -776;
    return found->Value(type);
}

void BarrierTable::Clear()
{
    while (last) {
        BarrierTableEntry *e = last;
        last = e->prev;
        delete e;
    }
    first = found = nullptr;
    index.clear();
    count = 0;
}
