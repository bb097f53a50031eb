#include "core/numerics/ode_integrators.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {
// Decay chain A -> B -> C (C stable), decay constants in 1/s.
const double lambdaA = 0.3;
const double lambdaB = 0.1;

void DecayChain(double, const double *y, double *dydt)
{
    dydt[0] = -lambdaA * y[0];
    dydt[1] = lambdaA * y[0] - lambdaB * y[1];
    dydt[2] = lambdaB * y[1];
}

// Bateman solution for N_A(0) = 1, N_B(0) = N_C(0) = 0:
// N_A = e^{-la t}, N_B = la/(lb - la) (e^{-la t} - e^{-lb t}), N_C = 1 - N_A - N_B.
std::vector<double> Bateman(double t)
{
    const double a = std::exp(-lambdaA * t);
    const double b = lambdaA / (lambdaB - lambdaA) * (a - std::exp(-lambdaB * t));
    return {a, b, 1.0 - a - b};
}

void Oscillator(double, const double *y, double *dydt)
{
    dydt[0] = y[1];
    dydt[1] = -y[0];
}

// Collects the debug output of the integrators during a test.
QStringList Captured;
void Capture(QtMsgType, const QMessageLogContext &, const QString &text)
{
    Captured << text;
}
struct DebugCapture
{
    QtMessageHandler old;
    DebugCapture()
    {
        Captured.clear();
        old = qInstallMessageHandler(Capture);
    }
    ~DebugCapture() { qInstallMessageHandler(old); }
    bool Contains(const QString &text) const
    {
        for (const QString &line : Captured)
            if (line.contains(text)) return true;
        return false;
    }
};

// Restores the global step limit after a test changes it.
struct StepLimitGuard
{
    int saved = IntegratorStepLimit;
    ~StepLimitGuard() { IntegratorStepLimit = saved; }
};

void ExpectBateman(const std::vector<double> &y, double t, const char *who)
{
    const std::vector<double> ref = Bateman(t);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(y[i], ref[i], 1e-6 * std::fabs(ref[i])) << who << " t=" << t << " i=" << i;
}
} // namespace

TEST(OdeIntegrators, DecayChainAgainstBatemanSolution)
{
    // Output times from well before to well after the maximum of B
    // (t_max = ln(la/lb)/(la - lb) = 5.49 s).
    const double times[] = {2.0, 10.0, 40.0};

    // Adams code, one continuing integration through the output times.
    {
        std::vector<double> y = {1, 0, 0}, work(100 + 21 * 3);
        int iwork[5] = {};
        double t = 0;
        int iflag = 1;
        for (double tout : times) {
            AdamsODE(DecayChain, 3, y.data(), t, tout, 1e-10, 1e-14, iflag, work.data(), iwork);
            ASSERT_EQ(iflag, 2);
            EXPECT_EQ(t, tout);
            ExpectBateman(y, tout, "Adams");
        }
    }
    // Runge-Kutta-Fehlberg, continued with FLAG 2.
    {
        std::vector<double> y = {1, 0, 0}, yp(3);
        double t = 0, relerr = 1e-10;
        int flag = 1;
        for (double tout : times) {
            flag = R8_RKF45(DecayChain, 3, y.data(), yp.data(), t, tout, relerr, 1e-14, flag);
            ASSERT_EQ(flag, 2);
            EXPECT_EQ(t, tout);
            ExpectBateman(y, tout, "RKF45");
        }
        // yp is the derivative at the output point.
        std::vector<double> dydt(3);
        DecayChain(t, y.data(), dydt.data());
        for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(yp[i], dydt[i]);
    }
    // Cash-Karp driver, each output time from the start.
    for (double tout : times) {
        std::vector<double> y = {1, 0, 0};
        int nok = 0, nbad = 0;
        odeint(y.data(), 3, 0.0, tout, 1e-10, 0.1, 0.0, nok, nbad, DecayChain);
        EXPECT_GT(nok, 0);
        ExpectBateman(y, tout, "odeint");
    }
}

TEST(OdeIntegrators, OdeintBackwardsAndStoredPoints)
{
    // From the exact state at t = 10 back to t = 0 gives (1, 0, 0).
    std::vector<double> y = Bateman(10.0);
    int nok = 0, nbad = 0;
    odeint(y.data(), 3, 10.0, 0.0, 1e-11, 0.5, 0.0, nok, nbad, DecayChain);
    EXPECT_NEAR(y[0], 1.0, 1e-8);
    EXPECT_NEAR(y[1], 0.0, 1e-8);
    EXPECT_NEAR(y[2], 0.0, 1e-8);

    // Stored points: at most OdeintStoreMax, spaced at least the spacing, the
    // last one the end point; values on the solution.
    std::vector<double> xs(21),
        rows[3] = {std::vector<double>(21), std::vector<double>(21), std::vector<double>(21)};
    double *ys[3] = {rows[0].data(), rows[1].data(), rows[2].data()};
    OdeintStoreMax = 20;
    OdeintStoreSpacing = 1.0;
    OdeintStoreX = xs.data();
    OdeintStoreY = ys;
    y = {1, 0, 0};
    odeint(y.data(), 3, 0.0, 10.0, 1e-10, 0.1, 0.0, nok, nbad, DecayChain);
    const int count = OdeintStoreCount;
    OdeintStoreMax = 0;
    OdeintStoreX = nullptr;
    OdeintStoreY = nullptr;
    OdeintStoreSpacing = 0;
    ASSERT_GE(count, 3);
    ASSERT_LE(count, 20);
    EXPECT_EQ(xs[1], 0.0);
    EXPECT_EQ(xs[count], 10.0);
    for (int k = 2; k < count; ++k) EXPECT_GT(xs[k] - xs[k - 1], 1.0);
    for (int k = 1; k <= count; ++k) EXPECT_NEAR(rows[1][k], Bateman(xs[k])[1], 1e-7);
}

TEST(OdeIntegrators, OdeintFailuresAreReportedAndLeaveStateUnchanged)
{
    DebugCapture capture;
    int nok = 0, nbad = 0;
    // y' = -y over 1e6 s: the explicit step stays below a few seconds, so more
    // than 50010 steps would be needed.
    const double start[3] = {1, 0, 0};
    std::vector<double> y(start, start + 3);
    odeint(y.data(), 3, 0.0, 1e6, 1e-6, 0.1, 0.0, nok, nbad, DecayChain);
    EXPECT_TRUE(capture.Contains("NR_Math: Too many steps in routine odeint"));
    EXPECT_EQ(nok + nbad, 50010);
    EXPECT_EQ(y, std::vector<double>(start, start + 3));
}

TEST(OdeIntegrators, AdamsInvalidInputIsReportedNotFatal)
{
    struct Case
    {
        int neqn;
        double t, tout, relerr, abserr;
        int iflag;
        const char *message;
    } cases[] = {
        {0, 0, 1, 1e-6, 1e-6, 1, "  NEQN < 1."},
        {3, 1, 1, 1e-6, 1e-6, 1, "  T = TOUT."},
        {3, 0, 1, -1e-6, 1e-6, 1, "  RELERR < 0 or ABSERR < 0."},
        {3, 0, 1, 0, 0, 1, "  max ( RELERR, ABSERR ) <= 0."},
        {3, 0, 1, 1e-6, 1e-6, 0, "  IFLAG = 0 on input."},
    };
    for (const Case &c : cases) {
        DebugCapture capture;
        std::vector<double> y = {1, 0, 0}, work(100 + 21 * 3);
        int iwork[5] = {};
        double t = c.t;
        int iflag = c.iflag;
        AdamsODE(DecayChain, c.neqn, y.data(), t, c.tout, c.relerr, c.abserr, iflag, work.data(), iwork);
        EXPECT_EQ(iflag, 6) << c.message;
        EXPECT_TRUE(capture.Contains("DE - Fatal error!")) << c.message;
        EXPECT_TRUE(capture.Contains(c.message)) << c.message;
        EXPECT_EQ(t, c.t);
        EXPECT_EQ(y[0], 1.0);
    }
    // A continuation from a t that is not where the last call ended.
    {
        DebugCapture capture;
        std::vector<double> y = {1, 0, 0}, work(100 + 21 * 3);
        int iwork[5] = {};
        double t = 0;
        int iflag = 1;
        AdamsODE(DecayChain, 3, y.data(), t, 1.0, 1e-8, 1e-8, iflag, work.data(), iwork);
        ASSERT_EQ(iflag, 2);
        t = 0.5;
        AdamsODE(DecayChain, 3, y.data(), t, 2.0, 1e-8, 1e-8, iflag, work.data(), iwork);
        EXPECT_EQ(iflag, 6);
        EXPECT_TRUE(capture.Contains("  IFLAG is not 1, and T is not equal to TOLD."));
        // An out-of-range flag returns 6 at once, with no message.
        Captured.clear();
        t = 1.0;
        iflag = 7;
        AdamsODE(DecayChain, 3, y.data(), t, 2.0, 1e-8, 1e-8, iflag, work.data(), iwork);
        EXPECT_EQ(iflag, 6);
        EXPECT_TRUE(Captured.isEmpty());
    }
}

TEST(OdeIntegrators, StepLimitAndNegativeFlag)
{
    StepLimitGuard guard;
    IntegratorStepLimit = 200;
    // The oscillator over 1000 s at tight tolerance needs thousands of steps.
    {
        std::vector<double> y = {0, 1}, work(100 + 21 * 2);
        int iwork[5] = {};
        double t = 0;
        int iflag = 1;
        AdamsODE(Oscillator, 2, y.data(), t, 1000.0, 1e-10, 1e-10, iflag, work.data(), iwork);
        EXPECT_TRUE(iflag == 4 || iflag == 5) << iflag;
        EXPECT_EQ(IntegratorStepCount, 200);
        EXPECT_GT(t, 0.0);
        EXPECT_LT(t, 1000.0);
        EXPECT_NEAR(y[0], std::sin(t), 1e-7); // y and t at the point reached
        // Continuing with the returned flag goes on from there.
        IntegratorStepLimit = 50000;
        AdamsODE(Oscillator, 2, y.data(), t, 1000.0, 1e-10, 1e-10, iflag, work.data(), iwork);
        EXPECT_EQ(iflag, 2);
        EXPECT_NEAR(y[0], std::sin(1000.0), 1e-5);
        IntegratorStepLimit = 200;
    }
    {
        std::vector<double> y = {0, 1}, yp(2);
        double t = 0, relerr = 1e-10;
        const int flag = R8_RKF45(Oscillator, 2, y.data(), yp.data(), t, 1000.0, relerr, 1e-10, 1);
        EXPECT_EQ(flag, 4);
        EXPECT_GT(IntegratorStepCount, 200);
        EXPECT_LT(t, 1000.0);
        EXPECT_NEAR(y[0], std::sin(t), 1e-7);
    }
    // A negative flag: the Adams code does not step past TOUT and returns -2.
    {
        IntegratorStepLimit = 50000;
        std::vector<double> y = {1, 0, 0}, work(100 + 21 * 3);
        int iwork[5] = {};
        double t = 0;
        int iflag = -1;
        AdamsODE(DecayChain, 3, y.data(), t, 10.0, 1e-10, 1e-14, iflag, work.data(), iwork);
        EXPECT_EQ(iflag, -2);
        ExpectBateman(y, 10.0, "Adams, not past TOUT");
    }
}

TEST(OdeIntegrators, Rkf45FlagProtocol)
{
    // RELERR below 2 eps + 1e-12 is raised and 3 returned; the next call goes on.
    std::vector<double> y = {1, 0, 0}, yp(3);
    double t = 0, relerr = 1e-20;
    int flag = R8_RKF45(DecayChain, 3, y.data(), yp.data(), t, 10.0, relerr, 1e-14, 1);
    EXPECT_EQ(flag, 3);
    EXPECT_EQ(relerr, 2.0 * std::pow(2.0, -52) + 1e-12);
    flag = R8_RKF45(DecayChain, 3, y.data(), yp.data(), t, 10.0, relerr, 1e-14, flag);
    EXPECT_EQ(flag, 2);
    ExpectBateman(y, 10.0, "RKF45 after raise");
    // A repeated call at t = TOUT: 8, silently.
    {
        DebugCapture capture;
        EXPECT_EQ(R8_RKF45(DecayChain, 3, y.data(), yp.data(), t, 10.0, relerr, 1e-14, 2), 8);
        EXPECT_TRUE(Captured.isEmpty());
    }
    // Single steps with FLAG -1: -2 per step, t advancing.
    {
        std::vector<double> z = {1, 0, 0};
        double tz = 0, re = 1e-8;
        EXPECT_EQ(R8_RKF45(DecayChain, 3, z.data(), yp.data(), tz, 10.0, re, 1e-12, -1), -2);
        EXPECT_GT(tz, 0.0);
        EXPECT_LT(tz, 10.0);
    }
    // Invalid input: message, 8.
    struct Case
    {
        int neqn;
        double relerr, abserr;
        int flag;
        const char *message;
    } cases[] = {{0, 1e-6, 1e-6, 1, "  Invalid input value of NEQN."},
                 {3, -1, 1e-6, 1, "  Invalid input value of RELERR."},
                 {3, 1e-6, -1, 1, "  Invalid input value of ABSERR."},
                 {3, 1e-6, 1e-6, 0, "  Invalid input."},
                 {3, 1e-6, 1e-6, 9, "  Invalid input."},
                 {3, 1e-6, 1e-6, -3, "  Invalid input."}};
    for (const Case &c : cases) {
        DebugCapture capture;
        std::vector<double> z = {1, 0, 0};
        double tz = 0, re = c.relerr;
        EXPECT_EQ(R8_RKF45(DecayChain, c.neqn, z.data(), yp.data(), tz, 1.0, re, c.abserr, c.flag), 8);
        EXPECT_TRUE(capture.Contains("R8_RKF45 - Fatal error!"));
        EXPECT_TRUE(capture.Contains(c.message)) << c.message;
    }
    // A solution that vanishes with ABSERR = 0 gives 5; continuing without
    // raising ABSERR, or ignoring the flag, is reported and returns 8 (the
    // program goes on; the caller starts a new problem with FLAG 1).
    {
        DebugCapture capture;
        std::vector<double> z = {0, 0, 0};
        double tz = 0, re = 1e-6;
        EXPECT_EQ(R8_RKF45(DecayChain, 3, z.data(), yp.data(), tz, 1.0, re, 0.0, 1), 5);
        EXPECT_EQ(R8_RKF45(DecayChain, 3, z.data(), yp.data(), tz, 1.0, re, 0.0, 2), 8);
        EXPECT_TRUE(capture.Contains("  KFLAG = 5 and ABSERR = 0.0"));
        Captured.clear();
        EXPECT_EQ(R8_RKF45(DecayChain, 3, z.data(), yp.data(), tz, 1.0, re, 0.0, 6), 8);
        EXPECT_TRUE(capture.Contains("  Integration cannot be continued."));
        // Raising ABSERR continues (FLAG 5).
        z = {1, 0, 0};
        EXPECT_EQ(R8_RKF45(DecayChain, 3, z.data(), yp.data(), tz, 1.0, re, 1e-12, 1), 2);
    }
}

// The debug time stamp writes the day and the 12-hour clock with leading
// zeros ("%d %B %Y %I:%M:%S %p").
TEST(OdeIntegrators, TimeStampHasLeadingZeros)
{
    EXPECT_EQ(TimeStampText(QDateTime(QDate(2026, 12, 7), QTime(16, 5, 9))), "07 December 2026 04:05:09 PM");
    EXPECT_EQ(TimeStampText(QDateTime(QDate(2026, 3, 21), QTime(9, 30, 0))), "21 March 2026 09:30:00 AM");
}
