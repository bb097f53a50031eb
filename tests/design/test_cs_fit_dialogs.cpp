// The windows of the cross-section fits: the minimisation window (its
// conditions, the boxes that follow the selection, the lowest Z, a fit, a
// break, an unwritable log, the settings file through its buttons) and the
// grid analysis settings (the grid rules of OK, the conditions, the file
// names relative to the working folder).
#include "design/tdatafit_dlg.h"
#include "design/tdatafitminimization_dlg.h"

#include "core/distributions/text_tokens.h"
#include "files/cs_fit_settings.h"
#include "files/global_state.h"
#include "tests/dialogs/dialog_settings.h"
#include "tests/support/aa_fit_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/text_files.h"
#include "tests/support/file_dialog_answers.h"
#include "widgets/list_windows.h"


#include "reactions/aa_matrix_fit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// The minimisation window; its file dialogs are answered by the test.
class FitWindow : public TDataFitMinimizationDlg, public FileDialogAnswers
{
public:
    FitWindow() : TDataFitMinimizationDlg(nullptr) {}
    template <class T> T *Find(const char *name) { return findChild<T *>(name); }
    QLineEdit *Edit(int i) { return Find<QLineEdit>(qPrintable(QString("edit_DFM_EDIT%1").arg(i))); }
    QCheckBox *Check(int i) { return Find<QCheckBox>(qPrintable(QString("cB_DFM_CB%1").arg(i))); }
};

// The grid window; its save-file dialog is answered by the test.
class GridWindow : public TDataFitDlg, public FileDialogAnswers
{
public:
    GridWindow() : TDataFitDlg(nullptr) {}
    template <class T> T *Find(const char *name) { return findChild<T *>(name); }
};

class FitDialogsTest : public AAFitTest
{
protected:
    void SetUp() override
    {
        AAFitTest::SetUp();
        savedLog = MinimizationLogFileName;
        savedNet = DataFitNetFileName;
        savedMin = DataFitMinFileName;
        MinimizationLogFileName = dir.path() + "/fit.mfit";
        CsFitSelection::StartUp().Apply();
        LevmarSettings = LevmarRecord();
        FitEvaluationCount = 0;
        FitUserBreak = false;
    }
    void TearDown() override
    {
        MinimizationLogFileName = savedLog;
        DataFitNetFileName = savedNet;
        DataFitMinFileName = savedMin;
        FitUserBreak = false;
        AAFitTest::TearDown();
    }
    void TwoEntries()
    {
        list->Set(Celement(18, 26), 3.0, 0, 0);
        list->Set(Celement(19, 27), 2.0, 0, 1); // of another mechanism: counted all the same
    }
    QTemporaryDir dir;
    MessageRecorder messages;
    QString savedLog, savedNet, savedMin;
};

TEST_F(FitDialogsTest, ConditionsAndMakeItems)
{
    const struct
    {
        std::function<void()> spoil;
        int condition;
    } cases[] = {
        {[] { OptionsRecord->Reaction = 1; }, 1},          // fusion residues
        {[] { OptionsRecord->CrossSection = 2; }, 2},      // EPAX 2.15
        {[] { OptionsRecord->CrossSection_FitFile = 0; }, 3},
    };
    TwoEntries();
    for (const auto &c : cases) {
        OptionsRecord->Reaction = 0;
        OptionsRecord->CrossSection = 0;
        OptionsRecord->CrossSection_FitFile = 1;
        EvapMethod = 0;
        c.spoil();
        FitWindow window;
        EXPECT_EQ(window.FailedCondition(), c.condition);
        auto *label = window.Find<QLabel>("label_DATAFIT_ERROR_MESSAGE");
        EXPECT_FALSE(label->isHidden());
        EXPECT_EQ(label->text(), QString("Error! It is impossible to make analysis! See condition #%1").arg(c.condition));
        for (const char *button : {"pbOk", "pB_DFM_FIT", "pB_DFM_SHOW_INITIAL"})
            EXPECT_FALSE(window.Find<QPushButton>(button)->isEnabled()) << button;
        QTest::mouseClick(window.Find<QPushButton>("pB_DATAFIT_MAKE_ITEMS"), Qt::LeftButton);
        EXPECT_TRUE(window.AnalysisPossible()) << c.condition;
        EXPECT_TRUE(label->isHidden());
        for (const char *button : {"pbOk", "pB_DFM_FIT", "pB_DFM_SHOW_INITIAL"})
            EXPECT_TRUE(window.Find<QPushButton>(button)->isEnabled()) << button;
        EXPECT_EQ(EvapMethod, 2);
        EXPECT_EQ(OptionsRecord->CrossSection, 0);
    }
    // One user cross section: condition 4, also after "Make items".
    list->Remove(Celement(19, 27), -1);
    FitWindow window;
    QTest::mouseClick(window.Find<QPushButton>("pB_DATAFIT_MAKE_ITEMS"), Qt::LeftButton);
    EXPECT_EQ(window.FailedCondition(), 4);
}

TEST_F(FitDialogsTest, BoxesFollowTheSelectionAndThermalization)
{
    TwoEntries();
    ExcitationOptions.Thermalization = 0;
    TCoefFitUse = true;
    FitWindow window;
    EXPECT_FALSE(window.Check(15)->isEnabled());
    EXPECT_FALSE(window.Check(15)->isChecked());
    EXPECT_FALSE(window.Check(16)->isEnabled());
    EXPECT_FALSE(window.Edit(23)->isEnabled());
    EXPECT_FALSE(window.Edit(24)->isEnabled());
    window.Fit().PrepareFit();
    EXPECT_EQ(window.Fit().nParameters, 2); // the time coefficient is never varied

    EXPECT_TRUE(window.Check(5)->isEnabled());
    EXPECT_TRUE(window.Edit(5)->isEnabled());
    window.Check(2)->click(); // <E*> a1 no longer varied
    EXPECT_FALSE(EFitUse[1]);
    EXPECT_FALSE(window.Check(5)->isEnabled());
    EXPECT_FALSE(window.Edit(5)->isEnabled());
    EXPECT_FALSE(window.Edit(8)->isEnabled());
    EXPECT_TRUE(window.Edit(2)->isEnabled()); // the value itself stays editable
    // With thermalization on, its box can be chosen.
    ExcitationOptions.Thermalization = 1;
    window.ShowModelValues();
    EXPECT_TRUE(window.Check(15)->isEnabled());
    window.Check(15)->click();
    EXPECT_TRUE(TCoefFitUse);
    EXPECT_TRUE(window.Check(16)->isEnabled());
    EXPECT_TRUE(window.Edit(23)->isEnabled());
}

TEST_F(FitDialogsTest, CalculateDownToZIsKeptWithinOneAndTheBeamsZ)
{
    const struct
    {
        int kind, line, lastZ, shown;
    } cases[] = {
        {0, 16, 40, 16}, // a line of Z: not below the line
        {2, 26, 40, 1},  // a line of N: above the beam's Z (20) gives 1
        {2, 26, 12, 12},
        {2, 26, 0, 1},
    };
    for (const auto &c : cases) {
        LocalLineKind = c.kind;
        LocalLineFirst = c.line;
        LastZToCalculate = c.lastZ;
        FitWindow window;
        EXPECT_EQ(window.Find<QLineEdit>("edit_DATAFIT_DOWNTO_Z")->text(), QString::number(c.shown)) << c.kind;
        EXPECT_EQ(window.Find<QLabel>("label_DATAFIT_LOCAL_LINE_STATIC")->text(),
                  QString("%1 = %2").arg(c.kind == 0 ? "Z" : "N").arg(c.line));
    }
    // OK takes the cell within 1 .. the beam's Z; a cell without a number is named and stays.
    LocalLineKind = 0;
    LocalLineFirst = 18;
    TwoEntries();
    for (const auto &[text, stored] : {std::pair{"99", 20}, std::pair{"0", 1}, std::pair{"15", 15}}) {
        FitWindow window;
        window.Find<QLineEdit>("edit_DATAFIT_DOWNTO_Z")->setText(text);
        window.CmOk();
        EXPECT_EQ(LastZToCalculate, stored) << text;
    }
    FitWindow window;
    window.show();
    window.Find<QLineEdit>("edit_DATAFIT_DOWNTO_Z")->setText("");
    messages.messages.clear();
    window.CmOk();
    EXPECT_EQ(LastZToCalculate, 15);
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].contains("Calculate down to Z"));
    EXPECT_TRUE(window.isVisible());
}

TEST_F(FitDialogsTest, FitShowsItsValuesAndLogAndCancelKeepsThem)
{
    SetExcitation(18, 9);
    FillListFromModel();
    SetExcitation(15, 7);
    LevmarSettings.Niter = 3;
    FitWindow window;
    QTest::mouseClick(window.Find<QPushButton>("pB_DFM_FIT"), Qt::LeftButton);
    const double e = ExcitationPolynomial.energyByRemoved.c1, s = ExcitationPolynomial.sigmaByRemoved.c1;
    EXPECT_NE(e, 15);
    EXPECT_EQ(window.Edit(2)->text(), numberZero(e, 'f', 3));
    EXPECT_EQ(window.Edit(11)->text(), numberZero(s, 'f', 3));
    EXPECT_EQ(window.Find<QLabel>("label_DFM_STAT_TARGET")->text(), numberZero(window.Fit().finalTarget, 'e', 2));
    EXPECT_TRUE(window.Find<QLabel>("label_DFM_STAT_NCS")->text().startsWith(
        QString::number(window.Fit().currentStats.nLocal) + "("));
    ASSERT_NE(window.LogWindow(), nullptr);
    EXPECT_TRUE(window.LogWindow()->Text().contains("Levenberg-Marquardt returned"));
    delete window.LogWindow();
    QTest::mouseClick(window.Find<QPushButton>("pbCancel"), Qt::LeftButton);
    EXPECT_EQ(ExcitationPolynomial.energyByRemoved.c1, e);
    EXPECT_EQ(ExcitationPolynomial.sigmaByRemoved.c1, s);
    // "Restore previuos values" puts the values of the fit's start back.
    window.CmRestore();
    EXPECT_EQ(ExcitationPolynomial.energyByRemoved.c1, 15);
    EXPECT_EQ(window.Edit(2)->text(), "15");
}

TEST_F(FitDialogsTest, BreakPutsTheBestSetInTheCells)
{
    SetExcitation(18, 9);
    FillListFromModel();
    SetExcitation(13, 6);
    FitWindow window;
    // The gauge's Cancel, confirmed, after the fifth evaluation.
    window.Fit().gaugeUpdate = [&window] {
        window.CmGaugeAnalysis();
        if (FitEvaluationCount >= 5) FitUserBreak = true;
    };
    window.CmFit();
    const CrossSectionFit &fit = window.Fit();
    EXPECT_TRUE(fit.userBreak);
    EXPECT_EQ(window.Edit(2)->text(), numberZero(fit.bestValues[1], 'f', 3));
    EXPECT_EQ(window.Edit(11)->text(), numberZero(fit.bestValues[4], 'f', 3));
    EXPECT_EQ(ExcitationPolynomial.energyByRemoved.c1, fit.bestValues[1]);
    ASSERT_NE(window.LogWindow(), nullptr);
    EXPECT_TRUE(window.LogWindow()->Text().contains("USER BREAK after 5 evaluations!"));
    delete window.LogWindow();
}

TEST_F(FitDialogsTest, UnwritableLogShowsAMessageAndChangesNothing)
{
    TwoEntries();
    SetExcitation(13, 6);
    MinimizationLogFileName = dir.path() + "/missing folder/fit.mfit";
    FitWindow window;
    window.CmFit();
    EXPECT_EQ(messages.titled, QStringList{"Couldn't open file!|fit.mfit"});
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join("\n").toStdString();
    EXPECT_EQ(window.LogWindow(), nullptr);
    EXPECT_EQ(ExcitationPolynomial.energyByRemoved.c1, 13);
    EXPECT_EQ(FragmentationCascade, nullptr);
    // Showing a log that does not exist says the same.
    messages.titled.clear();
    window.CmFileShow();
    EXPECT_EQ(messages.titled, QStringList{"Couldn't open file!|fit.mfit"});
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join("\n").toStdString();
    EXPECT_EQ(window.Find<QLabel>("label_DataFit_Name_NET_FILE")->text(), "fit");
}

TEST_F(FitDialogsTest, SettingsFileThroughTheButtons)
{
    TwoEntries();
    FitWindow window;
    EXPECT_TRUE(window.SettingsFileName().endsWith("/AA.fitset"));
    window.answer = dir.path() + "/mine.fitset";
    window.Edit(7)->setText("16.5"); // upper bound of <E*> a0
    QTest::mouseClick(window.Find<QPushButton>("pB_DFM_SETTINGS_SAVE"), Qt::LeftButton);
    EXPECT_EQ(window.SettingsFileName(), window.answer);
    EXPECT_EQ(window.caption, "Save");
    EXPECT_EQ(window.filters, "AA-fit settings (*.fitset);;All files (*.*)");
    {
        QSettings s(window.answer, QSettings::IniFormat);
        EXPECT_EQ(s.value("E_bound/Ebound10").toString(), "16.5");
        EXPECT_EQ(s.value("E_bound/Ebound01").toString(), "10");
        EXPECT_EQ(s.value("Global/N").toString(), "18");
    }
    {
        QFile empty(dir.path() + "/empty.fitset");
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    window.Check(8)->click(); // sigma a1 off
    LevmarSettings.Niter = 44;
    window.answer = dir.path() + "/empty.fitset";
    QTest::mouseClick(window.Find<QPushButton>("pB_DFM_SETTINGS_LOAD"), Qt::LeftButton);
    EXPECT_EQ(window.caption, "Open");
    EXPECT_EQ(window.filters, "AA-fit settings (*.fitset);;All files (*.*)");
    EXPECT_TRUE(window.Check(8)->isChecked());
    EXPECT_FALSE(window.Check(4)->isChecked()); // ebu0 off by default
    EXPECT_EQ(window.Find<QLabel>("label_DFM_STAT_ITER")->text(), "10");
    EXPECT_EQ(window.Edit(7)->text(), "16.5"); // bounds stay
    EXPECT_EQ(window.Find<QLabel>("label_DATAFIT_LOCAL_LINE_STATIC")->text(), "Z = 1");
    EXPECT_EQ(window.Find<QLineEdit>("edit_DATAFIT_DOWNTO_Z")->text(), "1");
    // A cancelled file dialog changes nothing.
    window.answer.clear();
    window.Check(8)->click();
    window.CmSettingsLoad();
    EXPECT_FALSE(window.Check(8)->isChecked());
}

// ---------------------------------------------------------------------------
// The grid analysis settings
// ---------------------------------------------------------------------------

TEST_F(FitDialogsTest, GridRulesOfOkAndAPointCountCappedAtTheLargestGrid)
{
    TwoEntries();
    const struct
    {
        const char *eMin, *eMax, *eN;
        double storedMin, storedMax;
        int storedN;
    } cases[] = {
        {"30", "10", "11", 10, 30, 11},
        {"20", "20", "11", 20, 21, 11},
        {"12", "25", "0", 12, 12, 1},
        {"12", "25", "", 12, 12, 1},
        // A count the validator lets in but no memory would hold.
        {"12", "25", "10000000000", 12, 25, AAMatrixMaxSteps},
    };
    for (const auto &c : cases) {
        GridWindow window;
        window.Find<QLineEdit>("edit_DATAFIT_E_MIN")->setText(c.eMin);
        window.Find<QLineEdit>("edit_DATAFIT_E_MAX")->setText(c.eMax);
        window.Find<QLineEdit>("edit_DATAFIT_E_N")->setText(c.eN);
        window.Find<QLineEdit>("edit_DATAFIT_SIG_N")->setText("1");
        window.Find<QLineEdit>("edit_DATAFIT_SIG_MAX")->setText("17");
        QTest::mouseClick(window.Find<QPushButton>("pbOk"), Qt::LeftButton);
        EXPECT_EQ(window.result(), QDialog::Accepted);
        EXPECT_EQ(dataFit.Emin, c.storedMin) << c.eMin << " " << c.eMax;
        EXPECT_EQ(dataFit.Emax, c.storedMax) << c.eMin << " " << c.eMax;
        EXPECT_EQ(dataFit.E_N, c.storedN);
        EXPECT_EQ(dataFit.S_N, 1);
        EXPECT_EQ(dataFit.Smax, dataFit.Smin); // one sigma point, whatever the maximum cell holds
    }
}

TEST_F(FitDialogsTest, GridConditionsAndLastZKeptWithinOneAndTheBeamsZ)
{
    OptionsRecord->Reaction = 1;
    list->Set(Celement(18, 26), 3.0, 0, 0);
    {
        GridWindow window;
        EXPECT_EQ(window.FailedCondition(), 1);
        EXPECT_FALSE(window.Find<QPushButton>("pbOk")->isEnabled());
        EXPECT_TRUE(window.Find<QLabel>("label_DATAFIT_ERROR_MESSAGE")->isEnabled());
        QTest::mouseClick(window.Find<QPushButton>("pB_DATAFIT_MAKE_ITEMS"), Qt::LeftButton);
        EXPECT_EQ(window.FailedCondition(), 4); // one user cross section
        EXPECT_EQ(window.Find<QLabel>("label_DATAFIT_ERROR_MESSAGE")->text(),
                  "Error! It is impossible to make analysis! See condition #4");
        EXPECT_FALSE(window.Find<QPushButton>("pbOk")->isEnabled());
    }
    list->Set(Celement(18, 24), 3.0, 0, 0);
    LocalLineKind = 0;
    LocalLineFirst = 16;
    LastZToCalculate = 40;
    GridWindow window;
    EXPECT_TRUE(window.AnalysisPossible());
    EXPECT_FALSE(window.Find<QLabel>("label_DATAFIT_ERROR_MESSAGE")->isEnabled());
    EXPECT_EQ(window.Find<QLineEdit>("edit_DATAFIT_DOWNTO_Z")->text(), "16");
    EXPECT_EQ(window.Find<QLabel>("label_DATAFIT_LOCAL_LINE_STATIC")->text(), "Z = 16");
    window.Find<QLineEdit>("edit_DATAFIT_DOWNTO_Z")->setText("77");
    window.CmOk();
    EXPECT_EQ(LastZToCalculate, 20); // not above the beam's Z
    // OK keeps the lowest Z within 1 .. the beam's Z, the range the dialog
    // opens with: a Z below 1 would send the cascade below the chart.
    for (const auto &[text, stored] : {std::pair{"0", 1}, std::pair{"-5", 1}, std::pair{"", 1}, std::pair{"12", 12}}) {
        GridWindow again;
        again.Find<QLineEdit>("edit_DATAFIT_DOWNTO_Z")->setText(text);
        again.CmOk();
        EXPECT_EQ(LastZToCalculate, stored) << text;
    }
}

// A line not chosen yet starts at the setting fragment's Z; with no setting
// fragment at all (nothing calculated yet) the window opens on Z = 1 instead
// of reading a null fragment.
TEST_F(FitDialogsTest, GridLineNotChosenYetWithoutASettingFragmentStartsAtZOne)
{
    Creglage *const savedFragment = SettingFragment;
    Creglage sulphur(16, 18, 16);
    for (Creglage *fragment : {&sulphur, static_cast<Creglage *>(nullptr)}) {
        SettingFragment = fragment;
        LocalLineKind = 2;
        LocalLineFirst = -777;
        GridWindow window;
        const int z = fragment ? 16 : 1;
        EXPECT_EQ(LocalLineFirst, z);
        EXPECT_EQ(LocalLineLast, z);
        EXPECT_EQ(window.Find<QLabel>("label_DATAFIT_LOCAL_LINE_STATIC")->text(), QString("N = %1").arg(z));
    }
    SettingFragment = savedFragment;
}

TEST_F(FitDialogsTest, GridBrowseKeepsNamesRelativeToTheWorkingFolder)
{
    TwoEntries();
    DataFitNetFileName = "s42_net.fit";
    DataFitMinFileName = "s42_qMin.fit";
    GridWindow window;
    EXPECT_EQ(window.Find<QLabel>("label_DATAFIT_NAME_NET_FILE")->text(), "s42_net.fit");
    window.answer = WorkDir + "results/run7_net.fit";
    QTest::mouseClick(window.Find<QPushButton>("pB_DATAFIT_FILE_NET_CHOOSE"), Qt::LeftButton);
    EXPECT_EQ(DataFitNetFileName, "results/run7_net.fit");
    EXPECT_EQ(window.caption, "Save");
    EXPECT_EQ(window.filters, "Analysis log-file (*.fit);;All files (*.*)");
    EXPECT_EQ(window.Find<QLabel>("label_DATAFIT_NAME_NET_FILE")->text(), "run7_net.fit");
    window.answer.clear(); // cancelled: the name stays
    QTest::mouseClick(window.Find<QPushButton>("pB_DATAFIT_FILE_MIN_CHOOSE"), Qt::LeftButton);
    EXPECT_EQ(window.Find<QLabel>("label_DATAFIT_NAME_MIN_FILE")->text(), "s42_qMin.fit");
    EXPECT_EQ(window.filters, "Statistics (*.fit);;All files (*.*)");
}

} // namespace

// Every value the fit window lets in (each cell at both ends of its
// validator, each combo choice and radio button), saved through its settings
// button, comes back from the file through the file's reader without a word:
// the file written again after the reading is the one written.
TEST_F(FitDialogsTest, EveryValueTheWindowLetsInComesBackFromItsSettingsFile)
{
    using namespace dialog_settings;
    TwoEntries();
    std::vector<Setting> settings;
    {
        FitWindow window;
        settings = SettingsOf(window);
    }
    EXPECT_GT(settings.size(), 20u) << "the enabled cells at both ends, the choices";
    int serial = 0;
    for (const Setting &s : settings) {
        SCOPED_TRACE(SetText(s).toStdString());
        CsFitSelection::StartUp().Apply();
        LevmarSettings = LevmarRecord();
        FitWindow window;
        Apply(window, s);
        window.answer = dir.path() + QString("/case%1.fitset").arg(serial++);
        window.CmSettingsSave();
        const std::string written = ReadText(window.answer);
        ASSERT_FALSE(written.empty());
        // What a fresh start holds, for the reading.
        CsFitSelection::StartUp().Apply();
        LevmarSettings = LevmarRecord();
        *DataFitSettings = DataFitRecord();
        LastZToCalculate = 1;
        int kind = 0, value = 0;
        QStringList problems;
        messages.messages.clear();
        LoadFitSettingsFile(window.answer, kind, value, &problems);
        EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
        EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('\n').toStdString();
        const QString again = dir.path() + QString("/again%1.fitset").arg(serial);
        QString error;
        ASSERT_TRUE(SaveFitSettingsFile(again, kind, value, &error)) << error.toStdString();
        EXPECT_EQ(FirstLineDifference(ReadText(again), written), "");
    }
}
