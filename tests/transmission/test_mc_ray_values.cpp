// The output ray file's settings and recorded values: the modes that write
// rays the input reader takes back, the unit letter of the titles, the 35
// values of a ray at a block with unit and mode, and the detector
// resolutions, which act only at detector blocks.
#include "transmission/mc_particle.h"
#include "transmission/mc_quantity.h"
#include "transmission/mc_ray_file.h"
#include "transmission/ray_file_settings.h"

#include "core/nuclei/material.h"
#include "optics/block_factory.h"

#include "tests/transmission/matter_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

namespace {

class RayValuesTest : public MatterTransportTest
{
protected:
    RayValuesTest() : MatterTransportTest(0.1) {}

    BLOCK *det1 = nullptr, *det2 = nullptr, *cup = nullptr, *det3 = nullptr;
    const Creglage ion{6, 6, 6};
    MCparticle p;
    McBlockValues at;

    void SetUp() override
    {
        MatterTransportTest::SetUp();
        // Target, Stripper, D1, Det1, Det2, FC, Det3.
        det1 = MakeBlock(BLOCK::Material, "Det1", nullptr);
        det2 = MakeBlock(BLOCK::Material, "Det2", nullptr);
        cup = MakeBlock(BLOCK::FaradayCup, "FC", nullptr);
        det3 = MakeBlock(BLOCK::Material, "Det3", nullptr);
        for (BLOCK *b : {det1, det2, det3}) SetResolutions(b, 0, 0, 0, 0, 0);
        OptionsRecord->MCresolution = 0;
        OptionsRecord->XYresolution = 0;
        // 12C6+ at 100 MeV/u, 1 mm right, 2 mm down, 3 mrad and -4 mrad.
        p.E = 100;
        p.tof = 42;
        p.length = 7.5;
        p.position.Set(1, -2, 7.5); // x, y in mm
        p.direction.Set(std::tan(0.003), std::tan(-0.004), 1);
        p.SetSpeedFromEnergy();
        at.charge = 6;
        at.energyLoss = 10;
        at.range = 5;
        at.referenceMomentum = 1;
    }
    static void SetResolutions(BLOCK *b, int mode, double percent, double MeV, double time, double xy)
    {
        Ctarget &m = *b->material;
        m.energyResolutionMode = mode;
        m.energyResolutionPercent = percent;
        m.energyResolutionMeV = MeV;
        m.timeResolution = time;
        m.xResolution = m.yResolution = xy;
    }
    // The r.m.s. deviation of entry k from its unsmeared value over n records.
    double SmearedRms(BLOCK *b, int k, int n = 20000)
    {
        RayFileSettings s;
        const bool mc = OptionsRecord->MCresolution, xy = OptionsRecord->XYresolution;
        OptionsRecord->MCresolution = OptionsRecord->XYresolution = 0;
        RecordRayValues(*b, p, ion, at, 0, 1, s);
        const double exact = b->rayValues[k];
        OptionsRecord->MCresolution = mc;
        OptionsRecord->XYresolution = xy;
        double sum2 = 0;
        for (int i = 0; i < n; ++i) {
            RecordRayValues(*b, p, ion, at, 0, 1, s);
            const double d = b->rayValues[k] - exact;
            sum2 += d * d;
        }
        return std::sqrt(sum2 / n);
    }
};

} // namespace

TEST(RayFileSettingsTest, ModesForceTheInputRaysLayout)
{
    const int forced[15] = {27, 28, 29, 0, 34, 1, 34, 2, 34, 3, 34, 7, 34, 13, 34};
    RayFileSettings mine;
    mine.Unit = 1;
    mine.Ncolumn = 1;
    mine.Nfields = 4;
    mine.Nlocations = 5;
    mine.WriteRays = 1;
    mine.order[0] = 9;
    for (int mode = 0; mode <= 3; ++mode) {
        SCOPED_TRACE(mode);
        RayFileSettings s = mine;
        s.ApplyMode(mode);
        EXPECT_EQ(s.Mode, mode);
        if (mode == 0) {
            EXPECT_EQ(s.Unit, 1);
            EXPECT_EQ(s.Ncolumn, 1);
            EXPECT_EQ(s.Nfields, 4);
            EXPECT_EQ(s.Nlocations, 5);
            EXPECT_EQ(s.WriteRays, 1);
            EXPECT_EQ(s.order[0], 9);
            continue;
        }
        EXPECT_EQ(s.Unit, 0);
        EXPECT_EQ(s.Ncolumn, 0);
        EXPECT_EQ(s.Nfields, 15);
        EXPECT_EQ(s.Nlocations, 1);
        EXPECT_EQ(s.WriteRays, 0);
        for (int i = 0; i < 15; ++i) EXPECT_EQ(s.order[i], forced[i]) << i;
    }
    // A negative mode applies the stored one.
    RayFileSettings s = mine;
    s.Mode = 2;
    s.ApplyMode(-1);
    EXPECT_EQ(s.Mode, 2);
    EXPECT_EQ(s.Nfields, 15);

    // Reset and CopyFrom, the location blocks included.
    BLOCK *marker = reinterpret_cast<BLOCK *>(&s);
    s.blocks[3] = marker;
    RayFileSettings copy;
    copy.CopyFrom(s);
    EXPECT_EQ(copy.blocks[3], marker);
    EXPECT_EQ(copy.order[5], 1);
    copy.Reset();
    EXPECT_EQ(copy.blocks[3], nullptr);
    EXPECT_EQ(copy.Nlocations, 2);
    EXPECT_EQ(copy.Y_axis, 1);
    EXPECT_EQ(copy.Nfields, 6);
    EXPECT_EQ(copy.Mode, 0);
    EXPECT_EQ(copy.order[5], 5);
}

TEST(RayFieldTitlesTest, UnitLetter)
{
    RayFieldTitles.SetUnitLetter(0);
    EXPECT_STREQ(RayFieldTitles[0], "X [mm]");
    EXPECT_STREQ(RayFieldTitles[2], "Y [mm]");
    EXPECT_STREQ(RayFieldTitles[5], "Radial [mm]");
    EXPECT_STREQ(RayFieldTitles[15], "Range (mm)");
    RayFieldTitles.SetUnitLetter(1);
    EXPECT_STREQ(RayFieldTitles[0], "X [cm]");
    EXPECT_STREQ(RayFieldTitles[2], "Y [cm]");
    EXPECT_STREQ(RayFieldTitles[5], "Radial [cm]");
    EXPECT_STREQ(RayFieldTitles[15], "Range (cm)");
    EXPECT_STREQ(RayFieldTitles[34], "0 (empty)");
    EXPECT_STREQ(RayFieldTitles[35], "");
    RayFieldTitles.SetUnitLetter(0);
}

// Values by hand for 12C6+ at 100 MeV/u (see the quantities test): gamma =
// 1 + 100/931.494061, p = M 931.494061 beta gamma MeV/c with M = 12 less six
// electron masses.
TEST_F(RayValuesTest, ValuesUnitAndMode)
{
    RayFileSettings s;
    RecordRayValues(*dipole, p, ion, at, 3, 2.5, s);
    const double *v = dipole->rayValues;
    const double M = 12 - 6 * 0.000548579909;
    const double gamma = 1 + 100 / 931.494061, beta = std::sqrt(1 - 1 / (gamma * gamma));
    EXPECT_NEAR(v[9], M * 931.494061 * beta * gamma / 1000, 1e-4); // GeV/c
    EXPECT_NEAR(v[0], 1, 1e-9);
    EXPECT_NEAR(v[1], 3, 1e-9);
    EXPECT_NEAR(v[2], -2, 1e-9);
    EXPECT_NEAR(v[3], -4, 1e-9);
    EXPECT_NEAR(v[5], std::sqrt(5.0), 1e-9);
    EXPECT_DOUBLE_EQ(v[7], 100);
    EXPECT_DOUBLE_EQ(v[12], 7.5);
    EXPECT_DOUBLE_EQ(v[13], 42);
    EXPECT_DOUBLE_EQ(v[14], 10);
    EXPECT_DOUBLE_EQ(v[15], 5);
    EXPECT_DOUBLE_EQ(v[16], 3);
    EXPECT_DOUBLE_EQ(v[17], 2.5);
    EXPECT_DOUBLE_EQ(v[27], 6);
    EXPECT_DOUBLE_EQ(v[28], 6);
    EXPECT_DOUBLE_EQ(v[29], 6);
    EXPECT_EQ(v[34], 0);
    double mm[35];
    std::memcpy(mm, v, sizeof mm);

    // Unit 1: X, Y, Radial and Range in cm; nothing else changes.
    s.Unit = 1;
    RecordRayValues(*dipole, p, ion, at, 3, 2.5, s);
    for (int k = 0; k < 35; ++k) {
        const bool spatial = k == 0 || k == 2 || k == 5 || k == 15;
        EXPECT_DOUBLE_EQ(v[k], spatial ? mm[k] / 10 : mm[k]) << k;
    }

    // Modes 2 and 3 change signs of the angles and X only.
    struct Case
    {
        int mode;
        double sign[4]; // X, X', Y, Y'
    };
    const Case cases[] = {{1, {1, 1, 1, 1}}, {2, {-1, 1, 1, -1}}, {3, {1, -1, 1, -1}}};
    s.Unit = 0;
    for (const Case &c : cases) {
        s.Mode = c.mode;
        RecordRayValues(*dipole, p, ion, at, 3, 2.5, s);
        for (int k = 0; k < 35; ++k) EXPECT_DOUBLE_EQ(v[k], k < 4 ? c.sign[k] * mm[k] : mm[k]) << c.mode << " " << k;
    }
}

// Smeared values: the r.m.s. deviation equals the set resolution within
// three standard errors (the r.m.s. of n Gaussian draws has the relative
// standard error 1/sqrt(2n), 0.5 % for n = 20000).
TEST_F(RayValuesTest, DetectorResolutions)
{
    const double tolerance = 3 / std::sqrt(2.0 * 20000);
    SetResolutions(det1, 1, 0, 0.8, 0.2, 0.5);  // absolute: 0.8 MeV
    SetResolutions(det2, 0, 2.0, 0, 0.3, 0.7);  // relative: 2 % of the value
    SetResolutions(det3, 1, 0, 5.0, 1.0, 1.0);  // behind the Faraday cup
    OptionsRecord->XYresolution = 1;
    OptionsRecord->MCresolution = 1;
    RayFileSettings s;
    RecordRayValues(*dipole, p, ion, at, 0, 1, s);
    const double tke = dipole->rayValues[8];
    ASSERT_GT(tke, 1000);

    struct Case
    {
        const char *name;
        std::function<BLOCK *()> block;
        int entry;
        double sigma;
    };
    const Case cases[] = {
        {"X at Det1", [&] { return det1; }, 0, 0.5},
        {"Y at Det2", [&] { return det2; }, 2, 0.7},
        {"time at Det1", [&] { return det1; }, 13, 0.2},
        {"energy loss at Det1 (MeV)", [&] { return det1; }, 14, 0.8},
        {"energy loss at Det2 (2 % of 10 MeV)", [&] { return det2; }, 14, 0.2},
        {"TKE at D1 (Det1's)", [&] { return dipole; }, 8, 0.8},
        {"TKE at Det1 (Det2's, 2 %)", [&] { return det1; }, 8, 0.02 * tke},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(SmearedRms(c.block(), c.entry) / c.sigma, 1, tolerance);
    }
    // No smearing of X, Y, time or energy loss away from a detector, nor of
    // TKE where the next detector lies beyond the Faraday cup.
    for (int k : {0, 2, 13, 14}) EXPECT_EQ(SmearedRms(dipole, k, 50), 0) << k;
    EXPECT_EQ(SmearedRms(det2, 8, 50), 0);
    // The switches off: nothing is smeared.
    OptionsRecord->XYresolution = 0;
    OptionsRecord->MCresolution = 0;
    for (int k : {0, 2, 8, 13, 14}) EXPECT_EQ(SmearedRms(det1, k, 50), 0) << k;
}
