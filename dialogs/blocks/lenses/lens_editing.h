// Pieces shared by the multipole and electrostatic-quadrupole editors: the
// caption of the effective-length button, the setting fragment's name at a
// drift block, their two messages, the floor of the rigidities they rescale
// by, and a copy of the block's own maps that Cancel puts back.
#pragma once

#include "optics/matrix.h"

#include <QString>

#include <cstdint>

class BLOCK_Drift;
class BlockMatrixFeature;
class QWidget;

// "L_eff (effective length) \n mode:<gap><name>" with the block's mode name
// from names (four of them), and " [c=0.70]" in the calculated mode.
QString EffectiveLengthCaption(const BLOCK_Drift *block, const char *const names[4], const char *gap);
// The setting fragment at the block (charge of the nearest selecting block
// before it) as a rich text: mass number as a superscript, then the symbol.
QString SettingFragmentName(BLOCK_Drift *block);
// OK with cells edited since the last matrix: "Recalculate?", true for Yes.
bool AskToRecalculate(QWidget *parent);
// Cancel after the matrix was computed or accepted: the matrix stays.
void WarnMatrixKept();
// The rigidity a field or voltage is rescaled by, held off zero in
// magnitude at floor as the block's own rescaling does (0.001 T m for
// magnetic, 0.01 J/C for electric rigidities).
double RescalingRigidity(double rigidity, double floor);

// The block's own maps (first and second order, the second-order flag) as
// taken, to be put back by a Cancel.
struct OwnMapsCopy
{
    OPTICAL_MATRIX own;
    OPTICAL_MATRIX second[6];
    uint8_t secondOrder = 0;

    void Take(const BlockMatrixFeature &maps);
    void PutBack(BlockMatrixFeature &maps) const;
};
