/*
 * Turns the cached secondary-reaction factors into values for display. SecondaryReactionValues
 * combines each cached nucleus's factor with its cross section and fills an array indexed like the
 * cache. ReducedCrossSectionLines takes such an array and sorts it into lines over the chart, or
 * into one derived point per line. The cache must therefore stay unchanged between the two calls,
 * or the indices no longer match.
 */
#include "reactions/secondary_reaction_views.h"

#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "reactions/production_cs.h"
#include "reactions/secondary_reaction_settings.h"
#include "reactions/secondary_reactions.h"

#include <QByteArray>

#include <algorithm>

// The order is that of the CrossSectionSR option, which is used as the index.
const char *const SecondaryCrossSectionNames[SecondaryCrossSectionCount] = {"EPAX 1.00", "EPAX 2.15",
                                                                            "EPAX 3.1a", "FRACS"};

const char *SecondaryCrossSectionName(int model)
{
    return model >= 0 && model < SecondaryCrossSectionCount ? SecondaryCrossSectionNames[model] : "";
}

// The cross sections come through replaceable functions, so SecondaryReactionValues can run on
// others. Without a dispatcher the primary one is 0, which later counts as no value.
SecondaryValueSources DefaultSecondaryValueSources()
{
    SecondaryValueSources s;
    s.primary = [](const Celement &nucleus) {
        return CrossSectionDispatcher ? CrossSectionDispatcher->CrossSection(nucleus.Z, nucleus.A, -1, true) : 0.0;
    };
    s.abrasionFissionTotal = [](const Celement &nucleus) { return nucleus.AbrasionFissionTotalCS(); };
    return s;
}

namespace {

// Below this a cross section or a reduced value counts as none (mb).
constexpr double Negligible = 1e-97;
// Lies below Negligible, so a base set to it gives no value unless the factor is large.
constexpr double Floor = 1e-99;

bool IsAbrasionFission(int mechanism)
{
    return mechanism >= 4 && mechanism <= 6;
}

} // namespace

void SecondaryReactionValues(int mode, double *values, SecondaryReactionCache &cache,
                             const SecondaryValueSources &sources)
{
    // The parametrisations, not the user's file, for the whole computation.
    const int savedFitFile = OptionsRecord ? OptionsRecord->CrossSection_FitFile : 0;
    // This is a global option, put back after the loop; a return added inside the loop would leave
    // it at 0.
    if (OptionsRecord) OptionsRecord->CrossSection_FitFile = 0;
    const int mechanism = OptionsRecord ? OptionsRecord->Reaction : 0;
    for (int i = 0; i <= cache.Last(); ++i) {
        const Celement *nucleus = cache.Nucleus(i);
        if (!nucleus) {
            values[i] = NoSecondaryValue;
            continue;
        }
        const double cs = sources.primary ? sources.primary(*nucleus) : 0.0;
        const double coefficient = cache.FactorAt(i);
        if (mode == 1) {
            // A factor is shown only where there is a primary cross section for it to act on.
            values[i] = cs >= Negligible ? coefficient : NoSecondaryValue;
            continue;
        }
        double base = cs > Floor ? cs : Floor, extra = 0;
        if (IsAbrasionFission(mechanism)) {
            const double total = sources.abrasionFissionTotal ? sources.abrasionFissionTotal(*nucleus) : 0.0;
            if (total < Negligible) {
                base = Floor;
            } else {
                // Only the direct part is multiplied by the factor, the rest of the total is added
                // unchanged: direct 2 mb, total 5 mb and factor 1.5 give 3 + 3 = 6 mb.
                extra = total - base;
            }
        } else if (cs < Negligible) {
            base = Floor;
        }
        const double value = coefficient * base + extra;
        values[i] = value < Negligible ? NoSecondaryValue : value;
    }
    if (OptionsRecord) OptionsRecord->CrossSection_FitFile = savedFitFile;
}

// Works in two passes over the lines: the first finds the extent of each from the cached nuclei,
// the second fills its points. The array reduced is read at the cache's entry index.
ReducedPlotData ReducedCrossSectionLines(int type, int kind, const ParityRange &range, bool twoDimensional,
                                         const double *reduced, SecondaryReactionCache &cache,
                                         const std::function<void(int, int)> &progress)
{
    ReducedPlotData data;
    const bool derivedType = type >= 5 && type <= 8;
    int t = type, k = kind;
    // Types 5 to 8 are split into a plain type and kind for the lines; the original type is still
    // needed for the derived values at the end.
    if (derivedType) SplitCombinedAxisKind(t, k);
    data.type = t;
    data.kind = k;

    // The lines and the range of the "function of" quantity each one covers.
    const int n = std::max(range.Count(), 0);
    // The spare element keeps the array non-empty when there are no lines.
    std::vector<int> lineValues(size_t(n) + 1);
    range.List(lineValues.data(), 1);
    data.lines.resize(size_t(n));
    for (int j = 0; j < n; ++j) data.lines[size_t(j)].value = lineValues[size_t(j)];
    for (int i = 0; i <= cache.Last(); ++i) {
        const Celement *nucleus = cache.Nucleus(i);
        if (!nucleus) continue;
        int L = -777, x = -777;
        NuclideAxisValues(nucleus->Z, nucleus->N, t, k, true, L, x);
        for (ReducedPlotLine &line : data.lines)
            if (line.value == L) {
                line.lo = std::min(line.lo, x);
                line.hi = std::max(line.hi, x);
                break;
            }
    }

    // The points of every line.
    for (int j = 0; j < n; ++j) {
        if (progress) progress(j, n);
        ReducedPlotLine &line = data.lines[size_t(j)];
        // An empty line stays in the list without points, so the line indices still match
        // lineValues.
        if (line.lo > line.hi) continue;
        line.label = QString("%1=%2").arg(ChartAxisNames[t]).arg(line.value);
        line.points = std::make_unique<distribution>(line.lo, line.hi, line.hi - line.lo, "trans", "***");
        distribution &d = *line.points;
        if (line.lo == line.hi) d.first = d.last = line.lo; // one point: keep it at its place
        for (int x = line.lo; x <= line.hi; ++x) {
            double &point = d.values[x - line.lo];
            // Set first, so that each of the three rejections below leaves a marked gap: no such
            // nuclide, not in the cache, or no reduced value.
            point = NoSecondaryValue;
            const int key = AxisPairToNuclideKey(t, k, line.value, x);
            if (key == -777) {
                ++data.bad1;
                continue;
            }
            Celement nucleus;
            // The key packs Z and N in decimal: 20028 is Z 20, N 28.
            nucleus.Set(key / 1000, key % 1000, key / 1000);
            const int entry = cache.Find(nucleus, true);
            if (entry < 0) {
                ++data.bad2;
                continue;
            }
            if (reduced[entry] < 0) {
                ++data.bad3;
                continue;
            }
            point = reduced[entry];
            ++data.count;
            if (twoDimensional) {
                data.cells.push_back({line.value, x, point});
            } else {
                // The extremes are taken from the values before the line is normalized.
                data.xMin = std::min(data.xMin, double(x));
                data.xMax = std::max(data.xMax, double(x));
                data.valueMax = std::max(data.valueMax, point);
                if (point > 0) data.valueMinPositive = std::min(data.valueMinPositive, point);
            }
        }
        // Derived types need the absolute values for their sums and keep weight 1; otherwise the
        // line is scaled to its maximum.
        line.weight = derivedType ? 1.0 : d.NormalizeToMax(true);
    }

    // The derived types: one point per line.
    if (derivedType && !twoDimensional && n > 0) {
        const int first = lineValues[0], last = lineValues[size_t(n) - 1];
        // n lines give n - 1 intervals, so each line falls on a point: values 10 to 16 in steps of
        // 2 make 4 points.
        data.derived = std::make_unique<distribution>(first, last, n - 1, "CS2", "mb");
        data.derivedLabel = ChartAxisTitles[type];
        // Filters 1 and 2 take every second value, so the line value must advance by 2.
        const int step = range.filter == 1 || range.filter == 2 ? 2 : 1;
        for (int j = 0; j < n; ++j) {
            ReducedPlotLine &line = data.lines[size_t(j)];
            double value = 0;
            if (line.weight > 0 && line.points) {
                // Type 5 is the mean position on the line divided by the line's own value, the
                // other types the sum over the line. Empty lines have no points and stay at 0.
                value = type == 5 ? line.points->Mean() / double(first + j * step) : line.points->SumValues();
            }
            if (value < 0) value = 0;
            data.derived->values[j] = value;
            data.derivedMax = std::max(data.derivedMax, value);
            if (value > 0) data.derivedMinPositive = std::min(data.derivedMinPositive, value);
        }
    }
    return data;
}
