// The evaporation calculator and the pick-up file generator as their least
// form, titled with their subject. Their working contents come with the
// evaporation code.
#pragma once

#include "app/least_modeless_dialog.h"

namespace Ui {
class TEvaporationDlg;
class TPickupDlg;
} // namespace Ui

// The evaporation calculator; modeless, frees itself when closed.
class TEvaporationDlg : public LeastModelessDialog<Ui::TEvaporationDlg>
{
    Q_OBJECT
public:
    explicit TEvaporationDlg(QWidget *parent);
    ~TEvaporationDlg() override;
};

// Writes the initial file of the evaporation calculator for nucleon pick-up;
// run modally with OK and Cancel.
class TPickupDlg : public LeastDialog<Ui::TPickupDlg>
{
    Q_OBJECT
public:
    explicit TPickupDlg(QWidget *parent);
    ~TPickupDlg() override;
};
