// The optics fit: the fields of the magnetic multipoles and the voltages of
// the electrostatic quadrupoles whose fit-variable use flags are set are
// varied by the bounded Levenberg-Marquardt minimiser until the conditions of
// the active fitting-constraint blocks hold. ">" and "<" conditions enter
// through smooth penalties. Every evaluation writes the trial values into the
// blocks and recomputes the optics of the whole chain.
//
// The state is a plain record owned by the fit's window; the minimiser's
// residual function reaches the running fit through a process-wide pointer,
// so only one fit runs at a time.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

class BLOCK_Optic;
class BLOCK_Fit;
struct FitVariable;

// The effective value of a ">" (or "<") constraint with current value v and
// desired value d: a met condition falls off exponentially with its margin.
double PenaltyGreater(double v, double d, double unused);
double PenaltyLess(double v, double d, double unused);

class OpticsFit
{
public:
    OpticsFit();
    ~OpticsFit();
    OpticsFit(const OpticsFit &) = delete;
    OpticsFit &operator=(const OpticsFit &) = delete;

    // Builds the state from the chain (behind the stripper, up to and with
    // the first Faraday cup) and fills the two lists; evaluates the start.
    void Collect();
    // Forgets every parameter and constraint.
    void Free();

    // chi2 of the current optics (-777 without parameters, -776 without
    // constraints); sets chi1 and keeps the best evaluation.
    double EvaluateQuality();
    // The constrained quantity i as it stands in its block's optics.
    double ConstraintValue(int i) const;
    // Its effective value (the penalty of its operator applied).
    double EffectiveValue(int i) const;
    // One evaluation at p: the values into the blocks, the optics
    // recomputed, the n residuals into hx.
    void Evaluate(const double *p, double *hx);
    friend void OpticsFitObjective(double *p, double *hx, int m, int n, void *data);

    // The fit into the log at logPath. False (fitResult -2, error set)
    // when the log cannot be opened; nothing is done without parameters or
    // constraints.
    bool Run(const QString &logPath, QString *error);
    // The initial conditions into logPath + "_init"; false as above.
    bool WriteInitialLog(const QString &initPath, QString *error);
    // Puts back the values of the last collection.
    void Restore();

    // Called every 50 evaluations (every 500 after a break): the window
    // refreshes its gauge and returns true when the user asked to stop.
    std::function<bool()> gaugeUpdate;
    std::function<void(int maximum)> gaugeStart;
    std::function<void()> gaugeStop;

    int m = 0, n = 0;
    bool ready = false;
    int fitResult = -777;
    int breakCount = 0;
    std::vector<BLOCK_Fit *> constraintBlocks;
    std::vector<BLOCK_Optic *> paramBlocks;
    std::vector<int> paramGroups;         // 0 quadrupole field, 1 sextupole field, 2 voltage
    std::vector<FitVariable *> paramRecords; // where bounds, initial and best value live
    std::vector<double> p, lb, ub, x;
    std::vector<double> initialValues, precisions, desired;
    std::vector<int> operators;
    std::vector<double> work; // the minimiser's work area, then the m x m covariance
    double chi2Initial = 0, chi2Final = 0, chi1Initial = 0, chi1Final = 0;
    double chi1 = 0, bestChi1 = 1e50;
    double info[10] = {};
    int bestEvaluation = 0, bestIteration = 0;
    QStringList parameterLines, constraintLines;

    // The block value that parameter i stands for.
    double ParameterValue(int i) const;
    void SetParameterValue(int i, double value);
    double Covariance(int i, int j) const;

private:
    void ShowProgress();
    void WriteParameterLines(std::FILE *f, bool final) const;
    void WriteConstraintLines(std::FILE *f, bool final) const;
    void WriteMatrix(std::FILE *f, bool final) const;
};

// The fit the residual function serves (set by the fit's constructor).
extern OpticsFit *ActiveOpticsFit;

// The residual function handed to the minimiser: one evaluation of
// ActiveOpticsFit at p (data is not used; the fit is reached through the
// process-wide pointer).
void OpticsFitObjective(double *p, double *hx, int m, int n, void *data);
