// Matter of the production target: the fragment is made at a uniformly
// distributed depth, the beam slows before the reaction and the fragment
// after it, both can be lost by nuclear reactions on the way, and the
// fragment straggles in energy and position and keeps one charge state.
//
// The "square" distribution of exit energies over the production depths is
// folded with the reaction's momentum spread and the energy straggling; its
// positive part gives the energy after the target and its width. What
// depends on the beam and the target alone (the beam's momentum at the
// entrance, its energies and reaction cross sections at the depth points,
// its straggling over half the target and its thickness-error energies) is
// kept per set-up.
#include "core/distributions/convolution.h"
#include "core/distributions/distribution.h"
#include "core/distributions/distribution2.h"
#include "core/distributions/math_helpers.h"
#include "core/nuclei/distribution_conversions.h"
#include "core/nuclei/kinematics.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "matter/stopping/charge_states.h"
#include "matter/stopping/energy_loss.h"
#include "optics/beam.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "optics/block_optic.h"
#include "optics/calculated_fragment.h"
#include "optics/chain_queries.h"
#include "optics/result_columns.h"
#include "reactions/abrasion_fission_settings.h"
#include "reactions/fragment_kinematics.h"
#include "reactions/fusion.h"
#include "reactions/reaction_product_map.h"
#include "reactions/reaction_settings.h"
#include "reactions/secondary_reactions.h"
#include "transmission/log_cubic_table.h"
#include "transmission/matter_of_target.h"
#include "transmission/transport.h"

#include <algorithm>
#include <cmath>
#include <vector>

double TargetEnergyWidth = 0.001;

namespace {

constexpr double NotProduced = 1e-98;
constexpr double MinimumThickness = 1e-10; // mg/cm2: a target of no thickness still has depth points
constexpr double MinimumMomentumWidth = 1e-4; // MeV/c

Compound *MaterialOf(BLOCK *block)
{
    return block ? block->material : nullptr;
}

void AppendMaterialKey(std::vector<double> &key, const BLOCK *block)
{
    const Compound *m = block ? block->material : nullptr;
    if (!m) return;
    key.insert(key.end(), {m->ThicknessError(3), m->meanZ, m->meanMass});
}

// The key written into a buffer that keeps its capacity.
void BeamKey(std::vector<double> &key)
{
    key.clear();
    AppendMaterialKey(key, TargetBlock);
    AppendMaterialKey(key, StripperBlock);
    if (OptionsRecord)
        key.insert(key.end(), {double(OptionsRecord->EnergyStraggling), double(OptionsRecord->EnerStrag_method)});
}

void BuildBeam(BeamThroughMatter &c)
{
    const int N = DistributionPointCount;
    c.depthEnergy.assign(N + 1, 0);
    c.depthSigma.assign(N + 1, 0);
    c.unreactedSigma.assign(N + 1, 0);
    c.stripperDepthEnergy.assign(N + 1, 0);
    c.depthGrowth.assign(N + 1, 1);
    c.entrance = c.exit = c.half = Projectile ? Projectile->energy : 0;
    c.halfStraggling = c.thicknessSpread = 0;
    if (c.momentum.n != N) c.momentum = distribution(0, 1, N, "Beam momentum", "MeV/c");
    if (!Projectile) return;
    const Creglage beam(*Projectile);
    SetBeamMomentumShape(c.momentum, Projectile->MomentumFromEnergy(c.entrance));
    const double E0 = c.entrance;
    if (Compound *m = MaterialOf(TargetBlock)) {
        const double t = BlockThickness(TargetBlock);
        const double t1 = std::max(t, MinimumThickness);
        const double dt = m->ThicknessError(3);
        c.exit = beam.EnergyAfterSigned(E0, *m, t);
        c.half = beam.EnergyAfterSigned(E0, *m, t / 2);
        c.halfStraggling = c.half > 0 ? beam.EnergyStraggling(E0, *m, t / 2) : 0;
        c.thicknessSpread = std::fabs(beam.EnergyAfterSigned(E0, *m, t + dt) - beam.EnergyAfterSigned(E0, *m, t - dt)) / 2;
        const double exit1 = beam.EnergyAfterSigned(E0, *m, t1);
        for (int i = 0; i <= N; ++i) {
            const double e = beam.EnergyAfterSigned(E0, *m, t1 * (1 - double(i) / N));
            c.depthEnergy[i] = e;
            const double h = 1e-3 * E0;
            if (e > 0)
                c.depthGrowth[i] = (beam.EnergyAfterSigned(E0 + h, *m, t1 * (1 - double(i) / N)) - e) / h;
            c.depthSigma[i] = ReactionCSInMaterial(*Projectile, *m, (E0 + e) / 2);
            const double x = (1 + (i - N / 2.0) * 1e-9) * exit1;
            c.unreactedSigma[i] = ReactionCSInMaterial(*Projectile, *m, (E0 + x) / 2);
        }
    }
    if (Compound *s = MaterialOf(StripperBlock)) {
        const double ts = BlockThickness(StripperBlock);
        for (int i = 0; i <= N; ++i)
            c.stripperDepthEnergy[i] =
                c.exit > 0 ? beam.EnergyAfterSigned(c.exit, *s, ts * (1 - double(i) / N)) : c.exit;
    }
}

// The work distributions of one fragment, reused from fragment to fragment.
struct TargetWork
{
    distribution square{0, 1, -1, "Energy", "MeV/u"};
    distribution pgold;
    distribution egold;
    distribution strag;
    distribution moyal;
    distribution result;
    distribution scratch;
    distribution kinematic; // the map's energy distribution about its reference energy
    distribution tilt;      // "carre2"
    distribution folded;    // the square folded with the convolution model's energies
    distribution gauss;     // the reaction's momentum spread
    distribution beamShape; // the beam's momentum shape at the fragment's momentum
    distribution gaussian;  // the Gaussian part of the Moyal straggling
    distribution simpson;   // the depth integrals
    // Per depth point: exit energies, survival weights, leaving flags.
    std::vector<double> x, weights, ones;
    // The mean square over the production depths of d(exit energy)/d(momentum at production), both per
    // nucleon (Carre): a deviation of the fragment's momentum made at a depth leaves the target as this
    // much energy, grown by the stopping power on the rest of the way (S_exit / S_production).
    double carriedSquare = 0;
    // And of d(exit energy)/d(beam's entrance energy) through the beam's slowing to the depth.
    double carriedBeamSquare = 0;
};

TargetWork &Work()
{
    static TargetWork w;
    return w;
}

// The factor by which an energy deviation that a momentum deviation makes at E (MeV/u) grows, on the
// average over the production depths, by the fragment's exit from the target (1 where Carre found none).
double CarriedFactor(double E)
{
    const double carried = Work().carriedSquare;
    const double beta = BetaFromEnergy(E);
    return carried > 0 && beta > 0 ? std::sqrt(carried) / beta : 1;
}

// The same for the beam's relative momentum spread, taken as an energy spread at E (MeV/u), against the
// one it makes at the target entrance E0 and carries to the depths and out (de = beta^2 gamma m dp/p).
double BeamCarriedFactor(double E0, double E)
{
    const double carried = Work().carriedBeamSquare;
    const double entrance = Square(BetaFromEnergy(E0)) * GammaFromEnergy(E0);
    const double at = Square(BetaFromEnergy(E)) * GammaFromEnergy(E);
    return carried > 0 && at > 0 ? std::sqrt(carried) * entrance / at : 1;
}

void Fit(distribution &d, double first, double last, const char *name = nullptr, const char *unit = nullptr)
{
    if (d.n != DistributionPointCount) d = distribution(first, last, DistributionPointCount);
    else d.SetRange(first, last);
    if (name) d.SetName(name);
    if (unit) d.SetUnit(unit);
}

// The density uniform in depth carried to the exit energies x (in depth
// order, sorted here), normalized to an integral of 1.
void UniformDepthToEnergy(std::vector<double> &x, distribution &result)
{
    const int N = static_cast<int>(x.size()) - 1;
    std::sort(x.begin(), x.end());
    // Exit energies that do not differ (no thickness to speak of) get a
    // 1e-9 ramp that keeps the abscissae distinct.
    const double mean = (x.front() + x.back()) / 2;
    if (x.back() - x.front() <= 1e-9 * std::max(std::fabs(mean), 1e-6))
        for (int i = 0; i <= N; ++i) x[i] = mean + (i - N / 2.0) * 1e-9 * std::max(std::fabs(mean), 1e-6);
    thread_local distribution2 density(0, 1, 1); // renewed as a fresh one at each call
    density.Renew(0, 1, N);
    for (int i = 0; i <= N; ++i) density.values[i] = 1;
    density.ResetStatistics();
    density.ChangeVariable(x.data(), 1, nullptr, false);
    result.distribution::CopyFrom(static_cast<const distribution &>(density));
    result.NormalizeIntegral(1);
}

double Simpson(const std::vector<double> &v)
{
    distribution &d = Work().simpson;
    const int n = static_cast<int>(v.size()) - 1;
    if (d.n != n || d.first != 0 || d.last != 1) d = distribution(0, 1, n);
    std::copy(v.begin(), v.end(), d.values);
    d.ResetStatistics();
    return d.Integral();
}

// The energy of the fragment made at depth point i by a beam of energy e.
double ProductionEnergy(Ccalc &f, double e, int mechanism, bool beamFlag)
{
    const int velocity = OptionsRecord->VelocityMethod;
    const bool scaled = ((mechanism == 1 || mechanism == 2) && e > 0) ||
                        (mechanism == 0 && e > 0 && velocity != 3);
    if (scaled) return EnergyFromVelocityRatio(e, VelocityRatioOf(*Projectile, f, e, beamFlag));
    // Abrasion-fission: the fissile nucleus of the class moves slower than the beam.
    if (mechanism >= 4 && mechanism <= 6 && OptionsRecord->AF_Velocity != 0 && AbrasionFission)
        return AbrasionFission->FragmentEnergy(mechanism - 4, e);
    return e;
}

// One of the map's energy windows: lower, middle and upper product energy
// (MeV/u); a window without a positive lower energy is absent.
struct Window
{
    double lower, middle, upper;
    bool Present() const { return lower > 0; }
};

Window WindowOf(const ProductMapSummary &s)
{
    return {s.minEnergy, s.projectileEnergy, s.maxEnergy};
}

// The broadening of the fission fragments' energies by the two excitation
// variants of the map: h (the mean change of the window's edges) and d
// (upper less lower).
void ExcitationBroadening(const ReactionProductMap &map, int mechanism, double &h, double &d)
{
    h = d = 0;
    const Window W1 = WindowOf(map.summary[1]), W3 = WindowOf(map.summary[3]), W4 = WindowOf(map.summary[4]);
    if (mechanism == 7 || (!W3.Present() && !W4.Present())) return;
    double a, b;
    if (!W3.Present()) {
        a = std::fabs(W1.lower - W4.lower);
        b = std::fabs(W1.upper - W4.upper);
    } else {
        a = std::fabs(W1.lower - W3.lower);
        b = std::fabs(W1.upper - W3.upper);
        if (W4.Present()) {
            a = (std::fabs(W1.lower - W4.lower) + a) / 2;
            b = (std::fabs(W1.upper - W4.upper) + b) / 2;
        }
    }
    d = b - a;
    h = (a + b) / 2;
}

// W2 (the kinematic window slowed through half the target) against W0: a
// straight line over [-W_l, W_u] that tilts the fragments' energies by the
// different slowing of the fast and the slow ones. False when either side
// does not widen.
bool SlowingTilt(Ccalc &f, ReactionProductMap &map, const Compound &target, double t, distribution &line)
{
    const Window W0 = WindowOf(map.summary[0]), W1 = WindowOf(map.summary[1]);
    const Window W2{f.EnergyAfterSigned(W1.lower, target, t / 2), f.EnergyAfterSigned(W1.middle, target, t / 2),
                    f.EnergyAfterSigned(W1.upper, target, t / 2)};
    map.summary[2] = ProductMapSummary{W2.lower, W2.middle, W2.upper, map.summary[1].maxAngle};
    const double Wu = (W2.upper - W2.middle) - (W0.upper - W0.middle);
    const double Wl = (W2.middle - W2.lower) - (W0.middle - W0.lower);
    if (!(Wu > 0 && Wl > 0)) return false;
    const double r = Wl / Wu;
    const double v = (1 / r + 2 - r) / (r + 1 / r);
    line.SetLine(-Wl, std::max(v, 0.0), Wu, std::max((1 - v) / r + 1, 0.0));
    return true;
}


// The beam's lateral spread behind the whole target (mm) at the energy E
// (MeV/u) the fragment's mean exit energy gives it. Where the beam crosses
// the target it is a smooth function of E, tabulated once per set-up from
// 1.15 times the energy at which the beam's range is the target's thickness
// up to 1.5 times the beam energy (96 steps in log E, cubic in the
// logarithms), and kept only when it meets the direct computation within
// 1e-5 in the middle of every step; elsewhere, near the energy at which the
// beam stops and without a kept table it is computed directly.
double BeamLateralSpread(const TransportSetup &setup, double E, Compound &target, double t)
{
    constexpr int KeyLength = 8;
    struct Table
    {
        double key[KeyLength] = {};
        LogCubicTable spread;
    };
    static Table c;
    const double key[KeyLength] = {double(setup.generation), t, target.density, target.meanZ, target.meanMass,
                                   Projectile->energy, double(Projectile->Z), double(Projectile->A)};
    if (!std::equal(key, key + KeyLength, c.key)) {
        std::copy(key, key + KeyLength, c.key);
        BuildLateralSpreadTable(*Projectile, target, t, Projectile->energy, c.spread);
    }
    return c.spread.Covers(E) ? c.spread(E) : Projectile->LateralStraggling(E, target, t);
}

bool ChargeColumnActive(const BLOCK &block)
{
    const int c = block.firstColumn + 6;
    return ResultColumnsLayout && block.firstColumn >= 0 && 6 < block.columnCount &&
           c < static_cast<int>(ResultColumnsLayout->descriptors.size()) &&
           ResultColumnsLayout->descriptors[c].State == ColumnDescriptor::Active;
}

void WriteEnergyColumns(Ccalc &f, distribution &R)
{
    double fraction, mean, sigma, maximum, position;
    R.PositivePartSummary(fraction, mean, sigma, maximum, position);
    f.values[Ccalc::EnergyAfterTargetColumn] = mean;
    f.values[Ccalc::EnergyDeviationColumn] = sigma;
}

} // namespace

// The square distribution: the exit energies of the fragment made at the
// N + 1 depth points, uniform in depth, into `result`; the mean exit energy;
// the unreacted and unstopped factors of the target. Returns the fraction of
// depth points from which the fragment leaves the target.
double Ccalc::Carre(double &mean, distribution &result)
{
    const TransportSetup &setup = CurrentTransportSetup();
    if (!setup.target || !OptionsRecord || !Projectile) return 0;
    Ccalc &f = *this;
    const BeamThroughMatter &beam = BeamThroughMatterFor(setup);
    BLOCK_Cible &target = *setup.target;
    const double atomsPerMb = setup.targetAtomsPerMb;
    Work().carriedSquare = Work().carriedBeamSquare = 0;
    double low, high, middle, midProduction;
    f.EnergyWindowAfterTarget(low, high, middle, midProduction, false);
    if (high <= 0) {
        target.UnstoppedFactor = 0;
        return 0;
    }
    const int N = DistributionPointCount;
    const int mechanism = OptionsRecord->Reaction;
    const bool beamFlag = f.GetBeamFlag();
    const double t1 = std::max(BlockThickness(&target), MinimumThickness);
    const double n = atomsPerMb;
    TargetWork &work = Work();
    std::vector<double> &x = work.x, &weights = work.weights, &ones = work.ones;
    x.assign(N + 1, 0);
    weights.assign(N + 1, 0);
    ones.assign(N + 1, 0);
    // The convolution model gives the velocity and its spread at once: its parallel momentum distribution
    // where the beam makes the fragments on the average (in the middle of the target). The fragments
    // leave each depth from the mean momentum the model gives there: that of the beam's velocity less
    // the model's shift, which goes as 1 / beta of the beam (its exponential tail); its spread about the
    // mean is folded in below. One mean for every depth, the model's at mid-target slowed as the beam's
    // velocity, would put the fragments made early and late at the same momentum offset, which the
    // model's shift does not do.
    const bool convolution = mechanism == 0 && !beamFlag && OptionsRecord->VelocityMethod == 3;
    double modelEnergy = 0, modelShift = 0;
    if (convolution) {
        const double E = beam.half > 1e-5 ? beam.half : beam.entrance / 2;
        distribution &model = ConvolutionMomentumDistribution(f, E, -1, 1, false);
        const double average = model.Mean();
        modelEnergy = f.EnergyFromMomentum(average);
        modelShift = (average - f.MomentumFromEnergy(E)) * BetaFromEnergy(E); // momentum shift times beta
        DistributionMomentumToEnergy(f, model, work.scratch);
    }
    auto modelMeanEnergy = [&f, modelShift](double e) {
        return e > 0 ? f.EnergyFromMomentum(
                           std::max(f.MomentumFromEnergy(e) + modelShift / BetaFromEnergy(e), 0.0))
                     : e;
    };
    int leaving = 0;
    ReactionCSOfMaterial reactionCS(f, target);
    IonSlowingSteps slowing(f, target); // one table selection for all depth points
    // The growth of a deviation made at the depth is taken at every eighth depth point (it changes
    // smoothly with the depth) and averaged over those the fragment leaves from.
    const int stride = std::max(1, N / 8);
    double carried = 0, carriedBeam = 0, carriedWeight = 0;
    for (int i = 0; i <= N; ++i) {
        const double u = double(i) / N; // fraction crossed by the fragment
        double weight;
        if (beamFlag) {
            x[i] = (1 + (i - N / 2.0) * 1e-9) * beam.exit;
            weight = std::exp(-beam.unreactedSigma[i] * n);
        } else {
            const double e = beam.depthEnergy[i];
            const double ep = convolution ? modelMeanEnergy(e) : ProductionEnergy(f, e, mechanism, beamFlag);
            x[i] = slowing.EnergyAfterSigned(ep, t1 * u);
            const double sf = reactionCS.At((ep + x[i]) / 2);
            weight = std::exp(-beam.depthSigma[i] * n * (1 - u)) * std::exp(-sf * n * u);
            if (i % stride == 0 && x[i] > 0 && ep > 0) {
                const double h = 1e-3 * ep;
                const double growth = (slowing.EnergyAfterSigned(ep + h, t1 * u) - x[i]) / h;
                const double end = i == 0 || i + stride > N ? 0.5 : 1; // trapezoid over the sampled depths
                carried += end * Square(growth * BetaFromEnergy(ep));
                carriedBeam += end * Square(growth * beam.depthGrowth[i]);
                carriedWeight += end;
            }
        }
        if (x[i] > 0) {
            weights[i] = weight;
            ones[i] = 1;
            ++leaving;
        }
    }
    if (carriedWeight > 0) {
        work.carriedSquare = carried / carriedWeight;
        work.carriedBeamSquare = carriedBeam / carriedWeight;
    }
    if (leaving == 0) {
        target.UnstoppedFactor = 0;
        return 0;
    }
    target.UnreactedFactor = Simpson(weights) / std::max(Simpson(ones), 1e-20);

    UniformDepthToEnergy(x, result);
    if (beamFlag) {
        result.values[0] = result.values[N] = 0;
        result.ResetStatistics();
    }
    result.DebugDump("carre - E-target");
    double fraction, sigma, maximum, position;
    result.PositivePartSummary(fraction, mean, sigma, maximum, position);

    // The convolution model's spread, as energies about its mean, made at the depths and grown on the
    // way out.
    if (convolution) {
        TargetWork &w = work;
        w.scratch.ShiftX(-modelEnergy);
        w.scratch.ScaleX(CarriedFactor(modelEnergy), true);
        distribution *inputs[2] = {&result, &w.scratch};
        distribution &folded = w.folded;
        Fit(folded, 0, 1);
        ConvolveSet(folded, 2, inputs, 4, false, 0);
        result.CopyFrom(folded);
        result.NormalizeIntegral(1);
        result.PositivePartSummary(fraction, mean, sigma, maximum, position);
    }

    if (SecondaryReactions == 1 && !beamFlag && mechanism >= 0 && mechanism <= 7 && mechanism != 1 && !f.folded) {
        SecondaryReactionCache &cache = CurrentSecondaryReactionCache();
        if (cache.BuiltFor(mechanism)) target.SecondaryCoefficient = std::max(cache.Factor(f), 1e-99);
    }
    const double leavingFraction = double(leaving) / (N + 1);
    target.UnstoppedFactor = leavingFraction;
    return leavingFraction;
}

bool BuildLateralSpreadTable(const Celement &ion, Compound &material, double t, double energy,
                             LogCubicTable &table)
{
    const double stopping = t > 0 ? Creglage(ion).EnergyFromRange(t, material) : 0;
    return table.Build(
        1.15 * stopping, 1.5 * energy, 96, [&](double e) { return ion.LateralStraggling(e, material, t); }, 1e-5);
}

const BeamThroughMatter &BeamThroughMatterFor(const TransportSetup &setup)
{
    static BeamThroughMatter cache;
    thread_local std::vector<double> key;
    BeamKey(key);
    if (cache.generation != setup.generation || key != cache.key || cache.generation == 0) {
        cache.generation = setup.generation;
        cache.key = key;
        BuildBeam(cache);
    }
    return cache;
}

double BeamMomentumSpread()
{
    return BeamEmittance ? std::fabs((*BeamEmittance)[5]) : 0.0;
}

void SetBeamMomentumShape(distribution &d, double p, double widthFactor)
{
    const int shape = BeamEmittance ? BeamEmittance->Links[5].Shape1D() : 0;
    const double width = widthFactor * BeamMomentumSpread() / 100 * std::fabs(p);
    d.SetShape(shape, p, std::max(width, MinimumMomentumWidth));
}

bool ChargesPerEnergyPoint(double meanEnergy)
{
    const int use = OptionsRecord->UseChargeForEnergy;
    return use == 1 || (use != 0 && meanEnergy < OptionsRecord->EnergyValueForChargeAuto);
}

double FractionOfCharge(const Ccalc &f)
{
    const int electrons = f.Z - f.q;
    return electrons >= 0 && electrons < ChargeStateMaxZ ? ChargeStateFractions[electrons] : 0.0;
}

double KeepChargeFraction(Ccalc &f, distribution &energy, const Compound &material)
{
    const double before = energy.IntegralBetween(0, 1e50, false);
    // Points at no energy take the charges of the lowest positive energy.
    double lowest = 1e50;
    for (int i = 0; i <= energy.n; ++i)
        if (energy.Abscissa(i) > 0) lowest = std::min(lowest, energy.Abscissa(i));
    for (int i = 0; i <= energy.n; ++i) {
        const double E = energy.Abscissa(i);
        double fraction = 0;
        if (E > 0 || lowest < 1e50) {
            f.ChargeStateDistribution(E > 0 ? E : lowest, material, true);
            fraction = FractionOfCharge(f);
        }
        energy.values[i] = std::max(0.0, energy.values[i] * fraction);
    }
    energy.ResetStatistics();
    return energy.IntegralBetween(0, 1e50, false) / std::max(before, 1e-20);
}

void SetStraggling(distribution &d, double sigma, double range)
{
    sigma = std::max(sigma, 1e-6);
    Fit(d, -range * sigma, range * sigma);
    d.SetGaussian(-range * sigma, range * sigma, 0, sigma);
}

void SpreadPositions(BLOCK_Cible &target, BLOCK &block, double sigma, const char *label)
{
    distribution &strag = Work().strag;
    SetStraggling(strag, sigma, 4);
    strag.DebugDump(label);
    TargetDistributionGroup *groups[2] = {&target.GroupX, &target.GroupY};
    BlockAperture *apertures[2] = {&block.ApertureX, &block.ApertureY};
    for (int plane = 0; plane < 2; ++plane) {
        distribution *currS = groups[plane]->Members[0];
        BlockAperture &a = *apertures[plane];
        if (!currS || !a.PositionUncut) continue;
        distribution *inputs[2] = {currS, &strag};
        ConvolveSet(*a.PositionUncut, 2, inputs, 3, false, 0);
        currS->CopyFrom(*a.PositionUncut);
        if (a.PositionCut) a.PositionCut->CopyFrom(*a.PositionUncut);
    }
}

double Ccalc::TargetMatter(bool computeCrossSections)
{
    const TransportSetup &setup = CurrentTransportSetup();
    BLOCK_Cible *target = setup.target;
    auto *stripper = dynamic_cast<BLOCK_Compound *>(StripperBlock);
    auto observed = [this, target](double result) {
        return TransportStepObserver ? TransportStepObserver(TransportStep::TargetMatter, target, *this, result)
                                     : result;
    };
    if (!target || !stripper || !OptionsRecord || !Projectile) return observed(0);
    const OptionsRecordType &o = *OptionsRecord;
    EnsureResults();
    if (valueCount <= EnergyDeviationColumn) return observed(0);

    // 1. The first stage's charge; the unreacted and the scattered beam.
    if (stageCount > 0) q = stageCharges[0];
    const bool beamFlag = GetBeamFlag();
    const int mechanism = o.Reaction;
    const bool isol = mechanism == 8;
    const bool scattered = beamFlag && o.Scattering == 1 && !isol;

    // 2. The production cross sections, when the row holds none yet (a
    // computed cross section is at least 1e-99): asked for, or needed for the
    // fragments made in the stripper.
    const bool none = values[TargetCrossSectionColumn] == 0 && values[StripperCrossSectionColumn] == 0;
    const bool wanted =
        computeCrossSections || (mechanism == 0 && o.CrossSection != 0 && BlockThickness(stripper) > 0);
    if (wanted && none) FetchCrossSections();

    // 3.
    target->ChargeStateFactor = 1;
    stripper->ChargeStateFactor = 1;

    // 4. The beam's momentum at the entrance.
    const BeamThroughMatter &beam = BeamThroughMatterFor(setup);
    distribution *entrance = target->EntranceMomentum;
    if (entrance) {
        if (isol) {
            const double E = q * Projectile->SourceVoltage() / IonMass(q) / 1000;
            SetBeamMomentumShape(*entrance, MomentumFromEnergy(E));
        } else {
            entrance->CopyFrom(beam.momentum);
        }
    }

    // 5. ISOL: the ions leave the source with the energy of its voltage.
    if (isol) {
        if (!entrance) return observed(0);
        distribution energy(0, 1, DistributionPointCount);
        DistributionMomentumToEnergy(*this, *entrance, energy);
        values[EnergyAfterTargetColumn] = energy.Mean();
        values[EnergyDeviationColumn] = energy.Sigma();
        if (target->ExitMomentum) target->ExitMomentum->CopyFrom(*entrance);
        TargetDistributionGroup *groups[2] = {&target->GroupX, &target->GroupY};
        BlockAperture *apertures[2] = {&target->ApertureX, &target->ApertureY};
        for (int plane = 0; plane < 2; ++plane) {
            BlockAperture &a = *apertures[plane];
            if (a.PositionUncut && groups[plane]->Members[0]) a.PositionUncut->CopyFrom(*groups[plane]->Members[0]);
            if (a.PositionCut && a.PositionUncut) a.PositionCut->CopyFrom(*a.PositionUncut);
        }
        return observed(1);
    }
    // 6. The scattered beam keeps what the reaction step made.
    if (scattered) return observed(0);

    // 7. The square distribution.
    TargetWork &w = Work();
    Fit(w.square, 0, 1, "Energy", "MeV/u");
    double mean = 0;
    Carre(mean, w.square);
    if (target->Transmission(nullptr) == 0) return observed(0);

    // 8. The fission kinds and two-body reactions are carried with their
    // reaction-product map, rebuilt from its maps. The map was filled for
    // this fragment by the reaction step about the energy of the breaking
    // system, its reference energy, which moves with every shift of the map.
    const bool fission = mechanism >= 2 && mechanism <= 7 && !beamFlag;
    ReactionProductMap *map = fission ? target->ProductMap.get() : nullptr;
    double kinematicWidth = 0;
    distribution &C = w.kinematic;
    if (fission) {
        if (!map || map->Rebuild(2, true, true, true) < 0 || !map->energy || !map->energySpread)
            return observed(0);
        C.CopyFrom(*map->energy);
        C.ShiftX(-map->projectileEnergy);
        const double made = EnergyFromVelocityRatio(beam.entrance, VelocityRatioOf(*Projectile, *this, beam.entrance, beamFlag));
        kinematicWidth = std::fabs(map->EnergyRange(made, 2) - (map->energy->last - map->energy->first)) / 2;
        if (DebugDumpOn) map->DumpEnergy();
    }

    // 9.-12. The reaction's momentum spread at the mean exit energy.
    const double t = BlockThickness(target);
    const double gamma = GammaFromEnergy(mean);
    double sigma = Celement::LongitudinalMomentumWidth(*this, beamFlag) * gamma;
    double sigmaLeft = sigma, sigmaRight = sigma, shift = 0;
    const int widthMethod = o.MomentumMethod;
    if (mechanism == 0 && !beamFlag && widthMethod != 3) {
        const double r = Celement::MomentumSpreadFromEnergy(*this, mean, sigma);
        shift = EnergyFromBeta(BetaFromEnergy(mean) * (1 + r)) - mean;
        sigmaLeft = sigma * (1 + o.Asymmetry / 100);
        sigmaRight = sigma * (1 - o.Asymmetry / 100);
    }
    const double secondary = values[TargetCrossSectionColumn];
    if (SecondaryReactions == 1 &&
        ((secondary > 0 && secondary < NotProduced) || folded || target->SecondaryCoefficient > 2)) {
        if (mechanism == 0) {
            const double g = GoldhaberWidth(A + 2, A);
            sigmaLeft = QuadratureSum(g, sigmaLeft, 0, 0);
            sigmaRight = QuadratureSum(g, sigmaRight, 0, 0);
        } else if (fission) {
            sigmaLeft = sigmaRight = GoldhaberWidth(A + 10, A);
        }
    }
    if ((mechanism == 0 && widthMethod == 3) || beamFlag) sigmaLeft = sigmaRight = 0;
    // The reaction's spread and the beam's, made at the production depths, grew on the way out (Carre):
    // as energies behind the target they are wider than at the mean exit energy. Taken as made at the
    // mean exit energy they came out too narrow: on the start-up set-up the momentum distribution at the
    // stripper was 1.2 % narrow and its share beyond the first slits 8.5 % short of an integration over
    // the depths.
    const bool carried = !fission && !beamFlag;
    const double kReaction = carried ? CarriedFactor(mean) : 1;
    const double kBeam = carried ? BeamCarriedFactor(beam.entrance, mean) : 1;
    sigmaLeft = std::max(kReaction * sigmaLeft, MinimumMomentumWidth);
    sigmaRight = std::max(kReaction * sigmaRight, MinimumMomentumWidth);
    shift *= kReaction;
    const double p = MomentumFromEnergy(mean);
    const double wb = std::max(kBeam * BeamMomentumSpread() / 100 * p, MinimumMomentumWidth);
    const double qLeft = std::hypot(wb, sigmaLeft), qRight = std::hypot(wb, sigmaRight);
    const double eLeft = mean - EnergyFromMomentum(p - qLeft);
    const double eRight = EnergyFromMomentum(p + qRight) - mean;

    // 13. The momentum spread as an energy distribution about the shift.
    distribution &gauss = w.gauss;
    Fit(gauss, 0, 1);
    gauss.SetAsymmetricGaussian(-4 * sigmaLeft, 4 * sigmaRight, 0, sigmaLeft, sigmaRight, false);
    distribution &beamShape = w.beamShape;
    Fit(beamShape, 0, 1);
    SetBeamMomentumShape(beamShape, p, kBeam);
    Fit(w.pgold, -1, 1, "Pgold", "MeV/c");
    {
        distribution *inputs[2] = {&gauss, &beamShape};
        ConvolveSet(w.pgold, 2, inputs, 2, false, 0);
    }
    Fit(w.egold, -1, 1, "Egold", "MeV/u");
    DistributionMomentumToEnergy(*this, w.pgold, w.egold);
    w.egold.ShiftX(shift - mean);

    // 14. Energy straggling of the beam before and of the fragment after
    // the reaction, with the spread of the thickness error.
    const double E0 = beam.entrance;
    const double dt = target->ThicknessError(3);
    const double fragmentSpread =
        std::fabs(EnergyAfterSigned(E0, *target, t + dt) - EnergyAfterSigned(E0, *target, t - dt)) / 2;
    const double g = (beam.thicknessSpread + fragmentSpread) / 2;
    double sBeam = 0, sFragment;
    if (beam.half > 0) {
        sBeam = beam.halfStraggling;
        sFragment = EnergyStraggling(beam.half, *target, t / 2);
    } else {
        sFragment = EnergyStraggling(E0, *target, t);
    }
    const double S = QuadratureSum(sBeam, sFragment, g, 0);

    // 15. The fission fragments' broadening by the excitation variants and
    // the tilt of their slowing.
    double h = 0, d = 0;
    bool tilted = false;
    if (fission) {
        ExcitationBroadening(*map, mechanism, h, d);
        Fit(w.tilt, -1, 1, "carre2", "MeV/u");
        tilted = SlowingTilt(*this, *map, *target, t, w.tilt);
    }

    // 16. The straggling shape.
    const bool moyal = o.EnerStrag_shape == 1;
    const double sigmaT = QuadratureSum(kinematicWidth, h, moyal ? 0.0 : S, 0);
    TargetEnergyWidth = std::max(0.001, std::hypot((eLeft + eRight) / 2, sigmaT));
    SetStraggling(w.strag, sigmaT, 4);
    if (moyal) {
        Fit(w.moyal, 0, 1);
        w.moyal.SetLandauShape(S);
        distribution &gaussian = w.gaussian;
        gaussian.CopyFrom(w.strag);
        distribution *inputs[2] = {&gaussian, &w.moyal};
        ConvolveSet(w.strag, 2, inputs, 2, false, 0);
    }

    // 17. The energy after the target.
    distribution &R = w.result;
    Fit(R, 0, 1, "Energy after target", "MeV/u");
    if (!fission) {
        distribution *inputs[3] = {&w.square, &w.strag, &w.egold};
        ConvolveSet(R, 3, inputs, 4, false, 0);
    } else {
        // The map's energy spread: what the reaction, the straggling and the
        // depths of the reaction add to the energy of every direction of the
        // map, about its mean. The map's own energy distribution stays the
        // one of its cells (it moves with them): overwritten by the spread,
        // the map lost the energies of its directions, and nothing wrote the
        // spread itself.
        distribution *spread[3] = {&w.egold, &w.strag, &w.tilt};
        ConvolveSet(w.pgold, tilted ? 3 : 2, spread, 2, false, 0);
        distribution *slowed[2] = {&w.pgold, &w.square};
        distribution &acquired = *map->energySpread;
        ConvolveSet(acquired, 2, slowed, 2, false, 0);
        distribution *pair[2] = {&C, &acquired};
        ConvolvePair(R, pair, 2, false, 0);
        const double m = R.Mean() - map->projectileEnergy - d;
        if (m > 0 && mechanism != 7) {
            map->ShiftEnergy(m);
            map->ShiftMaps(m);
        }
        acquired.ShiftX(-acquired.Mean());
    }

    // 18., 19. Fragments stopped in the target.
    if (R.MinX() < 0) {
        if (!fission)
            target->UnstoppedFactor = R.FractionBetween(0, R.MaxX() + 0.01, false, false);
        else
            R.ResampleRange(1e-5, R.MaxX(), 2, false);
    }
    WriteEnergyColumns(*this, R);

    // 20. Charge states behind the target.
    if (ChargeColumnActive(*target)) {
        if (ChargesPerEnergyPoint(values[EnergyAfterTargetColumn])) {
            target->ChargeStateFactor = KeepChargeFraction(*this, R, *target);
            WriteEnergyColumns(*this, R);
        } else {
            ChargeStateDistribution(values[EnergyAfterTargetColumn], *target, true);
            target->ChargeStateFactor = FractionOfCharge(*this);
        }
    }

    // 21., 22. Lateral straggling of the fragment and the beam.
    const double lateral = (LateralStraggling(mean, *target, t) + BeamLateralSpread(setup, mean, *target, t)) / 2;
    SpreadPositions(*target, *target, lateral, "Target Strag Lateral, mm");

    // 23.
    if (target->ExitMomentum) DistributionEnergyToMomentum(*this, R, *target->ExitMomentum, false);
    return observed(1);
}

double Celement::OptimalTargetThickness() const
{
    BLOCK *target = TargetBlock;
    Compound *material = MaterialOf(target);
    if (!material || !Projectile) return 0;
    const Creglage ion(*this);
    const auto *fragment = dynamic_cast<const Creglage *>(this);
    const bool beamFlag = fragment && fragment->beamFlag && IsProjectile();

    // The energy needed in front of every matter block up to the end block,
    // unless a Faraday cup before it stops the beam first.
    double E = 0.001;
    if (BLOCK *end = FinalBlock(); end && !BLOCK::HasFaradayCupBefore(BLOCK::PrevEnabled(end)))
        for (BLOCK *b = BLOCK::PrevEnabled(end); b && b != target; b = BLOCK::PrevEnabled(b))
            if (b->IsMatter() && b->material && BlockThickness(b) > 0)
                E = ion.EnergyFromRange(ion.Range(E, *b->material) + BlockThickness(b), *b->material);

    const double E0 = Projectile->energy;
    const double made = EnergyFromVelocityRatio(E0, VelocityRatioOf(*Projectile, *this, E0, beamFlag));
    const double fragmentTerm = ion.Range(made, *material) - ion.Range(E, *material);
    const double v = VelocityRatioOf(*Projectile, *this, E, beamFlag);
    const double beamTerm =
        Projectile->Range(E0, *material) - Projectile->Range(v > 0 ? E / (v * v) : E, *material);
    return std::max(beamTerm, fragmentTerm);
}
