// A block's momentum distribution rebuilt from the fragment's correlated
// set: every point is spread by its own lower and upper energy widths, the
// part below zero energy is removed and, behind matter, the set is corrected
// so that it describes only what survives.
#include "transmission/transverse_steps.h"

#include "core/distributions/distribution2.h"
#include "core/nuclei/distribution_conversions.h"
#include "core/nuclei/element.h"
#include "optics/block.h"
#include "optics/block_matter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// The fraction above 0 of a two-sided Gaussian at E with sides d (below) and
// u (above), both cut at three widths.
double FractionAboveZero(double E, double d, double u)
{
    const double tail = std::erf(3 / std::sqrt(2.0));
    const double left = d * tail, right = u * tail; // each side's area over sqrt(pi/2)
    if (left + right <= 0) return E > 0 ? 1 : 0;
    double above;
    if (E >= 0)
        above = right + (d > 0 ? d * std::erf(std::min(E / (d * std::sqrt(2.0)), 3 / std::sqrt(2.0))) : 0);
    else
        above = u > 0 ? u * std::max(0.0, tail - std::erf(-E / (u * std::sqrt(2.0)))) : 0;
    return std::clamp(above / (left + right), 0.0, 1.0);
}

void DumpLabelled(const distribution &d, const char *what, const BLOCK *block, int mode)
{
    if (!DebugDumpOn) return;
    char label[256];
    std::snprintf(label, sizeof label, "%s mode %d OUTPUT %s", block->name ? block->name : "", mode, what);
    d.DebugDump(label);
}

} // namespace

void BLOCK::SetToMomentum(Ccalc &fragment, int mode)
{
    distribution *M = mode == 0 ? EntranceMomentum : ExitMomentum;
    const TransportStep step =
        mode == 0 ? TransportStep::EntranceMomentumRebuild : TransportStep::ExitMomentumRebuild;
    BLOCK_Cible *target = CurrentTransportSetup().target;
    if (!TransportAlive) {
        M->Clear();
        ObserveStep(step, this, fragment, 1);
        return;
    }
    auto *matter = IsMatter() ? dynamic_cast<BLOCK_Compound *>(this) : nullptr;

    // The work copies of the set are kept from call to call, so that their
    // columns' storage is reused. Only the intensity and the energy widths
    // are read on the energy grid, from a copy of the set's columns up to
    // them (the argument is among these), unless points below zero energy
    // have to be corrected; the full copy and regrid are made only then.
    thread_local DistributionSet W(ColumnEnergyUp + 1);
    const DistributionSet &set = target->TargetDistributionSet;
    W.CopyLeadingColumnsFrom(set);
    *W.nucleus = *set.nucleus;
    const int read[3] = {ColumnIntensity, ColumnEnergyDown, ColumnEnergyUp};
    RegridColumns(W, ColumnEnergy, read, 3);
    thread_local distribution E; // every field set by IntensityOf
    IntensityOf(W, E);
    DumpLabelled(E, "before SumGauss", this, mode);
    DumpLabelled(W.Column(ColumnEnergyDown), "dP down", this, mode);
    DumpLabelled(W.Column(ColumnEnergyUp), "dP up", this, mode);

    // SumGauss: each point spread by its own widths.
    {
        distribution2 &Ed = W.Column(ColumnEnergyDown), &Eu = W.Column(ColumnEnergyUp);
        thread_local std::vector<double> lo, hi;
        lo.assign(Ed.values, Ed.values + Ed.n + 1);
        hi.assign(Eu.values, Eu.values + Eu.n + 1);
        if (E.first > E.last) std::reverse(lo.begin(), lo.end()), std::reverse(hi.begin(), hi.end());
        E.BroadenPointwise(lo.data(), hi.data(), E.MaxX() < 0);
    }
    DumpLabelled(E, "after SumGauss", this, mode);

    if (E.MinX() < 0) {
        if (E.MaxX() <= 0) {
            // Nothing reaches positive energy: the fragment stops here.
            TransportAlive = 0;
            E.ResampleRange(-1e-4, 0, 3, true);
            W.Column(ColumnEnergy).SetRange(-1e-4, 0);
            if (matter) matter->UnstoppedFactor = 0;
        } else {
            if (matter && mode == 1) {
                matter->UnstoppedFactor = E.FractionBetween(0, E.MaxX(), false, false);
                thread_local DistributionSet S;
                S.CopyFrom(target->TargetDistributionSet);
                S.SetArgument(ColumnEnergy, true);
                distribution2 &energy = S.Column(ColumnEnergy);
                distribution2 &I = S.Column(ColumnIntensity);
                distribution2 &Ed = S.Column(ColumnEnergyDown), &Eu = S.Column(ColumnEnergyUp);
                double highestNegative = -1e300;
                int below = 0, above = 0;
                for (int i = 0; i <= energy.n; ++i) {
                    const double Ei = energy.x[i], d = Ed.values[i], u = Eu.values[i];
                    if (Ei - 3 * d >= 0) continue;
                    const double h = Ei + 3 * u;
                    double weight = 0;
                    if (h > 0) {
                        weight = FractionAboveZero(Ei, d, u);
                        if (Ei > 0) {
                            Ed.values[i] = Ei / 3;
                        } else {
                            // Moved just above zero, keeping the points' order.
                            double moved;
                            if (Ei <= highestNegative)
                                moved = 1e-6 - ++below * 1e-7;
                            else
                                moved = 1e-6 + above++ * 1e-7;
                            highestNegative = std::max(highestNegative, Ei);
                            energy.SetX(i, moved);
                            Ed.values[i] = std::max(0.0, moved / 3);
                            Eu.values[i] = std::max(0.0, std::fabs(h - moved) / 3);
                        }
                    }
                    I.values[i] *= std::max(0.0, weight);
                }
                I.ResetStatistics();
                Ed.ResetStatistics();
                Eu.ResetStatistics();
                S.SyncGrids();
                // Points that keep no weight stay below zero: their momentum
                // becomes 0, so they cannot fall among the surviving points.
                S.MomentumFromEnergy(true);
                S.SetArgument(ColumnMomentum, false);
                target->TargetDistributionSet = S;
            }
            E.ResampleRange(0, E.MaxX(), 3, true);
        }
        DumpLabelled(E, "after Align", this, mode);
    }
    DistributionEnergyToMomentum(*W.nucleus, E, *M, false);
    ObserveStep(step, this, fragment, 1);
}
