// Choosing a nucleus without charge states.
#pragma once

#include "dialogs/nucleus/nucleus_chooser.h"

namespace Ui {
class d_CN0_Dlg;
}

class d_CN0_Dlg : public NucleusChooser
{
    Q_OBJECT
public:
    d_CN0_Dlg(QWidget *parent, Celement *nucleus, int *result, const QString &title);
    ~d_CN0_Dlg() override;

private:
    Ui::d_CN0_Dlg *form;
};
