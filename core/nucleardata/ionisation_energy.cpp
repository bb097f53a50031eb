/*
 * Loads a text table of ionisation energies into one list per element and answers energy queries
 * from it. The constructor sizes the lists, then reads the file; accepted lines fill entries
 * indexed by ion charge, and a final pass turns the single energies into running sums. The queries
 * only look up these sums, so they depend on that pass having run after the last entry was stored.
 */
#include "core/nucleardata/ionisation_energy.h"

#include "core/distributions/text_tokens.h"
#include "core/nucleardata/mass_tables.h"
#include "core/value_checks.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

IonisationEnergyTable *IonizationEnergyTable = nullptr;

const NumberRange IonisationEnergyTable::MostEnergy{0, 1e6, true};

// Leaves cumulative alone: the summing pass at the end of Read sets it for each entry.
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
        // The digit is looked for after the last dot, or at the start of a text without one:
        // "a.b.4s" gives 4. A text ending in a dot, or an 8 or 9 there, leaves 0.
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
        // Element 0 still gets one entry, so its list is not empty.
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
    // A sound table is 6105 lines of some 30 characters.
    TableLines lines(file, refused, 4 * 1024 * 1024, LastLineEnd::Required);
    int used = 0;
    while (const char *line = lines.Next()) {
        // Blank lines, titles and remarks begin with no number.
        if (!StartsWithNumber(line)) continue;
        const auto refuse = [&](const QString &why) { refused.Add(lines.Number(), line, why); };
        const char *p = line;
        int z = 0, electrons = 0;
        double energy = 0;
        if (ReadIntegerToken(p, z, {1, MaxZ}) != TokenNumber::Read) {
            refuse(QString("the element's Z is no whole number from 1 to %1").arg(MaxZ));
            continue;
        }
        // The upper bound z keeps the index z - electrons within 0..z-1, inside the element's
        // list.
        if (ReadIntegerToken(p, electrons, {1, double(z)}) != TokenNumber::Read) {
            refuse(QString("the ion's electrons are no whole number from 1 to Z = %1").arg(z));
            continue;
        }
        if (ReadNumberToken(p, energy, MostEnergy) != TokenNumber::Read) {
            refuse(QString("the energy (eV) is not %1").arg(MostEnergy.Text()));
            continue;
        }
        // An optional flag: not 0 when the configuration text follows it.
        const char *beforeFlag = p;
        int flag = 0;
        const TokenNumber flagRead = ReadIntegerToken(p, flag);
        if (flagRead == TokenNumber::Refused) {
            refuse("the configuration flag is no whole number");
            continue;
        }
        // Taken over by a line without its own text; null until a first text has been read.
        std::shared_ptr<const std::string> text = lastText;
        const bool owned = flagRead == TokenNumber::Read && flag != 0;
        if (owned) {
            // A null p counts as the end of the line and gives an empty text.
            const char *after = p ? p : beforeFlag + std::strlen(beforeFlag);
            if (*after == ',') ++after;
            const std::string t(after);
            if (std::any_of(t.begin(), t.end(), [](char c) { return c < 0x20 || c > 0x7e; })) {
                refuse("the configuration text holds a character that is no letter, digit or sign");
                continue;
            }
            text = std::make_shared<const std::string>(t);
        }
        // The index is the ion's charge before ionisation: Z = 26 with 24 electrons goes to entry
        // 2.
        lists[z].entries[static_cast<size_t>(z - electrons)].Set(energy, text, owned);
        // Set only once the line has passed every check, so a refused line never passes its text
        // on.
        if (owned) lastText = text;
        ++used;
    }
    std::fclose(file);
    status = used;

    missingCount = 0;
    for (int z = 1; z <= MaxZ; ++z) {
        double sum = 0;
        // Runs from the highest charge down, since stripping ion k costs its own energy plus all
        // later steps. Helium with 24.6 and 54.4 eV gives 54.4 for k = 1 and 79.0 for k = 0. A
        // missing energy adds 0.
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
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires. With q
    // = Z the second term is 0, leaving the whole atom's binding energy.
    q = std::clamp(q, 0, std::max(Z, 0));
    return Cumulative(Z, 0) - Cumulative(Z, q);
}
