// What a fragment's transport leaves at one block, caught while the transport
// passes it: the fragment's weight per momentum bin there, its X and Y
// position and its lower and upper momentum spread per bin, and the block's
// mean widths. The identification plot's Monte Carlo builds the distributions
// of its observables from it.
//
// Units: momenta MeV/c, positions mm.
#pragma once

#include "transmission/transport.h"

class BLOCK;
class distribution;
class distribution2;

class BlockSnapshot : public TransportPlotSource
{
public:
    // The weight per momentum bin (abscissae: the bins' momenta on a uniform
    // grid over the range where the fragment has intensity) and, on the same
    // bins, four arrays whose abscissae are the per-bin values and whose
    // values are the weights:
    // positions[0] X, positions[1] Y, positions[2] lower and positions[3]
    // upper momentum spread. Owned.
    distribution *weights = nullptr;
    distribution2 *positions[4] = {nullptr, nullptr, nullptr, nullptr};
    // The block's mean lower and upper momentum spread, lower and upper X
    // spread and lower and upper Y spread.
    double spreads[6] = {0, 0, 0, 0, 0, 0};
    // The block's X and Y position widths (RMS).
    double widths[2] = {0, 0};
    BLOCK *block = nullptr; // the block watched
    bool captured = false;  // the transport reached the block since the last Clear

    // Watches block; the distributions have the global number of points.
    explicit BlockSnapshot(BLOCK *block);
    ~BlockSnapshot() override;
    BlockSnapshot(const BlockSnapshot &) = delete;
    BlockSnapshot &operator=(const BlockSnapshot &) = delete;

    // Called by the transport for each block it passes: at the watched block
    // takes the fragment's distributions (the transport's own set is left as
    // it is) and the block's widths, and returns 1; elsewhere 0.
    int Capture(BLOCK *at);
    int TakeBlock(BLOCK *at) override { return Capture(at); }
    // Forgets what was caught (zero weights and widths), so that a fragment
    // that does not reach the block leaves nothing of the one before it.
    void Clear();
};
