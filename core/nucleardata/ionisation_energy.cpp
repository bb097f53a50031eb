#include "core/nucleardata/ionisation_energy.h"

#include "core/distributions/text_tokens.h"
#include "core/nucleardata/mass_tables.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

IonisationEnergyTable *IonizationEnergyTable = nullptr;

void IonisationEntry::Clear()
{
    energy = 0;
    textOwned = 0;
    text.reset();
    shellDigit = 0;
}

void IonisationEntry::Set(double energy_, std::shared_ptr<const std::string> text_, bool owned)
{
    Clear();
    energy = energy_;
    text = std::move(text_);
    textOwned = owned ? 1 : 0;
    if (text) {
        const size_t dot = text->rfind('.');
        const size_t at = dot == std::string::npos ? 0 : dot + 1;
        if (at < text->size() && (*text)[at] >= '0' && (*text)[at] <= '7') shellDigit = (*text)[at] - '0';
    }
}

IonisationEnergyTable::IonisationEnergyTable(const QString &path)
{
    ++NuclearDataGeneration; // ion masses read before this table are read again
    for (int z = 0; z <= MaxZ; ++z) {
        lists[z].requestedCount = z;
        lists[z].allocatedCount = std::max(z, 1);
        lists[z].entries.resize(static_cast<size_t>(lists[z].allocatedCount));
    }
    Read(path);
}

void IonisationEnergyTable::Read(const QString &path)
{
    if (path.isEmpty()) {
        status = -7;
        return;
    }
    FILE *file = std::fopen(QFile::encodeName(path).constData(), "rt");
    if (!file) {
        status = -1;
        return;
    }
    int used = 0;
    char line[200];
    while (std::fgets(line, sizeof line, file)) {
        int32_t z = -777, electrons = -777;
        double energy = -777;
        const char *p = ReadIntToken(z, line);
        p = ReadIntToken(electrons, p);
        p = ReadDoubleToken(energy, p);
        if (z == -777 || electrons == -777 || energy == -777 || !std::isfinite(energy)) continue;
        int32_t flag = -777;
        const char *after = ReadIntToken(flag, p);
        if (z < 1 || z > MaxZ || electrons < 1 || electrons > z) continue;

        std::shared_ptr<const std::string> text = lastText;
        const bool owned = flag != -777 && flag != 0;
        if (owned) {
            std::string t;
            if (after) {
                if (*after == ',') ++after;
                const char *end = after;
                while (*end && *end != '\n' && *end != '\r') ++end;
                t.assign(after, static_cast<size_t>(end - after));
            }
            text = std::make_shared<const std::string>(t);
        }
        lists[z].entries[static_cast<size_t>(z - electrons)].Set(energy, text, owned);
        if (owned) lastText = text;
        ++used;
    }
    std::fclose(file);
    status = used;

    missingCount = 0;
    for (int z = 1; z <= MaxZ; ++z) {
        double sum = 0;
        for (int k = z - 1; k >= 0; --k) {
            IonisationEntry &e = lists[z].entries[static_cast<size_t>(k)];
            sum += e.energy;
            e.cumulative = sum;
            if (e.energy <= 0) ++missingCount;
        }
    }
}

double IonisationEnergyTable::Cumulative(int Z, int k) const
{
    if (Z < 1 || Z > MaxZ || k < 0 || k >= Z) return 0.0;
    return lists[Z].entries[static_cast<size_t>(k)].cumulative;
}

double IonisationEnergyTable::Energy(int Z, int k) const
{
    if (Z < 1 || Z > MaxZ || k < 0 || k >= Z) return 0.0;
    return lists[Z].entries[static_cast<size_t>(k)].energy;
}

double IonisationEnergyTable::BindingOfRemoved(int Z, int q) const
{
    q = std::clamp(q, 0, std::max(Z, 0));
    return Cumulative(Z, 0) - Cumulative(Z, q);
}
