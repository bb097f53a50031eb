#include "show_mc_trans.h"

#include "plot/tgraph.h"

TShowMCtrans::TShowMCtrans(QWidget *parent, TGraph *graphIn)
    : TListWinString(parent, " Monte Carlo transmission statistics by blocks", nullptr, 2), graph(graphIn),
      plot(graphIn && !graphIn->plots.empty() ? graphIn->plots[0] : nullptr)
{
    if (graph) report = TitlePart(*graph);
    // The tables of transmissions by isotope and by block come from the
    // counters of the plot's event sources; a plot without a run has none.
    report += "<hr><i>No Monte Carlo run of this plot has been counted yet.</i><br>";
    SetText(report);
}

QString TShowMCtrans::TitlePart(const TGraph &g)
{
    QString text =
        "<br><b> &nbsp;   <font color=\"green\"><font size=3>" + g.title + "</font></font></b><br><br>";
    for (int i = 0; i < 3; ++i) {
        if (g.infoLines[i].isEmpty()) continue;
        text += i == 2 ? "<font color=\"blue\">" + g.infoLines[i] + "</font>" : g.infoLines[i];
        text += "<BR>";
    }
    return text;
}
