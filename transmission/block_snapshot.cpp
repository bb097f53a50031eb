/*
 * Copies what the running transport holds at one chosen block into distributions that are
 * allocated once and refilled on each capture. A capture works on its own copy of the target's
 * set, takes the weights from it first and then builds the four per-bin arrays on top of them.
 * Clear is meant to run between fragments, since a capture that finds nothing to do leaves the
 * earlier contents in place.
 */
#include "transmission/block_snapshot.h"

#include "core/distributions/distribution2.h"
#include "core/distributions/distribution_set.h"
#include "optics/block.h"
#include "optics/block_matter.h"

#include <algorithm>
#include <iterator>

namespace {
// The set's columns whose per-bin values the four position arrays take.
constexpr int CapturedColumns[4] = {ColumnX, ColumnY, ColumnMomentumDown, ColumnMomentumUp};
} // namespace

BlockSnapshot::BlockSnapshot(BLOCK *watched) : block(watched)
{
    weights = new distribution(0, 1);
    for (distribution2 *&p : positions) p = new distribution2(0, 1);
}

BlockSnapshot::~BlockSnapshot()
{
    delete weights;
    for (distribution2 *p : positions) delete p;
}

void BlockSnapshot::Clear()
{
    weights->Clear();
    for (distribution2 *p : positions) p->Clear();
    std::fill(std::begin(spreads), std::end(spreads), 0.0);
    std::fill(std::begin(widths), std::end(widths), 0.0);
    captured = false;
}

int BlockSnapshot::Capture(BLOCK *at)
{
    if (!at || at != block) return 0;
    auto *target = dynamic_cast<BLOCK_Cible *>(TargetBlock);
    if (!target) return 0;
    // A copy put on a uniform momentum grid: the transport goes on with its
    // own set as it was.
    DistributionSet set(target->TargetDistributionSet);
    // Equal momentum steps are needed here: the weights keep just the first and last momentum as
    // their range, so their bins match the set's bins only on a uniform grid.
    set.SetArgument(ColumnMomentum, false);
    set.Regrid();
    const distribution2 &intensity = set.Column(ColumnIntensity);
    const distribution2 &momentum = set.Column(ColumnMomentum);
    weights->CopyFrom(intensity);
    weights->SetRange(momentum.x[0], momentum.x[momentum.n]);
    weights->ResetStatistics();
    for (int k = 0; k < 4; ++k) {
        distribution2 &p = *positions[k];
        // The weights go in first and the abscissae are replaced afterwards, so index i means the
        // same momentum bin in all five distributions.
        p.CopyFromUniform(*weights);
        p.SetXValues(set.Column(CapturedColumns[k]).values);
    }
    spreads[0] = at->MeanMomentumSpread[0];
    spreads[1] = at->MeanMomentumSpread[1];
    spreads[2] = at->ApertureX.MeanPositionSpread[0];
    spreads[3] = at->ApertureX.MeanPositionSpread[1];
    spreads[4] = at->ApertureY.MeanPositionSpread[0];
    spreads[5] = at->ApertureY.MeanPositionSpread[1];
    widths[0] = at->ApertureX.PositionWidth;
    widths[1] = at->ApertureY.PositionWidth;
    captured = true;
    return 1;
}
