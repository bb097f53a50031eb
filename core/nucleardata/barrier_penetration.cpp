#include "core/nucleardata/barrier_penetration.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

double PartialWidthTable[MaxPartialWave + 1] = {};

namespace {
constexpr double Pi = 3.14159265358979323846;

// JWKB values of F and G; iexp > 0 when G exceeds 1e300 and is then handed
// back as a mantissa of 10^iexp (F divided by the same power).
void Jwkb(double x, double eta, double xl, double &fjwkb, double &gjwkb, int &iexp)
{
    const double gh2 = x * (eta + eta - x);
    const double xll1 = std::max(xl * xl + xl, 0.0);
    if (gh2 + xll1 <= 0) return;
    const double hll = xll1 + 6.0 / 35.0;
    const double hl = std::sqrt(hll);
    const double sl = eta / hl + hl / x;
    const double rl2 = 1 + eta * eta / hll;
    const double gh = std::sqrt(gh2 + hll) / x;
    double phi = x * gh - 0.5 * (hl * std::log((gh + sl) * (gh + sl) / rl2) - std::log(gh));
    if (eta != 0) phi -= eta * std::atan2(x * gh, x - eta);
    const double phi10 = -phi * 0.43429448190325182765;
    iexp = static_cast<int>(phi10);
    if (iexp > 300) {
        gjwkb = std::pow(10.0, phi10 - iexp);
    } else {
        gjwkb = std::exp(-phi);
        iexp = 0;
    }
    fjwkb = 0.5 / (gh * gjwkb);
}

// The Coulomb equation u'' = (2 eta / x + L(L+1)/x^2 - 1) u for L = 0 carried
// from x to x + h by its Taylor series about x (|h| < x).
void TaylorStep(double eta, double x, double h, double &u, double &up)
{
    // x u'' = (2 eta - x) u  =>  x (m+2)(m+1) c[m+2] = (2 eta - x) c[m] - c[m-1] - (m+1) m c[m+1]
    double cm1 = 0, c0 = u, c1 = up;
    double sum = c0 + c1 * h, dsum = c1;
    double hp = h; // h^(m+1) for the next c[m+2] term: h^(m+2)
    int quiet = 0;
    for (int m = 0; m < 400; ++m) {
        const double c2 = ((2 * eta - x) * c0 - cm1 - (m + 1.0) * m * c1) / (x * (m + 2.0) * (m + 1.0));
        const double termD = (m + 2.0) * c2 * hp; // derivative term c2 (m+2) h^(m+1)
        hp *= h;
        const double term = c2 * hp;
        sum += term;
        dsum += termD;
        cm1 = c0;
        c0 = c1;
        c1 = c2;
        if (std::fabs(term) <= 1e-17 * std::fabs(sum) && std::fabs(termD) <= 1e-17 * std::fabs(dsum))
            ++quiet;
        else
            quiet = 0;
        if (quiet >= 3) break;
    }
    u = sum;
    up = dsum;
}

// Carries u, u' of L = 0 from x to the target in steps of at most 1 (and at
// most half the distance to the singular point x = 0).
void CarryTo(double eta, double x, double target, double &u, double &up)
{
    while (x != target) {
        const double room = std::min(1.0, 0.5 * x);
        const double h = target > x ? std::min(room, target - x) : -std::min(room, x - target);
        TaylorStep(eta, x, h, u, up);
        x += h;
        if (std::fabs(target - x) < 1e-14 * target) x = target;
    }
}

// F0 and F0' by their power series F0 = C0 sum a_k rho^k (a_1 = 1, a_2 = eta,
// k(k-1) a_k = 2 eta a_(k-1) - a_(k-2)), added until the terms no longer
// change the sum. Summed in extended precision: at rho = 20 the terms rise to
// about 1e8 times the result before they cancel.
void PowerSeriesF0(double eta, double rho, double C0, double &f0, double &fp0)
{
    long double tPrev = 0, t = rho; // a_k rho^k for k = 0, 1
    long double sum = t, dsum = 1;  // sum of k a_k rho^(k-1)
    int quiet = 0;
    for (int k = 2; k < 2000; ++k) {
        const long double next = (2 * eta * rho * t - static_cast<long double>(rho) * rho * tPrev) / (k * (k - 1.0L));
        tPrev = t;
        t = next;
        sum += t;
        dsum += k * t / rho;
        if (std::fabs(static_cast<double>(t)) * k <= 1e-19 * std::fabs(static_cast<double>(sum)) * rho || t == 0)
            ++quiet;
        else
            quiet = 0;
        if (quiet >= 3 && k > 3) break;
    }
    f0 = static_cast<double>(C0 * sum);
    fp0 = static_cast<double>(C0 * dsum);
}

// G0 and G0' at the turning point rho = 2 eta by their expansions in powers of
// eta^(-2/3) (Abramowitz and Stegun, Handbook of Mathematical Functions,
// chapter 14). The leading factors are sqrt(pi) 2^(1/6) Bi(0) and
// -sqrt(pi) 2^(-1/6) Bi'(0); with the terms below the values are good to
// about 1e-9 for eta above 4.
void TurningPointG0(double eta, double &g0, double &gp0)
{
    const double e23 = std::pow(eta, -2.0 / 3); // eta^(-2/3)
    const double e43 = e23 * e23, e2 = e43 * e23, e83 = e2 * e23, e103 = e83 * e23, e4 = e103 * e23;
    const double e143 = e4 * e23, e163 = e143 * e23;
    g0 = 1.2234040151232027 * std::pow(eta, 1.0 / 6) *
         (1 + 0.04959570165 * e43 - 0.008888888889 * e2 + 0.002455199181 * e103 - 0.0009108958061 * e4 +
          0.0002534684115 * e163);
    gp0 = -0.70788177337903022 * std::pow(eta, -1.0 / 6) *
          (1 - 0.1728260369 * e23 + 0.0003174603174 * e2 - 0.003581214850 * e83 + 0.0003117824680 * e4 -
           0.0009073966427 * e143);
}

// G0 and G0' from the integral representation
//   G0 - i F0 = exp(-i rho) / C0 int_0^inf exp(-t) (1 + 2 i rho / t)^(i eta) dt
// (the L = 0 case of the integral representations of Abramowitz and Stegun,
// chapter 14, the path turned onto the real axis), by Simpson's rule in x = ln t over -40 < x < ln 50, where the
// integrand is smooth and falls off at both ends. Used for eta up to 4,
// where C0 is not small enough for the real part to lose digits.
void SimpsonG0(double eta, double rho, double C0, double &g0, double &gp0)
{
    using Complex = std::complex<double>;
    constexpr int Intervals = 1000;
    const double xLow = -40, xHigh = std::log(50.0), h = (xHigh - xLow) / Intervals;
    Complex integral = 0, derivative = 0; // the integral and its derivative with respect to rho
    for (int k = 0; k <= Intervals; ++k) {
        const double t = std::exp(xLow + k * h);
        const Complex f = std::exp(-t + Complex(0, eta) * std::log(Complex(1.0, 2 * rho / t))) * t;
        const double weight = (k == 0 || k == Intervals) ? 1 : (k % 2 ? 4 : 2);
        integral += weight * f;
        derivative += weight * f * (-2 * eta) / Complex(t, 2 * rho);
    }
    integral *= h / 3;
    derivative *= h / 3;
    const Complex phase = std::exp(Complex(0, -rho));
    g0 = (phase * integral).real() / C0;
    gp0 = (phase * (derivative - Complex(0, 1) * integral)).real() / C0;
}
} // namespace

void CoulombJwkb(double rho, double eta, double lambda, double &F, double &G)
{
    double f = F, g = G;
    int iexp = 0;
    Jwkb(rho, eta, lambda, f, g, iexp);
    if (iexp > 0) {
        g *= std::pow(10.0, iexp);
        f /= std::pow(10.0, iexp);
    }
    F = f;
    G = g;
}

int CoulombWaveFunctions(double xx, double eta1, double xlmin, double xlmax, double *fc, double *gc,
                         double *fcp, double *gcp, int mode1, int kfn)
{
    const double accur = 1e-14, abortAt = 2e4, tm30 = 1e-30;
    const double rt2dpi = 0.79788456080286535587989211986876; // sqrt(2/pi)
    const int mode = (mode1 == 2 || mode1 == 3) ? mode1 : 1;
    const double eta = kfn != 0 ? 0.0 : eta1;
    const bool etane0 = eta != 0;
    const double acc = accur, acc4 = acc * 1e4, acch = std::sqrt(acc);
    if (xx <= acch) return -1;
    const double x = xx;
    double xlm = xlmin;
    if (kfn == 2) xlm -= 0.5;
    if (xlm <= -1 || xlmax < xlmin) return -2;
    const double e2mm1 = eta * eta + xlm * xlm + xlm;
    bool xlturn = x * (x - 2 * eta) < xlm * xlm + xlm;
    const double dell = xlmax - xlmin + acc;
    const int lxtra = static_cast<int>(dell);
    const double xll = xlm + lxtra;
    const int m1 = std::max(static_cast<int>(xlmin + acc), 0);
    const int l1 = m1 + lxtra;

    // First continued fraction: f = F'(xll) / F(xll), evaluated by Steed's
    // algorithm; fcl carries the sign of F.
    const double xi = 1 / x;
    double fcl = 1, pk = xll + 1;
    const double px = pk + abortAt;
    double ek, f, pk1;
    for (;;) {
        ek = eta / pk;
        f = (ek + pk * xi) * fcl + (fcl - 1) * xi;
        pk1 = pk + 1;
        if (std::fabs(eta * x + pk * pk1) > acc) break;
        fcl = (1 + ek * ek) / (1 + (eta / pk1) * (eta / pk1));
        pk = 2 + pk;
    }
    double d = 1 / ((pk + pk1) * (xi + ek / pk1));
    double df = -fcl * (1 + ek * ek) * d;
    if (fcl != 1) fcl = -1;
    if (d < 0) fcl = -fcl;
    f += df;
    int smallDenominators = 1;
    do {
        pk = pk1;
        pk1 += 1;
        ek = eta / pk;
        const double tk = (pk + pk1) * (xi + ek / pk1);
        d = tk - d * (1 + ek * ek);
        if (std::fabs(d) <= acch && ++smallDenominators > 2) return 1;
        d = 1 / d;
        if (d < 0) fcl = -fcl;
        df *= (d * tk - 1);
        f += df;
        if (pk > px) return 1;
    } while (std::fabs(df) >= std::fabs(f) * acc);

    // Downward recurrence of F and F' from xll to xlm; gc keeps the
    // recurrence coefficients for the upward pass of G.
    double xl = xll, rl = 1, el = 0, fpl = 0;
    if (lxtra != 0) {
        fcl *= tm30;
        fpl = fcl * f;
        if (mode == 1) fcp[l1] = fpl;
        fc[l1] = fcl;
        for (int lp = 1; lp <= lxtra; ++lp) {
            if (etane0) {
                el = eta / xl;
                rl = std::sqrt(1 + el * el);
            }
            const double sl = el + xl * xi;
            const int l = l1 - lp;
            const double fcl1 = (fcl * sl + fpl) / rl;
            fpl = fcl1 * sl - fcl * rl;
            fcl = fcl1;
            fc[l] = fcl;
            if (mode == 1) fcp[l] = fpl;
            if (mode != 3 && etane0) gc[l + 1] = rl;
            xl -= 1;
        }
        if (fcl == 0) fcl = acc;
        f = fpl / fcl;
    }

    // Second continued fraction p + iq = (G' + iF') / (G + iF) at xlm, unless
    // deep under the barrier, where the JWKB values start the irregular
    // function.
    double fjwkb = 0, gjwkb = 0;
    int iexp = 1;
    if (xlturn) Jwkb(x, eta, std::max(xlm, 0.0), fjwkb, gjwkb, iexp);
    double p, q, gam, w;
    if (iexp > 1 || gjwkb > 1 / (acch * 100)) {
        w = fjwkb;
        gam = gjwkb * w;
        p = f;
        q = 1;
    } else {
        xlturn = false;
        const double ta = 2 * abortAt, wi = eta + eta;
        double pkq = 0;
        p = 0;
        q = 1 - eta * xi;
        double ar = -e2mm1, ai = eta, br = 2 * (x - eta), bi = 2;
        double dr = br / (br * br + bi * bi), di = -bi / (br * br + bi * bi);
        double dp = -xi * (ar * di + ai * dr), dq = xi * (ar * dr - ai * di);
        do {
            p += dp;
            q += dq;
            pkq += 2;
            ar += pkq;
            ai += wi;
            bi += 2;
            const double dd = ar * dr - ai * di + br;
            di = ai * dr + ar * di + bi;
            double c = 1 / (dd * dd + di * di);
            dr = c * dd;
            di = -c * di;
            const double a = br * dr - bi * di - 1, b = bi * dr + br * di;
            c = dp * a - dq * b;
            dq = dp * b + dq * a;
            dp = c;
            if (pkq > ta) return 2;
        } while (std::fabs(dp) + std::fabs(dq) >= (std::fabs(p) + std::fabs(q)) * acc);
        gam = (f - p) / q;
        if (q <= acc4 * std::fabs(p)) return 3;
        w = 1 / std::sqrt((f - p) * gam + q);
    }

    // Normalisation (spherical and cylindrical Bessel functions included).
    double alpha = 0, beta = 1;
    if (kfn == 1) alpha = beta = xi;
    if (kfn == 2) {
        alpha = xi * 0.5;
        beta = std::sqrt(xi) * rt2dpi;
    }
    const double fcm = std::copysign(w, fcl) * beta;
    fc[m1] = fcm;
    double gcl = 0, gpl = 0;
    if (mode != 3) {
        gcl = xlturn ? gjwkb * beta : fcm * gam;
        if (kfn != 0) gcl = -gcl;
        gc[m1] = gcl;
        gpl = gcl * (p - q / gam) - alpha * gcl;
        if (mode != 2) {
            gcp[m1] = gpl;
            fcp[m1] = fcm * (f - alpha);
        }
    }
    if (lxtra == 0) return 0;

    // Upward recurrence of G; F and F' renormalised.
    w = beta * w / std::fabs(fcl);
    for (int l = m1; l < l1; ++l) {
        if (mode != 3) {
            xl += 1;
            if (etane0) {
                el = eta / xl;
                rl = gc[l + 1];
            }
            const double sl = el + xl * xi;
            const double gcl1 = ((sl - alpha) * gcl - gpl) / rl;
            gpl = rl * gcl - (sl + alpha) * gcl1;
            gcl = gcl1;
            gc[l + 1] = gcl1;
            if (mode != 2) {
                gcp[l + 1] = gpl;
                fcp[l + 1] = w * (fcp[l + 1] - alpha * fc[l + 1]);
            }
        }
        fc[l + 1] = w * fc[l + 1];
    }
    return 0;
}

void ApproximateCoulombFunctions(double eta, double rho, int Lmax, double *out, int mode)
{
    constexpr int B = MaxPartialWave + 1; // block length
    Lmax = std::clamp(Lmax, 0, MaxPartialWave);
    eta = std::min(eta, 100.0);
    double *F = out, *Fp = out + B, *G = out + 2 * B, *Gp = out + 3 * B;
    // No Coulomb functions exist at rho <= 0: the recurrences below divide by
    // rho and would hand back infinities and NaN. The blocks are zeroed instead.
    if (!(rho > 0)) {
        std::fill(out, out + 4 * B, 0.0);
        return;
    }

    // Gamow factor C0 = sqrt(2 pi eta / (exp(2 pi eta) - 1)).
    const double twoPiEta = 2 * Pi * eta;
    const double C0 = eta <= 0 ? 1.0 : std::sqrt(twoPiEta / std::expm1(twoPiEta));

    // F0, G0 and their derivatives at min(rho, 20), then carried to rho.
    const double nearRho = std::min(rho, 20.0);
    double f0, fp0, g0, gp0;
    PowerSeriesF0(eta, nearRho, C0, f0, fp0);
    CarryTo(eta, nearRho, rho, f0, fp0);
    if (eta > 4) {
        TurningPointG0(eta, g0, gp0);
        // Beyond 20 with the turning point beyond 20 too, G0 goes from the
        // turning point straight to rho. Under the barrier G falls outward
        // while F grows, so G carried outward from 20 is swamped by the F part
        // of its own rounding errors: for a 14C cluster leaving lead (eta 51,
        // rho 43.5) it came out about 1e15 times too large, the penetrability
        // 1e30 times too small.
        const bool fromTurningPoint = rho > 20 && 2 * eta > 20;
        CarryTo(eta, 2 * eta, fromTurningPoint ? rho : nearRho, g0, gp0);
        if (!fromTurningPoint) CarryTo(eta, nearRho, rho, g0, gp0);
    } else {
        SimpsonG0(eta, nearRho, C0, g0, gp0);
        CarryTo(eta, nearRho, rho, g0, gp0);
    }

    // F_L by downward recursion (Miller), G_L by upward recursion:
    // L sqrt((L+1)^2 + eta^2) u(L+1) = (2L+1)(eta + L(L+1)/rho) u(L) - (L+1) sqrt(L^2 + eta^2) u(L-1).
    const int Lstart = std::max(Lmax, static_cast<int>(rho + 1)) + 10;
    std::vector<double> seq(Lstart + 2, 0.0);
    seq[Lstart] = 1;
    for (int L = Lstart; L >= 1; --L) {
        seq[L - 1] =
            ((2 * L + 1) * (eta + L * (L + 1.0) / rho) * seq[L] - L * std::hypot(L + 1.0, eta) * seq[L + 1]) /
            ((L + 1) * std::hypot(L, eta));
        if (std::fabs(seq[L - 1]) > 1e250)
            for (int k = L - 1; k <= Lstart; ++k) seq[k] *= 1e-250;
    }
    const double f0Miller = seq[0], f1Miller = seq[1];

    G[0] = g0;
    Gp[0] = gp0;
    const double g1 = ((1 / rho + eta) * g0 - gp0) / std::hypot(1.0, eta);
    // The recursion is scaled to match F0, except near a zero of F0: there
    // F0 / F0(recursion) is 0 / 0 (at rho = pi, eta = 0 every F_L came out
    // infinite, at the first zero for eta = 1 F_1 25 times too small), so the
    // Wronskian F0 G1 - F1 G0 = 1 / sqrt(1 + eta^2) sets the scale instead.
    double scale;
    if (std::fabs(f0Miller) > 1e-3 * std::fabs(f1Miller))
        scale = f0 / f0Miller;
    else
        scale = 1 / (std::hypot(1.0, eta) * (f0Miller * g1 - f1Miller * g0));
    F[0] = f0;
    Fp[0] = fp0;
    for (int L = 1; L <= Lmax; ++L) F[L] = seq[L] * scale;
    if (Lmax >= 1) G[1] = g1;
    for (int L = 1; L < Lmax; ++L)
        G[L + 1] =
            ((2 * L + 1) * (eta + L * (L + 1.0) / rho) * G[L] - (L + 1) * std::hypot(L, eta) * G[L - 1]) /
            (L * std::hypot(L + 1.0, eta));
    // L u'(L) = sqrt(L^2 + eta^2) u(L-1) - (L^2 / rho + eta) u(L).
    for (int L = 1; L <= Lmax; ++L) {
        Fp[L] = (std::hypot(L, eta) * F[L - 1] - (L * L / rho + eta) * F[L]) / L;
        Gp[L] = (std::hypot(L, eta) * G[L - 1] - (L * L / rho + eta) * G[L]) / L;
    }
    if (mode == 1) return;
    for (int L = 0; L <= Lmax; ++L) {
        const double P = rho / (F[L] * F[L] + G[L] * G[L]);
        const double shift = (F[L] * Fp[L] + G[L] * Gp[L]) * P;
        double phase = std::atan(F[L] / G[L]) * 180 / Pi;
        if (phase < 0) phase += 180;
        F[L] = P;
        Fp[L] = shift;
        G[L] = phase;
    }
}

int CoulombBarrierPenetration(int Ad, int Zd, int Ap, int Zp, int lmax, double r0, double E)
{
    if (r0 <= 0) return -1;
    if (Zp == 2 && E < 0.2) E = 0.2;
    if (Zp == 1 && E < 0.1) E = 0.1;
    const double mu = static_cast<double>(Ad) * Ap / (Ad + Ap);
    const double M = 938.905 * mu;
    const double k = std::sqrt(2 * M * E) / 197.3286;
    const double v = std::sqrt(2 * E / M);
    const double R = r0 * (std::cbrt(static_cast<double>(Ad)) + std::cbrt(static_cast<double>(Ap)));
    const double rho = k * R;
    const double eta = Zp * Zd * 1.439976 / (197.3286 * v);
    const int L = std::min(lmax, MaxPartialWave);
    double F[MaxPartialWave + 1], G[MaxPartialWave + 1], Fp[MaxPartialWave + 1], Gp[MaxPartialWave + 1];
    const int status = CoulombWaveFunctions(rho, eta, 0, L, F, G, Fp, Gp, 1, 0);
    if (status != 0) return status;
    for (int l = 0; l <= L; ++l) {
        // Magnitudes above 1e20 (or overflowed) are held at 1e20.
        const double f = std::fabs(F[l]) <= 1e20 ? F[l] : 1e20;
        const double g = std::fabs(G[l]) <= 1e20 ? G[l] : 1e20;
        const double P = rho / (f * f + g * g);
        PartialWidthTable[l] = (P > 1 ? 2 : 2 * P) * 58213.5 / (938 * mu * R * R);
    }
    return status;
}

int PenetrationApproximation(int Ad, int Zd, int Ap, int Zp, int lmax, double r0, double E)
{
    if (Zd <= 0 || Zp <= 0) return -1;
    if (r0 <= 0 || E <= 0) return -2;
    if (Ad <= 0 || Ap <= 0) return -3;
    if (Zp == 2 && E < 0.2)
        E = 0.2;
    else if (Zp == 1 && E < 0.1)
        E = 0.1;
    if (lmax < 0) return 1;
    const double mu = static_cast<double>(Ad) * Ap / (Ad + Ap);
    const double R = r0 * (std::cbrt(static_cast<double>(Ad)) + std::cbrt(static_cast<double>(Ap)));
    const double t = 38809 / (938 * mu * R * R);
    const double eta = 0.15748 * Zd * Zp * std::sqrt(mu / E);
    const double rho = 0.21874 * std::sqrt(mu * E) * R;
    const int L = std::min(lmax, MaxPartialWave);
    double out[4 * (MaxPartialWave + 1)];
    ApproximateCoulombFunctions(eta, rho, L, out, 2);
    for (int l = 0; l <= L; ++l) PartialWidthTable[l] = t * 2 * std::max(out[l], 1e-50);
    return 1;
}
