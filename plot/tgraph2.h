// The window of the two-dimensional identification plots: where the
// calculated fragments would fall in a spectrum of two detector observables
// (energy loss against time of flight, Z against A/q, ...).
//
// This is the window's least form: it carries its pair of observables and
// the number of fragments, looks for its detector blocks and refuses an
// empty result table; the spots themselves come with the plot window's
// identification builder.
#pragma once

#include "plot/tgraph.h"

class TGraph2 : public TGraph
{
    Q_OBJECT

public:
    // The sixteen observable pairs, in the order of the 2D-Plot menu.
    static constexpr int PairCount = 16;
    // The window title of pair index (null outside 0..15).
    static const char *PairTitle(int index);

    // index: the observable pair 0..15; count: the number of fragments the
    // caller chose (<= 0: every result row).
    TGraph2(QWidget *parent, int index, int count);
    ~TGraph2() override;

    // Finds the detector blocks, then the spots; closes the window when
    // there is nothing to plot. True when the window is still open, to be
    // finished by ShowGraph.
    bool Build();
    // Sets up the detector blocks named in the plot options.
    void FindDetectorBlocks();

    int PairIndex() const { return pairIndex; }
    int FragmentCount() const { return fragmentCount; }

signals:
    void sendRenewBlocks();
    void sendPlotOptions();

private:
    int pairIndex = 0;
    int fragmentCount = 0;
};
