#include "transmission/mc_particle.h"

#include "core/distributions/distribution2.h"
#include "core/distributions/random.h"
#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "reactions/fragment_kinematics.h"
#include "reactions/fusion.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double LightSpeedPerNs = 0.299792458; // m/ns

// Turns v by the polar angle (rad) about its own direction at the azimuth
// (rad), keeping its length.
void Turn(Vector3 &v, double polar, double azimuth)
{
    const double length = v.Length();
    if (length <= 0) return;
    const double d[3] = {v.X() / length, v.Y() / length, v.Z() / length};
    // A unit vector perpendicular to d, then the third of the frame.
    double e1[3];
    if (std::fabs(d[2]) < 0.9) {
        const double n = std::hypot(d[0], d[1]);
        e1[0] = -d[1] / n;
        e1[1] = d[0] / n;
        e1[2] = 0;
    } else {
        const double n = std::hypot(d[1], d[2]);
        e1[0] = 0;
        e1[1] = d[2] / n;
        e1[2] = -d[1] / n;
    }
    const double e2[3] = {d[1] * e1[2] - d[2] * e1[1], d[2] * e1[0] - d[0] * e1[2],
                          d[0] * e1[1] - d[1] * e1[0]};
    const double c = std::cos(polar), s = std::sin(polar);
    const double ca = std::cos(azimuth), sa = std::sin(azimuth);
    double r[3];
    for (int i = 0; i < 3; ++i) r[i] = length * (c * d[i] + s * (ca * e1[i] + sa * e2[i]));
    v.Set(r[0], r[1], r[2]);
}

// Target atoms per millibarn in t mg/cm2 of the material.
double AtomsPerMillibarnIn(const Compound &material, double t)
{
    if (material.Thickness(3) > 0) return material.AtomsPerMillibarn() * t / material.Thickness(3);
    Compound layer(material);
    layer.SetThickness(t, 3);
    return layer.AtomsPerMillibarn();
}

} // namespace

MCparticle::MCparticle() = default;
MCparticle::~MCparticle() = default;

void MCparticle::SetSpeedFromEnergy()
{
    const double speed = LightSpeedPerNs * BetaFromEnergy(std::max(Energy, 0.0));
    if (Velocity.Length() <= 0)
        Velocity.Set(0, 0, speed);
    else
        Velocity.SetLength(speed);
}

double MCparticle::ReactionAngle(const Celement &ion, double E, int)
{
    const double mass = ion.A > 0 ? ion.A : 1;
    const double p = std::sqrt(std::max(E, 1e-10) * mass * (E * mass + 2 * mass * AtomicMassUnitMeV));
    const double sPar = ParallelWidth * ParallelWidth, sPerp = TransverseWidth * TransverseWidth;
    // The distribution spreads over a few transverse widths of the momentum.
    const double last =
        std::min(M_PI, std::max(1e-6, 8 * std::max(TransverseWidth, 1e-3) / std::max(p, 1e-10)));
    distribution shape(0, last, 200);
    for (int i = 0; i <= shape.n; ++i) {
        const double a = shape.Abscissa(i);
        shape.values[i] = MomentumGaussianAtAngle(mass, sPar, sPerp, E * mass, a) * std::sin(a);
    }
    shape.ResetStatistics();
    AngularSampler = std::make_unique<distribution2P>(shape.n, 0, last, 2, false, shape);
    return AngularSampler->Random();
}

void MCparticle::Deflect(double angle)
{
    Turn(Velocity, angle, RandomAzimuth());
}

double MCparticle::StepThroughMatter(const Creglage &ion, Compound &material, double thickness, int mode,
                                     bool update)
{
    if (thickness == 0) return 0;
    const double speed0 = Velocity.Length();
    if (speed0 <= 0 || Energy <= 0) return NotMoving;
    if (Velocity.Z() <= 0) return TurnedBack;
    const double E0 = Energy;
    const double range = ion.Range(E0, material);
    int steps = 100;
    if (mode == 0) steps = std::clamp(int(std::ceil(20 * thickness / std::max(range, 1e-10))), 1, 100);
    const double dt = thickness / steps;
    const double metresPerMg = 1e-5 / std::max(material.density, 1e-30);
    const bool reactions = OptionsRecord && OptionsRecord->loss_reaction;
    const bool energyStraggling = OptionsRecord && OptionsRecord->strag_ene;
    const bool angularStraggling = OptionsRecord && OptionsRecord->strag_ang;

    auto advance = [&](double dz) {
        const double ratio = Velocity.Length() / Velocity.Z(); // path per depth
        if (update) {
            Position.Set(Position.X() + Velocity.X() / Velocity.Z() * dz,
                         Position.Y() + Velocity.Y() / Velocity.Z() * dz, Position.Z() + dz);
            Depth += dz;
            Time += dz * ratio / Velocity.Length();
        }
    };

    for (int i = 0; i < steps; ++i) {
        if (Velocity.Z() <= 0) return TurnedBack;
        const double pathRatio = Velocity.Length() / Velocity.Z();
        const double path = dt * pathRatio; // mg/cm2 along the ion's path
        if (reactions) {
            const double sigma = ReactionCSInMaterial(ion, material, Energy);
            const double survival = std::exp(-sigma * AtomsPerMillibarnIn(material, path));
            if (RandomUniform() > survival) {
                advance(RandomUniform() * dt * metresPerMg);
                return LostByReaction;
            }
        }
        double E = ion.EnergyAfter(Energy, material, path);
        if (E > 0 && energyStraggling) E = RandomGauss(E, ion.EnergyStraggling(Energy, material, path));
        if (E <= 0) {
            const double rest = ion.Range(Energy, material);
            advance(std::min(rest, path) / pathRatio * metresPerMg);
            Energy = 0;
            Velocity.SetLength(0);
            return Stopped;
        }
        double spread = 0;
        if (angularStraggling) spread = ion.AngularStraggling(Energy, material, path) * 1e-3;
        advance(dt * metresPerMg);
        Energy = E;
        SetSpeedFromEnergy();
        if (spread > 0) {
            const double tx = RandomGauss(0, spread), ty = RandomGauss(0, spread);
            Turn(Velocity, std::hypot(tx, ty), std::atan2(ty, tx));
        }
    }
    // Straggling can draw an energy above the entrance energy behind a layer
    // whose loss is small against the straggling; no ion gains energy in
    // matter, so it leaves with its entrance energy.
    if (Energy > E0) {
        Energy = E0;
        SetSpeedFromEnergy();
    }
    return (E0 - Energy) * std::max(ion.A, 1);
}
