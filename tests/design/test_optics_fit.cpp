// The optics fit on a short chain: a 2 m drift, a 0.5 m quadrupole whose
// field is varied and a 2 m drift, then a constraint on R(1,2) (point-to-point
// focusing). The fitted field is checked against thick-lens matrices, then
// the penalties, the collection rules, the break, the restore and the log.
#include "design/optics_fit.h"

#include "core/state/globals.h"
#include "design/cs_fit.h"
#include "optics/block.h"
#include "optics/block_drift.h"
#include "optics/block_factory.h"
#include "optics/block_optic.h"
#include "optics/block_rotate_shift_fit.h"
#include "tests/support/optics_fit_chain.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cmath>
#include <string>

namespace {

// The dipole's arc length (m): in x it is a drift of that length to 1e-8.
const double DipoleArc = 2 * 0.01 * M_PI / 180;

// R12 of drift L1, thick focusing quadrupole (length l, strength k in m^-2)
// and drift L2, from the thick-lens matrices of K. L. Brown, "A first- and
// second-order matrix theory for the design of beam transport systems and
// charged particle spectrometers", SLAC-75 (1982): a focusing quadrupole is
// [[cos ψ, sin ψ / K], [-K sin ψ, cos ψ]], ψ = K l, K = √k; a drift is
// [[1, L], [0, 1]].
double ThickLensR12(double k, double L1, double l, double L2)
{
    const double K = std::sqrt(k), c = std::cos(K * l), s = std::sin(K * l);
    return L1 * c + s / K + L2 * (c - L1 * K * s);
}

// The k of R12 = 0 by bisection on [0.5, 4] m^-2 (R12 > 0 at the start,
// < 0 at the end).
double PointToPointStrength()
{
    double a = 0.5, b = 4;
    for (int i = 0; i < 200; ++i) {
        const double c = 0.5 * (a + b);
        (ThickLensR12(c, 2 + DipoleArc, 0.5, 2) > 0 ? a : b) = c;
    }
    return 0.5 * (a + b);
}

QString ReadLog(const QString &path)
{
    return QString::fromStdString(ReadText(path));
}

} // namespace

TEST_F(OpticsFitTest, TheFittedFieldFocusesPointToPointAsThickLensesSay)
{
    OpticsFit fit;
    fit.Collect();
    ASSERT_TRUE(fit.ready);
    ASSERT_EQ(fit.m, 1);
    ASSERT_EQ(fit.n, 1);
    EXPECT_GT(std::fabs(fit.initialValues[0]), 0.1); // 3 kG is far from the focus
    QString error;
    ASSERT_TRUE(fit.Run(Log(), &error));
    EXPECT_GE(fit.fitResult, 0);
    // The blocks hold the solution the log reports, and it focuses.
    EXPECT_DOUBLE_EQ(quad->QuadField, fit.p[0]);
    EXPECT_NEAR(focus->Maps.Cumulative(0, 1), 0, 1e-5);
    // k = 10 B / (a Brho) with B in kG, a in cm and Brho in Tm.
    const double brho = quad->GetBrho();
    ASSERT_NEAR(brho, 2.4, 1e-9);
    const double expected = PointToPointStrength() * quad->QuadRadius * brho / 10;
    EXPECT_NEAR(quad->QuadField / expected, 1, 1e-4) << expected;
    EXPECT_LE(std::fabs(quad->QuadField), 20);
}

TEST_F(OpticsFitTest, InequalitiesFallOffWithTheirMargin)
{
    // Met by 5: d -/+ 0.001 e^-5; violated by 5: the difference plus 0.001.
    EXPECT_NEAR(PenaltyGreater(15, 10, 0), 10 - 0.001 * std::exp(-5.0), 1e-15);
    EXPECT_NEAR(PenaltyGreater(5, 10, 0), 5 - 0.001, 1e-15);
    EXPECT_NEAR(PenaltyLess(5, 10, 0), 10 + 0.001 * std::exp(-5.0), 1e-15);
    EXPECT_NEAR(PenaltyLess(15, 10, 0), 15 + 0.001, 1e-15);
    // A huge margin is capped instead of overflowing.
    EXPECT_NEAR(PenaltyGreater(1e6, 0, 0), -0.001 * std::exp(-709.0), 1e-300);

    // The residuals as the fit measures them: |d - effective| / P.
    focus->Operator = 1;
    const double r12 = focus->Maps.Cumulative(0, 1);
    const double P = 0.01;
    focus->Precision = P;
    struct
    {
        double desired, expected;
    } cases[] = {{r12 - 5, 0.001 * std::exp(-5.0) / P}, {r12 + 5, (5 + 0.001) / P}};
    for (const auto &c : cases) {
        focus->Value = c.desired;
        OpticsFit fit;
        fit.Collect();
        ASSERT_TRUE(fit.ready);
        EXPECT_NEAR(fit.chi1, c.expected, 1e-9 * c.expected + 1e-12) << c.desired;
    }
}

TEST_F(OpticsFitTest, MoreUnknownsThanConditionsWritesOnlyTheRefusal)
{
    quad->SecondFit.Use = 1;
    OpticsFit fit;
    fit.Collect();
    ASSERT_EQ(fit.m, 2);
    ASSERT_TRUE(fit.Run(Log(), nullptr));
    EXPECT_EQ(fit.fitResult, -1);
    EXPECT_EQ(ReadLog(Log()), "Number (1) of fitting constraint blocks should be the same or larger\n"
                                   "than number (2) of blocks with varying parameteres\n\nNo fitting process!!!");
}

// Without a gate the field may go anywhere a project keeps (a field beyond
// 1e6 kG would be refused when the project is opened again); a gate beyond
// that is cut to it.
TEST_F(OpticsFitTest, InactiveAndCupShadowedConstraintsAreLeftOutAndNoGateIsWhatAProjectKeeps)
{
    auto *off = static_cast<BLOCK_Fit *>(MakeBlock(BLOCK::Fit, "OFF", nullptr));
    off->Active = 0;
    MakeBlock(BLOCK::FaradayCup, nullptr, nullptr);
    MakeBlock(BLOCK::Fit, "BEHIND", nullptr);
    quad->FieldFit.Gate = 0;
    OpticsFit fit;
    fit.Collect();
    ASSERT_EQ(fit.n, 1);
    ASSERT_EQ(fit.constraintLines.size(), 1);
    // Stripper, dipole (3), drift (4), quadrupole (5), drift (6), constraint (7).
    EXPECT_EQ(fit.constraintLines[0].toStdString(), "#01    @007:     R12 = 0         FOCUS");
    ASSERT_EQ(fit.parameterLines.size(), 1);
    EXPECT_TRUE(fit.parameterLines[0].startsWith("#01-q  Position@005:   ")) << fit.parameterLines[0].toStdString();
    EXPECT_EQ(fit.lb[0], -1e6);
    EXPECT_EQ(fit.ub[0], 1e6);

    quad->FieldFit.Gate = 1;
    quad->FieldFit.Lower = -5e6;
    quad->FieldFit.Upper = 20;
    OpticsFit gated;
    gated.Collect();
    ASSERT_EQ(gated.lb.size(), 1u);
    EXPECT_EQ(gated.lb[0], -1e6);
    EXPECT_EQ(gated.ub[0], 20);
}

TEST_F(OpticsFitTest, AFieldTheBlockMayNotRecomputeChangesNothing)
{
    quad->UpdateMode = 0;
    quad->RemotePermission = 0;
    OpticsFit fit;
    fit.Collect();
    ASSERT_TRUE(fit.ready);
    double a = 0, b = 0;
    double p1 = 1, p2 = 15;
    fit.Evaluate(&p1, &a);
    fit.Evaluate(&p2, &b);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, fit.initialValues[0] / 0.001);
}

TEST_F(OpticsFitTest, ABreakLeavesTheBestValuesInTheBlocks)
{
    // Two conditions no field meets together keep the minimiser busy.
    auto *other = static_cast<BLOCK_Fit *>(MakeBlock(BLOCK::Fit, "OTHER", nullptr));
    other->Constraint = 1;
    other->Value = 1;
    OpticsFit fit;
    fit.Collect();
    ASSERT_EQ(fit.n, 2);
    int polls = 0;
    // Polled every 50 evaluations: the cancel given after 20 evaluations is
    // seen at the first poll.
    fit.gaugeUpdate = [&] {
        ++polls;
        return FitEvaluationCount >= 20;
    };
    // Negative thresholds: no stop before the iteration limit.
    LevmarSettings.opts[1] = LevmarSettings.opts[2] = LevmarSettings.opts[3] = -1;
    ASSERT_TRUE(fit.Run(Log(), nullptr));
    EXPECT_GE(polls, 1);
    EXPECT_EQ(fit.breakCount, 50);
    EXPECT_DOUBLE_EQ(quad->QuadField, quad->FieldFit.Values[1]);
    EXPECT_DOUBLE_EQ(fit.p[0], quad->FieldFit.Values[1]);
    EXPECT_FALSE(FitUserBreak);
    const QString log = ReadLog(Log());
    EXPECT_TRUE(log.contains("Termination reason: USER BREAK after 50 evaluations!\n")) << log.toStdString();
    EXPECT_TRUE(log.contains("Settings at Target Value minimum: evaluation ")) << log.toStdString();
}

TEST_F(OpticsFitTest, RestorePutsBackTheValuesOfTheLastCollection)
{
    OpticsFit fit;
    fit.Collect();
    ASSERT_TRUE(fit.Run(Log(), nullptr));
    ASSERT_TRUE(fit.Run(Log(), nullptr)); // a second run starts where the first ended
    ASSERT_NE(quad->QuadField, 3);
    fit.Restore();
    EXPECT_EQ(fit.fitResult, -777);
    EXPECT_DOUBLE_EQ(quad->QuadField, 3);
    EXPECT_DOUBLE_EQ(fit.p[0], 3);
    EXPECT_NEAR(focus->Maps.Cumulative(0, 1), fit.initialValues[0], 1e-12);
}

TEST_F(OpticsFitTest, TheLogHoldsTheTablesInTheirColumns)
{
    OpticsFit fit;
    fit.Collect();
    ASSERT_TRUE(fit.Run(Log(), nullptr));
    const QStringList lines = ReadLog(Log()).split('\n');
    ASSERT_GT(lines.size(), 40);
    EXPECT_TRUE(lines[0].startsWith("chi2: Initial  ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("chi1: Initial  "));
    EXPECT_EQ(lines[3], "Parameters:         LeftBound      Initial        RightBound  |  Final");
    // Label at 0, numbers at 20: bounds, the collected value and the solution.
    const std::string param = lines[4].toStdString();
    EXPECT_EQ(param.substr(0, 20), "#01-q: Drift 2      ");
    EXPECT_EQ(param.substr(20, 36), "-2.0e+01  <  +3.000e+00  <  +2.0e+01");
    const int cHeader = lines.indexOf(
        "Constraint values:   Initial       Final       Precision  (Fin-Des)/P |    Desired");
    ASSERT_GT(cHeader, 0);
    const std::string c = lines[cHeader + 1].toStdString();
    ASSERT_GE(c.size(), 76u);
    EXPECT_EQ(c.substr(0, 20), "#01: FOCUS          ");
    EXPECT_EQ(c[20] == '+' || c[20] == '-', true);
    EXPECT_EQ(c.substr(59, 11), " 0.000000  ") << c; // met to below 1e-8
    EXPECT_EQ(c.substr(70), "|  = 0");
    const int matrix = lines.indexOf(
        "===================== G L O B A L ====  matrix ===================  | Beam(sigma) |");
    ASSERT_GT(matrix, 0);
    // The first row: R11 ... R16 and the x envelope.
    EXPECT_TRUE(lines[matrix + 1].contains("  |  ")) << lines[matrix + 1].toStdString();
    const int cov = lines.indexOf("Covariance of the fit :");
    ASSERT_GT(cov, 0);
    EXPECT_TRUE(lines[cov + 1].startsWith("+") || lines[cov + 1].startsWith("-"));
    EXPECT_EQ(lines[cov + 1].count('e'), 1); // m x m: one value
    EXPECT_EQ(lines[cov + 2], "");
    EXPECT_TRUE(lines.contains("Options info:"));
}

TEST_F(OpticsFitTest, ALongBlockNameKeepsTheColumns)
{
    const std::string longName(500, 'N');
    focus->SetName(longName.c_str(), true);
    OpticsFit fit;
    fit.Collect();
    ASSERT_TRUE(fit.Run(Log(), nullptr));
    ASSERT_TRUE(fit.WriteInitialLog(Log() + "_init", nullptr));
    for (const QString &path : {Log(), Log() + "_init"}) {
        const QStringList lines = ReadLog(path).split('\n');
        bool seen = false;
        for (const QString &l : lines)
            if (l.startsWith("#01: NNN")) {
                seen = true;
                EXPECT_EQ(l.mid(5, 15), QString(15, 'N'));
                EXPECT_NE(l.at(20), QChar('N'));
            }
        EXPECT_TRUE(seen) << path.toStdString();
    }
}

TEST_F(OpticsFitTest, AnUnwritableLogIsReported)
{
    OpticsFit fit;
    fit.Collect();
    QString error;
    EXPECT_FALSE(fit.Run(dir.path() + "/missing/folder/x.fit", &error));
    EXPECT_EQ(fit.fitResult, -2);
    EXPECT_EQ(error, "Couldn't open file!");
    EXPECT_DOUBLE_EQ(quad->QuadField, 3);
}
