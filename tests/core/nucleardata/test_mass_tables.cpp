// Mass tables: the liquid-drop formula, user mass files, extrapolation of
// empty cells, the data-base masses and the mass method.
#include "core/nucleardata/chart_maps.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"

#include "tests/support/text_files.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

const QString kCfg = QString(WAVO_CFG_DIR);
const double kNeutron = 8.0713171, kHydrogen = 7.2889705;

// Start-up level 2 and the program's global tables kept as they were.
class MassTableTest : public ::testing::Test
{
protected:
    int savedLevel = 0;
    DBaseFile *savedNuclides = nullptr;
    MassTableSet *savedSet = nullptr;
    QString savedMassFile;
    QTemporaryDir dir;
    void SetUp() override
    {
        savedLevel = InitLevel;
        InitLevel = 2;
        savedNuclides = NuclideDataBase;
        NuclideDataBase = nullptr;
        savedSet = MassTables;
        savedMassFile = MassExcessFile;
    }
    void TearDown() override
    {
        if (NuclideDataBase) {
            NuclideDataBase->Close();
            delete NuclideDataBase;
        }
        NuclideDataBase = savedNuclides;
        MassTables = savedSet;
        MassExcessFile = savedMassFile;
        InitLevel = savedLevel;
    }
};

} // namespace

// Binding energies against AME2016 (mass16.txt, B/A x A): 56Fe 492.254,
// 40Ca 342.052, 132Sn 1102.843, 208Pb 1636.430 MeV.
TEST_F(MassTableTest, LiquidDropFormula)
{
    EXPECT_EQ(LiquidDropBindingEnergy(0, 0, 2, true), -777);
    EXPECT_EQ(LiquidDropBindingEnergy(56, 26, 3, true), -777);
    // Variant 0 for 56Fe by hand: I = 4/56; volume 15.3173384 x 56 = 857.77095,
    // surface 16.23251773 x 56^(2/3) = 237.59898, Coulomb 0.689234335 x 676 /
    // 56^(1/3) = 121.78232, symmetry 22.47682123 x 56 x I^2 = 6.42195,
    // pairing (even-even) + 11.55749385 / sqrt(56) = 1.54444: B = 493.51213.
    EXPECT_NEAR(LiquidDropBindingEnergy(56, 26, 0, true), 493.51213, 1e-4);
    // Variants 0 and 1 take no corrections.
    for (int v : {0, 1})
        EXPECT_EQ(LiquidDropBindingEnergy(208, 82, v, true), LiquidDropBindingEnergy(208, 82, v, false));
    // Light nuclei: a fixed amount (1H: -1.975 MeV).
    EXPECT_NEAR(LiquidDropBindingEnergy(1, 1, 2, true), LiquidDropBindingEnergy(1, 1, 2, false) - 1.975,
                1e-12);
    struct Case
    {
        int A, Z;
        double ame;
    };
    for (const Case &c :
         {Case{56, 26, 492.254}, Case{40, 20, 342.052}, Case{132, 50, 1102.843}, Case{208, 82, 1636.430}}) {
        SCOPED_TRACE(c.A);
        const double corrected = LiquidDropBindingEnergy(c.A, c.Z, 2, true);
        EXPECT_NEAR(corrected, c.ame, 3.0);
        // The shell terms bind closed shells more strongly.
        EXPECT_LT(Celement(c.Z, c.A - c.Z).LiquidDropShellTerm(), 0);
        for (int v : {0, 1}) EXPECT_NEAR(LiquidDropBindingEnergy(c.A, c.Z, v, false), c.ame, 15.0);
        EXPECT_NEAR(LiquidDropMassExcess(c.A, c.Z, 2), (c.A - c.Z) * kNeutron + c.Z * kHydrogen - corrected,
                    1e-9);
    }
}

TEST_F(MassTableTest, KeptShellEnergyIsTheFormulasNumber)
{
    // The shell energy is kept per nucleus after its first evaluation: first
    // and later answers are the difference of the two binding energies to
    // the bit, inside the kept range, at its edges and outside it.
    for (const auto &[A, Z] : std::vector<std::pair<int, int>>{
             {1, 0}, {4, 2}, {56, 26}, {132, 50}, {238, 92}, {400, 160}, {401, 92}, {300, 161}, {0, 0}, {10, -1}}) {
        const double formula = LiquidDropBindingEnergy(A, Z, 2, false) - LiquidDropBindingEnergy(A, Z, 2, true);
        for (int repeat = 0; repeat < 2; ++repeat) {
            const double kept = LiquidDropShellEnergy(A, Z);
            EXPECT_EQ(std::memcmp(&kept, &formula, sizeof kept), 0) << A << " " << Z << " " << repeat;
        }
    }
}

TEST_F(MassTableTest, MethodCodes)
{
    EXPECT_EQ(MassTableSet::MethodCode(3, -1, 7), 10002);
    MassTableSet set(0, 0, 2);
    EXPECT_EQ(set.pendingCode, 2);
    EXPECT_EQ(set.SetPendingMethod(-1, 1, -1), 102);
    EXPECT_EQ(set.SetPendingMethod(1, -1, 0), 10100);
    set.pendingCode = set.CurrentCode();
    EXPECT_EQ(set.ApplyPendingMethod(), 0);
}

// The user mass file: hydrogen preset, one line of iron, the saved line.
TEST_F(MassTableTest, UserFileReadSaveRoundTrip)
{
    MassTableSet set(0, 1, 2);
    NuclideValueTable &t = set.userTable;
    EXPECT_EQ(t.ReadUserFile(dir.filePath("none.wme")), 0);
    WriteText(dir.filePath("fe.wme"), "! iron only\n26030 -50.9\n\n27030 -1\n");
    ASSERT_EQ(t.ReadUserFile(dir.filePath("fe.wme")), 1);
    EXPECT_EQ(t.entryCount, 1); // the empty line ends the reading
    double error = 0;
    for (int A = 1; A <= 7; ++A) EXPECT_NE(t.Value(A, 1), -777) << A;
    EXPECT_NEAR(t.Value(1, 1, &error), 7.289, 1e-6);
    EXPECT_NEAR(t.Value(56, 26, &error), -50.9, 1e-5);
    EXPECT_EQ(error, -777);
    EXPECT_EQ(t.SourceFlag(56, 26), 1);
    EXPECT_EQ(t.Value(57, 27), -777); // after the end of the reading; an empty row
    // Asking left the row empty, so the row estimate still gives cobalt a
    // mass (an empty row marked as filled would be passed by).
    EXPECT_EQ(t.highestA[27], -777);
    EXPECT_GE(t.FillEmptyRows(), 1);
    EXPECT_NE(t.Value(57, 27), -777);
    // 57Fe extrapolated from the one reference: the formula's step from 56Fe.
    const double expected = LiquidDropMassExcess(57, 26, 2) - (LiquidDropMassExcess(56, 26, 2) + 50.9);
    EXPECT_NEAR(t.Value(57, 26, &error), expected, 1e-4);
    EXPECT_GT(error, 0);
    EXPECT_EQ(t.SourceFlag(57, 26), 0);

    NuclideValueTable one(nullptr, 0, false);
    one.SetValue(56, 26, -50.9, -777);
    ASSERT_EQ(one.SaveAll(dir.filePath("one.wme")), 1);
    EXPECT_EQ(ReadText(dir.filePath("one.wme")), "26030 -5.090000e+01\n");
    EXPECT_EQ(one.SaveAll(dir.filePath("no/dir/x.wme")), 0);

    // The installed AME2016 file: read, written and read again unchanged.
    ASSERT_EQ(t.ReadUserFile(kCfg + "/AME2016.wme"), 1);
    EXPECT_NEAR(t.Value(208, 82, &error), -21.7486, 5e-5); // AME2016 -21748.598(1.148) keV
    EXPECT_NEAR(error, 0.001148, 1e-9);
    const int entries = t.entryCount;
    EXPECT_EQ(entries, 3435);
    ASSERT_EQ(t.SaveUserFile(dir.filePath("copy.wme")), 1);
    MassTableSet again(0, 1, 2);
    ASSERT_EQ(again.userTable.ReadUserFile(dir.filePath("copy.wme")), 1);
    EXPECT_EQ(again.userTable.entryCount, entries);
    EXPECT_EQ(again.userTable.values, t.values);
    EXPECT_EQ(again.userTable.errors, t.errors);
    // Computed cells are not written to the user file.
    t.Store(300, 82, -777, -777);
    ASSERT_EQ(t.SaveUserFile(dir.filePath("copy2.wme")), 1);
    EXPECT_EQ(ReadText(dir.filePath("copy2.wme")), ReadText(dir.filePath("copy.wme")));
}

// Data-base masses, the created user file, extrapolation against AME2016
// and the three methods.
TEST_F(MassTableTest, DataBaseMassesAndExtrapolation)
{
    ASSERT_EQ(OpenNuclideDataBase(kCfg + "/wavo2016.dbf"), 0);
    MassExcessFile = dir.filePath("user.wme");
    MassTableSet set(0, 0, 2);
    MassTables = &set;
    set.LoadDataBaseMasses();
    EXPECT_TRUE(set.userFileCreated);
    EXPECT_TRUE(QFile::exists(dir.filePath("user.wme")));
    double error = 0;
    EXPECT_NEAR(set.dataBaseTable.Value(208, 82, &error), -21.7486, 5e-5);
    EXPECT_NEAR(set.userTable.Value(208, 82, &error), -21.7486, 5e-5);
    EXPECT_DOUBLE_EQ(set.dataBaseTable.Value(5, 0, &error), 40.3565855); // five free neutrons
    EXPECT_EQ(error, 0);
    // Every row holds a value after the load (Z = 119..200 estimated).
    for (int Z = 1; Z <= 200; ++Z) ASSERT_NE(set.dataBaseTable.highestA[Z], -777) << Z;

    // Leave-one-out: an isotope taken away with everything heavier and
    // extrapolated from the lighter ones agrees with its AME2016 mass within
    // 1.5 MeV (found: 54Ca 1.0 MeV off, across the N = 34 subshell closure;
    // 120Sn 0.28, 200Pb 0.05, 238U 0.34 MeV). The error the method gives comes
    // from the neighbours' mass errors and the line fit only (about 0.01 to
    // 0.03 MeV here), far below these deviations.
    struct Case
    {
        int Z, A;
    };
    for (const Case &c : {Case{20, 54}, Case{50, 120}, Case{82, 200}, Case{92, 238}}) {
        SCOPED_TRACE(c.A);
        NuclideValueTable t(&set, 0, true);
        t.CopyFrom(set.dataBaseTable);
        const double ame = t.Value(c.A, c.Z);
        // Empty the cell (and everything above it in the row).
        for (int A = c.A; A <= t.highestA[c.Z]; ++A) t.values[size_t(c.Z * 501 + A - c.Z)] = -777;
        t.highestA[c.Z] = c.A - 1;
        const double extrapolated = t.Value(c.A, c.Z, &error);
        EXPECT_NEAR(extrapolated, ame, 1.5);
        EXPECT_GT(error, 0);
        EXPECT_EQ(t.highestA[c.Z], c.A);
        // Far cells are reached by filling the row outward one cell at a time.
        t.Value(c.A + 3, c.Z);
        EXPECT_EQ(t.highestA[c.Z], c.A + 3);
        EXPECT_NE(t.values[size_t(c.Z * 501 + c.A + 2 - c.Z)], -777);
    }

    // Methods: the effective table as a copy of a table, then the formula.
    set.BuildEffectiveTable();
    EXPECT_NEAR(set.TableMassExcess(208, 82, &error, 2), -21.7486, 5e-5);
    set.SetUserMass(208, 82, -21.0, 0.5, 1, false);
    EXPECT_EQ(set.SaveUserTable(), 1);
    EXPECT_NEAR(set.TableMassExcess(208, 82, &error, 2), -21.7486, 5e-5); // b = 0: unchanged
    set.SetPendingMethod(-1, 1, -1);
    EXPECT_EQ(set.ApplyPendingMethod(), 1);
    EXPECT_NEAR(set.TableMassExcess(208, 82, &error, 2), -21.0, 1e-6);
    EXPECT_EQ(set.SourceFlagIn(208, 82, 1), 1);
    // Removing the user value: the cell is extrapolated (source 0).
    set.SetUserMass(208, 82, -777, -777, 0, false);
    EXPECT_EQ(set.SourceFlagIn(208, 82, 1), 0);
    EXPECT_NEAR(set.TableMassExcess(208, 82, &error, 1), -21.7486, 1.0);

    std::vector<char> savedMap(DecayModeMap, DecayModeMap + ChartMapSize);
    std::memset(DecayModeMap, '0', ChartMapSize);
    DecayModeMap[82 * 501 + 126] = '1';
    set.SetPendingMethod(1, -1, -1);
    EXPECT_EQ(set.ApplyPendingMethod(), 1);
    EXPECT_NEAR(set.TableMassExcess(208, 82, &error, 2), LiquidDropMassExcess(208, 82, 2), 1e-4);
    EXPECT_EQ(error, 0);
    // Off the chart: the formula as well (extrapolation with a = 1).
    EXPECT_NEAR(set.TableMassExcess(210, 82, &error, 2), LiquidDropMassExcess(210, 82, 2), 1e-4);
    std::memcpy(DecayModeMap, savedMap.data(), ChartMapSize);
}

// An empty row gets one cell at the mid neutron number of the row below,
// carrying that row's table-minus-formula difference. Checked against
// AME2016: tin (Z = 50) taken away is estimated at the middle of the indium
// chain, N = 67 (In: N = 47..88 in AME2016; 117Sn -90.39775 MeV). Over every
// row Z = 10..110 taken away in turn, the estimates lie 0.28 MeV from AME2016
// on average; the difference entered with the opposite sign (formula minus
// table) would give 1.38 MeV.
TEST_F(MassTableTest, EmptyRowEstimate)
{
    ASSERT_EQ(OpenNuclideDataBase(kCfg + "/wavo2016.dbf"), 0);
    MassExcessFile = dir.filePath("user.wme");
    MassTableSet set(0, 0, 2);
    set.LoadDataBaseMasses();
    NuclideValueTable t(&set, 0, true);
    double sumDeviation = 0;
    int rows = 0;
    for (int Z = 10; Z <= 110; ++Z) {
        t.CopyFrom(set.dataBaseTable);
        const int e = (t.lowestA[Z - 1] - (Z - 1) + t.highestA[Z - 1] - (Z - 1)) / 2;
        const double ame = t.values[size_t(Z * 501 + e)];
        for (int N = 0; N <= 500; ++N) t.values[size_t(Z * 501 + N)] = -777;
        t.highestA[Z] = t.lowestA[Z] = -777;
        ASSERT_EQ(t.FillEmptyRows(), 1) << Z;
        ASSERT_EQ(t.lowestA[Z], Z + e);
        ASSERT_EQ(t.highestA[Z], Z + e);
        EXPECT_EQ(t.SourceFlag(Z + e, Z), 0);
        double error = 0;
        const double estimate = t.Value(Z + e, Z, &error);
        EXPECT_NEAR(error, set.dataBaseTable.errors[size_t((Z - 1) * 501 + e)], 1e-9);
        if (Z == 50) {
            EXPECT_EQ(e, 67);
            EXPECT_NEAR(ame, -90.39775, 2e-4);
            EXPECT_NEAR(estimate, ame, 1.0);
        }
        if (ame == -777) continue;
        sumDeviation += std::fabs(estimate - ame);
        ++rows;
    }
    ASSERT_GT(rows, 90);
    EXPECT_LT(sumDeviation / rows, 0.5);
}

TEST_F(MassTableTest, TablesWithoutExtrapolation)
{
    CreateDecayValueTables();
    ASSERT_NE(BetaHalfLifeTable, nullptr);
    EXPECT_EQ(BetaHalfLifeTable->Value(57, 26), -777); // an empty row
    BetaHalfLifeTable->SetValue(56, 26, 100, -777);
    EXPECT_EQ(BetaHalfLifeTable->Value(57, 26), -777); // no extrapolation
    EXPECT_EQ(BetaHalfLifeTable->SourceFlag(56, 26), -777);
    EXPECT_TRUE(PrepareTablePath(*BetaHalfLifeTable, "wavocfg/beta_halflives.wtime"));
    EXPECT_FALSE(PrepareTablePath(*BetaHalfLifeTable, ""));
    ReleaseDecayValueTables();
    EXPECT_EQ(BetaHalfLifeTable, nullptr);

    // A cell stored as -777 with an error is still empty: -777 and error -777,
    // whether the table extrapolates (a row without values) or not.
    for (const bool extrapolating : {false, true}) {
        SCOPED_TRACE(extrapolating);
        NuclideValueTable table(nullptr, 0, true);
        table.extrapolate = extrapolating;
        table.SetValue(57, 26, -777, 0.5);
        double error = 0;
        EXPECT_EQ(table.Value(57, 26, &error), -777);
        EXPECT_EQ(error, -777);
    }

    // Before start-up level 2 the answer is A.
    NuclideValueTable t(nullptr, 0, false);
    InitLevel = 1;
    EXPECT_EQ(t.Value(56, 26), 56);
}

// Memos of masses hold while NuclearDataGeneration stays: every change of a
// table's cells raises it (a store of another value or error, an extrapolated
// cell filled on reading, a clear, a copy), a store of the same numbers and
// a plain read do not.
TEST_F(MassTableTest, EveryChangeOfTheCellsIsCounted)
{
    NuclideValueTable table(nullptr, 0, false), other(nullptr, 0, false);
    table.SetValue(56, 26, -60.6, 0.1);
    struct Step
    {
        const char *what;
        std::function<void()> act;
        bool counted;
    };
    const Step steps[] = {
        {"another value", [&] { table.SetValue(56, 26, -60.5, 0.1); }, true},
        {"another error", [&] { table.SetValue(56, 26, -60.5, 0.2); }, true},
        {"the same numbers", [&] { table.SetValue(56, 26, -60.5, 0.2); }, false},
        {"a read of a filled cell", [&] { table.Value(56, 26); }, false},
        {"a cell extrapolated on reading", [&] { table.Value(57, 26); }, true},
        {"the extrapolated cell read again", [&] { table.Value(57, 26); }, false},
        {"a copy", [&] { table.CopyFrom(other); }, true},
        {"a clear", [&] { table.Clear(); }, true},
    };
    for (const Step &step : steps) {
        const unsigned count = NuclearDataGeneration;
        step.act();
        EXPECT_EQ(NuclearDataGeneration != count, step.counted) << step.what;
    }
}

// Extrapolation of 57Fe from 56Fe and 58Fe (equally near: 56Fe is taken first,
// weight 3, 58Fe weight 2). The table holds formula - 1.0 MeV at A = 56 and
// formula - d58 at A = 58, so the deviations are d = 1.0 and d58. By hand,
// for errors 0.1 and 0.2 MeV: s = (3 x 0.01 + 2 x 0.04) / 5 = 0.022, mean
// deviation D = (3 x 1 + 2 x 2) / 5 = 1.4; the line through the two points
// gives P = 1.5 at A = 57 with, for weights 100 and 25 (W = 125, mean A 56.4,
// variance 0.64, point error sqrt(2 / 125)), e^2 = 0.016 / 2 + 0.6^2 x 0.016 /
// (2 x 0.64) = 0.0125. Two measured of k = 2: t = 1/3, value = formula - (D / 3
// + 2 P / 3) = formula - 1.466667, error sqrt(0.022 / 3 + 2 x 0.0125 / 3) =
// 0.125167. One measured: t = 2/3; none: the mean deviation alone with error
// sqrt(s). Equal deviations give a flat line (P = D = 1) with the same
// error as the first case. An unknown error counts 1 MeV in the fit and nothing in s; errors are
// clamped to 0.01..10 MeV in magnitude.
TEST_F(MassTableTest, ExtrapolationFromTwoIsotopes)
{
    struct Case
    {
        double e56;
        int source56;
        double d58, e58;
        int source58;
        double offset, error; // value = formula - offset
    };
    const Case cases[] = {
        {0.1, 1, 2.0, 0.2, 1, 1.466666667, 0.125166558},  {0.1, 1, 2.0, 0.2, 0, 1.433333333, 0.137234597},
        {0.1, 0, 2.0, 0.2, 0, 1.400000000, 0.148323976},  {0.1, 1, 1.0, 0.2, 1, 1.000000000, 0.125166558},
        {0.1, 1, 2.0, -777, 1, 1.466666667, 0.412714591}, {0.001, 1, 2.0, -20, 1, 1.466666667, 5.477228922},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.e56 << " " << c.source56 << " " << c.d58 << " " << c.e58);
        NuclideValueTable t(nullptr, 0, true);
        t.StoreWithSource(56, 26, LiquidDropMassExcess(56, 26, 2) - 1.0, c.e56, c.source56);
        t.StoreWithSource(58, 26, LiquidDropMassExcess(58, 26, 2) - c.d58, c.e58, c.source58);
        double error = 0;
        EXPECT_NEAR(t.Value(57, 26, &error), LiquidDropMassExcess(57, 26, 2) - c.offset, 1e-4);
        EXPECT_NEAR(error, c.error, 1e-5);
        EXPECT_EQ(t.SourceFlag(57, 26), 0);
    }
}

// Lines of a user mass file: comments, commas and tabs as separators, keys
// off the table and values of -777 skipped; a line without a positive key
// ends the reading.
TEST_F(MassTableTest, UserFileLines)
{
    MassTableSet set(0, 1, 2);
    NuclideValueTable &t = set.userTable;
    WriteText(dir.filePath("lines.wme"), "! 99000 1 a comment\n"
                                         "26030, -50.9, 0.1\n"
                                         "26031\t-51.0\n"
                                         "201000 -1\n"
                                         "26501 -1\n"
                                         "500 -1\n"
                                         "27030 -777 0.1\n"
                                         "28030 1.5 0.25\n"
                                         // beyond a float cell, or not a number: skipped
                                         "30030 1e39\n"
                                         "31030 -nan\n"
                                         // an error beyond a float cell is unknown
                                         "32030 5 1e39\n"
                                         "0 1\n"
                                         "29030 1\n");
    ASSERT_EQ(t.ReadUserFile(dir.filePath("lines.wme")), 1);
    EXPECT_EQ(t.entryCount, 4);
    // Every line not used is counted, the first named with why.
    EXPECT_EQ(t.refusedLines, 6);
    EXPECT_EQ(t.firstRefusal, "line 4 \"201000 -1\": Z = 201, N = 0 is off the chart");
    t.extrapolate = false;
    struct Case
    {
        int A, Z;
        double value, error;
    };
    for (const Case &c : {Case{56, 26, -50.9, 0.1}, Case{57, 26, -51.0, -777}, Case{58, 28, 1.5, 0.25},
                          Case{57, 27, -777, -777}, Case{59, 29, -777, -777}, Case{1, 1, 7.289, 1e-7},
                          Case{60, 30, -777, -777}, Case{61, 31, -777, -777}, Case{62, 32, 5, -777}}) {
        SCOPED_TRACE(c.A * 1000 + c.Z);
        double error = 0;
        EXPECT_NEAR(t.Value(c.A, c.Z, &error), c.value, 1e-5);
        EXPECT_NEAR(error, c.error, 1e-7);
    }
    EXPECT_EQ(t.highestA[99], -777);
    EXPECT_EQ(t.highestA[0], -777);
}

// What a damaged user mass file gives: each fault counted, the first named
// with its line; a sound file has none.
TEST_F(MassTableTest, DamagedLinesOfAValueFileAreNamed)
{
    NuclideValueTable t(nullptr, 1, true);
    const struct
    {
        const char *text;
        int refused;
        const char *first;
    } cases[] = {
        {"26030 -6.0e+01 1e-3\n26031 -5.9e+01\n", 0, ""},
        {"26030 nan\n", 1, "line 1 \"26030 nan\": the value is no finite number"},
        {"26030 -6.0e+01\n26031 -5.", 1, "line 2 \"26031 -5.\": the file ends inside this line (cut short?)"},
        {"26030 -6.0e+01\n26031\n", 1, "line 2 \"26031\": no value after the key"},
        {"26030 -6.0e+01 x\n", 1, "line 1 \"26030 -6.0e+01 x\": the error is no number"},
        {"26030 -6.0e+01abc\n", 1, "line 1 \"26030 -6.0e+01abc\": the value is no number"},
        {"\x93\x01garbage\n26030 1\n", 1, "line 1 \"\x93\x01garbage\": no nucleus key (Z * 1000 + N) first"},
        {"26030 1\n\n26031 1\n", 1, "line 2 \"\": an empty line: the lines after it are not read"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        WriteText(dir.filePath("damaged.wme"), c.text);
        ASSERT_EQ(t.ReadUserFile(dir.filePath("damaged.wme")), 1);
        EXPECT_EQ(t.refusedLines, c.refused);
        EXPECT_EQ(t.firstRefusal.toLatin1(), QByteArray(c.first));
    }
}

// Empty rows before the first row with values stay empty; after it every
// empty row gets the cell at the mid neutron number e of the last row with
// values ((28 + 33) / 2 = 30 for iron here, (70 + 72) / 2 = 71 for tin),
// shifted from the formula by the table-minus-formula difference of the row
// below, which for a run of empty rows is the one of the last row with values.
TEST_F(MassTableTest, EmptyRowsAroundFilledOnes)
{
    NuclideValueTable t(nullptr, 0, true);
    t.extrapolate = false;
    t.SetValue(26 + 28, 26, -61.0, 0.3);
    t.SetValue(26 + 30, 26, -60.6, 0.1);
    t.SetValue(26 + 33, 26, -57.5, 0.2);
    t.SetValue(50 + 70, 50, -91.1, 0.01);
    t.SetValue(50 + 72, 50, -89.9, 0.02);
    t.SetValue(50 + 71, 50, -89.2, 0.03);
    EXPECT_EQ(t.FillEmptyRows(), (49 - 26) + (200 - 50));
    for (int Z = 1; Z <= 25; ++Z) EXPECT_EQ(t.highestA[Z], -777) << Z;
    struct Case
    {
        int Z, e;
        double tableBelow, error; // the last filled row's value at e
        int Zbelow;
    };
    for (const Case &c : {Case{27, 30, -60.6, 0.1, 26}, Case{49, 30, -60.6, 0.1, 26},
                          Case{51, 71, -89.2, 0.03, 50}, Case{200, 71, -89.2, 0.03, 50}}) {
        SCOPED_TRACE(c.Z);
        EXPECT_EQ(t.lowestA[c.Z], c.Z + c.e);
        EXPECT_EQ(t.highestA[c.Z], c.Z + c.e);
        double error = 0;
        const double value = t.Value(c.Z + c.e, c.Z, &error);
        const double shift = c.tableBelow - LiquidDropMassExcess(c.Zbelow + c.e, c.Zbelow, 2);
        EXPECT_NEAR(value, LiquidDropMassExcess(c.Z + c.e, c.Z, 2) + shift, 1e-3);
        EXPECT_NEAR(error, c.error, 1e-6);
        EXPECT_EQ(t.SourceFlag(c.Z + c.e, c.Z), 0);
    }
}
