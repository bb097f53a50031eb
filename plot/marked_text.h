// Painting of marked text: plain text in which a pair of "$" encloses
// superscript and a pair of "~" encloses subscript ("$" met inside a
// subscript switches straight to superscript and vice versa). The plot window
// paints labels and axis titles with it.
#pragma once

#include <QString>

class QPainter;
class QRect;

// The smallest text the plot window paints on the screen, in pixels (the
// font's em height): the program's own font size, the preferences' one (8
// points by default: 10.7 pixels at 96 dpi), on the primary screen. Plot texts smaller than the rest of the program are hard
// to read.
double MinTextPixels();
// Superscripts and subscripts may take 0.7 of it.
double MinScriptPixels();

// Device pixels of one point of the painter's font, measured along the text's
// vertical (its world transform and its device's resolution); 0 without a
// device.
double PixelsPerPoint(const QPainter &painter);

// Paints text with the top of the text at y. alignment 0: the text starts at x
// and x + W is returned (W the text's width); 1: it is centred on x and
// x + W/2 is returned; 2: it ends at x and x is returned. clipMode -1 only
// measures; 0 (or 1 and more without a clip rectangle) draws every character;
// 1 and more draws only the characters that lie inside clip; 2 draws nothing
// at all unless the whole text lies inside clip. box (may be null) receives the
// painted box: left, top, right, bottom. Superscripts and subscripts take 0.7
// of the font's size, but not less than MinScriptPixels on the device while
// the text itself is larger.
int DrawMarkedText(QPainter *painter, int x, int y, const QString &text, int alignment, int clipMode,
                   const QRect *clip, int *box);

// The rectangle the characters of text cover (superscripts and subscripts at
// their places) when DrawMarkedText paints it with the painter's font from
// x = 0 with its top at y = 0 (alignment 0), to within a pixel of the
// painter's coordinates; empty for a text without visible characters.
// Superscripts reach above y = 0.
QRect MarkedTextBounds(QPainter *painter, const QString &text);
