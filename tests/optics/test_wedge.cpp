// The wedge: thickness by profile mode, direction and plane; the normalization
// of degrader profiles; the profile files; the wedge dialog's limits.
#include "core/distributions/distribution.h"
#include "optics/block_dipole.h"
#include "optics/block_wedge.h"

#include "tests/support/chain_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/text_files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace {

class WedgeTest : public FactoryChainTest
{
protected:
    QTemporaryDir dir;

    QString Path(const char *name) const { return dir.filePath(name); }

    // Aluminium at 2.70 g/cm3, 500 mg/cm2.
    static BLOCK_Wedge *Aluminium()
    {
        auto *w = new BLOCK_Wedge(nullptr, 13, nullptr);
        w->SetDensity(2.70);
        w->SetThickness(500, 3);
        return w;
    }

    // A profile on the grid [-5, 5] mm (16 intervals, X = 0 on point 8) with
    // thickness(X) = 1000 + 10 X micrometres.
    static std::unique_ptr<DegraderProfile> RisingProfile(int custom)
    {
        auto p = std::make_unique<DegraderProfile>(custom);
        p->Create(16, 5, 10, true);
        for (int i = 0; i <= 16; ++i) p->Thickness->values[i] = 1000 + 10 * p->Thickness->Abscissa(i);
        return p;
    }
};

// The header of a profile file with the point count n (line 5) and the
// column line; `columns` replaces header line 4.
std::string ProfileHeader(int n,
                          const char *columns = "NP      X0      L       h       E0 (as it was created)")
{
    std::ostringstream s;
    s << "; Curved profile*  Version 14.21.03   01-02-2026   10:00:00\n"
      << "; Block: \"W1\"; &nbsp;    Settings: 42S; &nbsp;      Energy before block: 100.00 MeV/u\n"
      << "; Degrader: Al; &nbsp;     Dispersion: 20.00 mm/%\n"
      << "; Mode: Achromatic for Block \"D2\"; &nbsp;  Wedge angle = 3.0000 mrad\n"
      << "; " << columns << "\n"
      << "; " << n << "      5.00    10.00   2.00    1000.00\n"
      << "; comments here: hand-written\n"
      << ";========================== curved degrader ===============================\n"
      << "; N\tX(mm)\tThick(um)\tH(mm)\tTan(reduced)\n";
    return s.str();
}

// Data lines first..last: thickness 1000 + i, height 0.1 i, tangent 0.01 i.
std::string DataLines(int first, int last)
{
    std::ostringstream s;
    for (int i = first; i <= last; ++i)
        s << i << "\t" << -5 + 10.0 * i / 16 << "\t" << 1000 + i << "\t" << 0.1 * i << "\t" << 0.01 * i
          << "\n";
    return s.str();
}

} // namespace

TEST_F(WedgeTest, NewWedgeIsHomogeneousAndTheFactoryMakesIt)
{
    BLOCK *b = MakeBlock(BLOCK::Wedge, nullptr, nullptr);
    auto *w = dynamic_cast<BLOCK_Wedge *>(b);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->material->ingredients[0].Z, 4);
    EXPECT_EQ(w->ProfileMode, BLOCK_Wedge::HomogeneousMode);
    EXPECT_EQ(w->WedgeAngle(), 0);
    EXPECT_DOUBLE_EQ(w->errorPercent, 0.1);
    w->SetThickness(300, 3);
    for (double x : {-20.0, 0.0, 7.5}) EXPECT_DOUBLE_EQ(w->GetThickness(x, -777), 300) << x;
    EXPECT_EQ(w->MatrixFeature(), &w->Maps);
}

TEST_F(WedgeTest, SlopeModeAddsTheWedgeTerm)
{
    BLOCK_Wedge *w = Aluminium();
    w->SetProfileMode(BLOCK_Wedge::WedgeMode);
    w->WedgeAngleValue = 5;
    EXPECT_DOUBLE_EQ(w->WedgeAngle(), 5);
    // Hand calculation: 100 rho x tan(theta/1000) = 100 * 2.70 * 10 * tan(0.005)
    // = 13.50011 mg/cm2 over 10 mm of aluminium at 5 mrad.
    EXPECT_NEAR(w->GetThickness(10, -777) - 500, 13.50011, 1e-4);
    EXPECT_NEAR(w->GetThickness(-10, -777) - 500, -13.50011, 1e-4);
    EXPECT_DOUBLE_EQ(w->GetThickness(0, -777), 500);
    // An explicit angle, and -777 for the wedge's own.
    EXPECT_NEAR(w->SlopeThickness(10, 10) - 500, 100 * 2.70 * 10 * std::tan(0.010), 1e-9);
    EXPECT_DOUBLE_EQ(w->SlopeThickness(10, -777), w->GetThickness(10, -777));
    // Nothing grows on a wedge without material.
    w->SetThickness(0, 3);
    EXPECT_EQ(w->GetThickness(10, -777), 0);
}

TEST_F(WedgeTest, ReverseAndYPlaneRules)
{
    BLOCK_Wedge *w = Aluminium();
    w->CurvedProfile = RisingProfile(0);
    w->SetProfileMode(BLOCK_Wedge::CurvedMode);
    const double mgPerMicron = 2.70 / 10; // mg/cm2 per micrometre of aluminium
    // Direct, plane X: the profile at x; a given y is ignored.
    EXPECT_NEAR(w->GetThickness(2, -777), 1020 * mgPerMicron, 1e-9);
    EXPECT_NEAR(w->GetThickness(2, 4), 1020 * mgPerMicron, 1e-9);
    // Reverse: the profile read at -x.
    w->DirectionMode = 1;
    EXPECT_NEAR(w->GetThickness(2, -777), 980 * mgPerMicron, 1e-9);
    // Plane Y: the given y, unchanged even in reverse; without y, x (mirrored).
    w->Plane = 1;
    EXPECT_NEAR(w->GetThickness(2, 4), 1040 * mgPerMicron, 1e-9);
    EXPECT_NEAR(w->GetThickness(2, -777), 980 * mgPerMicron, 1e-9);
    // Reverse in the wedge mode: the slope at the given y, not mirrored.
    w->SetProfileMode(BLOCK_Wedge::WedgeMode);
    w->WedgeAngleValue = 5;
    EXPECT_DOUBLE_EQ(w->GetThickness(2, 4), w->SlopeThickness(4, 5));
    EXPECT_DOUBLE_EQ(w->GetThickness(2, -777), w->SlopeThickness(2, 5));
    // VEZI reads the profile directly.
    w->SetProfileMode(BLOCK_Wedge::CurvedMode);
    w->DirectionMode = 2;
    w->Plane = 0;
    EXPECT_NEAR(w->GetThickness(2, -777), 1020 * mgPerMicron, 1e-9);
}

TEST_F(WedgeTest, ProfileEdgeValues)
{
    BLOCK_Wedge *w = Aluminium();
    w->SetProfileMode(BLOCK_Wedge::CustomMode);
    // Without its profile the mode is homogeneous, with angle 0.
    EXPECT_DOUBLE_EQ(w->GetThickness(3, -777), 500);
    EXPECT_EQ(w->WedgeAngle(), 0);
    w->CustomProfile = RisingProfile(1);
    w->CustomProfile->Thickness->values[12] = 0; // X = 2.5 mm
    EXPECT_EQ(w->GetThickness(2.5, -777), 0);
    // Outside the grid the profile is extrapolated along the line through its
    // end point and its middle point: 950 - (1000 - 950) / 5 * 1 micrometres.
    EXPECT_NEAR(w->GetThickness(-6, -777), (1000 - 60) * 0.27, 1e-9);
    EXPECT_NEAR(w->GetThickness(-5, -777), 950 * 0.27, 1e-9);
    // A negative nominal thickness gives the profile a minus sign, except in
    // the direct direction mode.
    w->SetThickness(-500, 3);
    w->CustomProfile = RisingProfile(1);
    EXPECT_NEAR(w->GetThickness(2, -777), 1020 * 0.27, 1e-9);
    w->DirectionMode = 2;
    EXPECT_NEAR(w->GetThickness(2, -777), -1020 * 0.27, 1e-9);
}

TEST_F(WedgeTest, CreateClampsTheGrid)
{
    DegraderProfile p;
    p.Create(0, 0, 0, true);
    EXPECT_EQ(p.Thickness->n, DistributionPointCount);
    EXPECT_DOUBLE_EQ(p.Thickness->first, -0.005);
    EXPECT_DOUBLE_EQ(p.Thickness->last, 0.005);
    EXPECT_EQ(p.SetRange(2, 8), 1);
    EXPECT_DOUBLE_EQ(p.Height->first, -2);
    EXPECT_DOUBLE_EQ(p.Tangent->last, 6);
    DegraderProfile empty;
    EXPECT_EQ(empty.SetRange(2, 8), 0);
}

TEST_F(WedgeTest, ScaleToThicknessFollowsTheReducedTangent)
{
    // A bent plate of constant thickness: surface slope t(X) = 0.1 X with
    // t(0) = 0, so the thickness along the beam is T / cos(atan t) = T sqrt(1 + t^2).
    DegraderProfile p(1);
    p.Create(16, 5, 10, true);
    for (int i = 0; i <= 16; ++i) p.Tangent->values[i] = 0.1 * p.Tangent->Abscissa(i);
    p.ScaleToThickness(-800);
    EXPECT_DOUBLE_EQ(p.TotalThickness, 800);
    for (int i = 0; i <= 16; ++i) {
        const double t = 0.1 * p.Thickness->Abscissa(i);
        EXPECT_NEAR(p.Thickness->values[i], 800 * std::sqrt(1 + t * t), 1e-9) << i;
    }
    EXPECT_NEAR(p.Thickness->values[8], 800, 1e-9);
    EXPECT_NEAR(p.SlopeAngle, 0, 1e-9); // symmetric about X = 0
    EXPECT_DOUBLE_EQ(p.LowerBound, 5);
    EXPECT_DOUBLE_EQ(p.Width, 10);

    // A tilted surface with t(0) = 0.2: T cos(atan t(0)) / cos(atan t(X)) is T at X = 0.
    // A curved profile then takes its minimum as the total thickness.
    DegraderProfile c;
    c.Create(16, 5, 10, true);
    for (int i = 0; i <= 16; ++i) c.Tangent->values[i] = 0.2 + 0.1 * c.Tangent->Abscissa(i);
    c.ScaleToThickness(800);
    const double c0 = std::sqrt(1 + 0.2 * 0.2);
    for (int i : {0, 8, 13}) {
        const double t = 0.2 + 0.1 * c.Thickness->Abscissa(i);
        EXPECT_NEAR(c.Thickness->values[i], 800 / c0 * std::sqrt(1 + t * t), 1e-9) << i;
    }
    EXPECT_NEAR(c.TotalThickness, c.Thickness->MinValue(), 1e-12);
    EXPECT_LT(c.TotalThickness, 800);
    // Slope from the neighbours of X = 0 (points 7 and 9, 1.25 mm apart).
    const double rise = c.Thickness->values[9] - c.Thickness->values[7];
    EXPECT_NEAR(c.SlopeAngle, 1000 * std::atan(rise / 1000 / 1.25), 1e-9);
    EXPECT_GT(c.SlopeAngle, 0);
}

TEST_F(WedgeTest, SettingTheThicknessRenormalizesOnlyTheActiveProfile)
{
    BLOCK_Wedge *w = Aluminium();
    for (auto *slot : {&w->CurvedProfile, &w->CustomProfile}) {
        *slot = std::make_unique<DegraderProfile>(slot == &w->CustomProfile);
        (*slot)->Create(16, 5, 10, true);
        for (int i = 0; i <= 16; ++i) (*slot)->Tangent->values[i] = 0.05 * (*slot)->Tangent->Abscissa(i);
        (*slot)->Height->values[3] = 1.5;
        (*slot)->ScaleToThickness(100);
    }
    w->SetProfileMode(BLOCK_Wedge::CurvedMode);
    w->SetThickness(1234, 2); // micrometres along the path
    EXPECT_NEAR(w->CurvedProfile->Thickness->values[8], 1234, 1e-9);
    EXPECT_DOUBLE_EQ(w->CurvedProfile->MaxHeight, 1.5);
    EXPECT_NEAR(w->CustomProfile->Thickness->values[8], 100, 1e-9);
    EXPECT_NEAR(w->GetThickness(0, -777), 1234 * 0.27, 1e-9);
    w->SetProfileMode(BLOCK_Wedge::CustomMode);
    w->SetThickness(200, 3); // mg/cm2: 200 / 0.27 micrometres
    EXPECT_NEAR(w->CustomProfile->Thickness->values[8], 200 / 0.27, 1e-9);
    EXPECT_NEAR(w->CurvedProfile->Thickness->values[8], 1234, 1e-9);
}

TEST_F(WedgeTest, FileNamesAreCutAtTheLineBreak)
{
    BLOCK_Wedge *w = Aluminium();
    w->SetProfileFileName("a.degra\nrest");
    EXPECT_STREQ(w->ProfileFileName, "a.degra");
    w->SetProfileFileName("");
    EXPECT_EQ(w->ProfileFileName, nullptr);
    w->SetCustomFileName("b.custom");
    EXPECT_STREQ(w->CustomFileName, "b.custom");
    w->SetCustomFileName(nullptr);
    EXPECT_EQ(w->CustomFileName, nullptr);
}

TEST_F(WedgeTest, WrittenProfileReadsBackAndMatchesItsProjectText)
{
    DegraderProfile p;
    p.Create(20, 4, 12, true);
    for (int i = 0; i <= 20; ++i) {
        p.Thickness->values[i] = 900.123456 + 3.3 * i;
        p.Height->values[i] = 0.0123456 * i;
        p.Tangent->values[i] = -0.1234567 + 0.0111 * i;
    }
    p.StoreHeaderLine(0, "Curved profile*  Version 14.21.03   01-02-2026   10:00:00\n");
    p.StoreHeaderLine(1, "Block: \"W1\"");
    p.StoreHeaderLine(2, "Degrader: Al");
    p.StoreHeaderLine(3, "Mode: user");
    p.StoreHeaderLine(4, "NP      X0      L       h       E0 (as it was created)");
    p.StoreHeaderLine(5, "20      4.00    12.00   0.25    900.12");
    // A comment far longer than any fixed line buffer.
    const std::string comment = "comments here: " + std::string(1000, 'c');
    p.SetComment(6, comment.c_str());
    EXPECT_STREQ(p.HeaderLine(6), comment.c_str());
    EXPECT_STREQ(p.HeaderLine(0), "Curved profile*  Version 14.21.03   01-02-2026   10:00:00");
    DegraderProfile fresh;
    fresh.StoreHeaderLine(2, "only line 2");
    EXPECT_EQ(fresh.HeaderLine(1), nullptr);
    EXPECT_EQ(fresh.HeaderLines.size(), 7u);

    ASSERT_EQ(p.Write(Path("p.degra")), 1);
    // The project text holds the same lines without the "; " of the header lines.
    std::string file = ReadText(Path("p.degra"));
    std::string expected;
    std::istringstream lines(file);
    int index = 0;
    for (std::string line; std::getline(lines, line); ++index)
        expected += (index < DegraderProfile::HeaderLineCount ? line.substr(2) : line) + "\n";
    EXPECT_EQ(p.ToText().toStdString(), expected);

    // Header line 6 is cut by the 199-character line reader; the data survive.
    DegraderProfile r;
    ASSERT_EQ(r.Read(Path("p.degra")), 1);
    ASSERT_EQ(r.Thickness->n, 20);
    EXPECT_DOUBLE_EQ(r.LowerBound, 4);
    EXPECT_DOUBLE_EQ(r.Width, 12);
    EXPECT_DOUBLE_EQ(r.MaxHeight, 0.25);
    EXPECT_DOUBLE_EQ(r.TotalThickness, 900.12);
    for (int i = 0; i <= 20; ++i) {
        EXPECT_NEAR(r.Thickness->values[i], p.Thickness->values[i], 5e-5) << i;
        EXPECT_NEAR(r.Height->values[i], p.Height->values[i], 5e-5) << i;
        // Five significant digits.
        EXPECT_NEAR(r.Tangent->values[i], p.Tangent->values[i], 5e-5 * std::fabs(p.Tangent->values[i])) << i;
    }

    // A deep copy keeps everything and shares nothing.
    DegraderProfile copy;
    copy.Assign(p);
    p.Thickness->values[3] = -1;
    EXPECT_NEAR(copy.Thickness->values[3], 900.123456 + 9.9, 1e-12);
    EXPECT_STREQ(copy.HeaderLine(6), comment.c_str());
}

TEST_F(WedgeTest, ReaderCodes)
{
    struct Case
    {
        const char *what;
        std::string text;
        int code;
    };
    const std::string header16 = ProfileHeader(16);
    const Case cases[] = {
        {"empty file", "", -3},
        {"no version", "; Curved profile*  14.21.03\n" + DataLines(0, 16), -2},
        {"no comment mark", header16.substr(2), -2},
        {"header cut short", header16.substr(0, header16.find("; NP")), -4},
        {"no column line", ProfileHeader(16, "XP      X0") + DataLines(0, 16), -6},
        {"15 points", ProfileHeader(15) + DataLines(0, 15), -8},
        {"1025 points", ProfileHeader(1025) + DataLines(0, 20), -8},
        {"index beyond n", header16 + DataLines(0, 3) + "17\t1\t2\t3\t4\n", -100},
        {"ends after a newline at point 5", header16 + DataLines(0, 5), -15},
        {"ends before any point", header16 + "; nothing\n", -10},
        {"no X", header16 + DataLines(0, 2) + "3\n", -203},
        {"no thickness", header16 + DataLines(0, 3) + "4\t-4.0\n", -304},
        {"no height", header16 + DataLines(0, 4) + "5\t-4\t100\n", -405},
        {"complete", header16 + DataLines(0, 16), 1},
        {"last line without line end", header16 + DataLines(0, 16).substr(0, DataLines(0, 16).size() - 1), 1},
    };
    for (const Case &c : cases) {
        WriteText(Path("case.degra"), c.text);
        DegraderProfile p;
        EXPECT_EQ(p.Read(Path("case.degra")), c.code) << c.what;
    }
    DegraderProfile missing;
    EXPECT_EQ(missing.Read(Path("absent.degra")), -1);
}

// The boxes of the profile files carry their titles in the window's title,
// the texts below it.
TEST_F(WedgeTest, ProfileFileBoxesAreTitled)
{
    MessageRecorder recorder;
    DegraderProfile p;
    EXPECT_EQ(p.Read(Path("absent.degra")), -1);
    WriteText(Path("other.degra"), "; a file of something else\n");
    EXPECT_EQ(p.Read(Path("other.degra")), -2);
    EXPECT_EQ(p.Write(dir.filePath("no/such/folder/x.degra")), -1);
    const QStringList expected = {
        "Degrader Profile file reading|Can't open file for \"wedge\" block!\n" + Path("absent.degra"),
        "Degrader Profile file reading|It is not curved profile file!!\n" + Path("other.degra"),
        "Degrader Profile file|Can't open file for \"wedge\" block!\n" + dir.filePath("no/such/folder/x.degra")};
    EXPECT_EQ(recorder.titled, expected);
    EXPECT_TRUE(recorder.messages.isEmpty());
}

TEST_F(WedgeTest, ReaderSkipsCommentsAndRefusesACutFile)
{
    // Points 0..9 and a comment line, the last point without its line end:
    // the file was cut, and points 10..16 are missing (before, it was read
    // as complete with them at thickness 0): the point after the last one
    // read is named.
    std::string data = DataLines(0, 4) + "; a remark\n" + "5\t99\t-3\t-1\t-0.5\n" + DataLines(6, 9);
    data.pop_back();
    WriteText(Path("short.degra"), ProfileHeader(16) + data);
    DegraderProfile p;
    EXPECT_EQ(p.Read(Path("short.degra")), -19);
    EXPECT_EQ(DegraderProfile::ErrorText(-19), "The file ends before its last point (after point 9).");
    // Complete, with the comment line: negative thickness and height are
    // stored as 0; the X column is not used.
    WriteText(Path("full.degra"), ProfileHeader(16) + DataLines(0, 4) + "; a remark\n" +
                                      "5\t99\t-3\t-1\t-0.5\n" + DataLines(6, 16));
    ASSERT_EQ(p.Read(Path("full.degra")), 1);
    EXPECT_DOUBLE_EQ(p.Thickness->values[4], 1004);
    EXPECT_DOUBLE_EQ(p.Height->values[4], 0.4);
    EXPECT_DOUBLE_EQ(p.Tangent->values[4], 0.04);
    EXPECT_EQ(p.Thickness->values[5], 0);
    EXPECT_EQ(p.Height->values[5], 0);
    EXPECT_DOUBLE_EQ(p.Tangent->values[5], -0.5);
    EXPECT_DOUBLE_EQ(p.Thickness->values[16], 1016);
    EXPECT_STREQ(p.HeaderLine(6), "comments here: hand-written");
}

// Header numbers that are no numbers of at least 0, point values that are
// no numbers, and a point listed twice in place of another are refused.
TEST_F(WedgeTest, ReaderRefusesValuesThatAreNoNumbers)
{
    const std::string line5 = "; 16      5.00    10.00   2.00    1000.00\n";
    auto header = [&](const std::string &numbers) {
        std::string h = ProfileHeader(16);
        return h.replace(h.find(line5), line5.size(), "; " + numbers + "\n");
    };
    const struct
    {
        const char *what;
        std::string text;
        int code;
    } cases[] = {
        {"NaN lower bound", header("16 nan 10 2 1000") + DataLines(0, 16), -7},
        {"negative width", header("16 5 -10 2 1000") + DataLines(0, 16), -7},
        {"negative total thickness", header("16 5 10 2 -1000") + DataLines(0, 16), -7},
        {"infinite height", header("16 5 10 inf 1000") + DataLines(0, 16), -7},
        {"total thickness missing", header("16 5 10 2") + DataLines(0, 16), -7},
        {"NaN thickness", ProfileHeader(16) + DataLines(0, 3) + "4	-4	nan	0.4	0\n" + DataLines(5, 16), -304},
        {"word height", ProfileHeader(16) + DataLines(0, 3) + "4	-4	1004	n/a	0\n" + DataLines(5, 16), -404},
        {"NaN tangent", ProfileHeader(16) + DataLines(0, 3) + "4	-4	1004	0.4	nan\n" + DataLines(5, 16), -504},
        {"point 4 twice, no point 16", ProfileHeader(16) + DataLines(0, 4) + DataLines(4, 15), -25},
    };
    for (const auto &c : cases) {
        WriteText(Path("case.degra"), c.text);
        DegraderProfile p;
        EXPECT_EQ(p.Read(Path("case.degra")), c.code) << c.what;
        EXPECT_FALSE(DegraderProfile::ErrorText(c.code).isEmpty()) << c.what;
    }
}

TEST_F(WedgeTest, CustomShapeHeaderHasNoHeight)
{
    std::string header = ProfileHeader(16);
    const std::string line5 = "; 16      5.00    10.00   2.00    1000.00\n";
    header.replace(header.find(line5), line5.size(), "; 16      5.00    10.00   750.00\n");
    WriteText(Path("shape.custom"), header + DataLines(0, 16));
    DegraderProfile p(1);
    ASSERT_EQ(p.Read(Path("shape.custom")), 1);
    EXPECT_DOUBLE_EQ(p.TotalThickness, 750);
}

TEST_F(WedgeTest, ExternalProfilesResolveInTheDegraderFolder)
{
    const QString saved = DegraderFolder;
    DegraderFolder = dir.path();
    std::string data;
    for (int i = 0; i <= 16; ++i)
        data += std::to_string(i) + "\t0\t0\t0\t" + std::to_string(0.01 * (i - 8)) + "\n";
    WriteText(Path("bent.degra"), ProfileHeader(16) + data);
    BLOCK_Wedge *w = Aluminium();
    w->SetProfileMode(BLOCK_Wedge::CurvedMode);
    w->SetProfileFileName("bent.degra");
    EXPECT_EQ(w->LoadProfileFile(false), 1);
    ASSERT_TRUE(w->HasCurvedProfile());
    // Normalized to the wedge's thickness at X = 0.
    EXPECT_NEAR(w->GetThickness(0, -777), 500, 1e-9);
    EXPECT_EQ(w->ProfileMode, BLOCK_Wedge::CurvedMode);
    // A custom shape that cannot be read leaves the wedge homogeneous without it.
    w->CustomProfile = RisingProfile(1);
    w->SetCustomFileName("absent.custom");
    EXPECT_EQ(w->LoadProfileFile(true), -1);
    EXPECT_EQ(w->CustomProfile, nullptr);
    EXPECT_EQ(w->ProfileMode, BLOCK_Wedge::HomogeneousMode);
    EXPECT_TRUE(w->HasCurvedProfile());
    DegraderFolder = saved;
}

TEST_F(WedgeTest, LimitsFromTheSlitsAroundTheWedge)
{
    auto slits = [](BLOCK *b, double minus, double plus) {
        b->ApertureX.Slits.Use = 1;
        b->ApertureX.Slits.MinusEdge = minus;
        b->ApertureX.Slits.PlusEdge = plus;
        return b;
    };
    EnergyAfterService = LinearLoss;
    // Stripper | M(+-1) D1(1 m, +-30) M(-20..20) W(-25..25) M(-10..15) D2(2 m, +-5)
    slits(MakeBlock(BLOCK::Material, nullptr, nullptr), -1, 1);
    BLOCK *d1 = slits(MakeBlock(BLOCK::Dipole, nullptr, nullptr), -30, 30);
    d1->length = 1;
    slits(MakeBlock(BLOCK::Material, nullptr, nullptr), -20, 20);
    auto *w = static_cast<BLOCK_Wedge *>(slits(MakeBlock(BLOCK::Wedge, nullptr, nullptr), -25, 25));
    w->SetThickness(1000, 2);
    slits(MakeBlock(BLOCK::Material, nullptr, nullptr), -10, 15);
    slits(MakeBlock(BLOCK::Drift, nullptr, nullptr), -5, 5)->length = 2;

    BLOCK_Wedge_Dlg dlg(w);
    EXPECT_EQ(dlg.prevSelecting, d1);
    EXPECT_EQ(dlg.OpticalBefore, d1);
    EXPECT_EQ(dlg.nextSelecting, nullptr);
    EXPECT_EQ(dlg.slitLow, -1000);
    dlg.CalcLimits();
    // Backwards up to the dipole (its slits included), forwards up to the drift (excluded).
    EXPECT_DOUBLE_EQ(dlg.slitLow, -10);
    EXPECT_DOUBLE_EQ(dlg.slitHigh, 15);
    // Hand calculation: 90 % of 1000 micrometres across the slit edge on each side.
    EXPECT_NEAR(dlg.angleLow, -1000 * std::atan(0.9 / 15), 1e-9);
    EXPECT_NEAR(dlg.angleHigh, 1000 * std::atan(0.9 / 10), 1e-9);
    // The dialog's thickness: nominal for angle 0, else the slope.
    EXPECT_DOUBLE_EQ(dlg.ThicknessAt(3, 0), w->Thickness(3));
    EXPECT_DOUBLE_EQ(dlg.ThicknessAt(3, 2), w->SlopeThickness(3, 2));

    // The wedge as the last block only looks backwards.
    delete LastBlock;
    delete LastBlock;
    BLOCK_Wedge_Dlg last(w);
    last.CalcLimits();
    EXPECT_DOUBLE_EQ(last.slitLow, -20);
    EXPECT_DOUBLE_EQ(last.slitHigh, 20);
}
