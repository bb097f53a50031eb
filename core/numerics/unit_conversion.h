// The units converter's arithmetic: ten quantities (angle, area, energy,
// length, mass, power, pressure, temperature, time, volume), each with its
// units and the size of each unit in the quantity's first unit.
#pragma once

#include <QString>

constexpr int ConverterPageCount = 10;
constexpr int ConverterMaxUnits = 12;
constexpr int ConverterTemperaturePage = 7;

struct ConverterPage
{
    const char *title;
    int unitCount;
    const char *units[ConverterMaxUnits];
    // Size of each unit in the first unit (unused on the temperature page).
    double factors[ConverterMaxUnits];
};

extern const ConverterPage ConverterFactorTable[ConverterPageCount];

// The value of x given in unit `selected` of page `page`, in every unit of the
// page (out[0 .. unitCount - 1]). Temperatures go through kelvin, and a
// result below 5e-5 in magnitude is exactly 0 there; on the other pages
// out[m] = (f[selected] / f[m]) x.
void ConvertUnits(int page, int selected, double x, double *out);

// A text as the converter reads it: a C-locale number with optional exponent
// and blanks around it; anything else (empty, letters, "1,5", a lone "-") 0.
double ConverterInput(const QString &text);
// A value as the converter shows it: printf's "%.6g".
QString ConverterText(double value);
