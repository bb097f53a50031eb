// The CSEV file dialog, the cross-section file plot and the pick-up
// generator's dialog: what they show, what they enable, what they store.
#include "evaporation/csev_dialogs.h"

#include "app/gui_test_support.h"
#include "core/crosssections/user_cross_sections.h"
#include "files/option_file.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "reactions/prefragment_model.h"
#include "support/chain_fixture.h"
#include "support/text_files.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// 48Ca at 100 MeV/u on beryllium, the working folder a temporary one.
class CsevDialogTest : public FactoryChainTest
{
protected:
    QTemporaryDir dir;
    QString savedWorkDir, savedCsev;
    uint32_t savedFlags = 0;
    void SetUp() override
    {
        FactoryChainTest::SetUp();
        Projectile = new Cproj(20, 28, 20, 100, 1, 1);
        CreatePrefragmentModels();
        savedWorkDir = WorkDir;
        savedCsev = CsevFileName;
        savedFlags = OptionsChangedFlags[0];
        WorkDir = dir.path() + "/";
        CsevFileName = "evapfile.csev";
    }
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TGraph *>(w)) delete w;
        OptionsChangedFlags[0] = savedFlags;
        CsevFileName = savedCsev;
        WorkDir = savedWorkDir;
        ReleasePrefragmentModels();
        FactoryChainTest::TearDown();
    }
    template <class T> static T *Child(QWidget *w, const char *name)
    {
        auto *c = w->findChild<T *>(name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    static QString Text(QWidget *w, const char *label) { return Child<QLabel>(w, label)->text(); }
};

TEST_F(CsevDialogTest, TheFileDialogShowsTheStatisticsOfItsFile)
{
    WriteText(dir.filePath("evapfile.csev"), "! two nuclei\n26 30 2 0 R0 10 20\n28 32 6 0 1 30 50\n");
    CsevStatistics stats;
    TEvapCalcFileDlg d(nullptr, &stats);
    EXPECT_EQ(d.windowTitle(), "File with initial settings for the Evaporation calculator (CSEV)");
    // The relative default name was read from the working folder and is stored absolute.
    EXPECT_EQ(CsevFileName, dir.filePath("evapfile.csev"));
    EXPECT_TRUE(d.IsLoaded());
    EXPECT_EQ(Text(&d, "label_OPTIONS_NUMBER_CS"), "2");
    EXPECT_EQ(Text(&d, "label_OPTIONS_SUM_CS"), "8");
    EXPECT_EQ(Text(&d, "label_OPTIONS_START"), "evapfile.csev");
    EXPECT_DOUBLE_EQ(stats.MeanExcitation, 33.75);
    for (const char *b : {"pB_OPT_VIEW_FILE", "pB_OPT_PLOT_CS", "pbOk"}) EXPECT_TRUE(Child<QPushButton>(&d, b)->isEnabled()) << b;

    // Comments only: loaded, nothing counted, the buttons on.
    WriteText(dir.filePath("evapfile.csev"), "! nothing\n");
    d.CmLoad();
    EXPECT_TRUE(d.IsLoaded());
    EXPECT_EQ(Text(&d, "label_OPTIONS_NUMBER_CS"), "0");
    EXPECT_TRUE(Child<QPushButton>(&d, "pbOk")->isEnabled());
    // A missing file: a blank name, the three buttons off, Browse on.
    QFile::remove(dir.filePath("evapfile.csev"));
    d.CmLoad();
    EXPECT_FALSE(d.IsLoaded());
    EXPECT_EQ(Text(&d, "label_OPTIONS_START"), " ");
    for (const char *b : {"pB_OPT_VIEW_FILE", "pB_OPT_PLOT_CS", "pbOk"}) EXPECT_FALSE(Child<QPushButton>(&d, b)->isEnabled()) << b;
    EXPECT_TRUE(Child<QPushButton>(&d, "pB_OPTION_BROWSE")->isEnabled());
}

TEST_F(CsevDialogTest, CalculateStoresTheRenameSwitchAndQuitKeepsIt)
{
    WriteText(dir.filePath("evapfile.csev"), "26 30 2 0 R0 10 20\n");
    CsevAutoRename = 1;
    {
        TEvapCalcFileDlg d(nullptr, nullptr);
        EXPECT_TRUE(Child<QCheckBox>(&d, "cB_EVAVCALC_REANME_CB")->isChecked());
        Child<QCheckBox>(&d, "cB_EVAVCALC_REANME_CB")->setChecked(false);
        QTimer::singleShot(0, Child<QPushButton>(&d, "pbCancel"), &QPushButton::click);
        EXPECT_EQ(d.exec(), 0);
        EXPECT_EQ(CsevAutoRename, 1);
        QTimer::singleShot(0, Child<QPushButton>(&d, "pbOk"), &QPushButton::click);
        EXPECT_EQ(d.exec(), 1);
        EXPECT_EQ(CsevAutoRename, 0);
    }
}

// The plot window a call opened, or null.
TGraph *OpenedPlot()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *g = qobject_cast<TGraph *>(w); g && g->isVisible()) return g;
    return nullptr;
}

TEST_F(CsevDialogTest, PlotTitlesHeadersCommentsAndReactionCodes)
{
    OptionsRecord->Reaction = 0;
    const QString path = dir.filePath("plot.csev");
    const QByteArray name = path.toLocal8Bit();
    WriteText(path, "! one comment line\n26 30 2 0 R0 10 20\n28 32 6 0 1 30 50\n");
    TGraph *g = PlotCrossSectionFile(nullptr, name.constData(), 1, 1);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->title, "Cross Sections");
    ASSERT_EQ(g->plots.size(), 1u);
    EXPECT_EQ(g->plots[0]->cells.size(), 2u);
    EXPECT_EQ(g->infoLines[0], "input file: \"plot.csev\"");
    EXPECT_EQ(g->infoLines[1].trimmed(), "one comment line");
    EXPECT_TRUE(g->infoLines[2].isEmpty());
    // Markers at the beam.
    EXPECT_EQ(g->plots[0]->xMarkerCentre, 28);
    EXPECT_EQ(g->plots[0]->yMarkerCentre, 20);
    delete g;

    // Mode 2: the window centres; a row without the marker has (0, 0).
    g = PlotCrossSectionFile(nullptr, name.constData(), 2, 1);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->title, "Excitation Energy");
    ASSERT_EQ(g->plots[0]->cells.size(), 2u);
    EXPECT_DOUBLE_EQ(g->plots[0]->cells[0].value, 15);
    EXPECT_DOUBLE_EQ(g->plots[0]->cells[1].value, 0);
    delete g;

    // Three comment lines: the first two.
    WriteText(path, "! first\n! second\n! third\n26 30 2 0 1 10 20\n");
    g = PlotCrossSectionFile(nullptr, name.constData(), 1, 0);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->infoLines[1], " first");
    EXPECT_EQ(g->infoLines[2], " second");
    delete g;

    // Rows of reaction code 0 under another mechanism: nothing, without a
    // word; unmarked rows always.
    OptionsRecord->Reaction = 3;
    WriteText(path, "26 30 2 0 R0 10 20\n");
    {
        gui_test::BoxSeen seen;
        auto answer = gui_test::AnswerMessageBox(QMessageBox::Ok, &seen);
        EXPECT_EQ(PlotCrossSectionFile(nullptr, name.constData(), 1, 1), nullptr);
        EXPECT_FALSE(seen.shown) << seen.text.toStdString();
    }
    WriteText(path, "26 30 2 0 1 10 20\n");
    g = PlotCrossSectionFile(nullptr, name.constData(), 1, 1);
    ASSERT_NE(g, nullptr);
    delete g;
}

TEST_F(CsevDialogTest, AnOutsideCodesHeaderNamesTheCompoundNucleus)
{
    OptionsRecord->Reaction = 0;
    const QString path = dir.filePath("pace.cs4");
    const QByteArray name = path.toLocal8Bit();
    struct Case
    {
        const char *header;
        const char *title;
        bool spin;
    } cases[] = {
        {"!PACE4 50 60 45.5 120 1 33.5\n", "Cross Sections (PACE4)", false},
        {"!PACE4 50 60 45.5 120 2 33.5\n", "Cross Sections (PACE4)", true},
        {"!Gemini 50 60 45.5 120 2 33.5\n", "Cross Sections (GEMINI)", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.header);
        WriteText(path, std::string(c.header) + "48 58 5 0 1 0 0\n");
        TGraph *g = PlotCrossSectionFile(nullptr, name.constData(), 1, 0);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->title, c.title);
        EXPECT_TRUE(g->infoLines[0].startsWith("EVAPORATION  -  Compound nucleus ")) << g->infoLines[0].toStdString();
        EXPECT_EQ(g->infoLines[1].startsWith("Excitation energy 45.5 MeV"), true);
        EXPECT_EQ(g->infoLines[1].contains("Max.compound nucleus spin 33.5 hbar"), c.spin);
        EXPECT_EQ(g->infoLines[2], "Compound nucleus formation cross section: 1.20e+02 mb");
        EXPECT_EQ(g->plots[0]->xMarkerCentre, 60);
        EXPECT_EQ(g->plots[0]->yMarkerCentre, 50);
        delete g;
    }
}

TEST_F(CsevDialogTest, AMissingFileIsReportedAndAnEmptyListOpensNothing)
{
    gui_test::BoxSeen seen;
    {
        auto answer = gui_test::AnswerMessageBox(QMessageBox::Ok, &seen);
        EXPECT_EQ(PlotCrossSectionFile(nullptr, "/no/such/file.csev", 1, 1), nullptr);
    }
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, "\"WAVO++\" -  Attention!");
    EXPECT_EQ(seen.text, "File \"/no/such/file.csevis absent!");
    EXPECT_EQ(OpenedPlot(), nullptr);
    CrossSectionList *saved = UserCrossSections;
    CrossSectionList empty;
    UserCrossSections = &empty;
    EXPECT_EQ(PlotCrossSectionFile(nullptr, nullptr, 1, 0), nullptr);
    UserCrossSections = saved;
}

// The pick-up dialog with its save question answered by the test.
class ScriptedPickupDlg : public TPickupDlg
{
public:
    using TPickupDlg::TPickupDlg;
    QString answer;

protected:
    QString AskSaveFile(const QString &) override { return answer; }
};

TEST_F(CsevDialogTest, PickupControlsFollowCalculateSaveAndEdits)
{
    OptionsRecord->PickupMode = 1;
    ScriptedPickupDlg d(nullptr);
    auto enabled = [&d](const char *name) { return Child<QPushButton>(&d, name)->isEnabled(); };
    EXPECT_FALSE(Child<QRadioButton>(&d, "rB_PICKUP_RB_GEOM")->isEnabled());
    EXPECT_TRUE(enabled("pbCalculate"));
    EXPECT_FALSE(enabled("pB_OPTION_BROWSE"));
    EXPECT_FALSE(enabled("pB_OPT_VIEW_FILE"));
    EXPECT_EQ(Text(&d, "label_OPTIONS_START"), " ");

    QTest::mouseClick(Child<QPushButton>(&d, "pbCalculate"), Qt::LeftButton);
    EXPECT_FALSE(enabled("pbCalculate"));
    EXPECT_TRUE(enabled("pB_OPTION_BROWSE"));
    EXPECT_EQ(Text(&d, "label_OPTIONS_START"), "It's desirable to save the results to file!");
    EXPECT_EQ(Text(&d, "label_OPTIONS_NUMBER_CS"), QString::number(d.Statistics().Count));
    EXPECT_EQ(Text(&d, "label_OPTIONS_SUM_CS"), "100");

    // A file that cannot be written changes nothing.
    d.answer = dir.filePath("no/such/folder/pickup.csev");
    QTest::mouseClick(Child<QPushButton>(&d, "pB_OPTION_BROWSE"), Qt::LeftButton);
    EXPECT_FALSE(d.Saved);
    EXPECT_FALSE(enabled("pB_OPT_VIEW_FILE"));

    d.answer = dir.filePath("pickup.csev");
    QTest::mouseClick(Child<QPushButton>(&d, "pB_OPTION_BROWSE"), Qt::LeftButton);
    EXPECT_TRUE(d.Saved);
    EXPECT_EQ(CsevFileName, "pickup.csev"); // relative to the working folder
    for (const char *b : {"pB_OPT_VIEW_FILE", "pB_OPT_PLOT_CS", "pB_OPT_PLOT_EE"}) EXPECT_TRUE(enabled(b)) << b;
    EXPECT_EQ(Text(&d, "label_OPTIONS_START"), "pickup.csev");
    // The file read back by the CSEV statistics gives the generator's numbers.
    CsevStatistics back;
    ASSERT_TRUE(ReadCsevStatistics(dir.filePath("pickup.csev"), back));
    EXPECT_EQ(back.Count, d.Statistics().Count);

    // An edit: the file no longer shows the inputs.
    Child<QLineEdit>(&d, "edit_CSEV_EDIT_EA")->setText("12");
    EXPECT_DOUBLE_EQ(OptionsRecord->Eabrasion, 12);
    EXPECT_FALSE(enabled("pB_OPT_VIEW_FILE"));
    EXPECT_TRUE(enabled("pbCalculate"));
    EXPECT_EQ(Text(&d, "label_OPTIONS_START"), "pickup.csev");

    // Quit marks the option group only with "Make default" ticked.
    OptionsChangedFlags[0] = 0;
    d.CmCancel();
    EXPECT_EQ(OptionsChangedFlags[0], 0u);
    ScriptedPickupDlg again(nullptr);
    Child<QCheckBox>(&again, "cbDefault")->setChecked(true);
    again.CmCancel();
    EXPECT_EQ(OptionsChangedFlags[0], 1u << 29);
}

// A number beyond a cell's range, typed past the validator, must not become
// the model's input (a pick-up rate of 1e30 or a total of 5000 mb gives a
// plainly wrong set of nuclei): the value in force stays, and Calculate, which
// uses the values, names every such cell and runs on the values in force.
TEST_F(CsevDialogTest, PickupCellsBeyondTheirRangeKeepTheValueAndCalculateNamesThem)
{
    OptionsRecord->PickupMode = 1;
    OptionsRecord->PickupCS = 1;
    OptionsRecord->Eabrasion = 11;
    OptionsRecord->PickupLambda = 1e20;
    const double savedTotal = PickupTotalCS;
    PickupTotalCS = 100;
    ScriptedPickupDlg d(nullptr);
    struct Case
    {
        const char *edit, *typed, *name;
        double *value, inForce;
    } cases[] = {{"edit_CSEV_EDIT_EA", "5000", "E* for Abrasion", &OptionsRecord->Eabrasion, 11},
                 {"edit_CSEV_EDIT_LAMBDA", "1e30", "Lambda", &OptionsRecord->PickupLambda, 1e20},
                 {"edit_CSEV_EDIT_CS", "5000", "Total pick-up cross section", &PickupTotalCS, 100}};
    // Pasted over the cell's text: one change, which the validator lets stand.
    for (const Case &c : cases) {
        QLineEdit *edit = Child<QLineEdit>(&d, c.edit);
        edit->selectAll();
        edit->insert(c.typed);
        EXPECT_EQ(edit->text(), c.typed) << c.edit;
        EXPECT_EQ(*c.value, c.inForce) << c.edit;
    }
    // Typed key by key, "5000" passes "500", which is taken and stays in force.
    QLineEdit *start = Child<QLineEdit>(&d, "edit_CSEV_EDIT_START");
    start->clear();
    QTest::keyClicks(start, "5000");
    EXPECT_EQ(start->text(), "5000");
    EXPECT_EQ(OptionsRecord->Estart, 500);
    {
        gui_test::BoxSeen seen;
        auto answer = gui_test::AnswerMessageBox(QMessageBox::Ok, &seen);
        QTest::mouseClick(Child<QPushButton>(&d, "pbCalculate"), Qt::LeftButton);
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(seen.title, d.windowTitle());
        for (const Case &c : cases)
            EXPECT_TRUE(seen.text.contains(QString(c.name) + " must be a number from")) << seen.text.toStdString();
        EXPECT_TRUE(seen.text.contains("E* Start must be a number from 0 to 1000: the value in force (500) is kept."))
            << seen.text.toStdString();
        EXPECT_FALSE(seen.text.contains("Sigma / Mean"));
    }
    EXPECT_TRUE(d.Calculated);
    EXPECT_EQ(Text(&d, "label_OPTIONS_SUM_CS"), "100"); // the total in force, not 5000

    // Cells back in range: taken, and Calculate says nothing.
    for (const Case &c : cases) Child<QLineEdit>(&d, c.edit)->setText("7");
    start->setText("10");
    EXPECT_EQ(OptionsRecord->Eabrasion, 7);
    EXPECT_EQ(PickupTotalCS, 7);
    {
        gui_test::BoxSeen seen;
        auto answer = gui_test::AnswerMessageBox(QMessageBox::Ok, &seen);
        QTest::mouseClick(Child<QPushButton>(&d, "pbCalculate"), Qt::LeftButton);
        EXPECT_FALSE(seen.shown) << seen.text.toStdString();
    }
    EXPECT_EQ(Text(&d, "label_OPTIONS_SUM_CS"), "7");
    PickupTotalCS = savedTotal;
}

} // namespace
