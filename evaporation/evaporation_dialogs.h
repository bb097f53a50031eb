// The evaporation calculator as its least form, titled with its subject;
// its working contents come with the evaporation code. The pick-up
// generator and the cross-section file plot: evaporation/csev_dialogs.h.
#pragma once

#include "widgets/least_modeless_dialog.h"

namespace Ui {
class TEvaporationDlg;
} // namespace Ui

// The evaporation calculator; modeless, frees itself when closed.
class TEvaporationDlg : public LeastModelessDialog<Ui::TEvaporationDlg>
{
    Q_OBJECT
public:
    explicit TEvaporationDlg(QWidget *parent);
    ~TEvaporationDlg() override;
};
