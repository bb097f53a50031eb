// Bands, density titles and colour tables of a sub-plot.
#include "plot/plot_data.h"

#include "core/distributions/distribution2.h"
#include "core/nuclei/element.h"

#include <utility>

// The entries hold only red, green and blue, with a zero alpha byte; QColor built from a QRgb
// ignores that byte and is opaque.
const QRgb ColourTableA[ColourLevelCount] = {0x4f3f8f, 0x0000ff, 0xb0d8e0, 0x00cfd0, 0x7fffd0, 0x8fbf8f,
                                             0x208820, 0x9fcf30, 0xafff2f, 0xffff00, 0xffd700, 0xffa700,
                                             0xff8f00, 0xff6040, 0xff006f, 0xff00bf, 0xff1fff};
const QRgb ColourTableB[ColourLevelCount] = {0xf0f0f0, 0xebebeb, 0xdcdcdc, 0xcdcdcd, 0xbebebe, 0xb5b5b5,
                                             0xacacac, 0xa3a3a3, 0x9a9a9a, 0x919191, 0x888888, 0x808080,
                                             0x777777, 0x646464, 0x505050, 0x303030, 0x000000};

// The special members are defaulted here, where the types held by unique_ptr are complete; the
// header only declares those types, and destroying or moving the pointers there would not compile.
PlotCurve::PlotCurve() = default;
PlotCurve::PlotCurve(PlotCurve &&) noexcept = default;
PlotCurve &PlotCurve::operator=(PlotCurve &&) noexcept = default;
PlotCurve::~PlotCurve() = default;

PlotSpot::PlotSpot() = default;
PlotSpot::PlotSpot(PlotSpot &&) noexcept = default;
PlotSpot &PlotSpot::operator=(PlotSpot &&) noexcept = default;
PlotSpot::~PlotSpot() = default;

// Each pair is sorted on its own. A -777 is sorted like any number, so beside a larger y it ends
// up in y1.
void PlotBand::Set(int colour, const QString &text, double xa, double xb, double ya, double yb)
{
    colourIndex = colour;
    label = text;
    if (xa > xb) std::swap(xa, xb);
    if (ya > yb) std::swap(ya, yb);
    x1 = xa;
    x2 = xb;
    y1 = ya;
    y2 = yb;
}

void PlotQuantities::BuildTitle(QString &target) const
{
    // All three arguments are filled in one pass, so a "%1" inside a name stays as it is. A mode
    // outside 0 to 2 leaves the numerator alone.
    QString text = QString("%1( %2 [%3] ) ").arg(mode == 2 ? "dd" : "d", value.name, value.unit);
    if (mode == 0 || mode == 2) text += QString("/ d( %1 [%2] ) ").arg(x.name, x.unit);
    if (mode == 1 || mode == 2) text += QString("/ d( %1 [%2] ) ").arg(y.name, y.unit);
    target = text;
}
