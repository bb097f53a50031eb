/*
 * Steps two excitation coefficients over a grid and scores the recomputed cascade against measured
 * cross sections at each node. The scan's constructor sizes the node arrays; Run then puts each
 * node's coefficients into the global ExcitationPolynomial, calls the dispatcher, takes the fit
 * statistics and turns them into measures for the arrays, the trackers and the table. Because the
 * model is steered through globals, Run changes them only while a scope guard holds their old
 * values.
 */
#include "reactions/aa_matrix_fit.h"

#include "core/crosssections/user_cross_sections.h"
#include "core/distributions/run_control.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "reactions/cs_fit_quality.h"
#include "reactions/production_cs.h"
#include "reactions/reaction_settings.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdio>

const char *const AAMatrixMeasureNames[AAMatrixMeasureCount] = {"Chi2 Local", "LogDif local", "Chi2 Total",
                                                                "LogDif Total", "Combined"};
const char *const AAMatrixTableHeader =
    "N\tEnergy\tSigma\tNlocal\tNtotal\tChi2_Local\tLogDif_this\tCh2_Total\tLogDif_total\tCombine\n";

namespace {

// From 10 to 30 with 11 nodes the step is 20 / 10 = 2. A reversed range gives a negative step,
// which the lower limit also turns into 1, so the axis still runs upward from low.
double Step(double low, double high, int count)
{
    double step = (high - low) / (count < 2 ? 1 : count - 1);
    if (step < 1e-10) step = 1;
    return step;
}

} // namespace

// The count is clamped before it enters the step too, so a request above the limit still spans the
// range up to its maximum. A negative count becomes 0 and leaves an empty grid.
AAMatrixGrid::AAMatrixGrid(const AAMatrixSettings &s)
    : eMin(s.eMin), sMin(s.sMin), eMax(s.eMax), sMax(s.sMax),
      dE(Step(s.eMin, s.eMax, std::clamp(s.eN, 0, AAMatrixMaxSteps))),
      dS(Step(s.sMin, s.sMax, std::clamp(s.sN, 0, AAMatrixMaxSteps))), eN(std::clamp(s.eN, 0, AAMatrixMaxSteps)),
      sN(std::clamp(s.sN, 0, AAMatrixMaxSteps))
{
}

bool AAMatrixMeasures(const FitStatistics &st, const AAMatrixSettings &settings, double terms[4],
                      double measures[AAMatrixMeasureCount])
{
    std::fill(terms, terms + 4, AAMatrixInvalid);
    std::fill(measures, measures + AAMatrixMeasureCount, AAMatrixInvalid);
    // Written as negated comparisons so that a NaN chi-square is refused as well.
    if (!(st.chi2Local > 0) || !(st.chi2Total > 0)) return false;
    const double hL = settings.divide > 0 ? 1.0 / std::max(st.nLocal, 1) : 1;
    const double hT = settings.divide > 0 ? 1.0 / std::max(st.nTotal, 1) : 1;
    // With divide on, a chi-square of 20 over 10 points gives ln(1 + 2) = 1.10, and a weight of 3
    // makes the measure 3.30.
    terms[0] = std::log(1 + hL * st.chi2Local);
    terms[1] = st.logDifLocal;
    terms[2] = std::log(1 + hT * st.chi2Total);
    terms[3] = st.logDifTotal;
    // The sum must start from 0, not from the invalid marker filled in above.
    measures[4] = 0;
    for (int i = 0; i < 4; ++i) {
        measures[i] = settings.coef[i] * terms[i];
        measures[4] += measures[i];
    }
    return true;
}

QByteArray AAMatrixTableRow(int node, double energy, double sigma, const FitStatistics &st, const double terms[4],
                            double combined)
{
    return QString::asprintf("%d\t%.2f\t%.2f\t%d\t%d\t%8.4e\t%8.4e\t%8.4e\t%8.4e\t%8.4e\n", node, energy, sigma,
                             st.nLocal, st.nTotal, terms[0], terms[1], terms[2], terms[3], combined)
        .toLatin1();
}

QByteArray AAMatrixSummary(const MinMaxTracker trackers[AAMatrixMeasureCount])
{
    static const char *const labels[AAMatrixMeasureCount] = {"Chi2 L", "LD   L", "Chi2 T", "LD   T", "comb T"};
    QByteArray text = "model\tminimum  \tEnergy\tSigma\tmaximum\tAbs.Delta\tRel.Delta\n";
    for (int m = 0; m < AAMatrixMeasureCount; ++m) {
        const MinMaxTracker &t = trackers[m];
        text += QString::asprintf("%s\t%8.3e\t%.2f\t%.2f\t%8.3e\t%8.3e\t%8.3e\n", labels[m], t.minimum,
                                  t.minimumParameter1, t.minimumParameter2, t.maximum, t.spread, t.relativeSpread)
                    .toLatin1();
    }
    return text;
}

AAMatrixScan::AAMatrixScan(const AAMatrixSettings &s) : settings(s), grid(s)
{
    const size_t total = size_t(std::max(grid.Total(), 0));
    for (std::vector<double> *v : {&energy, &sigma, &halfE, &halfS}) v->assign(total, 0.0);
    for (std::vector<double> &v : measure) v.assign(total, AAMatrixInvalid);
    for (MinMaxTracker &t : trackers) {
        t.Reset();
        t.spread = t.relativeSpread = 0;
    }
}

namespace {

// Everything the scan changes, put back when it ends however it ends.
struct ScanState
{
    // The initialisers copy the globals when the guard is constructed, so it has to exist before
    // the first of them is changed.
    double energyCoef = ExcitationPolynomial.energyByRemoved.c1;
    double sigmaCoef = ExcitationPolynomial.sigmaByRemoved.c1;
    int32_t showInPlot = UserCrossSections ? UserCrossSections->ShowCSinPlot : 0;
    int32_t chi2 = UserCrossSections ? UserCrossSections->Chi2 : 0;
    int32_t unattended = UnattendedRunFlag;
    int32_t lastZInput = LastZInput;
    int32_t askMode = LastZAskMode;
    ~ScanState()
    {
        ExcitationPolynomial.energyByRemoved.c1 = energyCoef;
        ExcitationPolynomial.sigmaByRemoved.c1 = sigmaCoef;
        if (UserCrossSections) {
            UserCrossSections->ShowCSinPlot = showInPlot;
            UserCrossSections->Chi2 = chi2;
        }
        UnattendedRunFlag = unattended;
        LastZInput = lastZInput;
        LastZAskMode = askMode;
    }
};

bool Write(std::FILE *file, const QByteArray &text)
{
    return std::fwrite(text.constData(), 1, size_t(text.size()), file) == size_t(text.size());
}

} // namespace

AAMatrixScan::Result AAMatrixScan::Run(const QString &tablePath, const QString &summaryPath, int lastZ)
{
    std::FILE *table = std::fopen(QFile::encodeName(tablePath).constData(), "w");
    // The summary is opened only once the table is, so on failure the table is the only file that
    // can need closing.
    std::FILE *summary = table ? std::fopen(QFile::encodeName(summaryPath).constData(), "w") : nullptr;
    if (!table || !summary) {
        if (table) std::fclose(table);
        return FileError;
    }
    if (started) started();
    bool written = Write(table, AAMatrixTableHeader);
    bool stopped = false;
    {
        // The inner block ends this guard's life before the files are finished, so the globals are
        // back on each way out of the loops.
        const ScanState saved;
        if (UserCrossSections) UserCrossSections->ShowCSinPlot = UserCrossSections->Chi2 = 1;
        UnattendedRunFlag = 1;
        LastZInput = lastZ;
        LastZAskMode = 1; // the stored answer, taken without asking under the run flag
        for (MinMaxTracker &t : trackers) t.Reset();
        stopped = StopFlag != 0;
        for (int i = 0; i < grid.sN && !stopped; ++i) {
            for (int j = 0; j < grid.eN && !stopped; ++j) {
                // c counts nodes in scan order, k is the array index, where widths run fastest.
                // With 9 widths and 11 energies, i = 2 and j = 3 give c = 25 and k = 29.
                const int c = i * grid.eN + j, k = grid.Index(i, j);
                if (c > 0 && progress && !progress(c)) {
                    StopFlag = 1;
                    stopped = true;
                    break;
                }
                const double E = grid.Energy(j), S = grid.Sigma(i);
                energy[size_t(k)] = E;
                sigma[size_t(k)] = S;
                halfE[size_t(k)] = grid.dE / 2;
                halfS[size_t(k)] = grid.dS / 2;
                ExcitationPolynomial.energyByRemoved.c1 = E;
                ExcitationPolynomial.sigmaByRemoved.c1 = S;
                if ((stopped = StopFlag != 0)) break;
                // Only the recomputed cascade is wanted, not this value.
                if (CrossSectionDispatcher && Projectile)
                    CrossSectionDispatcher->CrossSection(Projectile->Z, Projectile->A - 1, -1, true);
                // A stop during the cascade leaves before the comparison, so an interrupted
                // calculation is not scored. The break ends the energy loop, and stopped ends the
                // width loop.
                if ((stopped = StopFlag != 0)) break;
                // A fresh record: a node with nothing to compare stays invalid
                // instead of repeating the node before.
                FitStatistics statistics;
                CalcCrossSectionFitQuality(&statistics);
                if ((stopped = StopFlag != 0)) break;
                ++nodesDone;
                double terms[4], values[AAMatrixMeasureCount];
                // A refused node counts as done but gets no row, so node numbers in the table can
                // have gaps.
                if (!AAMatrixMeasures(statistics, settings, terms, values)) continue;
                ++validNodes;
                for (int m = 0; m < AAMatrixMeasureCount; ++m) {
                    measure[m][size_t(k)] = values[m];
                    trackers[m].Add(values[m], E, S, k);
                }
                // Write stands first in the condition so that later rows are still attempted after
                // one has failed.
                written = Write(table, AAMatrixTableRow(c + 1, E, S, statistics, terms, values[4])) && written;
            }
        }
    }
    // Buffered output may fail only on closing, so the result of fclose counts too.
    written = std::fclose(table) == 0 && written;
    written = Write(summary, AAMatrixSummary(trackers)) && written;
    written = std::fclose(summary) == 0 && written;
    StopFlag = 0;
    // A write failure takes precedence over a stop in the result.
    if (!written) return WriteError;
    return stopped ? Stopped : Completed;
}
