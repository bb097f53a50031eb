// The charge-state suppression values: the smallest probability of one
// charge state ("Individual") and of a combination of charge states along
// the separator ("Total") that the transmission still follows, one pair for
// fragments and one for the primary beam. Nothing is written before OK; OK
// refuses a value outside 0 < x < 1 and then writes none of the four.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
namespace Ui {
class TChargeStatesSuppressionDlg;
}

class TChargeStatesSuppressionDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TChargeStatesSuppressionDlg(QWidget *parent);
    ~TChargeStatesSuppressionDlg() override;

public slots:
    void CmOk();
    void CmCancel();

private:
    Ui::TChargeStatesSuppressionDlg *form;
    QLineEdit *cells[4]; // IF, TF, IB, TB
    QCheckBox *makeDefault;
};
