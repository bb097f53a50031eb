// Barrier penetration: Coulomb functions by Steed's method and by the
// approximate evaluation, and the decay widths built from them.
#include "core/nucleardata/barrier_penetration.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

namespace {
constexpr double Pi = 3.14159265358979323846;

void ExpectRelative(double value, double reference, double tolerance, const char *what)
{
    EXPECT_NEAR(value, reference, tolerance * std::max(std::fabs(reference), 1e-300)) << what;
}

// Independent WKB penetrability of a particle through the Coulomb plus
// centrifugal barrier, computed here from the potential alone:
//   kappa(r) = sqrt(2 m (V(r) - E)) / hbar c,  V(r) = Zp Zd e^2 / r + hbar^2 c^2 l(l+1) / (2 m r^2),
//   P = kappa(R) R exp(-2 int_R^rt kappa dr),
// the deep-tunnelling limit of rho / (F^2 + G^2) (G ~ sqrt(k / kappa(R)) exp(int kappa)).
// The integral runs over r = rt - (rt - R) (1 - s)^2, which removes the square
// root at the outer turning point rt, by Simpson's rule on 20000 intervals.
double WkbPenetrability(double M, double ZZe2, int l, double E, double R, double hbarc)
{
    auto V = [&](double r) { return ZZe2 / r + hbarc * hbarc * l * (l + 1.0) / (2 * M * r * r); };
    // Outer turning point: V(rt) = E, by bisection.
    double lo = R, hi = 1e6;
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (lo + hi);
        (V(mid) > E ? lo : hi) = mid;
    }
    const double rt = lo;
    auto integrand = [&](double s) {
        const double r = rt - (rt - R) * (1 - s) * (1 - s);
        const double drds = 2 * (rt - R) * (1 - s);
        const double kappa = std::sqrt(std::max(0.0, 2 * M * (V(r) - E))) / hbarc;
        return kappa * drds;
    };
    const int n = 20000;
    double sum = integrand(0) + integrand(1);
    for (int i = 1; i < n; ++i) sum += (i % 2 ? 4 : 2) * integrand(double(i) / n);
    const double integral = sum / (3.0 * n);
    const double kappaR = std::sqrt(2 * M * (V(R) - E)) / hbarc;
    return kappaR * R * std::exp(-2 * integral);
}
} // namespace

TEST(CoulombWaveFunctions, WithoutChargeTheyAreBesselFunctions)
{
    // eta = 0: Riccati-Bessel functions F0 = sin, G0 = cos, F1 = sin/rho - cos,
    // G1 = cos/rho + sin; kind 1 the spherical j and y, kind 2 the cylindrical J
    // and Y (references from the standard library's special functions).
    for (double rho : {0.3, 2.0, 7.5, 31.0}) {
        double F[4], G[4], Fp[4], Gp[4];
        ASSERT_EQ(CoulombWaveFunctions(rho, 0, 0, 3, F, G, Fp, Gp, 1, 0), 0);
        const double s = std::sin(rho), c = std::cos(rho);
        ExpectRelative(F[0], s, 1e-12, "F0");
        ExpectRelative(G[0], c, 1e-12, "G0");
        ExpectRelative(Fp[0], c, 1e-12, "F0'");
        ExpectRelative(Gp[0], -s, 1e-12, "G0'");
        ExpectRelative(F[1], s / rho - c, 1e-12, "F1");
        ExpectRelative(G[1], c / rho + s, 1e-12, "G1");
        ExpectRelative(F[3], rho * std::sph_bessel(3, rho), 1e-11, "F3");
        ExpectRelative(G[3], -rho * std::sph_neumann(3, rho), 1e-11, "G3");

        double j[3], y[3], jp[3], yp[3];
        ASSERT_EQ(CoulombWaveFunctions(rho, 5.0 /* ignored */, 0, 2, j, y, jp, yp, 1, 1), 0);
        for (int l = 0; l <= 2; ++l) {
            ExpectRelative(j[l], std::sph_bessel(l, rho), 1e-11, "j");
            ExpectRelative(y[l], std::sph_neumann(l, rho), 1e-11, "y");
        }
        ASSERT_EQ(CoulombWaveFunctions(rho, 0, 0, 2, j, y, jp, yp, 1, 2), 0);
        for (int n = 0; n <= 2; ++n) {
            ExpectRelative(j[n], std::cyl_bessel_j(n, rho), 1e-11, "J");
            ExpectRelative(y[n], std::cyl_neumann(n, rho), 1e-11, "Y");
        }
    }
}

// Reference values F_L(eta, rho), G_L(eta, rho) for L = 0, 3, 8, computed
// independently with the arbitrary-precision library mpmath 1.3
// (mpmath.coulombf, mpmath.coulombg at 30 digits), rounded to 12 digits.
struct CoulombReference
{
    double eta, rho;
    double FG[6]; // F0, G0, F3, G3, F8, G8
};
const CoulombReference CoulombReferences[] = {
    {0.5, 2, {1.0211202243, 0.532211205908, 0.068912958036, 4.64608536421, 6.71429088538e-6, 17776.3143786}},
    {3,
     1.5,
     {0.00884385526549, 32.3808493804, 0.000353140322688, 487.49167114, 9.23054759174e-9, 9141631.14568}},
    {10,
     4,
     {2.49004103635e-7, 1002924.86263, 7.36748653441e-8, 3110243.73011, 3.2156722452e-10, 532850341.229}},
    {30,
     8,
     {1.44080252333e-23, 1.36089569753e+22, 8.60520852731e-24, 2.24641854194e+22, 6.88126735139e-25,
      2.63082314344e+23}},
    {80,
     25,
     {6.80231808633e-57, 3.1630517877e+55, 5.70967240241e-57, 3.76167529076e+55, 2.38427903359e-57,
      8.92939877294e+55}},
    {100,
     15,
     {9.12144531595e-91, 1.56081845411e+89, 7.38111674744e-91, 1.92467289694e+89, 2.56847319372e-91,
      5.47240813003e+89}},
    {2,
     30,
     {-0.018811083796, -1.03622424617, 0.943239690412, 0.439035087341, 0.793264706048, -0.705676237514}},
    {0.2,
     45,
     {0.0058721982902, 1.00221688562, 0.879339021456, -0.483993989793, 0.9869353369, 0.221209482653}},
    {15,
     0.3,
     {2.02270483857e-19, 2.45763056201e+17, 4.28741455346e-21, 7.59717166966e+18, 2.98772690242e-27,
      5.57208877123e+24}},
    {1,
     0.01,
     {0.00109508539236, 8.53748818366, 1.72528995408e-11, 82733274.1645, 5.69542306053e-27,
      1.0326783776e+23}},
};

// Compares F, G of L = 0, 3, 8 with the reference. In the classically allowed
// region the error is measured against the amplitude sqrt(F^2 + G^2).
void ExpectReference(const CoulombReference &r, const double *F, const double *G, double tolerance)
{
    const int Ls[3] = {0, 3, 8};
    for (int i = 0; i < 3; ++i) {
        const int L = Ls[i];
        const double Fr = r.FG[2 * i], Gr = r.FG[2 * i + 1];
        const double amplitude = std::hypot(Fr, Gr);
        const bool allowed = r.rho * (r.rho - 2 * r.eta) > L * (L + 1.0);
        EXPECT_NEAR(F[L], Fr, tolerance * (allowed ? amplitude : std::fabs(Fr))) << "F" << L;
        EXPECT_NEAR(G[L], Gr, tolerance * (allowed ? amplitude : std::fabs(Gr))) << "G" << L;
    }
}

TEST(CoulombWaveFunctions, MatchReferenceValuesAndTheWronskian)
{
    for (const CoulombReference &r : CoulombReferences) {
        SCOPED_TRACE(testing::Message() << "eta " << r.eta << " rho " << r.rho);
        double F[9], G[9], Fp[9], Gp[9];
        const int status = CoulombWaveFunctions(r.rho, r.eta, 0, 8, F, G, Fp, Gp, 1, 0);
        ASSERT_EQ(status, 0);
        // Deep under the barrier (G0 above 1e5) the irregular function starts
        // from the JWKB approximation, good to about one per cent; elsewhere
        // the continued fractions give the full accuracy.
        const bool jwkb = r.rho * (r.rho - 2 * r.eta) < 0 && r.FG[1] > 1e5;
        ExpectReference(r, F, G, jwkb ? 1e-2 : 1e-9);
        // F'_L G_L - F_L G'_L = 1 for every L (Abramowitz and Stegun 14.2.4).
        for (int L = 0; L <= 8; ++L) EXPECT_NEAR(Fp[L] * G[L] - F[L] * Gp[L], 1.0, 1e-9) << "L " << L;
    }

    // rho -> 0: F0 = C0 (rho + eta rho^2 + (2 eta^2 - 1) rho^3 / 6 + ...) with
    // C0^2 = 2 pi eta / (exp(2 pi eta) - 1) (A&S 14.1.3, 14.1.7, 14.1.8).
    // eta = 1: C0 = sqrt(6.2831853 / 534.491656) = 0.1084225.
    const double rho = 0.01, C0 = std::sqrt(2 * Pi / std::expm1(2 * Pi));
    EXPECT_NEAR(C0, 0.1084225, 1e-7);
    double F[1], G[1], Fp[1], Gp[1];
    ASSERT_EQ(CoulombWaveFunctions(rho, 1, 0, 0, F, G, Fp, Gp, 1, 0), 0);
    ExpectRelative(F[0], C0 * rho * (1 + rho + rho * rho / 6), 1e-7, "F0 near the origin");
    // Closer still the second continued fraction needs more than its 40000
    // terms: the failure is reported as status 2.
    EXPECT_EQ(CoulombWaveFunctions(1e-5, 1, 0, 0, F, G, Fp, Gp, 1, 0), 2);
}

TEST(CoulombWaveFunctions, StatusCodes)
{
    double F[3], G[3], Fp[3], Gp[3];
    EXPECT_EQ(CoulombWaveFunctions(1e-7, 1, 0, 2, F, G, Fp, Gp, 1, 0), -1);
    EXPECT_EQ(CoulombWaveFunctions(-2, 1, 0, 2, F, G, Fp, Gp, 1, 0), -1);
    EXPECT_EQ(CoulombWaveFunctions(1, 1, 2, 1, F, G, Fp, Gp, 1, 0), -2);  // lambdaMin > lambdaMax
    EXPECT_EQ(CoulombWaveFunctions(1, 1, -1, 1, F, G, Fp, Gp, 1, 0), -2); // start at -1
    EXPECT_EQ(CoulombWaveFunctions(1, 0, 0, 1, F, G, Fp, Gp, 1, 2), 0);   // J_0 / Y_0: start -1/2 allowed
}

// Either side of eta = 4, where G0 changes from Simpson's rule on the integral
// representation to the turning-point expansion (mpmath 1.3, as above).
const CoulombReference BorderReferences[] = {
    {4, 3, {0.0136919985043, 28.3132416227, 0.00196422410844, 146.654096663, 1.2535837943e-6, 128128.77649}},
    {4.5,
     3,
     {0.00516360767393, 68.403256824, 0.000780007488745, 350.267808835, 5.30899879088e-7, 297457.038591}},
};

TEST(ApproximateCoulombFunctions, MatchReferenceValues)
{
    // The whole table, the origin and eta = 100 included, beyond rho = 20 too.
    std::vector<CoulombReference> references(std::begin(CoulombReferences), std::end(CoulombReferences));
    references.insert(references.end(), std::begin(BorderReferences), std::end(BorderReferences));
    for (const CoulombReference &r : references) {
        SCOPED_TRACE(testing::Message() << "eta " << r.eta << " rho " << r.rho);
        // Above the barrier beyond rho = 20 the downward recursion, started ten
        // orders above rho, leaves F_L good to about 3e-4 of the amplitude; the
        // turning-point expansion, cut after its sixth term, is good to 1e-7
        // just above eta = 4. Elsewhere the functions are good to 1e-8.
        const bool aboveBarrierBeyond20 = r.rho > 20 && r.rho > 2 * r.eta;
        const double tolerance = aboveBarrierBeyond20 ? 1e-3 : (r.eta > 4 && r.eta < 6 ? 2e-7 : 1e-8);
        double out[100];
        ApproximateCoulombFunctions(r.eta, r.rho, 8, out, 1);
        double F[9], Fp[9], G[9], Gp[9];
        std::copy(out, out + 9, F);
        std::copy(out + 25, out + 34, Fp);
        std::copy(out + 50, out + 59, G);
        std::copy(out + 75, out + 84, Gp);
        ExpectReference(r, F, G, tolerance);
        for (int L = 0; L <= 8; ++L) EXPECT_NEAR(Fp[L] * G[L] - F[L] * Gp[L], 1.0, tolerance) << "L " << L;

        // Mode 2: penetrability, shift factor and phase.
        ApproximateCoulombFunctions(r.eta, r.rho, 8, out, 2);
        for (int L = 0; L <= 8; ++L) {
            const double P = r.rho / (F[L] * F[L] + G[L] * G[L]);
            EXPECT_NEAR(out[L], P, 1e-7 * P);
            EXPECT_NEAR(out[25 + L], (F[L] * Fp[L] + G[L] * Gp[L]) * P, 1e-7 * r.rho);
            EXPECT_GE(out[50 + L], 0.0);
            EXPECT_LE(out[50 + L], 180.0);
        }
    }
}

TEST(ApproximateCoulombFunctions, UnderTheBarrierBeyondTwentyGIsNotSwampedByF)
{
    // Cluster emission: rho beyond 20 but well inside the turning point 2 eta.
    // G carried outward from rho = 20 picks up the growing F and came out 1e15
    // times too large; carried inward from the turning point it keeps its
    // accuracy. References: mpmath 1.3 coulombf / coulombg at 30 digits.
    struct Case
    {
        double eta, rho, G[3], F[3]; // L = 0, 8, 24
    } cases[] = {
        {51.3,
         43.5,
         {2.2133726619363e+16, 4.9688365160783e+16, 1.6426869456819e+19},
         {1.9380840400902e-17, 8.5147834346597e-18, 2.3513498230453e-20}},
        {100,
         60,
         {1.5699593832437e+46, 2.7135236573882e+46, 1.4504886257141e+48},
         {2.084928743393e-47, 1.201137283408e-47, 2.1801350338659e-49}},
        {40,
         30,
         {6.3609282065134e+14, 1.9966691872962e+15, 6.3568574543334e+18},
         {6.0887082350215e-16, 1.894772237016e-16, 5.1490926659974e-20}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "eta " << c.eta << " rho " << c.rho);
        double out[100];
        ApproximateCoulombFunctions(c.eta, c.rho, 24, out, 1);
        const int Ls[3] = {0, 8, 24};
        for (int i = 0; i < 3; ++i) {
            ExpectRelative(out[50 + Ls[i]], c.G[i], 1e-8, "G");
            ExpectRelative(out[Ls[i]], c.F[i], 1e-8, "F");
        }
    }
}

TEST(ApproximateCoulombFunctions, AtAZeroOfF0TheWronskianSetsTheScaleAndRhoZeroGivesZeros)
{
    // eta = 0, rho = pi: F0 = sin(pi) is 0 up to rounding, so scaling the
    // downward recursion to F0 would divide 0 by 0. The Riccati-Bessel values
    // are F1 = sin/rho - cos = 1 and F2 = (3/rho^2 - 1) sin - 3 cos / rho = 3/pi.
    double out[100];
    ApproximateCoulombFunctions(0, Pi, 3, out, 1);
    EXPECT_NEAR(out[1], 1.0, 1e-10);
    EXPECT_NEAR(out[2], 3 / Pi, 1e-10);
    for (int L = 0; L <= 3; ++L) EXPECT_NEAR(out[25 + L] * out[50 + L] - out[L] * out[75 + L], 1.0, 1e-10) << L;

    // No functions at rho <= 0: every block is 0, never an infinity or NaN.
    for (double rho : {0.0, -1.0}) {
        std::fill(out, out + 100, 7.0);
        ApproximateCoulombFunctions(2, rho, 24, out, 2);
        for (double v : out) EXPECT_EQ(v, 0.0);
    }
}

TEST(BarrierPenetration, WidthsMatchAnIndependentWkbIntegral)
{
    // Proton emission 151Lu -> 150Yb + p, Q = 1.24 MeV (a textbook proton
    // emitter), and alpha emission 212Po -> 208Pb + alpha, Q = 8.95 MeV
    // (alpha kinetic energy 8.78 MeV), both at
    // R = 1.2 (A_d^1/3 + A_p^1/3) fm. The WKB penetrability deep under the
    // barrier agrees with the exact rho / (F^2 + G^2) to a few per cent: the
    // WKB error is about 6 % for the proton (eta ~ 10) and below 3 % for the
    // alpha (eta ~ 22); the functions themselves are checked to 1e-8 above.
    struct Case
    {
        int Ad, Zd, Ap, Zp, l;
        double E, tolerance;
    } cases[] = {{150, 70, 1, 1, 0, 1.24, 0.07},
                 {150, 70, 1, 1, 5, 1.24, 0.07},
                 {208, 82, 4, 2, 0, 8.78, 0.03},
                 {208, 82, 4, 2, 2, 8.78, 0.03}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "Zd " << c.Zd << " l " << c.l);
        const double r0 = 1.2;
        const double mu = double(c.Ad) * c.Ap / (c.Ad + c.Ap);
        const double R = r0 * (std::cbrt(double(c.Ad)) + std::cbrt(double(c.Ap)));

        // Exact code: constants 938.905 MeV per unit of reduced mass, hbar c =
        // 197.3286 MeV fm, e^2 = 1.439976 MeV fm; width 2 P 58213.5 / (938 mu R^2).
        ASSERT_EQ(CoulombBarrierPenetration(c.Ad, c.Zd, c.Ap, c.Zp, 8, r0, c.E), 0);
        const double Pexact = WkbPenetrability(938.905 * mu, c.Zp * c.Zd * 1.439976, c.l, c.E, R, 197.3286);
        ExpectRelative(PartialWidthTable[c.l], 2 * Pexact * 58213.5 / (938 * mu * R * R), c.tolerance,
                       "exact code");

        // Approximate code: eta = 0.15748 Zd Zp sqrt(mu / E) and rho = 0.21874
        // sqrt(mu E) R correspond to m = 931.5 mu and hbar c = 197.33, e^2 =
        // 1.44; width 2 P 38809 / (938 mu R^2).
        ASSERT_EQ(PenetrationApproximation(c.Ad, c.Zd, c.Ap, c.Zp, 8, r0, c.E), 1);
        const double Papprox = WkbPenetrability(931.5 * mu, c.Zp * c.Zd * 1.44, c.l, c.E, R, 197.33);
        ExpectRelative(PartialWidthTable[c.l], 2 * Papprox * 38809 / (938 * mu * R * R), c.tolerance,
                       "approximation");
    }
}

TEST(BarrierPenetration, WidthsFallWithAngularMomentumAndCapAboveTheBarrier)
{
    ASSERT_EQ(CoulombBarrierPenetration(150, 70, 1, 1, 8, 1.17, 1.24), 0);
    for (int l = 1; l <= 8; ++l) EXPECT_LT(PartialWidthTable[l], PartialWidthTable[l - 1]) << l;
    ASSERT_EQ(PenetrationApproximation(150, 70, 1, 1, 8, 1.17, 1.24), 1);
    for (int l = 1; l <= 8; ++l) EXPECT_LT(PartialWidthTable[l], PartialWidthTable[l - 1]) << l;

    // Far above the barrier P_0 exceeds 1 and the exact code holds it at 1:
    // Gamma_0 = 2 x 58213.5 / (938 mu R^2).
    const double mu = 150.0 / 151, R = 1.17 * (std::cbrt(150.0) + 1);
    ASSERT_EQ(CoulombBarrierPenetration(150, 70, 1, 1, 0, 1.17, 200), 0);
    EXPECT_DOUBLE_EQ(PartialWidthTable[0], 2 * 58213.5 / (938 * mu * R * R));
    // The approximation has no such cap.
    ASSERT_EQ(PenetrationApproximation(150, 70, 1, 1, 0, 1.17, 200), 1);
    EXPECT_GT(PartialWidthTable[0], 2 * 38809 / (938 * mu * R * R));
}

TEST(BarrierPenetration, EnergyFloorAndInvalidInput)
{
    for (auto code : {CoulombBarrierPenetration, PenetrationApproximation}) {
        code(150, 70, 1, 1, 3, 1.17, 0.1);
        double atFloor[4];
        std::copy(PartialWidthTable, PartialWidthTable + 4, atFloor);
        code(150, 70, 1, 1, 3, 1.17, 0.05); // a 0.05 MeV proton counts as 0.1 MeV
        for (int l = 0; l < 4; ++l) EXPECT_EQ(PartialWidthTable[l], atFloor[l]);
        code(146, 68, 4, 2, 3, 1.17, 0.1); // alphas: floor 0.2 MeV
        std::copy(PartialWidthTable, PartialWidthTable + 4, atFloor);
        code(146, 68, 4, 2, 3, 1.17, 0.2);
        for (int l = 0; l < 4; ++l) EXPECT_EQ(PartialWidthTable[l], atFloor[l]);
    }

    PartialWidthTable[0] = 123;
    PartialWidthTable[1] = 456;
    EXPECT_EQ(CoulombBarrierPenetration(150, 70, 1, 1, 3, 0, 1.24), -1);
    EXPECT_EQ(CoulombBarrierPenetration(150, 70, 1, 1, -1, 1.17, 1.24), -2); // nothing asked
    EXPECT_EQ(PenetrationApproximation(150, 70, 1, 1, 3, 1.17, 0), -2);
    EXPECT_EQ(PenetrationApproximation(150, 70, 1, 1, 3, 0, 1.24), -2);
    EXPECT_EQ(PenetrationApproximation(150, 0, 1, 1, 3, 1.17, 1.24), -1);
    EXPECT_EQ(PenetrationApproximation(150, 70, 1, 0, 3, 1.17, 1.24), -1);
    EXPECT_EQ(PenetrationApproximation(0, 70, 1, 1, 3, 1.17, 1.24), -3);
    EXPECT_EQ(PenetrationApproximation(150, 70, 1, 1, -1, 1.17, 1.24), 1);
    EXPECT_EQ(PartialWidthTable[0], 123); // untouched by every call above
    EXPECT_EQ(PartialWidthTable[1], 456);

    // Only l = 0..lmax are written; a request above the table's size stops at its end.
    ASSERT_EQ(CoulombBarrierPenetration(150, 70, 1, 1, 0, 1.17, 1.24), 0);
    EXPECT_EQ(PartialWidthTable[1], 456);
    ASSERT_EQ(CoulombBarrierPenetration(150, 70, 1, 1, 60, 1.17, 1.24), 0);
    ASSERT_EQ(PenetrationApproximation(150, 70, 1, 1, 60, 1.17, 1.24), 1);
    EXPECT_GT(PartialWidthTable[MaxPartialWave], 0.0);
}
