#include "databases/radioactivity_dialogs.h"

#include "ui_tcluster_ra_dlg.h"
#include "ui_tisotop_dlg.h"
#include "ui_tproton_ra_dlg.h"

TIsotopDlg::TIsotopDlg(QWidget *parent) : LeastModelessDialog(parent) {}
TIsotopDlg::~TIsotopDlg() = default;

TProtonRADlg::TProtonRADlg(QWidget *parent) : LeastModelessDialog(parent) {}
TProtonRADlg::~TProtonRADlg() = default;

TClusterRADlg::TClusterRADlg(QWidget *parent) : LeastModelessDialog(parent) {}
TClusterRADlg::~TClusterRADlg() = default;
