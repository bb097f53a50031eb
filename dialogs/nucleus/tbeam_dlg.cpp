#include "dialogs/nucleus/tbeam_dlg.h"

#include "core/gui_services.h"
#include "core/nuclei/element.h"
#include "optics/beam.h"
#include "widgets/beam_summary.h"

#include "ui_tbeam_dlg.h"

#include <QDoubleSpinBox>
#include <QFormLayout>

namespace {
const char *const CoordinateLabels[6] = {"x (mm)",     "theta (mrad)", "y (mm)",
                                         "phi (mrad)", "l (mm)",       "delta (%)"};
}

TBeamDlg::TBeamDlg(QWidget *parent, Cproj *beam, BEAM *emittance, BEAM *axisOffset, int *result,
                   int warnUnstable, int reducedMode)
    : QDialog(parent), form(new Ui::TBeamDlg), beam(beam), emittance(emittance), axisOffset(axisOffset),
      result(result), warnUnstable(warnUnstable != 0)
{
    form->setupUi(this);
    if (beam) {
        form->spinZ->setValue(beam->Z);
        form->spinA->setValue(beam->A);
        form->spinQ->setValue(beam->q);
        form->spinEnergy->setValue(beam->energy);
        form->comboUnit->setCurrentIndex(beam->intensityUnit);
        form->spinIntensity->setValue(beam->intensity[beam->intensityUnit & 3]);
        form->spinRF->setValue(beam->rfFrequency);
        form->spinBunch->setValue(beam->bunchLength);
    }
    // The RF frequency shapes the bunches of a beam with a phase space only.
    form->spinRF->setEnabled(emittance != nullptr);
    form->groupEmittance->setVisible(emittance != nullptr);
    if (emittance)
        emittanceCells = CoordinateCells(form->formEmittance, *emittance, reducedMode != 0, "spinEmittance");
    form->groupOffset->setVisible(axisOffset != nullptr);
    if (axisOffset) offsetCells = CoordinateCells(form->formOffset, *axisOffset, false, "spinOffset");
    connect(form->buttonPick, &QPushButton::clicked, this, &TBeamDlg::PickOnChart);
}

TBeamDlg::~TBeamDlg()
{
    delete form;
}

std::vector<QDoubleSpinBox *> TBeamDlg::CoordinateCells(QFormLayout *layout, const BEAM &record, bool reduced,
                                                        const QString &namePrefix)
{
    std::vector<QDoubleSpinBox *> cells(6, nullptr);
    for (int i = 0; i < 6 && i < record.Rows(); ++i) {
        if (reduced && i != 0 && i != 5) continue;
        auto *cell = new QDoubleSpinBox(layout->parentWidget());
        cell->setObjectName(namePrefix + QString::number(i + 1));
        cell->setDecimals(4);
        cell->setRange(-1e6, 1e6);
        cell->setValue(record[i]);
        layout->addRow(CoordinateLabels[i], cell);
        cells[size_t(i)] = cell;
    }
    return cells;
}

void TBeamDlg::accept()
{
    const int Z = form->spinZ->value();
    const int A = form->spinA->value();
    const int q = form->spinQ->value();
    if (A < Z || q > Z || form->spinEnergy->value() <= 0) return; // not a beam
    if (warnUnstable && Celement(Z, A - Z).DecayModeCode() != 1)
        Gui().ShowMessage(MessageKind::Warning, "Projectile", "Particle is unstable!");
    if (beam) {
        if (beam->Z != Z || beam->A != A) beam->SetNucleus(Celement(Z, A - Z));
        beam->q = q;
        beam->energy = form->spinEnergy->value();
        beam->SetIntensity(form->spinIntensity->value(), form->comboUnit->currentIndex());
        beam->rfFrequency = form->spinRF->value();
        beam->bunchLength = form->spinBunch->value();
    }
    auto write = [](BEAM *record, const std::vector<QDoubleSpinBox *> &cells) {
        if (!record) return;
        for (size_t i = 0; i < cells.size(); ++i)
            if (cells[i] && int(i) < record->Rows()) (*record)[int(i)] = cells[i]->value();
    };
    write(emittance, emittanceCells);
    write(axisOffset, offsetCells);
    CompoundCheckPending = true;
    if (result) *result = 1;
    done(1);
}

void TBeamDlg::PickOnChart()
{
    if (result) *result = 2;
    done(0);
}
