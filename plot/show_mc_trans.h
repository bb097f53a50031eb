// The report window of a Monte-Carlo plot's run: "Monte Carlo transmission
// statistics by blocks", an HTML page written once when the window opens.
// It sums up the counters the event tracing keeps: the transmission of the
// whole chain and of every traced isotope with its statistical error, then
// block by block the transmission and that of each loss reason, and the
// transmission of every active gate.
#pragma once

#include "widgets/list_windows.h"

class TGraph;
class TMyPlot;
class MCtransmission;

class TShowMCtrans : public TListWinString
{
    Q_OBJECT

public:
    // Reports on graph's run (graph must outlive the constructor only).
    TShowMCtrans(QWidget *parent, TGraph *graph);

    // The heading of the report: the plot's title in green and its
    // information lines, the third in blue.
    static QString TitlePart(const TGraph &graph);

    // Number formats of the report by the value v in per cent.
    // The "All", block and gate transmissions.
    static QString TransmissionText(double v);
    // A loss reason's row (shown only below 100).
    static QString ReasonText(double v);
    // An isotope's transmission and its error (without "(+/-" and ")").
    static QString IsotopeText(double v);
    static QString IsotopeErrorText(double v);

    const QString &Report() const { return report; }
    double Transmission() const { return transmission; }
    int Passed() const { return passed; }
    int Initial() const { return initial; }

private:
    void Compute();
    QString IsotopeTable() const;
    QString BlockTable() const;

    QString report;
    TGraph *graph;
    TMyPlot *plot;
    double transmission = 100; // the whole chain's, per cent
    int passed = 0, initial = 0;
    MCtransmission *run = nullptr; // the plot's first run
};
