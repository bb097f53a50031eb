/*
 * Keeps calculated fragments as owned rows in a fixed array and answers lookups, counts, orderings
 * and rate queries over them. A fragment enters through StoreResult, which searches for a match
 * and otherwise hands a copy to AppendToResultTable, where array, nucleus index and running sum
 * change together. Lookups fetch a nucleus's positions from RowsOf and narrow them with Matches.
 * Removal and sorting move rows, so they rebuild the index, and row numbers held from before no
 * longer apply. Rate queries share RateWalk, which follows the block chain from FirstBlock.
 */
#include "transmission/result_table.h"

#include "core/distributions/distribution.h"
#include "core/gui_services.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/calculated_fragment.h"
#include "optics/chain_queries.h"
#include "reactions/secondary_reactions.h"
#include "transmission/isomer_list.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

Ccalc *ResultTable[ResultTableCapacity] = {};
int ResultTableLast = -1;
double ResultRateSum = 0;
Ccalc *WorkingRow = nullptr;
Ccalc *ResultSnapshot[ResultSnapshotCapacity] = {};
int ResultSnapshotLast = -1;

namespace {

// Rows of each nucleus in table order, keyed by Z and N.
std::unordered_map<int, std::vector<int>> NucleusRows;
// Set by the first refused row and reset by ClearResultTable, so the warning can appear again for
// the next filling.
bool FullTableReported = false;

// Unique while N stays within 0 to 4095: Z = 20, N = 28 gives 20 * 4096 + 28 = 81948.
int NucleusKey(const Celement &nucleus)
{
    return nucleus.Z * 4096 + nucleus.N;
}

// Clears the position lists but leaves their keys in the map, so a nucleus without rows can still
// have an entry. RowsOf therefore tests for an empty list as well as a missing key.
void RebuildIndex()
{
    for (auto &entry : NucleusRows) entry.second.clear();
    for (int i = 0; i <= ResultTableLast; ++i) NucleusRows[NucleusKey(*ResultTable[i])].push_back(i);
}

// A column outside the row's values reads as 0, which makes a whole product of transmissions 0 in
// RateWalk.
double Column(const Ccalc &row, int c)
{
    return c >= 0 && c < row.valueCount ? row.values[c] : 0.0;
}

double Rate(const Ccalc &row)
{
    return Column(row, Ccalc::RateColumn);
}

bool Matches(Ccalc &row, Creglage &nucleus, int mode, int reaction)
{
    switch (mode) {
    case 0:
    case 4:
        return true; // the index already gives the same Z and A
    case 1:
        return row.IsSame(nucleus);
    case 2:
        return row.MatchReaction(nucleus, reaction);
    case 3:
        return row.MatchStates(nucleus, reaction, 0);
    default:
        return false;
    }
}

// A full table is said once per filling: refused rows without a word would
// let totals and plots pass for complete when fragments are missing.
void ReportFullTable()
{
    if (FullTableReported) return;
    FullTableReported = true;
    Gui().ShowMessage(MessageKind::Warning,
                      QString("The result table is full (%1 rows): further fragments are not stored.")
                          .arg(ResultTableCapacity),
                      "Totals and plots cover only the stored rows. Clear the results to calculate more.");
}

// Rate of the row up to the block; found tells whether the block was met.
double RateWalk(Ccalc &row, BLOCK *block, bool includeBlock, bool &found)
{
    found = false;
    const int c = row.GetReaction();
    const double sigmaTarget = Column(row, Ccalc::TargetCrossSectionColumn);
    const double sigmaStripper = Column(row, Ccalc::StripperCrossSectionColumn);
    double P = 0;
    // Codes from 9 up select a reaction material by index, code 9 being index 0. If there is no
    // such block or it has no material, the branches below decide P.
    BLOCK *production = c > 8 ? NthReactionMaterial(c - 9) : nullptr;
    if (production && production->material) {
        P = production->material->AtomsPerMillibarn() * sigmaTarget;
    } else if (OptionsRecord && OptionsRecord->Reaction == 8) {
        P = sigmaTarget;
    } else {
        if (TargetBlock && TargetBlock->material)
            P += TargetBlock->material->AtomsPerMillibarn() * sigmaTarget;
        if (StripperBlock && StripperBlock->material)
            P += StripperBlock->material->AtomsPerMillibarn() * sigmaStripper;
    }
    // This changes the row: the flag stays set after the query. A flagged row then takes P = 1, so
    // it starts with the full beam intensity whatever its cross sections are.
    if (row.IsProjectile() && c == 0) row.SetBeamFlag(true);
    if (row.GetBeamFlag()) P = 1;
    double rate = P * (Projectile ? Projectile->intensity[2] : 0.0);
    for (BLOCK *b = FirstBlock; b; b = BLOCK::NextEnabledNonFit(b)) {
        if (b == block) {
            found = true;
            if (includeBlock) rate *= Column(row, b->firstColumn);
            break;
        }
        rate *= Column(row, b->firstColumn);
    }
    return rate;
}

// Dereferences WorkingRow for an index outside the table, so callers first check that it is not
// null.
Ccalc &RowOrWorking(int row)
{
    if (row >= 0 && row <= ResultTableLast) return *ResultTable[row];
    return *WorkingRow;
}

} // namespace

// The pointer leads into the live index. Appending a row of the same nucleus can reallocate the
// list during a loop over it, and ClearResultTable destroys it.
const std::vector<int> *RowsOf(const Celement &nucleus)
{
    const auto it = NucleusRows.find(NucleusKey(nucleus));
    return it == NucleusRows.end() || it->second.empty() ? nullptr : &it->second;
}

int AppendToResultTable(Ccalc *row)
{
    if (!row) return -1;
    if (ResultTableLast >= ResultTableCapacity - 1) {
        delete row;
        ReportFullTable();
        return -1;
    }
    ResultTable[++ResultTableLast] = row;
    NucleusRows[NucleusKey(*row)].push_back(ResultTableLast);
    // The sum takes the rate as it is now; later changes to the row's values do not reach it.
    ResultRateSum += Rate(*row);
    return ResultTableLast;
}

void ClearResultTable()
{
    for (int i = 0; i <= ResultTableLast; ++i) {
        delete ResultTable[i];
        ResultTable[i] = nullptr;
    }
    ResultTableLast = -1;
    ResultRateSum = 0;
    NucleusRows.clear();
    FullTableReported = false;
    EmptyIsomerList();
    ClearProductionLists();
}

int FindInResultTable(Creglage &nucleus, int mode, int reaction)
{
    const std::vector<int> *rows = RowsOf(nucleus);
    if (!rows) return -1;
    if (mode == 4) {
        int best = -1;
        // The strict comparison keeps the earliest of equal rates: 3, 7, 7 selects the second row.
        for (int i : *rows)
            if (best < 0 || Rate(*ResultTable[i]) > Rate(*ResultTable[best])) best = i;
        return best;
    }
    for (int i : *rows)
        if (Matches(*ResultTable[i], nucleus, mode, reaction)) return i;
    return -1;
}

int LookUpResult(Creglage &nucleus, int mode, int reaction)
{
    return ResultTableLast < 0 ? -1 : FindInResultTable(nucleus, mode, reaction);
}

int FindNucleusRow(const Celement &nucleus)
{
    const std::vector<int> *rows = RowsOf(nucleus);
    return rows ? rows->front() : -1;
}

int CountInResultTable(Creglage &nucleus, int mode, int reaction)
{
    if (ResultTableLast < 0) return -1;
    // Mode 4 picks a single best row, so it has no count and gives 0 here.
    if (mode < 0 || mode > 3) return 0;
    const std::vector<int> *rows = RowsOf(nucleus);
    if (!rows) return 0;
    int count = 0;
    for (int i : *rows)
        if (Matches(*ResultTable[i], nucleus, mode, reaction)) ++count;
    return count;
}

int FindOtherVariant(Creglage &nucleus, int mode, int reaction)
{
    if (mode != 1 && mode != 2) return -1;
    const std::vector<int> *rows = RowsOf(nucleus);
    if (!rows) return -1;
    for (int i : *rows)
        if (!Matches(*ResultTable[i], nucleus, mode, reaction)) return i;
    return -1;
}

// The argument is compared on every pass while rows are being deleted, so it must not refer to a
// row of this table.
int RemoveResultsOf(const Celement &nucleus)
{
    ResultRateSum = 0;
    int removed = 0;
    int i = 0;
    while (i <= ResultTableLast) {
        if (!ResultTable[i]->IsSameNucleus(nucleus)) {
            ResultRateSum += Rate(*ResultTable[i]);
            ++i;
            continue;
        }
        // The index i does not advance, because the row moved in from the end is still untested.
        // Removing A from A, B, A deletes the first, moves the last A into its place, deletes that
        // too and leaves B. The slot is cleared after the move, which also covers the case where
        // the removed row is the last one.
        delete ResultTable[i];
        ResultTable[i] = ResultTable[ResultTableLast];
        ResultTable[ResultTableLast--] = nullptr;
        ++removed;
    }
    if (removed) RebuildIndex();
    return removed;
}

void SortResultTable()
{
    // Decreasing Z, N, stage charges, reaction code; a stable sort keeps
    // equal rows in table order.
    auto before = [](const Ccalc *a, const Ccalc *b) {
        if (a->Z != b->Z) return a->Z > b->Z;
        if (a->N != b->N) return a->N > b->N;
        const int stages = std::min(a->stageCount, b->stageCount);
        for (int k = 0; k < stages; ++k)
            if (a->stageCharges[k] != b->stageCharges[k]) return a->stageCharges[k] > b->stageCharges[k];
        return a->GetReaction() > b->GetReaction();
    };
    std::stable_sort(ResultTable, ResultTable + (ResultTableLast + 1), before);
    // The index holds positions, which the sort has just changed.
    RebuildIndex();
}

void SortResultsByRateAtBlock(BLOCK *block, bool fromSetting)
{
    // Done before the empty-table return, so the current fragment changes even when there is
    // nothing to sort.
    if (fromSetting && CurrentFragment && SettingFragment) *CurrentFragment = *SettingFragment;
    if (ResultTableLast < 0) return;
    const int count = ResultTableLast + 1;
    const int mechanism = OptionsRecord ? OptionsRecord->Reaction : 0;
    struct Entry
    {
        Ccalc *row;
        int group;
        double rate;
    };
    std::vector<Entry> entries;
    entries.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        Ccalc *row = ResultTable[i];
        bool found = false;
        // Rates are computed once per row here, so the comparisons need not walk the chain again.
        const double rate = RateWalk(*row, block, false, found);
        int group = 2;
        if (CurrentFragment && row->IsSameNucleus(*CurrentFragment))
            group = row->IsSame(*CurrentFragment) && row->GetReaction() == mechanism ? 0 : 1;
        entries.push_back({row, group, rate});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        if (a.group != b.group) return a.group < b.group;
        // Rate orders group 2 only; within groups 0 and 1 rows count as equal and the stable sort
        // keeps their order.
        return a.group == 2 && a.rate > b.rate;
    });
    // Only pointers are rearranged; each row stays owned by the table exactly once.
    for (int i = 0; i < count; ++i) ResultTable[i] = entries[static_cast<size_t>(i)].row;
    RebuildIndex();
}

double RateOfRowUpToBlock(Ccalc &row, BLOCK *block, bool includeBlock)
{
    bool found = false;
    return RateWalk(row, block, includeBlock, found);
}

double RateUpToBlock(BLOCK *block, int row, bool includeBlock)
{
    if ((row < 0 || row > ResultTableLast) && !WorkingRow) return 0;
    return RateOfRowUpToBlock(RowOrWorking(row), block, includeBlock);
}

double StoppedRateInBlock(BLOCK *block, int row)
{
    if ((row < 0 || row > ResultTableLast) && !WorkingRow) return 0;
    Ccalc &r = RowOrWorking(row);
    bool found = false;
    double rate = RateWalk(r, block, false, found);
    // With 1000 arriving, unstopped 0.2 and unreacted 0.9, the result is 1000 * 0.8 * 0.9 = 720.
    if (found && block) {
        const double unreacted = Column(r, block->firstColumn + 5);
        const double unstopped = Column(r, block->firstColumn + 7);
        rate *= (1 - unstopped) * unreacted;
    }
    return rate;
}

void TakeResultSnapshot()
{
    ReleaseResultSnapshot();
    // The snapshot holds fewer rows than the table can, so only the first ResultSnapshotCapacity
    // rows are copied.
    for (int i = 0; i <= ResultTableLast && i < ResultSnapshotCapacity; ++i)
        ResultSnapshot[++ResultSnapshotLast] = new Ccalc(*ResultTable[i]);
}

int AddToResultSnapshot(const Ccalc &fragment)
{
    if (ResultSnapshotLast >= ResultSnapshotCapacity - 1) return -1;
    ResultSnapshot[++ResultSnapshotLast] = new Ccalc(fragment);
    return ResultSnapshotLast;
}

void ReleaseResultSnapshot()
{
    for (int i = 0; i <= ResultSnapshotLast; ++i) {
        delete ResultSnapshot[i];
        ResultSnapshot[i] = nullptr;
    }
    ResultSnapshotLast = -1;
}

void Creglage::StoreResult()
{
    const int mechanism = OptionsRecord ? OptionsRecord->Reaction : 0;
    Ccalc *row = nullptr;
    if (ResultTableLast >= 0) {
        // A match in charges and reaction is reused instead of appended, so its rate does not
        // enter the running sum twice.
        const int found = FindInResultTable(*this, 3, mechanism);
        if (found >= 0) row = ResultTable[found];
    }
    if (!row) {
        // Checked before the copy is made: AppendToResultTable deletes a row it refuses, and the
        // code below would then use a deleted row.
        if (ResultTableLast >= ResultTableCapacity - 1) {
            ReportFullTable();
            return;
        }
        DebugDumpOn = 0;
        // When this object is itself a Ccalc, the copy is made from the full derived object;
        // otherwise a Ccalc is built from the Creglage part.
        const auto *calculated = dynamic_cast<const Ccalc *>(this);
        row = calculated ? new Ccalc(*calculated) : new Ccalc(*this);
        AppendToResultTable(row);
    }
    row->SetReaction(mechanism);
    // Values within rounding distance of one become exactly 1: 0.9995 changes, 0.998 and 1.0001
    // stay.
    for (int c = Ccalc::TotalTransmissionColumn; c < row->valueCount; ++c)
        if (row->values[c] >= 0.999 && row->values[c] < 1.0001) row->values[c] = 1.0;
}
