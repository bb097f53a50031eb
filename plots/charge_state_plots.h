// The two charge-state plots of one fragment behind one matter block:
// "Charge distributions" (the fraction of every charge state against
// energy, beside the fractions of the six models at the fragment's energy)
// and "Average Ionic charge distributions" (the mean charge of each model
// against energy). The main window's commands ask for the block and the
// fragment; these builders do the rest on CurrentFragment.
#pragma once

class BLOCK;
class TGraph;

// Before the fragment is chosen: clears the block's leaving momentum
// distribution when asked (so that it holds something only if the fragment
// reaches the block) and warns of a block without thickness; the plot goes
// on either way.
void BeginChargePlot(BLOCK *block, bool clearOutput);

// Transports CurrentFragment once through the working row, scans the
// energy and opens the plot window (shown, owned by the user).
TGraph *PlotChargeDistributions(BLOCK *block);
TGraph *PlotMeanCharges(BLOCK *block);
