/*
 * Constructors and destructors of three calculator dialogs, which pass the parent to their base
 * class; they stand here, where the included form headers make the generated form classes
 * complete.
 */
#include "tools/calculators/calculators.h"

#include "ui_fusion_res_calculator.h"
#include "ui_tionisation_calcul_dlg.h"
#include "ui_tphyscalcul_dlg.h"

TPhysCalculDlg::TPhysCalculDlg(QWidget *parent) : LeastDialog(parent) {}
TPhysCalculDlg::~TPhysCalculDlg() = default;

Fusion_Res_calculator::Fusion_Res_calculator(QWidget *parent) : LeastModelessDialog(parent) {}
Fusion_Res_calculator::~Fusion_Res_calculator() = default;

TIonisationCalculDlg::TIonisationCalculDlg(QWidget *parent) : LeastModelessDialog(parent) {}
TIonisationCalculDlg::~TIonisationCalculDlg() = default;
