/*
 * Turns the block chain into a bounded least-squares problem, has levmar solve it and writes the
 * outcome to a text log. Collect must come first: it reads the chain into parallel vectors of m
 * parameters and n constraints. Run hands OpticsFitObjective to the minimiser; that function finds
 * the fit through ActiveOpticsFit and calls Evaluate, which puts trial values into the blocks,
 * recomputes the optics and returns constraint values divided by their precisions. EvaluateQuality
 * scores the current optics and keeps the best point in the blocks' FitVariable records, from
 * which Run takes its result after a user break.
 */
#include "design/optics_fit.h"

#include "core/distributions/text_columns.h"
#include "core/state/globals.h"
#include "design/cs_fit.h"
#include "design/levmar/levmar.h"
#include "design/minimiser_examples.h"
#include "files/setting_ranges.h"
#include "optics/block.h"
#include "optics/block_drift.h"
#include "optics/block_optic.h"
#include "optics/block_rotate_shift_fit.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdio>

OpticsFit *ActiveOpticsFit = nullptr;

namespace {

// exp() of a margin, the margin capped where exp() would overflow.
double CappedExp(double margin)
{
    // Above the threshold the result stays at exp(709), about 8.2e307, so the penalties divide by
    // a finite number.
    return std::exp(margin > 709.78222655 ? 709.0 : margin);
}

// Indexed by a constraint's operator code: 0 is '=', 1 is '>', 2 is '<', the same codes
// EffectiveValue switches on.
const char OperatorChars[] = "=><";
const char Separator[] =
    "\n-----------------------------------------------------------------------------------\n\n";

// The beam's standard deviations in mm, whatever unit a window left them in.
BEAM SigmaInMillimetres()
{
    // The unit change acts on this local object, so the global beam keeps the unit a window chose.
    BEAM b(BeamSigmaVector);
    if (b.Unit != 0) b.ChangeUnits(0, 1, 0);
    return b;
}

void UpdateEnvelope(BLOCK_Fit *block)
{
    // Envelope and EnvelopeRadius do not follow the optics by themselves; this has to run after a
    // recalculation and before ConstraintValue reads them for codes 36 to 42.
    block->Maps.CalcEnvelope(SigmaInMillimetres());
}

// Position of the first block behind the stripper in the lists.
constexpr int FirstPosition = 3;

// The blocks the fit looks at: behind the stripper, optical, up to and with
// the first Faraday cup.
template <class Visit> void WalkOpticalBlocks(Visit visit)
{
    // The position advances for skipped blocks too, so it is a place in the enabled chain and not
    // a count of visits: the third enabled block behind the stripper is 5.
    int position = FirstPosition;
    for (BLOCK *b = BLOCK::NextEnabled(StripperBlock); b; b = BLOCK::NextEnabled(b), ++position) {
        // The visit comes before the cup test, so a cup of a visited category is still seen before
        // the walk ends.
        if (b->category == 2 || b->category == 3) visit(b, position);
        if (b->kind == BLOCK::FaradayCup) break;
    }
}

} // namespace

// An unmet condition keeps its distance from d, which drives the fit, while a met one approaches d
// from below. With d = 10, v = 9 gives 8.999 and v = 11 gives 10 - 0.001/e, about 9.99963. Both
// branches give d - 0.001 at v = d, so the minimiser's difference quotients meet no jump there.
double PenaltyGreater(double v, double d, double)
{
    if (v > d) return d - 0.001 / CappedExp(v - d);
    return v - 0.001;
}

// Mirror image of PenaltyGreater: with d = 10, v = 11 gives 11.001 and v = 9 gives about 10.00037.
// The branches join at d + 0.001.
double PenaltyLess(double v, double d, double)
{
    if (v < d) return d + 0.001 / CappedExp(d - v);
    return v + 0.001;
}

OpticsFit::OpticsFit()
{
    ActiveOpticsFit = this;
}

OpticsFit::~OpticsFit()
{
    // A fit constructed later may have taken over the pointer; clearing it then would cut that fit
    // off from its residual function.
    if (ActiveOpticsFit == this) ActiveOpticsFit = nullptr;
}

// The block and record pointers are dropped, not deleted, since the fit does not own them. The
// values in the blocks stay as they are.
void OpticsFit::Free()
{
    parameterLines.clear();
    constraintLines.clear();
    constraintBlocks.clear();
    paramBlocks.clear();
    paramGroups.clear();
    paramRecords.clear();
    p.clear();
    lb.clear();
    ub.clear();
    x.clear();
    initialValues.clear();
    precisions.clear();
    desired.clear();
    operators.clear();
    work.clear();
    m = n = 0;
    ready = false;
}

// Reads the live value from the block, not the copy in p. The index must lie within paramBlocks,
// which Collect fills only when ready is set.
double OpticsFit::ParameterValue(int i) const
{
    auto *drift = dynamic_cast<BLOCK_Drift *>(paramBlocks[size_t(i)]);
    if (!drift) return 0;
    switch (paramGroups[size_t(i)]) {
    case 0:
        return drift->QuadField;
    case 1:
        return drift->SextField;
    default:
        return drift->Voltage;
    }
}

void OpticsFit::SetParameterValue(int i, double value)
{
    // Only multipoles and electrostatic quadrupoles carry the quantities.
    auto *drift = dynamic_cast<BLOCK_Drift *>(paramBlocks[size_t(i)]);
    if (!drift) return;
    switch (paramGroups[size_t(i)]) {
    case 0:
        drift->QuadField = value;
        break;
    case 1:
        drift->SextField = value;
        break;
    default:
        drift->Voltage = value;
        break;
    }
}

// The constraint code selects the quantity: 0 to 35 is a matrix element stored row by row, so code
// 8 is row 1, column 2 counted from zero; 36 to 41 are the six envelope entries, 42 the radius.
// Other codes read a second-order element, or give 0 when it has no address.
double OpticsFit::ConstraintValue(int i) const
{
    BLOCK_Fit *b = constraintBlocks[size_t(i)];
    const int code = b->Constraint;
    if (code >= 0 && code <= 35) {
        const OPTICAL_MATRIX &c = b->Maps.Cumulative;
        double v = c(code / 6, code % 6);
        // The cumulative maps are kept in mm; a window may have left one in cm.
        if (c.Unit != 0) {
            // Converting a copy leaves the block's own map in the unit the window chose.
            OPTICAL_MATRIX copy(c);
            copy.ChangeUnits(0, 1, 0);
            v = copy(code / 6, code % 6);
        }
        return v;
    }
    if (code >= 36 && code <= 41) return b->Maps.Envelope[code - 36];
    if (code == 42) return b->Maps.EnvelopeRadius;
    const double *t = b->SecondOrderElementAddress(0);
    return t ? *t : 0;
}

double OpticsFit::EffectiveValue(int i) const
{
    const double v = ConstraintValue(i);
    switch (operators[size_t(i)]) {
    case 1:
        return PenaltyGreater(v, desired[size_t(i)], precisions[size_t(i)]);
    case 2:
        return PenaltyLess(v, desired[size_t(i)], precisions[size_t(i)]);
    default:
        // Equality constraints pass through unchanged, as does an operator code other than 1 or 2.
        return v;
    }
}

// Walks the chain twice. The first walk only counts, because the vectors are filled only if there
// is at least one parameter and one constraint; the second numbers the blocks and builds the text
// lists, which are filled even when no fit is possible.
void OpticsFit::Collect()
{
    Free();
    int params = 0, constraints = 0;
    WalkOpticalBlocks([&](BLOCK *b, int) {
        if (b->kind == BLOCK::Fit) {
            if (static_cast<BLOCK_Fit *>(b)->Active == 1) ++constraints;
        } else if (auto *o = dynamic_cast<BLOCK_Optic *>(b)) {
            params += o->VaryFlags(2);
        }
    });
    ready = params >= 1 && constraints >= 1;
    WalkOpticalBlocks([&](BLOCK *b, int position) {
        if (b->kind == BLOCK::Fit) {
            auto *f = static_cast<BLOCK_Fit *>(b);
            if (f->Active != 1) return;
            if (ready) {
                constraintBlocks.push_back(f);
                // The floor keeps the later divisions by the precision away from zero.
                precisions.push_back(std::max(1e-10, f->Precision));
                desired.push_back(f->Value);
                operators.push_back(f->Operator);
                if (f->Constraint >= 36 && f->Constraint <= 42) UpdateEnvelope(f);
                // n is still the index of the entry just pushed, so this must stay after the push
                // and before ++n. The envelope is refreshed just above because codes 36 to 42 read
                // it.
                initialValues.push_back(ConstraintValue(n));
                // The target is scaled like the values Evaluate returns, so the minimiser sees
                // (desired - effective) / precision.
                x.push_back(f->Value / precisions.back());
            }
            ++n;
            char text[64];
            std::string line = FormatText("#%02d    @%03d:     %s", n, position, f->ConstraintText(text));
            if (line.size() < 32) line.resize(32, ' ');
            line += FormatText(" %s", f->name ? f->name : "");
            constraintLines << QString::fromStdString(line);
            return;
        }
        auto *o = dynamic_cast<BLOCK_Optic *>(b);
        if (!o || o->VaryFlags(2) == 0) return;
        for (int flag = 0; flag < 2; ++flag) {
            if (!o->VaryFlags(flag)) continue;
            FitVariable &record = flag == 0 ? o->FieldFit : o->SecondFit;
            if (ready) {
                auto *drift = dynamic_cast<BLOCK_Drift *>(b);
                int group = flag;
                // On an electrostatic quadrupole the varied quantity is the voltage, whichever
                // flag selected it.
                if (drift && drift->Mode() == BLOCK_Drift::ElectrostaticQuad) group = 2;
                paramBlocks.push_back(o);
                paramGroups.push_back(group);
                paramRecords.push_back(&record);
                const bool known = drift && (drift->Mode() == BLOCK_Drift::Multipole ||
                                             drift->Mode() == BLOCK_Drift::ElectrostaticQuad);
                // ParameterValue(m) looks up paramBlocks and paramGroups, so both pushes have to
                // come first.
                const double start = known ? ParameterValue(m) : 0;
                // Values[0] keeps the start for Restore and the logs; Values[1] is overwritten
                // with the best point found.
                record.Values[0] = record.Values[1] = start;
                p.push_back(start);
                // The fit keeps a field (kG) or voltage (kV) within what a
                // project keeps, and within the gate when one is set.
                const NumberRange &kept = group == 2 ? Ranges::Voltage : Ranges::KiloGauss;
                lb.push_back(record.Gate ? std::clamp(record.Lower, kept.low, kept.high) : kept.low);
                ub.push_back(record.Gate ? std::clamp(record.Upper, kept.low, kept.high) : kept.high);
            }
            ++m;
            parameterLines << QString::fromStdString(
                FormatText("#%02d-%c  Position@%03d:   %s", m, flag == 0 ? 'q' : 's', position, b->name ? b->name : ""));
        }
    });
    // The last m * m entries hold the covariance matrix; zero filling makes Covariance return 0
    // until a fit has written it.
    if (ready) work.assign(size_t(LM_BC_DIF_WORKSZ(m, n) + m * m), 0.0);
    chi2Initial = EvaluateQuality();
    chi1Initial = chi1;
}

// Sums the deviations over the constraints, reading the optics as they stand without recomputing
// them. The best point is chosen by chi1, the sum of |deviation| / precision, not by the returned
// value: a deviation of 0.2 at precision 0.1 adds 2 to chi1.
double OpticsFit::EvaluateQuality()
{
    chi1 = 0;
    if (m < 1) return -777;
    if (n < 1) return -776;
    double S = 0;
    for (int i = 0; i < n; ++i) {
        const double e = std::fabs(desired[size_t(i)] - EffectiveValue(i));
        chi1 += e / precisions[size_t(i)];
        S += e * e / precisions[size_t(i)];
    }
    // A chi1 that is not a number fails this comparison, so it cannot displace the best point.
    if (chi1 < bestChi1) {
        bestChi1 = chi1;
        bestEvaluation = FitEvaluationCount;
        bestIteration = int(info[5]);
        for (int i = 0; i < m; ++i) paramRecords[size_t(i)]->Values[1] = ParameterValue(i);
    }
    return std::sqrt(S);
}

// The order matters: trial values go into the blocks, their matrices are rebuilt, then the chain
// is recomputed, then the envelopes that depend on it, and only then are the constraints read. hx
// needs room for n values.
void OpticsFit::Evaluate(const double *values, double *hx)
{
    for (int i = 0; i < m; ++i) {
        SetParameterValue(i, values[i]);
        paramBlocks[size_t(i)]->CalcMatrix(true);
    }
    RecalcBlockOptics();
    if (n >= 1) {
        for (BLOCK_Fit *b : constraintBlocks) UpdateEnvelope(b);
        for (int i = 0; i < n; ++i) hx[i] = EffectiveValue(i) / precisions[size_t(i)];
    }
    // Called while the blocks still hold this trial point, so a new best records the matching
    // parameter values.
    EvaluateQuality();
}

void OpticsFitObjective(double *p, double *hx, int, int, void *)
{
    OpticsFit *fit = ActiveOpticsFit;
    if (!fit) return;
    const int k = ++FitEvaluationCount;
    // After a break the call returns without touching hx or the blocks; the minimiser is not
    // interrupted, its remaining calls just become cheap.
    if (FitUserBreak) {
        if (k % 500 == 0) fit->ShowProgress();
        return;
    }
    fit->Evaluate(p, hx);
    if (FitEvaluationCount % 50 == 0) fit->ShowProgress();
}

// A stop request takes effect from the next evaluation on, since the current one is already
// complete. Without a gaugeUpdate callback the fit cannot be stopped by the user.
void OpticsFit::ShowProgress()
{
    if (gaugeUpdate && gaugeUpdate()) {
        FitUserBreak = true;
        breakCount = FitEvaluationCount;
    }
}

double OpticsFit::Covariance(int i, int j) const
{
    // The matrix lies row by row behind the minimiser's own area: with m = 3, element (1, 2) is 5
    // entries past its start. An index beyond the work area gives 0.
    const size_t at = size_t(LM_BC_DIF_WORKSZ(m, n) + i * m + j);
    return at < work.size() ? work[at] : 0;
}

bool OpticsFit::Run(const QString &logPath, QString *error)
{
    // Returns before the log is opened, so an existing log file is not truncated when there is
    // nothing to fit.
    if (m == 0 || n == 0) return true;
    std::FILE *f = std::fopen(QFile::encodeName(logPath).constData(), "w");
    if (!f) {
        fitResult = -2;
        if (error) *error = QStringLiteral("Couldn't open file!");
        return false;
    }
    // Another fit may have been constructed since and hold the pointer, and the minimiser's calls
    // would then go to that one.
    ActiveOpticsFit = this;
    FitUserBreak = false;
    FitEvaluationCount = 0;
    chi2Initial = EvaluateQuality();
    bestEvaluation = bestIteration = 0;
    chi1Initial = chi1;
    // A best value left from an earlier run could otherwise keep this run from recording its own
    // best point.
    bestChi1 = 1e50;
    for (int i = 0; i < n; ++i) x[size_t(i)] = desired[size_t(i)] / precisions[size_t(i)];
    if (gaugeStart) gaugeStart(50 * LevmarSettings.Niter);
    double options[5];
    std::copy(LevmarSettings.opts, LevmarSettings.opts + 5, options);
    std::vector<double> dummy(size_t(std::max(n, 1)));
    if (m > n) {
        // The minimiser refuses a problem with more unknowns than conditions.
        fitResult = -1;
        std::fprintf(f,
                     "Number (%d) of fitting constraint blocks should be the same or larger\nthan number (%d) "
                     "of blocks with varying parameteres\n\nNo fitting process!!!",
                     n, m);
    } else {
        const int W = LM_BC_DIF_WORKSZ(m, n);
        // p supplies the start and receives the solution, so a second Run without Restore or
        // Collect continues from the last result. The covariance goes to the tail of work, where
        // Covariance reads it.
        fitResult = dlevmar_bc_dif(OpticsFitObjective, p.data(), x.data(), m, n, lb.data(), ub.data(), nullptr,
                                   LevmarSettings.Niter, options, info, work.data(), work.data() + W, nullptr);
        const bool broken = FitUserBreak;
        if (broken) {
            for (int i = 0; i < m; ++i) p[size_t(i)] = paramRecords[size_t(i)]->Values[1];
            // The flag has to be down for the next call, or OpticsFitObjective would return early
            // and leave the blocks at the last trial values.
            FitUserBreak = false;
        }
        // The blocks take the values the log reports: the best ones after a
        // break, the solution otherwise (the minimiser's last evaluation may
        // have been a difference-quotient point).
        OpticsFitObjective(p.data(), dummy.data(), m, n, nullptr);
        // Puts the flag back so that the report below takes the user-break branch; a stop request
        // raised during that one extra evaluation is dropped.
        FitUserBreak = broken;
        chi2Final = EvaluateQuality();
        chi1Final = chi1;

        std::fprintf(f, "chi2: Initial  %9g  and Final %9g  WAVO fit reduced values\n", chi2Initial, chi2Final);
        std::fprintf(f, "chi1: Initial  %9g  and Final %9g  WAVO fit reduced values\n\n", chi1Initial, chi1Final);
        std::fprintf(f, "Parameters:         LeftBound      Initial        RightBound  |  Final\n");
        WriteParameterLines(f, true);
        std::fprintf(f, "%s", Separator);
        std::fprintf(f, "Constraint values:   Initial       Final       Precision  (Fin-Des)/P |    Desired\n");
        WriteConstraintLines(f, true);
        std::fprintf(f, "%s", Separator);
        std::fprintf(f, "&rarr;  Results for %s:\n", QFile::encodeName(logPath).constData());
        if (FitUserBreak) {
            std::fprintf(f, "Termination reason: USER BREAK after %d evaluations!\n", breakCount);
            std::fprintf(f, "\nSettings at Target Value minimum: evaluation %d, iteration %d\n", bestEvaluation,
                         bestIteration);
            FitUserBreak = false;
        } else {
            std::fprintf(f, "Levenberg-Marquardt returned %d in %g iter, reason %g\n", fitResult, info[5], info[6]);
            // The range check keeps the index inside the text table, whose entry 0 is empty.
            if (info[6] > 0 && info[6] <= 7) std::fprintf(f, "Termination reason: %s\n", LevmarReasonTexts[int(info[6])]);
        }
        std::fprintf(f, "\n\nMinimization info:\n");
        WriteLevmarInfo(f, info);
        std::fprintf(f, "%s", Separator);
        WriteMatrix(f, true);
        std::fprintf(f, "%s", Separator);
        std::fprintf(f, "Covariance of the fit :\n");
        for (int i = 0; i < m; ++i) {
            for (int j = 0; j < m; ++j) std::fprintf(f, "%+e ", Covariance(i, j));
            std::fprintf(f, "\n");
        }
        std::fprintf(f, "%s", Separator);
        std::fprintf(f, "Options info:\n");
        WriteLevmarOptions(f, LevmarSettings.opts);
    }
    std::fclose(f);
    if (gaugeStop) gaugeStop();
    return true;
}

// The initial value comes from Values[0] and the final one from p, so p must already hold the
// reported solution when final is set. Voltages share the letter 'q' with quadrupole fields.
void OpticsFit::WriteParameterLines(std::FILE *f, bool final) const
{
    for (int i = 0; i < m; ++i) {
        const FitVariable &r = *paramRecords[size_t(i)];
        const char *name = paramBlocks[size_t(i)]->name;
        std::string line = FormatText("#%02d-%c: %s", i + 1, paramGroups[size_t(i)] == 1 ? 's' : 'q', name ? name : "");
        const std::string numbers =
            final ? FormatText("%+.1e  <  %+.3e  <  %+.1e   | %+.3e\n", lb[size_t(i)], r.Values[0], ub[size_t(i)],
                               p[size_t(i)])
                  : FormatText("%+.1e  <  %+.3e  <  %+.1e   |\n", lb[size_t(i)], r.Values[0], ub[size_t(i)]);
        PutAtColumn(line, 20, numbers);
        std::fputs(line.c_str(), f);
    }
}

void OpticsFit::WriteConstraintLines(std::FILE *f, bool final) const
{
    for (int i = 0; i < n; ++i) {
        BLOCK_Fit *b = constraintBlocks[size_t(i)];
        // Refreshed here so that envelope constraints print values belonging to the current
        // optics.
        UpdateEnvelope(b);
        const double effective = EffectiveValue(i);
        std::string line = FormatText("#%02d: %s", i + 1, b->name ? b->name : "");
        PutAtColumn(line, 20,
                    final ? FormatText("%+.3e   %+.3e     %.1e    ", initialValues[size_t(i)], ConstraintValue(i),
                                       precisions[size_t(i)])
                          : FormatText("%+.3e   %+.3e    %.1e          ", initialValues[size_t(i)], effective,
                                       precisions[size_t(i)]));
        // The deviation uses the effective value, so a met inequality shows almost nothing: '>'
        // with desired 10, value 11 and precision 0.1 gives about 0.0037. Anything below 1e-8 is
        // printed as zero.
        const double D = std::fabs(effective - desired[size_t(i)]) / precisions[size_t(i)];
        PutAtColumn(line, 59, D >= 1e-8 ? FormatText("%+.3e   ", D) : FormatText(" %1f         ", 0.0));
        const int op = operators[size_t(i)];
        const char c = op >= 0 && op <= 2 ? OperatorChars[op] : '?';
        PutAtColumn(line, 70, FormatText(final ? "|  %c %g\n" : " |  %c %g\n", c, desired[size_t(i)]));
        std::fputs(line.c_str(), f);
    }
}

void OpticsFit::WriteMatrix(std::FILE *f, bool final) const
{
    // Collect appends in chain order, so the last entry is the constraint furthest down the chain.
    // constraintBlocks must not be empty here.
    BLOCK_Fit *last = constraintBlocks.back();
    std::fprintf(f, "&rarr; \"%s\" : last fitting block global optical matrix and sigma vector \n\n",
                 last->name ? last->name : "");
    std::fprintf(f, "                                                 Format [mm-mrad]\n");
    std::fprintf(f, final ? "===================== G L O B A L ====  matrix ===================  | Beam(sigma) |\n"
                          : "===================== G L O B A L ====  matrix ========================  | Beam(sigma) |\n");
    // Copies in mm: the blocks keep their maps as they are.
    OPTICAL_MATRIX R(last->Maps.Cumulative);
    if (R.Unit != 0) R.ChangeUnits(0, 1, 0);
    BEAM envelope;
    // The sigma column is computed afresh from the converted matrix and beam, so both are in mm
    // whatever unit the block's stored maps have.
    envelope.SetQuadraticProduct(R, SigmaInMillimetres());
    for (int r = 0; r < 6; ++r) {
        std::string row = " ";
        for (int c = 0; c < 6; ++c) {
            const double v = R(r, c);
            if (c == 4)
                row += v == 0 ? "  0  " : FormatText("  %.1f", v);
            else
                row += v == 0 ? "   0         " : FormatText("  %+-10.3e", v);
        }
        row += "  |  ";
        const double e = envelope[r];
        row += e == 0 ? (final ? "  0       " : "  0        ") : FormatText(" %9.2e", e);
        row += " |\n";
        std::fputs(row.c_str(), f);
    }
}

bool OpticsFit::WriteInitialLog(const QString &initPath, QString *error)
{
    std::FILE *f = std::fopen(QFile::encodeName(initPath).constData(), "w");
    if (!f) {
        fitResult = -2;
        if (error) *error = QStringLiteral("Couldn't open file!");
        return false;
    }
    // With the best value reset, the evaluation on the next line counts as the best so far and
    // copies the current parameter values into Values[1].
    bestChi1 = 1e50;
    chi2Initial = EvaluateQuality();
    chi1Initial = chi1;
    std::fprintf(f, "chi2: Initial  %9g  WAVO fit reduced values\n", chi2Initial);
    std::fprintf(f, "chi1: Initial  %9g  WAVO fit reduced values\n\n", chi1Initial);
    std::fprintf(f, "Parameters:          LeftBound     Initial         RightBound |\n");
    WriteParameterLines(f, false);
    std::fprintf(f, "%s", Separator);
    std::fprintf(f, "Constraint values:   Initial       Y-value       Precision (Init-Des)/P|    Desired\n");
    WriteConstraintLines(f, false);
    std::fprintf(f, "%s", Separator);
    if (n > 0) WriteMatrix(f, false);
    std::fprintf(f, "%s", Separator);
    std::fclose(f);
    return true;
}

// Puts the start values into both the blocks and p, so that a following Run begins from them, and
// marks the fit as not run.
void OpticsFit::Restore()
{
    for (int i = 0; i < m; ++i) {
        const double v = paramRecords[size_t(i)]->Values[0];
        SetParameterValue(i, v);
        p[size_t(i)] = v;
    }
    fitResult = -777;
    std::vector<double> dummy(size_t(std::max(n, 1)));
    // Setting the fields alone would leave the matrices and envelopes at the old point; this
    // evaluation brings the chain up to date. It goes through ActiveOpticsFit, so this fit has to
    // be the active one, and its residuals are discarded.
    if (m > 0) OpticsFitObjective(p.data(), dummy.data(), m, n, nullptr);
}
