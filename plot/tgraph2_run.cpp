// The pseudo Monte Carlo of the identification plot: every spot's fragment is
// carried once through the chain, its weight per momentum bin is caught at
// the last axis block, and each bin is carried back through the detectors to
// give the two observables per bin. Events are then drawn from these
// distributions, fragment by fragment in proportion to the rates.
#include "plot/tgraph2.h"
#include "plot/tmyplot.h"

#include "core/distributions/distribution2.h"
#include "core/nuclei/kinematics.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/global_state.h"
#include "optics/block.h"
#include "optics/block_ed.h"
#include "optics/block_kicker.h"
#include "optics/block_optic.h"
#include "optics/block_rotate_shift_fit.h"
#include "optics/calculated_fragment.h"
#include "optics/chain_queries.h"
#include "transmission/block_snapshot.h"
#include "transmission/charge_estimate.h"
#include "transmission/mc_identification_sampler.h"
#include "transmission/result_table.h"
#include "widgets/tmygauge.h"

#include <QDateTime>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

constexpr double AtomicMassUnit = 931.494061; // MeV

// The energy resolution of a material applied to a value (MeV).
double EnergyResolution(const BLOCK *b, double value)
{
    const Compound *m = b ? b->material : nullptr;
    if (!m) return 0;
    return m->energyResolutionMode == 0 ? value * m->energyResolutionPercent / 100 : m->energyResolutionMeV;
}

double TimeResolution(const BLOCK *b)
{
    return b && b->material ? b->material->timeResolution : 0;
}

double PositionResolution(const BLOCK *b, bool x)
{
    const Compound *m = b ? b->material : nullptr;
    return m ? (x ? m->xResolution : m->yResolution) : 0;
}

// The observables of one momentum bin of a fragment, carried back from the
// last axis block: the entrance energy (MeV/u) of each block walked, the
// energy of the bin raised by the momentum width there, the time (ns) and
// its spread summed from the last block back over the blocks up to the stop
// detector, and, when the positions at the last block are given, the X and
// Y (mm) at each block.
struct BinWalk
{
    // What the walk found at one block; a block it did not reach answers the
    // defaults.
    struct Point
    {
        double entrance = -1, shifted = -1, time = 0, timeSpread = 0;
    };
    std::map<const BLOCK *, Point> points;
    std::map<const BLOCK *, std::pair<double, double>> position;
    bool stopped = false;

    Point PointAt(const BLOCK *b) const
    {
        const auto it = points.find(b);
        return it == points.end() ? Point() : it->second;
    }
    double At(const BLOCK *b) const { return PointAt(b).entrance; }
    double ShiftedAt(const BLOCK *b) const { return PointAt(b).shifted; }
    double TimeAt(const BLOCK *b) const { return PointAt(b).time; }
    double TimeSpreadAt(const BLOCK *b) const { return PointAt(b).timeSpread; }
    // X (plane 0) or Y (plane 1) at the block; 0 where none was carried.
    double PositionAt(const BLOCK *b, int plane) const
    {
        const auto it = position.find(b);
        return it == position.end() ? 0 : plane == 0 ? it->second.first : it->second.second;
    }
};

// The larger of the two momentum widths (MeV/c) the transport left at the
// block in front of b.
double MomentumWidthBefore(BLOCK *b)
{
    const BLOCK *before = b ? BLOCK::PrevEnabledNonFit(b) : nullptr;
    return before ? std::max(before->MeanMomentumSpread[0], before->MeanMomentumSpread[1]) : 0;
}

// The position in front of a block b of the ion with energy e (MeV/u) that
// leaves it at (x, y): rotations turn the planes; an optical block's first
// -order transfer is undone for the momentum offset from the block's
// reference momentum in each plane, found as the transport finds it from
// the fragment's energy behind the target (a kicker's deflection, linear in
// the momentum, taken off first); matter and blocks without optics keep it.
void PositionInFront(BLOCK *b, const Creglage &ion, double e, double referenceEnergy, double &x, double &y)
{
    if (b->IsMatter()) {
        // A detector's read-out: a value beyond +-100 mm is none.
        if (std::fabs(x) > 100) x = 0;
        if (std::fabs(y) > 100) y = 0;
        return;
    }
    if (b->kind == BLOCK::Rotate) {
        const double angle = static_cast<const BLOCK_Rotate *>(b)->Angle;
        if (std::fabs(angle - 90) < 1e-6) {
            std::swap(x, y);
        } else if (std::fabs(angle + 90) < 1e-6) {
            std::swap(x, y);
            x = -x;
            y = -y;
        } else if (std::fabs(std::fabs(angle) - 180) < 1e-6) {
            x = -x;
            y = -y;
        }
        return;
    }
    auto *optic = dynamic_cast<BLOCK_Optic *>(b);
    if (!optic) return;
    const double p = ion.MomentumFromEnergy(e);
    double *value[2] = {&x, &y};
    for (int plane = 0; plane < 2; ++plane) {
        double f;
        if (b->kind == BLOCK::ElectrostaticDipole)
            f = static_cast<BLOCK_ED *>(b)->GetMomentumInPlane(ion, referenceEnergy, plane, false);
        else
            f = b->GetMomentum(ion, referenceEnergy, false);
        if (!(f > 0)) continue;
        double v = *value[plane];
        if (b->kind == BLOCK::RfSeparator) {
            const auto *kicker = static_cast<const BLOCK_Kicker *>(b);
            if (kicker->Plane == plane) v -= kicker->PositionSlope * p + kicker->PositionOffset;
        }
        *value[plane] = optic->EntrancePosition(v, (p / f - 1) * 100, plane, ion, e);
    }
}

// (x0, y0): the positions at the last block, carried back with the bin when
// withPositions is set (referenceEnergy: the fragment's energy behind the
// target, MeV/u). shiftedEnergy: the bin's energy at the last block for its
// momentum raised by the width in front of it. Every block other than matter
// at or in front of the stop detector adds its flight time at the bin's
// velocity, and the difference to the time at the raised velocity to the
// spread (in quadrature).
BinWalk WalkBack(const Creglage &ion, double energy, double shiftedEnergy, BLOCK *last, BLOCK *first,
                 BLOCK *stop, bool withPositions = false, double x0 = 0, double y0 = 0,
                 double referenceEnergy = 0)
{
    BinWalk w;
    w.points[last] = {energy, shiftedEnergy, 0, 0};
    double x = x0, y = y0;
    if (withPositions) w.position[last] = {x, y};
    double e = energy, eShifted = shiftedEnergy, t = 0, spread = 0;
    // Blocks behind the stop detector add no time.
    bool timed = stop == last || (stop && BLOCK::IsBefore(last, stop));
    BLOCK *reached = last;
    for (BLOCK *b = BLOCK::PrevEnabledNonFit(last); b && b != StripperBlock; b = BLOCK::PrevEnabledNonFit(b)) {
        if (b == stop) timed = true;
        if (b->IsMatter() && b->material) {
            e = ion.EnergyAfter(e, *b->material, -BlockThickness(b)); // the layer run backwards
            if (!(e > 0) || !std::isfinite(e)) {
                w.stopped = true;
                return w;
            }
            eShifted = ion.EnergyFromMomentum(ion.MomentumFromEnergy(e) + MomentumWidthBefore(b));
        }
        const double beta = BetaFromEnergy(e);
        if (!(beta > 0)) {
            w.stopped = true;
            return w;
        }
        if (timed && !b->IsMatter()) {
            const double L = b->GetLength(false);
            const double betaShifted = std::max(BetaFromEnergy(eShifted), 1e-10);
            const double dt = L / beta / 0.299792458, dtShifted = L / betaShifted / 0.299792458;
            t += dt;
            spread = std::hypot(dt - dtShifted, spread);
        }
        w.points[b] = {e, eShifted, t, spread};
        if (withPositions) {
            PositionInFront(b, ion, e, referenceEnergy, x, y);
            w.position[b] = {x, y};
        }
        reached = b;
        if (b == first) break;
    }
    // The stripper and the target take the time of the block behind them,
    // so that a start detector there reads the flight from it.
    if (StripperBlock && BLOCK::PrevEnabledNonFit(reached) == StripperBlock) {
        const BinWalk::Point behind = w.PointAt(reached);
        for (const BLOCK *b : {static_cast<const BLOCK *>(StripperBlock), static_cast<const BLOCK *>(TargetBlock)})
            if (b) w.points[b] = BinWalk::Point{-1, -1, behind.time, behind.timeSpread};
    }
    return w;
}

// Energy lost (MeV) in a matter block entered at e MeV/u.
double LossIn(const Creglage &ion, const BLOCK *b, double e, double fullMass)
{
    if (!b || !b->IsMatter() || !b->material || e <= 0) return 0;
    return (e - std::max(ion.EnergyAfter(e, *b->material, BlockThickness(b)), 0.0)) * fullMass;
}

} // namespace

bool TGraph2::PrepareIdentificationRun()
{
    if (plots.empty() || !detectors.lastAxisBlock) return false;
    TMyPlot *plot = plots[0];
    const DetectorSetup &d = detectors;
    BLOCK *last = d.lastAxisBlock;
    BLOCK *first = d.firstAxisBlock ? d.firstAxisBlock : d.startBlock;
    const int n = int(plot->spots.size());
    if (n == 0 || int(spotEntries.size()) != n || rowsPerPeriod <= 0) return false;
    const bool rf = UsesCode(3) && AcquisitionStart == 1;

    // Rates up to the last axis block; R over the first RF period only.
    std::vector<double> r(size_t(n), 0.0), w1(size_t(n), 0.0), w2(size_t(n), 0.0);
    double R = 0;
    for (int i = 0; i < n; ++i) {
        const int entry = spotEntries[size_t(i)];
        r[size_t(i)] = std::max(0.0, RateUpToBlock(last, entry % rowsPerPeriod, false));
        if (entry < rowsPerPeriod) R += r[size_t(i)];
        const PlotSpot &s = plot->spots[size_t(i)];
        if (s.values[0] > 1e-90) {
            w1[size_t(i)] = r[size_t(i)] * s.values[1] / s.values[0];
            w2[size_t(i)] = r[size_t(i)] * s.values[2] / s.values[0];
        }
    }
    totalRunRate = R;
    preparedFragments = 0;

    // The window refuses to close while the fragments are prepared.
    const bool wasBuilding = building;
    building = true;
    TMyGauge progress(nullptr, "2D MonteCarlo plot", " ", 0, 100);
    progress.Start();
    const double *weights[3] = {r.data(), w1.data(), w2.data()};
    identSampler = std::make_unique<IdentificationEventSampler>(n, true, weights);
    const double beam = Projectile ? Projectile->intensity[2] : 0;
    for (TMyPlot *p : plots) {
        p->beamPerEvent = beam / std::max(R, 1e-50);
        p->acceptedCount = 0;
        p->SelectIdentValue(0);
    }

    // The range factor: the TKE block's unit along its path per mg/cm2.
    double rho = 1;
    if (UsesCode(11) && d.tkeBlock && d.tkeBlock->material) {
        Compound &m = *d.tkeBlock->material;
        const int unit = m.Unit() | 2;
        if (m.Thickness(unit) < 1e-8) {
            const double old = m.Thickness(m.Unit());
            m.SetThicknessValue(1);
            rho = m.Thickness(unit) / m.Thickness(3);
            m.SetThicknessValue(old);
        } else {
            rho = m.Thickness(unit) / m.Thickness(3);
        }
    }
    const double sigmaT = rf ? (Projectile ? Projectile->bunchLength / 2.36 : 0)
                             : std::hypot(TimeResolution(d.stopBlock), TimeResolution(d.startBlock));

    BlockSnapshot snapshot(last);
    const QDateTime started = QDateTime::currentDateTime();
    QPointer<TGraph2> self(this);
    bool nonNegative[2] = {false, false};
    for (int axis = 0; axis < 2; ++axis) {
        const int c = axisCode[axis];
        nonNegative[axis] = c == 0 || c == 1 || c == 2 || c == 3 || c == 7 || c == 8 || c == 11;
    }
    for (int pos = 0; pos < n; ++pos) {
        if (pos > 0) {
            const qint64 s = std::llabs(started.secsTo(QDateTime::currentDateTime()));
            const qint64 remaining = s * (n - pos) / pos;
            SetFullRepaint(false);
            progress.SetLabelText(QString::asprintf("it remains %02lld:%02lld:%02lld", remaining / 3600,
                                                    remaining % 3600 / 60, remaining % 60));
            progress.SetValue(int(100 * pos / (spotEntries.back() + 1)));
            if (progress.CheckCancel() || !self) break;
        }
        PlotSpot &spot = plot->spots[size_t(pos)];
        const int entry = spotEntries[size_t(pos)];
        const int h = entry / rowsPerPeriod;
        const Ccalc *row = ResultTable[entry % rowsPerPeriod];
        if (!row || r[size_t(pos)] <= 0) {
            spot.value = -777;
            continue;
        }
        // 1. One transport of the fragment, caught at the last axis block.
        Ccalc ion(*row);
        const int savedMechanism = OptionsRecord ? OptionsRecord->Reaction : 0;
        if (OptionsRecord) OptionsRecord->Reaction = ion.GetReaction();
        snapshot.Clear();
        ion.Transport(&snapshot, nullptr, 0, true, false);
        if (OptionsRecord) OptionsRecord->Reaction = savedMechanism;
        distribution &weight = *snapshot.weights;
        if (!snapshot.captured || weight.n <= 0) {
            spot.value = -777;
            continue;
        }
        // 2. The charge at the detectors: the stage of the first selecting
        //    block from the last axis block on.
        Creglage fragment(*row);
        BLOCK *selecting = BLOCK::FindSelectingForward(last, false);
        const int stage = selecting ? selecting->chargeStateIndex
                                    : std::max(0, (OptionsRecord ? OptionsRecord->StageCount : 1) - 1);
        fragment.q = ChargeAtStage(fragment, stage);
        const double fullMass = fragment.IonMass(fragment.Z);
        const double energyBehindTarget = ion.values[Ccalc::EnergyAfterTargetColumn];
        // The nominal velocity at the stop detector and energy loss in the dE
        // detector, from the fragment's nominal momentum at each, scale the
        // charge estimate.
        double beta0 = 0, dE0 = 0, k = 0;
        if (UsesCode(3) || UsesCode(7) || UsesCode(8) || UsesCode(9) || UsesCode(10)) {
            if (d.stopBlock)
                beta0 = BetaFromEnergy(
                    fragment.EnergyFromMomentum(d.stopBlock->GetMomentum(fragment, energyBehindTarget, false)));
            if (d.dEBlock && d.dEBlock->material) {
                const double E =
                    fragment.EnergyFromMomentum(d.dEBlock->GetMomentum(fragment, energyBehindTarget, false));
                dE0 = (E - fragment.EnergyAfterTarget(E, *d.dEBlock->material)) * fullMass;
            }
            k = fragment.ChargeScaleFactor(beta0, dE0);
        }
        // A selecting block right in front of the last axis block sets the
        // charge the detectors see.
        if (BLOCK *before = BLOCK::PrevEnabledNonFit(last); before && before->IsSelecting())
            fragment.q = ChargeAtStage(fragment, before->chargeStateIndex);
        const int q = std::max(1, fragment.q);
        const double ionMass = fragment.IonMass(q);
        // The momentum width in front of the last axis block raises each bin.
        const double sigmaP = MomentumWidthBefore(last);

        // 3. Every bin carried back to the first axis block.
        const int bins = weight.n;
        std::vector<double> value[2];
        for (auto &v : value) v.assign(size_t(bins) + 1, 0.0);
        int peak = -1;
        for (int j = 0; j <= bins; ++j)
            if (weight.values[j] > 0 && (peak < 0 || weight.values[j] > weight.values[peak])) peak = j;
        if (peak < 0) {
            spot.value = -777;
            continue;
        }
        const bool carryPositions = UsesCode(4) || UsesCode(5) || UsesCode(6);
        // What the walk of one bin gives besides the two observables.
        struct BinDetails
        {
            double beta = 0, dE = 0;                 // at the stop, and the loss in the dE detector
            double dEEnergy = 0, dEEnergyShifted = 0; // entering the dE detector, and with the raised momentum
            double massToCharge = 0, massToChargeSpread = 0; // A/q at stop and its change at the raised velocity
            double energyAt[2] = {0, 0};                     // the energy (MeV/u) at each axis block
            double shiftedAt[2] = {0, 0};                    // and with the raised momentum
            double timeOfFlight = 0;                         // start to stop, unfolded
            double timeSpread = 0;                           // at the start detector
        };
        auto observe = [&](int j, double dp, double *out, BinDetails *details) -> bool {
            const double p = weight.first + j * weight.step + dp;
            const double e = fragment.EnergyFromMomentum(p);
            if (!(e > 0)) return false;
            const double eShifted = fragment.EnergyFromMomentum(p + sigmaP);
            const BinWalk walk =
                WalkBack(fragment, e, eShifted, last, first, d.stopBlock, carryPositions,
                         snapshot.positions[0]->x[j], snapshot.positions[1]->x[j], energyBehindTarget);
            if (walk.stopped) return false;
            const double eStop = walk.At(d.stopBlock);
            const double b = eStop > 0 ? BetaFromEnergy(eStop) : 0;
            const double gamma = std::max(GammaFromBeta(b), 1.000001);
            const double dEValue = LossIn(fragment, d.dEBlock, walk.At(d.dEBlock), fullMass);
            // A/q from the momentum at the stop detector and the velocity
            // there; its spread from the velocity of the raised momentum.
            const double pStop = eStop > 0 ? fragment.MomentumFromEnergy(eStop) : 0;
            auto massToCharge = [&](double beta) {
                return beta > 0 ? std::max(pStop / (q * AtomicMassUnit * beta *
                                                    std::max(GammaFromBeta(beta), 1.000001)),
                                           1e-4)
                                : 0;
            };
            const double mq = massToCharge(b);
            if (details) {
                details->beta = b;
                details->dE = dEValue;
                details->dEEnergy = walk.At(d.dEBlock);
                details->dEEnergyShifted = walk.ShiftedAt(d.dEBlock);
                details->massToCharge = mq;
                const double eStopShifted = walk.ShiftedAt(d.stopBlock);
                const double bShifted = eStopShifted > 0 ? std::max(BetaFromEnergy(eStopShifted), 1e-10) : 0;
                details->massToChargeSpread = bShifted > 0 ? std::fabs(mq - massToCharge(bShifted)) : 0;
                details->timeOfFlight = walk.TimeAt(d.startBlock) - walk.TimeAt(d.stopBlock);
                details->timeSpread = walk.TimeSpreadAt(d.startBlock);
                for (int axis = 0; axis < 2; ++axis) {
                    const BLOCK *B = axis == 0 ? d.xAxisBlock : d.yAxisBlock;
                    details->energyAt[axis] = walk.At(B);
                    details->shiftedAt[axis] = walk.ShiftedAt(B);
                }
            }
            for (int axis = 0; axis < 2; ++axis) {
                const int c = axisCode[axis];
                const BLOCK *B = axis == 0 ? d.xAxisBlock : d.yAxisBlock;
                const double eB = walk.At(B);
                double v = 0;
                switch (c) {
                case 0:
                    v = eB * fullMass;
                    break;
                case 1:
                case 2:
                    v = LossIn(fragment, B, eB, fullMass);
                    break;
                case 3:
                    // The time summed back to the start detector less the
                    // time at the stop detector; with the RF start: h periods
                    // + (t + shift) folded into the period.
                    v = FoldIntoRfPeriod(walk.TimeAt(d.startBlock) - walk.TimeAt(d.stopBlock), h);
                    break;
                case 4:
                case 5:
                    // At the detector's own place, carried back through the
                    // optics between it and the last axis block.
                    v = walk.PositionAt(B, 0);
                    break;
                case 6:
                    v = walk.PositionAt(B, 1);
                    break;
                case 7:
                    v = ChargeFromEnergyLoss(b, dEValue, k);
                    break;
                case 8:
                    v = mq;
                    break;
                case 9:
                case 10: {
                    const double u = mq > 0 ? 1 / ((gamma - 1) * AtomicMassUnit * mq) : 0;
                    const double m = eB * fullMass * u;
                    v = mq * m - (c == 9 ? 2 : 3) * m;
                    break;
                }
                case 11:
                    v = d.tkeBlock && d.tkeBlock->material
                            ? fragment.Range(walk.At(d.tkeBlock), *d.tkeBlock->material) * rho
                            : 0;
                    break;
                default:
                    break;
                }
                out[axis] = v;
            }
            return true;
        };
        double nominal[2];
        BinDetails peakDetails;
        if (!observe(peak, 0, nominal, &peakDetails)) {
            spot.value = -777;
            continue;
        }
        double meanTime = 0, timeWeight = 0;
        // Every bin is walked, also one without weight (cut off by a slit): the samplers interpolate the
        // observables between the bins at their group edges, and a 0 left in an empty bin beside the
        // weighted ones would stretch the events towards 0.
        for (int j = 0; j <= bins; ++j) {
            double out[2];
            BinDetails bin;
            if (!observe(j, 0, out, &bin)) {
                weight.values[j] = 0; // the ion stops before the first axis block
                continue;
            }
            for (int axis = 0; axis < 2; ++axis) value[axis][size_t(j)] = out[axis];
            // The mean flight time over the bins gives the velocity
            // resolution of A/q and Z, whichever axes are shown.
            meanTime += weight.values[j] * bin.timeOfFlight;
            timeWeight += weight.values[j];
        }
        weight.ResetStatistics();

        // 4. Spread (from the momentum spread at the block) and resolution of each axis.
        double shifted[2];
        BinDetails shiftedDetails;
        const bool hasShift = sigmaP > 0 && observe(peak, sigmaP, shifted, &shiftedDetails);
        const double betaShifted = shiftedDetails.beta;
        // The spread of the energy loss in a detector: its straggling at the
        // energy of the maximum of the momentum distribution entering it, and
        // the change of the loss of the peak bin at the momentum raised by
        // the width in front of the detector.
        auto lossSpread = [&](const BLOCK *B, double energy, double raised) {
            double straggling = 0;
            // No distribution at the detector has no maximum to take (the
            // energy at momentum 0 gives no straggling).
            if (B && B->material && B->EntranceMomentum && B->EntranceMomentum->MaxValue() > 0) {
                const double e = fragment.EnergyFromMomentum(B->EntranceMomentum->MaxPosition());
                straggling = fragment.EnergyStraggling(e, *B->material, BlockThickness(B)) * fullMass;
            }
            const double spreadOfLoss =
                std::fabs(LossIn(fragment, B, raised, fullMass) - LossIn(fragment, B, energy, fullMass));
            return std::hypot(straggling, spreadOfLoss);
        };
        double spread[2] = {0, 0}, resolution[2] = {0, 0};
        const double meanT = timeWeight > 0 ? meanTime / timeWeight : 0;
        const double deltaBeta = meanT > 0 ? std::hypot(sigmaT * beta0 / meanT, betaShifted - peakDetails.beta) : 0;
        for (int axis = 0; axis < 2; ++axis) {
            const int c = axisCode[axis];
            const BLOCK *B = axis == 0 ? d.xAxisBlock : d.yAxisBlock;
            const double shift = hasShift ? std::fabs(shifted[axis] - nominal[axis]) : 0;
            double &s = spread[axis], &res = resolution[axis];
            switch (c) {
            case 0:
                // The widths with the mass of the ion at its charge.
                s = std::fabs(peakDetails.shiftedAt[axis] - peakDetails.energyAt[axis]) * ionMass;
                res = EnergyResolution(d.tkeBlock, std::max(0.01, peakDetails.energyAt[axis] * ionMass));
                break;
            case 1:
            case 2:
                s = lossSpread(B, peakDetails.energyAt[axis], peakDetails.shiftedAt[axis]);
                res = EnergyResolution(B, std::max(0.01, nominal[axis]));
                break;
            case 3:
                s = peakDetails.timeSpread;
                res = sigmaT;
                break;
            case 4:
            case 5:
            case 6: {
                // The widths of the detector's own block from this fragment's
                // transport.
                const bool x = c != 6;
                const BlockAperture *a = B ? (x ? &B->ApertureX : &B->ApertureY) : nullptr;
                const double width = a ? a->PositionWidth : 0;
                const double e1 = a ? a->MeanPositionSpread[0] : 0, e2 = a ? a->MeanPositionSpread[1] : 0;
                s = std::hypot(width, (std::fabs(e1) + std::fabs(e2)) / 2);
                res = PositionResolution(c == 4 ? d.xBlock : c == 5 ? d.x2Block : d.yBlock, x);
                break;
            }
            case 7: {
                const double Z = fragment.Z;
                auto z = [k, Z](double b, double e) { return std::fabs(ChargeFromEnergyLoss(b, e, k) - Z); };
                s = (z(beta0 * (1 + deltaBeta), dE0) + z(beta0 * (1 - deltaBeta), dE0)) / 2;
                // The width of the dE axis: spread and resolution of the dE detector.
                const double w = std::hypot(lossSpread(d.dEBlock, peakDetails.dEEnergy, peakDetails.dEEnergyShifted),
                                            EnergyResolution(d.dEBlock, std::max(0.01, peakDetails.dE)));
                res = (z(beta0, dE0 + w) + z(beta0, dE0 - w)) / 2;
                break;
            }
            case 8:
                s = meanT > 0 && beta0 > 0 && beta0 < 1
                        ? (ionMass / q) * (sigmaT * beta0 / meanT) / beta0 / (1 - beta0 * beta0)
                        : 0;
                res = peakDetails.massToChargeSpread;
                break;
            case 9:
            case 10: {
                // The TKE and its widths as the TKE axis has them, at this
                // axis block; A/q and its widths as the A/q axis has them.
                const int kq = c == 9 ? 2 : 3;
                const double a = nominal[axis];
                const double e = peakDetails.energyAt[axis];
                const double tke = e * fullMass;
                const double sTke = std::fabs(peakDetails.shiftedAt[axis] - e) * ionMass;
                const double rTke = EnergyResolution(d.tkeBlock, std::max(0.01, e * ionMass));
                const double mq = peakDetails.massToCharge;
                const double sMq = meanT > 0 && beta0 > 0 && beta0 < 1
                                       ? (ionMass / q) * (sigmaT * beta0 / meanT) / beta0 / (1 - beta0 * beta0)
                                       : 0;
                const double rMq = peakDetails.massToChargeSpread;
                const double scale = std::sqrt(std::max(1.0, std::fabs(a)));
                s = tke > 0 && mq > 0 ? scale * std::hypot(sTke / tke, kq * sMq / mq) : 0;
                res = tke > 0 && mq > 0 ? scale * std::hypot(rTke / tke, kq * rMq / mq) : 0;
                break;
            }
            case 11:
                s = shift;
                if (d.tkeBlock && d.tkeBlock->material) {
                    const BinWalk walk = WalkBack(fragment, fragment.EnergyFromMomentum(weight.first + peak * weight.step), 0, last, first, d.stopBlock);
                    res = fragment.RangeStraggling(walk.At(d.tkeBlock), *d.tkeBlock->material) * rho;
                }
                break;
            default:
                break;
            }
        }

        // 5. The fragment's samplers; its spot moves to the medians.
        distribution2 sources[2] = {distribution2(0, 1), distribution2(0, 1)};
        for (int axis = 0; axis < 2; ++axis) {
            sources[axis].CopyFromUniform(weight);
            sources[axis].SetXValues(value[axis].data());
        }
        double mx = spot.x, my = spot.y;
        if (identSampler->AddNuclide(pos, weight, weight, sources[0], sources[1], spread[0], spread[1],
                                     resolution[0], resolution[1], mx, my)) {
            spot.x = mx;
            spot.y = my;
        }
        ++preparedFragments;
    }
    if (!self) return false;
    building = wasBuilding;
    progress.Stop(true);
    identSampler->KeepNonNegative(nonNegative[0], nonNegative[1]);
    const IdentificationEventSampler &s = *identSampler;
    if (s.xMin < s.xMax && s.yMin < s.yMax)
        SetupPlot(0, 0, 1000, 900, 0, 2, s.xMin, s.xMax, s.yMin, s.yMax, false, true, false);
    return true;
}
