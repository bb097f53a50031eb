// "Spontaneous fission": the spontaneous-fission half-life calculator. For
// the chosen nucleus it shows Z^2/A, the Q value of symmetric fission, the
// fission barrier, the half-lives of the six fission formulas, the data
// base's half-life and the value the program uses. Choosing a formula changes
// the program's fission formula at once; Cancel, Esc and the close button
// restore the formula held at opening; OK with "Make default" writes the ini
// file.
#pragma once

#include "dialogs/nucleus/d_cn0_base_dlg.h"

class QButtonGroup;
class QLabel;
namespace Ui {
class TSpontaneousDlg;
}

class TSpontaneousDlg : public d_CN0_base_Dlg
{
    Q_OBJECT
public:
    // mode: 0 from the menu (a window of its own, freed when closed); above 9
    // when the decay analysis runs it modally (no pick on the chart).
    explicit TSpontaneousDlg(QWidget *parent, int mode = 0);
    ~TSpontaneousDlg() override;

    Ui::TSpontaneousDlg *Form() const { return form; }

    void NucleusChanged() override;

    // Short names of the formulas 0..5 as "Model =" shows them.
    static const char *const FormulaNames[6];

public slots:
    void CmLink();
    void CmOk() override;
    void CmCancel() override;
    void CmRB();
    void CmPlotSpontanuesFission();

protected:
    // Closing the window cancels: the setting held at opening comes back.
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Ui::TSpontaneousDlg *form;
    int savedFormula;
    int resultField;
    bool ready = false;
    QButtonGroup *formulas;
    QLabel *values[6] = {};
};
