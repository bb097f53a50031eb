// The installed nuclear data files made by wavo_datagen from the public
// evaluations: structure of the tables and maps, and spot values checked
// against the lines of data/sources/ they come from.
#include "core/nucleardata/dbase_file.h"
#include "data/generator/derived_data.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

const QString kCfg = QString(WAVO_CFG_DIR);
const std::string kSources = std::string(WAVO_SOURCE_DIR) + "/data/sources";

std::string Field(DBaseFile &t, int i)
{
    std::vector<char> text(300);
    t.GetField(i, text.data());
    return datagen::Trim(text.data());
}

double Num(DBaseFile &t, int i)
{
    return std::atof(Field(t, i).c_str());
}

// Positions the table on the record with this key (records are in key order).
bool Seek(DBaseFile &t, uint32_t key)
{
    uint32_t lo = 1, hi = t.recordCount;
    while (lo <= hi) {
        const uint32_t mid = (lo + hi) / 2;
        if (t.GoToRecord(mid) != 0) return false;
        const uint32_t k = t.CurrentKey();
        if (k == key) return true;
        if (k < key)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return false;
}

std::vector<std::string> ReadLines(const QString &path)
{
    std::vector<std::string> lines;
    std::ifstream in(QFile::encodeName(path).constData());
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

std::string SourceLine(const char *file, size_t number)
{
    const std::vector<std::string> lines = ReadLines(QString::fromStdString(kSources + "/" + file));
    return number <= lines.size() ? lines[number - 1] : std::string();
}

void ExpectAscendingKeys(DBaseFile &t)
{
    uint32_t previous = 0;
    for (uint32_t i = 1; i <= t.recordCount; ++i) {
        ASSERT_EQ(t.GoToRecord(i), 0);
        const uint32_t key = t.CurrentKey();
        ASSERT_GT(key, previous) << "record " << i;
        previous = key;
    }
}

} // namespace

TEST(GeneratedData, FilesExist)
{
    for (const char *name :
         {"wavo2016.dbf", "isomer.dbf", "table2016.iso", "discovery.iso", "ionization.csv",
          "alpha_halflives.wtime", "branching_ratio.wbase"})
        EXPECT_TRUE(QFile::exists(kCfg + "/" + name)) << name;
}

TEST(GeneratedData, NuclideTableStructureAndOrder)
{
    DBaseFile t(kCfg + "/wavo2016.dbf");
    ASSERT_EQ(t.Open(), 0);
    EXPECT_EQ(t.fieldCount, 23);
    EXPECT_EQ(t.recordCount, 3436u); // one record per AME2016 nuclide
    EXPECT_EQ(t.version, 3);
    int length = 1;
    for (const auto &d : t.descriptors) length += d.length;
    EXPECT_EQ(length, t.recordLength);
    for (int i : {13, 14, 15, 23}) EXPECT_EQ(t.descriptors[size_t(i - 1)].type, 'C');
    for (int i : {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 17, 18, 19, 20, 21, 22})
        EXPECT_EQ(t.descriptors[size_t(i - 1)].type, 'N') << i;
    ExpectAscendingKeys(t);

    // Every unit is a name of the program's half-life unit table.
    const std::set<std::string> units = {"ys",  "zs", "as",     "fs",      "ps",      "ns",     "us", "ms",
                                         "sec", "m",  "h",      "d",       "y",       "ky",     "My", "Gy",
                                         "Ty",  "Py", "stable", "unbound", "unknown", "private"};
    for (uint32_t i = 1; i <= t.recordCount; ++i) {
        ASSERT_EQ(t.GoToRecord(i), 0);
        EXPECT_TRUE(units.count(Field(t, 14))) << Field(t, 1) << " " << Field(t, 14);
        EXPECT_EQ(uint32_t(Num(t, 4) * 1000 + Num(t, 2) - Num(t, 4)), t.CurrentKey());
    }
}

// Reference numbers are the printed values of data/sources/mass16.txt (line
// numbers "m") and nubase2016.txt ("n"); derived ones are worked out by hand.
TEST(GeneratedData, NuclideSpotValues)
{
    DBaseFile t(kCfg + "/wavo2016.dbf");
    ASSERT_EQ(t.Open(), 0);
    struct Case
    {
        const char *nucleus;
        uint32_t key;
        double massExcess, massError, betaQ; // MeV
        const char *halfLife, *unit, *error;
    };
    const std::vector<Case> cases = {
        {"n (m40, n1)", 1, 8.07131713, 0.00000046, 0.782347, "613.9", "sec", "0.6"},
        {"1H (m41, n2)", 1000, 7.28897061, 0.00000009, -777, "99.9885", "stable", "0.0070"},
        {"4He (m47)", 2002, 2.42491561, 0.00000006, -22.898273, "99.999866", "stable", "0.000003"},
        {"8Be (m65, n30)", 4004, 4.941671, 0.000035, -17.979896, "81.9", "as", "3.7"},
        {"12C (m87, n68)", 6006, 0.0, 0.0, -17.338068, "98.93", "stable", "0.08"},
        {"40K (m340, n419)", 19021, -33.535492, 0.000056, 1.310893, "1.248", "Gy", "0.003"},
        {"92Br (m1008, n1433 shifted line)", 35057, -56.232805, 0.006709, 12.536514, "0.314", "sec", "0.016"},
        {"132Sn (m1637, n2537)", 50082, -76.546542, 0.001976, 3.088729, "39.7", "sec", "0.8"},
        {"208Pb (m2796, n4655)", 82126, -21.748598, 0.001148, -2.878375, "52.4", "stable", "0.1"},
        {"209Bi (n4676, 20.1 Ey)", 83126, -777, -777, -777, "20100", "Py", "800"},
        {"238U (m3130, n5120)", 92146, 47.307783, 0.001493, -0.146874, "4.468", "Gy", "0.006"},
        {"5H (n10, >910 ys)", 1004, -777, -777, -777, "910", "ys", "*"},
        {"3Li (n6, p-unst)", 3000, 28.667, 2.0, -777, "*", "unbound", "*"},
        {"294Og (m3474, estimated)", 118176, 199.463, 0.663, -777, "1.15", "ms", "0.47"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nucleus);
        ASSERT_TRUE(Seek(t, c.key));
        if (c.massExcess != -777) {
            EXPECT_NEAR(Num(t, 5), c.massExcess, 1e-9);
            EXPECT_NEAR(Num(t, 16), c.massError, 1e-9);
        }
        if (c.betaQ != -777) {
            EXPECT_NEAR(Num(t, 7), c.betaQ, 1e-9);
        } else if (c.massExcess != -777) {
            EXPECT_EQ(Field(t, 7), "*");
        }
        EXPECT_EQ(Field(t, 13), c.halfLife);
        EXPECT_EQ(Field(t, 14), c.unit);
        EXPECT_EQ(Field(t, 15), c.error);
    }

    // Derived values of 208Pb, from mass16 lines 40, 41, 2784, 2796:
    // B = 82*7288.97061 + 126*8071.31713 + 21748.598 = 1636430.1464 keV
    //   (AME: 208 * 7867.453(6) = 1636430.2 keV);
    // S(n) = -22452.047 + 8071.31713 + 21748.598 = 7367.86813 keV,
    //   error sqrt(1.147^2 + 0.00046^2 + 1.148^2) = 1.62281 keV.
    ASSERT_TRUE(Seek(t, 82126));
    EXPECT_NEAR(Num(t, 6), 1636.4301464, 1e-7);
    EXPECT_NEAR(Num(t, 6), 208 * 7.867453, 208 * 0.000006 + 1e-6);
    EXPECT_NEAR(Num(t, 11), 7.36786813, 1e-8);
    EXPECT_NEAR(Num(t, 21), 0.00162281, 1e-8);
    // Q(alpha) of 238U, lines 3130, 3091, 47: 47307.783 - 40613.009 - 2424.91561 = 4269.85839 keV.
    ASSERT_TRUE(Seek(t, 92146));
    EXPECT_NEAR(Num(t, 10), 4.26985839, 1e-8);
    // S(2n) of 132Sn, lines 1603, 1637: -80132.206 + 2*8071.31713 + 76546.542 = 12556.97026 keV.
    ASSERT_TRUE(Seek(t, 50082));
    EXPECT_NEAR(Num(t, 8), 12.55697026, 1e-8);
    // No neighbours below hydrogen: S(p) and S(n) of 1H are missing.
    ASSERT_TRUE(Seek(t, 1000));
    EXPECT_EQ(Field(t, 12), "*");
    EXPECT_EQ(Field(t, 11), "*");

    // Ground-state J-pi as printed: 147Tm 11/2- (n2969), 151Lu (11/2-)
    // (n3075), 92Br (2-) on the shifted line (n1433), 39Sc 7/2-# (systematics,
    // n409), 5H (1/2+) (n10); 104Sb has none.
    const std::pair<uint32_t, const char *> spins[] = {{69078, "11/2-"}, {71080, "(11/2-)"}, {35057, "(2-)"},
                                                       {21018, "7/2-#"}, {1004, "(1/2+)"},   {51053, ""}};
    for (const auto &s : spins) {
        ASSERT_TRUE(Seek(t, s.first));
        EXPECT_EQ(Field(t, 23), s.second) << s.first;
    }
}

TEST(GeneratedData, IsomerTable)
{
    DBaseFile t(kCfg + "/isomer.dbf");
    ASSERT_EQ(t.Open(), 0);
    EXPECT_EQ(t.fieldCount, 21);
    EXPECT_GT(t.recordCount, 1900u);
    ExpectAscendingKeys(t);
    // 180mTa (nubase line 3852): 75.3(1.4) keV, 9-, "stbl" -> 1e26 us.
    ASSERT_TRUE(Seek(t, 180u * 1000000 + 73 * 10000 + 75));
    EXPECT_EQ(Num(t, 2), 180);
    EXPECT_EQ(Num(t, 3), 73);
    EXPECT_NEAR(Num(t, 10), 75.3, 1e-9);
    EXPECT_NEAR(Num(t, 11), 1.4, 1e-9);
    EXPECT_EQ(Field(t, 12), "9-");
    EXPECT_DOUBLE_EQ(Num(t, 8), 1e26);
    EXPECT_EQ(Num(t, 4), -777); // no gamma data in NUBASE
    EXPECT_EQ(Field(t, 20), "NUBASE2016");
    // 92Brm (nubase line 1434): 662(1) keV, 88(8) ns = 0.088 us.
    ASSERT_TRUE(Seek(t, 92u * 1000000 + 35 * 10000 + 662));
    EXPECT_NEAR(Num(t, 8), 0.088, 1e-12);
    EXPECT_NEAR(Num(t, 9), 0.008, 1e-12);
}

TEST(GeneratedData, ChartMaps)
{
    const std::vector<std::string> map = ReadLines(kCfg + "/table2016.iso");
    ASSERT_EQ(map.size(), 201u);
    for (const auto &row : map) ASSERT_EQ(row.size(), 501u);
    EXPECT_EQ(map[0], std::string(501, '0'));
    auto code = [&](int Z, int N) { return map[size_t(Z)][size_t(N)] - '0'; };
    struct Case
    {
        const char *nucleus;
        int Z, N, expected;
    };
    // Decay modes of nubase2016.txt (line numbers): 12C stbl (68); 132Sn B-=100
    // (2537); 7Be EC=100 (24); 238U A=100, SF=5.45e-5 (5120); 252Cf A=96.9,
    // SF=3.09 (5316); 40K B-=89.28, B+=10.72 (419); 92Br B-n=33.1 (1433); 5He
    // n=100 (11); 4Li p=100 (9); 3Li p-unst (6); 295Og no discovery year (5625);
    // 209Bi 20.1 Ey > 1e20 s (4676).
    const std::vector<Case> cases = {
        {"12C", 6, 6, 1},
        {"132Sn", 50, 82, 3},
        {"7Be", 4, 3, 2},
        {"238U", 92, 146, 5},
        {"252Cf", 98, 154, 14},
        {"40K", 19, 21, 4},
        {"92Br", 35, 57, 17},
        {"5He", 2, 3, 15},
        {"4Li", 3, 1, 8},
        {"3Li", 3, 0, 15},
        {"295Og", 118, 177, 16},
        {"209Bi", 83, 126, 1},
        {"Sn N=200 (absent)", 50, 200, 0},
    };
    for (const auto &c : cases) EXPECT_EQ(code(c.Z, c.N), c.expected) << c.nucleus;

    const std::vector<std::string> discovery = ReadLines(kCfg + "/discovery.iso");
    ASSERT_EQ(discovery.size(), 201u);
    EXPECT_EQ(discovery[6][6], '1');     // 12C, 1919
    EXPECT_EQ(discovery[118][177], '0'); // 295Og, not yet observed
}

namespace {
// The value and error columns of a "key value [error]" file, by key Z*1000+N.
std::map<int, std::pair<double, double>> ReadValueFile(const QString &path)
{
    std::map<int, std::pair<double, double>> out;
    for (const std::string &line : ReadLines(path)) {
        int key = 0;
        double value = 0, error = -777;
        const int n = std::sscanf(line.c_str(), "%d %lf %lf", &key, &value, &error);
        EXPECT_GE(n, 2) << line;
        EXPECT_EQ(out.count(key), 0u) << line;
        out[key] = {value, n == 3 ? error : -777};
    }
    return out;
}
} // namespace

// Partial alpha half-lives = T1/2 / alpha branch, from the nubase2016.txt
// lines (line numbers) of each nucleus; the year is NUBASE's 31556926 s.
TEST(GeneratedData, AlphaHalfLifeTable)
{
    const auto alpha = ReadValueFile(kCfg + "/alpha_halflives.wtime");
    struct Case
    {
        const char *nucleus;
        int key;
        double seconds, error; // error -1: not checked
    };
    const std::vector<Case> cases = {
        // 212Po (4745): 294.7(1.0) ns, A = 100.
        {"212Po", 84128, 294.7e-9, 1.0e-9},
        // 238U (5120): 4.468(6) Gy, A = 100: 1.41e17 s.
        {"238U", 92146, 4.468e9 * 31556926.0, 0.006e9 * 31556926.0},
        // 212Bi (4742): 60.55(6) m = 3633 s, A = 35.94(6) %: 1.011e4 s, with
        // the relative errors 0.06/60.55 and 0.06/35.94 in quadrature.
        {"212Bi", 83129, 3633.0 / 0.3594, 3633.0 / 0.3594 * std::hypot(0.06 / 60.55, 0.06 / 35.94)},
        // 252Cf (5316): 2.645 y, A = 96.908 %.
        {"252Cf", 98154, 2.645 * 31556926.0 / 0.96908, -1},
        // 209Bi (4676): 20.1 Ey, A = 100, though the chart takes it as stable.
        {"209Bi", 83126, 20.1e18 * 31556926.0, -1},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(alpha.count(c.key), 1u) << c.nucleus;
        EXPECT_NEAR(alpha.at(c.key).first / c.seconds, 1.0, 1e-6) << c.nucleus;
        if (c.error >= 0) {
            EXPECT_NEAR(alpha.at(c.key).second / c.error, 1.0, 1e-5) << c.nucleus;
        }
    }
    EXPECT_NEAR(alpha.at(83129).first, 1.011e4, 0.0005e4);
    EXPECT_NEAR(alpha.at(92146).first, 1.41e17, 0.005e17);
    // No alpha branch: 12C (stbl, line 68), 147Tm (B+ and p, 2969); 146Sm
    // (68 My, A = 100, 2932) is in.
    EXPECT_EQ(alpha.count(6006), 0u);
    EXPECT_EQ(alpha.count(69078), 0u);
    EXPECT_EQ(alpha.count(62084), 1u);
    for (const auto &kv : alpha) EXPECT_GT(kv.second.first, 0) << kv.first;
}

// The share of the first decay type of the chart's code (the decay
// network's order: alpha before beta, proton before beta+, fission first,
// beta before its delayed particle) from the branches of nubase2016.txt.
TEST(GeneratedData, BranchingTable)
{
    const auto share = ReadValueFile(kCfg + "/branching_ratio.wbase");
    struct Case
    {
        const char *nucleus;
        int key;
        double expected;
    };
    const std::vector<Case> cases = {
        {"212Bi (4742): A = 35.94 of A and B- = 64.06", 83129, 0.3594},
        {"147Tm (2969): p = 15 of p and B+ = 85", 69078, 0.15},
        {"40K (419): B+ = 10.72 of B+ and B- = 89.28", 19021, 0.1072},
        {"252Cf (5316): SF = 3.092 of SF and A = 96.908", 98154, 0.03092},
        {"92Br (1433): B-n = 33.1 and B-2n = 0.01# of B- = 100", 35057, 1 - 0.3311},
        {"37Al (367): B-n > 29 and B-2n > 1 of B- = 100", 13024, 0.70},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(share.count(c.key), 1u) << c.nucleus;
        EXPECT_NEAR(share.at(c.key).first, c.expected, 1e-6) << c.nucleus;
        EXPECT_EQ(share.at(c.key).second, -777) << c.nucleus;
    }
    // Single-type codes have no entry: 212Po (A = 100), 12C (stable).
    EXPECT_EQ(share.count(84128), 0u);
    EXPECT_EQ(share.count(6006), 0u);
    for (const auto &kv : share) {
        EXPECT_GE(kv.second.first, 0) << kv.first;
        EXPECT_LE(kv.second.first, 1) << kv.first;
    }
}

// The branch values the tables take: limits and systematics.
TEST(GeneratedData, DecayTypeSharesFromBranchTexts)
{
    datagen::NubaseEntry e;
    e.branches = datagen::ParseDecayModes("B+=85 5;p=15 5");
    EXPECT_DOUBLE_EQ(datagen::FirstTypeShare(e, 7, 2), 0.15);
    // Only one type given: the other is the rest of 100 %.
    e.branches = datagen::ParseDecayModes("p=?;B+=37#");
    EXPECT_DOUBLE_EQ(datagen::FirstTypeShare(e, 7, 2), 0.63);
    // Neither given, or only an upper limit: no entry.
    e.branches = datagen::ParseDecayModes("A ?;B+ ?");
    EXPECT_EQ(datagen::FirstTypeShare(e, 6, 2), -777);
    e.branches = datagen::ParseDecayModes("B-=100;B-n<0.1");
    EXPECT_EQ(datagen::FirstTypeShare(e, 4, 5), -777);
    // Electron capture and beta+ given apart.
    e.branches = datagen::ParseDecayModes("EC=60 2;e+=20 1;A=20 2");
    EXPECT_DOUBLE_EQ(datagen::FirstTypeShare(e, 6, 2), 0.2);

    // The partial alpha half-life needs a measured half-life and alpha value.
    e = datagen::NubaseEntry();
    e.halfLifeText = "2";
    e.halfLifeUnit = "s";
    e.branches = datagen::ParseDecayModes("A=50;B+=50");
    EXPECT_DOUBLE_EQ(datagen::PartialAlphaHalfLife(e).seconds, 4.0);
    EXPECT_EQ(datagen::PartialAlphaHalfLife(e).error, -777); // no half-life error
    e.branches = datagen::ParseDecayModes("A>50;B+ ?");
    EXPECT_EQ(datagen::PartialAlphaHalfLife(e).seconds, -777);
    e.branches = datagen::ParseDecayModes("A=50#;B+=50#");
    EXPECT_EQ(datagen::PartialAlphaHalfLife(e).seconds, -777);
    e.branches = datagen::ParseDecayModes("A=50;B+=50");
    e.halfLifeEstimated = true;
    EXPECT_EQ(datagen::PartialAlphaHalfLife(e).seconds, -777);
}

TEST(GeneratedData, IonisationTable)
{
    const std::vector<std::string> lines = ReadLines(kCfg + "/ionization.csv");
    ASSERT_EQ(lines.size(), 6105u); // 1 + 2 + ... + 110 ions
    std::map<std::pair<int, int>, double> energy;
    for (const auto &l : lines) {
        int Z, e, flag;
        double v;
        ASSERT_EQ(std::sscanf(l.c_str(), "%d,%d,%lf,%d", &Z, &e, &v, &flag), 4) << l;
        EXPECT_GT(v, 0) << l;
        energy[{Z, e}] = v;
    }
    EXPECT_EQ(energy.size(), 6105u);
    // NIST ASD (nist_asd_ionization_energies.txt lines 3, 4189, 4280).
    EXPECT_DOUBLE_EQ(energy[std::make_pair(1, 1)], 13.598434005136);
    EXPECT_DOUBLE_EQ(energy[std::make_pair(92, 92)], 6.194050);
    EXPECT_DOUBLE_EQ(energy[std::make_pair(92, 1)], 131821);
    EXPECT_EQ(lines[0], "1,1,13.598434005136,1,1s");
    // Rf neutral from the element table; He-like Md estimated close to the
    // hydrogenic scale: 2 * 13.6057 * 101^2 eV = 2.78e5 eV is the unscreened
    // two-electron total, the first electron takes a bit more than half.
    EXPECT_DOUBLE_EQ(energy[std::make_pair(104, 104)], 6.0);
    EXPECT_GT(energy[std::make_pair(101, 2)], energy[std::make_pair(100, 2)]);
    EXPECT_LT(energy[std::make_pair(101, 2)], energy[std::make_pair(101, 1)]);
    // H-like Ds against the Dirac energy of a point nucleus:
    // m c^2 (1 - sqrt(1 - (Z alpha)^2)) = 510999 * (1 - sqrt(1 - (110/137.036)^2)) = 206255 eV;
    // the finite nuclear size and QED make the true value a few keV lower.
    EXPECT_LT(energy[std::make_pair(110, 1)], 206255.0);
    EXPECT_GT(energy[std::make_pair(110, 1)], 0.97 * 206255.0);
    // Energies grow with the charge of the ion for every element; NIST's own
    // table breaks this for four theoretical values, written as printed.
    const std::set<std::pair<int, int>> nistExceptions = {{61, 48}, {82, 50}, {95, 47}, {101, 53}};
    for (int Z = 1; Z <= 110; ++Z)
        for (int e = Z; e > 1; --e) {
            if (nistExceptions.count({Z, e - 1})) continue;
            EXPECT_LT(energy[std::make_pair(Z, e)], energy[std::make_pair(Z, e - 1)]) << Z << " " << e;
        }
}

// The isoelectronic estimate, checked where NIST has the answer: predicting
// Z = 103 from the members up to Z = 96 (seven steps, as from Lr to Ds).
TEST(GeneratedData, IsoelectronicEstimateAgainstNist)
{
    const auto rows = datagen::ReadNistIonisation(kSources + "/nist_asd_ionization_energies.txt");
    ASSERT_GT(rows.size(), 5000u);
    std::map<std::pair<int, int>, datagen::IonisationValue> known;
    std::map<std::pair<int, int>, double> truth;
    for (const auto &r : rows) {
        truth[{r.Z, r.electrons}] = r.energy;
        if (r.Z <= 96) known[{r.Z, r.electrons}].energy = r.energy;
    }
    std::vector<double> deviations;
    for (int electrons = 1; electrons <= 73; ++electrons) { // charges 30 and more at Z = 103
        double e;
        if (!truth.count({103, electrons}) || !datagen::IsoelectronicEstimate(known, 103, electrons, 4, e))
            continue;
        deviations.push_back(std::fabs(e / truth[{103, electrons}] - 1));
    }
    ASSERT_GT(deviations.size(), 60u);
    std::sort(deviations.begin(), deviations.end());
    EXPECT_LT(deviations[deviations.size() / 2], 0.005);
    // H-like Lr: 172930 eV (NIST line of Lr CIII).
    double h;
    ASSERT_TRUE(datagen::IsoelectronicEstimate(known, 103, 1, 4, h));
    EXPECT_NEAR(h / 172930.0, 1.0, 0.01);
}

// The NUBASE reader on lines of the original file.
TEST(GeneratedData, NubaseReaderQuirks)
{
    datagen::NubaseEntry e;
    // Line 1433: 92Br, J-pi and the rest two columns to the right.
    ASSERT_TRUE(datagen::ParseNubaseLine(SourceLine("nubase2016.txt", 1433), e));
    EXPECT_EQ(e.spinParity, "(2-)");
    EXPECT_EQ(e.discoveryYear, 1974);
    ASSERT_EQ(e.branches.size(), 3u);
    EXPECT_EQ(e.branches[1].mode, "B-n");
    EXPECT_DOUBLE_EQ(e.branches[1].percent, 33.1);
    EXPECT_TRUE(e.branches[2].estimated);
    // Line 10: 5H, a lower limit.
    ASSERT_TRUE(datagen::ParseNubaseLine(SourceLine("nubase2016.txt", 10), e));
    EXPECT_EQ(e.halfLifeRelation, '>');
    EXPECT_EQ(e.halfLifeText, "910");
    EXPECT_EQ(e.halfLifeUnit, "ys");
    EXPECT_TRUE(e.halfLifeError.empty());
    EXPECT_DOUBLE_EQ(datagen::HalfLifeSeconds(e), 910e-24);
}
