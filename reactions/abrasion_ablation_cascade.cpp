#include "reactions/abrasion_ablation_cascade.h"

#include "core/distributions/distribution2.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/fusion.h"
#include "reactions/fusion_hooks.h"
#include "reactions/prefragment_model.h"
#include "reactions/production_cs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// ln(1/0.8): the points pushed past an opening edge fall by the factor 0.8 in all.
constexpr double EdgeFallLog = 0.2231435513142097;
// Modes of distribution lookups: three-point and natural spline.
constexpr int ThreePoint = 3;
constexpr int Spline = 4;

// The integral of d over its own abscissae: distribution2::Integral, which
// integrates the straight lines between the points (clamped at 0) by Simpson's
// rule and so gives the trapezoid sum, without a bracketing search per
// sample. Abscissae that are not monotone take the general routine.
double PopulationIntegral(const distribution2 &d)
{
    if (d.n < 1) return 0;
    const double *x = d.x, *v = d.values;
    double sum = 0;
    bool up = true, down = true;
    for (int i = 0; i < d.n; ++i) {
        const double w = x[i + 1] - x[i];
        if (w < 0) up = false;
        if (w > 0) down = false;
        if (std::fabs(w) < 1e-10) continue;
        const double a = v[i], b = v[i + 1];
        if (a < 0 || b < 0) return d.Integral();
        sum += 0.5 * (a + b) * std::fabs(w);
    }
    if (!up && !down) return d.Integral();
    return sum;
}

// The part of PopulationIntegral(d) below e: the straight lines between the
// points, cut at e.
double PopulationBelow(const distribution2 &d, double e)
{
    double sum = 0;
    for (int i = 0; i < d.n; ++i) {
        double a = d.x[i], b = d.x[i + 1], va = std::max(0.0, d.values[i]),
               vb = std::max(0.0, d.values[i + 1]);
        if (b < a) {
            std::swap(a, b);
            std::swap(va, vb);
        }
        if (!(b > a) || !(a < e)) continue;
        const double top = std::min(b, e), vt = va + (vb - va) * (top - a) / (b - a);
        sum += 0.5 * (va + vt) * (top - a);
    }
    return sum;
}

// Scales d so that its integral over its own abscissae is total (nothing when it is empty).
void ScaleToIntegral(distribution2 &d, double total)
{
    const double integral = PopulationIntegral(d);
    if (integral > 0) d.Scale(total / integral);
}

// The plain name of (Z, N), at most five characters.
void CopyName(char (&out)[6], int Z, int N)
{
    const Celement nucleus(Z, N);
    std::snprintf(out, sizeof out, "%s", nucleus.GetName(0));
}

// Samples source at the abscissae of d (mode 3, logarithmic), at least 0, after
// filling the inner zeros of source.
void FillFrom(distribution2 &d, distribution2 &source)
{
    source.FillInnerZeros();
    for (int j = 0; j <= d.n; ++j)
        d.values[j] = std::max(0.0, source.ValueAt(d.x[j], ThreePoint, true, true));
    d.ResetStatistics();
}

void Release(distribution2 *&d)
{
    delete d;
    d = nullptr;
}

// Cells of a grid g[0..n]: cell k reaches from the midpoint below g[k] to the
// one above it; the end cells stop at g[0] and g[n]. The trapezoid integral of
// point values is the sum of value times cell width, so values made as
// content / width keep every content.
double CellWidth(const double *g, int n, int k)
{
    return (k > 0 ? 0.5 * (g[k] - g[k - 1]) : 0.0) + (k < n ? 0.5 * (g[k + 1] - g[k]) : 0.0);
}

// The cell of g holding e (the end cells take what lies beyond the grid).
int CellOf(const double *g, int n, double e)
{
    int lo = 0, hi = n; // the last cell whose lower edge is at or below e
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (0.5 * (g[mid - 1] + g[mid]) <= e)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

// Adds to the cells of g the strength of a density that runs linearly from
// da at a to db at b. A stretch without width carries the content da, which
// goes whole to the cell holding a.
void Deposit(const double *g, int n, double a, double b, double da, double db, double *cells)
{
    if (!(b > a)) {
        if (da > 0) cells[CellOf(g, n, a)] += da;
        return;
    }
    if (!(da > 0) && !(db > 0)) return;
    da = std::max(0.0, da);
    db = std::max(0.0, db);
    const double slope = (db - da) / (b - a), start = a;
    for (int k = CellOf(g, n, a); a < b; ++k) {
        const double upper = k >= n ? b : std::min(b, 0.5 * (g[k] + g[k + 1]));
        const double mid = 0.5 * (a + upper) - start;
        cells[k] += (da + slope * mid) * (upper - a);
        a = upper;
    }
}

// Point values on g from the cell contents.
void ValuesFromCells(distribution2 &d, const double *g, const double *cells)
{
    d.SetXValues(g);
    for (int k = 0; k <= d.n; ++k) {
        const double w = CellWidth(g, d.n, k);
        d.values[k] = w > 0 ? cells[k] / w : 0.0;
    }
    d.ResetStatistics();
}

// Carries a population over the parent's excitation energy to the daughter's,
// map[j] being the daughter's energy at point j, onto the grid g: the content
// of every interval lands evenly on the stretch of daughter energies its two
// ends map to. Nothing is made or lost and no strength moves to energies the
// interval does not reach, however steep the map is where a channel opens (a
// spline through the points crowded at that edge rings there and piles the
// population up at the daughter's lowest energies). cells gets each cell's
// content. False, with nothing done, when the points or the map go back.
bool CarryOver(distribution2 &o, const double *map, const double *g, std::vector<double> &cells)
{
    const int n = o.n;
    for (int j = 0; j < n; ++j)
        if (map[j + 1] < map[j] || o.x[j + 1] < o.x[j]) return false;
    cells.assign(size_t(n) + 1, 0.0);
    for (int j = 0; j < n; ++j) {
        const double dx = o.x[j + 1] - o.x[j], dm = map[j + 1] - map[j];
        const double va = std::max(0.0, o.values[j]), vb = std::max(0.0, o.values[j + 1]);
        if (dm > 0)
            Deposit(g, n, map[j], map[j + 1], va * dx / dm, vb * dx / dm, cells.data());
        else
            Deposit(g, n, map[j], map[j], 0.5 * (va + vb) * dx, 0, cells.data());
    }
    ValuesFromCells(o, g, cells.data());
    return true;
}

} // namespace

const Compound *TargetMaterialOfBlock()
{
    return dynamic_cast<const Compound *>(dynamic_cast<BLOCK_Compound *>(TargetBlock));
}

AbraAbla::AbraAbla(EvaporationCascade *cascade, int Z_, int N_, int L_, AbraAbla *prev, double E_a,
                   double E_b, double sigma, int shape)
    : SCelement(Z_, N_, L_), Prev(prev), Cascade(cascade)
{
    Shape = shape >= 0 && shape <= 3 ? shape : (cascade ? cascade->DefaultShape : 0);
    const int mode = cascade ? cascade->Mode : 1;
    if (mode == 0 || (mode == 1 && sigma == AbrasionPopulationCode))
        BuildAbrasionPopulation();
    else if (mode == 1 && sigma == FusionPopulationCode)
        BuildFusionPopulation();
    else
        BuildWindowPopulation(E_a, E_b, sigma);

    if (Init && CSinit > 0)
        ScaleToIntegral(*Init, CSinit);
    else
        Release(Init);
    Sum = new distribution2(0, 1, NPevaporation, "sum", "MeV");
    if (ChannelSwitches[ChannelBreakup])
        SumInit = new distribution2(0, 1, 2 * NPevaporation, "sum_init", "MeV");
    SummaryRefreshPending = 1;
}

AbraAbla::~AbraAbla()
{
    ReleaseDistributions();
}

void AbraAbla::BuildAbrasionPopulation()
{
    PrefragmentModel *model = MainPrefragmentModel;
    const Compound *target = TargetMaterialOfBlock();
    if (!model || !Projectile || !target) return;
    CSgeom = model->AbrasionCS(A, Ex_L, Ex_H, true);
    const CIngradient &t = target->ingredients[0];
    factorl =
        double(PrefragmentCombinatorialFactor(A, Z, Projectile->A, Projectile->Z, int(t.mass + 0.5), t.Z));
    CSinit = factorl * CSgeom;
    if (!(CSinit > 0)) Ex_L = Ex_H = 0;

    const bool thermalize = model->settings && model->settings->Thermalization != 0;
    double mean = 0, width = -1;
    switch (EvapMethod) {
    case 0:
        model->MeanExcitation(A, false, true, true, thermalize);
        break;
    case 1:
        model->PickupExcitationOf(*this, mean, width, -1, thermalize);
        break;
    case 2:
        model->PolynomialExcitationOf(*this, mean, width, nullptr, thermalize);
        break;
    case 3:
        model->HoleExcitationOf(*this, mean, width, -1, thermalize);
        break;
    default:
        break;
    }
    if (EvapMethod >= 1 && EvapMethod <= 3 && mean <= 0) CSinit = 0;
    ThermalizeExcitation(mean, width);
    model->LimitExcitationDistribution(*this);
    if (!(CSinit > 0) || !model->excitation) return;
    if (width >= 0) {
        Ex_L = std::max(0.0, mean - 1.1775 * width);
        Ex_H = mean + 1.1775 * width;
    }
    const distribution &e = *model->excitation;
    Init =
        new distribution2(std::min(e.first, e.last), std::max(e.first, e.last), NPevaporation, "init", "MeV");
    for (int i = 0; i <= Init->n; ++i) Init->values[i] = std::max(0.0, e.ValueAt(Init->x[i], Spline, false));
    Init->ResetStatistics();
}

void AbraAbla::BuildWindowPopulation(double E_a, double E_b, double sigma)
{
    Ex_L = std::min(E_a, E_b);
    Ex_H = std::max(E_a, E_b);
    CSinit = sigma;
    double s;
    if (Ex_H > 0 && Ex_L > 0) {
        if (Ex_H == Ex_L) Ex_H = Ex_L + 0.1;
        s = (Ex_H - Ex_L) / 2.355;
    } else if (Ex_H > 0) {
        Ex_L = 0;
        s = Ex_H / 2.355;
    } else {
        Ex_L = 0;
        Ex_H = 0.1;
        s = 0.042462845010615716; // 0.1/2.355
    }
    if (!(s > 0 && CSinit > 0)) return;
    const double W = Ex_H - Ex_L, c = (Ex_L + Ex_H) / 2;
    distribution shape(0, 1, NPevaporation);
    switch (Shape) {
    case 0:
        shape.SetGaussian(-std::min(c - 1e-7, 10 * s), 4 * s, c, s);
        break;
    case 1:
        shape.SetSmoothRectangle(W, c, true);
        break;
    case 2:
        shape.SetRamp(Ex_L, Ex_H, false);
        break;
    default:
        shape.SetRamp(Ex_L, Ex_H, true);
        break;
    }
    Init = new distribution2(shape);
    Init->SetName("init");
    Init->SetUnit("MeV");
}

void AbraAbla::BuildFusionPopulation()
{
    const Compound *target = TargetMaterialOfBlock();
    CalcReactionPlaces();
    Ex_H = std::max(0.0, ReactionPlaces[ReactionPlaceEntrance][ReactionPlaceExcitation]);
    Ex_L = std::max(0.0, ReactionPlaces[ReactionPlaceExit][ReactionPlaceExcitation]);
    if (Ex_H <= 0 && Ex_L <= 0) Ex_H = 0.001;
    if (std::fabs(Ex_H - Ex_L) < 0.001) Ex_H = Ex_L + 0.001;
    Init = new distribution2(Ex_L, Ex_H, NPevaporation, "init", "MeV");
    CSinit = 0;
    if (Projectile && target) {
        FusionReaction reaction;
        reaction.InitFromBeam(const_cast<Compound *>(target)->MainIngredient());
        const double d = std::max(BlockThickness(TargetBlock), 1e-5);
        for (int i = 0; i <= NPevaporation; ++i) {
            const double E =
                Projectile->EnergyAfter(Projectile->energy, *target, (1 - double(i) / NPevaporation) * d);
            reaction.SetEnergy(E);
            const double w = reaction.sigmaFus[0] * reaction.PCN;
            CSinit += w;
            Init->values[i] = std::max(w, 0.0);
            Init->x[i] = reaction.Ex;
        }
        Init->UpdateRange();
        Init->ResetStatistics();
    }
    CSinit /= NPevaporation + 1;
    if (!(CSinit > 0)) {
        std::fill(Init->values, Init->values + Init->n + 1, 1.0);
        Init->ResetStatistics();
        CSinit = 1;
    }
}

void AbraAbla::ReleaseDistributions()
{
    for (int c = 0; c < DecayChannelCount; ++c) {
        Release(Incoming[c]);
        if (OwnsOutgoing[c]) delete Outgoing[c];
        Outgoing[c] = nullptr;
        OwnsOutgoing[c] = false;
    }
    Release(Init);
    Release(Sum);
    Release(SumInit);
    Release(Residue);
}

void AbraAbla::Decay()
{
    EvaporationCascade &cascade = *Cascade;
    const int np = NPevaporation;
    distribution2 *C = SumInit ? SumInit : Sum;
    Processed = true;
    const double hottest = EnergyAtTemperature(20, false); // for DecayWidths

    // 2. Threshold below which nothing decays.
    double Ethr = ChannelSwitches[ChannelFission] ? LowestThreshold : LowestParticleThreshold;
    // An unbound nucleus that lives shorter than 1 ns keeps nothing (an unknown
    // half-life, answered as a negative code, does not count as short).
    if (LowestSeparation < 0 && AvoidUnboundCS) {
        const double halfLife = HalfLifeEstimate(2, nullptr, nullptr);
        if (halfLife >= 0 && halfLife < 1e-9) Ethr = -1;
    }
    const bool isInitial = cascade.InitialNucleus && IsSameNucleus(*cascade.InitialNucleus);

    // 4. Inputs.
    const distribution2 *inputs[DecayChannelCount + 1];
    double weights[DecayChannelCount + 1];
    int count = 0, mainParent = -1;
    if (Init) {
        inputs[count] = Init;
        weights[count++] = CSinit;
        ResidueByChannel[10] = PopulationBelow(*Init, Ethr);
    }
    for (int c = 0; c < DecayChannelCount; ++c) {
        IncomingCS[c] = 0;
        if (!ChannelSwitches[c] || !Incoming[c] || !(Incoming[c]->MaxX() > 0)) continue;
        IncomingCS[c] = PopulationIntegral(*Incoming[c]);
        inputs[count] = Incoming[c];
        weights[count++] = IncomingCS[c];
        ++N_P;
        CSparent += IncomingCS[c];
        ResidueByChannel[c] = PopulationBelow(*Incoming[c], Ethr);
        if (mainParent < 0 || IncomingCS[c] > IncomingCS[mainParent]) mainParent = c;
    }
    // 5. The summed population.
    if (count > 0) {
        C->SumOf(count, inputs, ThreePoint, true, true, weights);
        CSsum = PopulationIntegral(*C);
        if (mainParent >= 0)
            CopyName(par, Z + DecayChannels[mainParent].emittedZ, N + DecayChannels[mainParent].emittedN);
    }
    // 6. Precision limits.
    double eps1 = 1e-22, eps2 = 1e-30;
    if (cascade.Mode == 0) {
        cascade.DropThreshold = 0;
        eps1 = 1e-17;
        eps2 = 1e-20;
    }
    if (CSsum <= eps1) {
        ReleaseDistributions();
        return;
    }

    // 7. Break-up split.
    bool allBreakup = false;
    OutgoingCS[ChannelBreakup] = 0;
    if (SumInit) {
        distribution2 rest(*C), bu(*C);
        for (int j = C->n; j >= 0; --j) {
            DecayWidths(C->x[j], 2, hottest);
            const double b = Branching[ChannelBreakup];
            rest.values[j] = std::max(0.0, rest.values[j] * (1 - b));
            bu.values[j] = std::max(0.0, bu.values[j] * b);
            if (rest.values[j] < CSsum * eps2) rest.values[j] = 0;
            if (bu.values[j] < CSsum * eps2) bu.values[j] = 0;
        }
        rest.ResetStatistics();
        bu.ResetStatistics();
        const double x0 = rest.FirstNonZeroX(nullptr), x1 = rest.LastNonZeroX(nullptr);
        if (x1 <= x0 || !(rest.MaxValue() > 0)) {
            Sum->Clear();
        } else {
            MakeExpandingGrid(Sum->x, np + 1, 0.9999 * x1, x0, false);
            Sum->UpdateRange();
            FillFrom(*Sum, rest);
        }
        const double ib = PopulationIntegral(bu), ir = PopulationIntegral(rest);
        const double f = ib + ir > 0 ? CSsum / (ib + ir) : 1.0;
        OutgoingCS[ChannelBreakup] = ib * f;
        if (ir * f < 1e-22) {
            OutgoingCS[ChannelBreakup] = CSsum;
            allBreakup = true;
        }
        if (isInitial && OutgoingCS[ChannelBreakup] > 0) {
            auto *b = new distribution2(bu.FirstNonZeroX(nullptr), bu.LastNonZeroX(nullptr), np, "Breakup",
                                        "Breakup");
            FillFrom(*b, bu);
            Outgoing[ChannelBreakup] = b;
            OwnsOutgoing[ChannelBreakup] = true;
        }
    }
    // 8. Moments of the population.
    if (np > 8) {
        MeanE = Sum->Mean();
        SigmaE = Sum->Sigma();
        Temperature = NuclearTemperature(*this, MeanE, false);
    }
    // 9. Residue copy.
    Residue = new distribution2(*Sum);
    distribution2 &R = *Residue;

    // 10. Channels.
    std::vector<double> *dE = cascade.WorkDE, *U = cascade.WorkU;
    bool hasArrays[DecayChannelCount] = {};
    for (int c = 0; c < DecayChannelCount; ++c) {
        if (c == ChannelBreakup) continue;
        Outgoing[c] = nullptr;
        OwnsOutgoing[c] = true;
        const int dz = Z - DecayChannels[c].emittedZ, dn = N - DecayChannels[c].emittedN;
        if (!ChannelSwitches[c] || !(DaughterMass[c] > 0) || allBreakup || dz < 0 || dn < 0 ||
            (dz == 0 && dn == 0))
            continue;
        Outgoing[c] = new distribution2(*Sum);
        Outgoing[c]->SetName(DecayChannels[c].label);
        dE[c].assign(np + 1, 0.0);
        U[c].assign(np + 1, 0.0);
        hasArrays[c] = true;
        ++N_D;
        const bool found = cascade.FindNucleus(dz, dn, true);
        if (c < ChannelFission && found && cascade.Current != this) {
            AbraAbla *daughter = cascade.Current;
            delete daughter->Incoming[c];
            daughter->Incoming[c] = Outgoing[c];
            OwnsOutgoing[c] = false;
        }
    }
    // 11. Residue value at the threshold.
    const double V = R.ValueAt(Ethr, ThreePoint, true, true);

    // 12. Branching at every point, break-up left out.
    const int16_t breakupSwitch = ChannelSwitches[ChannelBreakup];
    ChannelSwitches[ChannelBreakup] = 0;
    for (int j = Sum->n; j >= 0; --j) {
        const long double S = DecayWidths(Sum->x[j], 2, hottest);
        if ((S != 0 && !ChannelSwitches[ChannelGamma]) || Ethr <= 0) R.values[j] = 0;
        for (int c = 0; c < DecayChannelCount; ++c) {
            if (!hasArrays[c]) continue;
            dE[c][j] = DaughterExcitation[c];
            U[c][j] = Available[c];
            Outgoing[c]->values[j] = std::max(0.0, Outgoing[c]->values[j] * Branching[c]);
        }
    }
    ChannelSwitches[ChannelBreakup] = breakupSwitch;
    R.ResetStatistics();
    for (int c = 0; c < DecayChannelCount; ++c)
        if (hasArrays[c]) Outgoing[c]->ResetStatistics();
    // 13. With gamma emission the residue is the part that emits gamma rays.
    if (ChannelSwitches[ChannelGamma] && Outgoing[ChannelGamma]) R.CopyFrom(*Outgoing[ChannelGamma]);

    // 14. Channel cross sections.
    OutgoingCS[ChannelGamma] = 0;
    double sumOut = 0;
    for (int c = 0; c < ChannelGamma; ++c) {
        if (c == ChannelBreakup) {
            sumOut += OutgoingCS[c];
            cascade.ChannelTotal[c] += OutgoingCS[c];
            continue;
        }
        OutgoingCS[c] = 0;
        if (!hasArrays[c]) continue;
        distribution2 &o = *Outgoing[c];
        std::vector<double> &u = U[c], &de = dE[c];
        int open = -1;
        for (int j = 0; j <= np; ++j)
            if (u[j] > 0) {
                open = j;
                break;
            }
        if (open >= 0) {
            if (open >= 1) {
                const int i = open;
                u[i - 1] = u[i] <= 0.001 ? 0 : 0.001;
                de[i - 1] = de[i] <= 0.001 ? 0 : 0.001;
                const double xe = o.x[i] - u[i] + u[i - 1];
                const double yLow = 0.001 * o.values[i];
                const double s = Sum->ValueAt(xe, ThreePoint, true, true);
                double v = yLow;
                if (i < np && o.values[i] > 0 && o.values[i + 1] > 0) {
                    const double slope =
                        (std::log(o.values[i + 1]) - std::log(o.values[i])) / (o.x[i + 1] - o.x[i]);
                    const double e = std::exp(std::min(709.0, std::log(o.values[i]) + slope * (xe - o.x[i])));
                    v = std::min({std::max(e, yLow), 1e6 * yLow, s});
                }
                o.x[i - 1] = xe;
                o.values[i - 1] = std::max(0.0, v);
                const double r = std::exp(-EdgeFallLog / (i < 2 ? 1 : i - 1));
                for (int k = i - 2; k >= 0; --k) {
                    o.x[k] = o.x[k + 1] - 1e-5;
                    u[k] = u[k + 1] - 1e-5;
                    de[k] = de[k + 1] - 1e-5;
                    o.values[k] = std::max(0.0, o.values[k + 1] * r);
                }
                o.UpdateRange();
                o.ResetStatistics();
            }
            OutgoingCS[c] = PopulationIntegral(o);
            if (OutgoingCS[c] < eps2) {
                CSlost += OutgoingCS[c];
                OutgoingCS[c] = 0;
            } else if (cascade.Fast) {
                const bool below = OutgoingCS[c] * 8 < cascade.DropThreshold;
                const bool small = OutgoingCS[c] * 25 < CSsum;
                if (below) ++cascade.FastBelowThreshold;
                if (small) ++cascade.FastSmallShare;
                if (below || small) {
                    CSlost += OutgoingCS[c];
                    OutgoingCS[c] = 0;
                    ++cascade.FastDropped;
                }
            }
            sumOut += OutgoingCS[c];
            cascade.ChannelTotal[c] += OutgoingCS[c];
        }
        if (c != ChannelFission && OutgoingCS[c] < eps2) {
            o.SetRange(-10, -5);
            hasArrays[c] = false;
            --N_D;
        }
    }

    // 15. Residue.
    const double r0 = R.x[0], r1 = R.x[R.n];
    double rest;
    if (Ethr >= r1) {
        CSrest = CSsum;
        rest = 0;
    } else if (Ethr <= r0) {
        CSrest = 0;
        rest = CSsum;
    } else {
        if (!ChannelSwitches[ChannelGamma]) {
            int i = 1;
            while (i < R.n && !(R.x[i] > Ethr)) ++i;
            R.x[i] = Ethr;
            R.values[i] = std::max(0.0, V);
            const double f = std::exp(-EdgeFallLog / (R.n - i + 1));
            for (int k = i + 1; k <= R.n; ++k) {
                R.x[k] = Ethr + (k - i) * 1e-5;
                R.values[k] = std::max(0.0, R.values[k - 1] * f);
            }
            R.UpdateRange();
            R.ResetStatistics();
        }
        CSrest = PopulationIntegral(R);
        rest = CSsum - CSrest;
    }
    // 16. Balance.
    const double balance = rest - OutgoingCS[ChannelBreakup] - CSlost;
    if (balance >= 0) {
        CSevapor = balance;
    } else {
        const double t = CSsum - OutgoingCS[ChannelBreakup];
        if (sumOut <= 0) {
            CSevapor = 0;
            CSrest = t - CSlost;
        } else {
            CSevapor = sumOut;
            CSrest = t - sumOut - CSlost;
            if (CSrest < 0) {
                CSrest = 0;
                ++cascade.ClampedResidues;
            }
        }
    }
    // 17. Fast mode: a residue far below the drop threshold goes.
    if (cascade.Fast && CSrest > 0 && CSrest * 1e5 < cascade.DropThreshold) {
        CSlost += CSrest;
        CSrest = 0;
        ++cascade.FastResidueDropped;
    }
    // 18. Where fission happens.
    if (Outgoing[ChannelFission]) {
        MeanExcit = std::max(0.0, Outgoing[ChannelFission]->Mean());
        SigmaExcit = std::max(0.0, Outgoing[ChannelFission]->Sigma());
    }
    // 19. Plots of the initial nucleus' first decay.
    if (isInitial) {
        for (int c = 0; c <= ChannelBreakup; ++c) {
            Release(cascade.PlotParticle[c]);
            Release(cascade.PlotOutgoingByParent[c]);
        }
        if (Outgoing[ChannelBreakup]) {
            cascade.PlotOutgoingByParent[ChannelBreakup] = Outgoing[ChannelBreakup];
            Outgoing[ChannelBreakup] = nullptr;
            OwnsOutgoing[ChannelBreakup] = false;
        }
    }

    // 20. Hand the particle channels over at the daughters' excitation energies.
    const double g = sumOut > 0 ? (CSevapor + OutgoingCS[ChannelBreakup]) / sumOut : 1.0;
    const bool fastVelocity = EvaporationVelocity == 1;
    std::vector<double> &grid = cascade.WorkGrid;
    grid.assign(np + 1, 0.0);
    int mainDaughter = -1;
    for (int c = 0; c < ChannelBreakup; ++c) {
        if (!hasArrays[c]) continue;
        distribution2 &o = *Outgoing[c];
        OutgoingCS[c] *= g;
        int first = 0, last = o.n;
        if (OutgoingCS[c] >= eps2) {
            while (first < o.n && !(o.values[first] > 0)) ++first;
            while (last > 0 && !(o.values[last] > 0)) --last;
            if (isInitial) cascade.PlotOutgoingByParent[c] = new distribution2(o);
        }
        if (OutgoingCS[c] < eps2 || c == ChannelFission) {
            o.SetRange(-5, -5);
            hasArrays[c] = false;
            --N_D;
            continue;
        }
        const Celement daughter(Z - DecayChannels[c].emittedZ, N - DecayChannels[c].emittedN);
        double Emin = std::max(0.001, dE[c][first]), Emax;
        if (fastVelocity) {
            Emax = dE[c][last];
        } else {
            Emax = 0.999 * U[c][last];
            Emin = std::max(0.001, std::min(Emax - 20 * NuclearTemperature(daughter, Emax, false),
                                            Emin - 20 * NuclearTemperature(daughter, Emin, false)));
        }
        MakeExpandingGrid(grid.data(), np + 1, Emax, Emin, false);
        std::vector<double> &w = cascade.WorkWeights;
        const bool carried = CarryOver(o, dE[c].data(), grid.data(), w);
        if (!carried) o.ChangeVariable(dE[c].data(), 2, grid.data(), false);

        distribution2 *P = nullptr; // daughter excitation -> available energy
        if (!fastVelocity || isInitial) {
            P = new distribution2(0, 1, np);
            std::copy(dE[c].begin(), dE[c].end(), P->x);
            std::copy(U[c].begin(), U[c].end(), P->values);
            P->UpdateRange();
            P->ResetStatistics();
        }
        distribution2 *particle = nullptr;
        if (isInitial) {
            if (fastVelocity) {
                particle = new distribution2(o);
                double previous = 0;
                for (int j = 0; j <= particle->n; ++j) {
                    double k = P->ValueExtrapolated(o.x[j], Spline, false, false) - o.x[j] + Barrier[c];
                    if (k < 0) k = 1.0001 * previous;
                    particle->x[j] = previous = k;
                }
                particle->UpdateRange();
                particle->ResetStatistics();
            } else {
                const double lo = Barrier[c] + 0.001;
                const double hi = std::min(100.0, o.MaxX() - o.MinX() + Barrier[c]);
                particle =
                    new distribution2(lo, std::max(hi, lo + 0.001), np, DecayChannels[c].label, "particle");
                MakeExpandingGrid(particle->x, np + 1, particle->last, lo, true);
                particle->UpdateRange();
            }
            cascade.PlotParticle[c] = particle;
        }
        if (!fastVelocity) {
            // Fold the thermal spectrum of the emitted particle into the daughter
            // population: the content of each cell is spread over the daughter
            // energies from the lowest up to the energy available there.
            if (!carried) {
                w.resize(o.n + 1);
                const bool logCells = np > 31;
                for (int j = 0; j <= o.n; ++j) w[j] = o.CellIntegral(j, logCells);
            }
            std::vector<double> &xs = cascade.WorkX, &top = cascade.WorkTop, &v = cascade.WorkValues;
            xs.assign(o.x, o.x + o.n + 1);
            top.resize(o.n + 1);
            P->ValuesExtrapolated(xs.data(), o.n + 1, ThreePoint, false, false, top.data());
            v.resize(std::max(o.n, particle ? particle->n : 0) + 1);
            o.Clear();
            if (particle) particle->Clear();
            const double x0 = o.MinX();
            const LevelDensityParameterCurve density(daughter, false, true);
            distribution2 D(0, 1, np);
            std::vector<double> folded(size_t(o.n) + 1, 0.0);
            for (int j = 0; j <= o.n; ++j) {
                if (!(w[j] > 1e-40)) continue;
                const double Umax = top[j];
                if (!(x0 < Umax)) {
                    folded[0] += w[j]; // no energy to share: the lowest cell
                    continue;
                }
                const double topE = 0.999 * Umax, step = (topE - x0) / np;
                // The weights eps exp(2 sqrt(a e)) relative to the largest exponent,
                // so that hot daughters (weights beyond the double range) keep their shape.
                double topArg = -1e300;
                for (int k = 0; k <= np; ++k) {
                    const double e = x0 + k * step;
                    D.x[k] = e;
                    const double eps = Umax - e;
                    D.values[k] = -1e300;
                    if (eps > 0 && eps < Umax && e > 0) {
                        D.values[k] = 2 * std::sqrt(density(e) * e);
                        topArg = std::max(topArg, D.values[k]);
                    }
                }
                for (int k = 0; k <= np; ++k)
                    D.values[k] =
                        D.values[k] > -1e299 ? (Umax - D.x[k]) * std::exp(D.values[k] - topArg) : 0.0;
                D.UpdateRange();
                D.ResetStatistics();
                double total = 0;
                for (int k = 0; k < np; ++k)
                    total += 0.5 * (D.values[k] + D.values[k + 1]) * (D.x[k + 1] - D.x[k]);
                if (!(total > 0)) {
                    folded[size_t(CellOf(o.x, o.n, x0))] += w[j];
                    continue;
                }
                for (int k = 0; k < np; ++k)
                    Deposit(o.x, o.n, D.x[k], D.x[k + 1], w[j] * D.values[k] / total,
                            w[j] * D.values[k + 1] / total, folded.data());
                if (particle) {
                    ScaleToIntegral(D, w[j]);
                    for (int k = 0; k <= np; ++k) D.x[k] = (topE - D.x[k]) + Barrier[c];
                    D.MakeIncreasing();
                    D.ValuesAt(particle->x, particle->n + 1, ThreePoint, false, true, v.data());
                    for (int k = 0; k <= particle->n; ++k)
                        if (v[k] > 0) particle->values[k] += v[k];
                }
            }
            ValuesFromCells(o, xs.data(), folded.data());
            if (particle) particle->ResetStatistics();
        }
        delete P;
        // 20.7 A last value that fell to zero after two positive ones.
        if (o.n >= 2 && o.values[o.n] <= 0 && o.values[o.n - 1] > 0 && o.values[o.n - 2] > 0)
            o.values[o.n] = 0.001 * o.values[o.n - 1];
        o.ResetStatistics();
        ScaleToIntegral(o, OutgoingCS[c]);
        if (particle) ScaleToIntegral(*particle, OutgoingCS[c]);
        if (mainDaughter < 0 || OutgoingCS[c] > OutgoingCS[mainDaughter]) mainDaughter = c;
    }
    // 21. Main daughter.
    if (mainDaughter >= 0)
        CopyName(dau, Z - DecayChannels[mainDaughter].emittedZ, N - DecayChannels[mainDaughter].emittedN);

    // 22. Plots of the first decay.
    if (isInitial) {
        cascade.InitialThreshold = Ethr;
        cascade.InitialSeparation = LowestSeparation + 0.0001;
        cascade.InitialBarrier = Threshold[ChannelFission];
        auto keep = [](distribution2 *&plot, const distribution2 *d) {
            Release(plot);
            if (d) plot = new distribution2(*d);
        };
        keep(cascade.PlotInit, Init);
        keep(cascade.PlotSum, Sum);
        keep(cascade.PlotSumInit, SumInit);
        keep(cascade.PlotResidue, Residue);
        for (int c = 0; c <= ChannelBreakup; ++c) {
            keep(cascade.PlotIncoming[c], Incoming[c]);
            keep(cascade.PlotOutgoing[c], Outgoing[c]);
        }
    }
    // 23.
    ReleaseDistributions();
}
