// One-line HTML summaries: reaction settings, block configuration and the
// spectrometer line.
#include "core/numerics/summaries.h"

#include "files/options_record.h"
#include "optics/block.h"
#include "optics/block_dipole.h"
#include "optics/block_matter.h"
#include "optics/chosen_block.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/reaction_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Gives each test its own options record, target and stripper through the globals that the
// formatters work from, so no test sees the blocks of another.
class SummaryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OptionsRecord = new OptionsRecordType();
        TargetBlock = new BLOCK_Cible("Target", 4, nullptr);
        StripperBlock = new BLOCK_Stripper("Stripper", 6, nullptr);
    }
    void TearDown() override
    {
        // Cleared first so that it does not point at a block deleted below. The loop can end only
        // because deleting a block moves LastBlock on, finally to null; the dipoles that the tests
        // create and never delete rely on it.
        ChosenBlock = nullptr;
        while (LastBlock) delete LastBlock;
        delete OptionsRecord;
        OptionsRecord = nullptr;
    }
    static int Count(const std::string &text, const std::string &piece)
    {
        int n = 0;
        // The search resumes one character after each hit, so overlapping matches count too: "aa"
        // is found twice in "aaa".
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

    // Emptied before each case, so that text left by an earlier call can neither satisfy nor spoil
    // the next match.
    out[0] = 0;
    FormatReactionSettingsHtml(out, sizeof out, 1, record, false, false);
    EXPECT_STREQ(
        out, "Excit.Energy Method: &lt;1&gt;; &nbsp;&nbsp;  &nbsp;  Hole Depth :  0.0 MeV<small></small>");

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
    // Same method as before, but mode 1 prints parameter lists: 13.3 and 9.6 now stand in the
    // middle of the H.Ex and H.s entries.
    FormatReactionSettingsHtml(out, sizeof out, 2, record, false, false);
    EXPECT_NE(std::string(out).find("Zb=40;  L.Ex(0,3,0)  L.s(0,2,0)  H.Ex(0,13.3,0)  H.s(0,9.6,0)  D(0,0)"),
              std::string::npos)
        << out;

    // Compiled channel switches 1, 0, 1, 0 | 1, 0, 0, 0 | 1, 1, 0.
    EXPECT_STREQ(DecayChannelSwitchText(), "1010 1000 110");
    out[0] = 0;
    EvaporationSettings.Mode_manual = 1;
    EvaporationSettings.Tunnelling = 1;
    FormatReactionSettingsHtml(out, sizeof out, 7, record, false, false);
    // This global is not rebuilt by the fixture, so manual mode is switched off before the checks;
    // the text is already in the buffer.
    EvaporationSettings.Mode_manual = 0;
    const std::string text(out);
    // rfind with position 0 looks only at the start of the text, which makes this a test of the
    // prefix.
    EXPECT_EQ(text.rfind("NP=16; &nbsp; SE: \"", 0), 0u) << text;
    EXPECT_NE(
        text.find(
            "Density: \"A\"; &nbsp;&nbsp; GeomCor: \"On\"; &nbsp;&nbsp; Tunlg: \"On\";&nbsp;  dR=0.0fm"),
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
    // The chosen block's letter is the one in bold red, so choosing the first dipole fixes how the
    // line begins: a red D, then plain ones.
    ChosenBlock = first;
    char out[8192] = "";
    FormatConfigurationHtml(out, sizeof out);
    const std::string text(out);
    EXPECT_EQ(
        text.rfind("; &nbsp;<small><font color=darkgreen>Config:</font> <b><font color=red>D</font></b>D", 0),
        0u)
        << text;
    EXPECT_EQ(Count(text, "D"), 100); // "darkgreen" is lower case: the 100 letters only
    // Of the 120 dipoles 20 get no letter; three dots right after the hundredth stand for them.
    EXPECT_NE(text.find("DDD...</small>"), std::string::npos);
}

TEST_F(SummaryTest, SpectrometerLineWithSevenDipoles)
{
    for (int i = 0; i < 7; ++i) {
        auto *d = new BLOCK_D(BLOCK::Dipole, nullptr, nullptr);
        // The values run from 1.5 to 7.5, all different, so the text shows which dipoles were
        // listed.
        d->Rigidity = 1.5 + i;
    }
    const std::string text(FormatSettingsSummaryHtml(1, true));
    EXPECT_EQ(text.rfind("dp/p=", 0), 0u) << text;
    EXPECT_NE(text.find("; &nbsp; Brho(Tm): 1.5000, 2.5000, 3.5000, 4.5000, 5.5000, ...."), std::string::npos)
        << text;
    // 6.5 belongs to the sixth dipole, the first one replaced by the dots.
    EXPECT_EQ(text.find("6.5000"), std::string::npos);
}
