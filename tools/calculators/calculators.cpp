#include "tools/calculators/calculators.h"

#include "ui_tradiation_calculator_dlg.h"


TRadiationCalculatorDlg::TRadiationCalculatorDlg(QWidget *parent) : LeastModelessDialog(parent) {}
TRadiationCalculatorDlg::~TRadiationCalculatorDlg() = default;
