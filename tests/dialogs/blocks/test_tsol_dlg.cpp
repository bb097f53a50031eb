// The solenoid editor: the coupling of field and current through the coil
// (hand values and the textbook finite solenoid), the geometry check, the
// tweak, the charge state, what Cancel, Esc and the close button give back,
// and the tuning with its field scan.
#include "dialogs/blocks/tweak_timers.h"
#include "dialogs/main_window_recorder.h"
#include "support/box_answerer.h"
#include "tests/transmission/matter_fixture.h"

#include "core/state/options_record.h"
#include "dialogs/blocks/lenses/tsol_dlg.h"
#include "files/ini_settings.h"
#include "optics/block_drift.h"
#include "optics/block_sol.h"
#include "plot/tgraph.h"
#include "widgets/small_widgets.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Records the title of every message box that opens and answers it with OK.
class BoxRecorder
{
public:
    QStringList titles, texts;

private:
    BoxWatch watch{[this](QMessageBox *box) {
        titles << box->windowTitle();
        texts << box->text();
        box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->reject();
    }};
};

// A solenoid behind the dipole of the matter fixture (42S from 48Ca at
// 140 MeV/u), then a 20 m drift to the tuning's reference point.
class SolenoidDialogTest : public MatterTransportTest
{
protected:
    SolenoidDialogTest() : MatterTransportTest(0.2) {}
    BLOCK_Sol *sol = nullptr;
    BLOCK_Drift *drift = nullptr;
    void SetUp() override
    {
        MatterTransportTest::SetUp();
        sol = static_cast<BLOCK_Sol *>(MakeBlock(BLOCK::Solenoid, "Solenoid", nullptr));
        drift = static_cast<BLOCK_Drift *>(MakeBlock(BLOCK::Drift, "Focus", nullptr));
        drift->SetLength(20, false);
        drift->CalcMatrix(false);
        Layout();
    }
    template <class T> T *Child(QWidget *w, const char *name)
    {
        T *c = w->findChild<T *>(name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
};

} // namespace

TEST_F(SolenoidDialogTest, FieldAndCurrentFollowEachOtherThroughTheCoil)
{
    sol->Coil.Mode = 1;
    TSolDlg d(nullptr, sol);
    EXPECT_EQ(d.windowTitle(), "Solenoid");
    EXPECT_EQ(d.IndependentRow(), 1);
    Child<QLineEdit>(&d, "edit_SOL_MAconst")->setText("0.03618");
    Child<QLineEdit>(&d, "edit_SOL_COIL")->setText("0.5944");
    Child<QLineEdit>(&d, "edit_SOL_EFF_RADIUS")->setText("0.21");
    Child<QDoubleSpinBox>(&d, "sb_BW_I")->setValue(59);
    // By hand: MA = 0.03618 T/A * 59 A = 2.13462 T; F = 0.5944 / sqrt(0.21^2 + 0.2972^2) = 1.63339;
    // B_max = F MA = 3.48667 T.
    EXPECT_EQ(Child<QLabel>(&d, "label_SOL_MA")->text(), "2.13462");
    EXPECT_NEAR(sol->Coil.CoilFactor(), 1.63339, 1e-5);
    EXPECT_NEAR(sol->Coil.Field, 3.48666, 2e-5);
    EXPECT_NEAR(Child<QDoubleSpinBox>(&d, "sb_BW_B")->value(), 3.487, 1e-9); // shown with 3 decimals

    Child<QRadioButton>(&d, "rB_BW_B")->click();
    EXPECT_EQ(sol->Coil.Mode, 0);
    EXPECT_TRUE(Child<QDoubleSpinBox>(&d, "sb_BW_I")->isReadOnly());
    Child<QDoubleSpinBox>(&d, "sb_BW_B")->setValue(3.48666);
    EXPECT_NEAR(sol->Coil.Current, 59, 1e-3);

    // With MAconst = mu0 N / (2 L) the maximum field is the centre field of a finite solenoid,
    // mu0 N I / sqrt(L^2 + 4 R^2) (N = 1200 turns, L = 0.5944 m, R = 0.21 m, I = 59 A).
    const double mu0 = 4e-7 * M_PI, N = 1200, L = 0.5944, R = 0.21;
    Child<QRadioButton>(&d, "rB_BW_I")->click();
    Child<QLineEdit>(&d, "edit_SOL_MAconst")->setText(QString::number(mu0 * N / (2 * L), 'g', 17));
    Child<QDoubleSpinBox>(&d, "sb_BW_I")->setValue(58);
    Child<QDoubleSpinBox>(&d, "sb_BW_I")->setValue(59);
    EXPECT_NEAR(sol->Coil.Field, mu0 * N * 59 / std::sqrt(L * L + 4 * R * R), 1e-12);
}

// The field row ends at the coil field a project file keeps (the reader
// refuses a field beyond o_solenoid::MostField): a current that asks more
// gives that field and the current that belongs to it, so OK never stores
// a setting the project could not read back.
// The value rows read a number typed with the locale's decimal comma.
TEST_F(SolenoidDialogTest, TheValueRowsTakeANumberTypedWithADecimalComma)
{
    TSolDlg d(nullptr, sol);
    for (const char *name : {"sb_BW_B", "sb_BW_I"}) {
        auto *spin = qobject_cast<DoubleSpinBox *>(Child<QDoubleSpinBox>(&d, name));
        ASSERT_NE(spin, nullptr) << name;
        spin->setLocale(QLocale(QLocale::German));
        EXPECT_DOUBLE_EQ(spin->valueFromText("1,5"), 1.5) << name;
    }
}

TEST_F(SolenoidDialogTest, ACurrentBeyondTheKeptFieldTakesTheFieldAtItsEnd)
{
    sol->Coil.Mode = 1;
    TSolDlg d(nullptr, sol);
    EXPECT_EQ(Child<QDoubleSpinBox>(&d, "sb_BW_B")->maximum(), o_solenoid::MostField);
    Child<QLineEdit>(&d, "edit_SOL_MAconst")->setText("0.03618");
    Child<QLineEdit>(&d, "edit_SOL_COIL")->setText("0.5944");
    Child<QLineEdit>(&d, "edit_SOL_EFF_RADIUS")->setText("0.21");
    // 59 A give 3.48666 T (hand value above); 5000 A would ask about 295 T.
    Child<QDoubleSpinBox>(&d, "sb_BW_I")->setValue(5000);
    EXPECT_EQ(sol->Coil.Field, o_solenoid::MostField);
    // I = B / (F MAconst) with F = 1.63339.
    EXPECT_NEAR(sol->Coil.Current, o_solenoid::MostField / (1.63339 * 0.03618), 0.05);
    EXPECT_NEAR(Child<QDoubleSpinBox>(&d, "sb_BW_I")->value(), sol->Coil.Current, 1e-3);
}

TEST_F(SolenoidDialogTest, GeometryIsCheckedOnOkAndModernModeCentresTheCoil)
{
    BoxRecorder boxes;
    MainWindowRecorder main;
    TSolDlg d(nullptr, sol);
    d.show();
    auto *modern = Child<QCheckBox>(&d, "cB_SOLENOID_MODERN");
    if (modern->isChecked()) modern->click(); // classic mode: the halves are free
    Child<QLineEdit>(&d, "edit_SOL_COIL")->setText("0.62");
    Child<QLineEdit>(&d, "edit_SOL_1HALF")->setText("0.30");
    Child<QLineEdit>(&d, "edit_SOL_2HALF")->setText("0.31");
    EXPECT_FALSE(d.CheckGeometry());
    Child<QPushButton>(&d, "pbOk")->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(boxes.titles.size(), 2);
    Child<QLineEdit>(&d, "edit_SOL_1HALF")->setText("0.31");
    EXPECT_TRUE(d.CheckGeometry());
    EXPECT_EQ(Child<QLabel>(&d, "label_SOL_BLOCK_LENGTH")->text(), "0.62");

    // An emptied cell reached the block as 0 while typed; OK names it and stays.
    Child<QLineEdit>(&d, "edit_SOL_EFF_RADIUS")->setText("");
    Child<QPushButton>(&d, "pbOk")->click();
    EXPECT_TRUE(d.isVisible());
    ASSERT_EQ(boxes.texts.size(), 3);
    EXPECT_EQ(boxes.texts[2], "Effective radius (m) must be a number from 0 to 10000: the value in force is kept.");
    Child<QLineEdit>(&d, "edit_SOL_EFF_RADIUS")->setText("0.21");

    Child<QLineEdit>(&d, "edit_SOL_2HALF")->setText("0.5");
    modern->click();
    EXPECT_EQ(sol->DriftMode, 0);
    EXPECT_EQ(sol->Coil.FirstHalf, 0.31);
    EXPECT_EQ(sol->Coil.SecondHalf, 0.31);
    EXPECT_TRUE(Child<QLineEdit>(&d, "edit_SOL_1HALF")->isReadOnly());
    EXPECT_EQ(Child<QLabel>(&d, "label_SOL_BLOCK_LENGTH")->text(), "0.62");
    // Return runs OK, also with the focus on a button (it does not click
    // it): the block keeps the edits and the main window refreshes.
    EXPECT_TRUE(main.calls.isEmpty());
    auto *slits = Child<QPushButton>(&d, "pB_Slits");
    slits->setFocus();
    QTest::keyClick(slits, Qt::Key_Return);
    EXPECT_EQ(d.result(), 1);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(main.calls, QStringList{"CmRefresh"});
    EXPECT_EQ(sol->Coil.CoilLength, 0.62);
}

TEST_F(SolenoidDialogTest, TweakSetsTheStepAfterTheNextRecalculation)
{
    BoxRecorder boxes;
    TweakPercent = 0.1;
    sol->Coil.Mode = 0;
    TSolDlg d(nullptr, sol);
    auto *tweak = Child<QLineEdit>(&d, "edit_BRHO_STEP");
    for (const char *bad : {"0", "50"}) {
        tweak->setText(bad);
        EXPECT_EQ(TweakPercent, 0.1) << bad;
        tweak->setText("0.1");
    }
    EXPECT_EQ(boxes.titles, (QStringList{"Tweak error!", "Tweak error!"}));
    tweak->setText("49.9");
    EXPECT_EQ(TweakPercent, 49.9);
    Child<QDoubleSpinBox>(&d, "sb_BW_B")->setValue(2);
    // The step follows when the five-second timers of the recalculations
    // have fired, not before.
    QCoreApplication::processEvents();
    EXPECT_NE(Child<QDoubleSpinBox>(&d, "sb_BW_B")->singleStep(), 0.998);
    RunOutTweakTimers(d);
    EXPECT_NEAR(Child<QDoubleSpinBox>(&d, "sb_BW_B")->singleStep(), 0.998, 1e-12);
    TweakPercent = 0.1;
}

TEST_F(SolenoidDialogTest, ChargeStateIsCappedBelowZ)
{
    delete SettingFragment;
    SettingFragment = new Creglage(20, 28, 20);
    OptionsRecord->ChargeStateMode = true;
    TSolDlg d(nullptr, sol);
    auto *zq = Child<QLineEdit>(&d, "edit_BLOCKSET_ZQ");
    EXPECT_FALSE(zq->isReadOnly());
    zq->setText("99");
    EXPECT_EQ(sol->electrons, 19);
    d.CmCancel();
    EXPECT_EQ(sol->electrons, 0);
}

TEST_F(SolenoidDialogTest, EscAndTheCloseButtonRestoreTheWholeBlockAndRefresh)
{
    MainWindowRecorder main;
    BoxRecorder boxes;
    sol->Reference.SetBlock(drift);
    sol->UseGlobalMatrix = 0;
    for (int way = 0; way < 2; ++way) {
        const o_solenoid before(sol->Coil);
        TSolDlg d(nullptr, sol);
        d.show();
        EXPECT_EQ(d.ReferenceBlock(), drift);
        Child<QDoubleSpinBox>(&d, "sb_BW_B")->setValue(3.3);
        Child<QLineEdit>(&d, "edit_SOL_EFF_RADIUS")->setText("0.3");
        Child<QLineEdit>(&d, "edit_SOL_MAconst")->setText("0.05");
        Child<QCheckBox>(&d, "cB_SOLENOID_MODERN")->click();
        Child<QCheckBox>(&d, "cB_TWIN_SOFTEDGE")->click();
        Child<QRadioButton>(&d, "rB_SOL_NEGATIVE")->click();
        Child<QComboBox>(&d, "cmb_SOLENOID_TUNE_LIST")->setCurrentIndex(20);
        Child<QComboBox>(&d, "cmb_SOLENOID_BLOCK_LIST")->setCurrentIndex(0);
        EXPECT_EQ(sol->Direction, -1);
        EXPECT_EQ(sol->TuningParameter, 20);
        EXPECT_EQ(sol->UseGlobalMatrix, 1);
        main.calls.clear();
        if (way == 0)
            QTest::keyClick(&d, Qt::Key_Escape);
        else
            d.close();
        EXPECT_EQ(d.result(), 0) << way;
        EXPECT_FALSE(d.isVisible()) << way;
        EXPECT_EQ(main.calls, QStringList{"CmRefresh"}) << way;
        const o_solenoid &c = sol->Coil;
        EXPECT_EQ(c.Field, before.Field) << way;
        EXPECT_EQ(c.Current, before.Current) << way;
        EXPECT_EQ(c.Mode, before.Mode) << way;
        EXPECT_EQ(c.CoilLength, before.CoilLength) << way;
        EXPECT_EQ(c.EffRadius, before.EffRadius) << way;
        EXPECT_EQ(c.FirstHalf, before.FirstHalf) << way;
        EXPECT_EQ(c.SecondHalf, before.SecondHalf) << way;
        EXPECT_EQ(c.FieldConstant, before.FieldConstant) << way;
        EXPECT_EQ(c.CentralField, before.CentralField) << way;
        EXPECT_EQ(sol->Direction, 1) << way;
        EXPECT_EQ(sol->FringeCorrections, 1) << way;
        EXPECT_EQ(sol->TuningParameter, 0) << way;
        EXPECT_EQ(sol->UseGlobalMatrix, 0) << way;
        EXPECT_EQ(sol->DriftMode, 0) << way;
        EXPECT_TRUE(sol->Reference.IsBlock(drift)) << way;
    }
    EXPECT_TRUE(boxes.titles.isEmpty());
}

TEST_F(SolenoidDialogTest, TuningFindsTheSmallestValueOfTheScan)
{
    sol->Reference.SetBlock(drift);
    sol->Coil.Field = 2;
    TSolDlg d(nullptr, sol);
    // A wide, nearly parallel beam: the solenoid focuses it to a waist at the
    // drift's end near 2.4 T (thin lens: f = 4 (B rho)^2 / (B^2 L) = 20 m).
    sol->InputEnvelope[0] = sol->InputEnvelope[2] = 10;
    sol->InputEnvelope[1] = sol->InputEnvelope[3] = 0.1;
    Child<QComboBox>(&d, "cmb_SOLENOID_TUNE_LIST")->setCurrentIndex(0); // beam sigma X
    const SolenoidTuningScan scan = d.ScanTuning();
    EXPECT_EQ(sol->Coil.Field, 2);
    ASSERT_EQ(scan.group, 0);
    ASSERT_EQ(scan.plots.size(), 3u);
    ASSERT_EQ(scan.plots[1].size(), 1u);
    const std::vector<double> &x = scan.plots[1][0].values;
    const auto smallest = std::min_element(x.begin(), x.end());
    ASSERT_GT(smallest - x.begin(), 0);
    ASSERT_LT(smallest - x.begin(), SolenoidTuningScan::Points - 1);
    Child<QPushButton>(&d, "pB_Tune")->click();
    sol->CalcTuneMatrices(*SettingFragment, d.MeanEnergy(), false, drift);
    EXPECT_NEAR(std::fabs(sol->OutputEnvelope[0]), *smallest, 0.01 * *smallest);
    EXPECT_NEAR(Child<QDoubleSpinBox>(&d, "sb_BW_B")->value(), sol->Coil.Field, 5e-4);
}

TEST_F(SolenoidDialogTest, ScanRangesAndUnitDeterminantOfTheMatrixScan)
{
    struct Case
    {
        double B0, low, high;
    } cases[] = {{2, 0.4, 5.0}, {1, 0.2, 4.0}, {0.3, 0.1, 1.2}, {6, 1.2, 5.0}};
    sol->FringeCorrections = 0;
    sol->Reference.SetBlock(drift);
    TSolDlg d(nullptr, sol);
    Child<QComboBox>(&d, "cmb_SOLENOID_TUNE_LIST")->setCurrentIndex(12); // matrix X/X
    for (const Case &c : cases) {
        sol->Coil.Field = c.B0;
        const SolenoidTuningScan scan = d.ScanTuning();
        EXPECT_EQ(sol->Coil.Field, c.B0);
        EXPECT_NEAR(scan.low, c.low, 1e-12) << c.B0;
        EXPECT_NEAR(scan.high, c.high, 1e-12) << c.B0;
        EXPECT_NEAR(scan.Field(SolenoidTuningScan::Points - 1), c.high, 1e-12);
        ASSERT_EQ(scan.plots.size(), 4u);
        // The 4 x 4 transverse matrix from the curves, display offsets removed.
        for (int k = 0; k < SolenoidTuningScan::Points; k += 16) {
            double m[4][4];
            static const int Plot[4][4] = {{0, 1, 3, 1}, {2, 0, 2, 3}, {3, 1, 0, 2}, {2, 3, 1, 0}};
            int used[4] = {0, 0, 0, 0};
            for (int r = 0; r < 4; ++r)
                for (int col = 0; col < 4; ++col) {
                    const int p = Plot[r][col];
                    m[r][col] = scan.plots[size_t(p)][size_t(used[p])].values[size_t(k)] - 0.001 * used[p];
                    ++used[p];
                }
            // Determinant by cofactor expansion along the first row of 3 x 3 minors.
            auto det3 = [&](int skip) {
                int c3[3], n = 0;
                for (int j = 0; j < 4; ++j)
                    if (j != skip) c3[n++] = j;
                return m[1][c3[0]] * (m[2][c3[1]] * m[3][c3[2]] - m[2][c3[2]] * m[3][c3[1]]) -
                       m[1][c3[1]] * (m[2][c3[0]] * m[3][c3[2]] - m[2][c3[2]] * m[3][c3[0]]) +
                       m[1][c3[2]] * (m[2][c3[0]] * m[3][c3[1]] - m[2][c3[1]] * m[3][c3[0]]);
            };
            double det = 0;
            for (int j = 0; j < 4; ++j) det += (j % 2 ? -1 : 1) * m[0][j] * det3(j);
            EXPECT_NEAR(det, 1, 1e-9) << c.B0 << " point " << k;
        }
    }
}

TEST_F(SolenoidDialogTest, TuningPlotOpensWithTheGroupsSubPlotsAndKeepsTheField)
{
    // A matrix element draws four sub-plots, a beam width three; a field
    // below 0.025 T scans downward from 0.1 T (to 4 B0).
    struct Case
    {
        int parameter;
        double B0;
        size_t plots;
    } cases[] = {{12, 2, 4}, {3, 2, 3}, {0, 0.01, 3}};
    sol->Reference.SetBlock(drift);
    for (const Case &c : cases) {
        sol->Coil.Field = c.B0;
        sol->TuningParameter = c.parameter;
        TSolDlg d(nullptr, sol);
        d.CmTunePlot();
        EXPECT_EQ(sol->Coil.Field, c.B0);
        TGraph *graph = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *g = qobject_cast<TGraph *>(w); g && g->windowTitle() == "Solenoid block tuning")
                graph = g;
        ASSERT_NE(graph, nullptr) << c.parameter;
        EXPECT_EQ(graph->plots.size(), c.plots) << c.parameter;
        QImage image(graph->size(), QImage::Format_RGB32);
        graph->render(&image);
        delete graph;
        d.CmCancel();
    }
}
