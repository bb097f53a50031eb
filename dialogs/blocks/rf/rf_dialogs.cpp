/*
 * Defines the fit dialog's constructor, which hands its arguments to BlockEditor, and its
 * destructor.
 */
#include "dialogs/blocks/rf/rf_dialogs.h"

#include "ui_tfit_dlg.h"

TFitDlg::TFitDlg(QWidget *parent, BLOCK *block) : BlockEditor(parent, block) {}
TFitDlg::~TFitDlg() = default;
