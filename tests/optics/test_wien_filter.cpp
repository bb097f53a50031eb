// Wien filter: the selected velocity of the crossed fields, the fields set
// for a velocity, and the first-order map against the parabolic crossed-field
// deflection worked by hand.
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "optics/block_factory.h"
#include "optics/block_wien.h"

#include "tests/support/beam_line_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
using WienTest = TunedBeamLineTest;

// A filter at 300 kV/m and 200 G with its computed map in mm, mrad and %;
// null when the map could not be computed.
BLOCK_Wien *ComputedFilter()
{
    auto *w = new BLOCK_Wien(nullptr, nullptr);
    w->ElectricField = 300;
    w->MagneticField = 200;
    if (w->CalcMatrix(true) != 1) return nullptr;
    w->Maps.Own.ChangeUnits(0, 1, 0);
    return w;
}
} // namespace

TEST_F(WienTest, DefaultsAndFactory)
{
    auto *w = dynamic_cast<BLOCK_Wien *>(MakeBlock(BLOCK::Wien, nullptr, nullptr));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->length, 10);
    EXPECT_EQ(w->ActiveFraction, 0.6);
    EXPECT_EQ(w->Plane, 1);
    EXPECT_EQ(w->QuadsBefore + w->QuadsAfter, 4);
    w->SetConstructionMode(1); // Element mode: the fields fill the length
    EXPECT_EQ(w->ActiveFraction, 1);
    w->SetConstructionMode(0);
    EXPECT_EQ(w->ActiveFraction, 1);
}

TEST_F(WienTest, SelectedVelocityAndRigidity)
{
    auto *w = new BLOCK_Wien(nullptr, nullptr);
    w->ElectricField = 300; // kV/m
    w->MagneticField = 200; // G
    // beta = E / (B c) = 3e5 V/m / (0.02 T * 2.99792458e8 m/s)
    EXPECT_NEAR(w->SelectedBeta(), 0.05003, 5e-6);
    // Rigidity of 42S16+ at that velocity: p = gamma beta m c, B rho = p/(q c).
    const double b = w->Beta, g = 1 / std::sqrt(1 - b * b);
    const double p = g * b * SettingFragment->IonMass(16) * 931.494061;
    EXPECT_NEAR(w->GetBrho(), p / (299.792458 * 16), 1e-5 * p / (299.792458 * 16));
    EXPECT_NEAR(w->CalcMomentum(*SettingFragment, 0, false), p, 1e-5 * p);

    // Tuning with the electric field held sets B for the new velocity.
    w->TuneToMomentum(p * 1.2);
    EXPECT_EQ(w->ElectricField, 300);
    const double b2 = p * 1.2 / std::sqrt(std::pow(p * 1.2, 2) + std::pow(p / (g * b), 2));
    EXPECT_NEAR(w->Beta, b2, 1e-6);
    w->KeepB = 1; // magnetic field held: E follows
    w->TuneToMomentum(p);
    EXPECT_NEAR(w->Beta, b, 1e-6);

    // Fields asking for beta > 1: beta is held at 1, no rigidity, no dispersion.
    w->ElectricField = 1e5;
    w->MagneticField = 1;
    EXPECT_EQ(w->SelectedBeta(), 1);
    EXPECT_EQ(w->GetBrho(), -777);
    EXPECT_EQ(w->CalcDispersion(SettingFragment->IonMass(16), 16, false), 0);
    // No field: no velocity, no rigidity, no matrix.
    w->MagneticField = 0;
    EXPECT_EQ(w->GetBrho(), 0);
    EXPECT_EQ(w->CalcMatrix(true), 0);
}

TEST_F(WienTest, ShortFilterDispersionIsTheParabolicDeflection)
{
    // In a short filter (L / (rho gamma) = 0.05) an ion of momentum deviation
    // delta moves on a parabola: x = -L^2 delta / (2 rho gamma^2), rho the
    // magnetic bending radius.
    auto *w = new BLOCK_Wien(nullptr, nullptr);
    w->ElectricField = 300;
    w->MagneticField = 200;
    const double b = w->SelectedBeta(), g = 1 / std::sqrt(1 - b * b);
    const double p = g * b * SettingFragment->IonMass(16) * 931.494061;
    const double rho = p / (299.792458 * 16) / 0.02;
    const double L = 0.05 * rho * g;
    w->length = L / w->ActiveFraction;
    SettingFragment->q = 3;
    ASSERT_EQ(w->CalcMatrix(true), 1);
    // The map is the setting fragment's at the block's charge: 42S16+ with Z - q = 0.
    EXPECT_EQ(SettingFragment->q, 16);
    OPTICAL_MATRIX &R = w->Maps.Own; // cm, mrad, %: (y|delta) cm/% = m per unit
    EXPECT_NEAR(R(2, 5), -L * L / (2 * rho * g * g), 0.01 * L * L / (2 * rho * g * g));
    EXPECT_EQ(R(0, 5), 0);
    EXPECT_NEAR(R(0, 1), L / 10, 1e-12); // the other plane drifts
    // The dispersion written from the coefficient reproduces the matrix.
    const double d = R(2, 5);
    R.ChangeUnits(0, 1, 0);
    EXPECT_NEAR(w->ApplyDispersion(), d * 10, 1e-9 * std::fabs(d)); // mm/%
    EXPECT_NEAR(w->CalcDispersion(SettingFragment->IonMass(16), 16, false), d * 10, 1e-9 * std::fabs(d));
    // Half the charge: twice the rigidity, half the dispersion.
    EXPECT_NEAR(w->CalcDispersion(SettingFragment->IonMass(8), 8, false), d * 10 / 2, 1e-3 * std::fabs(d));
    // Two electrons kept by the block: the setting fragment becomes 42S14+.
    w->electrons = 2;
    ASSERT_EQ(w->CalcMatrix(true), 1);
    EXPECT_EQ(SettingFragment->q, 14);
    SettingFragment->q = 16;
}

TEST_F(WienTest, StoredDispersionAndDispersionHeldTuning)
{
    BLOCK_Wien *w = ComputedFilter();
    ASSERT_NE(w, nullptr);
    const double d = w->ApplyDispersion();
    EXPECT_EQ(w->StoredDispersion, d);
    EXPECT_EQ(w->StoredPlane, 1);
    // A per-ion write is undone by restoring the stored value.
    const double half = w->CalcDispersion(SettingFragment->IonMass(8), 8, true);
    EXPECT_EQ(w->Maps.Own(2, 5), half);
    EXPECT_EQ(w->RestoreDispersion(), d);
    EXPECT_EQ(w->Maps.Own(2, 5), d);
    // A 1 % faster ion lands 1 % x 100 x dispersion away (mm).
    EXPECT_NEAR(w->DeviationForBeta(w->Beta * 1.01), d * 100 * 0.01, 1e-9 * std::fabs(d));

    // Dispersion held: the new fields give the same dispersion at the new
    // velocity; with no coefficient both fields are switched off. The
    // coefficient of a computed map is negative and still counts.
    EXPECT_LT(w->DiC, 0);
    w->KeepB = 2;
    const double b = w->Beta;
    w->SetFieldsForBeta(b * 1.1);
    EXPECT_NEAR(w->Beta, b * 1.1, 1e-9);
    EXPECT_NEAR(w->ApplyDispersion(), d, 1e-6 * std::fabs(d));
    w->DiC = 0;
    w->SetFieldsForBeta(b);
    EXPECT_EQ(w->ElectricField, 0);
    EXPECT_EQ(w->MagneticField, 0);
}

TEST_F(WienTest, PositionPerMomentumTakesTheIonsOwnDispersion)
{
    // In its dispersive plane the filter's position per momentum follows the
    // ion's mass and charge: an ion of half the charge at the same velocity
    // has twice the rigidity and half the dispersion.
    BLOCK_Wien *w = ComputedFilter();
    ASSERT_NE(w, nullptr);
    const Creglage half(16, 26, 8);
    const double d = w->CalcDispersion(half.IonMass(8), 8, false);
    const double p = 1000;
    EXPECT_NEAR(w->PositionPerMomentum(1, half, p, 0), d * 100 / p, 1e-12);
    EXPECT_NEAR(w->PositionPerMomentum(1, *SettingFragment, p, 0), 2 * w->PositionPerMomentum(1, half, p, 0),
                2e-3 * std::fabs(d * 100 / p));
}

TEST_F(WienTest, InverseBetaBrhoOfTheSettingFragment)
{
    auto *w = new BLOCK_Wien(nullptr, nullptr);
    w->ElectricField = 300;
    w->MagneticField = 200;
    // beta = E / (B c); B rho = gamma beta m c / (q e) of 42S16+.
    const double b = 3e5 / (0.02 * 299792458.0), g = 1 / std::sqrt(1 - b * b);
    const double brho = g * b * SettingFragment->IonMass(16) * 931.494061 / (299.792458 * 16);
    EXPECT_NEAR(w->InverseBetaBrho(), 1 / (b * brho), 1e-5 / (b * brho));
    EXPECT_EQ(w->InverseBetaBrhoValue, w->InverseBetaBrho());
    // Fields asking for beta >= 1 have no rigidity: 0, as without field.
    w->ElectricField = 1e5;
    w->MagneticField = 1;
    EXPECT_EQ(w->InverseBetaBrho(), 0);
    w->MagneticField = 0;
    EXPECT_EQ(w->InverseBetaBrho(), 0);
    EXPECT_EQ(w->InverseBetaBrhoValue, 0);
}

TEST_F(WienTest, EstimatedCoefficientIsTheDeflectionOfAOnePerCentFasterIon)
{
    // A 1 % faster ion in the balanced fields feels the net field
    // 0.01 beta c B; over the active length L (transit time L/(beta c)) it
    // moves s = q e (0.01 beta c B) t^2 / (2 m) = 0.005 q e B L^2 / (m beta c),
    // towards negative positions for a positive ion. The coefficient is that
    // displacement per E/(beta B rho).
    auto *w = new BLOCK_Wien(nullptr, nullptr);
    w->ElectricField = 300;
    w->MagneticField = 200;
    w->length = 1; // active length 0.6 m
    const double b = w->SelectedBeta(), L = 0.6;
    const double m = SettingFragment->IonMass(16) * 1.66053906660e-27;
    const double s = -0.005 * 16 * 1.602176634e-19 * 0.02 * L * L / (m * b * 299792458.0) * 1000; // mm
    const double r = w->EstimateDispersionCoefficient();
    EXPECT_NEAR(r * w->ElectricField * w->InverseBetaBrho(), s, 1e-6 * std::fabs(s));
    w->Bending = 1;
    EXPECT_EQ(w->EstimateDispersionCoefficient(), -r);
    w->Bending = 0;

    // The coefficient of the computed map: in this short filter (L/(rho
    // gamma) = 0.03) the same within gamma^2 = 1.0025 (1 % in velocity is
    // gamma^2 % in momentum).
    ASSERT_EQ(w->CalcMatrix(true), 1);
    EXPECT_NEAR(r, w->DiC, 5e-3 * std::fabs(w->DiC));

    // No field, or too slow a velocity: no estimate.
    w->MagneticField = 0;
    EXPECT_EQ(w->EstimateDispersionCoefficient(), 0);
}

TEST_F(WienTest, ApplyDispersionRecomputesTheFollowingSelectingBlocksOnAChange)
{
    // The filter and a second, field-free filter behind it (identity map):
    // the second's cumulative (y|delta) is the first's dispersion.
    BLOCK_Wien *w = ComputedFilter();
    ASSERT_NE(w, nullptr);
    auto *next = new BLOCK_Wien(nullptr, nullptr);
    ASSERT_TRUE(next->IsSelecting());
    next->MagneticField = 0;
    const double d = w->ApplyDispersion();
    EXPECT_NEAR(next->Maps.Cumulative(2, 5), d, 1e-12 * std::fabs(d));
    EXPECT_EQ(next->Maps.Cumulative(0, 5), 0);

    // Unchanged fields: nothing is recomputed.
    next->Maps.Cumulative(2, 5) = 123;
    EXPECT_EQ(w->ApplyDispersion(), d);
    EXPECT_EQ(next->Maps.Cumulative(2, 5), 123);

    // A stronger electric field at the same velocity: the dispersion grows
    // with E / (beta B rho) and reaches the following block.
    w->ElectricField = 600;
    w->MagneticField = 400;
    const double d2 = w->ApplyDispersion();
    EXPECT_NEAR(d2, 2 * d, 1e-9 * std::fabs(d));
    EXPECT_NEAR(next->Maps.Cumulative(2, 5), d2, 1e-12 * std::fabs(d2));

    // Another plane: the dispersion moves to x, and so does the following block's.
    w->Plane = 0;
    w->ApplyDispersion();
    EXPECT_EQ(w->Maps.Own(2, 5), 0);
    EXPECT_NEAR(next->Maps.Cumulative(0, 5), d2, 1e-12 * std::fabs(d2));
    EXPECT_NEAR(next->Maps.Cumulative(2, 5), 0, 1e-12);
}

namespace {
// Test-only tracking of one ion through uniform crossed fields: E along +x,
// B along +y, so that the magnetic force on a positive ion moving along +z
// points to -x (clockwise) and balances the electric one at v = E / B. The
// relativistic Lorentz force q (E + v x B) is integrated by fourth-order
// Runge-Kutta in z over the length L (m); SI units throughout. The ion comes
// from field-free ground: entering at x it falls through the potential -E x
// and gains the kinetic energy q E x (hard edges; leaving changes its
// momentum only along z, a second-order change of the angle).
struct CrossedFields
{
    double E, B, q, mc2, L; // V/m, T, C, J, m
    // Start (x, x', y, y' in m and rad; momentum p in kg m/s): the state at z = L.
    void Track(double x, double xp, double y, double yp, double p, double out[4]) const
    {
        const double c = 299792458.0;
        const double energy0 = std::sqrt(p * p * c * c + mc2 * mc2) + q * E * x;
        p = std::sqrt(energy0 * energy0 - mc2 * mc2) / c;
        const double pz = p / std::sqrt(1 + xp * xp + yp * yp);
        double s[5] = {x, y, pz * xp, pz * yp, pz}; // x, y, px, py, pz
        auto deriv = [&](const double *v, double *d) {
            const double pp = std::sqrt(v[2] * v[2] + v[3] * v[3] + v[4] * v[4]);
            const double energy = std::sqrt(pp * pp * c * c + mc2 * mc2);
            const double vx = v[2] * c * c / energy, vy = v[3] * c * c / energy, vz = v[4] * c * c / energy;
            d[0] = vx / vz;
            d[1] = vy / vz;
            d[2] = q * (E - vz * B) / vz;
            d[3] = 0;
            d[4] = q * vx * B / vz;
        };
        const int n = 4000;
        const double h = L / n;
        for (int i = 0; i < n; ++i) {
            double k1[5], k2[5], k3[5], k4[5], t[5];
            deriv(s, k1);
            for (int j = 0; j < 5; ++j) t[j] = s[j] + 0.5 * h * k1[j];
            deriv(t, k2);
            for (int j = 0; j < 5; ++j) t[j] = s[j] + 0.5 * h * k2[j];
            deriv(t, k3);
            for (int j = 0; j < 5; ++j) t[j] = s[j] + h * k3[j];
            deriv(t, k4);
            for (int j = 0; j < 5; ++j) s[j] += h / 6 * (k1[j] + 2 * k2[j] + 2 * k3[j] + k4[j]);
        }
        out[0] = s[0];
        out[1] = s[2] / s[4];
        out[2] = s[1];
        out[3] = s[3] / s[4];
    }
};
} // namespace

TEST_F(WienTest, TransportMatrixAgreesWithTrackingThroughCrossedFields)
{
    // 42S16+ at beta = 0.1 in 1000 G: rho = 8.2 m; an active length of 3 m
    // turns the focusing phase to L/(rho gamma) = 0.36 rad.
    auto *w = new BLOCK_Wien(nullptr, nullptr);
    w->Plane = 0;
    w->MagneticField = 1000;
    w->ElectricField = 29.9792458 * 0.1 * 1000;
    w->length = 5; // active fraction 0.6: 3 m
    OPTICAL_MATRIX R;
    double coefficient = 0;
    ASSERT_EQ(w->TransportMatrix(R, coefficient, true), 1);
    R.ChangeUnits(0, 1, 0); // mm, mrad, %

    const double e = 1.602176634e-19, c = 299792458.0;
    const double mc2 = SettingFragment->IonMass(16) * 931.494061e6 * e;
    const double beta = 0.1, gamma = 1 / std::sqrt(1 - beta * beta);
    const double p0 = gamma * beta * mc2 / c;
    const CrossedFields f{w->ElectricField * 1000, w->MagneticField * 1e-4, 16 * e, mc2, 3.0};
    double plus[4], minus[4];
    auto slope = [&](double dx, double dxp, double dy, double dyp, double dd, int out, double h) {
        f.Track(dx, dxp, dy, dyp, p0 * (1 + dd), plus);
        f.Track(-dx, -dxp, -dy, -dyp, p0 * (1 - dd), minus);
        return (plus[out] - minus[out]) / (2 * h);
    };
    // Element, tracked value in mm, mrad, % (m/rad and rad/m are mm/mrad and mrad/mm; per unit
    // delta is 10 times per cent in mm or mrad).
    struct Case
    {
        int row, column;
        double tracked;
    } cases[] = {
        {0, 0, slope(1e-4, 0, 0, 0, 0, 0, 1e-4)},
        {0, 1, slope(0, 1e-5, 0, 0, 0, 0, 1e-5)},
        {0, 5, 10 * slope(0, 0, 0, 0, 1e-5, 0, 1e-5)},
        {1, 0, slope(1e-4, 0, 0, 0, 0, 1, 1e-4)},
        {1, 1, slope(0, 1e-5, 0, 0, 0, 1, 1e-5)},
        {1, 5, 10 * slope(0, 0, 0, 0, 1e-5, 1, 1e-5)},
        {2, 3, slope(0, 0, 0, 1e-5, 0, 2, 1e-5)},
    };
    for (const Case &k : cases)
        EXPECT_NEAR(R(k.row, k.column), k.tracked, 1e-3 * std::fabs(k.tracked))
            << "element (" << k.row << "," << k.column << ")";

    // The coefficient read back from that map, as a linked transfer map gives it.
    w->Maps.Own.Assign(R);
    ASSERT_EQ(w->DispersionCoefficientFromMatrix(), 1);
    EXPECT_NEAR(w->DiC, coefficient, 1e-12 * std::fabs(coefficient));

    // Counter-clockwise bending negates both dispersion terms and the coefficient.
    w->Bending = 1;
    OPTICAL_MATRIX ccw;
    double ccwCoefficient = 0;
    ASSERT_EQ(w->TransportMatrix(ccw, ccwCoefficient, true), 1);
    ccw.ChangeUnits(0, 1, 0);
    EXPECT_DOUBLE_EQ(ccw(0, 5), -R(0, 5));
    EXPECT_DOUBLE_EQ(ccw(1, 5), -R(1, 5));
    EXPECT_DOUBLE_EQ(ccw(0, 0), R(0, 0));
    EXPECT_DOUBLE_EQ(ccwCoefficient, -coefficient);
}

TEST_F(WienTest, BendingRadiusUsesTheKiloGaussRuleOfThumb)
{
    // rho (m) = 33.356 p/q (GeV/c) / B (kG): at beta = 0.1 in 1000 G the
    // focusing phase L/(rho gamma) of a 3 m active length sets (x|x) = cos.
    auto *w = new BLOCK_Wien(nullptr, nullptr);
    w->Plane = 0;
    w->MagneticField = 1000;
    w->ElectricField = 29.9792458 * 0.1 * 1000;
    w->length = 5;
    OPTICAL_MATRIX R;
    double coefficient = 0;
    ASSERT_EQ(w->TransportMatrix(R, coefficient, false), 1);
    const double beta = 0.1, gamma = 1 / std::sqrt(1 - beta * beta);
    const double pq = SettingFragment->IonMass(16) * 931.494061 * beta * gamma / 16 * 0.001;
    const double rho = 33.356 * pq / 1.0;
    const double L = w->length * w->ActiveFraction; // 3 m
    EXPECT_NEAR(R(0, 0), std::cos(L / (rho * gamma)), 1e-10);
}
