// The radiation residue calculator's window: its result buttons follow the
// calculation, the detector list and the rates of the stopped fragments, the
// half-life label, a calculation through the window against the Bateman
// solution worked by hand, the plots and the results text, and two windows
// that share the implant network.
#include "../transmission/transport_fixture.h"
#include "support/decay_test_chart.h"
#include "support/message_recorder.h"
#include "support/nucleus_panel_place.h"
#include "support/url_recorder.h"

#include "core/numerics/decay_network.h"
#include "core/numerics/implantation_engine.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "files/option_file.h"
#include "optics/block_factory.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "tools/calculators/tradiation_calculator_dlg.h"
#include "tools/calculators/tradiation_settings_dlg.h"
#include "widgets/list_windows.h"

#include "tools/calculators/ui_tradiation_calculator_dlg.h"
#include "tools/calculators/ui_tradiation_settings_dlg.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QCoreApplication>
#include <QEvent>
#include <QStringList>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using decay_test_chart::Chart;

const double Ln2 = std::log(2.0);

// The transport chain (target, stripper, 48Ca beam) with a hand-made chart
// of nuclides for the decay networks: 132Sn (10 s, beta minus) -> 132Sb
// stable; 42S (the settings fragment) stable; 120Sn stable.
class RadiationCalculatorTest : public TransportTest
{
protected:
    void SetUp() override
    {
        TransportTest::SetUp();
        InstallGuiServices(&recorder);
        savedIrr = {IrrRate, IrrTime, DecayTime};
        savedMode = ImplantationMode;
        savedIndex = RadiationDetectorIndex;
        savedList = RadListFileName;
        savedWorkDir = WorkDir;
        WorkDir = tmp.path() + "/"; // no list file there
        OptionsRecord->Nimplant = 40;
        OptionsRecord->Nfinal = 40;
        OptionsRecord->RelErr = 1e-6;
        OptionsRecord->AbsErr = 1e-6;
        decay_test_chart::Install();
        Chart = {{50 * 200 + 82, {3, 10.0}}, {51 * 200 + 81, {1, 1e20}}, {16 * 200 + 26, {1, 1e20}},
                 {50 * 200 + 70, {1, 1e20}}};
        ImplantationMode = 0;
        RadiationDetectorIndex = 1;
    }
    void TearDown() override
    {
        for (const QPointer<QWidget> &w : windows) delete w.data();
        decay_test_chart::Release();
        IrrRate = savedIrr[0];
        IrrTime = savedIrr[1];
        DecayTime = savedIrr[2];
        ImplantationMode = savedMode;
        RadiationDetectorIndex = savedIndex;
        RadListFileName = savedList;
        WorkDir = savedWorkDir;
        InstallGuiServices(&gui);
        TransportTest::TearDown();
    }
    TRadiationCalculatorDlg *Open()
    {
        auto *w = new TRadiationCalculatorDlg(nullptr);
        windows.push_back(w);
        return w;
    }
    // The window's nucleus set through its cells.
    static void SetNucleus(TRadiationCalculatorDlg *w, int Z, int A)
    {
        w->findChild<QLineEdit *>("lineEdit_Z")->setText(QString::number(Z));
        w->findChild<QLineEdit *>("lineEdit_A")->setText(QString::number(A));
    }
    static void SetTimes(TRadiationCalculatorDlg *w, const char *rate, const char *irr, const char *decay)
    {
        w->Form()->edit_RAD_IRATE->setText(rate);
        w->Form()->edit_RAD_ITIME->setText(irr);
        w->Form()->edit_Rad_STime->setText(decay);
    }
    static bool ResultButtonsEnabled(TRadiationCalculatorDlg *w, bool enabled)
    {
        const auto *f = w->Form();
        for (const QPushButton *b : {f->pB_Rad_1D, f->pB_Rad_1D_Activation, f->pB_Rad_2D, f->pB_Rad_Result_Text})
            if (b->isEnabled() != enabled) return false;
        return true;
    }
    void Keep(QWidget *w) { windows.push_back(w); }

    MessageRecorder recorder;
    QTemporaryDir tmp;
    std::vector<QPointer<QWidget>> windows;
    std::vector<double> savedIrr;
    int savedMode = 0, savedIndex = 1;
    QString savedList, savedWorkDir;
};

TEST_F(RadiationCalculatorTest, ResultButtonsFollowTheCalculation)
{
    TRadiationCalculatorDlg *w = Open();
    EXPECT_FALSE(w->ListLoaded());
    EXPECT_EQ(w->Form()->pB_Rad_FileButton->text(), "no file");
    SetNucleus(w, 50, 132);
    SetTimes(w, "1e10", "100", "100");
    EXPECT_TRUE(w->Form()->pB_Rad_Calc->isEnabled());
    EXPECT_TRUE(ResultButtonsEnabled(w, false));
    w->Form()->pB_Rad_Calc->click();
    ASSERT_TRUE(w->Calculated()) << recorder.titled.join("; ").toStdString();
    EXPECT_FALSE(w->Form()->pB_Rad_Calc->isEnabled());
    EXPECT_TRUE(ResultButtonsEnabled(w, true));

    // Any of the three numbers typed again, even unchanged, makes the
    // results stale.
    for (QLineEdit *edit : {w->Form()->edit_RAD_IRATE, w->Form()->edit_RAD_ITIME, w->Form()->edit_Rad_STime}) {
        w->Form()->pB_Rad_Calc->click();
        ASSERT_TRUE(w->Calculated());
        edit->selectAll();
        QTest::keyClicks(edit, edit->text()); // typed over with the same number
        EXPECT_FALSE(w->Calculated()) << edit->objectName().toStdString();
        EXPECT_TRUE(w->Form()->pB_Rad_Calc->isEnabled());
        EXPECT_TRUE(ResultButtonsEnabled(w, false));
    }

    // Accepted settings enable Calculate and keep the results.
    w->Form()->pB_Rad_Calc->click();
    ASSERT_TRUE(w->Calculated());
    QTimer::singleShot(0, [] {
        if (auto *s = qobject_cast<TRadiationSettingsDlg *>(QApplication::activeModalWidget())) s->Form()->pbOk->click();
    });
    w->Form()->pB_Radiation_Options->click();
    EXPECT_TRUE(w->Form()->pB_Rad_Calc->isEnabled());
    EXPECT_TRUE(w->Calculated());
    EXPECT_TRUE(ResultButtonsEnabled(w, true));
}

// A cell cleared to type another number keeps the value in force (read as 0
// it would implant nothing and be written to the option file at Quit);
// Calculate names the cells that hold no number and calculates nothing.
TEST_F(RadiationCalculatorTest, ACellWithoutANumberKeepsItsValueAndIsNamedAtCalculate)
{
    TRadiationCalculatorDlg *w = Open();
    SetNucleus(w, 50, 132);
    SetTimes(w, "1e6", "100", "1000");
    SetTimes(w, "", "1e", "1000");
    EXPECT_EQ(IrrRate, 1e6);
    EXPECT_EQ(IrrTime, 100);
    EXPECT_EQ(DecayTime, 1000);
    recorder.titled.clear();
    w->Form()->pB_Rad_Calc->click();
    EXPECT_FALSE(w->Calculated());
    ASSERT_EQ(recorder.titled.size(), 1);
    EXPECT_EQ(recorder.titled[0], "Check settings!|Implantation Rate: \"\" is not a number.\n"
                                  "Irradiation Time: \"1e\" is not a number.");
    SetTimes(w, "2e6", "100", "1000");
    EXPECT_EQ(IrrRate, 2e6);
    w->Form()->pB_Rad_Calc->click();
    EXPECT_TRUE(w->Calculated()) << recorder.titled.join("; ").toStdString();
}

// One nucleus, lambda = ln2 / 10 s, beta minus to a stable daughter,
// R = 1e10 /s for IT = 100 s, then DT = 100 s. By hand (Bateman):
// N(IT) = R/lambda (1 - e^-lambda IT) = 1.44262e11 (1 - 2^-10),
// N(FT) = N(IT) 2^-10, the daughter R IT - N(FT), the activity at IT
// lambda N(IT) = R (1 - 2^-10); a stable implant holds R IT.
TEST_F(RadiationCalculatorTest, OneNucleusFollowsBatemanThroughTheWindow)
{
    TRadiationCalculatorDlg *w = Open();
    SetNucleus(w, 50, 132);
    SetTimes(w, "1e10", "100", "100");
    w->Form()->pB_Rad_Calc->click();
    ASSERT_TRUE(w->Calculated());
    const double R = 1e10, lambda = Ln2 / 10;
    const double nIrr = R / lambda * (1 - std::pow(2.0, -10));
    const double nFinal = nIrr * std::pow(2.0, -10);
    const DecayNetwork &net = *ImplantDecayNetwork;
    const int parent = net.NodeIndex(50, 82), daughter = net.NodeIndex(51, 81);
    ASSERT_GE(parent, 0);
    ASSERT_GE(daughter, 0);
    const double tol = 1e-4;
    EXPECT_NEAR(net.populations[parent], nFinal, tol * nIrr);
    EXPECT_NEAR(net.populations[daughter], R * 100 - nFinal, tol * R * 100);
    EXPECT_NEAR(w->Engine().ImplantedYieldAtIrrEnd, nIrr, tol * nIrr);
    // The labels show the same numbers with three digits.
    EXPECT_EQ(w->Form()->label_RAD_RESIDUE_TI->text().toDouble(), QString::number(nIrr, 'g', 3).toDouble());
    EXPECT_EQ(w->Form()->label_Rad_Yield->text().toDouble(), QString::number(R * 100, 'g', 3).toDouble());
    EXPECT_EQ(w->Form()->label_Rad_N_Final->text(), "2");
    // The elapsed time as a time of day with its milliseconds, then in seconds.
    const int ms = w->Engine().ElapsedMs;
    EXPECT_EQ(w->Form()->label_Radiation_Elapsed->text(),
              QString::asprintf("Elapsed time is %02d:%02d:%02d.%02d\nor %.2f sec", ms / 3600000, ms / 60000 % 60,
                                ms / 1000 % 60, ms % 1000, ms / 1000.0));
    const distribution2 &activity = *w->Engine().ActivityCurve;
    int ke = -1;
    for (int k = 0; k <= activity.n; ++k)
        if (std::fabs(activity.x[k] - 100) < 1e-6) ke = k;
    ASSERT_GE(ke, 0);
    EXPECT_NEAR(activity.values[ke], R * (1 - std::pow(2.0, -10)), tol * R);

    // A stable implant.
    SetNucleus(w, 50, 120);
    w->Form()->pB_Rad_Calc->click();
    ASSERT_TRUE(w->Calculated());
    EXPECT_NEAR(ImplantDecayNetwork->populations[ImplantDecayNetwork->NodeIndex(50, 70)], R * 100, 1e-5 * R * 100);
}

// 132Sn (39.7 s, NUBASE2020) -> 132Sb (2.79 min) -> 132Te (3.204 d) ->
// 132I (2.295 h) -> 132Xe implanted at 1e6 /s for 100 s, at the program's own
// tolerances: by Bateman the 132Sn yield at the end of the irradiation is
// R/lambda (1 - e^-lambda IT) = 4.728e7, shown with three digits.
TEST_F(RadiationCalculatorTest, TinChainYieldAtTheDefaultTolerances)
{
    decay_test_chart::UseDefaultImplantationSettings();
    Chart[50 * 200 + 82] = {3, 39.7};
    Chart[51 * 200 + 81] = {3, 2.79 * 60};
    Chart[52 * 200 + 80] = {3, 3.204 * 86400};
    Chart[53 * 200 + 79] = {3, 2.295 * 3600};
    Chart[54 * 200 + 78] = {1, 1e20};
    TRadiationCalculatorDlg *w = Open();
    SetNucleus(w, 50, 132);
    SetTimes(w, "1e6", "100", "1000");
    w->Form()->pB_Rad_Calc->click();
    ASSERT_TRUE(w->Calculated()) << recorder.titled.join("; ").toStdString();
    const double lambda = Ln2 / 39.7, nIrr = 1e6 / lambda * -std::expm1(-lambda * 100);
    EXPECT_NEAR(nIrr, 4.728e7, 1e4);
    EXPECT_NEAR(w->Engine().ImplantedYieldAtIrrEnd, nIrr, 2e-3 * nIrr);
    EXPECT_EQ(w->Form()->label_RAD_RESIDUE_TI->text(), "4.73e+07");
}

TEST_F(RadiationCalculatorTest, HalfLifeLabel)
{
    struct Case
    {
        double halfLife;
        const char *text;
    };
    const Case cases[] = {{9e19, "9.00e+19"}, {9.5e19, "> 1e+20"}, {1e20, "> 1e+20"}, {0, "< 1e-19"}, {2.5, "2.50e+00"}};
    TRadiationCalculatorDlg *w = Open();
    SetNucleus(w, 16, 42);
    for (const Case &c : cases) {
        Chart[16 * 200 + 26] = {3, c.halfLife};
        w->ValidNucleus(false);
        EXPECT_EQ(w->Form()->label_RADIAT_T12->text(), c.text) << c.halfLife;
    }
}

TEST_F(RadiationCalculatorTest, DetectorListEndsAtTheFirstFaradayCup)
{
    {
        // Target and stripper only: nothing to offer, and mode 2 refuses.
        TRadiationCalculatorDlg *w = Open();
        EXPECT_EQ(w->Form()->cmb_Rad_Detector->count(), 0);
        EXPECT_EQ(RadiationDetectorIndex, -1);
        EXPECT_EQ(w->Form()->cmb_Rad_Detector->currentIndex(), -1);
        w->Form()->rB_Radiation_Mode_3->click();
        EXPECT_EQ(ImplantationMode, 2);
        EXPECT_TRUE(w->Form()->cmb_Rad_Detector->isEnabled());
        EXPECT_FALSE(w->Form()->pB_Rad_FileButton->isEnabled());
        w->Form()->pB_Rad_Calc->click();
        EXPECT_FALSE(w->Calculated());
        EXPECT_EQ(recorder.titled, QStringList{"Check settings!|No isotopes selected\nin this implantation mode."});
    }
    BLOCK *d1 = MakeBlock(BLOCK::Dipole, "D1", nullptr);
    BLOCK *m1 = MakeBlock(BLOCK::Material, "M1", nullptr);
    BLOCK *cup = MakeBlock(BLOCK::FaradayCup, "FC", nullptr);
    MakeBlock(BLOCK::Material, "M2", nullptr);
    Layout();
    ASSERT_TRUE(d1 && m1 && cup);
    const std::vector<BLOCK *> blocks = RadiationDetectorBlocks();
    EXPECT_EQ(blocks, (std::vector<BLOCK *>{m1, cup}));

    RadiationDetectorIndex = 1;
    TRadiationCalculatorDlg *w = Open();
    EXPECT_EQ(w->Form()->cmb_Rad_Detector->count(), 2);
    EXPECT_EQ(w->Form()->cmb_Rad_Detector->itemText(1), "FC");
    EXPECT_EQ(w->SelectedDetector(), cup);
    // The chosen detector survives Refresh.
    w->Form()->pB_Rad_Refresh->click();
    EXPECT_EQ(RadiationDetectorIndex, 1);
    EXPECT_EQ(w->Form()->cmb_Rad_Detector->currentIndex(), 1);
    EXPECT_EQ(w->SelectedDetector(), cup);
    w->Form()->cmb_Rad_Detector->setCurrentIndex(0);
    EXPECT_EQ(RadiationDetectorIndex, 0);
    EXPECT_EQ(w->SelectedDetector(), m1);
}

// Two rows of 132Sn (two mechanisms) stopped in a material block add their
// rates in one node, counted once; the calculation then runs in mode 2.
TEST_F(RadiationCalculatorTest, StoppedFragmentsOfOneNucleusAddUp)
{
    BLOCK *m1 = MakeBlock(BLOCK::Material, "M1", nullptr);
    Layout();
    const double P = 10 * Target()->AtomsPerMillibarn() * Projectile->intensity[2];
    for (int reaction : {0, 1}) {
        OptionsRecord->Reaction = reaction;
        Ccalc f = Fragment(50, 82, 10);
        f.values[m1->firstColumn + 7] = 0.5; // unstopped: half stops in M1
        f.StoreResult();
    }
    OptionsRecord->Reaction = 0;
    ASSERT_EQ(ResultTableLast, 1);
    RadiationDetectorIndex = 0;
    TRadiationCalculatorDlg *w = Open();
    ASSERT_EQ(w->SelectedDetector(), m1);
    const int node = FullDecayNetwork->NodeIndex(50, 82);
    ASSERT_GE(node, 0);
    const double stopped = 2 * 0.5 * P; // unreacted 1
    EXPECT_NEAR(w->Engine().detectorRates[node], stopped, 1e-9 * stopped);
    EXPECT_NEAR(w->Engine().detectorTotalRate, stopped, 1e-9 * stopped);
    EXPECT_EQ(w->Engine().detectorCount, 1);
    EXPECT_EQ(w->Form()->label_Rad_Stat2->text(), "N of isotopes = 1");

    w->Form()->rB_Radiation_Mode_3->click();
    SetTimes(w, "1", "100", "100");
    w->Form()->pB_Rad_Calc->click();
    ASSERT_TRUE(w->Calculated()) << recorder.titled.join("; ").toStdString();
    const double lambda = Ln2 / 10;
    const double nIrr = stopped / lambda * (1 - std::pow(2.0, -10));
    const int parent = ImplantDecayNetwork->NodeIndex(50, 82);
    EXPECT_NEAR(ImplantDecayNetwork->populations[parent], nIrr * std::pow(2.0, -10), 1e-4 * nIrr);
}

TEST_F(RadiationCalculatorTest, PlotsAndResultsText)
{
    TRadiationCalculatorDlg *w = Open();
    SetNucleus(w, 50, 120);
    SetTimes(w, "1e6", "10", "10");
    w->Form()->pB_Rad_Calc->click();
    ASSERT_TRUE(w->Calculated());

    // The information lines name the points and tolerances the calculation
    // ran with, also after the settings changed (accepted settings keep the
    // results).
    OptionsRecord->Nimplant = 77;
    OptionsRecord->RelErr = 0.05;
    OptionsRecord->AbsErr = 0.5;
    QString lines[3];
    w->ResultInfoLines(lines);
    EXPECT_TRUE(lines[2].contains("N<sub>Implant</sub>=40; &nbsp; N<sub>Resid</sub>=40; &nbsp; "
                                  "Abs.Err=1.0e-06; &nbsp; Rel.Err=1.0e-06;"))
        << lines[2].toStdString();

    // The chart with N - 2Z on x: 120Sn at 70 - 100 = -30.
    OptionsRecord->plot2D = 2;
    w->Form()->pB_Rad_2D->click();
    TGraph *chart = w->LastPlot();
    ASSERT_NE(chart, nullptr);
    Keep(chart);
    TMyPlot *cells = chart->plots[0];
    ASSERT_EQ(cells->cells.size(), 1u);
    EXPECT_EQ(cells->cells[0].x, -30);
    EXPECT_EQ(cells->cells[0].y, 50);
    EXPECT_EQ(cells->xTitle, "Line (N-2Z)");
    EXPECT_EQ(cells->yTitle, "Protons (Z)");

    // Only radioactive residues asked for, only a stable one there: no curve.
    OptionsRecord->IsotopesToPlot = 1;
    w->Form()->pB_Rad_1D->click();
    Keep(w->LastPlot());
    ASSERT_NE(w->LastPlot(), nullptr);
    EXPECT_TRUE(w->LastPlot()->plots[0]->curves.empty());
    OptionsRecord->IsotopesToPlot = 0;
    w->Form()->pB_Rad_1D->click();
    Keep(w->LastPlot());
    EXPECT_EQ(w->LastPlot()->plots[0]->curves.size(), 1u);
    EXPECT_EQ(w->LastPlot()->plots[0]->legendMode, 1) << "the boxed legend names the curves";

    // Nothing populated passes "only Radioactive": the chart still opens,
    // empty (only an empty network shows nothing).
    OptionsRecord->IsotopesToPlot = 1;
    TGraph *before = w->LastPlot();
    w->Form()->pB_Rad_2D->click();
    ASSERT_NE(w->LastPlot(), before);
    Keep(w->LastPlot());
    EXPECT_EQ(w->LastPlot()->windowTitle(), "Radioactive decay residues");
    EXPECT_TRUE(w->LastPlot()->plots[0]->cells.empty());
    EXPECT_FALSE(w->LastPlot()->grab().isNull()); // its empty ranges paint
    OptionsRecord->IsotopesToPlot = 0;

    w->Form()->pB_Rad_1D_Activation->click();
    Keep(w->LastPlot());
    EXPECT_EQ(w->LastPlot()->windowTitle(), "Activity");

    w->Form()->pB_Rad_Result_Text->click();
    TListWinString *text = w->LastResultText();
    ASSERT_NE(text, nullptr);
    Keep(text);
    EXPECT_TRUE(text->Text().startsWith("! Initial isotope:  120Sn\n")) << text->Text().toStdString();
    EXPECT_TRUE(text->Text().contains("|  120Sn   |   50  |   70  |   1.000e+07   |    stable    |"))
        << text->Text().toStdString();
}

// The implant network is shared: a calculation in one window makes the
// other's results stale.
TEST_F(RadiationCalculatorTest, ACalculationElsewhereClearsTheResults)
{
    TRadiationCalculatorDlg *first = Open();
    TRadiationCalculatorDlg *second = Open();
    for (TRadiationCalculatorDlg *w : {first, second}) {
        SetNucleus(w, 50, 132);
        SetTimes(w, "1e6", "10", "10");
    }
    first->Form()->pB_Rad_Calc->click();
    ASSERT_TRUE(first->Calculated());
    second->Form()->pB_Rad_Calc->click();
    ASSERT_TRUE(second->Calculated());
    EXPECT_FALSE(first->Calculated());
    EXPECT_TRUE(ResultButtonsEnabled(first, false));
    EXPECT_TRUE(first->Form()->pB_Rad_Calc->isEnabled());
}

TEST_F(RadiationCalculatorTest, QuitAndCloseMarkTheSettingsForTheOptionFileAndFreeTheWindow)
{
    for (const char *how : {"Quit", "close"}) {
        SCOPED_TRACE(how);
        OptionsChangedFlags[1] = 0;
        QPointer<TRadiationCalculatorDlg> w = Open();
        w->show();
        if (QString(how) == "Quit")
            w->Form()->pbCancel->click();
        else
            w->close();
        EXPECT_EQ(OptionsChangedFlags[1], 2u);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isNull());
    }
    OptionsChangedFlags[1] = 0;
}

// The nucleus panel follows widget_cn when the window is shown and resized
// (also after a mode change has made the window adjust its size).
TEST_F(RadiationCalculatorTest, TheNucleusPanelStaysOnItsPlaceWhenTheWindowIsResized)
{
    TRadiationCalculatorDlg *w = Open();
    EXPECT_EQ(nucleus_cells::PanelOverPlaceholder(w), "");
    w->Form()->rB_Radiation_Mode_2->click();
    EXPECT_EQ(nucleus_cells::PanelOverPlaceholder(w), "");
}

TEST_F(RadiationCalculatorTest, HelpOpensTheCalculatorsDocument)
{
    TRadiationCalculatorDlg *w = Open();
    UrlRecorder urls;
    w->Form()->pbHelp->click();
    EXPECT_EQ(urls.opened, QStringList{"https://wavopp.example/help/radiation_residues.pdf"});
}
} // namespace
