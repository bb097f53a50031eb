// The quantities the Monte-Carlo transmission observes (codes 0..33), their
// titles, and the value of each for a traced ion at a block.
#pragma once

class BLOCK;
class Creglage;
class MCparticle;

// What the tracing knows of the ion at a block besides its state.
struct McBlockValues
{
    int charge = 1;              // charge of the ion's current stage
    double energyLoss = 0;       // MeV lost in this block (code 13)
    double range = 0;            // mm in this block's material at its entrance energy (code 14)
    double deposition = 0;       // MeV/mm of the current slice (code 15)
    double referenceMomentum = 0; // p0 (MeV/c) of dP/P, McReferenceMomentum
    double ionMass = 0;           // u, the ion's mass at that charge when known (0: asked of the ion)
};

// The quantity codes 0..33: their titles and their values.
namespace MCquantity {

constexpr int Count = 34;
// "X [mm]", "X'(Theta) [mrad]", ... "A-3q", by code.
extern const char *const Titles[Count];

// Taken into a block (13..15), between two blocks (16, 17) or after a block.
bool Into(int code);
bool Between(int code);

// The value of the quantity code for the ion in its state (positions in m
// shown in mm, angles in mrad, velocities in cm/ns) with radialSign
// ("MC_RadialSign") 0: Radial and Angle keep the sign of their X part; 1:
// both absolute; 2: also X' and Y' absolute. dPOption ("dp_selection") 1
// takes dP/P from the momentum along the axis. -777 for code 12 (the
// envelope, drawn by the plot) and a code outside 0..33.
double Value(int code, const MCparticle &p, const Creglage &ion, const McBlockValues &at,
             int radialSign, int dPOption);

// All 34 quantities at once (code 12 and the others as Value).
void Values(double values[Count], const MCparticle &p, const Creglage &ion,
            const McBlockValues &at, int radialSign, int dPOption);

} // namespace MCquantity

// The reference momentum p0 (MeV/c, at least 1e-5) of dP/P after the block
// for the ion at the run's reference energy: the momentum the spectrometer
// passes at the block when it is not matter; behind matter, that of the
// nearest earlier block that is not matter, carried through the energy
// losses of the matter blocks between it and this one; for the
// Stripper, that of the next enabled block or, when it is matter, the one
// after (the Stripper's own when that one is missing or a Faraday cup; 1e10
// without a Stripper).
double McReferenceMomentum(const BLOCK *block, const Creglage &ion, double referenceEnergy);
