#include "plot/marked_text.h"

#include "files/ini_settings.h"

#include <QFont>
#include <QGuiApplication>
#include <QScreen>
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

// The two fonts of a marked text on the painter's device and the text's
// measures: width W, smallest top T and largest bottom B of its characters
// (each against its own baseline).
struct MarkedLayout
{
    QFont normal, small;
    QFontMetrics fmNormal, fmSmall;
    int P = 0;
    int W = 0, T = 100000, B = -100000;
    int lastHeight = 0; // bottom - top of the last non-blank character

    MarkedLayout(const QFont &normalFont, const QFont &smallFont, QPaintDevice *device, int size)
        : normal(normalFont), small(smallFont), fmNormal(normal, device), fmSmall(small, device), P(size)
    {
    }
    const QFontMetrics &MetricsOf(Script state) const { return state == Script::Normal ? fmNormal : fmSmall; }
    // The baseline offset of a character in the state from that of the text.
    double Shift(Script state) const
    {
        if (state == Script::Super) return -0.35 * P;
        if (state == Script::Sub) return 0.15 * P;
        return 0;
    }
};

MarkedLayout LayoutOf(QPainter *painter, const QString &text)
{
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
        smallSize = std::max(smallSize, std::min<double>(P, std::ceil(MinScriptPixels() / devicePerUnit)));
    if (points)
        small.setPointSize(std::max(1, int(smallSize)));
    else
        small.setPixelSize(std::max(1, int(smallSize)));
    MarkedLayout layout(normal, small, painter->device(), P);
    Script state = Script::Normal;
    for (const QChar c : text) {
        if (SwitchScript(c, state)) continue;
        const Glyph g = Measure(c, layout.MetricsOf(state));
        layout.W = int(layout.W + g.advance);
        if (!g.blank) {
            layout.T = std::min(layout.T, g.rect.top());
            layout.B = std::max(layout.B, g.rect.bottom());
            layout.lastHeight = g.rect.bottom() - g.rect.top();
        }
    }
    return layout;
}

} // namespace

double MinTextPixels()
{
    // The preferences' size: the main window's font is that or, on dense
    // screens, a point or two less.
    const QScreen *screen = QGuiApplication::primaryScreen();
    return std::max<int32_t>(3, AppFontSize) * (screen ? screen->logicalDotsPerInchY() : 96.0) / 72.0;
}

double MinScriptPixels()
{
    return 0.7 * MinTextPixels();
}

double PixelsPerPoint(const QPainter &painter)
{
    const QPaintDevice *device = painter.device();
    if (!device) return 0;
    // The text's vertical, (0, 1) in the painter's coordinates, on the device.
    const QTransform t = painter.combinedTransform();
    return std::hypot(t.m21(), t.m22()) * device->logicalDpiY() / 72.0;
}

QRect MarkedTextBounds(QPainter *painter, const QString &text)
{
    if (!painter) return QRect();
    const MarkedLayout layout = LayoutOf(painter, text);
    QRect bounds;
    int cx = 0;
    Script state = Script::Normal;
    for (const QChar c : text) {
        if (SwitchScript(c, state)) continue;
        const Glyph g = Measure(c, layout.MetricsOf(state));
        if (!g.blank) bounds |= g.rect.translated(cx, int(-layout.T + layout.Shift(state)));
        cx = int(cx + g.advance);
    }
    return bounds;
}

int DrawMarkedText(QPainter *painter, int x, int y, const QString &text, int alignment, int clipMode,
                   const QRect *clip, int *box)
{
    if (!painter) return x;
    painter->save();
    const MarkedLayout layout = LayoutOf(painter, text);
    const QFont &normal = layout.normal, &small = layout.small;
    const int W = layout.W, T = layout.T, B = layout.B, lastHeight = layout.lastHeight;
    if (clipMode >= 1 && !clip) clipMode = 0;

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
        Script state = Script::Normal;
        for (const QChar c : text) {
            if (SwitchScript(c, state)) continue;
            const Glyph g = Measure(c, layout.MetricsOf(state));
            const int ix = cx, iy = int(y - T + layout.Shift(state));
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
