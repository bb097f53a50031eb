// Layers of matter and materials: thickness units, errors, formulas, densities
// and atoms per area. Reference numbers are hand calculations from the unit
// definitions (mg/cm2 = um x rho / 10; path = normal / cos(tilt)), the ideal
// gas law and Avogadro's number.
#include "core/nuclei/material.h"

#include "core/state/globals.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace {
// The "Resolution" defaults of a fresh start (error 0.5 um absolute).
struct MaterialTest : ::testing::Test
{
    void SetUp() override { ResetElementTablesToCompiled(); }
};
} // namespace

TEST_F(MaterialTest, EightUnitsStayConsistent)
{
    // Silicon, 100 um at 60 degrees: mg/cm2 = 100 * rho / 10; path values are
    // twice the normal ones; units 4..7 are a thousandth.
    const double rho = ElementDensity[14];
    Compound si(14, 100, 0);
    EXPECT_DOUBLE_EQ(si.density, rho);
    si.SetAngle(60);
    const double normal[2] = {100.0, 100.0 * rho / 10};
    for (int unit = 0; unit < 8; ++unit) {
        double expected = normal[unit & 1];
        if (unit & 2) expected *= 2;
        if (unit & 4) expected *= 0.001;
        EXPECT_NEAR(si.Thickness(unit), expected, 1e-12 * expected) << unit;
    }
    // Giving the thickness in any unit reproduces the same layer, and the
    // value given is kept exactly in its own unit.
    for (int unit = 0; unit < 8; ++unit) {
        Compound c(14, 1, 0);
        c.SetAngle(60);
        const double value = si.Thickness(unit);
        c.SetThickness(value, unit);
        EXPECT_EQ(c.Thickness(unit), value) << unit;
        EXPECT_EQ(c.Unit(), unit);
        for (int k = 0; k < 8; ++k)
            EXPECT_NEAR(c.Thickness(k), si.Thickness(k), 1e-12 * si.Thickness(k)) << unit;
    }

    // 5 g/cm2 (unit 5): 5000 mg/cm2, and 5 kept exactly.
    Compound be(4, 0, 0);
    be.SetThickness(5, 5);
    EXPECT_NEAR(be.Thickness(1), 5000.0, 1e-9);
    EXPECT_EQ(be.Thickness(5), 5.0);

    // A density change re-derives everything from the current unit.
    be.SetDensity(2.0);
    EXPECT_EQ(be.Thickness(5), 5.0);
    EXPECT_NEAR(be.Thickness(0), 5000.0 / 2.0 * 10, 1e-9);
    be.SetDensity(-3);
    EXPECT_EQ(be.density, 1.0);

    // A tilt of 90 degrees: huge but finite path, k never below 1e-4.
    Compound tilted(14, 10, 0);
    tilted.SetAngle(90);
    EXPECT_TRUE(std::isfinite(tilted.Thickness(2)));
    EXPECT_GT(tilted.Thickness(2), 1e12);
    tilted.SetThickness(1, 2);
    EXPECT_NEAR(tilted.Thickness(0), 1e-4, 1e-12); // path -> normal uses k = max(cos, 1e-4)
}

TEST_F(MaterialTest, ThicknessErrors)
{
    // Absolute 0.5 um on a 0.1 um foil exceeds the thickness: 0.1 %.
    Compound foil(6, 0.1, 0);
    foil.SetThicknessError(0.5, true);
    EXPECT_DOUBLE_EQ(foil.errorPercent, 0.1);
    EXPECT_DOUBLE_EQ(foil.ThicknessError(0), 0.1 * 0.1 / 100);
    // 2 um on 100 um: 2 %, in every unit.
    Compound c(6, 100, 0);
    c.SetThicknessError(2, true);
    EXPECT_NEAR(c.errorPercent, 2.0, 1e-12);
    for (int unit = 0; unit < 8; ++unit) EXPECT_NEAR(c.ThicknessError(unit), 0.02 * c.Thickness(unit), 1e-12);
    // Per cent out of range becomes 1.
    c.SetThicknessError(150, false);
    EXPECT_DOUBLE_EQ(c.errorPercent, 1.0);
    EXPECT_NEAR(c.errorMicron, 1.0, 1e-12);
    // A copy carries the source's errors.
    c.SetThicknessError(3, false);
    Compound copy(c);
    EXPECT_DOUBLE_EQ(copy.errorPercent, 3.0);
    EXPECT_NEAR(copy.ThicknessError(3), 0.03 * copy.Thickness(3), 1e-12);
}

TEST_F(MaterialTest, CompoundsFormulaMeanMassMeanZ)
{
    // Five elements: C2 H4 O1 N1 Si1 (a made-up mixture).
    Compound m(6, 10, 1);
    const int zs[5] = {6, 1, 8, 7, 14}, atoms[5] = {2, 4, 1, 1, 1};
    for (int i = 1; i < 5; ++i) {
        m.SetIngredientUsed(i, true, false);
        m.SetIngredientZ(i, zs[i], false);
    }
    for (int i = 0; i < 5; ++i) m.SetIngredientAtoms(i, atoms[i], false);
    m.ComputeDensity();
    EXPECT_EQ(m.text, "C2H4ONSi");
    EXPECT_EQ(m.IngredientCount(), 5);
    double sn = 0, sm = 0, sz = 0;
    for (int i = 0; i < 5; ++i) {
        sn += atoms[i];
        sm += atoms[i] * ElementAtomicMass[zs[i]];
        sz += atoms[i] * zs[i];
    }
    EXPECT_NEAR(m.meanMass, sm / sn, 1e-12);
    EXPECT_NEAR(m.meanZ, sz / sn, 1e-12); // (12 + 4 + 8 + 7 + 14) / 9 = 5
    EXPECT_NEAR(m.meanZ, 5.0, 1e-12);
    double fa = 0, fm = 0;
    for (const CIngradient &ing : m.ingredients) {
        fa += ing.atomicFraction;
        fm += ing.massFraction;
    }
    EXPECT_NEAR(fa, 1.0, 1e-12);
    EXPECT_NEAR(fm, 1.0, 1e-12);
    EXPECT_EQ(m.BuildFormula(true), "C<sub>2 </sub>H<sub>4 </sub>ONSi");
    // Solid: fraction-weighted element densities.
    double rho = 0;
    for (int i = 0; i < 5; ++i) rho += ElementDensity[zs[i]] * atoms[i] / sn;
    EXPECT_NEAR(m.density, rho, 1e-12);

    // Slot 0 cannot be switched off; single-element materials refuse slots.
    m.SetIngredientUsed(0, false, true);
    EXPECT_TRUE(m.IsIngredientUsed(0));
    m.MakeSingleElement();
    EXPECT_FALSE(m.IsMixture());
    m.SetIngredientUsed(2, true, true);
    EXPECT_FALSE(m.IsIngredientUsed(2));
    EXPECT_FALSE(m.IsIngredientUsed(7));
}

TEST_F(MaterialTest, IdealGasDensityOfMethane)
{
    // CH4 at 760 Torr and 293.15 K: M = 12.0107 + 4 x 1.00794 = 16.04246 g/mol,
    // rho = 16.04246 / 62.36 / 293.15 x 0.76 = 6.669e-4 g/cm3.
    Compound ch4(6, 1000, 0);
    ch4.SetIngredientUsed(1, true, false);
    ch4.SetIngredientZ(1, 1, false);
    ch4.SetIngredientAtoms(1, 4, false);
    ch4.SetGas(true);
    ch4.ComputeDensity();
    EXPECT_EQ(ch4.BuildFormula(false), "CH4");
    EXPECT_NEAR(ch4.MolarMass(), 16.04246, 1e-9);
    EXPECT_NEAR(ch4.density, 16.04246 / 62.36 / 293.15 * 0.76, 1e-15);
    EXPECT_NEAR(ch4.density, 6.67e-4, 0.01e-4);
    // The same material as a solid uses the fraction-weighted element densities.
    ch4.SetGas(false);
    ch4.ComputeDensity();
    EXPECT_NEAR(ch4.density, 0.2 * ElementDensity[6] + 0.8 * ElementDensity[1], 1e-12);

    // One element with two atoms: no count as a solid, "H2" as a gas.
    Compound h2(1, 1, 0);
    h2.SetIngredientAtoms(0, 2, false);
    EXPECT_EQ(h2.BuildFormula(false), "H");
    h2.SetGas(true);
    EXPECT_EQ(h2.BuildFormula(false), "H2");
}

TEST_F(MaterialTest, AtomsPerArea)
{
    // 12C, 100 mg/cm2: 0.1 g / 12.0107 g/mol x 6.02214e23 = 5.0139e21 atoms/cm2,
    // i.e. 5.0139e-6 per millibarn (1 mb = 1e-27 cm2).
    Compound c(6, 100, 1);
    EXPECT_NEAR(c.AtomsPerMillibarn(), 0.1 / 12.0107 * 6.02214129e23 * 1e-27, 1e-6 * 5.0139e-6);
    // Tilted by 60 degrees the path is twice as long.
    c.SetAngle(60);
    c.SetThickness(100, 1);
    EXPECT_NEAR(c.AtomsPerMillibarn(), 2 * 0.1 / 12.0107 * 6.02214129e23 * 1e-27, 1e-6 * 1e-5);
    // CH2: mean atom mass (12.0107 + 2 x 1.00794) / 3 u.
    Compound ch2(6, 100, 3);
    ch2.SetIngredientUsed(1, true, false);
    ch2.SetIngredientZ(1, 1, false);
    ch2.SetIngredientAtoms(1, 2, true);
    EXPECT_NEAR(ch2.AtomsPerMillibarn(), 0.1 / ((12.0107 + 2 * 1.00794) / 3) * 6.02214129e23 * 1e-27,
                1e-6 * 1.3e-5);
}

TEST_F(MaterialTest, LabelsAndUnitNames)
{
    Compound c(6, 50, 1);
    EXPECT_EQ(c.Label(1, false), "C 50 mg/cm2");
    Compound be(4, 100, 1);
    EXPECT_EQ(be.Label(2, false), "Be (100 mg/cm2)");
    EXPECT_EQ(be.Label(3, true), "Be (100 mg/cm<sup>2</sup>)");
    EXPECT_EQ(be.Label(0, false), "Be");
    Compound empty(4, 0, 1);
    EXPECT_EQ(empty.Label(2, false), " ");
    EXPECT_EQ(empty.Label(-1, false), "Be");

    EXPECT_STREQ(c.UnitName(0, 0), "micron");
    EXPECT_STREQ(c.UnitName(1, 0), "\xce\xbcm");
    EXPECT_STREQ(c.UnitName(2, 3), "mg/cm$2$");
    EXPECT_STREQ(c.UnitName(3, 7), "<b>g</b>/cm<sup>2</sup>");
    EXPECT_STREQ(c.UnitName(0, 6), "mm");
    EXPECT_STREQ(c.UnitName(0, -1), "mg/cm2"); // current unit 1

    char buf[64];
    Compound thick(82, 2000, 1);
    EXPECT_STREQ(thick.ThicknessText(buf, 0, 1), "2000 mg/cm2");
    Compound thin(6, 0.05, 1);
    EXPECT_STREQ(thin.ThicknessText(buf, 0, 1), "5e-2 mg/cm2"); // "5.00e-02" shortened
}

TEST_F(MaterialTest, CopiesAndMainIngredient)
{
    // An enriched target keeps its isotope through a copy.
    Compound ni(28, 10, 1);
    char text[] = "58Ni";
    ni.SetIngredientFromText(0, text, true);
    ASSERT_EQ(ni.ingredients[0].N, 30);
    Compound copy(ni);
    EXPECT_EQ(copy.ingredients[0].N, 30);
    EXPECT_TRUE(copy.IsSameMaterial(ni));
    Celement target(copy);
    EXPECT_EQ(target.Z, 28);
    EXPECT_EQ(target.A, 58);
    EXPECT_EQ(target.q, 28);

    // Lead-scintillator-like mixture: Pb heavier than C and H.
    Compound mix(6, 10, 1);
    mix.SetIngredientUsed(1, true, false);
    mix.SetIngredientZ(1, 82, true);
    EXPECT_EQ(mix.MainIngredient(), 0); // stored index 0 is in use: kept
    mix.SetMainIngredient(4);           // unused slot: the largest mass fraction
    EXPECT_EQ(mix.mainIngredient, 1);
    EXPECT_EQ(mix.MainIngredientZ(), 82);
    EXPECT_STREQ(mix.MainIngredientSymbol(), "Pb");
    mix.MoveMainIngredientFirst();
    EXPECT_EQ(mix.ingredients[0].Z, 82);
    EXPECT_EQ(mix.ingredients[1].Z, 6);
    EXPECT_EQ(mix.mainIngredient, 0);

    // The swap keeps each ingredient's own mass.
    mix.SetIngredientMass(1, 12.0);
    mix.MoveMainIngredientFirst();
    EXPECT_EQ(mix.ingredients[0].Z, 82);
    EXPECT_DOUBLE_EQ(mix.ingredients[1].mass, 12.0);

    Compound other(mix);
    EXPECT_TRUE(other.IsSameMaterial(mix));
    other.SetDensity(mix.density * 1.02);
    EXPECT_FALSE(other.IsSameMaterial(mix));
    Compound gas(mix);
    gas.SetGas(true);
    EXPECT_FALSE(gas.IsSameMaterial(mix));

    // A gas mixture's flag and typed molar mass (P-10: 37.6 g/mol) go with
    // every copy, and the flag leaves the unit and the gas bit alone.
    gas.SetGasMixture(true);
    gas.mixtureMolarMass = 37.6;
    EXPECT_TRUE(gas.IsGas());
    EXPECT_EQ(gas.Unit(), 1);
    Compound copied(gas);
    Compound assigned(14, 1, 0);
    assigned = gas;
    for (const Compound *c : {&copied, &assigned}) {
        EXPECT_TRUE(c->IsGasMixture());
        EXPECT_DOUBLE_EQ(c->mixtureMolarMass, 37.6);
    }
    gas.SetGasMixture(false);
    EXPECT_FALSE(gas.IsGasMixture());
    EXPECT_TRUE(gas.IsGas());
}

TEST_F(MaterialTest, ResolutionSettingsAreCopiedByNewLayers)
{
    ResolutionRecord record;
    record.MaterialDefectSelection = 0;
    record.MateriaDefectValueProcent = 2.5;
    record.TimeResolution = 0.07;
    ResolutionRecord *saved = ResolutionSettings;
    ResolutionSettings = &record;
    Ctarget t(100, 0);
    EXPECT_EQ(t.flags & Ctarget::AbsoluteErrorFlag, 0);
    EXPECT_DOUBLE_EQ(t.errorPercent, 2.5);
    EXPECT_DOUBLE_EQ(t.ThicknessError(0), 2.5);
    EXPECT_DOUBLE_EQ(t.timeResolution, 0.07);
    ResolutionSettings = saved;
}
