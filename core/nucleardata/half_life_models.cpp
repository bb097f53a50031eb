// Half-life models of alpha decay, proton radioactivity and spontaneous
// fission.
#include "core/nucleardata/half_life_models.h"

#include "core/nucleardata/barrier_penetration.h"
#include "core/nucleardata/decay_modes.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nucleardata/nuclear_properties.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/nucleardata/orbital_table.h"
#include "core/nucleardata/proton_resonance.h"
#include "core/nuclei/element.h"
#include "core/state/options_record.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr double Missing = -777.0;
constexpr double Stable = 1e20;
// The settings come from the options record; the chart and data-base
// lookups also run where no options record exists (tools and checks that
// load only the nuclear data), and dereferencing the missing record would
// crash them: there the ini defaults of each setting stand.
constexpr double SecondsPerYear = 31556926.0;
// Mass method of the liquid-drop formula, variant 1.
constexpr int LiquidDropVariant1 = 10001;

double AtMostStable(double seconds)
{
    return std::min(seconds, Stable);
}

// Ren and Xu, Nucl. Phys. A 759 (2005) 64, equation 5 (shift 90, with the
// odd-nucleus term h) and equation 6 (shift 92 for odd nuclei, no h): decimal
// logarithm of years.
double RenXuLog10Years(int Z, int N, int shift, double h)
{
    const double A = Z + N, x = Z - shift, d = N - Z - 52.0;
    return 21.08 + (-548.825021 * x - 5.359139 * x * x + 0.767379 * x * x * x - 4.28222 * x * d * d) / A + h;
}

// Orbital momentum of the shell holding the Z-th proton (0 when unknown).
int ShellOrbitalMomentum(int Z)
{
    if (!ShellOrbitals) ShellOrbitals = new OrbitalTable();
    const ShellSubLevel *level = ShellOrbitals->LevelOfNucleon(Z);
    return level && level->orbital ? level->orbital->l : 0;
}

// Width of index k (l = k - 1) after a call that computed l = 0..lmax.
double WidthOfIndex(int k)
{
    if (k < 1 || k - 1 > MaxPartialWave) return 0;
    return PartialWidthTable[k - 1];
}

double EmissionWidths(int code, double Ad, double Zd, double Ae, double Ze, int count, double r0, double Q)
{
    const int ad = int(std::lround(Ad)), zd = int(std::lround(Zd));
    const int ae = int(std::lround(Ae)), ze = int(std::lround(Ze));
    // The width table holds l = 0..MaxPartialWave: a larger count would
    // write past its end.
    count = std::min(count, MaxPartialWave);
    // A failed calculation must not leave the widths of an earlier one to be
    // read as this nucleus's.
    for (int l = 0; l <= count; ++l) PartialWidthTable[l] = 0;
    return code == 0 ? CoulombBarrierPenetration(ad, zd, ae, ze, count, r0, Q)
                     : PenetrationApproximation(ad, zd, ae, ze, count, r0, Q);
}
} // namespace

double HalfLifeOfWidth(double width)
{
    return 4.575e-22 / std::max(width, 1e-50);
}

double ProtonEmissionWidths(double Ad, double Zd, double Ae, double Ze, int count, double r0, double Q)
{
    const int code = OptionsRecord ? OptionsRecord->ProtonDecayCode : 1;
    return EmissionWidths(code, Ad, Zd, Ae, Ze, count, r0, Q);
}

double ClusterEmissionWidths(double Ad, double Zd, double Ae, double Ze, int count, double r0, double Q)
{
    const int code = OptionsRecord ? OptionsRecord->ClusterEmissionCode : 1;
    return EmissionWidths(code, Ad, Zd, Ae, Ze, count, r0, Q);
}

double AlphaFormulaLog10HalfLife(int model, int Zd, double Q)
{
    const double sq = std::sqrt(Q);
    switch (model) {
    case 1: // Brown, Phys. Rev. C 46 (1992) 811
        return 9.54 * std::pow(Zd, 0.6) / sq - 51.37;
    case 2: // the nuclear spectroscopy tables of 1959
        return (1.001 * Zd + 51.89) / sq - 51.37;
    case 3: // the systematics of 1972
        return 1.598 * (Zd / sq - std::pow(Zd, 2.0 / 3.0)) - 19.94;
    default:
        return Missing;
    }
}

double Celement::AlphaHalfLife(int model) const
{
    const double Q = MassDerivedValue(MqQalpha, nullptr, EffectiveMassMethod, false);
    if (Q < 1e-4) return Missing; // also a missing Q value
    if (Z <= 2) return Missing;
    if (Q < 1) return Stable;
    switch (model) {
    case 0: {
        // A measured partial half-life holds whatever the decay energy
        // (238U decays at 4.27 MeV); without one, below 6 MeV the nucleus is
        // taken as practically stable against alpha decay.
        const double T = AlphaHalfLifeTable ? AlphaHalfLifeTable->ValueOf(*this) : Missing;
        if (T > 0) return AtMostStable(T);
        return Q < 6 ? Stable : Missing;
    }
    case 1:
    case 2:
    case 3:
        return AtMostStable(std::pow(10.0, std::min(AlphaFormulaLog10HalfLife(model, Z - 2, Q), 300.0)));
    case 4: {
        const double T = HalfLifeByModel(HalfLifeFromDataBase, false, nullptr);
        return T == Missing ? Missing : AtMostStable(T);
    }
    default:
        return Missing;
    }
}

namespace {
// 2J and the parity (+1, -1) of a J-pi text with one half-integer J and one
// parity ("11/2-", "(1/2+)", "(1/2)-", "1/2+*": parentheses for tentative
// assignments and the '*' of measured ones ignored); false for anything
// else, and for values from systematics ('#').
bool SingleHalfIntegerSpin(const QString &jpi, int &twoJ, int &parity)
{
    QString t = jpi.trimmed();
    if (t.contains('#')) return false;
    t.remove('(').remove(')').remove('*');
    static const QRegularExpression single(QStringLiteral("^(\\d+)/2([+-])$"));
    const QRegularExpressionMatch m = single.match(t);
    if (!m.hasMatch()) return false;
    twoJ = m.captured(1).toInt();
    parity = m.captured(2) == QLatin1String("+") ? 1 : -1;
    return twoJ % 2 == 1;
}
} // namespace

int OrbitalMomentumOfSpinParity(const QString &jpi)
{
    int twoJ = 0, parity = 0;
    if (!SingleHalfIntegerSpin(jpi, twoJ, parity)) return -1;
    const int lower = (twoJ - 1) / 2; // j = l + 1/2, else j = l - 1/2 with l = lower + 1
    return (lower % 2 == 0 ? 1 : -1) == parity ? lower : lower + 1;
}

namespace {
// The sub-level of orbital momentum l (and 2j = twoJ, any j for 0) nearest to
// the Z-th place of the spherical filling order; the first of equals.
const ShellSubLevel *NearestSubLevel(int Z, int l, int twoJ)
{
    if (!ShellOrbitals) ShellOrbitals = new OrbitalTable();
    const ShellSubLevel *nearest = nullptr;
    int best = 1 << 30, previous = 0;
    for (const ShellSubLevel *s : ShellOrbitals->order) {
        if (s->orbital->l == l && (twoJ == 0 || int(std::lround(2 * s->j)) == twoJ)) {
            const int first = previous + 1, last = s->cumulativeOccupation;
            const int distance = Z < first ? first - Z : Z > last ? Z - last : 0;
            if (distance < best) best = distance, nearest = s;
        }
        previous = s->cumulativeOccupation;
    }
    return nearest;
}
} // namespace

ProtonOrbital LastProtonOrbital(int Z, int N)
{
    ProtonOrbital o;
    if (!ShellOrbitals) ShellOrbitals = new OrbitalTable();
    if (Z % 2 == 1 && N % 2 == 0) {
        const QString jpi = GroundStateSpinParity(Z, N);
        int twoJ = 0, parity = 0;
        if (SingleHalfIntegerSpin(jpi, twoJ, parity)) {
            o.l = OrbitalMomentumOfSpinParity(jpi);
            o.j = twoJ / 2.0;
            o.fromGroundState = true;
            // The sub-level of this l and j nearest to the Z-th place.
            const ShellSubLevel *nearest = NearestSubLevel(Z, o.l, twoJ);
            o.level = nearest;
            const bool lettered = o.l < int(std::strlen(OrbitalTable::OrbitalLetters));
            const char letter = lettered ? OrbitalTable::OrbitalLetters[o.l] : '?';
            const QString name = nearest ? QString::asprintf("%s %d/2", nearest->orbital->name, twoJ)
                                         : QString::asprintf("%c %d/2", letter, twoJ);
            o.label = name + QStringLiteral("  (g.s. ") + jpi + QLatin1Char(')');
            return o;
        }
    }
    const ShellSubLevel *filling = ShellOrbitals->LevelOfNucleon(Z);
    if (filling && filling->orbital) {
        o.l = filling->orbital->l;
        o.j = filling->j;
        o.label = QString::fromLatin1(filling->name);
        o.level = filling;
    }
    return o;
}

namespace {
// Width of one-proton emission of (Z, A) at the decay energy Q with orbital
// momentum l: the width of the quasi-bound orbital of that l times its
// vacancy in the daughter. The orbital is the last proton's when its l is
// that one, else the sub-level of l nearest to the Z-th place of the filling
// order. Where no such orbital is found the penetration code's width of index
// k stands (its Wigner-limit reduced width makes it an upper bound).
double OneProtonWidth(int Z, int A, double Q, int l, const ProtonOrbital *last, double r0, int k)
{
    const double penetration = WidthOfIndex(k);
    // The penetration width bounds the width from above: when even it leaves
    // the nucleus stable against the emission, so does the orbital's.
    if (HalfLifeOfWidth(penetration) >= Stable) return penetration;
    const ShellSubLevel *level = last && last->l == l && last->level ? last->level : NearestSubLevel(Z, l, 0);
    if (!level || !level->orbital) return penetration;
    const int code = OptionsRecord ? OptionsRecord->ProtonDecayCode : 1;
    const ProtonResonance resonance = ProtonSingleParticleResonance(
        A - 1, Z - 1, level->orbital->radialNumber, l, int(std::lround(2 * level->j)), Q, r0, code);
    if (resonance.status != 0) return penetration;
    return ProtonOrbitalVacancy(Z - 1, level->cumulativeOccupation) * resonance.width;
}
} // namespace

double ProtonHalfLifeFromEnergies(int Z, int A, const double *energies, const ProtonOrbital *last)
{
    const double Sp = energies[0], S2p = energies[1], SpB = energies[2], S2pB = energies[3];
    // Unbound above the barrier (a missing energy counts as negative).
    if ((Sp < 0 && SpB < 0) || (S2p < 0 && S2pB < 0)) return Missing;
    const int use = OptionsRecord ? OptionsRecord->ProtonDecayUse : 0;
    const double r0 = OptionsRecord ? OptionsRecord->ProtonDecayRadius : 1.17;
    const int L1 = OptionsRecord ? OptionsRecord->L_1p : 0;
    const int L2 = OptionsRecord ? OptionsRecord->L_2p : 1;
    const int automaticL = last && last->l >= 0 ? last->l : ShellOrbitalMomentum(Z);
    double T1 = Stable, T2 = Stable;
    if ((Sp < 0) != (SpB < 0) && Z >= 2 && (use == 0 || use == 1)) {
        const int k = L1 != 0 ? L1 : automaticL + 1;
        // Widths up to the index asked (at least l = 8): an index beyond the
        // computed ones would read a width left by an earlier nucleus.
        ProtonEmissionWidths(A - 1, Z - 1, 1, 1, std::max(8, k - 1), r0, -Sp);
        T1 = HalfLifeOfWidth(OneProtonWidth(Z, A, -Sp, k - 1, last, r0, k));
    }
    if ((S2p < 0) != (S2pB < 0) && Z >= 3 && (use == 0 || use == 2)) {
        const int k = L2 != 0 ? L2 : automaticL + 1;
        // The diproton; widths up to the index asked, so the width read is
        // always this calculation's.
        ProtonEmissionWidths(A - 2, Z - 2, 2, 2, std::max(3, k - 1), r0, -S2p);
        T2 = HalfLifeOfWidth(WidthOfIndex(k));
    }
    return std::min(T1, T2);
}

double Celement::ProtonHalfLife(char *text) const
{
    EnergeticDecayModes(text, SharedQValues);
    const double energies[4] = {SharedQValues[0], SharedQValues[1], SharedQValues[2], SharedQValues[3]};
    // The last proton's orbital (a data-base lookup) only for an open
    // emission.
    const bool open = energies[0] < 0 || energies[1] < 0;
    if (!open) return ProtonHalfLifeFromEnergies(Z, A, energies);
    const ProtonOrbital last = LastProtonOrbital(Z, N);
    return ProtonHalfLifeFromEnergies(Z, A, energies, &last);
}

double FissionFormulaLog10Years(int formula, int Z, int N)
{
    const double A = Z + N;
    if (A <= 0) return Missing; // x = Z*Z/A would divide by zero
    const double x = Z * double(Z) / A;
    const bool evenEven = Z % 2 == 0 && N % 2 == 0;
    switch (formula) {
    case 0: {
        const Celement nucleus(Z, N);
        const double effective = nucleus.MassExcessByMethod(nullptr, EffectiveMassMethod);
        const double liquidDrop = nucleus.MassExcessByMethod(nullptr, LiquidDropVariant1);
        if (effective == Missing || liquidDrop == Missing) return Missing;
        const double dM = effective - liquidDrop, y = x - 33.749512;
        return 24.350359 - 7.839937 * y + 0.325838 * y * y + 0.0148211 * y * y * y + dM * (y - 8.875158) +
               (evenEven ? 0 : 4.573082);
    }
    case 1: {
        const double y = x - 30.444904;
        const double shells = 0.0585024 * (Z - 82.0) * (Z - 82.0) - 0.0124953 * (N - 126.0) * (N - 126.0) +
                              0.10839 * (N - Z);
        return 31.196159 - 5.086737 * y - 0.0742314 * y * y - 0.161829 * y * y * y + shells * (y + 0.0398652) +
               (evenEven ? 0 : 4.302383);
    }
    case 2:
        return RenXuLog10Years(Z, N, 90, evenEven ? 0 : 4.138747);
    case 3:
        return RenXuLog10Years(Z, N, evenEven ? 90 : 92, 0);
    case 5: {
        const int model = OptionsRecord ? OptionsRecord->FissionBarrierMode : 1;
        const double factor = OptionsRecord ? OptionsRecord->FissionBarrierFactor : 1.0;
        const double Bf = Celement(Z, N).FissionBarrier(0, factor, model, false);
        if (Bf == Missing) return Missing;
        const bool oddOdd = Z % 2 != 0 && N % 2 != 0;
        const double h = evenEven ? 0 : oddOdd ? 0.80822 : 1.53897;
        return 1146.44 - 75.3153 * x + 1.63792 * x * x - 0.0119827 * x * x * x + Bf * (7.23613 - 0.09470222 * x) + h;
    }
    default:
        return Missing;
    }
}

double FissionYearsLogToSeconds(double lg)
{
    if (lg == Missing) return Missing;
    if (lg >= 23) return Stable;
    double T = SecondsPerYear * std::pow(10.0, lg);
    if (T > 0 && T < 1e-20) T = 1e-20;
    return AtMostStable(T);
}

double Celement::SpontaneousFissionHalfLife(int formula) const
{
    if (formula == 4) {
        double largest = Missing;
        for (int f = 0; f <= 3; ++f) largest = std::max(largest, SpontaneousFissionHalfLife(f));
        return largest;
    }
    if (formula < 0 || formula > 5) return Missing;
    return FissionYearsLogToSeconds(FissionFormulaLog10Years(formula, Z, N));
}
