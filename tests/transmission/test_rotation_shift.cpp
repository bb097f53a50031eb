// Rotation and shift blocks hand the previous block's distributions on in
// their own frame; the phase-space vector rotation undoes itself.
#include "core/distributions/distribution_set.h"
#include "optics/block_rotate_shift_fit.h"
#include "optics/matrix.h"
#include "reactions/reaction_product_map.h"

#include "tests/transmission/transport_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class RotationShiftTest : public TransportTest
{
protected:
    BLOCK *before = nullptr;
    void SetUp() override
    {
        TransportTest::SetUp();
        before = MakeBlock(BLOCK::Drift, "D", nullptr);
    }
    // The block before: X centred at +2 mm and +3 mrad, Y at -1 mm and -4
    // mrad; the carried set's X and Y positions +2 and -1 mm, angles +3
    // and -4 mrad at every point.
    void Prepare()
    {
        Layout();
        before->ApertureX.PositionCut->SetGaussian(-10, 10, 2, 1);
        before->ApertureY.PositionCut->SetGaussian(-10, 10, -1, 1);
        before->ApertureX.Angle->SetGaussian(-10, 10, 3, 1);
        before->ApertureY.Angle->SetGaussian(-10, 10, -4, 1);
        before->ExitMomentum->SetGaussian(-500, 500, 5500, 50);
        DistributionSet &s = Target()->TargetDistributionSet;
        const double values[] = {1, 0, 0, 2, -1, 3, -4};
        for (int c = ColumnIntensity; c <= ColumnAngleY; ++c)
            if (c != s.argument)
                for (int i = 0; i <= s.Column(c).n; ++i) s.Column(c).values[i] = values[c];
    }
    template <class B> B *Make(int kind) { return static_cast<B *>(MakeBlock(kind, nullptr, nullptr)); }
    static double Mean(distribution *d) { return d->Mean(); }
    static double SetValue(int column) { return Target()->TargetDistributionSet.Column(column).values[3]; }
};

TEST_F(RotationShiftTest, HalfATurnMirrorsTheReactionProductMapInBothPlanes)
{
    OptionsRecord->Reaction = 7;
    ReactionProductMap &map = *Target()->ProductMap;
    map.SetSize(4);
    map.axisX->SetRange(-10, 20);
    const int lit = map.Cell(1, 3);
    map.maps[1][lit] = 2;
    map.maps[3][lit] = 40;
    auto *r = Make<BLOCK_Rotate>(BLOCK::Rotate);
    r->Angle = 180;
    Prepare();
    Ccalc f = Fragment(16, 26, 1);
    r->RotationStep(f);
    // (1, 3) -> (4 - 1, 4 - 3); the X axis turned about 0.
    EXPECT_EQ(map.maps[1][map.Cell(3, 1)], 2);
    EXPECT_EQ(map.maps[3][map.Cell(3, 1)], 40);
    EXPECT_EQ(map.maps[1][lit], 0);
    EXPECT_DOUBLE_EQ(map.axisX->first, -20);
    EXPECT_DOUBLE_EQ(map.axisX->last, 10);
}

} // namespace

TEST_F(RotationShiftTest, RotationsExchangeAndMirrorThePlanes)
{
    // angle, then the expected X and Y centres (positions, angles) behind it.
    struct Case
    {
        double angle, x, y, ax, ay;
    };
    const Case cases[] = {
        {45, 2, -1, 3, -4},   // only handed on
        {180, -2, 1, -3, 4},  // both planes mirrored
        {-90, 1, 2, 4, 3},    // exchanged, then X mirrored
        {90, -1, -2, -4, -3}, // exchanged, then Y mirrored
    };
    for (const Case &c : cases) {
        auto *r = Make<BLOCK_Rotate>(BLOCK::Rotate);
        r->Angle = c.angle;
        Prepare();
        Ccalc f = Fragment(16, 26, 1);
        r->RotationStep(f);
        EXPECT_NEAR(Mean(r->ApertureX.PositionCut), c.x, 1e-6) << c.angle;
        EXPECT_NEAR(Mean(r->ApertureY.PositionCut), c.y, 1e-6) << c.angle;
        EXPECT_NEAR(Mean(r->ApertureX.PositionUncut), c.x, 1e-6) << c.angle;
        EXPECT_NEAR(Mean(r->ApertureX.Angle), c.ax, 1e-6) << c.angle;
        EXPECT_NEAR(Mean(r->ApertureY.Angle), c.ay, 1e-6) << c.angle;
        EXPECT_NEAR(SetValue(ColumnX), c.x, 1e-12) << c.angle;
        EXPECT_NEAR(SetValue(ColumnY), c.y, 1e-12) << c.angle;
        EXPECT_NEAR(SetValue(ColumnAngleX), c.ax, 1e-12) << c.angle;
        EXPECT_NEAR(SetValue(ColumnAngleY), c.ay, 1e-12) << c.angle;
        EXPECT_NEAR(Mean(r->ExitMomentum), 5500, 1e-6);
        delete r;
    }
}

TEST_F(RotationShiftTest, AShiftMovesPositionsAndAnglesTheOtherWay)
{
    auto *s = Make<BLOCK_Shift>(BLOCK::Shift);
    s->Offsets[0] = 0.5;  // x, mm
    s->Offsets[1] = 1.5;  // theta, mrad
    s->Offsets[2] = 0;    // y
    s->Offsets[3] = -2.0; // phi
    Prepare();
    Ccalc f = Fragment(16, 26, 1);
    s->ShiftStep(f);
    EXPECT_NEAR(Mean(s->ApertureX.PositionCut), 1.5, 1e-6);
    EXPECT_NEAR(Mean(s->ApertureX.PositionUncut), 1.5, 1e-6);
    EXPECT_NEAR(Mean(s->ApertureY.PositionCut), -1, 1e-6);
    EXPECT_NEAR(Mean(s->ApertureX.Angle), 1.5, 1e-6);
    EXPECT_NEAR(Mean(s->ApertureY.Angle), -2, 1e-6);
    EXPECT_NEAR(SetValue(ColumnX), 1.5, 1e-12);
    EXPECT_NEAR(SetValue(ColumnY), -1, 1e-12);
    EXPECT_NEAR(SetValue(ColumnAngleX), 1.5, 1e-12);
    EXPECT_NEAR(SetValue(ColumnAngleY), -2, 1e-12);

    // No offsets: only handed on.
    for (int k = 0; k < 4; ++k) s->Offsets[k] = 0;
    Prepare();
    s->ShiftStep(f);
    EXPECT_NEAR(Mean(s->ApertureX.PositionCut), 2, 1e-6);
    EXPECT_NEAR(Mean(s->ApertureY.Angle), -4, 1e-6);
    EXPECT_NEAR(SetValue(ColumnX), 2, 1e-12);
    EXPECT_NEAR(SetValue(ColumnAngleY), -4, 1e-12);
}

TEST(RotateTransverse, TurningAndTurningBackRestoresTheVector)
{
    for (double angle : {0.0, 30.0, -90.0, 180.0, 217.5}) {
        MATRIX v(6, 1), turned(6, 1), back(6, 1);
        const double x[4] = {1.5, -2.25, 3.125, 0.75};
        for (int i = 0; i < 4; ++i) v(i, 0) = x[i];
        v.RotateTransverse(turned, angle, 1);
        back.RotateTransverse(turned, angle, 0);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(back(i, 0), x[i], 1e-15) << angle;
        // Turning by -90 degrees: x' = -y, y' = x (to the precision of the
        // degree-to-radian factor 0.017453292519943).
        if (angle == -90.0) {
            EXPECT_NEAR(turned(0, 0), -x[2], 1e-12);
            EXPECT_NEAR(turned(2, 0), x[0], 1e-12);
        }
    }
}

TEST_F(RotationShiftTest, InWideKinematicsTheReactionProductMapTurnsAndShiftsWithTheFrame)
{
    OptionsRecord->Reaction = 3; // fission-type kinematics
    ReactionProductMap &map = *Target()->ProductMap;
    map.SetSize(4);
    const int lit = map.Cell(1, 3);
    map.maps[0][lit] = 1;
    map.maps[2][lit] = 50;
    map.workingX->SetGaussian(-5, 5, 0, 1);
    auto *r = Make<BLOCK_Rotate>(BLOCK::Rotate);
    r->Angle = 90;
    auto *s = Make<BLOCK_Shift>(BLOCK::Shift);
    s->Offsets[1] = 2; // theta, mrad
    Prepare();
    Ccalc f = Fragment(16, 26, 1);
    r->RotationStep(f);
    // Exchanged, (1, 3) -> (3, 1), then Y mirrored: (3, 4 - 1).
    EXPECT_EQ(map.maps[0][map.Cell(3, 3)], 1);
    EXPECT_EQ(map.maps[2][map.Cell(3, 3)], 50);
    EXPECT_EQ(map.maps[0][lit], 0);

    // A shift in angle moves the map's angle axis and its kept beam spread,
    // not the set's angles.
    const double axis = Mean(map.Axis(0)), working = Mean(map.workingX.get());
    const double angle = SetValue(ColumnAngleX);
    s->ShiftStep(f);
    EXPECT_NEAR(Mean(map.Axis(0)), axis + 2, 1e-9);
    EXPECT_NEAR(Mean(map.workingX.get()), working - 2, 1e-9);
    EXPECT_EQ(SetValue(ColumnAngleX), angle);
}
