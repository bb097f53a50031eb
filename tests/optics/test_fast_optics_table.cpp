// The fast optics table: which blocks it lists and what their rows show.
#include "optics/block.h"
#include "optics/block_dipole.h"
#include "optics/block_drift.h"
#include "optics/block_ed.h"
#include "optics/block_factory.h"
#include "optics/fast_optics_table.h"

#include "tests/support/beam_line_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
using FastOpticsTest = TunedBeamLineTest;

BLOCK_Drift *Multipole(double quad, double sext)
{
    auto *m = static_cast<BLOCK_Drift *>(MakeBlock(BLOCK::Drift, nullptr, nullptr));
    m->SetDriftKind(BLOCK_Drift::Multipole);
    m->SetLength(0.5, true);
    m->EffectiveLength = 0.5;
    m->QuadField = quad;
    m->SextField = sext;
    m->QuadRadius = 6;
    m->SextRadius = 7;
    return m;
}
} // namespace

TEST_F(FastOpticsTest, ListsEnabledOpticalBlocksUpToTheFirstEnabledCup)
{
    BLOCK *d1 = MakeBlock(BLOCK::Dipole, nullptr, nullptr);
    MakeBlock(BLOCK::Wedge, nullptr, nullptr);
    MakeBlock(BLOCK::Drift, nullptr, nullptr)->enabled = false;
    MakeBlock(BLOCK::FaradayCup, nullptr, nullptr)->enabled = false; // does not end the list
    BLOCK *d2 = MakeBlock(BLOCK::Drift, nullptr, nullptr);
    MakeBlock(BLOCK::FaradayCup, nullptr, nullptr);
    MakeBlock(BLOCK::Dipole, nullptr, nullptr);
    EXPECT_EQ(FastOpticsBlocks(), (std::vector<BLOCK *>{d1, d2}));
}

TEST_F(FastOpticsTest, DipolesShowFieldInKiloGaussSignedWithTheAngle)
{
    auto *d = static_cast<BLOCK_D *>(MakeBlock(BLOCK::Dipole, nullptr, nullptr));
    d->Radius = 2;
    d->Angle = -30;
    d->SetBrho(2.4);
    // B = Brho / rho = 1.2 T = 12 kG, negated with the angle, in nine places.
    EXPECT_EQ(FastOpticsCellText(d, 4), " -12.0000");
    EXPECT_EQ(FastOpticsCellText(d, 5), "* 2.4000");
    EXPECT_EQ(FastOpticsCellText(d, 6), "*  -30.0");
    EXPECT_EQ(FastOpticsCellText(d, 7), "* 2.0000");
    // Arc length |2 m x pi/6| = 1.0472 m.
    EXPECT_EQ(FastOpticsCellText(d, 8), "* 1.0472");
    EXPECT_EQ(FastOpticsCellText(d, 9), "--");
    d->Angle = 30;
    EXPECT_EQ(FastOpticsCellText(d, 4), " +12.0000");

    // An electrostatic dipole: U = E x max(gap, 1e-4), stored as shown.
    auto *ed = static_cast<BLOCK_ED *>(MakeBlock(BLOCK::ElectrostaticDipole, nullptr, nullptr));
    ed->ElectricField = 4000; // kV/m
    ed->Gap = 0.05;
    EXPECT_EQ(FastOpticsCellText(ed, 4), "*200.0 kV");
    EXPECT_DOUBLE_EQ(ed->Voltage, 200);
    ed->Gap = 0;
    EXPECT_EQ(FastOpticsCellText(ed, 4), "*0.4 kV");
    EXPECT_DOUBLE_EQ(ed->Voltage, 0.4);
    // A gas-filled separator is no dipole here.
    BLOCK *gfs = MakeBlock(BLOCK::GasFilledSeparator, nullptr, nullptr);
    for (int c = 4; c <= 8; ++c) EXPECT_EQ(FastOpticsCellText(gfs, c), " ") << c;
}

TEST_F(FastOpticsTest, DriftsShowTheirKind)
{
    BLOCK_Drift *sext = Multipole(0, 3.25);
    EXPECT_EQ(FastOpticsCellText(sext, 6), "SEXT");
    EXPECT_EQ(FastOpticsCellText(sext, 4), "  +3.2500");
    EXPECT_EQ(FastOpticsCellText(sext, 7), "  7.0000");
    BLOCK_Drift *quad = Multipole(-5.5, 0);
    EXPECT_EQ(FastOpticsCellText(quad, 6), "QUAD");
    EXPECT_EQ(FastOpticsCellText(quad, 4), "  -5.5000");
    EXPECT_EQ(FastOpticsCellText(quad, 7), "  6.0000");
    EXPECT_EQ(FastOpticsCellText(quad, 9), "no");
    quad->Maps.HighOrder = 1; // third-order terms
    EXPECT_EQ(FastOpticsCellText(quad, 9), "no (3)");
    quad->SecondOrderOn = 1;
    EXPECT_EQ(FastOpticsCellText(quad, 9), "yes (3)");

    auto *slits = static_cast<BLOCK_Drift *>(MakeBlock(BLOCK::Drift, nullptr, nullptr));
    slits->SetLength(0, true);
    EXPECT_EQ(FastOpticsCellText(slits, 6), "SLITS");
    slits->SetDriftKind(BLOCK_Drift::Fingers);
    EXPECT_EQ(FastOpticsCellText(slits, 6), "FiNgEr");
    BLOCK *rotation = MakeBlock(BLOCK::Rotate, nullptr, nullptr);
    BLOCK *shift = MakeBlock(BLOCK::Shift, nullptr, nullptr);
    EXPECT_EQ(FastOpticsCellText(rotation, 11), " ");
    EXPECT_EQ(FastOpticsCellText(shift, 11).size(), 14);
}

TEST_F(FastOpticsTest, EditsAreCorrectedByTheSlitRecord)
{
    BLOCK *b = MakeBlock(BLOCK::Drift, nullptr, nullptr);
    SlitInterval &x = b->ApertureX.Slits;
    x.Symmetric = 0;
    x.SetLowerLimit(-30, 3);
    // A minus edge below the lower limit comes back as the limit.
    EXPECT_DOUBLE_EQ(StoreFastOpticsValue(b, 0, -45), -30);
    // Inside the limits the typed value stays; a plus edge typed below the
    // minus edge moves the minus edge 1 mm below it.
    EXPECT_DOUBLE_EQ(StoreFastOpticsValue(b, 0, -12), -12);
    EXPECT_DOUBLE_EQ(StoreFastOpticsValue(b, 1, -15), -15);
    EXPECT_DOUBLE_EQ(x.MinusEdge, -16);
    EXPECT_DOUBLE_EQ(StoreFastOpticsValue(b, 9, 12.5), 12.5);
    EXPECT_DOUBLE_EQ(b->ApertureY.Acceptance, 12.5);

    // An ellipse with only one of its planes in use turns into a rectangle.
    b->ApertureShape.SlitsShape = 1;
    x.Use = b->ApertureY.Slits.Use = 1;
    KeepShapesConsistent(b);
    EXPECT_EQ(b->ApertureShape.SlitsShape, 1);
    b->ApertureY.Slits.Use = 0;
    KeepShapesConsistent(b);
    EXPECT_EQ(b->ApertureShape.SlitsShape, 0);
}

TEST_F(FastOpticsTest, ElectrostaticQuadrupolesGetOneFitFlag)
{
    BLOCK_Drift *multipole = Multipole(2, 1);
    SetFastFitFlags(multipole, true, true);
    EXPECT_EQ(multipole->FieldFit.Use, 1);
    EXPECT_EQ(multipole->SecondFit.Use, 1);
    EXPECT_EQ(FastOpticsCellText(multipole, 12), "fit - QS");

    auto *equad = static_cast<BLOCK_Drift *>(MakeBlock(BLOCK::Drift, nullptr, nullptr));
    equad->SetDriftKind(BLOCK_Drift::ElectrostaticQuad);
    equad->SetLength(0.3, true);
    // The hidden second box, still on from the multipole, adds no parameter.
    SetFastFitFlags(equad, true, true);
    EXPECT_EQ(equad->FieldFit.Use, 1);
    EXPECT_EQ(equad->SecondFit.Use, 0);
    EXPECT_EQ(FastOpticsCellText(equad, 12), "fit - Q");
}
