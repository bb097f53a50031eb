// The kinematics calculator window: opening by the reaction mechanism, the
// settings kept for the next window, the reaction set-up and its cells, the
// kinematics cells, the help addresses, and its kinematics and Rutherford
// plots, driven through the form as the user does.
#include "support/box_answerer.h"
#include "support/graph_windows.h"
#include "support/kinematics_calculator_fixture.h"
#include "support/nucleus_cells.h"
#include "support/url_recorder.h"
#include "tests/tools/picking_main_window.h"

#include "core/distributions/text_tokens.h"
#include "core/distributions/web_addresses.h"
#include "core/state/globals.h"
#include "dialogs/nucleus/t_difcs_file_dlg.h"
#include "dialogs/nucleus/tbeam_dlg.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "reactions/fusion.h"
#include "reactions/fusion_hooks.h"
#include "reactions/kinematics_calculator.h"
#include "tools/kinematics/reaction_kinematics_plot.h"
#include "tools/kinematics/tmonitor_dlg.h"
#include "transmission/mc_two_body.h"

#include "tools/kinematics/ui_tmonitor_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

// Failures show the texts.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

constexpr double Pi = 3.14159265358979323846;

QString Name(int Z, int N)
{
    return QString::fromLatin1(Celement(Z, N).GetName(10));
}

class KinematicsWindowTest : public KinematicsCalculatorFixture
{
protected:
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TGraph *>(w) || qobject_cast<T_DifCSFileDlg *>(w)) w->close();
        delete window;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        KinematicsCalculatorFixture::TearDown();
    }
    TMonitorDlg &Open()
    {
        delete window;
        window = new TMonitorDlg(nullptr);
        return *window;
    }
    Ui::TMonitorDlg &F() { return *window->Form(); }
    const KinematicsCalculator &C() { return window->Calculator(); }
    // The fragment chooser, answered by typing the nucleus and OK (and OK
    // to its warning about a nucleus outside the data base).
    void ChooseFragment(int Z, int A)
    {
        BoxAnswerer warnings;
        QTimer::singleShot(0, [Z, A] {
            auto *chooser = QApplication::activeModalWidget();
            ASSERT_NE(chooser, nullptr);
            nucleus_cells::Type(chooser, Z, A);
            nucleus_cells::Press(chooser, "pbOk");
        });
        F().pB_ES_Fragment->click();
    }
    void AnswerBeamDialogs(QList<bool> answers) { ::AnswerBeamDialogs(window, answers); }
    QPointer<TMonitorDlg> window;
};

} // namespace

TEST_F(KinematicsWindowTest, OpensOnTheMechanismsReaction)
{
    UseOxygenTransfer();
    Open();
    EXPECT_EQ(window->windowTitle(), "Kinematic calculator (relativistic)");
    EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_TRUE(F().rB_ES_React_TwoBody->isChecked());
    EXPECT_EQ(window->ReactionTitle(), "TWO BODY");
    EXPECT_EQ(F().label_ES_Fragment_Static->text(), Name(7, 8));
    EXPECT_EQ(F().label_ES_Residual_Static->text(), Name(7, 6));
    EXPECT_TRUE(F().pB_ES_Fragment->isEnabled());
    EXPECT_FALSE(F().pB_ES_Residual->isEnabled());
    EXPECT_TRUE(F().pB_ES_PLOT_EE->isHidden());
    EXPECT_TRUE(F().label_ES_Message->isHidden());

    OptionsRecord->Reaction = 0;
    Open();
    EXPECT_TRUE(F().rB_ES_React_Scatter->isChecked());
    EXPECT_EQ(F().label_ES_Fragment_Static->text(), Name(8, 8));
    EXPECT_EQ(F().label_ES_Residual_Static->text(), Name(6, 6));
    EXPECT_FALSE(F().pB_ES_Fragment->isEnabled());
}

TEST_F(KinematicsWindowTest, FusionFissionOpensOnTheCompoundNucleus)
{
    UseCalciumOnLeadFusionFission();
    Open();
    EXPECT_TRUE(F().rB_ES_React_Breackup->isChecked());
    EXPECT_EQ(F().label_ES_BEAM_Static->text(), Name(102, 153));
    const double excitation = ReactionPlaces[ReactionPlaceEntrance][ReactionPlaceExcitation];
    EXPECT_EQ(F().edit_ES_DQ1->text(), numberZero(excitation, 'f', 2));
    EXPECT_GT(excitation, 10);
}

TEST_F(KinematicsWindowTest, TheNextWindowOpensWithTheSameSettings)
{
    const QStringList filesBefore = QDir::current().entryList(QDir::Files);
    Open();
    F().rB_ES_A1->click();
    F().edit_ES_Angle1->setText("7.5");
    F().edit_ES_R2->setText("50");
    F().rB_ES_D180->click();
    F().rB_ES_Exit->click();
    F().rB_ES_PLOT_Detector->click();
    F().rB_MB_BEAM_G->click();
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "closing frees the window";

    Open();
    EXPECT_TRUE(F().rB_ES_A1->isChecked());
    EXPECT_FALSE(F().edit_ES_Angle1->isReadOnly());
    EXPECT_TRUE(F().edit_ES_Angle_CM1->isReadOnly());
    EXPECT_DOUBLE_EQ(F().edit_ES_Angle1->text().toDouble(), 7.5);
    EXPECT_DOUBLE_EQ(F().edit_ES_R2->text().toDouble(), 50);
    EXPECT_TRUE(F().rB_ES_D180->isChecked());
    EXPECT_TRUE(F().rB_ES_Exit->isChecked());
    EXPECT_TRUE(F().rB_ES_PLOT_Detector->isChecked());
    EXPECT_TRUE(F().rB_MB_BEAM_G->isChecked());
    EXPECT_EQ(F().label_ES_BEAM_Static->text(), "gamma");
    // The reopened window computes what it shows: the photon is A, with the
    // photon's energy. Keeping the project's ion as A under the gamma kind
    // would compute that ion at the photon's energy in MeV and name it "gamma".
    EXPECT_EQ(C().projectile.Z, 0);
    EXPECT_EQ(C().projectile.N, 0);
    EXPECT_DOUBLE_EQ(C().energyAtReaction, KinematicsSettings.particleEnergy);
    EXPECT_EQ(C().reaction->projectile.Z, 0);
    EXPECT_FALSE(F().rB_ES_React_Breackup->isEnabled());
    EXPECT_EQ(QDir::current().entryList(QDir::Files), filesBefore);
}

TEST_F(KinematicsWindowTest, TheMottBoxStartsCheckedForSmallCoulombParameters)
{
    // Identical nuclei keep the box enabled: p + p at 100 MeV/u has
    // Z Z alpha / beta = 0.017, 12C + 12C at 100 MeV/u 0.61.
    UseTarget(1);
    UseBeam(1, 0, 100);
    Open();
    EXPECT_TRUE(F().cB_KINEMAT_MOTT->isEnabled());
    EXPECT_TRUE(F().cB_KINEMAT_MOTT->isChecked());
    UseTarget(6);
    UseBeam(6, 6, 100);
    Open();
    EXPECT_TRUE(F().cB_KINEMAT_MOTT->isEnabled());
    EXPECT_FALSE(F().cB_KINEMAT_MOTT->isChecked());
}

TEST_F(KinematicsWindowTest, SpinRowOfIdenticalNuclei)
{
    UseBeam(6, 6, 10);
    Open();
    F().cB_KINEMAT_MOTT->click();
    ASSERT_TRUE(F().cB_KINEMAT_MOTT->isChecked());
    EXPECT_FALSE(F().label_Spin->isHidden());
    EXPECT_FALSE(F().cmb_Kinemat_Spin_LIST_00->isHidden());
    EXPECT_TRUE(F().cmb_Kinemat_Spin_LIST_05->isHidden());
    EXPECT_EQ(F().cmb_Kinemat_Spin_LIST_00->count(), 20);
    EXPECT_EQ(F().cmb_Kinemat_Spin_LIST_05->itemText(19), "39/2");
    // The chosen spin stays through a rebuild of the reaction: the combo
    // still shows 2, so the cross section must not go back to the
    // reaction's own estimate of the spin.
    F().cmb_Kinemat_Spin_LIST_00->setCurrentIndex(2);
    F().edit_ES_DQ1->setText("1");
    EXPECT_EQ(C().reaction->projectile.spin, 2);

    char text[] = "13C";
    UseBeam(6, 7, 10);
    TargetBlock->material->SetIngredientFromText(0, text, true);
    Open();
    F().cB_KINEMAT_MOTT->click();
    EXPECT_TRUE(F().cmb_Kinemat_Spin_LIST_00->isHidden());
    EXPECT_FALSE(F().cmb_Kinemat_Spin_LIST_05->isHidden());

    // Not identical: the box is disabled and unchecked.
    UseBeam(8, 8, 10);
    Open();
    EXPECT_FALSE(F().cB_KINEMAT_MOTT->isEnabled());
    EXPECT_FALSE(F().cB_KINEMAT_MOTT->isChecked());
    EXPECT_TRUE(F().label_Spin->isHidden());
}

TEST_F(KinematicsWindowTest, TwoBodyParticipantsFromTheFragmentChooser)
{
    UseBeam(8, 8, 20);
    UseSettingFragment(8, 8);
    OptionsRecord->Reaction = 7;
    Open();
    EXPECT_EQ(F().label_ES_Residual_Static->text(), Name(6, 6)); // C = A: D = B
    ChooseFragment(7, 15);
    EXPECT_EQ(F().label_ES_Fragment_Static->text(), Name(7, 8));
    EXPECT_EQ(F().label_ES_Residual_Static->text(), Name(7, 6));
    EXPECT_TRUE(CurrentFragment == nullptr || CurrentFragment->IsNuclide(15, 7));
    // Heavier than A + B: back to C = A, D = B.
    ChooseFragment(20, 40);
    EXPECT_EQ(F().label_ES_Fragment_Static->text(), Name(8, 8));
    EXPECT_EQ(F().label_ES_Residual_Static->text(), Name(6, 6));
    EXPECT_EQ(F().label_ES_ME4->text(), "0"); // 12C defines the mass unit
    // The two-fragment plot's rigidity follows C (16O at 20 MeV/u).
    EXPECT_NEAR(TwoBodyMCSettings.ENERGY_SET, C().FragmentRigidity(), 1e-12);
    EXPECT_NEAR(TwoBodyMCSettings.ENERGY_SET, 1.30, 0.01);
}

TEST_F(KinematicsWindowTest, TheBeamChooserWorksOnACopyAndPicksOnTheChart)
{
    // The pick leaves 40Ar.
    PickingMainWindow main(Celement(18, 22), [](QWidget *w) { return qobject_cast<TMonitorDlg *>(w) != nullptr; });
    delete CurrentFragment;
    CurrentFragment = new Creglage(6, 6, 6);
    Open();
    // The pick on the chart hides the window, asks the main window and
    // reopens the beam dialog on the picked nucleus, which OK takes.
    AnswerBeamDialogs({false, true});
    BoxAnswerer boxes; // the nucleus is outside the (empty) nuclide data base
    window->show();
    F().pB_ES_Beam->click();
    EXPECT_EQ(main.picks, 1);
    EXPECT_FALSE(main.callerVisibleAtPick);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(C().projectile.IsNuclide(40, 18));
    EXPECT_EQ(F().label_ES_BEAM_Static->text(), Name(18, 22));
    EXPECT_TRUE(CurrentFragment->IsNuclide(40, 18));
    // Scattering: C follows A. The project's beam is untouched.
    EXPECT_EQ(F().label_ES_Fragment_Static->text(), Name(18, 22));
    EXPECT_TRUE(Projectile->IsNuclide(12, 6));
    delete CurrentFragment;
    CurrentFragment = nullptr;
}

TEST_F(KinematicsWindowTest, TheTargetChooserEditsTheCalculatorsOwnLayer)
{
    UseBeam(6, 6, 10);
    Open();
    const Compound project(*TargetBlock->material);
    QTimer::singleShot(0, [] {
        QWidget *chooser = QApplication::activeModalWidget();
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->windowTitle(), "Target");
        chooser->findChild<QLineEdit *>("lineEdit_Z1")->setText("79");
        chooser->findChild<QRadioButton *>("rB_dim2")->click(); // mg/cm2
        chooser->findChild<QLineEdit *>("lE_dim2")->setText("2");
        chooser->findChild<QPushButton *>("pbOk")->click();
    });
    F().pB_ES_Thickness->click();
    EXPECT_EQ(F().label_ES_Target_Static->text(), Name(79, 118));
    EXPECT_EQ(F().label_ES_Residual_Static->text(), Name(79, 118)); // scattering: D = B
    EXPECT_NEAR(C().targetMaterial.Thickness(3), 2, 1e-9);
    // In the middle of the layer: 1 mg/cm2 of gold before the reaction.
    EXPECT_DOUBLE_EQ(C().energyAtReaction, C().projectile.EnergyAfter(10, C().targetMaterial, 1));
    EXPECT_LT(C().energyAtReaction, 10);
    // The project's target is not touched.
    EXPECT_EQ(TargetBlock->material->ingredients[0].Z, project.ingredients[0].Z);
    EXPECT_EQ(TargetBlock->material->Thickness(3), project.Thickness(3));
}

TEST_F(KinematicsWindowTest, GammaEmissionOfABreakup)
{
    UseBeam(8, 8, 20);
    UseSettingFragment(8, 8);
    OptionsRecord->Reaction = 4;
    Open();
    ASSERT_TRUE(F().rB_ES_React_Breackup->isChecked());
    EXPECT_EQ(F().label_ES_ME4->text(), "energy=");
    EXPECT_EQ(F().label_ES_Residual_Static->text(), "gamma");
    EXPECT_EQ(F().label_ES_ST1->text(), "gamma (D)");
    EXPECT_TRUE(F().edit_ES_DQ4->isReadOnly());
    EXPECT_TRUE(F().label_KC_ECM->isHidden());
    // Both at rest: condition 4.
    EXPECT_FALSE(F().label_ES_Message->isHidden());
    EXPECT_EQ(F().label_ES_Message->text(), "The gamma-ray energy is equal to 0!");
    EXPECT_FALSE(F().pB_ES_PLOT->isEnabled());
    F().edit_ES_DQ1->setText("6.13");
    F().edit_ES_DQ3->setText("0.13");
    EXPECT_EQ(F().edit_ES_DQ4->text(), "6");
    EXPECT_EQ(F().label_EQ_Qground->text(), "Q_value =  +6.00 MeV");
    EXPECT_TRUE(F().label_ES_Message->isHidden());
    EXPECT_TRUE(F().pB_ES_PLOT->isEnabled());
    EXPECT_FALSE(F().pB_ES_PLOT_Rezer->isEnabled());
    // 16O -> 12C + 4He: D is a nucleus again, with the excitation 0 that a
    // gamma's D left; its cell no longer shows the gamma's 6 MeV.
    ChooseFragment(6, 12);
    ASSERT_TRUE(C().residual.IsNuclide(4, 2));
    EXPECT_EQ(C().exD, 0);
    EXPECT_EQ(F().edit_ES_DQ4->text(), "0");
    EXPECT_FALSE(F().edit_ES_DQ4->isReadOnly());
}

TEST_F(KinematicsWindowTest, NeutronScatteringHasNoMottAndNoRutherford)
{
    UseBeam(6, 6, 10);
    Open();
    F().cB_KINEMAT_MOTT->setChecked(true);
    F().rB_MB_BEAM_N->click();
    EXPECT_FALSE(F().cB_KINEMAT_MOTT->isEnabled());
    EXPECT_FALSE(F().cB_KINEMAT_MOTT->isChecked());
    EXPECT_TRUE(F().pB_ES_PLOT_Rezer->isHidden());
    EXPECT_FALSE(F().pB_ES_Beam->isEnabled());
    EXPECT_EQ(F().pB_ES_Beam_Energy->text(), "n-energy (MeV)");
    EXPECT_EQ(F().pB_ES_Intensity->text(), "Intensity (cps)");
    EXPECT_FALSE(F().edit_ES_Energy_Static->isReadOnly());
    EXPECT_EQ(F().edit_ES_Energy_Static->text(), "10");
    F().edit_ES_Energy_Static->setText("14");
    EXPECT_DOUBLE_EQ(C().energyAtReaction, 14);
    // 14 MeV of kinetic energy, not 14 MeV per u of the neutron's mass.
    EXPECT_NEAR(double(C().reaction->projectile.kineticEnergy), 14, 1e-9);
    EXPECT_EQ(F().label_ES_BEAM_Static->text(), Name(0, 1));

    // The typed intensity feeds the monitors' rates: a minus sign is not
    // taken, so no rate comes out negative; nor is a negative energy, which
    // would report the particle as stopped in the target.
    F().rB_ES_React_TwoBody->click(); // counts with the typed 100 mb/sr
    F().rB_ES_A1->click();
    F().edit_ES_Angle1->setText("20");
    F().edit_ES_Intensity_Static->clear();
    QTest::keyClicks(F().edit_ES_Intensity_Static, "-5e3");
    EXPECT_EQ(F().edit_ES_Intensity_Static->text(), "5e3");
    EXPECT_DOUBLE_EQ(C().settings.particleIntensity, 5e3);
    EXPECT_GT(C().countingC, 0);
    F().edit_ES_Energy_Static->clear();
    QTest::keyClicks(F().edit_ES_Energy_Static, "-14");
    EXPECT_EQ(F().edit_ES_Energy_Static->text(), "14");
    EXPECT_FALSE(C().projectileStopped);
    EXPECT_TRUE(F().label_ES_Message->isHidden());
}

TEST_F(KinematicsWindowTest, BelowThresholdShowsTheBoxAndDisablesThePlots)
{
    UseOxygenTransfer();
    Open();
    BoxAnswerer boxes;
    F().edit_ES_DQ3->setText("500");
    QCoreApplication::processEvents();
    ASSERT_FALSE(boxes.boxes.isEmpty());
    EXPECT_EQ(boxes.boxes.last(),
              "E_CM + Q_value < 0!|Check Excitation energy cells\nand primary beam energy!");
    EXPECT_FALSE(F().pB_ES_PLOT->isEnabled());
    EXPECT_FALSE(F().pB_ES_PLOT_Rezer->isEnabled());
    EXPECT_EQ(F().label_ES_Message->text(), "E_CM  +  Q-value   < 0   !!!!");
}

TEST_F(KinematicsWindowTest, OptimumQLineAndItsShare)
{
    UseBeam(18, 22, 10);
    UseTarget(73);
    UseSettingFragment(17, 21); // 38Cl, D = 183W
    OptionsRecord->Reaction = 7;
    Open();
    const KinematicsCalculator &c = C();
    EXPECT_FALSE(F().label_EQ_Q_Optional->isHidden());
    EXPECT_EQ(F().label_EQ_Q_Optional->text(),
              QString::asprintf("Q_opt= %+.1f  &&  Ex= %+.1f MeV", c.qOpt, c.exOpt));
    EXPECT_NEAR(c.qOpt, (17.0 * 74 / (18 * 73) - 1) * c.reaction->availableEnergy, 1e-9);
    const double exOpt = c.exOpt;
    ASSERT_GT(exOpt, 0);
    F().pB_Kinematics_Share->click();
    EXPECT_EQ(F().edit_ES_DQ3->text(), numberZero(exOpt * 38 / 221, 'f', 3));
    EXPECT_EQ(F().edit_ES_DQ4->text(), numberZero(exOpt * 183 / 221, 'f', 3));
    EXPECT_NEAR(c.exC + c.exD, exOpt, 2e-3);
    // Scattering shows no optimum Q.
    F().rB_ES_React_Scatter->click();
    EXPECT_TRUE(F().label_EQ_Q_Optional->isHidden());
    EXPECT_TRUE(F().pB_Kinematics_Share->isHidden());
}

// A cross section typed key by key keeps its decimal point: rewritten with
// its own value after every key, "2." would turn back into "2" and 2.5 could
// never be typed.
TEST_F(KinematicsWindowTest, ATypedCrossSectionKeepsItsDecimalPoint)
{
    UseOxygenTransfer();
    Open();
    F().edit_ES_CS1_CM->clear();
    QTest::keyClicks(F().edit_ES_CS1_CM, "2.5");
    EXPECT_EQ(F().edit_ES_CS1_CM->text(), "2.5");
    EXPECT_DOUBLE_EQ(C().crossSectionCMInput, 2.5);
    EXPECT_DOUBLE_EQ(C().crossSectionCM, 2.5);
    EXPECT_EQ(F().label_ES_CS2_CM->text(), "2.5");
}

// A two-body reaction whose cross section is typed as 0 counts nothing;
// the Rutherford integral (what the counting takes for "no cross section")
// would count elastic scattering instead.
TEST_F(KinematicsWindowTest, ATypedCrossSectionOfZeroCountsNothing)
{
    UseOxygenTransfer();
    Open();
    F().rB_ES_A1->click();
    F().edit_ES_Angle1->setText("5");
    ASSERT_GT(C().countingC, 0);
    F().edit_ES_CS1_CM->setText("0");
    EXPECT_TRUE(C().countingComputedC);
    EXPECT_EQ(C().countingC, 0);
    EXPECT_EQ(F().label_ES_Counting1->text(), QString::number(0.0, 'e', 2));
}

TEST_F(KinematicsWindowTest, KinematicsCells)
{
    UseOxygenTransfer();
    Open();
    F().edit_ES_Angle_CM1->setText("50");
    EXPECT_EQ(F().edit_ES_Angle_CM2->text(), "130");
    const QString labC = F().edit_ES_Angle1->text(), labD = F().edit_ES_Angle2->text();
    F().rB_ES_CM2->click();
    F().edit_ES_Angle_CM2->setText("130");
    EXPECT_EQ(F().edit_ES_Angle_CM1->text(), "50");
    EXPECT_EQ(F().edit_ES_Angle1->text(), labC);
    EXPECT_EQ(F().edit_ES_Angle2->text(), labD);

    // Monitor of C at 5 degrees: delta theta and solid angle.
    F().rB_ES_A1->click();
    F().rB_ES_D0->click();
    F().edit_ES_Angle1->setText("5");
    EXPECT_EQ(F().label_ES_Delta_Theta1->text(), "0.573");
    EXPECT_EQ(F().label_ES_SOLID_Angle1->text(), "0.199");
    EXPECT_TRUE(F().label_ES_Counting1->text().contains("e"));
    const double phiCM = C().halfPhiCMC;
    EXPECT_GT(phiCM, 0);

    // Beyond the maximum lab angle of C.
    const double maxC = C().maxLabAngleC;
    F().edit_ES_Angle1->setText(QString::number(maxC + 5));
    EXPECT_EQ(F().label_ES_Message->text(), "The monitor angle exceeds a maximum angle in LAB!!");
    EXPECT_FALSE(F().label_ES_Message->isHidden());
    for (QLineEdit *e :
         {F().edit_ES_Angle2, F().edit_ES_Angle_CM1, F().edit_ES_Angle_CM2, F().edit_ES_CS1_CM})
        EXPECT_EQ(e->text(), "Error!");
    EXPECT_EQ(F().label_ES_CS2_CM->text(), "Error!");
    // Nor does the monitor keep the rate of its last good angle.
    EXPECT_EQ(F().label_ES_Counting1->text(), "Error!");
    EXPECT_DOUBLE_EQ(C().settings.angleCMC, C().cmAngleAtMaxC);
    EXPECT_EQ(F().label_ES_MAX_Angle1->text(), numberZero(maxC, 'f', 2));
    // The CM window is not computed: its azimuth keeps the last value.
    EXPECT_DOUBLE_EQ(C().halfPhiCMC, phiCM);
}

TEST_F(KinematicsWindowTest, AScatteringMonitorInTheBeamKeepsItsLastRate)
{
    UseBeam(6, 6, 100);
    Open();
    F().rB_ES_A1->click();
    F().edit_ES_Angle1->setText("3");
    EXPECT_TRUE(F().label_ES_Message->isHidden());
    const QString rate = F().label_ES_Counting1->text();
    EXPECT_TRUE(rate.contains("e")) << rate.toStdString();
    // 0.1 degree is inside the half width 0.2865 degree of the monitor.
    F().edit_ES_Angle1->setText("0.1");
    EXPECT_FALSE(F().label_ES_Message->isHidden());
    EXPECT_EQ(F().label_ES_Message->text(), "The monitor is found in the beam direction!!!");
    EXPECT_EQ(F().label_ES_Counting1->text(), rate);
    EXPECT_NE(F().edit_ES_Angle_CM1->text(), "Error!");
    // A monitor at distance 0: "Error!" in its width and solid angle, and
    // no rate of the monitor where it stood before.
    const QString distance = F().edit_ES_R2->text();
    ASSERT_TRUE(F().label_ES_Counting2->text().contains("e")) << F().label_ES_Counting2->text().toStdString();
    F().edit_ES_R2->setText("0");
    EXPECT_EQ(F().label_ES_Delta_Theta2->text(), "Error!");
    EXPECT_EQ(F().label_ES_SOLID_Angle2->text(), "Error!");
    EXPECT_EQ(F().label_ES_Counting2->text(), "Error!");
    // Placed again, it counts again.
    F().edit_ES_R2->setText(distance);
    EXPECT_TRUE(F().label_ES_Counting2->text().contains("e")) << F().label_ES_Counting2->text().toStdString();
}

TEST_F(KinematicsWindowTest, InverseKinematicsTakesTheSearchDirection)
{
    UseBeam(18, 22, 10);
    UseTarget(1);
    Open();
    F().rB_ES_A1->click();
    F().rB_ES_D0->click();
    F().edit_ES_Angle1->setText("1");
    const double forward = F().edit_ES_Angle_CM1->text().toDouble();
    F().rB_ES_D180->click();
    const double backward = F().edit_ES_Angle_CM1->text().toDouble();
    EXPECT_LT(forward, backward);
    EXPECT_LT(forward, C().cmAngleAtMaxC);
    EXPECT_GT(backward, C().cmAngleAtMaxC);
}

TEST_F(KinematicsWindowTest, ABackwardEjectileIsMarked)
{
    UseBeam(6, 6, 5);
    UseTarget(79);
    Open();
    F().edit_ES_Angle_CM1->setText("150");
    ASSERT_GT(C().settings.angleLabC, 90);
    EXPECT_TRUE(F().label_ES_Eenergy1->text().endsWith(" <-"));
    EXPECT_TRUE(F().label_ES_E_Reaction1_LAB->text().endsWith(" <-"));
    EXPECT_FALSE(F().label_ES_Energy2->text().endsWith(" <-"));
    // Rutherford in the CM cells.
    EXPECT_TRUE(F().edit_ES_CS1_CM->isHidden());
    EXPECT_EQ(F().label_ES_CS2_CM->text(), numberZero(C().reaction->RutherfordCrossSection(150), 'g', 3));
}

TEST_F(KinematicsWindowTest, HelpButtonsOpenTheirAddresses)
{
    Open();
    UrlRecorder urls;
    F().pbHelp->click();
    F().pB_ES_3BODY->click();
    OptionsRecord->Reaction = 7;
    UseBeam(8, 8, 20);
    UseSettingFragment(7, 8);
    Open();
    F().pB_Help_Qopt->click();
    F().rB_ES_React_Scatter->click();
    F().pB_MB_Help_MOTT->click();
    const QString site = WebAddress("SiteBase");
    ASSERT_EQ(urls.opened.size(), 4);
    EXPECT_EQ(urls.opened[0], site + "13_1/kinematics_calculator.html");
    EXPECT_EQ(urls.opened[1], WebAddress("ThreeBodyKinematicsPage"));
    EXPECT_EQ(urls.opened[2], site + "doc/optimum_q_value.pdf");
    EXPECT_EQ(urls.opened[3], site + "doc/utilities.pdf#page=12");
}

// ---------------------------------------------------------------------------
// Plots

TEST_F(KinematicsWindowTest, TheKinematicsPlotHasFourPanelsWithTheMonitorBands)
{
    UseOxygenTransfer();
    Open();
    F().rB_ES_A1->click();
    F().edit_ES_Angle1->setText("5");
    const int32_t count = DistributionPointCount;
    const QList<TGraph *> before = GraphWindows();
    F().pB_ES_PLOT->click();
    TGraph *g = NewGraphWindow(before);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(DistributionPointCount, count);
    EXPECT_EQ(g->windowTitle(), "Reaction's Kinematics");
    ASSERT_EQ(g->plots.size(), 4u);
    EXPECT_EQ(g->plots[0]->note, "A~CM~ & A~lab~");
    EXPECT_EQ(g->plots[1]->note, "A~lab~ & A~lab~");
    EXPECT_EQ(g->plots[2]->note, "A~CM~ & E~lab~");
    EXPECT_EQ(g->plots[3]->note, "A~lab~ & E~lab~");
    EXPECT_EQ(g->plots[0]->xTitle, "Angle of $15$N  [CMS-deg]");
    EXPECT_EQ(g->plots[1]->yTitle, "Angle of $13$N  [Lab-deg]");
    EXPECT_EQ(g->plots[3]->yTitle, "Energy  [Lab-MeV/u] ");
    EXPECT_TRUE(g->plots[1]->methodLocked);
    EXPECT_TRUE(g->plots[3]->methodLocked);
    EXPECT_FALSE(g->plots[0]->methodLocked);
    ASSERT_EQ(g->plots[0]->curves.size(), 2u);
    EXPECT_EQ(g->plots[0]->curves[0].curve->n, 1000);
    EXPECT_EQ(g->plots[0]->curves[0].legend, "Fragment - $15$N");
    // The markers: the monitor of C at 5 degrees.
    EXPECT_DOUBLE_EQ(g->plots[0]->xMarkerCentre, C().cmMidC);
    EXPECT_DOUBLE_EQ(g->plots[0]->xMarkerHalfWidth, C().halfThetaCMC);
    EXPECT_DOUBLE_EQ(g->plots[0]->yMarkerCentre, 5);
    EXPECT_DOUBLE_EQ(g->plots[3]->xMarkerCentre, 5);
    EXPECT_DOUBLE_EQ(g->plots[3]->yMarkerCentre, C().energyLabMidC);
    EXPECT_DOUBLE_EQ(g->plots[1]->yMarkerCentre, C().settings.angleLabD);
    Dispose(g);
}

TEST_F(KinematicsWindowTest, AMissingQIsWarnedAndTakenAsZero)
{
    ReactionKinematicsArguments a;
    a.energy = 20;
    a.projectile = Celement(8, 8);
    a.target = Celement(6, 6);
    a.ejectile = Celement(7, 8);
    a.residue = Celement(7, 6);
    a.projectileExcitation = a.ejectileExcitation = 3;
    a.q = -777;
    const int32_t count = DistributionPointCount;
    BoxAnswerer boxes;
    TGraph *g = ReactionKinematicsWindow(a);
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0],
              "Attention!|Check Mass Excess of reaction's components\nQ-reaction is taken equal to 0!");
    EXPECT_TRUE(
        g->infoLines[2].startsWith("Q<sub> reaction</sub> : 0.00 MeV  (Excitations 0.0+0.0 &rarr; 0.0+0.0)"));
    EXPECT_EQ(DistributionPointCount, count);
    Dispose(g);
}

namespace {
// Elastic scattering of 5 MeV/u 12C on 197Au in the given gold target.
ReactionKinematicsArguments CarbonElasticOnGold(const Compound &gold)
{
    ReactionKinematicsArguments a;
    a.energy = 5;
    a.projectile = Celement(6, 6);
    a.target = Celement(79, 118);
    a.ejectile = a.projectile;
    a.residue = a.target;
    a.material = &gold;
    return a;
}
} // namespace

// At the exit with the energies at the detectors: forward products keep
// their energies, backward ones cross the whole target T/|cos theta|.
TEST_F(KinematicsWindowTest, DetectorEnergiesCrossTheRestOfTheTarget)
{
    Compound gold(79, 2, 3);
    ReactionKinematicsArguments a = CarbonElasticOnGold(gold);
    a.place = 2;
    TwoBodyReactionTable reference(5, a.projectile, a.target, a.ejectile, a.residue);
    a.plotEnergyChoice = 0;
    TGraph *after = ReactionKinematicsWindow(a);
    a.plotEnergyChoice = 1;
    TGraph *detectors = ReactionKinematicsWindow(a);
    const distribution2 &e0 = *after->plots[2]->curves[0].curve, &e1 = *detectors->plots[2]->curves[0].curve;
    const distribution2 &angle = *after->plots[0]->curves[0].curve;
    int forward = 0, backward = 0;
    for (int i = 0; i <= e0.n; i += 50) {
        const double theta = angle.values[i];
        if (theta < 90) {
            EXPECT_DOUBLE_EQ(e1.values[i], e0.values[i]) << i;
            ++forward;
        } else if (theta > 90) {
            const double path = 2 / std::fabs(std::cos(theta * Pi / 180));
            EXPECT_DOUBLE_EQ(e1.values[i], a.ejectile.EnergyAfter(e0.values[i], gold, path)) << i;
            EXPECT_LT(e1.values[i], e0.values[i]);
            ++backward;
        }
    }
    EXPECT_GT(forward, 0);
    EXPECT_GT(backward, 0);
    EXPECT_TRUE(
        detectors->infoLines[2].endsWith("Plotted Energy option is \"before entrance of detectors\""));
    Dispose(after);
    Dispose(detectors);
}

// Products that all stop in a thick target before the detectors have no
// energy left: the energy panels' range 0 to 0 still gets an axis of its
// own (0 to 1), and the window paints.
TEST_F(KinematicsWindowTest, ProductsStoppedInTheTargetLeaveTheEnergyPanelsARange)
{
    Compound gold(79, 1000, 3); // 1 g/cm2 stops 5 MeV/u carbon and gold
    ReactionKinematicsArguments a = CarbonElasticOnGold(gold);
    a.place = 1;
    a.plotEnergyChoice = 1;
    TGraph *g = ReactionKinematicsWindow(a);
    const distribution2 &eC = *g->plots[2]->curves[0].curve, &eD = *g->plots[2]->curves[1].curve;
    for (int i = 0; i <= eC.n; ++i) {
        ASSERT_EQ(eC.values[i], 0) << i;
        ASSERT_EQ(eD.values[i], 0) << i;
    }
    for (int k : {2, 3}) {
        EXPECT_EQ(g->plots[k]->axes.yLow, 0) << k;
        EXPECT_EQ(g->plots[k]->axes.yHigh, 1) << k;
    }
    const QImage picture = g->grab().toImage();
    EXPECT_FALSE(picture.isNull());
    Dispose(g);
}

TEST_F(KinematicsWindowTest, RutherfordPlotOfScattering)
{
    UseBeam(6, 6, 20); // 240 MeV: well above the Coulomb barrier
    UseTarget(79);
    Open();
    ASSERT_FALSE(F().cB_KINEMAT_MOTT->isChecked());
    const QList<TGraph *> before = GraphWindows();
    F().pB_ES_PLOT_Rezer->click();
    TGraph *g = NewGraphWindow(before);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->windowTitle(), "Rutherford scattering");
    ASSERT_EQ(g->plots.size(), 3u);
    ASSERT_EQ(g->plots[0]->curves.size(), 5u);
    EXPECT_EQ(g->plots[0]->curves[0].curve->n, 1000);
    EXPECT_EQ(g->plots[0]->curves[1].legend, "Lab (0->) $12$C");
    EXPECT_EQ(g->plots[0]->curves[4].legend, "Lab (0<-) $197$Au");
    EXPECT_TRUE(g->infoLines[2].endsWith("Use Mott's scattering =No"));
    // The CM cross section: F / sin^4(theta/2).
    const distribution2 &cm = *g->plots[0]->curves[0].curve;
    const TwoBodyReactionTable &r = *C().reaction;
    for (int i : {100, 500, 900}) {
        const double s = std::sin(cm.x[i] * Pi / 360);
        EXPECT_NEAR(cm.values[i], r.rutherfordFactor / (s * s * s * s), 1e-9 * cm.values[i]);
    }
    // The closest approach r = a (1 + 1/sin(theta/2)) at b = a cot(theta/2),
    // stopping at the grazing impact parameter.
    FusionReaction fusion;
    fusion.InitSingleElement(r.projectile, r.target, C().energyAtReaction, true);
    const double a = fusion.a, grazing = fusion.thetaL;
    const double bGrazing = a / std::tan(grazing * Pi / 360);
    const distribution2 &closest = *g->plots[2]->curves[0].curve;
    const double bMarked = g->plots[2]->xMarkerCentre, rMarked = g->plots[2]->yMarkerCentre;
    EXPECT_NEAR(bMarked, bGrazing, 1e-3 * bGrazing);
    EXPECT_NEAR(rMarked, a * (1 + 1 / std::sin(grazing * Pi / 360)), 1e-3 * rMarked);
    int outside = 0, inside = 0;
    for (int i = 0; i <= closest.n; i += 5) {
        const double theta = 0.05 + (179.9 - 0.05) * i / closest.n;
        const double b = a / std::tan(theta * Pi / 360);
        if (b > bMarked) {
            EXPECT_NEAR(closest.x[i], b, 1e-9 * b) << i;
            EXPECT_NEAR(closest.values[i], a * (1 + 1 / std::sin(theta * Pi / 360)), 1e-9 * closest.values[i])
                << i;
            ++outside;
        } else { // closer collisions end at the grazing one
            EXPECT_EQ(closest.x[i], bMarked) << i;
            EXPECT_EQ(closest.values[i], rMarked) << i;
            ++inside;
        }
    }
    EXPECT_GT(outside, 5);
    EXPECT_GT(inside, 5);
    Dispose(g);
}

TEST_F(KinematicsWindowTest, RutherfordOfIdenticalNucleiWithMottUsesFinerGrids)
{
    UseBeam(6, 6, 10);
    Open();
    F().cB_KINEMAT_MOTT->click();
    ASSERT_TRUE(C().reaction->IsIdenticalWithCorrections());
    const QList<TGraph *> before = GraphWindows();
    F().pB_ES_PLOT_Rezer->click();
    TGraph *g = NewGraphWindow(before);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->plots[0]->curves[0].curve->n, 4000);
    EXPECT_TRUE(g->infoLines[2].endsWith("Use Mott's scattering =Yes"));
    Dispose(g);
}

TEST_F(KinematicsWindowTest, RutherfordOfATwoBodyReactionOpensTheCrossSectionDialog)
{
    UseOxygenTransfer();
    Open();
    const QList<TGraph *> before = GraphWindows();
    F().pB_ES_PLOT_Rezer->click();
    EXPECT_EQ(NewGraphWindow(before), nullptr);
    T_DifCSFileDlg *dialog = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<T_DifCSFileDlg *>(w)) dialog = d;
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->Reaction().ejectile.IsNuclide(15, 7));
}

TEST_F(KinematicsWindowTest, AStoppedProjectileDrawsNothing)
{
    UseBeam(6, 6, 1);
    UseTarget(79);
    Open();
    KinematicsCalculator stopped(KinematicsSettings);
    stopped.TakeFromProgram();
    stopped.targetMaterial.SetThickness(100, 3);
    KinematicsSettings.reactionPlace = 2;
    stopped.UpdateParticipants();
    ASSERT_TRUE(stopped.projectileStopped);
    const QList<TGraph *> before = GraphWindows();
    EXPECT_EQ(PlotRutherford(stopped), nullptr);
    EXPECT_EQ(NewGraphWindow(before), nullptr);
}

