#include "optics/beam.h"
#include "optics/magnet_matrices.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

TEST(BeamParamLink, FieldsArePackedIndependently)
{
    BeamParamLink l;
    EXPECT_EQ(l.Word, 1u);
    l.SetState(2);
    l.SetShape1D(5);
    l.SetShape2D(7);
    l.SetPaired(true);
    l.SetPartner(9); // only the low three bits: 9 = 0b1001 -> 1
    EXPECT_EQ(l.Partner(), 1);
    EXPECT_EQ(l.State(), 2);
    EXPECT_EQ(l.Shape1D(), 5);
    EXPECT_EQ(l.Shape2D(), 7);
    EXPECT_TRUE(l.IsPaired());
    EXPECT_EQ(l.Word, 0x2u | (5u << 4) | (7u << 8) | (1u << 12) | (1u << 15));
    l.Reset();
    EXPECT_EQ(l.Word, 1u);
}

TEST(Beam, RepairLinks)
{
    BEAM fresh;
    for (auto &l : fresh.Links) EXPECT_EQ(l.Word, 1u);
    EXPECT_EQ(fresh.RepairLinks(), 0);

    // x and theta correlated, two-dimensional shapes 1 and 0: theta takes
    // shape 1 (1 change), x's 1D shape becomes 2 (1), then theta's (1).
    BEAM b;
    b.Links[0].SetState(2);
    b.Links[0].SetPartner(2);
    b.Links[0].SetShape2D(1);
    b.Links[1].SetState(2);
    b.Links[1].SetPartner(1);
    b.Links[1].SetShape2D(0);
    EXPECT_EQ(b.RepairLinks(), 3);
    EXPECT_EQ(b.Links[1].Shape2D(), 1);
    EXPECT_EQ(b.Links[0].Shape1D(), 2);
    EXPECT_EQ(b.Links[1].Shape1D(), 2);
    EXPECT_EQ(b.RepairLinks(), 0); // now consistent
    EXPECT_FALSE(b.Links[0].IsPaired() && b.Links[2].IsPaired());

    // A pair without a 2D shape gets 1D shape 3 in both coordinates.
    BEAM c;
    c.Links[2].SetState(2);
    c.Links[2].SetPartner(4);
    c.Links[3].SetState(2);
    c.Links[3].SetPartner(3);
    EXPECT_EQ(c.RepairLinks(), 2);
    EXPECT_EQ(c.Links[2].Shape1D(), 3);
    EXPECT_EQ(c.Links[3].Shape1D(), 3);

    // Invalid links: naming itself, naming a partner that does not name it
    // back, an unknown state.
    BEAM d;
    d.Links[0].SetState(2);
    d.Links[0].SetPartner(1);
    d.Links[2].SetState(2);
    d.Links[2].SetPartner(5);
    d.Links[4].SetState(5);
    EXPECT_EQ(d.RepairLinks(), 3);
    for (auto &l : d.Links) EXPECT_EQ(l.Word, 1u);

    // A state-1 link with a partner loses it.
    BEAM e;
    e.Links[5].SetPartner(3);
    EXPECT_EQ(e.RepairLinks(), 1);
    EXPECT_EQ(e.Links[5].Partner(), 0);

    // Assign copies values and links.
    BEAM f;
    f.Assign(b);
    EXPECT_EQ(f.Links[1].Word, b.Links[1].Word);
}

TEST(Beam, RadiusDivergenceAndSimpleTransport)
{
    BEAM b(3, 4, -4, 3, 0, 0);
    EXPECT_DOUBLE_EQ(b.Radius(), 5.0);                            // 3-4-5
    EXPECT_DOUBLE_EQ(b.Divergence(), 5.0);                        // 4-3-5
    EXPECT_DOUBLE_EQ(BEAM(1e200, 0, 0, 0, 0, 0).Radius(), 1e150); // capped, no overflow

    // Only T_x(x, x) = 1, no R: x = 2 -> 4.
    OPTICAL_MATRIX T[6];
    for (auto &t : T) t.SetZero();
    T[0](0, 0) = 1.0;
    BEAM in(2, 0, 0, 0, 0, 0), out;
    out.TransportSecondOrder(in, T, nullptr);
    EXPECT_DOUBLE_EQ(out[0], 4.0);

    // High-order terms: with maximum order 2 they are ignored; with 3 a term of
    // order 4 is skipped and the following ones still apply.
    std::vector<MapCoefficient> terms(3);
    const int xxx[6] = {0, 0, 0, 0, 0, 0};
    const int ttdd[6] = {1, 1, 5, 5, 0, 0};
    terms[0].Set(4, 0, 0, ttdd, 100.0);
    terms[1].Set(3, 1, 0, xxx, 0.5); // theta += 0.5 x^3 = 4
    terms[2].Set(0, 5, 0, xxx, 7.0); // order 0 adds its coefficient
    BEAM ray(2, 1, 0, 0, 0, 1);
    out.TransportHighOrder(ray, terms, T, nullptr, 2);
    EXPECT_DOUBLE_EQ(out[1], 0.0);
    out.TransportHighOrder(ray, terms, T, nullptr, 3);
    EXPECT_DOUBLE_EQ(out[0], 4.0);
    EXPECT_DOUBLE_EQ(out[1], 4.0);
    EXPECT_DOUBLE_EQ(out[5], 7.0);
    // A term read from a file with impossible indices is skipped, not applied.
    const int bad[6] = {0, 9, 0, 0, 0, 0};
    terms[1].Set(3, 1, 0, bad, 0.5);
    terms[2].Set(0, 8, 0, xxx, 7.0);
    out.TransportHighOrder(ray, terms, T, nullptr, 3);
    EXPECT_DOUBLE_EQ(out[1], 0.0);
    EXPECT_DOUBLE_EQ(out[5], 0.0);
}

// A ray carried through a gradient dipole, a quadrupole and a sextupole one
// map after the other (each to second order) has the first- and second-order
// content of the composed map: R = R3 R2 R1 exactly and T from symmetric
// finite differences of the sequential transport (the leftover terms of
// order three and four cancel in the symmetric differences up to O(eps^2)).
TEST(Beam, SequentialTransportMatchesComposedMap)
{
    struct Map
    {
        OPTICAL_MATRIX R, T[6];
    };
    Map m[3];
    const double rho = 2.0, angle = 30.0 * M_PI / 180.0, h = 1.0 / rho, n = 0.5;
    CalcMagnetMatrix(MagnetBending, true, n, 0.2, (1 - n) * h * h, n * h * h, 0, rho * angle, h, m[0].R,
                     m[0].T, true);
    const double k = 1.5; // quadrupole as the multipole drift passes it: h tiny, n = -k 1e24
    CalcMagnetMatrix(MagnetQuadrupole, true, -k * 1e24, 0, k, -k, 0, 0.4, 1e-12, m[1].R, m[1].T, true);
    CalcMagnetMatrix(MagnetSextupole, true, 0, 0, 0, 0, 0.05, 0.3, 0, m[2].R, m[2].T, true);

    // Compose: first (dipole) then quadrupole, then sextupole.
    Map c12, c;
    m[1].R.ComposeSecondOrder(m[1].T, c12.R, c12.T, m[0].R, m[0].R, m[0].T, true);
    m[2].R.ComposeSecondOrder(m[2].T, c.R, c.T, c12.R, c12.R, c12.T, true);

    MATRIX r21(m[1].R.Multiply(m[0].R));
    MATRIX r321(m[2].R.Multiply(r21));
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) EXPECT_NEAR(c.R(i, j), r321(i, j), 1e-12);

    auto sequential = [&](std::array<double, 6> z) {
        BEAM b(z[0], z[1], z[2], z[3], z[4], z[5]), next;
        for (auto &map : m) {
            next.TransportSecondOrder(b, map.T, &map.R);
            b.Assign(next);
        }
        return b;
    };
    auto composed = [&](std::array<double, 6> z) {
        BEAM b(z[0], z[1], z[2], z[3], z[4], z[5]), out;
        out.TransportSecondOrder(b, c.T, &c.R);
        return out;
    };
    // A ray of a few mm and mrad: sequential and composed agree to third order.
    const std::array<double, 6> ray{0.2, 3.0, -0.1, 2.0, 0.0, 0.5}; // cm, mrad, %
    BEAM s = sequential(ray), d = composed(ray);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(s[i], d[i], 1e-3 * (1 + std::fabs(d[i])));

    const double eps = 1e-3;
    const BEAM zero = sequential({});
    for (int j = 0; j < 6; ++j) {
        for (int k2 = 0; k2 <= j; ++k2) {
            std::array<double, 6> pp{}, pm{}, mp{}, mm{};
            pp[j] += eps, pp[k2] += eps;
            pm[j] += eps, pm[k2] -= eps;
            mp[j] -= eps, mp[k2] += eps;
            mm[j] -= eps, mm[k2] -= eps;
            const BEAM a = sequential(pp), b = sequential(pm), e = sequential(mp), f = sequential(mm);
            for (int i = 0; i < 6; ++i) {
                // Diagonal: F(2e) + F(-2e) - 2F(0) = 8 eps^2 T_jj; off-diagonal: 4 eps^2 T_jk.
                const double t = j == k2 ? (a[i] + f[i] - 2 * zero[i]) / (8 * eps * eps)
                                         : (a[i] - b[i] - e[i] + f[i]) / (4 * eps * eps);
                EXPECT_NEAR(c.T[i](j, k2), t, 1e-6 * (1 + std::fabs(t))) << "T" << i << j << k2;
            }
        }
    }

    // Composition commutes with the unit change: compose in cm, then convert
    // to mm, equals converting each map to mm first.
    Map cmm = c, mmm[3];
    cmm.R.ChangeUnits(0, 1, 0);
    for (int i = 0; i < 6; ++i) cmm.T[i].ChangeUnits(0, 2, i);
    for (int e = 0; e < 3; ++e) {
        mmm[e] = m[e];
        mmm[e].R.ChangeUnits(0, 1, 0);
        for (int i = 0; i < 6; ++i) mmm[e].T[i].ChangeUnits(0, 2, i);
    }
    Map t12, t;
    mmm[1].R.ComposeSecondOrder(mmm[1].T, t12.R, t12.T, mmm[0].R, mmm[0].R, mmm[0].T, true);
    mmm[2].R.ComposeSecondOrder(mmm[2].T, t.R, t.T, t12.R, t12.R, t12.T, true);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            EXPECT_NEAR(t.R(i, j), cmm.R(i, j), 1e-12 * (1 + std::fabs(cmm.R(i, j))));
            for (int k2 = 0; k2 < 6; ++k2)
                EXPECT_NEAR(t.T[i](j, k2), cmm.T[i](j, k2), 1e-12 * (1 + std::fabs(cmm.T[i](j, k2))));
        }
}

TEST(Vector3, GeometryAndAngles)
{
    Vector3 x(1, 0, 0), y(0, 1, 0);
    Vector3 z(x.Cross(y));
    EXPECT_EQ(z.X(), 0.0);
    EXPECT_EQ(z.Y(), 0.0);
    EXPECT_EQ(z.Z(), 1.0); // right-handed: x cross y = z
    Vector3 a(1, 2, 3), b(4, 5, 6);
    Vector3 axb(a.Cross(b)); // (2*6-3*5, 3*4-1*6, 1*5-2*4)
    EXPECT_EQ(axb.X(), -3.0);
    EXPECT_EQ(axb.Y(), 6.0);
    EXPECT_EQ(axb.Z(), -3.0);
    EXPECT_DOUBLE_EQ(Vector3(a.Scaled(2)).Z(), 6.0);
    EXPECT_DOUBLE_EQ(Vector3(2, 3, 6).Length(), 7.0); // 4 + 9 + 36 = 49
    EXPECT_DOUBLE_EQ(Vector3(-3, 4, 0).SignedLengthXY(), -5.0);
    a.Add(b);
    EXPECT_EQ(a.Z(), 9.0);

    Vector3 d;
    d.SetDirection(0.0, 1.234);
    EXPECT_NEAR(d.X(), 0.0, 1e-15);
    EXPECT_NEAR(d.Y(), 0.0, 1e-15);
    EXPECT_NEAR(d.Z(), 1.0, 1e-15);
    d.SetDirection(0.01, 0.0); // 10 mrad in the x plane
    EXPECT_NEAR(d.AngleX(), 10.0, 1e-12);
    EXPECT_NEAR(d.PolarAngle(), 10.0, 1e-12);
    EXPECT_NEAR(d.AngleY(), 0.0, 1e-12);

    Vector3 flat(1, 0, 0);
    EXPECT_DOUBLE_EQ(flat.AngleOf(1.0), 1000.0 * std::atan(1e10));
    EXPECT_LT(flat.AngleOf(1.0), 1000.0 * M_PI / 2);
    Vector3 back(-1, 0, -5); // z below 1e-10, also when negative
    EXPECT_DOUBLE_EQ(back.SignedPolarAngle(), 1000.0 * std::atan(-1e10));

    Vector3 v(3, 0, 4);
    v.SetLength(10);
    EXPECT_DOUBLE_EQ(v.X(), 6.0);
    EXPECT_DOUBLE_EQ(v.Z(), 8.0);
    Vector3 zero(0, 0, 0);
    zero.SetLength(5);
    EXPECT_EQ(zero.Length(), 0.0);
}
