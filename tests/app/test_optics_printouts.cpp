// First-order matrix printout: headings, detail lines, matrix rows at their
// fixed widths, the beam half-widths after each block and the units the
// matrices are left in. Settings table: column positions, heading widths,
// rows without trailing blanks, run-on values cut by the next column. The expected text is written by hand
// from the printout's layout; the drift's matrix is the field-free drift of K. L. Brown's first-order optics,
// (x|theta) = L (0.2 cm/mrad for 2 m), and the half-width after it sqrt(0.3^2 + (0.2 x 2)^2) = 0.5 cm.
#include "app/optics_printouts.h"

#include "optics/beam.h"
#include "optics/block_dipole.h"
#include "optics/block_drift.h"
#include "optics/block_optic.h"

#include "tests/support/chain_fixture.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cmath>
#include <string>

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
    // A dipole of radius 2 m, 30 degrees and 1.5 T (3 Tm).
    BLOCK_D *Bend()
    {
        auto *dipole = static_cast<BLOCK_D *>(MakeBlock(BLOCK::Dipole, "Bend", nullptr));
        dipole->Radius = 2;
        dipole->Angle = 30;
        dipole->Field = 1.5;
        dipole->Rigidity = 3;
        return dipole;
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
    Bend();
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

// Slits of +-20 mm (or +-5 mm) and limits of +-100 mm; rectangular slits,
// elliptic aperture; angular acceptances off.
void SetApertures(BLOCK *b, bool xSlit, bool ySlit, double half = 20)
{
    for (BlockAperture *a : {&b->ApertureX, &b->ApertureY}) {
        a->AcceptanceOn = 0;
        a->Slits.MinusEdge = -half;
        a->Slits.PlusEdge = half;
        a->Slits.LowerLimit = -100;
        a->Slits.UpperLimit = 100;
        a->Slits.UseApp = 1;
    }
    b->ApertureX.Slits.Use = xSlit;
    b->ApertureY.Slits.Use = ySlit;
    b->ApertureShape.SlitsShape = 0;
    b->ApertureShape.ApertureShape = 1;
}

TEST_F(MatrixPrintoutTest, SettingsTableRowsAndHeadings)
{
    auto *drift = static_cast<BLOCK_Drift *>(MakeBlock(BLOCK::Drift, "D2", nullptr));
    drift->SetLength(2, false);
    SetApertures(drift, true, true);
    auto *slit = static_cast<BLOCK_Drift *>(MakeBlock(BLOCK::Drift, "Slit", nullptr));
    slit->SetLength(0, false);
    SetApertures(slit, false, true, 5);
    slit->ApertureY.AcceptanceOn = 1;
    SetApertures(MakeBlock(BLOCK::Fit, "Fit", nullptr), true, true);
    auto *quad = static_cast<BLOCK_Drift *>(MakeBlock(BLOCK::Drift, "Quad", nullptr));
    quad->enabled = false;
    RecalcBlockOptics();

    const QString text = SettingsTableText("noname");
    const QStringList lines = text.split('\n');
    const QString separator(176, '-');
    ASSERT_GE(lines.size(), 20);
    EXPECT_EQ(lines[0], "! FILE: noname;  Quads & Dipoles settings");
    EXPECT_EQ(lines[1], separator);
    // Column numbers one place right of the column starts; 229 characters.
    EXPECT_EQ(
        lines[2],
        QString(
            " 1   2                3          4       5       6         7         8         9        10    "
            "   11     12   13     14     15    16    17    18    19     20    21    22    23")
            .leftJustified(229, ' '));
    for (int i = 2; i <= 4; ++i) EXPECT_EQ(lines[i].size(), 229);
    EXPECT_EQ(lines[3].mid(48, 10), "DriftMode ");
    EXPECT_EQ(lines[4].mid(68, 8), "Br-dip* ");
    EXPECT_EQ(lines[5], separator);
    EXPECT_EQ(
        lines[6],
        "1.  D2               Drift      0.000   2.000   standard                                           "
        "          --    rectn  -20   +20   -20   +20   ellps  -100  +100  -100  +100");
    // X slit off, Y slit on: columns 15 and 16 empty; Y acceptance on.
    EXPECT_EQ(
        lines[7],
        "2.  Slit             Drift      2.000   0.000   SLITS                                              "
        "          -V    rectn              -5    +5    ellps  -100  +100  -100  +100");
    EXPECT_EQ(
        lines[8],
        "3.  Fit              Fit        2.000   0.000                                                      "
        "          --    rectn  -20   +20   -20   +20   ellps  -100  +100  -100  +100");
    EXPECT_EQ(lines[9], separator);
    EXPECT_EQ(lines[10], "");
    EXPECT_TRUE(lines[11].startsWith("! symbol \"*\" after values"));
    EXPECT_TRUE(lines[18].startsWith("! Columns 15-18,20-23: slits"));
    EXPECT_EQ(lines.size(), 20); // the eight notes close the text
    EXPECT_EQ(lines[19], "");
}

TEST_F(MatrixPrintoutTest, SettingsTableDipoleAndRunOnValues)
{
    Bend()->SecondOrderOn = 1;
    BLOCK *longName = MakeBlock(BLOCK::Drift, "A_name_of_twenty_ch_", nullptr);
    SetApertures(longName, true, true);
    longName->ApertureX.Slits.MinusEdge = -1e300;
    BLOCK *huge = MakeBlock(BLOCK::Drift, std::string(500, 'n').c_str(), nullptr);
    SetApertures(huge, true, true);
    const QStringList lines = SettingsTableText("noname").split('\n');
    ASSERT_GE(lines.size(), 9);
    // Columns 6 to 11 of the dipole: angle, field in kG, rigidity, radius,
    // arc length 2 m x pi/6, second order.
    EXPECT_EQ(lines[6].mid(48, 55).toStdString(), "+30.0 *    +15.000  3.0000*   2.00*    1.05*    yes    ");
    // The name is cut by the kind at column 3; the huge limit by column 16.
    EXPECT_EQ(lines[7].left(32).toStdString(), "2.  A_name_of_twenty_Drift      ");
    EXPECT_EQ(lines[7].mid(122, 12), QString::asprintf("%+.0f", -1e300).left(6) + "+20   ");
    EXPECT_EQ(lines[8].left(26), "3.  " + QString(17, 'n') + "Drift");
    for (int i = 6; i <= 8; ++i) EXPECT_FALSE(lines[i].endsWith(' '));
}

} // namespace
