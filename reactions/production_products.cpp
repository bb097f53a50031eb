// The products of a production block: every nucleus a parent makes in the
// block's material (EPAX 2.15 with the parent as projectile), with its yield
// and its energy and angles at the block's exit, and the combination of the
// contributions of all parents of one product.
#include "reactions/production_products.h"

#include "core/distributions/convolution.h"
#include "core/distributions/math_helpers.h"
#include "core/nucleardata/chart_maps.h"
#include "core/nuclei/kinematics.h"
#include "core/nuclei/material.h"
#include "files/globals.h"
#include "files/options_record.h"
#include "optics/block.h"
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
    explicit ProductKinematicsScope(const Celement &parent)
        : velocity(OptionsRecord->VelocityMethod), momentum(OptionsRecord->MomentumMethod), beam(*Projectile)
    {
        if (velocity == 3 || velocity == 4) OptionsRecord->VelocityMethod = 1;
        if (momentum == 3) OptionsRecord->MomentumMethod = 0;
        Projectile->SetNucleus(parent);
    }
    ~ProductKinematicsScope()
    {
        OptionsRecord->VelocityMethod = velocity;
        OptionsRecord->MomentumMethod = momentum;
        *Projectile = beam;
    }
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
    distribution copy(source);
    distribution *inputs[3] = {&copy, &a, &b};
    ConvolveSet(result, 3, inputs, 4, false, 0);
}

} // namespace

int ProductsOfParent(ProductList &list, P2calc &parent, BLOCK *block)
{
    if (!block || !block->material || !OptionsRecord || !Projectile || parent.Z < 1) return 0;
    const int method = ProductionMaterialSettings.method;
    // The dispersion method needs the whole correlated set of each entry,
    // which this calculation does not carry: nothing is made.
    if (method == 2) return 0;
    ProductKinematicsScope scope(parent);
    Compound &material = *block->material;
    const int Zp = parent.Z, Np = parent.N;
    const double E = parent.energy, R = parent.rate;
    const double t = BlockThickness(block);
    const double atoms = material.AtomsPerMillibarn();
    const ProductionMaterialRecord &settings = ProductionMaterialSettings;
    const int zLow = std::min(settings.Dr_z0, settings.Dr_z1),
              zHigh = std::max(settings.Dr_z0, settings.Dr_z1);
    const int nLow = std::min(settings.Dr_n0, settings.Dr_n1),
              nHigh = std::max(settings.Dr_n0, settings.Dr_n1);
    const int np2 = std::max(1, int(settings.NP2));
    distribution strag(-1, 1, np2, "MeV/u", "strag");
    distribution eLoss(-1, 1, np2, "MeV/u", "e_loss");
    const double s = parent.energySpread;

    int count = 0;
    for (int Z = Zp; Z >= 1; --Z) {
        if (Z < zLow || Z > zHigh) continue;
        for (int N = Np; N >= 0; --N) {
            if (N < nLow || N > nHigh) continue;
            if (DecayModeCode(Z, N) < 1 || (Z == Zp && N == Np)) continue;
            const Celement daughter(Z, N, -1, true);
            const double sigma = ProductionCS::Epax2InMaterial(daughter, parent, material);
            const double Y = R * sigma * atoms;
            if (!(Y > settings.threshold)) continue;

            // Kinematics: made at the entrance, at the exit and in the middle.
            const Creglage d(daughter);
            const double q0 = VelocityRatioOf(*Projectile, daughter, E, false);
            const double Ef = d.EnergyAfterSigned(EnergyFromVelocityRatio(E, q0), material, t);
            const double Ep = parent.EnergyAfterSigned(E, material, t);
            const double q1 = VelocityRatioOf(*Projectile, daughter, Ep, false);
            const double Eb = EnergyFromVelocityRatio(Ep, q1);
            const double Em = (Ef + Eb) / 2;
            const double Emid = parent.EnergyAfter(E, material, t / 2);
            const double q2 = VelocityRatioOf(*Projectile, daughter, Emid, false);
            const double Ed = EnergyFromVelocityRatio(Emid, q2);
            double sPar = 0;
            const double sPerp = Celement::TransverseMomentumWidth(daughter, false, sPar);
            sPar *= GammaFromEnergy(Ed);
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
            if (method == 1) {
                widthE = QuadratureSum(sigmaE, s, std::fabs(Eb - Ef) / 2.35, 0);
                entry.energySigma = widthE;
                if (!(Em > 0)) continue;
            } else {
                const double w = std::max(sigmaE, 1e-6);
                strag.SetGaussian(-3 * w, 3 * w, 0, w);
                eLoss.SetRectangle(std::fabs(Eb - Ef), Em - E);
                distribution &energy = *dist.dist[SlotEnergy];
                const distribution *parentEnergy = parent.distributions.dist[SlotEnergy].get();
                if (parentEnergy) ConvolveWith(energy, *parentEnergy, eLoss, strag);
                double fraction = 0, maximum = 0, position = 0;
                energy.PositivePartSummary(fraction, meanE, widthE, maximum, position);
                if (fraction < 1) {
                    if (!(Y * fraction > settings.threshold)) continue;
                    energy.ResampleRange(0.001, energy.MaxX(), 2, false);
                }
                for (int slot : {SlotPositionX, SlotPositionY})
                    if (dist.dist[slot] && parent.distributions.dist[slot])
                        dist.dist[slot]->CopyFrom(*parent.distributions.dist[slot]);
            }
            ++count;
            dist.summary[SlotEnergy].Set(meanE, widthE, std::max(0.0, std::min(Ef, Eb) - s),
                                         std::max(Ef, Eb) + s);
            for (int slot : {SlotPositionX, SlotPositionY})
                dist.summary[slot] = parent.distributions.summary[slot];

            // Angles (mrad).
            const double sTheta =
                std::max(0.001, QuadratureSum(parent.AngularStraggling(E, material, t / 2),
                                              daughter.AngularStraggling(Emid, material, t / 2), 0, 0));
            const double M = daughter.IonMass(daughter.q);
            const double sPar2 = sPar * sPar, sPerp2 = sPerp * sPerp;
            if (method == 0) {
                const double cut = AngleWhereWeightFalls(10, 10, 1.0 / 500, M, sPar2, sPerp2, Emid * M);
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
            const double half = AngleWhereWeightFalls(10, 2, 0.5, M, sPar2, sPerp2, Emid * M);
            const double w = QuadratureSum(sTheta, half, 0, 0);
            for (int slot : {SlotAngleX, SlotAngleY}) {
                dist.summary[slot] = parent.distributions.summary[slot];
                dist.summary[slot].Widen(w);
            }
            if (dist.summary[SlotAngleX].high > 1e10) dist.summary[SlotAngleX].high = 1000;

            D2calc *product = FindProductOf(list, daughter);
            if (!product) product = list.AppendCopy(D2calc(daughter));
            product->entries.push_back(entry);
        }
    }
    return count;
}

int ProductsOfBlock(P2calc &parent, int k)
{
    if (k < 0 || k >= ProductionBlockCount) return 0;
    return ProductsOfParent(ProductLists[k], parent, NthReactionMaterial(k));
}

double D2calc::CalculateAfterMaterial(bool reset)
{
    (void)reset; // the energy-position matrix belongs to the dispersion method
    if (entries.empty()) return 0;
    const int method = ProductionMaterialSettings.method;
    yield = meanCrossSection = energy = energySigma = bestXSpread = bestYSpread = 0;
    best = nullptr;

    // Common step: totals, the best entry and the yield-weighted summaries.
    double low[ProductionSlotCount], high[ProductionSlotCount], meanSum[ProductionSlotCount] = {},
                                                                sigma2Sum[ProductionSlotCount] = {};
    std::fill(low, low + ProductionSlotCount, 1e300);
    std::fill(high, high + ProductionSlotCount, -1e300);
    for (const P2D &e : entries) {
        const double Y = e.yield;
        if (Y > 0 && (!best || Y > best->yield)) best = &e;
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
                sources[i] = d && d->MaxValue() > 0 ? d : nullptr;
                weights[i] = entries[i].yield;
            }
            if (std::none_of(sources.begin(), sources.end(), [](const distribution *d) { return d; }))
                continue;
            distribution &sum = *distributions.dist[s];
            sum.SumOf(int(sources.size()), sources.data(), 2, false, weights.data(), 2);
            distributions.summary[s] = SummaryOf(sum);
        }
        energy = distributions.summary[SlotEnergy].mean;
        energySigma = distributions.summary[SlotEnergy].sigma;
    }
    return yield;
}
