// Ionisation energies of every ion of the elements Z = 1..110, read once at
// start-up from "wavocfg/ionization.csv". The ion mass adds the binding energy
// of the removed electrons from it; the ionisation calculator lists it.
//
// File: one line per ionisation, columns separated by blanks, tabs or commas:
// Z, the number of electrons of the ion before ionisation (1..Z), the energy
// in eV, optionally a configuration flag and, when it is non-zero, the
// configuration text. A line without a flag (or with 0) shares the last
// configuration text read; a later line for the same ion replaces the earlier
// one. A line that begins with a number is a record: one whose numbers are no
// whole Z of 1..110, electrons of 1..Z and an energy above 0 and at most 1
// MeV, whose flag is no whole number or whose text holds a control character,
// that is longer than the table's lines or that a cut file ends inside is not
// used and counted in refused; other lines (blank, titles) are passed over.
#pragma once

#include "core/value_checks.h"

#include <QString>
#include <memory>
#include <string>
#include <vector>

struct IonisationEntry
{
    double energy = 0;                       // eV to remove one more electron from the ion of this charge
    double cumulative = 0;                   // eV to strip the ion of this charge completely
    int textOwned = 0;                       // the text was read on this entry's line
    std::shared_ptr<const std::string> text; // configuration text, shared with earlier entries when not owned
    int shellDigit = 0;                      // 0..7: the character after the text's last '.'

    // Clears, then stores the energy and the text and takes the outer-shell digit.
    void Set(double energy, std::shared_ptr<const std::string> text, bool owned);
    // Energy 0, text released.
    void Clear();
};

// The entries of one element; entry k (0..Z-1) belongs to the ion of charge k.
struct IonisationElementList
{
    int requestedCount = 0; // Z
    int allocatedCount = 1; // at least 1
    std::vector<IonisationEntry> entries;
};

class IonisationEnergyTable
{
public:
    static constexpr int MaxZ = 110;

    IonisationElementList lists[MaxZ + 1]; // list Z for element Z; list 0 holds one unused entry
    static const NumberRange MostEnergy; // an ionisation energy, eV: above 0, at most 1e6
    int status = 0;       // -7 no file name, -1 file not opened, else the number of lines used
    int missingCount = 0; // energies that are 0 or negative after reading (missing lines included)
    LineRefusals refused; // the record lines not used
    std::shared_ptr<const std::string> lastText;

    // Builds the lists and reads the file; the table stays usable (all
    // energies 0) when the file is missing.
    explicit IonisationEnergyTable(const QString &path);

    // Cumulative energy (eV) of entry k of element Z: the energy that strips
    // the ion of charge k completely; 0 for k >= Z or Z outside 1..110.
    double Cumulative(int Z, int k) const;
    // Energy (eV) of entry k of element Z; 0 outside the table.
    double Energy(int Z, int k) const;
    // Binding energy (eV) of the first q electrons removed from the atom:
    // cumulative(0) - cumulative(q), q clamped to 0..Z.
    double BindingOfRemoved(int Z, int q) const;

private:
    void Read(const QString &path);
};

// The one table (created at start-up; null before and when not built).
extern IonisationEnergyTable *IonizationEnergyTable;
