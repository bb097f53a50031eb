// A paint device that keeps the texts painted on it: every text item with
// its place (in the painter's own coordinates), pen colour and weight. Marked
// text is painted character by character, so characters of one line are
// joined back by their common baseline.
#pragma once

#include <QColor>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QString>
#include <QTextItem>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace text_recorder {

struct Piece
{
    QPointF at;
    QString text;
    QColor colour;
    bool bold = false;
    int stretch = 100;
    // The font's em height in device pixels, along the text's vertical.
    double pixels = 0;
    // The middle of the text's capitals on the device, and the number of
    // rectangles painted before it (the last of them under that point is
    // what the text stands on).
    QPointF middle;
    size_t rectsBefore = 0;
    // Where the text begins and ends on the device, along x.
    double left = 0, right = 0;
};

class Engine : public QPaintEngine
{
public:
    std::vector<Piece> pieces;
    std::vector<QRectF> rects; // rectangles in device pixels
    std::vector<QColor> rectFills;
    std::vector<bool> rectFilled; // false: only an outline

    Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawRects(const QRectF *r, int count) override
    {
        for (int i = 0; i < count; ++i) {
            rects.push_back(painter()->transform().mapRect(r[i]));
            rectFills.push_back(painter()->brush().color());
            rectFilled.push_back(painter()->brush().style() != Qt::NoBrush);
        }
    }
    void drawRects(const QRect *r, int count) override
    {
        for (int i = 0; i < count; ++i) drawRects(std::vector<QRectF>{QRectF(r[i])}.data(), 1);
    }
    void drawLines(const QLineF *, int) override {}
    void drawLines(const QLine *, int) override {}
    void drawEllipse(const QRectF &) override {}
    void drawEllipse(const QRect &) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPoints(const QPointF *, int) override {}
    void drawPoints(const QPoint *, int) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        // The item's own font: rich text paints its superscripts and
        // subscripts (and <small>) in fonts of their own.
        const QFont font = item.font();
        Piece piece;
        piece.at = p;
        piece.text = item.text();
        piece.colour = painter()->pen().color();
        piece.bold = font.bold();
        piece.stretch = font.stretch();
        const QTransform t = painter()->combinedTransform();
        const QPaintDevice *device = painter()->device();
        const double dpi = device ? device->logicalDpiY() : 96;
        const double em = font.pointSizeF() > 0 ? font.pointSizeF() * dpi / 72 : font.pixelSize();
        piece.pixels = em * std::hypot(t.m21(), t.m22());
        const QFontMetricsF metrics(font, const_cast<QPaintDevice *>(device));
        const double advance = metrics.horizontalAdvance(item.text());
        piece.middle = t.map(p + QPointF(advance / 2, -metrics.capHeight() / 2));
        piece.left = std::min(t.map(p).x(), t.map(p + QPointF(advance, 0)).x());
        piece.right = std::max(t.map(p).x(), t.map(p + QPointF(advance, 0)).x());
        piece.rectsBefore = rects.size();
        pieces.push_back(piece);
    }
    Type type() const override { return QPaintEngine::User; }
};

class Device : public QPaintDevice
{
public:
    mutable Engine engine;
    int dpi = 96; // logical dots per inch, as a screen's
    QPaintEngine *paintEngine() const override { return &engine; }

    // The lines of text: characters with the same baseline (within a unit)
    // joined in x order, lines in y order.
    std::vector<Piece> Lines() const
    {
        std::map<long, std::vector<Piece>> rows;
        for (const Piece &p : engine.pieces) rows[std::lround(p.at.y())].push_back(p);
        std::vector<Piece> lines;
        for (auto &[y, row] : rows) {
            std::sort(row.begin(), row.end(),
                      [](const Piece &a, const Piece &b) { return a.at.x() < b.at.x(); });
            Piece line = row.front();
            line.text.clear();
            for (const Piece &p : row) line.text += p.text;
            lines.push_back(line);
        }
        return lines;
    }
    // The first line of exactly that text, if any. Blanks are not painted,
    // so they are left out of the comparison.
    std::optional<Piece> Find(QString text) const
    {
        text.remove(' ');
        for (const Piece &p : Lines())
            if (p.text == text) return p;
        return std::nullopt;
    }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
        case PdmHeight:
            return 2000;
        case PdmWidthMM:
        case PdmHeightMM:
            return 529;
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return dpi;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }
};

} // namespace text_recorder
