// Nuclei named in text, as the files of the program name them.
#pragma once

#include <QByteArray>

// A nucleus as the writer names it: mass number, element symbol and
// optionally the charge with "+" ("48Ca20+", " 9Be", "42 S 16+"; a setting
// fragment's charge states "92+..90+"), within the chart's grid (Z 1 to 200,
// N 0 to 500) and with charges of 0 (fully stripped) to Z; charge receives
// the first. False for any other text.
bool NucleusFromText(const QByteArray &text, int &Z, int &N, int &charge);
// What a refusal of a nucleus text says is expected.
extern const char NucleusTextExpected[];
