/*
 * Turns rows of the result table and the distributions stored in the blocks into the figures for
 * one fragment at one block. StatisticsBlock finds the block by its number; factors and rates then
 * come from the row's columns and RateUpToBlock, while value and energy-loss statistics come from
 * the momentum and aperture distributions the block holds at that moment. The row supplies only
 * mass and charge to those, so it should be the one the block's distributions were calculated for.
 * The stored distributions are copied before a conversion.
 */
#include "transmission/analysis/rate_statistics.h"

#include "core/distributions/distribution.h"
#include "core/distributions/distribution2.h"
#include "core/distributions/text_tokens.h"
#include "core/nuclei/distribution_conversions.h"
#include "core/nuclei/element.h"
#include "optics/block.h"
#include "optics/block_apertures.h"
#include "optics/block_gfs.h"
#include "optics/calculated_fragment.h"
#include "transmission/result_table.h"

#include <cstdio>
#include <memory>

// The position in this list is the value type v that ValueAfterBlock switches on, and the list of
// units runs parallel to it, so all three must change together.
const char *const ShowRateValueNames[ShowRateValueCount] = {
    "X [mm]",      "X'(Theta) [mrad]", "Y [mm]",         "Y'(Phi) [mrad]",    "dP/P [%]",
    "Radial [mm]", "Angle [mrad]",     "Energy [MeV/u]", "TKE [MeV]",         "Momentum [MeV/c]",
    "Brho [T*m]",  "Erho [MJ/C]",      "Length [m]",     "Energy Loss [MeV]", "Range [mm]"};
const char *const ShowRateValueUnits[ShowRateValueCount] = {
    "mm", "mrad", "mm", "mrad", "%", "mm", "mrad", "MeV/u", "MeV", "MeV/c", "T*m", "MJ/C", "m", "MeV", "mm"};

namespace {

constexpr double Negligible = 1e-80;

// Rates this small are taken as nothing, so that the tests for an exact 0 work on them.
double Counted(double rate)
{
    return rate < Negligible ? 0.0 : rate;
}

// Column c+j of the block in the row; fallback when the block or the row
// lacks it.
double Column(const Ccalc &row, const BLOCK *block, int j, double fallback)
{
    // The block itself must not be null here; a negative firstColumn means it has no columns in
    // the table.
    if (!row.values || block->firstColumn < 0 || j >= block->columnCount) return fallback;
    const int c = block->firstColumn + j;
    return c < row.valueCount ? row.values[c] : fallback;
}

int StageCharge(const Creglage &row, int stage)
{
    // A row without charges for the stage counts as fully stripped, with charge Z.
    return row.stageCharges && stage >= 0 && stage < row.stageCount ? row.stageCharges[stage] : row.Z;
}

template <typename D> ValueStatistics StatisticsOf(D &d)
{
    ValueStatistics s;
    s.mean = d.Mean();
    s.maxPosition = d.MaxPosition();
    s.sigma = d.Sigma();
    s.fwhm = d.FWHM(nullptr);
    return s;
}

} // namespace

BLOCK *StatisticsBlock(int b)
{
    BLOCK *block = FirstBlock;
    for (int i = 0; i < b && block; ++i) block = BLOCK::NextEnabledNonFit(block);
    // A negative b runs no step and would leave FirstBlock, hence the test here.
    return b < 0 ? nullptr : block;
}

BlockFactors FactorsUpToBlock(const Ccalc &row, BLOCK *block)
{
    BlockFactors f;
    if (!block) return f;
    // A column that is not there shows as 0 among the own factors, but enters the products below
    // as 1 and so leaves them unchanged.
    for (int j = 0; j < 9; ++j) f.own[j] = Column(row, block, j, 0.0);
    bool first = true;
    for (BLOCK *b = FirstBlock; b; b = BLOCK::NextEnabledNonFit(b)) {
        auto col = [&](int j) { return Column(row, b, j, 1.0); };
        f.product[BlockFactors::Total] *= col(0);
        f.product[BlockFactors::Spatial] *= col(1) * col(2);
        f.product[BlockFactors::Angular] *= col(3) * col(4);
        // The first block takes part whatever its category; behind it only matter blocks (category
        // 1) do.
        if (first || b->category == 1) {
            f.product[BlockFactors::Unreacted] *= col(5);
            f.product[BlockFactors::ChargeRatio] *= col(6);
            f.product[BlockFactors::Unstopped] *= col(7);
        }
        if (first || b->kind == BLOCK::Target) f.product[BlockFactors::Secondary] *= col(8);
        first = false;
        // Tested after the multiplication, so the block's own factors are included. A block that
        // is not on this walk gives the products of the whole chain.
        if (b == block) break;
    }
    return f;
}

BlockRowsShown RowsShownFor(const BLOCK *block)
{
    BlockRowsShown shown;
    if (!block) return shown;
    if (block->kind == BLOCK::GasFilledSeparator) {
        const auto *gfs = dynamic_cast<const BLOCK_GFS *>(block);
        // With the gas off, the separator still shows these rows when its category is that of
        // matter.
        shown.matter = shown.energyLoss = (gfs && gfs->GasMode == 1) || block->category == 1;
        return shown;
    }
    shown.secondary = block->kind == BLOCK::Target;
    shown.matter = block->category == 1;
    // This relies on the order of the kind values: the target and the stripper must not come after
    // BLOCK::Stripper.
    shown.energyLoss = shown.matter && block->kind > BLOCK::Stripper;
    return shown;
}

BlockRates RatesAtBlock(BLOCK *block, int row)
{
    BlockRates r;
    // Both rates are cut to 0 before the difference is formed, so an entering 1e-90 gives a loss
    // of exactly 0.
    r.in = Counted(RateUpToBlock(block, row, false));
    r.out = Counted(RateUpToBlock(block, row, true));
    r.lost = r.out == 0 ? r.in : r.in - r.out;
    return r;
}

double TableRateAfterBlock(BLOCK *block)
{
    double total = 0;
    // ResultTableLast is the last valid index and negative for an empty table, whose sum is then
    // 0.
    for (int i = 0; i <= ResultTableLast; ++i) total += RateUpToBlock(block, i, true);
    return total;
}

QString ShareText(double value, double total)
{
    if (ResultTableLast < 0 || total < Negligible) return "---";
    const double r = value / total;
    char text[64];
    // Rounding or a total taken over fewer rows can push the ratio above 1; the text then stays at
    // 100.
    if (r > 1) {
        std::snprintf(text, sizeof text, "%.2f", 100.0);
    } else {
        const double p = 100 * r;
        // A ratio of 0.25 is written as 25.00, one of 0.0005 as 5.00e-02, before the trimming.
        std::snprintf(text, sizeof text, p > 0.1 ? "%.2f" : "%.2e", p);
    }
    TrimNumberText(text, '\0');
    return QString::fromLatin1(text);
}

NucleusRows CollectNucleusRows(const Creglage &fragment, int mechanism)
{
    NucleusRows rows;
    // The limit is tested on the nucleus list alone; the reaction list is a subset and cannot grow
    // longer.
    for (int i = 0; i <= ResultTableLast && int(rows.nucleus.size()) < NucleusRowLimit; ++i) {
        const Ccalc *row = ResultTable[i];
        if (!row || !row->IsSameNucleus(fragment)) continue;
        rows.nucleus.push_back(i);
        if (row->MatchReaction(fragment, mechanism)) rows.reaction.push_back(i);
    }
    return rows;
}

BlockRates SummedRates(BLOCK *block, const std::vector<int> &rows)
{
    BlockRates r;
    for (int i : rows) {
        // Unlike in RatesAtBlock, tiny rates are added as they are.
        r.in += RateUpToBlock(block, i, false);
        r.out += RateUpToBlock(block, i, true);
    }
    r.lost = r.in - r.out;
    return r;
}

int StageIndexAt(BLOCK *block)
{
    int count = 0;
    for (BLOCK *b = FirstBlock; b; b = BLOCK::NextEnabledNonFit(b)) {
        if (b->category == 3) ++count;
        if (b == block) break;
    }
    // The third selecting block (category 3) gives 2; none and one both give 0.
    return count > 0 ? count - 1 : 0;
}

ValueStatistics ValueAfterBlock(BLOCK *block, const Ccalc &row, int v, double rateOut, int stage)
{
    ValueStatistics none;
    none.none = true;
    // Written as a negation so that a rate that is not a number also counts as blank. It comes
    // before the null test, so blank wins over none.
    if (!(rateOut > 0)) {
        ValueStatistics blank;
        blank.blank = true;
        return blank;
    }
    if (!block) return none;
    distribution *plain = nullptr;
    switch (v) {
    case 0:
        plain = block->ApertureX.PositionCut;
        break;
    case 1:
        plain = block->ApertureX.Angle;
        break;
    case 2:
        plain = block->ApertureY.PositionCut;
        break;
    case 3:
        plain = block->ApertureY.Angle;
        break;
    case 9:
        plain = block->ExitMomentum;
        break;
    case 4:
    case 7:
    case 8:
    case 10:
        break;
    default:
        return none;
    }
    // These types have a distribution of their own in the block; the others are derived below from
    // a copy of the exit momentum.
    if (v <= 3 || v == 9) return plain ? StatisticsOf(*plain) : none;
    if (!block->ExitMomentum) return none;
    auto copy = std::make_unique<distribution>(*block->ExitMomentum);
    switch (v) {
    case 4: {
        double p0;
        if (block == TargetBlock || block == StripperBlock) {
            // Right behind the target or the stripper the peak itself is the reference, so the
            // deviation is centred on 0 there.
            p0 = copy->MaxPosition();
        } else {
            const double energy = row.values && row.valueCount > Ccalc::EnergyAfterTargetColumn
                                      ? row.values[Ccalc::EnergyAfterTargetColumn]
                                      : 0.0;
            // Elsewhere the reference is the momentum at the block for the row's energy after the
            // target; the floor keeps the division by it finite.
            p0 = block->GetMomentum(row, energy, false);
            if (p0 < 1e-5) p0 = 1e-5;
        }
        distribution deviation(*copy);
        copy->DistributionToDeviation(deviation, p0);
        return StatisticsOf(deviation);
    }
    case 7:
        DistributionMomentumToEnergy(row, *copy, *copy);
        break;
    case 8:
        DistributionMomentumToEnergy(row, *copy, *copy);
        // Energy per nucleon times the ion's mass gives the total kinetic energy.
        copy->ScaleX(row.IonMass(row.Z), true);
        break;
    case 10:
        // The rigidity is momentum over charge, so the charge state of the given stage decides the
        // result.
        DistributionMomentumToBrho(StageCharge(row, stage), *copy, *copy);
        break;
    }
    return StatisticsOf(*copy);
}

const Compound *EnergyLossMaterial(BLOCK *block)
{
    if (!block) return nullptr;
    // A matter block's own material has precedence over the gas.
    if (block->category == 1 && block->material) return block->material;
    if (auto *gfs = dynamic_cast<BLOCK_GFS *>(block)) return gfs->GasMode == 1 ? &gfs->Gas() : nullptr;
    return nullptr;
}

EnergyLossStatistics EnergyLossInBlock(BLOCK *block, const Ccalc &row, distribution2 *curve)
{
    EnergyLossStatistics s;
    const Compound *material = EnergyLossMaterial(block);
    // An entering distribution that is all 0 has nothing to lose energy, and valid stays false.
    if (!material || !block->EntranceMomentum || !(block->EntranceMomentum->MaxValue() > 0)) return s;
    distribution energy(*block->EntranceMomentum);
    DistributionMomentumToEnergy(row, energy, energy);
    distribution2 loss(energy);
    row.EnergyLossDistribution(*material, loss, 0.0, false);
    s.valid = true;
    s.mean = loss.Mean();
    s.maxPosition = loss.MaxPosition();
    s.sigma = loss.Sigma();
    s.fwhm = loss.FWHM(nullptr);
    if (curve) *curve = loss;
    return s;
}

double ScaleEnergyLossCurve(distribution2 &curve, double rateIn)
{
    const double integral = curve.Integral();
    // An integral of 4 with a rate of 2 halves the values; without an integral or a rate the shape
    // stays as it is.
    if (integral > 0 && rateIn > 0)
        for (int i = 0; i <= curve.n; ++i) curve.values[i] *= rateIn / integral;
    // The values were changed directly, so the stored statistics must go before the peak is looked
    // up.
    curve.ResetStatistics();
    return curve.NormalizeToMax(false);
}
