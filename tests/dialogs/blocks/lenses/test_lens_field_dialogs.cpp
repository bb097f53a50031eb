// The multipole and electrostatic-quadrupole editors with their effective-
// length and field-calibration dialogs. Hand values: calibration lookups by
// Lagrange interpolation on a small table written here; thick-lens matrices
// from K. L. Brown, "A first- and second-order matrix theory for the design
// of beam transport systems and charged particle spectrometers", SLAC-75
// (1982): focusing plane cos(psi), sin(psi)/sqrt(k), -sqrt(k) sin(psi),
// defocusing plane with cosh and sinh, psi = L_eff sqrt(k).
#include "dialogs/blocks/lenses/tequad_dlg.h"
#include "dialogs/blocks/lenses/tmultipole_dlg.h"
#include "dialogs/blocks/lenses/tquad_calibr.h"
#include "dialogs/blocks/lenses/tquad_eff_len.h"
#include "dialogs/blocks/matrices/tmatrix_global2_dlg.h"
#include "optics/block_dipole.h"
#include "optics/block_drift.h"

#include "tests/dialogs/blocks/sub_dialog_support.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cmath>

using namespace gui_test;

namespace {

// I = 0, 10, 20, 30 A against B = 0, 2, 3.9, 5.7 kG.
const char QuadTable[] = "2 4\n0 0\n10 2\n20 3.9\n30 5.7\n";
// B(15 A) through the first three rows (Lagrange weights -0.125, 0.75,
// 0.375) and the current at that field, the parabola of I against B through
// the same rows.
const double B15 = 2 * 0.75 + 3.9 * 0.375;
const double I15 = 10 * B15 * (B15 - 3.9) / (2 * -1.9) + 20 * B15 * (B15 - 2) / (3.9 * 1.9);

class LensDialogTest : public SubDialogTest
{
protected:
    // A dipole tuned to brho before the lens gives the setting fragment's
    // rigidity at the lens.
    BLOCK_Drift *Lens(int kind, double brho = 2.5)
    {
        auto *d = static_cast<BLOCK_D *>(MakeBlock(BLOCK::Dipole, "D1", nullptr));
        d->Radius = 3;
        d->Angle = 45;
        d->SetBrho(brho);
        auto *q = static_cast<BLOCK_Drift *>(MakeBlock(BLOCK::Drift, "Q1", nullptr));
        q->SetDriftKind(kind);
        q->length = 0.5;
        return q;
    }
    void Calibrate(BLOCK_Drift *q, const char *name, const std::string &text)
    {
        if (!text.empty()) WriteText(calibrations + "/" + name, text);
        QByteArray stored(name);
        q->SetCalibrationFile(stored.data());
    }
    // A quadrupole of 0.5 m effective length (kept as typed) and 5 cm
    // radius at 2.5 T m: 5 kG is k = B / (a Brho) = 0.5 T / (0.05 m * 2.5 T m)
    // = 4 m^-2.
    BLOCK_Drift *ThickLens(double field)
    {
        BLOCK_Drift *q = Lens(BLOCK_Drift::Multipole, 2.5);
        q->LeffMode = 1;
        q->EffectiveLength = 0.5;
        q->QuadField = field;
        q->QuadRadius = 5;
        return q;
    }
    // The block's matrix dialog, when it opens, is cancelled.
    static Answer CancelMatrixDialog()
    {
        return WhenShown<TMatrixGlobal2Dlg>(
            [](TMatrixGlobal2Dlg *d) { d->findChild<QPushButton *>("pbCancel")->click(); });
    }
    static void Type(QWidget &d, const char *name, const QString &text)
    {
        Get<QLineEdit>(d, name)->setText(text);
    }
    // The first-order matrix of a thick lens of strength k = 4 m^-2 and
    // L_eff = 0.5 m (psi = 1), in mm and mrad, focusing in x for focusX;
    // tolerance: the precision of the cells the values went through.
    static void ExpectThickLens(const OPTICAL_MATRIX &R, bool focusX, double tol = 1e-9)
    {
        const int p = focusX ? 0 : 2, q = focusX ? 2 : 0;
        EXPECT_EQ(R.Unit, 0);
        EXPECT_NEAR(R(p, p), std::cos(1.0), tol);
        EXPECT_NEAR(R(p, p + 1), 0.5 * std::sin(1.0), tol);
        EXPECT_NEAR(R(p + 1, p), -2 * std::sin(1.0), tol);
        EXPECT_NEAR(R(p + 1, p + 1), std::cos(1.0), tol);
        EXPECT_NEAR(R(q, q), std::cosh(1.0), tol);
        EXPECT_NEAR(R(q, q + 1), 0.5 * std::sinh(1.0), tol);
        EXPECT_NEAR(R(q + 1, q), 2 * std::sinh(1.0), tol);
    }
};

// ---------------------------------------------------------------------------
// Field calibration

TEST_F(LensDialogTest, CalibrationConvertsFieldAndCurrentBothWays)
{
    BLOCK_Drift *q = Lens(BLOCK_Drift::Multipole);
    Calibrate(q, "quad.cal", QuadTable);
    double field = 0;
    TQuadCalibr dialog(nullptr, q, &field);
    EXPECT_TRUE(boxes.Take().isEmpty());
    ASSERT_TRUE(dialog.Table().HasTable());
    EXPECT_TRUE(Get<QRadioButton>(dialog, "rB_Q_I")->isEnabled());
    // The current typed: the field follows.
    Click(dialog, "rB_Q_I");
    EXPECT_EQ(dialog.Selected(), 1);
    struct Case
    {
        double current, field;
    } byCurrent[] = {{15, B15}, {-15, -B15}, {40, 3.9 + 1.8 * 2}, {-40, -7.5}};
    for (const Case &c : byCurrent) {
        Type(dialog, "edit_Q_I", QString::number(c.current));
        EXPECT_NEAR(dialog.Value(0), c.field, 1e-12) << c.current;
    }
    // The field typed: the current follows and is shown with 3 decimals.
    Click(dialog, "rB_Q_B");
    Type(dialog, "edit_Q_B", QString::number(B15));
    EXPECT_NEAR(dialog.Value(1), I15, 1e-9);
    EXPECT_EQ(Get<QLineEdit>(dialog, "edit_Q_I")->text(), "15.005");
    Type(dialog, "edit_Q_B", QString::number(-B15));
    EXPECT_NEAR(dialog.Value(1), -I15, 1e-9);
    Click(dialog, "pbOk");
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_NEAR(field, -B15, 1e-12);
}

TEST_F(LensDialogTest, CalibrationRefusesBadTablesAndIsQuietWithoutAFile)
{
    // Each refusal names what is wrong below the box's text: the first
    // line, the line of a short point, a value that is no number, the cut
    // end.
    const struct
    {
        const char *text, *why;
    } bad[] = {{"2 1\n0 0\n", "Line 1"},                                   // one data row
               {"1 4\n0\n10\n20\n30\n", "Line 1"},                         // one column
               {"3 4\n0 0 0\n10\n20 3.9 1\n30 5.7 1\n", "Line 3 \"10\""}, // a token missing
               {"2 4\n0 0\n10 nan\n20 3.9\n30 5.7\n", "Line 3 \"10 nan\""}, // no number
               {"2 9\n0 0\n10 2\n", "The file ends after 2 of its 9 points"}};
    for (const auto &b : bad) {
        const char *text = b.text;
        BLOCK_Drift *q = Lens(BLOCK_Drift::Multipole);
        Calibrate(q, "bad.cal", text);
        double field = 1;
        QStringList below;
        BoxWatch details([&below](QMessageBox *box) { below << box->informativeText(); }, true);
        TQuadCalibr dialog(nullptr, q, &field);
        EXPECT_EQ(boxes.Take(), QStringList{"Bad format!|File: " + calibrations + "/bad.cal"}) << text;
        ASSERT_EQ(below.size(), 1) << text;
        EXPECT_TRUE(below[0].startsWith(b.why)) << below[0].toStdString();
        EXPECT_FALSE(Get<QRadioButton>(dialog, "rB_Q_I")->isEnabled()) << text;
        EXPECT_TRUE(Get<QLineEdit>(dialog, "edit_Q_I")->isHidden()) << text;
    }
    BLOCK_Drift *q = Lens(BLOCK_Drift::Multipole);
    double field = 4.5;
    TQuadCalibr dialog(nullptr, q, &field);
    EXPECT_TRUE(boxes.Take().isEmpty());
    EXPECT_FALSE(Get<QRadioButton>(dialog, "rB_Q_I")->isEnabled());
    EXPECT_TRUE(Get<QLineEdit>(dialog, "edit_Q_I")->isHidden());
    Type(dialog, "edit_Q_B", "3.25");
    Click(dialog, "pbOk");
    EXPECT_EQ(field, 3.25);
}

// ---------------------------------------------------------------------------
// Effective length

TEST_F(LensDialogTest, EffectiveLengthModeAndCoefficient)
{
    BLOCK_Drift *q = Lens(BLOCK_Drift::Multipole);
    q->length = 0.4;
    q->QuadRadius = 5;
    q->QuadField = 5;
    q->LeffMode = 1;
    q->LeffCoef = 0.3;
    // Cancel changes nothing.
    {
        TQuadEffLen dialog(nullptr, q);
        EXPECT_TRUE(Get<QLineEdit>(dialog, "edit_LEFF_COEF")->isReadOnly());
        Click(dialog, "rB_LEFF_CALC");
        EXPECT_FALSE(Get<QLineEdit>(dialog, "edit_LEFF_COEF")->isReadOnly());
        Type(dialog, "edit_LEFF_COEF", "0.9");
        Click(dialog, "pbCancel");
        EXPECT_EQ(q->LeffMode, 1);
        EXPECT_EQ(q->LeffCoef, 0.3);
    }
    // Through the multipole editor: L + a coef = 0.4 + 0.05 * 0.7 = 0.435 m.
    TMultipoleDlg multipole(nullptr, q);
    {
        Answer effLen = WhenShown<TQuadEffLen>([](TQuadEffLen *d) {
            d->findChild<QRadioButton *>("rB_LEFF_CALC")->click();
            d->findChild<QLineEdit *>("edit_LEFF_COEF")->setText("0.7");
            d->findChild<QPushButton *>("pbOk")->click();
        });
        Click(multipole, "pB_QUAD_LEFF");
    }
    EXPECT_EQ(q->LeffMode, 2);
    EXPECT_NEAR(q->EffectiveLength, 0.435, 1e-12);
    EXPECT_TRUE(Get<QPushButton>(multipole, "pB_QUAD_LEFF")->text().endsWith("[c=0.70]"));
    EXPECT_EQ(Get<QLineEdit>(multipole, "edit_QUAD_LEFF")->text().toDouble(), 0.435);
    // The accepted effective length survives the multipole's Cancel.
    Click(multipole, "pbCancel");
    EXPECT_NEAR(q->EffectiveLength, 0.435, 1e-12);
    // Mode 3, which cannot be chosen here, stays on OK.
    q->LeffMode = 3;
    TQuadEffLen dialog(nullptr, q);
    EXPECT_TRUE(Get<QRadioButton>(dialog, "rB_LEFF_FILE")->isChecked());
    EXPECT_FALSE(Get<QRadioButton>(dialog, "rB_LEFF_FILE")->isEnabled());
    Click(dialog, "pbOk");
    EXPECT_EQ(q->LeffMode, 3);
    EXPECT_NEAR(q->LeffCoef, 0.7, 1e-12);
}

// ---------------------------------------------------------------------------
// Magnetic multipole

TEST_F(LensDialogTest, MultipoleMatrixFromFieldRadiusAndRigidity)
{
    BLOCK_Drift *q = ThickLens(5);
    q->CorrespondBrho = 2.5;
    TMultipoleDlg dialog(nullptr, q);
    EXPECT_NEAR(dialog.CurrentBrho(), 2.5, 1e-9);
    EXPECT_EQ(dialog.windowTitle(), "Multipole: Q1");
    {
        Answer matrix = CancelMatrixDialog();
        Click(dialog, "pB_QUAD_CALCULATE_OM");
    }
    EXPECT_TRUE(dialog.MatrixChanged());
    EXPECT_FALSE(dialog.Edited());
    Click(dialog, "pbOk");
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_TRUE(boxes.Take().isEmpty());
    ExpectThickLens(q->Maps.Own, true);
}

TEST_F(LensDialogTest, MultipoleRescalesFieldsAndOrdersBounds)
{
    BLOCK_Drift *q = Lens(BLOCK_Drift::Multipole, 2.5);
    q->QuadField = 4;
    q->SextField = 1;
    q->CorrespondBrho = 2;
    q->FieldFit.Use = q->FieldFit.Gate = 1;
    TMultipoleDlg dialog(nullptr, q);
    // Scaled by 2.5 / 2.
    Click(dialog, "pB_QUAD_CALCULATE_B");
    EXPECT_NEAR(q->QuadField, 5, 1e-9);
    EXPECT_NEAR(q->SextField, 1.25, 1e-9);
    EXPECT_NEAR(q->CorrespondBrho, 2.5, 1e-9);
    EXPECT_TRUE(dialog.Edited());
    // A reference rigidity of 0 is taken at the block's floor, 0.001 T m.
    Type(dialog, "edit_QUAD_BRHO_SET", "0");
    Click(dialog, "pB_QUAD_CALCULATE_B");
    EXPECT_NEAR(q->QuadField, 5 * 2500, 1e-6);
    EXPECT_TRUE(std::isfinite(q->SextField));
    // Bounds typed as 10 and 5 reach the block with the next read.
    Type(dialog, "edit_QUAD_BOUNDL", "10");
    Type(dialog, "edit_QUAD_BOUNDU", "5");
    Type(dialog, "edit_QUAD_R", "6");
    EXPECT_EQ(q->FieldFit.Lower, 5);
    EXPECT_EQ(q->FieldFit.Upper, 10);
}

TEST_F(LensDialogTest, MultipoleCancelRestoresTheOpening)
{
    BLOCK_Drift *q = Lens(BLOCK_Drift::Multipole, 2.5);
    q->length = 0.7;
    q->enabled = false; // the stored length survives a disabled block
    q->LeffMode = 1;
    q->EffectiveLength = 0.6;
    q->QuadField = 3;
    q->QuadRadius = 4;
    q->SextField = 0.5;
    q->SextRadius = 6;
    q->CorrespondBrho = 2.2;
    q->UpdateMode = 1;
    q->FieldFit.Lower = -1;
    q->FieldFit.Upper = 1;
    q->FieldFit.Use = 1;
    q->Maps.ChangeUnits(1);
    TMultipoleDlg dialog(nullptr, q);
    EXPECT_EQ(Get<QLineEdit>(dialog, "edit_QUAD_L_BLOCK")->text().toDouble(), 0.7);
    Type(dialog, "edit_QUAD_L_BLOCK", "1.5");
    Type(dialog, "edit_QUAD_LEFF", "1.1");
    Type(dialog, "edit_QUAD_B", "9");
    Type(dialog, "edit_QUAD_R", "2");
    Type(dialog, "edit_SEXT_B", "7");
    Type(dialog, "edit_SEXT_R", "1");
    Type(dialog, "edit_QUAD_BRHO_SET", "3");
    Type(dialog, "edit_QUAD_BOUNDL", "-8");
    Click(dialog, "cB_QUAD_SECONDORDER");
    Click(dialog, "rB_QUAD_RECALC_KEEP_B");
    // The radio button alone writes nothing; the next refresh takes the mode.
    EXPECT_EQ(q->UpdateMode, 1);
    Click(dialog, "cB_QUAD_FITUSE");
    EXPECT_EQ(q->length, 1.5);
    EXPECT_EQ(q->SecondOrderOn, 1);
    EXPECT_EQ(q->UpdateMode, 2);
    Click(dialog, "pbCancel");
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(q->length, 0.7);
    EXPECT_EQ(q->EffectiveLength, 0.6);
    EXPECT_EQ(q->QuadField, 3);
    EXPECT_EQ(q->QuadRadius, 4);
    EXPECT_EQ(q->SextField, 0.5);
    EXPECT_EQ(q->SextRadius, 6);
    EXPECT_EQ(q->CorrespondBrho, 2.2);
    EXPECT_EQ(q->SecondOrderOn, 0);
    EXPECT_EQ(q->UpdateMode, 1);
    EXPECT_EQ(q->FieldFit.Lower, -1);
    EXPECT_EQ(q->FieldFit.Use, 1);
    EXPECT_EQ(q->Maps.Own.Unit, 0);
    EXPECT_TRUE(boxes.Take().isEmpty()); // no matrix was computed
}

TEST_F(LensDialogTest, MultipoleOkAsksToRecalculateAndCancelKeepsTheOpeningMatrix)
{
    // The thick lens at 2 kG, to be set to 5 kG (k = 4 m^-2), in a block
    // that recomputes its matrix whenever it is read (update mode 2).
    BLOCK_Drift *q = ThickLens(2);
    q->UpdateMode = 2;
    {
        TMultipoleDlg dialog(nullptr, q);
        dialog.show();
        Type(dialog, "edit_QUAD_B", "5");
        EXPECT_FALSE(Get<QLabel>(dialog, "label_MULIT_STAT1")->isHidden());
        // No: the dialog stays open with the edit in the block.
        boxes.answers["Recalculate?"] = QMessageBox::No;
        Click(dialog, "pbOk");
        EXPECT_EQ(boxes.Take(),
                  QStringList("Recalculate?|Some dialog cells has been edited,\nbut the Matrix was "
                              "not recalculated.\nDou you want to recalculate?"));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(q->QuadField, 5);
        // Yes: the matrix of 5 kG, then OK.
        boxes.answers["Recalculate?"] = QMessageBox::Yes;
        {
            Answer matrix = CancelMatrixDialog();
            Click(dialog, "pbOk");
        }
        EXPECT_EQ(boxes.Take().size(), 1);
        EXPECT_EQ(dialog.result(), 1);
        ExpectThickLens(q->Maps.Own, true);
    }
    // Edits cancelled without a calculation: every read recomputed the matrix
    // from the edited field, but Cancel gives back the matrix of the opening
    // with its values, and says nothing.
    {
        TMultipoleDlg dialog(nullptr, q);
        Type(dialog, "edit_QUAD_B", "-5");
        Type(dialog, "edit_QUAD_R", "5.0");
        EXPECT_GT(q->Maps.Own(0, 0), 1); // the matrix of -5 kG defocuses x
        Click(dialog, "pbCancel");
        EXPECT_EQ(q->QuadField, 5);
        EXPECT_TRUE(boxes.Take().isEmpty());
        ExpectThickLens(q->Maps.Own, true);
    }
    // A matrix calculated and then cancelled stays, with a warning.
    TMultipoleDlg dialog(nullptr, q);
    Type(dialog, "edit_QUAD_B", "-5");
    {
        Answer matrix = CancelMatrixDialog();
        Click(dialog, "pB_QUAD_CALCULATE_OM");
    }
    Click(dialog, "pbCancel");
    EXPECT_EQ(q->QuadField, 5);
    EXPECT_EQ(boxes.Take(),
              QStringList("Check the matrix!|Some dialog cells has been edited,\nthe Matrix has been "
                          "recalculated.\nBut with cancellation, \nthe new values were not saved!"));
    ExpectThickLens(q->Maps.Own, false);
}

TEST_F(LensDialogTest, MultipoleWithALinkedMapComputesNothing)
{
    BLOCK_Drift *q = Lens(BLOCK_Drift::Multipole);
    QByteArray map("map.txt");
    q->SetMatrixFile(map.data());
    q->UpdateMode = 2;
    TMultipoleDlg dialog(nullptr, q);
    EXPECT_EQ(q->UpdateMode, 0);
    EXPECT_TRUE(Get<QRadioButton>(dialog, "rB_QUAD_RECALC_NOACTION")->isChecked());
    EXPECT_FALSE(Get<QRadioButton>(dialog, "rB_QUAD_RECALC_KEEP_B")->isEnabled());
    EXPECT_FALSE(Get<QPushButton>(dialog, "pB_QUAD_CALCULATE_OM")->isEnabled());
    EXPECT_FALSE(Get<QLabel>(dialog, "label_MULIT_STAT2")->isHidden());
    Type(dialog, "edit_QUAD_B", "2");
    Click(dialog, "pbCancel");
    EXPECT_EQ(q->UpdateMode, 2);
    EXPECT_TRUE(boxes.Take().isEmpty());
}

TEST_F(LensDialogTest, MultipoleShowsTheCoilCurrent)
{
    BLOCK_Drift *q = Lens(BLOCK_Drift::Multipole);
    q->QuadField = -B15;
    TMultipoleDlg none(nullptr, q);
    EXPECT_EQ(Get<QLabel>(none, "label_MULTI_I_VALUE")->text(), "no calibration file");
    Calibrate(q, "quad.cal", QuadTable);
    TMultipoleDlg dialog(nullptr, q);
    EXPECT_EQ(Get<QLabel>(dialog, "label_MULTI_I_VALUE")->text(), "-15.00 A");
    // An accepted calibration hands its field to the block.
    {
        Answer calibr = WhenShown<TQuadCalibr>([](TQuadCalibr *d) {
            d->findChild<QLineEdit *>("edit_Q_B")->setText("3.9");
            d->findChild<QPushButton *>("pbOk")->click();
        });
        Click(dialog, "pB_QUAD_CALIBRATION");
    }
    EXPECT_EQ(q->QuadField, 3.9);
    EXPECT_EQ(Get<QLabel>(dialog, "label_MULTI_I_VALUE")->text(), "+20.00 A");
}

// ---------------------------------------------------------------------------
// Electrostatic quadrupole

TEST_F(LensDialogTest, ElectrostaticQuadrupoleMatrix)
{
    // k = 2U / (r^2 E rho): 10 kV, 5 cm and 2 MJ/C give 4 m^-2. The chain's
    // electric rigidity e is what it is, so the voltage is 10 kV * e / 2 MJ/C.
    BLOCK_Drift *q = Lens(BLOCK_Drift::ElectrostaticQuad);
    const double e = q->ElectricRigidity();
    ASSERT_GT(e, 0);
    q->LeffMode = 1;
    q->EffectiveLength = 0.5;
    q->QuadRadius = 5;
    struct Case
    {
        double voltage;
        int shape; // 1 focusing in x, -1 in y, 0 a drift
    } cases[] = {{10 * e / 2e6, 1}, {-10 * e / 2e6, -1}, {0, 0}};
    for (const Case &c : cases) {
        q->Voltage = c.voltage;
        TEQuadDlg dialog(nullptr, q);
        EXPECT_NEAR(dialog.CurrentErho(), e, 1e-6);
        {
            Answer matrix = CancelMatrixDialog();
            Click(dialog, "pB_QUAD_CALCULATE_OM");
        }
        Click(dialog, "pbOk");
        EXPECT_EQ(dialog.result(), 1);
        const OPTICAL_MATRIX &R = q->Maps.Own;
        if (c.shape != 0) {
            // The voltage cell holds 6 digits.
            ExpectThickLens(R, c.shape > 0, 1e-6);
        } else {
            EXPECT_EQ(R.Unit, 0);
            EXPECT_NEAR(R(0, 1), 0.5, 1e-12);
            EXPECT_NEAR(R(2, 3), 0.5, 1e-12);
            EXPECT_NEAR(R(0, 0), 1, 1e-12);
            EXPECT_NEAR(R(1, 0), 0, 1e-12);
        }
    }
    EXPECT_TRUE(boxes.Take().isEmpty());
}

TEST_F(LensDialogTest, ElectrostaticQuadrupoleRescalesTheVoltage)
{
    BLOCK_Drift *q = Lens(BLOCK_Drift::ElectrostaticQuad);
    q->Voltage = 8;
    TEQuadDlg dialog(nullptr, q);
    EXPECT_FALSE(dialog.windowIcon().isNull());
    const double e = dialog.CurrentErho();
    // 8 kV set for 2/3 of the current rigidity (as 2 MJ/C to 3 MJ/C): 12 kV.
    Type(dialog, "edit_QUAD_BRHO_SET", QString::number(e * 1e-6 * 2 / 3, 'g', 17));
    const bool edited = dialog.Edited();
    Click(dialog, "pB_QUAD_CALCULATE_B");
    EXPECT_NEAR(q->Voltage, 12, 1e-9);
    EXPECT_NEAR(q->CorrespondErho, e, 1e-9);
    EXPECT_EQ(dialog.Edited(), edited);
    // A reference of 0 is taken at the block's floor, 0.01 J/C.
    Type(dialog, "edit_QUAD_BRHO_SET", "0");
    Type(dialog, "edit_QUAD_B", "1");
    Click(dialog, "pB_QUAD_CALCULATE_B");
    EXPECT_NEAR(q->Voltage, e / 0.01, 1e-6 * e);
}

TEST_F(LensDialogTest, ElectrostaticQuadrupoleKeysAndCancelGivesBackTheOpeningMatrix)
{
    BLOCK_Drift *q = Lens(BLOCK_Drift::ElectrostaticQuad);
    q->length = 0.8;
    q->enabled = false;
    q->Voltage = 3;
    q->QuadRadius = 4;
    q->FieldFit.Upper = 7;
    // Every read recomputes the matrix (update mode 2); Cancel gives back the
    // matrix of the opening.
    q->UpdateMode = 2;
    q->LeffMode = 1;
    q->EffectiveLength = 0.8;
    q->CalcMatrix(false);
    q->Maps.ChangeUnits(0);
    const OPTICAL_MATRIX opening = q->Maps.Own;
    q->Maps.ChangeUnits(1);
    TEQuadDlg dialog(nullptr, q);
    dialog.show();
    Type(dialog, "edit_QUAD_B", "6");
    // The keypad Enter does nothing.
    QTest::keyClick(&dialog, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(q->Voltage, 6);
    // The bounds reach the block with the next edit of another cell.
    Type(dialog, "edit_QUAD_BOUNDU", "-3");
    Type(dialog, "edit_QUAD_BOUNDL", "1");
    EXPECT_EQ(q->FieldFit.Upper, 7);
    Type(dialog, "edit_QUAD_L_BLOCK", "2");
    Type(dialog, "edit_QUAD_R", "9");
    EXPECT_EQ(q->FieldFit.Lower, -3);
    EXPECT_EQ(q->FieldFit.Upper, 1);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(q->length, 0.8);
    EXPECT_EQ(q->Voltage, 3);
    EXPECT_EQ(q->QuadRadius, 4);
    EXPECT_EQ(q->FieldFit.Upper, 7);
    EXPECT_EQ(q->Maps.Own.Unit, 0);
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) EXPECT_NEAR(q->Maps.Own(i, j), opening(i, j), 1e-12) << i << j;
    EXPECT_TRUE(boxes.Take().isEmpty());
}

} // namespace
