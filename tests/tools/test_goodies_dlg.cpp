// The energy-loss and range calculator ("Goodies") driven as the user does,
// on the chain of rate_chain_fixture.h: 48Ca at 140 MeV/u on beryllium, a
// carbon stripper, D1, a beryllium wedge W and D2, tuned to 46Ar18+.
// Reference values: the tuning itself (D1 holds the rigidity of the settings
// fragment after the stripper), relativistic kinematics by hand
// (gamma = 1 + E / 931.494061 u, v = beta c with c = 29.9792458 cm/ns), and
// identities between the cells (one matter block after the stripper: the
// gathered straggling and survival are that block's own).
#include "tools/detectors/tgoodies_dlg.h"

#include "core/distributions/text_tokens.h"
#include "core/nuclei/material.h"
#include "files/global_state.h"
#include "optics/block_optic.h"
#include "reactions/production_cs.h"

#include "tests/support/nucleus_cells.h"
#include "tests/support/url_recorder.h"
#include "tests/transmission/rate_chain_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

const char *const ResultCells[] = {
    "label_calcul_energy",         "label_calcul_sigma_energy",    "label_calcul_brho",
    "label_calcul_estrag_after",   "label_calcul_astrag_after",    "label_calcul_velocity",
    "label_calcul_beta",           "label_calcul_after_reaction",  "label_calcul_range_mg",
    "label_calcul_range_mkm",      "label_calcul_loss_value",      "label_calcul_tof",
    "label_calcul_sigma_tof",      "label_calcul_length",          "label_calcul_loss_into",
    "label_calcul_sigma_loss_into", "label_calcul_estrag_into",    "label_calcul_astrag_into",
    "label_calcul_into_reaction"};
const char *const IntoCells[] = {"label_calcul_loss_into", "label_calcul_sigma_loss_into", "label_calcul_estrag_into",
                                 "label_calcul_astrag_into", "label_calcul_into_reaction"};

class GoodiesTest : public RateChainTest
{
protected:
    QPointer<TGoodiesDlg> dialog;
    Compound *savedLoss = nullptr, *savedRange = nullptr;
    PlotDetectorSettings *savedPlot = nullptr;

    void SetUp() override
    {
        RateChainTest::SetUp();
        savedLoss = GoodiesLossMaterial;
        savedRange = GoodiesRangeMaterial;
        GoodiesLossMaterial = new Compound(14, 100, 0);
        GoodiesRangeMaterial = new Compound(14, 100, 0);
        savedPlot = PlotOptions;
        PlotOptions = new PlotDetectorSettings();
        std::snprintf(PlotOptions->names[PlotDetectorSettings::TofStart], 5, "T1");
        std::snprintf(PlotOptions->names[PlotDetectorSettings::TofStop], 5, "M7");
    }
    void TearDown() override
    {
        delete dialog.data();
        delete GoodiesLossMaterial;
        delete GoodiesRangeMaterial;
        GoodiesLossMaterial = savedLoss;
        GoodiesRangeMaterial = savedRange;
        delete PlotOptions;
        PlotOptions = savedPlot;
        RateChainTest::TearDown();
    }
    void Open()
    {
        delete dialog.data();
        dialog = new TGoodiesDlg(nullptr);
    }
    QString Text(const char *label) const { return dialog->findChild<QLabel *>(label)->text(); }
    double Number(const char *label) const { return Text(label).toDouble(); }
    QComboBox *Combo(const char *name) const { return dialog->findChild<QComboBox *>(name); }
    void After(const QString &entry) const
    {
        QComboBox *c = Combo("cmb_calcul_after");
        const int i = c->findText(entry);
        ASSERT_GE(i, 0) << entry.toStdString();
        c->setCurrentIndex(i);
    }
    void ExpectBlankResults() const
    {
        for (const char *cell : ResultCells) EXPECT_EQ(Text(cell), "    ") << cell;
    }
};

TEST_F(GoodiesTest, StartValuesAfterTheStripperAndADipole)
{
    Open();
    EXPECT_EQ(dialog->windowTitle(), "Goodies: Calculation utilities");
    EXPECT_FALSE(UnitCrossSectionMode);
    QComboBox *after = Combo("cmb_calcul_after");
    ASSERT_EQ(after->count(), 4);
    EXPECT_EQ(after->itemText(0), "after Stripper");
    EXPECT_EQ(after->itemText(3), "after D2");
    EXPECT_EQ(after->currentIndex(), 0);

    // The stripper: start values, nothing gathered, every ion still there.
    EXPECT_EQ(Text("label_calcul_estrag_after"), "0");
    EXPECT_EQ(Text("label_calcul_astrag_after"), "0");
    EXPECT_EQ(Text("label_calcul_after_reaction"), "100");
    EXPECT_EQ(Text("label_calcul_into"), " ");
    for (const char *cell : IntoCells) EXPECT_EQ(Text(cell), " ") << cell;
    const double E = Number("label_calcul_energy");
    ASSERT_GT(E, 50);
    ASSERT_LT(E, 140);
    const double gamma = 1 + E / 931.494061, beta = std::sqrt(1 - 1 / (gamma * gamma));
    EXPECT_NEAR(Number("label_calcul_beta"), beta, 2e-4);
    EXPECT_NEAR(Number("label_calcul_velocity"), 29.9792458 * beta, 29.9792458 * 2e-4);
    EXPECT_EQ(Text("label_calcul_range"), "Si");
    EXPECT_EQ(Text("label_calcul_loss_detector").left(3), "Si ");

    // D1 is tuned to the settings fragment after the stripper: its rigidity;
    // the energy is the stripper's (nothing in between); nothing INTO.
    After("after D1");
    EXPECT_EQ(Number("label_calcul_energy"), E);
    const double brho = static_cast<BLOCK_Optic *>(dipole)->GetBrho();
    EXPECT_NEAR(Number("label_calcul_brho"), brho, 2e-3 * brho);
    EXPECT_EQ(Text("label_calcul_into"), " ");
    for (const char *cell : IntoCells) EXPECT_EQ(Text(cell), " ") << cell;
}

TEST_F(GoodiesTest, IntoTheWedge)
{
    Open();
    After("after D1");
    const double before = Number("label_calcul_energy");
    After("after W");
    EXPECT_EQ(Text("label_calcul_into"), "into W");
    const double behind = Number("label_calcul_energy");
    EXPECT_LT(behind, before);
    // The energy lost in the wedge in MeV: about 46 u times the loss per u.
    const double loss = Number("label_calcul_loss_into");
    EXPECT_NEAR(loss, (before - behind) * 45.97, 0.01 * loss);
    // The only matter block after the stripper: what is gathered there is
    // its own, and the ions left are those it did not lose.
    EXPECT_EQ(Text("label_calcul_estrag_after").toDouble(), Text("label_calcul_estrag_into").toDouble());
    EXPECT_EQ(Text("label_calcul_astrag_after").toDouble(), Text("label_calcul_astrag_into").toDouble());
    const double lost = Number("label_calcul_into_reaction");
    EXPECT_GT(lost, 0);
    EXPECT_NEAR(Number("label_calcul_after_reaction"), 100 - lost, 1e-3);
}

TEST_F(GoodiesTest, TimeOfFlightBlocks)
{
    // Seven material blocks after D2: M7 is the default stop.
    for (const char *name : {"M1", "M2", "M3", "M4", "M5", "M6", "M7"}) {
        BLOCK *m = MakeBlock(BLOCK::Material, name, nullptr);
        static_cast<Compound *>(static_cast<BLOCK_Compound *>(m))->SetThickness(0, 1);
    }
    Layout();
    Open();
    QComboBox *start = Combo("cmb_calcul_tof_start"), *stop = Combo("cmb_calcul_tof_stop");
    ASSERT_EQ(start->count(), 9); // Target, W, M1..M7
    EXPECT_EQ(start->currentText(), "Target");
    EXPECT_EQ(stop->currentText(), "M7");

    // From W to M1 only D2 lies between: the flight at the speed behind W.
    After("after W");
    const double beta = Number("label_calcul_beta");
    start->setCurrentIndex(1);
    stop->setCurrentIndex(2);
    const double length = Number("label_calcul_length"), tof = Number("label_calcul_tof");
    ASSERT_GT(length, 1);
    EXPECT_NEAR(tof, 100 * length / (beta * 29.9792458), 1e-3 * tof);
    // The stop before the start: the same flight.
    start->setCurrentIndex(2);
    stop->setCurrentIndex(1);
    EXPECT_EQ(Number("label_calcul_tof"), tof);
    EXPECT_EQ(Number("label_calcul_length"), length);

    // Without an M7 the stop starts at the first entry.
    delete LastBlock;
    Layout();
    Open();
    EXPECT_EQ(Combo("cmb_calcul_tof_stop")->currentIndex(), 0);
    EXPECT_EQ(Combo("cmb_calcul_tof_start")->currentIndex(), 0);
}

TEST_F(GoodiesTest, RangeAndEnergyLossMaterials)
{
    Open();
    After("after W");
    const double E = Number("label_calcul_energy");
    // The range is kept as the range material's thickness.
    EXPECT_EQ(Text("label_calcul_range_mg"), numberZero(dialog->RangeMaterial().Thickness(3), 'f', 3, 0));
    EXPECT_GT(Number("label_calcul_range_mg"), 100);
    // Silicon thicker than the range: the ion gives up all of its energy.
    dialog->LossMaterialToEdit().SetThickness(1e5, 1);
    dialog->calculate();
    EXPECT_NEAR(Number("label_calcul_loss_value"), E * dialog->Ion().IonMass(18), 0.05);
    // No thickness: no text for the material and no loss.
    dialog->LossMaterialToEdit().SetThickness(0, 1);
    dialog->calculate();
    EXPECT_EQ(Text("label_calcul_loss_value"), "0");
}

// The material buttons open the material chooser on the dialog's own
// material, titled after the button; whatever it ends with, the text cells
// are written again and everything is calculated again.
TEST_F(GoodiesTest, MaterialChoosers)
{
    Open();
    EXPECT_FALSE(dialog->findChild<QPushButton *>("pB_CN_SET_CHARGE_STATE")->isEnabled()); // charge states off
    std::vector<QString> titles;
    for (const char *button : {"pB_CALCUL_LOSS", "pB_CALCUL_RANGE"}) {
        QTimer::singleShot(0, [&titles] {
            if (auto *chooser = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                titles.push_back(chooser->windowTitle());
                chooser->reject();
            }
        });
        dialog->findChild<QLabel *>("label_calcul_range_mg")->setText("stale");
        dialog->findChild<QPushButton *>(button)->click();
        EXPECT_NE(Text("label_calcul_range_mg"), "stale") << button;
    }
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[0], "Energy Loss to");
    EXPECT_EQ(titles[1], "Range to");
    EXPECT_EQ(Text("label_calcul_range"), "Si");
    EXPECT_DOUBLE_EQ(dialog->LossMaterial().Thickness(0), 100); // the cancelled chooser changed nothing
}

TEST_F(GoodiesTest, ExitStoresTheMaterialsAndTheCloseButtonDoesNot)
{
    Open();
    dialog->LossMaterialToEdit().SetThickness(250, 1);
    dialog->close();
    EXPECT_EQ(GoodiesLossMaterial->Thickness(0), 100);

    Open();
    EXPECT_EQ(dialog->LossMaterial().Thickness(0), 100);
    dialog->LossMaterialToEdit().SetThickness(250, 1);
    dialog->RangeMaterialToEdit().SetIngredientZ(0, 6, true);
    dialog->findChild<QPushButton *>("pbCancel")->click();
    EXPECT_FALSE(dialog && dialog->isVisible());
    EXPECT_DOUBLE_EQ(GoodiesLossMaterial->Thickness(1), 250);
    EXPECT_EQ(GoodiesRangeMaterial->ingredients[0].Z, 6);

    Open();
    EXPECT_DOUBLE_EQ(dialog->LossMaterial().Thickness(1), 250);
    EXPECT_EQ(dialog->RangeMaterial().ingredients[0].Z, 6);
}

TEST_F(GoodiesTest, NewIonTakesTheOptionsChargeStates)
{
    // Two electrons kept after D1, none after D2.
    OptionsRecord->ResizeStageChargeChoices(2);
    OptionsRecord->StageChargeChoices[0] = 2;
    Open();
    EXPECT_EQ(Combo("cmb_CN_CHARGE_STATE_STRING")->itemText(0), "18+   D1"); // the settings fragment's
    nucleus_cells::Type(dialog.data(), 20, 48);
    EXPECT_EQ(dialog->Ion().Z, 20);
    EXPECT_EQ(dialog->Ion().A, 48);
    EXPECT_EQ(dialog->Ion().stageCharges[0], 18);
    EXPECT_EQ(dialog->Ion().stageCharges[1], 20);
    EXPECT_EQ(Combo("cmb_CN_CHARGE_STATE_STRING")->itemText(0), "18+   D1");
    EXPECT_EQ(Combo("cmb_CN_CHARGE_STATE_STRING")->itemText(1), "20+   D2");
    // No chart is loaded here, so 48Ca counts as a nucleus that does not
    // exist: its status by name, and nothing calculated.
    EXPECT_NE(nucleus_cells::Status(dialog.data()), "Error!");
    ExpectBlankResults();
    // Hydrogen keeps at least one charge.
    nucleus_cells::Type(dialog.data(), 1, 2);
    EXPECT_EQ(dialog->Ion().stageCharges[0], 1);
}

TEST_F(GoodiesTest, ChargeAboveZAndBlocksThatGiveNothing)
{
    SettingFragment->q = SettingFragment->Z + 3;
    Open();
    EXPECT_EQ(nucleus_cells::Status(dialog.data()), "Error!");
    ExpectBlankResults();
    EXPECT_EQ(Text("label_calcul_range"), "Si"); // the material texts stay

    // A fitting constraint in the after list, and an entry beyond the chain
    // as it is now: blank results, no crash.
    SettingFragment->q = SettingFragment->Z;
    MakeBlock(BLOCK::Fit, "F", dipole);
    Layout();
    Open();
    After("after F");
    ExpectBlankResults();
    After("after D1");
    EXPECT_NE(Text("label_calcul_energy"), "    ");
    Combo("cmb_calcul_after")->setCurrentIndex(Combo("cmb_calcul_after")->count() - 1); // after D2
    delete LastBlock;
    dialog->calculate();
    ExpectBlankResults();
}

TEST_F(GoodiesTest, IonPanelFollowsItsPlaceholderOnResize)
{
    Open();
    dialog->show();
    dialog->resize(dialog->width() + 120, dialog->height() + 60);
    QApplication::processEvents();
    QWidget *placeholder = dialog->findChild<QWidget *>("widget_cn");
    ASSERT_TRUE(placeholder && dialog->BaseFrame());
    EXPECT_EQ(dialog->BaseFrame()->geometry(), placeholder->geometry());
    EXPECT_EQ(dialog->findChild<QPushButton *>("pushButton_Nuclides")->height(), 40);
}

TEST_F(GoodiesTest, BuildingFlagIsClearAfterwardsAndHelp)
{
    UrlRecorder urls;
    const bool hadDispatcher = CrossSectionDispatcher != nullptr;
    CreateCrossSectionDispatcher(nullptr);
    OptionsRecord->Reaction = 7; // a mechanism the flag answers with 1
    const double before = CrossSectionDispatcher->CrossSection(18, 46, -1, true);
    ASSERT_NE(before, 1);
    Open();
    EXPECT_FALSE(UnitCrossSectionMode);
    EXPECT_EQ(CrossSectionDispatcher->CrossSection(18, 46, -1, true), before);
    dialog->findChild<QPushButton *>("pbHelp")->click();
    ASSERT_EQ(urls.opened.size(), 1);
    EXPECT_TRUE(urls.opened[0].endsWith("6_1/wavo++_6.pdf#page=36"));
    if (!hadDispatcher) ReleaseCrossSectionDispatcher();
}

} // namespace
