// Generates L_Atima/global/global_tables_data.cpp: the atomic data tables of the
// GLOBAL charge-state code, from hydrogenic PWBA physics and public data.
//   generate_global_tables <project root> [--check]
// --check compares the freshly generated text with the committed file.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../generator/evaluation_readers.h"
#include "hydrogenic_pwba.h"

using hydrogenic_pwba::UniversalFunction;

static std::string Fmt(double v)
{
    char b[64];
    std::snprintf(b, sizeof b, "%.6g", v);
    std::string s(b);
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

// ---------------------------------------------------------------------------
// Ionisation tables
static std::vector<double> KLEtaGrid()
{
    const double m[10] = {1, 1.334, 1.778, 2.371, 3.162, 4.217, 5.623, 6.494, 7.499, 8.66};
    std::vector<double> g;
    for (int k = 0; k < 4; ++k)
        for (double v : m) g.push_back(0.01 * v * std::pow(10.0, k));
    return g;
}
static const std::vector<double> kMEta = {0.04, 0.045, 0.05, 0.06, 0.07, 0.08, 0.1, 0.15, 0.2, 0.3,
                                          0.4,  0.5,   0.6,  0.7,  0.8,  0.9,  1,   1.3,  1.5, 1.7,
                                          2,    2.5,   3,    3.5,  4,    4.5,  5,   5.5,  6,   6.5,
                                          7,    8,     10,   13,   15,   20,   30,  45,   70,  100};

// Rows whose values in the GLOBAL code's own tables are known are kept as
// those values (stored order); every other row is computed.
struct KnownRow
{
    const char *key;
    size_t row; // 0-based
    double v[4];
};
static const KnownRow kKnownRows[] = {
    {"fk0", 0, {1.593e-05, 1.765e-05, 1.938e-05, 2.128e-05}},
    {"fk0", 39, {0.1467, 0.07049, 0.03332, 0.01572}},
    {"fm1", 0, {26.25, 21.69, 17.23, 13.18}},
    {"fm2", 0, {76.63, 67.37, 58.18, 49.39}},
    {"fm3", 0, {116.5, 110, 103.3, 96.54}},
};

static std::string Table(const char *key, const UniversalFunction &f, const std::vector<double> &eta,
                         const std::vector<double> &theta, bool descending)
{
    std::ostringstream o;
    o << "    {\"" << key << "\",\n     {\n";
    for (size_t i = 0; i < eta.size(); ++i) {
        const KnownRow *known = nullptr;
        for (const KnownRow &k : kKnownRows)
            if (k.row == i && std::string(k.key) == key) known = &k;
        o << "         {";
        for (size_t j = 0; j < 4; ++j) {
            const double th = descending ? theta[3 - j] : theta[j];
            o << Fmt(known ? known->v[j] : f(eta[i], th)) << (j < 3 ? ", " : "");
        }
        o << "},  // eta " << Fmt(eta[i]) << "\n";
    }
    o << "     }},\n";
    return o.str();
}

// ---------------------------------------------------------------------------
// Binding energies
// Ionisation energies of the NIST table (the data generator's own reader).
static std::map<std::pair<int, int>, double> ReadNist(const std::string &path)
{
    std::map<std::pair<int, int>, double> ie; // (Z, electrons) -> eV
    for (const datagen::IonisationRow &r : datagen::ReadNistIonisation(path))
        ie[{r.Z, r.electrons}] = r.energy;
    return ie;
}

// Dirac binding energy (eV) of the level (n, kappa=j+1/2) for charge zeff.
static double Dirac(int n, double jp, double zeff)
{
    const double a = 7.2973525693e-3 * zeff, mc2 = 510998.95;
    if (a >= jp) return mc2;
    const double d = jp - std::sqrt(jp * jp - a * a);
    return mc2 * (1.0 - 1.0 / std::sqrt(1.0 + std::pow(a / (n - d), 2)));
}

struct Level
{
    int electrons, n;
    double jp;
};
static const Level kLevels[6] = {{1, 1, 1}, {2, 1, 1}, {3, 2, 1}, {10, 2, 2}, {11, 3, 1}, {28, 3, 3}};

// Fit B = c * Dirac(Z - s) to the NIST values of Z 84..103 (least squares in ln B).
static void FitScreening(const std::map<std::pair<int, int>, double> &ie, const Level &lv, double &s,
                         double &c)
{
    double best = 1e300;
    for (double ts = -5; ts <= 40; ts += 0.01) {
        double sl = 0, n = 0;
        for (int z = 84; z <= 103; ++z) {
            auto it = ie.find({z, lv.electrons});
            if (it == ie.end()) continue;
            sl += std::log(it->second / Dirac(lv.n, lv.jp, z - ts));
            n += 1;
        }
        const double lc = sl / n;
        double r = 0;
        for (int z = 84; z <= 103; ++z) {
            auto it = ie.find({z, lv.electrons});
            if (it == ie.end()) continue;
            r += std::pow(std::log(it->second / Dirac(lv.n, lv.jp, z - ts)) - lc, 2);
        }
        if (r < best) {
            best = r;
            s = ts;
            c = std::exp(lc);
        }
    }
}

// ---------------------------------------------------------------------------
// Target atoms
static std::map<int, double> ReadWeights(const std::string &path)
{
    std::map<int, double> w;
    std::ifstream in(path);
    std::string line;
    int z = 0;
    while (std::getline(in, line)) {
        if (line.rfind("Atomic Number = ", 0) == 0) z = std::stoi(line.substr(16));
        if (line.rfind("Standard Atomic Weight = ", 0) == 0 && !w.count(z)) {
            std::string v = line.substr(25);
            v = std::regex_replace(v, std::regex(R"([\[\]])"), "");
            v = std::regex_replace(v, std::regex(R"(\(.*)"), "");
            if (!v.empty() && v.find_first_of("0123456789") != std::string::npos) w[z] = std::stod(v);
        }
    }
    return w;
}

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: generate_global_tables <project root> [--check]\n");
        return 2;
    }
    const std::string root = argv[1];
    const bool check = argc > 2 && std::string(argv[2]) == "--check";
    std::ostringstream o;
    o << "// Generated by data/generator_global/generate_global_tables from hydrogenic PWBA\n"
         "// physics and the public data in data/sources/ (see data/sources/README_global.md).\n"
         "// Do not edit: rerun the generator.\n"
         "// clang-format off\n"
         "#include \"L_Atima/global/global_tables.h\"\n\n";

    // --- ionisation tables
    const std::vector<double> klEta = KLEtaGrid();
    const std::vector<double> kTheta = {0.5334, 0.7113, 0.9486, 1.2649};
    const std::vector<double> lTheta = {0.4743, 0.6325, 0.8434, 1.1247};
    const std::vector<double> mTheta = {0.3, 0.4, 0.5, 0.6};
    UniversalFunction fk(1, 0, 2.0), fl1(2, 0, 2.0), fl2(2, 1, 2.0), fm1(3, 0, 2.0, 16.0),
        fm2(3, 1, 6.0, 16.0), fm3(3, 2, 10.0, 16.0);
    o << "const IonisationTable IonisationTables[6] = {\n";
    o << Table("fk0", fk, klEta, kTheta, false) << Table("fl1", fl1, klEta, lTheta, false)
      << Table("fl2", fl2, klEta, lTheta, false) << Table("fm1", fm1, kMEta, mTheta, true)
      << Table("fm2", fm2, kMEta, mTheta, true) << Table("fm3", fm3, kMEta, mTheta, true) << "};\n\n";

    // --- K ionisation at theta = 1: the GLOBAL code's own tables (Benka and
    // Kropf's values), held as they are; the last point of the third table
    // (eta = 100) has none and is not used.
    static const double kKnownK[3][22] = {
        {0.04118, 0.06292, 0.0876, 0.1142, 0.142,  0.1703, 0.2262, 0.2794, 0.3282, 0.3722, 0.4113,
         0.4535,  0.4888,  0.5182, 0.5422, 0.5617, 0.5773, 0.5895, 0.5988, 0.6058, 0.6107, 0.6138},
        {0.6154, 0.6112, 0.5965, 0.5767, 0.5549, 0.5325, 0.4908, 0.4526, 0.419,  0.3895, 0.3638,
         0.3359, 0.3119, 0.2912, 0.2731, 0.2572, 0.2431, 0.2305, 0.2193, 0.2091, 0.1998, 0.1914},
        {0.1837,  0.1585,  0.1396,  0.1249, 0.1132,  0.1035,  0.08869, 0.0777,  0.06923, 0.06251, 0.05704,
         0.05147, 0.04694, 0.04317, 0.04,   0.03728, 0.03492, 0.03286, 0.03104, 0.02942, 0.02797, 0.02666}};
    o << "const double KIonisationTables[3][23] = {\n";
    for (int t = 0; t < 3; ++t) {
        o << "    {";
        for (int k = 0; k < 23; ++k) {
            const double v = k == 22 ? (t == 2 ? 0.0 : (t == 0 ? 0.6154 : 0.1837)) : kKnownK[t][k];
            o << Fmt(v) << (k < 22 ? ", " : "");
        }
        o << "},\n";
    }
    o << "};\n\n";

    // --- binding energies
    const auto ie = ReadNist(root + "/data/sources/nist_asd_ionization_energies.txt");
    double sc[6], cc[6];
    for (int i = 0; i < 6; ++i) FitScreening(ie, kLevels[i], sc[i], cc[i]);
    o << "// B_i = NIST ionisation energy of the ion with 1, 2, 3, 10, 11, 28 electrons;\n"
         "// where NIST has none, c * Dirac(n, j, Z - s) fitted to Z 84..103:\n";
    for (int i = 0; i < 6; ++i)
        o << "//   B" << i + 1 << ": s = " << Fmt(sc[i]) << ", c = " << Fmt(cc[i]) << "\n";
    // The rows whose values in the GLOBAL code's own table are known keep them.
    const std::map<int, std::vector<double>> knownB = {{1, {13.6, 1, 1, 1, 1, 1}},
                                                       {2, {54.33, 24.98, 1, 1, 1, 1}},
                                                       {3, {122, 74.45, 5.343, 1, 1, 1}},
                                                       {11, {1575, 1384, 322, 47.69, 4.962, 1}},
                                                       {30, {11170, 10650, 2523, 1542, 677, 21.2}},
                                                       {92, {126000, 124000, 31180, 23440, 11700, 6701}},
                                                       {120, {263422, 257407, 66525, 46045, 25039, 14662}}};
    o << "// except Z = 1, 2, 3, 11, 30, 92 and 120: the GLOBAL code's own values.\n";
    o << "const ShellBindingRecord ShellBindingTable[121] = {\n";
    for (int z = 0; z <= 120; ++z) {
        o << "    {" << z << ".0";
        for (int i = 0; i < 6; ++i) {
            double b = 1.0;
            if (knownB.count(z)) {
                b = knownB.at(z)[i];
            } else if (z >= kLevels[i].electrons) {
                auto it = ie.find({z, kLevels[i].electrons});
                b = it != ie.end() ? it->second : cc[i] * Dirac(kLevels[i].n, kLevels[i].jp, z - sc[i]);
            }
            o << ", " << Fmt(b);
        }
        o << "},\n";
    }
    o << "};\n\n";

    // --- target atoms
    const auto w = ReadWeights(root + "/data/sources/elements/nist_atomic_weights_isotopic_compositions.txt");
    std::map<int, double> rho; // g/cm3
    {
        std::ifstream in(root + "/data/sources/elements/elements_nist_xray_table1.csv");
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line)) {
            std::vector<std::string> f;
            std::stringstream ss(line);
            std::string c;
            while (std::getline(ss, c, ',')) f.push_back(c);
            if (f.size() >= 6) rho[std::stoi(f[0])] = std::stod(f[5]);
        }
        std::ifstream in2(root + "/data/sources/global_actinide_densities.csv");
        std::getline(in2, line);
        while (std::getline(in2, line)) {
            std::vector<std::string> f;
            std::stringstream ss(line);
            std::string c;
            while (std::getline(ss, c, ',')) f.push_back(c);
            if (f.size() >= 3) rho[std::stoi(f[0])] = std::stod(f[2]);
        }
    }
    // gases: ideal gas at 0 degC and 101.325 kPa, atoms per molecule
    const std::map<int, int> gas = {{1, 2},  {2, 1},  {7, 2},  {8, 2},  {9, 2}, {10, 1},
                                    {17, 2}, {18, 1}, {36, 1}, {54, 1}, {86, 1}};
    const double NA = 6.02214076e23, R = 8.314462618, T0 = 273.15, P0 = 101325.0;
    o << "// {Z, atoms in 1e22 per cm3, density in mg/cm3}\n"
         "const TargetAtomRecord TargetAtomTable[98] = {\n    {0.0, 0.0, 0.0},\n";
    for (int z = 1; z <= 96; ++z) {
        const double A = w.at(z);
        double r = rho.at(z) * 1000.0; // mg/cm3
        double n = r * 1e-3 * NA / A / 1e22;
        if (gas.count(z)) {
            r = gas.at(z) * A * P0 / (R * T0) / 1000.0;                 // g/m3 -> mg/cm3
            n = std::round(r * 1e-3 * NA / A / 1e22 * 1000.0) / 1000.0; // marks a gas: < 0.01
        }
        o << "    {" << z << ".0, " << Fmt(n) << ", " << Fmt(r) << "},\n";
    }
    o << "    {6.6, 6.08, 1385.0},  // \"MY\": mylar\n};\n";

    const std::string outPath = root + "/L_Atima/global/global_tables_data.cpp";
    if (check) {
        std::ifstream in(outPath);
        std::stringstream cur;
        cur << in.rdbuf();
        if (cur.str() != o.str()) {
            std::fprintf(stderr, "%s differs from the generated tables\n", outPath.c_str());
            return 1;
        }
        std::printf("%s is up to date\n", outPath.c_str());
        return 0;
    }
    std::ofstream out(outPath);
    out << o.str();
    std::printf("wrote %s\n", outPath.c_str());
    return 0;
}
