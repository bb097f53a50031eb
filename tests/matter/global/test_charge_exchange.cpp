// GLOBAL charge states behind a layer (with its partner model), the
// equilibrium thickness by both methods and the simple capture and
// K-ionisation cross sections.
#include <gtest/gtest.h>

#include <QDir>
#include <QStringList>
#include <QtGlobal>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

#include "L_Atima/global/global_evolution.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "matter/global/charge_exchange.h"

namespace {

// A partner model that puts every ion into the state with 5 electrons.
int partnerCalls = 0;
double FiveElectrons(double *fractions, const Celement &ion, double, int)
{
    ++partnerCalls;
    for (int i = 0; i < std::max(ion.Z, 28); ++i) fractions[i] = 0;
    fractions[5] = 1;
    return ion.Z - 5;
}

class GlobalChargeStatesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = OptionsRecord;
        OptionsRecord = &options;
        partnerCalls = 0;
    }
    void TearDown() override { OptionsRecord = saved; }
    OptionsRecordType options; // UB_Global 70, MinZ_Global 2, EquilibriumMode 0
    OptionsRecordType *saved = nullptr;
};

double Mean(const double *f, int Z)
{
    double m = 0;
    for (int i = 0; i < Z; ++i) m += (Z - i) * f[i];
    return m;
}

bool WriteText(const QString &path, const char *text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
    f.write(text);
    return true;
}

// K and L shells of carbon as two blocks: K (Z - 0.3 = 5.7) into the
// projectile's K shell, L (Z - 4.15 = 1.85) into its K and L shells.
const char *kCarbonShells = "2\nK shell\n5.7\n5.7\n1\n1\n1\n1\nL shell\n1.85\n1.85\n2\n2\n1\n2\n";

} // namespace

TEST_F(GlobalChargeStatesTest, AboveTheUpperBoundGlobalAlone)
{
    Creglage u(92, 146);
    double f[200] = {};
    const double q = GlobalChargeStatesWithPartner(f, u, 500, 6, 12.011, FiveElectrons, 1000);
    EXPECT_EQ(partnerCalls, 0);
    // equilibrium from a bare ion at the exit energy: GLOBAL's own answer
    double g[28] = {};
    GlobalResult r;
    ASSERT_EQ(RunGlobal(g, r, 1, 238, 92, 12.011, 6, 0, 500, 0, 3), 1);
    EXPECT_DOUBLE_EQ(q, r.meanCharge);
    EXPECT_NEAR(Mean(f, 92), q, 1e-9);
}

TEST_F(GlobalChargeStatesTest, BlendBelowTheUpperBoundAndPartnerOutsideGlobal)
{
    Creglage u(92, 146);
    // E = 50: weight of the partner w = (70 - 50) / (70 - 30) = 0.5
    double f[200] = {};
    const double q = GlobalChargeStatesWithPartner(f, u, 50, 6, 12.011, FiveElectrons, 1000);
    EXPECT_EQ(partnerCalls, 1);
    double g[28] = {};
    GlobalResult r;
    ASSERT_EQ(RunGlobal(g, r, 1, 238, 92, 12.011, 6, 0, 50, 0, 3), 1);
    EXPECT_NEAR(q, 0.5 * r.meanCharge + 0.5 * 87, 1e-9);
    EXPECT_NEAR(f[5], 0.5 * g[5] + 0.5, 1e-9);
    // just above 30 MeV/u the partner dominates, at the bound GLOBAL
    double h[200] = {};
    EXPECT_NEAR(GlobalChargeStatesWithPartner(h, u, 30.01, 6, 12.011, FiveElectrons, 1000), 87, 0.05);
    // at or below 30 MeV/u, or below "MinZ_Global": the partner alone
    partnerCalls = 0;
    EXPECT_EQ(GlobalChargeStatesWithPartner(h, u, 30, 6, 12.011, FiveElectrons, 1000), 87);
    options.MinZ_Global = 93;
    EXPECT_EQ(GlobalChargeStatesWithPartner(h, u, 500, 6, 12.011, FiveElectrons, 1000), 87);
    EXPECT_EQ(partnerCalls, 2);
}

TEST_F(GlobalChargeStatesTest, LayerModeAndHeavierThan96)
{
    options.EquilibriumMode = 1;
    Creglage u(92, 146);
    // a negative thickness is a layer of 0: one step, the bare ion stays bare
    double f[200] = {};
    f[0] = 1;
    EXPECT_NEAR(GlobalChargeStatesWithPartner(f, u, 500, 6, 12.011, FiveElectrons, -5), 92, 1e-3);
    EXPECT_EQ(partnerCalls, 0);
    // incoming fractions all 0: the layer run gives nothing, the partner answers
    double z[200] = {};
    EXPECT_EQ(GlobalChargeStatesWithPartner(z, u, 500, 6, 12.011, FiveElectrons, 10), 87);
    EXPECT_EQ(partnerCalls, 1);
    // Z = 100 runs GLOBAL as Z = 96: the mean charge is counted from 96
    options.EquilibriumMode = 0;
    Creglage fm(100, 157);
    double h[200] = {};
    const double q = GlobalChargeStatesWithPartner(h, fm, 500, 6, 12.011, FiveElectrons, 10);
    EXPECT_LT(q, 96);
    EXPECT_GT(q, 94);
}

TEST(EquilibriumThickness, GlobalMethod)
{
    Celement u(92, 146);
    Compound carbon(6, 100, 3);
    const double d = EquilibriumThickness(0, u, 500, carbon);
    double g[28] = {};
    GlobalResult r;
    ASSERT_EQ(RunGlobal(g, r, 1, 238, 92, carbon.ingredients[0].mass, 6, 0, 500, 0, 1), 1);
    EXPECT_DOUBLE_EQ(d, r.equilibriumThickness);
    EXPECT_GT(d, 100); // hundreds of mg/cm2 of carbon for 238U at 500 MeV/u
    EXPECT_LT(d, 2000);
    Celement he(2, 2);
    EXPECT_EQ(EquilibriumThickness(0, he, 500, carbon), -777);
    EXPECT_EQ(EquilibriumThickness(0, u, 30, carbon), -777);
}

// Simple cross sections of 238U at 500 MeV/u, worked by hand.
TEST(EquilibriumThickness, SimpleCrossSections)
{
    // Stobbe K capture: eps = (1 - sqrt(1 - (0.007297352521 * 92)^2)) * 510.9 = 132.25432 keV,
    // kappa^2 = eps / (500000 / 1823) = 0.48219924, sigma = 3.2575193e-23 cm2
    EXPECT_NEAR(RadiativeCaptureStobbe(92, 500) / 3.2575192771e-23, 1.0, 1e-9);
    // bound-electron speed: hydrogen 1s (13.6 eV) moves at v/c = alpha
    EXPECT_NEAR(BoundElectronBeta(0.0136057) / 0.0072973525, 1.0, 1e-3);
    // quasi-free electrons at 500 MeV/u (beta_p = 0.75932): carbon all 6; gold:
    // K (eps 92.66 keV, beta_e 0.532), L (19.43 keV, 0.268) and M (6.99 keV,
    // 0.1637 = 0.2157 beta_p) are bound, N (2.23 keV, 0.0931) free: 79 - 2 - 8 - 18 = 51
    EXPECT_EQ(QuasiFreeElectrons(6, 500), 6);
    EXPECT_EQ(QuasiFreeElectrons(79, 500), 51);
    EXPECT_EQ(QuasiFreeElectrons(3, 500), 3);
    EXPECT_NEAR(RadiativeCaptureTotal(92, 6, 500), 3.2575192771e-23 * 6 * 1.2002, 1e-32);
    // K ionisation of U91+ in carbon: eta = (beta / alpha / 92)^2 = 1.2792226, the
    // universal function between eta 1.0 (0.6154) and 1.2 (0.6112): 0.6095363;
    // h = 0.25886537, b = 6 a0 / 92^2, sigma = 4 pi b^2 f (1 + (ln gamma^2 - beta^2) /
    // ln(2 beta^2 / h)) = 1.2818975e-22 cm2 (1 % for the tabulated function)
    EXPECT_NEAR(ProjectileKIonisation(92, 6, 500) / 1.281897531e-22, 1.0, 0.01);
    // slow collisions (eta <= 0.1, here U at 20 MeV/u: eta = 0.0923): the function
    // grows as eta^4 from its first tabulated point, never the -777 marker
    const double slow = ProjectileKIonisation(92, 6, 20);
    EXPECT_GT(slow, 0);
    EXPECT_LT(slow, ProjectileKIonisation(92, 6, 30));
    // the universal function at grid points takes the lower interval's end value
    EXPECT_NEAR(KIonisationUniversal(0.5), KIonisationTables[0][12], 1e-12);
    EXPECT_NEAR(KIonisationUniversal(95), KIonisationTables[2][21], 1e-12);
    EXPECT_EQ(KIonisationUniversal(0.1), -777);
    EXPECT_EQ(KIonisationUniversal(96), -777);
    // the asymptote meets the table at eta = 95: (0.2834 ln 95 + 1.2421313) / 95 = 0.026660
    EXPECT_NEAR(KIonisationAsymptote(95), 0.0266603, 1e-6);
}

// Eikonal capture from the shell file; the file name is written with a
// backslash and found below the given folder on any system.
TEST(EquilibriumThickness, ShellCaptureFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + "/";
    ASSERT_TRUE(WriteText(folder + "charge_data/x6.data", kCarbonShells));
    double first = -1, second = -1;
    ASSERT_EQ(ShellCaptureFromFile(92, 6, 500, first, second, folder), 1);
    // by hand: K block 2 * 1 * sigma(5.7, 92) = 2 * 2.4100750e-26; L block (nT = 2,
    // nP = 1, 2, each doubled) 1.1568792e-28; second pass (Zp - 0.3 for block 1,
    // Zp - 1 after; the nP = 1 term not doubled) 2.4445314e-26 + 1.0160037e-28
    EXPECT_NEAR(first / 4.8317187316e-26, 1.0, 1e-8);
    EXPECT_NEAR(second / 2.4546914625e-26, 1.0, 1e-8);
    EXPECT_NEAR(EikonalCapture(5.7, 92, 5.7, 1, 1, 500) / 2.410074970e-26, 1.0, 1e-8);
    EXPECT_EQ(EikonalCaptureSum(5.7, 92, 5.7, 2, 1, 1, 1, 500, 0), 0);

    // failures: the outputs are never left with partial sums
    struct Case
    {
        const char *text;
        int code;
    };
    // A shell number beyond the seven atomic shells (here 2e9, which made the
    // capture sum run for hours) is refused, and so is a charge that is not
    // positive or not below 1/alpha.
    const Case cases[] = {{"", -2},
                          {"0\n", -3},
                          {"-2\n", -3},
                          {"2\nK\n5.7\n5.7\n1\n1\n1\n1\nL\n1.85\n", -4},
                          {"1\nK\n5.7\n5.7\n1\n2000000000\n1\n1\n", -5},
                          {"1\nK\n5.7\n5.7\n1\n1\n0\n1\n", -5},
                          // charges that are no bound electron's (0 made the capture NaN)
                          {"1\nK\n0\n5.7\n1\n1\n1\n1\n", -6},
                          {"1\nK\nnan\n5.7\n1\n1\n1\n1\n", -6},
                          {"1\nK\n5.7\n140\n1\n1\n1\n1\n", -6}};
    for (const auto &c : cases) {
        ASSERT_TRUE(WriteText(folder + "charge_data/x7.data", c.text));
        first = second = -1;
        EXPECT_EQ(ShellCaptureFromFile(92, 7, 500, first, second, folder), c.code) << c.text;
        EXPECT_EQ(first, 0);
        EXPECT_EQ(second, 0);
    }
    // A refused value is named in the log with its file and shell.
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) { logged << m; });
    ASSERT_TRUE(WriteText(folder + "charge_data/x7.data", "1\nK\n5.7\n5.7\n1\n2000000000\n1\n1\n"));
    EXPECT_EQ(ShellCaptureFromFile(92, 7, 500, first, second, folder), -5);
    ASSERT_TRUE(WriteText(folder + "charge_data/x7.data", "1\nK\n5.7\n140\n1\n1\n1\n1\n"));
    EXPECT_EQ(ShellCaptureFromFile(92, 7, 500, first, second, folder), -6);
    qInstallMessageHandler(previous);
    ASSERT_EQ(logged.size(), 2);
    EXPECT_TRUE(logged[0].contains("x7.data") && logged[0].contains("2000000000")) << logged[0].toStdString();
    EXPECT_TRUE(logged[1].contains("x7.data") && logged[1].contains("140")) << logged[1].toStdString();

    first = second = -1;
    EXPECT_EQ(ShellCaptureFromFile(92, 8, 500, first, second, folder), -1); // no file: untouched
    EXPECT_EQ(first, -1);
}

// The cross-section estimate reads its shell file from the configuration
// folder; a missing file gives -777 (no value), never a number built on an
// unset capture term.
TEST(EquilibriumThickness, CrossSectionMethod)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString savedRoot = RootFolder;
    RootFolder = dir.path() + "/";
    Celement u(92, 146);
    Compound carbon(6, 100, 3);
    EXPECT_EQ(EquilibriumThickness(1, u, 500, carbon), -777);

    ASSERT_TRUE(WriteText(RootFolder + "wavocfg/charge_data/x6.data", kCarbonShells));
    const double d = EquilibriumThickness(1, u, 500, carbon);
    // 4.6 / (sigma_c / 2 + sigma_i) * At * 1.660538921e-21 mg, with sigma_c the
    // radiative (2.3457e-22) plus non-radiative (4.83e-26) capture and sigma_i
    // the K ionisation reduced by (1 + (alpha * 92 / 2)^2)^-2 = 0.80557
    const double sc = RadiativeCaptureTotal(92, 6, 500) + 4.8317187316e-26;
    const double si =
        ProjectileKIonisation(92, 6, 500) * std::pow(1 + std::pow(0.5 * 0.007297352521 * 92, 2), -2);
    EXPECT_NEAR(d, 4.6 / (sc / 2 + si) * carbon.ingredients[0].mass * 1.660538921e-21, 1e-9 * d);
    // the two methods agree within a factor of two for this case
    const double dg = EquilibriumThickness(0, u, 500, carbon);
    EXPECT_GT(d / dg, 0.5);
    EXPECT_LT(d / dg, 2.0);
    RootFolder = savedRoot;
}

TEST(ChargeStateSetRecordTest, ConstructAndRelease)
{
    OptionsRecordType options;
    OptionsRecordType *saved = OptionsRecord;
    OptionsRecord = &options;
    options.StageCount = 3;
    ChargeStateSetRecord r;
    r.visited = 7;
    r.prefixFailed = true;
    ConstructChargeStateSetRecord(r, 2);
    EXPECT_EQ(r.visited, 0);
    EXPECT_FALSE(r.prefixFailed);
    EXPECT_EQ(r.stageIndex, 2);
    EXPECT_EQ(r.prefixCount, 3);
    ASSERT_NE(r.prefixCharges, nullptr);
    ReleaseChargeStateSetRecord(r);
    EXPECT_EQ(r.prefixCharges, nullptr);

    // No stage counted yet (0 at start-up, -1 before the chain is counted):
    // a fragment made now still carries one stage charge, and the record
    // must hold a prefix charge for it, or the engine writes past the array.
    for (const int count : {0, -1}) {
        options.StageCount = count;
        const Creglage fragment(92, 146, 0);
        ConstructChargeStateSetRecord(r, 0);
        EXPECT_GE(r.prefixCount, std::max(fragment.stageCount, 1)) << count;
        for (int s = 0; s < std::max(fragment.stageCount, 1); ++s) r.prefixCharges[s] = 92;
        ReleaseChargeStateSetRecord(r);
    }
    OptionsRecord = saved;
}

// The shell files are read from the configuration folder whatever folder the
// program was started in: started elsewhere (the current folder holds no
// charge_data), the cross-section estimate still finds the target's file.
TEST(EquilibriumThickness, ShellFileFoundWhateverTheCurrentFolder)
{
    QTemporaryDir root, elsewhere;
    ASSERT_TRUE(root.isValid() && elsewhere.isValid());
    const QString savedRoot = RootFolder, savedCurrent = QDir::currentPath();
    RootFolder = root.path() + "/";
    ASSERT_TRUE(WriteText(RootFolder + "wavocfg/charge_data/x6.data", kCarbonShells));
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    double first = 0, second = 0;
    const int rc = ShellCaptureFromFile(92, 6, 500, first, second);
    const double d = EquilibriumThickness(1, Celement(92, 146), 500, Compound(6, 100, 3));
    QDir::setCurrent(savedCurrent);
    RootFolder = savedRoot;
    EXPECT_EQ(rc, 1);
    EXPECT_NEAR(first / 4.8317187316e-26, 1.0, 1e-8); // the hand value of ShellCaptureFile
    EXPECT_GT(d, 0);
}
