// The statistics of fragment production in material: its form against the
// table of its controls, the list of production blocks, the totals against
// hand sums over the fixture's lists, Cancel during a refresh, the partial
// analysis, the link files in the working folder and their failures, the
// nucleus chooser, and the energy-position matrix plot.
#include "dialogs/fission/tsectarstat_dlg.h"

#include "app/gui_test_support.h"
#include "core/distributions/run_control.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "dialogs/nucleus/d_cn0_dlg.h"
#include "optics/block.h"
#include "optics/block_factory.h"
#include "optics/block_matter.h"
#include "optics/calculated_fragment.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "reactions/production_records.h"
#include "reactions/secondary_reaction_settings.h"
#include "tests/support/box_answerer.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/form_entries.h"
#include "tests/support/graph_windows.h"
#include "tests/support/nucleus_cells.h"
#include "tests/support/production_links_fixture.h"
#include "tests/support/text_files.h"
#include "widgets/list_windows.h"
#include "widgets/tmygauge.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QRadioButton>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

namespace {

template <class T> T *C(QWidget *w, const char *name)
{
    auto *c = w->findChild<T *>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
}

QString Text(QWidget *w, const char *label)
{
    return C<QLabel>(w, label)->text();
}

bool Enabled(QWidget *w, const char *name)
{
    return C<QWidget>(w, name)->isEnabled();
}

// The open text windows' files, and closing them.
QStringList ListWindows()
{
    QStringList files;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *l = qobject_cast<TListWinFile *>(w); l && l->isVisible()) files << l->windowTitle();
    return files;
}
void CloseListWindows()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<TListWinFile *>(w)) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The fixture's chain: production blocks (reaction materials) after the
// stripper; the working folder a fresh temporary folder; the setting
// fragment 36Ar 18+ 17+.
class SecTarStatDlgTest : public ProductionLinksTest
{
protected:
    QTemporaryDir dir;
    void SetUp() override
    {
        ProductionLinksTest::SetUp();
        WorkDir = dir.path() + "/";
        SetSetting(18, 18);
        CurrentFragment = new Creglage(16, 26, 16);
    }
    void TearDown() override
    {
        CloseListWindows();
        delete CurrentFragment;
        CurrentFragment = nullptr;
        ProductionLinksTest::TearDown();
    }
    static void SetSetting(int Z, int N)
    {
        *SettingFragment = Creglage(Z, N, Z);
        SettingFragment->ResizeStages();
        SettingFragment->stageCharges[0] = 18;
        SettingFragment->stageCharges[1] = 17;
    }
    static BLOCK *AddMaterial(const char *name, bool production = true)
    {
        auto *m = new BLOCK_M(BLOCK::Material, name, 14, nullptr);
        m->SetThickness(100, 3);
        m->ReactionMaterial = production ? 1 : 0;
        return m;
    }
    static void ClearChainAfterStripper()
    {
        while (LastBlock != StripperBlock) delete LastBlock;
    }
};

} // namespace

TEST_F(SecTarStatDlgTest, FormAsDesigned)
{
    TSecTarStatDlg dialog(nullptr);
    EXPECT_EQ(dialog.objectName(), "TSecTarStatDlg");
    EXPECT_EQ(dialog.windowTitle(), "Statistics of Fragment Production in Material (Wedge)");
    EXPECT_EQ(dialog.size(), QSize(490, 294));
    EXPECT_EQ(dialog.windowFlags() &
                  (Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint),
              Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    static const FormEntry entries[] = {
        {"label", "QLabel", "Secondary target"},
        {"cmb_STS_COMBO", "QComboBox", nullptr},
        {"label_23", "QLabel", "Number of parents"},
        {"label_STS_NP", "QLabel", nullptr},
        {"label_24", "QLabel", "Number of daughters"},
        {"label_STS_ND", "QLabel", nullptr},
        {"label_25", "QLabel", "Number of links"},
        {"label_STS_NL", "QLabel", nullptr},
        {"label_26", "QLabel", "Total intensity od parent nuclei\nbefore the secondary taget"},
        {"label_STS_IP", "QLabel", nullptr},
        {"label_2", "QLabel", "pps"},
        {"label_27", "QLabel", "Total intensity od parent nuclei\n(with links) before the ST"},
        {"label_STS_IPP", "QLabel", nullptr},
        {"label_3", "QLabel", "pps"},
        {"label_28", "QLabel", "Total intensity od parent nuclei\nafter the secondary taget"},
        {"label_STS_ID", "QLabel", nullptr},
        {"label_4", "QLabel", "pps"},
        {"pB_STS_GENERATE", "QPushButton", "  Generate All-links table"},
        {"pbCancel", "QPushButton", " Quit"},
        {"groupBox", "QGroupBox", "Partial analysis"},
        {"rB_STS_RB_PARENT", "QRadioButton", "Parent (outcoming)"},
        {"rB_STS_RB_DAUGHTER", "QRadioButton", "Daughter (incoming)"},
        {"pB_STS_CHOOSE", "QPushButton", " Choose fragment"},
        {"label_STS_STAT_NUCLEUS", "QLabel", nullptr},
        {"label_STS_LINE_NUMBER", "QLabel", nullptr},
        {"label_STS_PARTIAL_N", "QLabel", nullptr},
        {"pB_STS_SHOW", "QPushButton", "  Show links"},
        {"pB_STAT_EX_MATRIX", "QPushButton", "  E&&X matrix"},
    };
    CheckFormEntries(dialog, entries);
    CheckButtonIcons(dialog, {{"pB_STS_GENERATE", ":/apply.bmp"},
                              {"pbCancel", ":/cancel.png"},
                              {"pB_STS_CHOOSE", ":/table_of_nuclides_icon.gif"},
                              {"pB_STS_SHOW", ":/apply.bmp"},
                              {"pB_STAT_EX_MATRIX", ":/levels/shell2.bmp"}});
    // The doubled ampersand shows one and makes no shortcut.
    EXPECT_TRUE(QKeySequence::mnemonic(C<QPushButton>(&dialog, "pB_STAT_EX_MATRIX")->text()).isEmpty());
    EXPECT_EQ(C<QLabel>(&dialog, "label")->buddy(), C<QComboBox>(&dialog, "cmb_STS_COMBO"));
    for (const char *name : {"label_STS_NP", "label_STS_ND", "label_STS_NL", "label_STS_IP", "label_STS_IPP",
                             "label_STS_ID", "label_STS_STAT_NUCLEUS", "label_STS_PARTIAL_N"}) {
        auto *l = C<QLabel>(&dialog, name);
        EXPECT_EQ(l->frameShadow(), QFrame::Sunken) << name;
        EXPECT_EQ(l->alignment(), Qt::AlignCenter) << name;
    }
    EXPECT_EQ(C<QLabel>(&dialog, "label_STS_STAT_NUCLEUS")->minimumHeight(), 24);
    EXPECT_EQ(C<QLabel>(&dialog, "label_STS_PARTIAL_N")->minimumWidth(), 50);
    EXPECT_EQ(C<QPushButton>(&dialog, "pbCancel")->minimumWidth(), 85);
    EXPECT_EQ(C<QPushButton>(&dialog, "pbCancel")->maximumWidth(), 95);
    EXPECT_EQ(C<QRadioButton>(&dialog, "rB_STS_RB_PARENT")->parentWidget(),
              C<QGroupBox>(&dialog, "groupBox"));
    EXPECT_EQ(C<QRadioButton>(&dialog, "rB_STS_RB_DAUGHTER")->parentWidget(),
              C<QGroupBox>(&dialog, "groupBox"));

    static const char *const tabOrder[] = {"cmb_STS_COMBO",  "rB_STS_RB_PARENT", "rB_STS_RB_DAUGHTER",
                                           "pB_STS_CHOOSE",  "pB_STS_SHOW",      "pB_STAT_EX_MATRIX",
                                           "pB_STS_GENERATE"};
    CheckTabOrder(dialog, tabOrder);
}

TEST_F(SecTarStatDlgTest, ChainWithoutProductionShowsZeros)
{
    AddMaterial("Plain", false);
    TSecTarStatDlg dialog(nullptr);
    auto *combo = C<QComboBox>(&dialog, "cmb_STS_COMBO");
    EXPECT_EQ(combo->count(), 0);
    EXPECT_FALSE(combo->isEnabled());
    EXPECT_EQ(dialog.Block(), 0);
    EXPECT_EQ(dialog.Mode(), 0);
    EXPECT_TRUE(C<QRadioButton>(&dialog, "rB_STS_RB_PARENT")->isChecked());
    for (const char *name : {"label_STS_NP", "label_STS_ND", "label_STS_NL", "label_STS_PARTIAL_N"})
        EXPECT_EQ(Text(&dialog, name), "0") << name;
    for (const char *name : {"label_STS_IP", "label_STS_IPP", "label_STS_ID"})
        EXPECT_EQ(Text(&dialog, name), "0.00e+00") << name;
    for (const char *name : {"pB_STS_GENERATE", "pB_STS_SHOW", "pB_STAT_EX_MATRIX"})
        EXPECT_FALSE(Enabled(&dialog, name)) << name;
    EXPECT_EQ(StopFlag, 0);
}

// Entries for the reaction materials before the first Faraday cup, three at
// most: a fourth would stand for lists that do not exist.
TEST_F(SecTarStatDlgTest, BlockListOffersTheProductionBlocks)
{
    struct Case
    {
        std::function<void()> build;
        QStringList entries;
    } cases[] = {
        {[] { AddMaterial("Wedge A"); }, {"#1: Wedge A"}},
        {[] {
             AddMaterial("A");
             AddMaterial("B", false);
             AddMaterial("C");
             MakeBlock(BLOCK::FaradayCup, "Cup", nullptr);
             AddMaterial("D");
         },
         {"#1: A", "#2: C"}},
        {[] {
             for (const char *name : {"A", "B", "C", "D"}) AddMaterial(name);
         },
         {"#1: A", "#2: B", "#3: C"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entries.join(",").toStdString());
        ClearChainAfterStripper();
        c.build();
        TSecTarStatDlg dialog(nullptr);
        auto *combo = C<QComboBox>(&dialog, "cmb_STS_COMBO");
        QStringList shown;
        for (int i = 0; i < combo->count(); ++i) shown << combo->itemText(i);
        EXPECT_EQ(shown, c.entries);
        EXPECT_EQ(combo->currentIndex(), 0);
        EXPECT_EQ(combo->isEnabled(), c.entries.size() > 1);
    }
}

// Hand sums over the fixture in block 2: parent rates 1e6 + 5e5 + 2e5 + 1e5
// = 1.8e6 pps, 1.7e6 without the 38Ar that made nothing; daughters 34S
// (100 + 50) and 9Be (10): 160 pps; three links. Block 1 is empty.
TEST_F(SecTarStatDlgTest, TotalsOfTheChosenBlock)
{
    for (const char *name : {"A", "B", "C"}) AddMaterial(name);
    FillLists(1);
    TSecTarStatDlg dialog(nullptr);
    EXPECT_EQ(Text(&dialog, "label_STS_NP"), "0");
    EXPECT_EQ(Text(&dialog, "label_STS_NL"), "0");
    EXPECT_FALSE(Enabled(&dialog, "pB_STS_GENERATE"));
    C<QComboBox>(&dialog, "cmb_STS_COMBO")->setCurrentIndex(1);
    EXPECT_EQ(dialog.Block(), 1);
    EXPECT_EQ(Text(&dialog, "label_STS_NP"), "4");
    EXPECT_EQ(Text(&dialog, "label_STS_IP"), "1.80e+06");
    EXPECT_EQ(Text(&dialog, "label_STS_IPP"), "1.70e+06");
    EXPECT_EQ(Text(&dialog, "label_STS_ND"), "2");
    EXPECT_EQ(Text(&dialog, "label_STS_ID"), "1.60e+02");
    EXPECT_EQ(Text(&dialog, "label_STS_NL"), "3");
    EXPECT_EQ(dialog.LinksTotal(), 3);
    EXPECT_TRUE(Enabled(&dialog, "pB_STS_GENERATE"));
    // The products' totals were brought up to date on the way: 34S (100*2 +
    // 50*4)/150 mb, 9Be 0.5 mb.
    EXPECT_DOUBLE_EQ(ProductLists[1][0].yield, 150);
    EXPECT_DOUBLE_EQ(ProductLists[1][0].meanCrossSection, 400.0 / 150);
    EXPECT_DOUBLE_EQ(ProductLists[1][1].yield, 10);
    EXPECT_DOUBLE_EQ(ProductLists[1][1].meanCrossSection, 0.5);
    // The partial analysis of 36Ar followed: two links from 36Ar parents.
    EXPECT_EQ(Text(&dialog, "label_STS_STAT_NUCLEUS"), "<sup>36 </sup>Ar");
    EXPECT_EQ(Text(&dialog, "label_STS_LINE_NUMBER"), "Number of daughters:");
    EXPECT_EQ(Text(&dialog, "label_STS_PARTIAL_N"), "2");
    C<QComboBox>(&dialog, "cmb_STS_COMBO")->setCurrentIndex(2);
    EXPECT_EQ(Text(&dialog, "label_STS_NP"), "0");
    EXPECT_EQ(Text(&dialog, "label_STS_PARTIAL_N"), "0");
}

// Cancel confirmed at the first pause of the refresh at opening: the counts
// after it keep their placeholders, the daughters' total is still refreshed,
// the links show "break!", and the stop flag is clear afterwards.
TEST_F(SecTarStatDlgTest, CancelDuringTheRefresh)
{
    AddMaterial("A");
    FillLists(0);
    bool pressed = false;
    BoxReplies answer;
    QTimer gaugeWatch;
    QObject::connect(&gaugeWatch, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *g = qobject_cast<TMyGauge *>(w); g && g->isVisible() && !pressed) {
                pressed = true;
                g->findChild<QPushButton *>("pB_Cancel")->click();
            }
    });
    gaugeWatch.start(0);
    TSecTarStatDlg dialog(nullptr);
    gaugeWatch.stop();
    ASSERT_TRUE(pressed);
    EXPECT_EQ(answer.boxes, QStringList({"Cancel?|Do you want to interrupt calcualtions?"}));
    EXPECT_EQ(Text(&dialog, "label_STS_NP"), "4");
    EXPECT_EQ(Text(&dialog, "label_STS_IP"), "1.80e+06");
    EXPECT_EQ(Text(&dialog, "label_STS_IPP"), "1e+8");
    EXPECT_EQ(Text(&dialog, "label_STS_ND"), "100");
    EXPECT_EQ(Text(&dialog, "label_STS_ID"), "1.60e+02");
    EXPECT_DOUBLE_EQ(ProductLists[0][0].yield, 150);
    EXPECT_EQ(Text(&dialog, "label_STS_NL"), "break!");
    EXPECT_EQ(dialog.LinksTotal(), 0);
    EXPECT_EQ(Text(&dialog, "label_STS_PARTIAL_N"), "0");
    EXPECT_TRUE(Text(&dialog, "label_STS_STAT_NUCLEUS").isEmpty());
    EXPECT_EQ(StopFlag, 0);
}

// Parent mode counts the links of any 36Ar parent; daughter mode the links
// of the product; the matrix only for a daughter with links under the
// dispersion method.
TEST_F(SecTarStatDlgTest, PartialAnalysisAndTheMatrixButton)
{
    AddMaterial("A");
    FillLists(0);
    struct Case
    {
        int Z, N, method;
        const char *parentCount, *daughterCount;
        bool matrixInDaughterMode;
    } cases[] = {
        {18, 18, 2, "2", "0", false},
        {16, 18, 1, "0", "2", false},
        {16, 18, 2, "0", "2", true},
        {4, 5, 2, "0", "1", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Z * 1000 + c.N + c.method * 1000000);
        SetSetting(c.Z, c.N);
        ProductionMaterialSettings.method = c.method;
        TSecTarStatDlg dialog(nullptr);
        EXPECT_EQ(Text(&dialog, "label_STS_PARTIAL_N"), c.parentCount);
        EXPECT_EQ(Enabled(&dialog, "pB_STS_SHOW"), QString(c.parentCount) != "0");
        EXPECT_FALSE(Enabled(&dialog, "pB_STAT_EX_MATRIX"));
        C<QRadioButton>(&dialog, "rB_STS_RB_DAUGHTER")->click();
        EXPECT_EQ(dialog.Mode(), 1);
        EXPECT_EQ(Text(&dialog, "label_STS_LINE_NUMBER"), "Number of parents:");
        EXPECT_EQ(Text(&dialog, "label_STS_PARTIAL_N"), c.daughterCount);
        EXPECT_EQ(Enabled(&dialog, "pB_STS_SHOW"), QString(c.daughterCount) != "0");
        EXPECT_EQ(Enabled(&dialog, "pB_STAT_EX_MATRIX"), c.matrixInDaughterMode);
        C<QRadioButton>(&dialog, "rB_STS_RB_PARENT")->click();
        EXPECT_EQ(dialog.Mode(), 0);
        EXPECT_EQ(Text(&dialog, "label_STS_PARTIAL_N"), c.parentCount);
        EXPECT_FALSE(Enabled(&dialog, "pB_STAT_EX_MATRIX"));
    }
}

TEST_F(SecTarStatDlgTest, LinkFilesWrittenInTheWorkingFolderAndShown)
{
    for (const char *name : {"A", "B"}) AddMaterial(name);
    FillLists(0);
    FillLists(1);
    TSecTarStatDlg dialog(nullptr);
    dialog.show();
    const QDir folder(dir.path());

    // Parent mode: the entry's charge states and mechanism come over.
    C<QPushButton>(&dialog, "pB_STS_SHOW")->click();
    const QString parentFile = folder.filePath("parent_36Ar_links_target1.txt");
    EXPECT_EQ(ListWindows(), QStringList({parentFile}));
    const std::string parent = ReadText(parentFile);
    EXPECT_EQ(parent.substr(0, 34), "Fragment: 36Ar    (parent)18+ 17+ ");
    EXPECT_NE(parent.find("for all 36Ar charge states and reactions = 2\n"), std::string::npos);
    EXPECT_NE(parent.find("for concrete 36Ar ion+reaction = 1\n"), std::string::npos);
    EXPECT_TRUE(QString::fromStdString(parent).endsWith("MeV/u\n\nN`\tDaughter\tCS\n1\t34S\t2.00e+00\n"));
    EXPECT_EQ(dialog.Nucleus().GetReaction(), 0);
    EXPECT_TRUE(dialog.isVisible());

    // Daughter mode on block 2 with the charge columns; 40Ar fills its second with "**".
    CloseListWindows();
    SetSetting(16, 18);
    TSecTarStatDlg daughters(nullptr);
    daughters.show();
    C<QComboBox>(&daughters, "cmb_STS_COMBO")->setCurrentIndex(1);
    C<QRadioButton>(&daughters, "rB_STS_RB_DAUGHTER")->click();
    C<QPushButton>(&daughters, "pB_STS_SHOW")->click();
    const QString daughterFile = folder.filePath("daughter_34S_links_target2.txt");
    EXPECT_EQ(ListWindows(), QStringList({daughterFile}));
    const std::string daughter = ReadText(daughterFile);
    EXPECT_EQ(daughter.substr(0, 29), "Fragment: 34S    (daughter)\n\n");
    EXPECT_NE(
        daughter.find(
            "Number of parent links\t= 2\n\nN`\tParent\tQ0\tQ1\tReaction\tEnergy\tdEnergy\tP_Intens\tCS("
            "mb)\tLinkInten\n1\t36Ar\t18+\t17+\t0\t92.00\t"),
        std::string::npos);
    EXPECT_NE(daughter.find("\n2\t40Ar\t18+\t**\t0\t86.00\t"), std::string::npos);

    // The table of all links of block 2, numbered over the whole file.
    CloseListWindows();
    C<QPushButton>(&daughters, "pB_STS_GENERATE")->click();
    const QString allFile = folder.filePath("all_links_target2.txt");
    EXPECT_EQ(ListWindows(), QStringList({allFile}));
    const std::string all = ReadText(allFile);
    EXPECT_TRUE(QString::fromStdString(all).startsWith(
        "N`\tDaughter\tParent\tQ0\tQ1\tRea-n\tEnergy\tdEnergy\tP_Intens\tCS\tLinkInten\n1\t34S\t36Ar\t"));
    EXPECT_NE(all.find("\n3\t 9Be\t36Ar\t18+\t16+\t3\t70.25\t2.50\t2.00e+05\t5.00e-01\t1.00e+01\n"),
              std::string::npos);
    EXPECT_EQ(StopFlag, 0);
    EXPECT_TRUE(daughters.isVisible());

    // A daughter of mass number below 10: the blank of its name stays in the file name.
    CloseListWindows();
    SetSetting(4, 5);
    TSecTarStatDlg light(nullptr);
    C<QRadioButton>(&light, "rB_STS_RB_DAUGHTER")->click();
    C<QPushButton>(&light, "pB_STS_SHOW")->click();
    EXPECT_EQ(ListWindows(), QStringList({folder.filePath("daughter_ 9Be_links_target1.txt")}));

    // A nucleus without an entry: an empty file, still shown.
    CloseListWindows();
    SetSetting(16, 20);
    TSecTarStatDlg absent(nullptr);
    absent.CmShow();
    const QString emptyFile = folder.filePath("parent_36S_links_target1.txt");
    EXPECT_EQ(ListWindows(), QStringList({emptyFile}));
    EXPECT_TRUE(QFile::exists(emptyFile));
    EXPECT_TRUE(ReadText(emptyFile).empty());
}

// A working folder that is a file cannot take the links (for root too): the
// message names the file without folder and extension, nothing else happens.
// A write that fails on a full disk is named too, and the partial table is
// not shown.
TEST_F(SecTarStatDlgTest, FilesThatCannotBeWritten)
{
    AddMaterial("A");
    FillLists(0);
    TSecTarStatDlg dialog(nullptr);
    dialog.show();
    const QString blocker = dir.filePath("blocker");
    WriteText(blocker, "x");
    WorkDir = blocker + "/";
    {
        BoxReplies answer;
        C<QPushButton>(&dialog, "pB_STS_SHOW")->click();
        C<QPushButton>(&dialog, "pB_STS_GENERATE")->click();
        EXPECT_EQ(answer.boxes, QStringList({"Can't open file!|parent_36Ar_links_target1",
                                             "Can't open file!|all_links_target1"}));
    }
    EXPECT_TRUE(ListWindows().isEmpty());
    EXPECT_TRUE(dialog.isVisible());

    WorkDir = dir.path() + "/";
    {
        BoxReplies answer;
        FileSizeLimit limit(0);
        C<QPushButton>(&dialog, "pB_STS_GENERATE")->click();
        EXPECT_EQ(answer.boxes, QStringList({"Can't write file!|all_links_target1"}));
    }
    EXPECT_TRUE(ListWindows().isEmpty());
    EXPECT_EQ(StopFlag, 0);
}

// The chooser takes Z and N; the charge states stay, the current fragment
// follows, and the partial analysis is redone for the new nucleus.
TEST_F(SecTarStatDlgTest, ChooseTakesZAndNOnly)
{
    AddMaterial("A");
    FillLists(0);
    TSecTarStatDlg dialog(nullptr);
    dialog.show();
    C<QRadioButton>(&dialog, "rB_STS_RB_DAUGHTER")->click();
    EXPECT_EQ(Text(&dialog, "label_STS_PARTIAL_N"), "0");
    QString title;
    BoxReplies boxes; // a missing chart entry's warning
    auto chooser = gui_test::WhenShown<d_CN0_Dlg>([&](d_CN0_Dlg *c) {
        title = c->windowTitle();
        nucleus_cells::Type(c, 16, 34);
        nucleus_cells::Press(c, "pbOk");
    });
    C<QPushButton>(&dialog, "pB_STS_CHOOSE")->click();
    EXPECT_TRUE(title.startsWith("Choose nucleus"));
    const Ccalc &n = dialog.Nucleus();
    EXPECT_EQ(n.Z, 16);
    EXPECT_EQ(n.A, 34);
    EXPECT_EQ(n.stageCharges[0], 18);
    EXPECT_EQ(n.stageCharges[1], 17);
    EXPECT_EQ(CurrentFragment->Z, 16);
    EXPECT_EQ(CurrentFragment->A, 34);
    EXPECT_EQ(Text(&dialog, "label_STS_STAT_NUCLEUS"), "<sup>34 </sup>S");
    EXPECT_EQ(Text(&dialog, "label_STS_PARTIAL_N"), "2");
}

// n = 2 on x -4..4 mm and 80..100 MeV/u with cell (i, j) = 1 + i + 10 j and
// cell (1, 2) empty: eight kind-25 cells, (i, j) = (0, 1) the second.
TEST_F(SecTarStatDlgTest, MatrixPlotOfAProduct)
{
    D2calc product(16, 18);
    product.yield = 150;
    product.entries.resize(2);
    EXPECT_EQ(PlotProductMatrix(product, "#1: A"), nullptr);
    product.matrix = std::make_unique<EXMatrix>(2, -4, 4, 80, 100);
    for (int i = 0; i <= 2; ++i)
        for (int j = 0; j <= 2; ++j) product.matrix->Cell(i, j) = 1 + i + 10 * j;
    product.matrix->Cell(1, 2) = 0;
    const QList<TGraph *> before = GraphWindows();
    TGraph *graph = PlotProductMatrix(product, "#1: A");
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(NewGraphWindow(before), graph);
    EXPECT_EQ(graph->title, "E & X matrix after Fragment Production Material");
    ASSERT_EQ(graph->plots.size(), 1u);
    TMyPlot *plot = graph->plots[0];
    ASSERT_EQ(plot->cells.size(), 8u);
    const PlotCell &c = plot->cells[1];
    EXPECT_DOUBLE_EQ(c.x, -4);
    EXPECT_DOUBLE_EQ(c.y, 90);
    EXPECT_DOUBLE_EQ(c.halfX, 2);
    EXPECT_DOUBLE_EQ(c.halfY, 5);
    EXPECT_DOUBLE_EQ(c.value, 11);
    EXPECT_DOUBLE_EQ(plot->cells[7].value, 23);
    EXPECT_EQ(plot->kind, 25);
    EXPECT_EQ(plot->valueUnit, "pps");
    EXPECT_TRUE(plot->scaledBoxes);
    EXPECT_DOUBLE_EQ(plot->homeXMin, -8);
    EXPECT_DOUBLE_EQ(plot->homeXMax, 8);
    EXPECT_DOUBLE_EQ(plot->xMarkerHalfWidth, 0.001);
    EXPECT_DOUBLE_EQ(plot->yMarkerHalfWidth, 0.001);
    EXPECT_EQ(plot->xTitle, "Spatial [mm]");
    EXPECT_EQ(plot->yTitle, "Energy [MeV/u]");
    EXPECT_EQ(graph->infoLines[0], "Fragment: <sup>34 </sup>S;  &nbsp;  Intensity: 150;  &nbsp;    Number of "
                                   "parents: 2;  &nbsp;    Secondary target #1: A");
    Dispose(graph);

    // From the dialog: no product of the chosen nucleus, no window.
    AddMaterial("A");
    FillLists(0);
    TSecTarStatDlg dialog(nullptr);
    dialog.CmEXmatrix();
    EXPECT_EQ(NewGraphWindow(before), nullptr);
}

// Under the dispersion method the button rebuilds the product's matrix from
// its link's correlated set (intensity Gaussian in x with sigma 2 mm, energy
// rising by 0.5 MeV/u per mm) and plots it: the cells hold the product's
// 100 pps.
TEST_F(SecTarStatDlgTest, MatrixButtonPlotsTheRebuiltMatrix)
{
    AddMaterial("A");
    ProductionMaterialSettings.method = 2;
    P2calc *parent = production_links::AddParent(0, 18, 18, {18, 17}, 2, 0, 1e6);
    D2calc *product = ProductLists[0].AppendCopy(D2calc(16, 18));
    P2D link(parent, 100, 92, 3, 2.0);
    production_links::FillCorrelatedSet(*link.distributions.set, 92, 0);
    product->entries.push_back(link);
    SetSetting(16, 18);
    TSecTarStatDlg dialog(nullptr);
    C<QRadioButton>(&dialog, "rB_STS_RB_DAUGHTER")->click();
    ASSERT_TRUE(Enabled(&dialog, "pB_STAT_EX_MATRIX"));
    const QList<TGraph *> before = GraphWindows();
    C<QPushButton>(&dialog, "pB_STAT_EX_MATRIX")->click();
    TGraph *graph = NewGraphWindow(before);
    ASSERT_NE(graph, nullptr);
    ASSERT_NE(product->matrix, nullptr);
    double sum = 0;
    for (const PlotCell &c : graph->plots[0]->cells) sum += c.value;
    EXPECT_NEAR(sum, 100, 1e-6);
    EXPECT_TRUE(graph->infoLines[0].contains("Intensity: 100;"));
    EXPECT_TRUE(graph->infoLines[0].endsWith("Secondary target #1: A"));
    Dispose(graph);
}
