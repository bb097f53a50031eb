// Rotation and shift blocks in the transport: neither has matter or optics
// of its own. Each hands the previous block's distributions on, turned into
// its own frame: a rotation by +-90 degrees exchanges the two planes, 180
// degrees and the quarter turns mirror planes (other angles leave the
// distributions as they are), and a shift moves the beam axis, so the
// fragment's positions and angles move the other way.
#include "core/distributions/distribution_set.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "optics/block_rotate_shift_fit.h"
#include "optics/calculated_fragment.h"
#include "reactions/reaction_product_map.h"
#include "transmission/transport.h"
#include "transmission/transverse_steps.h"

#include <algorithm>
#include <utility>

namespace {

BLOCK_Cible *CarriedTarget()
{
    return static_cast<BLOCK_Cible *>(TargetBlock);
}

// The previous block's momenta, and its aperture of the same plane (of the
// other plane when exchange is set).
void HandOn(BLOCK *b, bool exchange)
{
    BLOCK *prev = BLOCK::PrevEnabled(b);
    b->EntranceMomentum->CopyFrom(*prev->ExitMomentum);
    b->ExitMomentum->CopyFrom(*b->EntranceMomentum);
    std::copy(std::begin(prev->MeanMomentumSpread), std::end(prev->MeanMomentumSpread),
              std::begin(b->MeanMomentumSpread));
    CarriedTarget()->TargetDistributionSet.SetArgument(ColumnMomentum, true);
    BlockAperture *own[2] = {&b->ApertureX, &b->ApertureY};
    const BlockAperture *from[2] = {&prev->ApertureX, &prev->ApertureY};
    if (exchange) std::swap(from[0], from[1]);
    for (int plane = 0; plane < 2; ++plane) {
        BlockAperture &a = *own[plane];
        const BlockAperture &p = *from[plane];
        a.PositionUncut->CopyFrom(*p.PositionCut);
        a.PositionCut->CopyFrom(*p.PositionCut);
        a.Angle->CopyFrom(*p.Angle);
        a.PositionWidth = p.PositionWidth;
        a.AngleWidth = p.AngleWidth;
        a.MeanPositionSpread[0] = p.MeanPositionSpread[0];
        a.MeanPositionSpread[1] = p.MeanPositionSpread[1];
    }
}

void Mirror(distribution *d)
{
    d->ScaleX(-1, true);
}

void Negate(distribution2 &c)
{
    for (int i = 0; i <= c.n; ++i) c.values[i] = -c.values[i];
    c.ResetStatistics();
}

void AddToValues(distribution2 &c, double v)
{
    for (int i = 0; i <= c.n; ++i) c.values[i] += v;
    c.ResetStatistics();
}

void ExchangeColumns(DistributionSet &set, int a, int b)
{
    std::swap(set.columns[a], set.columns[b]);
    set.columns[a]->SetName(DistributionSetColumnNames[a]);
    set.columns[b]->SetName(DistributionSetColumnNames[b]);
}

// The target's reaction-product map of a fragment in wide kinematics
// (fission-type mechanisms and two-body reactions, not the unreacted beam);
// null otherwise or without maps.
ReactionProductMap *WideMap(BLOCK_Cible *target, Ccalc &f)
{
    const int mechanism = OptionsRecord->Reaction;
    if (mechanism < 2 || mechanism > 7 || f.GetBeamFlag()) return nullptr;
    ReactionProductMap *map = target->ProductMap.get();
    return map && map->HasMaps() ? map : nullptr;
}

} // namespace

void BLOCK::RotationStep(Ccalc &fragment)
{
    const double angle = static_cast<BLOCK_Rotate *>(this)->Angle;
    const bool quarter = angle == 90 || angle == -90;
    HandOn(this, quarter);
    BLOCK_Cible *target = CarriedTarget();
    {
        DistributionSet &set = target->TargetDistributionSet;
        ReactionProductMap *map = WideMap(target, fragment);
        if (quarter) {
            if (map) map->TransposeAll();
            ExchangeColumns(set, ColumnX, ColumnY);
            ExchangeColumns(set, ColumnAngleX, ColumnAngleY);
            ExchangeColumns(set, ColumnXUp, ColumnYUp);
            ExchangeColumns(set, ColumnXDown, ColumnYDown);
        }
        const bool mirror[2] = {angle == 180 || angle == -90, angle == 180 || angle == 90};
        BlockAperture *apertures[2] = {&ApertureX, &ApertureY};
        TargetDistributionGroup *groups[2] = {&target->GroupX, &target->GroupY};
        const int columns[2][4] = {{ColumnX, ColumnAngleX, ColumnXDown, ColumnXUp},
                                   {ColumnY, ColumnAngleY, ColumnYDown, ColumnYUp}};
        for (int plane = 0; plane < 2; ++plane) {
            if (!mirror[plane]) continue;
            Mirror(apertures[plane]->PositionUncut);
            Mirror(apertures[plane]->PositionCut);
            Mirror(apertures[plane]->Angle);
            Mirror(groups[plane]->Members[0]);
            Mirror(groups[plane]->Members[2]);
            for (int c : columns[plane]) Negate(set.Column(c));
            if (map) map->MirrorAll(plane);
        }
        if (map) {
            map->ProjectBranches(0);
            map->ProjectBranches(1);
            map->Rebuild(2, false, false, true);
        }
    }
    ObserveStep(TransportStep::Rotation, this, fragment, 1.0);
}

void BLOCK::ShiftStep(Ccalc &fragment)
{
    HandOn(this, false);
    auto *shift = static_cast<BLOCK_Shift *>(this);
    BLOCK_Cible *target = CarriedTarget();
    {
        DistributionSet &set = target->TargetDistributionSet;
        const int mechanism = OptionsRecord->Reaction;
        const bool narrow = fragment.GetBeamFlag() || mechanism < 2 || mechanism > 7;
        ReactionProductMap *map = WideMap(target, fragment);
        BlockAperture *apertures[2] = {&ApertureX, &ApertureY};
        TargetDistributionGroup *groups[2] = {&target->GroupX, &target->GroupY};
        const int positions[2] = {ColumnX, ColumnY};
        const int angles[2] = {ColumnAngleX, ColumnAngleY};
        for (int plane = 0; plane < 2; ++plane) {
            const double d = shift->Offsets[2 * plane];
            const double e = shift->Offsets[2 * plane + 1];
            BlockAperture &a = *apertures[plane];
            if (d != 0) {
                a.PositionUncut->ShiftX(-d);
                a.PositionCut->ShiftX(-d);
                AddToValues(set.Column(positions[plane]), -d);
            }
            if (e != 0) {
                a.Angle->ShiftX(-e);
                if (narrow) {
                    AddToValues(set.Column(angles[plane]), -e);
                    groups[plane]->Members[2]->ShiftX(-e);
                } else if (map) {
                    // The map's angles move with the axis, its kept beam spread against it.
                    if (distribution *axis = map->Axis(plane)) axis->ShiftX(e);
                    if (distribution *working = plane == 0 ? map->workingX.get() : map->workingY.get())
                        working->ShiftX(-e);
                }
            }
        }
    }
    ObserveStep(TransportStep::Shift, this, fragment, 1.0);
}
