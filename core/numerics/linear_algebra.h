// Small numerical library in the style of classic numerical-methods code:
// the shared error output of the numerical routines, LU decomposition and
// solution (1-based and 0-based forms), allocation helpers for 1-based
// vectors and matrices, Savitzky-Golay filter coefficients, integer powers,
// modified Bessel functions I0, I1, K0, K1 and the coefficients of the
// polynomial through a set of points.
//
// 1-based arrays: a vector for indexes 1..n has n+1 elements (element 0 is
// unused); a matrix is an array of row pointers, rows and columns 1-based.
#pragma once

#include <cstdint>

// Writes "NR_Math: <message>" as one line to the debug output; the caller goes on.
void NRMathError(const char *message);

// Allocation helpers (plain new[]/delete[]). AllocVector(lo, hi) gives lo+hi
// doubles, so lo = 1 gives indexes 0..hi.
double *AllocVector(int lo, int hi);
int32_t *AllocIntVector(int lo, int hi);
double **AllocMatrix(int rowLo, int rowHi, int colLo, int colHi);
void FreeVector(double *v, int lo = 0, int hi = 0);
void FreeIntVector(int32_t *v, int lo = 0, int hi = 0);
void FreeMatrix(double **m, int rowLo, int rowHi);
double *AllocDoubles(int n);
int32_t *AllocInts(int n);
double **AllocRows(int n, int m);
void FreeDoubles(double *v);
void FreeInts(int32_t *v);
void FreeRows(double **m, int n);

// Crout LU decomposition with implicit scaling and partial pivoting; a is
// replaced by its decomposition, indx receives the row permutation, d the
// parity (+1/-1). A zero pivot is replaced by 1e-20. 1-based a[1..n][1..n].
void LuDecomposeOneBased(double **a, int n, int32_t *indx, double &d);
// The same for 0-based arrays; a zero row is reported through NRMathError.
void ludcmp(double **a, int n, int32_t *indx, double &d);
// Solves A x = b with a decomposition from LuDecomposeOneBased; b becomes x.
void LuSolveOneBased(double **a, int n, const int32_t *indx, double *b);
void LuSolve(double **a, int n, const int32_t *indx, double *b);

// Savitzky-Golay coefficients for nl points left, nr right, derivative ld,
// polynomial order m, in natural order c[0..nl+nr] (c[0] belongs to offset
// -nl); c must hold np+1 doubles. Bad arguments leave c untouched.
void SavitzkyGolayCoefficients(double *c, int np, int nl, int nr, int ld, int m);

// x^n by repeated multiplication; 1 for n = 0, 0 for n < 0.
double IntPower(double x, int n);
int32_t IntPowerInt(int32_t a, int n);

// Modified Bessel functions (polynomial approximations of Abramowitz &
// Stegun 9.8.1-9.8.8): I0, I1 for any x; K0, K1 for x > 0.
double BesselI0(double x);
double BesselI1(double x);
double BesselK0(double x);
double BesselK1(double x);

// cof[0..n-1]: coefficients, lowest power first, of the polynomial of
// degree n-1 through the n points (x[i], y[i]).
void PolynomialThroughPoints(const double *x, const double *y, int n, double *cof);
