// Four operations the transport calls at fixed places: the beam spot at the
// target cut by the target's slits, the charge ratio of a matter block for
// the fragment's charge of the stage, the hand-over of the carried
// distributions to a caller that asked for them at a block, and the cut of
// the reaction-product map of fission fragments to the energies a block lets
// through.
#include "core/distributions/distribution.h"
#include "core/distributions/distribution_set.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "matter/stopping/charge_states.h"
#include "optics/beam.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "optics/block_optic.h"
#include "reactions/reaction_product_map.h"
#include "transmission/transport.h"

#include <algorithm>
#include <cmath>
#include <vector>

uint8_t DistributionsAtEntrance = 0;
DeliveredBlockValues DeliveredValues;

namespace {

// The spots of the two planes, rebuilt when the set-up changes.
struct SpotCache
{
    unsigned generation = 0;
    distribution spot[2];
    distribution work; // the slit opening
    double slitFactor[2] = {1, 1};
};

SpotCache &Spots()
{
    static SpotCache cache;
    return cache;
}

// The spot of one plane (0 X, 1 Y) with its target slit applied.
void BuildSpot(SpotCache &c, int plane, const BLOCK *target)
{
    const int coordinate = 2 * plane;
    const BEAM &beam = *BeamEmittance;
    distribution &spot = c.spot[plane];
    if (spot.n != DistributionPointCount) spot = distribution(0, 1, DistributionPointCount);
    spot.SetShape(beam.Links[coordinate].Shape1D(), BeamAxisOffset[coordinate], beam[coordinate]);
    c.slitFactor[plane] = 1;
    const BlockAperture &aperture = plane == 0 ? target->ApertureX : target->ApertureY;
    const SlitInterval &slit = aperture.Slits;
    if (!slit.Use) return;
    const double kept = spot.FractionBetween(slit.MinusEdge, slit.PlusEdge, false, false);
    c.slitFactor[plane] = kept;
    if (kept >= 1) return;
    if (c.work.n != spot.n) c.work = distribution(0, 1, spot.n);
    const bool soft = OptionsRecord && OptionsRecord->CutEdgeEffect != 0;
    c.work.SetSmoothRectangle(slit.Width(), slit.Centre(), soft);
    for (int i = 0; i <= c.work.n; ++i)
        c.work.values[i] = std::max(0.0, c.work.values[i] * spot.ValueAt(c.work.Abscissa(i), 3, false));
    c.work.ResetStatistics();
    spot.CopyFrom(c.work);
}

BLOCK_Compound *CompoundOf(BLOCK *block)
{
    return dynamic_cast<BLOCK_Compound *>(block);
}

} // namespace

int PrepareTargetSpot()
{
    TransportSetup &setup = CurrentTransportSetup();
    SpotCache &c = Spots();
    BLOCK_Cible *target = setup.target;
    if (BeamEmittance && target) {
        if (c.generation != setup.generation) {
            BEAM &beam = *BeamEmittance;
            for (int k : {0, 1, 2, 3, 5}) beam[k] = std::max(beam[k], 1e-6);
            BuildSpot(c, 0, target);
            BuildSpot(c, 1, target);
            c.generation = setup.generation;
            c.spot[0].DebugDump("X after target slits, mm");
            c.spot[1].DebugDump("X after target slits, mm");
        }
        target->ApertureX.SlitFactor = c.slitFactor[0];
        target->ApertureY.SlitFactor = c.slitFactor[1];
        if (target->GroupX.Members[0]) target->GroupX.Members[0]->CopyFrom(c.spot[0]);
        if (target->GroupY.Members[0]) target->GroupY.Members[0]->CopyFrom(c.spot[1]);
    }
    return 1;
}

const distribution &TargetSpot(int plane)
{
    return Spots().spot[plane == 0 ? 0 : 1];
}

double TargetSpotSlitFactor(int plane)
{
    return Spots().slitFactor[plane == 0 ? 0 : 1];
}

namespace {

int ChargeRatio(BLOCK *block, Ccalc &fragment, int stage)
{
    BLOCK_Compound *matter = CompoundOf(block);
    if (matter) matter->ChargeStateFactor = 1;
    if (!matter || BlockThickness(block) <= 0 || !OptionsRecord || OptionsRecord->ChargeStateMode == 0)
        return 0;
    for (BLOCK *b = BLOCK::NextEnabled(block); b; b = BLOCK::NextEnabled(b)) {
        if (b->IsMatter() && BlockThickness(b) > 0) return 0;
        if (!b->IsSelecting()) continue;
        const double p = block->ExitMomentum->Mean();
        const double E = fragment.EnergyFromMomentum(p);
        fragment.ChargeStateDistribution(E, *matter, false);
        const int q = fragment.stageCount > 0
                          ? fragment.stageCharges[std::clamp(stage, 0, fragment.stageCount - 1)]
                          : fragment.q;
        const int electrons = fragment.Z - q;
        double fraction = electrons >= 0 && electrons < ChargeStateMaxZ ? ChargeStateFractions[electrons] : 0.0;
        if (fraction < FragmentIndivid) fraction = 0;
        matter->ChargeStateFactor = fraction;
        return 1;
    }
    return 0;
}

// The map's angular projection on a plane (both branches, as the reaction
// step takes it) folded with the beam's angle spread that the map keeps, at
// the abscissae of out.
void FoldedProjection(ReactionProductMap &map, int plane, const distribution &grid, std::vector<double> &out)
{
    const distribution *projection = map.ProjectBranches(plane);
    const distribution *beam = plane == 0 ? map.workingX.get() : map.workingY.get();
    out.assign(size_t(grid.n) + 1, 0.0);
    if (!projection || !beam) return;
    for (int i = 0; i <= grid.n; ++i) {
        const double x = grid.Abscissa(i);
        double sum = 0;
        for (int k = 0; k <= projection->n; ++k) {
            const double y = projection->Abscissa(k);
            sum += projection->values[k] * beam->ValueAt(x - y, 1, false);
        }
        out[i] = sum;
    }
}

// Narrows the target's reaction-product map to fragments of E1..E2 MeV/u
// (the window widened by a few energy steps, more for a block that lets
// little through: w is its space transmission). 1 when the map keeps
// something, else 0.
int CutMapToWindow(BLOCK *block, double E1, double E2, double w)
{
    auto *target = dynamic_cast<BLOCK_Cible *>(TargetBlock);
    ReactionProductMap *map = target ? target->ProductMap.get() : nullptr;
    // Without a built map (no target block, or a fragment whose reaction step made none) its energy
    // distribution does not exist and reading it would crash: nothing is kept.
    if (!map || !map->energy) return 0;
    distribution &energy = *map->energy;
    const double o = energy.MinX();
    double top = energy.MaxX();
    if (top > 1e10) top = 100;
    const double t = std::max((top - o) / (DistributionPointCount / 2), 0.01);
    if (o > E2 - t) E2 = o + t;
    double L = E1 > top - t ? std::max(top - t, 0.0) : E1;
    const double decades = -std::log10(w) - 2;
    const double D = decades > 6 ? decades * 0.25 : 1.5;
    L = std::max(L - D * t, 0.0);
    E2 += D * t;

    const bool angular = OptionsRecord->FisMomCutForAngDist == 2;
    std::vector<double> before[2];
    TargetDistributionGroup *groups[2] = {&target->GroupX, &target->GroupY};
    if (angular)
        for (int plane = 0; plane < 2; ++plane)
            if (groups[plane]->Members[1]) FoldedProjection(*map, plane, *groups[plane]->Members[1], before[plane]);

    double centre = (L + E2) / 2;
    if (centre > 1e10) centre = 100;
    const double kept = map->CutEnergyWindow(2, centre, (E2 - L) * 100 / (L + E2));
    if (kept > 0 && kept < 0.9999) map->Rebuild(2, false, false, true);
    if (DebugDumpOn) {
        for (int row = 0; row < ReactionProductMap::RowCount; ++row) map->DumpIntensityMap(row, row < 2);
        map->DumpEnergy();
    }
    // Only the energies of the window stay in the energy distribution.
    for (int i = 0; i <= energy.n; ++i) {
        const double x = energy.Abscissa(i);
        if (x < L || x > E2) energy.values[i] = 0;
    }
    energy.ResetStatistics();

    if (angular) {
        for (int plane = 0; plane < 2; ++plane) {
            distribution *currA = groups[plane]->Members[1];
            if (!currA) continue;
            std::vector<double> after;
            FoldedProjection(*map, plane, *currA, after);
            for (int i = 0; i <= currA->n; ++i) {
                const double b = before[plane][size_t(i)];
                currA->values[i] *= b > 1e-20 ? std::min(after[size_t(i)] / b, 1.0) : 0.0;
            }
            currA->ResetStatistics();
        }
    }
    return kept > 0 ? 1 : 0;
}

} // namespace

int BLOCK::ChargeStateFraction(Ccalc &fragment, int stage)
{
    const int result = ChargeRatio(this, fragment, stage);
    return static_cast<int>(TransportStepObserver
                                ? TransportStepObserver(TransportStep::ChargeStateFraction, this, fragment, result)
                                : result);
}

int BLOCK::CutFissionAngularMap(Ccalc &fragment)
{
    int result = 0;
    const int m = OptionsRecord ? OptionsRecord->Reaction : 0;
    const double w = ApertureX.SlitFactor * ApertureY.SlitFactor;
    if (!fragment.GetBeamFlag() && m >= 2 && m <= 7 && OptionsRecord->FisMomCutForAngDist != 0 && w > 1e-99) {
        // The momentum window the block lets through, in MeV/u.
        const distribution *p = IsOptical() ? ExitMomentum : EntranceMomentum;
        const double E1 = p ? fragment.EnergyFromMomentum(p->MinX()) : 0;
        const double E2 = p ? fragment.EnergyFromMomentum(p->MaxX()) : 0;
        if ((E1 + E2) / 2 <= 0) {
            ApertureX.SlitFactor = ApertureY.SlitFactor = 0;
        } else {
            result = CutMapToWindow(this, E1, E2, w);
            if (!result) ApertureX.SlitFactor = ApertureY.SlitFactor = 0;
        }
    }
    return static_cast<int>(TransportStepObserver
                                ? TransportStepObserver(TransportStep::CutFissionAngularMap, this, fragment, result)
                                : result);
}

int BLOCK::DeliverDistributions(DistributionSet *request, int unused)
{
    (void)unused;
    auto *target = dynamic_cast<BLOCK_Cible *>(TargetBlock);
    if (!request || request->block != this || !target) return 1;
    request->CopyFrom(DistributionsAtEntrance == 1 ? target->TargetEntranceSet : target->TargetDistributionSet);
    const BlockAperture *planes[2] = {&ApertureX, &ApertureY};
    for (int k = 0; k < 2; ++k) {
        DeliveredValues.PositionWidth[k] = planes[k]->PositionWidth;
        DeliveredValues.AngleWidth[k] = planes[k]->AngleWidth;
        DeliveredValues.PositionSpread[k] =
            (planes[k]->MeanPositionSpread[0] + planes[k]->MeanPositionSpread[1]) / 2;
        DeliveredValues.AngleMean[k] = planes[k]->Statistics[3].Mean;
    }
    return -777;
}
