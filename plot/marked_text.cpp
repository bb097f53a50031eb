#include "plot/marked_text.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QRect>

#include <QPaintDevice>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

enum class Script { Normal, Super, Sub };

// Switches the script state on a marker character; false for any other one.
bool SwitchScript(QChar c, Script &state)
{
    if (c == QLatin1Char('$')) {
        state = state == Script::Super ? Script::Normal : Script::Super;
        return true;
    }
    if (c == QLatin1Char('~')) {
        state = state == Script::Sub ? Script::Normal : Script::Sub;
        return true;
    }
    return false;
}

// What a character occupies: its advance and its bounding rectangle.
struct Glyph
{
    double advance;
    QRect rect;
    bool blank;
};

Glyph Measure(QChar c, const QFontMetrics &fm)
{
    const double a = fm.averageCharWidth();
    if (c == QLatin1Char(' ')) return {a / 7.0 + 0.5 * a, QRect(), true};
    const QRect r = fm.boundingRect(c);
    return {a / 7.0 + (r.right() - r.left() + 1), r, false};
}

} // namespace

double PixelsPerPoint(const QPainter &painter)
{
    const QPaintDevice *device = painter.device();
    if (!device) return 0;
    // The text's vertical, (0, 1) in the painter's coordinates, on the device.
    const QTransform t = painter.combinedTransform();
    return std::hypot(t.m21(), t.m22()) * device->logicalDpiY() / 72.0;
}

int DrawMarkedText(QPainter *painter, int x, int y, const QString &text, int alignment, int clipMode,
                   const QRect *clip, int *box)
{
    if (!painter) return x;
    painter->save();
    const QFont normal = painter->font();
    QFont small = normal;
    const bool points = normal.pointSize() > 0;
    const int P = points ? normal.pointSize() : normal.pixelSize();
    // A script of 0.7 of a small text would be unreadable: it keeps at least
    // the readable size, and at most the text's own.
    double smallSize = 0.7 * P;
    double devicePerUnit = PixelsPerPoint(*painter); // device pixels per point, or per font pixel
    if (devicePerUnit > 0 && !points) devicePerUnit *= 72.0 / std::max(1, painter->device()->logicalDpiY());
    if (devicePerUnit > 0)
        smallSize = std::max(smallSize, std::min<double>(P, std::ceil(MinTextPixels / devicePerUnit)));
    if (points)
        small.setPointSize(std::max(1, int(smallSize)));
    else
        small.setPixelSize(std::max(1, int(smallSize)));
    const QFontMetrics fmNormal(normal, painter->device());
    const QFontMetrics fmSmall(small, painter->device());
    if (clipMode >= 1 && !clip) clipMode = 0;

    // Measuring pass: width W, smallest top T and largest bottom B.
    int W = 0;
    int T = 100000, B = -100000;
    int lastHeight = 0; // bottom - top of the last non-blank character
    Script state = Script::Normal;
    for (const QChar c : text) {
        if (SwitchScript(c, state)) continue;
        const Glyph g = Measure(c, state == Script::Normal ? fmNormal : fmSmall);
        W = int(W + g.advance);
        if (!g.blank) {
            T = std::min(T, g.rect.top());
            B = std::max(B, g.rect.bottom());
            lastHeight = g.rect.bottom() - g.rect.top();
        }
    }
    int start = x, result = x + W;
    if (alignment == 1) {
        start = x - W / 2;
        result = x + W / 2;
    } else if (alignment == 2) {
        start = x - W;
        result = x;
    }
    const int end = start + W;

    bool draw = clipMode != -1;
    if (draw && clipMode == 2) {
        draw = clip->left() < start && end < clip->left() + clip->width() && clip->top() < y &&
               y + 1 + lastHeight < clip->top() + clip->height();
        if (!draw && box) {
            box[0] = x;
            box[1] = T;
            box[2] = x + W - 1;
            box[3] = B - 1;
        }
    }
    if (draw) {
        int cx = start;
        state = Script::Normal;
        for (const QChar c : text) {
            if (SwitchScript(c, state)) continue;
            const QFontMetrics &fm = state == Script::Normal ? fmNormal : fmSmall;
            const Glyph g = Measure(c, fm);
            double baseline = y - T;
            if (state == Script::Super) baseline -= 0.35 * P;
            if (state == Script::Sub) baseline += 0.15 * P;
            const int ix = cx, iy = int(baseline);
            bool inside = true;
            if (clipMode >= 1) {
                const int w = g.blank ? 0 : g.rect.right() - g.rect.left() + 1;
                inside = clip->left() < ix && ix + 1 + w < clip->left() + clip->width() && clip->top() < iy &&
                         iy + g.rect.bottom() < clip->top() + clip->height();
            }
            if (inside && !g.blank) {
                painter->setFont(state == Script::Normal ? normal : small);
                painter->drawText(ix, iy, QString(c));
            }
            cx = int(cx + g.advance);
        }
        if (box) {
            box[0] = x;
            box[1] = y - T;
            box[2] = x + W - 1;
            box[3] = y - T + B - T - 1;
        }
    }
    painter->restore();
    return result;
}
