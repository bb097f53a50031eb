// Matter of the chain behind the stripper: wedges, degraders, detectors and
// the gas of a gas-filled separator. Every point of the fragment's
// correlated set is slowed on its own, through the thickness at its own
// transverse position, so that a wedge behind a dispersive stage turns the
// position-momentum correlation into the energy-loss correlation that the
// next dipole selects on. The steps also widen the energy spreads by
// straggling and the thickness spread, the angles and positions by angular
// and lateral straggling, and multiply the block's survival factors.
#include "core/distributions/convolution.h"
#include "core/distributions/distribution_set.h"
#include "core/nuclei/kinematics.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "matter/stopping/energy_loss.h"
#include "matter/stopping/layer_energy_table.h"
#include "matter/stopping/straggling.h"
#include "optics/block.h"
#include "optics/block_gfs.h"
#include "optics/block_matter.h"
#include "optics/block_optic.h"
#include "optics/block_wedge.h"
#include "optics/calculated_fragment.h"
#include "reactions/fusion.h"
#include "reactions/reaction_product_map.h"
#include "transmission/layer_reactions.h"
#include "transmission/transport.h"
#include "transmission/transverse_steps.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double MaximumStragglingAngle = 15.0; // mrad

BLOCK_Cible *CarriedTarget()
{
    return dynamic_cast<BLOCK_Cible *>(TargetBlock);
}

double RowValue(const Ccalc &f, int c)
{
    return c >= 0 && c < f.valueCount ? f.values[c] : 0.0;
}

// The thickness spread of a matter block (mg/cm2): the material's thickness
// error, and for a wedge in quadrature its departure from the central
// thickness at the apertures' position widths (which follow the fragment).
double ThicknessSpread(BLOCK_Compound &block)
{
    const double error = block.Thickness(3) > 0 ? block.ThicknessError(3) : 0.0;
    if (block.kind != BLOCK::Wedge) return error;
    const double atWidths = block.GetThickness(block.ApertureX.PositionWidth, block.ApertureY.PositionWidth);
    return std::hypot(std::fabs(BlockThickness(&block) - atWidths), error);
}

// The target's reaction-product map while the fragment is carried in wide
// kinematics (fission-type mechanisms and two-body reactions, not the
// unreacted beam); null otherwise or when the map has no maps.
ReactionProductMap *WideMap(Ccalc &f)
{
    const int mechanism = OptionsRecord ? OptionsRecord->Reaction : 0;
    if (mechanism < 2 || mechanism > 7 || f.GetBeamFlag()) return nullptr;
    BLOCK_Cible *target = CarriedTarget();
    ReactionProductMap *map = target ? target->ProductMap.get() : nullptr;
    return map && map->HasMaps() ? map : nullptr;
}

// The map's energies carried through the layer: the points' momenta before
// and after it, taken at the map's grid of points.
void CarryMap(ReactionProductMap &map, const Ccalc &f, const std::vector<double> &before,
              const std::vector<double> &after)
{
    const int n = int(before.size()) - 1;
    std::vector<double> b(map.NP + 1), a(map.NP + 1);
    for (int j = 0; j <= map.NP; ++j) {
        const double at = map.NP > 0 ? double(j) * n / map.NP : 0.0;
        const int i = std::min(int(at), std::max(n - 1, 0));
        const double w = n > 0 ? at - i : 0.0;
        b[j] = before[i] + w * (before[std::min(i + 1, n)] - before[i]);
        a[j] = after[i] + w * (after[std::min(i + 1, n)] - after[i]);
    }
    map.SetFromTables(f, b.data(), a.data());
}

// What differs between a matter block and the gas of a gas-filled separator.
struct Layer
{
    BLOCK *block;
    Compound &material;
    double thickness;       // mg/cm2 along the path
    double spread;          // thickness spread, mg/cm2 (0: none)
    bool wedge;             // the thickness follows the position
    int momentumMode;       // the block's momentum distribution written from the set
    double referenceEnergy; // MeV/u, for the lateral straggling (and the gas's slices)
    double &unreacted;      // the survival factors multiplied here
    double &unstopped;
};

void ClearStopped(BLOCK *b, DistributionSet &set)
{
    for (BlockAperture *a : {&b->ApertureX, &b->ApertureY})
        for (distribution *d : {a->PositionUncut, a->PositionCut, a->Angle})
            if (d) d->Clear();
    if (b->ExitMomentum) {
        b->ExitMomentum->SetRange(-1, 0);
        b->ExitMomentum->Clear();
    }
    set.Column(ColumnIntensity).Clear();
}

double CarryThroughLayer(Ccalc &f, Layer &layer, bool gas)
{
    BLOCK_Cible *target = CarriedTarget();
    if (!target) return 1.0;
    DistributionSet &set = target->TargetDistributionSet;
    const double landau = OptionsRecord->EnerStrag_shape == 1 ? 2.0 : 1.0;

    // The argument is the transverse position that spreads most.
    auto range = [&set](int c) {
        const distribution2 &d = set.Column(c);
        return d.MaxValue() - d.MinValue();
    };
    set.SetArgument(range(ColumnX) > range(ColumnY) ? ColumnX : ColumnY, false);
    if (!set.valid) {
        // The momentum spreads are written anew below for every point before
        // anything reads them: they only take the new grid.
        int regridded[SetColumnCount];
        int m = 0;
        for (int k = 0; k < set.count; ++k)
            if (k != set.argument && k != ColumnMomentumDown && k != ColumnMomentumUp) regridded[m++] = k;
        if (set.ResampleColumns(regridded, m)) {
            for (int k : {ColumnMomentumDown, ColumnMomentumUp}) set.Column(k).SetXFrom(set.Column(set.argument));
            set.valid = 1;
        }
    }

    distribution2 &energy = set.Column(ColumnEnergy);
    distribution2 &down = set.Column(ColumnEnergyDown);
    distribution2 &up = set.Column(ColumnEnergyUp);
    distribution2 &pDown = set.Column(ColumnMomentumDown);
    distribution2 &pUp = set.Column(ColumnMomentumUp);
    const distribution2 &xs = set.Column(ColumnX);
    const distribution2 &ys = set.Column(ColumnY);
    const int n = energy.n;
    // Work storage kept from layer to layer.
    thread_local std::vector<double> momenta, fitted, before, thick, straggling;
    momenta.assign(n + 1, 0.0);
    const distribution2 &entering = set.Column(ColumnMomentum);
    before.assign(entering.values, entering.values + n + 1);
    auto *compound = dynamic_cast<BLOCK_Compound *>(layer.block);
    const double tau = layer.spread;
    double highest = -1e300;
    IonSlowingSteps slowing(f, layer.material);
    // Thickness and energy straggling of every point.
    thick.assign(n + 1, 0.0);
    straggling.assign(n + 1, 0.0);
    for (int i = 0; i <= n; ++i) {
        thick[i] =
            layer.wedge && compound ? compound->GetThickness(xs.values[i], ys.values[i]) : layer.thickness;
        const double E = energy.values[i];
        straggling[i] = E > 0 ? std::max(0.0, f.EnergyStraggling(E, layer.material, thick[i])) : 0.0;
    }
    const IonKinematics ion(f.IonMass(f.q));
    for (int i = 0; i <= n; ++i) {
        const double E = energy.values[i];
        const double d = std::fabs(down.values[i]);
        const double u = std::fabs(up.values[i]);
        const double t = thick[i];
        auto after = [&](double at, double thickness) { return slowing.EnergyAfterSigned(at, thickness); };
        const double e = after(E, t);
        const double eLow = gas && d <= 0 ? e : after(E - d, t);
        const double eHigh = after(E + u, t);
        const double s = straggling[i];
        double sq = (e - eLow) * (e - eLow) + landau * landau * s * s;
        double su = (eHigh - e) * (eHigh - e) + s * s;
        if (tau > 0) {
            const double eThick = after(E, t + tau);
            const double eThin = after(E, t - tau);
            sq += (e - eThick) * (e - eThick);
            su += (eThin - e) * (eThin - e);
        }
        energy.values[i] = e;
        down.values[i] = std::sqrt(std::max(0.0, sq));
        up.values[i] = std::sqrt(std::max(0.0, su));
        const double p = ion.Momentum(e);
        pDown.values[i] = std::fabs(p - ion.Momentum(e - down.values[i]));
        pUp.values[i] = std::max(0.0, ion.Momentum(e + up.values[i]) - p);
        momenta[i] = p;
        highest = std::max(highest, e + up.values[i]);
    }
    for (distribution2 *c : {&energy, &down, &up, &pDown, &pUp}) c->ResetStatistics();

    if (!(highest > 0)) {
        ClearStopped(layer.block, set);
        layer.unstopped = 0;
        return 0.0;
    }

    // The momenta as a single-valued function of the argument.
    fitted.assign(n + 1, 0.0);
    set.Column(ColumnIntensity)
        .FitCorrelation(momenta.data(), fitted.data(), false,
                        OptionsRecord->TransformFitMode, OptionsRecord->TransformKeepLevel != 0);
    if (ReactionProductMap *map = WideMap(f)) CarryMap(*map, f, before, momenta);
    distribution2 &momentum = set.Column(ColumnMomentum);
    for (int i = 0; i <= n; ++i) momentum.values[i] = fitted[i];
    momentum.ResetStatistics();
    layer.block->SetToMomentum(f, layer.momentumMode);
    set.EnergyFromMomentum(false);

    // Survival against nuclear reactions, slice by slice through the layer.
    const int slices = std::max(int(DistributionPointCount), 1);
    const double n0 = layer.material.AtomsPerMillibarn();
    const double slice = layer.thickness / slices;
    double E;
    if (gas) {
        E = layer.referenceEnergy;
    } else {
        const distribution2 &w = set.Column(ColumnIntensity);
        const distribution2 &es = set.Column(ColumnEnergy);
        double sw = 0, swe = 0;
        for (int i = 0; i <= es.n; ++i)
            if (es.values[i] > 0 && w.values[i] > 0) {
                sw += w.values[i];
                swe += w.values[i] * es.values[i];
            }
        E = sw > 0 ? slowing.EnergyAfterSigned(swe / sw, -layer.thickness) : 0.0;
    }
    // The slices' energies from the range: E_k = E - E(R) + E(R - k t/N), the
    // energy behind k slices as the range tables give it. The survival is the
    // product of the slices' exp(-sigma_k n0 / N), taken as one exponential of
    // the sum.
    thread_local std::vector<double> sliceEnergies;
    sliceEnergies.assign(slices + 1, 0.0);
    if (E > 0 && std::isfinite(E))
        slowing.EnergiesAlongPath(E, slice, slices, sliceEnergies.data());
    else
        sliceEnergies[0] = E;
    double factor = layer.unreacted;
    ReactionCSOfMaterial reactionCS(f, layer.material);
    const double sigmaSum = SliceCrossSectionSum(reactionCS, sliceEnergies.data(), slices, gas, true);
    factor *= std::exp(-sigmaSum * n0 / slices);
    layer.unreacted = factor;

    // Lateral straggling widens the positions.
    const double sL = f.LateralStraggling(layer.referenceEnergy, layer.material, layer.thickness);
    BLOCK *b = layer.block;
    b->ApertureX.PositionWidth = std::hypot(b->ApertureX.PositionWidth, sL);
    b->ApertureY.PositionWidth = std::hypot(b->ApertureY.PositionWidth, sL);
    b->SmearPositions(sL);
    b->MeanSpreads(set);
    return 1.0;
}

} // namespace

double SliceCrossSectionSum(ReactionCSOfMaterial &cs, const double *energies, int slices, bool gas,
                            bool exactAll)
{
    auto at = [&](int k) {
        const double e = energies[k];
        return gas ? std::max(0.0, cs.At(e)) : std::max(cs.At(std::max(e, 0.01)), 1e-5);
    };
    if (exactAll) {
        double sum = 0;
        for (int k = 0; k < slices; ++k) sum += at(k);
        return sum;
    }
    // The energy falls monotonically along the path. Over eight slices the
    // cross section is taken exactly at both ends and in the middle; where
    // these three differ by at most a thousandth, the slices between them
    // take the parabola through the three (the cross section is smooth
    // there, or jumps by less than that where its formula changes), and
    // elsewhere (steep rises near the end of the range, extrema over a wide
    // energy span) every slice is taken exactly.
    constexpr int Stride = 8;
    constexpr double Flat = 1e-3;
    double sum = 0;
    int a = 0;
    double sa = at(0);
    while (a < slices - 1) {
        const int b = std::min(a + Stride, slices - 1);
        const double sb = at(b);
        sum += sa;
        if (b - a >= 2) {
            const int m = a + (b - a) / 2;
            const double sm = at(m);
            const bool flat = std::fabs(sb - sa) <= Flat * sa && std::fabs(sm - sa) <= Flat * sa;
            const double tm = double(m - a) / (b - a);
            for (int i = a + 1; i < b; ++i) {
                if (i == m) {
                    sum += sm;
                } else if (!flat) {
                    sum += at(i);
                } else {
                    const double t = double(i - a) / (b - a);
                    sum += sa * (t - tm) * (t - 1) / tm + sm * t * (t - 1) / (tm * (tm - 1)) +
                           sb * t * (t - tm) / (1 - tm);
                }
            }
        }
        a = b;
        sa = sb;
    }
    return sum + sa;
}

double BLOCK::MatterTransport(Ccalc &fragment)
{
    auto *compound = dynamic_cast<BLOCK_Compound *>(this);
    const double thickness = BlockThickness(this);
    if (!compound || !material || thickness == 0 || !TransportAlive || !CarriedTarget()) {
        if (EntranceMomentum && ExitMomentum) ExitMomentum->CopyFrom(*EntranceMomentum);
        return ObserveStep(TransportStep::MatterTransport, this, fragment, 1.0);
    }
    const double reference = fragment.EnergyFromMomentum(
        GetMomentum(fragment, RowValue(fragment, Ccalc::EnergyAfterTargetColumn), false), 0);
    Layer layer{this,
                *material,
                thickness,
                ThicknessSpread(*compound),
                kind == Wedge,
                1,
                reference,
                compound->UnreactedFactor,
                compound->UnstoppedFactor};
    const double r = CarryThroughLayer(fragment, layer, false);
    return ObserveStep(TransportStep::MatterTransport, this, fragment, r);
}

double BLOCK::GasTransport(Ccalc &fragment)
{
    auto *gfs = dynamic_cast<BLOCK_GFS *>(this);
    double r;
    if (!gfs || gfs->GasMode != 1) {
        r = 2.0;
    } else if (gfs->Gas().Thickness(3) <= 0) {
        r = 3.0;
    } else if (!TransportAlive || !CarriedTarget()) {
        r = 1.0;
    } else {
        const double reference = EntranceMomentum ? fragment.EnergyFromMomentum(EntranceMomentum->Mean(), 0) : 0.0;
        Layer layer{this,      gfs->Gas(),           gfs->Gas().Thickness(3), 0.0, false, 0,
                    reference, gfs->UnreactedFactor, gfs->UnstoppedFactor};
        r = CarryThroughLayer(fragment, layer, true);
    }
    return ObserveStep(TransportStep::GasTransport, this, fragment, r);
}

void BLOCK::MatterAngularSpread(Ccalc &fragment)
{
    BLOCK_Cible *target = CarriedTarget();
    if (TransportAlive && target) {
        Compound *layer = material;
        double thickness = BlockThickness(this);
        if (auto *gfs = dynamic_cast<BLOCK_GFS *>(this)) {
            layer = gfs->GasMode == 1 ? &gfs->Gas() : nullptr;
            thickness = layer ? layer->Thickness(3) : 0.0;
        }
        if (kind == Stripper && OptionsRecord && OptionsRecord->Reaction == 8) layer = nullptr;
        const bool wide = OptionsRecord && OptionsRecord->Reaction >= 2 && OptionsRecord->Reaction <= 7 &&
                          !fragment.GetBeamFlag();
        BLOCK *prev = PrevEnabled(this);
        double theta = 0;
        if (layer && thickness != 0 && ExitMomentum && ExitMomentum->MaxValue() > 0) {
            // The straggling along the path from the energy the fragment enters with (taken back
            // from the exit's mean through the layer): it grows as the fragment slows down. The
            // whole thickness at the exit energy alone scatters it as if it were that slow all the
            // way: too wide behind a thick layer (42S through 1 g/cm2 of aluminium from 100 MeV/u:
            // 5.54 mrad against the 5.16 mrad of the rates integrated along the path).
            const double E =
                std::max(fragment.EnergyFromMomentum(std::max(ExitMomentum->Mean(), 0.0), 0), 0.5);
            const double entrance =
                thickness > 0 ? IonSlowingSteps(fragment, *layer).EnergyAfterSigned(E, -thickness) : 0.0;
            theta = entrance > E && std::isfinite(entrance)
                        ? AngularStragglingAlongPath(fragment, entrance, *layer, thickness, -1)
                        : fragment.AngularStraggling(E, *layer, thickness);
            theta = std::min(theta, MaximumStragglingAngle);
        }
        // An empty distribution of the initial angles carried from the
        // target takes the straggling only where a block behind reads it (a
        // gas-filled separator reads them itself after this step).
        auto initialAnglesRead = [this] {
            return kind == GasFilledSeparator || TargetPlanesReadBehind(this);
        };
        TargetDistributionGroup *groups[2] = {&target->GroupX, &target->GroupY};
        BlockAperture *apertures[2] = {&ApertureX, &ApertureY};
        BlockAperture *previous[2] = {prev ? &prev->ApertureX : nullptr, prev ? &prev->ApertureY : nullptr};
        for (int plane = 0; plane < 2; ++plane) {
            distribution *oA = apertures[plane]->Angle;
            if (oA && previous[plane] && previous[plane]->Angle && previous[plane]->Angle != oA)
                oA->CopyFrom(*previous[plane]->Angle);
            if (theta <= 0) continue;
            // Folded so that the variance grows by theta^2 whatever the grid: a Gaussian of
            // theta sampled on a grid whose step exceeds it is taken as a sharp line by the
            // convolution, and a chain of thin layers would add no straggling at all.
            if (distribution *currA = groups[plane]->Members[1])
                if (currA->MaxValue() > 0 || initialAnglesRead()) FoldGaussianExactly(*currA, theta, 2, true);
            if (distribution *gateA = groups[plane]->Members[2])
                if (gateA->MaxX() - gateA->MinX() > 0.01) FoldGaussianExactly(*gateA, theta, 3, true);
            if (oA) {
                FoldGaussianExactly(*oA, theta, wide ? 2 : 3, true);
                if (oA->step > 1e10) oA->SetGaussian(-1000, 1000, 0, 300);
                BlockDebugDump(*oA, "A-Mater", this, plane);
            }
            // The map's fragments take the straggling through the angle
            // spread that is folded with its projections (a copy of the
            // beam's angles, folded as they are: linear on a logarithmic
            // scale; on a linear scale the resampling widened it by up to a
            // sixth of a step squared at each fold).
            if (ReactionProductMap *map = WideMap(fragment))
                if (distribution *working = plane == 0 ? map->workingX.get() : map->workingY.get())
                    if (working->MaxValue() > 0) FoldGaussianExactly(*working, theta, 2, true);
        }
        // The stripper's angle width, which the plots' titles show, taken again now that its angles
        // are this fragment's: the stripper step takes it before its "o_A" is copied from the target
        // and folded here, so that width is the previous fragment's, shown in the titles for this one
        // (TransportRateTest.TheStrippersAngleWidthIsTheTransportedFragments).
        if (this == StripperBlock)
            for (BlockAperture *a : apertures)
                if (a->Angle) a->AngleWidth = a->Angle->SigmaFromFWHM(nullptr);
    }
    ObserveStep(TransportStep::MatterAngularSpread, this, fragment, 1.0);
}

void BLOCK::SmearPositions(double w)
{
    const double halfWidths = BeamEmittance ? (*BeamEmittance)[0] + (*BeamEmittance)[2] : 0.0;
    if (w < 0.005 * halfWidths || w <= 0) return;
    BLOCK_Cible *target = CarriedTarget();
    if (!target) return;
    OPTICAL_MATRIX m;
    CumulativeMatrix(&m);
    const double gains[2] = {std::max(std::fabs(m(0, 0)), 0.01), std::max(std::fabs(m(2, 2)), 0.01)};
    distribution gauss(-3 * w, 3 * w, DistributionPointCount);
    gauss.SetGaussian(-3 * w, 3 * w, 0, w);
    TargetDistributionGroup *groups[2] = {&target->GroupX, &target->GroupY};
    for (int plane = 0; plane < 2; ++plane) {
        distribution *s = groups[plane]->Members[0];
        if (!s || !(s->MaxValue() > 0)) continue;
        s->ScaleX(gains[plane], true);
        thread_local distribution result, input, g;
        result.CopyFrom(*s);
        input.CopyFrom(*s);
        g.CopyFrom(gauss);
        distribution *inputs[2] = {&input, &g};
        ConvolveSet(result, 2, inputs, 4, false, 0);
        s->CopyFrom(result);
        s->ResetStatistics();
        s->ScaleX(1 / gains[plane], true);
    }
}
