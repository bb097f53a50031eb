// wavo_datagen: makes the installed nuclear data files of the program from
// the public evaluations kept in data/sources/:
//   wavo2016.dbf    nuclide data base (AME2016 masses, NUBASE2016 half-lives
//                   and ground-state J-pi)
//   isomer.dbf      isomer data base (NUBASE2016 isomeric states)
//   table2016.iso   decay-mode chart map (NUBASE2016 decay modes)
//   discovery.iso   discovery chart map (1 where NUBASE2016 gives a discovery year)
//   ionization.csv  ionisation energies of Z = 1..110 (NIST ASD, with estimates)
//   AME2016.wme     user mass-excess file of the AME2016 masses
//   alpha_halflives.wtime  partial alpha half-lives (NUBASE2016 half-life /
//                   alpha branch), seconds
//   branching_ratio.wbase  share of the first decay type of the ground states
//                   whose decay-mode code has two (NUBASE2016 branches)
//   charge_data/x<Z>.data  atomic shells of the target elements Z = 1..92
//                   (Slater's screening on the NIST ground configurations)
// Usage: wavo_datagen <sources folder> <output folder>
#include "core/nucleardata/dbase_file.h"
#include "core/numerics/decay_network.h"
#include "data/generator/atomic_shells.h"
#include "data/generator/derived_data.h"

#include <QDate>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace datagen;

namespace {

struct FieldDef
{
    const char *name;
    char type;
    int length;
    int decimals;
};

// Nuclide data base: key, A, element, Z, then masses and decay energies in
// MeV, the half-life as value / unit / uncertainty, the errors, and the
// ground state's J-pi as NUBASE prints it.
const std::vector<FieldDef> kNuclideFields = {
    {"KEY", 'N', 7, 0},   {"A", 'N', 4, 0},       {"EL", 'C', 3, 0},    {"Z", 'N', 4, 0},
    {"ME", 'N', 14, 8},   {"BE", 'N', 14, 8},     {"QBM", 'N', 14, 8},  {"S2N", 'N', 14, 8},
    {"S2P", 'N', 14, 8},  {"QA", 'N', 14, 8},     {"SN", 'N', 14, 8},   {"SP", 'N', 14, 8},
    {"T12", 'C', 12, 0},  {"T12UNIT", 'C', 8, 0}, {"DT12", 'C', 12, 0}, {"DME", 'N', 14, 8},
    {"DQBM", 'N', 14, 8}, {"DS2N", 'N', 14, 8},   {"DS2P", 'N', 14, 8}, {"DQA", 'N', 14, 8},
    {"DSN", 'N', 14, 8},  {"DSP", 'N', 14, 8},    {"JPI", 'C', 16, 0}};

// Isomer data base: 21 fields.
const std::vector<FieldDef> kIsomerFields = {
    {"KEY", 'N', 10, 0},  {"A", 'N', 4, 0},   {"Z", 'N', 4, 0},    {"EG", 'N', 10, 3},
    {"DEG", 'N', 10, 3},  {"IT", 'N', 8, 3},  {"DIT", 'N', 8, 3},  {"T12", 'N', 14, 0},
    {"DT12", 'N', 14, 0}, {"LE", 'N', 12, 3}, {"DLE", 'N', 12, 3}, {"JPI", 'C', 16, 0},
    {"IG", 'N', 8, 3},    {"DIG", 'N', 8, 3}, {"MG", 'C', 8, 0},   {"MR", 'N', 10, 3},
    {"DMR", 'N', 10, 3},  {"CC", 'N', 10, 3}, {"DCC", 'N', 10, 3}, {"SOURCE", 'C', 12, 0},
    {"NAME", 'C', 12, 0}};

// Writes an empty dBASE III table (header, descriptors, 0x0D, 0x1A).
bool WriteEmptyTable(const QString &path, const std::vector<FieldDef> &fields)
{
    std::vector<unsigned char> b(32, 0);
    int recordLength = 1;
    for (const auto &f : fields) recordLength += f.length;
    const int headerLength = 32 * int(fields.size()) + 33;
    const QDate today = QDate::currentDate();
    b[0] = 0x03;
    b[1] = uint8_t((today.year() - 1900) % 256 % 100);
    b[2] = uint8_t(today.month());
    b[3] = uint8_t(today.day());
    b[8] = uint8_t(headerLength & 0xFF);
    b[9] = uint8_t(headerLength >> 8);
    b[10] = uint8_t(recordLength & 0xFF);
    b[11] = uint8_t(recordLength >> 8);
    for (const auto &f : fields) {
        unsigned char d[32] = {};
        std::memcpy(d, f.name, std::min<size_t>(10, std::strlen(f.name)));
        d[11] = uint8_t(f.type);
        d[16] = uint8_t(f.length);
        d[17] = uint8_t(f.decimals);
        b.insert(b.end(), d, d + 32);
    }
    b.push_back(0x0D);
    b.push_back(0x1A);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return file.write(reinterpret_cast<const char *>(b.data()), qint64(b.size())) == qint64(b.size());
}

// A number right-aligned in a numeric field with the field's decimals, or in
// the shortest general form when that does not fit; -777 stays "-777".
std::string Fixed(double v, int width, int decimals)
{
    char text[64];
    if (v == -777) return "-777";
    std::snprintf(text, sizeof text, "%*.*f", width, decimals, v);
    if (int(std::strlen(text)) > width) std::snprintf(text, sizeof text, "%*.*g", width, width - 7, v);
    return text;
}

std::string General(double v)
{
    if (v == -777) return "-777";
    char text[64];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

// Missing values of the nuclide data base are the text "*".
std::string MeV(double keV, bool known, int width = 14)
{
    return known ? Fixed(keV / 1000.0, width, 8) : std::string("*");
}

std::string ElementSymbol(int Z, const std::string &ameSymbol)
{
    // AME2016 still prints the provisional symbols of Z = 113, 115, 117, 118.
    switch (Z) {
    case 113:
        return "Nh";
    case 115:
        return "Mc";
    case 117:
        return "Ts";
    case 118:
        return "Og";
    default:
        return ameSymbol;
    }
}

// Half-life value, unit and uncertainty texts of the nuclide data base.
// NUBASE's "s" is "sec" here; units above "Py" are rescaled to "Py".
void HalfLifeTexts(const NubaseEntry *g, std::string &value, std::string &unit, std::string &error)
{
    value = "*";
    unit = "unknown";
    error = "*";
    if (!g) return;
    if (g->stable) {
        unit = "stable";
        const DecayBranch *is = g->Branch("IS");
        value = is && is->percent >= 0 ? is->valueText : "0";
        if (is && !is->errorText.empty()) {
            // Uncertainty in units of the last printed digit.
            const size_t dot = is->valueText.find('.');
            const int decimals = dot == std::string::npos ? 0 : int(is->valueText.size() - dot - 1);
            char text[32];
            std::snprintf(text, sizeof text, "%.*f", decimals,
                          std::atof(is->errorText.c_str()) * std::pow(10.0, -decimals));
            error = text;
        }
        return;
    }
    if (g->particleUnstable) {
        unit = "unbound";
        return;
    }
    if (!g->HasHalfLife()) return;
    unit = g->halfLifeUnit == "s" ? "sec" : g->halfLifeUnit;
    value = g->halfLifeText;
    error = g->halfLifeError.empty() ? "*" : g->halfLifeError;
    double scale = 1;
    if (unit == "Ey") scale = 1e3;
    if (unit == "Zy") scale = 1e6;
    if (unit == "Yy") scale = 1e9;
    if (scale != 1) {
        unit = "Py";
        value = General(std::atof(value.c_str()) * scale);
        if (error != "*") error = General(std::atof(error.c_str()) * scale);
    }
}

struct MassTable
{
    std::map<std::pair<int, int>, const AmeEntry *> byZN;
    const AmeEntry *Find(int Z, int N) const
    {
        const auto it = byZN.find({Z, N});
        return it == byZN.end() ? nullptr : it->second;
    }
};

// A reaction or separation energy from mass excesses: sum of signed terms;
// the error adds the mass errors in quadrature (correlations neglected).
bool Combine(const MassTable &m, const std::vector<std::pair<std::pair<int, int>, int>> &terms, double extra,
             double &value, double &error)
{
    value = extra;
    double var = 0;
    bool errorKnown = true;
    for (const auto &t : terms) {
        const AmeEntry *e = m.Find(t.first.first, t.first.second);
        if (!e) return false;
        value += t.second * e->massExcess;
        if (e->massExcessError < 0)
            errorKnown = false;
        else
            var += e->massExcessError * e->massExcessError;
    }
    error = errorKnown ? std::sqrt(var) : -777;
    return true;
}

int WriteNuclideTable(const QString &path, const std::vector<AmeEntry> &ame,
                      const std::map<std::pair<int, int>, const NubaseEntry *> &ground)
{
    if (!WriteEmptyTable(path, kNuclideFields)) return -1;
    MassTable m;
    for (const auto &e : ame) m.byZN[{e.Z, e.N}] = &e;
    const AmeEntry *neutron = m.Find(0, 1), *hydrogen = m.Find(1, 0), *helium = m.Find(2, 2);
    if (!neutron || !hydrogen || !helium) return -2;
    const double mn = neutron->massExcess, mh = hydrogen->massExcess, mhe = helium->massExcess;

    DBaseFile t(path);
    if (t.Open() != DBaseOk) return -3;
    for (const auto &kv : m.byZN) { // ordered by (Z, N), so by key Z*1000+N
        const AmeEntry &e = *kv.second;
        const int Z = e.Z, N = e.N;
        t.BlankRecord();
        auto set = [&](int field, const std::string &text) { t.SetField(field, text.c_str()); };
        set(1, std::to_string(Z * 1000 + N));
        set(2, std::to_string(e.A));
        set(3, ElementSymbol(Z, e.symbol));
        set(4, std::to_string(Z));
        set(5, MeV(e.massExcess, true));
        set(16, e.massExcessError < 0 ? "*" : MeV(e.massExcessError, true));
        // Atomic binding energy B = Z M(1H) + N M(n) - M, from the mass excesses.
        set(6, MeV(Z * mh + N * mn - e.massExcess, true));
        set(7, MeV(e.betaMinusQ, e.hasBetaMinusQ));
        set(17, e.hasBetaMinusQ && e.betaMinusQError >= 0 ? MeV(e.betaMinusQError, true) : "*");

        struct Derived
        {
            int valueField, errorField;
            std::vector<std::pair<std::pair<int, int>, int>> terms;
            double extra;
        };
        const std::vector<Derived> derived = {
            {8, 18, {{{Z, N - 2}, 1}, {{Z, N}, -1}}, 2 * mn},    // S(2n)
            {9, 19, {{{Z - 2, N}, 1}, {{Z, N}, -1}}, 2 * mh},    // S(2p)
            {10, 20, {{{Z, N}, 1}, {{Z - 2, N - 2}, -1}}, -mhe}, // Q(alpha)
            {11, 21, {{{Z, N - 1}, 1}, {{Z, N}, -1}}, mn},       // S(n)
            {12, 22, {{{Z - 1, N}, 1}, {{Z, N}, -1}}, mh},       // S(p)
        };
        for (const auto &d : derived) {
            double v, err;
            const bool known = Combine(m, d.terms, d.extra, v, err);
            set(d.valueField, MeV(v, known));
            set(d.errorField, known && err >= 0 ? MeV(err, true) : "*");
        }
        const auto g = ground.find({Z, N});
        std::string value, unit, error;
        HalfLifeTexts(g == ground.end() ? nullptr : g->second, value, unit, error);
        set(13, value);
        set(14, unit);
        set(15, error);
        const std::string jpi = g == ground.end() ? std::string() : g->second->spinParity;
        set(23, jpi.empty() ? " " : jpi);
        t.AppendRecord();
    }
    const uint32_t count = t.recordCount;
    t.Close();
    return int(count);
}

int WriteIsomerTable(const QString &path, const std::vector<NubaseEntry> &nubase)
{
    if (!WriteEmptyTable(path, kIsomerFields)) return -1;
    struct Row
    {
        uint32_t key;
        const NubaseEntry *e;
    };
    std::vector<Row> rows;
    std::set<uint32_t> used;
    for (const auto &e : nubase) {
        if (e.state < 1 || e.state > 4 || !e.hasExcitation) continue;
        // The key's last four digits: the excitation energy in whole keV,
        // moved to the next free number when two states would share it.
        int level = int(std::lround(std::max(0.0, std::min(9998.0, e.excitation))));
        const uint32_t base = uint32_t(e.A) * 1000000u + uint32_t(e.Z) * 10000u;
        while (used.count(base + uint32_t(level)) && level < 9998) ++level;
        while (used.count(base + uint32_t(level)) && level > 0) --level;
        used.insert(base + uint32_t(level));
        rows.push_back({base + uint32_t(level), &e});
    }
    std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.key < b.key; });

    DBaseFile t(path);
    if (t.Open() != DBaseOk) return -3;
    for (const auto &r : rows) {
        const NubaseEntry &e = *r.e;
        t.BlankRecord();
        auto set = [&](int field, const std::string &text) { t.SetField(field, text.c_str()); };
        set(1, std::to_string(r.key));
        set(2, std::to_string(e.A));
        set(3, std::to_string(e.Z));
        // Gamma energy, isomeric ratio and gamma intensity: not in NUBASE.
        for (int f : {4, 5, 6, 7, 13, 14}) set(f, "-777");
        // Half-life and its uncertainty in microseconds.
        double t12 = -777, dt12 = -777;
        if (e.stable) {
            t12 = 1e26;
        } else if (e.HasHalfLife()) {
            const double unit = NubaseUnitSeconds(e.halfLifeUnit) * 1e6;
            t12 = std::atof(e.halfLifeText.c_str()) * unit;
            if (!e.halfLifeError.empty()) dt12 = std::atof(e.halfLifeError.c_str()) * unit;
        }
        set(8, General(t12));
        set(9, General(dt12));
        set(10, Fixed(e.excitation, 12, 3));
        set(11, e.excitationError < 0 ? "-777" : Fixed(e.excitationError, 12, 3));
        set(12, e.spinParity.empty() ? " " : e.spinParity);
        for (int f : {15, 16, 17, 18, 19, 21}) set(f, " ");
        set(20, "NUBASE2016");
        t.AppendRecord();
    }
    const uint32_t count = t.recordCount;
    t.Close();
    return int(count);
}

// 201 lines of 501 code characters; the line of Z = 0 is all '0'.
bool WriteChartMap(const QString &path, const std::map<std::pair<int, int>, int> &codes)
{
    std::vector<std::string> rows(201, std::string(501, '0'));
    for (const auto &kv : codes) {
        const int Z = kv.first.first, N = kv.first.second;
        if (Z >= 1 && Z <= 200 && N >= 0 && N <= 500) rows[size_t(Z)][size_t(N)] = char('0' + kv.second);
    }
    std::ofstream out(QFile::encodeName(path).constData(), std::ios::binary);
    for (const auto &r : rows) out << r << '\n';
    return bool(out);
}

// The user mass-excess file: "key mass-excess [error]" per line (key
// Z*1000+N, MeV, "%d %.6e" and " %.6e"), Z ascending from 1, A ascending
// within Z. The neutron (Z = 0) is not written: the program computes free
// neutrons itself.
bool WriteMassExcessFile(const QString &path, const std::vector<AmeEntry> &ame)
{
    std::map<std::pair<int, int>, const AmeEntry *> byZN;
    for (const auto &e : ame) byZN[{e.Z, e.N}] = &e;
    FILE *out = std::fopen(QFile::encodeName(path).constData(), "w");
    if (!out) return false;
    for (const auto &kv : byZN) {
        const AmeEntry &e = *kv.second;
        if (e.Z < 1 || e.Z > 200 || e.N > 500) continue;
        std::fprintf(out, "%d %.6e", e.Z * 1000 + e.N, e.massExcess / 1000.0);
        if (e.massExcessError >= 0) std::fprintf(out, " %.6e", e.massExcessError / 1000.0);
        std::fputc('\n', out);
    }
    return std::fclose(out) == 0;
}

// The decay windows' tables in the format the program saves them: "key
// value [error]" per line (key Z*1000+N, "%d %.6e" and " %.6e"), Z ascending
// from 1, N ascending within Z.
bool WriteValueFile(const QString &path, const std::map<std::pair<int, int>, PartialHalfLife> &values)
{
    FILE *out = std::fopen(QFile::encodeName(path).constData(), "w");
    if (!out) return false;
    for (const auto &kv : values) {
        const int Z = kv.first.first, N = kv.first.second;
        if (Z < 1 || Z > 200 || N < 0 || N > 500) continue;
        std::fprintf(out, "%d %.6e", Z * 1000 + N, kv.second.seconds);
        if (kv.second.error >= 0) std::fprintf(out, " %.6e", kv.second.error);
        std::fputc('\n', out);
    }
    return std::fclose(out) == 0;
}

std::map<int, double> ReadFirstIonisation(const std::string &bodrPath)
{
    // Element table (CML): one <atom> block per element with its atomic
    // number and first ionisation energy in eV.
    std::map<int, double> out;
    std::ifstream in(bodrPath);
    std::string line;
    int Z = -1;
    auto valueOf = [](const std::string &l) {
        const size_t gt = l.find('>'), lt = l.find('<', gt);
        return std::atof(l.substr(gt + 1, lt - gt - 1).c_str());
    };
    while (std::getline(in, line)) {
        if (line.find("<atom ") != std::string::npos) Z = -1;
        if (line.find("bo:atomicNumber") != std::string::npos) Z = int(valueOf(line));
        if (line.find("bo:ionization") != std::string::npos && Z > 0) out[Z] = valueOf(line);
    }
    return out;
}

bool WriteIonisation(const QString &path, const std::map<std::pair<int, int>, IonisationValue> &table,
                     int &estimated)
{
    std::ofstream out(QFile::encodeName(path).constData(), std::ios::binary);
    estimated = 0;
    for (int Z = 1; Z <= 110; ++Z) {
        for (int electrons = Z; electrons >= 1; --electrons) {
            const auto it = table.find({Z, electrons});
            if (it == table.end()) return false;
            if (it->second.source != FromNist) ++estimated;
            out << Z << ',' << electrons << ',' << it->second.valueText << ",1," << it->second.shells << '\n';
        }
    }
    return bool(out);
}

// One shell file per target element Z = 1..zMax in folder; the number of
// files written, 0 when a configuration is missing.
int WriteShellFiles(const QString &folder, const std::vector<IonisationRow> &nist, int zMax)
{
    const auto configurations = NeutralConfigurations(nist, zMax);
    if (int(configurations.size()) != zMax || !QDir().mkpath(folder)) return 0;
    int written = 0;
    for (const auto &kv : configurations) {
        const std::string text = ShellFileText(PrincipalShells(kv.first, kv.second));
        std::ofstream out(QFile::encodeName(folder + QString("/x%1.data").arg(kv.first)).constData(),
                          std::ios::binary);
        out << text;
        if (!out) return 0;
        ++written;
    }
    return written;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "usage: wavo_datagen <sources folder> <output folder>\n";
        return 2;
    }
    const std::string src = argv[1];
    const QString outDir = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(outDir);

    const std::vector<AmeEntry> ame = ReadAme(src + "/mass16.txt");
    const std::vector<NubaseEntry> nubase = ReadNubase(src + "/nubase2016.txt");
    const std::vector<IonisationRow> nist = ReadNistIonisation(src + "/nist_asd_ionization_energies.txt");
    if (ame.size() < 3000 || nubase.size() < 5000 || nist.size() < 5000) {
        std::cerr << "wavo_datagen: source files missing or unreadable in " << src << "\n";
        return 1;
    }

    std::map<std::pair<int, int>, const NubaseEntry *> ground;
    std::map<std::pair<int, int>, int> decayCodes, discovery;
    std::map<std::pair<int, int>, PartialHalfLife> alpha, branching;
    for (const auto &e : nubase) {
        if (e.state != 0) continue;
        ground[{e.Z, e.N}] = &e;
        const int code = ChartDecayCode(e);
        decayCodes[{e.Z, e.N}] = code;
        if (e.discoveryYear > 0) discovery[{e.Z, e.N}] = 1;
        const PartialHalfLife a = PartialAlphaHalfLife(e);
        if (a.seconds > 0) alpha[{e.Z, e.N}] = a;
        if (DecayModeTypes[code][1] >= 0) {
            const double share = FirstTypeShare(e, DecayModeTypes[code][0], DecayModeTypes[code][1]);
            if (share >= 0) branching[{e.Z, e.N}] = PartialHalfLife{share, -777};
        }
    }
    for (const auto &a : ame)
        if (!decayCodes.count({a.Z, a.N})) decayCodes[{a.Z, a.N}] = CodeUnknown;

    const int nuclides = WriteNuclideTable(outDir + "/wavo2016.dbf", ame, ground);
    const int isomers = WriteIsomerTable(outDir + "/isomer.dbf", nubase);
    const bool masses = WriteMassExcessFile(outDir + "/AME2016.wme", ame);
    const bool decayTables = WriteValueFile(outDir + "/alpha_halflives.wtime", alpha) &&
                             WriteValueFile(outDir + "/branching_ratio.wbase", branching);
    const bool maps = WriteChartMap(outDir + "/table2016.iso", decayCodes) &&
                      WriteChartMap(outDir + "/discovery.iso", discovery);
    int estimated = 0;
    const auto table = BuildIonisationTable(nist, ReadFirstIonisation(src + "/bodr_elements.xml"));
    const bool ions = WriteIonisation(outDir + "/ionization.csv", table, estimated);
    const int shellFiles = WriteShellFiles(outDir + "/charge_data", nist, kShellFileElements);
    if (nuclides <= 0 || isomers <= 0 || !maps || !ions || !masses || !decayTables ||
        shellFiles != kShellFileElements) {
        std::cerr << "wavo_datagen: writing failed (nuclides " << nuclides << ", isomers " << isomers
                  << ")\n";
        return 1;
    }
    std::cout << "wavo_datagen: " << nuclides << " nuclides, " << isomers << " isomeric states, "
              << table.size() << " ionisation energies (" << estimated << " estimated), " << alpha.size()
              << " partial alpha half-lives, " << branching.size() << " branchings, " << shellFiles
              << " atomic-shell files\n";
    return 0;
}
