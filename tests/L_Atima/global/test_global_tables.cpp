// Checks of the GLOBAL atomic data tables against published reference values and
// against physical limits of the hydrogenic PWBA ionisation functions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "L_Atima/global/global_cross_sections.h"
#include "L_Atima/global/global_tables.h"
#include "data/generator_global/hydrogenic_pwba.h"

namespace {

const IonisationTable &Table(const char *key)
{
    for (const auto &t : IonisationTables)
        if (std::strcmp(t.key, key) == 0) return t;
    return IonisationTables[0];
}

// K-shell function at theta = 1 (Benka and Kropf, ADNDT 22 (1978) 219 values
// as the GLOBAL code quotes them for eta 0.1..95): the tables hold them
// exactly.
TEST(GlobalTables, KIonisationTablesHoldThePublishedThetaOneValues)
{
    const double ref[3][22] = {
        {0.04118, 0.06292, 0.0876, 0.1142, 0.142,  0.1703, 0.2262, 0.2794, 0.3282, 0.3722, 0.4113,
         0.4535,  0.4888,  0.5182, 0.5422, 0.5617, 0.5773, 0.5895, 0.5988, 0.6058, 0.6107, 0.6138},
        {0.6154, 0.6112, 0.5965, 0.5767, 0.5549, 0.5325, 0.4908, 0.4526, 0.419,  0.3895, 0.3638,
         0.3359, 0.3119, 0.2912, 0.2731, 0.2572, 0.2431, 0.2305, 0.2193, 0.2091, 0.1998, 0.1914},
        {0.1837,  0.1585,  0.1396,  0.1249, 0.1132,  0.1035,  0.08869, 0.0777,  0.06923, 0.06251, 0.05704,
         0.05147, 0.04694, 0.04317, 0.04,   0.03728, 0.03492, 0.03286, 0.03104, 0.02942, 0.02797, 0.02666}};
    for (int t = 0; t < 3; ++t)
        for (int k = 0; k < 22; ++k)
            EXPECT_EQ(KIonisationTables[t][k], ref[t][k]) << "table " << t << " point " << k;
    // The 23rd points of the first two tables (eta 1 and 10) repeat the first
    // points of the next tables.
    EXPECT_EQ(KIonisationTables[0][22], 0.6154);
    EXPECT_EQ(KIonisationTables[1][22], 0.1837);
}

// The rows of the GLOBAL code's own tables that are known are held exactly as
// they are known (the other rows are computed): the K table at its lowest and
// highest velocity (eta = 0.01 and 86.6; the lowest-velocity row lies 25 %
// below the hydrogenic PWBA value there, the code's row is kept), the M tables
// at their lowest velocity (stored in descending theta), and all 22 rows of the
// high-velocity K coefficients.
TEST(GlobalTables, KnownRowsOfTheIonisationTablesAreHeldExactly)
{
    struct Row
    {
        const char *key;
        int row; // 0-based
        double v[4];
    };
    const Row rows[] = {{"fk0", 0, {1.593e-05, 1.765e-05, 1.938e-05, 2.128e-05}},
                        {"fk0", 39, {0.1467, 0.07049, 0.03332, 0.01572}},
                        {"fm3", 0, {116.5, 110, 103.3, 96.54}},
                        {"fm2", 0, {76.63, 67.37, 58.18, 49.39}},
                        {"fm1", 0, {26.25, 21.69, 17.23, 13.18}}};
    for (const Row &r : rows)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(Table(r.key).rows[r.row][j], r.v[j]) << r.key << " row " << r.row;

    const KAsymptotePoint k[22] = {
        {1, 0.2834, 1.6476, 8.0519},      {0.95, 0.3264, 1.6806, 7.8541},   {0.9, 0.3784, 1.6972, 7.6611},
        {0.85, 0.4422, 1.6887, 7.4946},   {0.8, 0.5211, 1.6427, 7.3903},    {0.75, 0.62, 1.5404, 7.4064},
        {0.7, 0.7458, 1.3538, 7.6383},    {0.68, 0.8056, 1.2465, 7.8236},   {0.66, 0.8721, 1.1154, 8.0813},
        {0.64, 0.9462, 0.956, 8.4285},    {0.62, 1.029, 0.763, 8.8861},     {0.6, 1.1218, 0.5299, 9.4803},
        {0.58, 1.2262, 0.2488, 10.2433},  {0.56, 1.3442, -0.0899, 11.2154}, {0.54, 1.4779, -0.4981, 12.4471},
        {0.52, 1.6303, -0.9905, 14.0021}, {0.5, 1.8046, -1.5852, 15.9609},  {0.48, 2.005, -2.3054, 18.4262},
        {0.46, 2.2369, -3.1798, 21.5302}, {0.44, 2.5065, -4.2455, 25.4435}, {0.42, 2.8221, -5.5499, 30.3892},
        {0.4, 3.1943, -7.1547, 36.6612}};
    for (int i = 0; i < 22; ++i) {
        EXPECT_EQ(KAsymptoteTable[i].theta, k[i].theta) << i;
        EXPECT_EQ(KAsymptoteTable[i].A, k[i].A) << i;
        EXPECT_EQ(KAsymptoteTable[i].B, k[i].B) << i;
        EXPECT_EQ(KAsymptoteTable[i].C, k[i].C) << i;
    }
}

// Bethe's closed-form 1s generalised oscillator strength (Landau-Lifshitz
// section 148) and the Nordsieck-integral matrix element used for the L and M
// shells are independent derivations; they must agree.
TEST(GlobalTables, NordsieckFormFactorEqualsBetheClosedFormFor1s)
{
    hydrogenic_pwba::FormFactor ff(1, 0, 24);
    for (double k : {0.2, 1.0, 4.0})
        for (double q : {0.05, 1.0, 5.0}) EXPECT_NEAR(ff(k, q) / hydrogenic_pwba::BetheG1s(k, q), 1.0, 1e-6);
}

// Bethe sum rule: at large momentum transfer all strength is in the continuum,
// Int dE G(E, q) = 1 for every subshell.
TEST(GlobalTables, FormFactorsSatisfyTheBetheSumRule)
{
    std::vector<double> gx, gw;
    hydrogenic_pwba::FormFactor::GaussLegendre(12, gx, gw);
    const int shells[5][2] = {{2, 0}, {2, 1}, {3, 0}, {3, 1}, {3, 2}};
    for (const auto &s : shells) {
        hydrogenic_pwba::FormFactor ff(s[0], s[1], 24);
        const double q = 3.0;
        double sum = 0.0;
        for (int e = 0; e < 48; ++e) {
            const double a = e * 0.25, b = a + 0.25;
            for (size_t i = 0; i < gx.size(); ++i) {
                const double k = 0.5 * (a + b) + 0.5 * (b - a) * gx[i];
                sum += 0.5 * (b - a) * gw[i] * 2.0 * k * ff(k, q);
            }
        }
        EXPECT_NEAR(sum, 1.0, 2e-3) << "n=" << s[0] << " l=" << s[1];
    }
}

// High-velocity limit at theta = 1: F -> (M^2 ln eta + C)/eta with M^2 = 0.2834
// (the dipole strength of hydrogen 1s to the continuum, Inokuti, Rev. Mod. Phys.
// 43 (1971) 297); the slope of eta*F against ln eta between eta = 45 and 95 is
// within a few percent of 0.2834.
TEST(GlobalTables, KFunctionHasTheBetheLogarithmAtHighVelocity)
{
    const double f45 = KIonisationTables[2][11], f95 = KIonisationTables[2][21];
    const double slope = (95 * f95 - 45 * f45) / std::log(95.0 / 45.0);
    EXPECT_NEAR(slope, 0.2834, 0.02);
}

// Low-velocity limit: F -> 2^17 eta^4 / 45 (Walske; Merzbacher and Lewis),
// with a correction linear in eta: the ratio at eta = 0.002 and 0.004
// extrapolates linearly to 1 at eta = 0 (theta = 1).
TEST(GlobalTables, KFunctionLowVelocityLimit)
{
    hydrogenic_pwba::UniversalFunction k(1, 0, 2.0, 4.0);
    auto ratio = [&](double eta) { return k(eta, 1.0) / (std::pow(2.0, 17) / 45.0 * std::pow(eta, 4)); };
    EXPECT_NEAR(2.0 * ratio(0.002) - ratio(0.004), 1.0, 0.02); // O(eta^2) left
}

TEST(GlobalTables, BindingEnergiesOfKnownRowsAreHeldExactly)
{
    // {Z, B1..B6}: the rows of the GLOBAL code's own binding table that are
    // known are held exactly; the NIST ionisation energies of the other rows
    // differ from such rows by up to 11 % (U), so they are not used there.
    struct Row
    {
        int z;
        double b[6];
    };
    const Row rows[] = {{1, {13.6, 1, 1, 1, 1, 1}},
                        {2, {54.33, 24.98, 1, 1, 1, 1}},
                        {3, {122, 74.45, 5.343, 1, 1, 1}},
                        {11, {1575, 1384, 322, 47.69, 4.962, 1}},
                        {30, {11170, 10650, 2523, 1542, 677, 21.2}},
                        {92, {126000, 124000, 31180, 23440, 11700, 6701}},
                        {120, {263422, 257407, 66525, 46045, 25039, 14662}}};
    for (const auto &r : rows) {
        const auto &t = ShellBindingTable[r.z];
        const double got[6] = {t.B1, t.B2, t.B3, t.B4, t.B5, t.B6};
        EXPECT_EQ(t.Z, r.z);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(got[i], r.b[i]) << "Z=" << r.z << " B" << i + 1;
    }
    // Shells fill in order: B1 > B2 > ... for every ion that has them.
    for (int z = 1; z <= 120; ++z) {
        const auto &t = ShellBindingTable[z];
        const double b[6] = {t.B1, t.B2, t.B3, t.B4, t.B5, t.B6};
        for (int i = 1; i < 6; ++i) {
            if (b[i] != 1.0) {
                EXPECT_LT(b[i], b[i - 1]) << "Z=" << z;
            }
        }
    }
}

TEST(GlobalTables, TargetAtomsOfPrintedRows)
{
    // gases keep the marker atom densities 0.005 (diatomic) and 0.003 (noble)
    EXPECT_DOUBLE_EQ(TargetAtomTable[1].atomDensity, 0.005);
    EXPECT_DOUBLE_EQ(TargetAtomTable[2].atomDensity, 0.003);
    EXPECT_DOUBLE_EQ(TargetAtomTable[7].atomDensity, 0.005);
    EXPECT_NEAR(TargetAtomTable[1].density, 0.089, 0.001);
    EXPECT_NEAR(TargetAtomTable[2].density, 0.1785, 0.0005);
    EXPECT_NEAR(TargetAtomTable[7].density, 1.25, 0.002);
    EXPECT_NEAR(TargetAtomTable[3].atomDensity, 4.634, 0.002);
    EXPECT_NEAR(TargetAtomTable[3].density, 534, 0.5);
    EXPECT_NEAR(TargetAtomTable[96].atomDensity, 3.29, 0.01);
    EXPECT_NEAR(TargetAtomTable[96].density, 13510, 1);
    EXPECT_EQ(TargetAtomTable[97].Z, 6.6);
    EXPECT_EQ(TargetAtomTable[97].atomDensity, 6.08);
    EXPECT_EQ(TargetAtomTable[97].density, 1385);
    // mass per atom rho/n is what the code uses: for every solid it is A/N_A
    // (C: 12.011 u -> 1.9945e-23 g, U: 238.03 u -> 3.9526e-22 g)
    EXPECT_NEAR(TargetAtomTable[6].density * 1e-3 / (TargetAtomTable[6].atomDensity * 1e22), 1.9945e-23,
                1e-26);
    EXPECT_NEAR(TargetAtomTable[92].density * 1e-3 / (TargetAtomTable[92].atomDensity * 1e22), 3.9526e-22,
                1e-25);
}

} // namespace
