/*
 * Edits a buncher block through a form whose cells act on the block at once, without waiting for
 * OK. Each slot writes its quantity into the block and calls make_static, which recomputes the
 * table of gap time, phase and final energy for three ions. The flag ready holds the slots off
 * while the code itself fills widgets, and the saved values let Cancel undo what was written. The
 * phase scan serves both the tuning button and the four-panel plot, and a second scan over phase
 * and voltage draws a cell map. These scans start from the arrivals table, taken at the enabled
 * block before the buncher.
 */
#include "dialogs/blocks/rf/tbuncher_dlg.h"

#include "core/distributions/distribution.h"
#include "core/distributions/distribution2.h"
#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "files/setting_ranges.h"
#include "optics/block.h"
#include "optics/block_buncher.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "transmission/summaries.h"
#include "transmission/tuning.h"
#include "views/main_window_link.h"
#include "widgets/number_edits.h"

#include "ui_tbuncher_dlg.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Indexed by the block's TuningMode. The combo box is filled in this order, so its index is stored
// as the mode directly.
const char *const TuningNames[4] = {"d3", "d3m", "d5", "d5m"};

// The points of a curve over the phase grid where the scan has values.
distribution2 ValidCurve(const BuncherPhaseScan &s, const double *values)
{
    std::vector<double> xs, ys;
    for (int j = 0; j < BuncherPhaseScan::Points; ++j)
        if (s.valid[j]) {
            xs.push_back(s.phase[j]);
            ys.push_back(values[j]);
        }
    // The size argument is the last index, not the number of points: 60 valid points give 59. The
    // max keeps it from becoming -1 when no point is valid.
    distribution2 d(0, 360, std::max(int(xs.size()) - 1, 0), "phase", "deg");
    std::copy(xs.begin(), xs.end(), d.x);
    std::copy(ys.begin(), ys.end(), d.values);
    // The arrays were filled directly, so the statistics have to be brought up to date afterwards.
    d.ResetStatistics();
    return d;
}

} // namespace

// Builds the bare form with no block and no slots connected. The form object may go out of scope
// because the widgets belong to the dialog, which has no parent and is therefore the caller's to
// delete.
QDialog *NewBareBuncherForm()
{
    auto *dialog = new QDialog;
    Ui::TBuncherDlg form;
    form.setupUi(dialog);
    return dialog;
}

// The signals are connected before the cells are filled, so ready must stay false until the end.
// Otherwise filling the first length cell would run ValidLengths while the third is still empty,
// and make_static would read half-filled cells.
TBuncherDlg::TBuncherDlg(QWidget *parent, BLOCK_Buncher *block)
    : TRfDeviceDlg(parent, block, block, 6), buncher(block), form(new Ui::TBuncherDlg)
{
    ready = false;
    form->setupUi(this);
    PlaceBasePanel(form->widget_properties_base);

    const char *lengthNames[3] = {"edit_RF_LA", "edit_RF_L", "edit_RF_LB"};
    for (int i = 0; i < 3; ++i) {
        // The cells are found by object name, which works only after setupUi has created them. The
        // slots rely on this order: 0 is the drift before, 1 the gap, 2 the drift after.
        lengthCells[i] = findChild<QLineEdit *>(lengthNames[i]);
        SetRfCellValidator(lengthCells[i], 0, 100);
    }
    // The phase and the transit-time factor within what a project keeps: a
    // value the project reader refuses would make the saved project
    // unreadable.
    SetRfCellValidator(form->edit_RF_PHASE, 0, Ranges::Degrees.high);
    SetRfCellValidator(form->edit_RF_Manually, 0, 1000);
    SetRfCellValidator(form->edit_Buncher_TTF_Man, Ranges::Fraction.low, Ranges::Fraction.high);

    // The field becomes row 0 and the voltage row 1; ValidGap and the tests of independentRow rely
    // on that order.
    SetUpValueRows(form->rB_BW_E, form->sB_E, form->label_dimE, form->rB_BW_U, form->sB_U, form->label_dimU);
    FindPanelLabels(valueLabels, "");

    connect(form->pbOk, &QPushButton::clicked, this, &TBuncherDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TBuncherDlg::CmCancel);
    connect(form->pbHelp, &QPushButton::clicked, this, &TBuncherDlg::CmHelp);
    connect(form->pB_RF_PLOT_PHASE, &QPushButton::clicked, this, &TBuncherDlg::CmPlotRF);
    for (QRadioButton *b : {form->rB_RF_beam, form->rB_RF_manually}) connect(b, &QRadioButton::clicked, this, &TBuncherDlg::RBRF);
    connect(lengthCells[0], &QLineEdit::textChanged, this, &TBuncherDlg::ValidLengths);
    connect(lengthCells[2], &QLineEdit::textChanged, this, &TBuncherDlg::ValidLengths);
    connect(lengthCells[1], &QLineEdit::textChanged, this, &TBuncherDlg::ValidGap);
    for (QLineEdit *e : {form->edit_RF_Manually, form->edit_Buncher_TTF_Man, form->edit_RF_PHASE})
        connect(e, &QLineEdit::textChanged, this, &TBuncherDlg::make_static);
    for (QRadioButton *b : {form->rB_Buncher_TTF_Calc, form->rB_Buncher_TTF_Manually})
        connect(b, &QRadioButton::clicked, this, &TBuncherDlg::Cm_ttf);
    connect(form->cmb_Buncher_Tun, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &TBuncherDlg::CmCBtune);
    connect(form->pB_RF_OPTIMIZATION, &QPushButton::clicked, this, &TBuncherDlg::CmOptimizaton);
    connect(form->pB_tuneBuncher, &QPushButton::clicked, this, &TBuncherDlg::tuneBuncher);

    // Taken before the constructor's own writes to the block further down, so that CmCancel can
    // return to the state found on opening. A new editable quantity needs an entry here and one
    // there.
    saved.E = buncher->GetField();
    saved.U = buncher->GetVoltage();
    saved.La = buncher->DriftBefore;
    saved.gap = buncher->GetGap();
    saved.Lb = buncher->DriftAfter;
    saved.phase = buncher->Phase;
    saved.ownFrequency = buncher->OwnFrequency;
    saved.transit = buncher->GivenTransitFactor;
    saved.voltageMode = buncher->VoltageMode;
    saved.rfMode = buncher->FrequencyMode;
    saved.transitMode = buncher->TransitMode;
    saved.tuningMode = buncher->TuningMode;

    lengthCells[0]->setText(RfFixed(buncher->DriftBefore, 4));
    lengthCells[1]->setText(RfFixed(buncher->GetGap(), 4));
    lengthCells[2]->setText(RfFixed(buncher->DriftAfter, 4));
    // Adding the first item to an empty combo box makes it current and emits
    // currentIndexChanged(0). With ready false CmCBtune ignores that, so the block's mode is still
    // intact when the next line reads it.
    for (const char *name : TuningNames) form->cmb_Buncher_Tun->addItem(name);
    form->cmb_Buncher_Tun->setCurrentIndex(std::clamp(int(buncher->TuningMode), 0, 3));
    form->edit_RF_PHASE->setText(RfFixed(buncher->Phase, 2));
    form->edit_RF_Manually->setText(RfFixed(buncher->OwnFrequency, 2));
    form->label_RFbeam->setText(RfFixed(Projectile ? Projectile->rfFrequency : 0, 2));
    (buncher->FrequencyMode == 0 ? form->rB_RF_beam : form->rB_RF_manually)->setChecked(true);

    // Energies and times of the setting fragment at the buncher's entrance:
    // at the enabled block before it.
    const Arrival a = SettingFragmentArrival(BLOCK::PrevEnabled(buncher));
    // Index 1 is the central energy E; 0 and 2 are E-dE and E+dE, 3 and 4 are E-dE/2 and E+dE/2.
    // The form shows the first three, the plots use all five.
    arrivals = BuncherArrivalTable(a.E, a.dE, a.T, a.dT);

    (buncher->TransitMode == 0 ? form->rB_Buncher_TTF_Calc : form->rB_Buncher_TTF_Manually)->setChecked(true);
    // The mode is switched to 0 for this one call so that the label shows the calculated factor
    // even when the block uses the manual one, and is put back right after.
    const int transitMode = buncher->TransitMode;
    buncher->TransitMode = 0;
    form->label_Buncher_TTF_Calc->setText(RfFixed(buncher->TransitFactor(arrivals.energy[1]), 3));
    buncher->TransitMode = transitMode;
    form->edit_Buncher_TTF_Man->setText(RfFixed(buncher->GivenTransitFactor, 3));
    form->edit_RF_Manually->setEnabled(buncher->FrequencyMode == 1);
    form->edit_Buncher_TTF_Man->setEnabled(buncher->TransitMode == 1);
    // The buncher's construction mode is not changed here.
    for (QGroupBox *g : {gB_CalcFrom, gB_OtherBlocks, gB_MatrCalc, gB_SE})
        if (g) g->hide();
    ReservePanelRoom(form->widget_properties_base);

    // independentRow tells which of the two quantities is given, the other following from it. Only
    // 0 and 1 are valid indices of rows.
    if (independentRow >= 0 && independentRow < 2) rows[independentRow].selector->setChecked(true);
    ReloadFromBlock();
    // From here on the slots act. Everything before had to be in place, since make_static at the
    // end reads the cells back into the block and fills the result labels.
    ready = true;
    TBlockBaseDlg::RB2();
    buncher->SetVoltageMode(independentRow == 1);
    ValidTweak();
    make_static();
}

// The form object is a plain struct outside Qt's ownership, so it is deleted by hand; the widgets
// it points to are deleted with the dialog.
TBuncherDlg::~TBuncherDlg() { delete form; }

void TBuncherDlg::resizeEvent(QResizeEvent *event)
{
    TRfDeviceDlg::resizeEvent(event);
    FitBasePanel(form->widget_properties_base);
}

void TBuncherDlg::keyPressEvent(QKeyEvent *event)
{
    TRfDeviceDlg::keyPressEvent(event);
}

// Replaces the five arrival energies and times and refreshes the table, which would otherwise
// still show the ions of the old arrivals.
void TBuncherDlg::SetArrivals(double E, double dE, double T, double dT)
{
    arrivals = BuncherArrivalTable(E, dE, T, dT);
    make_static();
}

void TBuncherDlg::ShowMatrixMode()
{
    TBlockBaseDlg::ShowMatrixMode();
    make_static();
}

// Takes the manual cells into the block, then follows three ions through the buncher. Each row
// builds on the one before: the arrival time gives the time at the gap, that gives the phase, and
// tracking gives the final energy. Slots that change the block call this last, so that the labels
// match its new state.
void TBuncherDlg::make_static()
{
    if (!ready) return;
    // A cell without a number in its range leaves the block's value as it is
    // (OK names it): read as 0 it would tune the buncher to nothing asked for.
    TakeCellNumber(form->edit_RF_Manually, Ranges::Frequency, buncher->OwnFrequency);
    TakeCellNumber(form->edit_Buncher_TTF_Man, Ranges::Fraction, buncher->GivenTransitFactor);
    TakeCellNumber(form->edit_RF_PHASE, Ranges::Degrees, buncher->Phase);
    // Read only after the cells have been taken, so that a frequency just typed counts in the
    // phases below.
    const double omega = buncher->AngularFrequency();
    for (int c = 0; c < 3; ++c) {
        valueLabels[0][c]->setText(RfFixed(arrivals.energy[c], 2));
        gapTime[c] = BuncherGapTime(arrivals.time[c], buncher->DriftBefore, buncher->GetGap(), arrivals.energy[c]);
        valueLabels[1][c]->setText(RfFixed(gapTime[c], 1));
        gapPhase[c] = BuncherArrivalPhase(gapTime[c], omega, buncher->Phase);
        valueLabels[2][c]->setText(RfFixed(gapPhase[c], 1));
        // Without a setting fragment there is nothing to track and the final energy stays 0.
        finalEnergy[c] = 0;
        if (SettingFragment) {
            // A new copy for each column, so that no ion starts from what an earlier tracking may
            // have left in it.
            Creglage ion(*SettingFragment);
            finalEnergy[c] = buncher->TrackIon(ion, arrivals.energy[c], arrivals.time[c]);
        }
        // The codes of an ion that did not come through are no energies.
        valueLabels[3][c]->setText(IsBuncherTrackCode(finalEnergy[c]) ? QString("lost") : RfFixed(finalEnergy[c], 2));
    }
}

// Only a usable number changes the gap; the local copy starts from the present value. Field and
// voltage are then both read back, because changing the gap at a fixed field changes the voltage,
// and the reverse.
void TBuncherDlg::ValidGap()
{
    if (!ready) return;
    double gap = buncher->GetGap();
    if (TakeCellNumber(lengthCells[1], RfGapCell, gap)) buncher->SetGap(gap);
    // The given quantity stays; the other row shows what the gap made of it.
    const bool wasReady = ready;
    // Setting the spin boxes emits their signals; with ready false the dialog's slots do not take
    // these values for user input.
    ready = false;
    rows[0].value = buncher->GetField();
    rows[1].value = buncher->GetVoltage();
    rows[0].spin->setValue(rows[0].value);
    rows[1].spin->setValue(rows[1].value);
    ready = wasReady;
    RecalculateRows(independentRow);
    make_static();
}

// Takes both drifts whichever cell was edited. SetLength has to come after them so that it works
// with the new values; CmCancel keeps the same order.
void TBuncherDlg::ValidLengths()
{
    if (!ready) return;
    TakeCellNumber(lengthCells[0], Ranges::Length, buncher->DriftBefore);
    TakeCellNumber(lengthCells[2], Ranges::Length, buncher->DriftAfter);
    buncher->SetLength(0, false);
    make_static();
}

// Mode 0 takes the beam's frequency, mode 1 the typed one, and the cell can be edited only in mode
// 1. The table is refreshed because the phases depend on the frequency.
void TBuncherDlg::RBRF()
{
    if (!ready) return;
    buncher->FrequencyMode = form->rB_RF_beam->isChecked() ? 0 : 1;
    form->edit_RF_Manually->setEnabled(buncher->FrequencyMode == 1);
    make_static();
}

// Mode 0 uses the calculated transit-time factor, mode 1 the typed one. The label with the
// calculated value is filled only by the constructor and does not follow later changes.
void TBuncherDlg::Cm_ttf()
{
    if (!ready) return;
    buncher->TransitMode = form->rB_Buncher_TTF_Calc->isChecked() ? 0 : 1;
    form->edit_Buncher_TTF_Man->setEnabled(buncher->TransitMode == 1);
    make_static();
}

// Only stores the mode: the table does not depend on it, and the phase stays until the next
// tuning. A combo box reports -1 when nothing is selected, hence the range test.
void TBuncherDlg::CmCBtune(int index)
{
    if (!ready || index < 0 || index > 3) return;
    buncher->TuningMode = index;
}

// The base class handles the slits first; the table is then refreshed for whatever that changed in
// the block.
void TBuncherDlg::CmSlits()
{
    TBlockBaseDlg::CmSlits();
    make_static();
}

// Without a setting fragment the result still has its phases, 4 degrees apart (j = 10 gives 40),
// but each point is marked invalid, so ValidCurve finds nothing to copy. A null progress runs the
// scan without a callback.
BuncherPhaseScan TBuncherDlg::ScanPhase(TGraph *progress)
{
    if (!SettingFragment) {
        BuncherPhaseScan none;
        for (int j = 0; j < BuncherPhaseScan::Points; ++j) {
            none.phase[j] = 4.0 * j;
            none.valid[j] = false;
        }
        return none;
    }
    Creglage ion(*SettingFragment);
    if (!progress) return ScanBuncherPhase(*buncher, ion, arrivals, buncher->TuningMode);
    return ScanBuncherPhase(*buncher, ion, arrivals, buncher->TuningMode,
                            [progress](int percent) { progress->SetProgress(percent); });
}

// Sets the Brho from upstream, scans the phase and puts the tuned phase into both the block and
// its cell. When the scan finds none, block and cell keep the old phase.
void TBuncherDlg::tuneBuncher()
{
    const bool wasReady = ready;
    // Writing the phase cell below emits textChanged; holding ready back avoids a refresh in the
    // middle, and the single call at the end does it.
    ready = false;
    SetBrhoFromUpstream(buncher);
    const BuncherPhaseScan s = ScanPhase();
    if (s.tuned) {
        tunedPhase = s.tunedPhase;
        buncher->Phase = tunedPhase;
        form->edit_RF_PHASE->setText(RfFixed(tunedPhase, 2));
    }
    ready = wasReady;
    make_static();
}

// Draws final energy and energy spread against phase, and energy and voltage along the gap. The
// tuned phase is only remembered and reported here; unlike tuneBuncher, this does not put it into
// the block or the cell, and the gap curves use the block's own phase.
void TBuncherDlg::CmPlotRF()
{
    auto *graph = new TGraph(nullptr, 1, 1);
    lastPlot = graph;
    graph->show();
    graph->SetTitle("RF  buncher");
    graph->ShowProgress();
    const BuncherPhaseScan s = ScanPhase(graph);
    if (s.tuned) tunedPhase = s.tunedPhase;

    // The passage of each of the five ions at the block's own phase.
    const double U = buncher->GetVoltage();
    const double ttf = buncher->TransitFactor(arrivals.energy[1]);
    const double gap = buncher->GetGap();
    std::vector<distribution2> along, voltage;
    double alongLo = 1e50, alongHi = -1e50;
    // The profiles are read from the buncher itself, so they are copied directly after each
    // tracking, before the next ion is tracked. Ions that do not come through are left out, so
    // there can be fewer than five curves.
    for (int k = 0; k < 5 && SettingFragment; ++k) {
        Creglage ion(*SettingFragment);
        const double f = buncher->TrackIon(ion, arrivals.energy[k], arrivals.time[k]);
        if (IsBuncherTrackCode(f) || !buncher->EnergyAlong || !buncher->SineAlong) continue;
        const distribution &e = *buncher->EnergyAlong;
        distribution2 a(e.first, e.last, e.n), v(e.first, e.last, e.n);
        // The last index n is included: a profile has n + 1 points.
        for (int i = 0; i <= e.n; ++i) {
            a.x[i] = v.x[i] = e.Abscissa(i);
            a.values[i] = e.values[i];
            // Per kV of U: the plot scales each curve by its weight U.
            v.values[i] = ttf * buncher->SineAlong->values[i];
            alongLo = std::min(alongLo, a.values[i]);
            alongHi = std::max(alongHi, a.values[i]);
        }
        a.ResetStatistics();
        v.ResetStatistics();
        along.push_back(std::move(a));
        voltage.push_back(std::move(v));
    }
    graph->HideProgress();
    graph->CreatePlots(4, false);

    double phi = buncher->Phase;
    // Brings a negative phase onto the axis, which runs from -1 to 361: -30 is marked at 330.
    if (phi < 0) phi += 360;
    // In the order of the legends: <E>, <E>-dE/2, <E>+dE/2, <E>-dE, <E>+dE.
    const int order[5] = {1, 3, 4, 0, 2};
    const char *energyLegends[5] = {"&lt;E&gt;", "&lt;E&gt;-dE/2", "&lt;E&gt;+dE/2", "&lt;E&gt;-dE", "&lt;E&gt;+dE"};
    const char *spreadLegends[4] = {"delta3 ", "delta3 mean", "delta5 ", "delta5 mean"};
    std::vector<distribution2> energies, spreads;
    for (int k : order) energies.push_back(ValidCurve(s, s.finalEnergy[k]));
    for (int m = 0; m < 4; ++m) spreads.push_back(ValidCurve(s, s.spread[m]));
    // The pointers are collected only now that the vectors are complete: a later push_back could
    // move the elements and leave the pointers dangling.
    std::vector<const distribution2 *> e5, s4, a5, v5;
    for (auto &d : energies) e5.push_back(&d);
    for (auto &d : spreads) s4.push_back(&d);
    for (auto &d : along) a5.push_back(&d);
    for (auto &d : voltage) v5.push_back(&d);
    // Energies are plotted as they are, with weight 1; the voltage curves were stored per kV and
    // get their size from the weight U.
    const double ones[5] = {1, 1, 1, 1, 1};
    const double uWeights[5] = {U, U, U, U, U};

    // A minimum or maximum still near 1e50 in size means that no value was seen, and the axis
    // falls back to 0 to 1. Otherwise 0.2 is added on each side: a minimum of 5.1 starts the axis
    // at 4.9, and one of 0.1 starts it at 0, not below.
    const double eLo = s.energyMin < 1e49 ? std::max(s.energyMin - 0.2, 0.0) : 0;
    const double eHi = s.energyMax > -1e49 ? s.energyMax + 0.2 : 1;
    const double sLo = s.spreadMin < 1e49 ? std::max(s.spreadMin - 0.2, 0.0) : 0;
    const double sHi = s.spreadMax > -1e49 ? s.spreadMax + 0.2 : 1;
    const double aLo = alongLo < 1e49 ? alongLo - 0.2 : 0, aHi = alongHi > -1e49 ? alongHi + 0.2 : 1;
    // Leaves 5 per cent above the amplitude: U = 100 kV with a factor of 0.8 gives an axis of -84
    // to 84. A zero or negative product would give an empty or reversed axis, so 1 is used
    // instead.
    const double vHalf = U * ttf > 0 ? 1.05 * U * ttf : 1;
    // A tight margin (mode 1): the energies differ by a few per cent of their size.
    graph->SetupPlot(0, 0, 1000, 500, 500, 1, -1, 361, eLo, eHi, false, true, false);
    graph->SetupPlot(1, 500, 1000, 1000, 500, 1, -0.0001, 1.0001 * gap, aLo, aHi, false, true, false);
    graph->SetupPlot(2, 0, 500, 500, 0, 1, -1, 361, sLo, sHi, false, true, false);
    graph->SetupPlot(3, 500, 500, 1000, 0, 1, -0.0001, 1.0001 * gap, -vHalf, vHalf, false, true, false);
    char note[96];
    // The four plots are reached by index, so nothing is drawn unless CreatePlots made exactly
    // four.
    if (graph->plots.size() == 4) {
        TMyPlot *p0 = graph->plots[0], *p1 = graph->plots[1], *p2 = graph->plots[2], *p3 = graph->plots[3];
        p0->SetXYCurves(int(e5.size()), e5.data(), energyLegends, ones, 0, true, 0, false);
        p0->SetAxisTitles("Phase shift [deg]", "Energy (MeV/u)");
        p0->SetXMarker(0.001, phi);
        p0->SetYMarker(0.001, arrivals.energy[1]);
        p0->SetNote("Final Energy = f (phase)");
        p2->SetXYCurves(int(s4.size()), s4.data(), spreadLegends, ones, 0, true, 0, false);
        p2->SetAxisTitles("Phase shift [deg]", "d_E (MeV/u)");
        p2->SetXMarker(0.001, phi);
        p2->SetNote("Final d_Energy = f (phase)");
        if (!a5.empty()) p1->SetXYCurves(int(a5.size()), a5.data(), energyLegends, ones, 0, true, 0, false);
        p1->SetAxisTitles("Gap Z-Position [m]", "Energy (MeV/u)");
        p1->SetXMarker(0.0001, gap / 2);
        p1->SetYMarker(0.001, arrivals.energy[1]);
        std::snprintf(note, sizeof note, "Energy(t) = f(Xgap); phase=%.0f deg", phi);
        p1->SetNote(note);
        // Drawn only for a positive voltage: the weights are U.
        if (!v5.empty() && U > 0) p3->SetXYCurves(int(v5.size()), v5.data(), energyLegends, uWeights, 0, true, 0, false);
        p3->SetAxisTitles("Gap Z-Position [m]", "Voltage (kV)");
        p3->SetXMarker(0.0001, gap / 2);
        p3->SetYMarker(0.001, 0);
        std::snprintf(note, sizeof note, "V(t) = f(Xgap); phase=%.0f deg", phi);
        p3->SetNote(note);
    }
    char line[200];
    graph->SetInfoLine(FormatSettingsSummaryHtml(0, true), 0);
    if (s.tuned)
        std::snprintf(line, sizeof line, "Tuning mode : \"%s\"; &nbsp;  minimum  at Phase = %.2f deg",
                      TuningNames[std::clamp(int(buncher->TuningMode), 0, 3)], s.tunedPhase);
    else
        std::snprintf(line, sizeof line, "Tuning mode : \"%s\"; &nbsp;  no phase lets all ions through",
                      TuningNames[std::clamp(int(buncher->TuningMode), 0, 3)]);
    graph->SetInfoLine(line, 1);
    // The voltage is held in kV and the gap in metres; dividing by 1000 turns 1500 kV into 1.50
    // MV.
    std::snprintf(line, sizeof line, "RF buncher : U = %.2f MV;&nbsp; Gap = %.2f m;&nbsp;  RF = %.1f MHz", U / 1000,
                  gap, buncher->GetFrequency());
    graph->SetInfoLine(line, 2);
    graph->ShowGraph(2);
}

// Maps the tuning figure over phase and voltage and reports its minimum in the info line. The
// result stays in voltageScan; no cell of the form is changed by it.
void TBuncherDlg::CmOptimizaton()
{
    auto *graph = new TGraph(nullptr, 25, 1);
    lastPlot = graph;
    graph->show();
    graph->SetTitle("RF buncher optimization (Phase & Voltage)");
    graph->ShowProgress();
    // Emptied first, so that without a setting fragment the map stays blank and does not show the
    // cells of an earlier scan.
    voltageScan = BuncherVoltageScan();
    if (SettingFragment) {
        Creglage ion(*SettingFragment);
        voltageScan = ScanBuncherPhaseVoltage(*buncher, ion, arrivals, buncher->TuningMode,
                                              [graph](int percent) { graph->UpdateProgress(percent); });
    }
    graph->HideProgress();
    graph->CreatePlots(1, false);
    // Half of a 4-degree phase step, so the cells touch. The voltage axis runs from 0.001 to three
    // times the present voltage plus half a cell at each end: U0 = 100 with dV = 10 gives about -5
    // to 305.
    const double halfPhase = 2, U0 = buncher->GetVoltage(), dV = voltageScan.dV;
    graph->SetupPlot(0, 0, 1000, 900, 0, 2, -halfPhase, 360 + halfPhase, 0.001 - dV / 2, 3 * U0 + dV / 2, false, true,
                     false);
    const size_t n = voltageScan.value.size();
    // An empty scan has no cells to hand over, and plots[0] exists only if a plot was made.
    if (!graph->plots.empty() && n > 0) {
        std::vector<double> hx(n, halfPhase), hy(n, dV / 2);
        TMyPlot *plot = graph->plots[0];
        plot->SetCells(int(n), voltageScan.x.data(), hx.data(), voltageScan.y.data(), hy.data(),
                       voltageScan.value.data(), false, 0, nullptr, nullptr);
        plot->SetAxisTitles("Phase (deg)", "Voltage (kV)");
        plot->SetValueUnit("");
    }
    char line[240];
    graph->SetInfoLine(FormatSettingsSummaryHtml(0, true), 0);
    const char *mode = TuningNames[std::clamp(int(buncher->TuningMode), 0, 3)];
    if (voltageScan.found)
        std::snprintf(line, sizeof line,
                      "Tuning mode : \"%s\"; &nbsp; minimum = %.3e at Phase = %.1f deg  &  Voltage = %.2f kV", mode,
                      voltageScan.minimum, voltageScan.minimumPhase, voltageScan.minimumVoltage);
    else
        std::snprintf(line, sizeof line, "Tuning mode : \"%s\"; &nbsp; no cell lets all ions through", mode);
    graph->SetInfoLine(line, 1);
    std::snprintf(line, sizeof line, "RF buncher :   U = %.2f kV; &nbsp;    Gap = %.2f cm; &nbsp;  RF = %.1f MHz", U0,
                  buncher->GetGap() * 100, buncher->GetFrequency());
    graph->SetInfoLine(line, 2);
    graph->ShowGraph(2);
}

// The values are already in the block, since the slots write them as the user types, so nothing is
// copied here. A failed check returns before the base class's CmOk is reached.
void TBuncherDlg::CmOk()
{
    // A cell left without a number in its range has not been taken (the
    // block keeps its value): named here rather than passed over. The ranges
    // are those the project file reads the values with.
    if (!CellsHoldNumbers(this, {{lengthCells[0], Ranges::Length, "La"},
                                 {lengthCells[1], RfGapCell, "L (gap)"},
                                 {lengthCells[2], Ranges::Length, "Lb"},
                                 {form->edit_RF_PHASE, Ranges::Degrees, "Phase shift"},
                                 {form->edit_RF_Manually, Ranges::Frequency, "RF (MHz), manually"},
                                 {form->edit_Buncher_TTF_Man, Ranges::Fraction, "ttf, manually"}}))
        return;
    TBlockBaseDlg::CmOk();
}

// The edits went straight into the block, so cancelling has to write each saved value back before
// the base class takes over. SetLength follows the two drifts because it must see the restored
// ones.
void TBuncherDlg::CmCancel()
{
    buncher->SetVoltageMode(saved.voltageMode != 0);
    buncher->SetVoltage(saved.U);
    buncher->SetField(saved.E);
    buncher->SetGap(saved.gap);
    buncher->DriftBefore = saved.La;
    buncher->DriftAfter = saved.Lb;
    buncher->SetLength(0, false);
    buncher->FrequencyMode = saved.rfMode;
    buncher->Phase = saved.phase;
    buncher->TransitMode = saved.transitMode;
    buncher->OwnFrequency = saved.ownFrequency;
    buncher->GivenTransitFactor = saved.transit;
    buncher->TuningMode = saved.tuningMode;
    TBlockBaseDlg::CmCancel();
}

void TBuncherDlg::CmHelp() { OpenWebSitePage("9_4/buncher/9_4_87_buncher.pdf"); }

void TBuncherDlg::RB2()
{
    TRfDeviceDlg::RB2();
}
