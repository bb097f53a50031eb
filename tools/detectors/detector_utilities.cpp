/*
 * Constructs and destroys three placeholder utility windows here, where the included form headers
 * complete the Ui types their header merely forward-declares.
 */
#include "tools/detectors/detector_utilities.h"

#include "ui_tcalibrat_dlg.h"
#include "ui_tmsp144_dlg.h"
#include "ui_tradlength_dlg.h"

TMSP144Dlg::TMSP144Dlg(QWidget *parent) : LeastModelessDialog(parent) {}
TMSP144Dlg::~TMSP144Dlg() = default;

TCalibratDlg::TCalibratDlg(QWidget *parent) : LeastDialog(parent) {}
TCalibratDlg::~TCalibratDlg() = default;

TRadLengthDlg::TRadLengthDlg(QWidget *parent) : LeastDialog(parent) {}
TRadLengthDlg::~TRadLengthDlg() = default;
