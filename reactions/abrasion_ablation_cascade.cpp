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

// Finer points per interval of a node's grid on which the decay is followed
// (odd). At the node's points alone a whole cell decays as its point does:
// where a channel opens inside a cell, all of the cell went by the branching
// of one energy, and the residues changed with the number of grid intervals
// (test ResiduesDoNotDependOnTheEnergyGrid).
constexpr int SubSteps = 3;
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

// Carries a population, point values v at the points x[0..count], over the
// parent's excitation energy to the daughter's, map[j] being the daughter's
// energy at point j (never going back), into the cells of the grid g[0..n]:
// the content of every interval lands evenly on the stretch of daughter
// energies its two ends map to. Nothing is made or lost and no strength moves
// to energies the interval does not reach, however steep the map is where a
// channel opens (a spline through the points crowded at that edge rings there
// and piles the population up at the daughter's lowest energies).
void CarryOver(const double *x, const double *v, const double *map, int count, const double *g, int n,
               double *cells)
{
    for (int j = 0; j < count; ++j) {
        const double dx = x[j + 1] - x[j], dm = map[j + 1] - map[j];
        const double va = std::max(0.0, v[j]), vb = std::max(0.0, v[j + 1]);
        if (!(va > 0) && !(vb > 0)) continue;
        if (dm > 0)
            Deposit(g, n, map[j], map[j + 1], va * dx / dm, vb * dx / dm, cells);
        else
            Deposit(g, n, map[j], map[j], 0.5 * (va + vb) * dx, 0, cells);
    }
}

// The trapezoid integral of the point values v over x[0..n].
double Trapezoid(const double *x, const double *v, int n)
{
    double sum = 0;
    for (int j = 0; j < n; ++j)
        sum += 0.5 * (std::max(0.0, v[j]) + std::max(0.0, v[j + 1])) * (x[j + 1] - x[j]);
    return sum;
}

// The content of the straight lines between the points (x[i], v[i]) (any
// order, values below 0 taken as 0) added to the cells of g.
void DepositPolyline(const double *x, const double *v, int count, const double *g, int n, double *cells)
{
    for (int i = 0; i + 1 < count; ++i) {
        double a = x[i], b = x[i + 1], va = std::max(0.0, v[i]), vb = std::max(0.0, v[i + 1]);
        if (b < a) {
            std::swap(a, b);
            std::swap(va, vb);
        }
        if (!(b > a)) continue;
        Deposit(g, n, a, b, va, vb, cells);
    }
}

// The integral of (U - e) exp(beta (e - e0)) over e from a to b.
double ThermalPiece(double U, double beta, double e0, double a, double b)
{
    const double h = b - a;
    if (!(h > 0)) return 0;
    if (std::fabs(beta * h) < 1e-3) { // Simpson's rule, exact up to the cubic term here
        auto f = [&](double e) { return (U - e) * std::exp(beta * (e - e0)); };
        return h / 6 * (f(a) + 4 * f(0.5 * (a + b)) + f(b));
    }
    auto F = [&](double e) { return std::exp(beta * (e - e0)) * ((U - e) / beta + 1 / (beta * beta)); };
    return std::max(0.0, F(b) - F(a));
}

// d.Mean() and d.Sigma() by one computation of the two where the calls make
// two when the width is 0 (Sigma takes a width of 0 for one not computed).
void MeanAndSigma(distribution2 &d, double &mean, double &sigma)
{
    if (d.CachedMean() != -777.0) {
        mean = d.Mean();
        sigma = d.Sigma();
        return;
    }
    sigma = d.ComputeMeanSigma();
    mean = d.CachedMean();
}

// The content of the cells of d (on its own abscissae) whose points lie below e.
double CellsBelow(const distribution2 &d, double e)
{
    double sum = 0;
    for (int k = 0; k <= d.n && d.x[k] < e; ++k) sum += std::max(0.0, d.values[k]) * CellWidth(d.x, d.n, k);
    return sum;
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
    // Below the lowest threshold nothing decays; an unbound nucleus that
    // lives shorter than 1 ns keeps nothing. Taken here, not at the decay:
    // the node's grid, made below from the nucleus alone, has the threshold
    // on a cell boundary (see SetGrid). A half-life that neither the data
    // base nor a model knows comes as a negative code and is no short life:
    // every heavy nucleus is unbound to alpha emission, and taking the code
    // for a short life wiped out the residues of such nuclei (254No from
    // 48Ca + 208Pb fell from the measured 2 microbarn to 4e-8 mb; test
    // CalciumOnLeadTest.TwoNeutronResidueOfNobeliumMeetsTheMeasuredCrossSection).
    ResidueThreshold = ChannelSwitches[ChannelFission] ? LowestThreshold : LowestParticleThreshold;
    if (LowestSeparation < 0 && AvoidUnboundCS) {
        const double halfLife = HalfLifeEstimate(2, nullptr, nullptr);
        if (halfLife >= 0 && halfLife < 1e-9) ResidueThreshold = -1;
    }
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
    // In a run of abrasion prefragments the grid follows from the nucleus;
    // otherwise from the first parent that feeds the node, or from the
    // node's own population when nothing feeds it (Decay).
    if (cascade && cascade->AbrasionGrids) SetGrid(AbrasionGridTop());
    Sum = new distribution2(0, 1, NPevaporation, "sum", "MeV");
    if (ChannelSwitches[ChannelBreakup]) SumInit = new distribution2(0, 1, 2 * NPevaporation, "sum_init", "MeV");
    SummaryRefreshPending = 1;
}

void AbraAbla::SetExpandingGrid(double low, double high)
{
    const int np = std::max(1, NPevaporation);
    Grid.resize(size_t(np) + 1);
    if (high - low >= 1.0) {
        MakeExpandingGrid(Grid.data(), np + 1, 0.9999 * high, low, false);
    } else {
        high = std::max(high, low + 1e-3);
        for (int k = 0; k <= np; ++k) Grid[size_t(k)] = low + (high - low) * k / np;
    }
    GridTop = Grid[size_t(np)];
    AlignThreshold();
}

// Every population of a node lives on this fixed grid, and the inputs are
// added point by point (Decay), where a sum on a grid that followed its
// inputs (the union of their ranges, re-gridded with growing steps) made
// plainly wrong residues: they changed with the number of grid intervals by
// factors (37K and 33Cl by 2.1, 36Ar by 0.34 between 32 and 256 intervals;
// test ResiduesDoNotDependOnTheEnergyGrid), the beam's cascade was not the
// sum of its prefragments' cascades (32S off by a factor 3; test
// CascadeIsAdditiveOverItsStartingNuclei), and the residues moved in steps
// as the excitation parameters changed, which stopped the fit of those
// parameters to measured cross sections (test
// CsFitTest.RecoversTheParametersOnTheDefaultGrid).
void AbraAbla::SetGrid(double top)
{
    const int np = std::max(1, NPevaporation);
    GridTop = top;
    Grid.resize(size_t(np) + 1);
    for (int k = 0; k <= np; ++k) {
        const double t = double(k) / np;
        Grid[size_t(k)] = top * t * t;
    }
    AlignThreshold();
}

void AbraAbla::AlignThreshold()
{
    // The residue threshold between the points j and j + 1 becomes the
    // midpoint of the two, by the smaller move of either that keeps the order.
    const int np = int(Grid.size()) - 1;
    const double e = ResidueThreshold;
    if (np < 1 || !(e > Grid[0] && e < Grid[size_t(np)])) return;
    int j = 0;
    while (j + 1 < np && Grid[size_t(j) + 1] < e) ++j;
    double *g = Grid.data();
    const double up = 2 * e - g[j], down = 2 * e - g[j + 1];
    const bool upFits = j + 2 <= np && up < g[j + 2];
    const bool downFits = j >= 1 && down > g[j - 1];
    if (upFits && (!downFits || up - g[j + 1] <= g[j] - down))
        g[j + 1] = up;
    else if (downFits)
        g[j] = down;
}

double AbraAbla::AbrasionGridTop()
{
    const int beamA = Projectile ? Projectile->A : A + 1;
    const double d = std::max(1, beamA - A);
    double top = 1.75 * (13.3 * d + 3 * 9.6 * std::sqrt(d));
    if (ExcitationReach < 0) {
        // The reach of the excitation model for this nucleus, also where it
        // is no prefragment of this run (a daughter of a prefragment's own
        // cascade), so that every run gives the nucleus the same grid.
        double mean = 0, width = -1;
        if (AbrasionExcitation(mean, width)) ExcitationReach = MainPrefragmentModel->excitation->MaxX();
    }
    return std::max(top, ExcitationReach);
}

AbraAbla::~AbraAbla()
{
    ReleaseDistributions();
}

bool AbraAbla::AbrasionExcitation(double &mean, double &width)
{
    PrefragmentModel *model = MainPrefragmentModel;
    if (!model || !model->excitation) return false;
    const bool thermalize = model->settings && model->settings->Thermalization != 0;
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
    ThermalizeExcitation(mean, width);
    model->LimitExcitationDistribution(*this);
    return model->excitation != nullptr;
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

    double mean = 0, width = -1;
    if (!AbrasionExcitation(mean, width)) return;
    if (EvapMethod >= 1 && EvapMethod <= 3 && mean <= 0) CSinit = 0;
    ExcitationReach = model->excitation->MaxX();
    if (!(CSinit > 0)) return;
    if (width >= 0) {
        Ex_L = std::max(0.0, mean - 1.1775 * width);
        Ex_H = mean + 1.1775 * width;
    }
    const distribution &e = *model->excitation;
    Init = new distribution2(std::min(e.first, e.last), std::max(e.first, e.last), NPevaporation, "init", "MeV");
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
    const int np = Sum->n;
    Processed = true;
    const double hottest = EnergyAtTemperature(20, false); // for DecayWidths
    const double Ethr = ResidueThreshold;
    const bool forced = Ethr < 0; // an unbound nucleus that keeps nothing
    const bool isInitial = cascade.InitialNucleus && IsSameNucleus(*cascade.InitialNucleus);

    // 4. Inputs, all on this node's grid: what the cells below the threshold
    // hold stays.
    if (Grid.empty() && Init) SetExpandingGrid(Init->MinX(), Init->MaxX()); // fed by nobody
    const distribution2 *inputs[DecayChannelCount + 1];
    int count = 0, mainParent = -1;
    std::vector<double> &initCells = cascade.WorkInit;
    if (Init && !Grid.empty()) {
        // The initial population, on its own points, by content onto the grid.
        initCells.assign(Grid.size(), 0.0);
        DepositPolyline(Init->x, Init->values, Init->n + 1, Grid.data(), int(Grid.size()) - 1,
                        initCells.data());
        for (size_t k = 0; k < Grid.size() && Grid[k] < Ethr; ++k) ResidueByChannel[10] += initCells[k];
    }
    for (int c = 0; c < DecayChannelCount; ++c) {
        IncomingCS[c] = 0;
        if (!ChannelSwitches[c] || !Incoming[c] || !(Incoming[c]->MaxX() > 0) || Incoming[c]->n != np)
            continue;
        IncomingCS[c] = PopulationIntegral(*Incoming[c]);
        inputs[count++] = Incoming[c];
        ++N_P;
        CSparent += IncomingCS[c];
        ResidueByChannel[c] = CellsBelow(*Incoming[c], Ethr);
        if (mainParent < 0 || IncomingCS[c] > IncomingCS[mainParent]) mainParent = c;
    }
    // 5. The summed population.
    if ((count > 0 || Init) && !Grid.empty() && int(Grid.size()) == np + 1) {
        Sum->SetXValues(Grid.data());
        for (int j = 0; j <= np; ++j) {
            double v = Init ? initCells[size_t(j)] / std::max(1e-300, CellWidth(Grid.data(), np, j)) : 0.0;
            for (int i = 0; i < count; ++i) v += std::max(0.0, inputs[i]->values[j]);
            Sum->values[j] = v;
        }
        Sum->ResetStatistics();
        CSsum = PopulationIntegral(*Sum);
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

    // The decay is followed on a finer grid: SubSteps points per interval of
    // the node's grid, the population running on straight lines between the
    // node's points (which keeps its content). The branching ratios and the
    // daughters' energies change fast where channels open; at the node's
    // points alone a whole cell would decay as its point does. An odd count
    // keeps the cell boundary at the threshold a boundary of the finer cells.
    const int ns = np * SubSteps;
    std::vector<double> &xs = cascade.WorkSubX, &vs = cascade.WorkSubV, &rs = cascade.WorkSubR;
    xs.resize(size_t(ns) + 1);
    vs.resize(size_t(ns) + 1);
    rs.resize(size_t(ns) + 1);
    for (int j = 0; j < np; ++j)
        for (int t = 0; t < SubSteps; ++t) {
            const double f = double(t) / SubSteps;
            xs[size_t(j * SubSteps + t)] = Sum->x[j] + f * (Sum->x[j + 1] - Sum->x[j]);
            vs[size_t(j * SubSteps + t)] = Sum->values[j] + f * (Sum->values[j + 1] - Sum->values[j]);
        }
    xs[size_t(ns)] = Sum->x[np];
    vs[size_t(ns)] = Sum->values[np];
    // The node's points are every SubSteps-th fine point: the copies for
    // the moments and the plots.
    auto toNodePoints = [&](const std::vector<double> &fine, distribution2 &d) {
        for (int j = 0; j <= np; ++j) d.values[j] = fine[size_t(j * SubSteps)];
        d.ResetStatistics();
    };

    // 7. Decay widths at every fine point, taken once: the break-up share,
    // and the branching ratios of the other channels among themselves (0
    // where nothing decays), the daughters' and available energies.
    constexpr int C = DecayChannelCount;
    std::vector<double> &table = cascade.WorkTable;
    table.resize((size_t(ns) + 1) * (3 * C + 2));
    auto row = [&](int j) { return table.data() + size_t(j) * (3 * C + 2); };
    for (int j = ns; j >= 0; --j) {
        const long double S = DecayWidths(xs[size_t(j)], 2, hottest);
        double *r = row(j);
        for (int c = 0; c < C; ++c) {
            const double b = S > 0 && c != ChannelBreakup && Width[c] != 0 ? double(Width[c] / S) : 0.0;
            r[c] = b;
        }
        std::copy(DaughterExcitation, DaughterExcitation + C, r + C);
        std::copy(Available, Available + C, r + 2 * C);
        r[3 * C] =
            ChannelSwitches[ChannelBreakup] && S > 0 ? std::clamp(Branching[ChannelBreakup], 0.0, 1.0) : 0.0;
        r[3 * C + 1] = S > 0 ? 1 : 0;
    }
    // Break-up split. The rest and the break-up part add up to the sum at
    // every fine point of the node's fixed grid, so their integrals add up to
    // CSsum as they are: the rest needs no grid of its own and no rescaling.
    bool allBreakup = false;
    OutgoingCS[ChannelBreakup] = 0;
    if (ChannelSwitches[ChannelBreakup]) {
        // The collected population before the split.
        delete SumInit;
        SumInit = new distribution2(*Sum);
        SumInit->SetName("sum_init");
        std::vector<double> &bu = rs;
        for (int j = ns; j >= 0; --j) {
            const double b = row(j)[3 * C];
            bu[size_t(j)] = vs[size_t(j)] * b;
            vs[size_t(j)] *= 1 - b;
        }
        OutgoingCS[ChannelBreakup] = Trapezoid(xs.data(), bu.data(), ns);
        if (Trapezoid(xs.data(), vs.data(), ns) < 1e-22) {
            OutgoingCS[ChannelBreakup] = CSsum;
            allBreakup = true;
        }
        if (isInitial && OutgoingCS[ChannelBreakup] > 0) {
            auto *d = new distribution2(*Sum);
            d->SetName("Breakup");
            d->SetUnit("Breakup");
            toNodePoints(bu, *d);
            Outgoing[ChannelBreakup] = d;
            OwnsOutgoing[ChannelBreakup] = true;
        }
        toNodePoints(vs, *Sum);
    }
    // 8. Moments of the population.
    if (np > 8) {
        MeanAndSigma(*Sum, MeanE, SigmaE);
        Temperature = NuclearTemperature(*this, MeanE, false);
    }
    // 9. Residue copy.
    Residue = new distribution2(*Sum);

    // 10. Channels.
    std::vector<double> *dE = cascade.WorkDE, *U = cascade.WorkU, *out = cascade.WorkOut;
    bool hasArrays[DecayChannelCount] = {};
    AbraAbla *daughters[DecayChannelCount] = {};
    for (int c = 0; c < DecayChannelCount; ++c) {
        if (c == ChannelBreakup) continue;
        Outgoing[c] = nullptr;
        OwnsOutgoing[c] = true;
        const int dz = Z - DecayChannels[c].emittedZ, dn = N - DecayChannels[c].emittedN;
        if (!ChannelSwitches[c] || !(DaughterMass[c] > 0) || allBreakup || dz < 0 || dn < 0 ||
            (dz == 0 && dn == 0))
            continue;
        ++N_D;
        // Gamma rays leave the nucleus where it is: the gamma part is taken
        // straight into the residue below (what no particle, fission or
        // break-up takes at a point), with no population of its own.
        if (c == ChannelGamma) continue;
        Outgoing[c] = new distribution2(*Sum);
        Outgoing[c]->SetName(DecayChannels[c].label);
        dE[c].assign(size_t(ns) + 1, 0.0);
        U[c].assign(size_t(ns) + 1, 0.0);
        out[c].assign(size_t(ns) + 1, 0.0);
        hasArrays[c] = true;
        const bool found = cascade.FindNucleus(dz, dn, true);
        if (c < ChannelFission && found && cascade.Current != this) {
            AbraAbla *daughter = cascade.Current;
            if (daughter->Grid.empty()) { // the first parent that feeds it, and its own population
                double top = std::max(0.01, GridTop - Threshold[c] - Barrier[c]);
                if (daughter->Init) top = std::max(top, daughter->Init->MaxX());
                daughter->SetExpandingGrid(0.001, top);
            }
            delete daughter->Incoming[c];
            daughter->Incoming[c] = Outgoing[c];
            OwnsOutgoing[c] = false;
            daughters[c] = daughter;
        }
    }

    // 12. Branching at every point, break-up left out. What does not decay
    // stays (gamma emission included); the share of a channel that has no
    // daughter (beyond the chart, no mass) goes to the others in proportion,
    // at every point, so that the balance of residue, channels, break-up and
    // dropped strength holds for every node (test EveryDecayConservesCrossSection). An unbound nucleus that keeps nothing
    // decays below its lowest opening as at the lowest point where it opens.
    int open = -1; // the lowest point above so far where something decays
    double *dEc[DecayChannelCount] = {}, *Uc[DecayChannelCount] = {}, *outc[DecayChannelCount] = {};
    for (int c = 0; c < DecayChannelCount; ++c)
        if (hasArrays[c]) {
            dEc[c] = dE[c].data();
            Uc[c] = U[c].data();
            outc[c] = out[c].data();
        }
    double *const vp = vs.data(), *const rp = rs.data();
    for (int j = ns; j >= 0; --j) {
        const double *r = row(j);
        if (r[3 * C + 1] > 0)
            open = j;
        else if (forced && open >= 0)
            r = row(open);
        const double *b = r, *de = r + C, *u = r + 2 * C;
        double decaying = 0, kept = 0;
        for (int c = 0; c < C; ++c) {
            if (c == ChannelGamma || c == ChannelBreakup || !ChannelSwitches[c]) continue;
            decaying += b[c];
            if (hasArrays[c]) kept += b[c];
        }
        const double scale = kept > 0 ? std::min(1.0, decaying) / kept : 0.0;
        const double v = vp[j];
        for (int c = 0; c < C; ++c) {
            if (!hasArrays[c]) continue;
            dEc[c][j] = de[c];
            Uc[c][j] = u[c];
            outc[c][j] = v * b[c] * scale;
        }
        rp[j] = kept > 0 ? v * std::max(0.0, 1 - std::min(1.0, decaying)) : v;
    }
    if (Residue) toNodePoints(rs, *Residue);
    for (int c = 0; c < DecayChannelCount; ++c)
        if (hasArrays[c]) toNodePoints(out[c], *Outgoing[c]);

    // 14. Channel cross sections.
    OutgoingCS[ChannelGamma] = 0;
    double sumOut = 0;
    for (int c = 0; c < ChannelGamma; ++c) {
        if (c == ChannelBreakup) {
            cascade.ChannelTotal[c] += OutgoingCS[c];
            continue;
        }
        OutgoingCS[c] = 0;
        if (!hasArrays[c]) continue;
        distribution2 &o = *Outgoing[c];
        OutgoingCS[c] = Trapezoid(xs.data(), out[c].data(), ns);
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
        if (c != ChannelFission && OutgoingCS[c] < eps2) {
            o.SetRange(-10, -5);
            hasArrays[c] = false;
            --N_D;
        }
    }

    // 15. Residue, and 16. what evaporates: every part of the sum is one of
    // the residue, a channel, the break-up or the dropped.
    CSrest = allBreakup ? 0.0 : Trapezoid(xs.data(), rs.data(), ns);
    CSevapor = sumOut;
    // 17. Fast mode: a residue far below the drop threshold goes.
    if (cascade.Fast && CSrest > 0 && CSrest * 1e5 < cascade.DropThreshold) {
        CSlost += CSrest;
        CSrest = 0;
        ++cascade.FastResidueDropped;
    }
    // 18. Where fission happens.
    if (Outgoing[ChannelFission]) {
        double mean, sigma;
        MeanAndSigma(*Outgoing[ChannelFission], mean, sigma);
        MeanExcit = std::max(0.0, mean);
        SigmaExcit = std::max(0.0, sigma);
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

    // 20. Hand the particle channels over at the daughters' excitation
    // energies, on the daughters' grids.
    const bool fastVelocity = EvaporationVelocity == 1;
    std::vector<double> &grid = cascade.WorkGrid;
    int mainDaughter = -1;
    for (int c = 0; c < ChannelBreakup; ++c) {
        if (!hasArrays[c]) continue;
        distribution2 &o = *Outgoing[c];
        if (OutgoingCS[c] >= eps2 && isInitial) cascade.PlotOutgoingByParent[c] = new distribution2(o);
        if (OutgoingCS[c] < eps2 || c == ChannelFission) {
            o.SetRange(-5, -5);
            hasArrays[c] = false;
            --N_D;
            continue;
        }
        AbraAbla *receiver = daughters[c];
        if (!receiver && !isInitial) { // nobody receives it: counted, not carried
            if (mainDaughter < 0 || OutgoingCS[c] > OutgoingCS[mainDaughter]) mainDaughter = c;
            continue;
        }
        const Celement daughter(Z - DecayChannels[c].emittedZ, N - DecayChannels[c].emittedN);
        if (receiver) {
            grid = receiver->Grid;
        } else {
            grid.resize(size_t(np) + 1);
            const double top = std::max(0.01, GridTop - Threshold[c] - Barrier[c]);
            for (int k = 0; k <= np; ++k) grid[size_t(k)] = top * double(k) * k / (double(np) * np);
        }
        // The maps are monotone: below the opening both are the (negative)
        // energy above the opening, whose content lands in the lowest cell.
        double *const de = dE[c].data(), *const u = U[c].data();
        for (int j = 1; j <= ns; ++j) {
            de[j] = std::max(de[j], de[j - 1]);
            u[j] = std::max(u[j], u[j - 1]);
        }
        // The content of every interval is carried by CarryOver, not by a
        // change of variable through a spline: at a channel's opening edge the
        // map is steep, the spline rang there and piled the population up at
        // the daughter's lowest energies, so that the residues depended on the
        // grid by factors (test ResiduesDoNotDependOnTheEnergyGrid).
        // Fast conversion: straight to the mean daughter excitation. Otherwise
        // to the energy available to particle and daughter, which the
        // particle's thermal spectrum then shares out; that energy is kept on
        // the daughter's grid refined like the parent's, so that the content
        // of a cell of the daughter's grid is not all taken at one energy.
        std::vector<double> &w = cascade.WorkWeights, &fine = cascade.WorkFine;
        if (fastVelocity) {
            w.assign(size_t(np) + 1, 0.0);
            CarryOver(xs.data(), out[c].data(), de, ns, grid.data(), np, w.data());
            ValuesFromCells(o, grid.data(), w.data());
        } else {
            fine.resize(size_t(ns) + 1);
            for (int j = 0; j < np; ++j)
                for (int t = 0; t < SubSteps; ++t)
                    fine[size_t(j * SubSteps + t)] =
                        grid[size_t(j)] + double(t) / SubSteps * (grid[size_t(j) + 1] - grid[size_t(j)]);
            fine[size_t(ns)] = grid[size_t(np)];
            w.assign(size_t(ns) + 1, 0.0);
            CarryOver(xs.data(), out[c].data(), u, ns, fine.data(), ns, w.data());
        }

        distribution2 *P = nullptr; // daughter excitation -> available energy (plots)
        if (fastVelocity && isInitial) {
            P = new distribution2(0, 1, np);
            for (int j = 0; j <= np; ++j) {
                P->x[j] = de[j * SubSteps];
                P->values[j] = u[j * SubSteps];
            }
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
                const double hi = std::min(100.0, grid[size_t(np)] - grid[0] + Barrier[c]);
                particle =
                    new distribution2(lo, std::max(hi, lo + 0.001), np, DecayChannels[c].label, "particle");
                MakeExpandingGrid(particle->x, np + 1, particle->last, lo, true);
                particle->UpdateRange();
            }
            cascade.PlotParticle[c] = particle;
        }
        if (!fastVelocity) {
            // Fold the thermal spectrum of the emitted particle into the
            // daughter population: the content w[t] at the available energy
            // U = fine[t] is shared over the daughter energies e from 0 up to
            // U by (U - e) exp(2 sqrt(a e)). Between two points of the
            // daughter's grid the exponent runs on a straight line and the
            // content of each half of the interval (the cells end at the
            // midpoints) is integrated exactly: the weight changes by large
            // factors over one interval of a coarse grid, where straight lines
            // between the points would put far too much of it at the low end
            // (test ResiduesDoNotDependOnTheEnergyGrid).
            // The exponents are taken relative to the one at the start of the
            // interval holding U, so that hot daughters keep their shape.
            const double *g = grid.data();
            const LevelDensityParameterCurve density(daughter, false, true);
            // The scratch arrays sized, then used through plain pointers: the
            // loops below run over every fine point and interval.
            cascade.WorkValues.resize(size_t(np) + 1);
            cascade.WorkTop.resize(size_t(np) + 1);
            cascade.WorkX.resize(2 * size_t(np) + 2);
            cascade.WorkRise.resize(2 * size_t(np) + 2);
            cascade.WorkMid.resize(size_t(np));
            cascade.WorkInverse.resize(size_t(np));
            cascade.WorkScale.resize(size_t(np));
            cascade.WorkFolded.assign(size_t(np) + 1, 0.0);
            double *const arg = cascade.WorkValues.data(), *const slope = cascade.WorkTop.data(),
                          *const kernel = cascade.WorkX.data();
            // The exp of the exponent's rise over half and all of each interval.
            double *const rise = cascade.WorkRise.data();
            // What the whole intervals below U need of the interval alone:
            // its midpoint and 1 / slope^2; the scales of the intervals below
            // the one holding U.
            double *const mid = cascade.WorkMid.data(), *const inverse = cascade.WorkInverse.data(),
                          *const scales = cascade.WorkScale.data();
            double *const folded = cascade.WorkFolded.data();
            const double *const wp = w.data(), *const fp = fine.data();
            for (int k = 0; k <= np; ++k)
                arg[k] = g[k] > 0 ? 2 * std::sqrt(std::max(0.0, density(g[k]) * g[k])) : 0.0;
            for (int k = 0; k < np; ++k) {
                const double h = g[k + 1] - g[k], d = arg[k + 1] - arg[k];
                const double beta = h > 0 ? d / h : 0.0;
                slope[k] = beta;
                rise[2 * k] = std::exp(0.5 * d);
                rise[2 * k + 1] = std::exp(d);
                mid[k] = 0.5 * (g[k] + g[k + 1]);
                inverse[k] = 1 / (beta * beta);
            }
            int top = 0;        // the interval of g holding U
            int scaledTop = -1; // the interval the scales below were taken down from
            for (int t = 0; t <= ns; ++t) {
                const double wt = wp[t], Umax = fp[t];
                while (top + 1 < np && g[top + 1] < Umax) ++top;
                if (!(wt > 0)) continue;
                if (!(Umax > g[0])) {
                    folded[0] += wt; // no energy to share: the lowest cell
                    continue;
                }
                const double topArg = arg[top];
                double total = 0;
                // The interval holding U, cut there.
                {
                    const int k = top;
                    const double a = g[k], b = std::min(Umax, g[k + 1]),
                                 m = std::min(b, 0.5 * (g[k] + g[k + 1]));
                    kernel[2 * k] = ThermalPiece(Umax, slope[k], a, a, m);
                    kernel[2 * k + 1] = ThermalPiece(Umax, slope[k], a, m, b);
                    total += kernel[2 * k] + kernel[2 * k + 1];
                }
                // The whole intervals below, their exponent relative to the
                // top one's start taken down step by step (the same steps for
                // every U in one interval).
                if (scaledTop != top) {
                    double scale = 1;
                    for (int k = top - 1; k >= 0; --k) {
                        scale /= rise[2 * k + 1];
                        scales[k] = scale;
                    }
                    scaledTop = top;
                }
                double b = g[top]; // the upper end of interval k, the lower end of the one above
                for (int k = top - 1; k >= 0; --k) {
                    const double a = g[k], m = mid[k], beta = slope[k];
                    double lower, upper;
                    if (std::fabs(beta * (b - a)) < 1e-3) {
                        lower = ThermalPiece(Umax, beta, a, a, m);
                        upper = ThermalPiece(Umax, beta, a, m, b);
                    } else {
                        const double q = inverse[k];
                        const double Fa = (Umax - a) / beta + q, Fm = rise[2 * k] * ((Umax - m) / beta + q),
                                     Fb = rise[2 * k + 1] * ((Umax - b) / beta + q);
                        lower = std::max(0.0, Fm - Fa);
                        upper = std::max(0.0, Fb - Fm);
                    }
                    const double scale = scales[k], kl = scale * lower, ku = scale * upper;
                    kernel[2 * k] = kl;
                    kernel[2 * k + 1] = ku;
                    total += kl + ku;
                    b = a;
                }
                if (!(total > 0)) {
                    folded[0] += wt;
                    continue;
                }
                // Point k takes the upper half of interval k - 1, then the
                // lower half of interval k.
                const double f = wt / total;
                folded[0] += f * kernel[0];
                for (int k = 1; k <= top; ++k)
                    folded[k] = folded[k] + f * kernel[2 * k - 1] + f * kernel[2 * k];
                folded[top + 1] += f * kernel[2 * top + 1];
                if (particle) {
                    // The particle's energy U - e + barrier with the weights at the points.
                    const int j = top + 1;
                    distribution2 D(0, 1, j);
                    for (int k = 0; k <= j; ++k) {
                        const double e = std::min(g[k], Umax);
                        D.x[j - k] = Umax - e + Barrier[c];
                        D.values[j - k] = (Umax - e) * std::exp(std::min(arg[k], arg[top + 1]) - topArg) * f;
                    }
                    D.UpdateRange();
                    D.ResetStatistics();
                    std::vector<double> v(size_t(particle->n) + 1);
                    D.ValuesAt(particle->x, particle->n + 1, ThreePoint, false, true, v.data());
                    for (int k = 0; k <= particle->n; ++k)
                        if (v[size_t(k)] > 0) particle->values[k] += v[size_t(k)];
                }
            }
            ValuesFromCells(o, g, folded);
            if (particle) particle->ResetStatistics();
        }
        delete P;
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
