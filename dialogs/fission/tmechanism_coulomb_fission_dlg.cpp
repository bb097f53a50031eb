#include "dialogs/fission/tmechanism_coulomb_fission_dlg.h"

#include "ui_tmechanism_coulomb_fission_dlg.h"

TMechanismCoulombFissionDlg::TMechanismCoulombFissionDlg(QWidget *parent) : LeastDialog(parent) {}
TMechanismCoulombFissionDlg::~TMechanismCoulombFissionDlg() = default;
