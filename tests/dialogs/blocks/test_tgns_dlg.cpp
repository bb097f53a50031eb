// The gas-filled separator editor: the gas thickness from pressure, density
// and length (typed or the arc length), the gas switch, the density
// calculator and the gas chooser answered by timers, the two rigidities
// behind the separator against hand calculations, the charge choice, Cancel
// and OK, the pressure kept as stored, and the form.
#include "dialogs/blocks/sub_dialog_support.h"
#include "dialogs/blocks/panel_placement.h"
#include "support/form_entries.h"
#include "support/url_recorder.h"

#include "core/distributions/web_addresses.h"
#include "core/distributions/text_tokens.h"
#include "core/nuclei/kinematics.h"
#include "dialogs/blocks/tgns_dlg.h"
#include "dialogs/matter/material_tools.h"
#include "dialogs/matter/thick_dlg.h"
#include "optics/block_dipole.h"
#include "optics/block_gfs.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

namespace {

using gui_test::WhenShown;

const double Pi = std::acos(-1.0);

class GasEditor : public SubDialogTest
{
protected:
    BLOCK_D *dipole = nullptr;
    BLOCK_GFS *gfs = nullptr;
    double savedTemperature = 0;
    void SetUp() override
    {
        SubDialogTest::SetUp();
        savedTemperature = TGNSDlg::GasTemperature;
        EnergyAfterService = LinearLoss;
        // 42S at 1 Tm before the separator: about 5.5 MeV/u.
        dipole = static_cast<BLOCK_D *>(MakeBlock(BLOCK::Dipole, "D1", nullptr));
        dipole->SetBrho(1.0);
        gfs = static_cast<BLOCK_GFS *>(MakeBlock(BLOCK::GasFilledSeparator, "GFS", nullptr));
        gfs->Radius = 3;
        gfs->Angle = 45;
        gfs->Pressure = 1;
        gfs->UpdateGas();
    }
    void TearDown() override
    {
        TGNSDlg::GasTemperature = savedTemperature;
        SubDialogTest::TearDown();
    }
    static QString Text(QWidget &d, const char *name)
    {
        if (auto *l = d.findChild<QLabel *>(name)) return l->text();
        if (auto *e = d.findChild<QLineEdit *>(name)) return e->text();
        if (auto *b = d.findChild<QAbstractButton *>(name)) return b->text();
        ADD_FAILURE() << name;
        return {};
    }
    static void Type(QWidget &d, const char *name, const QString &text) { Get<QLineEdit>(d, name)->setText(text); }
    // Brho (T m) of 42S with charge q (ion mass of the charge cut to a whole
    // number) at E MeV/u, by hand: 3.107129578 M beta gamma / q with beta
    // gamma = sqrt(t (t + 2)), t = E / 931.49410242 MeV.
    static double Brho(double E, double q)
    {
        const double t = E / 931.49410242;
        return 3.107129578 * SettingFragment->IonMass(int(q)) * std::sqrt(t * (t + 2)) / q;
    }
};

TEST_F(GasEditor, TheThicknessFollowsPressureDensityAndATypedLength)
{
    TGNSDlg dialog(nullptr, gfs);
    Click(dialog, "cB_GFSautomatically");
    EXPECT_EQ(gfs->LengthFromArc, 0);
    EXPECT_FALSE(Get<QLineEdit>(dialog, "edit_GFS_REDUCED_LENGTH")->isReadOnly());
    Type(dialog, "edit_GFS_REDUCED_LENGTH", "1");
    Type(dialog, "edit_GNSdensity", "0.2");
    Type(dialog, "edit_GNSpresureEdit", "760");
    // 0.2 mg/cm3 x 100 cm.
    EXPECT_EQ(Text(dialog, "label_GFS_reducedThick"), "20");
    EXPECT_NEAR(gfs->Thickness(3), 20, 1e-9);
    Type(dialog, "edit_GNSpresureEdit", "380");
    EXPECT_EQ(Text(dialog, "label_GFS_reducedThick"), "10");
    EXPECT_NEAR(gfs->Thickness(3), 10, 1e-9);
    // A typed length scales it.
    Type(dialog, "edit_GFS_REDUCED_LENGTH", "2.5");
    EXPECT_EQ(Text(dialog, "label_GFS_reducedThick"), "25");
    // An empty pressure or density is ignored by the block.
    Type(dialog, "edit_GNSpresureEdit", "");
    Type(dialog, "edit_GNSdensity", "");
    EXPECT_EQ(gfs->Pressure, 380);
    EXPECT_NEAR(gfs->DensityAt760, 2e-4, 1e-15);
    EXPECT_TRUE(boxes.Take().isEmpty());
}

TEST_F(GasEditor, TheAutomaticLengthIsTheArc)
{
    gfs->LengthFromArc = 1;
    TGNSDlg dialog(nullptr, gfs);
    auto *length = Get<QLineEdit>(dialog, "edit_GFS_REDUCED_LENGTH");
    EXPECT_TRUE(Get<QCheckBox>(dialog, "cB_GFSautomatically")->isChecked());
    EXPECT_TRUE(length->isReadOnly());
    // 3 m x pi / 4.
    EXPECT_EQ(length->text(), "2.356");
    const double t3 = gfs->Thickness(3);
    Type(dialog, "edit_Radius", "4");
    EXPECT_EQ(length->text(), "3.142");
    EXPECT_NEAR(gfs->Thickness(3), t3 * 4 / 3, 1e-9 * t3);
    EXPECT_EQ(Text(dialog, "label_GFS_reducedThick"), numberZero(t3 * 4 / 3, 'g', 3));
    Type(dialog, "edit_Angle", "90");
    EXPECT_EQ(length->text(), "6.283");
    EXPECT_NEAR(gfs->Thickness(3), t3 * 8 / 3, 1e-9 * t3);
}

TEST_F(GasEditor, WithoutGasTheGasGroupAndTheMeanChargeAreOff)
{
    OptionsRecord->ChargeStateMode = 1;
    gfs->TuneWithMeanCharge = 1;
    TGNSDlg dialog(nullptr, gfs);
    const QString mean = Text(dialog, "label_GFS_Qmean");
    EXPECT_NE(mean, "0");
    Click(dialog, "rB_Gas_No");
    EXPECT_EQ(gfs->GasMode, 0);
    EXPECT_FALSE(Get<QGroupBox>(dialog, "gB_GFS_S1")->isEnabled());
    EXPECT_FALSE(Get<QRadioButton>(dialog, "rB_GFS_meanCharge")->isEnabled());
    EXPECT_TRUE(Get<QRadioButton>(dialog, "rB_GFS_setCharge")->isChecked());
    EXPECT_EQ(gfs->TuneWithMeanCharge, 0);
    EXPECT_EQ(Text(dialog, "label_GFS_reducedThick"), "0");
    // The last mean charge computed stays on show.
    EXPECT_EQ(Text(dialog, "label_GFS_Qmean"), mean);
    Click(dialog, "rB_Gas_Yes");
    EXPECT_EQ(gfs->GasMode, 1);
    EXPECT_TRUE(Get<QGroupBox>(dialog, "gB_GFS_S1")->isEnabled());
    EXPECT_NE(Text(dialog, "label_GFS_reducedThick"), "0");
}

TEST_F(GasEditor, TheDensityCalculatorFillsDensityAndPressureAndKeepsTheTemperature)
{
    {
        TGNSDlg dialog(nullptr, gfs);
        gui_test::Answer fix = WhenShown<TGasDenDlg>([](TGasDenDlg *d) { d->findChild<QPushButton *>("pbOk")->click(); });
        Click(dialog, "pB_GASFILLED_CALC_DENSITY");
        // Helium as an ideal gas at 20 C and one atmosphere: 0.1664 kg/m3
        // (4.0026 g/mol x 101325 Pa / (8.31446 J/(mol K) x 293.15 K)).
        EXPECT_EQ(Text(dialog, "edit_GNSdensity"), "0.166");
        EXPECT_EQ(Text(dialog, "edit_GNSpresureEdit"), "1");
        EXPECT_NEAR(gfs->DensityAt760, 1.664e-4, 1e-7);
        EXPECT_DOUBLE_EQ(gfs->density, gfs->DensityAt760 / 760);
        EXPECT_EQ(gfs->Pressure, 1);

        // A temperature typed in the calculator is kept for the next opening.
        gui_test::Answer warm = WhenShown<TGasDenDlg>([](TGasDenDlg *d) {
            d->findChild<QLineEdit *>("edit_temperature")->setText("300");
            d->findChild<QPushButton *>("pbOk")->click();
        });
        Click(dialog, "pB_GASFILLED_CALC_DENSITY");
        EXPECT_EQ(TGNSDlg::GasTemperature, 300);
        EXPECT_NEAR(gfs->DensityAt760, 1.664e-4 * 293.15 / 300, 1e-7);

        // A pressure typed there reaches the block through its cell.
        gui_test::Answer pressure = WhenShown<TGasDenDlg>([](TGasDenDlg *d) {
            d->findChild<QLineEdit *>("edit_p_user")->setText("1.23456");
            d->findChild<QPushButton *>("pbOk")->click();
        });
        Click(dialog, "pB_GASFILLED_CALC_DENSITY");
        EXPECT_EQ(Text(dialog, "edit_GNSpresureEdit"), "1.235");
        EXPECT_EQ(gfs->Pressure, 1.235);
        EXPECT_DOUBLE_EQ(gfs->density, gfs->DensityAt760 * 1.235 / 760);
    }
    TGNSDlg again(nullptr, gfs);
    QString shown;
    gui_test::Answer look = WhenShown<TGasDenDlg>([&shown](TGasDenDlg *d) {
        shown = d->findChild<QLineEdit *>("edit_temperature")->text();
        d->findChild<QPushButton *>("pbCancel")->click();
    });
    Click(again, "pB_GASFILLED_CALC_DENSITY");
    EXPECT_EQ(shown, "300");
}

TEST_F(GasEditor, AnotherGasShowsItsFormulaAndKeepsTheDensity)
{
    gfs->SetGasDensity(2e-4);
    TGNSDlg dialog(nullptr, gfs);
    EXPECT_EQ(Text(dialog, "pB_GNS_gas"), "He");
    gui_test::Answer argon = WhenShown<ThickMatDlg>([](ThickMatDlg *d) {
        d->findChild<QLineEdit *>("lineEdit_Element1")->setText("Ar");
        d->findChild<QPushButton *>("pbOk")->click();
    });
    Click(dialog, "pB_GNS_gas");
    EXPECT_EQ(Text(dialog, "pB_GNS_gas"), "  Ar");
    EXPECT_EQ(gfs->Gas().ingredients[0].Z, 18);
    EXPECT_DOUBLE_EQ(gfs->DensityAt760, 2e-4);
    EXPECT_DOUBLE_EQ(gfs->density, 2e-4 / 760);
    EXPECT_EQ(Text(dialog, "edit_GNSdensity"), "0.2");
}

TEST_F(GasEditor, TheRigiditiesBehindTheSeparator)
{
    OptionsRecord->ChargeStateMode = 1;
    gfs->electrons = 2;
    TGNSDlg dialog(nullptr, gfs);
    const double E = gfs->ExitEnergy(*SettingFragment, -1);
    ASSERT_GT(E, 1);
    const double qMean = gfs->SettingMeanCharge;
    ASSERT_GT(qMean, 1);
    EXPECT_EQ(Text(dialog, "label_GFS_Qmean"), numberZero(qMean, 'f', 2));
    EXPECT_NEAR(Text(dialog, "label_GFS_BrhoSet").toDouble(), Brho(E, 14), 5e-5);
    EXPECT_NEAR(Text(dialog, "label_GFS_BrhoMean").toDouble(), Brho(E, qMean), 5e-5);
    // Z-q 3: q = 13 for the first; the mean charge's stays.
    const QString mean = Text(dialog, "label_GFS_BrhoMean");
    Type(dialog, "editBlocksetZQ", "3");
    EXPECT_EQ(gfs->electrons, 3);
    EXPECT_NEAR(Text(dialog, "label_GFS_BrhoSet").toDouble(), Brho(E, 13), 5e-5);
    EXPECT_EQ(Text(dialog, "label_GFS_BrhoMean"), mean);
    // The charge choice: the Z-q cell is read-only while the mean charge is chosen.
    Click(dialog, "rB_GFS_meanCharge");
    EXPECT_EQ(gfs->TuneWithMeanCharge, 1);
    EXPECT_TRUE(Get<QLineEdit>(dialog, "editBlocksetZQ")->isReadOnly());
    Click(dialog, "rB_GFS_setCharge");
    EXPECT_EQ(gfs->TuneWithMeanCharge, 0);
    EXPECT_FALSE(Get<QLineEdit>(dialog, "editBlocksetZQ")->isReadOnly());
}

TEST_F(GasEditor, WithChargeStatesOffTheMeanChargeIsUsed)
{
    OptionsRecord->ChargeStateMode = 0;
    gfs->TuneWithMeanCharge = 0;
    TGNSDlg dialog(nullptr, gfs);
    EXPECT_TRUE(Get<QRadioButton>(dialog, "rB_GFS_meanCharge")->isChecked());
    EXPECT_FALSE(Get<QRadioButton>(dialog, "rB_GFS_setCharge")->isEnabled());
    EXPECT_TRUE(Get<QLineEdit>(dialog, "editBlocksetZQ")->isReadOnly());
    EXPECT_EQ(gfs->TuneWithMeanCharge, 1);
    // Cancel gives the block its own choice back.
    Click(dialog, "pbCancel");
    EXPECT_EQ(gfs->TuneWithMeanCharge, 0);
}

// Cancel gives back the gas too: a gas chosen in the editor is part of
// what the user cancels.
TEST_F(GasEditor, CancelLeavesTheBlockAsItWasItsChosenGasIncluded)
{
    OptionsRecord->ChargeStateMode = 1;
    gfs->LengthFromArc = 1;
    gfs->SetPressure(12.3456);
    gfs->CalcExitMeanCharge(*SettingFragment, true);
    const BLOCK_GFS &g = *gfs;
    const double pressure = g.Pressure, density760 = g.DensityAt760, density = g.density, length = g.GasLength,
                 thickness = g.Thickness(3), mean = g.SettingMeanCharge, last = g.LastMeanCharge,
                 radius = g.Radius, angle = g.Angle, brho = g.Rigidity;
    {
        TGNSDlg dialog(nullptr, gfs);
        // Another gas, chosen and then cancelled with the editor.
        gui_test::Answer argon = WhenShown<ThickMatDlg>([](ThickMatDlg *d) {
            d->findChild<QLineEdit *>("lineEdit_Element1")->setText("Ar");
            d->findChild<QPushButton *>("pbOk")->click();
        });
        Click(dialog, "pB_GNS_gas");
        ASSERT_EQ(g.ingredients[0].Z, 18);
        Click(dialog, "cB_GFSautomatically");
        Click(dialog, "rB_Gas_No");
        Click(dialog, "rB_Gas_Yes");
        Click(dialog, "rB_GFS_meanCharge");
        Type(dialog, "edit_GNSpresureEdit", "500");
        Type(dialog, "edit_GNSdensity", "0.5");
        Type(dialog, "edit_Radius", "5");
        Type(dialog, "edit_Angle", "30");
        Click(dialog, "cB_GFSautomatically");
        ASSERT_NE(g.Thickness(3), thickness);
        ASSERT_NE(g.SettingMeanCharge, mean);
        Click(dialog, "pbCancel");
        EXPECT_EQ(dialog.result(), 0);
    }
    EXPECT_EQ(g.Pressure, pressure);
    EXPECT_EQ(g.DensityAt760, density760);
    EXPECT_EQ(g.density, density);
    EXPECT_EQ(g.GasLength, length);
    EXPECT_EQ(g.LengthFromArc, 1);
    EXPECT_EQ(g.TuneWithMeanCharge, 0);
    EXPECT_EQ(g.GasMode, 1);
    EXPECT_EQ(g.Thickness(3), thickness);
    EXPECT_EQ(g.SettingMeanCharge, mean);
    EXPECT_EQ(g.LastMeanCharge, last);
    EXPECT_EQ(g.Radius, radius);
    EXPECT_EQ(g.Angle, angle);
    EXPECT_EQ(g.Rigidity, brho);
    EXPECT_EQ(g.ingredients[0].Z, 2);
}

TEST_F(GasEditor, OpeningAppliesThePressureShownAndOkWritesTheCoefficient)
{
    gfs->SetPressure(12.3456);
    {
        TGNSDlg dialog(nullptr, gfs);
        EXPECT_EQ(Text(dialog, "edit_GNSpresureEdit"), "12.346");
        Type(dialog, "edit_GFScoef", "2.5");
        Click(dialog, "pbOk");
        EXPECT_EQ(dialog.result(), 1);
    }
    // The opening applies the pressure as the cell shows it; the
    // coefficient comes with OK.
    EXPECT_EQ(gfs->Pressure, 12.346);
    EXPECT_EQ(gfs->ExchangeCoefficient, 2.5);
    {
        // A pressure a project holds above the cell's 1000 Torr is not cut
        // to 1000 by the opening.
        gfs->SetPressure(1500);
        TGNSDlg dialog(nullptr, gfs);
        Click(dialog, "pbOk");
        EXPECT_EQ(dialog.result(), 1);
        EXPECT_EQ(gfs->Pressure, 1500);
    }
    {
        // Text that is no number leaves pressure, density and length as they
        // are (not 0), and OK names the cell.
        gfs->LengthFromArc = 0;
        const double density = gfs->DensityAt760, length = gfs->GasLength;
        TGNSDlg dialog(nullptr, gfs);
        Type(dialog, "edit_GNSpresureEdit", "-");
        Type(dialog, "edit_GNSdensity", "-");
        Type(dialog, "edit_GFS_REDUCED_LENGTH", "-");
        EXPECT_EQ(gfs->Pressure, 1500);
        EXPECT_EQ(gfs->DensityAt760, density);
        EXPECT_EQ(gfs->GasLength, length);
        boxes.Take();
        Click(dialog, "pbOk");
        const QStringList shown = boxes.Take();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].contains("Pressure (Torr) must be a number from")) << shown[0].toStdString();
        EXPECT_TRUE(shown[0].contains("deduced gas Length (m) must be a number from")) << shown[0].toStdString();
        EXPECT_EQ(dialog.result(), 0);
        // An emptied length reads 0, as typed.
        Type(dialog, "edit_GFS_REDUCED_LENGTH", "");
        EXPECT_EQ(gfs->GasLength, 0);
        Click(dialog, "pbCancel");
    }
    {
        // A typed pressure is taken as typed.
        TGNSDlg dialog(nullptr, gfs);
        Type(dialog, "edit_GNSpresureEdit", "2.3456");
        Click(dialog, "pbOk");
    }
    EXPECT_EQ(gfs->Pressure, 2.3456);
    {
        // OK refused for a bad radius still writes the coefficient; Cancel keeps it.
        TGNSDlg dialog(nullptr, gfs);
        Type(dialog, "edit_Radius", "0.0005");
        Type(dialog, "edit_GFScoef", "0.75");
        Click(dialog, "pbOk");
        EXPECT_EQ(boxes.Take(), QStringList{"Flag Error!|Check cells!\n(Radius or Tweak)"});
        EXPECT_TRUE(dialog.result() == 0);
        Click(dialog, "pbCancel");
    }
    EXPECT_EQ(gfs->ExchangeCoefficient, 0.75);
}

TEST_F(GasEditor, HelpOpensItsPage)
{
    UrlRecorder recorder;
    TGNSDlg dialog(nullptr, gfs);
    Click(dialog, "pbHelp");
    EXPECT_EQ(recorder.opened, QStringList{WebAddress("SiteBase") + "6_2/wavo++_6_2.pdf#page=16"});
}

// The gas form's widgets: each object name found once, of its kind, with
// its text (null where the editor replaces the form's text).
TEST_F(GasEditor, TheFormsWidgets)
{
    const FormEntry widgets[] = {
        {"widget_dipole_base", "QWidget", nullptr},
        {"gB_GasFill", "QGroupBox", "GAS"},
        {"rB_Gas_Yes", "QRadioButton", "Yes"},
        {"rB_Gas_No", "QRadioButton", "No"},
        {"gB_GFS_ChargeBox", "QGroupBox", "Charge states"},
        {"label_GFS_S15", "QLabel", "Calculate Brho AFTER GFS using:"},
        {"label_13", "QLabel", "Brho"},
        {"rB_GFS_setCharge", "QRadioButton", "Use Setting Charge state\nfor the Block (Z-Q)"},
        {"label_GFS_BrhoSet", "QLabel", nullptr},
        {"label_14", "QLabel", "Tm"},
        {"rB_GFS_meanCharge", "QRadioButton", "Mean Charge of\nsetting fragment\nafter separator"},
        {"label_GFS_Qmean", "QLabel", nullptr},
        {"label_GFS_BrhoMean", "QLabel", nullptr},
        {"label_GFS_S14", "QLabel", "Tm"},
        {"gB_GFS_S1", "QGroupBox", "Gas system"},
        {"label_GFS_s2", "QLabel", "Choose gas    "},
        {"pB_GNS_gas", "QPushButton", nullptr},
        {"label_GFS_s3", "QLabel", "Pressure ="},
        {"edit_GNSpresureEdit", "QLineEdit", nullptr},
        {"label_24", "QLabel", "Torr"},
        {"label_GFS_s4", "QLabel", "Density (@ 760 Torr) ="},
        {"edit_GNSdensity", "QLineEdit", nullptr},
        {"label_26", "QLabel", "mg/cm<sup>3</sup>"},
        {"label_GFS_s7", "QLabel", "deduced gas Thickness ="},
        {"label_GFS_reducedThick", "QLabel", nullptr},
        {"label_GFS_s9", "QLabel", "mg/cm<sup>2</sup>"},
        {"label_GFS_s8", "QLabel", "deduced gas Length ="},
        {"edit_GFS_REDUCED_LENGTH", "QLineEdit", nullptr},
        {"label_GFS_s10", "QLabel", "m"},
        {"label_GFS_s12", "QLabel", "Charge exchange coef ="},
        {"edit_GFScoef", "QLineEdit", nullptr},
        {"cB_GFSautomatically", "QCheckBox", "Calculate length automatically (from angle && radius)"},
        {"pB_GASFILLED_CALC_DENSITY", "QPushButton", "  Calculate density"},
        // The dipole panel and the common panel lie in the window too.
        {"gB_dipole", "QGroupBox", "Dispersive block (M-dipole)"},
        {"groupBox_properties", "QGroupBox", "Optical block properties and data"},
    };
    TGNSDlg dialog(nullptr, gfs);
    CheckFormEntries(dialog, widgets);
    EXPECT_EQ(dialog.windowTitle(), "GFS");
    EXPECT_FALSE(dialog.windowIcon().isNull());
    EXPECT_EQ(Get<QLabel>(dialog, "label_GFS_s2")->buddy(), Get<QWidget>(dialog, "pB_GNS_gas"));
    EXPECT_FALSE(Get<QPushButton>(dialog, "pB_GASFILLED_CALC_DENSITY")->icon().isNull());
    EXPECT_EQ(Text(dialog, "edit_GFScoef"), "1");
    // The dipole panel lies on the left of the gas panels, both visible.
    dialog.show();
    EXPECT_LT(Get<QWidget>(dialog, "widget_dipole")->mapTo(&dialog, QPoint(0, 0)).x(),
              Get<QWidget>(dialog, "gB_GFS_S1")->mapTo(&dialog, QPoint(0, 0)).x());
}

// The common panel lies over the placeholder on the right of the dipole
// group at the opening size and after every resize; the first resize moves
// it two pixels to the left.
TEST_F(GasEditor, TheCommonPanelFollowsTheWindow)
{
    TGNSDlg dialog(nullptr, gfs);
    panel_placement::ExpectPanelFollowsResizes(dialog, -2);
    Click(dialog, "pbCancel");
}

} // namespace
