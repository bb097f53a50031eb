// The spectrometer and calibration utilities driven through their forms: the
// MSP-144 utility with its focal-plane calibration, the calibration with the
// primary beam's charge states and the radiation length.
#include "support/box_answerer.h"
#include "support/calcium_beam_fixture.h"
#include "support/url_recorder.h"
#include "tests/tools/picking_main_window.h"

#include "app/gui_test_support.h"
#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/nuclei/kinematics.h"
#include "core/nuclei/material.h"
#include "dialogs/matter/thick_dlg.h"
#include "dialogs/nucleus/tbeam_dlg.h"
#include "files/global_state.h"
#include "files/material_settings.h"
#include "files/msp144_spectrometer.h"
#include "files/option_file.h"
#include "optics/block_factory.h"
#include "optics/block_optic.h"
#include "optics/chain_queries.h"
#include "tools/detectors/tcalibrat_dlg.h"
#include "tools/detectors/tmsp144_dlg.h"
#include "tools/detectors/tmsp_det_dlg.h"
#include "tools/detectors/tradlength_dlg.h"
#include "transmission/tuning.h"

#include "tools/detectors/ui_tcalibrat_dlg.h"
#include "tools/detectors/ui_tmsp144_dlg.h"
#include "tools/detectors/ui_tmsp_det_dlg.h"
#include "tools/detectors/ui_tradlength_dlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// 48Ca20+ at 140 MeV/u on beryllium, the option file's default focal-plane
// detector (C4H10 gas, 500 mm) and calibration.
class SpectrometerWindowTest : public CalciumBeamTest
{
protected:
    void SetUp() override
    {
        SetUpBeam(20, 28);
        MSP144Settings = MSP144Record();
        MSP144Detector = new Compound(13, 0, 0);
        QTemporaryDir folder;
        QSettings none(folder.filePath("none.wopt"), QSettings::IniFormat);
        ReadMaterialSettings(none, "MSP144", *MSP144Detector);
    }
    void TearDown() override
    {
        gui_test::DeleteTopLevel<TMSP144Dlg>();
        delete MSP144Detector;
        MSP144Detector = nullptr;
        MSP144Settings = MSP144Record();
        CalciumBeamTest::TearDown();
    }
    static double Number(const QLabel *label) { return label->text().toDouble(); }
    static double Number(const QLineEdit *edit) { return edit->text().toDouble(); }
    static bool Warned(const QLabel *label) { return !label->isHidden(); }
};

} // namespace

// ---------------------------------------------------------------------------
// Focal-plane calibration

TEST_F(SpectrometerWindowTest, CalibrationConvertsBothWaysAndWarnsOutsideTheDetector)
{
    double distance = 2.4;
    TMSP_det_Dlg dialog(nullptr, &distance);
    Ui::TMSP_det_Dlg &f = *dialog.Ui();
    EXPECT_EQ(dialog.objectName(), "TMSP_det_Dlg");
    EXPECT_EQ(dialog.windowTitle(), "MSP144 focal detector");
    // (2.4 - 2.23) · 900 / 0.19 + 100 = 905.26
    EXPECT_EQ(f.edit_MSP_DET_CH->text(), "905.3");
    EXPECT_TRUE(f.edit_MSP_DET_CH->isReadOnly());
    EXPECT_FALSE(Warned(f.label_MSP_DET_WARNI));
    f.edit_MSP_DET_M->setText("2.5");
    EXPECT_TRUE(Warned(f.label_MSP_DET_WARNI));

    f.rB_MSP_DET_RB_CH->click();
    EXPECT_TRUE(f.edit_MSP_DET_M->isReadOnly());
    struct
    {
        const char *channel, *metres;
        bool warned;
    } cases[] = {
        {"905.3", "2.4", false}, {"100", "2.23", false}, {"1000", "2.42", false}, {"1100", "2.441", true}};
    for (const auto &c : cases) {
        f.edit_MSP_DET_CH->setText(c.channel);
        EXPECT_EQ(f.edit_MSP_DET_M->text(), c.metres) << c.channel;
        EXPECT_EQ(Warned(f.label_MSP_DET_WARNI), c.warned) << c.channel;
    }
    // OK with the channel given hands back the metres of the channel.
    f.edit_MSP_DET_CH->setText("1000");
    f.pbOk->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_NEAR(distance, 2.42, 1e-12);
}

TEST_F(SpectrometerWindowTest, CalibrationGuardsItsDivisionsAndCancelRestoresTheOpening)
{
    double distance = 2.4;
    TMSP_det_Dlg dialog(nullptr, &distance);
    Ui::TMSP_det_Dlg &f = *dialog.Ui();
    // X1 = X2: the span counts as 0.01, so channel 101 lies at B + 100 A.
    f.edit_MSP_DET_X2->setText("100");
    f.rB_MSP_DET_RB_CH->click();
    f.edit_MSP_DET_CH->setText("101");
    EXPECT_EQ(f.edit_MSP_DET_M->text(), "21.23");
    // A = 0 while the metres are given: the next conversion stores 0.01 and
    // the cell still shows 0.
    f.edit_MSP_DET_X2->setText("1000");
    f.rB_MSP_DET_RB_M->click();
    f.edit_MSP_DET_A->setText("0");
    EXPECT_EQ(MSP144Settings.det_a, 0.01);
    EXPECT_EQ(f.edit_MSP_DET_A->text(), "0");
    f.edit_MSP_DET_B->setText("2");
    f.pbCancel->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(MSP144Settings.det_a, 0.19);
    EXPECT_EQ(MSP144Settings.det_b, 2.23);
    EXPECT_EQ(MSP144Settings.det_x2, 1000);
    EXPECT_EQ(distance, 2.4);

    // A stored A of 0: the opening's conversion replaces it by 0.01, and the
    // A cell, filled after it, shows that A; Cancel gives back the stored 0.
    MSP144Settings.det_a = 0;
    TMSP_det_Dlg zeroA(nullptr, &distance);
    EXPECT_EQ(zeroA.Ui()->edit_MSP_DET_A->text(), "0.01");
    EXPECT_EQ(MSP144Settings.det_a, 0.01);
    zeroA.Ui()->pbCancel->click();
    EXPECT_EQ(MSP144Settings.det_a, 0);
    MSP144Settings.det_a = 0.19;
}

// A calibration value typed beyond 0 to 1000 (a validator lets it stand
// while it is typed) is not taken; OK names the cell, the calibration in
// force stays and the metres still go back to the caller.
TEST_F(SpectrometerWindowTest, CalibrationOkNamesTheCellsLeftBeyondTheirRange)
{
    double distance = 2.4;
    TMSP_det_Dlg dialog(nullptr, &distance);
    Ui::TMSP_det_Dlg &f = *dialog.Ui();
    f.edit_MSP_DET_X2->setText("5000");
    f.edit_MSP_DET_B->setText("-3");
    f.edit_MSP_DET_A->setText("0.2"); // in range: taken
    EXPECT_EQ(MSP144Settings.det_x2, 1000);
    EXPECT_EQ(MSP144Settings.det_b, 2.23);
    EXPECT_EQ(MSP144Settings.det_a, 0.2);
    f.edit_MSP_DET_M->setText("2.3");
    BoxAnswers boxes;
    f.pbOk->click();
    EXPECT_EQ(boxes.Take(), QStringList{"MSP144 focal detector|"
                                        "B (m) must be a number from 0 to 1000: the value in force is kept.\n"
                                        "X2 (chan) must be a number from 0 to 1000: the value in force is kept."});
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(MSP144Settings.det_x2, 1000);
    EXPECT_EQ(MSP144Settings.det_b, 2.23);
    EXPECT_EQ(distance, 2.3);

    // In range: OK says nothing.
    TMSP_det_Dlg again(nullptr, &distance);
    again.Ui()->pbOk->click();
    EXPECT_TRUE(boxes.Take().isEmpty());
}

TEST_F(SpectrometerWindowTest, CalibrationEscAndTitleBarCloseOnlyClose)
{
    // Only the Cancel button puts the calibration of the opening back; Esc and
    // the close button reject without it: the calibration typed stays and the
    // caller's distance is left alone.
    for (int way = 0; way < 2; ++way) {
        MSP144Settings.det_a = 0.19;
        MSP144Settings.det_x1 = 100;
        double distance = 2.4;
        TMSP_det_Dlg dialog(nullptr, &distance);
        dialog.show();
        dialog.Ui()->edit_MSP_DET_A->setText("0.5");
        dialog.Ui()->edit_MSP_DET_X1->setText("7");
        ASSERT_EQ(MSP144Settings.det_a, 0.5);
        if (way == 0) {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&dialog, &esc);
        } else {
            dialog.close();
        }
        EXPECT_FALSE(dialog.isVisible()) << way;
        EXPECT_EQ(dialog.result(), QDialog::Rejected) << way;
        EXPECT_EQ(MSP144Settings.det_a, 0.5) << way;
        EXPECT_EQ(MSP144Settings.det_x1, 7) << way;
        EXPECT_EQ(distance, 2.4) << way;
    }
}

// ---------------------------------------------------------------------------
// MSP-144 utility

TEST_F(SpectrometerWindowTest, UtilityOpensFindingTheFieldOfTheBeamEnergy)
{
    *Projectile = Cproj(20, 28, 20, 30, 1, 1); // 48Ca20+ at 30 MeV/u
    auto *dialog = new TMSP144Dlg(nullptr);
    Ui::TMSP144Dlg &f = *dialog->Ui();
    EXPECT_EQ(dialog->objectName(), "TMSP144Dlg");
    EXPECT_EQ(dialog->windowTitle(), "MSP144");
    EXPECT_TRUE(dialog->testAttribute(Qt::WA_DeleteOnClose));
    ASSERT_EQ(dialog->SolveFor(), 2);
    EXPECT_TRUE(f.edit_MSP144_FIELD->isReadOnly());
    const double m = Projectile->IonMass(20), E = 30;
    EXPECT_EQ(f.label_MSP_ENERGY_AFTER_STRIPPER->text(), "30");
    EXPECT_EQ(f.edit_MSP_E->text(), numberZero(30 * m, 'f', 3));
    EXPECT_EQ(dialog->Distance(), 2.4);
    const double B = dialog->Field();
    EXPECT_FALSE(dialog->FieldBeyondTable());
    EXPECT_LE(B, 5);
    EXPECT_LE(std::fabs(E - MSP144EnergyPerNucleon(B, 2.4, 20, m)), 5e-4);
    EXPECT_EQ(f.edit_MSP144_FIELD->text(), numberZero(B, 'f', 4));
    EXPECT_EQ(f.label_MSP144_COEF->text(), numberZero(MSP144Coefficient(B), 'f', 4));
    EXPECT_EQ(f.label_MSP_X_STAT->text(), "905.3");
    EXPECT_TRUE(f.label_MSP_WARNI->isHidden());
    EXPECT_EQ(f.label_MSP_DETECTOR_LENGTH->text(), "Effective Length = 50.0 cm");
    EXPECT_EQ(f.label_MSP_DETECTOR_ST->text(), MSP144Detector->Label(0, true));
    // The stopping pressure by hand: 760 torr times the range over the gas's
    // thickness along the path.
    const double R = Projectile->Range(E, *MSP144Detector);
    EXPECT_EQ(f.label_MSP_GAS->text(), numberZero(760 * R / MSP144Detector->Thickness(3), 'e', 3));
    dialog->close();
}

// The coefficient table ends at 5 T. Between its last two nodes K falls from
// 9.9 (2 T) to 1.8 (5 T), so K B^2 = (15.3 - 2.7 B) B^2 peaks at B = 3.78 T
// with 72.7 T^2 (by hand), and at X = 2.4 m a 48Ca20+ ion (47.95 u) reaches
// at most 72.7 (2.4 x 20 / 47.95)^2 = 72.8 MeV/u: the 140 MeV/u of the
// default beam need a field beyond the table (the floor K = 0.1 would give
// 37 T). No field is claimed and the window says why.
TEST_F(SpectrometerWindowTest, UtilitySaysWhenTheFieldLiesBeyondTheTable)
{
    auto *dialog = new TMSP144Dlg(nullptr);
    Ui::TMSP144Dlg &f = *dialog->Ui();
    ASSERT_EQ(Projectile->energy, 140);
    ASSERT_EQ(dialog->SolveFor(), 2);
    EXPECT_TRUE(dialog->FieldBeyondTable());
    EXPECT_EQ(f.edit_MSP144_FIELD->text(), "---");
    EXPECT_LE(dialog->Field(), 5);
    EXPECT_EQ(f.label_MSP144_COEF->text(), "---");
    EXPECT_EQ(f.label_MSP_GAS->text(), "---");
    ASSERT_FALSE(f.label_MSP_WARNI->isHidden());
    EXPECT_EQ(f.label_MSP_WARNI->text(), "WARNING !!\nB is beyond the table\nof the coefficient (5 T)");
    // Half the energy lies within reach: a field of the table is found and
    // the warning goes.
    f.edit_MSP_E->setText(numberZero(70 * Projectile->IonMass(20), 'f', 3));
    EXPECT_FALSE(dialog->FieldBeyondTable());
    EXPECT_LE(dialog->Field(), 5);
    EXPECT_LE(std::fabs(70 - MSP144EnergyPerNucleon(dialog->Field(), 2.4, 20, Projectile->IonMass(20))), 5e-4);
    EXPECT_TRUE(f.label_MSP_WARNI->isHidden());

    // A field typed above the table gives no energy and no distance.
    for (QRadioButton *solved : {f.rB_MSP_RB_E, f.rB_MSP_RB_X}) {
        solved->click();
        f.edit_MSP144_FIELD->setText("6");
        EXPECT_TRUE(dialog->FieldBeyondTable());
        EXPECT_EQ((solved == f.rB_MSP_RB_E ? f.edit_MSP_E : f.edit_MSP_X)->text(), "---");
        EXPECT_FALSE(f.label_MSP_WARNI->isHidden());
        f.edit_MSP144_FIELD->setText("1");
        EXPECT_FALSE(dialog->FieldBeyondTable());
        EXPECT_NE((solved == f.rB_MSP_RB_E ? f.edit_MSP_E : f.edit_MSP_X)->text(), "---");
    }
    dialog->close();
}

TEST_F(SpectrometerWindowTest, UtilitySolvesEachQuantityFromTheOtherTwo)
{
    *Projectile = Cproj(42, 58, 30, 10, 1, 1); // 100Mo30+
    auto *dialog = new TMSP144Dlg(nullptr);
    Ui::TMSP144Dlg &f = *dialog->Ui();
    const double m = Projectile->IonMass(30), q = 30;
    ASSERT_NEAR(m, 100, 0.2);
    // The total energy typed: 1000 MeV of an ion of about 100 u.
    f.edit_MSP_E->setText("1000");
    EXPECT_NEAR(dialog->EnergyPerNucleon(), 1000 / m, 1e-12);
    EXPECT_NEAR(dialog->EnergyPerNucleon(), 10, 0.02);
    EXPECT_LE(std::fabs(dialog->EnergyPerNucleon() - MSP144EnergyPerNucleon(dialog->Field(), 2.4, q, m)),
              5e-4);

    // The energy from field and distance: E = K(B) (B X q / m)².
    f.rB_MSP_RB_E->click();
    EXPECT_TRUE(f.edit_MSP_E->isReadOnly());
    f.edit_MSP144_FIELD->setText("1");
    f.edit_MSP_X->setText("2.3");
    const double byHand = 12.6 * std::pow(1 * 2.3 * q / m, 2);
    EXPECT_NEAR(dialog->EnergyPerNucleon(), byHand, 1e-9);
    EXPECT_EQ(f.edit_MSP_E->text(), numberZero(byHand * m, 'f', 2, 10));
    EXPECT_EQ(f.label_MSP_E_STAT->text(), numberZero(byHand, 'f', 2));

    // The distance from field and energy: the inverse of the same relation.
    f.rB_MSP_RB_X->click();
    EXPECT_TRUE(f.edit_MSP_X->isReadOnly());
    EXPECT_NEAR(dialog->Distance(), 2.3, 1e-9);
    f.edit_MSP144_FIELD->setText("1.05");
    EXPECT_NEAR(dialog->Distance(), std::sqrt(m * m * byHand / MSP144Coefficient(1.05)) / (q * 1.05), 1e-12);
    EXPECT_EQ(f.label_MSP144_COEF->text(), "12.4402");
    // Outside the detector (below 2.23 m) the warning shows, with the form's
    // blank line under its first line.
    EXPECT_FALSE(f.label_MSP_WARNI->isHidden());
    EXPECT_EQ(f.label_MSP_WARNI->text(), "WARNING !!\n\nX is out of range");
    dialog->close();
}

TEST_F(SpectrometerWindowTest, UtilityFieldSearchGivesUpOnAnUnreachableEnergy)
{
    *Projectile = Cproj(20, 28, 20, 30, 1, 1); // 48Ca20+ at 30 MeV/u
    auto *dialog = new TMSP144Dlg(nullptr);
    Ui::TMSP144Dlg &f = *dialog->Ui();
    const double B = dialog->Field();
    const QString coefficient = f.label_MSP144_COEF->text(), pressure = f.label_MSP_GAS->text();
    // At 1 cm, 30 MeV/u of 48Ca20+ lies far beyond the table's reach
    // (K·B² at most about 72).
    f.edit_MSP_X->setText("0.01");
    EXPECT_EQ(f.edit_MSP144_FIELD->text(), "---");
    EXPECT_EQ(dialog->Field(), B);
    EXPECT_EQ(f.label_MSP144_COEF->text(), coefficient);
    EXPECT_EQ(f.label_MSP_GAS->text(), pressure);
    // A reachable distance again finds the field.
    f.edit_MSP_X->setText("2.4");
    EXPECT_NE(f.edit_MSP144_FIELD->text(), "---");
    EXPECT_EQ(dialog->Field(), B);
    dialog->close();
}

TEST_F(SpectrometerWindowTest, UtilityZeroThicknessDetectorShowsBlankFormulaAndGuardedPressure)
{
    MSP144Detector->SetThickness(0, 0);
    *Projectile = Cproj(20, 28, 20, 30, 1, 1); // 48Ca20+ at 30 MeV/u, within the table
    auto *dialog = new TMSP144Dlg(nullptr);
    Ui::TMSP144Dlg &f = *dialog->Ui();
    EXPECT_EQ(f.label_MSP_DETECTOR_ST->text().trimmed(), "");
    const double R = Projectile->Range(30, *MSP144Detector);
    ASSERT_GT(R, 0);
    EXPECT_EQ(f.label_MSP_GAS->text(), numberZero(760 * R / 1e-5, 'e', 3));
    dialog->close();
}

TEST_F(SpectrometerWindowTest, UtilityExitKeepsTheDistanceAndTheFrameDoesNot)
{
    OptionsChangedFlags[0] = 0;
    {
        QPointer<TMSP144Dlg> dialog(new TMSP144Dlg(nullptr));
        dialog->show();
        dialog->Ui()->rB_MSP_RB_E->click();
        dialog->Ui()->edit_MSP_X->setText("2.35");
        dialog->Ui()->pbCancel->click();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dialog.isNull()); // freed when closed
    }
    EXPECT_EQ(MSP144Settings.det_xm, 2.35);
    EXPECT_TRUE(OptionsChangedFlags[0] & (1u << 11));

    // The next dialog opens there; closing it by its frame keeps nothing.
    OptionsChangedFlags[0] = 0;
    auto *dialog = new TMSP144Dlg(nullptr);
    EXPECT_EQ(dialog->Ui()->edit_MSP_X->text(), "2.35");
    dialog->show();
    dialog->Ui()->rB_MSP_RB_E->click();
    dialog->Ui()->edit_MSP_X->setText("2.3");
    dialog->close();
    EXPECT_EQ(MSP144Settings.det_xm, 2.35);
    EXPECT_FALSE(OptionsChangedFlags[0] & (1u << 11));
}

TEST_F(SpectrometerWindowTest, UtilityTakesTheCalibratedDistance)
{
    *Projectile = Cproj(20, 28, 20, 30, 1, 1); // 48Ca20+ at 30 MeV/u, within the table
    auto *dialog = new TMSP144Dlg(nullptr);
    Ui::TMSP144Dlg &f = *dialog->Ui();
    dialog->show();
    // Solving for the field: channel 1000 gives 2.42 m, which becomes X.
    {
        auto answer = gui_test::WhenShown<TMSP_det_Dlg>([](TMSP_det_Dlg *d) {
            d->Ui()->rB_MSP_DET_RB_CH->click();
            d->Ui()->edit_MSP_DET_CH->setText("1000");
            d->Ui()->pbOk->click();
        });
        f.pB_MSP_CHANNELS->click();
    }
    EXPECT_NEAR(dialog->Distance(), 2.42, 1e-12);
    EXPECT_EQ(f.edit_MSP_X->text(), "2.42");
    EXPECT_EQ(f.label_MSP_X_STAT->text(), "1000");
    const double B = dialog->Field();
    EXPECT_LE(std::fabs(30 - MSP144EnergyPerNucleon(B, 2.42, 20, Projectile->IonMass(20))), 5e-4);

    // Solving for the distance: the accepted calibration's metres give way
    // to the distance from B and E.
    f.rB_MSP_RB_X->click();
    const double solved = dialog->Distance();
    {
        auto answer = gui_test::WhenShown<TMSP_det_Dlg>([](TMSP_det_Dlg *d) {
            d->Ui()->rB_MSP_DET_RB_CH->click();
            d->Ui()->edit_MSP_DET_CH->setText("500");
            d->Ui()->pbOk->click();
        });
        f.pB_MSP_CHANNELS->click();
    }
    EXPECT_NEAR(dialog->Distance(), solved, 1e-12);
    EXPECT_EQ(f.edit_MSP_X->text(), numberZero(solved, 'f', 3));

    // A cancelled calibration changes nothing.
    {
        auto answer = gui_test::WhenShown<TMSP_det_Dlg>([](TMSP_det_Dlg *d) { d->Ui()->pbCancel->click(); });
        f.pB_MSP_CHANNELS->click();
    }
    EXPECT_NEAR(dialog->Distance(), solved, 1e-12);
    dialog->close();
}

TEST_F(SpectrometerWindowTest, UtilityTakesANewParticleFromTheBeamDialogAndTheChart)
{
    // The pick on the chart leaves 40Ar18+ in the current fragment.
    PickingMainWindow main(Celement(18, 22, 18),
                           [](QWidget *w) { return qobject_cast<TMSP144Dlg *>(w) != nullptr; });
    auto *dialog = new TMSP144Dlg(nullptr);
    dialog->show();
    // A cancelled beam dialog leaves the particle.
    {
        gui_test::DialogScript<TBeamDlg> script({[](TBeamDlg *d) { d->CmCancel(); }});
        dialog->Ui()->pB_MSP_PARTICLE_BUTTON->click();
    }
    EXPECT_EQ(dialog->Particle().Z, 20);
    EXPECT_EQ(main.picks, 0);
    // Without the nuclide data base the beam dialog's OK warns that the
    // nucleus is unknown and unstable (the utility asks for that warning);
    // the boxes are answered.
    BoxAnswerer boxes;
    // The chart button of the beam dialog: the utility hides, the main
    // window's pick runs, the beam dialog opens again on the picked nucleus,
    // and its OK makes it the particle and the current fragment.
    {
        gui_test::DialogScript<TBeamDlg> script({
            [](TBeamDlg *d) { d->findChild<QPushButton *>("pushButton_Nuclides")->click(); },
            [](TBeamDlg *d) { d->CmOk(); },
        });
        dialog->Ui()->pB_MSP_PARTICLE_BUTTON->click();
        EXPECT_EQ(script.Shown(), 2u);
    }
    EXPECT_TRUE(boxes.boxes.contains("Projectile|Particle is unstable!"))
        << boxes.boxes.join("; ").toStdString();
    EXPECT_EQ(main.picks, 1);
    EXPECT_FALSE(main.callerVisibleAtPick);
    EXPECT_TRUE(dialog->isVisible());
    const Cproj &p = dialog->Particle();
    EXPECT_EQ(p.Z, 18);
    EXPECT_EQ(p.N, 22);
    EXPECT_EQ(CurrentFragment->Z, 18);
    EXPECT_EQ(CurrentFragment->A, 40);
    // The energy cell follows the new particle: its energy per nucleon times
    // its ion mass.
    EXPECT_EQ(dialog->Ui()->edit_MSP_E->text(), numberZero(p.energy * p.IonMass(p.q), 'f', 3));
    EXPECT_EQ(dialog->EnergyPerNucleon(), p.energy);
    dialog->close();
}

TEST_F(SpectrometerWindowTest, UtilityDetectorChooserMarksTheOptionGroup)
{
    auto *dialog = new TMSP144Dlg(nullptr);
    OptionsChangedFlags[0] = 0;
    {
        auto answer = gui_test::WhenShown<ThickMatDlg>([](ThickMatDlg *d) { d->reject(); });
        dialog->Ui()->pB_MSP_DETECTOR->click();
    }
    EXPECT_TRUE(OptionsChangedFlags[0] & (1u << 11));
    EXPECT_EQ(MSP144Detector->Thickness(4), 500);
    dialog->close();
}

// ---------------------------------------------------------------------------
// Calibration with the primary beam's charge states

namespace {

class ChargeStateWindowTest : public SpectrometerWindowTest
{
protected:
    void SetUp() override
    {
        SpectrometerWindowTest::SetUp();
        TargetBlock->material->SetThickness(180, 1);
        d1 = static_cast<BLOCK_Optic *>(MakeBlock(BLOCK::Dipole, "D1", nullptr));
        d1->SetBrho(3);
    }
    BLOCK_Optic *d1 = nullptr;
};

} // namespace

TEST_F(ChargeStateWindowTest, OpensOnTheBeamChargeAndMakesTheBeamTheCurrentFragment)
{
    for (int q : {6, 0}) {
        *Projectile = Cproj(20, 28, q, 140, 1, 1);
        CurrentFragment->Set(8, 8, 8);
        TCalibratDlg dialog(nullptr);
        const QString cell = q == 6 ? "06" : "20";
        EXPECT_EQ(dialog.Ui()->edit_CALIBR_ENERGY_Q->text(), cell);
        EXPECT_EQ(dialog.Ui()->edit_CALIBR_TARGET_Q->text(), cell);
        EXPECT_EQ(CurrentFragment->Z, 20);
        EXPECT_EQ(CurrentFragment->N, 28);
        EXPECT_FALSE(CurrentFragment->beamFlag);
        for (int i = 0; i < CurrentFragment->stageCount; ++i) EXPECT_EQ(CurrentFragment->stageCharges[i], 20);
    }
}

TEST_F(ChargeStateWindowTest, ChargeCellsComputeAndRefuseChargesOutsideOneToZ)
{
    ASSERT_EQ(FirstSelectingBrho(), 3);
    TCalibratDlg dialog(nullptr);
    EXPECT_EQ(dialog.objectName(), "TCalibratDlg");
    EXPECT_EQ(dialog.windowTitle(), "Calibration with primary beam charge states");
    Ui::TCalibratDlg &f = *dialog.Ui();
    f.edit_CALIBR_ENERGY_Q->setText("20");
    f.edit_CALIBR_TARGET_Q->setText("20");
    EXPECT_EQ(f.label_CALIBR_ENERGY->text(), QString::asprintf("%.3f", BeamEnergyFromFirstBrho(20)));
    const double d = TargetThicknessFromFirstBrho(20);
    ASSERT_GT(d, 0);
    EXPECT_EQ(f.label_CALIBR_TARGET_MG->text(), numberZero(d, 'f', 3));
    EXPECT_EQ(f.label_CALIBR_TARGET_MKM->text(), numberZero(d / TargetBlock->material->density * 10, 'f', 3));
    for (const char *bad : {"21", "0", ""}) {
        f.edit_CALIBR_ENERGY_Q->setText(bad);
        f.edit_CALIBR_TARGET_Q->setText(bad);
        EXPECT_EQ(f.label_CALIBR_ENERGY->text(), "1<=q<=20") << bad;
        EXPECT_EQ(f.label_CALIBR_TARGET_MG->text(), "1<=q<=20") << bad;
        EXPECT_EQ(f.label_CALIBR_TARGET_MKM->text(), "Error") << bad;
    }
    // D1 at 5 Tm needs more than the beam energy (48Ca20+ at 140 MeV/u has
    // 4.23 Tm): -1 and -10/rho.
    d1->SetBrho(5);
    f.edit_CALIBR_TARGET_Q->setText("20");
    EXPECT_EQ(f.label_CALIBR_TARGET_MG->text(), "-1");
    EXPECT_EQ(f.label_CALIBR_TARGET_MKM->text(), numberZero(-10 / TargetBlock->material->density, 'f', 3));

    UrlRecorder urls;
    f.pbHelp->click();
    ASSERT_EQ(urls.opened.size(), 1);
    EXPECT_TRUE(urls.opened[0].endsWith(TCalibratDlg::HelpPage)) << urls.opened[0].toStdString();
    f.pbCancel->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// ---------------------------------------------------------------------------
// Radiation length

TEST_F(SpectrometerWindowTest, RadiationLengthOfElementsAgreesWithTheParticleDataGroup)
{
    // Radiation lengths tabulated by the Particle Data Group (g/cm2); the
    // complete formula is Tsai's with the Coulomb correction.
    struct
    {
        int Z;
        double pdg;
        const char *shown;
    } cases[] = {{6, 42.70, "42.7"}, {13, 24.01, "24.01"}, {29, 12.86, "12.86"}, {82, 6.37, "6.37"}};
    const Compound saved(*TargetBlock->material);
    for (const auto &c : cases) {
        TargetBlock->material->SetIngredientZ(0, c.Z, true);
        TRadLengthDlg dialog(nullptr);
        EXPECT_NEAR(dialog.Material().RadiationLength(0) / 1000, c.pdg, 0.002 * c.pdg) << c.Z;
        EXPECT_EQ(dialog.Ui()->label_RL_RL1->text(), c.shown) << c.Z;
    }
    // The simple fit formula for lead: 716.408·207.2/(82·83·ln(287/√82)) = 6.31.
    TRadLengthDlg lead(nullptr);
    EXPECT_EQ(lead.Ui()->label_RL_RL2->text(), "6.31");
    *TargetBlock->material = saved;
}

TEST_F(SpectrometerWindowTest, RadiationLengthWorksOnItsOwnCopy)
{
    TargetBlock->material->SetThickness(0, 1);
    TRadLengthDlg dialog(nullptr);
    EXPECT_EQ(dialog.objectName(), "TRadLengthDlg");
    EXPECT_EQ(dialog.windowTitle(), "Radiation length");
    Ui::TRadLengthDlg &f = *dialog.Ui();
    // A target of zero thickness: blank material, both values of beryllium.
    EXPECT_EQ(f.label_RL_MATERIAL_STATIC->text().trimmed(), "");
    const QString be1 = f.label_RL_RL1->text(), be2 = f.label_RL_RL2->text();
    EXPECT_NEAR(be1.toDouble(), 65.19, 0.01); // PDG: Be 65.19 g/cm2
    EXPECT_NE(be2.toDouble(), 0);

    // The chooser on the copy: lead and back, each shown at once; a
    // cancelled chooser keeps the copy as it was. The target block stays
    // beryllium throughout.
    auto choose = [&](const char *Z, bool ok) {
        auto answer = gui_test::WhenShown<ThickMatDlg>([Z, ok](ThickMatDlg *d) {
            d->findChild<QLineEdit *>("lineEdit_Z1")->setText(Z);
            d->findChild<QPushButton *>(ok ? "pbOk" : "pbCancel")->click();
        });
        f.pB_RL_MATERIAL->click();
    };
    choose("82", true);
    EXPECT_EQ(dialog.Material().ingredients[0].Z, 82);
    EXPECT_EQ(f.label_RL_RL1->text(), "6.37");
    EXPECT_EQ(f.label_RL_RL2->text(), "6.31");
    choose("29", false);
    EXPECT_EQ(dialog.Material().ingredients[0].Z, 82);
    EXPECT_EQ(f.label_RL_RL1->text(), "6.37");
    choose("4", true);
    EXPECT_EQ(f.label_RL_RL1->text(), be1);
    EXPECT_EQ(f.label_RL_RL2->text(), be2);
    EXPECT_EQ(TargetBlock->material->ingredients[0].Z, 4);
    f.pbOk->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}
