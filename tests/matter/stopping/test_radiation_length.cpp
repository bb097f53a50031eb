// Radiation lengths against the Particle Data Group (PDG, Review of Particle Physics, Atomic and nuclear
// properties of materials): carbon 42.70 g/cm2, lead 6.37 g/cm2, hydrogen 63.04 g/cm2, water 36.08 g/cm2.
#include "matter/stopping/radiation_length.h"

#include "core/nuclei/material.h"

#include <gtest/gtest.h>

TEST(RadiationLength, ElementsAgreeWithPdg)
{
    EXPECT_NEAR(RadiationLengthOfElement(12.0107, 6, false), 42700, 0.001 * 42700);
    EXPECT_NEAR(RadiationLengthOfElement(207.2, 82, false), 6370, 0.002 * 6370);
    // Hydrogen takes the tabulated logarithms 5.31 and 6.144: 716.408 x 1.00794 / (5.31 - f + 6.144)
    // with f = 5.3e-5 gives 63.04 g/cm2.
    EXPECT_NEAR(RadiationLengthOfElement(1.00794, 1, false), 63040, 0.001 * 63040);
    // The simple formula for lead: 716.408 x 207.2 / (82 x 83 x ln(287 / sqrt 82)) = 6.31 g/cm2.
    EXPECT_NEAR(RadiationLengthOfElement(207.2, 82, true), 6314, 0.002 * 6314);
    EXPECT_EQ(RadiationLengthOfElement(0, 6, false), 0.0);
    // No element below Z = 1: 0, never a division by zero or a read before the tables of Z = 1..4.
    for (int z : {0, -3})
        for (bool simple : {true, false}) EXPECT_EQ(RadiationLengthOfElement(12, z, simple), 0.0) << z;
}

TEST(RadiationLength, Materials)
{
    Compound c(6, 100, 1);
    c.UpdateFractions();
    EXPECT_DOUBLE_EQ(c.RadiationLength(2), RadiationLengthOfElement(c.ingredients[0].mass, 6, false));
    EXPECT_DOUBLE_EQ(c.RadiationLength(1), RadiationLengthOfElement(c.ingredients[0].mass, 6, true));
    Compound water(1, 100, 1);
    water.SetIngredientAtoms(0, 2, false);
    water.SetIngredientUsed(1, true, false);
    water.SetIngredientZ(1, 8, false);
    water.UpdateFractions();
    EXPECT_NEAR(water.RadiationLength(2), 36080, 0.003 * 36080);
    Compound massless(6, 100, 1);
    massless.ingredients[0].mass = 0;
    EXPECT_EQ(massless.RadiationLength(2), 0.0);
    // Asked through the layer type it answers for the material; a bare layer has no ingredients.
    const Ctarget &layer = water;
    EXPECT_DOUBLE_EQ(layer.RadiationLength(2), water.RadiationLength(2));
    EXPECT_EQ(Ctarget(100, 1).RadiationLength(2), 0.0);
}
