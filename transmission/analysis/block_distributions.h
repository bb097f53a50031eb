// Distributions of the calculated fragments after a block: which block and
// variant a request plots, the sub-plot layout of every variant, the
// transport of each stored row again so that the block holds its
// distributions, their normalisation to the row's rate and the markers of
// slits, angular acceptances and the rigidity window.
//
// Variant (DistributionPlotKind) values: 0 block selection, 1 angles, 2 X space,
// 3 Y space, 4 momentum, 5 energy, 6 total kinetic energy, 7 electric
// rigidity, 8 beam and setting-fragment charge states, 9 debug (the
// fragment's correlated set against a chosen quantity), 10 debug fission (the
// fragment's intensity against its energy and the target's reaction-product
// map), 11 Brho selection, 12 wedge selection, 13 and 14 the X and Y
// variants of a block without that slit.
#pragma once

#include "core/distributions/distribution.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class BLOCK;
class Ccalc;

// The condition block of the yields of the last distribution or
// identification plot; null for none.
extern BLOCK *YieldConditionBlock;
// The variant (DistributionPlotKind) of the last distribution plot; the
// identification plots and the optimum-target scan set it to 0 at their start.
extern uint8_t PlotQuantityFlag;

// The gate list: the enabled blocks after the stripper along
// BLOCK::NextEnabledNonFit; null when there is no such block at position.
BLOCK *GateListBlock(int position);
// The gate named by a "ConditionBlock" code "A<n>" (or "a<n>"): position n of
// the gate list, counted from 0; null for another text.
BLOCK *ConditionGateBlock(const char *code);

// The condition block for yields after the block: with the plot options'
// "UseCondition" on (use), the gate that the code names; none when that
// block is the plotted one or lies before it, or the count runs past the
// chain.
BLOCK *ConditionBlockAfter(BLOCK *block, bool use, const char *code);

// The block at the position of the plot menu's walk from the head along
// enabled, non-fitting blocks (0 or less: the head); -777 the chosen block.
// Null when the walk runs out or the chain is empty.
BLOCK *BlockAtPlotPosition(int position);

// Variant and block actually plotted: the target gives way to the stripper
// for kinds 1, 4 to 8 and 11; kinds 2 and 3 become 13 and 14 when the
// block's slit of that plane is not present.
int ResolveBlockPlotKind(int kind, BLOCK *&block);

// Stage index of a block: selecting blocks from the head up to and including
// it, minus one (0 for none).
int StageIndexOfBlock(const BLOCK *block);

// The fixed tables of a variant.
struct BlockPlotLayout
{
    int count = 0;        // sub-plots; 0 for a variant without sub-plots
    const char *suffix = "";
    const char *notes[6] = {};
    const char *xTitles[6] = {};
    const char *yUnits[6] = {};
    const char *yTitles[6] = {}; // a whole y title in place of "Yield (pps/unit)" (debug kinds)
    int columns[6] = {-1, -1, -1, -1, -1, -1}; // result column offset from the block's first, -1 none
    int factors[6] = {};                     // 0 none, 1 f0 (block transmission), 2 fA (angular acceptances)
    double rects[6][4] = {};
};
BlockPlotLayout LayoutOfBlockPlot(int kind);

// The rigidity window of the block in the plane (0 X, 1 Y) from its slits:
// D = Brho / (100 (x|delta)), half-width |(upper - lower) / 2 D|, centre
// Brho + (upper + lower) / 2 D. False (no window) for a block that is not
// optical, a gas-filled separator, slits off, a half-width of 5 Tm or more,
// or no dispersion.
bool RigidityWindow(BLOCK *block, int plane, double &centre, double &halfWidth);

struct BlockPlotCurves
{
    std::vector<std::unique_ptr<distribution>> curves; // one per row (null: nothing)
    std::vector<double> weights;                       // old maximum, -777 for no curve
    std::vector<double> integrals;                     // the curve's integral before NormalizeToMax
    double xmin = 1e50, xmax = -1e50, ymin = 1e50, ymax = -1e50;
    double markerCentre = 0, markerHalfWidth = 0; // half-width 0: no marker
    int column = -1;                              // absolute result column shown, -1 none
};

struct BlockPlotResult
{
    int kind = 0;
    BLOCK *block = nullptr;
    BLOCK *condition = nullptr;
    int plane = 0; // dispersive plane of kinds 8, 11 and 12
    bool logY = false; // kind 8
    QString info2;     // information line 2 of the debug kinds
    BlockPlotLayout layout;
    std::vector<BlockPlotCurves> plots;
    std::vector<Ccalc *> rows; // the table's rows plotted, in order
    bool stopped = false;
};

// Computes the curves of the first `rows` rows of the result table (already
// sorted for the block) for the resolved kind: each row transported again
// with its own mechanism, copied, normalised to its rate up to the block (or
// the condition block, from ConditionBlockAfter) and the sub-plot's factor,
// the markers set. progress
// (when set) gets 100 r / R before row r and may answer true to stop.
// The debug kinds 9 and 18 take the correlated set of each row at the
// block's exit (at its entrance with `atEntrance`) against the set's column
// `argument` (1 momentum .. 6 Y angle), without normalisation.
BlockPlotResult ComputeBlockDistributions(int kind, BLOCK *block, int rows, BLOCK *condition = nullptr,
                                          const std::function<bool(int)> &progress = {}, int argument = 1,
                                          bool atEntrance = false);

// The temporary state of the charge-state variant (kind 8): the stored rows
// set aside (copies) and the table emptied, the charge-state mode on, and a
// Faraday cup "faraday" right behind the block so that every transport ends
// there; renew (when set) runs after the cup is put in and after it is taken
// out. The destructor undoes it all: the table gets back its rows in their
// order with the running sum it had, the mode is restored.
class ChargeStatePlotScope
{
public:
    ChargeStatePlotScope(BLOCK *block, std::function<void()> renew);
    ~ChargeStatePlotScope();
    ChargeStatePlotScope(const ChargeStatePlotScope &) = delete;
    ChargeStatePlotScope &operator=(const ChargeStatePlotScope &) = delete;
    BLOCK *Cup() const { return cup; }

private:
    std::vector<Ccalc *> saved;
    double savedSum = 0;
    int savedMode = 0;
    BLOCK *cup = nullptr;
    std::function<void()> renew;
};
