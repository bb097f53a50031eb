// The products of a production block: every nucleus a parent makes in the
// block's material (EPAX 2.15 with the parent as projectile), with its yield
// and its energy and angles at the block's exit, and the combination of the
// contributions of all parents of one product.
#include "reactions/production_products.h"

#include "core/distributions/convolution.h"
#include "core/distributions/math_helpers.h"
#include "core/distributions/random.h"
#include "core/nucleardata/chart_maps.h"
#include "core/nuclei/kinematics.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "optics/chain_queries.h"
#include "reactions/fragment_kinematics.h"
#include "reactions/production_cs.h"
#include "reactions/secondary_reaction_settings.h"

#include <algorithm>
#include <cmath>

namespace {

// The velocity and momentum models the products are made with, and the beam
// as the parent, for the time of one parent's products.
class ProductKinematicsScope
{
public:
    // The options and the beam are globals read by the kinematics functions, so they are saved
    // here before being changed. Both pointers must be set; ProductsOfParent checks them before it
    // creates the scope.
    explicit ProductKinematicsScope(const Celement &parent)
        : velocity(OptionsRecord->VelocityMethod), momentum(OptionsRecord->MomentumMethod), beam(*Projectile)
    {
        if (velocity == 3 || velocity == 4) OptionsRecord->VelocityMethod = 1;
        if (momentum == 3) OptionsRecord->MomentumMethod = 0;
        Projectile->SetNucleus(parent);
    }
    // Runs on every way out of ProductsOfParent, so the user's options and the real beam come back
    // whatever happens to the parent's products.
    ~ProductKinematicsScope()
    {
        OptionsRecord->VelocityMethod = velocity;
        OptionsRecord->MomentumMethod = momentum;
        *Projectile = beam;
    }
    // A copy would write the saved values back a second time, at the end of its own life.
    ProductKinematicsScope(const ProductKinematicsScope &) = delete;
    ProductKinematicsScope &operator=(const ProductKinematicsScope &) = delete;

private:
    int velocity, momentum;
    Cproj beam;
};

// The first angle of first, first + step, ... up to 4000 mrad at which the
// emission weight falls below fraction times its largest value so far; 4000
// when it never does.
double AngleWhereWeightFalls(double first, double step, double fraction, double mass, double sPar,
                             double sPerp, double energy)
{
    // The angle runs in mrad and is divided by 1000 for the weight function. While the weight
    // still rises it is itself the largest value, so with a fraction below 1 the search cannot
    // stop before the peak. The result is a grid angle, no finer than the step, and a weight of 0
    // everywhere gives 4000.
    double largest = 0;
    for (double theta = first; theta <= 4000; theta += step) {
        const double f = MomentumGaussianAtAngle(mass, sPar, sPerp, energy, theta / 1000);
        largest = std::max(largest, f);
        if (f < fraction * largest) return theta;
    }
    return 4000;
}

// result becomes the convolution of the source with the two work distributions.
void ConvolveWith(distribution &result, const distribution &source, distribution &a, distribution &b)
{
    // ConvolveSet takes pointers to non-const distributions, so the parent's const distribution is
    // handed over as a copy.
    distribution copy(source);
    distribution *inputs[3] = {&copy, &a, &b};
    ConvolveSet(result, 3, inputs, 4, false, 0);
}

// The dispersion method: the entry's set is the parent's with, at every
// point, the daughter's exit energy through the block's thickness there (made
// at the entrance, at the exit and in the middle: the middle one is the
// energy, the two others widen the spreads). False when the entry is dropped:
// no set (a parent built under another method), no intensity left, or a
// yield that the kept fraction brings to the threshold.
bool Disperse(P2D &entry, const P2calc &parent, const Celement &daughter, BLOCK *block, double q0, double q1,
              double q2, double sigmaE, double Y)
{
    const DistributionSet *from = parent.distributions.set.get();
    DistributionSet *set = entry.distributions.set.get();
    if (!from || !from->columns || !set) return false;
    set->CopyFrom(*from);
    Compound &material = *block->material;
    // A block of this class gives the thickness at each position (x, y), as a shaped material
    // needs; other blocks use the one thickness t at every point.
    auto *matter = dynamic_cast<BLOCK_Compound *>(block);
    const double t = BlockThickness(block);
    distribution2 &E = set->Column(ColumnEnergy), &down = set->Column(ColumnEnergyDown);
    distribution2 &up = set->Column(ColumnEnergyUp), &I = set->Column(ColumnIntensity);
    const distribution2 &argument = set->Column(set->argument);
    for (int i = 0; i <= E.n; ++i) {
        const double Ei = E.values[i];
        // The coordinate that serves as the set's argument is read from the abscissae, and the
        // other one from the values of its column.
        const double x = set->argument == ColumnX ? argument.x[i] : set->Column(ColumnX).values[i];
        const double y = set->argument == ColumnY ? argument.x[i] : set->Column(ColumnY).values[i];
        const double ti = matter ? matter->GetThickness(x, y) : t;
        // In order: converted at the entrance and slowed as the daughter through the full
        // thickness; slowed as the parent and converted at the exit; converted halfway, with each
        // nucleus crossing half. The ratios q0, q1 and q2 were computed once for the parent's mean
        // energy and serve for every point.
        double e[3] = {daughter.EnergyAfter(EnergyFromVelocityRatio(Ei, q0), material, ti),
                       EnergyFromVelocityRatio(parent.EnergyAfter(Ei, material, ti), q1),
                       daughter.EnergyAfter(
                           EnergyFromVelocityRatio(parent.EnergyAfter(Ei, material, ti / 2), q2), material, ti / 2)};
        // Which of the three is largest depends on the nuclei, so they are sorted and the median
        // becomes the energy. Results of 80, 84 and 81 give 81, with a gap of 1 below and 3 above.
        std::sort(e, e + 3);
        // The gap, the kinematic width and the parent's own spread at this point are combined, so
        // the old column value must be read before it is overwritten.
        down.values[i] = std::max(0.0, QuadratureSum(sigmaE, e[1] - e[0], down.values[i], 0));
        up.values[i] = std::max(0.0, QuadratureSum(sigmaE, e[2] - e[1], up.values[i], 0));
        E.values[i] = std::max(0.0, e[1]);
        // A daughter that stops in the material at this point carries no intensity on, which is
        // what lowers the kept fraction below.
        if (e[1] <= 0) I.values[i] = 0;
    }
    // The column values were written directly, so their statistics are reset before the integral
    // of the intensity is taken.
    for (distribution2 *c : {&E, &down, &up, &I}) c->ResetStatistics();
    // The set owns its nucleus through a plain pointer: the old one is deleted before the daughter
    // takes its place.
    delete set->nucleus;
    set->nucleus = new Celement(daughter);
    const double K = from->Column(ColumnIntensity).Integral();
    const double kept = I.Integral();
    if (!(kept > 0)) return false;
    const double ratio = K > 0 ? kept / K : 1.0;
    // Without loss the caller's earlier threshold test still holds. Otherwise the reduced yield is
    // tested: Y = 4 with half of the intensity kept gives 2, which a threshold of 3 drops.
    return ratio >= 1 || !(ProductionMaterialSettings.threshold > ratio * Y);
}

} // namespace

// Walks the nuclides from the parent downwards, estimates each yield, works out energy and angles,
// and appends one entry per surviving daughter to the list. Returns the number of entries added, 0
// when an input is missing. Each entry stores the address of the parent, so the parent must stay
// in place as long as the entries are used.
int ProductsOfParent(ProductList &list, P2calc &parent, BLOCK *block)
{
    if (!block || !block->material || !OptionsRecord || !Projectile || parent.Z < 1) return 0;
    const int method = ProductionMaterialSettings.method;
    // Must exist before the velocity and momentum-width calls below, which take the beam and the
    // models from the globals.
    ProductKinematicsScope scope(parent);
    Compound &material = *block->material;
    const int Zp = parent.Z, Np = parent.N;
    const double E = parent.energy, R = parent.rate;
    const double t = BlockThickness(block);
    const double atoms = material.AtomsPerMillibarn();
    const ProductionMaterialRecord &settings = ProductionMaterialSettings;
    // The two limits may be given in either order: 30 and 20 mean Z from 20 to 30.
    const int zLow = std::min(settings.Dr_z0, settings.Dr_z1),
              zHigh = std::max(settings.Dr_z0, settings.Dr_z1);
    const int nLow = std::min(settings.Dr_n0, settings.Dr_n1),
              nHigh = std::max(settings.Dr_n0, settings.Dr_n1);
    const int np2 = settings.NP2;
    // Work distributions reused for every daughter; the range of -1 to 1 is a placeholder that is
    // replaced before each use.
    distribution strag(-1, 1, np2, "MeV/u", "strag");
    distribution eLoss(-1, 1, np2, "MeV/u", "e_loss");
    const double s = parent.energySpread;

    int count = 0;
    // Z and N start at the parent's own values and only go down, so no product has more protons or
    // more neutrons than its parent.
    for (int Z = Zp; Z >= 1; --Z) {
        if (Z < zLow || Z > zHigh) continue;
        for (int N = Np; N >= 0; --N) {
            if (N < nLow || N > nHigh) continue;
            // Nuclides with a decay code below 1 are passed over, and so is the parent itself,
            // which is not its own product.
            if (DecayModeCode(Z, N) < 1 || (Z == Zp && N == Np)) continue;
            const Celement daughter(Z, N, -1, true);
            const double sigma = ProductionCS::Epax2InMaterial(daughter, parent, material);
            // Rate times cross section times target atoms per millibarn: 1e6 pps, 2 mb and 1e-5
            // per mb give 20 pps. The parent's rate is not reduced along the thickness.
            const double Y = R * sigma * atoms;
            // The cheap yield test comes before the energy-loss work, so that most of the cost is
            // spent on daughters that count. The negated form also drops a NaN yield.
            if (!(Y > settings.threshold)) continue;

            // Kinematics: made at the entrance, at the exit and in the middle.
            const Creglage d(daughter);
            const double q0 = VelocityRatioOf(*Projectile, daughter, E, false);
            const double Ef = d.EnergyAfterSigned(EnergyFromVelocityRatio(E, q0), material, t);
            const double Ep = parent.EnergyAfterSigned(E, material, t);
            const double q1 = VelocityRatioOf(*Projectile, daughter, Ep, false);
            const double Eb = EnergyFromVelocityRatio(Ep, q1);
            // The mean of the two extremes is the central energy, and their distance is the spread
            // due to the unknown depth of the reaction. With Ef = 80 and Eb = 90, Em is 85 and the
            // distance 10.
            const double Em = (Ef + Eb) / 2;
            const double Emid = parent.EnergyAfter(E, material, t / 2);
            const double q2 = VelocityRatioOf(*Projectile, daughter, Emid, false);
            const double Ed = EnergyFromVelocityRatio(Emid, q2);
            double sPar = 0;
            // The call returns the transverse width and fills sPar with the parallel one, which
            // the next line converts to the laboratory at the mid-target energy.
            const double sPerp = Celement::TransverseMomentumWidth(daughter, false, sPar);
            sPar = LaboratoryParallelWidth(sPar, Ed);
            // Turns the parallel momentum width into an energy width: the energy at one width
            // above the mean momentum, less the mean energy.
            const double dEp = daughter.EnergyFromMomentum(daughter.MomentumFromEnergy(Ed) + sPar) - Ed;
            double sp = 0, sd;
            if (Emid > 0) {
                sp = parent.EnergyStraggling(E, material, t / 2);
                sd = d.EnergyStraggling(Emid, material, t / 2);
            } else {
                sd = d.EnergyStraggling(Emid, material, t);
            }
            const double sigmaE = QuadratureSum(sp, sd, dEp, 0);

            P2D entry(&parent, Y, Em, sigmaE, sigma);
            ProductionDistributions &dist = entry.distributions;
            double meanE = Em, widthE = sigmaE;
            // Method 2 carries whole columns per position, method 1 only means and widths, and the
            // remaining case convolves full distributions. Each branch can still drop the
            // daughter, so nothing is added to the list before this point.
            if (method == 2) {
                if (!Disperse(entry, parent, daughter, block, q0, q1, q2, sigmaE, Y)) continue;
            } else if (method == 1) {
                // The distance between the two extremes is treated as a full width at half
                // maximum, hence the division by 2.35: a distance of 10 adds a sigma of about
                // 4.26.
                widthE = QuadratureSum(sigmaE, s, std::fabs(Eb - Ef) / 2.35, 0);
                entry.energySigma = widthE;
                if (!(Em > 0)) continue;
            } else {
                strag.SetGaussian(-3 * sigmaE, 3 * sigmaE, 0, sigmaE);
                // The rectangle stands for the reaction depth and is placed at the mean energy
                // change, so that convolution moves the parent's spectrum to the daughter's
                // energy. For E = 100, Ef = 80 and Eb = 90 it is 10 wide around -15.
                eLoss.SetRectangle(std::fabs(Eb - Ef), Em - E);
                distribution &energy = *dist.dist[SlotEnergy];
                const distribution *parentEnergy = parent.distributions.dist[SlotEnergy].get();
                if (parentEnergy) ConvolveWith(energy, *parentEnergy, eLoss, strag);
                double fraction = 0, maximum = 0, position = 0;
                energy.PositivePartSummary(fraction, meanE, widthE, maximum, position);
                // Part of the spectrum lies below zero energy, that is, those daughters stay in
                // the material. The yield is tested again with the surviving fraction, and the
                // distribution is then cut to positive energies.
                if (fraction < 1) {
                    if (!(Y * fraction > settings.threshold)) continue;
                    energy.ResampleRange(0.001, energy.MaxX(), 2, false);
                }
                // The reaction is taken to leave the position unchanged, so the parent's position
                // distributions are passed on.
                for (int slot : {SlotPositionX, SlotPositionY})
                    if (dist.dist[slot] && parent.distributions.dist[slot])
                        dist.dist[slot]->CopyFrom(*parent.distributions.dist[slot]);
            }
            ++count;
            // The limits span both extreme reaction depths and are widened by the parent's energy
            // spread; the lower one cannot go below 0.
            dist.summary[SlotEnergy].Set(meanE, widthE, std::max(0.0, std::min(Ef, Eb) - s),
                                         std::max(Ef, Eb) + s);
            for (int slot : {SlotPositionX, SlotPositionY})
                dist.summary[slot] = parent.distributions.summary[slot];

            // Angles (mrad).
            const double sTheta =
                std::max(0.001, QuadratureSum(parent.AngularStraggling(E, material, t / 2),
                                              daughter.AngularStraggling(Emid, material, t / 2), 0, 0));
            const double M = daughter.IonMass(daughter.q);
            // The emission weight function is given squared widths, while the energy calculation
            // above used sPar itself.
            const double sPar2 = sPar * sPar, sPerp2 = sPerp * sPerp;
            if (method != 1) {
                const double cut = AngleWhereWeightFalls(10, 10, 1.0 / 500, M, sPar2, sPerp2, Emid * M);
                // The energy step is finished with both work distributions, so they now hold
                // angles: eLoss the emission pattern, mirrored about 0 by using the range -cut to
                // cut, and strag the multiple scattering.
                eLoss.SetRange(-cut, cut);
                for (int i = 0; i <= eLoss.n; ++i)
                    eLoss.values[i] = std::max(
                        0.0, MomentumGaussianAtAngle(M, sPar2, sPerp2, Emid * M, eLoss.Abscissa(i) / 1000));
                eLoss.ResetStatistics();
                strag.SetGaussian(-3 * sTheta, 3 * sTheta, 0, sTheta);
                for (int slot : {SlotAngleX, SlotAngleY})
                    if (parent.distributions.dist[slot])
                        ConvolveWith(*dist.dist[slot], *parent.distributions.dist[slot], eLoss, strag);
            }
            // A finer step than for the cut, because this half-width at half maximum goes directly
            // into the angular width of the summary.
            const double half = AngleWhereWeightFalls(10, 2, 0.5, M, sPar2, sPerp2, Emid * M);
            const double w = QuadratureSum(sTheta, half, 0, 0);
            for (int slot : {SlotAngleX, SlotAngleY}) {
                // The parent's angular summary is the starting point, and the width from
                // scattering and emission is added to it.
                dist.summary[slot] = parent.distributions.summary[slot];
                dist.summary[slot].Widen(w);
            }
            // A huge upper limit, which marks an unbounded range, is replaced by a finite 1000
            // mrad.
            if (dist.summary[SlotAngleX].high > 1e10) dist.summary[SlotAngleX].high = 1000;

            // Several parents can make the same nuclide, so the entry joins an existing product
            // when there is one. The lookup comes after the last possible drop, so a new product
            // never stays without entries.
            D2calc *product = FindProductOf(list, daughter);
            if (!product) product = list.AppendCopy(D2calc(daughter));
            product->entries.push_back(entry);
        }
    }
    return count;
}

// A block without a reaction material needs no test here, since ProductsOfParent returns 0 for a
// null block.
int ProductsOfBlock(P2calc &parent, int k)
{
    if (k < 0 || k >= ProductionBlockCount) return 0;
    return ProductsOfParent(ProductLists[k], parent, NthReactionMaterial(k));
}

// Rebuilds the product's totals from its entries and returns the total yield. Without entries it
// returns 0 before touching anything, so earlier totals stay as they were. With reset the old
// matrix is dropped; without it the matrix is left alone.
double D2calc::CalculateAfterMaterial(bool reset)
{
    if (entries.empty()) return 0;
    const int method = ProductionMaterialSettings.method;
    if (reset) matrix.reset();
    yield = meanCrossSection = energy = energySigma = bestXSpread = bestYSpread = 0;
    // Points into the entries vector, so adding an entry afterwards can leave it dangling; call
    // this method again after every change of the entries.
    best = nullptr;
    if (method == 2) CombineDispersion(reset);

    // Common step: totals, the best entry and the yield-weighted summaries.
    double low[ProductionSlotCount], high[ProductionSlotCount], meanSum[ProductionSlotCount] = {},
                                                                sigma2Sum[ProductionSlotCount] = {};
    std::fill(low, low + ProductionSlotCount, 1e300);
    std::fill(high, high + ProductionSlotCount, -1e300);
    for (const P2D &e : entries) {
        const double Y = e.yield;
        // The strict comparison keeps the first of several entries with equal yield, and an entry
        // without yield is never the best one.
        if (Y > 0 && (!best || Y > best->yield)) best = &e;
        // Summed with the yield as weight and divided by the total later: 2 mb at 30 pps and 4 mb
        // at 10 pps average to 2.5 mb.
        meanCrossSection += e.crossSection * Y;
        yield += Y;
        for (int s = 0; s < ProductionSlotCount; ++s) {
            const DistributionSummary &m = e.distributions.summary[s];
            low[s] = std::min(low[s], m.low);
            high[s] = std::max(high[s], m.high);
            meanSum[s] += m.mean * Y;
            sigma2Sum[s] += m.sigma * m.sigma * Y;
        }
    }
    if (yield > 0) {
        meanCrossSection /= yield;
        for (int s = 0; s < ProductionSlotCount; ++s) {
            DistributionSummary &m = distributions.summary[s];
            m.mean = meanSum[s] / yield;
            if (method == 1 || method == 2) {
                // The total width joins the scatter of the entries' means with their own widths.
                // Two entries of equal yield at 80 and 84, each with sigma 3, have a mean of 82, a
                // scatter of 2 and a total sigma of sqrt(4 + 9), about 3.6.
                double spread = 0;
                for (const P2D &e : entries) {
                    const double d = e.distributions.summary[s].mean - m.mean;
                    spread += d * d * e.yield;
                }
                m.sigma = QuadratureSum(std::sqrt(std::max(0.0, spread / yield)),
                                        std::sqrt(std::max(0.0, sigma2Sum[s] / yield)), 0, 0);
                m.low = low[s];
                m.high = high[s];
            }
        }
    }
    energy = distributions.summary[SlotEnergy].mean;
    energySigma = distributions.summary[SlotEnergy].sigma;
    if (best && best->parent) {
        bestXSpread = best->parent->xSpread;
        bestYSpread = best->parent->ySpread;
    }

    // Distributions: the sum of the entries', each normalized to its yield.
    if (method == 0 && yield > 0) {
        std::vector<const distribution *> sources(entries.size());
        std::vector<double> weights(entries.size());
        for (int s = 0; s < ProductionSlotCount; ++s) {
            if (!distributions.dist[s]) continue;
            for (size_t i = 0; i < entries.size(); ++i) {
                const distribution *d = entries[i].distributions.dist[s].get();
                // A missing or empty distribution becomes null instead of being left out, so that
                // sources and weights keep the same index.
                sources[i] = d && d->MaxValue() > 0 ? d : nullptr;
                weights[i] = entries[i].yield;
            }
            // With nothing to sum, the slot keeps the weighted mean from the common step.
            if (std::none_of(sources.begin(), sources.end(), [](const distribution *d) { return d; }))
                continue;
            distribution &sum = *distributions.dist[s];
            sum.SumOf(int(sources.size()), sources.data(), 2, false, weights.data(), 2);
            distributions.summary[s] = SummaryOf(sum);
        }
        // Read once more, because the summed distribution has just replaced the energy summary.
        energy = distributions.summary[SlotEnergy].mean;
        energySigma = distributions.summary[SlotEnergy].sigma;
    }
    return yield;
}

// Merges the entries' position-dependent columns into one set for the product, at each point of a
// common grid. It also rescales the intensity columns of the entries themselves; a repeated call
// scales them to the same yields again.
void D2calc::CombineDispersion(bool reset)
{
    DistributionSet *product = distributions.set.get();
    if (!product || !product->columns) return;
    // Entries built under another method carry no set: left out.
    std::vector<P2D *> used;
    for (P2D &e : entries)
        if (e.distributions.set && e.distributions.set->columns) used.push_back(&e);
    if (used.empty()) return;

    // 1. Argument and nucleus of the first entry; the common range; each
    //    entry's intensity normalized to its yield.
    double total = 0, m0 = 1e300, m1 = -1e300;
    const DistributionSet &first = *used[0]->distributions.set;
    product->argument = first.argument;
    delete product->nucleus;
    product->nucleus = first.nucleus ? new Celement(*first.nucleus) : new Celement(*this);
    // When one coordinate is the argument, the other one is carried along as an ordinary column.
    const int positionColumn = product->argument == ColumnX ? ColumnY : ColumnX;
    for (P2D *e : used) {
        distribution2 &I = e->distributions.set->Column(ColumnIntensity);
        // Only points with intensity define the common range, so empty margins of the entries do
        // not stretch the product's grid.
        for (int i = 0; i <= I.n; ++i)
            if (I.values[i] != 0) {
                m0 = std::min(m0, I.x[i]);
                m1 = std::max(m1, I.x[i]);
            }
        total += e->yield;
        I.NormalizeTo(e->yield, false, false);
    }
    if (!(total > 0) || m0 > m1) return;

    // 2. Angles: the entries' sums, each at its yield; the product's grid.
    std::vector<double> weights;
    for (P2D *e : used) weights.push_back(e->yield);
    for (int slot : {SlotAngleX, SlotAngleY}) {
        std::vector<const distribution *> sources;
        for (P2D *e : used) sources.push_back(e->distributions.dist[slot].get());
        if (distributions.dist[slot] && std::any_of(sources.begin(), sources.end(), [](auto *d) { return d; }))
            distributions.dist[slot]->SumOf(int(sources.size()), sources.data(), 2, false, weights.data(), 2);
    }
    const int np2 = ProductionMaterialSettings.NP2;
    // A hundredth of a grid step: for -10 to 10 with NP2 = 100 it is 0.002. The grid then ends
    // just inside the outermost filled points.
    const double d = (m1 - m0) / np2 / 100;
    // The argument gets its new range before the grids are synchronized, because the other columns
    // have to follow it.
    product->Column(product->argument).SetRange(m0 + d, m1 - d);
    product->ClearColumns();
    product->SyncGrids();

    // 3.-4. Per point: the summed intensity, and the spectrum of the entries
    //       that reach it (asymmetric Gaussians at their energies).
    distribution2 &I = product->Column(ColumnIntensity), &E = product->Column(ColumnEnergy);
    distribution2 &down = product->Column(ColumnEnergyDown), &up = product->Column(ColumnEnergyUp);
    distribution2 &position = product->Column(positionColumn);
    const distribution2 &argument = product->Column(product->argument);
    const int points = argument.n;
    std::vector<distribution> spectra;
    double eLow = 1e300, eHigh = -1e300;
    for (int j = 0; j <= points; ++j) {
        const double x = argument.x[j];
        struct Part
        {
            double I, E, d, u, p;
        };
        std::vector<Part> parts;
        double lo = 1e300, hi = -1e300, sumI = 0;
        // Each entry's columns read at the product's abscissae by straight
        // lines between their points.
        constexpr int Linear = 2;
        for (P2D *e : used) {
            const DistributionSet &s = *e->distributions.set;
            const double Ii = std::max(0.0, s.Column(ColumnIntensity).Interpolate(x, Linear, false, false));
            sumI += Ii;
            if (!(Ii > 0)) continue;
            const Part part{Ii, s.Column(ColumnEnergy).Interpolate(x, Linear, false, false),
                            s.Column(ColumnEnergyDown).Interpolate(x, Linear, false, false),
                            s.Column(ColumnEnergyUp).Interpolate(x, Linear, false, false),
                            s.Column(positionColumn).Interpolate(x, Linear, false, false)};
            parts.push_back(part);
            // The spectrum covers two widths to each side and starts at 0 at the lowest: E = 80
            // with widths 3 and 5 gives 74 to 90.
            lo = std::min(lo, std::max(0.0, part.E - 2 * part.d));
            hi = std::max(hi, part.E + 2 * part.u);
        }
        I.values[j] = sumI;
        if (parts.empty()) {
            // A point that no entry reaches still gets an empty spectrum of tiny width, so that
            // spectra[j] keeps belonging to point j. Its limits do not enter the energy range of
            // the matrix.
            lo = hi = 0;
        } else {
            eLow = std::min(eLow, lo);
            eHigh = std::max(eHigh, hi);
        }
        distribution spectrum(lo, hi > lo ? hi : lo + 1e-3, product->pointCount);
        spectrum.Clear();
        double weighted = 0, weight = 0;
        for (const Part &part : parts) {
            // The position is averaged over every part with intensity, before parts without energy
            // are skipped for the spectrum.
            weighted += part.I * part.p;
            weight += part.I;
            if (!(part.E > 0)) continue;
            distribution g(0, 1, product->pointCount);
            // The lower side reaches three widths down but not below zero energy: E = 5 with a
            // width of 3 starts at 0, not at -4.
            g.SetAsymmetricGaussianInRange(part.E - std::min(part.E, 3 * part.d), part.E + 3 * part.u, part.E,
                                           part.d, part.u);
            // Scaled to the part's intensity, so that stronger parents weigh more in the mean and
            // sigma of the summed spectrum.
            g.NormalizeIntegral(part.I);
            for (int k = 0; k <= spectrum.n; ++k)
                spectrum.values[k] += std::max(0.0, g.Interpolate(spectrum.Abscissa(k), 1, false));
        }
        spectrum.ResetStatistics();
        const bool filled = spectrum.MaxValue() > 0;
        E.values[j] = filled ? spectrum.Mean() : 0;
        // Both spreads get the same sigma here; a difference between them arises later from the
        // residuals of the energy fit.
        down.values[j] = up.values[j] = filled ? std::max(0.0, spectrum.Sigma()) : 0;
        position.values[j] = weight > 0 ? weighted / weight : 0;
        spectra.push_back(spectrum);
    }
    for (distribution2 *c : {&I, &E, &down, &up, &position}) c->ResetStatistics();

    // 5. The energy-position matrix.
    if (reset && eHigh > eLow) {
        matrix = std::make_unique<EXMatrix>(np2, argument.x[0], argument.x[points], eLow, eHigh);
        const int n = matrix->n;
        for (int a = 0; a <= n; ++a) {
            const double x = matrix->positionAxis.Abscissa(a);
            // Picks the nearest grid point: with 100 intervals from -10 to 10, x = -5 gives 25.
            // The tiny addend keeps a range of zero length from dividing by zero, and the clamp
            // keeps the index inside the spectra.
            const int j = std::clamp(int(std::lround((x - argument.x[0]) / (argument.x[points] - argument.x[0] + 1e-300) *
                                                     points)),
                                     0, points);
            for (int e = 0; e <= n; ++e) {
                const double v = spectra[size_t(j)].Interpolate(matrix->energyAxis.Abscissa(e), 1, false);
                if (v > 0) matrix->Cell(a, e) = v;
            }
        }
        // The interpolated cells are only relative, so the matrix is scaled to the summed yield of
        // the entries used.
        matrix->NormalizeTo(total);
    }

    // 6. Straight lines through the position, the energy (its residuals
    //    widen the spreads) and the two spreads; then the momenta.
    std::vector<double> fitted(size_t(points) + 1), residuals(size_t(points) + 1);
    double c[3], rel, abs;
    position.PolynomialFit(fitted.data(), 1, c, rel, abs, nullptr);
    if (E.PolynomialFit(fitted.data(), 1, c, rel, abs, residuals.data()) == 1) {
        for (int j = 0; j <= points; ++j) {
            const double r = residuals[size_t(j)];
            // The sign of the residual decides which side grows: 0.4 turns an upper spread of 2
            // into 2.4, and -0.3 turns a lower one of 2 into 2.3.
            if (r > 0)
                up.values[j] = std::max(0.0, up.values[j] + r);
            else
                down.values[j] = std::max(0.0, down.values[j] + std::fabs(r));
        }
    }
    // The spreads are fitted after the residuals were added, and the momenta follow last because
    // they are derived from the final energies.
    up.PolynomialFit(fitted.data(), 1, c, rel, abs, nullptr);
    down.PolynomialFit(fitted.data(), 1, c, rel, abs, nullptr);
    product->MomentumFromEnergy(true);
}

namespace {

// The inverse cumulative distribution of a source: 8 times its intervals over
// its range, the running integral from the first abscissa normalized to 1,
// then abscissae and values exchanged (abscissa: probability).
template <class Source>
void InverseCumulative(distribution2 &sampler, const Source &source)
{
    const double a = source.MinX(), b = source.MaxX();
    sampler = distribution2(a, b, 8 * std::max(1, int(source.n)));
    double largest = 0;
    for (int i = 0; i <= sampler.n; ++i) {
        // Running integral from the lower end, so the values do not fall as long as the source is
        // not negative.
        sampler.values[i] = std::max(0.0, source.IntegralBetween(a, sampler.x[i], false));
        largest = std::max(largest, sampler.values[i]);
    }
    // A source without content is left at zero, which avoids a division by zero.
    if (largest > 0)
        for (int i = 0; i <= sampler.n; ++i) sampler.values[i] /= largest;
    // After the exchange a uniform random number can be looked up directly: for a flat source from
    // -10 to 10, 0.25 gives -5.
    sampler.SwapXY();
}

} // namespace

ProductSampler::ProductSampler(const EXMatrix *matrix, ProductionDistributions &distributions, double xWidth_,
                               double yWidth_)
    : xWidth(xWidth_), yWidth(yWidth_)
{
    // Without a matrix the sampler stays as its members were initialized, and no table is built.
    if (!matrix) return;
    positionAxis = matrix->positionAxis;
    energyAxis = matrix->energyAxis;
    n = matrix->n;
    cellCount = matrix->cellCount;
    // The smearing has a full width at half maximum of two grid steps, which hides the grid in the
    // drawn values: a step of 0.5 gives a sigma of about 0.42.
    energyJitter = 2 * std::fabs(energyAxis.step) / 2.356;
    positionJitter = 2 * std::fabs(positionAxis.step) / 2.356;
    cellSampler = distribution2(0, 1, cellCount);
    double sum = 0;
    for (int k = 0; k <= cellCount; ++k) {
        // Point k holds the sum of the cells before it. Cells 1, 3, 0 and 4 give 0, 1, 4, 4, 8
        // and, after division by 8, 0, 0.125, 0.5, 0.5, 1; a draw of 0.3 falls between points 1
        // and 2 and selects cell 1. The empty cell has no width and is not hit.
        cellSampler.x[k] = std::max(sum, 0.0);
        cellSampler.values[k] = k;
        if (k < cellCount) sum += matrix->cells[size_t(k)];
    }
    const double largest = cellSampler.x[cellCount];
    if (largest > 0)
        for (int k = 0; k <= cellCount; ++k) cellSampler.x[k] /= largest;
    // The abscissae were written directly, so the range and statistics are brought up to date
    // before the table is measured and used.
    cellSampler.UpdateRange();
    cellSampler.ResetStatistics();
    if (distributions.dist[SlotAngleX]) InverseCumulative(xAngle, *distributions.dist[SlotAngleX]);
    if (distributions.dist[SlotAngleY]) InverseCumulative(yAngle, *distributions.dist[SlotAngleY]);
    if (DistributionSet *set = distributions.set.get(); set && set->columns) {
        // Changes the caller's set: it is turned to x for the first table and to y for the second,
        // and stays with y as its argument.
        set->SetArgument(ColumnX, true);
        InverseCumulative(xPosition, set->Column(ColumnIntensity));
        set->SetArgument(ColumnY, true);
        InverseCumulative(yPosition, set->Column(ColumnIntensity));
    }
    positionIsY = 0;
    // Taken once the tables are final, and passed to every lookup in Draw; a later change to a
    // table would need a new measurement.
    cellMeasured = cellSampler.MeasureAbscissae();
    xAngleMeasured = xAngle.MeasureAbscissae();
    yAngleMeasured = yAngle.MeasureAbscissae();
    xPositionMeasured = xPosition.MeasureAbscissae();
    yPositionMeasured = yPosition.MeasureAbscissae();
}

// Draws one product and returns 1, or returns 0 with the outputs untouched when the sampler is
// empty. Energy and one position come from the same matrix cell and so stay correlated; the two
// angles and the other position are drawn independently.
int ProductSampler::Draw(double &xAngle_, double &yAngle_, double &xPosition_, double &yPosition_,
                         double &energy) const
{
    if (Empty()) return 0;
    const double c = cellSampler.Interpolate(RandomUniform(), 1, false, false, cellMeasured);
    // A random number at the upper end would give cellCount, one past the last cell, so the index
    // is clamped.
    const int k = std::clamp(int(c), 0, cellCount - 1);
    // Undoes the index position + energy * (n + 1): with n = 100, cell 205 is position 3 and
    // energy 2.
    const int a = k % (n + 1), e = k / (n + 1);
    const double position = RandomGauss(a * positionAxis.step + positionAxis.first, positionJitter);
    energy = RandomGauss(e * energyAxis.step + energyAxis.first, energyJitter);
    xAngle_ = xAngle.Interpolate(RandomUniform(), 3, false, false, xAngleMeasured);
    yAngle_ = yAngle.Interpolate(RandomUniform(), 3, false, false, yAngleMeasured);
    const distribution2 &other = positionIsY == 0 ? yPosition : xPosition;
    double across =
        other.Interpolate(RandomUniform(), 3, false, false, positionIsY == 0 ? yPositionMeasured : xPositionMeasured);
    const double width = positionIsY == 0 ? yWidth : xWidth;
    // A width of 0 leaves the drawn coordinate as it is; otherwise it is spread by a Gaussian of
    // that sigma.
    if (width != 0) across = RandomGauss(across, width);
    xPosition_ = positionIsY == 0 ? position : across;
    yPosition_ = positionIsY == 0 ? across : position;
    return 1;
}
