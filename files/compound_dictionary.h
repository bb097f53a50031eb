// The compound dictionary "wavocfg/compound.dat" of the installation: four
// groups of ready-made materials (nuclear physics materials, plastics and
// polymers, liquids, gases), each begun by a line starting with "*". Lines
// before the first "*" (the file's notes and sources) and after a fifth one
// are ignored. An entry is "name,formula,density" with the density in g/cm3
// running to the line end; a line without two commas or without its line end
// is skipped, so is a last line without a final line end. Lines are read 199
// characters at a time, the line end included; the rest of a longer line is
// read as a line of its own.
//
// An entry's text puts the name at column 0, the formula at column 32 and
// the density at column 54 (so that a fixed-pitch font lines them up under
// their headings) and ends with one space after the density; a longer name
// is cut at its 32 columns and a longer formula at its 22 columns, so that
// neither runs into the next field. The text never exceeds 199 characters.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class Compound;

namespace compound_dictionary {

constexpr int GroupCount = 4;
constexpr int FormulaColumn = 32;
constexpr int FormulaWidth = 21; // columns 32 to 52
constexpr int DensityColumn = 54;
constexpr int LineLimit = 199;

struct Dictionary
{
    QStringList groups[GroupCount];
};

// RootFolder + "wavocfg/compound.dat".
QString FilePath();

Dictionary Parse(const QByteArray &data);

// Rebuilds material from an entry text of the group: a gas for group 3, a
// solid otherwise; the elements and their numbers of atoms from the formula
// columns (chemical symbols of Z 1..118, at most five elements, a missing or
// zero count read as 1), the density from the density column (nothing
// readable or 0 gives 1 g/cm3). The thickness in its unit, the tilt, errors
// and resolutions stay. A density that is negative, no finite number or
// above MaxDensity, a formula with an unknown symbol (or another character
// where a symbol should be), with no element or with more than five, changes
// nothing and returns false, with the reason in problem (optional).
constexpr double MaxDensity = 30; // g/cm3; the densest element holds 22.6
bool ApplyEntry(Compound &material, const QString &entry, int group, QString *problem = nullptr);

// The formula of an entry text as written: its formula columns without
// the blanks around them.
QString EntryFormula(const QString &entry);
double EntryDensity(const QString &entry);

} // namespace compound_dictionary
