// The target-and-wedge optimisation run on the global set-up: the separator
// is retuned at every point of the grid, the wedge angles adapted, the
// rates of the rectangle of nuclei recomputed by the host, and the
// fragment's rate and purity recorded; then the log is written and the maps
// handed to the host. Everything it changes is put back on every way out,
// except the charge-state mode when the run switched it on.
#pragma once

#include "transmission/analysis/target_wedge.h"

#include <QString>

class BLOCK;
class BLOCK_Wedge;
class Creglage;

// The run's settings as the settings dialog leaves them.
struct TargetWedgeSetup
{
    int mode = 0; // 0 target and first wedge, 1 two wedges
    TargetWedgeAxis target, wedge1, wedge2;
    int dP = 3, dN = 3;
    double w0 = 1, w1 = 1, w2 = 0.1;
    int keepBlock = 0;                   // n-th selecting block after the stripper keeps its rigidity; 0 none
    int firstWedge = 0, secondWedge = 0; // among the enabled wedges, from 0; -1 none
    int primaryBeam = 1;                 // the unreacted beam adds to the total
    int wedgeAngle = 1;                  // 0 recompute the angles, otherwise scale them
};

// What the run needs of the windows; the defaults do nothing.
class TargetWedgeHost
{
public:
    virtual ~TargetWedgeHost() = default;
    // The gauge at point k of N with its remaining-time label; true cancels.
    virtual bool Progress(int, int, const QString &) { return false; }
    // The rectangle's corners for the area run.
    virtual void SetAreaCorners(const TargetWedgeArea &) {}
    // Clear the results and recompute the rates of every nucleus of the
    // rectangle.
    virtual void AreaRates() {}
    // The separator followed a new charge-state combination.
    virtual void NewSettings() {}
    // The charge-state mode was switched on: the point count that goes with
    // it, and the set-up redrawn.
    virtual void RedrawSetup() {}
    // The achromatic and the monochromatic angle of a wedge (mrad), -777
    // when they cannot be computed.
    virtual void WedgeAngles(BLOCK_Wedge &, double &achromatic, double &monochromatic)
    {
        achromatic = monochromatic = -777;
    }
    virtual double SearchChargeStates(Creglage &fragment);
    // The log at path cannot be written (the run goes on without it).
    virtual void LogCreationFailed(const QString &) {}
    virtual void ShowLog(const QString &) {}
    // The five maps of a run that was not stopped and found a rate.
    virtual void ShowMaps(const TargetWedgeScan &) {}
    // Results cleared and the set-up redrawn after the restore.
    virtual void Refresh() {}
};

// The block that keeps its rigidity: the n-th selecting block after the
// stripper (n from 1), stopping at a Faraday cup; null for n <= 0 or when
// there are fewer.
BLOCK *TargetWedgeKeptBlock(int n);

// The gauge's label at point k (k > 0) of N after the given seconds: the
// remaining r = |seconds| (N + 1 - k)/k as "it remains hh:mm:ss"; empty at
// the first point.
QString TargetWedgeRemainingLabel(double elapsedSeconds, int N, int k);

// The three information lines of the maps: the reaction, the fragment (its
// stage charges only with the charge-state mode on and no charge-state
// optimisation) and the letters of the blocks after the stripper; the grid;
// the momentum acceptance, the secondary reactions, the first wedge and the
// block that keeps its rigidity.
void TargetWedgeInfoLines(const TargetWedgeSetup &setup, const TargetWedgeScan &scan, bool charges,
                          QString info[3]);

// The run for CurrentFragment (the chosen nucleus), with secondary
// reactions and the charge-state optimisation as chosen, the log at
// logPath (created at the start; a failure is told and the run goes on
// without it). Returns false when a wedge block was not found. `scan` keeps the
// points and trackers.
bool RunTargetWedge(TargetWedgeHost &host, const TargetWedgeSetup &setup, bool secondary, bool charges,
                    const QString &logPath, TargetWedgeScan &scan);
