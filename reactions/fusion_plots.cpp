/*
 * Samples the barriers and potentials of a fusion reaction into records of curves, map cells and
 * axis limits for plotting. The Bass plot collects its curves from globals that the Bass
 * calculation leaves behind, while the other plots query the reaction directly for each radius or
 * partial wave. The records own their curves, and a reaction without a projectile yields a record
 * that is not filled. The longer loops report their progress in percent when given a callback.
 */
#include "reactions/fusion_plots.h"

#include "core/nuclei/element.h"
#include "reactions/fusion.h"

#include <algorithm>
#include <cmath>
#include <limits>

const char *const PotentialComponentNames[PotentialComponentCount] = {
    "V_nuclear", "V_Coulomb", "V_centrifugal at L=20", "V_centrifugal at Lcrit", "V_centrifugal at Lmax"};
const char *const PotentialTotalNames[PotentialTotalCount] = {"V_total at L=0",  "V_total at Lcrit",
                                                              "V_total at Lmax", "V_total at L=10",
                                                              "V_total at L=20", "V_total at L=40"};

namespace {

// The global curve, its first point (inside the touching distance, never
// computed) set to the second.
std::unique_ptr<distribution> CopyWithFirstPoint(const distribution *curve)
{
    if (!curve) return nullptr;
    // A copy of its own is needed because the global curve is deleted before the next Bass
    // calculation.
    auto copy = std::make_unique<distribution>(*curve);
    if (copy->n >= 1) copy->values[0] = copy->values[1];
    copy->ResetStatistics();
    return copy;
}

// Drops the global Bass curves so that a calculation that makes none leaves
// none behind.
void DropBassCurves()
{
    // The pointers are cleared after the delete, so a repeated call does nothing and a run that
    // makes no curve is seen as null by CopyWithFirstPoint.
    delete BassCrossSectionDistribution;
    BassCrossSectionDistribution = nullptr;
    delete BassPotentialDistribution;
    BassPotentialDistribution = nullptr;
}

} // namespace

BassPlotData MakeBassPlot(const FusionReaction &reaction)
{
    BassPlotData d;
    if (!reaction.projectile || !reaction.target) return d;
    // A reaction with a missing mass has the Q marker -777. Taken as a Q
    // value it would zero both cross sections at every E_cm below 777 MeV
    // (the Bass calculation gives none when E_cm + Q <= 0), so the plot would
    // show 0 mb for a reaction that fuses and differ from the cross section
    // the reaction itself reports, which reads the marker as Q = 0 too.
    const double Q = reaction.Q == -777 ? 0 : reaction.Q;
    double sigma[3] = {0, 0, 0};
    double unusedBarrier = 0, unusedPosition = 0;

    DropBassCurves();
    Celement::BassFusion(*reaction.projectile, *reaction.target, reaction.Ecm, d.barrier, d.radiusClassical,
                         d.barrierRadius, sigma, Q, 0, true);
    d.classical = CopyWithFirstPoint(BassCrossSectionDistribution);
    d.potential = CopyWithFirstPoint(BassPotentialDistribution);

    // The potential and the barrier are kept from the first run; this one adds only the quantum
    // curve, its radius and its cross section. Without the drop, a run that made no curve would
    // pass the classical one off as quantum.
    DropBassCurves();
    Celement::BassFusion(*reaction.projectile, *reaction.target, reaction.Ecm, unusedBarrier, d.radiusQuantum,
                         unusedPosition, sigma, Q, 1, true);
    d.quantum = CopyWithFirstPoint(BassCrossSectionDistribution);
    d.sigmaClassical = sigma[1];
    d.sigmaQuantum = sigma[2];
    if (!d.Usable()) return d;

    // The left edge reaches at least down to the second point, the first one that holds a computed
    // value, and further if 99 % of the classical radius lies lower.
    d.xmin = std::min(0.99 * d.radiusClassical, d.classical->Abscissa(1));
    d.xmax = 1.3 * reaction.Rint;
    d.potentialMin = *std::min_element(d.potential->values, d.potential->values + d.potential->n + 1);
    d.potentialMax = *std::max_element(d.potential->values, d.potential->values + d.potential->n + 1);
    return d;
}

BarrierVsLData MakeBarrierVsL(FusionReaction &reaction, const FusionPlotMomenta &m,
                              const std::function<void(int)> &progress)
{
    BarrierVsLData d;
    // The axis runs 15 waves past Lmax but never ends below 20: Lmax = 3.2 gives 20, and Lmax =
    // 40.5 gives 55.5 with 55 intervals.
    d.Ltop = std::max(20.0, m.Lmax + 15);
    d.n = int(d.Ltop);
    auto curve = [&](const char *name, const char *unit) {
        return std::make_unique<distribution>(0, d.Ltop, d.n, name, unit);
    };
    d.vFix = curve("V_B", "MeV");
    d.vCalc = curve("V_B", "MeV");
    d.vBass = curve("V_B", "MeV");
    d.rCalc = curve("R_B", "fm");
    d.x = curve("R_B", "fm");
    d.b = curve("R_B", "fm");
    d.rTurn = curve("R_B", "fm");
    if (!reaction.projectile) return d;

    // The searches leave their barrier in the reaction; it gets it back.
    const double keptV = reaction.VL, keptR = reaction.rL;
    // The floor keeps the impact parameter j / k finite when the wave number is 0.
    const double k = std::max(1e-5, reaction.k);
    d.vMin = std::numeric_limits<double>::max();
    d.vMax = std::numeric_limits<double>::lowest();
    for (int j = 0; j <= d.n; ++j) {
        if (progress) progress(int(100.0 * j / std::max(1, d.n)));
        // The points lie slightly more than 1 apart when Ltop is not whole, and truncation brings
        // them back to whole waves: with 55.5 over 55 intervals, point 55 lies at 55.5 and stands
        // for L = 55.
        const double L = std::trunc(d.vFix->Abscissa(j));
        const double vFix = reaction.BarrierForWave(L, false, -1);
        const double vCalc = reaction.BarrierForWave(L, true, -1);
        // The radius must be read directly after the calculated barrier, since each BarrierForWave
        // call leaves its own position in rL.
        const double rCalc = reaction.rL;
        // The Bass estimate leaves the barrier at its L = 0 radius and only adds the rotational
        // energy there, so no search is needed.
        const double vBass = reaction.VB + reaction.RotationalEnergy(reaction.rB, j);
        const double b = j / k;
        // The barrier radius is the hypotenuse and b one leg of a right triangle: 13 fm and b = 5
        // fm give 12 fm. Once b exceeds the radius there is no such triangle and 0 is stored.
        const double x = rCalc >= b ? std::sqrt(rCalc * rCalc - b * b) : 0;
        const double rTurn = reaction.TurningPoint(reaction.Ecm, L, -1);
        const double stored[7] = {vFix, vCalc, vBass, rCalc, x, b, rTurn};
        distribution *curves[7] = {d.vFix.get(), d.vCalc.get(), d.vBass.get(), d.rCalc.get(),
                                   d.x.get(),    d.b.get(),     d.rTurn.get()};
        // Negative results are stored as 0, and the limits below are taken from the stored values,
        // so they cannot fall below 0 either.
        for (int c = 0; c < 7; ++c) curves[c]->SetValue(j, std::max(0.0, stored[c]));
        for (int c = 0; c < 3; ++c) {
            d.vMin = std::min(d.vMin, curves[c]->values[j]);
            d.vMax = std::max(d.vMax, curves[c]->values[j]);
        }
        // Only these two curves set the radius limit: x cannot exceed the barrier radius, and b,
        // which grows steadily with L, is left out.
        d.rMax = std::max({d.rMax, d.rCalc->values[j], d.rTurn->values[j]});
    }
    reaction.VL = keptV;
    reaction.rL = keptR;
    return d;
}

PotentialPlotData MakePotentialPlot(const FusionReaction &reaction, const FusionPlotMomenta &m,
                                    const std::function<void(int)> &progress)
{
    PotentialPlotData d;
    constexpr int Intervals = 128;
    d.rFirst = 0.75 * reaction.Csum;
    d.rLast = 1.5 * reaction.Rint;
    for (int c = 0; c < PotentialComponentCount; ++c)
        d.component[c] = std::make_unique<distribution>(d.rFirst, d.rLast, Intervals, "V", "MeV");
    for (int c = 0; c < PotentialTotalCount; ++c)
        d.total[c] = std::make_unique<distribution>(d.rFirst, d.rLast, Intervals, "V", "MeV");
    if (!reaction.projectile) return d;

    const double lcrit = m.lcrit;
    // The order must match PotentialTotalNames, because the index alone ties a curve to its label.
    const double totalL[PotentialTotalCount] = {0, lcrit, m.Lmax, 10, 20, 40};
    // The curves at Lmax are stored like the others but left out of the axis limits, so a large
    // centrifugal term does not flatten the rest. Both indices have to follow any reordering of
    // the name arrays.
    constexpr int TotalAtLmax = 2, ComponentAtLmax = 4;
    d.componentMin = d.totalMin = std::numeric_limits<double>::max();
    d.componentMax = d.totalMax = std::numeric_limits<double>::lowest();
    for (int i = 0; i <= Intervals; ++i) {
        if (progress) progress(100 * i / Intervals);
        const double R = d.component[0]->Abscissa(i);
        const double component[PotentialComponentCount] = {
            reaction.NuclearPotential(R, -1), reaction.CoulombPotential(R), reaction.RotationalEnergy(R, 20),
            reaction.RotationalEnergy(R, lcrit), reaction.RotationalEnergy(R, m.Lmax)};
        for (int c = 0; c < PotentialComponentCount; ++c) {
            d.component[c]->values[i] = component[c];
            if (c == ComponentAtLmax) continue;
            d.componentMin = std::min(d.componentMin, component[c]);
            d.componentMax = std::max(d.componentMax, component[c]);
        }
        for (int c = 0; c < PotentialTotalCount; ++c) {
            const double V = reaction.Potential(R, totalL[c], -1);
            d.total[c]->values[i] = V;
            if (c == TotalAtLmax) continue;
            d.totalMin = std::min(d.totalMin, V);
            d.totalMax = std::max(d.totalMax, V);
        }
    }
    for (auto &c : d.component) c->ResetStatistics();
    for (auto &c : d.total) c->ResetStatistics();
    return d;
}

PotentialMapData MakePotentialMap(const FusionReaction &reaction, const FusionPlotMomenta &m,
                                  const std::function<void(int)> &progress)
{
    PotentialMapData d;
    constexpr int PerRow = 100;
    // For Lmax = 30.2 and lcrit = 25, A is 30.7, Llast 31.7 and rows 32, which matches the loop
    // over L = 0 to 31 below.
    d.A = std::max(double(m.lcrit), std::max(10.0, m.Lmax + 0.5));
    d.Llast = d.A + 1;
    d.rows = int(d.A + 2);
    d.Rstart = 0.8 * reaction.Rsum;
    d.Rint = reaction.Rint;
    // A row of 100 cells has 99 steps between centres, so the last centre falls on Rint + 3.
    d.dR = (reaction.Rint + 3 - d.Rstart) / (PerRow - 1);
    if (!reaction.projectile) return d;

    const size_t cells = size_t(d.rows) * PerRow;
    for (std::vector<double> *v : {&d.x, &d.halfX, &d.y, &d.halfY, &d.potential, &d.difference})
        v->reserve(cells);
    for (int L = 0; L <= d.Llast; ++L) {
        double previous = 0;
        for (int i = 0; i < PerRow; ++i) {
            if (progress) progress(int(100 * L / d.Llast));
            const double R = d.Rstart + i * d.dR;
            const double V = reaction.Potential(R, L, -1);
            d.x.push_back(R);
            d.halfX.push_back(d.dR / 2);
            d.y.push_back(L);
            d.halfY.push_back(0.5);
            d.potential.push_back(V);
            // The first cell of a row has no inner neighbour to subtract, so it is marked as
            // skipped; the others hold the change in potential from the cell before.
            d.difference.push_back(i == 0 ? SkippedCell : V - previous);
            previous = V;
        }
    }

    // The colour scale comes from three chosen potentials rather than the extremes of the map, so
    // cells may lie outside it.
    const double reference[3] = {reaction.Potential(reaction.Rsum, 0, -1),
                                 reaction.Potential(d.Rstart, reaction.Ltouch, -1),
                                 reaction.Potential(reaction.Rint, 0, -1)};
    const double low = *std::min_element(reference, reference + 3);
    const double high = *std::max_element(reference, reference + 3);
    d.scaleStart = low;
    // The span is split into 17 steps and widened to at least 1 MeV: 100 to 134 MeV gives steps of
    // 2, while 100 to 100.5 MeV gives 1/17 and ends at 101.
    d.scaleStep = high - low < 1 ? 1.0 / 17 : (high - low) / 17;
    return d;
}

bool LiftDifferenceScale(double &start, double &step)
{
    const double top = start + 17 * step;
    // Written as a negation so that a NaN top is refused too; start and step then stay unchanged.
    // Otherwise the top is kept and the scale restarts at 0: start -10 with step 1 has its top at
    // 7 and becomes 0 with step 7/17.
    if (!(top > 0)) return false;
    start = 0;
    step = top / 17;
    return true;
}
