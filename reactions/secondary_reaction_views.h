// Read-only views of the secondary-reaction cache of the transmission runs:
// the coefficients and the reduced cross sections (production cross section
// with the contribution of secondary reactions in the target) per entry, and
// the lines and cells of the reduced cross-section plots. Their file is
// files/reduced_cs_file.h.
#pragma once

#include "core/distributions/distribution.h"
#include "core/distributions/nuclide_axes.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class Celement;
class SecondaryReactionCache;

// The cross-section models of the secondary steps, by the option
// "CrossSectionSR" (0..3).
constexpr int SecondaryCrossSectionCount = 4;
extern const char *const SecondaryCrossSectionNames[SecondaryCrossSectionCount];
// The name of a model, "" outside 0..3.
const char *SecondaryCrossSectionName(int model);

// The value that marks an entry without a usable value.
constexpr double NoSecondaryValue = -777;

// Where the values take their cross sections from: the primary production
// cross section of a nucleus for the current mechanism (mb) and, for the
// abrasion-fission mechanisms 4..6, the sum over the enabled abrasion-fission
// classes. The defaults ask the program's cross-section dispatcher and the
// nucleus.
struct SecondaryValueSources
{
    std::function<double(const Celement &)> primary;
    std::function<double(const Celement &)> abrasionFissionTotal;
};
SecondaryValueSources DefaultSecondaryValueSources();

// One value per entry of the cache (values holds at least Last() + 1
// doubles). Mode 1: the coefficient when the primary cross section is at least
// 1e-97 mb. Mode 0: coefficient times the primary cross section plus, for the
// abrasion-fission mechanisms, the other classes' cross section. Entries
// without a usable value get NoSecondaryValue, as does a reduced value below
// 1e-97. The production cross sections come from the parametrisations while
// it runs (the option "CrossSection_FitFile" is 0 and restored after).
void SecondaryReactionValues(int mode, double *values, SecondaryReactionCache &cache,
                             const SecondaryValueSources &sources = DefaultSecondaryValueSources());

// The reduced cross sections arranged for a plot: one line per value L of the
// quantity `type` in the range (its parity filter applied), each a
// distribution over the "function of" quantity `kind` from the smallest to the
// largest value the cache covers on that line. Types 5..8 are the derived ones
// (mean N over Z, sums at constant Z, A, N); their lines run over the pair of
// quantities the type names, and `derived` holds one point per line.
struct ReducedPlotCell
{
    int x = 0, y = 0; // line value L and the "function of" value
    double value = 0;
};
struct ReducedPlotLine
{
    int value = 0;
    int lo = 300, hi = -300;
    double weight = 0; // 0: nothing to draw
    QString label;     // "Z=50"
    std::unique_ptr<distribution> points;
};
struct ReducedPlotData
{
    int type = 0, kind = 0; // the quantities after the derived types' mapping
    std::vector<ReducedPlotLine> lines;
    std::vector<ReducedPlotCell> cells; // the two-dimensional presentation
    int count = 0, bad1 = 0, bad2 = 0, bad3 = 0;
    // Extremes of the one-dimensional curves: x range, largest value,
    // smallest positive value.
    double xMin = 1000, xMax = -1000, valueMax = -1e45, valueMinPositive = 1e45;
    // Types 5..8 in one dimension: one point per line, with its extremes.
    std::unique_ptr<distribution> derived;
    QString derivedLabel;
    double derivedMax = 0, derivedMinPositive = 1e15;
};
// reduced: SecondaryReactionValues of mode 0 for the same cache. progress
// (may be empty) is told the line being handled and the number of lines.
ReducedPlotData ReducedCrossSectionLines(int type, int kind, const ParityRange &range, bool twoDimensional,
                                         const double *reduced, SecondaryReactionCache &cache,
                                         const std::function<void(int, int)> &progress = {});
