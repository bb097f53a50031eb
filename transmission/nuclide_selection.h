// Selection of calculated fragments (rows of the result table) against the
// plot settings of the options record, grouping of rows that show the same
// nucleus, and the span of known nuclei along one row of a chart plot.
//
// Settings read at each call: the mechanism (Reaction), the charge-state mode
// (ChargeStateMode, 0 off), the plot treatment of charge-state combinations
// (ChargeStates 0..2) and of mechanisms (PlotReaction 0..2), and the selected
// combination: StageCount entries of StageChargeChoices, the electrons Z - q
// at each charge-changing stage.
#pragma once

#include "core/nucleardata/chart_axis_range.h"

#include <cstdint>

class Ccalc;

// True when the charge-state mode is off, charge states are not told apart
// on plots (ChargeStates 1), or no stage is selected; else true only when the
// fragment's charge at every selected stage is Z - electrons of that stage.
bool MatchesChargeSelection(const Ccalc &fragment);
// False when rowCount < 1 or the row is missing; else MatchesChargeSelection
// of result row row mod rowCount.
bool RowMatchesChargeSelection(int row, int rowCount);
// rowCount when the charge test is switched off; else the number of rows
// 0..rowCount-1 that match.
int CountRowsMatchingChargeSelection(int rowCount);

// Unless anyNucleus, the fragment must be the nucleus of the first result row
// (false with an empty table); with checkCharges its stage charges must be the
// selected ones, with checkReaction its mechanism the current one.
bool MatchesSelection(const Ccalc &fragment, bool checkCharges, bool checkReaction, bool anyNucleus);
// False when rowCount <= 0 or the table is empty; else MatchesSelection of
// result row row mod (number of rows).
bool RowMatchesSelection(int row, bool checkCharges, bool checkReaction, int rowCount, bool anyNucleus);
// The number of result rows that match; 0 unless rowCount > 0.
int CountRowsMatchingSelection(bool checkCharges, bool checkReaction, int rowCount, bool anyNucleus);
// The number of non-null entries list[i mod (number of result rows)],
// i = 0..count-1, that match.
int CountMatching(int count, Ccalc *const *list, bool checkCharges, bool checkReaction, bool anyNucleus);

// groups[j][0] = the group of row j (-1 when it takes no part); for group k,
// groups[k][1] = its first row and groups[k][2] = its row count. Rows of the
// same nucleus join one group as the plot settings allow. Returns the number
// of groups.
int GroupRowsForPlot(int count, Ccalc *const *rows, int32_t (*groups)[3]);
