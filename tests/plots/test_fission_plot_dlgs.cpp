// The plot-type dialogs of the fission mechanisms, which compute physics
// when they open: the Coulomb-fission dialog on a 238U beam (its
// electromagnetic-fission excitation function, integral, mean and the
// value shown at a typed energy) and the fusion-fission dialog on
// 48Ca + 208Pb (forced settings, point counts, the file choice, the
// summary and the default excitation-function file name), with the
// fusion-residue dialog that shares its settings.
#include "app/gui_test_support.h"

#include "core/distributions/distribution.h"
#include "core/distributions/text_tokens.h"
#include "core/state/globals.h"
#include "files/global_state.h"
#include "files/ini_settings.h"
#include "plots/tfission_plot_dlg.h"
#include "plots/tfusion_plot_dlgs.h"
#include "reactions/reaction_settings.h"
#include "reactions/statistical_deexcitation.h"
#include "support/fusion_hand_case.h"
#include "support/plot_type_memory.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

double Shown(QWidget *d, const char *name)
{
    return Find<QLabel>(d, name)->text().toDouble();
}

// Answers every message box with OK and counts them.
struct BoxCounter
{
    int count = 0;
    QStringList texts;
    QTimer timer;
    BoxCounter()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                ++count;
                texts << box->windowTitle() + "|" + box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        timer.start(5);
    }
};

// 238U at 1 GeV/u on lead, the setting fragment 132Sn.
class CoulombFissionPlotDialogTest : public FissionBeamTest
{
protected:
    void SetUp() override
    {
        FissionBeamTest::SetUp();
        SettingFragment = new Creglage(50, 82, 50);
        ResetPlotTypeMemory();
        range = {0, 0, 0, 0, 0};
    }
    void TearDown() override
    {
        delete SettingFragment;
        SettingFragment = nullptr;
        ResetPlotTypeMemory();
        FissionBeamTest::TearDown();
    }
    ChartAxisRange choice;
    PlotLimits limits;
    PlotEnergyRange range;
};

TEST_F(CoulombFissionPlotDialogTest, ExcitationFunctionItsIntegralMeanAndShownValues)
{
    TFissionPlotDlg d(nullptr, &choice, &limits, &range);
    EXPECT_EQ(d.windowTitle(), "Fission cross section plot");
    const distribution &f = d.ExcitationFunction();
    const double B = range[4];
    ASSERT_GT(B, 2);
    ASSERT_EQ(f.n, 20); // 21 points
    EXPECT_DOUBLE_EQ(f.first, B);
    EXPECT_NEAR(f.last, std::max(B + 2, 100.0), 1e-9);
    double peak = 0;
    for (int i = 0; i <= 20; ++i) {
        EXPECT_GE(f.values[i], 0) << i;
        peak = std::max(peak, f.values[i]);
    }
    ASSERT_GT(peak, 0);

    // Composite Simpson over the 21 points and the value-weighted mean energy.
    const double h = (f.last - f.first) / 20;
    double simpson = f.values[0] + f.values[20], total = 0, moment = 0;
    for (int i = 1; i < 20; ++i) simpson += (i % 2 ? 4 : 2) * f.values[i];
    simpson *= h / 3;
    for (int i = 0; i <= 20; ++i) {
        total += f.values[i];
        moment += (f.first + i * h) * f.values[i];
    }
    EXPECT_NEAR(range[2], simpson, 1e-9 * simpson);
    EXPECT_NEAR(range[3], moment / total, 1e-9 * range[3]);
    EXPECT_EQ(Find<QLabel>(&d, "label_FISS_PLOT_EM_FISSION_CS")->text(), numberZero(simpson, 'f', 1));
    EXPECT_EQ(Find<QLabel>(&d, "label_FISS_PLOT_BARRIER")->text(), numberZero(B, 'f', 2));

    // Calculated source: the typed cells are off.
    auto *energy = Find<QLineEdit>(&d, "edit_FISS_PLOT_ENERGY_MANUAL");
    auto *cs = Find<QLineEdit>(&d, "edit_FISS_PLOT_DIFF_CS_MANUAL");
    EXPECT_FALSE(energy->isEnabled());
    Find<QRadioButton>(&d, "rB_FISS_PLOT_DIFF_RB")->click();
    EXPECT_EQ(limits.subChoice, 1);
    EXPECT_TRUE(energy->isEnabled());

    // At a grid point the interpolation gives the point's value; between two
    // points it stays near their logarithmic mean (a smooth function); below
    // B and beyond the grid it is 0.
    auto *shown = Find<QLabel>(&d, "label_FISS_PLOT_DIFCS_EM_FISSION");
    const int k = 6;
    energy->setText(QString::number(f.first + k * h, 'f', 10));
    EXPECT_EQ(shown->text(), numberZero(f.values[k], 'g', 3));
    EXPECT_DOUBLE_EQ(range[0], (QString::number(f.first + k * h, 'f', 10)).toDouble());
    energy->setText(QString::number(f.first + (k + 0.5) * h, 'f', 10));
    const double logMean = std::sqrt(f.values[k] * f.values[k + 1]);
    EXPECT_NEAR(shown->text().toDouble(), logMean, 0.1 * logMean);
    const QString between = shown->text();
    cs->setText("12.5"); // the cross-section cell does not move it
    EXPECT_EQ(shown->text(), between);
    energy->setText(QString::number(B - 0.5, 'f', 2));
    EXPECT_EQ(shown->text(), "0");
    energy->setText(QString::number(f.last + 1, 'f', 2));
    EXPECT_EQ(shown->text(), "0");
}

TEST_F(CoulombFissionPlotDialogTest, TypedEnergyAtTheBarrierIsWarnedOnceAndAccepted)
{
    limits.subChoice = 1;
    range[0] = 1; // below any actinide barrier
    range[1] = 3.5;
    TFissionPlotDlg d(nullptr, &choice, &limits, &range);
    EXPECT_TRUE(Find<QRadioButton>(&d, "rB_FISS_PLOT_DIFF_RB")->isChecked());
    EXPECT_EQ(Find<QLineEdit>(&d, "edit_FISS_PLOT_DIFF_CS_MANUAL")->text(), "3.5");
    d.show();
    Find<QRadioButton>(&d, "rB_AFPLOT_RB_INIT")->click();
    BoxCounter boxes;
    QTest::mouseClick(Find<QPushButton>(&d, "pbOk"), Qt::LeftButton);
    EXPECT_EQ(boxes.count, 1);
    EXPECT_EQ(boxes.texts.value(0), "Check cells!|Fission barrier > Excitation energy");
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(limits.initial, 1);
    EXPECT_EQ(range[0], 1);
    EXPECT_EQ(range[1], 3.5);
}

// 48Ca at 5 MeV/u on 10 mg/cm2 of lead (the compound's excitation falls by
// several MeV through it); the residue 132Sn.
class FusionFissionPlotDialogTest : public OxygenOnGoldTest
{
protected:
    void SetUp() override
    {
        OxygenOnGoldTest::SetUp();
        UseTarget(82);
        TargetBlock->material->SetThickness(10, 3);
        UseBeam(20, 28, 5);
        SettingFragment = new Creglage(50, 82, 50);
        ResetPlotTypeMemory();
        range = {150, 250, 0, 0, 0};
        savedFolder = ExcitationFileFolder;
        ExcitationFileFolder = "/data/CrossSections";
        limits.energyAxis = 2;
    }
    void TearDown() override
    {
        ExcitationFileFolder = savedFolder;
        FusionPlotResidueChooser = nullptr;
        delete SettingFragment;
        SettingFragment = nullptr;
        for (auto &row : ReactionPlaces)
            for (double &v : row) v = 0;
        ResetPlotTypeMemory();
        OxygenOnGoldTest::TearDown();
    }
    QString DefaultName(const char *tag) const
    {
        const Celement &lead = TargetBlock->material->ingredients[0].Nucleus();
        return "48Ca_" + QString::number(lead.Z + lead.N) + "Pb" + tag + "132Sn.wexf";
    }
    Celement residue{50, 82};
    ChartAxisRange choice;
    PlotLimits limits;
    PlotEnergyRange range;
    QString savedFolder;
};

TEST_F(FusionFissionPlotDialogTest, ForcedSettingsSummaryAndFileName)
{
    limits.energyDependence = 1;
    limits.fragment = 1;
    ChannelSwitches[ChannelFission] = 0; // the fixture restores the channels
    TFusFissionPlotDlg d(nullptr, &residue, &choice, &limits, &range);
    EXPECT_EQ(d.windowTitle(), "Fusion-Fission cross section plot");
    EXPECT_TRUE(Find<QRadioButton>(&d, "rB_CS2_RBENERGY_YES")->isChecked());
    EXPECT_TRUE(Find<QRadioButton>(&d, "rB_FUSION_RB_ON_F")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(&d, "cB_CSPLOT_FISSION_CHANNEL")->isChecked());
    EXPECT_FALSE(FusionPlotFissionChannels);
    EXPECT_EQ(Find<QLabel>(&d, "label_FCSP_ENERGY_STAT")->text(), "Center of mass energy");

    // The fusion-fission cross section shown never exceeds the fusion one.
    const double fusion = Shown(&d, "label_FISS_PLOT_FUSION");
    EXPECT_GT(fusion, 0);
    EXPECT_LE(Shown(&d, "label_FISS_PLOT_EM_FISSION_CS"), fusion);
    EXPECT_LE(range[2], fusion + 0.005);
    EXPECT_GT(range[4], 0); // the compound's barrier
    // A weighted mean of the places' excitation energies lies within them.
    double lo = 1e9, hi = -1e9;
    for (const auto &row : ReactionPlaces) {
        lo = std::min(lo, row[ReactionPlaceExcitation]);
        hi = std::max(hi, row[ReactionPlaceExcitation]);
    }
    EXPECT_GE(range[3], lo - 1e-9);
    EXPECT_LE(range[3], hi + 1e-9);
    EXPECT_EQ(Find<QLabel>(&d, "label_FISS_PLOT_AVERAGE_EX")->text(), numberZero(range[3], 'f', 2));

    // The default name, resolved against the cross-section folder.
    EXPECT_EQ(ExcitationFunctionFile, "/data/CrossSections/" + DefaultName("_FF_"));
    EXPECT_EQ(Find<QPushButton>(&d, "pB_CIDC_BUTTON_FILE")->text(), DefaultName("_FF_"));
    EXPECT_EQ(Find<QPushButton>(&d, "pB_FUSION_CHOICE_RESIDUAL_BUTTON_F")->text(), "132Sn");
    // A cancelled save keeps it.
    Find<QCheckBox>(&d, "cB_CIDC_PLOT_CS2F_FILE_EXCITE_F")->click();
    EXPECT_EQ(limits.writeFile, 1);
    {
        auto answer = gui_test::AnswerFileDialog(QString());
        Find<QPushButton>(&d, "pB_CIDC_BUTTON_FILE")->click();
    }
    EXPECT_EQ(ExcitationFunctionFile, "/data/CrossSections/" + DefaultName("_FF_"));
    // After "Residual" the new default is not resolved.
    FusionPlotResidueChooser = [](Celement *r) {
        *r = Celement(54, 86);
        return 1;
    };
    Find<QPushButton>(&d, "pB_FUSION_CHOICE_RESIDUAL_BUTTON_F")->click();
    EXPECT_EQ(ExcitationFunctionFile, QString(DefaultName("_FF_")).replace("132Sn", "140Xe"));
    EXPECT_EQ(Find<QPushButton>(&d, "pB_FUSION_CHOICE_RESIDUAL_BUTTON_F")->text(), "140Xe");
}

TEST_F(FusionFissionPlotDialogTest, PointCountsAxisAndFileChoice)
{
    FusionPlotPointCount = 20;
    FusionPlotResidualFunction = true;
    FusionPlotEnergyDependence = true;
    {
        TFusFissionPlotDlg d(nullptr, &residue, &choice, &limits, &range);
        EXPECT_EQ(Find<QComboBox>(&d, "cmb_FUSION_CHOICE_COMBO_F")->currentText(), "32");
        Find<QRadioButton>(&d, "rB_FCP_RB_EE")->click();
        EXPECT_EQ(limits.energyAxis, 3);
        auto *fileBox = Find<QCheckBox>(&d, "cB_CIDC_PLOT_CS2F_FILE_EXCITE_F");
        fileBox->click();
        EXPECT_TRUE(Find<QPushButton>(&d, "pB_CIDC_BUTTON_FILE")->isEnabled());
        // "No (faster)": no file, even with the box checked.
        Find<QRadioButton>(&d, "rB_FUSION_RB_OFF_F")->click();
        EXPECT_TRUE(fileBox->isChecked());
        EXPECT_FALSE(Find<QPushButton>(&d, "pB_CIDC_BUTTON_FILE")->isEnabled());
        EXPECT_EQ(limits.writeFile, 0);
        Find<QLineEdit>(&d, "edit_PLOT_CS2F_EMIN")->setText("170.5");
        d.CmOk();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(limits.fragment, 0);
        EXPECT_EQ(limits.energyDependence, 1);
        EXPECT_EQ(range[0], 170.5);
        EXPECT_EQ(range[1], 250);
        EXPECT_EQ(FusionPlotPointCount, 32);
    }
    // Above 1024 the list opens on 16, and OK remembers 16; the axis and the
    // file box are not remembered.
    FusionPlotPointCount = 2048;
    TFusFissionPlotDlg d(nullptr, &residue, &choice, &limits, &range);
    EXPECT_EQ(Find<QComboBox>(&d, "cmb_FUSION_CHOICE_COMBO_F")->currentText(), "16");
    EXPECT_TRUE(Find<QRadioButton>(&d, "rB_FCP_RB_CM")->isChecked());
    EXPECT_EQ(limits.energyAxis, 2);
    EXPECT_FALSE(Find<QCheckBox>(&d, "cB_CIDC_PLOT_CS2F_FILE_EXCITE_F")->isChecked());
    EXPECT_FALSE(Find<QRadioButton>(&d, "rB_FUSION_RB_ON_F")->isChecked()); // remembered "No"
    d.CmOk();
    EXPECT_EQ(FusionPlotPointCount, 16);
}

TEST_F(FusionFissionPlotDialogTest, FusionResidueDialogSharesTheNameRuleWithItsOwnTag)
{
    TargetBlock->material->SetThickness(0, 3);
    TFusionPlotDlg d(nullptr, &residue, &choice, &limits, &range);
    EXPECT_EQ(d.windowTitle(), "Fusion cross-section plot");
    // A zero thickness leaves a blank right after the mass number.
    const Celement &lead = TargetBlock->material->ingredients[0].Nucleus();
    EXPECT_EQ(ExcitationFunctionFile,
              QString("/data/CrossSections/48Ca_%1 _FR_132Sn.wexf").arg(lead.Z + lead.N));
    EXPECT_EQ(Find<QComboBox>(&d, "comboCSmethods")->currentText(), FusionCodeName);
}

} // namespace

TEST_F(FusionFissionPlotDialogTest, BasePanelCoversThePlaceholderAndFollowsAResize)
{
    TFusFissionPlotDlg d(nullptr, &residue, &choice, &limits, &range);
    ExpectPanelOverPlaceholder(&d, "frame_base2", "widget_accept2");
}

TEST_F(CoulombFissionPlotDialogTest, BasePanelCoversThePlaceholderAndFollowsAResize)
{
    TFissionPlotDlg d(nullptr, &choice, &limits, &range);
    ExpectPanelOverPlaceholder(&d, "frame_base2", "widget_accept2");
}
