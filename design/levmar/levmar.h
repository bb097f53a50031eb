// Bounded Levenberg-Marquardt minimiser of nonlinear least squares, with the
// calling conventions of the levmar library (its entry points, argument
// order, options and information array), written for this program from the
// published algorithm:
//   K. Levenberg, Quart. Appl. Math. 2 (1944) 164;
//   D. W. Marquardt, J. SIAM 11 (1963) 431;
//   K. Madsen, H. B. Nielsen, O. Tingleff, Methods for Non-Linear Least
//     Squares Problems, 2nd ed., IMM DTU (2004), section 3.2: gain ratio,
//     Nielsen's damping update and the stopping tests;
//   C. Kanzow, N. Yamashita, M. Fukushima, J. Comput. Appl. Math. 172 (2004)
//     375: box constraints by projection, with a line search along the
//     projected step and along the projected gradient when the damped step
//     brings no decrease;
//   J. J. Moré, B. S. Garbow, K. E. Hillstrom, User Guide for MINPACK-1,
//     ANL-80-74 (1980): the derivative check of dlevmar_chkjac.
// Plain C++ without Qt.
//
// The problem: find p (m parameters) that minimises e^T e, e = x - hx with
// hx = func(p) (n model values, n >= m) and x the measurements (a null x
// counts as zeros). Matrices are row-major: the Jacobian jac[i*m + j] is
// d hx_i / d p_j.
//
// opts (five doubles; null gives the defaults): tau, the initial damping
// mu0 = tau * max diag(J^T J) (1e-3); eps1, the threshold on ||J^T e||_inf
// (1e-15); eps2, on the step relative to p: ||Dp||_2 <= eps2 * ||p||_2
// (1e-15); eps3, on e^T e (1e-20); delta, the finite-difference step of the
// _dif forms (1e-6; a negative delta asks for central differences, whose
// step is |delta|). The _der forms read the first four only.
//
// info (ten doubles, may be null), as the example logs name them. The
// figures named "||e||_2" are the squared norm e^T e:
//   0 e^T e at the initial p     1 e^T e at the final p
//   2 ||J^T e||_inf (in the box forms the components that point out of
//     the box at an active bound are left out)
//   3 ||Dp||_2 of the last step  4 mu / max diag(J^T J)
//   5 iterations (kept current during the run)
//   6 reason for stopping: 1 small gradient, 2 small Dp, 3 itmax reached,
//     4 singular matrix, 5 no further error reduction possible, 6 small
//     e^T e, 7 invalid (NaN or infinite) values of func
//   7 function evaluations  8 Jacobian evaluations
//   9 linear systems solved (attempts at reducing the error)
//
// work: the caller's work area of LM_DIF_WORKSZ(m, n) = 4n + 4m + n*m + m*m
// doubles, or null (the minimiser then allocates its own). Nothing beyond
// that size is touched.
// covar (m*m doubles, may be null): the covariance of the fitted parameters,
// (J^T J)^-1 * e^T e / (n - m) at the solution; for n = m it is left as
// zeros. A singular J^T J gives its pseudo-inverse.
//
// Bounds (box forms): lb and ub of m values each, either may be null; a bound
// at or beyond +-1e99 (DBL_MAX included) means none. A start outside the box
// is projected into it, and every trial point and every difference point
// stays inside. dscl (may be null): positive scale factors; the minimiser
// then works in the variables p_j / dscl_j.
//
// Return value: the number of iterations, or -1 when the problem is refused
// (n < m, m < 1, a bound pair with lb > ub, a scale factor that is not
// positive, a missing function) or the work area cannot be allocated; the
// reason is then 0 and p keeps its start.
#pragma once

#define LM_OPTS_SZ 5
#define LM_INFO_SZ 10
#define LM_INIT_MU 1e-03
#define LM_STOP_THRESH 1e-15
#define LM_STOP_THRESH3 1e-20
#define LM_DIFF_DELTA 1e-06
#define LM_DIF_WORKSZ(npar, nmeas) (4 * (nmeas) + 4 * (npar) + (nmeas) * (npar) + (npar) * (npar))
#define LM_DER_WORKSZ(npar, nmeas) LM_DIF_WORKSZ(npar, nmeas)
#define LM_BC_DIF_WORKSZ(npar, nmeas) LM_DIF_WORKSZ(npar, nmeas)
#define LM_BC_DER_WORKSZ(npar, nmeas) LM_DIF_WORKSZ(npar, nmeas)

// Model values hx (n) at p (m).
typedef void (*LevmarFunction)(double *p, double *hx, int m, int n, void *adata);
// Jacobian jac (n x m, row-major) of the model values at p.
typedef void (*LevmarJacobian)(double *p, double *jac, int m, int n, void *adata);

int dlevmar_der(LevmarFunction func, LevmarJacobian jacf, double *p, double *x, int m, int n, int itmax,
                double *opts, double *info, double *work, double *covar, void *adata);
int dlevmar_dif(LevmarFunction func, double *p, double *x, int m, int n, int itmax, double *opts,
                double *info, double *work, double *covar, void *adata);
int dlevmar_bc_der(LevmarFunction func, LevmarJacobian jacf, double *p, double *x, int m, int n, double *lb,
                   double *ub, double *dscl, int itmax, double *opts, double *info, double *work,
                   double *covar, void *adata);
int dlevmar_bc_dif(LevmarFunction func, double *p, double *x, int m, int n, double *lb, double *ub,
                   double *dscl, int itmax, double *opts, double *info, double *work, double *covar,
                   void *adata);

// Compares the analytic Jacobian at p with the change of func over one small
// step of all parameters together, taken both ways, after MINPACK's chkder:
// err[i] (n values) is near 1 when row i of the Jacobian is right and near 0
// when it is wrong; values between say how many digits agree. The
// disagreement is measured against the change over the step rather than
// against the values, and the step is symmetric, so that the rounding of the
// values does not pull a right row below 1.
void dlevmar_chkjac(LevmarFunction func, LevmarJacobian jacf, double *p, int m, int n, void *adata,
                    double *err);
