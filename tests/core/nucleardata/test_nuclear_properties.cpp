// Nuclear properties from masses, checked against AME2016 (M. Wang et al.,
// Chin. Phys. C 41 (2017) 030003; data/sources/mass16.txt). The effective mass
// table is filled here from that file's measured mass excesses; the reference
// values are worked out by hand from the same masses (keV) in the comments.
#include "ame2016_masses.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nucleardata/nuclear_properties.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace {
class NuclearPropertiesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedLevel = InitLevel;
        InitLevel = 2;
        savedMasses = MassTables;
        savedProjectile = Projectile;
        masses = NewAme2016MassTables();
        MassTables = masses;
        ASSERT_NE(masses->effectiveTable.Value(208, 82), -777);
    }
    void TearDown() override
    {
        MassTables = savedMasses;
        delete masses;
        delete Projectile;
        Projectile = savedProjectile;
        InitLevel = savedLevel;
    }
    static double Value(int Z, int N, int type, double *error = nullptr)
    {
        return Celement(Z, N).MassDerivedValue(type, error, EffectiveMassMethod, false);
    }

    MassTableSet *masses = nullptr;
    MassTableSet *savedMasses = nullptr;
    Cproj *savedProjectile = nullptr;
    int savedLevel = 0;
};
} // namespace

TEST_F(NuclearPropertiesTest, SeparationAndDecayEnergiesMatchAme2016)
{
    // S1n = ME(Z,N-1) - ME + ME(n), S2n = ME(Z,N-2) - ME + 2 ME(n),
    // S1p = ME(Z-1,N) - ME + ME(1H), S2p = ME(Z-2,N) - ME + 2 ME(1H),
    // Qa = ME - ME(Z-2,N-2) - ME(4He), Qb- = ME - ME(Z+1,N-1);
    // ME(n) = 8071.317, ME(1H) = 7288.971, ME(4He) = 2424.916 keV.
    // Masses (keV) in the order ME, ME(Z,N-1), ME(Z,N-2), ME(Z-1,N), ME(Z-2,N),
    // ME(Z-2,N-2), ME(Z+1,N-1); -777 marks a value with a nucleus not measured.
    //  11Li  40728.254, 33052.624, 24954.902, 49197.143, -, -, 20177.167
    //        S1n = 33052.624 - 40728.254 + 8071.317 = 395.687; S2n = 24954.902 - 40728.254 + 16142.634 =
    //        369.282 S1p = 49197.143 - 40728.254 + 7288.971 = 15757.860; Qb- = 40728.254 - 20177.167 =
    //        20551.087
    //  12C   0, 10649.396, 15698.672, 8667.707, 12607.488, 4941.671, 17338.068
    //        S1n 18720.713, S2n 31841.306, S1p 15956.678, S2p 27185.429, Qa = 0 - 4941.671 - 2424.916 =
    //        -7366.587, Qb- = -17338.068
    //  16O   -4737.001, 2855.605, 8007.781, 101.439, 3019.893, 0, 10680.253
    //        S1n 15663.923, S2n 28887.417, S1p 12127.411, S2p 22334.835, Qa -7161.917, Qb- -15417.254
    //  40Ca  -34846.384, -27282.702, -22058.499, -33807.190, -34714.821, -30231.540, -20523.335
    //        S1n 15634.999, S2n 28930.519, S1p 8328.165, S2p 14709.504, Qa -7039.760, Qb- -14323.049
    //  48Ca  -44224.629, -42344.418, -43139.361, -35711.976, -29772.926, -32673.255, -44503.842
    //        S1n 9951.528, S2n 17227.902, S1p 15801.624, S2p 29029.644, Qa -13976.290, Qb- 279.213
    //  56Ni  -53907.539, -45335.849, -39278.308, -54029.883, -56254.500, -48330.363, -38643.029
    //        S1n 16643.007, S2n 30771.865, S1p 7166.627, S2p 12230.980, Qa -8002.092, Qb- -15264.510
    //  90Zr  -88772.535, -84875.561, -83628.871, -87708.352, -87921.618, -84523.089, -82661.519
    //        S1n 11968.291, S2n 21286.298, S1p 8353.154, S2p 15428.858, Qa -6674.361, Qb- -6111.016
    //  120Sn -91098.369, -90065.022, -91652.853, -87699.281, -86701.641, -88712.480, -88417.761
    //        S1n 9104.664, S2n 15588.150, S1p 10688.059, S2p 18974.669, Qa -4810.805, Qb- -2680.608
    //  132Sn -76546.542, -77264.571, -80132.206, -68025.030, -61117.589, -67241.890, -79635.271
    //        S1n 7353.288, S2n 12556.970, S1p 15810.483, S2p 30006.894, Qa -11729.568, Qb- 3088.729
    //  208Pb -21748.598, -22452.047, -23785.584, -21034.451, -20945.801, -24690.145, -18870.223
    //        S1n 7367.868, S2n 14105.648, S1p 8003.118, S2p 15380.738, Qa 516.631, Qb- -2878.375
    //  212Po -10369.487, -12432.571, -15953.137, -11859.131, -14728.502, -21748.598, -8628.221
    //        S1n 6008.233, S2n 10558.984, S1p 5799.327, S2p 10218.926, Qa 8954.195, Qb- -1741.266
    //  238U  47307.783, 45390.194, 42444.644, 47527.619, 46255.198, 40613.009, 47454.656
    //        S1n 6153.728, S2n 11279.495, S1p 7508.807, S2p 13525.356, Qa 4269.858, Qb- -146.873
    // The Qb- values are also the file's own "BETA-DECAY ENERGY" column (e.g.
    // 48Ca 279.213, 208Pb -2878.375, 238U -146.873 keV).
    const struct
    {
        int Z, N;
        double S1n, S2n, S1p, S2p, Qa, Qb; // keV
    } cases[] = {
        {3, 8, 395.687, 369.282, 15757.860, -777, -777, 20551.087},
        {6, 6, 18720.713, 31841.306, 15956.678, 27185.429, -7366.587, -17338.068},
        {8, 8, 15663.923, 28887.417, 12127.411, 22334.835, -7161.917, -15417.254},
        {20, 20, 15634.999, 28930.519, 8328.165, 14709.504, -7039.760, -14323.049},
        {20, 28, 9951.528, 17227.902, 15801.624, 29029.644, -13976.290, 279.213},
        {28, 28, 16643.007, 30771.865, 7166.627, 12230.980, -8002.092, -15264.510},
        {40, 50, 11968.291, 21286.298, 8353.154, 15428.858, -6674.361, -6111.016},
        {50, 70, 9104.664, 15588.150, 10688.059, 18974.669, -4810.805, -2680.608},
        {50, 82, 7353.288, 12556.970, 15810.483, 30006.894, -11729.568, 3088.729},
        {82, 126, 7367.868, 14105.648, 8003.118, 15380.738, 516.631, -2878.375},
        {84, 128, 6008.233, 10558.984, 5799.327, 10218.926, 8954.195, -1741.266},
        {92, 146, 6153.728, 11279.495, 7508.807, 13525.356, 4269.858, -146.873},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "Z " << c.Z << " N " << c.N);
        const double expected[6] = {c.S1n, c.S2n, c.S1p, c.S2p, c.Qa, c.Qb};
        const int types[6] = {MqS1n, MqS2n, MqS1p, MqS2p, MqQalpha, MqQbetaMinus};
        for (int i = 0; i < 6; ++i) {
            const double value = Value(c.Z, c.N, types[i]);
            if (expected[i] == -777)
                EXPECT_EQ(value, -777) << MassQuantityNames[types[i]];
            else
                EXPECT_NEAR(value * 1000, expected[i], 1.0) << MassQuantityNames[types[i]];
        }
    }
}

TEST_F(NuclearPropertiesTest, ErrorsAndMissingValues)
{
    // 208Pb S1n: errors 1.148 and 1.147 keV in quadrature = 1.623 keV.
    double error;
    Value(82, 126, MqS1n, &error);
    EXPECT_NEAR(error * 1000, 1.623, 0.002);
    // Binding energy per nucleon of 208Pb: (126 x 8071.317 + 82 x 7288.971 +
    // 21748.598) / 208 = (1016985.939 + 597695.590 + 21748.598) / 208 =
    // 1636430.127 / 208 = 7867.453 keV (the file's own column: 7867.453).
    EXPECT_NEAR(Value(82, 126, MqBindingEnergyPerA, &error) * 1000, 7867.453, 1.0);
    EXPECT_NEAR(error * 1000, 1.148 / 208, 1e-4);

    EXPECT_EQ(Value(8, 0, MqS1n), -777);                                        // no neutron to remove
    EXPECT_EQ(Value(1, 0, MqS2p), -777);                                        // Z < 2
    EXPECT_EQ(Celement(20, 28).MassDerivedValue(32, &error, 201, false), -777); // unknown type
    // A nucleus beyond the measured masses: every value that needs it is missing.
    EXPECT_EQ(Value(50, 100, MqMassExcess), -777);
    EXPECT_EQ(Value(50, 100, MqS1n), -777);
    EXPECT_EQ(Value(50, 101, MqS1n), -777);
    EXPECT_EQ(Value(50, 100, MqDn), -777);
    EXPECT_EQ(Value(50, 100, MqStability), -777);
    // A hydrogen isotope loses its proton to free neutrons, ME(0, N) = N x
    // 8071.317: S1p(3H) = 2 x 8071.317 + 7288.971 - 14949.810 = 8481.795 keV.
    EXPECT_NEAR(Value(1, 2, MqS1p) * 1000, 8481.795, 1.0);
    // The liquid-drop formula (method a = 1): its mass excess has error 0, its
    // binding energy no error at all, and so neither has B/A.
    const int formula = MassTableSet::MethodCode(1, 0, 2);
    const Celement sn(50, 70);
    sn.MassDerivedValue(MqMassExcess, &error, formula, false);
    EXPECT_EQ(error, 0.0);
    EXPECT_GT(sn.MassDerivedValue(MqBindingEnergy, &error, formula, false), 900.0);
    EXPECT_EQ(error, -777);
    sn.MassDerivedValue(MqBindingEnergyPerA, &error, formula, false);
    EXPECT_EQ(error, -777);
    // A known mass with an unknown error gives an unknown error.
    masses->effectiveTable.SetValue(207, 82, -22.452047, -777);
    Value(82, 126, MqS1n, &error);
    EXPECT_EQ(error, -777);
}

TEST_F(NuclearPropertiesTest, PairingIndicatorsAndParities)
{
    // Odd/even selections: Dno needs odd N, Dne even N, Dpo odd Z, Dpe even Z.
    EXPECT_EQ(Value(50, 70, MqDno), -777);
    EXPECT_EQ(Value(50, 71, MqDne), -777);
    EXPECT_EQ(Value(50, 70, MqDpo), -777);
    EXPECT_EQ(Value(51, 70, MqDpe), -777);
    EXPECT_EQ(Value(50, 71, MqDna), -777); // N odd
    // 120Sn: S1n(121Sn) = ME(120Sn) - ME(121Sn) + 8071.317
    //   = -91098.369 + 89197.265 + 8071.317 = 6170.213; S1n(120Sn) = 9104.664;
    //   S1n(119Sn) = -91652.853 + 90065.022 + 8071.317 = 6483.486.
    // Dn (even N) = -(6170.213 - 9104.664) = 2934.451 keV;
    // Pn(3) = -0.25 (6170.213 - 2 x 9104.664 + 6483.486) = 1388.907 keV.
    EXPECT_NEAR(Value(50, 70, MqDn) * 1000, 2934.451, 1.0);
    EXPECT_NEAR(Value(50, 70, MqDne) * 1000, 2934.451, 1.0);
    EXPECT_NEAR(Value(50, 70, MqPn3) * 1000, 1388.907, 1.0);
    // Pn(4) = -0.25 (3 ME(120) - ME(121) - 3 ME(119) + ME(118))
    //       = -0.25 (-273295.107 + 89197.265 + 270195.066 - 91652.853) = 1388.907 keV:
    // the same combination of masses as Pn(3).
    EXPECT_NEAR(Value(50, 70, MqPn4) * 1000, 1388.907, 1.0);
    // Dna and Dnb are half-sum and half-difference of Dne(Z, N) and Dno(Z, N-1).
    const double dne = Value(50, 70, MqDne), dno = Value(50, 69, MqDno);
    EXPECT_NEAR(Value(50, 70, MqDna), (dne + dno) / 2, 1e-9);
    EXPECT_NEAR(Value(50, 70, MqDnb), (dne - dno) / 2, 1e-9);
    EXPECT_NEAR(Value(50, 70, MqDnbPlusDpb), Value(50, 70, MqDnb) + Value(50, 70, MqDpb), 1e-9);
}

TEST_F(NuclearPropertiesTest, StabilityThresholds)
{
    // 208Pb: all four separation energies positive: min(S2n, S2p) / 2 =
    // 14105.648 / 2 = 7052.824 keV, below the liquid-drop barrier - 1 MeV.
    double error;
    EXPECT_NEAR(Value(82, 126, MqStability, &error) * 1000, 7052.824, 1.0);
    // Type 16: plain minima, min(S1n, S2n) = 7367.868 vs min(S1p, S2p) = 8003.118.
    EXPECT_NEAR(Value(82, 126, MqSeparationMinimum) * 1000, 7367.868, 1.0);
    // 238U: S2n / 2 = 5639.748 keV lies above the highest fission barrier of
    // the seven models minus 1 MeV, which then takes its place with the error
    // doubled.
    double uError;
    const double u = Value(92, 146, MqStability, &uError);
    double F = -10;
    for (int model = 0; model <= 6; ++model)
        F = std::max(F, Celement(92, 146).FissionBarrier(0, 1, model, true) - 1);
    ASSERT_LT(F, 5.639748);
    EXPECT_DOUBLE_EQ(u, F);
    double s2nError;
    Value(92, 146, MqS2n, &s2nError);
    EXPECT_NEAR(uError, 2 * s2nError, 1e-12);
    // With the Coulomb barrier added to the proton energies type 15 can only grow for 208Pb.
    EXPECT_GE(Value(82, 126, MqStabilityCoulomb), Value(82, 126, MqStability));
}

TEST_F(NuclearPropertiesTest, EmissionBarriers)
{
    // Proton from 208Pb: 1.438 x 1 x 81 / (1.36 (1 + 207^1/3) + 0.5) =
    // 116.478 / (1.36 x 6.91522 + 0.5) = 116.478 / 9.90470 = 11.760 MeV.
    const Celement pb(82, 126);
    EXPECT_NEAR(pb.EmissionBarrier(1), 11.760, 0.002);
    EXPECT_GT(pb.EmissionBarrier(4), pb.EmissionBarrier(1));
    EXPECT_EQ(Celement(1, 2).EmissionBarrier(1), 0.0);
    EXPECT_EQ(Celement(2, 2).EmissionBarrier(2), 0.0);
    EXPECT_EQ(Celement(3, 1).EmissionBarrier(4), 0.0);
    EXPECT_EQ(pb.EmissionBarrier(3), 0.0);
}

TEST_F(NuclearPropertiesTest, QValuesOfFragments)
{
    // Beam 238U, fragment 132Sn, partner 106Mo (Z 42, N 64):
    // Qg = 47307.783 - (-76546.542) - (-76134.528) = 199988.853 keV;
    // error sqrt(1.493^2 + 1.976^2 + 9.14^2) = 9.470 keV.
    Projectile = new Cproj(92, 146, 92, 100, 1, 1);
    const Celement sn(50, 82);
    double error;
    EXPECT_NEAR(sn.ReactionQValue(&error, false, false, false) * 1000, 199988.853, 1.0);
    EXPECT_NEAR(error * 1000, 9.470, 0.01);
    // ME(beam) - ME(fragment) = 47307.783 + 76546.542 = 123854.325 keV.
    EXPECT_NEAR(sn.ProjectileQValue(&error, false, false) * 1000, 123854.325, 1.0);
    // A fragment lighter than the beam: ME(fragment) - ME(beam).
    EXPECT_NEAR(sn.FragmentationQValue() * 1000, -123854.325, 1.0);
    // dBE variant 2 of a fragment richer in neutrons than the beam is missing.
    EXPECT_EQ(Celement(92, 150).DeltaBindingEnergy(&error, 2), -777);
    // A partner off the chart.
    EXPECT_EQ(Celement(93, 146).ReactionQValue(&error, false, false, false), -777);
}

TEST_F(NuclearPropertiesTest, DeltaBindingEnergyAlongTheChain)
{
    // Variant 0 of the most bound isotope is 0; its neighbours lie above.
    double error;
    const Celement ca48(20, 28);
    const double d = ca48.DeltaBindingEnergy(&error, 0);
    EXPECT_GE(d, 0.0);
    // Tin: the largest binding energy among the measured isotopes belongs to
    // the heaviest bound ones; dBE of 120Sn against it is B(max) - B(120Sn).
    const double b120 = Celement(50, 70).BindingEnergyByMethod(120, 50, nullptr, 201);
    double bmax = -1e50;
    for (int n = 0; n <= 499; ++n) {
        const double b = Celement(50, 70).BindingEnergyByMethod(50 + n, 50, nullptr, 201);
        if (b != -777) bmax = std::max(bmax, b);
    }
    EXPECT_NEAR(Celement(50, 70).DeltaBindingEnergy(&error, 0), bmax - b120, 1e-9);
    // Variant 1 measures against B(Z, N-1).
    const double b119 = Celement(50, 69).BindingEnergyByMethod(119, 50, nullptr, 201);
    EXPECT_NEAR(Celement(50, 70).DeltaBindingEnergy(&error, 1), bmax - b119, 1e-9);
}

// Odd-even corrections from AME2016 masses (keV), by hand:
// S1n(119Sn) = 6483.486, S1n(120Sn) = 9104.664, S1n(121Sn) = 6170.213,
// S1n(122Sn) = -89197.265 + 89941.333 + 8071.317 = 8815.385.
// 120Sn: a = 9104.664 - (6483.486 + 6170.213) / 2 = 2777.8145, halved 1388.907.
// 121Sn: a = 6170.213 - (9104.664 + 8815.385) / 2 < 0 gives 0.
// S1p(119In) = -86701.641 + 87699.281 + 7288.971 = 8286.611,
// S1p(120Sn) = -87699.281 + 91098.369 + 7288.971 = 10688.059,
// S1p(121Sb) = -91098.369 + 89600.321 + 7288.971 = 5790.923;
// 120Sn: a = 10688.059 - (8286.611 + 5790.923) / 2 = 3649.292, halved 1824.646.
// With the beam 238U (ME 47307.783): ME(beam) - ME(120Sn) = 47307.783 +
// 91098.369 = 138406.152, less both corrections 135192.599 keV.
TEST_F(NuclearPropertiesTest, OddEvenCorrections)
{
    struct Case
    {
        int Z, N;
        double neutron, proton; // keV; -1: not checked
    };
    for (const Case &c : {Case{50, 70, 1388.907, 1824.646}, Case{50, 71, 0.0, -1}}) {
        SCOPED_TRACE(c.N);
        const Celement fragment(c.Z, c.N);
        EXPECT_NEAR(fragment.NeutronOddEvenCorrection() * 1000, c.neutron, 0.01);
        if (c.proton >= 0) {
            EXPECT_NEAR(fragment.ProtonOddEvenCorrection() * 1000, c.proton, 0.01);
        }
    }
    // A neighbour without a mass: missing.
    EXPECT_EQ(Celement(50, 100).NeutronOddEvenCorrection(), -777);

    Projectile = new Cproj(92, 146, 92, 100, 1, 1);
    const Celement sn(50, 70);
    double error;
    EXPECT_NEAR(sn.ProjectileQValue(&error, false, false) * 1000, 138406.152, 0.01);
    EXPECT_NEAR(sn.ProjectileQValue(&error, true, false) * 1000, 138406.152 - 1388.907, 0.01);
    EXPECT_NEAR(sn.ProjectileQValue(&error, true, true) * 1000, 135192.599, 0.01);
    // A fragment without a mass has no Q value.
    EXPECT_EQ(Celement(50, 100).ProjectileQValue(&error, true, true), -777);
    // The heaviest tin isotope with a mass has no neutron correction (no
    // heavier neighbour): the correction is left out.
    int N = 100;
    while (N > 50 && masses->effectiveTable.Value(50 + N, 50) == -777) --N;
    const Celement last(50, N);
    ASSERT_EQ(last.NeutronOddEvenCorrection(), -777);
    EXPECT_EQ(last.ProjectileQValue(&error, true, false), last.ProjectileQValue(&error, false, false));
}

// dBE of the weakly bound 11Li from AME2016 masses (keV), by hand:
// B(11Li) = 8 x 8071.317 + 3 x 7288.971 - 40728.254 = 45709.195 is the
// largest of the lithium chain; B(10Li) = 7 x 8071.317 + 21866.912 -
// 33052.624 = 45313.507. Variant 1: 45709.195 - 45313.507 = 395.688, and as
// S2n(11Li) = 24954.902 - 40728.254 + 16142.634 = 369.282 is below 1 MeV the
// result is scaled by 0.369282^0.03 = 0.970556: 384.037 keV; error
// sqrt(0.615^2 + 12.721^2) = 12.736 keV. Variant 2 with a beam of N = 9 is
// the same; a beam with fewer neutrons than the fragment gives -777.
TEST_F(NuclearPropertiesTest, DeltaBindingEnergyOfWeaklyBound)
{
    const Celement li11(3, 8);
    double error;
    EXPECT_NEAR(li11.DeltaBindingEnergy(&error, 0), 0.0, 1e-9);
    EXPECT_NEAR(li11.DeltaBindingEnergy(&error, 1) * 1000, 384.037, 0.01);
    EXPECT_NEAR(error * 1000, 12.736, 0.01);
    Projectile = new Cproj(3, 9, 3, 100, 1, 1);
    EXPECT_NEAR(li11.DeltaBindingEnergy(&error, 2) * 1000, 384.037, 0.01);
    delete Projectile;
    Projectile = new Cproj(3, 7, 3, 100, 1, 1);
    EXPECT_EQ(li11.DeltaBindingEnergy(&error, 2), -777);
    // 10Li with that beam: the maximum (N = 8) lies above the beam's N = 7 and
    // is replaced by B(10Li), but 10Li is unbound (S1n = -26.405 keV): -777.
    EXPECT_EQ(Celement(3, 7).DeltaBindingEnergy(&error, 2), -777);
}

// The data-base flag: with the data-base table's code the values up to type
// 10 come straight from the nuclide data base (made from AME2016: 208Pb S(n)
// 7367.868, S(2p) 15380.738 keV), type 6 and the higher types are computed
// from the table; with the user table's code only nuclei that carry a user
// value count.
TEST_F(NuclearPropertiesTest, DataBaseFlag)
{
    DBaseFile *savedNuclides = NuclideDataBase;
    NuclideDataBase = nullptr;
    ASSERT_EQ(OpenNuclideDataBase(QString(WAVO_CFG_DIR) + "/wavo2016.dbf"), 0);
    masses->dataBaseTable.CopyFrom(masses->effectiveTable);
    masses->dataBaseTable.extrapolate = false;
    const Celement pb(82, 126);
    double error;
    EXPECT_NEAR(pb.MassDerivedValue(MqS1n, &error, 0, true) * 1000, 7367.868, 0.01);
    EXPECT_NEAR(pb.MassDerivedValue(MqS2p, &error, 0, true) * 1000, 15380.738, 0.01);
    // Not held by the data base: from the table.
    EXPECT_NEAR(pb.MassDerivedValue(MqSd, &error, 0, true), Value(82, 126, MqSd), 1e-9);
    // The threshold from the data-base separation energies: min(S2n, S2p) / 2.
    EXPECT_NEAR(pb.MassDerivedValue(MqStability, &error, 0, true) * 1000, 7052.824, 0.01);
    // A nucleus beyond the data base.
    EXPECT_EQ(Celement(82, 300).MassDerivedValue(MqSd, &error, 0, true), -777);

    // The user table (code 100): a value read from the user's file (source
    // 1) counts, a computed one (source 0) only without the flag.
    masses->userTable.extrapolate = false;
    masses->userTable.StoreWithSource(208, 82, -21.0, 0.5, 1);
    masses->userTable.StoreWithSource(207, 82, -22.0, 0.5, 0);
    EXPECT_NEAR(pb.MassDerivedValue(MqMassExcess, &error, 100, true), -21.0, 1e-6);
    EXPECT_NEAR(error, 0.5, 1e-9);
    EXPECT_EQ(Celement(82, 125).MassDerivedValue(MqMassExcess, &error, 100, true), -777);
    EXPECT_NEAR(Celement(82, 125).MassDerivedValue(MqMassExcess, &error, 100, false), -22.0, 1e-6);

    NuclideDataBase->Close();
    delete NuclideDataBase;
    NuclideDataBase = savedNuclides;
}

// Q(EC) with the data-base flag: the data base keeps no Q(EC), so it is the
// difference of the two mass excesses the data base holds, and missing when
// either nucleus is not in it - whatever the data-base mass table holds (left
// empty here, as by a set without the data base read, or filled and
// extrapolating into empty cells, as the program's is).
// 208Pb -> 208Tl (AME2016, keV): -21748.598(1.148) - (-16750.132(1.854))
// = -4998.466, error sqrt(1.148^2 + 1.854^2) = 2.1807.
TEST_F(NuclearPropertiesTest, DataBaseFlagTakesQecFromStoredMassesOnly)
{
    DBaseFile *savedNuclides = NuclideDataBase;
    NuclideDataBase = nullptr;
    ASSERT_EQ(OpenNuclideDataBase(QString(WAVO_CFG_DIR) + "/wavo2016.dbf"), 0);
    const Celement pb208(82, 126), pb242(82, 160), mg40(12, 28);
    ASSERT_NE(mg40.DataBaseValue(MqMassExcess, nullptr), -777);
    ASSERT_EQ(Celement(11, 29).DataBaseValue(MqMassExcess, nullptr), -777);
    for (const bool filled : {false, true}) {
        SCOPED_TRACE(filled ? "data-base table filled" : "data-base table empty");
        if (filled) {
            masses->dataBaseTable.CopyFrom(masses->effectiveTable);
            masses->dataBaseTable.extrapolate = true;
            // The table would give 242Pb a mass.
            ASSERT_NE(masses->dataBaseTable.Value(242, 82), -777);
        }
        double error = 0;
        EXPECT_NEAR(pb208.MassDerivedValue(MqQbetaPlus, &error, 0, true) * 1000, -4998.466, 1e-3);
        EXPECT_NEAR(error * 1000, 2.1807, 1e-3);
        // 242Pb is not in the data base; 40Mg is, its daughter 40Na is not.
        EXPECT_EQ(pb242.MassDerivedValue(MqQbetaPlus, &error, 0, true), -777);
        EXPECT_EQ(error, -777);
        EXPECT_EQ(mg40.MassDerivedValue(MqQbetaPlus, &error, 0, true), -777);
        // Without the flag the table's masses count.
        if (filled) {
            EXPECT_NE(pb242.MassDerivedValue(MqQbetaPlus, &error, 0, false), -777);
        }
    }
    NuclideDataBase->Close();
    delete NuclideDataBase;
    NuclideDataBase = savedNuclides;
}

// Before a primary beam exists there is no reaction: every Q value and the
// dBE against the beam are unknown (nothing is read through a null beam), and
// a nucleus with N = 0 has no (Z, N - 1) to measure variant 1 against.
TEST_F(NuclearPropertiesTest, QValuesWithoutABeamAreUnknown)
{
    Cproj *const beam = Projectile;
    Projectile = nullptr;
    const Celement ca48(20, 28);
    double error = 0;
    EXPECT_EQ(ca48.ReactionQValue(&error, true, false, false), -777);
    EXPECT_EQ(error, -777);
    EXPECT_EQ(ca48.ProjectileQValue(&error, false, false), -777);
    EXPECT_EQ(ca48.FragmentationQValue(), -777);
    EXPECT_EQ(ca48.DeltaBindingEnergy(&error, 2), -777);
    Projectile = beam;
    EXPECT_EQ(Celement(2, 0, 2, false).DeltaBindingEnergy(&error, 1), -777);
}
