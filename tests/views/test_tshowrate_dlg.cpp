// The transmission statistics dialog driven as the user does, on the chain
// of rate_chain_fixture.h after a rate run.

#include "core/distributions/text_tokens.h"
#include "core/nuclei/distribution_conversions.h"
#include "core/state/globals.h"
#include "design/setupq_dlg.h"
#include "views/tshowrate_dlg.h"

#include "tests/support/graph_windows.h"
#include "tests/support/nucleus_cells.h"
#include "tests/support/url_recorder.h"
#include "tests/transmission/rate_chain_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>
#include <memory>

namespace {

class ShowRateTest : public RateChainTest
{
protected:
    std::unique_ptr<TShowRateDlg> dialog;

    void SetUp() override
    {
        RateChainTest::SetUp();
        // The rate run: 44Cl, then 46Ar.
        Ccalc other = Fragment(17, 27, 5);
        ASSERT_TRUE(other.CalculateAndStore(false));
        TShowRateDlg::ShowRateValueIndex = 0;
    }
    void TearDown() override
    {
        dialog.reset();
        RateChainTest::TearDown();
    }
    void Open(const Creglage &fragment)
    {
        Creglage copy(fragment);
        dialog = std::make_unique<TShowRateDlg>(nullptr, &copy);
    }
    void OpenArgon()
    {
        Creglage argon(18, 28, 18);
        argon.SetDecayModeCode(1);
        Open(argon);
    }
    QString Text(const char *label) const { return dialog->findChild<QLabel *>(label)->text(); }
    bool Shown(const char *name) const { return !dialog->findChild<QWidget *>(name)->isHidden(); }
    QComboBox *Combo(const char *name) const { return dialog->findChild<QComboBox *>(name); }
    void Press(const char *button) const { dialog->findChild<QPushButton *>(button)->click(); }
    void Block(int b) const { Combo("cmb_CALCUL_CB_AFTER")->setCurrentIndex(b); }
    void Value(int v) const { Combo("cmb_TSD_CB_VALUE")->setCurrentIndex(v); }
    const Ccalc &Row() const
    {
        const int r = dialog->RowIndex();
        return r >= 0 ? *ResultTable[r] : *WorkingRow;
    }
    static QString Percent(double v) { return numberZero(100 * v, 'f', 2, 10); }
    static QString Rate(double v) { return numberZero(v, 'e', 2, 10); }
};

TEST_F(ShowRateTest, BlockByBlock)
{
    OpenArgon();
    ASSERT_GE(dialog->RowIndex(), 0); // 46Ar was stored by the opening calculation
    const Ccalc &R = Row();
    EXPECT_TRUE(R.IsSameNucleus(Creglage(18, 28, 18)));
    QComboBox *blocks = Combo("cmb_CALCUL_CB_AFTER");
    ASSERT_EQ(blocks->count(), 5);
    const char *into[] = {"label_TSD_I_TOTAL", "label_TSD_I_X", "label_TSD_I_Y", "label_TSD_I_AX",
                          "label_TSD_I_AY"};
    double total = 1, spatial = 1, angular = 1, unreacted = 1, unstopped = 1, charge = 1, secondary = 1;
    for (int b = 0; b < 5; ++b) {
        Block(b);
        BLOCK *B = StatisticsBlock(b);
        EXPECT_EQ(blocks->currentText(), B->name);
        auto c = [&](int j) { return R.values[B->firstColumn + j]; };
        for (int j = 0; j < 5; ++j) EXPECT_EQ(Text(into[j]), Percent(c(j))) << b << " " << j;
        // The running products of the stored row.
        total *= c(0);
        spatial *= c(1) * c(2);
        angular *= c(3) * c(4);
        if (B->category == 1) {
            unreacted *= c(5);
            charge *= c(6);
            unstopped *= c(7);
            EXPECT_EQ(Text("label_TSD_I_MATER"), Percent(c(5)));
            EXPECT_EQ(Text("label_TSD_I_Q"), Percent(c(6)));
            EXPECT_EQ(Text("label_TSD_I_STOP"), Percent(c(7)));
        }
        if (B->kind == BLOCK::Target) {
            secondary *= c(8);
            EXPECT_EQ(Text("label_TSD_I_SR"), Percent(c(8)));
        }
        EXPECT_EQ(Text("label_TSD_A_TOTAL"), Percent(total)) << b;
        EXPECT_EQ(Text("label_TSD_A_SPATIAL"), Percent(spatial)) << b;
        EXPECT_EQ(Text("label_TSD_A_ANGULAR"), Percent(angular)) << b;
        EXPECT_EQ(Text("label_TSD_A_MATER"), Percent(unreacted)) << b;
        EXPECT_EQ(Text("label_TSD_A_STOP"), Percent(unstopped)) << b;
        EXPECT_EQ(Text("label_TSD_A_Q"), Percent(charge)) << b;
        EXPECT_EQ(Text("label_TSD_A_SR"), Percent(secondary)) << b;
        // Lost events and the rate left.
        const double in = RateUpToBlock(B, dialog->RowIndex(), false);
        const double out = RateUpToBlock(B, dialog->RowIndex(), true);
        EXPECT_EQ(Text("label_TSD_I_RATE"), Rate(out == 0 ? in : in - out)) << b;
        EXPECT_EQ(Text("label_TSD_A_RATE"), Rate(out)) << b;
        // Its share of the two calculated nuclei.
        const double all = RateUpToBlock(B, 0, true) + RateUpToBlock(B, dialog->RowIndex(), true);
        EXPECT_EQ(Text("label_TSD_A_RATE_RATIO"), ShareText(out, all)) << b;
    }
    // The slits of D1 lose part of the fragment.
    Block(2);
    EXPECT_NE(Text("label_TSD_I_RATE"), Rate(0));

    // Left at the first block and right at the last change nothing.
    Block(0);
    Press("pB_TSD_M");
    EXPECT_EQ(blocks->currentIndex(), 0);
    Press("pB_TSD_P");
    EXPECT_EQ(blocks->currentIndex(), 1);
    Block(4);
    Press("pB_TSD_P");
    EXPECT_EQ(blocks->currentIndex(), 4);
}

TEST_F(ShowRateTest, RowsShownPerBlock)
{
    OptionsRecord->ChargeStateMode = 0;
    OpenArgon();
    struct Case
    {
        int block;
        bool matter, secondary, energyLoss;
    } cases[] = {{0, true, true, false}, {2, false, false, false}, {3, true, false, true}};
    for (const Case &c : cases) {
        Block(c.block);
        for (const char *n :
             {"label_TSD_I_MATER_S1", "label_TSD_I_MATER", "label_TSD_I_STOP", "label_TSD_I_Q_S2"})
            EXPECT_EQ(Shown(n), c.matter) << c.block << " " << n;
        EXPECT_EQ(Shown("label_TSD_I_SR"), c.secondary) << c.block;
        EXPECT_EQ(Shown("label_TSD_I_SR_S1"), c.secondary) << c.block;
        for (const char *n : {"label_S1", "pB_TSD_PLOT", "label_TSD_I_MEAN", "label_TSD_I_STDEV"})
            EXPECT_EQ(Shown(n), c.energyLoss) << c.block << " " << n;
    }
    // Charge-state mode 0: "Set" disabled, the two charge-state rows hidden
    // (the share cell stays).
    EXPECT_FALSE(dialog->findChild<QPushButton *>("pB_CN_SET_CHARGE_STATE")->isEnabled());
    for (const char *n :
         {"label_TSD_I_STATES", "label_TSD_I_STATES_S1", "label_TSD_A_STATES", "label_TSD_A_STATES_S2"})
        EXPECT_FALSE(Shown(n)) << n;
    EXPECT_TRUE(Shown("label_TSD_A_STATES_RATIO"));
    // The charge states of the selecting blocks behind the stripper.
    QComboBox *states = Combo("cmb_CN_CHARGE_STATE_STRING");
    ASSERT_EQ(states->count(), 2);
    EXPECT_EQ(states->itemText(0), "18+   D1");
    EXPECT_EQ(states->itemText(1), "18+   D2");
}

TEST_F(ShowRateTest, ValueStatistics)
{
    OpenArgon();
    Block(4);
    // No distribution of these types.
    for (int v : {5, 6, 11, 12, 13, 14}) {
        Value(v);
        for (const char *n : {"label_TSD_MEAN", "label_TSD_MAXV", "label_TSD_STDEV", "label_TSD_FWHM"})
            EXPECT_EQ(Text(n), "-") << v << " " << n;
    }
    // Brho: the leaving momentum over 299.792458 q, within a bin.
    Value(10);
    EXPECT_EQ(Text("label_TSD_DIMENSION"), "T*m");
    distribution momentum(*d2->ExitMomentum);
    const double q = Row().stageCharges[1];
    const double bin = (momentum.MaxX() - momentum.MinX()) / momentum.n / (299.792458 * q);
    EXPECT_NEAR(Text("label_TSD_MEAN").toDouble(), momentum.Mean() / (299.792458 * q),
                bin + 0.005 * d2->GetBrho());

    // Reopening shows the value type used last.
    dialog.reset();
    OpenArgon();
    EXPECT_EQ(Combo("cmb_TSD_CB_VALUE")->currentIndex(), 10);
    EXPECT_EQ(Text("label_TSD_DIMENSION"), "T*m");
}

TEST_F(ShowRateTest, ABlockThatTransmitsNothing)
{
    // D2's slits beside the beam: nothing leaves D2, so 46Ar is not stored
    // and the working row is shown.
    d2->ApertureX.Slits.SetEdges(50, 60, 0, 0);
    d2->ApertureX.Slits.Use = 1;
    OpenArgon();
    Block(4);
    const double in = RateUpToBlock(d2, dialog->RowIndex(), false);
    EXPECT_GT(in, 0);
    EXPECT_EQ(Text("label_TSD_A_RATE"), Rate(0));
    EXPECT_EQ(Text("label_TSD_I_RATE"), Rate(in));
    for (const char *n : {"label_TSD_MEAN", "label_TSD_MAXV", "label_TSD_STDEV", "label_TSD_FWHM"})
        EXPECT_EQ(Text(n), " ") << n;
}

TEST_F(ShowRateTest, EnergyLossInTheWedgeAndItsPlot)
{
    OpenArgon();
    Block(3);
    distribution energy(*wedge->EntranceMomentum);
    DistributionMomentumToEnergy(Row(), energy, energy);
    const double E = energy.Mean();
    const double loss =
        Row().IonMass(18) * (E - Row().EnergyAfter(E, *wedge->material, wedge->material->Thickness(3)));
    EXPECT_NEAR(Text("label_TSD_I_MEAN").toDouble(), loss, 0.01 * loss);
    EXPECT_GT(Text("label_TSD_I_FWHM").toDouble(), 0);
    const QList<TGraph *> before = GraphWindows();
    Press("pB_TSD_PLOT");
    TGraph *graph = NewGraphWindow(before);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->windowTitle(), "Energy Loss in W");
    Dispose(graph);
}

TEST_F(ShowRateTest, ReactionsAndTheMechanismAtClosing)
{
    OptionsRecord->Reaction = 0;
    OpenArgon();
    QComboBox *reactions = Combo("cmb_CN_REACTION_STRING");
    ASSERT_EQ(reactions->count(), 9);
    EXPECT_EQ(reactions->itemText(8), "ISOL method");
    // Mechanisms 7 and 8 compute nothing and show 0.
    for (int m : {7, 8}) {
        reactions->setCurrentIndex(m);
        EXPECT_EQ(OptionsRecord->Reaction, m);
        EXPECT_EQ(dialog->RowIndex(), -1);
        Block(4);
        EXPECT_EQ(Text("label_TSD_A_RATE"), Rate(0)) << m;
        EXPECT_EQ(Text("label_TSD_A_TOTAL"), Percent(0)) << m;
    }
    // " Quit" restores the mechanism found at opening; the title bar's close
    // and Esc leave the one chosen last.
    struct Way
    {
        const char *name;
        std::function<void(TShowRateDlg &)> close;
        int mechanismAfter;
    } ways[] = {{"Quit", [](TShowRateDlg &d) { d.findChild<QPushButton *>("pbCancel")->click(); }, 0},
                {"title bar", [](TShowRateDlg &d) { d.close(); }, 7},
                {"Esc", [](TShowRateDlg &d) { QTest::keyClick(&d, Qt::Key_Escape); }, 7}};
    for (const Way &w : ways) {
        OptionsRecord->Reaction = 0;
        dialog.reset();
        OpenArgon();
        dialog->show();
        Combo("cmb_CN_REACTION_STRING")->setCurrentIndex(7);
        ASSERT_EQ(OptionsRecord->Reaction, 7);
        w.close(*dialog);
        EXPECT_FALSE(dialog->isVisible()) << w.name;
        EXPECT_EQ(OptionsRecord->Reaction, w.mechanismAfter) << w.name;
    }
    OptionsRecord->Reaction = 0;
}

TEST_F(ShowRateTest, AProductionBlockMechanismStaysUntilAReactionIsChosen)
{
    OptionsRecord->Reaction = 9;
    OpenArgon();
    dialog->show();
    EXPECT_EQ(Combo("cmb_CN_REACTION_STRING")->currentIndex(), -1);
    EXPECT_EQ(OptionsRecord->Reaction, 9);
    Combo("cmb_CN_REACTION_STRING")->setCurrentIndex(0);
    EXPECT_EQ(OptionsRecord->Reaction, 0);
    dialog->findChild<QPushButton *>("pbCancel")->click();
    EXPECT_EQ(OptionsRecord->Reaction, 9);
}

TEST_F(ShowRateTest, NucleusCellsAndHelp)
{
    // Stage charges Z - (Z-Q of the stage), at least 1.
    OptionsRecord->StageChargeChoices[0] = 1;
    OptionsRecord->StageChargeChoices[1] = 30;
    OpenArgon();
    nucleus_cells::Type(dialog.get(), 17, 44);
    EXPECT_TRUE(dialog->Fragment().IsSameNucleus(Creglage(17, 27, 17)));
    EXPECT_EQ(dialog->Fragment().stageCharges[0], 16);
    EXPECT_EQ(dialog->Fragment().stageCharges[1], 1);
    EXPECT_EQ(Combo("cmb_CN_CHARGE_STATE_STRING")->itemText(0), "16+   D1");
    // 44Cl was calculated again with those charges; with charge 1 in D2
    // nothing arrives, so no row was stored and the working row is shown.
    EXPECT_EQ(dialog->RowIndex(), -1);
    EXPECT_TRUE(WorkingRow->IsSameNucleus(Creglage(17, 27, 17)));
    EXPECT_EQ(WorkingRow->stageCharges[1], 1);
    EXPECT_GT(RateUpToBlock(TargetBlock, -1, true), 0);
    Block(4);
    EXPECT_EQ(Text("label_TSD_A_RATE"), Rate(0));

    // Mode 0: the Nuclides button picks on the chart.
    EXPECT_TRUE(dialog->findChild<QPushButton *>("pushButton_Nuclides")->isEnabled());

    // A charge above Z counts as invalid.
    dialog.reset();
    Creglage wrong(18, 28, 18);
    wrong.q = 19;
    Open(wrong);
    EXPECT_EQ(nucleus_cells::Status(dialog.get()), "error!");

    UrlRecorder urls;
    Press("pbHelp");
    ASSERT_EQ(urls.opened.size(), 1);
    EXPECT_TRUE(urls.opened[0].endsWith("6_1/wavo++_6.htm#_Toc26162472")) << urls.opened[0].toStdString();
}

TEST_F(ShowRateTest, ChargeStateSumsAndTheSetButton)
{
    // The stripper changes the charge; D1 without its slits passes every
    // charge state.
    OptionsRecord->ChargeStateMode = 1;
    Stripper()->ChargeStage = 1;
    AssignBlockChargeStates();
    dipole->ApertureX.Slits.Use = 0;
    // Every combination kept, however rare.
    const double cuts[2] = {FragmentIndivid, FragmentTotal};
    FragmentIndivid = FragmentTotal = 1e-30;
    OpenArgon();
    FragmentIndivid = cuts[0];
    FragmentTotal = cuts[1];
    EXPECT_TRUE(dialog->findChild<QPushButton *>("pB_CN_SET_CHARGE_STATE")->isEnabled());
    // The charge-state combinations of 46Ar were calculated into the table.
    Block(4);
    EXPECT_TRUE(Shown("label_TSD_A_STATES"));
    EXPECT_TRUE(Shown("label_TSD_I_STATES_S1"));
    double in = 0, out = 0;
    int combinations = 0;
    for (int i = 0; i <= ResultTableLast; ++i)
        if (ResultTable[i]->MatchReaction(Creglage(18, 28, 18), OptionsRecord->Reaction)) {
            in += RateUpToBlock(d2, i, false);
            out += RateUpToBlock(d2, i, true);
            ++combinations;
        }
    ASSERT_GT(combinations, 1);
    ASSERT_GE(dialog->RowIndex(), 0);
    EXPECT_EQ(Text("label_TSD_A_STATES"), Rate(out));
    EXPECT_EQ(Text("label_TSD_I_STATES"), Rate(in - out));
    // The sum over the combinations exceeds the combination shown.
    EXPECT_GT(out, RateUpToBlock(d2, dialog->RowIndex(), true));

    // "Set": the charge-state dialog on the dialog's fragment; accepted with
    // 17+ at D1, the list shows it and the fragment is calculated with it.
    bool answered = false, ownWindow = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        // Found also when it was wrongly laid into the dialog as a child.
        for (SetupQ_dlg *d : dialog->findChildren<SetupQ_dlg *>())
            if (!d->isHidden() && !answered) {
                answered = true;
                ownWindow = d->isWindow();
                d->findChild<QLineEdit *>("edit_SETUP_ZMQ")->setText("17"); // D1, where it opens
                d->CmOk();
            }
    });
    answer.start(5);
    Press("pB_CN_SET_CHARGE_STATE");
    answer.stop();
    ASSERT_TRUE(answered);
    EXPECT_TRUE(ownWindow);
    EXPECT_EQ(dialog->Fragment().stageCharges[0], 17);
    EXPECT_EQ(Combo("cmb_CN_CHARGE_STATE_STRING")->itemText(0), "17+   D1");
    const Ccalc &shown = Row();
    EXPECT_EQ(shown.stageCharges[0], 17);
}

} // namespace
