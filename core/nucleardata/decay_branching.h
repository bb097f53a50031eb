// The branchings of the decay-mode codes with two decay kinds, as the
// branching dialog shows and edits them, and the "Z-wallet": the text table
// of the decay kinds, branchings, half-lives and abundances of every isotope
// of an element on the chart.
#pragma once

#include <QString>

class Celement;

// The share of the first decay kind of a nucleus (0..1) from
// BranchingRatioTable: 0.5 without an entry (or without a table), values
// above 1 taken as 1 and values of 0 or less as 0.
double FirstBranchShare(const Celement &nucleus);

// Half-life source of the table: as Celement::DecayNetworkHalfLife.
using WalletHalfLife = double (*)(int Z, int N, int &mode);

// The Z-wallet text of element Z under the title. One row per N = 0..500
// whose chart code is 1..18 but not 15 ("Unbound"): A, the kinds and their
// branchings in per cent, the half-life (s) or, for a stable nucleus, its
// abundance in per cent from the nuclide data base.
QString BranchingWalletText(int Z, const QString &title, WalletHalfLife halfLife = nullptr);
