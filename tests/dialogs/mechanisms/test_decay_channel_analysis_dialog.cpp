// The choice of the decay-channel analysis: its form, what it shows at the
// first opening, what the output-only and input-only channels force and
// disable, the denominator box of the ratio mode, switched-off channels, what
// "Plot" hands back and what a cancelled choice leaves for the next opening.
#include "dialogs/main_window_recorder.h"
#include "support/form_entries.h"
#include "support/url_recorder.h"

#include "dialogs/mechanisms/tdecay_channel_analysis_dlg.h"
#include "reactions/reaction_settings.h"

#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSize>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace {

// Every channel switched on and the remembered choice as at program start;
// both put back afterwards.
class DecayAnalysisDialogTest : public ::testing::Test
{
protected:
    // Saving comes before overwriting, because the switches and the remembered choice are globals
    // that outlive a test. With all switches at 1 and a default-constructed record, a test starts
    // from the same state whatever ran before it.
    void SetUp() override
    {
        std::copy(std::begin(ChannelSwitches), std::end(ChannelSwitches), savedSwitches);
        savedMode = RememberedDecayAnalysis;
        std::fill(std::begin(ChannelSwitches), std::end(ChannelSwitches), int16_t(1));
        RememberedDecayAnalysis = DecayAnalysisMode();
    }
    // Runs even after a fatal assertion in the test body, so switches a test has set to 0 and
    // choices its clicks have left behind do not reach later tests.
    void TearDown() override
    {
        std::copy(std::begin(savedSwitches), std::end(savedSwitches), ChannelSwitches);
        RememberedDecayAnalysis = savedMode;
    }
    // A missing button is reported with its name before the caller uses the null pointer. EXPECT
    // is needed here, since the ASSERT macros only compile in functions returning void.
    static QRadioButton *Radio(QWidget *d, const char *name)
    {
        auto *b = d->findChild<QRadioButton *>(name);
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
    // Returns the label's raw markup, so expected strings contain the entity "&rarr;" and not the
    // arrow character.
    static QString Status(QWidget *d) { return d->findChild<QLabel *>("label_EVAP_ANALYSIS_STATUS")->text(); }
    // The dialogs here are never shown, so isVisible() would be false for every box. isHidden()
    // tells whether the box itself was hidden explicitly.
    static bool RatioBoxHidden(QWidget *d) { return d->findChild<QGroupBox *>("gB_EA_RATIO_GB")->isHidden(); }

    // Must have room for every element of ChannelSwitches, because SetUp copies the whole array
    // into it.
    int16_t savedSwitches[DecayChannelCount] = {};
    DecayAnalysisMode savedMode;
};

TEST_F(DecayAnalysisDialogTest, FormNamesTextsAndTabOrder)
{
    TDecayChannelAnalysisDlg d(nullptr, nullptr, nullptr);
    EXPECT_EQ(d.objectName(), "TDecayChannelAnalysisDlg");
    EXPECT_EQ(d.windowTitle(), "Decay Channel Analysis");
    EXPECT_EQ(d.size(), QSize(443, 502));
    const FormEntry entries[] = {
        {"gB_EA_CHANNEL_GB", "QGroupBox", "Channels"},
        {"rB_EA_RB_1N", "QRadioButton", "1n"},       {"rB_EA_RB_2N", "QRadioButton", "2n"},
        {"rB_EA_RB_1P", "QRadioButton", "1p"},       {"rB_EA_RB_2P", "QRadioButton", "2p"},
        {"rB_EA_RB_A", "QRadioButton", "alpha"},     {"rB_EA_RB_D", "QRadioButton", "d"},
        {"rB_EA_RB_T", "QRadioButton", "t"},         {"rB_EA_RB_3HE", "QRadioButton", "3He"},
        {"rB_EA_RB_FI", "QRadioButton", "Fission"},  {"rB_EA_RB_BR", "QRadioButton", "Break-up"},
        {"rB_EA_RB_IN", "QRadioButton", "Initial"},
        {"gB_EA_MODE_GB", "QGroupBox", "Mode"},
        {"rB_EA_MRB1", "QRadioButton", "Absolute value"}, {"rB_EA_MRB2", "QRadioButton", "Ratio"},
        {"gB_EA_VALUE_GB", "QGroupBox", "Value (selected channel)"},
        {"rB_EA_VRB1", "QRadioButton", "S parent"},  {"rB_EA_VRB2", "QRadioButton", "S residue"},
        {"rB_EA_VRB3", "QRadioButton", "S evap"},    {"rB_EA_VRB4", "QRadioButton", "(So total) evap"},
        {"gB_EA_RATIO_GB", "QGroupBox", "Take ratio to"},
        {"rB_EA_RRB1", "QRadioButton", "S parent"},  {"rB_EA_RRB2", "QRadioButton", "Si total"},
        {"rB_EA_RRB3", "QRadioButton", "Sr total"},  {"rB_EA_RRB4", "QRadioButton", "So total"},
        {"groupBox_5", "QGroupBox", "Description"},
        {"label_2", "QLabel", nullptr},
        {"label_EVAP_ANALYSIS_STATUS", "QLabel", nullptr},
        {"label_EVAP_ANALYSIS_BMP_REF", "QLabel", nullptr},
        {"pbOk", "QPushButton", "  Plot"},           {"pbCancel", "QPushButton", "  Cancel"},
        {"pbHelp", "QPushButton", "  Help"},
    };
    CheckFormEntries(d, entries);
    // Only the closing sentences of the description are fixed; the text before them may change
    // without failing the test.
    EXPECT_TRUE(d.findChild<QLabel *>("label_2")->text().endsWith(
        "\n\nFission and Break-up are only output channels; Init (AA) is only input channel"));
    EXPECT_EQ(d.findChild<QLabel *>("label_EVAP_ANALYSIS_STATUS")->textFormat(), Qt::RichText);
    // The ReturnByValue tag picks the overload that returns a pixmap and not a pointer to one.
    const QPixmap picture = d.findChild<QLabel *>("label_EVAP_ANALYSIS_BMP_REF")->pixmap(Qt::ReturnByValue);
    EXPECT_EQ(picture.size(), QSize(176, 78));
    // The four groups: each button's group box.
    for (const char *name : {"rB_EA_RB_1N", "rB_EA_RB_IN"})
        EXPECT_EQ(Radio(&d, name)->parentWidget()->objectName(), "gB_EA_CHANNEL_GB");
    EXPECT_EQ(Radio(&d, "rB_EA_MRB2")->parentWidget()->objectName(), "gB_EA_MODE_GB");
    EXPECT_EQ(Radio(&d, "rB_EA_VRB4")->parentWidget()->objectName(), "gB_EA_VALUE_GB");
    EXPECT_EQ(Radio(&d, "rB_EA_RRB1")->parentWidget()->objectName(), "gB_EA_RATIO_GB");

    // Focus runs through channel, mode, value and ratio, then the push buttons. Mode comes before
    // value here, while in DecayAnalysisMode the value is the second member.
    const char *const tabOrder[] = {"rB_EA_RB_1N", "rB_EA_RB_2N", "rB_EA_RB_1P", "rB_EA_RB_2P", "rB_EA_RB_A",
                                    "rB_EA_RB_D",  "rB_EA_RB_T",  "rB_EA_RB_3HE", "rB_EA_RB_FI", "rB_EA_RB_BR",
                                    "rB_EA_RB_IN", "rB_EA_MRB1",  "rB_EA_MRB2",  "rB_EA_VRB1",  "rB_EA_VRB2",
                                    "rB_EA_VRB3",  "rB_EA_VRB4",  "rB_EA_RRB1",  "rB_EA_RRB2",  "rB_EA_RRB3",
                                    "rB_EA_RRB4",  "pbOk",        "pbCancel",    "pbHelp"};
    CheckTabOrder(d, tabOrder);
    CheckButtonIcons(d, {{"pbOk", ":/plot.png"}, {"pbCancel", ":/cancel.png"}, {"pbHelp", ":/help1.png"}});
}

TEST_F(DecayAnalysisDialogTest, FirstOpeningShows1nResidueAbsolute)
{
    TDecayChannelAnalysisDlg d(nullptr, nullptr, nullptr);
    EXPECT_TRUE(Radio(&d, "rB_EA_RB_1N")->isChecked());
    EXPECT_TRUE(Radio(&d, "rB_EA_VRB2")->isChecked());
    EXPECT_TRUE(Radio(&d, "rB_EA_MRB1")->isChecked());
    EXPECT_TRUE(RatioBoxHidden(&d));
    EXPECT_EQ(Status(&d), "Current mode:  1n  &rarr;    [ S residue ]");
    // The groups are independent: a value leaves channel and mode as they were.
    Radio(&d, "rB_EA_VRB3")->click();
    // Radio buttons exclude each other only within one parent, so this holds as long as each group
    // keeps its own group box.
    EXPECT_TRUE(Radio(&d, "rB_EA_RB_1N")->isChecked());
    EXPECT_TRUE(Radio(&d, "rB_EA_MRB1")->isChecked());
    EXPECT_EQ(Status(&d), "Current mode:  1n  &rarr;    [ S evap ]");
}

TEST_F(DecayAnalysisDialogTest, OutputAndInputOnlyChannelsForceTheirValues)
{
    TDecayChannelAnalysisDlg d(nullptr, nullptr, nullptr);
    // Ratio mode comes first so that the denominator is seen at "S parent", the choice Fission has
    // to move away from.
    Radio(&d, "rB_EA_MRB2")->click();
    EXPECT_FALSE(RatioBoxHidden(&d));
    EXPECT_TRUE(Radio(&d, "rB_EA_RRB1")->isChecked()); // "S parent"
    Radio(&d, "rB_EA_RB_FI")->click();
    // Fission moves the value from "S residue" and the denominator from "S parent" to their fourth
    // buttons, and the choices it rules out are disabled.
    EXPECT_TRUE(Radio(&d, "rB_EA_VRB4")->isChecked());
    EXPECT_TRUE(Radio(&d, "rB_EA_RRB4")->isChecked());
    for (const char *name : {"rB_EA_VRB1", "rB_EA_VRB2", "rB_EA_VRB3", "rB_EA_RRB1"})
        EXPECT_FALSE(Radio(&d, name)->isEnabled()) << name;
    EXPECT_TRUE(Radio(&d, "rB_EA_VRB4")->isEnabled());
    Radio(&d, "rB_EA_RB_BR")->click();
    // Going from one output-only channel to the other keeps the forced pair.
    EXPECT_EQ(Status(&d), "Current mode:  Brkup  &rarr;    [ (So total) evap ] / [ So total ]");
    // The initial cross section: "(So total) evap" becomes "S parent" and is disabled.
    Radio(&d, "rB_EA_RB_IN")->click();
    EXPECT_TRUE(Radio(&d, "rB_EA_VRB1")->isChecked());
    EXPECT_FALSE(Radio(&d, "rB_EA_VRB4")->isEnabled());
    for (const char *name : {"rB_EA_VRB1", "rB_EA_VRB2", "rB_EA_VRB3", "rB_EA_RRB1"})
        EXPECT_TRUE(Radio(&d, name)->isEnabled()) << name;
    // Leaving the output channels enables "S parent" as denominator again but does not select it:
    // the forced "So total" stays.
    EXPECT_EQ(Status(&d), "Current mode:  Initial CS  &rarr;    [ S parent ] / [ So total ]");
}

TEST_F(DecayAnalysisDialogTest, AbsoluteValueHidesTheDenominatorButKeepsIt)
{
    TDecayChannelAnalysisDlg d(nullptr, nullptr, nullptr);
    Radio(&d, "rB_EA_MRB2")->click();
    Radio(&d, "rB_EA_RRB3")->click();
    EXPECT_EQ(Status(&d), "Current mode:  1n  &rarr;    [ S residue ] / [ Sr total ]");
    Radio(&d, "rB_EA_MRB1")->click();
    EXPECT_TRUE(RatioBoxHidden(&d));
    // The status drops the denominator together with the box, although "Sr total" is still
    // selected underneath.
    EXPECT_EQ(Status(&d), "Current mode:  1n  &rarr;    [ S residue ]");
    Radio(&d, "rB_EA_MRB2")->click();
    EXPECT_FALSE(RatioBoxHidden(&d));
    EXPECT_TRUE(Radio(&d, "rB_EA_RRB3")->isChecked());
    // Denominators count from 0, so the third button gives 2. The remembered record already has it
    // while the dialog is open, with neither "Plot" nor "Cancel" pressed.
    EXPECT_EQ(RememberedDecayAnalysis.denominator, 2);
}

TEST_F(DecayAnalysisDialogTest, SwitchedOffChannelsCannotBeChosen)
{
    // 1n off and remembered: shown checked but disabled; OK hands back 1n.
    ChannelSwitches[0] = 0;
    // Switches follow the order of the channel buttons from 0: 1n is 0 and d is 5.
    ChannelSwitches[5] = 0;
    // Channel 7 would be 3He. The dialog below still opens on 1n, which shows that it starts from
    // the remembered choice and that this record is only written to.
    DecayAnalysisMode mode{7, 0, 0, 0};
    {
        TDecayChannelAnalysisDlg d(nullptr, &mode, nullptr);
        EXPECT_TRUE(Radio(&d, "rB_EA_RB_1N")->isChecked());
        EXPECT_FALSE(Radio(&d, "rB_EA_RB_1N")->isEnabled());
        EXPECT_FALSE(Radio(&d, "rB_EA_RB_D")->isEnabled());
        EXPECT_TRUE(Radio(&d, "rB_EA_RB_2N")->isEnabled());
        EXPECT_TRUE(Radio(&d, "rB_EA_RB_IN")->isEnabled());
        d.findChild<QPushButton *>("pbOk")->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        // The 7 is replaced by 0: a disabled button that is checked still counts as the choice.
        EXPECT_EQ(mode.channel, 0);
    }
    // Another enabled channel can be chosen.
    {
        TDecayChannelAnalysisDlg d(nullptr, &mode, nullptr);
        Radio(&d, "rB_EA_RB_2P")->click();
        d.findChild<QPushButton *>("pbOk")->click();
        EXPECT_EQ(mode.channel, 3);
    }
    // A remembered channel switched off since falls back to 1n.
    ChannelSwitches[0] = 1;
    // Channel 5 is d, whose switch is still 0 from above, while 1n has just been switched on
    // again.
    RememberedDecayAnalysis.channel = 5;
    TDecayChannelAnalysisDlg d(nullptr, &mode, nullptr);
    EXPECT_TRUE(Radio(&d, "rB_EA_RB_1N")->isChecked());
    // The fallback is written back to the remembered record on opening, before any click.
    EXPECT_EQ(RememberedDecayAnalysis.channel, 0);
}

TEST_F(DecayAnalysisDialogTest, PlotHandsBackTheChoiceAndCancelKeepsItRemembered)
{
    // No button has index -1, so a member that "Plot" failed to fill in would show up in the
    // comparison.
    DecayAnalysisMode mode{-1, -1, -1, -1};
    QString text;
    {
        TDecayChannelAnalysisDlg d(nullptr, &mode, &text);
        Radio(&d, "rB_EA_RB_T")->click();
        Radio(&d, "rB_EA_VRB1")->click();
        Radio(&d, "rB_EA_MRB2")->click();
        Radio(&d, "rB_EA_RRB2")->click();
        d.findChild<QPushButton *>("pbOk")->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    // Channel t is 6, "S parent" is value 0, and both "Ratio" and "Si total" are 1. The extra
    // parentheses keep the macro from splitting the braces at their commas.
    EXPECT_EQ(mode, (DecayAnalysisMode{6, 0, 1, 1}));
    EXPECT_EQ(text, "Current mode:  t  &rarr;    [ S parent ] / [ Si total ]");
    // No text asked for: only the record.
    {
        DecayAnalysisMode other;
        TDecayChannelAnalysisDlg d(nullptr, &other, nullptr);
        d.findChild<QPushButton *>("pbOk")->click();
        // No radio button was clicked in this dialog, so all four numbers come from the choice
        // remembered by the previous one.
        EXPECT_EQ(other, (DecayAnalysisMode{6, 0, 1, 1}));
    }
    // Cancel hands nothing back, but the next opening shows the changed choice.
    {
        TDecayChannelAnalysisDlg d(nullptr, &mode, &text);
        Radio(&d, "rB_EA_RB_A")->click();
        d.findChild<QPushButton *>("pbCancel")->click();
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
    // Both outputs still describe t from the earlier "Plot", although alpha was selected before
    // cancelling.
    EXPECT_EQ(mode.channel, 6);
    EXPECT_TRUE(text.contains(" t "));
    TDecayChannelAnalysisDlg d(nullptr, &mode, &text);
    EXPECT_TRUE(Radio(&d, "rB_EA_RB_A")->isChecked());
    // Only the channel changed before the cancel, so value, mode and denominator are still those
    // of the first dialog. The status writes alpha as "a", unlike the button's text.
    EXPECT_EQ(Status(&d), "Current mode:  a  &rarr;    [ S parent ] / [ Si total ]");
    // Has to exist before the click, or the opened address would not be recorded.
    UrlRecorder urls;
    d.findChild<QPushButton *>("pbHelp")->click();
    // Fatal, because the next line reads the first element.
    ASSERT_EQ(urls.opened.size(), 1);
    EXPECT_TRUE(urls.opened[0].endsWith("paper/decay_analysis_fragment.pdf"));
}

} // namespace
