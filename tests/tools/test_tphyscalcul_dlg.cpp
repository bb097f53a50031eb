// The physical calculator on 40Ar18+: every cell against the hand formulas,
// typed back, the impossible velocities, the charges 1 and Z, the lowest
// energy, the loss layer, the degrader, the large units, a charge change
// with the rigidity as input, and what Quit remembers.
#include "tools/calculators/tphyscalcul_dlg.h"

#include "core/distributions/text_tokens.h"
#include "core/nuclei/kinematics.h"
#include "files/global_state.h"
#include "tests/support/fusion_hand_case.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <cmath>

namespace {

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
        EXPECT_TRUE(guard.isNull());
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
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_DOUBLE_EQ(CalculatorBrho, 3.25);
    EXPECT_GT(CalculatorRangeMaterial->density, 19);
}

} // namespace
