/*
 * Defines constructor and destructor; LeastModelessDialog supplies the window's whole behaviour.
 */
#include "tools/foils_catcher_solenoids/foil_catcher_solenoid_dlgs.h"

#include "ui_tfoil_lifetime_dlg.h"

TFoilLifeTimeDlg::TFoilLifeTimeDlg(QWidget *parent) : LeastModelessDialog(parent) {}
TFoilLifeTimeDlg::~TFoilLifeTimeDlg() = default;
