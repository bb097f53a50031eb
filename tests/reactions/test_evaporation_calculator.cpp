// The evaporation calculator's starting values, result-file names and the
// last-Z protocol on the shared globals.
#include "reactions/evaporation_calculator.h"

#include "core/crosssections/user_cross_sections.h"
#include "core/distributions/run_control.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "reactions/csev_file.h"
#include "core/nuclei/element.h"
#include "reactions/reaction_settings.h"
#include "tests/support/cascade_fixture.h"
#include "tests/support/last_z_fixture.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <cmath>

namespace {

// Hand cases of the window rules: two positive energies, one positive, none,
// and windows narrower than 0.2 MeV widened about their mean.
TEST(EvaporationCalculatorStart, ExcitationWindowFromEntranceAndExit)
{
    struct Case
    {
        double entrance, exit, low, high;
    } cases[] = {
        {30.0, 29.9, 29.85, 30.05}, // narrower than 0.2: centred on 29.95
        {40.0, 30.0, 30.0, 40.0},   {25.0, -3.0, 0.0, 25.0}, // exit not positive: low 0
        {-2.0, 20.0, 9.9, 10.1},    // entrance not positive: high 0, low 20, then centred on 10
        {0.0, 0.0, 0.0, 0.1},       {-5.0, -1.0, 0.0, 0.1},
        {0.05, 0.0, 0.0, 0.125}, // centred on 0.025, not below 0
    };
    for (const Case &c : cases) {
        const ExcitationWindow w = ExcitationWindowOf(c.entrance, c.exit);
        EXPECT_NEAR(w.low, c.low, 1e-12) << c.entrance << " " << c.exit;
        EXPECT_NEAR(w.high, c.high, 1e-12) << c.entrance << " " << c.exit;
    }
}

TEST(EvaporationCalculatorStart, InitialCrossSectionAndLastZ)
{
    EXPECT_DOUBLE_EQ(InitialCrossSectionOf(1, 2, 3), 2.0);    // (1 + 4 + 3) / 4
    EXPECT_DOUBLE_EQ(InitialCrossSectionOf(0, 0, 0), 1e-12);  // never below 1e-12 mb
    EXPECT_DOUBLE_EQ(InitialCrossSectionOf(-4, 0, 0), 1e-12);
    struct Case
    {
        int initialZ, settingZ, lastZ;
    } cases[] = {{20, 16, 15}, {8, 20, 7}, {20, 1, 0}, {0, 5, 0}};
    for (const Case &c : cases) EXPECT_EQ(InitialLastZ(c.initialZ, c.settingZ), c.lastZ);
}

QDateTime SeventhOfMarch()
{
    return QDateTime(QDate(2026, 3, 7), QTime(9, 5));
}

class EvaporationFileNames : public CascadeTest
{
protected:
    void SetUp() override
    {
        CascadeTest::SetUp();
        savedCsev = CsevFileName;
        EvaporationFileClock = SeventhOfMarch;
        WorkDir = "/data/runs/";
    }
    void TearDown() override
    {
        CsevFileName = savedCsev;
        EvaporationFileClock = [] { return QDateTime::currentDateTime(); };
        CascadeTest::TearDown();
    }
    QString savedCsev;
};

TEST_F(EvaporationFileNames, ByModeNucleusTargetAndClock)
{
    // The fixture's target is beryllium-9.
    CsevFileName = "sets/pickup_run.csev";
    const Celement argon(18, 22), helium(2, 2);
    struct Case
    {
        int mode;
        const Celement &nucleus;
        bool afterCsev;
        const char *cs, *pd, *fission;
    } cases[] = {
        {1, argon, false, "/data/runs/04018_00904.wcs", "/data/runs/04018_00904.wpd",
         "/data/runs/04018_00904.wfcs"},
        {0, argon, false, "/data/runs/f40Ar.wcs", "/data/runs/f40Ar.wpd", "/data/runs/f40Ar.wfcs"},
        {0, helium, false, "/data/runs/f 4He.wcs", "/data/runs/f 4He.wpd", "/data/runs/f 4He.wfcs"},
        {2, argon, false, "/data/runs/file_3_7_-_ 9_05.wcs", "/data/runs/file_3_7_-_ 9_05.wpd",
         "/data/runs/file_3_7_-_ 9_05.wfcs"},
        // Named after the CSEV file: the extensions lose their "w".
        {2, argon, true, "/data/runs/pickup_run.cs", "/data/runs/pickup_run.pd", "/data/runs/pickup_run.fcs"},
        {0, argon, true, "/data/runs/f40Ar.wcs", "/data/runs/f40Ar.wpd", "/data/runs/f40Ar.wfcs"},
    };
    for (const Case &c : cases) {
        const EvaporationResultPaths p = EvaporationResultFiles(c.mode, c.nucleus, c.afterCsev);
        EXPECT_EQ(p.cs.toStdString(), c.cs);
        EXPECT_EQ(p.pd.toStdString(), c.pd);
        EXPECT_EQ(p.fission.toStdString(), c.fission);
    }
}

// The last-Z protocol: every answer's effect on the globals.
using LastZProtocol = LastZTest;

TEST_F(LastZProtocol, CalculateCancelAndManualAnswers)
{
    struct Case
    {
        int askBefore;
        bool byZ;
        double typed;
        bool accepted;
        int lastZ, input, askAfter;
    } cases[] = {
        {2, false, 12, true, 1, 50, 3},   // "All nuclei": Z 1, the input untouched
        {2, true, 12.9, true, 12, 12, 3}, // truncated
        {1, true, 8, true, 8, 8, 1},      // only mode 2 changes
        {2, true, 0.5, false, 77, 0, 2},  // below 1: refused, the typed value kept as input
        {2, true, std::nan(""), false, 77, 0, 2},
    };
    for (const Case &c : cases) {
        LastZAskMode = c.askBefore;
        LastZToCalculate = 77;
        LastZInput = 50;
        EXPECT_EQ(LastZCalculate(c.byZ, c.typed), c.accepted) << c.typed;
        EXPECT_EQ(LastZToCalculate, c.lastZ) << c.typed;
        EXPECT_EQ(LastZInput, c.input) << c.typed;
        EXPECT_EQ(LastZAskMode, c.askAfter) << c.typed;
        EXPECT_EQ(StopFlag, 0);
    }

    for (int ask : {1, 2, 3}) {
        LastZAskMode = ask;
        StopFlag = 0;
        LastZCancel();
        EXPECT_EQ(StopFlag, 1);
        EXPECT_EQ(LastZAskMode, ask == 2 ? 0 : ask);
    }

    // A manual cross section: stored under the current mechanism, kind -1,
    // the user file as source, the run stopped.
    OptionsRecord->Reaction = 1;
    OptionsRecord->CrossSection_FitFile = 0;
    StopFlag = 0;
    LastZAskMode = 2;
    int kind = 1;
    const Celement fragment(50, 70);
    EXPECT_FALSE(LastZManual(fragment, 0, kind));
    EXPECT_FALSE(LastZManual(fragment, -3, kind));
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(StopFlag, 0);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(LastZManual(fragment, 0.25, kind));
    EXPECT_EQ(kind, -1);
    EXPECT_EQ(list.CrossSection(fragment, 1), 0.25);
    EXPECT_EQ(list.Find(fragment, 0), -777);
    EXPECT_EQ(OptionsRecord->CrossSection_FitFile, 1);
    EXPECT_EQ(StopFlag, 1);
    EXPECT_EQ(LastZAskMode, 0);
}

TEST_F(LastZProtocol, ImmediateAnswersOfferAndWaiting)
{
    struct Case
    {
        int ask;
        unsigned char stop;
        LastZImmediate answer;
    } cases[] = {
        {1, 0, LastZImmediate::Wait},      {2, 0, LastZImmediate::Wait},
        {3, 0, LastZImmediate::Calculate}, {0, 0, LastZImmediate::Calculate},
        {3, 1, LastZImmediate::Decline}, // a raised flag declines before all
        {1, 1, LastZImmediate::Decline},
    };
    for (const Case &c : cases) {
        LastZAskMode = c.ask;
        StopFlag = c.stop;
        EXPECT_EQ(LastZImmediateAnswer(), c.answer) << c.ask << " " << int(c.stop);
    }
    StopFlag = 0;

    // The offer: never above the fragment; a stored 0 or one above the beam
    // (Z 20) falls back to the lighter of fragment and current fragment.
    current.SetNucleus(Celement(12, 14));
    struct Offer
    {
        int input, fragmentZ, offered;
    } offers[] = {{130, 15, 15}, {10, 15, 10}, {0, 15, 12}, {130, 25, 12}, {-4, 9, 9}};
    for (const Offer &o : offers) {
        LastZInput = o.input;
        EXPECT_EQ(LastZOffer(o.fragmentZ), o.offered) << o.input << " " << o.fragmentZ;
        EXPECT_EQ(LastZInput, o.offered);
    }

    LastZAutoCloseMs = 5000;
    UnattendedRunFlag = 0;
    EXPECT_EQ(LastZWaitMs(), 5000);
    UnattendedRunFlag = 1;
    EXPECT_EQ(LastZWaitMs(), 1);
}

TEST_F(LastZProtocol, SecondaryReactionAnswers)
{
    struct Case
    {
        int srMode;
        double typed;
        bool accepted;
        int z, n;
    } cases[] = {
        {0, 12, true, 1, 0},  // all nuclei
        {1, 12.7, true, 12, 20}, // down to Z with the N limit
        {2, 12, true, 12, 0},    // the leftmost isotope
        {1, 0, false, 18, 26},   {2, -3, false, 18, 26},
    };
    for (const Case &c : cases) {
        LastZAskMode = 2;
        Celement nucleus(18, 26);
        EXPECT_EQ(LastZSecondaryCalculate(c.srMode, c.typed, 20, nucleus), c.accepted);
        EXPECT_EQ(nucleus.Z, c.z);
        EXPECT_EQ(nucleus.N, c.n);
        EXPECT_EQ(LastZAskMode, c.accepted ? 3 : 2);
    }
}

} // namespace
