// What the generator derives from the evaluations: the chart's decay-mode
// code of a nucleus from its NUBASE ground state, and the complete table of
// ionisation energies for Z = 1..110 from the NIST values with estimates
// where NIST has none.
#pragma once

#include "data/generator/evaluation_readers.h"

#include <algorithm>
#include <cmath>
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
