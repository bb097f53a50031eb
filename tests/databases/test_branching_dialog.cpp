// The decay branching-ratio window: its form, the branches shown for one-
// and two-kind nuclei of the installed chart, the edits and their limits,
// Save and its file (and a failed write), the change of the chart code, the
// refused cells, and the Z-wallet of lead with the NUBASE2016 abundances.
#include "support/file_size_limit.h"
#include "support/form_entries.h"
#include "support/message_recorder.h"
#include "support/radioactivity_calculator_fixture.h"
#include "support/text_files.h"

#include "core/nucleardata/chart_maps.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "databases/d_isotop_branch.h"
#include "widgets/list_windows.h"

#include "databases/ui_d_isotop_branch.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A dialog with the five slots the form connects by name, counting calls.
class BranchFormProbe : public QDialog
{
    Q_OBJECT
public:
    int edit1 = 0, edit2 = 0, save = 0, wallet = 0, change = 0;
    QString lastText;
public slots:
    void on_edit_decay1_textChanged(const QString &t)
    {
        ++edit1;
        lastText = t;
    }
    void on_edit_decay2_textChanged(const QString &t)
    {
        ++edit2;
        lastText = t;
    }
    void on_pushButton_Save_clicked() { ++save; }
    void on_pushButton_Zwallet_clicked() { ++wallet; }
    void on_Btn_Change_clicked() { ++change; }
};

const FormEntry BranchEntries[] = {
    {"widget_cn", "QWidget", nullptr},
    {"combo_State", "QComboBox", nullptr},
    {"Btn_Change", "QCommandLinkButton", " Change"},
    {"groupBox_decays", "QGroupBox", "Branching"},
    {"label_decay1", "QLabel", "decay1"},
    {"edit_decay1", "QLineEdit", nullptr},
    {"label_proc1", "QLabel", "%"},
    {"label_decay2", "QLabel", "decay2"},
    {"edit_decay2", "QLineEdit", nullptr},
    {"label_proc2", "QLabel", "%"},
    {"pushButton_Save", "QPushButton", "  Save"},
    {"pushButton_Zwallet", "QPushButton", "  Generate Z-wallet"},
    {"pbCancel", "QPushButton", "  Quit"},
};

const char *const BranchTabOrder[] = {"combo_State",     "Btn_Change",         "edit_decay1", "edit_decay2",
                                      "pushButton_Save", "pushButton_Zwallet", "pbCancel"};

class BranchingWindow : public RadioactivityCalculatorTest
{
protected:
    void SetUp() override
    {
        RadioactivityCalculatorTest::SetUp();
        WorkDir = dir.path() + "/";
        QDir(dir.path()).mkdir("wavocfg");
        ASSERT_TRUE(QFile::copy(QString(WAVO_CFG_DIR) + "/table2016.iso", MapPath()));
        QFile::setPermissions(MapPath(), QFile::ReadOwner | QFile::WriteOwner);
        savedBranchingFile = BranchingRatioFile;
        BranchingRatioFile = dir.path() + "/wavocfg/branching_ratio.wbase";
    }
    void TearDown() override
    {
        BranchingRatioFile = savedBranchingFile;
        // The windows the test opened (a deleted one may take others along).
        QList<QPointer<QWidget>> opened;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TListWinString *>(w)) opened << w;
        for (const QPointer<QWidget> &w : opened) delete w.data();
        RadioactivityCalculatorTest::TearDown();
    }
    static QString MapPath() { return ConfigFilePath(TableIso25File); }
    std::unique_ptr<d_IsotopBranch> Open(int Z, int N)
    {
        auto d = std::make_unique<d_IsotopBranch>(nullptr, Celement(Z, N));
        d->show();
        return d;
    }
    QString savedBranchingFile;
};

} // namespace

// ---- the form ----

TEST(BranchingForm, HasItsObjectsTabOrderAndPlaceholders)
{
    QDialog d;
    Ui::d_IsotopBranch form;
    form.setupUi(&d);
    EXPECT_EQ(d.objectName(), "d_IsotopBranch");
    EXPECT_EQ(d.size(), QSize(322, 367));
    EXPECT_EQ(d.windowTitle(), "Decay branching ratio");
    EXPECT_FALSE(d.isModal());
    CheckFormEntries(d, BranchEntries);
    EXPECT_EQ(form.combo_State->count(), 0);
    EXPECT_EQ(form.edit_decay1->text(), "");
    EXPECT_EQ(form.edit_decay2->text(), "2");
    CheckButtonIcons(d, {{"pushButton_Save", ":/save.png"},
                         {"pushButton_Zwallet", ":/preview.png"},
                         {"pbCancel", ":/sign_ok.png"}});
    CheckTabOrder(d, BranchTabOrder);

    for (QLabel *l : d.findChildren<QLabel *>()) l->setText("x");
    for (QLineEdit *e : d.findChildren<QLineEdit *>()) e->setText("x");
    for (QAbstractButton *b : d.findChildren<QAbstractButton *>()) b->setText("x");
    form.groupBox_decays->setTitle("x");
    d.setWindowTitle("x");
    form.retranslateUi(&d);
    CheckFormEntries(d, BranchEntries);
    EXPECT_EQ(form.edit_decay1->text(), "");
    EXPECT_EQ(form.edit_decay2->text(), "2");
    EXPECT_EQ(d.windowTitle(), "Decay branching ratio");
}

// setupUi connects the five slots by name, after the edits' first texts.
TEST(BranchingForm, ConnectsFiveSlotsByNameAfterTheFirstTexts)
{
    BranchFormProbe probe;
    Ui::d_IsotopBranch form;
    form.setupUi(&probe);
    EXPECT_EQ(probe.edit1, 0);
    EXPECT_EQ(probe.edit2, 0);
    form.edit_decay1->setText("30");
    EXPECT_EQ(probe.edit1, 1);
    EXPECT_EQ(probe.lastText, "30");
    form.edit_decay2->setText("70");
    EXPECT_EQ(probe.edit2, 1);
    form.pushButton_Save->click();
    form.pushButton_Zwallet->click();
    form.Btn_Change->click();
    form.pbCancel->click(); // connected by the dialog itself, not by name
    EXPECT_EQ(probe.save, 1);
    EXPECT_EQ(probe.wallet, 1);
    EXPECT_EQ(probe.change, 1);
    EXPECT_EQ(probe.edit1 + probe.edit2, 2);
}

// ---- branches ----

// 14C is coded "Beta- decay": one kind, 100 % read-only, no second row.
TEST_F(BranchingWindow, SingleKindShowsHundredReadOnly)
{
    auto d = Open(6, 8);
    Ui::d_IsotopBranch &f = *d->Form();
    EXPECT_EQ(d->windowTitle(), "Decay branching ratio");
    EXPECT_EQ(f.combo_State->count(), DecayModeCount);
    EXPECT_EQ(f.combo_State->currentIndex(), DecayBetaMinus);
    EXPECT_EQ(f.label_decay1->text(), "Beta -  ");
    EXPECT_EQ(f.edit_decay1->text(), "100");
    EXPECT_TRUE(f.edit_decay1->isReadOnly());
    EXPECT_TRUE(f.label_decay2->isHidden());
    EXPECT_TRUE(f.edit_decay2->isHidden());
    EXPECT_TRUE(f.label_proc2->isHidden());
    EXPECT_FALSE(f.pushButton_Save->isEnabled());
    EXPECT_FALSE(d->findChild<QPushButton *>("pushButton_Nuclides")->isHidden());
}

// 40K is coded "Beta+ & Beta-": without a table entry the decays split
// evenly; the second row shows.
TEST_F(BranchingWindow, TwoKindsWithoutEntryShowFiftyFifty)
{
    auto d = Open(19, 21);
    Ui::d_IsotopBranch &f = *d->Form();
    EXPECT_EQ(f.combo_State->currentIndex(), DecayBetaPlusMinus);
    EXPECT_EQ(f.label_decay1->text(), "Beta +  ");
    EXPECT_EQ(f.label_decay2->text(), "Beta -  ");
    EXPECT_EQ(f.edit_decay1->text(), "50");
    EXPECT_EQ(f.edit_decay2->text(), "50");
    EXPECT_FALSE(f.edit_decay1->isReadOnly());
    EXPECT_FALSE(f.edit_decay2->isHidden());
    EXPECT_DOUBLE_EQ(d->Branch1(), 0.5);
    EXPECT_FALSE(f.pushButton_Save->isEnabled());
}

// 212Bi (NUBASE2016: beta- 64.06 %, alpha 35.94 %) coded "Alpha & Beta-"
// with an entry of 0.3594 for the alpha share; an entry above 1 shows 100.
TEST_F(BranchingWindow, TableEntryIsShownAndClamped)
{
    BranchingRatioTable->SetValue(212, 83, 0.3594, -777);
    auto d = Open(83, 129);
    EXPECT_EQ(d->Form()->label_decay1->text(), "Alpha   ");
    EXPECT_EQ(d->Form()->edit_decay1->text(), "35.94");
    EXPECT_EQ(d->Form()->edit_decay2->text(), "64.06");
    BranchingRatioTable->SetValue(212, 83, 1.7, -777);
    d->ValidNucleus(false);
    EXPECT_EQ(d->Form()->edit_decay1->text(), "100");
    EXPECT_EQ(d->Form()->edit_decay2->text(), "0");
}

// The installed branching table (NUBASE2016, G. Audi et al., Chin. Phys. C 41
// (2017) 030001): 212Bi beta- 64.06 %, alpha 35.94 %; 40K beta- 89.28 %,
// beta+ and electron capture 10.72 %; 147Tm beta+ 85 %, proton 15 %.
TEST_F(BranchingWindow, InstalledTableShowsTheEvaluatedBranchings)
{
    LoadInstalledDecayTables();
    struct Case
    {
        int Z, N;
        const char *first, *firstShare, *second, *secondShare;
    } cases[] = {
        {83, 129, "Alpha   ", "35.94", "Beta -  ", "64.06"},
        {19, 21, "Beta +  ", "10.72", "Beta -  ", "89.28"},
        {69, 78, "Proton  ", "15", "Beta +  ", "85"},
    };
    for (const Case &c : cases) {
        auto d = Open(c.Z, c.N);
        const Ui::d_IsotopBranch &f = *d->Form();
        EXPECT_EQ(f.label_decay1->text(), c.first) << c.Z;
        EXPECT_EQ(f.edit_decay1->text(), c.firstShare) << c.Z;
        EXPECT_EQ(f.label_decay2->text(), c.second) << c.Z;
        EXPECT_EQ(f.edit_decay2->text(), c.secondShare) << c.Z;
    }
}

// The edits: above 100 counts as 100, emptied as 0, the other edit shows the
// rest; Save stores the first share as a fraction and writes the file in
// SaveAll's format, then switches itself off.
TEST_F(BranchingWindow, EditsAreLimitedAndSaveWritesTheTable)
{
    auto d = Open(19, 21);
    Ui::d_IsotopBranch &f = *d->Form();
    f.edit_decay1->setText("150");
    EXPECT_EQ(f.edit_decay2->text(), "0");
    EXPECT_EQ(f.edit_decay1->text(), "150"); // the typed text stays
    EXPECT_TRUE(f.pushButton_Save->isEnabled());
    f.pushButton_Save->click();
    EXPECT_FALSE(f.pushButton_Save->isEnabled());
    EXPECT_DOUBLE_EQ(BranchingRatioTable->Value(40, 19), 1);

    f.edit_decay1->setText("");
    EXPECT_EQ(f.edit_decay2->text(), "100");
    f.pushButton_Save->click();
    EXPECT_DOUBLE_EQ(BranchingRatioTable->Value(40, 19), 0);

    // The second edit drives the first the same way.
    f.edit_decay2->setText("10.72"); // 40K: 10.72 % electron capture and beta+
    EXPECT_EQ(f.edit_decay1->text(), "89.28");
    f.pushButton_Save->click();
    EXPECT_FLOAT_EQ(float(BranchingRatioTable->Value(40, 19)), 0.8928f);

    BranchingRatioTable->SetValue(212, 83, 0.3594, -777);
    f.edit_decay1->setText("60");
    f.pushButton_Save->click();
    EXPECT_EQ(ReadText(BranchingRatioFile), "19021 6.000000e-01\n83129 3.594000e-01\n");
}

// A table that cannot be written says so; Save goes off all the same and
// the value stays in memory, written by the next Save after an edit.
TEST_F(BranchingWindow, FailedSaveIsReported)
{
    MessageRecorder recorder;
    auto d = Open(19, 21);
    d->Form()->edit_decay1->setText("25");
    {
        FileSizeLimit limit(4);
        d->Form()->pushButton_Save->click();
    }
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_TRUE(recorder.messages[0].startsWith("The branching ratios could not be written.|"));
    EXPECT_TRUE(recorder.messages[0].contains(BranchingRatioFile));
    EXPECT_FALSE(d->Form()->pushButton_Save->isEnabled());
    EXPECT_DOUBLE_EQ(BranchingRatioTable->Value(40, 19), 0.25);
    d->Form()->edit_decay1->setText("25.0");
    d->Form()->pushButton_Save->click();
    EXPECT_FALSE(d->Form()->pushButton_Save->isEnabled());
    EXPECT_EQ(ReadText(BranchingRatioFile), "19021 2.500000e-01\n");
}

// Change codes the nucleus, writes the map file and has the chart centred;
// the branches follow the new code.
TEST_F(BranchingWindow, ChangeWritesTheMapAndCentresTheChart)
{
    auto d = Open(6, 8);
    QSignalSpy locate(d.get(), SIGNAL(sendLocateAff()));
    d->Form()->combo_State->setCurrentIndex(DecayBetaMinusDelayedN);
    d->Form()->Btn_Change->click();
    EXPECT_EQ(Celement(6, 8).DecayModeCode(), DecayBetaMinusDelayedN);
    EXPECT_EQ(locate.count(), 1);
    EXPECT_EQ(fragment.Z, 6);
    EXPECT_EQ(fragment.N, 8);
    EXPECT_EQ(d->Form()->label_decay2->text(), "Beta - n");
    EXPECT_FALSE(d->Form()->edit_decay2->isHidden());
    std::vector<char> inMemory(DecayModeMap, DecayModeMap + ChartMapSize);
    ASSERT_EQ(LoadDecayModeMap(), 1);
    EXPECT_EQ(std::vector<char>(DecayModeMap, DecayModeMap + ChartMapSize), inMemory);
}

// Cells that give no nucleus: the group is cleared and nothing can be saved.
TEST_F(BranchingWindow, RefusedCellsClearTheBranchGroup)
{
    auto d = Open(19, 21);
    d->Form()->edit_decay1->setText("30");
    d->findChild<QLineEdit *>("lineEdit_Z")->setText("300");
    Ui::d_IsotopBranch &f = *d->Form();
    EXPECT_EQ(d->StatusCode(), -1);
    EXPECT_EQ(f.label_decay1->text(), "");
    EXPECT_EQ(f.edit_decay1->text(), "");
    EXPECT_TRUE(f.edit_decay2->isHidden());
    EXPECT_FALSE(f.pushButton_Save->isEnabled());
    const std::vector<char> before(DecayModeMap, DecayModeMap + ChartMapSize);
    f.Btn_Change->click();
    EXPECT_EQ(std::vector<char>(DecayModeMap, DecayModeMap + ChartMapSize), before);

    // An A below Z refuses the cells while the working nucleus stays on the
    // chart: Change would store the combo's empty choice (-1) in its cell.
    auto e = Open(19, 21);
    e->findChild<QLineEdit *>("lineEdit_A")->setText("5");
    ASSERT_EQ(e->StatusCode(), -1);
    ASSERT_EQ(e->Form()->combo_State->currentIndex(), -1);
    e->Form()->Btn_Change->click();
    EXPECT_EQ(std::vector<char>(DecayModeMap, DecayModeMap + ChartMapSize), before)
        << e->WorkingNucleus().Z << " " << e->WorkingNucleus().N;
}

TEST_F(BranchingWindow, QuitEscAndCloseHideWithoutUndoing)
{
    for (const char *how : {"Cancel", "Esc", "close"}) {
        auto d = Open(19, 21);
        d->Form()->edit_decay1->setText("30");
        d->Form()->pushButton_Save->click();
        CloseBy(how, d.get(), d->Form()->pbCancel);
        EXPECT_FALSE(d->isVisible()) << how;
        EXPECT_EQ(d->QDialog::result(), QDialog::Rejected) << how;
        EXPECT_FLOAT_EQ(float(BranchingRatioTable->Value(40, 19)), 0.3f) << how;
    }
}

// ---- the Z-wallet of lead ----

TEST_F(BranchingWindow, LeadWalletListsTheChartRowsWithAbundances)
{
    Celement(82, 139).SetDecayModeCode(DecayUnknown); // 221Pb
    Celement(82, 140).SetDecayModeCode(DecayUnbound); // 222Pb
    auto d = Open(82, 126);
    d->Form()->pushButton_Zwallet->click();
    TListWinString *w = d->LastWallet();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Decay Branching Ratio");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->parentWidget(), nullptr);
    const QStringList lines = w->View()->toPlainText().split('\n');
    ASSERT_GT(lines.size(), 8);
    EXPECT_EQ(lines[0], "Decay Branching Ratio ");
    EXPECT_EQ(lines[1], "  Z=82  (Lead) ");
    EXPECT_EQ(lines[2], QString(71, '-'));
    EXPECT_EQ(lines[3], "| A  |  decay1  |branch,%|  decay2  |branch,%|  T 1/2, s  |Abundance,%|");
    EXPECT_EQ(lines[4], "|----|----------|--------|----------|--------|------------|-----------|");

    // One row per A of the installed chart, 178Pb..220Pb, and 221Pb coded
    // "Unknown"; 222Pb ("Unbound") is left out.
    QStringList rows;
    for (const QString &l : lines)
        if (l.startsWith("|") && !l.startsWith("| A") && !l.startsWith("|-")) rows << l;
    ASSERT_EQ(rows.size(), 220 - 178 + 1 + 1);
    for (int i = 0; i < rows.size(); ++i) EXPECT_TRUE(rows[i].startsWith(QString::asprintf("|%3d |", 178 + i)));
    // NUBASE2016 abundances: 204Pb 1.4 %, 206Pb 24.1 %, 207Pb 22.1 %, 208Pb 52.4 %.
    const struct
    {
        int A;
        const char *abundance;
    } stable[] = {{204, "..  1.400..|"}, {206, ".. 24.100..|"}, {207, ".. 22.100..|"}, {208, ".. 52.400..|"}};
    for (const auto &s : stable)
        EXPECT_EQ(rows[s.A - 178], QString::asprintf("|%3d | Stable   |..100...|..........|........|............|",
                                                     s.A) + s.abundance + " ")
            << s.A;
    // 190Pb "Alpha & Beta+" has two kinds, 221Pb "Unknown" one.
    EXPECT_TRUE(rows[190 - 178].startsWith("|190 | Alpha    |  50.00 | Beta +   |  50.00 |"));
    EXPECT_TRUE(rows.last().startsWith("|221 | Unknown  |..100...|..........|........|"));
    EXPECT_TRUE(rows.last().endsWith("|...........| "));
}

// The table reads values of its own: a pending edit stays as it was.
TEST_F(BranchingWindow, WalletLeavesAPendingEditAlone)
{
    auto d = Open(83, 129);
    d->Form()->edit_decay1->setText("12.5");
    d->Form()->pushButton_Zwallet->click();
    ASSERT_NE(d->LastWallet(), nullptr);
    EXPECT_TRUE(d->LastWallet()->View()->toPlainText().contains("|212 | Alpha    |  50.00 | Beta -   |  50.00 |"));
    EXPECT_EQ(d->Form()->edit_decay1->text(), "12.5");
    EXPECT_EQ(d->Form()->edit_decay2->text(), "87.5");
    EXPECT_DOUBLE_EQ(d->Branch1(), 12.5);
    EXPECT_TRUE(d->Form()->pushButton_Save->isEnabled());
    EXPECT_EQ(BranchingRatioTable->Value(212, 83), -777);
}

#include "test_branching_dialog.moc"
