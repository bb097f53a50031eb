#include "reactions/cs_fit_quality.h"

#include "core/crosssections/user_cross_sections.h"
#include "core/distributions/run_control.h"
#include "core/numerics/fit_statistics.h"
#include "core/state/options_record.h"
#include "reactions/cascade_conditions.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/production_cs.h"

#include <cmath>

int32_t LocalLineKind = 0;
int32_t LocalLineFirst = -777;
int32_t LocalLineLast = -777;
const char *const LocalLineNames[LocalLineKindCount] = {"Z",     "A",         "N",         "N-Z",      "N-2Z",
                                                        "<N>/Z", "sum Z=cst", "sum A=cst", "sum N=cst"};
bool FitRunning = false;

int LocalLineQuantity(int kind, int Z, int N)
{
    switch (kind) {
    case 0:
        return Z;
    case 1:
        return Z + N;
    case 2:
        return N;
    case 3:
        return N - Z;
    case 4:
        return N - 2 * Z;
    default:
        return -777;
    }
}

int CalcCrossSectionFitQuality(FitStatistics *statistics)
{
    const EvaporationCascade *cascade = FragmentationCascade;
    const CrossSectionList *list = UserCrossSections;
    if (cascade && list && OptionsRecord && statistics) {
        const int code = OptionsRecord->Reaction;
        const int lowestZ = FragmentationConditions ? FragmentationConditions->lastZ : cascade->LowestZ;
        int nLocal = 0, nTotal = 0;
        double chiLocal = 0, chiTotal = 0, logLocal = 0, logTotal = 0;
        for (int i = 0; i < list->count; ++i) {
            const Ccross &entry = *list->entries[i];
            const double m = entry.crossSection;
            if (entry.reactionCode != code || !(m > 0) || !std::isfinite(m) || entry.Z < lowestZ) continue;
            const double c = cascade->ResidueCS(entry.A, entry.Z);
            if (!(c >= SmallestComparedCS) || !std::isfinite(c)) continue;
            const double chi = (c - m) * (c - m) / m;
            const double logDif = std::fabs(std::log10(c) - std::log10(m));
            ++nTotal;
            chiTotal += chi;
            logTotal += logDif;
            const int q = LocalLineQuantity(LocalLineKind, entry.Z, entry.N);
            if (q != -777 && q >= LocalLineFirst && q <= LocalLineLast) {
                ++nLocal;
                chiLocal += chi;
                logLocal += logDif;
            }
        }
        if (nTotal > 0)
            statistics->Set(nullptr, nLocal, nTotal, chiLocal, chiTotal, nLocal ? logLocal / nLocal : 0,
                            logTotal / nTotal);
    }
    if (!FitRunning) StopFlag = 0;
    return 1;
}
