/*
 * Drives the panel of an RF kicker block and computes the numbers and curves shown in it. The
 * constructor snapshots the block, fills the cells and then lets the slots work; from there an
 * edit writes to the block and ends, in most slots, in make_static, which reads the frequency and
 * phase cells back and recomputes phases, positions, dispersion and slit texts from the three
 * columns in table. SetArrivals must have filled the energies and times of those columns before
 * the profile, the largest deflection or the panel mean anything. The plotting and optimisation
 * code borrows the live block, changing its phase, rule or slits for a while and putting them
 * back.
 */
#include "dialogs/blocks/rf/tkicker_dlg.h"

#include "core/distributions/distribution.h"
#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/numerics/polynomial_fit.h"
#include "core/state/globals.h"
#include "dialogs/blocks/rf/trfopt_dlg.h"
#include "files/global_state.h"
#include "files/setting_ranges.h"
#include "optics/block.h"
#include "optics/block_kicker.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "transmission/fragment_observables.h"
#include "transmission/summaries.h"
#include "transmission/tuning.h"
#include "views/main_window_link.h"
#include "widgets/number_edits.h"

#include "ui_tkicker_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double TwoPi = 6.28318530717959;

} // namespace

// The angle is brought into one turn in two steps: a negative one is lifted by enough whole turns,
// then the whole turns are cut off. At 10 MHz and T = 125 ns the wave has turned by 450 degrees; a
// shift of 30 leaves 420, shown as 60, while a shift of 500 leaves -50, shown as 310.
double KickerArrivalPhase(double timeNs, double omega, double phaseShiftDeg)
{
    double x = timeNs * 1e-9 * omega - DegToRad(phaseShiftDeg);
    // An infinite or undefined time or frequency gives phase 0, so the folding below works on
    // finite numbers.
    if (!std::isfinite(x)) return 0;
    if (x < 0) x += TwoPi * std::ceil(-x / TwoPi);
    x -= TwoPi * std::trunc(x / TwoPi);
    return RadToDeg(x);
}

// Fits position against momentum with a first-order polynomial and scales its slope by one per
// cent of the central momentum. A slope of 0.5 mm per MeV/c at 2000 MeV/c gives 0.5 * 2000 / 100 =
// 10 mm per per cent. A failed fit or a result that is not finite gives 0.
double KickerDispersion(const KickerColumn columns[3])
{
    double p[3], x[3], coef[2] = {0, 0};
    for (int i = 0; i < 3; ++i) {
        p[i] = columns[i].momentum;
        x[i] = columns[i].position;
    }
    // Three equal momenta leave the slope undefined. This is also the case without a setting
    // fragment, when make_static leaves the three momenta at 0.
    if (p[0] == p[1] && p[1] == p[2]) return 0;
    double rel = 0, abs = 0;
    if (PolynomialLeastSquares(p, x, nullptr, coef, 3, 1, 0, rel, abs) != 1) return 0;
    const double d = coef[1] * columns[1].momentum / 100;
    return std::isfinite(d) ? d : 0;
}

// Edges of -10 and 30 give centre 10 and half-size 20. The absolute value keeps the half-size
// positive if the edges come in the opposite order.
void KickerSlitTexts(const SlitInterval &slits, QString &centre, QString &halfSize)
{
    if (!slits.Use) {
        centre = halfSize = "no slits";
        return;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", (slits.PlusEdge + slits.MinusEdge) / 2);
    TrimNumberText(text, 0);
    centre = QString::fromLatin1(text);
    std::snprintf(text, sizeof text, "%.2f", std::fabs(slits.PlusEdge - slits.MinusEdge) / 2);
    TrimNumberText(text, 0);
    halfSize = QString::fromLatin1(text);
}

TKickerDlg::TKickerDlg(QWidget *parent, BLOCK_Kicker *block)
    : TRfDeviceDlg(parent, block, block, 5), kicker(block), form(new Ui::TKickerDlg)
{
    // The slots are connected below, before the cells are filled. While ready is false the edit
    // slots return early, so filling one cell cannot read the still empty neighbouring cells into
    // the block.
    ready = false;
    // The slits of both planes are kept, since the plane may be switched while the dialog is open
    // and CmCancel restores both.
    saved.slitsX.Assign(block->ApertureX.Slits);
    saved.slitsY.Assign(block->ApertureY.Slits);
    form->setupUi(this);
    PlaceBasePanel(form->widget_properties_base);
    ReservePanelRoom(form->widget_properties_base);

    SetRfCellValidator(form->edit_BAFF, 0, 1000);
    for (QLineEdit *e : {form->edit_RF_LA, form->edit_RF_L, form->edit_RF_LB}) SetRfCellValidator(e, 0, 100);
    SetRfCellValidator(form->edit_RF_PHASE, 0, 1000);
    SetRfCellValidator(form->edit_RF_Manually, 0, 1000);

    SetUpValueRows(form->rB_BW_E, form->sB_E, form->label_dimE, form->rB_BW_U, form->sB_U, form->label_dimU);
    FindPanelLabels(valueLabels, "_2");
    cmb_KickerSelect = form->cmb_KickerSelect;
    // The position in this array is the value stored in TuneOnPosition: 0M is 0, 0P is 1, MIN is
    // 2, MAX is 3, ManM is 4 and ManP is 5. CmShowAutoSlits and CmOptimizaton rely on this order.
    QRadioButton *rules[6] = {form->rB_RFtuning_0M,  form->rB_RFtuning_0P,   form->rB_RFtuning_MIN,
                              form->rB_RFtuning_MAX, form->rB_RFtuning_ManM, form->rB_RFtuning_ManP};
    std::copy(rules, rules + 6, ruleButtons);

    connect(form->pbOk, &QPushButton::clicked, this, &TKickerDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TKickerDlg::CmCancel);
    connect(form->pbHelp, &QPushButton::clicked, this, &TKickerDlg::CmHelp);
    for (QRadioButton *b : {form->rB_RF_beam, form->rB_RF_manually}) connect(b, &QRadioButton::clicked, this, &TKickerDlg::RBRF);
    for (QRadioButton *b : {form->rB_X, form->rB_Y}) connect(b, &QRadioButton::clicked, this, &TKickerDlg::RBXY);
    for (QLineEdit *e : {form->edit_RF_LA, form->edit_RF_L, form->edit_RF_LB})
        connect(e, &QLineEdit::textChanged, this, &TKickerDlg::ValidLengths);
    connect(form->edit_RF_Manually, &QLineEdit::textChanged, this, &TKickerDlg::make_static);
    connect(form->edit_RF_PHASE, &QLineEdit::textChanged, this, &TKickerDlg::make_static);
    connect(form->edit_BAFF, &QLineEdit::textChanged, this, &TKickerDlg::ValidGap);
    connect(form->pB_OPTIMIZATION, &QPushButton::clicked, this, &TKickerDlg::CmOptimizaton);
    connect(cmb_KickerSelect, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &TKickerDlg::CmCB_Block);
    for (QRadioButton *b : ruleButtons) connect(b, &QRadioButton::clicked, this, &TKickerDlg::CmRBposition);
    connect(form->cB_KickerSetAutomatically, &QCheckBox::clicked, this, &TKickerDlg::CmAutoSlits);
    connect(form->pB_RFplotPhase, &QPushButton::clicked, this, &TKickerDlg::CmPlotRF);
    for (QRadioButton *b : {form->rB_RF_TuningTunePhase, form->rB_RF_TuningTunePosition})
        connect(b, &QRadioButton::clicked, this, &TKickerDlg::CmRBTune);
    connect(form->pB_tuneKicker, &QPushButton::clicked, this, &TKickerDlg::tuneKicker);
    ConnectToMainWindow(this, SIGNAL(sendMakeRFfitFile()), SLOT(CmMakeRFfitFile()));
    ConnectToMainWindow(this, SIGNAL(sendRFoptimizatonWork()), SLOT(CmRFoptimizatonWork()));
    ConnectToMainWindow(this, SIGNAL(sendRefresh()), SLOT(CmRefresh()));

    // The snapshot is taken before the first handler that writes to the block runs, and CmCancel
    // writes these values back. A new editable property needs a line here and one there.
    saved.E = kicker->GetField();
    saved.U = kicker->GetVoltage();
    saved.gap = kicker->GetGap();
    saved.La = kicker->DriftBefore;
    saved.L = kicker->ElectrodeLength;
    saved.Lb = kicker->DriftAfter;
    saved.phase = kicker->Phase;
    saved.ownFrequency = kicker->OwnFrequency;
    saved.plane = kicker->Plane;
    saved.voltageMode = kicker->VoltageMode;
    saved.rfMode = kicker->FrequencyMode;
    saved.tuningMode = kicker->TuningMode;
    saved.rule = kicker->TuneOnPosition;
    saved.autoSlits = kicker->AutoSetSlits;
    saved.mode = kicker->ConstructionMode;

    // The selection block: this block or an enabled block after it.
    cmb_KickerSelect->addItem(QString::fromLocal8Bit(block->name ? block->name : ""));
    // Entry 0 of the list is this block and entry k is the k-th enabled block after it. CmCB_Block
    // walks the same chain to turn an index into a block, so both must count alike.
    int found = kicker->CalculateFor.IsBlock(block) ? 0 : -1;
    int k = 1;
    for (BLOCK *b = BLOCK::NextEnabled(block); b; b = BLOCK::NextEnabled(b), ++k) {
        cmb_KickerSelect->addItem(QString::fromLocal8Bit(b->name ? b->name : ""));
        if (kicker->CalculateFor.IsBlock(b)) found = k;
    }
    if (found < 0) {
        kicker->CalculateFor.SetBlock(nullptr);
        selectionIndex = 0;
        saved.selection = nullptr;
    } else {
        selectionIndex = found;
        saved.selection = kicker->CalculateFor.FindBlock();
    }
    // CmCB_Block may be signalled here, but it returns because ready is still false, so filling
    // the list does not rewrite the selection.
    cmb_KickerSelect->setCurrentIndex(selectionIndex);

    form->edit_RF_LA->setText(RfFixed(kicker->DriftBefore, 4));
    form->edit_RF_L->setText(RfFixed(kicker->ElectrodeLength, 4));
    form->edit_RF_LB->setText(RfFixed(kicker->DriftAfter, 4));
    form->edit_RF_PHASE->setText(RfFixed(kicker->Phase, 2));
    form->edit_RF_Manually->setText(RfFixed(kicker->OwnFrequency, 2));
    form->edit_BAFF->setText(RfFixed(kicker->GetGap(), 2));
    form->label_RFbeam->setText(RfFixed(Projectile ? Projectile->rfFrequency : 0, 2));
    (kicker->Plane == 0 ? form->rB_X : form->rB_Y)->setChecked(true);
    (kicker->FrequencyMode == 0 ? form->rB_RF_beam : form->rB_RF_manually)->setChecked(true);
    (kicker->TuningMode == 0 ? form->rB_RF_TuningTunePhase : form->rB_RF_TuningTunePosition)->setChecked(true);
    form->cB_KickerSetAutomatically->setChecked(kicker->AutoSetSlits == 1);
    if (kicker->TuneOnPosition >= 0 && kicker->TuneOnPosition < 6) ruleButtons[kicker->TuneOnPosition]->setChecked(true);

    // Energies and times of the setting fragment at this block, once.
    const Arrival a = SettingFragmentArrival(block);
    // The energy and time labels are filled now; the make_static at the end of SetArrivals returns
    // at once, and the phase and position rows wait for the calls at the end of the constructor.
    SetArrivals(a.E, a.dE, a.T, a.dT);
    gB_CalcFrom->setEnabled(false);
    gB_OtherBlocks->setEnabled(false);

    if (independentRow >= 0 && independentRow < 2) rows[independentRow].selector->setChecked(true);
    ReloadFromBlock();
    // From here the handlers take effect. They are called by hand below because setting the
    // buttons above left the block and the enabled states untouched; RBRF also brings the first
    // full make_static of this constructor's own calls.
    ready = true;
    TBlockBaseDlg::RB2();
    kicker->SetVoltageMode(independentRow == 1);
    RBRF();
    CmRBTune();
    ValidTweak();
}

// The form object is a plain holder without a Qt parent, so it is deleted here; the widgets it
// points to are children of the dialog and go with it.
TKickerDlg::~TKickerDlg() { delete form; }

void TKickerDlg::resizeEvent(QResizeEvent *event)
{
    TRfDeviceDlg::resizeEvent(event);
    FitBasePanel(form->widget_properties_base);
}

// Column 0 pairs the lowest energy with the latest time and column 2 the highest with the
// earliest. Both lower ends stop at 0: E = 5 with dE = 8 gives 0, 5 and 13, and T = 2 with dT = 3
// gives 5, 2 and 0.
void TKickerDlg::SetArrivals(double E, double dE, double T, double dT)
{
    table[0].energy = std::max(E - dE, 0.0);
    table[0].time = T + dT;
    table[1].energy = E;
    table[1].time = T;
    table[2].energy = E + dE;
    table[2].time = std::max(T - dT, 0.0);
    for (int c = 0; c < 3; ++c) {
        valueLabels[0][c]->setText(RfFixed(table[c].energy, 2));
        valueLabels[1][c]->setText(RfFixed(table[c].time, 2));
    }
    make_static();
}

// The plane comes from this kicker, whichever block is passed in. The result refers to the block's
// own slits, so changing it changes the block, which CmOptimizaton makes use of.
SlitInterval &TKickerDlg::PlaneSlits(BLOCK *b) const
{
    return kicker->Plane == 0 ? b->ApertureX.Slits : b->ApertureY.Slits;
}

void TKickerDlg::ShowMatrixMode()
{
    TBlockBaseDlg::ShowMatrixMode();
    make_static();
}

// The common end point of the edits. It reads the frequency and phase cells into the block each
// time, so code that sets kicker->Phase and wants to keep it must first write the new value into
// the cell, as tuneKicker does.
void TKickerDlg::make_static()
{
    if (!ready) return;
    // A cell without a number in its range leaves the block's value as it is
    // (OK names it): read as 0 it would tune the kicker to nothing asked for.
    TakeCellNumber(form->edit_RF_Manually, Ranges::Frequency, kicker->OwnFrequency);
    TakeCellNumber(form->edit_RF_PHASE, Ranges::Degrees, kicker->Phase);
    // Asked for after the manual frequency has been taken, so that an edit of that cell counts in
    // this same pass.
    const double omega = kicker->AngularFrequency();
    for (int c = 0; c < 3; ++c) {
        KickerColumn &col = table[c];
        col.phase = KickerArrivalPhase(col.time, omega, kicker->Phase);
        col.position = 0;
        col.momentum = 0;
        if (SettingFragment) {
            // A new copy for each column keeps the shared setting fragment, and the other columns,
            // free of changes made to the ion during the calculation.
            Creglage ion(*SettingFragment);
            col.position = kicker->Deflection(ion, col.energy, col.time, 0);
            // One position that is not finite would spoil the fitted line for all three points, so
            // it counts as 0.
            if (!std::isfinite(col.position)) col.position = 0;
            col.momentum = SettingFragment->MomentumFromEnergy(col.energy);
        }
        valueLabels[2][c]->setText(RfFixed(col.phase, 2));
        valueLabels[3][c]->setText(RfFixed(col.position, 2));
    }
    form->label_DISP->setText(RfFixed(KickerDispersion(table), 3));
    QString centre, half;
    KickerSlitTexts(PlaneSlits(kicker), centre, half);
    form->label_SLITS_CENTER->setText(centre);
    form->label_SLITS_SIZE->setText(half);
}

// The gap is reached through a getter and a setter, so the cell is read into a local copy and
// handed over when it holds a number in range. The rows are recalculated in either case.
void TKickerDlg::ValidGap()
{
    if (!ready) return;
    double gap = kicker->GetGap();
    if (TakeCellNumber(form->edit_BAFF, RfGapCell, gap)) kicker->SetGap(gap);
    RecalculateRows(independentRow);
}

void TKickerDlg::ValidLengths()
{
    if (!ready) return;
    const double oldL = kicker->ElectrodeLength;
    TakeCellNumber(form->edit_RF_LA, Ranges::Length, kicker->DriftBefore);
    TakeCellNumber(form->edit_RF_L, Ranges::Length, kicker->ElectrodeLength);
    TakeCellNumber(form->edit_RF_LB, Ranges::Length, kicker->DriftAfter);
    // In mode 1 the construction mode is set again when the electrode length has really changed;
    // an edit of the drifts alone skips this. It has to follow the three cells above so that it
    // meets the new lengths.
    if (kicker->ElectrodeLength != oldL && kicker->ConstructionMode == 1) kicker->SetConstructionMode(1);
    kicker->SetLength(0, false);
    make_static();
}

// Besides the deflection plane this changes which slits the panel shows, since PlaneSlits follows
// the plane.
void TKickerDlg::RBXY()
{
    if (!ready) return;
    kicker->Plane = form->rB_X->isChecked() ? 0 : 1;
    make_static();
}

// Mode 0 takes the beam's frequency and mode 1 the one typed in, so the manual cell can be edited
// in mode 1 alone.
void TKickerDlg::RBRF()
{
    if (!ready) return;
    kicker->FrequencyMode = form->rB_RF_beam->isChecked() ? 0 : 1;
    form->edit_RF_Manually->setEnabled(kicker->FrequencyMode == 1);
    make_static();
}

// Index 0 leaves the kicker itself selected and index 2 means the second enabled block after it.
// If the chain ends early, the walk stops and a null selection is stored.
void TKickerDlg::CmCB_Block(int index)
{
    if (!ready || index < 0) return;
    selectionIndex = index;
    BLOCK *b = kicker;
    for (int k = 0; k < index && b; ++k) b = BLOCK::NextEnabled(b);
    kicker->CalculateFor.SetBlock(b);
}

void TKickerDlg::CmAutoSlits()
{
    if (!ready) return;
    kicker->AutoSetSlits = form->cB_KickerSetAutomatically->isChecked() ? 1 : 0;
}

// The position rules matter when tuning on position (mode 1), so their buttons are greyed in phase
// mode; the slit option depends on both mode and rule and is refreshed last.
void TKickerDlg::CmRBTune()
{
    if (!ready) return;
    kicker->TuningMode = form->rB_RF_TuningTunePhase->isChecked() ? 0 : 1;
    for (QRadioButton *b : ruleButtons) b->setEnabled(kicker->TuningMode == 1);
    CmShowAutoSlits();
}

void TKickerDlg::CmRBposition()
{
    if (!ready) return;
    for (int i = 0; i < 6; ++i)
        if (ruleButtons[i]->isChecked()) {
            kicker->TuneOnPosition = i;
            break;
        }
    CmShowAutoSlits();
}

// Setting the slits automatically is offered for position tuning with rules 0 to 3; the two ManM
// and ManP rules, 4 and 5, disable it. The stored choice is not changed here.
void TKickerDlg::CmShowAutoSlits()
{
    form->cB_KickerSetAutomatically->setEnabled(kicker->TuningMode == 1 && kicker->TuneOnPosition < 4);
}

// The base version runs first, and the construction mode is read after it. Outside mode 0 the
// drifts are set to 0 through their cells: a changed text fires ValidLengths, which takes the
// zeros into the block. The explicit make_static covers cells that already read 0 and fire
// nothing.
void TKickerDlg::RBmethod()
{
    TBlockBaseDlg::RBmethod();
    if (!ready) return;
    const bool section = kicker->ConstructionMode == 0;
    form->edit_RF_LA->setEnabled(section);
    form->edit_RF_LB->setEnabled(section);
    if (!section) {
        form->edit_RF_LA->setText("0");
        form->edit_RF_LB->setText("0");
        make_static();
        cB_AllowRemote->setEnabled(false);
    }
}

void TKickerDlg::tuneKicker()
{
    SetBrhoFromUpstream(kicker);
    // Position tuning may have moved the phase. The cell must show it before make_static runs, or
    // the old text would be read back over the tuned value. Through the cell the phase is also
    // rounded to two decimals, such as 123.456 to 123.46.
    if (kicker->TuningMode == 1) form->edit_RF_PHASE->setText(RfFixed(kicker->Phase, 2));
    make_static();
}

// Steps the live block's phase through the points, since Deflection is not given the phase as an
// argument, and restores it at the end; a return added in between must restore it too. The
// energies and times come from table. Without a setting fragment the curves are 0 and no neighbour
// exists.
KickerProfile TKickerDlg::ComputeProfile(TGraph *progress)
{
    KickerProfile p;
    const double savedPhase = kicker->Phase;
    Creglage neighbour[3];
    if (SettingFragment) {
        const int Z = SettingFragment->Z, N = SettingFragment->N;
        for (int i = 0; i < 3; ++i) neighbour[i] = *SettingFragment;
        // The neighbours are the isotopes with one neutron fewer, the fragment itself and one
        // neutron more. With N = 0 there is none below, so that place takes Z + 1 with two
        // neutrons: Z = 1, N = 0 gives Z = 2, N = 2.
        if (N == 0)
            neighbour[0].Set(Z + 1, 2, -1);
        else
            neighbour[0].Set(Z, N - 1, -1);
        neighbour[2].Set(Z, N + 1, -1);
        for (int i = 0; i < 3; ++i) {
            const int code = neighbour[i].DecayModeCode();
            p.neighbourExists[i] = !(code < 1 || code == 15);
            p.neighbourZ[i] = neighbour[i].Z;
            p.neighbourN[i] = neighbour[i].N;
        }
    }
    const double angles[5] = {0, 0, 0, 1, -1};
    // Column of table used by each curve: the last two repeat the central energy and differ from
    // curve 1 in the angle alone, +1 and -1 mrad.
    const int columns[5] = {0, 1, 2, 1, 1};
    for (int k = 0; k < KickerProfile::Points; ++k) {
        if (progress) progress->SetProgress(100 * k / (KickerProfile::Points - 1));
        p.phase[k] = 10.0 * k;
        kicker->Phase = p.phase[k];
        for (int c = 0; c < 5; ++c) {
            p.curves[c][k] = 0;
            if (!SettingFragment) continue;
            Creglage ion(*SettingFragment);
            p.curves[c][k] = kicker->Deflection(ion, table[columns[c]].energy, table[columns[c]].time, angles[c]);
        }
        for (int i = 0; i < 3; ++i) {
            p.neighbours[i][k] = 0;
            if (!p.neighbourExists[i]) continue;
            Creglage ion(neighbour[i]);
            // The observables object is shared, so its setup is cleared and filled anew, running
            // from the target to this kicker. This happens for each existing neighbour at each
            // phase point, up to 3 * 37 = 111 times per profile.
            FragmentObservables &o = *observables;
            o.setup.Clear();
            o.setup.startBlock = TargetBlock;
            o.setup.stopBlock = o.setup.finalBlock = kicker;
            o.ion = &ion;
            o.energy = o.energySpread = -1;
            o.Calculate();
            // The pointer refers to the local ion, which ends with this pass of the loop, so it
            // must not stay in the shared object.
            o.ion = nullptr;
            Creglage at(neighbour[i]);
            p.neighbours[i][k] = kicker->Deflection(at, o.finalEnergy, o.tof > 0 ? o.tof : 0, 0);
        }
    }
    kicker->Phase = savedPhase;
    return p;
}

void TKickerDlg::CmPlotRF()
{
    auto *graph = new TGraph(nullptr, 1, 1);
    graph->show();
    graph->SetTitle("Spatial distribution after the RF separator");
    graph->ShowProgress();
    const KickerProfile p = ComputeProfile(graph);
    graph->HideProgress();
    graph->CreatePlots(2, false);

    // The plot reads "&lt;" and "&gt;" as its markup; an ampersand stays as written.
    const char *legends[5] = {"&lt;E&gt;-dE", "&lt;E&gt;", "&lt;E&gt;+dE", "&lt;E&gt; & angle =  1 mrad",
                              "&lt;E&gt; & angle = -1 mrad"};
    distribution curves[5], neighbours[3];
    // The limits start reversed, so a plot that receives neither points nor slits is recognised
    // below by lo > hi and gets the axis -1 to 1.
    double lo[2] = {1e50, 1e50}, hi[2] = {-1e50, -1e50};
    for (int c = 0; c < 5; ++c) {
        // 36 steps over 360 degrees give the 37 points of the profile, ten degrees apart, so index
        // k means the same phase in both.
        curves[c] = distribution(0, 360, 36, "x", "deg");
        for (int k = 0; k < KickerProfile::Points; ++k) {
            curves[c].values[k] = p.curves[c][k];
            lo[0] = std::min(lo[0], p.curves[c][k]);
            hi[0] = std::max(hi[0], p.curves[c][k]);
        }
    }
    QByteArray names[3];
    const char *neighbourLegends[3];
    double neighbourWeights[3];
    for (int i = 0; i < 3; ++i) {
        neighbours[i] = distribution(0, 360, 36, "x", "deg");
        Creglage n(p.neighbourZ[i], p.neighbourN[i], -1);
        // The names are held in this array because the legends are bare pointers into them; the
        // array has to live until SetDistributions has been called below.
        names[i] = QByteArray(n.GetName(10));
        neighbourLegends[i] = names[i].constData();
        // A missing neighbour keeps its place with weight 0, so the three curves, legends and
        // weights stay in step.
        neighbourWeights[i] = p.neighbourExists[i] ? 1 : 0;
        if (!p.neighbourExists[i]) continue;
        for (int k = 0; k < KickerProfile::Points; ++k) {
            neighbours[i].values[k] = p.neighbours[i][k];
            lo[1] = std::min(lo[1], p.neighbours[i][k]);
            hi[1] = std::max(hi[1], p.neighbours[i][k]);
        }
    }
    const SlitInterval &slits = PlaneSlits(kicker);
    for (int s = 0; s < 2; ++s) {
        // The slit edges widen the vertical range, so the slit marker is in view even when the
        // beam stays well inside it.
        if (slits.Use) {
            lo[s] = std::min({lo[s], slits.MinusEdge, slits.PlusEdge});
            hi[s] = std::max({hi[s], slits.MinusEdge, slits.PlusEdge});
        }
        if (lo[s] > hi[s]) lo[s] = hi[s] = 0;
        graph->SetupPlot(s, s == 0 ? 0 : 500, 1000, s == 0 ? 500 : 1000, 0, 0, -1, 361, lo[s] - 1, hi[s] + 1, false,
                         true, false);
    }
    const distribution *c5[5] = {&curves[0], &curves[1], &curves[2], &curves[3], &curves[4]};
    const double w5[5] = {1, 1, 1, 1, 1};
    const distribution *c3[3] = {&neighbours[0], &neighbours[1], &neighbours[2]};
    for (int s = 0; s < 2 && s < int(graph->plots.size()); ++s) {
        TMyPlot *plot = graph->plots[size_t(s)];
        if (s == 0) {
            plot->SetDistributions(5, c5, legends, w5, 0, true, 0, false);
            plot->SetNote(SettingFragment ? SettingFragment->GetName(10) : "");
        } else {
            plot->SetDistributions(3, c3, neighbourLegends, neighbourWeights, 0, true, 0, false);
            plot->SetNote("&lt;E&gt; & angle=0");
        }
        plot->SetAxisTitles("Phase shift [deg]", "Position [mm]");
        plot->SetXMarker(0.001, kicker->Phase);
        // The marker takes half-size and centre: edges of -10 and 30 are passed as 20 and 10.
        // Without slits it shrinks to a thin line at 0.
        if (slits.Use)
            plot->SetYMarker(std::fabs(slits.PlusEdge - slits.MinusEdge) / 2, (slits.PlusEdge + slits.MinusEdge) / 2);
        else
            plot->SetYMarker(0.001, 0);
    }
    graph->SetInfoLine(FormatSettingsSummaryHtml(0, true), 0);
    graph->SetInfoLine(FormatSettingsSummaryHtml(1, true), 1);
    char line[200];
    std::snprintf(line, sizeof line, "RFseparator: U=%.1fkV &nbsp;  Gap=%.1fmm &nbsp;  RF=%.1fMHz &nbsp;  L,Lb=%.2f,%.2fm",
                  kicker->GetVoltage(), kicker->GetGap(), kicker->GetFrequency(), kicker->ElectrodeLength,
                  kicker->DriftAfter);
    graph->SetInfoLine(line, 2);
    graph->ShowGraph(0);
}

// Scans 91 phases about 4 degrees apart at the central energy and time. The search starts from 0
// and compares signed values, so without a setting fragment, or with no positive deflection, the
// result is 0. The block's phase is borrowed and restored.
double TKickerDlg::LargestDeflection()
{
    const double savedPhase = kicker->Phase;
    double largest = 0;
    if (SettingFragment) {
        distribution d(0.001, 359.999, 90);
        for (int k = 0; k <= d.n; ++k) {
            kicker->Phase = d.first + k * d.step;
            Creglage ion(*SettingFragment);
            d.values[k] = kicker->Deflection(ion, table[1].energy, table[1].time, 0);
            if (std::isfinite(d.values[k])) largest = std::max(largest, d.values[k]);
        }
    }
    kicker->Phase = savedPhase;
    return largest;
}

void TKickerDlg::CmOptimizaton()
{
    emit sendMakeRFfitFile();
    const double largest = LargestDeflection();
    const int keptRule = kicker->TuneOnPosition;
    // In position mode a rule is replaced by the manual one of the same parity while the settings
    // dialog and the run last: 0 and 2 become 4, 1 and 3 become 5. The kept rule returns at the
    // end, also after a cancelled dialog or a missing selection block.
    if (kicker->TuningMode == 1) kicker->TuneOnPosition = keptRule % 2 == 0 ? 4 : 5;
    T_RFopt_Dlg settings(nullptr, kicker, largest);
    if (settings.exec() == QDialog::Accepted) {
        BLOCK *selection = kicker->CalculateFor.FindBlock();
        if (!selection) {
            QMessageBox::information(this, "RF separator optimization",
                                     "No selection block: choose the block for the optimization utility.");
        } else {
            hide();
            SlitInterval &slits = PlaneSlits(selection);
            SlitInterval copy(-20, 20, true);
            copy.Assign(slits);
            // The run varies the phase too (tuning mode 0): it comes back
            // with the slits.
            const double phase = kicker->Phase;
            // The selection block's slits are opened to 10000 on both sides for the run, so that
            // they do not cut the distribution under study. This changes the live block, hence the
            // copy taken above.
            slits.Use = 1;
            slits.SetSymmetric(false, 1);
            slits.SetLowerLimit(-10000, 1);
            slits.SetUpperLimit(10000, 1);
            TargetWedgeSettings->SlitBlock = selection;
            TargetWedgeSettings->RFBlock = kicker;
            // The lines after this restore the slits, phase and pointers at once, so the run must
            // be finished when the emit returns: the receiving slot needs a direct connection, not
            // a queued one.
            emit sendRFoptimizatonWork();
            TargetWedgeSettings->SlitBlock = nullptr;
            TargetWedgeSettings->RFBlock = nullptr;
            slits.CopyValidated(copy);
            kicker->Phase = phase;
            show();
        }
    }
    kicker->TuneOnPosition = keptRule;
    make_static();
}

void TKickerDlg::CmOk()
{
    // A cell left without a number in its range has not been taken (the
    // block keeps its value): named here rather than passed over. The ranges
    // are those the project file reads the values with.
    if (!CellsHoldNumbers(this, {{form->edit_RF_LA, Ranges::Length, "La"},
                                 {form->edit_RF_L, Ranges::Length, "L (electrodes)"},
                                 {form->edit_RF_LB, Ranges::Length, "Lb"},
                                 {form->edit_BAFF, RfGapCell, "Gap"},
                                 {form->edit_RF_PHASE, Ranges::Degrees, "Phase shift"},
                                 {form->edit_RF_Manually, Ranges::Frequency, "RF (MHz), manually"}}))
        return;
    TBlockBaseDlg::CmOk();
}

// Writes the constructor's snapshot back. The lengths return before SetConstructionMode, the same
// order as in ValidLengths. The selection block's slits need no entry here, because CmOptimizaton
// restores them itself.
void TKickerDlg::CmCancel()
{
    kicker->SetVoltageMode(saved.voltageMode != 0);
    kicker->Plane = saved.plane;
    kicker->SetVoltage(saved.U);
    kicker->SetField(saved.E);
    kicker->SetGap(saved.gap);
    kicker->TuningMode = saved.tuningMode;
    kicker->DriftBefore = saved.La;
    kicker->ElectrodeLength = saved.L;
    kicker->TuneOnPosition = saved.rule;
    kicker->DriftAfter = saved.Lb;
    kicker->SetConstructionMode(saved.mode);
    kicker->Phase = saved.phase;
    kicker->FrequencyMode = saved.rfMode;
    kicker->OwnFrequency = saved.ownFrequency;
    kicker->AutoSetSlits = saved.autoSlits;
    kicker->ApertureX.Slits.CopyValidated(saved.slitsX);
    kicker->ApertureY.Slits.CopyValidated(saved.slitsY);
    kicker->CalculateFor.SetBlock(saved.selection);
    TBlockBaseDlg::CmCancel();
}

void TKickerDlg::CmHelp() { OpenWebSitePage("7_9/wavo++_7_6.pdf"); }

void TKickerDlg::RB2()
{
    TRfDeviceDlg::RB2();
}
