#include "dialogs/nucleus/tbeam_dlg.h"

#include "app/beam_summary.h"
#include "core/nuclei/element.h"

#include "ui_tbeam_dlg.h"

TBeamDlg::TBeamDlg(QWidget *parent, Cproj *beam, BEAM *, BEAM *, int *result, int, int)
    : QDialog(parent), form(new Ui::TBeamDlg), beam(beam), result(result)
{
    form->setupUi(this);
    if (beam) {
        form->spinZ->setValue(beam->Z);
        form->spinA->setValue(beam->A);
        form->spinQ->setValue(beam->q);
        form->spinEnergy->setValue(beam->energy);
        form->comboUnit->setCurrentIndex(beam->intensityUnit);
        form->spinIntensity->setValue(beam->intensity[beam->intensityUnit & 3]);
    }
    connect(form->buttonPick, &QPushButton::clicked, this, &TBeamDlg::PickOnChart);
}

TBeamDlg::~TBeamDlg()
{
    delete form;
}

void TBeamDlg::accept()
{
    const int Z = form->spinZ->value();
    const int A = form->spinA->value();
    const int q = form->spinQ->value();
    if (A < Z || q > Z || form->spinEnergy->value() <= 0) return; // not a beam
    if (beam) {
        if (beam->Z != Z || beam->A != A) beam->SetNucleus(Celement(Z, A - Z));
        beam->q = q;
        beam->energy = form->spinEnergy->value();
        beam->SetIntensity(form->spinIntensity->value(), form->comboUnit->currentIndex());
    }
    CompoundCheckPending = true;
    if (result) *result = 1;
    done(1);
}

void TBeamDlg::PickOnChart()
{
    if (result) *result = 2;
    done(0);
}
