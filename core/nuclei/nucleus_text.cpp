#include "core/nuclei/nucleus_text.h"

#include "core/nucleardata/chart_maps.h"
#include "core/nuclei/element_tables.h"

#include <cctype>

const char NucleusTextExpected[] =
    "a nucleus of the chart: mass number, element and charge (such as \"48Ca20+\"), Z from 1 to 200, "
    "N from 0 to 500, the charge from 0 to Z";

bool NucleusFromText(const QByteArray &text, int &Z, int &N, int &charge)
{
    const char *p = text.constData();
    const char *const end = p + text.size();
    const auto blanks = [&] {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\r')) ++p;
    };
    const auto number = [&](int &out) {
        const char *start = p;
        long long n = 0;
        while (p < end && *p >= '0' && *p <= '9' && p - start < 6) n = 10 * n + (*p++ - '0');
        out = int(n);
        return p > start && !(p < end && *p >= '0' && *p <= '9');
    };
    blanks();
    int A = 0;
    if (!number(A)) return false;
    blanks();
    // The symbol: one or two letters, matched as the names are written
    // (the first upper case, the second lower), whatever the case typed.
    if (p == end || !std::isalpha(static_cast<unsigned char>(*p))) return false;
    const char first = char(std::toupper(static_cast<unsigned char>(*p)));
    const char second =
        p + 1 < end && std::isalpha(static_cast<unsigned char>(p[1])) ? char(std::tolower(static_cast<unsigned char>(p[1]))) : ' ';
    p += second == ' ' ? 1 : 2;
    Z = -1;
    for (int k = 1; k <= 200 && Z < 0; ++k)
        if (ElementSymbols[2 * k] == first && ElementSymbols[2 * k + 1] == second) Z = k;
    if (Z < 0) return false;
    // The charge, or for a setting fragment its charge states as the
    // writer gives them ("20+", "92+..90+", " 92+ 91+"); the first one counts.
    charge = 0;
    bool firstCharge = true;
    while (true) {
        blanks();
        if (end - p >= 2 && p[0] == '.' && p[1] == '.') {
            p += 2;
            continue;
        }
        if (p == end || *p < '0' || *p > '9') break;
        int q = 0;
        if (!number(q) || q > Z) return false;
        if (p < end && *p == '+') ++p;
        if (firstCharge) charge = q;
        firstCharge = false;
    }
    if (p != end) return false;
    N = A - Z;
    return N >= 0 && N < ChartRowLength;
}
