// "Excitation functions plot (fission)": what the fission-fragment
// excitation-function plot shows. The show mode (0 only the final results,
// 1 the setting fragment with its intermediate results) is written through
// its pointer as soon as a radio is clicked; the intermediate mode takes one
// isotope. OK writes the number of isotopes (0 all, 1 to 19) and gives 1;
// Cancel gives 0.
#pragma once

#include <QDialog>

namespace Ui {
class T_NI_Dlg;
}

class T_NI_Dlg : public QDialog
{
    Q_OBJECT
public:
    T_NI_Dlg(QWidget *parent, int *mode, int *isotopes);
    ~T_NI_Dlg() override;

public slots:
    void CmRB();
    void CmOk();
    void CmCancel();

private:
    void UpdateChoices();

    Ui::T_NI_Dlg *form;
    int *mode;
    int *isotopes;
    bool ready = false;
};
