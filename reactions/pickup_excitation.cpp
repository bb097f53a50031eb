/*
 * Fills a table of nucleon exchanges between beam and target with probabilities, cross sections
 * and excitation windows, and writes the rows with a cross section to a file. PickupTables only
 * lays out the (dN, dZ) grid; CalculatePickup has to run on the chosen table before
 * WritePickupFile, which skips rows whose CS is 0. For geometrical cross sections the caller also
 * supplies two prefragment models, the target's one coming from MakeTargetPrefragmentModel.
 */
#include "reactions/pickup_excitation.h"

#include "core/checked_commit.h"
#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/nuclei/material.h"
#include "reactions/reaction_settings.h"
#include "reactions/prefragment_model.h"

#include <QSaveFile>

#include <algorithm>
#include <cmath>

double PickupTotalCS = 100;

PickupTables::PickupTables()
    : ProtonPickupTable(TableSize), NeutronPickupTable(TableSize), BothPickupTable(2 * TableSize)
{
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < RowLength; ++j) {
            // Row i and column j share one flat index: i = 2, j = 7 gives k = 49, which is dN =
            // -3, dZ = 3 in the proton table.
            const int k = i * RowLength + j;
            ProtonPickupTable[k].dN = j - 10, ProtonPickupTable[k].dZ = i + 1;
            NeutronPickupTable[k].dN = i + 1, NeutronPickupTable[k].dZ = j - 10;
            BothPickupTable[k] = NeutronPickupTable[k];
            // Proton rows with dN 1 to 5 already stand in the neutron half, and a second entry
            // would count twice in the weight sum. The pair (-1, -1) makes CalculatePickup set
            // both probabilities to 0.
            PickupCombination &c = BothPickupTable[TableSize + k];
            if (j - 10 <= 0)
                c.dN = j - 10, c.dZ = i + 1;
            else
                c.dN = c.dZ = -1; // yields nothing
        }
}

std::vector<PickupCombination> &PickupTables::ForMode(int mode)
{
    return mode == 1 ? ProtonPickupTable : mode == 2 ? NeutronPickupTable : BothPickupTable;
}

namespace {

// 1 / C(n, k) in extended precision; 1 when k > n or k < 0.
long double InverseBinomial(int n, int k)
{
    if (k < 0 || k > n) return 1;
    // C(n, k) = C(n, n - k) keeps the loop short. For C(5, 3), k becomes 2, c runs through 4 and
    // 10, and the result is 0.1.
    k = std::min(k, n - k);
    long double c = 1;
    for (int i = 1; i <= k; ++i) c = c * (n - k + i) / i;
    return 1 / c;
}

double Radius(int A)
{
    const double a = std::cbrt(double(A));
    return 1.28 * a - 0.76 + 0.8 / a;
}

} // namespace

double HypergeometricProbability(int Z, int N, int kz, int kn)
{
    return double(InverseBinomial(Z + N, kz + kn) / (InverseBinomial(Z, kz) * InverseBinomial(N, kn)));
}

double PickupMean(const Cproj &beam, int At, double lambda)
{
    const double beta = BetaFromEnergy(beam.energy);
    if (!(beta > 0)) return 0;
    return lambda * (Radius(beam.A) + Radius(At)) / (beta * 299792458 / 1e-13);
}

void CalculatePickup(std::vector<PickupCombination> &table, const PickupParameters &par, const Cproj &beam,
                     int Zt, int Nt, PrefragmentModel *beamModel, PrefragmentModel *targetModel,
                     CsevStatistics &stats)
{
    const int Zb = beam.Z, Nb = beam.N, Ab = beam.A, At = Zt + Nt;
    const double mu = PickupMean(beam, At, par.Lambda);
    const bool geometrical = par.CS == 0;
    double W = 0;
    for (PickupCombination &c : table) {
        const int np = std::max(-c.dZ, 0), nn = std::max(-c.dN, 0), n = np + nn;
        const int mp = std::max(c.dZ, 0), mn = std::max(c.dN, 0), m = mp + mn;
        c.CS = 0;
        double Eabr = 0, sabr = 0, CSb = 0;
        if (c.dN >= 0 && c.dZ >= 0) {
            c.RemovalProbability = 1;
            // Nothing is removed, so the beam side must not limit the result: 1e6 lets the minimum
            // further down pick the target's CSt.
            CSb = 1e6;
        } else if (c.dN < 0 && c.dZ < 0) {
            c.RemovalProbability = 0;
        } else {
            c.RemovalProbability = HypergeometricProbability(Zb, Nb, np, nn);
            Eabr = n * par.Eabrasion;
            sabr = std::sqrt(double(n)) * par.Eabrasion * par.Width;
            CSb = 1;
            if (geometrical) {
                double above = 0, excitation = 0;
                // No prefragment below one nucleon.
                CSb = beamModel && Ab - n >= 1 ? beamModel->AbrasionCS(Ab - n, above, excitation, true) : 0;
            }
        }
        double CSt = 1;
        // This test has to come before the probability: InverseBinomial returns 1 for k > n, which
        // would give an impossible pick-up a nonzero value.
        if (mn > Nt || mp > Zt || m > At || (c.dN < 0 && c.dZ < 0)) {
            c.PickupProbability = 0;
        } else {
            c.PickupProbability = HypergeometricProbability(Zt, Nt, mp, mn);
            if (geometrical) {
                double above = 0, excitation = 0;
                CSt = targetModel && At - m >= 1 ? targetModel->AbrasionCS(At - m, above, excitation, false) : 0;
            }
        }
        // With the default parameters, one nucleon removed and one picked up give a mean of 18 MeV
        // and s = sqrt(4.48^2 + 7.04^2) = 8.34, so the window runs from 8.2 to 27.8 MeV.
        const double mean = Eabr + m * par.Epickup;
        const double spick = std::sqrt(double(m)) * par.Epickup * par.Width;
        const double s = std::sqrt(spick * spick + sabr * sabr);
        c.ExLow = std::max(mean - 1.178 * s, 0.0);
        c.ExHigh = mean + 1.178 * s;
        // Working with logarithms avoids forming mu^m and m! themselves. The floor of 1e-300 keeps
        // the logarithm finite at mu = 0, for which the next line sets the exact limit.
        c.PoissonWeight = std::exp(m * std::log(std::max(mu, 1e-300)) - mu - std::lgamma(m + 1.0));
        if (mu <= 0) c.PoissonWeight = m == 0 ? 1 : 0;
        if (c.PickupProbability > 0) c.CS = std::min(CSt, CSb);
        c.Weight = c.PoissonWeight * c.RemovalProbability * c.PickupProbability;
        W += c.Weight;
    }
    // Shares TotalCS out by weight, so the cross sections add up to it. A row of zero weight gets
    // 0 and drops out of the statistics and the file.
    if (W > 0 && !geometrical)
        for (PickupCombination &c : table) c.CS = c.Weight * par.TotalCS / W;
    stats.Reset();
    for (const PickupCombination &c : table)
        if (c.CS > 0) stats.Add(Zb + c.dZ, Nb + c.dN, c.CS, c.ExLow, c.ExHigh);
    stats.Finish();
}

std::unique_ptr<PrefragmentModel> MakeTargetPrefragmentModel(const Cproj &beam, const Compound &target)
{
    // The target must have at least one ingredient.
    auto model = std::make_unique<PrefragmentModel>(&ExcitationOptions);
    const CIngradient &first = target.ingredients[0];
    // The target nucleus as the projectile, fully stripped, at the beam's energy.
    const Cproj swappedBeam(first.Z, first.N, -1, beam.energy, 1, 1);
    // The beam's element as a one-element material of the beam's mass.
    Compound swappedTarget(beam.Z, 0, 0);
    swappedTarget.SetIngredientMass(0, beam.A);
    model->SetReaction(swappedBeam, swappedTarget);
    return model;
}

bool WritePickupFile(const QString &path, const std::vector<PickupCombination> &table,
                     const PickupParameters &par, const Cproj &beam, const QString &targetLabel)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
    QByteArray text;
    text += QString::asprintf("! %s(%.1f MeV/u) + ", beam.GetName(0), beam.energy).toLatin1();
    text += targetLabel.toLatin1() + " &rarr; pickup\n";
    text += QString::asprintf("! E_abrasion=%.1f; &nbsp; E_pickup=%.1f; &nbsp;  E_start=%.1f; &nbsp; "
                                 "Width=%.3f, &nbsp; &lambda;=%.1e; &nbsp; CS=%.2g\n",
                                 par.Eabrasion, par.Epickup, par.Estart, par.Width, par.Lambda, par.TotalCS)
                .toLatin1();
    text += "! Z\tN\tCS\tdCS\tShape\tExLow\tExHigh\n";
    for (const PickupCombination &c : table)
        if (c.CS > 0)
            text += QString::asprintf("%d\t%d\t%.3g\t0\tR0\t%.3f\t%.3f\n", beam.Z + c.dZ, beam.N + c.dN, c.CS,
                                         c.ExLow, c.ExHigh)
                        .toLatin1();
    // A short write skips the commit, and a QSaveFile destroyed without a commit discards its
    // temporary file, so an existing file keeps its content.
    return file.write(text) == text.size() && CommitChecked(file);
}
