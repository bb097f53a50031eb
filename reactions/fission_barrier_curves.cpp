/*
 * Collects the barriers of the seven models for one nucleus, and the barrier and yrast curves of
 * the two rotating models against L, into plain structures. The vanishing spins of the table are
 * meant to be passed on to the curves, whose length they set. Nothing is kept between calls; each
 * call reads the options anew.
 */
#include "reactions/fission_barrier_curves.h"

#include "core/state/options_record.h"

#include <algorithm>
#include <cmath>

const char *const BarrierInOutWords[3] = {"in", "out", "qMax"};

QString BarrierSettingsText(const char *separator, const char *shellSeparator)
{
    const OptionsRecordType &o = OptionsOrDefaults();
    return QString::asprintf("Barfac=%.2f;%sCorrections [Odd-Even: \"%s\"; %sShell: \"%s\"]",
                             o.FissionBarrierFactor, separator, o.OddEvenCorrections == 1 ? "yes" : "no",
                             shellSeparator, o.ShellCorrections == 1 ? "yes" : "no");
}

BarrierModelTable ComputeBarrierModelTable(int A, int Z, int Lx)
{
    BarrierModelTable t;
    // The fit's barrier comes back without the options' factor, while model0AtLx below goes
    // through FissionBarrier and has it applied.
    BarfitBarrier(A, Z, Lx, &t.fitBarrier, &t.fitGroundState, &t.fitVanishL);
    t.rldmVanishL = RotatingLdmMaxSpin(A, Z);
    for (int m = 0; m < FissionBarrierModelCount; ++m) t.atZero[m] = FissionBarrier(A, Z, 0, -1, m, true);
    t.model0AtLx = FissionBarrier(A, Z, Lx, -1, 0, true);
    t.model1AtLx = FissionBarrier(A, Z, Lx, -1, 1, true);
    t.rldmYrast = RotatingLdmSaddleEnergy(A, Z, Lx);
    return t;
}

void ComputeBarrierSpinCurves(int A, int Z, const char *nucleusName, double fitVanishL, double rldmVanishL,
                              BarrierSpinCurves &out)
{
    const double factor = OptionsOrDefaults().FissionBarrierFactor;
    // The range runs ten units past the larger vanishing L: 62.3 and 58 give int(72.8) = 72, and
    // two zeros give 10.
    const int n = int(std::max(fitVanishL, rldmVanishL) + 10 + 0.5);
    out.n = n;
    out.title = QString::asprintf("%s fission barrier properties", nucleusName ? nucleusName : "");
    for (int i = 0; i < 2; ++i) {
        out.barrier[i] = distribution(0, n, n, "Barrier", "MeV");
        out.yrast[i] = distribution(0, n, n, "Yrast", "MeV");
    }
    out.barrierMax = 0;
    out.yrastMax = 0;
    out.rldmVanishL = 0;
    bool vanished = false;
    for (int L = 0; L <= n; ++L) {
        double b, g, lmax;
        BarfitBarrier(A, Z, L, &b, &g, &lmax);
        const double h = FissionBarrier(A, Z, L, -1, 1, true);
        // FissionBarrier is never negative, so this finds the first zero; the flag keeps later
        // zeros from moving it.
        if (h <= 0 && !vanished) {
            vanished = true;
            out.rldmVanishL = L;
        }
        // The raw fit value needs the factor here; h already carries it through the -1 argument.
        out.barrier[0].values[L] = b * factor;
        out.barrier[1].values[L] = h;
        out.yrast[0].values[L] = g > 0 ? g : -777;
        out.yrast[1].values[L] = h > 0 ? RotatingLdmSaddleEnergy(A, Z, L) : -777;
        out.barrierMax = std::max({out.barrierMax, b * factor, h});
        for (int i = 0; i < 2; ++i)
            if (out.yrast[i].values[L] != -777) out.yrastMax = std::max(out.yrastMax, out.yrast[i].values[L]);
    }
    for (int i = 0; i < 2; ++i) {
        out.barrier[i].ResetStatistics();
        out.yrast[i].ResetStatistics();
    }
    out.info[0] = BarrierSettingsText("  &nbsp;   ", "&nbsp; ");
    out.info[1] = QString::asprintf("Fission barriers vanish at &nbsp; L=%d (BarFit) & at &nbsp; L=%d (FisRot)",
                                    int(fitVanishL), out.rldmVanishL);
}
