// "About Half-life Calculations": a read-only note telling, for beta+, beta-,
// alpha decay and proton emission, what the program's half-life estimates
// rest on and which dialog computes them. Run modally without a parent; OK,
// the close button and Esc all give the rejected result.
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

    Ui::TDatabaseAboutDlg *Form() const { return form; }

private slots:
    void on_pbOk_clicked();

private:
    Ui::TDatabaseAboutDlg *form;
};
