// The "Cross section file" dialog of the user cross sections as its least
// form: titled, run modally with OK and Cancel.
#pragma once

#include "app/least_dialog.h"

namespace Ui {
class TCSfileDlg;
}

class TCSfileDlg : public LeastDialog<Ui::TCSfileDlg>
{
    Q_OBJECT
public:
    explicit TCSfileDlg(QWidget *parent);
    ~TCSfileDlg() override;
};
