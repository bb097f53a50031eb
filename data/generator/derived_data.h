// What the generator derives from the evaluations: the chart's decay-mode
// code of a nucleus from its NUBASE ground state, and the complete table of
// ionisation energies for Z = 1..110 from the NIST values with estimates
// where NIST has none.
#pragma once

#include "data/generator/evaluation_readers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace datagen {

// Chart decay-mode codes (the characters '0' + code in the map files).
enum ChartCode {
    CodeNone = 0,
    CodeStable = 1,
    CodeBetaPlus = 2,
    CodeBetaMinus = 3,
    CodeBetaPlusMinus = 4,
    CodeAlpha = 5,
    CodeAlphaBetaPlus = 6,
    CodeAlphaBetaMinus = 7,
    CodeProton = 8,
    CodeProtonBetaPlus = 9,
    CodeProtonAlpha = 10,
    CodeFission = 11,
    CodeFissionBetaPlus = 12,
    CodeFissionBetaMinus = 13,
    CodeFissionAlpha = 14,
    CodeUnbound = 15,
    CodeUnknown = 16,
    CodeBetaMinusDelayedN = 17,
    CodeBetaPlusDelayedP = 18,
};

// Half-life of a NUBASE entry in seconds: 1e20 for "stbl", -777 when none.
inline double HalfLifeSeconds(const NubaseEntry &e)
{
    if (e.stable) return 1e20;
    if (!e.HasHalfLife()) return -777;
    double v;
    if (!ParseNumber(e.halfLifeText, v)) return -777;
    return v * NubaseUnitSeconds(e.halfLifeUnit);
}

// The decay-mode code of a ground state:
// - "p-unst" (particle unstable, no half-life): unbound (15), observed or
//   not, as the nuclide data base's unit "unbound" says;
// - not yet observed (no discovery year): unknown (16);
// - "stbl", or a half-life of 1e20 s or more (the program's "stable"): 1;
// - otherwise from the decay branches. A branch counts when NUBASE gives it
//   a ratio of at least 1 % ('=', '~' or '>'); when no branch has such a
//   ratio, every listed branch counts (modes given as '?' for nuclei not yet
//   measured). Neutron emission gives 15; fission, proton emission, alpha
//   decay and beta decay then combine in that order of precedence; beta
//   decay with delayed-neutron (or delayed-proton) branches gives 17 (18).
inline int ChartDecayCode(const NubaseEntry &g)
{
    if (g.particleUnstable) return CodeUnbound;
    if (g.discoveryYear == 0) return CodeUnknown;
    if (g.stable || HalfLifeSeconds(g) >= 1e20) return CodeStable;

    static const std::set<std::string> betaMinus = {"B-",  "2B-", "B-n", "B-2n", "B-3n", "B-4n",
                                                    "B-A", "B-d", "B-t", "B-p",  "B-SF"};
    static const std::set<std::string> delayedN = {"B-n", "B-2n", "B-3n", "B-4n"};
    static const std::set<std::string> betaPlus = {"B+",  "EC",   "e+",   "EC+B+", "2B+",  "2EC",
                                                   "B+p", "B+2p", "B+3p", "B+A",   "B+pA", "B+SF",
                                                   "ECp", "EC2p", "ECA",  "ECSF"};
    static const std::set<std::string> delayedP = {"B+p", "B+2p", "B+3p", "B+pA", "ECp", "EC2p"};

    std::vector<const DecayBranch *> counted;
    for (const auto &b : g.branches)
        if (b.mode != "IS" && b.mode != "IT" && b.relation != '?' && b.relation != '<' && b.percent >= 1.0)
            counted.push_back(&b);
    if (counted.empty())
        for (const auto &b : g.branches)
            if (b.mode != "IS" && b.mode != "IT") counted.push_back(&b);

    bool bm = false, bmn = false, bp = false, bpp = false, a = false, p = false, n = false, sf = false;
    for (const DecayBranch *b : counted) {
        const std::string &m = b->mode;
        if (betaMinus.count(m)) bm = true;
        if (delayedN.count(m)) bmn = true;
        if (betaPlus.count(m)) bp = true;
        if (delayedP.count(m)) bpp = true;
        if (m == "A") a = true;
        if (m == "p" || m == "2p" || m == "3p") p = true;
        if (m == "n" || m == "2n" || m == "3n") n = true;
        if (m == "SF") sf = true;
    }
    if (n) return CodeUnbound;
    if (sf) return a ? CodeFissionAlpha : bp ? CodeFissionBetaPlus : bm ? CodeFissionBetaMinus : CodeFission;
    if (p) return a ? CodeProtonAlpha : bp ? CodeProtonBetaPlus : CodeProton;
    if (a) return bp ? CodeAlphaBetaPlus : bm ? CodeAlphaBetaMinus : CodeAlpha;
    if (bm && bp) return CodeBetaPlusMinus;
    if (bm) return bmn ? CodeBetaMinusDelayedN : CodeBetaMinus;
    if (bp) return bpp ? CodeBetaPlusDelayedP : CodeBetaPlus;
    return CodeUnknown;
}

// ---------------------------------------------------------------------------
// The alpha half-life table and the branching table of the decay windows.
// ---------------------------------------------------------------------------

// A branch's per cent when NUBASE gives it as a value ('=' or '~', measured
// or from systematics), with lowerLimits also a lower limit ('>') as its
// value; -777 otherwise (an upper limit '<', no value '?').
inline double BranchValue(const DecayBranch &b, bool lowerLimits = false)
{
    const bool value = b.relation == '=' || b.relation == '~' || (lowerLimits && b.relation == '>');
    return value && b.percent >= 0 ? b.percent : -777;
}

// Sum of the values (lower limits included) of the listed modes; -777 when
// none of them has one.
inline double BranchSum(const NubaseEntry &e, std::initializer_list<const char *> modes)
{
    double sum = -777;
    for (const char *m : modes) {
        const DecayBranch *b = e.Branch(m);
        if (!b || BranchValue(*b, true) < 0) continue;
        sum = (sum < 0 ? 0 : sum) + BranchValue(*b, true);
    }
    return sum;
}

// Per cent of all decays of a ground state that go by a decay type of the
// decay network (core/numerics/decay_network.h: 2 beta+ and electron
// capture, 3 beta-delayed proton, 4 beta-, 5 beta-delayed neutron, 6 alpha,
// 7 proton, 8 fission); -777 when NUBASE gives no value. A lower limit
// stands for the branch (the chart's code counts it too). NUBASE's "B+" is
// beta+ and electron capture together; "e+" and "EC" are its parts. The
// beta-delayed branches are parts of the beta branches.
inline double DecayTypePercent(const NubaseEntry &e, int type)
{
    switch (type) {
    case 2: {
        const double total = BranchSum(e, {"B+"});
        return total >= 0 ? total : BranchSum(e, {"EC", "e+"});
    }
    case 3:
        return BranchSum(e, {"B+p", "B+2p", "B+3p", "ECp", "EC2p"});
    case 4:
        return BranchSum(e, {"B-"});
    case 5:
        return BranchSum(e, {"B-n", "B-2n", "B-3n", "B-4n"});
    case 6:
        return BranchSum(e, {"A"});
    case 7:
        return BranchSum(e, {"p", "2p"});
    case 8:
        return BranchSum(e, {"SF"});
    default:
        return -777;
    }
}

// The share (0..1) of the first of the two decay types (first, second) of a
// ground state's decay-mode code: for a beta branch followed by its delayed
// particle branch (beta- and beta-n, beta+ and beta+p), 1 - delayed / beta
// (none when the delayed branch has no value);
// otherwise first / (first + second), or from one of the two alone when
// NUBASE gives only one (the other taken as the rest of 100 %). -777 when
// NUBASE gives neither.
inline double FirstTypeShare(const NubaseEntry &e, int first, int second)
{
    const double p1 = DecayTypePercent(e, first), p2 = DecayTypePercent(e, second);
    double share = -777;
    if ((first == 4 && second == 5) || (first == 2 && second == 3)) {
        if (p1 > 0 && p2 >= 0) share = 1 - p2 / p1;
    } else if (p1 >= 0 && p2 >= 0) {
        if (p1 + p2 > 0) share = p1 / (p1 + p2);
    } else if (p1 >= 0) {
        share = p1 / 100;
    } else if (p2 >= 0) {
        share = 1 - p2 / 100;
    }
    return share == -777 ? share : std::clamp(share, 0.0, 1.0);
}

// Relative uncertainty of a NUBASE number from its uncertainty in units of
// the last printed digit; 0 when there is none.
inline double LastDigitRelativeError(const std::string &valueText, const std::string &errorText)
{
    double v, d;
    if (!ParseNumber(valueText, v) || v == 0 || !ParseNumber(errorText, d)) return 0;
    const size_t dot = valueText.find('.');
    const int decimals = dot == std::string::npos ? 0 : int(valueText.size() - dot - 1);
    return d * std::pow(10.0, -decimals) / std::fabs(v);
}

struct PartialHalfLife
{
    double seconds = -777; // -777: none
    double error = -777;   // -777: unknown
};

// Partial alpha half-life of a ground state, T1/2 / (alpha branch / 100),
// from a measured half-life (no limit, no value from systematics) and a
// measured alpha branch ('=' or '~', above 0, not from systematics). Its
// uncertainty adds the relative uncertainties of the two in quadrature
// (-777 when NUBASE gives none for the half-life).
inline PartialHalfLife PartialAlphaHalfLife(const NubaseEntry &e)
{
    PartialHalfLife out;
    const DecayBranch *a = e.Branch("A");
    if (!a || e.stable || e.halfLifeRelation != 0 || e.halfLifeEstimated || a->estimated) return out;
    const double T = HalfLifeSeconds(e), percent = BranchValue(*a);
    if (T <= 0 || !(percent > 0)) return out;
    out.seconds = T / (percent / 100);
    double dT;
    if (ParseNumber(e.halfLifeError, dT)) {
        const double rT = dT / std::atof(e.halfLifeText.c_str());
        const double rB = LastDigitRelativeError(a->valueText, a->errorText);
        out.error = out.seconds * std::sqrt(rT * rT + rB * rB);
    }
    return out;
}

// ---------------------------------------------------------------------------
// Ionisation energies for every ion of Z = 1..110.
// ---------------------------------------------------------------------------
enum IonisationSource { FromNist = 0, FromIsoelectronicFit = 1, FromHomologue = 2, FromFirstIonisation = 3 };

struct IonisationValue
{
    double energy = 0; // eV
    std::string valueText;
    std::string shells;
    int source = FromNist;
    bool outlier = false; // a NIST value not above that of the next lower charge of the element
};

// Square root of the ionisation energy extrapolated to Z along the
// isoelectronic sequence of `electrons` electrons: a least-squares straight
// line through the last `points` known members below Z, each of charge
// minCharge or more (outliers skipped); false when there are fewer. The
// screened hydrogenic form I = R (Z - s)^2 / n^2 makes sqrt(I) linear in Z.
inline bool IsoelectronicEstimate(const std::map<std::pair<int, int>, IonisationValue> &known, int Z,
                                  int electrons, int points, double &energy, int minCharge = 0)
{
    std::vector<std::pair<double, double>> xy;
    for (int z = Z - 1; z >= electrons && int(xy.size()) < points; --z) {
        const auto it = known.find({z, electrons});
        if (it != known.end() && it->second.energy > 0 && !it->second.outlier)
            xy.push_back({double(z - Z), std::sqrt(it->second.energy)});
    }
    if (int(xy.size()) < points) return false;
    for (const auto &p : xy)
        if (Z + int(p.first) - electrons < minCharge) return false;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const auto &p : xy) {
        sx += p.first;
        sy += p.second;
        sxx += p.first * p.first;
        sxy += p.first * p.second;
    }
    const double n = double(xy.size());
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    const double root = (sy - slope * sx) / n; // the line's value at Z (x = 0)
    if (!(root > 0)) return false;
    energy = root * root;
    return true;
}

// The table keyed by (Z, electrons before ionisation). NIST values are taken
// as printed. Missing ions are estimated, in increasing Z so that estimates
// can build on each other:
// - charge 10 or more: isoelectronic straight-line extrapolation of sqrt(I)
//   through the last four known members of the sequence when all of them
//   have charge 8 or more (near-neutral members change their ground
//   configuration too often to be extrapolated); NIST values that are not
//   above the energy of the next lower charge of the same element are left
//   out of the fits;
// - other ions of the 6d elements (Z >= 104): the value of the 5d
//   homologue Z - 32 at the same charge, except the first ionisation energy
//   of Rf, taken from the element table (firstIonisation, eV; 0 if none).
inline std::map<std::pair<int, int>, IonisationValue>
BuildIonisationTable(const std::vector<IonisationRow> &rows, const std::map<int, double> &firstIonisation,
                     int maxZ = 110)
{
    std::map<std::pair<int, int>, IonisationValue> table;
    for (const auto &r : rows) {
        if (r.Z < 1 || r.Z > maxZ || r.electrons < 1 || r.electrons > r.Z) continue;
        IonisationValue v;
        v.energy = r.energy;
        v.valueText = r.valueText;
        v.shells = r.shells;
        v.source = FromNist;
        table[{r.Z, r.electrons}] = v;
    }
    for (auto &kv : table) {
        const auto lower = table.find({kv.first.first, kv.first.second + 1});
        if (lower != table.end() && kv.second.energy <= lower->second.energy) kv.second.outlier = true;
    }
    auto shellsOf = [&](int z, int electrons) {
        for (int zz = z - 1; zz >= electrons; --zz) {
            const auto it = table.find({zz, electrons});
            if (it != table.end() && !it->second.shells.empty()) return it->second.shells;
        }
        // Beyond the known sequences: the radon core, the filled 5f shell,
        // two 7s electrons and the rest in 6d.
        return std::string("[Rn].5f14.6d") + std::to_string(std::max(0, electrons - 102)) + ".7s2";
    };
    for (int Z = 1; Z <= maxZ; ++Z) {
        for (int electrons = Z; electrons >= 1; --electrons) {
            if (table.count({Z, electrons})) continue;
            const int charge = Z - electrons;
            IonisationValue v;
            bool ok = false;
            ok = charge >= 10 && IsoelectronicEstimate(table, Z, electrons, 4, v.energy, 8);
            v.source = FromIsoelectronicFit;
            if (!ok && charge == 0 && firstIonisation.count(Z) && firstIonisation.at(Z) > 0) {
                v.energy = firstIonisation.at(Z);
                v.source = FromFirstIonisation;
                ok = true;
            }
            if (!ok && Z > 32) {
                const auto it = table.find({Z - 32, Z - 32 - charge});
                if (it != table.end() && Z - 32 - charge >= 1) {
                    v.energy = it->second.energy;
                    v.source = FromHomologue;
                    ok = true;
                }
            }
            if (!ok) {
                ok = IsoelectronicEstimate(table, Z, electrons, 2, v.energy);
                v.source = FromIsoelectronicFit;
            }
            if (!ok) continue;
            char text[32];
            std::snprintf(text, sizeof text, "%.6g", v.energy);
            v.valueText = text;
            v.shells = shellsOf(Z, electrons);
            table[{Z, electrons}] = v;
        }
    }
    return table;
}

} // namespace datagen
