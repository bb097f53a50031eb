// Fission barriers: the BARFIT fit, the rotating-liquid-drop tables, the
// liquid-drop fissility barrier, the barrier tables of the file models and
// the corrections on top of every model.
#include "reactions/fission_barrier.h"

#include "core/nuclei/element.h"
#include "core/state/options_record.h"
#include "reactions/fission_barrier_tables.h"
#include "reactions/reaction_settings.h"
#include "reactions/statistical_deexcitation.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <fstream>
#include <string>
#include <utility>

namespace {

// Options record of its own, with the barrier corrections switched off
// unless a test turns them on; no barrier tables.
class FissionBarrierTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OptionsRecord = new OptionsRecordType();
        OptionsRecord->ShellCorrections = 0;
        OptionsRecord->OddEvenCorrections = 0;
    }
    void TearDown() override
    {
        for (BarrierTable **t :
             {&BarrierTableModel3, &BarrierTableModel4, &BarrierTableModel5, &BarrierTableModel6}) {
            delete *t;
            *t = nullptr;
        }
        delete OptionsRecord;
        OptionsRecord = nullptr;
    }
    // A table file in the temporary folder.
    std::string WriteTable(const char *name, const char *text)
    {
        const std::string path = folder.filePath(name).toStdString();
        std::ofstream(path) << text;
        return path;
    }
    QTemporaryDir folder;
};

// Z of the nucleus of mass A whose fissility is x (bisection between N = 2Z
// and N = Z, where x rises with Z).
double ZAtFissility(double A, double x)
{
    double lo = A / 3, hi = A / 2;
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (lo + hi);
        (RldmFissility(A, mid) < x ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

} // namespace

TEST(Barfit, PublishedTestValues)
{
    // The test table published with Sierk's BARFIT routine (Phys. Rev. C 33
    // (1986) 2039): B0 and B(L) of 58Ni, 153Tb and 229Np to 0.01 MeV.
    struct Case
    {
        int Z, A, L;
        double B0, BL;
    };
    const Case cases[] = {{28, 58, 25, 33.14, 19.50}, {65, 153, 50, 28.88, 16.16}, {93, 229, 45, 3.76, 1.26}};
    for (const Case &c : cases) {
        double B, e, lmax;
        BarfitBarrier(c.A, c.Z, 0, &B, &e, &lmax);
        EXPECT_NEAR(B, c.B0, 0.0051) << c.A;
        BarfitBarrier(c.A, c.Z, c.L, &B, &e, &lmax);
        EXPECT_NEAR(B, c.BL, 0.0051) << c.A;
        // The barrier is gone at Lmax and the yrast energy is positive below it.
        EXPECT_GT(lmax, c.L);
        EXPECT_GT(e, 0);
        BarfitBarrier(c.A, c.Z, static_cast<int>(lmax) + 1, &B, &e, &lmax);
        EXPECT_EQ(B, 0.0);
    }
}

TEST(Barfit, RangeOfTheFit)
{
    double B, e, lmax;
    BarfitBarrier(36, 18, 0, &B, &e, &lmax); // light nuclei: 50 MeV
    EXPECT_EQ(B, 50.0);
    BarfitBarrier(280, 112, 0, &B, &e, &lmax); // beyond Z = 111
    EXPECT_EQ(B, -1.0);
    BarfitBarrier(262, 104, 5, &B, &e, &lmax); // above Z = 102 only L = 0
    EXPECT_EQ(B, -1.0);
    BarfitBarrier(262, 104, 0, &B, &e, &lmax);
    EXPECT_GT(B, 0);
    BarfitBarrier(40, 28, 0, &B, &e, &lmax); // A below 1.2 Z + 0.01 Z^2
    EXPECT_EQ(B, -1.0);
    BarfitBarrier(120, 28, 10, &B, &e, &lmax); // A above 3 Z + 30 at L > 0
    EXPECT_EQ(B, -1.0);
}

TEST(Barfit, LegendrePolynomials)
{
    // P_2 = (3x^2 - 1)/2, P_3 = (5x^3 - 3x)/2, P_4 = (35x^4 - 30x^2 + 3)/8.
    double p[6];
    LegendrePolynomials(0.3, 5, p);
    EXPECT_DOUBLE_EQ(p[1], 1);
    EXPECT_DOUBLE_EQ(p[2], 0.3);
    EXPECT_NEAR(p[3], (3 * 0.09 - 1) / 2, 1e-15);
    EXPECT_NEAR(p[4], (5 * 0.027 - 0.9) / 2, 1e-15);
    EXPECT_NEAR(p[5], (35 * 0.0081 - 30 * 0.09 + 3) / 8, 1e-15);
}

TEST(RotatingLiquidDrop, CompiledTablesHoldThePublishedRows)
{
    // Rows of S. Cohen, F. Plasil, W. J. Swiatecki, Ann. Phys. 82 (1974) 557.
    const double t1row1[6] = {0.28, 0.243, 0.221, 0.208, 0.195, 0.18};
    const double t3row1[10] = {0.0949, 0.0755,  0.0564,  0.0382,  0.0223,
                               0.0121, 0.00588, 0.00242, 0.00069, 0.0001};
    const double s1row9[6] = {-0.354, -0.36, -0.365, -0.372, -0.403, -0.42};
    for (int c = 1; c <= 6; ++c) {
        EXPECT_EQ(RldmBarrierT1[1][c], t1row1[c - 1]);
        EXPECT_EQ(RldmBarrierT1[8][c], c == 1 ? 0.0071 : 0.0);
        for (int r = 9; r <= 11; ++r) EXPECT_EQ(RldmBarrierT1[r][c], 0.0);
        EXPECT_EQ(RldmYrastS1[9][c], s1row9[c - 1]);
    }
    for (int c = 1; c <= 10; ++c) EXPECT_EQ(RldmBarrierT3[1][c], t3row1[c - 1]);
    // Row 0 and column 0 are zero.
    for (int c = 0; c <= 10; ++c) EXPECT_EQ(RldmBarrierT3[0][c], 0.0);
    for (int r = 0; r <= 11; ++r) EXPECT_EQ(RldmYrastS2[r][0], 0.0);
    // The corrected source row of S3 (row 19: -0.04234, -0.0634, then -0.064).
    EXPECT_EQ(RldmYrastS3[19][8], -0.064);
    EXPECT_EQ(RldmYrastS3[19][10], -0.064);
}

TEST(RotatingLiquidDrop, TablesJoinAtTheRegionEdges)
{
    // Shared edges: T1 column 6 = T2 column 1 (x = 0.25) and T2 column 6 =
    // T3 column 1 (x = 0.5) at equal y.
    for (int r = 1; r <= 6; ++r) EXPECT_EQ(RldmBarrierT1[r][6], RldmBarrierT2[2 * r - 1][1]) << r;
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(RldmBarrierT2[r][6], RldmBarrierT3[5 * r - 4][1]) << r;
    // The barrier runs on across x = 0.25 (A = 60) and 0.5 (A = 150). The
    // column position 20 x + 0.999 lies 0.001 column short of the grid, which
    // right above an edge weighs in 0.1 % of the zero column 0 (about 0.12 % of the barrier); with spin the
    // coarser y grid of the lower table adds its interpolation error.
    for (const auto &[A, x] : {std::pair{60.0, 0.25}, std::pair{150.0, 0.5}})
        for (double L : {0.0, 20.0}) {
            const double below = RotatingLdmBarrier(A, ZAtFissility(A, x - 1e-7), L);
            const double above = RotatingLdmBarrier(A, ZAtFissility(A, x + 1e-7), L);
            EXPECT_NEAR(above, below, (L == 0 ? 1.5e-3 : 6e-3) * below) << x << " " << L;
        }
}

TEST(RotatingLiquidDrop, FissilityAndBarriers)
{
    // 238U by hand with (Z^2/A)crit = 50.883 (1 - 1.7826 I^2) (W. D. Myers, W.
    // J. Swiatecki, Nucl. Phys. 81 (1966) 1): I = 54/238, 1 - 1.7826 I^2 =
    // 0.908233, x = 35.563025 / 46.21362 = 0.769536.
    EXPECT_NEAR(RldmFissility(238, 92), 0.769536, 2e-6);
    EXPECT_EQ(RldmFissility(10, 10 * 1.5), 0.001); // no asymmetry bracket left
    // Model 2 for 238U: 0.7322 Z^2 / A^0.333333 10^(((-8.71 x + 8.93) x - 5.057) x + 0.368) = 6.2442 MeV.
    EXPECT_NEAR(FissilityBarrier(238, 92), 6.24417, 1e-4);
    // The rotating drop loses its barrier with spin; the yrast energy grows
    // like the rigid rotor 34.548 L^2 / A^(5/3) at small L.
    const double B0 = RotatingLdmBarrier(150, 62, 0);
    EXPECT_GT(B0, RotatingLdmBarrier(150, 62, 40));
    const int Lmax = RotatingLdmMaxSpin(150, 62);
    EXPECT_GT(Lmax, 40);
    EXPECT_LE(RotatingLdmBarrier(150, 62, Lmax), 0);
    EXPECT_GT(RotatingLdmBarrier(150, 62, Lmax - 1), 0);
    EXPECT_NEAR(RotatingLdmSaddleEnergy(150, 62, 0), 0, 1e-12);
    EXPECT_GT(RotatingLdmSaddleEnergy(150, 62, 30), 0);
    EXPECT_LT(RotatingLdmSaddleEnergy(150, 62, 30), 34.548 * 900 / std::pow(150, 1.6667));
    // The spin factors: 1 at L = 0 and for negative L, below 1 with spin.
    EXPECT_DOUBLE_EQ(RldmLFactor(150, 62, 0), 1);
    EXPECT_DOUBLE_EQ(RldmLFactorChecked(150, 62, -3), 1);
    EXPECT_LT(RldmLFactor(150, 62, 40), 1);
    EXPECT_DOUBLE_EQ(BarfitLFactor(150, 62, -1), 1);
    EXPECT_DOUBLE_EQ(BarrierLFactor(150, 62, 40, 2), 1);
    EXPECT_DOUBLE_EQ(BarrierLFactor(150, 62, 40, 1), RldmLFactor(150, 62, 40));
    // Where BARFIT has B0 but refuses the spin (Z 28 with A = 120 > 3 Z
    // + 30), the rotating drop's factor carries the barrier instead of a
    // negative ratio.
    EXPECT_DOUBLE_EQ(BarfitLFactor(120, 28, 10), RldmLFactor(120, 28, 10));
    EXPECT_GT(BarfitLFactor(120, 28, 10), 0);
    // Above Z = 102 BARFIT's factor is taken at Z 102, N int(160 102/110 + 0.5) = 148.
    EXPECT_DOUBLE_EQ(BarfitLFactor(270, 110, 10), BarfitLFactor(250, 102, 10));
}

TEST_F(FissionBarrierTest, ModelsAndCorrections)
{
    // Model 0 is BARFIT, model 1 the rotating drop, model 2 the fissility formula.
    double B, e, lmax;
    BarfitBarrier(229, 93, 0, &B, &e, &lmax);
    EXPECT_DOUBLE_EQ(FissionBarrier(229, 93, 0, 1, 0, true), B);
    EXPECT_DOUBLE_EQ(FissionBarrier(200, 80, 10, 1, 1, true), RotatingLdmBarrier(200, 80, 10));
    EXPECT_NEAR(FissionBarrier(238, 92, 0, 2, 2, true), 2 * 6.24417, 2e-4); // the factor multiplies
    // Negative model and factor take the options.
    OptionsRecord->FissionBarrierMode = 2;
    OptionsRecord->FissionBarrierFactor = 0.5;
    EXPECT_NEAR(FissionBarrier(238, 92, 0, -1, -1, true), 0.5 * 6.24417, 1e-4);
    EXPECT_DOUBLE_EQ(Celement(92, 146).FissionBarrier(0, -1, -1, true),
                     FissionBarrier(238, 92, 0, -1, -1, true));
    // BARFIT refuses Z = 104 at L = 5: the rotating liquid drop answers.
    EXPECT_DOUBLE_EQ(FissionBarrier(262, 104, 5, 1, 0, true), RotatingLdmBarrier(262, 104, 5));
    // Light nuclei: 50 MeV whatever the factor and the corrections.
    OptionsRecord->ShellCorrections = OptionsRecord->OddEvenCorrections = 1;
    EXPECT_EQ(FissionBarrier(36, 18, 0, 3, 0, true), 50.0);

    // Odd-even term (NdeltaOddEven 2.5 MeV / sqrt(A) for odd N) on models 0..2.
    OptionsRecord->ShellCorrections = 0;
    const double withTerm = FissionBarrier(239, 92, 0, 1, 2, true);
    OptionsRecord->OddEvenCorrections = 0;
    EXPECT_NEAR(withTerm - FissionBarrier(239, 92, 0, 1, 2, true), NdeltaOddEven / std::sqrt(239.0), 1e-12);
    // Shell term: minus the shell-correction energy of the liquid-drop formula
    // (binding without minus with its shell terms), added unscaled.
    OptionsRecord->ShellCorrections = 1;
    const double shell = FissionBarrier(208, 82, 0, 2, 2, true);
    OptionsRecord->ShellCorrections = 0;
    EXPECT_NEAR(shell - FissionBarrier(208, 82, 0, 2, 2, true), -Celement(82, 126).LiquidDropShellTerm(),
                1e-9);
    EXPECT_GT(-Celement(82, 126).LiquidDropShellTerm(), 0); // closed shells raise the barrier
}

TEST_F(FissionBarrierTest, NeverNegative)
{
    OptionsRecord->ShellCorrections = OptionsRecord->OddEvenCorrections = 1;
    BarrierTableModel3 = new BarrierTable(WriteTable("t.dat", "92 238 0.1 0.2\n").c_str());
    for (int model = 0; model <= 7; ++model)
        for (int Z = 20; Z <= 130; Z += 11)
            for (int A = 2 * Z; A <= 3 * Z; A += 7)
                for (int L : {0, 40, 120}) {
                    const double B = FissionBarrier(A, Z, L, 1, model, false);
                    EXPECT_GE(B, 0) << model << " " << Z << " " << A << " " << L;
                    EXPECT_TRUE(std::isfinite(B));
                }
}

TEST_F(FissionBarrierTest, TableFileReading)
{
    BarrierTable table;
    EXPECT_EQ(table.Lookup(238, 92, 0), -775); // empty
    EXPECT_EQ(table.Load(folder.filePath("none.dat").toLocal8Bit().constData()), 0);
    EXPECT_EQ(table.Count(), 0);
    const std::string path = WriteTable("b.dat", "# Z A inner outer\n"
                                                 "92 238 6.2 0\n"     // outer missing
                                                 "94 239 5.8\n"       // outer absent
                                                 "word 240 1 1\n"     // not a nucleus
                                                 "0 240 1 1\n"        // Z not positive
                                                 "96 248 -1 4.5\n"    // inner not positive
                                                 // Damaged nuclei (found by fuzzing: the key
                                                 // A + 999 Z overflowed): Z far too large,
                                                 // A below Z, and A = 1237 whose key is that of 238Np.
                                                 "2147483647 300 1 1\n"
                                                 "92 91 1 1\n"
                                                 "92 1237 9 9\n"
                                                 "94 239 6.0 2.9\n"); // overwrites the earlier line
    ASSERT_EQ(table.Load(path.c_str()), 1);
    EXPECT_EQ(table.Count(), 3);
    // The record lines not used are counted, the first named.
    EXPECT_EQ(table.refused.count, 4);
    EXPECT_EQ(table.refused.first, "line 5 \"0 240 1 1\": Z is no whole number from 1 to 200");
    // A line longer than a table's lines is refused whole: neither its start
    // nor its rest is taken for a record.
    BarrierTable longLines(
        WriteTable("long.dat", ("92 238 6.2 4.9" + std::string(250, ' ') + "94 239 1 1\n").c_str()).c_str());
    EXPECT_EQ(longLines.Count(), 0);
    EXPECT_EQ(longLines.Lookup(239, 94, 0), -775);
    EXPECT_EQ(longLines.refused.count, 1);
    EXPECT_TRUE(longLines.refused.first.endsWith("the line is longer than 254 characters"))
        << longLines.refused.first.toStdString();
    EXPECT_EQ(table.first->Z, 92);
    EXPECT_EQ(table.last->Z, 96);
    EXPECT_EQ(table.Lookup(238, 92, 0), 6.2);
    EXPECT_EQ(table.Lookup(238, 92, 1), -777);
    EXPECT_EQ(table.Lookup(238, 92, 2), 6.2);
    EXPECT_EQ(table.Lookup(239, 94, 0), 6.0);
    EXPECT_EQ(table.Lookup(239, 94, 2), 6.0);
    EXPECT_EQ(table.Lookup(248, 96, 0), -777);
    EXPECT_EQ(table.Lookup(248, 96, 2), 4.5);
    EXPECT_EQ(table.Lookup(248, 96, 7), -777);
    EXPECT_EQ(table.Lookup(250, 98, 0), -776); // absent
    EXPECT_EQ(table.Lookup(238, 93, 0), -776); // not made by the A = 1237 line
    EXPECT_EQ(table.found->key, 248 + 999 * 96);
    table.Clear();
    EXPECT_EQ(table.Lookup(238, 92, 0), -775);
}

TEST_F(FissionBarrierTest, InstalledEtfsiTable)
{
    // ETFSI barriers of 238U (A. Mamdouh et al., Nucl. Phys. A 679 (2001) 337):
    // inner 5.70, outer 4.90 MeV; installed in wavocfg/ by the build.
    BarrierTableModel3 = new BarrierTable((std::string(WAVO_CFG_DIR) + "/fis-barrier-etfsi.dat").c_str());
    EXPECT_EQ(BarrierTableModel3->Count(), 2301);
    OptionsRecord->ShellCorrections = 1;
    for (int type = 0; type <= 2; ++type) {
        OptionsRecord->FB_InOutMax = type;
        EXPECT_DOUBLE_EQ(FissionBarrier(238, 92, 0, 1, 3, false), type == 1 ? 4.90 : 5.70) << type;
    }
}

TEST_F(FissionBarrierTest, TableMissesFallBack)
{
    // "92 238 6.2 0" stores -777 as the outer barrier: the outer value falls
    // back to the ModeForUser model, or gives 0 without fallback.
    BarrierTableModel3 = new BarrierTable(WriteTable("b.dat", "92 238 6.2 0\n").c_str());
    OptionsRecord->FB_InOutMax = 1;
    OptionsRecord->ModeForUser = 1;
    EXPECT_DOUBLE_EQ(FissionBarrier(238, 92, 0, 1, 3, false), FissionBarrier(238, 92, 0, 1, 1, false));
    EXPECT_EQ(FissionBarrier(238, 92, 0, 1, 3, true), 0.0);
    OptionsRecord->FB_InOutMax = 0;
    EXPECT_DOUBLE_EQ(FissionBarrier(238, 92, 0, 1, 3, false), 6.2);
    // A missing file (model 5 here) leaves the table empty: the fallback answers.
    BarrierTableModel5 = new BarrierTable(folder.filePath("none.dat").toLocal8Bit().constData());
    EXPECT_DOUBLE_EQ(FissionBarrier(238, 92, 0, 1, 5, false), FissionBarrier(238, 92, 0, 1, 1, false));
    // ModeForUser a table model: a nucleus missing from both tables ends
    // after one fallback step, as does a table that falls back on itself.
    OptionsRecord->ModeForUser = 5;
    EXPECT_EQ(FissionBarrier(240, 94, 0, 1, 3, false), 0.0);
    OptionsRecord->ModeForUser = 3;
    EXPECT_EQ(FissionBarrier(240, 94, 0, 1, 3, false), 0.0);
    EXPECT_DOUBLE_EQ(FissionBarrier(238, 92, 0, 1, 5, false), 6.2); // one step into a table that has it
}

// Without the early answer the rotating liquid drop would read its tables at
// a position computed from 0/0 (a crash or garbage under the sanitizers).
TEST_F(FissionBarrierTest, NoNucleusHasNoBarrier)
{
    for (int model = 0; model <= 6; ++model)
        for (const auto &az : {std::pair<int, int>{0, 0}, {0, 5}, {4, 0}, {-3, -1}})
            EXPECT_EQ(FissionBarrier(az.first, az.second, 0, 1, model, true), 0.0) << model << " " << az.first;
}

TEST_F(FissionBarrierTest, HeaviestCompoundsTakeTheEtfsiBarrierByDefault)
{
    // The program's settings: rotating liquid drop with shell and odd-even
    // corrections. For 256No that gives 2.52 MeV, far below the barriers of
    // 5 to 7 MeV that the fusion cross sections of nobelium call for; the
    // installed ETFSI table (A. Mamdouh et al., Nucl. Phys. A 679 (2001) 337)
    // holds 5.60 MeV for 256No, 5.70 for 254No, 3.60 for 286Cn.
    BarrierTableModel3 = new BarrierTable((std::string(WAVO_CFG_DIR) + "/fis-barrier-etfsi.dat").c_str());
    OptionsRecord->ShellCorrections = 1;
    OptionsRecord->OddEvenCorrections = 1;
    const double liquidDrop = FissionBarrier(256, 102, 0, -1, 1, false);
    EXPECT_LT(liquidDrop, 3.0);
    EXPECT_DOUBLE_EQ(FissionBarrier(256, 102, 0, -1, -1, false), 5.60);
    EXPECT_DOUBLE_EQ(FissionBarrier(254, 102, 0, -1, -1, false), 5.70);
    EXPECT_DOUBLE_EQ(FissionBarrier(286, 112, 0, -1, -1, false), 3.60);
    EXPECT_EQ(EffectiveBarrierModel(256, 102), 3);
    // At angular momentum the table barrier falls as the chosen vanishing
    // model's barrier does (BARFIT by default).
    EXPECT_NEAR(FissionBarrier(256, 102, 20, -1, -1, false), 5.60 * BarrierLFactor(256, 102, 20, 0), 1e-12);
    EXPECT_LT(FissionBarrier(256, 102, 20, -1, -1, false), 5.60);
    // Each model asked by its number keeps its own barrier (the barrier
    // window shows all seven side by side).
    EXPECT_DOUBLE_EQ(FissionBarrier(256, 102, 0, -1, 1, false), liquidDrop);
    // Below Z = 100 the options' model answers: 252Cf by the liquid drop.
    EXPECT_DOUBLE_EQ(FissionBarrier(252, 98, 0, -1, -1, false), FissionBarrier(252, 98, 0, -1, 1, false));
    EXPECT_EQ(EffectiveBarrierModel(252, 98), 1);
    // A heaviest compound that the table lacks keeps the liquid-drop barrier.
    ASSERT_EQ(BarrierTableModel3->Lookup(320, 110, 2), -776);
    EXPECT_DOUBLE_EQ(FissionBarrier(320, 110, 0, -1, -1, false), FissionBarrier(320, 110, 0, -1, 1, false));
    // A table chosen in the options is used as it is, for every Z.
    OptionsRecord->FissionBarrierMode = 5;
    EXPECT_EQ(EffectiveBarrierModel(256, 102), 5);
    // Without the table (none installed) the liquid drop answers.
    OptionsRecord->FissionBarrierMode = 1;
    delete BarrierTableModel3;
    BarrierTableModel3 = nullptr;
    EXPECT_EQ(EffectiveBarrierModel(256, 102), 1);
    EXPECT_DOUBLE_EQ(FissionBarrier(256, 102, 0, -1, -1, false), liquidDrop);
}
