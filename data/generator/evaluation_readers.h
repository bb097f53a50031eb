// Readers of the public evaluations the installed nuclear data are made from:
// the AME2016 mass table (mass16.txt), NUBASE2016 (nubase2016.txt) and the
// NIST ASD ionisation-energy table. Header-only so that the tests can check
// the readers against the printed source lines.
#pragma once

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace datagen {

inline std::string Trim(const std::string &s)
{
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

// Columns counted from 1 as in the evaluations' format descriptions.
inline std::string Cols(const std::string &line, size_t first, size_t last)
{
    if (first > line.size()) return std::string();
    return line.substr(first - 1, std::min(last, line.size()) - first + 1);
}

inline bool ParseNumber(const std::string &text, double &value)
{
    const std::string t = Trim(text);
    if (t.empty()) return false;
    char *end = nullptr;
    value = std::strtod(t.c_str(), &end);
    return end != t.c_str() && *end == 0;
}

// ---------------------------------------------------------------------------
// AME2016 mass table. A '#' in place of the decimal point marks a value from
// systematics (it reads as the same number); '*' is "not calculable".
// ---------------------------------------------------------------------------
struct AmeEntry
{
    int Z = 0, N = 0, A = 0;
    std::string symbol;
    double massExcess = 0, massExcessError = 0; // keV
    bool massEstimated = false;
    double betaMinusQ = 0, betaMinusQError = 0; // keV
    bool hasBetaMinusQ = false;
    double bindingPerNucleon = 0; // keV, as printed (for checks)
};

inline bool ReadAmeValue(const std::string &field, double &value, bool *estimated = nullptr)
{
    std::string t = Trim(field);
    if (t.empty() || t.find('*') != std::string::npos) return false;
    const size_t hash = t.find('#');
    if (estimated) *estimated = hash != std::string::npos;
    if (hash != std::string::npos) t[hash] = '.';
    return ParseNumber(t, value);
}

// Fixed columns (Fortran a1,i3,i5,i5,i5,1x,a3,a4,1x,f13.5,f11.5,f11.3,f9.3,
// 1x,a2,f11.3,f9.3,...) after 39 header lines.
inline bool ParseAmeLine(const std::string &line, AmeEntry &e)
{
    double n, z, a;
    if (!ParseNumber(Cols(line, 5, 9), n) || !ParseNumber(Cols(line, 10, 14), z) ||
        !ParseNumber(Cols(line, 15, 19), a))
        return false;
    e.N = int(n);
    e.Z = int(z);
    e.A = int(a);
    if (e.A != e.N + e.Z) return false;
    e.symbol = Trim(Cols(line, 21, 23));
    if (!ReadAmeValue(Cols(line, 29, 41), e.massExcess, &e.massEstimated)) return false;
    if (!ReadAmeValue(Cols(line, 42, 52), e.massExcessError)) e.massExcessError = -777;
    ReadAmeValue(Cols(line, 53, 63), e.bindingPerNucleon);
    e.hasBetaMinusQ = ReadAmeValue(Cols(line, 76, 86), e.betaMinusQ);
    if (!e.hasBetaMinusQ || !ReadAmeValue(Cols(line, 87, 95), e.betaMinusQError)) e.betaMinusQError = -777;
    return true;
}

inline std::vector<AmeEntry> ReadAme(const std::string &path)
{
    std::vector<AmeEntry> out;
    std::ifstream in(path);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        AmeEntry e;
        if (number > 39 && ParseAmeLine(line, e)) out.push_back(e);
    }
    return out;
}

// ---------------------------------------------------------------------------
// NUBASE2016. Fixed columns; one line of the original file (92Br) has its
// J-pi and everything after it two columns to the right, recognised by a
// character in column 110, which is blank on every regular line.
// ---------------------------------------------------------------------------
struct DecayBranch
{
    std::string mode;       // "B-", "B+", "EC", "A", "p", "2p", "n", "SF", "IT", "B-n", "IS", ...
    char relation = '=';    // '=', '~', '<', '>' or '?' (no value given)
    double percent = -777;  // branching ratio or abundance in per cent, -777 when not given
    bool estimated = false; // value from systematics ('#')
    std::string valueText;  // the number as printed
    std::string errorText;  // the uncertainty in last digits as printed
};

struct NubaseEntry
{
    int A = 0, Z = 0, N = 0;
    int state = 0; // 0 ground state, 1-2 isomers, 3-4 levels, 5 resonance, 8-9 IAS
    std::string name;
    bool hasExcitation = false;
    double excitation = 0, excitationError = -777; // keV
    std::string halfLifeText;                      // value as printed, without '#', '<', '>', '~'
    char halfLifeRelation = 0;                     // 0, '<', '>' or '~'
    bool halfLifeEstimated = false;
    std::string halfLifeUnit;      // NUBASE unit ("s", "ms", "y", "Ey", ...)
    std::string halfLifeError;     // a plain number, or empty when there is none (limits, other forms)
    bool stable = false;           // "stbl"
    bool particleUnstable = false; // "p-unst"
    std::string spinParity;
    int discoveryYear = 0;
    std::vector<DecayBranch> branches;

    bool HasHalfLife() const { return !halfLifeText.empty() && !halfLifeUnit.empty(); }
    const DecayBranch *Branch(const std::string &mode) const
    {
        for (const auto &b : branches)
            if (b.mode == mode) return &b;
        return nullptr;
    }
};

// Seconds per NUBASE time unit; the year is NUBASE's 365.2422 days.
inline double NubaseUnitSeconds(const std::string &unit)
{
    static const std::map<std::string, double> units = {
        {"ys", 1e-24},         {"zs", 1e-21},         {"as", 1e-18},
        {"fs", 1e-15},         {"ps", 1e-12},         {"ns", 1e-9},
        {"us", 1e-6},          {"ms", 1e-3},          {"s", 1.0},
        {"m", 60.0},           {"h", 3600.0},         {"d", 86400.0},
        {"y", 31556926.0},     {"ky", 31556926.0e3},  {"My", 31556926.0e6},
        {"Gy", 31556926.0e9},  {"Ty", 31556926.0e12}, {"Py", 31556926.0e15},
        {"Ey", 31556926.0e18}, {"Zy", 31556926.0e21}, {"Yy", 31556926.0e24}};
    const auto it = units.find(unit);
    return it == units.end() ? -777 : it->second;
}

inline std::vector<DecayBranch> ParseDecayModes(const std::string &text)
{
    std::vector<DecayBranch> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        const std::string token = Trim(text.substr(start, end - start));
        start = end + 1;
        if (token.empty()) continue;
        size_t k = 0;
        while (k < token.size() &&
               (std::isalnum(static_cast<unsigned char>(token[k])) || token[k] == '+' || token[k] == '-'))
            ++k;
        DecayBranch b;
        b.mode = token.substr(0, k);
        std::string rest = Trim(token.substr(k));
        if (!rest.empty() && (rest[0] == '=' || rest[0] == '~' || rest[0] == '<' || rest[0] == '>')) {
            b.relation = rest[0];
            rest = Trim(rest.substr(1));
        } else {
            b.relation = '?';
        }
        if (!rest.empty() && rest[0] == '?') {
            b.relation = '?';
        } else if (!rest.empty()) {
            const size_t blank = rest.find(' ');
            b.valueText = rest.substr(0, blank);
            if (blank != std::string::npos) b.errorText = Trim(rest.substr(blank));
            if (!b.valueText.empty() && b.valueText.back() == '#') {
                b.estimated = true;
                b.valueText.pop_back();
            }
            double v;
            if (ParseNumber(b.valueText, v))
                b.percent = v;
            else
                b.relation = '?';
        }
        if (!b.mode.empty()) out.push_back(b);
    }
    return out;
}

inline bool ParseNubaseLine(const std::string &line, NubaseEntry &e)
{
    e = NubaseEntry();
    double a, zzz;
    if (line.size() < 18 || !ParseNumber(Cols(line, 1, 3), a) || !ParseNumber(Cols(line, 5, 7), zzz))
        return false;
    e.A = int(a);
    e.Z = int(zzz);
    e.N = e.A - e.Z;
    e.state = std::isdigit(static_cast<unsigned char>(line[7])) ? line[7] - '0' : -1;
    e.name = Trim(Cols(line, 12, 17));

    // Excitation energy and its error: two blank-separated numbers in 39-56
    // (wide values run over the nominal column limits).
    const std::string ex = Cols(line, 39, 56);
    const std::string exFirst = Trim(ex.substr(0, std::min<size_t>(ex.size(), 8)));
    {
        std::string t = Trim(ex);
        const size_t blank = t.find(' ');
        std::string v = t.substr(0, blank), d = blank == std::string::npos ? "" : Trim(t.substr(blank));
        if (!v.empty() && v.back() == '#') v.pop_back();
        if (!d.empty() && d.back() == '#') d.pop_back();
        double x;
        if (!exFirst.empty() && ParseNumber(v, x)) {
            e.hasExcitation = true;
            e.excitation = x;
            if (ParseNumber(d, x)) e.excitationError = x;
        }
    }

    std::string hl = Trim(Cols(line, 61, 69));
    if (hl.rfind("stbl", 0) == 0) {
        e.stable = true;
    } else if (hl.rfind("p-unst", 0) == 0) {
        e.particleUnstable = true;
    } else if (!hl.empty()) {
        if (hl[0] == '<' || hl[0] == '>' || hl[0] == '~') {
            e.halfLifeRelation = hl[0];
            hl = Trim(hl.substr(1));
        }
        if (!hl.empty() && hl.back() == '#') {
            e.halfLifeEstimated = true;
            hl.pop_back();
        }
        double v;
        if (ParseNumber(hl, v)) {
            e.halfLifeText = hl;
            e.halfLifeUnit = Trim(Cols(line, 70, 71));
            if (NubaseUnitSeconds(e.halfLifeUnit) < 0) e.halfLifeText.clear(), e.halfLifeUnit.clear();
        }
    }
    const std::string err = Trim(Cols(line, 72, 78));
    double v;
    if (!err.empty() && err.find_first_not_of("0123456789.") == std::string::npos && ParseNumber(err, v))
        e.halfLifeError = err;

    const size_t shift = line.size() >= 110 && line[109] != ' ' ? 2 : 0;
    const std::string jpi = Trim(Cols(line, 80 + shift, 93 + shift));
    e.spinParity = jpi.substr(0, jpi.find(' '));
    double year;
    if (ParseNumber(Cols(line, 106 + shift, 109 + shift), year)) e.discoveryYear = int(year);
    e.branches = ParseDecayModes(Cols(line, 111 + shift, line.size()));
    return true;
}

inline std::vector<NubaseEntry> ReadNubase(const std::string &path)
{
    std::vector<NubaseEntry> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        NubaseEntry e;
        if (ParseNubaseLine(line, e)) out.push_back(e);
    }
    return out;
}

// ---------------------------------------------------------------------------
// NIST ASD ionisation energies: '|'-separated columns; values in ( ) are
// theoretical, in [ ] semi-empirical; digits in parentheses after a value are
// its uncertainty.
// ---------------------------------------------------------------------------
struct IonisationRow
{
    int Z = 0;
    int electrons = 0;     // electrons of the ion before ionisation
    std::string shells;    // ground shells, e.g. "1s2.2s2.2p4"
    std::string valueText; // energy in eV as printed, without brackets and uncertainty
    double energy = 0;     // eV
};

inline bool ParseNistIonisationLine(const std::string &line, IonisationRow &r)
{
    std::vector<std::string> col;
    size_t start = 0;
    for (;;) {
        const size_t bar = line.find('|', start);
        col.push_back(Trim(line.substr(start, bar == std::string::npos ? std::string::npos : bar - start)));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    if (col.size() < 9) return false;
    double z, q;
    if (!ParseNumber(col[0], z) || !ParseNumber(col[2], q)) return false;
    r.Z = int(z);
    r.electrons = r.Z - int(q);
    r.shells = col[5];
    // "(13.598434005136(12))": skip the opening bracket, stop at the uncertainty.
    const std::string raw = col[8];
    std::string value;
    for (size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '[' || c == ' ' || (c == '(' && value.empty())) continue;
        if (c == '(' || c == ')' || c == ']') break;
        value += c;
    }
    r.valueText = value;
    return ParseNumber(value, r.energy) && r.energy > 0;
}

inline std::vector<IonisationRow> ReadNistIonisation(const std::string &path)
{
    std::vector<IonisationRow> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        IonisationRow r;
        if (ParseNistIonisationLine(line, r)) out.push_back(r);
    }
    return out;
}

} // namespace datagen
