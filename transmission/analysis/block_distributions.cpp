/*
 * Turns the rows of the result table into the curves, ranges and markers of a block's distribution
 * plot. ComputeBlockDistributions takes the sub-plot tables from LayoutOfBlockPlot, transports a
 * copy of a row through the chain, copies the distributions that this leaves in the blocks, then
 * scales them to the row's rate and sets the markers. It expects the kind and block that
 * ResolveBlockPlotKind settles on and a condition block picked by ConditionBlockAfter. The block
 * chain, the result table and the options record are shared globals: the row loop changes the
 * reaction option and puts it back at its end. For kind 8, ChargeStatePlotScope swaps table, mode
 * and chain for its lifetime, so it has to stay alive around the work done under that state.
 */
#include "transmission/analysis/block_distributions.h"

#include "core/distributions/convolution.h"
#include "core/distributions/distribution2.h"
#include "core/distributions/distribution_set.h"
#include "core/nuclei/distribution_conversions.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/beam.h"
#include "optics/block.h"
#include "optics/block_factory.h"
#include "optics/block_matter.h"
#include "optics/block_optic.h"
#include "optics/block_wedge.h"
#include "optics/calculated_fragment.h"
#include "optics/chain_queries.h"
#include "optics/chosen_block.h"
#include "reactions/reaction_product_map.h"
#include "transmission/result_table.h"
#include "transmission/transport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

BLOCK *YieldConditionBlock = nullptr;
uint8_t PlotQuantityFlag = 0;

// Position 0 is the first enabled non-fitting block behind the stripper, so position 2 takes two
// further steps and gives the third. A chain that ends earlier leaves b null, which is the answer
// for a position past the end.
BLOCK *GateListBlock(int position)
{
    if (!StripperBlock || position < 0) return nullptr;
    BLOCK *b = BLOCK::NextEnabledNonFit(StripperBlock);
    for (int i = 0; b && i < position; ++i) b = BLOCK::NextEnabledNonFit(b);
    return b;
}

BLOCK *ConditionGateBlock(const char *code)
{
    // The text after the letter goes through atoi, so "A3" is position 3, a bare "A" reads as 0
    // and gives the first gate, and "A-1" ends as null in GateListBlock.
    if (!code || (code[0] != 'A' && code[0] != 'a')) return nullptr;
    return GateListBlock(std::atoi(code + 1));
}

BLOCK *ConditionBlockAfter(BLOCK *block, bool use, const char *code)
{
    if (!use || !block) return nullptr;
    BLOCK *condition = ConditionGateBlock(code);
    if (!condition || condition == block) return nullptr;
    // LaterBlock returns whichever of the two lies further down the chain; if that is not the
    // condition, the gate lies before the plotted block and cannot condition yields taken after
    // it.
    if (LaterBlock(condition, block) != condition) return nullptr;
    return condition;
}

BLOCK *BlockAtPlotPosition(int position)
{
    // -777 is tested before the walk because the loop treats other negative positions like 0 and
    // returns the head. The head itself is returned without a test for being enabled.
    if (position == -777) return SelectedBlock;
    BLOCK *block = FirstBlock;
    for (int i = 0; block && i < position; ++i) block = BLOCK::NextEnabledNonFit(block);
    return block;
}

// The block is passed by reference and may be replaced, so the caller must go on with the changed
// block together with the returned kind. Kinds 2 and 3 are not in the stripper substitution, so
// their slit test looks at the block that was passed in.
int ResolveBlockPlotKind(int kind, BLOCK *&block)
{
    if (!block) return kind;
    if (block == TargetBlock && StripperBlock &&
        (kind == 1 || (kind >= 4 && kind <= 8) || kind == 11))
        block = StripperBlock;
    if (kind == 2 && !block->ApertureX.Slits.Show) return 13;
    if (kind == 3 && !block->ApertureY.Slits.Show) return 14;
    return kind;
}

// The walk follows next directly, so enabled or not plays no part beyond what IsSelecting says.
// With three selecting blocks up to and including this one the index is 2. A block that is not in
// the chain gets the index of the last selecting block, because the loop then runs to the end.
int StageIndexOfBlock(const BLOCK *block)
{
    int count = 0;
    for (BLOCK *b = FirstBlock; b; b = b->next) {
        if (b->IsSelecting()) ++count;
        if (b == block) break;
    }
    return count > 0 ? count - 1 : 0;
}

namespace {

// An inner list holds the four numbers of one rectangle. Nothing here limits the counts, so
// callers must keep to six rectangles of four numbers, the size of l.rects.
void SetRects(BlockPlotLayout &l, std::initializer_list<std::initializer_list<double>> rects)
{
    int i = 0;
    for (const auto &r : rects) {
        std::copy(r.begin(), r.end(), l.rects[i]);
        ++i;
    }
}

// A shorter table leaves the remaining entries at null, the default in BlockPlotLayout. The
// entries point to string literals, so a layout can be copied and returned freely.
template <std::size_t N>
void Fill(const char *(&target)[6], const char *const (&values)[N])
{
    for (std::size_t i = 0; i < N && i < 6; ++i) target[i] = values[i];
}

// Values that are not listed keep the defaults of the layout, -1 for columns and 0 for factors,
// which both mean none. The list must not exceed six values.
void Fill(int (&target)[6], std::initializer_list<int> values)
{
    int i = 0;
    for (int v : values) target[i++] = v;
}

} // namespace

// A kind without a case keeps count 0, and ComputeBlockDistributions takes that as the sign to
// return without plots. Tables that a case does not fill stay at their defaults.
BlockPlotLayout LayoutOfBlockPlot(int kind)
{
    BlockPlotLayout l;
    // Rectangles are two opposite corners, x and y of one and then of the other, on a grid from 0
    // to 1000. The first element of a list spells out its type because auto cannot deduce the
    // nested list from bare braces alone.
    const auto one = {std::initializer_list<double>{0, 1000, 1000, 0}};
    const auto two = {std::initializer_list<double>{0, 1000, 500, 0}, {500, 1000, 1000, 0}};
    const auto three = {std::initializer_list<double>{0, 1000, 500, 500}, {200, 500, 800, 0}, {500, 1000, 1000, 500}};
    const auto four = {std::initializer_list<double>{0, 1000, 500, 500},
                       {0, 500, 500, 0},
                       {500, 1000, 1000, 500},
                       {500, 500, 1000, 0}};
    const auto six = {std::initializer_list<double>{0, 1000, 333, 500}, {0, 500, 333, 0},    {334, 1000, 666, 500},
                      {334, 500, 666, 0},    {667, 1000, 1000, 500}, {667, 500, 1000, 0}};
    switch (kind) {
    case 0: {
        l.count = 6;
        static const char *const notes[] = {"x'angular I", "y'angular I", "x space OU",
                                            "y space OU",  "Momentum OC", "Energy OC"};
        static const char *const x[] = {"Angle (mrad)", "Angle (mrad)", "X (mm)",
                                        "Y (mm)",       "Brho (Tm)",    "Energy (MeV/u)"};
        static const char *const u[] = {"mrad", "mrad", "mm", "mm", "Tm", "(MeV/u)"};
        Fill(l.notes, notes);
        Fill(l.xTitles, x);
        Fill(l.yUnits, u);
        Fill(l.columns, {3, 4, 1, 2, -1, -1});
        // The momentum and energy panels are made from the exit momentum, behind the block's
        // selection, so they carry the block transmission f0; the first four panels carry no extra
        // factor.
        Fill(l.factors, {0, 0, 0, 0, 1, 1});
        SetRects(l, six);
        break;
    }
    case 1: {
        l.count = 4;
        l.suffix = "Angle";
        static const char *const notes[] = {"x'input", "y'input", "x'output", "y'output"};
        Fill(l.notes, notes);
        for (int s = 0; s < 4; ++s) {
            l.xTitles[s] = "Angle (mrad)";
            l.yUnits[s] = "mrad";
        }
        Fill(l.columns, {3, 4, -1, -1});
        Fill(l.factors, {0, 0, 1, 1});
        SetRects(l, four);
        break;
    }
    case 2:
    case 3: {
        l.count = 3;
        l.suffix = kind == 2 ? "Xspace" : "Yspace";
        static const char *const notes[] = {"input", "output before slits", "output after slits"};
        Fill(l.notes, notes);
        for (int s = 0; s < 3; ++s) {
            l.xTitles[s] = kind == 2 ? "X (mm)" : "Y (mm)";
            l.yUnits[s] = "mm";
        }
        Fill(l.columns, {-1, kind == 2 ? 1 : 2, -1});
        // The factors follow the fragment through the block: none at the input, the angular
        // acceptances before the slits, the whole block transmission behind them.
        Fill(l.factors, {0, 2, 1});
        SetRects(l, three);
        break;
    }
    case 4:
    case 5:
    case 6:
    case 13:
    case 14: {
        l.count = 2;
        static const char *const notes[] = {"input", "output"};
        Fill(l.notes, notes);
        const char *x = kind == 4 ? "P (MeV/c)" : kind == 5 ? "Energy (MeV/u)" : kind == 6 ? "Energy (MeV)"
                        : kind == 13 ? "X (mm)" : "Y (mm)";
        const char *u = kind == 4 ? "MeV/c" : kind == 5 ? "(MeV/u)" : kind == 6 ? "(MeV)" : "mm";
        l.suffix = kind == 4 ? "Moment" : kind == 5 ? "Energy" : kind == 6 ? "TKE" : kind == 13 ? "Xspace" : "Yspace";
        for (int s = 0; s < 2; ++s) {
            l.xTitles[s] = x;
            l.yUnits[s] = u;
        }
        // For the kinds without a slit the result column belongs to the input panel; kinds 4 to 6
        // keep -1 and show no column.
        if (kind == 13) Fill(l.columns, {1, -1});
        if (kind == 14) Fill(l.columns, {2, -1});
        Fill(l.factors, {0, 1});
        SetRects(l, two);
        break;
    }
    case 9:
    case 18: {
        l.count = 6;
        l.suffix = kind == 9 ? "Debug" : "DebugDelta";
        static const char *const debugNotes[] = {"momentum", "energy", "x-space", "y-space", "x-angle", "y-angle"};
        static const char *const deltaNotes[] = {"-dP", "+dP", "-dX", "+dX", "-dY", "+dY"};
        static const char *const debugTitles[] = {"P (MeV/c)", "E (MeV/u)",  "X (mm)",
                                                  "Y (mm)",    "AX (mrad)", "AY (mrad)"};
        static const char *const deltaTitles[] = {"-dP (MeV/c)", "+dP (MeV/c)", "-dX (mm)",
                                                  "+dX (mm)",    "-dY (mm)",    "+dY (mm)"};
        // These titles replace the whole y title. The x titles stay empty here because they depend
        // on the chosen argument, which ComputeBlockDistributions fills in later.
        if (kind == 9) {
            Fill(l.notes, debugNotes);
            Fill(l.yTitles, debugTitles);
        } else {
            Fill(l.notes, deltaNotes);
            Fill(l.yTitles, deltaTitles);
        }
        SetRects(l, six);
        break;
    }
    case 10: {
        l.count = 6;
        l.suffix = "DebugFission";
        static const char *const notes[] = {"DF-energy", "MK-real", "MK-base", "MK-acquired", "AdisX", "AdisY"};
        static const char *const x[] = {"Energy (MeV/u)", "Energy (MeV/u)", "Energy (MeV/u)",
                                        "Energy (MeV/u)", "Angle (mrad)",   "Angle (mrad)"};
        static const char *const y[] = {" ", " ", " ", " ", " ", " "};
        Fill(l.notes, notes);
        Fill(l.xTitles, x);
        Fill(l.yTitles, y);
        SetRects(l, six);
        break;
    }
    case 8:
        l.count = 1;
        l.suffix = "Beam & SetFragment Charge States";
        l.xTitles[0] = "X (mm)";
        l.yUnits[0] = "mm";
        l.columns[0] = 1;
        SetRects(l, one);
        break;
    case 7:
    case 11:
    case 12: {
        l.count = 1;
        l.suffix = kind == 7 ? "ErhoPlot" : kind == 11 ? "BrhoPlot" : "WedgePlot";
        l.xTitles[0] = kind == 7 ? "Erho (MJ/C)" : kind == 11 ? "Brho (Tm)" : "X (mm)";
        l.yUnits[0] = kind == 7 ? "MJ/C" : kind == 11 ? "Tm" : "mm";
        l.columns[0] = 1;
        // Kinds 7 and 11 are scaled by the angular acceptances, while the wedge plot takes the
        // plain rate.
        l.factors[0] = kind == 12 ? 0 : 2;
        SetRects(l, one);
        break;
    }
    default:
        break;
    }
    return l;
}

// With edges at -20 and 30 mm, D = 0.002 Tm/mm and a Brho of 3 Tm, the half-width is 25 * 0.002 =
// 0.05 Tm and the centre 3 + 5 * 0.002 = 3.01 Tm. The two output values are written on success
// alone, so a caller must look at the result first.
bool RigidityWindow(BLOCK *block, int plane, double &centre, double &halfWidth)
{
    // The cast yields null for a null block too, so the test on the next line stops before block
    // is dereferenced.
    auto *optic = dynamic_cast<BLOCK_Optic *>(block);
    if (!optic || !block->IsOptical() || block->kind == BLOCK::GasFilledSeparator) return false;
    const SlitInterval &slits = plane == 1 ? block->ApertureY.Slits : block->ApertureX.Slits;
    if (!slits.Use) return false;
    const double D = optic->BrhoPerMillimetre(plane, true);
    // A negative dispersion turns the window over: its half-width is |D| wide.
    const double h = std::fabs((slits.PlusEdge - slits.MinusEdge) / 2 * D);
    // The negated comparison also turns down a NaN, for which h < 5 is false.
    if (!(h < 5) || !std::isfinite(h)) return false;
    centre = optic->GetBrho() + (slits.PlusEdge + slits.MinusEdge) / 2 * D;
    halfWidth = h;
    return true;
}

namespace {

// The dispersive plane of the block: Y when |(y|delta)| of its cumulative
// map is larger than |(x|delta)|.
int DispersivePlane(BLOCK *block)
{
    OPTICAL_MATRIX m;
    // Without a cumulative map the X plane is assumed; equal dispersions also give X, since Y has
    // to be strictly larger.
    if (!block->CumulativeMatrix(&m)) return 0;
    return std::fabs(m(2, 5)) > std::fabs(m(0, 5)) ? 1 : 0;
}

// Plane of the wedge met first walking back from the block before `block`.
int WedgePlane(BLOCK *block)
{
    // The walk ends at the stripper, so a wedge at or before it does not count; without a wedge
    // the plane is X.
    for (BLOCK *b = BLOCK::PrevEnabled(block); b && b != StripperBlock; b = BLOCK::PrevEnabled(b)) {
        if (b->kind == BLOCK::Wedge) {
            auto *wedge = dynamic_cast<BLOCK_Wedge *>(b);
            return wedge && wedge->Plane == 1 ? 1 : 0;
        }
    }
    return 0;
}

// The plotted curves need their own copies: the source belongs to a block aperture, a block or the
// product map, and the transport of the next row fills those again.
std::unique_ptr<distribution> CopyOf(const distribution *d)
{
    if (!d) return nullptr;
    return std::make_unique<distribution>(*d);
}

// Stands in for the distribution before the first block, where there is no previous block to copy
// from. Coordinates 0 and 2 are the X and Y positions, 1 and 3 the X and Y angles. Without an
// emittance record the sigma is 1.
std::unique_ptr<distribution> BeamGaussian(int coordinate)
{
    const double sigma = BeamEmittance ? (*BeamEmittance)[coordinate] : 1.0;
    const double centre = BeamAxisOffset[coordinate];
    auto d = std::make_unique<distribution>(-1, 1, -1, " ", " ");
    d->SetGaussian(-4 * sigma, 4 * sigma, centre, sigma > 0 ? sigma : 1e-3);
    return d;
}

// The fission variant's five curves of the target's reaction-product map as
// the transport left it: both branches projected onto the two angle axes
// (the slow one smoothed), the energy distribution rebuilt from the maps, and
// that distribution folded with the energy spread the fragments acquired in
// the target. Sources in the order "MK-real", "MK-base", "MK-acquired",
// "AdisX", "AdisY"; none without maps.
void ProductMapCurves(std::unique_ptr<distribution> (&src)[5])
{
    auto *target = dynamic_cast<BLOCK_Cible *>(TargetBlock);
    ReactionProductMap *map = target ? target->ProductMap.get() : nullptr;
    if (!map || !map->HasMaps()) return;
    // The first argument picks the branch and the second the axis. The projections are made before
    // axisX and axisY are copied at the end of the function.
    map->ProjectMap(0, 0, false, false, false);
    map->ProjectMap(0, 1, false, false, false);
    map->ProjectMap(1, 0, true, true, false);
    map->ProjectMap(1, 1, true, true, false);
    // A negative result means that the energy distribution could not be rebuilt; the three energy
    // curves then stay null, while the two angle curves are still delivered.
    if (map->Rebuild(2, false, false, true) >= 0 && map->energy) {
        src[1] = std::make_unique<distribution>(*map->energy);
        // A practically empty energy distribution is not folded, so "MK-real" and "MK-acquired"
        // stay null and "MK-base" alone remains.
        if (map->energySpread && map->energy->Integral() >= 1e-20) {
            src[2] = std::make_unique<distribution>(*map->energySpread);
            // The fold writes its result into a separate copy, since map->energy is itself one of
            // the two inputs.
            auto real = std::make_unique<distribution>(*map->energy);
            distribution *inputs[2] = {map->energySpread.get(), map->energy.get()};
            ConvolveSet(*real, 2, inputs, 2, false, 0);
            src[0] = std::move(real);
        }
    }
    src[3] = CopyOf(map->axisX.get());
    src[4] = CopyOf(map->axisY.get());
}

} // namespace

// Runs in three stages: preparation of the plots and the plane, one transport per row to collect
// curves, then normalisation, ranges and markers. A weight of -777 marks a row without a curve in
// that sub-plot, and the x and y ranges start inverted (1e50 and -1e50) so that a plot without
// curves can be recognised.
BlockPlotResult ComputeBlockDistributions(int kind, BLOCK *block, int rows, BLOCK *condition,
                                          const std::function<bool(int)> &progress, int argument,
                                          bool atEntrance)
{
    const bool debug = kind == 9 || kind == 18;
    // The argument serves below as an index into six titles after subtracting 1, so a value
    // outside 1 to 6 falls back to momentum.
    if (argument < ColumnMomentum || argument > ColumnAngleY) argument = ColumnMomentum;
    BlockPlotResult out;
    out.kind = kind;
    out.block = block;
    out.layout = LayoutOfBlockPlot(kind);
    const int S = out.layout.count;
    if (!block || S == 0 || !OptionsRecord) return out;
    // ResultTableLast is the index of the last row, so a request for 50 rows with a last index of
    // 11 is cut to 12, and an index of -1 gives none.
    rows = std::max(0, std::min(rows, ResultTableLast + 1));
    out.plots.resize(S);
    for (int s = 0; s < S; ++s) {
        BlockPlotCurves &p = out.plots[s];
        p.curves.resize(rows);
        p.weights.assign(rows, 1.0);
        p.integrals.assign(rows, 0.0);
        // The layout holds offsets; a block whose columns start at 12 shows offset 3 as column 15.
        // A negative first column means that the block has none, and p.column stays -1.
        if (out.layout.columns[s] >= 0 && block->firstColumn >= 0)
            p.column = block->firstColumn + out.layout.columns[s];
    }
    if (debug) {
        static const char *const titles[] = {"P (MeV/c)", "E (MeV/u)",  "X (mm)",
                                             "Y (mm)",    "AX (mrad)", "AY (mrad)"};
        for (int s = 0; s < S; ++s) out.layout.xTitles[s] = titles[argument - 1];
        if (kind == 9) {
            // The chosen quantity plotted against itself would be a plain diagonal, so its
            // sub-plot shows the intensity instead. For argument 3 that is sub-plot 2, matching
            // the column switch in the row loop.
            out.layout.notes[argument - 1] = "intensity";
            out.layout.yTitles[argument - 1] = "Yield (a.u.)";
        }
    }
    const int stage = StageIndexOfBlock(block);
    if (kind == 11 && block->IsOptical()) out.plane = DispersivePlane(block);
    if (kind == 12) out.plane = WedgePlane(block);
    if (kind == 8) {
        out.logY = true;
        // The search starts at the block itself and goes back to the nearest optical block, whose
        // dispersion decides the plane shown. Target and stripper skip it and keep plane X.
        if (block != TargetBlock && block != StripperBlock)
            for (BLOCK *b = block; b && b != StripperBlock; b = BLOCK::PrevEnabled(b))
                if (b->IsOptical()) {
                    out.plane = DispersivePlane(b);
                    break;
                }
        if (out.plane == 1) out.layout.xTitles[0] = "Y (mm)";
    }
    // A null previous block is the signal, further down, to use the beam's own Gaussian as the
    // input distribution.
    BLOCK *previous = block == FirstBlock ? nullptr : BLOCK::PrevEnabled(block);
    // The loop sets this option to the mechanism of the row at hand. It is left by break or
    // continue and not by return, so the restoring line behind it is reached after a stop as well.
    const int savedMechanism = OptionsRecord->Reaction;

    for (int r = 0; r < rows; ++r) {
        if (progress && progress(rows > 0 ? 100 * r / rows : 0)) {
            out.stopped = true;
            // The rows that were not reached are marked as having no curve. out.rows stays shorter
            // than the curve vectors in that case, which the normalisation takes into account.
            for (int k = r; k < rows; ++k)
                for (BlockPlotCurves &p : out.plots) p.weights[k] = -777;
            break;
        }
        Ccalc *row = ResultTable[r];
        // Null rows are stored too, so that index r means the same row in out.rows, in the curves
        // and in the result table.
        out.rows.push_back(row);
        auto drop = [&]() {
            for (BlockPlotCurves &p : out.plots) p.weights[r] = -777;
        };
        if (!row) {
            drop();
            continue;
        }
        const int mechanism = row->GetReaction();
        OptionsRecord->Reaction = mechanism;
        bool producedHere = false;
        // From 9 upwards the mechanism tells which material the reaction took place in: 9 is
        // material 0, 10 is material 1. A fragment produced behind the plotted block does not
        // exist there yet, so its row is dropped; one produced in the block itself has no
        // distribution entering it.
        if (mechanism >= 9) {
            BLOCK *production = NthReactionMaterial(mechanism - 9);
            if (production == block)
                producedHere = true;
            else if (production && EarlierBlock(block, production) == block) {
                drop();
                continue;
            }
        }
        // The transport works on a copy, so the stored row keeps its values.
        Ccalc copy(*row);
        if (debug) {
            // The correlated set at the block, regridded on the argument.
            DistributionSet set;
            set.block = block;
            const uint8_t savedEntrance = DistributionsAtEntrance;
            DistributionsAtEntrance = atEntrance ? 1 : 0;
            const double result = copy.Transport(nullptr, &set, 0, false, false);
            // The flag is a global, so it is put back before the result is tested; the continue
            // below would otherwise leave it changed for later transports.
            DistributionsAtEntrance = savedEntrance;
            if (result == -777 || !set.HasContent()) {
                drop();
                continue;
            }
            set.SetArgument(argument, true);
            set.Validate();
            static const int deltaColumns[6] = {ColumnMomentumDown, ColumnMomentumUp, ColumnXDown,
                                                ColumnXUp,          ColumnYDown,      ColumnYUp};
            for (int s = 0; s < S; ++s) {
                // Kind 9 shows columns 1 to 6 in order, kind 18 the down and up pairs. A missing
                // column blanks this sub-plot alone, not the whole row.
                int column = kind == 18 ? deltaColumns[s] : s + 1;
                if (kind == 9 && column == argument) column = ColumnIntensity;
                BlockPlotCurves &p = out.plots[s];
                const distribution2 *source = column < set.count ? set.columns[column] : nullptr;
                if (!source || source->n < 2) {
                    p.weights[r] = -777;
                    continue;
                }
                // The set is destroyed at the end of this iteration, so the curve needs its own
                // copy. The y range comes from the raw values because the debug kinds are not
                // normalised.
                p.curves[r] = std::make_unique<distribution2>(*source);
                p.xmin = std::min(p.xmin, source->MinX());
                p.xmax = std::max(p.xmax, source->MaxX());
                p.ymin = std::min(p.ymin, source->MinValue());
                p.ymax = std::max(p.ymax, source->MaxValue());
            }
            // This text is written again for each row that gets here, so it ends up describing the
            // last one transported successfully.
            out.info2 = QStringLiteral(
                            "P<sub>-</sub>=%1<sup>MeV</sup>/<sub>c</sub>  P<sub>+</sub>=%2<sup>MeV</sup>/<sub>c</sub>  "
                            "dX<sub>P</sub>=%3<sup>mm</sup>  dY<sub>P</sub>=%4<sup>mm</sup>  "
                            "&sigma;(X)=%5<sup>mm</sup>  &sigma;(Y)=%6<sup>mm</sup>  "
                            "&sigma;(A<sub>X</sub>)=%7<sup>mr</sup>  &sigma;(A<sub>Y</sub>)=%8<sup>mr</sup>")
                            .arg(block->MeanMomentumSpread[0], 0, 'f', 0)
                            .arg(block->MeanMomentumSpread[1], 0, 'f', 0)
                            .arg(DeliveredValues.PositionSpread[0], 0, 'f', 1)
                            .arg(DeliveredValues.PositionSpread[1], 0, 'f', 1)
                            .arg(DeliveredValues.PositionWidth[0], 0, 'f', 1)
                            .arg(DeliveredValues.PositionWidth[1], 0, 'f', 1)
                            .arg(DeliveredValues.AngleWidth[0], 0, 'f', 1)
                            .arg(DeliveredValues.AngleWidth[1], 0, 'f', 1);
            continue;
        }
        if (kind == 10) {
            // The fragment's intensity against its energy at the block, then
            // the target's reaction-product map as the transport left it.
            DistributionSet set;
            set.block = block;
            if (copy.Transport(nullptr, &set, 0, false, false) == -777) {
                drop();
                continue;
            }
            std::unique_ptr<distribution> src[6];
            if (set.HasContent()) {
                set.SetArgument(ColumnEnergy, true);
                set.Validate();
                const distribution2 *intensity = set.count > ColumnIntensity ? set.columns[ColumnIntensity] : nullptr;
                if (intensity) src[0] = std::make_unique<distribution2>(*intensity);
            }
            std::unique_ptr<distribution> map[5];
            ProductMapCurves(map);
            for (int s = 1; s < 6; ++s) src[s] = std::move(map[s - 1]);
            for (int s = 0; s < S; ++s) {
                BlockPlotCurves &p = out.plots[s];
                // The curves are scaled to a given integral later, which needs a positive one to
                // start from; the negated test also drops a NaN.
                if (!src[s] || src[s]->n < 2 || !(src[s]->Integral() > 0)) {
                    p.weights[r] = -777;
                    continue;
                }
                p.xmin = std::min(p.xmin, src[s]->MinX());
                p.xmax = std::max(p.xmax, src[s]->MaxX());
                p.curves[r] = std::move(src[s]);
            }
            continue;
        }
        if (copy.Transport(nullptr, nullptr, 0, false, false) == -777) {
            drop();
            continue;
        }
        // The charge of the ion at this block's stage, needed for both rigidities. A row without a
        // charge for the stage is taken as fully stripped, q = Z.
        const int q = copy.stageCharges && stage < copy.stageCount ? copy.stageCharges[stage] : copy.Z;
        const BlockAperture *here[2] = {&block->ApertureX, &block->ApertureY};
        const BlockAperture *before[2] = {previous ? &previous->ApertureX : nullptr,
                                          previous ? &previous->ApertureY : nullptr};
        // Converts a momentum distribution by code: 0 magnetic rigidity, 1 energy per nucleon, 2
        // total kinetic energy, 3 electric rigidity. A null input gives null, which later becomes
        // a sub-plot without a curve.
        auto momentumTo = [&](const distribution *p, int what) -> std::unique_ptr<distribution> {
            if (!p) return nullptr;
            auto d = std::make_unique<distribution>(*p);
            if (what == 0)
                DistributionMomentumToBrho(q, *p, *d);
            else if (what == 1)
                DistributionMomentumToEnergy(copy, *p, *d);
            else if (what == 2) {
                DistributionMomentumToEnergy(copy, *p, *d);
                // The total energy is the energy per nucleon times the ion mass: 100 MeV/u at mass
                // 40 becomes 4000 MeV.
                d->ScaleX(copy.IonMass(copy.Z), true);
            } else
                copy.DistributionMomentumToErho(q, *p, *d);
            return d;
        };
        std::vector<std::unique_ptr<distribution>> src(S);
        switch (kind) {
        case 0:
            for (int plane = 0; plane < 2; ++plane) {
                if (!previous)
                    src[plane] = BeamGaussian(plane == 0 ? 1 : 3);
                else
                    src[plane] = CopyOf(producedHere ? here[plane]->Angle : before[plane]->Angle);
                src[2 + plane] = CopyOf(producedHere ? here[plane]->PositionCut : here[plane]->PositionUncut);
            }
            src[4] = momentumTo(block->ExitMomentum, 0);
            src[5] = momentumTo(block->ExitMomentum, 1);
            break;
        case 1:
            for (int plane = 0; plane < 2; ++plane) {
                src[plane] = !previous ? BeamGaussian(plane == 0 ? 1 : 3) : CopyOf(before[plane]->Angle);
                src[2 + plane] = CopyOf(here[plane]->Angle);
            }
            // A fragment born in this block did not enter it, so both input panels stay empty for
            // this row.
            if (producedHere) src[0].reset(), src[1].reset();
            break;
        case 2:
        case 3:
        case 13:
        case 14: {
            const int plane = kind == 2 || kind == 13 ? 0 : 1;
            src[0] = !previous ? BeamGaussian(plane == 0 ? 0 : 2) : CopyOf(before[plane]->PositionCut);
            // Kinds 2 and 3 show the position before and after the slits; 13 and 14 have a single
            // output panel and take the cut distribution.
            if (kind <= 3) {
                src[1] = CopyOf(here[plane]->PositionUncut);
                src[2] = CopyOf(here[plane]->PositionCut);
            } else {
                if (producedHere) src[0].reset();
                src[1] = CopyOf(here[plane]->PositionCut);
            }
            break;
        }
        case 4:
            src[0] = CopyOf(block->EntranceMomentum);
            src[1] = CopyOf(block->ExitMomentum);
            break;
        case 5:
        case 6:
            src[0] = momentumTo(block->EntranceMomentum, kind == 5 ? 1 : 2);
            src[1] = momentumTo(block->ExitMomentum, kind == 5 ? 1 : 2);
            break;
        case 7:
            src[0] = momentumTo(block->EntranceMomentum, 3);
            break;
        case 11:
            src[0] = momentumTo(block->EntranceMomentum, 0);
            break;
        case 8:
        case 12:
            src[0] = CopyOf(here[out.plane]->PositionUncut);
            break;
        default:
            break;
        }
        for (int s = 0; s < S; ++s) {
            BlockPlotCurves &p = out.plots[s];
            // Fewer than two points make no curve, so the sub-plot is marked empty for this row.
            if (!src[s] || src[s]->n < 2) {
                p.weights[r] = -777;
                continue;
            }
            p.xmin = std::min(p.xmin, src[s]->MinX());
            p.xmax = std::max(p.xmax, src[s]->MaxX());
            p.curves[r] = std::move(src[s]);
        }
    }
    OptionsRecord->Reaction = savedMechanism;

    out.condition = condition;
    if (debug) {
        // No normalisation: the ranges widened by a twentieth on both sides.
        for (BlockPlotCurves &p : out.plots) {
            // Still inverted means that no row gave a curve; the starting values are kept so that
            // this stays visible.
            if (p.xmin > p.xmax) continue;
            const double dx = std::fabs(p.xmax - p.xmin) / 20, dy = std::fabs(p.ymax - p.ymin) / 20;
            p.xmin -= dx;
            p.xmax += dx;
            p.ymin -= dy;
            p.ymax += dy;
        }
        return out;
    }
    // Normalisation to the rate up to the block (or the condition block).
    const int done = static_cast<int>(out.rows.size());
    for (int r = 0; r < done; ++r) {
        const Ccalc *row = out.rows[r];
        if (!row) continue;
        // The rate is looked up by row index, so the table must still be in the order it had
        // during the loop above.
        const double rate = RateUpToBlock(out.condition ? out.condition : block, r, false);
        auto column = [&](int j) {
            const int c = block->firstColumn + j;
            // A block without columns, or a row with too few values, yields the neutral factor 1.
            return block->firstColumn >= 0 && c < row->valueCount ? row->values[c] : 1.0;
        };
        const double f0 = column(0), fA = column(3) * column(4);
        for (int s = 0; s < S; ++s) {
            BlockPlotCurves &p = out.plots[s];
            if (p.weights[r] == -777 || !p.curves[r]) continue;
            double factor = 1;
            // With a condition block the rate already refers to that block, so the plotted block's
            // own factors are left out. Otherwise a rate of 200 with f0 = 0.25 gives a curve with
            // the integral 50.
            if (!out.condition) factor = out.layout.factors[s] == 1 ? f0 : out.layout.factors[s] == 2 ? fA : 1;
            p.curves[r]->NormalizeIntegral(std::fabs(rate * factor));
            p.integrals[r] = p.curves[r]->Integral();
            // NormalizeToMax brings the peak to 1 and returns the old maximum, which becomes the
            // weight. The integral has to be read before this step, and the absolute height is the
            // curve times its weight.
            const double weight = p.curves[r]->NormalizeToMax(false);
            p.weights[r] = weight > 0 ? weight : -777;
            if (p.weights[r] > 0) {
                p.ymin = std::min(p.ymin, weight);
                p.ymax = std::max(p.ymax, weight);
            }
        }
    }
    for (int s = 0; s < S; ++s) {
        BlockPlotCurves &p = out.plots[s];
        if (p.xmin > p.xmax) continue;
        // A tenth of the width is added on both sides: 100 to 200 becomes 90 to 210. An upper end
        // of exactly 0 is left alone. Momentum and energy cannot be negative, so a range of 5 to
        // 100, padded to -4.5, starts at 0 instead.
        const double pad = 0.1 * (p.xmax - p.xmin);
        p.xmin -= pad;
        if (p.xmax != 0) p.xmax += pad;
        const bool nonNegative = kind == 4 || kind == 5 || kind == 6 || (kind == 0 && s >= 4);
        if (nonNegative && p.xmin < 0 && p.xmax > 0) p.xmin = 0;
    }

    // Markers.
    auto widen = [](BlockPlotCurves &p, double a, double b) {
        p.xmin = std::min(p.xmin, std::min(a, b));
        p.xmax = std::max(p.xmax, std::max(a, b));
    };
    if (kind == 0 || kind == 1) {
        const BlockAperture *a[2] = {&block->ApertureX, &block->ApertureY};
        for (int plane = 0; plane < 2; ++plane)
            if (a[plane]->AcceptanceOn) {
                BlockPlotCurves &p = out.plots[plane];
                // An acceptance of 20 mrad makes the range reach at least from -24 to 24, so that
                // the marker's edges stay visible.
                widen(p, -1.2 * a[plane]->Acceptance, 1.2 * a[plane]->Acceptance);
                p.markerCentre = 0;
                p.markerHalfWidth = a[plane]->Acceptance;
            }
    }
    // Edges at -10 and 30 mm give the centre 10 and the half-width 20, and stretch the range to
    // cover -12 to 36. Slits that are not in use leave the half-width at 0, which means no marker.
    auto slitMarker = [&](int plane, int s) {
        if (s < 0 || s >= S) return;
        const SlitInterval &slit = plane == 0 ? block->ApertureX.Slits : block->ApertureY.Slits;
        if (!slit.Use) return;
        BlockPlotCurves &p = out.plots[s];
        widen(p, 1.2 * slit.MinusEdge, 1.2 * slit.PlusEdge);
        p.markerCentre = (slit.PlusEdge + slit.MinusEdge) / 2;
        p.markerHalfWidth = std::fabs(slit.PlusEdge - slit.MinusEdge) / 2;
    };
    switch (kind) {
    case 0:
        slitMarker(0, 2);
        slitMarker(1, 3);
        break;
    case 2:
        // The slits are drawn on the distribution that reaches them, the panel "output before
        // slits".
        slitMarker(0, 1);
        break;
    case 3:
        slitMarker(1, 1);
        break;
    case 13:
        slitMarker(0, 0);
        break;
    case 14:
        slitMarker(1, 0);
        break;
    case 8:
    case 12:
        slitMarker(out.plane, 0);
        break;
    default:
        break;
    }
    // Kind 0 shows the rigidity in its fifth panel and uses the X slits; kind 11 has one panel and
    // uses the dispersive plane found earlier. A centre of 3.01 Tm with a half-width of 0.05
    // widens the range to at least 2.95 to 3.07.
    if ((kind == 0 || kind == 11) && block->IsOptical()) {
        const int plane = kind == 0 ? 0 : out.plane;
        const int s = kind == 0 ? 4 : 0;
        double centre = 0, half = 0;
        if (RigidityWindow(block, plane, centre, half)) {
            widen(out.plots[s], centre - 1.2 * half, centre + 1.2 * half);
            out.plots[s].markerCentre = centre;
            out.plots[s].markerHalfWidth = half;
        }
    }
    for (BlockPlotCurves &p : out.plots)
        if (p.ymin <= p.ymax) p.ymin /= 10;
    return out;
}

// The order matters: rows and running sum are saved before the table is emptied, and mode and cup
// are in place before renew runs, so that it sees the changed chain. A null block gives no cup,
// and a charge-state mode that is already non-zero is kept.
ChargeStatePlotScope::ChargeStatePlotScope(BLOCK *block, std::function<void()> renewChain)
    : renew(std::move(renewChain))
{
    for (int r = 0; r <= ResultTableLast; ++r)
        if (ResultTable[r]) saved.push_back(new Ccalc(*ResultTable[r]));
    savedSum = ResultRateSum;
    ClearResultTable();
    savedMode = OptionsRecord ? OptionsRecord->ChargeStateMode : 0;
    if (OptionsRecord && OptionsRecord->ChargeStateMode == 0) OptionsRecord->ChargeStateMode = 1;
    if (block) cup = MakeBlock(BLOCK::FaradayCup, "faraday", block);
    if (renew) renew();
}

// Rows calculated under the temporary state are cleared first. The mode is restored and the cup
// deleted before renew, so that it works on the original chain, and the saved rows come back last.
ChargeStatePlotScope::~ChargeStatePlotScope()
{
    ClearResultTable();
    if (OptionsRecord) OptionsRecord->ChargeStateMode = savedMode;
    delete cup;
    if (renew) renew();
    if (!saved.empty()) {
        // The table takes over the saved copies, so they are not deleted here. The sum is set
        // after the loop so that the saved value stands, whatever the appending does to it.
        for (Ccalc *row : saved) AppendToResultTable(row);
        ResultRateSum = savedSum;
    }
}
