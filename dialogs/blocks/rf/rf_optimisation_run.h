// The RF-separator optimisation run: a scan of the separator's phase (or the
// slit centre) and the slit width over the grid of the TargetWedgeSettings
// record; at every point the rates of a nuclide rectangle around the setting
// fragment are computed, the setting fragment's rate and purity are taken,
// and at the end the normalised figures are written to RFOptLogFileName and
// drawn in four cell maps. The main window's CmRFoptimizatonWork runs it.
#pragma once

#include <functional>
#include <vector>

class QObject;
class TGraph;

// What the run asks of the main window.
struct RFOptimisationHost
{
    QObject *parent = nullptr;                // parent of the rate calculations
    std::function<void()> clearCalculation;   // results cleared
    std::function<void()> refresh;            // the chain recomputed
    std::function<bool()> areaCalculation;    // the rates of the last rectangle; false when stopped
};

struct RFOptimisationOutcome
{
    int points = 0;           // grid points
    int computed = 0;         // points whose area calculation completed
    bool interrupted = false; // stopped before the end of the grid
    bool written = false;     // the file got a table
    std::vector<TGraph *> maps; // "Intensity", "Purity", "log10(I)*P", "Combined"; they live on
};

// Nothing (an empty outcome) while TargetWedgeSettings has no SlitBlock.
RFOptimisationOutcome RunRFOptimisation(const RFOptimisationHost &host);
