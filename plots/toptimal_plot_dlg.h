// "Optimal target calculation mode", the first step of the optimal-target
// scan: whether the target thickness varies at a constant inclination angle
// (mode 0, always offered first) or the angle at a constant thickness (mode
// 1), and which selecting block of the set-up keeps its rigidity during the
// scan ("no keep value", or one of the enabled selecting blocks after the
// stripper in beam order). OK writes both through the caller's pointers;
// Cancel writes nothing.
#pragma once

#include <QDialog>

class BLOCK;
namespace Ui {
class TOptimalPlotDlg;
}

// The "Keep value" entry chosen last (0 none, k the k-th selecting block),
// for the whole run.
extern int KeepValueIndex;

class TOptimalPlotDlg : public QDialog
{
    Q_OBJECT
public:
    TOptimalPlotDlg(QWidget *parent, BLOCK **block, int *mode);
    ~TOptimalPlotDlg() override;

public slots:
    void CmOk();
    void CmCancel();

private:
    Ui::TOptimalPlotDlg *form;
    BLOCK **block;
    int *mode;
};
