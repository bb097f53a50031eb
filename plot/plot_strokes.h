// Fast strokes for the raster painter. A plot item is drawn under a scale that
// differs between x and y; Qt then strokes every line through its general
// path stroker, one small antialiased fill per line. These helpers give the
// same pixels for much less: on any other device, transform or pen they fall
// back to the plain QPainter calls.
#pragma once

#include <QImage>
#include <QLineF>
#include <QRect>

#include <array>
#include <utility>
#include <vector>

class QPainter;

// Collects the lines of curves in a transparent picture over a region and lays
// it on the painter's device at Flush (and at destruction). The lines give
// the exact antialiased coverage of their square-capped strokes, filled and
// blended in groups of 16 as QPainter::drawLines fills them; a dashed pen
// starts its pattern afresh on every line, as drawLines does. Painting
// anything else in between needs a Flush first, or it would lie under the
// lines.
class SegmentLayer
{
public:
    // region: the item rectangle the lines stay in (wider pens may reach a
    // little beyond it).
    SegmentLayer(QPainter *painter, const QRectF &region);
    ~SegmentLayer();
    SegmentLayer(const SegmentLayer &) = delete;
    SegmentLayer &operator=(const SegmentLayer &) = delete;

    // Draws count separate lines with the painter's current pen.
    void Stroke(const QLineF *lines, int count);
    void Flush();

private:
    bool Usable() const;
    using Quad = std::array<QPointF, 4>;
    void Fill(const std::vector<Quad> &quads, const float (&colour)[4]);

    QPainter *painter;
    bool raster = false;
    QRect area;             // device pixels of the layer
    QImage image;           // premultiplied, allocated at the first line
    QRect dirty;            // layer pixels touched since the last Flush
    std::vector<float> cells;                 // coverage accumulation of one fill
    std::vector<std::pair<int, int>> spans;   // per row of a fill: first and last cell written
};

// Draws one dotted, axis-parallel grid line with the painter's pen, as
// drawLine does (the dots start at from).
void StrokeGridLine(QPainter *painter, const QPointF &from, const QPointF &to);
