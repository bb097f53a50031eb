// Five-point representation of one fragment for the detector observables:
// the energies at the mean minus and plus one sigma, at the mean minus and
// plus three sigma, and a width point carrying the intrinsic widths (beam
// size, straggling, RF kick) that the four energy points cannot express.
// The points move through each block's first-order map as momentum
// deviations from the block's reference momentum and are cut at slits.
//
// Units: positions mm, energies MeV/u, momenta MeV/c, dispersions mm per %.
#pragma once

#include <cstdint>

class BLOCK;
class Creglage;
class MATRIX;

struct SigmaPoint
{
    uint8_t xRepaired = 0; // x replaced by extrapolation (RepairCrossings)
    uint8_t yRepaired = 0;
    double x = 0; // mm; the width point: the horizontal width term
    double y = 0;
    const Creglage *pointIon = nullptr;
    double pointEnergy = 0; // MeV/u; the width point: the energy width term
};

class SigmaPointTracker
{
public:
    // In this order: P(-1), P(+1), P(-3), P(+3) and the width point W.
    SigmaPoint lower1, upper1, lower3, upper3, width;
    SigmaPoint *points[5] = {&lower1, &upper1, &lower3, &upper3, &width};
    Creglage *ownIon = nullptr; // the tracker's own copy of the ion

    // Energies E -+ sigma and E -+ 3 sigma (not clamped), positions seeded at
    // -+1e-10 and -+3e-10 mm so that their order follows the energies; W holds
    // the two widths.
    SigmaPointTracker(const Creglage &ion, double widthX, double widthY, double meanEnergy,
                      double sigmaEnergy);
    ~SigmaPointTracker();
    SigmaPointTracker(const SigmaPointTracker &) = delete;
    SigmaPointTracker &operator=(const SigmaPointTracker &) = delete;

    // Energies of the four points from mean and sigma, clamped at 0;
    // positions unchanged.
    void SetEnergies(double mean, double sigma);
    // A new ion (copied into ownIon) for all points, with new energies.
    void Restart(const Creglage &ion, double mean, double sigma);
    void ShiftX(double d);
    void ShiftY(double d);
    double MeanEnergy() const { return (lower1.pointEnergy + upper1.pointEnergy) / 2; }
    double SigmaE() const;
    double SigmaX() const;
    double SigmaY() const;
    double LowerEnergy() const;
    double UpperEnergy() const;
    double MomentumSpread() const;
    // Moves the points through a first-order map (x, theta, y, phi, l, delta;
    // delta in per cent) as deviations from the reference momentum; nothing
    // for a reference momentum <= 0.
    void Transport(const MATRIX &R, double referenceMomentum);
    // Outer points put back outside the inner ones where they crossed.
    void RepairCrossings();
    // Momentum (MeV/c) of a point with its own ion.
    static double Momentum(const SigmaPoint &p);
};

// Cuts the tracker at the block's slits (planes whose slit-cut flag is set),
// with the dispersions (mm/%) at the block.
void ApplySlitCuts(SigmaPointTracker &tracker, BLOCK *block, double dispersionX, double dispersionY);
// One plane: position[] and other[] the points' coordinates (P(-1), P(+1),
// P(-3), P(+3)), momenta[] their momenta; repaired flags of P(-3) and P(+3).
// True when the points were changed.
bool CutPlaneAtSlit(double position[4], double other[4], double momenta[4], bool repairedLow3,
                    bool repairedHigh3, double edge1, double edge2, double dispersion);
