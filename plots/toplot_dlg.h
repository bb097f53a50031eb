// The "Plot Options" dialog as its least form: titled, run modally with OK
// and Cancel. The options it edits come with the plot options record.
#pragma once

#include "widgets/least_dialog.h"

namespace Ui {
class TOplotDlg;
}

class TOplotDlg : public LeastDialog<Ui::TOplotDlg>
{
    Q_OBJECT
public:
    explicit TOplotDlg(QWidget *parent);
    ~TOplotDlg() override;
};
