// The batch rate and transmission run: the program's central calculation over
// a rectangle of the chart, once per beam of a beam list or once for the
// current set-up, writing one comma-separated table per beam and one log of
// every fragment with a result. The user's beam, target, mechanism, rate
// threshold, setting fragment and selecting blocks' rigidities are given back
// at the end, whatever ended the run.
//
// The windows the run needs (the optimum-target scan, the charge-state
// result dialog, the progress gauge, the table windows) are reached through
// hooks that the main window installs.
#pragma once

#include "files/batch_beam_list.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class BLOCK;
class Ccalc;
class Celement;
class Creglage;
class ProgressGauge;

// The batch run's settings for the program's lifetime.
struct BatchRunSettingsRecord
{
    int corner1Z = 0, corner1N = 0; // first corner of the rectangle (single run)
    int corner2Z = 0, corner2N = 0; // second corner
    int optimumTarget = 0;          // find the optimum target thickness of every fragment first
    int chargeStates = 0;           // find the best charge-state combination of every fragment
    int wedge = 0;                  // shown and stored only
    int tune = 1;                   // tune the spectrometer to every fragment
    int rate = 1;                   // compute transmission and rate
    int brhoLimit = 0;              // keep the first selecting block at or below the limit
    int result = 0;                 // the dialog's answer: beams after OK, -1 Cancel, 0 while open
    int mode = 1;                   // 0 the beam list, 1 one run with the current set-up
};
extern BatchRunSettingsRecord BatchRunSettings;
// The upper rigidity limit of the first selecting block (Tm).
extern double BatchRigidityLimit;
// The beam list and the result table (single run); relative names lie in the
// results folder.
extern QString BatchBeamListFile;
extern QString BatchResultTableFile;

// The name made absolute against the results folder.
QString BatchResultsPath(const QString &name);

// The log's header and units lines.
extern const char BatchHeaderLine[];
extern const char BatchUnitsLine[];

// Products of a fragment's block columns over the chain, in per cent (100
// over no block), with the first selecting block's rigidity.
struct BatchBlockProducts
{
    double charge = 100;      // Q ratio of the matter blocks, target to the last selecting block
    double xAngular = 100;    // X angular, first block behind the stripper to the last selecting block
    double yAngular = 100;
    double xSpace = 100;      // X space, target to the last selecting block
    double ySpace = 100;
    double unreacted = 100;   // unreacted of the matter blocks, target to the last selecting block
    double unstopped = 100;   // target's times stripper's unstopped
    double secondary = 0;     // the target's secondary-reaction coefficient
};
BatchBlockProducts BatchProducts(const Ccalc &row);
// The last selecting block reached from the first one (FirstSelectingBlock)
// without crossing an enabled Faraday cup; null without a selecting block.
BLOCK *LastSelectingBeforeCup();

// One table row of the fragment (the setting fragment's name): the target
// thickness, A, Z and name, then "kv=-1" without a row, else the row's
// values, the block products and the beam's values.
QByteArray BatchRowText(const Creglage &fragment, const Ccalc *row, double brho1, const BatchBeamRecord &beam);

// "it remains hh:mm:ss" at the count-th of total nuclei after elapsedMs;
// empty for the first nucleus.
QString BatchRemainingText(int total, int count, long long elapsedMs);

// Why a beam line cannot be run (empty when it can): a missing field, A < Z,
// Z < 1, a nucleus off the chart, an intensity unit outside 0..3, a
// mechanism outside 0..11, an energy, intensity or thickness not a positive
// number, fewer than one target atom.
QString BatchBeamProblem(const BatchBeamRecord &beam);

// The beam of the current set-up, its table named `tableName`.
BatchBeamRecord CurrentSetUpBeam(const QString &tableName);

// Steps before the dialog: the optimum-target box unchecked, the corners of
// a first run (Z 1, N 0 and the beam's Z and N, 2 more each when projectile
// fragmentation is among the additional mechanisms), and the result table
// named after the project ("<name>_batch.txt") when it has a file.
void PrepareBatchRun(const QString &projectFileName);

// The windows and steps of a run, replaceable; the defaults run without any.
struct BatchRunHooks
{
    // The optimum-target scan of the current fragment; leaves its answer in
    // OptimumTargetResult. Default: none (the thickness stays).
    std::function<void()> optimumTarget;
    // Best charge-state combination of the fragment, written into it; the
    // yield. Default: OptimizeChargeStateCombination without a gauge.
    std::function<double(Creglage *fragment)> chargeSearch;
    // Shows the combination found; it is applied however the window closes.
    std::function<void(Creglage &setting, Creglage &best, double yield)> chargeResult;
    // Takes over changed settings after a combination was applied (the main
    // window's new settings). Default: none.
    std::function<void()> newSettings;
    // Tunes the spectrometer to the setting fragment; non-zero when done.
    std::function<int()> tune;
    // Computes the current fragment into the result table.
    std::function<void()> transmit;
    // Prepares the secondary-reaction cache over the rectangle (upper, lower corner).
    std::function<void(const Celement &upper, const Celement &lower)> prepareSecondary;
    // A new progress gauge owned by the run (null: none).
    std::function<ProgressGauge *()> newGauge;
    // Shows a finished table.
    std::function<void(const QString &path)> showTable;
    // Milliseconds on a monotonic clock.
    std::function<long long()> clockMs;
};
BatchRunHooks DefaultBatchRunHooks();

// What a run did.
struct BatchRunOutcome
{
    QStringList tables;  // the tables written, absolute, in beam order
    QStringList skipped; // the beams not run, as their names
    bool stopped = false;
    bool failed = false; // the log or a table could not be created
};

// Runs the beams; the set-up is restored at the end. While it runs a second
// call does nothing (and says so in its outcome's failed flag).
BatchRunOutcome RunBatchBeams(const QList<BatchBeamRecord> &beams, const BatchRunSettingsRecord &settings,
                              const BatchRunHooks &hooks);
// True while a batch run is under way.
bool BatchRunInProgress();
