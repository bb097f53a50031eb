// Magnet transfer maps against the TRANSPORT first-order matrices
// (K. L. Brown, "A First- and Second-Order Matrix Theory for the Design of
// Beam Transport Systems and Charged Particle Spectrometers", SLAC-75 (1982))
// and against an independent numerical integration of the equations of
// motion in a sector field.
#include "optics/magnet_matrices.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using Vec3 = std::array<double, 3>; // (horizontal-radial plane X, vertical Y, plane Z)

// Element (i, j) of R in TRANSPORT's 1-based notation.
double Rij(const MATRIX &R, int i, int j)
{
    return R(i - 1, j - 1);
}
// T_ijk, 1-based, j <= k.
double Tijk(const OPTICAL_MATRIX *T, int i, int j, int k)
{
    return T[i - 1](k - 1, j - 1);
}

Vec3 Cross(const Vec3 &a, const Vec3 &b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// A sector magnet of radius rho and bend angle theta, centre of curvature at
// the origin, with the midplane field B(r) = B0 (1 - n h x + beta h^2 x^2),
// x = r - rho, continued off the midplane by Maxwell's equations to second
// order in the vertical coordinate v: B_v = B(r) - v^2/2 (B'' + B'/r),
// B_r = v B'(r). A particle of momentum (1 + delta) times the reference one
// is tracked with the exact Lorentz-force equation du/dS = u x B / (B rho),
// integrated by RK4 over the azimuth psi, so that it stops exactly on the exit
// face. Input and output are TRANSPORT coordinates in SI units with
// x' = dx/ds along the reference orbit.
struct SectorTracker
{
    double rho, theta, n, beta;
    int steps = 2000;

    std::array<double, 4> Track(double x0, double xp0, double y0, double yp0, double delta) const
    {
        const double h = 1.0 / rho;
        const double brho = (1.0 + delta) / h; // B0 = 1
        auto field = [&](const Vec3 &p) {
            const double r = std::hypot(p[0], p[2]);
            const double x = r - rho, v = p[1];
            const double f = 1.0 - n * h * x + beta * h * h * x * x;
            const double f1 = -n * h + 2.0 * beta * h * h * x;
            const double f2 = 2.0 * beta * h * h;
            const double bv = f - 0.5 * v * v * (f2 + f1 / r);
            const double br = v * f1;
            return Vec3{br * p[0] / r, bv, br * p[2] / r};
        };
        // d(state)/dpsi for state (p, u).
        auto deriv = [&](const std::array<double, 6> &s) {
            const Vec3 p{s[0], s[1], s[2]}, u{s[3], s[4], s[5]};
            const double r = std::hypot(p[0], p[2]);
            const Vec3 epsi{-p[2] / r, 0.0, p[0] / r};
            const double upsi = u[0] * epsi[0] + u[2] * epsi[2];
            const double dSdpsi = r / upsi;
            const Vec3 f = Cross(u, field(p));
            std::array<double, 6> d;
            for (int i = 0; i < 3; ++i) {
                d[i] = u[i] * dSdpsi;
                d[3 + i] = f[i] / brho * dSdpsi;
            }
            return d;
        };
        // Start on the entrance face psi = 0: e_r = +X, tangent = +Z.
        Vec3 u{xp0, yp0, 1.0};
        const double norm = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
        std::array<double, 6> s{rho + x0, y0, 0.0, u[0] / norm, u[1] / norm, u[2] / norm};
        const double dpsi = theta / steps;
        for (int k = 0; k < steps; ++k) {
            auto k1 = deriv(s);
            std::array<double, 6> t;
            for (int i = 0; i < 6; ++i) t[i] = s[i] + 0.5 * dpsi * k1[i];
            auto k2 = deriv(t);
            for (int i = 0; i < 6; ++i) t[i] = s[i] + 0.5 * dpsi * k2[i];
            auto k3 = deriv(t);
            for (int i = 0; i < 6; ++i) t[i] = s[i] + dpsi * k3[i];
            auto k4 = deriv(t);
            for (int i = 0; i < 6; ++i) s[i] += dpsi / 6.0 * (k1[i] + 2.0 * k2[i] + 2.0 * k3[i] + k4[i]);
        }
        const Vec3 er{std::cos(theta), 0.0, std::sin(theta)}, et{-std::sin(theta), 0.0, std::cos(theta)};
        const double x = std::hypot(s[0], s[2]) - rho;
        const double ur = s[3] * er[0] + s[5] * er[2], ut = s[3] * et[0] + s[5] * et[2];
        return {x, ur / ut, s[1], s[4] / ut};
    }

    // Output (x, x', y, y') for an input given by the five coordinates
    // x, x', y, y', delta in TRANSPORT order 0, 1, 2, 3, 5.
    std::array<double, 4> Track(const std::array<double, 6> &in) const
    {
        return Track(in[0], in[1], in[2], in[3], in[5]);
    }
};

} // namespace

TEST(MagnetMatrix, DriftFromTheZeroFieldLimit)
{
    OPTICAL_MATRIX R;
    CalcMagnetMatrix(MagnetBending, false, 0, 0, 0, 0, 0, 1.0, 0.0, R, nullptr, false);
    EXPECT_NEAR(Rij(R, 1, 2), 1.0, 1e-12); // 1 m per rad
    EXPECT_NEAR(Rij(R, 3, 4), 1.0, 1e-12);
    EXPECT_NEAR(Rij(R, 1, 1), 1.0, 1e-12);
    EXPECT_NEAR(Rij(R, 2, 1), 0.0, 1e-12);
    CalcMagnetMatrix(MagnetBending, false, 0, 0, 0, 0, 0, 1.0, 0.0, R, nullptr, true);
    EXPECT_EQ(R.Unit, 1);
    EXPECT_NEAR(Rij(R, 1, 2), 0.1, 1e-12); // 100 cm / 1000 mrad
    EXPECT_NEAR(Rij(R, 3, 4), 0.1, 1e-12);

    // A straight element (h = 0) asked for second order: a drift has none
    // (x = x0 + L theta holds exactly for slopes), and nothing becomes 0/0.
    OPTICAL_MATRIX T[6];
    CalcMagnetMatrix(MagnetBending, true, 0, 0, 0, 0, 0, 1.0, 0.0, R, T, true);
    for (auto &t : T)
        for (int j = 0; j < 6; ++j)
            for (int k = 0; k < 6; ++k) EXPECT_EQ(t(j, k), 0.0);
}

TEST(MagnetMatrix, QuadrupoleMatchesTransportFirstOrder)
{
    // Brown SLAC-75: focusing plane (cos kL, sin kL / k; -k sin kL, cos kL),
    // defocusing plane with cosh, sinh. k^2 = 4 m^-2, L = 0.5 m: kL = 1.
    OPTICAL_MATRIX R;
    CalcMagnetMatrix(MagnetQuadrupole, false, 0, 0, 4.0, -4.0, 0, 0.5, 0.0, R, nullptr, false);
    EXPECT_NEAR(Rij(R, 1, 1), std::cos(1.0), 1e-14);
    EXPECT_NEAR(Rij(R, 1, 2), std::sin(1.0) / 2.0, 1e-14);  // m/rad
    EXPECT_NEAR(Rij(R, 2, 1), -2.0 * std::sin(1.0), 1e-14); // rad/m
    EXPECT_NEAR(Rij(R, 2, 2), std::cos(1.0), 1e-14);
    EXPECT_NEAR(Rij(R, 3, 3), std::cosh(1.0), 1e-14);
    EXPECT_NEAR(Rij(R, 3, 4), std::sinh(1.0) / 2.0, 1e-14);
    EXPECT_NEAR(Rij(R, 4, 3), 2.0 * std::sinh(1.0), 1e-14);
    // In cm, mrad: (x|theta) 100/1000 = 0.1 times, (theta|x) 1000/100 = 10 times.
    CalcMagnetMatrix(MagnetQuadrupole, false, 0, 0, 4.0, -4.0, 0, 0.5, 0.0, R, nullptr, true);
    EXPECT_NEAR(Rij(R, 1, 1), std::cos(1.0), 1e-14);
    EXPECT_NEAR(Rij(R, 1, 2), 0.05 * std::sin(1.0), 1e-14);
    EXPECT_NEAR(Rij(R, 2, 1), -20.0 * std::sin(1.0), 1e-13);
    EXPECT_NEAR(Rij(R, 3, 3), std::cosh(1.0), 1e-14);
}

TEST(MagnetMatrix, SectorDipoleMatchesTransportFirstOrder)
{
    // Brown SLAC-75, homogeneous sector magnet: R11 = cos t, R12 = rho sin t,
    // R16 = rho (1 - cos t), R21 = -sin t / rho, R26 = sin t, R34 = L.
    const double rho = 2.0, t = 30.0 * M_PI / 180.0, L = rho * t, h = 1.0 / rho;
    OPTICAL_MATRIX R;
    CalcMagnetMatrix(MagnetBending, false, 0, 0, h * h, 0, 0, L, h, R, nullptr, false);
    EXPECT_NEAR(Rij(R, 1, 1), std::cos(t), 1e-14);
    EXPECT_NEAR(Rij(R, 1, 2), rho * std::sin(t), 1e-14);
    EXPECT_NEAR(Rij(R, 1, 6), rho * (1 - std::cos(t)), 1e-14);
    EXPECT_NEAR(Rij(R, 2, 1), -std::sin(t) / rho, 1e-14);
    EXPECT_NEAR(Rij(R, 2, 6), std::sin(t), 1e-14);
    EXPECT_NEAR(Rij(R, 3, 4), L, 1e-12);
    // cm, mrad, %: R12 = 0.1 rho[m] sin t cm/mrad; R16 = rho (1 - cos t) m per
    // unit = 100 rho (1 - cos t) cm per 100 % (the same number);
    // R26 = sin t rad = 1000 sin t mrad per 100 %.
    CalcMagnetMatrix(MagnetBending, false, 0, 0, h * h, 0, 0, L, h, R, nullptr, true);
    EXPECT_NEAR(Rij(R, 1, 2), 0.1 * rho * std::sin(t), 1e-14);
    EXPECT_NEAR(Rij(R, 1, 6), rho * (1 - std::cos(t)), 1e-14);
    EXPECT_NEAR(Rij(R, 2, 6), 10.0 * std::sin(t), 1e-13);
}

TEST(MagnetMatrix, SextupoleSecondOrder)
{
    // x'' = -s (x^2 - y^2), y'' = 2 s x y integrated twice along L from
    // (x0, x0'): x = ... - s (x0^2 L^2/2 + x0 x0' L^3/3 + x0'^2 L^4/12).
    // s = 100 k2s = 1, L = 1: T111 = -s L^2/2 = -0.5 in SI.
    OPTICAL_MATRIX R, T[6];
    CalcMagnetMatrix(MagnetSextupole, true, 0, 0, 0, 0, 0.01, 1.0, 0.0, R, T, false);
    EXPECT_NEAR(Tijk(T, 1, 1, 1), -0.5, 1e-14);
    EXPECT_NEAR(Tijk(T, 1, 1, 2), -1.0 / 3.0, 1e-14);
    EXPECT_NEAR(Tijk(T, 2, 1, 1), -1.0, 1e-14);
    EXPECT_NEAR(Tijk(T, 3, 1, 3), 1.0, 1e-14);
    EXPECT_NEAR(Tijk(T, 4, 2, 4), 2.0 / 3.0, 1e-14);
    for (int i = 0; i < 6; ++i) // lower-triangle storage
        for (int j = 0; j < 6; ++j)
            for (int k = j + 1; k < 6; ++k) EXPECT_EQ(T[i](j, k), 0.0);
    // Converted: x[cm] = -0.5 (x[cm]/100)^2 * 100 -> -0.005 cm/cm^2.
    CalcMagnetMatrix(MagnetSextupole, true, 0, 0, 0, 0, 0.01, 1.0, 0.0, R, T, true);
    EXPECT_NEAR(Tijk(T, 1, 1, 1), -0.005, 1e-15);
    EXPECT_NEAR(Tijk(T, 2, 1, 1), -0.1, 1e-15); // 1000 mrad * 1e-4 per cm^2
}

TEST(MagnetMatrix, FirstOrderMapsAreSymplecticDeterminantOne)
{
    struct Case
    {
        const char *name;
        int kind;
        double n, k2x, k2y, L, h;
    } cases[] = {
        {"drift", MagnetBending, 0, 0, 0, 2.0, 0},
        {"quadrupole", MagnetQuadrupole, 0, 4, -4, 0.5, 0},
        {"defocusing quadrupole", MagnetQuadrupole, 0, -3, 3, 0.7, 0},
        {"sector dipole", MagnetBending, 0, 0.25, 0, 1.0, 0.5},
        {"gradient dipole n = 0.5", MagnetBending, 0.5, 0.125, 0.125, 1.5, 0.5},
        {"sextupole", MagnetSextupole, 0, 0, 0, 0.4, 0},
    };
    for (auto &c : cases) {
        for (bool convert : {false, true}) {
            OPTICAL_MATRIX R;
            CalcMagnetMatrix(c.kind, false, c.n, 0, c.k2x, c.k2y, 0.5, c.L, c.h, R, nullptr, convert);
            EXPECT_NEAR(R.Determinant(), 1.0, 1e-12) << c.name << (convert ? " (cm, mrad)" : " (SI)");
        }
    }
}

// The second-order terms of a sector magnet (n = 0 and n = 0.5, each with
// and without a second-order index beta) against the RK4 tracking: T_ijk from
// symmetric finite differences of rays with offsets eps (third-order terms
// cancel; the residual is O(eps^2)).
TEST(MagnetMatrix, SectorSecondOrderMatchesTrackedRays)
{
    struct Case
    {
        double n, beta;
    } cases[] = {{0.0, 0.0}, {0.5, 0.0}, {0.5, 0.3}, {0.0, -0.4}};
    const double rho = 1.5, theta = 1.0; // 57 degrees, strong enough for large T
    const double h = 1.0 / rho, L = rho * theta;
    const double eps = 1e-3;
    const int coords[5] = {0, 1, 2, 3, 5};
    for (auto &c : cases) {
        SectorTracker tracker{rho, theta, c.n, c.beta};
        OPTICAL_MATRIX R, T[6];
        CalcMagnetMatrix(MagnetBending, true, c.n, c.beta, (1 - c.n) * h * h, c.n * h * h, 0, L, h, R, T,
                         false);

        auto track = [&](int a, double sa, int b, double sb) {
            std::array<double, 6> in{};
            if (a >= 0) in[a] += sa;
            if (b >= 0) in[b] += sb;
            return tracker.Track(in);
        };
        const auto centre = track(-1, 0, -1, 0);
        for (int out = 0; out < 4; ++out) EXPECT_NEAR(centre[out], 0.0, 1e-12);

        for (int ja = 0; ja < 5; ++ja) {
            const int j = coords[ja];
            // First order by central differences.
            const auto p = track(j, eps, -1, 0), m = track(j, -eps, -1, 0);
            for (int out = 0; out < 4; ++out) {
                const double r = (p[out] - m[out]) / (2 * eps);
                EXPECT_NEAR(R(out, j), r, 2e-6)
                    << "n=" << c.n << " beta=" << c.beta << " R" << out + 1 << j + 1;
                const double t = (p[out] + m[out] - 2 * centre[out]) / (2 * eps * eps);
                EXPECT_NEAR(T[out](j, j), t, 2e-5 * (1 + std::fabs(t)))
                    << "n=" << c.n << " beta=" << c.beta << " T" << out + 1 << j + 1 << j + 1;
            }
            for (int ka = 0; ka < ja; ++ka) {
                const int k = coords[ka];
                const auto pp = track(j, eps, k, eps), pm = track(j, eps, k, -eps);
                const auto mp = track(j, -eps, k, eps), mm = track(j, -eps, k, -eps);
                for (int out = 0; out < 4; ++out) {
                    const double t = (pp[out] - pm[out] - mp[out] + mm[out]) / (4 * eps * eps);
                    EXPECT_NEAR(T[out](j, k), t, 2e-5 * (1 + std::fabs(t)))
                        << "n=" << c.n << " beta=" << c.beta << " T" << out + 1 << k + 1 << j + 1;
                }
            }
        }
    }
}

TEST(MagnetMatrix, ComposeSecondOrderAgainstHandExpansion)
{
    // Identity maps compose to the identity with no second order.
    OPTICAL_MATRIX I, R, T[6], Z[6];
    for (auto &z : Z) z.SetZero();
    I.ComposeSecondOrder(Z, R, T, I, I, Z, true);
    EXPECT_NEAR(R.Determinant(), 1.0, 0.0);
    EXPECT_EQ(R.Sum(), 6.0);
    for (auto &t : T) EXPECT_EQ(t.Sum(), 0.0);

    // Drift x = x0 + L t0 followed by x -> x + x^2: the output x holds
    // (x0 + L t0)^2 = x0^2 + 2 L x0 t0 + L^2 t0^2.
    const double L = 3.0;
    OPTICAL_MATRIX drift, T1[6];
    drift(0, 1) = L;
    for (auto &t : T1) t.SetZero();
    T1[0](0, 0) = 1.0;
    I.ComposeSecondOrder(T1, R, T, drift, drift, Z, true);
    EXPECT_DOUBLE_EQ(R(0, 1), L);
    EXPECT_DOUBLE_EQ(T[0](0, 0), 1.0);
    EXPECT_DOUBLE_EQ(T[0](1, 0), 2.0 * L); // (x|x theta): both orderings of the product
    EXPECT_DOUBLE_EQ(T[0](1, 1), L * L);
    EXPECT_EQ(T[0](0, 1), 0.0);

    // First element's T carried by the second's R: 2 x (first element x -> x + t0^2).
    OPTICAL_MATRIX twice, T2[6];
    twice(0, 0) = 2.0;
    for (auto &t : T2) t.SetZero();
    T2[0](1, 1) = 1.0;
    twice.ComposeSecondOrder(Z, R, T, I, I, T2, true);
    EXPECT_DOUBLE_EQ(T[0](1, 1), 2.0);
}

TEST(MapCoefficient, ParseAndUnits)
{
    MapCoefficient c;
    EXPECT_TRUE(c.Parse("3 0 1 1 5 0 0 0 2.5"));
    EXPECT_EQ(c.Order, 3);
    EXPECT_EQ(c.Output, 0);
    EXPECT_EQ(c.Factors[0], 1);
    EXPECT_EQ(c.Factors[1], 1);
    EXPECT_EQ(c.Factors[2], 5);
    EXPECT_EQ(c.Unit, 0);
    EXPECT_DOUBLE_EQ(c.Coefficient, 2.5);

    EXPECT_FALSE(c.Parse("3 0 1"));
    EXPECT_EQ(c.Order, -1);
    EXPECT_TRUE(c.Parse("3, 0, (1 1 5 0 0 0)\t-1e-3"));
    EXPECT_DOUBLE_EQ(c.Coefficient, -1e-3);
    EXPECT_TRUE(c.Parse("3 0 1 1 5 0 0 0"));
    EXPECT_EQ(c.Coefficient, -777.0); // missing coefficient
    EXPECT_TRUE(c.Parse("3 0 x 1 5 0 0 0 1"));
    EXPECT_EQ(c.Factors[0], -777); // a word where a number should be
    EXPECT_FALSE(c.IsApplicable());

    // x output with factors x, theta, delta: output 0.1, one position factor 10.
    MapCoefficient a;
    const int xtd[6] = {0, 1, 5, 0, 0, 0};
    a.Set(3, 0, 0, xtd, 2.0);
    a.ChangeUnits(1);
    EXPECT_DOUBLE_EQ(a.Coefficient, 2.0);
    // theta output with x, x, x: 10^3.
    const int xxx[6] = {0, 0, 0, 0, 0, 0};
    a.Set(3, 1, 0, xxx, 2.0);
    a.ChangeUnits(1);
    EXPECT_DOUBLE_EQ(a.Coefficient, 2000.0);
    a.ChangeUnits(1); // same flag: nothing
    EXPECT_DOUBLE_EQ(a.Coefficient, 2000.0);
    a.ChangeUnits(0);
    EXPECT_DOUBLE_EQ(a.Coefficient, 2.0);

    MapCoefficient b;
    b.Assign(a);
    EXPECT_TRUE(b.SameTerm(a));
    b.Coefficient = 7;
    b.Unit = 1;
    EXPECT_TRUE(b.SameTerm(a));
    b.Factors[2] = 1;
    EXPECT_FALSE(b.SameTerm(a));
}

TEST(MagnetMatrix, FromSIUnitsScalesAndClearsRoundingNoise)
{
    OPTICAL_MATRIX R, T[6];
    for (auto &t : T) t.SetZero();
    R(0, 1) = 2.0;    // m/rad -> 0.2 cm/mrad
    R(1, 5) = 0.5;    // rad per unit -> 5 mrad/%
    R(0, 2) = 3e-11;  // below 1e-10: rounding noise, cleared
    T[1](5, 0) = 1.0; // (theta|x delta): rad/(m unit) -> 1000 * 0.01 * 0.01 = 0.1 mrad/(cm %)
    T[0](3, 3) = 1.0; // (x|phi phi): m/rad^2 -> 100 * 1e-6 = 1e-4 cm/mrad^2
    R.FromSIUnits(T);
    EXPECT_EQ(R.Unit, 1);
    EXPECT_DOUBLE_EQ(R(0, 1), 0.2);
    EXPECT_DOUBLE_EQ(R(1, 5), 5.0);
    EXPECT_EQ(R(0, 2), 0.0);
    EXPECT_DOUBLE_EQ(T[1](5, 0), 0.1);
    EXPECT_DOUBLE_EQ(T[0](3, 3), 1e-4);
    EXPECT_EQ(T[3].Unit, 1);
}
