/*
 * Converts stored colours to and from Qt's byte order and chooses text colours by contrast.
 * ReadableTextColour relies on ContrastRatio, which relies on RelativeLuminance; ContrastColor
 * works on the bytes alone.
 */
#include "widgets/chart_colours.h"

#include <algorithm>
#include <cmath>

unsigned SwapRedBlue(unsigned c)
{
    // For example, 0x112233 becomes 0x332211.
    return ((c & 0xffu) << 16) + (((c >> 8) & 0xffu) << 8) + (c >> 16);
}

unsigned SwapRedBlueOpaque(unsigned c)
{
    // The mask keeps high bits from being added into the low byte.
    return SwapRedBlue(c & 0xffffffu) + 0xff000000u;
}

unsigned ContrastColor(unsigned c)
{
    unsigned result = 0;
    // A byte of 0x80 gives 0xff, one of 0x81 gives 0.
    if ((c & 0xffu) <= 0x80u) result += 0xffu;
    if ((c & 0xff00u) <= 0x8000u) result += 0xff00u;
    // The high byte is tested on the whole value, as the stored colours may
    // carry bits above 24.
    if (c <= 0x80ffffu) result += 0xff0000u;
    return result;
}

int QColorToBgr(const QColor &c)
{
    return c.blue() * 65536 + c.green() * 256 + c.red();
}

double RelativeLuminance(const QColor &c)
{
    auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

double ContrastRatio(const QColor &a, const QColor &b)
{
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    // Adding 0.05 keeps the divisor above zero for black.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableTextColour(const QColor &text, const QColor &background, double minimum)
{
    if (ContrastRatio(text, background) >= minimum) return text;
    // Mixed step by step toward black and toward white; the first shade
    // that reaches the contrast wins (the darker one on a tie).
    auto mix = [&](const QColor &end, double t) {
        return QColor::fromRgbF(text.redF() + t * (end.redF() - text.redF()),
                                text.greenF() + t * (end.greenF() - text.greenF()),
                                text.blueF() + t * (end.blueF() - text.blueF()));
    };
    // Each step mixes in 2 percent more; step 50 is pure black or white.
    for (int step = 1; step <= 50; ++step) {
        const double t = step / 50.0;
        const QColor darker = mix(Qt::black, t), lighter = mix(Qt::white, t);
        if (ContrastRatio(darker, background) >= minimum) return darker;
        if (ContrastRatio(lighter, background) >= minimum) return lighter;
    }
    // Reached when neither end meets the minimum. At 4.5 one always does, since the better of the
    // two gives at least about 4.58.
    return ContrastRatio(Qt::black, background) >= ContrastRatio(Qt::white, background) ? QColor(Qt::black)
                                                                                     : QColor(Qt::white);
}
