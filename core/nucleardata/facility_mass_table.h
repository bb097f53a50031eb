// Converter of a facility mass table into a user mass-excess file (".wme").
//
// The facility table is theoretical and lists only even-even nuclei: Z, N,
// the total binding energy as a negative number and the proton and neutron
// pairing gaps (MeV). The odd nuclei are interpolated from their even
// neighbours, the pairing gaps serving as the odd-even terms, and every
// nucleus is written as its mass excess Z x 7.2889705 + N x 8.0713171 - B.
#pragma once

#include <QString>

class NuclideValueTable;

// Line counts of a facility mass table; -1 until a file was read.
struct MassTableCounts
{
    int comments = -1;
    int data = -1;
    int total = -1;
    // Lines that are neither data, comments, blank nor a heading (text that
    // begins with a letter), and the number of the first of them (0: none).
    int damaged = -1;
    int firstDamaged = 0;
};

// Reads a facility mass table: every read takes at most 999 characters, a
// line beginning with '!' or ';' is a comment, a line with the five fields
// Z (1..200), N (0..500), binding energy (finite, -10000..0 MeV), proton gap
// and neutron gap (finite, 0..50 MeV) is data (separated by blanks, tabs or
// commas; text after the fifth field is ignored), anything else is skipped
// (and counted as damaged unless blank or a heading). With the three tables given, each data
// line stores its values (a later line of the same nucleus wins). Returns the
// number of data lines, or -1 (counts unchanged) when the file cannot be opened.
int ReadFacilityMassTable(const QString &path, MassTableCounts &counts, NuclideValueTable *binding = nullptr,
                          NuclideValueTable *protonGap = nullptr, NuclideValueTable *neutronGap = nullptr);

// The output name of a facility table: its path without the extension, then ".wme".
QString MassExcessFileOf(const QString &tablePath);

enum class MassConversion { Written, NotWritten, NotRead };

// Converts the table into its ".wme" file. A table that cannot be read or
// holds no data line writes nothing (NotRead), so an existing file of that
// name is kept; NotWritten when the output cannot be created.
MassConversion ConvertFacilityMassTable(const QString &tablePath, const QString &outputPath);
