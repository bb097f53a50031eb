// The plot options: block references, the channel calibration and the
// calibration points dialogs, and the plot options dialog on a test chain
// (target, stripper, materials, a fitting-constraint block, two dipoles, a
// Faraday cup, some blocks disabled).
#include "app/gui_test_support.h"
#include "support/chain_fixture.h"
#include "support/url_recorder.h"

#include "core/numerics/phys_value.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/block_reference.h"
#include "files/global_state.h"
#include "files/option_file.h"
#include "optics/block.h"
#include "optics/block_factory.h"
#include "optics/chain_queries.h"
#include "plots/channel_calibration_dlg.h"
#include "plots/toplot_dlg.h"
#include "transmission/analysis/block_distributions.h"

#include "plots/ui_channel_calibration_dlg.h"
#include "plots/ui_tinput_data_dlg.h"
#include "plots/ui_toplot_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace gui_test;

namespace {

// The chain: Target, Stripper, M1, Fit, D1, M2 (disabled), M3, D2, FC1; the
// plot records of the test's own.
class PlotOptionsTest : public FactoryChainTest
{
protected:
    void SetUp() override
    {
        FactoryChainTest::SetUp();
        savedPlot = PlotOptions;
        savedResolution = ResolutionSettings;
        PlotOptions = new PlotDetectorSettings();
        ResolutionSettings = new ResolutionRecord();
        savedChoice = KeyChoices[2];
        acquisitionChoice = KeyChoice{&PlotOptions->AcquisitionStart, 0, 1, "Detector", "RF      "};
        KeyChoices[2] = &acquisitionChoice;
        BLOCK *after = StripperBlock;
        auto add = [&](int kind, const char *name) { return after = MakeBlock(kind, name, after); };
        m1 = add(BLOCK::Material, "M one");
        fit = add(BLOCK::Fit, "Fit");
        d1 = add(BLOCK::Dipole, "D one");
        m2 = add(BLOCK::Material, "M two");
        m3 = add(BLOCK::Material, "M three");
        d2 = add(BLOCK::Dipole, "D two");
        cup = add(BLOCK::FaradayCup, "Cup");
        m2->enabled = false;
        for (PlotDetectorSettings::Name n : {PlotDetectorSettings::DeDetector, PlotDetectorSettings::De2Detector,
                                             PlotDetectorSettings::TkeDetector, PlotDetectorSettings::XDetector,
                                             PlotDetectorSettings::X2Detector, PlotDetectorSettings::YDetector})
            Set(n, "M3");
        Set(PlotDetectorSettings::TofStart, "T1");
        Set(PlotDetectorSettings::TofStop, "M3");
        Set(PlotDetectorSettings::BrhoPlotBlock, "D2");
        Set(PlotDetectorSettings::WedgePlotBlock, "D1");
        Set(PlotDetectorSettings::ConditionBlock, "A2");
        savedOffset = TofRfShift;
        savedAcquisition = AcquisitionStart;
        savedPixels[0] = EventPixels;
        savedPixels[1] = EventPixelsMC;
        savedCompression = DistributionCompression;
        OptionsChangedFlags[0] = 0;
    }
    void TearDown() override
    {
        TofRfShift = savedOffset;
        AcquisitionStart = savedAcquisition;
        EventPixels = savedPixels[0];
        EventPixelsMC = savedPixels[1];
        DistributionCompression = savedCompression;
        KeyChoices[2] = savedChoice;
        delete PlotOptions;
        delete ResolutionSettings;
        PlotOptions = savedPlot;
        ResolutionSettings = savedResolution;
        OptionsChangedFlags[0] = 0;
        FactoryChainTest::TearDown();
    }
    static void Set(PlotDetectorSettings::Name n, const char *text)
    {
        std::snprintf(PlotOptions->names[n], BlockReferenceSize, "%s", text);
    }
    static QString Get(PlotDetectorSettings::Name n) { return PlotOptions->names[n]; }
    static QStringList Items(QComboBox *c)
    {
        QStringList items;
        for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
        return items;
    }

    BLOCK *m1 = nullptr, *fit = nullptr, *d1 = nullptr, *m2 = nullptr, *m3 = nullptr, *d2 = nullptr, *cup = nullptr;
    PlotDetectorSettings *savedPlot = nullptr;
    ResolutionRecord *savedResolution = nullptr;
    KeyChoice *savedChoice = nullptr;
    KeyChoice acquisitionChoice{};
    double savedOffset = 0;
    int savedAcquisition = 0, savedPixels[2] = {}, savedCompression = 2;
};

} // namespace

// ---- block references ----

TEST_F(PlotOptionsTest, BlockReferencesMatchKindLetterAndOrdinal)
{
    // m3 is the third material block (M2 disabled still counts).
    EXPECT_TRUE(BlockReferenceMatches("M3", m3));
    EXPECT_TRUE(BlockReferenceMatches("D1", d1));
    for (BLOCK *b : {m1, fit, d2, m2, cup, TargetBlock, StripperBlock}) {
        EXPECT_FALSE(BlockReferenceMatches("M3", b)) << b->name;
        EXPECT_FALSE(BlockReferenceMatches("D1", b)) << b->name;
    }
    char text[BlockReferenceSize];
    WriteBlockReference(text, d2);
    EXPECT_STREQ(text, "D2");
    WriteBlockReference(text, cup);
    EXPECT_EQ(text[1], '1');
    EXPECT_EQ(text[0], cup->letter);
    // "A3" is position 3 of the gate list (M1, D1, M3, D2, FC1: the fit and
    // the disabled block left out), not the third Faraday cup.
    EXPECT_EQ(ConditionGateBlock("A3"), d2);
    EXPECT_EQ(ConditionGateBlock("a0"), m1);
    EXPECT_EQ(ConditionGateBlock("A9"), nullptr);
    EXPECT_EQ(ConditionGateBlock("M1"), nullptr);
}

// ---- channel calibration and calibration points ----

TEST(ChannelCalibration, PairsFollowEachOtherAndOkWrites)
{
    PhysValue caller("E");
    caller.SetForward(1, 0);
    {
        QString dName = "Energy loss";
        TChannelCalibrationDlg d(nullptr, &caller, &dName);
        EXPECT_EQ(d.windowTitle(), "Energy loss calibration :  Channels <-> Physical values");
        Ui::TChannelCalibrationDlg *f = d.Form();
        EXPECT_TRUE(f->rB_CHANBR_RB_PV->isChecked());
        EXPECT_TRUE(f->edit_CHANBR_EDIT_AV->isReadOnly());
        EXPECT_TRUE(f->edit_CHANBR_EDIT_PHYSVALUE->isReadOnly());
        EXPECT_FALSE(f->edit_CHANBR_EDIT_ACH->isReadOnly());
        f->edit_CHANBR_EDIT_ACH->setText("2");
        f->edit_CHANBR_EDIT_BCH->setText("-10");
        EXPECT_EQ(f->edit_CHANBR_EDIT_AV->text(), "0.5");
        EXPECT_EQ(f->edit_CHANBR_EDIT_BV->text(), "5");
        f->edit_CHANBR_EDIT_ACH->setText("0");
        EXPECT_EQ(f->edit_CHANBR_EDIT_AV->text(), "1e+20");
        EXPECT_EQ(f->edit_CHANBR_EDIT_ACH->text(), "0");
        // The other radio button swaps the read-only states, nothing else.
        f->rB_CHANBR_RB_CH->click();
        EXPECT_FALSE(f->edit_CHANBR_EDIT_AV->isReadOnly());
        EXPECT_FALSE(f->edit_CHANBR_EDIT_PHYSVALUE->isReadOnly());
        EXPECT_TRUE(f->edit_CHANBR_EDIT_ACH->isReadOnly());
        EXPECT_EQ(f->edit_CHANBR_EDIT_AV->text(), "1e+20");
        f->rB_CHANBR_RB_PV->click();
        f->pbOk->click();
    }
    EXPECT_EQ(caller.factor, 1e-20);
    EXPECT_EQ(caller.forward, 1);
    // The inverse pair typed last is remembered: the next opening starts there.
    {
        QString dName = "E";
        TChannelCalibrationDlg d(nullptr, &caller, &dName);
        d.Form()->rB_CHANBR_RB_CH->click();
        d.Form()->edit_CHANBR_EDIT_AV->setText("4");
        d.Form()->edit_CHANBR_EDIT_BV->setText("8");
        EXPECT_EQ(d.Form()->edit_CHANBR_EDIT_ACH->text(), "0.25");
        EXPECT_EQ(d.Form()->edit_CHANBR_EDIT_BCH->text(), "-2");
        d.Form()->pbOk->click();
    }
    EXPECT_EQ(caller.forward, 0);
    QString againName = "E";
    TChannelCalibrationDlg again(nullptr, &caller, &againName);
    EXPECT_TRUE(again.Form()->rB_CHANBR_RB_CH->isChecked());
}

TEST(ChannelCalibration, FormatsShowingWithoutRecomputingAndCancel)
{
    PhysValue caller("TKE");
    caller.SetForward(0.00001, 123456);
    QString dName = "TKE";
    TChannelCalibrationDlg d(nullptr, &caller, &dName);
    EXPECT_EQ(d.Form()->edit_CHANBR_EDIT_ACH->text(), "1e-05");
    EXPECT_EQ(d.Form()->edit_CHANBR_EDIT_BCH->text(), "1.2346e+05");
    EXPECT_EQ(d.Form()->label_CHANBR_STATIC_PV->text(), "TKE");
    // ShowCalibration rewrites the edits without recomputing from them: the
    // working copy keeps its exact factor.
    d.ShowCalibration();
    EXPECT_EQ(d.Working().factor, 0.00001);
    EXPECT_EQ(d.Working().offset, 123456);
    d.Form()->edit_CHANBR_EDIT_ACH->setText("0.5");
    d.Form()->edit_CHANBR_EDIT_BCH->setText("12.25");
    d.ShowCalibration();
    EXPECT_EQ(d.Form()->edit_CHANBR_EDIT_ACH->text(), "0.5");
    EXPECT_EQ(d.Form()->edit_CHANBR_EDIT_BCH->text(), "12.25");
    d.Form()->pbCancel->click();
    EXPECT_EQ(caller.factor, 0.00001);
    // Closing the window: also untouched.
    QString closedName = "TKE";
    TChannelCalibrationDlg closed(nullptr, &caller, &closedName);
    closed.Form()->edit_CHANBR_EDIT_ACH->setText("3");
    closed.close();
    EXPECT_EQ(caller.factor, 0.00001);
}

// The name is written to the project file, whose reader splits its entries at
// ';', trims the name and refuses one longer than its longest unit name: what
// is typed here must come back from a saved project.
TEST(ChannelCalibration, TheNameIsKeptAsAProjectGivesItBack)
{
    PhysValue caller("E");
    caller.SetInverse(1, 0); // the channel mode: the name can be edited
    QString dName = "E";
    TChannelCalibrationDlg d(nullptr, &caller, &dName);
    QLineEdit *e = d.Form()->edit_CHANBR_EDIT_PHYSVALUE;
    ASSERT_FALSE(e->isReadOnly());
    e->clear();
    QTest::keyClicks(e, " dE;dx ");
    EXPECT_EQ(e->text(), " dEdx ");
    EXPECT_EQ(d.Working().name, "dEdx");
    EXPECT_EQ(d.Form()->label_CHANBR_STATIC_PV->text(), "dEdx");
    e->setText(QString(60, 'x'));
    EXPECT_EQ(d.Working().name, QString(40, 'x'));
    d.Form()->pbOk->click();
    EXPECT_EQ(caller.name, QString(40, 'x'));
}

TEST(CalibrationPoints, TwoPointsGiveTheLineAreRememberedAndALineNoProjectKeepsIsRefused)
{
    CalibrationPoints = CalibrationPointsRecord();
    PhysValue c("MeV");
    {
        TInputDataDlg d(nullptr, &c);
        EXPECT_EQ(d.windowTitle(), "Experimental points for calibration");
        EXPECT_EQ(d.Form()->edit_ID_MEV1->text(), "0");
        EXPECT_EQ(d.Form()->edit_ID_CH1->text(), "2");
        EXPECT_EQ(d.Form()->edit_ID_MEV2->text(), "10");
        EXPECT_EQ(d.Form()->edit_ID_CH2->text(), "12");
        d.Form()->pbOk->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    EXPECT_DOUBLE_EQ(c.factor, 1);
    EXPECT_DOUBLE_EQ(c.offset, -2);
    struct Case
    {
        const char *v1, *c1, *v2, *c2;
        double A, B;
    } cases[] = {{"5", "100", "9", "300", 0.02, 3}, {"100", "10", "50", "20", -5, 150}};
    for (const Case &k : cases) {
        TInputDataDlg d(nullptr, &c);
        d.Form()->edit_ID_MEV1->setText(k.v1);
        d.Form()->edit_ID_CH1->setText(k.c1);
        d.Form()->edit_ID_MEV2->setText(k.v2);
        d.Form()->edit_ID_CH2->setText(k.c2);
        d.Form()->pbOk->click();
        EXPECT_NEAR(c.factor, k.A, 1e-12) << k.v1;
        EXPECT_NEAR(c.offset, k.B, 1e-12) << k.v1;
    }
    // The next opening, for another calibration, shows the last points.
    PhysValue other("ns");
    TInputDataDlg next(nullptr, &other);
    EXPECT_EQ(next.Form()->edit_ID_MEV1->text(), "100");
    EXPECT_EQ(next.Form()->edit_ID_CH2->text(), "20");
    EXPECT_EQ(next.Form()->label_INPUT_DATA_PHYS_STAT->text(), "ns");
    // Equal channels: the message, the dialog stays, nothing set, the points kept.
    next.Form()->edit_ID_CH1->setText("20");
    BoxSeen seen;
    {
        Answer box = AnswerMessageBox(QMessageBox::Ok, &seen);
        next.Form()->pbOk->click();
    }
    EXPECT_EQ(seen.title, "Error!");
    EXPECT_EQ(seen.text, "Check points for calibration!");
    EXPECT_EQ(other.factor, 1);
    EXPECT_NE(next.result(), QDialog::Accepted);
    // A line too steep for a project to keep (a factor of 2e20): refused alike.
    next.Form()->edit_ID_MEV1->setText("0");
    next.Form()->edit_ID_CH1->setText("0");
    next.Form()->edit_ID_MEV2->setText("1e20");
    next.Form()->edit_ID_CH2->setText("0.5");
    seen = BoxSeen();
    {
        Answer box = AnswerMessageBox(QMessageBox::Ok, &seen);
        next.Form()->pbOk->click();
    }
    EXPECT_EQ(seen.text, "Check points for calibration!");
    EXPECT_EQ(other.factor, 1);
    next.Form()->pbCancel->click();
    EXPECT_EQ(CalibrationPoints.C1, 0);
}

// ---- plot options dialog ----

TEST_F(PlotOptionsTest, ListsFollowTheChainTheGateListIsThePlotsOneAndOkStoresTheChoices)
{
    Set(PlotDetectorSettings::TkeDetector, "M9"); // names no listed block
    TOplotDlg d(nullptr);
    Ui::TOplotDlg *f = d.Form();
    EXPECT_EQ(d.windowTitle(), "Plot Options");
    // The optical list takes every enabled optical block, the fitting
    // constraint too.
    EXPECT_EQ(Items(f->cmb_OPT_BRHOPLOT), (QStringList{"Fit", "D one", "D two"}));
    // The gate list is the one the plots' lookup counts: without the fitting
    // constraint.
    EXPECT_EQ(Items(f->cmb_OPLOT_CONDITION_BLOCK), (QStringList{"M one", "D one", "M three", "D two", "Cup"}));
    EXPECT_EQ(Items(f->cmb_OPLOT_CB_START), (QStringList{"Target", "M one", "M three", "Cup"}));
    EXPECT_EQ(Items(f->cmb_OPLOT_CB_DE), (QStringList{"M one", "M three", "Cup"}));
    EXPECT_EQ(f->cmb_OPT_BRHOPLOT->currentText(), "D two");
    EXPECT_EQ(f->cmb_OPT_WEDGEPLOT->currentText(), "D one");
    EXPECT_EQ(f->cmb_OPLOT_CONDITION_BLOCK->currentText(), "M three");
    EXPECT_EQ(f->cmb_OPLOT_CB_TKE->currentText(), "M one"); // the first entry
    EXPECT_EQ(f->cmb_OPLOT_CB_STOP->currentText(), "M three");
    // A stop upstream of the start is stored exchanged.
    f->cmb_OPLOT_CB_START->setCurrentIndex(3);
    f->cmb_OPLOT_CB_STOP->setCurrentIndex(1);
    f->cmb_OPLOT_CONDITION_BLOCK->setCurrentIndex(4);
    f->pbOk->click();
    EXPECT_EQ(Get(PlotDetectorSettings::TkeDetector), "M1");
    EXPECT_EQ(Get(PlotDetectorSettings::TofStart), "M1");
    EXPECT_EQ(Get(PlotDetectorSettings::TofStop), QString("%1%2").arg(cup->letter).arg(1));
    EXPECT_EQ(Get(PlotDetectorSettings::ConditionBlock), "A4");
    EXPECT_EQ(Get(PlotDetectorSettings::BrhoPlotBlock), "D2");
}

TEST_F(PlotOptionsTest, WithoutOpticalBlocksTheDispersiveReferencesStay)
{
    for (BLOCK *b : {fit, d1, d2}) b->enabled = false;
    Set(PlotDetectorSettings::BrhoPlotBlock, "D7");
    TOplotDlg d(nullptr);
    EXPECT_EQ(d.Form()->cmb_OPT_BRHOPLOT->count(), 0);
    EXPECT_FALSE(d.Form()->cmb_OPT_BRHOPLOT->isEnabled());
    EXPECT_FALSE(d.Form()->cmb_OPT_WEDGEPLOT->isEnabled());
    d.Form()->pbOk->click();
    EXPECT_EQ(Get(PlotDetectorSettings::BrhoPlotBlock), "D7");
    EXPECT_EQ(Get(PlotDetectorSettings::WedgePlotBlock), "D1");
}

// With no enabled block after the stripper the gate list is empty: OK stores
// "A-1", which names no block; the combo follows the yield-gate box all the same.
TEST_F(PlotOptionsTest, WithoutBlocksAfterTheStripperTheGateNamesNone)
{
    for (BLOCK *b : {m1, fit, d1, m3, d2, cup}) b->enabled = false;
    TOplotDlg d(nullptr);
    EXPECT_EQ(d.Form()->cmb_OPLOT_CONDITION_BLOCK->count(), 0);
    EXPECT_FALSE(d.Form()->cmb_OPLOT_CONDITION_BLOCK->isEnabled());
    d.Form()->cB_OPLOT_CHECK_CONDITION->click();
    EXPECT_TRUE(d.Form()->cmb_OPLOT_CONDITION_BLOCK->isEnabled());
    d.Form()->pbOk->click();
    EXPECT_EQ(Get(PlotDetectorSettings::ConditionBlock), "A-1");
    EXPECT_EQ(PlotOptions->UseCondition, 1);
}

TEST_F(PlotOptionsTest, SwitchesUnitsUntouchedNumbersKeepTheStoredValueAndTheRfFractionIsAtLeastOne)
{
    PlotOptions->Threshold2D = 1.5e-10;
    ResolutionSettings->XspaceResolution = 0.0004;
    ResolutionSettings->EnergyValueSelection = 1;
    PlotOptions->AcquisitionStart = 0;
    DistributionCompression = 3;
    OptionsRecord->ChargeStateMode = 0;
    OptionsRecord->ChargeStates = 2;
    EventPixels = 5;
    TOplotDlg d(nullptr);
    Ui::TOplotDlg *f = d.Form();
    d.show();
    // Acquisition: "Detector" disables the RF cells, "RF" enables them.
    EXPECT_FALSE(f->edit_OPLOT_SHIFT_TOF->isEnabled());
    f->cmb_OPLOT_CB_ACQ->setCurrentIndex(1);
    EXPECT_TRUE(f->edit_OPLOT_RF_SIGNAL->isEnabled());
    f->edit_OPLOT_SHIFT_TOF->setText("12.5");
    f->edit_OPLOT_RF_SIGNAL->setText("0"); // a fraction below 1 is stored as 1
    // Energy-resolution unit: only its own edit visible; defect: only its own editable.
    EXPECT_FALSE(f->edit_OPLOT_ERES_EDIT_PROCENT->isVisible());
    f->rB_OPLOT_ERES_PROCENT->click();
    EXPECT_TRUE(f->edit_OPLOT_ERES_EDIT_PROCENT->isVisible());
    EXPECT_FALSE(f->edit_OPLOT_ERES_EDIT_MEV->isVisible());
    f->rB_OPLOT_THICKNESS_defect_PROCENT->click();
    EXPECT_FALSE(f->edit_OPLOT_THICKNESS_EDIT_defect_PROCE->isReadOnly());
    EXPECT_TRUE(f->edit_OPLOT_THICKNESS_EDIT_defect_MICRO->isReadOnly());
    f->edit_OPLOT_ERES_EDIT_MEV->setText("0.75");
    // Charge-state buttons disabled with the mode off; the code still written back.
    EXPECT_FALSE(f->rB_OPLOT_CHARGE_ALL->isEnabled());
    EXPECT_TRUE(f->rB_OPLOT_CHARGE_SUM->isChecked());
    EXPECT_EQ(f->cmb_OPLOT_COMPRESSION->currentText(), "2");
    EXPECT_EQ(f->cmb_OPLOT_PIXELMO->currentText(), " 5 x  5");
    f->pbOk->click();
    EXPECT_EQ(PlotOptions->Threshold2D, 1.5e-10); // not the "2e-10" shown
    EXPECT_EQ(ResolutionSettings->XspaceResolution, 0.0004);
    EXPECT_EQ(TofRfShift, 12.5);
    EXPECT_EQ(PlotOptions->RfTriggerFraction, 1);
    EXPECT_EQ(PlotOptions->AcquisitionStart, 1);
    EXPECT_EQ(AcquisitionStart, 1);
    EXPECT_EQ(ResolutionSettings->EnergyValueSelection, 0);
    EXPECT_EQ(ResolutionSettings->EnergyValueMeV, 0.75);
    EXPECT_EQ(ResolutionSettings->MaterialDefectSelection, 0);
    EXPECT_EQ(OptionsRecord->ChargeStates, 2);
    EXPECT_EQ(DistributionCompression, 2);
    EXPECT_EQ(EventPixels, 5);
    EXPECT_EQ(OptionsChangedFlags[0], 0u); // without "Make default"
}

TEST_F(PlotOptionsTest, CancelWritesNothingAndMakeDefaultMarksTheGroups)
{
    {
        TOplotDlg d(nullptr);
        d.Form()->cmb_OPT_BRHOPLOT->setCurrentIndex(0);
        d.Form()->edit_OPLOT_ND->setText("7");
        d.Form()->cB_OPLOT_CHECK_CONDITION->click();
        d.Form()->pbCancel->click();
    }
    EXPECT_EQ(Get(PlotDetectorSettings::BrhoPlotBlock), "D2");
    EXPECT_EQ(OptionsRecord->N_distributions, 50);
    EXPECT_EQ(PlotOptions->UseCondition, 0);
    TOplotDlg d(nullptr);
    d.Form()->cB_OPLOT_CHECK_CONDITION->click();
    EXPECT_TRUE(d.Form()->cmb_OPLOT_CONDITION_BLOCK->isEnabled());
    d.Form()->cbDefault->setChecked(true);
    d.Form()->pbOk->click();
    EXPECT_EQ(PlotOptions->UseCondition, 1);
    EXPECT_EQ(OptionsChangedFlags[0] & 2u, 2u);
}

TEST_F(PlotOptionsTest, TkeCalibrationAndHelp)
{
    const PhysValue saved = TkeCalibration;
    TOplotDlg d(nullptr);
    QString title;
    {
        Answer answer = WhenShown<TChannelCalibrationDlg>([&](TChannelCalibrationDlg *c) {
            title = c->windowTitle();
            c->Form()->edit_CHANBR_EDIT_ACH->setText("3");
            c->Form()->pbOk->click();
        });
        d.Form()->pB_OPLOT_TKE_CALIBR->click();
    }
    EXPECT_EQ(title, "TKE calibration :  Channels <-> Physical values");
    EXPECT_EQ(TkeCalibration.factor, 3);
    UrlRecorder urls;
    d.Form()->pbHelp->click();
    ASSERT_EQ(urls.opened.size(), 1);
    EXPECT_TRUE(urls.opened[0].endsWith("6_1/wavo++_6.pdf#page=42"));
    TkeCalibration = saved;
}
