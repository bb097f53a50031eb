#include "core/nucleardata/facility_mass_table.h"

#include "core/distributions/paths.h"
#include "core/distributions/text_tokens.h"
#include "core/nucleardata/mass_tables.h"

#include <QFile>

#include <cctype>
#include <memory>

namespace {

constexpr double kEmpty = -777;
constexpr double HydrogenMassExcess = 7.2889705; // MeV, hydrogen atom
constexpr double NeutronMassExcess = 8.0713171;  // MeV

// One line of the table: true for a data line with its five fields.
bool ParseDataLine(const char *line, int &Z, int &N, double &binding, double &protonGap, double &neutronGap)
{
    Z = N = -777;
    binding = protonGap = neutronGap = kEmpty;
    const char *p = ReadIntToken(Z, line);
    if (!p) return false;
    p = ReadIntToken(N, p);
    if (!p) return false;
    if (Z < 1 || Z > 200 || N < 0 || N > 500) return false;
    p = ReadDoubleToken(binding, p);
    if (!p) return false;
    p = ReadDoubleToken(protonGap, p);
    if (!p) return false;
    ReadDoubleToken(neutronGap, p);
    // The binding energy is negative; the gaps are a few MeV. Anything else
    // (a non-number among them) is no data line.
    const auto within = [](double x, double low, double high) { return x >= low && x <= high; };
    return binding != kEmpty && within(binding, -10000, 0) && within(protonGap, 0, 50) &&
           within(neutronGap, 0, 50);
}

// A line that is blank or begins (after blanks) with a letter: a heading.
bool BlankOrHeading(const char *line)
{
    while (*line == ' ' || *line == '\t') ++line;
    const unsigned char c = static_cast<unsigned char>(*line);
    return c == '\0' || c == '\n' || c == '\r' || (c < 128 && std::isalpha(c));
}

// Cell (Z, N); a cell beyond the table (a neighbour past N = 500 or Z = 200)
// counts as empty.
double Cell(const NuclideValueTable &table, int Z, int N)
{
    if (Z < 0 || Z >= NuclideValueTable::ZCount || N < 0 || N >= NuclideValueTable::NCount) return kEmpty;
    return table.values[Z * NuclideValueTable::NCount + N];
}

bool Present(double value)
{
    return value != kEmpty;
}

void Put(NuclideValueTable &table, int Z, int N, double value, double error)
{
    table.SetValue(Z + N, Z, value, error);
}

// Stored N range of row Z; false for an empty row.
bool RowRange(const NuclideValueTable &table, int Z, int &first, int &last)
{
    if (table.highestA[Z] == -777) return false;
    first = table.lowestA[Z] - Z;
    last = table.highestA[Z] - Z;
    return true;
}

// The odd-Z neighbour (Z+1, n) from the isotones (Z, n) and (Z+2, n) with the
// proton gap as the odd-even term.
void InterpolateOddZ(NuclideValueTable &E, NuclideValueTable &P, int Z, int n)
{
    const double e0 = Cell(E, Z, n), e2 = Cell(E, Z + 2, n);
    const double p0 = Cell(P, Z, n), p2 = Cell(P, Z + 2, n);
    if (!Present(e0) || !Present(e2) || !Present(p0) || !Present(p2)) return;
    Put(E, Z + 1, n, 0.5 * (e0 + e2) + 0.5 * (p0 + p2), 0);
    Put(P, Z + 1, n, 0.5 * (p0 + p2), 0);
}

void Interpolate(NuclideValueTable &E, NuclideValueTable &P, NuclideValueTable &G)
{
    int first = 0, last = 0;
    // Odd N between two isotopes two neutrons apart, with the neutron gap.
    for (int Z = 2; Z <= 198; Z += 2) {
        if (!RowRange(E, Z, first, last)) continue;
        for (int N = first; N <= last; N += 2) {
            const double e0 = Cell(E, Z, N), e2 = Cell(E, Z, N + 2);
            const double g0 = Cell(G, Z, N), g2 = Cell(G, Z, N + 2);
            if (Present(e0) && Present(e2) && Present(g0) && Present(g2)) {
                Put(E, Z, N + 1, 0.5 * (e0 + e2) + 0.5 * (g0 + g2), 0);
                Put(G, Z, N + 1, 0.5 * (g0 + g2), 0);
            }
            const double p0 = Cell(P, Z, N), p2 = Cell(P, Z, N + 2);
            if (Present(p0) && Present(p2)) Put(P, Z, N + 1, 0.5 * (p0 + p2), 0);
        }
    }
    // Odd Z at even N, then odd Z at the odd N just made.
    for (int shift = 0; shift <= 1; ++shift) {
        for (int Z = 2; Z <= 198; Z += 2) {
            if (!RowRange(E, Z, first, last)) continue;
            for (int N = first; N <= last; N += 2) InterpolateOddZ(E, P, Z, N + shift);
        }
    }
}

} // namespace

int ReadFacilityMassTable(const QString &path, MassTableCounts &counts, NuclideValueTable *binding,
                          NuclideValueTable *protonGap, NuclideValueTable *neutronGap)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return -1;
    counts = MassTableCounts{0, 0, 0, 0, 0};
    const bool store = binding && protonGap && neutronGap;
    char line[1000];
    while (file.readLine(line, sizeof line) > 0) {
        ++counts.total;
        if (line[0] == '!' || line[0] == ';') {
            ++counts.comments;
            continue;
        }
        int Z, N;
        double e, p, g;
        if (!ParseDataLine(line, Z, N, e, p, g)) {
            if (!BlankOrHeading(line) && counts.damaged++ == 0) counts.firstDamaged = counts.total;
            continue;
        }
        ++counts.data;
        if (store) {
            Put(*binding, Z, N, e, 0);
            Put(*protonGap, Z, N, p, 0);
            Put(*neutronGap, Z, N, g, 0);
        }
    }
    return counts.data;
}

QString MassExcessFileOf(const QString &tablePath)
{
    QString path = tablePath;
    RemoveSuffix(path);
    return path + ".wme";
}

MassConversion ConvertFacilityMassTable(const QString &tablePath, const QString &outputPath)
{
    auto newTable = [] {
        auto table = std::make_unique<NuclideValueTable>(nullptr, 0, false);
        table->extrapolate = false;
        return table;
    };
    auto E = newTable(), P = newTable(), G = newTable(), massExcess = newTable();
    MassTableCounts counts;
    if (ReadFacilityMassTable(tablePath, counts, E.get(), P.get(), G.get()) <= 0)
        return MassConversion::NotRead;
    Interpolate(*E, *P, *G);
    int first = 0, last = 0;
    for (int Z = 2; Z <= 199; ++Z) {
        if (!RowRange(*E, Z, first, last)) continue;
        for (int N = first; N <= last; ++N) {
            const double e = Cell(*E, Z, N);
            if (Present(e))
                Put(*massExcess, Z, N, Z * HydrogenMassExcess + N * NeutronMassExcess + e, kEmpty);
        }
    }
    return massExcess->SaveAll(outputPath) ? MassConversion::Written : MassConversion::NotWritten;
}
