// The one- and two-dimensional peak search as its least window: titled,
// opened window-modal without waiting, freeing itself when closed. Its
// working contents come with the peak search.
#pragma once

#include "widgets/least_modeless_dialog.h"

namespace Ui {
class TBiDlg;
}

class TBiDlg : public LeastModelessDialog<Ui::TBiDlg>
{
    Q_OBJECT
public:
    explicit TBiDlg(QWidget *parent);
    ~TBiDlg() override;
};
