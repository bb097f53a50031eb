// The evaporation calculator on small set-ups (the installed chart and
// AME2016 masses, a beryllium target, the beam 48Ca): its starting values,
// the calculation and its refusals, the results panel against hand physics,
// the panel rules and the result files; and the two last-Z questions.
#include "evaporation/evaporation_dialogs.h"
#include "evaporation/tlastz_dlg.h"
#include "evaporation/tlastz_sr_dlg.h"

#include "app/gui_test_support.h"
#include "core/crosssections/user_cross_sections.h"
#include "core/distributions/run_control.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "dialogs/nucleus/d_cn0_dlg.h"
#include "plot/tmyplot.h"
#include "transmission/summaries.h"
#include "widgets/list_windows.h"
#include "widgets/tmygauge.h"
#include "evaporation/csev_dialogs.h"
#include "reactions/abrasion_ablation_cascade.h"
#include "reactions/csev_file.h"
#include "reactions/evaporation_calculator.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/evaporation_plots.h"
#include "reactions/fusion.h"
#include "reactions/fusion_hooks.h"
#include "reactions/production_cs.h"
#include "reactions/reaction_settings.h"
#include "reactions/statistical_deexcitation.h"
#include "tests/support/cascade_fixture.h"
#include "tests/support/graph_windows.h"
#include "tests/support/last_z_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/nucleus_cells.h"
#include "tests/support/url_recorder.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

namespace {

using gui_test::DialogScript;

// The reaction places a test imposes: excitation (column 2) and compound
// cross section (column 4) at the entrance, middle and exit.
double PlaceExcitation[3] = {0, 0, 0};
double PlaceCS[3] = {0, 0, 0};
void TestPlaces()
{
    for (int i = 0; i < 3; ++i) {
        ReactionPlaces[i][ReactionPlaceExcitation] = PlaceExcitation[i];
        ReactionPlaces[i][ReactionPlaceCompoundCS] = PlaceCS[i];
    }
}

QDateTime SeventhOfMarch()
{
    return QDateTime(QDate(2026, 3, 7), QTime(9, 5));
}

template <class C> C *Child(QWidget *w, const char *name)
{
    C *c = w->findChild<C *>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
}

QString Text(QWidget *w, const char *label)
{
    return Child<QLabel>(w, label)->text();
}

class CalculatorTest : public CascadeTest
{
protected:
    void SetUp() override
    {
        CascadeTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        WorkDir = dir.path() + "/";
        savedSetting = SettingFragment;
        savedCurrent = CurrentFragment;
        SettingFragment = new Creglage(20, 28, 20);
        CurrentFragment = new Creglage(20, 28, 20);
        savedCsev = CsevFileName;
        savedRename = CsevAutoRename;
        savedCSref = CreateCSreferences;
        savedPDref = CreatePDreferences;
        EvaporationCalculatorPlaces = TestPlaces;
        EvaporationFileClock = SeventhOfMarch;
        for (int i = 0; i < 3; ++i) PlaceExcitation[i] = PlaceCS[i] = 0;
        OptionsRecord->Reaction = 0;
    }
    void TearDown() override
    {
        delete FusionCompound;
        FusionCompound = nullptr;
        delete SettingFragment;
        delete CurrentFragment;
        SettingFragment = savedSetting;
        CurrentFragment = savedCurrent;
        CsevFileName = savedCsev;
        CsevAutoRename = savedRename;
        CreateCSreferences = savedCSref;
        CreatePDreferences = savedPDref;
        EvaporationCalculatorPlaces = CalcReactionPlaces;
        EvaporationFileClock = [] { return QDateTime::currentDateTime(); };
        CascadeTest::TearDown();
    }
    // The compound nucleus of the current beam on the target.
    void MakeCompound()
    {
        delete FusionCompound;
        FusionCompound = new C_fusion_compound(*Projectile, *TargetBlock->material);
    }
    // A calculator of mode 0 on the beam nucleus (opened in mode 1, then
    // switched), with a rectangular window, cross section and last Z typed.
    std::unique_ptr<TEvaporationDlg> OwnNucleus(const char *low, const char *high, const char *cs, const char *z)
    {
        auto d = std::make_unique<TEvaporationDlg>(nullptr);
        Child<QRadioButton>(d.get(), "rB_EVAP_RB_FUSION")->click();
        Child<QRadioButton>(d.get(), "rB_EC_RB_RECT")->click();
        Child<QLineEdit>(d.get(), "edit_EVAP_EXCITE_LOW")->setText(low);
        Child<QLineEdit>(d.get(), "edit_EVAP_EXCITE_HIGH")->setText(high);
        Child<QLineEdit>(d.get(), "edit_EVAP_CS_INIT")->setText(cs);
        Child<QLineEdit>(d.get(), "edit_EVAP_LASTZ")->setText(z);
        return d;
    }
    QTemporaryDir dir;
    Creglage *savedSetting = nullptr, *savedCurrent = nullptr;
    QString savedCsev;
    int32_t savedRename = 0;
    int16_t savedCSref = 0, savedPDref = 0;
};

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------

// A fusion run of the calculator: excitation 30 to 32 MeV, 10 mb at the
// start, down to Z 18.
void CalculateFusionAt30To32MeV(QDialog &d)
{
    Child<QRadioButton>(&d, "rB_EVAP_RB_FUSION")->click();
    Child<QLineEdit>(&d, "edit_EVAP_EXCITE_LOW")->setText("30");
    Child<QLineEdit>(&d, "edit_EVAP_EXCITE_HIGH")->setText("32");
    Child<QLineEdit>(&d, "edit_EVAP_CS_INIT")->setText("10");
    Child<QLineEdit>(&d, "edit_EVAP_LASTZ")->setText("18");
    Child<QPushButton>(&d, "pB_EVAP_CALCULATE")->click();
}

TEST_F(CalculatorTest, StartsFromTheMechanismAndTheReactionPlaces)
{
    struct Case
    {
        int mechanism;
        double e1, e3, s1, s2, s3;
        int settingZ;
        int mode;
        double low, high, cs;
        int lastZ;
        const char *csText;
    } cases[] = {
        // Compound 48Ca + 9Be = 57Cr (Z 24); the window widened to 0.2 MeV about 29.95.
        {1, 30.0, 29.9, 1, 2, 3, 20, 0, 29.85, 30.05, 2.0, 19, "2"},
        {2, 0.0, -1.0, 0, 0, 0, 20, 0, 0.0, 0.1, 1e-12, 19, "0"}, // 1e-12 mb is shown as 0
        {1, 25.0, -3.0, 4, 4, 4, 30, 0, 0.0, 25.0, 4.0, 23, "4"},
        {1, -2.0, 20.0, 4, 4, 4, 30, 0, 9.9, 10.1, 4.0, 23, "4"},
        // Any other mechanism: mode 1 on the beam (Z 20).
        {0, 30.0, 20.0, 1, 1, 1, 16, 1, 20.0, 30.0, 1.0, 15, " "},
        {7, 30.0, 20.0, 1, 1, 1, 1, 1, 20.0, 30.0, 1.0, 0, " "},
    };
    MakeCompound();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mechanism);
        OptionsRecord->Reaction = c.mechanism;
        PlaceExcitation[0] = c.e1;
        PlaceExcitation[2] = c.e3;
        PlaceCS[0] = c.s1;
        PlaceCS[1] = c.s2;
        PlaceCS[2] = c.s3;
        SettingFragment->Set(c.settingZ, c.settingZ + 2, -1);
        TEvaporationDlg d(nullptr);
        EXPECT_EQ(d.windowTitle(), "Evaporation Calculator");
        EXPECT_EQ(d.CalcMode, c.mode);
        EXPECT_EQ(d.InitialNucleus->Z, c.mode == 0 ? 24 : 20);
        EXPECT_NEAR(d.ExcitationLow, c.low, 1e-9);
        EXPECT_NEAR(d.ExcitationHigh, c.high, 1e-9);
        EXPECT_DOUBLE_EQ(d.InitialCS, c.cs);
        EXPECT_EQ(d.LastZ, c.lastZ);
        EXPECT_EQ(Child<QLineEdit>(&d, "edit_EVAP_LASTZ")->text(), QString::number(c.lastZ));
        EXPECT_EQ(Child<QLineEdit>(&d, "edit_EVAP_CS_INIT")->text(), c.csText);
        EXPECT_EQ(Child<QRadioButton>(&d, "rB_EVAP_RB_FUSION")->isChecked(), c.mode == 0);
        EXPECT_EQ(Child<QRadioButton>(&d, "rB_EVAP_RB_FRAGMENTATION")->isChecked(), c.mode == 1);
        EXPECT_EQ(Child<QPushButton>(&d, "pB_EVAP_BEAM")->isEnabled(), c.mode == 0);
        EXPECT_FALSE(Child<QPushButton>(&d, "pbOk")->isVisibleTo(&d));
        if (c.lastZ == 0) {
            // A setting fragment of Z 1: CALCULATE refuses with the last-Z message.
            MessageRecorder recorder;
            Child<QPushButton>(&d, "pB_EVAP_CALCULATE")->click();
            ASSERT_EQ(recorder.titled.size(), 1);
            EXPECT_EQ(recorder.titled[0], "\"WAVO++\" -  Attention!|Last Z must be >= 1 and  =< 20 !");
            EXPECT_EQ(d.Cascade, nullptr);
        }
    }
}

// ---------------------------------------------------------------------------
// Recalculate
// ---------------------------------------------------------------------------

// A gauge whose stop button is pressed on the third event pass of the run.
struct StopDuringRun : GuiServices
{
    struct Gauge : ProgressGauge
    {
        const int *passes;
        explicit Gauge(const int *p) : passes(p) {}
        void Start(const QString &, const QString &, int, int, int, int) override {}
        void SetValue(int) override {}
        bool Cancelled() const override { return *passes >= 3; }
        void Stop() override {}
    };
    int passes = 0;
    StopDuringRun() { InstallGuiServices(this); }
    ~StopDuringRun() override { InstallGuiServices(nullptr); }
    ProgressGauge *NewProgressGauge() override { return new Gauge(&passes); }
    void ProcessEvents(int) override { ++passes; }
};

TEST_F(CalculatorTest, RecalculateTruncatesTheLastZAndTheGaugeStopsTheRun)
{
    // 58Ni + 9Be: the compound 67Ge (Z 32).
    delete Projectile;
    Projectile = new Cproj(28, 30, 28, 140, 1, 1);
    MakeCompound();
    OptionsRecord->Reaction = 1;
    PlaceExcitation[0] = 12;
    PlaceExcitation[2] = 10;
    PlaceCS[0] = PlaceCS[1] = PlaceCS[2] = 1;
    OnlyChannels({Channel1n, Channel1p, ChannelAlpha});
    {
        TEvaporationDlg d(nullptr);
        ASSERT_EQ(d.InitialNucleus->Z, 32);
        Child<QLineEdit>(&d, "edit_EVAP_LASTZ")->setText("25.7");
        Child<QPushButton>(&d, "pB_EVAP_CALCULATE")->click();
        ASSERT_NE(d.Cascade, nullptr);
        EXPECT_EQ(d.Cascade->LowestZ, 25);
        EXPECT_FALSE(d.Cascade->Cancelled);
        EXPECT_TRUE(d.Calculated);
        EXPECT_FALSE(Child<QPushButton>(&d, "pB_EVAP_CALCULATE")->isEnabled());

        // Outside 1 .. 32: the message, no cascade.
        for (const char *z : {"0", "33", "x"}) {
            MessageRecorder recorder;
            Child<QLineEdit>(&d, "edit_EVAP_LASTZ")->setText(z);
            Child<QPushButton>(&d, "pB_EVAP_CALCULATE")->click();
            ASSERT_EQ(recorder.titled.size(), 1) << z;
            EXPECT_EQ(recorder.titled[0], "\"WAVO++\" -  Attention!|Last Z must be >= 1 and  =< 32 !");
            EXPECT_EQ(d.Cascade, nullptr);
            EXPECT_EQ(Text(&d, "label_EVAP_N"), " ");
        }
    }

    // The gauge's stop while the cascade runs: the run stops and the window
    // shows the cascade so far.
    TEvaporationDlg d(nullptr);
    d.show();
    Child<QLineEdit>(&d, "edit_EVAP_LASTZ")->setText("1");
    StopDuringRun stop;
    Child<QPushButton>(&d, "pB_EVAP_CALCULATE")->click();
    ASSERT_NE(d.Cascade, nullptr);
    EXPECT_TRUE(d.Cascade->Cancelled);
    EXPECT_GT(d.Cascade->LowestZ, 1);
    EXPECT_GT(d.Cascade->ProcessedCount, 0);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(Text(&d, "label_EVAP_N"), QString::number(d.Cascade->ProcessedCount));
    EXPECT_EQ(StopFlag, 0);
}

// Quit, Esc and the close button hide the calculator; the window and its
// cascade stay for whoever holds it (the main window frees them).
TEST_F(CalculatorTest, QuitEscAndCloseHideTheWindowWithoutFreeingIt)
{
    const std::vector<std::pair<const char *, std::function<void(TEvaporationDlg *)>>> ways = {
        {"Quit", [](TEvaporationDlg *d) { Child<QPushButton>(d, "pbCancel")->click(); }},
        {"Esc", [](TEvaporationDlg *d) { QTest::keyClick(d, Qt::Key_Escape); }},
        {"close button", [](TEvaporationDlg *d) { d->close(); }},
    };
    for (const auto &way : ways) {
        auto *d = new TEvaporationDlg(nullptr);
        QPointer<TEvaporationDlg> alive(d);
        d->show();
        way.second(d);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(alive) << way.first;
        EXPECT_FALSE(d->isVisible()) << way.first;
        EXPECT_EQ(d->QDialog::result(), QDialog::Rejected) << way.first;
        delete d;
    }
}

// The analysis question runs without a parent; with no cascade the slot asks
// nothing (the map would read a null cascade).
TEST_F(CalculatorTest, AnalysisQuestionHasNoParentAndNeedsACascade)
{
    OnlyChannels({Channel1n, Channel1p, ChannelAlpha});
    TEvaporationDlg d(nullptr);
    bool asked = false;
    QWidget *parentOfQuestion = &d;
    QTimer::singleShot(0, [&] {
        if (auto *q = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            asked = true;
            parentOfQuestion = q->parentWidget();
            q->reject();
        }
    });
    d.CmAnalysis();
    EXPECT_FALSE(asked);
    QCoreApplication::processEvents();

    CalculateFusionAt30To32MeV(d);
    ASSERT_NE(d.Cascade, nullptr);
    QTimer::singleShot(0, [&] {
        if (auto *q = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            asked = q->objectName() == "TDecayChannelAnalysisDlg";
            parentOfQuestion = q->parentWidget();
            q->reject();
        }
    });
    Child<QPushButton>(&d, "pB_EVAP_ANALYSIS")->click();
    EXPECT_TRUE(asked);
    EXPECT_EQ(parentOfQuestion, nullptr);
}

TEST_F(CalculatorTest, FileModeRunsTheCsevDialog)
{
    WriteText(dir.filePath("pickup_set.csev"), "20 28 3 0 1 2 4\n19 28 1 0 1 2 4\n");
    CsevFileName = dir.filePath("pickup_set.csev");
    TEvaporationDlg d(nullptr);
    Child<QRadioButton>(&d, "rB_EVAP_RB_FILE")->click();
    ASSERT_EQ(d.CalcMode, 2);
    EXPECT_FALSE(Child<QLabel>(&d, "label_EVAP_BEAM_STATIC")->isVisibleTo(&d));
    EXPECT_EQ(d.CsFile, dir.filePath("file_3_7_-_ 9_05.wcs"));
    {
        // Quit: no cascade, the dated names.
        DialogScript<TEvapCalcFileDlg> quit({[](TEvapCalcFileDlg *f) { f->CmCancel(); }});
        Child<QPushButton>(&d, "pB_EVAP_CALCULATE")->click();
        EXPECT_EQ(quit.Shown(), 1u);
        EXPECT_EQ(d.Cascade, nullptr);
        EXPECT_EQ(d.CsFile, dir.filePath("file_3_7_-_ 9_05.wcs"));
    }
    // Calculate with automatic renaming; a last Z below 1 is taken as 1.
    Child<QLineEdit>(&d, "edit_EVAP_LASTZ")->setText("0");
    Child<QCheckBox>(&d, "cB_EVAP_CB_FILE_CS")->setChecked(true);
    DialogScript<TEvapCalcFileDlg> calculate({[](TEvapCalcFileDlg *f) {
        f->findChild<QCheckBox *>("cB_EVAVCALC_REANME_CB")->setChecked(true);
        f->CmOk();
    }});
    Child<QPushButton>(&d, "pB_EVAP_CALCULATE")->click();
    EXPECT_EQ(calculate.Shown(), 1u);
    ASSERT_NE(d.Cascade, nullptr);
    EXPECT_EQ(d.Cascade->LowestZ, 1);
    EXPECT_EQ(d.CsFile, dir.filePath("pickup_set.cs"));
    EXPECT_EQ(Text(&d, "label_EVAP_FILE_CS_STATIC"), "pickup_set.cs");
    EXPECT_TRUE(QFile::exists(dir.filePath("pickup_set.cs")));
    // After the run the initial nucleus is the beam; CALCULATE stays on.
    EXPECT_EQ(d.InitialNucleus->Z, 20);
    EXPECT_EQ(d.InitialNucleus->N, 28);
    EXPECT_TRUE(Child<QPushButton>(&d, "pB_EVAP_CALCULATE")->isEnabled());
}

// ---------------------------------------------------------------------------
// Results against hand physics, and the panel rules
// ---------------------------------------------------------------------------

TEST_F(CalculatorTest, ExcitationBelowEveryThresholdStaysAsResidue)
{
    // 48Ca excited to 2..4 MeV (rectangle), below its lowest separation
    // energy S_n: nothing evaporates. S_n by hand from the AME2016 mass
    // excesses (keV): 47Ca -42344.418, n 8071.317, 48Ca -44224.629:
    // -42344.418 + 8071.317 + 44224.629 = 9951.528 keV.
    auto d = OwnNucleus("2", "4", "10", "19");
    ASSERT_EQ(d->CalcMode, 0);
    ASSERT_EQ(d->ExcitationShape, 1);
    Child<QPushButton>(d.get(), "pB_EVAP_CALCULATE")->click();
    ASSERT_NE(d->Cascade, nullptr);
    EXPECT_EQ(Text(d.get(), "label_EVAP_RES_CS_FINAL"), "1.00e+01");
    EXPECT_EQ(Text(d.get(), "label_EVAP_SUM_RESID"), "1.00e+01");
    EXPECT_EQ(Text(d.get(), "label_EVAP_SUM_INIT"), "1.00e+01");
    EXPECT_EQ(Text(d.get(), "label_EVAP_SEPARATION_ENERGY_WTCB"), "9.95");
    // <E*> is the mean of the population that stays: the middle of the
    // uniform 2..4 MeV window, 3 MeV; <T> is the temperature there. Nothing
    // fissions, so the mean excitation of fission is 0.
    const double meanE = Text(d.get(), "label_EVAP_ENERGY_AVERAGE").toDouble();
    EXPECT_NEAR(meanE, 3.0, 0.05);
    EXPECT_NEAR(Text(d.get(), "label_EVAP_TEMP_AVERAGE").toDouble(),
                NuclearTemperature(Celement(20, 28), d->Cascade->Current->MeanE, false), 0.006);
    EXPECT_GT(Text(d.get(), "label_EVAP_TEMP_AVERAGE").toDouble(), 0.1);
    EXPECT_EQ(Text(d.get(), "label_EVAP_EX_FISSION_AVERAGE"), "0");
    for (const char *s : {"1N", "2N", "1P", "2P", "A", "D", "T", "3HE", "FIS", "BRE"}) {
        EXPECT_EQ(Text(d.get(), (QString("label_EVAP_PAR_") + s).toLatin1()), " ") << s;
        EXPECT_EQ(Text(d.get(), (QString("label_EVAP_DAU_") + s).toLatin1()), " ") << s;
    }
    EXPECT_FALSE(Child<QLabel>(d.get(), "label_EVAP_MESSAGE")->isVisibleTo(d.get()));
    EXPECT_FALSE(Child<QPushButton>(d.get(), "pB_EVAP_CALCULATE")->isEnabled());
}

TEST_F(CalculatorTest, PanelFollowsSwitchesFinalNucleusAndThreshold)
{
    // 48Ca at 30..32 MeV down to Z 18: neutrons, protons and alphas leave.
    OnlyChannels({Channel1n, Channel1p, ChannelAlpha});
    auto d = OwnNucleus("30", "32", "10", "18");
    Child<QPushButton>(d.get(), "pB_EVAP_CALCULATE")->click();
    ASSERT_NE(d->Cascade, nullptr);
    EXPECT_NE(Text(d.get(), "label_EVAP_DAU_1N"), " ");
    EXPECT_NE(Text(d.get(), "label_EVAP_SUM_1N"), " ");

    // Another final nucleus from the same cascade, without recalculation: 47Ca
    // was fed by 48Ca through one neutron.
    const EvaporationCascade *before = d->Cascade;
    Child<QLineEdit>(d.get(), "lineEdit_A")->setText("47");
    EXPECT_EQ(d->Cascade, before);
    EXPECT_NE(Text(d.get(), "label_EVAP_PAR_1N"), " ");
    EXPECT_EQ(Text(d.get(), "label_EVAP_PAR_MAX"), "48Ca");
    // A final nucleus outside the cascade: totals, blank node values.
    Child<QLineEdit>(d.get(), "lineEdit_A")->setText("30");
    EXPECT_EQ(d->Cascade, before);
    EXPECT_NE(Text(d.get(), "label_EVAP_SUM_RESID"), " ");
    EXPECT_EQ(Text(d.get(), "label_EVAP_RES_CS_FINAL"), " ");
    EXPECT_EQ(Text(d.get(), "label_EVAP_SEPARATION_ENERGY_WTCB"), " ");
    EXPECT_FALSE(Child<QPushButton>(d.get(), "pB_EVAP_CALCULATE")->isEnabled());

    // Fission switch 0: the box unchecked and disabled, the rows hidden.
    EXPECT_FALSE(Child<QCheckBox>(d.get(), "cB_EVAP_CB_FILE_FISSION")->isEnabled());
    EXPECT_FALSE(Child<QCheckBox>(d.get(), "cB_EVAP_CB_FILE_FISSION")->isChecked());
    EXPECT_FALSE(Child<QLabel>(d.get(), "label_EVAP_EX_FISSION_AVERAGE_STAT")->isVisibleTo(d.get()));
    EXPECT_FALSE(Child<QLabel>(d.get(), "label_EVAP_ST9")->isVisibleTo(d.get()));
    EXPECT_TRUE(Child<QLabel>(d.get(), "label_EVAP_ST1")->isVisibleTo(d.get()));
    EXPECT_FALSE(Child<QLabel>(d.get(), "label_EVAP_ST2")->isVisibleTo(d.get()));
    // A switched-off channel leaves no empty value frames beside its hidden caption.
    for (const char *cell : {"label_EVAP_PAR_2N", "label_EVAP_DAU_2N", "label_EVAP_SUM_2N", "label_EVAP_PAR_FIS",
                             "label_EVAP_DAU_FIS"})
        EXPECT_FALSE(Child<QLabel>(d.get(), cell)->isVisibleTo(d.get())) << cell;
    for (const char *cell : {"label_EVAP_PAR_1N", "label_EVAP_DAU_1N", "label_EVAP_SUM_1N"})
        EXPECT_TRUE(Child<QLabel>(d.get(), cell)->isVisibleTo(d.get())) << cell;

    // A channel switched off after the run hides its values though the
    // cascade holds them (the switches are read at every refresh).
    Child<QLineEdit>(d.get(), "lineEdit_A")->setText("48");
    ChannelSwitches[Channel1n] = 0;
    Child<QLineEdit>(d.get(), "lineEdit_A")->setText("48");
    d->NucleusChanged();
    EXPECT_EQ(Text(d.get(), "label_EVAP_DAU_1N"), " ");
    EXPECT_EQ(Text(d.get(), "label_EVAP_SUM_1N"), " ");
    EXPECT_GT(d->Cascade->ChannelTotal[Channel1n], 0);
    ChannelSwitches[Channel1n] = 1;

    // An input change clears the results.
    Child<QLineEdit>(d.get(), "edit_EVAP_CS_INIT")->setText("11");
    EXPECT_EQ(d->Cascade, nullptr);
    EXPECT_TRUE(Child<QPushButton>(d.get(), "pB_EVAP_CALCULATE")->isEnabled());
}

TEST_F(CalculatorTest, NegativeThresholdShowsTheWarningLine)
{
    // 5Li is proton-unbound: S_p (and S_alpha, the same split) from the
    // AME2016 mass excesses (keV): 4He 2424.916 + 1H 7288.971 - 5Li 11678.886
    // = -1965.000 keV; the installed data base holds the rounded 11680 keV
    // of 5Li, so the shown value lies within 0.01 MeV of it. The proton's
    // Coulomb barrier on 4He is below 2 MeV.
    delete Projectile;
    Projectile = new Cproj(3, 2, 3, 140, 1, 1);
    SettingFragment->Set(3, 2, -1);
    OnlyChannels({Channel1n, Channel1p, ChannelAlpha});
    auto d = OwnNucleus("0.5", "1", "1", "1");
    Child<QPushButton>(d.get(), "pB_EVAP_CALCULATE")->click();
    ASSERT_NE(d->Cascade, nullptr);
    EXPECT_TRUE(Child<QLabel>(d.get(), "label_EVAP_MESSAGE")->isVisibleTo(d.get()));
    EXPECT_NEAR(Text(d.get(), "label_EVAP_SEPARATION_ENERGY_WTCB").toDouble(), -1.965, 0.01);
}

// ---------------------------------------------------------------------------
// Plots
// ---------------------------------------------------------------------------

// The plot window a click opened (null when none).
TGraph *Opened(QAbstractButton *button)
{
    const QList<TGraph *> before = GraphWindows();
    button->click();
    return NewGraphWindow(before);
}

// The de-excitation settings line, as every window of the calculator shows it.
QString DeexcitationLine()
{
    std::vector<char> text(SummaryTextSize, 0);
    FormatReactionSettingsHtml(text.data(), text.size(), 7, ExcitationPolynomial, true, true);
    return QString::fromLatin1(text.data());
}

TEST_F(CalculatorTest, MapsOfTheCascadeOpenInTheirWindows)
{
    OnlyChannels({Channel1n, Channel1p, ChannelAlpha});
    auto d = OwnNucleus("30", "32", "10", "18");
    Child<QPushButton>(d.get(), "pB_EVAP_CALCULATE")->click();
    ASSERT_NE(d->Cascade, nullptr);
    struct Case
    {
        const char *button;
        EvaporationMap map;
    };
    const Case cases[] = {{"pB_EVAP_PLOT", EvaporationMap::Residue},
                          {"pB_EVAP_PLOT_TEMPERATURE", EvaporationMap::Temperature}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        TGraph *g = Opened(Child<QPushButton>(d.get(), c.button));
        ASSERT_NE(g, nullptr);
        const EvaporationMapLook look = EvaporationMapLookOf(c.map);
        const ChartCells cells = EvaporationMapCells(*d->Cascade, c.map, 28, 20);
        EXPECT_EQ(g->caption, look.title);
        ASSERT_EQ(g->plots.size(), 1u);
        const TMyPlot *plot = g->plots[0];
        EXPECT_GT(cells.Count(), 3);
        EXPECT_EQ(int(plot->cells.size()), cells.Count());
        EXPECT_EQ(plot->valueUnit, look.unit);
        EXPECT_EQ(plot->logColourScale, look.logarithmic);
        EXPECT_TRUE(plot->scaledBoxes);
        // Markers at the initial nucleus 48Ca.
        EXPECT_EQ(plot->xMarkerCentre, 28);
        EXPECT_EQ(plot->xMarkerHalfWidth, 0.5);
        EXPECT_EQ(plot->yMarkerCentre, 20);
        EXPECT_EQ(plot->xTitle, "Neutrons (N)");
        EXPECT_EQ(plot->yTitle, "Protons (Z)");
        // Mode 0: the compound nucleus, the fusion line of the window, the settings.
        EXPECT_EQ(g->infoLines[0], "EVAPORATION   - &nbsp;  Compound nucleus  <sup>48 </sup>Ca");
        EXPECT_TRUE(g->infoLines[1].startsWith("Excit.Energy: 30.0-32.0 MeV; &nbsp;  Fus.CS: 10.0 mb;"))
            << g->infoLines[1].toStdString();
        EXPECT_EQ(g->infoLines[2], DeexcitationLine());
        Dispose(g);
    }
    // Fission is off: its map opens without cells.
    const QList<TGraph *> before = GraphWindows();
    d->CmPlotCSfission();
    TGraph *g = NewGraphWindow(before);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->caption, "Fission channel cross-sections");
    EXPECT_TRUE(g->plots[0]->cells.empty());
    Dispose(g);
}

// A calculator whose analysis question answers with a fixed choice.
class AnalysingCalculator : public TEvaporationDlg
{
public:
    AnalysingCalculator() : TEvaporationDlg(nullptr) {}
    DecayAnalysisMode answer;
    bool accept = true;
    int asked = 0;

protected:
    bool AskAnalysis(DecayAnalysisMode &mode, QString &title) override
    {
        ++asked;
        mode = answer;
        title = DecayAnalysisModeText(answer);
        return accept;
    }
};

TEST_F(CalculatorTest, ChannelAnalysisDrawsTheChosenValue)
{
    OnlyChannels({Channel1n, Channel1p, ChannelAlpha});
    AnalysingCalculator d;
    CalculateFusionAt30To32MeV(d);
    ASSERT_NE(d.Cascade, nullptr);

    // Rejected: no window.
    d.accept = false;
    EXPECT_EQ(Opened(Child<QPushButton>(&d, "pB_EVAP_ANALYSIS")), nullptr);
    EXPECT_EQ(d.asked, 1);

    d.accept = true;
    for (const DecayAnalysisMode &mode : {DecayAnalysisMode{10, 0, 0, 0}, DecayAnalysisMode{0, 1, 1, 0}}) {
        d.answer = mode;
        TGraph *g = Opened(Child<QPushButton>(&d, "pB_EVAP_ANALYSIS"));
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->title, DecayAnalysisModeText(mode));
        const TMyPlot *plot = g->plots[0];
        // Ratios on the logarithmic colour scale (a single value of 10 mb the
        // plot itself shows on a linear one).
        if (mode.ratio) {
            EXPECT_TRUE(plot->logColourScale);
        }
        EXPECT_EQ(plot->valueUnit, mode.ratio ? " " : "mb");
        // Every node gives a cell but those without a denominator.
        int nodes = 0, withDenominator = 0;
        for (const AbraAbla *n = d.Cascade->Head; n; n = n->Next) {
            ++nodes;
            withDenominator += n->IncomingCS[0] >= 1e-50;
        }
        EXPECT_EQ(int(plot->cells.size()), mode.ratio ? withDenominator : nodes);
        if (!mode.ratio) {
            // The initial cross section sits on 48Ca alone: 10 mb.
            int positive = 0;
            for (const auto &c : plot->cells)
                if (c.value > 0) {
                    ++positive;
                    EXPECT_DOUBLE_EQ(c.value, 10);
                    EXPECT_EQ(c.x, 28);
                }
            EXPECT_EQ(positive, 1);
        }
        Dispose(g);
    }
}

TEST_F(CalculatorTest, SubtitlesOfTheBeamAndOfTheFileModes)
{
    // Mode 1: the beam on the target's main element, the prefragment settings.
    {
        TEvaporationDlg d(nullptr);
        ASSERT_EQ(d.CalcMode, 1);
        TGraph g(nullptr, 25, 1);
        d.CmPlotSubtitles(&g);
        EXPECT_EQ(g.infoLines[0], "ABRASION-ABLATION   - &nbsp;  <sup>48 </sup>Ca + Be");
        std::vector<char> text(SummaryTextSize, 0);
        FormatReactionSettingsHtml(text.data(), text.size(), EvapMethod, ExcitationPolynomial, true, true);
        EXPECT_EQ(g.infoLines[1], QString::fromLatin1(text.data()));
        EXPECT_TRUE(g.infoLines[1].startsWith("Excit.Energy Method: &lt;"));
        EXPECT_EQ(g.infoLines[2], DeexcitationLine());
    }
    // Mode 2: the file's name and the statistics of its accepted rows. By
    // hand: CS 3 + 2 = 5 mb; <Ex> = (3 * 3 + 2 * 3) / 5 = 3.00; <Z> = (3 * 20
    // + 2 * 19) / 5 = 19.6; <N> = 28.0; the row of Z 0 is not taken.
    WriteText(dir.filePath("pickup_set.csev"),
              "! two nuclei\n20 28 3 0 1 2 4\n19 28 2 0 1 2 4\n0 5 1 0 1 2 4\n");
    CsevFileName = dir.filePath("pickup_set.csev");
    TEvaporationDlg d(nullptr);
    Child<QRadioButton>(&d, "rB_EVAP_RB_FILE")->click();
    Child<QLineEdit>(&d, "edit_EVAP_LASTZ")->setText("17");
    DialogScript<TEvapCalcFileDlg> calculate({[](TEvapCalcFileDlg *f) { f->CmOk(); }});
    Child<QPushButton>(&d, "pB_EVAP_CALCULATE")->click();
    ASSERT_NE(d.Cascade, nullptr);
    TGraph *g = Opened(Child<QPushButton>(&d, "pB_EVAP_PLOT"));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->infoLines[0], "File with initial set of excited nuclei   - &nbsp;  pickup_set.csev");
    EXPECT_EQ(g->infoLines[1], "CStotal=5; &nbsp;  Ntot=2; &nbsp; &lt;Ex.Energy&gt;=3.00MeV; &nbsp; "
                               "&lt;Z&gt;=19.6; &nbsp; &lt;N&gt;=28.0; &nbsp; Zmax=20; &nbsp; Nmax=28");
    EXPECT_EQ(g->infoLines[2], DeexcitationLine());
    Dispose(g);
}

QStringList Legends(const TMyPlot *plot)
{
    QStringList l;
    for (const auto &c : plot->curves) l << c.legend;
    return l;
}

TEST_F(CalculatorTest, ExcitationPanelsRecalculateForANewFinalNucleus)
{
    OnlyChannels({Channel1n, Channel1p, ChannelAlpha});
    auto d = OwnNucleus("30", "32", "10", "18");
    Child<QPushButton>(d.get(), "pB_EVAP_CALCULATE")->click();
    ASSERT_NE(d->Cascade, nullptr);

    TGraph *g = Opened(Child<QPushButton>(d.get(), "pB_EVAP_EE_PLOT"));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->title, "<sup>48 </sup>Ca excitation distributions");
    ASSERT_EQ(g->plots.size(), 4u);
    const std::vector<ExcitationPanel> panels = ExcitationPanels(*d->Cascade, 30, 32, 0);
    const char *notes[4] = {"Input parent distr.", "Channels in exc.nucleus", "Output daughter distr.",
                            "Emitted particle energies"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(g->plots[size_t(i)]->note, notes[i]);
        QStringList expected;
        for (const ExcitationPanelCurve &c : panels[size_t(i)].curves) expected << c.legend;
        EXPECT_EQ(Legends(g->plots[size_t(i)]), expected) << i;
    }
    // 48Ca starts with its own population: "init" among the parents, the
    // neutrons it emits in panel 3; no break-up, so the sum keeps its name.
    EXPECT_TRUE(Legends(g->plots[0]).contains("init"));
    EXPECT_TRUE(Legends(g->plots[1]).contains("sum"));
    EXPECT_TRUE(Legends(g->plots[3]).contains("1n-particle"));
    // The window 30..32 MeV (a rectangle).
    EXPECT_DOUBLE_EQ(g->plots[0]->xMarkerCentre, 31);
    EXPECT_DOUBLE_EQ(g->plots[0]->xMarkerHalfWidth, 1);
    EXPECT_DOUBLE_EQ(g->plots[1]->xMarkerCentre, 31);
    EXPECT_DOUBLE_EQ(g->plots[2]->xMarkerHalfWidth, 0.0001);
    EXPECT_EQ(g->plots[3]->xMarkerHalfWidth, 0);
    EXPECT_EQ(g->plots[3]->xTitle, "Particle energy [MeV]");
    EXPECT_EQ(g->plots[0]->xTitle, "Excit.energy [MeV]");
    EXPECT_EQ(g->plots[0]->yTitle, "d(CS)/d(E) [mb/MeV]");
    Dispose(g);

    // 47Ca: the cascade is run again for it first; fed only by its parent,
    // its marker spans 0 .. its decay threshold.
    Child<QLineEdit>(d.get(), "lineEdit_A")->setText("47");
    ASSERT_EQ(d->Cascade->InitialNucleus->A, 48); // the panel alone does not recalculate
    g = Opened(Child<QPushButton>(d.get(), "pB_EVAP_EE_PLOT"));
    ASSERT_NE(g, nullptr);
    ASSERT_NE(d->Cascade, nullptr);
    ASSERT_NE(d->Cascade->InitialNucleus, nullptr);
    EXPECT_EQ(d->Cascade->InitialNucleus->A, 47);
    EXPECT_EQ(g->title, "<sup>47 </sup>Ca excitation distributions");
    const double threshold = d->Cascade->InitialThreshold;
    EXPECT_GT(threshold, 5);
    EXPECT_DOUBLE_EQ(g->plots[0]->xMarkerCentre, threshold / 2);
    EXPECT_DOUBLE_EQ(g->plots[0]->xMarkerHalfWidth, threshold / 2);
    EXPECT_TRUE(Legends(g->plots[0]).contains("1n-parent"));
    Dispose(g);

    // 30Ca lies outside every cascade from 48Ca: the warning, no window.
    MessageRecorder recorder;
    Child<QLineEdit>(d.get(), "lineEdit_A")->setText("30");
    EXPECT_EQ(Opened(Child<QPushButton>(d.get(), "pB_EVAP_EE_PLOT")), nullptr);
    ASSERT_EQ(recorder.titled.size(), 1);
    EXPECT_EQ(recorder.titled[0], "\"WAVO++\" -  Attention!|Cross sections for this isotop have not been calculated!");
}

TListWinString *LogWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *l = qobject_cast<TListWinString *>(w))
            if (l->windowTitle() == "Initial prefragments plots log" && l->isVisible()) return l;
    return nullptr;
}

TEST_F(CalculatorTest, InitialPrefragmentsOfSulphur42)
{
    SettingFragment->Set(16, 26, -1);
    TEvaporationDlg d(nullptr);
    ASSERT_EQ(d.CalcMode, 1);
    ASSERT_TRUE(Child<QPushButton>(&d, "pB_INIT_PREFRAGMENT_PLOT")->isVisibleTo(&d));
    // Looked at while the search runs (its gauge lets events through): the
    // gauge is the calculator's child and the initial nucleus a candidate.
    QString gaugeTitle;
    int heldZ = -1, heldN = -1;
    QTimer::singleShot(0, &d, [&] {
        for (TMyGauge *gauge : d.findChildren<TMyGauge *>())
            if (gauge->isVisible()) gaugeTitle = gauge->windowTitle();
        heldZ = d.InitialNucleus->Z;
        heldN = d.InitialNucleus->N;
    });
    TGraph *g = Opened(Child<QPushButton>(&d, "pB_INIT_PREFRAGMENT_PLOT"));
    EXPECT_EQ(gaugeTitle, "Prefragments Plot");
    EXPECT_TRUE(heldZ >= 16 && heldZ <= 20 && heldN >= 26 && heldN <= 28 && !(heldZ == 20 && heldN == 28))
        << heldZ << " " << heldN;
    ASSERT_NE(g, nullptr);
    const PrefragmentSearchResult r = SearchInitialPrefragments(Celement(16, 26), *Projectile);
    EXPECT_EQ(g->title, QString("Initial Prefragments Plot for <sup>42 </sup>S (%1 mb)")
                            .arg(QString::asprintf("%.2e", r.sum)));
    const TMyPlot *plot = g->plots[0];
    EXPECT_EQ(plot->cells.size(), 15u);
    EXPECT_EQ(plot->valueUnit, "mb");
    // The markers stand at the initial nucleus (the beam), not at 42S.
    EXPECT_EQ(plot->xMarkerCentre, 28);
    EXPECT_EQ(plot->yMarkerCentre, 20);
    EXPECT_TRUE(g->infoLines[0].startsWith("ABRASION-ABLATION   - &nbsp;  <sup>48 </sup>Ca + Be: more probable "));
    EXPECT_EQ(g->infoLines[0], PrefragmentInfoLine("ABRASION-ABLATION   - &nbsp;  <sup>48 </sup>Ca + Be", r));
    TListWinString *log = LogWindow();
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->Text(), PrefragmentLogText(g->title, g->infoLines, r));
    EXPECT_TRUE(log->Text().startsWith("Initial Prefragments Plot for 42S ("));
    EXPECT_TRUE(log->Text().contains(" # |  A  |  Z |  N |   CS,mb   |\n"));
    log->close();
    Dispose(g);
    // The results are not current any more; the initial nucleus is kept.
    EXPECT_FALSE(d.Calculated);
    EXPECT_EQ(d.InitialNucleus->Z, 20);
    EXPECT_EQ(d.InitialNucleus->N, 28);

    // A final nucleus above the beam: nothing happens.
    SettingFragment->Set(21, 26, -1);
    TEvaporationDlg above(nullptr);
    EXPECT_EQ(Opened(Child<QPushButton>(&above, "pB_INIT_PREFRAGMENT_PLOT")), nullptr);
    EXPECT_EQ(LogWindow(), nullptr);
}

// ---------------------------------------------------------------------------
// Result files
// ---------------------------------------------------------------------------

// A calculator whose save-file question answers with a fixed name.
class AnsweringCalculator : public TEvaporationDlg
{
public:
    using TEvaporationDlg::TEvaporationDlg;
    QString answer;
    QString askedStart, askedFilter;

protected:
    QString AskSaveFile(const QString &start, const QString &filter) override
    {
        askedStart = start;
        askedFilter = filter;
        return answer;
    }
};

TEST_F(CalculatorTest, ResultFilesFollowTheModeAndTheBoxes)
{
    OnlyChannels({Channel1n, Channel1p, ChannelAlpha});
    CreateCSreferences = 1;
    CreatePDreferences = 0;
    AnsweringCalculator d(nullptr);
    // Mode 1: 48Ca on beryllium-9.
    EXPECT_EQ(d.CsFile, dir.filePath("04820_00904.wcs"));
    EXPECT_EQ(d.PdFile, dir.filePath("04820_00904.wpd"));
    EXPECT_EQ(d.FissionFile, dir.filePath("04820_00904.wfcs"));
    EXPECT_EQ(Text(&d, "label_EVAP_FILE_CS_STATIC"), "04820_00904.wcs");
    EXPECT_TRUE(Child<QCheckBox>(&d, "cB_EVAP_CB_FILE_CS")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(&d, "cB_EVAP_CB_FILE_PD")->isChecked());
    EXPECT_FALSE(Child<QPushButton>(&d, "pB_EVAP_FILE_PD_BROWSE")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(&d, "pB_EVAP_FILE_CS_SHOW")->isEnabled()); // nothing calculated

    // Browse: the chosen name, then a mode change brings the automatic one back.
    d.answer = dir.filePath("mine.wcs");
    Child<QPushButton>(&d, "pB_EVAP_FILE_CS_BROWSE")->click();
    EXPECT_EQ(d.askedStart, dir.filePath("04820_00904.wcs"));
    EXPECT_EQ(d.askedFilter, "Evaporation cross-sections (*.wcs);;All files (*.*)");
    EXPECT_EQ(d.CsFile, dir.filePath("mine.wcs"));
    EXPECT_EQ(Text(&d, "label_EVAP_FILE_CS_STATIC"), "mine.wcs");
    d.answer.clear(); // a cancelled question changes nothing
    Child<QPushButton>(&d, "pB_EVAP_FILE_CS_BROWSE")->click();
    EXPECT_EQ(d.CsFile, dir.filePath("mine.wcs"));
    Child<QRadioButton>(&d, "rB_EVAP_RB_FUSION")->click();
    EXPECT_EQ(d.CsFile, dir.filePath("f48Ca.wcs"));
    EXPECT_EQ(Text(&d, "label_EVAP_FILE_CS_STATIC"), "f48Ca.wcs");

    // The run writes exactly the checked files, each under its version line.
    Child<QCheckBox>(&d, "cB_EVAP_CB_FILE_PD")->click();
    Child<QLineEdit>(&d, "edit_EVAP_EXCITE_LOW")->setText("20");
    Child<QLineEdit>(&d, "edit_EVAP_EXCITE_HIGH")->setText("22");
    Child<QLineEdit>(&d, "edit_EVAP_LASTZ")->setText("18");
    Child<QPushButton>(&d, "pB_EVAP_CALCULATE")->click();
    ASSERT_NE(d.Cascade, nullptr);
    for (const QString &path : {d.CsFile, d.PdFile}) {
        const std::string text = ReadText(path);
        EXPECT_EQ(text.rfind("Version 14.21.03:     " + path.toStdString() + "\n", 0), 0u) << path.toStdString();
    }
    EXPECT_FALSE(QFile::exists(d.FissionFile));
    EXPECT_TRUE(Child<QPushButton>(&d, "pB_EVAP_FILE_CS_SHOW")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(&d, "pB_EVAP_FILE_FISSION_SHOW")->isEnabled());
}

// The initial nucleus chosen with the plain chooser (no pick on the chart),
// its name on the label and the file names; the help buttons' pages.
TEST_F(CalculatorTest, InitialNucleusChooserAndHelpPages)
{
    auto d = OwnNucleus("2", "4", "10", "17");
    QString title;
    bool pickOffered = true;
    DialogScript<d_CN0_Dlg> argon({[&](d_CN0_Dlg *c) {
        title = c->windowTitle();
        const QPushButton *pick = c->findChild<QPushButton *>("pushButton_Nuclides");
        pickOffered = pick->isVisibleTo(c) && pick->isEnabled();
        nucleus_cells::Type(c, 18, 40);
        nucleus_cells::Press(c, "pbOk");
    }});
    Child<QPushButton>(d.get(), "pB_EVAP_BEAM")->click();
    EXPECT_EQ(argon.Shown(), 1u);
    EXPECT_EQ(title, "Choose initial nucleaus");
    EXPECT_FALSE(pickOffered);
    EXPECT_EQ(d->InitialNucleus->Z, 18);
    EXPECT_EQ(d->InitialNucleus->N, 22);
    EXPECT_EQ(d->CsFile, dir.filePath("f40Ar.wcs"));
    EXPECT_TRUE(Text(d.get(), "label_EVAP_BEAM_STATIC").contains("Ar"));
    EXPECT_TRUE(d->isVisible());

    UrlRecorder urls;
    for (const char *b : {"pbHelp", "pbHelp3", "pbHelp4"}) Child<QPushButton>(d.get(), b)->click();
    ASSERT_EQ(urls.opened.size(), 3);
    EXPECT_TRUE(urls.opened[0].endsWith("evaporation_calculator.pdf"));
    EXPECT_TRUE(urls.opened[1].endsWith("abrasion_ablation.pdf"));
    EXPECT_TRUE(urls.opened[2].endsWith("IFN_search.pdf"));
}

// ---------------------------------------------------------------------------
// The last-Z questions
// ---------------------------------------------------------------------------

class LastZDialogTest : public LastZTest
{
protected:
    // Runs a question of type D; the step acts once it shows.
    template <class D, class... A> int Run(const std::function<void(D *)> &step, A... args)
    {
        D d(nullptr, args...);
        if (step) QTimer::singleShot(0, &d, [&] { step(&d); });
        return d.exec();
    }
};

TEST_F(LastZDialogTest, AnswersOfTheCascadeQuestion)
{
    Celement fragment(18, 26);
    struct Case
    {
        const char *what;
        int askBefore;
        std::function<void(TLastZDlg *)> step;
        int result, lastZ, askAfter;
        unsigned char stop;
    } cases[] = {
        {"calculate down to 12", 2,
         [](TLastZDlg *d) {
             d->findChild<QLineEdit *>("edit_LASTZ")->setText("12");
             d->findChild<QPushButton *>("pB_LASTZ_CALCULATE")->click();
         },
         QDialog::Accepted, 12, 3, 0},
        {"all nuclei", 2,
         [](TLastZDlg *d) {
             d->findChild<QRadioButton *>("rB_LASTZ_ALL")->click();
             d->findChild<QPushButton *>("pB_LASTZ_CALCULATE")->click();
         },
         QDialog::Accepted, 1, 3, 0},
        {"cancel", 2, [](TLastZDlg *d) { d->findChild<QPushButton *>("pbCancel")->click(); }, QDialog::Rejected,
         77, 0, 1},
        {"escape", 2, [](TLastZDlg *d) { QTest::keyClick(d, Qt::Key_Escape); }, QDialog::Rejected, 77, 2, 0},
        {"title bar", 1, [](TLastZDlg *d) { d->close(); }, QDialog::Rejected, 77, 1, 0},
        // Answered in the constructor: exec returns the answer at once (it
        // would otherwise show the answered question and wait for ever, no
        // timer running).
        {"ask mode 3 answers at once", 3, nullptr, QDialog::Accepted, 18, 3, 0},
        {"ask mode 0 answers at once", 0, nullptr, QDialog::Accepted, 18, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LastZAskMode = c.askBefore;
        LastZToCalculate = 77;
        LastZInput = 130;
        StopFlag = 0;
        int kind = 0;
        EXPECT_EQ(Run<TLastZDlg>(c.step, &fragment, &kind), c.result);
        EXPECT_EQ(LastZToCalculate, c.lastZ);
        EXPECT_EQ(LastZAskMode, c.askAfter);
        EXPECT_EQ(StopFlag, c.stop);
    }

    // A raised stop flag declines at once, before ask mode 3.
    LastZAskMode = 3;
    StopFlag = 1;
    int kind = 0;
    {
        TLastZDlg d(nullptr, &fragment, &kind);
        EXPECT_FALSE(d.IsReady());
        EXPECT_EQ(d.exec(), QDialog::Rejected);
    }
    StopFlag = 0;

    // Nobody answers: "All nuclei" after the delay, whatever was chosen; in an
    // unattended run after 1 ms although the delay is long.
    for (int unattended : {0, 1}) {
        UnattendedRunFlag = unattended;
        LastZAutoCloseMs = unattended ? 60000 : 30;
        LastZAskMode = 1;
        LastZToCalculate = 77;
        EXPECT_EQ(Run<TLastZDlg>(nullptr, &fragment, &kind), QDialog::Accepted);
        EXPECT_EQ(LastZToCalculate, 1);
        Celement corner(18, 26);
        EXPECT_EQ(Run<TLastZ_SR_Dlg>(nullptr, &corner), QDialog::Accepted);
        EXPECT_EQ(corner.Z, 1);
        EXPECT_EQ(corner.N, 0);
    }
}

TEST_F(LastZDialogTest, ClosedQuestionIsNotAnsweredLaterByItsTimer)
{
    // A question closed with Escape and still alive when its timer fires
    // leaves the last Z, the ask mode and the corner as they were.
    LastZAutoCloseMs = 30;
    Celement fragment(18, 26);
    int kind = 0;
    LastZAskMode = 2;
    LastZToCalculate = 77;
    StopFlag = 0;
    {
        TLastZDlg d(nullptr, &fragment, &kind);
        QTimer::singleShot(0, &d, [&] { QTest::keyClick(&d, Qt::Key_Escape); });
        EXPECT_EQ(d.exec(), QDialog::Rejected);
        QTest::qWait(150);
        EXPECT_EQ(LastZToCalculate, 77);
        EXPECT_EQ(LastZAskMode, 2);
    }
    {
        Celement corner(18, 26);
        TLastZ_SR_Dlg d(nullptr, &corner);
        QTimer::singleShot(0, &d, [&] { d.close(); });
        EXPECT_EQ(d.exec(), QDialog::Rejected);
        QTest::qWait(150);
        EXPECT_EQ(corner.Z, 18);
        EXPECT_EQ(corner.N, 26);
        EXPECT_EQ(LastZAskMode, 2);
    }
    EXPECT_EQ(StopFlag, 0);
}

TEST_F(LastZDialogTest, OfferFieldAndManualCrossSection)
{
    MessageRecorder recorder;
    Celement fragment(18, 26);
    int kind = 1;
    {
        // The offer never exceeds the fragment; kind 1 names the fusion model.
        TLastZDlg d(nullptr, &fragment, &kind);
        EXPECT_EQ(d.windowTitle(), "Choose a range to calculate");
        EXPECT_EQ(d.findChild<QLineEdit *>("edit_LASTZ")->text(), "18");
        EXPECT_EQ(d.findChild<QLabel *>("label_LASTZ_MESS")->text(), "Fusion -> Residual");
        // Three digits: 102 stays 102.
        QLineEdit *z = d.findChild<QLineEdit *>("edit_LASTZ");
        z->clear();
        QTest::keyClicks(z, "102");
        EXPECT_EQ(z->text(), "102");
        // Below 1: refused, the dialog stays.
        z->setText("0");
        d.CmCalculate();
        EXPECT_TRUE(d.IsReady());
        EXPECT_EQ(recorder.titled.value(0), "Error!|Illegal value has been input!");
        // A manual cross section of 0 is refused; 0.5 mb is stored.
        d.findChild<QLineEdit *>("edit_LASTZ_MB")->setText("0");
        d.CmMan();
        EXPECT_TRUE(d.IsReady());
        EXPECT_EQ(recorder.titled.value(1), "Attention!|Cross section input\nvalue is invalid");
        OptionsRecord->Reaction = 1;
        OptionsRecord->CrossSection_FitFile = 0;
        LastZAskMode = 2;
        d.findChild<QLineEdit *>("edit_LASTZ_MB")->setText("0.5");
        d.findChild<QPushButton *>("pB_LASTZ_MAN")->click();
        EXPECT_FALSE(d.IsReady());
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    EXPECT_EQ(kind, -1);
    EXPECT_EQ(list.CrossSection(fragment, 1), 0.5);
    EXPECT_EQ(OptionsRecord->CrossSection_FitFile, 1);
    EXPECT_EQ(StopFlag, 1);
    EXPECT_EQ(LastZAskMode, 0);
    StopFlag = 0;

    // While the user cross-section window is open the manual input is off.
    CrossSectionDialogOpen = 1;
    LastZAskMode = 1;
    TLastZDlg held(nullptr, &fragment, &kind);
    EXPECT_FALSE(held.findChild<QPushButton *>("pB_LASTZ_MAN")->isEnabled());
    EXPECT_FALSE(held.findChild<QLineEdit *>("edit_LASTZ_MB")->isEnabled());
}

TEST_F(LastZDialogTest, SecondaryReactionQuestionReturnsTheCorner)
{
    // The beam 48Ca (20, 28): the corner (22, 30) is offered as (20, 28).
    struct Case
    {
        const char *radio, *z;
        int result, zOut, nOut;
    } cases[] = {
        {"rB_LASTZ_RB_CHOOSE", "15", QDialog::Accepted, 15, 28},
        {"rB_LASTZ_RB_CHOOSE_LEFT", "15", QDialog::Accepted, 15, 0},
        {"rB_LASTZ_RB_ALL", "15", QDialog::Accepted, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.radio);
        Celement corner(22, 30);
        const int result = Run<TLastZ_SR_Dlg>(
            [&](TLastZ_SR_Dlg *d) {
                EXPECT_EQ(d->findChild<QLineEdit *>("edit_LASTZ_EDIT")->text(), "20");
                EXPECT_EQ(d->findChild<QLabel *>("label_LASTZ_NEUTRONS")->text(), "28");
                d->findChild<QRadioButton *>(c.radio)->click();
                d->findChild<QLineEdit *>("edit_LASTZ_EDIT")->setText(c.z);
                d->findChild<QPushButton *>("pbOk")->click();
            },
            &corner);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(corner.Z, c.zOut);
        EXPECT_EQ(corner.N, c.nOut);
    }
    // Escape rejects without the stop flag; Cancel raises it.
    Celement corner(22, 30);
    EXPECT_EQ(Run<TLastZ_SR_Dlg>([](TLastZ_SR_Dlg *d) { QTest::keyClick(d, Qt::Key_Escape); }, &corner),
              QDialog::Rejected);
    EXPECT_EQ(StopFlag, 0);
    EXPECT_EQ(Run<TLastZ_SR_Dlg>([](TLastZ_SR_Dlg *d) { d->CmCancel(); }, &corner), QDialog::Rejected);
    EXPECT_EQ(StopFlag, 1);
    EXPECT_EQ(corner.Z, 22);
}

// Through the engine's hook, as an area run asks: in ask mode 2 the first
// missing cascade asks, the answer serves every later fragment.
TEST_F(LastZDialogTest, HookAsksOnceInAskModeTwo)
{
    const LastZDialog saved = InstalledLastZDialog();
    InstallLastZDialog(TLastZDlg::Ask);
    OptionsRecord->Reaction = 0;
    CalculateAblation = 1;
    OnlyChannels({Channel1n, Channel1p, ChannelAlpha});
    delete FragmentationCascade;
    FragmentationCascade = nullptr;
    LastZAskMode = 2;
    DialogScript<TLastZDlg> answer({[](TLastZDlg *d) {
        d->findChild<QLineEdit *>("edit_LASTZ")->setText("17");
        d->findChild<QPushButton *>("pB_LASTZ_CALCULATE")->click();
    }});
    ProductionCS dispatcher(nullptr);
    for (int z : {20, 19, 18, 17}) dispatcher.EvaporationResidueCS(2 * z + 4, z, 48, 20, 9, 4);
    EXPECT_EQ(answer.Shown(), 1u);
    EXPECT_EQ(LastZAskMode, 3);
    ASSERT_NE(FragmentationCascade, nullptr);
    EXPECT_EQ(FragmentationCascade->LowestZ, 17);
    InstallLastZDialog(saved);
    delete FragmentationCascade;
    FragmentationCascade = nullptr;
}

} // namespace
