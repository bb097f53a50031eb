/*
 * Keeps three linked quantities, energy per nucleon, field and focal-plane distance, and
 * recomputes the one whose radio button is checked whenever another changes. An edit enters
 * through its Valid slot, which converts the cell into a member, and Calculate then derives the
 * third quantity and refreshes the labels through make_static. The members hold the working values
 * and the cells are their rounded display. The ready flag mutes the slots while code fills cells,
 * so it must be restored before the Calculate that follows.
 */
#include "tools/detectors/tmsp144_dlg.h"

#include "ui_tmsp144_dlg.h"

#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "dialogs/matter/thick_dlg.h"
#include "dialogs/nucleus/beam_editor_loop.h"
#include "files/global_state.h"
#include "files/msp144_spectrometer.h"
#include "files/option_file.h"
#include "tools/detectors/tmsp_det_dlg.h"
#include "widgets/get_main_window.h"
#include "widgets/number_edits.h"

#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
// The option group of the detector material and the calibration.
constexpr unsigned MSP144OptionGroup = 11;
// The coefficient is measured up to the table's last node; above it the
// straight-line continuation soon falls to the floor and means nothing.
double TableTopField()
{
    return MSP144CoefficientTable[MSP144NodeCount - 1].field;
}
} // namespace

TMSP144Dlg::TMSP144Dlg(QWidget *parent) : QDialog(parent), form(new Ui::TMSP144Dlg)
{
    form->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
    // The dialog works on its own copy, so a particle picked here doesn't alter the global
    // Projectile.
    particle = std::make_unique<Cproj>(Projectile ? *Projectile : Cproj(6, 6, 6, 10, 1, 1));

    SetNumberValidator(form->edit_MSP144_FIELD, 0, 1000, 4);
    SetNumberValidator(form->edit_MSP_X, 0, 1000000, 4);
    SetNumberValidator(form->edit_MSP_E, 0, 1000, 4);

    connect(form->pbCancel, &QPushButton::clicked, this, &TMSP144Dlg::CmCancel);
    connect(form->pB_MSP_DETECTOR, &QPushButton::clicked, this, &TMSP144Dlg::CmDetector);
    connect(form->pB_MSP_CHANNELS, &QPushButton::clicked, this, &TMSP144Dlg::CmChannels);
    for (QRadioButton *r : {form->rB_MSP_RB_E, form->rB_MSP_RB_B, form->rB_MSP_RB_X})
        connect(r, &QRadioButton::clicked, this, &TMSP144Dlg::CmRB);
    connect(form->pB_MSP_PARTICLE_BUTTON, &QPushButton::clicked, this, &TMSP144Dlg::CmParticle);
    connect(form->edit_MSP144_FIELD, &QLineEdit::textChanged, this, &TMSP144Dlg::ValidB);
    connect(form->edit_MSP_X, &QLineEdit::textChanged, this, &TMSP144Dlg::ValidX);
    connect(form->edit_MSP_E, &QLineEdit::textChanged, this, &TMSP144Dlg::ValidE);
    // The slot is looked up by name first because a string-based connect to a missing slot fails
    // only at run time, with a warning.
    if (QMainWindow *main = GetMainWindow())
        if (main->metaObject()->indexOfSlot("CM_ChooseFromIsoTable()") >= 0)
            connect(this, SIGNAL(sendChooseIso()), main, SLOT(CM_ChooseFromIsoTable()));

    // With no mode chosen yet, SetEnergy below doesn't return early and fills the energy cell. The
    // slots stay muted because ready is still false.
    solveFor = -1;
    // Nothing computed yet: no placeholder of the form stands as a result.
    form->label_MSP144_COEF->setText("---");
    form->label_MSP_GAS->setText("---");
    SetEnergy();
    bField = 1;
    form->edit_MSP144_FIELD->setText(numberZero(bField, 'f', 3));
    xFocal = MSP144Settings.det_xm;
    form->edit_MSP_X->setText(numberZero(xFocal, 'f', 3));
    form->rB_MSP_RB_X->setChecked(false);
    form->rB_MSP_RB_E->setChecked(false);
    form->rB_MSP_RB_B->setChecked(true);
    ready = true;
    // Setting a radio button from code emits no clicked signal, so the mode and the first
    // calculation have to be started here, after ready is set.
    SetSolveFor();
}

// Defined here, where the form's type is complete, because the header only forward-declares it and
// unique_ptr needs the full type to delete it.
TMSP144Dlg::~TMSP144Dlg() = default;

double TMSP144Dlg::IonMass() const
{
    return particle->IonMass(particle->q);
}

void TMSP144Dlg::SetSolveFor()
{
    // The cell of the quantity being found becomes read-only, and the other two stay open for
    // typing.
    solveFor = form->rB_MSP_RB_X->isChecked() ? 0 : form->rB_MSP_RB_E->isChecked() ? 1 : 2;
    form->edit_MSP_E->setReadOnly(solveFor == 1);
    form->edit_MSP144_FIELD->setReadOnly(solveFor == 2);
    form->edit_MSP_X->setReadOnly(solveFor == 0);
    Calculate();
}

void TMSP144Dlg::CmRB()
{
    if (ready) SetSolveFor();
}

void TMSP144Dlg::ValidE()
{
    if (!ready || solveFor == 1) return;
    // The cell holds the ion's total energy, while the member is per mass unit: 60 typed for a
    // mass of 12 gives 5. The lower limits keep the divisor and the result above zero.
    energyPerNucleon = std::max(EditNumber(form->edit_MSP_E) / std::max(IonMass(), 0.01), 1e-6);
    Calculate();
}

void TMSP144Dlg::ValidB()
{
    if (!ready || solveFor == 2) return;
    // A typed zero becomes 1e-6, since the distance formula divides by the field.
    bField = std::max(EditNumber(form->edit_MSP144_FIELD), 1e-6);
    Calculate();
}

void TMSP144Dlg::ValidX()
{
    if (!ready || solveFor == 0) return;
    xFocal = std::max(EditNumber(form->edit_MSP_X), 1e-4);
    Calculate();
}

void TMSP144Dlg::Calculate()
{
    if (!ready) return;
    const double m = IonMass(), q = particle->q;
    // Writing a computed cell reaches its slot, which ignores the quantity
    // being solved for.
    bool resultsShown = true;
    // A typed field above the table: no energy or distance is claimed.
    fieldBeyondTable = (solveFor == 0 || solveFor == 1) && bField > TableTopField();
    // A field exactly at the last node still counts as inside the table. When the field itself is
    // sought, the flag starts false here and is set only if the search fails.
    if (fieldBeyondTable) {
        resultsShown = false;
        (solveFor == 1 ? form->edit_MSP_E : form->edit_MSP_X)->setText("---");
    } else if (solveFor == 1) {
        energyPerNucleon = MSP144EnergyPerNucleon(bField, xFocal, q, m);
        form->edit_MSP_E->setText(numberZero(energyPerNucleon * m, 'f', 2, 10));
    } else if (solveFor == 2) {
        const MSP144FieldSearch search = MSP144FindField(energyPerNucleon, xFocal, q, m);
        // A field found above the last node is treated like no field at all, and bField is
        // assigned only on success.
        if (search.found && search.field <= TableTopField()) {
            bField = search.field;
            form->edit_MSP144_FIELD->setText(numberZero(bField, 'f', 4));
        } else {
            // An energy the coefficient table cannot reach at this distance:
            // no field is claimed, and the field and its results stay.
            form->edit_MSP144_FIELD->setText("---");
            fieldBeyondTable = true;
            resultsShown = false;
        }
    } else if (solveFor == 0) {
        const double K = MSP144Coefficient(bField);
        // At a fixed coefficient, distance falls as one over charge times field: doubling B halves
        // X. K itself depends on B, so it is taken at the current field first.
        xFocal = std::sqrt(m * m * energyPerNucleon / K) / (q * bField);
        form->edit_MSP_X->setText(numberZero(xFocal, 'f', 3));
    }
    if (resultsShown) {
        form->label_MSP144_COEF->setText(numberZero(MSP144Coefficient(bField), 'f', 4));
        // Without a detector there is nothing to stop in, and the pressure is given as 0.
        const double P =
            MSP144Detector ? MSP144StoppingPressure(*particle, energyPerNucleon, *MSP144Detector) : 0;
        form->label_MSP_GAS->setText(numberZero(P, 'e', 3));
    }
    // Runs even when nothing was computed, because the warning label must follow fieldBeyondTable.
    make_static();
}

void TMSP144Dlg::make_static()
{
    form->label_MSP_PARTICLE->setText(QString::fromLatin1(particle->GetName(12, false, -1)));
    if (MSP144Detector) {
        form->label_MSP_DETECTOR_ST->setText(MSP144Detector->Label(0, true));
        char text[64];
        // Thickness(2) is in microns, so 50000 shows as 5.0 cm.
        std::snprintf(text, sizeof text, "Effective Length = %.1f cm", MSP144Detector->Thickness(2) / 10000);
        form->label_MSP_DETECTOR_LENGTH->setText(QString::fromLatin1(text));
    }
    form->label_MSP_E_STAT->setText(numberZero(energyPerNucleon, 'f', 2));
    form->label_MSP_X_STAT->setText(numberZero(MSP144MetresToChannel(xFocal), 'f', 1));
    // One label serves both warnings, and the table warning takes precedence over the range check
    // on X.
    if (fieldBeyondTable) {
        form->label_MSP_WARNI->setText(
            QString("WARNING !!\nB is beyond the table\nof the coefficient (%1 T)").arg(TableTopField()));
        form->label_MSP_WARNI->setVisible(true);
    } else {
        form->label_MSP_WARNI->setText("WARNING !!\n\nX is out of range");
        form->label_MSP_WARNI->setVisible(MSP144OutsideDetector(xFocal));
    }
}

void TMSP144Dlg::SetEnergy()
{
    energyPerNucleon = particle->energy;
    form->label_MSP_ENERGY_AFTER_STRIPPER->setText(numberZero(energyPerNucleon, 'f', 2));
    // While energy is the unknown, its cell belongs to Calculate, which writes the result there.
    if (solveFor == 1) return;
    const bool was = ready;
    // Muted so that ValidE doesn't read the rounded text back over the exact energy. The earlier
    // state is restored rather than true, since the constructor calls this before the dialog is
    // ready.
    ready = false;
    form->edit_MSP_E->setText(numberZero(energyPerNucleon * IonMass(), 'f', 3));
    ready = was;
}

void TMSP144Dlg::CmParticle()
{
    // A given-up pick on the chart leaves the current fragment as it was.
    Cproj copy(*particle);
    if (!EditBeamWithChartPicks(this, copy, nullptr, true, 0, [this] { emit sendChooseIso(); })) return;
    *particle = copy;
    // The new particle brings its own energy and mass, so both the energy and its cell are reset
    // before recalculating.
    SetEnergy();
    Calculate();
}

void TMSP144Dlg::CmDetector()
{
    if (!MSP144Detector) return;
    ThickMatDlg dialog(nullptr, MSP144Detector, "Detector in the focal plane", 3);
    if (dialog.exec() == QDialog::Accepted) Calculate();
    MarkOptionsChanged(MSP144OptionGroup);
}

void TMSP144Dlg::CmChannels()
{
    TMSP_det_Dlg dialog(nullptr, &xFocal);
    if (dialog.exec() != QDialog::Accepted) return;
    // The dialog was given the address of xFocal. Muting ValidX keeps the three-decimal text from
    // replacing that value and leaves a single calculation at the end.
    ready = false;
    form->edit_MSP_X->setText(numberZero(xFocal, 'f', 3));
    ready = true;
    Calculate();
}

void TMSP144Dlg::CmCancel()
{
    // The constructor reads this value back as the starting distance. Closing by the title bar or
    // Esc doesn't pass through here, so X is then not stored.
    MSP144Settings.det_xm = xFocal;
    MarkOptionsChanged(MSP144OptionGroup);
    reject();
}
