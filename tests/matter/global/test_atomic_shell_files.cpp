// The installed atomic-shell files of the equilibrium thickness by cross
// sections: their content against Slater's rules worked by hand, the estimate
// they give against GLOBAL's equilibrium thickness, and a cut file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <cmath>
#include <vector>

#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "matter/global/charge_exchange.h"
#include "support/test_paths.h"

namespace {

const QString InstalledFolder()
{
    return QString::fromUtf8(WAVO_CFG_DIR) + "/";
}

struct Block
{
    QString label;
    double ZA = 0, ZC = 0;
    int nT1 = 0, nT2 = 0, nP1 = 0, nP2 = 0;
};

// The blocks of the installed file of element Z, read line by line as the
// file's form gives them.
std::vector<Block> InstalledBlocks(int Z)
{
    QFile file(InstalledFolder() + QString("charge_data/x%1.data").arg(Z));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    QTextStream in(&file);
    const int n = in.readLine().toInt();
    std::vector<Block> out(size_t(std::max(n, 0)));
    for (Block &b : out) {
        b.label = in.readLine();
        b.ZA = in.readLine().toDouble();
        b.ZC = in.readLine().toDouble();
        b.nT1 = in.readLine().toInt();
        b.nT2 = in.readLine().toInt();
        b.nP1 = in.readLine().toInt();
        b.nP2 = in.readLine().toInt();
    }
    return out;
}

class InstalledShellFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedRoot = RootFolder;
        // the configuration folder "wavocfg/" below the programs' folder
        RootFolder = QFileInfo(QString::fromUtf8(WAVO_CFG_DIR)).path() + "/";
    }
    void TearDown() override { RootFolder = savedRoot; }
    QString savedRoot;
};

} // namespace

// Every target element Z = 1..92 has a file the reader takes whole; one block
// per occupied principal shell, innermost first, capture into the projectile's
// K shell.
TEST_F(InstalledShellFiles, EveryElementIsReadable)
{
    // Occupied principal shells of the neutral ground states: H 1, Ne 2, Ar 3,
    // Kr 4, Xe 5, Au 6 ([Xe] 4f14 5d10 6s1), U 7 ([Rn] 5f3 6d1 7s2).
    const std::pair<int, int> shells[] = {{1, 1}, {10, 2}, {18, 3}, {36, 4}, {54, 5}, {79, 6}, {92, 7}};
    for (const auto &s : shells) EXPECT_EQ(int(InstalledBlocks(s.first).size()), s.second) << s.first;
    for (int Z = 1; Z <= 92; ++Z) {
        double first = -1, second = -1;
        ASSERT_EQ(ShellCaptureFromFile(92, Z, 300, first, second, InstalledFolder()), 1) << Z;
        EXPECT_GT(first, 0) << Z;
        EXPECT_GT(second, 0) << Z;
        const std::vector<Block> blocks = InstalledBlocks(Z);
        for (size_t i = 0; i < blocks.size(); ++i) {
            EXPECT_EQ(blocks[i].nT1, int(i) + 1) << Z;
            EXPECT_EQ(blocks[i].nT2, int(i) + 1) << Z;
            EXPECT_EQ(blocks[i].nP1, 1) << Z;
            EXPECT_EQ(blocks[i].nP2, 1) << Z;
            EXPECT_EQ(blocks[i].ZC, blocks[i].ZA) << Z;
            EXPECT_GT(blocks[i].ZA, 0) << Z;
            EXPECT_LE(blocks[i].ZA, Z) << Z;
        }
    }
}

// The effective charges against Slater's rules (J.C. Slater, Phys. Rev. 36
// (1930) 57) worked by hand: 0.35 per electron of the same group (0.30 in
// 1s), 0.85 per electron one shell lower for s and p, 1.00 for all deeper
// ones and for every electron before a d or f group. A shell holding two
// groups takes their mean weighted by electrons.
TEST_F(InstalledShellFiles, EffectiveChargesAreSlaters)
{
    struct Case
    {
        int Z;
        size_t shell;  // 0 = K
        double charge; // by hand
    };
    const Case cases[] = {
        {1, 0, 1.00},   // H 1s: nothing screens
        {2, 0, 1.70},   // He 1s2: 2 - 0.30
        {7, 0, 6.70},   // N 1s: 7 - 0.30
        {7, 1, 3.90},   // N 2s2 2p3: 7 - (4 x 0.35 + 2 x 0.85)
        {26, 1, 21.85}, // Fe 2s2 2p6: 26 - (7 x 0.35 + 2 x 0.85)
        // Zn 3s2 3p6: 30 - (7 x 0.35 + 8 x 0.85 + 2) = 18.75; 3d10: 30 - (9 x 0.35 + 18) = 8.85;
        // mean (8 x 18.75 + 10 x 8.85) / 18 = 13.25
        {30, 2, 13.25},
        {30, 3, 4.35},  // Zn 4s2: 30 - (0.35 + 18 x 0.85 + 10)
        {79, 0, 78.70}, // Au 1s
        // Au 6s1: 79 - (18 x 0.85 [5s2 5p6 5d10] + 60 x 1.00) = 3.70
        {79, 5, 3.70},
    };
    for (const Case &c : cases) {
        const std::vector<Block> blocks = InstalledBlocks(c.Z);
        ASSERT_LT(c.shell, blocks.size()) << c.Z;
        EXPECT_NEAR(blocks[c.shell].ZA, c.charge, 1e-4) << c.Z << " shell " << c.shell + 1;
    }
}

// The estimate by cross sections against GLOBAL's equilibrium thickness for
// heavy beams in the usual strippers: the two are different physics (a
// bare/H-like balance against GLOBAL's full charge-state evolution), but they
// stay within a factor of 5 of each other.
TEST_F(InstalledShellFiles, EstimateWithinFiveOfGlobal)
{
    const Celement beams[] = {Celement(92, 146), Celement(54, 78), Celement(36, 50)};
    const int targets[] = {6, 13, 29, 79};
    for (const Celement &beam : beams)
        for (int Zt : targets) {
            const Compound target(Zt, 100, 3);
            for (double E : {100.0, 300.0, 1000.0}) {
                const double simple = EquilibriumThickness(1, beam, E, target);
                const double global = EquilibriumThickness(0, beam, E, target);
                ASSERT_GT(simple, 0) << beam.Z << " in " << Zt << " at " << E;
                ASSERT_GT(global, 0) << beam.Z << " in " << Zt << " at " << E;
                EXPECT_LT(std::fabs(std::log10(simple / global)), std::log10(5.0))
                    << beam.Z << " in " << Zt << " at " << E << ": " << simple << " against " << global;
            }
        }
}

// A missing or cut file gives no number (-777), never one built on a partial
// capture sum.
TEST_F(InstalledShellFiles, CutFileAnswersUnknown)
{
    QFile installed(InstalledFolder() + "charge_data/x79.data");
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
    const QByteArray whole = installed.readAll();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    RootFolder = dir.path() + "/";
    const Celement u(92, 146);
    const Compound gold(79, 100, 3);
    EXPECT_EQ(EquilibriumThickness(1, u, 300, gold), -777); // no file
    ASSERT_TRUE(QDir().mkpath(RootFolder + "wavocfg/charge_data"));
    QFile cut(RootFolder + "wavocfg/charge_data/x79.data");
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(whole.left(whole.size() / 2));
    cut.close();
    EXPECT_EQ(EquilibriumThickness(1, u, 300, gold), -777);
    double first = -1, second = -1;
    EXPECT_EQ(ShellCaptureFromFile(92, 79, 300, first, second), -4);
    EXPECT_EQ(first, 0);
}
