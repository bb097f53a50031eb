// The cross-section fit of the abrasion-ablation excitation parameters: the
// three coefficients of the mean prefragment excitation energy per abraded
// nucleon, <E*> = a0 + a1 d + a2 d^2, the three of its width, sigma = a0 +
// a1 d^(1/2) + a2 d (d abraded nucleons), the amplitude factor AA_factor and
// the thermalization time coefficient, fitted to the user's measured cross
// sections by the bounded Levenberg-Marquardt minimiser. Every evaluation
// brings the dispatcher's cached cascade up to date and compares it with the
// list (CalcCrossSectionFitQuality); the figure of merit is the weighted sum
// of four terms (local and total chi-square, local and total mean log
// difference) with the weights of DataFitSettings.
//
// The state is a plain record owned by the fit's window; the minimiser's
// residual function reaches the running fit through a process-wide pointer,
// so only one fit runs at a time.
#pragma once

#include "core/distributions/run_control.h"
#include "core/numerics/fit_statistics.h"

#include <QString>

#include <cstdio>
#include <functional>
#include <vector>

// Residual evaluations since the running fit started, and the user's request
// to break it (shared with the optics fit).
extern int FitEvaluationCount;
extern bool FitUserBreak;
// FitRunFlag (core/distributions/run_control.h) is set over the same span
// as FitRunning; the analysis plots read it.

// Names of the eight fitted values in the order of the parameter vector.
constexpr int CsFitValueCount = 8;

class CrossSectionFit
{
public:
    CrossSectionFit();
    ~CrossSectionFit();
    CrossSectionFit(const CrossSectionFit &) = delete;
    CrossSectionFit &operator=(const CrossSectionFit &) = delete;

    // The model values in the order <E*> a0, a1, a2, sigma a0, a1, a2,
    // AA_factor, ThermaTimeCoef.
    static void ModelValues(double values[CsFitValueCount]);
    static void SetModelValues(const double values[CsFitValueCount]);

    // The parameter vector, its box and the workspace from the fit selection.
    void PrepareFit();
    // Brings the dispatcher's abrasion-ablation cascade up to date with the
    // model values (the cross section of the beam's Z and A - 1), without
    // asking for the last Z: the cascade follows the elements down to
    // CascadeLastZ(), whatever an earlier calculation left in LastZToCalculate.
    void UpdateCascade() const;
    // The lowest element the fit's cascades follow: lastZ when set, else the
    // lowest Z of the measured cross sections of the current mechanism (so
    // that every one of them can be compared), within 1 .. the beam's Z.
    int CascadeLastZ() const;
    // Compares and returns the target value; the best evaluation is kept.
    double EvaluateTarget();
    // The initial evaluation of the current model values (the caller has
    // taken the cells). False when no parameter is varied is no obstacle.
    void RunInitial();
    // The whole fit into the log at logPath: false, with error set and
    // nothing evaluated, when the log cannot be opened (fitResult -2) or the
    // selection cannot be fitted.
    bool RunFit(const QString &logPath, QString *error);
    // previousValues back into the model.
    void Restore();

    // One residual evaluation: p into the varied model values, the cascade
    // brought up to date, compared, and the first n components into hx.
    void Evaluate(double *p, double *hx, int n);

    // Called after every evaluation (and every tenth call after a break);
    // the window updates its gauge and polls for Esc and Cancel there.
    std::function<void()> gaugeUpdate;
    // Called before the minimiser runs with the gauge's range, and after it.
    std::function<void(int maximum)> gaugeStart;
    std::function<void()> gaugeStop;

    int localLineKind = 0;  // 0 Z, 1 A, 2 N, 3 N-Z, 4 N-2Z
    int localLineValue = 1; // e.g. the Z of an isotope chain
    int lastZ = 0;          // the cascade's lowest element (the window's "down to Z"); 0: see CascadeLastZ

    int nParameters = 0;
    int nValues = 0;
    std::vector<double> parameters, lowerBounds, upperBounds, measurements;
    std::vector<int> parameterIndex; // which of the eight values each parameter is
    std::vector<double> work;        // levmar's work area, then the m x m covariance
    double info[10] = {};
    double components[8] = {};
    double bestComponents[8] = {};
    double previousValues[CsFitValueCount] = {};
    double bestValues[CsFitValueCount] = {};
    double solution[CsFitValueCount] = {}; // the minimiser's solution, by value index
    double initialTarget = -777;
    double currentTarget = 0;
    double finalTarget = 0;
    double bestTarget = 777;
    int bestEvaluation = 0, bestIteration = 0, lastEvaluation = 0;
    double fitResult = 0;
    bool userBreak = false;       // the last fit ended by a break
    bool lastCompared = false;    // the last evaluation compared at least one nucleus
    FitStatistics currentStats, initialStats, bestStats;

private:
    bool WriteLog(std::FILE *log);
    double Covariance(int i, int j) const;
};

// Names of the values in the log ("Energy #a%d", " Sigma #a%d", "AA CS-factor", "Thermoliztn").
// The residual function handed to the minimiser: Evaluate on the running
// fit (the minimiser passes no context; data is not used).
void FitObjective(double *p, double *hx, int m, int n, void *data);

QString CsFitValueName(int valueIndex);

// The first unmet condition of the cross-section analyses, 0 when all hold:
// 1 the mechanism is not projectile fragmentation, 2 the fragmentation model
// is not abrasion-ablation, 3 the "File" cross-section switch is off, 4 the
// user list holds fewer than two entries (of any mechanism).
int FirstUnmetCsFitCondition();
// Meets conditions 1 to 3: projectile fragmentation alone, abrasion-ablation,
// the "File" switch on, and the polynomial excitation model.
void MakeCsFitItems();
// LastZToCalculate not below a line of Z (kind 0), and within 1 .. the
// beam's Z (1 when outside).
void ClampLastZToLine(int lineKind, int lineValue);

// The cross-section fit's log (".mfit"), and the grid analysis's log and
// statistics files; relative names are taken in the working folder.
extern QString MinimizationLogFileName;
extern QString DataFitNetFileName;
extern QString DataFitMinFileName;
