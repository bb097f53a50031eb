// The facility rate sets installed in wavocfg/rates by wavo_rategen: the
// beam numbers against hand calculations, and stored rates recomputed from
// the fragmentation parametrisation, the target thickness, the beam power and
// the half-life of the installed nuclide data base; the facility rate file
// that marks the nuclei a run would find on the chart.
#include "core/nucleardata/chart_maps.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/nuclei/element.h"
#include "data/generator_rates/facility_rates.h"
#include "reactions/fragmentation_cs.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string Rates = std::string(WAVO_CFG_DIR) + "/rates/";

// Hand numbers: 1 MeV = 1.602176634e-13 J; 1 g/cm2 of beryllium (9.0121831
// g/mol) holds 6.02214076e23 / 9.0121831 = 6.682e22 atoms per cm2.
constexpr double JoulePerMeV = 1.602176634e-13;
constexpr double BerylliumAtoms = 6.682e22;

TEST(FacilityRateNumbers, BeamAndTargetAgainstHandCalculations)
{
    // 400 kW of 238U at 200 MeV/u: 4e5 W / (238 x 200 x 1.602e-13 J) = 5.245e13 ions/s.
    EXPECT_NEAR(facility_rates::IonRateOfPower(4e5, 238, 200), 5.245e13, 0.001e13);
    EXPECT_NEAR(facility_rates::AtomsPerCm2(1, facility_rates::BerylliumMass), BerylliumAtoms, 0.001e22);
    // 1 particle nA = 1e-9 / 1.602e-19 = 6.242e9 ions/s.
    EXPECT_NEAR(facility_rates::IonRateOfCurrent(1), 6.242e9, 0.001e9);
    // Survival after one half-life, stable nuclei all survive.
    EXPECT_NEAR(facility_rates::Survival(1e-6, 1e-6), 0.5, 1e-12);
    EXPECT_EQ(facility_rates::Survival(1e20, 1e-6), 1);
}

// A set as the plot reads it: the rates by key Z*1000+N, the beam map rows
// and the legend names.
struct InstalledSet
{
    std::map<int, double> rates;
    std::vector<std::string> mapRows;
    std::vector<std::string> beams;

    bool Read(const std::string &stem, const std::string &legend)
    {
        std::ifstream cs(Rates + stem + ".cs");
        std::string line;
        while (std::getline(cs, line)) {
            if (line.empty() || line[0] == '!') continue;
            std::istringstream s(line);
            int Z, N;
            double rate;
            if (!(s >> Z >> N >> rate)) return false;
            rates[Z * 1000 + N] = rate;
        }
        if (legend.empty()) return !rates.empty();
        std::ifstream iso(Rates + stem + ".iso");
        while (std::getline(iso, line)) mapRows.push_back(line);
        std::ifstream list(Rates + legend + ".isolist");
        while (std::getline(list, line)) {
            const size_t q = line.find('"', 1);
            if (line.empty() || line[0] != '"' || q == std::string::npos) return false;
            beams.push_back(line.substr(1, q - 1));
        }
        return !rates.empty() && mapRows.size() == 201 && !beams.empty();
    }
    int Code(int Z, int N) const { return mapRows[size_t(Z)][size_t(N)] - '0'; }
};

// Z and A of a beam named like "136Xe".
bool BeamNucleus(const std::string &name, int &Z, int &A)
{
    static const std::map<std::string, int> elements = {{"O", 8},   {"Ne", 10}, {"Ar", 18}, {"Ca", 20},
                                                        {"Ni", 28}, {"Zn", 30}, {"Kr", 36}, {"Xe", 54},
                                                        {"Pb", 82}, {"U", 92}};
    size_t digits = 0;
    while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[digits]))) ++digits;
    const auto it = elements.find(name.substr(digits));
    if (digits == 0 || it == elements.end()) return false;
    A = std::stoi(name.substr(0, digits));
    Z = it->second;
    return true;
}

// rate = sigma x 6.682e22 cm-2 x ion rate x survival of a beam of the set
// (0 for a nucleus it cannot make by fragmentation).
double RateOfBeam(const std::string &beam, int Z, int N, double watts, bool epax3, double survival)
{
    int Zb = 0, Ab = 0;
    EXPECT_TRUE(BeamNucleus(beam, Zb, Ab)) << beam;
    if (Z > Zb || N > Ab - Zb || (Z == Zb && Z + N == Ab)) return 0.0;
    const double sigma = epax3 ? Epax3CrossSection(Ab, Zb, 9, 4, Z + N, Z)
                               : Epax2CrossSection(Ab, Zb, 9, 4, Z + N, Z, 0); // mb
    const double ions = watts / (Ab * 200 * JoulePerMeV);
    return sigma * 1e-27 * BerylliumAtoms * ions * survival;
}

class FacilityRateSets : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(OpenNuclideDataBase(QString(WAVO_CFG_DIR) + "/wavo2016.dbf"), 0); }
    void TearDown() override { CloseNuclearDataBases(); }
};

// Every set lists nuclei with rates; the fast-beam sets give each listed
// nucleus, and only those, a beam of their legend list.
TEST_F(FacilityRateSets, EverySetIsInstalledWithItsMapAndLegend)
{
    const struct
    {
        const char *stem, *legend;
    } sets[] = {{"BRAL_rate", "BRAL_rate"},         {"DOKA_rate108", "DOKA_rate108"},
                {"DOKA_rate107", "DOKA_rate"},      {"ISOL_rate", ""},
                {"DOKA_rate108a", "DOKA_rate108a"}, {"DOKA_rate108b", "DOKA_rate108b"},
                {"DOKA_rate", ""}};
    for (const auto &set : sets) {
        SCOPED_TRACE(set.stem);
        InstalledSet s;
        ASSERT_TRUE(s.Read(set.stem, set.legend));
        EXPECT_GT(s.rates.size(), 1000u);
        for (const auto &[key, rate] : s.rates) EXPECT_GE(rate, 1e-6) << key;
        if (!*set.legend) continue;
        int listed = 0;
        for (int Z = 0; Z <= 200; ++Z)
            for (int N = 0; N <= 500; ++N) {
                const int code = s.Code(Z, N);
                if (code == 0) continue;
                ++listed;
                EXPECT_TRUE(s.rates.count(Z * 1000 + N)) << Z << " " << N;
                EXPECT_LE(code, int(s.beams.size())) << Z << " " << N;
            }
        EXPECT_EQ(listed, int(s.rates.size()));
    }
    // The numbers of beams the information lines of the two yearly sets name.
    InstalledSet first, second;
    ASSERT_TRUE(first.Read("DOKA_rate108a", "DOKA_rate108a"));
    ASSERT_TRUE(second.Read("DOKA_rate108b", "DOKA_rate108b"));
    EXPECT_EQ(first.beams.size(), 9u);
    EXPECT_EQ(second.beams.size(), 13u);
}

// rate = sigma x 6.682e22 cm-2 x ion rate x exp(-ln 2 x 1 us / T1/2) of the
// beam the map names, and no other beam of the set does better.
TEST_F(FacilityRateSets, StoredRatesRecomputedFromTheirBeam)
{
    const struct
    {
        const char *stem, *legend;
        double watts;
        bool epax3, flight;
    } sets[] = {{"DOKA_rate108", "DOKA_rate108", 4e5, false, true},
                {"DOKA_rate108a", "DOKA_rate108a", 1e4, false, true},
                {"DOKA_rate108b", "DOKA_rate108b", 5e4, false, true},
                {"DOKA_rate107", "DOKA_rate", 4e5, true, false}};
    // 132Sn, 78Ni, 100Sn, 11Li, 54Ca, 208Hg, 56Ni (stable to radioactive, light to heavy).
    const int nuclei[][2] = {{50, 82}, {28, 50}, {50, 50}, {3, 8}, {20, 34}, {80, 128}, {28, 28}};
    for (const auto &set : sets) {
        InstalledSet s;
        ASSERT_TRUE(s.Read(set.stem, set.legend)) << set.stem;
        for (const auto &n : nuclei) {
            const int Z = n[0], N = n[1];
            SCOPED_TRACE(std::string(set.stem) + " " + std::to_string(Z) + " " + std::to_string(N));
            ASSERT_TRUE(s.rates.count(Z * 1000 + N));
            const double T = Celement(Z, N).DataBaseHalfLife(nullptr);
            ASSERT_GT(T, 0);
            const double survival = set.flight && T < 1e20 ? std::exp(-std::log(2.0) * 1e-6 / T) : 1;
            auto rateOf = [&](const std::string &beam) {
                return RateOfBeam(beam, Z, N, set.watts, set.epax3, survival);
            };
            const int code = s.Code(Z, N);
            ASSERT_GE(code, 1);
            const double stored = s.rates[Z * 1000 + N];
            EXPECT_NEAR(stored, rateOf(s.beams[size_t(code - 1)]), 2e-4 * stored);
            for (const std::string &beam : s.beams) EXPECT_LE(rateOf(beam), stored * (1 + 2e-4)) << beam;
        }
    }
}

// "DOKA_rate.cs", read for the chart of the nuclei the facility would find:
// the rows of the v.1.08 set at 400 kW unchanged, and besides only nuclei of
// unknown decay mode ('@' in the installed decay-mode map) that have no
// half-life, at the rate of their best beam before the flight (no survival
// factor). Read as the chart reads it, a run of one day with one event marks
// the unknown nuclei of more than 1 / 86400 pps, and there are such nuclei.
TEST_F(FacilityRateSets, TheFacilityRateFileAddsTheUnknownNuclei)
{
    InstalledSet facility, v108;
    ASSERT_TRUE(facility.Read("DOKA_rate", ""));
    ASSERT_TRUE(v108.Read("DOKA_rate108", "DOKA_rate108"));
    const std::vector<char> savedDecay(DecayModeMap, DecayModeMap + ChartMapSize);
    const std::vector<char> savedWorking(WorkingChartMap, WorkingChartMap + ChartMapSize);
    ASSERT_GE(LoadChartMapFile(DecayModeMap, QString(WAVO_CFG_DIR) + "/table2016.iso"), 0);

    for (const auto &[key, rate] : v108.rates) {
        const auto found = facility.rates.find(key);
        if (found == facility.rates.end())
            ADD_FAILURE() << key;
        else
            EXPECT_EQ(found->second, rate) << key;
    }
    int added = 0, findable = 0;
    for (const auto &[key, rate] : facility.rates) {
        if (v108.rates.count(key)) continue;
        const int Z = key / 1000, N = key % 1000;
        SCOPED_TRACE(std::to_string(Z) + " " + std::to_string(N));
        ++added;
        EXPECT_EQ(DecayModeMap[Z * ChartRowLength + N], '@');
        EXPECT_LE(Celement(Z, N).DataBaseHalfLife(nullptr), 0);
        double best = 0;
        for (const std::string &beam : v108.beams) best = std::max(best, RateOfBeam(beam, Z, N, 4e5, false, 1));
        EXPECT_NEAR(rate, best, 2e-4 * best);
        if (rate * 86400 > 1) ++findable;
    }
    EXPECT_GT(added, 0);
    EXPECT_GT(findable, 0);

    EXPECT_GT(MarkFacilityRateNucleiFrom(QString::fromStdString(Rates + "DOKA_rate.cs"), 1, 1), 0);
    int marked = 0, findableListed = 0;
    for (int cell = 0; cell < ChartMapSize; ++cell)
        if (WorkingChartMap[cell] == FacilityMarkCharacter && DecayModeMap[cell] == '@') ++marked;
    for (const auto &[key, rate] : facility.rates)
        if (DecayModeMap[(key / 1000) * ChartRowLength + key % 1000] == '@' && rate * 86400 > 1) ++findableListed;
    EXPECT_EQ(marked, findableListed);
    EXPECT_GE(marked, findable);
    std::memcpy(DecayModeMap, savedDecay.data(), ChartMapSize);
    std::memcpy(WorkingChartMap, savedWorking.data(), ChartMapSize);
}

} // namespace
