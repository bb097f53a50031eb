// The settings printout of the separator's control system: what the reader
// takes from hand-written printouts (keywords, fixed columns, line limits),
// the lines it refuses, and what the apply step writes into the beam, the
// target, the wedge, the dipoles, the multipoles and the slits.
#include "files/separator_printout.h"

#include "optics/block_apertures.h"
#include "optics/block_dipole.h"
#include "optics/block_drift.h"
#include "optics/block_matter.h"
#include "optics/block_wedge.h"
#include "support/ame2016_mass_fixture.h"
#include "support/chain_fixture.h"
#include "support/message_recorder.h"
#include "support/text_files.h"

#include <QTemporaryDir>

#include <cmath>
#include <string>

namespace {

// A printout as the control system writes it: the beam line with the charge
// two blanks before the energy, keys followed by ':', multipole values from
// the 18th character on.
const std::string FullPrintout = "Q5800 settings of run 42\n"
                                 "Operator shift B   RF: 19.5 MHz\n"
                                 "Beam: 40 Ar (R730) 8+  140.0 MeV/u  1.0 pnA\n"
                                 "Seg 0: 3.0 Tm\n"
                                 "Seg 1: 3.1\n"
                                 "Seg 2: 3.2\n"
                                 "Seg 3: 3.3\n"
                                 "Seg 4: 3.4\n"
                                 "Z013TL: out\n"
                                 "Z014TL: C  0.0\n"
                                 "Z015TL: Be 150.0\n"
                                 "Z016TL: Ta 45.5\n"
                                 "Z059TL: Al 220.0\n"
                                 "Z037L,R: -12.5 14.0\n"
                                 "Z057MS: 2\n"
                                 "Z061MS: 1\n"
                                 "Z104 XC,G;YC,G: 1.5, 20; 0, 10\n"
                                 "Z123QA           10.000  0.98\n"
                                 "Z123SX           0.500\n"
                                 "Z124QB           -7.25\n";

class PrintoutTest : public Ame2016MassesOn<FactoryChainTest>
{
protected:
    QTemporaryDir dir;
    QString path;
    SeparatorPrintout printout;
    QString message;

    void SetUp() override
    {
        Ame2016MassesOn<FactoryChainTest>::SetUp();
        path = dir.filePath("printout.txt");
        Projectile = new Cproj(48, 28, 20, 345, 1, 1);
    }
    PrintoutReadResult Read(const std::string &text)
    {
        WriteText(path, text);
        message.clear();
        return ReadSeparatorPrintout(path, printout, &message);
    }
    BLOCK_Drift *Multipole(const char *name)
    {
        auto *d = static_cast<BLOCK_Drift *>(MakeBlock(BLOCK::Drift, name, nullptr));
        d->SetDriftKind(BLOCK_Drift::Multipole);
        return d;
    }
};

TEST_F(PrintoutTest, ReadsEveryItemOfAFullPrintout)
{
    BLOCK_Drift *q1 = Multipole("Q123QA");
    BLOCK_Drift *q2 = Multipole("Q124QB");
    BLOCK_Drift *q3 = Multipole("Q999QC");
    ASSERT_EQ(Read(FullPrintout), PrintoutReadResult::Read) << message.toStdString();
    EXPECT_EQ(printout.printoutBeam.Z, 18);
    EXPECT_EQ(printout.printoutBeam.A, 40);
    EXPECT_EQ(printout.printoutBeam.q, 8);
    EXPECT_DOUBLE_EQ(printout.printoutBeam.energy, 140.0);
    EXPECT_DOUBLE_EQ(printout.rfFrequency, 19.5);
    EXPECT_EQ(printout.titles[0], "Q5800 settings of run 42");
    EXPECT_EQ(printout.titles[2], "Beam: 40 Ar (R730) 8+  140.0 MeV/u  1.0 pnA");
    const double rigidities[4] = {3.1, 3.2, 3.3, 3.4};
    for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(printout.segmentBrho[k], rigidities[k]);
    // Ladder: out and a thickness of 0 leave the position empty.
    EXPECT_EQ(printout.ladderMaterial[0].Thickness(3), 0);
    EXPECT_EQ(printout.ladderMaterial[1].Thickness(3), 0);
    EXPECT_EQ(printout.ladderMaterial[2].ingredients[0].Z, 4);
    EXPECT_DOUBLE_EQ(printout.ladderMaterial[2].Thickness(3), 150.0);
    EXPECT_EQ(printout.ladderMaterial[3].ingredients[0].Z, 73);
    EXPECT_DOUBLE_EQ(printout.ladderMaterial[3].Thickness(3), 45.5);
    EXPECT_EQ(printout.wedgeMaterial.ingredients[0].Z, 13);
    EXPECT_DOUBLE_EQ(printout.wedgeMaterial.Thickness(3), 220.0);
    // Slits: I1 as printed; I2 2 x 29.56 narrowed by the second slit's 1 x
    // 29.56; the focal plane's centre 1.5 with a gap of 20.
    EXPECT_DOUBLE_EQ(printout.i1Slit[0], -12.5);
    EXPECT_DOUBLE_EQ(printout.i1Slit[1], 14.0);
    EXPECT_DOUBLE_EQ(printout.i2Slit[0], -29.56);
    EXPECT_DOUBLE_EQ(printout.i2Slit[1], 29.56);
    EXPECT_DOUBLE_EQ(printout.fpSlit[0], -8.5);
    EXPECT_DOUBLE_EQ(printout.fpSlit[1], 11.5);
    // Multipoles: Q123QA is printed as Z123QA with its factor and sextupole
    // Z123SX; Z124QB has no factor and no sextupole; Q999QC is missing.
    EXPECT_EQ(printout.quadCount, 3);
    EXPECT_EQ(printout.quadFound, 2);
    EXPECT_EQ(printout.sextFound, 1);
    EXPECT_DOUBLE_EQ(q1->printoutQuadField, 10.0);
    EXPECT_DOUBLE_EQ(q1->printoutQuadFactor, 0.98);
    EXPECT_DOUBLE_EQ(q1->printoutSextField, 0.5);
    EXPECT_DOUBLE_EQ(q2->printoutQuadField, -7.25);
    EXPECT_DOUBLE_EQ(q2->printoutQuadFactor, 1.0);
    EXPECT_EQ(q2->printoutSextField, -777);
    EXPECT_EQ(q3->printoutQuadField, -777);
}

// Segment 0 gives the beam energy from its rigidity. Hand value: 40Ar18+ at
// 3 T m, m = 39.9623831 u (AME2016) - 18 electrons of 0.000548580 u =
// 39.9525087 u; beta gamma = q B rho / (3.107129578 m) = 0.434994, so
// E = 931.494 (sqrt(1 + 0.189220) - 1) = 84.31 MeV/u.
TEST_F(PrintoutTest, SegmentZeroRigidityGivesTheBeamEnergy)
{
    ASSERT_EQ(Read("title\nBeam: 40 Ar (R730) 18+  50.0 MeV/u x\nSeg 0: 3.0\n"), PrintoutReadResult::Read);
    const double m = 39.9623831237 - 18 * 0.000548579909;
    const double bg = 18 * 3.0 / (3.107129578 * m);
    const double hand = 931.494061 * (std::sqrt(1 + bg * bg) - 1);
    EXPECT_NEAR(printout.seg0Energy, hand, 1e-3);
    EXPECT_NEAR(printout.seg0Energy, 84.31, 0.01);
}

// Values that are no numbers are skipped as missing values and named in one
// warning of the file: "Seg 0: n/a" gave -777 T m and a beam of about 1e5
// MeV/u; a slit edge "n/a" became -777 mm.
TEST_F(PrintoutTest, ValuesThatAreNoNumbersAreSkippedAndNamed)
{
    MessageRecorder recorder;
    ASSERT_EQ(Read("title\nBeam: 40 Ar (R730) 18+  nan MeV/u x\nSeg 0: n/a Tm\nSeg 1: inf\n"
                   "Z037L,R: n/a 14.0\nZ104 XC,G;YC,G: 1.5, nan; 0, 10\n"),
              PrintoutReadResult::Read);
    EXPECT_EQ(printout.seg0Energy, -1);
    EXPECT_FALSE(printout.printoutBeam.energy > 0);
    EXPECT_FALSE(printout.segmentBrho[0] > 0);
    EXPECT_EQ(printout.i1Slit[0], -100);
    EXPECT_EQ(printout.i1Slit[1], 14.0);
    EXPECT_EQ(printout.fpSlit[0], -50);
    ASSERT_EQ(recorder.messages.size(), 1);
    const QString m = recorder.messages[0];
    EXPECT_TRUE(m.startsWith("5 values of printout.txt were refused")) << m.toStdString();
    for (const char *named : {"line 2", "line 3 \"Seg 0: n/a Tm\"", "line 4", "line 5", "line 6"})
        EXPECT_TRUE(m.contains(named)) << named << " in " << m.toStdString();
    // Applied, nothing of it reaches the beam.
    Projectile->energy = 345;
    ApplyPrintoutItems(printout, (1u << (PrintoutSegmentEnergyItem - 1)) | (1u << (PrintoutTitleEnergyItem - 1)));
    EXPECT_EQ(Projectile->energy, 345);
}

struct BeamCase
{
    const char *text;
    int Z, A, q;
    double energy; // 50: the energy the beam had before the read
};

TEST_F(PrintoutTest, BeamLineRules)
{
    const BeamCase cases[] = {
        // Nothing after the energy: the energy stays.
        {"t1\nBeam: 40 Ar (R730) 8+  140.0\n", 18, 40, 8, 50},
        // Without the charge marker: fully stripped, energy -1.
        {"t1\nBeam: 40 Ar 8+  140.0 MeV/u\n", 18, 40, 18, -1},
        // The charge the last token: only the nucleus and charge.
        {"t1\nBeam: 48 Ca (R730) 19+\n", 20, 48, 19, 50},
        // On line 7 the beam is not found: natural silicon, fully stripped.
        {"1\n2\n3\n4\n5\n6\nBeam: 40 Ar (R730) 8+  140.0 MeV/u\n", 14, 28, 14, 50},
    };
    for (const BeamCase &c : cases) {
        SCOPED_TRACE(c.text);
        printout = SeparatorPrintout();
        ASSERT_EQ(Read(c.text), PrintoutReadResult::Read);
        EXPECT_EQ(printout.printoutBeam.Z, c.Z);
        EXPECT_EQ(printout.printoutBeam.A, c.A);
        EXPECT_EQ(printout.printoutBeam.q, c.q);
        EXPECT_DOUBLE_EQ(printout.printoutBeam.energy, c.energy);
    }
}

TEST_F(PrintoutTest, KeywordsAreFoundOnlyWithinTheirLines)
{
    // " RF: " needs the blank before it.
    ASSERT_EQ(Read("RF: 19.5\n"), PrintoutReadResult::Read);
    EXPECT_EQ(printout.rfFrequency, -1);
    // "Seg 1: " on the last line: the other three segments stay missing.
    ASSERT_EQ(Read("a\nb\nSeg 1: 3.1\n"), PrintoutReadResult::Read);
    EXPECT_DOUBLE_EQ(printout.segmentBrho[0], 3.1);
    for (int k = 1; k < 4; ++k) EXPECT_EQ(printout.segmentBrho[k], -777);
    // "out" for the first I2 slit keeps the defaults until the second gives a value.
    ASSERT_EQ(Read("Z057MS: out\n"), PrintoutReadResult::Read);
    EXPECT_DOUBLE_EQ(printout.i2Slit[0], -150);
    EXPECT_DOUBLE_EQ(printout.i2Slit[1], 150);
    // A line of 1200 characters counts as three lines: a beam on the fourth
    // line of the file is the sixth line part (found), on the fifth the
    // seventh (not found).
    const std::string longLine(1200, 'x');
    ASSERT_EQ(Read(longLine + "\nb\nc\nBeam: 40 Ar (R730) 8+  140.0 MeV/u\n"), PrintoutReadResult::Read);
    EXPECT_EQ(printout.printoutBeam.Z, 18);
    ASSERT_EQ(Read(longLine + "\nb\nc\nd\nBeam: 40 Ar (R730) 8+  140.0 MeV/u\n"), PrintoutReadResult::Read);
    EXPECT_EQ(printout.printoutBeam.Z, 14);
    // The title is the first part of the long line.
    EXPECT_EQ(printout.titles[0].size(), 499);
}

// A printout that gives fewer than four segments: the lines after "Seg 1: "
// that are no segment lines give no rigidity (their seventh character on is
// some other value, which would be applied to the dipoles of that segment).
TEST_F(PrintoutTest, LinesAfterSegmentOneThatAreNoSegmentLinesGiveNoRigidity)
{
    ASSERT_EQ(Read("a\nSeg 1: 3.1\nSeg 2: 3.2\nZ013TL: Be 150.0\nAB1234 5.5\n"), PrintoutReadResult::Read);
    EXPECT_DOUBLE_EQ(printout.segmentBrho[0], 3.1);
    EXPECT_DOUBLE_EQ(printout.segmentBrho[1], 3.2);
    EXPECT_EQ(printout.segmentBrho[2], -777);
    EXPECT_EQ(printout.segmentBrho[3], -777);
}

TEST_F(PrintoutTest, MultipoleKeys)
{
    EXPECT_EQ(PrintoutQuadKey("Q123QA"), "Z123QA");
    EXPECT_EQ(PrintoutSextKey("Z123QA"), "Z123SX");
    EXPECT_EQ(PrintoutQuadKey("X1"), "X1");
    EXPECT_EQ(PrintoutSextKey("X1"), "X1");
    // A two-character name finds the same line for both fields.
    BLOCK_Drift *x1 = Multipole("X1");
    ASSERT_EQ(Read("X1               5.0\n"), PrintoutReadResult::Read);
    EXPECT_DOUBLE_EQ(x1->printoutQuadField, 5.0);
    EXPECT_DOUBLE_EQ(x1->printoutSextField, 5.0);
    // Disabled multipoles and those before the stripper are not looked up.
    x1->enabled = false;
    x1->printoutQuadField = 1;
    ASSERT_EQ(Read("X1               5.0\n"), PrintoutReadResult::Read);
    EXPECT_EQ(printout.quadCount, 0);
    EXPECT_DOUBLE_EQ(x1->printoutQuadField, 1);
}

// A value that runs across the edge of its fixed column would be read
// without its first digit (140.0 as 40.0, Be 150 as 50): the whole printout
// is refused with the line named, and nothing changes.
TEST_F(PrintoutTest, AValueAcrossItsColumnIsRefused)
{
    BLOCK_Drift *q1 = Multipole("Q123QA");
    ASSERT_EQ(Read(FullPrintout), PrintoutReadResult::Read);
    const char *shifted[] = {
        "t\nBeam: 40 Ar (R730) 8+ 140.0 MeV/u\n",
        "Z015TL: C 150.0\n",
        "Seg 1: 3.1\nSeg  13.2\n",
        "Z123QA          10.000\n",
    };
    for (const char *text : shifted) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Read(text), PrintoutReadResult::Refused);
        EXPECT_TRUE(message.startsWith("Printout line ")) << message.toStdString();
        EXPECT_DOUBLE_EQ(printout.printoutBeam.energy, 140.0);
        EXPECT_DOUBLE_EQ(printout.ladderMaterial[2].Thickness(3), 150.0);
        EXPECT_DOUBLE_EQ(printout.segmentBrho[1], 3.2);
        EXPECT_DOUBLE_EQ(q1->printoutQuadField, 10.0);
    }
    EXPECT_TRUE(message.contains("Z123QA")) << message.toStdString();
}

// The multipole lookups search the whole file however long it is: lines
// found far beyond the first lines are read like any other.
TEST_F(PrintoutTest, MultipoleLinesAtTheEndOfALongPrintoutAreRead)
{
    BLOCK_Drift *q1 = Multipole("Q123QA");
    std::string text = "Beam: 40 Ar (R730) 8+  140.0 MeV/u\n";
    const std::string filler(399, 'c');
    for (int i = 0; i < 43000; ++i) text += filler + "\n"; // 17.2 MB
    text += "Z123QA           10.000  0.98\nZ123SX           0.500\n";
    ASSERT_EQ(Read(text), PrintoutReadResult::Read) << message.toStdString();
    EXPECT_EQ(printout.printoutBeam.Z, 18);
    EXPECT_EQ(printout.quadFound, 1);
    EXPECT_EQ(printout.sextFound, 1);
    EXPECT_DOUBLE_EQ(q1->printoutQuadField, 10.0);
    EXPECT_DOUBLE_EQ(q1->printoutQuadFactor, 0.98);
    EXPECT_DOUBLE_EQ(q1->printoutSextField, 0.5);
}

TEST_F(PrintoutTest, AFileThatCannotBeOpenedChangesNothing)
{
    ASSERT_EQ(Read(FullPrintout), PrintoutReadResult::Read);
    EXPECT_EQ(ReadSeparatorPrintout(dir.filePath("missing.txt"), printout, &message), PrintoutReadResult::NotOpened);
    EXPECT_DOUBLE_EQ(printout.printoutBeam.energy, 140.0);
}

// ---- applying ----

class PrintoutApplyTest : public PrintoutTest
{
protected:
    BLOCK_D *D1 = nullptr, *D2 = nullptr;
    BLOCK_Wedge *wedge = nullptr;
    BLOCK *i2 = nullptr;
    BLOCK_Drift *q1 = nullptr;

    void SetUp() override
    {
        PrintoutTest::SetUp();
        D1 = static_cast<BLOCK_D *>(MakeBlock(BLOCK::Dipole, "D1", nullptr));
        i2 = MakeBlock(BLOCK::Drift, "I2_slits", nullptr);
        wedge = static_cast<BLOCK_Wedge *>(MakeBlock(BLOCK::Wedge, "Wedge", nullptr));
        q1 = Multipole("Q123QA");
        D2 = static_cast<BLOCK_D *>(MakeBlock(BLOCK::Dipole, "D2", nullptr));
        ASSERT_EQ(Read(FullPrintout), PrintoutReadResult::Read) << message.toStdString();
    }
};

TEST_F(PrintoutApplyTest, TheDefaultMaskAppliesBeamTargetAndWedgeOnly)
{
    const double brho1 = D1->GetBrho(), brho2 = D2->GetBrho();
    const double quad = q1->QuadField;
    const double slit = i2->ApertureX.Slits.PlusEdge;
    Projectile->rfFrequency = 33;
    ApplyPrintoutItems(printout, 507);
    ApplyPrintoutMultipoles(507, true, true, 0.9707);
    EXPECT_EQ(Projectile->Z, 18);
    EXPECT_EQ(Projectile->q, 8);
    EXPECT_DOUBLE_EQ(Projectile->energy, 140.0); // the title's, not segment 0's
    EXPECT_DOUBLE_EQ(Projectile->rfFrequency, 19.5);
    // The four ladder positions in order: Z016 (tantalum) ends on the target.
    EXPECT_EQ(TargetBlock->material->ingredients[0].Z, 73);
    EXPECT_DOUBLE_EQ(TargetBlock->material->Thickness(3), 45.5);
    EXPECT_EQ(wedge->ingredients[0].Z, 13);
    EXPECT_DOUBLE_EQ(wedge->Thickness(3), 220.0);
    EXPECT_DOUBLE_EQ(D1->GetBrho(), brho1);
    EXPECT_DOUBLE_EQ(D2->GetBrho(), brho2);
    EXPECT_DOUBLE_EQ(q1->QuadField, quad);
    EXPECT_DOUBLE_EQ(i2->ApertureX.Slits.PlusEdge, slit);
}

TEST_F(PrintoutApplyTest, TheBeamAloneBringsTheDefaultIntensityAndRf)
{
    Projectile->rfFrequency = 33;
    Projectile->bunchLength = 4;
    ApplyPrintoutItems(printout, 1u << 0);
    EXPECT_DOUBLE_EQ(Projectile->intensity[0], 1000);
    EXPECT_EQ(Projectile->intensityUnit, 0);
    EXPECT_DOUBLE_EQ(Projectile->rfFrequency, 20);
    EXPECT_DOUBLE_EQ(Projectile->bunchLength, 1);
}

// Missing values (energy or RF -1, rigidity -777) leave the program's values:
// applied, they would give the beam a negative energy or RF frequency.
TEST_F(PrintoutApplyTest, MissingValuesWouldGiveANegativeBeamEnergyAndAreSkipped)
{
    ASSERT_EQ(Read("t\nBeam: 40 Ar 8+  140.0 MeV/u\nSeg 1: 2.5\n"), PrintoutReadResult::Read);
    ASSERT_EQ(printout.printoutBeam.energy, -1);
    const double brho2 = D2->GetBrho();
    ApplyPrintoutItems(printout, (1u << 1) | (1u << 2) | (1u << 3) | (1u << 9));
    EXPECT_DOUBLE_EQ(Projectile->energy, 345);
    ApplyPrintoutItems(printout, 1u << 0);
    EXPECT_EQ(Projectile->Z, 18);
    EXPECT_DOUBLE_EQ(Projectile->energy, 345);
    EXPECT_DOUBLE_EQ(Projectile->rfFrequency, 20);
    EXPECT_NEAR(D1->GetBrho(), 2.5, 1e-12);
    EXPECT_DOUBLE_EQ(D2->GetBrho(), brho2);
}

TEST_F(PrintoutApplyTest, DipolesAndSlitsByName)
{
    i2->ApertureX.Slits.Use = 0;
    i2->ApertureX.Slits.SetUpperLimit(20, 1);
    i2->ApertureX.Slits.SetLowerLimit(-20, 1);
    ApplyPrintoutItems(printout, (1u << 9) | (1u << 13));
    EXPECT_NEAR(D1->GetBrho(), 3.1, 1e-12);
    EXPECT_NEAR(D2->GetBrho(), 3.2, 1e-12);
    const SlitInterval &s = i2->ApertureX.Slits;
    EXPECT_EQ(s.Use, 1);
    EXPECT_DOUBLE_EQ(s.MinusEdge, -29.56);
    EXPECT_DOUBLE_EQ(s.PlusEdge, 29.56);
    // The limits were widened to take the edges.
    EXPECT_LE(s.LowerLimit, -29.56);
    EXPECT_GE(s.UpperLimit, 29.56);
}

struct FactorCase
{
    bool fudge, manual;
    double manualFactor;
    double expected; // hand: printout 10 kG, printed factor 0.98
};

TEST_F(PrintoutApplyTest, QuadrupoleFieldFactors)
{
    const FactorCase cases[] = {
        {true, true, 0.9707, 10 / 0.98 * 0.9707},
        {false, true, 0.9707, 10 * 0.9707},
        {true, true, 10, 10 / 0.98},
        {true, false, 0.9707, 10 / 0.98},
        {true, true, 0, 10 / 0.98},
    };
    for (const FactorCase &c : cases) {
        q1->QuadField = 1;
        ApplyPrintoutMultipoles(1u << 10, c.fudge, c.manual, c.manualFactor);
        EXPECT_NEAR(q1->QuadField, c.expected, 1e-12);
    }
    EXPECT_NEAR(10 / 0.98 * 0.9707, 9.9051, 1e-4);
}

TEST_F(PrintoutApplyTest, SextupolesWithoutALineBecomeZero)
{
    BLOCK_Drift *q2 = Multipole("Q124QB");
    ASSERT_EQ(Read(FullPrintout), PrintoutReadResult::Read);
    q1->SextField = 3;
    q2->SextField = 3;
    ApplyPrintoutMultipoles(1u << 11, true, true, 0.9707);
    EXPECT_DOUBLE_EQ(q1->SextField, 0.5);
    EXPECT_DOUBLE_EQ(q2->SextField, 0);
}

TEST_F(PrintoutApplyTest, QuadFieldsGoToScratchUpToTheFirstFaradayCup)
{
    BLOCK *cup = MakeBlock(BLOCK::FaradayCup, "Cup", nullptr);
    BLOCK_Drift *behind = Multipole("Q200QA");
    ASSERT_NE(cup, nullptr);
    q1->QuadField = 4.5;
    behind->QuadField = 6;
    SaveQuadFieldsToScratch();
    EXPECT_DOUBLE_EQ(q1->scratchQuadField, 4.5);
    EXPECT_DOUBLE_EQ(behind->scratchQuadField, 0);
}

} // namespace
