#include "core/distributions/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {
// Puts the generator back into its load-time state (stored state 13).
struct RandomFixture : ::testing::Test
{
    void SetUp() override
    {
        RandomState = 13;
        RandomDrawCounter = 0;
    }
};
} // namespace

TEST_F(RandomFixture, ReferenceSequenceFromLoadState)
{
    // Park-Miller from the unmasked state 13 ^ 123459876 = 123459881:
    // 16807 * 123459881 mod (2^31 - 1) = 521016965, then 1441301936, 346100192
    // (hand-checked with exact integer arithmetic); results = state / (2^31 - 1).
    const int32_t states[3] = {521016965, 1441301936, 346100192};
    const double results[3] = {0.24261743074404887, 0.6711585152294294, 0.16116546101922424};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(RandomUniform(), results[k]) << k;
        EXPECT_EQ(RandomState ^ RandomStateMask, states[k]) << k;
    }
    EXPECT_EQ(RandomDrawCounter, 3);
}

// The step of the generator against Schrage's decomposition written out here, for states at the edges
// of its arithmetic (multiples of 127773 and their neighbours, the modulus, 0, negative states a seed can
// leave) and along a long run; and Park and Miller's published check (Comm. ACM 31 (1988) 1192): from
// state 1 the 10 000th state is 1043618065.
TEST_F(RandomFixture, EveryStateStepsAsSchragesDecomposition)
{
    const auto schrage = [](int32_t s) {
        const int32_t k = s / 127773;
        s = 16807 * (s - 127773 * k) - 2836 * k;
        if (s < 0) s += 2147483647;
        return s;
    };
    std::vector<int32_t> states = {1,           2,           16807,      127772,     127773,     127774,
                                   2 * 127773,  2147483646,  2147483647, 0,          -1,         -2,
                                   -127773,     -127774,     -2147483647, INT32_MIN, 1043618065, 123459881};
    for (int32_t k = 1; k <= 16807; k += 997) states.insert(states.end(), {k * 127773 - 1, -k * 127773 + 1});
    for (const int32_t s : states) {
        RandomState = s ^ RandomStateMask;
        const double u = RandomUniform();
        const int32_t expected = schrage(s);
        EXPECT_EQ(RandomState ^ RandomStateMask, expected) << s;
        EXPECT_EQ(u, expected * 4.656612875245797e-10) << s;
    }
    RandomState = 1 ^ RandomStateMask;
    int32_t reference = 1;
    for (int n = 0; n < 1000000; ++n) {
        RandomUniform();
        reference = schrage(reference);
        ASSERT_EQ(RandomState ^ RandomStateMask, reference) << n;
        if (n + 1 == 10000) {
            EXPECT_EQ(reference, 1043618065);
        }
    }
}

TEST_F(RandomFixture, UniformStaysInsideOpenInterval)
{
    double lo = 1, hi = 0, sum = 0;
    const int n = 200000;
    for (int i = 0; i < n; ++i) {
        const double u = RandomUniform();
        lo = std::min(lo, u);
        hi = std::max(hi, u);
        sum += u;
    }
    EXPECT_GT(lo, 0.0);
    EXPECT_LT(hi, 1.0);
    EXPECT_NEAR(sum / n, 0.5, 5 * std::sqrt(1.0 / 12 / n));
}

TEST_F(RandomFixture, ReseedsAfterTenMillionDraws)
{
    RandomDrawCounter = 10000000; // not above the limit yet: plain step
    RandomUniform();
    EXPECT_EQ(RandomState ^ RandomStateMask, 521016965);
    EXPECT_EQ(RandomDrawCounter, 10000001);
    RandomUniform(); // above the limit: reseed from the clock first
    EXPECT_EQ(RandomDrawCounter, 0);
}

TEST_F(RandomFixture, GaussIsTwelveUniformsMinusSix)
{
    double sum = 0;
    for (int k = 0; k < 12; ++k) sum += RandomUniform();
    SetUp();
    EXPECT_DOUBLE_EQ(RandomGauss(2.0, 0.5), 2.0 + 0.5 * (sum - 6.0));
    SetUp();
    EXPECT_DOUBLE_EQ(RandomGaussUnguarded(2.0, 0.5), 2.0 + 0.5 * (sum - 6.0));
    EXPECT_EQ(RandomDrawCounter, 12);
}

// The Gaussian family draws its twelve uniforms at once (each state from the first); the numbers, the
// states and the draw counts must be those of twelve RandomUniform calls in turn, written out here: from
// the edge states of the step, along a long run from a fixed seed, and with the counter about the reseed
// limit (where a reseed falls among the twelve, the count must show it at the same draw).
TEST_F(RandomFixture, TwelveDrawSumsAreTheSerialDraws)
{
    const auto serialSum = [] {
        double sum = 0.0;
        for (int k = 0; k < 12; ++k) sum += RandomUniform();
        return sum - 6.0;
    };
    struct Draw
    {
        double value;
        int32_t state, counter;
    };
    // Each helper of the family once (or its serial form), noting the value, the state and the count.
    const auto drawWith = [&](int32_t state, int32_t counter, bool serial, std::vector<Draw> &out) {
        const int32_t unmasked = state ^ RandomStateMask;
        const bool stuck = unmasked == 0 || unmasked == 2147483647;
        RandomState = state;
        RandomDrawCounter = counter;
        const auto note = [&](double v) { out.push_back({v, RandomState, RandomDrawCounter}); };
        if (serial) {
            note(1.5 + 0.25 * serialSum());
            note(-2.0 + 3.0 * serialSum());
            const bool left = 0.3 > (0.3 + 0.7) * RandomUniform();
            const double g = std::fabs(serialSum());
            note(left ? 4.0 - 0.3 * g : 4.0 + 0.7 * g);
            // (States 0 and 2^31 - 1 stay 0: the sum -6 is never within a narrow cut.)
            const double limit = stuck ? 6.5 : 0.5;
            double t = serialSum();
            while (std::fabs(t) > limit) t = serialSum();
            note(1.0 + 2.0 * t);
        } else {
            note(RandomGauss(1.5, 0.25));
            note(RandomGaussUnguarded(-2.0, 3.0));
            note(RandomTwoSidedGauss(4.0, 0.3, 0.7));
            note(RandomTruncatedGauss(1.0, 2.0, stuck ? 13.0 : 1.0));
        }
    };
    std::vector<int32_t> states = {13, 1, 2, 16807, 127773, 2147483646, 2147483647, 0, -1, -127774, INT32_MIN};
    for (int32_t k = 1; k < 16807; k += 1201) states.push_back(k * 127773 - 1);
    for (const int32_t s : states) {
        std::vector<Draw> fast, serial;
        drawWith(s ^ RandomStateMask, 0, false, fast);
        drawWith(s ^ RandomStateMask, 0, true, serial);
        ASSERT_EQ(fast.size(), serial.size());
        for (size_t i = 0; i < fast.size(); ++i) {
            EXPECT_EQ(fast[i].value, serial[i].value) << s << " " << i;
            EXPECT_EQ(fast[i].state, serial[i].state) << s << " " << i;
            EXPECT_EQ(fast[i].counter, serial[i].counter) << s << " " << i;
        }
    }
    RandomState = 12345;
    std::vector<double> fast, serial;
    for (int n = 0; n < 200000; ++n) fast.push_back(RandomGauss(0.0, 1.0));
    const int32_t fastState = RandomState;
    RandomState = 12345;
    RandomDrawCounter = 0;
    for (int n = 0; n < 200000; ++n) serial.push_back(0.0 + 1.0 * serialSum());
    EXPECT_EQ(fast, serial);
    EXPECT_EQ(fastState, RandomState);
    // About the limit: the draw that finds the counter above 10,000,000 reseeds and leaves it at 0.
    for (int32_t counter = 10000000 - 13; counter <= 10000001; ++counter) {
        RandomState = 12345;
        RandomDrawCounter = counter;
        RandomGaussUnguarded(0.0, 1.0);
        const int reseedAt = 10000001 - counter; // the draw (0..11) that reseeds
        const int32_t expected = reseedAt <= 11 ? 11 - reseedAt : counter + 12;
        EXPECT_EQ(RandomDrawCounter, expected) << counter;
        if (reseedAt > 11) {
            const int32_t after = RandomState;
            RandomState = 12345;
            RandomDrawCounter = counter;
            serialSum();
            EXPECT_EQ(after, RandomState) << counter;
        }
    }
}

TEST_F(RandomFixture, GaussWithoutWidthDrawsNothing)
{
    EXPECT_EQ(RandomGauss(5, 0), 5);
    EXPECT_EQ(RandomGauss(5, -1), 5);
    EXPECT_EQ(RandomTwoSidedGauss(0, 0, 0), 0);
    EXPECT_EQ(RandomDrawCounter, 0);
    EXPECT_EQ(RandomState, 13);
}

TEST_F(RandomFixture, GaussFamilyBounds)
{
    double truncatedTight = 0, truncatedWide = 0, sumsq = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        const double g = RandomGaussUnguarded(1.0, 2.0);
        EXPECT_LE(std::fabs(g - 1.0), 12.0);
        sumsq += (g - 1.0) * (g - 1.0);
        EXPECT_LE(RandomTwoSidedGauss(0, 1, 0), 0.0);
        EXPECT_GE(RandomTwoSidedGauss(0, 0, 1), 0.0);
        truncatedTight = std::max(truncatedTight, std::fabs(RandomTruncatedGauss(0, 1, 0.05)));
        truncatedWide = std::max(truncatedWide, std::fabs(RandomTruncatedGauss(0, 1, 2)));
    }
    // The sum of 12 uniforms has variance exactly 12/12 = 1.
    EXPECT_NEAR(std::sqrt(sumsq / n), 2.0, 0.05);
    EXPECT_LE(truncatedTight, 1.0); // cut below a tenth of sigma falls at one sigma
    EXPECT_GT(truncatedTight, 0.95);
    EXPECT_LE(truncatedWide, 2.0);
    EXPECT_GT(truncatedWide, 1.9);
    EXPECT_EQ(RandomTruncatedGauss(3, 0, 1), 3);
}

TEST_F(RandomFixture, TwoSidedChoosesSidesByWidth)
{
    int left = 0;
    const int n = 40000;
    for (int i = 0; i < n; ++i)
        if (RandomTwoSidedGauss(0, 1, 3) < 0) ++left;
    EXPECT_NEAR(double(left) / n, 0.25, 0.01); // probability L / (L + R)
}

TEST_F(RandomFixture, DirectionsAndPoints)
{
    double cosSum = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        const double theta = RandomPolarAngle();
        EXPECT_GE(theta, 0.0);
        EXPECT_LE(theta, M_PI);
        cosSum += std::cos(theta);
        const double phi = RandomAzimuth();
        EXPECT_GE(phi, 0.0);
        EXPECT_LT(phi, 2 * M_PI);

        double x, y, z;
        EXPECT_EQ(RandomPoint3D(0, 2.5, x, y, z, 0), 2.5);
        EXPECT_NEAR(x * x + y * y + z * z, 6.25, 1e-12);
        const double r = RandomPoint3D(1, 2.5, x, y, z, 0);
        EXPECT_LE(r, 2.5);
        EXPECT_NEAR(std::sqrt(x * x + y * y + z * z), r, 1e-12);
        const double r2 = RandomPoint2D(1, 1.0, x, y, 0);
        EXPECT_NEAR(std::hypot(x, y), r2, 1e-12);
        EXPECT_EQ(RandomPoint2D(0, 1.5, x, y, 0), 1.5);
        EXPECT_NEAR(std::hypot(x, y), 1.5, 1e-12);
    }
    EXPECT_NEAR(cosSum / n, 0.0, 0.02); // isotropic: <cos theta> = 0
}

TEST_F(RandomFixture, UniformBallFillsVolumeEvenly)
{
    // Inside a ball, the fraction within half the radius is (1/2)^3 = 1/8.
    int inner = 0;
    const int n = 40000;
    double x, y, z;
    for (int i = 0; i < n; ++i)
        if (RandomPoint3D(1, 1.0, x, y, z, 0) < 0.5) ++inner;
    EXPECT_NEAR(double(inner) / n, 0.125, 0.006);
}

TEST_F(RandomFixture, RectanglePoints)
{
    double x, y;
    for (int i = 0; i < 2000; ++i) {
        RandomRectanglePoint(1, 3, 3, 0, 1, x, y, 0, 0); // equal ends widen by 0.1
        EXPECT_GE(x, 3.0);
        EXPECT_LT(x, 3.1);
        RandomRectanglePoint(0, 2, -1, 0, 4, x, y, 0, 0); // ends put in order
        const bool onBorder = x == -1 || x == 2 || y == 0 || y == 4;
        EXPECT_TRUE(onBorder) << x << " " << y;
        EXPECT_TRUE(x >= -1 && x <= 2 && y >= 0 && y <= 4);
    }
    x = y = 7;
    const int32_t before = RandomDrawCounter;
    RandomRectanglePoint(5, 0, 1, 0, 1, x, y, 0, 0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(RandomDrawCounter, before + 2); // both uniforms are drawn whatever the kind
}
