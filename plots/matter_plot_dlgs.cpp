/*
 * Lets the user edit a projectile and a material through two installed hooks and shows their
 * current names. The dialogs hold borrowed pointers, so edits reach the caller's objects at once
 * and stay there after Cancel. The labels are redrawn after a hook returns, whatever its result.
 * The range dialog also keeps a unit choice of its own, which reaches the material on OK.
 */
#include "plots/matter_plot_dlgs.h"

#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "plots/plot_dialog_support.h"

#include "ui_tangstr_plot_dlg.h"
#include "ui_turange_plot_dlg.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

std::function<int(Celement *projectile)> MatterPlotProjectileChooser;
std::function<int(Compound *material)> MatterPlotMaterialEditor;

namespace {

// The projectile's name with its mass number raised, and the material's
// formula (" " for a material of no thickness).
void ShowProjectileAndMaterial(QLabel *beam, QLabel *matter, Celement *projectile, Compound *material)
{
    beam->setText(QString::fromLatin1(projectile->GetName(10)));
    matter->setText(material->Label(0, false));
}

// The nucleus and material dialogs belong to the windows above this layer
// and are installed at start-up; without them (no application window)
// calling the empty hook would throw, so the button then only refreshes.
void ChooseProjectile(Celement *projectile)
{
    if (MatterPlotProjectileChooser) MatterPlotProjectileChooser(projectile);
}

void EditMaterial(Compound *material)
{
    if (MatterPlotMaterialEditor) MatterPlotMaterialEditor(material);
}

} // namespace

// Both pointers must be valid and outlive the dialog. The unit is read from the material once,
// here; a unit changed later in the material editor does not move the radio buttons, and OK
// applies the dialog's choice.
TURangePlotDlg::TURangePlotDlg(QWidget *parent, Celement *projectileIn, Compound *materialIn)
    : QDialog(parent), form(new Ui::TURangePlotDlg), projectile(projectileIn), material(materialIn)
{
    SetUpPlotDialog(this, form);
    // Keeps the lowest bit, so the result is 0 or 1 whatever the material reports: 2 gives 0 and 3
    // gives 1.
    unit = material->Unit() & 1;
    connect(form->pbOk, &QPushButton::clicked, this, &TURangePlotDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TURangePlotDlg::CmCancel);
    connect(form->pB_URANGE_BEAM, &QPushButton::clicked, this, &TURangePlotDlg::MakeBeam);
    connect(form->pB_URANGE_MATERIAL, &QPushButton::clicked, this, &TURangePlotDlg::MakeTarget);
    connect(form->rB_URANGE_MKM, &QRadioButton::clicked, this, &TURangePlotDlg::ValidRB);
    connect(form->rB_URANGE_MG, &QRadioButton::clicked, this, &TURangePlotDlg::ValidRB);
    (unit == 0 ? form->rB_URANGE_MKM : form->rB_URANGE_MG)->setChecked(true);
    // Until this point ShowLabels and ValidRB do nothing, so a half-prepared form can neither be
    // read nor change the unit.
    ready = true;
    ShowLabels();
}

TURangePlotDlg::~TURangePlotDlg()
{
    delete form;
}

void TURangePlotDlg::ShowLabels()
{
    if (ready)
        ShowProjectileAndMaterial(form->label_URANGE_BEAM_STATIC, form->label_URANGE_MATERIAL_STATIC,
                                  projectile, material);
}

void TURangePlotDlg::MakeBeam()
{
    ChooseProjectile(projectile);
    ShowLabels();
}

void TURangePlotDlg::MakeTarget()
{
    EditMaterial(material);
    ShowLabels();
}

void TURangePlotDlg::ValidRB()
{
    // Both radio buttons share this slot, so the state of one decides: micrometres if it is
    // checked, otherwise mg/cm2.
    if (ready) unit = form->rB_URANGE_MKM->isChecked() ? 0 : 1;
}

void TURangePlotDlg::CmOk()
{
    // Accepting hides the dialog and sets its result, but exec() returns only after this slot
    // ends, so its caller sees the new thickness. A slot connected directly to accepted() would
    // run before the change.
    accept();
    // The plots are drawn for 10 of the chosen unit, named in their axis titles.
    material->SetThickness(10, unit);
}

void TURangePlotDlg::CmCancel()
{
    reject();
}

// The same borrowed pointers as in the range dialog. With no unit to preset, the labels can be
// filled straight away and no ready flag is needed.
TAngStrPlotDlg::TAngStrPlotDlg(QWidget *parent, Celement *projectileIn, Compound *materialIn)
    : QDialog(parent), form(new Ui::TAngStrPlotDlg), projectile(projectileIn), material(materialIn)
{
    SetUpPlotDialog(this, form);
    connect(form->pbOk, &QPushButton::clicked, this, &TAngStrPlotDlg::CmOk);
    connect(form->pbCancel, &QPushButton::clicked, this, &TAngStrPlotDlg::CmCancel);
    connect(form->pB_URANGE_BEAM, &QPushButton::clicked, this, &TAngStrPlotDlg::MakeBeam);
    connect(form->pB_URANGE_MATERIAL, &QPushButton::clicked, this, &TAngStrPlotDlg::MakeTarget);
    ShowLabels();
}

TAngStrPlotDlg::~TAngStrPlotDlg()
{
    delete form;
}

void TAngStrPlotDlg::ShowLabels()
{
    ShowProjectileAndMaterial(form->label_URANGE_BEAM_STATIC, form->label_URANGE_MATERIAL_STATIC, projectile,
                              material);
}

void TAngStrPlotDlg::MakeBeam()
{
    ChooseProjectile(projectile);
    ShowLabels();
}

void TAngStrPlotDlg::MakeTarget()
{
    EditMaterial(material);
    ShowLabels();
}

void TAngStrPlotDlg::CmOk()
{
    accept();
}

void TAngStrPlotDlg::CmCancel()
{
    reject();
}
