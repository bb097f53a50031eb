// What one charge-state transmission run of a fragment did with the
// combinations of charge states: enumerated, with transmission, lost in the
// last block only, lost before it, skipped. The numbers are copied at
// construction; the window keeps no reference to the run's record.
#pragma once

#include <QDialog>

struct ChargeStateSetRecord;
namespace Ui {
class TShowChStOptimDlg;
}

class TShowChStOptimDlg : public QDialog
{
    Q_OBJECT
public:
    // Shows the current fragment's name with the numbers.
    TShowChStOptimDlg(QWidget *parent, const ChargeStateSetRecord &stats);
    ~TShowChStOptimDlg() override;

private slots:
    void on_pbOk_clicked();

private:
    Ui::TShowChStOptimDlg *form;
};
