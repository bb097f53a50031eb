/*
 * Turns the state of one traced ion into the numbers that the Monte-Carlo quantities stand for.
 * Value and Values both build an IonState, which derives charge, mass, beta, gamma and momentum
 * once; its switch then picks or combines them by code. What the particle does not hold, such as
 * energy loss, range and the reference of dP/P, comes in through McBlockValues.
 * McReferenceMomentum works out that reference by walking the chain of blocks, so the caller has
 * to store its result there before dP/P is asked for.
 */
#include "transmission/mc_quantity.h"

#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/nuclei/material.h"
#include "optics/block.h"
#include "transmission/mc_particle.h"

#include <algorithm>
#include <cmath>

// Indexed by quantity code, so the order must match the cases of IonState::Value; a new quantity
// needs an entry here, a case there and a larger Count.
const char *const MCquantity::Titles[MCquantity::Count] = {
    "X [mm]",           "X'(Theta) [mrad]",    "Y [mm]",
    "Y'(Phi) [mrad]",   "dP/P [%]",            "Radial [mm]",
    "Angle [mrad]",     "Energy [MeV/u]",      "TKE [MeV]",
    "Momentum [MeV/c]", "Brho [T*m]",          "Erho [MJ/C]",
    "Length [m]",       "Energy Loss [MeV]",   "Range [mm]",
    "Z [mm]",           "Time of flight [ns]", "Length [m]",
    "Velocity   [cm/ns]", "Velocity_Z [cm/ns]", "Velocity_X [cm/ns]",
    "Velocity_Y [cm/ns]", "Velocity_XY [cm/ns]", "Beta",
    "Gamma",            "Mass (amu)",          "A (mass number)",
    "Z (atomic number)", "N (neutron number)", "q (ion charge)",
    "Z-q",              "A/q",                 "A-2q",
    "A-3q"};

bool MCquantity::Into(int code)
{
    return code >= 13 && code <= 15;
}

bool MCquantity::Between(int code)
{
    return code == 16 || code == 17;
}

namespace {

// What every quantity of one ion at one block is computed from.
struct IonState
{
    // References, not copies: a state is valid only while the particle, ion and block values it
    // was built from exist, which holds for its uses within Value and Values.
    const MCparticle &p;
    const Creglage &ion;
    const McBlockValues &at;
    int radialSign, dPOption, q;
    double M, E, beta, gamma, momentum, vz, vxy, sign;

    IonState(const MCparticle &p, const Creglage &ion, const McBlockValues &at, int radialSign, int dPOption)
        : p(p), ion(ion), at(at), radialSign(radialSign), dPOption(dPOption)
    {
        // A charge below 1 counts as 1, so the divisions by q for Brho and A/q stay finite; code
        // 29 then shows that 1 as well.
        q = at.charge < 2 ? 1 : at.charge;
        M = at.ionMass > 0 ? at.ionMass : ion.IonMass(q);
        E = std::max(p.E, 0.0);
        beta = BetaFromEnergy(E);
        gamma = GammaFromEnergy(E);
        momentum = M * AtomicMassUnitMeV * beta * gamma;
        const Vector3 &v = p.direction;
        // Keeps the slopes finite: an ion with vz <= 0 and a noticeable transverse speed shows an
        // angle near 90 degrees, about 1571 mrad. Velocity_Z still uses the unclamped component.
        vz = std::max(v.Z(), 1e-10);
        vxy = std::hypot(v.X(), v.Y());
        sign = v.X() < 0 ? -1 : 1;
    }
    double Value(int code) const;
};

double IonState::Value(int code) const
{
    const Vector3 &v = p.direction;
    auto absIf = [](double x, bool a) { return a ? std::fabs(x) : x; };
    switch (code) {
    case 0:
        return p.position.X();
    case 1: return absIf(1000 * std::atan(v.X() / vz), radialSign == 2);
    case 2:
        return p.position.Y();
    case 3: return absIf(1000 * std::atan(v.Y() / vz), radialSign == 2);
    case 4: {
        const double p0 = at.referenceMomentum;
        if (!(p0 > 0)) return 0;
        double pm = momentum;
        // The cosine to the axis scales the momentum before the comparison: with p0 = 1000 and
        // 1010 MeV/c the result is 1 per cent, but a cosine of 0.995 makes it 1004.95 and so
        // 0.495.
        if (dPOption == 1) {
            const double speed = v.Length();
            pm *= speed > 0 ? v.Z() / speed : 1;
        }
        return (pm - p0) / p0 * 100;
    }
    case 5: {
        const double r = std::hypot(p.position.X(), p.position.Y());
        // The sign comes from the X position, whereas Angle takes it from the X velocity, so the
        // two can differ for one ion.
        return radialSign >= 1 ? r : (p.position.X() < 0 ? -r : r);
    }
    case 6: {
        const double a = 1000 * std::atan(vxy / vz);
        return radialSign >= 1 ? a : sign * a;
    }
    case 7: return E;
    case 8: return E * M;
    case 9: return momentum;
    // From MeV/c to T*m: 29979.2458 MeV/c at q = 10 gives 10 T*m.
    case 10: return momentum / (q * 299.792458);
    case 11: return ErhoFromEnergy(E, M, q) * 1e-6;
    case 13: return at.energyLoss;
    case 14: return at.range;
    case 15: return at.deposition;
    case 16:
        return p.tof;
    case 17:
        return p.length;
    case 18: return beta * 29.9792458;
    case 19: return 100 * v.Z();
    case 20: return 100 * v.X();
    case 21: return 100 * v.Y();
    case 22: return 100 * sign * vxy;
    case 23: return beta;
    case 24: return gamma;
    case 25: return M;
    case 26: return ion.A;
    case 27: return ion.Z;
    case 28: return ion.N;
    case 29: return q;
    case 30: return ion.Z - q;
    case 31: return double(ion.A) / q;
    case 32: return ion.A - 2 * q;
    case 33: return ion.A - 3 * q;
    default: return -777;
    }
}

} // namespace

double MCquantity::Value(int code, const MCparticle &p, const Creglage &ion, const McBlockValues &at,
                       int radialSign, int dPOption)
{
    return IonState(p, ion, at, radialSign, dPOption).Value(code);
}

void MCquantity::Values(double values[MCquantity::Count], const MCparticle &p, const Creglage &ion,
                      const McBlockValues &at, int radialSign, int dPOption)
{
    const IonState state(p, ion, at, radialSign, dPOption);
    for (int code = 0; code < MCquantity::Count; ++code) values[code] = state.Value(code);
}

namespace {
// The momentum (MeV/c) behind the matter block for the ion that enters it with p.
double ThroughMatter(const BLOCK *b, const Creglage &ion, double p)
{
    // A momentum already at 0 is passed on unchanged, so an ion stopped in one block stays at 0
    // through the later ones.
    if (!b->material || !(p > 0)) return p;
    const double E = ion.EnergyFromMomentum(p);
    const double after = ion.EnergyAfter(E, *b->material, BlockThickness(b));
    return after > 0 ? ion.MomentumFromEnergy(after, 0) : 0;
}

double PassedAt(const BLOCK *b, const Creglage &ion, double E)
{
    return const_cast<BLOCK *>(b)->GetMomentum(ion, E, false);
}

double StripperReference(const Creglage &ion, double E)
{
    const BLOCK *s = StripperBlock;
    if (!s) return 1e10;
    const BLOCK *next = BLOCK::NextEnabled(s);
    if (next && next->IsMatter()) next = BLOCK::NextEnabled(next);
    if (!next || next->kind == BLOCK::FaradayCup) return PassedAt(s, ion, E);
    return PassedAt(next, ion, E);
}
} // namespace

double McReferenceMomentum(const BLOCK *block, const Creglage &ion, double referenceEnergy)
{
    // Stands for "no reference": against 1e10, dP/P of an ordinary momentum comes out near -100
    // per cent.
    double p0 = 1e10;
    if (!block) return p0;
    if (block == StripperBlock) {
        p0 = StripperReference(ion, referenceEnergy);
    } else if (!block->IsMatter()) {
        p0 = PassedAt(block, ion, referenceEnergy);
    } else {
        // Back to the nearest block that is not matter (or the Stripper),
        // then forward through the matter blocks in between.
        const BLOCK *from = BLOCK::PrevEnabledNonFit(block);
        while (from && from != StripperBlock && from->IsMatter()) from = BLOCK::PrevEnabledNonFit(from);
        p0 = !from ? 1e10 : from == StripperBlock ? StripperReference(ion, referenceEnergy)
                                                   : PassedAt(from, ion, referenceEnergy);
        // Ends before block itself, whose own thickness is not applied. Without a starting block
        // the loop does not run and 1e10 remains.
        for (const BLOCK *b = from ? BLOCK::NextEnabledNonFit(from) : nullptr; b; b = BLOCK::NextEnabledNonFit(b)) {
            if (b == block) break;
            if (b->IsMatter()) p0 = ThroughMatter(b, ion, p0);
        }
    }
    // The floor keeps p0 positive even when the ion stops in the matter on the way, so code 4
    // still divides by a usable number.
    return std::max(p0, 1e-5);
}
