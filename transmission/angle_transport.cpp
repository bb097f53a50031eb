// Angles in the transverse planes: the angular acceptance at a block's
// entrance and the angular distribution at its exit.
//
// The angle at a block is, like the position, a convolution of independent
// contributions (initial angle and position of both planes carried from the
// target, scaled by the laboratory-frame map) with the dispersive part from
// the correlated set. The exit step keeps, besides that convolution, the
// "gates": the same convolution without one contribution each, which tell
// the next block's acceptance how a cut limits that contribution.
#include "transmission/transverse_steps.h"

#include "core/distributions/convolution.h"
#include "core/distributions/distribution2.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_kicker.h"
#include "optics/block_matter.h"
#include "optics/block_optic.h"
#include "reactions/reaction_product_map.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double CutCoefficient = 0.001;
constexpr double MomentumCutMarker = -777;

bool IsEmpty(const distribution *d)
{
    return !d || !(d->MaxValue() > 0) || !(std::fabs(d->last - d->first) > 1e-9);
}

// The exit step's contributions to the angle, in the order of the full fold.
enum AngleInput { InX, InXi, InP, InAi, InA, AngleInputCount };
// Gate k (group member 2 + k) leaves out this contribution.
constexpr int LeftOut[5] = {InA, InAi, InX, InXi, InP};

// A gate whose contribution's coefficient is this small is not folded: it
// keeps what an earlier block gave it.
bool GateSkipped(const double *coefficient, int k)
{
    return k < 4 && std::fabs(coefficient[k]) <= CutCoefficient;
}

void FoldGate(TargetDistributionGroup &group, distribution *inputs, int k)
{
    distribution *rest[4];
    int m = 0;
    for (int i = 0; i < AngleInputCount; ++i)
        if (i != LeftOut[k]) rest[m++] = &inputs[i];
    ConvolveSet(*group.Members[2 + k], 4, rest, 2, true, 0);
}

// The energy distribution h of the map (smoothed over half a bin) folded
// with the map's beam-angle spread of the plane and the cut own angle.
void FoldedMapEnergy(const ReactionProductMap &map, int plane, const distribution *ownAngle,
                     distribution &out)
{
    distribution h(*map.energy);
    h.SmoothGaussian(0, h.n, 0.5);
    distribution *working = plane == 0 ? map.workingX.get() : map.workingY.get();
    distribution angle(ownAngle ? *ownAngle : distribution());
    distribution *inputs[3] = {&h, working, ownAngle ? &angle : nullptr};
    ConvolveSet(out, 3, inputs, 2, true, 0);
}

// Wide kinematics: the acceptance also cuts the target's reaction-product
// map (the rectangle carried back to the angle at the target); the set's
// intensity follows the change of the map's energy distribution. The
// plane's transmission f is limited by what the map keeps.
double CutProductMap(const distribution &R, double c0, const distribution *ownAngle, int plane, double f)
{
    auto *target = dynamic_cast<BLOCK_Cible *>(TargetBlock);
    ReactionProductMap *map = target ? target->ProductMap.get() : nullptr;
    // Without a built map (or without a target block) there is no energy distribution to read: a
    // null pointer. The set and the plane's transmission stay as the acceptance left them.
    if (!map || !map->energy) return f;
    distribution back(R);
    back.ScaleX(-1 / c0, true);
    back.MakeIncreasing();
    map->Rebuild(2, false, false, true);
    const double I0 = map->energy->Integral();
    if (I0 < 1e-20) f = 0;
    distribution B0(0, 1, map->energy->n), B1(0, 1, map->energy->n);
    FoldedMapEnergy(*map, plane, ownAngle, B0);
    const double t = map->ApplyCut(2, plane, back);
    map->Rebuild(2, false, false, true);
    const double I1 = map->energy->Integral();
    FoldedMapEnergy(*map, plane, ownAngle, B1);
    DistributionSet &set = target->TargetDistributionSet;
    set.SetArgument(ColumnEnergy, true);
    distribution2 &I = set.Column(ColumnIntensity);
    const distribution2 &E = set.Column(ColumnEnergy);
    for (int i = 0; i <= I.n; ++i) {
        const double b0 = B0.ValueExtrapolated(E.values[i], 2, false, false);
        const double ratio = b0 < 1e-30 ? 0 : B1.ValueExtrapolated(E.values[i], 2, false, false) / b0;
        I.values[i] = std::max(0.0, I.values[i] * ratio);
    }
    I.ResetStatistics();
    if (DebugDumpOn) {
        for (int row = 0; row < ReactionProductMap::RowCount; ++row) map->DumpIntensityMap(row, row < 2);
        map->DumpEnergy();
    }
    const double m = I1 / I0;
    if (t == 1)
        f = m < 1e-10 ? f / 2 : std::min(f, m);
    else
        f = std::min(f, std::max(t, m));
    return set.HasContent() ? f : 0;
}

// The angular transmission of one plane: prevAngle (the angle distribution
// entering) cut by an acceptance rectangle R of half-width a (rectangle,
// shape 0, or ellipse, 1) into angle; every contribution whose coefficient
// is at least 0.001 is limited by the rectangle folded with its gate (the
// distribution without that contribution). The momentum contribution (k = 4)
// comes back with its coefficient set to -777 when it was cut. With a set
// given, the momentum contribution is the set's intensity against the
// plane's angle, read only when the acceptance cuts.
double AcceptanceTransmission(const distribution &prevAngle, distribution &angle, double a, int shape,
                              const distribution &R, distribution *const *contributions,
                              TargetDistributionGroup &gateGroup, double *c, int plane,
                              bool wideKinematics, const DistributionSet *angleSet)
{
    if (!(prevAngle.MaxValue() > 0)) return 0;
    if (prevAngle.MinX() >= -a && prevAngle.MaxX() <= a) {
        angle.CopyFrom(prevAngle);
        return 1;
    }
    if (angleSet && contributions[4]) IntensityAgainst(*angleSet, AngleColumn(plane), *contributions[4]);
    distribution Q(prevAngle);
    Q.NormalizeToMax(false);
    if (shape == 1) Q.WeightBySinAngle(false);
    Q.DebugDump("TR_AcceptAn");
    double f = Q.FractionBetween(-a, a, false, false);
    if (shape == 1) f = std::sqrt(f);

    distribution cut(R);
    for (int i = 0; i <= cut.n; ++i)
        cut.values[i] = std::max(0.0, cut.values[i] * prevAngle.ValueAt(cut.Abscissa(i), 3, true));
    cut.ResetStatistics();
    angle.CopyFrom(cut);

    distribution *const *gates = gateGroup.Members + 2;
    for (int k = 0; k < 5; ++k) {
        distribution *own = contributions[k];
        if (!own || IsEmpty(own) || std::fabs(c[k]) < CutCoefficient) continue;
        distribution G(R);
        if (!IsEmpty(gates[k])) {
            G.ScaleX(-1, true);
            distribution *pair[2] = {&G, gates[k]};
            distribution folded(0, 1, R.n);
            ConvolveSet(folded, 2, pair, 3, true, 0);
            folded.ScaleX(-1, true);
            G.CopyFrom(folded);
        }
        G.ScaleX(1 / c[k], true);
        G.MakeIncreasing();
        const double lo = std::max(G.MinX(), own->MinX()), hi = std::min(G.MaxX(), own->MaxX());
        if (lo < hi) {
            G.ResampleRange(lo, hi, 2, false);
            for (int i = 0; i <= G.n; ++i)
                G.values[i] = std::max(0.0, G.values[i] * own->ValueAt(G.Abscissa(i), 3, true));
            G.ResetStatistics();
        } else {
            G.Clear();
        }
        own->CopyFrom(G);
        if (k == 4) {
            c[4] = MomentumCutMarker;
            break;
        }
    }
    if (wideKinematics && std::fabs(c[0]) > 1e-4) f = CutProductMap(R, c[0], contributions[0], plane, f);
    return f;
}

int AcceptanceShapeOf(const BLOCK *block)
{
    const auto *optic = dynamic_cast<const BLOCK_Optic *>(block);
    return optic ? optic->AcceptanceShape : 0;
}

void StoreAngleSummary(BlockAperture &A)
{
    StatisticsTriple &t = A.Statistics[3];
    A.Angle->HalfMaximumEdges(t.Left, t.Mean, t.Right);
}

} // namespace

// Whether a block behind this one can read the distributions carried from
// the target (the initial positions and angles, gate 0 of each plane): an
// optical block, a rotation or shift, a gas-filled separator, a matter block
// with slits or one that produces fragments. Behind the last of them only
// plain matter follows, which folds them with its straggling but never reads
// them.
bool TargetPlanesReadBehind(const BLOCK *block)
{
    for (const BLOCK *b = BLOCK::NextEnabled(block); b; b = BLOCK::NextEnabled(b)) {
        if (!b->IsMatter() || b->kind == BLOCK::GasFilledSeparator) return true;
        if (b->ApertureX.Slits.Use || b->ApertureY.Slits.Use) return true;
        if (const auto *cs = dynamic_cast<const BLOCK_Compound_CS *>(b); cs && cs->ReactionMaterial) return true;
    }
    return false;
}

double BLOCK::AngularAcceptance(Ccalc &fragment, bool wideKinematics)
{
    AcceptanceCutFlag = 0;
    BLOCK_Cible *target = CurrentTransportSetup().target;
    BLOCK *prev = PrevEnabled(this);
    DistributionSet &set = target->TargetDistributionSet;
    const BlockCutShapes &shapes = CutShapesOf(this);
    double product = 1;
    for (int p = 0; p < 2; ++p) {
        BlockAperture &A = ApertureOf(this, p), &B = ApertureOf(prev, p);
        if (!A.AcceptanceOn) {
            A.Angle->CopyFrom(*B.Angle);
            StoreAngleSummary(A);
            if (!set.HasContent()) return ObserveStep(TransportStep::AngularAcceptance, this, fragment, 0);
            continue;
        }
        TargetDistributionGroup &own = PlaneGroup(target, p), &other = PlaneGroup(target, 1 - p);
        BLOCK *opt = FindOpticalBack(prev);
        double c[5] = {1, 0, 0, 0, 0};
        distribution P;
        if (opt) {
            const PlaneRow row = MapRow(opt->MatrixFeature()->Laboratory, 2 * p + 1, p);
            c[0] = row.ownAngle;
            c[1] = row.otherAngle;
            c[2] = row.own;
            c[3] = row.other;
            c[4] = 1;
            if (RegridEveryStep) set.SetArgument(AngleColumn(p), true), IntensityOf(set, P);
        }
        distribution *contributions[5] = {own.Members[1], other.Members[1], own.Members[0], other.Members[0],
                                          opt ? &P : nullptr};
        const double T = AcceptanceTransmission(*B.Angle, *A.Angle, A.Acceptance, AcceptanceShapeOf(this),
                                                shapes.acceptance[p], contributions, own, c, p, wideKinematics,
                                                opt && !RegridEveryStep ? &set : nullptr);
        if (!set.HasContent()) return ObserveStep(TransportStep::AngularAcceptance, this, fragment, 0);
        A.AngleFactor = T;
        product *= T;
        if (T == 0) break;
        StoreAngleSummary(A);
        if (c[4] == MomentumCutMarker && !wideKinematics) {
            set.SetArgument(AngleColumn(p), true);
            AcceptanceCutFlag = 1;
            distribution2 &I = set.Column(ColumnIntensity);
            const distribution2 &angle = set.Column(AngleColumn(p));
            for (int i = 0; i <= I.n; ++i) I.values[i] = std::max(0.0, P.ValueAt(angle.values[i], 3, true));
            I.ResetStatistics();
        }
    }
    if (product < 0.5 && wideKinematics) set.SetArgument(ColumnEnergy, true);
    return ObserveStep(TransportStep::AngularAcceptance, this, fragment, product);
}

void BLOCK::AngleFromSet(Ccalc &fragment, int plane, distribution2 &out)
{
    BLOCK_Cible *target = CurrentTransportSetup().target;
    DistributionSet &entrance = target->TargetEntranceSet;
    entrance.SetArgument(ColumnMomentum, true);
    const distribution2 &I = entrance.Column(ColumnIntensity);
    const int count = I.n + 1;
    auto *optic = static_cast<BLOCK_Optic *>(this);
    const double P0 = PlaneReferenceMomentum[plane];
    const PlaneRow row = MapRow(optic->Maps.Own, 2 * plane + 1, plane);
    double D = optic->AnglePerMomentum(plane, fragment, P0, fragment.values[Ccalc::EnergyAfterTargetColumn]);
    if (std::fabs(D) < 1e-10) D = 1e-10;
    thread_local std::vector<double> theta; // every entry written below
    theta.resize(count);
    for (int i = 0; i < count; ++i) {
        const double P = entrance.Column(ColumnMomentum).values[i];
        theta[i] = (P - P0) * D + row.ownAngle * entrance.Column(AngleColumn(plane)).values[i] +
                   row.own * entrance.Column(PositionColumn(plane)).values[i] +
                   row.otherAngle * entrance.Column(AngleColumn(1 - plane)).values[i] +
                   row.other * entrance.Column(PositionColumn(1 - plane)).values[i];
    }
    out.CopyFrom(entrance.Column(AngleColumn(plane)));
    I.FitCorrelation(theta.data(), out.values, false, OptionsRecord->TransformFitMode,
                     OptionsRecord->TransformKeepLevel != 0);
    out.ResetStatistics();
}

void BLOCK::AngleTransport(Ccalc &fragment)
{
    BLOCK_Cible *target = CurrentTransportSetup().target;
    auto *optic = static_cast<BLOCK_Optic *>(this);
    if (!TransportAlive) {
        ObserveStep(TransportStep::AngleTransport, this, fragment, 1);
        return;
    }
    DistributionSet &set = target->TargetDistributionSet;
    const int planes = kind == Solenoid ? 1 : 2;
    for (int p = 0; p < planes; ++p) {
        BlockAperture &A = ApertureOf(this, p);
        TargetDistributionGroup &own = PlaneGroup(target, p), &other = PlaneGroup(target, 1 - p);
        const PlaneRow lab = MapRow(optic->Maps.Laboratory, 2 * p + 1, p);
        // Each gate leaves out one contribution: gateA thisA, gateAi thisA_i,
        // gateAX thisX, gateAXi thisX_i, gateAP thisP.
        const double coefficient[5] = {lab.ownAngle, lab.otherAngle, lab.own, lab.other, 1};
        thread_local distribution in[AngleInputCount];
        distribution &thisA = in[InA], &thisAi = in[InAi], &thisX = in[InX], &thisXi = in[InXi],
                     &thisP = in[InP];
        thisA.CopyFrom(*own.Members[1]);
        thisAi.CopyFrom(*other.Members[1]);
        thisX.CopyFrom(*own.Members[0]);
        thisXi.CopyFrom(*other.Members[0]);
        thisA.ScaleX(lab.ownAngle, true);
        thisAi.ScaleX(lab.otherAngle, true);
        thisX.ScaleX(lab.own, true);
        thisXi.ScaleX(lab.other, true);

        // A work distribution kept per thread: AngleFromSet writes the whole
        // of it (labels, grid, abscissae and values, its statistics reset), as
        // it would write a new one, and keeps the buffers of its labels.
        thread_local distribution2 mean;
        AngleFromSet(fragment, p, mean);
        set.SetArgument(ColumnMomentum, false);
        distribution2 &angle = set.Column(AngleColumn(p));
        const distribution2 &P = set.Column(ColumnMomentum);
        mean.ValuesExtrapolated(P.values, angle.n + 1, 2, false, false, angle.values);
        // An RF kicker deflecting in this plane adds its angle line in momentum.
        auto *kicker = kind == RfSeparator ? static_cast<BLOCK_Kicker *>(this) : nullptr;
        if (kicker && kicker->Plane == p)
            for (int i = 0; i <= angle.n; ++i)
                angle.values[i] += kicker->AngleSlope * P.values[i] + kicker->AngleOffset;
        angle.ResetStatistics();
        if (RegridEveryStep)
            set.SetArgument(AngleColumn(p), true), IntensityOf(set, thisP);
        else
            IntensityAgainst(set, AngleColumn(p), thisP);

        distribution *all[5] = {&in[InX], &in[InXi], &in[InP], &in[InAi], &in[InA]};
        ConvolveSet(*A.Angle, 5, all, 2, true, 0);
        // The block's own angle width, which the plots' titles show: only taken over from the block
        // before, every block behind the stripper would show the stripper's width whatever its optics
        // (TransverseStepTest.QuadrupoleAngleWidthFollowsItsMatrix).
        A.AngleWidth = A.Angle->Sigma();
        for (int k = 0; k < 5; ++k)
            if (!GateSkipped(coefficient, k)) FoldGate(own, in, k);
    }
    ObserveStep(TransportStep::AngleTransport, this, fragment, 1);
}
