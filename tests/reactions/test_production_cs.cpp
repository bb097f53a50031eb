// The production cross-section dispatcher: choice of model by mechanism, the
// pick-up rule, the limits, the light-fragment factor of model 3, the sum over
// the target's elements and the busy count; the combinatorial functions.
#include "reactions/production_cs.h"

#include "core/crosssections/user_cross_sections.h"
#include "core/gui_services.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/fragmentation_cs.h"
#include "reactions/reaction_settings.h"
#include "tests/support/beam_line_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

class DispatcherTest : public BeamLineTest
{
protected:
    void SetUp() override
    {
        BeamLineTest::SetUp();
        Projectile = new Cproj(36, 50, 36, 500.0, 1.0, 1); // 86Kr
        dispatcher = new ProductionCS(nullptr);
        OptionsRecord->Reaction = 0;
        OptionsRecord->CrossSection = 2;
    }
    void TearDown() override
    {
        EXPECT_EQ(CrossSectionBusyCount, 0); // back where it was after every call
        delete dispatcher;
        delete FragmentationCascade;
        FragmentationCascade = nullptr;
        delete Projectile;
        Projectile = nullptr;
        UnitCrossSectionMode = false;
        EPAX_p_H = 1;
        LastZAskMode = 1;
        LastZInput = 130;
        LastZToCalculate = 130;
        UnattendedRunFlag = 0;
        InstallLastZDialog(nullptr);
        BeamLineTest::TearDown();
    }
    Compound &Target() { return *dynamic_cast<BLOCK_Compound *>(TargetBlock); }
    // EPAX 2.15 of the beam on the target's first element for (Z, N).
    double Epax2(int Z, int N, int flag = 0)
    {
        const CIngradient &t = Target().ingredients[0];
        return Epax2CrossSection(86, 36, t.A, t.Z, Z + N, Z, flag);
    }
    ProductionCS *dispatcher = nullptr;
};

} // namespace

TEST_F(DispatcherTest, ParametrisedModelsOnASingleElementTarget)
{
    const CIngradient &t = Target().ingredients[0];
    ASSERT_EQ(t.Z, 4);
    const int Z = 30, A = 70;
    struct Case
    {
        int model;
        double expected;
    } cases[] = {
        {1, Epax1CrossSection(86, 36, t.A, 4, A, Z)},      {2, Epax2CrossSection(86, 36, t.A, 4, A, Z, 0)},
        {3, Epax2CrossSection(86, 36, t.A, 4, A, Z, 1)},   {4, Epax3CrossSection(86, 36, t.A, 4, A, Z)},
        {5, FracsCrossSection(86, 36, t.A, 4, A, Z, 300)}, {9, Epax2CrossSection(86, 36, t.A, 4, A, Z, 0)},
        {-1, Epax2CrossSection(86, 36, t.A, 4, A, Z, 0)}, // flag clear: EPAX 2.15
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(dispatcher->CrossSection(Z, A, c.model, false), c.expected) << c.model;
    // By mechanism with -1: the options' model.
    OptionsRecord->CrossSection = 4;
    EXPECT_DOUBLE_EQ(dispatcher->CrossSection(Z, A, -1, true), cases[3].expected);
    // Mechanism 7 takes the options' model whatever is passed, also without the flag.
    OptionsRecord->Reaction = 7;
    EXPECT_DOUBLE_EQ(dispatcher->CrossSection(Z, A, 1, false), cases[3].expected);
    EXPECT_DOUBLE_EQ(dispatcher->CrossSection(Z, A, 1, true), cases[3].expected);
    // Model 5 is FRACS at 300 MeV/u whatever the beam energy.
    OptionsRecord->Reaction = 0;
    Projectile->energy = 50;
    EXPECT_DOUBLE_EQ(dispatcher->CrossSection(Z, A, 5, false), cases[4].expected);
    EXPECT_EQ(dispatcher->projectileA, 86);
    EXPECT_EQ(dispatcher->projectileZ, 36);
}

TEST_F(DispatcherTest, PickUpRule)
{
    const int Zb = 36, Nb = 50;
    const double below = Epax2(Zb, Nb - 1); // sigma(Zb, Nb - 1)
    // One and two neutrons picked up at the projectile's charge.
    EXPECT_NEAR(dispatcher->CrossSection(Zb, Zb + Nb + 1, 2, false), 0.01 * below, 1e-12 * below);
    EXPECT_NEAR(dispatcher->CrossSection(Zb, Zb + Nb + 2, 2, false), 2e-5 * below, 1e-12 * below);
    // One proton and one neutron: 0.001 (sigma(Zb, Nb - 1) + sigma(Zb - 1, Nb)).
    const double both = 0.001 * (below + Epax2(Zb - 1, Nb));
    EXPECT_NEAR(dispatcher->CrossSection(Zb + 1, Zb + Nb + 2, 2, false), both, 1e-12 * both);
    // Two protons and three neutrons: then 0.002 and 0.0004 for the larger count, 0.2 for the smaller.
    EXPECT_NEAR(dispatcher->CrossSection(Zb + 2, Zb + Nb + 5, 2, false), both * 0.002 * 0.0004 * 0.2,
                1e-12 * both * 1.6e-7);
    // Four protons at the projectile's neutron number: 0.01 g then 0.002, 0.0004, 0.00008.
    const double g = Epax2(Zb - 1, Nb - 0);
    EXPECT_NEAR(dispatcher->CrossSection(Zb + 4, Zb + 4 + Nb, 2, false), 0.01 * g * 0.002 * 0.0004 * 0.00008,
                1e-12 * g * 6.4e-12);
    // Two neutrons picked up below the projectile's charge: factors r and r/5,
    // r = min(0.2 sigma(Z, Nb) / sigma(Z, Nb - 1), 0.01).
    const double s = Epax2(30, Nb), e = Epax2(30, Nb - 1);
    const double r = std::min(0.2 * s / e, 0.01);
    EXPECT_NEAR(dispatcher->CrossSection(30, 30 + Nb + 2, 2, false), s * r * 0.2 * r, 1e-12 * s * r * r);
    // Beyond four picked-up nucleons: 1e-99 for every parametrisation.
    for (int model : {1, 2, 3, 4, 5}) {
        EXPECT_EQ(dispatcher->CrossSection(Zb + 5, Zb + 5 + 40, model, false), 1e-99);
        EXPECT_EQ(dispatcher->CrossSection(30, 30 + Nb + 5, model, false), 1e-99);
    }
}

TEST_F(DispatcherTest, LightFragmentFactorOfModelThree)
{
    const double factors[] = {900, 90, 9, 3, 1};
    for (int Z = 1; Z <= 5; ++Z) {
        const int A = 2 * Z + 1;
        const double plain = Epax2(Z, A - Z, 1);
        EPAX_p_H = 1;
        EXPECT_NEAR(dispatcher->CrossSection(Z, A, 3, false), factors[Z - 1] * plain,
                    1e-12 * factors[Z - 1] * plain)
            << Z;
        EPAX_p_H = 0;
        EXPECT_NEAR(dispatcher->CrossSection(Z, A, 3, false), plain, 1e-12 * plain) << Z;
    }
    // Model 2 never gets it.
    EPAX_p_H = 1;
    EXPECT_NEAR(dispatcher->CrossSection(1, 2, 2, false), Epax2(1, 1), 1e-12 * Epax2(1, 1));
}

TEST_F(DispatcherTest, MechanismsAnsweredWithoutASum)
{
    OptionsRecord->Reaction = 8; // ISOL mode
    EXPECT_EQ(dispatcher->CrossSection(30, 70, -1, true), 1);
    EXPECT_EQ(dispatcher->CrossSection(90, 250, -1, true), 1);
    // Fission fragments beyond the fissile projectile: 0.
    OptionsRecord->Reaction = 3;
    EXPECT_EQ(dispatcher->CrossSection(37, 80, -1, true), 0);
    EXPECT_EQ(dispatcher->CrossSection(30, 81, -1, true), 0);
    // No fusion compound: no fusion-fission fragment.
    OptionsRecord->Reaction = 2;
    EXPECT_EQ(dispatcher->CrossSection(30, 70, -1, true), 0);
}

TEST_F(DispatcherTest, UnitMode)
{
    UnitCrossSectionMode = true;
    for (int m : {1, 2, 3, 7, 8, 9}) {
        OptionsRecord->Reaction = m;
        EXPECT_EQ(dispatcher->CrossSection(30, 70, -1, true), 1) << m;
        EXPECT_EQ(dispatcher->CrossSection(30, 70, 2, false), 1) << m;
    }
    // Fragmentation is computed as usual, with the options' model for -1.
    OptionsRecord->Reaction = 0;
    OptionsRecord->CrossSection = 4;
    const CIngradient &t = Target().ingredients[0];
    EXPECT_DOUBLE_EQ(dispatcher->CrossSection(30, 70, -1, true), Epax3CrossSection(86, 36, t.A, 4, 70, 30));
}

TEST_F(DispatcherTest, SumOverTheElementsOfTheTarget)
{
    // CH2: carbon with one third and hydrogen with two thirds of the atoms.
    Compound &ch2 = Target();
    ch2.SetIngredientZ(0, 6, true);
    ch2.SetIngredientUsed(1, true, true);
    ch2.SetIngredientZ(1, 1, true);
    ch2.SetIngredientAtoms(1, 2, true);
    ch2.UpdateFractions();
    const CIngradient &c = ch2.ingredients[0], &h = ch2.ingredients[1];
    ASSERT_DOUBLE_EQ(c.atomicFraction, 1.0 / 3);
    ASSERT_DOUBLE_EQ(h.atomicFraction, 2.0 / 3);
    for (int model : {1, 4, 5}) {
        auto f = [&](const CIngradient &t) {
            return model == 1   ? Epax1CrossSection(86, 36, t.A, t.Z, 70, 30)
                   : model == 4 ? Epax3CrossSection(86, 36, t.A, t.Z, 70, 30)
                                : FracsCrossSection(86, 36, t.A, t.Z, 70, 30, 300);
        };
        const double expected = f(c) / 3 + 2 * f(h) / 3;
        EXPECT_NEAR(dispatcher->CrossSection(30, 70, model, false), expected, 1e-12 * expected) << model;
    }
    EXPECT_EQ(dispatcher->targetZ, 1); // the last element summed

    // The same sum for any projectile and material, pick-up rule included.
    const Celement kr(36, 50), fragment(36, 51);
    const double e = Epax2CrossSection(86, 36, c.A, 6, 85, 36, 0) / 3 +
                     2 * Epax2CrossSection(86, 36, h.A, 1, 85, 36, 0) / 3;
    EXPECT_NEAR(ProductionCS::Epax2InMaterial(fragment, kr, ch2), 0.01 * e, 1e-12 * e);
    // No 1e-99 limit there: six picked-up neutrons get 0.01 and five more factors.
    const double six = 0.01 * e * 0.002 * 0.0004 * 0.00008 * 0.000016 * 0.0000032;
    EXPECT_NEAR(ProductionCS::Epax2InMaterial(Celement(36, 56), kr, ch2), six, 1e-12 * six);
}

// Abrasion-ablation: the last-Z question, asked inside the dispatcher's sum.
TEST_F(DispatcherTest, AbrasionAblationAsksForTheLastZ)
{
    static int asked = 0;
    static int busyWhileAsked = -1;
    static int answerMode = 0;
    asked = 0;
    InstallLastZDialog([](const Celement &nucleus, int &lastZ, int &mode) {
        ++asked;
        busyWhileAsked = CrossSectionBusyCount;
        lastZ = 20;
        mode = answerMode;
        return nucleus.Z == 30;
    });
    // A cascade that cannot be computed gives 1e-99 instead of 0.
    EXPECT_EQ(dispatcher->CrossSection(30, 70, 0, false), 1e-99);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(busyWhileAsked, 1);
    EXPECT_EQ(LastZToCalculate, 20);
    // A stored cascade answers without asking; forgetting it asks again.
    auto forget = [] {
        delete FragmentationCascade;
        FragmentationCascade = nullptr;
    };
    forget();
    // Rejected.
    EXPECT_EQ(dispatcher->CrossSection(31, 70, 0, false), 1e-99);
    // A cross section entered by hand comes from the user list.
    CrossSectionList list;
    list.Set(Celement(30, 40), 12.5, 0, 0);
    UserCrossSections = &list;
    answerMode = -1;
    EXPECT_EQ(dispatcher->CrossSection(30, 70, 0, false), 12.5);
    UserCrossSections = nullptr;
    // Unattended runs and mode 0 do not ask.
    asked = 0;
    UnattendedRunFlag = 1;
    LastZInput = 7;
    forget();
    dispatcher->CrossSection(30, 70, 0, false);
    EXPECT_EQ(LastZToCalculate, 7);
    LastZAskMode = 0;
    UnattendedRunFlag = 0;
    forget();
    dispatcher->CrossSection(30, 70, 0, false);
    EXPECT_EQ(asked, 0);
    // Abrasion-ablation has no pick-up limit.
    answerMode = 0;
    EXPECT_EQ(dispatcher->CrossSection(45, 100, 0, false), 1e-99);
}

TEST(CombinatorialFunctions, FactorialsAndBinomials)
{
    EXPECT_EQ(LongFactorial(-3), 1.0L);
    EXPECT_EQ(LongFactorial(1), 1.0L);
    EXPECT_EQ(LongFactorial(10), 3628800.0L);
    EXPECT_EQ(InverseBinomialOrOne(5, 4), 1.0L);
    EXPECT_NEAR(double(InverseBinomialOrOne(2, 4)), 1.0 / 6, 1e-16);
}

namespace {
// Exact binomial coefficients as big integers in base 1e9.
using Big = std::vector<uint32_t>;
void MultiplyBy(Big &b, uint32_t m)
{
    uint64_t carry = 0;
    for (uint32_t &d : b) {
        const uint64_t v = uint64_t(d) * m + carry;
        d = uint32_t(v % 1000000000u);
        carry = v / 1000000000u;
    }
    while (carry) {
        b.push_back(uint32_t(carry % 1000000000u));
        carry /= 1000000000u;
    }
}
void DivideBy(Big &b, uint32_t m)
{
    uint64_t rest = 0;
    for (size_t i = b.size(); i-- > 0;) {
        const uint64_t v = rest * 1000000000u + b[i];
        b[i] = uint32_t(v / m);
        rest = v % m;
    }
    while (b.size() > 1 && b.back() == 0) b.pop_back();
}
long double ToLongDouble(const Big &b)
{
    long double v = 0;
    for (size_t i = b.size(); i-- > 0;) v = v * 1e9L + b[i];
    return v;
}
} // namespace

// k!(n-k)!/n! against the exact binomial coefficient C(n, k) = prod (n-i)/(i+1).
TEST(CombinatorialFunctions, InverseBinomialAgreesWithExactArithmetic)
{
    for (int n = 0; n <= 250; ++n) {
        Big c{1};
        for (int k = 0; k <= n; ++k) {
            const long double exact = 1.0L / ToLongDouble(c);
            EXPECT_NEAR(double(InverseBinomial(k, n) / exact), 1.0, 1e-14) << "n=" << n << " k=" << k;
            MultiplyBy(c, uint32_t(n - k));
            DivideBy(c, uint32_t(k + 1));
        }
    }
}

// Without pick-up the chances of every charge at fixed prefragment mass sum to 1
// (Vandermonde's identity).
TEST(CombinatorialFunctions, PrefragmentFactorSumsToOneOverTheCharges)
{
    const int Ap = 238, Zp = 92, Np = 146;
    for (int A = 1; A <= Ap; ++A) {
        long double sum = 0;
        for (int Z = std::max(0, A - Np); Z <= std::min(Zp, A); ++Z)
            sum += PrefragmentCombinatorialFactor(A, Z, Ap, Zp, 9, 4);
        EXPECT_NEAR(double(sum), 1.0, 1e-12) << A;
    }
    // A picked-up neutron from 9Be adds the chance 5/9 of drawing a neutron.
    const long double removed = PrefragmentCombinatorialFactor(237, 92, Ap, Zp, 9, 4);
    EXPECT_NEAR(double(PrefragmentCombinatorialFactor(238, 92, Ap, Zp, 9, 4)), 1.0, 1e-15);
    EXPECT_NEAR(double(PrefragmentCombinatorialFactor(239, 92, Ap, Zp, 9, 4)), 5.0 / 9, 1e-15);
    EXPECT_NEAR(double(removed), 146.0 / 238, 1e-15);
}

TEST_F(DispatcherTest, CreatedOnceAndReleased)
{
    CreateCrossSectionDispatcher(nullptr);
    ProductionCS *first = CrossSectionDispatcher;
    ASSERT_NE(first, nullptr);
    CreateCrossSectionDispatcher(nullptr);
    EXPECT_EQ(CrossSectionDispatcher, first);
    EXPECT_EQ(FragmentationCascade, nullptr); // the caches start empty
    EXPECT_EQ(CoulombFissionTable, nullptr);
    ReleaseCrossSectionDispatcher();
    EXPECT_EQ(CrossSectionDispatcher, nullptr);
}

// Far from the projectile a parametrisation can underflow to 0 for the fragment
// and its neighbour alike (EPAX 3.1a, 238U, Z = 2 with one neutron more than
// the beam): the pick-up ratio 0/0 must not turn the answer into NaN.
TEST_F(DispatcherTest, PickUpOfAnUnderflowedFragmentIsZero)
{
    Projectile->Set(92, 146, 92);
    const CIngradient &t = Target().ingredients[0];
    ASSERT_EQ(Epax3CrossSection(238, 92, t.A, 4, 148, 2), 0);
    ASSERT_EQ(Epax3CrossSection(238, 92, t.A, 4, 147, 2), 0);
    EXPECT_EQ(dispatcher->CrossSection(2, 149, 4, false), 0);
}
