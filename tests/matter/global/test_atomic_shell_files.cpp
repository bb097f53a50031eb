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

// Non-radiative capture into the K shell of the projectile by the
// relativistic eikonal approximation (J. Eichler, Phys. Rev. A 32 (1985)
// 112; with its magnetic and spin terms as in W.E. Meyerhof et al., Phys.
// Rev. A 32 (1985) 3291, eq. 2), in atomic units (c = 1/alpha): a target
// shell n of effective charge Z holds n^2 orbitals of two electrons, each
// taken as a 1s orbital of charge Z/n (scaled hydrogenic), captured into
// the projectile's 1s of charge Zp (its two vacancies of a bare ion). The
// relativistic prefactor (gamma + 1) / (2 gamma^2) and q, the minimum
// momentum transfer from the Dirac 1s energies, (eps_P / gamma - eps_T) / v,
// make it the OBK cross section 2^18 pi a0^2 Zp^5 Zt^5 v^8 / 5 [(v^2 + (Zt -
// Zp)^2)(v^2 + (Zt + Zp)^2)]^5 at low velocity, times the eikonal factor.
namespace {

double EikonalOneS(double Zt, double Zp, double E)
{
    const double alpha = 7.2973525693e-3, c = 1 / alpha, a0 = 5.29177210903e-9; // cm (CODATA 2018)
    const double gamma = 1 + E / 931.494, beta = std::sqrt(1 - 1 / (gamma * gamma)), v = beta * c;
    const double q =
        c * c * (std::sqrt(1 - std::pow(alpha * Zp, 2)) / gamma - std::sqrt(1 - std::pow(alpha * Zt, 2))) / v;
    const double eta = Zt / v, tau = eta * q / Zt;
    const double obk = M_PI * a0 * a0 * 256 / (5 * v * v) * (gamma + 1) / (2 * gamma * gamma) *
                       std::pow(Zp * Zt / (Zt * Zt + q * q), 5);
    const double eikonal = M_PI * eta / std::sinh(M_PI * eta) * std::exp(-2 * eta * std::atan(-q / Zt));
    const double xi2 = (gamma - 1) / (gamma + 1), xi = std::sqrt(xi2), kappa = gamma / (gamma + 1);
    const double h = 1 - xi2 / 2, a = 1.0 / 137;
    const double S = 1 + 1.25 * tau + 5.0 / 12 * tau * tau + eta * eta / 6 +
                     xi2 * (eta * eta / 4 - 1 + 0.625 * kappa) + xi2 * xi2 * (0.3125 + 5.0 / 48 * eta * eta) +
                     5 * M_PI * a * xi *
                         ((Zt + Zp) * h / 18 - eta * Zt * h / (8 * M_PI) - kappa * Zp / 18 +
                          kappa * kappa * Zp / 28 - kappa * ((Zt + Zp) - Zp * xi2) / 28);
    return obk * eikonal * S;
}

} // namespace

// The capture cross section of a bare projectile that the equilibrium
// thickness takes from the installed files, against the eikonal capture
// summed by hand over the target's shells with Slater's effective charges
// (J.C. Slater, Phys. Rev. 36 (1930) 57, worked as in the case above): a
// stripper of carbon, aluminium and copper for beams of uranium, xenon and
// krypton at 300, 100 and 1000 MeV/u. Within 1e-5: the program's constants
// (a0, alpha, the atomic mass unit) are older than the CODATA 2018 ones
// taken here by a few 1e-8, which the fifth powers carry to about 1e-6.
TEST_F(InstalledShellFiles, CaptureIsTheEikonalSumOverSlatersShells)
{
    struct Case
    {
        int Zp, Zt;
        double E;
        std::vector<double> charges; // by Slater's rules, K shell first
    };
    const Case cases[] = {
        // C 1s2 2s2 2p2: 6 - 0.30; 6 - (3 x 0.35 + 2 x 0.85)
        {92, 6, 300, {5.70, 3.25}},
        // Al 1s2 2s2 2p6 3s2 3p1: 13 - 0.30; 13 - (7 x 0.35 + 2 x 0.85); 13 - (2 x 0.35 + 8 x 0.85 + 2)
        {54, 13, 100, {12.70, 8.85, 3.50}},
        // Cu [Ar] 3d10 4s1: 29 - 0.30; 29 - 4.15; 3s2 3p6 29 - 11.25 = 17.75 and 3d10 29 - (9 x 0.35
        // + 18) = 7.85, mean by electrons (8 x 17.75 + 10 x 7.85) / 18 = 12.25; 4s1 29 - (18 x 0.85 + 10)
        {36, 29, 1000, {28.70, 24.85, 12.25, 3.70}},
    };
    for (const Case &c : cases) {
        double bare = 0;
        for (size_t i = 0; i < c.charges.size(); ++i) {
            const double n = double(i + 1);
            bare += 2 * n * n * EikonalOneS(c.charges[i] / n, c.Zp, c.E);
        }
        double first = -1, second = -1;
        ASSERT_EQ(ShellCaptureFromFile(c.Zp, c.Zt, c.E, first, second, InstalledFolder()), 1) << c.Zt;
        EXPECT_NEAR(first, bare, 1e-5 * bare) << c.Zp << " on " << c.Zt;
    }
}

// The estimate by cross sections against GLOBAL's equilibrium thickness for
// heavy beams in the usual strippers, a loose sanity band only: the two are
// different physics (a bare/H-like balance against GLOBAL's full
// charge-state evolution); method 1 is held to its own physics above.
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
