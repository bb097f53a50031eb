// The report window of a Monte-Carlo plot's run: "Monte Carlo transmission
// statistics by blocks", an HTML page written once when the window opens.
#pragma once

#include "widgets/list_windows.h"

class TGraph;
class TMyPlot;

class TShowMCtrans : public TListWinString
{
    Q_OBJECT

public:
    // Reports on graph's run (graph must outlive the constructor only).
    TShowMCtrans(QWidget *parent, TGraph *graph);

    // The heading of the report: the plot's title in green and its
    // information lines, the third in blue.
    static QString TitlePart(const TGraph &graph);

    const QString &Report() const { return report; }

private:
    QString report;
    TGraph *graph;
    TMyPlot *plot;
};
