/*
 * Defines the constructors and destructors here, where the included ui headers complete the
 * forward-declared Ui classes.
 */
#include "dialogs/mechanisms/mechanism_settings_dialogs.h"

#include "ui_tconvolution_dlg.h"
#include "ui_tfriedman_dlg.h"

TConvolutionDlg::TConvolutionDlg(QWidget *parent) : LeastDialog(parent) {}
TConvolutionDlg::~TConvolutionDlg() = default;

TFriedmanDlg::TFriedmanDlg(QWidget *parent) : LeastDialog(parent) {}
TFriedmanDlg::~TFriedmanDlg() = default;
