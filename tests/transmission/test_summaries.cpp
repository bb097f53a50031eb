// One-line HTML summaries: reaction settings, block configuration and the
// spectrometer line.
#include "transmission/summaries.h"

#include "core/nucleardata/mass_tables.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_dipole.h"
#include "optics/block_matter.h"
#include "optics/chosen_block.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/fusion.h"
#include "reactions/fusion_hooks.h"
#include "reactions/reaction_settings.h"

#include "tests/support/beam_line_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {
class SummaryTest : public BeamLineTest
{
protected:
    void TearDown() override
    {
        SelectedBlock = nullptr;
        BeamLineTest::TearDown();
    }
    static int Count(const std::string &text, const std::string &piece)
    {
        int n = 0;
        for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
        return n;
    }
};
} // namespace

TEST_F(SummaryTest, ReactionSettings)
{
    AAOptions record;
    char out[2048] = "start";
    FormatReactionSettingsHtml(out, sizeof out, 5, record, true, true);
    EXPECT_STREQ(out, "start"); // other methods write nothing

    out[0] = 0;
    FormatReactionSettingsHtml(out, sizeof out, 1, record, false, false);
    EXPECT_STREQ(
        out, "Excit.Energy Method: &lt;1&gt;; &nbsp;&nbsp;  &nbsp;  Hole Depth :  40.0 MeV<small></small>");

    out[0] = 0;
    record.mode = 0; // high set by removed nucleons: 13.3 MeV and 9.6 per removed nucleon
    FormatReactionSettingsHtml(out, sizeof out, 2, record, true, true);
    EXPECT_NE(std::string(out).find("&lt;E*&gt;: 13.3*dA MeV; &nbsp; Sigma: 9.60<small>"), std::string::npos)
        << out;
    EXPECT_NE(std::string(out).find("No Intrin.Thermalztn; &nbsp; LimitTemp: No</small>"), std::string::npos)
        << out;

    out[0] = 0;
    record.mode = 1;
    record.zThreshold = 40;
    FormatReactionSettingsHtml(out, sizeof out, 2, record, false, false);
    EXPECT_NE(
        std::string(out).find("Zb=40;  L.Ex(0,3,0)  L.s(0,2,0)  H.Ex(0,13.3,0)  H.s(0,9.6,0)  D(12,14)"),
        std::string::npos)
        << out;

    // Compiled channel switches 1, 0, 1, 0 | 1, 0, 0, 0 | 1, 1, 0.
    EXPECT_STREQ(ChannelMaskText(), "1010 1000 110");
    out[0] = 0;
    Mode_Apf_manual = 1;
    Tunnelling = 1;
    FormatReactionSettingsHtml(out, sizeof out, 7, record, false, false);
    Mode_Apf_manual = 0;
    const std::string text(out);
    EXPECT_EQ(text.rfind("NP=32; &nbsp; SE: \"", 0), 0u) << text;
    EXPECT_NE(
        text.find(
            "Density: \"C\"; &nbsp;&nbsp; GeomCor: \"On\"; &nbsp;&nbsp; Tunlg: \"On\";&nbsp;  dR=5.7fm"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("Modes=<sup>1010 1000 110</sup>"), std::string::npos) << text;
}

TEST_F(SummaryTest, ConfigurationLettersAndLimit)
{
    BLOCK *first = nullptr;
    for (int i = 0; i < 120; ++i) {
        auto *d = new BLOCK_D(BLOCK::Dipole, nullptr, nullptr);
        if (!first) first = d;
    }
    SelectedBlock = first;
    char out[8192] = "";
    FormatConfigurationHtml(out, sizeof out);
    const std::string text(out);
    EXPECT_EQ(
        text.rfind("; &nbsp;<small><font color=darkgreen>Config:</font> <b><font color=red>D</font></b>D", 0),
        0u)
        << text;
    EXPECT_EQ(Count(text, "D"), 100); // "darkgreen" is lower case: the 100 letters only
    EXPECT_NE(text.find("DDD...</small>"), std::string::npos);

    // The mark follows the hundredth letter, also when no block is left out.
    for (int i = 0; i < 20; ++i) delete LastBlock;
    char exact[8192] = "";
    FormatConfigurationHtml(exact, sizeof exact);
    EXPECT_EQ(Count(exact, "D"), 100) << exact;
    EXPECT_NE(std::string(exact).find("DDD...</small>"), std::string::npos) << exact;
}

TEST_F(SummaryTest, SpectrometerLineWithSevenDipoles)
{
    for (int i = 0; i < 7; ++i) {
        auto *d = new BLOCK_D(BLOCK::Dipole, nullptr, nullptr);
        d->Rigidity = 1.5 + i;
    }
    const std::string text(FormatSettingsSummaryHtml(1, true));
    EXPECT_EQ(text.rfind("dp/p=", 0), 0u) << text;
    EXPECT_NE(text.find("; &nbsp; Brho(Tm): 1.5000, 2.5000, 3.5000, 4.5000, 5.5000, ...."), std::string::npos)
        << text;
    EXPECT_EQ(text.find("6.5000"), std::string::npos);
}

namespace {
// Hook data of the fusion calculation, filled by hand: excitation energies
// 48.3 / 45.0 / 41.7 MeV at target entrance / middle / exit, fusion cross
// sections 120 / 100 / 80 mb (compound formation; equally spaced in
// excitation, so the average over the span is (120 + 2*100 + 80) / 4 = 100 mb),
// fission 30 / 20 / 10 mb (average 20 mb), barrier radius 11.234 fm.
void FillFusionPlaces(double entranceE, double exitE, const double (&fusion)[3])
{
    const double fission[3] = {30, 20, 10};
    ReactionPlaces[ReactionPlaceEntrance][ReactionPlaceExcitation] = entranceE;
    ReactionPlaces[ReactionPlaceMiddle][ReactionPlaceExcitation] = 0.5 * (entranceE + exitE);
    ReactionPlaces[ReactionPlaceExit][ReactionPlaceExcitation] = exitE;
    for (int row = 0; row < ReactionPlaceCount; ++row) {
        ReactionPlaces[row][ReactionPlaceCompoundCS] = fusion[row];
        ReactionPlaces[row][ReactionPlaceFissionCS] = fission[row];
    }
    static Cproj beam(20, 28, 20, 140.0, 1.0, 1);
    static Compound beryllium(4, 100, 1);
    delete FusionCompound;
    FusionCompound = new C_fusion_compound(beam, beryllium);
    FusionCompound->barrierRadius = 11.234;
}
} // namespace

TEST_F(SummaryTest, FusionLine)
{
    const std::string window = "Excit.Energy: 41.7-48.3 MeV; &nbsp;  Fus.CS: ";
    const std::string barrier = " mb; &nbsp; Fus.Barrier: 11.23 fm &nbsp;";
    struct Case
    {
        const char *what;
        double entranceE, exitE;
        double fusion[3];
        double Emin, Emax, cs;
        int barrierShape;
        std::string expected;
    } cases[] = {
        {"averaged, quantum barrier",
         48.3,
         41.7,
         {120, 100, 80},
         -1,
         -1,
         -1,
         1,
         window + "100.0" + barrier + "&nbsp;  FusFis.CS : 20.0 mb;  h_&omega; = 3.0 MeV"},
        {"window from entrance and exit whichever is larger",
         41.7,
         48.3,
         {120, 100, 80},
         -1,
         -1,
         -1,
         0,
         window + "100.0" + barrier + "&nbsp;  FusFis.CS : 20.0 mb"},
        {"given window and cross section: no fusion-fission",
         48.3,
         41.7,
         {120, 100, 80},
         30,
         60,
         250,
         0,
         "Excit.Energy: 30.0-60.0 MeV; &nbsp;  Fus.CS: 250.0" + barrier},
        {"only Emin from the places; a given zero cross section",
         48.3,
         41.7,
         {120, 100, 80},
         -1,
         55,
         0,
         0,
         "Excit.Energy: 41.7-55.0 MeV; &nbsp;  Fus.CS: 0.0" + barrier},
        // -5 + 0 + 2 = -3 is not positive: the average is 0
        {"cross sections summing to a negative value",
         48.3,
         41.7,
         {-5, 0, 2},
         -1,
         -1,
         -1,
         0,
         window + "0.0" + barrier + "&nbsp;  FusFis.CS : 20.0 mb"},
    };
    for (const Case &c : cases) {
        FillFusionPlaces(c.entranceE, c.exitE, c.fusion);
        OptionsRecord->BarrierShape = c.barrierShape;
        OptionsRecord->H_omega = 3.0;
        char out[1024] = "Fusion: "; // appended to what is there
        FormatFusionSummaryHtml(out, sizeof out, c.Emin, c.Emax, c.cs);
        EXPECT_EQ(std::string(out), "Fusion: " + c.expected) << c.what;
    }
    EXPECT_EQ(ReactionPlacesAverage(2), 0); // column 7 is empty
    for (auto &row : ReactionPlaces)
        for (double &v : row) v = 0;
    delete FusionCompound;
    FusionCompound = nullptr;
}

TEST_F(SummaryTest, BeamLine)
{
    // 12C6+ at 0.04 MeV/u: ion mass 12 u - 6 electrons (6 x 0.511 MeV /
    // 931.494 MeV/u = 0.0033 u) = 11.9967 u; 11.9967 x 0.04 MeV / 6 x 1000
    // = 79.98 kV, written with two significant digits.
    OptionsRecord->ionization_energy = 0;
    MassTableSet masses(0, 0, 2);
    masses.effectiveTable.SetValue(12, 6, 0.0, 0.0); // 12C: mass excess 0 by definition of u
    MassTableSet *savedMasses = MassTables;
    MassTables = &masses;
    const int savedLevel = InitLevel;
    InitLevel = 2;
    Projectile = new Cproj(6, 6, 6, 0.04, 1.0, 1);
    SelectedBlock = TargetBlock;
    OptionsRecord->Reaction = 8;
    EXPECT_STREQ(FormatSettingsSummaryHtml(0, false), "Ion Source mode: U=80 KV");
    EXPECT_EQ(SelectedBlock, nullptr); // every line-0 call clears the chosen block
    // Any other mechanism: the beam title; a target without thickness is left out.
    OptionsRecord->Reaction = 0;
    EXPECT_STREQ(FormatSettingsSummaryHtml(0, false), "<sup>12 </sup>C (0.04 MeV/u)");
    // Lines other than 0 and 1 leave the buffer as it is.
    EXPECT_STREQ(FormatSettingsSummaryHtml(2, true), "<sup>12 </sup>C (0.04 MeV/u)");
    delete Projectile;
    Projectile = nullptr;
    MassTables = savedMasses;
    InitLevel = savedLevel;
}
