/*
 * Keeps a gas-filled separator block in step with the controls while the user edits them. The
 * pressure, density, length and filling slots write into the block and then run CmAutoCalculate,
 * which refreshes the gas and shows its thickness, the mean charge and both rigidities. Code that
 * fills a cell itself lowers ready first, because setText fires the same slots as typing. The
 * constructor copies each block value before its own code changes it, and CmCancel depends on
 * those copies. CmOk and CmCancel finish the gas part before they hand over to the dipole base.
 */
#include "dialogs/blocks/tgns_dlg.h"

#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "dialogs/matter/material_tools.h"
#include "dialogs/matter/thick_dlg.h"
#include "optics/block_gfs.h"
#include "widgets/number_edits.h"
#include "files/setting_ranges.h"

#include "ui_tgns_dlg.h"

#include <QCheckBox>
#include <QDialog>
#include <QDoubleValidator>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QString>

#include <cmath>

// In kelvin: 20 degrees Celsius + 273.15. CmCalcDensity passes its address, so whatever the
// calculator stores there is the start value of the next run.
double TGNSDlg::GasTemperature = 293.15;

namespace {
// The ranges the project reads the pressure (Torr) and the density with, the
// density in the cell's mg/cm3; 0 is let in, as the block ignores it.
const NumberRange PressureCell{0, Ranges::PositiveAmount.high};
const NumberRange DensityCell{0, 1000 * Ranges::Density.high};
} // namespace

TGNSDlg::TGNSDlg(QWidget *parent, BLOCK_GFS *block)
    : TBrhoBaseDlg(parent, block, 11), separator(block), savedGas(block->Gas()), gasForm(new Ui::TGNSDlg)
{
    // Both flags stay down until every cell, button and radio shows the block. Each setText below
    // emits textChanged, and the slots would otherwise write into the block from a half-filled
    // dialog.
    ready = false;
    gasReady = false;
    gasForm->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The dipole panel fills its place on the left.
    StackDipolePanel(gasForm->widget_dipole_base);
    setWindowTitle(QString::fromLocal8Bit(block->name));
    panelShift = -2;
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));

    edit_GNSpresureEdit = gasForm->edit_GNSpresureEdit;
    edit_GFS_REDUCED_LENGTH = gasForm->edit_GFS_REDUCED_LENGTH;
    edit_GNSdensity = gasForm->edit_GNSdensity;
    edit_GFScoef = gasForm->edit_GFScoef;
    label_GFS_reducedThick = gasForm->label_GFS_reducedThick;
    label_GFS_Qmean = gasForm->label_GFS_Qmean;
    label_GFS_BrhoSet = gasForm->label_GFS_BrhoSet;
    label_GFS_BrhoMean = gasForm->label_GFS_BrhoMean;
    pB_GNS_gas = gasForm->pB_GNS_gas;
    cB_GFSautomatically = gasForm->cB_GFSautomatically;
    rB_GFS_setCharge = gasForm->rB_GFS_setCharge;
    rB_GFS_meanCharge = gasForm->rB_GFS_meanCharge;
    rB_Gas_Yes = gasForm->rB_Gas_Yes;
    rB_Gas_No = gasForm->rB_Gas_No;

    // The validator restrains typing only; setText is not validated, so a stored value outside 0
    // to 1000 still appears in its cell.
    for (QLineEdit *edit : {edit_GNSpresureEdit, edit_GNSdensity, edit_GFS_REDUCED_LENGTH, edit_GFScoef}) {
        auto *validator = new QDoubleValidator(0, 1000, 4, edit);
        validator->setNotation(QDoubleValidator::StandardNotation);
        edit->setValidator(validator);
    }
    connect(edit_GNSpresureEdit, &QLineEdit::textChanged, this, &TGNSDlg::CmPresure);
    connect(edit_GNSdensity, &QLineEdit::textChanged, this, &TGNSDlg::CmDensity);
    connect(edit_GFS_REDUCED_LENGTH, &QLineEdit::textChanged, this, &TGNSDlg::CmLength);
    connect(pB_GNS_gas, &QPushButton::clicked, this, &TGNSDlg::CmChooseGas);
    // The box and the radios are connected by clicked, which setChecked does not emit.
    // ApplyGasMode can therefore move the radios without entering CmRBcharge or CmFill again.
    connect(cB_GFSautomatically, &QCheckBox::clicked, this, &TGNSDlg::CmAutoCalculate);
    for (QRadioButton *radio : {rB_GFS_setCharge, rB_GFS_meanCharge})
        connect(radio, &QRadioButton::clicked, this, &TGNSDlg::CmRBcharge);
    for (QRadioButton *radio : {rB_Gas_Yes, rB_Gas_No}) connect(radio, &QRadioButton::clicked, this, &TGNSDlg::CmFill);
    connect(gasForm->pB_GASFILLED_CALC_DENSITY, &QPushButton::clicked, this, &TGNSDlg::CmCalcDensity);
    // The gas length follows the geometry when it is the arc length; the
    // dipole's own checks run first.
    for (QLineEdit *edit : {edit_Radius, edit_Angle})
        connect(edit, &QLineEdit::textChanged, this, [this] {
            if (separator->LengthFromArc == 1) CmAutoCalculate();
        });

    // These copies must come before the code below, which may force TuneWithMeanCharge and,
    // through ApplyGasMode and CmPresure, writes the gas mode and pressure into the block. Taken
    // later, they would make Cancel keep changes that the opening itself made.
    savedPressure = block->Pressure;
    savedDensity = block->DensityAt760;
    savedGasLength = block->GasLength;
    savedAutoLength = block->LengthFromArc;
    savedUseMean = block->TuneWithMeanCharge;
    savedSettingMean = block->SettingMeanCharge;
    savedLastMean = block->LastMeanCharge;
    savedLastWidth = block->LastChargeWidth;
    savedLastEnergy = block->LastEnergy;

    pB_GNS_gas->setText(block->Gas().Label(-1, false));
    edit_GNSpresureEdit->setText(numberZero(block->Pressure, 'g', 3));
    // The block holds g/cm3 and the cell shows mg/cm3: a stored 0.00125 is shown as 1.25.
    edit_GNSdensity->setText(numberZero(1000 * block->DensityAt760, 'g', 3));
    edit_GFScoef->setText(numberZero(block->ExchangeCoefficient, 'f', 3));
    edit_GFS_REDUCED_LENGTH->setText(numberZero(block->GasLength, 'f', 3));
    cB_GFSautomatically->setChecked(block->LengthFromArc != 0);
    // Without charge states the mean charge is the only choice for a filled separator, so the
    // block is set to it before the radios are drawn from the block.
    if (!ChargeStatesOn()) {
        block->TuneWithMeanCharge = 1;
        rB_GFS_setCharge->setEnabled(false);
    }
    (block->TuneWithMeanCharge == 0 ? rB_GFS_setCharge : rB_GFS_meanCharge)->setChecked(true);
    savedGasMode = block->GasMode;
    (block->GasMode == 1 ? rB_Gas_Yes : rB_Gas_No)->setChecked(true);

    // Raised before the calls below, since CmAutoCalculate and CmPresure return at once while
    // ready is down and the derived labels would stay unfilled.
    ready = true;
    gasReady = true;
    ApplyGasMode();
    CmPresure();
    layout()->activate();
    adjustSize();
}

TGNSDlg::~TGNSDlg()
{
    // Frees only the structure of pointers; the widgets are children of the dialog and go with it.
    delete gasForm;
}

bool TGNSDlg::ChargeStatesOn() const
{
    // A null options record counts as charge states off.
    return OptionsRecord && OptionsRecord->ChargeStateMode;
}

// The common last step of the gas edits. It takes the length choice from the box, lets the block
// recompute, then shows the results, so a slot must have written its own value into the block
// before calling it.
void TGNSDlg::CmAutoCalculate()
{
    if (!ready || !gasReady) return;
    BLOCK_GFS *g = separator;
    g->LengthFromArc = cB_GFSautomatically->isChecked() ? 1 : 0;
    edit_GFS_REDUCED_LENGTH->setReadOnly(g->LengthFromArc == 1);
    // With a setting fragment the block gives thickness, charge and rigidities together; without
    // one only the thickness is filled in and the other readings keep their initial values.
    GasSeparatorReadings r;
    if (SettingFragment)
        r = g->Readings(*SettingFragment);
    else
        r.thickness = g->RefreshGas();
    // Read after the block has refreshed, so the cell shows the length now in use. A typed length
    // is not written back, which would disturb the text and cursor under the user's hands.
    if (g->LengthFromArc == 1) {
        ready = false;
        edit_GFS_REDUCED_LENGTH->setText(numberZero(g->GasLength, 'f', 3));
        ready = true;
    }
    label_GFS_reducedThick->setText(numberZero(r.thickness, 'g', 3));
    brhoSetCharge = r.brhoSetCharge;
    brhoMeanCharge = r.brhoMeanCharge;
    label_GFS_Qmean->setText(numberZero(r.meanCharge, 'f', 2));
    label_GFS_BrhoSet->setText(numberZero(brhoSetCharge, 'f', 4));
    label_GFS_BrhoMean->setText(numberZero(brhoMeanCharge, 'f', 4));
}

void TGNSDlg::ApplyGasMode()
{
    BLOCK_GFS *g = separator;
    const bool gas = rB_Gas_Yes->isChecked();
    g->SetGasMode(gas ? 1 : 0);
    gasForm->gB_GFS_S1->setEnabled(gas);
    rB_GFS_meanCharge->setEnabled(gas);
    // Three cases: an empty separator has no mean charge and takes the block's charge state; a
    // filled one without charge states takes the mean charge; a filled one with charge states
    // keeps the choice already made. The field is set here directly because setChecked does not
    // run CmRBcharge.
    if (!gas) {
        g->TuneWithMeanCharge = 0;
        rB_GFS_setCharge->setChecked(true);
    } else if (!ChargeStatesOn()) {
        g->TuneWithMeanCharge = 1;
        rB_GFS_meanCharge->setChecked(true);
    }
    // Must follow the choice above. The charge cell can be typed in only with charge states on and
    // the block's own charge selected.
    editBlocksetZQ->setReadOnly(!ChargeStatesOn() || g->TuneWithMeanCharge == 1);
    CmAutoCalculate();
}

void TGNSDlg::CmFill()
{
    if (ready && gasReady) ApplyGasMode();
}

void TGNSDlg::CmRBcharge()
{
    if (!ready || !gasReady) return;
    // Both rigidities are already on display, so only the block's choice and the access to the
    // charge cell change here.
    separator->TuneWithMeanCharge = rB_GFS_setCharge->isChecked() ? 0 : 1;
    editBlocksetZQ->setReadOnly(!ChargeStatesOn() || separator->TuneWithMeanCharge == 1);
}

// A cell without a number in the range the project reads the value with
// leaves the block's value (OK names the cell): read as 0 or brought to the
// validator's end, it would set up a gas nobody asked for, or cut a stored
// pressure above the validator's 1000 Torr on a mere opening. An emptied
// pressure or density cell reads 0, which the block ignores.
void TGNSDlg::CmPresure()
{
    if (!ready) return;
    // This 0 is what reaches SetPressure when the cell yields no usable number, and so the block
    // keeps its pressure.
    double pressure = 0;
    TakeCellNumber(edit_GNSpresureEdit, PressureCell, pressure, true);
    separator->SetPressure(pressure);
    CmAutoCalculate();
}

void TGNSDlg::CmDensity()
{
    if (!ready) return;
    double density = 0;
    TakeCellNumber(edit_GNSdensity, DensityCell, density, true);
    // From the cell's mg/cm3 to the block's g/cm3: 1.25 becomes 0.00125.
    separator->SetGasDensity(density / 1000);
    CmAutoCalculate();
}

void TGNSDlg::CmLength()
{
    // While the length follows the arc the cell is only a display, and its text must not flow back
    // into the block.
    if (!ready || separator->LengthFromArc != 0) return;
    TakeCellNumber(edit_GFS_REDUCED_LENGTH, Ranges::Length, separator->GasLength, true);
    CmAutoCalculate();
}

void TGNSDlg::ValidZmQ()
{
    // The base goes first so that the readings are computed from what it leaves in the block.
    TBrhoBaseDlg::ValidZmQ();
    CmAutoCalculate();
}

void TGNSDlg::CmChooseGas()
{
    Compound &gas = separator->Gas();
    // The chooser shows the gas in its thousandfold units (mm, g/cm2).
    gas.SetUnit(gas.Unit() | 4);
    // The chooser works on the block's own gas through the pointer, not on a copy. If it is not
    // accepted, the button text and the density are left alone.
    ThickMatDlg chooser(nullptr, &gas, "Gas to fill", 2);
    if (chooser.exec() != QDialog::Accepted) return;
    pB_GNS_gas->setText(tr("  %1").arg(gas.Label(-1, false)));
    // The new gas keeps the density of the cell.
    CmDensity();
}

void TGNSDlg::CmCalcDensity()
{
    // A local copy, so a calculator that is not accepted leaves the block's pressure as it was.
    double pressure = separator->Pressure;
    double atPressure = 0, at760 = 0;
    TGasDenDlg calculator(nullptr, &separator->Gas(), &GasTemperature, &pressure, &atPressure, &at760);
    if (calculator.exec() != QDialog::Accepted) return;
    // Density and pressure belong together: with ready up, the first setText would recalculate
    // with the new density and the old pressure. Each cell is filled from the block after the
    // setter, and the closing CmPresure recalculates for the pair.
    ready = false;
    separator->SetGasDensity(at760);
    edit_GNSdensity->setText(numberZero(1000 * separator->DensityAt760, 'g', 3));
    separator->SetPressure(pressure);
    edit_GNSpresureEdit->setText(numberZero(separator->Pressure, 'g', 3));
    ready = true;
    CmPresure();
}

void TGNSDlg::CmOk()
{
    // All four cells are checked before anything is stored; a refusal returns with the dialog
    // still open. The coefficient has no slot of its own, so it enters the block only after this
    // check, while the other three were written as they were typed.
    if (!CellsHoldNumbers(this, {{edit_GNSpresureEdit, PressureCell, "Pressure (Torr)", true},
                                 {edit_GNSdensity, DensityCell, "Density (@ 760 Torr) (mg/cm3)", true},
                                 {edit_GFS_REDUCED_LENGTH, Ranges::Length, "deduced gas Length (m)", true},
                                 {edit_GFScoef, Ranges::Coefficient, "Charge exchange coef"}}))
        return;
    TakeCellNumber(edit_GFScoef, Ranges::Coefficient, separator->ExchangeCoefficient);
    TBrhoBaseDlg::CmOk();
}

// Writes the fields directly, not through SetPressure or SetGasMode. The exchange coefficient
// needs no restoring, since CmOk alone writes it.
void TGNSDlg::CmCancel()
{
    BLOCK_GFS *g = separator;
    g->GasLength = savedGasLength;
    g->LengthFromArc = savedAutoLength;
    g->TuneWithMeanCharge = savedUseMean;
    g->Pressure = savedPressure;
    g->DensityAt760 = savedDensity;
    g->GasMode = savedGasMode;
    // The gas (its density at the pressure, its thickness) and the mean
    // charge exactly as at opening, put back rather than recomputed. A gas
    // chosen meanwhile goes back too: a Cancel that kept it would leave the
    // block filled with a gas the user dropped.
    g->Gas() = savedGas;
    g->SettingMeanCharge = savedSettingMean;
    g->LastMeanCharge = savedLastMean;
    g->LastChargeWidth = savedLastWidth;
    g->LastEnergy = savedLastEnergy;
    TBrhoBaseDlg::CmCancel();
}

void TGNSDlg::CmHelp()
{
    OpenWebSitePage("6_2/wavo++_6_2.pdf#page=16");
}

void TGNSDlg::resizeEvent(QResizeEvent *event)
{
    TBrhoBaseDlg::resizeEvent(event);
    widget_dipole->setGeometry(gasForm->widget_dipole_base->geometry());
}
