// The title bars of the mechanism and de-excitation setting dialogs: a title
// and a close button only, no minimise, maximise or context-help button, and
// still a dialog window of its own. Shown on the offscreen platform, so that
// the flags are those the window was given when it was created.
#include "dialogs/mechanisms/tcharge_states_suppression_dlg.h"
#include "dialogs/mechanisms/tconvolution_dlg.h"
#include "dialogs/mechanisms/tdecay_channel_analysis_dlg.h"
#include "dialogs/mechanisms/tfission_cs_suppression_dlg.h"
#include "dialogs/mechanisms/tfission_properties_dlg.h"
#include "dialogs/mechanisms/tfragmentation_dlg.h"
#include "dialogs/mechanisms/tfriedman_dlg.h"
#include "dialogs/mechanisms/tmechanism_dlg.h"

#include "support/settings_fragment_fixture.h"

#include <QApplication>
#include <QDialog>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using MechanismWindowFlagsTest = SettingsFragmentTest;

TEST_F(MechanismWindowFlagsTest, TitleAndCloseButtonOnly)
{
    DecayAnalysisMode mode{};
    QString modeText;
    const struct
    {
        const char *name;
        std::function<QDialog *()> make;
    } dialogs[] = {
        {"mechanism", [] { return new TMechanismDlg(nullptr); }},
        {"fragmentation", [] { return new TFragmentationDlg(nullptr); }},
        {"convolution", [] { return new TConvolutionDlg(nullptr); }},
        {"Friedman", [] { return new TFriedmanDlg(nullptr); }},
        {"charge-state suppression", [] { return new TChargeStatesSuppressionDlg(nullptr); }},
        {"fission suppression", [] { return new TFissionCS_SuppressionDlg(nullptr); }},
        {"fission properties", [] { return new TFissionPropertiesDlg(nullptr); }},
        {"decay channel analysis", [&] { return new TDecayChannelAnalysisDlg(nullptr, &mode, &modeText); }},
    };
    for (const auto &d : dialogs) {
        SCOPED_TRACE(d.name);
        std::unique_ptr<QDialog> dialog(d.make());
        dialog->show();
        QApplication::processEvents();
        const Qt::WindowFlags flags = dialog->windowFlags();
        EXPECT_EQ(dialog->windowType(), Qt::Dialog);
        EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
        EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint)); // the close button shows
        EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowContextHelpButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowStaysOnTopHint));
        dialog->hide();
    }
}

} // namespace
