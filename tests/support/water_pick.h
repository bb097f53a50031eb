// The material that the dictionary entry "Water,H2O,1.0" of the liquids
// group makes of a layer: a solid of two hydrogen atoms and one oxygen atom
// at 1 g/cm3, the layer's thickness in its unit and its tilt as they were.
#pragma once

#include "core/nuclei/material.h"

#include <gtest/gtest.h>

inline void ExpectWaterKeepingTheLayer(const Compound &m, int unit, double thickness, double angle)
{
    EXPECT_FALSE(m.IsGas());
    EXPECT_EQ(m.IngredientCount(), 2);
    EXPECT_EQ(m.ingredients[0].Z, 1);
    EXPECT_EQ(m.ingredients[0].atoms, 2);
    EXPECT_EQ(m.ingredients[1].Z, 8);
    EXPECT_EQ(m.ingredients[1].atoms, 1);
    EXPECT_DOUBLE_EQ(m.density, 1.0);
    EXPECT_EQ(m.Unit(), unit);
    EXPECT_DOUBLE_EQ(m.Thickness(unit), thickness);
    EXPECT_DOUBLE_EQ(m.angle, angle);
}
