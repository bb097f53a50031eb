// The statistics report of a sub-plot and the window that shows it.
#include "plot/plot_statistics.h"

#include "core/distributions/distribution2.h"
#include "core/numerics/rich_text.h"
#include "plot/plot_data.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "plots/plot_choice_dialogs.h"
#include "widgets/list_windows.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

const char StatisticsHeader[] =
    "N |   distribution    |   x-mean    |    x-max    |    y-max   | StDeviation|     FWHM   |     area    "
    "| SumOfCounts|  Pfit-xmax |  P: -varnc |  P: +varnc |   Median   |  M: -varnc |  M: +varnc |";

namespace {
constexpr int RowWidth = 196;    // the line buffer: 195 characters and the line feed
constexpr int LegendEnd = 21;    // last column of the legend
constexpr int ValuesColumn = 22; // first column of the values
} // namespace

QString StatisticsSeparator()
{
    return QString(int(sizeof(StatisticsHeader)) - 1, QChar('-'));
}

bool CurveStatisticsRow(int number, PlotCurve &curve, QString &row)
{
    if (!curve.curve) return false;
    const double area = curve.curve->Integral();
    if (area == 0 || curve.weight == -777) return false;
    const double w = curve.weight;

    // The widths are taken of a copy: the mean and sigma clear negative
    // values and the half-maximum widths sort the points, and the plotted
    // curve stays as it is. Its cached values are recomputed when painted.
    curve.curve->ResetStatistics();
    distribution2 d(*curve.curve);
    const double sigma = d.Sigma();
    const double mean = d.Mean();
    const double maxPosition = d.MaxPosition();
    const double maxValue = d.MaxValue();
    const double fwhm = d.FWHM(nullptr);
    const double sum = d.SumValues();
    double peakCentre = 0, median = 0;
    const double peakLeft = d.LeftWidth(1, &peakCentre);
    const double peakRight = d.RightWidth(3, &peakCentre);
    const double medianLeft = d.LeftWidth(2, &median);
    const double medianRight = d.RightWidth(3, &median);

    QString line(RowWidth, QChar(' '));
    const QString head = QString::asprintf("%02d| ", number);
    line.replace(0, head.size(), head);
    // The legend starts one column after the number, the blank that ended it.
    QString legend = curve.legend;
    legend.remove(QChar('$'));
    const int legendStart = head.size() + 1;
    const int room = std::max(0, LegendEnd + 1 - legendStart);
    legend.truncate(room);
    line.replace(legendStart, legend.size(), legend);
    line.truncate(ValuesColumn);
    line += QString::asprintf(
        "| %+10.4e | %+10.4e | %10.3e | %10.3e | %10.3e | %11.4e | %10.3e | %+10.3e | %10.3e | "
        "%10.3e | %+10.3e | %10.3e | %10.3e |\n",
        mean, maxPosition, w * maxValue, sigma, fwhm, w * area, w * sum, peakCentre, peakLeft, peakRight,
        median, medianLeft, medianRight);
    row = line;
    return true;
}

bool TGraph::ChoosePlot(int &index)
{
    index = 0;
    if (plots.empty()) return false;
    if (plots.size() == 1) return true;
    TChoicePlotDlg dialog(nullptr, this, &index);
    return dialog.exec() == 1 && index >= 0 && index < int(plots.size());
}

QString TGraph::StatisticsReport(int index)
{
    QString text = caption + "\n";
    for (const QString &line : infoLines)
        if (!line.isEmpty()) text += StripHtmlTags(line) + "\n";
    if (index < 0 || index >= int(plots.size()) || !plots[index]) return text;
    TMyPlot *plot = plots[index];
    if (plots.size() > 1) text += tr("Plot %1;  \"%2\"\n").arg(index + 1).arg(plot->note);
    const QString separator = StatisticsSeparator() + "\n";
    text += separator + StatisticsHeader + "\n" + separator;

    ShowProgress();
    gauge.SetRange(0, plot->itemCount);
    for (int i = 0; i < int(plot->curves.size()); ++i) {
        if (UpdateProgress(i)) break;
        QString row;
        if (CurveStatisticsRow(i + 1, plot->curves[i], row)) text += row;
    }
    HideProgress();
    // The window's other work steps its gauge in per cent: left at the
    // number of curves, a later step beyond it would not be shown.
    gauge.SetRange(0, 100);
    return text;
}

void TGraph::CmStatistics()
{
    int index = 0;
    if (!ChoosePlot(index)) return;
    const QString text = StatisticsReport(index);
    auto *window = new TListWinString(nullptr, "Statistics for " + caption, &text, 0);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->open();
    // About nine tenths of the screen width and half its height, about the
    // window's centre.
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QSize available = screen->availableSize();
    const int w20 = available.width() / 20, h8 = available.height() / 8;
    const QPoint centre = window->geometry().center();
    window->setGeometry(centre.x() - 9 * w20, centre.y() - 2 * h8, 18 * w20, 4 * h8);
}
