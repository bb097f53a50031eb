/*
 * Keeps the four participants of a two-body reaction consistent with one another. Each setter ends
 * in MakeResidual, which rebalances D and looks the mass excesses up again, so that QValue works
 * on current masses. The members are public: code that writes a nucleus directly has to call
 * MakeResidual itself. WriteTo then hands the finished state to a reaction table.
 */
#include "reactions/lab_cm_reaction.h"

#include "reactions/two_body_reaction.h"

namespace {

constexpr double Missing = -777;
constexpr int EffectiveMassTable = 201;

// The nucleus as one isotope, fully stripped.
Celement Isotope(const Celement &nucleus)
{
    Celement isotope(nucleus);
    isotope.natural = false;
    isotope.Set(isotope.Z, isotope.N, 0);
    return isotope;
}

} // namespace

LabCmReaction::LabCmReaction(const Cproj &beam_, const Celement &target_, const Celement &fragment_)
    : beam(beam_), target(Isotope(target_)), fragment(Isotope(fragment_)), residual(target)
{
    beam.natural = false;
    MakeResidual();
}

const Celement &LabCmReaction::Participant(int i) const
{
    switch (i) {
    case Beam:
        return beam;
    case Target:
        return target;
    case Fragment:
        return fragment;
    default:
        return residual;
    }
}

void LabCmReaction::MakeResidual()
{
    const int Zr = target.Z + beam.Z - fragment.Z;
    const int Nr = target.N + beam.N - fragment.N;
    // Carbon-12 on carbon-12 with an alpha as C gives Zr = Nr = 10, neon-20. On a failed balance
    // both C and D are replaced, so the chosen fragment is lost.
    if (Zr >= 0 && Zr <= 200 && Nr >= 0) {
        residual.natural = false;
        residual.Set(Zr, Nr, 0);
    } else {
        fragment = Isotope(beam);
        residual = target;
    }
    LookUpMassExcesses();
}

void LabCmReaction::SetBeam(const Cproj &newBeam)
{
    beam = newBeam;
    beam.natural = false;
    MakeResidual();
}

void LabCmReaction::SetTarget(const Celement &newTarget)
{
    target = Isotope(newTarget);
    MakeResidual();
}

void LabCmReaction::SetFragment(const Celement &newFragment)
{
    // A chosen fragment keeps its natural-element flag, as it was given;
    // the beam, the target and a fragment reset for them stand for one
    // isotope.
    fragment = Isotope(newFragment);
    // Isotope has cleared the flag, so it is put back here, before MakeResidual; the elastic
    // fallback there clears it again.
    fragment.natural = newFragment.natural;
    MakeResidual();
}

void LabCmReaction::LookUpMassExcesses()
{
    for (int i = 0; i < 4; ++i) {
        double error = 0;
        massExcess[i] = Participant(i).MassExcessByMethod(&error, EffectiveMassTable);
    }
}

bool LabCmReaction::MassesKnown() const
{
    // A single unknown mass is enough to make the sum in QValue meaningless.
    for (double m : massExcess)
        if (m == Missing) return false;
    return true;
}

double LabCmReaction::QValue() const
{
    return massExcess[Beam] + excitation[Beam] + massExcess[Target] + excitation[Target] -
           massExcess[Fragment] - excitation[Fragment] - massExcess[Residual] - excitation[Residual];
}

void LabCmReaction::WriteTo(TwoBodyReactionTable &record) const
{
    record.projectile.Reset(beam, excitation[Beam], 0);
    record.target.Reset(target, excitation[Target], 0);
    record.ejectile.Reset(fragment, excitation[Fragment], 0);
    record.residue.Reset(residual, excitation[Residual], 0);
    // The CM particles copy the record's own ejectile and residue, which must therefore be reset
    // first.
    record.ejectileCM.Reset(record.ejectile, excitation[Fragment], 0);
    record.residueCM.Reset(record.residue, excitation[Residual], 0);
    record.ComputeQ(false);
    record.Compute(beam.energy);
}
