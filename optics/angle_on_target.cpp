/*
 * Computes the settings of two bending magnets from the rigidity and the target angle, and finds a
 * rigidity in the block chain. Calculate can be called again on the same object, since it sets
 * valid22M anew each time.
 */
#include "optics/angle_on_target.h"

#include "optics/block.h"
#include "optics/block_optic.h"

void AngleOnTarget::Calculate(double brho, double targetAngle)
{
    angleDP2 = 0.395 * targetAngle + 30;
    angle22M = 1.395 * targetAngle;
    const double rhoDP2 = angleDP2 >= 1 ? 60 / angleDP2 : 60;
    fieldDP2 = 10 * brho / rhoDP2;
    currentDP2 = CurrentDP2(fieldDP2);
    // The angle in radians, kept above zero so that the division by s below stays finite at target
    // angle 0.
    double s = angle22M * 0.017453292519943;
    if (s < 1e-6) s = 1e-6;
    const double pole = -0.067 * brho + 0.452961;
    valid22M = pole > 0;
    if (!valid22M) {
        field22M = current22M = -777;
        return;
    }
    // With brho 2 and targetAngle 10 the pole term is 0.319, s is 0.2435, the radius 1.31 m and
    // the field 15.3 kG.
    field22M = 10 * brho / (pole / s);
    const double F = field22M;
    current22M = 30.38395 * F - 0.76498 + 0.108544 * F * F;
}

double AngleOnTarget::CurrentDP2(double B)
{
    // The branches nearly meet at 14.9 kG: 799.6 A from the first, 800.4 A from the second.
    return B < 14.9 ? -0.057552 * B * B + 56.206913 * B - 25.124 : 79.26568 * B * B - 2291.50675 * B + 17346.1061;
}

double FirstSelectingBrhoAfterStripper()
{
    if (!StripperBlock) return 0;
    for (BLOCK *block = BLOCK::NextEnabled(StripperBlock); block; block = BLOCK::NextEnabled(block))
        if (block->IsSelecting())
            if (auto *optic = dynamic_cast<BLOCK_Optic *>(block)) return optic->GetBrho();
    return 0;
}
