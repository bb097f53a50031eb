// The decay-analysis window and the half-life note window: their forms, the
// analysis of 212Po, 14C and 208Pb with the installed data bases (decay paths
// worked by hand from NUBASE2016 and AME2016), the conflict mark against a
// changed chart, the conflict search, the code change and its file, the
// thresholds and their restoring, and the windows and pages it opens.
#include "support/box_answerer.h"
#include "support/file_size_limit.h"
#include "support/form_entries.h"
#include "support/message_recorder.h"
#include "support/radioactivity_calculator_fixture.h"
#include "support/url_recorder.h"

#include "core/nucleardata/chart_maps.h"
#include "core/nucleardata/decay_analysis.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "databases/tdatabase_about_dlg.h"
#include "databases/tisotop_ex_dlg.h"

#include "databases/ui_tdatabase_about_dlg.h"
#include "databases/ui_tisotop_ex_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// AME2016 mass excesses (keV) of the alpha decay 212Po -> 208Pb + 4He.
constexpr double MePo212 = -10369.487, MePb208 = -21748.598, MeHe4 = 2424.91561;

class DecayAnalysisWindow : public RadioactivityCalculatorTest
{
protected:
    void SetUp() override
    {
        RadioactivityCalculatorTest::SetUp();
        // The data-base masses are the AME2016 masses too.
        MassTables->dataBaseTable.CopyFrom(MassTables->effectiveTable);
        // The map file a code change writes: a copy of the installed one in
        // a folder of the test's own.
        WorkDir = dir.path() + "/";
        QDir(dir.path()).mkdir("wavocfg");
        ASSERT_TRUE(QFile::copy(QString(WAVO_CFG_DIR) + "/table2016.iso", MapPath()));
        QFile::setPermissions(MapPath(), QFile::ReadOwner | QFile::WriteOwner);
    }
    static QString MapPath() { return ConfigFilePath(TableIso25File); }
    std::unique_ptr<TIsotopExDlg> Open(int Z, int N)
    {
        auto d = std::make_unique<TIsotopExDlg>(nullptr, Celement(Z, N));
        d->show();
        return d;
    }
    static QImage Sign(int sign)
    {
        static const char *const files[] = {":/sign_ok.png", ":/sign_decay.png", ":/sign_unbound.png"};
        return QPixmap(files[sign]).toImage();
    }
    // The cells of the chart grid from Z = Z0 on coded so that none is a
    // conflict: "Unknown" where the masses find the nucleus bound,
    // "Doesn't exist!" where not.
    static void CodeWithoutConflicts(int Z0)
    {
        const DecayThresholds t = CurrentDecayThresholds();
        for (int Z = Z0; Z <= 200; ++Z)
            for (int N = 0; N <= 500; ++N) {
                const Celement n(Z, N);
                n.SetDecayModeCode(DecayUnknown);
                if (AnalyseDecay(n, t, false).conflict) n.SetDecayModeCode(DecayNone);
            }
    }
};

// Every object of the form once, with its kind and text (null: a text the
// window replaces).
const FormEntry ExtendedEntries[] = {
    {"widget_cn", "QWidget", nullptr},
    {"groupBox_21", "QGroupBox", "Find \"conflict\" decay mode"},
    {"pB_ISO_FIND_PREV", "QPushButton", "  prev"},
    {"label_ISO_CONFLICT_REF", "QLabel", ""},
    {"pB_ISO_FIND_NEXT", "QPushButton", "  next"},
    {"frame_2", "QFrame", nullptr},
    {"label_16", "QLabel", "it is used in the WAVO++ nuclear chart"},
    {"combo_State", "QComboBox", nullptr},
    {"pB_CN_ISO_CHANGE", "QCommandLinkButton", "Change"},
    {"groupBox_12", "QGroupBox", "Detailed analysis with T1/2 use predicts to be"},
    {"label_ISO_DETAILED_ANALYSIS", "QLabel", "Stable"},
    {"gB_Prop", "QGroupBox", "Properties from Database / Mass formula"},
    {"label_property_result", "QLabel", "TextLabel"},
    {"label_42", "QLabel", "Masses from:"},
    {"label_SCN_ISO_Mass", "QLabel", "database"},
    {"cbDefault", "QCheckBox", "Make default"},
    {"pbOk", "QPushButton", "  OK"},
    {"pbCancel", "QPushButton", "  Cancel"},
    {"pbHelp", "QPushButton", "  Help"},
    {"gB_links", "QGroupBox", "External links"},
    {"pB_ISO_NNDC", "QPushButton", "N N D C"},
    {"pB_ISO_NNDCZ", "QPushButton", "N N D C - Z"},
    {"pB_ISO_JAEA", "QPushButton", "J A E A - 14"},
    {"pB_ISO_TORI", "QPushButton", "TOrI (Se)"},
    {"frame_right", "QFrame", nullptr},
    {"gB_conflict", "QGroupBox", "Options to search \"conflict\""},
    {"label_21", "QLabel", "Accept as \"Does not exist\" if T1/2 less than"},
    {"edit_CNI_THRESHOLD", "QLineEdit", nullptr},
    {"label_22", "QLabel", "sec"},
    {"label_23", "QLabel", "Accept as \"Stable\"if T1/2 more than"},
    {"edit_CNI_THRESHOLDSTABLE", "QLineEdit", nullptr},
    {"label_24", "QLabel", "sec"},
    {"label_25", "QLabel", "Accept a second brunch decay if it more than"},
    {"edit_CNI_BRANCH", "QLineEdit", nullptr},
    {"label_26", "QLabel", "%"},
    {"gB_Masses", "QGroupBox", "from WAVO++ masses  [in MeV]"},
    {"label_28", "QLabel", "Beta- decay"},
    {"label_DB_BETA", "QLabel", "50"},
    {"label_ISO_BMP_BM", "QLabel", ""},
    {"label_29", "QLabel", "Beta+ decay"},
    {"label_DB_BETAP", "QLabel", "50"},
    {"label_ISO_BMP_BP", "QLabel", ""},
    {"label_31", "QLabel", "S 1p"},
    {"label_DB_S1P", "QLabel", "Sn"},
    {"label_ISO_BMP_1P", "QLabel", ""},
    {"label_33", "QLabel", "S 2p"},
    {"label_DB_S2P", "QLabel", "Sn"},
    {"label_ISO_BMP_2P", "QLabel", ""},
    {"label_35", "QLabel", "S 1n"},
    {"label_DB_S1N", "QLabel", "125"},
    {"label_ISO_BMP_1N", "QLabel", ""},
    {"label_37", "QLabel", "S 2n"},
    {"label_DB_S2N", "QLabel", "125"},
    {"label_ISO_BMP_2N", "QLabel", ""},
    {"label_39", "QLabel", "Q alpha"},
    {"label_DB_ALPHA", "QLabel", "50"},
    {"label_ISO_BMP_QA", "QLabel", ""},
    {"label_40", "QLabel", "Spontaneous fission"},
    {"label_ISO_BMP_SF", "QLabel", ""},
    {"gB_halflife", "QGroupBox", "Half-life (sec)"},
    {"label_DB_T12_EXP", "QLabel", "15070"},
    {"label_41", "QLabel", "Experimental\n(database)"},
    {"gB_calc", "QGroupBox", "Calculation"},
    {"label_45", "QLabel", "beta decay"},
    {"label_DB_T12_BETA", "QLabel", "15070"},
    {"pbHelp2", "QPushButton", "About"},
    {"label_44", "QLabel", "proton emission"},
    {"label_DB_T12_PROTON", "QLabel", "15070"},
    {"pB_ISO_PROTON_DECAY", "QPushButton", "Proton\nradioactivity"},
    {"label_46", "QLabel", "alpha decay"},
    {"label_DB_T12_ALPHA", "QLabel", "15070"},
    {"pB_ISO_ALPHA_DECAY", "QPushButton", "Alpha-decay\ndialog"},
    {"label_DB_T12_SF", "QLabel", "15070"},
    {"pB_ISO_SF_DIALOG", "QPushButton", "Spont.fission"},
};

const char *const ExtendedTabOrder[] = {"combo_State",
                                        "pB_ISO_NNDC",
                                        "pB_ISO_NNDCZ",
                                        "pB_ISO_JAEA",
                                        "pB_ISO_TORI",
                                        "edit_CNI_THRESHOLD",
                                        "edit_CNI_THRESHOLDSTABLE",
                                        "edit_CNI_BRANCH",
                                        "pbHelp2",
                                        "pB_ISO_PROTON_DECAY",
                                        "pB_ISO_ALPHA_DECAY",
                                        "pB_ISO_SF_DIALOG",
                                        "cbDefault",
                                        "pbOk",
                                        "pbCancel",
                                        "pbHelp"};

QImage Picture(const QLabel *label)
{
    return label->pixmap(Qt::ReturnByValue).toImage();
}

double Number(QWidget *w, const char *name)
{
    return w->findChild<QLabel *>(name)->text().toDouble();
}

} // namespace

// ---- forms ----

TEST(DecayAnalysisForms, ExtendedFormHasItsObjectsOrderAndPlaceholders)
{
    QDialog d;
    Ui::TIsotopExDlg form;
    form.setupUi(&d);
    EXPECT_EQ(d.objectName(), "TIsotopExDlg");
    EXPECT_EQ(d.size(), QSize(732, 541));
    EXPECT_EQ(d.windowTitle(), "Isotopes: extended version");
    CheckFormEntries(d, ExtendedEntries);
    EXPECT_EQ(form.combo_State->count(), 0);
    EXPECT_EQ(form.edit_CNI_THRESHOLD->text(), "1e-09");
    EXPECT_EQ(form.edit_CNI_THRESHOLDSTABLE->text(), "1e+15");
    EXPECT_EQ(form.edit_CNI_BRANCH->text(), "1e+15");
    // The About button's form maximum (45) lies below its minimum (80): laid
    // out, the minimum holds.
    d.show();
    QApplication::processEvents();
    EXPECT_GE(form.pbHelp2->width(), 80);
    CheckButtonIcons(d, {{"pB_ISO_FIND_PREV", ":/arrow_left.gif"},
                         {"pB_ISO_FIND_NEXT", ":/arrow_right.gif"},
                         {"pbOk", ":/sign_ok.png"},
                         {"pbCancel", ":/cancel.png"},
                         {"pbHelp", ":/help1.png"}});
    CheckTabOrder(d, ExtendedTabOrder);
    // The conflict mark and the signs are pictures of the program's own.
    for (const char *picture : {":/labels/conflict.bmp", ":/sign_decay.png", ":/sign_unbound.png"})
        EXPECT_FALSE(QPixmap(picture).isNull()) << picture;
    EXPECT_EQ(Picture(form.label_ISO_CONFLICT_REF), QPixmap(":/labels/conflict.bmp").toImage());

    // Written over, then put back.
    for (QLabel *l : d.findChildren<QLabel *>()) l->setText("x");
    for (QLineEdit *e : d.findChildren<QLineEdit *>()) e->setText("x");
    d.setWindowTitle("x");
    form.retranslateUi(&d);
    CheckFormEntries(d, ExtendedEntries);
    EXPECT_EQ(form.edit_CNI_THRESHOLD->text(), "1e-09");
    EXPECT_EQ(form.edit_CNI_BRANCH->text(), "1e+15");
    EXPECT_EQ(d.windowTitle(), "Isotopes: extended version");
}

TEST(DecayAnalysisForms, NoteWindowClosesRejectedByOkEscAndClose)
{
    {
        QDialog d;
        Ui::TDatabaseAboutDlg form;
        form.setupUi(&d);
        EXPECT_EQ(d.size(), QSize(398, 255));
        EXPECT_EQ(d.windowTitle(), "About Half-life Calculations");
        const FormEntry entries[] = {{"frame", "QFrame", nullptr},
                                     {"label", "QLabel", "&beta;<sup> +</sup>"},
                                     {"label_3", "QLabel", "&beta;<sup> -</sup>"},
                                     {"label_5", "QLabel", "&alpha;"},
                                     {"label_7", "QLabel", "p"},
                                     {"label_2", "QLabel", nullptr},
                                     {"label_4", "QLabel", nullptr},
                                     {"label_6", "QLabel", nullptr},
                                     {"label_8", "QLabel", nullptr},
                                     {"pbOk", "QPushButton", "  OK"}};
        CheckFormEntries(d, entries);
        EXPECT_TRUE(
            form.label_6->text().startsWith("see the \"Alpha decay\" dialog (menu \"Utlities\")\n0 - "));
        EXPECT_TRUE(form.label_6->text().endsWith("\n1,2,3 - equations"));
        EXPECT_EQ(form.label_6->text().count('\n'), 4);
        EXPECT_TRUE(
            form.label_8->text().endsWith(" see the \"Proton Radioactivity\" dialog (menu \"Utlities\")"));
    }
    for (const char *how : {"OK", "Esc", "close"}) {
        TDatabaseAboutDlg about(nullptr);
        EXPECT_TRUE(about.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        EXPECT_FALSE(about.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
        AnswerModal(
            [how](QWidget *w) {
                if (std::string(how) == "OK")
                    w->findChild<QPushButton *>("pbOk")->click();
                else if (std::string(how) == "Esc")
                    QTest::keyClick(w, Qt::Key_Escape);
                else
                    w->close();
            },
            [&] { EXPECT_EQ(about.exec(), QDialog::Rejected) << how; });
    }
}

// ---- the analysis on the installed data ----

// 212Po: Q(beta-) and Q(EC) below 0 (212At and 212Bi are heavier), Q(alpha) =
// ME(212Po) - ME(208Pb) - ME(4He) = 8.954 MeV with the alpha model's 0.3 us
// well above the 1e-9 s limit: an alpha emitter, as the chart says.
TEST_F(DecayAnalysisWindow, Po212IsAnAlphaEmitterWithoutConflict)
{
    auto d = Open(84, 128);
    Ui::TIsotopExDlg &f = *d->Form();
    EXPECT_EQ(d->windowTitle(), "Isotopes: extended version");
    EXPECT_LT(Number(d.get(), "label_DB_BETA"), 0);
    EXPECT_LT(Number(d.get(), "label_DB_BETAP"), 0);
    EXPECT_EQ(f.label_DB_ALPHA->text(), QString::asprintf("%.4f", (MePo212 - MePb208 - MeHe4) / 1000));
    EXPECT_EQ(Picture(f.label_ISO_BMP_BM), Sign(SignClosed));
    EXPECT_EQ(Picture(f.label_ISO_BMP_BP), Sign(SignClosed));
    EXPECT_EQ(Picture(f.label_ISO_BMP_QA), Sign(SignDecays));
    EXPECT_EQ(Picture(f.label_ISO_BMP_SF), Sign(SignClosed));
    EXPECT_EQ(f.label_ISO_DETAILED_ANALYSIS->text(), "Alpha decay");
    EXPECT_TRUE(f.label_ISO_CONFLICT_REF->isHidden());
    EXPECT_EQ(f.combo_State->count(), DecayModeCount);
    EXPECT_EQ(f.combo_State->itemText(18), "Beta+ & Beta+p decay");
    EXPECT_EQ(f.combo_State->currentText(), "Alpha decay");
    // NUBASE2016: 294.7 ns.
    EXPECT_EQ(f.label_DB_T12_EXP->text(), "2.95e-07");
    EXPECT_EQ(f.edit_CNI_THRESHOLD->text(), "1.00e-09");
    EXPECT_TRUE(f.edit_CNI_THRESHOLD->isReadOnly());
    EXPECT_EQ(f.edit_CNI_THRESHOLDSTABLE->text(), "1.00e+14");
    EXPECT_EQ(f.edit_CNI_BRANCH->text(), "5");
    // Without the alpha table's value, Q(alpha) of the data-base masses
    // above 6 MeV stands in at half the stable threshold.
    EXPECT_EQ(f.label_DB_T12_ALPHA->text(), "* 1e-5 *");
    EXPECT_DOUBLE_EQ(d->Analysis().channelHalfLife[DecayByAlpha], 0.5e14);
    EXPECT_EQ(d->Analysis().channelCount, 1);
    // With the installed table, as the program starts: NUBASE2016's 294.7 ns
    // (A = 100).
    LoadInstalledDecayTables();
    QTest::mouseClick(d->findChild<QPushButton *>("pushButton_NP"), Qt::LeftButton);
    QTest::mouseClick(d->findChild<QPushButton *>("pushButton_NM"), Qt::LeftButton);
    EXPECT_EQ(f.label_DB_T12_ALPHA->text(), "2.95e-07");
    EXPECT_NEAR(d->Analysis().channelHalfLife[DecayByAlpha], 2.947e-7, 0.001e-7);
    EXPECT_EQ(f.label_ISO_DETAILED_ANALYSIS->text(), "Alpha decay");

    // The alpha model 1 (B. A. Brown, Phys. Rev. C 46 (1992) 811): lg T =
    // 9.54 Zd^0.6 / sqrt(Q) - 51.37 with the daughter's Zd = 82.
    options.AlphaDecayModel = 1;
    QTest::mouseClick(d->findChild<QPushButton *>("pushButton_NP"), Qt::LeftButton);
    QTest::mouseClick(d->findChild<QPushButton *>("pushButton_NM"), Qt::LeftButton);
    const double Q = (MePo212 - MePb208 - MeHe4) / 1000;
    const double brown = std::pow(10, 9.54 * std::pow(82, 0.6) / std::sqrt(Q) - 51.37);
    EXPECT_NEAR(Number(d.get(), "label_DB_T12_ALPHA"), brown, 0.01 * brown);
    EXPECT_NEAR(d->Analysis().channelHalfLife[DecayByAlpha], brown, 1e-5 * brown);
    EXPECT_EQ(f.label_ISO_DETAILED_ANALYSIS->text(), "Alpha decay");
    EXPECT_FALSE(d->ConflictFlag());

    // A test copy of the chart that codes it "Beta- decay" shows the mark.
    Celement(84, 128).SetDecayModeCode(DecayBetaMinus);
    QTest::mouseClick(d->findChild<QPushButton *>("pushButton_NP"), Qt::LeftButton);
    QTest::mouseClick(d->findChild<QPushButton *>("pushButton_NM"), Qt::LeftButton);
    EXPECT_TRUE(d->ConflictFlag());
    EXPECT_FALSE(f.label_ISO_CONFLICT_REF->isHidden());
    EXPECT_EQ(f.combo_State->currentText(), "Beta- decay");
    EXPECT_EQ(f.label_ISO_DETAILED_ANALYSIS->text(), "Alpha decay");
}

// The mass-source line: under the liquid-drop formula "LDM #" and the
// variant's name; otherwise the base table and " + LDM#" with its number.
TEST_F(DecayAnalysisWindow, MassSourceLineNamesTheVariant)
{
    ASSERT_TRUE(MassTables);
    const int saved[3] = {MassTables->formulaFlag, MassTables->baseTable, MassTables->variant};
    const struct
    {
        int formula, base, variant;
        const char *text;
    } cases[] = {
        {1, 0, 1, "LDM #1 - Myers-Swiatecki formula"},
        {0, 0, 2, " AME2016 (database) + LDM#2"},
    };
    for (const auto &c : cases) {
        MassTables->formulaFlag = c.formula;
        MassTables->baseTable = c.base;
        MassTables->variant = c.variant;
        auto d = Open(84, 128);
        EXPECT_EQ(d->Form()->label_SCN_ISO_Mass->text(), c.text) << c.text;
    }
    MassTables->formulaFlag = saved[0];
    MassTables->baseTable = saved[1];
    MassTables->variant = saved[2];
}

// 14C (5700 y, beta- to 14N with Q = 0.156 MeV): the beta- channel stays.
// 208Pb: stable, no channel whatever the masses give.
TEST_F(DecayAnalysisWindow, C14DecaysBetaMinusAndPb208IsStable)
{
    auto c14 = Open(6, 8);
    EXPECT_TRUE(c14->Analysis().kept[DecayByBetaMinus]);
    EXPECT_EQ(c14->Analysis().channelCount, 1);
    EXPECT_NEAR(Number(c14.get(), "label_DB_BETA"), 0.156, 0.001);
    EXPECT_EQ(c14->Form()->label_ISO_DETAILED_ANALYSIS->text(), "Beta- decay");
    EXPECT_TRUE(c14->Form()->label_ISO_CONFLICT_REF->isHidden());

    auto pb = Open(82, 126);
    EXPECT_EQ(pb->Form()->label_DB_T12_EXP->text(), "stable");
    EXPECT_EQ(pb->Analysis().channelCount, 0);
    for (bool kept : pb->Analysis().kept) EXPECT_FALSE(kept);
    EXPECT_EQ(pb->Form()->label_ISO_DETAILED_ANALYSIS->text(), "Stable");
    EXPECT_TRUE(pb->Form()->label_ISO_CONFLICT_REF->isHidden());
}

// The threshold edits: limited where they enter the settings, the analysis
// follows at once.
TEST_F(DecayAnalysisWindow, ThresholdEditsAreLimited)
{
    auto d = Open(84, 128);
    struct Case
    {
        const char *edit, *text;
        double OptionsRecordType::*field;
        double stored;
    } cases[] = {
        {"edit_CNI_BRANCH", "0", &OptionsRecordType::DecayBranchRatio, 1e-5},
        {"edit_CNI_BRANCH", "100", &OptionsRecordType::DecayBranchRatio, 50},
        {"edit_CNI_BRANCH", "12.5", &OptionsRecordType::DecayBranchRatio, 12.5},
        {"edit_CNI_THRESHOLDSTABLE", "1e30", &OptionsRecordType::HalflifeThresholdStable, 1e20},
        {"edit_CNI_THRESHOLDSTABLE", "10", &OptionsRecordType::HalflifeThresholdStable, 1e6},
        {"edit_CNI_THRESHOLDSTABLE", "", &OptionsRecordType::HalflifeThresholdStable, 1e6},
        {"edit_CNI_THRESHOLDSTABLE", "3e15", &OptionsRecordType::HalflifeThresholdStable, 3e15},
    };
    for (const Case &c : cases) {
        d->findChild<QLineEdit *>(c.edit)->setText(c.text);
        EXPECT_DOUBLE_EQ(options.*c.field, c.stored) << c.edit << " " << c.text;
    }
    // The threshold 1e6 s leaves 212Po's alpha decay; 208Pb's data base says
    // stable, far above any threshold.
    d->findChild<QLineEdit *>("edit_CNI_THRESHOLDSTABLE")->setText("1e6");
    EXPECT_EQ(d->Form()->label_ISO_DETAILED_ANALYSIS->text(), "Alpha decay");
}

// ---- conflict search ----

TEST_F(DecayAnalysisWindow, StepsStopAtTheEndsOfTheGrid)
{
    auto d = Open(200, 500);
    EXPECT_FALSE(d->CmFindNext());
    EXPECT_EQ(d->WorkingNucleus().Z, 200);
    EXPECT_EQ(d->WorkingNucleus().N, 500);
    EXPECT_TRUE(d->CmFindPrev());
    EXPECT_EQ(d->WorkingNucleus().N, 499);
    EXPECT_EQ(d->findChild<QLineEdit *>("lineEdit_A")->text(), "699");

    auto first = Open(1, 0);
    EXPECT_FALSE(first->CmFindPrev());
    EXPECT_EQ(first->WorkingNucleus().Z, 1);
    EXPECT_EQ(first->WorkingNucleus().N, 0);
}

// 16O coded "Doesn't exist!" in a test copy of the chart: the search from
// 15O stops on it, makes it the current fragment and has the chart centred.
TEST_F(DecayAnalysisWindow, NextConflictStopsOnABoundNucleusMissingFromTheChart)
{
    Celement(8, 8).SetDecayModeCode(DecayNone);
    auto d = Open(8, 7);
    EXPECT_FALSE(d->ConflictFlag());
    QSignalSpy locate(d.get(), SIGNAL(sendLocateAff()));
    d->Form()->pB_ISO_FIND_NEXT->click();
    EXPECT_EQ(d->WorkingNucleus().Z, 8);
    EXPECT_EQ(d->WorkingNucleus().N, 8);
    EXPECT_TRUE(d->ConflictFlag());
    EXPECT_FALSE(d->Form()->label_ISO_CONFLICT_REF->isHidden());
    EXPECT_EQ(d->findChild<QLineEdit *>("lineEdit_A")->text(), "16");
    EXPECT_EQ(fragment.Z, 8);
    EXPECT_EQ(fragment.N, 8);
    EXPECT_EQ(locate.count(), 1);
    // And back: the previous conflict from 17O is 16O again.
    d->CmFindNext();
    EXPECT_EQ(d->WorkingNucleus().N, 9);
    d->Form()->pB_ISO_FIND_PREV->click();
    EXPECT_EQ(d->WorkingNucleus().N, 8);
    EXPECT_EQ(locate.count(), 2);
}

// With no conflict ahead the search stops quietly on the last cell; nothing
// becomes the current fragment. The walk runs to its end without a turn of
// the event loop: a timer due at once has not fired when it returns.
TEST_F(DecayAnalysisWindow, SearchWithoutConflictStopsAtTheEndOfTheGrid)
{
    CodeWithoutConflicts(198);
    auto d = Open(198, 0);
    QSignalSpy locate(d.get(), SIGNAL(sendLocateAff()));
    bool eventsRan = false;
    QTimer::singleShot(0, [&eventsRan] { eventsRan = true; });
    d->CmFindNextConflict();
    EXPECT_FALSE(eventsRan);
    EXPECT_EQ(d->WorkingNucleus().Z, 200);
    EXPECT_EQ(d->WorkingNucleus().N, 500);
    EXPECT_FALSE(d->ConflictFlag());
    EXPECT_EQ(d->findChild<QLineEdit *>("lineEdit_Z")->text(), "200");
    EXPECT_EQ(locate.count(), 0);
    EXPECT_EQ(fragment.Z, 84);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The timer was due all along: it fires at the next turn.
    QCoreApplication::processEvents();
    EXPECT_TRUE(eventsRan);
}

// ---- the chart's code ----

TEST_F(DecayAnalysisWindow, ChangeWritesTheMapAndCentresTheChart)
{
    auto d = Open(84, 128);
    QSignalSpy locate(d.get(), SIGNAL(sendLocateAff()));
    d->Form()->combo_State->setCurrentIndex(DecayAlphaBetaMinus);
    d->Form()->pB_CN_ISO_CHANGE->click();
    EXPECT_EQ(Celement(84, 128).DecayModeCode(), DecayAlphaBetaMinus);
    EXPECT_EQ(locate.count(), 1);
    EXPECT_EQ(fragment.Z, 84);
    EXPECT_TRUE(d->ConflictFlag()); // the analysis keeps no beta- channel
    std::vector<char> inMemory(DecayModeMap, DecayModeMap + ChartMapSize);
    ASSERT_EQ(LoadDecayModeMap(), 1);
    EXPECT_EQ(std::vector<char>(DecayModeMap, DecayModeMap + ChartMapSize), inMemory);
}

// A map file that cannot be written says so; the change stays in memory and
// the old file stays whole.
TEST_F(DecayAnalysisWindow, FailedMapWriteIsReportedAndTheChangeKept)
{
    auto d = Open(84, 128);
    QFile file(MapPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    MessageRecorder recorder;
    d->Form()->combo_State->setCurrentIndex(DecayUnknown);
    {
        FileSizeLimit limit(1000);
        d->Form()->pB_CN_ISO_CHANGE->click();
    }
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_TRUE(recorder.messages[0].startsWith("The decay-mode map could not be written.|"));
    EXPECT_TRUE(recorder.messages[0].contains(MapPath()));
    EXPECT_EQ(Celement(84, 128).DecayModeCode(), DecayUnknown);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

// ---- closing ----

TEST_F(DecayAnalysisWindow, CancelEscAndCloseRestoreTheThresholdsHeldAtOpening)
{
    for (const char *how : {"Cancel", "Esc", "close"}) {
        options.HalflifeThresholdUnbound = 1e-9;
        options.HalflifeThresholdStable = 1e14;
        options.DecayBranchRatio = 5;
        auto d = Open(84, 128);
        d->Form()->edit_CNI_THRESHOLDSTABLE->setText("1e18");
        d->Form()->edit_CNI_BRANCH->setText("20");
        options.HalflifeThresholdUnbound = 1e-6; // the isotopes dialog, meanwhile
        CloseBy(how, d.get(), d->Form()->pbCancel);
        EXPECT_DOUBLE_EQ(options.HalflifeThresholdStable, 1e14) << how;
        EXPECT_DOUBLE_EQ(options.DecayBranchRatio, 5) << how;
        EXPECT_DOUBLE_EQ(options.HalflifeThresholdUnbound, 1e-9) << how;
        EXPECT_EQ(d->QDialog::result(), QDialog::Rejected) << how;
        EXPECT_FALSE(d->isVisible()) << how;
    }
}

// OK neither applies the nucleus nor asks anything; with "Make default" it
// writes the ini file with the thresholds.
TEST_F(DecayAnalysisWindow, OkWritesTheIniFileOnlyWithMakeDefault)
{
    BoxAnswerer boxes;
    auto d = Open(84, 128);
    d->findChild<QLineEdit *>("lineEdit_Z")->setText("300"); // cells that give no nucleus
    d->Form()->edit_CNI_BRANCH->setText("20");
    d->Form()->pbOk->click();
    EXPECT_EQ(d->QDialog::result(), QDialog::Accepted);
    EXPECT_FALSE(QFile::exists(IniFilePath));
    EXPECT_EQ(fragment.Z, 84);
    EXPECT_TRUE(boxes.boxes.isEmpty());

    auto e = Open(6, 8);
    EXPECT_FALSE(e->Form()->cbDefault->isChecked());
    e->Form()->cbDefault->setChecked(true);
    e->Form()->pbOk->click();
    ASSERT_TRUE(QFile::exists(IniFilePath));
    QSettings ini(IniFilePath, QSettings::IniFormat);
    EXPECT_DOUBLE_EQ(ini.value("Display/DecayBranchRatio").toDouble(), 20);
    EXPECT_EQ(fragment.Z, 84);
}

// ---- other windows and pages ----

TEST_F(DecayAnalysisWindow, CalculatorsRunModallyOnTheNucleusWithoutNuclidesButton)
{
    auto d = Open(6, 8);
    struct Case
    {
        QPushButton *button;
        const char *kind;
    } cases[] = {{d->Form()->pB_ISO_ALPHA_DECAY, "TAlphaDecayDlg"},
                 {d->Form()->pB_ISO_PROTON_DECAY, "TProtonRADlg"},
                 {d->Form()->pB_ISO_SF_DIALOG, "TSpontaneousDlg"},
                 {d->Form()->pbHelp2, "TDatabaseAboutDlg"}};
    for (const Case &c : cases) {
        fragment = Creglage(84, 128);
        QString kind;
        bool nuclidesShown = true;
        AnswerModal(
            [&](QWidget *w) {
                kind = w->metaObject()->className();
                auto *nuclides = w->findChild<QPushButton *>("pushButton_Nuclides");
                nuclidesShown = nuclides && nuclides->isVisible();
                QTest::keyClick(w, Qt::Key_Escape);
            },
            [&] { c.button->click(); });
        EXPECT_EQ(kind, c.kind);
        EXPECT_FALSE(nuclidesShown) << c.kind;
        if (std::string(c.kind) != "TDatabaseAboutDlg") {
            EXPECT_EQ(fragment.Z, 6) << c.kind;
            EXPECT_EQ(fragment.N, 8) << c.kind;
        }
    }
    EXPECT_TRUE(d->isVisible());
}

TEST_F(DecayAnalysisWindow, PagesOfTheNucleusAndHelp)
{
    UrlRecorder urls;
    auto d = Open(84, 128);
    Ui::TIsotopExDlg &f = *d->Form();
    for (QPushButton *b : {f.pB_ISO_NNDC, f.pB_ISO_JAEA, f.pB_ISO_NNDCZ, f.pB_ISO_TORI, f.pbHelp}) b->click();
    ASSERT_EQ(urls.opened.size(), 5);
    EXPECT_TRUE(urls.opened[0].endsWith("z=84&n=128")) << urls.opened[0].toStdString();
    EXPECT_TRUE(urls.opened[1].endsWith("84%2C212")) << urls.opened[1].toStdString();
    EXPECT_TRUE(urls.opened[2].endsWith("z=84")) << urls.opened[2].toStdString();
    EXPECT_TRUE(urls.opened[3].endsWith("iZA=840212")) << urls.opened[3].toStdString();
    EXPECT_TRUE(urls.opened[4].endsWith("9_2/9_2_159.pdf#page=4")) << urls.opened[4].toStdString();
}
