/*
 * Tries a dipole on a beam: the inputs go into one RigidityAnalyser, CmCalculate has it compute
 * the ray shifts and fills the result cells, and CmPlot draws the trajectories. The beam is the
 * window's own copy, which only an accepted MakeBeam replaces. Input slots that make the shown
 * shifts stale call MakeClear, which drops resultsValid, and CmPlot does nothing until CmCalculate
 * has set it again. The ready flag keeps the input slots from taking values while the constructor
 * or CmValue writes the cells itself.
 */
#include "tools/detectors/tbeam_analyzer.h"

#include "ui_tbeam_analyzer.h"

#include "core/distributions/distribution2.h"
#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "dialogs/nucleus/beam_editor_loop.h"
#include "optics/beam.h"
#include "optics/block_optic.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "widgets/get_main_window.h"
#include "widgets/number_edits.h"

#include <QByteArray>
#include <QCheckBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QString>

#include <algorithm>

const char TBeamAnalyzer::HelpPage[] = "6_2/wavo++_6_2.pdf#page=4";

// Projectile must exist, for it is copied without a test. The window deletes itself on closing, so
// it has to be created with new.
TBeamAnalyzer::TBeamAnalyzer(QWidget *parent)
    : QDialog(parent), form(new Ui::TBeamAnalyzer),
      beam(new Cproj(*Projectile))
{
    analyser.L = 1.0;
    form->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    for (QLineEdit *e : {form->edit_BA_RADIUS, form->edit_BA_DRADIUS, form->edit_BA_ANGLE})
        SetNumberValidator(e, 0, 1000, 4);

    // Result cells: row k + 1, column 3 - j of ray 3 k + j.
    for (int ray = 0; ray < 9; ++ray)
        resultCells[ray] = findChild<QLabel *>(RigidityAnalyser::CellName(ray));

    // The order is the row numbering of the analyser: rows 0 and 1 are magnetic, rows 2 and 3
    // electrostatic. Each key also completes the object names in the form, so row 2 is rB_BA_ERHO
    // with edit_BA_E_ERHO.
    const char *const keys[4] = {"BRHO", "B", "ERHO", "E"};
    for (int row = 0; row < 4; ++row) {
        // findChild returns null for a name the form lacks, so the later loops over these arrays
        // test each pointer first.
        rowButtons[row] = findChild<QRadioButton *>(QString("rB_BA_") + keys[row]);
        rowEdits[row] = findChild<QLineEdit *>(QString("edit_BA_E_") + keys[row]);
        if (rowEdits[row]) {
            SetNumberValidator(rowEdits[row], 0, 1e7, 4);
            connect(rowEdits[row], SIGNAL(textChanged(const QString &)), this, SLOT(CmValue()));
        }
        if (rowButtons[row]) connect(rowButtons[row], SIGNAL(clicked()), this, SLOT(RB2()));
    }
    SetNumberValidator(form->edit_BA_DRIFT_LENGTH, 0, 1000, 4);
    connect(form->pbCancel, SIGNAL(clicked()), this, SLOT(CmCancel()));
    connect(form->pbHelp, SIGNAL(clicked()), this, SLOT(CmHelp()));
    connect(form->pB_BA_CALCULATE, SIGNAL(clicked()), this, SLOT(CmCalculate()));
    connect(form->pB_BA_PLOT, SIGNAL(clicked()), this, SLOT(CmPlot()));
    connect(form->edit_BA_RADIUS, SIGNAL(textChanged(const QString &)), this, SLOT(ValidRadius()));
    connect(form->edit_BA_ANGLE, SIGNAL(textChanged(const QString &)), this, SLOT(ValidAngle()));
    for (QPushButton *b : {form->pB_BA_PROJECTILE, form->pB_BA_ENERGY, form->pB_BA_DPP, form->pB_BA_DX})
        connect(b, SIGNAL(clicked()), this, SLOT(MakeBeam()));
    connect(form->cB_BA_DRIFT, SIGNAL(clicked()), this, SLOT(CheckDrift()));
    connect(form->edit_BA_DRIFT_LENGTH, SIGNAL(textChanged(const QString &)), this, SLOT(CmDriftLength()));
    // The slot is looked up by name first, because a string-based connect to a slot that the main
    // window lacks would fail only at run time, with a warning.
    if (QMainWindow *main = GetMainWindow())
        if (main->metaObject()->indexOfSlot("CM_ChooseFromIsoTable()") >= 0)
            connect(this, SIGNAL(sendChooseIso()), main, SLOT(CM_ChooseFromIsoTable()));

    // The beam behind target and stripper, its spreads from the beam's
    // half-widths (x in mm, delta in %).
    beam->energy = EnergyBehindTargetAndStripper(*beam, beam->energy);
    analyser.dX = (*BeamEmittance)[0];
    analyser.dPP = (*BeamEmittance)[5];
    MakeStatic();

    selectedRow = 0;
    for (int row = 0; row < 4; ++row)
        if (rowButtons[row]) rowButtons[row]->setChecked(row == 0);
    form->cB_BA_DRIFT->setChecked(false);
    form->edit_BA_DRIFT_LENGTH->setText(numberZero(analyser.L, 'f', 4, 10));

    analyser.TakeFirstDipole();
    analyser.dR = 0.1;
    form->edit_BA_E_BRHO->setText(numberZero(analyser.values[RigidityAnalyser::RowBrho], 'f', 5, 10));
    form->edit_BA_RADIUS->setText(numberZero(analyser.R, 'f', 4, 10));
    form->edit_BA_DRADIUS->setText(numberZero(analyser.dR, 'f', 4, 10));
    form->edit_BA_ANGLE->setText(numberZero(analyser.theta, 'f', 2, 10));

    // The slots may act from here on. They are run by hand because the signals sent while the
    // cells were being filled were ignored: RB2 settles the selected row and the kind of dipole,
    // ValidRadius checks the radius, and CmValue works out the other three rows from the Brho
    // cell, as rounded there to five decimals.
    ready = true;
    RB2();
    ValidRadius();
    CmValue();
    MakeClear();
    CheckDrift();
}

TBeamAnalyzer::~TBeamAnalyzer() = default;

TGraph *TBeamAnalyzer::LastPlot() const
{
    return lastPlot.data();
}

// ---------------------------------------------------------------------------
// Inputs

void TBeamAnalyzer::CmValue()
{
    if (resultsValid) MakeClear();
    // Field and rigidity are tied by the radius (B = Brho / R), so with an unusable radius nothing
    // is converted and the four cells keep their texts.
    if (!ready || radiusInvalid) return;
    const int row = selectedRow;
    analyser.SetValue(row, rowEdits[row] ? EditNumber(rowEdits[row]) : 0.0);
    // Writing the other three cells emits their textChanged, which would enter this slot again for
    // each of them. The selected cell is left alone, so the text being typed is not reformatted
    // under the cursor.
    ready = false;
    for (int other = 0; other < 4; ++other)
        if (other != row && rowEdits[other]) rowEdits[other]->setText(analyser.ValueText(other));
    ready = true;
}

// Changing the row converts nothing: the chosen cell opens for typing with the text it already
// shows, and the other three become read-only.
void TBeamAnalyzer::RB2()
{
    if (!ready) return;
    for (int row = 0; row < 4; ++row)
        if (rowButtons[row] && rowButtons[row]->isChecked()) selectedRow = row;
    for (int row = 0; row < 4; ++row)
        if (rowEdits[row]) rowEdits[row]->setReadOnly(row != selectedRow);
    analyser.magnetic = selectedRow <= RigidityAnalyser::RowB;
    form->label_BA_STAT_DIPOLE->setText(analyser.magnetic ? "MAGNETIC" : "ELECTROSTATIC");
    MakeClear();
}

// Below 0.001, say at 0.0005, the analyser keeps its last usable radius and the error mark
// appears. CmValue runs in either case: it drops results still on view and, with a usable radius,
// recomputes the other rows while the selected one holds its value.
void TBeamAnalyzer::ValidRadius()
{
    if (!ready) return;
    const double radius = EditNumber(form->edit_BA_RADIUS);
    radiusInvalid = radius < 0.001;
    if (!radiusInvalid) analyser.R = radius;
    form->label_BA_BITMAP_ERROR_REF->setVisible(radiusInvalid);
    form->pB_BA_PLOT->setEnabled(!radiusInvalid);
    CmValue();
}

void TBeamAnalyzer::ValidAngle()
{
    if (!ready) return;
    analyser.theta = EditNumber(form->edit_BA_ANGLE);
    if (resultsValid) MakeClear();
}

void TBeamAnalyzer::CheckDrift()
{
    if (!ready) return;
    const bool drift = form->cB_BA_DRIFT->isChecked();
    // Compared before the old state is overwritten: the shifts are taken at the end of the drift
    // or of the dipole, so a real change makes them stale, while a repeated call leaves them
    // standing.
    const bool changed = drift != analyser.drift;
    analyser.drift = drift;
    form->edit_BA_DRIFT_LENGTH->setEnabled(drift);
    form->gB_BA_NAME->setTitle(QString("Shift(mm) from central axis at the end of  ") +
                               (drift ? "DRIFT" : "DIPOLE"));
    if (changed) MakeClear();
}

void TBeamAnalyzer::CmDriftLength()
{
    if (!ready) return;
    analyser.L = EditNumber(form->edit_BA_DRIFT_LENGTH);
    MakeClear();
}

// ---------------------------------------------------------------------------
// Beam and results

void TBeamAnalyzer::MakeStatic()
{
    // Nothing is read from the cells here. The beam, dX and dPP must already be in place, which is
    // why the constructor and MakeBeam store both spreads before they call this.
    analyser.SetIon(*beam, beam->energy);
    analyser.MakeStatic();
    form->label_BA_STAT_PROJ->setText(QString::fromLatin1(beam->GetName(11, false, -1)));
    form->label_BA_STAT_ENERGY->setText(numberZero(beam->energy, 'f', 3, 10));
    form->label_BA_STAT_DPP->setText(numberZero(analyser.dPP, 'f', 2, 10));
    form->label_BA_STAT_DX->setText(numberZero(analyser.dX, 'f', 2, 10));
    form->label_BA_STAT_BRHO->setText(numberZero(analyser.beamBrho, 'f', 4, 10));
    // The label shows a millionth of the stored value: 2.5e7 appears as 25.
    form->label_BA_STAT_ERHO->setText(numberZero(analyser.beamErho * 1e-6, 'g', 4, 10));
    form->label_BA_STAT_DERHO->setText("+" + numberZero(analyser.dErhoPlus, 'f', 1, 10) + " & -" +
                                       numberZero(analyser.dErhoMinus, 'f', 1, 10));
}

// Undoes what CmCalculate shows: shifts, dispersions and the plot button. The inputs and the beam
// labels stay as they are.
void TBeamAnalyzer::MakeClear()
{
    for (QLabel *cell : resultCells)
        if (cell) cell->setText(" ");
    form->pB_BA_PLOT->setEnabled(false);
    form->label_BA_DISP->setText("---");
    form->label_BA_DISP_ERHO->setText("---");
    resultsValid = false;
}

void TBeamAnalyzer::CmCalculate()
{
    // The dR cell serves the plot, which reads it; the reference arcs take
    // the dR held since then (the shifts do not depend on it).
    if (!analyser.Calculate()) return;
    for (int ray = 0; ray < 9; ++ray)
        if (resultCells[ray]) resultCells[ray]->setText(analyser.ShiftText(ray));
    form->pB_BA_PLOT->setEnabled(true);
    resultsValid = true;
    form->label_BA_DISP->setText(RigidityAnalyser::DispersionText(analyser.brhoDispersion));
    form->label_BA_DISP_ERHO->setText(RigidityAnalyser::DispersionText(analyser.erhoDispersion));
}

// The dialog edits a copy of the beam and a BEAM that carries the x spread at index 0 and the
// momentum spread at index 5. Cancelling returns before either is copied back, so the analyser and
// the results stay as they were.
void TBeamAnalyzer::MakeBeam()
{
    Cproj copy(*beam);
    BEAM spreads;
    spreads[0] = analyser.dX;
    spreads[5] = analyser.dPP;
    if (!EditBeamWithChartPicks(this, copy, &spreads, false, 1, [this] { emit sendChooseIso(); })) return;
    *beam = copy;
    analyser.dX = spreads[0];
    analyser.dPP = spreads[5];
    if (resultsValid) MakeClear();
    MakeStatic();
}

// ---------------------------------------------------------------------------
// Plot, help, quit

void TBeamAnalyzer::CmPlot()
{
    // ValidRadius can enable the plot button on its own, so this flag, not the button, decides
    // whether there are results to draw.
    if (!resultsValid) return;
    analyser.dR = EditNumber(form->edit_BA_DRADIUS);
    auto *graph = new TGraph(nullptr, 7, 1);
    // lastPlot is a QPointer and turns null when the plot window is deleted, so LastPlot does not
    // return a dangling pointer.
    lastPlot = graph;
    graph->show();
    graph->SetTitleText(analyser.Title());
    graph->ShowProgress();
    const RigidityAnalyser::Plot plot = analyser.BuildPlot(analyser.dR);
    graph->HideProgress();
    graph->CreatePlots(1, false);
    TMyPlot *sub = graph->plots[0];
    sub->SetXMarker(1e-5, 0);
    sub->SetYMarker(1e-5, 0);
    // Each axis gets a margin of 0.1 at both ends: x from 0 to 2 is drawn from -0.1 to 2.1.
    graph->SetupPlot(0, 0, 1000, 1000, 0, 1, plot.xmin - 0.1, plot.xmax + 0.1, plot.ymin - 0.1, plot.ymax + 0.1,
                     false, true, false);
    sub->SetAxisTitles("X [m]", "Y [m]");
    const distribution2 *curves[11];
    const char *legends[11];
    double weights[11];
    // The legends are bare pointers, so this byte array has to stay alive until SetXYCurves has
    // been called.
    const QByteArray outline = plot.curves[0].name ? QByteArray(plot.curves[0].name) : QByteArray("Dipole");
    // Curve 0 is the dipole's outline, curve 1 the central line and curves 2 to 10 the nine rays:
    // curve 2 takes RayLegends[0] and curve 10 takes RayLegends[8].
    for (int i = 0; i < 11; ++i) {
        curves[i] = &plot.curves[i];
        weights[i] = 1;
        legends[i] = i == 0 ? outline.constData() : i == 1 ? "Central Line" : RigidityAnalyser::RayLegends[i - 2];
    }
    sub->SetXYCurves(11, curves, legends, weights, 1, true, 0, false);
    for (int line = 0; line < 3; ++line) graph->SetInfoLineText(analyser.InfoLine(line), line);
    graph->ShowGraph(0);
}

void TBeamAnalyzer::CmHelp()
{
    OpenWebSitePage(HelpPage);
}

void TBeamAnalyzer::CmCancel()
{
    reject();
}
