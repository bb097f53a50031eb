#include "transmission/nuclide_selection.h"

#include "core/distributions/nuclide_axes.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nuclei/fission_production.h"
#include "core/state/options_record.h"
#include "optics/calculated_fragment.h"
#include "transmission/result_table.h"

namespace {
// The settings of the options record. Before the start-up has made it (a
// plot asked for early, a test) it would be read through a null pointer:
// then mechanism 0, charge-state mode off, the two plot choices at the
// record's defaults (1), and no selected stage.
int Mechanism()
{
    return OptionsRecord ? OptionsRecord->Reaction : 0;
}
int ChargeMode()
{
    return OptionsRecord ? OptionsRecord->ChargeStateMode : 0;
}
int PlotCharges()
{
    return OptionsRecord ? OptionsRecord->ChargeStates : 1;
}
int PlotReactions()
{
    return OptionsRecord ? OptionsRecord->PlotReaction : 1;
}
int SelectedStages()
{
    if (!OptionsRecord || !OptionsRecord->StageChargeChoices) return 0;
    return OptionsRecord->StageCount > 0 ? OptionsRecord->StageCount : 0;
}

// Every selected stage carries the charge Z - electrons. A fragment with
// fewer stages than the selection does not match: its charges past its own
// stages would be read from beyond the end of its array.
bool HasSelectedCharges(const Ccalc &fragment)
{
    const int stages = SelectedStages();
    if (stages > 0 && fragment.stageCount < stages) return false;
    for (int i = 0; i < stages; ++i)
        if (fragment.stageCharges[i] != fragment.Z - OptionsRecord->StageChargeChoices[i]) return false;
    return true;
}

int RowCount()
{
    return ResultTableLast + 1;
}


} // namespace

bool MatchesChargeSelection(const Ccalc &fragment)
{
    if (ChargeMode() == 0 || PlotCharges() == 1 || SelectedStages() == 0) return true;
    return HasSelectedCharges(fragment);
}

bool RowMatchesChargeSelection(int row, int rowCount)
{
    if (rowCount < 1) return false;
    // A negative row would leave a negative remainder, and a count beyond the
    // table's rows an index past its end (or an empty row): both would be
    // read from outside the table.
    const int index = ((row % rowCount) + rowCount) % rowCount;
    if (index > ResultTableLast || !ResultTable[index]) return false;
    return MatchesChargeSelection(*ResultTable[index]);
}

int CountRowsMatchingChargeSelection(int rowCount)
{
    if (ChargeMode() == 0 || PlotCharges() == 1 || SelectedStages() == 0) return rowCount;
    int count = 0;
    for (int i = 0; i < rowCount; ++i)
        if (RowMatchesChargeSelection(i, rowCount)) ++count;
    return count;
}

bool MatchesSelection(const Ccalc &fragment, bool checkCharges, bool checkReaction, bool anyNucleus)
{
    if (!anyNucleus) {
        if (RowCount() <= 0 || !ResultTable[0]) return false;
        if (!fragment.IsSameNucleus(*ResultTable[0])) return false;
    }
    if (checkCharges && !HasSelectedCharges(fragment)) return false;
    if (checkReaction && fragment.GetReaction() != Mechanism()) return false;
    return true;
}

bool RowMatchesSelection(int row, bool checkCharges, bool checkReaction, int rowCount, bool anyNucleus)
{
    const int rows = RowCount();
    // An empty table has no row to take the remainder by (a division by 0);
    // a negative row would leave a negative remainder, an index before the table.
    if (rowCount <= 0 || rows <= 0) return false;
    const int index = ((row % rows) + rows) % rows;
    if (!ResultTable[index]) return false;
    return MatchesSelection(*ResultTable[index], checkCharges, checkReaction, anyNucleus);
}

int CountRowsMatchingSelection(bool checkCharges, bool checkReaction, int rowCount, bool anyNucleus)
{
    if (rowCount <= 0) return 0;
    int count = 0;
    for (int i = 0; i < RowCount(); ++i)
        if (ResultTable[i] && MatchesSelection(*ResultTable[i], checkCharges, checkReaction, anyNucleus))
            ++count;
    return count;
}

int CountMatching(int count, Ccalc *const *list, bool checkCharges, bool checkReaction, bool anyNucleus)
{
    const int rows = RowCount();
    // An empty table has no row to take the remainder by (a division by 0).
    if (!list || rows <= 0) return 0;
    int matching = 0;
    for (int i = 0; i < count; ++i) {
        const Ccalc *entry = list[i % rows];
        if (entry && MatchesSelection(*entry, checkCharges, checkReaction, anyNucleus)) ++matching;
    }
    return matching;
}

int GroupRowsForPlot(int count, Ccalc *const *rows, int32_t (*groups)[3])
{
    // No rows or no group array: nothing to group (both would be read through
    // a null pointer).
    if (!rows || !groups) return 0;
    const int C = ChargeMode(), S = PlotCharges(), R = PlotReactions(), M = Mechanism();
    int groupCount = 0;
    for (int j = 0; j < count; ++j) {
        groups[j][0] = -1;
        Ccalc *row = rows[j];
        // An empty slot of the list (a row removed) has no nucleus to group:
        // it takes part in no group (its nucleus would be read through null).
        if (!row) continue;
        const bool chargesTakePart = S != 0 || C == 0 || MatchesChargeSelection(*row);
        const bool reactionTakesPart = R != 0 || row->GetReaction() == M;
        if (!chargesTakePart || !reactionTakesPart) continue;
        int joined = -1;
        for (int k = 0; k < groupCount && joined < 0; ++k) {
            Ccalc *first = rows[groups[k][1]];
            if (!row->IsSameNucleus(*first)) continue;
            bool joins;
            if (C != 0 && S == 2)
                joins = R == 2 || row->MatchReaction(*first, first->GetReaction());
            else
                joins = R == 2 && row->IsSame(*first);
            if (joins) joined = k;
        }
        if (joined >= 0) {
            groups[j][0] = joined;
            ++groups[joined][2];
        } else {
            groups[j][0] = groupCount;
            groups[groupCount][1] = j;
            groups[groupCount][2] = 1;
            ++groupCount;
        }
    }
    return groupCount;
}

