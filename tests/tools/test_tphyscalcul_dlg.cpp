// The physical calculator on 40Ar18+: every cell against the hand formulas,
// typed back, the impossible velocities, the charges 1 and Z, the lowest
// energy, the loss layer, the degrader, the large units, a charge change
// with the rigidity as input, and what Quit remembers; the set-up blocks:
// the table of the matter at the end of the beam line and the energy taken
// behind a chosen block.
#include "tools/calculators/tphyscalcul_dlg.h"

#include "core/distributions/text_tokens.h"
#include "app/gui_test_support.h"
#include "core/nuclei/kinematics.h"
#include "core/nuclei/material.h"
#include "dialogs/matter/thick_dlg.h"
#include "files/global_state.h"
#include "optics/block_matter.h"
#include "optics/block_optic.h"
#include "tests/support/fusion_hand_case.h"
#include "tests/support/nucleus_panel_place.h"

#include "core/state/options_record.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Before any opening the remembered rigidity is 1 T m, so the first window
// shows "1" in the rigidity cell (every fixture below puts back what it found).
TEST(PhysCalculatorStart, RemembersOneTeslaMetreWhenTheProgramStarts)
{
    EXPECT_DOUBLE_EQ(CalculatorBrho, 1.0);
}

class PhysCalculatorTest : public OxygenOnGoldTargetTest
{
protected:
    void SetUp() override
    {
        OxygenOnGoldTargetTest::SetUp();
        delete SettingFragment;
        SettingFragment = new Creglage(18, 22, 18);
        savedMaterial = CalculatorRangeMaterial;
        CalculatorRangeMaterial = new Compound(14, 100, 0);
        savedBrho = CalculatorBrho;
        CalculatorBrho = 1.0;
    }
    void TearDown() override
    {
        delete CalculatorRangeMaterial;
        CalculatorRangeMaterial = savedMaterial;
        CalculatorBrho = savedBrho;
        OxygenOnGoldTargetTest::TearDown();
    }
    static QLineEdit *Edit(QWidget &w, const char *name) { return w.findChild<QLineEdit *>(name); }
    static QLabel *Label(QWidget &w, const char *name) { return w.findChild<QLabel *>(name); }
    static void Type(QWidget &w, const char *radio, const char *cell, const QString &text)
    {
        w.findChild<QRadioButton *>(radio)->click();
        Edit(w, cell)->setText(text);
    }
    Compound *savedMaterial = nullptr;
    double savedBrho = 0;
    // Bare 40Ar, AME2016 mass excess -35.03989464 MeV, less 18 electrons.
    const double M = 40 + (-35.03989464 - 18 * 0.51099891) / 931.494061;
};

TEST_F(PhysCalculatorTest, ArgonCellsEqualTheHandCalculation)
{
    TPhysCalculDlg w(nullptr);
    EXPECT_EQ(Edit(w, "edit_PHYSCALCUL_BRHO")->text(), "1"); // the remembered rigidity at start
    Type(w, "rB_PHYSCALCUL_EU", "edit_PHYSCALCUL_ENERGY_U", "100");
    const double E = 100, gamma = 1 + E / 931.494061, beta = std::sqrt(1 - 1 / (gamma * gamma));
    const double p = M * 931.494061 * beta * gamma;
    const struct {
        const char *cell;
        double value;
        char format;
        int precision;
    } cells[] = {{"edit_PHYSCALCUL_ENERGY", M / 40 * E, 'f', 4},
                 {"edit_PHYSCALCUL_BRHO", 3.107129578 * M * beta * gamma / 18, 'f', 5},
                 {"edit_PHYSCALCUL_ERHO", 9.32764e8 * M * gamma * beta * beta / 18 * 1e-6, 'g', 4},
                 {"edit_PHYSCALCUL_TKE", E * M, 'g', 4},
                 {"edit_PHYSCALCUL_VELOCITY", 29.9792458 * beta, 'g', 4},
                 {"edit_PHYSCALCUL_BETA", beta, 'f', 6},
                 {"edit_PHYSCALCUL_GAMMA", gamma, 'f', 6},
                 {"edit_PHYSCALCUL_MOM", p, 'g', 3},
                 {"edit_PHYSCALCUL_MOMTRANS", p / 18 / 1000, 'f', 6}};
    for (const auto &c : cells)
        EXPECT_EQ(Edit(w, c.cell)->text(), numberZero(c.value, c.format, c.precision)) << c.cell;
    EXPECT_EQ(Label(w, "label_PC_IONMASS_VALUE")->text(), numberZero(M, 'f', 4));
}

TEST_F(PhysCalculatorTest, EveryShownValueTypedBackGivesTheEnergy)
{
    TPhysCalculDlg w(nullptr);
    Type(w, "rB_PHYSCALCUL_EU", "edit_PHYSCALCUL_ENERGY_U", "100");
    // Tolerance: half a unit of the shown last digit carried into E.
    const struct {
        const char *radio, *cell;
        double tolerance;
    } cells[] = {{"rB_PHYSCALCUL_BRHO", "edit_PHYSCALCUL_BRHO", 1e-3},
                 {"rB_PHYSCALCUL_ERHO", "edit_PHYSCALCUL_ERHO", 0.1},
                 {"rB_PHYSCALCUL_MOM", "edit_PHYSCALCUL_MOM", 0.6},
                 {"rB_PHYSCALCUL_MOMTRANS", "edit_PHYSCALCUL_MOMTRANS", 1e-3},
                 {"rB_PHYSCALCUL_ENERGY", "edit_PHYSCALCUL_ENERGY", 1e-3},
                 {"rB_PHYSCALCUL_TKE", "edit_PHYSCALCUL_TKE", 0.02},
                 {"rB_PHYSCALCUL_VELOCITY", "edit_PHYSCALCUL_VELOCITY", 0.1},
                 {"rB_PHYSCALCUL_BETA", "edit_PHYSCALCUL_BETA", 1e-3},
                 {"rB_PHYSCALCUL_GAMMA", "edit_PHYSCALCUL_GAMMA", 1e-3},
                 {"rB_PHYSCALCUL_RANGE_MGCM2", "edit_PHYSCALCUL_RANGE_MG", 0.05},
                 {"rB_PHYSCALCUL_RANGE_MICRON", "edit_PHYSCALCUL_RANGE_MKM", 0.05}};
    for (const auto &c : cells) {
        Type(w, "rB_PHYSCALCUL_EU", "edit_PHYSCALCUL_ENERGY_U", "100");
        const QString shown = Edit(w, c.cell)->text();
        Type(w, c.radio, c.cell, shown);
        EXPECT_NEAR(w.Energy(), 100, c.tolerance) << c.cell << " " << shown.toStdString();
        EXPECT_EQ(Edit(w, c.cell)->text(), shown);
    }
}

TEST_F(PhysCalculatorTest, ImpossibleVelocitiesAndTheLowestEnergy)
{
    TPhysCalculDlg w(nullptr);
    Type(w, "rB_PHYSCALCUL_BETA", "edit_PHYSCALCUL_BETA", "1");
    EXPECT_EQ(Edit(w, "edit_PHYSCALCUL_BETA")->text(), "0.1");
    EXPECT_NEAR(w.Energy(), EnergyFromBeta(0.1), 1e-9);
    Type(w, "rB_PHYSCALCUL_VELOCITY", "edit_PHYSCALCUL_VELOCITY", "31");
    EXPECT_EQ(Edit(w, "edit_PHYSCALCUL_VELOCITY")->text(), "0.1");
    Type(w, "rB_PHYSCALCUL_GAMMA", "edit_PHYSCALCUL_GAMMA", "0.5");
    EXPECT_EQ(Edit(w, "edit_PHYSCALCUL_GAMMA")->text(), "1.1");
    EXPECT_NEAR(w.Energy(), EnergyFromGamma(1.1), 1e-9);
    // An input below 1e-5 MeV/u changes no cell.
    Type(w, "rB_PHYSCALCUL_EU", "edit_PHYSCALCUL_ENERGY_U", "50");
    const QString brho = Edit(w, "edit_PHYSCALCUL_BRHO")->text(), tke = Edit(w, "edit_PHYSCALCUL_TKE")->text();
    Edit(w, "edit_PHYSCALCUL_ENERGY_U")->setText("0");
    EXPECT_EQ(Edit(w, "edit_PHYSCALCUL_BRHO")->text(), brho);
    EXPECT_EQ(Edit(w, "edit_PHYSCALCUL_TKE")->text(), tke);
    EXPECT_EQ(w.Energy(), 1e-5);
}

// More electrons chosen than the ion has protons: the window opens on
// charge 1, which the panel accepts, and shows values.
TEST_F(PhysCalculatorTest, MoreElectronsThanProtonsOpenOnChargeOne)
{
    const int saved = OptionsRecord->ZmQ_AfterReaction;
    OptionsRecord->ZmQ_AfterReaction = 20;
    TPhysCalculDlg w(nullptr);
    OptionsRecord->ZmQ_AfterReaction = saved;
    EXPECT_EQ(Edit(w, "lineEdit_Q")->text(), "1");
    EXPECT_NE(w.StatusCode(), -1);
    EXPECT_GT(Edit(w, "edit_PHYSCALCUL_ENERGY_U")->text().toDouble(), 0);
}

TEST_F(PhysCalculatorTest, ChargesOneAndZ)
{
    for (int q : {1, 18}) {
        TPhysCalculDlg w(nullptr);
        Edit(w, "lineEdit_Q")->setText(QString::number(q));
        Type(w, "rB_PHYSCALCUL_EU", "edit_PHYSCALCUL_ENERGY_U", "100");
        const Celement ion(18, 22, q);
        const double Mq = ion.IonMass(q);
        const double gamma = 1 + 100 / 931.494061, bg = std::sqrt(gamma * gamma - 1);
        EXPECT_EQ(Edit(w, "edit_PHYSCALCUL_BRHO")->text(), numberZero(3.107129578 * Mq * bg / q, 'f', 5)) << q;
        EXPECT_EQ(Edit(w, "edit_PHYSCALCUL_ERHO")->text(),
                  numberZero(9.32764e8 * Mq * (gamma - 1 / gamma) / q * 1e-6, 'g', 4)) << q;
        const double p = Mq * 931.494061 * bg;
        EXPECT_EQ(Edit(w, "edit_PHYSCALCUL_MOMTRANS")->text(), numberZero((q >= 2 ? p / q : p) / 1000, 'f', 6)) << q;
    }
}

TEST_F(PhysCalculatorTest, LossLayerDegraderAndLargeUnits)
{
    TPhysCalculDlg w(nullptr);
    Type(w, "rB_PHYSCALCUL_EU", "edit_PHYSCALCUL_ENERGY_U", "100");
    // The loss layer has no thickness: E after = E, nothing lost, no straggling.
    EXPECT_EQ(Edit(w, "edit_PHYSCALCUL_REST_VALUE")->text(), "100");
    for (const char *label : {"label_PHYSCALCUL_LOSS_VALUE", "label_PHYSCALCUL_LOSS_ESM", "label_PHYSCALCUL_LOSS_ESA",
                              "label_PC_LATER_STRAG"})
        EXPECT_EQ(Label(w, label)->text(), "0") << label;
    // A thick layer stops the ion.
    w.LossMaterial().SetThickness(1e5, 3);
    w.Recalculate();
    EXPECT_EQ(Edit(w, "edit_PHYSCALCUL_REST_VALUE")->text(), "0");
    EXPECT_EQ(Label(w, "label_PHYSCALCUL_LOSS_BRHO")->text(), "0");
    EXPECT_EQ(Label(w, "label_PHYSCALCUL_LOSS_VALUE")->text(), numberZero(100 * M, 'g', 3));
    // Degrader: nothing left is the range; more than E is a negative thickness.
    Edit(w, "edit_PHYSCALCUL_DEGRADER_ENERGY")->setText("0");
    EXPECT_EQ(Label(w, "label_PHYSCALCUL_DEGRADER_MG")->text(), Edit(w, "edit_PHYSCALCUL_RANGE_MG")->text());
    Edit(w, "edit_PHYSCALCUL_DEGRADER_ENERGY")->setText("150");
    EXPECT_LT(Label(w, "label_PHYSCALCUL_DEGRADER_MG")->text().toDouble(), 0);
    // A range material in a large unit: g/cm2 and mm.
    const double rangeMg = Edit(w, "edit_PHYSCALCUL_RANGE_MG")->text().toDouble();
    w.RangeMaterial().SetThickness(1, 5);
    w.Recalculate();
    EXPECT_EQ(Label(w, "label_PC_S11")->text(), "g/cm<sup>2</sup>");
    EXPECT_EQ(Label(w, "label_PC_S38")->text(), "g/cm<sup>2</sup>");
    EXPECT_EQ(Label(w, "label_PC_S12")->text(), "mm");
    EXPECT_EQ(Label(w, "label_PC_S39")->text(), "mm");
    EXPECT_NEAR(Edit(w, "edit_PHYSCALCUL_RANGE_MG")->text().toDouble(), rangeMg / 1000, 1e-3 * rangeMg / 1000);
}

TEST_F(PhysCalculatorTest, ANewRangeMaterialKeepsTheEnergyAndRewritesTheRangeInput)
{
    TPhysCalculDlg w(nullptr);
    Type(w, "rB_PHYSCALCUL_RANGE_MICRON", "edit_PHYSCALCUL_RANGE_MKM", "100");
    const double E = w.Energy();
    {
        // The chooser answers OK with gold of the same family of units.
        auto answer = gui_test::WhenShown<ThickMatDlg>([](ThickMatDlg *d) {
            *d->Material() = Compound(79, 1, 0);
            d->done(1);
        });
        w.findChild<QPushButton *>("pB_PHYSCALCUL_RANGE")->click();
    }
    // The energy stays (to the four digits of the rewritten cell) and the
    // typed 100 micrometres of silicon become the far shorter range in gold.
    EXPECT_NEAR(w.Energy(), E, 1e-3 * E);
    const double inGold = Edit(w, "edit_PHYSCALCUL_RANGE_MKM")->text().toDouble();
    EXPECT_GT(inGold, 0);
    EXPECT_LT(inGold, 50);
    EXPECT_EQ(Edit(w, "edit_PHYSCALCUL_RANGE_MG")->text(), numberZero(w.RangeMaterial().Thickness(3), 'g', 4));
}

TEST_F(PhysCalculatorTest, ChargeChangeKeepsTheRigidityText)
{
    TPhysCalculDlg w(nullptr);
    Type(w, "rB_PHYSCALCUL_BRHO", "edit_PHYSCALCUL_BRHO", "2.5");
    const double E18 = w.Energy();
    Edit(w, "lineEdit_Q")->setText("16");
    EXPECT_EQ(Edit(w, "edit_PHYSCALCUL_BRHO")->text(), "2.5");
    EXPECT_LT(w.Energy(), E18);
    EXPECT_NEAR(w.Energy(), EnergyFromBrho(2.5, Celement(18, 22, 16).IonMass(16), 16), 1e-9);
}

TEST_F(PhysCalculatorTest, QuitRemembersTheRigidityAndRangeMaterialEnterDoesNot)
{
    {
        auto *w = new TPhysCalculDlg(nullptr);
        QPointer<TPhysCalculDlg> guard(w);
        w->show();
        Type(*w, "rB_PHYSCALCUL_BRHO", "edit_PHYSCALCUL_BRHO", "3.25");
        *&w->RangeMaterial() = Compound(79, 10, 0);
        w->Recalculate();
        w->CmCancel();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Closing hides the window.
        ASSERT_FALSE(guard.isNull());
        EXPECT_FALSE(w->isVisible());
        delete w;
    }
    EXPECT_DOUBLE_EQ(CalculatorBrho, 3.25);
    {
        auto *w = new TPhysCalculDlg(nullptr);
        w->show();
        EXPECT_EQ(Edit(*w, "edit_PHYSCALCUL_BRHO")->text(), "3.25");
        EXPECT_GT(w->RangeMaterial().density, 19); // gold, not silicon
        Type(*w, "rB_PHYSCALCUL_BRHO", "edit_PHYSCALCUL_BRHO", "5");
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
        QCoreApplication::sendEvent(w, &enter);
        EXPECT_FALSE(w->isVisible());
        delete w;
    }
    EXPECT_DOUBLE_EQ(CalculatorBrho, 3.25);
    EXPECT_GT(CalculatorRangeMaterial->density, 19);
}

// The window's own layout decides where widget_cn lies; the nucleus panel
// must follow it when the window is shown and on every resize, and stay
// clickable above it.
TEST_F(PhysCalculatorTest, TheNucleusPanelStaysOnItsPlaceWhenTheWindowIsResized)
{
    TPhysCalculDlg w(nullptr);
    EXPECT_EQ(nucleus_cells::PanelOverPlaceholder(&w), "");
}

// Behind target and stripper: a dipole, then the blocks the test adds.
class PhysCalculatorSetUpTest : public PhysCalculatorTest
{
protected:
    void SetUp() override
    {
        PhysCalculatorTest::SetUp();
        new BLOCK_Optic(BLOCK::Dipole, "D1", nullptr);
    }
    static BLOCK_M *Silicon(const char *name, double micrometres)
    {
        auto *b = new BLOCK_M(BLOCK::Material, name, 14, nullptr);
        b->SetThickness(micrometres, 0);
        return b;
    }
    static QStringList Row(TPhysCalculDlg &w, int row)
    {
        QStringList texts;
        auto *t = w.findChild<QTableWidget *>("table");
        for (int c = 0; c < 6; ++c) texts << t->item(row, c)->text();
        return texts;
    }
    static QStringList AfterList(TPhysCalculDlg &w)
    {
        QStringList names;
        auto *list = w.findChild<QComboBox *>("cmb_PHYSCALCUL_AFTER");
        for (int i = 0; i < list->count(); ++i) names << list->itemText(i);
        return names;
    }
};

TEST_F(PhysCalculatorSetUpTest, TwoSiliconDetectorsBehindTheLastDipole)
{
    Silicon("Si1", 300);
    Silicon("Si2", 300);
    TPhysCalculDlg w(nullptr);
    auto *t = w.findChild<QTableWidget *>("table");
    ASSERT_EQ(t->rowCount(), 2);
    EXPECT_EQ(AfterList(w), QStringList({"Stripper", "D1"})); // the detectors are behind the last dipole
    // The loss layer is the first detector.
    EXPECT_NEAR(w.LossMaterial().Thickness(0), 300, 1e-9);
    EXPECT_EQ(w.LossMaterial().MainIngredientZ(), 14);
    Type(w, "rB_PHYSCALCUL_EU", "edit_PHYSCALCUL_ENERGY_U", "30"); // range about 1 mm
    const double E = 30;
    const QStringList r1 = Row(w, 0), r2 = Row(w, 1);
    EXPECT_EQ(r1[0], "Si1");
    EXPECT_EQ(r2[0], "Si2");
    EXPECT_FALSE(t->item(0, 0)->icon().isNull());
    EXPECT_TRUE(r1[1].contains("micron")) << r1[1].toStdString();
    // 300 um of silicon is 69.9 mg/cm2 (2.33 g/cm3): each energy behind a
    // detector is the one whose range is 69.9 mg/cm2 shorter.
    const Creglage ion(Celement(18, 22, 18));
    const Compound si(14, 300, 0);
    const double t1 = si.Thickness(3);
    EXPECT_NEAR(t1, 69.9, 0.1);
    const double e1 = ion.EnergyFromRange(ion.Range(E, si) - t1, si);
    const double e2 = ion.EnergyFromRange(ion.Range(E, si) - 2 * t1, si);
    EXPECT_NEAR(r1[2].toDouble(), e1, 0.01 * e1);
    EXPECT_NEAR(r2[2].toDouble(), e2, 0.01 * e2); // row 2 starts from row 1's remaining energy
    EXPECT_LT(e2, e1);
    EXPECT_GT(e2, 1);
    // The losses add up to E M minus what is left behind the second detector.
    EXPECT_NEAR(r1[4].toDouble() + r2[4].toDouble(), E * M - r2[3].toDouble(), 0.01 * E * M);
    EXPECT_NEAR(r1[3].toDouble(), e1 * M, 0.005 * e1 * M);
    for (const QStringList &r : {r1, r2}) {
        EXPECT_GT(r[5].toDouble(), 10) << "mean charge behind silicon";
        EXPECT_LE(r[5].toDouble(), 18);
    }
    // Raising the energy moves every row.
    Edit(w, "edit_PHYSCALCUL_ENERGY_U")->setText("40");
    EXPECT_GT(Row(w, 1)[2].toDouble(), r2[2].toDouble());
}

TEST_F(PhysCalculatorSetUpTest, AnIonStoppedInTheFirstDetectorLeavesZeros)
{
    Silicon("Si1", 300);
    Silicon("Si2", 300);
    TPhysCalculDlg w(nullptr);
    Type(w, "rB_PHYSCALCUL_EU", "edit_PHYSCALCUL_ENERGY_U", "1"); // range about 9 um
    EXPECT_EQ(Row(w, 0), QStringList({"Si1", Row(w, 0)[1], "0", "0", numberZero(1 * M, 'g', 3), " "}));
    EXPECT_EQ(Row(w, 1), QStringList({"Si2", Row(w, 1)[1], "0", "0", "0", ""}));
}

TEST_F(PhysCalculatorSetUpTest, OpticalEndGivesNoRowsAFaradayCupEndsThem)
{
    {
        Silicon("Si1", 300);
        BLOCK *d2 = new BLOCK_Optic(BLOCK::Dipole, "D2", nullptr); // the line ends with a dipole
        {
            TPhysCalculDlg w(nullptr);
            EXPECT_EQ(w.findChild<QTableWidget *>("table")->rowCount(), 0);
            EXPECT_EQ(w.LossMaterial().Thickness(3), 0); // the default layer stays
            EXPECT_EQ(AfterList(w), QStringList({"Stripper", "D1", "Si1", "D2"}));
        }
        // A switched-off dipole at the end is no longer the last optical element.
        d2->enabled = false;
        {
            TPhysCalculDlg w(nullptr);
            ASSERT_EQ(w.findChild<QTableWidget *>("table")->rowCount(), 1);
            EXPECT_EQ(Row(w, 0)[0], "Si1");
        }
        d2->enabled = true;
    }
    Silicon("Si2", 300);
    new BLOCK_FC("Cup", nullptr);
    Silicon("Si3", 300);
    new BLOCK_Optic(BLOCK::Dipole, "D3", nullptr);
    TPhysCalculDlg w(nullptr);
    auto *t = w.findChild<QTableWidget *>("table");
    ASSERT_EQ(t->rowCount(), 2);
    EXPECT_EQ(Row(w, 0)[0], "Si2");
    EXPECT_EQ(Row(w, 1)[0], "Cup");
    // The list ends at the cup as well.
    EXPECT_EQ(AfterList(w), QStringList({"Stripper", "D1", "Si1", "D2"}));
}

TEST_F(PhysCalculatorSetUpTest, AfterTheStripperWithEveryStageChargeQ)
{
    TPhysCalculDlg w(nullptr);
    auto *list = w.findChild<QComboBox *>("cmb_PHYSCALCUL_AFTER");
    EXPECT_TRUE(list->isHidden());
    for (int q : {18, 15}) {
        Edit(w, "lineEdit_Q")->setText(QString::number(q)); // in mode 5 the energy follows the charge
        if (q == 18) w.findChild<QRadioButton *>("rB_PHYSCALCUL_AFTER")->click();
        EXPECT_FALSE(list->isHidden());
        EXPECT_EQ(list->currentIndex(), 0);
        Creglage ion(Celement(18, 22, q));
        ion.SetAllCharges(q);
        const double expected = StripperBlock->GetEnergyAfter(ion, -1, false);
        EXPECT_GT(expected, 1e-3) << q;
        EXPECT_DOUBLE_EQ(w.Energy(), expected) << q;
        EXPECT_EQ(Edit(w, "edit_PHYSCALCUL_ENERGY_U")->text(), numberZero(expected, 'g', 4)) << q;
    }
    // Another entry: the energy behind the dipole (no matter in it) is the same.
    const double behindStripper = w.Energy();
    list->setCurrentIndex(1);
    EXPECT_NEAR(w.Energy(), behindStripper, 1e-9 * behindStripper);
}

} // namespace
