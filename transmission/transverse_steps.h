// What the transverse steps of the transport (positions and slits, angles
// and angular acceptance, the set transforms) share: the reference momenta
// of the current block, the cut shapes of each block built once per set-up,
// the first-order rows they read and the columns of a plane in the carried
// set.
#pragma once

#include "core/distributions/distribution.h"
#include "core/distributions/distribution_set.h"
#include "transmission/transport.h"

#include <vector>

class BLOCK;
class BlockAperture;
class OPTICAL_MATRIX;
class TargetDistributionGroup;

// The reference momentum (MeV/c) of each plane at the current block, written
// by the position step and read by the angle step.
extern double PlaneReferenceMomentum[2];

// The shapes of a block's cuts, which depend only on the block: the slit
// gate of each plane (and its mirror image), the acceptance rectangle of
// each plane and, for a finger-slit drift, the finger mask.
struct BlockCutShapes
{
    distribution gate[2];
    distribution mirroredGate[2];
    distribution acceptance[2];
    distribution fingers;
    bool hasFingers = false;
    std::vector<double> key; // what they were built from
};
// The shapes of the block for the current set-up (built on first use, again
// when the block's slits, acceptances, fingers or the options changed).
const BlockCutShapes &CutShapesOf(const BLOCK *block);

// The four first-order coefficients of one row of a map for a plane (0 X,
// 1 Y): own position, own angle, other position, other angle. A coefficient
// below 1e-8 in absolute value counts as 0.
struct PlaneRow
{
    double own = 0, ownAngle = 0, other = 0, otherAngle = 0;
};
PlaneRow MapRow(const OPTICAL_MATRIX &m, int row, int plane);

// Columns of a plane in the carried set.
inline int PositionColumn(int plane)
{
    return ColumnX + plane;
}
inline int AngleColumn(int plane)
{
    return ColumnAngleX + plane;
}

BlockAperture &ApertureOf(BLOCK *block, int plane);
TargetDistributionGroup &PlaneGroup(BLOCK_Cible *target, int plane);

// The step's result as the observer of the transport steps sees it.
double ObserveStep(TransportStep step, BLOCK *block, Ccalc &fragment, double result);

// Writes a distribution to the debug output labelled with the text in
// quotes, "-block", the block's name and the plane.
void BlockDebugDump(const distribution &d, const char *text, const BLOCK *block, int plane);

// A copy of the intensity column of a set (regridded, so its abscissae are
// uniform) as a plain distribution.
void IntensityOf(const DistributionSet &set, distribution &out);

// Whether a block behind this one reads the distributions carried from the
// target (the initial positions and angles and the first gate of each
// plane): an optical block, a rotation or shift, a gas-filled separator, a
// matter block with slits or one that produces fragments.
bool TargetPlanesReadBehind(const BLOCK *block);

// For a work copy: the set's argument made the given column, only the given
// columns (the intensity first) re-expressed in it; when the set needs
// regridding, these are resampled onto the uniform grid of the new argument,
// each as the full regrid would resample it, and the others are left stale
// (the set stays marked as not regridded). True when that partial regrid was
// made.
bool RegridColumns(DistributionSet &set, int argument, const int *columns, int count);
// The set's intensity as a function of the given column on the grid a full
// regrid would give, the set itself left as it is.
void IntensityAgainst(const DistributionSet &set, int argument, distribution &out);
