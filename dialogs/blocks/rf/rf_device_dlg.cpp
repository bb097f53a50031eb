/*
 * Keeps two linked values, field and voltage, in step between spin boxes and the electrodes, and
 * supplies form helpers to the derived dialogs. SetUpValueRows connects the boxes, ReloadFromBlock
 * fills them from the electrodes, and RecalculateRows sends an edit of the independent row to the
 * electrodes and reads the other value back. The ready flag is shared by these paths: it is
 * lowered while code writes to the boxes, so that their change signals are not taken for user
 * edits. Both ReloadFromBlock and RecalculateRows end in the derived dialog's RefreshPanel.
 */
#include "dialogs/blocks/rf/rf_device_dlg.h"

#include "core/distributions/text_tokens.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "optics/block.h"
#include "optics/block_optic.h"
#include "optics/rf_electrodes.h"
#include "transmission/fragment_observables.h"

#include <QDoubleSpinBox>
#include <QDoubleValidator>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QRadioButton>
#include <QValidator>

#include <algorithm>
#include <cmath>

QString RfFixed(double x, int decimals)
{
    return numberZero(x, 'f', decimals);
}

const NumberRange RfGapCell{0, Ranges::PositiveAmount.high};

void SetRfCellValidator(QLineEdit *cell, double lo, double hi)
{
    auto *v = new QDoubleValidator(lo, hi, 4, cell);
    // Standard notation refuses exponents, and the C locale makes the point the decimal sign
    // whatever the system's locale. The cell is the validator's parent and deletes it.
    v->setNotation(QDoubleValidator::StandardNotation);
    v->setLocale(QLocale::c());
    cell->setValidator(v);
}

TRfDeviceDlg::TRfDeviceDlg(QWidget *parent, BLOCK_Optic *block, RfElectrodes *electrodes, int kind)
    : TBlockBaseDlg(parent, block, kind), electrodes(electrodes), observables(new FragmentObservables)
{
}

// Defined here because the header only declares FragmentObservables, and unique_ptr needs the
// complete type to delete it.
TRfDeviceDlg::~TRfDeviceDlg() = default;

void TRfDeviceDlg::PlaceBasePanel(QWidget *placeholder)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    placeholder->stackUnder(groupBox_properties);
    setWindowTitle(QString::fromLocal8Bit(block->name ? block->name : ""));
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));
}

void TRfDeviceDlg::ReservePanelRoom(QWidget *placeholder)
{
    // No layout carries the panel's minimum size to the form: without this
    // the form's equal columns squeeze the panel below the room its controls
    // need, and they overlap.
    if (groupBox_properties->layout()) groupBox_properties->layout()->activate();
    // expandedTo takes the larger width and the larger height, so the placeholder can grow here
    // but not shrink.
    placeholder->setMinimumSize(placeholder->minimumSize().expandedTo(groupBox_properties->minimumSizeHint()));
}

void TRfDeviceDlg::FitBasePanel(QWidget *placeholder)
{
    groupBox_properties->setGeometry(placeholder->geometry());
}

void TRfDeviceDlg::FindPanelLabels(QLabel *labels[4][3], const char *suffix)
{
    // Row 1, column 0 looks for label_ST_TM plus the suffix; the middle column adds no letter.
    // findChild gives null for a name the form lacks, so the caller has to allow for empty
    // entries.
    const char *rowLetters = "ETPS";
    const char *columns[3] = {"M", "", "P"};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            labels[r][c] = findChild<QLabel *>(
                QString("label_ST_%1%2%3").arg(QChar(rowLetters[r])).arg(columns[c]).arg(suffix));
}

TRfDeviceDlg::Arrival TRfDeviceDlg::SettingFragmentArrival(BLOCK *at)
{
    Arrival a;
    if (!SettingFragment || !at) return a;
    Creglage fragment(*SettingFragment);
    FragmentObservables &o = *observables;
    o.setup.Clear();
    o.setup.startBlock = TargetBlock;
    o.setup.stopBlock = o.setup.finalBlock = at;
    // The observables outlive this call and the fragment copy does not, so the pointer is cleared
    // again before returning.
    o.ion = &fragment;
    o.Calculate();
    o.ion = nullptr;
    // Negative results become 0 as well as those that are not finite.
    a.E = std::isfinite(o.finalEnergy) ? std::max(o.finalEnergy, 0.0) : 0;
    a.dE = std::isfinite(o.finalEnergySigma) ? std::max(o.finalEnergySigma, 0.0) : 0;
    a.T = o.tof > 0 && std::isfinite(o.tof) ? o.tof : 0;
    a.dT = o.flightTimeSpread > 0 && std::isfinite(o.flightTimeSpread) ? o.flightTimeSpread : 0;
    return a;
}

void TRfDeviceDlg::SetUpValueRows(QRadioButton *fieldButton, QDoubleSpinBox *field, QLabel *fieldUnit,
                                  QRadioButton *voltageButton, QDoubleSpinBox *voltage, QLabel *voltageUnit)
{
    rowCount = 2;
    rows[0] = {fieldButton, field, fieldUnit, 0, true};
    rows[1] = {voltageButton, voltage, voltageUnit, 0, true};
    field->setDecimals(2);
    voltage->setDecimals(1);
    for (int i = 0; i < 2; ++i) {
        // Range and step are set before the connections below, so a value clamped here does not
        // reach the slots through them.
        rows[i].spin->setRange(0, 1000000);
        rows[i].spin->setSingleStep(0.1);
        connect(rows[i].spin, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                &TBlockBaseDlg::CmValueSelection);
        connect(rows[i].selector, &QRadioButton::clicked, this, &TRfDeviceDlg::RB2);
    }
    independentRow = electrodes->VoltageMode != 0 ? 1 : 0;
}

void TRfDeviceDlg::ReloadFromBlock()
{
    rows[0].value = electrodes->GetField();
    rows[1].value = electrodes->GetVoltage();
    // setValue can emit valueChanged, which must not be taken as an edit. The earlier state is
    // restored rather than true, so a reload during set-up does not make the dialog ready too
    // soon.
    const bool wasReady = ready;
    ready = false;
    rows[0].spin->setValue(rows[0].value);
    rows[1].spin->setValue(rows[1].value);
    ready = wasReady;
    RefreshPanel();
}

void TRfDeviceDlg::RecalculateRows(int row)
{
    // Only the independent row may drive the electrodes; a change in the dependent box is a result
    // and would otherwise be fed back as input.
    if (!ready || tweakError || cellError || row != independentRow || row < 0 || row > 1) return;
    ready = false;
    rows[row].value = rows[row].spin->value();
    if (row == 0) {
        electrodes->SetField(rows[0].value);
        // The other quantity is read back from the electrodes instead of being worked out here, so
        // their own conversion is the only one used.
        rows[1].value = electrodes->GetVoltage();
        rows[1].spin->setValue(rows[1].value);
    } else {
        electrodes->SetVoltage(rows[1].value);
        rows[0].value = electrodes->GetField();
        rows[0].spin->setValue(rows[0].value);
    }
    ScheduleTweakRefresh();
    ready = true;
    RefreshPanel();
}

void TRfDeviceDlg::RB2()
{
    if (!ready) return;
    // The base handles the click first, and independentRow is read afterwards, so the electrodes
    // get the choice as the base left it.
    TBlockBaseDlg::RB2();
    electrodes->SetVoltageMode(independentRow == 1);
}
