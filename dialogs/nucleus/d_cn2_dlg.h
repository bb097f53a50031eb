// Choosing a nucleus with its charge states.
#pragma once

#include "dialogs/nucleus/charge_state_chooser.h"

namespace Ui {
class d_CN2_Dlg;
}

class d_CN2_Dlg : public ChargeStateChooser
{
    Q_OBJECT
public:
    d_CN2_Dlg(QWidget *parent, Creglage *fragment, int *result, const QString &title);
    ~d_CN2_Dlg() override;

private:
    Ui::d_CN2_Dlg *form;
};
