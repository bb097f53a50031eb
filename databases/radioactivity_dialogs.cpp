/*
 * Defines the isotopes options window, which takes its behaviour from LeastModelessDialog.
 */
#include "databases/radioactivity_dialogs.h"

#include "ui_tisotop_dlg.h"

TIsotopDlg::TIsotopDlg(QWidget *parent) : LeastModelessDialog(parent) {}
TIsotopDlg::~TIsotopDlg() = default;
