#include "dialogs/mechanisms/mechanism_settings_dialogs.h"

#include "ui_fusion_mechanism.h"
#include "ui_tfragmentation_dlg.h"

TFragmentationDlg::TFragmentationDlg(QWidget *parent) : LeastDialog(parent) {}
TFragmentationDlg::~TFragmentationDlg() = default;

FusionMechanism::FusionMechanism(QWidget *parent, int kind) : LeastDialog(parent), kind(kind)
{
    setWindowTitle(kind == 1 ? "Fusion -> Fission" : "Fusion -> Residues");
}
FusionMechanism::~FusionMechanism() = default;
