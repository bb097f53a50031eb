#include "optics/block_apertures.h"

#include "core/distributions/distribution.h"
#include "core/state/globals.h"

#include <gtest/gtest.h>

namespace {

SlitInterval Interval(double lower, double upper, double minus, double plus, int symmetric = 0)
{
    SlitInterval s(-20, 20, true);
    s.LowerLimit = lower;
    s.UpperLimit = upper;
    s.MinusEdge = minus;
    s.PlusEdge = plus;
    s.Symmetric = symmetric;
    return s;
}

} // namespace

TEST(BlockAperture, NewApertureDefaults)
{
    BlockAperture a;
    EXPECT_EQ(a.Slits.MinusEdge, -20);
    EXPECT_EQ(a.Slits.PlusEdge, 20);
    EXPECT_EQ(a.Slits.LowerLimit, -100);
    EXPECT_EQ(a.Slits.UpperLimit, 100);
    EXPECT_EQ(a.Slits.Use, 1);
    EXPECT_EQ(a.Slits.Show, 1);
    EXPECT_EQ(a.Slits.UseApp, 1);
    EXPECT_EQ(a.Acceptance, 1000);
    EXPECT_EQ(a.AcceptanceOn, 0);
    EXPECT_EQ(a.SlitFactor, 1);
    EXPECT_EQ(a.AngleFactor, 1);
    // Distributions over the slit edges and the acceptance, with the global point count.
    ASSERT_NE(a.PositionUncut, nullptr);
    EXPECT_EQ(a.PositionUncut->first, -20);
    EXPECT_EQ(a.PositionUncut->last, 20);
    EXPECT_EQ(a.PositionUncut->n, DistributionPointCount);
    EXPECT_STREQ(a.PositionCut->unit, "oc_S");
    EXPECT_EQ(a.Angle->first, -1000);
    EXPECT_EQ(a.Angle->last, 1000);
    EXPECT_STREQ(a.Angle->unit, "o_A");
}

TEST(BlockAperture, RebuildFollowsEdgesAcceptanceAndPointCount)
{
    BlockAperture a;
    a.Slits.SetEdges(-3, 7, 0, 0);
    a.Acceptance = 25;
    const int32_t saved = DistributionPointCount;
    DistributionPointCount = 10;
    a.Rebuild();
    DistributionPointCount = saved;
    EXPECT_EQ(a.PositionCut->first, -3);
    EXPECT_EQ(a.PositionCut->last, 7);
    EXPECT_EQ(a.PositionCut->n, 10);
    EXPECT_EQ(a.Angle->first, -25);
    EXPECT_EQ(a.Angle->last, 25);
}

TEST(SlitInterval, SetEdgesModesAndClamping)
{
    struct Case
    {
        double m, p;
        int request, mode;
        double minus, plus;
        bool corrected;
    };
    const Case cases[] = {
        {5, -3, 0, 0, -3, 5, true},        // crossed: exchanged
        {5, -3, 0, 2, -4, -3, true},       // crossed: minus edge moved to plus - 1
        {5, -3, 0, 3, 5, 6, true},         // crossed: plus edge moved to minus + 1
        {5, -3, 0, 1, 5, -3, false},       // keep: stored as given
        {-150, 30, 0, 0, -100, 30, true},  // clamped to the lower limit
        {-10, 500, 0, 1, -10, 500, false}, // keep: no clamping
        {-10, 10, 1, 0, -10, 10, false},   // symmetric request honoured
        {-3, 5, 0, 0, -3, 5, true},        // an asymmetric interval reports its cleared symmetry
        {-150, -120, 0, 0, -100, -100, true}, // both beyond the lower limit: both at it, never crossed
        {120, 150, 0, 0, 100, 100, true},     // both beyond the upper limit
    };
    for (const Case &c : cases) {
        SlitInterval s(-20, 20, true);
        s.Symmetric = 0;
        EXPECT_EQ(s.SetEdges(c.m, c.p, c.request, c.mode), c.corrected)
            << c.m << " " << c.p << " mode " << c.mode;
        EXPECT_EQ(s.MinusEdge, c.minus);
        EXPECT_EQ(s.PlusEdge, c.plus);
    }

    SlitInterval s(-20, 20, true);
    EXPECT_FALSE(s.SetEdges(-10, 10, 1, 0));
    EXPECT_EQ(s.Symmetric, 1);
    // An asymmetric opening of a symmetric interval clears the flag and says so.
    EXPECT_TRUE(s.SetEdges(-150, 30, 0, 0));
    EXPECT_EQ(s.Symmetric, 0);
    EXPECT_EQ(s.MinusEdge, -100);
}

TEST(SlitInterval, WidthCentreMoveAndWidth)
{
    SlitInterval s = Interval(-100, 100, -5, 15);
    EXPECT_EQ(s.Width(), 20);
    EXPECT_EQ(s.Centre(), 5);
    // Crossed edges (stored in keep mode): -(plus + minus).
    SlitInterval crossed = Interval(-100, 100, 5, -3);
    EXPECT_EQ(crossed.Width(), -2);

    SlitInterval sym = Interval(-100, 100, -5, 5, 1);
    sym.MoveCentre(10);
    EXPECT_EQ(sym.Symmetric, 0);
    EXPECT_EQ(sym.MinusEdge, 5);
    EXPECT_EQ(sym.PlusEdge, 15);
    sym.SetWidth(-4);
    EXPECT_EQ(sym.MinusEdge, 8);
    EXPECT_EQ(sym.PlusEdge, 12);
}

TEST(SlitInterval, SymmetricOpeningAndSingleEdges)
{
    SlitInterval s = Interval(-100, 100, -5, 15);
    EXPECT_TRUE(s.SetSymmetricOpening(0, 0));
    EXPECT_EQ(s.MinusEdge, -1);
    EXPECT_EQ(s.PlusEdge, 1);

    SlitInterval sym = Interval(-100, 100, -5, 5, 1);
    EXPECT_FALSE(sym.SetMinusEdge(-8, 0));
    EXPECT_EQ(sym.MinusEdge, -8);
    EXPECT_EQ(sym.PlusEdge, 8);
    EXPECT_TRUE(sym.SetMinusEdge(6, 0)); // a positive minus edge of a symmetric pair
    EXPECT_EQ(sym.MinusEdge, -6);
    EXPECT_TRUE(sym.SetPlusEdge(-7, 0));
    EXPECT_EQ(sym.PlusEdge, 7);

    SlitInterval free = Interval(-100, 100, -5, 5);
    EXPECT_TRUE(free.SetPlusEdge(9, 0)); // asymmetric: the symmetry is cleared and reported
    EXPECT_EQ(free.MinusEdge, -5);
    EXPECT_EQ(free.PlusEdge, 9);
    EXPECT_TRUE(free.SetMinusEdge(12, 0)); // crossed: exchanged
    EXPECT_EQ(free.MinusEdge, 9);
    EXPECT_EQ(free.PlusEdge, 12);
}

TEST(SlitInterval, SwitchToSymmetricAndReflect)
{
    SlitInterval s = Interval(-30, 80, -5, 15);
    EXPECT_TRUE(s.SetSymmetric(true, 0));
    EXPECT_EQ(s.LowerLimit, -80);
    EXPECT_EQ(s.UpperLimit, 80);
    EXPECT_EQ(s.MinusEdge, -10);
    EXPECT_EQ(s.PlusEdge, 10);
    EXPECT_FALSE(s.SetSymmetric(false, 0));
    EXPECT_EQ(s.Symmetric, 0);
    EXPECT_EQ(s.PlusEdge, 10);

    SlitInterval r = Interval(-30, 80, -5, 15);
    EXPECT_EQ(r.Reflect(), -15);
    EXPECT_EQ(r.MinusEdge, -15);
    EXPECT_EQ(r.PlusEdge, 5);
    EXPECT_EQ(r.LowerLimit, -80);
    EXPECT_EQ(r.UpperLimit, 30);
}

TEST(SlitInterval, LimitEditors)
{
    // A lower limit above the upper one: mode 0 exchanges the limits.
    SlitInterval s = Interval(-100, 100, -5, 5);
    EXPECT_TRUE(s.SetLowerLimit(150, 0));
    EXPECT_EQ(s.LowerLimit, 100);
    EXPECT_EQ(s.UpperLimit, 150);
    EXPECT_EQ(s.MinusEdge, 100); // edges clamped into the new limits,
    EXPECT_EQ(s.PlusEdge, 100);  // the plus edge too: none is left outside
    // Equal to the upper one: the upper limit moves one above.
    SlitInterval e = Interval(-100, 100, -5, 5);
    EXPECT_TRUE(e.SetLowerLimit(100, 0));
    EXPECT_EQ(e.UpperLimit, 101);
    EXPECT_EQ(e.MinusEdge, 100);
    EXPECT_EQ(e.PlusEdge, 100);
    // Limits moved below both edges: the edges meet at the upper limit and
    // do not cross.
    SlitInterval below = Interval(-100, 100, 20, 30);
    EXPECT_TRUE(below.SetUpperLimit(10, 2));
    EXPECT_EQ(below.MinusEdge, 10);
    EXPECT_EQ(below.PlusEdge, 10);
    // Mode 2 moves the lower limit, mode 3 the upper one.
    SlitInterval m2 = Interval(-100, 100, -5, 5);
    m2.SetLowerLimit(150, 2);
    EXPECT_EQ(m2.LowerLimit, 99);
    SlitInterval m3 = Interval(-100, 100, -5, 5);
    m3.SetUpperLimit(-150, 3);
    EXPECT_EQ(m3.UpperLimit, -99);
    SlitInterval u2 = Interval(-100, 100, -5, 5);
    u2.SetUpperLimit(-150, 2);
    EXPECT_EQ(u2.LowerLimit, -151);

    // Symmetric intervals keep symmetric limits.
    SlitInterval sym = Interval(-100, 100, -5, 5, 1);
    EXPECT_TRUE(sym.SetLowerLimit(-40, 0));
    EXPECT_EQ(sym.UpperLimit, 40);
    EXPECT_TRUE(sym.SetUpperLimit(0, 0)); // a vanishing limit becomes +-1
    EXPECT_EQ(sym.LowerLimit, -1);
    EXPECT_EQ(sym.UpperLimit, 1);
    EXPECT_EQ(sym.MinusEdge, -1);
    EXPECT_EQ(sym.PlusEdge, 1);

    // A valid change of one limit of a free interval is no correction.
    SlitInterval free = Interval(-100, 100, -5, 5);
    EXPECT_FALSE(free.SetUpperLimit(50, 0));
}

TEST(SlitInterval, CopyAndAssign)
{
    SlitInterval source = Interval(-30, 30, -40, 10);
    source.Use = 0;
    source.Show = 0;
    SlitInterval copy(-20, 20, true);
    EXPECT_TRUE(copy.CopyValidated(source)); // the minus edge is clamped to the copied limit
    EXPECT_EQ(copy.MinusEdge, -30);
    EXPECT_EQ(copy.PlusEdge, 10);
    EXPECT_EQ(copy.Use, 0);
    EXPECT_EQ(copy.Show, 0);

    SlitInterval asIs(-20, 20, true);
    asIs.Assign(source);
    EXPECT_EQ(asIs.MinusEdge, -40);
    EXPECT_EQ(asIs.Symmetric, 0);
    SlitInterval symSource = Interval(-30, 30, -6, 6, 1);
    asIs.Assign(symSource);
    EXPECT_EQ(asIs.Symmetric, 1);
}

TEST(TargetDistributionGroup, EmptyMembersFollowPointCount)
{
    TargetDistributionGroup g;
    for (distribution *d : g.Members) {
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->n, DistributionPointCount);
    }
    const int32_t saved = DistributionPointCount;
    DistributionPointCount = 12;
    g.Reset();
    DistributionPointCount = saved;
    EXPECT_EQ(g.Members[6]->n, 12);
}
