// GLOBAL charge-state code: ionisation and capture cross sections.
#include "L_Atima/global/global_cross_sections.h"

#include "core/distributions/math_helpers.h"
#include "core/distributions/paths.h"
#include "core/distributions/text_tokens.h"
#include "core/numerics/linear_algebra.h"

#include <QFile>
#include <QString>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>

// Computes electron loss and capture cross sections for a projectile carrying 0 to 28 electrons.
// SetGlobalVelocityBlock writes the velocity terms into the thread-local GlobalState and has
// IONICRO add the ionisation of the K, L and M shells; the capture, screening and combination code
// then reads that block, so it must be set first, on the same thread. ShellCrossSections does this
// through SetBlocks, which may copy the block from a store lent to the thread, and
// ShellCrossSectionTable loops it over the electron counts. ReadIonisationTable replaces the
// tables underneath and raises a generation counter, so that Acquire no longer matches blocks made
// from old rows.
thread_local GlobalStateBlock GlobalState;

// Working copies that ReadIonisationTable overwrites in place. KeyTables keeps pointers to these
// elements, so they must not be moved or reordered at run time.
IonisationTable ActiveIonisationTables[6] = {IonisationTables[0], IonisationTables[1], IonisationTables[2],
                                             IonisationTables[3], IonisationTables[4], IonisationTables[5]};

// Stored in descending theta, from 1 down to 0.4. LinearTableInterpolate works out the direction
// from the two ends, so the rows may run either way but must stay monotonic.
const KAsymptotePoint KAsymptoteTable[22] = {
    {1, 0.2834, 1.6476, 8.0519},      {0.95, 0.3264, 1.6806, 7.8541},   {0.9, 0.3784, 1.6972, 7.6611},
    {0.85, 0.4422, 1.6887, 7.4946},   {0.8, 0.5211, 1.6427, 7.3903},    {0.75, 0.62, 1.5404, 7.4064},
    {0.7, 0.7458, 1.3538, 7.6383},    {0.68, 0.8056, 1.2465, 7.8236},   {0.66, 0.8721, 1.1154, 8.0813},
    {0.64, 0.9462, 0.956, 8.4285},    {0.62, 1.029, 0.763, 8.8861},     {0.6, 1.1218, 0.5299, 9.4803},
    {0.58, 1.2262, 0.2488, 10.2433},  {0.56, 1.3442, -0.0899, 11.2154}, {0.54, 1.4779, -0.4981, 12.4471},
    {0.52, 1.6303, -0.9905, 14.0021}, {0.5, 1.8046, -1.5852, 15.9609},  {0.48, 2.005, -2.3054, 18.4262},
    {0.46, 2.2369, -3.1798, 21.5302}, {0.44, 2.5065, -4.2455, 25.4435}, {0.42, 2.8221, -5.5499, 30.3892},
    {0.4, 3.1943, -7.1547, 36.6612}};

namespace {

// Slot 0 is padding: the grids and the interpolation routines count from 1.
const double kThetaK[5] = {0, 0.5334, 0.7113, 0.9486, 1.2649};
const double kThetaL[5] = {0, 0.4743, 0.6325, 0.8434, 1.1247};
const double kThetaM[5] = {0, 0.3, 0.4, 0.5, 0.6};
// Rows 1 to 40 of the M tables belong to these eta values. The first, 0.04, is also where the
// analytic M form hands over to the table, and the last, 100, is where extrapolation begins, so
// those limits must change together with it.
const double kEtaM[40] = {0.04, 0.045, 0.05, 0.06, 0.07, 0.08, 0.1, 0.15, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7,
                          0.8,  0.9,   1,    1.3,  1.5,  1.7,  2,   2.5,  3,   3.5, 4,   4.5, 5,   5.5,
                          6,    6.5,   7,    8,    10,   13,   15,  20,   30,  45,  70,  100};

// The logarithm of theta grid point j, taken once per grid.
double ThetaGridLog(int j)
{
    GlobalStateBlock &g = GlobalState;
    // The cached logarithm is keyed by the grid value itself. SetKLGrids and SetMGrids can
    // therefore overwrite thetaGrid without clearing anything: going from K to L changes point 1
    // from 0.5334 to 0.4743, the comparison fails and the logarithm is taken again.
    if (g.thetaGridLogOf[j] != g.thetaGrid[j]) {
        g.thetaGridLogOf[j] = g.thetaGrid[j];
        g.thetaGridLog[j] = std::log(g.thetaGrid[j]);
    }
    return g.thetaGridLog[j];
}

// PowerLawInterpolate with the logarithms of x1 and x2 given, each logarithm taken once: the same number.
double PowerLawThroughLogs(double x, double logX1, double logX2, double y1, double y2)
{
    // Both y values must be positive and the two x logarithms must differ. With points (1, 1) and
    // (2, 4) the slope s is 2, so x = 1.5 gives 2.25.
    const double logY1 = std::log(y1);
    const double s = (logY1 - std::log(y2)) / (logX1 - logX2);
    return std::exp(logY1 - s * logX1) * std::pow(x, s);
}

// Fills the theta and eta grids that the table routines read from GlobalState. They must match the
// shell of the table being read, so this has to run again whenever the shell changes. Eta covers
// four decades of ten points each, from 0.01 to 8.66 * 10 = 86.6 at index 40.
void SetKLGrids(const double *theta)
{
    static const double decade[10] = {1, 1.334, 1.778, 2.371, 3.162, 4.217, 5.623, 6.494, 7.499, 8.66};
    for (int i = 1; i <= 4; ++i) GlobalState.thetaGrid[i] = theta[i];
    double scale = 0.01;
    for (int k = 0; k < 4; ++k, scale *= 10)
        for (int j = 0; j < 10; ++j) GlobalState.etaGrid[1 + 10 * k + j] = decade[j] * scale;
}

// Overwrites the same arrays as SetKLGrids, so K or L lookups after this need their own grids set
// again.
void SetMGrids()
{
    for (int i = 1; i <= 4; ++i) GlobalState.thetaGrid[i] = kThetaM[i];
    for (int i = 0; i < 40; ++i) GlobalState.etaGrid[i + 1] = kEtaM[i];
}

// Returns a pointer into ActiveIonisationTables, or null for an unknown key. Since rows are
// replaced in place, the pointer stays valid after a table is read again.
const IonisationTable *FindTable(const char *key)
{
    for (const auto &t : ActiveIonisationTables)
        if (std::strcmp(t.key, key) == 0) return &t;
    return nullptr;
}

// Value of row (1-based) of the table at the theta grid point j (1-based,
// ascending theta): M rows are stored in descending theta.
double RowValue(const IonisationTable &t, int row, int j, bool descending)
{
    // For an M table j = 1, the smallest theta, is column 3 and j = 4 is column 0; for K and L the
    // column is simply j - 1.
    return descending ? t.rows[row - 1][4 - j] : t.rows[row - 1][j - 1];
}

// One row of the table turned into its value at theta by log-log
// interpolation over the theta grid. Each value is paired with its own theta
// (K and L rows in stored, ascending order; M rows reversed), as the table
// region reads them; the K asymptote and the L extrapolations beyond the
// table start from this. Pairing the K and L rows in reverse order would make
// them start from another theta's value than the table they continue: the
// cross section would jump across eta = 0.01 and 86.6, by up to a factor 9 (the
// K row at eta 86.6 runs from 0.1467 to 0.01572). Tests
// KAsymptoteJoinsTheTable, LExtrapolationsJoinTheTable.
double RowAtTheta(const IonisationTable &t, int row, double theta, bool descending)
{
    double Y[5] = {0, 0, 0, 0, 0};
    for (int j = 1; j <= 4; ++j) Y[j] = RowValue(t, row, j, descending);
    return LogLogTableInterpolate(theta, GlobalState.thetaGrid, Y, 4);
}

// Table region: linear in eta between the bracketing rows, power law in theta
// between the bracketing theta pair.
double TableRegion(const IonisationTable &t, double eta, double theta, bool descending)
{
    const double *eg = GlobalState.etaGrid;
    // Both start at the last row, so an eta at or above the top grid point uses row 40 twice. The
    // width test below then returns that row's value instead of dividing by zero.
    int lo = 40, hi = 40;
    for (int i = 2; i <= 40; ++i)
        if (eta < eg[i]) {
            lo = i - 1;
            hi = i;
            break;
        }
    const double *tg = GlobalState.thetaGrid;
    // The pair 3, 4 is the default and also serves theta beyond the grid, just as the pair 1, 2
    // serves theta below it: the power law is then continued outwards instead of being clamped.
    int j1 = 3, j2 = 4;
    if (theta < tg[2]) {
        j1 = 1;
        j2 = 2;
    } else if (theta <= tg[3]) {
        j1 = 2;
        j2 = 3;
    }
    double col[2];
    const int js[2] = {j1, j2};
    for (int c = 0; c < 2; ++c) {
        const double y1 = RowValue(t, lo, js[c], descending), y2 = RowValue(t, hi, js[c], descending);
        if (std::fabs(eg[hi] - eg[lo]) <= 1e-8)
            col[c] = 0.5 * (y1 + y2);
        else
            col[c] = y1 + (y2 - y1) * (eta - eg[lo]) / (eg[hi] - eg[lo]);
    }
    if (std::fabs(tg[j2] - tg[j1]) <= 1e-8) return 0.5 * (col[0] + col[1]);
    return PowerLawThroughLogs(theta, ThetaGridLog(j1), ThetaGridLog(j2), col[0], col[1]);
}

// Outside the table for L (both sides) and M (high side): the two end rows
// turned into values at theta, then extrapolated log-log in eta.
double EndRowsExtrapolation(const IonisationTable &t, double eta, double theta, bool high, bool descending)
{
    // The two outermost rows on the chosen side fix the slope in eta, so the extrapolation passes
    // through the end row itself and meets the table there.
    const int r1 = high ? 39 : 1, r2 = high ? 40 : 2;
    double X[3] = {0, GlobalState.etaGrid[r1], GlobalState.etaGrid[r2]};
    double Y[3] = {0, RowAtTheta(t, r1, theta, descending), RowAtTheta(t, r2, theta, descending)};
    return LogLogTableInterpolate(eta, X, Y, 2);
}

// Here n is the highest power, so c must hold n + 1 coefficients. At xi = 0 the result is c[0].
double Polynomial9(double xi, const double *c, int n)
{
    double p = 0, x = 1;
    for (int i = 0; i <= n; ++i, x *= xi) p += c[i] * x;
    return p / IntPower(1.0 + xi, 9);
}

} // namespace

// Draws the power law through two points. All arguments must be positive and x1 must differ from
// x2, since the slope divides by the difference of their logarithms.
double PowerLawInterpolate(double x, double x1, double x2, double y1, double y2)
{
    const double s = (std::log(y1) - std::log(y2)) / (std::log(x1) - std::log(x2));
    return std::exp(std::log(y1) - s * std::log(x1)) * std::pow(x, s);
}

// Linear interpolation over 1-based arrays in ascending or descending order, needing n of at least
// 2. An exact grid hit returns its stored value without arithmetic.
double LinearTableInterpolate(double x, const double *X, const double *Y, int n)
{
    for (int i = 1; i <= n; ++i)
        if (X[i] == x) return Y[i];
    const bool ascending = X[n] >= X[1];
    int lo = -1;
    for (int i = 1; i < n; ++i) {
        const bool inside = ascending ? (X[i] <= x && x <= X[i + 1]) : (X[i] >= x && x >= X[i + 1]);
        if (inside) {
            lo = i;
            break;
        }
    }
    if (lo < 0) {
        // outside: the nearer end interval
        const bool nearFirst = std::fabs(x - X[1]) < std::fabs(x - X[n]);
        // Continues the line of the end interval. On KAsymptoteTable theta = 1.1 is nearer the
        // first point, so A becomes 0.2834 + 0.043 * 0.1 / (-0.05) = 0.1974.
        lo = nearFirst ? 1 : n - 1;
    }
    double d = X[lo + 1] - X[lo];
    // Keeps the sign of a vanishing interval width while preventing a division by zero.
    if (std::fabs(d) < 1e-20) d = d < 0 ? -1e-20 : 1e-20;
    return Y[lo] + (Y[lo + 1] - Y[lo]) * (x - X[lo]) / d;
}

// Interpolates a power law over 1-based, ascending X and extrapolates from the two end points
// outside it. A negative entry anywhere makes the result 0, because it has no logarithm.
double LogLogTableInterpolate(double x, const double *X, const double *Y, int n)
{
    if (x <= 0) x = 1e-50;
    for (int i = 1; i <= n; ++i)
        if (X[i] < 0 || Y[i] < 0) return 0;
    // Zeros are replaced by 1e-50 so that their logarithm exists. An exact hit on a zero Y
    // therefore returns 1e-50, not 0.
    auto xv = [&](int i) { return X[i] == 0 ? 1e-50 : X[i]; };
    auto yv = [&](int i) { return Y[i] == 0 ? 1e-50 : Y[i]; };
    for (int i = 1; i <= n; ++i)
        if (xv(i) == x) return yv(i);
    int lo, hi;
    if (x < xv(1)) {
        lo = 1;
        hi = 2;
    } else if (x > xv(n)) {
        lo = n - 1;
        hi = n;
    } else {
        // Takes the first grid point above x as the upper end, which relies on X ascending.
        hi = n;
        for (int i = 1; i <= n; ++i)
            if (xv(i) > x) {
                hi = i;
                break;
            }
        lo = hi - 1;
        if (lo < 1) {
            lo = 1;
            hi = 2;
        }
    }
    double d = std::log(xv(hi)) - std::log(xv(lo));
    if (std::fabs(d) < 1e-20) d = d < 0 ? -1e-20 : 1e-20;
    return std::exp(std::log(yv(lo)) +
                    (std::log(yv(hi)) - std::log(yv(lo))) * (std::log(x) - std::log(xv(lo))) / d);
}

// The factor G in the (1 + G * Zt) terms of IonisationTerms. The caller passes xi as 2 * sqrt(eta)
// for K and 4 * sqrt(eta) for the L versions below. At xi = 0 the polynomial is 1 and the result
// is 2 / (Z * theta); Z and theta must not be 0.
double BindingFactorK(double xi, double theta, double Z)
{
    static const double c[8] = {1, 9, 31, 98, 12, 25, 4.2, 0.515};
    return 2.0 * Polynomial9(xi, c, 7) / (Z * theta);
}

double BindingFactorL1(double xi, double theta, double Z)
{
    static const double c[8] = {1, 9, 31, 49, 162, 63, 18, 1.97};
    return 2.0 * Polynomial9(xi, c, 7) / (Z * theta);
}

double BindingFactorL23(double xi, double theta, double Z)
{
    static const double c[9] = {1, 10, 45, 102, 331, 67, 58, 7.8, 0.888};
    return 2.0 * Polynomial9(xi, c, 8) / (Z * theta);
}

namespace {
// The universal function of shell (0 K, 1 L, 2 M) from its table; subshell is the key's third character
// (the M subshell group of the low-velocity form). eta, B and the table are checked by the caller.
void UniversalIonisationOfTable(double eta, double theta, double Zeff, double B, int shell, char subshell,
                                const IonisationTable *table, double &sigma, double &rel, double &exponent,
                                int &status);

// The tables of the six keys (their places in ActiveIonisationTables never change).
struct KeyTables
{
    const IonisationTable *k = FindTable("fk0"), *l1 = FindTable("fl1"), *l2 = FindTable("fl2");
    const IonisationTable *m[3] = {FindTable("fm1"), FindTable("fm2"), FindTable("fm3")};
};
const KeyTables &TablesOfKeys()
{
    // Looked up once, on first use, with the thread-safe initialisation of a local static.
    static const KeyTables tables;
    return tables;
}

// UniversalIonisationFunction for a key whose table is known.
void UniversalIonisationOfKey(double eta, double theta, double Zeff, double B, int shell, char subshell,
                              const IonisationTable *table, double &sigma, double &rel, double &exponent,
                              int &status)
{
    // The failure result is set before the checks, so a caller may add sigma without looking at
    // status. The exponent is left untouched on failure and may be read only when status is 0.
    status = -1;
    sigma = 0;
    rel = 0;
    if (eta == 0 || B == 1 || table == nullptr) return;
    UniversalIonisationOfTable(eta, theta, Zeff, B, shell, subshell, table, sigma, rel, exponent, status);
}
} // namespace

void UniversalIonisationFunction(double eta, double theta, double Zeff, double B, const char *key,
                                 double &sigma, double &rel, double &exponent, int &status)
{
    status = -1;
    sigma = 0;
    rel = 0;
    // An eta of 0 is how IONICRO marks a stage without a usable charge or binding energy; B of
    // exactly 1 is rejected too, again with status -1 and zero sigma.
    if (eta == 0 || B == 1 || key == nullptr) return;
    int shell; // 0 K, 1 L, 2 M
    if (std::strncmp(key, "fk", 2) == 0)
        shell = 0;
    else if (std::strcmp(key, "fl1") == 0 || std::strcmp(key, "fl2") == 0)
        shell = 1;
    else if (std::strcmp(key, "fm1") == 0 || std::strcmp(key, "fm2") == 0 || std::strcmp(key, "fm3") == 0)
        shell = 2;
    else
        return;
    // Any key beginning with "fk" shares the one K table, while L and M keys must match exactly.
    const IonisationTable *table = FindTable(shell == 0 ? "fk0" : key);
    if (table == nullptr) return;
    UniversalIonisationOfTable(eta, theta, Zeff, B, shell, key[2], table, sigma, rel, exponent, status);
}

namespace {
void UniversalIonisationOfTable(double eta, double theta, double Zeff, double B, int shell, char subshell,
                                const IonisationTable *table, double &sigma, double &rel, double &exponent,
                                int &status)
{
    const bool descending = shell == 2;

    // Holds the universal function already divided by theta; each branch below does its own
    // division.
    double fOverTheta = 0;
    if (shell == 0 && eta < 0.01) {
        // Below the K table the function falls as the fourth power of eta, times a correction
        // quadratic in eta.
        fOverTheta = 2912.711 * IntPower(eta, 4) *
                     (1 + (19 * theta - 43.636) * eta +
                      102.857 * (2.091 * theta * theta - 10.778 * theta + 12.308) * eta * eta) /
                     theta;
    } else if (shell == 2 && eta < 0.04) {
        // low-velocity analytic form of the M subshells
        double c, d, P, Q1, Q2;
        // The subshell picks the powers and constants of the form below. Since front goes as eta
        // to the power c + 4, the three groups fall off as the fourth, fifth and sixth power of
        // eta.
        if (subshell == '1') {
            c = 0, d = 0, P = 4.741, Q1 = 22.222, Q2 = 6.333;
        } else if (subshell == '2') {
            c = 1, d = 2, P = 12.642, Q1 = 16.0, Q2 = 8.667;
        } else {
            c = 2, d = 4, P = 3.33, Q1 = 4.028, Q2 = 11.469;
        }
        // For "fm2", c = 1 and d = 2, so the powers of two and three give 4 * 81 = 324 and the
        // divisor is 6 * 11 = 66.
        const double front = P * std::pow(2.0, d) * std::pow(3.0, 4 * c) * 396718580736.0 /
                             ((c + 5) * (d + 9)) * std::pow(eta, c + 4);
        const double bracket =
            1 - eta * ((c + 5) * (d + 9) / (c + 6)) * (324 * Q1 / (d + 11) - 36 * Q2 * theta / (d + 10));
        fOverTheta = front * bracket / theta;
    } else if ((shell < 2 && eta <= 86.6) || (shell == 2 && eta <= 100)) {
        // Only L can get here below 0.01, as K was taken by the first branch. It extends its two
        // lowest rows instead of using an analytic form.
        if (shell == 1 && eta < 0.01)
            fOverTheta = EndRowsExtrapolation(*table, eta, theta, false, false) / theta;
        else
            fOverTheta = TableRegion(*table, eta, theta, descending) / theta;
    } else if (shell == 0) {
        // Bethe-type asymptote, joined to the table at eta = 86.6
        double T[23], A[23], Bc[23], C[23];
        // Shifts the table by one place, since LinearTableInterpolate reads from index 1.
        for (int i = 0; i < 22; ++i) {
            T[i + 1] = KAsymptoteTable[i].theta;
            A[i + 1] = KAsymptoteTable[i].A;
            Bc[i + 1] = KAsymptoteTable[i].B;
            C[i + 1] = KAsymptoteTable[i].C;
        }
        const double a = LinearTableInterpolate(theta, T, A, 22);
        const double b = LinearTableInterpolate(theta, T, Bc, 22);
        const double c = LinearTableInterpolate(theta, T, C, 22);
        const double f86 = RowAtTheta(*table, 40, theta, false);
        const double u0 = 86.6 * theta * theta, u = eta * theta * theta;
        const double lnU0 = u0 > 0 ? std::log(u0) : 0.0, lnU = u > 0 ? std::log(u) : 0.0;
        // k0 is chosen so that the next line gives f86 / theta at u = u0: the logarithm and both
        // inverse-power terms cancel there. Changing a term in one of the two lines without the
        // other would open a step at eta = 86.6.
        const double k0 = f86 * u0 / theta - a * lnU0 + b / (4 * u0) + c / (32 * u0 * u0);
        fOverTheta = (a * lnU + k0 - b / (4 * u) - c / (32 * u * u)) / u;
    } else {
        fOverTheta = EndRowsExtrapolation(*table, eta, theta, true, descending) / theta;
    }

    // A fit that turns negative, or is not a number, fails the comparison and counts as zero cross
    // section.
    sigma = fOverTheta > 0 ? 7.038e8 * fOverTheta : 0.0;
    sigma /= IntPower(Zeff, 4);
    const double L = GlobalState.gamma > 0 ? 2.0 * std::log(GlobalState.gamma) : 0.0;
    const double arg = GlobalState.beta2 * 1.022e6 / B;
    // Below 1.15 the logarithm nears zero and then changes sign, so the relativistic correction is
    // dropped. With gamma = 1.1 and B = 10000, beta2 is 0.1736 and arg about 17.7, so rel =
    // (0.1906 - 0.1736) / 2.876, or about 0.006.
    if (arg < 1.15) {
        rel = 0;
    } else {
        rel = (L - GlobalState.beta2) / std::log(arg);
        sigma *= 1 + rel;
    }
    // A successful lookup always reports 0, which IONICRO turns into the power x = -1.
    exponent = 0;
    status = 0;
}
} // namespace

// Fills the ionisation fields of GlobalState for two stages each of the K, L and M shells. It
// reads gamma, beta, beta2 and vv0sq, so these must be set before the call. A failed lookup leaves
// zeros in its fields. As the last M stage always assigns status, the caller receives 0 or -8;
// light projectiles, with Z up to 21.5, end with -8.
void IONICRO(double Z, double B1, double B2, double B3, double B4, double B5, double B6, int &status)
{
    GlobalStateBlock &g = GlobalState;
    // Derives the reduced binding energy theta and reduced velocity eta for principal quantum
    // number k. With Zs = 10, B = 1360 at k = 1 and B = 340 at k = 2 both give theta = 1. A charge
    // or binding energy that is not positive gives eta = 0, which the lookup reports as failure.
    auto stage = [&](double Zs, double B, double k, double &eta, double &theta) {
        if (Zs > 0 && B > 0) {
            theta = B / (13.6 * Zs * Zs) * k * k;
            eta = g.vv0sq / Square(theta * Zs);
        } else {
            theta = eta = 0;
        }
    };
    status = 0;
    double eta, theta, rel, ex;
    int st;

    const KeyTables &tables = TablesOfKeys();

    // K shell, one- and two-electron ion
    SetKLGrids(kThetaK);
    const double zK[2] = {Z, Z - 0.3}, bK[2] = {B1, B2};
    for (int s = 0; s < 2; ++s) {
        stage(zK[s], bK[s], 1, eta, theta);
        double sig;
        UniversalIonisationOfKey(eta, theta, zK[s], bK[s], 0, '0', tables.k, sig, rel, ex, st);
        double half = 0, corr = 0, G = 0, x = 0;
        if (st == 0) {
            // The share of one K electron. The loss formulas multiply it back by the number of K
            // electrons, 1 or 2.
            half = sig / 2;
            // Lowers the cross section for heavy, fast projectiles: charge 90 at beta 0.5 gives
            // 1.054 squared, a cut of about 10 percent. IonisationTerms uses this corrected value,
            // not sigK1 or sigK2.
            corr = half / Square(1 + 1.33e-5 * g.beta * zK[s] * zK[s]);
            G = BindingFactorK(2 * std::sqrt(eta), theta, zK[s]);
            x = ex - 1;
        } else {
            status = -1 - s;
        }
        if (s == 0) {
            g.sigK1 = half, g.sigK1c = corr, g.GK1 = G, g.xK1 = x;
        } else {
            g.sigK2 = half, g.sigK2c = corr, g.GK2 = G, g.xK2 = x;
        }
    }

    // L shell, two stages; "fl1" (2s) and "fl2" (2p) at the same eta, theta
    SetKLGrids(kThetaL);
    // Each stage has its own effective charge and binding energy. The loss formulas later blend
    // the two as the shell fills, the first stage weighing most when it is nearly empty.
    const double zL[2] = {Z - 1.7, Z - 4.15}, bL[2] = {B3, B4};
    for (int s = 0; s < 2; ++s) {
        stage(zL[s], bL[s], 2, eta, theta);
        double s1, s2, G1 = 0, G2 = 0, x1 = 0, x2 = 0;
        UniversalIonisationOfKey(eta, theta, zL[s], bL[s], 1, '1', tables.l1, s1, rel, ex, st);
        if (st == 0) {
            G1 = BindingFactorL1(4 * std::sqrt(eta), theta, zL[s]);
            x1 = ex - 1;
        } else {
            status = -3 - 2 * s;
        }
        UniversalIonisationOfKey(eta, theta, zL[s], bL[s], 1, '2', tables.l2, s2, rel, ex, st);
        if (st == 0) {
            G2 = BindingFactorL23(4 * std::sqrt(eta), theta, zL[s]);
            x2 = ex - 1;
        } else {
            status = -4 - 2 * s;
        }
        if (s == 0) {
            g.sigL1a = s1, g.GL1a = G1, g.xL1a = x1, g.sigL2a = s2, g.GL2a = G2, g.xL2a = x2;
        } else {
            g.sigL1b = s1, g.GL1b = G1, g.xL1b = x1, g.sigL2b = s2, g.GL2b = G2, g.xL2b = x2;
        }
    }

    // M shell, two stages: the three subshell groups summed, over 18 electrons
    SetMGrids();
    const double zM[2] = {Z - 8.8, Z - 21.5}, bM[2] = {B5, B6};
    for (int s = 0; s < 2; ++s) {
        stage(zM[s], bM[s], 3, eta, theta);
        double sum = 0, sig;
        for (int k = 0; k < 3; ++k) {
            UniversalIonisationOfKey(eta, theta, zM[s], bM[s], 2, char('1' + k), tables.m[k], sig, rel, ex,
                                     st);
            // A failed lookup has set sig to 0, so it adds nothing.
            sum += sig;
        }
        (s == 0 ? g.sigMa : g.sigMb) = sum / 18;
        // only the last lookup's code survives
        status = st == 0 ? 0 : (s == 0 ? -7 : -8);
    }
}

// Sets every velocity-dependent field, in an order that matters: IONICRO needs the first four. E
// and massUnit must share a unit, and E must be above 0, since beta is a divisor. With E equal to
// massUnit, gamma is 2, beta2 0.75, vv0sq 14085, zeta2 1/3 and gammaRatio 2/3.
int SetGlobalVelocityBlock(double E, double massUnit, const ShellBindingRecord &b, double Zp)
{
    GlobalStateBlock &g = GlobalState;
    g.gamma = E / massUnit + 1;
    g.beta2 = 1 - 1 / (g.gamma * g.gamma);
    g.vv0sq = 18780 * g.beta2;
    g.beta = std::sqrt(g.beta2);
    int status = 0;
    IONICRO(Zp, b.B1, b.B2, b.B3, b.B4, b.B5, b.B6, status);
    g.zeta2 = (g.gamma - 1) / (g.gamma + 1);
    g.zeta = std::sqrt(g.zeta2);
    g.gammaRatio = g.gamma / (g.gamma + 1);
    g.alphaOverBeta = 0.0072993 / g.beta;
    return status;
}

// ---- stores of the velocity and shell blocks -------------------------------------------------------------

namespace {
// The velocity and shell blocks lie at the start of GlobalStateBlock, before the grids (which IONICRO
// always leaves at the M grids).
constexpr std::size_t StoredBlockBytes = offsetof(GlobalStateBlock, thetaGrid);
constexpr int StoredBlockDoubles = int(StoredBlockBytes / sizeof(double));
static_assert(offsetof(GlobalStateBlock, gamma) == 0 && StoredBlockBytes % sizeof(double) == 0,
              "the stored blocks must be the leading doubles of the state");
// Open addressing by the energy's bits; a range table's grid has 2671 abscissae, of which GLOBAL is asked
// at those from 30 to 2000 MeV/u (about 1800), so the table is at most half full.
constexpr int StoreCapacity = 4096;
// Limits the search through occupied entries; after that many the block is computed without being
// kept.
constexpr int StoreProbes = 64;
constexpr int StoreCount = 4;
// The same for every stored block. Entries are matched by energy alone, so a second mass unit
// would need to become part of the key.
constexpr double CrossSectionMassUnit = 931.494061;

std::atomic<unsigned> IonisationTablesGeneration{1};
std::atomic<bool> StoringEnabled{true};
// The store this thread may use in SetBlocks, set through LendStore; null means computing each
// time.
thread_local GlobalShellBlockStore *LentStore = nullptr;

std::uint32_t EnergySlot(double E)
{
    std::uint64_t bits;
    std::memcpy(&bits, &E, sizeof bits);
    bits ^= bits >> 29;
    // The shift leaves the top 12 bits of the product, 0 to 4095, which is exactly StoreCapacity.
    // A larger capacity would need a smaller shift, or the upper slots would never be a starting
    // point.
    return std::uint32_t((bits * 0x9E3779B97F4A7C15ull) >> 52) & (StoreCapacity - 1);
}
} // namespace

// One stored block for one energy. E and block are plain data: the thread that moved state from 0
// to 1 alone writes them, and others may read them only after seeing state 2.
struct GlobalShellBlockStore::Entry
{
    std::atomic<int> state{0}; // 0 empty, 1 being written, 2 complete
    double E = 0;
    double block[StoredBlockDoubles];
};

// The mutex guards choosing, counting and reassigning the stores. SetBlocks reads a store without
// it, relying on the user count to keep that store from being reassigned.
struct GlobalShellBlockStores
{
    std::mutex mutex;
    GlobalShellBlockStore stores[StoreCount];
    unsigned clock = 0;
};

namespace {
GlobalShellBlockStores &Stores()
{
    static GlobalShellBlockStores stores;
    return stores;
}
} // namespace

// The entries are allocated only when Acquire first assigns the store.
GlobalShellBlockStore::GlobalShellBlockStore() : entries_(nullptr) {}

GlobalShellBlockStore::~GlobalShellBlockStore()
{
    delete[] entries_;
}

// Relaxed writes are enough because Acquire calls this under the mutex and only for a store
// without users. The entries must already be allocated.
void GlobalShellBlockStore::Empty()
{
    for (int k = 0; k < StoreCapacity; ++k) entries_[k].state.store(0, std::memory_order_relaxed);
}

// Hands out a store for projectile charge Zp and counts the caller as a user; each non-null result
// needs one Release. Null comes back when storing is off, Zp is outside 1 to 120, or no store
// matches and all are in use. SetBlocks accepts null as "compute".
GlobalShellBlockStore *GlobalShellBlockStore::Acquire(int Zp)
{
    if (!StoringEnabled.load(std::memory_order_relaxed) || Zp < 1 || Zp > 120) return nullptr;
    GlobalShellBlockStores &all = Stores();
    std::lock_guard<std::mutex> lock(all.mutex);
    const unsigned generation = IonisationTablesGeneration.load();
    GlobalShellBlockStore *chosen = nullptr;
    for (GlobalShellBlockStore &s : all.stores)
        if (s.Zp_ == Zp && s.generation_ == generation) chosen = &s;
    if (!chosen) {
        // Takes the least recently acquired store among those without users. One in use is never
        // emptied, even if its generation is old.
        for (GlobalShellBlockStore &s : all.stores)
            if (s.users_ == 0 && (!chosen || s.lastUse_ < chosen->lastUse_)) chosen = &s;
        if (!chosen) return nullptr;
        if (!chosen->entries_)
            chosen->entries_ = new Entry[StoreCapacity];
        else
            chosen->Empty();
        chosen->Zp_ = Zp;
        chosen->generation_ = generation;
    }
    ++chosen->users_;
    chosen->lastUse_ = ++all.clock;
    return chosen;
}

// Only drops the user count. The contents stay, so a later Acquire for the same charge and
// generation finds them filled.
void GlobalShellBlockStore::Release(GlobalShellBlockStore *store)
{
    if (!store) return;
    std::lock_guard<std::mutex> lock(Stores().mutex);
    --store->users_;
}

// Affects later calls of Acquire only; stores already handed out go on being used.
void GlobalShellBlockStore::SetEnabled(bool on)
{
    StoringEnabled.store(on);
}

// Remembers the store lent before, so nested lending restores it on leaving. It does not count as
// a user: the store must stay acquired for as long as this object lives, and the object must end
// on the thread that made it.
GlobalShellBlockStore::LendStore::LendStore(GlobalShellBlockStore *store) : previous_(LentStore)
{
    LentStore = store;
}

GlobalShellBlockStore::LendStore::~LendStore()
{
    LentStore = previous_;
}

// Brings GlobalState to projectile Zp at energy E, from the lent store if possible. Zp indexes the
// binding table unchecked, so the caller must keep it within the table.
void GlobalShellBlockStore::SetBlocks(int Zp, double E)
{
    const ShellBindingRecord &b = ShellBindingTable[Zp];
    GlobalShellBlockStore *s = LentStore;
    // A store made for another charge would return wrong blocks. A NaN energy never equals itself,
    // so it could fill entries but never be found again.
    if (!s || s->Zp_ != Zp || !std::isfinite(E)) {
        SetGlobalVelocityBlock(E, CrossSectionMassUnit, b, Zp);
        return;
    }
    const std::uint32_t first = EnergySlot(E);
    // The loop header has no increment on purpose: probe advances only past a complete entry of
    // another energy, so after a lost race the same entry is examined again.
    for (int probe = 0; probe < StoreProbes;) {
        Entry &e = s->entries_[(first + probe) & (StoreCapacity - 1)];
        int state = e.state.load(std::memory_order_acquire);
        if (state == 2) {
            if (e.E == E) {
                std::memcpy(static_cast<void *>(&GlobalState), e.block, StoredBlockBytes);
                // The grids are not in the stored bytes. Setting them here leaves GlobalState as a
                // fresh computation would.
                SetMGrids();
                return;
            }
            ++probe;
            continue;
        }
        if (state == 1) break; // another thread is writing here: compute without keeping
        // States 1 and 2 were dealt with above, so state is 0 here and only one thread can claim
        // the entry.
        if (e.state.compare_exchange_strong(state, 1, std::memory_order_acq_rel)) {
            SetGlobalVelocityBlock(E, CrossSectionMassUnit, b, Zp);
            e.E = E;
            std::memcpy(e.block, static_cast<const void *>(&GlobalState), StoredBlockBytes);
            // Must come after E and block are written: the release pairs with the acquire load
            // above, so a thread that sees 2 also sees the finished data.
            e.state.store(2, std::memory_order_release);
            return;
        }
        // another thread took the entry first: look at it again
    }
    SetGlobalVelocityBlock(E, CrossSectionMassUnit, b, Zp);
}

// Radiative capture into the K shell per target electron, from two formulas evaluated at the
// current velocity. Gamma must be above 1 and B above 0, as both enter divisors.
double RadiativeCaptureK(double Zeff, double B)
{
    const GlobalStateBlock &g = GlobalState;
    const double nu = B / 511006;
    const double xi = std::sqrt(nu / (g.gamma - 1));
    const double a = nu / (g.gamma + nu - 1);
    const double s1 = 9614 * a * a * nu / (g.gamma - 1) * std::exp(-4 * xi * std::atan(1 / xi)) /
                      (1 - std::exp(-6.2831853 * xi));
    const double b = g.beta, gm = g.gamma;
    const double s2 =
        0.5 * 3.77e-9 * std::pow(Zeff, 5) * b * gm / Cube(gm + nu - 1) *
        (1 + 0.75 * gm * (gm - 2) / (gm + 1) * (1 - std::log((1 + b) / (1 - b)) / (2 * b * gm * gm)));
    // The second formula stands alone unless it falls below the first; then the mean is used. The
    // values 4 and 2 give 3, while 4 and 5 give 5. At s1 = s2 both choices agree, so there is no
    // step.
    return s2 < s1 ? (s1 + s2) / 2 : s2;
}

void RadiativeCaptureL(double B, double &first, double &second)
{
    const GlobalStateBlock &g = GlobalState;
    const double nu = B / 511006;
    const double xi = std::sqrt(nu / (g.gamma - 1));
    const double a = nu / (g.gamma + nu - 1);
    first = 9614 * a * a * nu / (g.gamma - 1) * std::exp(-8 * xi * std::atan(1 / xi)) /
            (1 - std::exp(-12.5663706 * xi)) * 8 * (8 * a * a + 6 * a + 1);
    // The factor is 8/27, the cube of 2/3. This second value supplies the radiative part of
    // capture into M.
    second = first * 0.2962962962962963;
}

void NonRadiativeCaptureShells(double ZpEff, double Zt, double out[3])
{
    NonRadiativeCaptureShells(ZpEff, Zt, out, 1, 3);
}

// Sums capture from three target shells into projectile shells first to last, reading the velocity
// terms from GlobalState. Entries of out that were not asked for are set to 0, so a caller reusing
// the array must take its earlier results out first.
void NonRadiativeCaptureShells(double ZpEff, double Zt, double out[3], int first, int last)
{
    const GlobalStateBlock &g = GlobalState;
    const double alpha2 = 5.327978049e-05, alpha = 0.0072993, pi = 3.14159265;
    const double invV = g.alphaOverBeta;
    // Effective charges of the three target shells, divided by the shell number. For light targets
    // the outer ones are zero or negative, and the check in the inner loop drops those shells.
    const double xT[3] = {Zt - 0.3, (Zt - 3) / 2, (Zt - 19) / 3};
    const double gm = g.gamma, z2 = g.zeta2, z = g.zeta;
    // Electron counts of the outer target shells: Zt = 20 gives 8 and 10. For Zt = 1 nL is -1,
    // which has no effect because sig[1] is 0 for Zt up to 3.
    const int nL = Zt < 10 ? static_cast<int>(Zt - 2) : 8;
    const int nM = Zt < 19 ? 0 : (Zt < 28 ? static_cast<int>(Zt - 10) : 18);
    for (int n = 1; n <= 3; ++n) {
        if (n < first || n > last) {
            out[n - 1] = 0;
            continue;
        }
        double sig[3];
        const double xP = ZpEff / n;
        for (int j = 0; j < 3; ++j) {
            const double big = std::max(xP, xT[j]), small = std::min(xP, xT[j]);
            // Also covers a projectile charge used up by screening, such as Zp = 5 at Zp - 8: that
            // shell then captures nothing.
            if (small <= 0 || big <= 0) {
                sig[j] = 0;
                continue;
            }
            const double f = (n == 1 && j == 0) ? 1.0 : 1.16;
            const double y = f * big;
            // Both square roots need charges below about 137, where alpha2 times the square
            // reaches 1.
            const double q =
                (std::sqrt(1 - alpha2 * small * small) / gm - std::sqrt(1 - alpha2 * big * big)) * invV /
                alpha2;
            const double nu = y * invV;
            const double tau = q * nu / big;
            const double kappa = g.gammaRatio * f;
            const double P = IntPower(small * big / (big * big + q * q), 5);
            const double prefactor = 11259468057.6 * P / 5 * invV * invV * (gm + 1) / (gm * gm);
            const double pn = pi * nu;
            const double eik = prefactor * (pn / std::sinh(pn)) * std::exp(-2 * nu * std::atan(-q / big));
            const double h = 1 - z2 / 2;
            const double bracket =
                1 + 1.25 * tau + (5.0 / 12) * tau * tau + nu * nu / 6 +
                z2 * (nu * nu / 4 - 1 + 0.625 * kappa) + z2 * z2 * (0.3125 + (5.0 / 48) * nu * nu) +
                15.70796325 * alpha * z *
                    ((big + small) * h / 18 - nu * big * h / (8 * pi) - kappa * small / 18 +
                     kappa * kappa * small / 28 - kappa * ((big + small) - small * z2) / 28);
            sig[j] = eik * bracket;
        }
        out[n - 1] = (2 * sig[0] + nL * sig[1] + nM * sig[2]) * n * n;
    }
}

namespace {
// Ionisation at the six stages (x = -1 after a successful lookup).
void IonisationTerms(GlobalShellPieces &p, double Zt)
{
    const GlobalStateBlock &g = GlobalState;
    const double S = Zt * Zt + Zt;
    // With x = -1 the division by the power multiplies by 1 + GK1 * Zt. After a failed lookup G
    // and x are 0, so the power is 1 and the term is zero through its cross section.
    p.iK1 = g.sigK1c * S / std::pow(1 + g.GK1 * Zt, g.xK1);
    p.iK2 = g.sigK2c * S / std::pow(1 + g.GK2 * Zt, g.xK2);
    // Weights the two subshells 1 to 3 and divides by 8 to give a mean per L electron, which the
    // loss formulas multiply by the number of electrons present.
    p.iLa =
        (g.sigL1a / std::pow(1 + g.GL1a * Zt, g.xL1a) + 3 * g.sigL2a / std::pow(1 + g.GL2a * Zt, g.xL2a)) *
        S / 8;
    p.iLb =
        (g.sigL1b / std::pow(1 + g.GL1b * Zt, g.xL1b) + 3 * g.sigL2b / std::pow(1 + g.GL2b * Zt, g.xL2b)) *
        S / 8;
    p.iMa = g.sigMa * S;
    p.iMb = g.sigMb * S;
}

// Screening and density factors, from the ionisation.
void ScreeningTerms(GlobalShellPieces &p, double Zp, double Zt)
{
    const GlobalStateBlock &g = GlobalState;
    // Compares the ionisation of the outer shell with that of the inner one. The constant in the
    // denominator keeps it above zero, and the value stays below 1/2 for dL and 2/3 for dM. A
    // positive value raises loss from the inner shell and lowers capture into the outer one.
    // IonisationTerms must have run first.
    p.dL = Zp >= 3 ? (p.iLa - p.iK1) / (2 * p.iLa + 100000) : 0.0;
    p.dM = Zp >= 11 ? (p.iMa - p.iLa) / (1.5 * p.iMa + 10000) : 0.0;
    const double gg = Square(0.0072993 * Zp / g.beta), r = Zt * Zt / (Zp * Zp);
    p.fK = (1 + p.dL) / (0.6 * r * gg + 1);
    p.fLa = (1 + p.dM) / (0.4 * r * (gg + 0.5) + 1);
    p.fLb = (1 + p.dM) / ((gg + 4) * r + 1);
    const double x = 0.0072993 * (Zp > Zt ? Zp : Zt);
    // Greater than 1 for any beta below 1 and falling towards 1 as beta approaches 1, so it
    // enhances K capture most at low velocity.
    p.capK = (2 * std::exp(x / g.beta) + 1) / (2 * std::exp(x) + 1);
}
} // namespace

// Computes every ionisation, capture and screening piece at once, where ShellCrossSections defers
// some. GlobalState must already hold the block for this projectile, energy and binding record;
// nothing here sets it.
GlobalShellPieces ComputeGlobalShellPieces(double Zp, double Zt, const ShellBindingRecord &b)
{
    GlobalShellPieces p;
    IonisationTerms(p, Zt);

    // capture per shell: radiative (per target electron, times Zt) + non-radiative
    double nrc[3];
    RadiativeCaptureL(b.B3, p.rl3, p.rl3m);
    RadiativeCaptureL(b.B4, p.rl4, p.rl4m);
    p.rk1 = RadiativeCaptureK(Zp, b.B1);
    NonRadiativeCaptureShells(Zp, Zt, nrc);
    p.nrcZp[0] = nrc[0], p.nrcZp[1] = nrc[1], p.nrcZp[2] = nrc[2];
    p.cK = p.rk1 * Zt + nrc[0];
    // Each further effective charge needs only the shells it feeds.
    NonRadiativeCaptureShells(Zp - 1.7, Zt, nrc, 2, 3);
    p.cLa = p.rl3 * Zt + nrc[1];
    // Must be read before the next call, which sets the M entry of nrc to 0.
    p.nrc3At17 = nrc[2];
    NonRadiativeCaptureShells(Zp - 3, Zt, nrc, 2, 2);
    p.cLb = p.rl4 * Zt + nrc[1];
    NonRadiativeCaptureShells(Zp - 8, Zt, nrc, 3, 3);
    p.cMa = p.rl3m * Zt + nrc[2];
    NonRadiativeCaptureShells(Zp - 19, Zt, nrc, 3, 3);
    p.cMb = p.rl4m * Zt + nrc[2];

    ScreeningTerms(p, Zp, Zt);
    return p;
}

// Computes all 29 losses, but capture only for 0 to 2 electrons; Capture adds the rest on demand.
// Zp must be a valid, non-zero row of the binding table, because it is an index here and a divisor
// in ScreeningTerms.
ShellCrossSections::ShellCrossSections(int Zp, int Zt, double E)
    : Zp_(Zp), Zt_(Zt), binding_(ShellBindingTable[Zp])
{
    // Must come first: every term below reads the velocity and shell blocks it sets.
    GlobalShellBlockStore::SetBlocks(Zp, E);
    GlobalShellPieces &p = p_;
    const double Zpd = Zp_, Ztd = Zt_;
    IonisationTerms(p, Ztd);
    // The captures the first three states need: into K at the bare charge, into L at Zp - 1.7, into M
    // at Zp - 8.
    double nrc[3];
    RadiativeCaptureL(binding_.B3, p.rl3, p.rl3m);
    p.rk1 = RadiativeCaptureK(Zpd, binding_.B1);
    NonRadiativeCaptureShells(Zpd, Ztd, nrc, 1, 1);
    p.cK = p.rk1 * Ztd + nrc[0];
    NonRadiativeCaptureShells(Zpd - 1.7, Ztd, nrc, 2, 2);
    p.cLa = p.rl3 * Ztd + nrc[1];
    NonRadiativeCaptureShells(Zpd - 8, Ztd, nrc, 3, 3);
    p.cMa = p.rl3m * Ztd + nrc[2];
    ScreeningTerms(p, Zpd, Ztd);

    const double iK1 = p.iK1, iK2 = p.iK2, iLa = p.iLa, iLb = p.iLb, iMa = p.iMa, iMb = p.iMb;
    const double fK = p.fK, fLa = p.fLa, fLb = p.fLb;
    loss_[0] = 0;
    loss_[1] = fK * iK1;
    for (int n = 2; n <= 10; ++n) {
        const double m = n - 2;
        // With m electrons in L, the mean loss slides from the first stage to the second as the
        // shell fills. For n = 6, m is 4 and each stage weighs one half; for n = 2 only the two K
        // electrons remain.
        loss_[n] = m * ((8 - m) / 8 * fLa * iLa + m / 8 * fLb * iLb) + 2 * fK * iK2;
    }
    for (int n = 11; n <= 28; ++n) {
        const double m = n - 10;
        // The same blend over 18 M places, on top of a full K and L shell: n = 28 uses the second
        // stage alone.
        loss_[n] = m * ((18 - m) / 18 * fLa * iMa + m / 18 * 0.8 * fLb * iMb) + 2 * fK * iK2 + 8 * fLb * iLb;
    }

    CK_ = p.capK * p.cK, CL_ = (1 - p.dL) * p.cLa, CM_ = (1 - p.dM) * p.cMa;
    capture_[0] = CK_ + CL_ + CM_;
    // One K electron leaves half the K vacancies; with two, K capture ends and only L and M are
    // left.
    capture_[1] = CK_ / 2 + CL_ + CM_;
    capture_[2] = CL_ + CM_;
}

// Returns the capture for n electrons, 0 to 28, filling a whole group of states on its first
// request. The radiative and non-radiative functions read GlobalState again here, so it must be
// called on the constructing thread, before another projectile or energy is set there.
double ShellCrossSections::Capture(int n)
{
    if (n >= 3 && n <= 10 && !intoLDone_) {
        // into L at Zp - 3
        if (!b4Done_) RadiativeCaptureL(binding_.B4, p_.rl4, p_.rl4m);
        b4Done_ = true;
        double nrc[3];
        NonRadiativeCaptureShells(Zp_ - 3, Zt_, nrc, 2, 2);
        p_.cLb = p_.rl4 * Zt_ + nrc[1];
        for (int m = 3; m <= 10; ++m) {
            const double k = 10 - m;
            // k counts the empty L places. At m = 3, k is 7, so the Zp - 1.7 value weighs 7/8 and
            // the Zp - 3 value 1/8, all scaled by 7/8. At m = 10 only capture into M remains.
            capture_[m] = (k / 8) * ((8 - k) / 8 * (1 - p_.dL) * p_.cLb + k / 8 * CL_) + CM_;
        }
        intoLDone_ = true;
    } else if (n >= 11 && !intoMDone_) {
        // into M at Zp - 19
        if (!b4Done_) RadiativeCaptureL(binding_.B4, p_.rl4, p_.rl4m);
        b4Done_ = true;
        double nrc[3];
        NonRadiativeCaptureShells(Zp_ - 19, Zt_, nrc, 3, 3);
        p_.cMb = p_.rl4m * Zt_ + nrc[2];
        for (int m = 11; m <= 28; ++m) {
            const double k = 28 - m;
            // The same scheme for the 18 M places: at m = 28 none is empty and the capture is 0.
            capture_[m] = (k / 18) * ((18 - k) / 18 * (1 - p_.dM) * p_.cMb + k / 18 * CM_);
        }
        intoMDone_ = true;
    }
    return capture_[n];
}

// Fills records for 0 to 28 electrons, whatever Zp is. When it returns early, for E below 30 or an
// unusable Zp, the records keep their former contents, so the caller should initialise them.
void ShellCrossSectionTable(int Zp, int Zt, double E, StateCrossSections records[29])
{
    if (E < 30) {
        std::printf("*** WARNING: E<30 MeV/u no x-sections, no charge exchange in matter\n");
        std::fflush(stdout);
        return;
    }
    // The binding table has rows 0..120 only (a read past it otherwise), and a
    // bare charge of 0 divides the density factors by Zp^2 = 0 (every cross
    // section NaN): such a projectile leaves the records as they are.
    if (Zp < 1 || Zp > 120) return;
    ShellCrossSections sections(Zp, Zt, E);
    for (int n = 0; n <= 28; ++n) {
        records[n].loss = sections.Loss(n);
        records[n].capture = sections.Capture(n);
    }
}

// Replaces one table by 40 rows of four numbers from a file under folder. Returns 1 on success, -1
// for an unknown key or a file that cannot be opened, and -2 when the file ends early. No lock
// guards the rows, so no other thread may be computing meanwhile.
int ReadIonisationTable(const char *key, const char *folder)
{
    IonisationTable *table = nullptr;
    for (auto &t : ActiveIonisationTables)
        if (std::strcmp(t.key, key) == 0) table = &t;
    if (table == nullptr) return -1;
    QString path = QString("charge_data\\cst%1.data").arg(key);
    MakeAbsolutePath(path, QString::fromLocal8Bit(folder ? folder : ""));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return -1;
    // Read into a local array first, so a file that ends early leaves the active table as it was.
    double rows[40][4];
    for (int i = 0; i < 40; ++i) {
        if (file.atEnd()) return -2;
        const QByteArray line = file.readLine(201);
        const char *p = line.constData();
        for (int j = 0; j < 4; ++j) {
            double v = -777;
            p = ReadDoubleToken(v, p);
            rows[i][j] = v;
        }
    }
    std::memcpy(table->rows, rows, sizeof rows);
    // Raised after the copy, so Acquire stops matching stores filled from the old rows. A store
    // acquired earlier keeps its blocks until it is released and reassigned.
    ++IonisationTablesGeneration; // the stored shell blocks came from the old table
    return 1;
}
