/*
 * Computes the plot data that compare the excitation models, once against prefragment mass and
 * once against charge. Both entry points read beam and target from the globals through Partners,
 * guard the switches, run EvaluateExcitationModel for each prefragment mass and collect axis
 * limits along with the curves. The PrefragmentModel is shared working state: its correction
 * switch, width, radii and excitation spectrum change with the calls, so results have to be read
 * before the next call and the order of calls matters.
 */
#include "reactions/prefragment_excitation_curves.h"

#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "optics/block.h"
#include "reactions/fragmentation_cs.h"
#include "reactions/fusion.h"
#include "reactions/prefragment_model.h"
#include "reactions/production_cs.h"
#include "reactions/statistical_deexcitation.h"

#include <algorithm>
#include <cmath>
#include <vector>

const char *const ExcitationModelNames[ExcitationModelCount] = {
    "0 - Geometrical abrasion model (J. Gosset et al., Phys. Rev. C 16 (1977) 629)",
    "1 - Convolution of triangle distributions (J.-J. Gaimard, K.-H. Schmidt, Nucl. Phys. A 531 (1991) 709)",
    "2 - Parametrized Gaussian distribution",
    "3 - Exponential exctiation-energy distribution",
};

namespace {

// The beam and the target nucleus of the combinatorial weights: the first
// ingredient of the target's material, its atomic mass rounded.
struct ReactionPartners
{
    // Zeros stand for a missing beam or target. With Ap = 0 the loops over A do not run and the
    // mass curves stay at zero.
    int Ap = 0, Zp = 0, At = 0, Zt = 0;
};

ReactionPartners Partners()
{
    ReactionPartners p;
    if (Projectile) {
        p.Ap = Projectile->A;
        p.Zp = Projectile->Z;
    }
    if (const Compound *material = TargetBlock ? TargetBlock->material : nullptr) {
        p.At = int(material->ingredients[0].mass + 0.5);
        p.Zt = material->ingredients[0].Z;
    }
    return p;
}

// Limits that start inverted, such as 1e50 and -1e50, get both ends from the first value kept.
void Keep(double v, double &lo, double &hi)
{
    lo = std::min(lo, v);
    hi = std::max(hi, v);
}

void Report(const std::function<void(int)> &progress, int percent)
{
    // The cap is needed because the last model reports 50 + 25 * 3 = 125. An empty callback is
    // allowed.
    if (progress) progress(std::min(percent, 100));
}

// The abrasion cross section of mass A with the geometric corrections on or off.
double AbrasionWith(PrefragmentModel &model, double A, int geometry)
{
    // Leaves the switch at the given value: the mass curves rely on this for the ImpactParameter
    // calls that follow, and callers put the old value back themselves.
    model.settings->GeomAA_Correction = geometry;
    double above = 0, here = 0;
    return model.AbrasionCS(A, above, here, true);
}

// The impact parameter between masses A and A + 1; at A + 1 = Ap the grazing one.
double MeanImpactParameter(PrefragmentModel &model, int A, int Ap, double radiusSum)
{
    const double b = model.ImpactParameter(A);
    // For Ap = 40, A = 38 averages b(38) and b(39), while A = 39 averages b(39) and radiusSum,
    // since nothing is abraded at mass 40.
    const double above = A + 1 == Ap ? radiusSum : model.ImpactParameter(A + 1);
    return (b + above) / 2;
}

} // namespace

Celement PrefragmentOfMass(int A, int Ap, int Zp)
{
    const double centroid = Epax1ChargeCentroid(Ap, Zp, A);
    // The cast cuts the fraction: a centroid of 18.7 at mass 40 gives Z = 18 and N = 22. The
    // maximum in the next line keeps N from going negative should Z exceed A.
    const int Z = centroid > 1 ? int(centroid) : 1;
    return Celement(Z, std::max(0, A - Z), 0, true);
}

void EvaluateExcitationModel(PrefragmentModel &model, int m, const Celement &prefragment,
                             const ExcitationWorkingValues &values, double &mean, double &width)
{
    // Zeroed first, so that an unknown m returns zeros. It also leaves before
    // ThermalizeExcitation, which runs for all four known models.
    mean = width = 0;
    switch (m) {
    case 0:
        // The surface model's mean is the plain geometric value; its width
        // goes with the mass.
        mean = model.MeanExcitation(prefragment.A, true, false, true, false);
        // MeanExcitation returns only the mean; the width stays in the model and has to be taken
        // before another call changes it.
        width = model.width;
        break;
    case 1:
        model.PickupExcitationOf(prefragment, mean, width, values.holeDepth, true);
        break;
    case 2:
        model.PolynomialExcitationOf(prefragment, mean, width, &values.polynomial, true);
        break;
    case 3:
        model.HoleExcitationOf(prefragment, mean, width, values.meanTemperature, true);
        break;
    default:
        return;
    }
    prefragment.ThermalizeExcitation(mean, width);
}

// Copies the switch and the global DepthHole by value but keeps a reference to the settings, which
// must outlive the guard. It has to be built before the first change; the destructor then restores
// both on every way out of the scope, exceptions included.
ExcitationSwitchesGuard::ExcitationSwitchesGuard(ExcitationSettings &s)
    : settings(s), geometry(s.GeomAA_Correction), holeDepth(DepthHole)
{
}

ExcitationSwitchesGuard::~ExcitationSwitchesGuard()
{
    settings.GeomAA_Correction = geometry;
    DepthHole = holeDepth;
}

distribution PrefragmentMassGrid(int Ap)
{
    // Ap = 40 gives 38 steps of 1 from 1 to 39. Ap = 2 gives a grid from 1 to 2, of which the
    // loops over A fill only index 0.
    const int intervals = std::max(1, Ap - 2);
    return distribution(1, 1 + intervals, intervals);
}

distribution PrefragmentChargeGrid(int Zp)
{
    const int intervals = std::max(1, Zp - 1);
    return distribution(1, 1 + intervals, intervals);
}

void ComputePrefragmentMassCurves(PrefragmentModel &model, const Celement &nucleus,
                                  const ExcitationWorkingValues &values, PrefragmentMassCurves &out,
                                  const std::function<void(int)> &progress)
{
    const ReactionPartners p = Partners();
    out = PrefragmentMassCurves();
    out.Ap = p.Ap;
    out.Zp = p.Zp;
    ExcitationSwitchesGuard guard(*model.settings);

    // The spectra of the nucleus by each model, limited when the limiting
    // temperature is on.
    for (int m = 0; m < ExcitationModelCount; ++m) {
        // The spectrum left in model.excitation is wanted here, not mean and width. Limiting has
        // to come before the copy into out, and the copy before the next model's call reuses the
        // spectrum.
        double mean = 0, width = 0;
        switch (m) {
        case 0:
            model.MeanExcitation(nucleus.A, true, true, true, true);
            break;
        case 1:
            model.PickupExcitationOf(nucleus, mean, width, values.holeDepth, true);
            break;
        case 2:
            model.PolynomialExcitationOf(nucleus, mean, width, &values.polynomial, true);
            break;
        default:
            model.HoleExcitationOf(nucleus, mean, width, values.meanTemperature, true);
        }
        model.LimitExcitationDistribution(nucleus);
        out.spectra[m] = *model.excitation;
    }
    Report(progress, 20);
    for (int m = 0; m < ExcitationModelCount; ++m) {
        distribution &d = out.spectra[m];
        out.spectrumFirst = std::min(out.spectrumFirst, d.MinX());
        out.spectrumLast = std::max(out.spectrumLast, d.MaxX());
        d.NormalizeIntegral(100);
        // The peak has to be read between the two normalizations. If the spectrum of area 100
        // peaks at 5, the weight is 5 and the stored area 20, whose product is 100 again.
        const double top = d.MaxValue();
        d.NormalizeToMax(true);
        out.weights[m] = top;
    }
    Report(progress, 30);

    const distribution grid = PrefragmentMassGrid(p.Ap);
    for (distribution *d : {&out.mean[0], &out.mean[1], &out.mean[2], &out.mean[3], &out.width[0], &out.width[1],
                            &out.width[2], &out.width[3], &out.temperature[0], &out.temperature[1],
                            &out.temperature[2], &out.temperature[3], &out.temperature[4], &out.crossSection[0],
                            &out.crossSection[1], &out.crossSection[2], &out.impact[0], &out.impact[1],
                            &out.angular[0], &out.angular[1]}) {
        *d = grid;
        d->Clear();
    }

    // The prefragments of every mass below the beam's, evaluated once.
    std::vector<Celement> prefragments;
    for (int A = 1; A < p.Ap; ++A) prefragments.push_back(PrefragmentOfMass(A, p.Ap, p.Zp));

    for (int m = 0; m < ExcitationModelCount; ++m) {
        for (int A = 1; A < p.Ap; ++A) {
            const Celement &pf = prefragments[A - 1];
            double mean = 0, width = 0;
            EvaluateExcitationModel(model, m, pf, values, mean, width);
            mean = std::max(0.0, mean);
            width = std::max(0.0, width);
            const double T = std::max(0.0, NuclearTemperature(pf, mean, false));
            out.mean[m].values[A - 1] = mean;
            out.width[m].values[A - 1] = width;
            out.temperature[m].values[A - 1] = T;
            out.meanMax = std::max(out.meanMax, mean);
            Keep(width, out.widthMin, out.widthMax);
            Keep(T, out.temperatureMin, out.temperatureMax);
        }
        Report(progress, 50 + 25 * m);
    }
    for (int A = 1; A < p.Ap; ++A) {
        const double T = std::max(0.0, LimitingTemperature(A));
        // The limiting temperature takes the extra slot after the models and widens the same
        // limits, so that one scale holds all five curves.
        out.temperature[ExcitationModelCount].values[A - 1] = T;
        Keep(T, out.temperatureMin, out.temperatureMax);
    }

    // Cross sections, impact parameters and angular momenta.
    const int geometry = model.settings->GeomAA_Correction;
    FusionReaction fusion;
    if (const Compound *material = TargetBlock ? TargetBlock->material : nullptr) {
        fusion.InitFromBeam(const_cast<Compound *>(material)->MainIngredient());
        if (fusion.projectile && Projectile) fusion.SetEnergy(Projectile->energy);
    }
    out.waveNumber = fusion.k;
    out.directL = int(fusion.Llim);
    // Called for its side effect: the result is dropped, but Rp and Rt, read next, belong to this
    // beam and target only after it.
    if (p.Ap > 1) model.ImpactParameter(p.Ap - 1); // the geometry of this beam and target
    out.radiusSum = model.Rp + model.Rt;
    // Makes the angular momentum grow linearly with b and reach directL at b = radiusSum: directL
    // = 60 and 12 fm give 5 per fm, hence 30 at b = 6 fm.
    const double lambda = out.radiusSum > 0 ? out.directL / out.radiusSum : 0;
    for (int A = 1; A < p.Ap; ++A) {
        const int i = A - 1;
        // The order matters: this call leaves the corrections on for bWith, and the later one with
        // 0 turns them off for bWithout. Moving an impact parameter past the other call would mix
        // the two cases.
        const double with = std::max(0.0, AbrasionWith(model, A, 1));
        const Celement &pf = prefragments[i];
        const double w = double(PrefragmentCombinatorialFactor(A, pf.Z, p.Ap, p.Zp, p.At, p.Zt));
        const double probable = std::max(0.0, w * with);
        const double bWith = std::max(0.0, MeanImpactParameter(model, A, p.Ap, out.radiusSum));
        const double without = std::max(0.0, AbrasionWith(model, A, 0));
        const double bWithout = std::max(0.0, MeanImpactParameter(model, A, p.Ap, out.radiusSum));
        out.crossSection[0].values[i] = with;
        out.crossSection[1].values[i] = without;
        out.crossSection[2].values[i] = probable;
        out.impact[0].values[i] = bWith;
        out.impact[1].values[i] = bWithout;
        out.angular[0].values[i] = std::max(0.0, out.waveNumber * bWith);
        out.angular[1].values[i] = std::max(0.0, lambda * bWith);
        for (double cs : {with, without, probable}) {
            out.crossSectionMax = std::max(out.crossSectionMax, cs);
            if (cs > 0) out.crossSectionMinPositive = std::min(out.crossSectionMinPositive, cs);
        }
        out.impactMax = std::max({out.impactMax, bWith, bWithout});
        out.angularMax = std::max({out.angularMax, out.angular[0].values[i], out.angular[1].values[i]});
    }
    model.settings->GeomAA_Correction = geometry;
    for (distribution *d : {&out.mean[0], &out.mean[1], &out.mean[2], &out.mean[3], &out.width[0], &out.width[1],
                            &out.width[2], &out.width[3], &out.temperature[0], &out.temperature[1],
                            &out.temperature[2], &out.temperature[3], &out.temperature[4], &out.crossSection[0],
                            &out.crossSection[1], &out.crossSection[2], &out.impact[0], &out.impact[1],
                            &out.angular[0], &out.angular[1]})
        d->ResetStatistics();
}

// Works in two passes. The first takes each mass A, splits it over the charges Z and adds to sums
// in out; the second divides by the summed cross section of each Z. Until then meanMass and the
// per-nucleon charge curves hold unnormalised sums, not results.
void ComputePrefragmentChargeCurves(PrefragmentModel &model, const ExcitationWorkingValues &values,
                                    PrefragmentChargeCurves &out, const std::function<void(int)> &progress,
                                    const std::function<void()> &chargesDone)
{
    const ReactionPartners p = Partners();
    out = PrefragmentChargeCurves();
    out.Ap = p.Ap;
    out.Zp = p.Zp;
    ExcitationSwitchesGuard guard(*model.settings);
    ProductionCS dispatcher(nullptr);

    const distribution charges = PrefragmentChargeGrid(p.Zp);
    const distribution masses = PrefragmentMassGrid(p.Ap);
    // Collects the sums of E + S, while widthPerNucleon holds those of E - S until the second
    // pass.
    distribution upper[ExcitationModelCount];
    for (int j = 0; j < 3; ++j) {
        out.sums[j] = charges;
        out.sums[j].Clear();
        out.meanMass[j] = out.sums[j];
    }
    for (int m = 0; m < ExcitationModelCount; ++m) {
        out.meanPerNucleon[m] = out.sums[0];
        out.widthPerNucleon[m] = out.sums[0];
        upper[m] = out.sums[0];
        out.massMeanPerNucleon[m] = masses;
        out.massMeanPerNucleon[m].Clear();
        out.massWidthPerNucleon[m] = out.massMeanPerNucleon[m];
    }

    // Per prefragment mass: the two geometric cross sections, the four
    // models, then the split over the charges.
    std::vector<double> means(size_t(std::max(0, p.Ap - 1)) * ExcitationModelCount);
    std::vector<double> widths(means.size());
    const int geometry = model.settings->GeomAA_Correction;
    for (int A = 1; A < p.Ap; ++A) {
        // The third factor is 1 because the dispatcher's cross section is used as it is, without a
        // combinatorial weight. Braced initializers are evaluated left to right, so the switch
        // ends at 0 and has to be put back before the models run.
        const double sigma[3] = {AbrasionWith(model, A, 1), AbrasionWith(model, A, 0), 1};
        model.settings->GeomAA_Correction = geometry;
        const Celement pf = PrefragmentOfMass(A, p.Ap, p.Zp);
        double E[ExcitationModelCount], S[ExcitationModelCount];
        for (int m = 0; m < ExcitationModelCount; ++m) {
            EvaluateExcitationModel(model, m, pf, values, E[m], S[m]);
            means[size_t(A - 1) * ExcitationModelCount + m] = E[m];
            widths[size_t(A - 1) * ExcitationModelCount + m] = S[m];
        }
        for (int Z = 1; Z <= std::min(A, p.Zp); ++Z) {
            const int i = Z - 1;
            const double w = double(PrefragmentCombinatorialFactor(A, Z, p.Ap, p.Zp, p.At, p.Zt));
            const double c[3] = {w * sigma[0], w * sigma[1], dispatcher.CrossSection(Z, A, 2, false)};
            for (int j = 0; j < 3; ++j) {
                // A single infinite or NaN term would spoil the whole sum of this Z, so it counts
                // as 0.
                const double cj = std::isfinite(c[j]) ? c[j] : 0;
                out.sums[j].values[i] += cj;
                out.meanMass[j].values[i] += A * cj;
                out.sumMax = std::max(out.sumMax, cj);
                if (j < 2 && sigma[j] > 0) out.sumMinPositive = std::min(out.sumMinPositive, cj);
            }
            const double weight = (std::isfinite(c[0]) ? c[0] : 0) / A;
            for (int m = 0; m < ExcitationModelCount; ++m) {
                out.meanPerNucleon[m].values[i] += E[m] * weight;
                out.widthPerNucleon[m].values[i] += (E[m] - S[m]) * weight;
                upper[m].values[i] += (E[m] + S[m]) * weight;
            }
        }
    }
    model.settings->GeomAA_Correction = geometry;

    for (int Z = 1; Z <= p.Zp; ++Z) {
        const int i = Z - 1;
        for (int j = 0; j < 3; ++j) {
            double &mass = out.meanMass[j].values[i];
            // A sum of 1e-5 or less is not used as a divisor: the mass falls back on 2 Z, which is
            // 20 for Z = 10. The same threshold below sets g = 0 and so gives zero excitation and
            // width.
            mass = out.sums[j].values[i] > 1e-5 ? mass / out.sums[j].values[i] : 2.0 * Z;
            mass = std::max(0.0, mass);
            Keep(mass, out.meanMassMin, out.meanMassMax);
        }
        const double g = out.sums[0].values[i] > 1e-5 ? 1 / out.sums[0].values[i] : 0;
        for (int m = 0; m < ExcitationModelCount; ++m) {
            double &M = out.meanPerNucleon[m].values[i];
            double &L = out.widthPerNucleon[m].values[i];
            // Half the difference between the averages of E + S and E - S is the average S. A
            // single term with E = 40, S = 10, A = 20 gives (2.5 - 1.5) / 2 = 0.5 = 10 / 20. L is
            // overwritten in place, so its old sum must be used first.
            const double U = upper[m].values[i] * g;
            M = std::max(0.0, M * g);
            L = std::max(0.0, (U - L * g) / 2);
            Keep(M, out.meanPerNucleonMin, out.meanPerNucleonMax);
            Keep(L, out.widthPerNucleonMin, out.widthPerNucleonMax);
        }
    }
    // The callback finds the charge curves filled but the mass curves still at zero. The
    // correction switch was put back above, so it sees the caller's setting.
    if (chargesDone) chargesDone();
    Report(progress, 30);

    for (int m = 0; m < ExcitationModelCount; ++m) {
        for (int A = 1; A < p.Ap; ++A) {
            const size_t k = size_t(A - 1) * ExcitationModelCount + m;
            // The stored values are the models' raw results, so they are divided by A and cut at
            // zero only here.
            const double mean = std::max(0.0, means[k] / A), width = std::max(0.0, widths[k] / A);
            out.massMeanPerNucleon[m].values[A - 1] = mean;
            out.massWidthPerNucleon[m].values[A - 1] = width;
            out.massMeanPerNucleonMax = std::max(out.massMeanPerNucleonMax, mean);
            Keep(width, out.massWidthPerNucleonMin, out.massWidthPerNucleonMax);
        }
        Report(progress, 50 + 25 * m);
    }
    // The groups differ in length, 3 cross-section cases here and 4 models below, hence two loops;
    // the longer count would run past the end of these arrays.
    for (distribution *group : {out.sums, out.meanMass})
        for (int j = 0; j < 3; ++j) group[j].ResetStatistics();
    for (distribution *group :
         {out.meanPerNucleon, out.widthPerNucleon, out.massMeanPerNucleon, out.massWidthPerNucleon})
        for (int m = 0; m < ExcitationModelCount; ++m) group[m].ResetStatistics();
}
