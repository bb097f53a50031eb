// The calculators still as their least windows, titled with their subject
// (the error of the mean, the pocket, matrix, units and radiation residue
// calculators have windows of their own beside this file). Each is
// opened without a parent and without waiting; all but the physical
// calculator free themselves when closed. The physical calculator is only
// hidden by closing, so that whoever remembers it may close it later. Their
// working contents come with the calculators.
#pragma once

#include "widgets/least_modeless_dialog.h"


namespace Ui {
class TPhysCalculDlg;
class Fusion_Res_calculator;
class TIonisationCalculDlg;
} // namespace Ui

// The physical calculator: kinematic quantities of one ion.
class TPhysCalculDlg : public LeastDialog<Ui::TPhysCalculDlg>
{
    Q_OBJECT
public:
    explicit TPhysCalculDlg(QWidget *parent);
    ~TPhysCalculDlg() override;
};

class Fusion_Res_calculator : public LeastModelessDialog<Ui::Fusion_Res_calculator>
{
    Q_OBJECT
public:
    explicit Fusion_Res_calculator(QWidget *parent);
    ~Fusion_Res_calculator() override;
};

// Ion masses and ionisation energies.
class TIonisationCalculDlg : public LeastModelessDialog<Ui::TIonisationCalculDlg>
{
    Q_OBJECT
public:
    explicit TIonisationCalculDlg(QWidget *parent);
    ~TIonisationCalculDlg() override;
};
