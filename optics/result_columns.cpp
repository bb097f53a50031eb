/*
 * Lays out the columns of a result row and sets which of them are active. Build gives the general
 * columns first, then a run of columns to each block of the enabled chain, and stores the start
 * and length of the run in the block itself. UpdateStates then derives the column states from
 * options, slits, acceptances and material thickness, and Refresh repeats only that step while the
 * layout still fits the chain. The functions at the end number the selecting blocks behind the
 * stripper as charge stages and keep the electron counts of blocks and options record in step.
 */
#include "optics/result_columns.h"

#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_delay.h"
#include "optics/block_gfs.h"
#include "optics/block_matter.h"
#include "optics/block_rotate_shift_fit.h"
#include "optics/chain_queries.h"

#include <algorithm>

ResultColumns *ResultColumnsLayout = nullptr;

namespace {

// Initial values of one general column. Build copies them into the descriptor, and UpdateStates
// later replaces the state of some of them.
struct GeneralColumn
{
    const char *title;
    const char *format;
    uint8_t percent;
    int state;
    uint8_t visible;
};

// The order matters: UpdateStates addresses entries 1 (total of this reaction) and 5 (cross
// section in the stripper) by number.
const GeneralColumn GeneralColumns[ResultColumns::GeneralColumnCount] = {
    {"Ion Production Rate    (pps)", "%.2e", 0, 0, 1},
    {"Total: this reaction   (pps)", "%.2e", 0, 0, 1},
    {"Reaction", "%s", 0, 4, 1},
    {"Total: All reactions   (pps)", "%.2e", 0, 0, 1},
    {"X-Section in target    (mb)", "%.2e", 0, 0, 1},
    {"X-Section in stripper  (mb)", "%.2e", 0, 0, 1},
    {"Total ion transmission (%)", "%.3f", 1, 0, 1},
    {"Energy After Target   (MeV/u)", "%.2f", 0, 0, 0},
    {"Energy deviation      (MeV/u)", "%.2f", 0, 0, 0}};

struct BlockColumn
{
    const char *title;
    uint8_t percent;
    int state;
};

// The index is the offset from a block's firstColumn, and UpdateStates uses these offsets as plain
// numbers. A block with fewer columns takes the first entries, so a block with five columns ends
// at the angular transmissions.
const BlockColumn BlockColumns[9] = {
    {"Block transmission     (%)", 1, 1},   {"X space transmission   (%)", 1, 2},
    {"Y space transmission   (%)", 1, 2},   {"X angular transmission (%)", 1, 2},
    {"Y angular transmission (%)", 1, 2},   {"Unreacted in material  (%)", 1, 2},
    {"Q (Charge) ratio       (%)", 1, 2},   {"Unstopped in material  (%)", 1, 2},
    {"Secondary Reactions    (coef)", 0, 0}};

// The delay block's columns 5..7.
const char *const DelayColumns[3] = {"Surviver coefficient   (%)", "Regular Efficiency     (%)",
                                     "Efficiency from Rate   (%)"};

void SetState(std::vector<ColumnDescriptor> &d, const BLOCK *b, int j, bool active)
{
    // A column the block does not have is skipped; the write would otherwise land in the next
    // block's columns or past the last descriptor.
    if (j < b->columnCount)
        d[b->firstColumn + j].State = active ? ColumnDescriptor::Active : ColumnDescriptor::Inactive;
}

// A matter block's material thickness; a gas-filled separator's gas counts
// as its material while the gas is on.
double LayerThickness(const BLOCK *b)
{
    if (auto *gfs = dynamic_cast<const BLOCK_GFS *>(b)) return gfs->GasMode ? gfs->Thickness(3) : 0;
    return BlockThickness(b);
}

// Whether the block's layer changes the ion's charge. The gas-filled
// separator has no flag of its own: in its gas every ion takes the gas's mean
// charge, so its gas always counts as a charge-changing stage.
bool ChargeStageFlag(const BLOCK *b)
{
    if (b->kind == BLOCK::GasFilledSeparator) return true;
    auto *c = dynamic_cast<const BLOCK_Compound *>(b);
    return c && c->ChargeStage != 0;
}

// Whether the charge ratio of a matter block is measured: walking on, a
// selecting block or a Faraday cup comes before any gas-filled separator and
// any charge-changing matter block.
bool ChargeRatioReachesSelection(const BLOCK *block)
{
    // The walk starts behind the given block, so its own layer does not count. With two
    // charge-changing layers in front of a selecting block, the first gets false and the second
    // true. Reaching the end of the chain gives false.
    for (BLOCK *b = BLOCK::NextEnabled(block); b; b = BLOCK::NextEnabled(b)) {
        if (b->kind == BLOCK::GasFilledSeparator) return false;
        if (b->IsMatter() && b->kind != BLOCK::FaradayCup && BlockThickness(b) > 0 && ChargeStageFlag(b))
            return false;
        if (b->IsSelecting() || b->kind == BLOCK::FaradayCup) return true;
    }
    return false;
}

} // namespace

// Returns -1 when there is no layout object, which differs from the 0 of a layout that has been
// freed.
int ResultColumnCount()
{
    return ResultColumnsLayout ? ResultColumnsLayout->columnCount : -1;
}

// No count may exceed the nine entries of BlockColumns, because Build indexes that table with each
// column of a block.
int ResultColumns::ColumnCountOfKind(int kind)
{
    switch (kind) {
    case BLOCK::Target:
        return 9;
    case BLOCK::Stripper:
    case BLOCK::Wedge:
    case BLOCK::Material:
    case BLOCK::GasFilledSeparator:
    case BLOCK::Delay:
        return 8;
    case BLOCK::FaradayCup:
        return 2;
    default:
        return 5;
    }
}

const char *ResultColumns::BlockColumnTitle(int j)
{
    return j >= 0 && j < 9 ? BlockColumns[j].title : "";
}

const char *ResultColumns::GeneralColumnTitle(int i)
{
    return i >= 0 && i < GeneralColumnCount ? GeneralColumns[i].title : "";
}

// Works in two passes, since the descriptors can be sized only when the total is known. counts[0]
// holds the general columns and counts[i] those of the i-th block, counted from 1. With 9 general
// columns, a target (9), a block of default kind (5) and a Faraday cup (2) start at 9, 18 and 23,
// and the total is 25.
void ResultColumns::Build()
{
    counts.assign(1, GeneralColumnCount);
    columnCount = GeneralColumnCount;
    blockCount = 0;
    firstFaradayCupColumn = -1;
    for (BLOCK *b = FirstBlock; b; b = BLOCK::NextEnabled(b)) {
        b->firstColumn = columnCount;
        b->columnCount = ColumnCountOfKind(b->kind);
        counts.push_back(static_cast<uint8_t>(b->columnCount));
        if (b->kind == BLOCK::FaradayCup && firstFaradayCupColumn < 0) firstFaradayCupColumn = columnCount;
        columnCount += b->columnCount;
        ++blockCount;
    }

    descriptors.assign(columnCount, ColumnDescriptor());
    for (int i = 0; i < GeneralColumnCount; ++i) {
        const GeneralColumn &g = GeneralColumns[i];
        descriptors[i] = {nullptr, g.title, g.format, g.percent, g.state, g.visible};
    }
    for (BLOCK *b = FirstBlock; b; b = BLOCK::NextEnabled(b))
        for (int j = 0; j < b->columnCount; ++j) {
            ColumnDescriptor &d = descriptors[b->firstColumn + j];
            const BlockColumn &c = BlockColumns[j];
            d = {b->name, c.title, "%.2f", c.percent, c.state, 1};
            // A delay block gives the last three of its eight columns a meaning of its own, so the
            // title, percent flag and state from the common table are replaced.
            if (b->kind == BLOCK::Delay && j >= 5 && j <= 7) {
                d.Title = DelayColumns[j - 5];
                d.Percent = 1;
                d.State = ColumnDescriptor::Active;
            }
        }
    UpdateStates();
}

// Walks the chain beside the stored counts. Returns 0 when the layout was kept and only the states
// were renewed, 1 when it had to be rebuilt.
int ResultColumns::Refresh()
{
    bool matches = FirstBlock != nullptr && columnCount > 0;
    if (matches) {
        int i = 0;
        int column = GeneralColumnCount;
        for (BLOCK *b = FirstBlock; b && matches; b = BLOCK::NextEnabled(b)) {
            ++i;
            // A block must also still own the columns the layout gives it: one
            // that an older layout placed elsewhere (enabled again while another
            // block of the same count left) would write past or into other
            // blocks' columns of the row.
            matches = i < static_cast<int>(counts.size()) && b->columnCount == counts[i] &&
                      b->firstColumn == column;
            // The index is limited because a chain longer than the layout has already run past
            // counts here; matches is then false and the loop ends.
            column += counts[std::min<size_t>(i, counts.size() - 1)];
        }
        // Catches a chain that became shorter: if the last of three blocks is disabled, the first
        // two still match, but i is 2 and blockCount is 3.
        matches = matches && i == blockCount;
    }
    if (matches) {
        UpdateStates();
        return 0;
    }
    Rebuild();
    return 1;
}

// With columnCount at 0 the next Refresh finds no match and rebuilds.
void ResultColumns::Free()
{
    counts.clear();
    descriptors.clear();
    columnCount = 0;
    blockCount = 0;
}

// Changes states but moves no column, so it needs the descriptors and the firstColumn values that
// Build or a successful check in Refresh has established.
void ResultColumns::UpdateStates()
{
    const bool chargeStates = OptionsRecord && OptionsRecord->ChargeStateMode == 1;
    const int reaction = OptionsRecord ? OptionsRecord->Reaction : 0;
    descriptors[1].State = chargeStates ? ColumnDescriptor::Active : ColumnDescriptor::Inactive;
    descriptors[5].State = BlockThickness(StripperBlock) > 0 && reaction == 0 ? ColumnDescriptor::Active
                                                                              : ColumnDescriptor::Inactive;

    // Accumulated frame rotation of every covered block.
    double rotation = 0;
    // A rotating block's own angle is already included in its frameRotation: angles 90 and then
    // -90 give 90 from the first block on and 0 from the second on. The loop is separate because
    // the next one can stop at a Faraday cup, while blocks behind the cup need their rotation too.
    for (BLOCK *b = FirstBlock; b; b = BLOCK::NextEnabled(b)) {
        if (b->kind == BLOCK::Rotate)
            if (auto *r = dynamic_cast<BLOCK_Rotate *>(b)) rotation += r->Angle;
        b->frameRotation = rotation;
    }

    bool chargeRatioShown = false;
    for (BLOCK *b = FirstBlock; b; b = BLOCK::NextEnabled(b)) {
        const double thickness = LayerThickness(b);
        const bool noSlits = !b->ApertureX.Slits.Use && !b->ApertureY.Slits.Use;
        // A matter block without material but with slits in use stays active, since it still cuts
        // the beam. The target is exempt from this test, and a fit block has all its columns
        // switched off.
        if ((b->IsMatter() && b->kind != BLOCK::Target && !(thickness > 0) && noSlits) ||
            b->kind == BLOCK::Fit) {
            for (int j = 0; j < b->columnCount; ++j) SetState(descriptors, b, j, false);
            continue;
        }
        descriptors[b->firstColumn].State = ColumnDescriptor::BlockTransmission;
        // The walk ends at the cup, so this loop leaves the cup's second column and the states of
        // the blocks behind it as they were.
        if (b->kind == BLOCK::FaradayCup) break;
        SetState(descriptors, b, 1, b->ApertureX.Slits.Use);
        SetState(descriptors, b, 2, b->ApertureY.Slits.Use);
        SetState(descriptors, b, 3, b->ApertureX.AcceptanceOn);
        SetState(descriptors, b, 4, b->ApertureY.AcceptanceOn);
        // Offsets 5 to 7 of a delay block follow its own three records and not the material, so
        // the code below must not reach them.
        if (auto *delay = dynamic_cast<const BLOCK_Delay *>(b)) {
            SetState(descriptors, b, 5, delay->TimeRecord.Use);
            SetState(descriptors, b, 6, delay->EfficiencyRecord.Use);
            SetState(descriptors, b, 7, delay->RateRecord.Use);
            continue;
        }
        if (b->columnCount <= 5) continue;
        SetState(descriptors, b, 5, thickness > 0);
        bool ratio = false;
        if (chargeStates && thickness > 0 && ChargeStageFlag(b)) {
            // A gas-filled separator shows its ratio without the search along the chain and does
            // not set chargeRatioShown, so the fallback after the loop can still apply.
            if (b->kind == BLOCK::GasFilledSeparator)
                ratio = true;
            else if (ChargeRatioReachesSelection(b))
                ratio = chargeRatioShown = true;
        }
        SetState(descriptors, b, 6, ratio);
        SetState(descriptors, b, 7, thickness > 0);
        if (b->kind == BLOCK::Target) SetState(descriptors, b, 8, SecondaryReactions != 0);
    }

    // When no matter block took the charge ratio in the loop, the column at offset 6 of the
    // stripper, or of the target if the stripper has no thickness, is switched on. This has to
    // follow the loop, which sets the same column from its own rule.
    if (chargeStates && !chargeRatioShown) {
        BLOCK *b = BlockThickness(StripperBlock) > 0 ? StripperBlock : TargetBlock;
        descriptors[b->firstColumn + 6].State = ColumnDescriptor::Active;
    }
}

// ---------------------------------------------------------------------------
// Charge-state stages

void AssignBlockChargeStates()
{
    int selecting = 0;
    for (BLOCK *b = BLOCK::NextEnabled(StripperBlock); b; b = BLOCK::NextEnabled(b)) {
        if (b->IsSelecting())
            b->chargeStateIndex = selecting++;
        else if (b->IsOptical())
            b->chargeStateIndex = selecting > 0 ? selecting - 1 : 0;
    }
    // At least one stage is kept, because entry 0 is written below even when the chain has no
    // selecting block.
    const int count = selecting > 0 ? selecting : 1;
    if (count != OptionsRecord->StageCount || !OptionsRecord->StageChargeChoices)
        OptionsRecord->ResizeStageChargeChoices(count);

    const bool ionSource = OptionsRecord->Reaction == 8;
    OptionsRecord->StageChargeChoices[0] = ionSource ? Projectile->q : 0;
    int stage = 0;
    for (BLOCK *b = BLOCK::NextEnabled(StripperBlock); b; b = BLOCK::NextEnabled(b)) {
        if (!b->IsOptical()) continue;
        // Only mode 0 overwrites the electrons of the blocks; in other modes they keep their
        // values, which are then copied to the stages. For an ion source with Z = 20 and q = 18
        // each optical block gets 2 electrons.
        if (OptionsRecord->ChargeStateMode == 0) b->electrons = ionSource ? Projectile->Z - Projectile->q : 0;
        if (b->IsSelecting()) OptionsRecord->StageChargeChoices[stage++] = b->electrons;
    }
}

// Hands the fragment's stage charges, in chain order, to the selecting blocks as electron counts Z
// - q. With Z = 20, q = 17, stage charges 19 and 18 and three stages, the blocks get 1, 2 and 3
// electrons. The loop also stops at StageCount, so the stage array must have been sized for the
// current chain, as AssignBlockChargeStates does.
void SetBlockChargesFromFragment()
{
    const Creglage &f = *SettingFragment;
    int i = 0;
    for (BLOCK *b = BLOCK::NextEnabled(StripperBlock); b && i < OptionsRecord->StageCount;
         b = BLOCK::NextEnabled(b)) {
        if (!b->IsSelecting()) continue;
        // A fragment made before selecting blocks were added has fewer stage
        // charges than there are stages: reading on would run past its
        // array. Such a stage takes the fragment's own charge (fully
        // stripped when it has none) (test ChainQueryTest.ReactionMaterialsAndChargeStages).
        const int q = f.stageCharges && i < f.stageCount ? f.stageCharges[i] : (f.q > 0 ? f.q : f.Z);
        b->electrons = f.Z - q;
        OptionsRecord->StageChargeChoices[i] = b->electrons;
        ++i;
    }
}

// The block itself is not counted, so for a selecting block behind the stripper the result equals
// the chargeStateIndex given by AssignBlockChargeStates. A block the walk does not meet, or null,
// gives the number of all selecting blocks behind the stripper.
int CountSelectingBlocksBefore(const BLOCK *block)
{
    int n = 0;
    for (BLOCK *b = BLOCK::NextEnabled(StripperBlock); b && b != block; b = BLOCK::NextEnabled(b))
        if (b->IsSelecting()) ++n;
    return n;
}
