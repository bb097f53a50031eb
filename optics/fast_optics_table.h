// The fast optics table: every enabled optical block up to the first enabled
// Faraday cup, one row each, with its main optical settings as texts, and
// the edits that table offers on apertures, slits, shapes and fit flags.
#pragma once

#include <QString>
#include <vector>

class BLOCK;

// The listed blocks in beam order.
std::vector<BLOCK *> FastOpticsBlocks();

// Text of column 1..13 of a block's row: name, start (m), length (m), field
// or voltage, rigidity, drift kind or bending angle, aperture or bending
// radius, effective or arc length, second order, matrix update mode or Z-q,
// the use flags of acceptances, apertures and slits, map link or fit flags
// or constraint, and the scheme letter. A column with nothing to show holds
// one blank. Reading an electrostatic dipole stores its voltage (field x
// gap) as it shows it.
QString FastOpticsCellText(BLOCK *block, int column);

// A multipole (magnetic, with length) and an electrostatic quadrupole (with
// length), as the table treats them.
bool IsFastMultipole(const BLOCK *block);
bool IsFastElectrostaticQuad(const BLOCK *block);

// The ten values of the panel, by index: 0..3 the X and Y slit edges (minus,
// plus), 4..7 the X and Y aperture limits (lower, upper), 8 and 9 the X and
// Y angular acceptances (mrad). A typed edge or limit is kept and the
// opposite one moved 1 mm beyond it when they cross. Returns the value
// stored, which differs from v when the slit record corrected it.
double StoreFastOpticsValue(BLOCK *block, int index, double v);
// The value of one of the ten, as the block holds it.
double FastOpticsValue(const BLOCK *block, int index);

// An ellipse needs both planes: a shape (acceptance, aperture, slits) that
// is an ellipse with only one of its two use flags on becomes a rectangle.
void KeepShapesConsistent(BLOCK *block);

// The fit flags of the panel: the quadrupole (and, for a magnetic
// multipole, sextupole) field fit of a drift, the "Active" flag of a
// fitting-constraint block. An electrostatic quadrupole has one field only:
// its second flag is never written.
void SetFastFitFlags(BLOCK *block, bool first, bool second);
