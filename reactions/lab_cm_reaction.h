// The two-body reaction A + B -> C* + D* that the laboratory to centre-of-mass
// conversion of differential cross sections works on: the beam A with its
// energy per nucleon, the target nucleus B, the detected fragment C and the
// residual D that balances protons and neutrons; the excitation energies of
// the products, the mass excesses of the effective mass table and the Q value
// from them. Each participant stands for one isotope (natural flags cleared).
#pragma once

#include "core/nuclei/element.h"

class TwoBodyReactionTable;

class LabCmReaction
{
public:
    enum Index { Beam, Target, Fragment, Residual };

    Cproj beam;
    Celement target, fragment, residual;
    double excitation[4] = {0, 0, 0, 0}; // MeV, in the order of Index
    double massExcess[4] = {0, 0, 0, 0}; // MeV, -777 when the mass table has none

    LabCmReaction(const Cproj &beam, const Celement &target, const Celement &fragment);

    const Celement &Participant(int i) const;
    // D = A + B - C in Z and N. A fragment that beam and target cannot give
    // (Z of D below 0 or above 200, N below 0) turns the reaction into
    // elastic scattering: C becomes the beam's nucleus, D the target's. Z = N
    // = 0 leaves D the photon. The mass excesses are looked up again.
    void MakeResidual();
    // A new beam (nucleus and energy), target or fragment; D follows.
    void SetBeam(const Cproj &beam);
    void SetTarget(const Celement &target);
    void SetFragment(const Celement &fragment);

    // True when every participant's mass excess is known.
    bool MassesKnown() const;
    // ME + Ex of A and B minus those of C and D, MeV (only meaningful when
    // MassesKnown()).
    double QValue() const;

    // The record's six particles take the four nuclei with their excitation
    // energies, its Q value is recomputed from the rest energies and its
    // tables at the beam's energy per nucleon.
    void WriteTo(TwoBodyReactionTable &record) const;

private:
    void LookUpMassExcesses();
};
