// First-order matrix printout: headings, detail lines, matrix rows at their
// fixed widths, the beam half-widths after each block and the units the
// matrices are left in. Settings table: column positions, heading widths,
// rows without trailing blanks, run-on values cut by the next column. The expected text is written by hand
// from the printout's layout; the drift's matrix is the field-free drift of K. L. Brown's first-order optics,
// (x|theta) = L (0.2 cm/mrad for 2 m), and the half-width after it sqrt(0.3^2 + (0.2 x 2)^2) = 0.5 cm.
#include "app/optics_printouts.h"

#include "core/nuclei/kinematics.h"
#include "optics/beam.h"
#include "optics/block_dipole.h"
#include "optics/block_drift.h"
#include "optics/block_ed.h"
#include "optics/block_optic.h"
#include "optics/block_services.h"

#include "tests/support/chain_fixture.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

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

// The test chain behind the stripper: a standard drift of 2 m; a quadrupole
// of k = 4 m^-2 over 0.5 m (6 kG at a 5 cm pole tip for 3 Tm); a slit (a
// drift of length 0) with the Y slit on; a sector dipole of radius 2 m, 30
// degrees and 1.5 T without edge focusing; a fitting block; a disabled
// quadrupole. The beam has half-widths x 3 mm and theta 2 mrad.
//
// Expected matrices in TRANSPORT units (cm, mrad, per cent) from K. L.
// Brown's first-order matrices (SLAC-75), multiplied out by hand:
//   drift:      (x|theta) = (y|phi) = 0.1 L = 0.2 cm/mrad;
//   quadrupole: psi = L sqrt(k) = 1, focusing in x: (x|x) = cos 1,
//               (x|theta) = sin 1 / sqrt(k) = 0.04207 cm/mrad,
//               (theta|x) = -sqrt(k) sin 1 = -2 sin 1 /m = -16.83 mrad/cm;
//               in y cosh 1, sinh 1 / sqrt(k), sqrt(k) sinh 1;
//   dipole:     (x|x) = (theta|theta) = cos 30, (x|theta) = R sin 30 =
//               0.1 cm/mrad, (theta|x) = -sin 30 / R = -2.5 mrad/cm,
//               (x|delta) = R (1 - cos 30) = 0.2679 cm/%, (theta|delta) =
//               sin 30 = 5 mrad/%, (y|phi) = R alpha = 0.1047 cm/mrad,
//               (l|x) = -sin 30, (l|theta) = -R (1 - cos 30) = -0.02679
//               cm/mrad, (l|delta) = -R (alpha - sin 30) = -0.0472 cm/%.
// Half-widths after a block: sqrt(((x|x) 0.3 cm)^2 + ((x|theta) 2 mrad)^2).
class TestChainPrintoutTest : public MatrixPrintoutTest
{
protected:
    SettingMomentumFunction savedMomentum = SettingMomentumService;
    BLOCK_Drift *drift = nullptr, *quad = nullptr, *slit = nullptr;
    BLOCK_D *bend = nullptr;
    // The setting fragment (q = 16) leaves the stripper at 3 Tm.
    static double ThreeTeslaMetres(const Creglage &) { return MomentumFromBrho(3, 16); }
    static BLOCK_Drift *Quadrupole(const char *name)
    {
        auto *q = static_cast<BLOCK_Drift *>(MakeBlock(BLOCK::Drift, name, nullptr));
        q->QuadField = 6;
        q->QuadRadius = 5;
        q->UpdateMode = 2;
        q->length = 0.5;
        q->SetDriftKind(BLOCK_Drift::Multipole);
        return q;
    }
    void SetUp() override
    {
        MatrixPrintoutTest::SetUp();
        SettingMomentumService = ThreeTeslaMetres;
        drift = static_cast<BLOCK_Drift *>(MakeBlock(BLOCK::Drift, "D2", nullptr));
        drift->SetLength(2, false);
        quad = Quadrupole("Q1");
        slit = static_cast<BLOCK_Drift *>(MakeBlock(BLOCK::Drift, "Slit", nullptr));
        slit->SetLength(0, false);
        SetApertures(slit, false, true, 5);
        bend = Bend();
        bend->EntranceFringe = bend->ExitFringe = 0;
        bend->FieldIndex = 0;
        bend->SecondOrderOn = 0;
        bend->SetConstructionMode(1);
        bend->SetBrho(3);
        bend->CalcMatrix(false);
        SetApertures(MakeBlock(BLOCK::Fit, "Fit", nullptr), true, true);
        Quadrupole("Q2")->enabled = false;
        RecalcBlockOptics();
    }
    void TearDown() override
    {
        SettingMomentumService = savedMomentum;
        MatrixPrintoutTest::TearDown();
    }
};

TEST_F(TestChainPrintoutTest, MatrixPrintoutGolden)
{
    ASSERT_NEAR(quad->GetBrho(), 3, 1e-9);
    std::vector<BLOCK_Optic *> printed = {drift, quad, slit, bend};
    std::vector<std::pair<OPTICAL_MATRIX, OPTICAL_MATRIX>> before;
    for (BLOCK_Optic *b : printed) before.emplace_back(b->Maps.Own, b->Maps.Cumulative);

    const QString expected =
        QString("FILE: noname;  First order matrix elements, Transport format [cm-mrad]\n") + Separator +
        "                      L O C A L        matrix                       |                   G L O B A L "
        "      matrix                          |  Beam (sigma) |\n" +
        Separator +
        " 1.  Block \"D2\": Drift,  Start: 0.000 m,  Length : 2.000 m\n"
        "         #standard\n"
        "   +1.000e+00  +2.000e-01   0           0          0     0        "
        "  |    +1.000e+00  +2.000e-01   0           0          0     0        "
        "  |    +5.000e-01 |\n"
        "    0          +1.000e+00   0           0          0     0        "
        "  |     0          +1.000e+00   0           0          0     0        "
        "  |    +2.000e+00 |\n"
        "    0           0          +1.000e+00  +2.000e-01  0     0        "
        "  |     0           0          +1.000e+00  +2.000e-01  0     0        "
        "  |     0         |\n"
        "    0           0           0          +1.000e+00  0     0        "
        "  |     0           0           0          +1.000e+00  0     0        "
        "  |     0         |\n"
        "    0           0           0           0          1.0   0        "
        "  |     0           0           0           0          1.0   0        "
        "  |     0         |\n" +
        Separator +
        " 2.  Block \"Q1\": Drift,  Start: 2.000 m,  Length : 0.500 m\n"
        "         #multipole:  B0 = 6.000 kG; sext_B0 = 0.000 kG;   Rapp = 5.00 cm;  Leff = 0.50 m;  Mode = "
        "2\n"
        "   +5.403e-01  +4.207e-02   0           0          0     0        "
        "  |    +5.403e-01  +1.501e-01   0           0          0     0        "
        "  |    +3.412e-01 |\n"
        "   -1.683e+01  +5.403e-01   0           0          0     0        "
        "  |    -1.683e+01  -2.826e+00   0           0          0     0        "
        "  |    +7.578e+00 |\n"
        "    0           0          +1.543e+00  +5.876e-02  0     0        "
        "  |     0           0          +1.543e+00  +3.674e-01  0     0        "
        "  |     0         |\n"
        "    0           0          +2.350e+01  +1.543e+00  0     0        "
        "  |     0           0          +2.350e+01  +6.244e+00  0     0        "
        "  |     0         |\n"
        "    0           0           0           0          1.0   0        "
        "  |     0           0           0           0          1.0   0        "
        "  |     0         |\n" +
        Separator + " 3.  Block \"Slit\": Drift,  Start: 2.500 m,  Length : 0.000 m  --- SLITS --- \n" +
        Separator +
        " 4.  Block \"Bend\": Dipole,  Start: 2.500 m,  Length : 1.047 m\n"
        "      :  Brho = 3.0000 Tm;   B0 = 15.000 kG;   R = 2.000 m;  Angle = 30.0 deg;  Length = 1.05 m\n"
        "   +8.660e-01  +1.000e-01   0           0          0    +2.679e-01"
        "  |    -1.215e+00  -1.525e-01   0           0          0    +2.679e-01"
        "  |    +4.753e-01 |\n"
        "   -2.500e+00  +8.660e-01   0           0          0    +5.000e+00"
        "  |    -1.593e+01  -2.822e+00   0           0          0    +5.000e+00"
        "  |    +7.395e+00 |\n"
        "    0           0          +1.000e+00  +1.047e-01  0     0        "
        "  |     0           0          +4.004e+00  +1.021e+00  0     0        "
        "  |     0         |\n"
        "    0           0           0          +1.000e+00  0     0        "
        "  |     0           0          +2.350e+01  +6.244e+00  0     0        "
        "  |     0         |\n"
        "   -5.000e-01  -2.679e-02   0           0          1.0  -4.720e-02"
        "  |    +1.808e-01  +6.442e-04   0           0          1.0  -4.720e-02"
        "  |    +5.425e-02 |\n" +
        Separator;
    const QString text = FirstOrderMatrixText("noname");
    EXPECT_EQ(text.toStdString(), expected.toStdString());
    for (const QString &line : text.split('\n'))
        if (line.startsWith('-')) {
            EXPECT_EQ(line, QString(155, '-'));
        }

    // Every printed block's matrices are back in mm, unchanged.
    for (size_t n = 0; n < printed.size(); ++n) {
        const BlockMatrixFeature &maps = printed[n]->Maps;
        EXPECT_EQ(maps.Own.Unit, 0);
        EXPECT_EQ(maps.Cumulative.Unit, 0);
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j) {
                const double own = before[n].first(i, j), cumulative = before[n].second(i, j);
                EXPECT_NEAR(maps.Own(i, j), own, 1e-12 * std::fabs(own)) << n << ": " << i << "," << j;
                EXPECT_NEAR(maps.Cumulative(i, j), cumulative, 1e-12 * std::fabs(cumulative))
                    << n << ": " << i << "," << j;
            }
    }
}

TEST_F(TestChainPrintoutTest, SettingsTableGolden)
{
    SetApertures(drift, true, true);
    SetApertures(quad, true, false);
    quad->ApertureX.AcceptanceOn = 1;
    SetApertures(bend, false, false);
    const QString table = QString(176, '-') + '\n';
    const QString expected =
        "! FILE: noname;  Quads & Dipoles settings\n" + table +
        // Column numbers, title rows 1 and 2, each of 229 characters.
        QString(" 1   2                3          4       5       6         7         8         9        10  "
                "     11 "
                "    12   13     14     15    16    17    18    19     20    21    22    23                  "
                "        "
                "                             \n") +
        QString("N   Block name       Kind of    Start   Length  DriftMode  B0(kG)   Br-corrsp Rapp(cm) "
                "L_eff(m) 2nd "
                "   Calc AngAcc Slits  Xmin  Xmax  Ymin  Ymax  Appert Xmin  Xmax  Ymin  Ymax                 "
                "        "
                "                             \n") +
        QString("or                   Block      (m)     (m)     Angle*              Br-dip*   R(m)*    "
                "Len(m)*  orde"
                "r  Mode mode   shape  slit  slit  slit  slit  shape  limit limit limit limit                "
                "        "
                "                             \n") +
        table +
        // The blocks: no trailing blanks; the disabled quadrupole is not listed.
        QString("1.  D2               Drift      0.000   2.000   standard                                    "
                "        "
                "         --    rectn  -20   +20   -20   +20   ellps  -100  +100  -100  +100\n") +
        QString("2.  Q1               Drift      2.000   0.500   multipole   +6.000  3.0000    5.00     0.50 "
                "    -   "
                "    2    H-    rectn  -20   +20               ellps  -100  +100  -100  +100\n") +
        QString("3.  Slit             Drift      2.500   0.000   SLITS                                       "
                "        "
                "         --    rectn              -5    +5    ellps  -100  +100  -100  +100\n") +
        QString("4.  Bend             Dipole     2.500   1.047   +30.0 *    +15.000  3.0000*   2.00*    "
                "1.05*    -   "
                "         --    rectn                          ellps  -100  +100  -100  +100\n") +
        QString("5.  Fit              Fit        3.547   0.000                                               "
                "        "
                "         --    rectn  -20   +20   -20   +20   ellps  -100  +100  -100  +100\n") +
        table + "\n" +
        // The eight notes close the text.
        QString("! symbol \"*\" after values denotes, that these values belongs to Dipole settings, where "
                "column names "
                "are found in the second row of titles, and also marked by \"*\"\n") +
        QString("! Column 08: \"Br-corrsp\" - quadrupole(sextupole) field is scaled to this Brho-value; "
                "\"Br-dip*\" - dip"
                "ole magnetic rigidity [T*m]\n") +
        QString("! Column 09: \"Rapp(cm)\" - radius(half-aperture) of quadrupole(sextupole) in cm;  "
                "\"R(m)-dip*\" - dipol"
                "e raidus [m]\n") +
        QString("! Column 10: \"L_eff(m)\" - effective length of quadrupole(sextupole) in m, wich is used "
                "for Optical m"
                "atrix calculations;  \"Len(m)*\" - dipole length at ther central axis [m]\n") +
        QString("! Column 12: \"Calc mode\" - only for quadrupole(sextupole); 0 - no actions; 1 - "
                "recalculate automatic"
                "ally B(field), keep matrix;\n") +
        QString("!                            2 - recalculate automatically the matrix, keep B(field)\n") +
        QString("! Column 13: \"AngAcc mode\" - \"H(V)\" : horizontal(vertical) angular acceptance will be "
                "applied for th"
                "is block\n") +
        QString("! Columns 15-18,20-23: slits and aperture(limit) sizes in [mm]. If slit or aperture(limit) "
                "does not "
                "have action, then its size value is absent\n");
    EXPECT_EQ(SettingsTableText("noname").toStdString(), expected.toStdString());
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

// A stored field left from another radius (as a set-up read from a file can
// leave it) must not reach the printouts: B = Brho / R = 4.42 Tm / 2.6 m = 17.000 kG.
TEST_F(MatrixPrintoutTest, DipoleFieldIsRigidityOverRadius)
{
    BLOCK_D *dipole = Bend();
    dipole->Rigidity = 4.42;
    dipole->Radius = 2.6;
    dipole->Field = 4.42 / 3.0;
    EXPECT_TRUE(FirstOrderMatrixText("noname").contains("Brho = 4.4200 Tm;   B0 = 17.000 kG;   R = 2.600 m;"));
    EXPECT_TRUE(SettingsTableText("noname").contains("    +17.000  4.4200*"));
}

TEST_F(MatrixPrintoutTest, ElectrostaticDipoleShowsItsVoltageOnlyInTheTable)
{
    auto *ed = static_cast<BLOCK_ED *>(MakeBlock(BLOCK::ElectrostaticDipole, "ED", nullptr));
    ed->Angle = -20;
    ed->Voltage = 150;
    // The matrix printout gives no detail for it: six blanks.
    const QStringList printout = FirstOrderMatrixText("noname").split('\n');
    ASSERT_GE(printout.size(), 7);
    EXPECT_TRUE(printout[4].startsWith(" 1.  Block \"ED\": ElecDip,  Start: 0.000 m,  Length : "));
    EXPECT_EQ(printout[5], "      ");
    // The table: the angle in column 6, the voltage in column 7.
    const QStringList table = SettingsTableText("noname").split('\n');
    ASSERT_GE(table.size(), 7);
    EXPECT_EQ(table[6].mid(48, 17), "-20.0 *   150.0kV");
}

} // namespace
