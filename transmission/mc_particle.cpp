#include "transmission/mc_particle.h"

#include "core/distributions/distribution2.h"
#include "core/distributions/random.h"
#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/nucleardata/ionisation_energy.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "matter/stopping/energy_loss.h"
#include "matter/stopping/straggling.h"
#include "reactions/fragment_kinematics.h"
#include "reactions/fusion.h"
#include "reactions/rutherford.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double LightSpeedPerNs = 0.299792458; // m/ns

// Target atoms per millibarn in t mg/cm2 of the material.
double AtomsPerMillibarnIn(const Compound &material, double t)
{
    if (material.Thickness(3) > 0) return material.AtomsPerMillibarn() * t / material.Thickness(3);
    Compound layer(material);
    layer.SetThickness(t, 3);
    return layer.AtomsPerMillibarn();
}

// Whether the energy straggling of a step is found by stepping in the form
// for thin steps (the option "EnerStrag_method" 1), else as the option says.
bool SteppedStraggling(const Creglage &ion, double E, double t)
{
    const bool stepping = !OptionsRecord || OptionsRecord->EnerStrag_method == 1;
    return stepping && ion.Z > 0 && std::isfinite(E) && std::isfinite(t);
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
// are the ones the mass tables give. The masses are compared again only
// where the nuclear data may have changed since they last held.
class MCparticle::ReactionMemo
{
public:
    ReactionCSTable &Of(const Celement &ion, const Compound &material)
    {
        Entry *found = nullptr;
        for (Entry &e : entries_)
            if (e.cs && e.Stands(ion, material)) {
                found = &e;
                break;
            }
        const DataState now;
        if (found && (found->checked == now || found->MassesHold(ion))) {
            found->checked = now;
            return *found->cs;
        }
        Entry &e = found ? *found : entries_[next_];
        if (!found) next_ = (next_ + 1) % Kept;
        e.Set(ion, material);
        // (Reading the masses can fill table cells by extrapolation, which counts as a change.)
        e.checked = DataState();
        return *e.cs;
    }

private:
    // What the masses are read from: the tables' change count, the tables,
    // the start-up level, the effective table's extrapolation switch and the
    // ionisation option.
    struct DataState
    {
        unsigned generation = NuclearDataGeneration;
        const void *tables = MassTables, *ionisation = IonizationEnergyTable, *options = OptionsRecord;
        int level = InitLevel;
        bool extrapolate = MassTables && MassTables->effectiveTable.extrapolate;
        int ionisationOption = OptionsRecord ? OptionsRecord->ionization_energy : 0;
        bool operator==(const DataState &o) const
        {
            return generation == o.generation && tables == o.tables && ionisation == o.ionisation &&
                   options == o.options && level == o.level && extrapolate == o.extrapolate &&
                   ionisationOption == o.ionisationOption;
        }
    };
    static constexpr int Slots = Compound::SlotCount;
    struct Entry
    {
        int Z = 0, N = 0, count = 0;
        int z[Slots] = {}, n[Slots] = {};
        double fraction[Slots] = {};
        NucleusMasses masses[1 + 2 * Slots]; // the ion, then each ingredient and its compound
        std::unique_ptr<ReactionCSTable> cs;
        DataState checked; // when the masses last held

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
            cs = std::make_unique<ReactionCSTable>(ion, material);
        }
    };
    static constexpr int Kept = 16;
    Entry entries_[Kept];
    int next_ = 0;
};

MCparticle::MCparticle() : angleSampler(std::make_unique<distribution2P>(std::max(DistributionPointCount, 2))) {}
MCparticle::~MCparticle() = default;

SubStepStraggling &MCparticle::Straggling()
{
    if (!straggling_) straggling_ = std::make_unique<SubStepStraggling>();
    return *straggling_;
}

// What one passage looks up once: the ion's lookups in the material, the
// unit conversion, the switches and the reaction cross sections.
struct MCparticle::Layer
{
    Layer(const Creglage &ion, Compound &material, SubStepStraggling &straggling)
        : ion(ion), material(material), slowing(ion, material), straggling(straggling)
    {
        straggling.Begin(ion, slowing, material);
        metresPerMg = 1e-5 / (material.density > 0 ? material.density : 1.0);
        const OptionsRecordType *o = OptionsRecord;
        energyStraggling = o && o->strag_ene;
        angularStraggling = o && o->strag_ang;
        tailShape = o && o->EnerStrag_shape == 1;
        reactions = o && o->loss_reaction;
        singleScattering = o && o->Scattering && o->strag_ang;
    }
    // The energy after the path H (mg/cm2) from E.
    double EnergyAfter(double E, double H)
    {
        if (!(H > 0)) return slowing.EnergyAfter(E, H);
        if (!carry) return straggling.EnergyAfter(E, H); // the same, with the lookups kept for the straggling
        if (E != carriedEnergy) {
            rangeLeft = slowing.Range(E);
            offset = E - slowing.EnergyFromRange(rangeLeft);
        }
        rangeLeft -= H;
        carriedEnergy = rangeLeft > 0 ? offset + slowing.EnergyFromRange(rangeLeft) : 0.0;
        return carriedEnergy;
    }
    // The energy sigma (MeV/u) of one sub-step of t mg/cm2 from E.
    double EnergySigma(double E, double t)
    {
        return SteppedStraggling(ion, E, t) ? straggling.Energy(E, t) : ion.EnergyStraggling(E, material, t);
    }
    const Creglage &ion;
    Compound &material;
    IonSlowingSteps slowing;
    SubStepStraggling &straggling;
    double metresPerMg = 0; // m of path per mg/cm2
    double atomsPerMg = -1; // atoms per millibarn in 1 mg/cm2 (-1 until the first survival test)
    bool energyStraggling = false, angularStraggling = false, tailShape = false, reactions = false,
         singleScattering = false;
    ReactionCSTable *cs = nullptr;
    // Without energy straggling and single scattering the sub-steps carry the
    // range left: each energy is read from the range at the layer's entrance
    // less the path so far, so the sub-steps add up to the whole layer.
    bool carry = false;
    double carriedEnergy = -1, rangeLeft = 0, offset = 0;
};

void MCparticle::SetSpeedFromEnergy()
{
    const double speed = LightSpeedPerNs * BetaFromEnergy(std::max(E, 0.0));
    // (Velocity.SetLength(speed) with the length measured once.)
    const double length = direction.Length();
    if (length <= 0)
        direction.Set(0, 0, speed);
    else if (length > 0)
        direction.Scale(speed / length);
}

double MCparticle::SetSpeedAndMeasure()
{
    SetSpeedFromEnergy();
    return direction.Length();
}

double MCparticle::Scatter(double angle, double azimuth)
{
    const double speed = direction.Length();
    ScatterAtSpeed(speed, angle, azimuth);
    return speed > 0 ? speed : 0;
}

void MCparticle::ScatterAtSpeed(double speed, double angle, double azimuth)
{
    if (!(speed > 0)) return;
    const double inv = 1 / speed;
    // (Plain numbers, not arrays: a sub-step turns the ion once, and arrays
    // would be kept in memory.)
    const double v0 = direction.X() * inv, v1 = direction.Y() * inv, v2 = direction.Z() * inv;
    // e1 = (0, 1, 0) x v, the x axis when v lies along y; e2 = v x e1 (a unit
    // vector already: v and e1 are unit vectors at right angles).
    double e10 = v2, e12 = -v0;
    const double e11 = 0;
    const double n = std::sqrt(e10 * e10 + e12 * e12);
    if (n < 1e-10) {
        e10 = 1;
        e12 = 0;
    } else {
        e10 /= n;
        e12 /= n;
    }
    const double e20 = v1 * e12 - v2 * e11, e21 = v2 * e10 - v0 * e12, e22 = v0 * e11 - v1 * e10;
    const double s = std::sin(angle), c = std::cos(angle);
    const double u0 = s * std::cos(azimuth), u1 = s * std::sin(azimuth);
    direction.Set(speed * (u0 * e10 + u1 * e20 + c * v0), speed * (u0 * e11 + u1 * e21 + c * v1),
                  speed * (u0 * e12 + u1 * e22 + c * v2));
}

void MCparticle::ScatterRandomAzimuth(double angle)
{
    Scatter(angle, RandomAzimuth());
}

void MCparticle::BuildProductAngles(const Celement &ion, double energy, double sigmaPar, double sigmaPerp)
{
    const double mass = ion.A > 0 ? ion.IonMass(ion.Z) : 1;
    const double s1 = sigmaPar * sigmaPar, s2 = sigmaPerp * sigmaPerp, K = energy * mass;
    auto weight = [&](double t) { return MomentumGaussianAtAngle(mass, s1, s2, K, t); };
    double largest = weight(0.001);
    double last = 4.0;
    for (int k = 1; k <= 400; ++k) {
        const double t = 0.01 * k;
        const double w = weight(t);
        largest = std::max(largest, w);
        if (w < largest / 1000) {
            last = t;
            break;
        }
    }
    const int n = std::max(DistributionPointCount, 2);
    distribution shape(1e-4, last, n);
    for (int i = 0; i <= shape.n; ++i) {
        const double t = shape.Abscissa(i);
        shape.values[i] = std::max(0.0, std::sin(t) * weight(t));
    }
    shape.ResetStatistics();
    if (angleSampler && angleSampler->n == n)
        angleSampler->Build(0, last, 3, false, shape);
    else
        angleSampler = std::make_unique<distribution2P>(n, 0, last, 3, false, shape);
}

double MCparticle::DrawProductAngle(const Celement &ion, double energy, bool reuse)
{
    // (A sampler never built has no range: it is built even when reused.)
    if (!reuse || !angleSampler || !(angleSampler->high > angleSampler->low))
        BuildProductAngles(ion, energy, sigmaPar, sigmaPerp);
    return angleSampler ? angleSampler->Random() : 0;
}

int MCparticle::HasProductSampler() const
{
    return angleSampler ? 1 : NoSampler;
}

double MCparticle::RangeWithStraggling(const Creglage &ion, const Compound &material) const
{
    if (E <= 0) return 0;
    double R = ion.Range(E, material); // mg/cm2 along the path
    if (OptionsRecord && OptionsRecord->strag_ene) {
        const double sR = ion.RangeStraggling(E, material);
        if (OptionsRecord->EnerStrag_shape != 0)
            R = std::max(2 * R - RandomLandauEnergy(R, sR), 0.0);
        else
            R = std::max(RandomGauss(R, sR), 0.0);
    }
    return R * 1e-2 / (material.density > 0 ? material.density : 1.0);
}

bool MCparticle::SurvivesReactions(const Creglage &ion, const Compound &material, double energy)
{
    Layer layer(ion, const_cast<Compound &>(material), Straggling()); // the material is only read
    return SurvivesIn(layer, material.Thickness(3), energy);
}

bool MCparticle::SurvivesIn(Layer &layer, double thickness, double energy)
{
    if (!layer.cs) {
        if (!reactions_) reactions_ = std::make_unique<ReactionMemo>();
        layer.cs = &reactions_->Of(layer.ion, layer.material);
        layer.atomsPerMg = AtomsPerMillibarnIn(layer.material, 1.0);
    }
    // Ten slices, each with the total reaction cross section at its entrance energy; the energy falls
    // slice by slice, and the slicing ends where it reaches 0.
    constexpr int Slices = 10;
    const double slice = thickness / Slices, n = layer.atomsPerMg * slice;
    double survival = 1, e = energy;
    for (int k = 0; k < Slices && e > 0; ++k) {
        survival *= std::exp(-n * layer.cs->At(e));
        e = layer.slowing.EnergyAfter(e, slice);
    }
    return survival > RandomUniform();
}

void MCparticle::StopInside(Layer &layer, double entry, double path, double metresPerMg, bool countTime)
{
    // The ion ends its range inside the sub-step: it moves on along its
    // direction by what is left of its range (at most the sub-step's path:
    // the range and the sub-step's loss come from different lookups).
    // Lengthening the position vector by the range instead would move an ion
    // off the axis sideways, away from the block's axis, rather than along
    // its path: an ion flying parallel to the axis 10 mm off it would stop
    // with its x grown and its depth short of its range. Test
    // McParticleTest.AnIonOffTheAxisStopsAlongItsPath.
    const double rest = std::min(std::max(layer.slowing.Range(entry), 0.0), std::fabs(path)) * metresPerMg;
    const double speed = direction.Length();
    if (speed > 0) {
        // x and y in mm, z in m.
        const double mm = rest / speed * 1000;
        position.Set(position.X() + direction.X() * mm, position.Y() + direction.Y() * mm,
                     position.Z() + direction.Z() / speed * rest);
        Depth += direction.Z() / speed * rest;
    }
    if (countTime) length += rest;
    E = 0;
    direction.SetLength(0);
}

int MCparticle::Step(const Creglage &ion, Compound &material, double thickness, bool fine, bool countTime)
{
    Layer layer(ion, material, Straggling());
    double speed = direction.Length();
    return StepIn(layer, thickness, fine, countTime, speed);
}

// (A function of its own: its distribution is a large object, which the
// sub-steps without single scattering need not make room for.)
[[gnu::noinline]] bool MCparticle::SingleScattering(Layer &layer, double E0, double H, double &E1,
                                                    double &scattered)
{
    RuthDistr ruth(layer.ion, E0, layer.material, H, 30, 10);
    if (ruth.status != 1) return true;
    ruth.BuildSampler(DistributionPointCount);
    double after = 0;
    const double a = ruth.DrawAngle(after);
    if (a >= 0 && after > 0) {
        scattered = a;
        E1 = layer.slowing.EnergyAfter(after, H / 2);
    } else if (a >= 0) {
        E1 = 0;
    }
    return E1 > 0;
}

int MCparticle::StepIn(Layer &layer, double thickness, bool fine, bool countTime, double &speed)
{
    const double speed0 = speed;
    if (direction.Z() <= 0) return NotForward;
    const double c = direction.Z() / speed0;
    const double H = thickness / c; // mg/cm2 along the ion's path
    const double E0 = E;
    const bool forward = thickness > 0;
    double E1 = layer.EnergyAfter(E0, H);
    if (!(E1 > 0)) {
        StopInside(layer, E0, H, layer.metresPerMg, countTime);
        return Stopped;
    }
    // Single scattering, drawn from the Rutherford and multiple-scattering
    // distribution of the whole sub-step (fine passages only).
    double scattered = -1;
    if (fine && forward && layer.singleScattering && !SingleScattering(layer, E0, H, E1, scattered)) {
        StopInside(layer, E0, H, layer.metresPerMg, countTime);
        return StoppedAfterScattering;
    }
    if (layer.energyStraggling && !layer.tailShape && forward) {
        E1 = RandomGauss(E1, layer.EnergySigma(E0, H));
        if (!(E1 > 0)) {
            StopInside(layer, E0, H, layer.metresPerMg, countTime);
            return StoppedStraggled;
        }
    }
    // The angular straggling of the sub-step at its entrance energy (mrad).
    const double spread = layer.angularStraggling && forward && scattered < 0
                              ? layer.straggling.Angle(E0, H) * 1e-3
                              : 0;
    E = E1;
    const double speed1 = SetSpeedAndMeasure();
    const double d = H * layer.metresPerMg; // m of path
    if (countTime) {
        length += d;
        tof += d / (0.5 * (speed0 + speed1));
    }
    const double along = d / speed1 * 1000; // x and y in mm, z in m
    position.Set(position.X() + direction.X() * along, position.Y() + direction.Y() * along,
                 position.Z() + c * d);
    Depth += c * d;
    speed = speed1;
    if (scattered >= 0) {
        ScatterAtSpeed(speed1, scattered, RandomAzimuth());
        speed = -1;
    } else if (spread > 0) {
        // The two projected angles are Gaussian of this sigma each, so the
        // polar angle follows Rayleigh's law, drawn from one uniform number.
        // A polar angle drawn as |Gauss(0, sqrt(2) sigma)| has the same mean
        // square but gives the projected angles a kurtosis of 4.5 instead of
        // multiple scattering's 3: behind a layer crossed in one sub-step
        // (a thin foil) too many ions would fly on the axis and too many far
        // out, and the share through a slit behind it would be wrong.
        // Test McParticleTest.AnglesBehindALayerFollowRayleigh.
        const double angle = spread * std::sqrt(-2 * std::log(1 - RandomUniform()));
        ScatterAtSpeed(speed1, angle, RandomAzimuth());
        speed = -1;
    }
    return 1;
}

double MCparticle::MatterPassage(const Creglage &ion, Compound &material, double thickness, bool fine,
                                     bool countTime)
{
    SubStepsTaken = 0;
    if (thickness == 0) return 0;
    double speed = direction.Length(); // (kept by the sub-steps while the ion is not turned)
    if (!(speed >= 1e-20)) return NotMoving;
    const double Eentry = E;
    const double entryCosine = direction.Z() > 0 ? direction.Z() / speed : 1;
    Layer layer(ion, material, Straggling());
    layer.carry = !(layer.energyStraggling && !layer.tailShape) && !(fine && layer.singleScattering);
    int n = 1;
    if (thickness > 0 && direction.Z() > 0) {
        const double c = direction.Z() / speed;
        const double P = thickness * layer.metresPerMg * 1000 / c; // mm of path
        const double G = thickness / c;
        const double R = layer.slowing.Range(Eentry);
        const int k = fine ? 2 : 1;
        if (P > 100 || G > 0.5 * R)
            n = 50 * k;
        else if (P > 10 || G > 0.1 * R)
            n = 10 * k;
        else if (P > 1 || G > 0.03 * R)
            n = 3 * k;
        else
            n = k;
    }
    const double t = thickness / n;
    // The energy straggling of sub-steps of t from the layer's table against the entrance energy.
    if (thickness > 0) layer.straggling.Begin(ion, layer.slowing, material, t);
    const bool reactions = layer.reactions && thickness > 0;
    for (int i = 0; i < n; ++i) {
        // (Three numbers, not a Vector3: that would allocate in every sub-step.)
        const double E0 = E, L0 = length, T0 = tof, D0 = Depth;
        const double x0 = position.X(), y0 = position.Y(), z0 = position.Z();
        ++SubStepsTaken;
        if (speed < 0) speed = direction.Length();
        const int r = StepIn(layer, t, fine, countTime, speed);
        if (r < 0) return r;
        if (reactions && !SurvivesIn(layer, t, E0)) {
            // The reaction happens at a uniform point of the sub-step. The
            // whole state goes back to that point (x and y with the depth,
            // the time with the length), so the place of the reaction lies
            // on the ion's path, also in a passage that counts no length.
            const double f = RandomUniform();
            length = L0 + f * (length - L0);
            tof = T0 + f * (tof - T0);
            Depth = D0 + f * (Depth - D0);
            position.Set(x0 + f * (position.X() - x0), y0 + f * (position.Y() - y0),
                         z0 + f * (position.Z() - z0));
            return LostByReaction;
        }
    }
    if (layer.energyStraggling && thickness > 0) {
        if (layer.tailShape) {
            // The straggling of the whole layer along the entrance direction.
            const double sigma = layer.EnergySigma(Eentry, thickness / entryCosine);
            E = RandomLandauEnergy(E, sigma);
            // A draw at or below 0 means the ion stopped in the layer. It is
            // reported as a stop (a negative code, as a stop inside a
            // sub-step is), not as a passage that lost all the energy: a
            // positive result means the ion came out, and callers that count
            // stops by the sign (the catcher, a range or a gate behind the
            // layer) would take a stopped ion for one that passed.
            if (!(E > 0)) {
                E = 0;
                return StoppedStraggled;
            }
            SetSpeedFromEnergy();
        }
        // Straggling can draw an energy above the entrance energy behind a
        // layer whose loss is small against the straggling; no ion gains
        // energy in matter, so it leaves with its entrance energy.
        if (E > Eentry) {
            E = Eentry;
            SetSpeedFromEnergy();
        }
    }
    if (direction.Z() <= 0) return MovesBackwards;
    const double loss = (Eentry - E) * layer.slowing.MassStripped();
    const double signedLoss = thickness < 0 ? -loss : loss;
    return signedLoss < 0 ? GainedEnergy : signedLoss;
}
