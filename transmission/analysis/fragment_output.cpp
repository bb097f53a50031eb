// The fragment-output windows' numbers.
#include "transmission/analysis/fragment_output.h"

#include "core/crosssections/user_cross_sections.h"
#include "core/nuclei/element_tables.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "reactions/secondary_reaction_settings.h"
#include "reactions/secondary_reaction_views.h"
#include "reactions/secondary_reactions.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <utility>
#include <memory>

// The order is fixed by use: ComputeFragmentOutputPlot reads index 0 as total, 1 as primary, 2 as
// secondary, 3 as lost fragments and 4 as the output without corrections.
const char *const FragmentOutputLegends[FragmentOutputCurveCount] = {
    "Total output", "Primary fragments output", "Secondary fragments output", "DX * [d(LostFragments)/dx]",
    "Output without corrections"};

namespace {

QString Latin(const char *text)
{
    return QString::fromLatin1(text ? text : "");
}

// Smallest positive value over points 0..last and the largest maximum (at least 1e-50).
void Extremes(const std::unique_ptr<distribution> *curves, int last, double &low, double &high)
{
    low = 1e50;
    high = 1e-50;
    for (int i = 0; i < FragmentOutputCurveCount; ++i) {
        const distribution &d = *curves[i];
        // Stops at the shorter of the requested range and the curve's own last point, so curves of
        // different lengths can be scanned together.
        for (int k = 0; k <= std::min(last, d.n); ++k) {
            const double v = d.values[k];
            if (v > 0) low = std::min(low, v);
            high = std::max(high, v);
        }
    }
    // Happens when no value is positive: low is then still 1e50 and falls to the floor of 1e-50,
    // which keeps both limits positive.
    if (low > high) low = high;
}

} // namespace

// Collects the curves, ranges, labels and the chart of contributing parents for one fragment. It
// returns early in two stages: without its inputs before shown is set, and without parents after
// the curve part is complete but before the chart limits, ratio and bands are filled.
FragmentOutputPlot ComputeFragmentOutputPlot(const Celement &fragment, int square, int count)
{
    FragmentOutputPlot p;
    if (square < 1 || !Projectile || !TargetBlock || !TargetBlock->material || !OptionsRecord) return p;
    // All curves of both sets are dereferenced below, so a single missing one cancels the plot.
    for (int i = 0; i < FragmentOutputCurveCount; ++i)
        if (!FragmentOutput[i] || !AllNucleiOutput[i]) return p;
    p.shown = true;
    p.beam = *Projectile;
    p.fragment = fragment;
    for (int i = 0; i < FragmentOutputCurveCount; ++i) {
        // The plot gets distribution objects of its own instead of pointers to the global ones.
        p.fragmentCurves[i] = std::make_unique<distribution>(*FragmentOutput[i]);
        p.allCurves[i] = std::make_unique<distribution>(*AllNucleiOutput[i]);
    }
    // Index of the last point that is scanned and quoted, half of the point count: 64 points give
    // index 32.
    const int full = std::max(0, SecondaryReactionPoints / 2);
    double c, e, b, d;
    Extremes(p.fragmentCurves, full, c, e);
    Extremes(p.allCurves, full, b, d);
    Compound &target = *TargetBlock->material;
    // Starts just below the first step, which leaves x = 0 out, and ends 1% beyond the block
    // thickness.
    p.x[0] = 0.99 * p.fragmentCurves[0]->step;
    p.x[1] = 1.01 * BlockThickness(TargetBlock);
    p.leftY[0] = 0.9 * c;
    p.leftY[1] = 1.2 * e;
    p.rightY[0] = 0.9 * b;
    p.rightY[1] = 1.2 * d;
    p.fragmentName = Latin(fragment.GetName(10));

    const QString beamTitle = Latin(Projectile->Title(0));
    p.info[0] = QString::asprintf("%s + %s &rarr; ", beamTitle.toLatin1().constData(),
                                  target.Label(3, true).toLatin1().constData()) +
                p.fragmentName + QString::asprintf("   (NPsec=%d)", SecondaryReactionPoints) +
                QString::asprintf("; &nbsp; <small>Number of nuclei in 2<sup>ary</sup> reactions: %d; &nbsp;  "
                                  "Square: %d</small>",
                                  count, square);
    const double E = Projectile->energy;
    p.beamRange = Projectile->Range(E, target);
    // Taken at the beam's energy per nucleon, not at an energy of the fragment's own.
    p.fragmentRange = fragment.Range(E, target);
    p.info[1] = QString::asprintf("Ranges of %s & ", Latin(Projectile->GetName(10)).toLatin1().constData()) +
                QString::asprintf("%s with energy %.1f MeV/u in %s are %.2e & %.2e mg/cm<sup>2</sup>",
                                  p.fragmentName.toLatin1().constData(), E,
                                  target.Label(0, true).toLatin1().constData(), p.beamRange, p.fragmentRange);
    const int mechanism = std::clamp(int(OptionsRecord->Reaction), 0, ReactionCodeCount - 1);
    p.info[2] = QString::asprintf("1<sup>st</sup> reaction: %s; &nbsp; 2<sup>nd</sup> reaction: %s",
                                  ReactionCodeNames.Descriptive[mechanism],
                                  SecondaryCrossSectionName(OptionsRecord->CrossSectionSR));
    // Centre and half-width describe a band that reaches from one range to the other: ranges of
    // 100 and 120 give 110 and 10, whichever is larger.
    p.markerCentre = (p.beamRange + p.fragmentRange) / 2;
    p.markerHalfWidth = std::abs(p.fragmentRange - p.beamRange) / 2;

    // The parents: entries 1..count-1 of the contribution list.
    const int parents = std::min(count, int(ContributionList.size()));
    // Limited by the real list size as well as by count, so a count that is too large cannot read
    // past the end.
    for (int i = 1; i < parents; ++i) {
        const Ccross &c = ContributionList[size_t(i)];
        if (c.crossSection > 1e-30) p.cells.push_back({c.N, c.Z, c.crossSection});
    }
    p.chart = count > 1 && !p.cells.empty();
    if (!p.chart) return p;

    const int lowZ = std::min(p.beam.Z, fragment.Z);
    // Leaves one unit of margin below the lighter nucleus but never goes under Z = 1: a lowest Z
    // of 5 gives 4, while 2 and 1 both give 1.
    p.Zmin = lowZ < 2 ? 1 : lowZ - 1;
    p.Zmax = p.beam.Z + 1;
    p.Nmin = std::max(std::min(p.beam.N, fragment.N) - 1, 0);
    p.Nmax = p.beam.N + 2;
    if (p.Zmin > p.Zmax) std::swap(p.Zmin, p.Zmax);
    if (p.Nmin > p.Nmax) std::swap(p.Nmin, p.Nmax);

    // Reads a curve at the same index as the scan above, or at its last point if the curve is
    // shorter.
    auto at = [full](const std::unique_ptr<distribution> &curve) {
        return curve->values[std::min(full, curve->n)];
    };
    const double total = at(p.fragmentCurves[0]), primary = at(p.fragmentCurves[1]);
    // A vanishing primary output gives a ratio of 0 instead of a division by zero.
    p.ratio = primary < 1e-130 ? 0 : total / primary;
    p.chartInfo[0] = p.info[0];
    p.chartInfo[1] = p.fragmentName +
                     QString::asprintf(" fragment output &rarr;  Total: %.2e;  &nbsp;  &nbsp; Primary: %.2e;  "
                                       "&nbsp; &nbsp;  Secondary: %.2e",
                                       total, primary, at(p.fragmentCurves[2]));
    p.chartInfo[2] = QString::asprintf("Total / Primary: %.2e;  &nbsp; &nbsp;  Lost fragments: %.2e;  &nbsp; "
                                       "&nbsp;   Without corrections: %.2e",
                                       p.ratio, at(p.fragmentCurves[3]), at(p.fragmentCurves[4]));

    const ReactionFilter &limits = OptionsRecord->Reaction == 0 ? FragmentationReactionFilter : FissionReactionFilter;
    const int mode = limits.FilterUse2;
    if (mode == 1 || mode == 3) {
        // The box near the fragment (Bot margins) and near the beam (Top margins):
        // the band between them is left out of the computation.
        const double zLow = fragment.Z + limits.ZdeltaBot + 0.5, zHigh = p.beam.Z - limits.ZdeltaTop - 0.5;
        const double nLow = fragment.N + limits.NdeltaBot + 0.5, nHigh = p.beam.N - limits.NdeltaTop - 0.5;
        // With fragment Z = 20, bottom margin 3, beam Z = 36 and top margin 2 the edges are 23.5
        // and 33.5, so the band covers Z 24..33 with centre 28.5. Overlapping margins give no
        // band. The extra 1e-5 keeps the half-width above zero when both edges coincide.
        if (zHigh >= zLow) {
            p.zBand = true;
            p.zBandCentre = (zLow + zHigh) / 2;
            p.zBandHalf = (zHigh - zLow) / 2 + 1e-5;
        }
        // Neutrons are tested separately, so either band can exist without the other.
        if (nHigh >= nLow) {
            p.nBand = true;
            p.nBandCentre = (nLow + nHigh) / 2;
            p.nBandHalf = (nHigh - nLow) / 2 + 1e-5;
        }
    }
    return p;
}
