// Per-block Monte-Carlo counters of passed and lost ions, and the switch of
// the per-block distribution statistics. The statistics, correlation and
// ray-trajectory operations themselves are members of BLOCK.
#pragma once

#include <cstdint>

class distribution;
struct StatisticsTriple;

// Set by the engine's drivers while per-block statistics are collected.
extern bool EnvelopeStatisticsOn;

// Loss reasons: 2 "Angular acceptance", 3 "Matrix", 4 "Slits", 5
// "NoReacted", 6 "NoStopped", 7 "q-state", 8 "Inside of bounds"; 9 has no name.
class BlockMcCounters
{
public:
    uint8_t Flag = 0;
    // Stage 0 entered the block, 1 survived it, k (2..9) reached check k.
    int32_t Stages[10] = {0};
    // Losses 0 and 1 count every loss, k (2..9) the losses at check k.
    int32_t Losses[10] = {0};

    void Reset();
    // Every stage + 1; the flag cleared.
    void AddParticle();
    // -2 (nothing counted) without a survivor; else one loss more and one
    // survivor fewer, then -1 for a reason outside 2..9, else the loss at
    // the check, the stages behind it - 1, and 1.
    int AddLoss(int reason);
    // Survival (reason 1) or pass fraction at a check, per cent.
    double LossPercent(int reason) const;
    // Name of a loss reason ("" for none).
    static const char *ReasonName(int reason);
};

// Counters of the target's filter gates, the head and every enabled block to 0.
void ResetAllMcCounters();

// Left half-maximum edge, mean and right edge of the distribution.
void StoreHalfMaximumEdges(distribution *d, StatisticsTriple &triple);
