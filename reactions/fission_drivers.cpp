/*
 * Supplies the excitation and fission cross sections behind the fission-fragment tables. One chain
 * is plain arithmetic: adiabaticity feeds the equivalent-photon numbers, these feed the
 * giant-resonance cross section, and that fills a curve or becomes the entry cross section of a
 * cascade. The two drivers at the end run one EvaporationCascade per point and read its channel
 * sums. They work through global state, so each saves the de-excitation settings, imposes the
 * fission set, computes and restores. The snapshot has to come first, or it would keep the imposed
 * values.
 */
#include "reactions/fission_drivers.h"

#include "core/distributions/distribution.h"
#include "core/distributions/distribution2.h"
#include "core/distributions/run_control.h"
#include "core/nuclei/kinematics.h"
#include "core/nuclei/material.h"
#include "core/numerics/linear_algebra.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/fission_barrier.h"
#include "reactions/fusion.h"
#include "reactions/fusion_hooks.h"
#include "reactions/statistical_deexcitation.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// hbar in MeV s times c in cm/s, divided by 1e-13 cm per fm: about 197.33 MeV fm.
constexpr double HbarC = 6.58211889e-22 * 2.99792458e10 / 1e-13; // MeV fm
constexpr double TwoOverPi = 0.6366197723675814;
constexpr double FineStructure = 0.007297352521;

// The target nucleus: the first ingredient of the material.
Celement TargetNucleus(const Compound &target)
{
    return Celement(target.ingredients[0].Z, target.ingredients[0].N);
}

// The target block's material, null without one.
const Compound *TargetMaterial()
{
    return TargetBlock ? TargetBlock->material : nullptr;
}

// Barrier of a fissile nucleus with the options' factor and model.
double OptionsBarrier(const Celement &nucleus)
{
    return ::FissionBarrier(nucleus.A, nucleus.Z, 0, -1, -1, false);
}

} // namespace

// Grows with E and falls with beam velocity. With E 10 MeV, R 15 fm and beta gamma 0.6 the result
// is 150 / 118.4, about 1.27. The photon numbers built on it drop roughly exponentially once it
// exceeds 1.
double AdiabaticityParameter(double E, const Celement &projectile, const Compound &target, double beamEnergy)
{
    const double beta = BetaFromEnergy(beamEnergy);
    const double gamma = GammaFromBeta(beta);
    const double R = projectile.HalfDensityRadius() + TargetNucleus(target).HalfDensityRadius();
    return E * R / (beta * gamma * HbarC);
}

double AdiabaticityParameterChecked(double E, const Celement &projectile, const Compound &target,
                                    double beamEnergy)
{
    if (E < 1e-5 || beamEnergy < 1e-5) return 0;
    return AdiabaticityParameter(E, projectile, target, beamEnergy);
}

double EquivalentPhotonNumber(double E, const Celement &projectile, const Compound &target, double beamEnergy,
                              int type, double *xi)
{
    // E near 0 would send x to 0, where K0 and K1 diverge, and a beam at rest would divide by a
    // beta of 0.
    if (E < 1e-5 || beamEnergy < 1e-5) return 0;
    const double x = AdiabaticityParameter(E, projectile, target, beamEnergy);
    if (xi) *xi = x;
    const double b2 = std::pow(BetaFromEnergy(beamEnergy), 2);
    const double K0 = BesselK0(x), K1 = BesselK1(x);
    const double Zt = target.ingredients[0].Z;
    const double m = TwoOverPi * Zt * Zt * FineStructure;
    const double xKK = x * K0 * K1, dK = K1 * K1 - K0 * K0;
    // The fields differ only in their powers of beta. As b2 tends to 1 all three expressions merge
    // into m * (xKK - 0.5 * x * x * dK), a useful check after an edit.
    switch (type) {
    case 0:
        return m / b2 * (xKK - 0.5 * b2 * x * x * dK);
    case 1:
        return m * (xKK - 0.5 * x * x * dK);
    case 2:
        return m / (b2 * b2) *
               (xKK * (2 - b2) * (2 - b2) - 0.5 * x * x * b2 * b2 * dK + 2 * (1 - b2) * K1 * K1);
    default:
        return 0;
    }
}

double GiantResonanceExcitationCS(double E, const Celement &projectile, const Compound &target,
                                  double beamEnergy, int resonance)
{
    if (resonance < 0 || resonance > 3) return -777;
    // The sum calls back with 0, 1 and 2 only, so this mutual recursion ends after one level.
    if (resonance == 3) return GiantResonanceSum(E, projectile, target, beamEnergy);
    if (E < 1e-5 || beamEnergy < 1e-5) return 0;
    const double A = projectile.A, Z = projectile.Z, N = projectile.N;
    const double c = std::cbrt(A);
    double ER, width, h;
    int field;
    if (resonance == 0) {
        ER = 40.3 * std::pow(A, -0.2);
        width = 0.3 * ER;
        // Peak height before the photon number is applied: A 238 gives 595, with ER near 13.5 MeV
        // and a width near 4.05 MeV.
        h = 2.5 * A;
        field = 0;
    } else {
        if (resonance == 1) {
            ER = 64.7 / c;
            width = 17.5 / c;
        } else {
            ER = 130 / c;
            width = 10.5 - 0.073 * c * c - 1.74e-4 * A * c;
        }
        // The factor 2 / (pi width) gives the resonance shape below roughly unit area. The
        // isoscalar mode is weighted by Z / A, the isovector one by N / A.
        h = 2.2e-4 * Z * c * c * E * E * (2 / (M_PI * width)) * ((resonance == 1 ? Z : N) / A);
        field = 2;
    }
    double xi = 0;
    const double n = EquivalentPhotonNumber(E, projectile, target, beamEnergy, field, &xi);
    // q is 0 at the resonance energy and about 1 in size half a width away, where the shape factor
    // 1 / (1 + q * q) has dropped to one half.
    const double q = (E * E - ER * ER) / (width * E);
    return h * n / E / (1 + q * q);
}

double GiantResonanceSum(double E, const Celement &projectile, const Compound &target, double beamEnergy)
{
    double sum = 0;
    for (int k = 0; k < 3; ++k) sum += GiantResonanceExcitationCS(E, projectile, target, beamEnergy, k);
    return sum;
}

void distribution::FillEMExcitation(double beamEnergy, double Emax)
{
    // The upper end is at least 10 MeV, so a small Emax cannot turn the range around.
    SetRange(2, std::max(10.0, Emax));
    const Compound *target = TargetMaterial();
    for (int i = 0; i <= n; ++i) {
        const double x = Abscissa(i);
        values[i] = Projectile && target
                        ? std::max(0.0, GiantResonanceExcitationCS(x, *Projectile, *target, beamEnergy, 3))
                        : 0;
        ResetStatistics();
    }
}

void ImposeFissionCascadeSettings(bool breakup, bool gamma)
{
    Mode_Apf_manual = 0;
    StateDensityMode = 2;
    Tunnelling = 1;
    EvaporationVelocity = 0;
    EvapUnstableNuclei = 1;
    // Clearing comes first, so a channel not named below stays closed whatever was switched on
    // before.
    std::fill(std::begin(ChannelSwitches), std::end(ChannelSwitches), int16_t(0));
    for (int c : {Channel1n, Channel1p, ChannelAlpha, ChannelFission}) ChannelSwitches[c] = 1;
    ChannelSwitches[ChannelBreakup] = breakup ? 1 : 0;
    ChannelSwitches[ChannelGamma] = gamma ? 1 : 0;
}

// Needs Projectile and a target material to be set. Each point takes the summed resonance cross
// section at its excitation, feeds it to a cascade and keeps the fission channel's total.
void FissionProbabilityVsExcitation(QObject *parent, distribution &dist, double beamEnergy, double Emax)
{
    const Compound &target = *TargetMaterial();
    const DeexcitationSettings saved = DeexcitationSettings::Current();
    ImposeFissionCascadeSettings(false, true);
    const double Bf = OptionsBarrier(*Projectile);
    // A barrier of 6 MeV with Emax 5 gives a curve from 6 to 8 MeV. The step is read afterwards
    // because it belongs to the new range.
    dist.SetRange(Bf, std::max(Bf + 2, Emax));
    const double step = dist.step;
    EvaporationCascade cascade;
    for (int i = 0; i <= dist.n; ++i) {
        const double x = dist.Abscissa(i);
        double value = 0;
        // Once the user stopped, the remaining points stay 0: a cascade
        // without a window never looks at the stop flag, so every remaining
        // point would still run its cascade (seconds each) and the curve
        // would come back complete as if nobody had stopped it (tests
        // FissionKinematicsTest.UraniumCoulombFissionAgainstViola,
        // CrossSectionPlotTest.CoulombFissionObjectsComeBack).
        if (!StopFlag) {
            const double sigma = GiantResonanceExcitationCS(x, *Projectile, target, beamEnergy, 3);
            NPevaporation = x - Bf > 30 ? 8 : 16;
            Celement nucleus(Projectile->Z, Projectile->N);
            // The excitation window is half a step wide, so neighbouring points do not overlap:
            // with step 1, x 10 covers 9.75 to 10.25 and x 11 starts at 10.75.
            cascade.Run(parent, nucleus, 0, 1, false, Projectile->Z - 1, false, false, false, x - step / 4,
                        x + step / 4, sigma, -1, QString(), QString(), QString(), nullptr, 0);
            value = cascade.ChannelTotal[ChannelFission];
            cascade.Clear();
        }
        dist.values[i] = std::max(0.0, value);
        dist.ResetStatistics();
    }
    saved.Restore();
}

// Without a FusionCompound no cascade runs and dist is left alone.
void FusionFissionAtTargetPoints(QObject *parent, int kind, int start, distribution2 *dist)
{
    const DeexcitationSettings saved = DeexcitationSettings::Current();
    ImposeFissionCascadeSettings(true, false);
    CalcReactionPlaces();
    if (FusionCompound) {
        const Celement compound(FusionCompound->Z, FusionCompound->N);
        const double Bf = OptionsBarrier(compound);
        // Half-width of the excitation window. Without dist it is an eighth of the
        // entrance-to-exit difference, at least 0.1: excitations of 50 and 42 MeV give 1, hence E
        // - 1 to E + 1.
        const double d =
            dist ? dist->step / 4
                 : std::max(0.1, std::fabs(ReactionPlaces[ReactionPlaceEntrance][ReactionPlaceExcitation] -
                                           ReactionPlaces[ReactionPlaceExit][ReactionPlaceExcitation]) /
                                     8);
        // A valid start selects one row, so 1 runs 1 to 1; a value such as -1 runs them all.
        const int first = start >= 0 && start < ReactionPlaceCount ? start : 0;
        const int last = start >= 0 && start < ReactionPlaceCount ? start : ReactionPlaceCount - 1;
        EvaporationCascade cascade;
        for (int i = first; i <= last; ++i) {
            double *row = ReactionPlaces[i];
            const double E = row[ReactionPlaceExcitation], sigma = row[ReactionPlaceCompoundCS];
            if (dist) dist->SetX(i, E);
            NPevaporation = E - Bf > 30 ? 16 : 32;
            Celement nucleus(compound);
            // The last argument packs the compound into one number: Z 92 and N 146 give 92146.
            cascade.Run(parent, nucleus, kind, 1, false, compound.Z, false, false, false, E - d, E + d, sigma,
                        -1, QString(), QString(), QString(), nullptr, compound.Z * 1000 + compound.N);
            const double *sums = cascade.ChannelTotal;
            // The sums are copied out before Clear. The row keeps them as they are, while dist
            // takes a negative fission sum as 0.
            row[ReactionPlaceCascadeCS] = sums[ChannelBreakup];
            row[ReactionPlaceFissionCS] = sums[ChannelFission];
            row[ReactionPlaceFissionCS + 1] = sums[Channel1n] + sums[Channel1p] + sums[ChannelAlpha];
            if (dist) {
                dist->values[i] = std::max(0.0, sums[ChannelFission]);
                dist->ResetStatistics();
            }
            cascade.Clear();
        }
        // Waits until the loop has placed its points, since SetX moves them one at a time.
        if (dist) dist->UpdateRange();
    }
    // Stands outside the if, so the settings also come back when there is no compound.
    saved.Restore();
}
