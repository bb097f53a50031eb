// The least window of a dialog that its caller shows without waiting
// (show() or the window-modal open()) and never deletes: it frees itself when
// it is closed.
//
// Use:   class TEvaporationDlg : public LeastModelessDialog<Ui::TEvaporationDlg>
// (as LeastDialog otherwise).
#pragma once

#include "least_dialog.h"

template <class Form> class LeastModelessDialog : public LeastDialog<Form>
{
public:
    explicit LeastModelessDialog(QWidget *parent) : LeastDialog<Form>(parent)
    {
        this->setAttribute(Qt::WA_DeleteOnClose);
    }
};
