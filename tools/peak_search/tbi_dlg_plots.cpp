// The plots of the peak-search window: the input spectrum's frame with the
// search window, and the result of the last search (the model spectrum of a
// one-dimensional search, the good peaks of a two-dimensional one as spots).
#include "tools/peak_search/tbi_dlg.h"

#include "core/distributions/distribution2.h"
#include "plot/plot_data.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <initializer_list>

namespace {

// A header text field as a title: its first 16 characters, cut at the first blank.
QString HeaderField(const char *field)
{
    const QByteArray text(field, 16);
    const int blank = text.indexOf(' ');
    return QString::fromLatin1(blank < 0 ? text : text.left(blank)).remove(QChar('\0'));
}

// "%.2f" without trailing zeros and then without a trailing point.
QString Trimmed(double value)
{
    QString text = QString::asprintf("%.2f", value);
    while (text.endsWith('0')) text.chop(1);
    if (text.endsWith('.')) text.chop(1);
    return text;
}

} // namespace

TGraph *TBiDlg::DrawPlot(bool output)
{
    const SpectrumFileInfo &in = searchData.inputInfo;
    const bool twoD = in.dimension == 2;
    const bool root = IsRootSpectrumFormat(in.dimension, in.format);
    const SpectrumAxes &ax = inputAxes;
    const BiSearchSettingsRecord &s = BiSearchSettings;
    const BiSearchSummary &sum = searchData.summary;

    auto *graph = new TGraph(nullptr, 4 + (twoD ? 0 : 1) + (output ? 2 : 0), in.dimension);
    graph->show();
    graph->SetTitleText(in.path);
    graph->CreatePlots(1, false);
    TMyPlot *plot = graph->plots[0];
    plot->scaleStart = 0.1;
    plot->scaleStep = 0.33;
    plot->linearStart = 1;

    QString line0;
    if (!output) {
        if (twoD)
            plot->BeginHistogram2D();
        else
            plot->BeginSpectrum();
    } else {
        line0 = "Result file: " + searchData.resultPath;
        if (twoD) {
            // The good peaks as spots, drawn over three widths; the plot's
            // peak-result command writes them back to the result file.
            plot->BeginPeaks(int(sum.goodPeaks2D.size()), nullptr);
            for (size_t k = 0; k < sum.goodPeaks2D.size(); ++k) {
                const GoodPeak2D &p = sum.goodPeaks2D[k];
                PlotSpot &spot = plot->spots[k];
                spot.x = p.xmean;
                spot.xWidth = p.Sigx;
                spot.y = p.ymean;
                spot.yWidth = p.Sigy;
                spot.value = p.Area;
                spot.amplitude = p.Max;
                spot.nb = p.nb;
                spot.label = QString::asprintf("%3d", p.n);
                spot.name = " *";
                spot.shown = true;
            }
            plot->peakResultFile = searchData.resultPath;
            plot->sigmaCount = 3;
            graph->SetupPlot(0, 0, 1000, 900, 0, 2, ax.xmin - 1, ax.xmax + 1, ax.ymin - 1, ax.ymax + 1, false,
                             true, false);
            plot->AllocateColourLevels();
            plot->BuildZScale();
        } else {
            // No one-dimensional search has left a spectrum yet (the button
            // is then disabled, the slot still callable): the frame alone,
            // rather than reading a spectrum that does not exist.
            const distribution2 *model = searchData.outputSpectrum1D.get();
            const double maximum = model ? model->MaxValue() : 0;
            const double top = maximum < 1 ? 1.1 : 1.1 * maximum;
            graph->SetupPlot(0, 0, 1000, 1000, 0, 1, ax.xmin - 1, ax.xmax + 1, 0, top, false, true, false);
            if (model) plot->SetXYCurve(model, " ", 0, false, 4, false);
        }
    }

    const QString xTitle = root && !in.xTitle.isEmpty() ? in.xTitle : HeaderField(inputHeader.xTitle);
    const QString yTitle = twoD && root && !in.yTitle.isEmpty() ? in.yTitle : HeaderField(inputHeader.yTitle);
    plot->SetAxisTitleTexts(xTitle, yTitle);
    plot->SetXMarker((s.xmax - s.xmin) / 2, (s.xmax + s.xmin) / 2);
    if (twoD) plot->SetYMarker((s.ymax - s.ymin) / 2, (s.ymax + s.ymin) / 2);
    // A GANIL input names itself by its header's name field (the window
    // refuses GANIL files at present, so no such input reaches a plot yet).
    const bool ganil = in.dimension == 1 ? in.format == 4 : in.format == 3;
    if (ganil) line0 = HeaderField(inputHeader.name);
    if (root && !in.name.isEmpty()) line0 = in.name;
    graph->SetInfoLineText(line0, 0);

    QString line1 = QString::asprintf("Xsize=%d", int(ax.nx));
    if (twoD) line1 += QString::asprintf("     Ysize=%d", int(ax.ny));
    if (!output) {
        graph->SetInfoLineText(line1, 1);
        graph->ShowGraph(0);
        return graph;
    }
    if (twoD)
        line1 += QString::asprintf("  Global: Sum=%.2e;  Xsigma=%.2f;  Ysigma=%.2f", sum.Peak2DAreaSum,
                                   sum.MeanSigx2D, sum.MeanSigy2D);
    else
        line1 +=
            QString::asprintf("  Global: Sum=%.2e;  Xsigma=%.2f", sum.RowPeakAreaSum, sum.MeanRowPeakSigma);
    graph->SetInfoLineText(line1, 1);

    QString line2 = QString::asprintf("Input: Sx=%.1f", s.xsigma);
    if (twoD) line2 += QString::asprintf("  Sy=%.1f    { %d", s.ysigma, s.minbipeak);
    for (double v : {s.level, s.sigave, s.piklev}) line2 += "   " + Trimmed(v);
    if (twoD)
        line2 += QString::asprintf(" }   { %d       ", s.bi_step) + Trimmed(s.siglevel) +
                 QString::asprintf("       %d       %.1f }", s.stepave, s.coefsi);
    graph->SetInfoLineText(line2, 2);
    graph->ShowGraph(0);
    return graph;
}
