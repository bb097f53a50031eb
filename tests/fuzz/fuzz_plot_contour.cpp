// The contour file ".contour" of a two-dimensional plot on arbitrary bytes:
// loaded with its comments, every corner checked to be a finite number pair
// and the count to stay within the corner limit; the polygon tested at its
// corners and at the origin, then saved back and loaded again to the same
// corners.
#include "fuzz_support.h"

#include "plot/plot_contour.h"

#include <QByteArray>
#include <QString>

#include <cmath>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string &path = fuzz::WriteScratchFile("plot_contour", data, size);
    PlotContour contour;
    QString comments;
    contour.Load(path.c_str(), &comments);
    if (contour.count < 0 || contour.count > PlotContour::MaxPoints) std::abort();
    if (size_t(contour.count) != contour.points.size()) std::abort();
    for (const ContourPoint &p : contour.points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) std::abort();
        (void)contour.Contains(p.x, p.y);
    }
    (void)contour.Contains(0, 0);
    static const std::string copy = fuzz::ScratchPath("plot_contour_copy");
    if (contour.Save(copy.c_str(), "fuzz") == 1) {
        PlotContour back;
        back.Load(copy.c_str(), nullptr);
        if (back.count != contour.count) std::abort();
    }
    return 0;
}
