// The rigidity analyser's window, driven through its form as the user does:
// what it takes from the set-up, the four dipole cells, the radius and angle
// cells, the result grid, the beam dialog with its pick on the chart, the
// plot window and the help page.
#include "support/ame2016_mass_fixture.h"
#include "support/box_answerer.h"
#include "support/chain_fixture.h"
#include "support/graph_windows.h"
#include "support/url_recorder.h"
#include "tests/tools/picking_main_window.h"

#include "core/distributions/distribution2.h"
#include "core/distributions/text_tokens.h"
#include "core/distributions/web_addresses.h"
#include "core/nuclei/kinematics.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "dialogs/nucleus/tbeam_dlg.h"
#include "optics/beam.h"
#include "optics/block_dipole.h"
#include "optics/block_optic.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "tools/detectors/tbeam_analyzer.h"

#include "tools/detectors/ui_tbeam_analyzer.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// 40Ar18+ at 100 MeV/u on a beryllium target and carbon stripper, both
// 0 thick unless a test gives them thickness; beam half-widths 2 mm and
// 0.5 %.
class AnalyserWindowTest : public Ame2016MassesOn<FactoryChainTest>
{
protected:
    void SetUp() override
    {
        Ame2016MassesOn<FactoryChainTest>::SetUp();
        Projectile = new Cproj(18, 22, 18, 100, 1, 1);
        CurrentFragment = new Creglage(16, 26, 16);
        savedEmittance = BeamEmittance;
        emittance = std::make_unique<BEAM>(2, 0, 0, 0, 0, 0.5);
        BeamEmittance = emittance.get();
    }
    void TearDown() override
    {
        for (TGraph *g : GraphWindows()) Dispose(g);
        delete window;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BeamEmittance = savedEmittance;
        delete CurrentFragment;
        CurrentFragment = nullptr;
        Ame2016MassesOn<FactoryChainTest>::TearDown();
    }
    TBeamAnalyzer &Open()
    {
        delete window;
        window = new TBeamAnalyzer(nullptr);
        return *window;
    }
    Ui::TBeamAnalyzer &F() { return *window->Form(); }
    QString Cell(int row, int column)
    {
        return window->findChild<QLabel *>(QString("label_BA_%1%2").arg(row).arg(column))->text();
    }
    BLOCK_D *AddDipole(double radius, double angle, double brho)
    {
        auto *d = static_cast<BLOCK_D *>(MakeBlock(BLOCK::Dipole, "D", LastBlock));
        d->Radius = radius;
        d->Angle = angle;
        d->SetBrho(brho);
        return d;
    }
    QPointer<TBeamAnalyzer> window;
    BEAM *savedEmittance = nullptr;
    std::unique_ptr<BEAM> emittance;
};

double ArgonMass()
{
    return Celement(18, 22, 18).IonMass(18);
}

} // namespace

TEST_F(AnalyserWindowTest, OpensOnTheSlowedBeamAndTheFirstMagneticDipole)
{
    TargetBlock->material->SetThickness(300, 3);
    MakeBlock(BLOCK::CompensatingDipole, "C", LastBlock);
    MakeBlock(BLOCK::ElectrostaticDipole, "E", LastBlock);
    AddDipole(2.5, -40, 3.25);
    Open();
    EXPECT_EQ(window->windowTitle(), "Brho(Erho) Analyzer");
    EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    // The stripper of thickness 0 is passed over: the energy behind the target.
    const Celement argon(18, 22, 18);
    const double behindTarget = argon.EnergyAfter(100, *TargetBlock->material, 300);
    ASSERT_LT(behindTarget, 99);
    EXPECT_DOUBLE_EQ(window->Beam().energy, behindTarget);
    EXPECT_EQ(F().label_BA_STAT_ENERGY->text(), numberZero(behindTarget, 'f', 3));
    EXPECT_EQ(F().label_BA_STAT_BRHO->text(), numberZero(BrhoFromEnergy(behindTarget, ArgonMass(), 18), 'f', 4));
    // The project's beam itself keeps its energy.
    EXPECT_EQ(Projectile->energy, 100);
    // dX and dP/P from the beam's half-widths.
    EXPECT_EQ(F().label_BA_STAT_DX->text(), "2");
    EXPECT_EQ(F().label_BA_STAT_DPP->text(), "0.5");
    EXPECT_EQ(F().label_BA_STAT_PROJ->text(), QString::fromLatin1(argon.GetName(11, false, -1)));
    // The dipole behind the compensating and electrostatic ones, |angle|.
    EXPECT_EQ(F().edit_BA_E_BRHO->text(), "3.25");
    EXPECT_EQ(F().edit_BA_RADIUS->text(), "2.5");
    EXPECT_EQ(F().edit_BA_ANGLE->text(), "40");
    EXPECT_EQ(F().edit_BA_DRADIUS->text(), "0.1");
    EXPECT_EQ(F().edit_BA_E_B->text(), "1.3");
    // Brho_0 selected, magnetic, the drift off, nothing calculated.
    EXPECT_TRUE(F().rB_BA_BRHO->isChecked());
    EXPECT_FALSE(F().edit_BA_E_BRHO->isReadOnly());
    EXPECT_TRUE(F().edit_BA_E_B->isReadOnly());
    EXPECT_EQ(F().label_BA_STAT_DIPOLE->text(), "MAGNETIC");
    EXPECT_FALSE(F().cB_BA_DRIFT->isChecked());
    EXPECT_FALSE(F().edit_BA_DRIFT_LENGTH->isEnabled());
    EXPECT_EQ(F().edit_BA_DRIFT_LENGTH->text(), "1");
    EXPECT_FALSE(F().pB_BA_PLOT->isEnabled());
    EXPECT_EQ(F().label_BA_DISP->text(), "---");
    EXPECT_EQ(Cell(2, 2), " ");
    EXPECT_TRUE(F().label_BA_BITMAP_ERROR_REF->isHidden());
    EXPECT_EQ(F().gB_BA_NAME->title(), "Shift(mm) from central axis at the end of  DIPOLE");
}

TEST_F(AnalyserWindowTest, WithoutAMagneticDipoleItTakesTheBeamsRigidityAndAStrippedEnergy)
{
    TargetBlock->material->SetThickness(300, 3);
    StripperBlock->material->SetThickness(100, 3);
    MakeBlock(BLOCK::ElectrostaticDipole, "E", LastBlock);
    Open();
    const Celement argon(18, 22, 18);
    const double behindTarget = argon.EnergyAfter(100, *TargetBlock->material, 300);
    const double behindStripper = argon.EnergyAfter(behindTarget, *StripperBlock->material, 100);
    ASSERT_LT(behindStripper, behindTarget);
    EXPECT_DOUBLE_EQ(window->Beam().energy, behindStripper);
    EXPECT_EQ(F().edit_BA_ANGLE->text(), "45");
    EXPECT_EQ(F().edit_BA_RADIUS->text(), "3");
    EXPECT_EQ(F().edit_BA_E_BRHO->text(),
              numberZero(BrhoFromEnergy(behindStripper, ArgonMass(), 18), 'f', 5));
}

TEST_F(AnalyserWindowTest, TheSelectedRowDrivesTheOtherThree)
{
    AddDipole(2, 30, 3);
    Open();
    // Typing E_0 (kV/m): Brho_0 = BrhoFromErho(1000 E_0 R), and the other
    // three cells follow without the typed one being rewritten.
    F().rB_BA_E->click();
    // One group across the two boxes: exactly one row is selected.
    EXPECT_FALSE(F().rB_BA_BRHO->isChecked());
    EXPECT_EQ(window->SelectedRow(), RigidityAnalyser::RowE);
    EXPECT_EQ(F().label_BA_STAT_DIPOLE->text(), "ELECTROSTATIC");
    EXPECT_TRUE(F().edit_BA_E_BRHO->isReadOnly());
    EXPECT_FALSE(F().edit_BA_E_E->isReadOnly());
    F().edit_BA_E_E->setText("7500");
    const double brho = BrhoFromErho(1000 * 7500 * 2, ArgonMass(), 18);
    EXPECT_DOUBLE_EQ(window->Analyser().values[RigidityAnalyser::RowBrho], brho);
    EXPECT_NEAR(F().edit_BA_E_BRHO->text().toDouble(), brho, 5e-6);
    EXPECT_NEAR(F().edit_BA_E_B->text().toDouble(), brho / 2, 5e-6);
    EXPECT_EQ(F().edit_BA_E_ERHO->text(), "15");
    EXPECT_EQ(F().edit_BA_E_E->text(), "7500");

    // A radius below 1 mm shows the error picture, disables Plot and freezes
    // the values.
    F().edit_BA_RADIUS->setText("0.0005");
    EXPECT_FALSE(F().label_BA_BITMAP_ERROR_REF->isHidden());
    EXPECT_FALSE(F().pB_BA_PLOT->isEnabled());
    F().edit_BA_E_E->setText("8000");
    EXPECT_DOUBLE_EQ(window->Analyser().values[RigidityAnalyser::RowBrho], brho);
    EXPECT_EQ(window->Analyser().R, 2);
    F().edit_BA_RADIUS->setText("4");
    EXPECT_TRUE(F().label_BA_BITMAP_ERROR_REF->isHidden());
    EXPECT_DOUBLE_EQ(window->Analyser().values[RigidityAnalyser::RowBrho],
                     BrhoFromErho(1000 * 8000 * 4, ArgonMass(), 18));

    // An empty selected cell makes all four 0; Calculate then changes no cell.
    F().edit_BA_E_E->clear();
    for (QLineEdit *e : {F().edit_BA_E_BRHO, F().edit_BA_E_B, F().edit_BA_E_ERHO}) EXPECT_EQ(e->text(), "0");
    F().pB_BA_CALCULATE->click();
    EXPECT_FALSE(window->ResultsValid());
    EXPECT_EQ(Cell(2, 2), " ");
    EXPECT_EQ(F().label_BA_DISP->text(), "---");
}

TEST_F(AnalyserWindowTest, CalculateFillsTheGridAndInputsClearIt)
{
    // A point beam in a 90-degree, 3 m dipole tuned to it: 30 mm/%.
    emittance->Assign(BEAM(1, 0, 0, 0, 0, 1));
    Open();
    F().edit_BA_ANGLE->setText("90");
    F().edit_BA_RADIUS->setText("3");
    F().edit_BA_E_BRHO->setText(QString::number(window->Analyser().beamBrho, 'f', 4));
    F().pB_BA_CALCULATE->click();
    ASSERT_TRUE(window->ResultsValid());
    EXPECT_DOUBLE_EQ(window->Analyser().theta, 89.99);
    EXPECT_TRUE(F().pB_BA_PLOT->isEnabled());
    // Row k + 1, column 3 - j: column 1 ("- dX") holds the ray entering at R + dX.
    const RigidityAnalyser &an = window->Analyser();
    for (int ray = 0; ray < 9; ++ray)
        EXPECT_EQ(Cell(ray / 3 + 1, 3 - ray % 3), an.ShiftText(ray)) << ray;
    EXPECT_NEAR(an.rays[2].entryHeight, 3.001, 1e-12);
    // (x|x) = cos 90 = 0: the 1 mm entry offsets hardly move the rays.
    EXPECT_NEAR(an.rays[2].shift, an.rays[0].shift, 0.05);
    // The dipole is set 4 decimals off the beam: the local dispersion, near 30 mm/%.
    EXPECT_NEAR(F().label_BA_DISP->text().toDouble(), 30, 0.5);
    EXPECT_NE(F().label_BA_DISP_ERHO->text(), "---");

    // Each input clears the results.
    F().edit_BA_ANGLE->setText("45");
    EXPECT_FALSE(window->ResultsValid());
    EXPECT_EQ(Cell(1, 1), " ");
    F().pB_BA_CALCULATE->click();
    ASSERT_TRUE(window->ResultsValid());
    F().cB_BA_DRIFT->click();
    EXPECT_FALSE(window->ResultsValid());
    EXPECT_TRUE(F().edit_BA_DRIFT_LENGTH->isEnabled());
    EXPECT_EQ(F().gB_BA_NAME->title(), "Shift(mm) from central axis at the end of  DRIFT");
}

TEST_F(AnalyserWindowTest, TheBandHalfWidthIsThePlotsAndMovesNoShift)
{
    // The dR cell serves the plot: Calculate keeps the dR held. The shifts
    // are measured on the line through the end of the R + dR arc; the
    // reference arcs are concentric and leave the exit face alike, so that
    // line, and every shift, is the same for any dR.
    emittance->Assign(BEAM(1, 0, 0, 0, 0, 1));
    Open();
    F().edit_BA_ANGLE->setText("60");
    F().edit_BA_RADIUS->setText("3");
    F().edit_BA_E_BRHO->setText(QString::number(window->Analyser().beamBrho, 'f', 4));
    F().cB_BA_DRIFT->click();
    F().pB_BA_CALCULATE->click();
    ASSERT_TRUE(window->ResultsValid());
    double before[9];
    for (int ray = 0; ray < 9; ++ray) before[ray] = window->Analyser().rays[ray].shift;
    F().edit_BA_DRADIUS->setText("0.3");
    EXPECT_TRUE(window->ResultsValid());
    F().pB_BA_CALCULATE->click();
    EXPECT_DOUBLE_EQ(window->Analyser().dR, 0.1);
    RigidityAnalyser wider = window->Analyser();
    wider.dR = 0.3;
    ASSERT_TRUE(wider.Calculate());
    for (int ray = 0; ray < 9; ++ray) {
        EXPECT_DOUBLE_EQ(window->Analyser().rays[ray].shift, before[ray]) << ray;
        EXPECT_NEAR(wider.rays[ray].shift, before[ray], 1e-9) << ray;
    }
}

TEST_F(AnalyserWindowTest, ARayThatMissesTheExitShowsDashes)
{
    emittance->Assign(BEAM(0, 0, 0, 0, 0, 90));
    Open();
    F().edit_BA_E_BRHO->setText(QString::number(window->Analyser().beamBrho, 'f', 5));
    F().pB_BA_CALCULATE->click();
    ASSERT_TRUE(window->ResultsValid());
    for (int column = 1; column <= 3; ++column) EXPECT_EQ(Cell(1, column), "---");
    EXPECT_EQ(window->Analyser().rays[0].shift, -777);
    EXPECT_NE(Cell(3, 2), "---");
}

TEST_F(AnalyserWindowTest, TheBeamDialogPicksOnTheChartAndOkMakesTheBeamCurrent)
{
    // The pick leaves 58Ni.
    PickingMainWindow main(Celement(28, 30), [](QWidget *w) { return qobject_cast<TBeamAnalyzer *>(w) != nullptr; });
    Open();
    window->show();
    BoxAnswerer boxes;
    AnswerBeamDialogs(window, {false, true});
    F().pB_BA_PROJECTILE->click();
    EXPECT_EQ(main.picks, 1);
    EXPECT_FALSE(main.callerVisibleAtPick);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->Beam().IsNuclide(58, 28));
    EXPECT_TRUE(CurrentFragment->IsNuclide(58, 28));
    EXPECT_EQ(F().label_BA_STAT_PROJ->text(), QString::fromLatin1(Celement(28, 30, 28).GetName(11, false, -1)));
    EXPECT_TRUE(Projectile->IsNuclide(40, 18));
    // The spreads come back from the dialog.
    EXPECT_EQ(F().label_BA_STAT_DX->text(), "2");
    EXPECT_EQ(F().label_BA_STAT_DPP->text(), "0.5");
}

TEST_F(AnalyserWindowTest, ThePlotDrawsTheDipoleTheDriftAndTheRays)
{
    Open();
    const QList<TGraph *> before = GraphWindows();
    F().pB_BA_PLOT->setEnabled(true);
    F().pB_BA_PLOT->click(); // nothing calculated: nothing to draw
    EXPECT_EQ(NewGraphWindow(before), nullptr);

    F().cB_BA_DRIFT->click();
    F().edit_BA_DRIFT_LENGTH->setText("2");
    F().pB_BA_CALCULATE->click();
    F().pB_BA_PLOT->click();
    TGraph *graph = NewGraphWindow(before);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->kind, 7);
    EXPECT_EQ(graph->windowTitle(), "Brho Analyzer");
    ASSERT_EQ(graph->plots.size(), 1u);
    const TMyPlot &plot = *graph->plots[0];
    ASSERT_EQ(plot.curves.size(), 11u);
    EXPECT_EQ(plot.curves[0].curve->n + 1, 1202);
    for (int i = 1; i < 11; ++i) EXPECT_EQ(plot.curves[i].curve->n + 1, 401) << i;
    EXPECT_TRUE(plot.curves[0].legend.contains("Dipole/Drift"));
    EXPECT_TRUE(plot.curves[1].legend.contains("Central Line"));
    EXPECT_TRUE(plot.curves[2].legend.contains("-dP/P & -dX"));
    EXPECT_EQ(graph->infoLines[1], window->Analyser().InfoLine(1));
    EXPECT_TRUE(graph->infoLines[1].contains("Length = 2.00 m"));
    Dispose(graph);

    // Electrostatic, without the drift.
    F().rB_BA_ERHO->click();
    F().cB_BA_DRIFT->click();
    F().pB_BA_CALCULATE->click();
    const QList<TGraph *> again = GraphWindows();
    F().pB_BA_PLOT->click();
    graph = NewGraphWindow(again);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->windowTitle(), "Erho Analyzer");
    EXPECT_EQ(graph->plots[0]->curves[0].curve->n + 1, 601);
    EXPECT_EQ(graph->plots[0]->curves[5].curve->n + 1, 201);
    EXPECT_TRUE(graph->infoLines[0].contains("MJ/C"));
}

TEST_F(AnalyserWindowTest, HelpOpensTheManualAndQuitHidesTheWindow)
{
    UrlRecorder urls;
    Open();
    window->show();
    F().pbHelp->click();
    ASSERT_EQ(urls.opened.size(), 1);
    EXPECT_TRUE(urls.opened[0].startsWith(WebAddress("SiteBase")));
    EXPECT_TRUE(urls.opened[0].endsWith("#page=4"));
    F().pbCancel->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull() || !window->isVisible());
}
