/*
 * Changes DecayModeMap in bulk: cells coded '0' become '@' where the nucleus passes an energetic
 * test, '@' cells go back to '0', or the whole map is refilled from a text table. The search
 * handles one row per call and gets its physics through two function pointers, which by default
 * build a Celement. Everything happens in memory, so keeping a result needs a separate save of the
 * map.
 */
#include "core/nucleardata/bound_search.h"

#include "core/distributions/text_tokens.h"
#include "core/nucleardata/chart_maps.h"
#include "core/nucleardata/decay_modes.h"
#include "core/nuclei/element.h"

#include <QFile>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

int NucleusEnergeticCode(int Z, int N)
{
    const Celement nucleus(Z, N);
    return nucleus.EnergeticDecayModes(nullptr, nullptr);
}

double NucleusProtonHalfLife(int Z, int N)
{
    const Celement nucleus(Z, N);
    return nucleus.ProtonHalfLife();
}

} // namespace

BoundSearchSources::BoundSearchSources()
    : energeticCode(NucleusEnergeticCode), protonHalfLife(NucleusProtonHalfLife)
{
}

bool BecomesUnknown(int Z, int N, const BoundSearchOptions &options, const BoundSearchSources &sources)
{
    const int code = sources.energeticCode(Z, N);
    // The half-life is asked for only when proton emitters are included; its "none" value -777
    // stays below any threshold of zero or more.
    if (code == EnergeticProtonEmission || code == EnergeticTwoProtonEmission)
        return options.includeProtonEmitters && sources.protonHalfLife(Z, N) >= options.protonThreshold;
    return code == EnergeticStable || code > EnergeticAlphaAboveBarrier;
}

int SearchUnknownRow(int Z, const BoundSearchOptions &options, const BoundSearchSources &sources)
{
    if (Z < 0 || Z >= 201) return 0;
    int marked = 0;
    for (int N = 0; N < ChartRowLength; ++N) {
        char &cell = DecayModeMap[Z * ChartRowLength + N];
        // The map test comes first, so the nucleus is evaluated only for cells still coded '0'.
        if (cell != '0') continue;
        if (!BecomesUnknown(Z, N, options, sources)) continue;
        cell = char('0' + DecayUnknown);
        ++marked;
    }
    return marked;
}

int TransformUnknownToNone()
{
    int changed = 0;
    for (char &cell : DecayModeMap)
        if (cell == char('0' + DecayUnknown)) {
            cell = '0';
            ++changed;
        }
    return changed;
}

DecayModeTableRead ReadDecayModeTableFile(const QString &path)
{
    DecayModeTableRead read;
    FILE *in = std::fopen(QFile::encodeName(path).constData(), "rt");
    if (!in) return read;
    read.opened = true;
    std::memset(DecayModeMap, '0', ChartMapSize);
    char line[80];
    while (std::fgets(line, sizeof line, in)) {
        if (line[0] == '!') continue;
        int32_t key = -777;
        const char *pos = ReadIntToken(key, line);
        if (key <= 0) break;
        double value = -777;
        ReadDoubleToken(value, pos);
        // Key 82126 splits into Z = 82 and N = 126, cell 82 * 501 + 126 = 41208.
        const int Z = key / 1000, N = key % 1000;
        if (Z < 1 || Z > 200 || N > 500 || value == -777) continue;
        // Tested before the conversion to int, which is undefined for NaN or a huge number.
        // Fractions are cut: 18.5 is stored as 18, but -0.5 is refused.
        if (!std::isfinite(value) || value < 0 || value >= DecayModeCount) {
            ++read.outOfRange;
            continue;
        }
        DecayModeMap[Z * ChartRowLength + N] = char('0' + int(value));
        ++read.stored;
    }
    std::fclose(in);
    return read;
}
