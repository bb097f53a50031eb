// The settings printout of the Q5800 separator's control system: three title
// lines, the primary beam, the RF frequency, the segment rigidities, the
// target-ladder and wedge materials, the multipole fields and three slit
// pairs. The reader fills a SeparatorPrintout and the printout fields of the
// chain's magnetic multipoles; the apply step writes the values the user
// chose into the beam, the target, the wedge, the dipoles and the slits.
//
// Items are found by case-sensitive keywords within a fixed number of lines
// from the start of the file; values are read from fixed columns. A line of
// more than 499 characters counts as several lines of at most 499.
#pragma once

#include "core/nuclei/element.h"
#include "core/nuclei/material.h"

#include <QString>
#include <cstdint>

// The values a printout gives, as the printout dialog shows and applies them.
// They form a record of the reader's own rather than fields of the dialog:
// the reader belongs to the engine (it is tested and fuzzed without any
// window), and the dialog keeps one such record.
struct SeparatorPrintout
{
    SeparatorPrintout();

    Cproj printoutBeam;        // nucleus, charge and energy (MeV/u) of the "Beam:" line
    Compound ladderMaterial[4]; // target-ladder positions Z013 .. Z016
    Compound wedgeMaterial;     // wedge position Z059
    double rfFrequency;    // MHz; -1 when the printout gives none
    double seg0Energy;     // MeV/u from the rigidity of segment 0; -1 when none
    double segmentBrho[4]; // T m of segments 1 .. 4; -777 when missing
    double i1Slit[2];      // left and right edge, mm
    double i2Slit[2];
    double fpSlit[2];
    int32_t quadCount = 0; // multipoles looked up at the last read
    int32_t quadFound = 0; // of them with a quadrupole line
    int32_t sextFound = 0; // of these with a sextupole line too
    QString titles[3];     // the first three lines, without their line ends
};

enum class PrintoutReadResult
{
    NotOpened, // the file could not be opened; nothing changed
    Refused,   // a value runs across its column; nothing changed
    Read,
};

// Reads the printout at path into printout and into the printout fields of
// every enabled magnetic multipole after the stripper. A file that cannot be
// opened, or a line whose value crosses the edge of its fixed column (a value
// shifted by one place would be read without its first digit), changes
// nothing; message then names the line.
PrintoutReadResult ReadSeparatorPrintout(const QString &path, SeparatorPrintout &printout, QString *message);

// The quadrupole lookup key of a multipole block: its name with a leading 'Q'
// turned into 'Z'; and the sextupole key: the first four characters of that
// key followed by "SX" (a key of fewer than four characters unchanged).
QByteArray PrintoutQuadKey(const char *blockName);
QByteArray PrintoutSextKey(const QByteArray &quadKey);

// The printout's item switches: bit n-1 is use box n of the printout dialog.
enum PrintoutItem
{
    PrintoutBeamItem = 1,
    PrintoutTitleEnergyItem = 2,
    PrintoutSegmentEnergyItem = 3,
    PrintoutRfItem = 4,
    PrintoutLadderFirstItem = 5, // 5 .. 8: Z013 .. Z016
    PrintoutWedgeItem = 9,
    PrintoutDipoleItem = 10,
    PrintoutQuadrupoleItem = 11,
    PrintoutSextupoleItem = 12,
    PrintoutI1SlitItem = 13,
    PrintoutI2SlitItem = 14,
    PrintoutFpSlitItem = 15,
};

inline bool PrintoutItemOn(uint32_t mask, int item)
{
    return item >= 1 && item <= 32 && (mask >> (item - 1)) & 1u;
}

// Applies the switched-on items 1 to 10 and 13 to 15 in increasing order: the
// beam (the printout's beam as a whole), its energy from the title or from
// segment 0, the RF frequency, the target from the ladder positions, the
// wedge "Wedge" or "I2_wedge", the rigidities of the dipoles "tuning12", "D1",
// "D2", "tuning34", "D3", "D4", and the slits named after the three slit
// pairs. Energies, frequencies and rigidities of 0 or less (missing in the
// printout) are skipped.
void ApplyPrintoutItems(const SeparatorPrintout &printout, uint32_t mask);

// Items 11 and 12 on the enabled multipoles after the stripper: the printout's
// quadrupole field, divided by its printout factor (when useFudge and the
// factor is above 0.1) and multiplied by manualFactor (when useManual and
// 0.1 < manualFactor < 10), and the sextupole field (0 for a multipole
// without a sextupole line). Multipoles whose field changed recompute their
// matrices.
void ApplyPrintoutMultipoles(uint32_t mask, bool useFudge, bool useManual, double manualFactor);

// Copies the quadrupole field of every enabled magnetic multipole, from the
// stripper on up to the first Faraday cup, into its scratch copy.
void SaveQuadFieldsToScratch();
