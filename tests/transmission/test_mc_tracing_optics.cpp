// The optics step of the event tracing: a hand-chosen ray through
// hand-set first- and second-order maps, angles clipped at 1050 mrad, the
// electric dipole's rigidity deviation, shift blocks, the time the RF
// separator and the buncher get, and the Wien filter's dispersion put back.
#include "tests/transmission/tracing_fixture.h"

#include "optics/block_buncher.h"
#include "optics/block_ed.h"
#include "optics/block_kicker.h"
#include "optics/block_rotate_shift_fit.h"
#include "optics/block_wien.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class TracingOpticsTest : public TracingTest
{
protected:
    // One event of the beam itself observed at the block; its snapshot there.
    const double *TraceTo(BLOCK *b, int expected = 1)
    {
        run = BeamRun(MClocation(0, b, b, b), MClocation(2, b, b, b));
        EXPECT_EQ(run->Prepare(), 2);
        double x, y;
        EXPECT_EQ(run->TraceEvent(x, y), expected);
        return b->McSnapshot;
    }
    // A block of length 0 whose own first-order map is the identity.
    static BLOCK_Drift *Identity()
    {
        BLOCK_Drift *d = Drift(0);
        d->Maps.Own.SetIdentity();
        return d;
    }
    std::unique_ptr<MCtransmission> run;
};

double Speed(double E)
{
    const double gamma = 1 + E / 931.494061;
    return 0.299792458 * std::sqrt(1 - 1 / (gamma * gamma));
}

} // namespace

TEST_F(TracingOpticsTest, SecondOrderMovesTheRayByTheBlocksOwnTerms)
{
    // x = 2 mm, theta = 3 mrad, y = 1 mm, phi = 4 mrad.
    BeamAxisOffset[0] = 2;
    BeamAxisOffset[1] = 3;
    BeamAxisOffset[2] = 1;
    BeamAxisOffset[3] = 4;
    BLOCK_Drift *d = Identity();
    d->Maps.Own(0, 1) = 0.5; // x += 0.5 theta
    d->Maps.OwnSecond[0](1, 1) = 0.5; // (x|theta theta)
    d->Maps.OwnSecond[0](1, 0) = 0.2; // (x|theta x)
    d->Maps.OwnSecond[2](3, 3) = -0.1; // (y|phi phi)
    d->Maps.OwnSecond[1](3, 2) = 2; // (theta|phi y)
    OptionsRecord->HighOrder = 1;
    const double *first = TraceTo(d);
    EXPECT_NEAR(first[0], 2 + 0.5 * 3, 1e-5);
    EXPECT_NEAR(first[1], 3, 1e-5);
    EXPECT_NEAR(first[2], 1, 1e-5);
    OptionsRecord->HighOrder = 2;
    const double *second = TraceTo(d);
    EXPECT_NEAR(second[0], 2 + 1.5 + 0.5 * 9 + 0.2 * 3 * 2, 1e-5);
    EXPECT_NEAR(second[1], 3 + 2 * 4 * 1, 1e-5);
    EXPECT_NEAR(second[2], 1 - 0.1 * 16, 1e-5);
    EXPECT_NEAR(second[3], 4, 1e-5);
}

TEST_F(TracingOpticsTest, AnglesAreClippedAt1050Mrad)
{
    BeamAxisOffset[0] = 2;
    BeamAxisOffset[2] = -2;
    BLOCK_Drift *d = Identity();
    d->Maps.Own(1, 0) = 1000; // theta += 1000 x: 2000 mrad
    d->Maps.Own(3, 2) = 1000; // phi: -2000 mrad
    const double *v = TraceTo(d);
    EXPECT_NEAR(v[1], 1050, 1e-9);
    EXPECT_NEAR(v[3], -1050, 1e-9);
    // The speed is kept: the direction is (tan 1.05, -tan 1.05, 1) scaled to it.
    EXPECT_NEAR(v[18], Speed(100) * 100, 1e-9);
    const double t = std::tan(1.05);
    EXPECT_NEAR(v[19], 100 * Speed(100) / std::sqrt(2 * t * t + 1), 1e-9);
}

TEST_F(TracingOpticsTest, ElectricDipoleDeviationFromItsRigidity)
{
    // E rho of 12C6+ at 100 MeV/u: M gamma beta^2 K / q with the program's
    // electric-rigidity constant K = 9.32764e8 V per u (u c^2 / e would be 9.31494e8).
    const double gamma = 1 + 100 / 931.494061, beta = std::sqrt(1 - 1 / (gamma * gamma));
    const double M = Creglage(6, 6, 6).IonMass(6);
    const double Erho = M * gamma * beta * beta * 9.32764e8 / 6; // V
    auto *ed = static_cast<BLOCK_ED *>(MakeBlock(BLOCK::ElectrostaticDipole, nullptr, nullptr));
    ed->ApertureX.Slits.Use = ed->ApertureY.Slits.Use = 0;
    ed->length = 0;
    ed->Radius = 5;
    ed->ElectricField = 0.99 * Erho / (5 * 1000); // R0 = 0.99 E rho
    ed->Maps.Own.SetIdentity();
    ed->Maps.Own(0, 5) = 1; // x shows delta
    const double *v = TraceTo(ed);
    EXPECT_NEAR(v[0], 0.5 * (1 / 0.99 - 1) * 100, 1e-6);
}

TEST_F(TracingOpticsTest, ShiftBlockSubtractsItsShifts)
{
    BeamAxisOffset[0] = 10;
    auto *shift = static_cast<BLOCK_Shift *>(MakeBlock(BLOCK::Shift, nullptr, nullptr));
    shift->ApertureX.Slits.Use = shift->ApertureY.Slits.Use = 0;
    shift->length = 0;
    for (int i = 0; i < 4; ++i) shift->Offsets[i] = i + 1;
    const double *v = TraceTo(shift);
    EXPECT_NEAR(v[0], 10 - 1, 1e-5);
    EXPECT_NEAR(v[1], -2, 1e-5);
    EXPECT_NEAR(v[2], -3, 1e-5);
    EXPECT_NEAR(v[3], -4, 1e-5);
}

TEST_F(TracingOpticsTest, RfDevicesGetTheTimeAtTheirEntrance)
{
    TofRfShift = 7;
    Drift(10);
    auto *kicker = static_cast<BLOCK_Kicker *>(MakeBlock(BLOCK::RfSeparator, nullptr, nullptr));
    kicker->ApertureX.Slits.Use = kicker->ApertureY.Slits.Use = 0;
    kicker->Plane = 0;
    kicker->Maps.Own.SetIdentity();
    kicker->length = 0;
    const double t = 7 + 10 / Speed(100); // t0 + time of flight to the entrance (no bunch length)
    const double *v = TraceTo(kicker);
    Creglage carbon(6, 6, 6);
    const double d = kicker->Deflection(carbon, 100, t);
    ASSERT_NE(d, 0);
    EXPECT_NEAR(v[0], d, 1e-5);
    // The direction turned by atan(|d| / (1000 L)) towards the deflection.
    const double L = kicker->DriftAfter > 0 ? kicker->DriftAfter : 1;
    EXPECT_NEAR(v[1], std::copysign(1000 * std::atan(std::fabs(d) / (1000 * L)), d), 1e-6);
    delete kicker;

    auto *buncher = static_cast<BLOCK_Buncher *>(MakeBlock(BLOCK::RfBuncher, nullptr, nullptr));
    buncher->ApertureX.Slits.Use = buncher->ApertureY.Slits.Use = 0;
    const double *w = TraceTo(buncher);
    const double E = buncher->TrackIon(carbon, 100, t);
    const double timeAfter = buncher->RunningTime;
    EXPECT_NEAR(w[7], E, 1e-9);
    EXPECT_NEAR(w[16], timeAfter - 7, 1e-9); // the block's time after, less t0
}

TEST_F(TracingOpticsTest, WienFilterDispersionIsPutBackAfterEachIon)
{
    auto *wien = static_cast<BLOCK_Wien *>(MakeBlock(BLOCK::Wien, nullptr, nullptr));
    wien->ApertureX.Slits.Use = wien->ApertureY.Slits.Use = 0;
    wien->CalcMatrix(false);
    // The setting's dispersion as the block stores it; every ion writes its
    // own into the map while it crosses.
    const int row = 2 * wien->Plane;
    wien->StoredDispersion = 0.123;
    wien->Maps.Own(row, 5) = 0.123;
    for (int i = 0; i < 3; ++i) {
        wien->Maps.Own(row, 5) = 0.5; // as an earlier ion could have left it
        TraceTo(wien);
        EXPECT_EQ(wien->Maps.Own(row, 5), 0.123);
    }
}
