// Colours of the chart of nuclides, the navigation view and the set-up scheme
// are stored as 24-bit blue-green-red integers (the ini file and the option
// file keep them so); Qt wants red-green-blue. These helpers convert between
// the two forms.
#pragma once

#include <QColor>

// Exchanges the red and blue bytes of a 24-bit value (the result goes to
// QColor(QRgb)); bits above 24 move into the low byte.
unsigned SwapRedBlue(unsigned c);
// The same exchange on the low 24 bits with an opaque alpha byte added.
unsigned SwapRedBlueOpaque(unsigned c);
// A readable text colour over the colour c: each of the three bytes becomes
// 255 when it is at most 128 and 0 otherwise.
unsigned ContrastColor(unsigned c);
// The relative luminance of a colour by the WCAG 2 formula (sRGB channels
// linearised), 0 for black to 1 for white.
double RelativeLuminance(const QColor &c);
// The WCAG 2 contrast ratio of two colours, (L1 + 0.05) / (L2 + 0.05) with
// L1 the lighter: 1 (the same) to 21 (black on white).
double ContrastRatio(const QColor &a, const QColor &b);
// Small text needs a contrast ratio of 4.5 against its background (WCAG 2, AA).
constexpr double ReadableContrast = 4.5;
// The text colour itself when it reaches the contrast `minimum` against the
// background, else the least darkened or lightened shade of it that does
// (black or white at the end).
QColor ReadableTextColour(const QColor &text, const QColor &background, double minimum = ReadableContrast);
// The stored blue-green-red form of a colour.
int QColorToBgr(const QColor &c);
// The colour of a stored blue-green-red value.
inline QColor BgrColour(unsigned c)
{
    return QColor(QRgb(SwapRedBlue(c & 0xffffffu)));
}
