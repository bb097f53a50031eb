// Half-life models of alpha decay, proton radioactivity and spontaneous
// fission.
#include "core/nucleardata/half_life_models.h"

#include "core/nucleardata/barrier_penetration.h"
#include "core/nucleardata/nuclear_properties.h"
#include "core/nucleardata/orbital_table.h"
#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/state/options_record.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double Missing = -777.0;
constexpr double SecondsPerYear = 365.2422 * 86400.0;
} // namespace

double ViolaSeaborgLog10HalfLife(int Z, double Q, bool oddZ, bool oddN)
{
    // log10 T(s) = (a Z + b) / sqrt(Q) + c Z + d + h, Sobiczewski, Patyk and
    // Cwiok 1989: a = 1.66175, b = -8.5166, c = -0.20228, d = -33.9069;
    // hindrance h = 0.772 (odd Z), 1.066 (odd N), 1.114 (odd-odd).
    const double hindrance = oddZ && oddN ? 1.114 : oddZ ? 0.772 : oddN ? 1.066 : 0.0;
    return (1.66175 * Z - 8.5166) / std::sqrt(Q) - 0.20228 * Z - 33.9069 + hindrance;
}

double RenXuLog10HalfLife(int Z, int N)
{
    // log10 T(yr) = 21.08 + c1 x / A + c2 x^2 / A + c3 x^3 / A + c4 x (N - Z - 52)^2 / A
    // with x = Z - 90 and c1 = -548.825021, c2 = -5.359139, c3 = 0.767379,
    // c4 = -4.282220 (Ren and Xu 2005, even-even nuclei; the seniority term
    // of odd nuclei is left at 0).
    const double A = Z + N, x = Z - 90.0, d = N - Z - 52.0;
    const double logYears =
        21.08 + (-548.825021 * x - 5.359139 * x * x + 0.767379 * x * x * x - 4.282220 * x * d * d) / A;
    return logYears + std::log10(SecondsPerYear);
}

double Celement::AlphaHalfLife(int formula) const
{
    if (formula != AlphaViolaSeaborgSpc || Z < 3 || N < 3) return Missing;
    const double Q = MassDerivedValue(MqQalpha, nullptr, EffectiveMassMethod, false);
    if (Q == Missing || Q <= 0) return Missing;
    const double logT = ViolaSeaborgLog10HalfLife(Z, Q, IsOddZ(), IsOddN());
    return std::pow(10.0, std::min(logT, 300.0));
}

double Celement::ProtonHalfLife() const
{
    if (Z < 2) return Missing;
    if (!ShellOrbitals) ShellOrbitals = new OrbitalTable();
    const double r0 =
        OptionsRecord && OptionsRecord->ProtonDecayRadius > 0 ? OptionsRecord->ProtonDecayRadius : 1.17;
    double width = 0;
    // One proton from the orbital of the last proton of the spherical shell model.
    const double S1p = MassDerivedValue(MqS1p, nullptr, EffectiveMassMethod, false);
    if (S1p != Missing && S1p < 0) {
        const ShellSubLevel *level = ShellOrbitals->LevelOfNucleon(Z);
        const int l = level && level->orbital ? level->orbital->l : 0;
        if (l <= MaxPartialWave && CoulombBarrierPenetration(A - 1, Z - 1, 1, 1, l, r0, -S1p) == 0 &&
            PartialWidthTable[l] > 0)
            width += PartialWidthTable[l];
    }
    // Two protons emitted together as an s-wave Z = 2, A = 2 cluster.
    const double S2p = Z > 2 ? MassDerivedValue(MqS2p, nullptr, EffectiveMassMethod, false) : Missing;
    if (S2p != Missing && S2p < 0 && CoulombBarrierPenetration(A - 2, Z - 2, 2, 2, 0, r0, -S2p) == 0 &&
        PartialWidthTable[0] > 0)
        width += PartialWidthTable[0];
    if (width <= 0) return Missing;
    return HbarMeVs * std::log(2.0) / width;
}

double Celement::SpontaneousFissionHalfLife(int formula) const
{
    // The fit covers Z >= 90; below, fission is far slower than any other
    // decay and the cubic of the fit turns meaningless.
    if (formula != FissionRenXu2005) return Missing;
    if (Z < 90) return 1e20;
    const double logT = RenXuLog10HalfLife(Z, N);
    return std::pow(10.0, std::min(logT, 300.0));
}
