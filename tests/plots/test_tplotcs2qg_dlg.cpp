// The systematics plot-type dialog: the odd-even corrections (only the Q
// values have them, and they are remembered from one opening to the next),
// the plot types it cannot draw, and the base's refusal of reversed limits
// after the corrections are already stored.
#include "app/gui_test_support.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "plots/tplotcs2qg_dlg.h"
#include "support/plot_type_memory.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using gui_test::AnswerMessageBox;
using gui_test::BoxSeen;

// Fixture for the dialog tests. Each dialog gets pointers to choice and limits, so a test reads
// the results there, while the remembered plot type and corrections live in globals that outlive
// the dialog. GoogleTest builds a new fixture per test, but only SetUp and TearDown reset those
// globals.
class SystematicsDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetPlotTypeMemory();
        OddEvenCorrectionChoice.neutron = OddEvenCorrectionChoice.proton = 0;
        // The global pointer is aimed at a member of this fixture, so TearDown must put the old
        // one back before the member is destroyed.
        saved = SettingFragment;
        SettingFragment = &setting;
    }
    void TearDown() override
    {
        ResetPlotTypeMemory();
        OddEvenCorrectionChoice.neutron = OddEvenCorrectionChoice.proton = 0;
        SettingFragment = saved;
    }
    static QCheckBox *Neutron(QWidget &d) { return Find<QCheckBox>(&d, "cB_QG_SNCORRECTIONS"); }
    static QCheckBox *Proton(QWidget &d) { return Find<QCheckBox>(&d, "cB_QG_SPCORRECTIONS"); }
    static void Ok(QWidget &d) { QTest::mouseClick(Find<QPushButton>(&d, "pbOk"), Qt::LeftButton); }
    Creglage setting{16, 26, 16};
    Creglage *saved = nullptr;
    ChartAxisRange choice;
    SystematicsPlotLimits limits;
};

TEST_F(SystematicsDialogTest, BindingEnergyDifferencesHaveNoCorrections)
{
    for (int systematics : {2, 3, 4}) {
        // Set again on every pass, because OK in the pass before has cleared them. Starting from 1
        // here and in limits makes the zeros below prove that the dialog wrote them.
        OddEvenCorrectionChoice.neutron = OddEvenCorrectionChoice.proton = 1;
        limits.systematics = systematics;
        limits.neutronCorrections = limits.protonCorrections = 1;
        TPlotCS2QgDlg d(nullptr, &choice, &limits);
        EXPECT_EQ(d.windowTitle(), "Systematics: Choose a Plot Type");
        EXPECT_FALSE(Neutron(d)->isChecked()) << systematics;
        EXPECT_FALSE(Proton(d)->isChecked()) << systematics;
        EXPECT_FALSE(Neutron(d)->isEnabled()) << systematics;
        EXPECT_FALSE(Proton(d)->isEnabled()) << systematics;
        d.show();
        Ok(d);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(limits.neutronCorrections, 0);
        EXPECT_EQ(limits.protonCorrections, 0);
        EXPECT_EQ(OddEvenCorrectionChoice.neutron, 0);
        EXPECT_EQ(OddEvenCorrectionChoice.proton, 0);
        EXPECT_EQ(limits.systematics, systematics); // read, never written
    }
}

TEST_F(SystematicsDialogTest, CorrectionsAreRememberedBetweenTheQValues)
{
    limits.systematics = 1; // Q_g
    {
        // The inner scope destroys this dialog before the next one is built, so the neutron tick
        // can reach the second dialog only through the stored state.
        TPlotCS2QgDlg d(nullptr, &choice, &limits);
        EXPECT_TRUE(Neutron(d)->isEnabled());
        EXPECT_FALSE(Neutron(d)->isChecked());
        d.show();
        Neutron(d)->click();
        Ok(d);
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    EXPECT_EQ(limits.neutronCorrections, 1);
    EXPECT_EQ(limits.protonCorrections, 0);
    limits.systematics = 0; // Q_gg
    {
        TPlotCS2QgDlg d(nullptr, &choice, &limits);
        EXPECT_TRUE(Neutron(d)->isChecked());
        EXPECT_FALSE(Proton(d)->isChecked());
        // Cancel keeps the remembered choices.
        d.show();
        // Both boxes are flipped, from neutron 1, proton 0 to 0 and 1, so a Cancel that stored
        // either one would show in the checks below.
        Proton(d)->click();
        Neutron(d)->click();
        QTest::mouseClick(Find<QPushButton>(&d, "pbCancel"), Qt::LeftButton);
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
    EXPECT_EQ(OddEvenCorrectionChoice.neutron, 1);
    EXPECT_EQ(OddEvenCorrectionChoice.proton, 0);
}

TEST_F(SystematicsDialogTest, AverageAndSummedTypesCannotBeChosen)
{
    LastPlotType = 7; // "sum(CS);  A=const", left by another plot-type dialog
    TPlotCS2QgDlg d(nullptr, &choice, &limits);
    d.show();
    for (int i = 0; i < PlotTypeCount; ++i) {
        EXPECT_TRUE(d.TypeButton(i)->isVisible()) << i;
        EXPECT_EQ(d.TypeButton(i)->isEnabled(), i < 5) << i;
    }
    EXPECT_EQ(d.TypeButton(5)->text(), "<N>/ Z");
    EXPECT_TRUE(d.TypeButton(7)->isChecked());
    // The remembered type has reached choice before OK is pressed, although its own button, 7, is
    // among the disabled ones (5 and up).
    EXPECT_EQ(choice.kindX, 7);
    QTest::mouseClick(d.TypeButton(6), Qt::LeftButton); // disabled: nothing changes
    EXPECT_TRUE(d.TypeButton(7)->isChecked());
    Ok(d);
    // OK accepts the disabled type and keeps it remembered. The transmission dialog differs: there
    // a remembered 7 comes back as kindX 0.
    EXPECT_EQ(LastPlotType, 7);
}

TEST_F(SystematicsDialogTest, ReversedLimitsKeepTheDialogOpenWithTheCorrectionsStored)
{
    limits.systematics = 0;
    TPlotCS2QgDlg d(nullptr, &choice, &limits);
    d.show();
    // Ticked before OK so that there is a changed correction to store when the limits are refused.
    Proton(d)->click();
    Find<QLineEdit>(&d, "edit_PLOT_CS_EDIT_MIN")->setText("30");
    Find<QLineEdit>(&d, "edit_PLOT_CS_EDIT_MAX")->setText("20");
    BoxSeen seen;
    {
        // Set up before the click, since the message box opens while OK is still being handled;
        // seen then holds its title and text.
        auto answer = AnswerMessageBox(QMessageBox::Ok, &seen);
        Ok(d);
    }
    EXPECT_EQ(seen.title + "|" + seen.text, "Error!|Upper Limit < Lower Limit");
    EXPECT_TRUE(d.isVisible());
    EXPECT_NE(d.result(), QDialog::Accepted);
    // The refusal undoes nothing: limits and the global already hold the new correction, even if
    // the user then cancels.
    EXPECT_EQ(limits.protonCorrections, 1);
    EXPECT_EQ(OddEvenCorrectionChoice.proton, 1);
    // Esc runs the dialog's Cancel.
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_FALSE(d.isVisible());
}

} // namespace

// The fixture's unnamed namespace is closed above, but its names stay visible to the end of this
// source file.
TEST_F(SystematicsDialogTest, BasePanelCoversThePlaceholderAndFollowsAResize)
{
    limits.systematics = 0;
    TPlotCS2QgDlg d(nullptr, &choice, &limits);
    ExpectPanelOverPlaceholder(&d, "frame_base2", "widget_accept2");
}
