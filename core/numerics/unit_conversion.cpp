/*
 * Converts a value between the units of one quantity, driven by a table of unit sizes. A caller
 * can chain the three functions: text to number, number to the values in all units of the page,
 * and each value back to text. Ordinary pages need only a ratio of two factors; temperatures have
 * offsets, so their page goes through kelvin with formulas written out in code. The functions keep
 * no state.
 */
#include "core/numerics/unit_conversion.h"

#include <cmath>
#include <cstdio>

// The factors are the ones the converter has always shown (radian 206264.806",
// electronvolt 1.60219e-12 erg, square foot 92903 mm^2, BTU/h 2928751 erg/s),
// not values recomputed from more precise constants.
const ConverterPage ConverterFactorTable[ConverterPageCount] = {
    {"Angle", 5, {"sec", "min", "deg", "rad(ians)", "grades"}, {1, 60, 3600, 206264.806, 3240}},
    {"Area",
     11,
     {"mm^2", "cm^2", "m^2", "Europ.acres (=100 m^2)", "ha", "km^2", "square inches", "square feet", "square yards",
      "acres", "square miles"},
     {1, 100, 1e6, 1e8, 1e10, 1e12, 645.16, 92903, 836127.36, 4.046873e9, 2.589988e12}},
    {"Energy",
     11,
     {"erg", "J (joule)", "kJ (kilojoule)", "cal", "kcal", "kWh", "GWh", "BTU", "eV", "keV", "MeV"},
     {1, 1e7, 1e10, 4.184e7, 4.184e10, 3.6e13, 3.6e19, 1.05435e10, 1.60219e-12, 1.60219e-9, 1.60219e-6}},
    {"Length",
     9,
     {"micrometers", "mm", "m", "km", "mils", "inches", "feet", "yards", "miles"},
     {1, 1000, 1e6, 1e9, 25.4, 25400, 304800, 914400, 1.609344e9}},
    {"Mass",
     8,
     {"mg", "g", "kg", "tonnes (1000 kg)", "grains", "ounces", "pounds (ib)", "tons (2000 lbs)"},
     {1, 1000, 1e6, 1e9, 64.79891, 28349.52, 453592.4, 9.071847e8}},
    {"Power",
     8,
     {"erg/s", "W", "kW", "hp", "cal/s", "lb x feet/s", "BTU/s", "BTU/h"},
     {1, 1e7, 1e10, 7.35499e9, 4.184e7, 1.35582e7, 1.05435e10, 2928751}},
    {"Pressure",
     8,
     {"Pa", "kPa", "mb", "b (bar)", "torr (mmHg)", "atm (standard)", "atm (technical)", "psi (lbs/squ-inch)"},
     {1, 1000, 100, 1e5, 133.322, 101325, 98066.5, 6894.757}},
    {"Temperature", 4, {"K (Kelvin)", "C (Celsius or Centigrade)", "F (Fahrenheit)", "R (Rankine)"}, {1, 1, 1, 1}},
    {"Time",
     9,
     {"ns (nanosec)", "microsec", "ms", "sec", "min", "h", "d", "a (cal.year)", "a (solar year)"},
     {1, 1000, 1e6, 1e9, 6e10, 3.6e12, 8.64e13, 3.1536e16, 3.155693e16}},
    {"Volume",
     12,
     {"mm^3", "cm^3 (mlitre)", "dm^3 (litre)", "m^3", "cubic inches", "fluid ounces", "pints", "quarts",
      "gallons (U.S.)", "cubic feet", "bushels", "barrels"},
     {1, 1000, 1e6, 1e9, 16387.06, 29573.53, 473176.5, 946352.95, 3785411.8, 28316847, 35239100, 158987300}},
};

void ConvertUnits(int page, int selected, double x, double *out)
{
    // A page or unit out of range leaves out untouched, so the caller must not read it as a
    // result.
    if (page < 0 || page >= ConverterPageCount) return;
    const ConverterPage &p = ConverterFactorTable[page];
    if (selected < 0 || selected >= p.unitCount) return;
    if (page == ConverterTemperaturePage) {
        // Both arrays follow the unit order of the temperature page (K, C, F, R) and must change
        // with it. For 212 F, T = 671.67 / 1.8 = 373.15, which gives 100 C, 212 F and 671.67 R.
        const double kelvin[4] = {x, x + 273.15, (x + 459.67) / 1.8, x / 1.8};
        const double T = kelvin[selected];
        const double values[4] = {T, T - 273.15, (T - 273.15) * 1.8 + 32, 1.8 * T};
        // Subtracting the offsets can leave a tiny rounding residue where the result should be
        // zero, as for 32 F in Celsius.
        for (int m = 0; m < 4; ++m) out[m] = std::fabs(values[m]) < 5e-5 ? 0.0 : values[m];
        return;
    }
    // The array out needs room for unitCount values. On the length page 2 inches give 25400 / 1000
    // * 2 = 50.8 mm.
    for (int m = 0; m < p.unitCount; ++m) out[m] = (p.factors[selected] / p.factors[m]) * x;
}

double ConverterInput(const QString &text)
{
    bool ok = false;
    const double v = text.toDouble(&ok); // C locale, blanks around allowed
    // Rejected text gives the same 0 as a typed zero; the caller cannot tell them apart.
    return ok && std::isfinite(v) ? v : 0.0; // "inf" and "nan" are no numbers here either
}

QString ConverterText(double value)
{
    char buffer[64];
    // Six significant digits are kept: 1234567 becomes "1.23457e+06".
    std::snprintf(buffer, sizeof buffer, "%.6g", value);
    return QString::fromLatin1(buffer);
}
