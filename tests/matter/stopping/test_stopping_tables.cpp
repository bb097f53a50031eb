// The compiled Hubert and Ziegler tables: their known published rows, agreement with
// the published data files they were generated from, and the lookup functions.

#include "matter/stopping/hubert_ziegler.h"
#include "tests/support/stopping_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::vector<std::string>> ReadDataFile(const std::string &name)
{
    std::ifstream in(std::string(WAVO_SOURCE_DIR) + "/data/sources/stopping/hubert_ziegler/" + name);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        std::vector<std::string> tok;
        std::string t;
        while (s >> t) tok.push_back(t);
        if (!tok.empty()) rows.push_back(tok);
    }
    return rows;
}

// Agreement at the precision a value was printed with (3 significant digits unless written longer).
void ExpectPrinted(double printed, double actual, double relTol, const std::string &what)
{
    EXPECT_NEAR(actual, printed, std::fabs(printed) * relTol) << what;
}

} // namespace

TEST(ZieglerElementTable, PrintedCarbonRow)
{
    // Z, mass number, isotope mass, atomic weight, density, atoms/cm3, Fermi velocity, sublimation heat.
    const double head[] = {6, 12, 12.0, 12.011, 2.253, 1.13e23, 1.0, 7.41};
    for (int c = 0; c < 8; ++c)
        ExpectPrinted(head[c], ZieglerElementValue(6, c + 1), 5e-3, "column " + std::to_string(c + 1));
    const double a1to8[] = {2.4, 0.00491, 2.49, 0.415, 1860, 1.02, 2500, 0.0182};
    for (int c = 0; c < 8; ++c)
        ExpectPrinted(a1to8[c], ZieglerElementValue(6, 9 + c), 5e-3, "A" + std::to_string(c + 1));
    const double a9to11[] = {0.0226, 932, -53200};
    for (int c = 0; c < 3; ++c)
        ExpectPrinted(a9to11[c], ZieglerElementValue(6, 17 + c), 5e-3, "A" + std::to_string(c + 9));
    // A12 is printed as 0; the published SRIM-95 value is 5.32503e-8, which is 0 at the printed
    // precision. It is kept: without it the 1 GeV proton stopping in carbon falls 8 % below PSTAR.
    EXPECT_NEAR(ZieglerElementValue(6, 20), 0.0, 1e-6);
    EXPECT_DOUBLE_EQ(ZieglerElementValue(6, 20), 5.32503e-08);
    const double corr[] = {1.0, 1.03, 0.94, 0.88, 0.89, 0.9, 0.95, 1.04, 1.01, 0.97, 1.01, 1.0, 1.0, 1.0};
    for (int c = 0; c < 14; ++c)
        EXPECT_DOUBLE_EQ(ZieglerElementValue(6, 41 + c), corr[c]) << "correction " << c;
}

TEST(ZieglerElementTable, BreakpointRowAndLayout)
{
    const double ionisation[] = {0,    0.05, 0.1,  0.15, 0.2,  0.3, 0.4,  0.5, 0.6,
                                 0.65, 0.7,  0.75, 0.8,  0.85, 0.9, 0.95, 1.0, 2.0};
    for (int c = 0; c < 18; ++c) EXPECT_DOUBLE_EQ(ZieglerElementTable[131][22 + c], ionisation[c]);
    const double energy[] = {0, 10, 20, 50, 70, 100, 200, 500, 700, 1000, 2000, 5000, 7000, 10000};
    for (int c = 0; c < 14; ++c) EXPECT_DOUBLE_EQ(ZieglerElementTable[131][41 + c], energy[c]);
    for (int c = 0; c < 55; ++c) EXPECT_EQ(ZieglerElementTable[0][c], 0.0);
    for (int z = 1; z <= 130; ++z) {
        EXPECT_EQ(ZieglerElementTable[z][0], 0.0);
        EXPECT_EQ(ZieglerElementTable[z][1], z);
    }
    // Rows beyond uranium repeat it except Z and the masses.
    for (int z = 93; z <= 130; ++z)
        for (int c = 5; c < 55; ++c)
            EXPECT_EQ(ZieglerElementTable[z][c], ZieglerElementTable[92][c]) << z << " " << c;
    EXPECT_EQ(ZieglerElementValue(100, 2), 257.0); // longest-lived Fm isotope
    EXPECT_EQ(ZieglerElementValue(118, 4), 295.0);
    EXPECT_EQ(ZieglerElementValue(130, 4), 325.0);
}

TEST(ZieglerElementTable, MatchesPublishedFile)
{
    const auto rows = ReadDataFile("srim95_element_table.dat");
    ASSERT_EQ(rows.size(), 93u);
    for (const auto &tok : rows) {
        ASSERT_EQ(tok.size(), 54u);
        const int z = std::stoi(tok[0]);
        const int row = z == 0 ? 131 : z;
        for (int k = 0; k < 54; ++k)
            EXPECT_EQ(ZieglerElementTable[row][k + 1], std::stod(tok[k])) << "Z " << z << " column " << k + 1;
    }
}

TEST(ZieglerElementTable, ValueLookupClampsAndRejects)
{
    EXPECT_EQ(ZieglerElementValue(150, 4), ZieglerElementValue(130, 4));
    EXPECT_EQ(ZieglerElementValue(-3, 4), 0.0);
    EXPECT_EQ(ZieglerElementValue(6, 55), 0.0);
    EXPECT_EQ(ZieglerElementValue(6, -1), 0.0);
    // Start-up fills atomic weights and densities of Z 1..103 from columns 4 and 5: all must be usable.
    for (int z = 1; z <= 103; ++z) {
        EXPECT_GT(ZieglerElementValue(z, 4), z) << z;
        EXPECT_GT(ZieglerElementValue(z, 5), 0.0) << z;
    }
    EXPECT_DOUBLE_EQ(ZieglerElementValue(1, 5), 0.0715); // condensed hydrogen
    EXPECT_DOUBLE_EQ(ZieglerElementValue(79, 4), 196.97);
}

TEST(ZieglerGasTable, PrintedRowListAndDensities)
{
    const double row1[] = {1, 9e-05, 5.37e19, 0.0153, 0.00532, 0.678, 0.647, 353, 1.03, 2040, 0.062};
    for (int c = 0; c < 11; ++c) EXPECT_DOUBLE_EQ(ZieglerGasValue(1, c + 1), row1[c]) << c + 1;
    const int list[] = {1, 2, 7, 8, 10, 18, 36, 54};
    // Gas densities at standard conditions that start-up puts in place of the condensed densities.
    const double density[] = {9e-5, 1.79e-4, 1.25e-3, 1.43e-3, 9.01e-4, 1.78e-3, 3.74e-3, 5.89e-3};
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(ZieglerGasList[c], list[c]);
        EXPECT_EQ(ZieglerGasIndex(list[c]), c + 1);
        for (int block = 0; block < 3; ++block) {
            const int row = block * 8 + c + 1;
            EXPECT_EQ(ZieglerGasValue(row, 1), list[c]) << row;
            EXPECT_DOUBLE_EQ(ZieglerGasValue(row, 2), density[c]) << row;
            // atoms/cm3 = rho N_A / A, e.g. He: 1.79e-4 * 6.022e23 / 4.003 = 2.69e19
            EXPECT_NEAR(ZieglerGasValue(row, 3), density[c] * 6.022e23 / ZieglerElementValue(list[c], 4),
                        2e-3 * ZieglerGasValue(row, 3))
                << row;
        }
    }
    EXPECT_EQ(ZieglerGasIndex(6), 0);
    for (int c = 0; c < 12; ++c) EXPECT_EQ(ZieglerGasValue(0, c), 0.0);
    EXPECT_EQ(ZieglerGasValue(25, 2), 0.0);
    EXPECT_EQ(ZieglerGasValue(3, 12), 0.0);
}

TEST(HubertHeliumTable, PrintedRowsAndLayout)
{
    struct Row
    {
        int z;
        double a[4];
    };
    const Row printed[] = {{1, {2.371, 0.5462, -0.07932, -0.006853}},
                           {4, {3.28, 0.4188, -0.09564, -0.007604}},
                           {6, {3.588, 0.3921, -0.09935, -0.007804}},
                           {92, {4.751, 0.004244, -0.1419, -0.009576}}};
    for (const Row &r : printed)
        for (int c = 0; c < 4; ++c) EXPECT_DOUBLE_EQ(HubertHeliumTable[r.z][c], r.a[c]) << r.z;
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(HubertHeliumTable[0][c], 0.0);
        for (int z = 93; z <= 100; ++z) EXPECT_EQ(HubertHeliumTable[z][c], HubertHeliumTable[92][c]);
        for (int z = 101; z <= 103; ++z) EXPECT_EQ(HubertHeliumTable[z][c], 0.0);
    }
    const auto rows = ReadDataFile("ziegler1977_helium_stopping_coefficients.dat");
    ASSERT_EQ(rows.size(), 92u);
    for (const auto &tok : rows)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(HubertHeliumTable[std::stoi(tok[0])][c], std::stod(tok[8 + c])) << tok[0];
}

TEST(HubertHighEnergyTable, PrintedPairs)
{
    // The 36 targets in order; the five printed pairs stand as printed, the others as the data file
    // data/sources/stopping/hubert_ziegler/hubert_high_energy_pairs.dat holds them.
    const int targets[36] = {4,  6,  12, 13, 14, 20, 22, 24, 26, 28, 29, 32, 34, 38, 40, 42, 45, 47,
                             50, 52, 56, 57, 59, 62, 64, 67, 69, 71, 73, 75, 77, 79, 82, 83, 90, 92};
    struct Pair
    {
        int index;
        double slope, intercept;
    };
    const Pair printed[] = {{0, 0.000255371677, 0.948742092},
                            {1, 0.00024922681, 0.960157335},
                            {10, 0.000221771479, 0.960942566},
                            {31, 0.00021208571, 0.951571226},
                            {35, 0.000218969886, 0.959143162}};
    ASSERT_EQ(HubertHighEnergyCount, 36);
    for (int i = 0; i < 36; ++i) EXPECT_EQ(HubertHighEnergyElements[i], targets[i]) << i;
    for (const Pair &p : printed) {
        EXPECT_EQ(HubertHighEnergyTable[p.index][0], p.slope) << p.index;
        EXPECT_EQ(HubertHighEnergyTable[p.index][1], p.intercept) << p.index;
    }
    const auto rows = ReadNumberRows(StoppingDataPath("hubert_ziegler/hubert_high_energy_pairs.dat"));
    ASSERT_EQ(rows.size(), 36u);
    for (int i = 0; i < 36; ++i) {
        ASSERT_EQ(rows[i].size(), 3u) << i;
        EXPECT_EQ(rows[i][0], targets[i]) << i;
        EXPECT_EQ(HubertHighEnergyTable[i][0], rows[i][1]) << i;
        EXPECT_EQ(HubertHighEnergyTable[i][1], rows[i][2]) << i;
        // A correction that leaves the fit within a few per cent of 1 at the 150 MeV/u join.
        EXPECT_NEAR(rows[i][1] * 150 + rows[i][2], 1.0, 0.03) << i;
    }
}

TEST(HubertRangeTable, PrintedReferenceMasses)
{
    const int printed[][2] = {{1, 1},    {2, 4},    {3, 7},     {6, 12},    {10, 20},   {18, 40},
                              {50, 120}, {92, 238}, {100, 252}, {118, 295}, {120, 300}, {130, 325}};
    for (const auto &p : printed) EXPECT_EQ(HubertReferenceMassNumber(p[0]), p[1]) << p[0];
    EXPECT_EQ(HubertReferenceMassNumber(0), 1);
    EXPECT_EQ(HubertReferenceMassNumber(200), 325);
    for (int z = 2; z <= 130; ++z)
        EXPECT_GE(HubertReferenceMassNumber(z), 2 * z - 1) << z; // never below the proton-rich side
}

TEST(HubertRangeTable, PrintedRangesHeldTheOthersFromIntegratedZieglerStopping)
{
    // The published 2.5 MeV/u range tables are not at hand beyond the values below; the program derives
    // the others from its own Ziegler stopping and holds these as published. Printed records (mg/cm2 in
    // H, C, Cu, U) against the derived ones:
    //   Z1=1  A=1  : 3.582 11.975 23.563 43.893   derived  4.16 12.32 23.50 43.85  (+16 %, +3 %, 0 %, 0 %)
    //   Z1=6  A=12 : 2.0   5.51   11.01  24.26    derived  1.86  5.66 11.38 21.38  ( -7 %, +3 %, +3 %, -12 %)
    //   Z1=18 A=40 : 1.384 4.58   9.42   21.27    derived  1.46  4.56  9.48 17.99  ( +5 %, -1 %, +1 %, -15 %)
    //   Z1=92 A=238: 1.961 6.4    13.12  28.81    derived  2.10  6.72 13.92 25.37  ( +7 %, +5 %, +6 %, -12 %)
    // The model difference is largest in hydrogen (solid-phase Ziegler coefficients) and for heavy ions
    // in uranium. The neighbours of a held value (Z2 = 7, 28) stay derived: within 20 % of it.
    struct Rec
    {
        int z1;
        double r[4];
    };
    const Rec printed[] = {{1, {3.582, 11.975, 23.563, 43.893}},
                           {6, {2.0, 5.51, 11.01, 24.26}},
                           {18, {1.384, 4.58, 9.42, 21.27}},
                           {92, {1.961, 6.4, 13.12, 28.81}}};
    const int targets[] = {1, 6, 29, 92};
    for (const Rec &rec : printed) {
        const HubertRangeRecord &r = HubertRangeTable(rec.z1);
        EXPECT_EQ(r.z, rec.z1);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(r.range[targets[i] - 1], float(rec.r[i])) << rec.z1 << " in " << targets[i];
            EXPECT_EQ(HubertRange25(rec.z1, targets[i]), r.range[targets[i] - 1]);
        }
    }
    EXPECT_NEAR(HubertRangeTable(6).range[6], 5.51 * 1.1, 0.2 * 5.51); // 12C in N, derived
    EXPECT_NEAR(HubertRangeTable(6).range[27], 11.01, 0.2 * 11.01);    // 12C in Ni, derived
    EXPECT_EQ(sizeof(HubertRangeRecord), 372u);
    EXPECT_EQ(HubertRange25(140, 6), HubertRange25(130, 6));
    EXPECT_EQ(HubertRange25(6, 100), HubertRange25(6, 92));
    EXPECT_EQ(HubertRange25(0, 6), 0.0);
    EXPECT_EQ(HubertRange25(6, 0), 0.0);
}

TEST(HubertRangeTable, DerivedRangeIsTheIntegralOfTheStopping)
{
    // Independent check of the derivation for protons in aluminium: the trapezoidal sum of 1/S on a
    // fine linear grid above 1 keV plus a power-law piece below must give the same 2.5 MeV range.
    const double m2 = ZieglerElementValue(13, 4);
    auto s = [&](double e) {
        return 0.6022 / m2 * ZieglerElectronicStopping(1, e, 13, false) +
               ZieglerNuclearStopping(1, 1, 13, m2, e);
    };
    const int n = 200000;
    const double lo = 0.001, h = (2.5 - lo) / n;
    double sum = 0.5 * (1 / s(lo) + 1 / s(2.5));
    for (int i = 1; i < n; ++i) sum += 1 / s(lo + i * h);
    // Below 10 keV the proton stopping goes like E^0.45 (nuclear part small): integral = lo / S(lo) / 0.55.
    const double range = sum * h + lo / s(lo) / 0.55;
    EXPECT_NEAR(HubertRange25(1, 13), range, 1e-3 * range);
    // NIST PSTAR CSDA ranges of 2.5 MeV protons (data/sources/stopping/nist_pstar/): Al 16.41, Cu 23.64,
    // Au 43.11 mg/cm2. The derived ranges agree within the few-% difference of the two stopping models.
    EXPECT_NEAR(HubertRange25(1, 13), 16.41, 0.03 * 16.41);
    EXPECT_NEAR(HubertRange25(1, 29), 23.64, 0.03 * 23.64);
    EXPECT_NEAR(HubertRange25(1, 79), 43.11, 0.03 * 43.11);
}
