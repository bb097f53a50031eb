// The kinematics calculator as its least window: titled, opened without
// waiting, freeing itself when closed. Its working contents come with the
// kinematics code.
#pragma once

#include "widgets/least_modeless_dialog.h"

namespace Ui {
class TMonitorDlg;
}

class TMonitorDlg : public LeastModelessDialog<Ui::TMonitorDlg>
{
    Q_OBJECT
public:
    explicit TMonitorDlg(QWidget *parent);
    ~TMonitorDlg() override;
};
