// The numbers behind the barrier settings window, without any window: the
// barriers of the seven models for one nucleus, the two rotating models at a
// chosen angular momentum, and the barrier and yrast curves against the
// angular momentum. Every value uses the barrier options as they stand.
#pragma once

#include "core/distributions/distribution.h"
#include "reactions/fission_barrier.h"

#include <QString>

// The in/out/max words of the table models by FB_InOutMax ("in", "out", "qMax").
extern const char *const BarrierInOutWords[3];

// "Barfac=...; Corrections [Odd-Even: "yes"; Shell: "no"]" with the options'
// factor and switches, as the plots' information lines carry it; separator
// is the HTML space after the factor's semicolon, shellSeparator the one
// before "Shell".
QString BarrierSettingsText(const char *separator, const char *shellSeparator);

// The window's table for the nucleus (A, Z) and the angular momentum Lx.
struct BarrierModelTable
{
    // Barrier of each model at L = 0 with the options' factor and no fallback.
    double atZero[FissionBarrierModelCount] = {};
    // BARFIT at Lx: the barrier (-1 outside the fit, 0 beyond the vanishing
    // L, 50 for Z <= 18), the ground-state energy and the vanishing L (0
    // when the fit gives none).
    double fitBarrier = -1, fitGroundState = 0, fitVanishL = 0;
    // The rotating liquid drop's vanishing L and yrast energy at Lx.
    double rldmVanishL = 0, rldmYrast = 0;
    // Models 0 and 1 at Lx, with the factor and no fallback.
    double model0AtLx = 0, model1AtLx = 0;

    // True when the fit applies at Lx (the barrier is positive).
    bool FitValid() const { return fitBarrier > 0; }
    // The vanishing L the window shows: the fit's when it has one, else the
    // rotating liquid drop's.
    double ShownVanishL() const { return fitVanishL > 0 ? fitVanishL : rldmVanishL; }
};
BarrierModelTable ComputeBarrierModelTable(int A, int Z, int Lx);

// Barrier and yrast energy against L = 0..n for (A, Z): curves 0 BARFIT
// (times the factor; -factor where the fit does not apply, 50 factor for Z
// <= 18), 1 the rotating liquid drop (model 1 with the options' factor and
// corrections). Yrast 0 is BARFIT's ground-state energy, 1 the rotating
// drop's; -777 where there is none.
struct BarrierSpinCurves
{
    int n = 0;
    distribution barrier[2], yrast[2];
    double barrierMax = 0, yrastMax = 0;
    int rldmVanishL = 0; // first L with a model-1 barrier <= 0, 0 when none
    QString title;
    QString info[2]; // information lines 1 and 2
};
// fitVanishL and rldmVanishL are the vanishing L of the window's last
// refresh: n = their larger + 10, rounded.
void ComputeBarrierSpinCurves(int A, int Z, const char *nucleusName, double fitVanishL, double rldmVanishL,
                              BarrierSpinCurves &out);
