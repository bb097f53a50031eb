// The tuning commands of the main window: the messages after the on-axis
// tuning and the re-centring of the selecting blocks on their slits checked
// against a new transport of the setting fragment.
#include "main_window_fixture.h"
#include "support/box_answerer.h"

#include "app/rate_runs.h"
#include "core/distributions/run_control.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_factory.h"
#include "optics/block_matter.h"
#include "optics/block_optic.h"
#include "optics/calculated_fragment.h"
#include "optics/chain_queries.h"
#include "transmission/result_table.h"
#include "transmission/tuning.h"

#include <cmath>

namespace {

// Names of the sound files requested, in order of request. RecordSound fills it in place of real
// playback, and SetUp empties it so that a test sees only its own sounds.
QStringList SoundsPlayed;
int RecordSound(const QString &file)
{
    SoundsPlayed << file;
    return 0;
}

// Rigidities the stand-in tuning leaves in the first two selecting blocks.
double FirstBrho = 3, SecondBrho = 3;
// Handed back unchanged by StandInTuning. The tests use 1 for a tuning that went through and
// negative codes for production errors.
int TuningResult = 1;
// Replaces the real tuning through the SpectrometerTuning pointer. The blocks are looked up at
// each call, so changes to the chain are followed; a missing block, or one that is not a
// BLOCK_Optic, is skipped and the result is still returned.
int StandInTuning()
{
    if (auto *first = dynamic_cast<BLOCK_Optic *>(FirstSelectingBlock(true))) first->SetBrho(FirstBrho);
    if (auto *second = dynamic_cast<BLOCK_Optic *>(SecondSelectingBlock(true))) second->SetBrho(SecondBrho);
    return TuningResult;
}

// SoundCue and SpectrometerTuning are global function pointers that outlive a test, so TearDown
// puts both back. SetUp replaces only the sound; a test that wants StandInTuning installs it
// itself, and the others run TuneSpectrometer.
class TuningCommandTest : public StartedWindowTest
{
protected:
    void SetUp() override
    {
        StartedWindowTest::SetUp();
        SoundsPlayed.clear();
        SoundCue = RecordSound;
        // Positive rigidities pass both block checks, so a test lowers only the value it is about.
        FirstBrho = SecondBrho = 3;
        TuningResult = 1;
    }
    void TearDown() override
    {
        SoundCue = PlaySoundFile;
        SpectrometerTuning = TuneSpectrometer;
        StartedWindowTest::TearDown();
    }
};

} // namespace

TEST_F(TuningCommandTest, ProductionErrorEndsWithoutRefresh)
{
    SpectrometerTuning = StandInTuning;
    struct Case {
        int result;
        const char *text;
    } cases[] = {{-780, "Fission:\nIsotope cross section is equal to 0!"},
                 {-777, "Fission:\nIt is impossible to produce this isotope!"},
                 {-790, "Fission:\nIt is impossible to produce this isotope!"}};
    for (const Case &c : cases) {
        gui.messages.clear();
        TuningResult = c.result;
        // Set beforehand so that the later EXPECT_FALSE proves the command cleared the flag, not
        // that it was never set.
        window->tuningDone = true;
        const int repaints = window->ChartRepaintCount();
        window->TuneOnBeamAxis();
        EXPECT_EQ(gui.messages, QStringList{QString("Brho Calc Error!: ") + c.text + "|"}) << c.result;
        EXPECT_FALSE(window->tuningDone);
        EXPECT_EQ(window->ChartRepaintCount(), repaints); // no refresh
    }
}

TEST_F(TuningCommandTest, TooThickTargetLeavesTheFirstBlockWithoutRigidity)
{
    // 20 g/cm2 of beryllium stops 42S of about 140 MeV/u: the real tuning.
    TargetBlock->material->SetThickness(20000, 3);
    const int repaints = window->ChartRepaintCount();
    window->TuneOnBeamAxis();
    EXPECT_LE(FirstSelectingBrho(), 0);
    EXPECT_EQ(
        gui.messages,
        QStringList{
            "Brho1 calculation error: 1st Optical Block Brho=0Tm\n\rProbably the target is too thick|"});
    EXPECT_EQ(SoundsPlayed, QStringList{"brho1.wav"});
    EXPECT_TRUE(window->tuningDone); // the report does not stop the refresh
    EXPECT_GT(window->ChartRepaintCount(), repaints);
}

TEST_F(TuningCommandTest, ChargeStateModeNamesTheLayerWithoutTheChosenCharge)
{
    SpectrometerTuning = StandInTuning;
    // A zero first rigidity leads into the error report, where the charge-state mode decides the
    // wording.
    FirstBrho = 0;
    OptionsRecord->ChargeStateMode = 1;
    // The cast to a reference throws if the block has another type, so the test fails here instead
    // of going on with a null pointer.
    auto &target = dynamic_cast<BLOCK_Compound &>(*TargetBlock);
    auto &stripper = dynamic_cast<BLOCK_Compound &>(*StripperBlock);
    ASSERT_GT(BlockThickness(TargetBlock), 0);
    target.ChargeStage = 1;
    target.ChargeStateFactor = 0;
    window->TuneOnBeamAxis();
    EXPECT_EQ(gui.messages,
              QStringList{"Brho1 calculation error: No set charge state\n\rafter the target!|"});
    // The list is not cleared later in this test, so the single brho1.wav expected at the end also
    // proves that the stripper case was silent.
    EXPECT_TRUE(SoundsPlayed.isEmpty());

    // The stripper, when the target keeps the charge.
    gui.messages.clear();
    // A factor above zero takes the target out of the report, leaving the stripper as the layer to
    // be named.
    target.ChargeStateFactor = 0.5;
    stripper.ChargeStage = 1;
    stripper.ChargeStateFactor = 0;
    if (stripper.Thickness(3) <= 0) stripper.SetThickness(10, 3);
    window->TuneOnBeamAxis();
    EXPECT_EQ(gui.messages,
              QStringList{"Brho1 calculation error: No set charge state\n\rafter the stripper!|"});

    // In charge-state mode 2 the plain message with its sound.
    gui.messages.clear();
    // The stripper factor is still 0, so the mode alone changes the message.
    OptionsRecord->ChargeStateMode = 2;
    window->TuneOnBeamAxis();
    EXPECT_EQ(
        gui.messages,
        QStringList{
            "Brho1 calculation error: 1st Optical Block Brho=0Tm\n\rProbably the target is too thick|"});
    EXPECT_EQ(SoundsPlayed, QStringList{"brho1.wav"});
}

TEST_F(TuningCommandTest, SecondBlockIsCheckedOnlyAfterAPositiveFirst)
{
    SpectrometerTuning = StandInTuning;
    // Without a second selecting block StandInTuning would drop SecondBrho, and the cases below
    // could not differ.
    ASSERT_NE(SecondSelectingBlock(true), nullptr);
    struct Case {
        double first, second;
        QStringList messages, sounds;
    } cases[] = {
        {0,
         0,
         {"Brho1 calculation error: 1st Optical Block Brho=0Tm\n\rProbably the target is too thick|"},
         {"brho1.wav"}},
        {3, 0, {}, {"brho2.wav"}},
        {3, 2, {}, {}},
    };
    for (const Case &c : cases) {
        gui.messages.clear();
        SoundsPlayed.clear();
        FirstBrho = c.first;
        SecondBrho = c.second;
        QStringList boxes;
        {
            // The second block's warning is a box whose one button reads "Error!".
            BoxWatch watch([&boxes](QMessageBox *box) {
                QStringList buttons;
                for (QAbstractButton *b : box->buttons()) buttons << b->text();
                boxes << TitleAndText(box) + "|" + buttons.join(',');
                // Pressing the button closes the box, so that TuneOnBeamAxis can return.
                box->buttons().value(0)->click();
            });
            window->TuneOnBeamAxis();
        }
        EXPECT_EQ(gui.messages, c.messages) << c.first << " " << c.second;
        // Of the three cases only (3, 0) expects the box. With (0, 0) the second rigidity is also
        // zero, but the first block's message is the only report.
        EXPECT_EQ(boxes, c.first > 0 && c.second <= 0
                             ? QStringList{"Brho2 calculation error|2nd Optical Block Brho=0Tm\nProbably the "
                                           "wedge is too thick|Error!"}
                             : QStringList{})
            << c.first << " " << c.second;
        EXPECT_EQ(SoundsPlayed, c.sounds);
        // A rigidity warning still leaves the tuning marked as done, unlike the negative results
        // of ProductionErrorEndsWithoutRefresh.
        EXPECT_TRUE(window->tuningDone);
    }
}

TEST_F(TuningCommandTest, PrimaryBeamBecomesTheSettingFragment)
{
    SpectrometerTuning = StandInTuning;
    window->TuneForPrimaryBeam();
    EXPECT_TRUE(SettingFragment->IsSameNucleus(*Projectile));
    EXPECT_TRUE(SettingFragment->GetBeamFlag());
    EXPECT_TRUE(window->tuningDone);
}

namespace {

// The setting fragment's mean X position (mm) at the block after a new
// transport through the chain.
double MeanPositionAt(BLOCK *block)
{
    *WorkingRow = *SettingFragment;
    WorkingRow->EnsureResults();
    WorkingRow->Transport(nullptr, nullptr, 0, true, true);
    // The distribution is held by the block, not by WorkingRow, so it is read right after the
    // transport that filled it.
    return block->ApertureX.PositionUncut->Mean();
}

} // namespace

TEST_F(TuningCommandTest, SlitTuningPutsTheSettingFragmentAtEachSlitMiddle)
{
    BLOCK *d1 = BLOCK::FindOfKind(BLOCK::Dipole, 1);
    BLOCK *d2 = BLOCK::FindOfKind(BLOCK::Dipole, 2);
    ASSERT_TRUE(d1 && d2);
    // Slits left in use elsewhere could give the tuning other middles to aim at.
    for (BLOCK *b = FirstBlock; b; b = b->next) b->ApertureX.Slits.Use = 0;
    // Slit pairs centred at +3 mm behind D1 and at -2 mm behind D2.
    d1->ApertureX.Slits.SetEdges(-2, 8, 0, 0);
    // The middle is half the sum of the first two edges: (-7 + 3) / 2 = -2 here and (-2 + 8) / 2 =
    // 3 for D1.
    d2->ApertureX.Slits.SetEdges(-7, 3, 0, 0);
    d1->ApertureX.Slits.Use = d2->ApertureX.Slits.Use = 1;
    // The real tuning has to run here, since StandInTuning would write fixed rigidities whatever
    // the slits are.
    window->TuneAtMiddleOfSlits();
    ASSERT_TRUE(window->tuningDone);
    EXPECT_NEAR(MeanPositionAt(d1), 3, 0.1);
    EXPECT_NEAR(MeanPositionAt(d2), -2, 0.1);
}

TEST_F(TuningCommandTest, NoSelectingBlockBeforeAFaradayCupChangesNothing)
{
    MakeBlock(BLOCK::FaradayCup, "FC", StripperBlock);
    window->CmRenewBlocks();
    // Confirms that the cup, placed at the stripper, leaves no selecting block to tune; otherwise
    // an unchanged rigidity would prove nothing.
    ASSERT_EQ(CountSelectingBlocks(true), 0);
    auto *d1 = dynamic_cast<BLOCK_Optic *>(BLOCK::FindOfKind(BLOCK::Dipole, 1));
    ASSERT_NE(d1, nullptr);
    const double brho = d1->GetBrho();
    window->TuneAtMiddleOfSlits();
    EXPECT_TRUE(window->tuningDone);
    // Compared exactly, without a tolerance, because the value must not be written anew even with
    // a tiny difference.
    EXPECT_EQ(d1->GetBrho(), brho);
    EXPECT_TRUE(gui.messages.isEmpty());
}
