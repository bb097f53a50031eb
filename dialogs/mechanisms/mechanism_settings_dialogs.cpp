#include "dialogs/mechanisms/mechanism_settings_dialogs.h"

#include "ui_fusion_mechanism.h"
#include "ui_tconvolution_dlg.h"
#include "ui_tfriedman_dlg.h"

TConvolutionDlg::TConvolutionDlg(QWidget *parent) : LeastDialog(parent) {}
TConvolutionDlg::~TConvolutionDlg() = default;

TFriedmanDlg::TFriedmanDlg(QWidget *parent) : LeastDialog(parent) {}
TFriedmanDlg::~TFriedmanDlg() = default;

FusionMechanism::FusionMechanism(QWidget *parent, int kind) : LeastDialog(parent), kind(kind)
{
    setWindowTitle(kind == 1 ? "Fusion -> Fission" : "Fusion -> Residues");
}
FusionMechanism::~FusionMechanism() = default;
