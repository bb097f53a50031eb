/*
 * Turns chart axis values into a nucleus and back, and enumerates integers that pass a parity
 * filter. AxisPairToNuclideKey solves a pair of axis values for Z and N and packs them into one
 * key; NuclideAxisValues goes the other way through AxisValue. The range methods send each
 * candidate through Passes, so counting and listing agree. Apart from the constant name tables
 * nothing is shared between calls.
 */
#include "core/distributions/nuclide_axes.h"

#include <cstdlib>
#include <utility>

const char *const ChartAxisNames[ChartAxisNameCount] = {"Z",     "A",         "N",         "N-Z",      "N-2Z",
                                                        "<N>/Z", "sum Z=cst", "sum A=cst", "sum N=cst"};
const char *const ChartAxisTitles[ChartAxisNameCount] = {
    "Protons (Z)", "Mass number (A)",  "Neutrons (N)",     "Isospin (N-Z)",   "Line (N-2Z)",
    "<N> / Z",     "sum(CS); Z=const", "sum(CS); A=const", "sum(CS); N=const"};

bool ParityRange::Passes(int value) const
{
    // In C++ -3 % 2 is -1, so without abs a negative odd value would match neither parity.
    const int odd = std::abs(value % 2);
    switch (filter) {
    case 0:
        return true;
    case 1:
        return odd == 1;
    case 2:
        return odd == 0;
    default:
        return false;
    }
}

int ParityRange::Count() const
{
    int count = 0;
    for (int v = first; v <= last; ++v)
        if (Passes(v)) ++count;
    return count;
}

// The caller provides room for Count() * repeat entries. Range 1..5, odd filter, repeat 2 gives 1
// 1 3 3 5 5 and returns 6; ListRepeated gives 1 3 5 1 3 5.
int ParityRange::List(int *values, int repeat) const
{
    int k = 0;
    for (int v = first; v <= last; ++v)
        if (Passes(v))
            for (int r = 0; r < repeat; ++r) values[k++] = v;
    return k;
}

int ParityRange::ListRepeated(int *values, int repeat) const
{
    int k = 0;
    for (int r = 0; r < repeat; ++r)
        for (int v = first; v <= last; ++v)
            if (Passes(v)) values[k++] = v;
    return k;
}

namespace {
bool IsOdd(int v)
{
    return std::abs(v % 2) == 1;
}
} // namespace

int AxisPairToNuclideKey(int a, int b, int va, int vb)
{
    constexpr int None = -777;
    if (a == b) return None;
    int Z, N;
    if (a == 5 || a == 6) {
        Z = va;
        N = vb;
    } else if (a == 7) {
        Z = vb;
        N = va - vb;
    } else if (a == 8) {
        Z = vb;
        N = va;
    } else {
        // Ordering the kinds, with their values, lets one case serve both orders: kinds (1, 0)
        // with 48, 20 become (0, 1) with 20, 48.
        if (a > b) {
            std::swap(a, b);
            std::swap(va, vb);
        }
        switch (a * 10 + b) {
        case 1:
            Z = va;
            N = vb - va;
            break; // Z, A
        case 2:
            Z = va;
            N = vb;
            break; // Z, N
        case 3:
            Z = va;
            N = va + vb;
            break; // Z, N - Z
        case 4:
            Z = va;
            N = vb + 2 * va;
            break; // Z, N - 2Z
        case 12:
            Z = va - vb;
            N = vb;
            break; // A, N
        // The sum is 2N, so it must be even: 48 and 8 give N = 28, Z = 20.
        case 13:   // A, N - Z
            if (IsOdd(va + vb)) return None;
            N = (va + vb) / 2;
            Z = va - N;
            break;
        // The difference is 3Z: 48 and -12 give 60 / 3 = 20.
        case 14: // A, N - 2Z
            if ((va - vb) % 3 != 0) return None;
            Z = (va - vb) / 3;
            N = va - Z;
            break;
        case 23:
            Z = va - vb;
            N = va;
            break; // N, N - Z
        // The difference is 2Z, and it has the parity of the sum tested here.
        case 24:   // N, N - 2Z
            if (IsOdd(va + vb)) return None;
            Z = (va - vb) / 2;
            N = va;
            break;
        case 34:
            Z = va - vb;
            N = 2 * va - vb;
            break; // N - Z, N - 2Z
        default:
            return None;
        }
    }
    // N stays below 1000, so the key splits back without ambiguity: 20028 is Z 20, N 28.
    if (Z < 1 || Z > 200 || N < 0 || N > 500) return None;
    return Z * 1000 + N;
}

void SplitCombinedAxisKind(int &kind, int &second)
{
    switch (kind) {
    case 5:
    case 6:
        kind = 0;
        second = 2;
        break;
    case 7:
        kind = 1;
        second = 0;
        break;
    case 8:
        kind = 2;
        second = 0;
        break;
    default:
        break;
    }
}

namespace {
bool AxisValue(int Z, int N, int kind, int &out)
{
    switch (kind) {
    case 0:
        out = Z;
        return true;
    case 1:
        out = Z + N;
        return true;
    case 2:
        out = N;
        return true;
    case 3:
        out = N - Z;
        return true;
    case 4:
        out = N - 2 * Z;
        return true;
    default:
        return false;
    }
}
} // namespace

void NuclideAxisValues(int Z, int N, int kindX, int kindY, bool both, int &x, int &y)
{
    if (both) {
        AxisValue(Z, N, kindX, x);
        AxisValue(Z, N, kindY, y);
    } else {
        // The single value goes into x; kindX and y are not used.
        AxisValue(Z, N, kindY, x);
    }
}
