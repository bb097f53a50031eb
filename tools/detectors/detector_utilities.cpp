#include "tools/detectors/detector_utilities.h"

#include "ui_t_reaction_characteristics_dlg.h"
#include "ui_tutil_difcs_dlg.h"

T_Reaction_Characteristics_Dlg::T_Reaction_Characteristics_Dlg(QWidget *parent) : LeastModelessDialog(parent)
{
}
T_Reaction_Characteristics_Dlg::~T_Reaction_Characteristics_Dlg() = default;

TUtilDifCSDlg::TUtilDifCSDlg(QWidget *parent, TwoBodyReactionTable *reaction)
    : LeastDialog(parent), reaction(reaction)
{
}
TUtilDifCSDlg::~TUtilDifCSDlg() = default;
