#include "transmission/mc_particle.h"

#include "core/distributions/distribution2.h"
#include "core/distributions/random.h"
#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "matter/stopping/energy_loss.h"
#include "matter/stopping/straggling.h"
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

// The energy sigma (MeV/u) of one sub-step of t mg/cm2 from E: by stepping
// (the option "EnerStrag_method" 1) in the form for thin steps, else as the
// option says.
double SubStepStraggling(const Creglage &ion, IonSlowingSteps &steps, double E, const Compound &material,
                         double t)
{
    const bool stepping = !OptionsRecord || OptionsRecord->EnerStrag_method == 1;
    if (stepping && ion.Z > 0 && std::isfinite(E) && std::isfinite(t))
        return IonEnergyStragglingOfThinStep(ion, steps, E, material, t, -1);
    return ion.EnergyStraggling(E, material, t);
}

// The mass excess and the stripped ion mass of a nucleus, as a reaction's
// participant takes them.
struct NucleusMasses
{
    double excess = 0, ion = 0;
    explicit NucleusMasses(const Celement &n) : excess(n.MassExcess()), ion(n.IonMass(n.Z)) {}
    NucleusMasses() = default;
    bool operator==(const NucleusMasses &o) const { return excess == o.excess && ion == o.ion; }
};
} // namespace

// The reaction cross sections of the last few (ion, material) pairs, each
// set up once: an entry stands for the ion's Z and N and the material's
// ingredients (Z, N and atomic fraction), and holds while the masses that
// its reactions took (of the ion, each ingredient and each compound nucleus)
// are the ones the mass tables give.
class MCparticle::ReactionMemo
{
public:
    ReactionCSOfMaterial &Of(const Celement &ion, const Compound &material)
    {
        Entry *found = nullptr;
        for (Entry &e : entries_)
            if (e.cs && e.Stands(ion, material)) {
                found = &e;
                break;
            }
        if (found && found->MassesHold(ion)) return *found->cs;
        Entry &e = found ? *found : entries_[next_];
        if (!found) next_ = (next_ + 1) % Kept;
        e.Set(ion, material);
        return *e.cs;
    }

private:
    static constexpr int Slots = Compound::SlotCount;
    struct Entry
    {
        int Z = 0, N = 0, count = 0;
        int z[Slots] = {}, n[Slots] = {};
        double fraction[Slots] = {};
        NucleusMasses masses[1 + 2 * Slots]; // the ion, then each ingredient and its compound
        std::unique_ptr<ReactionCSOfMaterial> cs;

        bool Stands(const Celement &ion, const Compound &material) const
        {
            if (ion.Z != Z || ion.N != N) return false;
            int k = 0;
            for (int j = 0; j < Slots; ++j) {
                if (!material.IsIngredientUsed(j)) continue;
                const CIngradient &g = material.ingredients[j];
                if (k == count || g.Z != z[k] || g.N != n[k] || g.atomicFraction != fraction[k]) return false;
                ++k;
            }
            return k == count;
        }
        bool MassesHold(const Celement &ion) const
        {
            if (!(NucleusMasses(ion) == masses[0])) return false;
            for (int k = 0; k < count; ++k) {
                const Celement target(z[k], n[k]), compound(ion.Z + z[k], ion.N + n[k]);
                if (!(NucleusMasses(target) == masses[1 + 2 * k]) ||
                    !(NucleusMasses(compound) == masses[2 + 2 * k]))
                    return false;
            }
            return true;
        }
        void Set(const Celement &ion, const Compound &material)
        {
            Z = ion.Z;
            N = ion.N;
            count = 0;
            masses[0] = NucleusMasses(ion);
            for (int j = 0; j < Slots; ++j) {
                if (!material.IsIngredientUsed(j)) continue;
                const CIngradient &g = material.ingredients[j];
                z[count] = g.Z;
                n[count] = g.N;
                fraction[count] = g.atomicFraction;
                masses[1 + 2 * count] = NucleusMasses(Celement(g.Z, g.N));
                masses[2 + 2 * count] = NucleusMasses(Celement(ion.Z + g.Z, ion.N + g.N));
                ++count;
            }
            cs = std::make_unique<ReactionCSOfMaterial>(ion, material);
        }
    };
    static constexpr int Kept = 16;
    Entry entries_[Kept];
    int next_ = 0;
};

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
    // The ion's lookups in the material: its mass found and the range table selected once.
    IonSlowingSteps slowing(ion, material);
    int steps = 100;
    if (mode == 0) {
        const double range = slowing.Range(E0);
        steps = std::clamp(int(std::ceil(20 * thickness / std::max(range, 1e-10))), 1, 100);
    }
    const double dt = thickness / steps;
    const double metresPerMg = 1e-5 / std::max(material.density, 1e-30);
    const bool reactions = OptionsRecord && OptionsRecord->loss_reaction;
    const bool energyStraggling = OptionsRecord && OptionsRecord->strag_ene;
    const bool angularStraggling = OptionsRecord && OptionsRecord->strag_ang;
    ReactionCSOfMaterial *cs = nullptr;
    if (reactions) {
        if (!reactions_) reactions_ = std::make_unique<ReactionMemo>();
        cs = &reactions_->Of(ion, material);
    }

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
        if (cs) {
            const double survival = std::exp(-cs->At(Energy) * AtomsPerMillibarnIn(material, path));
            if (RandomUniform() > survival) {
                advance(RandomUniform() * dt * metresPerMg);
                return LostByReaction;
            }
        }
        double E = slowing.EnergyAfter(Energy, path);
        if (E > 0 && energyStraggling) E = RandomGauss(E, SubStepStraggling(ion, slowing, Energy, material, path));
        if (E <= 0) {
            const double rest = slowing.Range(Energy);
            advance(std::min(rest, path) / pathRatio * metresPerMg);
            Energy = 0;
            Velocity.SetLength(0);
            return Stopped;
        }
        double spread = 0;
        if (angularStraggling) spread = IonAngularStraggling(ion, slowing, Energy, material, path, -1) * 1e-3;
        advance(dt * metresPerMg);
        Energy = E;
        SetSpeedFromEnergy();
        // The two projected angles are Gaussian of this sigma each, so the
        // polar angle follows Rayleigh's law, drawn from one uniform number,
        // at a uniform azimuth.
        if (spread > 0) Turn(Velocity, spread * std::sqrt(-2 * std::log(RandomUniform())), RandomAzimuth());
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
