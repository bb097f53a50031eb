// Asks for the two parameters of the plot of the facility's new isotopes on
// the chart: the days to run and the minimum number of events.
#pragma once

#include <QDialog>

class QLineEdit;

namespace Ui {
class TDOKAisoDlg;
}

class TDOKAisoDlg : public QDialog
{
    Q_OBJECT

public:
    TDOKAisoDlg(QWidget *parent, double *days, int *events);
    ~TDOKAisoDlg() override;

private slots:
    void CmOk();
    void CmCancel();

private:
    double *days;
    int *events;
    QLineEdit *daysEdit;
    QLineEdit *eventsEdit;
    Ui::TDOKAisoDlg *form;
};
