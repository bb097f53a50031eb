// Convolution of sampled distributions and the Fourier machinery behind it.
//
// Every convolution works on distributions of any centre: each input is
// turned increasing and moved to be centred on 0, the inputs are folded on a
// result grid spanning the sum of their ranges, and the result is moved by the
// sum of the centres. Inputs too narrow for the result's grid act as delta
// functions. The inputs come back with their former abscissae, except that a
// downward input stays increasing.
//
// The transforms need a number of intervals n that is a power of two (the
// grids of the program have 16 .. 1024 intervals); any other n is folded with
// a direct discrete Fourier transform of the same meaning.
#pragma once

#include "core/distributions/distribution.h"

struct Complex
{
    double re = 0;
    double im = 0;
};

// ---- complex arithmetic ----
inline void ComplexSet(Complex &z, double re, double im)
{
    z.re = re;
    z.im = im;
}
inline Complex ComplexAdd(const Complex &a, const Complex &b)
{
    return {a.re + b.re, a.im + b.im};
}
inline Complex ComplexSubtract(const Complex &a, const Complex &b)
{
    return {a.re - b.re, a.im - b.im};
}
inline Complex ComplexMultiply(const Complex &a, const Complex &b)
{
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
// a / b; (0, 0) when b is 0.
Complex ComplexDivide(const Complex &a, const Complex &b);
inline Complex ComplexConjugate(const Complex &a)
{
    return {a.re, -a.im};
}
double ComplexModulus(const Complex &a);

// ---- index helpers ----
// Folds i into 0..m-1 by adding or subtracting m.
int WrapIndex(int i, int m);
// The lowest k bits of i in reverse order.
int BitReverse(int i, int k);
// Position of the highest set bit of m; -1 for 0.
int IntLog2(int m);

// ---- transforms ----
// twiddles[k] = (cos(2 pi k/n), -sin(2 pi k/n)), conjugates[k] its conjugate,
// k = 0..n-1 (n entries each).
void FFTTwiddles(int n, Complex *twiddles, Complex *conjugates);
// In place: x_j = sum_k data_k twiddles[jk mod n], j = 0..n-1, for n a power
// of two (radix-2 butterflies over log2(n) stages, then bit-reversed order
// put right); with the conjugate twiddles the sum of exp(+2 pi i jk/n).
void ComplexTransform(int n, Complex *data, const Complex *twiddles);
// Quarter-wave tables cos(2pi j/n), sin(2pi j/n), j = 0..n/4 (n/4 + 1 entries
// each) and the stage sizes 1, 2, 4, ... 2^log2(n) (log2(n) + 1 entries).
void RealFFTTables(int n, double *cosines, double *sines, int *stages);
// In place discrete Hartley transform of n (a power of two) reals, scaled by 1/n.
void RealFFT(int n, double *data, const double *cosines, const double *sines, const int *stages);

// ---- convolutions ----
// mode and log are the interpolation used when resampling the inputs;
// keepSmall non-zero keeps values below 1e-12 of the peak, 2 also spreads
// every folded copy into its zero neighbours (SpreadIntoZeros). The result
// must be a plain distribution (its grid is set directly).
// result becomes the convolution of the count inputs (null entries skipped)
// by fast Fourier transforms, trimmed to its significant range; returns its
// Mean. An input whose step is at most the widest input's step over half the
// result's intervals n acts as a delta function at its centre.
double ConvolveSet(distribution &result, int count, distribution *const *inputs, int mode, bool log,
                   int keepSmall);
// The grid of FoldGaussianExactly's coarse limits (below).
constexpr int FinestFoldResolution = 64;
// Whether FoldGaussianExactly trims a distribution it has nothing to fold
// into: always on grids of at most FinestFoldResolution intervals; on finer
// ones only when the trim takes off more than 1/SmallestFoldTrim of the range.
constexpr int SmallestFoldTrim = 16;
bool TrimMatters(const distribution &result);
// d folded with a centred Gaussian of width sigma (a matter layer's angular
// straggling), so that the variance of d over its points grows by sigma^2
// however narrow sigma is against the step, and moves continuously with it (a
// Gaussian sampled on the grid keeps between nothing and four fifths of its
// variance below about half a step). d is resampled (interpolation mode and
// scale as given) onto its range above 1e-12 of its peak grown by 4 sigma on
// either side, at least one step; the Gaussian is taken on that grid with the
// variance sigma^2 less what the resampling changed of d's (as far as its
// values stay non-negative), folded in, and the result normalised to its peak
// (values below 1e-12 of it set to 0). A downward d is turned round before and
// after; nothing happens for sigma <= 0 or fewer than four intervals.
void FoldGaussianExactly(distribution &d, double sigma, int mode, bool log);
// The convolution of two inputs by direct summation (not trimmed); returns its Mean.
double ConvolvePair(distribution &result, distribution *const *inputs, int mode, bool log, int keepSmall);
