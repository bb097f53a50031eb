// Projections of the two-dimensional content of a sub-plot onto one of its
// axes, inside the visible window or inside the contour, shown as a histogram
// in a window of their own; and the exchange of the x and y axes.
#include "plot/tgraph.h"
#include "plot/tmyplot.h"

#include "core/distributions/distribution2.h"
#include "plots/projection_dialog.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Abscissa of a point not yet given to a chart cell.
constexpr double FreePoint = -777;

void AddToPoint(distribution2 &target, int k, double v)
{
    if (k < 0 || k > target.n) return;
    target.values[k] = std::max(0.0, target.values[k] + v);
}

} // namespace

bool TMyPlot::Project(int mode, distribution2 &target)
{
    const bool ontoY = (mode & 1) != 0;
    const bool inContour = mode > 1;
    if (inContour) ResolveContourPoints();
    const auto insideContour = [&](double x, double y) { return contour && contour->Contains(x, y); };
    const double s = target.step, x0 = target.first;
    const int n = target.n;

    if (kind == 25 || kind == 35) {
        for (int k = 0; k <= n; ++k) target.SetX(k, FreePoint);
        const double g = s / 2;
        double F = -1e50;
        for (const PlotCell &cell : cells) {
            const bool inside = inContour ? insideContour(cell.x, cell.y)
                                          : axes.Contains(AxisCoordinateX(cell.x), AxisCoordinateY(cell.y));
            if (!inside) continue;
            const double l = ontoY ? cell.y : cell.x;
            const double u = (l + g - x0) / s;
            if (!(u > -1 && u < n + 1)) continue; // the bin int(u) lies outside 0..n
            int free = -1, hit = -1;
            for (int k = 0; k <= n && hit < 0; ++k) {
                if (target.x[k] - g < l && l < target.x[k] + g)
                    hit = k;
                else if (free < 0 && target.x[k] == FreePoint)
                    free = k;
            }
            if (hit >= 0) {
                target.values[hit] += cell.value;
            } else if (free >= 0) {
                target.SetX(free, l);
                AddToPoint(target, free, cell.value);
                F = std::max(F, l);
            }
        }
        // Points no cell reached follow the largest used abscissa one bin
        // apart. When no cell was inside, there is no used abscissa: starting
        // from the -1e50 marker would put every point near -1e50, and the
        // painted curve's label would then be placed some 1e52 pixels away,
        // outside what a pixel position can hold (undefined conversion; seen
        // under the sanitizers in ChartCellsOnePointPerColumn). The points
        // then keep the grid from the first abscissa.
        if (F == -1e50) F = x0 - 2 * g;
        for (int k = 0; k <= n; ++k)
            if (target.x[k] == FreePoint) {
                F += 2 * g;
                target.SetX(k, F);
            }
        target.SortByX();
        target.ResetStatistics();
        return true;
    }

    if (kind == 4 || kind == 20 || (kind >= 26 && kind <= 30)) {
        if (!PixelMapFilled()) return true;
        // A float density becomes a sum over the other axis.
        double divisor = 1;
        if (kind == 29 && quantities) divisor = ontoY ? quantities->x.scale[1] : quantities->y.scale[1];
        const double xA = std::min(axes.xLow, axes.xHigh), xB = std::max(axes.xLow, axes.xHigh);
        for (int i = 0; i < rows; ++i) {
            double y = 0;
            if (kind == 4) {
                const double low = histogramY0 + (i - 0.5) * histogramDy;
                const double high = histogramY0 + (i + 0.5) * histogramDy;
                if (!(axes.yLow <= AxisCoordinateY(low) && AxisCoordinateY(high) <= axes.yHigh)) continue;
                y = low;
            } else {
                const double yc = ItemToY(MapPixelItemY(i));
                if (!(axes.yLow <= yc && yc <= axes.yHigh)) continue;
                y = axes.yLog ? std::pow(10.0, yc) : yc;
            }
            for (int j = 0; j < columns; ++j) {
                const size_t at = size_t(i) * columns + j;
                const double v = kind == 29 ? pixelValues[at] / divisor : double(pixelCounts[at]);
                if (v == 0) continue;
                if (kind == 4) {
                    // Both edges of the bin within the x range, in every mode:
                    // a window projection holds only the bins the window shows
                    // (without this test the bins left and right of the window
                    // would be summed into a "window projection"; test
                    // HistogramSumsInsideWindowAndContour).
                    const double left = histogramX0 + (j - 0.5) * histogramDx;
                    const double right = histogramX0 + (j + 0.5) * histogramDx;
                    const double a = AxisCoordinateX(left), b = AxisCoordinateX(right);
                    if (!(xA <= a && a <= xB && xA <= b && b <= xB)) continue;
                    if (inContour && !insideContour(left, y)) continue;
                } else if (inContour && !insideContour(ItemToValueX(MapPixelItemX(j)), y)) {
                    continue;
                }
                // Histogram rows run upward, map rows from the top down.
                const int k = !ontoY ? j : kind == 4 ? i : rows - 1 - i;
                AddToPoint(target, k, v);
            }
        }
        target.ResetStatistics();
        return true;
    }
    return false;
}

void TMyPlot::ExchangeAxes()
{
    if (kind == 20) {
        for (size_t i = 0; i < std::min(spots.size(), size_t(std::max(0, itemCount))); ++i) {
            std::swap(spots[i].x, spots[i].y);
            std::swap(spots[i].xWidth, spots[i].yWidth);
        }
    } else {
        for (size_t i = 0; i < std::min(cells.size(), size_t(std::max(0, itemCount))); ++i) {
            std::swap(cells[i].x, cells[i].y);
            std::swap(cells[i].halfX, cells[i].halfY);
        }
    }
    if (backgroundBuilt)
        for (PlotCell &cell : backgroundCells) {
            std::swap(cell.x, cell.y);
            std::swap(cell.halfX, cell.halfY);
        }
    SetupFrame(frameRect[0], frameRect[1], frameRect[2], frameRect[3], yAutoMode, homeYMin, homeYMax,
               homeXMin, homeXMax, logY, false, logX);
    axesChanged = true;
    if (runState != -1) exchanged = !exchanged;
    std::swap(xTitle, yTitle);
    std::swap(xCalibration, yCalibration);
    std::swap(xMarkerCentre, yMarkerCentre);
    std::swap(xMarkerHalfWidth, yMarkerHalfWidth);
    std::swap(xAxisCode, yAxisCode);
}

TGraph *TGraph::ShowProjection(int mode)
{
    if (plots.empty()) return nullptr;
    TMyPlot *P = plots[0];
    const bool ontoY = (mode & 1) != 0;
    double c = 0, d = 0;
    int b = 0;
    const double xA = std::min(P->axes.xLow, P->axes.xHigh), xB = std::max(P->axes.xLow, P->axes.xHigh);
    switch (kind) {
    case 4:
        b = ontoY ? P->rows : P->columns;
        c = ontoY ? P->histogramY0 : P->histogramX0;
        d = ontoY ? P->histogramY1 : P->histogramX1;
        break;
    case 20:
    case 26:
    case 27:
    case 28:
    case 29:
    case 30:
        b = ontoY ? P->rows : P->columns;
        c = ontoY ? P->axes.yLow : xA;
        d = ontoY ? P->axes.yHigh : xB;
        break;
    case 25:
    case 35: {
        c = ontoY ? P->axes.yLow : xA;
        d = ontoY ? P->axes.yHigh : xB;
        double f = 0;
        for (const PlotCell &cell : P->cells) f = std::max(f, ontoY ? cell.halfY : cell.halfX);
        if (P->cells.empty() || f == 0 || c == d) return nullptr;
        c -= f;
        d += f;
        b = static_cast<int>((d - c) / (2 * f));
        break;
    }
    default:
        return nullptr;
    }
    distribution2 target(c, d, b - 1, "proj", "proj");
    if (!P->Project(mode, target)) return nullptr;

    auto *window = new TGraph(nullptr, 1, 1);
    window->show();
    window->CreatePlots(1, false);
    window->SetTitleText(title);
    const QString t = "<small><b>" + (ontoY ? P->yTitle : P->xTitle) +
                      (mode > 1 ? ":  contour" : ":  window") + " projection </b></small>";
    TMyPlot *plot = window->plots[0];
    plot->SetAxisTitleTexts(t, " ");
    window->SetInfoLineText(infoLines[0].isEmpty() ? t : t + " -- " + infoLines[0], 0);
    for (int line = 1; line < 3; ++line)
        if (!infoLines[line].isEmpty()) window->SetInfoLineText(infoLines[line], line);
    if (P->quantities) {
        plot->quantities = std::make_unique<PlotQuantities>(*P->quantities);
        plot->quantities->mode = ontoY ? 1 : 0;
        plot->UpdateDensityTitle();
    }
    const double most = target.MaxValue(), least = target.MinValue();
    const double ymax = std::max(1.2 * most, 1e-40);
    const double ymin = least > 0 ? 0.8 * least : 1.2 * least;
    const bool logY = (kind == 25 || kind == 35) && P->logColourScale;
    window->SetupPlot(0, 0, 1000, 1000, 0, 0, c, d, ymin, ymax, logY, true, false);
    plot->SetXYCurve(&target, " ", 0, false, 4, true);
    window->ShowGraph(0);
    return window;
}

void TGraph::CmInvertXY()
{
    for (TMyPlot *plot : plots) plot->ExchangeAxes();
    RepaintPlots();
}

void TGraph::CmProjection()
{
    // The mode dialog is given the first sub-plot's contour: a window whose
    // sub-plots were all discarded (CreatePlots(0)) would read past its list.
    if (plots.empty()) return;
    // Every projection starts from the window projection onto X.
    int code = 0;
    TProjectionDlg dialog(nullptr, &code, plots[0]->contour != nullptr);
    if (dialog.exec() != 1) return;
    ShowProjection(code);
}
