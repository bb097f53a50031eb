#include "tools/calculators/calculators.h"

#include "ui_tphyscalcul_dlg.h"
#include "ui_tradiation_calculator_dlg.h"

TPhysCalculDlg::TPhysCalculDlg(QWidget *parent) : LeastDialog(parent) {}
TPhysCalculDlg::~TPhysCalculDlg() = default;

TRadiationCalculatorDlg::TRadiationCalculatorDlg(QWidget *parent) : LeastModelessDialog(parent) {}
TRadiationCalculatorDlg::~TRadiationCalculatorDlg() = default;
