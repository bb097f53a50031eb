// The calculation report: a plain-text record of the set-up (beam, target,
// stripper, settings fragment, reaction models, the spectrometer's blocks)
// and of the result table, in four kinds:
//   0 transmission table, then the time-of-flight and energy tables;
//   1 transmission table;
//   2 time-of-flight and energy tables;
//   3 a tab-separated summary per nucleus and first-stage charge (no header).
// Writing the report leaves the result table sorted and recomputes curved or
// custom wedge profiles for their wedge's thickness; nothing else changes.
#pragma once

#include <QByteArray>
#include <QString>

class FragmentObservables;
class QIODevice;

// Writes the report at the device's current position.
void WriteResultsReport(QIODevice &file, const QString &projectFileName, int kind);

// Decimals that a positive x shows in a field of `width` characters:
// width - (digits before the point + 1), at least 0; 0 for x <= 0.
int DecimalsThatFit(double x, int width);
// Decimals of a transmission t in per cent: 0 for exactly 0 or 100, 1 when
// t + 0.05 reaches 100, 2 from 10 on, else 3.
int PercentDecimals(double t);
// Places "angle=%.2f mrad\n" at the 0-based column of a line ending with a
// newline (blank-filled up to it), or one position after a longer line.
void AppendAngleAtColumn(QByteArray &line, double angle, int column);

// How the report computes a fragment's times of flight and energies from the
// filled-in record; nullptr restores FragmentObservables::Calculate.
using ObservablesCalculator = void (*)(FragmentObservables &record);
void SetReportObservablesCalculator(ObservablesCalculator calculator);
