// What the editors of the two RF devices (separator and buncher) share:
// the value rows of the electrodes' field (row 0, kV/m) and voltage (row 1,
// kV), of which the checked one is given and the other follows the gap, and
// the number cells of their forms.
#pragma once

#include "dialogs/blocks/block_base_dlg.h"
#include "files/setting_ranges.h"

#include <QString>

#include <initializer_list>
#include <memory>
#include <utility>

class BLOCK;
class FragmentObservables;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class RfElectrodes;

// x with the given decimals, as the RF panels show numbers.
QString RfFixed(double x, int decimals);
// A C-locale validator of lo..hi with four decimals on a length or phase cell.
void SetRfCellValidator(QLineEdit *cell, double lo, double hi);

// What a gap cell takes (in the device's gap unit): what the project keeps,
// and 0, which the electrodes replace by their least gap.
extern const NumberRange RfGapCell;

class TRfDeviceDlg : public TBlockBaseDlg
{
    Q_OBJECT
public:
    TRfDeviceDlg(QWidget *parent, BLOCK_Optic *block, RfElectrodes *electrodes, int kind);
    ~TRfDeviceDlg() override;

public slots:
    // The checked row becomes the given quantity of the electrodes.
    void RB2() override;

protected:
    // The set-up after the form's: a dialog with title bar and close button,
    // titled with the block's name, the form's placeholder just below the
    // base's panel, so that the panel is drawn over it.
    void PlaceBasePanel(QWidget *placeholder);
    // The placeholder is made at least as large as the panel needs, once
    // the dialog has hidden what it does not use of the panel.
    void ReservePanelRoom(QWidget *placeholder);
    // The panel takes the placeholder's geometry (the dialogs' resize).
    void FitBasePanel(QWidget *placeholder);
    // The twelve panel labels "label_ST_" + row E, T, P, S + column M, -, P
    // + suffix.
    void FindPanelLabels(QLabel *labels[4][3], const char *suffix);
    // Mean energy (MeV/u) and its spread, mean flight time (ns) and its
    // spread of the setting fragment at block at (zeros without a fragment
    // or a block; what is not a finite number counts as 0).
    struct Arrival
    {
        double E = 0, dE = 0, T = 0, dT = 0;
    };
    Arrival SettingFragmentArrival(BLOCK *at);
    // Rows 0 (field, 2 decimals) and 1 (voltage, 1 decimal), 0 to 1e6 in
    // steps of 0.1, tweaked, connected to the base's value selection and RB2;
    // the given quantity of the electrodes becomes the independent row.
    void SetUpValueRows(QRadioButton *fieldButton, QDoubleSpinBox *field, QLabel *fieldUnit,
                        QRadioButton *voltageButton, QDoubleSpinBox *voltage, QLabel *voltageUnit);
    void ReloadFromBlock() override;
    void RecalculateRows(int row) override;
    // The device's panel computed again from the block.
    virtual void RefreshPanel() = 0;
    RfElectrodes *electrodes;
    std::unique_ptr<FragmentObservables> observables;
};
