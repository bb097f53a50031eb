// Plane-wave Born (PWBA) ionisation of hydrogenic K, L and M electrons by a fast
// bare point charge: the universal ionisation functions of Merzbacher and Lewis
// (Handbuch der Physik 34, 1958), tabulated for K, L and M shells by Khandelwal,
// Choi and Merzbacher (Atomic Data 1 (1969) 103) and Benka and Kropf (ADNDT 22
// (1978) 219), rebuilt here from first principles.
//
// Units: atomic units scaled to nuclear charge 1 (lengths in a0/Z, momenta in
// Z/a0, energies in Z^2 Rydberg). The final state is the incoming-wave Coulomb
// continuum psi_k^- of momentum kappa, the initial state a hydrogenic nlm state.
// The matrix element <psi_k^-| exp(iq.r) |nlm> is obtained in closed form from
// Nordsieck's integral (the conjugate outgoing Coulomb wave carries
// 1F1(i nu, 1, i(k r + k.r)) for the attractive field, nu = 1/k)
//   I(lambda, p) = Int d3r exp(-lambda r + i p.r) / r  1F1(i nu, 1, i(k r + k.r))
//                = (2 pi / A) (A / (A + B))^(i nu),
//   A = (lambda^2 + p^2) / 2,  B = p.k - i lambda k,  p = q - k,  nu = 1/k,
// (the contour integral of the Laplace representation of 1F1 closes on the single
// pole t = -A/B), and its derivatives with respect to lambda (powers of r) and
// to p (the Cartesian polynomial of the bound state), taken exactly with truncated
// multivariate Taylor series ("jets").
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <thread>
#include <vector>

namespace hydrogenic_pwba {

using cplx = std::complex<double>;
constexpr double kPi = 3.14159265358979323846;

// ---------------------------------------------------------------------------
// Truncated Taylor series in 4 variables (lambda, px, py, pz), total degree <= 3.
struct JetLayout
{
    std::vector<std::array<int, 4>> exps; // exponent tuple of each monomial
    std::vector<int> degree;
    std::vector<double> factorial; // a0! a1! a2! a3!
    struct Pair
    {
        int i, j, k;
    };
    std::vector<Pair> pairs; // monomial i * monomial j = monomial k (deg <= 3)
    // The pairs of which neither monomial is the constant: all a product of
    // two jets without constant term needs. And those of which the first is
    // of degree 2 or more: the product of such a jet (a square) and one
    // without constant term. The products left out are exact zeros.
    std::vector<Pair> pairsNoConst, pairsSquareTimesNoConst;
    int Index(const std::array<int, 4> &e) const
    {
        for (size_t i = 0; i < exps.size(); ++i)
            if (exps[i] == e) return static_cast<int>(i);
        return -1;
    }
    JetLayout()
    {
        for (int d = 0; d <= 3; ++d)
            for (int a = d; a >= 0; --a)
                for (int b = d - a; b >= 0; --b)
                    for (int c = d - a - b; c >= 0; --c) {
                        exps.push_back({a, b, c, d - a - b - c});
                        degree.push_back(d);
                    }
        auto fact = [](int n) { return n <= 1 ? 1.0 : (n == 2 ? 2.0 : 6.0); };
        for (auto &e : exps) factorial.push_back(fact(e[0]) * fact(e[1]) * fact(e[2]) * fact(e[3]));
        for (size_t i = 0; i < exps.size(); ++i)
            for (size_t j = 0; j < exps.size(); ++j) {
                if (degree[i] + degree[j] > 3) continue;
                std::array<int, 4> s{};
                for (int v = 0; v < 4; ++v) s[v] = exps[i][v] + exps[j][v];
                pairs.push_back({static_cast<int>(i), static_cast<int>(j), Index(s)});
                if (degree[i] >= 1 && degree[j] >= 1) pairsNoConst.push_back(pairs.back());
                if (degree[i] >= 2 && degree[j] >= 1) pairsSquareTimesNoConst.push_back(pairs.back());
            }
    }
};

inline const JetLayout &Layout()
{
    static const JetLayout layout;
    return layout;
}

constexpr int kJetSize = 35;
using Jet = std::array<cplx, kJetSize>;

// The product over the given monomial pairs. The complex products are written
// out on the real and imaginary parts (std::complex<double> is laid out as two
// doubles): the same operations in the same order as the complex operators,
// without their calls where this header is compiled unoptimised (the tests).
inline Jet JetMul(const Jet &a, const Jet &b, const std::vector<JetLayout::Pair> &pairs)
{
    Jet r{};
    const double *pa = reinterpret_cast<const double *>(a.data());
    const double *pb = reinterpret_cast<const double *>(b.data());
    double *pr = reinterpret_cast<double *>(r.data());
    for (const JetLayout::Pair *p = pairs.data(), *end = p + pairs.size(); p != end; ++p) {
        const double ar = pa[2 * p->i], ai = pa[2 * p->i + 1], br = pb[2 * p->j], bi = pb[2 * p->j + 1];
        pr[2 * p->k] += ar * br - ai * bi;
        pr[2 * p->k + 1] += ar * bi + ai * br;
    }
    return r;
}

// log(f) with the constant term left out (branch-free part).
inline Jet JetLogNoConst(const Jet &f)
{
    Jet g = f;
    const cplx f0 = f[0];
    g[0] = 0.0;
    for (auto &v : g) v /= f0;
    const Jet g2 = JetMul(g, g, Layout().pairsNoConst);
    const Jet g3 = JetMul(g2, g, Layout().pairsSquareTimesNoConst);
    Jet r{};
    // g - g^2/2 + g^3/3 on the real and imaginary parts alike (as the complex operators).
    const double *p1 = reinterpret_cast<const double *>(g.data()), *p2 = reinterpret_cast<const double *>(g2.data()),
                 *p3 = reinterpret_cast<const double *>(g3.data());
    double *pr = reinterpret_cast<double *>(r.data());
    for (int i = 2; i < 2 * kJetSize; ++i) pr[i] = p1[i] - p2[i] / 2.0 + p3[i] / 3.0;
    return r;
}

// exp(h) for a jet h without constant term.
inline Jet JetExpNoConst(const Jet &h)
{
    const Jet h2 = JetMul(h, h, Layout().pairsNoConst);
    const Jet h3 = JetMul(h2, h, Layout().pairsSquareTimesNoConst);
    Jet r{};
    r[0] = 1.0;
    // h + h^2/2 + h^3/6 on the real and imaginary parts alike (as the complex operators).
    const double *p1 = reinterpret_cast<const double *>(h.data()), *p2 = reinterpret_cast<const double *>(h2.data()),
                 *p3 = reinterpret_cast<const double *>(h3.data());
    double *pr = reinterpret_cast<double *>(r.data());
    for (int i = 2; i < 2 * kJetSize; ++i) pr[i] = p1[i] + p2[i] / 2.0 + p3[i] / 6.0;
    return r;
}

// ---------------------------------------------------------------------------
// Hydrogenic bound states (Z = 1) written as sums of c * r^j * x^ex y^ey z^ez * exp(-r/n).
struct Term
{
    double c;
    int j, ex, ey, ez;
};
using Orbital = std::vector<Term>; // one real orbital

struct Shell
{
    int n = 1, l = 0;
    std::vector<Orbital> orbitals; // an orthonormal basis of the 2l+1 states
};

inline Shell MakeShell(int n, int l)
{
    Shell s;
    s.n = n;
    s.l = l;
    const double sp = std::sqrt(kPi);
    if (n == 1 && l == 0) {
        s.orbitals = {{{1.0 / sp, 0, 0, 0, 0}}};
    } else if (n == 2 && l == 0) {
        const double N = 1.0 / (4.0 * std::sqrt(2.0 * kPi));
        s.orbitals = {{{2 * N, 0, 0, 0, 0}, {-N, 1, 0, 0, 0}}};
    } else if (n == 2 && l == 1) {
        const double N = 1.0 / (4.0 * std::sqrt(2.0 * kPi));
        s.orbitals = {{{N, 0, 1, 0, 0}}, {{N, 0, 0, 1, 0}}, {{N, 0, 0, 0, 1}}};
    } else if (n == 3 && l == 0) {
        const double N = 1.0 / (81.0 * std::sqrt(3.0 * kPi));
        s.orbitals = {{{27 * N, 0, 0, 0, 0}, {-18 * N, 1, 0, 0, 0}, {2 * N, 2, 0, 0, 0}}};
    } else if (n == 3 && l == 1) {
        const double N = std::sqrt(2.0) / (81.0 * sp);
        s.orbitals = {{{6 * N, 0, 1, 0, 0}, {-N, 1, 1, 0, 0}},
                      {{6 * N, 0, 0, 1, 0}, {-N, 1, 0, 1, 0}},
                      {{6 * N, 0, 0, 0, 1}, {-N, 1, 0, 0, 1}}};
    } else if (n == 3 && l == 2) {
        // R32 = 4/(81 sqrt30) r^2 exp(-r/3) times real spherical harmonics.
        const double R = 4.0 / (81.0 * std::sqrt(30.0));
        const double a = R * std::sqrt(15.0 / (4 * kPi));
        const double b = R * std::sqrt(15.0 / (16 * kPi));
        const double c = R * std::sqrt(5.0 / (16 * kPi));
        s.orbitals = {{{a, 0, 1, 1, 0}},
                      {{a, 0, 0, 1, 1}},
                      {{a, 0, 1, 0, 1}},
                      {{b, 0, 2, 0, 0}, {-b, 0, 0, 2, 0}},
                      {{2 * c, 0, 0, 0, 2}, {-c, 0, 2, 0, 0}, {-c, 0, 0, 2, 0}}};
    }
    return s;
}

// Squared transition form factor per unit final energy (Rydberg), summed over the
// final states and averaged over the initial m:
//   G(kappa, q) = (1/(2l+1)) Sum_m Int dOmega_k (kappa/2) |<psi_k^-| e^{iq.r} |nlm>|^2.
// The generalised oscillator strength is df/dE = (E/q^2) G with E the energy transfer.
class FormFactor
{
public:
    explicit FormFactor(int n, int l, int angularPoints = 40) : shell_(MakeShell(n, l))
    {
        GaussLegendre(angularPoints, nodes_, weights_);
        const JetLayout &L = Layout();
        // Precompute, per orbital, the derivative recipe: (monomial index, factor).
        for (const auto &orb : shell_.orbitals) {
            std::vector<std::pair<int, cplx>> recipe;
            for (const auto &t : orb) {
                const int dl = t.j + 1; // r^j and the 1/r of the Nordsieck integrand
                const std::array<int, 4> e{dl, t.ex, t.ey, t.ez};
                const int idx = L.Index(e);
                const int dp = t.ex + t.ey + t.ez;
                // (-d/dlambda)^dl (-i d/dp)^e  ->  sign and i-powers times e! * coefficient
                cplx f = t.c * L.factorial[idx] * ((dl % 2) ? -1.0 : 1.0);
                static const cplx mi[4] = {1.0, cplx(0, -1), -1.0, cplx(0, 1)};
                f *= mi[dp % 4];
                recipe.push_back({idx, f});
            }
            recipes_.push_back(recipe);
        }
    }

    int n() const { return shell_.n; }
    int l() const { return shell_.l; }

    double operator()(double kappa, double q) const
    {
        const double nu = 1.0 / kappa;
        const double lambda0 = 1.0 / shell_.n;
        // Angular integral over the direction of k relative to q, in s = 1 - cos;
        // the Compton-like peak at p = q - k -> 0 sits at s = 0 with a width of
        // about 1/(2 q kappa n^2): integrate in u = ln(s + s0).
        const double s0 = std::min(1.0, 0.25 / (q * kappa * shell_.n * shell_.n)) + 1e-12;
        const double u0 = std::log(s0), u1 = std::log(2.0 + s0);
        double sum = 0.0;
        for (size_t i = 0; i < nodes_.size(); ++i) {
            const double u = 0.5 * (u0 + u1) + 0.5 * (u1 - u0) * nodes_[i];
            const double ds = std::exp(u);
            const double s = ds - s0;
            const double cs = 1.0 - s, sn = std::sqrt(std::max(0.0, s * (2.0 - s)));
            const double k[3] = {kappa * sn, 0.0, kappa * cs};
            const double p[3] = {-k[0], -k[1], q - k[2]};
            Jet A{}, B{};
            const JetLayout &L = Layout();
            const double p2 = p[0] * p[0] + p[1] * p[1] + p[2] * p[2];
            A[0] = 0.5 * (lambda0 * lambda0 + p2);
            A[L.Index({1, 0, 0, 0})] = lambda0;
            for (int v = 0; v < 3; ++v) {
                std::array<int, 4> e{0, 0, 0, 0};
                e[v + 1] = 1;
                A[L.Index(e)] = p[v];
                B[L.Index(e)] = k[v];
                e[v + 1] = 2;
                A[L.Index(e)] = 0.5;
            }
            A[L.Index({2, 0, 0, 0})] = 0.5;
            B[0] = cplx(p[0] * k[0] + p[1] * k[1] + p[2] * k[2], -lambda0 * kappa);
            B[L.Index({1, 0, 0, 0})] = cplx(0, -kappa);
            Jet AB;
            for (int j = 0; j < kJetSize; ++j) AB[j] = A[j] + B[j];
            const cplx a(0.0, nu);
            const Jet lA = JetLogNoConst(A), lAB = JetLogNoConst(AB);
            Jet h;
            for (int j = 0; j < kJetSize; ++j) h[j] = a * (lA[j] - lAB[j]) - lA[j];
            const cplx c0 = 2.0 * kPi / A[0] * std::exp(a * std::log(A[0] / AB[0]));
            const Jet I = JetExpNoConst(h);
            double m2 = 0.0;
            for (const auto &recipe : recipes_) {
                cplx amp = 0.0;
                for (const auto &r : recipe) amp += r.second * I[r.first];
                m2 += std::norm(amp * c0);
            }
            sum += weights_[i] * 0.5 * (u1 - u0) * ds * m2;
        }
        // |M|^2 = (2pi)^-3 |e^{pi nu/2} Gamma(1+i nu)|^2 |...|^2; dOmega = 2 pi ds.
        const double gamow = 2.0 * kPi * nu / (-std::expm1(-2.0 * kPi * nu));
        const double m2avg = sum / static_cast<double>(recipes_.size());
        return 0.5 * kappa * 2.0 * kPi * gamow * m2avg / std::pow(2.0 * kPi, 3);
    }

    static void GaussLegendre(int n, std::vector<double> &x, std::vector<double> &w)
    {
        x.assign(n, 0.0);
        w.assign(n, 0.0);
        for (int i = 0; i < n; ++i) {
            double z = std::cos(kPi * (i + 0.75) / (n + 0.5)), pp = 0.0;
            for (int it = 0; it < 100; ++it) {
                double p1 = 1.0, p2 = 0.0;
                for (int j = 1; j <= n; ++j) {
                    const double p3 = p2;
                    p2 = p1;
                    p1 = ((2.0 * j - 1.0) * z * p2 - (j - 1.0) * p3) / j;
                }
                pp = n * (z * p1 - p2) / (z * z - 1.0);
                const double dz = p1 / pp;
                z -= dz;
                if (std::fabs(dz) < 1e-15) break;
            }
            x[i] = z;
            w[i] = 2.0 / ((1.0 - z * z) * pp * pp);
        }
    }

private:
    Shell shell_;
    std::vector<double> nodes_, weights_;
    std::vector<std::vector<std::pair<int, cplx>>> recipes_;
};

// Bethe's closed form for the 1s generalised oscillator strength density (per
// Rydberg), with E = 1 + kappa^2 and Q = q^2 (Bethe, Ann. Phys. 5 (1930) 325;
// Landau and Lifshitz, Quantum Mechanics, section 148):
//   df/dE = 2^7 E (Q + E/3) exp(-(2/kappa) atan2(2 kappa, Q - kappa^2 + 1))
//           / ([(Q - kappa^2 + 1)^2 + 4 kappa^2]^3 (1 - exp(-2 pi/kappa))).
inline double BetheG1s(double kappa, double q)
{
    const double Q = q * q, E = 1.0 + kappa * kappa;
    const double d = Q - kappa * kappa + 1.0;
    const double den = std::pow(d * d + 4.0 * kappa * kappa, 3) * (-std::expm1(-2.0 * kPi / kappa));
    const double df = 128.0 * E * (Q + E / 3.0) * std::exp(-2.0 / kappa * std::atan2(2.0 * kappa, d)) / den;
    return Q / E * df;
}

// The same, as a function of the final energy E = kappa^2 (Z^2 Ry) continued
// analytically below the continuum (E < 0: the smeared discrete spectrum; kappa =
// i gamma turns atan into atanh and the Gamow denominator is averaged to 1).
inline double BetheG1sOfE(double E, double q)
{
    if (E > 0) return BetheG1s(std::sqrt(E), q);
    const double g = std::sqrt(-E), Q = q * q, W = 1.0 + E;
    const double d = Q + g * g + 1.0;
    const double at = g > 1e-12 ? std::atanh(2.0 * g / d) / g : 2.0 / d;
    const double df = 128.0 * W * (Q + W / 3.0) * std::exp(-2.0 * at) / std::pow(d * d - 4.0 * g * g, 3);
    return Q / W * df;
}

// ---------------------------------------------------------------------------
// Bound-bound transitions: the discrete part of the spectrum.

// Hydrogenic radial function R_nl(r), Z = 1, normalised to Int R^2 r^2 dr = 1.
inline double RadialR(int n, int l, double r)
{
    const double x = 2.0 * r / n, a = 2.0 * l + 1.0;
    const int k = n - l - 1;
    double lm1 = 0.0, lk = 1.0; // generalised Laguerre L_k^{(a)}(x) by its recurrence
    for (int j = 0; j < k; ++j) {
        const double next = ((2.0 * j + 1.0 + a - x) * lk - (j + a) * lm1) / (j + 1.0);
        lm1 = lk;
        lk = next;
    }
    const double norm2 =
        std::pow(2.0 / n, 3) * std::exp(std::lgamma(n - l) - std::lgamma(n + l + 1.0)) / (2.0 * n);
    return std::sqrt(norm2) * std::exp(-0.5 * x) * std::pow(x, l) * lk;
}

// Wigner 3j symbol (a b c; 0 0 0).
inline double ThreeJZero(int a, int b, int c)
{
    const int J = a + b + c;
    if (J % 2 != 0 || c > a + b || c < std::abs(a - b)) return 0.0;
    const int g = J / 2;
    const double lnv = 0.5 * (std::lgamma(J - 2 * a + 1.0) + std::lgamma(J - 2 * b + 1.0) +
                              std::lgamma(J - 2 * c + 1.0) - std::lgamma(J + 2.0)) +
                       std::lgamma(g + 1.0) - std::lgamma(g - a + 1.0) - std::lgamma(g - b + 1.0) -
                       std::lgamma(g - c + 1.0);
    return ((g % 2) ? -1.0 : 1.0) * std::exp(lnv);
}

// Squared form factors of the excitations nl -> n' (all l', m'; averaged over
// m) for n' = n+1 .. nMax, from the partial-wave expansion of exp(iq.r):
//   S(n', q) = Sum_l' (2l'+1) Sum_L (2L+1) (l' L l; 0 0 0)^2 [Int R_n'l' R_nl j_L(qr) r^2 dr]^2.
// Placed at the level's energy E = -1/n'^2 (Z^2 Ry) with the level density
// dn'/dE = n'^3/2 they are the discrete spectrum smeared over energy: for 1s
// they meet Bethe's closed form continued below the continuum.
class DiscreteFormFactor
{
public:
    DiscreteFormFactor(int n, int l, int nMax, double rMax = 120.0, double dr = 0.01)
        : n_(n), l_(l), nMax_(nMax)
    {
        const int points = static_cast<int>(rMax / dr) + 1;
        r_.resize(points);
        initial_.resize(points);
        for (int i = 0; i < points; ++i) {
            r_[i] = i * dr;
            // Simpson weights folded in with r^2
            const double w = (i == 0 || i == points - 1) ? 1.0 : (i % 2 ? 4.0 : 2.0);
            initial_[i] = RadialR(n, l, r_[i]) * r_[i] * r_[i] * w * dr / 3.0;
        }
        for (int np = n + 1; np <= nMax; ++np)
            for (int lp = 0; lp < np; ++lp) {
                std::vector<double> R(points);
                for (int i = 0; i < points; ++i) R[i] = RadialR(np, lp, r_[i]) * initial_[i];
                finals_.push_back({np, lp, std::move(R)});
            }
    }

    int nMax() const { return nMax_; }

    // S(n', q) for n' = n+1 .. nMax (index n' - n - 1).
    std::vector<double> SumsAt(double q) const
    {
        const int Lmax = nMax_ + l_;
        std::vector<std::vector<double>> j(Lmax + 1, std::vector<double>(r_.size()));
        for (size_t i = 0; i < r_.size(); ++i) {
            const double x = q * r_[i];
            for (int L = 0; L <= Lmax; ++L) j[L][i] = SphericalBessel(L, x);
        }
        std::vector<double> sums(nMax_ - n_, 0.0);
        for (const auto &f : finals_)
            for (int L = std::abs(f.l - l_); L <= f.l + l_; L += 2) {
                const double w = ThreeJZero(f.l, L, l_);
                if (w == 0.0) continue;
                double integral = 0.0;
                for (size_t i = 0; i < r_.size(); ++i) integral += f.R[i] * j[L][i];
                sums[f.n - n_ - 1] += (2.0 * f.l + 1.0) * (2.0 * L + 1.0) * w * w * integral * integral;
            }
        return sums;
    }

    // Spherical Bessel j_L(x): upward recurrence above x = L, the ascending
    // series below (where the upward recurrence loses accuracy).
    static double SphericalBessel(int L, double x)
    {
        if (x < 1e-8) return L == 0 ? 1.0 : 0.0;
        if (x > L) {
            double j0 = std::sin(x) / x;
            if (L == 0) return j0;
            double j1 = std::sin(x) / (x * x) - std::cos(x) / x;
            for (int k = 1; k < L; ++k) {
                const double j2 = (2.0 * k + 1.0) / x * j1 - j0;
                j0 = j1;
                j1 = j2;
            }
            return j1;
        }
        // x^L / (2L+1)!! * Sum_k (-x^2/2)^k / (k! (2L+3)(2L+5)...(2L+2k+1))
        double front = 1.0;
        for (int k = 1; k <= L; ++k) front *= x / (2.0 * k + 1.0);
        double term = 1.0, sum = 1.0;
        for (int k = 1; k < 200; ++k) {
            term *= -0.5 * x * x / (k * (2.0 * L + 2.0 * k + 1.0));
            sum += term;
            if (std::fabs(term) < 1e-17 * std::fabs(sum)) break;
        }
        return front * sum;
    }

private:
    struct Final
    {
        int n, l;
        std::vector<double> R; // R_n'l'(r) times the weighted initial function
    };
    int n_, l_, nMax_;
    std::vector<double> r_, initial_;
    std::vector<Final> finals_;
};

// ---------------------------------------------------------------------------
// Universal ionisation function of one subshell (Merzbacher and Lewis, with
// outer screening as in the tables of Khandelwal, Choi and Merzbacher).
//
// eta = (v / (Z v0))^2 is the reduced projectile energy and theta the observed
// binding in units of the hydrogenic one, Z^2 Ry / n^2. The electron moves in
// the hydrogenic field plus a constant outer-screening potential, so its final
// states are the hydrogenic ones with energy E (Z^2 Ry; E < 0: the discrete
// spectrum, smeared) and the energy transfer is W = E + 1/n^2; ionisation needs
// W >= theta / n^2, and q_min = W / (2 sqrt(eta)). PWBA (Bethe) gives per
// electron
//   sigma / sigma0 = (1/eta) Int_{W >= theta/n^2} dW Int_{q_min}^inf dq/q^3 G(E, q),
//   sigma0 = 8 pi a0^2 Z1^2 / Z^4.
// The tabulated function is F = theta * Ne * sigma / sigma0 (Ne electrons), as a
// function of the reduced variable etaRed = eta / theta^2, so that the subshell
// cross section is sigma0 * F(eta/theta^2, theta) / theta (Brandt and Lapicki).
//
// Below the continuum (E < 0) G is the smeared discrete spectrum: for 1s
// Bethe's closed form continued to imaginary kappa; for the other subshells
// the bound-bound form factors of the levels n' > n at E = -1/n'^2 times the
// level density n'^3/2 (which is what the closed form gives for 1s at those
// energies), interpolated in E up to the continuum threshold.
class UniversalFunction
{
public:
    struct Node
    {
        double kappa = 0, weight = 0;
        std::vector<double> q, f, cum;
    };

    UniversalFunction(int n, int l, double electrons, double kappaMax = 32.0)
        : n_(n), electrons_(electrons), exact1s_(n == 1 && l == 0), ff_(n, l)
    {
        std::vector<double> gx, gw;
        FormFactor::GaussLegendre(6, gx, gw);
        edges_ = {0.0, 0.0625, 0.125, 0.25, 0.5, 1.0};
        while (edges_.back() < kappaMax) edges_.push_back(edges_.back() + 1.0 / n);
        for (size_t e = 0; e + 1 < edges_.size(); ++e) {
            const double a = edges_[e], b = edges_[e + 1];
            for (size_t i = 0; i < gx.size(); ++i) {
                Node node;
                node.kappa = 0.5 * (a + b) + 0.5 * (b - a) * gx[i];
                node.weight = 0.5 * (b - a) * gw[i];
                node.q = QGrid(node.kappa);
                nodes_.push_back(node);
                panelOf_.push_back(e);
            }
        }
        auto work = [&](size_t first, size_t step) {
            for (size_t i = first; i < nodes_.size(); i += step) {
                Node &node = nodes_[i];
                node.f.resize(node.q.size());
                for (size_t j = 0; j < node.q.size(); ++j)
                    node.f[j] = G(node.kappa * node.kappa, node.q[j]) / (node.q[j] * node.q[j]);
                Cumulate(node);
            }
        };
        RunParallel(work);
        // Below the continuum for the subshells without closed form: the
        // discrete excitations n' = n+1 .. kDiscreteMax at E = -1/n'^2 (level
        // density n'^3/2) and the continuum threshold, interpolated in E.
        qLow_ = QGrid(0.0);
        if (!exact1s_) {
            const DiscreteFormFactor discrete(n, l, kDiscreteMax);
            for (int np = n + 1; np <= kDiscreteMax; ++np) lowE_.push_back(-1.0 / (np * np));
            const double e1 = 0.0025 / (n * n), k1 = std::sqrt(e1);
            lowE_.push_back(e1);
            lowG_.assign(qLow_.size(), std::vector<double>(lowE_.size(), 0.0));
            auto lowWork = [&](size_t first, size_t step) {
                for (size_t j = first; j < qLow_.size(); j += step) {
                    const std::vector<double> sums = discrete.SumsAt(qLow_[j]);
                    for (int np = n + 1; np <= kDiscreteMax; ++np)
                        lowG_[j][np - n - 1] =
                            std::log(std::max(1e-300, sums[np - n - 1] * np * np * np / 2.0));
                    lowG_[j].back() =
                        std::log(std::max(1e-300, ff_(k1, qLow_[j]) * -std::expm1(-2 * kPi / k1)));
                }
            };
            RunParallel(lowWork);
        }
    }

    static constexpr int kDiscreteMax = 14;

    // ln G below the continuum at the low-q grid point j: quadratic in E
    // through the three nearest nodes (extrapolated below the lowest level).
    double LowG(size_t j, double E) const
    {
        const auto &x = lowE_;
        size_t i = 0;
        while (i + 3 < x.size() && x[i + 1] < E) ++i;
        if (i + 3 > x.size()) i = x.size() - 3;
        double v = 0.0;
        for (size_t a = i; a < i + 3; ++a) {
            double w = 1.0;
            for (size_t b = i; b < i + 3; ++b)
                if (b != a) w *= (E - x[b]) / (x[a] - x[b]);
            v += w * lowG_[j][a];
        }
        return std::exp(v);
    }

    // F at the standard eta = (v/(Z v0))^2 and theta.
    double AtEta(double eta, double theta) const
    {
        const double sqEta = std::sqrt(eta);
        const double bind = 1.0 / (n_ * n_);
        const double eMin = (theta - 1.0) * bind; // lowest final energy
        double sum = 0.0;
        std::vector<double> gx, gw;
        FormFactor::GaussLegendre(12, gx, gw);
        if (eMin < 0) {
            // smeared discrete spectrum, integrated in E on [eMin, 0]
            for (size_t i = 0; i < gx.size(); ++i) {
                const double E = 0.5 * eMin * (1.0 - gx[i]);
                sum += 0.5 * (-eMin) * gw[i] * TailOnTheFly(E, (E + bind) / (2.0 * sqEta));
            }
        }
        const double kMin = eMin > 0 ? std::sqrt(eMin) : 0.0;
        for (size_t i = 0; i < nodes_.size(); ++i) {
            const size_t p = panelOf_[i];
            if (edges_[p] < kMin) continue; // the cut panel is done below
            const Node &node = nodes_[i];
            const double W = node.kappa * node.kappa + bind;
            sum += node.weight * 2.0 * node.kappa * Tail(node, W / (2.0 * sqEta));
        }
        if (kMin > 0) {
            // the panel containing kMin, from kMin to its upper edge
            size_t p = 0;
            while (p + 1 < edges_.size() && edges_[p + 1] <= kMin) ++p;
            const double kb = edges_[p + 1];
            std::vector<double> hx, hw;
            FormFactor::GaussLegendre(6, hx, hw);
            for (size_t i = 0; i < hx.size(); ++i) {
                const double k = 0.5 * (kMin + kb) + 0.5 * (kb - kMin) * hx[i];
                sum +=
                    0.5 * (kb - kMin) * hw[i] * 2.0 * k * TailOnTheFly(k * k, (k * k + bind) / (2.0 * sqEta));
            }
        }
        return theta * electrons_ * sum / eta;
    }

    // F at the reduced variable etaRed = eta / theta^2 of the tables.
    double operator()(double etaRed, double theta) const { return AtEta(etaRed * theta * theta, theta); }

    // G(E, q) with E the final energy (continued below 0).
    double G(double E, double q) const
    {
        if (exact1s_) return BetheG1sOfE(E, q);
        return ff_(std::sqrt(E), q);
    }

private:
    std::vector<double> QGrid(double kappa) const
    {
        std::vector<double> q;
        const double qHi = kappa + 14.0 / n_ + 10.0;
        double x = 1e-3;
        while (x < qHi) {
            q.push_back(x);
            const double fine = std::fabs(x - kappa) < 5.0 / n_ ? 0.1 / n_ : 0.25;
            x += std::min(0.06 * x, fine);
        }
        q.push_back(qHi);
        return q;
    }

    static void Cumulate(Node &node)
    {
        node.cum.assign(node.q.size(), 0.0);
        for (size_t j = node.q.size() - 1; j-- > 0;)
            node.cum[j] =
                node.cum[j + 1] + 0.5 * (node.f[j] + node.f[j + 1]) * std::log(node.q[j + 1] / node.q[j]);
    }

    // Int_{qmin}^inf dq/q^3 G at a final energy not on the node set.
    double TailOnTheFly(double E, double qmin) const
    {
        Node node;
        node.kappa = E > 0 ? std::sqrt(E) : 0.0;
        if (E > 0) {
            node.q = QGrid(node.kappa);
            for (double q : node.q) node.f.push_back(G(E, q) / (q * q));
        } else {
            node.q = qLow_;
            for (size_t j = 0; j < qLow_.size(); ++j) {
                const double q = qLow_[j];
                double g;
                if (exact1s_)
                    g = BetheG1sOfE(E, q);
                else
                    g = LowG(j, E);
                node.f.push_back(g / (q * q));
            }
        }
        Cumulate(node);
        return Tail(node, qmin);
    }

    // Int_{qmin}^inf dq/q^3 G on a node's q grid.
    static double Tail(const Node &node, double qmin)
    {
        const auto &q = node.q;
        if (qmin >= q.back()) return 0.0;
        if (qmin <= q.front()) return node.cum.front() + node.f.front() * std::log(q.front() / qmin);
        size_t lo = 0, hi = q.size() - 1;
        while (hi - lo > 1) {
            const size_t mid = (lo + hi) / 2;
            (q[mid] <= qmin ? lo : hi) = mid;
        }
        // the integrand between two grid points is log-linear in ln q
        const double t = std::log(qmin / q[lo]) / std::log(q[hi] / q[lo]);
        const double fa = node.f[lo], fb = node.f[hi];
        const double fm = (fa > 0 && fb > 0) ? std::exp(std::log(fa) + t * (std::log(fb) - std::log(fa)))
                                             : fa + t * (fb - fa);
        return node.cum[hi] + 0.5 * (fm + fb) * std::log(q[hi] / qmin);
    }

    template <class F> static void RunParallel(F &work)
    {
        const unsigned nt = std::max(1u, std::min(16u, std::thread::hardware_concurrency()));
        std::vector<std::thread> threads;
        for (unsigned t = 0; t < nt; ++t) threads.emplace_back([&, t] { work(t, nt); });
        for (auto &th : threads) th.join();
    }

    int n_;
    double electrons_;
    bool exact1s_;
    FormFactor ff_;
    std::vector<double> edges_;
    std::vector<size_t> panelOf_;
    std::vector<Node> nodes_;
    std::vector<double> qLow_, lowE_;
    std::vector<std::vector<double>> lowG_; // per low-q point: ln G at the nodes lowE_
};

} // namespace hydrogenic_pwba
