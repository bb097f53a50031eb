/*
 * Edits a solenoid on a working copy and writes it back to the caller's record only when OK passes
 * a geometry check. Field and current are two views of one setting: one is typed, the record's
 * Update converts it, and the other is written into its box. Edits of the geometry pass through
 * the same conversion, since they feed ValidValues and then CmValue. The ready flag stops text set
 * by the program from being handled as typing. Two further commands show the transfer matrix and a
 * drawing of the working copy, so they reflect edits not yet accepted.
 */
#include "tools/foils_catcher_solenoids/tsolenoid_dlg.h"

#include "ui_tsolenoid_dlg.h"

#include "core/distributions/distribution2.h"
#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "dialogs/blocks/matrices/matrix_grid.h"
#include "dialogs/blocks/matrices/tmatrix_single_dlg.h"
#include "optics/solenoid.h"
#include "optics/solenoid_drawing.h"
#include "plot/plot_data.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "tools/foils_catcher_solenoids/telectrode_dlg.h"
#include "widgets/number_edits.h"

#include <QCheckBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QString>

// The solenoid is dereferenced in the initialiser list and ion below, so neither may be null. Both
// pointers are kept and must stay valid as long as the dialog: the record is written by CmOk and
// the ion is read by CmMatrix.
TSolenoidDlg::TSolenoidDlg(QWidget *parent, o_solenoid *solenoid, const Cproj *ion, bool edgeCorrection)
    : QDialog(parent), record(solenoid), work(new o_solenoid), direction(solenoid->Direction),
      edgeCorrection(edgeCorrection), ion(ion), form(new Ui::TSolenoidDlg)
{
    form->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    form->label_SOL_BITMAP_SCHEME_REF->setPixmap(QPixmap(":/scheme_big/GraphSolenoid.bmp"));
    work->Assign(*record);

    for (QLineEdit *e : {form->edit_SOL_E_B, form->edit_SOL_E_I, form->edit_SOL_1HALF, form->edit_SOL_2HALF,
                         form->edit_SOL_COIL, form->edit_SOL_EFF_RADIUS, form->edit_SOL_SOLLENGTH,
                         form->edit_SOL_BORE, form->edit_SOL_MACONSTANT})
        SetNumberValidator(e, 0, 1000, 4);

    connect(form->pbCancel, &QPushButton::clicked, this, &TSolenoidDlg::CmCancel);
    connect(form->pbOk, &QPushButton::clicked, this, &TSolenoidDlg::CmOk);
    connect(form->cB_SOL_ELECTRODE, &QCheckBox::clicked, this, &TSolenoidDlg::CheckElectrode);
    connect(form->cB_SOL_GAS, &QCheckBox::clicked, this, &TSolenoidDlg::CheckGas);
    connect(form->pB_SOL_ELECTRODE, &QPushButton::clicked, this, &TSolenoidDlg::CmElectrode);
    connect(form->pB_SOL_GAS, &QPushButton::clicked, this, &TSolenoidDlg::CmGas);
    connect(form->pB_SOLENOID_SCHEME, &QPushButton::clicked, this, &TSolenoidDlg::CmScheme);
    connect(form->pB_SOL_MATRIX, &QPushButton::clicked, this, &TSolenoidDlg::CmMatrix);
    for (QLineEdit *e : {form->edit_SOL_1HALF, form->edit_SOL_2HALF, form->edit_SOL_COIL, form->edit_SOL_EFF_RADIUS,
                         form->edit_SOL_SOLLENGTH, form->edit_SOL_BORE, form->edit_SOL_MACONSTANT})
        connect(e, &QLineEdit::textChanged, this, &TSolenoidDlg::ValidValues);
    connect(form->rB_SOL_B, &QRadioButton::clicked, this, &TSolenoidDlg::CmRB);
    connect(form->rB_SOL_I, &QRadioButton::clicked, this, &TSolenoidDlg::CmRB);
    connect(form->edit_SOL_E_B, &QLineEdit::textChanged, this, &TSolenoidDlg::CmValue0);
    connect(form->edit_SOL_E_I, &QLineEdit::textChanged, this, &TSolenoidDlg::CmValue1);

    QString name = QString::fromLatin1(ion->GetName(10));
    // Only one trailing blank is removed, so that the name is not followed by two before the
    // closing tag.
    if (name.endsWith(' ')) name.chop(1);
    form->label_SOL_BEAM->setText(
        QString("<font size=4>%1 </font><font size=2> (%2 MeV/u)</font>").arg(name).arg(ion->energy, 0, 'f', 2));

    form->cB_SOL_ELECTRODE->setChecked(work->Electrode.Use != 0);
    form->cB_SOL_GAS->setChecked(work->UseGas != 0);
    // A state other than 0 or 1 checks neither button and locks both values.
    form->rB_SOL_B->setChecked(work->Mode == 0);
    form->rB_SOL_I->setChecked(work->Mode == 1);
    // Slot 0 is the field and slot 1 the current; CmValue uses the same indices. The value is kept
    // beside the edit box because the text shows it only in formatted form.
    slots_[0] = {form->rB_SOL_B, form->edit_SOL_E_B, work->Field};
    slots_[1] = {form->rB_SOL_I, form->edit_SOL_E_I, work->Current};
    form->edit_SOL_E_B->setText(numberZero(work->Field, 'f', 5, 10));
    form->edit_SOL_E_I->setText(numberZero(work->Current, 'f', 3, 10));
    // Only the quantity selected by Mode can be typed; the other box shows the converted result.
    form->edit_SOL_E_B->setReadOnly(work->Mode != 0);
    form->edit_SOL_E_I->setReadOnly(work->Mode != 1);
    form->edit_SOL_1HALF->setText(numberZero(work->FirstHalf, 'f', 5, 10));
    form->edit_SOL_2HALF->setText(numberZero(work->SecondHalf, 'f', 5, 10));
    form->edit_SOL_COIL->setText(numberZero(work->CoilLength, 'f', 5, 10));
    form->edit_SOL_SOLLENGTH->setText(numberZero(work->DrawLength, 'f', 5, 10));
    form->edit_SOL_EFF_RADIUS->setText(numberZero(work->EffRadius, 'f', 5, 10));
    form->edit_SOL_BORE->setText(numberZero(work->Bore, 'f', 5, 10));
    form->edit_SOL_MACONSTANT->setText(numberZero(work->FieldConstant, 'f', 5, 10));
    form->cB_SOL_ELECTRODE->setEnabled(true);
    form->cB_SOL_GAS->setEnabled(false);
    // Raised after all fields are filled. Earlier, the first setText would have made ValidValues
    // read boxes that were still empty into the working copy. The two calls below need it, as they
    // return at once without it.
    ready = true;
    CheckElectrode();
    CheckGas();
}

TSolenoidDlg::~TSolenoidDlg() = default;

void TSolenoidDlg::CmCancel()
{
    reject();
}

// The coil is centred on the border between the two halves, so half of it must fit into each. A
// coil of 0.5 gives h = 0.25: with halves of 0.2 and 0.4 the first is too short and the dialog
// stays open. An exact fit is accepted.
void TSolenoidDlg::CmOk()
{
    const double h = work->CoilLength / 2;
    if (h > work->FirstHalf || h > work->SecondHalf) {
        QMessageBox::warning(this, "Error is the Solenoid Geometry!",
                             "Check geometry consistency!\nCells: 1st and 2nd halfs,\n vs. Coil lengths");
        return;
    }
    // The only place where the caller's record is changed; leaving by Cancel keeps it as it was.
    record->Assign(*work);
    accept();
}

// Takes the box into the working copy and allows the electrode dialog only while the electrode is
// in use.
void TSolenoidDlg::CheckElectrode()
{
    if (!ready) return;
    work->Electrode.Use = form->cB_SOL_ELECTRODE->isChecked() ? 1 : 0;
    form->pB_SOL_ELECTRODE->setEnabled(work->Electrode.Use != 0);
    ShowDerived();
}

void TSolenoidDlg::CheckGas()
{
    if (!ready) return;
    work->UseGas = form->cB_SOL_GAS->isChecked() ? 1 : 0;
    form->pB_SOL_GAS->setEnabled(work->UseGas != 0);
    ShowDerived();
}

void TSolenoidDlg::CmElectrode()
{
    // Edits the electrode of the working copy in place, so cancelling the solenoid dialog later
    // still discards these changes.
    TElectrodeDlg dialog(nullptr, &work->Electrode);
    dialog.exec();
    work->Update();
}

void TSolenoidDlg::CmGas() {}

// Rereads all seven geometry fields whichever changed, then goes through CmValue, because the
// conversion between field and current has to be redone with the new geometry.
void TSolenoidDlg::ValidValues()
{
    if (!ready) return;
    work->FirstHalf = EditNumber(form->edit_SOL_1HALF);
    work->SecondHalf = EditNumber(form->edit_SOL_2HALF);
    work->CoilLength = EditNumber(form->edit_SOL_COIL);
    work->EffRadius = EditNumber(form->edit_SOL_EFF_RADIUS);
    work->DrawLength = EditNumber(form->edit_SOL_SOLLENGTH);
    work->Bore = EditNumber(form->edit_SOL_BORE);
    work->FieldConstant = EditNumber(form->edit_SOL_MACONSTANT);
    // Any state but 1 gives the field, as the record's own conversion does.
    CmValue(work->Mode == 1 ? 1 : 0);
}

// Changes only which quantity is the input. Both numbers stay as they are until the next edit.
// Mode ends up as 0 or 1 here, so one of the two boxes can be typed in afterwards.
void TSolenoidDlg::CmRB()
{
    if (!ready) return;
    work->Mode = form->rB_SOL_I->isChecked() ? 1 : 0;
    form->edit_SOL_E_B->setReadOnly(work->Mode == 1);
    form->edit_SOL_E_I->setReadOnly(work->Mode != 1);
}

void TSolenoidDlg::CmValue0()
{
    CmValue(0);
}

void TSolenoidDlg::CmValue1()
{
    CmValue(1);
}

// Takes the typed number into its slot, hands both slots to the record, lets Update convert and
// reads both back. Typing a field calls this with index 0: the current box is rewritten and the
// field box left alone, so the user's text and cursor are not disturbed.
void TSolenoidDlg::CmValue(int index)
{
    if (!ready || index < 0 || index > 1) return;
    slots_[index].value = EditNumber(slots_[index].edit);
    work->Field = slots_[0].value;
    work->Current = slots_[1].value;
    work->Update();
    // Writing the other box fires its own textChanged and would enter here again with the other
    // index, reading the formatted text back in place of the full value.
    ready = false;
    slots_[0].value = work->Field;
    slots_[1].value = work->Current;
    if (index == 1)
        form->edit_SOL_E_B->setText(numberZero(slots_[0].value, 'f', 5, 10));
    else
        form->edit_SOL_E_I->setText(numberZero(slots_[1].value, 'f', 3, 10));
    ready = true;
    ShowDerived();
}

// Only displays what the working copy holds, so a changed input needs Update before this call. The
// block length is the sum of the halves: 0.6 and 0.5 give 1.1.
void TSolenoidDlg::ShowDerived()
{
    form->label_SOL_MA->setText(numberZero(work->CentralField, 'f', 5, 10));
    form->label_SOL_BLOCK_LENGTH->setText(numberZero(work->FirstHalf + work->SecondHalf, 'f', 4, 10));
}

// Calculates the matrix in the working copy for the dialog's ion, then shows it in a separate
// read-only viewer.
void TSolenoidDlg::CmMatrix()
{
    work->CalcMatrixForProjectile(*ion, direction, edgeCorrection, nullptr, -1, true);
    // The viewer keeps its own copy: it may outlive this dialog.
    auto *shown = new OPTICAL_MATRIX(work->Matrix);
    auto *viewer = new TMatrixSingleDlg(nullptr, *shown, "Solenoid block matrix");
    viewer->setAttribute(Qt::WA_DeleteOnClose);
    // The lambda holds the pointer itself and nothing of this dialog, so it still works after the
    // dialog is gone. The signal comes from the QObject destructor, when the viewer's own
    // destructor has already finished with the matrix.
    connect(viewer, &QObject::destroyed, [shown] { delete shown; });
    viewer->Grid()->readOnly = true;
    viewer->Grid()->SetEditable(false);
    // open() returns at once, unlike exec(), so the copy cannot be deleted at the end of this
    // method.
    viewer->open();
}

void TSolenoidDlg::CmScheme()
{
    if (!ready) return;
    const SolenoidDrawing d = DrawSolenoid(*work);
    // Turns a rectangle into a closed line of five points, the last repeating the first. With x
    // from 0.1 to 0.5 and r from 0.2 to 0.3 it runs (0.1, 0.2), (0.1, 0.3), (0.5, 0.3), (0.5, 0.2)
    // and back to (0.1, 0.2). The caller owns the returned curve.
    auto outline = [](const SolenoidOutline &o) {
        auto *c = new distribution2(0, 1, 4);
        const double xs[5] = {o.x1, o.x1, o.x2, o.x2, o.x1};
        const double rs[5] = {o.r1, o.r2, o.r2, o.r1, o.r1};
        for (int i = 0; i < 5; ++i) {
            c->x[i] = xs[i];
            c->values[i] = rs[i];
        }
        // The points were written straight into the arrays, so the range is brought up to date
        // afterwards.
        c->UpdateRange();
        return c;
    };
    distribution2 *curves[3] = {outline(d.Coil), outline(d.Bore), outline(d.Electrode)};
    const char *legends[3] = {"Coil (Eff.radius)", "Solenoid (Bore)", "Electrode"};
    const double weights[3] = {1, 1, 1};
    // All three curves are built in any case; without an electrode only the first two are passed
    // to the plot.
    const int n = d.WithElectrode ? 3 : 2;
    PlotBand bore, coil;
    // The bands reach from the axis to the outer radius, whereas the outlines start at the inner
    // radius r1.
    bore.Set(5, "sol", d.Bore.x1, d.Bore.x2, 0, d.Bore.r2);
    coil.Set(12, "sol", d.Coil.x1, d.Coil.x2, 0, d.Coil.r2);
    const PlotBand *bands[2] = {&bore, &coil};

    auto *graph = new TGraph(nullptr, 1, 1);
    graph->show();
    graph->SetTitle("Solenoid");
    graph->ShowProgress();
    graph->HideProgress();
    graph->CreatePlots(1, false);
    // Leaves a tenth of headroom above the largest radius, so 0.2 gives an upper limit of 0.22,
    // and starts just below zero to keep lines on the axis off the frame's edge.
    graph->SetupPlot(0, 0, 1000, 1000, 0, 1, d.XMin, d.XMax, -0.001, 1.1 * d.RMax, false, true, false);
    TMyPlot *plot = graph->plots[0];
    plot->SetXYCurves(n, curves, legends, weights, 1, true, 0, true);
    // Half width first, then centre: the marker spans the second half of the block. With halves of
    // 0.6 and 0.4 it is 0.2 to either side of 0.8, from 0.6 to 1.0.
    plot->SetXMarker(work->SecondHalf / 2, work->FirstHalf + work->SecondHalf / 2);
    plot->SetAxisTitles("Length [m]", "Radius [m]");
    plot->SetBands(2, bands);
    plot->SetYMarker(d.Inner / 2, d.Inner / 2);
    // Frees all three, including an electrode outline that was not drawn.
    for (auto *c : curves) delete c;
    graph->ShowGraph(0);
    lastDrawing = graph;
}
