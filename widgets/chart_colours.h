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
// The stored blue-green-red form of a colour.
int QColorToBgr(const QColor &c);
// The colour of a stored blue-green-red value.
inline QColor BgrColour(unsigned c)
{
    return QColor(QRgb(SwapRedBlue(c & 0xffffffu)));
}
