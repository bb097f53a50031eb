#include "optics/magnet_matrices.h"

#include "core/distributions/text_tokens.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Focusing constant kept away from 0 (with its sign; 0 counts as positive).
double GuardedK2(double k2)
{
    if (std::fabs(k2) < 1e-24) return k2 < 0.0 ? -1e-24 : 1e-24;
    return k2;
}

// (sy - L cy) / (2 ky^2) of a plane with focusing constant k2 (signed).
// In a homogeneous dipole ky^2 is 0 (guarded to 1e-24) and the difference
// sy - L cy vanishes to rounding: the quotient, which tends to L^3/6, would be
// lost. Near 0 it is summed from its series
// sum_m (m + 1) (-k2)^m L^(2m+3) / (2m+3)!, valid for either sign of k2.
double HalfSineDifference(double k2, double L, double sy, double cy)
{
    const double u = k2 * L * L;
    if (std::fabs(u) >= 1e-2) return (sy - L * cy) / (2.0 * k2);
    double term = L * L * L / 6.0; // m = 0
    double sum = term;
    for (int m = 1; m < 8; ++m) {
        // ratio of term m to term m-1: -u (m + 1) / (m (2m + 2)(2m + 3))
        term *= -u * (m + 1) / (m * (2.0 * m + 2.0) * (2.0 * m + 3.0));
        sum += term;
    }
    return sum;
}

} // namespace

void CalcMagnetMatrix(int kind, bool secondOrder, double n, double beta, double k2x, double k2y, double k2s,
                      double L, double h, OPTICAL_MATRIX &R, OPTICAL_MATRIX *T, bool convert)
{
    if (!T) secondOrder = false;
    if (R.Rows() != 6 || R.Cols() != 6) R.Assign(OPTICAL_MATRIX());
    R.SetIdentity();
    R.Unit = 1;
    if (secondOrder)
        for (int i = 0; i < 6; ++i) {
            if (T[i].Rows() != 6 || T[i].Cols() != 6) T[i].Assign(OPTICAL_MATRIX());
            T[i].SetZero();
            T[i].Unit = 1;
        }

    const double kx2 = GuardedK2(k2x), ky2 = GuardedK2(k2y);
    const double kx = std::sqrt(std::fabs(kx2)), ky = std::sqrt(std::fabs(ky2));

    // Principal trajectories of the two planes.
    double cx, sx, cy, sy;
    if (k2x >= 0.0) {
        cx = std::cos(kx * L);
        sx = std::sin(kx * L) / kx;
    } else {
        cx = std::cosh(kx * L);
        sx = std::sinh(kx * L) / kx;
    }
    if (k2y >= 0.0) {
        cy = std::cos(ky * L);
        sy = std::sin(ky * L) / ky;
    } else {
        cy = std::cosh(ky * L);
        sy = std::sinh(ky * L) / ky;
    }
    const double cxp = -kx2 * sx;
    const double cyp = -ky2 * sy;
    const double dx = h * (1.0 - cx) / kx2; // dispersion

    R(0, 0) = cx;
    R(1, 1) = cx;
    R(0, 1) = sx;
    R(0, 5) = dx;
    R(1, 0) = cxp;
    R(1, 5) = h * sx;
    R(2, 2) = cy;
    R(3, 3) = cy;
    R(2, 3) = sy;
    R(3, 2) = cyp;
    R(4, 0) = -h * sx;
    R(4, 1) = -dx;
    const double f56 = std::fabs(1.0 - n) < 1e-20 ? -1e-20 : -1.0 / (1.0 - n);
    R(4, 5) = (L - sx) * f56;

    if (secondOrder && (kind == MagnetBending || kind == MagnetQuadrupole)) {
        // T_ijk (1-based, j <= k) lives in T[i-1] at row k-1, column j-1.
        auto set = [&](int i, int j, int k, double v) { T[i - 1](k - 1, j - 1) = v; };
        const double kx4 = kx2 * kx2;
        // dx / h, written without the division so that h = 0 (a straight
        // element) gives 0 instead of 0/0.
        const double g = (1.0 - cx) / kx2;
        const double o = h / kx2;
        double den = kx2 - 4.0 * ky2;
        if (std::fabs(den) < 1e-24) den = 1e-24;
        const double iD = 1.0 / den;
        const double h2 = h * h, h3 = h2 * h;
        const double e1 = (2.0 - n) * h2;
        const double e2 = (2.0 * n - 1.0 - beta) * h3;
        const double e3 = 2.0 * (beta - n) * h3;
        const double e5 = beta * h3;

        const double a1 = (sx * sx + g) / 3.0;
        const double a2 = sx * g / 3.0;
        const double a3 = (g - a1) / kx2;
        const double a4 = (sx - L * cx) / (2.0 * kx2);
        const double b1 = sy * sy - 2.0 * g;
        const double b2 = sy * cy - sx;
        const double b3 = (2.0 * cx + 1.0) * sx / 3.0;
        const double b4 = (2.0 * sx * sx - g) / 3.0;
        const double b5 = (2.0 / 3.0) * sx * g;
        const double b6 = HalfSineDifference(ky2, L, sy, cy);

        const double q = kx2 - 2.0 * ky2;
        const double c1 = ((1.0 - cx) * cy - 2.0 * ky2 * sx * sy) * iD;
        const double c2 = (2.0 * sx * cy - (1.0 + cx) * sy) * iD;
        const double c3 = ((2.0 * ky2 / kx2) * sy * (1.0 + cx) - sx * cy) * iD + sy / kx2;
        const double c4 = kx4 * h / 2.0;
        const double c5 = (2.0 * cy * g - sx * sy) * iD;
        const double c6 = (q * sx * cy - ky2 * sy * (1.0 + cx)) * iD;
        // The particular solution of the phi equation driven by x_delta * y:
        // its form is (kx^2 - 2ky^2) sx sy - (1 - cx) cy, the same bracket the
        // (phi|phi delta) term carries.
        const double c7 = (q * sx * sy - (1.0 - cx) * cy) * iD;
        const double c8 = ((1.0 + cx) * (2.0 * ky2 / kx2) * cy - cx * cy - ky2 * sx * sy) * iD + cy / kx2;
        const double c9 = (sx * cy - sy * cx - 2.0 * ky2 * sy * g) * iD;

        set(1, 1, 1, a1 * e2 + a3 * c4);
        set(1, 1, 2, h * sx + 2.0 * a2 * e2 - kx2 * h * a2);
        set(1, 1, 6, ((L / 2.0) * sx - a1) * o * 2.0 * e2 + e1 * (L / 2.0) * sx - h2 * kx2 * a3);
        set(1, 2, 2, a3 * e2 + (h / 2.0) * a1);
        set(1, 2, 6, (a4 - a2) * o * 2.0 * e2 + a4 * e1 + a2 * h2);
        set(1, 6, 6,
            (a1 + g - L * sx) * (h2 / kx4) * e2 - h * g + (g - (L / 2.0) * sx) * o * e1 + a3 * h3 / 2.0);
        set(1, 3, 3, (g - ky2 * iD * b1) * e5 - (ky2 * h / 2.0) * g);
        set(1, 3, 4, 2.0 * b2 * iD * e5);
        set(1, 4, 4, b1 * iD * e5 - (h / 2.0) * g);

        set(2, 1, 1, c4 * b5 + b3 * e2 - cxp * h * cx);
        set(2, 1, 2, 2.0 * b4 * e2 + h * cx - kx2 * h * b4 - (cx * cx + cxp * sx) * h);
        set(2, 1, 6,
            ((L * cx + sx) / 2.0) * e1 + (sx / 6.0 + L * cx / 2.0 - 2.0 * sx * cx / 3.0) * o * 2.0 * e2 -
                h2 * kx2 * b5 - (cxp * dx + h * sx * cx) * h);
        set(2, 2, 2, b3 * h / 2.0 + b5 * e2 - h * sx * cx);
        set(2, 2, 6,
            ((L / 2.0) * sx - (2.0 / 3.0) * sx * sx + g / 3.0) * o * 2.0 * e2 + e1 * (L / 2.0) * sx +
                b4 * h2 - (h * sx * sx + dx * cx) * h);
        set(2, 6, 6,
            ((2.0 / 3.0) * sx * cx + sx / 3.0 - L * cx) * (h2 / kx4) * e2 +
                (h / (2.0 * kx2)) * (sx - L * cx) * e1 - h * sx + (h3 / 2.0) * b5 - h2 * sx * dx);
        set(2, 3, 3, (sx - 2.0 * ky2 * iD * b2) * e5 - (ky2 * h / 2.0) * sx);
        set(2, 3, 4, (2.0 * cy * cy - 1.0 - cx) * iD * 2.0 * e5);
        set(2, 4, 4, 2.0 * b2 * iD * e5 - (h / 2.0) * sx);

        set(3, 1, 3, c1 * e3 + c5 * kx2 * ky2 * h);
        set(3, 1, 4, c2 * e3 + h * sy - kx2 * h * c3);
        set(3, 2, 3, c3 * e3 - c2 * ky2 * h);
        set(3, 2, 4, c5 * e3 + c1 * h);
        set(3, 3, 6, ((L / 2.0) * sy - c1) * o * e3 + (L / 2.0) * sy * ky2 - c5 * h2 * ky2);
        set(3, 4, 6, b6 * ky2 + (b6 - c2) * o * e3 + c3 * h2);

        set(4, 1, 3, c9 * kx2 * ky2 * h + c6 * e3 - cyp * h * cx);
        set(4, 1, 4, c7 * e3 + h * cy - kx2 * h * c8 - h * cx * cy);
        set(4, 2, 3, c8 * e3 - ky2 * h * c7 - cyp * h * sx);
        set(4, 2, 4, h * c6 + c9 * e3 - h * sx * cy);
        set(4, 3, 6,
            ((sy + L * cy) / 2.0) * ky2 +
                ((L / 2.0) * cy + sy / 2.0 + (ky2 * sy * (1.0 + cx) - q * sx * cy) * iD) * o * e3 -
                h2 * ky2 * c9 - cyp * dx * h);
        set(4, 4, 6,
            (L / 2.0) * sy * ky2 + ((L / 2.0) * sy - (q * sx * sy - (1.0 - cx) * cy) * iD) * o * e3 +
                h2 * c8 - cy * dx * h);
    } else if (secondOrder && kind == MagnetSextupole) {
        auto set = [&](int i, int j, int k, double v) { T[i - 1](k - 1, j - 1) = v; };
        const double s = 100.0 * k2s;
        const double L2 = L * L, L3 = L2 * L, L4 = L3 * L;
        set(1, 1, 1, -s * L2 / 2.0);
        set(1, 1, 2, -s * L3 / 3.0);
        set(1, 2, 2, -s * L4 / 12.0);
        set(1, 3, 3, s * L2 / 2.0);
        set(1, 3, 4, s * L3 / 3.0);
        set(1, 4, 4, s * L4 / 12.0);
        set(2, 1, 1, -s * L);
        set(2, 1, 2, -s * L2);
        set(2, 2, 2, -s * L3 / 3.0);
        set(2, 3, 3, s * L);
        set(2, 3, 4, s * L2);
        set(2, 4, 4, s * L3 / 3.0);
        set(3, 1, 3, s * L2);
        set(3, 1, 4, s * L3 / 3.0);
        set(3, 2, 3, s * L3 / 3.0);
        set(3, 2, 4, s * L4 / 6.0);
        set(4, 1, 3, 2.0 * s * L);
        set(4, 1, 4, s * L2);
        set(4, 2, 3, s * L2);
        set(4, 2, 4, 2.0 * s * L3 / 3.0);
    }

    if (convert) R.FromSIUnits(secondOrder ? T : nullptr);
}

void MATRIX::FromSIUnits(OPTICAL_MATRIX *T)
{
    // First order: x, y, l m -> cm and delta fraction -> % cancel where
    // position stands against position or delta; angles rad -> mrad.
    if (NRows >= 6 && NCols >= 6) {
        Elements[0][1] *= 0.1;
        Elements[1][0] *= 10.0;
        Elements[1][5] *= 10.0;
        Elements[2][3] *= 0.1;
        Elements[3][2] *= 10.0;
        Elements[4][1] *= 0.1;
    }
    Unit = 1;
    auto clean = [](MATRIX &m) {
        for (int i = 0; i < m.NRows; ++i)
            for (int j = 0; j < m.NCols; ++j)
                if (std::fabs(m.Elements[i][j]) < 1e-10) m.Elements[i][j] = 0.0;
    };
    clean(*this);
    if (!T) return;
    static const double f[6] = {0.01, 0.001, 0.01, 0.001, 0.01, 0.01};
    static const double g[6] = {100.0, 1000.0, 100.0, 1000.0, 100.0, 100.0};
    for (int i = 0; i < 6; ++i) {
        MATRIX &t = T[i];
        for (int j = 0; j < t.NRows && j < 6; ++j)
            for (int k = 0; k < t.NCols && k < 6; ++k) t.Elements[j][k] *= f[j] * f[k] * g[i];
        t.Unit = 1;
        clean(t);
    }
}

void MATRIX::ComposeSecondOrder(const OPTICAL_MATRIX *T1, MATRIX &R, OPTICAL_MATRIX *T, const MATRIX &R2,
                                const MATRIX &R3, const OPTICAL_MATRIX *T2, bool secondOrder) const
{
    // Copies first: R or T may be one of the operands.
    const MATRIX R1(*this), R2c(R2);
    R.Assign(R1.Multiply(R3));
    if (!secondOrder || !T || !T1 || !T2) return;
    OPTICAL_MATRIX t1[6], t2[6];
    for (int i = 0; i < 6; ++i) {
        t1[i].Assign(T1[i]);
        t2[i].Assign(T2[i]);
    }
    for (int i = 0; i < 6; ++i) {
        T[i].Assign(OPTICAL_MATRIX());
        T[i].SetZero();
        T[i].Unit = R1.Unit;
        for (int j = 0; j < 6; ++j)
            for (int k = 0; k <= j; ++k) {
                double v = 0.0;
                for (int l = 0; l < 6; ++l) v += R1(i, l) * t2[l](j, k);
                // x_l x_m of the second element with x = R2 x0 holds
                // x0_j x0_k twice when j != k: (l, m) -> (j, k) and (k, j).
                for (int l = 0; l < 6; ++l)
                    for (int m = 0; m <= l; ++m) {
                        const double c = t1[i](l, m);
                        if (c == 0.0) continue;
                        double p = R2c(l, j) * R2c(m, k);
                        if (j != k) p += R2c(l, k) * R2c(m, j);
                        v += c * p;
                    }
                T[i](j, k) = v;
            }
    }
}

// ---------------------------------------------------------------------------

void MapCoefficient::Set(int order, int output, int unit, const int factors[6], double coefficient)
{
    Order = order;
    Output = output;
    Unit = unit;
    for (int i = 0; i < 6; ++i) Factors[i] = factors[i];
    Coefficient = coefficient;
}

bool MapCoefficient::SameTerm(const MapCoefficient &other) const
{
    if (Order != other.Order || Output != other.Output) return false;
    for (int i = 0; i < 6; ++i)
        if (Factors[i] != other.Factors[i]) return false;
    return true;
}

namespace {

// Reads the next number of a line with the program's token readers. False
// (value -777, position null from then on) when the line has no further token;
// a word where a number should be reads as -777.
bool NextInt(const char *&p, int32_t &value)
{
    if (!NextToken(p)) {
        value = -777;
        p = nullptr;
        return false;
    }
    p = ReadIntToken(value, p);
    return true;
}
bool NextDouble(const char *&p, double &value)
{
    if (!NextToken(p)) {
        value = -777;
        p = nullptr;
        return false;
    }
    p = ReadDoubleToken(value, p);
    return true;
}

} // namespace

bool MapCoefficient::Parse(const char *line)
{
    *this = MapCoefficient();
    Unit = 0;
    if (!line) {
        Order = -1;
        return false;
    }
    const char *p = line;
    int32_t ints[8];
    bool complete = true;
    for (int i = 0; i < 8; ++i)
        if (!NextInt(p, ints[i])) complete = false;
    double c = -777;
    NextDouble(p, c);
    Order = ints[0];
    Output = ints[1];
    for (int i = 0; i < 6; ++i) Factors[i] = ints[2 + i];
    Coefficient = c;
    if (!complete) Order = -1;
    return complete;
}

void MapCoefficient::ChangeUnits(int flag)
{
    if (Unit == flag) return;
    Unit = flag;
    const bool toCm = flag == 1;
    int p = 0;
    for (int f = 0; f < Order && f < 6; ++f)
        if (Factors[f] % 2 == 0) ++p;
    const double a = Output % 2 == 0 ? (toCm ? 0.1 : 10.0) : 1.0;
    const double b = std::pow(10.0, toCm ? p : -p);
    Coefficient *= a * b;
}

bool MapCoefficient::IsApplicable() const
{
    if (Order < 0 || Order > 6 || Output < 0 || Output > 5) return false;
    for (int f = 0; f < Order; ++f)
        if (Factors[f] < 0 || Factors[f] > 5) return false;
    return true;
}
