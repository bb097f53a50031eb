// The RF separator editor: lengths, field, voltage and gap; Element mode;
// the arrival phases, the dispersion and the slit texts against hand
// values; the tuning rules, the beam profile and what Cancel gives back.
#include "dialogs/blocks/sub_dialog_support.h"
#include "tests/dialogs/blocks/gauge_steps.h"

#include "core/distributions/text_tokens.h"
#include "dialogs/blocks/rf/tkicker_dlg.h"
#include "files/global_state.h"
#include "optics/block_kicker.h"
#include "core/distributions/distribution2.h"
#include "plot/plot_data.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "support/decay_mode_map.h"
#include "tests/support/panel_over_placeholder.h"
#include "transmission/fragment_observables.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

class KickerDialog : public SubDialogTest
{
protected:
    BLOCK_Kicker *kicker = nullptr;
    BLOCK *after = nullptr;
    KickerSettingFunction savedService = nullptr;
    void SetUp() override
    {
        SubDialogTest::SetUp();
        Projectile = new Cproj(18, 22, 18, 100, 1, 1);
        Projectile->rfFrequency = 20;
        savedService = KickerSettingService;
        InstallKickerSettingService();
        kicker = dynamic_cast<BLOCK_Kicker *>(MakeBlock(BLOCK::RfSeparator, "RF", nullptr));
        ASSERT_NE(kicker, nullptr);
        kicker->DriftAfter = 2;
        after = MakeBlock(BLOCK::Drift, "Slits", nullptr);
    }
    void TearDown() override
    {
        KickerSettingService = savedService;
        SubDialogTest::TearDown();
    }
    template <class W> static W *Find(QDialog &d, const char *name) { return d.findChild<W *>(name); }
    static QString Label(QDialog &d, const char *name) { return Find<QLabel>(d, name)->text(); }
    static void Type(QDialog &d, const char *name, const QString &text) { Find<QLineEdit>(d, name)->setText(text); }
};

// Hand values: a block of La + L + Lb, U = E * gap.
TEST_F(KickerDialog, LengthsFieldVoltageAndGap)
{
    TKickerDlg d(nullptr, kicker);
    Type(d, "edit_RF_LA", "0");
    Type(d, "edit_RF_L", "0.7");
    Type(d, "edit_RF_LB", "1.5");
    EXPECT_NEAR(kicker->GetLength(true), 2.2, 1e-12);

    // U = 10 kV on 40 mm: E = 10 / 0.040 = 250 kV/m.
    Find<QRadioButton>(d, "rB_BW_U")->click();
    Type(d, "edit_BAFF", "40");
    Find<QDoubleSpinBox>(d, "sB_U")->setValue(10);
    EXPECT_NEAR(Find<QDoubleSpinBox>(d, "sB_E")->value(), 250, 1e-9);
    // With U given a wider gap lowers E: 10 / 0.080 = 125 kV/m.
    Type(d, "edit_BAFF", "80");
    EXPECT_NEAR(Find<QDoubleSpinBox>(d, "sB_E")->value(), 125, 1e-9);
    // With E given the gap changes U: 125 * 0.020 = 2.5 kV.
    Find<QRadioButton>(d, "rB_BW_E")->click();
    Type(d, "edit_BAFF", "20");
    EXPECT_NEAR(Find<QDoubleSpinBox>(d, "sB_U")->value(), 2.5, 1e-9);
    EXPECT_NEAR(kicker->GetVoltage(), 2.5, 1e-9);
}

// The form's pictures are in the program's resources: the scheme of the
// separator and the icon of the optimisation button.
TEST_F(KickerDialog, SchemeAndOptimisationIcon)
{
    TKickerDlg d(nullptr, kicker);
    const QPixmap scheme = Find<QLabel>(d, "label_RF_Kicker")->pixmap(Qt::ReturnByValue);
    ASSERT_FALSE(scheme.isNull());
    EXPECT_FALSE(Find<QPushButton>(d, "pB_OPTIMIZATION")->icon().isNull());
    // The scheme is drawn: not a blank page.
    const QImage image = scheme.toImage();
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 100;
    EXPECT_GT(dark, image.width() * image.height() / 100);
}

// The base's panel is not laid into the form's placeholder: it lies over it,
// drawn above it, with its rectangle when opened and after a resize, and the
// placeholder leaves it the room its controls need.
TEST_F(KickerDialog, PanelLiesOverThePlaceholder)
{
    TKickerDlg d(nullptr, kicker);
    ExpectPanelOverPlaceholder(&d, "groupBox_properties", "widget_properties_base");
    EXPECT_TRUE(Find<QWidget>(d, "widget_properties_base")->children().isEmpty());
    d.CmCancel();
}

TEST_F(KickerDialog, ElementModeEmptiesAndDisablesTheDrifts)
{
    kicker->DriftBefore = 0.3;
    kicker->DriftAfter = 1.5;
    TKickerDlg d(nullptr, kicker);
    Find<QRadioButton>(d, "rB_Eblock")->click();
    EXPECT_EQ(boxes.Take().size(), 1); // the base's note on Element mode
    for (const char *cell : {"edit_RF_LA", "edit_RF_LB"}) {
        EXPECT_EQ(Find<QLineEdit>(d, cell)->text(), "0") << cell;
        EXPECT_FALSE(Find<QLineEdit>(d, cell)->isEnabled()) << cell;
    }
    EXPECT_EQ(kicker->DriftBefore, 0);
    EXPECT_EQ(kicker->DriftAfter, 0);
    Find<QRadioButton>(d, "rB_Sblock")->click();
    EXPECT_TRUE(Find<QLineEdit>(d, "edit_RF_LA")->isEnabled());
    d.CmOk();
    // Opened in Element mode, the drift cells are as the form made them;
    // only the mode buttons set them.
    TKickerDlg again(nullptr, kicker);
    Find<QRadioButton>(again, "rB_Eblock")->click();
    boxes.Take();
    again.CmOk();
    ASSERT_EQ(kicker->ConstructionMode, 1);
    TKickerDlg element(nullptr, kicker);
    EXPECT_TRUE(Find<QLineEdit>(element, "edit_RF_LA")->isEnabled());
    EXPECT_TRUE(Find<QLineEdit>(element, "edit_RF_LB")->isEnabled());
    element.CmCancel();
}

// (2 pi f T - phi0) mod 2 pi, computed here: T = 123.4 ns, 20 MHz, 30 deg
// give 360 * 20e6 * 123.4e-9 - 30 = 858.48 deg, i.e. 138.48.
TEST_F(KickerDialog, ArrivalPhases)
{
    const double omega = 2 * M_PI * 20e6;
    double expected = std::fmod(omega * 123.4e-9 - 30 * M_PI / 180, 2 * M_PI) * 180 / M_PI;
    EXPECT_NEAR(KickerArrivalPhase(123.4, omega, 30), expected, 1e-9);
    EXPECT_NEAR(expected, 138.48, 1e-9);
    // An argument below 0 still lands in [0, 360).
    const double low = KickerArrivalPhase(1, omega, 300);
    EXPECT_GE(low, 0);
    EXPECT_LT(low, 360);
    EXPECT_NEAR(low, 360 * 20e6 * 1e-9 - 300 + 360, 1e-9);
    EXPECT_EQ(KickerArrivalPhase(123.4, 0, 0), 0);

    // The dialog shows them: the beam's 20 MHz, phase shift 30.
    TKickerDlg d(nullptr, kicker);
    Type(d, "edit_RF_PHASE", "30");
    d.SetArrivals(50, 0, 123.4, 0);
    EXPECT_EQ(Label(d, "label_ST_P_2"), "138.48");
}

// The slope of the least-squares line through three points, computed here
// from its closed form, times p2 / 100.
TEST_F(KickerDialog, DispersionAndSlitTexts)
{
    KickerColumn c[3];
    const double p[3] = {1000, 1010, 1030}, x[3] = {-2, 1.5, 7};
    for (int i = 0; i < 3; ++i) {
        c[i].momentum = p[i];
        c[i].position = x[i];
    }
    const double pm = (p[0] + p[1] + p[2]) / 3, xm = (x[0] + x[1] + x[2]) / 3;
    double sxy = 0, sxx = 0;
    for (int i = 0; i < 3; ++i) {
        sxy += (p[i] - pm) * (x[i] - xm);
        sxx += (p[i] - pm) * (p[i] - pm);
    }
    EXPECT_NEAR(KickerDispersion(c), sxy / sxx * p[1] / 100, 1e-9);
    for (KickerColumn &k : c) k.position = 4;
    EXPECT_NEAR(KickerDispersion(c), 0, 1e-12);

    QString centre, half;
    SlitInterval s(-3, 5, true);
    KickerSlitTexts(s, centre, half);
    EXPECT_EQ(centre, "1");
    EXPECT_EQ(half, "4");
    s.Use = 0;
    KickerSlitTexts(s, centre, half);
    EXPECT_EQ(centre, "no slits");
    EXPECT_EQ(half, "no slits");

    kicker->Plane = 1;
    kicker->ApertureY.Slits.SetEdges(-3, 5, 0, 0);
    kicker->ApertureY.Slits.Use = 1;
    TKickerDlg d(nullptr, kicker);
    EXPECT_EQ(Label(d, "label_SLITS_CENTER"), "1");
    EXPECT_EQ(Label(d, "label_SLITS_SIZE"), "4");
}

// The tuning at E = 50 MeV/u, T = 40 ns (a fixed answer of the engine's
// arrival query, so the block and the dialog see the same fragment).
void FixedArrival(BLOCK *, double &E, double &T)
{
    E = 50;
    T = 40;
}

TEST_F(KickerDialog, TuningRulesKeepTheTunedPhaseToTwoDecimalsAndCancel)
{
    KickerSettingService = FixedArrival;
    kicker->TuningMode = 1;
    kicker->Plane = 1;
    kicker->ApertureY.Slits.SetEdges(-4, 6, 0, 0);
    kicker->ApertureX.Slits.SetEdges(-7, 7, 0, 0);
    kicker->Phase = 12;
    // 1000 kV/m: an amplitude of a few mm, where the block's zero-crossing
    // rule (a peak centroid + 90 degrees) is good to well below 0.01 mm.
    kicker->SetVoltageMode(false);
    kicker->SetField(1000);
    kicker->CalculateFor.SetBlock(after);
    TKickerDlg d(nullptr, kicker);
    d.SetArrivals(50, 0, 40, 0);
    EXPECT_EQ(Find<QComboBox>(d, "cmb_KickerSelect")->currentIndex(), 1);

    Find<QRadioButton>(d, "rB_RFtuning_0M")->click();
    Find<QPushButton>(d, "pB_tuneKicker")->click();
    Creglage ion(*SettingFragment);
    EXPECT_LT(std::fabs(kicker->Deflection(ion, 50, 40)), 0.01);
    // The cell shows the tuned phase to 0.01 degree and the block keeps what
    // it shows.
    EXPECT_EQ(Find<QLineEdit>(d, "edit_RF_PHASE")->text(), numberZero(kicker->Phase, 'f', 2));
    EXPECT_DOUBLE_EQ(kicker->Phase, Find<QLineEdit>(d, "edit_RF_PHASE")->text().toDouble());

    Find<QRadioButton>(d, "rB_RFtuning_MAX")->click();
    Find<QPushButton>(d, "pB_tuneKicker")->click();
    const double top = kicker->Deflection(ion, 50, 40);
    const double tuned = kicker->Phase;
    const KickerProfile profile = d.ComputeProfile();
    EXPECT_EQ(kicker->Phase, tuned);
    for (int k = 0; k < KickerProfile::Points; ++k) EXPECT_GE(top, profile.curves[1][k] - 1e-9) << k;

    Find<QComboBox>(d, "cmb_KickerSelect")->setCurrentIndex(0);
    d.CmCancel();
    EXPECT_EQ(kicker->Phase, 12);
    EXPECT_EQ(kicker->ApertureY.Slits.MinusEdge, -4);
    EXPECT_EQ(kicker->ApertureY.Slits.PlusEdge, 6);
    EXPECT_EQ(kicker->ApertureX.Slits.PlusEdge, 7);
    EXPECT_EQ(kicker->CalculateFor.FindBlock(), after);
    EXPECT_EQ(kicker->TuneOnPosition, 1);
}

TEST_F(KickerDialog, TuningModeEnablesTheRules)
{
    kicker->TuningMode = 1;
    kicker->TuneOnPosition = 4;
    TKickerDlg d(nullptr, kicker);
    EXPECT_TRUE(Find<QRadioButton>(d, "rB_RFtuning_0M")->isEnabled());
    EXPECT_FALSE(Find<QWidget>(d, "cB_KickerSetAutomatically")->isEnabled());
    Find<QRadioButton>(d, "rB_RF_TuningTunePhase")->click();
    EXPECT_EQ(kicker->TuningMode, 0);
    for (const char *b : {"rB_RFtuning_0M", "rB_RFtuning_0P", "rB_RFtuning_MIN", "rB_RFtuning_MAX", "rB_RFtuning_ManM",
                          "rB_RFtuning_ManP"})
        EXPECT_FALSE(Find<QRadioButton>(d, b)->isEnabled()) << b;
}

TEST_F(KickerDialog, ProfileHas37PointsNeighboursAndRestoresThePhase)
{
    kicker->Phase = 77;
    TKickerDlg d(nullptr, kicker);
    d.SetArrivals(50, 2, 40, 1);
    KickerProfile p = d.ComputeProfile();
    EXPECT_EQ(kicker->Phase, 77);
    EXPECT_EQ(p.phase[0], 0);
    EXPECT_EQ(p.phase[KickerProfile::Points - 1], 360);
    EXPECT_EQ(p.neighbourZ[0], 16);
    EXPECT_EQ(p.neighbourN[0], 25);
    EXPECT_EQ(p.neighbourN[2], 27);
    // Each curve point is the block's own deflection at that phase.
    Creglage ion(*SettingFragment);
    kicker->Phase = 90;
    EXPECT_NEAR(p.curves[1][9], kicker->Deflection(ion, 50, 40, 0), 1e-12);
    EXPECT_NEAR(p.curves[0][9], kicker->Deflection(ion, 48, 41, 0), 1e-12);
    EXPECT_NEAR(p.curves[3][9], kicker->Deflection(ion, 50, 40, 1), 1e-12);

    // N = 0 takes (Z + 1, 2) as its first neighbour.
    SettingFragment->Set(1, 0, -1);
    p = d.ComputeProfile();
    EXPECT_EQ(p.neighbourZ[0], 2);
    EXPECT_EQ(p.neighbourN[0], 2);
    // 10Li and 3H-like unbound cases have no curve: every non-existing
    // neighbour stays flat.
    for (int i = 0; i < 3; ++i)
        if (!p.neighbourExists[i]) {
            for (int k = 0; k < KickerProfile::Points; ++k) EXPECT_EQ(p.neighbours[i][k], 0);
        }
}

// The profile's progress: the plot window's gauge steps through 100 k / 36
// (integer division) for the 37 phase points, in order.
TEST_F(KickerDialog, ProfileReportsItsProgressPerPhasePoint)
{
    TKickerDlg d(nullptr, kicker);
    d.SetArrivals(50, 2, 40, 1);
    EXPECT_EQ(gauge_steps::Seen([&d](TGraph *graph) { d.ComputeProfile(graph); }),
              gauge_steps::Percentages(0, KickerProfile::Points, KickerProfile::Points - 1));
}

// The plot window of the profile: two halves, the five curves of the setting
// fragment on the left, on the right only the neighbours the chart holds as
// bound: 11Li between 10Li and 12Li, both unbound in NUBASE2016.
TEST_F(KickerDialog, ProfilePlotWindow)
{
    InstalledDecayModeMap map;
    ASSERT_TRUE(map.loaded);
    for (int N : {7, 9}) {
        const int code = Celement(3, N).DecayModeCode();
        ASSERT_TRUE(code < 1 || code == 15) << N;
    }
    ASSERT_GT(Celement(3, 8).DecayModeCode(), 0);
    SettingFragment->Set(3, 8, 3);
    kicker->Phase = 40;
    kicker->Plane = 0;
    kicker->ApertureX.Slits.SetSymmetric(false, 1);
    kicker->ApertureX.Slits.SetEdges(-3, 5, 0, 1);
    kicker->ApertureX.Slits.Use = 1;
    TKickerDlg d(nullptr, kicker);
    d.SetArrivals(50, 2, 40, 1);
    const KickerProfile p = d.ComputeProfile();
    Find<QPushButton>(d, "pB_RFplotPhase")->click();
    TGraph *graph = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *g = qobject_cast<TGraph *>(w); g && g->isVisible()) graph = g;
    ASSERT_NE(graph, nullptr);
    std::unique_ptr<TGraph> owned(graph);
    EXPECT_EQ(graph->windowTitle(), "Spatial distribution after the RF separator");
    EXPECT_EQ(kicker->Phase, 40);
    ASSERT_EQ(graph->plots.size(), 2u);
    const TMyPlot &left = *graph->plots[0], &right = *graph->plots[1];
    ASSERT_EQ(left.curves.size(), 5u);
    // The legends and notes as the plot shows them.
    EXPECT_EQ(left.curves[0].legend, "<E>-dE");
    EXPECT_EQ(left.curves[4].legend, "<E> & angle = -1 mrad");
    EXPECT_EQ(right.note, "<E> & angle=0");
    for (size_t c = 0; c < 5; ++c)
        for (int k : {0, 9, 36}) {
            EXPECT_NEAR(left.curves[c].curve->x[k], 10.0 * k, 1e-9) << c << " " << k;
            EXPECT_NEAR(left.curves[c].curve->values[k], p.curves[c][k], 1e-9) << c << " " << k;
        }
    ASSERT_EQ(right.curves.size(), 1u);
    EXPECT_TRUE(right.curves[0].legend.contains("Li"));
    for (int k : {0, 18}) EXPECT_NEAR(right.curves[0].curve->values[k], p.neighbours[1][k], 1e-9) << k;
    // Markers: the phase shift, and the slits centre 1 +/- 4 mm.
    for (const TMyPlot *plot : {&left, &right}) {
        EXPECT_EQ(plot->xMarkerCentre, 40);
        EXPECT_EQ(plot->yMarkerCentre, 1);
        EXPECT_EQ(plot->yMarkerHalfWidth, 4);
    }
    EXPECT_TRUE(graph->infoLines[2].startsWith("RFseparator: U="));
}

// Runs fn on the settings dialog once it is up, then presses its button.
void OnSettings(const char *button)
{
    QTimer::singleShot(0, [button] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->inherits("T_RFopt_Dlg") && w->isVisible()) {
                w->findChild<QPushButton *>(button)->click();
                return;
            }
    });
}

// The optimisation start: the slit record of the selection block opened for
// the scan, the manual rule while it runs, and everything the run moved
// (slits and phase) back afterwards; without a selection block no run.
TEST_F(KickerDialog, OptimisationPreparesAndRestores)
{
    TargetWedgeRecord *savedRecord = TargetWedgeSettings;
    TargetWedgeSettings = new TargetWedgeRecord();
    kicker->TuningMode = 1;
    kicker->TuneOnPosition = 3;
    kicker->Plane = 0;
    kicker->Phase = 40;
    after->ApertureX.Slits.SetEdges(-6, 8, 0, 0);
    kicker->CalculateFor.SetBlock(after);
    TKickerDlg d(nullptr, kicker);
    d.SetArrivals(50, 0, 40, 0);
    int runs = 0;
    QObject::connect(&d, &TKickerDlg::sendRFoptimizatonWork, [&] {
        ++runs;
        EXPECT_EQ(TargetWedgeSettings->SlitBlock, after);
        EXPECT_EQ(TargetWedgeSettings->RFBlock, kicker);
        EXPECT_EQ(kicker->TuneOnPosition, 5); // "Maximum" runs as "manually (-/+)"
        SlitInterval &s = after->ApertureX.Slits;
        EXPECT_EQ(s.LowerLimit, -10000);
        EXPECT_EQ(s.UpperLimit, 10000);
        s.SetEdges(100, 300, 0, 1);
        kicker->Phase = 170;
    });
    OnSettings("pbOk");
    d.CmOptimizaton();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(TargetWedgeSettings->SlitBlock, nullptr);
    EXPECT_EQ(after->ApertureX.Slits.MinusEdge, -6);
    EXPECT_EQ(after->ApertureX.Slits.PlusEdge, 8);
    EXPECT_EQ(kicker->Phase, 40);
    EXPECT_EQ(kicker->TuneOnPosition, 3);

    // Cancelled settings: no run, the rule back.
    OnSettings("pbCancel");
    d.CmOptimizaton();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(kicker->TuneOnPosition, 3);

    // No selection block: the user is told, nothing runs.
    kicker->CalculateFor.SetBlock(nullptr);
    boxes.Take();
    OnSettings("pbOk");
    d.CmOptimizaton();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(boxes.Take().size(), 1);
    delete TargetWedgeSettings;
    TargetWedgeSettings = savedRecord;
}

} // namespace
