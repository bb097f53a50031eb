// Choosing a nucleus with its charge states. Least form: the nucleus only.
#pragma once

#include "dialogs/nucleus/nucleus_chooser.h"

namespace Ui {
class d_CN2_Dlg;
}
class Creglage;

class d_CN2_Dlg : public NucleusChooser
{
    Q_OBJECT
public:
    d_CN2_Dlg(QWidget *parent, Creglage *fragment, int *result, const QString &title);
    ~d_CN2_Dlg() override;

protected:
    // A new nucleus with every stage fully stripped.
    void TakeNucleus(int Z, int A) override;

private:
    Ui::d_CN2_Dlg *form;
    Creglage *fragment;
};
