#include "reactions/cs_fit_quality.h"

#include "core/crosssections/user_cross_sections.h"
#include "core/distributions/distribution.h"
#include "core/distributions/nuclide_axes.h"
#include "core/distributions/run_control.h"
#include "core/nucleardata/chart_axis_range.h"
#include "core/nuclei/element.h"
#include "core/numerics/fit_statistics.h"
#include "core/state/options_record.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/production_cs.h"
#include "reactions/reaction_settings.h"

#include <algorithm>
#include <cmath>

int32_t LocalLineKind = 0;
int32_t LocalLineFirst = -777;
int32_t LocalLineLast = -777;
const char *const LocalLineNames[LocalLineKindCount] = {"Z",     "A",         "N",         "N-Z",      "N-2Z",
                                                        "<N>/Z", "sum Z=cst", "sum A=cst", "sum N=cst"};
bool FitRunning = false;

// The chain's partner quantity, by the chain's quantity: an isotope chain
// (fixed Z) runs along N, an isobar chain along N - Z (every other position
// holds no nucleus), the other lines along Z.
int LocalLinePartner(int kind)
{
    static const int partner[5] = {2, 3, 0, 0, 0};
    return kind >= 0 && kind < 5 ? partner[kind] : -777;
}

namespace {

// Calculated (or measured) cross section of a chain point, 0 when it does not
// count, -777 where the chain holds no nucleus.
double ChainValue(int key, int lowestZ, bool calculated, const EvaporationCascade *cascade,
                  const CrossSectionList &list, int code)
{
    if (key == -777) return -777;
    const Celement nucleus(key / 1000, key % 1000);
    if (nucleus.Z < lowestZ) return 0;
    double v = 0;
    if (calculated)
        v = cascade ? cascade->ResidueCS(nucleus.Z + nucleus.N, nucleus.Z) : 0;
    else
        v = list.CrossSection(nucleus, code);
    if (!(v >= SmallestComparedCS) || !std::isfinite(v)) v = 0;
    return v;
}

// Puts the last Z back (under either fit) or leaves it above every element,
// and clears the stop flag outside the fits. Under a fit (the matrix fit or
// the minimisation, whose objective this is) the stop flag is neither
// cleared on entry nor on exit: a Stop pressed between two evaluations must
// reach the fit's loop, which would otherwise never end on the user's Stop.
// The minimisation gets its last Z back too, not only the matrix fit: it is
// the user's "Calculate down to Z", which the minimisation's log writes
// ("Last Z=") after the last evaluation and the fit settings store. Left at
// 130 after each evaluation, the log would state a cascade down to Z 130
// that the fit never computed, and the stored setting would come back as 1
// (the window puts a Z above the beam's at 1), losing the user's value.
struct LastZScope
{
    int32_t noted = LastZToCalculate;
    bool fit = UnattendedRunFlag != 0 || FitRunning;
    LastZScope()
    {
        if (!fit) StopFlag = 0;
        LastZToCalculate = 130;
        LastZAskMode = 2;
    }
    ~LastZScope()
    {
        LastZAskMode = 1;
        if (fit) {
            LastZToCalculate = noted;
        } else {
            StopFlag = 0;
            LastZToCalculate = 130;
        }
    }
};

} // namespace

int CalcCrossSectionFitQuality(FitStatistics *statistics)
{
    const LastZScope scope;
    const EvaporationCascade *cascade = FragmentationCascade;
    const CrossSectionList *list = UserCrossSections;
    if (!list || !OptionsRecord || !statistics) return 1;
    const int code = OptionsRecord->Reaction;
    const int lowestZ = cascade ? cascade->LowestZ : 130;

    // The chain: every position along the partner quantity from the first to
    // the last known nucleus of the line.
    const int kind = LocalLineKind, partner = LocalLinePartner(kind), value = LocalLineFirst;
    ChartAxisRange range;
    range.kindX = kind;
    range.kindY = partner;
    if (partner != -777 && value != -777)
        range.FitToKnownNuclides(value, 0, false);
    else
        range.first = -298, range.end = -299;
    const int positions = std::max(range.end - range.first, 0);
    distribution calculated(range.first, range.end - 1, std::max(positions, 1), "CS fit", "mb");
    distribution measured(range.first, range.end - 1, std::max(positions, 1), "CS fit", "mb");
    for (int pass = 0; pass < 2; ++pass) {
        distribution &d = pass == 0 ? calculated : measured;
        for (int i = 0; i < d.n; ++i) d.values[i] = 0;
        for (int i = 0; i < positions; ++i) {
            const int key = AxisPairToNuclideKey(kind, partner, value, range.first + i);
            d.values[i] = ChainValue(key, lowestZ, pass == 0, cascade, *list, code);
            if (StopFlag) return 1; // no results
        }
    }
    if (StopFlag) return 1;
    if (list->Chi2 == 0) return 1;

    // All measured nuclei of the current mechanism.
    int nLocal = 0, nTotal = 0;
    double chiLocal = 0, chiTotal = 0, logLocal = 0, logTotal = 0;
    if (cascade) {
        for (int i = 0; i < list->count; ++i) {
            const Ccross &entry = *list->entries[i];
            const double m = entry.crossSection;
            if (entry.reactionCode != code || !(m > 0) || !std::isfinite(m) || entry.Z < lowestZ) continue;
            const double c = cascade->ResidueCS(entry.A, entry.Z);
            if (!(c >= SmallestComparedCS) || !std::isfinite(c)) continue;
            ++nTotal;
            chiTotal += (c - m) * (c - m) / m;
            logTotal += std::fabs(std::log10(c) - std::log10(m));
        }
    }
    // The chain's points that hold both values.
    for (int i = 0; i < positions; ++i) {
        const double c = calculated.values[i], m = measured.values[i];
        if (!(c > 0) || !(m > 0)) continue;
        ++nLocal;
        chiLocal += (c - m) * (c - m) / m;
        logLocal += std::fabs(std::log10(c) - std::log10(m));
    }
    if (nTotal > 0)
        statistics->Set(nullptr, nLocal, nTotal, chiLocal, chiTotal, nLocal ? logLocal / nLocal : 0,
                        logTotal / nTotal);
    return 1;
}
