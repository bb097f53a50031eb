// The zoom label's command: a copy of a sub-plot in a plot window of its own.
#include "core/numerics/rich_text.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"

void TMyPlot::CmZoomPlot()
{
    if (!owner) return;
    auto *window = new TGraph(nullptr, owner->kind, owner->mode);
    window->show();
    window->SetTitleText(owner->title + ":  " + MarkedTextToHtml(note));
    for (int i = 0; i < 3; ++i) window->SetInfoLineText(owner->infoLines[i], i);
    if (!owner->yieldBlock.isEmpty()) window->SetYieldBlockName(owner->yieldBlock);
    window->CreatePlots(1, owner->chargeStateNote);
    const bool chart = owner->kind == 25 || owner->kind == 35;
    window->SetupPlot(0, 0, 1000, chart ? 900 : 1000, 0, yAutoMode, homeXMin, homeXMax, homeYMin, homeYMax,
                      axes.yLog != 0, false, axes.xLog != 0);
    TMyPlot *copy = window->plots[0];
    copy->SetXMarker(xMarkerHalfWidth, xMarkerCentre);
    copy->SetYMarker(yMarkerHalfWidth, yMarkerCentre);
    if (owner->kind < 10)
        copy->CopyCurvesFrom(*this);
    else if (chart)
        copy->CopyCellsFrom(*this, kind);
    copy->SetAxisTitleTexts(xTitle, yTitle);
    std::vector<const PlotBand *> bandList;
    for (const PlotBand &band : bands) bandList.push_back(&band);
    copy->SetBands(static_cast<int>(bandList.size()), bandList.data());
    if (xCalibration) copy->SetXCalibration(xCalibration);
    if (yCalibration) copy->SetYCalibration(yCalibration);
    if (contour) {
        copy->contour = std::make_unique<PlotContour>(*contour);
        // Corners still held as clicked item places are handed over as axis
        // values: the new sub-plot has its own item scale.
        for (int i = 0; i < copy->contour->count; ++i) {
            const ContourPoint &p = copy->contour->points[i];
            if (p.flag == 0) copy->contour->SetPoint(i, ItemToValueX(p.x), ItemToValueY(p.y), 1);
        }
        copy->ContourStatistics();
    }
    if (chart) {
        copy->mapOptions[6] = mapOptions[6];
        if (!valueUnit.isEmpty()) copy->SetValueUnitText(valueUnit);
    }
    window->ShowGraph(0);
}
