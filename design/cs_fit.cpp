/*
 * Fits up to eight values of the reaction model to the user's measured cross sections with the
 * bounded Levenberg-Marquardt minimiser of levmar. RunFit first lets RunInitial build the arrays
 * and score the starting model, then starts the minimiser, whose callback reaches Evaluate through
 * RunningFit. Each evaluation writes the trial values into the program's own settings, recomputes
 * the cascade and turns the comparison with the data into weighted components. As the model lives
 * in shared variables, only one fit can run at a time, and its result stays in them until Restore
 * is called.
 */
#include "design/cs_fit.h"

#include "core/crosssections/user_cross_sections.h"
#include "core/distributions/paths.h"
#include "core/distributions/run_control.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "design/levmar/levmar.h"
#include "design/minimiser_examples.h"
#include "files/cs_fit_settings.h"
#include "files/global_state.h"
#include "optics/block.h"
#include "optics/block_matter.h"
#include "reactions/cs_fit_quality.h"
#include "reactions/fusion_hooks.h"
#include "reactions/production_cs.h"
#include "reactions/reaction_settings.h"
#include "transmission/summaries.h"

#include <QFile>

#include <algorithm>
#include <cmath>

// Numbers the evaluations of a run from 1; RunFit resets it after the initial evaluation, so that
// one is not counted.
int FitEvaluationCount = 0;
// Stays set after a stopped fit until the next run, whereas RunFit clears StopFlag at its end.
bool FitUserBreak = false;
QString MinimizationLogFileName = "WAVO_minlev.mfit";
QString DataFitNetFileName = "WAVO_net.fit";
QString DataFitMinFileName = "WAVO_min.fit";

namespace {

// The fit that FitObjective serves, set only around the minimiser call and the final evaluations
// after it.
CrossSectionFit *RunningFit = nullptr;

// Sets FitRunning and FitRunFlag for a scope.
struct RunningScope
{
    // The flags are cleared, not restored, so scopes must not be nested: an inner one would end
    // the outer one's state. RunInitial's scope has ended before RunFit opens its own.
    RunningScope()
    {
        FitRunning = true;
        FitRunFlag = 1;
    }
    ~RunningScope()
    {
        FitRunning = false;
        FitRunFlag = 0;
    }
};

const char *const Separator =
    "\n-----------------------------------------------------------------------------------\n\n";

// The use flag, bound flag and bounds of value k (0..7).
struct ValueSelection
{
    bool use;
    bool bound;
    double lower, upper;
    double freeLower, freeUpper; // the box without the bound flag
};

// Maps the common index to the separate settings: 0..2 are the energy coefficients, 3..5 the sigma
// coefficients, 6 the AA factor and 7 the thermalization coefficient. Thus k = 4 reads entry 1 of
// the sigma arrays.
ValueSelection SelectionOf(int k)
{
    if (k < 3) return {EFitUse[k], EBoundUse[k], EBounds[0][k], EBounds[1][k], -1e99, 1e99};
    if (k < 6) {
        const int i = k - 3;
        return {SigFitUse[i], SigBoundUse[i], SigBounds[0][i], SigBounds[1][i], -1e99, 1e99};
    }
    // The last two values keep a finite positive box even without the bound flag, while the
    // polynomial coefficients are then practically free.
    if (k == 6)
        return {AAFactorFitUse, AAFactorBoundUse, AAFactorBounds[0], AAFactorBounds[1], 0.01, 100};
    // With thermalization switched off its coefficient is never varied, even if its use flag is
    // set.
    return {TCoefFitUse && ExcitationOptions.Thermalization != 0, TCoefBoundUse, TCoefBounds[0],
            TCoefBounds[1], 0.1, 10};
}

} // namespace

QString CsFitValueName(int k)
{
    if (k < 3) return QString("Energy #a%1").arg(k);
    if (k < 6) return QString(" Sigma #a%1").arg(k - 3);
    return k == 6 ? QString("AA CS-factor") : QString("Thermoliztn");
}

// Returns the number of the first condition that fails, or 0 when a fit can start. The record is
// tested for null first because the next two tests read it.
int FirstUnmetCsFitCondition()
{
    if (!OptionsRecord || OptionsRecord->Reaction != 0) return 1;
    if (OptionsRecord->CrossSection != 0) return 2;
    if (OptionsRecord->CrossSection_FitFile != 1) return 3;
    if (!UserCrossSections || UserCrossSections->Count() < 2) return 4;
    return 0;
}

// Sets the options so that the first three conditions above are met; the fourth, at least two
// measured entries, depends on the user's data.
void MakeCsFitItems()
{
    if (!OptionsRecord) return;
    OptionsRecord->Reaction = 0;
    ResetReactionSet();
    OptionsRecord->CrossSection_FitFile = 1;
    OptionsRecord->CrossSection = 0;
    EvapMethod = 2;
}

void ClampLastZToLine(int lineKind, int lineValue)
{
    // For line kind 0 the calculation must reach down to the line's own value: with a last Z of 12
    // and a line at 9 it becomes 9.
    if (lineKind == 0) LastZToCalculate = std::min(LastZToCalculate, lineValue);
    const int beamZ = Projectile ? Projectile->Z : 130;
    // A value out of range becomes 1, the full range, and not the nearest limit: 25 with a beam of
    // Z = 20 gives 1. Without a projectile the upper limit is 130.
    if (LastZToCalculate < 1 || LastZToCalculate > beamZ) LastZToCalculate = 1;
}

CrossSectionFit::CrossSectionFit() = default;

CrossSectionFit::~CrossSectionFit()
{
    // Keeps the callback from reaching a destroyed object.
    if (RunningFit == this) RunningFit = nullptr;
}

// Fixes the order of the eight values. SetModelValues, SelectionOf, CsFitValueName and
// parameterIndex use the same indices and must be changed together with it.
void CrossSectionFit::ModelValues(double v[CsFitValueCount])
{
    const AAOptions &o = ExcitationPolynomial;
    v[0] = o.energyByRemoved.c0;
    v[1] = o.energyByRemoved.c1;
    v[2] = o.energyByRemoved.c2;
    v[3] = o.sigmaByRemoved.c0;
    v[4] = o.sigmaByRemoved.c1;
    v[5] = o.sigmaByRemoved.c2;
    v[6] = AA_factor;
    v[7] = ExcitationOptions.ThermaTimeCoef;
}

// Writes all eight values but computes nothing; the cross sections follow only with the next
// UpdateCascade.
void CrossSectionFit::SetModelValues(const double v[CsFitValueCount])
{
    AAOptions &o = ExcitationPolynomial;
    o.energyByRemoved = {v[0], v[1], v[2]};
    o.sigmaByRemoved = {v[3], v[4], v[5]};
    AA_factor = v[6];
    ExcitationOptions.ThermaTimeCoef = v[7];
}

// Collects the selected values into the compact arrays the minimiser needs; parameterIndex leads
// back from position j to the common index. With values 0, 3 and 6 selected it holds {0, 3, 6},
// nParameters is 3 and nValues 4.
void CrossSectionFit::PrepareFit()
{
    parameters.clear();
    lowerBounds.clear();
    upperBounds.clear();
    measurements.clear();
    parameterIndex.clear();
    work.clear();
    nParameters = nValues = 0;
    double model[CsFitValueCount];
    ModelValues(model);
    for (int k = 0; k < CsFitValueCount; ++k) {
        const ValueSelection s = SelectionOf(k);
        if (!s.use) continue;
        parameterIndex.push_back(k);
        parameters.push_back(model[k]);
        lowerBounds.push_back(s.bound ? s.lower : s.freeLower);
        upperBounds.push_back(s.bound ? s.upper : s.freeUpper);
    }
    nParameters = int(parameters.size());
    // With nothing to vary, nValues stays 0 and the work array empty; RunFit then skips the
    // minimiser and still writes the log.
    if (nParameters == 0) return;
    // The minimiser needs at least as many data values as parameters. Four components always take
    // part, and from five parameters on the sums in components[4] and above fill the gap, up to
    // eight.
    nValues = std::max(nParameters, 4);
    // The measurements are zeros, so the minimiser drives the components themselves towards zero.
    measurements.assign(size_t(nValues), 0.0);
    // The square block after levmar's workspace receives the covariance matrix, nine numbers for
    // three parameters.
    work.assign(size_t(LM_BC_DIF_WORKSZ(nParameters, nValues) + nParameters * nParameters), 0.0);
}

// A positive lastZ wins; otherwise the lowest Z with a positive measured cross section of the
// current reaction is taken, and LastZToCalculate if there is none. Data at Z = 17, 14 and 11 with
// a beam of Z = 20 give 11.
int CrossSectionFit::CascadeLastZ() const
{
    const int beamZ = Projectile ? Projectile->Z : 130;
    int z = lastZ;
    if (z <= 0) {
        z = LastZToCalculate;
        if (UserCrossSections && OptionsRecord) {
            int lowest = 1000;
            for (int i = 0; i < UserCrossSections->count; ++i) {
                const Ccross &entry = *UserCrossSections->entries[i];
                if (entry.reactionCode == OptionsRecord->Reaction && entry.crossSection > 0)
                    lowest = std::min(lowest, int(entry.Z));
            }
            if (lowest < 1000) z = lowest;
        }
    }
    // The upper limit is kept at 1 or more because std::clamp is undefined when its limits are
    // reversed.
    return std::clamp(z, 1, std::max(beamZ, 1));
}

void CrossSectionFit::UpdateCascade() const
{
    if (!CrossSectionDispatcher || !Projectile) return;
    // A comparison outside the fits leaves the last Z above every element;
    // the fit's cascades follow its own.
    LastZToCalculate = CascadeLastZ();
    // The fit chose the last Z itself: no question, no stored answer.
    const int32_t askMode = LastZAskMode, unattended = UnattendedRunFlag;
    LastZAskMode = 3;
    UnattendedRunFlag = 1;
    // The returned value is not used; the call serves to recompute the cross sections that
    // EvaluateTarget then compares.
    CrossSectionDispatcher->CrossSection(Projectile->Z, Projectile->A - 1, -1, true);
    // Only the two question settings are put back; LastZToCalculate keeps the fit's value, which
    // the log prints.
    LastZAskMode = askMode;
    UnattendedRunFlag = unattended;
}

// Scores the model as it stands, so UpdateCascade must have run for the current values. It
// replaces the raw chi-squares in currentStats by their reduced logarithms, so the stored figures
// must not be reduced a second time.
double CrossSectionFit::EvaluateTarget()
{
    lastEvaluation = FitEvaluationCount;
    // A comparison that finds no pair leaves the record alone: mark it, so
    // that such an evaluation counts as one without data; else the previous
    // evaluation's figures would be scored as this parameter set's.
    FitStatistics raw = currentStats;
    raw.nTotal = -1;
    CalcCrossSectionFitQuality(&raw);
    lastCompared = raw.nTotal >= 0;
    if (!lastCompared) raw.Set(nullptr, 0, 0, 0, 0, 0, 0);
    currentStats = raw;
    FitStatistics &s = currentStats;
    const DataFitRecord &d = *DataFitSettings;
    // The count is raised to at least 1 so that an empty comparison does not divide by zero.
    const double fL = d.Divide > 0 ? 1.0 / std::max(s.nLocal, 1) : 1;
    const double fT = d.Divide > 0 ? 1.0 / std::max(s.nTotal, 1) : 1;
    // Each nucleus compared at the initial evaluation but not now costs 1.
    const int dL = initialStats.nLocal - s.nLocal, dT = initialStats.nTotal - s.nTotal;
    // Without this cost a parameter set could gain by making nuclei vanish from the comparison: 12
    // local nuclei at the start and 10 now add 2 to both local figures.
    if (dL > 0) {
        s.chi2Local += dL;
        s.logDifLocal += dL;
    }
    if (dT > 0) {
        s.chi2Total += dT;
        s.logDifTotal += dT;
    }
    double target = 0;
    bool usable = false;
    // The negation also catches NaN. 777 marks a figure without data, and the target then stays 0
    // and unusable.
    if (!(s.chi2Local > 0)) {
        s.chi2Local = 777;
        s.chi2Total = s.chi2Total > 0 ? std::log(1 + fT * s.chi2Total) : 777;
    } else {
        // The logarithm tames large chi-squares: 30 over 10 nuclei with division on gives ln(1 +
        // 3) = 1.386.
        s.chi2Local = std::log(1 + fL * s.chi2Local);
        if (!(s.chi2Total > 0)) {
            s.chi2Total = 777;
        } else {
            s.chi2Total = std::log(1 + fT * s.chi2Total);
            components[0] = d.coef0 * s.chi2Local;
            components[1] = d.coef1 * s.logDifLocal;
            components[2] = d.coef2 * s.chi2Total;
            components[3] = d.coef3 * s.logDifTotal;
            // These four are sums of the first four and not part of the target; they reach the
            // minimiser only when more than four values are fitted.
            components[4] = components[0] + components[1];
            components[5] = components[2] + components[3];
            components[6] = components[0] + components[2];
            components[7] = components[1] + components[3];
            target = components[0] + components[1] + components[2] + components[3];
            usable = true;
        }
    }
    currentTarget = target;
    // An evaluation without data (target 0 by the rule above) is never the best.
    if (usable && target < bestTarget) {
        bestTarget = target;
        bestEvaluation = FitEvaluationCount;
        bestIteration = int(info[5]);
        bestStats = s;
        std::copy(components, components + 8, bestComponents);
        // Reads the values back from the program's settings, where Evaluate put them before
        // scoring.
        ModelValues(bestValues);
    }
    return target;
}

void CrossSectionFit::RunInitial()
{
    // The comparison's local line is the fit's own.
    LocalLineKind = localLineKind;
    LocalLineFirst = LocalLineLast = localLineValue;
    PrepareFit();
    // Start value for the search of the best set, and also the initial target reported if the
    // calculation is stopped.
    bestTarget = 777;
    FitUserBreak = false;
    StopFlag = 0;
    {
        RunningScope running;
        UpdateCascade();
        if (StopFlag || FitUserBreak) {
            currentTarget = initialTarget = bestTarget;
        } else {
            initialTarget = EvaluateTarget();
        }
        // The counts kept here are the yardstick for nuclei lost in later evaluations.
        initialStats = currentStats;
        bestStats = currentStats;
    }
}

// Has the signature levmar asks for. The parameter count and the user pointer are ignored, since
// RunningFit knows both the object and its sizes.
void FitObjective(double *p, double *hx, int, int n, void *)
{
    if (RunningFit) RunningFit->Evaluate(p, hx, n);
}

void CrossSectionFit::Evaluate(double *p, double *hx, int n)
{
    // Counted even after a stop, so the gauge keeps moving while the minimiser runs out.
    const int k = ++FitEvaluationCount;
    if (FitUserBreak || StopFlag) {
        // Nothing is computed any more; the minimiser sees the last values
        // and runs out quickly.
        for (int j = 0; j < n; ++j) hx[j] = components[j];
        if (k % 10 == 0 && gaugeUpdate) gaugeUpdate();
        return;
    }
    // Starts from the current model so that values not being fitted keep theirs. With
    // parameterIndex {0, 3, 6}, p[1] replaces value 3.
    double model[CsFitValueCount];
    ModelValues(model);
    for (int j = 0; j < nParameters; ++j) model[parameterIndex[size_t(j)]] = p[j];
    SetModelValues(model);
    UpdateCascade();
    // A stop during the cascade leaves it incomplete, so it is not scored, and the flag makes the
    // following calls return at once.
    if (StopFlag) FitUserBreak = true;
    if (FitUserBreak || StopFlag)
        currentTarget = bestTarget;
    else
        EvaluateTarget();
    for (int j = 0; j < n; ++j) hx[j] = components[j];
    if (gaugeUpdate) gaugeUpdate();
}

// Puts back the values RunFit found at its start; the cross sections are not recomputed here.
void CrossSectionFit::Restore()
{
    SetModelValues(previousValues);
}

// Returns whether the log was written, not whether the fit converged; fitResult and userBreak tell
// that.
bool CrossSectionFit::RunFit(const QString &logPath, QString *error)
{
    fitResult = 0;
    // Opened before any calculation, so that a path that cannot be written costs no computing
    // time.
    std::FILE *log = std::fopen(QFile::encodeName(logPath).constData(), "w");
    if (!log) {
        fitResult = -2;
        if (error) *error = FileNameOfPath(logPath, 1);
        return false;
    }
    FitUserBreak = false;
    RunInitial();
    // Reset after RunInitial, so the best set is sought only among the evaluations of the
    // minimiser and those after it.
    bestEvaluation = bestIteration = 0;
    FitEvaluationCount = 0;
    bestTarget = 1e50;
    ModelValues(previousValues);
    ModelValues(bestValues);
    std::fill(std::begin(info), std::end(info), 0.0);
    // Values that are not fitted keep their starting figures in the solution.
    std::copy(previousValues, previousValues + CsFitValueCount, solution);
    userBreak = false;
    if (nParameters > 0) {
        // An estimate of the number of evaluations for the gauge: two parameters and 100
        // iterations give 2000.
        if (gaugeStart) gaugeStart(5 * nParameters * nParameters * LevmarSettings.Niter);
        {
            RunningScope running;
            RunningFit = this;
            double options[5];
            std::copy(LevmarSettings.opts, LevmarSettings.opts + 5, options);
            // The minimiser overwrites its start vector with the solution, so it gets a copy.
            std::vector<double> p = parameters;
            const int workSize = LM_BC_DIF_WORKSZ(nParameters, nValues);
            fitResult = dlevmar_bc_dif(&FitObjective, p.data(), measurements.data(), nParameters,
                                       nValues, lowerBounds.data(), upperBounds.data(), nullptr,
                                       LevmarSettings.Niter, options, info, work.data(),
                                       work.data() + workSize, nullptr);
            for (int j = 0; j < nParameters; ++j) solution[parameterIndex[size_t(j)]] = p[size_t(j)];
            userBreak = FitUserBreak || StopFlag;
            // After a stop the best set seen is put back together with its stored figures, without
            // a new calculation.
            if (userBreak) {
                currentStats = bestStats;
                std::copy(bestComponents, bestComponents + 8, components);
                SetModelValues(bestValues);
            } else if (fitResult >= 0) {
                // The model ends at the minimiser's solution, evaluated once
                // more so that the cached cross sections and the figures
                // belong to it (the last evaluation of the run is mostly a
                // finite-difference probe beside it, and left there the
                // model would hold values the fit never chose); or at the best set of the run when that had
                // the lower target (the minimiser weighs the squares of the
                // components, the target is their sum), so that a fit never
                // ends above its start.
                const double bestSeen = bestTarget;
                // Copied beforehand, like bestSeen, because EvaluateTarget may replace the best
                // set while scoring the solution.
                double best[CsFitValueCount];
                std::copy(bestValues, bestValues + CsFitValueCount, best);
                SetModelValues(solution);
                ++FitEvaluationCount;
                UpdateCascade();
                if (!StopFlag) EvaluateTarget();
                // If the run saw 3.1 and the solution scores 3.4, the set with 3.1 is put back and
                // evaluated again, so that figures and model agree.
                if (!StopFlag && bestSeen < 1e50 && bestSeen < currentTarget) {
                    SetModelValues(best);
                    ++FitEvaluationCount;
                    UpdateCascade();
                    if (!StopFlag) EvaluateTarget();
                }
            }
            RunningFit = nullptr;
        }
        if (gaugeStop) gaugeStop();
        // Cleared so that the stop which ended this fit does not also end the next calculation.
        StopFlag = 0;
    }
    finalTarget = currentTarget;
    const bool written = WriteLog(log);
    // Buffered text may reach the disk only here, so a failed close counts as a failed log.
    const bool closed = std::fclose(log) == 0;
    if (!(written && closed) && error) *error = FileNameOfPath(logPath, 1);
    return written && closed;
}

// Row i, column j of the block behind the workspace: for three parameters, (1, 2) lies 5 places
// into it. Outside the array, as without parameters, the result is 0.
double CrossSectionFit::Covariance(int i, int j) const
{
    const size_t at = size_t(LM_BC_DIF_WORKSZ(nParameters, nValues) + i * nParameters + j);
    return at < work.size() ? work[at] : 0;
}

// Reports the state the run left behind, so it must come after finalTarget is set and the model
// has its final values.
bool CrossSectionFit::WriteLog(std::FILE *f)
{
    const DataFitRecord &d = *DataFitSettings;
    // 1. Beam, target and local line.
    const char *beam = Projectile ? Projectile->GetName(0, false, -1) : "";
    std::fprintf(f, "%s (%.1f MeV/u)  +  ", beam, Projectile ? Projectile->energy : 0.0);
    auto *target = dynamic_cast<BLOCK_Compound *>(TargetBlock);
    // Keeps the index within the names when the line kind is out of range.
    const int kind = localLineKind >= 0 && localLineKind <= 4 ? localLineKind : 0;
    std::fprintf(f, "%s; ****  Local line %s = %d; Last Z=%d\n", target ? target->MainIngredientSymbol() : "",
                 LocalLineNames[kind], localLineValue, LastZToCalculate);
    // 2., 3. The de-excitation settings.
    std::vector<char> html(SummaryTextSize, 0);
    FormatReactionSettingsHtml(html.data(), html.size(), 7, ExcitationPolynomial, false, false);
    std::fputs(html.data(), f);
    if (ExcitationOptions.Thermalization != 0)
        std::fprintf(f, "\nCoef.Thermalization=%.2f", ExcitationOptions.ThermaTimeCoef);
    else
        std::fputs("\nNo Intrin.Thermalztn", f);
    std::fprintf(f, "; LimitTemp: %s", ApplyLimitTemp == 1 ? "Yes" : "No");
    if (MassTables && MassTables->formulaFlag == 0 && MassTables->baseTable != 0)
        std::fprintf(f, ";  DB1=\"%s\"", FileNameOfPath(MassTables->userMassFilePath, 0).toLocal8Bit().constData());
    std::fputs(Separator, f);
    // 4., 5.
    std::fprintf(f, "N => Local: init=%d, final=%d;   Total: init=%d, final=%d\n\n", initialStats.nLocal,
                 currentStats.nLocal, initialStats.nTotal, currentStats.nTotal);
    std::fprintf(f, "TARGET VALUEs: Initial  %9g  and Final %9g  WAVO++ reduced values\n\n", initialTarget,
                 finalTarget);
    // 6., 7. The varied values.
    std::fputs("Parameters:         LeftBound      Initial          RightBound |  Final\n", f);
    for (int j = 0; j < nParameters; ++j) {
        // The bounds are indexed by position j, the initial and final values by the common index
        // k.
        const int k = parameterIndex[size_t(j)];
        QString name = QString("%1. ").arg(j + 1) + CsFitValueName(k);
        name = name.leftJustified(20, ' ');
        std::fprintf(f, "%s%+.1e  <  %+.4e  <  %+.1e   | %+.4e\n", name.toLatin1().constData(),
                     lowerBounds[size_t(j)], previousValues[k], upperBounds[size_t(j)], solution[k]);
    }
    // 8. The model values as they stand.
    double model[CsFitValueCount];
    // These can differ from the Final column above, which shows the minimiser's solution, when the
    // best set of the run was put back instead.
    ModelValues(model);
    std::fputs(Separator, f);
    std::fputs("Final Excitation Energy Parameters\nEnergy (a0,a1,a2) :", f);
    for (int i = 0; i < 3; ++i) std::fprintf(f, "\t%+.4e", model[i]);
    std::fputs("\nSigma  (a0,a1,a2) :", f);
    for (int i = 3; i < 6; ++i) std::fprintf(f, "\t%+.4e", model[i]);
    std::fprintf(f, "\nAA CS-factor: \t%+.4e", model[6]);
    if (SelectionOf(7).use) std::fprintf(f, "\tThermalization: \t%+.4e (1e-22*MeV*s)", model[7]);
    // 9. The figures of merit.
    std::fputs(Separator, f);
    std::fputs("\nChi-name      \tCoef\tChiBoxI\tChiBox\tChi_calc\n", f);
    // The chi-square columns hold the reduced logarithms left by EvaluateTarget; the last column
    // is the figure times its weight.
    const struct
    {
        const char *name;
        double weight, initial, current, component;
    } rows[4] = {
        {"chi2_local", d.coef0, initialStats.chi2Local, currentStats.chi2Local, components[0]},
        {"LogDif_local", d.coef1, initialStats.logDifLocal, currentStats.logDifLocal, components[1]},
        {"chi2_total", d.coef2, initialStats.chi2Total, currentStats.chi2Total, components[2]},
        {"LogDif_total", d.coef3, initialStats.logDifTotal, currentStats.logDifTotal, components[3]},
    };
    for (const auto &r : rows)
        std::fprintf(f, "%s\t%.1f\t%.3f\t%.3f\t%.3f\n", r.name, r.weight, r.initial, r.current, r.component);
    // 10. How it ended.
    std::fputs(Separator, f);
    if (nParameters == 0) {
        std::fputs("\nNo value is selected for fitting: the initial conditions only.\n", f);
    } else if (userBreak) {
        std::fprintf(f, "\nTermination reason: USER BREAK after %d evaluations!\n", lastEvaluation);
        std::fprintf(f, "\nSettings at Target Value minimum: evaluation %d, iteration %d\n", bestEvaluation,
                     bestIteration);
    } else {
        std::fprintf(f, "\nLevenberg-Marquardt returned %.1f in %g iter, reason %g\n", fitResult, info[5],
                     info[6]);
        const int reason = int(info[6]);
        if (info[6] > 0 && info[6] <= 7) std::fprintf(f, "Termination reason: %s\n", LevmarReasonTexts[reason]);
    }
    // 11.
    std::fputs("\n\nMinimization info:\n", f);
    WriteLevmarInfo(f, info);
    // 12.
    std::fputs(Separator, f);
    if (!work.empty()) {
        std::fputs("Covariance of the fit :\n", f);
        for (int i = 0; i < nParameters; ++i) {
            for (int j = 0; j < nParameters; ++j) std::fprintf(f, "%+e ", Covariance(i, j));
            std::fputs("\n", f);
        }
    }
    // 13.
    std::fputs(Separator, f);
    std::fputs("Options info:\n", f);
    WriteLevmarOptions(f, LevmarSettings.opts);
    // The stream's error mark stays set once a write has failed, so one test covers all the output
    // above.
    return std::ferror(f) == 0;
}
