// First-order matrix printout: headings, detail lines, matrix rows at their
// fixed widths, the beam half-widths after each block and the units the
// matrices are left in. The expected text is written by hand from the
// printout's layout; the drift's matrix is the field-free drift of K. L.
// Brown's first-order optics, (x|theta) = L (0.2 cm/mrad for 2 m), and the
// half-width after it sqrt(0.3^2 + (0.2 x 2)^2) = 0.5 cm.
#include "app/optics_printouts.h"

#include "optics/beam.h"
#include "optics/block_dipole.h"
#include "optics/block_drift.h"
#include "optics/block_optic.h"

#include "tests/support/chain_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class MatrixPrintoutTest : public FactoryChainTest
{
protected:
    BEAM *savedBeam = BeamEmittance;
    void SetUp() override
    {
        FactoryChainTest::SetUp();
        BeamEmittance = new BEAM(3, 2, 0, 0, 0, 0); // mm, mrad
    }
    void TearDown() override
    {
        delete BeamEmittance;
        BeamEmittance = savedBeam;
        FactoryChainTest::TearDown();
    }
};

const QString Separator = QString(155, '-') + '\n';
const char *const Z = "   0        "; // an element that is exactly 0
const char *const L0 = "  0  ";       // an l-column element that is exactly 0
const char *const One = "  +1.000e+00";
const char *const Drift2m = "  +2.000e-01";

TEST_F(MatrixPrintoutTest, DriftSlitsAndLeftOutBlocks)
{
    auto *drift = static_cast<BLOCK_Drift *>(MakeBlock(BLOCK::Drift, "D2", nullptr));
    drift->SetLength(2, false);
    static_cast<BLOCK_Drift *>(MakeBlock(BLOCK::Drift, "Slit", nullptr))->SetLength(0, false);
    MakeBlock(BLOCK::Fit, "Fit", nullptr);
    auto *quad = static_cast<BLOCK_Drift *>(MakeBlock(BLOCK::Drift, "Quad", nullptr));
    quad->SetLength(0.5, false);
    quad->enabled = false;
    RecalcBlockOptics();
    const OPTICAL_MATRIX own = drift->Maps.Own, cumulative = drift->Maps.Cumulative;

    const QString text = FirstOrderMatrixText("/data/line.wpp");

    const QString row0 = QString(" ") + One + Drift2m + Z + Z + L0 + Z;
    const QString row1 = QString(" ") + Z + One + Z + Z + L0 + Z;
    const QString row2 = QString(" ") + Z + Z + One + Drift2m + L0 + Z;
    const QString row3 = QString(" ") + Z + Z + Z + One + L0 + Z;
    const QString row4 = QString(" ") + Z + Z + Z + Z + "  1.0" + Z;
    const QString expected =
        "FILE: /data/line.wpp;  First order matrix elements, Transport format [cm-mrad]\n" + Separator +
        "                      L O C A L        matrix                       |                   G L O B A L "
        "      "
        "matrix                          |  Beam (sigma) |\n" +
        Separator + " 1.  Block \"D2\": Drift,  Start: 0.000 m,  Length : 2.000 m\n" +
        "         #standard\n" + row0 + "  |  " + row0.mid(1) + "  |  " + "  +5.000e-01" + " |\n" + //
        row1 + "  |  " + row1.mid(1) + "  |  " + "  +2.000e+00" + " |\n" +                          //
        row2 + "  |  " + row2.mid(1) + "  |  " + Z + " |\n" +                                       //
        row3 + "  |  " + row3.mid(1) + "  |  " + Z + " |\n" +                                       //
        row4 + "  |  " + row4.mid(1) + "  |  " + Z + " |\n" + Separator +
        " 2.  Block \"Slit\": Drift,  Start: 2.000 m,  Length : 0.000 m  --- SLITS --- \n" + Separator;
    EXPECT_EQ(text, expected);

    // The matrices are back in mm, as before.
    EXPECT_EQ(drift->Maps.Own.Unit, 0);
    EXPECT_EQ(drift->Maps.Cumulative.Unit, 0);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            EXPECT_NEAR(drift->Maps.Own(i, j), own(i, j), 1e-12 * std::fabs(own(i, j)));
            EXPECT_NEAR(drift->Maps.Cumulative(i, j), cumulative(i, j), 1e-12 * std::fabs(cumulative(i, j)));
        }
}

TEST_F(MatrixPrintoutTest, DipoleDetailLine)
{
    auto *dipole = static_cast<BLOCK_D *>(MakeBlock(BLOCK::Dipole, "D1", nullptr));
    dipole->Radius = 2;
    dipole->Angle = 30;
    dipole->Field = 1.5;
    dipole->Rigidity = 3;
    const QString text = FirstOrderMatrixText("noname");
    // Arc length 2 m x pi/6 = 1.047 m.
    EXPECT_TRUE(
        text.contains("\n      :  Brho = 3.0000 Tm;   B0 = 15.000 kG;   R = 2.000 m;  Angle = 30.0 deg;  "
                      "Length = 1.05 m\n"))
        << text.toStdString();
}

TEST_F(MatrixPrintoutTest, NoOpticalBlockGivesTheHeadersOnly)
{
    EXPECT_EQ(
        FirstOrderMatrixText("noname"),
        "FILE: noname;  First order matrix elements, Transport format [cm-mrad]\n" + Separator +
            "                      L O C A L        matrix                       |                   G L O B "
            "A L       matrix                          |  Beam (sigma) |\n" +
            Separator);
}

} // namespace
