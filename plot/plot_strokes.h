// Fast strokes for the raster painter. A plot item is drawn under a scale that
// differs between x and y; Qt then strokes every line through its general
// path stroker, one small antialiased fill per line. These helpers draw the
// same lines in device pixels instead, where the raster engine has its fast
// line rasterizers; on any other device or transform they fall back to the
// plain QPainter calls.
#pragma once

#include <QLineF>

class QPainter;

// Draws count separate lines with the painter's pen, as drawLines does: each
// line has its own caps and starts its own dash pattern.
void StrokeSegments(QPainter *painter, const QLineF *lines, int count);

// Draws one dotted, axis-parallel grid line with the painter's pen, as
// drawLine does (the dots start at from).
void StrokeGridLine(QPainter *painter, const QPointF &from, const QPointF &to);
