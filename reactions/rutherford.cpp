#include "reactions/rutherford.h"

#include "matter/stopping/energy_loss.h"

#include "core/nuclei/kinematics.h"
#include "reactions/fusion.h"

#include <algorithm>
#include <cmath>

namespace {
const double kPi = 3.14159265358979323846;
double ToRad(double deg)
{
    return deg * kPi / 180.0;
}
} // namespace

// ---------------------------------------------------------------------------
// Cross sections of a two-body table (elastic Coulomb scattering)

bool TwoBodyReactionTable::IsIdenticalWithCorrections() const
{
    return corrections && projectile.Z == target.Z && projectile.A == target.A;
}

double TwoBodyReactionTable::RelativisticCorrection(double theta) const
{
    if (!corrections) return 1.0;
    const double beta = BetaFromEnergy(fragEnergyCM);
    const double s = std::sin(theta / 2);
    return 1.0 - (beta * s) * (beta * s) + target.Z * beta * kPi * FineStructure * (1.0 - s) * s;
}

double TwoBodyReactionTable::MottTerm(double theta) const
{
    if (!IsIdenticalWithCorrections()) return 0.0;
    const double S = projectile.spin;
    const int n = static_cast<int>(2 * S);
    const double c = std::cos(theta / 2), s = std::sin(theta / 2);
    const double sign = n % 2 ? -1.0 : 1.0;
    return 2.0 * sign * std::cos(2.0 * sommerfeld * std::log(std::tan(theta / 2))) /
               ((2 * S + 1) * c * c * s * s) +
           1.0 / (c * c * c * c);
}

double TwoBodyReactionTable::RutherfordCrossSection(double thetaCM) const
{
    double theta = ToRad(thetaCM);
    double inverseSin;
    if (theta == 0) {
        theta = 1e-5;
        inverseSin = 200000.00000083333;
    } else {
        inverseSin = 1.0 / std::sin(theta / 2);
    }
    const double i2 = inverseSin * inverseSin;
    return RelativisticCorrection(theta) * rutherfordFactor * (i2 * i2 + MottTerm(theta));
}

double TwoBodyReactionTable::IntegratedRutherford(double theta1, double theta2, double dPhi,
                                                  double flat) const
{
    const double t1 = ToRad(theta1), t2 = ToRad(theta2), phi = ToRad(dPhi);
    if (flat != 0)
        return std::fabs(std::cos(t1) - std::cos(t2)) * flat * atomsPerMillibarn * intensityFactor * phi;
    if (t1 * t2 == 0) return -777.0;
    double g = 0;
    if ((t1 > 0) == (t2 > 0)) {
        const double lo = std::min(std::fabs(t1), std::fabs(t2));
        const double hi = std::min(std::max(std::fabs(t1), std::fabs(t2)), kPi);
        const double sl = std::sin(lo / 2), sh = std::sin(hi / 2);
        g = 1.0 / (sl * sl) - 1.0 / (sh * sh);
    }
    return rutherfordFactor * 2 * g * RelativisticCorrection((t1 + t2) / 2) * atomsPerMillibarn *
           intensityFactor * phi;
}

double TwoBodyReactionTable::IntegratedRutherfordLab(double lab1, double lab2, double dPhi, bool fromEnd,
                                                     double flat) const
{
    const double c1 = CMAngleFromLab(lab1, 0, fromEnd);
    const double c2 = CMAngleFromLab(lab2, 0, fromEnd);
    if (c1 <= 0 || c2 <= 0) return 0;
    return IntegratedRutherford(c1, c2, dPhi, flat);
}

// ---------------------------------------------------------------------------
// Scattering-angle distribution

namespace {
double CurrentAngularStraggling(const Celement &ion, double e, const Compound &material, double thickness)
{
    // The straggling routines take the material by reference only to reach its
    // ingredients; a working copy keeps the caller's material untouched.
    Compound work(material);
    return ion.AngularStraggling(e, work, thickness, -1);
}

// The grazing angle of the fusion-reaction calculator (centre of mass, degrees).
double FusionGrazingAngle(const Celement &projectile, const Celement &element, double e)
{
    FusionReaction reaction;
    reaction.Init(projectile, element, e, true);
    return reaction.thetaGr;
}
} // namespace

// Energy loss and straggling are the program's own, the grazing angle the
// fusion-reaction calculator's.
RutherfordServices RuthDistrServices = {IonEnergyAfter, CurrentAngularStraggling, FusionGrazingAngle};

RuthDistr::RuthDistr(const Celement &ion, double e, const Compound &material, double thick, double maxAngleIn,
                     double stepFactor)
    : Compound(material), projectile(std::make_unique<Celement>(ion)), energy(e), thickness(thick)
{
    status = 1;
    limits[23] = stepFactor;
    if (stepFactor < 1 || stepFactor > 10) {
        status = -7;
        return;
    }
    if (e <= 0) {
        status = -1;
        return;
    }
    if (thick <= 0) {
        status = -2;
        return;
    }
    const RutherfordServices &sv = RuthDistrServices;
    if (!(sv.energyAfter(ion, e, *this, thick) > 0)) {
        status = -3;
        return;
    }
    meanEnergy = sv.energyAfter(ion, e, *this, thick / 2);

    // Multiple scattering: the straggling through half the layer, doubled.
    const double g = sv.angularStraggling(ion, meanEnergy, *this, thick / 2) * 1e-3 * 180.0 / kPi * 2.0;
    if (!(g > 0)) {
        status = -4;
        return;
    }
    const double h = g * std::sqrt(2.0);
    double lambda;
    if (h > 1e-5) {
        gaussWidth = h;
        lambda = 1.0 / (2 * h * h);
    } else {
        gaussWidth = 1e-5;
        lambda = 4999999999.999999;
    }

    // Elastic scattering on every used element and the angle up to which
    // its single scattering counts.
    double largest = 2;
    ingredientCount = 0;
    for (int i = 0; i < SlotCount; ++i) {
        if (!IsIngredientUsed(i)) {
            limits[i] = -777;
            limits[5 + i] = limits[10 + i] = 180;
            continue;
        }
        ++ingredientCount;
        const CIngradient &ing = ingredients[i];
        const Celement element(ing.Z, ing.N, 0, ing.natural);
        tables[i] = std::make_unique<TwoBodyReactionTable>(meanEnergy, ion, element, ion, element);
        TwoBodyReactionTable &t = *tables[i];
        t.atomsPerMillibarn = AtomsPerMillibarn() * ing.atomicFraction;
        t.intensityFactor = 1;
        t.secondFlag = false;
        const double grazing = sv.grazingAngleCM(ion, element, meanEnergy);
        limits[5 + i] = t.maxFragAngle;
        if (grazing > 170 && element.A < ion.A) {
            limits[i] = limits[10 + i] = t.maxFragAngle;
        } else {
            limits[i] = t.LabAngle(grazing, 0);
            limits[10 + i] = std::min(limits[i], t.maxFragAngle);
        }
        largest = std::max(largest, limits[10 + i]);
    }

    maxAngle = std::min(largest, maxAngleIn);
    minAngle = 0;
    const int n = 1 + static_cast<int>(maxAngle / (0.01 * stepFactor));
    gaussian = std::make_unique<distribution>(0.0, maxAngle, n);
    total = std::make_unique<distribution>(0.0, maxAngle, n);
    for (int j = 0; j <= n; ++j) gaussian->values[j] = total->values[j] = 0;
    const double norm = 2.0 / (std::sqrt(2 * kPi) * gaussWidth);
    for (int j = 0; j <= n; ++j) {
        const double x = gaussian->Abscissa(j);
        const double v = std::exp(-x * x * lambda) * norm;
        if (v < 1e-10) break;
        gaussian->values[j] = v;
    }
    gaussian->ResetStatistics();
    limits[21] = gaussian->Integral();

    // Single scattering in 0.01-degree windows around every grid angle.
    limits[20] = 0;
    for (int i = 0; i < SlotCount; ++i) {
        if (!tables[i]) continue;
        const TwoBodyReactionTable &t = *tables[i];
        singleScattering[i] = std::make_unique<distribution>(0.0, maxAngle, n);
        energyAtAngle[i] = std::make_unique<distribution>(0.0, maxAngle, n);
        distribution &single = *singleScattering[i];
        distribution &eAt = *energyAtAngle[i];
        limits[15 + i] = 0;
        double previous = 0, beforePrevious = 0;
        for (int j = 0; j <= n; ++j) {
            const double v = single.Abscissa(j);
            const double w = v - 0.005;
            if (w <= 0) {
                single.values[j] = -777;
                eAt.values[j] = meanEnergy;
                continue;
            }
            if (!(limits[10 + i] > v + 0.005)) {
                single.values[j] = -777;
                eAt.values[j] = -777;
                continue;
            }
            double d = t.IntegratedRutherfordLab(w, v + 0.005, 360, false);
            if (d > 0 && previous > 0 && d > previous) {
                // The tail only falls: a rise (table resolution) continues
                // the decrease geometrically, D' / r with r = D'' / D'. Only a
                // rise after a window with a value is replaced, and r is 1.5
                // also when D'' is not positive: replacing the first window
                // with a value (D' = 0 before it) would give 0 there and then
                // at every window after it (no single scattering at all), and
                // D'' = 0 would divide by 0. Test
                // RutherfordTest.ScatteringDistributionSamplerReproducesRutherfordTail.
                const double r = (j <= 1 || beforePrevious <= 0) ? 1.5 : beforePrevious / previous;
                d = previous / r;
            }
            beforePrevious = previous;
            previous = d;
            const double b = d / 0.01;
            eAt.values[j] = b > 0 ? t.LabEnergyAtLabAngle(v, 0, false) : meanEnergy;
            if (w > gaussWidth / 2 && b > 0) {
                single.values[j] = b;
                if (w > gaussWidth) {
                    total->values[j] = std::max(total->values[j] + b, 0.0);
                    limits[15 + i] += d;
                }
            } else {
                single.values[j] = -777;
            }
        }
        single.ResetStatistics();
        eAt.ResetStatistics();
        limits[20] += limits[15 + i];
    }
    for (int j = 0; j <= n; ++j) total->values[j] = std::max(gaussian->values[j], total->values[j]);
    total->ResetStatistics();
    limits[22] = total->Integral();
    if (limits[20] <= 0) status = -5;
}

void RuthDistr::BuildSampler(int minPoints)
{
    // A distribution that failed before its grid was made has no `total`:
    // building from it would dereference nothing. It keeps no sampler, and
    // DrawAngle answers -777 as before any sampler.
    if (!total) return;
    const int n = std::max(static_cast<int>(total->n), minPoints);
    sampler = std::make_unique<distribution2P>(n, 0.0, total->MaxX(), 2, true, *total);
}

double RuthDistr::DrawAngle(double &energyOut) const
{
    if (!sampler) return -777;
    const double a = sampler->Random();
    if (a <= 0.02) {
        energyOut = meanEnergy;
    } else {
        double best = -1e50;
        for (int i = 0; i < SlotCount; ++i)
            if (energyAtAngle[i]) best = std::max(best, energyAtAngle[i]->ValueAt(a, 2, false));
        energyOut = best;
    }
    return ToRad(a);
}
