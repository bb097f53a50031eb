/*
 * Edits the global GammaDetector directly: each valid change in a cell reaches the model at once,
 * and the total efficiency beside the cells follows. The constructor saves a copy of the model
 * first. OK therefore has no values to store, while Cancel, the close button and the cancel key
 * all end in CmCancel, which puts the copy back. Input runs through three slots, ValidEff for the
 * geometry, ValidCoef for the energy curve and ValidGate for the times and the gammas per
 * fragment, and the ready flag holds them off while cells are written by the code.
 */
#include "tools/detectors/tgamma_detector.h"

#include "ui_tgamma_detector.h"

#include "core/distributions/distribution.h"
#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "files/option_file.h"
#include "files/setting_ranges.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "transmission/isomer_list.h"
#include "widgets/dialog_keys.h"
#include "widgets/number_edits.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
// The option-file group "GammaDetector" is bit 26 of the changed marks.
constexpr unsigned GammaDetectorOptionsBit = 26;
// The index is the detector's mode, the quantity that is derived from the other two, and also the
// row in geometryRows: 0 area, 1 distance, 2 geometrical efficiency. The names complete the object
// names of the cell and the button, as in edit_GD_E_AREA and rB_GD_AREA.
const char *const GeometryNames[3] = {"AREA", "DISTANCE", "GEOM"};
} // namespace

TGammaDetector::TGammaDetector(QWidget *parent) : QDialog(parent), form(new Ui::TGammaDetector)
{
    savedCopy.SetDefaults();
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    setAttribute(Qt::WA_DeleteOnClose);

    // The ranges of the option file's reader, where it has its own.
    const NumberRange &amount = Ranges::GammaDetectorAmount, &time = Ranges::GammaDetectorTime;
    for (QLineEdit *cell : {form->edit_GD_E_AREA, form->edit_GD_E_DISTANCE, form->edit_GD_E_GEOM})
        SetNumberValidator(cell, amount, 3);
    for (QLineEdit *cell : {form->edit_GD_1, form->edit_GD_2, form->edit_GD_3, form->edit_GD_4, form->edit_GD_5})
        SetNumberValidator(cell, Ranges::Coefficient, 6);
    for (QLineEdit *cell : {form->edit_GD_THRESHOLD, form->edit_GAMDET_ENERGY_CELL, form->edit_GAMDET_REFER})
        SetNumberValidator(cell, amount, 4);
    for (QLineEdit *cell : {form->edit_GD_START, form->edit_GD_GATE})
        SetNumberValidator(cell, time, 4);

    GammaDetectorEfficiency &g = GammaDetector;
    for (int i = 0; i < 3; ++i) {
        GeometryRow &row = geometryRows[i];
        row.cell = findChild<QLineEdit *>(QString("edit_GD_E_") + GeometryNames[i]);
        row.button = findChild<QRadioButton *>(QString("rB_GD_") + GeometryNames[i]);
        row.value = 0;
        connect(row.button, &QRadioButton::clicked, this, &TGammaDetector::CmRB);
        connect(row.cell, &QLineEdit::textChanged, this, &TGammaDetector::ValidEff);
    }
    // The form counts its coefficient cells from 1 and the arrays count from 0: edit_GD_3 holds
    // coef[2]. Each text is set before its signal is connected, so filling the cells triggers
    // nothing.
    for (int n = 1; n <= 5; ++n) {
        QLineEdit *cell = findChild<QLineEdit *>(QString("edit_GD_%1").arg(n));
        coefficientCells[n - 1] = cell;
        cell->setText(numberZero(g.coef[n - 1], 'f', 6));
        connect(cell, &QLineEdit::textChanged, this, &TGammaDetector::ValidCoef);
    }
    connect(form->pbOk, &QPushButton::clicked, this, &TGammaDetector::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TGammaDetector::CmCancel);
    connect(form->pbHelp, &QPushButton::clicked, this, &TGammaDetector::CmHelp);
    connect(form->pB_GD_PLOT, &QPushButton::clicked, this, &TGammaDetector::CmPlot);
    connect(form->cB_GD_CHECKA, &QCheckBox::clicked, this, &TGammaDetector::ValidEff);
    connect(form->cB_GD_B, &QCheckBox::clicked, this, &TGammaDetector::ValidCoef);
    for (QLineEdit *cell : {form->edit_GD_THRESHOLD, form->edit_GAMDET_ENERGY_CELL})
        connect(cell, &QLineEdit::textChanged, this, &TGammaDetector::ValidCoef);
    for (QLineEdit *cell : {form->edit_GD_START, form->edit_GD_GATE, form->edit_GAMDET_REFER})
        connect(cell, &QLineEdit::textChanged, this, &TGammaDetector::ValidGate);

    form->cbDefault->setChecked(false);
    form->cB_GD_CHECKA->setChecked(g.useGeometrical != 0);
    form->cB_GD_B->setChecked(g.useEnergy != 0);

    // The copy must be taken before the slots run. UpdateMode and ValidCoef at the end of the
    // constructor read the cells back into the model at display precision, so a typed distance of
    // 12.3456 would continue as 12.35; Cancel returns to the full value.
    savedCopy.Assign(g);
    geometryRows[0].value = g.area;
    geometryRows[1].value = g.distance;
    geometryRows[2].value = g.geometricalEfficiency;
    // A mode outside 0..2 checks no button: the group gives up its
    // exclusivity for that, else one button would always stay checked.
    for (int i = 0; i < 3; ++i) {
        GeometryRow &row = geometryRows[i];
        row.button->setAutoExclusive(false);
        row.button->setChecked(i == g.mode);
        row.button->setAutoExclusive(true);
        row.cell->setText(numberZero(row.value, 'f', 2));
    }
    form->edit_GD_THRESHOLD->setText(numberZero(g.threshold, 'f', 2));
    form->edit_GD_START->setText(numberZero(g.delay, 'f', 4));
    form->edit_GD_GATE->setText(numberZero(g.gate, 'f', 4));
    form->edit_GAMDET_ENERGY_CELL->setText(numberZero(g.displayEnergy, 'f', 2));
    form->edit_GAMDET_REFER->setText(numberZero(g.gammaPerFragment, 'g', 4));

    // The geometry cells were filled after their signals were connected, and the slots ignored
    // that. UpdateMode now settles which row is derived and runs ValidEff, and ValidCoef sets the
    // energy cells' enabled state.
    ready = true;
    UpdateMode();
    ValidCoef();
}

TGammaDetector::~TGammaDetector()
{
    delete form;
}

TGraph *TGammaDetector::LastPlot() const
{
    return lastPlot;
}

void TGammaDetector::UpdateMode()
{
    GammaDetectorEfficiency &g = GammaDetector;
    int mode = -1;
    for (int i = 0; i < 3; ++i)
        if (geometryRows[i].button->isChecked()) mode = i;
    // With no button checked the stored mode stays: the model keeps what it
    // was given until the user chooses a derived quantity.
    if (mode >= 0) g.mode = mode;
    // The derived cell is read-only because ValidEff overwrites it. With mode still -1 no index
    // matches and all three cells can be typed in.
    for (int i = 0; i < 3; ++i) geometryRows[i].cell->setReadOnly(i == mode);
    ValidEff();
}

void TGammaDetector::CmRB()
{
    if (ready) UpdateMode();
}

// Takes the three geometry cells into the model and then recomputes the derived one from the other
// two. UpdateMode has stored the mode in the model before it calls this. Switching the geometry
// off disables the rows, but their values are still read and kept.
void TGammaDetector::ValidEff()
{
    if (!ready) return;
    GammaDetectorEfficiency &g = GammaDetector;
    // Writing the derived cell below emits textChanged, which would call this slot again from
    // within itself.
    ready = false;
    g.useGeometrical = form->cB_GD_CHECKA->isChecked() ? 1 : 0;
    // A number beyond a cell's range, which the validator lets stand while it
    // is typed, leaves the value as it was.
    for (GeometryRow &row : geometryRows) {
        TakeEditNumber(row.cell, Ranges::GammaDetectorAmount, row.value);
        row.cell->setEnabled(g.useGeometrical != 0);
        row.button->setEnabled(g.useGeometrical != 0);
    }
    g.area = geometryRows[0].value;
    g.distance = geometryRows[1].value;
    g.geometricalEfficiency = geometryRows[2].value;
    // Only a checked row is derived; without one the cells go into the model
    // as typed and nothing is solved.
    int mode = -1;
    for (int i = 0; i < 3; ++i)
        if (geometryRows[i].button->isChecked()) mode = i;
    if (mode >= 0) {
        GeometryRow &derived = geometryRows[mode];
        derived.value = g.SolveGeometry();
        derived.cell->setText(numberZero(derived.value, 'f', 3));
    }
    ready = true;
    ShowTotalEfficiency();
    // Half of all directions, 50 %, is the most that is accepted here. As ready is true again,
    // writing the cell runs this slot once more, so with a derived area or distance 60 typed as
    // the efficiency becomes 50 and the derived value is solved anew for it.
    if (mode >= 0 && geometryRows[2].value > 50) form->edit_GD_E_GEOM->setText("50");
}

void TGammaDetector::ShowTotalEfficiency()
{
    // The energy is the one typed in edit_GAMDET_ENERGY_CELL, whatever number the label's name
    // carries.
    form->label_GD_EFF_TOTAL_1330->setText(numberZero(GammaDetector.TotalEfficiency(GammaDetector.displayEnergy), 'f', 3));
}

// Clearing the box disables the coefficient and threshold cells but still reads them, so their
// values survive being switched off. The display energy stays open, as the total efficiency is
// shown in either case.
void TGammaDetector::ValidCoef()
{
    if (!ready) return;
    GammaDetectorEfficiency &g = GammaDetector;
    g.useEnergy = form->cB_GD_B->isChecked() ? 1 : 0;
    for (int n = 0; n < 5; ++n) {
        TakeEditNumber(coefficientCells[n], Ranges::Coefficient, g.coef[n]);
        coefficientCells[n]->setEnabled(g.useEnergy != 0);
    }
    g.threshold = EditNumber(form->edit_GD_THRESHOLD);
    form->edit_GD_THRESHOLD->setEnabled(g.useEnergy != 0);
    TakeEditNumber(form->edit_GAMDET_ENERGY_CELL, Ranges::GammaDetectorAmount, g.displayEnergy);
    ShowTotalEfficiency();
}

void TGammaDetector::ValidGate()
{
    if (!ready) return;
    GammaDetectorEfficiency &g = GammaDetector;
    // None of these three values enters the efficiency label, so unlike the other slots this one
    // does not refresh it.
    TakeEditNumber(form->edit_GD_START, Ranges::GammaDetectorTime, g.delay);
    g.gate = EditNumber(form->edit_GD_GATE);
    TakeEditNumber(form->edit_GAMDET_REFER, Ranges::GammaDetectorAmount, g.gammaPerFragment);
}

void TGammaDetector::CmOk()
{
    // A number typed beyond a cell's range has not reached the model (see
    // ValidEff, ValidCoef, ValidGate): OK names such cells, the values in
    // force stay, and the window closes as usual. The derived geometry cell
    // holds what the model computed and is not judged.
    WarnCellsBeyondRange(this, {
        {form->edit_GD_E_AREA, Ranges::GammaDetectorAmount, "The detector surface area (cm2)"},
        {form->edit_GD_E_DISTANCE, Ranges::GammaDetectorAmount, "The distance to the detector (cm)"},
        {form->edit_GD_E_GEOM, Ranges::GammaDetectorAmount, "The geometrical efficiency (%)"},
        {form->edit_GD_1, Ranges::Coefficient, "The coefficient a"},
        {form->edit_GD_2, Ranges::Coefficient, "The coefficient b"},
        {form->edit_GD_3, Ranges::Coefficient, "The coefficient c"},
        {form->edit_GD_4, Ranges::Coefficient, "The coefficient d"},
        {form->edit_GD_5, Ranges::Coefficient, "The coefficient e"},
        {form->edit_GAMDET_ENERGY_CELL, Ranges::GammaDetectorAmount, "The energy of the total efficiency (keV)"},
        {form->edit_GD_START, Ranges::GammaDetectorTime, "The delay (microsec)"},
        {form->edit_GAMDET_REFER, Ranges::GammaDetectorAmount, "The gammas per implanted fragment"},
    });
    // Closing a window that has WA_DeleteOnClose defers its deletion to the event loop, so the
    // form can still be read on the next line.
    QDialog::accept();
    // The new values hold for the running program in any case; the option group is marked as
    // changed only when the default box is checked.
    if (form->cbDefault->isChecked()) MarkOptionsChanged(GammaDetectorOptionsBit);
    // Comes last, when the model holds its final values. Cancel needs no rebuild, since it
    // restores the values the window opened with.
    RebuildIsomerList();
}

void TGammaDetector::CmCancel()
{
    GammaDetector.Assign(savedCopy);
    QDialog::reject();
}

void TGammaDetector::CmHelp()
{
    OpenWebSitePage("paper/isomers.pdf");
}

void TGammaDetector::CmPlot()
{
    GammaDetectorEfficiency &g = GammaDetector;
    distribution curve(1, 4000, 500, "eff", "procent");
    auto *graph = new TGraph(nullptr, 1, 1);
    lastPlot = graph;
    graph->show();
    graph->SetTitle("Gamma detection efficiency");
    graph->ShowProgress();
    double smallest = 1e50, largest = -1e50;
    // The loop includes i = n, so n + 1 points are filled. Each one goes through the same
    // TotalEfficiency as the label, with the switches and coefficients now in the model.
    for (int i = 0; i <= curve.n; ++i) {
        const double y = g.TotalEfficiency(curve.Abscissa(i));
        curve.values[i] = y;
        curve.ResetStatistics();
        // Written as a negated comparison so that a NaN is set to 0 as well as a negative number.
        // The limits below use only values above 0, which leaves both out.
        if (!(curve.values[i] >= 0)) curve.values[i] = 0;
        if (y > 0) {
            smallest = std::min(smallest, y);
            largest = std::max(largest, y);
        }
    }
    graph->HideProgress();
    graph->CreatePlots(1, false);
    // With nothing above 0 the range is that of an empty curve.
    if (!(largest > 0)) smallest = largest = 1;
    // The y axis leaves 1 % below the smallest positive value and 10 % above the largest: 2 to 10
    // is drawn from 1.98 to 11. For an empty curve it runs from 0.99 to 1.1.
    graph->SetupPlot(0, 0, 1000, 1000, 0, 1, 0.9, 4000.1, 0.99 * smallest, 1.1 * largest, false, true, false);
    TMyPlot *plot = graph->plots[0];
    plot->SetAxisTitles("Energy [keV]", "Efficiency [%]");
    const distribution *curves[1] = {&curve};
    const char *legends[1] = {"Total efficency"};
    const double weights[1] = {1};
    plot->SetDistributions(1, curves, legends, weights, 1, true, 0, false);

    const bool geometrical = g.useGeometrical != 0, energy = g.useEnergy != 0;
    if (geometrical && energy)
        graph->SetInfoLine("Efficiency : &nbsp;&nbsp; [A] Geometrical  &nbsp; x  &nbsp; [B] Energy", 0);
    QString line1;
    if (geometrical) line1 = QString::asprintf("Geometrical efficiency: %.2f%%", g.GeometricalEfficiency());
    if (energy) line1 += QString::asprintf("  &nbsp;&nbsp;   Threshold: %.1f keV  ", g.threshold);
    if (geometrical || energy) graph->SetInfoLineText(line1, 1);
    if (energy) {
        QString line2 = "Energy efficiency:";
        for (int n = 0; n < 5; ++n) {
            char number[64];
            std::snprintf(number, sizeof number, "%.6f", g.coef[n]);
            TrimNumberText(number, 0);
            // The letter follows the index, coef[0] as a up to coef[4] as e, matching the names
            // that CmOk uses in its warning.
            line2 += QString::asprintf(" %c=%s; &nbsp;", 'a' + n, number);
        }
        graph->SetInfoLineText(line2, 2);
    }
    graph->ShowGraph(0);
}

// The event is refused and CmCancel closes the window instead; a plain close would leave the
// edited values in the model.
void TGammaDetector::closeEvent(QCloseEvent *event)
{
    event->ignore();
    CmCancel();
}

void TGammaDetector::keyPressEvent(QKeyEvent *event)
{
    // The keypad's Enter is swallowed, because QDialog would otherwise press the default button.
    // The main Enter key arrives as Key_Return and goes on to the routing below.
    if (event->key() == Qt::Key_Enter && (event->modifiers() & Qt::KeypadModifier)) {
        event->accept();
        return;
    }
    // The first action handed over is empty and the second cancels. Keys that are not routed get
    // the usual treatment of QDialog.
    if (RouteDialogKey(event, [] {}, [this] { CmCancel(); })) return;
    QDialog::keyPressEvent(event);
}
