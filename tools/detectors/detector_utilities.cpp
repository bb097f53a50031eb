#include "tools/detectors/detector_utilities.h"

#include "ui_t_reaction_characteristics_dlg.h"
#include "ui_tcalibrat_dlg.h"
#include "ui_tmsp144_dlg.h"
#include "ui_tradlength_dlg.h"
#include "ui_tutil_difcs_dlg.h"

T_Reaction_Characteristics_Dlg::T_Reaction_Characteristics_Dlg(QWidget *parent) : LeastModelessDialog(parent)
{
}
T_Reaction_Characteristics_Dlg::~T_Reaction_Characteristics_Dlg() = default;

TMSP144Dlg::TMSP144Dlg(QWidget *parent) : LeastModelessDialog(parent) {}
TMSP144Dlg::~TMSP144Dlg() = default;

TCalibratDlg::TCalibratDlg(QWidget *parent) : LeastDialog(parent) {}
TCalibratDlg::~TCalibratDlg() = default;

TRadLengthDlg::TRadLengthDlg(QWidget *parent) : LeastDialog(parent) {}
TRadLengthDlg::~TRadLengthDlg() = default;

TUtilDifCSDlg::TUtilDifCSDlg(QWidget *parent, TwoBodyReactionTable *reaction)
    : LeastDialog(parent), reaction(reaction)
{
}
TUtilDifCSDlg::~TUtilDifCSDlg() = default;
