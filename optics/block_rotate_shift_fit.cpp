#include "optics/block_rotate_shift_fit.h"

#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/state/globals.h"

#include <algorithm>
#include <cstdio>

namespace {

// No slits and no angular acceptance; category 2.
void SwitchOffApertures(BLOCK &b)
{
    b.category = 2;
    for (BlockAperture *a : {&b.ApertureX, &b.ApertureY}) {
        a->Slits.Show = 0;
        a->Slits.Use = 0;
        a->Slits.UseApp = 0;
        a->AcceptanceOn = 0;
    }
}

} // namespace

double SettingRigidityAt(BLOCK_Optic &block)
{
    if (!SettingFragment) return 0;
    const double p = block.SettingMomentum();
    const int q = SettingFragment->Z - block.electrons;
    SettingFragment->q = q;
    return BrhoFromMomentum(p, q);
}

BLOCK_Rotate::BLOCK_Rotate(const char *name, BLOCK *after) : BLOCK_Optic(Rotate, name, after)
{
    SwitchOffApertures(*this);
    ConstructionMode = 1;
}

int BLOCK_Rotate::CalcMatrix(bool remote)
{
    if (remote) return 0;
    const int unit = Maps.Own.Unit;
    Maps.Own.SetRotation(Angle);
    Maps.Own.Unit = unit;
    return 1;
}

BLOCK_Shift::BLOCK_Shift(const char *name, BLOCK *after) : BLOCK_Optic(Shift, name, after)
{
    SwitchOffApertures(*this);
    for (int i = 0; i < 6; ++i) Offsets[i] = 0;
}

BLOCK_Fit::BLOCK_Fit(const char *name, BLOCK *after) : BLOCK_Optic(Fit, name, after)
{
    SwitchOffApertures(*this);
}

char *BLOCK_Fit::ConstraintText(char *buffer) const
{
    static const char sizes[] = "XTYPLDR";
    static const char operators[] = "=><";
    char *p = buffer;
    if (!Active) p += std::sprintf(p, "//  ");
    if (Constraint >= 0 && Constraint <= 35)
        p += std::sprintf(p, "R%d%d", Constraint / 6 + 1, Constraint % 6 + 1);
    else if (Constraint >= 36 && Constraint <= 42)
        p += std::sprintf(p, "s %c", sizes[Constraint - 36]);
    else
        p += std::sprintf(p, "T%d", SecondOrderCode);
    // The operator indexes a three-letter table: one outside 0..2 (a block edited in code, not read
    // from a file, which refuses it) would read past it, so it prints as '?'.
    const char op = Operator >= 0 && Operator <= 2 ? operators[Operator] : '?';
    std::sprintf(p, " %c %g", op, Value);
    return buffer;
}

int BLOCK_Fit::DecodeElement(int part, int code) const
{
    if (code == 0) code = SecondOrderCode;
    switch (part) {
    case 1:
        return code / 100 % 10 - 1;
    case 2:
        return code / 10 % 10 - 1;
    case 3:
        return code % 10 - 1;
    default:
        return 0;
    }
}

void BLOCK_Fit::SetSecondOrderElement(int i, int j, int k)
{
    SecondOrderCode = 111 + 100 * i + 10 * std::min(j, k) + std::max(j, k);
}

double BLOCK_Fit::SecondOrderValue(int unit, int code)
{
    if (code == 0) code = SecondOrderCode;
    const int i = DecodeElement(1, code), j = DecodeElement(2, code), k = DecodeElement(3, code);
    // A digit 0 or above 6 in the code would index outside the six 6 x 6 matrices (a read of memory
    // that is no element, or a crash): such a code has no element, and its value is 0.
    if (i < 0 || i > 5 || j < 0 || j > 5 || k < 0 || k > 5) return 0;
    OPTICAL_MATRIX copy(Maps.CumulativeSecond[i]);
    copy.ChangeUnits(unit, 2, i);
    return copy(std::max(j, k), std::min(j, k));
}

double *BLOCK_Fit::SecondOrderElementAddress(int code)
{
    if (code == 0) code = SecondOrderCode;
    const int i = DecodeElement(1, code), j = DecodeElement(2, code), k = DecodeElement(3, code);
    // As above: a code with no element has no address (null), never one outside the matrices.
    if (i < 0 || i > 5 || j < 0 || j > 5 || k < 0 || k > 5) return nullptr;
    OPTICAL_MATRIX &m = Maps.CumulativeSecond[i];
    if (m.Unit == 1) m.ChangeUnits(0, 2, i);
    return &m(std::max(j, k), std::min(j, k));
}
