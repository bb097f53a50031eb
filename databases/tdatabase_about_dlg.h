// "About Half-life Calculations": what the program's estimates of the beta+,
// beta-, alpha and proton-emission half-lives rest on and which dialog
// computes them. Run modally; OK, Esc and the close button close it.
#pragma once

#include <QDialog>

namespace Ui {
class TDatabaseAboutDlg;
}

class TDatabaseAboutDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TDatabaseAboutDlg(QWidget *parent);
    ~TDatabaseAboutDlg() override;

private slots:
    void on_pbOk_clicked();

private:
    Ui::TDatabaseAboutDlg *form;
};
