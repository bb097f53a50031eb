// The editor of a gas-filled separator block: the magnetic dipole editor of
// tbrho_base_dlg.h with the gas beside it: filled or empty, the gas, its
// pressure and its density at 760 Torr, the gas length (typed, or the arc
// length), the gas thickness that follows, the charge-exchange coefficient,
// and the charge with which the rigidity behind the separator is taken (the
// block's charge state or the setting fragment's mean charge in the gas),
// with both rigidities shown. Every edit goes into the block at once; OK
// adds the charge-exchange coefficient; Cancel gives back the gas and the
// dipole as they were at opening.
#pragma once

#include "core/nuclei/material.h"
#include "dialogs/blocks/tbrho_base_dlg.h"

class BLOCK_GFS;
class QCheckBox;
class QPushButton;
class QRadioButton;
namespace Ui {
class TGNSDlg;
}

class TGNSDlg : public TBrhoBaseDlg
{
    Q_OBJECT
public:
    TGNSDlg(QWidget *parent, BLOCK_GFS *block);
    ~TGNSDlg() override;

    BLOCK_GFS *Separator() const { return separator; }

    // The gas temperature (K) handed to the gas-density calculator by every
    // gas-filled separator editor: 293.15 at start, kept while the program
    // runs (the material editor keeps one of its own).
    static double GasTemperature;

public slots:
    void CmOk() override;
    void CmCancel() override;
    void CmHelp() override;
    void ValidZmQ() override;
    void CmChooseGas();
    void CmDensity();
    void CmPresure();
    void CmLength();
    void CmAutoCalculate();
    void CmRBcharge();
    void CmFill();
    void CmCalcDensity();

protected:
    // The common panel first, then the dipole panel over its placeholder.
    void resizeEvent(QResizeEvent *event) override;

private:
    // The gas radios into the block, the widgets they enable, the charge
    // choice they imply, then the gas recalculated.
    void ApplyGasMode();
    bool ChargeStatesOn() const;

    BLOCK_GFS *separator;
    double savedPressure, savedDensity, savedGasLength;
    int savedAutoLength, savedUseMean;
    bool gasReady = false;
    int savedGasMode;
    // The gas material and the mean-charge results at opening.
    Compound savedGas;
    double savedSettingMean, savedLastMean, savedLastWidth, savedLastEnergy;
    double brhoSetCharge = 0;
    double brhoMeanCharge = 0;

    QLineEdit *edit_GNSpresureEdit, *edit_GFS_REDUCED_LENGTH, *edit_GNSdensity, *edit_GFScoef;
    QLabel *label_GFS_reducedThick, *label_GFS_Qmean, *label_GFS_BrhoSet, *label_GFS_BrhoMean;
    QPushButton *pB_GNS_gas;
    QCheckBox *cB_GFSautomatically;
    QRadioButton *rB_GFS_setCharge, *rB_GFS_meanCharge, *rB_Gas_Yes, *rB_Gas_No;
    Ui::TGNSDlg *gasForm;
};
