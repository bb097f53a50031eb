// Nuclide value tables and the ionisation-energy table.
#include "core/nucleardata/ionisation_energy.h"
#include "core/nucleardata/mass_tables.h"
#include "core/state/globals.h"

#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

namespace {
QString WriteFile(const QTemporaryDir &dir, const char *name, const char *text)
{
    const QString path = dir.filePath(name);
    FILE *f = std::fopen(path.toLocal8Bit().constData(), "w");
    std::fputs(text, f);
    std::fclose(f);
    return path;
}
} // namespace

TEST(NuclideValueTable, LookupRules)
{
    const int saved = InitLevel;
    NuclideValueTable t(nullptr, 0, false);
    InitLevel = 0;
    EXPECT_EQ(t.Value(56, 26), 56.0); // before level 2 the answer is A
    InitLevel = 2;
    double err = 1.0;
    EXPECT_DOUBLE_EQ(t.Value(5, 0, &err), 40.3565855); // five free neutrons
    EXPECT_EQ(err, 0.0);
    EXPECT_EQ(t.Value(56, 26, &err), -777.0); // empty row
    EXPECT_EQ(err, -777.0);
    // AME2016 56Fe: -60607.082 keV +- 0.302.
    t.SetValue(56, 26, -60.607082, 0.000302);
    EXPECT_NEAR(t.Value(56, 26, &err), -60.607082, 1e-5); // stored as float
    EXPECT_NEAR(err, 0.000302, 1e-9);
    EXPECT_EQ(t.highestA[26], 56);
    EXPECT_EQ(t.lowestA[26], 56);
    t.SetValue(54, 26, -56.25, 0.0004);
    EXPECT_EQ(t.lowestA[26], 54);
    EXPECT_EQ(t.Value(26 + 501, 26, &err), 0.0); // N > 500
    EXPECT_EQ(t.Value(20, 26), -777.0);          // N < 0
    EXPECT_EQ(t.Value(300, 201), -777.0);        // Z outside the table
    t.SetValue(800, 100, 1.0, 1.0);              // ignored
    EXPECT_EQ(t.highestA[100], -777);
    EXPECT_EQ(t.SourceFlag(56, 26), -777); // keeps no flags

    NuclideValueTable flagged(nullptr, 2, true);
    flagged.CopyFrom(t);
    EXPECT_EQ(flagged.SourceFlag(56, 26), 1);
    EXPECT_EQ(flagged.SourceFlag(57, 26), 0);
    EXPECT_NEAR(flagged.Value(54, 26), -56.25, 1e-6);
    t.Clear();
    EXPECT_EQ(t.Value(56, 26), -777.0);
    InitLevel = saved;
}

TEST(MassTableSet, MethodCodeAndTables)
{
    EXPECT_EQ(MassTableSet::MethodCode(3, -1, 7), 10002);
    EXPECT_EQ(MassTableSet::MethodCode(0, 1, 2), 102);
    const int saved = InitLevel;
    InitLevel = 2;
    MassTableSet set(0, 0, 2);
    EXPECT_EQ(set.pendingCode, 2);
    set.userTable.SetValue(56, 26, -50.9, -777);
    set.effectiveTable.SetValue(56, 26, -60.6, 0.0003);
    double err = 0;
    EXPECT_NEAR(set.TableMassExcess(56, 26, &err, 1), -50.9, 1e-5);
    EXPECT_NEAR(set.TableMassExcess(56, 26, &err, 2), -60.6, 1e-5);
    EXPECT_EQ(set.TableMassExcess(56, 26, &err, 0), -777.0);
    EXPECT_EQ(set.effectiveTable.kind, 2);
    EXPECT_EQ(set.effectiveTable.owner, &set);
    InitLevel = saved;
}

TEST(IonisationEnergyTable, ReadsEnergiesAndConfigurations)
{
    QTemporaryDir dir;
    // Helium (NIST ASD): 24.587 eV (neutral atom) and 54.418 eV (He+).
    const QString path = WriteFile(dir, "ionization.csv",
                                   "2,2,24.587,1,1s2\n"
                                   "2 1 54.418\n"
                                   "2,1,54.417763\n" // a later line for an ion replaces the earlier one
                                   "3,3,5.3917,1,[He].2s1\n"
                                   "3,2,75.640,0\n"
                                   "3,1,122.454,1,1s1X\n"
                                   "111,1,1.0\n" // Z above 110: skipped
                                   "4,5,9.3\n"   // more electrons than Z: skipped
                                   "4,4\n"       // no energy: skipped
                                   "4,3,-nan\n"  // not a number: skipped
                                   "4,2,1e999\n" // infinite: skipped
                                   "5,5,8.298,1,[He].2s2.2p1\n");
    IonisationEnergyTable t(path);
    EXPECT_DOUBLE_EQ(t.Energy(2, 0), 24.587);
    EXPECT_DOUBLE_EQ(t.Energy(2, 1), 54.417763);
    EXPECT_DOUBLE_EQ(t.Cumulative(2, 0), 24.587 + 54.417763);
    EXPECT_DOUBLE_EQ(t.Cumulative(2, 1), 54.417763);
    EXPECT_DOUBLE_EQ(t.BindingOfRemoved(2, 1), 24.587);
    EXPECT_DOUBLE_EQ(t.BindingOfRemoved(2, 2), 24.587 + 54.417763);
    EXPECT_DOUBLE_EQ(t.BindingOfRemoved(2, 0), 0.0);

    // A line without a configuration flag shares the last text read.
    const IonisationEntry &he1 = t.lists[2].entries[1];
    ASSERT_TRUE(he1.text);
    EXPECT_EQ(*he1.text, "1s2");
    EXPECT_EQ(he1.textOwned, 0);
    EXPECT_EQ(t.lists[2].entries[0].textOwned, 1);
    EXPECT_EQ(t.lists[2].entries[0].shellDigit, 1);
    // Digit after the last '.': "[He].2s1" gives 2; "[He].2s2.2p1" gives 2.
    EXPECT_EQ(t.lists[3].entries[0].shellDigit, 2);
    EXPECT_EQ(*t.lists[3].entries[1].text, "[He].2s1"); // flag 0 shares
    EXPECT_EQ(t.lists[5].entries[0].shellDigit, 2);
    EXPECT_EQ(t.Energy(4, 0), 0.0);
    // Missing energies: H (1), Be (4), B (4 of 5) and every element from 6 to 110.
    int expected = 1 + 4 + 4;
    for (int z = 6; z <= 110; ++z) expected += z;
    EXPECT_EQ(t.missingCount, expected);
    EXPECT_EQ(t.lists[110].requestedCount, 110);
    EXPECT_EQ(t.lists[0].allocatedCount, 1);
    // The five skipped records are counted and the first named.
    EXPECT_EQ(t.refused.count, 5);
    EXPECT_EQ(t.refused.first, "line 7 \"111,1,1.0\": the element's Z is no whole number from 1 to 110");
}

TEST(IonisationEnergyTable, MissingFileLeavesZeros)
{
    IonisationEnergyTable none("");
    EXPECT_EQ(none.status, -7);
    IonisationEnergyTable absent("/nonexistent/ionization.csv");
    EXPECT_EQ(absent.status, -1);
    EXPECT_EQ(absent.Cumulative(92, 0), 0.0);
    EXPECT_EQ(absent.BindingOfRemoved(92, 92), 0.0);
}

// The installed table generated from the NIST ASD ionisation energies.
TEST(IonisationEnergyTable, InstalledTableMatchesTotalElectronBinding)
{
    IonisationEnergyTable t(QString(WAVO_CFG_DIR) + "/ionization.csv");
    ASSERT_GT(t.status, 0);
    // Helium: 24.587387936 + 54.417763110 eV.
    EXPECT_NEAR(t.Cumulative(2, 0), 79.005151046, 1e-9);
    // Total electron binding energy against the fit of Lunney, Pearson and
    // Thibault, Rev. Mod. Phys. 75 (2003) 1021, eq. (A4):
    // B(Z) = 14.4381 Z^2.39 + 1.55468e-6 Z^5.35 eV; Fe 34.84 keV, Xe 202.38 keV,
    // U 762.67 keV.
    const struct
    {
        int z;
        double fit;
    } totals[] = {{26, 34835.1}, {54, 202378.3}, {92, 762669.9}};
    for (const auto &c : totals) EXPECT_NEAR(t.Cumulative(c.z, 0) / c.fit, 1.0, 0.01) << c.z;
    // The installed table is complete: the generator fills what NIST lacks
    // (Z = 101..110) by its documented isoelectronic extrapolation.
    EXPECT_EQ(t.missingCount, 0);
    // U I: ground shells [Rn].5f3.6d.7s2, outer-shell digit 7.
    EXPECT_EQ(t.lists[92].entries[0].shellDigit, 7);
}
