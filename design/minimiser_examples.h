// The sixteen example problems of the minimiser settings dialog: classic
// published test problems of nonlinear least squares, each in an
// unconstrained and a box-constrained form, and the driver that solves one
// of them with the user's iteration limit and options and writes a readable
// report.
#pragma once

#include "design/levmar/levmar.h"

#include <cstddef>
#include <cstdio>

// Problems 0..15; the names of the table, printed as they stand.
constexpr int MinimiserExampleCount = 16;
const char *MinimiserExampleName(int problem);

// One problem: model function, analytic Jacobian (null for Wood's function,
// which has none), m parameters, n measurements, the start, the box (DBL_MAX
// where the problem has no bound) and the measurements (null: zeros).
struct MinimiserExample
{
    LevmarFunction func;
    LevmarJacobian jac;
    int m, n;
    double start[5];
    double lb[5], ub[5];
    const double *data;
};
// The problem of that number (others: problem 0).
MinimiserExample MinimiserExampleProblem(int problem);

// Solves problem (0..15; any other number solves problem 0 and reports it as
// 0) with the analytic Jacobian (jacobian 1) or finite differences (0), in
// its box-constrained (box 1) or unconstrained form (0), with the iteration
// limit itmax and the minimiser's five options, and appends the report to
// log (left open). Returns the minimiser's result: the iterations, or -1.
// When the work area cannot be had the report says so and -1 is returned.
int RunMinimizerExample(std::FILE *log, int problem, int jacobian, int box, int itmax, const double opts[5]);

// The minimiser's five options, its ten information figures and its reasons
// for stopping (1..7; entry 0 is empty), named as the logs print them.
extern const char *const LevmarOptionNames[5];
extern const char *const LevmarInfoNames[10];
extern const char *const LevmarReasonTexts[8];
// "k: value\tname" lines of the options, and of the information figures
// (0..4 as %.3e, 5..9 as %g).
void WriteLevmarOptions(std::FILE *log, const double options[5]);
void WriteLevmarInfo(std::FILE *log, const double info[10]);

// The allocation of the driver's work area (malloc unless replaced); a test
// replaces it to see the failure path.
extern void *(*MinimiserExampleAllocate)(std::size_t bytes);
