// The RF buncher editor and its arithmetic: the geometry rows, the times and
// phases at the gap centre, a thin gap's final energy over the phase against
// q U / A, the spreads against hand values, a zero voltage, tuning onto the
// dip of a spread and Cancel, the codes of lost ions kept out of spreads and
// tuning, the phase-voltage scan, and the form's names and panel.
#include "dialogs/blocks/sub_dialog_support.h"
#include "tests/dialogs/blocks/gauge_steps.h"
#include "support/ame2016_mass_fixture.h"
#include "tests/support/panel_over_placeholder.h"

#include "core/distributions/distribution2.h"
#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/state/globals.h"
#include "dialogs/blocks/rf/buncher_scan.h"
#include "dialogs/blocks/rf/tbuncher_dlg.h"
#include "optics/block_buncher.h"
#include "plot/plot_data.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "widgets/tmygauge.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr double C = 0.299792458; // m/ns

// With the measured masses: 40Ar18+ weighs 39.95 u.
class BuncherDialog : public Ame2016MassesOn<SubDialogTest>
{
protected:
    BLOCK_Buncher *buncher = nullptr;
    void SetUp() override
    {
        Ame2016MassesOn<SubDialogTest>::SetUp();
        Projectile = new Cproj(18, 22, 18, 100, 1, 1);
        Projectile->rfFrequency = 20;
        SettingFragment->Set(18, 22, 18); // 40Ar18+
        buncher = dynamic_cast<BLOCK_Buncher *>(MakeBlock(BLOCK::RfBuncher, "Buncher", nullptr));
        ASSERT_NE(buncher, nullptr);
    }
    void TearDown() override
    {
        // Collected first: a plot window takes its own top-level children along.
        std::vector<TGraph *> plots;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *g = qobject_cast<TGraph *>(w)) plots.push_back(g);
        for (TGraph *g : plots) delete g;
        Ame2016MassesOn<SubDialogTest>::TearDown();
    }
    // A thin gap of 1 mm with the manual transit-time factor 1 and U given.
    void ThinGap(double U)
    {
        buncher->DriftBefore = buncher->DriftAfter = 0;
        buncher->TransitMode = 1;
        buncher->GivenTransitFactor = 1;
        buncher->SetVoltageMode(true);
        buncher->SetGap(0.001);
        buncher->SetVoltage(U);
    }
    template <class W> static W *Find(QWidget &d, const char *name) { return Get<W>(d, name); }
    static QString Label(QWidget &d, const char *name) { return Find<QLabel>(d, name)->text(); }
    static void Type(QWidget &d, const char *name, const QString &text) { Find<QLineEdit>(d, name)->setText(text); }
};

TEST_F(BuncherDialog, TheFormKeepsItsNamesAndStartsEmpty)
{
    std::unique_ptr<QDialog> bare(NewBareBuncherForm());
    EXPECT_EQ(Find<QComboBox>(*bare, "cmb_Buncher_Tun")->count(), 0);
    const auto radios = bare->findChildren<QRadioButton *>();
    EXPECT_EQ(radios.size(), 6);
    for (QRadioButton *b : radios) EXPECT_FALSE(b->isChecked()) << b->objectName().toStdString();
    EXPECT_EQ(bare->windowTitle(), "RF buncher (cavity)");
    EXPECT_EQ(Label(*bare, "label_39"), "<E>-dE");
    // Each caption in front of a field hands the focus to that field.
    const std::pair<const char *, const char *> buddies[] = {{"label_E", "sB_E"},         {"label_U", "sB_U"},
                                                             {"label_20", "edit_RF_LA"}, {"label_31", "edit_RF_L"},
                                                             {"label_33", "edit_RF_LB"}, {"label_36", "edit_RF_PHASE"}};
    for (const auto &[caption, field] : buddies)
        EXPECT_EQ(Find<QLabel>(*bare, caption)->buddy(), Find<QWidget>(*bare, field)) << caption;

    TBuncherDlg d(nullptr, buncher);
    for (const char *name : {"edit_RF_LA", "edit_RF_L", "edit_RF_LB"}) Find<QLineEdit>(d, name);
    for (const char *r : {"E", "T", "P", "S"})
        for (const char *c : {"M", "", "P"}) {
            const QByteArray name = QByteArray("label_ST_") + r + c;
            auto *l = Find<QLabel>(d, name.constData());
            if (l) {
                EXPECT_FALSE(l->text().startsWith("Text")) << name.constData();
            }
        }
    EXPECT_EQ(Find<QComboBox>(d, "cmb_Buncher_Tun")->count(), 4);
    EXPECT_EQ(Find<QComboBox>(d, "cmb_Buncher_Tun")->itemText(3), "d5m");
    // The base panel lies over the empty placeholder, drawn above it, and
    // takes its rectangle when opened and after a resize.
    ExpectPanelOverPlaceholder(&d, "groupBox_properties", "widget_properties_base");
    EXPECT_TRUE(Find<QWidget>(d, "widget_properties_base")->children().isEmpty());
    d.show();
    for (const char *g : {"gB_CalcFrom", "gB_OtherBlocks", "gB_MatrCalc", "gB_SE"})
        EXPECT_FALSE(Find<QGroupBox>(d, g)->isVisible()) << g;
    Find<QPushButton>(d, "pbCancel")->click();
}

// Hand values: a block of La + gap + Lb; U = E * gap.
TEST_F(BuncherDialog, GeometryAndTheGivenQuantity)
{
    TBuncherDlg d(nullptr, buncher);
    Type(d, "edit_RF_LA", "0.3");
    Type(d, "edit_RF_L", "0.2");
    Type(d, "edit_RF_LB", "1.5");
    EXPECT_NEAR(buncher->GetLength(true), 2.0, 1e-12);
    // U given: 100 kV over 0.2 m is 500 kV/m; a 0.4 m gap makes it 250.
    Find<QRadioButton>(d, "rB_BW_U")->click();
    Find<QDoubleSpinBox>(d, "sB_U")->setValue(100);
    EXPECT_NEAR(Find<QDoubleSpinBox>(d, "sB_E")->value(), 500, 1e-9);
    Type(d, "edit_RF_L", "0.4");
    EXPECT_NEAR(buncher->GetField(), 250, 1e-9);
    EXPECT_NEAR(Find<QDoubleSpinBox>(d, "sB_E")->value(), 250, 1e-9);
    EXPECT_NEAR(buncher->GetLength(true), 2.2, 1e-12);
    // E given: a 0.1 m gap at 250 kV/m is 25 kV.
    Find<QRadioButton>(d, "rB_BW_E")->click();
    Type(d, "edit_RF_L", "0.1");
    EXPECT_NEAR(buncher->GetVoltage(), 25, 1e-9);
    EXPECT_NEAR(Find<QDoubleSpinBox>(d, "sB_U")->value(), 25, 1e-9);
}

TEST_F(BuncherDialog, TimesAndPhasesAtTheGapCentre)
{
    buncher->SetVoltage(0);
    TBuncherDlg d(nullptr, buncher);
    Type(d, "edit_RF_LA", "0.5");
    Type(d, "edit_RF_L", "0.2");
    Type(d, "edit_RF_PHASE", "300");
    d.SetArrivals(50, 2, 100, 3);
    const double E[3] = {48, 50, 52}, T[3] = {103, 100, 97};
    const char *times[3] = {"label_ST_TM", "label_ST_T", "label_ST_TP"};
    const char *phases[3] = {"label_ST_PM", "label_ST_P", "label_ST_PP"};
    const double omega = 2 * M_PI * 20e6;
    for (int i = 0; i < 3; ++i) {
        const double t = T[i] + (0.5 + 0.1) / BetaFromEnergy(E[i]) / C;
        EXPECT_NEAR(Label(d, times[i]).toDouble(), t, 0.05 + 1e-9) << i;
        const double phase = std::fmod(omega * t * 1e-9 + 300 * M_PI / 180, 2 * M_PI) * 180 / M_PI;
        EXPECT_NEAR(Label(d, phases[i]).toDouble(), phase, 0.05 + 1e-9) << i;
        EXPECT_NEAR(BuncherArrivalPhase(t, omega, 300), phase, 1e-9);
        // No voltage: the ions leave with the energy they came with.
        EXPECT_EQ(Label(d, QByteArray("label_ST_S") + (i == 0 ? "M" : i == 1 ? "" : "P")).toDouble(), E[i]);
    }
    // The arrivals between: E4 = (E1 + E2) / 2 and E5 = <E> + dE / 2, their
    // times on the parabola through the three (here a line: 103 - 1.5 (E - 48)).
    const BuncherArrivals &a = d.Arrivals();
    EXPECT_DOUBLE_EQ(a.energy[3], 49);
    EXPECT_DOUBLE_EQ(a.energy[4], 51);
    EXPECT_NEAR(a.time[3], 101.5, 1e-9);
    EXPECT_NEAR(a.time[4], 98.5, 1e-9);
}

// A thin gap kicks by q U ttf sin(omega t + phi0) / A: 18 x 0.1 MV / 40 u =
// 0.045 MeV/u for 40Ar18+ at 100 kV, largest where omega t + phi0 = 90 deg.
TEST_F(BuncherDialog, AThinGapGivesASinusoidOfAmplitudeQUOverA)
{
    ThinGap(100);
    Creglage ion(18, 22, 18);
    const double T = 10; // ns at the entrance
    const BuncherArrivals a = BuncherArrivalTable(50, 0, T, 0);
    const BuncherPhaseScan s = ScanBuncherPhase(*buncher, ion, a, 0);
    // Sine and cosine parts of the curve over one period (90 points).
    double sa = 0, ca = 0, mean = 0;
    for (int j = 0; j < 90; ++j) {
        ASSERT_TRUE(s.valid[j]);
        const double p = s.phase[j] * M_PI / 180;
        sa += s.finalEnergy[1][j] * std::sin(p) / 45;
        ca += s.finalEnergy[1][j] * std::cos(p) / 45;
        mean += s.finalEnergy[1][j] / 90;
    }
    EXPECT_NEAR(std::hypot(sa, ca), 0.045, 0.045 * 0.01);
    EXPECT_NEAR(mean, 50, 1e-4);
    const double tc = T + 0.0005 / BetaFromEnergy(50) / C;
    const double omegaT = std::fmod(2 * M_PI * 20e6 * tc * 1e-9, 2 * M_PI) * 180 / M_PI;
    // f - 50 = sa sin(phi0) + ca cos(phi0): its maximum is at phi0 = atan2(sa, ca).
    const double peak = std::atan2(sa, ca) * 180 / M_PI;
    EXPECT_NEAR(std::remainder(peak + omegaT - 90, 360), 0, 0.5);
    EXPECT_EQ(buncher->Phase, 90); // given back
}

TEST_F(BuncherDialog, ZeroVoltageGivesFlatCurvesAndNoVoltageCurves)
{
    ThinGap(0);
    Creglage ion(18, 22, 18);
    const BuncherPhaseScan s = ScanBuncherPhase(*buncher, ion, BuncherArrivalTable(50, 2, 40, 1), 3);
    for (int k = 0; k < 5; ++k)
        for (int j = 0; j < BuncherPhaseScan::Points; ++j) EXPECT_EQ(s.finalEnergy[k][j], s.finalEnergy[k][0]);
    for (int m = 0; m < 4; ++m)
        for (int j = 0; j < BuncherPhaseScan::Points; ++j) EXPECT_EQ(s.spread[m][j], s.spread[m][0]);
    EXPECT_EQ(s.finalEnergy[0][0], 48);

    TBuncherDlg d(nullptr, buncher);
    d.SetArrivals(50, 2, 40, 1);
    Find<QPushButton>(d, "pB_RF_PLOT_PHASE")->click();
    TGraph *graph = d.LastPlot();
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->plots.size(), 4u);
    EXPECT_EQ(graph->plots[0]->curves.size(), 5u);
    EXPECT_EQ(graph->plots[2]->curves.size(), 4u);
    EXPECT_EQ(graph->plots[1]->curves.size(), 5u);
    EXPECT_TRUE(graph->plots[3]->curves.empty());
    EXPECT_EQ(graph->plots[0]->xTitle, "Phase shift [deg]");
    EXPECT_EQ(graph->plots[3]->yTitle, "Voltage (kV)");

    // At 100 kV the five voltage curves are there, per kV of U with the
    // weight U: at most ttf = 1 before the weight.
    buncher->SetVoltage(100);
    Find<QPushButton>(d, "pB_RF_PLOT_PHASE")->click();
    ASSERT_NE(d.LastPlot(), graph);
    const auto &voltage = d.LastPlot()->plots[3]->curves;
    ASSERT_EQ(voltage.size(), 5u);
    for (const PlotCurve &c : voltage) {
        EXPECT_EQ(c.weight, 100);
        for (int i = 0; i <= c.curve->n; ++i) EXPECT_LE(std::fabs(c.curve->values[i]), 1 + 1e-12);
    }
}

TEST_F(BuncherDialog, SpreadsOfFinalEnergies)
{
    // f4 = 1, f2 = 2, f5 = 3: d3 = sqrt((1 + 1 + 4) / 3) = sqrt(2);
    // d3m around their mean 2: sqrt((1 + 0 + 1) / 3) = sqrt(2/3).
    const double f[5] = {0, 2, 4, 1, 3};
    const BuncherSpreads s = BuncherSpreadsOf(f);
    EXPECT_NEAR(s.d[0], std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(s.d[1], std::sqrt(2.0 / 3), 1e-12);
    // d5: the four others around f2 = 2: sqrt((4 + 4 + 1 + 1) / 4);
    // d5m: 0..4 around 2: sqrt(10 / 5).
    EXPECT_NEAR(s.d[2], std::sqrt(10.0 / 4), 1e-12);
    EXPECT_NEAR(s.d[3], std::sqrt(2.0), 1e-12);
}

TEST_F(BuncherDialog, TuningOnTheFiveEnergySpreadAndCancel)
{
    ThinGap(500);
    buncher->Phase = 90;
    TBuncherDlg d(nullptr, buncher);
    d.SetArrivals(50, 2, 40, 1);
    Find<QComboBox>(d, "cmb_Buncher_Tun")->setCurrentIndex(3);
    EXPECT_EQ(buncher->TuningMode, 3);
    const BuncherPhaseScan s = d.ScanPhase();
    ASSERT_TRUE(s.tuned);
    Find<QPushButton>(d, "pB_tuneBuncher")->click();
    // The phase shown with two decimals is the block's.
    EXPECT_NEAR(buncher->Phase, s.tunedPhase, 0.005);
    EXPECT_NEAR(Find<QLineEdit>(d, "edit_RF_PHASE")->text().toDouble(), s.tunedPhase, 0.005 + 1e-9);
    // It lies at the dip of d5m: no grid point is more than a step's change below it.
    int dip = 0;
    for (int j = 1; j < BuncherPhaseScan::Points; ++j)
        if (s.spread[3][j] < s.spread[3][dip]) dip = j;
    EXPECT_NEAR(std::remainder(s.tunedPhase - s.phase[dip], 360), 0, 4.0);
    // Half a period away the buncher widens the spread instead.
    EXPECT_LT(s.spread[3][dip], s.spread[3][(dip + 45) % 90]);
    Find<QPushButton>(d, "pbCancel")->click();
    EXPECT_EQ(buncher->Phase, 90);
    EXPECT_EQ(buncher->TuningMode, 2);
}

// The keys are the base's: Esc gives the opening phase back and closes,
// Return keeps the phase typed and accepts.
TEST_F(BuncherDialog, EscCancelsAndReturnAccepts)
{
    buncher->Phase = 90;
    {
        TBuncherDlg d(nullptr, buncher);
        d.show();
        Type(d, "edit_RF_PHASE", "45");
        EXPECT_EQ(buncher->Phase, 45);
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_EQ(buncher->Phase, 90);
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
    TBuncherDlg d(nullptr, buncher);
    d.show();
    Type(d, "edit_RF_PHASE", "30");
    QTest::keyClick(&d, Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(buncher->Phase, 30);
}

// The energy scan of the plot reports its progress as 100 j / 90 (integer
// division) for the 91 phase points, in order; without a window it is quiet.
TEST_F(BuncherDialog, PhaseScanReportsItsProgressPerPhasePoint)
{
    TBuncherDlg d(nullptr, buncher);
    d.SetArrivals(50, 2, 40, 1);
    EXPECT_EQ(gauge_steps::Seen([&d](TGraph *graph) { d.ScanPhase(graph); }),
              gauge_steps::Percentages(1, BuncherPhaseScan::Points, BuncherPhaseScan::Points - 1));
}

// A slow ion in a strong gap is stopped at decelerating phases (-777): those
// phases have no spread, enter no curve and are never tuned onto.
TEST_F(BuncherDialog, LostIonsStayOutOfTheSpreadsAndTheTuning)
{
    buncher->SetVoltage(5000);
    Creglage ion(18, 22, 18);
    const BuncherArrivals a = BuncherArrivalTable(0.05, 0.01, 0, 0);
    for (int mode = 0; mode < 4; ++mode) {
        const BuncherPhaseScan s = ScanBuncherPhase(*buncher, ion, a, mode);
        int lost = 0;
        for (int j = 0; j < BuncherPhaseScan::Points; ++j) {
            bool code = false;
            for (int k = 0; k < 5; ++k) code = code || IsBuncherTrackCode(s.finalEnergy[k][j]);
            EXPECT_EQ(s.valid[j], !code) << j;
            lost += code;
        }
        ASSERT_GT(lost, 0);
        ASSERT_LT(lost, BuncherPhaseScan::Points);
        ASSERT_TRUE(s.tuned);
        const int nearest = int(std::lround(s.tunedPhase / 4));
        EXPECT_TRUE(s.valid[nearest]) << mode << " " << s.tunedPhase;
        EXPECT_GE(s.energyMin, 0);
        EXPECT_GE(s.spreadMin, 0);
    }
    // Every ion lost (E1 below 1e-4 MeV/u at every phase): no tuning, phase kept.
    const BuncherPhaseScan none = ScanBuncherPhase(*buncher, ion, BuncherArrivalTable(0.00005, 0, 0, 0), 0);
    EXPECT_FALSE(none.tuned);
    TBuncherDlg d(nullptr, buncher);
    d.SetArrivals(0.00005, 0, 0, 0);
    Type(d, "edit_RF_PHASE", "33");
    Find<QPushButton>(d, "pB_tuneBuncher")->click();
    EXPECT_EQ(buncher->Phase, 33);
    Find<QPushButton>(d, "pB_RF_PLOT_PHASE")->click();
    ASSERT_NE(d.LastPlot(), nullptr);
    for (const PlotCurve &c : d.LastPlot()->plots[0]->curves) EXPECT_LE(c.curve->n, 0);
}

TEST_F(BuncherDialog, PhaseVoltageScanCoversThreeTimesUAndRestoresIt)
{
    ThinGap(10);
    buncher->SetVoltageMode(false);
    const double field = buncher->GetField();
    TBuncherDlg d(nullptr, buncher);
    d.SetArrivals(50, 2, 40, 1);
    Find<QPushButton>(d, "pB_RF_OPTIMIZATION")->click();
    const BuncherVoltageScan &v = d.LastVoltageScan();
    ASSERT_EQ(v.value.size(), 9100u);
    EXPECT_NEAR(v.y.front(), 0.001, 1e-12);
    EXPECT_NEAR(v.y.back(), 30, 1e-9);
    EXPECT_EQ(v.x[90], 360);
    double smallest = 1e50;
    for (double c : v.value)
        if (c != -777) smallest = std::min(smallest, c);
    ASSERT_TRUE(v.found);
    EXPECT_EQ(v.minimum, smallest);
    EXPECT_NEAR(buncher->GetVoltage(), 10, 1e-12);
    EXPECT_EQ(buncher->VoltageMode, 0);
    EXPECT_NEAR(buncher->GetField(), field, 1e-9);
    ASSERT_NE(d.LastPlot(), nullptr);
    EXPECT_EQ(d.LastPlot()->plots[0]->cells.size(), 9100u);
    // The plot states that smallest cell with its phase and voltage.
    char stated[32];
    std::snprintf(stated, sizeof stated, "minimum = %.3e", smallest);
    EXPECT_TRUE(d.LastPlot()->infoLines[1].contains(stated)) << d.LastPlot()->infoLines[1].toStdString();

    // The progress hears 100 i / 99 once per voltage.
    Creglage ion(18, 22, 18);
    std::vector<int> heard;
    ScanBuncherPhaseVoltage(*buncher, ion, d.Arrivals(), 0, [&heard](int percent) { heard.push_back(percent); });
    ASSERT_EQ(heard.size(), 100u);
    EXPECT_EQ(heard.front(), 0);
    EXPECT_EQ(heard[50], 50);
    EXPECT_EQ(heard.back(), 100);
    EXPECT_NEAR(buncher->GetVoltage(), 10, 1e-12);
    EXPECT_EQ(buncher->VoltageMode, 0);
}

// A cell left empty is not taken (the block keeps its gap): OK names it and
// stays open; a disabled cell (the manual frequency under the beam's RF) is
// not asked.
TEST_F(BuncherDialog, OkRefusesAnEmptyCellAndNamesIt)
{
    buncher->FrequencyMode = 0;
    TBuncherDlg d(nullptr, buncher);
    d.show();
    Type(d, "edit_RF_Manually", "");
    const double gap = buncher->GetGap();
    Type(d, "edit_RF_L", "");
    EXPECT_EQ(buncher->GetGap(), gap);
    Find<QPushButton>(d, "pbOk")->click();
    const QStringList seen = boxes.Take();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen[0].contains("L (gap) must be a number from 0 to")) << seen[0].toStdString();
    EXPECT_TRUE(d.isVisible());
    EXPECT_NE(d.result(), QDialog::Accepted);
    Type(d, "edit_RF_L", "0.25");
    Find<QPushButton>(d, "pbOk")->click();
    EXPECT_TRUE(boxes.Take().isEmpty());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_NEAR(buncher->GetGap(), 0.25, 1e-12);
}

// Only the RF separator's optimisation stops on request: Esc on the plot
// window's progress, even confirmed, leaves the phase-voltage scan running
// to its end, every cell filled, and U and the mode return.
TEST_F(BuncherDialog, EscOnTheProgressLeavesThePhaseVoltageScanRunningToItsEnd)
{
    ThinGap(10);
    buncher->SetVoltageMode(false);
    const double field = buncher->GetField();
    TBuncherDlg d(nullptr, buncher);
    d.SetArrivals(50, 2, 40, 1);
    boxes.answers["Cancel?"] = QMessageBox::Yes;
    {
        auto esc = gui_test::WhenShown<TMyGauge>([](TMyGauge *g) { QTest::keyClick(g, Qt::Key_Escape); }, false, 0);
        Find<QPushButton>(d, "pB_RF_OPTIMIZATION")->click();
    }
    EXPECT_EQ(boxes.Take(), QStringList{"Cancel?|Do you want to interrupt calcualtions?"});
    const BuncherVoltageScan &v = d.LastVoltageScan();
    ASSERT_EQ(v.value.size(), 9100u);
    EXPECT_NEAR(v.y.back(), 30, 1e-9);
    EXPECT_NE(v.value.back(), -777);
    ASSERT_NE(d.LastPlot(), nullptr);
    EXPECT_EQ(d.LastPlot()->plots[0]->cells.size(), 9100u);
    EXPECT_NEAR(buncher->GetVoltage(), 10, 1e-12);
    EXPECT_EQ(buncher->VoltageMode, 0);
    EXPECT_NEAR(buncher->GetField(), field, 1e-9);
}

} // namespace
