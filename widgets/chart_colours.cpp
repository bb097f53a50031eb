#include "widgets/chart_colours.h"

unsigned SwapRedBlue(unsigned c)
{
    return ((c & 0xffu) << 16) + (((c >> 8) & 0xffu) << 8) + (c >> 16);
}

unsigned SwapRedBlueOpaque(unsigned c)
{
    return SwapRedBlue(c & 0xffffffu) + 0xff000000u;
}

unsigned ContrastColor(unsigned c)
{
    unsigned result = 0;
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
