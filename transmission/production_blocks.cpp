// Production blocks: the first three reaction materials behind the stripper.
// A fragment that reaches one with enough rate is recorded there once as a
// primary, with its energies and distributions at the block, so that the
// reaction code can make its products there. A product of a production
// block starts its own transport in that block from the distributions
// stored with it, its production rate being the block's yield of it.
#include "core/distributions/distribution_set.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "optics/block_wedge.h"
#include "optics/calculated_fragment.h"
#include "optics/chain_queries.h"
#include "optics/result_columns.h"
#include "reactions/secondary_reaction_settings.h"
#include "reactions/secondary_reactions.h"
#include "transmission/transport.h"
#include "transmission/transverse_steps.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

BLOCK_Cible *CarriedTarget()
{
    return dynamic_cast<BLOCK_Cible *>(TargetBlock);
}

double RowValue(const Ccalc &f, int c)
{
    return c >= 0 && c < f.valueCount ? f.values[c] : 0.0;
}

// What the walk takes at the production block before the fragment is
// recorded: entrance and exit energies with their spreads and the copies of
// the carried set (or of its intensity over energy).
struct Pending
{
    double E1 = 0, dE1 = 0, E2 = 0, dE2 = 0;
    bool wholeSet = false;
    DistributionSet set;
    distribution intensity;
};
Pending &Taken()
{
    static Pending p;
    return p;
}

// The entry of the product carried alone (-1: every entry).
thread_local int CarriedPart = -1;

// Mean energy per nucleon of a momentum distribution and the energy its
// mean plus one sigma adds.
void EnergyAndSpread(const Ccalc &f, distribution *momentum, double &E, double &dE)
{
    E = dE = 0;
    if (!momentum || !(momentum->MaxValue() > 0)) return;
    const double mean = momentum->Mean();
    const double sigma = momentum->Sigma();
    E = f.EnergyFromMomentum(mean, 0);
    dE = f.EnergyFromMomentum(mean + sigma, 0) - E;
}

// The grid and values of from, the labels of to kept.
void CopyDistribution(distribution &to, const distribution *from)
{
    if (!from) return;
    const std::string name = to.name ? to.name : "", unit = to.unit ? to.unit : "";
    to.CopyFrom(*from);
    to.SetName(name.c_str());
    to.SetUnit(unit.c_str());
}

// The product's distribution interpolated onto the plain distribution d
// (normalized to the product's integral when asked), over the product's range.
void FromProduct(distribution *d, const distribution &source, bool normalize)
{
    if (!d) return;
    if (!(source.MaxValue() > 0)) {
        d->Clear();
        return;
    }
    d->SetRange(source.MinX(), source.MaxX());
    d->InterpolateFrom(source, normalize, 2, false);
    d->ResetStatistics();
}

// The "Gaussian" method keeps only point records of the product's
// distributions: each is filled as a Gaussian of the record's mean and sigma
// over its extent widened to mean +- 3 sigma at least (an energy to mean +-
// 8 sigma), the low end kept at 0 or above for an energy. (An energy
// record's extent is the spread of the places of the reaction in the block,
// which the momentum spread of the reaction widens: filled over the extent
// alone, a product with a wide spread lost most of it. A separator tuned to
// a neighbouring nucleus selects a product of the block far out in its
// energy tail: a fill cut at 3 sigma gave a product whose tune lies
// further out no rate at all. At 8 sigma the Gaussian is 1e-14 of its peak.)
void FromRecord(distribution *d, const DistributionSummary &record, bool energy)
{
    if (!d) return;
    const double sigma = record.sigma > 0 ? record.sigma : 1e-6;
    const double reach = energy ? 8 : 3;
    double limits[4] = {record.mean, sigma, record.mean - reach * sigma, record.mean + reach * sigma};
    if (record.high > record.low) {
        limits[2] = std::min(limits[2], record.low);
        limits[3] = std::max(limits[3], record.high);
    }
    if (energy && !(limits[3] > 0)) {
        d->Clear();
        return;
    }
    d->SetGaussianFromLimits(limits, energy);
    d->ResetStatistics();
}

// A distribution of the product; an empty one where a record built under
// another method has none.
const distribution &Slot(const D2calc &product, int slot)
{
    static const distribution none(0, 1, 1);
    const distribution *d = product.distributions.dist[slot].get();
    return d ? *d : none;
}

} // namespace

void TakeProductionEntrance(Ccalc &fragment, BLOCK *block)
{
    Pending &p = Taken();
    EnergyAndSpread(fragment, block->EntranceMomentum, p.E1, p.dE1);
    BLOCK_Cible *target = CarriedTarget();
    if (target) {
        DistributionSet &set = target->TargetDistributionSet;
        p.wholeSet = ProductionMaterialSettings.method == 2;
        if (p.wholeSet) {
            int argument;
            if (auto *wedge = dynamic_cast<BLOCK_Wedge *>(block)) {
                argument = wedge->Plane == 1 ? ColumnY : ColumnX;
            } else {
                const double dx = block->DispersionBefore(0), dy = block->DispersionBefore(1);
                argument = std::fabs(dx) < 0.01 && std::fabs(dy) < 0.01 ? ColumnX
                           : std::fabs(dx) <= std::fabs(dy)             ? ColumnY
                                                                        : ColumnX;
            }
            set.SetArgument(argument, true);
            p.set.CopyFrom(set);
        } else {
            set.SetArgument(ColumnEnergy, true);
            CopyDistribution(p.intensity, &set.Column(ColumnIntensity));
        }
    }
    ObserveStep(TransportStep::ProductionEntrance, block, fragment, 1.0);
}

void TakeProductionExit(Ccalc &fragment, BLOCK *block)
{
    Pending &p = Taken();
    EnergyAndSpread(fragment, block->ExitMomentum, p.E2, p.dE2);
    ObserveStep(TransportStep::ProductionExit, block, fragment, 1.0);
}

void RecordProductionPrimary(Ccalc &fragment, BLOCK *block, int stage)
{
    ObserveStep(TransportStep::ProductionPrimary, block, fragment, stage);
    if (CarriedPart >= 0) return;
    const Pending &p = Taken();
    const int k = ReactionMaterialIndex(block) - 1;
    const int mechanism = fragment.GetReaction();
    const bool product = mechanism >= 9 && mechanism <= 11;
    if (k < 0 || k >= ProductionBlockCount || !OptionsRecord) return;
    if ((product && !ProductionMaterialSettings.tertiary) || !(p.E2 > 0) || ChargeStateSearchActive ||
        IgnoreRateThreshold)
        return;
    P2calc parent(fragment, mechanism, stage);
    ParentList &list = ParentLists[k];
    if (FindParentOf(list, parent)) return;

    // Transmission from the target to the block, the block's charge ratio left out.
    double transmission = 1;
    if (TargetBlock) {
        for (BLOCK *b = TargetBlock; b; b = BLOCK::NextEnabled(b)) {
            transmission *= RowValue(fragment, b->firstColumn);
            if (b == block) break;
        }
        const double ratio = RowValue(fragment, block->firstColumn + 6);
        transmission = ratio != 0 ? transmission / ratio : 0.0;
    }
    double P;
    const double s4 = RowValue(fragment, Ccalc::TargetCrossSectionColumn);
    if (fragment.GetBeamFlag()) {
        P = 1;
    } else if (product) {
        BLOCK *start = NthReactionMaterial(mechanism - 9);
        P = start && start->material ? s4 * start->material->AtomsPerMillibarn() : 0.0;
    } else if (mechanism == 8) {
        P = s4;
    } else {
        const TransportSetup &setup = CurrentTransportSetup();
        P = s4 * setup.targetAtomsPerMb +
            RowValue(fragment, Ccalc::StripperCrossSectionColumn) * setup.stripperAtomsPerMb;
    }
    const double beam = CurrentTransportSetup().beamRate;
    parent.rate = beam * transmission * P;
    if (!(parent.rate > std::max(OptionsRecord->threshold, ProductionMaterialSettings.threshold))) return;

    ProductionDistributions &d = parent.distributions;
    const distribution *sources[ProductionSlotCount] = {block->ApertureX.Angle, block->ApertureY.Angle,
                                                        block->ApertureX.PositionCut, block->ApertureY.PositionCut,
                                                        p.wholeSet ? nullptr : &p.intensity};
    for (int slot = 0; slot < ProductionSlotCount; ++slot)
        if (sources[slot]) d.TakeFromBlock(*sources[slot], slot);
    if (p.wholeSet) {
        // The energy travels in the set; its summary is the entrance energy.
        d.summary[SlotEnergy].Set(p.E1, p.dE1, p.E1 - p.dE1, p.E1 + p.dE1);
        if (d.set) d.set->CopyFrom(p.set);
    }
    parent.energy = p.E1;
    parent.energySpread = p.dE1;
    parent.exitEnergy = p.E2;
    parent.exitSpread = p.dE2;
    parent.xSpread = block->ApertureX.PositionWidth;
    parent.ySpread = block->ApertureY.PositionWidth;
    parent.targetExitEnergy = RowValue(fragment, Ccalc::EnergyAfterTargetColumn);
    parent.targetExitDeviation = RowValue(fragment, Ccalc::EnergyAfterTargetColumn + 1);
    P2calc *stored = list.AppendCopy(parent);
    stored->products = MakeProductionProducts(*stored, k);
}

// The "Dispersion" product re-expressed over energy, from the sets of its
// entries (one per parent). An entry's set runs over the place across the
// block: the product's energy there follows the parent's (behind a
// dispersive stage a line in energy over the place), widened by the
// reaction's spread, which does not depend on the place. The carried set
// keeps the two apart: its points run over the reaction's spread about the
// energy at the parent's mean place (an asymmetric Gaussian of the entry's
// lower and upper spreads, of integral the entry's yield), and each point
// carries the parent's places as its position spread with the energy the
// line gives over that spread as its energy spread: the optics pair the two
// spreads edge with edge, so a stage that undoes the dispersion of the
// places (an achromatic one) undoes it for every point, and the product
// reaches the focus with the reaction's spread alone, whatever the shape of
// its parent's places. (Summed over the places into one mean position per
// energy, a parent piled against a slit gave positions that no longer
// followed the energy: its products' far tail came out wrong by orders of
// magnitude.) Where several parents give the same energy, the point takes
// the places of the parent that gives most there: a mean over parents that
// reach the block at different rigidities lies between their places, with
// a spread that spans them, and its tail passed where neither parent's
// products can. (The row of such a product comes from each parent's part
// carried alone, see ProductionPartsCarriedApart; this set of all the
// parts gives the distributions.)
static void SpectrumOverEnergy(const D2calc &product, int across, DistributionSet &set)
{
    const int other = across == ColumnX ? ColumnY : ColumnX;
    // One entry's parent: its mean place across the block and in the other
    // plane, the spread of its places, the product's energy at the mean
    // place with its lower and upper spreads, and the energy the line over
    // the places gains across one spread (negative for a line that falls).
    struct Parent
    {
        double Y, at, atOther, spread, E, down, up, along;
    };
    std::vector<Parent> parents;
    int index = -1;
    for (const P2D &entry : product.entries) {
        ++index;
        if (CarriedPart >= 0 && index != CarriedPart) continue;
        const DistributionSet *s = entry.distributions.set.get();
        if (!s || !s->columns || !(entry.yield > 0)) continue;
        const distribution2 &I = s->Column(ColumnIntensity), &E = s->Column(ColumnEnergy);
        const distribution2 &argument = s->Column(s->argument);
        auto position = [&](int column, int a) {
            return s->argument == column ? (argument.x ? argument.x[a] : argument.Abscissa(a))
                                         : s->Column(column).values[a];
        };
        double W = 0, x = 0, x2 = 0, y = 0, e = 0, xe = 0, down = 0, up = 0;
        for (int a = 0; a <= I.n; ++a) {
            const double w = I.values[a];
            if (!(w > 0) || !(E.values[a] > 0)) continue;
            const double xa = position(across, a);
            W += w;
            x += w * xa;
            x2 += w * xa * xa;
            y += w * position(other, a);
            e += w * E.values[a];
            xe += w * xa * E.values[a];
            down += w * std::max(0.0, s->Column(ColumnEnergyDown).values[a]);
            up += w * std::max(0.0, s->Column(ColumnEnergyUp).values[a]);
        }
        if (!(W > 0)) continue;
        Parent p{entry.yield, x / W, y / W, 0, e / W, down / W, up / W, 0};
        const double variance = x2 / W - p.at * p.at;
        if (variance > 0) {
            p.spread = std::sqrt(variance);
            p.along = (xe / W - p.at * p.E) / variance * p.spread;
        }
        parents.push_back(p);
    }
    double lo = 0, hi = 0;
    bool any = false;
    for (const Parent &p : parents) {
        // Out to 8 spreads: a separator tuned to a neighbouring nucleus
        // selects the product far out in its tail (the Gaussian is 1e-14 of
        // its peak there).
        const double l = std::max(0.0, p.E - 8 * p.down), h = p.E + 8 * p.up;
        lo = any ? std::min(lo, l) : l;
        hi = any ? std::max(hi, h) : h;
        any = true;
    }
    distribution2 &energy = set.Column(ColumnEnergy);
    distribution2 &intensity = set.Column(ColumnIntensity);
    set.SetArgument(ColumnEnergy, false);
    const int n = energy.n;
    if (!any || !(hi > lo)) hi = lo + 1e-3;
    const double step = (hi - lo) / std::max(1, n);
    const int placeDown = across == ColumnX ? ColumnXDown : ColumnYDown;
    const int placeUp = across == ColumnX ? ColumnXUp : ColumnYUp;
    for (int i = 0; i <= n; ++i) {
        const double e = lo + step * i;
        double sum = 0, most = 0;
        const Parent *dominant = nullptr;
        for (const Parent &p : parents) {
            // A spread below the grid's step is taken as the step (a
            // parent of a single energy still lands on the grid).
            const double sl = std::max(p.down, step), su = std::max(p.up, step);
            const double u = (e - p.E) / (e < p.E ? sl : su);
            const double w = p.Y * std::exp(-0.5 * u * u) / (std::sqrt(M_PI / 2) * (sl + su));
            sum += w;
            if (!dominant || w > most) {
                dominant = &p;
                most = w;
            }
        }
        energy.SetX(i, e);
        energy.values[i] = e;
        intensity.values[i] = sum;
        const Parent none{0, 0, 0, 0, 0, 0, 0, 0};
        const Parent &p = dominant ? *dominant : none;
        set.Column(across).values[i] = p.at;
        set.Column(other).values[i] = p.atOther;
        // The optics take the lower edge of the place with the lower edge of
        // the momentum: a line that falls over the places turns the place's
        // edges round (the energy spreads cannot be negative).
        const double edge = p.along < 0 ? -p.spread : p.spread;
        set.Column(placeDown).values[i] = edge;
        set.Column(placeUp).values[i] = edge;
        set.Column(ColumnEnergyDown).values[i] = std::fabs(p.along);
        set.Column(ColumnEnergyUp).values[i] = std::fabs(p.along);
    }
    set.SyncGrids();
    intensity.NormalizeToMax(false);
}

bool StartInProductionBlock(Ccalc &fragment, BLOCK *block)
{
    const int k = ReactionMaterialIndex(block) - 1;
    BLOCK_Cible *target = CarriedTarget();
    auto *matter = dynamic_cast<BLOCK_Compound *>(block);
    const D2calc *product =
        k >= 0 && k < ProductionBlockCount ? FindProductOf(ProductLists[k], fragment) : nullptr;
    if (!target || !matter || !product || !block->material) return false;
    const int method = ProductionMaterialSettings.method;

    // The production rate through the target's unreacted factor: the yield
    // over what the block's atoms and the beam make of the cross section.
    const double beam = CurrentTransportSetup().beamRate;
    const double made = std::max(product->meanCrossSection * block->material->AtomsPerMillibarn(), 1e-10);
    target->UnreactedFactor = beam > 0 ? std::min(1.0, product->yield / made / beam) : 0.0;
    target->Transmission(fragment.values);
    for (distribution *d : {block->ApertureX.PositionUncut, block->ApertureY.PositionUncut})
        if (d) d->Clear();

    // Angles and positions from the product's distributions.
    TargetDistributionGroup *groups[2] = {&target->GroupX, &target->GroupY};
    BlockAperture *apertures[2] = {&block->ApertureX, &block->ApertureY};
    const DistributionSummary *records = product->distributions.summary;
    for (int plane = 0; plane < 2; ++plane) {
        if (method == 1) {
            FromRecord(groups[plane]->Members[1], records[SlotAngleX + plane], false);
            FromRecord(apertures[plane]->PositionCut, records[SlotPositionX + plane], false);
        } else {
            FromProduct(groups[plane]->Members[1], Slot(*product, SlotAngleX + plane), true);
            if (method != 2)
                FromProduct(apertures[plane]->PositionCut, Slot(*product, SlotPositionX + plane), false);
        }
        if (distribution *gateA = groups[plane]->Members[2]) gateA->SetRange(-0.0005, 0.0005);
    }
    for (BlockAperture *a : apertures)
        if (a->Angle && groups[0]->Members[1]) a->Angle->CopyFrom(*groups[0]->Members[1]);

    // The carried set.
    DistributionSet &set = target->TargetDistributionSet;
    const int N = DistributionPointCount;
    auto ramp = [N](distribution2 &c) {
        for (int i = 0; i <= c.n; ++i) c.values[i] = -5e-6 * N + 1e-5 * i;
        c.ResetStatistics();
    };
    set.TakeNucleus(fragment);
    const DistributionSet *productSet = product->distributions.set.get();
    if (method == 2 && productSet && productSet->columns) {
        const int n = set.pointCount;
        set.Adopt(*productSet);
        set.pointCount = n;
        set.Column(ColumnIntensity).NormalizeToMax(false);
        const int first = set.argument == ColumnY ? 1 : 0;
        for (int plane : {first, 1 - first}) {
            if (plane != first) set.SetArgument(plane == 0 ? ColumnX : ColumnY, true);
            if (distribution *oc = apertures[plane]->PositionCut)
                CopyDistribution(*oc, &set.Column(ColumnIntensity));
        }
        // The set then runs over energy, as with the other methods: over
        // the reaction's spread, each point carrying its parent's places.
        // (Carried in the points' spread columns instead, the product's
        // momentum spread was no longer seen by the optics across the
        // points: a wedge put back the dispersion of the points, not that of
        // their spreads, and the product came out too wide behind it.)
        SpectrumOverEnergy(*product, productSet->argument == ColumnY ? ColumnY : ColumnX, set);
        for (int c : {ColumnAngleX, ColumnAngleY}) ramp(set.Column(c));
        set.MomentumFromEnergy(false);
        set.SetArgument(ColumnMomentum, true);
    } else {
        set.SetArgument(ColumnEnergy, false);
        distribution2 &energy = set.Column(ColumnEnergy);
        const distribution &e = Slot(*product, SlotEnergy);
        distribution grid(e.MinX(), e.MaxX(), energy.n);
        if (method == 1)
            FromRecord(&grid, records[SlotEnergy], true);
        else
            grid.InterpolateFrom(e, false, 2, false);
        distribution2 &intensity = set.Column(ColumnIntensity);
        for (int i = 0; i <= energy.n; ++i) {
            energy.SetX(i, grid.Abscissa(i));
            energy.values[i] = grid.Abscissa(i);
            intensity.values[i] = std::max(0.0, grid.values[i]);
        }
        set.SyncGrids();
        for (int c : {ColumnEnergyDown, ColumnEnergyUp}) set.Column(c).Clear();
        for (int c : {ColumnX, ColumnY, ColumnAngleX, ColumnAngleY}) ramp(set.Column(c));
        set.MomentumFromEnergy(false);
        set.SetArgument(ColumnMomentum, true);
    }

    // The block's own factors and widths.
    if (OptionsRecord && OptionsRecord->ChargeStateMode && block->columnCount > 6)
        matter->ChargeStateFactor = RowValue(fragment, block->firstColumn + 6);
    matter->UnreactedFactor = 1;
    matter->UnstoppedFactor = 1;
    block->Transmission(fragment.values);
    const double widths[2] = {product->bestXSpread, product->bestYSpread};
    for (int plane = 0; plane < 2; ++plane) {
        const double w = widths[plane];
        apertures[plane]->PositionWidth = w;
        if (w <= 0) continue;
        if (distribution *s = groups[plane]->Members[0]) {
            s->SetRange(-3 * w, 3 * w);
            s->SetGaussian(-3 * w, 3 * w, 0, w);
        }
        distribution *oc = apertures[plane]->PositionCut;
        if (oc && !(oc->MaxValue() > 0 && oc->Sigma() >= w)) {
            oc->SetRange(-3 * w, 3 * w);
            oc->SetGaussian(-3 * w, 3 * w, 0, w);
        }
    }
    block->MeanSpreads(set);
    block->SetToMomentum(fragment, 1);
    return ObserveStep(TransportStep::ProductionStart, block, fragment, 1.0) > 0;
}

std::vector<std::pair<int, double>> ProductionPartsCarriedApart(const Ccalc &fragment)
{
    std::vector<std::pair<int, double>> parts;
    const int mechanism = fragment.GetReaction();
    if (mechanism < 9 || mechanism > 11 || ProductionMaterialSettings.method != 2 || CarriedPart >= 0)
        return parts;
    const int k = mechanism - 9;
    if (k >= ProductionBlockCount || !NthReactionMaterial(k)) return parts;
    const D2calc *product = FindProductOf(ProductLists[k], fragment);
    if (!product) return parts;
    int index = -1;
    for (const P2D &entry : product->entries) {
        ++index;
        const DistributionSet *s = entry.distributions.set.get();
        if (s && s->columns && entry.yield > 0 && s->Column(ColumnIntensity).MaxValue() > 0)
            parts.emplace_back(index, entry.yield);
    }
    if (parts.size() < 2) parts.clear();
    return parts;
}

ProductionPartScope::ProductionPartScope(int entry) : saved(CarriedPart)
{
    CarriedPart = entry;
}

ProductionPartScope::~ProductionPartScope()
{
    CarriedPart = saved;
}
