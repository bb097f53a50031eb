// The cross-section fit of the abrasion-ablation excitation parameters: the
// target value's transformation, the parameter vector and its box, the
// recovery of known parameters from cross sections the model made, the
// log, a break, and the mended ends (the model at the solution, no
// data-less evaluation as the best).
#include "design/cs_fit.h"

#include "core/numerics/fit_statistics.h"
#include "design/levmar/levmar.h"
#include "tests/support/aa_fit_fixture.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>

namespace {

class CsFitTest : public AAFitTest
{
protected:
    void SetUp() override
    {
        AAFitTest::SetUp();
        FitEvaluationCount = 0;
        FitUserBreak = false;
        CsFitSelection::StartUp().Apply();
        dataFit = DataFitRecord();
        LevmarSettings = LevmarRecord();
    }
    void TearDown() override
    {
        FitUserBreak = false;
        AAFitTest::TearDown();
    }
    QString LogPath() const { return dir.path() + "/fit.mfit"; }
    // Runs `fit` over the local line of argon from the excitation set now and
    // prints its evaluations, time and end, after `from`; the fit's <E*> and
    // sigma slopes in e and s. Call under ASSERT_NO_FATAL_FAILURE.
    void RunArgonFit(CrossSectionFit &fit, const std::string &from, double &e, double &s)
    {
        FitEvaluationCount = 0;
        fit.localLineKind = 0;
        fit.localLineValue = 18;
        QElapsedTimer clock;
        clock.start();
        QString error;
        ASSERT_TRUE(fit.RunFit(LogPath(), &error)) << error.toStdString();
        const double seconds = clock.elapsed() / 1000.0;
        e = ExcitationPolynomial.energyByRemoved.c1;
        s = ExcitationPolynomial.sigmaByRemoved.c1;
        std::cout << "[ fit     ] " << from << FitEvaluationCount << " evaluations in " << seconds << " s, "
                  << 1000 * seconds / std::max(FitEvaluationCount, 1) << " ms each; <E*> a1 = " << e
                  << " MeV, sigma a1 = " << s << " MeV; target " << fit.initialTarget << " -> " << fit.finalTarget
                  << std::endl;
    }
    QTemporaryDir dir;
};

// Each term (c - m)^2 / m = 9 for the calculated c: m = r c with
// c r^2 - (2c + 9) r + c = 0 (the root above 1).
double MeasuredForChiTerm(double c, double term)
{
    const double b = 2 * c + term;
    return c * (b + std::sqrt(b * b - 4 * c * c)) / (2 * c);
}

TEST_F(CsFitTest, PointCountCorrectionOfTheLocalChiSquare)
{
    SetExcitation(18, 9);
    Calculate();
    int n = 0;
    for (int N = 16; N <= 30 && n < 10; ++N) {
        const double c = FragmentationCascade->ResidueCS(18 + N, 18);
        if (c < 1e-6) continue;
        list->Set(Celement(18, N), MeasuredForChiTerm(c, 9), 0, 0);
        ++n;
    }
    ASSERT_EQ(n, 10);
    dataFit.coef0 = 1;
    dataFit.coef1 = dataFit.coef2 = dataFit.coef3 = 0;
    CrossSectionFit fit;
    // 10 local nuclei with a sum of 90: ln(1 + 90/10) with Divide 1, ln(1 + 90) without.
    const struct
    {
        int divide;
        double target;
    } cases[] = {{1, std::log(10.0)}, {0, std::log(91.0)}};
    for (const auto &c : cases) {
        dataFit.Divide = c.divide;
        EXPECT_NEAR(fit.EvaluateTarget(), c.target, 1e-9) << c.divide;
        EXPECT_EQ(fit.currentStats.nLocal, 10);
        EXPECT_NEAR(fit.components[0], c.target, 1e-9);
    }
}

TEST_F(CsFitTest, EachLostNucleusCostsOneInBothSums)
{
    SetExcitation(18, 9);
    Calculate();
    list->Set(Celement(18, 26), 3.0, 0, 0);
    list->Set(Celement(18, 24), 1.0, 0, 0);
    list->Set(Celement(19, 27), 2.0, 0, 0);
    FitStatistics raw;
    CalcCrossSectionFitQuality(&raw);
    ASSERT_EQ(raw.nLocal, 2);
    ASSERT_EQ(raw.nTotal, 3);
    dataFit.Divide = 0;
    CrossSectionFit fit;
    // The initial evaluation compared one more local and two more nuclei in all.
    fit.initialStats.nLocal = 3;
    fit.initialStats.nTotal = 5;
    fit.EvaluateTarget();
    EXPECT_NEAR(fit.currentStats.chi2Local, std::log(1 + raw.chi2Local + 1), 1e-12);
    EXPECT_NEAR(fit.currentStats.chi2Total, std::log(1 + raw.chi2Total + 2), 1e-12);
    EXPECT_NEAR(fit.currentStats.logDifLocal, raw.logDifLocal + 1, 1e-12);
    EXPECT_NEAR(fit.currentStats.logDifTotal, raw.logDifTotal + 2, 1e-12);
    // No nucleus is lost when the initial evaluation had fewer.
    fit.initialStats.nLocal = fit.initialStats.nTotal = 0;
    fit.EvaluateTarget();
    EXPECT_NEAR(fit.currentStats.logDifTotal, raw.logDifTotal, 1e-12);
}

TEST_F(CsFitTest, ParameterVectorBoxAndResiduals)
{
    SetExcitation(20, 10);
    CrossSectionFit fit;
    fit.PrepareFit();
    EXPECT_EQ(fit.nParameters, 2);
    EXPECT_EQ(fit.nValues, 4);
    EXPECT_EQ(fit.parameters, (std::vector<double>{20, 10}));
    EXPECT_EQ(fit.lowerBounds, (std::vector<double>{10, 4}));
    EXPECT_EQ(fit.upperBounds, (std::vector<double>{30, 20}));
    EXPECT_EQ(fit.work.size(), size_t(LM_BC_DIF_WORKSZ(2, 4) + 4));

    // All eight, the amplitude factor and a0 of <E*> without their bounds.
    ExcitationOptions.Thermalization = 1;
    for (int i = 0; i < 3; ++i) EFitUse[i] = SigFitUse[i] = true;
    EBoundUse[0] = false;
    AAFactorFitUse = TCoefFitUse = true;
    AAFactorBoundUse = false;
    fit.PrepareFit();
    EXPECT_EQ(fit.nParameters, 8);
    EXPECT_EQ(fit.nValues, 8);
    EXPECT_EQ(fit.lowerBounds[0], -1e99);
    EXPECT_EQ(fit.upperBounds[0], 1e99);
    EXPECT_EQ(fit.lowerBounds[6], 0.01);
    EXPECT_EQ(fit.upperBounds[6], 100);
    EXPECT_EQ(fit.lowerBounds[7], 0.1); // its own bounds, flag set
    // Without thermalization the time coefficient is never varied.
    ExcitationOptions.Thermalization = 0;
    fit.PrepareFit();
    EXPECT_EQ(fit.nParameters, 7);
    ExcitationOptions.Thermalization = 1;
    fit.PrepareFit();

    FillListFromModel();
    double p[8];
    std::copy(fit.parameters.begin(), fit.parameters.end(), p);
    p[1] = 15; // <E*> a1 away from the data
    double hx[8];
    fit.Evaluate(p, hx, 8);
    EXPECT_EQ(ExcitationPolynomial.energyByRemoved.c1, 15);
    const double *c = fit.components;
    const double expected[8] = {c[0], c[1], c[2], c[3], c[0] + c[1], c[2] + c[3], c[0] + c[2], c[1] + c[3]};
    for (int j = 0; j < 8; ++j) EXPECT_DOUBLE_EQ(hx[j], expected[j]) << j;
    EXPECT_GT(c[0], 0);
    EXPECT_NEAR(fit.currentTarget, c[0] + c[1] + c[2] + c[3], 1e-12);
}

// Cross sections made by the program's own model at <E*> a1 = 18 MeV and
// sigma a1 = 9 MeV, spoilt by +-5 %, are fitted from 13 and 6 with the
// minimiser's default settings (forward differences of 1e-6): the cross
// sections follow the parameters smoothly, also on the fixture's coarse grid.
TEST_F(CsFitTest, RecoversTheParametersThatMadeTheData)
{
    SetExcitation(18, 9);
    ASSERT_GE(FillListFromModel(), 20);
    SetExcitation(13, 6);
    CrossSectionFit fit;
    double e = 0, s = 0;
    ASSERT_NO_FATAL_FAILURE(RunArgonFit(fit, "", e, s));
    EXPECT_NEAR(e, 18, 0.05 * 18);
    EXPECT_NEAR(s, 9, 0.05 * 9);
    EXPECT_LT(fit.finalTarget, fit.initialTarget);
    EXPECT_GT(fit.fitResult, 0);
    // The model ends at the best set the fit evaluated, next to the
    // minimiser's solution.
    EXPECT_LE(fit.finalTarget, fit.bestTarget);
    EXPECT_NEAR(e, fit.solution[1], 0.01 * 18);
    EXPECT_NEAR(s, fit.solution[4], 0.01 * 9);
}

// The same recovery on the program's default grid (32 intervals) with the
// minimiser's default settings (forward differences of 1e-6, ten
// iterations), from below and from above the truth: every node's
// populations live on a grid fixed by the nucleus and the beam, so the cross
// sections follow the parameters smoothly and the differences measure the
// slope. (On grids that followed the populations, points crossing the
// thresholds made steps that stopped the fit from 13/6 at 16.1/7.1 and kept
// the one from 23/12 near its start.) Each fit must end within 5 % of the
// truth with a target no higher than the truth's own.
TEST_F(CsFitTest, RecoversTheParametersOnTheDefaultGrid)
{
    NPevaporation = 32;
    SetExcitation(18, 9);
    ASSERT_GE(FillListFromModel(), 20);
    double truth = 0;
    {
        CrossSectionFit atTruth;
        atTruth.localLineValue = 18;
        truth = atTruth.EvaluateTarget();
    }
    ASSERT_GT(truth, 0);
    const double starts[][2] = {{13, 6}, {23, 12}};
    for (const auto &start : starts) {
        SetExcitation(start[0], start[1]);
        CrossSectionFit fit;
        double e = 0, s = 0;
        ASSERT_NO_FATAL_FAILURE(RunArgonFit(fit,
                                            "from " + std::to_string(int(start[0])) + "/" +
                                                std::to_string(int(start[1])) + " (truth's target " +
                                                std::to_string(truth) + "): ",
                                            e, s));
        EXPECT_NEAR(e, 18, 0.05 * 18) << start[0];
        EXPECT_NEAR(s, 9, 0.05 * 9) << start[0];
        EXPECT_LE(fit.finalTarget, truth) << start[0];
    }
}

// A fit depends on nothing an earlier calculation left behind: a comparison
// outside the fits leaves the last Z above every element (so that a cascade
// would follow only the beam's own element), and a fit then started from
// 13/6 still compares every measured nucleus and ends where a fit without
// that comparison ends.
TEST_F(CsFitTest, AnEarlierComparisonDoesNotChangeTheFit)
{
    SetExcitation(18, 9);
    ASSERT_GE(FillListFromModel(), 20);
    LevmarSettings.Niter = 30;
    LevmarSettings.opts[4] = 1e-3;
    double ends[2][2] = {};
    int compared[2] = {};
    for (int run = 0; run < 2; ++run) {
        SetExcitation(18, 9);
        if (run == 1) {
            CrossSectionFit once;
            once.localLineValue = 18;
            EXPECT_GT(once.EvaluateTarget(), 0);
            ASSERT_EQ(LastZToCalculate, 130);
        }
        SetExcitation(13, 6);
        CrossSectionFit fit;
        fit.localLineValue = 18;
        ASSERT_TRUE(fit.RunFit(LogPath(), nullptr));
        EXPECT_GT(fit.initialTarget, 0) << run;
        EXPECT_EQ(fit.CascadeLastZ(), 17); // the lowest measured element
        compared[run] = fit.initialStats.nTotal;
        ends[run][0] = ExcitationPolynomial.energyByRemoved.c1;
        ends[run][1] = ExcitationPolynomial.sigmaByRemoved.c1;
    }
    EXPECT_EQ(compared[1], compared[0]);
    EXPECT_EQ(ends[1][0], ends[0][0]);
    EXPECT_EQ(ends[1][1], ends[0][1]);
    EXPECT_NE(ends[1][0], 13);
    // The window's "down to Z" is the fit's own when set.
    CrossSectionFit fit;
    fit.lastZ = 19;
    EXPECT_EQ(fit.CascadeLastZ(), 19);
    fit.lastZ = 99;
    EXPECT_EQ(fit.CascadeLastZ(), 20); // the beam's element at most
}

// The minimiser weighs the squares of the residual components while the
// target is their sum, and the calculated cross sections move in small steps
// with the parameters, so its solution may score higher than a set it
// evaluated on the way. Started at the values that made the data (and with
// the default finite-difference step, whose derivatives see those steps)
// the fit once ended above its start; it now ends on the best set it saw.
TEST_F(CsFitTest, AFitNeverEndsAboveItsStart)
{
    SetExcitation(18, 9);
    ASSERT_GE(FillListFromModel(), 20);
    LevmarSettings.Niter = 30;
    for (const double start : {18.0, 16.0}) {
        SetExcitation(start, start / 2);
        CrossSectionFit fit;
        fit.localLineValue = 18;
        ASSERT_TRUE(fit.RunFit(LogPath(), nullptr));
        EXPECT_LE(fit.finalTarget, fit.initialTarget) << start;
        EXPECT_LE(fit.finalTarget, fit.bestTarget) << start;
    }
}

// The log names the Z the fit's cascades went down to; each evaluation's
// comparison lifts the last Z to 130 for its duration, and a minimisation
// that kept it there would log "Last Z=130" and leave 130 as the user's
// "Calculate down to Z".
TEST_F(CsFitTest, LogOfAFit)
{
    SetExcitation(18, 9);
    FillListFromModel();
    SetExcitation(16, 8);
    LevmarSettings.Niter = 3;
    CrossSectionFit fit;
    fit.localLineKind = 0;
    fit.localLineValue = 18;
    ASSERT_TRUE(fit.RunFit(LogPath(), nullptr));
    const QString log = QString::fromStdString(ReadText(LogPath()));
    const QStringList lines = log.split('\n');
    EXPECT_EQ(lines[0], "48Ca (140.0 MeV/u)  +  Be; ****  Local line Z = 18; Last Z=17");
    EXPECT_EQ(LastZToCalculate, 17);
    EXPECT_TRUE(log.contains("\nNo Intrin.Thermalztn; LimitTemp: "));
    EXPECT_TRUE(log.contains("TARGET VALUEs: Initial "));
    EXPECT_TRUE(log.contains(QString::asprintf("1. Energy #a1       +1.0e+01  <  +1.6000e+01  <  +3.0e+01   | %+.4e\n",
                                               fit.solution[1])));
    EXPECT_TRUE(log.contains("2.  Sigma #a1       +4.0e+00  <  +8.0000e+00  <  +2.0e+01   | "));
    EXPECT_TRUE(log.contains("\nLevenberg-Marquardt returned "));
    EXPECT_TRUE(log.contains("Covariance of the fit :\n"));
    EXPECT_TRUE(log.contains("4: 1.000e-06\tdelta      aprrox.step\n"));
    EXPECT_FALSE(log.contains("Thermalization: "));
}

TEST_F(CsFitTest, BreakKeepsTheBestSetAndSaysSo)
{
    SetExcitation(18, 9);
    FillListFromModel();
    SetExcitation(13, 6);
    CrossSectionFit fit;
    fit.localLineValue = 18;
    fit.gaugeUpdate = [] {
        if (FitEvaluationCount >= 4) FitUserBreak = true;
    };
    ASSERT_TRUE(fit.RunFit(LogPath(), nullptr));
    EXPECT_TRUE(fit.userBreak);
    double model[CsFitValueCount];
    CrossSectionFit::ModelValues(model);
    for (int k = 0; k < CsFitValueCount; ++k) EXPECT_EQ(model[k], fit.bestValues[k]) << k;
    EXPECT_LE(fit.bestTarget, fit.initialTarget);
    const QString log = QString::fromStdString(ReadText(LogPath()));
    EXPECT_TRUE(log.contains(QString("\nTermination reason: USER BREAK after %1 evaluations!\n").arg(fit.lastEvaluation)));
    EXPECT_EQ(fit.lastEvaluation, 4);
    EXPECT_TRUE(log.contains(QString("\nSettings at Target Value minimum: evaluation %1, iteration ")
                                 .arg(fit.bestEvaluation)));
    EXPECT_EQ(StopFlag, 0);
}

// An evaluation that compared nothing (target 0 by the rule) never becomes
// the best set, so a break cannot restore it.
TEST_F(CsFitTest, EvaluationWithoutDataIsNeverTheBest)
{
    SetExcitation(18, 9);
    FillListFromModel();
    Calculate();
    LocalLineFirst = LocalLineLast = 5; // nothing on the line
    CrossSectionFit fit;
    fit.bestTarget = 777;
    EXPECT_EQ(fit.EvaluateTarget(), 0);
    EXPECT_EQ(fit.currentStats.chi2Local, 777);
    EXPECT_EQ(fit.bestTarget, 777);
    LocalLineFirst = LocalLineLast = 18;
    const double real = fit.EvaluateTarget();
    EXPECT_GT(real, 0);
    EXPECT_EQ(fit.bestTarget, real);
}

TEST_F(CsFitTest, UnwritableLogChangesNothing)
{
    SetExcitation(13, 6);
    list->Set(Celement(18, 26), 3.0, 0, 0);
    list->Set(Celement(18, 24), 1.0, 0, 0);
    CrossSectionFit fit;
    QString error;
    EXPECT_FALSE(fit.RunFit(dir.path() + "/no such folder/fit.mfit", &error));
    EXPECT_EQ(fit.fitResult, -2);
    EXPECT_EQ(error, "fit.mfit");
    EXPECT_EQ(FitEvaluationCount, 0);
    EXPECT_EQ(FragmentationCascade, nullptr); // nothing was calculated
    EXPECT_EQ(ExcitationPolynomial.energyByRemoved.c1, 13);
    EXPECT_EQ(ExcitationPolynomial.sigmaByRemoved.c1, 6);
}

} // namespace
