// What the transmission statistics dialog shows of one calculated fragment
// at one block of the chain: the block's own transmission factors, their
// running products from the first block, the rates entering and leaving it,
// the shares of the summed rates, statistics of one distribution leaving the
// block and of the energy lost in a matter block. The blocks are counted
// from FirstBlock along BLOCK::NextEnabledNonFit.
#pragma once

#include <QString>

#include <vector>

class BLOCK;
class Ccalc;
class Compound;
class Creglage;
class distribution2;

// The b-th block (0 = FirstBlock); null past the last.
BLOCK *StatisticsBlock(int b);

// Columns c .. c+8 of the block and the seven products over the chain up to
// and including it: total (c), spatial (c+1 c+2), angular (c+3 c+4), and
// over matter blocks unreacted (c+5), charge ratio (c+6) and unstopped
// (c+7), over targets secondary reactions (c+8). Columns a block lacks count
// as 1 in the products and 0 in own.
struct BlockFactors
{
    double own[9] = {};
    enum { Total, Spatial, Angular, Unreacted, ChargeRatio, Unstopped, Secondary };
    double product[7] = {1, 1, 1, 1, 1, 1, 1};
};
BlockFactors FactorsUpToBlock(const Ccalc &row, BLOCK *block);

// Which rows the dialog shows for a block.
struct BlockRowsShown
{
    bool matter = false;     // unreacted, unstopped, charge ratio
    bool secondary = false;  // secondary reactions (targets)
    bool energyLoss = false; // the energy-loss block
};
BlockRowsShown RowsShownFor(const BLOCK *block);

// Rates (pps) entering and leaving the block for a row index (-1 the
// working row); values below 1e-80 count as 0; lost = in - out, or in when
// nothing leaves.
struct BlockRates
{
    double in = 0, out = 0, lost = 0;
};
BlockRates RatesAtBlock(BLOCK *block, int row);
// The sum over every row of the result table of the rate leaving the block.
double TableRateAfterBlock(BLOCK *block);

// "Rate / All %": "---" for an empty table or a total below 1e-80, else the
// share in per cent ("%.2f" above 0.1 %, "%.2e" at most; 100 when the value
// exceeds the total), shortened by TrimNumberText.
QString ShareText(double value, double total);

// The result rows of the fragment's nucleus (any reaction and charge states)
// and those of them that carry the mechanism, in table order; at most 99.
struct NucleusRows
{
    std::vector<int> nucleus, reaction;
};
constexpr int NucleusRowLimit = 99;
NucleusRows CollectNucleusRows(const Creglage &fragment, int mechanism);

// Sums of the rates entering and leaving the block over the rows.
BlockRates SummedRates(BLOCK *block, const std::vector<int> &rows);

// Selecting blocks from FirstBlock up to and including the block, less one
// (0 when none).
int StageIndexAt(BLOCK *block);

// The value types of the dialog's value combo, with their units.
constexpr int ShowRateValueCount = 15;
extern const char *const ShowRateValueNames[ShowRateValueCount];
extern const char *const ShowRateValueUnits[ShowRateValueCount];

// Mean, position of the maximum, RMS width and FWHM of one distribution.
// blank: nothing leaves the block; none: no distribution of that type.
struct ValueStatistics
{
    bool blank = false, none = false;
    double mean = 0, maxPosition = 0, sigma = 0, fwhm = 0;
};
// Statistics of value type v after the block for the row, given the rate
// leaving the block and the stage index.
ValueStatistics ValueAfterBlock(BLOCK *block, const Ccalc &row, int v, double rateOut, int stage);

// The material the fragment loses energy in at the block: a matter block's
// own, the gas of a gas-filled separator with its gas on; else null.
const Compound *EnergyLossMaterial(BLOCK *block);

// Energy lost in the block (MeV) by the row's ion entering it with the
// block's entering momentum distribution; valid is false when there is no
// material or nothing enters. With curve, the distribution of the loss is
// left in it.
struct EnergyLossStatistics
{
    bool valid = false;
    double mean = 0, maxPosition = 0, sigma = 0, fwhm = 0;
};
EnergyLossStatistics EnergyLossInBlock(BLOCK *block, const Ccalc &row, distribution2 *curve = nullptr);

// The plotted energy-loss curve: scaled to the integral rateIn, then to a
// peak of 1; returns the weight (the peak before the last step).
double ScaleEnergyLossCurve(distribution2 &curve, double rateIn);
