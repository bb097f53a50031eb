#include "databases/radioactivity_dialogs.h"

#include "ui_talpha_decay_dlg.h"
#include "ui_tcluster_ra_dlg.h"
#include "ui_tisotop_dlg.h"
#include "ui_tproton_ra_dlg.h"
#include "ui_tspontaneous_dlg.h"

TIsotopDlg::TIsotopDlg(QWidget *parent) : LeastModelessDialog(parent) {}
TIsotopDlg::~TIsotopDlg() = default;

TProtonRADlg::TProtonRADlg(QWidget *parent) : LeastModelessDialog(parent) {}
TProtonRADlg::~TProtonRADlg() = default;

TAlphaDecayDlg::TAlphaDecayDlg(QWidget *parent) : LeastModelessDialog(parent) {}
TAlphaDecayDlg::~TAlphaDecayDlg() = default;

TClusterRADlg::TClusterRADlg(QWidget *parent) : LeastModelessDialog(parent) {}
TClusterRADlg::~TClusterRADlg() = default;

TSpontaneousDlg::TSpontaneousDlg(QWidget *parent) : LeastModelessDialog(parent) {}
TSpontaneousDlg::~TSpontaneousDlg() = default;
