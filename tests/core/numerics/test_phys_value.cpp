/*
 * Checks a linear scale that holds factor and offset for raw to physical along with their
 * inverses. Setting one direction derives the other, so the conversions undo each other. The
 * forward flag tells which direction was given.
 */
#include "core/numerics/phys_value.h"

#include <gtest/gtest.h>

TEST(PhysValue, BothDirectionsStayConsistent)
{
    PhysValue v("ns");
    // physical = 2 raw + 10  <=>  raw = 0.5 physical - 5
    EXPECT_DOUBLE_EQ(v.SetForward(2, 10), 0.5);
    EXPECT_DOUBLE_EQ(v.inverseOffset, -5);
    EXPECT_EQ(v.forward, 1);
    EXPECT_DOUBLE_EQ(v.ToRaw(v.ToPhysical(123.0)), 123.0);

    EXPECT_DOUBLE_EQ(v.SetInverse(0.5, -5), 2);
    EXPECT_DOUBLE_EQ(v.offset, 10);
    EXPECT_EQ(v.forward, 0);

    // A zero factor is kept finite in both directions.
    v.SetForward(0, 3);
    EXPECT_EQ(v.factor, 1e-20);
    EXPECT_EQ(v.inverseFactor, 1e20);
    // The derived offset is minus the given offset times the derived factor: -3 * 1e20.
    EXPECT_DOUBLE_EQ(v.inverseOffset, -3e20);
    v.SetInverse(0, 4);
    EXPECT_EQ(v.inverseFactor, 1e-20);
    EXPECT_EQ(v.factor, 1e20);
    EXPECT_DOUBLE_EQ(v.offset, -4e20);
}

TEST(PhysValue, DefaultsNamesAndCopy)
{
    PhysValue d;
    EXPECT_EQ(d.name, "PhysValue");
    EXPECT_EQ(d.forward, 1);
    for (double x : {-7.5, 0.0, 42.0}) {
        EXPECT_EQ(d.ToPhysical(x), x);
        EXPECT_EQ(d.ToRaw(x), x);
    }
    d.SetName("MeV");
    EXPECT_EQ(d.name, "MeV");
    PhysValue c("mm");
    c.SetInverse(4, 1);
    d = c;
    EXPECT_EQ(d.name, "mm");
    EXPECT_EQ(d.forward, 0);
    // raw = 4 physical + 1 turns into physical = 0.25 raw - 0.25.
    EXPECT_DOUBLE_EQ(d.factor, 0.25);
    EXPECT_DOUBLE_EQ(d.offset, -0.25);
    d.SetNameText("ns");
    EXPECT_EQ(c.name, "mm");
}
