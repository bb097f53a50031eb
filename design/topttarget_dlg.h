// "Target optimization options": the number of points of the optimal-target
// and rigidity-scan plots, the quantity the optimum-target scan maximises
// and the smoothing of its plot. Written into the options on OK; "Make
// default" marks the option group for the periodic save.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;
namespace Ui {
class TOptTargetDlg;
}

class TOptTargetDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TOptTargetDlg(QWidget *parent = nullptr);
    ~TOptTargetDlg() override;

public Q_SLOTS:
    void CmOk();
    void CmCancel();
    void CmHelp();

private:
    QRadioButton *quantity[4];
    QCheckBox *smoothing, *makeDefault;
    QLineEdit *points;
    Ui::TOptTargetDlg *form;
};
