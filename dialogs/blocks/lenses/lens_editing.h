// Pieces shared by the multipole and electrostatic-quadrupole editors: the
// caption of the effective-length button, the setting fragment's name at a
// drift block, and the validators of their cells.
#pragma once

#include <QString>

class BLOCK_Drift;
class QLineEdit;

// "L_eff (effective length) \n mode:<gap><name>" with the block's mode name
// from names (four of them), and " [c=0.70]" in the calculated mode.
QString EffectiveLengthCaption(const BLOCK_Drift *block, const char *const names[4], const char *gap);
// The setting fragment at the block (charge of the nearest selecting block
// before it) as a rich text: mass number as a superscript, then the symbol.
QString SettingFragmentName(BLOCK_Drift *block);
// A number validator in standard notation with 4 decimals.
void SetCellRange(QLineEdit *edit, double low, double high);
