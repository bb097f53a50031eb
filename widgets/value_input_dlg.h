// Asks for one floating-point number and stores it in the caller's variable.
#pragma once

#include <QDialog>

namespace Ui {
class TValueInputDlg;
}

class TValueInputDlg : public QDialog
{
    Q_OBJECT

public:
    // caption and label are Latin-1 (null: empty); value is the caller's.
    TValueInputDlg(QWidget *parent, const char *caption, const char *label, double *value);
    ~TValueInputDlg() override;

private slots:
    void on_pB_Ok_clicked();
    void on_pB_Cancel_clicked();

private:
    double *value;
    Ui::TValueInputDlg *form;
};
