// The beam list of the batch rate calculation: a text file of one beam a
// line (A, Z, energy MeV/u, intensity, intensity unit, target atoms, target
// Z, thickness mg/cm2 along the path, reaction mechanism, result-table name),
// "!" or ";" as the very first character making a comment. The program only
// reads such lists.
#pragma once

#include <QString>

class QIODevice;

// One beam line.
struct BatchBeamRecord
{
    int A = -777;
    int Z = -777;
    double energy = -777;    // MeV/u
    double intensity = -777; // in intensityUnit
    int intensityUnit = -777; // 0 enA, 1 pnA, 2 pps, 3 kW
    int targetAtoms = -777;   // atoms of the target element in the formula
    int targetZ = -777;       // the run clamps it to 1..103
    double thickness = -777;  // mg/cm2 along the beam path
    int reaction = -777;      // mechanism index of the options record
    QString text;             // the result table's name; null while none was read

    // Stores a copy of the name; the stored length plus one (the length the
    // name would take with a terminating zero).
    int SetText(const QString &name);
};

// Longest name a beam line stores; the rest is cut.
constexpr int BatchBeamTextLength = 101;

// Reads the next line of the open device into the record: 1 a beam line
// (every field set), 0 a comment (record unchanged), -1 no device or the end,
// -3 .. -11 the first field (A .. reaction) that is missing or ends the line
// (-11 also: no name after the reaction). The fields before the failing one
// are stored; a missing one holds -777. A word (a token starting with a
// character from 'B' to 'y') stands for a missing number: -777, and the
// reading goes on. Lines are read in pieces of at most 509 characters.
int ReadBatchBeamLine(QIODevice *file, BatchBeamRecord &record);

// What a beam list holds: beam lines, comments and bad lines; opened false
// when the file cannot be read.
struct BatchBeamCount
{
    bool opened = false;
    int beams = 0;
    int comments = 0;
    int bad = 0;
};
BatchBeamCount CountBatchBeams(const QString &path);

// Up to `wanted` beam lines of the list, in file order; comments and bad lines
// are skipped. Fewer when the file ends first or cannot be opened.
QList<BatchBeamRecord> TakeBatchBeams(const QString &path, int wanted);
