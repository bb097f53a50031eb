// The calculators still as their least windows, titled with their subject
// (the error of the mean, the pocket, matrix and units calculators have
// windows of their own beside this file). Each is
// opened without a parent and without waiting; all but the physical
// calculator free themselves when closed. The physical calculator is only
// hidden by closing, so that whoever remembers it may close it later. Their
// working contents come with the calculators.
#pragma once

#include "tools/calculators/fusion_res_calculator.h"
#include "tools/calculators/tionisation_calcul_dlg.h"
#include "tools/calculators/tphyscalcul_dlg.h"
#include "widgets/least_modeless_dialog.h"


namespace Ui {
class TRadiationCalculatorDlg;
} // namespace Ui

class TRadiationCalculatorDlg : public LeastModelessDialog<Ui::TRadiationCalculatorDlg>
{
    Q_OBJECT
public:
    explicit TRadiationCalculatorDlg(QWidget *parent);
    ~TRadiationCalculatorDlg() override;
};

