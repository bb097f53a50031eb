// The spots of an identification plot: one per calculated fragment entry,
// centred on its two observables, valued by its rate.
#include "plot/tmyplot.h"

#include "core/numerics/rich_text.h"
#include "core/state/options_record.h"
#include "files/global_state.h"
#include "optics/calculated_fragment.h"
#include "reactions/fusion_hooks.h"
#include "transmission/isomer.h"
#include "transmission/isomer_list.h"
#include "transmission/nuclide_selection.h"
#include "transmission/result_table.h"

#include <algorithm>

namespace {

// The reaction part of a spot's name: 777 the primary beam, -2 when the
// mechanisms are not told apart, else the mechanism (+100 as superscript)
// when several are shown, else their number (-1 for a single one).
int LabelSelector(Ccalc &row, int reactionMode)
{
    if (row.GetBeamFlag()) return 777;
    if (reactionMode == 0 || reactionMode == 2) return -2;
    int count = CountReactionSet();
    if (count == 1 && !ReactionSetHasAbrasionFission()) count = -1;
    const int code = row.GetReaction();
    if ((reactionMode == 1 && code > 8) || count > 0) return code + 100;
    return count;
}

} // namespace

void TMyPlot::SetIdentSpots(int n, const double *xValues, const double *xWidths, const double *yValues,
                            const double *yWidths, int rows, std::vector<int> *entries)
{
    resultColumn = -1;
    ClearData();
    kind = 20;
    if (entries) entries->clear();
    const int tableRows = ResultTableLast + 1;
    // Rows beyond the result table (a table cleared since the window took
    // its count) would be read past its end; an empty table or missing
    // arrays give no spots.
    rows = std::min(rows, tableRows);
    const int reactionMode = OptionsRecord ? OptionsRecord->PlotReaction : 0;
    const int chargeMode = OptionsRecord ? OptionsRecord->ChargeStateMode : 0;
    auto passes = [&](int j) {
        const Ccalc *row = ResultTable[j % rows];
        return row && MatchesSelection(*row, chargeStateNote, reactionMode == 0, true);
    };
    int count = 0;
    if (rows > 0 && xValues && yValues && xWidths && yWidths)
        for (int j = 0; j < n; ++j)
            if (passes(j)) ++count;
    if (count > 50) labels = false;

    // Gammas per fragment seen by the gamma detector, besides the isomers'.
    double gammaFactor = 0;
    const bool isomers = IsomerListLast >= 0;
    if (isomers) gammaFactor = RandomGammaPerFragment();
    spots.reserve(size_t(count));
    for (int j = 0; count > 0 && j < n; ++j) {
        if (!passes(j)) continue;
        Ccalc &row = *ResultTable[j % rows];
        PlotSpot spot;
        spot.x = xValues[j];
        // An undefined width (-777: A-2q and A-3q of a fragment without total
        // energy, A/q without a time of flight) taken as a width would draw
        // rings 777 units wide around the spot, across the whole plot.
        spot.xWidth = xWidths[j] == -777 ? 0 : xWidths[j];
        spot.y = yValues[j];
        spot.yWidth = yWidths[j] == -777 ? 0 : yWidths[j];
        spot.nucleus = std::make_unique<Ccalc>(row);
        const double rate = row.values && row.valueCount > 0 ? row.values[Ccalc::RateColumn] : 0;
        spot.values[0] = rate;
        if (isomers && rate > 1e-99) {
            const int i = FindInIsomerList(row);
            if (i >= 0 && IsomerList[i]) spot.values[1] = rate * IsomerList[i]->DetectedFraction();
            spot.values[2] = rate * gammaFactor + spot.values[1];
        }
        spot.value = spot.values[0];
        const int selector = LabelSelector(row, reactionMode);
        spot.label = HtmlToMarkedText(QString::fromLatin1(row.GetName(2 * chargeMode + 10, false, selector)));
        spot.name = HtmlToMarkedText(QString::fromLatin1(row.GetName(2 * chargeMode, false, selector)));
        spot.shown = true;
        spots.push_back(std::move(spot));
        if (entries) entries->push_back(j);
    }
    itemCount = int(spots.size());

    // Colour scale from just below the smallest rate.
    double smallest = 1e50;
    for (const PlotSpot &spot : spots) smallest = std::min(smallest, spot.value);
    const double threshold = PlotOptions ? PlotOptions->Threshold2D : 0.0;
    logColourScale = true;
    // The two lower limits: the logarithmic scale starts just below the
    // smallest value, the linear one at it. A start of 0 (a spot of rate 0
    // under a threshold of 0) would put every level of the logarithmic scale
    // at log10(0), minus infinity: it starts at 1e-50 instead.
    scaleStart = std::max(threshold, smallest / 1.1);
    if (!(scaleStart > 0)) scaleStart = 1e-50;
    linearStart = std::max(threshold, smallest);
    AllocateColourLevels();
    BuildZScale();
    colourMode = true;
}
