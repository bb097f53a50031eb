// Plot data as tab-separated text for other programs: curves by columns or
// on a common grid, nuclide-chart cells and identification spots.
#include "core/distributions/distribution2.h"
#include "core/distributions/paths.h"
#include "core/numerics/rich_text.h"
#include "core/state/globals.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace {

// Texts are written as UTF-8; the numbers were formatted with the C locale's
// decimal point by QString::asprintf.
void Put(FILE *file, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), file);
}

// The window's caption and its non-empty information lines, each after "! ".
void PutCaption(FILE *file, const QString &caption, const QString *infoLines)
{
    if (!caption.isEmpty()) Put(file, "! " + caption + "\n");
    for (int i = 0; infoLines && i < 3; ++i)
        if (!infoLines[i].isEmpty()) Put(file, "! " + infoLines[i] + "\n");
}

QString CurveName(const PlotCurve &c)
{
    return c.legend == " " ? QString("Y") : StripScriptMarkersText(c.legend);
}

} // namespace

void TMyPlot::WriteCurvesText(FILE *file) const
{
    const QString xName = StripScriptMarkersText(xTitle);
    if (drawMethod == 0 || kind == 5) {
        // One column pair (x, y) per curve, with a column of errors where the
        // curve has them; curves shorter than the longest are padded with "-".
        std::vector<int> listed;
        int longest = 0;
        for (int i = 0; i < int(curves.size()); ++i) {
            const PlotCurve &c = curves[i];
            if (!c.curve || c.curve->n == 0 || !c.visible) continue;
            listed.push_back(i);
            longest = std::max(longest, int(c.curve->n));
        }
        QString line;
        for (int i : listed) {
            const PlotCurve &c = curves[i];
            line += xName;
            if (curves.size() > 1) line += QString::number(i + 1);
            line += "\t" + CurveName(c) + "\t";
            if (c.yErrors) line += "ERR_" + CurveName(c) + "\t";
        }
        Put(file, line + "\n");
        for (int k = 0; k <= longest; ++k) {
            line.clear();
            for (int i : listed) {
                const PlotCurve &c = curves[i];
                const distribution2 &d = *c.curve;
                if (k > d.n) {
                    line += c.yErrors ? "-\t-\t-\t" : "-\t-\t";
                    continue;
                }
                line += QString::asprintf("%f\t", d.x[k]);
                line += d.values[k] == -777 ? QString("-\t")
                                            : QString::asprintf("%-10g\t", d.values[k] * c.weight);
                if (c.yErrors) {
                    const distribution &e = *c.yErrors;
                    const double error = k <= e.n ? e.values[k] : 0;
                    line += error <= 0 ? QString("-\t") : QString::asprintf("%-10g\t", error);
                }
            }
            Put(file, line + "\n");
        }
        return;
    }

    // Every visible curve read on one grid of twice the first curve's
    // intervals over the x range of the axes.
    QString header = xName;
    for (const PlotCurve &c : curves)
        if (c.visible) header += "\t" + StripScriptMarkersText(c.legend);
    Put(file, header + "\n");
    if (curves.empty() || !curves[0].curve) return;
    const double a = std::min(axes.xLow, axes.xHigh), b = std::max(axes.xLow, axes.xHigh);
    // A first curve without intervals gives the grid its lower end alone.
    const int steps = std::max(0, 2 * curves[0].curve->n);
    const double step = steps > 0 ? (b - a) / steps : 0;
    const int mode = drawMethod + 1;
    for (int k = 0; k <= steps; ++k) {
        // A logarithmic axis holds decade exponents: the grid is even in
        // decades, but x is written and the curves are read at the values
        // themselves. Read at the exponents, a curve over 1..100 would give
        // its values at 0..2, and the x column would not be the plot's x.
        const double at = axes.xLog ? std::pow(10.0, a + k * step) : a + k * step;
        QString line = QString::asprintf("%f", at);
        for (const PlotCurve &c : curves) {
            if (!c.visible) continue;
            double v = 0;
            if (c.curve) {
                const distribution2 &d = *c.curve;
                v = kind == 2 ? d.ValueAt(at, mode, false, true)
                              : static_cast<const distribution &>(d).ValueAt(at, mode, false);
            }
            line += v > 0 ? QString::asprintf("\t%-10g", v * c.weight) : QString("\t-");
        }
        Put(file, line + "\n");
    }
}

void TMyPlot::WriteChartText(FILE *file, const QString &caption, const QString *infoLines) const
{
    PutCaption(file, caption, infoLines);
    QString columns = "! \t" + xTitle + "\t" + yTitle + "\tValue";
    if (!valueUnit.isEmpty()) columns += " [" + valueUnit + "]";
    Put(file, columns + "\n");
    for (const PlotCell &c : cells)
        if (c.value != -777) Put(file, QString::asprintf("%.5g\t%.5g\t%.7g\n", c.x, c.y, c.value));
}

void TMyPlot::WriteSpotsText(FILE *file, const QString &caption, const QString *infoLines) const
{
    PutCaption(file, caption, infoLines);
    QString columns = "N\t ion\t";
    for (const QString &title : {xTitle, yTitle})
        columns += title.isEmpty() ? QString("\t\t") : title + "\tSigma\t";
    Put(file, columns + "Value (pps)\n");
    for (int i = 0; i < int(spots.size()); ++i) {
        const PlotSpot &s = spots[i];
        if (s.x == -777 || s.y == -777 || !s.shown) continue;
        Put(file, QString::asprintf("%d\t", i + 1) + s.name +
                      QString::asprintf("\t%12.5g\t%12.5g\t%12.5g\t%12.5g\t%11.4g\n", s.x, s.xWidth, s.y,
                                        s.yWidth, s.value));
    }
}

void TGraph::SavePlotText(int index)
{
    if (index < 0 || index >= int(plots.size()) || !plots[index]) return;
    MakeAbsolutePath(saveFile, WorkDir);
    const QString name =
        QFileDialog::getSaveFileName(this, "Save", saveFile, "Text files (*.txt);;All files (*.*)");
    if (name.isEmpty()) return;
    saveFile = name;
    FILE *file = std::fopen(QFile::encodeName(name).constData(), "wt");
    if (!file) {
        QMessageBox::warning(this, "Can't open file!", FileNameOfPath(name, 1), QMessageBox::Ok);
        return;
    }
    const TMyPlot *plot = plots[index];
    if (kind == 25 || kind == 35)
        plot->WriteChartText(file, caption, infoLines);
    else if (kind == 20)
        plot->WriteSpotsText(file, caption, infoLines);
    else
        plot->WriteCurvesText(file);
    std::fclose(file);
}

void TGraph::CmSavePlot()
{
    int index = 0;
    if (ChoosePlot(index)) SavePlotText(index);
}
