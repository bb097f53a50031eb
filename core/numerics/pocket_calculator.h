// The pocket calculator's key engine: a display, a pending operator and an
// accumulator, evaluated strictly from left to right (no precedence), with
// an operations log. Keys are character codes: digits, '.', 8 (backspace),
// 'C', '_' (sign), the operators '+', '-', '*', '/', 'X' (power), '%', '='
// and 13, the functions 'Q' sqrt, 'G' lg, 'N' ln, 'E' exp, 'I' sin, 'S' cos,
// 'T' tan, 'A' asin, 'O' acos, and 'D'/'R' (to degrees / to radians when the
// angle mode changes). Letters are taken in either case.
#pragma once

#include <QString>
#include <QStringList>

struct PocketCalculator
{
    static constexpr int DisplayLength = 22;

    int entryState = 0;      // 0 a value is shown, 1 a number is being typed, 2 Error
    char pending = '=';      // the operator waiting for its right operand
    char display[DisplayLength + 1] = "0"; // magnitude without its sign, or "Error"
    bool negative = false;
    double accumulator = 0;
    int angleMode = 0;       // 0 degrees, 1 radians
    QStringList log;         // the completed operations, two lines each

    // The engine. Returns false for Esc (27), which the window takes as its
    // close; every other key returns true.
    bool PressKey(int code);
    // The shown value: the display text read as a number, negated when negative.
    double DisplayValue() const;
    // What the display line shows: "-" when negative, then the text.
    QString DisplayText() const;

private:
    void StartEntry();
    void SetError();
    void Show(double x);
};

// A value as the display shows it (at most 22 characters): "%0.8e" above 1e8
// or below 1e-8 in magnitude, otherwise 13 decimals with the rounding residue
// of the last place and trailing zeros removed. Sets *negative and writes the
// magnitude into text.
void FormatCalculatorNumber(double x, char *text, bool *negative);
