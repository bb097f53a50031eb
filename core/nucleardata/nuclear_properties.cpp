/*
 * Answers questions about a nucleus's mass: mass excess, binding energy, separation and decay
 * energies, pairing indicators and reaction Q values. A numeric method code picks a mass table or
 * the liquid-drop formula, and MassExcessOfAZ and BindingEnergyByMethod are where that choice is
 * made. MassDerivedValue builds on them and calls itself, for this nucleus or a neighbour, when
 * one quantity rests on others. The Q-value methods combine the same masses with the global
 * projectile and the production target. The mark -777 stands for an unknown value or error and has
 * to be tested before any arithmetic, or it would pass for a real energy.
 */
#include "core/nucleardata/nuclear_properties.h"

#include "core/distributions/math_helpers.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/production_target.h"

#include <algorithm>
#include <cmath>

// Labels in the order of the quantity types. The first four must stay S1n, S2n, S1p, S2p, because
// the stability branch of MassDerivedValue asks for types 0 to 3 by number.
const char *const MassQuantityNames[MassQuantityCount] = {"S1n",
                                                          "S2n",
                                                          "S1p",
                                                          "S2p",
                                                          "Q\u03b1",
                                                          "\u03b2\u2212 decay energy",
                                                          "\u03b2+ decay energy",
                                                          "half-life",
                                                          "mass excess",
                                                          "binding energy",
                                                          "binding energy per A",
                                                          "Sd",
                                                          "S3He",
                                                          "St",
                                                          "Stability",
                                                          "Stability (Coulomb)",
                                                          "Separation energies minimum",
                                                          "Dn",
                                                          "Dno",
                                                          "Dne",
                                                          "Dna",
                                                          "Dnb",
                                                          "Dp",
                                                          "Dpo",
                                                          "Dpe",
                                                          "Dpa",
                                                          "Dpb",
                                                          "Dnb + Dpb",
                                                          "Pn(3)",
                                                          "Pp(3)",
                                                          "Pd(3)",
                                                          "Pn(4)"};

namespace {
// The same mark the mass tables use for an empty cell. It is a whole number that float and double
// both hold exactly, so comparing with == is reliable.
constexpr double Missing = -777;

// Splits the method codes a * 10000 + b * 100 + c: with a = 0 the masses come from a table. Code
// 100 is a table code and 100 / 100 = 1 picks the user table; 10002 is a formula code and 10002 %
// 100 = 2 picks the liquid-drop variant.
bool IsTableCode(int method)
{
    return method >= -9999 && method <= 9999;
}

// A neighbour nucleus (Z, N) built field by field, so that Z = 0 stays 0.
Celement Neighbour(int Z, int N)
{
    Celement c;
    c.Z = Z;
    c.N = N;
    c.A = Z + N;
    c.q = Z;
    c.natural = false;
    // Parity code: 0 for even Z and even N, 1 for odd N only, 2 for odd Z only, 3 for both odd. Z
    // = 3, N = 4 gives 2.
    c.oddEven = 2 * (Z % 2 != 0) + (N % 2 != 0);
    return c;
}

// Error of a difference or sum of two values: quadrature sum, -777 when either is unknown.
double ErrorOfBoth(double e1, double e2)
{
    // The mark has to be caught first: squared into the sum it would look like an error of 777 MeV
    // or more.
    if (e1 == Missing || e2 == Missing) return Missing;
    return QuadratureSum(e1, e2, 0, 0);
}

// Error of a weighted combination: sqrt(sum (w_i e_i)^2), -777 when any is unknown.
double WeightedError(std::initializer_list<std::pair<double, double>> terms)
{
    double sum = 0;
    for (const auto &t : terms) {
        if (t.second == Missing) return Missing;
        sum += (t.first * t.second) * (t.first * t.second);
    }
    return std::sqrt(sum);
}
} // namespace

// A nucleus of no nucleons has mass excess 0 with error 0, not -777, so a reaction that leaves no
// residue still gets a Q value. Otherwise value and error both stay -777 unless the table or
// formula delivers.
double Celement::MassExcessOfAZ(int A_, int Z_, double *error, int method) const
{
    if (A_ <= 0) {
        if (error) *error = 0;
        return 0;
    }
    double err = Missing, value = Missing;
    if (IsTableCode(method)) {
        // Before the start-up has read the mass tables there is no table to
        // ask (a null dereference): the mass is unknown.
        if (MassTables) value = MassTables->TableMassExcess(A_, Z_, &err, method / 100);
    } else {
        const double B = LiquidDropBindingEnergy(A_, Z_, method % 100, true);
        if (B != Missing) {
            // Mass excess of the free neutrons and hydrogen atoms less the binding energy.
            // BindingEnergyByMethod solves the same equation for B, so both must use the same two
            // constants.
            value = (A_ - Z_) * NeutronMassExcess + Z_ * HydrogenMassExcess - B;
            err = 0;
        }
    }
    if (error) *error = err;
    return value;
}

double Celement::MassExcessByMethod(double *error, int method) const
{
    return MassExcessOfAZ(A, Z, error, method);
}

// From a table the binding energy is derived from the mass excess and takes over its error. From
// the formula it comes directly and its error stays -777, which DeltaBindingEnergy then counts as
// 5.
double Celement::BindingEnergyByMethod(int A_, int Z_, double *error, int method) const
{
    if (A_ <= 0) {
        if (error) *error = 0;
        return 0;
    }
    double err = Missing, value = Missing;
    if (IsTableCode(method)) {
        double meError = Missing;
        // Without the tables the mass is the missing mark, so the conversion below is skipped and
        // the caller gets -777.
        const double me = MassTables ? MassTables->TableMassExcess(A_, Z_, &meError, method / 100) : Missing;
        if (me != Missing) {
            value = (A_ - Z_) * NeutronMassExcess + Z_ * HydrogenMassExcess - me;
            err = meError;
        }
    } else {
        value = LiquidDropBindingEnergy(A_, Z_, method % 100, true);
    }
    if (error) *error = err;
    return value;
}

// Coulomb barrier between an emitted particle and the nucleus left behind: kind 1 is one proton, 2
// a pair of protons, 4 an alpha particle. The limits on Z and N leave a remainder with at least
// one proton and no negative neutron number; other cases and kinds give 0, so the result can be
// added without a test.
double Celement::EmissionBarrier(int kind) const
{
    switch (kind) {
    case 1:
        if (Z >= 2) return Neighbour(1, 0).CoulombBarrier(Neighbour(Z - 1, N));
        break;
    case 2:
        if (Z >= 3) return Neighbour(2, 0).CoulombBarrier(Neighbour(Z - 2, N));
        break;
    case 4:
        if (Z >= 3 && N >= 2) return Neighbour(2, 2).CoulombBarrier(Neighbour(Z - 2, N - 2));
        break;
    default:
        break;
    }
    return 0;
}

// Every branch either sets the result and its error or leaves the error at -777. With dataBase
// set, the nucleus itself must be known: found in the data base for base table 0, or carrying a
// non-zero source flag in the user table. With it clear, estimated masses are accepted too. A
// negative method means the program's current one, while the half-life comes from the data base
// whatever the method.
double Celement::MassDerivedValue(int type, double *error, int method, bool dataBase) const
{
    double dummy;
    // Binding to a local when the caller passes no pointer lets the code below write the error
    // without testing for null.
    double &err = error ? *error : dummy;
    if (A <= 0) {
        err = 0;
        return 0;
    }
    err = Missing;
    if (type == MqHalfLife) return DataBaseHalfLife(&err);
    if (method < 0) method = EffectiveMassMethod;
    const bool table = IsTableCode(method);
    if (table && method / 100 == 0 && dataBase) {
        if (type == MqQbetaPlus) {
            // The data base keeps no Q(EC): the difference of the two mass
            // excesses it holds, missing unless both nuclei are in it (never
            // from an extrapolated mass of the table).
            if (Z < 1 || N + 1 > 500) return Missing;
            double eParent, eDaughter;
            const double parent = DataBaseValue(MqMassExcess, &eParent);
            if (parent == Missing) return Missing;
            const double daughter = Neighbour(Z - 1, N + 1).DataBaseValue(MqMassExcess, &eDaughter);
            if (daughter == Missing) return Missing;
            err = ErrorOfBoth(eParent, eDaughter);
            return parent - daughter;
        }
        // Types up to the binding energy per nucleon are answered by the data base itself, so this
        // comparison depends on the order of the type constants. Later types only need the nucleus
        // to be present and are then computed from masses below.
        if (type <= MqBindingEnergyPerA) return DataBaseValue(type, &err);
        double e;
        if (DataBaseValue(MqBindingEnergy, &e) == Missing) return Missing;
        err = Missing;
    }
    // Source flag 0 marks a computed cell, so an extrapolated user-table mass is not passed off as
    // a known one.
    if (table && method / 100 == 1 && dataBase && (!MassTables || MassTables->SourceFlagIn(A, Z, 1) == 0))
        return Missing;

    // Mass excess of (z, n) by the method; -777 off the chart, where the mass
    // tables have no entry (their arrays would be read outside).
    auto ME = [&](int z, int n, double &e) {
        e = Missing;
        if (z < 0 || n < 0 || z > 200 || n > 500) return Missing;
        return MassExcessOfAZ(z + n, z, &e, method);
    };
    // The same type asked of the neighbour (z, n).
    auto At = [&](int z, int n, int t, double &e) {
        e = Missing;
        if (z < 0 || n < 0 || z > 200 || n > 500) return Missing;
        return Neighbour(z, n).MassDerivedValue(t, &e, method, dataBase);
    };
    // me2 - me + constant with the error of both masses.
    auto Separation = [&](double me, double meError, int z, int n, double constant) {
        // With me = -10 for the nucleus, me2 = -8 for the remainder and the neutron's 8.0713 as
        // constant, the separation energy is -8 + 10 + 8.0713 = 10.0713 MeV. When a mass is
        // missing, err is not touched and stays -777.
        double e2;
        const double me2 = ME(z, n, e2);
        if (me == Missing || me2 == Missing) return Missing;
        err = ErrorOfBoth(meError, e2);
        return me2 - me + constant;
    };

    double e0;
    const double me = ME(Z, N, e0);
    switch (type) {
    case MqS1n:
        return N >= 1 ? Separation(me, e0, Z, N - 1, NeutronMassExcess) : Missing;
    case MqS2n:
        return N >= 2 ? Separation(me, e0, Z, N - 2, TwoNeutronMassExcess) : Missing;
    case MqS1p:
        return Z >= 1 ? Separation(me, e0, Z - 1, N, HydrogenMassExcess) : Missing;
    case MqS2p:
        return Z >= 2 ? Separation(me, e0, Z - 2, N, TwoHydrogenMassExcess) : Missing;
    case MqQalpha: {
        if (Z < 2 || N < 2) return Missing;
        const double s = Separation(me, e0, Z - 2, N - 2, AlphaMassExcess);
        // The energy released is the separation energy with its sign turned. The missing mark must
        // pass unchanged, since negating it would give a believable +777.
        return s == Missing ? Missing : -s;
    }
    case MqQbetaMinus: {
        if (Z + 1 > 200 || N < 1) return Missing;
        // No constant is needed: mass excesses here count whole atoms, so the emitted electron is
        // already included in the daughter's mass.
        const double s = Separation(me, e0, Z + 1, N - 1, 0);
        return s == Missing ? Missing : -s;
    }
    case MqQbetaPlus: {
        if (Z < 1 || N + 1 > 500) return Missing;
        // This is the full difference of the atomic masses, the electron-capture energy; the two
        // electron masses that positron emission costs are not taken off.
        const double s = Separation(me, e0, Z - 1, N + 1, 0);
        return s == Missing ? Missing : -s;
    }
    case MqMassExcess:
        err = e0;
        return me;
    case MqBindingEnergy:
        return BindingEnergyByMethod(A, Z, &err, method);
    case MqBindingEnergyPerA: {
        const double B = BindingEnergyByMethod(A, Z, &err, method);
        if (B == Missing) return Missing;
        // The error scales with the value, but the unknown mark must not be divided by A or later
        // tests would no longer recognise it.
        if (err != Missing) err /= A;
        return B / A;
    }
    case MqSd:
        return Z >= 1 && N >= 1 ? Separation(me, e0, Z - 1, N - 1, DeuteronMassExcess) : Missing;
    case MqS3He:
        return Z >= 2 && N >= 1 ? Separation(me, e0, Z - 2, N - 1, Helium3MassExcess) : Missing;
    case MqSt:
        return Z >= 1 && N >= 2 ? Separation(me, e0, Z - 1, N - 2, TritonMassExcess) : Missing;

    case MqStability:
    case MqStabilityCoulomb:
    case MqSeparationMinimum: {
        double s[4], es[4];
        for (int i = 0; i < 4; ++i) {
            s[i] = MassDerivedValue(i, &es[i], method, dataBase);
            // A separation energy the known data cannot give is asked for again with estimated
            // masses, so one unknown neighbour does not leave the stability undefined. The nucleus
            // itself has already passed the dataBase test above.
            if (s[i] == Missing && dataBase) s[i] = MassDerivedValue(i, &es[i], method, false);
            if (s[i] == Missing) return Missing;
        }
        double S1n = s[0], S2n = s[1], S1p = s[2], S2p = s[3];
        // A proton must also cross the Coulomb barrier, so this variant counts the barrier as
        // additional binding on the proton side only.
        if (type == MqStabilityCoulomb) {
            S1p += EmissionBarrier(1);
            S2p += EmissionBarrier(2);
        }
        // Upper limit set by fission: the highest barrier of models 0 to 6 less 1, but not under
        // -10. A highest barrier of 5 gives F = 4.
        double F = -10;
        for (int model = 0; model <= 6; ++model) F = std::max(F, FissionBarrier(0, 1, model, true) - 1);

        double Tn, eTn, Tp, eTp;
        if (type == MqSeparationMinimum) {
            const bool n1 = S1n < S2n, p1 = S1p < S2p;
            Tn = n1 ? S1n : S2n;
            eTn = n1 ? es[0] : es[1];
            Tp = p1 ? S1p : S2p;
            eTp = p1 ? es[2] : es[3];
        } else {
            // Bound against both one- and two-neutron emission: the measure is the mean energy per
            // neutron of the pair. S1n = 8 and S2n = 14 give Tn = 7. When either is negative, the
            // smaller of the two is taken instead.
            if (S1n >= 0 && S2n >= 0) {
                Tn = S2n / 2;
                eTn = es[1];
            } else if (S2n > S1n) {
                Tn = S1n;
                eTn = es[0];
            } else {
                Tn = S2n;
                eTn = es[1];
                // For even N the neutron's own S1n is raised by pairing, so the mean S1n of the
                // two odd neighbours is tried as well. It can only lower Tn: S2n = -1 and a mean
                // of -1.5 give -1.5. If any of the four masses is missing, S2n stands.
                if (N % 2 == 0) {
                    double e1, e2, e3;
                    const double mePlus = ME(Z, N + 1, e1), meMinus = ME(Z, N - 1, e2),
                                 meMinus2 = ME(Z, N - 2, e3);
                    if (me != Missing && mePlus != Missing && meMinus != Missing && meMinus2 != Missing) {
                        // (S1n(Z, N-1) + S1n(Z, N+1)) / 2 from the four masses.
                        const double meanS1n = (meMinus2 - meMinus + me - mePlus + TwoNeutronMassExcess) / 2;
                        Tn = std::min(S2n, meanS1n);
                    }
                }
            }
            // Same rule as for neutrons, without the extra step for even numbers. In the Coulomb
            // variant the barriers are already in S1p and S2p here.
            if (S1p >= 0 && S2p >= 0) {
                Tp = S2p / 2;
                eTp = es[3];
            } else {
                const bool p1 = S1p < S2p;
                Tp = p1 ? S1p : S2p;
                eTp = p1 ? es[2] : es[3];
            }
        }
        // The weaker of the neutron and proton sides decides, and its error goes with it; on a tie
        // the neutron side is used.
        double result = Tn > Tp ? Tp : Tn;
        err = Tn > Tp ? eTp : eTn;
        // Fission is the easier way to break up, so its limit replaces the result. With Tn = 6, Tp
        // = 7 and F = 4 the answer is 4, and the error of the replaced value is doubled.
        if (result > F) {
            result = F;
            if (err != Missing) err *= 2;
        }
        return result;
    }

    case MqDn: {
        double e1, e2;
        const double a = At(Z, N + 1, MqS1n, e1), b = At(Z, N, MqS1n, e2);
        if (a == Missing || b == Missing) return Missing;
        err = ErrorOfBoth(e1, e2);
        // The sign follows the parity so that pairing gives a positive value on both sides. Odd N
        // with S1n = 6 and 9 for the next isotope gives 3; even N with 9 followed by 6 gives -3 x
        // -1 = 3.
        return (a - b) * (N % 2 != 0 ? 1 : -1);
    }
    case MqDno:
        // Dno and Dne are the same difference as Dn, answered only for odd or only for even N, so
        // a plot of either shows one parity.
        return N % 2 != 0 ? MassDerivedValue(MqDn, &err, method, dataBase) : Missing;
    case MqDne:
        return N % 2 == 0 ? MassDerivedValue(MqDn, &err, method, dataBase) : Missing;
    case MqDna:
    case MqDnb: {
        // Pairs the even nucleus with its odd neighbour N - 1, so it is defined for even N only.
        // Dne = 3 and Dno = 2 give Dna = 2.5 and Dnb = 0.5. At N = 0 the neighbour is off the
        // chart and the answer is -777.
        if (N % 2 != 0) return Missing;
        double e1, e2;
        const double a = MassDerivedValue(MqDne, &e1, method, dataBase), b = At(Z, N - 1, MqDno, e2);
        if (a == Missing || b == Missing) return Missing;
        err = ErrorOfBoth(e1, e2);
        if (err != Missing) err /= 2;
        return (type == MqDna ? a + b : a - b) / 2;
    }
    case MqDp: {
        double e1, e2;
        const double a = At(Z + 1, N, MqS1p, e1), b = At(Z, N, MqS1p, e2);
        if (a == Missing || b == Missing) return Missing;
        err = ErrorOfBoth(e1, e2);
        // As for Dn, but along the isotone chain: Z changes, N is fixed, and the parity of Z sets
        // the sign.
        return (a - b) * (Z % 2 != 0 ? 1 : -1);
    }
    case MqDpo:
        return Z % 2 != 0 ? MassDerivedValue(MqDp, &err, method, dataBase) : Missing;
    case MqDpe:
        return Z % 2 == 0 ? MassDerivedValue(MqDp, &err, method, dataBase) : Missing;
    case MqDpa:
    case MqDpb: {
        // The proton counterpart of Dna and Dnb: even Z is combined with Z - 1, and the halved sum
        // or difference is returned.
        if (Z % 2 != 0) return Missing;
        double e1, e2;
        const double a = MassDerivedValue(MqDpe, &e1, method, dataBase), b = At(Z - 1, N, MqDpo, e2);
        if (a == Missing || b == Missing) return Missing;
        err = ErrorOfBoth(e1, e2);
        if (err != Missing) err /= 2;
        return (type == MqDpa ? a + b : a - b) / 2;
    }
    case MqDnbPlusDpb: {
        // Both parts exist only for even numbers, so odd Z or odd N is turned away before the
        // recursion.
        if (Z % 2 != 0 || N % 2 != 0) return Missing;
        double e1, e2;
        const double a = MassDerivedValue(MqDnb, &e1, method, dataBase);
        const double b = MassDerivedValue(MqDpb, &e2, method, dataBase);
        if (a == Missing || b == Missing) return Missing;
        err = ErrorOfBoth(e1, e2);
        return a + b;
    }
    case MqPn3:
    case MqPp3:
    case MqPd3: {
        // Three-point pairing indicator of the separation energy s of
        // (Z + dz, N + dn), (Z, N), (Z - dz, N - dn).
        const int t = type == MqPn3 ? MqS1n : type == MqPp3 ? MqS1p : MqSd;
        const int dz = type == MqPn3 ? 0 : 1, dn = type == MqPp3 ? 0 : 1;
        // The deuteron case steps along Z and N together and takes its sign from Z alone.
        const bool odd = type == MqPn3 ? N % 2 != 0 : Z % 2 != 0;
        double eu, ec, el;
        const double up = At(Z + dz, N + dn, t, eu), centre = At(Z, N, t, ec),
                     low = At(Z - dz, N - dn, t, el);
        if (up == Missing || centre == Missing || low == Missing) return Missing;
        err = WeightedError({{0.5, ec}, {0.25, eu}, {0.25, el}});
        // Second difference of the separation energies, with the sign chosen so that pairing
        // counts as positive. For an even number, up = 6, centre = 9 and low = 5 give (6 - 18 + 5)
        // x -0.25 = 1.75. The error weights above are these same factors: 2 x 0.25 for the centre
        // and 0.25 for each side.
        return (up - 2 * centre + low) * (odd ? 0.25 : -0.25);
    }
    case MqPn4: {
        double e1, e2, e3;
        const double mePlus = ME(Z, N + 1, e1), meMinus = ME(Z, N - 1, e2), meMinus2 = ME(Z, N - 2, e3);
        if (me == Missing || mePlus == Missing || meMinus == Missing || meMinus2 == Missing) return Missing;
        // The fourth mass (Z, N-2) stays out of the error, as the indicator has always been quoted.
        err = WeightedError({{0.75, e0}, {0.25, e1}, {0.75, e2}});
        // The second difference of S1n written out in masses; the neutron constants cancel (1 - 2
        // + 1 = 0). Masses are read directly by the method, so the neighbours are not held to the
        // dataBase test as they are for Pn(3).
        return (3 * me - mePlus - 3 * meMinus + meMinus2) * (N % 2 != 0 ? 0.25 : -0.25);
    }
    default:
        return Missing;
    }
}

// Distance in binding energy from the most strongly bound isotope of the same Z. Variant 0
// measures from this nucleus; the others measure from the isotope with one neutron less and need
// both neutron separation energies to be non-negative. Variant 2 also limits the chain to the
// projectile's neutron number.
double Celement::DeltaBindingEnergy(double *error, int variant) const
{
    double dummy;
    double &err = error ? *error : dummy;
    err = Missing;
    const int method = EffectiveMassMethod;
    // The start value lies below any real binding energy, so the first isotope with a mass is
    // always accepted, and nMax = -1 afterwards means the chain had none.
    double Bmax = -1e50, eMax = Missing;
    int nMax = -1;
    for (int n = 0; n <= 499; ++n) {
        double e;
        const double B = BindingEnergyByMethod(Z + n, Z, &e, method);
        // A = 0 (the neutron chain's empty start) is no nucleus: its binding
        // energy 0 would be taken as the chain's maximum when all others are negative.
        if (B == Missing || Z + n <= 0) continue;
        // The strict comparison keeps the isotope with fewer neutrons when two are equally bound.
        if (B > Bmax) {
            Bmax = B;
            eMax = e;
            nMax = n;
        }
    }
    if (nMax < 0) return Missing;

    double eRef = Missing, result;
    if (variant == 0) {
        const double B = BindingEnergyByMethod(A, Z, &eRef, method);
        if (B == Missing) return Missing;
        result = Bmax - B;
    } else {
        if (variant == 2) {
            // Without a primary beam (before the start-up made one) there is
            // no projectile's neutron number: it would be read through null.
            if (!Projectile) return Missing;
            const int Np = Projectile->N;
            if (Np < N) return Missing;
            // The maximum lies beyond the projectile's neutrons, so the isotope with exactly Np
            // neutrons takes its place. Np is at least N here, so the test nMax < N below still
            // holds good.
            if (nMax > Np) {
                Bmax = BindingEnergyByMethod(Z + Np, Z, &eMax, method);
                if (Bmax == Missing) return Missing;
                nMax = Np;
            }
        }
        // N = 0 has no nucleus (Z, N - 1): its binding energy would be read
        // for N = -1, outside the tables.
        if (nMax < N || N < 1) return Missing;
        // Measuring from N - 1 means that the most bound isotope itself gives its own S1n rather
        // than 0.
        const double B = BindingEnergyByMethod(A - 1, Z, &eRef, method);
        if (B == Missing) return Missing;
        result = Bmax - B;
        const double S1n = MassDerivedValue(MqS1n, nullptr, method, false);
        const double S2n = MassDerivedValue(MqS2n, nullptr, method, false);
        // Written as a negated condition so that the mark -777 is rejected with the negative
        // energies. It also keeps the base of the power below from being negative.
        if (!(S1n >= 0 && S2n >= 0)) return Missing;
        const double s = std::min(S1n, S2n);
        // Gently reduces the result for weakly bound nuclei: s = 0.5 gives a factor of about 0.98,
        // while s = 0 gives 0. At s = 1 the factor would be 1, so there is no jump.
        if (s < 1) result *= std::pow(s, 0.03);
    }
    // An unknown error counts as 5 here instead of making the whole error unknown; two unknown
    // ones give about 7.07.
    err = QuadratureSum(eMax == Missing ? 5 : eMax, eRef == Missing ? 5 : eRef, 0, 0);
    return result;
}

// Half of the amount by which S1n stands above the mean of its two neighbours. With 9 between 6
// and 7 the excess is 2.5 and the correction 1.25. A nucleus below the mean, as is usual for odd
// N, gets 0.
double Celement::NeutronOddEvenCorrection() const
{
    const int m = EffectiveMassMethod;
    const double centre = MassDerivedValue(MqS1n, nullptr, m, false);
    // The limit at 0 avoids a negative neutron number. S1n does not exist at N = 0, so N = 0 and N
    // = 1 both end in -777.
    const double low = Neighbour(Z, std::max(N - 1, 0)).MassDerivedValue(MqS1n, nullptr, m, false);
    const double high = Neighbour(Z, N + 1).MassDerivedValue(MqS1n, nullptr, m, false);
    if (centre == Missing || low == Missing || high == Missing) return Missing;
    const double a = centre - (low + high) / 2;
    return a > 0 ? a / 2 : 0;
}

double Celement::ProtonOddEvenCorrection() const
{
    const int m = EffectiveMassMethod;
    const double centre = MassDerivedValue(MqS1p, nullptr, m, false);
    // For Z = 1 the lower neighbour is the nucleus itself, as Z = 0 has no proton to separate. The
    // excess then becomes half the difference between its S1p and that of Z = 2.
    const double low = Neighbour(Z < 2 ? 1 : Z - 1, N).MassDerivedValue(MqS1p, nullptr, m, false);
    const double high = Neighbour(Z + 1, N).MassDerivedValue(MqS1p, nullptr, m, false);
    if (centre == Missing || low == Missing || high == Missing) return Missing;
    const double a = centre - (low + high) / 2;
    return a > 0 ? a / 2 : 0;
}

namespace {
// The asked odd-even corrections of the fragment, each only when present.
double Corrections(const Celement &fragment, bool neutron, bool proton)
{
    double sum = 0;
    if (neutron) {
        const double c = fragment.NeutronOddEvenCorrection();
        // A missing correction counts as none; adding -777 would ruin the Q value.
        if (c != Missing) sum += c;
    }
    if (proton) {
        const double c = fragment.ProtonOddEvenCorrection();
        if (c != Missing) sum += c;
    }
    return sum;
}
} // namespace

// Q value of projectile plus optional target going to this fragment and one residue that takes all
// remaining protons and neutrons. Projectile (20, 28), target (4, 5) and fragment (16, 26) leave
// (8, 7). The odd-even corrections asked for are subtracted, so they lower Q.
double Celement::ReactionQValue(double *error, bool includeTarget, bool neutronCorrection,
                                bool protonCorrection) const
{
    double dummy;
    double &err = error ? *error : dummy;
    err = Missing;
    // Without a primary beam (before the start-up made one) there is no
    // reaction: its masses would be read through null.
    if (!Projectile) return Missing;
    int Zr = Projectile->Z - Z, Nr = Projectile->N - N;
    int Zt = 0, Nt = 0;
    if (includeTarget) {
        const Compound *target = ProductionTargetMaterial();
        // No target block (a chain without one): no target nucleus to add.
        if (!target) return Missing;
        // Only the first ingredient of the target material stands for the target nucleus.
        Zt = target->ingredients[0].Z;
        Nt = target->ingredients[0].N;
        Zr += Zt;
        Nr += Nt;
    }
    // A fragment with more protons or neutrons than the entrance channel holds cannot be formed,
    // and a residue off the chart must not reach the tables.
    if (Zr < 0 || Zr > 200 || Nr < 0 || Nr > 500) return Missing;
    const int m = EffectiveMassMethod;
    double ep, et = 0, ef, er;
    const double meP = MassExcessOfAZ(Projectile->A, Projectile->Z, &ep, m);
    const double meT = includeTarget ? MassExcessOfAZ(Zt + Nt, Zt, &et, m) : 0;
    const double meF = MassExcessOfAZ(A, Z, &ef, m);
    const double meR = MassExcessOfAZ(Zr + Nr, Zr, &er, m);
    if (meP == Missing || meT == Missing || meF == Missing || meR == Missing) return Missing;
    // An unknown error of one mass leaves the total error at -777 but does not withhold the Q
    // value.
    if (ep != Missing && et != Missing && ef != Missing && er != Missing) err = QuadratureSum(ep, et, ef, er);
    return meP + meT - meF - meR - Corrections(*this, neutronCorrection, protonCorrection);
}

// Compares projectile and fragment alone. The nucleons removed are not given a mass of their own,
// so the result is a plain difference of mass excesses and not an energy balance.
double Celement::ProjectileQValue(double *error, bool neutronCorrection, bool protonCorrection) const
{
    double dummy;
    double &err = error ? *error : dummy;
    err = Missing;
    // No primary beam yet: nothing to compare with (read through null).
    if (!Projectile) return Missing;
    double ep, ef;
    const double meP = MassExcessOfAZ(Projectile->A, Projectile->Z, &ep, EffectiveMassMethod);
    const double meF = MassExcessOfAZ(A, Z, &ef, EffectiveMassMethod);
    if (meP == Missing || meF == Missing) return Missing;
    err = ErrorOfBoth(ep, ef);
    return meP - meF - Corrections(*this, neutronCorrection, protonCorrection);
}

double Celement::FragmentationQValue() const
{
    // No primary beam yet: nothing to compare with (read through null).
    if (!Projectile) return Missing;
    // A fragment at least as large as the projectile in both numbers must take its extra nucleons
    // from the target, so the full reaction with target is used. If that gives no value, the plain
    // difference below serves.
    if (Z >= Projectile->Z && N >= Projectile->N) {
        const double Qgg = ReactionQValue(nullptr, true, false, false);
        if (Qgg != Missing) return -Qgg;
    }
    const double meF = MassExcessOfAZ(A, Z, nullptr, EffectiveMassMethod);
    const double meP = MassExcessOfAZ(Projectile->A, Projectile->Z, nullptr, EffectiveMassMethod);
    if (meF == Missing || meP == Missing) return Missing;
    // Opposite in sign to ProjectileQValue, like the negated Q above: positive means energy has to
    // be supplied.
    return meF - meP;
}
