// The atomic-shell files "charge_data/x<Z>.data" of the equilibrium thickness
// by cross sections: for each target element its occupied principal shells
// with the effective nuclear charge their electrons see, by Slater's rules
// (J.C. Slater, Phys. Rev. 36 (1930) 57), on the ground-state configurations
// of the neutral atoms listed by the NIST Atomic Spectra Database.
#pragma once

#include "data/generator/evaluation_readers.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace datagen {

// One subshell of a configuration: principal number n, orbital l (0 = s,
// 1 = p, 2 = d, 3 = f) and its electrons.
struct Subshell
{
    int n = 0;
    int l = 0;
    int electrons = 0;
};

inline int OrbitalNumber(char letter)
{
    switch (letter) {
    case 's':
        return 0;
    case 'p':
        return 1;
    case 'd':
        return 2;
    case 'f':
        return 3;
    default:
        return -1;
    }
}

inline char OrbitalLetter(int l)
{
    return "spdf"[l];
}

// Expands the ground shells NIST prints for a neutral atom ("1s2.2s2.2p",
// "[Xe].4f14.5d10.6s") into subshells; a core in brackets ("[Xe]", "[Cd]") is
// replaced by that element's own configuration. An empty result when a piece is
// not understood or a core is missing.
inline std::vector<Subshell>
ExpandConfiguration(const std::string &text, const std::map<std::string, std::string> &cores, int depth = 0)
{
    std::vector<Subshell> out;
    if (depth > 12) return {}; // a core that names itself
    size_t start = 0;
    while (start < text.size()) {
        size_t dot = text.find('.', start);
        if (dot == std::string::npos) dot = text.size();
        const std::string piece = Trim(text.substr(start, dot - start));
        start = dot + 1;
        if (piece.empty()) continue;
        if (piece.front() == '[') {
            const auto core = cores.find(piece);
            if (core == cores.end()) return {};
            const std::vector<Subshell> inner = ExpandConfiguration(core->second, cores, depth + 1);
            if (inner.empty()) return {};
            out.insert(out.end(), inner.begin(), inner.end());
            continue;
        }
        size_t i = 0;
        int n = 0;
        while (i < piece.size() && piece[i] >= '0' && piece[i] <= '9') n = n * 10 + (piece[i++] - '0');
        if (n < 1 || n > 7 || i >= piece.size()) return {};
        const int l = OrbitalNumber(piece[i++]);
        if (l < 0 || l >= n) return {};
        int electrons = 1;
        if (i < piece.size()) {
            electrons = 0;
            while (i < piece.size() && piece[i] >= '0' && piece[i] <= '9')
                electrons = electrons * 10 + (piece[i++] - '0');
        }
        if (i != piece.size() || electrons < 1 || electrons > 4 * l + 2) return {};
        out.push_back({n, l, electrons});
    }
    return out;
}

// Slater's groups in his order: (1s) (2s,2p) (3s,3p) (3d) (4s,4p) (4d) (4f)
// (5s,5p) (5d) (5f) (6s,6p) (6d) (7s,7p): by principal number, and within it
// s and p together, then d, then f.
inline int SlaterGroup(int n, int l)
{
    return n * 4 + (l <= 1 ? 0 : l - 1);
}

// Screening constant of an electron of subshell (n, l) in the configuration by
// Slater's rules: 0.35 for every other electron of its group (0.30 in 1s);
// for an s or p electron 0.85 for each electron of principal number n - 1 and
// 1.00 for each deeper one; for a d or f electron 1.00 for every electron of
// the groups before its own. Electrons of later groups do not screen.
inline double SlaterScreening(const std::vector<Subshell> &configuration, int n, int l)
{
    const int group = SlaterGroup(n, l);
    double s = 0;
    for (const Subshell &x : configuration) {
        const int g = SlaterGroup(x.n, x.l);
        if (g == group) {
            // the electron itself is not counted
            const int others = (x.n == n && x.l == l) ? x.electrons - 1 : x.electrons;
            s += others * (n == 1 ? 0.30 : 0.35);
        } else if (g < group) {
            if (l >= 2 || x.n < n - 1)
                s += x.electrons * 1.00;
            else
                s += x.electrons * 0.85;
        }
    }
    return s;
}

// The target elements that get a shell file.
const int kShellFileElements = 92;

// One block of a shell file: a principal shell of the target atom.
struct ShellBlock
{
    int n = 0;
    int electrons = 0;
    double effectiveCharge = 0; // electron-weighted mean of Z - s over the shell
    std::string label;
};

// The projectile shells into which capture is counted: the K shell alone,
// the shell whose ionisation the estimate sets against the capture (the
// balance of the K shell between the bare and the H-like ion). Counted into
// n = 1 to 3 as well, the capture of a slow heavy ion (238U at 100 MeV/u in
// Cu or Au) into its excited shells makes that balance 10 to 14 times
// shorter than the many-electron equilibrium GLOBAL finds there.
const int kProjectileShellFirst = 1;
const int kProjectileShellLast = 1;

// The principal shells of atom Z, innermost first. A shell whose groups see
// different charges (3s3p and 3d, say) takes their mean weighted by the
// electrons, since the file gives one charge per shell.
inline std::vector<ShellBlock> PrincipalShells(int Z, const std::vector<Subshell> &configuration)
{
    std::vector<ShellBlock> out;
    for (int n = 1; n <= 7; ++n) {
        ShellBlock b;
        b.n = n;
        double weighted = 0;
        std::string occupation;
        for (const Subshell &x : configuration) {
            if (x.n != n) continue;
            const double zeff = Z - SlaterScreening(configuration, x.n, x.l);
            b.electrons += x.electrons;
            weighted += x.electrons * zeff;
            occupation += (occupation.empty() ? "" : " ") + std::to_string(n) + OrbitalLetter(x.l) +
                          std::to_string(x.electrons);
        }
        if (b.electrons == 0) continue;
        b.effectiveCharge = weighted / b.electrons;
        char text[160];
        std::snprintf(text, sizeof text, "shell n = %d (%s, %d of %d electrons), Slater Zeff %.4f", n,
                      occupation.c_str(), b.electrons, 2 * n * n, b.effectiveCharge);
        b.label = text;
        out.push_back(b);
    }
    return out;
}

// The ground configurations of the neutral atoms Z = 1..zMax from the NIST
// rows (ion charge 0); empty when one is missing or not understood.
inline std::map<int, std::vector<Subshell>> NeutralConfigurations(const std::vector<IonisationRow> &rows,
                                                                  int zMax)
{
    std::map<int, std::string> text;
    for (const IonisationRow &r : rows)
        if (r.electrons == r.Z && r.Z >= 1) text[r.Z] = r.shells;
    // The cores NIST writes: the noble gases, and Cd and Hg below the 5p and 6p elements.
    const std::map<std::string, std::string> cores = {
        {"[He]", text[2]},  {"[Ne]", text[10]}, {"[Ar]", text[18]}, {"[Kr]", text[36]},
        {"[Cd]", text[48]}, {"[Xe]", text[54]}, {"[Hg]", text[80]}, {"[Rn]", text[86]}};
    std::map<int, std::vector<Subshell>> out;
    for (int Z = 1; Z <= zMax; ++Z) {
        const auto it = text.find(Z);
        if (it == text.end()) return {};
        std::vector<Subshell> c = ExpandConfiguration(it->second, cores);
        int total = 0;
        for (const Subshell &x : c) total += x.electrons;
        if (c.empty() || total != Z) return {};
        out[Z] = c;
    }
    return out;
}

// The shell file of one element: the number of blocks, then per block a
// label, the charge of the momentum and binding terms, the charge of the
// Coulomb terms (the same effective charge: the eikonal phase of the electron
// leaving the target's field), the target shell as first and last principal
// number, and the projectile shells.
inline std::string ShellFileText(const std::vector<ShellBlock> &shells)
{
    std::string out = std::to_string(shells.size()) + "\n";
    char value[64];
    for (const ShellBlock &b : shells) {
        std::snprintf(value, sizeof value, "%.4f", b.effectiveCharge);
        out += b.label + "\n" + value + "\n" + value + "\n" + std::to_string(b.n) + "\n" +
               std::to_string(b.n) + "\n" + std::to_string(kProjectileShellFirst) + "\n" +
               std::to_string(kProjectileShellLast) + "\n";
    }
    return out;
}

} // namespace datagen
