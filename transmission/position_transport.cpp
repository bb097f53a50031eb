// Transverse positions through a block and its slits.
//
// For each plane the position at the block is the convolution of independent
// contributions: the initial position and angle of both planes carried from
// the target (scaled by the laboratory-frame first-order map up to the
// block), the points' own position spreads ("Psigma") and the dispersive
// part taken from the correlated set ("thisP"). A slit cuts that sum; the cut
// is fed back into every contribution it limits, so that the following
// blocks see only what passed, and into the set, whose points behind the
// slit are dropped and whose other points keep the share of them that
// passes (the momentum window of a dispersive focus).
#include "transmission/transverse_steps.h"

#include "core/distributions/convolution.h"
#include "core/distributions/distribution2.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_buncher.h"
#include "optics/block_drift.h"
#include "optics/block_ed.h"
#include "optics/block_gfs.h"
#include "optics/block_kicker.h"
#include "optics/block_matter.h"
#include "optics/block_optic.h"
#include "reactions/reaction_product_map.h"
#include "transmission/rf_block_terms.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double NoDispersion = 1e-10;

int FitMode()
{
    return OptionsRecord ? OptionsRecord->TransformFitMode : 3;
}
bool KeepLevel()
{
    return !OptionsRecord || OptionsRecord->TransformKeepLevel != 0;
}

// |max(b) - min(b)| over |min(b) + max(b)|/2, or the bare range when that
// mid value is below 1.
double RelativeRange(const double *b, int count)
{
    const auto [lo, hi] = std::minmax_element(b, b + count);
    const double range = std::fabs(*hi - *lo), mid = std::fabs(*lo + *hi) / 2;
    return mid < 1 ? range : range / mid;
}

// The aperture's distributions, made when one is missing.
void EnsureDistributions(BlockAperture &a)
{
    if (!a.PositionUncut || !a.PositionCut || !a.Angle) a.Rebuild();
}

// This block's apertures and spreads start as the previous block left them.
void TakeOverFrom(BLOCK *block, BLOCK *prev)
{
    for (int p = 0; p < 2; ++p) {
        BlockAperture &a = ApertureOf(block, p), &b = ApertureOf(prev, p);
        EnsureDistributions(a);
        if (b.PositionCut) {
            a.PositionUncut->CopyFrom(*b.PositionCut);
            a.PositionCut->CopyFrom(*b.PositionCut);
        }
        a.PositionWidth = b.PositionWidth;
        a.AngleWidth = b.AngleWidth;
        a.MeanPositionSpread[0] = b.MeanPositionSpread[0];
        a.MeanPositionSpread[1] = b.MeanPositionSpread[1];
    }
    block->MeanMomentumSpread[0] = prev->MeanMomentumSpread[0];
    block->MeanMomentumSpread[1] = prev->MeanMomentumSpread[1];
}

// The set restricted to [lo, hi] of its argument on a fresh uniform grid;
// the points outside are dropped (linear resampling).
void RestrictArgument(DistributionSet &set, double lo, double hi)
{
    distribution2 &a = set.Column(set.argument);
    thread_local distribution2 grid(0, 1, 1); // renewed as a fresh one at each call
    grid.Renew(lo, hi, a.n);
    distribution2 *columns[SetColumnCount];
    bool logs[SetColumnCount], smooth[SetColumnCount];
    int m = 0;
    for (int k = 0; k < set.count; ++k)
        if (k != set.argument) {
            columns[m] = set.columns[k];
            smooth[m] = k != ColumnIntensity; // on fine grids taken at the coarse grid's points
            logs[m++] = false;
        }
    // The columns share their abscissae: the brackets are found once for all.
    distribution2::ResampleColumnsOnto(columns, logs, m, grid, 2, false, true, smooth);
    a.SetRange(lo, hi);
    a.SetValuesToAbscissae();
    set.Column(ColumnIntensity).ReplaceNegatives();
    set.valid = 1;
}

// Multiplies value v by the factor; a value the factor pushes below 1e-12
// from above stays at 1e-12.
double Suppressed(double v, double factor)
{
    const double r = v * factor;
    return r < 1e-12 && v >= 1e-12 ? 1e-12 : r;
}

// The per-plane coefficients of the block.
struct PlaneOptics
{
    double f = 1, e = 0, h = 0, g = 0, N = NoDispersion; // the set's own transport
    PlaneRow lab{1, 0, 0, 0};                            // the independent contributions
};

PlaneOptics OpticsOf(BLOCK *block, BLOCK *opt, int plane, Ccalc &fragment, double P0)
{
    PlaneOptics o;
    const int row = 2 * plane;
    if (block->IsOptical()) {
        auto *optic = dynamic_cast<BLOCK_Optic *>(block);
        const PlaneRow own = MapRow(optic->Maps.Own, row, plane);
        o.f = own.own;
        o.e = own.ownAngle;
        o.h = own.other;
        o.g = own.otherAngle;
        o.lab = MapRow(optic->Maps.Laboratory, row, plane);
        o.N =
            optic->PositionPerMomentum(plane, fragment, P0, fragment.values[Ccalc::EnergyAfterTargetColumn]);
        if (std::fabs(o.N) < NoDispersion) o.N = NoDispersion;
    } else if (opt) {
        // A matter block sits at the exit of the optics before it: the set is
        // already carried there, the independent contributions take the same
        // map as at that block.
        o.lab = MapRow(opt->MatrixFeature()->Laboratory, row, plane);
    }
    return o;
}

// Fission and two-body kinematics: the slit also limits the angles of the
// target's reaction-product map, through the cut initial angle carried back
// by the angle magnification of the selecting block before. False when the
// map keeps nothing.
bool CutProductMapAngle(BLOCK *block, Ccalc &fragment, const distribution &angle, int plane)
{
    const int mechanism = OptionsRecord ? OptionsRecord->Reaction : 0;
    if (mechanism < 2 || mechanism > 7 || fragment.GetBeamFlag() || !OptionsRecord->FisMomCutForAngDist)
        return true;
    auto *target = dynamic_cast<BLOCK_Cible *>(TargetBlock);
    ReactionProductMap *map = target ? target->ProductMap.get() : nullptr;
    // Without a target block there is no map to read (a null pointer): nothing is kept.
    if (!map) return false;
    double magnification = 1;
    BLOCK *selecting = BLOCK::FindSelectingBack(BLOCK::PrevEnabled(block));
    if (selecting && selecting->MatrixFeature())
        magnification = selecting->MatrixFeature()->Cumulative(2 * plane + 1, 2 * plane + 1);
    if (std::fabs(magnification) <= 0.001) return true;
    distribution cut(angle);
    cut.ScaleX(1 / magnification, true);
    return map->ApplyCut(2, plane, cut) > 0;
}

// The points of the set at a slit [lo, hi], against the sum u of the other
// contributions (prior, before the cut): a point at x passes with the share
// q(x) of u for which x + u lies between the edges, and the mean of u over
// that share is m(x). Each point's intensity takes its share (the momenta
// behind a dispersive slit). The other contributions keep their own cut but
// no longer know which points they came through with: the covariance of m
// with the position, which a later dispersive block reads together with the
// momentum, is carried by the points, their positions moved about their mean
// by the slope of m on x (a linear move keeps the points' spacing even).
// Only dropping the points outside the slit left every inner momentum its
// whole intensity, as if the other contributions had no width at the slit:
// the momentum window behind a closed dispersive slit came out too wide and
// the transmission through the next dispersive block disagreed with the
// traced events (StartUpChainTest.TracerAndAnalyticalAgreeBehindAThickWedge).
// The shares come from the prior's cumulative integrals, linear between its
// points (the prior may be far wider than the slit). Nothing changes when no
// point would pass.
void PassDispersedPoints(DistributionSet &set, int pos, const distribution &prior, double lo, double hi)
{
    distribution2 &In = set.Column(ColumnIntensity);
    distribution2 &X = set.Column(pos);
    const int m = prior.n + 1;
    if (m < 2 || !(prior.step > 0) || !(hi > lo)) return;
    // F: the integral of the prior up to each of its points, G: that of u times the prior.
    thread_local std::vector<double> F, G, share, shift;
    F.assign(m, 0.0);
    G.assign(m, 0.0);
    for (int j = 1; j < m; ++j) {
        const double a = std::max(prior.values[j - 1], 0.0), b = std::max(prior.values[j], 0.0);
        const double ua = prior.Abscissa(j - 1), ub = prior.Abscissa(j);
        F[j] = F[j - 1] + (a + b) / 2 * prior.step;
        G[j] = G[j - 1] + (a * ua + b * ub) / 2 * prior.step;
    }
    const double mass = F[m - 1];
    if (!(mass > 0)) return;
    auto at = [&](const std::vector<double> &C, double u) {
        const double k = (u - prior.first) / prior.step;
        if (!(k > 0)) return C[0];
        if (k >= m - 1) return C[m - 1];
        const int j = int(k);
        return C[j] + (k - j) * (C[j + 1] - C[j]);
    };
    share.assign(In.n + 1, 0.0);
    shift.assign(In.n + 1, 0.0);
    double kept = 0;
    for (int i = 0; i <= In.n; ++i) {
        // x + u in [lo, hi]: u from lo - x to hi - x.
        const double q = at(F, hi - X.values[i]) - at(F, lo - X.values[i]);
        const double qu = at(G, hi - X.values[i]) - at(G, lo - X.values[i]);
        share[i] = std::clamp(q / mass, 0.0, 1.0);
        shift[i] = q > 0 ? qu / q : 0.0;
        kept += In.values[i] * share[i];
    }
    if (!(kept > 0)) return;
    double sx = 0, sm = 0;
    for (int i = 0; i <= In.n; ++i) {
        In.values[i] *= share[i];
        sx += In.values[i] * X.values[i];
        sm += In.values[i] * shift[i];
    }
    In.ResetStatistics();
    const double meanX = sx / kept, meanShift = sm / kept;
    double cxx = 0, cxm = 0;
    for (int i = 0; i <= In.n; ++i) {
        const double dx = X.values[i] - meanX;
        cxx += In.values[i] * dx * dx;
        cxm += In.values[i] * dx * (shift[i] - meanShift);
    }
    if (!(cxx > 0)) return;
    const double slope = std::clamp(cxm / cxx, -1.0, 1.0);
    for (int i = 0; i <= In.n; ++i) X.values[i] += slope * (X.values[i] - meanX);
    X.ResetStatistics();
}

} // namespace

void BLOCK::MeanSpreads(const DistributionSet &set)
{
    const distribution2 &I = set.Column(ColumnIntensity);
    double S = 0, sums[6] = {0, 0, 0, 0, 0, 0};
    const int columns[6] = {ColumnMomentumDown, ColumnMomentumUp, ColumnXDown,
                            ColumnXUp,          ColumnYDown,      ColumnYUp};
    for (int i = 0; i <= I.n; ++i) {
        S += I.values[i];
        for (int k = 0; k < 6; ++k) sums[k] += std::fabs(set.Column(columns[k]).values[i]) * I.values[i];
    }
    if (!(S > 0)) std::fill(sums, sums + 6, 0.0), S = 1;
    MeanMomentumSpread[0] = sums[0] / S;
    MeanMomentumSpread[1] = sums[1] / S;
    ApertureX.MeanPositionSpread[0] = sums[2] / S;
    ApertureX.MeanPositionSpread[1] = sums[3] / S;
    ApertureY.MeanPositionSpread[0] = sums[4] / S;
    ApertureY.MeanPositionSpread[1] = sums[5] / S;
}

void BLOCK::ScaleSpreads(DistributionSet &set, double s)
{
    for (int k : {ColumnMomentumDown, ColumnMomentumUp, ColumnXDown, ColumnXUp, ColumnYDown, ColumnYUp}) {
        distribution2 &c = set.Column(k);
        for (int i = 0; i <= c.n; ++i) c.values[i] *= s;
        c.ResetStatistics();
    }
    const double s2 = s * s;
    for (double *v : {&MeanMomentumSpread[0], &MeanMomentumSpread[1], &ApertureX.MeanPositionSpread[0],
                      &ApertureX.MeanPositionSpread[1], &ApertureY.MeanPositionSpread[0],
                      &ApertureY.MeanPositionSpread[1]})
        *v *= s2;
}

bool BLOCK::CutContribution(int n, double w, distribution *const *contributions, const distribution &gate,
                            distribution *carried, distribution *output, int k, double c, int plane)
{
    const distribution &own = *contributions[k];
    auto unchanged = [&] {
        if (output && output != &own) output->CopyFrom(own);
        return false;
    };
    if (std::fabs(c) < 1e-8) return unchanged();
    // The probability that the slit passes the fragment, as a function of
    // contribution k: the gate folded with every other contribution.
    thread_local std::vector<distribution *> inputs;
    inputs.assign(contributions, contributions + n);
    thread_local distribution g, G, back; // work distributions, no allocation once grown
    g.CopyFrom(gate);
    inputs[k] = &g;
    G.Renew(0, 1, gate.n);
    ConvolveSet(G, n, inputs.data(), 4, false, 0);
    BlockDebugDump(G, "CUT gateI", this, plane);
    G.ScaleX(-1, true);
    BlockDebugDump(G, "CUT gate_convI", this, plane);
    double a, b;
    G.FlattenTop(w, a, b);
    BlockDebugDump(G, "CUT gate_conv_rect", this, plane);
    if (own.MinX() >= a && own.MaxX() <= b) return unchanged();
    const double lo = std::max(G.MinX(), own.MinX()), hi = std::min(G.MaxX(), own.MaxX());
    if (lo < hi) {
        G.ResampleRange(lo, hi, 2, true);
        BlockDebugDump(G, "CUT gate_conv-align", this, plane);
        if (G.MaxValue() > 0) {
            for (int i = 0; i <= G.n; ++i)
                G.values[i] = std::max(0.0, G.values[i] * own.ValueAt(G.Abscissa(i), 3, true));
            G.ResetStatistics();
            G.MakeIncreasing();
            G.NormalizeToMax(false);
            BlockDebugDump(G, "mult", this, plane);
        }
    } else {
        G.Clear();
    }
    if (!(G.MaxValue() > 0)) {
        ApertureOf(this, plane).SlitFactor = 0;
        return unchanged();
    }
    if (carried && std::fabs(c) > 1e-5) {
        back.CopyFrom(G);
        if (c != 1) back.ScaleX(1 / c, true);
        back.MakeIncreasing();
        carried->CopyFrom(back);
        BlockDebugDump(back, "CUT result", this, plane);
    }
    if (output) output->CopyFrom(G);
    return true;
}

double BLOCK::SpaceTransport(Ccalc &fragment)
{
    SlitCutFlag = 0;
    BLOCK_Cible *target = CurrentTransportSetup().target;
    BLOCK *prev = PrevEnabled(this);
    if (!target) return ObserveStep(TransportStep::SpaceTransport, this, fragment, 0);
    DistributionSet &set = target->TargetDistributionSet;
    set.SetArgument(ColumnMomentum, false);
    if (prev) TakeOverFrom(this, prev);
    if (!TransportAlive) return ObserveStep(TransportStep::SpaceTransport, this, fragment, 0);

    BLOCK *opt = FindOpticalBack(this);
    const double energy = fragment.values[Ccalc::EnergyAfterTargetColumn];
    // Reference momenta; an electrostatic deflector has its own in its bending plane.
    auto *deflector = kind == ElectrostaticDipole ? static_cast<BLOCK_ED *>(this) : nullptr;
    // Without a deflector both planes take the block's momentum, found once.
    const double blockMomentum = deflector ? 0.0 : GetMomentum(fragment, energy, false);
    for (int p = 0; p < 2; ++p) {
        double P = deflector ? deflector->GetMomentumInPlane(fragment, energy, p, false) : blockMomentum;
        if (P < 1.0 && prev && prev->ExitMomentum && prev->ExitMomentum->Mean() > 1)
            P = prev->ExitMomentum->Mean();
        PlaneReferenceMomentum[p] = P;
    }
    // RF blocks: the buncher remaps the momenta, the kicker's terms are fitted.
    if (kind == RfBuncher && RemapMomentaThroughBuncher(*static_cast<BLOCK_Buncher *>(this), fragment, set))
        SlitCutFlag = 1;
    auto *kicker = kind == RfSeparator ? static_cast<BLOCK_Kicker *>(this) : nullptr;
    if (kicker) FitKickerTerms(*kicker, fragment);

    // A matter block without slits leaves the planes as they are.
    if (!IsOptical() && !ApertureX.Slits.Use && !ApertureY.Slits.Use) {
        for (int p = 0; p < 2; ++p) EnsureDistributions(ApertureOf(this, p));
        return ObserveStep(TransportStep::SpaceTransport, this, fragment, Transmission(nullptr));
    }
    const BlockCutShapes &shapes = CutShapesOf(this);
    const bool fingerDrift = kind == Drift && driftType == BLOCK_Drift::Fingers && shapes.hasFingers;

    for (int p = 0; p < 2; ++p) {
        BlockAperture &A = ApertureOf(this, p);
        EnsureDistributions(A);
        if (!IsOptical() && !A.Slits.Use) continue;
        TargetDistributionGroup &own = PlaneGroup(target, p), &other = PlaneGroup(target, 1 - p);
        const double P0 = PlaneReferenceMomentum[p];
        const PlaneOptics o = OpticsOf(this, opt, p, fragment, P0);
        const bool kicked = kicker && kicker->Plane == p;

        // Independent contributions in the block's coordinates.
        // Work distributions kept from call to call (the same state as fresh copies).
        thread_local distribution c0, c1, c2, c3, thisP, Psigma, g, q, width;
        c0.CopyFrom(*own.Members[0]);
        c1.CopyFrom(*own.Members[1]);
        c2.CopyFrom(*other.Members[0]);
        c3.CopyFrom(*other.Members[1]);
        c0.ScaleX(o.lab.own, true);
        c1.ScaleX(o.lab.ownAngle, true);
        c2.ScaleX(o.lab.other, true);
        c3.ScaleX(o.lab.otherAngle, true);
        BlockDebugDump(c0, "After_objectX", this, p);
        BlockDebugDump(c2, "objectX_i", this, p);
        BlockDebugDump(c1, "objectA", this, p);
        BlockDebugDump(c3, "objectA_i", this, p);

        // The set's points carried through the block's own map.
        set.SetArgument(ColumnMomentum, false);
        distribution2 &I = set.Column(ColumnIntensity);
        const int count = I.n + 1;
        const int pos = PositionColumn(p), ang = AngleColumn(p);
        const int down = ColumnXDown + 2 * p, up = ColumnXUp + 2 * p;
        thread_local std::vector<double> x, lower, upper, fitted;
        x.assign(count, 0.0);
        lower.assign(count, 0.0);
        upper.assign(count, 0.0);
        fitted.assign(count, 0.0);
        for (int i = 0; i < count; ++i) {
            const double P = set.Column(ColumnMomentum).values[i];
            const double xi = set.Column(pos).values[i];
            const double rest = o.e * set.Column(ang).values[i] +
                                o.h * set.Column(PositionColumn(1 - p)).values[i] +
                                o.g * set.Column(AngleColumn(1 - p)).values[i];
            const double d = set.Column(down).values[i], u = set.Column(up).values[i];
            const double Pd = set.Column(ColumnMomentumDown).values[i],
                         Pu = set.Column(ColumnMomentumUp).values[i];
            // The kick adds the same amount to the point and its spread edges.
            const double kick = kicked ? kicker->PositionOffset + kicker->PositionSlope * P : 0;
            x[i] = (P - P0) * o.N + o.f * xi + rest + kick;
            lower[i] = x[i] - ((P - Pu - P0) * o.N + o.f * (xi - d) + rest + kick);
            upper[i] = ((P + Pd - P0) * o.N + o.f * (xi + u) + rest + kick) - x[i];
        }
        I.FitCorrelation(x.data(), fitted.data(), false, FitMode(), KeepLevel());
        std::copy(fitted.begin(), fitted.end(), set.Column(pos).values);
        std::copy(lower.begin(), lower.end(), set.Column(down).values);
        std::copy(upper.begin(), upper.end(), set.Column(up).values);
        for (int k : {pos, down, up}) set.Column(k).ResetStatistics();
        // The set's intensity and spreads on the position grid. The set
        // itself is regridded on the position only where a cut reads it so
        // (the finger mask here, the slit's momentum window below); elsewhere
        // a work copy of those columns is regridded, and the set keeps its
        // grid for the next step.
        const bool fingerCut = p == 0 && fingerDrift && !A.Slits.Use;
        bool regridded = RegridEveryStep || fingerCut;
        if (regridded) { // thisP: every field set by IntensityOf
            set.SetArgument(pos, true);
            IntensityOf(set, thisP);
            MeanSpreads(set);
        } else {
            thread_local DistributionSet work;
            work.CopyFrom(set);
            const int read[7] = {ColumnIntensity, ColumnMomentumDown, ColumnMomentumUp, ColumnXDown,
                                 ColumnXUp,       ColumnYDown,        ColumnYUp};
            RegridColumns(work, pos, read, 7);
            IntensityOf(work, thisP);
            MeanSpreads(work);
        }
        thisP.NormalizeToMax(false);
        BlockDebugDump(thisP, "moment(X)", this, p);

        // The points' own position spreads (above).
        double extra = 0;
        if (auto *gfs = dynamic_cast<BLOCK_GFS *>(this); gfs && IsSelecting()) {
            OPTICAL_MATRIX cumulative;
            CumulativeMatrix(&cumulative);
            if (std::fabs(cumulative(2 * p, 5)) >= 1.1e-10) extra = gfs->ChargeFluctuationWidth(p);
        }
        if (kicked) extra = kicker->ExtraWidth;
        const double sLo = std::max(std::fabs(A.MeanPositionSpread[0]), 1e-5);
        const double sHi = std::max(std::fabs(A.MeanPositionSpread[1]), 1e-5);
        const double wLo = std::hypot(sLo, extra), wHi = std::hypot(sHi, extra);
        Psigma.Renew(0, 1, DistributionPointCount, "Psigma");
        Psigma.SetAsymmetricGaussian(-4 * wLo, 4 * wHi, 0, wLo, wHi, false);

        distribution *list[6] = {&c0, &c1, &c2, &c3, &Psigma, &thisP};
        const bool keepPrevious = (prev && prev->IsMatter() && IsMatter()) || IsEmptyDrift(this);
        if (!keepPrevious) ConvolveSet(*A.PositionUncut, 6, list, 4, false, 0);
        BlockDebugDump(*A.PositionUncut, "RESULT mm", this, p);

        if (A.Slits.Use) {
            const double lo = A.Slits.MinusEdge, hi = A.Slits.PlusEdge;
            const double w = std::fabs(A.Slits.Width());
            const distribution &gate = shapes.gate[p];
            BlockDebugDump(gate, "gate", this, p);
            A.SlitFactor = A.PositionUncut->FractionBetween(lo, hi, false, false);
            if (!(A.SlitFactor > 0)) {
                A.SlitFactor = 0;
                return ObserveStep(TransportStep::SpaceTransport, this, fragment, 0);
            }
            // A work copy kept per thread: the assignment takes the whole gate.
            thread_local distribution cut;
            cut = gate;
            cut.ResampleRange(std::max(gate.MinX(), A.PositionUncut->MinX()),
                              std::min(gate.MaxX(), A.PositionUncut->MaxX()), 2, false);
            for (int i = 0; i <= cut.n; ++i)
                cut.values[i] *= A.PositionUncut->ValueAt(cut.Abscissa(i), 2, false);
            cut.ResetStatistics();
            cut.NormalizeToMax(false);
            A.PositionCut->CopyFrom(cut);
            BlockDebugDump(cut, "cutted mm", this, p);

            // The contributions besides the set's before the cut limits them:
            // their sum is what a point of the set passes with.
            thread_local distribution uncut[5];
            distribution *uncutList[5];
            {
                const distribution *from[5] = {&c0, &c1, &c2, &c3, &Psigma};
                for (int k = 0; k < 5; ++k) {
                    uncut[k].CopyFrom(*from[k]);
                    uncutList[k] = &uncut[k];
                }
            }

            // The cut fed back into the contributions it limits.
            const distribution &mirrored = shapes.mirroredGate[p];
            distribution *carried[5] = {own.Members[0], own.Members[1], other.Members[0], other.Members[1],
                                        nullptr};
            const double coefficient[5] = {o.lab.own, o.lab.ownAngle, o.lab.other, o.lab.otherAngle, 1};
            bool spreadCut = false;
            for (int k = 0; k < 5; ++k) {
                if (CutContribution(6, w, list, mirrored, carried[k], list[k], k, coefficient[k], p)) {
                    SlitCutFlag = 1;
                    if (k == 4) spreadCut = true;
                }
            }
            const double meanWidth = (wLo + wHi) / 2;
            if (spreadCut && meanWidth > 1e-4) {
                const double r = Psigma.Sigma() / meanWidth;
                if (r < 0.99) ScaleSpreads(set, r);
            }

            // The dispersive part: points whose position the slit stops are dropped,
            // the others keep the share that passes (PassDispersedPoints).
            g.CopyFrom(mirrored);
            distribution *withGate[6] = {&c0, &c1, &c2, &c3, &Psigma, &g};
            q.Renew(0, 1, DistributionPointCount);
            ConvolveSet(q, 6, withGate, 4, false, 0);
            q.ScaleX(-1, true);
            double a, b;
            q.FlattenTop(w, a, b);
            if (thisP.MinX() < a || thisP.MaxX() > b) {
                const double from = std::max(q.MinX(), thisP.MinX()), to = std::min(q.MaxX(), thisP.MaxX());
                if (!(from < to)) {
                    A.SlitFactor = 0;
                    return ObserveStep(TransportStep::SpaceTransport, this, fragment, 0);
                }
                if (!regridded) set.SetArgument(pos, true);
                RestrictArgument(set, from, to);
                set.SetArgument(ColumnMomentum, false);
                thread_local distribution prior;
                prior.Renew(0, 1, DistributionPointCount);
                ConvolveSet(prior, 5, uncutList, 4, false, 0);
                PassDispersedPoints(set, pos, prior, lo, hi);
                const distribution2 &P = set.Column(ColumnMomentum);
                distribution2 &X = set.Column(pos);
                const int m = P.n + 1;
                const double relative = RelativeRange(P.values, m);
                if (!(relative >= 1e-3 && ArrayDirection(X.values, m) != 0)) {
                    std::vector<double> aligned(m);
                    set.Column(ColumnIntensity)
                        .FitCorrelation(X.values, aligned.data(), relative < 1e-3, FitMode(), KeepLevel());
                    std::copy(aligned.begin(), aligned.end(), X.values);
                    X.ResetStatistics();
                    BlockDebugDump(X, "thisP-align", this, p);
                }
                set.EnergyFromMomentum(false);
                SlitCutFlag = 1;
            }

        } else {
            A.PositionCut->CopyFrom(*A.PositionUncut);
        }

        distribution *independent[4] = {&c0, &c1, &c2, &c3};
        width.Renew(0, 1, DistributionPointCount);
        ConvolveSet(width, 4, independent, 4, false, 0);
        A.PositionWidth = width.Sigma();

        if (A.Slits.Use && !CutProductMapAngle(this, fragment, *own.Members[1], p)) {
            A.SlitFactor = 0;
            return ObserveStep(TransportStep::SpaceTransport, this, fragment, 0);
        }

        if (fingerCut) {
            // Finger slits: the mask multiplies the position distribution and
            // the set's intensity at the positions it covers.
            const distribution &mask = shapes.fingers;
            distribution &ou = *A.PositionUncut, &oc = *A.PositionCut;
            oc.CopyFrom(ou);
            distribution gate(ou);
            for (int i = 0; i <= gate.n; ++i) gate.values[i] = 1;
            const double mLo = mask.MinX(), mHi = mask.MaxX();
            for (distribution *d : {&oc, &gate}) {
                for (int i = 0; i <= d->n; ++i) {
                    const double at = d->Abscissa(i);
                    if (at >= mLo && at <= mHi)
                        d->values[i] = Suppressed(d->values[i], mask.ValueAt(at, 2, true));
                }
                d->ResetStatistics();
            }
            const double total = ou.Integral(), kept = oc.Integral();
            A.SlitFactor = kept > 0 && total > 0 ? kept / total : 0;
            oc.NormalizeToMax(false);
            distribution *withMask[6] = {&c0, &c1, &c2, &c3, &Psigma, &gate};
            distribution chance(0, 1, DistributionPointCount);
            ConvolveSet(chance, 6, withMask, 4, false, 0);
            distribution2 &In = set.Column(ColumnIntensity);
            const distribution2 &X = set.Column(pos);
            for (int i = 0; i <= In.n; ++i) {
                const double at = X.values[i];
                if (at >= gate.MinX() && at <= gate.MaxX())
                    In.values[i] = Suppressed(In.values[i], chance.ValueAt(at, 2, true));
            }
            In.ResetStatistics();
            SlitCutFlag = 1;
            return ObserveStep(TransportStep::SpaceTransport, this, fragment, Transmission(nullptr));
        }
    }
    return ObserveStep(TransportStep::SpaceTransport, this, fragment, Transmission(nullptr));
}
