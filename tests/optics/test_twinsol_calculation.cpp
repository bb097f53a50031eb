// The calculation along the path of a twin-solenoid system: its grid, the
// matrix-carried envelope and ray against the system matrix, the traced ray
// against hand values (constant speed, time of flight, Busch's theorem) and
// the stops at an electrode or in the absorber, and the part of the path that
// a scan samples against the whole.
#include "optics/twinsol_calculation.h"

#include "core/distributions/distribution.h"
#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/beam.h"
#include "optics/solenoid.h"
#include "optics/twinsol_plot_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double SpeedOfLight = 299792458.0;

class TwinSolCalculationTest : public ::testing::Test
{
protected:
    void SetUp() override { OptionsRecord = new OptionsRecordType(); }
    void TearDown() override
    {
        delete OptionsRecord;
        OptionsRecord = nullptr;
    }
    static void SetRay(TwinSolSystem &s, double x, double t, double y, double p)
    {
        BEAM &r = *s.Beams[1];
        r[0] = x;
        r[1] = t;
        r[2] = y;
        r[3] = p;
    }
    const distribution &Curve(int i) const { return *data.Curves[i]; }
    TwinSolPlotData data;
};

TEST_F(TwinSolCalculationTest, GridFollowsTheDistanceAndTheStep)
{
    // trunc(1 + 7.4 / (20 * 0.002)) = trunc(186) = 186 intervals.
    EXPECT_EQ(TwinSolGridIntervals(7.4, 0.002), 186);
    TwinSolSystem s;
    ASSERT_EQ(CalculateTwinSolPath(s, data), 1);
    for (const distribution *c : data.Curves) {
        EXPECT_EQ(c->n, 186);
        EXPECT_DOUBLE_EQ(c->first, 0);
        EXPECT_DOUBLE_EQ(c->last, 7.4);
    }
    // The scratch system's grid reaches 1 mm further with as many intervals.
    ASSERT_EQ(CalculateTwinSolPath(s, data, 0.001), 1);
    EXPECT_EQ(Curve(0).n, 186);
    EXPECT_DOUBLE_EQ(Curve(0).last, 7.401);

    // A step that gives no grid calculates nothing and keeps the curves.
    const double bad[] = {0, -0.002, std::numeric_limits<double>::quiet_NaN(), 1e-12};
    for (double step : bad) {
        s.Step = step;
        EXPECT_EQ(CalculateTwinSolPath(s, data), 0) << step;
        EXPECT_EQ(Curve(0).n, 186);
    }
}

TEST_F(TwinSolCalculationTest, MatrixFamiliesCarryTheBeamAndTheRay)
{
    TwinSolSystem s;
    s.Solenoids[1].Use = 1;
    s.Solenoids[1].Direction = -1;
    const double sigma[4] = {1.5, 12, 2, 9};
    for (int j = 0; j < 4; ++j) (*s.Beams[0])[j] = sigma[j];
    SetRay(s, 1, 5, -2, 3);
    ASSERT_EQ(CalculateTwinSolPath(s, data), 1);
    const int S = TwinSolPlotData::Family(0), R = TwinSolPlotData::Family(1);
    const double ray[4] = {1, 5, -2, 3};
    for (int j = 0; j < 4; ++j) {
        EXPECT_DOUBLE_EQ(Curve(S + j).values[0], sigma[j]);
        EXPECT_DOUBLE_EQ(Curve(R + j).values[0], ray[j]);
    }

    // At three grid points, in, between and behind the solenoids, the
    // envelope is the root of the sum of (M_jk sigma_k)^2 and the ray M r.
    const double total = s.TotalLength();
    const double step = Curve(0).step;
    for (int i : {10, 27, 150}) {
        const OPTICAL_MATRIX m(s.MatrixUpTo(i * step));
        double e[4], q[4];
        for (int j = 0; j < 4; ++j) {
            double sum = 0, r = 0;
            for (int k = 0; k < 4; ++k) {
                sum += (m(j, k) * sigma[k]) * (m(j, k) * sigma[k]);
                r += m(j, k) * ray[k];
            }
            e[j] = std::sqrt(sum);
            q[j] = r;
            EXPECT_NEAR(Curve(S + j).values[i], e[j], 1e-9 * (1 + e[j])) << i << " " << j;
            EXPECT_NEAR(Curve(R + j).values[i], q[j], 1e-9 * (1 + std::fabs(q[j]))) << i << " " << j;
        }
        EXPECT_NEAR(Curve(S + 4).values[i], std::hypot(e[0], e[2]), 1e-9);
        EXPECT_NEAR(Curve(S + 5).values[i], std::hypot(e[1], e[3]), 1e-9);
        EXPECT_NEAR(Curve(R + 4).values[i], std::hypot(q[0], q[2]), 1e-9);
        EXPECT_NEAR(Curve(R + 5).values[i], std::hypot(q[1], q[3]), 1e-9);
    }

    // Behind the last solenoid a drift: X grows by T (mrad) times the
    // distance (m) in mm, and T stays.
    const int first = static_cast<int>(std::ceil(total / step)) + 1;
    ASSERT_LT(first + 10, Curve(0).n);
    for (int i = first; i < Curve(0).n; ++i) {
        EXPECT_NEAR(Curve(R + 1).values[i + 1], Curve(R + 1).values[first], 1e-9);
        EXPECT_NEAR(Curve(R).values[i + 1] - Curve(R).values[i], Curve(R + 1).values[i] * step, 1e-9);
        EXPECT_NEAR(Curve(R + 2).values[i + 1] - Curve(R + 2).values[i], Curve(R + 3).values[i] * step, 1e-9);
    }
}

TEST_F(TwinSolCalculationTest, AxialRayKeepsItsSpeedAndTakesTheTimeOfTheDrift)
{
    TwinSolSystem s;
    SetRay(s, 0, 0, 0, 0);
    ASSERT_EQ(CalculateTwinSolPath(s, data), 1);
    // 40Ar at 10 MeV/u: gamma = 1 + 10 / 931.494 (the atomic mass unit, MeV),
    // beta = sqrt(1 - 1/gamma^2) = 0.145362 by hand.
    const distribution &beta = Curve(TwinSolPlotData::Beta);
    for (int k = 0; k <= beta.n; ++k) EXPECT_NEAR(beta.values[k], 0.145362, 1e-6) << k;
    const double b = beta.values[0];
    const distribution &time = Curve(TwinSolPlotData::TimeOfFlight);
    for (int k = 0; k <= time.n; ++k)
        EXPECT_NEAR(time.values[k], 20 * k * s.Step / (b * SpeedOfLight) * 1e9, 1e-9) << k;
    // 7.44 m / (0.145362 c) = 170.727 ns.
    EXPECT_NEAR(time.values[186], 170.727, 5e-3);
    // On the axis the traced ray stays at 0 and its radius and angle too.
    const int T = TwinSolPlotData::Family(2);
    for (int j = 0; j < 6; ++j) EXPECT_EQ(Curve(T + j).values[100], 0) << j;
}

// Busch's theorem: through an axially symmetric field the canonical angular
// momentum, (x tan(phi) - y tan(theta)) / sqrt(1 + tan^2 theta + tan^2 phi)
// + Bz r^2 / (2 B rho) (mm mrad for r in mm, Bz in T, B rho in T m; the speed
// is constant), keeps its value. The ray of 1 mm, 2 mrad, -1 mm, 3 mrad starts
// with 1 * 3 - (-1) * 2 = 5.000 mm mrad (to the sixth order in the angles).
// The coil's field 1.7 m from its ends is still 0.2 % of its centre's, so the
// last point keeps its field term, which would cost 2 % if it were left out.
// In the coil's centre the field term is about 46 mm mrad, so the momentum
// there checks that the tracking bends with the relativistic rigidity
// gamma m v / q: with the rest mass alone it comes out 10 % low (4.53 at
// gamma = 1.0107). The recorded field is the mid-step one, so on the coil's
// flanks the sum is off by up to 0.1; at the centre and the ends it is not.
TEST_F(TwinSolCalculationTest, BuschTheoremHoldsThroughACentredSolenoid)
{
    TwinSolSystem s;
    s.Solenoids[0].FirstHalf = s.Solenoids[0].SecondHalf = 2;
    s.MaxDistance = 4;
    SetRay(s, 1, 2, -1, 3);
    ASSERT_EQ(CalculateTwinSolPath(s, data), 1);
    // B rho = p / q: 3.33564 T m per GeV/c.
    const double rigidity = 3.335640952 * s.Ion->MomentumPerCharge(s.Ion->energy);
    const int T = TwinSolPlotData::Family(2);
    auto momentum = [&](int i, bool withField = true) {
        const double x = Curve(T).values[i], y = Curve(T + 2).values[i];
        const double t = std::tan(Curve(T + 1).values[i] * 1e-3), p = std::tan(Curve(T + 3).values[i] * 1e-3);
        const double field = Curve(TwinSolPlotData::FieldZ).values[i] / (2 * rigidity);
        return (x * p - y * t) * 1e3 / std::sqrt(1 + t * t + p * p) + (withField ? field * (x * x + y * y) : 0);
    };
    EXPECT_NEAR(momentum(0, false), 5.000, 1e-4);
    const double start = momentum(0);
    const int last = Curve(T).n;
    // In the coil's centre the kinetic part alone swings far from it.
    EXPECT_LT(momentum(last / 2, false), -20);
    EXPECT_NEAR(momentum(last / 2), start, 0.01 * 5);
    EXPECT_NEAR(momentum(last), start, 0.003 * 5);
    // The field has turned the ray: the momentum is not trivially that of a drift.
    EXPECT_GT(std::fabs(Curve(T + 3).values[last] - 3), 0.5);
}

TEST_F(TwinSolCalculationTest, StopsLeaveTheTraceAtZeroAndTheMatrixCurvesWhole)
{
    TwinSolSystem s;
    for (int j = 0; j < 4; ++j) (*s.Beams[0])[j] = 1;
    SetRay(s, 0, 0, 0, 0);
    s.Solenoids[1].Use = 1;
    s.Solenoids[1].Electrode.Use = 1;
    ASSERT_EQ(CalculateTwinSolPath(s, data), -777 * 2);
    const int T = TwinSolPlotData::Family(2);
    // The axial ray meets the inner electrode of the second solenoid, which
    // lies behind the first solenoid.
    const int n = Curve(0).n;
    int stop = 0;
    while (stop <= n && Curve(TwinSolPlotData::Beta).values[stop] > 0) ++stop;
    EXPECT_GT(stop * 20 * s.Step, s.Solenoids[1].Offset);
    EXPECT_LT(stop * 20 * s.Step, s.TotalLength());
    for (int i = stop; i <= n; ++i) {
        for (int j = 0; j < 6; ++j) EXPECT_EQ(Curve(T + j).values[i], 0) << i;
        EXPECT_EQ(Curve(TwinSolPlotData::Beta).values[i], 0) << i;
        EXPECT_EQ(Curve(TwinSolPlotData::TimeOfFlight).values[i], 0) << i;
    }
    SetRay(s, 1, 0, 0, 0);
    ASSERT_EQ(CalculateTwinSolPath(s, data), -777 * 2);
    // The matrix-carried ray still reaches the end.
    EXPECT_NE(Curve(TwinSolPlotData::Family(1)).values[n], 0);
    EXPECT_GT(Curve(TwinSolPlotData::Family(0)).values[n], 0);

    s.Solenoids[1].Electrode.Use = 0;
    s.UseAbsorber = 1;
    s.Absorber.SetThickness(1e5, 3);
    EXPECT_EQ(CalculateTwinSolPath(s, data), -779);
    EXPECT_EQ(Curve(TwinSolPlotData::Beta).values[n], 0);
    EXPECT_NE(Curve(TwinSolPlotData::Family(1)).values[n], 0);
}

// A scan samples one family at one path length: the part of the calculation
// that a straight-line interpolation there reads must be the whole
// calculation's, bit for bit (the same products and steps, fewer of them).
TEST_F(TwinSolCalculationTest, ThePartAroundAPointReadsAsTheWholePath)
{
    TwinSolSystem s;
    s.Solenoids[1].Use = 1;
    s.Solenoids[1].Direction = -1;
    for (int j = 0; j < 4; ++j) (*s.Beams[0])[j] = 1 + j;
    SetRay(s, 2, 15, -1, 5);
    TwinSolPlotData whole;
    ASSERT_EQ(CalculateTwinSolPath(s, whole), 1);
    const double step = whole.Curves[0]->step;
    // The ends, a grid point, between points in the coils and in the drift,
    // and off the grid on both sides (the whole path is taken there).
    const double at[] = {0, 3 * step, 7.5 * step, 0.3, 0.9, 1.0, 5.55, 7.4 - 0.5 * step, 7.4, 9, -1};
    const int traced = TwinSolPlotData::Family(2);
    for (double z : at)
        for (int parts : {1, 2, 3}) {
            const bool matrices = parts & 1, trace = parts & 2;
            EXPECT_EQ(CalculateTwinSolPathAround(s, data, z, matrices, trace), 1) << z;
            for (int c = 0; c < TwinSolPlotData::CurveCount; ++c) {
                if (c < traced ? !matrices : !trace) continue;
                EXPECT_EQ(Curve(c).ValueAt(z, 1, false), whole.Curves[c]->ValueAt(z, 1, false))
                    << z << " " << parts << " curve " << c;
            }
        }
    // A ray that stops at an electrode stops in the part that reaches it.
    s.Solenoids[1].Electrode.Use = 1;
    SetRay(s, 0, 0, 0, 0);
    EXPECT_EQ(CalculateTwinSolPathAround(s, data, 0.2, false, true), 1);
    EXPECT_EQ(CalculateTwinSolPathAround(s, data, 7, false, true), -777 * 2);
    EXPECT_EQ(CalculateTwinSolPathAround(s, data, 7, true, false), 1);
}

} // namespace
