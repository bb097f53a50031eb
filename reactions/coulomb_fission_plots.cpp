/*
 * Fills plain structs with the curves, axis limits and summary numbers of five plots. A fill
 * function lays out grids of zeros, steps over an energy or a neutron number, writes straight into
 * the curves' values and then calls ResetStatistics. Input comes mostly from globals: the beam,
 * the setting fragment, the target block and the options. The two fragment plots share one
 * pattern: set the excitation, build the neutron distribution, calculate the tables, then read
 * them before the next recalculation overwrites them. StopFlag can end those two early.
 */
#include "reactions/coulomb_fission_plots.h"

#include "core/distributions/run_control.h"
#include "core/nucleardata/chart_maps.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "reactions/abrasion_ablation_cascade.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/fission_barrier.h"
#include "reactions/fission_cs.h"
#include "reactions/fission_drivers.h"
#include "reactions/fusion.h"
#include "reactions/statistical_deexcitation.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Puts the de-excitation settings back however the calculation ends.
class SettingsGuard
{
public:
    // The constructor takes the snapshot, so a guard must be declared before the first setting is
    // changed; the destructor then restores it on an early return or an exception too.
    SettingsGuard() : saved(DeexcitationSettings::Current()) {}
    ~SettingsGuard() { saved.Restore(); }
    // A copy would restore the same snapshot a second time, possibly over settings changed in
    // between.
    SettingsGuard(const SettingsGuard &) = delete;
    SettingsGuard &operator=(const SettingsGuard &) = delete;

private:
    DeexcitationSettings saved;
};

// A fresh curve of zeros with n intervals from lo to hi.
void Reset(distribution2 &d, double lo, double hi, int n, const char *name, const char *unit = nullptr)
{
    // n intervals mean n + 1 points, so callers may write values[0] to values[n].
    d = distribution2(lo, hi, n, name, unit);
    d.Clear();
}

// The number of curves of one of the arrays of the electromagnetic-excitation plot.
int CurveCount(const EMExcitationCurves &c, const distribution2 *set)
{
    // The array is recognised by its address, so set must be the first element of one of the
    // arrays of this same c; whatever is not matched counts as the five probabilities.
    return set == c.photons ? 3 : set == c.resonances ? 4 : set == c.channels ? 6 : 5;
}

// A curve of one point per integer from lo to hi.
void IntegerGrid(distribution2 &d, int lo, int hi, const char *name)
{
    // With a spacing of one, the point for integer x has index x - lo: a grid from 2 to 90 has 88
    // intervals, and x = 46 sits at index 44. The lower bound of 1 keeps a grid valid where hi is
    // not above lo.
    Reset(d, lo, hi, std::max(1, hi - lo), name);
}

// Tracks the largest value and the smallest positive one.
struct Extremes
{
    double max = 0, minPositive = 0;
    // A minPositive of 0 means that no positive value has come yet. After 0, 5 and 2 the result is
    // max 5 and minPositive 2; the zero never becomes the minimum, which a logarithmic axis could
    // not show.
    void Add(double v)
    {
        max = std::max(max, v);
        if (v > 0 && (minPositive <= 0 || v < minPositive)) minPositive = v;
    }
};

// The fission object of the plots: the beam, weight 1 mb, Coulomb-fission kind.
std::unique_ptr<FissionCS> BeamFissionObject(QObject *parent)
{
    // Projectile is dereferenced without a check; both callers return first when there is no beam.
    auto fission = std::make_unique<FissionCS>(Celement(Projectile->Z, Projectile->N), 3);
    fission->parent = parent;
    return fission;
}

// Both switches set, tables invalidated and computed for Z from Zmin to Zmax.
void Recalculate(FissionCS &fission, bool oddEven, bool postScission, int Zmin, int Zmax)
{
    // The parent is noted before Invalidate and written back after it, so it is the same
    // afterwards whatever that call resets. The switches must be set before the two calculations,
    // which run under them.
    QObject *parent = fission.parent;
    fission.oddEven = oddEven;
    fission.postScission = postScission;
    fission.Invalidate();
    fission.parent = parent;
    fission.ComputeNDistribution();
    fission.CalculateIfNeeded(Zmin, Zmax);
}

} // namespace

double CoulombFissionBarrier(const Celement &nucleus)
{
    return ::FissionBarrier(nucleus.A, nucleus.Z, 0, -1, -1, false);
}

// ---------------------------------------------------------------------------
// Electromagnetic excitation at the beam energy
// ---------------------------------------------------------------------------

void FillEMExcitationCurves(EMExcitationCurves &c, const Celement &beam, const Compound &target,
                            double beamEnergy, const std::function<void(int)> &progress)
{
    // Must stay ahead of the writes to NPevaporation and ChannelSwitches below, or the changed
    // values would be what gets restored.
    SettingsGuard guard;
    constexpr int n = EMExcitationCurves::Points - 1;
    constexpr double Elo = 2, Ehi = 38, dE = (Ehi - Elo) / n;
    static const char *const resonanceNames[4] = {"GDR", "GQR-IS", "GQR-IV", "Sum"};
    static const char *const photonNames[3] = {"E1   ", "M1   ", "E2   "};
    static const char *const channelNames[6] = {"fission  ", "1n", "2n", "3n", "4n", "dSigma/dE"};
    // The two end values are needed first because they are the bounds of the photon grids.
    c.xiLow = AdiabaticityParameterChecked(Elo, beam, target, beamEnergy);
    c.xiHigh = AdiabaticityParameterChecked(Ehi, beam, target, beamEnergy);
    for (int j = 0; j < 4; ++j) Reset(c.resonances[j], Elo, Ehi, n, resonanceNames[j], "MeV");
    for (int k = 0; k < 3; ++k) Reset(c.photons[k], c.xiLow, c.xiHigh, n, photonNames[k], "MeV");
    for (int j = 0; j < 6; ++j) Reset(c.channels[j], Elo, Ehi, n, channelNames[j], "MeV");
    for (int j = 0; j < 5; ++j) Reset(c.probabilities[j], Elo, Ehi, n, channelNames[j], "MeV");

    // Holds only until the loop picks its own number of bins for each energy.
    NPevaporation = 16;
    // Clearing every switch first closes channels the user had open; only the four named next take
    // part in the cascade.
    std::fill(std::begin(ChannelSwitches), std::end(ChannelSwitches), int16_t(0));
    for (int ch : {Channel1n, Channel1p, ChannelFission, ChannelGamma}) ChannelSwitches[ch] = 1;
    c.barrier = CoulombFissionBarrier(beam);

    Extremes cs, photons;
    EvaporationCascade cascade;
    for (int m = 0; m <= n; ++m) {
        if (progress) progress(100 * m / n);
        const double E = Elo + dE * m;
        for (int j = 0; j < 4; ++j) {
            const double v = GiantResonanceExcitationCS(E, beam, target, beamEnergy, j);
            c.resonances[j].values[m] = v;
            cs.Add(v);
        }
        for (int k = 0; k < 3; ++k) {
            const double v = EquivalentPhotonNumber(E, beam, target, beamEnergy, k, nullptr);
            c.photons[k].values[m] = v;
            // The points are evenly spaced in energy, not necessarily in xi, so each even grid
            // position is replaced by the xi that belongs to this energy.
            c.photons[k].SetX(m, AdiabaticityParameterChecked(E, beam, target, beamEnergy));
            photons.Add(v);
        }
        // Index 3 is the sum of the resonances. It is both the cross section handed to the cascade
        // and the dSigma/dE curve, so the channel curves and their total share one source.
        const double S = c.resonances[3].values[m];
        c.channels[5].values[m] = S;
        const double above = E - c.barrier;
        // Bins get fewer as the energy rises above the barrier. With a barrier of 6 MeV, E = 8.75
        // lies 2.75 above and gets 32 bins, E = 13.25 lies 7.25 above and gets 16, and E = 38 lies
        // 32 above and gets 8.
        NPevaporation = above > 50 ? 4 : above > 20 ? 8 : above > 3 ? 16 : 32;
        Celement nucleus(beam.Z, beam.N);
        // The energy bounds are a quarter step either side of the point: for E = 20 MeV and a step
        // of 1.125 they are 19.71875 and 20.28125, so neighbouring points do not overlap.
        cascade.Run(nullptr, nucleus, 0, 1, false, beam.Z - 1, false, false, false, E - dE / 4, E + dE / 4, S,
                    -1, QString(), QString(), QString(), nullptr, 0);
        c.channels[0].values[m] = cascade.ChannelTotal[ChannelFission];
        // Current is read only after FindNucleus has succeeded; a nucleus the cascade does not
        // hold counts as 0. The k-neutron channel is the beam nucleus with k neutrons fewer and
        // the same Z.
        for (int k = 1; k <= 4; ++k)
            c.channels[k].values[m] =
                cascade.FindNucleus(beam.Z, beam.N - k, false) ? cascade.Current->CSrest : 0;
        // Where the summed cross section is 0 the share is set to 0 instead of dividing by zero.
        for (int j = 0; j < 5; ++j) c.probabilities[j].values[m] = S > 0 ? c.channels[j].values[m] / S : 0;
        // The one cascade object serves all energies, so its results must be read before this
        // line.
        cascade.Clear();
    }
    // The values were written directly into the arrays, so the statistics are renewed here, before
    // Mean and Sigma are asked for below.
    for (distribution2 *set : {c.resonances, c.photons, c.channels, c.probabilities})
        for (distribution2 *d = set; d != set + CurveCount(c, set); ++d) d->ResetStatistics();
    c.csMax = 1.1 * cs.max;
    c.csMinPositive = 0.9 * cs.minPositive;
    c.photonMax = photons.max;
    c.photonMinPositive = photons.minPositive;
    // Simpson's rule over the uniform energy grid (the base class's integral).
    c.totalBarn = c.channels[5].distribution::Integral() / 1000;
    // Stays in mb, while totalBarn above is divided by 1000. The mean and width are computed only
    // for a positive integral, since an empty curve has neither.
    c.fissionCS = c.channels[0].distribution::Integral();
    c.fissionMean = c.fissionCS > 0 ? std::max(0.0, c.channels[0].Mean()) : 0;
    c.fissionSigma = c.fissionCS > 0 ? std::max(0.0, c.channels[0].Sigma()) : 0;
}

// ---------------------------------------------------------------------------
// Electromagnetic cross sections against the beam energy
// ---------------------------------------------------------------------------

const double EMCrossSectionCurves::Energies[7] = {20, 50, 100, 300, 700, 1500, 3000};

// At each beam energy two distributions over excitation energy are filled, one for fission and one
// for all electromagnetic excitation. Their integrals give the cross sections, and the fission one
// also gives the mean and the width.
void FillEMCrossSectionCurves(EMCrossSectionCurves &c, QObject *parent,
                              const std::function<void(int)> &progress)
{
    const char *names[4] = {"total EM", "EM Fission", "<Ex> fission", "sigma (d_Ex)"};
    distribution2 *curves[4] = {&c.totalEM, &c.emFission, &c.meanExcitation, &c.sigmaExcitation};
    for (int j = 0; j < 4; ++j) {
        *curves[j] = distribution2(0, 1, 6, names[j], "MeV/u");
        // Replaces the even placeholder grid from 0 to 1 with the seven unevenly spaced energies;
        // six intervals make exactly seven points.
        curves[j]->SetXValues(EMCrossSectionCurves::Energies);
        curves[j]->Clear();
    }
    c.totalMax = c.meanMax = 0;
    // A start value above any real result, turned into 0 after the loop if nothing lowered it.
    c.fissionMin = c.sigmaMin = 1e30;
    if (!Projectile) return;
    c.barrier = CoulombFissionBarrier(*Projectile);
    for (int i = 0; i < 7; ++i) {
        if (progress) progress(100 * i / 6);
        const double T = EMCrossSectionCurves::Energies[i];
        distribution fission(0, 1, 16), excitation(0, 1, 16);
        FissionProbabilityVsExcitation(parent, fission, T, 60);
        excitation.FillEMExcitation(T, 60);
        const double total = excitation.Integral(), emf = fission.Integral();
        const double mean = emf > 0 ? std::max(0.0, fission.Mean()) : 0;
        const double sigma = emf > 0 ? std::max(0.0, fission.Sigma()) : 0;
        c.totalEM.values[i] = total;
        c.emFission.values[i] = emf;
        c.meanExcitation.values[i] = mean;
        c.sigmaExcitation.values[i] = sigma;
        c.totalMax = std::max(c.totalMax, total);
        // Unlike in Extremes, a zero counts here, so one energy without fission brings the minimum
        // down to 0.
        if (emf >= 0) c.fissionMin = std::min(c.fissionMin, emf);
        c.meanMax = std::max(c.meanMax, mean);
        if (sigma >= 0) c.sigmaMin = std::min(c.sigmaMin, sigma);
    }
    if (c.fissionMin > 1e29) c.fissionMin = 0;
    if (c.sigmaMin > 1e29) c.sigmaMin = 0;
    for (auto *d : curves) d->ResetStatistics();
}

// ---------------------------------------------------------------------------
// Fission fragments
// ---------------------------------------------------------------------------

double MidTargetBeamEnergy()
{
    if (!Projectile) return 0;
    double E = Projectile->energy;
    // Without a target block or its material the beam keeps its full energy.
    if (TargetBlock && TargetBlock->material)
        E = Projectile->EnergyAfter(E, *TargetBlock->material, BlockThickness(TargetBlock) / 2);
    return E;
}

double EMFissionWeight(const distribution &function, double E)
{
    // Taking the smaller and larger end lets the function run in either direction.
    const double lo = std::min(function.first, function.last), hi = std::max(function.first, function.last);
    // Written as a negated test so that an E that is not a number also gives 0. Both ends of the
    // range are still inside.
    if (!(E >= lo && E <= hi)) return 0;
    const double w = function.Interpolate(E, 3, true);
    return w >= 1e-20 ? w : 0;
}

const double FragmentCSPlotData::Steps[6] = {1, 3, 7, 15, 30, 70};

void FillFragmentCSPlot(FragmentCSPlotData &d, QObject *parent, int form, int normalization,
                        const PlotProgress &progress)
{
    d.form = form;
    d.normalization = normalization;
    d.stopped = false;
    if (!Projectile || !SettingFragment) return;
    const int Zb = Projectile->Z, Nb = Projectile->N, Ab = Projectile->A;
    const int Zf = SettingFragment->Z, Nf = SettingFragment->N, Af = SettingFragment->A;
    d.barrier = CoulombFissionBarrier(*Projectile);
    auto fission = BeamFissionObject(parent);
    distribution function(0, 1, 16);
    // Without normalisation the function stays a placeholder that is never read, because every
    // weight is then 1.
    if (normalization == 1) FissionProbabilityVsExcitation(parent, function, MidTargetBeamEnergy(), 70);

    // One point per integer: neutron numbers, neutron numbers, charges and
    // masses in the summary. The partial form's third sub-plot runs over the
    // neutron number of the fragment's element, so it takes the neutron grid:
    // on the charge grid heavy fragments (N above Z of the beam) would be cut.
    const int lo[4] = {2, 2, 2, 4}, hi[4] = {Nb - 2, Nb - 2, form == 1 ? Nb - 2 : Zb - 1, Ab - 3};
    std::fill(std::begin(d.maxWeighted), std::end(d.maxWeighted), 0.0);
    for (int k = 0; k < 6; ++k) {
        if (progress) progress(100 * k / 6);
        const double E = d.barrier + FragmentCSPlotData::Steps[k];
        const double w = normalization == 1 ? EMFissionWeight(function, E) : 1;
        d.weights[k] = w;
        // The grids are laid out before the weight is tested, so a skipped step holds zeros and
        // not the curves of an earlier fill.
        for (int p = 0; p < 4; ++p) IntegerGrid(d.curves[p][k], lo[p], hi[p], "Excit");
        if (w <= 0) continue;
        fission->SetExcitation(E, true);
        fission->parent = parent;
        fission->ComputeNDistribution();
        if (fission->CalculateIfNeeded(2, 200) < 0 || StopFlag) {
            d.stopped = true;
            break;
        }
        // Stores one point of sub-plot p for this step, with negative values cut to 0. The index
        // is x - lo[p], so x must lie between lo[p] and hi[p].
        auto put = [&](int p, int x, double v) {
            distribution2 &c = d.curves[p][k];
            c.values[x - lo[p]] = std::max(0.0, v);
        };
        if (form == 0) {
            for (int x = lo[0]; x <= hi[0]; ++x) put(0, x, fission->yieldN[x]);
            // Must run before finalYieldN is read in the next loop.
            fission->FinalNDistribution();
            for (int x = lo[1]; x <= hi[1] - 1; ++x) put(1, x, fission->finalYieldN[x]);
            for (int x = lo[2]; x <= hi[2]; ++x) put(2, x, fission->yieldZ[x]);
            for (int x = lo[3]; x <= hi[3]; ++x) put(3, x, x <= 700 ? fission->yieldA[x] : 0);
        } else {
            for (int x = lo[1]; x <= hi[1]; ++x) put(1, x, fission->FragmentCS(x, Nf, false));
            for (int x = lo[2]; x <= hi[2]; ++x) put(2, x, fission->FragmentCS(Zf, x, false));
            // Along the isobar line x is the charge and Af - x the neutron number: for Af = 100, x
            // = 60 reads N = 40, while x = 101 would need N = -1 and gives 0.
            for (int x = lo[3]; x <= hi[3]; ++x)
                put(3, x, Af - x >= 0 ? fission->FragmentCS(x, Af - x, false) : 0);
            // Sub-plot 0 needs both corrections off. It comes last because this recalculation
            // replaces the tables the other three sub-plots have just read.
            Recalculate(*fission, false, false, 2, 200);
            for (int x = lo[0]; x <= hi[0]; ++x) put(0, x, fission->FragmentCS(x, Nf, false));
            // Both corrections go back on and the tables are dropped, so that the next step does
            // not reuse the uncorrected ones for sub-plots 1 to 3.
            fission->oddEven = fission->postScission = true;
            fission->Invalidate();
        }
        for (int p = 0; p < 4; ++p) {
            d.curves[p][k].ResetStatistics();
            // Only the maximum is weighted; the curves stay unweighted, and whoever draws them
            // must apply d.weights to match these limits.
            d.maxWeighted[p] = std::max(d.maxWeighted[p], w * d.curves[p][k].MaxValue());
        }
    }
    const double summaryMarkers[4] = {double(Nf), double(Nf), double(Zf), double(Af)};
    const double partialMarkers[4] = {double(Zf), double(Zf), double(Nf), double(Zf)};
    for (int p = 0; p < 4; ++p) {
        d.markers[p] = form == 0 ? summaryMarkers[p] : partialMarkers[p];
        d.yHigh[p] = d.maxWeighted[p];
        d.yLow[p] = 1e-13 * d.maxWeighted[p];
        // The unweighted summary starts its axis at 1 % of the middle point of the lowest step's
        // curve, not 13 decades below the maximum.
        if (form == 0 && normalization == 0) {
            const distribution2 &first = d.curves[p][0];
            d.yLow[p] = 0.01 * first.values[first.n / 2];
        }
        if (form == 0) {
            d.xLow[p] = lo[p] - 0.5;
            d.xHigh[p] = hi[p] + 0.5;
        } else {
            // The positive part of the 70 MeV curve sets the range; where it
            // has none (so with the EM weights, whose function ends below
            // B + 70 MeV) the whole grid stays.
            double a = lo[p], b = hi[p];
            d.curves[p][5].NonZeroRange(a, b);
            d.xLow[p] = a - 0.5;
            d.xHigh[p] = b + 2.5;
        }
    }
}

// Grows the chain outwards from N, one heavier and one lighter isotope per round. A side closes
// for good at its first isotope with a decay code below 1, so the chain has no gaps; N itself is
// not tested. With N = 82 and count 4 the rounds give 82, then 83 and 81, then 84 and 80: five
// isotopes.
std::vector<int> FissionIsotopeChain(int Z, int N, int count)
{
    const int wanted = count == 0 ? 100 : count;
    std::vector<int> chain{N};
    if (wanted <= 1) return chain;
    int low = N, high = N;
    bool up = true, down = true;
    while (up || down) {
        int added = 0;
        if (up) {
            if (DecayModeCode(Z, high + 1) >= 1) {
                chain.push_back(++high);
                ++added;
            } else {
                up = false;
            }
        }
        if (down) {
            // The test for a negative neutron number comes first, so DecayModeCode is never asked
            // about one.
            if (low - 1 >= 0 && DecayModeCode(Z, low - 1) >= 1) {
                chain.push_back(--low);
                ++added;
            } else {
                down = false;
            }
        }
        // A step that added on both sides may pass the number by one.
        if (int(chain.size()) >= wanted || added == 0) break;
    }
    // The isotopes were added alternately on both sides. The excitation plot relies on the order:
    // it takes front() as the lowest neutron number.
    std::sort(chain.begin(), chain.end());
    return chain;
}

const double FragmentExcitationPlotData::Steps[12] = {1, 3, 6, 9, 11, 15, 23, 30, 40, 60, 80, 110};

void FillFragmentExcitationPlot(FragmentExcitationPlotData &d, QObject *parent, int showMode, int count,
                                int normalization, const PlotProgress &progress)
{
    d.showMode = showMode;
    d.curves.clear();
    d.legends.clear();
    d.stopped = false;
    d.yMin = d.yMax = 0;
    if (!Projectile || !SettingFragment) return;
    const int Zf = SettingFragment->Z, Nf = SettingFragment->N;
    d.barrier = CoulombFissionBarrier(*Projectile);
    auto fission = BeamFissionObject(parent);
    const std::string name = SettingFragment->GetName(10);
    std::vector<int> chain;
    if (showMode == 1) {
        // The order of these legends must match v[0] to v[3] in the energy loop.
        for (const char *what : {"final (corrections+evaporation)", "initial",
                                 "initial + odd-even corrections", "initial + evaporation"})
            d.legends.push_back(name + " - " + what);
    } else {
        chain = FissionIsotopeChain(Zf, Nf, count);
        for (int N : chain) d.legends.push_back(Celement(Zf, N).GetName(10));
    }
    // The curves read the final table at Zf for the chain's neutron numbers
    // only: fragments of fewer neutrons cannot evaporate into them.
    fission->evaporationNmin = showMode == 1 ? Nf : chain.front();
    const int curves = int(d.legends.size());
    d.curves.assign(curves, distribution2(0, 1, 11, nullptr, "MeV"));
    for (auto &c : d.curves) c.Clear();
    distribution function(0, 1, 20);
    if (normalization == 1) FissionProbabilityVsExcitation(parent, function, MidTargetBeamEnergy(), 100);

    Extremes range;
    for (int j = 0; j < 12; ++j) {
        if (progress) progress(100 * j / 12);
        const double E = d.barrier + FragmentExcitationPlotData::Steps[j];
        fission->SetExcitation(E, true);
        const double h = normalization == 1 ? EMFissionWeight(function, E) : 1;
        for (auto &c : d.curves) c.SetX(j, E);
        // Starts at zero for every energy, so a step with no weight stores zeros without any table
        // being calculated.
        std::vector<double> v(curves, 0.0);
        if (h > 0) {
            fission->fineGrid = true;
            // Every read below is at charge Zf, so only a narrow band of charges is calculated and
            // not the full range of the yield plot.
            Recalculate(*fission, true, true, Zf, Zf + 4);
            if (showMode == 0) {
                for (int k = 0; k < curves; ++k) v[k] = h * fission->FragmentCS(Zf, chain[k], false);
            } else {
                v[0] = h * fission->FragmentCS(Zf, Nf, false);
                // Odd-even corrections and evaporation, in the order of legends 1 to 3: neither,
                // the first only, the second only. Each pass overwrites the tables, so its value
                // is read at once.
                const bool switches[3][2] = {{false, false}, {true, false}, {false, true}};
                for (int s = 0; s < 3; ++s) {
                    Recalculate(*fission, switches[s][0], switches[s][1], Zf, Zf + 4);
                    v[s + 1] = h * fission->FragmentCS(Zf, Nf, false);
                }
                fission->oddEven = fission->postScission = true;
                fission->Invalidate();
            }
            // Tested before the values are stored, so a step cut short leaves its points at 0 and
            // not at half-calculated numbers.
            if (StopFlag) {
                d.stopped = true;
                break;
            }
        }
        for (int k = 0; k < curves; ++k) {
            double value = std::max(0.0, v[k]);
            // In every curve but the first, a value below that curve's own value at the lowest
            // energy becomes 0: after a first point of 0.5, a later 0.4 is stored as 0. This
            // precedes range.Add, so such values do not lower yMin.
            if (k > 0 && j > 0 && value < d.curves[k].values[0]) value = 0;
            d.curves[k].values[j] = value;
            range.Add(value);
        }
    }
    for (auto &c : d.curves) c.ResetStatistics();
    d.yMax = range.max;
    d.yMin = range.minPositive;
}

// ---------------------------------------------------------------------------
// Potential at the fission barrier
// ---------------------------------------------------------------------------

double ShellPotential(int Nlight, int N)
{
    // Each shell acts at its own neutron number and at the mirrored one, where the heavy partner
    // has it. Where both centres coincide, as for a shell at 82 and N = 164, the term counts
    // twice.
    const OptionsRecordType &o = *OptionsRecord;
    const FissionShell *shells[2] = {&o.FissionShell0, &o.FissionShell1};
    double sum = 0;
    for (const FissionShell *s : shells)
        for (int centre : {s->N, N - s->N}) {
            const double d = Nlight - centre;
            // A parabola around the centre, kept only where negative: with dU = -5 and C = 2, a
            // distance of 2 gives -1 and is added, a distance of 3 gives 4 and is dropped.
            const double term = s->dU + s->C / 2 * d * d;
            if (term < 0) sum += term;
        }
    return sum;
}

const Celement *FissioningNucleus()
{
    // The pointer returned is one of the globals, so the caller does not own it.
    const int mechanism = OptionsRecord->Reaction;
    if (mechanism == 1 || mechanism == 2) return FusionCompound;
    return Projectile;
}

bool FillBarrierPotentialCurves(BarrierPotentialCurves &c, const std::function<void(int)> &progress)
{
    const Celement *nucleus = FissioningNucleus();
    // Without a nucleus there is nothing to split; below N = 6 the grid from
    // 2 to N - 2 has fewer than two intervals, and at N = 4 none, where the
    // progress 100 i / (N - 4) would divide by zero: no curves then.
    if (!nucleus || nucleus->N < 6) return false;
    c.Z = nucleus->Z;
    c.N = nucleus->N;
    const int N = c.N;
    // One point per neutron number from 2 to N - 2: N = 6 gives two intervals and the points 2, 3
    // and 4.
    const int intervals = N - 4;
    c.liquidDrop = distribution2(2, N - 2, intervals, "V(LD)", "N");
    c.withShells = distribution2(2, N - 2, intervals, "V(LD+shells)", "N");
    c.liquidDrop.Clear();
    c.withShells.Clear();
    {
        const FissileNucleus model(Celement(c.Z, c.N), 0, 1, true);
        c.stiffness = model.stiffnessN;
    }
    double vMin = 0, vMax = 0;
    for (int i = 0; i <= intervals; ++i) {
        if (progress) progress(100 * i / intervals);
        const int Nl = 2 + i;
        // Truncation keeps the curve symmetric for odd N: with N = 147, both 73 and 74 give m = 0,
        // and 72 and 75 give -1 and 1.
        const int m = int(Nl - N / 2.0); // truncated toward zero
        const double ld = c.stiffness * m * m;
        const double shells = ld + ShellPotential(Nl, N);
        c.liquidDrop.values[i] = ld;
        c.withShells.values[i] = shells;
        vMin = std::min({vMin, ld, shells});
        // The liquid-drop value is enough for the maximum, because ShellPotential is never
        // positive. Both limits start from 0, so the axis always includes it.
        vMax = std::max(vMax, ld);
    }
    c.liquidDrop.ResetStatistics();
    c.withShells.ResetStatistics();
    c.yMin = vMin;
    c.yMax = vMax;
    return true;
}
