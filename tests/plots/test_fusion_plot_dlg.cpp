// The fusion-residue plot dialog: the energy quantity that always opens on
// the centre-of-mass energy, the caller's forced energy dependence, which
// controls each plot type enables, the file button that needs all three
// choices, the point counts, the fission channels that follow the
// evaporation switch, the composed excitation-function file name, and the
// refused OK that has already taken the dialog's own choices.
#include "app/gui_test_support.h"
#include "core/state/globals.h"
#include "files/ini_settings.h"
#include "plots/tfusion_plot_dlgs.h"
#include "reactions/reaction_settings.h"
#include "reactions/statistical_deexcitation.h"
#include "support/fusion_hand_case.h"
#include "support/plot_type_memory.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>

namespace {

// 48Ca at 5 MeV/u on 10 mg/cm2 of 208Pb; the residue 254No.
class FusionPlotDialogTest : public OxygenOnGoldTest
{
protected:
    // The base fixture goes first, because the target and beam set here replace what it prepared.
    // Tests then adjust limits, range and the remembered globals before they build a dialog, since
    // the constructor reads them.
    void SetUp() override
    {
        OxygenOnGoldTest::SetUp();
        UseTarget(82);
        // Fixes the isotope: 82 + 126 = 208, the mass number that the expected file names contain.
        TargetBlock->material->ingredients[0].Set(82, 126, 82);
        TargetBlock->material->SetThickness(10, 3);
        UseBeam(20, 28, 5);
        // The remembered choices are globals that outlive a dialog. They are reset here and again
        // in TearDown, so no test sees what another one left.
        ResetPlotTypeMemory();
        // The first two values are the lower and upper energy limits, which the EMIN and EMAX
        // cells write back on OK.
        range = {150, 250, 0, 0, 0};
        savedFolder = ExcitationFileFolder;
        ExcitationFileFolder = "/data/CrossSections";
    }
    // Undoes SetUp in reverse, with the base fixture last. The chooser is a global hook that some
    // tests fill, so it is emptied here for the next test.
    void TearDown() override
    {
        ExcitationFileFolder = savedFolder;
        FusionPlotResidueChooser = nullptr;
        ResetPlotTypeMemory();
        OxygenOnGoldTest::TearDown();
    }
    template <class W> static W *Get(QWidget &d, const char *name) { return Find<W>(&d, name); }
    static void Click(QWidget &d, const char *name) { Get<QAbstractButton>(d, name)->click(); }
    static bool Enabled(QWidget &d, const char *name) { return Get<QWidget>(d, name)->isEnabled(); }

    // 102 + 152 = 254, the 254No of the expected names.
    Celement residue{102, 152};
    ChartAxisRange choice;
    PlotLimits limits;
    PlotEnergyRange range;
    QString savedFolder;
};

TEST_F(FusionPlotDialogTest, OpensOnTheCentreOfMassEnergyAndTheForcedEnergyDependence)
{
    limits.energyDependence = 1; // the caller forces it over a remembered fixed energy
    // A value other than 2, so that the check below proves that the constructor overwrote the
    // caller's field.
    limits.energyAxis = 4;
    {
        TFusionPlotDlg d(nullptr, &residue, &choice, &limits, &range);
        EXPECT_EQ(d.windowTitle(), "Fusion cross-section plot");
        EXPECT_TRUE(Get<QRadioButton>(d, "rB_CS2_RBENERGY_YES")->isChecked());
        EXPECT_TRUE(Get<QRadioButton>(d, "rB_FCP_RB_CM")->isChecked());
        EXPECT_EQ(limits.energyAxis, 2);
        EXPECT_EQ(Get<QLabel>(d, "label_FCSP_ENERGY_STAT")->text(), "Center of mass energy");
        d.show();
        Click(d, "rB_FCP_RB_BEAM_AMEV");
        EXPECT_EQ(limits.energyAxis, 0);
        EXPECT_EQ(Get<QLabel>(d, "label_FCSP_ENERGY_STAT")->text(), "Beam energy, MeV/u");
        Click(d, "pbOk");
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    // OK has stored the choice in the global. The caller's flag is cleared next, so the second
    // dialog can open on "Yes" from this memory alone.
    EXPECT_TRUE(FusionPlotEnergyDependence);
    EXPECT_EQ(limits.energyDependence, 1);
    limits.energyDependence = 0;
    TFusionPlotDlg d(nullptr, &residue, &choice, &limits, &range);
    EXPECT_TRUE(Get<QRadioButton>(d, "rB_CS2_RBENERGY_YES")->isChecked()); // remembered
    EXPECT_TRUE(Get<QRadioButton>(d, "rB_FCP_RB_CM")->isChecked());        // not remembered
    EXPECT_EQ(Get<QLabel>(d, "label_FCSP_ENERGY_STAT")->text(), "Center of mass energy");
}

TEST_F(FusionPlotDialogTest, EachPlotTypeEnablesItsOwnControls)
{
    // Two of the file button's three conditions hold from the start, so the one click on the file
    // box below is enough to enable it.
    FusionPlotEnergyDependence = FusionPlotResidualFunction = true;
    TFusionPlotDlg d(nullptr, &residue, &choice, &limits, &range);
    d.show();
    // The file button is left out of this list because it also depends on the residual-function
    // choice and the file box. It is checked separately.
    const char *energyOnly[] = {"gB_CS2_GB_ENERGY_DEPENENCE", "pB_FUSION_CHOICE_RESIDUAL_BUTTON_F",
                                "cB_CIDC_PLOT_CS2F_CB", "cB_CIDC_PLOT_CS2F_FILE_EXCITE_F"};
    Click(d, "cB_CIDC_PLOT_CS2F_FILE_EXCITE_F");
    EXPECT_TRUE(Enabled(d, "pB_CIDC_BUTTON_FILE"));
    Click(d, "rB_CS2_RBENERGY_NO");
    for (const char *name : energyOnly) EXPECT_FALSE(Enabled(d, name)) << name;
    EXPECT_FALSE(Enabled(d, "pB_CIDC_BUTTON_FILE"));
    // The box was checked before, yet the field drops to 0: it follows the state of the button,
    // not the box alone.
    EXPECT_EQ(limits.writeFile, 0);
    EXPECT_TRUE(Enabled(d, "groupBoxFixedEnergy"));
    EXPECT_TRUE(d.TypeButton(0)->isEnabled()); // the base panel
    Click(d, "rB_CS2_RBENERGY_YES");
    for (const char *name : energyOnly) EXPECT_TRUE(Enabled(d, name)) << name;
    EXPECT_FALSE(Enabled(d, "groupBoxFixedEnergy"));
    EXPECT_FALSE(d.TypeButton(0)->isEnabled());
}

TEST_F(FusionPlotDialogTest, FileButtonNeedsAllThreeChoicesAndTheFieldFollowsEvenOnCancel)
{
    TFusionPlotDlg d(nullptr, &residue, &choice, &limits, &range);
    d.show();
    // Clicks from the remembered fixed energy and "No": the button and the
    // create-file field after each.
    struct Step
    {
        const char *click;
        bool enabled;
    };
    // The steps build on each other. The file box is clicked once, in the third step, and stays
    // checked, so going back to "on" in the fifth step or to "Yes" in the seventh enables the
    // button again without another click. The last step leaves the field at 1, which gives the
    // Cancel check below something to see.
    const Step steps[] = {
        {"rB_CS2_RBENERGY_YES", false},
        {"rB_FUSION_RB_ON_F", false},
        {"cB_CIDC_PLOT_CS2F_FILE_EXCITE_F", true},
        {"rB_FUSION_RB_OFF_F", false},
        {"rB_FUSION_RB_ON_F", true},
        {"rB_CS2_RBENERGY_NO", false},
        {"rB_CS2_RBENERGY_YES", true},
    };
    for (const Step &s : steps) {
        Click(d, s.click);
        EXPECT_EQ(Enabled(d, "pB_CIDC_BUTTON_FILE"), s.enabled) << s.click;
        EXPECT_EQ(limits.writeFile, s.enabled ? 1 : 0) << s.click;
    }
    Click(d, "pbCancel");
    EXPECT_EQ(d.result(), QDialog::Rejected);
    // The clicks write into the caller's limits at once, so Cancel has nothing to take back. The
    // two globals below are written on OK, so they keep their old values.
    EXPECT_EQ(limits.writeFile, 1);
    EXPECT_FALSE(FusionPlotEnergyDependence); // the remembered choices are not touched
    EXPECT_FALSE(FusionPlotResidualFunction);
}

// The list opens on the smallest entry that is not below the remembered count: 100 gives 128,
// while 32 and 1024 match exactly. From 1025 on no entry is large enough, and it falls back to 16.
TEST_F(FusionPlotDialogTest, PointCountsOpenOnTheNextListedCount)
{
    const std::pair<int, const char *> cases[] = {
        {100, "128"}, {32, "32"}, {1024, "1024"}, {1025, "16"}, {2048, "16"}};
    for (const auto &c : cases) {
        FusionPlotPointCount = c.first;
        TFusionPlotDlg d(nullptr, &residue, &choice, &limits, &range);
        auto *points = Get<QComboBox>(d, "cmb_FUSION_CHOICE_COMBO_F");
        EXPECT_EQ(points->count(), 7);
        EXPECT_EQ(points->currentText(), c.second) << c.first;
    }
}

// With the switch off, opening the dialog already clears the remembered flag, without an OK.
// Turning the switch on again does not bring the flag back, so the second dialog still opens
// unchecked.
TEST_F(FusionPlotDialogTest, FissionChannelsFollowTheEvaporationSwitch)
{
    ChannelSwitches[ChannelFission] = 0; // the fixture restores the channels
    {
        TFusionPlotDlg d(nullptr, &residue, &choice, &limits, &range);
        EXPECT_FALSE(Get<QCheckBox>(d, "cB_CSPLOT_FISSION_CHANNEL")->isChecked());
        EXPECT_FALSE(FusionPlotFissionChannels);
    }
    ChannelSwitches[ChannelFission] = 1;
    TFusionPlotDlg d(nullptr, &residue, &choice, &limits, &range);
    EXPECT_FALSE(Get<QCheckBox>(d, "cB_CSPLOT_FISSION_CHANNEL")->isChecked()); // remembered off
}

TEST_F(FusionPlotDialogTest, ComposedFileNameAndANewResidue)
{
    FusionPlotEnergyDependence = FusionPlotResidualFunction = true;
    TFusionPlotDlg d(nullptr, &residue, &choice, &limits, &range);
    d.show();
    // Beam, mass number of the target's first ingredient, the target's label, the residue.
    EXPECT_EQ(ExcitationFunctionFile, "/data/CrossSections/48Ca_208Pb_FR_254No.wexf");
    EXPECT_EQ(Get<QPushButton>(d, "pB_CIDC_BUTTON_FILE")->text(), "48Ca_208Pb_FR_254No.wexf");
    EXPECT_EQ(Get<QPushButton>(d, "pB_FUSION_CHOICE_RESIDUAL_BUTTON_F")->text(), "254No");

    QTemporaryDir folder;
    const QString mine = QDir(folder.path()).filePath("mine.wexf");
    Click(d, "cB_CIDC_PLOT_CS2F_FILE_EXCITE_F");
    {
        // The answer must be prepared before the click, because the file dialog is modal and the
        // click does not return until it closes.
        auto answer = gui_test::AnswerFileDialog(mine);
        Click(d, "pB_CIDC_BUTTON_FILE");
    }
    EXPECT_EQ(ExcitationFunctionFile, mine);
    // The button shows the bare file name, while the global keeps the full path.
    EXPECT_EQ(Get<QPushButton>(d, "pB_CIDC_BUTTON_FILE")->text(), "mine.wexf");
    EXPECT_FALSE(QFile::exists(mine)); // nothing is written here

    // A cancelled chooser changes nothing; a new residue gives the bare composed name.
    FusionPlotResidueChooser = [](Celement *) { return 0; };
    Click(d, "pB_FUSION_CHOICE_RESIDUAL_BUTTON_F");
    EXPECT_EQ(ExcitationFunctionFile, mine);
    // The hook's contract: change the nucleus in place and return 1 to accept, or return 0 to
    // cancel.
    FusionPlotResidueChooser = [](Celement *r) {
        *r = Celement(102, 150);
        return 1;
    };
    Click(d, "pB_FUSION_CHOICE_RESIDUAL_BUTTON_F");
    // 102 + 150 = 252. The new name replaces the file picked by hand and carries no folder.
    EXPECT_EQ(ExcitationFunctionFile, "48Ca_208Pb_FR_252No.wexf");
    EXPECT_EQ(Get<QPushButton>(d, "pB_FUSION_CHOICE_RESIDUAL_BUTTON_F")->text(), "252No");
    Click(d, "pbCancel");
    EXPECT_EQ(residue.Z + residue.N, 252); // changed in place, also on Cancel
}

// OK stores the dialog's own choices before the limits are checked, so a refusal leaves the
// globals and the range changed while the dialog stays open.
TEST_F(FusionPlotDialogTest, RefusedLimitsKeepTheDialogAfterItsOwnChoices)
{
    // The fission box opens checked only if this switch is on. The click below then clears it,
    // which makes the stored false a real change.
    ChannelSwitches[ChannelFission] = 1;
    TFusionPlotDlg d(nullptr, &residue, &choice, &limits, &range);
    d.show();
    // The energy-dependence controls are enabled for this plot type, so they are changed first.
    // The later switch to the fixed energy puts the 60 and 50 typed there under the limit check:
    // 50 < 60 is refused.
    Click(d, "rB_CS2_RBENERGY_YES");
    Get<QComboBox>(d, "cmb_FUSION_CHOICE_COMBO_F")->setCurrentText("256");
    ASSERT_TRUE(Get<QCheckBox>(d, "cB_CSPLOT_FISSION_CHANNEL")->isChecked());
    Click(d, "cB_CSPLOT_FISSION_CHANNEL");
    Get<QLineEdit>(d, "edit_PLOT_CS2F_EMIN")->setText("180.25");
    Get<QLineEdit>(d, "edit_PLOT_CS2F_EMAX")->setText("abc");
    Click(d, "rB_CS2_RBENERGY_NO");
    Get<QLineEdit>(d, "edit_PLOT_CS_EDIT_MIN")->setText("60");
    Get<QLineEdit>(d, "edit_PLOT_CS_EDIT_MAX")->setText("50");
    gui_test::BoxSeen box;
    {
        auto answer = gui_test::AnswerMessageBox(QMessageBox::Ok, &box);
        Click(d, "pbOk");
    }
    EXPECT_EQ(box.title, "Error!");
    EXPECT_EQ(box.text, "Upper Limit < Lower Limit");
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(FusionPlotEnergyDependence);
    EXPECT_EQ(limits.energyDependence, 0);
    EXPECT_FALSE(FusionPlotFissionChannels);
    EXPECT_EQ(FusionPlotPointCount, 256);
    // The energy cells are read although the fixed-energy plot is chosen by now.
    EXPECT_EQ(range[0], 180.25);
    EXPECT_EQ(range[1], 0); // no number
    Click(d, "pbCancel");
}

} // namespace

TEST_F(FusionPlotDialogTest, BasePanelCoversThePlaceholderAndFollowsAResize)
{
    TFusionPlotDlg d(nullptr, &residue, &choice, &limits, &range);
    ExpectPanelOverPlaceholder(&d, "frame_base2", "widget_accept2");
}

// Without the application's windows the nucleus chooser and the calculator
// hooks are empty: calling them would throw, so the commands do nothing.
TEST_F(FusionPlotDialogTest, ResidueAndCalculatorWithoutTheirWindowsDoNothing)
{
    FusionPlotResidueChooser = nullptr;
    // TearDown empties the chooser but does not touch this hook, so the test saves it and puts it
    // back itself.
    const auto calculator = FusionPlotCalculator;
    FusionPlotCalculator = nullptr;
    TFusionPlotDlg d(nullptr, &residue, &choice, &limits, &range);
    // Taken after construction, because opening the dialog composes the name. The comparison then
    // shows the effect of the two commands alone.
    const QString file = ExcitationFunctionFile;
    EXPECT_NO_THROW(QMetaObject::invokeMethod(&d, "MakeResid"));
    EXPECT_NO_THROW(QMetaObject::invokeMethod(&d, "CmCalculator"));
    EXPECT_EQ(ExcitationFunctionFile, file);
    EXPECT_EQ(residue.Z, 102);
    FusionPlotCalculator = calculator;
}
