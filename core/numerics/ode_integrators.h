// Initial-value integrators for n first-order equations y' = f(t, y):
//  - AdamsODE / DE: the Shampine-Gordon variable-order (1 to 12), variable-step
//    Adams predictor-corrector with local extrapolation and interpolation to
//    the output point;
//  - R8_RKF45: the Runge-Kutta-Fehlberg 4(5) code with the FLAG protocol;
//  - odeint: the adaptive driver with the Cash-Karp embedded pair.
// The radiation-residue calculator picks one of them (model 0, 1, 2) to carry
// the populations of the decay network.
//
// Invalid input never ends the program: it is written to the debug output and
// returned as a flag (6 for the Adams code, 8 for R8_RKF45) for the caller to
// report. One integration at a time (shared globals, GUI thread only).
#pragma once

#include <QString>

class QDateTime;

// Derivative callback: t, the state y[n] and the output dydt[n], 0-based.
using OdeDerivatives = void (*)(double t, const double *y, double *dydt);

// Largest number of steps DE takes in one call, and of derivative evaluations
// R8_RKF45 makes before it returns 4 (50000 at load).
extern int IntegratorStepLimit;
// Set to 0 when DE or R8_RKF45 is entered; then the steps of the current DE
// call, or the running count of derivative evaluations of R8_RKF45.
extern int IntegratorStepCount;

// Storage of intermediate points of odeint (the caller owns the arrays):
// at most OdeintStoreMax points (0 stores nothing), OdeintStoreX[1..] the
// times, OdeintStoreY[i][1..] the values of variable i (rows 0-based), no two
// stored points closer than |OdeintStoreSpacing| in t.
extern int OdeintStoreMax;
extern int OdeintStoreCount;
extern double *OdeintStoreX;
extern double **OdeintStoreY;
extern double OdeintStoreSpacing;

// Integrates ystart[nvar] from x1 to x2 with relative accuracy eps, first trial
// step h1 (its sign taken from x2 - x1) and smallest step hmin. nok and nbad
// count steps taken with the trial step and with a reduced one. After 50010
// steps "Too many steps in routine odeint" is written through NRMathError
// and ystart is left unchanged.
void odeint(double *ystart, int nvar, double x1, double x2, double eps, double h1, double hmin, int &nok,
            int &nbad, OdeDerivatives derivs);
// One accuracy-controlled step from x with trial step htry; the step done and
// the proposed next step go to hdid and hnext.
void rkqs(double *y, const double *dydx, int n, double &x, double htry, double eps, const double *yscal,
          double &hdid, double &hnext, OdeDerivatives derivs);
// One Cash-Karp step: yout the fifth-order result, yerr its difference to the
// embedded fourth-order one.
void CashKarpStep(const double *y, const double *dydx, int n, double x, double h, double *yout, double *yerr,
                  OdeDerivatives derivs);

// Adams driver. work holds 100 + 21*NEQN doubles and iwork 5 ints; a new
// problem starts with IFLAG = 1 (or -1: do not integrate past TOUT). Returned
// IFLAG (with the sign of the input): 2 TOUT reached; 3 tolerances too small
// for the machine precision (y, t at the point reached); 4 step limit reached;
// 5 as 4 and the equations appear stiff; 6 invalid input (nothing done).
void AdamsODE(OdeDerivatives f, int NEQN, double *y, double &t, double TOUT, double RELERR, double ABSERR,
              int &IFLAG, double *work, int *iwork);

// Runge-Kutta-Fehlberg 4(5). y and yp (the derivative at t) are in/out, RELERR
// may be raised. FLAG in: 1 or -1 to start, 2 or -2 to continue (negative: one
// step per call). Returns 2 TOUT reached, -2 one step taken, 3 RELERR raised to
// the smallest allowed value, 4 too many derivative evaluations, 5 solution
// vanished with ABSERR = 0, 6 accuracy not reachable with the smallest step,
// 7 output points too dense, 8 invalid input or a continuation that cannot
// proceed (start again with FLAG 1).
int R8_RKF45(OdeDerivatives f, int NEQN, double *y, double *yp, double &t, double TOUT, double &RELERR,
             double ABSERR, int FLAG);
// One Fehlberg step of size h from (t, y) with derivative yp; s receives the
// fifth-order solution (s may be f1).
void FehlbergStep(OdeDerivatives f, int NEQN, const double *y, double t, double h, const double *yp,
                  double *f1, double *f2, double *f3, double *f4, double *f5, double *s);

double MachineEpsilon(); // 2^-52
inline double MaxOf(double a, double b)
{
    return a > b ? a : b;
}
inline double MinOf(double a, double b)
{
    return a < b ? a : b;
}
inline double AbsOf(double a)
{
    return a < 0 ? -a : a;
}
inline double SignOf(double a)
{
    return a < 0 ? -1.0 : 1.0;
}
inline int IntSignOf(int a)
{
    return a < 0 ? -1 : 1;
}
// Writes the local time as "%d %B %Y %I:%M:%S %p" to the debug output.
void TimeStampToDebug();
// The time stamp's text: "07 December 2026 04:05:09 PM" (at most 40
// characters).
QString TimeStampText(const QDateTime &when);
