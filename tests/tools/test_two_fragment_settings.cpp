// The settings of the two-fragment Monte-Carlo plot, offscreen: the defaults,
// the fragment, target and source choices, OK and Cancel in and outside a
// batch run, the fall-back to the manual energies and the TKE plot.
// Masses: the liquid-drop formula (variant 2) as mass table; the
// evaporation cascade is the stand-in of the fixture (two neutrons with
// probability 0.6).
#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "reactions/two_body_reaction.h"
#include "reactions/two_fragment_pass.h"
#include "support/box_answerer.h"
#include "support/two_fragment_fixture.h"
#include "tools/kinematics/tfisdlg_plot_dlg.h"
#include "transmission/mc_two_body.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

template <class T>
T *Child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
}
std::string Text(QWidget *w, const char *name)
{
    if (auto *l = w->findChild<QLabel *>(name)) return l->text().toStdString();
    if (auto *e = w->findChild<QLineEdit *>(name)) return e->text().toStdString();
    ADD_FAILURE() << name;
    return {};
}
bool Checked(QWidget *w, const char *name)
{
    return Child<QAbstractButton>(w, name)->isChecked();
}
bool Enabled(QWidget *w, const char *name)
{
    return Child<QWidget>(w, name)->isEnabled();
}
bool Shown(QWidget *w, const char *name)
{
    return !Child<QWidget>(w, name)->isHidden();
}
void Click(QWidget *w, const char *name)
{
    Child<QAbstractButton>(w, name)->click();
}

// The settings block of the record, as bytes.
std::string SettingsBytes(const TwoBodyMC &s)
{
    const char *from = reinterpret_cast<const char *>(&s.plotKind);
    const char *to = reinterpret_cast<const char *>(&s.excitationD) + sizeof(double);
    return std::string(from, to);
}

class TwoFragmentSettings : public TwoFragmentEnvironment
{
protected:
    void SetUp() override
    {
        TwoFragmentEnvironment::SetUp();
        StopFlag = 0;
    }
    void TearDown() override
    {
        StopFlag = 0;
        TwoFragmentEnvironment::TearDown();
    }
    // The break-up of an excited 238U into 118Pd and 120Pd (no target).
    static std::unique_ptr<TwoBodyReactionTable> Uranium()
    {
        return BreakUp(92, 146, 20, Celement(46, 72), Celement(46, 74));
    }
    // 40Ar + 9Be -> 38Ar + 11Be in 100 mg/cm2 of beryllium, C excited.
    static std::unique_ptr<TwoBodyReactionTable> Transfer()
    {
        return std::make_unique<TwoBodyReactionTable>(100, Celement(18, 22), Compound(4, 100, 1), Celement(18, 20),
                                                      Celement(4, 7), 0, 0, 15, 0);
    }

    TwoBodyMC settings;
};

} // namespace

TEST_F(TwoFragmentSettings, OpensOnTheDefaults)
{
    settings.ENERGY_SET = 12.3456;
    auto r = Uranium();
    TFisDlgPlotDlg d(nullptr, &settings, r.get(), "BREAK-UP", 2, nullptr, 0);
    EXPECT_EQ(d.windowTitle().toStdString(), "2D fragment plot (Monte Carlo)");
    EXPECT_TRUE(Checked(&d, "rB_PF_LAB_AX_E"));
    EXPECT_TRUE(Checked(&d, "rB_FD_RECTANGLE"));
    EXPECT_TRUE(Checked(&d, "rB_PHISDLG_TARGET_NO"));
    EXPECT_TRUE(Checked(&d, "rB_PHIS_FINAL"));
    EXPECT_TRUE(d.SystematicsAvailable());
    EXPECT_TRUE(Checked(&d, "rB_PHISDLG_TKE"));
    EXPECT_TRUE(Enabled(&d, "pB_PF_TKE_PLOT"));
    const struct
    {
        const char *name, *text;
    } edits[] = {{"edit_FD_ACC_AX", "3000"},   {"edit_FD_ACC_AY", "3000"},        {"edit_FD_ACC_DAX", "0.5"},
                 {"edit_FD_ACC_DAY", "0.5"},   {"edit_FD_DE_BEFORE", "0"},        {"edit_FD_DE_AFTER", "0.1"},
                 {"edit_FD_EDIT_DAX", "0"},    {"edit_FD_EDIT_DAY", "0"},         {"edit_FD_ENERGY_SET", "12.346"},
                 {"edit_FD_ENERGY_ACC", "1000"}};
    for (const auto &e : edits) EXPECT_EQ(Text(&d, e.name), e.text) << e.name;
    EXPECT_EQ(Text(&d, "label_FP_REACTION"), "BREAK-UP");
    EXPECT_EQ(Text(&d, "label_PLOT_FIS_BEAM"), "<sup>238 </sup>U (500.0 MeV/u)");
    // The pass filled the reaction values: the Wilkins TKE of the pair, the
    // final fragments two neutrons lighter with 60 %.
    EXPECT_EQ(Text(&d, "label_PHISDLG_TKE"), numberZero(d.TkeSystematics(), 'f', 2).toStdString());
    EXPECT_GT(d.TkeSystematics(), 100);
    EXPECT_EQ(Text(&d, "label_PLOT_FIS_FRAGMENT"), "<sup>118 </sup>Pd");
    EXPECT_EQ(Text(&d, "label_PLOT_FIS_FRAGMENT_FINAL"), "<sup>116 </sup>Pd<font size=2>: 60.0%</font>");
    EXPECT_EQ(Text(&d, "label_PLOT_FIS_DN_D"), "2");
    EXPECT_GT(d.TkeCalculated(), 0);
    EXPECT_EQ(Text(&d, "label_PHISDLG_TKE_CALC"), numberZero(d.TkeCalculated(), 'f', 2).toStdString());
    EXPECT_GT(d.AngularBroadening(), 0);
    // No angular distribution: the isotropic picture.
    EXPECT_TRUE(Shown(&d, "label_ANG_ISO_BMP_REF"));
    EXPECT_FALSE(Shown(&d, "label_ANG_FILE_BMP_REF"));
    // The partner's condition shows only with the partner.
    EXPECT_FALSE(Shown(&d, "cB_PHYS_TRANS_BOTH_FRAGMENTS"));
    Click(&d, "cB_PHYS_PLOT_D");
    EXPECT_TRUE(Shown(&d, "cB_PHYS_TRANS_BOTH_FRAGMENTS"));
}

TEST_F(TwoFragmentSettings, EllipseIsKeptForTheNextOpening)
{
    auto r = Uranium();
    {
        TFisDlgPlotDlg d(nullptr, &settings, r.get(), "BREAK-UP", 2, nullptr, 0);
        Click(&d, "rB_FD_ELLIPSE");
        Click(&d, "rB_PF_CM_A_PHI");
        Child<QLineEdit>(&d, "edit_FD_ACC_AX")->setText("25.5");
        Click(&d, "pbOk");
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    EXPECT_EQ(settings.accShape, 0);
    EXPECT_EQ(settings.plotKind, 15);
    EXPECT_EQ(settings.ACC_AX, 25.5);
    EXPECT_EQ(settings.accepted, 1);
    TFisDlgPlotDlg again(nullptr, &settings, r.get(), "BREAK-UP", 2, nullptr, 0);
    EXPECT_TRUE(Checked(&again, "rB_FD_ELLIPSE"));
    EXPECT_FALSE(Checked(&again, "rB_FD_RECTANGLE"));
    EXPECT_TRUE(Checked(&again, "rB_PF_CM_A_PHI"));
    EXPECT_EQ(settings.accepted, 0);
}

TEST_F(TwoFragmentSettings, ExcitedFragmentTakesNoAcceptancesAndNoTarget)
{
    auto r = Transfer();
    settings.useTarget = 1;
    TFisDlgPlotDlg d(nullptr, &settings, r.get(), "TWO BODY reaction", 0, nullptr, 0);
    EXPECT_TRUE(Checked(&d, "rB_PHISDLG_TARGET_YES"));
    EXPECT_TRUE(Enabled(&d, "rB_PHISDLG_TARGET_YES"));
    EXPECT_TRUE(Shown(&d, "label_PHISDLG_MESSAGE_INCLUSION"));
    EXPECT_FALSE(Shown(&d, "edit_FD_DE_AFTER"));
    // The target label names the thickness while the target is included.
    EXPECT_EQ(Text(&d, "label_PLOT_FIS_TARGET"), "<sup> 9 </sup>Be (100 mg/cm<sup>2</sup>)");
    Click(&d, "rB_PHIS_EXCITED");
    for (const char *name : {"rB_PHISDLG_TARGET_NO", "rB_PHISDLG_TARGET_YES", "rB_FD_ELLIPSE", "rB_FD_RECTANGLE",
                             "edit_FD_ACC_AX", "edit_FD_ACC_AY", "edit_FD_ACC_DAX", "edit_FD_ACC_DAY",
                             "edit_FD_ENERGY_SET", "edit_FD_ENERGY_ACC"})
        EXPECT_FALSE(Enabled(&d, name)) << name;
    for (const char *name : {"label_PHISDLG_MESSAGE_INCLUSION", "label_PHISDLG_MESSAGE", "label_PHIDLG_STAT1",
                             "label_PHIDLG_STAT2", "edit_FD_DE_AFTER"})
        EXPECT_FALSE(Shown(&d, name)) << name;
    EXPECT_EQ(Text(&d, "label_PLOT_FIS_TARGET"), "<sup> 9 </sup>Be");
    Click(&d, "pbOk");
    EXPECT_EQ(settings.fragmentChoice, 0);
    EXPECT_EQ(settings.useTarget, 0);
}

TEST_F(TwoFragmentSettings, OtherReactionsTakeTheManualEnergies)
{
    auto r = Transfer();
    TFisDlgPlotDlg d(nullptr, &settings, r.get(), "TWO BODY reaction", 0, nullptr, 0);
    EXPECT_FALSE(d.SystematicsAvailable());
    EXPECT_FALSE(Enabled(&d, "rB_PHISDLG_TKE"));
    EXPECT_FALSE(Enabled(&d, "pB_PF_TKE_PLOT"));
    EXPECT_TRUE(Checked(&d, "rB_PHISDLG_MANUALY"));
    EXPECT_EQ(Text(&d, "label_PHISDLG_TKE"), " ");
    EXPECT_EQ(Text(&d, "label_PHISDLG_TKE_CALC"), " ");
    // The excitation the caller gave C stays.
    EXPECT_EQ(Text(&d, "label_PHISDLG_EX3"), "15");
    EXPECT_EQ(Text(&d, "label_PHISDLG_EX4"), "0");
    Click(&d, "pbOk");
    EXPECT_EQ(settings.tkeSource, 1);
    // The pass wrote its record even so.
    EXPECT_EQ(TwoFragmentResult.Index3, 18020);
    EXPECT_EQ(TwoFragmentResult.Nevap4, 0);
}

TEST_F(TwoFragmentSettings, PhotonBeamLabelAndBroadeningWithoutEvaporation)
{
    // 12C(gamma, n)11C at 30 MeV: nothing excited, nothing evaporated.
    TwoBodyReactionTable r(30, Celement(0, 0), Celement(6, 6), Celement(0, 1), Celement(6, 5));
    TFisDlgPlotDlg d(nullptr, &settings, &r, "TWO BODY reaction", 0, nullptr, 0);
    const std::string beam = Text(&d, "label_PLOT_FIS_BEAM");
    EXPECT_EQ(beam.substr(beam.size() - 5), "MeV )") << beam;
    EXPECT_EQ(Text(&d, "label_PHIS_ANG_BROAD"), "0");
    EXPECT_EQ(Text(&d, "label_PHIS_ENE_BROAD"), "0");
}

TEST_F(TwoFragmentSettings, CancelAndWrongCells)
{
    auto r = Transfer();
    settings.ACC_AY = 7;
    settings.accepted = 1;  // a run accepted before
    settings.tkeSource = 0; // forced to the manual source while open
    const std::string before = SettingsBytes(settings);
    {
        TFisDlgPlotDlg d(nullptr, &settings, r.get(), "TWO BODY reaction", 0, nullptr, 0);
        EXPECT_EQ(settings.accepted, 0);
        Click(&d, "rB_FD_ELLIPSE");
        Click(&d, "rB_PHIS_EXCITED");
        Child<QLineEdit>(&d, "edit_FD_ACC_AY")->setText("9");
        Click(&d, "pbCancel");
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
    EXPECT_EQ(SettingsBytes(settings), before);
    EXPECT_EQ(StopFlag, 0);
    // The close button likewise.
    {
        TFisDlgPlotDlg d(nullptr, &settings, r.get(), "TWO BODY reaction", 0, nullptr, 0);
        d.show();
        Click(&d, "rB_FD_ELLIPSE");
        d.close();
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
    EXPECT_EQ(SettingsBytes(settings), before);
}

// A cell emptied or left half-typed is named and OK waits: taken as 0, an
// empty acceptance would let no event pass and the map would stay empty
// with nothing said.
TEST_F(TwoFragmentSettings, OkNamesACellThatHoldsNoNumberAndWritesNothing)
{
    auto r = Transfer();
    TFisDlgPlotDlg d(nullptr, &settings, r.get(), "TWO BODY reaction", 0, nullptr, 0);
    d.show();
    Child<QLineEdit>(&d, "edit_FD_ACC_AX")->setText("");
    {
        BoxAnswerer boxes;
        Click(&d, "pbOk");
        ASSERT_EQ(boxes.boxes.size(), 1);
        EXPECT_EQ(boxes.boxes[0], "WAVO++ warning|The horizontal angular acceptance must be a number from 0 to 1e10.");
    }
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.result(), 0);
    EXPECT_EQ(settings.accepted, 0);
    EXPECT_DOUBLE_EQ(settings.ACC_AX, 3000);
    Child<QLineEdit>(&d, "edit_FD_ACC_AX")->setText("40");
    Click(&d, "pbOk");
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(settings.ACC_AX, 40);
}

TEST_F(TwoFragmentSettings, BatchRunsWriteTheSettings)
{
    settings.fragmentChoice = 0;
    settings.tkeSource = 1;
    auto r = Uranium();
    // Mode 2: written at construction, final fragment and systematics.
    {
        TFisDlgPlotDlg d(nullptr, &settings, r.get(), "BREAK-UP", 2, nullptr, 2);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(settings.accepted, 1);
        EXPECT_EQ(settings.fragmentChoice, 1);
        EXPECT_EQ(settings.tkeSource, 0);
        EXPECT_FALSE(Enabled(&d, "rB_PHIS_EXCITED"));
        // The search: the residue of 118Pd is two below; C gained two neutrons.
        EXPECT_EQ(r->ejectile.N, 74);
        EXPECT_EQ(r->residue.N, 72);
        EXPECT_EQ(TwoFragmentResult.Index3, 46074);
    }
    // Cancel in a batch: the stop flag and the settings all the same.
    settings.ACC_AX = 1;
    auto second = Uranium();
    TFisDlgPlotDlg d(nullptr, &settings, second.get(), "BREAK-UP", 2, nullptr, 1);
    EXPECT_EQ(settings.accepted, 0);
    Child<QLineEdit>(&d, "edit_FD_ACC_AX")->setText("44");
    Click(&d, "pbCancel");
    EXPECT_EQ(StopFlag, 1);
    EXPECT_EQ(settings.accepted, 1);
    EXPECT_EQ(settings.ACC_AX, 44);
}

TEST_F(TwoFragmentSettings, NegativeQSwitchesToTheManualEnergies)
{
    // 16O* -> 12C* + 4He: the systematics give no excitation, Q < 0.
    TwoBodyReactionTable r(50, Celement(8, 8), Celement(4, 5), Celement(6, 6), Celement(2, 2), 0, 0, 3.5, 1.25,
                           true);
    TFisDlgPlotDlg d(nullptr, &settings, &r, "BREAK-UP", 2, nullptr, 0);
    ASSERT_TRUE(d.SystematicsAvailable());
    EXPECT_TRUE(Checked(&d, "rB_PHISDLG_MANUALY"));
    EXPECT_FALSE(Enabled(&d, "rB_PHISDLG_TKE"));
    EXPECT_EQ(Text(&d, "label_PHISDLG_EX3"), "3.5");
    EXPECT_EQ(Text(&d, "label_PHISDLG_EX4"), "1.25");
    Click(&d, "pbOk");
    EXPECT_EQ(settings.tkeSource, 1);
}

TEST_F(TwoFragmentSettings, TkePlotLeavesTheDialogAsItWas)
{
    auto r = Uranium();
    TFisDlgPlotDlg d(nullptr, &settings, r.get(), "BREAK-UP", 2, nullptr, 0);
    const std::string names[] = {Text(&d, "label_PHISDLG_EX3"), Text(&d, "label_PLOT_FIS_FRAGMENT_FINAL"),
                                 Text(&d, "label_PHISDLG_QREACTION")};
    const double excitation = double(r->ejectile.excitation);
    Click(&d, "pB_PF_TKE_PLOT");
    TGraph *graph = d.LastTkePlot();
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->plots.size(), 2u);
    EXPECT_EQ(graph->infoLines[1].toStdString(),
              "Assuming an unchanged charge density to get a fragment neutron number. It is not averaging!");
    EXPECT_FALSE(graph->infoLines[2].contains("suggesting"));
    EXPECT_TRUE(graph->windowTitle().startsWith("TKE and <d_n> of fissioning nucleus: 238U"));
    // The plot keeps the modality every plot window has.
    EXPECT_EQ(graph->windowModality(), Qt::WindowModal);
    EXPECT_EQ(Text(&d, "label_PHISDLG_EX3"), names[0]);
    EXPECT_EQ(Text(&d, "label_PLOT_FIS_FRAGMENT_FINAL"), names[1]);
    EXPECT_EQ(Text(&d, "label_PHISDLG_QREACTION"), names[2]);
    EXPECT_TRUE(Checked(&d, "rB_PHISDLG_TKE"));
    EXPECT_EQ(double(r->ejectile.excitation), excitation);
    EXPECT_EQ(r->ejectile.N, 72);
    delete graph;
}

// 6Li has no split into two fragments of Z 2 or more: the TKE plot of its
// break-up has empty curves, on ranges the axes can draw.
TEST_F(TwoFragmentSettings, TkePlotOfANucleusWithoutSplitsIsEmptyButDrawable)
{
    auto r = BreakUp(3, 3, 20, Celement(1, 1), Celement(2, 2));
    TFisDlgPlotDlg d(nullptr, &settings, r.get(), "BREAK-UP", 2, nullptr, 0);
    ASSERT_TRUE(Enabled(&d, "pB_PF_TKE_PLOT"));
    Click(&d, "pB_PF_TKE_PLOT");
    TGraph *graph = d.LastTkePlot();
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(d.LastTkePoints(), 0);
    ASSERT_EQ(graph->plots.size(), 2u);
    for (TMyPlot *plot : graph->plots) {
        EXPECT_EQ(plot->axes.xLow, 2);
        EXPECT_EQ(plot->axes.xHigh, 3);
        EXPECT_EQ(plot->axes.yLow, 0);
        EXPECT_GT(plot->axes.yHigh, 1); // 1, widened by the autoscale
        EXPECT_LT(plot->axes.yHigh, 1.2);
    }
    EXPECT_FALSE(graph->grab().isNull());
    delete graph;
}

TEST_F(TwoFragmentSettings, EscAndTheGaugeDoNotCutTheTkeScanShort)
{
    auto r = Uranium();
    TFisDlgPlotDlg d(nullptr, &settings, r.get(), "BREAK-UP", 2, nullptr, 0);
    // The scan runs to its end: Esc sent to the plot window while it runs
    // (the gauge lets events through at every point) stops nothing. 238U as
    // the fissioning nucleus has the 89 points Z1 = 2 .. 90.
    int seen = 0;
    QTimer esc;
    QObject::connect(&esc, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *g = qobject_cast<TGraph *>(w); g && g->isVisible() && ++seen == 5)
                QTest::keyClick(g, Qt::Key_Escape);
    });
    esc.start(0);
    Click(&d, "pB_PF_TKE_PLOT");
    esc.stop();
    TGraph *graph = d.LastTkePlot();
    ASSERT_NE(graph, nullptr);
    EXPECT_GE(seen, 5);
    EXPECT_EQ(d.LastTkePoints(), 89);
    EXPECT_EQ(graph->plots.size(), 2u);
    EXPECT_EQ(StopFlag, 0);
    delete graph;
}
