/*
 * Stores the numbers of a fit and its caption as given, with no check or derived value, and copies
 * a whole record by plain assignment.
 */
#include "core/numerics/fit_statistics.h"

void FitStatistics::Set(const char *newTitle, int local, int total, double chiLocal, double chiTotal,
                        double logLocal, double logTotal)
{
    if (newTitle) title = QString::fromLatin1(newTitle);
    nLocal = local;
    nTotal = total;
    chi2Local = chiLocal;
    chi2Total = chiTotal;
    logDifLocal = logLocal;
    logDifTotal = logTotal;
}

FitStatistics FitStatistics::CopyFrom(const FitStatistics &source)
{
    *this = source;
    return *this;
}
