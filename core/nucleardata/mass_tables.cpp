#include "core/nucleardata/mass_tables.h"

#include "core/distributions/paths.h"
#include "core/distributions/text_tokens.h"
#include "core/gui_services.h"
#include "core/nucleardata/chart_maps.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/nuclei/element.h"
#include "core/numerics/polynomial_fit.h"
#include "core/state/globals.h"
#include "core/value_quotes.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

MassTableSet *MassTables = nullptr;
unsigned NuclearDataGeneration = 0;
NuclideValueTable *BetaHalfLifeTable = nullptr;
NuclideValueTable *AlphaHalfLifeTable = nullptr;
NuclideValueTable *BranchingRatioTable = nullptr;
QString BetaHalfLifeFile = "wavocfg/beta_halflives.wtime";
QString AlphaHalfLifeFile = "wavocfg/alpha_halflives.wtime";
QString BranchingRatioFile = "wavocfg/branching_ratio.wbase";

namespace {
const double kNeutronMassExcess = 8.0713171;  // MeV
const double kHydrogenMassExcess = 7.2889705; // MeV
const float kEmpty = -777.0f;

bool FitsFloat(double x)
{
    return std::isfinite(x) && std::fabs(x) <= double(std::numeric_limits<float>::max());
}

inline int CellIndex(int Z, int N)
{
    return Z * NuclideValueTable::NCount + N;
}
} // namespace

// ---------------------------------------------------------------------------
// Liquid-drop formula
// ---------------------------------------------------------------------------

namespace {

struct DropParameters
{
    double av, as, ac, asym, ap, e, kv, ks, c4;
};
const DropParameters kDrop[3] = {
    {15.3173384, 16.23251773, 0.689234335, 22.47682123, 11.55749385, -0.5, 0, 0, 0},
    {15.6075573, 18.43413034, 0.712777237, 0, 4.935586287, -0.322569688, 1.72706844, 1.472078384,
     1.292565471},
    {15.70545727, 19.20416576, 0.718894463, 0, 4.399640665, -0.287609009, 1.760863329, 1.67678441,
     1.646066623}};

struct ShellTerm
{
    double N0, sN, Z0, wd, x0, h, subtracted; // subtracted = 1 / (1 + x0^2)
};
const ShellTerm kShell[14] = {{154, 0.879, 108, 10.85, 1.208294930875576, 3.29, 0.4065079252168377},
                              {126, 0.879, 82, 7.48, 3.2136363636363634, 12.21, 0.08828105477620572},
                              {82, 0.879, 50, 8.25, 2.578666666666667, 13.12, 0.1307271263551464},
                              {50, 0.879, 28, 9.3, 1.7509677419354837, 6.24, 0.24594873046435123},
                              {28, 0.879, 20, 6.89, 1.7651669085631352, 2.13, 0.24296529137164258},
                              {82, 0.939, 82, 9.37, 2.2321237993596585, 17.97, 0.16715764612590622},
                              {50, 0.939, 50, 8.91, 2.4540965207631875, 12.27, 0.14239761085134578},
                              {28, 0.939, 28, 6.65, 2.5248120300751875, 7.33, 0.13559918142218394},
                              {20, 0.939, 20, 2.02, 1.6495049504950494, 5.4, 0.26875459736077245},
                              {16, 0.939, 16, 2.71, 2.5494464944649446, 5.14, 0.1333390681908388},
                              {14, 0.326, 14, 7.21, 2.628987517337032, 4.74, 0.1263970769030174},
                              {8, 1.001, 8, 2.86, 1.1916083916083917, 10.56, 0.4132349981287319},
                              {6, 0.958, 6, 2.9, 1.2231034482758623, 10.75, 0.40064390764724406},
                              {2, 1.066, 2, 1.31, 5.397709923664122, 11.38, 0.03318370532916076}};

// Fixed corrections of light nuclei (variant 2): {Z, N, amount in MeV}.
struct LightCorrection
{
    int Z, N;
    double amount;
};
const LightCorrection kLight[] = {{1, 0, -1.975}, {1, 1, 4.65},  {1, 2, 3.037},  {1, 3, 1.534}, {1, 4, 0.28},
                                  {1, 5, 4.178},  {1, 6, 5.705}, {2, 1, 2.123},  {2, 5, 3.646}, {2, 6, 3.886},
                                  {2, 7, 6.352},  {2, 8, 6.582}, {4, 1, -5.782}, {4, 4, 7.712}};

} // namespace

double LiquidDropBindingEnergy(int A, int Z, int variant, bool corrections)
{
    // Before the settings reader has made the set there is no variant to read
    // (a null dereference): the set's own default, variant 2.
    if (variant == -1) variant = MassTables ? MassTables->variant : 2;
    if (A <= 0 || variant < 0 || variant > 2) return -777;
    const DropParameters &p = kDrop[variant];
    const int N = A - Z;
    const double a = A, z = Z, I = double(N - Z) / a;
    const double a13 = std::cbrt(a);
    double B = p.av * a * (1 - p.kv * I * I) - p.as * a13 * a13 * (1 - p.ks * I * I) - p.ac * z * z / a13 +
               p.c4 * z * z / a - p.asym * a * I * I;
    const bool evenZ = Z % 2 == 0, evenN = N % 2 == 0;
    if (evenZ && evenN)
        B += p.ap * std::pow(a, p.e);
    else if (!evenZ && !evenN)
        B -= p.ap * std::pow(a, p.e);
    if (variant != 2 || !corrections) return B;
    for (const LightCorrection &c : kLight)
        if (c.Z == Z && c.N == N) return B + c.amount;
    for (int i = 0; i < 14; ++i) {
        const ShellTerm &s = kShell[i];
        const double x = i == 13 ? (std::fabs(z - 2) + std::fabs(N - 2.0) / 1.066) / 1.31
                                 : (std::fabs(N - s.N0) / s.sN + std::fabs(z - s.Z0)) / s.wd;
        if (x < s.x0) B += s.h * (1 / (1 + x * x) - s.subtracted);
    }
    return B;
}

double LiquidDropMassExcess(int A, int Z, int variant)
{
    const double B = LiquidDropBindingEnergy(A, Z, variant, true);
    if (B == -777) return -777;
    return (A - Z) * kNeutronMassExcess + Z * kHydrogenMassExcess - B;
}

namespace {

double ComputedShellEnergy(int A, int Z)
{
    return LiquidDropBindingEnergy(A, Z, 2, false) - LiquidDropBindingEnergy(A, Z, 2, true);
}

} // namespace

// A function of A and Z alone (the formula's constants are fixed), asked for
// at every level-density evaluation of the de-excitation widths: each value
// is computed once per thread and kept.
double LiquidDropShellEnergy(int A, int Z)
{
    constexpr int MaxA = 400, MaxZ = 160;
    if (A < 1 || A > MaxA || Z < 0 || Z > MaxZ) return ComputedShellEnergy(A, Z);
    thread_local std::unique_ptr<double[]> kept;
    if (!kept) {
        kept.reset(new double[(MaxZ + 1) * (MaxA + 1)]);
        std::fill(kept.get(), kept.get() + (MaxZ + 1) * (MaxA + 1), std::numeric_limits<double>::quiet_NaN());
    }
    double &v = kept[Z * (MaxA + 1) + A];
    if (std::isnan(v)) v = ComputedShellEnergy(A, Z);
    return v;
}

double Celement::LiquidDropShellTerm() const
{
    return LiquidDropShellEnergy(A, Z);
}

// ---------------------------------------------------------------------------
// NuclideValueTable
// ---------------------------------------------------------------------------

NuclideValueTable::NuclideValueTable(MassTableSet *owner_, int kind_, bool keepSourceFlags_)
    : keepSourceFlags(keepSourceFlags_), owner(owner_), kind(kind_), values(ZCount * NCount),
      errors(ZCount * NCount), entryCount(0), extrapolate(true)
{
    if (keepSourceFlags) sourceFlags.resize(ZCount * NCount);
    Clear();
}

void NuclideValueTable::Clear()
{
    std::fill(std::begin(highestA), std::end(highestA), -777);
    std::fill(std::begin(lowestA), std::end(lowestA), -777);
    std::fill(values.begin(), values.end(), kEmpty);
    std::fill(errors.begin(), errors.end(), kEmpty);
    std::fill(sourceFlags.begin(), sourceFlags.end(), 0);
    entryCount = 0;
    ++NuclearDataGeneration;
}

bool NuclideValueTable::InRange(int A, int Z)
{
    return A >= 1 && A <= 700 && Z >= 0 && Z <= 200 && A - Z >= 0 && A - Z <= 500;
}

int NuclideValueTable::FormulaVariant() const
{
    return owner ? owner->variant : 2;
}

double NuclideValueTable::Value(int A, int Z, double *error)
{
    const int N = A - Z;
    if (Z == 0) {
        if (error) *error = 0.0;
        return N * kNeutronMassExcess;
    }
    if (InitLevel < 2) return A;
    if (N > 500) return 0.0;
    if (Z < 0 || Z > 200 || N < 0) return -777.0;
    const int cell = CellIndex(Z, N);
    if (values[cell] == kEmpty && extrapolate) Store(A, Z, -777, -777);
    // A cell that stays empty has no error, whatever was stored with its -777.
    if (error) *error = values[cell] == kEmpty ? -777.0 : errors[cell];
    return values[cell];
}

double NuclideValueTable::ValueOf(const Celement &nucleus, double *error)
{
    return Value(nucleus.A, nucleus.Z, error);
}

void NuclideValueTable::SetValue(int A, int Z, double value, double error)
{
    if (!InRange(A, Z)) return;
    // Cells are floats: a value a float cannot hold (or not a number) is not
    // stored, such an error becomes unknown.
    if (!FitsFloat(value)) return;
    if (!FitsFloat(error)) error = -777;
    const int cell = CellIndex(Z, A - Z);
    const float v = static_cast<float>(value), e = static_cast<float>(error);
    if (!(values[cell] == v && errors[cell] == e)) ++NuclearDataGeneration;
    values[cell] = v;
    errors[cell] = e;
    if (highestA[Z] == -777 || A > highestA[Z]) highestA[Z] = A;
    if (lowestA[Z] == -777 || A < lowestA[Z]) lowestA[Z] = A;
}

void NuclideValueTable::Store(int A, int Z, double value, double error)
{
    if (!InRange(A, Z)) return;
    if (value != -777) {
        SetValue(A, Z, value, error);
        return;
    }
    double e = -777;
    const double v = Extrapolate(A, Z, &e);
    // A row without any value cannot be extrapolated: the cell stays empty.
    // Stored, the -777 would set the row's A limits and make it look filled,
    // and the row estimate of a later load would pass it by: every nucleus
    // of that element would stay without a mass.
    if (v == -777) return;
    SetValue(A, Z, v, e);
    if (keepSourceFlags) sourceFlags[CellIndex(Z, A - Z)] = 0;
}

void NuclideValueTable::StoreWithSource(int A, int Z, double value, double error, int source)
{
    Store(A, Z, value, error);
    if (keepSourceFlags && source >= 0 && InRange(A, Z)) sourceFlags[CellIndex(Z, A - Z)] = int16_t(source);
}

int NuclideValueTable::SourceFlag(int A, int Z) const
{
    if (!keepSourceFlags) return -777;
    if (!InRange(A, Z)) return 0;
    return sourceFlags[CellIndex(Z, A - Z)];
}

// The deviation d = formula - table of up to three nearest isotopes (weights
// 3, 2, 1 by nearness) is carried to the empty cell: as the weighted mean
// deviation and, with measured neighbours, as a weighted straight line in A;
// the two estimates are blended by the share of measured neighbours.
double NuclideValueTable::Extrapolate(int A, int Z, double *error)
{
    if (error) *error = -777;
    const int variant = FormulaVariant();
    if (owner && owner->formulaFlag == 1) {
        if (error) *error = 0;
        return LiquidDropMassExcess(A, Z, variant);
    }
    if (Z < 0 || Z > 200 || highestA[Z] == -777) return -777;

    // Fill outward one cell at a time, so that far cells lean on near ones.
    // A neighbour that cannot be stored (beyond N = 500, say) leaves the limit
    // where it was: without the break the loop would never end.
    while (A >= highestA[Z] + 2) {
        const int before = highestA[Z];
        Store(highestA[Z] + 1, Z, -777, -777);
        if (highestA[Z] == before) break;
    }
    while (A <= lowestA[Z] - 2) {
        const int before = lowestA[Z];
        Store(lowestA[Z] - 1, Z, -777, -777);
        if (lowestA[Z] == before) break;
    }

    const int N = A - Z;
    int chosen[3];
    int k = 0;
    for (int pass = 0; pass < 3; ++pass) {
        int best = -1, bestDistance = 1 << 30;
        for (int a = lowestA[Z]; a <= highestA[Z]; ++a) {
            const int n = a - Z;
            if (n < 0 || n > 500 || a == A || values[CellIndex(Z, n)] == kEmpty) continue;
            if (std::find(chosen, chosen + k, a) != chosen + k) continue;
            const int distance = std::abs(n - N);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = a;
            }
        }
        if (best < 0) break;
        chosen[k++] = best;
    }
    // A row whose only cell is the one asked for has no reference: the means
    // below would divide by a weight sum of 0.
    if (k == 0) return -777;

    double xs[3], ds[3], sigmas[3];
    double sumW = 0, sumWS = 1e-8, sumWD = 0;
    int measured = 0;
    for (int j = 0; j < k; ++j) {
        const int a = chosen[j], cell = CellIndex(Z, a - Z);
        const double w = 3 - j;
        const double tableError = errors[cell];
        const double d = LiquidDropMassExcess(a, Z, variant) - values[cell];
        double sigma = 1;
        if (tableError != -777) {
            sigma = std::clamp(std::fabs(tableError), 0.01, 10.0);
            sumWS += w * sigma * sigma;
        }
        sumW += w;
        sumWD += w * d;
        if (keepSourceFlags && sourceFlags[cell] == 1) ++measured;
        xs[j] = a;
        ds[j] = d;
        sigmas[j] = sigma;
    }
    const double s = sumWS / sumW;
    const double D = sumWD / sumW;
    const double formula = LiquidDropMassExcess(A, Z, variant);
    const double v = formula - D;
    if (k == 1 || measured == 0) {
        if (error) *error = std::sqrt(s);
        return v;
    }
    LinearRegression line;
    line.Init(k, xs, ds, sigmas);
    if (line.Fit() != 1) {
        if (error) *error = std::sqrt(s);
        return v;
    }
    double e = 0;
    const double P = line.Predict(A, e);
    e = std::clamp(e, 0.001, 100.0);
    const double u = formula - P;
    const double t = double(k + 1 - measured) / (k + 1);
    if (error) *error = std::sqrt(t * s + (1 - t) * e * e);
    return t * v + (1 - t) * u;
}

void NuclideValueTable::CopyFrom(const NuclideValueTable &other)
{
    if (&other == this) return;
    std::copy(std::begin(other.highestA), std::end(other.highestA), std::begin(highestA));
    std::copy(std::begin(other.lowestA), std::end(other.lowestA), std::begin(lowestA));
    values = other.values;
    errors = other.errors;
    ++NuclearDataGeneration;
    if (!keepSourceFlags) return;
    if (other.keepSourceFlags) {
        sourceFlags = other.sourceFlags;
    } else {
        for (size_t i = 0; i < values.size(); ++i) sourceFlags[i] = values[i] != kEmpty ? 1 : 0;
    }
}

int NuclideValueTable::Save(const QString &path, bool onlySourced) const
{
    FILE *out = std::fopen(QFile::encodeName(path).constData(), "wt");
    if (!out) return 0;
    for (int Z = 1; Z < ZCount; ++Z) {
        if (highestA[Z] == -777) continue;
        for (int A = std::max(lowestA[Z], Z); A <= highestA[Z]; ++A) {
            const int N = A - Z;
            if (N > 500) break;
            const int cell = CellIndex(Z, N);
            if (values[cell] == kEmpty) continue;
            if (onlySourced && keepSourceFlags && sourceFlags[cell] == 0) continue;
            std::fprintf(out, "%d %.6e", Z * 1000 + N, double(values[cell]));
            if (errors[cell] != kEmpty) std::fprintf(out, " %.6e", double(errors[cell]));
            std::fputc('\n', out);
        }
    }
    // A write that failed (disk full) shows only at the close: reported as
    // saved, the user's masses would be lost unnoticed.
    return std::fclose(out) == 0 ? 1 : 0;
}

int NuclideValueTable::SaveAll(const QString &path) const
{
    return Save(path, false);
}

int NuclideValueTable::SaveUserFile(const QString &path) const
{
    return Save(path, true);
}

int NuclideValueTable::ReadUserFile(const QString &path)
{
    refusedLines = 0;
    firstRefusal.clear();
    FILE *in = std::fopen(QFile::encodeName(path).constData(), "rt");
    if (!in) return 0;
    Clear();
    // Hydrogen isotopes 1H..7H (MeV), present whatever the file holds.
    const double hydrogen[7][2] = {{7.289, 1e-7},     {13.1357, 1.5e-7},   {14.9498, 2.21e-6},
                                   {24.6211, 0.1},    {32.8924, 0.089443}, {41.8757, 0.25413},
                                   {47.9351, 0.35157}};
    for (int a = 1; a <= 7; ++a) StoreWithSource(a, 1, hydrogen[a - 1][0], hydrogen[a - 1][1], 1);
    const double huge = std::numeric_limits<float>::max();
    ReadValueLines(in, -huge, huge);
    std::fclose(in);
    return 1;
}

int NuclideValueTable::ReadAll(const QString &path, double low, double high, int *outOfRange)
{
    if (outOfRange) *outOfRange = 0;
    refusedLines = 0;
    firstRefusal.clear();
    FILE *in = std::fopen(QFile::encodeName(path).constData(), "rt");
    if (!in) return 0;
    Clear();
    const int skipped = ReadValueLines(in, low, high);
    if (outOfRange) *outOfRange = skipped;
    std::fclose(in);
    return 1;
}

namespace {
// The whitespace- or comma-separated words of a line.
std::vector<std::string> Words(const char *line)
{
    std::vector<std::string> words;
    std::string word;
    for (const char *c = line; *c && *c != '\n' && *c != '\r'; ++c) {
        if (*c == ' ' || *c == '\t' || *c == ',') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += *c;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// A word that is wholly a number (strtod with the '.' decimal point).
bool WholeNumber(const std::string &word, double &x)
{
    char *end = nullptr;
    x = StrtodC(word.c_str(), &end);
    return end && end != word.c_str() && *end == '\0';
}
} // namespace

int NuclideValueTable::ReadValueLines(FILE *in, double low, double high)
{
    int outOfRange = 0;
    refusedLines = 0;
    firstRefusal.clear();
    char line[200];
    int lineNumber = 0;
    const auto refuse = [&](const QString &why) {
        if (refusedLines++ == 0)
            firstRefusal = QString("line %1 \"%2\": %3")
                               .arg(lineNumber)
                               .arg(QuotedValue(line, int(std::strcspn(line, "\r\n")), QuotedLineCharacters), why);
    };
    while (std::fgets(line, sizeof line, in)) {
        ++lineNumber;
        // A line longer than the buffer is read as one line: skip its rest.
        // The writer ends every line: a last line without its end was cut.
        if (!std::strchr(line, '\n')) {
            if (std::feof(in)) {
                if (line[0] != '!') refuse("the file ends inside this line (cut short?)");
                break;
            }
            int c;
            while ((c = std::fgetc(in)) != EOF && c != '\n') {
            }
            refuse("longer than any line of the table");
            continue;
        }
        if (line[0] == '!') continue;
        // Each line: the key Z * 1000 + N, the value and an optional error,
        // every one of them a number.
        const std::vector<std::string> words = Words(line);
        double number = 0;
        // A blank line ends the table, as a key of 0 does; it is told.
        if (words.empty()) {
            refuse("an empty line: the lines after it are not read");
            break;
        }
        if (!WholeNumber(words[0], number) || number != std::floor(number)) {
            refuse("no nucleus key (Z * 1000 + N) first");
            break;
        }
        int32_t key = -777;
        const char *pos = ReadIntToken(key, line);
        // A key of 0 ends the table.
        if (key <= 0) {
            if (key < 0) refuse("a negative nucleus key");
            break;
        }
        const int Z = key / 1000, N = key % 1000;
        if (Z < 1 || Z > 200 || N < 0 || N > 500) {
            refuse(QString("Z = %1, N = %2 is off the chart").arg(Z).arg(N));
            continue;
        }
        double value = -777, error = -777;
        pos = ReadDoubleToken(value, pos);
        if (pos && NextToken(pos)) ReadDoubleToken(error, pos);
        if (words.size() < 2) {
            refuse("no value after the key");
            continue;
        }
        if (!WholeNumber(words[1], number)) {
            refuse("the value is no number");
            continue;
        }
        if (value == -777) {
            refuse(std::isfinite(number) ? "the value -777 (no value)" : "the value is no finite number");
            continue;
        }
        if (words.size() > 2 && !WholeNumber(words[2], number)) {
            refuse("the error is no number");
            continue;
        }
        if (!FitsFloat(value) || value < low || value > high) {
            ++outOfRange;
            refuse(QString("the value is outside %1 .. %2").arg(low).arg(high));
            continue;
        }
        if (!FitsFloat(error)) error = -777;
        StoreWithSource(Z + N, Z, value, error, 1);
        ++entryCount;
    }
    return outOfRange;
}

// An empty row gets the formula mass at the mid neutron number e of the last
// row with values, shifted by the table-minus-formula difference of the row
// below at that neutron number (the same correction the extrapolation of a
// cell applies).
int NuclideValueTable::FillEmptyRows()
{
    const int variant = FormulaVariant();
    int e = -1, filled = 0;
    for (int Z = 1; Z < ZCount; ++Z) {
        if (highestA[Z] != -777) {
            e = ((lowestA[Z] - Z) + (highestA[Z] - Z)) / 2;
            continue;
        }
        if (e < 0) continue;
        const int Zp = Z == 1 ? 1 : Z - 1;
        double errorBelow = -777;
        const double below = Value(Zp + e, Zp, &errorBelow);
        // A neighbour without a mass would enter the estimate as a mass
        // excess of -777 MeV.
        if (below == -777) continue;
        const double value =
            LiquidDropMassExcess(Z + e, Z, variant) + below - LiquidDropMassExcess(Zp + e, Zp, variant);
        StoreWithSource(Z + e, Z, value, errorBelow, 0);
        ++filled;
    }
    return filled;
}

bool PrepareTablePath(NuclideValueTable &, const QString &path)
{
    return !path.toLocal8Bit().isEmpty();
}

void CreateDecayValueTables()
{
    for (NuclideValueTable **t : {&BetaHalfLifeTable, &AlphaHalfLifeTable, &BranchingRatioTable}) {
        if (*t) continue;
        *t = new NuclideValueTable(nullptr, 0, false);
        (*t)->extrapolate = false;
    }
}

int LoadBranchingRatioTable(int *outOfRange)
{
    if (outOfRange) *outOfRange = 0;
    if (!BranchingRatioTable) return -1;
    return BranchingRatioTable->ReadAll(BranchingRatioFile, 0, 1, outOfRange);
}

int LoadAlphaHalfLifeTable(int *outOfRange)
{
    if (outOfRange) *outOfRange = 0;
    if (!AlphaHalfLifeTable) return -1;
    // Half-lives in seconds: above 0, any size a float holds.
    return AlphaHalfLifeTable->ReadAll(AlphaHalfLifeFile, std::numeric_limits<float>::min(),
                                       std::numeric_limits<float>::max(), outOfRange);
}

void ReleaseDecayValueTables()
{
    for (NuclideValueTable **t : {&BetaHalfLifeTable, &AlphaHalfLifeTable, &BranchingRatioTable}) {
        delete *t;
        *t = nullptr;
    }
}

// ---------------------------------------------------------------------------
// MassTableSet
// ---------------------------------------------------------------------------

MassTableSet::MassTableSet(int a, int b, int c)
    : dataBaseTable(this, 0, true), userTable(this, 1, true), effectiveTable(this, 2, true), formulaFlag(a),
      baseTable(b), variant(c), pendingCode(MethodCode(a, b, c))
{
    userMassFilePath = ConfigFilePath(MassExcessFile.isEmpty() ? QString("AME2016.wme") : MassExcessFile);
}

int MassTableSet::MethodCode(int a, int b, int c)
{
    a = std::clamp(a, 0, 1);
    b = std::clamp(b, 0, 2);
    c = std::clamp(c, 0, 2);
    return a * 10000 + b * 100 + c;
}

int MassTableSet::SetPendingMethod(int a, int b, int c)
{
    if (a == -1) a = pendingCode / 10000;
    if (b == -1) b = pendingCode / 100 % 100;
    if (c == -1) c = pendingCode % 100;
    pendingCode = MethodCode(a, b, c);
    return pendingCode;
}

int MassTableSet::ApplyPendingMethod()
{
    if (pendingCode == CurrentCode()) return 0;
    formulaFlag = pendingCode / 10000;
    baseTable = pendingCode / 100 % 100;
    const int c = pendingCode % 100;
    if (c != variant) {
        variant = c;
        LoadDataBaseMasses();
    }
    BuildEffectiveTable();
    return 1;
}

void MassTableSet::LoadDataBaseMasses()
{
    dataBaseTable.Clear();
    // A data base not open (or not made) has no record to read: the table
    // keeps only its row estimates, and the user file still counts.
    if (NuclideDataBase && NuclideDataBase->state != 0) {
        DBaseFile &t = *NuclideDataBase;
        char text[260];
        for (uint32_t r = 1; r <= t.recordCount; ++r) {
            if (t.GoToRecord(r) != DBaseOk) break;
            t.GetField(5, text);
            if (IsMissingDataBaseText(text)) continue;
            const double value = std::atof(text);
            if (value == -777) continue;
            t.GetField(2, text);
            const int A = std::atoi(text);
            t.GetField(4, text);
            const int Z = std::atoi(text);
            t.GetField(16, text);
            const double error = IsMissingDataBaseText(text) ? -777 : std::atof(text);
            dataBaseTable.StoreWithSource(A, Z, value, error, 1);
            ++dataBaseTable.entryCount;
        }
    }
    dataBaseTable.FillEmptyRows();
    userFileCreated = false;
    if (userTable.ReadUserFile(userMassFilePath)) {
        if (userTable.refusedLines == 0) {
            userTable.FillEmptyRows();
            return;
        }
        // A damaged file (cut short, a value that is no number ...) would
        // give part of the masses from the file and the rest extrapolated:
        // the data base's masses are taken instead, and the file is left as
        // it is for the user to mend.
        Gui().ShowMessage(MessageKind::Warning, "The user mass file is damaged.",
                          QString("%1, %2; %3 line(s) not used.\nThe masses of the nuclide data base are used "
                                  "instead; the file is left as it is.")
                              .arg(userMassFilePath, userTable.firstRefusal)
                              .arg(userTable.refusedLines));
        userTable.CopyFrom(dataBaseTable);
    } else {
        userTable.CopyFrom(dataBaseTable);
        userFileCreated = userTable.SaveUserFile(userMassFilePath) == 1;
    }
}

void MassTableSet::BuildEffectiveTable()
{
    effectiveTable.Clear();
    if (formulaFlag == 1) {
        for (int Z = 1; Z <= 200; ++Z)
            for (int N = 0; N <= 500; ++N)
                if (DecayModeCode(Z, N) > 0)
                    effectiveTable.StoreWithSource(Z + N, Z, LiquidDropMassExcess(Z + N, Z, variant), 0, 0);
        return;
    }
    effectiveTable.CopyFrom(baseTable != 0 ? userTable : dataBaseTable);
}

NuclideValueTable &MassTableSet::Table(int tableIndex)
{
    if (tableIndex == 1) return userTable;
    if (tableIndex == 2) return effectiveTable;
    return dataBaseTable;
}

const NuclideValueTable &MassTableSet::Table(int tableIndex) const
{
    if (tableIndex == 1) return userTable;
    if (tableIndex == 2) return effectiveTable;
    return dataBaseTable;
}

double MassTableSet::TableMassExcess(int A, int Z, double *error, int tableIndex)
{
    return Table(tableIndex).Value(A, Z, error);
}

int MassTableSet::SourceFlagIn(int A, int Z, int tableIndex) const
{
    return Table(tableIndex).SourceFlag(A, Z);
}

void MassTableSet::SetUserMass(int A, int Z, double value, double error, int source, bool alsoEffective)
{
    userTable.StoreWithSource(A, Z, value, error, source);
    if (alsoEffective) effectiveTable.StoreWithSource(A, Z, value, error, source);
}

int MassTableSet::SaveUserTable()
{
    const int result = userTable.SaveUserFile(userMassFilePath);
    if (result == 1 && formulaFlag == 0 && baseTable == 1) effectiveTable.CopyFrom(userTable);
    return result;
}

const char *const MassSourceNames[2] = {"0 - AME2016 (database)", "1 - User's ME file"};
const char *const LdmVariantNames[3] = {
    "0 - Liquid Drop Model (regular)",
    "1 - Myers-Swiatecki formula",
    "2 - Myers-Swiatecki formula with shell corrections",
};

QString MassSourceText(const MassTableSet *set)
{
    if (!set) set = MassTables;
    if (!set) return QString();
    const int variant = std::clamp(set->variant, 0, 2);
    if (set->formulaFlag) return QString("LDM %1").arg(LdmVariantNames[variant]);
    QString text;
    if (set->baseTable == 0 || set->baseTable == 1) text = QString(MassSourceNames[set->baseTable]).mid(3);
    if (set->baseTable == 1) text += " [" + FileNameOfPath(set->userMassFilePath, 0) + "]";
    return text + QString(" + LDM%1").arg(set->variant);
}
